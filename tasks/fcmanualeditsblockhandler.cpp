#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmusicregion.h"
#include "framework/fcseparatemeasurenumber.h"
#include "shell/hostfunctions.h"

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

bool FCManualEditsBlockHandler::RemovePositioning(const FCMusicRegion* selection) {
    bool found = false;
    // Last to first: deleting a record leaves the keys of the ones before it as they were.
    const bool written = WalkCells(selection, [&found](FCCell*, FCSeparateMeasureNumbers* numbers) {
        for (int32_t i = numbers->GetCount() - 1; i >= 0; i--) {
            FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
            // Set before the flags or offsets are looked at, so a record whose offsets are already
            // 0 counts as work found too.
            found = true;
            // Deleting this record would lose its other edits along with the position. Flags 0x2
            // therefore keep it, saved with offsets 0, while flags 0 let it go.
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
    // A selection without records leaves written true and found false, which answers false just as
    // a refused write does.
    return written && found;
}

bool FCManualEditsBlockHandler::ResetDefaults(const FCMusicRegion* selection) {
    bool found = false;
    const bool written = WalkCells(selection, [&found](FCCell*, FCSeparateMeasureNumbers* numbers) {
        // Every step deletes here, so the last-to-first order of RemovePositioning matters in each
        // cell with two or more records.
        for (int32_t i = numbers->GetCount() - 1; i >= 0; i--) {
            found = true;
            if (!numbers->GetItemAt(i)->RemoveData()) return false;
        }
        return true;
    });
    return written && found;
}
