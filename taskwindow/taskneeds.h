// What a task cannot do without: the host functions it builds on, and whether it writes to
// the score (and so needs an undo block the host keeps), and its number field.
#ifndef ARDO_TASKWINDOW_TASKNEEDS_H
#define ARDO_TASKWINDOW_TASKNEEDS_H

#include <cstdint>

class FCString;

// Whether the task changes the score's records (the browsing and diagnostics tasks only
// select or report).
bool TaskWritesScore(int32_t taskId);

// Appends to `missing` the names of the host functions the task needs that the host does
// not offer, separated by ", "; answers whether there were any. Without one of them the task
// would build on answers that are not the document's (a missing read answers 0 as if the
// score held nothing), or could not keep or undo what it wrote.
bool MissingHostFunctions(int32_t taskId, FCString* missing);

// The task's number field: the text number of the label that names it, and the range it takes; false for a task
// without one.
bool TaskNumberField(int32_t taskId, int32_t* label, int32_t* minimum, int32_t* maximum);

#endif
