// How a measure number region relates to measures and to the user's selection. A region is
// given by its first and last measure (the last one inclusive, one below the stored end), a
// selection by its first and last measure, both inclusive. Measures are the host's signed
// 16-bit values; the tests take them as 32-bit integers so that a region whose stored end
// equals its first measure (last = first - 1) never wraps around into covering everything.
#ifndef ARDO_TASKS_REGIONCOVERAGE_H
#define ARDO_TASKS_REGIONCOVERAGE_H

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

#endif
