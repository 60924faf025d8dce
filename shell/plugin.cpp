#include "shell/plugin.h"

#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "tasks/grouphandlers.h"
#include "taskwindow/fcmeasurenumberwindow.h"
#include "taskwindow/tasksettings.h"
#include "ui/fcui.h"

#include <memory>

namespace {

FCUI* gUI = nullptr;
FCMeasureNumberWindow* gWindow = nullptr;

}  // namespace

FCUI* GetPluginUI() { return gUI; }

FCMeasureNumberWindow* GetTaskWindow() { return gWindow; }

void OpenTaskWindow(HWND parent) {
    if (gUI == nullptr) gUI = new FCUI(parent);
    if (gWindow == nullptr) {
        // Constructing the window reads the settings file: once per plug-in lifetime. Only a
        // window built whole is kept; one that failed half-way is made afresh next time.
        std::unique_ptr<FCMeasureNumberWindow> window(new FCMeasureNumberWindow(gUI));
        window->SetHandlerFactory(&CreateGroupHandler);
        window->CreateControls();
        window->BuildPlacements();
        gWindow = window.release();
    }
    if (gWindow->GetWindowHandle() != nullptr) {
        ShowWindow(gWindow->GetWindowHandle(), SW_SHOWNORMAL);
        if (gWindow->GetWindowHandle() != nullptr) SetActiveWindow(gWindow->GetWindowHandle());
    } else {
        // Modeless: the call returns while the window stays open; its handle arrives with
        // WM_INITDIALOG.
        host::FX_Dialog(kTaskWindowResourceID, &FCResourceWindow::DialogCallback, gUI->GetParentWindow(), gWindow);
    }
}

void TerminatePlugin() {
    if (gWindow != nullptr) {
        // Quitting with the window open keeps what closing it would have kept.
        if (gWindow->GetWindowHandle() != nullptr) gWindow->RememberWindowState();
        TaskWindowGeometry geometry;
        gWindow->GetGeometry(&geometry);
        // A save that fails, however it fails, leaves the file as it was; the window and the
        // user-interface object are destroyed all the same.
        try {
            SettingsTrouble trouble;
            SaveTaskSettings(geometry, &trouble);
            NoticeUnreadableSettings(gUI, trouble, true);
        } catch (...) {}
        delete gWindow;
        gWindow = nullptr;
    }
    delete gUI;
    gUI = nullptr;
}

void ResetPluginForTests() {
    TerminatePlugin();
    SetHostVersion(kInterfaceVersion);
    ResetTaskSettings();
    host::ResetHostBridge();
}
