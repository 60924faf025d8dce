#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcseparatemeasurenumber.h"
#include "shell/hostfunctions.h"
#include "taskwindow/catalogue.h"

namespace {

// Where the search for the highest (lowest) offset starts: an offset below (above) it is
// never taken, so numbers moved that far out are brought back to it.
constexpr int16_t kTopStart = -10000;
constexpr int16_t kBottomStart = 10000;

}  // namespace

bool FCManualEditsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
    case kTaskRemovePositioning:
        return RemovePositioning(&selection);
    case kTaskResetDefaults:
        return ResetDefaults(&selection);
    case kTaskAlignToTop:
        return AlignManualEdits(&selection, true);
    case kTaskAlignToBottom:
        return AlignManualEdits(&selection, false);
    default:
        return false;
    }
}

bool FCManualEditsBlockHandler::WalkStaff(const FCMusicRegion* selection, int32_t staff, const CellVisit& visit) {
    // A 32-bit counter, so that a selection ending at the largest measure still ends.
    for (int32_t measure = selection->GetStartMeasure(); measure <= selection->GetEndMeasure(); measure++) {
        FCCell cell(measure, staff);
        FCSeparateMeasureNumbers numbers;
        numbers.LoadAllInCell(&cell);
        if (!visit(&cell, &numbers)) return false;
    }
    return true;
}

bool FCManualEditsBlockHandler::WalkCells(const FCMusicRegion* selection, const CellVisit& visit) {
    for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
        // The start reference serves every slot of the selection, the last one included.
        const int32_t staff = host::FX_SlotToInst(slot, selection->GetStartReference());
        if (!WalkStaff(selection, staff, visit)) return false;
    }
    return true;
}

bool FCManualEditsBlockHandler::HoldsRegion(const FCSeparateMeasureNumbers* numbers, int16_t regionId) {
    for (int32_t i = 0; i < numbers->GetCount(); i++)
        if (numbers->GetItemAt(i)->GetRegionID() == regionId) return true;
    return false;
}

bool FCManualEditsBlockHandler::RemovePositioning(const FCMusicRegion* selection) {
    bool found = false;
    // Last to first: deleting a record leaves the keys of the ones before it as they were.
    const bool written = WalkCells(selection, [&found](FCCell*, FCSeparateMeasureNumbers* numbers) {
        for (int32_t i = numbers->GetCount() - 1; i >= 0; i--) {
            FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
            found = true;
            if ((number->GetFlags() & FCSeparateMeasureNumber::kFlagsOtherEdits) != 0) {
                number->SetHorizontalOffset(0);
                number->SetVerticalOffset(0);
                if (!number->Save()) return false;
            } else if (!number->RemoveData()) {
                return false;
            }
        }
        return true;
    });
    return written && found;
}

bool FCManualEditsBlockHandler::ResetDefaults(const FCMusicRegion* selection) {
    bool found = false;
    const bool written = WalkCells(selection, [&found](FCCell*, FCSeparateMeasureNumbers* numbers) {
        for (int32_t i = numbers->GetCount() - 1; i >= 0; i--) {
            found = true;
            if (!numbers->GetItemAt(i)->RemoveData()) return false;
        }
        return true;
    });
    return written && found;
}

bool FCManualEditsBlockHandler::AlignManualEdits(const FCMusicRegion* selection, bool toTop) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    bool changed = false;
    for (int32_t r = 0; r < regions.GetCount(); r++) {
        const int16_t regionId = regions.GetItemAt(r)->GetRegionID();
        for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
            const int32_t staff = host::FX_SlotToInst(slot, selection->GetStartReference());
            int16_t value = toTop ? kTopStart : kBottomStart;
            bool found = false;
            WalkStaff(selection, staff, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                for (int32_t i = 0; i < numbers->GetCount(); i++) {
                    const FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
                    if (number->GetRegionID() != regionId) continue;
                    found = true;
                    const int16_t offset = number->GetVerticalOffset();
                    if (toTop ? offset > value : offset < value) value = offset;
                }
                return true;
            });
            if (!found) continue;
            // Every record of the region is saved, also those already at the value.
            const bool written = WalkStaff(selection, staff, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                for (int32_t i = 0; i < numbers->GetCount(); i++) {
                    FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
                    if (number->GetRegionID() != regionId) continue;
                    number->SetVerticalOffset(value);
                    if (!number->Save()) return false;
                }
                return true;
            });
            if (!written) return false;
            changed = true;
        }
    }
    return changed;
}
