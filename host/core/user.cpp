/*
 * Stands in for a person at the plug-in's dialog, the score window and the host's menu bar, acting
 * through window messages or synthesized keys and mouse moves, and reading back what the windows
 * show. Most paths start from the front dialog that the dialog side reports, narrow down to an
 * item that can be used, act on it, and then run Pump so that queued work is done before the
 * caller looks. Message boxes and beeps travel the other way: hooks set up in the constructor
 * bring them into the session's notices and beep count until the destructor takes the hooks away.
 * The plug-in's own code can run inside a sent message and close windows, so handles are tested
 * again after such steps.
 */
#include "host/core/user.h"

#include "host/core/docwindow.h"
#include "host/core/document.h"

#if !defined(_WIN32)
#include <ardo_platform.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

namespace mnhost {
namespace {

// Copies unit by unit up to the terminating zero, so the text must have one; null gives an empty
// string.
std::u16string FromWide(LPCWSTR text) {
    std::u16string out;
    if (text == nullptr) return out;
    for (const WCHAR* p = text; *p != 0; ++p) out.push_back(static_cast<char16_t>(*p));
    return out;
}

#if !defined(_WIN32)
int BoxHook(void* context, HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    return static_cast<User*>(context)->AnswerMessageBox(text, caption, type);
}
void BeepHook(void* context, UINT) { static_cast<User*>(context)->HearBeep(); }
#else
// On Windows the plug-in's message boxes are real ones. The user reads each box as it comes
// to the front and answers it with OK, through a hook on the thread's window activations.
User* gAnsweringUser = nullptr;
HHOOK gBoxHook = nullptr;

// Runs while a window of this thread is about to become active. A box is recognised, its caption,
// text and icon are read into AnswerMessageBox, and OK is then posted to it. The return value of
// AnswerMessageBox is not used here: the posted command is what closes the box.
LRESULT CALLBACK ActivationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && gAnsweringUser != nullptr) {
        HWND box = reinterpret_cast<HWND>(wParam);
        char className[16] = {};
        GetClassNameA(box, className, sizeof className);
        // A message box is a system dialog with its text in item 0xFFFF; the plug-in's own
        // dialog has no such item.
        HWND textItem = GetDlgItem(box, 0xFFFF);
        // "#32770" is the class that Windows gives its dialogs. The text item sets a message box
        // apart from most of them, and a dialog that has an item 102 is passed over even if it has
        // such a text item too.
        if (std::string(className) == "#32770" && textItem != nullptr && GetDlgItem(box, 102) == nullptr) {
            WCHAR caption[512] = {};
            WCHAR text[4096] = {};
            GetWindowTextW(box, caption, 512);
            // Both buffers are zeroed and fixed in size, so a text of more than 4095 units arrives
            // cut, with its terminator in place.
            GetWindowTextW(textItem, text, 4096);
            // The box's icon is the one icon static among its items; which system icon it
            // shows tells the kind of box.
            UINT type = MB_OK;
            for (HWND item = GetWindow(box, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
                char itemClass[16] = {};
                GetClassNameA(item, itemClass, sizeof itemClass);
                if (lstrcmpiA(itemClass, "Static") != 0 || (GetWindowLongW(item, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
                    continue;
                HICON icon = reinterpret_cast<HICON>(SendMessageW(item, STM_GETICON, 0, 0));
                if (icon == nullptr || (GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE) == 0) continue;  // no icon
                // LoadIcon hands out one shared handle for each system icon, so comparing handles
                // is enough. An icon that is neither of these two, the question mark for one,
                // counts as a warning.
                if (icon == LoadIcon(nullptr, IDI_INFORMATION))
                    type = MB_ICONINFORMATION;
                else if (icon == LoadIcon(nullptr, IDI_ERROR))
                    type = MB_ICONERROR;
                else
                    type = MB_ICONWARNING;
                break;
            }
            gAnsweringUser->AnswerMessageBox(text, caption, type);
            // Posted and not sent: the box is still being activated at this point, and the command
            // has to wait in the queue until the box's own loop picks it up.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(gBoxHook, code, wParam, lParam);
}

// Alt and a key that no access key takes goes to the menu bar; where no menu takes it either
// (the window answers WM_MENUCHAR with MNC_IGNORE) user32 beeps, by a path the plug-in's
// import does not pass. The user hears it all the same.
HHOOK gMenuCharHook = nullptr;

LRESULT CALLBACK MenuCharHook(int code, WPARAM wParam, LPARAM lParam) {
    // This kind of hook is called after the window procedure has returned, so lResult already
    // holds the window's answer, with the menu code in its high word.
    if (code == HC_ACTION && gAnsweringUser != nullptr) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (sent->message == WM_MENUCHAR && HIWORD(sent->lResult) == MNC_IGNORE) gAnsweringUser->HearBeep();
    }
    return CallNextHookEx(gMenuCharHook, code, wParam, lParam);
}

// Takes the place of MessageBeep in another module's import table, so its signature and calling
// convention have to match. The real beep is still sounded through this module's own import; if
// that slot were redirected too, the call would come straight back here.
BOOL WINAPI HeardBeep(UINT type) {
    if (gAnsweringUser != nullptr) gAnsweringUser->HearBeep();
    return MessageBeep(type);
}
#endif

}  // namespace

std::string Utf8FromUtf16(const std::u16string& text) { return Utf16ToUtf8(text); }

// Each byte that the decoder rejects becomes one U+FFFD and reading goes on at the next byte, so
// "a", a rejected byte and "b" give three units. A sequence cut off at the end gives a single
// U+FFFD however many bytes it has left.
std::u16string Utf16FromUtf8(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t length = 0;
        const Utf8Step step = DecodeUtf8At(text, i, &cp, &length);
        if (step == Utf8Step::kDecoded) {
            AppendUtf16(cp, &out);
            i += length;
            continue;
        }
        // What cannot be read shows as the replacement character; a cut-off sequence ends the text.
        out.push_back(u'\uFFFD');
        if (step == Utf8Step::kCutOff) break;
        ++i;
    }
    return out;
}

// The hooks keep the bare address of this object, so it must stay where it is for as long as they
// are set. There is one slot for the listening user, so a second User takes over from the first.
User::User(Session& session, DialogSide& side) : session_(session), side_(side) {
#if !defined(_WIN32)
    ArdoSetMessageBoxHook(BoxHook, this);
    ArdoSetBeepHook(BeepHook, this);
#else
    gAnsweringUser = this;
    // The hooks are bound to the calling thread, so the User has to be made on the thread that
    // runs the plug-in's windows. A null module is right because the procedures live in this
    // process and serve one of its own threads.
    gBoxHook = SetWindowsHookExW(WH_CBT, ActivationHook, nullptr, GetCurrentThreadId());
    gMenuCharHook = SetWindowsHookExW(WH_CALLWNDPROCRET, MenuCharHook, nullptr, GetCurrentThreadId());
#endif
}

User::~User() {
#if !defined(_WIN32)
    ArdoSetMessageBoxHook(nullptr, nullptr);
    ArdoSetBeepHook(nullptr, nullptr);
#else
    // A hook that could not be set left its handle null, hence the tests. The hooks go before the
    // pointer to this object is cleared, and the hook procedures test that pointer as well.
    if (gBoxHook != nullptr) UnhookWindowsHookEx(gBoxHook);
    gBoxHook = nullptr;
    if (gMenuCharHook != nullptr) UnhookWindowsHookEx(gMenuCharHook);
    gMenuCharHook = nullptr;
    gAnsweringUser = nullptr;
#endif
}

#if defined(_WIN32)
// Redirects a loaded module's calls to MessageBeep by rewriting its import table in memory. The
// offsets in the headers count from the module's base, which holds because the loader has already
// mapped it. Calls that reach MessageBeep by ordinal or by an address looked up at run time do not
// pass through the rewritten slot.
void User::HearBeepsOf(HMODULE library) {
    auto* base = reinterpret_cast<unsigned char*>(library);
    if (base == nullptr) return;
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    for (auto* from = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); from->Name != 0;
         ++from) {
        // The search goes on past a match, since a module may hold more than one descriptor for
        // the same library. Without the original thunks the import names cannot be read, because
        // the loader has put addresses over the other array.
        if (lstrcmpiA(reinterpret_cast<char*>(base + from->Name), "user32.dll") != 0 || from->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + from->FirstThunk);
        // The two arrays run in step: names keeps what was asked for and slots holds the address
        // the loader found for it. The slot to rewrite is therefore the one at the same index as
        // the matching name, and both pointers must move together.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<char*>(byName->Name), "MessageBeep") != 0) continue;
            DWORD was = 0;
            // The table's page may be read-only, so it is opened for the one write and then put
            // back to its former protection. The second call also needs somewhere to store the old
            // value, which is why was is passed twice.
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) continue;
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&HeardBeep);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
        }
    }
}
#else
void User::HearBeepsOf(HMODULE) {}  // the beep hook of the window layer hears every beep
#endif

// Records the box as a notice and answers OK whatever buttons it offers. The icon comes from the
// masked bits alone: MB_OKCANCEL with MB_ICONERROR is 0x11, which masks to 0x10 and gives "error".
// MB_ICONQUESTION, 0x20, has no case of its own and ends as "warning".
int User::AnswerMessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    Notice notice;
    switch (type & MB_ICONMASK) {
    case 0:
        notice.icon = "none";
        break;
    case MB_ICONERROR:
        notice.icon = "error";
        break;
    case MB_ICONINFORMATION:
        notice.icon = "info";
        break;
    default:
        notice.icon = "warning";
        break;
    }
    notice.caption = Utf8FromUtf16(FromWide(caption));
    notice.text = Utf8FromUtf16(FromWide(text));
    session_.notices.push_back(notice);
    // Called after the notice is in the session and before the box gets its answer, so the
    // callback finds the notice recorded and the box still open.
    if (whileNoticeOpen) whileNoticeOpen(notice);
    return IDOK;
}

void User::HearBeep() { session_.beeps++; }

HWND User::Dialog() const { return side_.FrontDialog(); }

// Windows disables an owner while its modal box is up, so a dialog behind such a box does not
// count as usable, just as a person could not click it.
bool User::DialogUsable() const {
    HWND d = Dialog();
    return d != nullptr && IsWindowVisible(d) && IsWindowEnabled(d);
}

// The gate for acting on an item: it yields null unless a person could reach the item now.
// mustBeEnabled relaxes the test for the item alone; the dialog itself has to be visible and
// enabled in either case. TextOf goes round this gate and can read hidden or greyed items.
HWND User::Item(int itemId, bool mustBeEnabled) const {
    if (!DialogUsable()) return nullptr;
    HWND item = GetDlgItem(Dialog(), itemId);
    if (item == nullptr || !IsWindowVisible(item)) return nullptr;
    if (mustBeEnabled && !IsWindowEnabled(item)) return nullptr;
    return item;
}

HWND User::Tree() const {
    HWND d = Dialog();
    if (d == nullptr) return nullptr;
    // The search runs by item number and not by position in the dialog, so of two tree views the
    // one with the lower number is found. It can take 65536 lookups, so keep the handle within a
    // method and do not ask again in a loop.
    for (int id = 0; id < 0x10000; ++id) {  // the first tree view among the dialog's items
        HWND item = GetDlgItem(d, id);
        if (item == nullptr) continue;
        uint16_t name[32] = {0};
        GetClassNameW(item, reinterpret_cast<LPWSTR>(name), 32);
        if (Utf8FromUtf16(FromWide(reinterpret_cast<LPCWSTR>(name))) == "SysTreeView32") return item;
    }
    return nullptr;
}

// Lists the tree from top to bottom as it would look with every branch open, collapsed ones
// included. With roots A and D, and B and C under A, the stack first holds D, A; taking A adds C,
// B; the result is A, B, C, D with depths 0, 1, 1, 0.
std::vector<User::TreeEntry> User::TreeItems() const {
    std::vector<TreeEntry> out;
    HWND tree = Tree();
    if (tree == nullptr) return out;
    struct Frame {
        HTREEITEM item;
        int depth;
    };
    std::vector<Frame> stack;
    auto push = [&](HTREEITEM first, int depth) {
        std::vector<HTREEITEM> siblings;
        for (HTREEITEM h = first; h != nullptr; h = reinterpret_cast<HTREEITEM>(SendMessageW(
                                                    tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h))))
            siblings.push_back(h);
        // Pushed in reverse so that the first sibling is on top of the stack and comes out first.
        // Pushed forwards, siblings would be listed from last to first and the counting in
        // SelectTreeNodeAt would go wrong.
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back(Frame{*it, depth});
    };
    push(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0);
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        // Zeroed first, so an item whose text cannot be fetched is listed with an empty name.
        // Names are cut at 511 units.
        uint16_t text[512] = {0};
        TVITEMW item{};
        item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
        item.hItem = f.item;
        item.pszText = reinterpret_cast<LPWSTR>(text);
        item.cchTextMax = 512;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        out.push_back(
            TreeEntry{f.item, Utf8FromUtf16(FromWide(reinterpret_cast<LPCWSTR>(text))), f.depth, item.lParam});
        push(reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(f.item))),
             f.depth + 1);
    }
    return out;
}

// Takes the first match in top-to-bottom order, at whatever depth. Where a name occurs twice, the
// later one has to be reached by position or by its handle.
bool User::SelectTreeNode(const std::string& text) {
    for (const TreeEntry& e : TreeItems())
        if (e.text == text) return SelectTreeItem(e.item);
    return false;
}

// Both positions count from 0, and a negative child means the top item itself. For top 1, child 0
// over depths 0, 1, 1, 0, 1: the first root makes tops 0 and its two children are not counted, the
// second root makes tops 1, and the item after it makes children 0 and is selected. Deeper items
// are passed over, and a position past the end gives false.
bool User::SelectTreeNodeAt(int top, int child) {
    int tops = -1;
    int children = -1;
    for (const TreeEntry& e : TreeItems()) {
        if (e.depth == 0) {
            ++tops;
            children = -1;
            if (tops == top && child < 0) return SelectTreeItem(e.item);
        } else if (e.depth == 1 && tops == top && ++children == child) {
            return SelectTreeItem(e.item);
        }
    }
    return false;
}

// A null item is refused here because TVM_SELECTITEM would take it as a wish to clear the
// selection. The tree notifies the dialog while the message is being handled, so the dialog's
// reaction has begun before Pump runs.
bool User::SelectTreeItem(HTREEITEM item) {
    HWND tree = Tree();
    if (tree == nullptr || item == nullptr || !DialogUsable() || !IsWindowVisible(tree) || !IsWindowEnabled(tree))
        return false;
    SetFocus(tree);
    bool ok = SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
    Pump();
    return ok;
}

HTREEITEM User::SelectedTreeItem() const {
    HWND tree = Tree();
    return tree == nullptr ? nullptr : reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

bool User::Type(int itemId, const std::string& text) {
    HWND item = Item(itemId, true);
    if (item == nullptr) return false;
    SetFocus(item);
    // The field reports the new text to the dialog itself (EN_UPDATE, EN_CHANGE). What it
    // held is selected and typed over: as with keys, the field takes no more than its limit.
    std::u16string wide = Utf16FromUtf8(text);
    // Setting the focus or the selection can run the dialog's code, which may destroy the field,
    // so it is looked at again before each message. The method still returns true then: it tells
    // that there was a field to type in, not what the field holds now. Empty text clears the
    // field.
    if (IsWindow(item)) SendMessageW(item, EM_SETSEL, 0, -1);
    if (IsWindow(item)) SendMessageW(item, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
    Pump();
    return true;
}

// A missing item and an empty one both give "". Hidden and disabled items are read as well.
std::string User::TextOf(int itemId) const {
    HWND d = Dialog();
    HWND item = d != nullptr ? GetDlgItem(d, itemId) : nullptr;
    if (item == nullptr) return std::string();
    int length = GetWindowTextLengthW(item);
    // One unit more than the length leaves room for the terminator and keeps &text[0] valid for an
    // empty field. The count that GetWindowTextW returns leaves the terminator out, so the resize
    // drops it.
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    int n = GetWindowTextW(item, reinterpret_cast<LPWSTR>(&text[0]), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return Utf8FromUtf16(text);
}

// Positions count from 1 as a person counts them, so position 3 selects index 2. 0, or anything
// above the number of entries, is refused before the focus moves.
bool User::PickPopup(int itemId, int position) {
    HWND item = Item(itemId, true);
    if (item == nullptr) return false;
    LRESULT count = SendMessageW(item, CB_GETCOUNT, 0, 0);
    if (position < 1 || position > count) return false;
    SetFocus(item);
    SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
    // CB_SETCURSEL does not tell the parent about the change, so the notification is sent by hand,
    // as a pick with the mouse would cause it. The dialog is asked for again because the focus
    // change may have closed it.
    HWND d = Dialog();
    if (d != nullptr && IsWindow(item))
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(itemId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
    Pump();
    return true;
}

User::FocusState User::Focus() const {
    FocusState state;
    HWND dialog = Dialog();
    auto name = [&](HWND w) -> std::string {
        if (w == nullptr) return "none";
        if (dialog != nullptr && w == dialog) return "task window";
        if (w == side_.mainWindow || (side_.documentWindow != nullptr && w == side_.documentWindow))
            return "main window";
        return "other";
    };
    // GetActiveWindow and GetFocus see the windows of the calling thread, so "none" can also mean
    // that another program is in front.
    state.active = name(GetActiveWindow());
    HWND focus = GetFocus();
    if (dialog != nullptr && focus != nullptr && focus != dialog) {
        // Climbs from the focused window to the dialog's direct child that holds it, so the edit
        // field inside a combo box is reported under the combo box's number. When an item is
        // found, focusWindow is left as the state was created.
        for (HWND w = focus; w != nullptr; w = GetParent(w)) {
            if (GetParent(w) == dialog) {
                state.focusItem = GetDlgCtrlID(w);
                return state;
            }
            // For a window that is not a child, GetParent gives its owner, so the climb ends here
            // and does not go on into a window that merely owns this one.
            if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
        }
    }
    state.focusWindow = name(focus);
    return state;
}

namespace {

// Lower case lets "Button" and "BUTTON" compare equal. The buffer keeps 15 characters, enough for
// the class names this is compared with; a longer class name comes back cut.
std::string ClassOf(HWND item) {
    char className[16] = {};
    GetClassNameA(item, className, sizeof className);
    std::string lower(className);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

std::u16string WindowText(HWND item) {
    int length = GetWindowTextLengthW(item);
    std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
    int n = GetWindowTextW(item, reinterpret_cast<LPWSTR>(&text[0]), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// The label a screen reader announces an item by: the static text right before it among
// the dialog's visible items, in the dialog's order.
bool LabelOf(HWND item, std::string* label) {
    // Siblings come in the dialog's order, so a hidden button between a static and its field is
    // stepped over, while a visible one means there is no label. On false, *label is left alone.
    HWND before = GetWindow(item, GW_HWNDPREV);
    while (before != nullptr && !IsWindowVisible(before)) before = GetWindow(before, GW_HWNDPREV);
    if (before == nullptr || ClassOf(before) != "static") return false;
    *label = Utf8FromUtf16(WindowText(before));
    return true;
}

// How many of the field's characters it shows at once: those that fit, from the first, in
// the rectangle it draws its text in.
int VisibleUnits(HWND field, const std::u16string& text) {
    // The text rectangle leaves out the field's borders and margins, which the window's width
    // would count as room.
    RECT room{};
    SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    int width = static_cast<int>(room.right - room.left);
    if (text.empty() || width <= 0) return 0;
#if defined(_WIN32)
    HDC dc = GetDC(field);
    if (dc == nullptr) return 0;
    // A fresh device context carries the system font. Without selecting the field's own font the
    // count would be for letters of another width.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(field, WM_GETFONT, 0, 0)));
    INT fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), width, &fit,
                          nullptr, &size);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    return fit;
#else
    // The window layer draws no text: each unit counts as the dialog font's average width.
    const int kAverageWidth = 6;
    // A field 100 wide with 20 units of text shows 100 / 6 = 16 of them; with 10 units it shows
    // all 10.
    return std::min(static_cast<int>(text.size()), width / kAverageWidth);
#endif
}

}  // namespace

std::vector<User::PopupState> User::Popups() const {
    std::vector<PopupState> out;
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return out;
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        if (ClassOf(item) != "combobox" || !IsWindowVisible(item)) continue;
        RECT dropped{};
        SendMessageW(item, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        // The values are given in the order of the struct's members, so a change to PopupState has
        // to be followed here. The dropped rectangle describes the list as it would open, so its
        // height can be read while the list is closed.
        PopupState state{GetDlgCtrlID(item),
                         static_cast<int>(SendMessageW(item, CB_GETCOUNT, 0, 0)),
                         static_cast<int>(SendMessageW(item, CB_GETITEMHEIGHT, 0, 0)),
                         static_cast<int>(dropped.bottom - dropped.top),
                         RECT{},
                         false,
                         std::string()};
        GetWindowRect(item, &state.rect);
        state.hasLabel = LabelOf(item, &state.label);
        out.push_back(state);
    }
    return out;
}

std::vector<User::FieldState> User::Fields() const {
    std::vector<FieldState> out;
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return out;
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        if (ClassOf(item) != "edit" || !IsWindowVisible(item)) continue;
        RECT r{};
        GetWindowRect(item, &r);
        std::u16string text = WindowText(item);
        // The limit passes through unsigned long so that a very large one is not read as negative:
        // where that type has 32 bits, an answer of -1 becomes 4294967295.
        FieldState state{GetDlgCtrlID(item),
                         static_cast<int>(r.right - r.left),
                         static_cast<int>(text.size()),
                         VisibleUnits(item, text),
                         static_cast<long long>(static_cast<unsigned long>(SendMessageW(item, EM_GETLIMITTEXT, 0, 0))),
                         r,
                         false,
                         std::string(),
                         Utf8FromUtf16(text)};
        state.hasLabel = LabelOf(item, &state.label);
        out.push_back(state);
    }
    return out;
}

bool User::TreeRect(RECT* rect) const {
    HWND dialog = Dialog();
    HWND tree = Tree();
    if (dialog == nullptr || !IsWindowVisible(dialog) || tree == nullptr || !IsWindowVisible(tree)) return false;
    return GetWindowRect(tree, rect) != 0;
}

// A dialog unit is a quarter of the base width across and an eighth of the base height down, so
// mapping a 4 by 8 rectangle gives the base units themselves. With a base of 6 by 13 the rectangle
// comes back as 6 by 13. On false neither output is written.
bool User::BaseUnits(int* x, int* y) const {
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return false;
    RECT units{0, 0, 4, 8};
    if (!MapDialogRect(dialog, &units)) return false;
    *x = static_cast<int>(units.right);
    *y = static_cast<int>(units.bottom);
    return true;
}

// Statics with no text are listed too, whereas Texts leaves empty texts out.
std::vector<User::StaticState> User::Statics() const {
    std::vector<StaticState> out;
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return out;
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        if (ClassOf(item) != "static" || !IsWindowVisible(item)) continue;
        StaticState state{GetDlgCtrlID(item), Utf8FromUtf16(WindowText(item)), RECT{}};
        GetWindowRect(item, &state.rect);
        out.push_back(state);
    }
    return out;
}

namespace {

// The kind decides what '&' means: in a label or button it marks the next letter and takes no
// room, in an entry it is drawn like any other character.
enum class TextKind { kLabel, kButton, kEntry };

// The room a text takes drawn as its item draws it (prefix "&" shown as the underline it
// is), at most the given width where it wraps at words.
struct Extent {
    int cx;
    int cy;
};

Extent TextExtent(HWND item, const std::u16string& text, TextKind kind, bool wraps, int width) {
    Extent out{0, 0};
#if defined(_WIN32)
    HDC dc = GetDC(item);
    if (dc == nullptr) return out;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item, WM_GETFONT, 0, 0)));
    // With DT_CALCRECT nothing is drawn and the rectangle is changed to fit the text. The width
    // limits the lines when the text wraps; a single line stretches the rectangle to the right as
    // far as it needs.
    RECT r{0, 0, width, 0};
    UINT format = DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE);
    if (kind == TextKind::kEntry) format |= DT_NOPREFIX;
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r, format);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    out.cx = static_cast<int>(r.right - r.left);
    out.cy = static_cast<int>(r.bottom - r.top);
#else
    (void)item;
    // The window layer draws no text: a unit takes the dialog font's average width, an
    // ideograph twice that, a line the font's height.
    const int kAverageWidth = 6;
    const int kLineHeight = 13;
    int total = 0;
    // For a label or button "&Close" counts 5 units, 30 wide, and "&&" counts as one '&'. A
    // character made of two surrogates counts as two wide units, since both lie above 0x2E80.
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'&' && kind != TextKind::kEntry && i + 1 < text.size()) c = text[++i];
        total += c >= 0x2E80 ? 2 * kAverageWidth : kAverageWidth;
    }
    // Rounds up: a total of 130 in a width of 100 gives (130 + 99) / 100 = 2 lines, so 100 by 26.
    // It divides by length alone and takes no account of where words break.
    int lines = wraps && width > 0 ? std::max(1, (total + width - 1) / width) : 1;
    out.cx = wraps && width > 0 ? std::min(total, width) : total;
    out.cy = lines * kLineHeight;
#endif
    return out;
}

}  // namespace

// Pairs the room each text needs with the room its item has, so a caller can compare the two. Tree
// names come first, then the other items in the dialog's order, with one result for each entry of
// a combo box.
std::vector<User::TextState> User::Texts() const {
    std::vector<TextState> out;
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return out;
    // The tree's names, each indented by its depth (and one step more for the lines at the
    // root), with a margin on each side of its text, as the tree draws them when shown.
    HWND tree = Tree();
    if (tree != nullptr && IsWindowVisible(tree)) {
        RECT client{};
        GetClientRect(tree, &client);
#if defined(_WIN32)
        const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
#else
        const int indent = 19;
#endif
        const int rootStep = (GetWindowLongPtrW(tree, GWL_STYLE) & TVS_LINESATROOT) ? 1 : 0;
        for (const TreeEntry& e : TreeItems()) {
            const std::u16string text = Utf16FromUtf8(e.text);
            Extent need = TextExtent(tree, text, TextKind::kEntry, false, 0);
            // A name's right edge, not its width, is compared with the tree's client width. At
            // depth 1 with lines at the root, an indent of 19 and a text 60 wide, it is 19 * 2 +
            // 60 + 4 = 102.
            int right = indent * (e.depth + rootStep) + need.cx + 4;
#if defined(_WIN32)
            // A name the tree shows has its own rectangle (scrolled sideways, if it is).
            RECT shown{};
            HTREEITEM asked = e.item;
            // TVM_GETITEMRECT expects the item's handle at the start of the rectangle it is to
            // fill, and memcpy puts it there without treating a RECT as a handle. For an item
            // inside a collapsed branch the call fails and the computed edge stands.
            std::memcpy(&shown, &asked, sizeof asked);
            if (SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&shown)))
                right = static_cast<int>(shown.right);
#endif
            out.push_back(TextState{GetDlgCtrlID(tree), "name", e.text, right, need.cy,
                                    static_cast<int>(client.right - client.left),
                                    static_cast<int>(client.bottom - client.top)});
        }
    }
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        if (!IsWindowVisible(item)) continue;
        const std::string kind = ClassOf(item);
        const LONG_PTR style = GetWindowLongPtrW(item, GWL_STYLE);
        RECT client{};
        GetClientRect(item, &client);
        int width = static_cast<int>(client.right - client.left);
        int height = static_cast<int>(client.bottom - client.top);
        // roomWidth serves twice, as the width to wrap at and as the room reported. Texts that are
        // empty add nothing.
        auto add = [&](const char* name, TextKind k, const std::u16string& text, bool wraps, int roomWidth,
                       int roomHeight) {
            if (text.empty()) return;
            Extent need = TextExtent(item, text, k, wraps, roomWidth);
            out.push_back(TextState{GetDlgCtrlID(item), name, Utf8FromUtf16(text), static_cast<int>(need.cx),
                                    static_cast<int>(need.cy), roomWidth, roomHeight});
        };
        if (kind == "static") {
            // A left, centred or right static wraps at words; the others keep one line.
            const LONG_PTR type = style & 0x1F;
            add("label", TextKind::kLabel, WindowText(item), type <= 2, width, height);
        } else if (kind == "button") {
            // Types 0 and 1 are the push buttons and 7 is the group box, which keeps its full
            // width. With an edge of 2, a push button loses 2 * 2 + 2 = 6.
            const LONG_PTR type = style & 0x0F;
            int room = width;
#if defined(_WIN32)
            // A push button draws inside its edges and focus rectangle; a check box or radio
            // button beside its box.
            if (type <= 1)
                room -= 2 * GetSystemMetrics(SM_CXEDGE) + 2;
            else if (type != 7)
                room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
#else
            (void)type;
#endif
            add("button", TextKind::kButton, WindowText(item), false, room, height);
        } else if (kind == "combobox") {
            COMBOBOXINFO info{};
            // GetComboBoxInfo refuses a structure whose size is not filled in. If it fails, the
            // whole client width is taken as the room; otherwise it is the part beside the arrow
            // button.
            info.cbSize = sizeof info;
            int room = width;
            if (GetComboBoxInfo(item, &info)) room = static_cast<int>(info.rcItem.right - info.rcItem.left);
            LRESULT count = SendMessageW(item, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                // An error answer is negative, so it is skipped together with empty entries before
                // it can become a buffer size. The extra unit is for the terminator that
                // CB_GETLBTEXT writes.
                LRESULT length = SendMessageW(item, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                if (length <= 0) continue;
                std::u16string text(static_cast<size_t>(length) + 1, u'\0');
                LRESULT n =
                    SendMessageW(item, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
                text.resize(static_cast<size_t>(n > 0 ? n : 0));
                add("entry", TextKind::kEntry, text, false, room, height);
            }
        }
    }
    return out;
}

// Children come in the order in which Tab visits them. Hidden and disabled ones are left out
// because Tab passes over them.
std::vector<int> User::TabOrder() const {
    std::vector<int> out;
    HWND dialog = Dialog();
    if (dialog == nullptr || !IsWindowVisible(dialog)) return out;
    for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
        LONG_PTR style = GetWindowLongPtrW(item, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) out.push_back(GetDlgCtrlID(item));
    }
    return out;
}

bool User::DialogRect(RECT* rect) const {
    HWND dialog = Dialog();
    return dialog != nullptr && IsWindowVisible(dialog) && GetWindowRect(dialog, rect);
}

// Leaves the list open on success and remembers it in dropped_, so CloseDroppedList has to follow;
// a new call closes the former list first. With 10 entries of height 13 in a list 104 high, *shown
// is min(10, 104 / 13) = 8. On false *shown is not written.
bool User::DropPopup(int itemId, int* shown) {
    CloseDroppedList();
    HWND item = Item(itemId, true);
    if (item == nullptr) return false;
    SendMessageW(item, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // Opening the list tells the dialog, which may destroy the combo box or close the list again,
    // so success is judged by the list being on screen after Pump.
    if (!IsWindow(item) || !GetComboBoxInfo(item, &info) || info.hwndList == nullptr || !IsWindowVisible(info.hwndList))
        return false;
    dropped_ = item;
    RECT list{};
    GetClientRect(info.hwndList, &list);
    int entryHeight = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    int entries = static_cast<int>(SendMessageW(item, CB_GETCOUNT, 0, 0));
    *shown = entryHeight > 0 ? std::min(entries, static_cast<int>(list.bottom - list.top) / entryHeight) : 0;
    return true;
}

void User::CloseDroppedList() {
    // The member is cleared before any message goes out, so a call that comes back in while the
    // list closes finds nothing left to do. The combo box may also have been destroyed since it
    // was opened.
    HWND item = dropped_;
    dropped_ = nullptr;
    if (item == nullptr || !IsWindow(item)) return;
    SendMessageW(item, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
}

bool User::Tick(int itemId) { return Press(itemId); }

// The click is sent, so the dialog's handler has run by the time SendMessageW returns, and if the
// handler opens something modal this call waits until that is closed. True means the click was
// given, not that it had an effect.
bool User::Press(int itemId) {
    HWND item = Item(itemId, true);
    if (item == nullptr) return false;
    SendMessageW(item, BM_CLICK, 0, 0);
    Pump();
    return true;
}

namespace {

struct KeyName {
    const char* name;
    WORD key;
};
const KeyName kKeys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},   {"Space", VK_SPACE},
                         {"Up", VK_UP},        {"Down", VK_DOWN},     {"Left", VK_LEFT}, {"Right", VK_RIGHT},
                         {"Home", VK_HOME},    {"End", VK_END}};

// The key of a name and the key held with it: a named key, alone or after "Shift+", or
// "Alt+" and a letter or digit (an access key), or "Ctrl+" and a letter; 0 for no key.
WORD KeyOf(const std::string& name, WORD* held) {
    *held = 0;
    const std::string shift = "Shift+", alt = "Alt+", ctrl = "Ctrl+";
    // "Alt+f" gives VK_MENU and 'F', "Shift+Tab" gives VK_SHIFT and VK_TAB, and "Ctrl+1" gives 0
    // because Ctrl takes letters. "Shift+a" also gives 0 but leaves *held at VK_SHIFT, so callers
    // must look at the returned key first.
    for (const std::string* with : {&alt, &ctrl}) {
        if (name.compare(0, with->size(), *with) != 0) continue;
        std::string rest = name.substr(with->size());
        // Just one character may follow, so a name such as "Alt+F4" is refused.
        if (rest.size() != 1) return 0;
        unsigned char c = static_cast<unsigned char>(rest[0]);
        if (with == &ctrl ? !std::isalpha(c) : !std::isalnum(c)) return 0;
        *held = with == &ctrl ? VK_CONTROL : VK_MENU;
        return static_cast<WORD>(std::toupper(c));  // the virtual key of a letter is its capital
    }
    std::string rest = name;
    if (name.compare(0, shift.size(), shift) == 0) {
        *held = VK_SHIFT;
        rest = name.substr(shift.size());
    }
    for (const KeyName& k : kKeys)
        if (rest == k.name) return k.key;
    return 0;
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The codes from VK_END to VK_DOWN run without a gap through End, Home, Left, Up, Right and
    // Down, so the range test below covers those six. Without the flag they would count as keys of
    // the numeric pad.
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // The arrows and Home and End are the extended keys of their own block.
    if (key >= VK_END && key <= VK_DOWN) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

}  // namespace

bool User::IsKeyName(const std::string& name) {
    WORD held = 0;
    return KeyOf(name, &held) != 0;
}

bool User::IsScoreKey(const std::string& name) {
    WORD held = 0;
    return KeyOf(name, &held) != 0 && held == VK_CONTROL;
}

// The keys go to whatever has the focus, as from a real keyboard; nothing here moves the focus
// first. Shift+Tab becomes Shift down, Tab down, Tab up, Shift up.
bool User::PressKey(const std::string& name) {
    WORD held = 0;
    WORD key = KeyOf(name, &held);
    if (key == 0) return false;
    // Ctrl keys are meant for the host's main window, so that window has to exist; for all other
    // keys the dialog has to be usable.
    if (held == VK_CONTROL ? side_.mainWindow == nullptr || !IsWindow(side_.mainWindow) : !DialogUsable()) return false;
    std::vector<INPUT> inputs;
    if (held != 0) inputs.push_back(KeyInput(held, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (held != 0) inputs.push_back(KeyInput(held, true));
    // Handed over in one call so that no other input can fall between the held key and the key it
    // belongs to.
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
    Pump();
    return sent == inputs.size();
}

namespace {

// A mouse event at a screen point: the place counts the primary screen in 65536ths each way,
// aimed at the middle of the pixel so that the system's rounding either way lands on it.
INPUT MouseInput(POINT at, DWORD button) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    const long long width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, x = 100 gives 201 * 65536 / 3840 = 3430, and 3430 * 1920 / 65536 is
    // 100.49, inside pixel 100. The 64-bit arithmetic matters from x = 16384 on, where the product
    // no longer fits 32 bits.
    input.mi.dx = static_cast<LONG>(((2LL * at.x + 1) * 65536) / (2 * width));
    input.mi.dy = static_cast<LONG>(((2LL * at.y + 1) * 65536) / (2 * height));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    return input;
}

// The visible text of a menu item: without its '&' marks and the shortcut after a tab.
std::string ShownMenuText(const std::u16string& text) {
    // "&Undo\tCtrl+Z" becomes "Undo" and "A && B" becomes "A & B": the character after a mark is
    // copied without being looked at as a mark itself.
    std::u16string shown;
    for (size_t i = 0; i < text.size() && text[i] != u'\t'; ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown.push_back(text[i]);
    }
    return Utf8FromUtf16(shown);
}

std::u16string MenuText(HMENU menu, int position) {
    WCHAR text[256] = {};
    int n = GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    std::u16string out;
    for (int i = 0; i < n && i < 256; ++i) out.push_back(static_cast<char16_t>(text[i]));
    return out;
}

// "&File" gives 'F', the capital being the virtual key of a letter. A mark before a character
// outside ASCII is passed over, as such a character's code is not a virtual key; 0 means no key
// was found.
WORD MenuAccessKey(const std::u16string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&' && text[i + 1] != u'&' && text[i + 1] < 0x80)
            return static_cast<WORD>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    return 0;
}

}  // namespace

// Works with real mouse events at screen points, so they reach whatever window lies there. Both
// points are worked out before anything is sent, so a measure out of sight leaves the mouse
// untouched. *why is written when the drag fails.
bool User::DragScore(int fromMeasure, int fromSlot, int toMeasure, int toSlot, bool shift, std::string* why) {
    HWND score = side_.documentWindow;
    if (score == nullptr || !IsWindow(score) || !IsWindowVisible(score)) {
        *why = "the score's window is not open";
        return false;
    }
    POINT from{}, to{};
    if (!ScoreScreenPoint(score, fromMeasure, fromSlot, &from) || !ScoreScreenPoint(score, toMeasure, toSlot, &to)) {
        *why = "the measure is not in sight in the score's window";
        return false;
    }
    std::vector<INPUT> inputs;
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
    inputs.push_back(MouseInput(from, MOUSEEVENTF_LEFTDOWN));
    // With the same start and end the moves are left out and a plain click remains.
    if (to.x != from.x || to.y != from.y) {
        // On the way, as a hand moves: half-way first, then over the end.
        inputs.push_back(MouseInput(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, 0));
        inputs.push_back(MouseInput(to, 0));
    }
    inputs.push_back(MouseInput(to, MOUSEEVENTF_LEFTUP));
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
    Pump();
    if (sent != inputs.size()) {
        *why = "the system did not take every mouse event";
        return false;
    }
    return true;
}

// Looks the item up by its shown text, then opens the menu with Alt and its access key and walks
// down to the item with the arrow. The lookup sends nothing from the keyboard, so a missing or
// greyed item fails with no menu opened.
bool User::PickMenu(const std::string& menuName, const std::string& itemName, std::string* why) {
    HMENU bar = side_.mainWindow != nullptr && IsWindow(side_.mainWindow) ? GetMenu(side_.mainWindow) : nullptr;
    if (bar == nullptr) {
        *why = "the host's main window has no menu bar";
        return false;
    }
    // The items as the person will see them when the bar opens.
    SendMessageW(side_.mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // The handler of the message can close the window or give it another menu bar, so the handle
    // from before is fetched again.
    if (!IsWindow(side_.mainWindow) || (bar = GetMenu(side_.mainWindow)) == nullptr) {
        *why = "the host's main window has no menu bar";
        return false;
    }
    const int menus = GetMenuItemCount(bar);
    for (int m = 0; m < menus; ++m) {
        const std::u16string title = MenuText(bar, m);
        if (ShownMenuText(title) != menuName) continue;
        HMENU drop = GetSubMenu(bar, m);
        const WORD access = MenuAccessKey(title);
        // Keys cannot open a title that has no drop-down or no access key, so it ends with the
        // same answer as a menu that is not there.
        if (drop == nullptr || access == 0) break;
        int downs = 0;
        const int items = GetMenuItemCount(drop);
        for (int i = 0; i < items; ++i) {
            const UINT state = GetMenuState(drop, static_cast<UINT>(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR) continue;
            const std::string shown = ShownMenuText(MenuText(drop, i));
            // An item also matches when its text goes on after a space, so "Undo" finds "Undo
            // Transpose" but not "Undoable". The first match in the menu wins.
            if (shown != itemName && shown.compare(0, itemName.size() + 1, itemName + " ") != 0) {
                // Counts the steps from the first item, which is highlighted when the menu opens.
                // Greyed items count because the highlight stops on them; separators were skipped
                // above. With Undo, Redo, a separator and Cut, reaching Cut takes 2.
                ++downs;
                continue;
            }
            if (state & (MF_GRAYED | MF_DISABLED)) {
                *why = menuName;
                *why += " > ";
                *why += shown;
                *why += " is greyed";
                return false;
            }
            std::vector<INPUT> inputs{KeyInput(VK_MENU, false), KeyInput(access, false), KeyInput(access, true),
                                      KeyInput(VK_MENU, true)};
            for (int d = 0; d < downs; ++d) {
                inputs.push_back(KeyInput(VK_DOWN, false));
                inputs.push_back(KeyInput(VK_DOWN, true));
            }
            inputs.push_back(KeyInput(VK_RETURN, false));
            inputs.push_back(KeyInput(VK_RETURN, true));
            UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
            Pump();
            if (sent != inputs.size()) {
                *why = "the system did not take every key";
                return false;
            }
            return true;
        }
        *why = "the ";
        *why += menuName;
        *why += " menu has no item '";
        *why += itemName;
        *why += "'";
        return false;
    }
    *why = "the menu bar has no menu '" + menuName + "'";
    return false;
}

// Goes the way of the real close box, through WM_SYSCOMMAND, so the dialog can still decline. True
// means the box was clicked, not that the dialog is gone.
bool User::ClickCloseBox() {
    if (!DialogUsable()) return false;
    HWND d = Dialog();
    if (!(GetWindowLongPtrW(d, GWL_STYLE) & WS_SYSMENU)) return false;  // no close box
    SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    return true;
}

bool User::ActivateOther() {
    if (side_.mainWindow == nullptr) return false;
    SetActiveWindow(side_.mainWindow);
    Pump();
    return true;
}

bool User::CloseMainWindow() {
    HWND main = side_.mainWindow;
    if (main == nullptr || !IsWindow(main)) return false;
    SendMessageW(main, WM_CLOSE, 0, 0);
    Pump();
    // A window may refuse to close, and then both handles are kept. Once it is gone they are
    // cleared so that later calls meet null and not a dead handle.
    if (IsWindow(main)) return false;
    side_.mainWindow = nullptr;
    side_.documentWindow = nullptr;
    return true;
}

bool User::ActivateDialog() {
    if (!DialogUsable()) return false;
    SetActiveWindow(Dialog());
    Pump();
    return true;
}

// The size is that of the whole frame in pixels, not of the client area.
bool User::Resize(int width, int height) {
    if (!DialogUsable()) return false;
    HWND d = Dialog();
    if (!(GetWindowLongPtrW(d, GWL_STYLE) & WS_THICKFRAME)) return false;  // no sizing border
    // The sizing loop asks for the tracking limits first and keeps the frame inside them.
    MINMAXINFO info{};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(d, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!IsWindow(d)) return false;
    // The lower limit is applied last, so it wins if the dialog gives limits that contradict each
    // other. With limits of 300 and 1000, a width of 200 becomes 300 and 5000 becomes 1000.
    if (width > info.ptMaxTrackSize.x) width = info.ptMaxTrackSize.x;
    if (height > info.ptMaxTrackSize.y) height = info.ptMaxTrackSize.y;
    if (width < info.ptMinTrackSize.x) width = info.ptMinTrackSize.x;
    if (height < info.ptMinTrackSize.y) height = info.ptMinTrackSize.y;
    SetWindowPos(d, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    return true;
}

#if defined(_WIN32)
bool User::Snapshot(const std::string& path) { return SnapshotWindow(Dialog(), path); }

// Copies the window's rectangle from the screen, so anything lying over the window is in the
// picture too, and writes it as a 24-bit BMP file.
bool User::SnapshotWindow(HWND d, const std::string& path) {
    if (d == nullptr || !IsWindowVisible(d)) return false;
    Pump();  // the paints the window has asked for, and no more
    // GDI may hold drawing calls back in a batch; without the flush the copy could miss the last
    // of them.
    GdiFlush();
    RECT r;
    GetWindowRect(d, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // before the pixels are read.
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as the file keeps it
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row of a BMP is padded to a multiple of 4 bytes: a width of 101 needs 303 and takes
    // 304.
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * static_cast<size_t>(height), '\0');
    // The bare header can stand in for a BITMAPINFO because 24-bit pixels have no colour table
    // that would be written after it.
    int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), &pixels[0], reinterpret_cast<BITMAPINFO*>(&info),
                         DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Tested after the bitmap and both contexts are released, so a failed copy leaves none of them
    // behind.
    if (!copied || rows != height) return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The two headers take 14 and 40 bytes, so the pixels begin at byte 54.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    info.biSizeImage = static_cast<DWORD>(pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(out);
}
#else
bool User::Snapshot(const std::string&) { return false; }  // no screen: nothing is drawn
bool User::SnapshotWindow(HWND, const std::string&) { return false; }
#endif

// Handles what is waiting in the thread's queue and returns when it is empty. The count of 10000
// ends the loop even if a window keeps producing new messages.
void User::Pump() {
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        bool forDialog = false;
        std::vector<HWND> dialogs;
        // The handles are copied first because handling a message can close a dialog and change
        // side_.open during the walk. The last entry gets the first chance at the message.
        for (auto it = side_.open.rbegin(); it != side_.open.rend(); ++it) dialogs.push_back((*it)->window);
        for (HWND d : dialogs)
            if (d != nullptr && IsWindow(d) && IsDialogMessageW(d, &message)) {
                forDialog = true;
                break;
            }
        // IsDialogMessageW has already dispatched a message it accepts, including Tab, Enter,
        // Escape and access keys; dispatching it again would make the window handle it twice.
        if (forDialog) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace mnhost
