/*
 * Turns the messages that the host passes to DialogCallback into calls of virtual handlers, and
 * manages the window's size, place and controls. Dispatch is the centre: WM_INITDIALOG takes the
 * handle and starts an opening, later messages go to the handlers, and CloseWindow or WM_DESTROY
 * drops the handle again. Shading, geometry and resizing share the tracking limits and the last
 * client size, which RecordInitialSize sets at each InitWindow. StoreGeometry and RestoreGeometry
 * lift the shade while they work. Control moves can be collected between BeginDeferredLayout and
 * EndDeferredLayout, which hands them to the system as one batch.
 */
#include "ui/fcresourcewindow.h"

#include "shell/hostfunctions.h"
#include "ui/fccontrols.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

bool gShadeChangesAllowed = true;

namespace {

// Notification codes that count as a selection change of the control that sent them.
constexpr UINT kTreeSelChangedW = static_cast<UINT>(-451);
constexpr UINT kTreeSelChangedA = static_cast<UINT>(-402);
constexpr UINT kTabSelChange = static_cast<UINT>(-551);

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// The lower bound is tested last, so it wins if the bounds cross. With bounds 0 and 724, a value
// of 900 gives 724 and -50 gives 0.
int32_t Within(int64_t value, int64_t low, int64_t high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return static_cast<int32_t>(value);
}

// The stored geometry comes from a settings file that anybody may have edited, and the
// screen it was stored on may be gone or smaller. A window put back where it was must be
// whole on a screen, as the system puts a restored window back: no larger than the work
// area (the taskbar counts as outside) of the monitor nearest to where it would be, and
// wholly inside it. Computed wide, so that no stored value can overflow.
void KeepInWorkArea(int32_t* left, int32_t* top, int32_t* width, int32_t* height) {
    // Saturates instead of wrapping: a left of 2147483647 plus a width of 300 stays at 2147483647,
    // so the rectangle used to find the monitor never turns inside out through overflow.
    auto narrow = [](int64_t value) { return Within(value, INT32_MIN, INT32_MAX); };
    RECT wanted = {*left, *top, narrow(int64_t{*left} + *width), narrow(int64_t{*top} + *height)};
    RECT work = {0, 0, 0, 0};
    MONITORINFO info;
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST);
    // Without monitor data the primary monitor's work area serves; if that cannot be read either,
    // the wanted geometry stays as it was.
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return;
    if (work.right <= work.left || work.bottom <= work.top) return;
    *width = std::min<int32_t>(*width, work.right - work.left);
    *height = std::min<int32_t>(*height, work.bottom - work.top);
    *left = Within(*left, work.left, int64_t{work.right} - *width);
    *top = Within(*top, work.top, int64_t{work.bottom} - *height);
}

}  // namespace

FCResourceWindow::FCResourceWindow(int32_t resourceId) : resourceId_(resourceId) {}

FCResourceWindow::~FCResourceWindow() {
    // By now the derived part of the object is gone, so any message that FX_EndDialog causes
    // reaches this class's own versions of the handlers.
    if (handle_ != nullptr && IsWindowVisible(handle_)) host::FX_EndDialog(handle_);
    handle_ = nullptr;
    // The controls go while this is still a whole window: the tree's nodes ask it for its
    // handle and opening as they are deleted.
    ClearAll();
}

void FCResourceWindow::CloseWindow() {
    // Set before FX_EndDialog, so that messages arriving while the dialog goes down find the
    // window closing: SetShade and the three role handlers then do nothing. The handle stays valid
    // until the call returns.
    closed_ = true;
    if (handle_ != nullptr) {
        if (IsWindowVisible(handle_)) host::FX_EndDialog(handle_);
        handle_ = nullptr;
    }
}

// Equal minimum and maximum limits fix the window at its opening size, say 300 by 200, until a
// caller widens them with the setters. Needs handle_ to be set already.
void FCResourceWindow::RecordInitialSize() {
    RECT window = {0, 0, 0, 0};
    GetWindowRect(handle_, &window);
    minTrackWidth_ = maxTrackWidth_ = RectWidth(window);
    minTrackHeight_ = maxTrackHeight_ = RectHeight(window);
    RECT client = {0, 0, 0, 0};
    GetClientRect(handle_, &client);
    lastClientWidth_ = RectWidth(client);
    lastClientHeight_ = RectHeight(client);
}

void FCResourceWindow::InitWindow() {
    // The object can be opened again after closing; with the flag left set, HandleOk, HandleCancel
    // and HandleAlternate would ignore their commands.
    closed_ = false;
    RecordInitialSize();
}

void FCResourceWindow::HandleCancel() {
    if (!closed_) CloseWindow();
}

void FCResourceWindow::HandleOk() {
    if (!closed_) CloseWindow();
}

void FCResourceWindow::HandleAlternate() {
    if (!closed_) CloseWindow();
}

bool FCResourceWindow::HandleCommand(FCControl*) { return false; }

void FCResourceWindow::HandleSpin(FCControl*, int) {}

void FCResourceWindow::HandleTimer(int) {}

void FCResourceWindow::HandleActivate(bool) {}

void FCResourceWindow::HandleResize(int, int, int, int) {}

// The system is already destroying the window, so FX_EndDialog is not called here; only the state
// is brought in line.
void FCResourceWindow::HandleDestroy() {
    closed_ = true;
    handle_ = nullptr;
}

bool FCResourceWindow::HandleNotify(unsigned id, NMHDR* header) {
    FCControl* control = FindControl(static_cast<int>(id & 0xFFFF));
    if (control == nullptr || header == nullptr) return false;
    switch (header->code) {
    case kTreeSelChangedW:
    case kTreeSelChangedA:
    case kTabSelChange:
        // A selection change takes the same path as a command, but HandleCommand's answer is
        // dropped and the notification is still reported as unhandled.
        if (control->GetOwner() != nullptr) control->GetOwner()->HandleCommand(control);
        break;
    default:
        break;
    }
    return false;
}

int32_t WINAPI FCResourceWindow::DialogCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* self) {
    if (self == nullptr) return 0;
    // Nothing may unwind into the host's message dispatch: it would end the host with the
    // user's unsaved scores. What the message was to do is dropped, with the beep.
    try {
        return static_cast<FCResourceWindow*>(self)->Dispatch(window, message, wParam, lParam);
    } catch (...) {
        // The second call asks for the simple beep when the system sound cannot be played.
        if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
        return 0;
    }
}

// The host gets 1 only for a command with a role or one that HandleCommand or HandleNotify reports
// as handled; everything else answers 0, even when it was acted on.
int32_t FCResourceWindow::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        // Minimizing and maximizing do not count as a new size, nor does the collapse to the
        // caption.
        if (wParam != SIZE_RESTORED || shaded_) return 0;
        int width = LOWORD(lParam);
        int height = HIWORD(lParam);
        // A last width of 0 means that no size has been recorded yet, so there is no old size to
        // lay out from. An lParam of 0x00C8012C means 300 wide and 200 high.
        if (lastClientWidth_ != 0) HandleResize(width, height, lastClientWidth_, lastClientHeight_);
        lastClientWidth_ = width;
        lastClientHeight_ = height;
        return 0;
    }
    case WM_ACTIVATE:
        HandleActivate(LOWORD(wParam) != 0);
        SyncEnableWithHost();
        return 0;
    case WM_CLOSE:
        HandleCancel();
        return 0;
    case WM_DESTROY:
        // After CloseWindow has dropped the handle, a late WM_DESTROY no longer matches, so
        // HandleDestroy is not run for a window already let go.
        if (window == handle_ && handle_ != nullptr) HandleDestroy();
        return 0;
    case WM_SHOWWINDOW:
        // A geometry restored between WM_INITDIALOG and the first show is applied once more here.
        // RestoreGeometry sets geometryRestored_ itself, so both flags are cleared after it, and
        // later shows leave the window where it is.
        if (firstShowPending_ && geometryRestored_) RestoreGeometry();
        firstShowPending_ = false;
        geometryRestored_ = false;
        return 0;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info == nullptr) return 0;
        info->ptMinTrackSize.x = minTrackWidth_;
        // A shaded window is lower than its normal minimum; with that minimum still in force the
        // system would stretch it back.
        info->ptMinTrackSize.y = shaded_ ? 0 : minTrackHeight_;
        info->ptMaxTrackSize.x = maxTrackWidth_;
        info->ptMaxTrackSize.y = maxTrackHeight_;
        return 0;
    }
    case WM_WINDOWPOSCHANGING:
        SyncEnableWithHost();
        return 0;
    case WM_NOTIFY:
        return HandleNotify(static_cast<unsigned>(wParam), reinterpret_cast<NMHDR*>(lParam)) ? 1 : 0;
    case WM_INITDIALOG:
        // InitWindow measures through handle_, so the handle comes first. The new serial marks
        // tree items of an earlier opening as stale before any handler runs.
        handle_ = window;
        openingSerial_++;
        firstShowPending_ = true;
        InitWindow();
        return 0;
    case WM_COMMAND: {
        FCControl* control = FindControl(LOWORD(wParam));
        if (control != nullptr) {
            // A role takes precedence: such a control never reaches HandleCommand.
            switch (control->GetCommandRole()) {
            case kRoleOk:
                HandleOk();
                return 1;
            case kRoleCancel:
                HandleCancel();
                return 1;
            case kRoleAlternate:
                HandleAlternate();
                return 1;
            default:
                break;
            }
        }
        return HandleCommand(control) ? 1 : 0;
    }
    case WM_TIMER:
        HandleTimer(static_cast<int>(wParam));
        return 0;
    case kMessageHostEnableChanged:
        SyncEnableWithHost();
        return 0;
    default:
        return 0;
    }
}

FCControl* FCResourceWindow::AddControl(FCControl* control) {
    if (control == nullptr) return nullptr;
    Add(control);
    control->SetOwner(this);
    return control;
}

FCControl* FCResourceWindow::GetControlAt(int32_t index) const { return static_cast<FCControl*>(GetItemAt(index)); }

FCControl* FCResourceWindow::FindControl(int id) const {
    // Message ids arrive as unsigned 16-bit values while controls keep signed ones; 0xFFFF becomes
    // -1 and so finds a control with id -1.
    int16_t wanted = static_cast<int16_t>(id);
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control != nullptr && control->GetID() == wanted) return control;
    }
    return nullptr;
}

FCCtrlLine* FCResourceWindow::AddLine() {
    FCCtrlLine* line = new FCCtrlLine(kLineItem);
    AddControl(line);
    return line;
}

// Climbs from the host's current window to its topmost parent or owner and copies that window's
// enabled state, so this window is disabled along with the host. With no host window it is
// disabled too.
void FCResourceWindow::SyncEnableWithHost() {
    HWND top = host::FX_GetCurrentWindow();
    while (top != nullptr) {
        HWND parent = GetParent(top);
        if (parent == nullptr) break;
        top = parent;
    }
    bool enabled = top != nullptr && IsWindowEnabled(top);
    EnableWindow(handle_, enabled ? TRUE : FALSE);
}

int FCResourceWindow::ShadedHeight() { return 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION); }

void FCResourceWindow::ApplyShade(bool shaded) {
    // The flag goes first: the WM_SIZE of shading is then ignored, so the last client size
    // keeps the unshaded values.
    shaded_ = shaded;
    RECT window = {0, 0, 0, 0};
    GetWindowRect(handle_, &window);
    int height;
    if (shaded) {
        // The full height is remembered at the moment of collapsing, for instance 200, and given
        // back on unshading. The width is read afresh both times, so a change of width survives.
        unshadedHeight_ = RectHeight(window);
        height = ShadedHeight();
    } else {
        height = unshadedHeight_;
    }
    SetWindowPos(handle_, nullptr, 0, 0, RectWidth(window), height, kPosFlagsResize);
}

// Asking for the state already in force must do nothing: shading twice would record the caption
// height as the unshaded one, and the full height would be lost.
void FCResourceWindow::SetShade(bool shaded) {
    // A window that is being closed loses the activation on its way out; shading it then
    // would leave the object shaded with no window, and the next opening collapsed.
    if (handle_ == nullptr || closed_ || shaded_ == shaded || !gShadeChangesAllowed) return;
    ApplyShade(shaded);
}

bool FCResourceWindow::Unshade() {
    if (!shaded_ || handle_ == nullptr || !gShadeChangesAllowed) return false;
    ApplyShade(false);
    return true;
}

void FCResourceWindow::StoreGeometry() {
    bool wasShaded = shaded_;
    // Unshading first makes the stored height the full one, not that of the caption bar.
    bool unshaded = Unshade();
    RECT window = {0, 0, 0, 0};
    GetWindowRect(handle_, &window);
    storedLeft_ = window.left;
    storedTop_ = window.top;
    storedWidth_ = RectWidth(window);
    storedHeight_ = RectHeight(window);
    positionStored_ = true;
    sizeStored_ = true;
    // Shades again only if this call lifted the shade.
    if (wasShaded && unshaded) ApplyShade(true);
}

bool FCResourceWindow::RestoreGeometry() {
    if (!positionStored_) return false;
    bool wasShaded = shaded_;
    bool unshaded = Unshade();
    UINT flags = kPosFlagsPlace;
    int32_t width = 0;
    int32_t height = 0;
    if (sizeStored_) {
        // A stored size below the minimum is raised in the fields themselves, so the getters
        // report the raised value afterwards. One above the maximum is cut only in the local copy:
        // with limits 200 and 600, a stored 900 stays stored and the window gets 600.
        if (storedWidth_ < minTrackWidth_) storedWidth_ = minTrackWidth_;
        if (storedHeight_ < minTrackHeight_) storedHeight_ = minTrackHeight_;
        // The window keeps to its tracking limits whatever size it is given; it is given
        // the size it will have.
        width = maxTrackWidth_ >= minTrackWidth_ ? Within(storedWidth_, minTrackWidth_, maxTrackWidth_) : storedWidth_;
        height = maxTrackHeight_ >= minTrackHeight_ ? Within(storedHeight_, minTrackHeight_, maxTrackHeight_)
                                                    : storedHeight_;
    } else {
        // Only a position is known, so the window keeps its size; it is still measured, because
        // fitting it into the work area depends on it.
        flags |= SWP_NOSIZE;
        RECT window = {0, 0, 0, 0};
        GetWindowRect(handle_, &window);
        width = RectWidth(window);
        height = RectHeight(window);
    }
    int32_t left = storedLeft_;
    int32_t top = storedTop_;
    int32_t keptWidth = width;
    int32_t keptHeight = height;
    KeepInWorkArea(&left, &top, &keptWidth, &keptHeight);
    // A window too large for the work area must shrink even when no size was stored, so the flag
    // that suppresses resizing is taken back.
    if (keptWidth != width || keptHeight != height) flags &= ~static_cast<UINT>(SWP_NOSIZE);
    SetWindowPos(handle_, nullptr, left, top, keptWidth, keptHeight, flags);
    geometryRestored_ = true;
    if (wasShaded && unshaded) ApplyShade(true);
    return true;
}

void FCResourceWindow::BeginDeferredLayout() {
    if (handle_ == nullptr) return;
    // Moves left over from an earlier batch would otherwise be applied again with the new one.
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control != nullptr) control->ClearPending();
    }
    deferredLayout_ = true;
}

bool FCResourceWindow::EndDeferredLayout() {
    if (!deferredLayout_ || handle_ == nullptr || GetCount() == 0) return false;
    // The first pass counts the controls with pending changes, which sizes the batch and avoids
    // opening an empty one.
    int count = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control != nullptr && (control->IsMovePending() || control->IsResizePending())) count++;
    }
    if (count == 0) return false;
    HDWP batch = BeginDeferWindowPos(count);
    if (batch == nullptr) return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control == nullptr || !(control->IsMovePending() || control->IsResizePending())) continue;
        UINT flags = kPosFlagsPlace;
        // A control may have only a move or only a resize pending; the flags make the system
        // ignore the other pair of values, which may be stale.
        if (!control->IsMovePending()) flags |= SWP_NOMOVE;
        if (!control->IsResizePending()) flags |= SWP_NOSIZE;
        // The system may return a different batch handle each time, so the latest one must be
        // carried on. Null means the batch has been abandoned, and EndDeferWindowPos must not be
        // called for it.
        batch =
            DeferWindowPos(batch, control->GetItemHandle(), nullptr, control->GetPendingLeft(),
                           control->GetPendingTop(), control->GetPendingWidth(), control->GetPendingHeight(), flags);
        if (batch == nullptr) return false;
    }
    EndDeferWindowPos(batch);
    // Once the places are real, pending values must no longer count, since GetLeft and GetTop
    // prefer them to the item's actual position.
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control != nullptr) control->ClearPending();
    }
    deferredLayout_ = false;
    return true;
}

void FCResourceWindow::RedrawAll() {
    // This only marks the areas as invalid; the painting follows with the next paint messages, so
    // several calls in a row cost little.
    if (handle_ != nullptr) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
