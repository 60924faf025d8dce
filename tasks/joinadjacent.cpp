// Join Adjacent: each pair of adjacent regions whose boundary lies inside the selection
// becomes one region, pass after pass, until no pair is left. The earlier region of a pair
// keeps its settings and runs on to the later one's last measure; the separate measure
// numbers of the later one, anywhere in the score, are handed over to it.
//
// A hand-over walks every cell of the score (staff slots, then measures, then a cell's
// numbers last to first) and saves each number of the absorbed region. Walking the score
// anew for every join would cost joins times cells, so the cells are read once, at the
// first join, and every number keeps its place in that walk, filed under its region
// identifier: a join saves exactly the numbers the walk would meet, in the walk's order,
// and files them under the identifier they now carry. The region list is kept as well: the
// absorbed region leaves it and the kept one is loaded again, which is what a fresh list
// would hold; the pairs are looked up in an index that each join updates where it changed.
//
// Every write is checked: a refused one ends the task at once with false, and the framework
// cancels the edit block.
#include "tasks/fcregionsblockhandler.h"

#include "framework/fccell.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcseparatemeasurenumber.h"
#include "shell/hostfunctions.h"
#include "tasks/regioncoverage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The separate measure numbers of a range of cells, read once and kept as the host holds
// them after each save.
class FiledNumbers {
public:
    // Reads every cell of the range as a hand-over walks it. A staff that two slots name is
    // read once; its numbers then stand in the walk at both slots, as a walk meets them twice.
    void Read(const FCMusicRegion* range) {
        std::map<int32_t, std::pair<size_t, size_t>> staffVisits;  // staff: its first slot's stretch of the walk
        // 32-bit counters: a range that ends at the largest slot or measure must still end.
        for (int32_t slot = range->GetStartSlot(); slot <= range->GetEndSlot(); slot++) {
            const int32_t staff = host::FX_SlotToInst(slot, range->GetStartReference());
            const size_t begin = walk_.size();
            auto seen = staffVisits.find(staff);
            if (seen != staffVisits.end()) {
                for (size_t i = seen->second.first; i < seen->second.second; i++) File(walk_[i]);
                continue;
            }
            std::unique_ptr<FCSeparateMeasureNumbers> numbers(new FCSeparateMeasureNumbers());
            for (int32_t measure = range->GetStartMeasure(); measure <= range->GetEndMeasure(); measure++) {
                FCCell cell(measure, staff);
                if (numbers->LoadAllInCell(&cell) == 0) continue;
                for (int32_t i = numbers->GetCount() - 1; i >= 0; i--) File(numbers->GetItemAt(i));
                cells_.push_back(std::move(numbers));
                numbers = std::make_unique<FCSeparateMeasureNumbers>();
            }
            staffVisits[staff] = {begin, walk_.size()};
        }
    }

    // Hands the numbers of region fromID over to toID, saving each in the walk's order.
    // False at the first save the host refuses.
    bool Move(int16_t fromID, int16_t toID) {
        auto from = byRegion_.find(fromID);
        if (from == byRegion_.end()) return true;
        for (size_t place : from->second) {
            FCSeparateMeasureNumber* number = walk_[place];
            // A number met a second time (its staff under two slots) was handed over already.
            if (number->GetRegionID() != fromID) continue;
            number->SetRegionID(toID);
            if (!number->Save()) return false;
        }
        if (fromID == toID) return true;
        // The smaller list goes into the larger, so that a long chain of joins moves each
        // place a few times rather than once per join.
        std::set<size_t> moved;
        moved.swap(from->second);
        byRegion_.erase(from);
        std::set<size_t>& to = byRegion_[toID];
        if (moved.size() > to.size()) moved.swap(to);
        to.insert(moved.begin(), moved.end());
        return true;
    }

private:
    void File(FCSeparateMeasureNumber* number) {
        byRegion_[number->GetRegionID()].insert(walk_.size());
        walk_.push_back(number);
    }

    std::vector<std::unique_ptr<FCSeparateMeasureNumbers>> cells_;  // the cells that hold numbers
    std::vector<FCSeparateMeasureNumber*> walk_;                    // every number where the walk meets it
    std::map<int16_t, std::set<size_t>> byRegion_;                  // places in the walk, per identifier
};

// The regions of the list that can form pairs inside the selection s .. e, by list position:
// those that start inside, under their first measure; those that end inside, under their
// last; and the ones among the latter that some other region follows.
class PairIndex {
public:
    PairIndex(int32_t s, int32_t e) : s_(s), e_(e) {}

    void Build(const FCMeasureNumberRegions* regions) {
        startingAt_.clear();
        endingAt_.clear();
        withFollower_.clear();
        first_.assign(static_cast<size_t>(regions->GetCount()), 0);
        last_.assign(static_cast<size_t>(regions->GetCount()), 0);
        for (int32_t i = 0; i < regions->GetCount(); i++) {
            first_[i] = regions->GetItemAt(i)->GetStartMeasure();
            last_[i] = regions->GetItemAt(i)->GetEndMeasure();
            // A region that covers no measure takes part in no pair: it would hand its
            // numbering to the measures of the one it absorbed, or lose its own to nothing.
            if (last_[i] < first_[i]) continue;
            if (RegionStartsInside(first_[i], s_, e_)) startingAt_[first_[i]].insert(i);
            if (RegionEndsInside(last_[i], s_, e_)) endingAt_[last_[i]].insert(i);
        }
        for (const auto& ending : endingAt_)
            for (int32_t i : ending.second) Judge(i);
    }

    // The first pair in the order of a walk through the list: the first region, in list
    // order, that another region follows, and the first of its followers. False when none.
    bool FirstPair(int32_t* x, int32_t* y) const {
        if (withFollower_.empty()) return false;
        *x = *withFollower_.begin();
        *y = FirstFollower(*x);
        return true;
    }

    int32_t First(int32_t i) const { return first_[i]; }

    // Region y left the list.
    void Remove(int32_t y) {
        withFollower_.erase(y);
        if (RegionEndsInside(last_[y], s_, e_)) Unfile(&endingAt_, last_[y], y);
        if (!RegionStartsInside(first_[y], s_, e_)) return;
        Unfile(&startingAt_, first_[y], y);
        // The regions that y followed may have lost their last follower: with none left at
        // the boundary, or with only one that is such a region itself.
        auto left = startingAt_.find(first_[y]);
        if (left != startingAt_.end() && left->second.size() > 1) return;
        auto before = endingAt_.find(first_[y] - 1);
        if (before == endingAt_.end()) return;
        for (int32_t i : before->second) Judge(i);
    }

    // Region x, which keeps its first measure, now ends at last.
    void Extend(int32_t x, int32_t last) {
        if (RegionEndsInside(last_[x], s_, e_)) Unfile(&endingAt_, last_[x], x);
        last_[x] = last;
        if (RegionEndsInside(last_[x], s_, e_)) endingAt_[last_[x]].insert(x);
        Judge(x);
    }

private:
    using Filed = std::map<int32_t, std::set<int32_t>>;

    static void Unfile(Filed* index, int32_t measure, int32_t i) {
        auto at = index->find(measure);
        if (at == index->end()) return;
        at->second.erase(i);
        if (at->second.empty()) index->erase(at);
    }

    // The first follower of region i in list order, or -1. Only regions that cover measures
    // are filed, so a region never follows itself.
    int32_t FirstFollower(int32_t i) const {
        auto at = startingAt_.find(last_[i] + 1);
        if (at == startingAt_.end() || at->second.empty()) return -1;
        return *at->second.begin();
    }

    void Judge(int32_t i) {
        if (RegionEndsInside(last_[i], s_, e_) && FirstFollower(i) >= 0)
            withFollower_.insert(i);
        else
            withFollower_.erase(i);
    }

    int32_t s_, e_;
    std::vector<int32_t> first_, last_;
    Filed startingAt_, endingAt_;
    std::set<int32_t> withFollower_;
};

}  // namespace

bool FCRegionsBlockHandler::JoinAdjacent(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    FCPart score(0);
    FCMusicRegion wholeDocument;
    {
        const FCPartSwitch inScore(&score);
        wholeDocument.LoadWholeDocument();
    }

    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    PairIndex pairs(s, e);
    pairs.Build(&regions);
    FiledNumbers numbers;
    bool numbersRead = false;
    bool joined = false;
    for (int32_t xi = 0, yi = 0; pairs.FirstPair(&xi, &yi);) {
        FCMeasureNumberRegion* x = regions.GetItemAt(xi);
        FCMeasureNumberRegion* y = regions.GetItemAt(yi);
        // The separate numbers belong to the score: they are read and handed over with the
        // score as the host's current part.
        {
            const FCPartSwitch inScore(&score);
            if (!numbersRead) numbers.Read(&wholeDocument);
            numbersRead = true;
            if (!numbers.Move(y->GetRegionID(), x->GetRegionID())) return false;
        }
        x->SetEndMeasure(static_cast<int16_t>(y->GetEndMeasure()));
        if (!x->Save()) return false;
        if (!y->RemoveData()) return false;
        joined = true;

        // The list as a fresh load would give it: the absorbed region gone, the kept one as
        // the host now holds it, or, should that not load, the whole list loaded again.
        if (x->Reload() && x->GetStartMeasure() == pairs.First(xi)) {
            pairs.Remove(yi);
            pairs.Extend(xi, x->GetEndMeasure());
        } else {
            if (!LoadRegionList(&regions)) return false;
            pairs.Build(&regions);
        }
    }
    return joined;
}
