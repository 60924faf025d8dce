// The host's edit blocks over every kind of change the record functions make: a cancel puts
// each record, measure and staff back as it was when the block opened, however often it
// changed in between; an end keeps everything.
#include "host_doc_fixture.h"

namespace {

using mnhost::kTagMeasure;
using mnhost::kTagRegion;
using mnhost::kTagSeparateNumber;
using mnhost::kTagStaff;

const char* kDoc = R"({"measures": 12, "staves": [3, 1, 2], "measureFlags": {"4": 1024},
    "regions": [{"record": 1, "id": 1, "first": 1, "last": 6}, {"record": 2, "id": 2, "first": 7, "last": 12}],
    "separateNumbers": [{"staff": 1, "measure": 12, "region": 2, "v": 5},
                        {"staff": 2, "measure": 3, "region": 1, "v": 7},
                        {"staff": 2, "measure": 3, "region": 1, "v": 9},
                        {"staff": 3, "measure": 5, "region": 1, "h": 2}]})";

constexpr uint32_t kRegionVersion = 0x11000000, kMeasureVersion = 0x12000000, kStaffVersion = 0x12000000;
constexpr uint32_t kGeneric = 0x12050000;

// Changes of every kind, some of the same record more than once.
void ChangeEverything() {
    std::vector<uint8_t> region(350), number(30), measure(30), staff(136);
    uint32_t size = 350;
    int16_t key[3] = {1, 0, 0};
    ASSERT_NE(FX_LoadEData(kTagRegion, key, region.data(), &size, kRegionVersion), 0);
    for (uint16_t first : {3, 4}) {
        SetWord(&region, 140, first);
        ASSERT_NE(FX_SaveEData(kTagRegion, key, region.data(), 350, kRegionVersion), 0);
    }
    int16_t made[3] = {-1, -1, 0};
    ASSERT_NE(FX_CreateEData(kTagRegion, made, region.data(), 350, kRegionVersion), 0);
    int16_t second[3] = {2, 0, 0};
    ASSERT_NE(FX_DeleteEData(kTagRegion, second, kRegionVersion), 0);
    // A record created and deleted again within the block.
    ASSERT_NE(FX_CreateEData(kTagRegion, second, region.data(), 350, kRegionVersion), 0);
    ASSERT_NE(FX_DeleteEData(kTagRegion, second, kRegionVersion), 0);

    int16_t cell[3] = {2, 3, 1};
    size = 30;
    ASSERT_NE(FX_LoadEData(kTagSeparateNumber, cell, number.data(), &size, kGeneric), 0);
    SetWord(&number, 4, 40);
    ASSERT_NE(FX_SaveEData(kTagSeparateNumber, cell, number.data(), 30, kGeneric), 0);
    int16_t fresh[3] = {2, 3, -1};
    ASSERT_NE(FX_CreateEData(kTagSeparateNumber, fresh, number.data(), 30, kGeneric), 0);
    int16_t gone[3] = {2, 3, 0};
    ASSERT_NE(FX_DeleteEData(kTagSeparateNumber, gone, kGeneric), 0);

    int16_t m4[2] = {4, 0};
    size = 30;
    ASSERT_NE(FX_LoadEData(kTagMeasure, m4, measure.data(), &size, kMeasureVersion), 0);
    SetWord(&measure, 12, 0);  // all zero: the host keeps no record for it
    ASSERT_NE(FX_SaveEData(kTagMeasure, m4, measure.data(), 30, kMeasureVersion), 0);
    SetWord(&measure, 12, 7);
    int16_t m2[2] = {2, 0};
    ASSERT_NE(FX_SaveEData(kTagMeasure, m2, measure.data(), 30, kMeasureVersion), 0);
    // The last measure goes, with the manual edit on it; then a new one comes.
    int16_t last[2] = {12, 0};
    ASSERT_NE(FX_DeleteEData(kTagMeasure, last, kMeasureVersion), 0);
    int16_t added[2] = {-1, -1};
    ASSERT_NE(FX_CreateEData(kTagMeasure, added, measure.data(), 30, kMeasureVersion), 0);

    // A staff goes with its manual edits, another comes, a third changes.
    int16_t s3[2] = {3, 0};
    ASSERT_NE(FX_DeleteEData(kTagStaff, s3, kStaffVersion), 0);
    int16_t newStaff[2] = {-1, -1};
    ASSERT_NE(FX_CreateEData(kTagStaff, newStaff, staff.data(), 136, kStaffVersion), 0);
    int16_t s1[2] = {1, 0};
    SetWord(&staff, 22, 1024);
    ASSERT_NE(FX_SaveEData(kTagStaff, s1, staff.data(), 136, kStaffVersion), 0);

    // A record of a kind the host keeps without a layout.
    int16_t piece[2] = {-2, 0};
    ASSERT_NE(FX_SaveEData(0x6F743133, piece, staff.data(), 12, kGeneric), 0);
}

TEST(HostEditBlock, ACancelPutsBackEveryChangeAndAnEndKeepsThem) {
    HostDoc h(kDoc);
    const std::string before = mnhost::DocumentToJson(h.doc);
    ASSERT_NE(FX_StartFinaleEdit("Changes", kGeneric), 0);
    ChangeEverything();
    const std::string changed = mnhost::DocumentToJson(h.doc);
    ASSERT_NE(changed, before);
    ASSERT_NE(FX_CancelFinaleEdit(kGeneric), 0);
    EXPECT_EQ(mnhost::DocumentToJson(h.doc), before);
    EXPECT_EQ(h.session.outcome, "cancelled");

    // The same changes in a block that ends stay; a later cancel has nothing to undo.
    ASSERT_NE(FX_StartFinaleEdit("Changes", kGeneric), 0);
    ChangeEverything();
    ASSERT_NE(FX_EndFinaleEdit(kGeneric), 0);
    EXPECT_EQ(mnhost::DocumentToJson(h.doc), changed);
    EXPECT_EQ(FX_CancelFinaleEdit(kGeneric), 0);
    EXPECT_EQ(mnhost::DocumentToJson(h.doc), changed);
    EXPECT_EQ(h.session.undo, std::vector<std::string>({"Changes"}));
}

TEST(HostEditBlock, ACopyOfTheDocumentIsOutsideTheBlock) {
    HostDoc h(kDoc);
    const std::string before = mnhost::DocumentToJson(h.doc);
    ASSERT_NE(FX_StartFinaleEdit("Changes", kGeneric), 0);
    mnhost::Document copy = h.doc;
    EXPECT_FALSE(copy.Journaling());
    ChangeEverything();
    // Changing the copy notes nothing in the open block: the cancel still gives the original.
    copy.SetRecord(kTagRegion, mnhost::RecordKey{9, 0, 0}, std::vector<uint8_t>(350, 1));
    ASSERT_NE(FX_CancelFinaleEdit(kGeneric), 0);
    EXPECT_EQ(mnhost::DocumentToJson(h.doc), before);
}

}  // namespace
