// The one place that knows every group's handler class.
#ifndef ARDO_TASKS_GROUPHANDLERS_H
#define ARDO_TASKS_GROUPHANDLERS_H

#include <cstdint>
#include <memory>

class FCMeasureNumberTaskBlockHandler;
class FCUI;

// The handler of the task's group, or null for an id that is not a task.
std::unique_ptr<FCMeasureNumberTaskBlockHandler> CreateGroupHandler(int32_t taskId, FCUI* ui);

#endif
