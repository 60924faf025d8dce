// Offset Numbering and Offset Location as a user runs them through mnhost: which regions the
// selection takes in, the bounds of the numbers and measures, the 16-bit edge, the edit
// field's clamping, the location offset that only lives while the plug-in is loaded, and a
// host that refuses to save.
#include "region_sessions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct OffsetCase {
    const char* what;
    std::vector<Region> before;
    std::string offset, measures;  // typed into the field; the selection
    std::vector<Region> after;     // empty: nothing changes
};

// Each case in a document of the given measures: kept with the regions as expected, or
// cancelled with every record as it was.
template <size_t N>
void RunOffsetCases(const char* task, uint32_t version, int measures, const OffsetCase (&cases)[N]) {
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HostSession s = RunTask(Document(version, c.before, measures),
                                      {"--task", task, "--field1", c.offset, "--measures", c.measures});
        if (c.after.empty())
            ExpectCancelled(s);
        else
            ExpectKept(s, task, c.after);
    }
}

class OffsetsRun : public testing::TestWithParam<uint32_t> {};

TEST_P(OffsetsRun, OffsetNumberingHoldsFirstNumbersBetweenOneAndTwentyThousand) {
    const OffsetCase cases[] = {
        {"+5 on a region from 1", {{1, 10, 1}}, "5", "1-10", {{1, 10, 6}}},
        {"-10 on a region from 1 stays at 1", {{1, 10, 1}}, "-10", "1-10", {}},
        {"20 below the bound, +50", {{1, 10, 19980}}, "50", "1-10", {{1, 10, 20000}}},
        {"0 brings a number above the bound down", {{1, 10, 25000}}, "0", "1-10", {{1, 10, 20000}}},
        {"0 brings a number below 1 up", {{1, 10, 0}}, "0", "1-10", {{1, 10, 1}}},
        // The highest number a region can start with is 32768, not -32768: it is too high.
        {"0 brings the highest number down", {{1, 10, 32768}}, "0", "1-10", {{1, 10, 20000}}},
        {"0 brings the lowest number up", {{1, 10, -32767}}, "0", "1-10", {{1, 10, 1}}},
        {"0 on numbers inside the bounds", {{1, 10, 1}, {11, 20, 20000}}, "0", "1-20", {}},
        {"one at the bound, one below it: only the one below counts",
         {{1, 10, 20000}, {11, 20, 100}},
         "1",
         "1-20",
         {{1, 10, 20000}, {11, 20, 101}}},
        {"a region starting before the selection is left alone, however much lies inside",
         {{1, 30, 1}, {5, 10, 5}},
         "3",
         "2-40",
         {{1, 30, 1}, {5, 10, 8}}},
        {"ends past the selection: left alone", {{5, 10, 5}, {11, 25, 11}}, "3", "5-20", {{5, 10, 8}, {11, 25, 11}}},
        {"the selection reaches the end: a region beyond it counts",
         {{5, 10, 5}, {30, 999, 30}},
         "-2",
         "5-40",
         {{5, 10, 3}, {30, 999, 28}}},
        {"typed 250 is 100", {{1, 10, 1}}, "250", "1-10", {{1, 10, 101}}},
        {"typed -250 is -100", {{1, 10, 150}}, "-250", "1-10", {{1, 10, 50}}},
    };
    RunOffsetCases("Offset Numbering", GetParam(), 40, cases);
}

TEST_P(OffsetsRun, OffsetLocationMovesRegionsThatStayAtMeasureOneOrLater) {
    const OffsetCase cases[] = {
        {"-5 on 3 to 10 would start before measure 1", {{3, 10, 3}}, "-5", "1-40", {}},
        {"-2 on 3 to 10", {{3, 10, 3}}, "-2", "1-40", {{1, 8, 3}}},
        {"0 moves nothing", {{3, 10, 3}}, "0", "1-40", {}},
        {"one cannot move, the next one still does", {{2, 5, 2}, {6, 12, 6}}, "-3", "1-20", {{2, 5, 2}, {3, 9, 6}}},
        {"overlaps and holes are left as they come",
         {{1, 10, 1}, {11, 20, 11}},
         "4",
         "11-20",
         {{1, 10, 1}, {15, 24, 11}}},
        {"a region starting before the selection is left alone",
         {{1, 30, 1}, {5, 10, 5}},
         "7",
         "2-40",
         {{1, 30, 1}, {12, 17, 5}}},
        {"the selection reaches the end: a region beyond it moves with all of its extent",
         {{5, 10, 5}, {30, 999, 30}},
         "5",
         "5-200",
         {{10, 15, 5}, {35, 1004, 30}}},
        {"typed 250 is 100", {{1, 10, 1}}, "250", "1-10", {{101, 110, 1}}},
        {"typed -250 is -100", {{150, 160, 1}}, "-250", "150-160", {{50, 60, 1}}},
    };
    RunOffsetCases("Offset Location", GetParam(), 200, cases);
}

// Measures are 16-bit and a region stores one past its last measure, so 32766 is the last
// measure a region can cover. A move towards it ends the region there instead of wrapping its
// end round to a negative measure; a region that would be left covering nothing, or whose
// first measure would not fit, stays where it is, as one that would start before measure 1.
TEST_P(OffsetsRun, OffsetLocationAtTheSixteenBitEdge) {
    const std::vector<Region> before = {
        {32761, 32766, 1},  // would start at 32768
        {32760, 32766, 2},  // would start at 32767 and cover nothing
        {32759, 32766, 3},  // keeps one measure
        {32000, 32766, 4},  // runs to the edge and keeps running to it
        {32000, 32100, 5},  // far from it: moved whole
        {32700, 32760, 6},  // would end at 32767, one past the last measure a region can cover
    };
    const std::vector<Region> after = {
        {32761, 32766, 1}, {32760, 32766, 2}, {32766, 32766, 3},
        {32007, 32766, 4}, {32007, 32107, 5}, {32707, 32766, 6},
    };
    const HostSession up = RunTask(Document(GetParam(), before, 32767),
                                   {"--task", "Offset Location", "--field1", "7", "--measures", "32000-32767"});
    ExpectKept(up, "Offset Location", after);

    // Moving back down works from the edge like from anywhere else.
    const HostSession down = RunTask(Document(GetParam(), {{32000, 32766, 1}, {32759, 32766, 2}}, 32767),
                                     {"--task", "Offset Location", "--field1", "-100", "--measures", "32000-32767"});
    ExpectKept(down, "Offset Location", {{31900, 32666, 1}, {32659, 32666, 2}});

    // Nothing that can move: the block is cancelled.
    const HostSession none = RunTask(Document(GetParam(), {{32761, 32766, 1}, {32760, 32766, 2}}, 32767),
                                     {"--task", "Offset Location", "--field1", "100", "--measures", "32000-32767"});
    ExpectCancelled(none);
}

TEST_P(OffsetsRun, ARefusedSaveCancelsTheWholeTask) {
    const std::vector<Region> regions = {{1, 10, 1}, {11, 20, 11}};
    for (const char* task : {"Offset Numbering", "Offset Location"}) {
        SCOPED_TRACE(task);
        ExpectCancelled(RunTask(Document(GetParam(), regions),
                                {"--task", task, "--field1", "3", "--measures", "1-20", "--fail", "FX_SaveEData"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, OffsetsRun, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "v" + HexVersion(info.param).substr(2);
                         });

// The second region's save refused after the first one was saved: the first region is back as
// it was, with no undo step claiming the change.
TEST(OffsetsRunFault, ASaveRefusedHalfwayLeavesNoRegionChanged) {
    const json doc = Document(0x12050000u, {{1, 10, 1}, {11, 20, 11}});
    for (const char* task : {"Offset Numbering", "Offset Location"}) {
        SCOPED_TRACE(task);
        const HostSession s =
            RunTask(doc, {"--task", task, "--field1", "3", "--measures", "1-20", "--fail", "FX_SaveEData:2"});
        if (s.run.status == 2 && s.run.err.find("--fail") != std::string::npos)
            GTEST_SKIP() << "this mnhost cannot fail a single call yet";
        ExpectCancelled(s);
    }
}

// The location offset lives as long as the plug-in stays loaded: it survives closing and
// reopening the window, is 0 again after the plug-in is unloaded and loaded, and no settings
// file ever holds it.
TEST(OffsetsRunSettings, TheLocationOffsetIsKeptInMemoryOnly) {
    SessionFolder prefs;
    ASSERT_TRUE(prefs.Ok());
    const json doc = Document(0x12050000u, {{1, 10, 1}, {21, 30, 21}});
    const std::string script =
        "load\ninvoke\ntask \"Offset Location\"\nfield 1 7\nselect 1-10\napply\n"
        // The window closed and opened again: the field shows 7 and the next Apply moves by 7.
        "close\ninvoke\nselect 21-30\napply\n"
        // Reloaded: the field shows 0, so Apply has nothing to move.
        "unload\nload\ninvoke\ntask \"Offset Location\"\nselect 28-40\napply\n";
    const HostSession s = RunHostSession(doc, script, {"--prefs", prefs.Path()});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["undo"], json::array({"Offset Location", "Offset Location"}));
    EXPECT_EQ(s.report["beeps"], 1);
    EXPECT_EQ(Records(s.Document()), Expected(s, {{8, 17, 1}, {28, 37, 21}}));

    std::ifstream file(prefs.File("ardopluginprefs.txt"));
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("ARDOMNUM_NUMBERINGOFFSET=0"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("LOCATION"), std::string::npos) << saved;
}

// The numbering offset, unlike the location offset, is a setting the file keeps: the clamped
// value is what the next session finds.
TEST(OffsetsRunSettings, TheClampedNumberingOffsetIsSavedAndReadBack) {
    SessionFolder prefs;
    ASSERT_TRUE(prefs.Ok());
    const json doc = Document(0x12050000u, {{1, 10, 1}});
    const HostSession first =
        RunTask(doc, {"--task", "Offset Numbering", "--field1", "250", "--measures", "1-10", "--prefs", prefs.Path()});
    ExpectKept(first, "Offset Numbering", {{1, 10, 101}});
    // Apply without typing: the field shows what the file held.
    const HostSession second =
        RunTask(doc, {"--task", "Offset Numbering", "--measures", "1-10", "--prefs", prefs.Path()});
    ExpectKept(second, "Offset Numbering", {{1, 10, 101}});
    std::ifstream file(prefs.File("ardopluginprefs.txt"));
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("ARDOMNUM_NUMBERINGOFFSET=100\n"), std::string::npos) << saved;
}

}  // namespace
