// What a task cannot do without, as its description gives it: the host functions it builds
// on, whether it writes to the score (and so needs an undo block the host keeps), and its
// number field.
#ifndef ARDO_TASKWINDOW_TASKNEEDS_H
#define ARDO_TASKWINDOW_TASKNEEDS_H

#include <cstdint>

class FCString;
struct TaskControl;

// Whether the task changes the score's records (the browsing and diagnostics tasks only
// select or report).
bool TaskWritesScore(int32_t taskId);

// Appends to `missing` the names of the host functions the task needs that the host does
// not offer, separated by ", "; answers whether there were any.
bool MissingHostFunctions(int32_t taskId, FCString* missing);

// The task's number field (its label names it, its range bounds it), or null for a task
// without one.
const TaskControl* TaskNumberFieldOf(int32_t taskId);

#endif
