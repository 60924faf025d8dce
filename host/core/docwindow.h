// The document window: the score view drawn with GDI, redrawn when the plug-in asks the host
// to redraw the score, when the window changes size and when it is scrolled (its scroll bar
// runs over the whole score). It notes each text it drew, read back from the device context
// (the font selected, the alignment set) and the place it drew it, so that a session can
// report what the window shows and compare it with the SVG drawing of the same rows.
#ifndef ARDO_HOST_DOCWINDOW_H
#define ARDO_HOST_DOCWINDOW_H

#include <windows.h>

#include <string>
#include <vector>

#include "host/core/svgview.h"

namespace mnhost {

// The window class's procedure.
LRESULT CALLBACK DocumentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lays the score out again and paints the whole window now.
void RedrawDocumentWindow(HWND window);

// Scrolls the window so that the system holding the measure stands at its top.
void ScrollDocumentWindowTo(HWND window, int measure);

// The point of the screen where a person presses to hit that measure on that staff slot (the
// middle of its staff there, which the view's hit test maps back to them); false when the
// score has no such measure or slot, or it is scrolled out of sight.
bool ScoreScreenPoint(HWND window, int measure, int slot, POINT* screen);

// What the window drew at its last paint: the client area's width and height, the row of
// the score at its top, and each text in the order drawn (places in client coordinates).
struct DrawnView {
    int width = 0;
    int top = 0;
    int height = 0;
    std::vector<DrawnText> texts;
};
const DrawnView* LastDrawnView(HWND window);

// What the window shows now, as DrawnTextsJson gives it, after a paint of the whole window:
// on Windows the texts GDI drew; here, where the window layer draws none, the texts of the
// SVG drawing of the same rows. The Wine differential compares the two.
std::string ShownViewJson(HWND window);

}  // namespace mnhost

#endif
