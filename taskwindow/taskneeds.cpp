/*
 * Answers from two constant tables what a task depends on. One maps a task id to a bit set of host
 * calls, from which follow both whether the task writes to the score and which names the host
 * lacks; the other maps a task id to the label and range of its number field. An id without a row
 * gets the empty answer: no needs, nothing missing, no field.
 */
#include "taskwindow/taskneeds.h"

#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/tasksettings.h"
#include "ui/fctexts.h"

namespace {

// What a task calls, as its runs show it.
enum Need : uint32_t {
    kSelection = 1u << 0,  // FX_GetCurERegions
    kLoad = 1u << 1,       // FX_LoadEData
    kNext = 1u << 2,       // FX_NextEData
    kSlots = 1u << 3,      // FX_SlotToInst
    kValues = 1u << 4,     // FX_GetDlgItemVal
    kTexts = 1u << 5,      // FX_GetDlgString, or its UTF-16 form
    kSave = 1u << 6,       // FX_SaveEData
    kCreate = 1u << 7,     // FX_CreateEData
    kDelete = 1u << 8,     // FX_DeleteEData
    kSelect = 1u << 9,     // FX_SetCurERegion
    kUndo = 1u << 10,      // the edit block: start (in the version's form), end, cancel
};

constexpr uint32_t kList = kSelection | kLoad | kNext;
// A task that only deletes takes kUndo without kSave, as kTaskDelete does, so kSave alone does not
// tell which tasks write.
constexpr uint32_t kWrites = kUndo | kSave;

struct TaskNeeds {
    int32_t task;
    uint32_t needs;
};

// A new task needs its row here: without one it counts as needing nothing and as not writing. For
// example, kTaskDelete combines bits 0, 1, 2, 8 and 10, which is 0x507.
const TaskNeeds kNeeds[] = {
    {kTaskCreate, kList | kWrites | kCreate | kSlots | kValues},
    {kTaskJoinAdjacent, kList | kWrites | kDelete | kSlots},
    {kTaskInheritAdjacentSettings, kList | kWrites},
    {kTaskDelete, kList | kUndo | kDelete},
    {kTaskCoverHoles, kList | kWrites},
    {kTaskOffsetNumbering, kList | kWrites | kValues},
    {kTaskOffsetLocation, kList | kWrites | kValues},
    {kTaskSelectPrevious, kList | kSelect},
    {kTaskSelectNext, kList | kSelect},
    {kTaskRemovePositioning, kSelection | kLoad | kWrites | kDelete | kSlots},
    {kTaskResetDefaults, kSelection | kLoad | kUndo | kDelete | kSlots},
    {kTaskAlignToTop, kList | kWrites | kSlots},
    {kTaskAlignToBottom, kList | kWrites | kSlots},
    {kTaskAlignAllToTop, kList | kWrites | kCreate | kSlots},
    {kTaskAlignAllToBottom, kList | kWrites | kCreate | kSlots},
    {kTaskNumberingStyle, kList | kWrites | kValues},
    {kTaskPrefixSuffix, kList | kWrites | kTexts},
    {kTaskDefaultFont, kList | kWrites | kValues},
    {kTaskFontSize, kList | kWrites | kValues},
    {kTaskRelativeFontSize, kList | kWrites | kValues},
    {kTaskFontStyle, kList | kWrites | kValues},
    {kTaskCountRegions, kList},
    {kTaskFindHole, kList | kSelect},
    {kTaskFindOverlap, kList | kSelect},
};

uint32_t NeedsOf(int32_t taskId) {
    for (const TaskNeeds& n : kNeeds)
        if (n.task == taskId) return n.needs;
    return 0;
}

// The caller passes the same flag to each call, so the separator precedes every missing name but
// the first: two gaps give "FX_LoadEData, FX_SaveEData". The flag, not the text's length, decides,
// so text already in `missing` is followed by the first name directly.
void Require(const char* name, FCString* missing, bool* any) {
    if (host::Offers(name)) return;
    if (*any) missing->AppendCString(", ");
    missing->AppendCString(name);
    *any = true;
}

}  // namespace

// Tests the undo bit because each row that saves, creates or deletes carries it, including those
// without kSave.
bool TaskWritesScore(int32_t taskId) { return (NeedsOf(taskId) & kUndo) != 0; }

bool MissingHostFunctions(int32_t taskId, FCString* missing) {
    const uint32_t needs = NeedsOf(taskId);
    // Picks which form of a name is asked for; the other form is not checked, even if the host
    // lacks it.
    const bool wide = HostVersionFrom(host_version::kUtf16Strings);
    bool any = false;
    if (needs & kSelection) Require("FX_GetCurERegions", missing, &any);
    if (needs & kLoad) Require("FX_LoadEData", missing, &any);
    if (needs & kNext) Require("FX_NextEData", missing, &any);
    if (needs & kSlots) Require("FX_SlotToInst", missing, &any);
    if (needs & kValues) Require("FX_GetDlgItemVal", missing, &any);
    if (needs & kTexts) Require(wide ? "FX_GetDlgString_UTF16" : "FX_GetDlgString", missing, &any);
    if (needs & kSave) Require("FX_SaveEData", missing, &any);
    if (needs & kCreate) Require("FX_CreateEData", missing, &any);
    if (needs & kDelete) Require("FX_DeleteEData", missing, &any);
    if (needs & kSelect) Require("FX_SetCurERegion", missing, &any);
    // One bit stands for three functions, each checked by itself, so up to three names can be
    // added.
    if (needs & kUndo) {
        Require(wide ? "FX_StartFinaleEdit_UTF16" : "FX_StartFinaleEdit", missing, &any);
        Require("FX_EndFinaleEdit", missing, &any);
        Require("FX_CancelFinaleEdit", missing, &any);
    }
    return any;
}

// The outputs must not be null. They are written only on a match; on false they keep the caller's
// values. For kTaskFontSize the range is 4 to 48.
bool TaskNumberField(int32_t taskId, int32_t* label, int32_t* minimum, int32_t* maximum) {
    struct Field {
        int32_t task;
        int32_t label;
        int32_t minimum, maximum;
    };
    static const Field kFields[] = {
        {kTaskCreate, kTextLabelStartNumber, kStartNumberMin, kStartNumberMax},
        {kTaskOffsetNumbering, kTextLabelNumberingOffset, kNumberingOffsetMin, kNumberingOffsetMax},
        {kTaskOffsetLocation, kTextLabelLocationOffset, kLocationOffsetMin, kLocationOffsetMax},
        {kTaskFontSize, kTextLabelFontSize, kFontSizeMin, kFontSizeMax},
        {kTaskRelativeFontSize, kTextLabelRelativeFontSize, kRelativeFontSizeMin, kRelativeFontSizeMax},
    };
    for (const Field& f : kFields) {
        if (f.task != taskId) continue;
        *label = f.label;
        *minimum = f.minimum;
        *maximum = f.maximum;
        return true;
    }
    return false;
}
