/*
 * Compares inclusive measure bounds in plain integers, and wraps two host operations whose success
 * is read from the host's refusal state afterwards.
 */
#include "tasks/regioncoverage.h"

#include "shell/hostfunctions.h"

bool HandSelectionToHost(const FCMusicRegion* selection) {
    // The bridge notes the refusal.
    host::FX_SetCurERegion(selection->GetStructure());
    // The state spans the task run, so an earlier refused read also gives false.
    return !host::ReadRefused();
}

bool LoadRegionList(FCMeasureNumberRegions* regions) {
    regions->LoadAll();
    return !host::ReadRefused();
}

bool RegionCoversMeasure(int32_t first, int32_t last, int32_t m) { return first <= m && m <= last; }

bool RegionStartsInside(int32_t first, int32_t s, int32_t e) { return s <= first && first <= e; }

bool RegionEndsInside(int32_t last, int32_t s, int32_t e) { return s <= last && last <= e; }

// Region 5..20 with selection 3..10 counts only if reachesDocumentEnd is set.
bool RegionFullyCovered(int32_t first, int32_t last, int32_t s, int32_t e, bool reachesDocumentEnd) {
    return RegionStartsInside(first, s, e) && (RegionEndsInside(last, s, e) || reachesDocumentEnd);
}

bool RegionOverlaps(int32_t first, int32_t last, int32_t s, int32_t e) { return first <= e && last >= s; }

bool RegionContains(int32_t first, int32_t last, int32_t s, int32_t e) {
    return RegionCoversMeasure(first, last, s) && RegionCoversMeasure(first, last, e);
}

// A region without measures follows itself: first 5, last 4 gives 5 == 4 + 1.
bool RegionFollows(int32_t lastOfA, int32_t firstOfB) { return firstOfB == lastOfA + 1; }

int32_t SelectionMeasureCount(int32_t s, int32_t e) { return e - s + 1; }
