#include "tasks/fcappearanceblockhandler.h"

#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/catalogue_popups.h"
#include "taskwindow/taskcontrolinfo.h"
#include "taskwindow/tasksettings.h"
#include "ui/fccontrols.h"

namespace {

constexpr int32_t kBelow = kPlaceBelowPrevious;
constexpr int32_t kRow = kPlaceCentredOnPrevious;

void SetLabel(FCCtrlStatic* label, const char* text) {
    FCString string(text);
    label->SetText(&string);
}

void ShowPopup(FCCtrlPopup* popup, const PopupValueList& list, int32_t value) {
    FillPopupList(popup, list.count, &list, value);
}

}  // namespace

bool FCAppearanceBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
        default:
            // The appearance routines have not landed yet.
            return false;
    }
}

void FCAppearanceBlockHandler::DescribeControls(FCTaskControlInfos* placements) {
    const FCTaskControls& c = Controls();
    switch (GetTaskID()) {
        case kTaskNumberingStyle:
            placements->AddControlInfo(c.label1, 0, 90, 10);
            placements->AddControlInfo(c.popup1, 0, 90, kBelow);
            break;
        case kTaskPrefixSuffix:
            placements->AddControlInfo(c.label1, 0, 35, 10);
            placements->AddControlInfo(c.field1, 35, 30, kRow);
            placements->AddControlInfo(c.label2, 0, 35, 30);
            placements->AddControlInfo(c.field2, 35, 30, kRow);
            break;
        case kTaskDefaultFont:
            placements->AddControlInfo(c.label1, 0, 100, 10);
            placements->AddControlInfo(c.popup1, 0, 100, kBelow);
            break;
        case kTaskFontSize:
            placements->AddControlInfo(c.label1, 0, 40, 10);
            placements->AddControlInfo(c.field1, 40, 25, kRow);
            placements->AddControlInfo(c.label2, 0, 100, 40);
            placements->AddControlInfo(c.popup1, 0, 100, kBelow);
            break;
        case kTaskRelativeFontSize:
            placements->AddControlInfo(c.label1, 0, 70, 10);
            placements->AddControlInfo(c.field1, 0, 25, 20);
            placements->AddControlInfo(c.label2, 28, 15, kRow);
            placements->AddControlInfo(c.label3, 0, 100, 50);
            placements->AddControlInfo(c.popup1, 0, 100, kBelow);
            break;
        case kTaskFontStyle:
            placements->AddControlInfo(c.label1, 0, 40, 10);
            placements->AddControlInfo(c.popup1, 40, 60, kRow);
            placements->AddControlInfo(c.label2, 0, 40, 30);
            placements->AddControlInfo(c.popup2, 40, 60, kRow);
            placements->AddControlInfo(c.label3, 0, 100, 70);
            placements->AddControlInfo(c.popup3, 0, 100, kBelow);
            break;
        default:
            break;
    }
}

void FCAppearanceBlockHandler::ShowValues() {
    const FCTaskControls& c = Controls();
    TaskSettings& s = GetTaskSettings();
    switch (GetTaskID()) {
        case kTaskNumberingStyle:
            SetLabel(c.label1, "Style:");
            ShowPopup(c.popup1, kNumberingStyleList, s.numberingStyle);
            break;
        case kTaskPrefixSuffix:
            SetLabel(c.label1, "Prefix:");
            c.field1->SetText(&s.prefix);
            SetLabel(c.label2, "Suffix:");
            c.field2->SetText(&s.suffix);
            break;
        case kTaskDefaultFont:
            SetLabel(c.label1, "Number Style Scope:");
            ShowPopup(c.popup1, kStyleScopeList, s.defaultFontStyleScope);
            break;
        case kTaskFontSize:
            SetLabel(c.label1, "Font Size:");
            c.field1->SetIntegerValue(s.fontSize);
            SetLabel(c.label2, "Number Style Scope:");
            ShowPopup(c.popup1, kStyleScopeList, s.fontSizeStyleScope);
            break;
        case kTaskRelativeFontSize:
            SetLabel(c.label1, "Relative Font Size:");
            c.field1->SetIntegerValue(s.relativeFontSize);
            SetLabel(c.label2, "%");
            SetLabel(c.label3, "Number Style Scope:");
            ShowPopup(c.popup1, kStyleScopeList, s.relativeFontSizeStyleScope);
            break;
        case kTaskFontStyle:
            SetLabel(c.label1, "Bold:");
            ShowPopup(c.popup1, kYesNoList, s.fontStyleUseBold);
            SetLabel(c.label2, "Italic:");
            ShowPopup(c.popup2, kYesNoList, s.fontStyleUseItalic);
            SetLabel(c.label3, "Number Style Scope:");
            ShowPopup(c.popup3, kStyleScopeList, s.fontStyleStyleScope);
            break;
        default:
            break;
    }
}

void FCAppearanceBlockHandler::ReadValues() {
    const FCTaskControls& c = Controls();
    TaskSettings& s = GetTaskSettings();
    switch (GetTaskID()) {
        case kTaskNumberingStyle:
            s.numberingStyle = ReadPopupValue(c.popup1, &kNumberingStyleList);
            break;
        case kTaskPrefixSuffix:
            c.field1->GetText(&s.prefix);
            s.prefix.TrimWhitespace();
            c.field2->GetText(&s.suffix);
            s.suffix.TrimWhitespace();
            break;
        case kTaskDefaultFont:
            s.defaultFontStyleScope = ReadPopupValue(c.popup1, &kStyleScopeList);
            break;
        case kTaskFontSize:
            s.fontSize = c.field1->GetIntegerValue(kFontSizeMin, kFontSizeMax);
            s.fontSizeStyleScope = ReadPopupValue(c.popup1, &kStyleScopeList);
            break;
        case kTaskRelativeFontSize:
            s.relativeFontSize = c.field1->GetIntegerValue(kRelativeFontSizeMin, kRelativeFontSizeMax);
            s.relativeFontSizeStyleScope = ReadPopupValue(c.popup1, &kStyleScopeList);
            break;
        case kTaskFontStyle:
            s.fontStyleUseBold = ReadPopupValue(c.popup1, &kYesNoList);
            s.fontStyleUseItalic = ReadPopupValue(c.popup2, &kYesNoList);
            s.fontStyleStyleScope = ReadPopupValue(c.popup3, &kStyleScopeList);
            break;
        default:
            break;
    }
}
