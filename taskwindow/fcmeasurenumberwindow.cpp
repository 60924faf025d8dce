#include "taskwindow/fcmeasurenumberwindow.h"

#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/taskcontrolinfo.h"
#include "taskwindow/taskhandler.h"
#include "taskwindow/taskneeds.h"
#include "taskwindow/tasksettings.h"
#include "ui/fccontrols.h"
#include "ui/fctexts.h"
#include "ui/fcui.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int32_t kGroupOrder[kTaskGroupCount] = {kGroupRegions, kGroupManualEdits, kGroupPositions, kGroupAppearance,
                                              kGroupDiagnostics};

bool IsTask(int32_t id) { return FindTaskIndex(id) >= 0; }

// The task's controls as one reads the area: row by row from the top, each row from the
// left; controls whose heights overlap share a row (a label centred on its field's row).
std::vector<FCControl*> ReadingOrder(FCTaskControlInfos* placements) {
    struct Placed {
        FCControl* control;
        int left, top, bottom;
    };
    std::vector<Placed> placed;
    for (int32_t i = 0; i < placements->GetCount(); ++i) {
        FCTaskControlInfo* info = placements->GetInfoAt(i);
        FCControl* control = info != nullptr ? info->GetControl() : nullptr;
        if (control == nullptr || control->GetItemHandle() == nullptr) continue;
        RECT r;
        if (!GetWindowRect(control->GetItemHandle(), &r)) continue;
        placed.push_back(
            Placed{control, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.bottom)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
    std::vector<FCControl*> order;
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        int bottom = placed[start].bottom;
        while (end < placed.size() && placed[end].top < bottom) bottom = std::max(bottom, placed[end++].bottom);
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.left < b.left; });
        for (size_t i = start; i < end; ++i) order.push_back(placed[i].control);
        start = end;
    }
    return order;
}

}  // namespace

FCMeasureNumberWindow::FCMeasureNumberWindow(FCUI* ui) : FCResourceWindow(kTaskWindowResourceID), ui_(ui) {
    // The placements are members: a construction that throws half-way frees those made.
    for (auto& placements : placements_) placements = std::make_unique<FCTaskControlInfos>();
    TaskWindowGeometry geometry;
    SettingsTrouble trouble;
    LoadTaskSettings(&geometry, &trouble);
    // The settings may name a language other than the display language.
    ChooseTextLanguage(LanguageOfName(geometry.language));
    // A file that cannot be read would otherwise leave the user wondering why nothing of the
    // last session came back.
    NoticeUnreadableSettings(ui_, trouble, false);
    if (geometry.positionStored) SetStoredPosition(geometry.left, geometry.top);
    if (geometry.sizeStored) SetStoredSize(geometry.width, geometry.height);
}

// Defined where the placements' class is complete.
FCMeasureNumberWindow::~FCMeasureNumberWindow() = default;

void FCMeasureNumberWindow::CreateControls() {
    apply_ = static_cast<FCCtrlButton*>(AddControl(new FCCtrlButton(IDOK)));
    apply_->SetCommandRole(1);
    close_ = static_cast<FCCtrlButton*>(AddControl(new FCCtrlButton(IDCANCEL)));
    close_->SetCommandRole(2);
    tasksLabel_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(101)));
    tree_ = static_cast<FCCtrlTree*>(AddControl(new FCCtrlTree(102)));
    description_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(119)));
    label1_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(103)));
    popup1_ = static_cast<FCCtrlPopup*>(AddControl(new FCCtrlPopup(104)));
    label2_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(105)));
    field1_ = static_cast<FCCtrlEdit*>(AddControl(new FCCtrlEdit(106)));
    check1_ = static_cast<FCCtrlCheckbox*>(AddControl(new FCCtrlCheckbox(107)));
    check2_ = static_cast<FCCtrlCheckbox*>(AddControl(new FCCtrlCheckbox(108)));
    check3_ = static_cast<FCCtrlCheckbox*>(AddControl(new FCCtrlCheckbox(109)));
    popup2_ = static_cast<FCCtrlPopup*>(AddControl(new FCCtrlPopup(110)));
    field2_ = static_cast<FCCtrlEdit*>(AddControl(new FCCtrlEdit(111)));
    label3_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(112)));
    popup3_ = static_cast<FCCtrlPopup*>(AddControl(new FCCtrlPopup(113)));
    label4_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(114)));
    field3_ = static_cast<FCCtrlEdit*>(AddControl(new FCCtrlEdit(115)));
    areaMarker_ = AddLine();
}

void FCMeasureNumberWindow::BuildPlacements() {
    for (int32_t row = 0; row < kTaskCount; ++row) {
        std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(kTasks[row].id);
        if (handler == nullptr) continue;
        handler->DescribeControls(placements_[row].get());
    }
}

FCTaskControlInfos* FCMeasureNumberWindow::GetPlacements(int32_t row) const {
    return row >= 0 && row < kTaskCount ? placements_[row].get() : nullptr;
}

FCControl* FCMeasureNumberWindow::GetTaskControl(int32_t index) const {
    FCControl* const controls[13] = {label1_, popup1_, label2_, field1_, check1_, check2_, check3_,
                                     popup2_, field2_, label3_, popup3_, label4_, field3_};
    return index >= 0 && index < 13 ? controls[index] : nullptr;
}

std::unique_ptr<FCMeasureNumberTaskBlockHandler> FCMeasureNumberWindow::CreateHandler(int32_t taskId) {
    std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler =
        handlerFactory_ != nullptr ? handlerFactory_(taskId, ui_) : nullptr;
    if (handler == nullptr) return nullptr;
    FCTaskControls controls;
    controls.label1 = label1_;
    controls.label2 = label2_;
    controls.label3 = label3_;
    controls.label4 = label4_;
    controls.popup1 = popup1_;
    controls.popup2 = popup2_;
    controls.popup3 = popup3_;
    controls.field1 = field1_;
    controls.field2 = field2_;
    controls.field3 = field3_;
    controls.check1 = check1_;
    controls.check2 = check2_;
    controls.check3 = check3_;
    handler->SetControls(controls);
    return handler;
}

void FCMeasureNumberWindow::InitWindow() {
    shadeOption_ = ReadWindowShadeOption();
    FCResourceWindow::InitWindow();

    ShowFixedTexts();
    tree_->ClearNodes(tree_->GetRoot());
    for (int32_t groupId : kGroupOrder) {
        FCString groupName;
        LoadGroupName(groupId, &groupName);
        FCTreeNode* groupNode = tree_->AddNode(nullptr, &groupName);
        if (groupNode == nullptr) continue;
        groupNode->SetIdentifier(groupId);
        for (const TaskEntry& task : kTasks) {
            if (task.group != groupId) continue;
            FCString taskName;
            LoadTaskName(task.id, &taskName);
            FCTreeNode* taskNode = tree_->AddNode(groupNode, &taskName);
            if (taskNode != nullptr) taskNode->SetIdentifier(task.id);
        }
    }
    SelectRememberedTask();
    ShowSelectedTask();

    // The window may grow to 120 % of its design width and to 80 % of the screen's height
    // (or its own, if larger), and never shrink below its design size.
    int32_t screenHeight = 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10;
    if (screenHeight > GetMaxTrackHeight()) SetMaxTrackHeight(screenHeight);
    SetMaxTrackWidth(12 * GetMaxTrackWidth() / 10);
    RestoreGeometry();
}

// The window's own label and buttons, in the session's language. They belong to the window,
// not to the host's dialog, so the window sets them itself.
void FCMeasureNumberWindow::ShowFixedTexts() {
    HWND handle = GetWindowHandle();
    if (handle == nullptr) return;
    const struct {
        int id;
        int32_t text;
    } kFixed[] = {{101, kTextLabelTasks}, {IDOK, kTextButtonApply}, {IDCANCEL, kTextButtonClose}};
    for (const auto& fixed : kFixed) {
        FCString text;
        if (!LoadText(fixed.text, &text)) continue;
        SetDlgItemTextW(handle, fixed.id, reinterpret_cast<LPCWSTR>(text.GetBuffer()));
    }
}

void FCMeasureNumberWindow::SelectRememberedTask() {
    int32_t remembered = GetTaskSettings().task;
    FCTreeNode* root = tree_->GetRoot();
    FCTreeNode* found = nullptr;
    for (int32_t i = 0; i < root->GetCount() && found == nullptr; ++i) {
        FCTreeNode* node = root->GetChildAt(i);
        if (node->GetIdentifier() == remembered)
            found = node;
        else
            found = tree_->FindNodeById(remembered, node);
    }
    if (found != nullptr) tree_->SelectNode(found);
}

void FCMeasureNumberWindow::ShowSelectedTask() {
    if (currentTask_ != 0) {
        if (std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(currentTask_)) {
            ReadValuesOrKeep(handler.get());
        }
    }
    FCTreeNode* node = tree_->GetSelectedNode();
    if (node != nullptr && IsTask(node->GetIdentifier())) {
        int32_t taskId = node->GetIdentifier();
        // The fields serve every task: each starts taking any text, and a task that keeps
        // texts of a bounded length sets its own limits.
        field1_->SetTextLimit(0);
        field2_->SetTextLimit(0);
        field3_->SetTextLimit(0);
        if (std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(taskId)) {
            handler->ShowValues();
            handler.reset();
            LayOutTaskControls(taskId);
        } else {
            HideTaskControls();
        }
        FCString text;
        LoadTaskDescription(taskId, &text);
        description_->SetText(&text);
        currentTask_ = taskId;
        return;
    }
    FCString text;
    if (node != nullptr) LoadGroupDescription(node->GetIdentifier(), &text);
    description_->SetText(&text);
    HideTaskControls();
}

void FCMeasureNumberWindow::LayOutTaskControls(int32_t taskId) {
    EnableTaskControls();
    if (std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(taskId)) {
        handler->ControlChanged();
    }
    PlaceTaskControls(taskId);
}

void FCMeasureNumberWindow::PlaceTaskControls(int32_t taskId) {
    int32_t row = FindTaskIndex(taskId);
    if (row < 0) return;
    if (GetWindowHandle() != nullptr) BeginDeferredLayout();

    FCTaskControlInfos* placements = placements_[row].get();
    int32_t left = areaMarker_->GetLeft();
    int32_t top = tasksLabel_->GetTop();
    placements->SetArea(left, top, left + areaMarker_->GetWidth(), areaMarker_->GetTop() - tasksLabel_->GetHeight());

    for (int32_t i = 0; i < GetTaskControlCount(); ++i) {
        FCControl* control = GetTaskControl(i);
        if (!placements->HasControl(control)) control->SetVisible(false);
    }
    placements->PlaceAll();
    EndDeferredLayout();
    OrderTaskControls(placements);
    label1_->Redraw();
    label2_->Redraw();
    label3_->Redraw();
    label4_->Redraw();
    RedrawAll();
}

void FCMeasureNumberWindow::OrderTaskControls(FCTaskControlInfos* placements) {
    // The dialog's order of its items is the order in which Tab moves and in which a screen
    // reader reads, and the static text right before a field is the label it announces. The
    // task controls are items reused in other roles and places by every task: they go,
    // right after the tree, in the order the task lays them out.
    HWND after = tree_->GetItemHandle();
    if (after == nullptr) return;
    for (FCControl* control : ReadingOrder(placements)) {
        HWND item = control->GetItemHandle();
        SetWindowPos(item, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = item;
    }
}

void FCMeasureNumberWindow::HideTaskControls() {
    for (int32_t i = 0; i < GetTaskControlCount(); ++i) GetTaskControl(i)->SetVisible(false);
}

void FCMeasureNumberWindow::EnableTaskControls() {
    for (int32_t i = 0; i < GetTaskControlCount(); ++i) GetTaskControl(i)->SetEnable(true);
}

bool FCMeasureNumberWindow::HandleCommand(FCControl* control) {
    if (control == nullptr) return false;
    switch (control->GetID()) {
    case 104:
    case 107:
    case 108:
    case 109:
    case 110:
    case 113:
        EnableTaskControls();
        if (std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(currentTask_)) {
            handler->ControlChanged();
        }
        return true;
    case 106:
    case 111:
    case 115:
        // Whatever the field says (a change, the focus), what it holds must be what the
        // score can keep; the field looks only when it is near its room.
        static_cast<FCCtrlEdit*>(control)->KeepWhole();
        return false;
    default:
        break;
    }
    if (control == tree_) {
        ShowSelectedTask();
        return true;
    }
    return false;
}

void FCMeasureNumberWindow::HandleOk() { ApplyTask(); }

void FCMeasureNumberWindow::Beep() {
    if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}

void FCMeasureNumberWindow::ApplyTask() {
    FCTreeNode* node = tree_->GetSelectedNode();
    int32_t taskId = node != nullptr ? node->GetIdentifier() : 0;
    if (!IsTask(taskId)) {
        Beep();
        return;
    }
    // A missing read would answer as if the score held nothing, a missing write or undo
    // function would leave what was written for good: the task does not start.
    FCString missing;
    if (MissingHostFunctions(taskId, &missing)) {
        Beep();
        ShowHostLacks(taskId, missing);
        return;
    }
    FCMusicRegion selection;
    selection.LoadSelection();
    if (selection.GetStartMeasure() == 0 && selection.GetEndMeasure() == 0) {
        ui_->AlertNoRegionSelected();
        return;
    }
    std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(taskId);
    if (handler == nullptr) return;
    if (!handler->CanExecute()) return;
    // A task must not run on values the host did not hand over, nor on a number the user
    // did not type.
    switch (ReadValuesOrKeep(handler.get())) {
    case ValuesRead::kRead:
        break;
    case ValuesRead::kRefused:
        Beep();
        return;
    case ValuesRead::kNotANumber:
        ShowNotANumber(taskId);
        return;
    }
    FCUndoBlock block;
    block.SetBlockRequired(TaskWritesScore(taskId));
    FCString name;
    LoadTaskName(taskId, &name);
    bool result = block.RunHandler(handler.get(), &name);
    if (result) {
        RedrawScore();
    } else if (handler->MissingHostFunction() != nullptr) {
        Beep();
        FCString missing;
        missing.SetCString(handler->MissingHostFunction());
        ShowHostLacks(taskId, missing);
    } else if (block.StartRefused() || block.EndRefused()) {
        Beep();
        ShowScoreNotChanged(taskId, block.StartRefused());
    } else if (GroupOfTask(taskId) != kGroupDiagnostics || block.Faulted()) {
        Beep();
    }
}

void FCMeasureNumberWindow::ShowHostLacks(int32_t taskId, const FCString& missing) {
    FCString task, text, caption;
    LoadTaskName(taskId, &task);
    const FCString* values[] = {&task, &missing};
    LoadTextWith(kTextHostLacks, values, 2, &text);
    LoadText(kTextHostLacksCaption, &caption);
    ui_->ShowErrorBox(&text, &caption);
}

void FCMeasureNumberWindow::ShowScoreNotChanged(int32_t taskId, bool startRefused) {
    FCString task, text, caption;
    LoadTaskName(taskId, &task);
    const FCString* values[] = {&task};
    LoadTextWith(startRefused ? kTextBlockNotOpened : kTextBlockNotKept, values, 1, &text);
    LoadText(kTextScoreNotChangedCaption, &caption);
    ui_->ShowErrorBox(&text, &caption);
}

void FCMeasureNumberWindow::ShowNotANumber(int32_t taskId) {
    int32_t labelText = 0, minimum = 0, maximum = 0;
    TaskNumberField(taskId, &labelText, &minimum, &maximum);
    FCString label, lowest, highest, text, caption;
    LoadText(labelText, &label);
    PlainLabel(&label);
    lowest.SetInteger(minimum);
    highest.SetInteger(maximum);
    const FCString* values[] = {&lowest, &highest, &label};
    LoadTextWith(kTextNotANumber, values, 3, &text);
    LoadText(kTextNotANumberCaption, &caption);
    ui_->ShowErrorBox(&text, &caption);
}

FCMeasureNumberWindow::ValuesRead FCMeasureNumberWindow::ReadValuesOrKeep(FCMeasureNumberTaskBlockHandler* handler) {
    TaskSettings before;
    CopyTaskSettings(GetTaskSettings(), &before);
    host::ReadWatch watch;
    try {
        handler->ReadValues();
    } catch (...) {
        CopyTaskSettings(before, &GetTaskSettings());
        throw;
    }
    const ValuesRead read = watch.Refused()      ? ValuesRead::kRefused
                            : watch.NotANumber() ? ValuesRead::kNotANumber
                                                 : ValuesRead::kRead;
    if (read != ValuesRead::kRead) CopyTaskSettings(before, &GetTaskSettings());
    return read;
}

void FCMeasureNumberWindow::RememberWindowState() {
    StoreGeometry();
    FCTreeNode* node = tree_ != nullptr ? tree_->GetSelectedNode() : nullptr;
    int32_t id = node != nullptr ? node->GetIdentifier() : 0;
    GetTaskSettings().task = id < 1 ? 0 : id;
}

void FCMeasureNumberWindow::CloseWindow() {
    RememberWindowState();
    currentTask_ = 0;
    FCResourceWindow::CloseWindow();
}

void FCMeasureNumberWindow::HandleDestroy() {
    // Destroyed while open (the host's main window went and took it along): keep what
    // closing it would have kept, while the window can still tell.
    if (!IsClosed()) {
        RememberWindowState();
        currentTask_ = 0;
    }
    FCResourceWindow::HandleDestroy();
}

void FCMeasureNumberWindow::HandleActivate(bool active) {
    if (shadeOption_) {
        SetShade(!active);
        return;
    }
    Unshade();
}

void FCMeasureNumberWindow::HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) {
    int dx = newWidth - oldWidth;
    int dy = newHeight - oldHeight;
    BeginDeferredLayout();
    apply_->MoveBy(dx, dy);
    close_->MoveBy(dx, dy);
    // The extra width goes to the task controls, whose fields hold the longer texts; the
    // tree only grows in height.
    tree_->ResizeBy(0, dy);
    description_->MoveBy(0, dy);
    description_->ResizeBy(dx, 0);
    areaMarker_->ResizeBy(dx, 0);
    EndDeferredLayout();
    // The shown task's controls take their places in the area as it is now.
    // (A group node shows none, though the task before it stays current.)
    FCTreeNode* shown = tree_->GetSelectedNode();
    if (shown != nullptr && shown->GetIdentifier() == currentTask_ && IsTask(currentTask_) &&
        GetWindowHandle() != nullptr)
        PlaceTaskControls(currentTask_);
    description_->Redraw();
    RedrawAll();
}

void FCMeasureNumberWindow::GetGeometry(TaskWindowGeometry* geometry) const {
    geometry->positionStored = IsPositionStored();
    geometry->left = GetStoredLeft();
    geometry->top = GetStoredTop();
    geometry->sizeStored = IsSizeStored();
    geometry->width = GetStoredWidth();
    geometry->height = GetStoredHeight();
}
