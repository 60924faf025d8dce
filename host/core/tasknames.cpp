/*
 * Finds the plug-in's tasks and groups by name or id, lists them, and suggests names for one that
 * is not known. Everything works on one constant table, and the pointers handed out point into it,
 * so they stay valid while the program runs and nobody frees them. Results come in table order,
 * except the suggestions, which are ranked.
 */
#include "host/core/tasknames.h"

#include "host/core/input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <utility>

namespace mnhost {
namespace {

// Made at build time from the plug-in's own sources (cmake/tasknames.py): its enum of ids, the
// order and groups of its task descriptions, and its English string table.
const TaskName kNames[] = {
#include "tasknames_table.inc"
};

// Groups and tasks share the table; an entry that names itself as its group is a group.
std::vector<const TaskName*> Entries(bool groups) {
    std::vector<const TaskName*> entries;
    for (const TaskName& entry : kNames)
        if ((entry.id == entry.group) == groups) entries.push_back(&entry);
    return entries;
}

}  // namespace

std::vector<const TaskName*> AllGroups() { return Entries(true); }

std::vector<const TaskName*> AllTasks() { return Entries(false); }

const TaskName* FindTaskById(int id) {
    for (const TaskName& entry : kNames)
        if (entry.id == id) return &entry;
    return nullptr;
}

namespace {

std::string Lower(const std::string& text) {
    std::string lower = text;
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

const TaskName* FindTaskName(const std::string& nameOrId) {
    // Names as a person types them: any case.
    const std::string lower = Lower(nameOrId);
    for (const TaskName& entry : kNames)
        if (lower == Lower(entry.name)) return &entry;
    // Names are tried first, ids after. At most six digits keeps the number within an int, and the
    // digit test refuses signs and blanks; leading zeros are accepted.
    if (nameOrId.empty() || nameOrId.size() > 6) return nullptr;
    for (char c : nameOrId)
        if (c < '0' || c > '9') return nullptr;
    return FindTaskById(static_cast<int>(std::strtol(nameOrId.c_str(), nullptr, 10)));
}

std::vector<const TaskName*> NearestTaskNames(const std::string& name) {
    // Names that hold what was typed come first ("find": both Find tasks), then those a few
    // slips of the keys away, the closest first.
    const std::string lower = Lower(name);
    std::vector<std::pair<size_t, const TaskName*>> ranked;
    for (const TaskName& entry : kNames) {
        const std::string candidate = Lower(entry.name);
        // An empty text is found in every name, so it must not count as a match here.
        if (!lower.empty() && candidate.find(lower) != std::string::npos) {
            ranked.emplace_back(0, &entry);
            continue;
        }
        const size_t distance = EditDistance(lower, candidate);
        // The limit grows with the name: 4 for one of 12 characters, but never under 2, so that
        // short names allow for slips too.
        if (distance <= std::max<size_t>(2, candidate.size() / 3)) ranked.emplace_back(distance, &entry);
    }
    // A stable sort keeps names of equal rank in table order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const TaskName*> nearest;
    for (size_t i = 0; i < ranked.size() && i < 3; ++i) nearest.push_back(ranked[i].second);
    return nearest;
}

std::string UnknownTaskProblem(const std::string& nameOrId) {
    std::string problem = "'" + nameOrId + "' is neither a task nor a group of the plug-in";
    const std::vector<const TaskName*> nearest = NearestTaskNames(nameOrId);
    for (size_t i = 0; i < nearest.size(); ++i)
        problem += (i == 0 ? "; nearest: \"" : ", \"") + std::string(nearest[i]->name) + "\"";
    return problem + " (mnhost tasks lists them all)";
}

void ListTaskNames(std::ostream& out) {
    out << "The plug-in's groups and tasks, with their ids (--task and a script's task step take either; "
           "names in any case):\n";
    for (const TaskName* group : AllGroups()) {
        out << "\n" << group->name << " (" << group->id << ")\n";
        for (const TaskName* task : AllTasks())
            if (task->group == group->id) out << "  " << task->id << "  " << task->name << "\n";
    }
}

}  // namespace mnhost
