// Windows without a screen: every window keeps its class, text, styles, id, parent or owner,
// rectangle, visibility, enabled state and user data, and the calls and messages that move,
// show, enable and activate windows follow user32's documented order.
//
// The screen is a 1024 x 768 display unless the program sets another (ArdoSetScreen), with
// the classic (unthemed) metrics; GetSystemMetrics answers from kMetrics and the monitors.
#include "platform/src/window_internal.h"

#include <ardo_platform.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>

namespace ardo {
namespace {

struct Metric {
    int index;
    int value;
};
// The classic (unthemed) metrics that do not depend on the screen's size.
constexpr Metric kMetrics[] = {
    {SM_CYCAPTION, 19}, {SM_CXBORDER, 1},   {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},  {SM_CYDLGFRAME, 3},
    {SM_CXFRAME, 4},    {SM_CYFRAME, 4},    {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27}, {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},     {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},   {SM_CYMENU, 19},
};
// The taskbar lies along the bottom of the primary monitor; its work area is the rest.
constexpr int kTaskbarHeight = 30;

// The monitors: the primary at the origin, a second one to its right with their tops level.
// The default screen is one 1024 x 768 display: work area 1024 x 738, and a full-screen
// window's client area 1024 x 719 (work area less the caption).
struct Monitor {
    RECT rect;
    // The part of the rectangle outside the taskbar. ArdoSetScreen gives a second monitor its full
    // rectangle here, as the taskbar lies on the primary.
    RECT work;
};
// The list must not be empty, since several callers take front() as the primary monitor.
// ArdoSetScreen refills it before returning.
std::vector<Monitor>& Monitors() {
    static std::vector<Monitor> monitors = {{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768 - kTaskbarHeight}}};
    return monitors;
}

// The bounding box of the monitors. With 1024 x 768 and a second one of 800 x 600 it is {0, 0,
// 1824, 768}, including the corner below the smaller monitor that no display covers.
RECT VirtualScreen() {
    RECT r = Monitors().front().rect;
    for (const Monitor& m : Monitors()) {
        r.left = std::min(r.left, m.rect.left);
        r.top = std::min(r.top, m.rect.top);
        r.right = std::max(r.right, m.rect.right);
        r.bottom = std::max(r.bottom, m.rect.bottom);
    }
    return r;
}

// Monitor handles are their position in the list, from 1.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

// The monitor that shares the most area with the rectangle, or the nearest one; with
// MONITOR_DEFAULTTONULL none when it touches no monitor.
HMONITOR NearestMonitor(const RECT& r, DWORD flags) {
    const std::vector<Monitor>& monitors = Monitors();
    long long bestArea = 0;
    size_t best = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i].rect;
        // Width and height of the overlap, in 64 bits so that the product cannot overflow. Both
        // must be positive: two negative values would otherwise multiply to a positive area.
        long long w = std::min<long long>(r.right, m.right) - std::max<long long>(r.left, m.left);
        long long h = std::min<long long>(r.bottom, m.bottom) - std::max<long long>(r.top, m.top);
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = i;
        }
    }
    if (bestArea > 0) return MonitorHandle(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
    // Nearest: the smallest distance between the rectangles.
    long long bestDistance = -1;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i].rect;
        // The horizontal gap, or 0 when the ranges overlap. For a rectangle from x 2000 to 2100, a
        // monitor ending at 1024 is 976 away and one ending at 1824 is 176 away, so the second
        // wins.
        long long dx = std::max<long long>(
            {0, static_cast<long long>(m.left) - r.right, static_cast<long long>(r.left) - m.right});
        long long dy = std::max<long long>(
            {0, static_cast<long long>(m.top) - r.bottom, static_cast<long long>(r.top) - m.bottom});
        long long distance = dx * dx + dy * dy;
        // Squared distances suffice for comparing. On a tie the earlier monitor stays, so the
        // primary is preferred.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return MonitorHandle(best);
}

struct ClassInfo {
    std::string name;
    WNDPROC proc;
};

struct State {
    std::map<uintptr_t, std::unique_ptr<Window>> live;
    std::vector<std::unique_ptr<Window>> graveyard;  // freed once no message is in progress
    std::vector<Window*> topLevel;                   // creation order
    std::vector<ClassInfo> classes;
    uintptr_t nextHandle = 0x10010;
    int sendDepth = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    std::deque<MSG> posted;
    // Key presses wait here, after the posted messages, as the hardware input does; each goes
    // to the window that has the focus when it is taken from the queue.
    std::deque<MSG> input;
    BYTE keys[256] = {};  // bit 0x80: down, as of the last key message taken
    // The keys as the input arrives (before it is taken from the queue), which decide
    // whether a key is a system key; and whether Alt has gone down with no key since.
    BYTE arriving[256] = {};
    bool altAlone = false;
    // The mouse as its input arrives: where the cursor stands on the screen and whether the
    // left button is down.
    POINT cursor{0, 0};
    bool buttonArriving = false;
};

State& St() {
    static State state;
    return state;
}

// Window class names are compared without regard to case. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Registers the built-in classes once. RegisterClassW searches through FindClass before it adds a
// class, so these are in place before a program's own class could make the list non-empty.
void EnsureBuiltInClasses() {
    State& s = St();
    if (!s.classes.empty()) return;
    s.classes.push_back({"Static", StaticProc});
    s.classes.push_back({"Edit", EditProc});
    s.classes.push_back({"Button", ButtonProc});
    s.classes.push_back({"ComboBox", ComboBoxProc});
    s.classes.push_back({"ComboLBox", ComboListProc});
    s.classes.push_back({"SysTreeView32", TreeViewProc});
    s.classes.push_back({"#32770", DialogProc});
}

// The pointer refers into a vector and is stale after the next registration. CreateWindowExW
// therefore copies the name and procedure before it sends a message.
const ClassInfo* FindClass(const std::string& name) {
    EnsureBuiltInClasses();
    for (const ClassInfo& c : St().classes)
        if (SameName(c.name, name)) return &c;
    return nullptr;
}

bool IsChild(const Window* w) { return (w->style & WS_CHILD) != 0; }

// Climbs to the top-level window that holds w. Owners are not followed, so an owned popup is its
// own root.
Window* Root(Window* w) {
    while (w != nullptr && IsChild(w) && w->parent != nullptr) w = w->parent;
    return w;
}

// True for the window itself and for its descendants. A null w gives false, so the handle of a
// vanished window can be passed through FromHandle directly.
bool Contains(const Window* ancestor, const Window* w) {
    for (; w != nullptr; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Frees the destroyed windows when no procedure is running. Clearing earlier would leave callers
// up the stack with a pointer to released memory.
void FreeGraveyard() {
    State& s = St();
    if (s.sendDepth == 0) s.graveyard.clear();
}

void SetFocusImpl(Window* target);

// Adds the rectangle (the whole client area when null) to what waits to be repainted.
void Invalidate(Window* w, LPCRECT rect, bool erase) {
    RECT client;
    GetClientRect(ToHandle(w), &client);
    RECT r = rect != nullptr ? *rect : client;
    // One bounding rectangle is kept, not a region: {0, 0, 10, 10} followed by {50, 50, 60, 60}
    // becomes {0, 0, 60, 60}.
    if (w->hasUpdate) {
        r.left = std::min(r.left, w->update.left);
        r.top = std::min(r.top, w->update.top);
        r.right = std::max(r.right, w->update.right);
        r.bottom = std::max(r.bottom, w->update.bottom);
    }
    w->update = r;
    w->hasUpdate = true;
    // A request to erase sticks until validation; a later one without it does not take it back.
    if (erase) w->updateErase = true;
}

// Tells the window losing activation, first its frame and then the window itself, with the handle
// of the window that takes over. An old handle that is null or gone is skipped.
void Deactivated(HWND old, HWND now) {
    Window* o = FromHandle(old);
    if (o == nullptr) return;
    Send(o, WM_NCACTIVATE, FALSE, 0);
    if ((o = FromHandle(old)) == nullptr) return;
    Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(now));
}

}  // namespace

HWND ToHandle(const Window* w) { return w == nullptr ? nullptr : reinterpret_cast<HWND>(w->handle); }

// Returns null for null, unknown and destroyed handles alike. Looking up again after a message is
// how the code notices that a window has gone.
Window* FromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    auto it = St().live.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == St().live.end() ? nullptr : it->second.get();
}

// Calls the window procedure directly and returns its result. A null window answers 0, which lets
// SendTo pass on a vanished handle. After the call only the State is touched, because w may be in
// the graveyard by then.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (w == nullptr || w->proc == nullptr) return 0;
    State& s = St();
    HWND hwnd = ToHandle(w);
    ++s.sendDepth;
    LRESULT result = w->proc(hwnd, message, wParam, lParam);
    --s.sendDepth;
    // Must follow the decrement: when the outermost message returns, the depth is 0 and windows
    // destroyed during it are freed.
    FreeGraveyard();
    return result;
}

LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(FromHandle(hwnd), message, wParam, lParam);
}

void NotifyParentCommand(Window* control, WORD code) {
    if (control == nullptr || control->parent == nullptr) return;
    // The low word holds the id and the high word the code: id 5 with code 2 arrives as
    // 0x00020005.
    Send(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(ToHandle(control)));
}

// Fills in the sender's handle and id, so controls set just the code and their own fields. The
// header may live on the caller's stack because the parent answers before this returns.
LRESULT NotifyParent(Window* control, NMHDR* header) {
    if (control == nullptr || control->parent == nullptr) return 0;
    header->hwndFrom = ToHandle(control);
    header->idFrom = static_cast<UINT_PTR>(control->id);
    return Send(control->parent, WM_NOTIFY, static_cast<WPARAM>(control->id), reinterpret_cast<LPARAM>(header));
}

RECT NonClientInsets(DWORD style, DWORD exStyle) {
    // The outer frame, the resize border and the thin border, then the caption and the client
    // edge, in the order AdjustWindowRectEx adds them.
    int adjust = 0;
    if ((exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE)
        adjust = GetSystemMetrics(SM_CXBORDER);
    else if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME)))
        adjust = GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXBORDER);
    if (style & WS_THICKFRAME) adjust += GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME);
    if ((style & (WS_BORDER | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) adjust += GetSystemMetrics(SM_CXBORDER);
    RECT r{adjust, adjust, adjust, adjust};
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
    if (exStyle & WS_EX_CLIENTEDGE) {
        r.left += GetSystemMetrics(SM_CXEDGE);
        r.right += GetSystemMetrics(SM_CXEDGE);
        r.top += GetSystemMetrics(SM_CYEDGE);
        r.bottom += GetSystemMetrics(SM_CYEDGE);
    }
    // The window's own scroll bars lie inside its borders, outside its client area.
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

RECT WindowInsets(const Window* w) {
    RECT in = NonClientInsets(w->style, w->exStyle);
    if (w->menu != nullptr && !IsChild(w)) in.top += GetSystemMetrics(SM_CYMENU);
    return in;
}

POINT ClientOrigin(const Window* w) {
    POINT p{0, 0};
    for (const Window* c = w; c != nullptr; c = IsChild(c) ? c->parent : nullptr) {
        RECT in = WindowInsets(c);
        p.x += c->rect.left + in.left;
        p.y += c->rect.top + in.top;
    }
    return p;
}

std::u16string Widen(const char* text) {
    std::u16string out;
    if (text == nullptr) return out;
    // Read as unsigned bytes, so values from 0x80 up become U+0080 to U+00FF and are not
    // sign-extended.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) out.push_back(*p);
    return out;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    // Works unit by unit, so the length is unchanged and a surrogate pair turns into two question
    // marks.
    for (char16_t c : text) out.push_back(c < 256 ? static_cast<char>(c) : '?');
    return out;
}

std::u16string FromWide(LPCWSTR text) {
    std::u16string out;
    if (text == nullptr) return out;
    for (const WCHAR* p = text; *p != 0; ++p) out.push_back(static_cast<char16_t>(*p));
    return out;
}

int CopyOut(const std::u16string& text, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // One unit is reserved for the terminator: "Hello" into a buffer of 4 gives "Hel" and the
    // answer 3. A null buffer or a size below 1 writes nothing and answers 0.
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    for (int i = 0; i < n; ++i) buffer[i] = text[static_cast<size_t>(i)];
    buffer[n] = 0;
    return n;
}

int CopyOut(const std::u16string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    std::string narrow = Narrow(text);
    int n = std::min<int>(static_cast<int>(narrow.size()), size - 1);
    for (int i = 0; i < n; ++i) buffer[i] = narrow[static_cast<size_t>(i)];
    buffer[n] = 0;
    return n;
}

namespace {

// Which window takes the activation when the active one is hidden or destroyed: its owner
// when that can be activated, else the most recent other visible, enabled top-level window.
HWND NextToActivate(Window* leaving) {
    Window* owner = leaving->owner;
    if (owner != nullptr && !owner->destroyed && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
        return ToHandle(owner);
    auto& tops = St().topLevel;
    // Walks the creation order backwards, so the newest suitable window is found first. With none
    // left the answer is null and Activate clears both activation and focus.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = *it;
        if (w != leaving && !w->destroyed && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
            !Contains(leaving, w))
            return ToHandle(w);
    }
    return nullptr;
}

// Moves the activation: the old window is told first, then the active handle changes, then the new
// window is told. Activating the current window does nothing, so repeated calls send no messages.
void Activate(HWND target, WORD how) {
    State& s = St();
    HWND old = s.active;
    if (old == target) return;
    Deactivated(old, target);
    s.active = target;
    Window* t = FromHandle(target);
    if (t == nullptr) {
        s.active = nullptr;
        SetFocusImpl(nullptr);
        return;
    }
    Send(t, WM_NCACTIVATE, TRUE, 0);
    // The handlers may destroy the target between the two messages. The active handle is then left
    // for DestroyImpl to deal with.
    if ((t = FromHandle(target)) == nullptr) return;
    Send(t, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
    // A window whose procedure did not place the focus inside it gets the focus itself.
    if ((t = FromHandle(target)) != nullptr && s.active == target) {
        Window* f = FromHandle(s.focus);
        // Focus already somewhere inside the target is respected, for instance when its
        // WM_ACTIVATE handler put it on a child control.
        if (f == nullptr || Root(f) != t) SetFocusImpl(t);
    }
}

void SetFocusImpl(Window* target) {
    State& s = St();
    HWND old = s.focus;
    HWND now = ToHandle(target);
    if (old == now) return;
    // Set before the messages go out, so a WM_KILLFOCUS handler that asks for the focus already
    // sees the new window. If that handler moves the focus again, the check below drops the
    // outdated WM_SETFOCUS.
    s.focus = now;
    if (Window* o = FromHandle(old)) Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(now), 0);
    if (Window* t = FromHandle(now); t != nullptr && s.focus == now)
        Send(t, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// The arguments of one postponed SetWindowPos. It holds handles, not pointers, because windows can
// disappear before the batch is ended.
struct PendingPos {
    HWND hwnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};
struct DeferInfo {
    std::vector<PendingPos> entries;
};
// The open batches. A handle from the caller is compared with this set before it is used as a
// pointer, so one that has ended or was made up is refused without being read.
std::set<DeferInfo*>& Defers() {
    static std::set<DeferInfo*> defers;
    return defers;
}

BOOL SetWindowPosImpl(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    if (w == nullptr) return FALSE;
    HWND hwnd = ToHandle(w);
    const RECT old = w->rect;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if ((flags & SWP_SHOWWINDOW) && wasVisible) flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !wasVisible) flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSIZE) && cx == old.right - old.left && cy == old.bottom - old.top) flags |= SWP_NOSIZE;
    if (!(flags & SWP_NOMOVE) && x == old.left && y == old.top) flags |= SWP_NOMOVE;

    WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((w = FromHandle(hwnd)) == nullptr) return FALSE;

    const POINT oldOrigin = ClientOrigin(w);
    RECT oldClient;
    GetClientRect(hwnd, &oldClient);
    if (!(pos.flags & SWP_NOMOVE)) {
        int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        w->rect = RECT{pos.x, pos.y, pos.x + width, pos.y + height};
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + std::max(0, pos.cx);
        w->rect.bottom = w->rect.top + std::max(0, pos.cy);
    }
    // A child's place among its siblings is its Z-order: the dialog manager's tab order and
    // what reads as the label before a field.
    if (!(pos.flags & SWP_NOZORDER) && IsChild(w) && w->parent != nullptr && pos.hwndInsertAfter != hwnd) {
        std::vector<Window*>& siblings = w->parent->children;
        Window* anchor = pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_BOTTOM
                             ? nullptr
                             : FromHandle(pos.hwndInsertAfter);
        bool known = pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_BOTTOM ||
                     (anchor != nullptr && anchor->parent == w->parent &&
                      std::find(siblings.begin(), siblings.end(), anchor) != siblings.end());
        if (known) {
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
            if (pos.hwndInsertAfter == HWND_TOP)
                siblings.insert(siblings.begin(), w);
            else if (pos.hwndInsertAfter == HWND_BOTTOM)
                siblings.push_back(w);
            else
                siblings.insert(std::find(siblings.begin(), siblings.end(), anchor) + 1, w);
        }
    }
    if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) {
        w->style &= ~WS_VISIBLE;
        State& s = St();
        if (!IsChild(w) && s.active == hwnd) Activate(NextToActivate(w), WA_ACTIVE);
        if ((w = FromHandle(hwnd)) == nullptr) return TRUE;
    } else if (!IsChild(w) && !(pos.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) {
        Activate(hwnd, WA_ACTIVE);
        if ((w = FromHandle(hwnd)) == nullptr) return TRUE;
    }

    // Windows marks an unchanged client area so that WM_WINDOWPOSCHANGED sends no WM_SIZE.
    POINT newOrigin = ClientOrigin(w);
    RECT newClient{};
    GetClientRect(hwnd, &newClient);
    if (newClient.right == oldClient.right && newClient.bottom == oldClient.bottom) pos.flags |= 0x0800;
    if (newOrigin.x == oldOrigin.x && newOrigin.y == oldOrigin.y) pos.flags |= 0x1000;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// Shows or hides by way of SetWindowPosImpl. WM_SHOWWINDOW comes first, while the old visibility
// still holds, and is sent just for a real change. Showing a visible window again with activate
// set still activates it.
void ShowImpl(Window* w, bool show, bool activate) {
    HWND hwnd = ToHandle(w);
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (wasVisible != show) {
        Send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if ((w = FromHandle(hwnd)) == nullptr) return;
    }
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (IsChild(w) || !activate || !show) flags |= SWP_NOACTIVATE;
    if (!show && IsChild(w)) {
        Window* f = FromHandle(St().focus);
        // A hidden child must not keep the keyboard, so the focus moves to its parent when the
        // child or something inside it has it.
        if (f != nullptr && Contains(w, f)) SetFocusImpl(w->parent);
        if ((w = FromHandle(hwnd)) == nullptr) return;
    }
    SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, flags);
}

void DestroyImpl(Window* w) {
    State& s = St();
    HWND hwnd = ToHandle(w);
    if (w->style & WS_VISIBLE) {
        if (IsChild(w))
            ShowImpl(w, false, false);
        else
            SetWindowPosImpl(w, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        if ((w = FromHandle(hwnd)) == nullptr) return;
    }
    // Owned windows go first, then this one with its children.
    std::vector<HWND> owned;
    for (Window* t : s.topLevel)
        if (t->owner == w && !t->destroyed) owned.push_back(ToHandle(t));
    for (HWND o : owned)
        if (Window* ow = FromHandle(o)) DestroyImpl(ow);
    if ((w = FromHandle(hwnd)) == nullptr) return;
    if (s.active == hwnd) Activate(NextToActivate(w), WA_ACTIVE);
    if ((w = FromHandle(hwnd)) == nullptr) return;
    Window* f = FromHandle(s.focus);
    if (f != nullptr && Contains(w, f)) {
        s.focus = nullptr;  // the window losing focus is going away: no WM_KILLFOCUS then
    }

    // WM_DESTROY parent first, WM_NCDESTROY children first.
    std::vector<Window*> order;
    std::vector<Window*> stack{w};
    while (!stack.empty()) {
        Window* c = stack.back();
        stack.pop_back();
        order.push_back(c);
        for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) stack.push_back(*it);
    }
    std::vector<HWND> handles;
    handles.reserve(order.size());
    for (Window* c : order) handles.push_back(ToHandle(c));
    for (HWND h : handles)
        if (Window* c = FromHandle(h)) Send(c, WM_DESTROY, 0, 0);
    for (auto it = handles.rbegin(); it != handles.rend(); ++it)
        if (Window* c = FromHandle(*it)) Send(c, WM_NCDESTROY, 0, 0);

    for (HWND h : handles) {
        auto found = s.live.find(reinterpret_cast<uintptr_t>(h));
        if (found == s.live.end()) continue;
        Window* c = found->second.get();
        c->destroyed = true;
        if (c->parent != nullptr && !c->parent->destroyed) {
            auto& sib = c->parent->children;
            sib.erase(std::remove(sib.begin(), sib.end(), c), sib.end());
        }
        s.topLevel.erase(std::remove(s.topLevel.begin(), s.topLevel.end(), c), s.topLevel.end());
        for (Window* t : s.topLevel)
            if (t->owner == c) t->owner = nullptr;
        if (s.active == h) s.active = nullptr;
        if (s.focus == h) s.focus = nullptr;
        s.graveyard.push_back(std::move(found->second));
        s.live.erase(found);
    }
    FreeGraveyard();
}

}  // namespace
}  // namespace ardo

using namespace ardo;

extern "C" {

// Fixed metrics come from the table, the rest is computed from the monitors at the time of the
// call, so ArdoSetScreen takes effect immediately. An index known to neither answers 0.
int WINAPI GetSystemMetrics(int index) {
    for (const Metric& m : kMetrics)
        if (m.index == index) return m.value;
    const Monitor& primary = Monitors().front();
    const RECT screen = VirtualScreen();
    switch (index) {
    case SM_CXSCREEN:
        return primary.rect.right - primary.rect.left;
    case SM_CYSCREEN:
        return primary.rect.bottom - primary.rect.top;
    case SM_CXFULLSCREEN:
        return primary.work.right - primary.work.left;
    case SM_CYFULLSCREEN:
        return primary.work.bottom - primary.work.top - GetSystemMetrics(SM_CYCAPTION);
    case SM_XVIRTUALSCREEN:
        return screen.left;
    case SM_YVIRTUALSCREEN:
        return screen.top;
    case SM_CXVIRTUALSCREEN:
        return screen.right - screen.left;
    case SM_CYVIRTUALSCREEN:
        return screen.bottom - screen.top;
    case SM_CXMAXTRACK:
        // The full desktop plus a resize border on both sides: 1024 + 2 * 4 = 1032 on the default
        // screen.
        return screen.right - screen.left + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXTRACK:
        return screen.bottom - screen.top + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_CMONITORS:
        return static_cast<int>(Monitors().size());
    default:
        return 0;
    }
}

// Replaces the monitor list, with 0 x 0 meaning no second monitor. A height at or below the
// taskbar's would leave no work area and is refused, as is a second monitor with just one
// dimension. Existing windows keep their positions and get no message.
BOOL ArdoSetScreen(int width, int height, int secondWidth, int secondHeight) {
    if (width <= 0 || height <= kTaskbarHeight || (secondWidth != 0) != (secondHeight != 0) || secondWidth < 0 ||
        secondHeight < 0)
        return FALSE;
    std::vector<Monitor>& monitors = Monitors();
    monitors.clear();
    monitors.push_back({RECT{0, 0, width, height}, RECT{0, 0, width, height - kTaskbarHeight}});
    if (secondWidth > 0) {
        RECT second{width, 0, width + secondWidth, secondHeight};
        monitors.push_back({second, second});
    }
    return TRUE;
}

HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags) {
    if (rect == nullptr) return nullptr;
    return NearestMonitor(*rect, flags);
}

HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags) {
    // A point is treated as a rectangle of one pixel, since an empty one would overlap no monitor.
    return NearestMonitor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
    return NearestMonitor(r, flags);
}

BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    uintptr_t index = reinterpret_cast<uintptr_t>(monitor);
    // Monitor handles are positions counted from 1, so a range check is enough to validate one.
    // The caller must have filled in cbSize beforehand.
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || index < 1 || index > Monitors().size()) return FALSE;
    const Monitor& m = Monitors()[index - 1];
    info->rcMonitor = m.rect;
    info->rcWork = m.work;
    info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL WINAPI EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
    if (callback == nullptr) return FALSE;
    // A copy, so the callback may change the screen without disturbing the loop.
    const std::vector<Monitor> monitors = Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT r = monitors[i].rect;
        if (clip != nullptr) {
            // The callback receives the part of the monitor inside the clip rectangle; a monitor
            // with no common area is skipped.
            RECT c{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                   std::min(r.bottom, clip->bottom)};
            if (c.left >= c.right || c.top >= c.bottom) continue;
            r = c;
        }
        if (!callback(MonitorHandle(i), nullptr, &r, data)) break;
    }
    return TRUE;
}

// Adds a window class under its name narrowed to 8 bits. Null fields and names already taken, in
// whatever case, answer 0.
ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr)
        return 0;
    std::string name = Narrow(FromWide(windowClass->lpszClassName));
    if (FindClass(name) != nullptr) return 0;  // ERROR_CLASS_ALREADY_EXISTS
    St().classes.push_back({name, windowClass->lpfnWndProc});
    // The number follows from the size of the list: with seven built-in classes the first one
    // registered gets 0xC008.
    return static_cast<ATOM>(0xC000 + St().classes.size());
}

// Creates the record, links it and then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE before
// showing it. The window is in the live map before the first message, so its procedure can use the
// handle at once. The result is null when creation is refused or a handler destroys the window.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (className == nullptr) return nullptr;
    const ClassInfo* cls = FindClass(Narrow(FromWide(className)));
    if (cls == nullptr) return nullptr;  // ERROR_CANNOT_FIND_WND_CLASS
    Window* parentWindow = FromHandle(parent);
    if ((style & WS_CHILD) && parentWindow == nullptr) return nullptr;  // a child needs its parent
    State& s = St();
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = s.nextHandle;
    s.nextHandle += 2;
    w->className = cls->name;
    w->proc = cls->proc;
    w->text = FromWide(windowName);
    // Starts hidden whatever the caller asked for, so that ShowImpl at the end sees a real change
    // and sends the showing messages after creation has succeeded.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (style & WS_CHILD) {
        w->parent = parentWindow;
        // For a child the menu argument carries the control id, as in user32.
        w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
    } else {
        w->owner = Root(parentWindow);  // a popup's owner is always a top-level window
    }
    HWND hwnd = ToHandle(w);
    s.live[w->handle] = std::move(owned);
    if (style & WS_CHILD)
        parentWindow->children.push_back(w);
    else
        s.topLevel.push_back(w);

    CREATESTRUCTW cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // The order of the terms matters: after each message the window is looked up before the next
    // step uses it. A 0 from WM_NCCREATE or -1 from WM_CREATE refuses the window.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || FromHandle(hwnd) == nullptr ||
        Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || (w = FromHandle(hwnd)) == nullptr) {
        // A refused window is already linked to its parent or the top-level list, so it goes
        // through the full destruction. If a handler destroyed it, nothing is left to do.
        if ((w = FromHandle(hwnd)) != nullptr) DestroyImpl(w);
        return nullptr;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if ((w = FromHandle(hwnd)) == nullptr) return nullptr;
    POINT origin = ClientOrigin(w);
    if (IsChild(w)) {
        POINT parentOrigin = ClientOrigin(w->parent);
        // WM_MOVE carries the client origin relative to the parent's client area for a child, and
        // in screen coordinates otherwise.
        origin.x -= parentOrigin.x;
        origin.y -= parentOrigin.y;
    }
    Send(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if ((w = FromHandle(hwnd)) == nullptr) return nullptr;
    if (style & WS_VISIBLE) ShowImpl(w, true, true);
    return FromHandle(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    DestroyImpl(w);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return FromHandle(window) != nullptr ? TRUE : FALSE; }

// Searches the direct children in Z-order and returns the first match. Ids are compared as 16
// bits, so a control with id -1 is also found as 65535.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* d = FromHandle(dialog);
    if (d == nullptr) return nullptr;
    for (Window* c : d->children)
        if (static_cast<WORD>(c->id) == static_cast<WORD>(id)) return ToHandle(c);
    return nullptr;
}

HWND WINAPI GetWindow(HWND window, UINT command) {
    Window* w = FromHandle(window);
    if (w == nullptr) return nullptr;
    // Handled before the sibling commands, because a top-level window has children as well. What
    // follows needs a child window and its parent.
    if (command == GW_CHILD) {
        for (Window* c : w->children)
            if (!c->destroyed) return ToHandle(c);
        return nullptr;
    }
    if (w->parent == nullptr || !IsChild(w)) return nullptr;
    // Siblings in the order of the parent's list, which is their Z-order, top first.
    const std::vector<Window*>& siblings = w->parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), w);
    if (at == siblings.end()) return nullptr;
    switch (command) {
    case GW_HWNDNEXT:
        for (++at; at != siblings.end(); ++at)
            if (!(*at)->destroyed) return ToHandle(*at);
        return nullptr;
    case GW_HWNDPREV:
        while (at != siblings.begin())
            if (!(*--at)->destroyed) return ToHandle(*at);
        return nullptr;
    case GW_HWNDFIRST:
        for (Window* c : siblings)
            if (!c->destroyed) return ToHandle(c);
        return nullptr;
    case GW_HWNDLAST:
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
            if (!(*it)->destroyed) return ToHandle(*it);
        return nullptr;
    default:
        return nullptr;
    }
}

int WINAPI GetDlgCtrlID(HWND window) {
    Window* w = FromHandle(window);
    return w != nullptr && IsChild(w) ? w->id : 0;
}

// A child answers its parent and a popup its owner. Another top-level window answers null even
// when it has an owner.
HWND WINAPI GetParent(HWND window) {
    Window* w = FromHandle(window);
    if (w == nullptr) return nullptr;
    if (IsChild(w)) return ToHandle(w->parent);
    if (w->style & WS_POPUP) return ToHandle(w->owner);
    return nullptr;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    Window* w = FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    POINT base{0, 0};
    // The stored rectangle of a child is relative to the parent's client area, so that origin is
    // added to get screen coordinates.
    if (IsChild(w)) base = ClientOrigin(w->parent);
    *rect = RECT{w->rect.left + base.x, w->rect.top + base.y, w->rect.right + base.x, w->rect.bottom + base.y};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    Window* w = FromHandle(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    RECT in = WindowInsets(w);
    int width = (w->rect.right - w->rect.left) - in.left - in.right;
    int height = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
    *rect = RECT{0, 0, std::max(0, width), std::max(0, height)};
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    Window* w = FromHandle(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    Window* w = FromHandle(window);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT o = ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return SetWindowPosImpl(FromHandle(window), insertAfter, x, y, cx, cy, flags);
}

// SetWindowPos with the Z-order and activation left alone, so the null insertAfter does not bring
// a child to the front.
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Opens a batch that EndDeferWindowPos frees. The count is just checked for being negative; the
// list grows as needed.
HDWP WINAPI BeginDeferWindowPos(int count) {
    if (count < 0) return nullptr;  // ERROR_INVALID_PARAMETER
    auto* info = new DeferInfo;
    Defers().insert(info);
    return reinterpret_cast<HDWP>(info);
}

// Records a change without applying it. Callers must go on with the returned handle, since null
// means the batch is no longer open.
HDWP WINAPI DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto* d = reinterpret_cast<DeferInfo*>(info);
    if (Defers().count(d) == 0) return nullptr;
    if (FromHandle(window) == nullptr) {
        // The batch is abandoned: the caller must not end it, so it is freed here.
        Defers().erase(d);
        delete d;
        return nullptr;
    }
    for (PendingPos& p : d->entries) {
        if (p.hwnd == window) {  // a later entry for the same window replaces the earlier one
            p = PendingPos{window, insertAfter, x, y, cx, cy, flags};
            return info;
        }
    }
    d->entries.push_back(PendingPos{window, insertAfter, x, y, cx, cy, flags});
    return info;
}

BOOL WINAPI EndDeferWindowPos(HDWP info) {
    auto* d = reinterpret_cast<DeferInfo*>(info);
    if (Defers().count(d) == 0) return FALSE;
    // Leaves the registry before the changes are applied, so a window procedure called from the
    // loop cannot add to this batch or end it a second time.
    Defers().erase(d);
    std::unique_ptr<DeferInfo> owned(d);
    BOOL ok = TRUE;
    for (const PendingPos& p : owned->entries)
        if (!SetWindowPosImpl(FromHandle(p.hwnd), p.after, p.x, p.y, p.cx, p.cy, p.flags)) ok = FALSE;
    return ok;
}

// Answers whether the window was visible before, not whether the call worked. Hiding a hidden
// window sends nothing.
BOOL WINAPI ShowWindow(HWND window, int command) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        if (wasVisible) ShowImpl(w, false, false);
        break;
    case 4:  // SW_SHOWNOACTIVATE
    case 8:  // SW_SHOWNA
        ShowImpl(w, true, false);
        break;
    default:  // SW_SHOWNORMAL, SW_SHOW, SW_RESTORE...: shown and activated
        ShowImpl(w, true, true);
        break;
    }
    return wasVisible;
}

// Visible means that the window and each ancestor up to the top-level one have the style. A child
// with WS_VISIBLE inside a hidden dialog therefore answers FALSE.
BOOL WINAPI IsWindowVisible(HWND window) {
    for (Window* w = FromHandle(window); w != nullptr; w = IsChild(w) ? w->parent : nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!IsChild(w)) return TRUE;
    }
    return FALSE;
}

// Answers whether the window was disabled before. Messages go out on a real change, so repeated
// calls are silent.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        Window* f = FromHandle(St().focus);
        // Input must not stay in a disabled window or its children. The focus is dropped
        // altogether, and the window may vanish in the process, hence the lookup before WM_ENABLE.
        if (f != nullptr && Contains(w, f)) SetFocusImpl(nullptr);
        if ((w = FromHandle(window)) != nullptr) Send(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = FromHandle(window);
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns the window that was active before. A null window takes the activation away from the
// current one, while an unknown handle changes nothing.
HWND WINAPI SetActiveWindow(HWND window) {
    HWND previous = St().active;
    Window* w = FromHandle(window);
    if (window != nullptr && w == nullptr) return nullptr;
    if (w != nullptr && IsChild(w)) return previous;  // a child window cannot be activated
    Activate(window, WA_ACTIVE);
    return previous;
}

HWND WINAPI GetActiveWindow(void) { return St().active; }

HWND WINAPI SetFocus(HWND window) {
    State& s = St();
    HWND previous = s.focus;
    Window* w = FromHandle(window);
    if (window != nullptr && w == nullptr) return nullptr;
    if (w != nullptr) {
        Window* root = Root(w);
        if (ToHandle(root) != s.active) {
            // The top-level window has to be active first. Activation may place the focus by
            // itself, which is why the requested window is set afterwards and the previous focus
            // was saved at the start.
            Activate(ToHandle(root), WA_ACTIVE);
            if ((w = FromHandle(window)) == nullptr) return nullptr;
        }
    }
    SetFocusImpl(w);
    return previous;
}

HWND WINAPI GetFocus(void) { return St().focus; }

BOOL WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
    if (window == nullptr) {  // every window
        for (auto& entry : St().live) Invalidate(entry.second.get(), nullptr, erase != FALSE);
        return TRUE;
    }
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    Invalidate(w, rect, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, LPCRECT) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    w->hasUpdate = false;  // a part validated counts as the whole: the layer keeps no region
    w->updateErase = false;
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND window, LPCRECT rect, HRGN, UINT flags) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    std::vector<Window*> targets{w};
    if (flags & RDW_ALLCHILDREN) {
        // Goes by index because the list grows while it is read: children appended here are
        // visited later in turn, until the whole subtree is listed.
        for (size_t i = 0; i < targets.size(); ++i)
            for (Window* c : targets[i]->children) targets.push_back(c);
    }
    for (Window* t : targets) {
        if (flags & RDW_INVALIDATE) {
            // The rectangle is in the client coordinates of the named window, so it applies there
            // alone; descendants are invalidated whole. Invalidation takes precedence when both
            // flags are given.
            Invalidate(t, t == w ? rect : nullptr, (flags & RDW_ERASE) != 0);
        } else if (flags & RDW_VALIDATE) {
            t->hasUpdate = false;
            t->updateErase = false;
        }
    }
    return TRUE;
}

// Reports the waiting rectangle without clearing it, so asking twice gives the same answer until
// the window is validated.
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    if (rect != nullptr) *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    return w->hasUpdate ? TRUE : FALSE;
}

BOOL WINAPI SystemParametersInfoW(UINT action, UINT, LPVOID pvParam, UINT) {
    if (action != SPI_GETWORKAREA || pvParam == nullptr) return FALSE;
    *static_cast<RECT*>(pvParam) = Monitors().front().work;
    return TRUE;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) {
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID:
        return w->id;
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    default:
        break;
    }
    // The DWLP_ values have a meaning for dialogs alone. On other windows they answer 0, as
    // unknown indexes do.
    if (w->isDialog) {
        if (index == DWLP_MSGRESULT) return w->msgResult;
        if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
        if (index == DWLP_USER) return w->dlgUser;
    }
    return 0;
}

// Stores a value and returns the one it replaces. Writing a style changes the bits and nothing
// else: no message is sent, and neither focus nor activation is adjusted.
LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    LONG_PTR old = GetWindowLongPtrW(window, index);
    switch (index) {
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        return old;
    case GWLP_ID:
        w->id = static_cast<int>(value);
        return old;
    case GWLP_USERDATA:
        w->userData = value;
        return old;
    case GWLP_WNDPROC:
        // Takes effect with the next message, as Send reads the procedure on each call. The
        // returned old procedure lets a subclass pass messages on.
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    default:
        break;
    }
    if (w->isDialog) {
        if (index == DWLP_MSGRESULT)
            w->msgResult = value;
        else if (index == DWLP_DLGPROC)
            w->dlgProc = reinterpret_cast<DLGPROC>(value);
        else if (index == DWLP_USER)
            w->dlgUser = value;
        return old;
    }
    return 0;
}

BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    std::u16string wide = Widen(text);
    // The widened copy lives until the call returns, which is enough because WM_SETTEXT is handled
    // synchronously.
    return SetWindowTextW(window, reinterpret_cast<LPCWSTR>(wide.c_str()));
}

int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Terminated up front, so the caller gets an empty string when the window is gone or its
    // procedure does not answer.
    buffer[0] = 0;
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
    return static_cast<int>(SendAnsi(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND window) { return static_cast<int>(SendTo(window, WM_GETTEXTLENGTH, 0, 0)); }

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    return CopyOut(Widen(w->className.c_str()), buffer, size);
}

int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size) {
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    return CopyOut(Widen(w->className.c_str()), buffer, size);
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_PAINT: {
        // A window that paints nothing of its own is valid once it has been asked to.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETTEXT:
        w->text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = static_cast<uintptr_t>(wParam);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(w->font);
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEACTIVATE:
        // A child asks its parent first; a window that does not say otherwise is activated.
        if (IsChild(w) && w->parent != nullptr) {
            LRESULT parent = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (parent != 0) return parent;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocusImpl(w);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) Send(w, WM_CLOSE, 0, 0);
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != 0 && lParam != ' ' &&
            TrackMenuBarByKey(Root(w), static_cast<WCHAR>(lParam)))
            return 0;
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != 0 && lParam != ' ') {
            // A key for the menu bar of the window's top-level window. There are no menus
            // here, so the window is asked what the key means (WM_MENUCHAR, as from the
            // system menu); when it does not know (MNC_IGNORE, the default), it beeps.
            LRESULT answer =
                Send(Root(w), WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(lParam), 0x2000), 0);  // MF_SYSMENU
            if (HIWORD(answer) == 0) MessageBeep(0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt and a key that no access key took goes to the menu bar (Alt+Tab and Alt+Escape
        // switch windows instead).
        if (wParam != '\t' && wParam != 0x1B && (lParam & (1L << 29)))
            Send(w, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // A window the user may size, or an overlapped one, is held within the tracking size
        // that WM_GETMINMAXINFO reports.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr || (pos->flags & SWP_NOSIZE)) return 0;
        if (!(w->style & WS_THICKFRAME) && (w->style & (WS_POPUP | WS_CHILD))) return 0;
        RECT in = WindowInsets(w);
        MINMAXINFO info{};
        const RECT& work = Monitors().front().work;
        info.ptMaxSize = POINT{work.right - work.left + in.left + in.right,
                               work.bottom - work.top + in.top + in.bottom - GetSystemMetrics(SM_CYCAPTION)};
        info.ptMaxPosition = POINT{-in.left, -in.left};
        info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        info.ptMaxTrackSize.x = std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x);
        info.ptMaxTrackSize.y = std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
        pos->cx = std::min<int>(pos->cx, info.ptMaxTrackSize.x);
        pos->cy = std::min<int>(pos->cy, info.ptMaxTrackSize.y);
        pos->cx = std::max<int>(pos->cx, info.ptMinTrackSize.x);
        pos->cy = std::max<int>(pos->cy, info.ptMinTrackSize.y);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr) return 0;
        if (!(pos->flags & 0x1000)) {
            POINT o = ClientOrigin(w);
            if (IsChild(w)) {
                POINT p = ClientOrigin(w->parent);
                o.x -= p.x;
                o.y -= p.y;
            }
            Send(w, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
            if ((w = FromHandle(window)) == nullptr) return 0;
        }
        if (!(pos->flags & 0x0800)) {
            RECT c{};
            GetClientRect(window, &c);
            Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        }
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendTo(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendAnsi(window, message, wParam, lParam);
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageW(item, message, wParam, lParam);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageA(item, message, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and makes a message without a target. A handle that is not alive
    // is refused at once.
    if (window != nullptr && FromHandle(window) == nullptr) return FALSE;
    St().posted.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    return TRUE;
}

}  // extern "C"

namespace ardo {
namespace {

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_LBUTTONUP; }

bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Owns(const Window* owner, const Window* w) {
    for (const Window* o = w->owner; o != nullptr; o = o->owner)
        if (o == owner) return true;
    return false;
}

// The window under a screen point, as the mouse finds it: of the visible top-level windows
// that hold it, the one in front (an owned window stands before its owner, the active one
// before those it is not related to, a later one before an earlier), then its deepest
// visible and enabled child there. Null where no window is, or the one there is disabled.
Window* WindowAtPoint(POINT p) {
    State& s = St();
    Window* front = nullptr;
    for (Window* w : s.topLevel) {
        if (w->destroyed || !(w->style & WS_VISIBLE) || !InRect(w->rect, p)) continue;
        if (front == nullptr || Owns(front, w)) {
            front = w;
        } else if (!Owns(w, front)) {
            const bool frontActive = ToHandle(front) == s.active;
            if (ToHandle(w) == s.active || !frontActive) front = w;
        }
    }
    if (front == nullptr || (front->style & WS_DISABLED)) return nullptr;
    Window* at = front;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const POINT origin = ClientOrigin(at);
        const POINT inside{p.x - origin.x, p.y - origin.y};
        for (Window* c : at->children) {
            if (c->destroyed || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !InRect(c->rect, inside))
                continue;
            at = c;
            deeper = true;
            break;
        }
    }
    return at;
}

// The window a mouse message goes to: the one that captured the mouse, or the one under the
// point when the point lies in its client area (the frame, caption and menu bar have
// messages of their own that nothing here takes). Null: nobody hears it.
Window* MouseTarget(POINT p) {
    if (Window* c = FromHandle(GetCapture())) return c;
    Window* w = WindowAtPoint(p);
    if (w == nullptr) return nullptr;
    RECT client{};
    GetClientRect(ToHandle(w), &client);
    const POINT origin = ClientOrigin(w);
    return InRect(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}, p) ? w : nullptr;
}

// A press on a window whose top-level window is not active activates it first, unless the
// window answers WM_MOUSEACTIVATE otherwise; false when the press is eaten.
bool ActivateForPress(Window* target) {
    Window* root = Root(target);
    if (root == nullptr || ToHandle(root) == St().active) return true;
    HWND handle = ToHandle(target);
    LRESULT answer =
        Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(ToHandle(root)), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) {
        if (Window* r = FromHandle(ToHandle(root))) Activate(ToHandle(r), WA_CLICKACTIVE);
    }
    return answer != MA_ACTIVATEANDEAT && FromHandle(handle) != nullptr;
}

}  // namespace

bool TakeInputKey(MSG* out) {
    State& s = St();
    while (!s.input.empty()) {
        MSG m = s.input.front();
        s.input.pop_front();
        if (IsMouseMessage(m.message)) continue;  // a menu tracked by keys heeds no mouse
        m.hwnd = s.focus != nullptr ? s.focus : s.active;
        s.keys[m.wParam & 0xFF] = (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) ? 0x80 : 0;
        *out = m;
        return true;
    }
    return false;
}

}  // namespace ardo

extern "C" {

BOOL WINAPI PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
    State& s = St();
    auto wanted = [&](const MSG& m) {
        if (window != nullptr && m.hwnd != window && !Contains(FromHandle(window), FromHandle(m.hwnd))) return false;
        return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
    };
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if (!wanted(*it)) continue;
        if (message != nullptr) *message = *it;
        if (remove & PM_REMOVE) s.posted.erase(it);
        return TRUE;
    }
    while (!s.input.empty()) {
        MSG m = s.input.front();
        const bool mouse = IsMouseMessage(m.message);
        if (mouse) {
            // A mouse message goes to the window that captured the mouse or the one under the
            // cursor, in its client coordinates; a press activates that window's top-level
            // window as it is taken from the queue.
            Window* target = MouseTarget(m.pt);
            m.hwnd = ToHandle(target);
            if (target != nullptr) {
                const POINT origin = ClientOrigin(target);
                m.lParam = MAKELPARAM(static_cast<WORD>(m.pt.x - origin.x), static_cast<WORD>(m.pt.y - origin.y));
            }
        } else {
            // A key goes to the window with the focus, or to the active window when none has
            // it; with neither, nobody hears it.
            m.hwnd = s.focus != nullptr ? s.focus : s.active;
        }
        if (m.hwnd == nullptr) {
            s.input.pop_front();
            if (mouse) s.keys[VK_LBUTTON] = (m.wParam & MK_LBUTTON) ? 0x80 : 0;
            continue;
        }
        if (!wanted(m)) return FALSE;
        if (!(remove & PM_REMOVE)) {
            if (message != nullptr) *message = m;
            return TRUE;
        }
        s.input.pop_front();
        if (mouse) {
            s.keys[VK_LBUTTON] = (m.wParam & MK_LBUTTON) ? 0x80 : 0;
            if (m.message == WM_LBUTTONDOWN && !ActivateForPress(FromHandle(m.hwnd))) continue;
        } else {
            BYTE& key = s.keys[m.wParam & 0xFF];
            key = (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) ? 0x80 : 0;
        }
        if (message != nullptr) *message = m;
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    // The keys that stand for a character post it after their key down: WM_CHAR, or
    // WM_SYSCHAR for a system key (a letter with Alt held, which the dialog manager takes for
    // an access key). Letters and digits are those of the US layout.
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    const bool system = message->message == WM_SYSKEYDOWN;
    // Reads the state as of the key just taken, not as of keys still waiting in the input queue.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const WPARAM key = message->wParam;
    WPARAM character = 0;
    switch (key) {
    case VK_RETURN:
        character = '\r';
        break;
    case VK_ESCAPE:
        character = 0x1B;
        break;
    case VK_TAB:
        character = '\t';
        break;
    case VK_SPACE:
        character = ' ';
        break;
    default:
        // Plain letters and digits stay without a character: no field here takes typing.
        if (!system) return FALSE;
        if (key >= 'A' && key <= 'Z')
            character = shift ? key : key - 'A' + 'a';
        else if (key >= '0' && key <= '9')
            character = shift ? static_cast<WPARAM>(")!@#$%^&*("[key - '0']) : key;
        else
            return FALSE;
        break;
    }
    // Posted messages are read before waiting keys, so the character arrives ahead of the next key
    // message.
    St().posted.push_back(MSG{message->hwnd, static_cast<UINT>(system ? WM_SYSCHAR : WM_CHAR), character,
                              message->lParam, 0, POINT{0, 0}});
    return TRUE;
}

UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size) {
    if (inputs == nullptr || size != static_cast<int>(sizeof(INPUT))) return 0;
    State& s = St();
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].type == INPUT_MOUSE) {
            // The cursor moves (an absolute place counts the primary screen in 65536ths
            // each way), then the left button goes down or up where it stands. Each message
            // carries the buttons and the Shift and Ctrl keys as they are when it arrives.
            const MOUSEINPUT& mi = inputs[i].mi;
            if (mi.dwFlags & MOUSEEVENTF_MOVE) {
                if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
                    s.cursor.x =
                        static_cast<LONG>((static_cast<long long>(mi.dx) * GetSystemMetrics(SM_CXSCREEN)) >> 16);
                    s.cursor.y =
                        static_cast<LONG>((static_cast<long long>(mi.dy) * GetSystemMetrics(SM_CYSCREEN)) >> 16);
                } else {
                    s.cursor.x += mi.dx;
                    s.cursor.y += mi.dy;
                }
            }
            auto queue = [&](UINT message) {
                WPARAM flags = s.buttonArriving ? MK_LBUTTON : 0;
                if (s.arriving[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
                if (s.arriving[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
                s.input.push_back(MSG{nullptr, message, flags, 0, 0, s.cursor});
            };
            if (mi.dwFlags & MOUSEEVENTF_MOVE) queue(WM_MOUSEMOVE);
            if (mi.dwFlags & MOUSEEVENTF_LEFTDOWN) {
                s.buttonArriving = true;
                queue(WM_LBUTTONDOWN);
            }
            if (mi.dwFlags & MOUSEEVENTF_LEFTUP) {
                s.buttonArriving = false;
                queue(WM_LBUTTONUP);
            }
            continue;
        }
        if (inputs[i].type != INPUT_KEYBOARD) return i;
        const KEYBDINPUT& k = inputs[i].ki;
        const bool up = (k.dwFlags & KEYEVENTF_KEYUP) != 0;
        const WORD vk = k.wVk & 0xFF;
        const bool isAlt = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
        const bool ctrl = (s.arriving[VK_CONTROL] & 0x80) != 0;
        bool system = false;
        if (isAlt) {
            // Alt alone is a system key, down and up (the up then opens the menu bar); after
            // another key while it was held, its release is an ordinary key up.
            system = up ? (s.arriving[VK_MENU] & 0x80) && s.altAlone : !ctrl;
            s.altAlone = !up && !ctrl;
            s.arriving[VK_MENU] = up ? 0 : 0x80;
        } else {
            // Any key while Alt is held (without Ctrl) is a system key, and so is F10.
            system = !ctrl && ((s.arriving[VK_MENU] & 0x80) || vk == VK_F10);
            if (system) s.altAlone = false;
        }
        s.arriving[vk] = up ? 0 : 0x80;
        // Repeat count 1; bit 29 Alt held, bit 30 the previous state, bit 31 the transition.
        LPARAM lParam = 1 | (up ? (3L << 30) : 0);
        if (s.arriving[VK_MENU] & 0x80) lParam |= 1L << 29;
        UINT message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
        s.input.push_back(MSG{nullptr, message, isAlt ? static_cast<WPARAM>(VK_MENU) : k.wVk, lParam, 0, POINT{0, 0}});
    }
    return count;
}

// A pressed key gives -128, so callers test for a negative result. The toggle state of keys such
// as Caps Lock is not kept.
SHORT WINAPI GetKeyState(int key) { return (St().keys[key & 0xFF] & 0x80) ? static_cast<SHORT>(-128) : 0; }

LRESULT WINAPI DispatchMessageW(const MSG* message) {
    if (message == nullptr) return 0;
    return SendTo(message->hwnd, message->message, message->wParam, message->lParam);  // dropped if gone
}

}  // extern "C"
