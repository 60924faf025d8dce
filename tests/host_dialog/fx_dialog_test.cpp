// The host's dialog side as a plug-in meets it: FX_Dialog opens resource 20128 of the real
// plug-in library with a test callback, the user works in the dialog, and FX_EndDialog ends it.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/dialogs.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"
#include "host/core/user.h"

namespace {

// Opens a real dialog and works it from both sides: the fixture loads the plug-in library, gives
// its module to the host's dialog side, and TestCallback records what reaches it in a Plugin. The
// address of that Plugin travels through FX_Dialog as the user pointer, so a test can read the
// messages and set how the callback answers. The tests play the plug-in through the FX_ functions
// and the user through mnhost::User, then compare messages, item values and window state. The
// library stays loaded until TearDown, after the dialog has ended.
constexpr uint32_t kVersion = 0x12050000;

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Plugin {
    HWND window = nullptr;
    std::vector<Seen> seen;
    // Set when a message brings another pointer than the latest WM_SETFONT did; nothing clears it,
    // so one stray message is enough to fail the check.
    bool wrongUser = false;
    bool endOnClose = true;
    bool noticeOnOk = false;
    HWND noticeOwner = nullptr;
    MINMAXINFO limits{};
    // Keeps the order of arrival and repeats, because the outer loop runs over the record; the
    // order inside wanted does not matter. A message named twice in wanted would be counted twice.
    std::vector<UINT> Only(std::vector<UINT> wanted) const {
        std::vector<UINT> out;
        for (const Seen& s : seen)
            for (UINT w : wanted)
                if (s.message == w) out.push_back(w);
        return out;
    }
    // WM_COMMAND carries the item in the low word and the notification code in the high one:
    // EN_CHANGE (0x0300) from item 106 arrives as 0x0300006A. The whole record is searched, so
    // clear seen first when an earlier command could match.
    bool HadCommand(int id, int code) const {
        for (const Seen& s : seen)
            if (s.message == WM_COMMAND && LOWORD(s.wParam) == id && HIWORD(s.wParam) == code) return true;
        return false;
    }
};

int32_t WINAPI TestCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* user) {
    // Outlives a single test, while each test has its own Plugin. WM_SETFONT, the first message
    // expected of a new dialog, therefore renews it; a message before that would be measured
    // against the previous test's pointer.
    static Plugin* expected = nullptr;
    auto* p = static_cast<Plugin*>(user);
    if (message == WM_SETFONT) expected = p;
    if (p != expected || p == nullptr) {
        if (p) p->wrongUser = true;
        return 0;
    }
    // Recorded before it is handled: FX_EndDialog below sends the destroy messages from inside
    // WM_CLOSE, and they must stand after it in the record.
    p->seen.push_back(Seen{message, wParam, lParam});
    switch (message) {
    case WM_INITDIALOG:
        p->window = window;
        return 0;
    case WM_GETMINMAXINFO: {
        // The structure belongs to the sender and is valid during this call only, so the lParam
        // kept in seen must not be followed later. Fields other than the two tracking sizes stay
        // as they came.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = p->limits.ptMinTrackSize;
        info->ptMaxTrackSize = p->limits.ptMaxTrackSize;
        return 0;
    }
    case WM_CLOSE:
        if (p->endOnClose) FX_EndDialog(window, kVersion);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && p->noticeOnOk) {
            // MessageBoxW returns once the box is answered, so the local string lives long enough.
            // Meanwhile this callback is entered again for the activation messages the box causes.
            std::u16string text = u"Done.\nAll fine";
            MessageBoxW(p->noticeOwner, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(u"Finished"),
                        MB_OK | MB_ICONINFORMATION);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            FX_EndDialog(window, kVersion);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

class HostDialog : public ::testing::Test {
protected:
    void SetUp() override {
        session_.Offer();
        session_.dialogs = &side_;
        module_ = LoadLibraryA(ARDO_PLUGIN_PATH);
        ASSERT_NE(module_, nullptr);
        side_.pluginModule = module_;
        plugin_.noticeOwner = side_.mainWindow;
        // The design size is the smallest; the window may grow by 80 and 60 pixels.
        plugin_.limits.ptMinTrackSize = POINT{398, 287};
        plugin_.limits.ptMaxTrackSize = POINT{478, 347};
    }
    void TearDown() override {
        // side_ is declared after session_ and so destroyed before it; the pointer is taken back
        // while both still exist.
        session_.dialogs = nullptr;
        FreeLibrary(module_);
    }
    // A window in plugin_ proves that WM_INITDIALOG came with the right user pointer before
    // FX_Dialog returned. Call it inside ASSERT_TRUE, since the tests go on to use that window.
    bool Open() {
        return FX_Dialog(20128, TestCallback, side_.mainWindow, 0, &plugin_, kVersion) != 0 &&
               plugin_.window != nullptr;
    }
    mnhost::Session session_;
    mnhost::DialogSide side_;
    HMODULE module_ = nullptr;
    Plugin plugin_;
};

TEST_F(HostDialog, OpensTheResourceModelessAndFeedsEveryMessageWithTheUserPointer) {
    ASSERT_TRUE(Open());
    HWND d = plugin_.window;
    EXPECT_EQ(side_.FrontDialog(), d);
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(GetParent(d), side_.mainWindow);
    EXPECT_FALSE(plugin_.wrongUser);
    // The host places the dialog inside its document window before the plug-in initialises it.
    std::vector<UINT> expected = {WM_SETFONT,           WM_WINDOWPOSCHANGING, WM_INITDIALOG, WM_SHOWWINDOW,
                                  WM_WINDOWPOSCHANGING, WM_NCACTIVATE,        WM_ACTIVATE};
    // Six kinds are asked for and seven entries expected, as WM_WINDOWPOSCHANGING comes once for
    // the placing and once for the showing. One more move or activation would fail the comparison
    // as well.
    EXPECT_EQ(
        plugin_.Only({WM_SETFONT, WM_INITDIALOG, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCACTIVATE, WM_ACTIVATE}),
        expected);
    // The main window had the activation and passes it to the dialog.
    EXPECT_EQ(GetActiveWindow(), d);
    EXPECT_EQ(FX_GetCurrentWindow(kVersion), side_.documentWindow);
    EXPECT_EQ(GetParent(side_.documentWindow), side_.mainWindow);
    EXPECT_EQ(session_.CallsTo("FX_Dialog"), 1);
    RECT main, dialog;
    GetWindowRect(side_.mainWindow, &main);
    GetWindowRect(d, &dialog);
    POINT documentOrigin{0, 0};
    // GetWindowRect answers in screen coordinates, so the client origin is converted before the
    // two are compared: an origin at (4, 42) would put the dialog at (28, 66).
    ClientToScreen(side_.documentWindow, &documentOrigin);
    EXPECT_EQ(dialog.left, documentOrigin.x + 24);
    EXPECT_EQ(dialog.top, documentOrigin.y + 24);
    EXPECT_GT(dialog.top, main.top + GetSystemMetrics(SM_CYCAPTION)) << "the main window's caption stays free";
    // The main window covers the work area, the screen less the taskbar.
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(main.left, work.left);
    EXPECT_EQ(main.top, work.top);
    EXPECT_EQ(main.right, work.right);
    EXPECT_EQ(main.bottom, work.bottom);
    EXPECT_LE(work.bottom, GetSystemMetrics(SM_CYSCREEN));

    FX_EndDialog(d, kVersion);
    EXPECT_FALSE(IsWindow(d));
    // The record is still readable because the Plugin belongs to the fixture, not to the window.
    // WM_NCDESTROY is the last message a window receives.
    EXPECT_EQ(plugin_.seen.back().message, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_TRUE(side_.open.empty());
    EXPECT_EQ(FX_EndDialog(d, kVersion), 0);  // no longer open
}

TEST_F(HostDialog, WithoutThePluginModuleNothingOpens) {
    side_.pluginModule = nullptr;
    EXPECT_EQ(FX_Dialog(20128, TestCallback, side_.mainWindow, 0, &plugin_, kVersion), 0);
    // With the module back in place, the next refusal can only come from the resource number.
    side_.pluginModule = module_;
    EXPECT_EQ(FX_Dialog(4711, TestCallback, side_.mainWindow, 0, &plugin_, kVersion), 0);  // no such resource
    EXPECT_TRUE(side_.open.empty());
}

TEST_F(HostDialog, ItemValuesAndStringsGoThroughTheItems) {
    ASSERT_TRUE(Open());
    HWND d = plugin_.window;
    mnhost::User user(session_, side_);
    // Kind 0 counts entries from 1 and keeps 0 for no choice, so value 2 is "two". A sorted list
    // would have "three" there, so this also shows that the entries stay in the order they were
    // added.
    for (const char16_t* entry : {u"one", u"two", u"three"})
        SendDlgItemMessageW(d, 104, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(FX_GetDlgItemVal(d, 104, 0, kVersion), 0);  // nothing picked yet
    FX_SetDlgItemVal(d, 104, 0, 2, kVersion);
    EXPECT_EQ(FX_GetDlgItemVal(d, 104, 0, kVersion), 2);
    EXPECT_EQ(user.TextOf(104), "two");
    FX_SetDlgItemVal(d, 104, 0, 0, kVersion);
    EXPECT_EQ(FX_GetDlgItemVal(d, 104, 0, kVersion), 0);

    FX_SetDlgItemVal(d, 107, 1, 1, kVersion);
    EXPECT_EQ(FX_GetDlgItemVal(d, 107, 1, kVersion), 1);

    // Kind 3: the integer an edit field shows, saturating at the 32-bit bounds; text that is
    // not a number reads 0.
    FX_SetDlgItemVal(d, 106, 3, -17, kVersion);
    EXPECT_EQ(user.TextOf(106), "-17");
    EXPECT_EQ(FX_GetDlgItemVal(d, 106, 3, kVersion), -17);
    // The whole text has to be a number: blanks around it and a plus sign are accepted, but
    // "12abc" gives 0, not 12. The lowest value is written as a subtraction because 2147483648
    // does not fit an int.
    for (auto c : std::vector<std::pair<const char*, int>>{{" 60 ", 60},
                                                           {"12abc", 0},
                                                           {"", 0},
                                                           {"x", 0},
                                                           {"-", 0},
                                                           {"99999999999", 2147483647},
                                                           {"2147483647", 2147483647},
                                                           {"-99999999999", -2147483647 - 1},
                                                           {"+8", 8}}) {
        FX_SetDlgString(d, 106, c.first, kVersion);
        EXPECT_EQ(FX_GetDlgItemVal(d, 106, 3, kVersion), c.second) << c.first;
    }

    // Strings: never past the length given, always terminated.
    FX_SetDlgString(d, 119, "Description text", kVersion);
    char narrow[8];
    // The filling makes a write past the limit visible. Length 5 includes the terminator, so four
    // characters are copied and narrow[5] is still 'X'.
    std::memset(narrow, 'X', sizeof narrow);
    EXPECT_NE(FX_GetDlgString(d, 119, narrow, 5, kVersion), 0);
    EXPECT_STREQ(narrow, "Desc");
    EXPECT_EQ(narrow[5], 'X');
    uint16_t wide[8];
    for (auto& u : wide) u = 0x5858;
    const uint16_t accented[] = {'C', 0x00E9, 0x263A, 'x', 0};
    FX_SetDlgString_UTF16(d, 119, accented, kVersion);
    // The length counts 16-bit units, not bytes: 4 leaves room for three characters and the
    // terminator, 'x' is dropped, and wide[4] keeps its filling.
    EXPECT_NE(FX_GetDlgString_UTF16(d, 119, wide, 4, kVersion), 0);
    EXPECT_EQ(wide[0], 'C');
    EXPECT_EQ(wide[1], 0x00E9);
    EXPECT_EQ(wide[2], 0x263A);
    EXPECT_EQ(wide[3], 0);
    EXPECT_EQ(wide[4], 0x5858);
    EXPECT_NE(FX_GetDlgString(d, 119, narrow, 8, kVersion), 0);
    EXPECT_STREQ(narrow, "C\xE9?x");  // ISO 8859-1 for the 8-bit form
    EXPECT_EQ(FX_GetDlgString(d, 119, narrow, 0, kVersion), 0);
    // An unknown item answers 0 and the buffer ends up empty, so a caller that ignores the answer
    // does not read the text of the call before.
    EXPECT_EQ(FX_GetDlgString(d, 999, narrow, 8, kVersion), 0);
    EXPECT_STREQ(narrow, "");

    double value = -1;
    EXPECT_NE(FX_GetDlgItemUser(d, 106, 0, &value, kVersion), 0);
    EXPECT_EQ(value, 0.0);
    FX_SetDlgItemUser(d, 106, 0, 2.5, kVersion);
    FX_GetDlgItemUser(d, 106, 0, &value, kVersion);
    EXPECT_EQ(value, 2.5);
    // value still holds 2.5 here, so reading 0.0 shows that item 111 was really looked up and has
    // a number of its own.
    FX_GetDlgItemUser(d, 111, 0, &value, kVersion);
    EXPECT_EQ(value, 0.0);  // kept per item

    FX_EnableDlgItem(d, 1, 0, kVersion);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1)));
    EXPECT_FALSE(user.Press(1));  // nobody can press a disabled button
    FX_EnableDlgItem(d, 1, 1, kVersion);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1)));
    FX_EndDialog(d, kVersion);
}

TEST_F(HostDialog, TheUserDrivesTheDialogAndClosesItThroughTheCloseBox) {
    ASSERT_TRUE(Open());
    HWND d = plugin_.window;
    mnhost::User user(session_, side_);
    // Drops the messages of the opening, so that the commands found below come from the user's
    // steps.
    plugin_.seen.clear();

    for (const char16_t* entry : {u"one", u"two", u"three"})
        SendDlgItemMessageW(d, 104, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_TRUE(user.PickPopup(104, 3));
    EXPECT_TRUE(plugin_.HadCommand(104, CBN_SELCHANGE));
    EXPECT_EQ(FX_GetDlgItemVal(d, 104, 0, kVersion), 3);
    EXPECT_FALSE(user.PickPopup(104, 4));

    EXPECT_TRUE(user.Type(106, "42"));
    EXPECT_TRUE(plugin_.HadCommand(106, EN_CHANGE));
    EXPECT_EQ(FX_GetDlgItemVal(d, 106, 3, kVersion), 42);

    EXPECT_TRUE(user.Tick(107));
    EXPECT_TRUE(plugin_.HadCommand(107, BN_CLICKED));
    EXPECT_EQ(FX_GetDlgItemVal(d, 107, 1, kVersion), 1);
    EXPECT_TRUE(user.Tick(107));
    EXPECT_EQ(FX_GetDlgItemVal(d, 107, 1, kVersion), 0);
    ShowWindow(GetDlgItem(d, 108), SW_HIDE);
    EXPECT_FALSE(user.Tick(108));  // hidden: out of reach

    // Enter is the default button's command (Apply, IDOK); a notice answered with OK.
    plugin_.noticeOnOk = true;
    plugin_.seen.clear();
    // Returns only after the notice has been shown and answered, which is why the test can look at
    // session_.notices straight away.
    EXPECT_TRUE(user.PressEnter());
    EXPECT_TRUE(plugin_.HadCommand(IDOK, BN_CLICKED));
    ASSERT_EQ(session_.notices.size(), 1u);
    EXPECT_EQ(session_.notices[0].icon, "info");
    EXPECT_EQ(session_.notices[0].caption, "Finished");
    EXPECT_EQ(session_.notices[0].text, "Done.\nAll fine");
    // The box took the activation from the dialog; its owner, disabled meanwhile, told the
    // dialog when it was enabled again.
    bool inactive = false, enabledAgain = false;
    for (const Seen& s : plugin_.seen) {
        // Only the low word holds the activation state; the high word tells whether the window is
        // minimised.
        if (s.message == WM_ACTIVATE && LOWORD(s.wParam) == WA_INACTIVE) inactive = true;
        if (s.message == mnhost::kFloatStatusMessage && s.wParam == mnhost::kFloatEnable) enabledAgain = true;
    }
    EXPECT_TRUE(inactive);
    EXPECT_TRUE(enabledAgain);
    EXPECT_TRUE(IsWindowEnabled(side_.mainWindow));

    plugin_.seen.clear();
    // The dialog must hold the activation first, or the next step would have none to take away.
    EXPECT_TRUE(user.ActivateDialog());
    EXPECT_TRUE(user.ActivateOther());
    ASSERT_FALSE(plugin_.Only({WM_ACTIVATE}).empty());
    bool lostActivation = false;
    for (const Seen& s : plugin_.seen)
        if (s.message == WM_ACTIVATE && LOWORD(s.wParam) == WA_INACTIVE) lostActivation = true;
    EXPECT_TRUE(lostActivation);
    EXPECT_EQ(GetActiveWindow(), side_.mainWindow);

    side_.SetHostEnabled(false);
    // The notice is delivered before SetHostEnabled returns, so it is the last entry in the
    // record.
    EXPECT_EQ(plugin_.seen.back().message, mnhost::kFloatStatusMessage);
    EXPECT_EQ(plugin_.seen.back().wParam, mnhost::kFloatDisable);
    side_.SetHostEnabled(true);

    // The caption's close box: WM_CLOSE; the callback ends the dialog, and the IDCANCEL that
    // the dialog manager posts for the close box finds no window any more.
    plugin_.seen.clear();
    EXPECT_TRUE(user.ClickCloseBox());
    EXPECT_FALSE(IsWindow(d));
    // WM_COMMAND is asked for although none is expected: its absence shows that the posted
    // IDCANCEL reached nobody.
    std::vector<UINT> closing = plugin_.Only({WM_CLOSE, WM_DESTROY, WM_NCDESTROY, WM_COMMAND});
    std::vector<UINT> expected = {WM_CLOSE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(closing, expected);
    EXPECT_EQ(user.Dialog(), nullptr);
    EXPECT_FALSE(user.PressEnter());
}

TEST_F(HostDialog, ResizingHonoursTheTrackingSizesTheDialogReports) {
    ASSERT_TRUE(Open());
    HWND d = plugin_.window;
    mnhost::User user(session_, side_);
    struct Case {
        int width, height, expectWidth, expectHeight;
    } cases[] = {
        {450, 300, 450, 300},    // inside the limits
        {1000, 1000, 478, 347},  // held at the maximum
        {10, 10, 398, 287},      // held at the minimum
    };
    for (const Case& c : cases) {
        plugin_.seen.clear();
        ASSERT_TRUE(user.Resize(c.width, c.height));
        RECT r;
        GetWindowRect(d, &r);
        EXPECT_EQ(r.right - r.left, c.expectWidth);
        EXPECT_EQ(r.bottom - r.top, c.expectHeight);
        std::vector<UINT> order = plugin_.Only({WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_SIZE});
        // Two are enough, as WM_SIZE is sent only when the size really changes. The limits have to
        // be asked for first, because the new size is cut to them.
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order.front(), static_cast<UINT>(WM_GETMINMAXINFO));
        // WM_SIZE with SIZE_RESTORED and the client size, when the size changed.
        for (const Seen& s : plugin_.seen) {
            if (s.message != WM_SIZE) continue;
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(SIZE_RESTORED));
            // The client area is smaller by the frame and caption: a window of 450 by 300 reports
            // 442 by 273.
            EXPECT_EQ(LOWORD(s.lParam), c.expectWidth - 8);
            EXPECT_EQ(HIWORD(s.lParam), c.expectHeight - 27);
        }
    }
    FX_EndDialog(d, kVersion);
}

TEST_F(HostDialog, EscapeIsTheCancelCommand) {
    ASSERT_TRUE(Open());
    HWND d = plugin_.window;
    mnhost::User user(session_, side_);
    EXPECT_TRUE(user.PressEscape());
    EXPECT_TRUE(plugin_.HadCommand(IDCANCEL, BN_CLICKED));
    EXPECT_FALSE(IsWindow(d));
}

}  // namespace
