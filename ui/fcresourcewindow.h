// The modeless dialog window of the toolkit. The host creates and destroys the real window
// (FX_Dialog, FX_EndDialog) and hands every message to DialogCallback with the window object;
// the object turns the messages it cares about into calls of its virtual operations. It owns
// its controls, keeps the tracking limits, stores and restores its screen geometry, moves its
// controls in one batch and can collapse itself to its caption bar (shading).
#ifndef ARDO_UI_FCRESOURCEWINDOW_H
#define ARDO_UI_FCRESOURCEWINDOW_H

#include "framework/fcbase.h"

#include <windows.h>

#include <cstdint>

class FCControl;
class FCCtrlLine;

// False while one of the plug-in's message boxes is open: losing the activation to the box
// must neither shade nor unshade the window.
extern bool gShadeChangesAllowed;

// Holds shade changes for as long as it lives, however its scope is left, and then gives
// back what was there before.
class ShadeChangesHeld {
public:
    ShadeChangesHeld() : before_(gShadeChangesAllowed) { gShadeChangesAllowed = false; }
    ~ShadeChangesHeld() { gShadeChangesAllowed = before_; }
    ShadeChangesHeld(const ShadeChangesHeld&) = delete;
    ShadeChangesHeld& operator=(const ShadeChangesHeld&) = delete;

private:
    bool before_;
};

// SetWindowPos flags the window and its controls use.
constexpr UINT kPosFlagsMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;    // 0x215
constexpr UINT kPosFlagsResize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;  // 0x216
constexpr UINT kPosFlagsPlace = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;                // 0x214

// The message the host sends when its own enabled state may have changed.
constexpr UINT kMessageHostEnableChanged = 0x036D;

class FCUserWindow : public __FCCollection {};

class FCResourceWindow : public FCUserWindow {
public:
    explicit FCResourceWindow(int32_t resourceId);
    // Ends an open, visible dialog; the collection then deletes every control.
    ~FCResourceWindow() override;

    // Virtual operations in the order the task window relies on.
    virtual void CloseWindow();
    virtual void InitWindow();
    virtual void HandleCancel();
    virtual void HandleOk();
    virtual void HandleAlternate();
    // A command from a control without a role, from an unknown id (null), or a selection
    // change of a tree or tab control. True when handled.
    virtual bool HandleCommand(FCControl* control);
    virtual void HandleSpin(FCControl* control, int delta);
    virtual void HandleTimer(int timerId);
    virtual void HandleActivate(bool active);
    virtual void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight);
    virtual bool HandleNotify(unsigned id, NMHDR* header);
    // The window is being destroyed, by anyone: its owner's destruction takes it along.
    // Whatever is to be kept of it must be read now; afterwards the handle answers nothing.
    virtual void HandleDestroy();

    // The dialog procedure handed to FX_Dialog; the fifth argument is the window object.
    static int32_t WINAPI DialogCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* self);

    // Appends a control, which the window then owns, and makes the window its owner.
    FCControl* AddControl(FCControl* control);
    FCControl* GetControlAt(int32_t index) const;
    // The first control with that 16-bit item id, or null.
    FCControl* FindControl(int id) const;
    // The separator line, item kLineItem.
    static constexpr int kLineItem = 116;
    FCCtrlLine* AddLine();

    void SyncEnableWithHost();
    void StoreGeometry();
    bool RestoreGeometry();
    void SetShade(bool shaded);
    void BeginDeferredLayout();
    bool EndDeferredLayout();
    // Has the window and every control repainted, background first. A batch of moves and
    // shows leaves stale pixels behind otherwise: the controls' old places and the parts
    // of their new ones that the window's background had covered.
    void RedrawAll();

    // The system's shaded height: two borders and the caption.
    static int ShadedHeight();

    // Handle of the open dialog; null while the window is closed.
    HWND GetWindowHandle() const { return handle_; }
    // Counts the openings (WM_INITDIALOG) of this object. Tree-view item handles are valid
    // only in the window of the opening that made them.
    uint32_t GetOpeningSerial() const { return openingSerial_; }
    int32_t GetResourceID() const { return resourceId_; }

    int32_t GetMaxTrackWidth() const { return maxTrackWidth_; }
    int32_t GetMinTrackWidth() const { return minTrackWidth_; }
    int32_t GetMaxTrackHeight() const { return maxTrackHeight_; }
    int32_t GetMinTrackHeight() const { return minTrackHeight_; }
    void SetMaxTrackWidth(int32_t value) { maxTrackWidth_ = value; }
    void SetMinTrackWidth(int32_t value) { minTrackWidth_ = value; }
    void SetMaxTrackHeight(int32_t value) { maxTrackHeight_ = value; }
    void SetMinTrackHeight(int32_t value) { minTrackHeight_ = value; }
    int32_t GetLastClientWidth() const { return lastClientWidth_; }
    int32_t GetLastClientHeight() const { return lastClientHeight_; }
    void SetLastClientSize(int32_t width, int32_t height) {
        lastClientWidth_ = width;
        lastClientHeight_ = height;
    }

    bool IsPositionStored() const { return positionStored_; }
    bool IsSizeStored() const { return sizeStored_; }
    int32_t GetStoredLeft() const { return storedLeft_; }
    int32_t GetStoredTop() const { return storedTop_; }
    int32_t GetStoredWidth() const { return storedWidth_; }
    int32_t GetStoredHeight() const { return storedHeight_; }
    void SetStoredPosition(int32_t left, int32_t top) {
        storedLeft_ = left;
        storedTop_ = top;
        positionStored_ = true;
    }
    void SetStoredSize(int32_t width, int32_t height) {
        storedWidth_ = width;
        storedHeight_ = height;
        sizeStored_ = true;
    }
    void ForgetStoredGeometry() { positionStored_ = sizeStored_ = false; }

    bool IsShaded() const { return shaded_; }
    int32_t GetUnshadedHeight() const { return unshadedHeight_; }
    bool IsDeferredLayout() const { return deferredLayout_; }
    bool IsFirstShowPending() const { return firstShowPending_; }
    bool IsGeometryRestored() const { return geometryRestored_; }
    bool IsClosed() const { return closed_; }

protected:
    // Gives a shaded open window its height back, closing or not, unless shade changes are
    // held; true when it did.
    bool Unshade();

private:
    // Records the window's size as both tracking limits and its client size as the last one.
    void RecordInitialSize();
    // The state change and the resize of SetShade, without its guards.
    void ApplyShade(bool shaded);
    int32_t Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    int32_t maxTrackWidth_ = 0;
    int32_t minTrackWidth_ = 0;
    int32_t maxTrackHeight_ = 0;
    int32_t minTrackHeight_ = 0;
    int32_t lastClientWidth_ = 0;
    int32_t lastClientHeight_ = 0;
    bool positionStored_ = false;
    int32_t storedLeft_ = 0;
    int32_t storedTop_ = 0;
    bool sizeStored_ = false;
    int32_t storedWidth_ = 0;
    int32_t storedHeight_ = 0;
    bool shaded_ = false;
    int32_t unshadedHeight_ = 0;
    bool deferredLayout_ = false;
    bool firstShowPending_ = false;
    bool geometryRestored_ = false;
    bool closed_ = false;
    int32_t resourceId_;
    uint32_t openingSerial_ = 0;
};

#endif
