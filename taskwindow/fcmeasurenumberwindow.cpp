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

// What each task slot's dialog item is, in slot order.
FCControl* MakeTaskControl(TaskSlot slot) {
    const int32_t item = TaskControlItem(slot);
    switch (slot) {
    case TaskSlot::kLabel1:
    case TaskSlot::kLabel2:
    case TaskSlot::kLabel3:
    case TaskSlot::kLabel4:
        return new FCCtrlStatic(item);
    case TaskSlot::kPopup1:
    case TaskSlot::kPopup2:
    case TaskSlot::kPopup3:
        return new FCCtrlPopup(item);
    case TaskSlot::kField1:
    case TaskSlot::kField2:
    case TaskSlot::kField3:
        return new FCCtrlEdit(item);
    case TaskSlot::kCheck1:
    case TaskSlot::kCheck2:
    case TaskSlot::kCheck3:
        break;
    }
    return new FCCtrlCheckbox(item);
}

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
    placements_.resize(static_cast<size_t>(kTaskCount));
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
    apply_->SetCommandRole(kRoleOk);
    close_ = static_cast<FCCtrlButton*>(AddControl(new FCCtrlButton(IDCANCEL)));
    close_->SetCommandRole(kRoleCancel);
    tasksLabel_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(kItemTasksLabel)));
    tree_ = static_cast<FCCtrlTree*>(AddControl(new FCCtrlTree(kItemTree)));
    description_ = static_cast<FCCtrlStatic*>(AddControl(new FCCtrlStatic(kItemDescription)));
    for (int32_t i = 0; i < kTaskSlotCount; ++i)
        taskControls_.items[i] = AddControl(MakeTaskControl(static_cast<TaskSlot>(i)));
    areaMarker_ = AddLine();
}

void FCMeasureNumberWindow::BuildPlacements() {
    for (int32_t row = 0; row < kTaskCount; ++row) {
        std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(kTasks[row].id);
        if (handler == nullptr) continue;
        handler->DescribeControls(placements_[static_cast<size_t>(row)].get());
    }
}

FCTaskControlInfos* FCMeasureNumberWindow::GetPlacements(int32_t row) const {
    return row >= 0 && row < kTaskCount ? placements_[static_cast<size_t>(row)].get() : nullptr;
}

FCControl* FCMeasureNumberWindow::GetTaskControl(int32_t index) const {
    return index >= 0 && index < kTaskSlotCount ? taskControls_.items[index] : nullptr;
}

std::unique_ptr<FCMeasureNumberTaskBlockHandler> FCMeasureNumberWindow::CreateHandler(int32_t taskId) {
    std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler =
        handlerFactory_ != nullptr ? handlerFactory_(taskId, ui_) : nullptr;
    if (handler != nullptr) handler->SetControls(taskControls_);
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
        for (int32_t row = 0; row < kTaskCount; ++row) {
            const TaskDescription& task = kTasks[row];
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
    } kFixed[] = {{kItemTasksLabel, kTextLabelTasks}, {IDOK, kTextButtonApply}, {IDCANCEL, kTextButtonClose}};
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
        for (TaskSlot slot : {TaskSlot::kField1, TaskSlot::kField2, TaskSlot::kField3})
            static_cast<FCCtrlEdit*>(taskControls_.At(slot))->SetTextLimit(0);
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

    FCTaskControlInfos* placements = placements_[static_cast<size_t>(row)].get();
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
    for (TaskSlot slot : {TaskSlot::kLabel1, TaskSlot::kLabel2, TaskSlot::kLabel3, TaskSlot::kLabel4})
        taskControls_.At(slot)->Redraw();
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
    const int32_t slot = control->GetID() - kFirstTaskControlItem;
    if (slot >= 0 && slot < kTaskSlotCount && control == taskControls_.items[slot]) {
        if (auto* field = dynamic_cast<FCCtrlEdit*>(control)) {
            // Whatever the field says (a change, the focus), what it holds must be what the
            // score can keep; the field looks only when it is near its room.
            field->KeepWhole();
            return false;
        }
        if (dynamic_cast<FCCtrlPopup*>(control) != nullptr || dynamic_cast<FCCtrlCheckbox*>(control) != nullptr) {
            EnableTaskControls();
            if (std::unique_ptr<FCMeasureNumberTaskBlockHandler> handler = CreateHandler(currentTask_)) {
                handler->ControlChanged();
            }
            return true;
        }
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
    const TaskControl* field = TaskNumberFieldOf(taskId);
    if (field == nullptr) return;
    FCString label, lowest, highest, text, caption;
    LoadText(field->text, &label);
    PlainLabel(&label);
    lowest.SetInteger(field->minimum);
    highest.SetInteger(field->maximum);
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
