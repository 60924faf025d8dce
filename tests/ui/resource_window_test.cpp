// The resource window in a real dialog of the development host: the message protocol, the
// tracking limits, shading, stored geometry and the batched layout of its controls.
#include "tests/ui/ui_fixture.h"

#include "framework/fcstring.h"
#include "ui/fcui.h"

namespace uitest {
namespace {

// Opens a ProbeWindow in the host and drives it through the simulated user, through messages sent
// directly, or through its own methods. The probe records commands and size changes, and the tests
// compare these and the real window rectangle with the state the window keeps. Opening sets the
// tracking limits and the client size that later sizes are compared with; shading, stored geometry
// and batched moves build on these. The global gShadeChangesAllowed links notices with shading, so
// a test that changes it has to set it back.
class ResourceWindow : public UiSession {};

// The 777 marks a member that the window should leave alone. The others start at zero, so a limit
// that is not filled in shows up as zero.
MINMAXINFO AskLimits(FCResourceWindow* window) {
    MINMAXINFO info = {};
    info.ptMaxSize = POINT{777, 777};
    SendMessageW(window->GetWindowHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

TEST_F(ResourceWindow, OpensThroughTheHostAndCannotBeResizedUntilTheLimitsAreWidened) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(session_.CallsTo("FX_Dialog"), 1);
    EXPECT_FALSE(w->IsClosed());
    RECT r = WindowRect(handle);
    RECT client = {0, 0, 0, 0};
    GetClientRect(handle, &client);
    // Minimum and maximum both start as the opening size. That alone makes the window fixed until
    // a caller widens them.
    EXPECT_EQ(w->GetMinTrackWidth(), Width(r));
    EXPECT_EQ(w->GetMaxTrackWidth(), Width(r));
    EXPECT_EQ(w->GetMinTrackHeight(), Height(r));
    EXPECT_EQ(w->GetMaxTrackHeight(), Height(r));
    EXPECT_EQ(w->GetLastClientWidth(), client.right);
    EXPECT_EQ(w->GetLastClientHeight(), client.bottom);

    MINMAXINFO info = AskLimits(w);
    EXPECT_EQ(info.ptMinTrackSize.x, Width(r));
    EXPECT_EQ(info.ptMinTrackSize.y, Height(r));
    EXPECT_EQ(info.ptMaxTrackSize.x, Width(r));
    EXPECT_EQ(info.ptMaxTrackSize.y, Height(r));
    EXPECT_EQ(info.ptMaxSize.x, 777);  // other members untouched

    // Asks for more than the maximum. The system holds the window to its limits, so the size stays
    // and no change is reported.
    user_->Resize(Width(r) + 40, Height(r) + 30);
    RECT after = WindowRect(handle);
    EXPECT_EQ(Width(after), Width(r));
    EXPECT_EQ(Height(after), Height(r));
    EXPECT_TRUE(w->resizes.empty());
}

TEST_F(ResourceWindow, ResizeReportsTheTrueDifferenceAndIgnoresMinimisedAndMaximised) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    int clientWidth = w->GetLastClientWidth();
    int clientHeight = w->GetLastClientHeight();
    // Raises the maximum first; with the opening limits the resize further down would have no
    // effect.
    w->SetMaxTrackWidth(w->GetMaxTrackWidth() + 100);
    w->SetMaxTrackHeight(w->GetMaxTrackHeight() + 100);

    // Minimised and maximised sizes are not the window's own.
    EXPECT_EQ(Send(w, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)), 0);
    EXPECT_EQ(Send(w, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1000, 700)), 0);
    EXPECT_TRUE(w->resizes.empty());
    // An ignored size must not be recorded either, or the next real one would be compared with 0 x
    // 0 or 1000 x 700.
    EXPECT_EQ(w->GetLastClientWidth(), clientWidth);

    // The first accepted size compares with the client size recorded at initialisation.
    RECT r = WindowRect(handle);
    ASSERT_TRUE(user_->Resize(Width(r) + 30, Height(r) + 20));
    ASSERT_FALSE(w->resizes.empty());
    // The order is new width, new height, old width, old height. The frame keeps its thickness, so
    // 30 more on the window is 30 more inside: a client area of 300 x 200 would be reported as
    // 330, 220, 300, 200.
    std::array<int, 4> expected = {clientWidth + 30, clientHeight + 20, clientWidth, clientHeight};
    EXPECT_EQ(w->resizes.back(), expected);
    EXPECT_EQ(w->GetLastClientWidth(), clientWidth + 30);
}

TEST_F(ResourceWindow, ShadingCollapsesToTheCaptionIgnoresSizesAndComesBackWithoutAChange) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    RECT r = WindowRect(handle);
    // What remains is the caption and the border above and below it: with a border of 1 and a
    // caption of 23 that makes 25.
    int shadedHeight = 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    int lastWidth = w->GetLastClientWidth();
    int lastHeight = w->GetLastClientHeight();

    w->SetShade(true);
    EXPECT_TRUE(w->IsShaded());
    RECT shaded = WindowRect(handle);
    EXPECT_EQ(Width(shaded), Width(r));
    EXPECT_EQ(Height(shaded), shadedHeight);
    EXPECT_EQ(w->GetUnshadedHeight(), Height(r));
    // The minimum height is dropped while shaded, since the usual limit would stop the window from
    // collapsing. The width limit stays in force.
    EXPECT_EQ(AskLimits(w).ptMinTrackSize.y, 0);
    EXPECT_EQ(AskLimits(w).ptMinTrackSize.x, Width(r));
    // A size that arrives while shaded is neither reported nor recorded. The recorded client size
    // therefore still matches once the window is back at full height.
    EXPECT_EQ(Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(lastWidth + 50, lastHeight + 50)), 0);
    EXPECT_TRUE(w->resizes.empty());
    EXPECT_EQ(w->GetLastClientWidth(), lastWidth);
    EXPECT_EQ(w->GetLastClientHeight(), lastHeight);

    w->SetShade(true);  // already shaded: nothing
    EXPECT_EQ(Height(WindowRect(handle)), shadedHeight);

    w->SetShade(false);
    EXPECT_FALSE(w->IsShaded());
    EXPECT_EQ(Height(WindowRect(handle)), Height(r));
    // Unshading may or may not produce a report, but one that comes must have equal old and new
    // sizes, so that controls laid out by the difference do not drift.
    for (const auto& change : w->resizes) {
        EXPECT_EQ(change[0], change[2]);
        EXPECT_EQ(change[1], change[3]);
    }
    EXPECT_EQ(AskLimits(w).ptMinTrackSize.y, Height(r));
}

// A window that collapses while inactive, as the task window does with its shade option.
class ShadingWindow : public ProbeWindow {
public:
    // Losing the activation shades the window and regaining it unshades it. Closing also takes the
    // activation away, which is the case the next test is about.
    void HandleActivate(bool active) override {
        ProbeWindow::HandleActivate(active);
        SetShade(!active);
    }
};

TEST_F(ResourceWindow, ClosingDoesNotLeaveTheWindowShaded) {
    auto* w = new ShadingWindow();
    // The fixture's pointer takes ownership, so the window outlives both openings and is freed
    // with the fixture.
    window_.reset(w);
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(user_->ActivateOther());
    EXPECT_TRUE(w->IsShaded());
    ASSERT_TRUE(user_->ActivateDialog());
    EXPECT_FALSE(w->IsShaded());

    // Ending the dialog takes the activation from it on the way out.
    ASSERT_TRUE(user_->ClickCloseBox());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(w->IsShaded());

    // So the next opening starts at its full height.
    HWND again = Open(w);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(w->IsShaded());
    // The limits are taken from the window at opening, so a height equal to the minimum, together
    // with the unshaded state, shows a normal start.
    EXPECT_EQ(Height(WindowRect(again)), w->GetMinTrackHeight());
}

TEST_F(ResourceWindow, ShadingNeedsAWindow) {
    ProbeWindow* w = MakeWindow();
    w->SetShade(true);
    EXPECT_FALSE(w->IsShaded());
}

TEST_F(ResourceWindow, ShadeRequestsWhileANoticeIsOpenAreDroppedNotQueued) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    FCUI ui(side_.mainWindow);
    // Starts as true so that false afterwards also proves that the callback ran.
    bool allowedInside = true;
    user_->whileNoticeOpen = [&](const mnhost::Notice&) {
        allowedInside = gShadeChangesAllowed;
        w->SetShade(true);
    };
    ui.ShowInfoBox("Something to read.", "Note");
    EXPECT_FALSE(allowedInside);
    EXPECT_TRUE(gShadeChangesAllowed);
    // Checked after the box has closed: a request that had merely been put off would have taken
    // effect by now.
    EXPECT_FALSE(w->IsShaded());
    RECT r = WindowRect(handle);
    EXPECT_EQ(Height(r), w->GetMaxTrackHeight());

    // And a shaded window stays shaded while a box is open.
    w->SetShade(true);
    // The opposite direction: the block holds for unshading as well, not only for shading.
    user_->whileNoticeOpen = [&](const mnhost::Notice&) { w->SetShade(false); };
    ui.ShowInfoBox("Again.", "Note");
    EXPECT_TRUE(w->IsShaded());
}

TEST_F(ResourceWindow, StoreGeometryOfAShadedWindowKeepsTheUnshadedHeightAndTheShade) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    RECT r = WindowRect(handle);
    w->SetShade(true);
    w->StoreGeometry();
    ASSERT_TRUE(w->IsPositionStored());
    ASSERT_TRUE(w->IsSizeStored());
    EXPECT_EQ(w->GetStoredLeft(), r.left);
    EXPECT_EQ(w->GetStoredTop(), r.top);
    EXPECT_EQ(w->GetStoredWidth(), Width(r));
    // The full height is stored although the window is collapsed, so a later restore does not
    // bring it back as a bare caption.
    EXPECT_EQ(w->GetStoredHeight(), Height(r));
    EXPECT_TRUE(w->IsShaded());
    EXPECT_LT(Height(WindowRect(handle)), Height(r));

    // When shade changes are not allowed at that moment the shaded rectangle is what there is.
    gShadeChangesAllowed = false;
    w->StoreGeometry();
    gShadeChangesAllowed = true;
    EXPECT_EQ(w->GetStoredHeight(), Height(WindowRect(handle)));
}

TEST_F(ResourceWindow, RestoreGeometryClampsToTheMinimumMovesOnlyOrDoesNothing) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    RECT r = WindowRect(handle);
    // Widens the maximum so that the larger stored size at the end fits within the limits.
    w->SetMaxTrackWidth(Width(r) + 200);
    w->SetMaxTrackHeight(Height(r) + 200);

    // Nothing stored: false, nothing moves.
    EXPECT_FALSE(w->RestoreGeometry());
    // A failed restore must leave the flag unset, so that it tells whether a stored place was
    // really applied.
    EXPECT_FALSE(w->IsGeometryRestored());
    RECT same = WindowRect(handle);
    EXPECT_EQ(same.left, r.left);
    EXPECT_EQ(same.top, r.top);

    // Only a position: the window moves and keeps its size.
    w->SetStoredPosition(40, 30);
    EXPECT_TRUE(w->RestoreGeometry());
    EXPECT_TRUE(w->IsGeometryRestored());
    RECT moved = WindowRect(handle);
    EXPECT_EQ(moved.left, 40);
    EXPECT_EQ(moved.top, 30);
    EXPECT_EQ(Width(moved), Width(r));
    EXPECT_EQ(Height(moved), Height(r));

    // A stored size below the minimum tracking size comes back as the minimum; a place a
    // pixel off the screen's corner comes back at the corner of the work area.
    w->SetStoredPosition(-1, -1);
    w->SetStoredSize(10, 10);
    EXPECT_TRUE(w->RestoreGeometry());
    RECT clamped = WindowRect(handle);
    // Zero holds where the work area of the screen begins at its corner, with no taskbar along the
    // top or left edge.
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.top, 0);
    EXPECT_EQ(Width(clamped), w->GetMinTrackWidth());
    EXPECT_EQ(Height(clamped), w->GetMinTrackHeight());

    // A larger one is taken as it is.
    w->SetStoredPosition(100, 50);
    // The extra 60 and 40 stay below the 200 added to each maximum, so neither limit interferes.
    w->SetStoredSize(Width(r) + 60, Height(r) + 40);
    EXPECT_TRUE(w->RestoreGeometry());
    RECT larger = WindowRect(handle);
    EXPECT_EQ(Width(larger), Width(r) + 60);
    EXPECT_EQ(Height(larger), Height(r) + 40);
}

// Restores its geometry while it is initialised, as the task window does.
class RestoringWindow : public ProbeWindow {
public:
    // The base class runs first, since the maximum is raised from the value the window has after
    // its own initialisation. The restore follows, so that it works with the new limit.
    void InitWindow() override {
        ProbeWindow::InitWindow();
        SetMaxTrackHeight(GetMaxTrackHeight() + 100);
        restoredAtInit = RestoreGeometry();
        pendingAtInit = IsFirstShowPending();
    }
    bool restoredAtInit = false;
    bool pendingAtInit = false;
};

TEST_F(ResourceWindow, TheFirstShowReappliesTheGeometryRestoredAtInitialisation) {
    auto* w = new RestoringWindow();
    window_.reset(w);
    // Stored before Open, because InitWindow restores from these values while the dialog is being
    // opened.
    w->SetStoredPosition(33, 44);
    // One value lies below the minimum width and the other above the maximum height, so both sides
    // are tried in one opening.
    w->SetStoredSize(10, 5000);
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(w->restoredAtInit);
    EXPECT_TRUE(w->pendingAtInit);
    // Both flags hold only from initialisation to the first show, which uses them up once the
    // geometry has been applied again.
    EXPECT_FALSE(w->IsFirstShowPending());
    EXPECT_FALSE(w->IsGeometryRestored());
    RECT r = WindowRect(handle);
    EXPECT_EQ(r.left, 33);
    EXPECT_EQ(r.top, 44);
    EXPECT_EQ(Width(r), w->GetMinTrackWidth());
    // No upper clamp in the stored value; the window itself keeps to its tracking limits.
    EXPECT_EQ(w->GetStoredHeight(), 5000);
}

TEST_F(ResourceWindow, RestoringAShadedWindowKeepsItShadedOverTheRestoredSize) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    RECT r = WindowRect(handle);
    w->SetMaxTrackHeight(Height(r) + 200);
    w->SetShade(true);
    w->SetStoredPosition(20, 20);
    w->SetStoredSize(Width(r), Height(r) + 50);
    EXPECT_TRUE(w->RestoreGeometry());
    EXPECT_TRUE(w->IsShaded());
    // The restored height becomes the height to return to, while the window on screen stays
    // collapsed. Without this, unshading would go back to the height from before the restore, 50
    // less.
    EXPECT_EQ(w->GetUnshadedHeight(), Height(r) + 50);
    w->SetShade(false);
    EXPECT_EQ(Height(WindowRect(handle)), Height(r) + 50);
}

TEST_F(ResourceWindow, OkAndCancelCloseOnceAndDoNothingAfterClosing) {
    ProbeWindow* w = MakeWindow();
    FCCtrlButton* apply = static_cast<FCCtrlButton*>(w->AddControl(new FCCtrlButton(1)));
    apply->SetCommandRole(kRoleOk);
    w->AddControl(new FCCtrlButton(2))->SetCommandRole(kRoleCancel);
    w->AddControl(new FCCtrlStatic(101));
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);

    // A control without a role and an unknown id reach HandleCommand.
    EXPECT_EQ(Send(w, WM_COMMAND, MAKEWPARAM(101, 0), 0), 0);
    EXPECT_EQ(Send(w, WM_COMMAND, MAKEWPARAM(555, 0), 0), 0);
    ASSERT_EQ(w->commands.size(), 2u);
    EXPECT_EQ(w->commands[0], w->FindControl(101));
    EXPECT_EQ(w->commands[1], nullptr);

    ASSERT_TRUE(user_->PressEnter());
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(w->GetWindowHandle(), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(session_.CallsTo("FX_EndDialog"), 1);

    // After closing, the role commands still count as handled and return 1, but they neither end
    // the dialog again nor reach HandleCommand. The counts below stay at one call and two
    // commands.
    EXPECT_EQ(Send(w, WM_COMMAND, MAKEWPARAM(1, 0), 0), 1);
    EXPECT_EQ(Send(w, WM_COMMAND, MAKEWPARAM(2, 0), 0), 1);
    EXPECT_EQ(Send(w, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(session_.CallsTo("FX_EndDialog"), 1);
    EXPECT_EQ(w->commands.size(), 2u);

    // Reopening clears the closed state; Escape closes again.
    ASSERT_NE(Open(w), nullptr);
    // The same object is used again, so the closed state must be reset on opening; otherwise
    // Escape would be ignored as a second close.
    EXPECT_FALSE(w->IsClosed());
    ASSERT_TRUE(user_->PressEscape());
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(session_.CallsTo("FX_EndDialog"), 2);
}

TEST_F(ResourceWindow, TheCloseBoxClosesAndAMissingEndDialogStillForgetsTheHandle) {
    session_.without.insert("FX_EndDialog");
    session_.Offer();
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(user_->ClickCloseBox());
    // The window counts as closed and drops its handle even though the host was never called, so
    // later calls cannot use a dialog that the window has given up.
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(w->GetWindowHandle(), nullptr);
    EXPECT_EQ(session_.CallsTo("FX_EndDialog"), 0);
    // Nothing has ended the dialog here, so the test destroys it through the handle it kept from
    // opening.
    DestroyWindow(handle);
}

TEST_F(ResourceWindow, CallbackWithoutItsObjectDoesNothing) {
    // The last argument carries the window object. Without one the callback must return 0 for
    // initialisation and commands alike and not use the pointer.
    EXPECT_EQ(FCResourceWindow::DialogCallback(nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
    EXPECT_EQ(FCResourceWindow::DialogCallback(nullptr, WM_COMMAND, 1, 0, nullptr), 0);
}

TEST_F(ResourceWindow, TreeSelectionChangesReachHandleCommandWithTheTree) {
    ProbeWindow* w = MakeWindow();
    FCCtrlTree* tree = static_cast<FCCtrlTree*>(w->AddControl(new FCCtrlTree(102)));
    ASSERT_NE(Open(w), nullptr);
    FCString a("Alpha"), b("Beta");
    ASSERT_NE(tree->AddNode(nullptr, &a), nullptr);
    ASSERT_NE(tree->AddNode(nullptr, &b), nullptr);
    // Clears what adding the nodes may have caused, so the entry checked below comes from the
    // user's selection.
    w->commands.clear();
    ASSERT_TRUE(user_->SelectTreeNode("Beta"));
    ASSERT_FALSE(w->commands.empty());
    EXPECT_EQ(w->commands.back(), tree);

    // Other codes, and codes from ids that no control has, are ignored.
    size_t seen = w->commands.size();
    // The first header has the tree's id with a different code, the second an id that no control
    // has, so each is turned away for one reason only.
    NMHDR header = {w->GetWindowHandle(), 102, static_cast<UINT>(-3)};
    EXPECT_EQ(Send(w, WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&header)), 0);
    NMHDR unknown = {w->GetWindowHandle(), 999, static_cast<UINT>(-451)};
    EXPECT_EQ(Send(w, WM_NOTIFY, 999, reinterpret_cast<LPARAM>(&unknown)), 0);
    EXPECT_EQ(w->commands.size(), seen);
}

TEST_F(ResourceWindow, FollowsTheHostsEnabledState) {
    ProbeWindow* w = MakeWindow();
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    side_.SetHostEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(handle));
    side_.SetHostEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(handle));
    // Without the host's current window nothing counts as enabled.
    session_.without.insert("FX_GetCurrentWindow");
    session_.Offer();
    // The function is withheld and the offer renewed before the bridge is reset, so the
    // synchronisation that follows works without the host's current window.
    host::ResetHostBridge();
    w->SyncEnableWithHost();
    EXPECT_FALSE(IsWindowEnabled(handle));
}

TEST_F(ResourceWindow, MovesInOneBatchTakeOnlyTheLastMoveOfAControl) {
    ProbeWindow* w = MakeWindow();
    FCControl* apply = w->AddControl(new FCCtrlButton(1));
    FCControl* tree = w->AddControl(new FCCtrlTree(102));
    HWND handle = Open(w);
    ASSERT_NE(handle, nullptr);
    RECT applyBefore = ItemRect(handle, 1);
    RECT treeBefore = ItemRect(handle, 102);

    // Nothing pending, or no batch open: nothing to end.
    EXPECT_FALSE(w->EndDeferredLayout());
    w->BeginDeferredLayout();
    // Ending an empty batch fails but does not close it; the moves below are still collected in
    // the same batch.
    EXPECT_FALSE(w->EndDeferredLayout());
    EXPECT_TRUE(w->IsDeferredLayout());

    apply->MoveBy(10, 0);
    // Replaces the pending move and does not add to it. Each MoveBy starts from where the item
    // really stands, so the 10 to the right is lost and only 20 down remains.
    apply->MoveBy(0, 20);
    tree->ResizeBy(5, 5);
    // The same rule for sizes: 5 x 5 followed by 30 x 0 ends as 30 wider with the old height, not
    // as 35 x 5.
    tree->ResizeBy(30, 0);
    EXPECT_EQ(apply->GetTop(), applyBefore.top + 20);     // the pending place counts
    EXPECT_EQ(ItemRect(handle, 1).top, applyBefore.top);  // nothing has moved yet
    EXPECT_EQ(Width(ItemRect(handle, 102)), Width(treeBefore));
    EXPECT_TRUE(w->EndDeferredLayout());
    EXPECT_FALSE(w->IsDeferredLayout());
    EXPECT_FALSE(apply->IsMovePending());

    RECT applyAfter = ItemRect(handle, 1);
    EXPECT_EQ(applyAfter.left, applyBefore.left);
    EXPECT_EQ(applyAfter.top, applyBefore.top + 20);
    EXPECT_EQ(Width(applyAfter), Width(applyBefore));
    RECT treeAfter = ItemRect(handle, 102);
    EXPECT_EQ(treeAfter.left, treeBefore.left);
    EXPECT_EQ(Width(treeAfter), Width(treeBefore) + 30);
    EXPECT_EQ(Height(treeAfter), Height(treeBefore));

    // Outside a batch a move happens at once.
    apply->MoveBy(-5, 0);
    EXPECT_EQ(ItemRect(handle, 1).left, applyBefore.left - 5);
}

TEST_F(ResourceWindow, ABatchNeedsAnOpenWindowWithControls) {
    ProbeWindow* w = MakeWindow();
    w->BeginDeferredLayout();
    // Without an open window the batch does not start at all. With a window but no controls it can
    // be begun but has nothing to apply.
    EXPECT_FALSE(w->IsDeferredLayout());
    EXPECT_FALSE(w->EndDeferredLayout());
    ASSERT_NE(Open(w), nullptr);
    w->BeginDeferredLayout();
    EXPECT_FALSE(w->EndDeferredLayout());  // no controls
}

TEST_F(ResourceWindow, FindsControlsByItemIdFirstMatchFirstAndOwnsThem) {
    ProbeWindow* w = MakeWindow();
    FCControl* first = w->AddControl(new FCCtrlStatic(103));
    // Shares the id 103 with the static before it. Lookup returns the control added first, so the
    // order of adding decides which one receives the commands for an id used twice.
    w->AddControl(new FCCtrlEdit(103));
    FCCtrlLine* line = w->AddLine();
    EXPECT_EQ(w->FindControl(103), first);
    // AddLine takes no id; the line it creates is found under 116 and has the window as its owner.
    EXPECT_EQ(w->FindControl(116), line);
    EXPECT_EQ(line->GetOwner(), w);
    EXPECT_EQ(w->FindControl(104), nullptr);
    EXPECT_EQ(w->GetCount(), 3);
    EXPECT_STREQ(w->ClassName(), "__FCCollection");
}

}  // namespace
}  // namespace uitest
