// The controls and the tree in a real dialog of the development host: texts in both host
// generations, values, placement by percentages, and the tree's nodes against the tree
// view's items, also across closing and reopening the window.
#include "tests/ui/ui_fixture.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "framework/fcstring.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/catalogue_popups.h"
#include "taskwindow/taskcontrolinfo.h"

namespace uitest {
namespace {

// Builds a window, adds controls by dialog item id, opens it in the host, and compares what the
// control objects report with what the simulated user or plain Win32 calls find in the dialog. The
// controls that act on items are added before Open. The tree tests share tree_ and handle_, which
// OpenWithTree sets and Add relies on. Where the messages themselves matter, ViewSpy replaces the
// tree view's window procedure and keeps its log and the former procedure in static state, so it
// serves one view at a time.
class Controls : public UiSession {};

// Calls GetCString on a local copy, so the caller's const text is not touched. The std::string
// takes its own copy of the bytes before the local goes out of scope.
std::string Narrow(const FCString& text) {
    FCString copy;
    copy.SetString(&text);
    return copy.GetCString();
}

TEST_F(Controls, ClassNamesAndTypes) {
    struct Case {
        FCControl* control;
        const char* name;
        int type;
    };
    FCCtrlStatic s(103);
    FCCtrlEdit e(106);
    FCCtrlPopup p(104);
    FCCtrlLine l(116);
    FCCtrlCheckbox c(107);
    FCCtrlButton b(1);
    FCCtrlTree t;
    // Check box and button are expected to report the base name FCControl, which is why
    // IsSameClass further down accepts the two as one class. Only the tree has a control type
    // other than 0.
    const Case cases[] = {{&s, "FCCtrlStatic", 0}, {&e, "FCCtrlEdit", 0}, {&p, "FCCtrlPopup", 0}, {&l, "FCCtrlLine", 0},
                          {&c, "FCControl", 0},    {&b, "FCControl", 0},  {&t, "FCCtrlTree", 3}};
    for (const Case& k : cases) {
        EXPECT_STREQ(k.control->ClassName(), k.name);
        EXPECT_EQ(k.control->GetControlType(), k.type) << k.name;
        EXPECT_EQ(k.control->GetCommandRole(), kRoleNone);
        EXPECT_EQ(k.control->GetOwner(), nullptr);
    }
    // The tree was built without an id, so this pins the default of 102 that the constructor
    // supplies.
    EXPECT_EQ(t.GetID(), 102);
    EXPECT_STREQ(t.GetRoot()->ClassName(), "__FCCollection");
    EXPECT_TRUE(b.IsSameClass(&c));
}

TEST_F(Controls, SetTextTakesTheUtf16CallFromVersion11AndTheByteCallBelow) {
    ProbeWindow* w = MakeWindow();
    FCControl* label = w->AddControl(new FCCtrlStatic(103));
    FCControl* field = w->AddControl(new FCCtrlEdit(106));
    ASSERT_NE(Open(w), nullptr);
    struct Case {
        uint32_t version;
        const char* wideCall;
        const char* byteCall;
        bool wide;
    };
    // The two versions are neighbours, 0x10FFFFFF and 0x11000000, so an off-by-one in the
    // comparison with the limit fails one of the rows.
    const Case cases[] = {{0x11000000, "FX_SetDlgString_UTF16", "FX_SetDlgString", true},
                          {0x10FFFFFF, "FX_SetDlgString_UTF16", "FX_SetDlgString", false}};
    for (const Case& k : cases) {
        SetHostVersion(k.version);
        // The counters start again for each version; otherwise the calls of the first pass would
        // be added to the exact counts expected in the second.
        session_.ResetCalls();
        // U+00E9 fits both forms; U+0107 only the UTF-16 one.
        const uint16_t units[] = {'C', 0x00E9, 0x0107, 0};
        FCString text;
        text.SetUTF16(units);
        label->SetText(&text);
        std::string shown = user_->TextOf(103);
        // TextOf answers in UTF-8: U+00E9 reads as C3 A9 and U+0107 as C4 87. Through the byte
        // call only the low byte of a unit survives, so 0x0107 arrives as 0x07 while 0x00E9 stays
        // whole.
        EXPECT_EQ(shown, k.wide ? "C\xC3\xA9\xC4\x87" : "C\xC3\xA9\x07") << std::hex << k.version;
        // A null text clears the item instead of being skipped. It still goes through the host,
        // which makes it the second of the two calls counted below.
        label->SetText(nullptr);
        EXPECT_EQ(user_->TextOf(103), "") << std::hex << k.version;
        EXPECT_EQ(session_.CallsTo(k.wide ? k.wideCall : k.byteCall), 2);
        EXPECT_EQ(session_.CallsTo(k.wide ? k.byteCall : k.wideCall), 0);

        ASSERT_TRUE(user_->Type(106, "48 pt \xC3\xA9"));
        // Starts with other content, so a GetText that leaves its argument alone cannot pass for a
        // successful read.
        FCString read("stale");
        field->GetText(&read);
        EXPECT_EQ(Narrow(read), "48 pt \xE9");
        EXPECT_EQ(session_.CallsTo(k.wide ? "FX_GetDlgString_UTF16" : "FX_GetDlgString"), 1);
    }
}

TEST_F(Controls, TextsWithoutTheHostsStringFunctionsAreEmpty) {
    // Only the UTF-16 pair is withheld. The read still comes back empty and the write leaves "12"
    // in place, so the controls do not fall back to the byte calls when the form chosen for the
    // version is missing.
    session_.without = {"FX_GetDlgString_UTF16", "FX_SetDlgString_UTF16"};
    session_.Offer();
    ProbeWindow* w = MakeWindow();
    FCControl* field = w->AddControl(new FCCtrlEdit(106));
    ASSERT_NE(Open(w), nullptr);
    ASSERT_TRUE(user_->Type(106, "12"));
    FCString read("stale");
    field->GetText(&read);
    EXPECT_EQ(read.GetLength(), 0u);
    FCString text("new");
    field->SetText(&text);
    EXPECT_EQ(user_->TextOf(106), "12");
}

TEST_F(Controls, IntegerValuesAreClampedOnlyForARealRange) {
    ProbeWindow* w = MakeWindow();
    FCControl* field = w->AddControl(new FCCtrlEdit(106));
    ASSERT_NE(Open(w), nullptr);
    struct Case {
        const char* typed;
        int minimum, maximum, expected;
    };
    // A range counts only when the minimum is below the maximum. 100 in 4..48 becomes 48, but 100
    // in 5..5 and -7 in 48..4 come back as typed. The rows with 300 and 39 check the upper limit
    // itself and the value just under the lower one.
    const Case cases[] = {{"100", 4, 48, 48}, {"2", 4, 48, 4},       {"20", 4, 48, 20},  {"100", 5, 5, 100},
                          {"-7", 48, 4, -7},  {"300", 40, 300, 300}, {"39", 40, 300, 40}};
    for (const Case& k : cases) {
        ASSERT_TRUE(user_->Type(106, k.typed));
        EXPECT_EQ(field->GetIntegerValue(k.minimum, k.maximum), k.expected)
            << k.typed << " in " << k.minimum << ".." << k.maximum;
    }
    field->SetIntegerValue(-12);
    EXPECT_EQ(user_->TextOf(106), "-12");
}

TEST_F(Controls, CheckBoxesEnableAndVisibility) {
    ProbeWindow* w = MakeWindow();
    FCCtrlCheckbox* check = static_cast<FCCtrlCheckbox*>(w->AddControl(new FCCtrlCheckbox(107)));
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(check->GetCheck(), 0);
    check->SetCheck(1);
    EXPECT_EQ(check->GetCheck(), 1);
    // The user's click toggles the box that SetCheck(1) had ticked, so GetCheck must read the
    // item's present state and not the value last set through the object.
    ASSERT_TRUE(user_->Tick(107));
    EXPECT_EQ(check->GetCheck(), 0);

    check->SetEnable(false);
    EXPECT_FALSE(check->GetEnable());
    // A disabled item refuses the click, which shows that SetEnable reached the dialog and did not
    // merely change what GetEnable answers.
    EXPECT_FALSE(user_->Tick(107));
    check->SetEnable(true);
    EXPECT_TRUE(check->GetEnable());
    check->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(handle, 107)));
    check->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(handle, 107)));

    // Closed, the controls reach no item.
    w->CloseWindow();
    EXPECT_EQ(check->GetCheck(), 0);
    // The item was enabled just before closing, so false here comes from the missing window and
    // not from a remembered state.
    EXPECT_FALSE(check->GetEnable());
}

TEST_F(Controls, PlacementByPercentBelowAndCentredOnThePreviousControl) {
    ProbeWindow* w = MakeWindow();
    FCControl* label = w->AddControl(new FCCtrlStatic(103));
    FCControl* popup = w->AddControl(new FCCtrlPopup(104));
    FCControl* edit = w->AddControl(new FCCtrlEdit(106));
    FCControl* tree = w->AddControl(new FCCtrlTree(102));
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    // The heights are taken before placement because an entry gives only left, width and top.
    // PlaceAll has to keep the height each item already has.
    int labelHeight = Height(ItemRect(handle, 103));
    int editHeight = Height(ItemRect(handle, 106));
    int treeHeight = Height(ItemRect(handle, 102));
    // Without a tree taller than the edit field, the centring check below would never meet a
    // negative difference.
    ASSERT_GT(treeHeight, editHeight);

    FCTaskControlInfos infos;
    // The numbers are left, width and top in percent of the area. A kPlace constant instead of the
    // top makes the position depend on the entry added before, so the order of these calls is part
    // of the layout.
    infos.AddControlInfo(label, 0, 50, 10);
    infos.AddControlInfo(popup, 10, 80, kPlaceBelowPrevious);
    infos.AddControlInfo(edit, 50, 25, 60);
    infos.AddControlInfo(tree, 75, 25, kPlaceCentredOnPrevious);
    EXPECT_TRUE(infos.HasControl(edit));
    // The new line belongs to the window but was never given to infos, so HasControl must look at
    // its own entries and not at the window's controls.
    EXPECT_FALSE(infos.HasControl(w->AddLine()));
    infos.SetArea(210, 15, 375, 180);  // 165 x 165
    infos.PlaceAll();

    RECT l = ItemRect(handle, 103);
    EXPECT_EQ(l.left, 210);
    // Percentages are truncated before the area's origin is added: 165 * 10 / 100 is 16, so the
    // label's top is 15 + 16 = 31. In the same way 50 % of the width gives 82 and not 83.
    EXPECT_EQ(l.top, 15 + 165 * 10 / 100);
    EXPECT_EQ(Width(l), 165 * 50 / 100);
    EXPECT_EQ(Height(l), labelHeight);
    RECT p = ItemRect(handle, 104);
    EXPECT_EQ(p.left, 210 + 16);
    // One pixel separates the popup from the label above it. The label's measured height is used,
    // not a percentage.
    EXPECT_EQ(p.top, l.top + labelHeight + 1);
    EXPECT_EQ(Width(p), 132);
    RECT e = ItemRect(handle, 106);
    EXPECT_EQ(e.left, 210 + 82);
    EXPECT_EQ(e.top, 15 + 99);
    RECT t = ItemRect(handle, 102);
    // The taller control sits above the previous one's top: a negative half-difference.
    EXPECT_EQ(t.top, e.top + (editHeight - treeHeight) / 2);
    EXPECT_LT(t.top, e.top);
    EXPECT_EQ(t.left, 210 + 123);  // 75 % of 165, truncated
    EXPECT_EQ(Height(t), treeHeight);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(handle, 102)));

    // During a batch the move waits; the width is given at once.
    w->BeginDeferredLayout();
    // The area moves 30 to the right and keeps its size, so only the left edges should change: the
    // label's from 210 to 240, the tree's from 333 to 363.
    infos.SetArea(240, 15, 405, 180);
    infos.PlaceAll();
    EXPECT_EQ(ItemRect(handle, 103).left, 210);
    // The object already answers with the pending place while the item still stands at 210.
    // Placement relative to the previous control needs this, since that control may not have moved
    // yet.
    EXPECT_EQ(label->GetLeft(), 240);
    EXPECT_EQ(popup->GetTop(), l.top + labelHeight + 1);
    EXPECT_TRUE(w->EndDeferredLayout());
    EXPECT_EQ(ItemRect(handle, 103).left, 240);
    EXPECT_EQ(ItemRect(handle, 102).left, 240 + 123);
}

TEST_F(Controls, PopupsAreFilledFromAValueListAndReadBack) {
    ProbeWindow* w = MakeWindow();
    FCCtrlPopup* popup = static_cast<FCCtrlPopup*>(w->AddControl(new FCCtrlPopup(104)));
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);

    // The last argument is the value to select, the second the number of entries to fill in.
    FillPopupList(popup, kYesNoList.count, &kYesNoList, 2);
    EXPECT_EQ(SendDlgItemMessageW(handle, 104, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(handle, 104, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(user_->TextOf(104), "Don't Affect");
    EXPECT_EQ(ReadPopupValue(popup, &kYesNoList), 2);

    // Filling again replaces the entries; an unknown value selects the first.
    FillPopupList(popup, kStyleScopeList.count, &kStyleScopeList, 77);
    EXPECT_EQ(SendDlgItemMessageW(handle, 104, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(user_->TextOf(104), "Score and Linked Parts");
    EXPECT_EQ(ReadPopupValue(popup, &kStyleScopeList), 0);
    // PickPopup counts entries from one, while CB_GETCURSEL counts from zero: entry 3 is index 2,
    // which this list maps to the value 2.
    ASSERT_TRUE(user_->PickPopup(104, 3));
    EXPECT_EQ(ReadPopupValue(popup, &kStyleScopeList), 2);

    // Fewer entries than the list holds; a selection beyond the shorter list reads as the first.
    FillPopupList(popup, 2, &kNumberingStyleList, 4);
    EXPECT_EQ(SendDlgItemMessageW(handle, 104, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ReadPopupValue(popup, &kNumberingStyleList), 0);
    ASSERT_TRUE(user_->PickPopup(104, 2));
    EXPECT_EQ(ReadPopupValue(popup, &kNumberingStyleList), 1);
    // Shares the entries of the full list but admits only one. The selected index 1 is not below
    // that count, so the read must not go on to entries[1].
    const PopupValueList shorter = {kNumberingStyleList.entries, 1};
    EXPECT_EQ(ReadPopupValue(popup, &shorter), 0);

    // Nothing selected.
    SendDlgItemMessageW(handle, 104, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(ReadPopupValue(popup, &kYesNoList), 0);
}

// Sees every message sent to the tree view, by subclassing it as any Windows program can.
struct ViewSpy {
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static WNDPROC& Original() {
        static WNDPROC original = nullptr;
        return original;
    }
    static std::vector<Seen>& Log() {
        static std::vector<Seen> log;
        return log;
    }
    // Logs before passing the message on, so a message that the view sends itself while handling
    // another one comes after it in the log.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Log().push_back({message, wParam, lParam});
        return Original()(window, message, wParam, lParam);
    }
    // Saves the procedure it replaces. A view that is already watched must get its own procedure
    // back first; otherwise Proc would be saved as the original and would call itself without end.
    static void Watch(HWND view) {
        Log().clear();
        Original() =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    // For TVM_DELETEITEM the lParam is the item handle, so the result lists the deleted items in
    // the order of the requests.
    static std::vector<LPARAM> Deleted() {
        std::vector<LPARAM> out;
        for (const Seen& s : Log())
            if (s.message == TVM_DELETEITEM) out.push_back(s.lParam);
        return out;
    }
};

// Gives a node's item handle the type that Deleted returns, so the two can be compared directly.
LPARAM H(const FCTreeNode* node) { return reinterpret_cast<LPARAM>(node->GetItemHandle()); }

class Tree : public UiSession {
protected:
    // Returns the tree object whether or not the dialog opened; handle_ tells about the dialog.
    // The window holds the tree, so tree_ stays usable after the window is closed and opened
    // again.
    FCCtrlTree* OpenWithTree() {
        ProbeWindow* w = MakeWindow();
        tree_ = static_cast<FCCtrlTree*>(w->AddControl(new FCCtrlTree(102)));
        handle_ = Open(w);
        return tree_;
    }
    // A null parent puts the node directly under the root. A refused node comes back as null,
    // without an identifier being set.
    FCTreeNode* Add(FCTreeNode* parent, const char* text, int32_t id) {
        FCString s(text);
        FCTreeNode* node = tree_->AddNode(parent, &s);
        if (node != nullptr) node->SetIdentifier(id);
        return node;
    }
    // Flattens the view into one list with two spaces of indent per level, so one comparison
    // covers text, order and nesting.
    std::vector<std::string> Items() const {
        std::vector<std::string> out;
        for (const auto& e : user_->TreeItems()) out.push_back(std::string(e.depth * 2, ' ') + e.text);
        return out;
    }
    FCCtrlTree* tree_ = nullptr;
    HWND handle_ = nullptr;
};

TEST_F(Tree, NodesMirrorTheTreeViewItems) {
    ASSERT_NE(OpenWithTree(), nullptr);
    ASSERT_NE(handle_, nullptr);
    FCTreeNode* regions = Add(nullptr, "Regions", 1);
    FCTreeNode* create = Add(regions, "Create", 1001);
    FCTreeNode* edits = Add(nullptr, "Manual Edits", 2);
    FCTreeNode* reset = Add(edits, "Reset Defaults", 1011);
    ASSERT_TRUE(regions && create && edits && reset);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Regions", "  Create", "Manual Edits", "  Reset Defaults"}));
    auto entries = user_->TreeItems();
    // The item's lParam holds the node's address, which leads from an item of the view back to its
    // node.
    EXPECT_EQ(entries[1].param, reinterpret_cast<LPARAM>(create));
    EXPECT_EQ(create->GetParentNode(), regions);
    EXPECT_EQ(regions->GetParentNode(), tree_->GetRoot());

    EXPECT_TRUE(tree_->IsInTree(reset));
    EXPECT_TRUE(tree_->IsInTree(reset, edits));
    EXPECT_FALSE(tree_->IsInTree(reset, regions));
    EXPECT_EQ(tree_->FindNodeById(1011), reset);
    // 1011 sits below "Manual Edits", so a search that starts at "Regions" must not leave that
    // subtree to find it.
    EXPECT_EQ(tree_->FindNodeById(1011, regions), nullptr);
    EXPECT_EQ(tree_->FindNodeByHandle(create->GetItemHandle()), create);

    // A parent from another tree is refused and nothing is inserted.
    FCCtrlTree other;
    // Has no item handle, and both its owner and its parent belong to the other tree. The refusal
    // must come before the insert message, or a fifth item would appear.
    FCTreeNode stranger(nullptr, &other, other.GetRoot());
    EXPECT_EQ(Add(&stranger, "Lost", 9), nullptr);
    EXPECT_EQ(user_->TreeItems().size(), 4u);

    FCString renamed("Regions!");
    regions->SetText(&renamed);
    EXPECT_EQ(Items().front(), "Regions!");
}

TEST_F(Tree, TextMessagesAreSentInUnicodeAndThePreviousFormatIsRestored) {
    ASSERT_NE(OpenWithTree(), nullptr);
    HWND view = GetDlgItem(handle_, 102);
    // Starts once from each format, so code that always restored the same one would fail in one of
    // the passes.
    for (WPARAM format : {WPARAM(0), WPARAM(1)}) {
        // Sent before the spy is in place, so it does not show up in the log.
        SendMessageW(view, CCM_SETUNICODEFORMAT, format, 0);
        ViewSpy::Watch(view);
        FCTreeNode* node = Add(nullptr, "G\xE9", 1);
        ASSERT_NE(node, nullptr);
        FCString text("Renamed");
        node->SetText(&text);
        std::vector<std::pair<UINT, WPARAM>> seen;
        for (const auto& s : ViewSpy::Log()) seen.push_back({s.message, s.wParam});
        // CCM_SETUNICODEFORMAT returns the format it replaces, so no separate query is expected.
        // The comparison is exact: one more message to the view between Watch and the copy of the
        // log fails the test.
        std::vector<std::pair<UINT, WPARAM>> expected = {
            {CCM_SETUNICODEFORMAT, 1}, {TVM_INSERTITEMW, 0}, {CCM_SETUNICODEFORMAT, format},
            {CCM_SETUNICODEFORMAT, 1}, {TVM_SETITEMW, 0},    {CCM_SETUNICODEFORMAT, format}};
        EXPECT_EQ(seen, expected) << "format " << format;
        EXPECT_EQ(SendMessageW(view, CCM_GETUNICODEFORMAT, 0, 0), static_cast<LRESULT>(format));
        // Takes the spy off again, because the next pass calls Watch on the same view.
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ViewSpy::Original()));
    }
    EXPECT_EQ(user_->TreeItems().front().text, "Renamed");
}

TEST_F(Tree, WithoutAnOpenTreeViewNoNodeIsMade) {
    FCCtrlTree loose;
    FCString text("Alone");
    EXPECT_EQ(loose.AddNode(nullptr, &text), nullptr);
    EXPECT_EQ(loose.GetRoot()->GetCount(), 0);
    EXPECT_EQ(loose.GetSelectedNode(), nullptr);
}

TEST_F(Tree, SelectedNodeIsNullWithoutSelectionOrForAForeignItem) {
    ASSERT_NE(OpenWithTree(), nullptr);
    FCTreeNode* group = Add(nullptr, "Appearance", 4);
    FCTreeNode* task = Add(group, "Font Style", 1021);
    ASSERT_TRUE(group && task);
    // Adding nodes must not select one of them, or the caller would see a selection that nobody
    // made.
    EXPECT_EQ(tree_->GetSelectedNode(), nullptr);

    ASSERT_TRUE(user_->SelectTreeNode("Font Style"));
    EXPECT_EQ(tree_->GetSelectedNode(), task);
    EXPECT_TRUE(tree_->SelectNode(group));
    EXPECT_EQ(tree_->GetSelectedNode(), group);

    // An item that the tree view holds but no node does.
    HWND view = GetDlgItem(handle_, 102);
    const uint16_t text[] = {'X', 0};
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    // Without TVIF_PARAM the item carries no node address, so GetSelectedNode finds a selected
    // item but no node to return for it.
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = reinterpret_cast<LPWSTR>(const_cast<uint16_t*>(text));
    auto foreign =
        reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    ASSERT_NE(foreign, nullptr);
    ASSERT_TRUE(user_->SelectTreeItem(foreign));
    EXPECT_EQ(tree_->GetSelectedNode(), nullptr);
}

TEST_F(Tree, ClearNodesEmptiesASubtreeLastAndDeepestFirst) {
    ASSERT_NE(OpenWithTree(), nullptr);
    FCTreeNode* a = Add(nullptr, "A", 1);
    FCTreeNode* a1 = Add(a, "A1", 11);
    Add(a1, "A1x", 111);
    Add(a1, "A1y", 112);
    Add(a, "A2", 12);
    FCTreeNode* b = Add(nullptr, "B", 2);
    Add(b, "B1", 21);
    ASSERT_EQ(user_->TreeItems().size(), 7u);

    FCTreeNode* a1x = a1->GetChildAt(0);
    FCTreeNode* a1y = a1->GetChildAt(1);
    FCTreeNode* a2 = a->GetChildAt(1);
    // Children go from last to first, and a node's own children go before it: A2, then A1y and
    // A1x, then A1. The handles are collected beforehand because the nodes are gone after
    // ClearNodes. "A" itself stays.
    std::vector<LPARAM> order = {H(a2), H(a1y), H(a1x), H(a1)};
    ViewSpy::Watch(GetDlgItem(handle_, 102));
    tree_->ClearNodes(a);
    EXPECT_EQ(ViewSpy::Deleted(), order);
    EXPECT_EQ(a->GetCount(), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"A", "B", "  B1"}));
    EXPECT_EQ(tree_->FindNodeById(111), nullptr);

    tree_->ClearNodes(tree_->GetRoot());
    EXPECT_TRUE(user_->TreeItems().empty());
    EXPECT_EQ(tree_->GetRoot()->GetCount(), 0);
    // Asks the view for its own count, apart from the list that TreeItems builds.
    EXPECT_EQ(SendMessageW(GetDlgItem(handle_, 102), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(Tree, NodesOfAnEarlierOpeningNeverReachTheNewTreeView) {
    ASSERT_NE(OpenWithTree(), nullptr);
    FCTreeNode* old = Add(nullptr, "Old", 1);
    Add(old, "Old child", 1001);
    Add(nullptr, "Old too", 2);
    window_->CloseWindow();

    // Nodes outlive the window and keep their item handles after closing. That is what makes them
    // dangerous to the next view, and why the handles can still be read here.
    std::vector<LPARAM> stale = {H(old), H(old->GetChildAt(0)), H(tree_->FindNodeById(2))};

    handle_ = Open(window_.get());
    ASSERT_NE(handle_, nullptr);
    EXPECT_TRUE(user_->TreeItems().empty());
    ViewSpy::Watch(GetDlgItem(handle_, 102));
    // The new tree view may hand out the same item handles as the old one did.
    Add(nullptr, "New", 3);
    Add(nullptr, "New too", 4);
    ASSERT_TRUE(user_->SelectTreeNode("New"));
    // Finding the node must not stop at an old one whose stored handle happens to equal that of
    // the new item.
    EXPECT_EQ(tree_->GetSelectedNode(), tree_->FindNodeById(3));
    EXPECT_FALSE(tree_->SelectNode(old));

    // Removes the old child from the tree's own nodes without a message to the new view, whose two
    // items must remain.
    tree_->ClearNodes(old);
    EXPECT_EQ(Items(), (std::vector<std::string>{"New", "New too"}));
    // The owner rebuilds from the root on every opening.
    tree_->ClearNodes(tree_->GetRoot());
    EXPECT_TRUE(user_->TreeItems().empty());
    std::vector<LPARAM> deleted = ViewSpy::Deleted();
    EXPECT_EQ(deleted.size(), 2u);  // the two new items only
    for (LPARAM handle : stale) EXPECT_EQ(std::count(deleted.begin(), deleted.end(), handle), 0);
    Add(nullptr, "Fresh", 5);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Fresh"}));
}

}  // namespace
}  // namespace uitest
