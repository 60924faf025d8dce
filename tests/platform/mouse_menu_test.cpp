// The mouse and the menu bar through the input queue: a press, a drag and a release go to
// the window under the cursor or the one that captured the mouse, in its client coordinates,
// with the buttons and Shift as they were; a press activates its top-level window; Alt and a
// menu's access key drop the menu down (the window told first, to set its items) and the
// keys after it choose and pick an item.
#include <gtest/gtest.h>

#include <ardo_platform.h>

#include <string>
#include <vector>

#include "tests/platform/platform_test_support.h"

namespace {

// One message as a window received it. The x and y are client coordinates for the mouse messages
// and stay 0 for the others.
struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    int x, y;
};

// The one list that every recording window appends to, in order of arrival, so a test can compare
// messages across windows. It outlives each test, which is why the fixtures clear it first.
std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}
LRESULT gMouseActivateAnswer = 0;  // 0: the default

// Mouse messages end here with 0. The menu and key messages are logged and then still go to
// DefWindowProcW, because the menu behaviour under test depends on the default handling.
LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        // The capture is taken on the press itself, so the moves after it come to this window even
        // when the cursor has left it.
        SetCapture(window);
        [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Only the window holding the capture gives it up, so a release heard by another window
        // leaves the capture alone.
        if (message == WM_LBUTTONUP && GetCapture() == window) ReleaseCapture();
        // The halves of lParam are signed: a captured window hears of points left of or above its
        // client area, and without the cast -1 would be logged as 65535.
        Log().push_back(
            Heard{window, message, wParam, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        return 0;
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_MENUCHAR:
    case WM_KEYDOWN:
        Log().push_back(Heard{window, message, wParam, 0, 0});
        break;
    case WM_MOUSEACTIVATE:
        // No MA_ answer has the value 0, so 0 is free to mean that DefWindowProcW decides.
        if (gMouseActivateAnswer != 0) return gMouseActivateAnswer;
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The class lives as long as the process and a second registration of the same name would fail, so
// only the first call registers it.
void RegisterRecordingClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW c{};
    c.lpfnWndProc = RecordingWindowProc;
    c.lpszClassName = reinterpret_cast<LPCWSTR>(u"MouseMenuTest");
    RegisterClassW(&c);
}

// For a WS_CHILD window `parent` is the parent and x, y count from its client area; for a WS_POPUP
// window it is the owner and x, y are screen coordinates.
HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    RegisterRecordingClass();
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"MouseMenuTest"), reinterpret_cast<LPCWSTR>(u"w"), style, x, y,
                           w, h, parent, nullptr, nullptr, nullptr);
}

INPUT Mouse(int x, int y, DWORD button) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // The middle of the pixel in 65536ths of the 1024 x 768 screen.
    in.mi.dx = static_cast<LONG>(((2LL * x + 1) * 65536) / (2LL * 1024));
    // For y = 120 this gives 241 * 65536 / 1536 = 10282, and 10282 * 768 / 65536 is 120.49, still
    // pixel 120. The pixel's edge would not survive the truncation: y = 100 would give 8533, which
    // comes back as 99.99.
    in.mi.dy = static_cast<LONG>(((2LL * y + 1) * 65536) / (2LL * 768));
    // Each input carries a move, also one that presses or releases; a `button` of 0 leaves the
    // move alone.
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    return in;
}

INPUT Key(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The whole list is queued before the first message is taken, so a menu that drops during a
// dispatch finds its keys already waiting. The vector is a copy because SendInput takes a pointer
// to non-const inputs.
void Deliver(std::vector<INPUT> inputs) {
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

class MouseInput : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        gMouseActivateAnswer = 0;
        // A frame at (100, 100) with a child at (10, 10) of its client area, and another
        // frame, active, elsewhere.
        frame_ = Make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
        child_ = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, frame_);
        other_ = Make(WS_POPUP | WS_VISIBLE, 600, 100, 200, 200);
        // Creating windows can change the activation, so it is set and checked here; a test that
        // later finds frame_ active then knows that its press did it.
        SetActiveWindow(other_);
        ASSERT_EQ(GetActiveWindow(), other_);
    }
    void TearDown() override {
        // A press whose release never arrived would otherwise leave the capture to the next test.
        // The child needs no call of its own, as it goes with its frame.
        ReleaseCapture();
        DestroyWindow(frame_);
        DestroyWindow(other_);
    }
    // The logged messages of one kind, in order, as copies that a later Log().clear() does not
    // touch.
    std::vector<Heard> Of(UINT message) const {
        std::vector<Heard> out;
        for (const Heard& h : Log())
            if (h.message == message) out.push_back(h);
        return out;
    }
    HWND frame_ = nullptr, child_ = nullptr, other_ = nullptr;
};

TEST_F(MouseInput, ADragGoesToTheWindowPressedAndActivatesItsFrame) {
    Deliver({Key(VK_SHIFT, false), Mouse(120, 120, MOUSEEVENTF_LEFTDOWN), Mouse(250, 150, 0), Mouse(500, 400, 0),
             Mouse(500, 400, MOUSEEVENTF_LEFTUP), Key(VK_SHIFT, true)});
    EXPECT_EQ(GetActiveWindow(), frame_) << "a press activates the frame of the window pressed";
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    const Heard down = Of(WM_LBUTTONDOWN)[0];
    EXPECT_EQ(down.window, child_);
    EXPECT_EQ(down.x, 10);  // the child's client area starts at (110, 110) of the screen
    EXPECT_EQ(down.y, 10);
    EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    // The moves go to the captured child, wherever the cursor is, in its coordinates.
    std::vector<Heard> moves = Of(WM_MOUSEMOVE);
    ASSERT_GE(moves.size(), 3u);  // the move to the press, and those on the way
    EXPECT_EQ(moves[0].wParam, static_cast<WPARAM>(MK_SHIFT)) << "the button goes down after the cursor moves";
    EXPECT_EQ(moves.back().window, child_);
    // 500 - 110 = 390 and 400 - 110 = 290, far outside the 100 x 50 child, so only the capture can
    // have brought the move here.
    EXPECT_EQ(moves.back().x, 390);
    EXPECT_EQ(moves.back().y, 290);
    EXPECT_EQ(moves.back().wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    ASSERT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONUP)[0].window, child_);
    // The state is the one after the release: the left button is gone from it and Shift, released
    // later, is still there.
    EXPECT_EQ(Of(WM_LBUTTONUP)[0].wParam, static_cast<WPARAM>(MK_SHIFT));
    EXPECT_EQ(GetCapture(), nullptr);

    // Without a capture, a move goes to the window under the cursor: the frame beside its
    // child, nobody outside every window.
    Log().clear();
    // (300, 250) lies in the frame but past the child, which ends at (210, 160), and becomes 300 -
    // 100 = 200 in the frame's client area. (900, 700) lies in no window, so one entry is logged.
    Deliver({Mouse(300, 250, 0), Mouse(900, 700, 0)});
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].window, frame_);
    EXPECT_EQ(Log()[0].x, 200);
    EXPECT_EQ(Log()[0].wParam, 0u);
}

TEST_F(MouseInput, WhoTakesAPress) {
    struct Case {
        const char* what;
        int x, y;
        LRESULT answer;  // to WM_MOUSEACTIVATE
        bool disableFrame;
        bool ownedInFront;
        bool pressHeard;
        bool frameActive;
    } cases[] = {
        {"a plain press", 300, 250, 0, false, false, true, true},
        {"a window that eats the activating press", 300, 250, MA_ACTIVATEANDEAT, false, false, false, true},
        {"a disabled frame takes no press", 300, 250, 0, true, false, false, false},
        {"a window it owns stands in front", 300, 250, 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        Log().clear();
        // Each case must start with the frame inactive, since the case before may have activated
        // it and WM_MOUSEACTIVATE matters only for a press on an inactive window.
        SetActiveWindow(other_);
        gMouseActivateAnswer = c.answer;
        EnableWindow(frame_, c.disableFrame ? FALSE : TRUE);
        HWND owned = nullptr;
        if (c.ownedInFront) {
            // It covers (250, 200) to (450, 400) and so the point pressed. The other frame is
            // activated again afterwards because the new window may have taken the activation.
            owned = Make(WS_POPUP | WS_VISIBLE, 250, 200, 200, 200, frame_);
            SetActiveWindow(other_);
        }
        Deliver({Mouse(c.x, c.y, MOUSEEVENTF_LEFTDOWN), Mouse(c.x, c.y, MOUSEEVENTF_LEFTUP)});
        bool heard = false;
        // The owned window has the same window procedure and logs its own press, so the window is
        // compared and not just the message.
        for (const Heard& h : Of(WM_LBUTTONDOWN)) heard = heard || h.window == frame_;
        EXPECT_EQ(heard, c.pressHeard) << c.what;
        EXPECT_EQ(GetActiveWindow() == frame_, c.frameActive) << c.what;
        if (owned != nullptr) {
            EXPECT_EQ(GetActiveWindow(), owned) << c.what;
            DestroyWindow(owned);
        }
        // Undone here so that neither the disabled frame nor a capture reaches the next case.
        EnableWindow(frame_, TRUE);
        ReleaseCapture();
    }
}

// A window whose menu bar has a separator, a greyed first item and a one-item menu, so that each
// rule of moving through menus has a place to show. Beeps are counted through the hook.
class MenuKeys : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        window_ = Make(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 50, 50, 400, 300);
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu(), edit = CreatePopupMenu(), plugins = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, 1, reinterpret_cast<LPCWSTR>(u"&Open..."));
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, 3, reinterpret_cast<LPCWSTR>(u"E&xit"));
        AppendMenuW(edit, MF_STRING | MF_GRAYED, 11, reinterpret_cast<LPCWSTR>(u"&Undo\tCtrl+Z"));
        AppendMenuW(edit, MF_STRING, 12, reinterpret_cast<LPCWSTR>(u"&Redo\tCtrl+Y"));
        AppendMenuW(plugins, MF_STRING, 21, reinterpret_cast<LPCWSTR>(u"The item"));
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), reinterpret_cast<LPCWSTR>(u"&File"));
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), reinterpret_cast<LPCWSTR>(u"&Edit"));
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(plugins), reinterpret_cast<LPCWSTR>(u"&Plug-ins"));
        ASSERT_TRUE(SetMenu(window_, bar));
        SetActiveWindow(window_);
        SetFocus(window_);
        // The hook keeps the address of beeps_, so TearDown has to remove it before the fixture is
        // gone.
        ArdoSetBeepHook([](void* beeps, UINT) { ++*static_cast<int*>(beeps); }, &beeps_);
    }
    void TearDown() override {
        ArdoSetBeepHook(nullptr, nullptr);
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
    int beeps_ = 0;
};

// Each case opens a menu with Alt and its letter, plays its keys and compares what the window
// heard. For 'F' with Right, Down, Enter: File drops, Right goes to Edit with the greyed Undo
// chosen, Down moves to Redo, and Enter sends command 12.
TEST_F(MenuKeys, AltAndAnAccessKeyDropAMenuAndTheKeysAfterItPickAnItem) {
    const WORD kEnter = VK_RETURN, kDown = VK_DOWN, kUp = VK_UP, kLeft = VK_LEFT, kRight = VK_RIGHT;
    struct Case {
        const char* what;
        WORD menu;
        std::vector<WORD> keys;
        std::vector<WPARAM> commands;
        int keysAfter;  // WM_KEYDOWN the window hears once the menu closed
    } cases[] = {
        {"the first item is chosen as the menu drops", 'P', {kEnter}, {21}, 0},
        {"Down passes the separator", 'F', {kDown, kEnter}, {3}, 0},
        {"Up from the first item goes round to the last", 'F', {kUp, kEnter}, {3}, 0},
        {"a greyed item does nothing and the menu stays", 'E', {kEnter, kDown, kEnter}, {12}, 0},
        {"Right goes to the next menu", 'F', {kRight, kDown, kEnter}, {12}, 0},
        {"Left from the first menu goes round to the last", 'F', {kLeft, kEnter}, {21}, 0},
        {"Escape closes the menu, Enter drops it again", 'F', {VK_ESCAPE, kEnter, kEnter}, {1}, 0},
        {"a second Escape leaves the bar: the keys after are the window's", 'F', {VK_ESCAPE, VK_ESCAPE, kEnter}, {}, 1},
        {"the menu closes when no keys come", 'F', {}, {}, 0},
    };
    for (const Case& c : cases) {
        Log().clear();
        // Alt goes up only after the letter, so its release arrives when the menu has already been
        // asked for and must not close it.
        std::vector<INPUT> inputs{Key(VK_MENU, false), Key(c.menu, false), Key(c.menu, true), Key(VK_MENU, true)};
        for (WORD k : c.keys) {
            inputs.push_back(Key(k, false));
            inputs.push_back(Key(k, true));
        }
        Deliver(inputs);
        std::vector<WPARAM> commands;
        int keysAfter = 0, opened = 0;
        for (const Heard& h : Log()) {
            if (h.message == WM_COMMAND) commands.push_back(h.wParam);
            // A letter pressed with Alt held comes as WM_SYSKEYDOWN and is not counted, so this
            // counts the keys that reached the window as ordinary ones.
            if (h.message == WM_KEYDOWN) ++keysAfter;
            // Once per case even when the keys move to another menu or drop the same one again, as
            // all of that happens within one opening of the bar.
            opened += h.message == WM_INITMENU;
        }
        EXPECT_EQ(opened, 1) << c.what << ": the window sets its items as the bar opens";
        EXPECT_EQ(commands, c.commands) << c.what;
        EXPECT_EQ(keysAfter, c.keysAfter) << c.what;
    }
    // Covers all the cases together, Enter on the greyed item included.
    EXPECT_EQ(beeps_, 0);
}

// No title in the bar has Q as its access key, so the window gets WM_MENUCHAR, and its default
// answer leads to the one beep. The Enter that follows shows that no menu was left open to pick
// from.
TEST_F(MenuKeys, AKeyNoMenuHasIsAskedOfTheWindowAndBeeps) {
    Deliver({Key(VK_MENU, false), Key('Q', false), Key('Q', true), Key(VK_MENU, true), Key(VK_RETURN, false),
             Key(VK_RETURN, true)});
    int asked = 0, commands = 0;
    for (const Heard& h : Log()) {
        asked += h.message == WM_MENUCHAR;
        commands += h.message == WM_COMMAND;
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(beeps_, 1);
}

}  // namespace
