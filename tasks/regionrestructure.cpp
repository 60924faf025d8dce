// The Regions tasks that restructure regions: Create, Inherit Adjacent Settings, Delete and
// Cover Holes (Join Adjacent has a file of its own).
//
// Every write is checked. A task whose save, creation or deletion the host refuses stops at
// once and answers false, so that the framework cancels the edit block: the user never gets
// an undo step for a half-changed score, nor a notice about a change that was not kept.
#include "tasks/fcregionsblockhandler.h"

#include "framework/fcenclosure.h"
#include "framework/fcfontinfo.h"
#include "framework/fcfontprefs.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "taskwindow/tasksettings.h"
#include "tasks/regioncoverage.h"
#include "ui/fcui.h"
#include "ui/fctexts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

namespace {

// The last measure a region created to the document's end runs to.
constexpr int16_t kOpenEndMeasure = 999;

// Show flags of the default region: on the top staff, and the two bits the host sets for a
// region of its own making.
constexpr uint16_t kDefaultShowFlags = FCMeasureNumberRegion::kShowTop | 0x0100 | 0x0040;
constexpr uint16_t kDefaultOldestShowFlags = FCMeasureNumberRegion::kOldestShowTop | 0x8000 | 0x1000;
constexpr int16_t kDefaultPosition = 44;
constexpr int kDefaultEnclosureShape = 1;

// Re-points the separate measure numbers of the range with the score as the host's current
// part, and switches back whatever the outcome.
bool MoveSeparateNumbersInScore(FCPart* score, const FCMusicRegion* range, int16_t fromID, int16_t toID) {
    const FCPartSwitch inScore(score);
    return FCRegionsBlockHandler::MoveSeparateNumbers(range, fromID, toID);
}

// The default font of measure numbers: font preference 30, or "Times New Roman" 12 without
// effects when the document has none.
void LoadDefaultFont(FCFontInfo* font) {
    font->SetName("Times New Roman");
    font->SetSize(12);
    font->SetEffects(0);
    FCFontPrefs prefs;
    if (prefs.Load(FCFontPrefs::kMeasureNumberFont)) {
        prefs.GetFontInfo(font);
        return;
    }
    // A preference the host still names was refused, not missing.
    prefs.NoteRefusedIfNamedAfter(prefs.GetKeyWord(0), static_cast<int16_t>(prefs.GetKeyWord(1) - 1),
                                  prefs.GetKeyWord(2));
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

// The last selected measure a new region can number. A region's end is stored one past its
// last measure in 16 bits, so no region reaches measure 32767, the last a score can have:
// Create takes a selection that reaches it up to the measure before.
constexpr int32_t kLastNumberableMeasure = INT16_MAX - 1;

int32_t LastNumberableMeasure(const FCMusicRegion* selection) {
    return std::min<int32_t>(selection->GetEndMeasure(), kLastNumberableMeasure);
}

}  // namespace

bool FCRegionsBlockHandler::CreateRegion(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = LastNumberableMeasure(selection);
    const int32_t startNumber = GetTaskSettings().createStartNumber;

    {
        FCMeasureNumberRegions regions;
        if (!LoadRegionList(&regions)) return false;
        bool overlapped = false;
        for (int32_t i = 0; i < regions.GetCount() && !overlapped; i++) {
            const FCMeasureNumberRegion* region = regions.GetItemAt(i);
            overlapped = RegionOverlaps(region->GetStartMeasure(), region->GetEndMeasure(), s, e);
        }
        if (!overlapped) return CreateDefaultRegion(selection, &regions);
    }

    // The two ranges of separate measure numbers, taken with the score current: the selection,
    // and the stretch after it, whose end each split fills in.
    FCPart score(0);
    FCMusicRegion rangeA;
    FCMusicRegion rangeB;
    {
        const FCPartSwitch inScore(&score);
        rangeA.LoadWholeDocument();
        rangeB.LoadWholeDocument();
        rangeA.SetStartMeasure(static_cast<int16_t>(s));
        rangeA.SetEndMeasure(static_cast<int16_t>(e));
        rangeB.SetStartMeasure(static_cast<int16_t>(e + 1));
    }

    // The identifiers the score's separate numbers carry, read at the first split.
    std::set<int16_t> numberIDs;
    bool numberIDsRead = false;
    bool result = false;
    for (bool split = true; split;) {
        split = false;
        FCMeasureNumberRegions regions;
        if (!LoadRegionList(&regions)) return false;
        for (int32_t i = 0; i < regions.GetCount() && !split; i++) {
            FCMeasureNumberRegion* region = regions.GetItemAt(i);
            if (!RegionContains(region->GetStartMeasure(), region->GetEndMeasure(), s, e)) continue;
            const int32_t before = s - region->GetStartMeasure();
            const int32_t after = region->GetEndMeasure() - e;
            // The number the region shows at the measure after the selection.
            const int32_t next = region->GetStartNumber() + SelectionMeasureCount(s, e) + before;
            const int32_t last = region->GetEndMeasure();
            const int16_t origID = region->GetRegionID();
            // A region that is the selection already stays as it is.
            if (before < 1 && after < 1) continue;
            // Everything is checked before the first write: a piece whose numbering the record
            // cannot hold, or a split without identifiers to give, makes nothing at all.
            if (after >= 1 && !FCMeasureNumberRegion::StartNumberFits(next)) return false;
            if (!numberIDsRead) {
                const FCPartSwitch inScore(&score);
                if (!ReadSeparateNumberIDs(&numberIDs)) return false;
                numberIDsRead = true;
            }
            int16_t newIDs[2];
            // The highest identifier of the list + 1 (and + 2), where no region and no separate number
            // holds it.
            if (!NewRegionIDs(&regions, GetHighestRegionID(&regions) + 1, (before >= 1 ? 1 : 0) + (after >= 1 ? 1 : 0),
                              newIDs, &numberIDs))
                return false;
            const int16_t* newID = newIDs;
            if (before >= 1) {
                // The old record keeps the measures before the selection and its numbering.
                region->SetEndMeasure(static_cast<int16_t>(s - 1));
                if (!region->Save()) return false;
                // The object now stands for a new record over the selection, with every other
                // setting of the old region.
                region->SetRegionID(*newID);
                region->SetStartNumber(startNumber);
                region->SetStartMeasure(static_cast<int16_t>(s));
                region->SetEndMeasure(static_cast<int16_t>(e));
                if (!region->SaveNew()) return false;
                if (!MoveSeparateNumbersInScore(&score, &rangeA, origID, *newID)) return false;
                newID++;
            }
            if (after >= 1) {
                // Without a piece before, the old record is cut down to the selection and
                // takes the start number, keeping its identifier.
                region->SetEndMeasure(static_cast<int16_t>(e));
                region->SetStartNumber(startNumber);
                if (!region->Save()) return false;
                // The piece after the selection goes on numbering as the old region did there.
                region->SetRegionID(*newID);
                region->SetStartNumber(next);
                region->SetStartMeasure(static_cast<int16_t>(e + 1));
                region->SetEndMeasure(static_cast<int16_t>(last));
                if (!region->SaveNew()) return false;
                rangeB.SetEndMeasure(static_cast<int16_t>(last));
                if (!MoveSeparateNumbersInScore(&score, &rangeB, origID, *newID)) return false;
            }
            result = true;
            split = true;
        }
    }
    return result;
}

bool FCRegionsBlockHandler::CreateDefaultRegion(FCMusicRegion* selection, const FCMeasureNumberRegions* regions) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = LastNumberableMeasure(selection);
    // Measure 32767 alone: there is nothing a region could number.
    if (s > e) return false;
    // Separate measure numbers name their region by this identifier: it must be new, also to
    // the numbers of regions that are gone.
    std::set<int16_t> numberIDs;
    FCPart score(0);
    {
        const FCPartSwitch inScore(&score);
        if (!ReadSeparateNumberIDs(&numberIDs)) return false;
    }
    int16_t id = 0;
    if (!NewRegionIDs(regions, 1, 1, &id, &numberIDs)) return false;
    FCMusicRegion wholeDocument;
    wholeDocument.LoadWholeDocument();
    FCFontInfo font;
    LoadDefaultFont(&font);
    // Without the document's own font for numbers the default one goes in by its name, and
    // only the host can give its number: a number it could not give is no font at all.
    if (font.NeedsNumberLookUp() && !host::Offers(host::Fn::kFontNameToNum)) {
        NoteMissingHostFunction(host::NameOf(host::Fn::kFontNameToNum));
        return false;
    }

    FCMeasureNumberRegion region;
    region.SetRegionID(id);
    region.SetStartMeasure(static_cast<int16_t>(s));
    // A selection that runs to the document's end gives a region that runs on past it, so
    // that measures added later are numbered too.
    region.SetEndMeasure(
        static_cast<int16_t>(e == wholeDocument.GetEndMeasure() && e < kOpenEndMeasure ? kOpenEndMeasure : e));
    region.SetStartNumber(GetTaskSettings().createStartNumber);
    region.SetNumberingStyle(0);
    const bool oldest = FCMeasureNumberRegion::CurrentLayout().kind == FCMeasureNumberRegion::kOldest;
    if (oldest) {
        region.SetShowFlags(false, static_cast<uint16_t>(region.GetShowFlags(false) | kDefaultOldestShowFlags));
        region.SetPositionWord(false, 0, kDefaultPosition);
        region.SetFontInfoAt(&font, false, 0);
    } else {
        region.SetPartsFollowScore(true);
        for (bool parts : {false, true}) {
            region.SetShowFlags(parts, static_cast<uint16_t>(region.GetShowFlags(parts) | kDefaultShowFlags));
            region.SetPositionWord(parts, 0, kDefaultPosition);
            region.SetPositionWord(parts, 1, kDefaultPosition);
        }
        for (bool parts : {false, true})
            for (int index = 0; index < 3; index++) region.SetFontInfoAt(&font, parts, index);
    }
    // The oldest layout's four views lie on its one enclosure: setting it once is enough.
    for (int view = 1; view <= (oldest ? 1 : 4); view++) region.GetEnclosure(view)->SetShape(kDefaultEnclosureShape);
    if (region.LoadedSize() != 0) {
        region.SetKey(-1, -1);
        if (!region.SaveNew()) return false;
    }
    return true;
}

bool FCRegionsBlockHandler::InheritAdjacentSettings(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    // One list for the whole run: a region changed at one boundary hands its new settings on
    // at the next, so a chain takes the settings of its first region.
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    // The boundaries m | m + 1 inside the selection, in measure order, with the regions that
    // end at m and those that start at m + 1, each in list order; taking settings over
    // changes no region's measures, so they are sorted once. The boundaries are visited as a
    // walk over every measure would meet them, at the cost of the regions alone.
    MeasureIndex endingAt;
    MeasureIndex startingAt;
    for (int32_t i = 0; i < regions.GetCount(); i++) {
        const FCMeasureNumberRegion* region = regions.GetItemAt(i);
        // A region that covers no measure neither gives nor takes: its looks would pass to
        // a neighbour it does not touch, or its own would be replaced for nothing.
        if (region->GetEndMeasure() < region->GetStartMeasure()) continue;
        if (region->GetEndMeasure() >= s && region->GetEndMeasure() < e)
            endingAt.emplace_back(region->GetEndMeasure(), i);
        startingAt.emplace_back(region->GetStartMeasure(), i);
    }
    Sort(&endingAt);
    Sort(&startingAt);
    bool changed = false;
    for (const auto& source : endingAt) {
        const auto targets = FiledUnder(startingAt, source.first + 1);
        for (auto target = targets.first; target != targets.second; ++target) {
            if (target->second == source.second) continue;
            FCMeasureNumberRegion* region = regions.GetItemAt(target->second);
            region->CopyAppearanceFrom(regions.GetItemAt(source.second));
            if (!region->Save()) return false;
            changed = true;
        }
    }
    return changed;
}

bool FCRegionsBlockHandler::DeleteRegions(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    FCMusicRegion wholeDocument;
    wholeDocument.LoadWholeDocument();
    bool deleted = false;
    for (int32_t i = regions.GetCount() - 1; i >= 0; i--) {
        FCMeasureNumberRegion* region = regions.GetItemAt(i);
        const int32_t f = region->GetStartMeasure();
        const int32_t l = region->GetEndMeasure();
        if (!RegionStartsInside(f, s, e) || !RegionEndsInside(l, s, e)) continue;
        // The region that numbers the whole document stays.
        if (f == 1 && l == wholeDocument.GetEndMeasure()) continue;
        if (!region->RemoveData()) return false;
        deleted = true;
    }
    return deleted;
}

bool FCRegionsBlockHandler::CoverHoles(FCMusicRegion* selection) {
    if (selection == nullptr) return false;
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions) || regions.GetCount() == 0) return false;
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    // The first region in list order that covers each measure, found by a sweep: the regions
    // in order of their first measure join the candidates as the walk reaches them, and a
    // candidate whose last measure the walk has passed leaves when it comes first. Only the
    // measures as loaded count: a region stretched below ends at the measure being looked
    // at and so never covers a later one.
    const int32_t count = regions.GetCount();
    std::vector<int32_t> firsts(count), lasts(count), byFirst(count);
    for (int32_t i = 0; i < count; i++) {
        firsts[i] = regions.GetItemAt(i)->GetStartMeasure();
        lasts[i] = regions.GetItemAt(i)->GetEndMeasure();
        byFirst[i] = i;
    }
    std::sort(byFirst.begin(), byFirst.end(), [&firsts](int32_t a, int32_t b) { return firsts[a] < firsts[b]; });
    std::set<int32_t> candidates;  // list positions
    size_t joining = 0;
    FCMeasureNumberRegion* previous = nullptr;
    int32_t covered = 0;
    int32_t uncovered = 0;
    for (int32_t m = s; m <= e; m++) {
        while (joining < byFirst.size() && firsts[byFirst[joining]] <= m) candidates.insert(byFirst[joining++]);
        while (!candidates.empty() && lasts[*candidates.begin()] < m) candidates.erase(candidates.begin());
        FCMeasureNumberRegion* covering = candidates.empty() ? nullptr : regions.GetItemAt(*candidates.begin());
        if (covering != nullptr) {
            previous = covering;
        } else if (previous == nullptr || m == INT16_MAX) {
            // The stored end is one past the last measure, in 16 bits: no region can be
            // stretched over the largest measure.
            uncovered++;
        } else {
            // One measure at a time: the next uncovered measure finds the same region again.
            previous->SetEndMeasure(static_cast<int16_t>(m));
            covered++;
        }
    }
    const bool changed = covered > 0;
    if (changed && !regions.SaveAll()) return false;

    FCString report;
    if (changed)
        LoadTextWithNumber(kTextHolesCovered, covered, &report);
    else if (uncovered == 0)
        LoadText(kTextNoHolesInSelection, &report);
    else
        LoadText(kTextNoHolesCovered, &report);
    if (uncovered > 0) {
        FCString notCovered;
        LoadTextWithNumber(kTextHolesNotCovered, uncovered, &notCovered);
        report.AppendCString("\n");
        report.AppendString(&notCovered);
    }
    FCString caption;
    LoadText(kTextCoverHolesCaption, &caption);
    if (FCUI* ui = GetUI()) ui->ShowInfoBox(&report, &caption);
    return changed;
}
