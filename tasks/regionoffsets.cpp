// The Regions tasks that shift a region's numbering or its place, and that step through the
// regions: Offset Numbering, Offset Location, Select Previous and Select Next.
#include "tasks/fcregionsblockhandler.h"

#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "shell/hostfunctions.h"
#include "taskwindow/tasksettings.h"
#include "tasks/coveredregions.h"
#include "ui/fcui.h"

#include <cstdint>

namespace {

// The first numbers a region may show after Offset Numbering.
constexpr int32_t kLowestFirstNumber = 1;
constexpr int32_t kHighestFirstNumber = 20000;

}  // namespace

bool FCRegionsBlockHandler::OffsetNumbering(FCMusicRegion* selection) {
    // 64 bits: a setting taken from the file unclamped cannot overflow the sum.
    const int64_t offset = GetTaskSettings().numberingOffset;
    return ChangeCoveredRegions(selection, [offset](FCMeasureNumberRegion* region) {
        // The number the region shows, up to 32768: read in 16 bits, a region numbered from
        // 32768 would seem to start at -32768 and be brought to the lower bound.
        const int64_t first = region->GetStartNumber();
        int64_t wanted = first + offset;
        if (wanted < kLowestFirstNumber) wanted = kLowestFirstNumber;
        if (wanted > kHighestFirstNumber) wanted = kHighestFirstNumber;
        if (wanted == first) return kRegionUnchanged;
        region->SetStartNumber(static_cast<int32_t>(wanted));
        return SaveRegion(region);
    });
}

bool FCRegionsBlockHandler::OffsetLocation(FCMusicRegion* selection) {
    const int32_t offset = GetTaskSettings().locationOffset;
    return ChangeCoveredRegions(selection, [offset](FCMeasureNumberRegion* region) {
        const int32_t first = region->GetStartMeasure();
        const int32_t end = region->GetStoredEndMeasure();
        const int32_t newFirst = first + offset;
        int32_t newEnd = end + offset;
        if (newFirst < 1 || newFirst == first) return kRegionUnchanged;
        // The stored end is a 16-bit word: a region moved towards the largest measure keeps
        // every measure a region can reach and ends at the limit instead of wrapping round.
        if (newEnd > INT16_MAX) newEnd = INT16_MAX;
        // No place for it in 16 bits, or a region that covered measures would cover none:
        // it stays where it is, like one that would start before the first measure.
        if (newFirst > INT16_MAX || newEnd - 1 < INT16_MIN) return kRegionUnchanged;
        if (end > first && newEnd <= newFirst) return kRegionUnchanged;
        region->SetStartMeasure(static_cast<int16_t>(newFirst));
        region->SetEndMeasure(static_cast<int16_t>(newEnd - 1));
        return SaveRegion(region);
    });
}

namespace {

// Puts the region's measures into the selection, from its first position, on the same staves.
// False when the host refused the selection.
bool SelectRegion(FCMusicRegion* selection, const FCMeasureNumberRegion* target) {
    selection->SetStartMeasure(target->GetStartMeasure());
    selection->SetStartPosition(0);
    // Only a region that numbers measures is selected: its last measure fits 16 bits.
    selection->SetEndMeasure(static_cast<int16_t>(target->GetEndMeasure()));
    // A selection read from another document must not land in the one now in front.
    if (selection->GetDocumentID() == static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument()))
        return HandSelectionToHost(selection);
    return true;
}

}  // namespace

bool FCRegionsBlockHandler::SelectAdjacentRegion(FCMusicRegion* selection, bool forwards) {
    if (selection == nullptr) return false;
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    const int32_t count = regions.GetCount();
    if (count == 0) return false;
    const bool reaches = SelectionReachesDocumentEnd(selection);
    FCMusicRegion wholeDocument;
    wholeDocument.LoadWholeDocument();
    const int32_t documentLast = wholeDocument.GetEndMeasure();
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();

    // A region that covers no measure is stepped over: selected, it would be a reversed
    // selection the host refuses, and the user could never step past it.
    auto numbers = [&regions](int32_t i) {
        const FCMeasureNumberRegion* region = regions.GetItemAt(i);
        return region->GetEndMeasure() >= region->GetStartMeasure();
    };
    int32_t current = -1;
    for (int32_t i = 0; i < count && current < 0; i++) {
        const FCMeasureNumberRegion* region = regions.GetItemAt(i);
        if (region->GetStartMeasure() != s || !numbers(i)) continue;
        const int32_t last = region->GetEndMeasure();
        // A region running past the document's end is current for a selection that reaches it.
        if (last <= documentLast ? last == e : reaches) current = i;
    }
    if (current < 0) {
        int32_t first = 0;
        while (first < count && !numbers(first)) first++;
        if (first == count) return false;
        // Nothing to bring into view when the host did not take the selection.
        if (!SelectRegion(selection, regions.GetItemAt(first))) return false;
        ScrollToMeasure(selection->GetStartMeasure());
        return true;
    }
    // Round the list in the task's direction to the next region that numbers measures; the
    // current one itself when it is the only one.
    int32_t target = current;
    do {
        target = forwards ? target + 1 : target - 1;
        if (target < 0) target = count - 1;
        if (target >= count) target = 0;
    } while (!numbers(target));
    return SelectRegion(selection, regions.GetItemAt(target));
}
