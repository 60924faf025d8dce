/*
 * Writes a score view as SVG and reads the text elements of such a file back as a list to compare.
 * The reader is no general XML parser: it counts on the writer putting each element on a line of
 * its own, with double-quoted attributes and escaped texts, so the two must change together.
 * WriteScoreViewSvg lays a document out and saves the result, and DrawnTextsJson gives a list of
 * texts the form used in reports.
 */
#include "host/core/svgview.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace mnhost {
namespace {

// The reader depends on this as well: it takes the first '>' as the end of the start tag and the
// next '"' as the end of a value, so neither may appear unescaped in a font name.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Undoes Escaped in one pass and never looks again at what it has put out, so "&amp;lt;" becomes
// "&lt;" and not "<".
std::string Unescaped(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& e : kEntities)
                if (text.compare(i, std::char_traits<char>::length(e.first), e.first) == 0) {
                    out.push_back(e.second);
                    i += std::char_traits<char>::length(e.first);
                    replaced = true;
                    break;
                }
        // A '&' that starts none of the four entities is copied like any other character.
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

// The mask drops the top byte, so 0x12FF8000 gives "#FF8000". Without it the text could outgrow
// the buffer, which fits '#', six digits and the closing null exactly.
std::string Colour(uint32_t rgb) {
    char text[8];
    (void)std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
}

// The value of name="..." in an element written on one line, or false.
bool Attribute(const std::string& line, const char* name, std::string* value) {
    // The leading blank makes the whole name match; without it, "y" would also be found at the end
    // of font-family.
    const std::string key = std::string(" ") + name + "=\"";
    size_t at = line.find(key);
    if (at == std::string::npos) return false;
    at += key.size();
    size_t end = line.find('"', at);
    if (end == std::string::npos) return false;
    *value = line.substr(at, end - at);
    return true;
}

// stoi stops at the first character that is no digit, which turns the written "12pt" into 12. A
// text without a number, or with one too large for an int, gives 0.
int Integer(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::string ScoreViewSvg(const ScoreView& view) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << view.width << "\" height=\"" << view.height
        << "\" viewBox=\"0 0 " << view.width << " " << view.height << "\">\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << view.width << "\" height=\"" << view.height << "\" fill=\"#FFFFFF\"/>\n";
    for (const ViewItem& item : view.items) {
        switch (item.kind) {
        case ViewItem::kLine:
            out << "<line x1=\"" << item.x1 << "\" y1=\"" << item.y1 << "\" x2=\"" << item.x2 << "\" y2=\"" << item.y2
                << "\" stroke=\"" << Colour(item.colour) << "\" stroke-width=\"1\" data-role=\"" << item.role
                << "\"/>\n";
            break;
        case ViewItem::kRect:
            // The item holds two corners, while SVG wants a size: x1 = 10 and x2 = 25 give a width
            // of 15.
            out << "<rect x=\"" << item.x1 << "\" y=\"" << item.y1 << "\" width=\"" << item.x2 - item.x1
                << "\" height=\"" << item.y2 - item.y1 << "\" fill=\"" << Colour(item.colour) << "\" data-role=\""
                << item.role << "\"/>\n";
            break;
        case ViewItem::kText:
            out << "<text x=\"" << item.x1 << "\" y=\"" << item.y1 << "\" font-family=\"" << Escaped(item.font.name)
                << "\" font-size=\"" << item.font.size << "pt\"";
            if (item.font.effects & 0x0001) out << " font-weight=\"bold\"";
            if (item.font.effects & 0x0002) out << " font-style=\"italic\"";
            if (item.centred) out << " text-anchor=\"middle\"";
            out << " fill=\"" << Colour(item.colour) << "\" data-role=\"" << item.role << "\"";
            if (item.measure != 0) out << " data-measure=\"" << item.measure << "\"";
            if (item.slot != 0) out << " data-slot=\"" << item.slot << "\"";
            // Blanks of a prefix or suffix stay as they are.
            out << " xml:space=\"preserve\">" << Escaped(item.text) << "</text>\n";
            break;
        }
    }
    out << "</svg>\n";
    return out.str();
}

bool WriteScoreViewSvg(const Document& doc, const ViewOptions& options, const std::string& path, std::string* error) {
    // Binary mode keeps the line ends as single line feeds on Windows too.
    std::ofstream file(path, std::ios::binary);
    // A file that did not open skips the layout and ends in the same error as a failed write.
    if (file) file << ScoreViewSvg(LayoutScoreView(doc, options));
    if (!file) {
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

std::vector<DrawnText> SvgDrawnTexts(const std::string& svg, int top, int height) {
    std::vector<DrawnText> texts;
    std::istringstream lines(svg);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 6, "<text ") != 0) continue;
        size_t open = line.find('>');
        size_t close = line.rfind("</text>");
        // Skips a text element that is not complete on its line; the length taken below would be
        // wrong if the closing tag came before the '>'.
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        DrawnText t;
        std::string value;
        if (Attribute(line, "x", &value)) t.x = Integer(value);
        if (Attribute(line, "y", &value)) t.y = Integer(value);
        if (Attribute(line, "font-family", &value)) t.font = Unescaped(value);
        if (Attribute(line, "font-size", &value)) t.size = Integer(value);
        // The value is reused from one attribute to the next, so it counts only when Attribute has
        // answered true.
        t.bold = Attribute(line, "font-weight", &value) && value == "bold";
        t.italic = Attribute(line, "font-style", &value) && value == "italic";
        t.centred = Attribute(line, "text-anchor", &value) && value == "middle";
        t.text = Unescaped(line.substr(open + 1, close - open - 1));
        ViewItem box;
        box.kind = ViewItem::kText;
        box.y1 = box.y2 = t.y;
        box.font.size = t.size;
        // The test uses the position in the whole view, so it has to come before the shift. With a
        // top of 100, a text kept at y = 130 is reported at 30.
        if (height > 0 && !ItemMeetsRows(box, top, height)) continue;
        t.y -= top;
        texts.push_back(t);
    }
    return texts;
}

std::string DrawnTextsJson(const std::vector<DrawnText>& texts, int width, int top, int height) {
    // Starting from an array makes an empty list print as [] and not as null. The ordered type
    // keeps the keys in the order they are added.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DrawnText& t : texts)
        list.push_back({{"text", t.text},
                        {"font", t.font},
                        {"size", t.size},
                        {"bold", t.bold},
                        {"italic", t.italic},
                        {"x", t.x},
                        {"y", t.y},
                        {"align", t.centred ? "centre" : "start"}});
    nlohmann::ordered_json out;
    out["width"] = width;
    out["top"] = top;
    out["height"] = height;
    out["texts"] = list;
    // dump throws on a string that is not valid UTF-8, so texts and font names must be UTF-8.
    return out.dump(2) + "\n";
}

}  // namespace mnhost
