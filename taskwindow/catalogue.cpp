/*
 * Holds the constant tables that describe the tasks, their groups and the popup choices, with
 * lookups that turn an id into a table entry. Each task carries the id of its group, so a caller
 * gets from a task to its group through GroupOfTask and then FindTaskGroup. The task lookups all
 * rest on one linear search by id, and an unknown id comes back as -1, 0 or null instead of an
 * error. Nothing here changes at run time, so the pointers handed out stay valid for the whole run
 * and no caller frees them.
 */
#include "taskwindow/catalogue.h"

#include <cstddef>

// The ids are what the second column of kTasks refers to. The compiler doesn't check that link: a
// task with a group id absent here would make FindTaskGroup return null.
const TaskGroupEntry kTaskGroups[kTaskGroupCount] = {
    {1, "Regions", "Tasks for handling measure number regions."},
    {2, "Manual Edits", "Tasks for modifying the manually placed measure numbers."},
    {3, "Positions", "Tasks for changing the positioning of the measure numbers."},
    {4, "Appearance", "Tasks for changing the visual look of the measure numbers."},
    {5, "Diagnostics", "Tasks for measure number diagnostics. These tasks don't change any data in the document."},
};

// A slot follows from position, not from the id: 1001 is in slot 0 and 1010 in slot 9. Inserting
// or moving a row shifts the slot of the rows behind it. The array size is fixed by kTaskCount, so
// a new row needs a higher count, while a count set too high would leave zeroed entries at the end
// that a search for id 0 would find.
const TaskEntry kTasks[kTaskCount] = {
    {1001, 1, "Create",
     "Creates a new measure number region that covers the current selection, and splits the underlying region into "
     "adjacent regions."},
    {1002, 1, "Join Adjacent",
     "Joins adjacent measure number regions within the selection into one long region.The settings for the earliest "
     "region will be used."},
    {1003, 1, "Inherit Adjacent Settings",
     "Copies the visual appearance and positioning from the adjacent region.\nThe earliest region's settings will be "
     "used."},
    {1004, 1, "Delete",
     "Deletes measure number regions that start and end within the current selection. Measure number regions that span "
     "the whole document are not affected."},
    {1005, 1, "Cover Holes",
     "Covers measures that lacks measure numbering by extending a previous measure number region."},
    {1006, 1, "Offset Numbering",
     "Changes the relative numbering of the regions that are fully covered by the selection. The value can be both "
     "negative and positive."},
    {1007, 1, "Offset Location",
     "Moves the regions location relatively in the document by a measure offset. Regions that are fully covered by the "
     "selection are moved."},
    {1008, 1, "Select Previous",
     "Selects the previous measure number region in the document. The browsing order = measure number region list "
     "order."},
    {1009, 1, "Select Next",
     "Selects the next measure number region in the document. The browsing order = measure number region list order."},
    {1010, 2, "Remove Positioning",
     "Resets manually positioned measure numbers in the selection to their default positions."},
    {1011, 2, "Reset Defaults",
     "Deletes all manual edits (forced to be shown/hidden or repositioned) in the selection, to revert to the "
     "defaults."},
    {1012, 2, "Align to Top",
     "Aligns all manual edits in the selection to the highest position found.\nEach measure number region is treated "
     "independently."},
    {1013, 2, "Align to Bottom",
     "Aligns all manual edits in the selection to the lowest position found.\nEach measure number region is treated "
     "independently."},
    {1014, 3, "Align All to Top",
     "Aligns all numbers in the selection to the highest position found.\nEach measure number region is treated "
     "independently."},
    {1015, 3, "Align All to Bottom",
     "Aligns all numbers in the selection to the lowest position found.\nEach measure number region is treated "
     "independently."},
    {1016, 4, "Numbering Style",
     "Changes the numbering style for the measure number region(s) that are fully covered by the selection."},
    {1017, 4, "Prefix/Suffix",
     "Changes the prefix and suffix text for the measure number region(s) that are fully covered by the selection."},
    {1018, 4, "Default Font",
     "Copies the current default font for Measure Numbers to the region(s) within the selection."},
    {1019, 4, "Font Size", "Sets the font size (in points) in the region(s) that are fully covered by the selection."},
    {1020, 4, "Relative Font Size",
     "Changes the font size relatively to the current size for measure number regions that are fully covered by the "
     "selection."},
    {1021, 4, "Font Style",
     "Changes the font style for measure number regions that fully are covered by the selection."},
    {1022, 5, "Count Regions",
     "Reports the number of measure number regions that fully or partially covers the selected measures."},
    {1023, 5, "Find Hole",
     "Reports the number of measures in the selection that aren't covered by a measure number region."},
    {1024, 5, "Find Overlap",
     "Reports the number of measures in the selection that are covered by more than one measure number region at the "
     "same time."},
};

namespace {

// The number is the value the task receives, the position only what the popup shows. Styles 1 and
// 2 double the letter after the single ones (aa, bb), styles 3 and 4 count on (aa, ab).
const PopupEntry kNumberingStyleEntries[] = {
    {0, "1, 2, 3, 4"},           {1, "a, b, c...aa, bb, cc"}, {2, "A, B, C...AA, BB, CC"},
    {3, "a, b, c...aa, ab, ac"}, {4, "A, B, C...AA, AB, AC"},
};

// The first entry is also what ReadPopupValue falls back to when the selection lies outside the
// list.
const PopupEntry kStyleScopeEntries[] = {
    {0, "Score and Linked Parts"},
    {1, "Score"},
    {2, "Linked Parts"},
};

// "Don't Affect" comes last so that FillPopupList, given a count of 2, offers just No and Yes.
const PopupEntry kYesNoEntries[] = {
    {0, "No"},
    {1, "Yes"},
    {2, "Don't Affect"},
};

// Takes the array by reference so that its length is deduced from the type; a plain pointer
// doesn't compile here.
template <typename T, size_t N>
constexpr int32_t CountOf(const T (&)[N]) noexcept {
    return static_cast<int32_t>(N);
}

}  // namespace

// Each list points at its array above without copying it, and its count follows the array when
// entries are added.
const PopupValueList kNumberingStyleList = {kNumberingStyleEntries, CountOf(kNumberingStyleEntries)};
const PopupValueList kStyleScopeList = {kStyleScopeEntries, CountOf(kStyleScopeEntries)};
const PopupValueList kYesNoList = {kYesNoEntries, CountOf(kYesNoEntries)};

// Compares ids one by one, so it doesn't depend on the ids being consecutive; if an id occurred
// twice, the first row would win.
int32_t FindTaskIndex(int32_t taskId) {
    for (int32_t i = 0; i < kTaskCount; ++i)
        if (kTasks[i].id == taskId) return i;
    return -1;
}

const TaskEntry* FindTask(int32_t taskId) {
    int32_t index = FindTaskIndex(taskId);
    // The test must come before the indexing, since -1 would address memory ahead of the table.
    return index < 0 ? nullptr : &kTasks[index];
}

// For example, 1010 is found in slot 9 and gives 2. The 0 for an unknown id matches no group, so
// passing it on to FindTaskGroup gives null.
int32_t GroupOfTask(int32_t taskId) {
    const TaskEntry* task = FindTask(taskId);
    return task == nullptr ? 0 : task->group;
}

const TaskGroupEntry* FindTaskGroup(int32_t groupId) {
    // The loop variable has to be a reference: with a copy, the returned address would point at a
    // local that is gone after the return.
    for (const TaskGroupEntry& group : kTaskGroups)
        if (group.id == groupId) return &group;
    return nullptr;
}

// A task id such as 1001 gives null too, because just the group table is searched.
const char* GroupDescription(int32_t groupId) {
    const TaskGroupEntry* group = FindTaskGroup(groupId);
    return group == nullptr ? nullptr : group->description;
}
