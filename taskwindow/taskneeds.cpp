#include "taskwindow/taskneeds.h"

#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "taskwindow/catalogue.h"

namespace {

uint32_t NeedsOf(int32_t taskId) {
    const TaskDescription* task = FindTask(taskId);
    return task == nullptr ? 0 : task->needs;
}

void Require(const char* name, FCString* missing, bool* any) {
    if (host::Offers(name)) return;
    if (*any) missing->AppendCString(", ");
    missing->AppendCString(name);
    *any = true;
}

}  // namespace

bool TaskWritesScore(int32_t taskId) { return (NeedsOf(taskId) & kNeedUndo) != 0; }

bool MissingHostFunctions(int32_t taskId, FCString* missing) {
    const uint32_t needs = NeedsOf(taskId);
    const bool wide = HostVersionFrom(host_version::kUtf16Strings);
    bool any = false;
    if (needs & kNeedSelection) Require("FX_GetCurERegions", missing, &any);
    if (needs & kNeedLoad) Require("FX_LoadEData", missing, &any);
    if (needs & kNeedNext) Require("FX_NextEData", missing, &any);
    if (needs & kNeedSlots) Require("FX_SlotToInst", missing, &any);
    if (needs & kNeedValues) Require("FX_GetDlgItemVal", missing, &any);
    if (needs & kNeedTexts) Require(wide ? "FX_GetDlgString_UTF16" : "FX_GetDlgString", missing, &any);
    if (needs & kNeedSave) Require("FX_SaveEData", missing, &any);
    if (needs & kNeedCreate) Require("FX_CreateEData", missing, &any);
    if (needs & kNeedDelete) Require("FX_DeleteEData", missing, &any);
    if (needs & kNeedSelect) Require("FX_SetCurERegion", missing, &any);
    if (needs & kNeedUndo) {
        Require(wide ? "FX_StartFinaleEdit_UTF16" : "FX_StartFinaleEdit", missing, &any);
        Require("FX_EndFinaleEdit", missing, &any);
        Require("FX_CancelFinaleEdit", missing, &any);
    }
    return any;
}

const TaskControl* TaskNumberFieldOf(int32_t taskId) {
    const TaskDescription* task = FindTask(taskId);
    for (int32_t i = 0; task != nullptr && i < task->controlCount; ++i)
        if (task->controls[i].kind == TaskControlKind::kNumberField) return &task->controls[i];
    return nullptr;
}
