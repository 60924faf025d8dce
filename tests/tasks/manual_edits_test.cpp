// The Manual Edits and Positions handlers on a selection the command line cannot make: one
// whose last staff slot lies before its first, as a host may hand it over.
#include "tasks/fcmanualeditsblockhandler.h"
#include "task_fixture.h"
#include "tasks/taskdescriptions.h"

#include <gtest/gtest.h>

namespace {

// No cell is visited, so there is nothing to change: every task cancels its block and leaves
// each record as it was, although every cell of both slots holds a record of the region.
TEST(ManualEdits, LastSlotBeforeTheFirstVisitsNoCell) {
    for (int32_t task = kTaskRemovePositioning; task <= kTaskAlignAllToBottom; task++) {
        SCOPED_TRACE(task);
        DocSpec spec;
        spec.measures = 4;
        spec.staves = 2;
        spec.regions = {{1, 1, 4}};
        for (int staff = 1; staff <= 2; staff++)
            for (int measure = 1; measure <= 4; measure++) spec.separate.push_back({staff, measure, 1});
        spec.selFirst = 1;
        spec.selLast = 4;
        TaskHost host(spec);
        host.doc.selection.firstSlot = 2;
        host.doc.selection.lastSlot = 1;
        FCUI ui(nullptr);
        FCManualEditsBlockHandler edits(task, &ui);
        FCPositionsBlockHandler positions(task, &ui);
        FCManualEditsBlockHandler* handler = task >= kTaskAlignAllToTop ? &positions : &edits;
        EXPECT_FALSE(host.RunInBlock(handler, task));
        EXPECT_EQ(host.session.outcome, "cancelled");
        EXPECT_TRUE(host.Unchanged());
        EXPECT_TRUE(host.session.hostComplaints.empty());
    }
}

}  // namespace
