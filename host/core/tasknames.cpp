#include "host/core/tasknames.h"

#include <cstdlib>

namespace mnhost {
namespace {

const TaskName kNames[] = {
    {1, "Regions", 1},
    {2, "Manual Edits", 2},
    {3, "Positions", 3},
    {4, "Appearance", 4},
    {5, "Diagnostics", 5},
    {1001, "Create", 1},
    {1002, "Join Adjacent", 1},
    {1003, "Inherit Adjacent Settings", 1},
    {1004, "Delete", 1},
    {1005, "Cover Holes", 1},
    {1006, "Offset Numbering", 1},
    {1007, "Offset Location", 1},
    {1008, "Select Previous", 1},
    {1009, "Select Next", 1},
    {1010, "Remove Positioning", 2},
    {1011, "Reset Defaults", 2},
    {1012, "Align to Top", 2},
    {1013, "Align to Bottom", 2},
    {1014, "Align All to Top", 3},
    {1015, "Align All to Bottom", 3},
    {1016, "Numbering Style", 4},
    {1017, "Prefix/Suffix", 4},
    {1018, "Default Font", 4},
    {1019, "Font Size", 4},
    {1020, "Relative Font Size", 4},
    {1021, "Font Style", 4},
    {1022, "Count Regions", 5},
    {1023, "Find Hole", 5},
    {1024, "Find Overlap", 5},
};

}  // namespace

const TaskName* FindTaskById(int id) {
    for (const TaskName& entry : kNames)
        if (entry.id == id) return &entry;
    return nullptr;
}

const TaskName* FindTaskName(const std::string& nameOrId) {
    for (const TaskName& entry : kNames)
        if (nameOrId == entry.name) return &entry;
    if (nameOrId.empty() || nameOrId.size() > 6) return nullptr;
    for (char c : nameOrId)
        if (c < '0' || c > '9') return nullptr;
    return FindTaskById(static_cast<int>(std::strtol(nameOrId.c_str(), nullptr, 10)));
}

}  // namespace mnhost
