// What a task is, in one place: its id and group, the host functions it needs, the controls
// it shows with their labels, ranges and the settings behind them, and its routine. The tree,
// the needs check, the controls and the tests are made from these descriptions; the task's
// name and description are texts of the string tables at its row (ui/fctexts.h).
#ifndef ARDO_TASKWINDOW_TASKDESCRIPTION_H
#define ARDO_TASKWINDOW_TASKDESCRIPTION_H

#include <cstddef>
#include <cstdint>

class FCMeasureNumberTaskBlockHandler;
class FCMusicRegion;
class FCString;
struct PopupValueList;
struct TaskSettings;

// The thirteen task controls a task may use, in the window's field order: dialog items 103 to
// 115, one after the other.
enum class TaskSlot : int32_t {
    kLabel1,
    kPopup1,
    kLabel2,
    kField1,
    kCheck1,
    kCheck2,
    kCheck3,
    kPopup2,
    kField2,
    kLabel3,
    kPopup3,
    kLabel4,
    kField3,
};
constexpr int32_t kTaskSlotCount = 13;
constexpr int32_t kFirstTaskControlItem = 103;
constexpr int32_t TaskControlItem(TaskSlot slot) noexcept { return kFirstTaskControlItem + static_cast<int32_t>(slot); }

// What a control of a task shows and where its content comes from.
enum class TaskControlKind : int32_t {
    kLabel,        // a text
    kNumberField,  // an integer setting, held within a range when read
    kTextField,    // a text setting, trimmed when read, as long as a region keeps it
    kPopup,        // an integer setting, one of a value list
};

// Vertical placements besides a percentage of the area's height (FCTaskControlInfo).
constexpr int32_t kPlaceBelowPrevious = -1;
constexpr int32_t kPlaceCentredOnPrevious = -2;

struct TaskControl {
    TaskSlot slot;
    TaskControlKind kind;
    // Percent of the task area's width from its left, and the width; then a percentage of
    // its height or one of the rules above.
    int32_t x, width, vertical;
    // A label's text; for a number field, the label that names it in a notice.
    int32_t text;
    int32_t TaskSettings::*number;   // number fields and popups
    FCString TaskSettings::*string;  // text fields
    int32_t minimum, maximum;        // number fields
    const PopupValueList* list;      // popups
};

constexpr TaskControl TaskLabel(TaskSlot slot, int32_t x, int32_t width, int32_t vertical, int32_t text) noexcept {
    return {slot, TaskControlKind::kLabel, x, width, vertical, text, nullptr, nullptr, 0, 0, nullptr};
}
constexpr TaskControl TaskNumberField(TaskSlot slot, int32_t x, int32_t width, int32_t vertical, int32_t label,
                                      int32_t TaskSettings::*setting, int32_t minimum, int32_t maximum) noexcept {
    return {slot,   TaskControlKind::kNumberField, x, width, vertical, label, setting, nullptr, minimum, maximum,
            nullptr};
}
constexpr TaskControl TaskTextField(TaskSlot slot, int32_t x, int32_t width, int32_t vertical,
                                    FCString TaskSettings::*setting) noexcept {
    return {slot, TaskControlKind::kTextField, x, width, vertical, 0, nullptr, setting, 0, 0, nullptr};
}
constexpr TaskControl TaskPopup(TaskSlot slot, int32_t x, int32_t width, int32_t vertical, const PopupValueList* list,
                                int32_t TaskSettings::*setting) noexcept {
    return {slot, TaskControlKind::kPopup, x, width, vertical, 0, setting, nullptr, 0, 0, list};
}

// What a task calls of the host. Without one of them it would build on answers that are not
// the document's (a missing read answers 0 as if the score held nothing), or could not keep
// or undo what it wrote.
enum TaskNeed : uint32_t {
    kNeedSelection = 1u << 0,  // FX_GetCurERegions
    kNeedLoad = 1u << 1,       // FX_LoadEData
    kNeedNext = 1u << 2,       // FX_NextEData
    kNeedSlots = 1u << 3,      // FX_SlotToInst
    kNeedValues = 1u << 4,     // FX_GetDlgItemVal
    kNeedTexts = 1u << 5,      // FX_GetDlgString, or its UTF-16 form
    kNeedSave = 1u << 6,       // FX_SaveEData
    kNeedCreate = 1u << 7,     // FX_CreateEData
    kNeedDelete = 1u << 8,     // FX_DeleteEData
    kNeedSelect = 1u << 9,     // FX_SetCurERegion
    kNeedUndo = 1u << 10,      // the edit block: start (in the version's form), end, cancel
};
// Walking the region list; writing to the score in a block kept as one undo step.
constexpr uint32_t kNeedList = kNeedSelection | kNeedLoad | kNeedNext;
constexpr uint32_t kNeedWrites = kNeedUndo | kNeedSave;

// The task's work on the selection, by the handler of its group; true keeps the changes.
using TaskRoutine = bool (*)(FCMeasureNumberTaskBlockHandler* handler, FCMusicRegion* selection);

struct TaskDescription {
    int32_t id;
    int32_t group;
    uint32_t needs;  // TaskNeed bits; a task that writes to the score needs the undo block
    const TaskControl* controls;
    int32_t controlCount;
    TaskRoutine routine;
};

template <size_t N>
constexpr int32_t TaskControlCount(const TaskControl (&)[N]) noexcept {
    return static_cast<int32_t>(N);
}

#endif
