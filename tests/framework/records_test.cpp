// Records through the host: keys, loads, saves, creation, the lists and the cell walk.
#include "framework/fccell.h"
#include "framework/fcfontprefs.h"
#include "framework/fcmeasure.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcpart.h"
#include "framework/fcseparatemeasurenumber.h"
#include "framework/fcstaff.h"
#include "framework_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mnhost::Bytes;
using mnhost::RecordKey;

// The record numbers have gaps and do not follow the measures: record 3 covers 21 to 30 and record
// 7 covers 11 to 20. A list sorted by first measure would come out as 1, 7, 3, so the tests can
// tell that order from the order of records.
const char* kThreeRegions =
    R"("measures": 40, "regions": [{"record": 1, "id": 4, "first": 1, "last": 10},
                                   {"record": 3, "id": 5, "first": 21, "last": 30},
                                   {"record": 7, "id": 6, "first": 11, "last": 20}])";

TEST(RecordLists, RegionsComeInHostOrderFromRegionOne) {
    TestHost h(Doc(0x12050000, kThreeRegions));
    FCMeasureNumberRegions regions;
    ASSERT_EQ(regions.LoadAll(), 3);
    const int16_t numbers[] = {1, 3, 7}, ids[] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        FCMeasureNumberRegion* r = regions.GetItemAt(i);
        EXPECT_EQ(r->GetRecordNumber(), numbers[i]);
        EXPECT_EQ(r->GetRegionID(), ids[i]);
        EXPECT_TRUE(r->IsLoaded());
        // A clone's enclosure views lie on the clone's own record.
        const uint8_t* view = r->GetEnclosure(1)->GetBytes();
        // This compares addresses and not contents: a view still lying on the record the clone was
        // made from would fail here, although its bytes might be equal.
        EXPECT_EQ(view, r->GetRecordBytes() + 18);
    }
    EXPECT_STREQ(regions.ClassName(), "FCMeasureNumberRegions");
}

TEST(RecordLists, WithoutRegionOneTheListStartsAtTheLowestRecord) {
    TestHost h(Doc(0x12050000, R"("measures": 40, "regions": [{"record": 2, "id": 1, "first": 1, "last": 10},
                                                           {"record": 3, "id": 2, "first": 11, "last": 20}])"));
    FCMeasureNumberRegions regions;
    ASSERT_EQ(regions.LoadAll(), 2);
    EXPECT_EQ(regions.GetItemAt(0)->GetRecordNumber(), 2);
    EXPECT_EQ(regions.GetItemAt(1)->GetRecordNumber(), 3);
    // Region 1 is asked for first, as with every document; the walk from before it follows,
    // and its end is asked for twice.
    EXPECT_EQ(h.Calls("FX_LoadEData"), 3);
    // Two steps reach records 2 and 3, and asking for the end twice adds two more, which makes
    // four.
    EXPECT_EQ(h.Calls("FX_NextEData"), 4);

    // Constructing a second host resets the bridge and offers the new session's functions, so from
    // here the record classes talk to this host and no longer to h.
    TestHost none(Doc(0x12050000, R"("measures": 40)"));
    FCMeasureNumberRegions empty;
    EXPECT_EQ(empty.LoadAll(), 0);
}

TEST(RecordLists, AStepTheHostRefusedIsNoEndOfTheList) {
    const std::string doc =
        Doc(0x12050000, R"("measures": 40, "regions": [{"record": 1, "id": 1, "first": 1, "last": 10},
        {"record": 2, "id": 2, "first": 11, "last": 20}, {"record": 4, "id": 3, "first": 21, "last": 30}])");
    // Steps 1 and 2 lead to records 2 and 4, step 3 finds the end; each refused in turn.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        // A fresh host for each round starts the call count again, so the N in the plan counts
        // only the steps of this round's LoadAll.
        TestHost h(doc);
        std::string error;
        ASSERT_TRUE(mnhost::AddFailPlan("FX_NextEData:" + std::to_string(step), &h.session.failing, &error)) << error;
        host::ReadWatch watch;
        FCMeasureNumberRegions regions;
        const int32_t count = regions.LoadAll();
        // With step 1 refused only record 1 is in the list, and with step 2 refused records 1 and
        // 2 are. Step 3 would only have found the end, so refusing it loses nothing: all three are
        // there and the watch reports no refusal.
        EXPECT_EQ(count, std::min(step, 3));
        // Where records lay beyond the refused step the list is short, and the read refused.
        EXPECT_EQ(watch.Refused(), step < 3);
    }
    // The true end, and a host that refuses every step, look alike: the list ends.
    TestHost all(doc);
    std::string error;
    // A plan without a number refuses every step. Region 1 still arrives, because it is loaded by
    // its number and not reached by a step, so the count below is 1 and not 0.
    ASSERT_TRUE(mnhost::AddFailPlan("FX_NextEData", &all.session.failing, &error)) << error;
    host::ReadWatch watch;
    FCMeasureNumberRegions regions;
    EXPECT_EQ(regions.LoadAll(), 1);
    EXPECT_FALSE(watch.Refused());
}

TEST(RecordLists, StavesWalkFromBeforeTheFirstStaffInEveryLayout) {
    for (uint32_t version : {0x10000000u, 0x11000000u, 0x12050000u}) {
        SCOPED_TRACE(version);
        // The staves are given out of order and without a staff 1, so the ascending result shows
        // that the walk neither follows the order of the document text nor depends on a first
        // staff being there.
        TestHost h(Doc(version, R"("measures": 3, "staves": [5, 2, {"number": 9, "flags": 1024}])"));
        FCStaves staves;
        ASSERT_EQ(staves.LoadAll(), 3);
        EXPECT_EQ(staves.GetItemAt(0)->GetRecordNumber(), 2);
        EXPECT_EQ(staves.GetItemAt(1)->GetRecordNumber(), 5);
        EXPECT_EQ(staves.GetItemAt(2)->GetRecordNumber(), 9);
        EXPECT_EQ(staves.GetItemAt(2)->GetFlags() & FCStaff::kFlagMeasureNumbers, FCStaff::kFlagMeasureNumbers);
        EXPECT_EQ(staves.GetItemAt(0)->GetFlags(), 0);
        // The record's length depends on the host version: 114 bytes at 0x10000000, 132 at
        // 0x11000000 and 136 at 0x12050000.
        EXPECT_EQ(staves.GetItemAt(0)->LoadedSize(), version < 0x11000000 ? 114u : version < 0x12000000 ? 132u : 136u);
    }
}

TEST(RecordSaves, ObjectsNeverLoadedAreRefusedWithoutAHostCall) {
    TestHost h(Doc(0x12050000, kThreeRegions));
    FCMeasure measure;
    EXPECT_FALSE(measure.Save());
    EXPECT_FALSE(measure.SaveNew());
    EXPECT_FALSE(measure.SaveToNumber(3));
    EXPECT_FALSE(measure.Reload());
    FCStaff staff;
    EXPECT_FALSE(staff.Save());
    FCFontPrefs prefs;
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Reload());
    // The count runs from the start of the session, so zero shows that each refusal above was
    // decided in the object itself, before the host was asked.
    EXPECT_EQ(h.session.TotalCalls(), 0);

    // A failed load makes a loaded object not loaded again.
    FCMeasureNumberRegion region;
    // A new region counts as loaded before any host call, unlike the objects refused above, and
    // this is what lets SaveNew create one from scratch. Record 2 is not among 1, 3 and 7, so
    // loading it fails and takes that state away.
    EXPECT_TRUE(region.IsLoaded());
    EXPECT_FALSE(region.Load(2));
    EXPECT_FALSE(region.IsLoaded());
    // The failed load has itself called the host, so the two refusals below are measured against
    // this count and not against zero.
    const int before = h.session.TotalCalls();
    EXPECT_FALSE(region.Save());
    EXPECT_FALSE(region.SaveNew());
    EXPECT_EQ(h.session.TotalCalls(), before);
}

TEST(RecordSaves, NewRegionIsCreatedWithItsZeroBytesUnderTheAutomaticKey) {
    TestHost h(Doc(0x12050000, kThreeRegions));
    FCMeasureNumberRegion region;
    ASSERT_TRUE(region.SaveNew());
    // The new number follows the highest record in use, 7, and does not fill the gaps at 2 or 4.
    EXPECT_EQ(region.GetRecordNumber(), 8);
    EXPECT_EQ(region.GetKeyWord(1), 0);
    EXPECT_EQ(h.Calls("FX_CreateEData"), 1);
    const Bytes* made = h.doc.FindRecord(FCMeasureNumberRegion::kTag, RecordKey{8, 0, 0});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*made, Bytes(350, 0));
}

TEST(RecordSaves, MeasureSaveChangesOnlyTheFlagsWordInBothLayouts) {
    for (uint32_t version : {0x11000000u, 0x12050000u}) {
        SCOPED_TRACE(version);
        TestHost h(Doc(version, R"("measures": 40)"));
        const size_t size = version < 0x12000000 ? 26 : 30;
        const int flagsAt = version < 0x12000000 ? 8 : 12;
        Bytes seeded(size);
        // Each byte gets a value of its own, from 0x31 upwards, so a byte that the load or save
        // moved, dropped or cleared shows up in the comparison of the whole record.
        for (size_t i = 0; i < size; ++i) seeded[i] = static_cast<uint8_t>(0x31 + i);
        h.doc.measures[12] = seeded;

        FCMeasure measure;
        ASSERT_TRUE(measure.Load(12));
        EXPECT_EQ(measure.LoadedSize(), size);
        const uint16_t flags = measure.GetFlags();
        EXPECT_EQ(flags, WordAt(seeded.data(), flagsAt));
        measure.SetFlags(flags | FCMeasure::kFlagPositionsAligned);
        ASSERT_TRUE(measure.Save());

        Bytes expected = seeded;
        // The flag is 0x0400 in a word stored low byte first, so it falls in the second byte. With
        // the flags at 8 that byte goes from 0x3A to 0x3E; with the flags at 12 the seed is 0x3E
        // already and stays so.
        expected[flagsAt + 1] = static_cast<uint8_t>(expected[flagsAt + 1] | 0x04);
        EXPECT_EQ(h.doc.measures[12], expected);
        EXPECT_EQ(h.Out()["measureFlags"]["12"], WordAt(expected.data(), flagsAt));
    }
}

TEST(RecordLists, MeasuresListAndOtherRecordsWalk) {
    TestHost h(Doc(0x12050000, R"("measures": 40)"));
    FCMeasures measures;
    ASSERT_EQ(measures.LoadAll(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(measures.GetItemAt(i)->GetRecordNumber(), i + 1);
    // Reload goes back to instance 0 of the record number.
    FCMeasure* m = measures.GetItemAt(4);
    m->SetKey(5, 3);
    EXPECT_TRUE(m->Reload());
    EXPECT_EQ(m->GetKeyWord(1), 0);
}

TEST(RecordSaves, SaveAllStopsAtTheFirstFailure) {
    TestHost h(Doc(0x12050000, kThreeRegions));
    FCMeasureNumberRegions empty;
    // Saving an empty list succeeds without a host call, which also means the count of saves
    // checked further down belongs to the full list alone.
    EXPECT_TRUE(empty.SaveAll());
    EXPECT_EQ(h.Calls("FX_SaveEData"), 0);

    FCMeasureNumberRegions regions;
    ASSERT_EQ(regions.LoadAll(), 3);
    const nlohmann::json lastBefore = h.Out()["regions"][2];
    for (int i = 0; i < 3; ++i) regions.GetItemAt(i)->SetStartNumber(50);
    // Region 3 goes away behind the list's back: its save fails, region 7 is never saved.
    h.doc.records[FCMeasureNumberRegion::kTag].erase(RecordKey{3, 0, 0});
    regions.SetCustomTag(0);
    EXPECT_FALSE(regions.SaveAll());
    // The two calls are region 1, which is saved, and region 3, which fails. SaveAll does not take
    // back what it saved before the failure: region 1 keeps its new start number, so undoing is
    // left to the caller.
    EXPECT_EQ(h.Calls("FX_SaveEData"), 2);
    nlohmann::json out = h.Out()["regions"];
    // With region 3 gone, region 7 moves from index 2 to index 1, which is why it is compared
    // there with the copy taken from index 2.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["startNumber"], 50);
    EXPECT_EQ(out[1]["record"], 7);
    EXPECT_EQ(out[1], lastBefore);
}

// Separate measure numbers of staff 1, measure 5 at instances 0, 1 and 2, and one record on
// staff 2 of measure 3 and of measure 5.
const char* kSeparate = R"("measures": 6, "staves": [2, 1],
    "separateNumbers": [{"staff": 1, "measure": 5, "instance": 0, "region": 1, "h": 10},
                        {"staff": 1, "measure": 5, "instance": 1, "region": 2, "h": 11},
                        {"staff": 1, "measure": 5, "instance": 2, "region": 3, "h": 12},
                        {"staff": 2, "measure": 3, "region": 4},
                        {"staff": 2, "measure": 5, "region": 5}])";

TEST(SeparateNumbers, CellWalkGivesTheInstancesInOrderAsClonesWithoutACell) {
    TestHost h(Doc(0x12050000, kSeparate));
    // The cell takes the measure first and then the staff, while the record key runs staff,
    // measure, instance. This cell therefore stands for the keys {1, 5, 0} to {1, 5, 2}.
    FCCell cell(5, 1);
    FCSeparateMeasureNumbers numbers;
    ASSERT_EQ(numbers.LoadAllInCell(&cell), 3);
    for (int i = 0; i < 3; ++i) {
        FCSeparateMeasureNumber* n = numbers.GetItemAt(i);
        EXPECT_EQ(n->GetStaff(), 1);
        EXPECT_EQ(n->GetMeasure(), 5);
        EXPECT_EQ(n->GetInstance(), i);
        EXPECT_EQ(n->GetRegionID(), i + 1);
        EXPECT_EQ(n->GetHorizontalOffset(), 10 + i);
        EXPECT_EQ(n->GetCell(), nullptr);
    }
    // A clone has no cell: it cannot be created anew, and that costs no host call.
    const int before = h.session.TotalCalls();
    EXPECT_FALSE(numbers.GetItemAt(0)->SaveNew());
    EXPECT_FALSE(numbers.GetItemAt(0)->LoadFirst());
    EXPECT_EQ(h.session.TotalCalls(), before);

    FCCell empty(4, 1);
    // The list still holds the three items from the first walk. Loading again replaces them
    // instead of adding to them, so a cell without records leaves it empty.
    EXPECT_EQ(numbers.LoadAllInCell(&empty), 0);
    EXPECT_EQ(numbers.GetCount(), 0);
}

TEST(SeparateNumbers, LoadNextPastTheLastInstanceKeepsTheKeyOnIt) {
    TestHost h(Doc(0x12050000, kSeparate));
    FCCell cell(5, 1);
    FCSeparateMeasureNumber n;
    n.SetCell(&cell);
    ASSERT_TRUE(n.LoadFirst());
    ASSERT_TRUE(n.LoadNext());
    ASSERT_TRUE(n.LoadNext());
    // There is no instance 3. The key has to stay on 2, since a Save after a key that had moved on
    // would be addressed to a record that does not exist.
    EXPECT_FALSE(n.LoadNext());
    EXPECT_EQ(n.GetInstance(), 2);
    EXPECT_EQ(n.GetStaff(), 1);
    EXPECT_EQ(n.GetMeasure(), 5);
    EXPECT_EQ(n.LoadedSize(), 30u) << "saves always send the whole record";
}

TEST(SeparateNumbers, CloneSaveKeepsTheBytesTheSystemDoesNotUse) {
    TestHost h(Doc(0x12050000, kSeparate));
    Bytes raw(30);
    // The bytes run from 0xA0 to 0xBD, none of them zero, so any byte the save cleared instead of
    // passing it on would be noticed.
    for (int i = 0; i < 30; ++i) raw[i] = static_cast<uint8_t>(0xA0 + i);
    h.doc.SetRecord(FCSeparateMeasureNumber::kTag, RecordKey{2, 3, 0}, raw);

    FCCell cell(3, 2);
    FCSeparateMeasureNumbers numbers;
    ASSERT_EQ(numbers.LoadAllInCell(&cell), 1);
    FCSeparateMeasureNumber* n = numbers.GetItemAt(0);
    n->SetHorizontalOffset(0);
    n->SetVerticalOffset(-7);
    ASSERT_TRUE(n->Save());
    Bytes expected = raw;
    expected[2] = expected[3] = 0;
    // The vertical offset is a signed word stored low byte first: -7 is 0xFFF9, so F9 goes to byte
    // 4 and FF to byte 5. The horizontal offset takes bytes 2 and 3, and all the others must stay
    // as seeded.
    expected[4] = 0xF9;
    expected[5] = 0xFF;
    EXPECT_EQ(*h.doc.FindRecord(FCSeparateMeasureNumber::kTag, RecordKey{2, 3, 0}), expected);

    ASSERT_TRUE(n->RemoveData());
    EXPECT_EQ(h.doc.FindRecord(FCSeparateMeasureNumber::kTag, RecordKey{2, 3, 0}), nullptr);
    EXPECT_TRUE(n->IsLoaded()) << "the object keeps its bytes after the delete";
}

TEST(SeparateNumbers, SaveNewNeedsACellAndTakesTheNextInstance) {
    TestHost h(Doc(0x12050000, kSeparate));
    FCSeparateMeasureNumber n;
    EXPECT_TRUE(n.IsLoaded());
    // Being loaded is not enough here: the staff and measure of the new key come from the cell, so
    // without one the object refuses before it calls the host.
    EXPECT_FALSE(n.SaveNew());
    EXPECT_EQ(h.session.TotalCalls(), 0);

    FCCell cell(5, 1);
    n.SetCell(&cell);
    n.SetRegionID(9);
    ASSERT_TRUE(n.SaveNew());
    // Instances 0, 1 and 2 of this cell are taken, so the new record gets 3, and the object's own
    // key is moved to it.
    EXPECT_EQ(n.GetInstance(), 3);
    nlohmann::json out = h.Out()["separateNumbers"];
    bool found = false;
    for (const auto& s : out)
        if (s["staff"] == 1 && s["measure"] == 5 && s["instance"] == 3) {
            found = true;
            EXPECT_EQ(s["region"], 9);
            // The region number 9 is the first word, low byte first, and the other 28 bytes are
            // the zeros of an object that was never filled from the host.
            EXPECT_EQ(s["raw"], "090000000000000000000000000000000000000000000000000000000000");
        }
    EXPECT_TRUE(found);
}

TEST(SeparateNumbers, WholeDocumentWalkRunsMeasuresOutsideStavesInside) {
    TestHost h(Doc(0x12050000, kSeparate));
    FCSeparateMeasureNumbers numbers;
    ASSERT_EQ(numbers.LoadAll(), 5);
    // Staves in their list order (1, then 2), within measure 3 and then measure 5.
    const int16_t regions[] = {4, 1, 2, 3, 5};
    // A walk in key order, staff before measure, would give 1, 2, 3, 4, 5. Region 4 comes first
    // because measure 3 is finished for both staves before measure 5 begins.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers.GetItemAt(i)->GetRegionID(), regions[i]) << i;
}

TEST(FontPrefs, LoadByNumberKeepsTheInstanceWord) {
    TestHost h(
        Doc(0x12050000, R"("fonts": {"2": "Arial"}, "measureNumberFont": {"font": 2, "size": 10, "effects": 1})"));
    // This puts a second record beside the one from the JSON text, under the same number 30 but at
    // instance 2, with size 18 where instance 0 has 10. The size read back therefore tells which
    // of the two was loaded.
    h.doc.SetRecord(FCFontPrefs::kTag, RecordKey{30, 2, 0}, Bytes{2, 0, 18, 0, 2, 0});
    FCFontPrefs prefs;
    // Load(30) replaces only the first key word, turning {7, 2} into {30, 2}. If it also cleared
    // the instance, the size below would be 10.
    prefs.SetKey(7, 2);
    ASSERT_TRUE(prefs.Load(30));
    EXPECT_EQ(prefs.GetKeyWord(1), 2);
    EXPECT_EQ(prefs.GetSize(), 18);
    prefs.SetKey(30, 0);
    ASSERT_TRUE(prefs.Reload());
    EXPECT_EQ(prefs.GetSize(), 10);
    EXPECT_EQ(prefs.GetEffects(), 1);
}

}  // namespace
