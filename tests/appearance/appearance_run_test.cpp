// The six Appearance tasks as a user runs them through mnhost: the regions the selection fully
// covers, the style scope (score, linked parts, both), the first and second fonts of a side and
// never the third, the one font of the oldest layout, the bounds of the sizes, "Don't Affect",
// the prefix and suffix as each layout holds them, the default font, and a host that refuses
// to save. Every session is run with the score current and again with a linked part current.
#include "tests/support/mnhost_session.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Span {
    int first, last;
};

// The fonts of each region before a task: the score side's second font has a number the font
// table does not know (the host names it "Times New Roman"), which a change of size or
// effects keeps; the parts side differs in every font.
const std::vector<testdoc::Font> kScoreFonts = {{2, 12, 0}, {7, 10, 2}, {2, 9, 1}};
const std::vector<testdoc::Font> kPartsFonts = {{1, 20, 2}, {2, 8, 0}, {1, 7, 3}};
const testdoc::Font kOldestFont = {2, 12, 0};

struct Layout {
    uint32_t version;
    int part;  // the current part during the session
};

// The regions in the layout of the version, with the given part current.
json Document(const Layout& layout, const std::vector<Span>& regions, bool defaultFont = true) {
    testdoc::Document doc(layout.version);
    doc.Measures(40).Parts({0, 1}).CurrentPart(layout.part);
    doc.Fonts({{1, "Times New Roman"}, {2, "Arial"}, {3, "Courier New"}});
    for (size_t i = 0; i < regions.size(); i++) {
        const int n = static_cast<int>(i) + 1;
        doc.Add(testdoc::Region(regions[i].first, regions[i].last)
                    .Record(n)
                    .Id(n)
                    .StartNumber(3 * n - 2)
                    .Style(0)
                    .Prefix("p" + std::to_string(n))
                    .Suffix("s" + std::to_string(n))
                    .Oldest(testdoc::OldestBlock().Font(kOldestFont))
                    .Score(testdoc::Block().Fonts(kScoreFonts).ShowFlags(8192))
                    .Parts(testdoc::Block().Fonts(kPartsFonts).ShowFlags(16384)));
    }
    // The default font of measure numbers: Courier New, 11 points, italic.
    if (defaultFont)
        doc.MeasureNumberFont({3, 11, 2});
    else
        doc.NoMeasureNumberFont();
    return doc.Json();
}

std::vector<std::string> Args(const std::string& task, const std::string& measures, std::vector<std::string> more) {
    std::vector<std::string> args{"--task", task, "--measures", measures};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A task with what the user types and picks, as the six tasks take them.
struct TaskRun {
    const char* task;
    std::vector<std::string> controls;
};

const TaskRun kEveryTask[] = {
    {"Numbering Style", {"--popup1", "3"}},
    {"Prefix/Suffix", {"--field1", "No.", "--field2", ")"}},
    {"Default Font", {"--popup1", "1"}},
    {"Font Size", {"--field1", "14", "--popup1", "1"}},
    {"Relative Font Size", {"--field1", "150", "--popup1", "1"}},
    {"Font Style", {"--popup1", "2", "--popup2", "2", "--popup3", "1"}},
};

class AppearanceRun : public testing::TestWithParam<Layout> {};

// Only a region that starts and ends inside the selection changes; one that starts inside a
// selection running to the document's end changes however far beyond it it ends.
TEST_P(AppearanceRun, EveryTaskChangesTheFullyCoveredRegionsOnly) {
    const Layout layout = GetParam();
    const std::vector<Span> regions = {{5, 15}, {12, 18}, {19, 30}, {21, 25}, {31, 999}};
    struct Selection {
        std::string measures;
        std::vector<bool> changes;
    } selections[] = {
        {"10-20", {false, true, false, false, false}},
        {"19-40", {false, false, true, true, true}},
    };
    for (const TaskRun& run : kEveryTask) {
        for (const Selection& selection : selections) {
            SCOPED_TRACE(std::string(run.task) + " on " + selection.measures);
            const HostSession s = RunTask(Document(layout, regions), Args(run.task, selection.measures, run.controls));
            ExpectEnded(s, run.task);
            const json before = Records(s.input), after = Records(s.Document());
            ASSERT_EQ(after["regions"].size(), regions.size());
            for (size_t i = 0; i < regions.size(); i++)
                EXPECT_EQ(after["regions"][i] != before["regions"][i], selection.changes[i]) << "region " << i + 1;
            // Nothing but the regions changes.
            json rest = after, restBefore = before;
            rest.erase("regions");
            restBefore.erase("regions");
            EXPECT_EQ(rest, restBefore);
        }
    }
}

// A font task on one region, 1 to 10, selected whole: its score and parts fonts afterwards,
// or the oldest layout's one font.
TEST_P(AppearanceRun, FontTasksChangeTheFirstAndSecondFontsOfTheScopesSides) {
    const Layout layout = GetParam();
    struct Case {
        const char* what;
        TaskRun run;
        json score, parts;  // the current and middle layouts
        json oldest;        // the oldest layout's one font
    } cases[] = {
        // Font Size: popup 1 is the scope, 1 both, 2 the score, 3 the linked parts.
        {"size 14, both",
         {"Font Size", {"--field1", "14", "--popup1", "1"}},
         {{2, 14, 0}, {7, 14, 2}, {2, 9, 1}},
         {{1, 14, 2}, {2, 14, 0}, {1, 7, 3}},
         {{2, 14, 0}}},
        {"size 14, score",
         {"Font Size", {"--field1", "14", "--popup1", "2"}},
         {{2, 14, 0}, {7, 14, 2}, {2, 9, 1}},
         kPartsFonts,
         {{2, 14, 0}}},
        {"size 14, parts",
         {"Font Size", {"--field1", "14", "--popup1", "3"}},
         kScoreFonts,
         {{1, 14, 2}, {2, 14, 0}, {1, 7, 3}},
         {{2, 14, 0}}},
        {"size typed as 2 is 4",
         {"Font Size", {"--field1", "2", "--popup1", "1"}},
         {{2, 4, 0}, {7, 4, 2}, {2, 9, 1}},
         {{1, 4, 2}, {2, 4, 0}, {1, 7, 3}},
         {{2, 4, 0}}},
        {"size typed as 60 is 48",
         {"Font Size", {"--field1", "60", "--popup1", "2"}},
         {{2, 48, 0}, {7, 48, 2}, {2, 9, 1}},
         kPartsFonts,
         {{2, 48, 0}}},
        // Relative Font Size: each font from its own size, truncated, then held in 4 .. 48.
        // The oldest layout's one font is scaled once, whatever the scope.
        {"150 %, both",
         {"Relative Font Size", {"--field1", "150", "--popup1", "1"}},
         {{2, 18, 0}, {7, 15, 2}, {2, 9, 1}},
         {{1, 30, 2}, {2, 12, 0}, {1, 7, 3}},
         {{2, 18, 0}}},
        {"150 %, score",
         {"Relative Font Size", {"--field1", "150", "--popup1", "2"}},
         {{2, 18, 0}, {7, 15, 2}, {2, 9, 1}},
         kPartsFonts,
         {{2, 18, 0}}},
        {"150 %, parts",
         {"Relative Font Size", {"--field1", "150", "--popup1", "3"}},
         kScoreFonts,
         {{1, 30, 2}, {2, 12, 0}, {1, 7, 3}},
         {{2, 18, 0}}},
        {"typed 20 is 40 %: 8 points give 3.2, truncated to 3, raised to 4",
         {"Relative Font Size", {"--field1", "20", "--popup1", "1"}},
         {{2, 4, 0}, {7, 4, 2}, {2, 9, 1}},
         {{1, 8, 2}, {2, 4, 0}, {1, 7, 3}},
         {{2, 4, 0}}},
        {"typed 500 is 300 %: 20 points give 60, held at 48",
         {"Relative Font Size", {"--field1", "500", "--popup1", "1"}},
         {{2, 36, 0}, {7, 30, 2}, {2, 9, 1}},
         {{1, 48, 2}, {2, 24, 0}, {1, 7, 3}},
         {{2, 36, 0}}},
        {"99 % truncates 12 to 11 and 10 to 9",
         {"Relative Font Size", {"--field1", "99", "--popup1", "2"}},
         {{2, 11, 0}, {7, 9, 2}, {2, 9, 1}},
         kPartsFonts,
         {{2, 11, 0}}},
        // Font Style: popups 1 and 2 are bold and italic (1 No, 2 Yes, 3 Don't Affect), 3 the scope.
        {"bold yes, italic kept, both",
         {"Font Style", {"--popup1", "2", "--popup2", "3", "--popup3", "1"}},
         {{2, 12, 1}, {7, 10, 3}, {2, 9, 1}},
         {{1, 20, 3}, {2, 8, 1}, {1, 7, 3}},
         {{2, 12, 1}}},
        {"bold no, italic yes, score",
         {"Font Style", {"--popup1", "1", "--popup2", "2", "--popup3", "2"}},
         {{2, 12, 2}, {7, 10, 2}, {2, 9, 1}},
         kPartsFonts,
         {{2, 12, 2}}},
        {"bold kept, italic no, parts",
         {"Font Style", {"--popup1", "3", "--popup2", "1", "--popup3", "3"}},
         kScoreFonts,
         {{1, 20, 0}, {2, 8, 0}, {1, 7, 3}},
         {{2, 12, 0}}},
        // Default Font: the measure number font (Courier New, 11, italic) in both fonts.
        {"default font, both",
         {"Default Font", {"--popup1", "1"}},
         {{3, 11, 2}, {3, 11, 2}, {2, 9, 1}},
         {{3, 11, 2}, {3, 11, 2}, {1, 7, 3}},
         {{3, 11, 2}}},
        {"default font, score",
         {"Default Font", {"--popup1", "2"}},
         {{3, 11, 2}, {3, 11, 2}, {2, 9, 1}},
         kPartsFonts,
         {{3, 11, 2}}},
        {"default font, parts",
         {"Default Font", {"--popup1", "3"}},
         kScoreFonts,
         {{3, 11, 2}, {3, 11, 2}, {1, 7, 3}},
         {{3, 11, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostSession s = RunTask(Document(layout, {{1, 10}}), Args(c.run.task, "1-10", c.run.controls));
        ExpectEnded(s, c.run.task);
        json expected = Records(s.input);
        if (testdoc::OldestLayout(layout.version)) {
            expected["regions"][0]["score"]["fonts"] = c.oldest;
        } else {
            expected["regions"][0]["score"]["fonts"] = c.score;
            expected["regions"][0]["parts"]["fonts"] = c.parts;
        }
        EXPECT_EQ(Records(s.Document()), expected);
    }
}

TEST_P(AppearanceRun, PrefixAndSuffixAreTrimmedAndCutToWhatTheLayoutHolds) {
    const Layout layout = GetParam();
    // The current layout holds 24 characters, the older ones 23 and their terminator.
    const bool wide = layout.version >= 0x11000000u;
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    struct Case {
        const char* what;
        std::string prefix, suffix, storedPrefix, storedSuffix;
    } cases[] = {
        {"spaces, tabs and line ends cut off at both ends", "  Bar ", "\t.\r\n", "Bar", "."},
        {"empty fields clear both texts", "", "", "", ""},
        {"inner spaces stay", " m. ", "", "m.", ""},
        // The fields take no more than is kept, a leading blank among it.
        {"cut to the field", thirty, " " + thirty, thirty.substr(0, wide ? 24 : 23), thirty.substr(0, wide ? 23 : 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostSession s = RunTask(Document(layout, {{1, 10}, {11, 20}, {21, 30}}),
                                      Args("Prefix/Suffix", "1-20", {"--field1", c.prefix, "--field2", c.suffix}));
        ExpectEnded(s, "Prefix/Suffix");
        json expected = Records(s.input);
        for (int i : {0, 1}) {
            expected["regions"][i]["prefix"] = c.storedPrefix;
            expected["regions"][i]["suffix"] = c.storedSuffix;
        }
        EXPECT_EQ(Records(s.Document()), expected);
    }
}

TEST_P(AppearanceRun, NumberingStyleSetsTheStyleAndKeepsTheFirstNumber) {
    const Layout layout = GetParam();
    for (int style = 0; style <= 4; style++) {
        SCOPED_TRACE(style);
        json doc = Document(layout, {{1, 10}, {11, 20}});
        doc["regions"][0]["style"] = (style + 1) % 5;
        const HostSession s = RunTask(doc, Args("Numbering Style", "1-40", {"--popup1", std::to_string(style + 1)}));
        ExpectEnded(s, "Numbering Style");
        json expected = Records(s.input);
        for (int i : {0, 1}) {
            expected["regions"][i]["style"] = style;
            // The stored fields of the style: the output repeats them beside the style.
            expected["regions"][i]["base"] = style == 0 ? 10 : 26;
            expected["regions"][i]["startChar"] = style == 0 ? 0x30 : (style % 2 == 1 ? 0x61 : 0x41);
            const int other = expected["regions"][i]["styleFlags"].get<int>() & ~0xE0;
            expected["regions"][i]["styleFlags"] = other | (style == 0 ? 0x80 : (style <= 2 ? 0x20 : 0x40));
        }
        EXPECT_EQ(Records(s.Document()), expected);
    }
}

// Nothing to do: the block is cancelled with one beep and no notice, and no record changes.
TEST_P(AppearanceRun, NothingToChangeCancelsTheBlock) {
    const Layout layout = GetParam();
    struct Case {
        const char* what;
        TaskRun run;
        bool defaultFont;
        std::string measures;
    } cases[] = {
        {"bold and italic both Don't Affect",
         {"Font Style", {"--popup1", "3", "--popup2", "3", "--popup3", "1"}},
         true,
         "1-20"},
        {"no default font of measure numbers", {"Default Font", {"--popup1", "1"}}, false, "1-20"},
        {"no fully covered region", {"Font Size", {"--field1", "14", "--popup1", "1"}}, true, "3-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectCancelled(RunTask(Document(layout, {{1, 10}, {11, 20}}, c.defaultFont),
                                Args(c.run.task, c.measures, c.run.controls)));
    }
}

TEST_P(AppearanceRun, ARefusedSaveCancelsEveryTask) {
    const Layout layout = GetParam();
    for (const TaskRun& run : kEveryTask) {
        SCOPED_TRACE(run.task);
        std::vector<std::string> controls = run.controls;
        controls.insert(controls.end(), {"--fail", "FX_SaveEData"});
        ExpectCancelled(RunTask(Document(layout, {{1, 10}, {11, 20}}), Args(run.task, "1-20", controls)));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AppearanceRun,
                         testing::Values(Layout{0x0E000000u, 0}, Layout{0x10000000u, 0}, Layout{0x12050000u, 0},
                                         Layout{0x0E000000u, 1}, Layout{0x12050000u, 1}),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return "v" + HexVersion(info.param.version).substr(2) +
                                    (info.param.part == 0 ? "_score" : "_part");
                         });

// A popup read that answers outside the list the plug-in filled is a refused read: the task
// does not run, the user hears a beep, and the setting stays what it was.
TEST(AppearanceRunFault, APopupReadOutsideItsListStopsTheTask) {
    const json doc = Document(Layout{0x12050000u, 0}, {{1, 10}, {11, 20}});
    const TaskRun cases[] = {
        {"Numbering Style", {"--popup1", "5"}},
        {"Default Font", {"--popup1", "2"}},
        {"Font Style", {"--popup1", "1", "--popup2", "1", "--popup3", "2"}},
    };
    for (const TaskRun& c : cases) {
        SCOPED_TRACE(c.task);
        std::vector<std::string> controls = c.controls;
        controls.insert(controls.end(), {"--fail", "FX_GetDlgItemVal"});
        const HostSession s = RunTask(doc, Args(c.task, "1-20", controls));
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.report["outcome"], "not-run");
        EXPECT_EQ(s.report["undo"], json::array());
        EXPECT_EQ(s.report["beeps"], 1);
        EXPECT_EQ(Records(s.Document()), Records(s.input));
    }
}

// Font numbers the host has no name for are kept as they are, and the plug-in does not ask
// for the number of the name it stands them in with: the document's font table gains
// nothing, and a host that refuses every look-up still has the task done.
TEST(AppearanceRunFault, UnknownFontNumbersAreKeptWithoutALookUp) {
    for (uint32_t version : {0x0E000000u, 0x12050000u}) {
        json doc = Document(Layout{version, 0}, {{1, 10}});
        doc["fonts"] = {{"2", "Arial"}};
        const json unknown = {{7, 12, 0}, {8, 10, 2}, {9, 9, 1}};
        doc["regions"][0]["score"]["fonts"] = testdoc::OldestLayout(version) ? json{{7, 12, 0}} : unknown;
        if (!testdoc::OldestLayout(version)) doc["regions"][0]["parts"]["fonts"] = unknown;
        for (bool refused : {false, true}) {
            SCOPED_TRACE(HexVersion(version) + (refused ? " every look-up refused" : ""));
            std::vector<std::string> controls{"--field1", "14", "--popup1", "1"};
            if (refused) controls.insert(controls.end(), {"--fail", "FX_FontNameToNum"});
            const HostSession s = RunTask(doc, Args("Font Size", "1-10", controls));
            ExpectEnded(s, "Font Size");
            const json after = s.Document();
            EXPECT_EQ(after["fonts"], s.input["fonts"]);
            const json& score = after["regions"][0]["score"]["fonts"];
            EXPECT_EQ(score[0], (json{7, 14, 0}));
            if (!testdoc::OldestLayout(version)) {
                EXPECT_EQ(score[1], (json{8, 14, 2}));
                EXPECT_EQ(score[2], (json{9, 9, 1}));
                EXPECT_EQ(after["regions"][0]["parts"]["fonts"][0], (json{7, 14, 0}));
            }
        }
    }
}

// A font the region names by number is written back with that number: a host that refuses
// every name look-up does not stop a font task that has no use for the answer.
TEST(AppearanceRunFault, FontsNamedByNumberNeedNoLookUp) {
    const TaskRun fontTasks[] = {
        {"Default Font", {"--popup1", "1"}},
        {"Font Size", {"--field1", "14", "--popup1", "1"}},
        {"Relative Font Size", {"--field1", "150", "--popup1", "1"}},
        {"Font Style", {"--popup1", "2", "--popup2", "2", "--popup3", "1"}},
    };
    for (uint32_t version : {0x0E000000u, 0x10000000u, 0x12050000u})
        for (const TaskRun& task : fontTasks) {
            SCOPED_TRACE(HexVersion(version) + " " + task.task);
            const json doc = Document(Layout{version, 0}, {{1, 10}});
            std::vector<std::string> refused = task.controls;
            refused.insert(refused.end(), {"--fail", "FX_FontNameToNum"});
            const HostSession clean = RunTask(doc, Args(task.task, "1-10", task.controls));
            const HostSession s = RunTask(doc, Args(task.task, "1-10", refused));
            ExpectEnded(s, task.task);
            EXPECT_EQ(Records(s.Document()), Records(clean.Document()));
            EXPECT_NE(Records(s.Document()), Records(s.input));
        }
}

// A region saved twice, score side then parts side: the second save refused undoes the first,
// and so does a refusal at the second region after the first was saved whole.
TEST(AppearanceRunFault, ASaveRefusedHalfwayLeavesNoRegionChanged) {
    const json doc = Document(Layout{0x12050000u, 0}, {{1, 10}, {11, 20}});
    struct Case {
        TaskRun run;
        const char* failing;
    } cases[] = {
        {{"Font Size", {"--field1", "14", "--popup1", "1"}}, "FX_SaveEData:2"},
        {{"Relative Font Size", {"--field1", "150", "--popup1", "1"}}, "FX_SaveEData:3"},
        {{"Prefix/Suffix", {"--field1", "x"}}, "FX_SaveEData:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.run.task) + " " + c.failing);
        std::vector<std::string> controls = c.run.controls;
        controls.insert(controls.end(), {"--fail", c.failing});
        const HostSession s = RunTask(doc, Args(c.run.task, "1-20", controls));
        if (s.run.status == 2 && s.run.err.find("--fail") != std::string::npos)
            GTEST_SKIP() << "this mnhost cannot fail a single call yet";
        ExpectCancelled(s);
    }
}

}  // namespace
