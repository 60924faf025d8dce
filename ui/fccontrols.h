// Wrappers of the dialog items of a resource window. A control knows only its item id and
// its owner window; the item is reached through the host's dialog functions or through
// GetDlgItem of the owner's current handle, so controls survive closing and reopening.
// The tree control mirrors the items it inserted into the tree view as FCTreeNode objects.
#ifndef ARDO_UI_FCCONTROLS_H
#define ARDO_UI_FCCONTROLS_H

#include "framework/fcbase.h"
#include "framework/fcstring.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>

class FCResourceWindow;

// Command roles: what a command from the control means to its window.
enum FCCommandRole : int32_t {
    kRoleNone = 0,
    kRoleOk = 1,
    kRoleCancel = 2,
    kRoleAlternate = 3,
};

// Value kinds of FX_GetDlgItemVal and FX_SetDlgItemVal.
constexpr int32_t kDlgValuePopup = 0;  // selection, 1 for the first entry
constexpr int32_t kDlgValueCheck = 1;
constexpr int32_t kDlgValueInteger = 3;

// The host's dialog strings hold at most this many units with their terminator.
constexpr int32_t kDlgStringBuffer = 5000;

class FCControl : public __FCBase {
public:
    explicit FCControl(int id);
    const char* ClassName() const override { return "FCControl"; }

    virtual int GetControlType() const { return 0; }
    // Invalidates the item without erasing it.
    virtual void Redraw();
    virtual void SetEnable(bool enable);
    virtual bool GetEnable();
    virtual void SetVisible(bool visible);
    // Null clears the item.
    virtual void SetText(const FCString* text);
    // A text the host refused to hand over reads as empty, and the refusal is noted
    // (host::ReadWatch).
    virtual void GetText(FCString* text);
    virtual void ResizeBy(int dx, int dy);

    // Moves the item by a delta; during the owner's deferred layout the new place is only
    // recorded, always measured from the item's place before the batch.
    void MoveBy(int dx, int dy);
    // Moves the item to a place in the owner's client coordinates, recorded as pending during
    // the owner's deferred layout.
    void MoveTo(int left, int top);
    // Resizes the item at once, also during deferred layout.
    void ResizeNow(int width, int height);

    // Position in the owner's client coordinates; a pending move counts.
    int GetLeft();
    int GetTop();
    // The item's current size.
    int GetWidth();
    int GetHeight();

    void SetIntegerValue(int value);
    // Clamped to [minimum, maximum] only when minimum < maximum. A field whose text is no
    // whole number reads as 0 and is noted (host::NoteNotANumber).
    int GetIntegerValue(int minimum, int maximum);

    // The item's window in the owner's open dialog, or null.
    HWND GetItemHandle() const;
    // The owner's window handle, or null when there is no owner or it is closed.
    HWND GetOwnerHandle() const;

    int16_t GetID() const { return id_; }
    FCResourceWindow* GetOwner() const { return owner_; }
    void SetOwner(FCResourceWindow* owner) { owner_ = owner; }
    int32_t GetCommandRole() const { return role_; }
    void SetCommandRole(int32_t role) { role_ = role; }

    bool IsMovePending() const { return movePending_; }
    bool IsResizePending() const { return resizePending_; }
    int32_t GetPendingLeft() const { return pendingLeft_; }
    int32_t GetPendingTop() const { return pendingTop_; }
    int32_t GetPendingWidth() const { return pendingWidth_; }
    int32_t GetPendingHeight() const { return pendingHeight_; }
    void ClearPending() { movePending_ = resizePending_ = false; }

protected:
    bool DeferredLayoutActive() const;
    // The item's window rectangle with its top-left corner in the owner's client coordinates.
    bool GetClientRectOfItem(RECT* rect) const;

protected:
    // GetText's work: false when nothing was read (the host refused, or lacks the function).
    bool ReadText(FCString* text);

private:
    bool movePending_ = false;
    bool resizePending_ = false;
    int32_t pendingLeft_ = 0;
    int32_t pendingTop_ = 0;
    int32_t pendingWidth_ = 0;
    int32_t pendingHeight_ = 0;
    int16_t id_;
    FCResourceWindow* owner_ = nullptr;
    int32_t role_ = kRoleNone;
};

class FCCtrlStatic : public FCControl {
public:
    explicit FCCtrlStatic(int id) : FCControl(id) {}
    const char* ClassName() const override { return "FCCtrlStatic"; }
};

class FCCtrlEdit : public FCControl {
public:
    explicit FCCtrlEdit(int id) : FCControl(id) {}
    const char* ClassName() const override { return "FCCtrlEdit"; }
    // A field's text is the host's own form of it: for a host that takes 8-bit texts, the
    // bytes it handed over (one a unit), which go back as they are, in any language.
    void SetText(const FCString* text) override;
    // The field takes no more than that many units of what the user types or pastes, and
    // keeps no more of the host's form of its text than that (bytes, for a host that takes
    // 8-bit texts), in whole characters (see KeepWhole); 0: as much as a field can hold.
    void SetTextLimit(uint32_t units);
    // After a change of the field: what its room cannot keep whole goes at once, so that the
    // field shows what the score will keep. What did not fit is taken from just before the
    // caret (the end of what was typed or pasted), then from the end; half a character goes
    // wherever it is. The caret stays after what was kept.
    void KeepWhole();

private:
    uint32_t room_ = 0;
    bool keeping_ = false;
};

// Filled with CB_RESETCONTENT and CB_ADDSTRING; its selection is value kind 0.
class FCCtrlPopup : public FCControl {
public:
    explicit FCCtrlPopup(int id) : FCControl(id) {}
    const char* ClassName() const override { return "FCCtrlPopup"; }
    // The height that leaves the dropped list room for every entry (for at most
    // kMaxDroppedEntries; a longer list scrolls): the closed height, the entries and the
    // list's border. The closed height alone while the item has no window or no entries.
    int GetDroppedHeight();
    static constexpr int kMaxDroppedEntries = 16;
};

class FCCtrlLine : public FCControl {
public:
    explicit FCCtrlLine(int id) : FCControl(id) {}
    const char* ClassName() const override { return "FCCtrlLine"; }
};

// Check boxes and buttons keep the base class name.
class FCCtrlCheckbox : public FCControl {
public:
    explicit FCCtrlCheckbox(int id) : FCControl(id) {}
    virtual void SetCheck(int16_t value);
    virtual int GetCheck();
};

class FCCtrlButton : public FCCtrlCheckbox {
public:
    explicit FCCtrlButton(int id) : FCCtrlCheckbox(id) {}
};

class FCCtrlTree;

// One node of the tree control; the collection holds its children.
class FCTreeNode : public __FCCollection {
public:
    FCTreeNode(const FCString* text, FCCtrlTree* tree, FCTreeNode* parent);
    // Deletes the node's tree-view item when it belongs to the tree view of the current
    // opening, then the children.
    ~FCTreeNode() override;

    FCTreeNode* GetChildAt(int32_t index) const { return static_cast<FCTreeNode*>(GetItemAt(index)); }
    FCTreeNode* GetParentNode() const { return parent_; }
    FCCtrlTree* GetTree() const { return tree_; }
    HTREEITEM GetItemHandle() const { return item_; }
    const FCString* GetText() const { return &text_; }
    // Changes the label; a node with an item relabels it in the tree view.
    void SetText(const FCString* text);

private:
    friend class FCCtrlTree;
    void SetItem(HTREEITEM item, uint32_t opening) {
        item_ = item;
        opening_ = opening;
    }
    // Takes the last child out without deleting it.
    FCTreeNode* DetachLastChild() { return static_cast<FCTreeNode*>(DetachItemAt(GetCount() - 1)); }
    void AppendChild(FCTreeNode* child) { Add(child); }

    HTREEITEM item_ = nullptr;
    FCString text_;
    FCCtrlTree* tree_;
    FCTreeNode* parent_;
    uint32_t opening_ = 0;  // the owner's opening that made the item
};

class FCCtrlTree : public FCControl {
public:
    explicit FCCtrlTree(int id = 102);
    // Clears every node; the root goes with the tree.
    ~FCCtrlTree() override;
    const char* ClassName() const override { return "FCCtrlTree"; }
    int GetControlType() const override { return 3; }

    // A node under the parent (top level when null) with a copy of the text; null when the
    // parent is not in this tree or the tree view refuses the item.
    FCTreeNode* AddNode(FCTreeNode* parent, const FCString* text);
    // Whether the node lies below the start (the root when null).
    bool IsInTree(const FCTreeNode* node, const FCTreeNode* start = nullptr) const;
    FCTreeNode* FindNodeByHandle(HTREEITEM item, FCTreeNode* start = nullptr) const;
    FCTreeNode* FindNodeById(int32_t id, FCTreeNode* start = nullptr) const;
    FCTreeNode* GetSelectedNode();
    // Deletes every descendant of the node, the last and deepest first.
    void ClearNodes(FCTreeNode* node);
    // Selects the node's item (TVM_SELECTITEM with TVGN_CARET); false without an item.
    bool SelectNode(FCTreeNode* node);

    FCTreeNode* GetRoot() const { return root_.get(); }

    // Sends a text-carrying message with the tree view switched to Unicode, then restores
    // the tree view's previous format.
    LRESULT SendUnicodeMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The owner's current opening, 0 without an owner.
    uint32_t CurrentOpening() const;

private:
    std::unique_ptr<FCTreeNode> root_;
};

#endif
