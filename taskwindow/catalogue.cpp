#include "taskwindow/catalogue.h"

#include "framework/fcstring.h"
#include "ui/fctexts.h"

#include <cstddef>

const TaskGroupEntry kTaskGroups[kTaskGroupCount] = {{1}, {2}, {3}, {4}, {5}};

const TaskEntry kTasks[kTaskCount] = {
    {1001, 1}, {1002, 1}, {1003, 1}, {1004, 1}, {1005, 1}, {1006, 1}, {1007, 1}, {1008, 1},
    {1009, 1}, {1010, 2}, {1011, 2}, {1012, 2}, {1013, 2}, {1014, 3}, {1015, 3}, {1016, 4},
    {1017, 4}, {1018, 4}, {1019, 4}, {1020, 4}, {1021, 4}, {1022, 5}, {1023, 5}, {1024, 5},
};

namespace {

const PopupEntry kNumberingStyleEntries[] = {
    {0, kTextNumberingStyle + 0}, {1, kTextNumberingStyle + 1}, {2, kTextNumberingStyle + 2},
    {3, kTextNumberingStyle + 3}, {4, kTextNumberingStyle + 4},
};

const PopupEntry kStyleScopeEntries[] = {
    {0, kTextScopeScoreAndParts},
    {1, kTextScopeScore},
    {2, kTextScopeParts},
};

const PopupEntry kYesNoEntries[] = {
    {0, kTextNo},
    {1, kTextYes},
    {2, kTextDontAffect},
};

template <typename T, size_t N>
constexpr int32_t CountOf(const T (&)[N]) noexcept {
    return static_cast<int32_t>(N);
}

}  // namespace

const PopupValueList kNumberingStyleList = {kNumberingStyleEntries, CountOf(kNumberingStyleEntries)};
const PopupValueList kStyleScopeList = {kStyleScopeEntries, CountOf(kStyleScopeEntries)};
const PopupValueList kYesNoList = {kYesNoEntries, CountOf(kYesNoEntries)};

int32_t FindTaskIndex(int32_t taskId) {
    for (int32_t i = 0; i < kTaskCount; ++i)
        if (kTasks[i].id == taskId) return i;
    return -1;
}

const TaskEntry* FindTask(int32_t taskId) {
    int32_t index = FindTaskIndex(taskId);
    return index < 0 ? nullptr : &kTasks[index];
}

int32_t GroupOfTask(int32_t taskId) {
    const TaskEntry* task = FindTask(taskId);
    return task == nullptr ? 0 : task->group;
}

const TaskGroupEntry* FindTaskGroup(int32_t groupId) {
    for (const TaskGroupEntry& group : kTaskGroups)
        if (group.id == groupId) return &group;
    return nullptr;
}

bool LoadGroupName(int32_t groupId, FCString* out) {
    if (FindTaskGroup(groupId) == nullptr) return false;
    return LoadText(kTextGroupName + groupId - 1, out);
}

bool LoadGroupDescription(int32_t groupId, FCString* out) {
    if (FindTaskGroup(groupId) == nullptr) return false;
    return LoadText(kTextGroupDescription + groupId - 1, out);
}

bool LoadTaskName(int32_t taskId, FCString* out) {
    const int32_t row = FindTaskIndex(taskId);
    return row >= 0 && LoadText(kTextTaskName + row, out);
}

bool LoadTaskDescription(int32_t taskId, FCString* out) {
    const int32_t row = FindTaskIndex(taskId);
    return row >= 0 && LoadText(kTextTaskDescription + row, out);
}
