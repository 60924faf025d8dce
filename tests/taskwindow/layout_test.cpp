// Each task's controls in the open window: which items show, their texts and popup entries,
// and where they stand inside the task area that the invisible marker item spans.
#include "tasks/taskdescriptions.h"
#include "framework/fcstring.h"
#include "taskwindow/catalogue.h"
#include "tests/taskwindow/window_fixture.h"

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace twtest {
namespace {

constexpr int kBelow = -1;  // just below the previous control
constexpr int kRow = -2;    // centred on the previous control's row

struct Place {
    int item;
    int x, width, vertical;  // percent of the area; vertical: percent, kBelow or kRow
};

struct TaskLayout {
    const char* task;
    std::vector<Place> places;
    std::vector<std::pair<int, std::string>> texts;  // labels and fields as shown
    std::vector<std::pair<int, std::vector<std::string>>> popups;
    std::vector<std::pair<int, int>> picked;  // popup, entry from 1
};

const std::vector<std::string> kStyles = {"1, 2, 3, 4", "a, b, c...aa, bb, cc", "A, B, C...AA, BB, CC",
                                          "a, b, c...aa, ab, ac", "A, B, C...AA, AB, AC"};
const std::vector<std::string> kScopes = {"Score and Linked Parts", "Score", "Linked Parts"};
const std::vector<std::string> kYesNo = {"No", "Yes", "Don't Affect"};

const std::vector<TaskLayout>& Layouts() {
    static const std::vector<TaskLayout> layouts = {
        {"Create",
         {{kLabel1, 0, 55, 10}, {kField1, 55, 30, kRow}},
         {{kLabel1, "Start &number:"}, {kField1, "1"}},
         {},
         {}},
        {"Offset Numbering",
         {{kLabel1, 0, 57, 10}, {kField1, 58, 25, kRow}},
         {{kLabel1, "+/- &offset:"}, {kField1, "0"}},
         {},
         {}},
        {"Offset Location",
         {{kLabel1, 0, 100, 10}, {kField1, 0, 25, kBelow}},
         {{kLabel1, "Location measure +/- &offset:"}, {kField1, "0"}},
         {},
         {}},
        {"Numbering Style",
         {{kLabel1, 0, 90, 10}, {kPopup1, 0, 90, kBelow}},
         {{kLabel1, "&Style:"}},
         {{kPopup1, kStyles}},
         {{kPopup1, 1}}},
        {"Prefix/Suffix",
         {{kLabel1, 0, 100, 10}, {kField1, 0, 100, kBelow}, {kLabel2, 0, 100, 40}, {kField2, 0, 100, kBelow}},
         {{kLabel1, "&Prefix:"}, {kField1, ""}, {kLabel2, "&Suffix:"}, {kField2, ""}},
         {},
         {}},
        {"Default Font",
         {{kLabel1, 0, 100, 10}, {kPopup1, 0, 100, kBelow}},
         {{kLabel1, "Number Style &Scope:"}},
         {{kPopup1, kScopes}},
         {{kPopup1, 1}}},
        {"Font Size",
         {{kLabel1, 0, 62, 10}, {kField1, 63, 25, kRow}, {kLabel2, 0, 100, 40}, {kPopup1, 0, 100, kBelow}},
         {{kLabel1, "&Font Size:"}, {kField1, "12"}, {kLabel2, "Number Style &Scope:"}},
         {{kPopup1, kScopes}},
         {{kPopup1, 1}}},
        {"Relative Font Size",
         {{kLabel1, 0, 100, 10},
          {kField1, 0, 25, 20},
          {kLabel2, 28, 15, kRow},
          {kLabel3, 0, 100, 50},
          {kPopup1, 0, 100, kBelow}},
         {{kLabel1, "&Relative Font Size:"}, {kField1, "100"}, {kLabel2, "%"}, {kLabel3, "Number Style &Scope:"}},
         {{kPopup1, kScopes}},
         {{kPopup1, 1}}},
        {"Font Style",
         {{kLabel1, 0, 40, 10},
          {kPopup1, 40, 60, kRow},
          {kLabel2, 0, 40, 30},
          {kPopup2, 40, 60, kRow},
          {kLabel3, 0, 100, 70},
          {kPopup3, 0, 100, kBelow}},
         {{kLabel1, "&Bold:"}, {kLabel2, "&Italic:"}, {kLabel3, "Number Style &Scope:"}},
         {{kPopup1, kYesNo}, {kPopup2, kYesNo}, {kPopup3, kScopes}},
         {{kPopup1, 3}, {kPopup2, 3}, {kPopup3, 1}}},
    };
    return layouts;
}

const char* const kTasksWithoutControls[] = {
    "Join Adjacent",    "Inherit Adjacent Settings", "Delete",         "Cover Holes",  "Select Previous",
    "Select Next",      "Remove Positioning",        "Reset Defaults", "Align to Top", "Align to Bottom",
    "Align All to Top", "Align All to Bottom",       "Count Regions",  "Find Hole",    "Find Overlap"};

// Where the placement rule puts each control: the area is the marker's horizontal extent,
// from the tasks label's top down to the marker's top less the label's height.
void ExpectPlaced(WindowSession& s, const TaskLayout& layout) {
    RECT marker = s.Rect(kAreaMarker), label = s.Rect(kTasksLabel);
    int left = marker.left, top = label.top;
    int width = marker.right - marker.left, height = (marker.top - (label.bottom - label.top)) - top;
    RECT previous{0, 0, 0, 0};
    for (const Place& p : layout.places) {
        RECT r = s.Rect(p.item);
        int h = r.bottom - r.top;
        int y = p.vertical == kBelow ? previous.top + (previous.bottom - previous.top) + 1
                : p.vertical == kRow ? previous.top + ((previous.bottom - previous.top) - h) / 2
                                     : top + height * p.vertical / 100;
        EXPECT_EQ(r.left, left + width * p.x / 100) << layout.task << " item " << p.item;
        EXPECT_EQ(r.right - r.left, width * p.width / 100) << layout.task << " item " << p.item;
        EXPECT_EQ(r.top, y) << layout.task << " item " << p.item;
        previous = r;
    }
}

TEST(TaskControls, EachTaskShowsItsControlsLabelledAndPlaced) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    for (const TaskLayout& layout : Layouts()) {
        SCOPED_TRACE(layout.task);
        ASSERT_TRUE(s.Select(layout.task));
        std::vector<int> expected;
        for (int id : kTaskControls)
            for (const Place& p : layout.places)
                if (p.item == id) expected.push_back(id);
        EXPECT_EQ(s.ShownTaskControls(), expected);
        for (const auto& t : layout.texts) EXPECT_EQ(s.Text(t.first), t.second) << "item " << t.first;
        for (const auto& p : layout.popups) EXPECT_EQ(s.Entries(p.first), p.second) << "popup " << p.first;
        for (const auto& p : layout.picked) EXPECT_EQ(s.Picked(p.first), p.second) << "popup " << p.first;
        ExpectPlaced(s, layout);
    }
}

bool IsLabel(int item) { return item == kLabel1 || item == kLabel2 || item == kLabel3 || item == kLabel4; }

// Tab moves and a screen reader reads in the dialog's order of items: in every task (whose
// placements go in reading order) from the tree through the task's fields and popups to Apply
// and Close, and each field and popup is announced by the label placed last before it, also
// after other tasks reused the items in other roles and after a resize.
TEST(TaskControls, TabOrderAndLabelsFollowTheLayoutInEveryTask) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    auto check = [&](const TaskLayout& layout) {
        std::vector<int> tabOrder = {kTree};
        std::map<int, std::string> labelOf;
        std::string label;
        for (const Place& p : layout.places) {
            if (IsLabel(p.item)) {
                for (const auto& t : layout.texts)
                    if (t.first == p.item) label = t.second;
                continue;
            }
            tabOrder.push_back(p.item);
            labelOf[p.item] = label;
        }
        tabOrder.push_back(kApply);
        tabOrder.push_back(kClose);
        EXPECT_EQ(s.User().TabOrder(), tabOrder);
        for (const mnhost::User::FieldState& f : s.User().Fields()) {
            EXPECT_TRUE(f.hasLabel) << "field " << f.item;
            EXPECT_EQ(f.label, labelOf[f.item]) << "field " << f.item;
        }
        for (const mnhost::User::PopupState& p : s.User().Popups()) {
            EXPECT_TRUE(p.hasLabel) << "popup " << p.item;
            EXPECT_EQ(p.label, labelOf[p.item]) << "popup " << p.item;
        }
    };
    for (const std::vector<TaskLayout>* pass : {&Layouts(), &Layouts()}) {
        for (const TaskLayout& layout : *pass) {
            SCOPED_TRACE(layout.task);
            ASSERT_TRUE(s.Select(layout.task));
            check(layout);
        }
        ASSERT_TRUE(s.User().Resize(450, 330));
        SCOPED_TRACE("resized");
        check(Layouts().back());
    }
}

// The prefix and suffix fields take what the region keeps and no more from the user (a text
// set by the program is not held to it), show that much whole, and grow with the window; the
// fields of the other tasks take any text again.
TEST(TaskControls, PrefixAndSuffixTakeWhatIsKeptAndShowItWhole) {
    for (const char* version : {"0x12050000", "0x10000000"}) {
        SCOPED_TRACE(version);
        const size_t kept = std::string(version) == "0x12050000" ? 24 : 23;
        WindowSession s(std::string("{\"hostVersion\": \"") + version + "\", " + (kDocument + 1));
        ASSERT_TRUE(s.Open()) << s.error;
        ASSERT_TRUE(s.Select("Prefix/Suffix"));
        const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
        ASSERT_TRUE(s.run->TypeField(1, thirty));
        ASSERT_TRUE(s.run->TypeField(2, thirty));
        EXPECT_EQ(s.Text(kField1), thirty.substr(0, kept));
        EXPECT_EQ(s.Text(kField2), thirty.substr(0, kept));
        int narrow = 0;
        for (const mnhost::User::FieldState& f : s.User().Fields()) {
            EXPECT_EQ(f.limit, static_cast<long long>(kept)) << "field " << f.item;
            EXPECT_GE(f.visible, static_cast<int>(kept)) << "field " << f.item;
            narrow = f.width;
        }
        ASSERT_TRUE(s.User().Resize(470, 300));
        for (const mnhost::User::FieldState& f : s.User().Fields()) EXPECT_GT(f.width, narrow) << "field " << f.item;
        ASSERT_TRUE(s.Select("Font Size"));
        for (const mnhost::User::FieldState& f : s.User().Fields()) EXPECT_GT(f.limit, 30000) << "field " << f.item;
    }
}

// A field holds only what the region keeps, in whole characters: an 8-bit host at code page
// 932 keeps 23 bytes (eleven of twelve double-byte characters, but all of one single-byte
// and eleven double-byte ones), a UTF-16 host 24 units (no half of a character of two units
// at the limit). What the field holds is what the settings keep: it shows again unchanged.
TEST(TaskControls, AFieldHoldsOnlyWholeCharactersThatTheRegionKeeps) {
    const std::string kanji = "\xE7\xAC\xAC";      // U+7B2C, two bytes at code page 932
    const std::string halfWidth = "\xEF\xBD\xB1";  // U+FF71, one byte there
    const std::string clef = "\xF0\x9D\x84\x9E";   // U+1D11E, two UTF-16 units
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    const std::string letters23(23, 'a'), letters22(22, 'a');
    struct Case {
        const char* version;
        int codePage;
        std::string typed1, shown1, typed2, shown2;
    };
    const Case cases[] = {
        {"0x10000000", 932, times(kanji, 16), times(kanji, 11), halfWidth + times(kanji, 12),
         halfWidth + times(kanji, 11)},
        {"0x12050000", 1252, letters23 + clef, letters23, letters22 + clef, letters22 + clef},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        mnhost::SessionOptions options;
        options.codePage = c.codePage;
        WindowSession s(std::string("{\"hostVersion\": \"") + c.version + "\", " + (kDocument + 1), options);
        ASSERT_TRUE(s.Open()) << s.error;
        ASSERT_TRUE(s.Select("Prefix/Suffix"));
        ASSERT_TRUE(s.run->TypeField(1, c.typed1));
        ASSERT_TRUE(s.run->TypeField(2, c.typed2));
        EXPECT_EQ(s.Text(kField1), c.shown1);
        EXPECT_EQ(s.Text(kField2), c.shown2);
        ASSERT_TRUE(s.Select("Create"));
        ASSERT_TRUE(s.Select("Prefix/Suffix"));
        EXPECT_EQ(s.Text(kField1), c.shown1);
        EXPECT_EQ(s.Text(kField2), c.shown2);
    }
}

// The task's controls keep the usual 4 dialog units from the tree in every task, also in a
// wider window.
TEST(TaskControls, TheTaskControlsKeepTheUsualSpaceFromTheTree) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(s.Dialog(), &units));
    auto check = [&](const char* task) {
        ASSERT_TRUE(s.Select(task));
        for (int id : s.ShownTaskControls())
            EXPECT_GE(s.Rect(id).left - s.Rect(kTree).right, units.right) << task << ", item " << id;
    };
    for (const TaskLayout& layout : Layouts()) check(layout.task);
    ASSERT_TRUE(s.User().Resize(450, 330));
    for (const TaskLayout& layout : Layouts()) check(layout.task);
}

// Every popup of every task is given the height that leaves its dropped list room for all its
// entries (the list's border above and below them), also after the window was resized and
// reopened; a list opened as a click opens it shows them all.
TEST(TaskControls, EveryPopupDropsWithRoomForAllItsEntries) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    int popups = 0;
    auto check = [&](const std::string& task) {
        for (const mnhost::User::PopupState& p : s.User().Popups()) {
            SCOPED_TRACE(task + " item " + std::to_string(p.item));
            ++popups;
            EXPECT_GT(p.entries, 1);
            EXPECT_EQ(p.listHeight, p.entries * p.entryHeight + 2);
            int shown = 0;
            ASSERT_TRUE(s.User().DropPopup(p.item, &shown));
            EXPECT_EQ(shown, p.entries);
            s.User().CloseDroppedList();
            EXPECT_EQ(s.Rect(p.item).bottom - s.Rect(p.item).top, 21) << "closed, the box keeps its height";
        }
    };
    for (const TaskLayout& layout : Layouts()) {
        ASSERT_TRUE(s.Select(layout.task));
        check(layout.task);
    }
    ASSERT_TRUE(s.User().Resize(450, 330));
    ASSERT_TRUE(s.run->Close());
    s.run->Invoke();
    check("Font Style, reopened");
    EXPECT_EQ(popups, 10);
}

TEST(TaskControls, AHostBelowVersion0x11000000GetsTheSameTextsThroughTheEightBitCalls) {
    WindowSession s(std::string("{\"hostVersion\": \"0x10000000\", ") + (kDocument + 1));
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Relative Font Size"));
    EXPECT_EQ(s.Text(kLabel1), "&Relative Font Size:");
    EXPECT_EQ(s.Text(kField1), "100");
    ASSERT_TRUE(s.Select("Prefix/Suffix"));
    EXPECT_EQ(s.Text(kLabel2), "&Suffix:");
    ASSERT_TRUE(s.run->TypeField(1, " No. "));
    ASSERT_TRUE(s.Select("Create"));
    ASSERT_TRUE(s.Select("Prefix/Suffix"));
    EXPECT_EQ(s.Text(kField1), "No.");
    EXPECT_GT(s.Session().CallsTo("FX_SetDlgString"), 0);
    EXPECT_EQ(s.Session().CallsTo("FX_SetDlgString_UTF16"), 0);
    EXPECT_EQ(s.Session().CallsTo("FX_GetDlgString_UTF16"), 0);
}

TEST(TaskControls, TasksWithoutParametersAndGroupsShowNoControls) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    // Each check follows a task with controls, so hiding them is what is seen.
    for (const char* task : kTasksWithoutControls) {
        ASSERT_TRUE(s.Select("Font Style"));
        ASSERT_TRUE(s.Select(task));
        EXPECT_TRUE(s.ShownTaskControls().empty()) << task;
    }
    ASSERT_TRUE(s.Select("Prefix/Suffix"));
    ASSERT_TRUE(s.Select("Diagnostics"));
    EXPECT_TRUE(s.ShownTaskControls().empty());
    EXPECT_EQ(s.Text(kDescription),
              "Tasks for measure number diagnostics. These tasks don't change any data in the document.");
}

// A task of the tree in neither list (one added since) shows just what its description
// names: the lists above pin the shipped tasks, and no task goes unchecked.
TEST(TaskControls, EveryTaskOfTheTreeHasItsLayoutOrShowsItsDescribedControls) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    std::set<std::string> known(std::begin(kTasksWithoutControls), std::end(kTasksWithoutControls));
    for (const TaskLayout& layout : Layouts()) known.insert(layout.task);
    std::vector<std::string> others;
    int tasks = 0;
    for (const auto& e : s.User().TreeItems()) {
        if (e.depth == 0) continue;
        ++tasks;
        if (!known.count(e.text)) others.push_back(e.text);
    }
    EXPECT_EQ(tasks, kTaskCount);
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        // The window's English name is the task's text at its row.
        const TaskDescription* task = nullptr;
        for (int32_t row = 0; row < kTaskCount && task == nullptr; ++row) {
            FCString name;
            if (LoadTaskName(kTasks[row].id, &name) && other == name.GetCString()) task = &kTasks[row];
        }
        ASSERT_NE(task, nullptr);
        std::set<int> described;
        for (int32_t i = 0; i < task->controlCount; ++i) described.insert(TaskControlItem(task->controls[i].slot));
        ASSERT_TRUE(s.Select("Font Style"));
        ASSERT_TRUE(s.Select(other.c_str()));
        const std::vector<int> shown = s.ShownTaskControls();
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()), described);
    }
}

TEST(TaskControls, TheDescriptionFollowsTheSelectedTask) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Offset Numbering"));
    EXPECT_EQ(s.Text(kDescription),
              "Changes the relative numbering of the regions that are fully covered by the selection. The value can "
              "be both negative and positive.");
    ASSERT_TRUE(s.Select("Find Hole"));
    EXPECT_EQ(s.Text(kDescription),
              "Reports the number of measures in the selection that aren't covered by a measure number region.");
}

TEST(TaskControls, TheTreeListsTheGroupsWithTheirTasksInOrder) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    std::vector<std::string> top, appearance;
    std::string group;
    for (const auto& e : s.User().TreeItems()) {
        if (e.depth == 0)
            top.push_back(group = e.text);
        else if (group == "Appearance")
            appearance.push_back(e.text);
    }
    EXPECT_EQ(top, (std::vector<std::string>{"Regions", "Manual Edits", "Positions", "Appearance", "Diagnostics"}));
    EXPECT_EQ(appearance, (std::vector<std::string>{"Numbering Style", "Prefix/Suffix", "Default Font", "Font Size",
                                                    "Relative Font Size", "Font Style"}));
    EXPECT_EQ(s.User().TreeItems().size(), static_cast<size_t>(kTaskGroupCount + kTaskCount));
}

}  // namespace
}  // namespace twtest

namespace {

// One task worked out by hand from the dialog resource, so that a reading of the placement
// rule shared by the code and ExpectPlaced above cannot pass unnoticed. With "MS Sans Serif"
// 8 pt (6 x 13 pixels a character) the area marker (141, 110, 116 x 2) and the tasks label
// (10, 10, 130 x 8) give the area x 212 to 386, y 16 to 166 (the marker's top 179 less the
// label's height 13). "Create": label 1 at 0 %, 55 % wide, at 10 % (y 16 + 15 = 31, 95
// wide); field 1 at 55 % (x 212 + 95 = 307), 30 % wide (52), centred on the label's row
// (31 + (13 - 20) / 2 = 28).
TEST(TaskControls, CreatePlacesItsTwoControlsAtTheseClientPixels) {
    twtest::WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Create"));
    RECT label = s.Rect(103), field = s.Rect(106);
    EXPECT_EQ(label.left, 212);
    EXPECT_EQ(label.top, 31);
    EXPECT_EQ(label.right - label.left, 95);
    EXPECT_EQ(label.bottom - label.top, 13);
    EXPECT_EQ(field.left, 307);
    EXPECT_EQ(field.top, 28);
    EXPECT_EQ(field.right - field.left, 52);
    EXPECT_EQ(field.bottom - field.top, 20);
}

}  // namespace
