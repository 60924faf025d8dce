// Every task of the catalogue on the sweep document (sweep-document.json: 40 measures, two
// staves, five regions with settings of their own, a hole at 26-27, an overlap at 35-36 and
// manual edits on both staves), each with a selection and controls under which it has
// something to do. `changes`: a clean run ends the block with the document changed (the
// diagnostics that only report do not).
#ifndef ARDO_TESTS_FAULT_SWEEP_SWEEP_CATALOGUE_H
#define ARDO_TESTS_FAULT_SWEEP_SWEEP_CATALOGUE_H

#include "taskwindow/catalogue.h"
#include "tests/fault_sweep/sweep_support.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

namespace sweep {

inline const std::string& SweepDocumentPath() {
    static const std::string path = std::string(ARDO_SOURCE_DIR) + "/tests/fault_sweep/sweep-document.json";
    return path;
}

// The cases in the plug-in's row order, a task without a case of its own (one added since)
// swept over the whole document with its controls as the window fills them, named by its id:
// it changes the document when its description says it writes or selects.
inline std::vector<TaskCase> WithEveryTask(const std::vector<TaskCase>& own) {
    static std::deque<std::string> names;
    std::vector<TaskCase> all;
    for (int32_t row = 0; row < kTaskCount; ++row) {
        const TaskDescription& task = kTasks[row];
        auto found = std::find_if(own.begin(), own.end(), [&task](const TaskCase& c) { return c.id == task.id; });
        if (found != own.end()) {
            all.push_back(*found);
            continue;
        }
        names.push_back(std::to_string(task.id));
        const bool changes = (task.needs & (kNeedSave | kNeedCreate | kNeedDelete | kNeedSelect)) != 0;
        all.push_back({task.id, names.back().c_str(), 1, 40, 1, 2, {}, {}, changes});
    }
    return all;
}

inline const std::vector<TaskCase>& Catalogue() {
    static const std::vector<TaskCase> cases = WithEveryTask({
        {1001, "Create", 3, 6, 1, 2, {{1, "5"}}, {}, true},  // splits region 1 in three
        {1002, "Join Adjacent", 10, 11, 1, 2, {}, {}, true},
        {1003, "Inherit Adjacent Settings", 5, 25, 1, 2, {}, {}, true},
        {1004, "Delete", 11, 25, 1, 2, {}, {}, true},
        {1005, "Cover Holes", 21, 30, 1, 2, {}, {}, true},
        {1006, "Offset Numbering", 11, 25, 1, 2, {{1, "5"}}, {}, true},
        {1007, "Offset Location", 21, 40, 1, 2, {{1, "1"}}, {}, true},
        {1008, "Select Previous", 11, 20, 1, 2, {}, {}, true},
        {1009, "Select Next", 11, 20, 1, 2, {}, {}, true},
        {1010, "Remove Positioning", 1, 20, 1, 2, {}, {}, true},
        {1011, "Reset Defaults", 1, 20, 1, 2, {}, {}, true},
        {1012, "Align to Top", 1, 20, 1, 2, {}, {}, true},
        {1013, "Align to Bottom", 1, 20, 1, 2, {}, {}, true},
        {1014, "Align All to Top", 1, 8, 1, 2, {}, {}, true},
        {1015, "Align All to Bottom", 1, 8, 1, 2, {}, {}, true},
        {1016, "Numbering Style", 1, 20, 1, 2, {}, {{1, 3}}, true},
        {1017, "Prefix/Suffix", 1, 20, 1, 2, {{1, "No."}, {2, "!"}}, {}, true},
        {1018, "Default Font", 1, 20, 1, 2, {}, {{1, 1}}, true},
        {1019, "Font Size", 1, 20, 1, 2, {{1, "14"}}, {{1, 1}}, true},
        {1020, "Relative Font Size", 1, 20, 1, 2, {{1, "150"}}, {{1, 1}}, true},
        {1021, "Font Style", 1, 20, 1, 2, {}, {{1, 2}, {2, 1}}, true},
        {1022, "Count Regions", 1, 40, 1, 2, {}, {}, false},
        {1023, "Find Hole", 1, 40, 1, 2, {}, {}, true},
        {1024, "Find Overlap", 1, 40, 1, 2, {}, {}, true},
    });
    return cases;
}

// The four host versions: the oldest record layout, the middle one with 8-bit host calls, and
// the current one with UTF-16 calls, before and after the staff and measure layouts change.
inline const std::vector<uint32_t>& HostVersions() {
    static const std::vector<uint32_t> versions = {0x0E000000, 0x10000000, 0x11000000, 0x12050000};
    return versions;
}

// A test name for one task in one host version: the task's name in letters and digits, then
// the version.
inline std::string CaseName(const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
    std::string name = Catalogue()[std::get<1>(info.param)].name;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    char version[16];
    std::snprintf(version, sizeof version, "_%08X", std::get<0>(info.param));
    return name + version;
}

}  // namespace sweep

#endif
