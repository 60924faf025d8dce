// The plug-in's tasks and groups as its user knows them from its window: the names shown in
// the tree, with the ids the plug-in gives them. `mnhost run --task` takes either.
#ifndef ARDO_HOST_TASKNAMES_H
#define ARDO_HOST_TASKNAMES_H

#include <string>

namespace mnhost {

struct TaskName {
    int id;  // 1 to 5 for a group, 1001 to 1024 for a task
    const char* name;
    int group;  // the group a task belongs to; for a group its own id
};

// Finds a task or group by its name (exactly as listed) or its decimal id.
const TaskName* FindTaskName(const std::string& nameOrId);
const TaskName* FindTaskById(int id);

}  // namespace mnhost

#endif
