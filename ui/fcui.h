// The user-interface object: it holds the host's parent window, which owns every notice.
// The notices are Windows message boxes; while one is open the task window neither shades
// nor unshades (gShadeChangesAllowed). The two score-view services are free functions.
#ifndef ARDO_UI_FCUI_H
#define ARDO_UI_FCUI_H

#include "framework/fcbase.h"

#include <windows.h>

#include <cstdint>

class FCString;

class FCUI : public __FCBase {
public:
    explicit FCUI(HWND parent) : parent_(parent) {}
    const char* ClassName() const override { return "FCUI"; }
    HWND GetParentWindow() const { return parent_; }

    // A missing text shows nothing; a missing or empty caption becomes "Error",
    // "Information", or stays empty for the plain box.
    void ShowErrorBox(const FCString* text, const FCString* caption = nullptr);
    void ShowPlainBox(const FCString* text, const FCString* caption = nullptr);
    void ShowInfoBox(const FCString* text, const FCString* caption = nullptr);
    // The same with 8-bit texts, one byte per character.
    void ShowErrorBox(const char* text, const char* caption);
    void ShowPlainBox(const char* text, const char* caption);
    void ShowInfoBox(const char* text, const char* caption);

    // The error notice for a task started without a selection in the score.
    void AlertNoRegionSelected();

private:
    void ShowBox(const FCString* text, const FCString* caption, UINT type, int32_t defaultCaption);

    HWND parent_;
};

// Has the host redraw the whole document after a task changed it.
void RedrawScore();
// Scrolls the score view to the measure on the lowest-numbered staff among 1 to 101.
void ScrollToMeasure(int32_t measure);

#endif
