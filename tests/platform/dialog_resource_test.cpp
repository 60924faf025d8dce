// Dialogs from resource scripts: the task window's resource 20128 as the plug-in library
// carries it, the resource compiler's rules, and the messages a dialog procedure receives
// while its dialog is made and shown.
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"

using namespace testsupport;

namespace {

struct Expected {
    int id;
    const char* cls;
    const char16_t* text;
    DWORD style;
    RECT rect;  // pixels in the dialog's client area
};

// Dialog units at 6 x 13 pixels per character ("MS Sans Serif" 8): x * 6 / 4, y * 13 / 8,
// rounded to nearest as MulDiv does (20 * 13 / 8 = 32.5 gives 33). A drop-down list combo
// box is 21 pixels tall whatever its template height (that is the dropped list's).
const Expected kItems[] = {
    {101, "Static", u"&Tasks:", 0x50020000, {11, 16, 206, 29}},
    {102, "SysTreeView32", u"", 0x50811837, {11, 33, 206, 179}},
    {103, "Static", u"Static1:", 0x50020000, {210, 16, 338, 29}},
    {104, "ComboBox", u"", 0x50010203, {210, 33, 390, 54}},
    {105, "Static", u"Static2:", 0x50020000, {210, 81, 285, 94}},
    {106, "Edit", u"", 0x50810080, {210, 81, 285, 101}},
    {107, "Button", u"Check box 1", 0x50010003, {210, 57, 338, 73}},
    {108, "Button", u"Check box 2", 0x50010003, {210, 57, 338, 73}},
    {109, "Button", u"Check box 3", 0x50010003, {210, 57, 338, 73}},
    {110, "ComboBox", u"", 0x50010203, {210, 57, 338, 78}},
    {111, "Edit", u"", 0x50810080, {210, 57, 338, 77}},
    {112, "Static", u"Static3:", 0x50020000, {210, 81, 345, 94}},
    {113, "ComboBox", u"", 0x50010203, {210, 57, 360, 78}},
    {114, "Static", u"Static4:", 0x50020000, {210, 81, 368, 94}},
    {115, "Edit", u"", 0x50810080, {210, 57, 368, 77}},
    {116, "Static", u"", 0x40820000, {212, 179, 386, 182}},
    {119, "Static", u"Description", 0x50020000, {11, 182, 206, 255}},
    {1, "Button", u"&Apply", 0x50030001, {225, 228, 285, 251}},
    {2, "Button", u"&Close", 0x50010000, {300, 228, 360, 251}},
};

class PluginDialog : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryA(ARDO_PLUGIN_PATH);
        ASSERT_NE(module_, nullptr);
        CurrentRecorder() = &recorder_;
    }
    void TearDown() override {
        if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
        CurrentRecorder() = nullptr;
        FreeLibrary(module_);
    }
    HWND Open(HWND parent = nullptr) {
        dialog_ = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module_), MAKEINTRESOURCEW(20128), parent,
                                     RecordingProc, 0x1234);
        return dialog_;
    }
    HMODULE module_ = nullptr;
    HWND dialog_ = nullptr;
    Recorder recorder_;
};

TEST_F(PluginDialog, HasEveryItemOfTheTaskWindowWithItsClassTextStyleAndPixelRectangle) {
    HWND d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ClassOf(d), "#32770");
    EXPECT_EQ(Text(d), u"Ardo Measure Numbers");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(d, GWL_STYLE)), 0x90CC0048u);
    // 260 x 160 units = 390 x 260 pixels of client; a 4-pixel sizing frame and a 19-pixel caption.
    RECT client, window;
    GetClientRect(d, &client);
    GetWindowRect(d, &window);
    EXPECT_EQ(client.right, 390);
    EXPECT_EQ(client.bottom, 260);
    EXPECT_EQ(window.right - window.left, 398);
    EXPECT_EQ(window.bottom - window.top, 287);

    int count = 0;
    for (const Expected& e : kItems) {
        SCOPED_TRACE(e.id);
        HWND item = GetDlgItem(d, e.id);
        ASSERT_NE(item, nullptr);
        ++count;
        EXPECT_EQ(GetParent(item), d);
        EXPECT_EQ(GetDlgCtrlID(item), e.id);
        EXPECT_EQ(ClassOf(item), e.cls);
        EXPECT_EQ(Text(item), e.text);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(item, GWL_STYLE)), e.style);
        RECT r = ClientRectOf(d, item);
        EXPECT_EQ(r.left, e.rect.left);
        EXPECT_EQ(r.top, e.rect.top);
        EXPECT_EQ(r.right, e.rect.right);
        EXPECT_EQ(r.bottom, e.rect.bottom);
        EXPECT_EQ(IsWindowVisible(item) != 0, (e.style & WS_VISIBLE) != 0);
    }
    EXPECT_EQ(count, 19);
    // The dialog manager adds WS_EX_NOPARENTNOTIFY to every control; 116 keeps its static edge.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 116), GWL_EXSTYLE)),
              static_cast<DWORD>(WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY));
    // Border plus static edge: two pixels of frame on each side of the marker line.
    RECT markerClient;
    GetClientRect(GetDlgItem(d, 116), &markerClient);
    EXPECT_EQ(markerClient.right, 170);
    EXPECT_EQ(markerClient.bottom, 0);
}

TEST_F(PluginDialog, ProcedureHearsCreationThenShowingInWindowsOrder) {
    HWND d = Open();
    ASSERT_NE(d, nullptr);
    // The font comes before WM_INITDIALOG; the dialog is shown (it has WS_VISIBLE) only after
    // WM_INITDIALOG, and showing activates it.
    std::vector<UINT> seen = recorder_.Only({WM_SETFONT, WM_INITDIALOG, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                             WM_NCACTIVATE, WM_ACTIVATE, WM_WINDOWPOSCHANGED});
    std::vector<UINT> expected = {WM_SETFONT,    WM_INITDIALOG, WM_SHOWWINDOW,      WM_WINDOWPOSCHANGING,
                                  WM_NCACTIVATE, WM_ACTIVATE,   WM_WINDOWPOSCHANGED};
    EXPECT_EQ(seen, expected);
    for (const Received& r : recorder_.messages) {
        if (r.message == WM_INITDIALOG) {
            EXPECT_EQ(r.lParam, 0x1234);
            EXPECT_EQ(reinterpret_cast<HWND>(r.wParam), GetDlgItem(d, 102));  // the first tab stop
        }
        if (r.message == WM_SHOWWINDOW) {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(TRUE));
        }
        if (r.message == WM_ACTIVATE) {
            EXPECT_EQ(LOWORD(r.wParam), WA_ACTIVE);
        }
    }
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(GetActiveWindow(), d);
    // Activation puts the focus on the first control that takes it: the tree view.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 102));
}

TEST_F(PluginDialog, PopupIsPlacedFromItsOwnersClientOriginInsideTheWorkArea) {
    HWND owner = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"#32770"), reinterpret_cast<LPCWSTR>(u"Owner"),
                                 WS_OVERLAPPEDWINDOW, 100, 50, 600, 500, nullptr, nullptr, nullptr, nullptr);
    HWND d = Open(owner);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetParent(d), owner);  // a popup's parent is its owner
    RECT w;
    GetWindowRect(d, &w);
    // The template's 0,0 is the owner's client origin (100 + 4, 50 + 23); the frame lies around it.
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(w.top, 50);
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    EXPECT_EQ(origin.x, 104);
    EXPECT_EQ(origin.y, 73);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(d));  // owned windows go with their owner
    dialog_ = nullptr;
}

TEST(ResourceScript, FollowsTheResourceCompilersRules) {
    // NOT removes bits from what the CONTROL statement has so far, its WS_CHILD | WS_VISIBLE
    // default included; CAPTION adds WS_CAPTION and FONT adds DS_SETFONT; a STYLE replaces the
    // dialog's default popup style; strings double their quotes.
    HMODULE m = ModuleWithScript("RULES", R"(#include "resource.h"
/* a comment
   over lines */
7 DIALOGEX 0, 0, 100, 50
STYLE 0x80000000L | 0x00040000
CAPTION "Say ""hi"""
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "a", 11, "Static", 0x0 | NOT 0x10000000, 4, 8, 20, 8
    CONTROL "b", 12, BUTTON, 0x3 | 0x10000, 4, 20, 40, 10   // plain keyword class
    CONTROL "c", 13, "Static", NOT 0x40000000 | 0x40000000, 0, 0, 4, 8
    CONTROL "d", 14, "Edit", (0x80 + 0x0800000) | 0x10000, 0, 0, 4, 8, 0x200
END
)");
    Recorder rec;
    CurrentRecorder() = &rec;
    HWND d = CreateDialogParamW(reinterpret_cast<HINSTANCE>(m), MAKEINTRESOURCEW(7), nullptr, RecordingProc, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(d, GWL_STYLE)),
              static_cast<DWORD>(WS_POPUP | WS_THICKFRAME | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(Text(d), u"Say \"hi\"");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 11), GWL_STYLE)), static_cast<DWORD>(WS_CHILD));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 11)));
    EXPECT_EQ(ClassOf(GetDlgItem(d, 12)), "Button");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 12), GWL_STYLE)), 0x50010003u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 13), GWL_STYLE)), 0x50000000u);  // left to right
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 14), GWL_STYLE)), 0x50810080u);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(d, 14), GWL_EXSTYLE)),
              static_cast<DWORD>(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY));
    // Without WS_VISIBLE in its style the dialog is made but not shown.
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_TRUE(rec.Only({WM_SHOWWINDOW}).empty());
    DestroyWindow(d);
    CurrentRecorder() = nullptr;
}

TEST(ResourceScript, FailsCreationOnWhatItCannotRead) {
    struct Case {
        const char* script;
        int id;
    } cases[] = {
        {"5 DIALOGEX 0, 0, 10, 10\nBEGIN\n LTEXT \"x\", 1, 0, 0, 4, 4\nEND\n", 5},  // no CONTROL
        {"5 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP\nBEGIN\nEND\n", 5},               // a name, not a number
        {"5 DIALOGEX 0, 0, 10, 10\nBEGIN\n CONTROL \"x, 1, \"Static\", 0, 0, 0, 4, 4\nEND\n", 5},  // open string
        {"5 DIALOGEX 0, 0, 10, 10\nBEGIN\n CONTROL \"x\", 1, \"NoSuchClass\", 0, 0, 0, 4, 4\nEND\n", 5},
        {"5 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", 6},  // no such resource
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        HMODULE m = ModuleWithScript(("BAD" + std::to_string(n++)).c_str(), c.script);
        EXPECT_EQ(CreateDialogParamW(reinterpret_cast<HINSTANCE>(m), MAKEINTRESOURCEW(c.id), nullptr, RecordingProc, 0),
                  nullptr);
    }
    // A module without a resource script has no dialogs.
    HMODULE bare = ArdoRegisterModule("BARE");
    EXPECT_EQ(CreateDialogParamW(reinterpret_cast<HINSTANCE>(bare), MAKEINTRESOURCEW(5), nullptr, RecordingProc, 0),
              nullptr);
}

}  // namespace
