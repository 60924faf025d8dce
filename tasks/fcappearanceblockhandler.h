// The handler of the Appearance group (tasks 1016 to 1021): it describes, fills and reads the
// task window's controls for the six tasks and runs them.
#ifndef ARDO_TASKS_FCAPPEARANCEBLOCKHANDLER_H
#define ARDO_TASKS_FCAPPEARANCEBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"
#include "tasks/coveredregions.h"

class FCAppearanceBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;

    using RegionRoutine = RegionWrite (FCAppearanceBlockHandler::*)(FCMeasureNumberRegion*);
    using SideRoutine = RegionWrite (FCAppearanceBlockHandler::*)(FCMeasureNumberRegion*, bool);
    // The routine on every region the selection fully covers; true when at least one was
    // changed and every change was saved. A save the host refuses stops the run at once with
    // false, so that the block is cancelled and nothing half-done is kept.
    bool ApplyToCovered(FCMusicRegion* selection, RegionRoutine routine);
    // The same with a routine of one side, on the sides the style scope names.
    bool ApplyToCoveredSides(FCMusicRegion* selection, int32_t scope, SideRoutine routine);

    // Each routine changes one region and saves it itself. The side (parts: the linked parts'
    // settings block, else the score's) is ignored in the oldest layout, which has one font.
    RegionWrite ApplyNumberingStyle(FCMeasureNumberRegion* region);
    RegionWrite ApplyPrefixSuffix(FCMeasureNumberRegion* region);
    RegionWrite ApplyDefaultFont(FCMeasureNumberRegion* region);
    RegionWrite ApplyFontSize(FCMeasureNumberRegion* region, bool parts);
    RegionWrite ApplyRelativeFontSize(FCMeasureNumberRegion* region, bool parts);
    RegionWrite ApplyFontStyle(FCMeasureNumberRegion* region, bool parts);

private:
    // The routine on the sides the style scope names, the score side first.
    RegionWrite ApplyToScope(FCMeasureNumberRegion* region, int32_t scope, SideRoutine routine);
};

#endif
