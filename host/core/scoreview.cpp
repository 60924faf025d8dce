/*
 * Turns a document into a display list of rectangles, lines and texts, and maps points of that
 * picture back to measures and staff slots. The layout first draws a legend, then clips the
 * regions to the wanted stretch, gives each a lane and counts the regions covering each measure.
 * After that it emits one system after another, each starting where the previous one ended. Items
 * are painted in list order, so the order in which they are appended decides what lies on top. The
 * system records stored beside the items are what the hit test reads, and both sides use the same
 * geometry constants.
 */
#include "host/core/scoreview.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace mnhost {
namespace {

// Rows of a system from its top: the measure indexes, the marks, then a lane per band, then
// the staves with room above each for its numbers.
constexpr int kIndexRow = 12;
constexpr int kMarkRow = 12;
constexpr int kLaneRow = 12;
// Both the layout and HitTest use this: a staff's rows begin this far above its top line, so the
// two must change together.
constexpr int kNumberRoom = 30;
// Five lines enclose four spaces, so 4 * 8 = 32 pixels from the top line to the bottom one.
constexpr int kStaffHeight = 4 * kViewStaffSpace;
constexpr int kStaffGap = 12;
constexpr int kSystemGap = 16;
constexpr int kLegendRow = 16;
constexpr int kRightMargin = 12;
// Record units per pixel: the region's distances and the separate numbers' offsets.
constexpr int kUnitsPerPixel = 3;

constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kGreyInk = 0x707070;
constexpr uint32_t kUnnumbered = 0xC8C8C8;
constexpr uint32_t kOverlap = 0xE03030;
constexpr uint32_t kSelection = 0xCFE3FF;
// Colours are handed out in turn and start again after the last entry, so regions far enough apart
// in the list can share one.
constexpr uint32_t kBands[] = {0x4E79A7, 0xF28E2B, 0x59A14F, 0xB07AA1, 0x76B7B2, 0xEDC948, 0x9C755F, 0xFF9DA7};

const char kLabelFont[] = "Arial";
constexpr int kLabelSize = 8;
const char kDefaultFont[] = "Times New Roman";

// Rounds towards minus infinity, where plain division rounds towards zero: -10 / 3 gives -(12 / 3)
// = -4, not -3. Offsets on either side of zero thus step evenly. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A signed 16-bit word at a byte offset. A record too short to hold both bytes reads as 0, so
// callers need no length check of their own.
int Word(const Bytes& b, size_t at) { return at + 1 < b.size() ? static_cast<int16_t>(Get16(b.data() + at)) : 0; }

// A region prepared for drawing. The decoded fields keep its true extent, which the numbering
// counts from, while first and last here are absolute measure numbers clipped to the stretch.
struct Region {
    RegionFields fields;
    bool parts = false;                // the parts block shows, not the score's
    bool top = false, bottom = false;  // shows numbers on the top and bottom staff
    int first = 0, last = 0;           // its measures within the stretch drawn
    int lane = 0;
    uint32_t colour = 0;
};

ViewItem Line(const char* role, int x1, int y1, int x2, int y2, uint32_t colour) {
    ViewItem item;
    item.kind = ViewItem::kLine;
    item.role = role;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.colour = colour;
    return item;
}

ViewItem Rect(const char* role, int x1, int y1, int x2, int y2, uint32_t colour) {
    ViewItem item = Line(role, x1, y1, x2, y2, colour);
    item.kind = ViewItem::kRect;
    return item;
}

// Both corners are set to the baseline point, so the item carries no extent; ItemMeetsRows
// estimates one from the font size.
ViewItem Text(const char* role, int x, int y, const std::string& text, const ViewFont& font, uint32_t colour) {
    ViewItem item = Line(role, x, y, x, y, colour);
    item.kind = ViewItem::kText;
    item.text = text;
    item.font = font;
    return item;
}

ViewFont LabelFont() { return ViewFont{kLabelFont, kLabelSize, 0}; }

// The legend's rows at the top, each entry a swatch and its text, wrapped to the width;
// answers the legend's height.
int AddLegend(ScoreView* view) {
    struct Entry {
        uint32_t colour;
        const char* text;
    };
    const Entry entries[] = {{kBands[0], "band: a region's measures, with its id"},
                             {kUnnumbered, "grey: no region numbers the measure"},
                             {kOverlap, "red: more regions number it (how many)"},
                             {kSelection, "blue: the selection"}};
    int x = 8, y = 10;
    for (const Entry& e : entries) {
        // Six pixels a character is room enough for the label font's letters.
        const int wide = 18 + 6 * static_cast<int>(std::char_traits<char>::length(e.text));
        // An entry that already starts a row is never wrapped, so one wider than the view
        // overflows instead of leaving an empty row. At width 1000 the entries end at 254, 498,
        // 760 and 908 and share a single row.
        if (x > 8 && x + wide > view->width) {
            x = 8;
            y += kLegendRow;
        }
        view->items.push_back(Rect("legend", x, y, x + 14, y + 10, e.colour));
        view->items.push_back(Text("legend", x + 18, y + 9, e.text, LabelFont(), kInk));
        x += wide + 16;
    }
    // y is the top of the last row used, so a single row gives 10 + 16 + 10 = 36.
    return y + kLegendRow + 10;
}

}  // namespace

// The outputs are written only when a system is hit; on false they keep their old values. Systems
// without staves are passed over.
bool HitTest(const ScoreView& view, int x, int y, int* measure, int* slot) {
    for (const ViewSystem& system : view.systems) {
        if (y < system.top || y >= system.bottom || system.staffTops.empty()) continue;
        // Points left of the staves count as the first measure, and the min below holds points
        // beyond the right end to the last one. For example, x = 300 gives (300 - 84) / 110 = 1,
        // the system's second measure.
        const int across = x < kViewLeftMargin ? 0 : (x - kViewLeftMargin) / kViewMeasureWidth;
        *measure = std::min(system.firstMeasure + across, system.lastMeasure);
        *slot = 1;
        // Staff tops grow downwards, so the last staff whose number room starts at or above y
        // wins. The gap under a staff therefore belongs to that staff, and rows above the first
        // staff stay with slot 1.
        for (size_t s = 0; s < system.staffTops.size(); ++s)
            if (y >= system.staffTops[s] - kNumberRoom) *slot = static_cast<int>(s) + 1;
        return true;
    }
    return false;
}

// Adding half the divisor rounds to the nearest pixel: 8 points give 804 / 72 = 11.
int TextPixels(int points) { return (points * 96 + 36) / 72; }

bool ItemMeetsRows(const ViewItem& item, int top, int height) {
    int low = std::min(item.y1, item.y2);
    int high = std::max(item.y1, item.y2);
    // A text only has its baseline, so its box is estimated as the full font height above it and a
    // quarter below for descenders.
    if (item.kind == ViewItem::kText) {
        int pixels = TextPixels(item.font.size);
        low -= pixels;
        high += pixels / 4;
    }
    return low < top + height && high >= top;
}

ScoreView LayoutScoreView(const Document& doc, const ViewOptions& options) {
    ScoreView view;
    // At least one measure always fits beside the margins, whatever width was asked for. The
    // legend wraps to this width, so it has to be set first.
    view.width = std::max(options.width, kViewLeftMargin + kViewMeasureWidth + kRightMargin);
    const int legendHeight = AddLegend(&view);
    view.height = legendHeight;
    const int first = std::max(1, options.firstMeasure);
    const int last = options.lastMeasure <= 0 ? doc.measureCount : std::min(options.lastMeasure, doc.measureCount);
    const int slots = static_cast<int>(doc.staves.size());
    // An empty document or a stretch outside it yields the legend alone, with no systems, and
    // HitTest then answers false everywhere.
    if (first > last) return view;
    const int part = options.part < 0 ? doc.currentPart : options.part;
    const RegionLayout& layout = RegionLayoutFor(doc.hostVersion);

    // The regions that number a measure of the stretch, in list order.
    std::vector<Region> regions;
    auto table = doc.records.find(kTagRegion);
    if (table != doc.records.end())
        for (const auto& entry : table->second) {
            Region r;
            r.fields = DecodeRegion(entry.second, doc.hostVersion);
            r.first = std::max<int>(r.fields.first, first);
            // The end field is exclusive, hence the - 1. A region left with no measure of the
            // stretch is dropped before it takes a colour or a lane.
            r.last = std::min<int>(r.fields.end - 1, last);
            if (r.first > r.last) continue;
            // The parts block counts only in a linked part, in a layout that has one, and while
            // bit 0x0002 is clear.
            r.parts = part != 0 && !layout.oldest && (r.fields.styleFlags & 0x0002) == 0;
            const RegionBlock& block = r.parts ? r.fields.parts : r.fields.score;
            // The oldest layout keeps its top and bottom staff bits in the style flags; later ones
            // keep them in the block that shows.
            if (layout.oldest) {
                r.top = (r.fields.styleFlags & 0x0008) != 0;
                r.bottom = (r.fields.styleFlags & 0x0004) != 0;
            } else {
                r.top = (block.showFlags & 0x2000) != 0;
                r.bottom = (block.showFlags & 0x4000) != 0;
            }
            r.colour = kBands[regions.size() % (sizeof kBands / sizeof kBands[0])];
            regions.push_back(std::move(r));
        }
    // A lane for each band, the lowest free one in list order.
    std::vector<int> laneEnds;
    for (Region& r : regions) {
        // A lane is free once its last band ends before this one starts. Regions 1-8, 5-12 and
        // 9-16 get lanes 0, 1 and 0. Only the latest end is remembered, so a region listed after a
        // later-lying one may take a new lane without overlapping it.
        size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] >= r.first) ++lane;
        if (lane == laneEnds.size()) laneEnds.push_back(0);
        laneEnds[lane] = r.last;
        r.lane = static_cast<int>(lane);
    }
    const int lanes = std::max<int>(1, static_cast<int>(laneEnds.size()));

    // Per measure of the stretch: the first region that covers it and how many do, by a sweep
    // over the regions' starts and ends.
    const size_t count = static_cast<size_t>(last) - static_cast<size_t>(first) + 1;
    // Holds an index into regions, with -1 for a measure that no region covers.
    std::vector<int> shown(count, -1);
    std::vector<int> covering(count, 0);
    {
        std::vector<std::vector<int>> starts(count), ends(count);
        for (size_t i = 0; i < regions.size(); ++i) {
            starts[static_cast<size_t>(regions[i].first - first)].push_back(static_cast<int>(i));
            ends[static_cast<size_t>(regions[i].last - first)].push_back(static_cast<int>(i));
        }
        // The indexes follow list order and the set is sorted, so its first element is the region
        // whose number shows.
        std::set<int> active;
        for (size_t m = 0; m < count; ++m) {
            for (int i : starts[m]) active.insert(i);
            covering[m] = static_cast<int>(active.size());
            if (!active.empty()) shown[m] = *active.begin();
            // Ends are removed after counting because a region's last measure is still covered.
            // With regions 1-8 and 5-12, measure 8 counts two and measure 9 counts one.
            for (int i : ends[m]) active.erase(i);
        }
    }

    std::vector<uint16_t> staffFlags;
    // One entry per slot, in the order of the staves. A record too short for the word reads as 0,
    // which leaves 0x0400 clear and the staff showing numbers.
    for (const Staff& s : doc.staves) staffFlags.push_back(static_cast<uint16_t>(Word(s.record, 22)));
    const std::map<RecordKey, Bytes>* separate = nullptr;
    auto found = doc.records.find(kTagSeparateNumber);
    if (found != doc.records.end()) separate = &found->second;

    // Whole measures only: width 1000 gives 904 / 110 = 8 per system.
    const int perSystem = std::max(1, (view.width - kViewLeftMargin - kRightMargin) / kViewMeasureWidth);
    const int staffBlock = kNumberRoom + kStaffHeight + kStaffGap;
    int y = legendHeight;
    for (int start = first; start <= last; start += perSystem) {
        ViewSystem system;
        system.top = y;
        system.firstMeasure = start;
        system.lastMeasure = std::min(last, start + perSystem - 1);
        // Every system reserves the lanes of the whole stretch, even where it has fewer bands, so
        // all systems are equally high. With one lane and y = 36 this is 72, putting the first
        // staff's top line at 102 and the second's at 176.
        const int stavesTop = y + kIndexRow + kMarkRow + lanes * kLaneRow;
        for (int s = 0; s < slots; ++s) system.staffTops.push_back(stavesTop + s * staffBlock + kNumberRoom);
        system.bottom = stavesTop + slots * staffBlock + kSystemGap;
        // The left barline of a measure in this system. Passing one past the last measure gives
        // the right edge, which the closing barline and the staff lines rely on.
        auto left = [&](int m) { return kViewLeftMargin + (m - start) * kViewMeasureWidth; };
        const int right = left(system.lastMeasure + 1);

        // The selection first, under everything else.
        const Selection& sel = doc.selection;
        if (sel.present && sel.firstMeasure <= system.lastMeasure && sel.lastMeasure >= start && slots > 0) {
            const int a = std::max<int>(sel.firstMeasure, start);
            const int b = std::min<int>(sel.lastMeasure, system.lastMeasure);
            // Slots are clamped to the staves that exist, which keeps the staffTops lookups below
            // within range.
            const int s1 = std::clamp<int>(sel.firstSlot, 1, slots);
            const int s2 = std::clamp<int>(sel.lastSlot, 1, slots);
            if (s1 <= s2)
                view.items.push_back(Rect("selection", left(a), system.staffTops[s1 - 1] - kNumberRoom, left(b + 1),
                                          system.staffTops[s2 - 1] + kStaffHeight + kStaffGap / 2, kSelection));
        }
        for (int m = start; m <= system.lastMeasure; ++m) {
            // The per-measure tables start at the first measure of the stretch, not at that of the
            // system.
            const size_t at = static_cast<size_t>(m - first);
            ViewItem index = Text("index", left(m) + 3, y + kIndexRow - 2, std::to_string(m), LabelFont(), kGreyInk);
            index.measure = m;
            view.items.push_back(index);
            const int markTop = y + kIndexRow;
            if (covering[at] == 0) {
                ViewItem mark =
                    Rect("unnumbered", left(m), markTop, left(m + 1) - 1, markTop + kMarkRow - 2, kUnnumbered);
                mark.measure = m;
                view.items.push_back(mark);
            } else if (covering[at] > 1) {
                ViewItem mark = Rect("overlap", left(m), markTop, left(m + 1) - 1, markTop + kMarkRow - 2, kOverlap);
                mark.measure = m;
                view.items.push_back(mark);
                ViewItem many = Text("overlap", left(m) + kViewMeasureWidth / 2, markTop + kMarkRow - 3,
                                     std::to_string(covering[at]), LabelFont(), kInk);
                many.centred = true;
                many.measure = m;
                view.items.push_back(many);
            }
        }
        for (const Region& r : regions) {
            // A region running over several systems gets a band piece in each, with its id
            // repeated at the start of every piece.
            if (r.last < start || r.first > system.lastMeasure) continue;
            const int a = std::max(r.first, start);
            const int b = std::min(r.last, system.lastMeasure);
            const int laneTop = y + kIndexRow + kMarkRow + r.lane * kLaneRow;
            view.items.push_back(Rect("band", left(a), laneTop, left(b + 1) - 1, laneTop + kLaneRow - 2, r.colour));
            ViewItem id = Text("id", left(a) + 3, laneTop + kLaneRow - 3, "id " + std::to_string(r.fields.id),
                               LabelFont(), 0xFFFFFF);
            id.measure = a;
            view.items.push_back(id);
        }
        for (int s = 0; s < slots; ++s) {
            const int top = system.staffTops[static_cast<size_t>(s)];
            for (int l = 0; l < 5; ++l)
                view.items.push_back(
                    Line("staff", kViewLeftMargin, top + l * kViewStaffSpace, right, top + l * kViewStaffSpace, kInk));
            // Runs one past the last measure to draw the closing barline.
            for (int m = start; m <= system.lastMeasure + 1; ++m)
                view.items.push_back(Line("barline", left(m), top, left(m), top + kStaffHeight, kInk));
            ViewItem name =
                Text("name", 6, top + kStaffHeight / 2 + 4,
                     "Staff " + std::to_string(doc.staves[static_cast<size_t>(s)].number), LabelFont(), kInk);
            name.slot = s + 1;
            view.items.push_back(name);
        }
        for (int m = start; m <= system.lastMeasure; ++m) {
            const int which = shown[static_cast<size_t>(m - first)];
            // No covering region means no number; the grey mark above already tells of it.
            if (which < 0) continue;
            const Region& r = regions[static_cast<size_t>(which)];
            const RegionFields& f = r.fields;
            const RegionBlock& block = r.parts ? f.parts : f.score;
            const FontTriple& triple = block.fonts[0];
            // A font id missing from the document's table falls back to the default face, keeping
            // the triple's size and effects.
            auto name = doc.fonts.find(triple.font);
            ViewFont font{name != doc.fonts.end() ? name->second : kDefaultFont, triple.size, triple.effects};
            // Counts from the region's true first measure, not the clipped one, so a stretch
            // starting in its middle still numbers correctly: first 5, offset 0 and measure 7 give
            // 3.
            const std::string text = RegionNumberText(f, f.offset + 1 + (m - f.first));
            const int across = block.positions[0];
            const int up = layout.oldest ? block.positions[0] : block.positions[1];
            for (int s = 0; s < slots; ++s) {
                // A clear 0x0400 bit shows the number whatever the region says; the region's top
                // and bottom settings only add the outermost staves. With a single staff, either
                // setting is enough.
                const bool shows = (staffFlags[static_cast<size_t>(s)] & 0x0400) == 0 || (s == 0 && r.top) ||
                                   (s == slots - 1 && r.bottom);
                if (!shows) continue;
                int h = across, v = up;
                // The search starts at the lowest key of this staff and measure and walks that
                // cell's records. The first one whose leading word is the region's id moves the
                // number, and records for other regions are ignored.
                if (separate != nullptr) {
                    const int16_t staff = doc.staves[static_cast<size_t>(s)].number;
                    const int16_t measure = static_cast<int16_t>(m);
                    for (auto it = separate->lower_bound(RecordKey{staff, measure, INT16_MIN});
                         it != separate->end() && it->first.a == staff && it->first.b == measure; ++it)
                        if (Word(it->second, 0) == f.id) {
                            h += Word(it->second, 2);
                            v += Word(it->second, 4);
                            break;
                        }
                }
                // The vertical distance is measured upwards while y grows downwards, so it is
                // subtracted: 100 units put the baseline 33 pixels above the top line, and -10 put
                // it 4 below.
                ViewItem number =
                    Text("number", left(m) + FloorDiv(h, kUnitsPerPixel),
                         system.staffTops[static_cast<size_t>(s)] - FloorDiv(v, kUnitsPerPixel), text, font, kInk);
                number.measure = m;
                number.slot = s + 1;
                view.items.push_back(number);
            }
        }
        view.systems.push_back(system);
        // The next system starts on the row where this one ends; since bottom is exclusive in
        // HitTest, no row is shared or lost between them.
        y = system.bottom;
    }
    view.height = y;
    return view;
}

}  // namespace mnhost
