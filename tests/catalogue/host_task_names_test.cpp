// The development host knows the tasks from a table made at build time out of the plug-in's
// sources (cmake/tasknames.py). The plug-in itself is the judge of what that table must hold:
// its groups, its task descriptions in row order, and the English names its window shows.
#include "host/core/tasknames.h"

#include "framework/fcstring.h"
#include "host/core/document.h"
#include "taskwindow/catalogue.h"
#include "ui/fctexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The English text as the host's table holds a name: UTF-8.
std::string English(int32_t text) {
    FCString loaded;
    if (!LoadTextIn(kLanguageEnglish, text, &loaded) || loaded.GetLength() == 0)
        return "(no text " + std::to_string(text) + ")";
    return mnhost::Utf16ToUtf8(std::u16string(loaded.GetBuffer(), loaded.GetBuffer() + loaded.GetLength()));
}

TEST(HostTaskNames, GroupsAreThePluginsWithTheirEnglishNames) {
    const std::vector<const mnhost::TaskName*> groups = mnhost::AllGroups();
    ASSERT_EQ(groups.size(), static_cast<size_t>(kTaskGroupCount));
    for (int32_t i = 0; i < kTaskGroupCount; ++i) {
        const int32_t id = kTaskGroups[i].id;
        SCOPED_TRACE(id);
        EXPECT_EQ(groups[i]->id, id);
        EXPECT_EQ(groups[i]->group, id);
        EXPECT_EQ(groups[i]->name, English(kTextGroupName + id - 1));
        EXPECT_EQ(mnhost::FindTaskById(id), groups[i]);
    }
}

TEST(HostTaskNames, TasksAreThePluginsRowsWithTheirGroupsAndEnglishNames) {
    const std::vector<const mnhost::TaskName*> tasks = mnhost::AllTasks();
    ASSERT_EQ(tasks.size(), static_cast<size_t>(kTaskCount));
    for (int32_t row = 0; row < kTaskCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(tasks[row]->id, kTasks[row].id);
        EXPECT_EQ(tasks[row]->group, kTasks[row].group);
        EXPECT_EQ(tasks[row]->name, English(kTextTaskName + row));
        // Found by its id and by its name in another case, as `mnhost run --task` finds it.
        EXPECT_EQ(mnhost::FindTaskById(kTasks[row].id), tasks[row]);
        std::string upper = tasks[row]->name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(mnhost::FindTaskName(upper), tasks[row]);
    }
}

}  // namespace
