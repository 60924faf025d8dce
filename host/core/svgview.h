// The score view as an SVG file, and the texts a drawing of it shows: read back from the SVG
// file's text elements, or noted by the document window as it draws them, in one form that
// two drawings compare in item by item.
#ifndef ARDO_HOST_SVGVIEW_H
#define ARDO_HOST_SVGVIEW_H

#include "host/core/scoreview.h"

#include <string>
#include <vector>

namespace mnhost {

// The view as a standalone SVG document: every item in its drawing order, one element a line.
std::string ScoreViewSvg(const ScoreView& view);
// Lays the document out and writes the SVG file; false with "FILE: problem" when it cannot
// be written.
bool WriteScoreViewSvg(const Document& doc, const ViewOptions& options, const std::string& path, std::string* error);

// A text as a drawing shows it: its characters, font, size in points, bold, italic, and the
// point it stands on (its baseline's start, or its centre).
struct DrawnText {
    std::string text;
    std::string font;
    int size = 0;
    bool bold = false;
    bool italic = false;
    int x = 0;
    int y = 0;
    bool centred = false;
    bool operator==(const DrawnText& o) const {
        return text == o.text && font == o.font && size == o.size && bold == o.bold && italic == o.italic && x == o.x &&
               y == o.y && centred == o.centred;
    }
};

// The text elements of an SVG file as ScoreViewSvg writes them, in order, moved up by `top`
// (the rows a window scrolled to `top` shows) and kept when their box meets the `height`
// rows from there (every one for a height of 0).
std::vector<DrawnText> SvgDrawnTexts(const std::string& svg, int top, int height);
// The form the session reports give: {"width", "top", "height", "texts": [...]}.
std::string DrawnTextsJson(const std::vector<DrawnText>& texts, int width, int top, int height);

}  // namespace mnhost

#endif
