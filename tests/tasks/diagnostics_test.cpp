// The Diagnostics tasks run through the real host: the reports and notices the user sees, the
// stretch of measures they select, the scrolled score, the ended or cancelled edit block, and
// a document that no diagnosis ever changes, in every record layout.
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "tasks/fcdiagnosticsblockhandler.h"
#include "task_fixture.h"
#include "tasks/taskdescriptions.h"

#include <gtest/gtest.h>

namespace {

// Runs a Diagnostics task on a host built for the test and compares what it left behind with the
// document it started from. Diagnose copies the host's state into this struct before that host
// goes out of scope, and the Expect helpers then check the copy against the DocSpec. The tests
// that count host calls or use the handler directly build their own TaskHost instead. The last
// test needs no host document: it checks the stretch search alone against a plain count of every
// measure.
struct Diagnosis {
    bool result = false;
    std::vector<mnhost::Notice> notices;
    mnhost::Selection selection;
    bool scrolled = false;
    int scrolledMeasure = 0;
    int scrolledStaff = 0;
    std::string outcome;
    bool unchanged = false;
    std::vector<std::string> complaints;
};

// Each call builds a fresh host, so no run sees what an earlier one selected or reported.
// `without` names the host functions this host is to lack. The handler is given a pointer to `ui`,
// so `ui` is declared before it and outlives it.
Diagnosis Diagnose(const DocSpec& spec, int32_t task, std::set<std::string> without = {}) {
    TaskHost host(spec, without);
    FCUI ui(nullptr);
    FCDiagnosticsBlockHandler handler(task, &ui);
    Diagnosis d;
    // Must come before the copies below: they record the notices, selection and outcome as the run
    // left them.
    d.result = host.RunInBlock(&handler, task);
    d.notices = host.session.notices;
    d.selection = host.doc.selection;
    d.scrolled = host.session.scrolled;
    d.scrolledMeasure = host.session.scrolledMeasure;
    d.scrolledStaff = host.session.scrolledStaff;
    d.outcome = host.session.outcome;
    d.unchanged = host.Unchanged();
    d.complaints = host.session.hostComplaints;
    return d;
}

mnhost::Selection Sel(int first, int last, int slotFirst = 1, int slotLast = 1) {
    // The casts are needed because braces refuse to narrow an int to int16_t.
    return mnhost::Selection{true, static_cast<int16_t>(first), static_cast<int16_t>(last),
                             static_cast<int16_t>(slotFirst), static_cast<int16_t>(slotLast)};
}

void ExpectOneNotice(const Diagnosis& d, const char* icon, const char* caption, const std::string& text) {
    // ASSERT rather than EXPECT: without exactly one notice, this returns before notices[0] could
    // read past the end of an empty list. It leaves only this helper; the calling test goes on.
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_EQ(d.notices[0].icon, icon);
    EXPECT_EQ(d.notices[0].caption, caption);
    EXPECT_EQ(d.notices[0].text, text);
}

// A diagnosis that found nothing to select: the block is cancelled, the score stays where it
// was, the selection and the document as they were.
void ExpectNothingSelected(const Diagnosis& d, const DocSpec& spec) {
    // Notices are not looked at here. Callers check them with ExpectOneNotice first, since each
    // task words its own.
    EXPECT_FALSE(d.result);
    EXPECT_EQ(d.outcome, "cancelled");
    EXPECT_FALSE(d.scrolled);
    EXPECT_EQ(d.selection, Sel(spec.selFirst, spec.selLast, spec.slotFirst, spec.slotLast));
    EXPECT_TRUE(d.unchanged);
    EXPECT_TRUE(d.complaints.empty());
}

// A stretch was found: the block ends instead of being cancelled, although no record changes. Only
// the measures of the selection move, the staff slots staying those of the spec. Unchanged()
// therefore has to hold even though the selection differs.
void ExpectSelected(const Diagnosis& d, const DocSpec& spec, int first, int last) {
    EXPECT_TRUE(d.result);
    EXPECT_EQ(d.outcome, "ended");
    EXPECT_TRUE(d.notices.empty());
    EXPECT_EQ(d.selection, Sel(first, last, spec.slotFirst, spec.slotLast));
    EXPECT_TRUE(d.scrolled);
    EXPECT_EQ(d.scrolledMeasure, first);
    // Staff 1 whatever slots are selected: the fixture below selects slots 2 to 3 and still
    // expects 1 here.
    EXPECT_EQ(d.scrolledStaff, 1);
    EXPECT_TRUE(d.unchanged);
    EXPECT_TRUE(d.complaints.empty());
}

// The notice text is compared whole, so the spaces at the end of this piece and at the start of
// kTail belong to the expected wording. The partial cover sentences share kTail.
const char kFull[] = "The selection fully contains ";
const char kTail[] = " measure number region(s).";

// The parameter is the host version, so each TEST_P below runs once for every version listed at
// INSTANTIATE_TEST_SUITE_P.
class Diagnostics : public testing::TestWithParam<uint32_t> {
protected:
    // Measure 40 is the document's last, which the cases rely on: a selection ending at 40 reaches
    // the document's end, one ending at 39 does not. Each region is written as its number, first
    // measure and last measure, both inclusive.
    DocSpec Spec(std::vector<RegionSpec> regions, int selFirst, int selLast) const {
        DocSpec d;
        d.version = GetParam();
        d.measures = 40;
        d.staves = 3;
        d.regions = std::move(regions);
        d.selFirst = selFirst;
        d.selLast = selLast;
        d.slotFirst = 2;
        d.slotLast = 3;
        return d;
    }
};

// In the third case the selection is 4..15: region 1..4 only ends inside it and counts as partial,
// while 5..8 and 10..12 lie wholly inside, giving "2" and then "1". Regions that miss the
// selection, such as 20..30 against 4..15, are not mentioned at all.
TEST_P(Diagnostics, CountRegionsReportsFullAndPartialCover) {
    struct Case {
        std::vector<RegionSpec> regions;
        int s, e;
        std::string text;
    } cases[] = {
        // Two regions wholly inside, one of them touching neither end.
        {{{1, 5, 8}, {2, 10, 12}, {3, 20, 30}}, 4, 15, std::string(kFull) + "2" + kTail},
        // A region over both ends, one over the first, one from inside past the end.
        {{{1, 1, 10}, {2, 8, 20}, {3, 11, 30}, {4, 35, 40}},
         9,
         11,
         std::string("The selection partially covers 3") + kTail},
        {{{1, 1, 4}, {2, 5, 8}, {3, 10, 12}},
         4,
         15,
         std::string(kFull) + "2" + kTail + "\n\nThe selection also partially covers 1" + kTail},
        // Running to the document's last measure takes in a region ending far beyond it...
        {{{1, 1, 24}, {2, 30, 999}}, 25, 40, std::string(kFull) + "1" + kTail},
        // ...and one measure short it only covers it partially.
        {{{1, 1, 24}, {2, 30, 999}}, 25, 39, std::string("The selection partially covers 1") + kTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DocSpec spec = Spec(c.regions, c.s, c.e);
        Diagnosis d = Diagnose(spec, kTaskCountRegions);
        ExpectOneNotice(d, "none", "Measure number region report", c.text);
        // Counting selects nothing, so even a successful report returns false and cancels the
        // block.
        ExpectNothingSelected(d, spec);
    }
}

TEST_P(Diagnostics, CountRegionsWithNothingToCount) {
    // No region at all, and one at 1..5 that ends before the selection 10..20 begins: both must
    // give the same notice.
    for (const std::vector<RegionSpec>& regions : {std::vector<RegionSpec>{}, std::vector<RegionSpec>{{1, 1, 5}}}) {
        DocSpec spec = Spec(regions, 10, 20);
        Diagnosis d = Diagnose(spec, kTaskCountRegions);
        ExpectOneNotice(d, "none", "No measure number regions", "The selection contains no measure number regions.");
        ExpectNothingSelected(d, spec);
    }
}

// The last two cases are holes with a region on one side only. With just 20..40 the hole is 1..19,
// before the first region; with just 1..30 and the selection 25..40 it is 31..40, up to the
// document's last measure.
TEST_P(Diagnostics, FindHoleSelectsTheFirstHoleCutToTheSelection) {
    struct Case {
        std::vector<RegionSpec> regions;
        int s, e, first, last;
    } cases[] = {
        {{{1, 1, 10}, {2, 15, 40}}, 1, 40, 11, 14},
        {{{1, 1, 10}, {2, 15, 40}}, 12, 20, 12, 14},          // the hole began before the selection
        {{{1, 1, 10}, {2, 15, 40}}, 5, 12, 11, 12},           // and runs past its end
        {{{1, 1, 5}, {2, 8, 10}, {3, 13, 40}}, 1, 40, 6, 7},  // two holes: only the first
        {{{1, 20, 40}}, 1, 40, 1, 19},
        {{{1, 1, 30}}, 25, 40, 31, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << ".." << c.e);
        DocSpec spec = Spec(c.regions, c.s, c.e);
        ExpectSelected(Diagnose(spec, kTaskFindHole), spec, c.first, c.last);
    }
}

TEST_P(Diagnostics, FindHoleWithoutAHole) {
    // Overlapping regions leave no hole either.
    DocSpec spec = Spec({{1, 1, 20}, {2, 15, 40}}, 1, 40);
    Diagnosis d = Diagnose(spec, kTaskFindHole);
    ExpectOneNotice(d, "info", "No holes found", "No measure number region holes were found in the selected measures.");
    ExpectNothingSelected(d, spec);

    // A hole outside the selection is not looked at.
    spec = Spec({{1, 1, 10}, {2, 15, 40}}, 15, 30);
    d = Diagnose(spec, kTaskFindHole);
    ExpectOneNotice(d, "info", "No holes found", "No measure number region holes were found in the selected measures.");
    ExpectNothingSelected(d, spec);

    // Without any region the whole selection would be one hole, 1..40. The task reports the
    // missing regions instead and selects nothing.
    spec = Spec({}, 1, 40);
    d = Diagnose(spec, kTaskFindHole);
    ExpectOneNotice(d, "none", "No measure number regions", "The document contains no measure number regions.");
    ExpectNothingSelected(d, spec);
}

// In the first case three regions cover 5..7, two cover 8..9 and one covers 10..12, so the stretch
// is 5..9: a drop from three to two does not end it. In the last, 1..10 and 10..12 share only
// measure 10, which gives a stretch of one measure.
TEST_P(Diagnostics, FindOverlapSelectsTheFirstOverlapCutToTheSelection) {
    struct Case {
        std::vector<RegionSpec> regions;
        int s, e, first, last;
    } cases[] = {
        // Three regions on 5..7 and two on 8..9 make one stretch.
        {{{1, 1, 7}, {2, 5, 9}, {3, 5, 12}, {4, 13, 40}}, 1, 40, 5, 9},
        {{{1, 1, 7}, {2, 5, 9}, {3, 5, 12}, {4, 13, 40}}, 6, 20, 6, 9},
        {{{1, 1, 7}, {2, 5, 9}, {3, 5, 12}, {4, 13, 40}}, 1, 8, 5, 8},
        // Two overlaps: only the first; a hole between them does not count.
        {{{1, 1, 10}, {2, 10, 12}, {3, 15, 20}, {4, 18, 40}}, 1, 40, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << ".." << c.e);
        DocSpec spec = Spec(c.regions, c.s, c.e);
        ExpectSelected(Diagnose(spec, kTaskFindOverlap), spec, c.first, c.last);
    }
}

TEST_P(Diagnostics, FindOverlapWithoutAnOverlap) {
    const std::string tooFew =
        "There are less than 2 regions in the document, which would never lead to region overlaps.";
    // Neither no region nor a single one can overlap, and both get this notice rather than "No
    // overlaps found", even when the one region fills the selection.
    for (const std::vector<RegionSpec>& regions : {std::vector<RegionSpec>{}, std::vector<RegionSpec>{{1, 1, 40}}}) {
        DocSpec spec = Spec(regions, 1, 40);
        Diagnosis d = Diagnose(spec, kTaskFindOverlap);
        ExpectOneNotice(d, "none", "Too few number regions", tooFew);
        ExpectNothingSelected(d, spec);
    }
    // Regions 1..10 and 11..20 touch without sharing a measure, and 21..24 is a hole. Neither
    // counts as an overlap.
    DocSpec spec = Spec({{1, 1, 10}, {2, 11, 20}, {3, 25, 40}}, 1, 40);
    Diagnosis d = Diagnose(spec, kTaskFindOverlap);
    ExpectOneNotice(d, "info", "No overlaps found",
                    "No sections with measure number region overlaps were found in the selected measures.");
    ExpectNothingSelected(d, spec);
}

// 0x0E000000 lies below the 0x0F000000 limit of the oldest record layout; the other three use
// later ones.
INSTANTIATE_TEST_SUITE_P(EveryLayout, Diagnostics, testing::Values(0x0E000000u, 0x10000000u, 0x11000000u, 0x12050000u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique. The longest here, such as
                             // v0E000000, takes ten bytes with its terminator.
                             char name[16];
                             std::snprintf(name, sizeof name, "v%08X", info.param);
                             return std::string(name);
                         });

// The hole is 11..14, inside the selection 1..40, so a search that works moves both ends of the
// selection and a search that cannot set it leaves 1..40 to be seen.
DocSpec HoleDoc() {
    DocSpec spec;
    spec.staves = 2;
    spec.regions = {{1, 1, 10}, {2, 15, 40}};
    spec.selFirst = 1;
    spec.selLast = 40;
    spec.slotFirst = 1;
    spec.slotLast = 2;
    return spec;
}

TEST(DiagnosticsHostSupport, WithoutSettingTheSelectionTheScoreStillScrolls) {
    Diagnosis d = Diagnose(HoleDoc(), kTaskFindHole, {"FX_SetCurERegion"});
    // The result follows from the hole being found, not from the selection being set: the block
    // still ends and the score still goes to 11.
    EXPECT_TRUE(d.result);
    EXPECT_EQ(d.outcome, "ended");
    EXPECT_EQ(d.selection, Sel(1, 40, 1, 2));
    EXPECT_TRUE(d.scrolled);
    EXPECT_EQ(d.scrolledMeasure, 11);
    EXPECT_TRUE(d.unchanged);
}

TEST(DiagnosticsHostSupport, WithoutScrollingTheStretchIsStillSelected) {
    Diagnosis d = Diagnose(HoleDoc(), kTaskFindHole, {"FX_ScrollTo"});
    EXPECT_TRUE(d.result);
    EXPECT_EQ(d.selection, Sel(11, 14, 1, 2));
    EXPECT_FALSE(d.scrolled);
}

TEST(DiagnosticsHostSupport, WithoutTheSelectionNothingHappens) {
    for (int32_t task : {kTaskCountRegions, kTaskFindHole, kTaskFindOverlap}) {
        // Built here instead of through Diagnose, because the call counts checked below are not
        // part of a Diagnosis.
        TaskHost host(HoleDoc(), {"FX_GetCurERegions"});
        FCUI ui(nullptr);
        FCDiagnosticsBlockHandler handler(task, &ui);
        EXPECT_FALSE(host.RunInBlock(&handler, task));
        EXPECT_EQ(host.session.outcome, "cancelled");
        EXPECT_TRUE(host.session.notices.empty());
        EXPECT_FALSE(host.session.scrolled);
        EXPECT_EQ(host.session.CallsTo("FX_LoadEData"), 0);  // not even the regions were read
        EXPECT_EQ(host.session.CallsTo("FX_SetCurERegion"), 0);
        EXPECT_TRUE(host.Unchanged());
    }
}

TEST(DiagnosticsHostSupport, AnIdOutsideTheGroupDoesNothing) {
    TaskHost host(HoleDoc());
    FCUI ui(nullptr);
    // kTaskCreate is not one of the three diagnostics. Execute is called without an edit block
    // around it, so there is no outcome to check.
    FCDiagnosticsBlockHandler handler(kTaskCreate, &ui);
    EXPECT_FALSE(handler.Execute());
    EXPECT_TRUE(host.session.notices.empty());
    EXPECT_EQ(host.session.CallsTo("FX_LoadEData"), 0);
    EXPECT_TRUE(host.Unchanged());
}

TEST(DiagnosticsSelection, AStretchFoundForAnotherDocumentIsNotSelectedHere) {
    TaskHost host(HoleDoc());
    FCUI ui(nullptr);
    FCDiagnosticsBlockHandler handler(kTaskFindHole, &ui);
    FCMusicRegion selection;
    ASSERT_TRUE(selection.LoadSelection());
    // The region now carries an ID other than that of the document it was loaded from, while its
    // measures stay 1..40.
    selection.SetDocumentID(static_cast<int16_t>(selection.GetDocumentID() + 1));
    // The stretch is still found and written into the region object as 11..14. Only the call that
    // would select it in the host is left out; the scroll is still made.
    EXPECT_TRUE(handler.FindHole(&selection));
    EXPECT_EQ(selection.GetStartMeasure(), 11);
    EXPECT_EQ(selection.GetEndMeasure(), 14);
    EXPECT_EQ(host.session.CallsTo("FX_SetCurERegion"), 0);
    EXPECT_EQ(host.doc.selection, Sel(1, 40, 1, 2));
    EXPECT_TRUE(host.session.scrolled);
    EXPECT_EQ(host.session.scrolledMeasure, 11);
}

}  // namespace

namespace {

// The first stretch by its definition: each measure's covering regions counted one by one.
bool FirstStretchByCounting(const std::vector<std::pair<int, int>>& regions, int s, int e, bool overlaps,
                            int32_t* first, int32_t* last) {
    // `first` and `last` are written only when a stretch is found. With e below s the loop never
    // runs and the result is false.
    bool found = false;
    for (int m = s; m <= e; m++) {
        int covering = 0;
        for (const auto& r : regions) covering += r.first <= m && m <= r.second;
        // With regions 1..3 and 3..5 and the selection 1..6, the counts are 1, 1, 2, 1, 1, 0: the
        // overlap is 3..3 and the hole 6..6.
        if (overlaps ? covering >= 2 : covering == 0) {
            if (!found) *first = m;
            found = true;
            *last = m;
        } else if (found) {
            // The first measure that fails after a match closes the stretch, so a second one
            // further on cannot extend `last`.
            break;
        }
    }
    return found;
}

TEST(DiagnosticsStretch, TheFirstStretchIsTheOneCountingEveryMeasureFinds) {
    // Many small layouts: regions that overlap, nest, touch, leave holes, cover no measure
    // (stored end equal to the first measure), or lie outside the selection.
    uint32_t state = 7;
    // The fixed seed gives the same layouts on every run, so a layout number in a failure can be
    // reproduced. That also depends on the order of the calls to next() below. The upper bits are
    // used because the low bits of such a generator repeat quickly.
    auto next = [&state](int below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(below));
    };
    for (int layout = 0; layout < 400; layout++) {
        std::vector<std::pair<int, int>> spans;
        FCMeasureNumberRegions regions;
        const int count = next(7);
        for (int i = 0; i < count; i++) {
            const int f = 1 + next(30);
            // Zero to eleven measures long: for f = 5 a draw of 0 gives l = 4, a region that
            // covers nothing.
            const int l = f - 1 + next(12);
            spans.emplace_back(f, l);
            auto* region = new FCMeasureNumberRegion();
            region->SetStartMeasure(static_cast<int16_t>(f));
            region->SetEndMeasure(static_cast<int16_t>(l));
            regions.Add(region);
        }
        const int s = 1 + next(30);
        // From s - 1 to s + 18, so some selections are empty and must yield no stretch.
        const int e = s - 1 + next(20);
        for (bool overlaps : {false, true}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << (overlaps ? " overlaps" : " holes"));
            int32_t wantFirst = 0, wantLast = 0, gotFirst = 0, gotLast = 0;
            const bool want = FirstStretchByCounting(spans, s, e, overlaps, &wantFirst, &wantLast);
            ASSERT_EQ(FCDiagnosticsBlockHandler::FindFirstStretch(&regions, s, e, overlaps, &gotFirst, &gotLast), want);
            // When nothing is found the outputs are not compared; only the return value is
            // required to agree.
            if (want) {
                EXPECT_EQ(gotFirst, wantFirst);
                EXPECT_EQ(gotLast, wantLast);
            }
        }
    }
}

}  // namespace
