// What Select Previous and Select Next do with the selection object itself, which the host's
// own selection cannot show: the start position goes back to the start of the measure while
// staves and end position stay, and a selection taken from another document is changed but
// never handed to the document in front.
#include "framework/fcmusicregion.h"
#include "tasks/taskdescriptions.h"
#include "taskwindow/catalogue.h"
#include "tasks/fcregionsblockhandler.h"
#include "tests/tasks/task_fixture.h"

#include <gtest/gtest.h>

namespace {

DocSpec TwoRegions() {
    DocSpec spec;
    spec.staves = 3;
    spec.regions = {{1, 1, 10}, {2, 11, 20}};
    spec.selFirst = 1;
    spec.selLast = 10;
    spec.slotFirst = 2;
    spec.slotLast = 3;
    return spec;
}

TEST(BrowsingSelection, TheStartPositionIsClearedAndEverythingElseKept) {
    TaskHost host(TwoRegions());
    FCMusicRegion selection;
    ASSERT_TRUE(selection.LoadSelection());
    selection.SetStartPosition(480);
    // The end position lies at bytes 16 to 19 of the structure.
    uint8_t* bytes = selection.GetStructure();
    bytes[16] = 0x34;
    bytes[17] = 0x12;
    bytes[18] = 0;
    bytes[19] = 0;
    FCRegionsBlockHandler handler(kTaskSelectNext, nullptr);
    ASSERT_TRUE(handler.SelectAdjacentRegion(&selection, true));
    EXPECT_EQ(selection.GetStartMeasure(), 11);
    EXPECT_EQ(selection.GetEndMeasure(), 20);
    EXPECT_EQ(selection.GetStartPosition(), 0);
    EXPECT_EQ(selection.GetEndPosition(), 0x1234);
    EXPECT_EQ(selection.GetStartSlot(), 2);
    EXPECT_EQ(selection.GetEndSlot(), 3);
    EXPECT_EQ(host.doc.selection.firstMeasure, 11);
    EXPECT_EQ(host.doc.selection.lastMeasure, 20);
    EXPECT_EQ(host.doc.selection.firstSlot, 2);
    EXPECT_EQ(host.doc.selection.lastSlot, 3);
    EXPECT_TRUE(host.Unchanged());
}

TEST(BrowsingSelection, ASelectionOfAnotherDocumentIsNotHandedToTheHost) {
    TaskHost host(TwoRegions());
    FCMusicRegion selection;
    ASSERT_TRUE(selection.LoadSelection());
    selection.SetDocumentID(static_cast<int16_t>(selection.GetDocumentID() + 1));
    FCRegionsBlockHandler handler(kTaskSelectPrevious, nullptr);
    EXPECT_TRUE(handler.SelectAdjacentRegion(&selection, false));
    EXPECT_EQ(selection.GetStartMeasure(), 11);
    EXPECT_EQ(host.doc.selection.firstMeasure, 1);
    EXPECT_EQ(host.doc.selection.lastMeasure, 10);
    EXPECT_TRUE(host.Unchanged());
}

}  // namespace
