// The fixed vocabulary of the task window: five task groups, the tasks as their descriptions
// give them (taskwindow/taskdescription.h), and the value lists behind the appearance tasks'
// popups. Their names, descriptions and entries are texts of the string tables (ui/fctexts.h).
// The order of the tasks matters: the tree lists a group's tasks in that order, and a task's
// row is its slot in the window's array of control layouts and the number of its texts.
#ifndef ARDO_TASKWINDOW_CATALOGUE_H
#define ARDO_TASKWINDOW_CATALOGUE_H

#include "taskwindow/taskdescription.h"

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

constexpr int32_t kTaskGroupCount = 5;

struct TaskGroupEntry {
    int32_t id;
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
// Every task's description, in row order. The tasks' routines stand on the floor above, so
// the descriptions are written there (tasks/taskdescriptions.cpp): the one thing this floor
// takes from above, by the linker and never by an include.
extern const TaskDescription kTasks[];
extern const int32_t kTaskCount;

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
// The task's description, or null.
const TaskDescription* FindTask(int32_t taskId);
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
