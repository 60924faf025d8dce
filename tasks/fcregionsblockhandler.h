// The handler of the Regions group (tasks 1001 to 1009): it runs the region tasks on the
// user's selection and holds the operations they share, picking the document's end, a new
// region identifier, and re-pointing separate measure numbers from one region to another.
#ifndef ARDO_TASKS_FCREGIONSBLOCKHANDLER_H
#define ARDO_TASKS_FCREGIONSBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"

#include <cstdint>
#include <set>

class FCMusicRegion;
class FCMeasureNumberRegions;

class FCRegionsBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;

    // The task routines. Each answers true when it changed the document (the browsing
    // tasks: when they set a selection).
    bool CreateRegion(FCMusicRegion* selection);
    // A region with the default settings over the selection, for a stretch that no region
    // touches; its identifier is 1 where that is free (NewRegionIDs). False when
    // there is none left, when the selection holds no measure a region can number, or when
    // the host refused to store it.
    bool CreateDefaultRegion(FCMusicRegion* selection, const FCMeasureNumberRegions* regions);
    bool JoinAdjacent(FCMusicRegion* selection);
    bool InheritAdjacentSettings(FCMusicRegion* selection);
    bool DeleteRegions(FCMusicRegion* selection);
    bool CoverHoles(FCMusicRegion* selection);
    bool OffsetNumbering(FCMusicRegion* selection);
    bool OffsetLocation(FCMusicRegion* selection);
    bool SelectAdjacentRegion(FCMusicRegion* selection, bool forwards);

    // Whether the selection's last measure is at or beyond the document's last measure.
    // False when the host gives no whole-document region.
    static bool SelectionReachesDocumentEnd(const FCMusicRegion* selection);
    // The largest region identifier of the list, never below 0; a new identifier is one more.
    static int16_t GetHighestRegionID(const FCMeasureNumberRegions* regions);
    // Fills ids with count identifiers for new regions: wanted, wanted + 1 and so on, each
    // where no region of the list holds it nor any of alsoTaken (nor one given before it);
    // one taken is replaced by one above all in use, and where that does not fit 16 bits by
    // the lowest positive one free. False when there are not enough.
    static bool NewRegionIDs(const FCMeasureNumberRegions* regions, int32_t wanted, int32_t count, int16_t* ids,
                             const std::set<int16_t>* alsoTaken = nullptr);
    // The region identifiers that the separate measure numbers of the whole document carry,
    // into ids. A deleted region's numbers stay in the score: a new region given their
    // identifier would adopt them. The caller makes the score the host's current part. False
    // when the host refused a read on the way.
    static bool ReadSeparateNumberIDs(std::set<int16_t>* ids);
    // Re-points the separate measure numbers of every cell of the range (staff slots and
    // measures, inclusive) that belong to region fromID to region toID. The caller makes the
    // score the host's current part. False, at once, when the host refuses a save.
    static bool MoveSeparateNumbers(const FCMusicRegion* range, int16_t fromID, int16_t toID);
};

#endif
