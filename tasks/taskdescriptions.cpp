// Every task, one description each, in row order: the tree lists a group's tasks in this
// order, and a task's row numbers its name (100 + row) and description (200 + row) in the
// string tables. A task's routine gets the handler of its group (tasks/grouphandlers.cpp).
#include "tasks/taskdescriptions.h"

#include "taskwindow/catalogue.h"
#include "taskwindow/tasksettings.h"
#include "tasks/fcappearanceblockhandler.h"
#include "tasks/fcdiagnosticsblockhandler.h"
#include "tasks/fcmanualeditsblockhandler.h"
#include "tasks/fcregionsblockhandler.h"
#include "ui/fctexts.h"

namespace {

// These two stand in the fourth argument of a control, where the other entries give a fixed
// height. Both depend on the control listed just before, so the order of entries in a table is
// part of the layout.
constexpr int32_t kBelow = kPlaceBelowPrevious;
// Used where a control sits beside its label instead of under it: the two then need different left
// edges and widths that do not run into each other.
constexpr int32_t kRow = kPlaceCentredOnPrevious;

// The routine on the handler of the task's group; a handler of another group runs nothing.
template <typename Handler, typename Work>
bool On(FCMeasureNumberTaskBlockHandler* handler, Work work) {
    // The cast gives null both for a null handler and for one of another class, so one test below
    // covers both cases.
    auto* own = dynamic_cast<Handler*>(handler);
    // The null test comes first and cuts the expression short, so the work never gets a null
    // handler. The false it then gives is the same answer as that of a task that changed nothing.
    return own != nullptr && work(own);
}

using Regions = FCRegionsBlockHandler;
using Edits = FCManualEditsBlockHandler;
using Positions = FCPositionsBlockHandler;
using Appearance = FCAppearanceBlockHandler;
using Diagnostics = FCDiagnosticsBlockHandler;
using S = TaskSlot;

// Arguments run slot, left edge, width, height: the label takes 0 to 55 and the field 55 to 85 on
// the same row. The setting is given as a pointer to member, so the constant table names no
// settings object. CreateRegion reads the same member when it runs, which is why the routine is
// handed no number.
constexpr TaskControl kCreateControls[] = {
    TaskLabel(S::kLabel1, 0, 55, 10, kTextLabelStartNumber),
    TaskNumberField(S::kField1, 55, 30, kRow, kTextLabelStartNumber, &TaskSettings::createStartNumber, kStartNumberMin,
                    kStartNumberMax),
};
// The label ends at 57 and the field takes 58 to 83. The bounds limit the offset, not the
// resulting number: OffsetNumbering clamps that itself to 1 to 20000.
constexpr TaskControl kOffsetNumberingControls[] = {
    TaskLabel(S::kLabel1, 0, 57, 10, kTextLabelNumberingOffset),
    TaskNumberField(S::kField1, 58, 25, kRow, kTextLabelNumberingOffset, &TaskSettings::numberingOffset,
                    kNumberingOffsetMin, kNumberingOffsetMax),
};
// The label takes the full width of 100, so the field goes below it instead of beside it.
constexpr TaskControl kOffsetLocationControls[] = {
    TaskLabel(S::kLabel1, 0, 100, 10, kTextLabelLocationOffset),
    TaskNumberField(S::kField1, 0, 25, kBelow, kTextLabelLocationOffset, &TaskSettings::locationOffset,
                    kLocationOffsetMin, kLocationOffsetMax),
};
constexpr TaskControl kNumberingStyleControls[] = {
    TaskLabel(S::kLabel1, 0, 90, 10, kTextLabelStyle),
    TaskPopup(S::kPopup1, 0, 90, kBelow, &kNumberingStyleList, &TaskSettings::numberingStyle),
};
// Each field under its label, as wide as the area: a text may be 24 characters long.
constexpr TaskControl kPrefixSuffixControls[] = {
    TaskLabel(S::kLabel1, 0, 100, 10, kTextLabelPrefix),
    TaskTextField(S::kField1, 0, 100, kBelow, &TaskSettings::prefix),
    TaskLabel(S::kLabel2, 0, 100, 40, kTextLabelSuffix),
    TaskTextField(S::kField2, 0, 100, kBelow, &TaskSettings::suffix),
};
// The scope list is shared with the three font tables below, but each of them stores the choice in
// a member of its own, so a scope chosen for one task does not change another's.
constexpr TaskControl kDefaultFontControls[] = {
    TaskLabel(S::kLabel1, 0, 100, 10, kTextLabelScope),
    TaskPopup(S::kPopup1, 0, 100, kBelow, &kStyleScopeList, &TaskSettings::defaultFontStyleScope),
};
constexpr TaskControl kFontSizeControls[] = {
    TaskLabel(S::kLabel1, 0, 62, 10, kTextLabelFontSize),
    TaskNumberField(S::kField1, 63, 25, kRow, kTextLabelFontSize, &TaskSettings::fontSize, kFontSizeMin, kFontSizeMax),
    TaskLabel(S::kLabel2, 0, 100, 40, kTextLabelScope),
    TaskPopup(S::kPopup1, 0, 100, kBelow, &kStyleScopeList, &TaskSettings::fontSizeStyleScope),
};
// The percent label is centred on the control before it, which must therefore stay the number
// field: the field ends at 25 and the label starts at 28. The field has a fixed height here.
constexpr TaskControl kRelativeFontSizeControls[] = {
    TaskLabel(S::kLabel1, 0, 100, 10, kTextLabelRelativeFontSize),
    TaskNumberField(S::kField1, 0, 25, 20, kTextLabelRelativeFontSize, &TaskSettings::relativeFontSize,
                    kRelativeFontSizeMin, kRelativeFontSizeMax),
    TaskLabel(S::kLabel2, 28, 15, kRow, kTextLabelPercent),
    TaskLabel(S::kLabel3, 0, 100, 50, kTextLabelScope),
    TaskPopup(S::kPopup1, 0, 100, kBelow, &kStyleScopeList, &TaskSettings::relativeFontSizeStyleScope),
};
// Bold and italic share the width as 40 for the label and 60 for the popup. Each popup needs its
// own slot, so the scope, which is the first popup in the tables above, is the third here.
constexpr TaskControl kFontStyleControls[] = {
    TaskLabel(S::kLabel1, 0, 40, 10, kTextLabelBold),
    TaskPopup(S::kPopup1, 40, 60, kRow, &kYesNoList, &TaskSettings::fontStyleUseBold),
    TaskLabel(S::kLabel2, 0, 40, 30, kTextLabelItalic),
    TaskPopup(S::kPopup2, 40, 60, kRow, &kYesNoList, &TaskSettings::fontStyleUseItalic),
    TaskLabel(S::kLabel3, 0, 100, 70, kTextLabelScope),
    TaskPopup(S::kPopup3, 0, 100, kBelow, &kStyleScopeList, &TaskSettings::fontStyleStyleScope),
};

}  // namespace

// A constant at namespace scope is private to its file unless it is declared extern. The outer
// lambdas capture nothing, so each converts to a plain function pointer; the selection is captured
// only by the inner one, at the time of the call.
extern constexpr TaskDescription kTasks[] = {
    {kTaskCreate, kGroupRegions, kNeedList | kNeedWrites | kNeedCreate | kNeedSlots | kNeedValues, kCreateControls,
     TaskControlCount(kCreateControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // With region 1 to 20 numbered from 1 and selection 5 to 8, the pieces are 1 to 4, 5 to 8
         // with the start number from the settings, and 9 to 20 numbered from 1 + 4 + 4 = 9. A
         // selection that overlaps regions without lying inside one makes nothing and answers
         // false.
         return On<Regions>(h, [s](Regions* r) { return r->CreateRegion(s); });
     }},
    {kTaskJoinAdjacent, kGroupRegions, kNeedList | kNeedWrites | kNeedDelete | kNeedSlots, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Regions>(h, [s](Regions* r) { return r->JoinAdjacent(s); });
     }},
    {kTaskInheritAdjacentSettings, kGroupRegions, kNeedList | kNeedWrites, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // Only boundaries inside the selection count. With regions 1 to 4, 5 to 8 and 9 to 12 and
         // all twelve measures selected, the second takes the first one's settings and then hands
         // them to the third.
         return On<Regions>(h, [s](Regions* r) { return r->InheritAdjacentSettings(s); });
     }},
    {kTaskDelete, kGroupRegions, kNeedList | kNeedUndo | kNeedDelete, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // A region goes only when both its first and last measure lie in the selection; one that
         // sticks out at either side stays, as does one from measure 1 to the document's last.
         return On<Regions>(h, [s](Regions* r) { return r->DeleteRegions(s); });
     }},
    {kTaskCoverHoles, kGroupRegions, kNeedList | kNeedWrites, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // With regions 1 to 4 and 8 to 10 and selection 1 to 10, the first region is stretched to
         // 7. With selection 6 to 10, measures 6 and 7 stay uncovered, since no region comes
         // before them within the selection. The report is shown then too, although the answer is
         // false.
         return On<Regions>(h, [s](Regions* r) { return r->CoverHoles(s); });
     }},
    {kTaskOffsetNumbering, kGroupRegions, kNeedList | kNeedWrites | kNeedValues, kOffsetNumberingControls,
     TaskControlCount(kOffsetNumberingControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Regions>(h, [s](Regions* r) { return r->OffsetNumbering(s); });
     }},
    // The measure offset is kept in memory only, never written.
    {kTaskOffsetLocation, kGroupRegions, kNeedList | kNeedWrites | kNeedValues, kOffsetLocationControls,
     TaskControlCount(kOffsetLocationControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // A region that would start before measure 1 is left alone, not clamped: region 5 to 8
         // moves to 1 to 4 with offset -4 and stays put with -5.
         return On<Regions>(h, [s](Regions* r) { return r->OffsetLocation(s); });
     }},
    {kTaskSelectPrevious, kGroupRegions, kNeedList | kNeedSelect, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // The step goes by list position, not by measure, and wraps from the first position to
         // the last. When the selection matches no region, the direction plays no part: the first
         // region that numbers measures is selected and scrolled to.
         return On<Regions>(h, [s](Regions* r) { return r->SelectAdjacentRegion(s, false); });
     }},
    {kTaskSelectNext, kGroupRegions, kNeedList | kNeedSelect, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Regions>(h, [s](Regions* r) { return r->SelectAdjacentRegion(s, true); });
     }},
    {kTaskRemovePositioning, kGroupManualEdits, kNeedSelection | kNeedLoad | kNeedWrites | kNeedDelete | kNeedSlots,
     nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Edits>(h, [s](Edits* e) { return e->RemovePositioning(s); });
     }},
    {kTaskResetDefaults, kGroupManualEdits, kNeedSelection | kNeedLoad | kNeedUndo | kNeedDelete | kNeedSlots, nullptr,
     0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Edits>(h, [s](Edits* e) { return e->ResetDefaults(s); });
     }},
    {kTaskAlignToTop, kGroupManualEdits, kNeedList | kNeedWrites | kNeedSlots, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // Top and bottom share one routine and differ only in this flag, so a change to
         // AlignManualEdits reaches both tasks.
         return On<Edits>(h, [s](Edits* e) { return e->AlignManualEdits(s, true); });
     }},
    {kTaskAlignToBottom, kGroupManualEdits, kNeedList | kNeedWrites | kNeedSlots, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Edits>(h, [s](Edits* e) { return e->AlignManualEdits(s, false); });
     }},
    {kTaskAlignAllToTop, kGroupPositions, kNeedList | kNeedWrites | kNeedCreate | kNeedSlots, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Positions>(h, [s](Positions* p) { return p->AlignAllNumbers(s, true); });
     }},
    {kTaskAlignAllToBottom, kGroupPositions, kNeedList | kNeedWrites | kNeedCreate | kNeedSlots, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Positions>(h, [s](Positions* p) { return p->AlignAllNumbers(s, false); });
     }},
    {kTaskNumberingStyle, kGroupAppearance, kNeedList | kNeedWrites | kNeedValues, kNumberingStyleControls,
     TaskControlCount(kNumberingStyleControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h,
                               [s](Appearance* a) { return a->ApplyToCovered(s, &Appearance::ApplyNumberingStyle); });
     }},
    {kTaskPrefixSuffix, kGroupAppearance, kNeedList | kNeedWrites | kNeedTexts, kPrefixSuffixControls,
     TaskControlCount(kPrefixSuffixControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h, [s](Appearance* a) { return a->ApplyToCovered(s, &Appearance::ApplyPrefixSuffix); });
     }},
    {kTaskDefaultFont, kGroupAppearance, kNeedList | kNeedWrites | kNeedValues, kDefaultFontControls,
     TaskControlCount(kDefaultFontControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h, [s](Appearance* a) { return a->ApplyToCovered(s, &Appearance::ApplyDefaultFont); });
     }},
    {kTaskFontSize, kGroupAppearance, kNeedList | kNeedWrites | kNeedValues, kFontSizeControls,
     TaskControlCount(kFontSizeControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h, [s](Appearance* a) {
             // The scope is read when the task runs, not when the table is built, so it is the
             // current setting. It must be the same member that the task's scope popup writes.
             return a->ApplyToCoveredSides(s, GetTaskSettings().fontSizeStyleScope, &Appearance::ApplyFontSize);
         });
     }},
    {kTaskRelativeFontSize, kGroupAppearance, kNeedList | kNeedWrites | kNeedValues, kRelativeFontSizeControls,
     TaskControlCount(kRelativeFontSizeControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h, [s](Appearance* a) {
             return a->ApplyToCoveredSides(s, GetTaskSettings().relativeFontSizeStyleScope,
                                           &Appearance::ApplyRelativeFontSize);
         });
     }},
    {kTaskFontStyle, kGroupAppearance, kNeedList | kNeedWrites | kNeedValues, kFontStyleControls,
     TaskControlCount(kFontStyleControls),
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Appearance>(h, [s](Appearance* a) {
             return a->ApplyToCoveredSides(s, GetTaskSettings().fontStyleStyleScope, &Appearance::ApplyFontStyle);
         });
     }},
    // The report leaves the edit block to be cancelled: it changed nothing.
    {kTaskCountRegions, kGroupDiagnostics, kNeedList, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         // The result is dropped on purpose, so a handler of another group and a finished count
         // give the same answer.
         On<Diagnostics>(h, [s](Diagnostics* d) { return d->CountRegions(s); });
         return false;
     }},
    {kTaskFindHole, kGroupDiagnostics, kNeedList | kNeedSelect, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Diagnostics>(h, [s](Diagnostics* d) { return d->FindHole(s); });
     }},
    {kTaskFindOverlap, kGroupDiagnostics, kNeedList | kNeedSelect, nullptr, 0,
     [](FCMeasureNumberTaskBlockHandler* h, FCMusicRegion* s) {
         return On<Diagnostics>(h, [s](Diagnostics* d) { return d->FindOverlap(s); });
     }},
};

// The count follows the table by itself when a row is added. It is worked out here because sizeof
// needs the array's full size, which a declaration without a bound does not give. Like the table,
// it needs extern to be visible to other files.
extern const int32_t kTaskCount = static_cast<int32_t>(sizeof(kTasks) / sizeof(kTasks[0]));
