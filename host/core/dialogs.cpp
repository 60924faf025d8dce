/*
 * Creates the host's frame window with the document window inside it and keeps track of the open
 * dialogs. The DialogSide constructor registers the window classes, creates the windows and stores
 * its own address in the frame's user data. MainWindowProc reads that address back to pass on
 * commands, menu openings, size changes and the enabled state. On the way out the address is
 * cleared before the frame is destroyed, so late messages find null.
 */
#include "host/core/dialogs.h"

#include <commctrl.h>

#include <algorithm>

#include "host/core/docwindow.h"
#include "host/core/personhost.h"
#include "host/core/session.h"

namespace mnhost {
namespace {

const char16_t kMainClass[] = u"ArdoHostMain";
const char16_t kDocumentClass[] = u"ArdoHostDocument";
const char16_t kMainTitle[] = u"mnhost";
const char16_t kDocumentTitle[] = u"Untitled";

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENABLE) {
        auto* side = reinterpret_cast<DialogSide*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (side != nullptr) {
            // The handles are copied first because a dialog may open or close others while it
            // handles the message, which would invalidate an iteration over open. IsWindow then
            // skips those gone in the meantime.
            std::vector<HWND> windows;
            for (const auto& d : side->open) windows.push_back(d->window);
            for (HWND w : windows)
                if (IsWindow(w)) SendMessageW(w, kFloatStatusMessage, wParam ? kFloatEnable : kFloatDisable, 0);
        }
        return 0;
    }
    // A zero lParam marks a menu item or accelerator; a control sends its own handle there.
    // Without a handler the message goes on to DefWindowProcW.
    if (message == WM_COMMAND && lParam == 0) {
        auto* side = reinterpret_cast<DialogSide*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (side != nullptr && side->onCommand) {
            side->onCommand(LOWORD(wParam));
            return 0;
        }
    }
    if (message == WM_INITMENU) {
        // The plug-in ends its undo steps without the host's menus hearing of it: the Edit
        // menu's items are named and greyed afresh as the person opens the bar.
        auto* side = reinterpret_cast<DialogSide*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (side != nullptr && side->onMenuOpens) side->onMenuOpens();
        return 0;
    }
    // The high bit of GetKeyState tells that Ctrl is down. The command is sent with lParam 0, so
    // it takes the same branch as a menu choice.
    if (message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (wParam == 'Z' || wParam == 'Y')) {
        // With the focus on the frame itself (after the task window closed, say) Ctrl+Z and
        // Ctrl+Y are still the Edit menu's.
        SendMessageW(window, WM_COMMAND, wParam == 'Z' ? kCommandUndo : kCommandRedo, 0);
        return 0;
    }
    if (message == WM_SIZE) {
        // The document window fills the frame's client area.
        auto* side = reinterpret_cast<DialogSide*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (side != nullptr && side->documentWindow != nullptr)
            MoveWindow(side->documentWindow, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterHostClasses(HINSTANCE instance) {
    // Window classes are registered once per process, so a second DialogSide uses the existing
    // ones.
    static bool registered = false;
    if (registered) return;
    registered = true;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    WNDCLASSW main{};
    main.lpfnWndProc = MainWindowProc;
    main.hInstance = instance;
    // The frame's grey around the document's white page, as the system colours paint them.
    main.hbrBackground = reinterpret_cast<decltype(main.hbrBackground)>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
    main.lpszClassName = reinterpret_cast<LPCWSTR>(kMainClass);
    RegisterClassW(&main);
    WNDCLASSW document{};
    document.lpfnWndProc = DocumentWindowProc;
    document.hInstance = instance;
    // A class brush can be given as a system colour index plus one, which keeps index 0 apart from
    // a null brush.
    document.hbrBackground = reinterpret_cast<decltype(document.hbrBackground)>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    document.lpszClassName = reinterpret_cast<LPCWSTR>(kDocumentClass);
    RegisterClassW(&document);
}

}  // namespace

DialogSide::DialogSide() {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
    RegisterHostClasses(instance);
    // The main window covers the work area: the screen less the taskbar.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // If the call fails, work keeps the full screen size set above.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    mainWindow = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(kMainClass), reinterpret_cast<LPCWSTR>(kMainTitle),
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, work.left, work.top, work.right - work.left,
                                 work.bottom - work.top, nullptr, nullptr, instance, nullptr);
    // Both window members stay null then, and the methods that use mainWindow test for it.
    if (mainWindow == nullptr) return;
    // Must come before ShowWindow, so that size messages sent while the frame is shown can reach
    // the document window.
    SetWindowLongPtrW(mainWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client{};
    GetClientRect(mainWindow, &client);
    documentWindow = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(kDocumentClass),
                                     reinterpret_cast<LPCWSTR>(kDocumentTitle), WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0,
                                     0, client.right, client.bottom, mainWindow, nullptr, instance, nullptr);
    ShowWindow(mainWindow, SW_SHOW);
}

DialogSide::~DialogSide() {
    std::vector<HWND> windows;
    for (const auto& d : open) windows.push_back(d->window);
    for (HWND w : windows)
        if (IsWindow(w)) DestroyWindow(w);
    open.clear();
    if (mainWindow != nullptr && IsWindow(mainWindow)) {
        // Destroying a window sends it messages; with the pointer cleared, MainWindowProc no
        // longer reaches this object. The document window goes as the frame's child.
        SetWindowLongPtrW(mainWindow, GWLP_USERDATA, 0);
        DestroyWindow(mainWindow);
    }
}

int DialogSide::ReleasePluginDialogs() {
    std::vector<HWND> windows;
    for (const auto& d : open) {
        // All callbacks are cleared before the first window is destroyed, since destruction sends
        // messages to the dialogs.
        d->callback = nullptr;
        windows.push_back(d->window);
    }
    for (HWND w : windows)
        if (IsWindow(w)) DestroyWindow(w);
    open.clear();
    // Counts the entries of open, also those whose window had already gone.
    return static_cast<int>(windows.size());
}

void DialogSide::SetHostEnabled(bool enabled) {
    // EnableWindow sends WM_ENABLE when the state changes, and MainWindowProc passes it on to the
    // open dialogs.
    if (mainWindow != nullptr) EnableWindow(mainWindow, enabled ? TRUE : FALSE);
}

OpenDialog* DialogSide::Find(HWND window) const {
    // An entry's window is null until it is set, so a null argument must not be compared with the
    // entries.
    if (window == nullptr) return nullptr;
    for (const auto& d : open)
        if (d->window == window) return d.get();
    return nullptr;
}

HWND DialogSide::FrontDialog() const {
    // Searches from the newest entry back and passes over those without a living window.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->window != nullptr && IsWindow((*it)->window)) return (*it)->window;
    return nullptr;
}

DialogSide* CurrentDialogSide() {
    Session* s = CurrentSession();
    return s == nullptr ? nullptr : s->dialogs;
}

}  // namespace mnhost
