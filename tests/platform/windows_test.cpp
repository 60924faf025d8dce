// Windows themselves: metrics, placement in one batch, tracking limits on programmatic sizes,
// showing, enabling and activation, and message boxes handed to the person at the screen.
#include <gtest/gtest.h>

#include <ardo_platform.h>

#include "tests/platform/platform_test_support.h"

using namespace testsupport;

namespace {

// Uses the system dialog class, so a window made here has a slot for a dialog procedure but none
// installed yet. The id travels in the menu parameter, which Windows reads as the control id for a
// WS_CHILD window; for a popup or overlapped window the default 0 means no menu, and `parent`
// becomes its owner.
HWND MakeWindow(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0) {
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"#32770"), reinterpret_cast<LPCWSTR>(u"w"), style, x, y, w, h,
                           parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

// The procedure is attached only after creation, so messages sent while the window is being
// created never reach the recorder. Set CurrentRecorder() first if later messages are to be kept;
// with none set, RecordingProc just answers FALSE.
HWND MakeRecordingDialog(DWORD style) {
    HWND w = MakeWindow(style, 10, 10, 300, 200);
    SetWindowLongPtrW(w, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
    return w;
}

// These values hold for a single monitor. The full-screen height of 719 is the 738 rows above the
// taskbar less the 19 of a caption, and an index nobody defines, 9999, answers 0.
TEST(Windows, SystemMetricsDescribeAClassic1024By768Screen) {
    struct {
        int index, value;
    } cases[] = {{SM_CXSCREEN, 1024},       {SM_CYSCREEN, 768},
                 {SM_CYCAPTION, 19},        {SM_CXBORDER, 1},
                 {SM_CYBORDER, 1},          {SM_CXFRAME, 4},
                 {SM_CYFRAME, 4},           {SM_CXDLGFRAME, 3},
                 {SM_CYFULLSCREEN, 719},    {SM_CXFULLSCREEN, 1024},
                 {SM_CXMINTRACK, 112},      {SM_XVIRTUALSCREEN, 0},
                 {SM_YVIRTUALSCREEN, 0},    {SM_CXVIRTUALSCREEN, 1024},
                 {SM_CYVIRTUALSCREEN, 768}, {9999, 0}};
    for (auto c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

// One monitor or two: the primary at the origin with its taskbar along the bottom, a second
// to its right without one; a rectangle belongs to the monitor it shares most with, or the
// nearest.
TEST(Windows, MonitorsAndTheirWorkAreas) {
    // The first pair is the primary's size, the second pair the other monitor's. The virtual
    // screen is the box around both: 1024 + 800 = 1824 wide, and as high as the taller one, 768.
    ASSERT_TRUE(ArdoSetScreen(1024, 768, 800, 600));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1824);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 738 - 19);
    struct Case {
        RECT rect;
        DWORD flags;
        RECT monitor;  // all 0: no monitor
        RECT work;
    };
    const RECT primary{0, 0, 1024, 768}, primaryWork{0, 0, 1024, 738}, second{1024, 0, 1824, 600};
    // The second rectangle has 24 of its 400 columns on the primary and 376 on the second monitor,
    // so it belongs to the second. The three cases at 5000, 5000 touch neither monitor and differ
    // only in their flag, which alone decides between nearest, primary and none.
    const Case cases[] = {
        {RECT{100, 100, 500, 400}, MONITOR_DEFAULTTONULL, primary, primaryWork},
        {RECT{1000, 100, 1400, 400}, MONITOR_DEFAULTTONULL, second, second},  // more of it on the second
        {RECT{5000, 5000, 5440, 5300}, MONITOR_DEFAULTTONEAREST, second, second},
        {RECT{-3000, 700, -2000, 900}, MONITOR_DEFAULTTONEAREST, primary, primaryWork},
        {RECT{5000, 5000, 5440, 5300}, MONITOR_DEFAULTTOPRIMARY, primary, primaryWork},
        {RECT{5000, 5000, 5440, 5300}, MONITOR_DEFAULTTONULL, RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + " flags " +
                     std::to_string(c.flags));
        HMONITOR monitor = MonitorFromRect(&c.rect, c.flags);
        // The right edge marks the cases without a monitor; the left edge could not, because the
        // primary starts at 0 as well.
        if (c.monitor.right == 0) {
            EXPECT_EQ(monitor, nullptr);
            continue;
        }
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
        EXPECT_EQ(info.rcMonitor.left, c.monitor.left);
        EXPECT_EQ(info.rcMonitor.right, c.monitor.right);
        EXPECT_EQ(info.rcMonitor.bottom, c.monitor.bottom);
        EXPECT_EQ(info.rcWork.bottom, c.work.bottom);
        // Only the primary has its left edge at 0, so that comparison tells which of the two must
        // carry the flag.
        EXPECT_EQ((info.dwFlags & MONITORINFOF_PRIMARY) != 0, c.monitor.left == 0);
    }
    // The callback captures nothing, as a plain function pointer requires, so the counter reaches
    // it through the data parameter. Returning TRUE keeps the enumeration going; FALSE would stop
    // it at the first monitor.
    int count = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM data) -> BOOL {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    // A second monitor with a width but no height is refused, while 0 for both means there is
    // none. The last call also puts the single screen back, which the metrics test counts on.
    EXPECT_FALSE(ArdoSetScreen(1024, 768, 800, 0));
    ASSERT_TRUE(ArdoSetScreen(1024, 768, 0, 0));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024);
}

TEST(Windows, DeferredPositionsApplyTogetherAtTheEndOfTheBatch) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, parent, 2);
    HDWP batch = BeginDeferWindowPos(2);
    ASSERT_NE(batch, nullptr);
    // Each call hands back the handle to use from then on, or null when it fails, so the result
    // has to replace `batch` every time.
    batch = DeferWindowPos(batch, a, nullptr, 30, 15, 0, 0, 0x215);  // move only
    batch = DeferWindowPos(batch, b, nullptr, 0, 0, 80, 25, 0x216);  // size only
    ASSERT_NE(batch, nullptr);
    RECT ra = ClientRectOf(parent, a), rb = ClientRectOf(parent, b);
    EXPECT_EQ(ra.left, 10);  // nothing moves before the batch ends
    EXPECT_EQ(rb.right - rb.left, 50);
    EXPECT_TRUE(EndDeferWindowPos(batch));
    ra = ClientRectOf(parent, a);
    rb = ClientRectOf(parent, b);
    EXPECT_EQ(ra.left, 30);
    EXPECT_EQ(ra.top, 15);
    // The zeros passed for the size of `a` and the position of `b` were ignored: `a` is still 50
    // wide and `b` still starts at 10.
    EXPECT_EQ(ra.right - ra.left, 50);
    EXPECT_EQ(rb.left, 10);
    EXPECT_EQ(rb.right - rb.left, 80);
    EXPECT_EQ(rb.bottom - rb.top, 25);
    // A batch naming a window that is not there fails and is gone.
    HDWP bad = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(0x4), nullptr, 0, 0, 1, 1, 0), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(bad));
    // Destroying the parent takes its children along, so they need no cleanup of their own.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(a));
}

TEST(Windows, RepaintRequestsAreKeptUntilValidated) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, parent, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, parent, 2);
    // A grandchild of `parent`, there to show that RDW_ALLCHILDREN reaches every level and not
    // just the direct children.
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, b, 3);
    RECT r;
    // Passing FALSE asks for the pending rectangle without having the background erased, so these
    // checks leave the state they look at unchanged.
    for (HWND w : {parent, a, b, inner}) EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    // A window of its own: its children are not repainted with it.
    RECT part{5, 5, 20, 10};
    EXPECT_TRUE(InvalidateRect(parent, &part, FALSE));
    ASSERT_TRUE(GetUpdateRect(parent, &r, FALSE));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 20);
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
    // With all children: every window below, each whole.
    EXPECT_TRUE(RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN));
    for (HWND w : {parent, a, b, inner}) EXPECT_TRUE(GetUpdateRect(w, &r, FALSE)) << w;
    RECT client;
    GetClientRect(b, &client);
    GetUpdateRect(b, &r, FALSE);
    EXPECT_EQ(r.right, client.right);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_TRUE(ValidateRect(a, nullptr));
    EXPECT_FALSE(GetUpdateRect(a, &r, FALSE));
    EXPECT_TRUE(RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN));
    // `a` is left out because it was already validated by itself above.
    for (HWND w : {parent, b, inner}) EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    DestroyWindow(parent);
}

TEST(Windows, SizingBorderHoldsEverySizeWithinTheReportedTrackingLimits) {
    // The recorder both answers WM_GETMINMAXINFO and logs the messages. With these limits a width
    // is held to 200 to 360 and a height to 250 at most.
    Recorder rec;
    CurrentRecorder() = &rec;
    rec.limit = true;
    rec.limits.ptMinTrackSize = POINT{200, 0};
    rec.limits.ptMaxTrackSize = POINT{360, 250};
    HWND sizable = MakeRecordingDialog(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    // Start from an empty list so that the order checked below belongs to this one SetWindowPos.
    rec.messages.clear();
    SetWindowPos(sizable, nullptr, 0, 0, 500, 500, 0x216);
    RECT r;
    GetWindowRect(sizable, &r);
    EXPECT_EQ(r.right - r.left, 360);
    EXPECT_EQ(r.bottom - r.top, 250);
    std::vector<UINT> expected = {WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED, WM_SIZE};
    // Only() keeps the order of arrival, so this also checks the sequence: the limits are asked
    // for after WM_WINDOWPOSCHANGING and before the size is final, and just once.
    EXPECT_EQ(rec.Only({WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_WINDOWPOSCHANGED, WM_SIZE}), expected);
    // A caption-bar-high window (the height a minimum of 0 allows) has an empty client area.
    SetWindowPos(sizable, nullptr, 0, 0, 300, 21, 0x216);
    GetWindowRect(sizable, &r);
    EXPECT_EQ(r.bottom - r.top, 21);
    RECT c;
    GetClientRect(sizable, &c);
    EXPECT_EQ(c.bottom, 0);
    // Setting the same size again sends no WM_SIZE.
    rec.messages.clear();
    SetWindowPos(sizable, nullptr, 0, 0, 300, 21, 0x216);
    EXPECT_TRUE(rec.Only({WM_SIZE, WM_GETMINMAXINFO}).empty());

    // A popup without a sizing border is not held.
    HWND fixed = MakeRecordingDialog(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    SetWindowPos(fixed, nullptr, 0, 0, 500, 500, 0x216);
    GetWindowRect(fixed, &r);
    EXPECT_EQ(r.right - r.left, 500);
    DestroyWindow(sizable);
    DestroyWindow(fixed);
    // `rec` lives on this test's stack, so the pointer must be cleared before it goes, and after
    // the windows are destroyed because that may still send messages.
    CurrentRecorder() = nullptr;
}

TEST(Windows, ShowingEnablingAndActivationSendTheirMessages) {
    Recorder rec;
    CurrentRecorder() = &rec;
    // `main` gets no recording procedure, so whatever the recorder holds was sent to `d` alone.
    // That is why one WM_ACTIVATE is expected below although two windows change state.
    HWND main = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetParent(main), nullptr);
    HWND d = MakeWindow(WS_POPUP | WS_CAPTION, 50, 50, 200, 100, main);
    SetWindowLongPtrW(d, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, d, 5);
    EXPECT_EQ(GetParent(child), d);
    EXPECT_FALSE(IsWindowVisible(child));  // its dialog is hidden
    // ShowWindow answers whether the window was visible before, not whether the call worked: FALSE
    // here, and TRUE for the hide further down.
    EXPECT_FALSE(ShowWindow(d, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), d);
    EXPECT_EQ(rec.Only({WM_SHOWWINDOW, WM_ACTIVATE}), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE}));
    rec.messages.clear();
    EXPECT_EQ(SetActiveWindow(main), d);
    ASSERT_EQ(rec.Only({WM_ACTIVATE}).size(), 1u);
    // When a window loses the activation, lParam names the window that gets it.
    for (const Received& m : rec.messages)
        if (m.message == WM_ACTIVATE) {
            EXPECT_EQ(LOWORD(m.wParam), WA_INACTIVE);
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), main);
        }
    rec.messages.clear();
    EXPECT_FALSE(EnableWindow(d, FALSE));  // answers whether it was disabled before
    EXPECT_FALSE(IsWindowEnabled(d));
    EXPECT_TRUE(EnableWindow(d, FALSE));
    EXPECT_EQ(rec.Only({WM_ENABLE}).size(), 1u);  // only a change is told
    EXPECT_TRUE(EnableWindow(d, TRUE));
    EXPECT_TRUE(IsWindowEnabled(d));
    EXPECT_FALSE(IsWindowEnabled(nullptr));
    EXPECT_TRUE(ShowWindow(d, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(d));
    DestroyWindow(main);
    CurrentRecorder() = nullptr;
}

// What the hook saw while the box was open. The strings are copied, and the owner's state and the
// active window are taken at that moment, because both are back to normal once MessageBoxW
// returns.
struct Box {
    HWND owner;
    std::u16string text, caption;
    UINT type;
    bool ownerEnabled;
    HWND active;
};
std::vector<Box> gBoxes;
int gBeeps = 0;

// The value returned here becomes the answer of MessageBoxW. Both strings must be non-null to be
// copied, which holds for a missing caption because the hook is given the default one instead.
int RecordBox(void*, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    gBoxes.push_back(Box{owner, reinterpret_cast<const char16_t*>(text), reinterpret_cast<const char16_t*>(caption),
                         type, IsWindowEnabled(owner) != 0, GetActiveWindow()});
    return IDOK;
}

TEST(Windows, MessageBoxesReachTheHookWithTheirTypeAndAreModalToTheirOwner) {
    HWND main = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600);
    EXPECT_EQ(MessageBoxW(main, reinterpret_cast<LPCWSTR>(u"x"), nullptr, MB_OK), 0);  // no hook: nobody reads it
    ArdoSetMessageBoxHook(RecordBox, nullptr);
    EXPECT_EQ(MessageBoxW(main, reinterpret_cast<LPCWSTR>(u"Line 1\nLine 2"), reinterpret_cast<LPCWSTR>(u"Cap"),
                          MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_EQ(MessageBoxW(main, reinterpret_cast<LPCWSTR>(u"t"), nullptr, MB_ICONINFORMATION), IDOK);
    // The first box was shown before the hook was set, so only the later two are recorded.
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[0].text, u"Line 1\nLine 2");
    EXPECT_EQ(gBoxes[0].caption, u"Cap");
    // MB_OK is 0, so the combined type equals the icon flag alone.
    EXPECT_EQ(gBoxes[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(gBoxes[0].owner, main);
    EXPECT_FALSE(gBoxes[0].ownerEnabled);    // the owner waits while the box is open
    EXPECT_NE(gBoxes[0].active, main);       // the box has the activation
    EXPECT_EQ(gBoxes[1].caption, u"Error");  // Windows' caption when none is given
    EXPECT_EQ(gBoxes[1].type, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);  // and takes it back afterwards
    // The hook outlives the test unless it is removed, and later message boxes would still be
    // recorded.
    ArdoSetMessageBoxHook(nullptr, nullptr);

    ArdoSetBeepHook([](void*, UINT) { ++gBeeps; }, nullptr);
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_TRUE(MessageBeep(MB_ICONERROR));
    EXPECT_EQ(gBeeps, 2);
    ArdoSetBeepHook(nullptr, nullptr);
    // Without a hook the beep still reports success, unlike a message box, which answers 0.
    EXPECT_TRUE(MessageBeep(0));
    DestroyWindow(main);
}

}  // namespace
