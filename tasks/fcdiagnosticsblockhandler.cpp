#include "tasks/fcdiagnosticsblockhandler.h"

#include "framework/fcbrowsermeasures.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "tasks/regioncoverage.h"
#include "ui/fctexts.h"
#include "ui/fcui.h"

#include <algorithm>
#include <vector>

namespace {

void ShowNotice(FCUI* ui, bool info, int32_t text, int32_t caption) {
    if (ui == nullptr) return;
    FCString shownText;
    FCString shownCaption;
    LoadText(text, &shownText);
    LoadText(caption, &shownCaption);
    if (info)
        ui->ShowInfoBox(&shownText, &shownCaption);
    else
        ui->ShowPlainBox(&shownText, &shownCaption);
}

}  // namespace

bool FCDiagnosticsBlockHandler::CountRegions(FCMusicRegion* selection) {
    FCBrowserMeasures browser;
    const int32_t measureCount = browser.CountMeasures();
    FCMeasureNumberRegions regions;
    // A report on measures or regions the host would not hand over would be wrong.
    if (!LoadRegionList(&regions)) return false;
    FCUI* ui = GetUI();
    if (regions.GetCount() == 0) {
        ShowNotice(ui, false, kTextSelectionHasNoRegions, kTextNoRegionsCaption);
        return false;
    }
    const int32_t s = selection->GetStartMeasure();
    const int32_t e = selection->GetEndMeasure();
    // The selection reaching the document's last measure takes in every region that starts
    // in it, however far past the end the region's own end lies.
    const bool reachesEnd = e == measureCount;
    int32_t full = 0;
    int32_t partial = 0;
    for (int32_t i = 0; i < regions.GetCount(); i++) {
        const FCMeasureNumberRegion* region = regions.GetItemAt(i);
        const int32_t f = region->GetStartMeasure();
        const int32_t l = region->GetEndMeasure();
        if (RegionFullyCovered(f, l, s, e, reachesEnd))
            full++;
        else if (RegionCoversMeasure(f, l, s) || RegionCoversMeasure(f, l, e))
            partial++;
    }
    if (full == 0 && partial == 0) {
        ShowNotice(ui, false, kTextSelectionHasNoRegions, kTextNoRegionsCaption);
        return false;
    }
    FCString report;
    LoadTextWithNumber(kTextFullyContains, full, &report);
    if (partial > 0) {
        FCString also;
        if (full == 0) {
            LoadTextWithNumber(kTextPartiallyCovers, partial, &report);
        } else {
            LoadTextWithNumber(kTextAlsoPartiallyCovers, partial, &also);
            report.AppendCString("\n\n");
            report.AppendString(&also);
        }
    }
    FCString caption;
    LoadText(kTextReportCaption, &caption);
    if (ui) ui->ShowPlainBox(&report, &caption);
    return false;
}

bool FCDiagnosticsBlockHandler::FindFirstStretch(const FCMeasureNumberRegions* regions, int32_t s, int32_t e,
                                                 bool overlaps, int32_t* first, int32_t* last) {
    // A hole is a measure with no covering region, an overlap one with two or more. The
    // regions, cut to s .. e, become the places where the count of covering regions steps up
    // or down; between two such places the count stays, so the walk goes from step to step
    // and its cost follows the regions, not regions times measures.
    struct Step {
        int64_t at;
        int32_t change;
    };
    std::vector<Step> steps;
    steps.reserve(static_cast<size_t>(regions->GetCount()) * 2);
    for (int32_t i = 0; i < regions->GetCount(); i++) {
        const FCMeasureNumberRegion* region = regions->GetItemAt(i);
        const int64_t from = std::max<int64_t>(region->GetStartMeasure(), s);
        const int64_t to = std::min<int64_t>(region->GetEndMeasure(), e);
        if (from > to) continue;
        steps.push_back(Step{from, 1});
        steps.push_back(Step{to + 1, -1});
    }
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    bool found = false;
    int64_t stretchFirst = 0;
    int64_t stretchLast = 0;
    int32_t covering = 0;
    size_t next = 0;
    for (int64_t m = s; m <= e;) {
        while (next < steps.size() && steps[next].at <= m) covering += steps[next++].change;
        // The measures up to the next step share m's count.
        const int64_t runLast = next < steps.size() ? std::min<int64_t>(steps[next].at - 1, e) : e;
        const bool inStretch = overlaps ? covering >= 2 : covering == 0;
        if (inStretch) {
            if (!found) stretchFirst = m;
            found = true;
            stretchLast = runLast;
        } else if (found) {
            break;
        }
        m = runLast + 1;
    }
    if (found) {
        *first = static_cast<int32_t>(stretchFirst);
        *last = static_cast<int32_t>(stretchLast);
    }
    return found;
}

bool FCDiagnosticsBlockHandler::FindHole(FCMusicRegion* selection) {
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    FCUI* ui = GetUI();
    if (regions.GetCount() == 0) {
        ShowNotice(ui, false, kTextDocumentHasNoRegions, kTextNoRegionsCaption);
        return false;
    }
    int32_t first = 0;
    int32_t last = 0;
    if (!FindFirstStretch(&regions, selection->GetStartMeasure(), selection->GetEndMeasure(), false, &first, &last)) {
        ShowNotice(ui, true, kTextNoHoles, kTextNoHolesCaption);
        return false;
    }
    return SelectStretch(selection, first, last);
}

bool FCDiagnosticsBlockHandler::FindOverlap(FCMusicRegion* selection) {
    FCMeasureNumberRegions regions;
    if (!LoadRegionList(&regions)) return false;
    FCUI* ui = GetUI();
    if (regions.GetCount() < 2) {
        ShowNotice(ui, false, kTextTooFewRegions, kTextTooFewRegionsCaption);
        return false;
    }
    int32_t first = 0;
    int32_t last = 0;
    if (!FindFirstStretch(&regions, selection->GetStartMeasure(), selection->GetEndMeasure(), true, &first, &last)) {
        ShowNotice(ui, true, kTextNoOverlaps, kTextNoOverlapsCaption);
        return false;
    }
    return SelectStretch(selection, first, last);
}

bool FCDiagnosticsBlockHandler::SelectStretch(FCMusicRegion* selection, int32_t first, int32_t last) {
    selection->SetStartMeasure(static_cast<int16_t>(first));
    selection->SetEndMeasure(static_cast<int16_t>(last));
    // A selection read from another document must not land in the one now in front.
    if (selection->GetDocumentID() == static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument()) &&
        !HandSelectionToHost(selection))
        return false;
    ScrollToMeasure(selection->GetStartMeasure());
    return true;
}
