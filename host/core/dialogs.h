// The host's windows and the plug-in's dialogs as the host keeps them: its main window and
// the document window under it, the plug-in module whose dialog resources FX_Dialog opens,
// the dialogs open now, and the per-item values of FX_GetDlgItemUser / FX_SetDlgItemUser.
#ifndef ARDO_HOST_DIALOGS_H
#define ARDO_HOST_DIALOGS_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/fxapi.h"

namespace mnhost {

struct DialogSide;

// A dialog opened through FX_Dialog; every message of its window goes to the callback.
struct OpenDialog {
    DialogSide* side = nullptr;
    HWND window = nullptr;
    int32_t resourceId = 0;
    FxDialogCallback callback = nullptr;
    void* userData = nullptr;
};

// The notation program's frame tells the windows it owns of its enabled state with this
// message (wParam kFloatEnable or kFloatDisable), as an MFC frame window does.
constexpr UINT kFloatStatusMessage = 0x036D;
constexpr WPARAM kFloatEnable = 0x0040;
constexpr WPARAM kFloatDisable = 0x0080;

struct DialogSide {
    // Makes the main window (shown, active, covering the work area) and its document window.
    DialogSide();
    // Ends the dialogs still open and destroys the windows.
    ~DialogSide();
    DialogSide(const DialogSide&) = delete;
    DialogSide& operator=(const DialogSide&) = delete;

    // The plug-in library as loaded (PluginLibrary::Module()): the instance of its dialogs.
    // Set by the session runner after loading; FX_Dialog opens nothing without it.
    HMODULE pluginModule = nullptr;
    HWND mainWindow = nullptr;
    HWND documentWindow = nullptr;  // FX_GetCurrentWindow's answer
    std::vector<std::unique_ptr<OpenDialog>> open;
    std::map<std::pair<HWND, int32_t>, double> itemUser;
    // The main window's menu commands (WM_COMMAND ids), when a person uses the host.
    std::function<void(int)> onCommand;
    // The menu bar is about to open (WM_INITMENU): its items are set to what they would do now.
    std::function<void()> onMenuOpens;

    // Stands for a modal dialog of the host: the main window is disabled (or enabled again),
    // and it tells the plug-in's dialogs.
    void SetHostEnabled(bool enabled);
    // Closes the dialogs a plug-in left open, without calling back into it: its window
    // objects are gone once it has terminated. Answers how many there were.
    int ReleasePluginDialogs();
    OpenDialog* Find(HWND window) const;
    // The dialog opened last that is still open, or null.
    HWND FrontDialog() const;
};

// The dialog side of the current session, or null.
DialogSide* CurrentDialogSide();

}  // namespace mnhost

#endif
