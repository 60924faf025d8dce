// Select Previous and Select Next as a user runs them through mnhost: the region the selection
// now matches, the step in list order with wrap-around at both ends, the first region when none
// matches, and the selection's staves kept. No record ever changes.
#include "region_sessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    const char* what;
    std::vector<Region> regions;
    std::string measures;  // the selection before
    bool forwards;
    int first, last;  // the selection after
    bool scrolled;    // no region matched: the view scrolled to the first region
};

const char* TaskOf(bool forwards) { return forwards ? "Select Next" : "Select Previous"; }

// The block kept (the host redraws), the selection on the region's measures and the user's
// staff slots, the view scrolled only when no region matched, no record touched.
void ExpectSelected(const HostSession& s, const Step& step) {
    ExpectEnded(s, TaskOf(step.forwards));
    EXPECT_EQ(s.report["selection"], (json{{"measures", {step.first, step.last}}, {"slots", {2, 3}}}));
    if (step.scrolled)
        EXPECT_EQ(s.report["scrolledTo"], (json{{"measure", step.first}, {"staff", 1}}));
    else
        EXPECT_TRUE(s.report["scrolledTo"].is_null());
    EXPECT_EQ(Records(s.Document()), Records(s.input));
}

json WithStaves(json doc) {
    doc["staves"] = {1, 2, 3};
    return doc;
}

class BrowsingRun : public testing::TestWithParam<uint32_t> {};

TEST_P(BrowsingRun, StepsThroughTheRegionsInListOrder) {
    // Listed out of score order: the browsing follows the list.
    const std::vector<Region> listed = {{1, 10, 1}, {21, 30, 21}, {11, 20, 11}};
    const std::vector<Region> sameStart = {{5, 10, 5}, {5, 20, 5}, {21, 30, 21}};
    const std::vector<Region> pastEnd = {{1, 20, 1}, {21, 999, 21}, {11, 20, 11}};
    // The second region starts at 12 and ends at 11: it numbers nothing and is stepped over.
    const std::vector<Region> withEmpty = {{1, 10, 1}, {12, 11, 12}, {12, 20, 12}};
    const std::vector<Region> emptyFirst = {{12, 11, 12}, {1, 10, 1}, {12, 20, 12}};
    const Step steps[] = {
        {"next from the first", listed, "1-10", true, 21, 30, false},
        {"next again", listed, "21-30", true, 11, 20, false},
        {"next from the last wraps to the first", listed, "11-20", true, 1, 10, false},
        {"previous from the first wraps to the last", listed, "1-10", false, 11, 20, false},
        {"previous from the last", listed, "11-20", false, 21, 30, false},
        {"no region matches: next selects the first", listed, "3-4", true, 1, 10, true},
        {"no region matches: previous selects the first", listed, "3-4", false, 1, 10, true},
        {"a matching start with another end is no match", listed, "1-12", true, 1, 10, true},
        {"one region, next", {{4, 9, 4}}, "4-9", true, 4, 9, false},
        {"one region, previous", {{4, 9, 4}}, "4-9", false, 4, 9, false},
        {"two with the first measure: the one whose end matches is current", sameStart, "5-20", true, 21, 30, false},
        {"two with the first measure, backwards", sameStart, "5-20", false, 5, 10, false},
        // The host's selection stops at the document's last measure: 21 to 40 matches the
        // region running past it, and selecting that region gives 21 to 40 again.
        {"a region past the end is current for a selection reaching the end", pastEnd, "21-40", true, 11, 20, false},
        {"a region past the end is selected to the end", pastEnd, "11-20", false, 21, 40, false},
        {"a selection short of the end does not match the region past it", pastEnd, "21-39", true, 1, 20, true},
        {"next steps over a region that numbers nothing", withEmpty, "1-10", true, 12, 20, false},
        {"previous steps over it", withEmpty, "12-20", false, 1, 10, false},
        {"next wraps round past it", emptyFirst, "12-20", true, 1, 10, false},
        {"previous wraps round past it", emptyFirst, "1-10", false, 12, 20, false},
        {"no region matches: the first that numbers measures", emptyFirst, "3-4", true, 1, 10, true},
        {"the only region that numbers measures selects itself", {{12, 11, 12}, {4, 9, 4}}, "4-9", true, 4, 9, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const HostSession s = RunTask(WithStaves(Document(GetParam(), step.regions)),
                                      {"--task", TaskOf(step.forwards), "--measures", step.measures, "--slots", "2-3"});
        ExpectSelected(s, step);
    }
}

TEST_P(BrowsingRun, ARegionStoredToEndAtTheLowestMeasureIsNoneRunningToTheLast) {
    // Its stored end, -32768, is one past no measure: the step to it asks the host for an
    // empty selection, which the host refuses, instead of the measures 32000 to 32767.
    const HostSession s = RunTask(Document(GetParam(), {{1, 10, 1}, {32000, -32769, 1}}, 32767),
                                  {"--task", "Select Next", "--measures", "1-10"});
    EXPECT_EQ(s.report["selection"], (json{{"measures", {1, 10}}, {"slots", {1, 1}}}));
    EXPECT_EQ(Records(s.Document()), Records(s.input));
}

TEST_P(BrowsingRun, ADocumentWithoutRegionsThatNumberMeasuresSelectsNothing) {
    for (const std::vector<Region>& regions : {std::vector<Region>{}, std::vector<Region>{{12, 11, 12}}})
        for (bool forwards : {true, false}) {
            SCOPED_TRACE(std::string(TaskOf(forwards)) +
                         (regions.empty() ? " without regions" : " beside an empty one"));
            const HostSession s =
                RunTask(Document(GetParam(), regions), {"--task", TaskOf(forwards), "--measures", "5-8"});
            ExpectCancelled(s);
            EXPECT_EQ(s.report["selection"], (json{{"measures", {5, 8}}, {"slots", {1, 1}}}));
            EXPECT_TRUE(s.report["scrolledTo"].is_null());
        }
}

TEST_P(BrowsingRun, ASelectionTheHostRefusesFailsTheTaskWithoutScrolling) {
    const std::vector<Region> listed = {{1, 10, 1}, {21, 30, 21}, {11, 20, 11}};
    const struct {
        const char* what;
        std::string measures;
        bool forwards;
    } cases[] = {
        {"next from a region", "1-10", true},
        {"previous from a region", "1-10", false},
        {"no region matches: the first, which would be scrolled to", "3-4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostSession s = RunTask(
            WithStaves(Document(GetParam(), listed)),
            {"--task", TaskOf(c.forwards), "--measures", c.measures, "--slots", "2-3", "--fail", "FX_SetCurERegion"});
        ExpectCancelled(s);
        EXPECT_EQ(s.report["selection"],
                  (json{{"measures", {std::stoi(c.measures), std::stoi(c.measures.substr(2))}}, {"slots", {2, 3}}}));
        EXPECT_TRUE(s.report["scrolledTo"].is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrowsingRun, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "v" + HexVersion(info.param).substr(2);
                         });

}  // namespace
