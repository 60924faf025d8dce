// The score view's display list, laid out from documents as the records describe them.
#include "host/core/scoreview.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Builds small documents as JSON, sends them through the real parser and lays them out, then
// checks the resulting display list. Parse serialises the JSON to text first, so a Document does
// not follow later edits to the JSON it came from. A parse failure is recorded without ending the
// test, and the Document is returned anyway. The tests then pick items out of the view by role,
// measure and slot, and compare text, fonts, pixel positions and drawing order.
mnhost::Document Parse(const json& doc) {
    mnhost::Document d;
    std::string error;
    EXPECT_TRUE(mnhost::ParseDocument(doc.dump(), "test.json", &d, &error)) << error;
    return d;
}

// A region block in the document file's form.
json Block(int font, int size, int effects, int showFlags, int across, int up) {
    // The same font triple fills all three entries, so a test's result does not depend on which of
    // them the layout reads. The pair of positions stays a JSON array because its first element is
    // not a string.
    return {{"fonts", {{font, size, effects}, {font, size, effects}, {font, size, effects}}},
            {"showFlags", showFlags},
            {"positions", {across, up}}};
}

// Returns copies in display list order; callers index the result and compare whole vectors, so
// that order is part of what they check.
std::vector<mnhost::ViewItem> Role(const mnhost::ScoreView& view, const std::string& role) {
    std::vector<mnhost::ViewItem> out;
    for (const auto& item : view.items)
        if (item.role == role) out.push_back(item);
    return out;
}

// The pointer refers into view.items, so the view must be a named object that outlives it. Null
// means no number was drawn there, which some tests expect. Slots count from 1, while the
// staffTops vectors count from 0.
const mnhost::ViewItem* Number(const mnhost::ScoreView& view, int measure, int slot) {
    for (const auto& item : view.items)
        if (item.role == "number" && item.measure == measure && item.slot == slot) return &item;
    return nullptr;
}

// Each call returns a fresh value, so a test can overwrite keys freely. The font keys are the ids
// that a Block's first argument refers to.
json TwoStaves() {
    return {{"measures", 12},
            {"staves", {1, 2}},
            {"parts", {0, 1}},
            {"fonts", {{"1", "Times New Roman"}, {"2", "Arial"}, {"3", "Garamond"}}}};
}

TEST(ScoreViewLayout, NumbersTakeStyleStartPrefixSuffixAndFontFromTheirRegion) {
    json doc = TwoStaves();
    doc["regions"] = {{{"id", 4},
                       {"first", 3},
                       {"last", 6},
                       {"startNumber", 27},
                       {"style", 2},
                       {"prefix", "m. "},
                       {"suffix", "*"},
                       {"score", Block(3, 14, 3, 0x2000, 44, 44)}}};
    // Text is prefix, styled number, suffix. Measure 6 is three past the region's first, so it
    // counts 27 + 3 = 30, the fourth letter on its second round: "DD".
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), mnhost::ViewOptions());
    // Style 2 counts 27 as "AA": the letter repeated.
    struct Case {
        int measure;
        const char* text;
    } cases[] = {{3, "m. AA*"}, {4, "m. BB*"}, {6, "m. DD*"}};
    for (const Case& c : cases) {
        const mnhost::ViewItem* n = Number(view, c.measure, 1);
        ASSERT_NE(n, nullptr) << c.measure;
        EXPECT_EQ(n->text, c.text);
        EXPECT_EQ(n->font.name, "Garamond");
        EXPECT_EQ(n->font.size, 14);
        EXPECT_EQ(n->font.effects, 3);
    }
    // Measures 2 and 7 lie just outside the region's inclusive range of 3 to 6, so they get no
    // number at all.
    EXPECT_EQ(Number(view, 2, 1), nullptr);
    EXPECT_EQ(Number(view, 7, 1), nullptr);
}

TEST(ScoreViewLayout, TheFirstRegionInListOrderNumbersAMeasureTwoCover) {
    json doc = TwoStaves();
    doc["regions"] = {{{"record", 1}, {"id", 1}, {"first", 1}, {"last", 6}, {"startNumber", 1}},
                      {{"record", 2}, {"id", 2}, {"first", 5}, {"last", 8}, {"startNumber", 100}}};
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), mnhost::ViewOptions());
    // Measure 5 lies in both regions and takes 5 from the first rather than 100 from the second.
    // Measure 7 is only in the second, which counts from its own first measure: 100 + (7 - 5) =
    // 102.
    EXPECT_EQ(Number(view, 5, 1)->text, "5");
    EXPECT_EQ(Number(view, 7, 1)->text, "102");
    std::vector<int> overlaps, unnumbered;
    // Only the rectangles are collected, so that an overlap item of another kind cannot add an
    // entry to the expected one per measure.
    for (const auto& item : Role(view, "overlap"))
        if (item.kind == mnhost::ViewItem::kRect) overlaps.push_back(item.measure);
    for (const auto& item : Role(view, "unnumbered")) unnumbered.push_back(item.measure);
    EXPECT_EQ(overlaps, (std::vector<int>{5, 6}));
    EXPECT_EQ(unnumbered, (std::vector<int>{9, 10, 11, 12}));
    // The two bands lie in two lanes, each named by its region's id.
    std::vector<mnhost::ViewItem> bands = Role(view, "band");
    // A fatal check, because the next lines index both bands.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_NE(bands[0].y1, bands[1].y1);
    EXPECT_NE(bands[0].colour, bands[1].colour);
    std::vector<std::string> ids;
    for (const auto& item : Role(view, "id")) ids.push_back(item.text);
    EXPECT_EQ(ids, (std::vector<std::string>{"id 1", "id 2"}));
}

TEST(ScoreViewLayout, StavesShowNumbersByTheirFlagAndTheRegionsTopAndBottomFlags) {
    // Staves 2 and 3 (of four) are marked not to show numbers themselves (0x0400).
    json doc = {{"measures", 2},
                {"staves", {1, {{"number", 2}, {"flags", 1024}}, {{"number", 3}, {"flags", 1024}}, 4}}};
    // With all four staves hidden, 0x2000 brings back the top one, 0x4000 the bottom one, and
    // 0x6000 is both bits together, giving slots 1 and 4.
    struct Case {
        std::vector<int> staves;  // flags 0x0400 on these slots
        int showFlags;
        std::vector<int> shown;
    } cases[] = {
        {{2, 3}, 0, {1, 4}},         {{1, 2, 3, 4}, 0, {}},          {{1, 2, 3, 4}, 0x2000, {1}},
        {{1, 2, 3, 4}, 0x4000, {4}}, {{1, 2, 3, 4}, 0x6000, {1, 4}},
    };
    for (const Case& c : cases) {
        json staves = json::array();
        for (int s = 1; s <= 4; ++s) {
            bool hidden = std::find(c.staves.begin(), c.staves.end(), s) != c.staves.end();
            staves.push_back({{"number", s}, {"flags", hidden ? 1024 : 0}});
        }
        doc["staves"] = staves;
        doc["regions"] = {{{"id", 1},
                           {"first", 1},
                           {"last", 2},
                           {"startNumber", 1},
                           {"score", Block(1, 10, 0, c.showFlags, 44, 44)}}};
        mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), mnhost::ViewOptions());
        std::vector<int> shown;
        // The region covers two measures, so keeping only measure 1 lists each showing slot once.
        // The comparison also needs the slots in ascending order.
        for (const auto& item : Role(view, "number"))
            if (item.measure == 1) shown.push_back(item.slot);
        EXPECT_EQ(shown, c.shown) << "flags " << c.showFlags;
    }
}

TEST(ScoreViewLayout, ALinkedPartShowsThePartsBlockUnlessItFollowsTheScore) {
    json doc = TwoStaves();
    json region = {{"id", 1},
                   {"first", 1},
                   {"last", 4},
                   {"startNumber", 1},
                   {"score", Block(1, 10, 0, 0, 44, 44)},
                   {"parts", Block(2, 18, 1, 0, 44, 44)}};
    doc["regions"] = {region};
    mnhost::Document own = Parse(doc);
    // The region was copied into doc, so changing it has no effect there until it is assigned
    // again. The document parsed before this keeps the flag unset.
    region["partsFollowScore"] = true;
    doc["regions"] = {region};
    mnhost::Document follows = Parse(doc);
    struct Case {
        const mnhost::Document* doc;
        int part;
        const char* font;
        int size;
    } cases[] = {{&own, 0, "Times New Roman", 10}, {&own, 1, "Arial", 18}, {&follows, 1, "Times New Roman", 10}};
    // Part 0 takes the score block and part 1 the parts block, except where the region follows the
    // score: then part 1 gets the score's font and size too.
    for (const Case& c : cases) {
        mnhost::ViewOptions options;
        options.part = c.part;
        const mnhost::ScoreView view = mnhost::LayoutScoreView(*c.doc, options);
        const mnhost::ViewItem* n = Number(view, 1, 1);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->font.name, c.font) << "part " << c.part;
        EXPECT_EQ(n->font.size, c.size) << "part " << c.part;
    }
}

TEST(ScoreViewLayout, SeparateNumbersOfTheShownRegionMoveItsNumberOnTheirStaffOnly) {
    json doc = TwoStaves();
    doc["regions"] = {
        {{"id", 7}, {"first", 1}, {"last", 4}, {"startNumber", 1}, {"score", Block(1, 10, 0, 0, 30, 60)}}};
    // The offsets add to the region's own distances: across 30 + 9 = 39 units, up 60 - 30 = 30
    // units, at three units to the pixel.
    doc["separateNumbers"] = {{{"staff", 2}, {"measure", 2}, {"region", 7}, {"h", 9}, {"v", -30}},
                              // Another region's record in the cell moves nothing.
                              {{"staff", 1}, {"measure", 2}, {"region", 3}, {"h", 300}, {"v", 300}}};
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), mnhost::ViewOptions());
    const mnhost::ViewSystem& system = view.systems.at(0);
    const mnhost::ViewItem* plain = Number(view, 2, 1);
    const mnhost::ViewItem* moved = Number(view, 2, 2);
    ASSERT_TRUE(plain && moved);
    // Measure 2 starts one measure width after the left margin. Upward distances are subtracted
    // from the staff top below, since y grows downwards.
    const int barline = mnhost::kViewLeftMargin + mnhost::kViewMeasureWidth;
    // 30 and 60 units from the barline and the staff: 10 and 20 pixels.
    EXPECT_EQ(plain->x1, barline + 10);
    EXPECT_EQ(plain->y1, system.staffTops[0] - 20);
    // Moved 9 units right and 30 down: 13 and 10 pixels.
    EXPECT_EQ(moved->x1, barline + 13);
    EXPECT_EQ(moved->y1, system.staffTops[1] - 10);
}

TEST(ScoreViewLayout, SystemsWrapToTheWidthAndTheStretchIsDrawnAlone) {
    json doc = TwoStaves();
    doc["measures"] = 40;
    mnhost::ViewOptions options;
    // Room for five measures a system, so the 15 measures from 9 to 23 break into 9-13, 14-18 and
    // 19-23.
    options.width = mnhost::kViewLeftMargin + 12 + 5 * mnhost::kViewMeasureWidth;
    options.firstMeasure = 9;
    options.lastMeasure = 23;
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), options);
    ASSERT_EQ(view.systems.size(), 3u);
    EXPECT_EQ(view.systems[0].firstMeasure, 9);
    EXPECT_EQ(view.systems[2].lastMeasure, 23);
    EXPECT_LT(view.systems[0].bottom, view.systems[1].staffTops[0]);
    EXPECT_EQ(view.height, view.systems[2].bottom);
    std::vector<std::string> indexes;
    for (const auto& item : Role(view, "index")) indexes.push_back(item.text);
    EXPECT_EQ(indexes.front(), "9");
    EXPECT_EQ(indexes.back(), "23");
    EXPECT_EQ(indexes.size(), 15u);
    // Either end of an item may be the one further right, so the larger x is held to the width.
    for (const auto& item : view.items) EXPECT_LE(std::max(item.x1, item.x2), options.width) << item.role;
}

TEST(ScoreViewLayout, TheSelectionIsHighlightedOverItsMeasuresAndSlotsInEachSystem) {
    json doc = TwoStaves();
    doc["staves"] = {1, 2, 3};
    doc["selection"] = {{"measures", {4, 10}}, {"slots", {2, 3}}};
    mnhost::ViewOptions options;
    // Six measures fit a system, so the selection of 4 to 10 splits into 4-6 on the first and 7-10
    // on the second. That is why the second highlight ends four measure widths in.
    options.width = mnhost::kViewLeftMargin + 12 + 6 * mnhost::kViewMeasureWidth;
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), options);
    std::vector<mnhost::ViewItem> marked = Role(view, "selection");
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].x1, mnhost::kViewLeftMargin + 3 * mnhost::kViewMeasureWidth);
    EXPECT_EQ(marked[0].x2, mnhost::kViewLeftMargin + 6 * mnhost::kViewMeasureWidth);
    EXPECT_EQ(marked[1].x2, mnhost::kViewLeftMargin + 4 * mnhost::kViewMeasureWidth);
    // The selection starts at slot 2, so its top edge must fall between the tops of the first and
    // second staves.
    EXPECT_LT(marked[0].y1, view.systems[0].staffTops[1]);
    EXPECT_GT(marked[0].y1, view.systems[0].staffTops[0]);
    // Drawn first, under the staves.
    size_t firstStaff = 0;
    while (view.items[firstStaff].role != "staff") ++firstStaff;
    // The size check above ensures a selection item exists, so this scan ends. A lower index means
    // drawn earlier.
    size_t firstSelection = 0;
    while (view.items[firstSelection].role != "selection") ++firstSelection;
    EXPECT_LT(firstSelection, firstStaff);
}

TEST(ScoreViewLayout, TheOldestLayoutKeepsShowFlagsAndOneDistanceInItsOneBlock) {
    json doc = {{"hostVersion", "0x0E000000"},
                {"measures", 3},
                {"staves", {{{"number", 1}, {"flags", 1024}}, {{"number", 2}, {"flags", 1024}}}},
                {"fonts", {{"2", "Arial"}}}};
    // Flags 0x0004: shown on the bottom staff; the one distance 33 units serves both ways.
    doc["regions"] = {{{"id", 1},
                       {"first", 1},
                       {"last", 3},
                       {"startNumber", 1},
                       {"styleFlags", 0x0084},
                       {"base", 10},
                       {"startChar", 48},
                       {"score", {{"fonts", {{2, 11, 0}}}, {"positions", {33}}}}}};
    // The 0x0004 bit is read from styleFlags, 0x0084 being 0x0080 + 0x0004, as this block has no
    // showFlags of its own. The single position of 33 units becomes 11 pixels both across and up.
    mnhost::ScoreView view = mnhost::LayoutScoreView(Parse(doc), mnhost::ViewOptions());
    std::vector<mnhost::ViewItem> numbers = Role(view, "number");
    // Three measures on one staff give three numbers; a count of six would mean the top staff
    // showed them too.
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0].slot, 2);
    EXPECT_EQ(numbers[0].font.name, "Arial");
    EXPECT_EQ(numbers[0].x1, mnhost::kViewLeftMargin + 11);
    EXPECT_EQ(numbers[0].y1, view.systems[0].staffTops[1] - 11);
}

}  // namespace
