// The handlers of the Manual Edits group (tasks 1010 to 1013) and the Positions group
// (tasks 1014 and 1015), which works with the same manual edits: the separate measure numbers
// in the cells of the user's selection.
#ifndef ARDO_TASKS_FCMANUALEDITSBLOCKHANDLER_H
#define ARDO_TASKS_FCMANUALEDITSBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"

#include <cstdint>
#include <functional>

class FCCell;
class FCMusicRegion;
class FCSeparateMeasureNumbers;

class FCManualEditsBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;

    // Each routine answers false when the selection holds nothing to work on, or when the
    // host refused a write (the framework then cancels the block, so that no half-done task
    // stays in the score).

    // Records with one of the flag bits 0x1, 0x2, 0x4 lose their offsets, the others go.
    bool RemovePositioning(const FCMusicRegion* selection);
    // Every record goes.
    bool ResetDefaults(const FCMusicRegion* selection);
    // Within each region and each staff of the selection, every record takes the highest (to
    // the top) or lowest vertical offset among them.
    bool AlignManualEdits(const FCMusicRegion* selection, bool toTop);

protected:
    // What a walk does with one cell's records, loaded afresh from the host: false stops the
    // walk (a write the host refused).
    using CellVisit = std::function<bool(FCCell* cell, FCSeparateMeasureNumbers* numbers)>;

    // Every measure of the selection on one staff, first to last. False when a visit stopped.
    static bool WalkStaff(const FCMusicRegion* selection, int32_t staff, const CellVisit& visit);
    // Every cell of the selection: staff slots outer, measures inner; nothing when the last
    // slot lies before the first. False when a visit stopped.
    static bool WalkCells(const FCMusicRegion* selection, const CellVisit& visit);
};

class FCPositionsBlockHandler : public FCManualEditsBlockHandler {
public:
    using FCManualEditsBlockHandler::FCManualEditsBlockHandler;

    // Gives every cell of the selection a record with offsets 0 on each staff where a region
    // already has one there, then aligns as AlignManualEdits does.
    bool AlignAllNumbers(const FCMusicRegion* selection, bool toTop);
};

#endif
