// The person at the host's screen: what they do in the plug-in's dialog, done through the
// same window messages that Windows produces for it, and how they answer message boxes.
// Every action answers false when a person could not do it (no dialog, a disabled or hidden
// window or item, no such entry); posted messages are delivered after each action, as the
// host's message loop would.
#ifndef ARDO_HOST_USER_H
#define ARDO_HOST_USER_H

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/dialogs.h"
#include "host/core/session.h"

namespace mnhost {

class User {
public:
    // Answers message boxes and hears beeps for the session from now on (where the window
    // layer is ours; on Windows the boxes are shown for real).
    User(Session& session, DialogSide& side);
    ~User();
    // Hears the beeps of that plug-in library from now on. The window layer tells of every
    // MessageBeep; on Windows the library's import of MessageBeep is pointed at the host,
    // which counts the beep and passes it on to user32.
    void HearBeepsOf(HMODULE library);
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    // The dialog the user works in: the one opened last that is still open.
    HWND Dialog() const;

    struct TreeEntry {
        HTREEITEM item;
        std::string text;  // UTF-8
        int depth;         // 0 for top-level items
        LPARAM param;
    };
    // The dialog's tree view items, depth first in display order.
    std::vector<TreeEntry> TreeItems() const;
    // The child-th node below the top-th top-level node (the top-level node itself for -1).
    bool SelectTreeNodeAt(int top, int child);
    // Clicks the first tree item (depth first) with that text.
    bool SelectTreeNode(const std::string& text);
    bool SelectTreeItem(HTREEITEM item);
    HTREEITEM SelectedTreeItem() const;

    // Types the text (UTF-8) into an edit field, replacing what it held.
    bool Type(int itemId, const std::string& text);
    // The text an item shows (UTF-8).
    std::string TextOf(int itemId) const;
    // Picks the popup's entry at that position, counted from 1.
    bool PickPopup(int itemId, int position);
    // Clicks a check box or a push button.
    bool Tick(int itemId);
    bool Press(int itemId);
    // Presses a key on the keyboard: the key goes down and up through the input queue to the
    // window with the focus, and the host's message loop hands the dialog its keys. Names:
    // Enter, Escape, Tab, Space, Up, Down, Left, Right, Home, End, each may follow "Shift+";
    // "Alt+" and a letter or digit, an access key (Alt goes down, the key down and up, Alt up).
    // False for a name that is no key (then nothing is pressed) or when no dialog is open.
    bool PressKey(const std::string& name);
    // True when the name is one PressKey knows.
    static bool IsKeyName(const std::string& name);
    // Keys with Ctrl ("Ctrl+" and a letter, as Ctrl+Z and Ctrl+Y) go to whichever window has
    // the focus, the score's among them; they need the host's main window, not a dialog.
    static bool IsScoreKey(const std::string& name);
    bool PressEnter() { return PressKey("Enter"); }
    // The person's mouse at the score: the left button pressed over a measure on a staff slot,
    // moved and released over another (a drag), or pressed and released over one (a click),
    // with Shift held when `shift` says so; all through the input queue, at the screen points
    // the score view maps to them. False with why when a point is out of sight or no score
    // window is there.
    bool DragScore(int fromMeasure, int fromSlot, int toMeasure, int toSlot, bool shift, std::string* why);
    // Picks an item of the host's menu bar by the keyboard: Alt and the menu's access key
    // drop it down, Down goes to the item, Enter picks it. `item` names it by its text without
    // the '&' and the shortcut, or by the start of it before a space ("Undo" for "Undo
    // Create"). False with why when there is no such menu or item, or it is greyed.
    bool PickMenu(const std::string& menu, const std::string& item, std::string* why);
    bool PressEscape() { return PressKey("Escape"); }
    bool ClickCloseBox();
    // Gives the activation to the host's main window, or back to the dialog.
    bool ActivateOther();
    bool ActivateDialog();
    // Closes the host's main window, as the user quitting the notation program does: the
    // windows it owns, the plug-in's dialog among them, go with it.
    bool CloseMainWindow();
    // Drags the dialog's frame to that outer size; the window's tracking limits hold it.
    bool Resize(int width, int height);
    // Saves the dialog as the screen shows it, frame included, once the pending paints are
    // done: a 24-bit BMP file. Only where there is a screen (on Windows); false elsewhere.
    bool Snapshot(const std::string& path);
    // The same of any window as the screen shows it, whatever lies over it (the main window
    // with the score, say).
    bool SnapshotWindow(HWND window, const std::string& path);

    // Which window is active and which has the focus: "task window" (the dialog, or for
    // the focus an item id of it), "main window", "none" or "other" (a message box, say).
    struct FocusState {
        std::string active;
        int focusItem = 0;        // the dialog's item with the focus (or one inside it); 0: none
        std::string focusWindow;  // when no item has it
    };
    FocusState Focus() const;
    // The dialog's visible popups: their entries and the room their dropped lists have.
    struct PopupState {
        int item;
        int entries;
        int entryHeight;  // of one entry of the list
        int listHeight;   // the dropped list's height, as the box was given it
        RECT rect;        // on the screen
        bool hasLabel;
        std::string label;  // what a screen reader announces it by (UTF-8)
    };
    std::vector<PopupState> Popups() const;
    // The dialog's visible edit fields: how wide each is and how long the text it holds.
    struct FieldState {
        int item;
        int width;
        int length;       // in UTF-16 units
        int visible;      // of those, how many the field shows at once
        long long limit;  // the units it takes from the user
        RECT rect;        // on the screen
        bool hasLabel;
        std::string label;
        std::string text;  // what it holds (half a character shows as U+FFFD)
    };
    std::vector<FieldState> Fields() const;
    // The tree's rectangle on the screen, and the pixels of 4 dialog units across and 8 down
    // in the dialog's font; false while the window is not shown.
    bool TreeRect(RECT* rect) const;
    bool BaseUnits(int* x, int* y) const;
    // The dialog's visible static texts, in the dialog's order of items.
    struct StaticState {
        int item;
        std::string text;
        RECT rect;
    };
    std::vector<StaticState> Statics() const;
    // Every text the user reads in the dialog's visible items (labels, buttons, each popup's
    // entries) with the room it needs in its item's font and the room the item gives it.
    struct TextState {
        int item;
        std::string kind;  // "label", "button" or "entry"
        std::string text;  // UTF-8, as the item holds it
        int needWidth;
        int needHeight;
        int roomWidth;
        int roomHeight;
    };
    std::vector<TextState> Texts() const;
    // The items Tab moves through, in order: visible, enabled tab stops in the dialog's
    // order of items.
    std::vector<int> TabOrder() const;
    // The dialog's rectangle on the screen; false when no dialog is open.
    bool DialogRect(RECT* rect) const;
    // Opens the popup's list as a click on its arrow does; the entries the open list shows
    // whole. It stays open until CloseDroppedList (the next step of a script).
    bool DropPopup(int itemId, int* shown);
    void CloseDroppedList();

    // Delivers the messages posted so far; the keys for an open dialog go through its
    // dialog manager (IsDialogMessageW), as in the notation program's message loop.
    void Pump();

    // Runs while a message box is open, before it is answered with OK (tests act here).
    std::function<void(const Notice&)> whileNoticeOpen;

    // Records a message box as the user saw it (the hook does this); answers IDOK.
    int AnswerMessageBox(LPCWSTR text, LPCWSTR caption, UINT type);
    void HearBeep();

private:
    HWND Item(int itemId, bool mustBeEnabled) const;
    HWND Tree() const;
    bool DialogUsable() const;

    Session& session_;
    DialogSide& side_;
    HWND dropped_ = nullptr;
};

// UTF-8 of UTF-16 text (unpaired surrogates become U+FFFD).
std::string Utf8FromUtf16(const std::u16string& text);
std::u16string Utf16FromUtf8(const std::string& text);

}  // namespace mnhost

#endif
