// The fixed vocabulary of the task window: five task groups, the 24 tasks with their ids,
// and the value lists behind the appearance tasks' popups. Their names, descriptions and
// entries are texts of the string tables (ui/fctexts.h).
// The order of the tables matters: the tree lists a group's tasks in table order, and a
// task's row is its slot in the window's array of control layouts.
#ifndef ARDO_TASKWINDOW_CATALOGUE_H
#define ARDO_TASKWINDOW_CATALOGUE_H

#include <cstdint>

class FCString;

// Group ids (1 to 5) and task ids (1001 to 1024) never overlap, so one tree node id names
// either a group or a task.
enum : int32_t {
    kGroupRegions = 1,
    kGroupManualEdits = 2,
    kGroupPositions = 3,
    kGroupAppearance = 4,
    kGroupDiagnostics = 5,
};

enum : int32_t {
    kTaskCreate = 1001,
    kTaskJoinAdjacent = 1002,
    kTaskInheritAdjacentSettings = 1003,
    kTaskDelete = 1004,
    kTaskCoverHoles = 1005,
    kTaskOffsetNumbering = 1006,
    kTaskOffsetLocation = 1007,
    kTaskSelectPrevious = 1008,
    kTaskSelectNext = 1009,
    kTaskRemovePositioning = 1010,
    kTaskResetDefaults = 1011,
    kTaskAlignToTop = 1012,
    kTaskAlignToBottom = 1013,
    kTaskAlignAllToTop = 1014,
    kTaskAlignAllToBottom = 1015,
    kTaskNumberingStyle = 1016,
    kTaskPrefixSuffix = 1017,
    kTaskDefaultFont = 1018,
    kTaskFontSize = 1019,
    kTaskRelativeFontSize = 1020,
    kTaskFontStyle = 1021,
    kTaskCountRegions = 1022,
    kTaskFindHole = 1023,
    kTaskFindOverlap = 1024,
};

constexpr int32_t kTaskGroupCount = 5;
constexpr int32_t kTaskCount = 24;

struct TaskGroupEntry {
    int32_t id;
};

struct TaskEntry {
    int32_t id;
    int32_t group;
};

// One entry of a popup's value list: the value the task works with and the number of the
// text shown.
struct PopupEntry {
    int32_t value;
    int32_t text;
};

struct PopupValueList {
    const PopupEntry* entries;
    int32_t count;
};

extern const TaskGroupEntry kTaskGroups[kTaskGroupCount];
extern const TaskEntry kTasks[kTaskCount];

// Numbering style: 0 "1, 2, 3, 4" ... 4 "A, B, C...AA, AB, AC".
extern const PopupValueList kNumberingStyleList;
// Style scope: 0 "Score and Linked Parts", 1 "Score", 2 "Linked Parts".
extern const PopupValueList kStyleScopeList;
// Yes/no: 0 "No", 1 "Yes", 2 "Don't Affect".
extern const PopupValueList kYesNoList;

// The task's row (0 to 23), or -1 for an id that is not a task.
int32_t FindTaskIndex(int32_t taskId);
// The task's group id, or 0 for an id that is not a task (group ids included).
int32_t GroupOfTask(int32_t taskId);
// The task's catalogue entry, or null.
const TaskEntry* FindTask(int32_t taskId);
// The group's catalogue entry, or null for an id that is not a group.
const TaskGroupEntry* FindTaskGroup(int32_t groupId);
// In the session's language: the tree's label of a group, its description, a task's name
// (also the name of the host's undo block) and its description. False for an id that is not
// one, with the text left as it was (a text the tables lack comes back empty, as LoadText leaves it).
bool LoadGroupName(int32_t groupId, FCString* out);
bool LoadGroupDescription(int32_t groupId, FCString* out);
bool LoadTaskName(int32_t taskId, FCString* out);
bool LoadTaskDescription(int32_t taskId, FCString* out);

#endif
