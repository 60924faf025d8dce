// The handlers of the Manual Edits group (tasks 1010 to 1013) and the Positions group
// (tasks 1014 and 1015), which works with the same manual edits.
#ifndef ARDO_TASKS_FCMANUALEDITSBLOCKHANDLER_H
#define ARDO_TASKS_FCMANUALEDITSBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"

class FCManualEditsBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;
    // Reads the selection and dispatches on the task id; a task without a routine answers
    // false, like an id that is not one of the group's.
    bool Execute() override;
};

class FCPositionsBlockHandler : public FCManualEditsBlockHandler {
public:
    using FCManualEditsBlockHandler::FCManualEditsBlockHandler;
    bool Execute() override;
};

#endif
