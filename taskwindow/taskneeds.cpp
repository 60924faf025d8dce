/*
 * Answers, from a task's catalogue description, whether it writes to the score, which host
 * functions it lacks and which number field it has. Each call looks the id up afresh and keeps no
 * state.
 */
#include "taskwindow/taskneeds.h"

#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "taskwindow/catalogue.h"

namespace {

// An id without a description needs nothing, so it counts as neither writing nor lacking a
// function.
uint32_t NeedsOf(int32_t taskId) {
    const TaskDescription* task = FindTask(taskId);
    return task == nullptr ? 0 : task->needs;
}

// `any` also steers the separator: the first lacking name is appended bare, later ones after ", ".
void Require(host::Fn fn, FCString* missing, bool* any) {
    if (host::Offers(fn)) return;
    if (*any) missing->AppendCString(", ");
    missing->AppendCString(host::NameOf(fn));
    *any = true;
}

}  // namespace

// The undo bit alone decides; kNeedSave without it answers false.
bool TaskWritesScore(int32_t taskId) { return (NeedsOf(taskId) & kNeedUndo) != 0; }

bool MissingHostFunctions(int32_t taskId, FCString* missing) {
    const uint32_t needs = NeedsOf(taskId);
    using F = host::Fn;
    const bool wide = HostVersionFrom(host_version::kUtf16Strings);
    bool any = false;
    if (needs & kNeedSelection) Require(F::kGetCurERegions, missing, &any);
    if (needs & kNeedLoad) Require(F::kLoadEData, missing, &any);
    if (needs & kNeedNext) Require(F::kNextEData, missing, &any);
    if (needs & kNeedSlots) Require(F::kSlotToInst, missing, &any);
    if (needs & kNeedValues) Require(F::kGetDlgItemVal, missing, &any);
    if (needs & kNeedTexts) Require(wide ? F::kGetDlgStringUTF16 : F::kGetDlgString, missing, &any);
    if (needs & kNeedSave) Require(F::kSaveEData, missing, &any);
    if (needs & kNeedCreate) Require(F::kCreateEData, missing, &any);
    if (needs & kNeedDelete) Require(F::kDeleteEData, missing, &any);
    if (needs & kNeedSelect) Require(F::kSetCurERegion, missing, &any);
    if (needs & kNeedUndo) {
        // Asks only for the start form that FCUndoBlock::RunHandler calls on this host version.
        Require(wide ? F::kStartFinaleEditUTF16 : F::kStartFinaleEdit, missing, &any);
        Require(F::kEndFinaleEdit, missing, &any);
        Require(F::kCancelFinaleEdit, missing, &any);
    }
    return any;
}

// The first number field in the description's order wins; the pointer leads into the description's
// own array.
const TaskControl* TaskNumberFieldOf(int32_t taskId) {
    const TaskDescription* task = FindTask(taskId);
    for (int32_t i = 0; task != nullptr && i < task->controlCount; ++i)
        if (task->controls[i].kind == TaskControlKind::kNumberField) return &task->controls[i];
    return nullptr;
}
