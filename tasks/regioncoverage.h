// How a measure number region relates to measures and to the user's selection. A region is
// given by its first and last measure (the last one inclusive, one below the stored end), a
// selection by its first and last measure, both inclusive. Measures are the host's signed
// 16-bit values; the tests take them as 32-bit integers so that a region whose stored end
// equals its first measure (last = first - 1) never wraps around into covering everything.
#ifndef ARDO_TASKS_REGIONCOVERAGE_H
#define ARDO_TASKS_REGIONCOVERAGE_H

#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"

#include <cstdint>

// The region covers measure m.
bool RegionCoversMeasure(int32_t first, int32_t last, int32_t m);
// The region's first (last) measure lies inside the selection s .. e.
bool RegionStartsInside(int32_t first, int32_t s, int32_t e);
bool RegionEndsInside(int32_t last, int32_t s, int32_t e);
// Starts inside and either ends inside or the selection runs to the document's end: a region
// that starts inside such a selection counts as covered however far its end lies beyond.
bool RegionFullyCovered(int32_t first, int32_t last, int32_t s, int32_t e, bool reachesDocumentEnd);
// The region shares at least one measure with the selection.
bool RegionOverlaps(int32_t first, int32_t last, int32_t s, int32_t e);
// The region covers both ends of the selection.
bool RegionContains(int32_t first, int32_t last, int32_t s, int32_t e);
// Region B begins right after region A's last measure.
bool RegionFollows(int32_t lastOfA, int32_t firstOfB);
// How many measures the selection s .. e holds.
int32_t SelectionMeasureCount(int32_t s, int32_t e);

// Loads every region of the document into the list. False when a read of this task run was
// refused, a record the host had just named that would not load among them: the list is
// then not what the document holds, and the task must not act on it.
bool LoadRegionList(FCMeasureNumberRegions* regions);

// Hands the selection to the host as its new selection. False when the host refused it; a
// host without the function is no refusal (the selection stays as it was, the task makes do).
bool HandSelectionToHost(const FCMusicRegion* selection);

// The same tests on a loaded region (its first measure and GetEndMeasure, the last one) and a
// selection (its first and last measure).
inline bool RegionCoversMeasure(const FCMeasureNumberRegion* region, int32_t m) {
    return RegionCoversMeasure(region->GetStartMeasure(), region->GetEndMeasure(), m);
}
inline bool RegionFullyCovered(const FCMeasureNumberRegion* region, const FCMusicRegion* selection,
                               bool reachesDocumentEnd) {
    return RegionFullyCovered(region->GetStartMeasure(), region->GetEndMeasure(), selection->GetStartMeasure(),
                              selection->GetEndMeasure(), reachesDocumentEnd);
}
inline bool RegionOverlaps(const FCMeasureNumberRegion* region, const FCMusicRegion* selection) {
    return RegionOverlaps(region->GetStartMeasure(), region->GetEndMeasure(), selection->GetStartMeasure(),
                          selection->GetEndMeasure());
}
inline bool RegionContains(const FCMeasureNumberRegion* region, const FCMusicRegion* selection) {
    return RegionContains(region->GetStartMeasure(), region->GetEndMeasure(), selection->GetStartMeasure(),
                          selection->GetEndMeasure());
}
inline bool RegionFollows(const FCMeasureNumberRegion* a, const FCMeasureNumberRegion* b) {
    return RegionFollows(a->GetEndMeasure(), b->GetStartMeasure());
}

#endif
