#include "ui/fccontrols.h"

#include "ui/fctexts.h"

#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "ui/fcresourcewindow.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------
// FCControl

FCControl::FCControl(int id) : id_(static_cast<int16_t>(id)) {}

HWND FCControl::GetOwnerHandle() const { return owner_ != nullptr ? owner_->GetWindowHandle() : nullptr; }

HWND FCControl::GetItemHandle() const {
    HWND owner = GetOwnerHandle();
    return owner != nullptr ? GetDlgItem(owner, id_) : nullptr;
}

bool FCControl::DeferredLayoutActive() const { return owner_ != nullptr && owner_->IsDeferredLayout(); }

// Answers false with an all-zero rectangle when there is no item, so the callers that ignore the
// result compute with zeros.
bool FCControl::GetClientRectOfItem(RECT* rect) const {
    *rect = RECT{0, 0, 0, 0};
    HWND item = GetItemHandle();
    if (item == nullptr || !GetWindowRect(item, rect)) return false;
    POINT corner = {rect->left, rect->top};
    ScreenToClient(GetOwnerHandle(), &corner);
    // Right and bottom are shifted first because they need the old screen left and top. An item at
    // screen 300,200 to 380,224 whose corner maps to client 50,50 gets right 380 + 50 - 300 = 130
    // and bottom 224 + 50 - 200 = 74.
    rect->right += corner.x - rect->left;
    rect->bottom += corner.y - rect->top;
    rect->left = corner.x;
    rect->top = corner.y;
    return true;
}

void FCControl::Redraw() { InvalidateRect(GetItemHandle(), nullptr, FALSE); }

void FCControl::SetEnable(bool enable) { host::FX_EnableDlgItem(GetOwnerHandle(), id_, enable ? 1 : 0); }

bool FCControl::GetEnable() { return IsWindowEnabled(GetItemHandle()) != 0; }

void FCControl::SetVisible(bool visible) { ShowWindow(GetItemHandle(), visible ? SW_SHOW : SW_HIDE); }

void FCControl::SetText(const FCString* text) {
    if (HostVersionFrom(host_version::kUtf16Strings)) {
        host::FX_SetDlgString_UTF16(GetOwnerHandle(), id_, TextUnits(text));
        return;
    }
    FCString narrow;
    if (text != nullptr) narrow.SetString(text);
    const std::string bytes = NarrowForHost(&narrow);
    host::FX_SetDlgString(GetOwnerHandle(), id_, bytes.c_str());
}

// What the buffer holds before the host writes into it: no typed text begins with an unpaired
// low surrogate, nor with these control characters. A host that read the field wrote its
// text and a zero over it; a buffer that still begins with the mark was not written, however
// the host answered (a host may answer the text's length, 0 for an empty field).
const uint16_t kUnreadMark16[] = {0xDFFF, 0xD800, 0xDFFF};
const char kUnreadMark8[] = {0x01, 0x02, 0x03};

void FCControl::GetText(FCString* text) { ReadText(text); }

bool FCControl::ReadText(FCString* text) {
    if (text == nullptr) return false;
    if (HostVersionFrom(host_version::kUtf16Strings)) {
        // Without the function there is nothing to read: the text is empty, as it always was.
        if (!host::Offers(host::Fn::kGetDlgStringUTF16)) {
            text->Clear();
            return false;
        }
        std::vector<uint16_t> buffer(kDlgStringBuffer, 0);
        std::copy(std::begin(kUnreadMark16), std::end(kUnreadMark16), buffer.begin());
        host::FX_GetDlgString_UTF16(GetOwnerHandle(), id_, buffer.data(), kDlgStringBuffer);
        if (std::equal(std::begin(kUnreadMark16), std::end(kUnreadMark16), buffer.begin())) {
            host::NoteReadRefused();
            text->Clear();
            return false;
        }
        // The last place is the terminator's, whatever the host left there.
        buffer[kDlgStringBuffer - 1] = 0;
        text->SetUTF16(buffer.data());
        // A field that stopped taking units between the two halves of a pair ends in the first
        // half alone: half a character is nothing the user typed, and no text a file can keep.
        const uint32_t length = text->GetLength();
        if (length > 0 && text->GetBuffer()[length - 1] >= 0xD800 && text->GetBuffer()[length - 1] <= 0xDBFF)
            text->SetLength(length - 1);
        return true;
    }
    if (!host::Offers(host::Fn::kGetDlgString)) {
        text->Clear();
        return false;
    }
    std::vector<char> buffer(kDlgStringBuffer, 0);
    std::copy(std::begin(kUnreadMark8), std::end(kUnreadMark8), buffer.begin());
    host::FX_GetDlgString(GetOwnerHandle(), id_, buffer.data(), kDlgStringBuffer);
    if (std::equal(std::begin(kUnreadMark8), std::end(kUnreadMark8), buffer.begin())) {
        host::NoteReadRefused();
        text->Clear();
        return false;
    }
    buffer[kDlgStringBuffer - 1] = 0;
    text->SetCString(buffer.data());
    return true;
}

// Under deferred layout a later call overwrites the recorded position, and the window stays where
// it is for now.
void FCControl::MoveTo(int left, int top) {
    if (DeferredLayoutActive()) {
        pendingLeft_ = left;
        pendingTop_ = top;
        movePending_ = true;
        return;
    }
    SetWindowPos(GetItemHandle(), nullptr, left, top, 0, 0, kPosFlagsMove);
}

void FCCtrlEdit::SetText(const FCString* text) {
    if (HostVersionFrom(host_version::kUtf16Strings)) {
        FCControl::SetText(text);
        return;
    }
    FCString bytes;
    if (text != nullptr) bytes.SetString(text);
    host::FX_SetDlgString(GetOwnerHandle(), GetID(), bytes.GetLength() > 0 ? bytes.GetCString() : "");
}

void FCCtrlEdit::SetTextLimit(uint32_t units) {
    room_ = units;
    HWND item = GetItemHandle();
    if (item != nullptr) SendMessageW(item, EM_LIMITTEXT, static_cast<WPARAM>(units), 0);
}

namespace {

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One character of the host's form of a text: where it starts and how many units it takes
// there; broken is half a character (a lone surrogate, a lead byte without its second).
struct TextPiece {
    uint32_t start;
    uint32_t size;
    bool broken;
};

std::vector<TextPiece> PiecesOf(const FCString& text, bool wide) {
    std::vector<TextPiece> pieces;
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = units != nullptr ? text.GetLength() : 0;
    for (uint32_t i = 0; i < n;) {
        const uint16_t unit = units[i];
        bool pair = false, broken = false;
        if (wide) {
            pair = IsHighSurrogate(unit) && i + 1 < n && IsLowSurrogate(units[i + 1]);
            broken = !pair && (IsHighSurrogate(unit) || IsLowSurrogate(unit));
        } else if (unit <= 0xFF && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(unit))) {
            pair = i + 1 < n;
            broken = !pair;
        }
        pieces.push_back(TextPiece{i, pair ? 2u : 1u, broken});
        i += pair ? 2 : 1;
    }
    return pieces;
}

}  // namespace

void FCCtrlEdit::KeepWhole() {
    if (room_ == 0 || keeping_) return;
    HWND item = GetItemHandle();
    if (item == nullptr) return;
    const bool wide = HostVersionFrom(host_version::kUtf16Strings);
    const int shown = GetWindowTextLengthW(item);
    // A field short of its limit has parted no pair, and a character of an 8-bit host's code
    // page takes at most two bytes: only a field near its room needs its text read.
    if (shown <= 0) return;
    const uint32_t units = static_cast<uint32_t>(shown);
    if (wide ? units < room_ : 2 * units <= room_) return;
    // Reading the field here is no read of the task's values: a refusal is not theirs.
    FCString text;
    {
        const host::ReadWatch own;
        if (!ReadText(&text)) return;
    }
    DWORD caret = 0;
    SendMessageW(item, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    // The field counts a UTF-16 unit where the host's 8-bit form has a character.
    const std::vector<TextPiece> pieces = PiecesOf(text, wide);
    auto fieldUnits = [wide](const TextPiece& p) { return wide ? p.size : 1u; };
    std::vector<bool> kept(pieces.size(), true);
    uint32_t total = 0;
    size_t beforeCaret = 0;
    uint32_t position = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (position + fieldUnits(pieces[k]) <= caret) beforeCaret = k + 1;
        position += fieldUnits(pieces[k]);
        if (pieces[k].broken)
            kept[k] = false;
        else
            total += pieces[k].size;
    }
    for (size_t k = beforeCaret; total > room_ && k > 0; --k)
        if (kept[k - 1]) {
            kept[k - 1] = false;
            total -= pieces[k - 1].size;
        }
    for (size_t k = pieces.size(); total > room_ && k > 0; --k)
        if (kept[k - 1]) {
            kept[k - 1] = false;
            total -= pieces[k - 1].size;
        }
    std::vector<uint16_t> whole;
    uint32_t keptUnits = 0, newCaret = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!kept[k]) continue;
        whole.insert(whole.end(), text.GetBuffer() + pieces[k].start,
                     text.GetBuffer() + pieces[k].start + pieces[k].size);
        keptUnits += fieldUnits(pieces[k]);
        if (k < beforeCaret) newCaret = keptUnits;
    }
    if (keptUnits == units) return;
    FCString fitted;
    if (!whole.empty()) fitted.SetUTF16(whole.data(), static_cast<uint32_t>(whole.size()));
    // The field reports the text set here as a change too; it fits.
    keeping_ = true;
    struct Done {
        bool* flag;
        ~Done() { *flag = false; }
    } done{&keeping_};
    SetText(&fitted);
    if (IsWindow(item)) SendMessageW(item, EM_SETSEL, newCaret, newCaret);
}

void FCControl::ResizeNow(int width, int height) {
    SetWindowPos(GetItemHandle(), nullptr, 0, 0, width, height, kPosFlagsResize);
}

void FCControl::MoveBy(int dx, int dy) {
    RECT rect;
    GetClientRectOfItem(&rect);
    MoveTo(rect.left + dx, rect.top + dy);
}

void FCControl::ResizeBy(int dx, int dy) {
    RECT rect;
    GetClientRectOfItem(&rect);
    int width = rect.right - rect.left + dx;
    int height = rect.bottom - rect.top + dy;
    if (DeferredLayoutActive()) {
        pendingWidth_ = width;
        pendingHeight_ = height;
        resizePending_ = true;
        return;
    }
    ResizeNow(width, height);
}

// A recorded move is answered before the window's real position, so a caller that has just used
// MoveTo under deferred layout reads back what it set.
int FCControl::GetLeft() {
    if (movePending_) return pendingLeft_;
    RECT rect;
    GetClientRectOfItem(&rect);
    return rect.left;
}

int FCControl::GetTop() {
    if (movePending_) return pendingTop_;
    RECT rect;
    GetClientRectOfItem(&rect);
    return rect.top;
}

// Measured from the window itself, so a resize that is only recorded does not show here.
int FCControl::GetWidth() {
    RECT rect;
    GetClientRectOfItem(&rect);
    return rect.right - rect.left;
}

int FCControl::GetHeight() {
    RECT rect;
    GetClientRectOfItem(&rect);
    return rect.bottom - rect.top;
}

// Estimates the height with the list open. With a closed height of 21, 5 entries of 16 and a
// border of 1, the answer is 21 + 80 + 2 = 103. If the item is missing or the list can't be
// measured, the closed height is returned.
int FCCtrlPopup::GetDroppedHeight() {
    int closed = GetHeight();
    HWND item = GetItemHandle();
    if (item == nullptr) return closed;
    LRESULT entries = SendMessageW(item, CB_GETCOUNT, 0, 0);
    LRESULT entryHeight = SendMessageW(item, CB_GETITEMHEIGHT, 0, 0);
    if (entries == CB_ERR || entryHeight == CB_ERR || entryHeight <= 0) return closed;
    // An empty list is given room for one entry, and a long one is capped at kMaxDroppedEntries.
    if (entries < 1) entries = 1;
    if (entries > kMaxDroppedEntries) entries = kMaxDroppedEntries;
    return closed + static_cast<int>(entries * entryHeight) + 2 * GetSystemMetrics(SM_CYBORDER);
}

void FCControl::SetIntegerValue(int value) { host::FX_SetDlgItemVal(GetOwnerHandle(), id_, kDlgValueInteger, value); }

namespace {

// Blanks, an optional sign, digits, blanks: what the host reads as a number.
bool IsWholeNumber(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    uint32_t end = units != nullptr ? text.GetLength() : 0, i = 0;
    while (i < end && (units[i] == ' ' || units[i] == '\t')) i++;
    while (end > i && (units[end - 1] == ' ' || units[end - 1] == '\t')) end--;
    if (i < end && (units[i] == '-' || units[i] == '+')) i++;
    // Catches an empty text, blanks alone and a lone sign. A text such as " -12 " has its blanks
    // trimmed and its sign skipped, which leaves 12 for the digit check.
    if (i == end) return false;
    for (; i < end; i++)
        if (units[i] < '0' || units[i] > '9') return false;
    return true;
}

// Whether a whole number's digits say anything but 0.
bool NamesNonZero(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    uint32_t length = units != nullptr ? text.GetLength() : 0;
    // Looking at digits instead of converting them avoids overflow on long numbers. "-000" gives
    // false and "0010" gives true; the answer has meaning only for a text that IsWholeNumber
    // accepts.
    for (uint32_t i = 0; i < length; i++)
        if (units[i] >= '1' && units[i] <= '9') return true;
    return false;
}

}  // namespace

int FCControl::GetIntegerValue(int minimum, int maximum) {
    int value = host::FX_GetDlgItemVal(GetOwnerHandle(), id_, kDlgValueInteger);
    // The host answers 0 for a refused read and for a text that is no number as well. The
    // field's text tells them apart: a whole number other than 0 belies the answer; a text
    // that is no whole number is the user's to mend.
    if (value == 0) {
        FCString text;
        if (ReadText(&text)) {
            if (!IsWholeNumber(text))
                host::NoteNotANumber();
            else if (NamesNonZero(text))
                host::NoteReadRefused();
        }
    }
    if (minimum < maximum) {
        if (value < minimum) value = minimum;
        if (value > maximum) value = maximum;
    }
    return value;
}

// ---------------------------------------------------------------------------------------
// FCCtrlCheckbox

void FCCtrlCheckbox::SetCheck(int16_t value) {
    host::FX_SetDlgItemVal(GetOwnerHandle(), GetID(), kDlgValueCheck, value);
}

int FCCtrlCheckbox::GetCheck() { return host::FX_GetDlgItemVal(GetOwnerHandle(), GetID(), kDlgValueCheck); }

// ---------------------------------------------------------------------------------------
// FCTreeNode

FCTreeNode::FCTreeNode(const FCString* text, FCCtrlTree* tree, FCTreeNode* parent) : tree_(tree), parent_(parent) {
    if (text != nullptr) text_.SetString(text);
}

FCTreeNode::~FCTreeNode() {
    // Children first, the last and deepest first: their items would otherwise vanish with
    // this one and their handles be sent to the tree view after that.
    while (GetCount() > 0) delete DetachLastChild();
    // The item is deleted from the view only if it belongs to the current opening. A handle from
    // an earlier one refers to a view that no longer exists.
    if (tree_ != nullptr && item_ != nullptr && opening_ == tree_->CurrentOpening())
        SendMessageW(tree_->GetItemHandle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item_));
    item_ = nullptr;
}

void FCTreeNode::SetText(const FCString* text) {
    text_.SetCString("");
    if (text != nullptr) text_.SetString(text);
    if (tree_ == nullptr || item_ == nullptr || opening_ != tree_->CurrentOpening()) return;
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = item_;
    item.pszText = reinterpret_cast<LPWSTR>(const_cast<uint16_t*>(TextUnits(&text_)));
    item.cchTextMax = static_cast<int>(text_.GetLength());
    tree_->SendUnicodeMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// ---------------------------------------------------------------------------------------
// FCCtrlTree

FCCtrlTree::FCCtrlTree(int id) : FCControl(id), root_(std::make_unique<FCTreeNode>(nullptr, nullptr, nullptr)) {}

// The nodes go while the tree is still whole, because their destructors call back into it for the
// current opening and the view's handle.
FCCtrlTree::~FCCtrlTree() { ClearNodes(root_.get()); }

uint32_t FCCtrlTree::CurrentOpening() const { return GetOwner() != nullptr ? GetOwner()->GetOpeningSerial() : 0; }

// Switches the view to Unicode for one message and then restores the format it had. Without a view
// the answer is 0, which AddNode takes as a failed insertion.
LRESULT FCCtrlTree::SendUnicodeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND view = GetItemHandle();
    if (view == nullptr) return 0;
    LRESULT wasUnicode = SendMessageW(view, CCM_SETUNICODEFORMAT, 1, 0);
    LRESULT result = SendMessageW(view, message, wParam, lParam);
    SendMessageW(view, CCM_SETUNICODEFORMAT, wasUnicode != 0 ? 1 : 0, 0);
    return result;
}

FCTreeNode* FCCtrlTree::AddNode(FCTreeNode* parent, const FCString* text) {
    if (parent != nullptr && !IsInTree(parent, root_.get())) return nullptr;
    FCTreeNode* under = parent != nullptr ? parent : root_.get();
    auto node = std::make_unique<FCTreeNode>(text, this, under);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent != nullptr ? parent->GetItemHandle() : nullptr;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.hItem = nullptr;
    insert.item.pszText = reinterpret_cast<LPWSTR>(const_cast<uint16_t*>(TextUnits(node->GetText())));
    insert.item.cchTextMax = static_cast<int>(node->GetText()->GetLength());
    insert.item.lParam = reinterpret_cast<LPARAM>(node.get());
    HTREEITEM item =
        reinterpret_cast<HTREEITEM>(SendUnicodeMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (item == nullptr) return nullptr;
    node->SetItem(item, CurrentOpening());
    // The parent's collection owns the node from here on.
    FCTreeNode* added = node.release();
    under->AppendChild(added);
    return added;
}

// Searches depth first below start, which itself does not count as a match. The node is only
// compared by address and not read.
bool FCCtrlTree::IsInTree(const FCTreeNode* node, const FCTreeNode* start) const {
    if (start == nullptr) start = root_.get();
    if (node == nullptr || start == nullptr) return false;
    for (int32_t i = 0; i < start->GetCount(); ++i) {
        const FCTreeNode* child = start->GetChildAt(i);
        if (child == node || IsInTree(node, child)) return true;
    }
    return false;
}

FCTreeNode* FCCtrlTree::FindNodeByHandle(HTREEITEM item, FCTreeNode* start) const {
    if (start == nullptr) start = root_.get();
    for (int32_t i = 0; i < start->GetCount(); ++i) {
        FCTreeNode* child = start->GetChildAt(i);
        if (child->GetItemHandle() == item) return child;
        if (FCTreeNode* found = FindNodeByHandle(item, child)) return found;
    }
    return nullptr;
}

// Parents are tested before their children and siblings in order, so with duplicate identifiers
// the first in that order wins. The start node is not tested.
FCTreeNode* FCCtrlTree::FindNodeById(int32_t id, FCTreeNode* start) const {
    if (start == nullptr) start = root_.get();
    for (int32_t i = 0; i < start->GetCount(); ++i) {
        FCTreeNode* child = start->GetChildAt(i);
        if (child->GetIdentifier() == id) return child;
        if (FCTreeNode* found = FindNodeById(id, child)) return found;
    }
    return nullptr;
}

FCTreeNode* FCCtrlTree::GetSelectedNode() {
    HTREEITEM selected = reinterpret_cast<HTREEITEM>(SendMessageW(GetItemHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (selected == nullptr) return nullptr;
    uint32_t opening = CurrentOpening();
    // Each top-level branch is searched separately, so a stale match in one branch doesn't end the
    // search: the current node with the same handle value may be in a later branch.
    for (int32_t i = 0; i < root_->GetCount(); ++i) {
        FCTreeNode* top = root_->GetChildAt(i);
        FCTreeNode* found = top->GetItemHandle() == selected ? top : FindNodeByHandle(selected, top);
        // A node left from an earlier opening holds a handle of a tree view that is gone.
        if (found != nullptr && found->opening_ == opening) return found;
    }
    return nullptr;
}

// Empties everything below the node but keeps the node itself. Working from the last child
// backwards fits DetachLastChild, which hands over the child to be deleted.
void FCCtrlTree::ClearNodes(FCTreeNode* node) {
    if (node == nullptr) return;
    while (node->GetCount() > 0) {
        FCTreeNode* child = node->GetChildAt(node->GetCount() - 1);
        ClearNodes(child);
        delete node->DetachLastChild();
    }
}

// True means that the request was sent, not that the view accepted it. A node without an item, or
// with one from an earlier opening, is refused.
bool FCCtrlTree::SelectNode(FCTreeNode* node) {
    if (node == nullptr || node->GetItemHandle() == nullptr || node->opening_ != CurrentOpening()) return false;
    SendMessageW(GetItemHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node->GetItemHandle()));
    return true;
}
