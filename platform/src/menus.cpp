// Menus and the mouse capture of the headless layer. A menu keeps its items (text, command
// id or drop-down menu, greyed or not) for a program to read back; a window's menu bar takes
// its row from the client area, as on Windows. The bar is worked by keys from the input
// queue (Alt and an access key, the arrows, Enter, Escape); it draws nothing and takes no
// clicks.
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

// The key after the '&' of a menu text, as a capital; 0 for none.
WCHAR AccessKey(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        char16_t c = text[i + 1];
        return static_cast<WCHAR>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
    }
    return 0;
}

// The next item of a drop-down menu that can be chosen (any but a separator), going `step`
// from `from` and round the end; -1 for a menu with none.
int NextChoosable(const Menu& menu, int from, int step) {
    const int count = static_cast<int>(menu.items.size());
    for (int k = 1; k <= count; ++k) {
        int i = ((from + step * k) % count + count) % count;
        if (!(menu.items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) return i;
    }
    return -1;
}

}  // namespace

bool TrackMenuBarByKey(Window* root, WCHAR key) {
    Menu* bar = root != nullptr ? Find(root->menu) : nullptr;
    if (bar == nullptr || bar->items.empty()) return false;
    const WCHAR wanted = static_cast<WCHAR>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
    int open = -1;
    for (size_t i = 0; i < bar->items.size() && open < 0; ++i)
        if (AccessKey(bar->items[i].text) == wanted) open = static_cast<int>(i);
    if (open < 0) return false;
    const HWND window = ToHandle(root);
    // The window sets its items for the bar as it opens, and for each menu as it drops.
    Send(root, WM_INITMENU, reinterpret_cast<WPARAM>(root->menu), 0);
    if ((bar = FromHandle(window) != nullptr ? Find(root->menu) : nullptr) == nullptr) return true;
    const int menus = static_cast<int>(bar->items.size());
    auto dropDown = [&](int at) -> Menu* {
        const MenuItem& item = bar->items[static_cast<size_t>(at)];
        if (!(item.flags & MF_POPUP)) return nullptr;
        const HMENU handle = reinterpret_cast<HMENU>(item.id);
        if (FromHandle(window) != nullptr)
            Send(root, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), static_cast<LPARAM>(at));
        return Find(handle);
    };
    Menu* menu = dropDown(open);
    int chosen = menu != nullptr ? NextChoosable(*menu, -1, 1) : -1;
    // Escape in a dropped menu closes it and leaves its title chosen on the bar, where Enter
    // or an arrow down drops it again and a second Escape leaves the bar. The menu stays open
    // while keys come; when they run out nobody is there to close it, and it closes.
    bool dropped = true;
    MSG pressed{};
    while (TakeInputKey(&pressed)) {
        if (pressed.message != WM_KEYDOWN && pressed.message != WM_SYSKEYDOWN) continue;
        const WPARAM k = pressed.wParam;
        if (k == VK_MENU || k == VK_F10 || (k == VK_ESCAPE && !dropped)) break;
        if (k == VK_ESCAPE) {
            dropped = false;
        } else if (k == VK_LEFT || k == VK_RIGHT) {
            open = ((open + (k == VK_RIGHT ? 1 : -1)) % menus + menus) % menus;
            menu = dropDown(open);
            chosen = menu != nullptr ? NextChoosable(*menu, -1, 1) : -1;
        } else if (!dropped && (k == VK_RETURN || k == VK_UP || k == VK_DOWN) && menu != nullptr) {
            dropped = true;
            chosen = NextChoosable(*menu, -1, 1);
        } else if ((k == VK_UP || k == VK_DOWN) && menu != nullptr && chosen >= 0) {
            chosen = NextChoosable(*menu, chosen, k == VK_DOWN ? 1 : -1);
        } else if (k == VK_RETURN) {
            if (menu == nullptr || chosen < 0) {
                // A bar item of its own: its command.
                const MenuItem& item = bar->items[static_cast<size_t>(open)];
                if (!(item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP)))
                    PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
                break;
            }
            const MenuItem& item = menu->items[static_cast<size_t>(chosen)];
            // A greyed item is chosen but does nothing, and the menu stays for the next key;
            // there are no cascades here.
            if (item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP)) continue;
            PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(item.id), 0);
            break;
        }
    }
    return true;
}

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

int WINAPI GetMenuItemCount(HMENU handle) {
    Menu* menu = Find(handle);
    return menu == nullptr ? -1 : static_cast<int>(menu->items.size());
}

HMENU WINAPI GetSubMenu(HMENU handle, int position) {
    Menu* menu = Find(handle);
    if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    return (item.flags & MF_POPUP) ? reinterpret_cast<HMENU>(item.id) : nullptr;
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
