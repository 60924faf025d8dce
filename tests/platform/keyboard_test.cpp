// Keys pressed through the input queue and a message loop that hands them to the dialog
// manager: Tab and Shift+Tab through the tab stops, Enter and Escape as the dialog's
// commands, the arrows in the tree view and the combo box, Space on a check box; and the
// tree view that selects its first item when it takes the focus.
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"

using namespace testsupport;

namespace {

const char kScript[] = R"(11 DIALOGEX 0, 0, 200, 100
STYLE 0x90CC0048
CAPTION "Keys"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "&Tasks:", 101, "Static", 0x50020000, 0, 0, 100, 8
    CONTROL "", 102, "SysTreeView32", 0x50811837, 0, 10, 100, 80
    CONTROL "", 104, "ComboBox", 0x50010203, 110, 0, 80, 30
    CONTROL "Check", 107, "Button", 0x50010003, 110, 20, 80, 10
    CONTROL "", 106, "Edit", 0x50810080, 110, 35, 40, 12
    CONTROL "Apply", 1, "Button", 0x50010001, 110, 60, 40, 14
    CONTROL "Close", 2, "Button", 0x50010000, 150, 60, 40, 14
END
)";

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = OpenRecordingDialog("KEYS", 11, kScript, &rec_);
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override { CloseRecording(dialog_); }
    // The key goes down and up (Shift held around it when asked), and the loop runs as a
    // program's message loop with a modeless dialog does.
    void Press(WORD key, bool shift = false) {
        std::vector<INPUT> inputs;
        auto add = [&](WORD k, bool up) { inputs.push_back(KeyInput(k, up)); };
        if (shift) add(VK_SHIFT, false);
        add(key, false);
        add(key, true);
        if (shift) add(VK_SHIFT, true);
        ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsWindow(dialog_) && IsDialogMessageW(dialog_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    HTREEITEM Insert(HTREEITEM parent, const char16_t* text) {
        TVINSERTSTRUCTW ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text));
        return reinterpret_cast<HTREEITEM>(SendMessageW(Item(102), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    HTREEITEM Caret() { return reinterpret_cast<HTREEITEM>(SendMessageW(Item(102), TVM_GETNEXTITEM, TVGN_CARET, 0)); }
    std::vector<WORD> CommandIds() const {
        std::vector<WORD> out;
        for (WPARAM w : rec_.commands)
            if (HIWORD(w) == BN_CLICKED) out.push_back(LOWORD(w));
        return out;
    }
    Recorder rec_;
    HWND dialog_ = nullptr;
};

TEST_F(Keyboard, TabAndShiftTabMoveThroughTheTabStopsThatCanTakeTheFocus) {
    EXPECT_EQ(FocusId(), 102) << "the first tab stop has the focus when the dialog opens";
    std::vector<int> forward;
    for (int i = 0; i < 6; ++i) {
        Press(VK_TAB);
        forward.push_back(FocusId());
    }
    EXPECT_EQ(forward, (std::vector<int>{104, 107, 106, 1, 2, 102}));  // the label is no tab stop

    ShowWindow(Item(107), SW_HIDE);
    EnableWindow(Item(106), FALSE);
    std::vector<int> backward;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB, true);
        backward.push_back(FocusId());
    }
    EXPECT_EQ(backward, (std::vector<int>{2, 1, 104, 102}));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "Shift is up again";

    // The arrows on an item that does not want them go through its group (here every item
    // from the label on), passing over what is hidden or disabled but not over a label,
    // which takes the focus as the system's dialog manager gives it; an item that wants
    // them (the popup) keeps them.
    SetFocus(Item(1));
    std::vector<int> arrows;
    for (WORD key : {VK_DOWN, VK_UP, VK_LEFT, VK_DOWN}) {
        Press(key);
        arrows.push_back(FocusId());
    }
    EXPECT_EQ(arrows, (std::vector<int>{2, 1, 104, 104}));
    SetFocus(Item(2));
    Press(VK_RIGHT);
    EXPECT_EQ(FocusId(), 101);
    EXPECT_TRUE(CommandIds().empty()) << "moving the focus chooses nothing";
}

TEST_F(Keyboard, EnterChoosesTheFocusedPushButtonOrElseTheDefaultOneAndEscapeIsCancel) {
    Press(VK_RETURN);  // from the tree: the default button
    SetFocus(Item(2));
    Press(VK_RETURN);  // on a push button: that button
    SetFocus(Item(106));
    Press(VK_ESCAPE);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDOK, 2, IDCANCEL}));
    // The commands come from the dialog manager, not from clicks: the dialog still has them
    // with the buttons' handles.
    ASSERT_EQ(rec_.messages.back().message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(rec_.messages.back().lParam, reinterpret_cast<LPARAM>(Item(IDCANCEL)));

    rec_ = Recorder{};
    EnableWindow(Item(1), FALSE);
    SetFocus(Item(102));
    Press(VK_RETURN);
    EXPECT_TRUE(CommandIds().empty()) << "a disabled default button is not chosen";
}

TEST_F(Keyboard, TheTreeSelectsItsFirstItemWhenItTakesTheFocusWithNothingSelected) {
    HTREEITEM a = Insert(TVI_ROOT, u"A");
    Insert(TVI_ROOT, u"B");
    SetFocus(Item(104));
    ASSERT_EQ(Caret(), nullptr);
    rec_ = Recorder{};
    SetFocus(Item(102));
    EXPECT_EQ(Caret(), a);
    ASSERT_EQ(rec_.treeNotices.size(), 1u) << "the parent hears of the selection";
    EXPECT_EQ(rec_.treeNotices[0].itemNew.hItem, a);
    EXPECT_EQ(rec_.treeNotices[0].action, static_cast<UINT>(TVC_UNKNOWN));

    HTREEITEM b =
        reinterpret_cast<HTREEITEM>(SendMessageW(Item(102), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(a)));
    SendMessageW(Item(102), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b));
    SetFocus(Item(104));
    SetFocus(Item(102));
    EXPECT_EQ(Caret(), b) << "a selection is kept";
}

TEST_F(Keyboard, TheArrowsMoveTheTreeCaretThroughTheItemsAPersonSees) {
    HTREEITEM a = Insert(TVI_ROOT, u"A");
    HTREEITEM a1 = Insert(a, u"A1");
    HTREEITEM a2 = Insert(a, u"A2");
    HTREEITEM b = Insert(TVI_ROOT, u"B");
    SetFocus(Item(104));
    SetFocus(Item(102));
    ASSERT_EQ(Caret(), a);
    rec_ = Recorder{};
    struct Step {
        WORD key;
        HTREEITEM caret;
    };
    const Step steps[] = {
        {VK_DOWN, b},    // A is collapsed: its children are not passed
        {VK_DOWN, b},    // the last item stays
        {VK_UP, a},      //
        {VK_RIGHT, a},   // expands A
        {VK_DOWN, a1},   //
        {VK_RIGHT, a1},  // no children: nothing
        {VK_END, b},     //
        {VK_UP, a2},     //
        {VK_LEFT, a},    // to the parent
        {VK_LEFT, a},    // collapses A
        {VK_DOWN, b},    //
        {VK_HOME, a},    //
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Caret(), s.caret) << "after key " << s.key;
    }
    EXPECT_EQ(rec_.treeNotices.size(), 8u) << "a notice for each move of the caret";
    for (const NMTREEVIEWW& n : rec_.treeNotices) EXPECT_EQ(n.action, static_cast<UINT>(TVC_BYKEYBOARD));
    EXPECT_EQ(FocusId(), 102) << "the tree keeps the arrows for itself";
    EXPECT_TRUE(CommandIds().empty());
}

TEST_F(Keyboard, ArrowsStepThroughAPopupAndSpaceTicksACheckBox) {
    HWND combo = Item(104);
    for (const char16_t* entry : {u"one", u"two", u"three"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SetFocus(combo);
    rec_ = Recorder{};
    struct Step {
        WORD key;
        LRESULT selection;
    };
    const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 2}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selection) << "after key " << s.key;
    }
    int changes = 0;
    for (WPARAM w : rec_.commands)
        if (LOWORD(w) == 104 && HIWORD(w) == CBN_SELCHANGE) ++changes;
    EXPECT_EQ(changes, 5) << "only a new selection is told";
    EXPECT_EQ(FocusId(), 104);

    SetFocus(Item(107));
    Press(VK_SPACE);
    EXPECT_EQ(SendMessageW(Item(107), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{107}));
}

TEST_F(Keyboard, AKeyGoesToTheActiveWindowAndNotToADialogThatLostTheActivation) {
    HWND other = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"Static"), reinterpret_cast<LPCWSTR>(u"Other"),
                                 WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(other);
    Press(VK_ESCAPE);
    EXPECT_TRUE(CommandIds().empty());
    EXPECT_TRUE(IsWindow(dialog_));
    DestroyWindow(other);
}

}  // namespace
