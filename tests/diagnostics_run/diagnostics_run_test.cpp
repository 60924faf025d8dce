// The Diagnostics tasks as a user runs them: the real mnhost program loads the plug-in, opens
// its window, selects the task, sets the selection, presses Apply, answers the message boxes
// and closes. The session report shows what the user saw and what the host was left with.
#include "tests/support/mnhost_session.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

extern char** environ;

namespace {

using nlohmann::json;

struct Span {
    int first, last;
};

// A 40-measure document on staves 2, 3 and 4 (so the score scrolls with staff 2, the lowest
// that exists), written in the record layout of the given host version. The regions carry
// settings that differ from the defaults and there is one separate number, so that an
// unchanged document means every field of every record came back as it was. The list starts
// at record 1, as the plug-in reads it, and leaves gaps after it.
json Document(uint32_t version, const std::vector<Span>& regions) {
    const std::string enclosure = "0102030405060708090a0b0c";
    testdoc::Document doc(version);
    doc.Number(1).Measures(40).Staves({2, 3, 4}).Parts({0, 1}).Fonts({{1, "Times New Roman"}, {2, "Arial"}});
    doc.Select(1, 40, 1, 3);
    int id = 1;
    for (const Span& s : regions) {
        testdoc::Block block;
        block.Fonts({{2, 10, 0}, {1, 12, 2}, {2, 8 + id, 1}})
            .ShowFlags(8192 + id)
            .Enclosures({"000000000000000000000000", enclosure});
        doc.Add(testdoc::Region(s.first, s.last)
                    .Record(2 * id - 1)
                    .Id(id)
                    .StartNumber(s.first + 100)
                    .Style(id % 3)
                    .Prefix("m")
                    .Suffix(id % 2 ? "." : "")
                    .Oldest(testdoc::OldestBlock().Font({2, 9 + id, 1}).Position(30 + id).Enclosure(enclosure))
                    .Score(testdoc::Block(block).Positions({44, 40 + id}))
                    .Parts(testdoc::Block(block).Positions({20, 21}))
                    .PartsFollowScore(id % 2 == 0));
        ++id;
    }
    if (!regions.empty()) doc.Add(testdoc::Separate(3, regions[0].first, 1).Offset(5, -12).Flags(0));
    return doc.Json();
}

using Session = HostSession;

json SelectionJson(int first, int last, int slotFirst, int slotLast) {
    return {{"measures", {first, last}}, {"slots", {slotFirst, slotLast}}};
}

// No diagnosis changes a record: the document after the session is the one the host read,
// apart from the selection, which is the host's selection at the end.
void ExpectDocumentUnchanged(const Session& s) {
    json before = s.input, after = s.report["document"];
    EXPECT_EQ(after["selection"], s.report["selection"]);
    before.erase("selection");
    after.erase("selection");
    EXPECT_EQ(after, before) << "document changed by a diagnosis";
}

json Notice(const char* icon, const char* caption, const std::string& text) {
    return json::array({{{"icon", icon}, {"caption", caption}, {"text", text}}});
}

// What a session that selected nothing leaves: the block cancelled without a beep, no undo
// step, no redraw, no scrolling, the selection as the user made it, and exactly one notice.
void ExpectNothingSelected(const Session& s, const std::string& task, const json& notices, const json& selection) {
    EXPECT_EQ(s.report["task"]["name"], task);
    EXPECT_EQ(s.report["outcome"], "cancelled");
    EXPECT_EQ(s.report["undo"], json::array());
    EXPECT_EQ(s.report["beeps"], 0);
    EXPECT_EQ(s.report["redraws"], 0);
    EXPECT_TRUE(s.report["scrolledTo"].is_null());
    EXPECT_EQ(s.report["selection"], selection);
    EXPECT_EQ(s.report["notices"], notices);
    ExpectDocumentUnchanged(s);
}

// What a session that found a stretch leaves: the block ended as one undo step named after
// the task, one redraw, the score scrolled to the stretch, the stretch selected on the same
// staff slots, and no notice.
void ExpectSelected(const Session& s, const std::string& task, int first, int last, int slotFirst, int slotLast) {
    EXPECT_EQ(s.report["task"]["name"], task);
    EXPECT_EQ(s.report["outcome"], "ended");
    EXPECT_EQ(s.report["undo"], json::array({task}));
    EXPECT_EQ(s.report["beeps"], 0);
    EXPECT_EQ(s.report["redraws"], 1);
    EXPECT_EQ(s.report["scrolledTo"], (json{{"measure", first}, {"staff", 2}}));
    EXPECT_EQ(s.report["selection"], SelectionJson(first, last, slotFirst, slotLast));
    EXPECT_EQ(s.report["notices"], json::array());
    ExpectDocumentUnchanged(s);
}

std::string Measures(int s, int e) { return std::to_string(s) + "-" + std::to_string(e); }

const std::string kTail = " measure number region(s).";
const std::string kNoRegionsInSelection = "The selection contains no measure number regions.";

class DiagnosticsRun : public testing::TestWithParam<uint32_t> {};

TEST_P(DiagnosticsRun, CountRegions) {
    struct Case {
        const char* what;
        std::vector<Span> regions;
        int s, e;
        std::string caption, text;
    } cases[] = {
        {"two inside, one touching neither end",
         {{5, 8}, {10, 12}, {20, 30}},
         4,
         15,
         "Measure number region report",
         "The selection fully contains 2" + kTail},
        {"over both ends, over the first, from inside past the end",
         {{1, 10}, {8, 20}, {11, 30}, {35, 40}},
         9,
         11,
         "Measure number region report",
         "The selection partially covers 3" + kTail},
        {"both sentences, an empty line between",
         {{1, 4}, {5, 8}, {10, 12}},
         4,
         15,
         "Measure number region report",
         "The selection fully contains 2" + kTail + "\n\nThe selection also partially covers 1" + kTail},
        {"to the document end: a region far beyond it is contained",
         {{1, 24}, {30, 999}},
         25,
         40,
         "Measure number region report",
         "The selection fully contains 1" + kTail},
        {"one measure short of the end: only partly",
         {{1, 24}, {30, 999}},
         25,
         39,
         "Measure number region report",
         "The selection partially covers 1" + kTail},
        {"regions only outside the selection",
         {{1, 5}, {30, 40}},
         10,
         20,
         "No measure number regions",
         kNoRegionsInSelection},
        {"no regions", {}, 10, 20, "No measure number regions", kNoRegionsInSelection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s =
            RunTask(Document(GetParam(), c.regions), {"--task", "Count Regions", "--measures", Measures(c.s, c.e),
                                                      "--slots", "2-3", "--host-version", HexVersion(GetParam())});
        ASSERT_EQ(s.error, "");
        ExpectNothingSelected(s, "Count Regions", Notice("none", c.caption.c_str(), c.text),
                              SelectionJson(c.s, c.e, 2, 3));
    }
}

TEST_P(DiagnosticsRun, FindHoleAndFindOverlap) {
    const std::string noHoles = "No measure number region holes were found in the selected measures.";
    const std::string noOverlaps =
        "No sections with measure number region overlaps were found in the selected measures.";
    const std::string tooFew =
        "There are less than 2 regions in the document, which would never lead to region overlaps.";
    const std::vector<Span> oneHole{{1, 10}, {15, 40}};
    const std::vector<Span> stacked{{1, 7}, {5, 9}, {5, 12}, {13, 40}};  // three on 5..7, two on 8..9
    struct Case {
        const char* task;
        const char* what;
        std::vector<Span> regions;
        int s, e;
        int first, last;  // the stretch selected; 0 when a notice comes instead
        const char* icon;
        const char* caption;
        std::string text;
    } cases[] = {
        {"Find Hole", "a hole inside", oneHole, 1, 40, 11, 14, "", "", ""},
        {"Find Hole", "a hole starting before the selection", oneHole, 12, 20, 12, 14, "", "", ""},
        {"Find Hole", "a hole running past the selection", oneHole, 5, 12, 11, 12, "", "", ""},
        {"Find Hole", "two holes: the first", {{1, 5}, {8, 10}, {13, 40}}, 1, 40, 6, 7, "", "", ""},
        {"Find Hole", "uncovered from the first measure", {{20, 40}}, 1, 40, 1, 19, "", "", ""},
        {"Find Hole",
         "overlapping regions leave no hole",
         {{1, 20}, {15, 40}},
         1,
         40,
         0,
         0,
         "info",
         "No holes found",
         noHoles},
        {"Find Hole", "a hole outside the selection", oneHole, 15, 30, 0, 0, "info", "No holes found", noHoles},
        {"Find Hole",
         "no regions",
         {},
         1,
         40,
         0,
         0,
         "none",
         "No measure number regions",
         "The document contains no measure number regions."},
        {"Find Overlap", "three and two overlapping as one stretch", stacked, 1, 40, 5, 9, "", "", ""},
        {"Find Overlap", "an overlap starting before the selection", stacked, 6, 20, 6, 9, "", "", ""},
        {"Find Overlap", "an overlap running past the selection", stacked, 1, 8, 5, 8, "", "", ""},
        {"Find Overlap",
         "two overlaps with a hole between: the first",
         {{1, 10}, {10, 12}, {15, 20}, {18, 40}},
         1,
         40,
         10,
         10,
         "",
         "",
         ""},
        {"Find Overlap",
         "adjacent regions do not overlap",
         {{1, 10}, {11, 20}, {25, 40}},
         1,
         40,
         0,
         0,
         "info",
         "No overlaps found",
         noOverlaps},
        {"Find Overlap", "an overlap outside the selection", stacked, 13, 40, 0, 0, "info", "No overlaps found",
         noOverlaps},
        {"Find Overlap", "one region", {{1, 40}}, 1, 40, 0, 0, "none", "Too few number regions", tooFew},
        {"Find Overlap", "no regions", {}, 1, 40, 0, 0, "none", "Too few number regions", tooFew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + ": " + c.what);
        Session s =
            RunTask(Document(GetParam(), c.regions), {"--task", c.task, "--measures", Measures(c.s, c.e), "--slots",
                                                      "2-3", "--host-version", HexVersion(GetParam())});
        ASSERT_EQ(s.error, "");
        if (c.first)
            ExpectSelected(s, c.task, c.first, c.last, 2, 3);
        else
            ExpectNothingSelected(s, c.task, Notice(c.icon, c.caption, c.text), SelectionJson(c.s, c.e, 2, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, DiagnosticsRun,
                         testing::Values(0x0E000000u, 0x10000000u, 0x11000000u, 0x12050000u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "v" + HexVersion(info.param).substr(2);
                         });

// A host that lacks one of the functions the tasks rely on: the session still completes, and
// the task does what it can without it. A host that refuses the selection fails the task.
TEST(DiagnosticsRunWithout, MissingHostFunctions) {
    const json asSelected = SelectionJson(1, 40, 2, 3);
    auto lacks = [](const std::string& task, const std::string& function) {
        return Notice(
            "error", "Task not available",
            "\"" + task +
                "\" cannot run: this version of the notation program lacks something the task needs. The score was "
                "not changed.\n\nFor support: " +
                function);
    };
    struct Case {
        const char* task;
        const char* without;  // a function the host lacks, or "--fail NAME": one it refuses
        const char* outcome;
        json selection, scrolledTo, undo;
        int redraws;
        json notices;
        int beeps;
    } cases[] = {
        // Without the selection, or without a way to select what they find, they do not start.
        {"Count Regions", "FX_GetCurERegions", "not-run", asSelected, nullptr, json::array(), 0,
         lacks("Count Regions", "FX_GetCurERegions"), 1},
        {"Find Hole", "FX_GetCurERegions", "not-run", asSelected, nullptr, json::array(), 0,
         lacks("Find Hole", "FX_GetCurERegions"), 1},
        {"Find Overlap", "FX_GetCurERegions", "not-run", asSelected, nullptr, json::array(), 0,
         lacks("Find Overlap", "FX_GetCurERegions"), 1},
        {"Find Hole", "FX_SetCurERegion", "not-run", asSelected, nullptr, json::array(), 0,
         lacks("Find Hole", "FX_SetCurERegion"), 1},
        {"Find Overlap", "FX_SetCurERegion", "not-run", asSelected, nullptr, json::array(), 0,
         lacks("Find Overlap", "FX_SetCurERegion"), 1},
        // The host refuses the selection: a failed task, and the view stays where it was.
        {"Find Hole", "--fail FX_SetCurERegion", "cancelled", asSelected, nullptr, json::array(), 0, json::array(), 1},
        {"Find Overlap", "--fail FX_SetCurERegion", "cancelled", asSelected, nullptr, json::array(), 0, json::array(),
         1},
        // A refused load of a measure, the first (the session's first load) or a later one,
        // is a refused read: no report on a count the host did not give, and a beep.
        {"Count Regions", "--fail FX_LoadEData:1", "cancelled", asSelected, nullptr, json::array(), 0, json::array(),
         1},
        {"Count Regions", "--fail FX_LoadEData:21", "cancelled", asSelected, nullptr, json::array(), 0, json::array(),
         1},
        // The stretch is selected, but the score is not moved.
        {"Find Hole", "FX_ScrollTo", "ended", SelectionJson(11, 14, 2, 3), nullptr, {"Find Hole"}, 1, json::array(), 0},
        {"Find Overlap",
         "FX_ScrollTo",
         "ended",
         SelectionJson(20, 25, 2, 3),
         nullptr,
         {"Find Overlap"},
         1,
         json::array(),
         0},
    };
    for (const Case& c : cases) {
        const std::string lever = c.without;
        const bool refused = lever.rfind("--fail ", 0) == 0;
        SCOPED_TRACE(std::string(c.task) + (refused ? " " : " without ") + lever);
        Session s = RunTask(Document(0x12050000u, {{1, 10}, {15, 25}, {20, 40}}),
                            {"--task", c.task, "--measures", "1-40", "--slots", "2-3", refused ? "--fail" : "--without",
                             refused ? lever.substr(7) : lever});
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.report["outcome"], c.outcome);
        EXPECT_EQ(s.report["undo"], c.undo);
        EXPECT_EQ(s.report["beeps"], c.beeps);
        EXPECT_EQ(s.report["redraws"], c.redraws);
        EXPECT_EQ(s.report["selection"], c.selection);
        EXPECT_EQ(s.report["scrolledTo"], c.scrolledTo);
        EXPECT_EQ(s.report["notices"], c.notices);
        ExpectDocumentUnchanged(s);
    }
}

}  // namespace
