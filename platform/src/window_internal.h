// The window layer's own bookkeeping, shared by its source files: the windows with their
// geometry and state, the classes, and the helpers that send messages as user32 does.
#ifndef ARDO_PLATFORM_WINDOW_INTERNAL_H
#define ARDO_PLATFORM_WINDOW_INTERNAL_H

#include <commctrl.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ardo {

struct ControlData {  // per-class state of a control; each class keeps what it needs
    virtual ~ControlData() = default;
};

struct Window {
    uintptr_t handle = 0;
    std::string className;  // as registered ("Static", "#32770"...)
    WNDPROC proc = nullptr;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    Window* parent = nullptr;  // for WS_CHILD windows
    Window* owner = nullptr;   // for top-level windows
    std::vector<Window*> children;
    RECT rect{};  // outer rectangle: parent's client coordinates for children, screen otherwise
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    bool destroyed = false;
    uintptr_t font = 0;
    // Dialog windows.
    bool isDialog = false;
    DLGPROC dlgProc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR dlgUser = 0;
    HWND savedFocus = nullptr;
    int baseX = 0, baseY = 0;  // the font's base units: 4 dialog units across, 8 down
    // Nothing is painted here; what the program asked to be repainted is kept, in client
    // coordinates, until it validates it (GetUpdateRect shows it).
    bool hasUpdate = false;
    bool updateErase = false;
    RECT update{};
    // The vertical scroll bar of a WS_VSCROLL window: range, page and position.
    int scrollMin = 0;
    int scrollMax = 100;
    UINT scrollPage = 0;
    int scrollPos = 0;
    HMENU menu = nullptr;  // a top-level window's menu bar
    std::unique_ptr<ControlData> data;
};

HWND ToHandle(const Window* w);
Window* FromHandle(HWND hwnd);  // null for unknown or destroyed windows

LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND with the control's id and a notification code, to its parent.
void NotifyParentCommand(Window* control, WORD code);
// WM_NOTIFY from a control to its parent; answers the parent's result.
LRESULT NotifyParent(Window* control, NMHDR* header);

// Non-client widths from the style, as AdjustWindowRectEx computes them.
RECT NonClientInsets(DWORD style, DWORD exStyle);
// The same for a window: with its menu bar, which lies below the caption.
RECT WindowInsets(const Window* w);
POINT ClientOrigin(const Window* w);  // in screen coordinates

// UTF-16 <-> 8-bit text of the first 256 code points (ISO 8859-1); others become '?'.
std::u16string Widen(const char* text);
std::string Narrow(const std::u16string& text);
// Copies text into a caller's buffer of `size` units, always terminated; answers the units copied.
int CopyOut(const std::u16string& text, LPWSTR buffer, int size);
int CopyOut(const std::u16string& text, LPSTR buffer, int size);
std::u16string FromWide(LPCWSTR text);

// The built-in classes' window procedures (controls.cpp, treeview.cpp, dialogs.cpp).
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

// The next key of the input queue, taken as GetMessage takes it (the keys' state follows),
// for the window with the focus; mouse input on the way is dropped. False when none waits.
bool TakeInputKey(MSG* out);
// Alt and a key at a top-level window with a menu bar: when a menu of the bar has that
// access key, it drops down with its first item chosen and the keys that follow in the
// input queue work it (Up and Down choose, Left and Right go to the next menu, Enter picks
// an enabled item, posting its WM_COMMAND to the window; Escape closes). False when no menu
// has that key.
bool TrackMenuBarByKey(Window* root, WCHAR key);

// Messages whose text parameters differ between the 8-bit and UTF-16 entry points.
LRESULT SendAnsi(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr uintptr_t kDialogFont = 0x0F000001;  // the handle that WM_SETFONT carries

}  // namespace ardo

#endif
