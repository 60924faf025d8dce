// The task window's frame: resizing moves the controls with the frame, the tracking limits
// hold the frame between its design size and 120 % of its width, and the shade option
// collapses the window to its caption while another window is active.
#include "tests/taskwindow/window_fixture.h"

#include <string>

namespace twtest {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

TEST(WindowFrame, AWiderAndTallerFrameMovesTheButtonsAndGivesTheWidthToTheTaskControlsAndDescription) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Font Size"));
    const int items[] = {kApply,      kClose,  kTasksLabel, kTree,   kDescription,
                         kAreaMarker, kLabel1, kField1,     kLabel2, kPopup1};
    std::map<int, RECT> before;
    for (int id : items) before[id] = s.Rect(id);
    RECT frame = s.WindowRect();
    ASSERT_TRUE(s.User().Resize(Width(frame) + 30, Height(frame) + 20));
    ASSERT_EQ(Width(s.WindowRect()), Width(frame) + 30);
    ASSERT_EQ(Height(s.WindowRect()), Height(frame) + 20);

    struct Change {
        int item;
        int dx, dy, dw, dh;
    };
    const Change changes[] = {
        // The area grows from 174 to 204 px; the task's controls keep their percentages of it.
        {kApply, 30, 20, 0, 0},       {kClose, 30, 20, 0, 0},     {kTasksLabel, 0, 0, 0, 0}, {kTree, 0, 0, 0, 20},
        {kDescription, 0, 20, 30, 0}, {kAreaMarker, 0, 0, 30, 0}, {kLabel1, 0, 0, 19, 0},    {kField1, 19, 0, 8, 0},
        {kLabel2, 0, 0, 30, 0},       {kPopup1, 0, 0, 30, 0},
    };
    for (const Change& c : changes) {
        RECT was = before[c.item], now = s.Rect(c.item);
        EXPECT_EQ(now.left - was.left, c.dx) << "item " << c.item;
        EXPECT_EQ(now.top - was.top, c.dy) << "item " << c.item;
        EXPECT_EQ(Width(now) - Width(was), c.dw) << "item " << c.item;
        EXPECT_EQ(Height(now) - Height(was), c.dh) << "item " << c.item;
    }
    // The next task is laid out in the moved area.
    ASSERT_TRUE(s.Select("Create"));
    EXPECT_EQ(s.Rect(kLabel1).left, s.Rect(kAreaMarker).left);
}

// Every item of the dialog, and the dialog, waits to be repainted.
void ExpectAllRepainted(HWND dialog) {
    RECT r;
    EXPECT_TRUE(GetUpdateRect(dialog, &r, FALSE)) << "the dialog";
    for (int id : {kApply, kClose, kTasksLabel, kTree, kDescription, kAreaMarker})
        EXPECT_TRUE(GetUpdateRect(GetDlgItem(dialog, id), &r, FALSE)) << "item " << id;
    for (int id : kTaskControls) EXPECT_TRUE(GetUpdateRect(GetDlgItem(dialog, id), &r, FALSE)) << "item " << id;
}

void ValidateAll(HWND dialog) { RedrawWindow(dialog, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN); }

TEST(WindowFrame, MovingTheControlsInABatchHasTheWindowAndAllItsControlsRepainted) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Font Style"));
    ValidateAll(s.Dialog());
    RECT frame = s.WindowRect();
    ASSERT_TRUE(s.User().Resize(Width(frame) + 79, Height(frame) + 113));
    ExpectAllRepainted(s.Dialog());
    // Laying out another task's controls, as the first task picked too.
    ValidateAll(s.Dialog());
    ASSERT_TRUE(s.Select("Font Size"));
    ExpectAllRepainted(s.Dialog());
}

TEST(WindowFrame, TheFrameStaysBetweenItsDesignSizeAndOneHundredTwentyPercentOfItsWidth) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    RECT design = s.WindowRect();
    ASSERT_TRUE(s.User().Resize(Width(design) - 50, Height(design) - 40));
    EXPECT_EQ(Width(s.WindowRect()), Width(design));
    EXPECT_EQ(Height(s.WindowRect()), Height(design));
    ASSERT_TRUE(s.User().Resize(Width(design) * 3, Height(design) + 10));
    EXPECT_EQ(Width(s.WindowRect()), 12 * Width(design) / 10);
    EXPECT_EQ(Height(s.WindowRect()), Height(design) + 10);
    // No higher than 80 % of the screen's full-screen client height.
    ASSERT_TRUE(s.User().Resize(Width(design), 5000));
    EXPECT_EQ(Height(s.WindowRect()), 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10);
}

int ShadedHeight() { return 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION); }

struct ShadeCase {
    const char* options;  // the options file; null: none
    bool shades;
};

TEST(WindowFrame, TheShadeOptionCollapsesTheInactiveWindowToItsCaption) {
    const ShadeCase cases[] = {
        {"ARDOMEASURENUMBERS_WINDOWSHADE=1\n", true},
        {"OTHER=2\n ARDOMEASURENUMBERS_WINDOWSHADE = 1 \n", true},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=yes\n", false},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=01\n", false},
        {"OTHER=1\n", false},
        {nullptr, false},
    };
    for (const ShadeCase& c : cases) {
        SCOPED_TRACE(c.options ? c.options : "no options file");
        WindowSession s;
        if (c.options != nullptr) s.prefs.Write(kOptionsFile, c.options);
        ASSERT_TRUE(s.Open()) << s.error;
        RECT open = s.WindowRect();
        ASSERT_TRUE(s.User().ActivateOther());
        EXPECT_EQ(Height(s.WindowRect()), c.shades ? ShadedHeight() : Height(open));
        EXPECT_EQ(Width(s.WindowRect()), Width(open));
        ASSERT_TRUE(s.User().ActivateDialog());
        EXPECT_EQ(Height(s.WindowRect()), Height(open));
    }
}

TEST(WindowFrame, ANoticeBoxTakingTheActivationDoesNotShadeTheWindow) {
    WindowSession s;
    s.prefs.Write(kOptionsFile, "ARDOMEASURENUMBERS_WINDOWSHADE=1\n");
    ASSERT_TRUE(s.Open()) << s.error;
    int height = Height(s.WindowRect());
    int heightWhileOpen = -1;
    bool dialogActive = true;
    s.User().whileNoticeOpen = [&](const mnhost::Notice&) {
        dialogActive = GetActiveWindow() == s.Dialog();
        heightWhileOpen = Height(s.WindowRect());
    };
    ASSERT_TRUE(s.Select("Count Regions"));
    s.run->ClearSelection();
    ASSERT_TRUE(s.run->Apply());
    ASSERT_EQ(s.Session().notices.size(), 1u);
    EXPECT_FALSE(dialogActive) << "the box has the activation while it is open";
    EXPECT_EQ(heightWhileOpen, height);
    EXPECT_EQ(Height(s.WindowRect()), height);
    // The option still works once the box is gone.
    ASSERT_TRUE(s.User().ActivateDialog());
    EXPECT_EQ(Height(s.WindowRect()), height);
    ASSERT_TRUE(s.User().ActivateOther());
    EXPECT_EQ(Height(s.WindowRect()), ShadedHeight());
}

}  // namespace
}  // namespace twtest
