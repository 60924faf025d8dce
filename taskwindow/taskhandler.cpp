#include "taskwindow/taskhandler.h"

#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/catalogue_popups.h"
#include "taskwindow/taskcontrolinfo.h"
#include "taskwindow/tasksettings.h"
#include "ui/fccontrols.h"
#include "ui/fctexts.h"

#include <string>

namespace {

// Each control the task describes that the window has, with the task's description of it.
template <typename Visit>
void ForEachDescribedControl(int32_t taskId, const FCTaskControls& controls, Visit visit) {
    const TaskDescription* task = FindTask(taskId);
    for (int32_t i = 0; task != nullptr && i < task->controlCount; ++i) {
        const TaskControl& c = task->controls[i];
        if (FCControl* control = controls.At(c.slot)) visit(c, control);
    }
}

}  // namespace

bool FCMeasureNumberTaskBlockHandler::Execute() {
    const TaskDescription* task = FindTask(taskId_);
    if (task == nullptr || task->routine == nullptr) return false;
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    return task->routine(this, &selection);
}

void FCMeasureNumberTaskBlockHandler::DescribeControls(FCTaskControlInfos* placements) {
    const TaskDescription* task = FindTask(taskId_);
    if (task == nullptr || placements == nullptr) return;
    for (int32_t i = 0; i < task->controlCount; ++i) {
        const TaskControl& c = task->controls[i];
        placements->AddControlInfo(controls_.At(c.slot), c.x, c.width, c.vertical);
    }
}

void FCMeasureNumberTaskBlockHandler::ShowValues() {
    TaskSettings& s = GetTaskSettings();
    ForEachDescribedControl(taskId_, controls_, [&s](const TaskControl& c, FCControl* control) {
        switch (c.kind) {
        case TaskControlKind::kLabel: {
            FCString text;
            LoadText(c.text, &text);
            control->SetText(&text);
            break;
        }
        case TaskControlKind::kNumberField:
            control->SetIntegerValue(s.*c.number);
            break;
        case TaskControlKind::kTextField:
            // The field stops taking characters where the region stops keeping them, and
            // shows no more of a stored text than the region keeps.
            if (auto* field = dynamic_cast<FCCtrlEdit*>(control))
                field->SetTextLimit(FCMeasureNumberRegion::GetTextLimit());
            control->SetText(&(s.*c.string));
            break;
        case TaskControlKind::kPopup:
            if (auto* popup = dynamic_cast<FCCtrlPopup*>(control))
                FillPopupList(popup, c.list->count, c.list, s.*c.number);
            break;
        }
    });
}

void FCMeasureNumberTaskBlockHandler::ControlChanged() {}

void FCMeasureNumberTaskBlockHandler::ReadValues() {
    TaskSettings& s = GetTaskSettings();
    ForEachDescribedControl(taskId_, controls_, [&s](const TaskControl& c, FCControl* control) {
        switch (c.kind) {
        case TaskControlKind::kLabel:
            break;
        case TaskControlKind::kNumberField:
            s.*c.number = control->GetIntegerValue(c.minimum, c.maximum);
            break;
        case TaskControlKind::kTextField:
            control->GetText(&(s.*c.string));
            (s.*c.string).TrimWhitespace();
            break;
        case TaskControlKind::kPopup:
            if (auto* popup = dynamic_cast<FCCtrlPopup*>(control)) s.*c.number = ReadPopupValue(popup, c.list);
            break;
        }
    });
}

bool FCMeasureNumberTaskBlockHandler::CanExecute() { return true; }

bool FCUndoBlock::RunHandler(__FCUndoBlockHandler* handler, const FCString* name) {
    if (handler == nullptr || name == nullptr) return false;
    handler->SetUndoBlock(this);
    FCString undoName;
    undoName.SetString(name);
    if (undoName.GetLength() > 63) undoName.SetLength(63);
    int32_t started = 0;
    if (!HostVersionFrom(host_version::kUtf16Strings)) {
        // 63 bytes at most, cut where a character of the code page ends.
        std::string bytes = NarrowForHost(&undoName);
        while (bytes.size() > 63) {
            undoName.SetLength(undoName.GetLength() - 1);
            bytes = NarrowForHost(&undoName);
        }
        started = host::FX_StartFinaleEdit(bytes.c_str());
    } else {
        uint16_t units[64];
        undoName.GetUTF16(units);
        started = host::FX_StartFinaleEdit_UTF16(units);
    }
    startRefused_ = endRefused_ = false;
    faulted_ = false;
    if (started == 0) {
        handler->SetUndoBlock(nullptr);
        // What a task wrote straight into the score could be neither undone by the user nor
        // taken back when a later write is refused: such a task does not run at all.
        if (blockRequired_) {
            startRefused_ = true;
            host::ForgetEditBlock();
            return false;
        }
    }
    open_ = true;
    bool result = false;
    {
        host::ReadWatch watch;
        try {
            result = handler->Execute();
        } catch (...) {
            // Whatever the task changed before it stopped goes with the cancelled block.
            faulted_ = true;
        }
        if (watch.Refused()) faulted_ = true;
    }
    if (faulted_) result = false;
    open_ = false;
    if (result && host::FX_EndFinaleEdit() == 0 && blockRequired_) {
        // The host did not keep the changes: they go, and the task did not succeed.
        endRefused_ = true;
        result = false;
        host::CancelAfterRefusedEnd();
    } else if (!result) {
        host::FX_CancelFinaleEdit();
    }
    handler->SetUndoBlock(nullptr);
    return result;
}
