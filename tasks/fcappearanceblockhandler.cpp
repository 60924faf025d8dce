#include "tasks/fcappearanceblockhandler.h"

#include "framework/fcfontinfo.h"
#include "framework/fcfontprefs.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/catalogue_popups.h"
#include "taskwindow/taskcontrolinfo.h"
#include "taskwindow/tasksettings.h"
#include "tasks/fcregionsblockhandler.h"
#include "tasks/regioncoverage.h"
#include "ui/fccontrols.h"
#include "ui/fctexts.h"

namespace {

constexpr int32_t kBelow = kPlaceBelowPrevious;
constexpr int32_t kRow = kPlaceCentredOnPrevious;

void SetLabel(FCCtrlStatic* label, int32_t text) {
    FCString string;
    LoadText(text, &string);
    label->SetText(&string);
}

void ShowPopup(FCCtrlPopup* popup, const PopupValueList& list, int32_t value) {
    FillPopupList(popup, list.count, &list, value);
}

}  // namespace

void FCAppearanceBlockHandler::DescribeControls(FCTaskControlInfos* placements) {
    const FCTaskControls& c = Controls();
    switch (GetTaskID()) {
    case kTaskNumberingStyle:
        placements->AddControlInfo(c.label1, 0, 90, 10);
        placements->AddControlInfo(c.popup1, 0, 90, kBelow);
        break;
    case kTaskPrefixSuffix:
        // Each field under its label, as wide as the area: a text may be 24 characters long.
        placements->AddControlInfo(c.label1, 0, 100, 10);
        placements->AddControlInfo(c.field1, 0, 100, kBelow);
        placements->AddControlInfo(c.label2, 0, 100, 40);
        placements->AddControlInfo(c.field2, 0, 100, kBelow);
        break;
    case kTaskDefaultFont:
        placements->AddControlInfo(c.label1, 0, 100, 10);
        placements->AddControlInfo(c.popup1, 0, 100, kBelow);
        break;
    case kTaskFontSize:
        placements->AddControlInfo(c.label1, 0, 62, 10);
        placements->AddControlInfo(c.field1, 63, 25, kRow);
        placements->AddControlInfo(c.label2, 0, 100, 40);
        placements->AddControlInfo(c.popup1, 0, 100, kBelow);
        break;
    case kTaskRelativeFontSize:
        placements->AddControlInfo(c.label1, 0, 100, 10);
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
        SetLabel(c.label1, kTextLabelStyle);
        ShowPopup(c.popup1, kNumberingStyleList, s.numberingStyle);
        break;
    case kTaskPrefixSuffix:
        // The fields stop taking characters where the region stops keeping them, and show
        // no more of a stored text than the region keeps.
        c.field1->SetTextLimit(FCMeasureNumberRegion::GetTextLimit());
        c.field2->SetTextLimit(FCMeasureNumberRegion::GetTextLimit());
        SetLabel(c.label1, kTextLabelPrefix);
        c.field1->SetText(&s.prefix);
        SetLabel(c.label2, kTextLabelSuffix);
        c.field2->SetText(&s.suffix);
        break;
    case kTaskDefaultFont:
        SetLabel(c.label1, kTextLabelScope);
        ShowPopup(c.popup1, kStyleScopeList, s.defaultFontStyleScope);
        break;
    case kTaskFontSize:
        SetLabel(c.label1, kTextLabelFontSize);
        c.field1->SetIntegerValue(s.fontSize);
        SetLabel(c.label2, kTextLabelScope);
        ShowPopup(c.popup1, kStyleScopeList, s.fontSizeStyleScope);
        break;
    case kTaskRelativeFontSize:
        SetLabel(c.label1, kTextLabelRelativeFontSize);
        c.field1->SetIntegerValue(s.relativeFontSize);
        SetLabel(c.label2, kTextLabelPercent);
        SetLabel(c.label3, kTextLabelScope);
        ShowPopup(c.popup1, kStyleScopeList, s.relativeFontSizeStyleScope);
        break;
    case kTaskFontStyle:
        SetLabel(c.label1, kTextLabelBold);
        ShowPopup(c.popup1, kYesNoList, s.fontStyleUseBold);
        SetLabel(c.label2, kTextLabelItalic);
        ShowPopup(c.popup2, kYesNoList, s.fontStyleUseItalic);
        SetLabel(c.label3, kTextLabelScope);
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

// ---- running the tasks ----

namespace {

// Style scope values: 1 is the score only, 2 the linked parts only, anything else both.
constexpr int32_t kScopeScoreOnly = 1;
constexpr int32_t kScopePartsOnly = 2;
// Yes/no values: 2 leaves the effect as it is.
constexpr int32_t kYes = 1;
constexpr int32_t kDontAffect = 2;

bool OldestLayout() { return FCMeasureNumberRegion::CurrentLayout().kind == FCMeasureNumberRegion::kOldest; }

// The fonts of a side that the appearance tasks change: the first, and the second where the
// layout has one; the third is never touched.
int FontsToChange() { return OldestLayout() ? 1 : 2; }

// Reads each font of the side, lets the change work on it and writes it back, its font number
// going through the host's font table again.
template <typename Change>
void ChangeFonts(FCMeasureNumberRegion* region, bool parts, Change change) {
    for (int index = 0; index < FontsToChange(); ++index) {
        FCFontInfo font;
        region->GetFontInfoAt(&font, parts, index);
        change(&font);
        region->SetFontInfoAt(&font, parts, index);
    }
}

// The sides a style scope names. The oldest layout keeps one font for score and parts: it is
// changed once, so that a relative size is not applied to it twice.
void SidesOfScope(int32_t scope, bool* score, bool* parts) {
    *score = scope != kScopePartsOnly;
    *parts = scope != kScopeScoreOnly && !(*score && OldestLayout());
}

}  // namespace

bool FCAppearanceBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    const int32_t task = GetTaskID();
    if (task < kTaskNumberingStyle || task > kTaskFontStyle) return false;
    const TaskSettings& s = GetTaskSettings();
    return ChangeCoveredRegions(&selection, [this, task, &s](FCMeasureNumberRegion* region) {
        switch (task) {
        case kTaskNumberingStyle:
            return ApplyNumberingStyle(region);
        case kTaskPrefixSuffix:
            return ApplyPrefixSuffix(region);
        case kTaskDefaultFont:
            return ApplyDefaultFont(region);
        case kTaskFontSize:
            return ApplyToScope(region, s.fontSizeStyleScope, &FCAppearanceBlockHandler::ApplyFontSize);
        case kTaskRelativeFontSize:
            return ApplyToScope(region, s.relativeFontSizeStyleScope, &FCAppearanceBlockHandler::ApplyRelativeFontSize);
        default:
            return ApplyToScope(region, s.fontStyleStyleScope, &FCAppearanceBlockHandler::ApplyFontStyle);
        }
    });
}

RegionWrite FCAppearanceBlockHandler::ApplyToScope(FCMeasureNumberRegion* region, int32_t scope, SideRoutine routine) {
    bool score = false, parts = false;
    SidesOfScope(scope, &score, &parts);
    RegionWrite result = kRegionUnchanged;
    if (score) result = (this->*routine)(region, false);
    if (result == kRegionRefused || !parts) return result;
    const RegionWrite partsWrite = (this->*routine)(region, true);
    return partsWrite == kRegionUnchanged ? result : partsWrite;
}

RegionWrite FCAppearanceBlockHandler::ApplyNumberingStyle(FCMeasureNumberRegion* region) {
    const int32_t style = GetTaskSettings().numberingStyle;
    if (style < 0 || style > 4) return kRegionUnchanged;
    region->SetNumberingStyle(style);
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyPrefixSuffix(FCMeasureNumberRegion* region) {
    // Both texts are written, also when empty; the region cuts them to what its layout holds.
    TaskSettings& s = GetTaskSettings();
    region->SetPrefix(&s.prefix);
    region->SetSuffix(&s.suffix);
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyDefaultFont(FCMeasureNumberRegion* region) {
    FCFontPrefs prefs;
    if (!prefs.Load(FCFontPrefs::kMeasureNumberFont)) {
        // A preference the host still names was refused, not missing.
        prefs.NoteRefusedIfNamedAfter(prefs.GetKeyWord(0), static_cast<int16_t>(prefs.GetKeyWord(1) - 1),
                                      prefs.GetKeyWord(2));
        return kRegionUnchanged;
    }
    FCFontInfo font;
    prefs.GetFontInfo(&font);
    bool score = false, parts = false;
    SidesOfScope(GetTaskSettings().defaultFontStyleScope, &score, &parts);
    for (int index = 0; index < FontsToChange(); ++index) {
        if (score) region->SetFontInfoAt(&font, false, index);
        if (parts) region->SetFontInfoAt(&font, true, index);
    }
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyFontSize(FCMeasureNumberRegion* region, bool parts) {
    const int16_t size = static_cast<int16_t>(GetTaskSettings().fontSize);
    ChangeFonts(region, parts, [size](FCFontInfo* font) { font->SetSize(size); });
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyRelativeFontSize(FCMeasureNumberRegion* region, bool parts) {
    const int64_t percent = GetTaskSettings().relativeFontSize;
    // Integer arithmetic, truncated, then held within the sizes a user may type.
    ChangeFonts(region, parts, [percent](FCFontInfo* font) {
        int64_t size = font->GetSize() * percent / 100;
        if (size < kFontSizeMin) size = kFontSizeMin;
        if (size > kFontSizeMax) size = kFontSizeMax;
        font->SetSize(static_cast<int16_t>(size));
    });
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyFontStyle(FCMeasureNumberRegion* region, bool parts) {
    const int32_t bold = GetTaskSettings().fontStyleUseBold;
    const int32_t italic = GetTaskSettings().fontStyleUseItalic;
    if (bold == kDontAffect && italic == kDontAffect) return kRegionUnchanged;
    ChangeFonts(region, parts, [bold, italic](FCFontInfo* font) {
        if (bold != kDontAffect) font->SetBold(bold == kYes);
        if (italic != kDontAffect) font->SetItalic(italic == kYes);
    });
    return SaveRegion(region);
}
