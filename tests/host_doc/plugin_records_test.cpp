// The plug-in's own record classes against this host, in each host version's layouts: the
// two sides are written apart, so each checks the other.
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcseparatemeasurenumber.h"
#include "framework/fcstaff.h"
#include "framework/fccell.h"
#include "host_doc_fixture.h"
#include "shell/hostversion.h"

namespace {

// The outer braces are missing so that each pass can put its version first. Record numbers have
// gaps and differ from the ids, and record 3 starts after record 7, so a mix-up of record, id or
// measure order shows.
const char* kDoc = R"("measures": 40, "staves": [5, 2, 9],
    "regions": [{"record": 1, "id": 1, "first": 1, "last": 10, "startNumber": 1, "style": 0},
                {"record": 3, "id": 2, "first": 21, "last": 30, "startNumber": 5, "style": 3},
                {"record": 7, "id": 3, "first": 11, "last": 20, "startNumber": 1, "style": 0}],
    "separateNumbers": [{"staff": 2, "measure": 4, "region": 1, "v": 3}, {"staff": 2, "measure": 4, "region": 1, "v": 4}])";

TEST(HostWithPlugin, ListOrderStaffWalkAndCreationInEveryLayout) {
    for (uint32_t version : {0x0E000000u, 0x10000000u, 0x12050000u}) {
        SCOPED_TRACE(version);
        char head[48];
        std::snprintf(head, sizeof head, "{\"hostVersion\": %u, ", version);
        HostDoc h(std::string(head) + kDoc + "}");
        SetHostVersion(version);

        FCMeasureNumberRegions regions;
        ASSERT_EQ(regions.LoadAll(), 3);
        std::vector<int> order;
        // Record number and first measure are packed into one value, which works while the
        // measures stay below 100: 321 is record 3 from measure 21.
        for (int i = 0; i < regions.GetCount(); ++i)
            order.push_back(regions.GetItemAt(i)->GetRecordNumber() * 100 + regions.GetItemAt(i)->GetStartMeasure());
        EXPECT_EQ(order, (std::vector<int>{101, 321, 711}));
        EXPECT_EQ(regions.GetItemAt(1)->GetStartNumber(), 5);
        EXPECT_EQ(regions.GetItemAt(1)->GetEndMeasure(), 30);

        FCMeasureNumberRegion fresh;
        fresh.SetStartMeasure(31);
        fresh.SetEndMeasure(40);
        ASSERT_TRUE(fresh.SaveNew());
        // One more than the highest record, 7; the free numbers 2 and 4 to 6 are not filled.
        EXPECT_EQ(fresh.GetRecordNumber(), 8) << "the key the host wrote back";
        EXPECT_EQ(mnhost::DecodeRegion(*h.doc.FindRecord(mnhost::kTagRegion, {8, 0, 0}), version).first, 31);

        FCStaves staves;
        ASSERT_EQ(staves.LoadAll(), 3);
        // Loaded by staff number, although the document lists 5, 2, 9.
        EXPECT_EQ(staves.GetItemAt(0)->GetRecordNumber(), 2);
        EXPECT_EQ(staves.GetItemAt(2)->GetRecordNumber(), 9);

        // Measure first, then staff.
        FCCell cell(4, 2);
        FCSeparateMeasureNumbers inCell;
        EXPECT_EQ(inCell.LoadAllInCell(&cell), 2);
        FCSeparateMeasureNumber added;
        added.SetCell(&cell);
        added.SetRegionID(2);
        ASSERT_TRUE(added.SaveNew());
        // The cell already holds instances 0 and 1. The count goes by cell, not by region: the new
        // one names region 2, the others region 1.
        EXPECT_EQ(added.GetInstance(), 2);
        EXPECT_EQ(inCell.LoadAllInCell(&cell), 3);
        // Done while h still exists; the next pass builds a new session for another version.
        host::ResetHostBridge();
    }
}

}  // namespace
