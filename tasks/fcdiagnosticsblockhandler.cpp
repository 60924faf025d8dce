#include "tasks/fcdiagnosticsblockhandler.h"

#include "framework/fcbrowsermeasures.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "taskwindow/catalogue.h"
#include "tasks/regioncoverage.h"
#include "ui/fcui.h"

namespace {

const char kNoRegionsCaption[] = "No measure number regions";
const char kReportCaption[] = "Measure number region report";
const char kNoHolesText[] = "No measure number region holes were found in the selected measures.";
const char kNoOverlapsText[] = "No sections with measure number region overlaps were found in the selected measures.";

}  // namespace

bool FCDiagnosticsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
    case kTaskCountRegions:
        CountRegions(&selection);
        return false;
    case kTaskFindHole:
        return FindHole(&selection);
    case kTaskFindOverlap:
        return FindOverlap(&selection);
    default:
        return false;
    }
}

bool FCDiagnosticsBlockHandler::CountRegions(FCMusicRegion* selection) {
    FCBrowserMeasures browser;
    const int32_t measureCount = browser.CountMeasures();
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    FCUI* ui = GetUI();
    if (regions.GetCount() == 0) {
        if (ui) ui->ShowPlainBox("The selection contains no measure number regions.", kNoRegionsCaption);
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
        if (ui) ui->ShowPlainBox("The selection contains no measure number regions.", kNoRegionsCaption);
        return false;
    }
    FCString report("The selection fully contains ");
    report.AppendInteger(full);
    report.AppendCString(" measure number region(s).");
    if (partial > 0) {
        if (full == 0)
            report.SetCString("The selection partially covers ");
        else
            report.AppendCString("\n\nThe selection also partially covers ");
        report.AppendInteger(partial);
        report.AppendCString(" measure number region(s).");
    }
    FCString caption(kReportCaption);
    if (ui) ui->ShowPlainBox(&report, &caption);
    return false;
}

bool FCDiagnosticsBlockHandler::FindFirstStretch(const FCMeasureNumberRegions* regions, int32_t s, int32_t e,
                                                 bool overlaps, int32_t* first, int32_t* last) {
    // A hole is a measure with no covering region, an overlap one with two or more; counting
    // stops as soon as the answer for a measure is known.
    const int32_t enough = overlaps ? 2 : 1;
    bool found = false;
    int32_t stretchFirst = 0;
    int32_t stretchLast = 0;
    for (int32_t m = s; m <= e; m++) {
        int32_t covering = 0;
        for (int32_t i = 0; i < regions->GetCount() && covering < enough; i++) {
            if (RegionCoversMeasure(regions->GetItemAt(i), m)) covering++;
        }
        const bool inStretch = overlaps ? covering >= enough : covering == 0;
        if (inStretch) {
            if (!found) stretchFirst = m;
            found = true;
            stretchLast = m;
        } else if (found) {
            break;
        }
    }
    if (found) {
        *first = stretchFirst;
        *last = stretchLast;
    }
    return found;
}

bool FCDiagnosticsBlockHandler::FindHole(FCMusicRegion* selection) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    FCUI* ui = GetUI();
    if (regions.GetCount() == 0) {
        if (ui) ui->ShowPlainBox("The document contains no measure number regions.", kNoRegionsCaption);
        return false;
    }
    int32_t first = 0;
    int32_t last = 0;
    if (!FindFirstStretch(&regions, selection->GetStartMeasure(), selection->GetEndMeasure(), false, &first,
                          &last)) {
        if (ui) ui->ShowInfoBox(kNoHolesText, "No holes found");
        return false;
    }
    SelectStretch(selection, first, last);
    return true;
}

bool FCDiagnosticsBlockHandler::FindOverlap(FCMusicRegion* selection) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    FCUI* ui = GetUI();
    if (regions.GetCount() < 2) {
        if (ui)
            ui->ShowPlainBox("There are less than 2 regions in the document, which would never lead to region overlaps.",
                             "Too few number regions");
        return false;
    }
    int32_t first = 0;
    int32_t last = 0;
    if (!FindFirstStretch(&regions, selection->GetStartMeasure(), selection->GetEndMeasure(), true, &first,
                          &last)) {
        if (ui) ui->ShowInfoBox(kNoOverlapsText, "No overlaps found");
        return false;
    }
    SelectStretch(selection, first, last);
    return true;
}

void FCDiagnosticsBlockHandler::SelectStretch(FCMusicRegion* selection, int32_t first, int32_t last) {
    selection->SetStartMeasure(static_cast<int16_t>(first));
    selection->SetEndMeasure(static_cast<int16_t>(last));
    // A selection read from another document must not land in the one now in front.
    if (selection->GetDocumentID() == static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument()))
        host::FX_SetCurERegion(selection->GetStructure());
    ScrollToMeasure(selection->GetStartMeasure());
}
