// The tree view: items with text, parameter and state in sibling order, the caret
// selection with its TVN_SELCHANGING / TVN_SELCHANGED notifications, and deletion of whole
// subtrees with TVN_DELETEITEM for every item. Item handles are unique across all tree views
// for the life of the process, so a handle of one tree view, or of an item already deleted,
// never names an item of another.
#include "platform/src/window_internal.h"

#include <algorithm>
#include <map>

namespace ardo {
namespace {

// Links by plain pointers up to the parent and down to the children, with neither direction
// owning. The handle is what leaves this code, as an HTREEITEM, and what survives a notification
// as a key for looking the item up again.
struct TreeItem {
    uintptr_t handle = 0;
    TreeItem* parent = nullptr;
    std::vector<TreeItem*> children;
    std::u16string text;
    LPARAM param = 0;
    UINT state = 0;
};

// The map owns the items; roots, children, parent and selected merely point into it. An item sits
// in the map once and in one sibling list, so inserting and removing must change both together.
struct TreeData : ControlData {
    std::map<uintptr_t, std::unique_ptr<TreeItem>> items;
    std::vector<TreeItem*> roots;
    TreeItem* selected = nullptr;
    bool unicode = true;  // made by a UTF-16 dialog, it notifies in UTF-16 until told otherwise
};

// Grows by 4 for an inserted item and never goes back: the first gets 0x20000, the next 0x20004.
// That keeps a stale handle from matching a newer item.
uintptr_t gNextItem = 0x20000;

// The values of TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT as integers, to compare with handles
// cast the same way. The negative numbers wrap to the top of the address range, far from where the
// item handles start.
constexpr uintptr_t kRoot = static_cast<uintptr_t>(-0x10000);
constexpr uintptr_t kFirst = static_cast<uintptr_t>(-0x0FFFF);
constexpr uintptr_t kLast = static_cast<uintptr_t>(-0x0FFFE);
constexpr uintptr_t kSort = static_cast<uintptr_t>(-0x0FFFD);

// Makes the state on first use, so a message may arrive in any order after creation. The downcast
// relies on the window's data having been made here and not by another control class.
TreeData* TreeOf(Window* w) {
    if (!w->data) w->data = std::make_unique<TreeData>();
    return static_cast<TreeData*>(w->data.get());
}

// Turns a handle from a message into an item without ever dereferencing it. Zero, the special TVI
// values and deleted items are not in the map and give null.
TreeItem* Find(TreeData* t, LPARAM handle) {
    auto it = t->items.find(static_cast<uintptr_t>(handle));
    return it == t->items.end() ? nullptr : it->second.get();
}

HTREEITEM H(const TreeItem* item) { return item == nullptr ? nullptr : reinterpret_cast<HTREEITEM>(item->handle); }

// The list that holds the item itself: its parent's children, or the roots at the top level.
// Answered by reference, because RemoveItem erases from it.
std::vector<TreeItem*>& Siblings(TreeData* t, TreeItem* item) {
    return item->parent != nullptr ? item->parent->children : t->roots;
}

// A null item leaves everything but the mask zero, which is how a notice says that there is no old
// or no new item. Text is not offered: TVIF_TEXT stays out of the mask.
void Describe(const TreeItem* item, TVITEMW* out) {
    *out = TVITEMW{};
    out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    if (item == nullptr) return;
    out->hItem = H(item);
    out->state = item->state;
    out->stateMask = 0xFFFF;
    out->lParam = item->param;
}

// The parent's handler runs inside this call and may delete items or destroy the window. Callers
// that go on afterwards therefore look up the window and the items again by handle.
LRESULT SendTreeNotify(Window* w, UINT codeW, UINT codeA, UINT action, const TreeItem* oldItem,
                       const TreeItem* newItem) {
    TreeData* t = TreeOf(w);
    NMTREEVIEWW nm{};
    nm.hdr.code = t->unicode ? codeW : codeA;
    nm.action = action;
    Describe(oldItem, &nm.itemOld);
    Describe(newItem, &nm.itemNew);
    return NotifyParent(w, &nm.hdr);
}

// Walks upwards from the item, which counts as within itself. A null item is within nothing.
bool IsWithin(const TreeItem* item, const TreeItem* ancestor) {
    for (; item != nullptr; item = item->parent)
        if (item == ancestor) return true;
    return false;
}

// Parent first, then its children, as the tree view tells its parent.
void RemoveItem(HWND hwnd, TreeItem* item) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return;
    // Kept as a number because the notice below may lead the parent to delete this very item, and
    // the pointer would then dangle.
    uintptr_t handle = item->handle;
    SendTreeNotify(w, TVN_DELETEITEMW, TVN_DELETEITEMA, TVC_UNKNOWN, item, nullptr);
    if ((w = FromHandle(hwnd)) == nullptr) return;
    TreeData* t = TreeOf(w);
    // Not finding the item means that the parent's handler has already deleted it, so nothing is
    // left to do.
    item = Find(t, static_cast<LPARAM>(handle));
    if (item == nullptr) return;
    while (!item->children.empty()) RemoveItem(hwnd, item->children.front());
    // The selection and the sibling list must let go of the item before the map entry is erased,
    // since erasing frees it.
    if (t->selected == item) t->selected = nullptr;
    auto& sib = Siblings(t, item);
    sib.erase(std::remove(sib.begin(), sib.end(), item), sib.end());
    t->items.erase(handle);
}

// Asks the parent first, then moves the caret, then tells it. A nonzero answer to TVN_SELCHANGING
// refuses the move and gives FALSE; choosing the current item again gives TRUE without any notice.
// A null item clears the selection. The window must exist on entry.
BOOL SelectCaret(HWND hwnd, TreeItem* item, UINT action) {
    Window* w = FromHandle(hwnd);
    TreeData* t = TreeOf(w);
    TreeItem* previous = t->selected;
    if (previous == item) return TRUE;
    // Handles start well above zero, so 0 can stand for "no item" while the pointers are not to be
    // trusted across the notice.
    uintptr_t prevHandle = previous ? previous->handle : 0, newHandle = item ? item->handle : 0;
    if (SendTreeNotify(w, TVN_SELCHANGINGW, TVN_SELCHANGINGA, action, previous, item) != 0) return FALSE;
    if ((w = FromHandle(hwnd)) == nullptr) return FALSE;
    t = TreeOf(w);
    // An old item deleted during the notice simply becomes null, and the change goes on without
    // it. A new item that has gone ends the attempt with FALSE.
    previous = prevHandle ? Find(t, static_cast<LPARAM>(prevHandle)) : nullptr;
    item = newHandle ? Find(t, static_cast<LPARAM>(newHandle)) : nullptr;
    if (newHandle != 0 && item == nullptr) return FALSE;
    if (previous) previous->state &= ~TVIS_SELECTED;
    t->selected = item;
    if (item != nullptr) {
        item->state |= TVIS_SELECTED;
        // Starts at the parent: the chosen item's own expanded state stays as it was.
        for (TreeItem* p = item->parent; p != nullptr; p = p->parent) p->state |= TVIS_EXPANDED;  // made visible
    }
    SendTreeNotify(w, TVN_SELCHANGEDW, TVN_SELCHANGEDA, action, previous, item);
    return TRUE;
}

// The item that takes the caret when the selected item's subtree goes: its previous sibling,
// else its parent, else its next sibling.
TreeItem* SuccessorOnDelete(TreeData* t, TreeItem* item) {
    auto& sib = Siblings(t, item);
    auto pos = std::find(sib.begin(), sib.end(), item);
    if (pos != sib.begin()) return *(pos - 1);
    if (item->parent != nullptr) return item->parent;
    if (pos + 1 != sib.end()) return *(pos + 1);
    return nullptr;
}

// Answers the new handle, or 0 when the structure is missing or the parent is unknown. The 8-bit
// and UTF-16 structures share one layout, so one type serves both and `wide` decides how the text
// pointer is read.
LRESULT Insert(Window* w, const TVINSERTSTRUCTW* ins, bool wide) {
    if (ins == nullptr) return 0;
    TreeData* t = TreeOf(w);
    uintptr_t parentHandle = reinterpret_cast<uintptr_t>(ins->hParent);
    TreeItem* parent = nullptr;
    // Both 0 and TVI_ROOT mean the top level.
    if (parentHandle != 0 && parentHandle != kRoot) {
        parent = Find(t, static_cast<LPARAM>(parentHandle));
        if (parent == nullptr) return 0;
    }
    auto item = std::make_unique<TreeItem>();
    item->handle = gNextItem;
    gNextItem += 4;
    item->parent = parent;
    const TVITEMW& in = ins->item;
    // A text pointer of -1 is LPSTR_TEXTCALLBACK, not an address, and must not be read; the text
    // then stays empty.
    if ((in.mask & TVIF_TEXT) && in.pszText != nullptr && reinterpret_cast<intptr_t>(in.pszText) != -1)
        item->text = wide ? FromWide(in.pszText) : Widen(reinterpret_cast<LPCSTR>(in.pszText));
    if (in.mask & TVIF_PARAM) item->param = in.lParam;
    // Takes just the bits the caller marks as valid. The selected bit is dropped because
    // SelectCaret keeps it in step with the selected pointer.
    if (in.mask & TVIF_STATE) item->state = in.state & in.stateMask & ~TVIS_SELECTED;
    std::vector<TreeItem*>& sib = parent != nullptr ? parent->children : t->roots;
    uintptr_t after = reinterpret_cast<uintptr_t>(ins->hInsertAfter);
    auto at = sib.end();
    if (after == kFirst) {
        at = sib.begin();
    } else if (after == kSort) {
        // Goes before the first sibling with a greater text, comparing UTF-16 units, so case
        // counts. Into "b", "d" a "c" lands between them, and a second "b" lands after the first.
        // Existing siblings are not reordered.
        at = std::find_if(sib.begin(), sib.end(), [&](TreeItem* s) { return item->text < s->text; });
    } else if (after != kLast && after != 0) {
        // Searches this parent's children alone, so the handle of an item elsewhere in the tree
        // counts as unknown.
        auto found = std::find_if(sib.begin(), sib.end(), [&](TreeItem* s) { return s->handle == after; });
        if (found != sib.end()) at = found + 1;  // an unknown sibling means the end, as TVI_LAST
    }
    // The plain pointer is taken first because the move into the map empties the unique_ptr.
    TreeItem* raw = item.get();
    sib.insert(at, raw);
    t->items[raw->handle] = std::move(item);
    return reinterpret_cast<LRESULT>(H(raw));
}

// Fills in the fields that the mask asks for and leaves the others alone. FALSE for an unknown
// item.
LRESULT GetItem(Window* w, TVITEMW* out, bool wide) {
    if (out == nullptr) return FALSE;
    TreeItem* item = Find(TreeOf(w), reinterpret_cast<LPARAM>(out->hItem));
    if (item == nullptr) return FALSE;
    if (out->mask & TVIF_TEXT) {
        if (wide)
            CopyOut(item->text, out->pszText, out->cchTextMax);
        else
            CopyOut(item->text, reinterpret_cast<LPSTR>(out->pszText), out->cchTextMax);
    }
    if (out->mask & TVIF_PARAM) out->lParam = item->param;
    // A state mask of 0 is read as a request for the low 16 bits.
    if (out->mask & TVIF_STATE) out->state = item->state & (out->stateMask ? out->stateMask : 0xFFFF);
    if (out->mask & TVIF_CHILDREN) out->cChildren = item->children.empty() ? 0 : 1;
    return TRUE;
}

LRESULT SetItem(Window* w, const TVITEMW* in, bool wide) {
    if (in == nullptr) return FALSE;
    TreeItem* item = Find(TreeOf(w), reinterpret_cast<LPARAM>(in->hItem));
    if (item == nullptr) return FALSE;
    if ((in->mask & TVIF_TEXT) && in->pszText != nullptr && reinterpret_cast<intptr_t>(in->pszText) != -1)
        item->text = wide ? FromWide(in->pszText) : Widen(reinterpret_cast<LPCSTR>(in->pszText));
    if (in->mask & TVIF_PARAM) item->param = in->lParam;
    if (in->mask & TVIF_STATE) {
        UINT mask = in->stateMask & ~TVIS_SELECTED;  // the caret moves only by TVM_SELECTITEM
        // Bits outside the mask keep their value. With state 0x22 (expanded and selected), an
        // incoming mask of 0x20 and state 0, the result is 0x02: collapsed, still selected.
        item->state = (item->state & ~mask) | (in->state & mask);
    }
    return TRUE;
}

// Answers 0 where there is no such neighbour. The root, first visible and caret codes ignore the
// handle, so an unknown one does no harm there.
LRESULT NextItem(TreeData* t, WPARAM code, LPARAM handle) {
    TreeItem* item = Find(t, handle);
    switch (code) {
    case TVGN_ROOT:
    // There is no scroll position in the tree's state, so the first visible item is the first
    // root.
    case 0x0005:  // TVGN_FIRSTVISIBLE
        return reinterpret_cast<LRESULT>(t->roots.empty() ? nullptr : H(t->roots.front()));
    case TVGN_CARET:
        return reinterpret_cast<LRESULT>(H(t->selected));
    case TVGN_CHILD:
        if (handle == 0 || static_cast<uintptr_t>(handle) == kRoot)
            return reinterpret_cast<LRESULT>(t->roots.empty() ? nullptr : H(t->roots.front()));
        return item == nullptr || item->children.empty() ? 0 : reinterpret_cast<LRESULT>(H(item->children.front()));
    case TVGN_PARENT:
        return item == nullptr ? 0 : reinterpret_cast<LRESULT>(H(item->parent));
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (item == nullptr) return 0;
        auto& sib = Siblings(t, item);
        auto pos = std::find(sib.begin(), sib.end(), item);
        if (code == TVGN_NEXT) return pos + 1 == sib.end() ? 0 : reinterpret_cast<LRESULT>(H(*(pos + 1)));
        return pos == sib.begin() ? 0 : reinterpret_cast<LRESULT>(H(*(pos - 1)));
    }
    default:
        return 0;
    }
}

// The items a person sees, top to bottom: the top level and the children of expanded items.
std::vector<TreeItem*> VisibleItems(TreeData* t) {
    std::vector<TreeItem*> out;
    std::vector<TreeItem*> stack(t->roots.rbegin(), t->roots.rend());
    while (!stack.empty()) {
        TreeItem* item = stack.back();
        stack.pop_back();
        out.push_back(item);
        if (item->state & TVIS_EXPANDED) stack.insert(stack.end(), item->children.rbegin(), item->children.rend());
    }
    return out;
}

// The keyboard: Up and Down to the item above or below, Home and End to the first and last,
// Right expands a collapsed item or goes to its first child, Left collapses an expanded item
// or goes to its parent.
void Key(HWND hwnd, TreeData* t, WPARAM key) {
    std::vector<TreeItem*> visible = VisibleItems(t);
    if (visible.empty()) return;
    TreeItem* selected = t->selected;
    // Yields end() when nothing is selected, and also when the caret sits below a collapsed item.
    // Up and Down then go to the first visible item.
    auto at = std::find(visible.begin(), visible.end(), selected);
    TreeItem* next = nullptr;
    switch (key) {
    case VK_DOWN:
        // On the last item the answer is that item itself, which the check at the end turns into
        // no move. Up does the same on the first.
        next = at == visible.end() ? visible.front() : (at + 1 == visible.end() ? *at : *(at + 1));
        break;
    case VK_UP:
        next = at == visible.end() ? visible.front() : (at == visible.begin() ? *at : *(at - 1));
        break;
    case VK_HOME:
        next = visible.front();
        break;
    case VK_END:
        next = visible.back();
        break;
    case VK_RIGHT:
        if (selected == nullptr || selected->children.empty()) return;
        if (!(selected->state & TVIS_EXPANDED)) {
            // Expanding or collapsing by key changes the state bit without a notice; the caret
            // stays until the next press.
            selected->state |= TVIS_EXPANDED;
            return;
        }
        next = selected->children.front();
        break;
    case VK_LEFT:
        if (selected == nullptr) return;
        if ((selected->state & TVIS_EXPANDED) && !selected->children.empty()) {
            selected->state &= ~TVIS_EXPANDED;
            return;
        }
        // Null at the top level, where Left then does nothing.
        next = selected->parent;
        break;
    default:
        return;
    }
    if (next != nullptr && next != selected) SelectCaret(hwnd, next, TVC_BYKEYBOARD);
}

}  // namespace

// Both w and t are valid until something notifies the parent. After RemoveItem or SelectCaret the
// window has to be looked up again before either is used, and a null answer means that it was
// destroyed meanwhile.
LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (w == nullptr) return 0;
    TreeData* t = TreeOf(w);
    switch (message) {
    case TVM_INSERTITEMW:
    case TVM_INSERTITEMA:
        return Insert(w, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam), message == TVM_INSERTITEMW);
    case TVM_DELETEITEM: {
        uintptr_t handle = static_cast<uintptr_t>(lParam);
        if (handle == 0 || handle == kRoot) {
            // Takes the front root anew each round, since RemoveItem shortens the list and the
            // parent's handler may change it too.
            while (!t->roots.empty()) {
                RemoveItem(hwnd, t->roots.front());
                if ((w = FromHandle(hwnd)) == nullptr) return TRUE;
                t = TreeOf(w);
            }
            t->selected = nullptr;
            return TRUE;
        }
        TreeItem* item = Find(t, lParam);
        if (item == nullptr) return FALSE;
        // The successor is chosen before the removal, while the siblings are still linked, and
        // kept as a handle because the delete notices may remove it as well. It stays 0 when the
        // caret is outside the subtree.
        uintptr_t next = 0;
        if (t->selected != nullptr && IsWithin(t->selected, item)) {
            TreeItem* successor = SuccessorOnDelete(t, item);
            next = successor ? successor->handle : 0;
        }
        bool hadSelection = t->selected != nullptr;
        RemoveItem(hwnd, item);
        if ((w = FromHandle(hwnd)) == nullptr) return TRUE;
        t = TreeOf(w);
        // The caret left with the subtree: the neighbour takes it, and the parent hears of
        // the change (the old item is gone, so the notice names none).
        if (hadSelection && t->selected == nullptr) {
            TreeItem* successor = next ? Find(t, static_cast<LPARAM>(next)) : nullptr;
            if (successor != nullptr) SelectCaret(hwnd, successor, TVC_UNKNOWN);
        }
        return TRUE;
    }
    case TVM_SELECTITEM: {
        if (wParam != TVGN_CARET) return TRUE;  // drop highlight and first-visible: nothing to show
        // An lParam of 0 passes null on and so clears the selection, while an unknown handle
        // fails.
        TreeItem* item = nullptr;
        if (lParam != 0) {
            item = Find(t, lParam);
            if (item == nullptr) return FALSE;
        }
        return SelectCaret(hwnd, item, TVC_UNKNOWN);
    }
    case TVM_GETNEXTITEM:
        return NextItem(t, wParam, lParam);
    case TVM_GETITEMW:
    case TVM_GETITEMA:
        return GetItem(w, reinterpret_cast<TVITEMW*>(lParam), message == TVM_GETITEMW);
    case TVM_SETITEMW:
    case TVM_SETITEMA:
        return SetItem(w, reinterpret_cast<const TVITEMW*>(lParam), message == TVM_SETITEMW);
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(t->items.size());
    case TVM_EXPAND: {
        TreeItem* item = Find(t, lParam);
        if (item == nullptr || item->children.empty()) return FALSE;
        // Keeps the action and drops flag bits such as TVE_COLLAPSERESET: 0x8001 becomes 1, a
        // plain collapse that leaves the children in place. An action of 0 changes nothing and
        // still answers TRUE.
        UINT how = static_cast<UINT>(wParam) & 3;
        if (how == TVE_EXPAND)
            item->state |= TVIS_EXPANDED;
        else if (how == TVE_COLLAPSE)
            item->state &= ~TVIS_EXPANDED;
        else if (how == TVE_TOGGLE)
            item->state ^= TVIS_EXPANDED;
        return TRUE;
    }
    case CCM_SETUNICODEFORMAT: {
        BOOL previous = t->unicode ? TRUE : FALSE;
        // Chooses between the W and A codes for later tree notices; the stored text is unaffected.
        t->unicode = wParam != 0;
        return previous;
    }
    case CCM_GETUNICODEFORMAT:
        return t->unicode ? TRUE : FALSE;
    case WM_GETDLGCODE:
        // Makes the dialog manager hand the arrow keys to the tree instead of moving the focus
        // with them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        Key(hwnd, t, wParam);
        return 0;
    case WM_SETFOCUS:
        // Taking the focus with nothing selected selects the first item, as the common
        // control does; the parent hears of it as of any selection.
        if (t->selected == nullptr && !t->roots.empty()) {
            SelectCaret(hwnd, t->roots.front(), TVC_UNKNOWN);
            // The selection notices may have destroyed the window, and NotifyParent below needs a
            // live one.
            if ((w = FromHandle(hwnd)) == nullptr) return 0;
        }
        // The focus notice is thus sent after those of the selection.
        [[fallthrough]];
    case WM_KILLFOCUS: {
        NMHDR hdr{};
        hdr.code = message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
        NotifyParent(w, &hdr);
        return 0;
    }
    case WM_DESTROY:
        // The items go with the window; the parent hears TVN_DELETEITEM for each, but the
        // caret simply vanishes.
        while (!t->roots.empty()) {
            RemoveItem(hwnd, t->roots.front());
            if ((w = FromHandle(hwnd)) == nullptr) return 0;
            t = TreeOf(w);
        }
        t->selected = nullptr;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace ardo
