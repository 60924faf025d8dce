// The handler of the Diagnostics group (tasks 1022 to 1024): it reports how the measure
// number regions cover the user's selection, and finds and selects the first stretch of the
// selection that no region, or more than one region, numbers. It never changes a record.
#ifndef ARDO_TASKS_FCDIAGNOSTICSBLOCKHANDLER_H
#define ARDO_TASKS_FCDIAGNOSTICSBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"

#include <cstdint>

class FCMusicRegion;
class FCMeasureNumberRegions;

class FCDiagnosticsBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;

    // Each takes the selection (the last two change its measures when they find a stretch)
    // and answers whether it selected a stretch: true only then, so that the edit block is
    // ended; the report and every "nothing found" notice leave it to be cancelled.
    bool CountRegions(FCMusicRegion* selection);
    bool FindHole(FCMusicRegion* selection);
    bool FindOverlap(FCMusicRegion* selection);

    // The first unbroken run of measures of s .. e that no region covers (overlaps false) or
    // that two or more regions cover (overlaps true), cut to s .. e. False when there is none.
    static bool FindFirstStretch(const FCMeasureNumberRegions* regions, int32_t s, int32_t e, bool overlaps,
                                 int32_t* first, int32_t* last);

private:
    // Narrows the selection to the stretch, hands it to the host when it still belongs to the
    // current document, and scrolls the score to the stretch's first measure. False, without
    // scrolling, when the host refused the selection: the view would show a stretch that is
    // not selected.
    bool SelectStretch(FCMusicRegion* selection, int32_t first, int32_t last);
};

#endif
