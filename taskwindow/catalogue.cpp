/*
 * Looks up groups and tasks by id and loads their texts. A task id is first turned into its row in
 * kTasks, which then selects both the description and the texts, while a group id gives its text
 * number directly. Unknown ids end in -1, 0, null or false, so a caller may pass any tree node id.
 */
#include "taskwindow/catalogue.h"

#include "framework/fcstring.h"
#include "ui/fctexts.h"

#include <cstddef>

// Ids must stay consecutive from 1, because the group texts are numbered by id - 1.
const TaskGroupEntry kTaskGroups[kTaskGroupCount] = {{1}, {2}, {3}, {4}, {5}};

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

// Deduces N from the array itself, so a list's count follows its entries; a pointer would not
// compile.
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

const TaskDescription* FindTask(int32_t taskId) {
    int32_t index = FindTaskIndex(taskId);
    return index < 0 ? nullptr : &kTasks[index];
}

int32_t GroupOfTask(int32_t taskId) {
    const TaskDescription* task = FindTask(taskId);
    return task == nullptr ? 0 : task->group;
}

const TaskGroupEntry* FindTaskGroup(int32_t groupId) {
    for (const TaskGroupEntry& group : kTaskGroups)
        if (group.id == groupId) return &group;
    return nullptr;
}

bool LoadGroupName(int32_t groupId, FCString* out) {
    if (FindTaskGroup(groupId) == nullptr) return false;
    // Group 1 loads kTextGroupName + 0, group 5 loads kTextGroupName + 4.
    return LoadText(kTextGroupName + groupId - 1, out);
}

bool LoadGroupDescription(int32_t groupId, FCString* out) {
    if (FindTaskGroup(groupId) == nullptr) return false;
    return LoadText(kTextGroupDescription + groupId - 1, out);
}

bool LoadTaskName(int32_t taskId, FCString* out) {
    const int32_t row = FindTaskIndex(taskId);
    // Row 2 loads kTextTaskName + 2, so reordering kTasks means reordering these texts too; row -1
    // never reaches LoadText.
    return row >= 0 && LoadText(kTextTaskName + row, out);
}

bool LoadTaskDescription(int32_t taskId, FCString* out) {
    const int32_t row = FindTaskIndex(taskId);
    return row >= 0 && LoadText(kTextTaskDescription + row, out);
}
