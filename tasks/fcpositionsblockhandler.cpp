// The Positions group: every measure number of the selection, not only those moved by hand,
// is aligned. A number without a manual edit sits where an edit with offsets 0 would put it,
// so the missing edits are made with offsets 0 and the manual-edit alignment does the rest.
#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmeasure.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcseparatemeasurenumber.h"
#include "framework/fcstaff.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "taskwindow/catalogue.h"

namespace {

// Whether the region shows numbers on the staff in the selection's slot: a staff without the
// flag always does; one with it only as the first selected staff of a region shown on the top
// staff, or as the last selected staff of a region shown on the bottom staff.
bool StaffTakesPart(const FCStaff& staff, int32_t slot, const FCMusicRegion* selection,
                    const FCMeasureNumberRegion* region, bool partSettings) {
    if ((staff.GetFlags() & FCStaff::kFlagMeasureNumbers) == 0) return true;
    if (slot == selection->GetStartSlot() && region->GetShowOnTopStaff(partSettings)) return true;
    return slot == selection->GetEndSlot() && region->GetShowOnBottomStaff(partSettings);
}

// Gives the cell a record of the region with everything else 0, and flags its measure. The
// measure is flagged whether or not the record could be made; then a refused write fails.
bool AddDefaultRecord(FCCell* cell, int16_t regionId) {
    FCSeparateMeasureNumber made;
    made.SetCell(cell);
    made.SetRegionID(regionId);
    const bool created = made.SaveNew();
    FCMeasure measure;
    bool flagged = true;
    // A measure that does not load is not written, and that is no refusal.
    if (measure.Load(static_cast<int16_t>(cell->GetMeasure()))) {
        measure.SetFlags(static_cast<uint16_t>(measure.GetFlags() | FCMeasure::kFlagPositionsAligned));
        flagged = measure.Save();
    }
    return created && flagged;
}

}  // namespace

bool FCPositionsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
    case kTaskAlignAllToTop:
        return AlignAllNumbers(&selection, true);
    case kTaskAlignAllToBottom:
        return AlignAllNumbers(&selection, false);
    default:
        return false;
    }
}

bool FCPositionsBlockHandler::AlignAllNumbers(const FCMusicRegion* selection, bool toTop) {
    {
        FCMeasureNumberRegions regions;
        regions.LoadAll();
        FCPart part(-1);
        const bool linkedPart = part.GetPartID() != 0;
        for (int32_t r = 0; r < regions.GetCount(); r++) {
            const FCMeasureNumberRegion* region = regions.GetItemAt(r);
            const bool partSettings =
                linkedPart && HostVersionFrom(host_version::kPartSettings) && !region->GetPartsFollowScore();
            const int16_t regionId = region->GetRegionID();
            for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
                const int32_t staffNumber = host::FX_SlotToInst(slot, selection->GetStartReference());
                // A staff that does not load keeps zero bytes: no flag, so it takes part.
                FCStaff staff;
                staff.Load(static_cast<int16_t>(staffNumber));
                if (!StaffTakesPart(staff, slot, selection, region, partSettings)) continue;
                bool found = false;
                WalkStaff(selection, staffNumber, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                    found = found || HoldsRegion(numbers, regionId);
                    return true;
                });
                // Nothing is made on a staff where the region has no edit in the selection.
                if (!found) continue;
                const bool written =
                    WalkStaff(selection, staffNumber, [&](FCCell* cell, FCSeparateMeasureNumbers* numbers) {
                        return HoldsRegion(numbers, regionId) || AddDefaultRecord(cell, regionId);
                    });
                if (!written) return false;
            }
        }
    }
    // Every staff of the selection, also those that took no part above: their records are
    // still aligned among themselves.
    return AlignManualEdits(selection, toTop);
}
