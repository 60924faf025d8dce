// Dialogs built from the dialog resources of a module. A module carries its resource script
// as the text constant ArdoResourceScript (found by name, as the loader finds an export); the
// script is read at each creation, so the resource script stays the one source of the layout.
//
// Dialog units become pixels through the dialog font's average character size, as Windows
// maps them (MulDiv, rounding to nearest): x * cx / 4 and y * cy / 8. For "MS Sans Serif" (and
// "MS Shell Dlg") at 8 points on this 96-dpi screen the character cell is 6 x 13 pixels; a
// dialog without FONT uses the system font's 8 x 16. Other faces and sizes take
// cy = points * 96 / 72 + 2 and cx = cy * 6 / 13.
#include "platform/src/resource_script.h"
#include "platform/src/window_internal.h"

#include <ardo_platform.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <algorithm>

namespace ardo {
namespace {

int MulDivRound(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
    return static_cast<int>(q);
}

void BaseUnits(const DialogTemplate& t, int* cx, int* cy) {
    if (!t.hasFont) {
        *cx = 8;
        *cy = 16;
        return;
    }
    std::string face;
    for (char16_t c : t.fontFace) face.push_back(static_cast<char>(c < 128 ? std::tolower(static_cast<int>(c)) : '?'));
    if ((face == "ms sans serif" || face == "ms shell dlg" || face == "ms shell dlg 2") && t.fontSize == 8) {
        *cx = 6;
        *cy = 13;
        return;
    }
    *cy = MulDivRound(t.fontSize, 96, 72) + 2;
    *cx = MulDivRound(*cy, 6, 13);
}

bool FindTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* out) {
    const char* script = reinterpret_cast<const char*>(GetProcAddress(instance, "ArdoResourceScript"));
    if (script == nullptr) return false;
    std::vector<DialogTemplate> dialogs;
    std::string error;
    if (!ParseResourceScript(script, &dialogs, &error)) {
        std::fprintf(stderr, "ardowin32: the dialog resources cannot be read: %s\n", error.c_str());
        return false;
    }
    for (DialogTemplate& d : dialogs) {
        bool match;
        if (IS_INTRESOURCE(name)) {
            match = d.id == static_cast<int>(reinterpret_cast<uintptr_t>(name));
        } else {
            std::string wanted;
            for (char16_t c : FromWide(name))
                wanted.push_back(static_cast<char>(std::toupper(static_cast<int>(c & 0x7F))));
            match = d.id < 0 && d.name == wanted;
        }
        if (match) {
            *out = std::move(d);
            return true;
        }
    }
    return false;
}

bool CanTakeFocus(Window* c) { return (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); }

HWND FirstTabStop(Window* dialog) {
    for (Window* c : dialog->children)
        if (CanTakeFocus(c)) return ToHandle(c);
    return nullptr;
}

// The dialog's own item that holds the window (the window itself, or an item it lies in).
Window* ItemOf(Window* dialog, Window* w) {
    for (Window* p = w; p != nullptr; p = p->parent)
        if (p->parent == dialog) return p;
    return nullptr;
}

// The next (or previous) item after `from` among `items`, wrapping around, that `fits`;
// null when none does (`from` itself counts last).
template <typename Fits>
Window* NextItem(const std::vector<Window*>& items, Window* from, bool previous, Fits fits) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return nullptr;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (items[static_cast<size_t>(i)] == from) start = i;
    if (start < 0) start = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        int i = previous ? ((start - step) % n + n) % n : (start + step) % n;
        Window* c = items[static_cast<size_t>(i)];
        if (fits(c)) return c;
    }
    return nullptr;
}

// The items of `item`'s group: from the item with WS_GROUP at or before it up to the next one.
std::vector<Window*> GroupOf(Window* dialog, Window* item) {
    std::vector<Window*>& items = dialog->children;
    auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) return {};
    auto begin = at;
    while (begin != items.begin() && !((*begin)->style & WS_GROUP)) --begin;
    auto end = at + 1;
    while (end != items.end() && !((*end)->style & WS_GROUP)) ++end;
    return std::vector<Window*>(begin, end);
}

void SaveFocus(Window* d) {
    Window* f = FromHandle(GetFocus());
    for (Window* p = f; p != nullptr; p = p->parent)
        if (p->parent == d) {
            d->savedFocus = ToHandle(f);
            return;
        }
}

void RestoreFocus(Window* d) {
    Window* saved = FromHandle(d->savedFocus);
    bool inside = false;
    for (Window* p = saved; p != nullptr; p = p->parent)
        if (p->parent == d) inside = true;
    HWND target = inside && !(saved->style & WS_DISABLED) ? ToHandle(saved) : FirstTabStop(d);
    if (target != nullptr) SetFocus(target);
}

// Case is no part of an access key: Alt+S and Alt+s are one key. Latin, Greek and Cyrillic
// letters of the first pages, where the labels' keys are.
char16_t FoldCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

// The access key of a text: the character after its first single "&" ("&&" draws an
// ampersand); 0 for none.
char16_t AccessKeyOf(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return FoldCase(text[i + 1]);
        ++i;
    }
    return 0;
}

// A static text, or a group box, that names the control after it rather than being one.
bool NamesNext(Window* c, LRESULT code) {
    return (code & DLGC_STATIC) || (c->className == "Button" && (c->style & BS_TYPEMASK) == BS_GROUPBOX);
}

// Whether the item answers to the key: shown, enabled, a button or a static text with the
// key in its text (a static text drawn without prefixes has none).
bool TakesKey(Window* c, char16_t key) {
    if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) return false;
    LRESULT code = Send(c, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_BUTTON | DLGC_STATIC))) return false;
    if ((code & DLGC_STATIC) && c->className == "Static" && (c->style & SS_NOPREFIX)) return false;
    return AccessKeyOf(c->text) == key;
}

// Moves the focus to an item as the dialog manager does, the whole text of a field selected.
void FocusItem(HWND item) {
    SetFocus(item);
    if (IsWindow(item) && (SendMessageW(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageW(item, EM_SETSEL, 0, -1);
}

// The dialog manager's access keys. The search starts after the item with the focus, so
// that with two items of one key each press moves on to the next; with such a clash the
// focus only moves and nothing is clicked. A static text (or group box) gives the focus to
// the next control after it that can take it; a button is clicked (which focuses it).
// False when no item has the key.
bool ChooseAccessKey(Window* d, WPARAM character) {
    const char16_t key = FoldCase(static_cast<char16_t>(character));
    if (key == 0 || key == u'&') return false;
    Window* from = ItemOf(d, FromHandle(GetFocus()));
    std::vector<Window*> items = d->children;
    Window* first = NextItem(items, from, false, [&](Window* c) { return TakesKey(c, key); });
    if (first == nullptr) return false;
    Window* other = NextItem(items, first, false, [&](Window* c) { return TakesKey(c, key); });
    const bool clash = other != nullptr && other != first;
    HWND dialog = ToHandle(d), chosen = ToHandle(first);
    if (NamesNext(first, Send(first, WM_GETDLGCODE, 0, 0))) {
        HWND next = GetNextDlgTabItem(dialog, chosen, FALSE);
        if (next != nullptr && next != chosen) FocusItem(next);
    } else if (clash) {
        FocusItem(chosen);
    } else {
        SendMessageW(chosen, BM_CLICK, 0, 0);
    }
    return true;
}

}  // namespace

// The dialog class's window procedure, with the dialog manager's default processing for
// whatever the dialog procedure leaves (answers FALSE to).
LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* d = FromHandle(hwnd);
    if (d == nullptr) return 0;
    if (message == WM_NCCREATE) {
        d->isDialog = true;
        return TRUE;
    }
    if (DLGPROC proc = d->dlgProc) {
        d->msgResult = 0;
        INT_PTR result = proc(hwnd, message, wParam, lParam);
        d = FromHandle(hwnd);
        if (d == nullptr) return result;
        if (result != 0) {
            switch (message) {
            case WM_INITDIALOG:
            case 0x0039:  // WM_COMPAREITEM
            case 0x002E:  // WM_VKEYTOITEM
            case 0x002F:  // WM_CHARTOITEM
            case 0x0037:  // WM_QUERYDRAGICON
                return result;
            default:
                return d->msgResult;
            }
        }
    }
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(d);
        else
            RestoreFocus(d);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(d);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) SaveFocus(d);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CLOSE: {
        // The close box stands for the Cancel button: a disabled one beeps instead.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel != nullptr && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        for (Window* c : d->children)
            if (c->className == "Button" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELONG(c->id, DC_HASDEFID);
        return 0;
    case 0x0055:   // WM_NOTIFYFORMAT
        return 2;  // NFR_UNICODE
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace ardo

using namespace ardo;

extern "C" {

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    DialogTemplate t;
    if (!FindTemplate(instance, templateName, &t)) return nullptr;  // ERROR_RESOURCE_NAME_NOT_FOUND
    int bx, by;
    BaseUnits(t, &bx, &by);

    RECT insets = NonClientInsets(t.style, t.exStyle);
    int clientW = MulDivRound(t.cx, bx, 4), clientH = MulDivRound(t.cy, by, 8);
    int width = clientW + insets.left + insets.right, height = clientH + insets.top + insets.bottom;
    POINT pos{MulDivRound(t.x, bx, 4) - insets.left, MulDivRound(t.y, by, 8) - insets.top};
    if (!(t.style & WS_CHILD)) {
        // A popup is placed from its owner's client origin and kept inside the work area.
        const int workW = GetSystemMetrics(SM_CXSCREEN),
                  workH = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
        if (t.style & 0x0800L) {  // DS_CENTER
            pos = POINT{(workW - width) / 2, (workH - height) / 2};
        } else if (parent != nullptr && !(t.style & 0x01L)) {  // not DS_ABSALIGN
            HWND owner = parent;
            while (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD) owner = GetParent(owner);
            ClientToScreen(owner, &pos);
        }
        if (pos.x + width > workW) pos.x = workW - width;
        if (pos.y + height > workH) pos.y = workH - height;
        if (pos.x < 0) pos.x = 0;
        if (pos.y < 0) pos.y = 0;
    }

    std::u16string cls = t.className.empty() ? std::u16string(u"#32770") : Widen(t.className.c_str());
    HWND hwnd =
        CreateWindowExW(t.exStyle, reinterpret_cast<LPCWSTR>(cls.c_str()), reinterpret_cast<LPCWSTR>(t.caption.c_str()),
                        t.style & ~WS_VISIBLE, pos.x, pos.y, width, height, parent, nullptr, instance, nullptr);
    Window* d = FromHandle(hwnd);
    if (d == nullptr) return nullptr;
    d->isDialog = true;
    d->dlgProc = proc;
    d->baseX = bx;
    d->baseY = by;
    if (t.style & DS_SETFONT) {
        SendMessageW(hwnd, WM_SETFONT, kDialogFont, FALSE);
        if (!IsWindow(hwnd)) return nullptr;
    }
    for (const DialogItemTemplate& item : t.items) {
        std::u16string itemClass = Widen(item.className.c_str());
        HWND control = CreateWindowExW(
            item.exStyle | WS_EX_NOPARENTNOTIFY, reinterpret_cast<LPCWSTR>(itemClass.c_str()),
            reinterpret_cast<LPCWSTR>(item.text.c_str()), item.style, MulDivRound(item.x, bx, 4),
            MulDivRound(item.y, by, 8), MulDivRound(item.cx, bx, 4), MulDivRound(item.cy, by, 8), hwnd,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(item.id))), instance, nullptr);
        if (control == nullptr) {
            std::fprintf(stderr, "ardowin32: dialog control %d of class \"%s\" cannot be made\n", item.id,
                         item.className.c_str());
            DestroyWindow(hwnd);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, kDialogFont, FALSE);
    }
    if (!IsWindow(hwnd)) return nullptr;
    HWND focus = FirstTabStop(FromHandle(hwnd));
    if (SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam) && IsWindow(hwnd)) {
        HWND first = FirstTabStop(FromHandle(hwnd));
        if (first != nullptr) SetFocus(first);
    }
    if (!IsWindow(hwnd)) return nullptr;
    if ((t.style & WS_VISIBLE) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR) {
    // Meant for modal dialogs, which this layer does not run; a modeless dialog is hidden.
    Window* d = FromHandle(dialog);
    if (d == nullptr || !d->isDialog) return FALSE;
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = FromHandle(dialog);
    if (d == nullptr) return nullptr;
    Window* from = ItemOf(d, FromHandle(control));
    Window* next = NextItem(d->children, from, previous != FALSE, CanTakeFocus);
    return ToHandle(next != nullptr ? next : from);
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    Window* d = FromHandle(dialog);
    if (d == nullptr || !d->isDialog || rect == nullptr) return FALSE;
    rect->left = MulDivRound(rect->left, d->baseX, 4);
    rect->right = MulDivRound(rect->right, d->baseX, 4);
    rect->top = MulDivRound(rect->top, d->baseY, 8);
    rect->bottom = MulDivRound(rect->bottom, d->baseY, 8);
    return TRUE;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = FromHandle(dialog);
    Window* from = d != nullptr ? ItemOf(d, FromHandle(control)) : nullptr;
    if (from == nullptr) return nullptr;
    Window* next = NextItem(GroupOf(d, from), from, previous != FALSE,
                            [](Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED); });
    return ToHandle(next != nullptr ? next : from);
}

// The dialog manager's keyboard interface: Tab and Shift+Tab move the focus through the
// tab stops, the arrows through the group unless the item wants them, Enter chooses the
// focused push button or else the default one (IDOK when there is none), Escape is IDCANCEL,
// and a character (with Alt, or on an item that takes no typing) is an access key.
// Every other message for the dialog or its items is translated and dispatched.
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG message) {
    Window* d = FromHandle(dialog);
    if (d == nullptr || message == nullptr) return FALSE;
    Window* target = FromHandle(message->hwnd);
    if (target == nullptr || (target != d && ItemOf(d, target) == nullptr)) return FALSE;
    if (message->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        if (!IsWindow(dialog)) return TRUE;
        HWND focus = GetFocus();
        Window* item = ItemOf(d, FromHandle(focus));
        if (!(code & DLGC_WANTMESSAGE)) {
            switch (message->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                if (HWND next = GetNextDlgTabItem(dialog, ToHandle(item), GetKeyState(VK_SHIFT) < 0 ? TRUE : FALSE))
                    SetFocus(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS) break;
                if (item != nullptr) {
                    // To the next item of the group, whatever it is: a static text in the
                    // group takes the focus too, as the system's dialog manager gives it.
                    BOOL back = message->wParam == VK_LEFT || message->wParam == VK_UP ? TRUE : FALSE;
                    HWND next = GetNextDlgGroupItem(dialog, ToHandle(item), back);
                    if (next != nullptr && next != ToHandle(item) && IsWindow(next)) SetFocus(next);
                }
                return TRUE;
            case VK_RETURN: {
                if (item != nullptr && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item->id, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(ToHandle(item)));
                    return TRUE;
                }
                LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
                if (button != nullptr) {
                    if (IsWindowEnabled(button))
                        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(def), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(button));
                } else {
                    SendMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                }
                return TRUE;
            }
            case VK_ESCAPE:
                SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            default:
                break;
            }
        }
    } else if (message->message == WM_CHAR || message->message == WM_SYSCHAR) {
        // A character is an access key with Alt, and without it too where the item with
        // the focus takes no typing (a button).
        if (message->message == WM_CHAR) {
            LRESULT code =
                SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
            if (!IsWindow(dialog)) return TRUE;
            if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) || (message->wParam == '\t' && (code & DLGC_WANTTAB))) {
                DispatchMessageW(message);
                return TRUE;
            }
        }
        if (ChooseAccessKey(d, message->wParam)) return TRUE;
        DispatchMessageW(message);
        return TRUE;
    }
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (buffer != nullptr && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Leading and trailing blanks are skipped; anything else that is not a decimal digit, or a
    // value out of range, fails the translation with 0.
    if (translated != nullptr) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return 0;
    std::u16string text;
    text.resize(static_cast<size_t>(GetWindowTextLengthW(item)) + 1);
    int n = GetWindowTextW(item, reinterpret_cast<LPWSTR>(&text[0]), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(n));
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-' && !isSigned) return 0;
        negative = text[i] == u'-';
        ++i;
    }
    size_t digitsStart = i;
    unsigned long long value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + static_cast<unsigned>(text[i] - u'0');
        if (value > 0xFFFFFFFFull) return 0;
        ++i;
    }
    if (i == digitsStart) return 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i != text.size()) return 0;
    if (isSigned) {
        if (negative ? value > 2147483648ull : value > 2147483647ull) return 0;
        long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        if (translated != nullptr) *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(v));
    }
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) { return init != nullptr ? TRUE : FALSE; }

}  // extern "C"
