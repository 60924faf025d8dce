#include "taskwindow/taskhandler.h"

#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "ui/fctexts.h"

#include <string>

void FCMeasureNumberTaskBlockHandler::DescribeControls(FCTaskControlInfos*) {}

void FCMeasureNumberTaskBlockHandler::ShowValues() {}

void FCMeasureNumberTaskBlockHandler::ControlChanged() {}

void FCMeasureNumberTaskBlockHandler::ReadValues() {}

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
