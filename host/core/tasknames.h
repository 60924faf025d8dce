// The plug-in's tasks and groups as its user knows them from its window: the names shown in
// the tree, with the ids the plug-in gives them. `mnhost run --task` takes either. The table
// is made from the plug-in's sources when the host is built, so it holds every task there is.
#ifndef ARDO_HOST_TASKNAMES_H
#define ARDO_HOST_TASKNAMES_H

#include <iosfwd>
#include <string>
#include <vector>

namespace mnhost {

struct TaskName {
    int id;  // a group's id (from 1) or a task's (from 1001)
    const char* name;
    int group;  // the group a task belongs to; for a group its own id
};

// The groups, and the tasks, in the order of the plug-in's tree (a task's place is its row).
std::vector<const TaskName*> AllGroups();
std::vector<const TaskName*> AllTasks();
// Finds a task or group by its name (as listed, in any case) or its decimal id.
const TaskName* FindTaskName(const std::string& nameOrId);
const TaskName* FindTaskById(int id);
// The names nearest to one that is none, the nearest first (at most three; none when no
// name is near).
std::vector<const TaskName*> NearestTaskNames(const std::string& name);
// "'NAME' is neither a task nor a group of the plug-in; nearest: ..." for a refusal.
std::string UnknownTaskProblem(const std::string& nameOrId);
// The groups, each with its tasks, and their ids: `mnhost tasks`.
void ListTaskNames(std::ostream& out);

}  // namespace mnhost

#endif
