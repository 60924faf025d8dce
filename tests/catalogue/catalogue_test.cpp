// The catalogue is read-only vocabulary that the user sees letter for letter (tree labels,
// descriptions, undo block names), so the texts are checked in full.
#include "tasks/taskdescriptions.h"
#include "taskwindow/catalogue.h"

#include "framework/fcstring.h"
#include "ui/fctexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The text as the plug-in's tables give it, 8-bit (all of the English texts are ASCII).
std::string Ascii(const FCString& text) {
    std::string out;
    // Each unit is cut down to one char, so a character outside the 8-bit range cannot come
    // through whole. A curly apostrophe (0x2019) in place of the plain one in "don't" would lose
    // its high byte and fail the comparison with the expected text.
    for (uint32_t i = 0; i < text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetBuffer()[i]));
    return out;
}

// This helper and the three after it fold the loader's success flag into the string: a failed load
// reads as "(none)", while a text that loads but is empty stays "". One string comparison can
// therefore check the text and the result together, and a test can also demand that a load fails.
std::string GroupName(int32_t id) {
    FCString text;
    return LoadGroupName(id, &text) ? Ascii(text) : "(none)";
}
std::string GroupDescription(int32_t id) {
    FCString text;
    return LoadGroupDescription(id, &text) ? Ascii(text) : "(none)";
}
// Takes the task's id, such as 1001, and not its row in kTasks.
std::string TaskName(int32_t id) {
    FCString text;
    return LoadTaskName(id, &text) ? Ascii(text) : "(none)";
}
std::string DescriptionText(int32_t id) {
    FCString text;
    return LoadTaskDescription(id, &text) ? Ascii(text) : "(none)";
}

// One row of the group table as it must be. The helpers return std::string, so comparing with
// these pointers compares the characters and not the addresses.
struct ExpectedGroup {
    int32_t id;
    const char* name;
    const char* description;
};

// As ExpectedGroup, with the id of the group that the task must belong to.
struct ExpectedTask {
    int32_t id;
    int32_t group;
    const char* name;
    const char* description;
};

TEST(Catalogue, GroupsInOrderWithExactTexts) {
    // The position in this array counts as well as the content: entry i is held against
    // kTaskGroups[i], so two groups that change places fail even if their texts are right.
    const ExpectedGroup expected[] = {
        {1, "Regions", "Tasks for handling measure number regions."},
        {2, "Manual Edits", "Tasks for modifying the manually placed measure numbers."},
        {3, "Positions", "Tasks for changing the positioning of the measure numbers."},
        {4, "Appearance", "Tasks for changing the visual look of the measure numbers."},
        {5, "Diagnostics", "Tasks for measure number diagnostics. These tasks don't change any data in the document."},
    };
    // This must stop the test and not just record a failure, because the loop runs to
    // kTaskGroupCount while indexing the five entries above. With a sixth group it would read past
    // their end.
    ASSERT_EQ(kTaskGroupCount, 5);
    for (int32_t i = 0; i < kTaskGroupCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kTaskGroups[i].id, expected[i].id);
        EXPECT_EQ(GroupName(expected[i].id), expected[i].name);
        EXPECT_EQ(GroupDescription(expected[i].id), expected[i].description);
        // Compares addresses: the lookup must hand out the entry inside kTaskGroups itself, not an
        // equal copy.
        EXPECT_EQ(FindTaskGroup(expected[i].id), &kTaskGroups[i]);
    }
}

TEST(Catalogue, TasksInOrderWithExactTextsAndLookups) {
    // Ids run without a gap from 1001 to 1024 and the groups follow one another in blocks:
    // 1001-1009 in group 1, 1010-1013 in 2, 1014-1015 in 3, 1016-1021 in 4 and 1022-1024 in 5. The
    // index in this array is the row expected in kTasks.
    const ExpectedTask expected[] = {
        {1001, 1, "Create",
         "Creates a new measure number region that covers the current selection, and splits the underlying region into "
         "adjacent regions."},
        {1002, 1, "Join Adjacent",
         "Joins adjacent measure number regions within the selection into one long region.The settings for the "
         "earliest region will be used."},
        {1003, 1, "Inherit Adjacent Settings",
         "Copies the visual appearance and positioning from the adjacent region.\nThe earliest region's settings will "
         "be used."},
        {1004, 1, "Delete",
         "Deletes measure number regions that start and end within the current selection. Measure number regions that "
         "span the whole document are not affected."},
        {1005, 1, "Cover Holes",
         "Covers measures that lacks measure numbering by extending a previous measure number region."},
        {1006, 1, "Offset Numbering",
         "Changes the relative numbering of the regions that are fully covered by the selection. The value can be both "
         "negative and positive."},
        {1007, 1, "Offset Location",
         "Moves the regions location relatively in the document by a measure offset. Regions that are fully covered by "
         "the selection are moved."},
        {1008, 1, "Select Previous",
         "Selects the previous measure number region in the document. The browsing order = measure number region list "
         "order."},
        {1009, 1, "Select Next",
         "Selects the next measure number region in the document. The browsing order = measure number region list "
         "order."},
        {1010, 2, "Remove Positioning",
         "Resets manually positioned measure numbers in the selection to their default positions."},
        {1011, 2, "Reset Defaults",
         "Deletes all manual edits (forced to be shown/hidden or repositioned) in the selection, to revert to the "
         "defaults."},
        {1012, 2, "Align to Top",
         "Aligns all manual edits in the selection to the highest position found.\nEach measure number region is "
         "treated independently."},
        {1013, 2, "Align to Bottom",
         "Aligns all manual edits in the selection to the lowest position found.\nEach measure number region is "
         "treated independently."},
        {1014, 3, "Align All to Top",
         "Aligns all numbers in the selection to the highest position found.\nEach measure number region is treated "
         "independently."},
        {1015, 3, "Align All to Bottom",
         "Aligns all numbers in the selection to the lowest position found.\nEach measure number region is treated "
         "independently."},
        {1016, 4, "Numbering Style",
         "Changes the numbering style for the measure number region(s) that are fully covered by the selection."},
        {1017, 4, "Prefix/Suffix",
         "Changes the prefix and suffix text for the measure number region(s) that are fully covered by the "
         "selection."},
        {1018, 4, "Default Font",
         "Copies the current default font for Measure Numbers to the region(s) within the selection."},
        {1019, 4, "Font Size",
         "Sets the font size (in points) in the region(s) that are fully covered by the selection."},
        {1020, 4, "Relative Font Size",
         "Changes the font size relatively to the current size for measure number regions that are fully covered by "
         "the selection."},
        {1021, 4, "Font Style",
         "Changes the font style for measure number regions that fully are covered by the selection."},
        {1022, 5, "Count Regions",
         "Reports the number of measure number regions that fully or partially covers the selected measures."},
        {1023, 5, "Find Hole",
         "Reports the number of measures in the selection that aren't covered by a measure number region."},
        {1024, 5, "Find Overlap",
         "Reports the number of measures in the selection that are covered by more than one measure number region at "
         "the same time."},
    };
    // The shipped tasks hold their rows; a task added later follows them (checked below).
    ASSERT_GE(kTaskCount, 24);
    // Runs over the 24 expected rows and not to kTaskCount, so a task appended later needs no
    // entry here. One inserted among them shifts the rows and fails.
    for (int32_t row = 0; row < 24; ++row) {
        SCOPED_TRACE(expected[row].name);
        EXPECT_EQ(kTasks[row].id, expected[row].id);
        EXPECT_EQ(kTasks[row].group, expected[row].group);
        EXPECT_EQ(TaskName(expected[row].id), expected[row].name);
        EXPECT_EQ(DescriptionText(expected[row].id), expected[row].description);
        // The way back from id to row: 1001 must give 0 and 1024 must give 23.
        EXPECT_EQ(FindTaskIndex(expected[row].id), row);
        EXPECT_EQ(GroupOfTask(expected[row].id), expected[row].group);
        EXPECT_EQ(FindTask(expected[row].id), &kTasks[row]);
    }
}

// What the window, the tree and the needs check take from a description must make sense for
// every task, the shipped ones and any added since.
TEST(Catalogue, EveryDescriptionIsWhole) {
    // Collects the ids seen so far; insert() reports false in its second member when the id is
    // already there, which is how a duplicate shows up below.
    std::set<int32_t> ids;
    for (int32_t row = 0; row < kTaskCount; ++row) {
        const TaskDescription& task = kTasks[row];
        SCOPED_TRACE(task.id);
        EXPECT_TRUE(ids.insert(task.id).second) << "an id given twice";
        // The bound is strict, so 1000 itself is refused too. Group ids are 1 to 5, which keeps
        // the two ranges apart and lets a lookup tell a group from a task by the number alone.
        EXPECT_GT(task.id, 1000) << "a task id must not be a group's";
        EXPECT_NE(FindTaskGroup(task.group), nullptr);
        // Holds only while ids are unique: for an id on two rows the lookup can name just one of
        // them, and the other row fails here.
        EXPECT_EQ(FindTaskIndex(task.id), row);
        EXPECT_NE(task.routine, nullptr);
        // Both ways of lacking a text are refused: "(none)" from a load that failed, and an empty
        // string from one that succeeded with nothing in it.
        for (const std::string& text : {TaskName(task.id), DescriptionText(task.id)})
            EXPECT_TRUE(!text.empty() && text != "(none)") << "a name and a description in the string tables";
        // Zero is fine and means a task without controls. A negative count would skip the loop
        // below without a word, so it is caught here.
        EXPECT_GE(task.controlCount, 0);
        // Made afresh for each task: two tasks may use the same slot, two controls of one task may
        // not.
        std::set<TaskSlot> slots;
        for (int32_t i = 0; i < task.controlCount; ++i) {
            const TaskControl& c = task.controls[i];
            SCOPED_TRACE("control " + std::to_string(i));
            EXPECT_TRUE(slots.insert(c.slot).second) << "a slot used twice";
            // The slots fall into three families, four for labels, three for fields and three for
            // popups. The flags are worked out first so that each kind below can insist on its own
            // family; a number field placed in kPopup1, for example, fails on the field flag.
            const bool label = c.slot == TaskSlot::kLabel1 || c.slot == TaskSlot::kLabel2 ||
                               c.slot == TaskSlot::kLabel3 || c.slot == TaskSlot::kLabel4;
            const bool field =
                c.slot == TaskSlot::kField1 || c.slot == TaskSlot::kField2 || c.slot == TaskSlot::kField3;
            const bool popup =
                c.slot == TaskSlot::kPopup1 || c.slot == TaskSlot::kPopup2 || c.slot == TaskSlot::kPopup3;
            switch (c.kind) {
            // The braces confine the FCString to this case; without them the later case labels
            // would jump past its initialisation, which C++ does not allow.
            case TaskControlKind::kLabel: {
                EXPECT_TRUE(label);
                FCString text;
                EXPECT_TRUE(LoadText(c.text, &text));
                break;
            }
            case TaskControlKind::kNumberField:
                EXPECT_TRUE(field);
                EXPECT_NE(c.number, nullptr);
                // Equal limits fail as well, since they would leave the user a single value to
                // enter.
                EXPECT_LT(c.minimum, c.maximum);
                // needs is a set of bits, so this asks only that the one bit is present and leaves
                // the task free to need other things too. A control that works on a number
                // requires kNeedValues, one that works on a text kNeedTexts.
                EXPECT_TRUE(task.needs & kNeedValues);
                break;
            case TaskControlKind::kTextField:
                EXPECT_TRUE(field);
                EXPECT_NE(c.string, nullptr);
                EXPECT_TRUE(task.needs & kNeedTexts);
                break;
            case TaskControlKind::kPopup:
                EXPECT_TRUE(popup);
                EXPECT_NE(c.number, nullptr);
                // An ASSERT because the next line reads through the pointer. When it fails the
                // whole test ends, so the remaining controls and tasks go unchecked in that run.
                ASSERT_NE(c.list, nullptr);
                EXPECT_GT(c.list->count, 0);
                EXPECT_TRUE(task.needs & kNeedValues);
                break;
            }
            // Horizontal places lie on a scale from 0 to 100 and the right edge must stay on it: x
            // 60 with width 40 just fits, width 41 does not. A width of zero is refused.
            EXPECT_TRUE(c.x >= 0 && c.width > 0 && c.x + c.width <= 100) << c.x << " + " << c.width;
            // The vertical place is either one of the two markers that relate to the previous
            // control or a position of its own from 0 to 100, both ends included.
            EXPECT_TRUE(c.vertical == kPlaceBelowPrevious || c.vertical == kPlaceCentredOnPrevious ||
                        (c.vertical >= 0 && c.vertical <= 100));
        }
    }
}

TEST(Catalogue, DescriptionsKeepTheirLineFeedsAndTheMissingSpace) {
    // Three descriptions break their line with a real line feed; the join text runs two
    // sentences together without a space.
    int withLineFeed = 0;
    // Only the first 24 rows are counted, so a later task may use line feeds in its description
    // without upsetting the total.
    for (int32_t row = 0; row < 24; ++row)
        if (DescriptionText(kTasks[row].id).find('\n') != std::string::npos) withLineFeed++;
    EXPECT_EQ(withLineFeed, 5);  // 1003 and the four alignment tasks
    const std::string inherit = DescriptionText(kTaskInheritAdjacentSettings);
    EXPECT_NE(inherit.find("region.\nThe earliest"), std::string::npos);
    // Looks for a backslash followed by the letter n. The text must hold the line feed as one
    // character, not the escape spelled out as it would be in a source file.
    EXPECT_EQ(inherit.find("\\n"), std::string::npos);
    const std::string join = DescriptionText(kTaskJoinAdjacent);
    EXPECT_NE(join.find("region.The settings"), std::string::npos);
}

TEST(Catalogue, IdsThatAreNotTasksOrGroups) {
    // For an id that is no task the index is -1 and the group is 0; neither can be mistaken for a
    // real answer, as rows start at 0 and groups at 1.
    struct Case {
        int32_t id;
        int32_t index;
        int32_t group;
    };
    int32_t highest = 0;
    // One more than the largest id is sure to be unused, however many tasks are added and in
    // whatever order they stand. A fixed 1025 would turn into a real task with the next addition.
    for (int32_t row = 0; row < kTaskCount; ++row) highest = std::max(highest, kTasks[row].id);
    const Case cases[] = {
        {3, -1, 0},  // a group id is not a task
        {1, -1, 0},           {5, -1, 0},     {0, -1, 0},   {1000, -1, 0},
        {highest + 1, -1, 0}, {-1001, -1, 0}, {1001, 0, 1}, {1024, 23, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FindTaskIndex(c.id), c.index);
        EXPECT_EQ(GroupOfTask(c.id), c.group);
        // FindTask and FindTaskIndex must agree: null exactly when the index is negative.
        EXPECT_EQ(FindTask(c.id) == nullptr, c.index < 0);
    }
    // 0 and 6 sit just outside the group ids 1 to 5, and 1001 and 1024 are real tasks, whose ids
    // must not be answered with a group's texts.
    for (int32_t id : {0, 6, -1, 1001, 1024}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GroupDescription(id), "(none)");
        EXPECT_EQ(GroupName(id), "(none)");
        EXPECT_EQ(FindTaskGroup(id), nullptr);
    }
}

// Flattens a popup list into pairs of value and text in list order, so that one comparison covers
// the number of entries, their order, their values and their wording.
std::vector<std::pair<int32_t, std::string>> Entries(const PopupValueList& list) {
    std::vector<std::pair<int32_t, std::string>> entries;
    for (int32_t i = 0; i < list.count; ++i) {
        FCString text;
        LoadText(list.entries[i].text, &text);
        entries.emplace_back(list.entries[i].value, Ascii(text));
    }
    return entries;
}

TEST(Catalogue, ValueListsInOrder) {
    using E = std::vector<std::pair<int32_t, std::string>>;
    // The parentheses around E{...} are needed: the preprocessor does not treat braces as
    // grouping, and the commas inside would otherwise split the list into extra macro arguments.
    EXPECT_EQ(Entries(kNumberingStyleList), (E{{0, "1, 2, 3, 4"},
                                               {1, "a, b, c...aa, bb, cc"},
                                               {2, "A, B, C...AA, BB, CC"},
                                               {3, "a, b, c...aa, ab, ac"},
                                               {4, "A, B, C...AA, AB, AC"}}));
    EXPECT_EQ(Entries(kStyleScopeList), (E{{0, "Score and Linked Parts"}, {1, "Score"}, {2, "Linked Parts"}}));
    EXPECT_EQ(Entries(kYesNoList), (E{{0, "No"}, {1, "Yes"}, {2, "Don't Affect"}}));
}

}  // namespace
