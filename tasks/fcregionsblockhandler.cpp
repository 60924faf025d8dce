#include "tasks/fcregionsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcseparatemeasurenumber.h"
#include "shell/hostfunctions.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

bool FCRegionsBlockHandler::SelectionReachesDocumentEnd(const FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    // The document's extent is loaded on each call instead of being kept, so the answer follows
    // measures added or removed in between.
    FCMusicRegion wholeDocument;
    if (!wholeDocument.LoadWholeDocument()) return false;
    return selection->GetEndMeasure() >= wholeDocument.GetEndMeasure();
}

int16_t FCRegionsBlockHandler::GetHighestRegionID(const FCMeasureNumberRegions* regions) {
    // Starting at 0 makes an empty list, or one with only negative identifiers, answer 0, and
    // NewRegionIDs then begins at 1.
    int16_t highest = 0;
    if (regions == nullptr) return highest;
    for (int32_t i = 0; i < regions->GetCount(); i++) {
        const int16_t id = regions->GetItemAt(i)->GetRegionID();
        if (id > highest) highest = id;
    }
    return highest;
}

bool FCRegionsBlockHandler::NewRegionIDs(const FCMeasureNumberRegions* regions, int32_t wanted, int32_t count,
                                         int16_t* ids, const std::set<int16_t>* alsoTaken) {
    // Taken: the list's identifiers, alsoTaken and those given out here; only positive ones
    // can be handed out.
    std::vector<bool> taken(static_cast<size_t>(INT16_MAX) + 1, false);
    int32_t highest = 0;
    auto take = [&taken, &highest](int32_t id) {
        if (id > highest) highest = id;
        if (id > 0) taken[static_cast<size_t>(id)] = true;
    };
    for (int32_t i = 0; regions != nullptr && i < regions->GetCount(); i++) take(regions->GetItemAt(i)->GetRegionID());
    if (alsoTaken != nullptr)
        for (int16_t id : *alsoTaken) take(id);
    int32_t lowestFree = 1;
    for (int32_t made = 0; made < count; made++) {
        int32_t id = wanted + made;
        // Where the wanted identifier is taken, one above all in use, so that no region or
        // separate number can be met with it; where that does not fit 16 bits (it would wrap
        // round to a negative one, which a later run would not see as taken), the lowest free.
        if (id < 1 || id > INT16_MAX || taken[static_cast<size_t>(id)]) id = highest + 1;
        if (id > INT16_MAX) {
            while (lowestFree <= INT16_MAX && taken[static_cast<size_t>(lowestFree)]) lowestFree++;
            if (lowestFree > INT16_MAX) return false;
            id = lowestFree;
        }
        ids[made] = static_cast<int16_t>(id);
        take(id);
    }
    return true;
}

bool FCRegionsBlockHandler::ReadSeparateNumberIDs(std::set<int16_t>* ids) {
    FCSeparateMeasureNumbers numbers;
    numbers.LoadAll();
    // Identifiers are added to what the set already holds, and many numbers of one region leave a
    // single entry.
    for (int32_t i = 0; i < numbers.GetCount(); i++) ids->insert(numbers.GetItemAt(i)->GetRegionID());
    // Asked after the load, because a list cut short by a refusal looks like a complete one. An
    // identifier missing from it could then be given to a new region.
    return !host::ReadRefused();
}

bool FCRegionsBlockHandler::MoveSeparateNumbers(const FCMusicRegion* range, int16_t fromID, int16_t toID) {
    // No range means there is nothing to move, which counts as success; false is kept for a
    // refused save.
    if (range == nullptr) return true;
    // 32-bit counters: a range that ends at the largest measure or slot must still end.
    for (int32_t slot = range->GetStartSlot(); slot <= range->GetEndSlot(); slot++) {
        for (int32_t measure = range->GetStartMeasure(); measure <= range->GetEndMeasure(); measure++) {
            // The host is asked for the slot's staff in every cell, right before the cell is
            // loaded: the start reference serves every slot of the range, the last one included.
            const int32_t staff = host::FX_SlotToInst(slot, range->GetStartReference());
            FCCell cell(measure, staff);
            FCSeparateMeasureNumbers numbers;
            numbers.LoadAllInCell(&cell);
            for (int32_t i = numbers.GetCount() - 1; i >= 0; i--) {
                FCSeparateMeasureNumber* number = numbers.GetItemAt(i);
                // A cell can hold records of several regions, and those of the others keep their
                // identifier.
                if (number->GetRegionID() != fromID) continue;
                number->SetRegionID(toID);
                // Records already moved are not put back here, so the caller has to treat false as
                // a failure of the whole task and not as nothing having changed.
                if (!number->Save()) return false;
            }
        }
    }
    return true;
}
