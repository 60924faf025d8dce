// The alignment of separate measure numbers: Align to Top and Align to Bottom (within each
// region and each staff of the selection, every number takes the highest or the lowest
// vertical offset among them), and Align All to Top and Align All to Bottom, which first give
// every selected measure that a region numbers a number with offsets 0 on each staff where the
// region has one, since a number without a manual edit sits where an edit with offsets 0 would
// put it. A region's separate number in a measure the region does not number is never shown,
// so none is made there: over a whole score that would be every region in every measure.
//
// Both visit the regions of the document in list order and, for each region, every staff of
// the selection. Loading a staff's cells from the host for every region would cost regions
// times cells. Instead each staff's cells are read once, when a region first needs them, and
// kept as the host holds them after each save and creation, with the numbers filed by region
// identifier in the order a walk over the cells meets them (measures, then a cell's numbers
// first to last). Every save and creation, its order and its bytes, are those of a walk that
// loads the cells afresh each time.
//
// Every write is checked: a refused one ends the task at once with false, and the framework
// cancels the edit block.
#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmeasure.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcseparatemeasurenumber.h"
#include "framework/fcstaff.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Where the search for the highest (lowest) offset starts: an offset below (above) it is
// never taken, so numbers moved that far out are brought back to it.
constexpr int16_t kTopStart = -10000;
constexpr int16_t kBottomStart = 10000;

// One separate measure number as the host holds it: its key and its bytes. Kept this small
// because a whole-score Align All keeps every number it creates.
struct Number {
    int16_t key[3];
    uint8_t bytes[FCSeparateMeasureNumber::kSize];

    static Number Of(const FCSeparateMeasureNumber* record) {
        Number n;
        for (int i = 0; i < 3; i++) n.key[i] = record->GetKeyWord(i);
        std::memcpy(n.bytes, record->GetRecordBytes(), sizeof n.bytes);
        return n;
    }
    void Into(FCSeparateMeasureNumber* record) const {
        record->SetKey(key[0], key[1], key[2]);
        std::memcpy(record->GetRecordBytes(), bytes, sizeof bytes);
    }
};

// A number's place among a staff's cells: the cell (its measure less the selection's first)
// and its position in the cell.
struct Place {
    int32_t cell;
    int32_t index;
    bool operator<(const Place& other) const { return cell != other.cell ? cell < other.cell : index < other.index; }
};

// The cells of one staff in the selection's measures.
class StaffNumbers {
public:
    StaffNumbers(int32_t staff, int32_t firstMeasure, int32_t lastMeasure) : staff_(staff), first_(firstMeasure) {
        // A 32-bit counter, so that a selection ending at the largest measure still ends.
        const int32_t count = lastMeasure >= firstMeasure ? lastMeasure - firstMeasure + 1 : 0;
        cells_.resize(static_cast<size_t>(count));
        FCSeparateMeasureNumbers numbers;
        for (int32_t c = 0; c < count; c++) {
            FCCell cell(first_ + c, staff_);
            numbers.LoadAllInCell(&cell);
            for (int32_t i = 0; i < numbers.GetCount(); i++) Append(c, Number::Of(numbers.GetItemAt(i)));
        }
    }

    // The places of the region's numbers in walk order; empty when the staff has none.
    const std::vector<Place>& Of(int16_t regionId) const {
        static const std::vector<Place> kNone;
        auto it = byRegion_.find(regionId);
        return it == byRegion_.end() ? kNone : it->second;
    }
    Number& At(const Place& place) { return cells_[place.cell][place.index]; }

    // Gives every cell of the measures first .. last (the region's) that holds no number of
    // the region one with everything but the region identifier 0, and flags its measure. False
    // at the first write the host refuses.
    bool FillIn(int16_t regionId, int32_t firstMeasure, int32_t lastMeasure) {
        const int32_t from = std::max<int32_t>(0, firstMeasure - first_);
        const int32_t to = std::min<int32_t>(static_cast<int32_t>(cells_.size()) - 1, lastMeasure - first_);
        if (from > to) return true;
        std::vector<Place> had;
        had.swap(byRegion_[regionId]);
        std::vector<Place>& now = byRegion_[regionId];
        now.reserve(had.size() + static_cast<size_t>(to - from + 1));
        size_t next = 0;
        for (; next < had.size() && had[next].cell < from; next++) now.push_back(had[next]);
        for (int32_t c = from; c <= to; c++) {
            bool holds = false;
            for (; next < had.size() && had[next].cell == c; next++) {
                now.push_back(had[next]);
                holds = true;
            }
            if (holds) continue;
            FCCell cell(first_ + c, staff_);
            FCSeparateMeasureNumber made;
            made.SetCell(&cell);
            made.SetRegionID(regionId);
            const bool created = made.SaveNew();
            // The measure is flagged whether or not the record could be made; then a refused
            // write fails. A measure that does not load is not written, and that is no refusal,
            // unless the host names it still: then its load was refused.
            FCMeasure measure;
            bool flagged = true;
            const int16_t measureNumber = static_cast<int16_t>(cell.GetMeasure());
            if (measure.Load(measureNumber)) {
                measure.SetFlags(static_cast<uint16_t>(measure.GetFlags() | FCMeasure::kFlagPositionsAligned));
                flagged = measure.Save();
            } else {
                measure.NoteRefusedIfNamedAfter(static_cast<int16_t>(measureNumber - 1), 0, 0);
            }
            if (!created || !flagged) return false;
            if (made.GetInstance() == static_cast<int32_t>(cells_[c].size())) {
                Append(c, Number::Of(&made), &now);
            } else {
                // The host put the record behind a gap in the cell's instances, where a walk
                // from instance 0 does not reach it; whatever now stands right after the
                // cell's last number is what a walk would find.
                ReadOn(c, regionId, &now);
            }
        }
        for (; next < had.size(); next++) now.push_back(had[next]);
        return true;
    }

private:
    // Adds a number at the end of its cell, filed under its region (or into the given list,
    // the one being rebuilt for that region).
    void Append(int32_t c, const Number& n, std::vector<Place>* filing = nullptr) {
        const Place place{c, static_cast<int32_t>(cells_[c].size())};
        cells_[c].push_back(n);
        FCSeparateMeasureNumber record;
        n.Into(&record);
        if (filing != nullptr) {
            filing->push_back(place);
            return;
        }
        byRegion_[record.GetRegionID()].push_back(place);
    }

    // Reads the cell on from its last known number, as a walk over it would go on.
    void ReadOn(int32_t c, int16_t regionId, std::vector<Place>* filing) {
        FCCell cell(first_ + c, staff_);
        FCSeparateMeasureNumber working;
        working.SetCell(&cell);
        working.SetKey(static_cast<int16_t>(staff_), static_cast<int16_t>(first_ + c),
                       static_cast<int16_t>(static_cast<int32_t>(cells_[c].size()) - 1));
        while (working.LoadNext()) {
            const Number n = Number::Of(&working);
            if (working.GetRegionID() == regionId) {
                Append(c, n, filing);
                continue;
            }
            // Another region's list is already in walk order: the number goes where its cell
            // falls.
            std::vector<Place>& other = byRegion_[working.GetRegionID()];
            const Place place{c, static_cast<int32_t>(cells_[c].size())};
            cells_[c].push_back(n);
            other.insert(std::upper_bound(other.begin(), other.end(), place), place);
        }
    }

    int32_t staff_;
    int32_t first_;
    std::vector<std::vector<Number>> cells_;
    std::map<int16_t, std::vector<Place>> byRegion_;
};

// The staves of the selection, each read when a region first needs it.
class SelectionNumbers {
public:
    explicit SelectionNumbers(const FCMusicRegion* selection) : selection_(selection) {}
    StaffNumbers& Of(int32_t staff) {
        std::unique_ptr<StaffNumbers>& numbers = staves_[staff];
        if (!numbers)
            numbers = std::make_unique<StaffNumbers>(staff, selection_->GetStartMeasure(), selection_->GetEndMeasure());
        return *numbers;
    }

private:
    const FCMusicRegion* selection_;
    std::map<int32_t, std::unique_ptr<StaffNumbers>> staves_;
};

// Within each region of the list and each staff of the selection, every number takes the
// highest (to the top) or lowest vertical offset among them. True when at least one number
// of a listed region lay in the selection; false then also at the first refused save.
bool AlignNumbers(const FCMusicRegion* selection, const FCMeasureNumberRegions* regions, SelectionNumbers* numbers,
                  bool toTop) {
    bool changed = false;
    FCSeparateMeasureNumber record;
    for (int32_t r = 0; r < regions->GetCount(); r++) {
        const int16_t regionId = regions->GetItemAt(r)->GetRegionID();
        for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
            const int32_t staff = host::FX_SlotToInst(slot, selection->GetStartReference());
            StaffNumbers& cells = numbers->Of(staff);
            const std::vector<Place>& places = cells.Of(regionId);
            if (places.empty()) continue;
            int16_t value = toTop ? kTopStart : kBottomStart;
            for (const Place& place : places) {
                cells.At(place).Into(&record);
                const int16_t offset = record.GetVerticalOffset();
                if (toTop ? offset > value : offset < value) value = offset;
            }
            // Every number of the region is saved, also those already at the value.
            for (const Place& place : places) {
                Number& n = cells.At(place);
                n.Into(&record);
                record.SetVerticalOffset(value);
                if (!record.Save()) return false;
                n = Number::Of(&record);
            }
            changed = true;
        }
    }
    return changed;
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

}  // namespace

bool FCManualEditsBlockHandler::AlignManualEdits(const FCMusicRegion* selection, bool toTop) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    SelectionNumbers numbers(selection);
    return AlignNumbers(selection, &regions, &numbers, toTop);
}

bool FCPositionsBlockHandler::AlignAllNumbers(const FCMusicRegion* selection, bool toTop) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    SelectionNumbers numbers(selection);
    {
        FCPart part(-1);
        const bool linkedPart = part.GetPartID() != 0;
        // A staff record does not change while the task runs: each is loaded once.
        std::map<int32_t, std::unique_ptr<FCStaff>> staves;
        for (int32_t r = 0; r < regions.GetCount(); r++) {
            const FCMeasureNumberRegion* region = regions.GetItemAt(r);
            const bool partSettings =
                linkedPart && HostVersionFrom(host_version::kPartSettings) && !region->GetPartsFollowScore();
            const int16_t regionId = region->GetRegionID();
            for (int32_t slot = selection->GetStartSlot(); slot <= selection->GetEndSlot(); slot++) {
                const int32_t staffNumber = host::FX_SlotToInst(slot, selection->GetStartReference());
                std::unique_ptr<FCStaff>& staff = staves[staffNumber];
                if (!staff) {
                    // A staff that does not load keeps zero bytes: no flag, so it takes part.
                    staff = std::make_unique<FCStaff>();
                    staff->Load(static_cast<int16_t>(staffNumber));
                }
                if (!StaffTakesPart(*staff, slot, selection, region, partSettings)) continue;
                StaffNumbers& cells = numbers.Of(staffNumber);
                // Nothing is made on a staff where the region has no edit in the selection.
                if (cells.Of(regionId).empty()) continue;
                if (!cells.FillIn(regionId, region->GetStartMeasure(), region->GetEndMeasure())) return false;
            }
        }
    }
    // Every staff of the selection, also those that took no part above: their numbers are
    // still aligned among themselves. The region list is the one loaded above: nothing here
    // writes a region.
    return AlignNumbers(selection, &regions, &numbers, toTop);
}
