// Menus and the mouse capture of the headless layer. A menu keeps its items (text, command
// id or drop-down menu, greyed or not) for a program to read back; a window's menu bar takes
// its row from the client area, as on Windows. Nobody clicks here: a program's own messages
// (WM_COMMAND, the mouse messages) stand for the person.
#include "platform/src/window_internal.h"

#include <map>
#include <memory>
#include <vector>

namespace ardo {
namespace {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;  // the command id, or the drop-down menu of an MF_POPUP item
    std::u16string text;
};

struct Menu {
    std::vector<MenuItem> items;
};

std::map<HMENU, std::unique_ptr<Menu>>& Menus() {
    static std::map<HMENU, std::unique_ptr<Menu>> menus;
    return menus;
}

Menu* Find(HMENU handle) {
    auto found = Menus().find(handle);
    return found == Menus().end() ? nullptr : found->second.get();
}

HMENU NewMenu() {
    auto menu = std::make_unique<Menu>();
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    Menus()[handle] = std::move(menu);
    return handle;
}

// The item by command id (searched through the drop-down menus too) or by position.
MenuItem* Item(HMENU handle, UINT item, UINT flags) {
    Menu* menu = Find(handle);
    if (menu == nullptr) return nullptr;
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (MenuItem& m : menu->items) {
        if (m.flags & MF_POPUP) {
            if (MenuItem* inner = Item(reinterpret_cast<HMENU>(m.id), item, flags)) return inner;
        } else if (m.id == item && (m.flags & MF_SEPARATOR) == 0) {
            return &m;
        }
    }
    return nullptr;
}

HWND capture = nullptr;

}  // namespace
}  // namespace ardo

using namespace ardo;

extern "C" {

HMENU WINAPI CreateMenu(void) { return NewMenu(); }

HMENU WINAPI CreatePopupMenu(void) { return NewMenu(); }

BOOL WINAPI AppendMenuW(HMENU handle, UINT flags, UINT_PTR id, LPCWSTR text) {
    Menu* menu = Find(handle);
    if (menu == nullptr) return FALSE;
    MenuItem item;
    item.flags = flags;
    item.id = id;
    if ((flags & MF_SEPARATOR) == 0 && text != nullptr) item.text = FromWide(text);
    menu->items.push_back(item);
    return TRUE;
}

BOOL WINAPI ModifyMenuW(HMENU handle, UINT which, UINT flags, UINT_PTR id, LPCWSTR text) {
    MenuItem* item = Item(handle, which, flags);
    if (item == nullptr) return FALSE;
    item->flags = flags & ~static_cast<UINT>(MF_BYPOSITION);
    item->id = id;
    item->text = (flags & MF_SEPARATOR) == 0 && text != nullptr ? FromWide(text) : std::u16string();
    return TRUE;
}

UINT WINAPI EnableMenuItem(HMENU handle, UINT which, UINT flags) {
    MenuItem* item = Item(handle, which, flags);
    if (item == nullptr) return 0xFFFFFFFF;
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT WINAPI GetMenuState(HMENU handle, UINT which, UINT flags) {
    MenuItem* item = Item(handle, which, flags);
    return item == nullptr ? 0xFFFFFFFF : item->flags;
}

int WINAPI GetMenuStringW(HMENU handle, UINT which, LPWSTR buffer, int size, UINT flags) {
    MenuItem* item = Item(handle, which, flags);
    if (item == nullptr) return 0;
    if (buffer == nullptr || size <= 0) return static_cast<int>(item->text.size());
    return CopyOut(item->text, buffer, size);
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    Window* w = FromHandle(window);
    if (w == nullptr || (w->style & WS_CHILD) || (menu != nullptr && Find(menu) == nullptr)) return FALSE;
    w->menu = menu;
    // The client area changes: the window hears of its new size.
    RECT client{};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
    Window* w = FromHandle(window);
    return w == nullptr ? nullptr : w->menu;
}

BOOL WINAPI DrawMenuBar(HWND window) { return FromHandle(window) != nullptr ? TRUE : FALSE; }

BOOL WINAPI DestroyMenu(HMENU handle) {
    Menu* menu = Find(handle);
    if (menu == nullptr) return FALSE;
    std::vector<HMENU> inner;
    for (const MenuItem& item : menu->items)
        if (item.flags & MF_POPUP) inner.push_back(reinterpret_cast<HMENU>(item.id));
    Menus().erase(handle);
    for (HMENU h : inner) DestroyMenu(h);
    return TRUE;
}

HWND WINAPI SetCapture(HWND window) {
    HWND previous = GetCapture();
    capture = FromHandle(window) != nullptr ? window : nullptr;
    if (previous != nullptr && previous != capture)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(capture));
    return previous;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND previous = GetCapture();
    capture = nullptr;
    if (previous != nullptr) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) { return capture != nullptr && FromHandle(capture) != nullptr ? capture : nullptr; }

}  // extern "C"
