// The routines of Join Adjacent and the four Align tasks as they were first written: every
// pass reloads the region list and the cells it needs from the host. They are slow on large
// scores (regions times cells) but plain to check by reading.
// The reference plug-in of the differential test is the real plug-in with these in place of
// the shipped routines; the shipped ones must give the same documents, reports and writes.
#include "framework/fccell.h"
#include "framework/fcmeasure.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcseparatemeasurenumber.h"
#include "framework/fcstaff.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "tasks/fcmanualeditsblockhandler.h"
#include "tasks/fcregionsblockhandler.h"
#include "tasks/regioncoverage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Re-points the separate measure numbers of the range with the score as the host's current
// part, and switches back whatever the outcome.
bool MoveSeparateNumbersInScore(FCPart* score, const FCMusicRegion* range, int16_t fromID, int16_t toID) {
    score->SwitchTo();
    const bool moved = FCRegionsBlockHandler::MoveSeparateNumbers(range, fromID, toID);
    score->SwitchBack();
    return moved;
}

// List positions of regions filed under a measure (their first or their last), ordered by
// that measure and, under one measure, in list order.
using MeasureIndex = std::vector<std::pair<int32_t, int32_t>>;

void Sort(MeasureIndex* index) { std::sort(index->begin(), index->end()); }

// The list positions filed under measure m, in list order.
std::pair<MeasureIndex::const_iterator, MeasureIndex::const_iterator> FiledUnder(const MeasureIndex& index, int32_t m) {
    return {std::lower_bound(index.begin(), index.end(), std::make_pair(m, INT32_MIN)),
            std::upper_bound(index.begin(), index.end(), std::make_pair(m, INT32_MAX))};
}

// Where the search for the highest (lowest) offset starts.
constexpr int16_t kTopStart = -10000;
constexpr int16_t kBottomStart = 10000;

// Whether a cell's records hold one of the region.
bool HoldsRegion(const FCSeparateMeasureNumbers* numbers, int16_t regionId) {
    for (int32_t i = 0; i < numbers->GetCount(); i++)
        if (numbers->GetItemAt(i)->GetRegionID() == regionId) return true;
    return false;
}

// Whether the region shows numbers on the staff in the selection's slot: a staff without the
// flag always does; one with it only as the first selected staff of a region shown on the top
// staff, or as the last selected staff of a region shown on the bottom staff.
bool StaffTakesPart(const FCStaff& staff, int32_t slot, const FCMusicRegion* selection,
                    const FCMeasureNumberRegion* region, bool partSettings) {
    if ((staff.GetFlags() & FCStaff::kFlagMeasureNumbers) == 0) return true;
    if (slot == selection->GetStartSlot() && region->GetShowOnTopStaff(partSettings)) return true;
    return slot == selection->GetEndSlot() && region->GetShowOnBottomStaff(partSettings);
}

// Gives the cell a record of the region with everything else 0, and flags its measure. The
// measure is flagged whether or not the record could be made; then a refused write fails.
bool AddDefaultRecord(FCCell* cell, int16_t regionId) {
    FCSeparateMeasureNumber made;
    made.SetCell(cell);
    made.SetRegionID(regionId);
    const bool created = made.SaveNew();
    FCMeasure measure;
    bool flagged = true;
    // A measure that does not load is not written, and that is no refusal.
    if (measure.Load(static_cast<int16_t>(cell->GetMeasure()))) {
        measure.SetFlags(static_cast<uint16_t>(measure.GetFlags() | FCMeasure::kFlagPositionsAligned));
        flagged = measure.Save();
    }
    return created && flagged;
}

}  // namespace

bool FCRegionsBlockHandler::JoinAdjacent(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    FCPart score(0);
    FCMusicRegion wholeDocument;
    score.SwitchTo();
    wholeDocument.LoadWholeDocument();
    score.SwitchBack();

    bool joined = false;
    for (;;) {
        FCMeasureNumberRegions regions;
        regions.LoadAll();
        // The regions that start inside the selection, by first measure, each in list order:
        // the first follower of a region is then found at once instead of by a walk through
        // the whole list.
        MeasureIndex startingAt;
        for (int32_t j = 0; j < regions.GetCount(); j++) {
            const int32_t first = regions.GetItemAt(j)->GetStartMeasure();
            if (RegionStartsInside(first, s, e)) startingAt.emplace_back(first, j);
        }
        Sort(&startingAt);
        FCMeasureNumberRegion* x = nullptr;
        FCMeasureNumberRegion* y = nullptr;
        for (int32_t i = 0; i < regions.GetCount() && y == nullptr; i++) {
            FCMeasureNumberRegion* candidate = regions.GetItemAt(i);
            if (!RegionEndsInside(candidate->GetEndMeasure(), s, e)) continue;
            const auto followers = FiledUnder(startingAt, candidate->GetEndMeasure() + 1);
            for (auto follower = followers.first; follower != followers.second; ++follower) {
                // A pair is two regions: a region that covers no measure does not follow itself.
                if (follower->second == i) continue;
                x = candidate;
                y = regions.GetItemAt(follower->second);
                break;
            }
        }
        if (y == nullptr) return joined;
        if (!MoveSeparateNumbersInScore(&score, &wholeDocument, y->GetRegionID(), x->GetRegionID())) return false;
        x->SetEndMeasure(static_cast<int16_t>(y->GetEndMeasure()));
        if (!x->Save()) return false;
        if (!y->RemoveData()) return false;
        joined = true;
    }
}

bool FCManualEditsBlockHandler::AlignManualEdits(const FCMusicRegion* selection, bool toTop) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    bool changed = false;
    for (int32_t r = 0; r < regions.GetCount(); r++) {
        const int16_t regionId = regions.GetItemAt(r)->GetRegionID();
        for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
            const int32_t staff = host::FX_SlotToInst(slot, selection->GetStartReference());
            int16_t value = toTop ? kTopStart : kBottomStart;
            bool found = false;
            WalkStaff(selection, staff, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                for (int32_t i = 0; i < numbers->GetCount(); i++) {
                    const FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
                    if (number->GetRegionID() != regionId) continue;
                    found = true;
                    const int16_t offset = number->GetVerticalOffset();
                    if (toTop ? offset > value : offset < value) value = offset;
                }
                return true;
            });
            if (!found) continue;
            // Every record of the region is saved, also those already at the value.
            const bool written = WalkStaff(selection, staff, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                for (int32_t i = 0; i < numbers->GetCount(); i++) {
                    FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
                    if (number->GetRegionID() != regionId) continue;
                    number->SetVerticalOffset(value);
                    if (!number->Save()) return false;
                }
                return true;
            });
            if (!written) return false;
            changed = true;
        }
    }
    return changed;
}

bool FCPositionsBlockHandler::AlignAllNumbers(const FCMusicRegion* selection, bool toTop) {
    {
        FCMeasureNumberRegions regions;
        regions.LoadAll();
        FCPart part(-1);
        const bool linkedPart = part.GetPartID() != 0;
        for (int32_t r = 0; r < regions.GetCount(); r++) {
            const FCMeasureNumberRegion* region = regions.GetItemAt(r);
            const bool partSettings =
                linkedPart && HostVersionFrom(host_version::kPartSettings) && !region->GetPartsFollowScore();
            const int16_t regionId = region->GetRegionID();
            for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
                const int32_t staffNumber = host::FX_SlotToInst(slot, selection->GetStartReference());
                // A staff that does not load keeps zero bytes: no flag, so it takes part.
                FCStaff staff;
                staff.Load(static_cast<int16_t>(staffNumber));
                if (!StaffTakesPart(staff, slot, selection, region, partSettings)) continue;
                bool found = false;
                WalkStaff(selection, staffNumber, [&](FCCell*, FCSeparateMeasureNumbers* numbers) {
                    found = found || HoldsRegion(numbers, regionId);
                    return true;
                });
                // Nothing is made on a staff where the region has no edit in the selection.
                if (!found) continue;
                // Only in the measures the region numbers: its number shows nowhere else.
                const bool written =
                    WalkStaff(selection, staffNumber, [&](FCCell* cell, FCSeparateMeasureNumbers* numbers) {
                        return HoldsRegion(numbers, regionId) || !RegionCoversMeasure(region, cell->GetMeasure()) ||
                               AddDefaultRecord(cell, regionId);
                    });
                if (!written) return false;
            }
        }
    }
    // Every staff of the selection, also those that took no part above: their records are
    // still aligned among themselves.
    return AlignManualEdits(selection, toTop);
}
