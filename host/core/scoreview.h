// The score view: the document drawn as a person reads it, made once as a display list that
// every output draws the same way (an SVG file, the document window's GDI drawing). Measures
// sit in systems that wrap to the width; each staff of the slot order is five lines with its
// name; each measure's number stands where and as the region records and the separate
// numbers place it; marks show the measures no region numbers and those two regions number,
// a coloured band with its id shows each region's extent, and the selection is highlighted.
#ifndef ARDO_HOST_SCOREVIEW_H
#define ARDO_HOST_SCOREVIEW_H

#include "host/core/document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mnhost {

struct ViewOptions {
    int width = 1000;      // pixels; the systems wrap to it
    int firstMeasure = 1;  // the stretch drawn, both inclusive; 0 for the last measure
    int lastMeasure = 0;
    int part = -1;  // the part whose settings show (0 the score); -1 for the document's current part
};

// What a text is drawn in: the font's name, its size in points and the effects bits of the
// font triple (0x0001 bold, 0x0002 italic).
struct ViewFont {
    std::string name;
    int size = 0;
    uint16_t effects = 0;
};

// One drawn thing. Lines run from (x1, y1) to (x2, y2); rectangles fill x1 <= x < x2,
// y1 <= y < y2; a text stands on its baseline at (x1, y1), starting there or centred on it.
struct ViewItem {
    enum Kind { kLine, kRect, kText };
    Kind kind = kLine;
    // What it stands for: "staff", "barline", "name", "index", "number", "band", "id",
    // "unnumbered", "overlap", "selection", "legend".
    std::string role;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0;  // 0xRRGGBB
    std::string text;     // UTF-8
    ViewFont font;
    bool centred = false;
    int measure = 0;  // the measure and slot a number or a mark belongs to (0: none)
    int slot = 0;
};

// Where a system lies, for finding the measure and staff under a point.
struct ViewSystem {
    int top = 0, bottom = 0;
    int firstMeasure = 0, lastMeasure = 0;
    std::vector<int> staffTops;  // per slot, the top line's y
};

struct ScoreView {
    int width = 0;
    int height = 0;
    std::vector<ViewItem> items;  // in drawing order
    std::vector<ViewSystem> systems;
};

// Lays the document out. The number at a measure is the first region's in list order that
// covers it, in the font of the side that shows (the parts block in a linked part, unless
// the region's parts follow the score or the layout has one block), on each staff that shows
// numbers: every staff whose flags word lacks 0x0400, the top staff when the region shows
// numbers on the top staff, the bottom staff when it shows them on the bottom staff. Its
// place is the block's distances from the barline (offset 44) and from the staff (offset 48;
// the oldest layout's one distance serves both), moved by the cell's separate number of that
// region. Record units are a third of a pixel.
ScoreView LayoutScoreView(const Document& doc, const ViewOptions& options);

// The text items whose box meets the rows top .. top + height - 1: what a window scrolled to
// top shows of the view. Lines and rectangles are kept whole when they meet the rows.
bool ItemMeetsRows(const ViewItem& item, int top, int height);

// The measure and staff slot under a point of the view: the system whose rows hold it, the
// measure across (the nearest one of the system beside its staves), the staff whose number
// room, lines or gap below hold it (the nearest one above or below the staves). False when
// the point lies in no system.
bool HitTest(const ScoreView& view, int x, int y, int* measure, int* slot);

// A text's height in pixels for its size in points, on a screen of 96 dots per inch.
int TextPixels(int points);

// Pixels of the view's geometry that the window and the picture share.
constexpr int kViewMeasureWidth = 110;
constexpr int kViewLeftMargin = 84;
constexpr int kViewStaffSpace = 8;  // between two staff lines

}  // namespace mnhost

#endif
