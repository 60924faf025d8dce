// What the task window remembers: the selected node across closing and reopening, the
// values read back from the controls (clamped) on a task change and on Apply, and the
// preferences file written at termination with the window's geometry.
#include "tests/taskwindow/window_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace twtest {
namespace {

const char* const kKeysInOrder[] = {"ARDOMNUM_WINDOWX",
                                    "ARDOMNUM_WINDOWY",
                                    "ARDOMNUM_WINDOWWIDTH",
                                    "ARDOMNUM_WINDOWHEIGHT",
                                    "ARDOMNUM_TASK",
                                    "ARDOMNUM_CREATE_STARTNUMBER",
                                    "ARDOMNUM_NUMBERINGOFFSET",
                                    "ARDOMNUM_PREFIX",
                                    "ARDOMNUM_SUFFIX",
                                    "ARDOMNUM_NUMBERINGSTYLE",
                                    "ARDOMNUM_DEFAULTFONT_STYLESCOPE",
                                    "ARDOMNUM_FONTSIZE",
                                    "ARDOMNUM_FONTSIZE_STYLESCOPE",
                                    "ARDOMNUM_RELATIVEFONTSIZE",
                                    "ARDOMNUM_RELATIVEFONTSIZE_STYLESCOPE",
                                    "ARDOMNUM_FONTSTYLE_USEBOLD",
                                    "ARDOMNUM_FONTSTYLE_USEITALIC",
                                    "ARDOMNUM_FONTSTYLE_STYLESCOPE"};

// The tree's group above the selected node, or empty for a top-level one.
// The window reopened exactly where and as large as it was.
void ExpectSameRect(const RECT& reopened, const RECT& was) {
    EXPECT_EQ(reopened.left, was.left);
    EXPECT_EQ(reopened.top, was.top);
    EXPECT_EQ(reopened.right, was.right);
    EXPECT_EQ(reopened.bottom, was.bottom);
}

std::string ParentOfSelected(WindowSession& s) {
    HTREEITEM selected = s.User().SelectedTreeItem();
    std::string group;
    for (const auto& e : s.User().TreeItems()) {
        if (e.item == selected) return e.depth == 0 ? std::string() : group;
        if (e.depth == 0) group = e.text;
    }
    return "(none selected)";
}

TEST(RememberedNode, ReopeningSelectsTheTaskThatWasSelectedAtClosing) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Font Style"));
    ASSERT_TRUE(s.run->Close());
    ASSERT_EQ(s.Dialog(), nullptr);
    s.run->Invoke();
    ASSERT_NE(s.Dialog(), nullptr);
    EXPECT_EQ(s.SelectedNode(), "Font Style");
    EXPECT_EQ(ParentOfSelected(s), "Appearance");
    EXPECT_EQ(s.ShownTaskControls(), (std::vector<int>{kLabel1, kPopup1, kLabel2, kPopup2, kLabel3, kPopup3}));
    EXPECT_EQ(s.Text(kLabel1), "&Bold:");
    EXPECT_EQ(s.Session().CallsTo("FX_Dialog"), 2);
}

TEST(RememberedNode, AGroupNodeRemembersItsIdAndHidesTheTaskControlsOnReopening) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Font Size"));
    ASSERT_TRUE(s.Select("Appearance"));
    ASSERT_TRUE(s.User().PressEscape());
    s.run->Invoke();
    EXPECT_EQ(s.SelectedNode(), "Appearance");
    EXPECT_EQ(ParentOfSelected(s), "");
    EXPECT_TRUE(s.ShownTaskControls().empty());
    EXPECT_EQ(s.Text(kDescription), "Tasks for changing the visual look of the measure numbers.");
    s.run->Terminate();
    EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_TASK"], "4");
}

TEST(RememberedNode, QuittingWithTheWindowOpenKeepsTheTaskAndGeometryOfThatMoment) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Find Hole"));
    ASSERT_TRUE(s.User().ClickCloseBox());
    s.run->Invoke();
    ASSERT_TRUE(s.Select("Create"));
    ASSERT_TRUE(s.User().Resize(440, 330));
    RECT r = s.WindowRect();
    s.run->Terminate();
    auto saved = s.prefs.Map(kPrefsFile);
    EXPECT_EQ(saved["ARDOMNUM_TASK"], "1001");
    EXPECT_EQ(saved["ARDOMNUM_WINDOWX"], std::to_string(r.left));
    EXPECT_EQ(saved["ARDOMNUM_WINDOWY"], std::to_string(r.top));
    EXPECT_EQ(saved["ARDOMNUM_WINDOWWIDTH"], "440");
    EXPECT_EQ(saved["ARDOMNUM_WINDOWHEIGHT"], "330");
    // The next session opens so.
    WindowSession next;
    next.prefs.Write(kPrefsFile, s.prefs.Read(kPrefsFile));
    ASSERT_TRUE(next.Open()) << next.error;
    ExpectSameRect(next.WindowRect(), r);
    EXPECT_EQ(next.SelectedNode(), "Create");
}

TEST(RememberedNode, TheMainWindowTakingTheWindowAlongKeepsWhatItLastHad) {
    // The owner's destruction destroys the task window before the plug-in terminates: what
    // is saved then is what the window had, not what its dead handle answers.
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Find Overlap"));
    ASSERT_TRUE(s.User().Resize(450, 330));
    RECT r = s.WindowRect();
    ASSERT_TRUE(s.User().CloseMainWindow());
    EXPECT_EQ(s.User().Dialog(), nullptr);
    s.run->Terminate();
    auto saved = s.prefs.Map(kPrefsFile);
    EXPECT_EQ(saved["ARDOMNUM_TASK"], "1024");
    EXPECT_EQ(saved["ARDOMNUM_WINDOWX"], std::to_string(r.left));
    EXPECT_EQ(saved["ARDOMNUM_WINDOWY"], std::to_string(r.top));
    EXPECT_EQ(saved["ARDOMNUM_WINDOWWIDTH"], "450");
    EXPECT_EQ(saved["ARDOMNUM_WINDOWHEIGHT"], "330");
}

// A value typed into a task's field, and what the settings hold after the step that follows.
struct TypedValue {
    const char* task;
    int field;
    const char* typed;
    // "switch" to another task, "apply", or, where nothing is read back, "close" or
    // "apply-unselected" (Apply with nothing selected in the score stops at the notice).
    const char* step;
    const char* key;
    const char* saved;
};

TEST(StoredValues, TypedValuesAreStoredClampedOnATaskChangeAndOnApplyButNotOnClosing) {
    const TypedValue cases[] = {
        {"Font Size", 1, "60", "switch", "ARDOMNUM_FONTSIZE", "48"},
        {"Font Size", 1, "2", "apply", "ARDOMNUM_FONTSIZE", "4"},
        {"Font Size", 1, "30", "close", "ARDOMNUM_FONTSIZE", "12"},
        {"Font Size", 1, "30", "apply-unselected", "ARDOMNUM_FONTSIZE", "12"},
        {"Relative Font Size", 1, "20", "switch", "ARDOMNUM_RELATIVEFONTSIZE", "40"},
        {"Relative Font Size", 1, "500", "apply", "ARDOMNUM_RELATIVEFONTSIZE", "300"},
        {"Create", 1, "0", "switch", "ARDOMNUM_CREATE_STARTNUMBER", "1"},
        {"Create", 1, "20000", "switch", "ARDOMNUM_CREATE_STARTNUMBER", "10000"},
        {"Offset Numbering", 1, "-250", "switch", "ARDOMNUM_NUMBERINGOFFSET", "-100"},
        {"Offset Numbering", 1, "250", "apply", "ARDOMNUM_NUMBERINGOFFSET", "100"},
        {"Prefix/Suffix", 1, "  bar \t", "switch", "ARDOMNUM_PREFIX", "bar"},
        {"Prefix/Suffix", 2, " -a", "apply", "ARDOMNUM_SUFFIX", "-a"},
    };
    for (const TypedValue& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " " + c.typed + " " + c.step);
        WindowSession s;
        ASSERT_TRUE(s.Open()) << s.error;
        ASSERT_TRUE(s.Select(c.task));
        ASSERT_TRUE(s.run->TypeField(c.field, c.typed));
        std::string step = c.step;
        if (step == "switch") {
            ASSERT_TRUE(s.Select("Count Regions"));
        } else if (step == "apply") {
            ASSERT_TRUE(s.run->Apply());
        } else if (step == "apply-unselected") {
            s.run->ClearSelection();
            ASSERT_TRUE(s.run->Apply());
            EXPECT_EQ(s.Session().notices.size(), 1u);
        }
        ASSERT_TRUE(s.run->Close());
        s.run->Terminate();
        EXPECT_EQ(s.prefs.Map(kPrefsFile)[c.key], c.saved);
    }
}

TEST(StoredValues, FileValuesOutsideTheRangesAndListsAreShownAndClampedOnReadingBack) {
    WindowSession s;
    s.prefs.Write(kPrefsFile, "ARDOMNUM_FONTSIZE=99\nARDOMNUM_NUMBERINGSTYLE=9\nARDOMNUM_FONTSTYLE_USEBOLD=7\n");
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Font Size"));
    EXPECT_EQ(s.Text(kField1), "99");
    ASSERT_TRUE(s.Select("Numbering Style"));
    EXPECT_EQ(s.Picked(kPopup1), 1);
    EXPECT_EQ(s.Text(kPopup1), "1, 2, 3, 4");
    ASSERT_TRUE(s.Select("Font Style"));
    EXPECT_EQ(s.Picked(kPopup1), 1);
    EXPECT_EQ(s.Text(kPopup1), "No");
    ASSERT_TRUE(s.Select("Count Regions"));
    s.run->Terminate();
    auto saved = s.prefs.Map(kPrefsFile);
    EXPECT_EQ(saved["ARDOMNUM_FONTSIZE"], "48");
    EXPECT_EQ(saved["ARDOMNUM_NUMBERINGSTYLE"], "0");
    EXPECT_EQ(saved["ARDOMNUM_FONTSTYLE_USEBOLD"], "0");
}

TEST(StoredValues, ChangingAPopupStoresNothingUntilTheNextTaskChange) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Numbering Style"));
    ASSERT_TRUE(s.run->PickPopup(1, 5));
    ASSERT_TRUE(s.run->Close());
    s.run->Invoke();  // reopens on Numbering Style, shown from the settings
    EXPECT_EQ(s.Picked(kPopup1), 1);
    ASSERT_TRUE(s.run->PickPopup(1, 4));
    ASSERT_TRUE(s.Select("Default Font"));
    s.run->Terminate();
    EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_NUMBERINGSTYLE"], "3");
}

TEST(SettingsFile, ANewFileHoldsTheEighteenKeysInOrderAndOtherWritersKeysSurvive) {
    {
        WindowSession s;
        ASSERT_TRUE(s.Open()) << s.error;
        RECT r = s.WindowRect();
        s.run->Terminate();
        auto pairs = s.prefs.Pairs(kPrefsFile);
        ASSERT_EQ(pairs.size(), 18u);
        for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].first, kKeysInOrder[i]);
        // Never closed: the geometry of the window open at termination.
        const int values[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pairs[i].second, std::to_string(values[i])) << pairs[i].first;
        EXPECT_EQ(pairs[11].second, "12");
        EXPECT_EQ(pairs[15].second, "2");
    }
    {
        WindowSession s;
        s.prefs.Write(kPrefsFile, "OTHER_PLUGIN=abc\nARDOMNUM_FONTSIZE=20\n");
        ASSERT_TRUE(s.Open()) << s.error;
        s.run->Terminate();
        auto pairs = s.prefs.Pairs(kPrefsFile);
        ASSERT_EQ(pairs.size(), 19u);
        EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"OTHER_PLUGIN", "abc"}));
        EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"ARDOMNUM_FONTSIZE", "20"}));
    }
}

TEST(SettingsFile, TerminatingWithoutEverInvokingWritesNoFile) {
    WindowSession s;
    ASSERT_TRUE(s.Start()) << s.error;
    ASSERT_TRUE(s.run->Load(&s.error)) << s.error;
    s.run->Terminate();
    s.run->Unload();
    EXPECT_FALSE(s.prefs.Has(kPrefsFile));
    EXPECT_EQ(s.Session().CallsTo("FX_GetFinalePath"), 0);
}

TEST(Geometry, TheClosedWindowsGeometryIsSavedAndRestoredAtTheNextLoad) {
    RECT closedAt{0, 0, 0, 0};
    std::string file;
    {
        WindowSession s;
        ASSERT_TRUE(s.Open()) << s.error;
        RECT frame = s.WindowRect();
        ASSERT_TRUE(s.User().Resize(frame.right - frame.left + 25, frame.bottom - frame.top + 15));
        SetWindowPos(s.Dialog(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        s.User().Pump();
        closedAt = s.WindowRect();
        ASSERT_TRUE(s.run->Close());
        s.run->Terminate();
        auto saved = s.prefs.Map(kPrefsFile);
        EXPECT_EQ(saved["ARDOMNUM_WINDOWX"], "40");
        EXPECT_EQ(saved["ARDOMNUM_WINDOWY"], "50");
        EXPECT_EQ(saved["ARDOMNUM_WINDOWWIDTH"], std::to_string(closedAt.right - closedAt.left));
        EXPECT_EQ(saved["ARDOMNUM_WINDOWHEIGHT"], std::to_string(closedAt.bottom - closedAt.top));
        file = s.prefs.Read(kPrefsFile);
    }
    WindowSession s;
    s.prefs.Write(kPrefsFile, file);
    ASSERT_TRUE(s.Open()) << s.error;
    ExpectSameRect(s.WindowRect(), closedAt);
}

struct GeometryFile {
    const char* file;
    bool restored;
    RECT expected;  // when restored; a size below the design size is raised to it
};

TEST(Geometry, AllFourKeysOrNone) {
    RECT design{0, 0, 0, 0};
    {
        // One session at a time: the host offers its functions to the current one only.
        WindowSession plain;
        ASSERT_TRUE(plain.Open()) << plain.error;
        design = plain.WindowRect();
    }
    int w = design.right - design.left, h = design.bottom - design.top;

    const GeometryFile cases[] = {
        {"ARDOMNUM_WINDOWX=30\nARDOMNUM_WINDOWY=40\nARDOMNUM_WINDOWWIDTH=420\nARDOMNUM_WINDOWHEIGHT=300\n", true,
         RECT{30, 40, 30 + 420, 40 + 300}},
        // Four -1 are what a file says when nothing was stored: no place to put the window.
        {"ARDOMNUM_WINDOWX=-1\nARDOMNUM_WINDOWY=-1\nARDOMNUM_WINDOWWIDTH=-1\nARDOMNUM_WINDOWHEIGHT=-1\n"
         "ARDOMNUM_TASK=1019\n",
         false, design},
        {"ARDOMNUM_WINDOWX=30\nARDOMNUM_WINDOWY=40\nARDOMNUM_WINDOWWIDTH=420\nARDOMNUM_TASK=1019\n", false, design},
        // Anybody may edit the file. A window far off the 1024 x 768 screen comes back with its
        // caption bar (4 + 19 pixels below its top) in the work area above the 30-pixel
        // taskbar; the largest values stay within the tracking limits and overflow nothing.
        {"ARDOMNUM_WINDOWX=-5000\nARDOMNUM_WINDOWY=5000\nARDOMNUM_WINDOWWIDTH=420\nARDOMNUM_WINDOWHEIGHT=300\n", true,
         RECT{0, 738 - 300, 420, 738}},
        {"ARDOMNUM_WINDOWX=2147483647\nARDOMNUM_WINDOWY=-2147483648\nARDOMNUM_WINDOWWIDTH=2147483647\n"
         "ARDOMNUM_WINDOWHEIGHT=2147483647\n",
         true, RECT{1024 - 12 * w / 10, 0, 1024, std::max(8 * 719 / 10, h)}},
        // A number that does not fit 32 bits is no number: no geometry is taken.
        {"ARDOMNUM_WINDOWX=-2147483649\nARDOMNUM_WINDOWY=40\nARDOMNUM_WINDOWWIDTH=420\nARDOMNUM_WINDOWHEIGHT=300\n"
         "ARDOMNUM_TASK=1019\n",
         false, design},
    };
    for (const GeometryFile& c : cases) {
        SCOPED_TRACE(c.file);
        WindowSession s;
        s.prefs.Write(kPrefsFile, c.file);
        ASSERT_TRUE(s.Open()) << s.error;
        RECT r = s.WindowRect();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        if (!c.restored) {
            EXPECT_EQ(s.SelectedNode(), "Font Size") << "the other keys still load";
            s.run->Terminate();
            EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_WINDOWX"], std::to_string(r.left)) << "where it was at the end";
        }
    }
}

// A stored place is put back with the whole caption bar (4 + 19 pixels below the window's
// top) in the work area of the monitor nearest to it; the primary monitor's taskbar (30
// pixels) is outside. A place that is already within reach stays as it was.
TEST(Geometry, TheWindowComesBackWhollyInsideTheWorkAreaOfTheNearestMonitor) {
    struct Case {
        const char* screen;  // --screen, or "" for the default 1024 x 768
        int x, y;
        POINT expected;
    };
    const int w = 440, h = 300;
    const Case cases[] = {
        {"", 140, 90, {140, 90}},
        {"", 5000, 5000, {1024 - w, 738 - h}},
        {"", 1500, 900, {1024 - w, 738 - h}},  // a monitor since unplugged
        {"", -3000, -3000, {0, 0}},
        {"", 300, 730, {300, 738 - h}},                // behind the taskbar
        {"1024x768,800x600", 1300, 200, {1300, 200}},  // on the second monitor: stays
        {"1024x768,800x600", 1700, 590, {1824 - w, 600 - h}},
        {"1024x768,800x600", 1000, 100, {1024, 100}},  // mostly on the second: kept whole there
        {"1600x1200", 1500, 900, {1600 - w, 1170 - h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        mnhost::SessionOptions options;
        options.screen = c.screen;
        WindowSession s(kDocument, options);
        s.prefs.Write(kPrefsFile, "ARDOMNUM_WINDOWX=" + std::to_string(c.x) + "\nARDOMNUM_WINDOWY=" +
                                      std::to_string(c.y) + "\nARDOMNUM_WINDOWWIDTH=440\nARDOMNUM_WINDOWHEIGHT=300\n");
        ASSERT_TRUE(s.Open()) << s.error;
        RECT r = s.WindowRect();
        EXPECT_EQ(r.left, c.expected.x);
        EXPECT_EQ(r.top, c.expected.y);
        EXPECT_EQ(r.right - r.left, w);
        // What is written back is the place it came back at.
        ASSERT_TRUE(s.run->Close());
        s.run->Terminate();
        EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_WINDOWX"], std::to_string(c.expected.x));
        EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_WINDOWY"], std::to_string(c.expected.y));
    }
}

}  // namespace
}  // namespace twtest
