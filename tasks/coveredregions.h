// The walk that the region changing tasks share: every region of a fresh list that the
// selection fully covers, in list order, with each change saved at once. A save the host
// refuses ends the walk, so that the task fails, its edit block is cancelled and the score is
// left exactly as it was instead of half changed under one undo step.
#ifndef ARDO_TASKS_COVEREDREGIONS_H
#define ARDO_TASKS_COVEREDREGIONS_H

#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "tasks/fcregionsblockhandler.h"
#include "tasks/regioncoverage.h"

#include <cstdint>

// What a change did with its region.
enum RegionWrite {
    kRegionUnchanged,  // left alone, nothing saved
    kRegionSaved,      // changed, and every save of it taken
    kRegionRefused,    // changed, and a save refused
};

inline RegionWrite SaveRegion(FCMeasureNumberRegion* region) { return region->Save() ? kRegionSaved : kRegionRefused; }

// Runs the change (FCMeasureNumberRegion* → RegionWrite) on each fully covered region. True
// when at least one region was saved changed; false when none was, or at the first refusal.
template <typename Change>
bool ChangeCoveredRegions(const FCMusicRegion* selection, Change change) {
    if (selection == nullptr) return false;
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    const bool reaches = FCRegionsBlockHandler::SelectionReachesDocumentEnd(selection);
    bool changed = false;
    for (int32_t i = 0; i < regions.GetCount(); i++) {
        FCMeasureNumberRegion* region = regions.GetItemAt(i);
        if (!RegionFullyCovered(region, selection, reaches)) continue;
        const RegionWrite write = change(region);
        if (write == kRegionRefused) return false;
        if (write == kRegionSaved) changed = true;
    }
    return changed;
}

#endif
