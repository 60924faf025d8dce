// The Regions group handler's shared operations and its task controls, through the real host.
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "host/core/fxapi.h"
#include "shell/hostfunctions.h"
#include "tasks/taskdescriptions.h"
#include "taskwindow/taskcontrolinfo.h"
#include "taskwindow/tasksettings.h"
#include "tasks/fcregionsblockhandler.h"
#include "tasks/regioncoverage.h"
#include "task_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/fccontrols.h"
#include "ui/fcresourcewindow.h"

#include <gtest/gtest.h>

namespace {

// Tests that loop over these build a fresh document for each value, and TaskHost announces that
// value to the plug-in, so the same expectations must hold under every host version listed.
const uint32_t kVersions[] = {0x0E000000u, 0x10000000u, 0x11000000u, 0x12050000u};

// The result is a running maximum that begins at 0, not at the first identifier. Regions 3, 7, 2
// give 7 although it is neither first nor last, while -3 and -1 give 0 because neither exceeds the
// start value.
TEST(RegionsHandler, HighestRegionIdStartsFromZero) {
    struct Case {
        std::vector<RegionSpec> regions;
        int16_t highest;
    } cases[] = {
        {{{3, 1, 10}, {7, 11, 20}, {2, 21, 30}}, 7},
        {{}, 0},
        {{{-3, 1, 10}, {-1, 11, 20}}, 0},
        {{{0, 1, 10}}, 0},
    };
    for (uint32_t version : kVersions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << version << std::dec << " highest " << c.highest);
            DocSpec spec;
            spec.version = version;
            spec.regions = c.regions;
            // The session has to be in place before LoadAll, which fetches the regions from the
            // host's document.
            TaskHost host(spec);
            FCMeasureNumberRegions regions;
            regions.LoadAll();
            EXPECT_EQ(regions.GetCount(), static_cast<int32_t>(c.regions.size()));
            EXPECT_EQ(FCRegionsBlockHandler::GetHighestRegionID(&regions), c.highest);
        }
    }
    // A null collection is accepted and answers like an empty one. The sessions of the loop are
    // gone by now, so this answer needs no host.
    EXPECT_EQ(FCRegionsBlockHandler::GetHighestRegionID(nullptr), 0);
}

// Each wanted identifier is judged on its own, and one handed out earlier in the same call counts
// as used. With region 5, number 6 and 6 wanted twice over, 6 is taken and becomes 7; the next
// wanted one, 7, has just been given away and becomes 8. With region 4 and numbers 5 and 9, the
// wanted 5 becomes 10, but 6 is free and stays 6.
TEST(RegionsHandler, NewIdentifiersAreTheWantedOnesWhereFreeAndPositive) {
    struct Case {
        std::vector<int> ids;         // of the document's regions
        std::set<int16_t> numberIDs;  // that separate numbers carry
        // Wider than the 16-bit identifiers, so that a wanted value of 32768 can be passed in
        // without wrapping to a negative one.
        int32_t wanted, count;
        std::vector<int16_t> made;
    } cases[] = {
        {{5, 9}, {}, 10, 2, {10, 11}},
        {{}, {}, 1, 1, {1}},
        // Free where only a region that is gone, or none, had them: kept as wanted.
        {{4}, {9}, 5, 2, {5, 6}},
        {{5}, {7}, 1, 1, {1}},
        // Taken, by a region or a separate number: above all in use.
        {{1, 5}, {}, 1, 1, {6}},
        {{5}, {6}, 6, 2, {7, 8}},
        {{4}, {5, 9}, 5, 2, {10, 6}},
        // Past 32767 the lowest identifiers no region holds; negative ones never count.
        {{32766}, {}, 32767, 2, {32767, 1}},
        {{32767, 1, 2, -32768, -32767}, {}, 32768, 2, {3, 4}},
        {{32767}, {1, 2}, 1, 1, {3}},
    };
    for (const Case& c : cases) {
        DocSpec spec;
        // Each region gets one measure of its own, so the identifiers can be listed freely without
        // the regions overlapping.
        for (size_t i = 0; i < c.ids.size(); i++)
            spec.regions.push_back({c.ids[i], static_cast<int>(i) + 1, static_cast<int>(i) + 1});
        TaskHost host(spec);
        FCMeasureNumberRegions regions;
        regions.LoadAll();
        int16_t made[2] = {0, 0};
        // The identifiers of separate numbers also block the search from the bottom: with region
        // 32767 and numbers 1 and 2, nothing fits above the highest, and the lowest one left is 3.
        ASSERT_TRUE(FCRegionsBlockHandler::NewRegionIDs(&regions, c.wanted, c.count, made, &c.numberIDs));
        EXPECT_EQ(std::vector<int16_t>(made, made + c.count), c.made) << "wanted " << c.wanted;
    }

    // Every positive identifier but 7 taken: one new identifier is 7, two are too many. The
    // list is made in memory; a document of 32766 regions would only slow the test down.
    TaskHost host(DocSpec{});
    FCMeasureNumberRegions regions;
    // The counter is an int because an int16_t could never exceed 32767, and the loop would not
    // end.
    for (int id = 1; id <= 32767; id++) {
        if (id == 7) continue;
        FCMeasureNumberRegion* region = new FCMeasureNumberRegion();
        region->SetRegionID(static_cast<int16_t>(id));
        regions.Add(region);
    }
    int16_t made[2] = {0, 0};
    // The wanted 1 is held and the next above the highest would be 32768, which does not fit, so
    // the search from the bottom has to find the single gap. The call for two fails as a whole,
    // and what it leaves in the array is not checked.
    ASSERT_TRUE(FCRegionsBlockHandler::NewRegionIDs(&regions, 1, 1, made));
    EXPECT_EQ(made[0], 7);
    EXPECT_FALSE(FCRegionsBlockHandler::NewRegionIDs(&regions, 1, 2, made));
}

// The regions are 5..10, 11..20 and 22..30 against a selection of 7..12. The first sticks out at
// the front, the second at the back, and the third lies outside, so each predicate meets both a
// true and a false case across the set.
TEST(RegionsHandler, CoverageOfLoadedRegionsUsesTheirLastMeasure) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        DocSpec spec;
        spec.version = version;
        spec.regions = {{1, 5, 10}, {2, 11, 20}, {3, 22, 30}};
        spec.selFirst = 7;
        spec.selLast = 12;
        TaskHost host(spec);
        FCMeasureNumberRegions regions;
        ASSERT_EQ(regions.LoadAll(), 3);
        FCMusicRegion selection;
        ASSERT_TRUE(selection.LoadSelection());
        const FCMeasureNumberRegion* a = regions.GetItemAt(0);
        const FCMeasureNumberRegion* b = regions.GetItemAt(1);
        const FCMeasureNumberRegion* c = regions.GetItemAt(2);
        EXPECT_TRUE(RegionCoversMeasure(a, 10));
        EXPECT_FALSE(RegionCoversMeasure(a, 11));
        EXPECT_FALSE(RegionFullyCovered(a, &selection, true));  // starts before 7
        EXPECT_TRUE(RegionOverlaps(a, &selection));
        EXPECT_FALSE(RegionContains(a, &selection));
        // The last argument waives the demand on the region's end. Region 11..20 runs past measure
        // 12 and so is not covered with false, but with true its start at 11 is enough. The start
        // is never waived, as region 5..10 shows above.
        EXPECT_FALSE(RegionFullyCovered(b, &selection, false));
        EXPECT_TRUE(RegionFullyCovered(b, &selection, true));
        EXPECT_FALSE(RegionOverlaps(c, &selection));
        // Following means starting exactly one measure after the other ends: 11 comes after 10,
        // but 22 leaves measure 21 between itself and 20.
        EXPECT_TRUE(RegionFollows(a, b));
        EXPECT_FALSE(RegionFollows(b, c));
    }
}

// The document has the default 40 measures. Only the end of the selection matters: 40..40 reaches
// the document's end as well as 30..40 does, and 30..39 misses it by one.
TEST(RegionsHandler, SelectionReachesTheDocumentEndAtItsLastMeasure) {
    struct Case {
        int s, e;
        bool reaches;
    } cases[] = {{30, 40, true}, {40, 40, true}, {30, 39, false}, {1, 1, false}};
    for (const Case& c : cases) {
        DocSpec spec;
        spec.selFirst = c.s;
        spec.selLast = c.e;
        TaskHost host(spec);
        FCMusicRegion selection;
        ASSERT_TRUE(selection.LoadSelection());
        EXPECT_EQ(FCRegionsBlockHandler::SelectionReachesDocumentEnd(&selection), c.reaches) << c.s << ".." << c.e;
    }
    // Past the end counts too (a region structure the tasks made themselves).
    DocSpec spec;
    TaskHost host(spec);
    FCMusicRegion selection;
    selection.SetEndMeasure(41);
    EXPECT_TRUE(FCRegionsBlockHandler::SelectionReachesDocumentEnd(&selection));
}

// The range ends at measure 40 of 40 and would count as reaching the end, but with the host
// function withheld the answer falls back to false. The range is filled in by hand so that it does
// not depend on the host either.
TEST(RegionsHandler, WithoutTheHostsRegionsTheDocumentEndIsNotReached) {
    DocSpec spec;
    spec.selFirst = 30;
    spec.selLast = 40;
    TaskHost host(spec, {"FX_GetCurERegions"});
    FCMusicRegion selection;
    selection.SetEndMeasure(40);
    EXPECT_FALSE(FCRegionsBlockHandler::SelectionReachesDocumentEnd(&selection));
}

// The region identifier and the rest of a separate measure number record, by cell.
struct SeparateRecord {
    int16_t region;
    mnhost::Bytes rest;
};
// Instances count from 0 within a cell. A missing or too short record yields -999, an identifier
// no expectation uses; without it two missing records would compare equal through their empty
// rests.
SeparateRecord ReadSeparate(const mnhost::Document& doc, int staff, int measure, int instance) {
    const mnhost::Bytes* b = doc.FindRecord(
        mnhost::kTagSeparateNumber,
        mnhost::RecordKey{static_cast<int16_t>(staff), static_cast<int16_t>(measure), static_cast<int16_t>(instance)});
    if (b == nullptr || b->size() < 30) return {-999, {}};
    // The identifier is stored low byte first, and the cast back to 16 bits restores the sign of a
    // negative one.
    return {static_cast<int16_t>((*b)[0] | ((*b)[1] << 8)), mnhost::Bytes(b->begin() + 2, b->end())};
}

// The range names slots while the records are keyed by staff number, so the method must translate
// one into the other. Moving region 1 to 9 over slots 1..2 and measures 5..6 may touch only staves
// 4 and 2.
TEST(RegionsHandler, MoveSeparateNumbersRepointsOnlyTheRangesNumbersOfOneRegion) {
    DocSpec spec;
    spec.measures = 10;
    // The staff numbers differ from their slots on purpose: code that used slot 2 as a staff
    // number would be right by accident, but slot 1 would look for staff 1, which does not exist.
    spec.staffNumbers = {4, 2, 7};  // slot 1 is staff 4, slot 2 staff 2, slot 3 staff 7
    spec.regions = {{1, 1, 10}, {2, 1, 10}};
    spec.separate = {
        {4, 5, 1}, {4, 5, 2}, {4, 5, 1},  // three in one cell: two of region 1
        {2, 6, 1},                        // slot 2, last measure of the range
        {7, 5, 1},                        // slot 3: outside the range's slots
        {4, 7, 1}, {2, 4, 1},             // outside its measures
    };
    TaskHost host(spec);
    // A copy taken before the move, since the call changes host.doc in place and the untouched
    // bytes are compared with it later.
    const mnhost::Document original = host.doc;

    FCMusicRegion range;
    ASSERT_TRUE(range.LoadWholeDocument());
    range.SetStartSlot(1);
    range.SetEndSlot(2);
    range.SetStartMeasure(5);
    range.SetEndMeasure(6);
    FCRegionsBlockHandler::MoveSeparateNumbers(&range, 1, 9);

    struct Expect {
        int staff, measure, instance, region;
    } expected[] = {
        {4, 5, 0, 9}, {4, 5, 1, 2}, {4, 5, 2, 9}, {2, 6, 0, 9}, {7, 5, 0, 1}, {4, 7, 0, 1}, {2, 4, 0, 1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "staff " << e.staff << " measure " << e.measure << " #" << e.instance);
        SeparateRecord now = ReadSeparate(host.doc, e.staff, e.measure, e.instance);
        SeparateRecord before = ReadSeparate(original, e.staff, e.measure, e.instance);
        EXPECT_EQ(now.region, e.region);
        EXPECT_EQ(now.rest, before.rest);  // nothing else of the record changes
    }
    // Only the three re-pointed records were written; nothing was created or deleted.
    EXPECT_EQ(host.session.CallsTo("FX_SaveEData"), 3);
    // The slot's staff is asked for in each of the 2 x 2 cells, before the cell is loaded.
    EXPECT_EQ(host.session.CallsTo("FX_SlotToInst"), 4);
    EXPECT_EQ(host.session.CallsTo("FX_CreateEData"), 0);
    EXPECT_EQ(host.session.CallsTo("FX_DeleteEData"), 0);
    EXPECT_EQ(host.doc.records[mnhost::kTagSeparateNumber].size(),
              original.records.at(mnhost::kTagSeparateNumber).size());
    EXPECT_TRUE(host.session.hostComplaints.empty());
}

// Two ways to do nothing: a task of this group whose selection cannot be read, and an identifier
// the group does not handle. In both, no record may even be loaded.
TEST(RegionsHandler, ExecuteDoesNothingWithoutTheHostsSelectionOrForAnotherGroupsId) {
    DocSpec spec;
    spec.regions = {{1, 1, 40}};
    spec.selFirst = 5;
    spec.selLast = 10;
    for (int32_t task : std::vector<int32_t>{kTaskOffsetNumbering, kTaskCreate}) {
        TaskHost host(spec, {"FX_GetCurERegions"});
        FCUI ui(nullptr);
        FCRegionsBlockHandler handler(task, &ui);
        EXPECT_FALSE(host.RunInBlock(&handler, task));
        EXPECT_EQ(host.session.outcome, "cancelled");
        EXPECT_EQ(host.session.CallsTo("FX_LoadEData"), 0);
        EXPECT_TRUE(host.Unchanged());
    }
    for (int32_t task : std::vector<int32_t>{0, kTaskCountRegions, kTaskRemovePositioning, 1025}) {
        TaskHost host(spec);
        FCUI ui(nullptr);
        FCRegionsBlockHandler handler(task, &ui);
        // Execute is called directly, without an undo block, so the false result is the handler's
        // own and not that of a cancelled block.
        EXPECT_FALSE(handler.Execute()) << task;
        EXPECT_EQ(host.session.CallsTo("FX_LoadEData"), 0);
        EXPECT_TRUE(host.session.notices.empty());
        EXPECT_TRUE(host.Unchanged());
    }
}

struct Placement {
    FCControl* control;
    int32_t x, width, vertical;
};

// Placement is only described here, so bare controls without a window or FCUI suffice. The order
// of the entries matters, because a field's vertical position is given relative to the control
// before it.
TEST(RegionsHandler, DescribeControlsPlacesTheLabelAndFieldOfTheParameterisedTasks) {
    FCCtrlStatic label1(103);
    FCCtrlEdit field1(106);
    FCTaskControls controls;
    controls.items[static_cast<int32_t>(TaskSlot::kLabel1)] = &label1;
    controls.items[static_cast<int32_t>(TaskSlot::kField1)] = &field1;
    struct Case {
        int32_t task;
        std::vector<Placement> placements;
    } cases[] = {
        {kTaskCreate, {{&label1, 0, 55, 10}, {&field1, 55, 30, kPlaceCentredOnPrevious}}},
        {kTaskOffsetNumbering, {{&label1, 0, 57, 10}, {&field1, 58, 25, kPlaceCentredOnPrevious}}},
        {kTaskOffsetLocation, {{&label1, 0, 100, 10}, {&field1, 0, 25, kPlaceBelowPrevious}}},
        {kTaskJoinAdjacent, {}},
        {kTaskSelectNext, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        FCRegionsBlockHandler handler(c.task, nullptr);
        handler.SetControls(controls);
        FCTaskControlInfos infos;
        handler.DescribeControls(&infos);
        // This must stop the test on a mismatch, as the loop below reads one entry for each
        // expected placement.
        ASSERT_EQ(infos.GetCount(), static_cast<int32_t>(c.placements.size()));
        for (size_t i = 0; i < c.placements.size(); i++) {
            const FCTaskControlInfo* info = infos.GetInfoAt(static_cast<int32_t>(i));
            EXPECT_EQ(info->GetControl(), c.placements[i].control);
            EXPECT_EQ(info->GetX(), c.placements[i].x);
            EXPECT_EQ(info->GetWidth(), c.placements[i].width);
            EXPECT_EQ(info->GetVertical(), c.placements[i].vertical);
        }
    }
}

// The task window's dialog with the two controls the region tasks use.
class RegionsControls : public uitest::UiSession {
protected:
    void SetUp() override {
        UiSession::SetUp();
        // The settings are shared through GetTaskSettings, so values left by an earlier test would
        // otherwise leak into this one.
        ResetTaskSettings();
        dialog_ = std::make_unique<FCResourceWindow>(20128);
        label_ = static_cast<FCCtrlStatic*>(dialog_->AddControl(new FCCtrlStatic(103)));
        field_ = static_cast<FCCtrlEdit*>(dialog_->AddControl(new FCCtrlEdit(106)));
        ASSERT_NE(Open(dialog_.get()), nullptr);
        label_->SetVisible(true);
        field_->SetVisible(true);
        controls_.items[static_cast<int32_t>(TaskSlot::kLabel1)] = label_;
        controls_.items[static_cast<int32_t>(TaskSlot::kField1)] = field_;
    }
    void TearDown() override {
        // The dialog goes before the session that it was opened in is torn down.
        dialog_.reset();
        UiSession::TearDown();
    }

    // Shows the task's values, then types each text and reads it back into the settings.
    void ShowThenRead(int32_t task, const char* label, int32_t* setting, int32_t shown,
                      const std::vector<std::pair<std::string, int32_t>>& typed) {
        SCOPED_TRACE(task);
        FCRegionsBlockHandler handler(task, nullptr);
        handler.SetControls(controls_);
        *setting = shown;
        handler.ShowValues();
        EXPECT_EQ(user_->TextOf(103), label);
        EXPECT_EQ(user_->TextOf(106), std::to_string(shown));
        // The texts run in sequence on one handler and field, each replacing the last.
        // Out-of-range input is clamped to the nearest limit, not rejected: a start number of 0
        // becomes 1, and an offset of 250 becomes 100.
        for (const auto& t : typed) {
            ASSERT_TRUE(user_->Type(106, t.first));
            handler.ReadValues();
            EXPECT_EQ(*setting, t.second) << "typed " << t.first;
        }
    }

    std::unique_ptr<FCResourceWindow> dialog_;
    FCCtrlStatic* label_ = nullptr;
    FCCtrlEdit* field_ = nullptr;
    FCTaskControls controls_;
};

TEST_F(RegionsControls, ShowAndReadTheStartNumberAndTheOffsetsWithinTheirRanges) {
    TaskSettings& s = GetTaskSettings();
    ShowThenRead(kTaskCreate, "Start &number:", &s.createStartNumber, 7,
                 {{"42", 42}, {"0", 1}, {"-5", 1}, {"10000", 10000}, {"10001", 10000}});
    ShowThenRead(kTaskOffsetNumbering, "+/- &offset:", &s.numberingOffset, -3,
                 {{"5", 5}, {"250", 100}, {"-250", -100}, {"-100", -100}});
    ShowThenRead(kTaskOffsetLocation, "Location measure +/- &offset:", &s.locationOffset, 2,
                 {{"-2", -2}, {"101", 100}, {"-101", -100}});
    // Each task read only its own setting.
    EXPECT_EQ(s.createStartNumber, 10000);
    EXPECT_EQ(s.numberingOffset, -100);
}

// The label is emptied and the field filled with 55 first, so that any write by ShowValues would
// show. As 55 is within the range of every setting, a stray read would also be stored and differ
// from the defaults.
TEST_F(RegionsControls, TasksWithoutParametersLeaveControlsAndSettingsAlone) {
    label_->SetText(nullptr);
    ASSERT_TRUE(user_->Type(106, "55"));
    FCRegionsBlockHandler handler(kTaskJoinAdjacent, nullptr);
    handler.SetControls(controls_);
    handler.ShowValues();
    handler.ReadValues();
    EXPECT_EQ(user_->TextOf(103), "");
    EXPECT_EQ(user_->TextOf(106), "55");
    TaskSettings defaults;
    EXPECT_EQ(GetTaskSettings().createStartNumber, defaults.createStartNumber);
    EXPECT_EQ(GetTaskSettings().numberingOffset, defaults.numberingOffset);
    EXPECT_EQ(GetTaskSettings().locationOffset, defaults.locationOffset);
}

}  // namespace
