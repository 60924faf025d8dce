// The controls as the plug-in and the host use them: the tree view's items, caret and
// deletion with their notifications, the combo box's list, check boxes and edit fields.
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"

using namespace testsupport;

namespace {

const char kScript[] = R"(9 DIALOGEX 0, 0, 200, 100
STYLE 0x90CC0048
CAPTION "Controls"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "", 102, "SysTreeView32", 0x50811837, 0, 0, 100, 90
    CONTROL "", 104, "ComboBox", 0x50010203, 110, 0, 80, 30
    CONTROL "Check", 107, "Button", 0x50010003, 110, 20, 80, 10
    CONTROL "Go", 1, "Button", 0x50010001, 110, 40, 40, 14
    CONTROL "", 106, "Edit", 0x50810080, 110, 60, 40, 12
    CONTROL "", 103, "SysTreeView32", 0x50811837, 150, 40, 40, 40
END
)";

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = OpenRecordingDialog("CONTROLS", 9, kScript, &rec_);
        ASSERT_NE(dialog_, nullptr);
        tree_ = GetDlgItem(dialog_, 102);
    }
    void TearDown() override { CloseRecording(dialog_); }
    HTREEITEM Insert(HTREEITEM parent, const char16_t* text, LPARAM param, HWND tree = nullptr) {
        TVINSERTSTRUCTW ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(text));
        ins.item.lParam = param;
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree ? tree : tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    HTREEITEM Next(UINT code, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL Select(HTREEITEM item) {
        return static_cast<BOOL>(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    std::vector<UINT> TreeCodes() const {
        std::vector<UINT> out;
        for (UINT c : rec_.notifyCodes)
            if (c != NM_SETFOCUS && c != NM_KILLFOCUS) out.push_back(c);
        return out;
    }
    Recorder rec_;
    HWND dialog_ = nullptr;
    HWND tree_ = nullptr;
};

TEST_F(Controls, TreeInsertsInOrderUnderRootOrParentAndWalks) {
    HTREEITEM a = Insert(nullptr, u"A", 1);
    HTREEITEM b = Insert(TVI_ROOT, u"B", 2);
    HTREEITEM a1 = Insert(a, u"A1", 11);
    HTREEITEM a2 = Insert(a, u"A2", 12);
    ASSERT_TRUE(a && b && a1 && a2);
    EXPECT_EQ(Next(TVGN_ROOT, nullptr), a);
    EXPECT_EQ(Next(TVGN_NEXT, a), b);
    EXPECT_EQ(Next(TVGN_NEXT, b), nullptr);
    EXPECT_EQ(Next(TVGN_CHILD, a), a1);
    EXPECT_EQ(Next(TVGN_NEXT, a1), a2);
    EXPECT_EQ(Next(TVGN_PREVIOUS, a2), a1);
    EXPECT_EQ(Next(TVGN_PARENT, a2), a);
    EXPECT_EQ(Next(TVGN_PARENT, a), nullptr);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Next(TVGN_CARET, nullptr), nullptr);  // nothing selected yet

    // An item of another tree view is no parent here.
    HTREEITEM other = Insert(nullptr, u"X", 0, GetDlgItem(dialog_, 103));
    EXPECT_EQ(Insert(other, u"Y", 0), nullptr);

    // Text and parameter read back; a short buffer is cut and terminated.
    TVITEMW set{};
    set.mask = TVIF_TEXT;
    set.hItem = a2;
    set.pszText = reinterpret_cast<LPWSTR>(const_cast<char16_t*>(u"Renamed"));
    EXPECT_TRUE(SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    char16_t buffer[5] = {u'#', u'#', u'#', u'#', u'#'};
    TVITEMW get{};
    get.mask = TVIF_TEXT | TVIF_PARAM;
    get.hItem = a2;
    get.pszText = reinterpret_cast<LPWSTR>(buffer);
    get.cchTextMax = 4;
    EXPECT_TRUE(SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(std::u16string(buffer), u"Ren");
    EXPECT_EQ(buffer[4], u'#');
    EXPECT_EQ(get.lParam, 12);
}

TEST_F(Controls, UnicodeFormatSwitchAnswersThePreviousFormat) {
    // Made in a UTF-16 dialog, the tree view starts in Unicode.
    EXPECT_EQ(SendMessageW(tree_, CCM_GETUNICODEFORMAT, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(tree_, CCM_SETUNICODEFORMAT, 1, 0), TRUE);
    EXPECT_EQ(SendMessageW(tree_, CCM_SETUNICODEFORMAT, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(tree_, CCM_SETUNICODEFORMAT, 1, 0), FALSE);
    // In the 8-bit format the selection notice carries the 8-bit code.
    HTREEITEM a = Insert(nullptr, u"A", 1);
    SendMessageW(tree_, CCM_SETUNICODEFORMAT, 0, 0);
    Select(a);
    std::vector<UINT> expected = {TVN_SELCHANGINGA, TVN_SELCHANGEDA};
    EXPECT_EQ(TreeCodes(), expected);
}

TEST_F(Controls, SelectingNotifiesTheParentWithOldAndNewItems) {
    HTREEITEM a = Insert(nullptr, u"A", 1);
    HTREEITEM a1 = Insert(a, u"A1", 11);
    HTREEITEM b = Insert(nullptr, u"B", 2);
    EXPECT_TRUE(Select(a1));
    EXPECT_EQ(Next(TVGN_CARET, nullptr), a1);
    std::vector<UINT> expected = {TVN_SELCHANGINGW, TVN_SELCHANGEDW};
    EXPECT_EQ(TreeCodes(), expected);
    ASSERT_EQ(rec_.treeNotices.size(), 1u);
    EXPECT_EQ(rec_.treeNotices[0].hdr.hwndFrom, tree_);
    EXPECT_EQ(rec_.treeNotices[0].hdr.idFrom, 102u);
    EXPECT_EQ(rec_.treeNotices[0].itemOld.hItem, nullptr);
    EXPECT_EQ(rec_.treeNotices[0].itemNew.hItem, a1);
    EXPECT_EQ(rec_.treeNotices[0].itemNew.lParam, 11);
    EXPECT_EQ(rec_.treeNotices[0].action, static_cast<UINT>(TVC_UNKNOWN));

    // Selecting the selected item again changes nothing and tells nobody.
    EXPECT_TRUE(Select(a1));
    EXPECT_EQ(rec_.treeNotices.size(), 1u);

    EXPECT_TRUE(Select(b));
    ASSERT_EQ(rec_.treeNotices.size(), 2u);
    EXPECT_EQ(rec_.treeNotices[1].itemOld.hItem, a1);
    EXPECT_EQ(rec_.treeNotices[1].itemOld.lParam, 11);
    EXPECT_EQ(rec_.treeNotices[1].itemNew.hItem, b);
    EXPECT_EQ(rec_.treeNotices[1].itemNew.lParam, 2);

    // Selecting no item clears the caret, with a notice naming no new item.
    EXPECT_TRUE(Select(nullptr));
    EXPECT_EQ(Next(TVGN_CARET, nullptr), nullptr);
    ASSERT_EQ(rec_.treeNotices.size(), 3u);
    EXPECT_EQ(rec_.treeNotices[2].itemNew.hItem, nullptr);
}

TEST_F(Controls, DeletingRemovesTheSubtreeAndMovesTheCaretAsWindowsDoes) {
    // The caret goes to the deleted item's previous sibling, else its parent, else its next
    // sibling; the notice for that change names no old item, since it is gone.
    struct Case {
        const char* name;
        int deleteIndex;  // of items a, a1, a2, a2x, b
        int selectIndex;
        int expectCaret;  // -1: none
    } cases[] = {
        {"selected leaf with a previous sibling", 2, 2, 1},
        {"first child goes to its parent", 1, 1, 0},
        {"top-level subtree holding the caret goes to the next sibling", 0, 3, 4},
        {"last top-level item goes to its previous sibling", 4, 4, 0},
        {"caret outside the subtree stays", 2, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        HTREEITEM items[5];
        items[0] = Insert(nullptr, u"a", 1);
        items[1] = Insert(items[0], u"a1", 2);
        items[2] = Insert(items[0], u"a2", 3);
        items[3] = Insert(items[2], u"a2x", 4);
        items[4] = Insert(nullptr, u"b", 5);
        Select(items[c.selectIndex]);
        rec_ = Recorder{};
        EXPECT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[c.deleteIndex])));
        HTREEITEM caret = Next(TVGN_CARET, nullptr);
        EXPECT_EQ(caret, c.expectCaret < 0 ? nullptr : items[c.expectCaret]);
        bool moved = c.selectIndex != c.expectCaret;
        EXPECT_EQ(rec_.treeNotices.size(), moved ? 1u : 0u);
        if (moved && !rec_.treeNotices.empty()) {
            EXPECT_EQ(rec_.treeNotices[0].itemOld.hItem, nullptr);
            EXPECT_EQ(rec_.treeNotices[0].itemNew.hItem, caret);
        }
        // Every deleted item is announced, the subtree's root first.
        size_t deletions = 0;
        for (UINT code : rec_.notifyCodes)
            if (code == TVN_DELETEITEMW) ++deletions;
        size_t expectedDeletions = c.deleteIndex == 0 ? 4 : c.deleteIndex == 2 ? 2 : 1;
        EXPECT_EQ(deletions, expectedDeletions);
        // A deleted item's handle names nothing any more.
        EXPECT_FALSE(Select(items[c.deleteIndex]));
        EXPECT_FALSE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[c.deleteIndex])));
    }
    // Deleting all items (TVI_ROOT) empties the tree and clears the caret.
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(TVGN_CARET, nullptr), nullptr);
}

TEST_F(Controls, ComboBoxFillsSelectsAndReadsItsList) {
    HWND combo = GetDlgItem(dialog_, 104);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"zero")), 0);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one")), 1);
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two")), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // Out of range (and -1) leaves nothing selected and answers CB_ERR.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    char16_t wide[8] = {0};
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(wide)), 3);
    EXPECT_EQ(std::u16string(wide), u"two");
    char narrow[8] = {0};
    EXPECT_EQ(SendDlgItemMessageA(dialog_, 104, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(narrow)), 4);
    EXPECT_STREQ(narrow, "zero");
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(wide)), CB_ERR);
    // Setting the selection by message tells the parent nothing; only the user's pick does.
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_TRUE(rec_.commands.empty());
    EXPECT_EQ(Text(combo), u"two");
    EXPECT_TRUE(SendMessageW(combo, CB_RESETCONTENT, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

// A drop-down list's box stays as tall as its field; of a new height only more than that sets
// the dropped list's (a layout that keeps the box as it is leaves the list alone). Opened, the
// list fits its entries when it has more room, and with less still shows some of them.
TEST_F(Controls, ComboBoxListTakesTheHeightGivenAboveItsFieldAndOpensAsWindowsDoes) {
    HWND combo = GetDlgItem(dialog_, 104);
    auto boxHeight = [&] {
        RECT r{};
        GetWindowRect(combo, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    auto listHeight = [&] {
        RECT r{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return static_cast<int>(r.bottom - r.top);
    };
    EXPECT_EQ(boxHeight(), 21);
    EXPECT_EQ(listHeight(), 49 - 24);  // 30 units made 49 pixels, less the field, its frame and a gap
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 13);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 15);
    SetWindowPos(combo, nullptr, 0, 0, 90, 21, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(listHeight(), 25);
    SetWindowPos(combo, nullptr, 0, 0, 90, 21 + 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(listHeight(), 40);
    EXPECT_EQ(boxHeight(), 21);

    struct Case {
        int entries;
        int list;    // the list's height as given
        int opened;  // the height of the list that opens
    };
    const Case cases[] = {{3, 67, 3 * 13 + 2}, {3, 25, 25}, {5, 25, 25}, {8, 200, 8 * 13 + 2}, {8, 90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, list " + std::to_string(c.list));
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < c.entries; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"entry"));
        SetWindowPos(combo, nullptr, 0, 0, 90, 21 + c.list, SWP_NOMOVE | SWP_NOZORDER);
        rec_.commands.clear();
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        ASSERT_NE(info.hwndList, nullptr);
        RECT list{};
        GetWindowRect(info.hwndList, &list);
        EXPECT_EQ(list.bottom - list.top, c.opened);
        EXPECT_NE(GetActiveWindow(), info.hwndList) << "the list does not take the activation";
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_FALSE(IsWindow(info.hwndList));
        EXPECT_EQ(rec_.commands, (std::vector<WPARAM>{MAKEWPARAM(104, CBN_DROPDOWN), MAKEWPARAM(104, CBN_CLOSEUP)}));
    }
}

TEST_F(Controls, CheckBoxAndEditTellTheirParentAsWindowsControlsDo) {
    HWND check = GetDlgItem(dialog_, 107);
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(rec_.commands.empty());   // setting the state is no click
    SendMessageW(check, BM_CLICK, 0, 0);  // an automatic check box toggles on a click
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(rec_.commands[0], MAKEWPARAM(107, BN_CLICKED));
    EnableWindow(check, FALSE);
    SendMessageW(check, BM_CLICK, 0, 0);  // a disabled one cannot be clicked
    EXPECT_EQ(rec_.commands.size(), 1u);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog_, 1), BM_GETCHECK, 0, 0), BST_UNCHECKED);  // push buttons hold no state

    // WM_SETTEXT on a single-line edit field is reported as a change, as typing is.
    rec_ = Recorder{};
    SetDlgItemTextW(dialog_, 106, reinterpret_cast<LPCWSTR>(u"12"));
    std::vector<WPARAM> expected = {MAKEWPARAM(106, EN_UPDATE), MAKEWPARAM(106, EN_CHANGE)};
    EXPECT_EQ(rec_.commands, expected);
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(dialog_, 106, &ok, TRUE), 12u);
    EXPECT_TRUE(ok);
    SetDlgItemTextW(dialog_, 106, reinterpret_cast<LPCWSTR>(u"1 2"));
    EXPECT_EQ(GetDlgItemInt(dialog_, 106, &ok, TRUE), 0u);
    EXPECT_FALSE(ok);
}

}  // namespace
