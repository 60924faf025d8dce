// The standard controls: static text, edit field, button and check box, and the drop-down
// combo box, with the notifications they send their parent as Windows' controls do.
#include "platform/src/window_internal.h"

#include <algorithm>

namespace ardo {
namespace {

struct ButtonData : ControlData {
    int check = BST_UNCHECKED;
    bool spaceDown = false;  // the space bar went down on the button: its release clicks
};

struct ComboData : ControlData {
    std::vector<std::u16string> items;
    int selection = -1;
    int listHeight = 0;   // of the dropped list, from the height the box was given
    HWND list = nullptr;  // the dropped list while it is open
};

// A drop-down combo box's closed height, and the heights of its field and of a list entry,
// for the 13-pixel dialog font: the field is the entry height 13 + 2 and a 3-pixel sunken
// frame above and below.
constexpr int kComboClosedHeight = 21;
constexpr int kComboFieldHeight = 15;
constexpr int kComboEntryHeight = 13;
constexpr int kComboListBorders = 2;  // the list's border, above and below

// A field takes 30000 units until its limit is set, as the system's edit fields do; a
// limit of 0 is the largest a single-line field can have.
constexpr size_t kEditInitialLimit = 30000;
constexpr size_t kEditLargestLimit = 0x7FFFFFFE;

struct EditData : ControlData {
    size_t limit = kEditInitialLimit;
    size_t selStart = 0;
    size_t selEnd = 0;
};

EditData* EditOf(Window* w) {
    if (!w->data) w->data = std::make_unique<EditData>();
    return static_cast<EditData*>(w->data.get());
}

ButtonData* ButtonOf(Window* w) {
    if (!w->data) w->data = std::make_unique<ButtonData>();
    return static_cast<ButtonData*>(w->data.get());
}

ComboData* ComboOf(Window* w) {
    if (!w->data) w->data = std::make_unique<ComboData>();
    return static_cast<ComboData*>(w->data.get());
}

bool IsCheckType(DWORD style) {
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case 4:  // BS_RADIOBUTTON
    case 9:  // BS_AUTORADIOBUTTON
        return true;
    default:
        return false;
    }
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameTextNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_SETTEXT:
        // Text set by the program is not held to the limit; only what the user enters is.
        w->text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
        EditOf(w)->selStart = EditOf(w)->selEnd = 0;
        // A single-line field reports text set by WM_SETTEXT as a change, as typing does.
        if (!(w->style & 0x0004L)) {  // ES_MULTILINE
            NotifyParentCommand(w, EN_UPDATE);
            if ((w = FromHandle(hwnd)) != nullptr) NotifyParentCommand(w, EN_CHANGE);
        }
        return TRUE;
    case EM_LIMITTEXT:
        EditOf(w)->limit = wParam == 0 ? kEditLargestLimit : std::min<size_t>(wParam, kEditLargestLimit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(EditOf(w)->limit);
    case EM_SETSEL: {
        // -1 as the start takes the selection away; an end of -1 (or past the text) is its end.
        EditData* e = EditOf(w);
        intptr_t start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
        size_t n = w->text.size();
        if (start < 0) {
            e->selStart = e->selEnd = std::min(e->selEnd, n);
            return 0;
        }
        e->selStart = std::min(static_cast<size_t>(start), n);
        e->selEnd = end < 0 ? n : std::min(static_cast<size_t>(end), n);
        if (e->selStart > e->selEnd) std::swap(e->selStart, e->selEnd);
        return 0;
    }
    case EM_GETSEL: {
        const EditData* e = EditOf(w);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(e->selStart);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e->selEnd);
        return MAKELONG(std::min<size_t>(e->selStart, 0xFFFF), std::min<size_t>(e->selEnd, 0xFFFF));
    }
    case EM_REPLACESEL: {
        // What the user types or pastes: the field takes no more than its limit, and says so.
        EditData* e = EditOf(w);
        std::u16string typed = FromWide(reinterpret_cast<LPCWSTR>(lParam));
        size_t start = std::min(e->selStart, w->text.size()), end = std::min(e->selEnd, w->text.size());
        size_t kept = w->text.size() - (end - start);
        size_t room = kept < e->limit ? e->limit - kept : 0;
        bool full = typed.size() > room;
        if (full) typed.resize(room);
        w->text.replace(start, end - start, typed);
        e->selStart = e->selEnd = start + typed.size();
        if (full) {
            NotifyParentCommand(w, EN_MAXTEXT);
            if ((w = FromHandle(hwnd)) == nullptr) return 0;
        }
        if (!typed.empty() || end > start) {
            NotifyParentCommand(w, EN_UPDATE);
            if ((w = FromHandle(hwnd)) != nullptr) NotifyParentCommand(w, EN_CHANGE);
        }
        return 0;
    }
    case EM_GETRECT: {
        // The text's rectangle: the field inside the border it draws itself, as a system edit
        // field with the dialog's bitmap font has it (no margins beside the text).
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr) return 0;
        *r = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        if (w->style & WS_BORDER) {
            r->left += 2;
            r->right -= 2;
            if (r->bottom - r->top >= 13 + 4) {
                r->top += 2;
                r->bottom -= 2;
            }
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        NotifyParentCommand(w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParentCommand(w, EN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case BM_GETCHECK:
        return IsCheckType(w->style) ? ButtonOf(w)->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckType(w->style)) ButtonOf(w)->check = static_cast<int>(wParam) & 3;
        return 0;
    case WM_GETDLGCODE:
        switch (w->style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case 4:
        case 9:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) ButtonOf(w)->spaceDown = true;
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE || !ButtonOf(w)->spaceDown) return 0;
        ButtonOf(w)->spaceDown = false;
        [[fallthrough]];
    case BM_CLICK: {
        // A click reaches only an enabled button; it takes the focus, an automatic check box
        // toggles, and the parent hears BN_CLICKED.
        if (w->style & WS_DISABLED) return 0;
        SetFocus(hwnd);
        if ((w = FromHandle(hwnd)) == nullptr) return 0;
        ButtonData* b = ButtonOf(w);
        switch (w->style & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX:
            b->check = b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            break;
        case BS_AUTO3STATE:
            b->check = (b->check + 1) % 3;
            break;
        case 9:
            b->check = BST_CHECKED;
            break;
        default:
            break;
        }
        NotifyParentCommand(w, BN_CLICKED);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return 0;
    ComboData* c = ComboOf(w);
    const int count = static_cast<int>(c->items.size());
    switch (message) {
    case WM_NCCREATE:
        // A drop-down combo box is as tall as its selection field; the dropped list gets the
        // height given at creation less the field, its frame and a 3-pixel gap, as Windows'
        // combo box measures it (30 dialog units, 49 pixels, leave a 25-pixel list).
        if ((w->style & 3) == 2 || (w->style & 3) == 3) {
            c->listHeight = std::max(0, static_cast<int>(w->rect.bottom - w->rect.top) - (kComboClosedHeight + 3));
            w->rect.bottom = w->rect.top + kComboClosedHeight;
        }
        return TRUE;
    case WM_WINDOWPOSCHANGING: {
        // A new height sets the dropped list's only when it is more than the closed height
        // (a layout that merely keeps the box as tall as it is leaves the list alone); the
        // box itself stays closed-height.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr || (pos->flags & SWP_NOSIZE) || ((w->style & 3) != 2 && (w->style & 3) != 3)) return 0;
        if (pos->cy > kComboClosedHeight) c->listHeight = pos->cy - kComboClosedHeight;
        pos->cy = kComboClosedHeight;
        return 0;
    }
    case CB_GETITEMHEIGHT:
        return static_cast<intptr_t>(wParam) == -1 ? kComboFieldHeight : kComboEntryHeight;
    case CB_GETDROPPEDCONTROLRECT: {
        // The box's top left corner and the list's width and height, on the screen.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r == nullptr) return CB_ERR;
        GetWindowRect(hwnd, r);
        r->bottom = r->top + c->listHeight;
        return TRUE;
    }
    case CB_SHOWDROPDOWN: {
        if (wParam && c->list == nullptr) {
            NotifyParentCommand(w, CBN_DROPDOWN);
            if ((w = FromHandle(hwnd)) == nullptr) return TRUE;
            c = ComboOf(w);
            // The list shrinks to its entries when it has more room than they need; with less
            // it keeps its height and scrolls.
            const int entries = static_cast<int>(c->items.size());
            int height = c->listHeight;
            if (entries > 0 && entries * kComboEntryHeight < height - kComboListBorders)
                height = entries * kComboEntryHeight + kComboListBorders;
            RECT box;
            GetWindowRect(hwnd, &box);
            c->list =
                CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"ComboLBox"), nullptr, WS_POPUP | WS_BORDER, box.left,
                                box.bottom, box.right - box.left, height, hwnd, nullptr, nullptr, nullptr);
            if (c->list != nullptr)
                SetWindowPos(c->list, nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else if (!wParam && c->list != nullptr) {
            HWND list = c->list;
            c->list = nullptr;
            DestroyWindow(list);
            if ((w = FromHandle(hwnd)) != nullptr) NotifyParentCommand(w, CBN_CLOSEUP);
        }
        return TRUE;
    }
    case WM_DESTROY:
        if (c->list != nullptr) {
            HWND list = c->list;
            c->list = nullptr;
            DestroyWindow(list);
        }
        return 0;
    case CB_ADDSTRING:
        c->items.push_back(FromWide(reinterpret_cast<LPCWSTR>(lParam)));
        return count;
    case CB_INSERTSTRING: {
        int at = static_cast<int>(static_cast<intptr_t>(wParam));
        if (at == -1) at = count;
        if (at < 0 || at > count) return CB_ERR;
        c->items.insert(c->items.begin() + at, FromWide(reinterpret_cast<LPCWSTR>(lParam)));
        if (c->selection >= at) ++c->selection;
        return at;
    }
    case CB_DELETESTRING: {
        int at = static_cast<int>(static_cast<intptr_t>(wParam));
        if (at < 0 || at >= count) return CB_ERR;
        c->items.erase(c->items.begin() + at);
        if (c->selection == at)
            c->selection = -1;
        else if (c->selection > at)
            --c->selection;
        return count - 1;
    }
    case CB_RESETCONTENT:
        c->items.clear();
        c->selection = -1;
        return TRUE;
    case CB_GETCOUNT:
        return count;
    case CB_SETCURSEL: {
        int at = static_cast<int>(static_cast<intptr_t>(wParam));
        if (at < 0 || at >= count) {
            c->selection = -1;  // out of range (or -1): nothing is selected
            return CB_ERR;
        }
        c->selection = at;
        return at;
    }
    case CB_GETCURSEL:
        return c->selection;
    case CB_GETLBTEXTLEN: {
        int at = static_cast<int>(static_cast<intptr_t>(wParam));
        return at < 0 || at >= count ? CB_ERR : static_cast<LRESULT>(c->items[static_cast<size_t>(at)].size());
    }
    case CB_GETLBTEXT: {
        // As in Windows, the buffer must hold CB_GETLBTEXTLEN + 1 characters.
        int at = static_cast<int>(static_cast<intptr_t>(wParam));
        if (at < 0 || at >= count || lParam == 0) return CB_ERR;
        const std::u16string& item = c->items[static_cast<size_t>(at)];
        return CopyOut(item, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(item.size()) + 1);
    }
    case CB_GETDROPPEDSTATE:
        return c->list != nullptr ? TRUE : FALSE;
    case WM_GETTEXT: {
        std::u16string shown = c->selection >= 0 ? c->items[static_cast<size_t>(c->selection)] : w->text;
        return CopyOut(shown, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(c->selection >= 0 ? c->items[static_cast<size_t>(c->selection)].size()
                                                      : w->text.size());
    case WM_SETTEXT: {
        std::u16string text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
        if ((w->style & 3) != 3) {
            w->text = text;
            return TRUE;
        }
        // A drop-down list shows only its entries: the text selects the matching entry.
        for (int i = 0; i < count; ++i) {
            if (SameTextNoCase(c->items[static_cast<size_t>(i)], text)) {
                c->selection = i;
                return TRUE;
            }
        }
        return CB_ERR;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        // The arrows step through the list's entries, Home and End go to its ends; a new
        // selection is told to the parent.
        if (count == 0) return 0;
        int at = c->selection;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            at = at < 0 ? 0 : std::max(0, at - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            at = at < 0 ? 0 : std::min(count - 1, at + 1);
            break;
        case VK_HOME:
            at = 0;
            break;
        case VK_END:
            at = count - 1;
            break;
        default:
            return 0;
        }
        if (at == c->selection) return 0;
        c->selection = at;
        NotifyParentCommand(w, CBN_SELCHANGE);
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParentCommand(w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParentCommand(w, CBN_KILLFOCUS);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The dropped list of a combo box: it only shows the entries.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LB_GETITEMHEIGHT) return kComboEntryHeight;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT SendAnsi(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_SETTEXT:
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        if (message != WM_SETTEXT && w->className != "ComboBox") break;
        std::u16string wide = Widen(reinterpret_cast<LPCSTR>(lParam));
        return Send(w, message, wParam, lParam == 0 ? 0 : reinterpret_cast<LPARAM>(wide.c_str()));
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPSTR>(lParam);
        int size = static_cast<int>(wParam);
        if (out == nullptr || size <= 0) return 0;
        std::u16string wide(static_cast<size_t>(size), u'\0');
        int n = static_cast<int>(Send(w, WM_GETTEXT, wParam, reinterpret_cast<LPARAM>(&wide[0])));
        wide.resize(static_cast<size_t>(std::max(0, n)));
        return CopyOut(wide, out, size);
    }
    case CB_GETLBTEXT: {
        if (w->className != "ComboBox") break;
        LRESULT len = Send(w, CB_GETLBTEXTLEN, wParam, 0);
        if (len < 0 || lParam == 0) return CB_ERR;
        std::u16string wide(static_cast<size_t>(len) + 1, u'\0');
        Send(w, CB_GETLBTEXT, wParam, reinterpret_cast<LPARAM>(&wide[0]));
        wide.resize(static_cast<size_t>(len));
        return CopyOut(wide, reinterpret_cast<LPSTR>(lParam), static_cast<int>(len) + 1);
    }
    default:
        break;
    }
    return Send(w, message, wParam, lParam);
}

}  // namespace ardo

using namespace ardo;

extern "C" BOOL WINAPI GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    Window* w = FromHandle(combo);
    if (w == nullptr || info == nullptr || info->cbSize != sizeof(COMBOBOXINFO) || w->className != "ComboBox")
        return FALSE;
    GetClientRect(combo, &info->rcItem);
    info->rcButton = RECT{0, 0, 0, 0};
    info->stateButton = 0;
    info->hwndCombo = combo;
    info->hwndItem = nullptr;
    info->hwndList = ComboOf(w)->list;
    return TRUE;
}
