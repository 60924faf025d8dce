#include "shell/plugin.h"

#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "tasks/grouphandlers.h"
#include "taskwindow/fcmeasurenumberwindow.h"
#include "taskwindow/tasksettings.h"
#include "ui/fcui.h"

#include <memory>
#include <utility>

namespace {

// Owns one process-wide object from its making until termination. The library's unloading
// does not destroy it: an object still alive then was never terminated, and its destructor
// would call a host that is going away.
template <typename T>
class ProcessObject {
public:
    constexpr ProcessObject() = default;
    ~ProcessObject() { (void)object_.release(); }
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    T* get() const { return object_.get(); }
    T* operator->() const { return object_.get(); }
    void reset(std::unique_ptr<T> object = nullptr) { object_ = std::move(object); }

private:
    std::unique_ptr<T> object_;
};

ProcessObject<FCUI> gUI;
ProcessObject<FCMeasureNumberWindow> gWindow;

}  // namespace

FCUI* GetPluginUI() { return gUI.get(); }

FCMeasureNumberWindow* GetTaskWindow() { return gWindow.get(); }

void OpenTaskWindow(HWND parent) {
    if (gUI.get() == nullptr) gUI.reset(std::make_unique<FCUI>(parent));
    if (gWindow.get() == nullptr) {
        // Constructing the window reads the settings file: once per plug-in lifetime. Only a
        // window built whole is kept; one that failed half-way is made afresh next time.
        auto window = std::make_unique<FCMeasureNumberWindow>(gUI.get());
        window->SetHandlerFactory(&CreateGroupHandler);
        window->CreateControls();
        window->BuildPlacements();
        gWindow.reset(std::move(window));
    }
    if (gWindow->GetWindowHandle() != nullptr) {
        ShowWindow(gWindow->GetWindowHandle(), SW_SHOWNORMAL);
        if (gWindow->GetWindowHandle() != nullptr) SetActiveWindow(gWindow->GetWindowHandle());
    } else {
        // Modeless: the call returns while the window stays open; its handle arrives with
        // WM_INITDIALOG.
        host::FX_Dialog(kTaskWindowResourceID, &FCResourceWindow::DialogCallback, gUI->GetParentWindow(),
                        gWindow.get());
    }
}

void TerminatePlugin() {
    if (gWindow.get() != nullptr) {
        // Quitting with the window open keeps what closing it would have kept.
        if (gWindow->GetWindowHandle() != nullptr) gWindow->RememberWindowState();
        TaskWindowGeometry geometry;
        gWindow->GetGeometry(&geometry);
        // A save that fails, however it fails, leaves the file as it was; the window and the
        // user-interface object are destroyed all the same.
        try {
            SettingsTrouble trouble;
            SaveTaskSettings(geometry, &trouble);
            NoticeUnreadableSettings(gUI.get(), trouble, true);
        } catch (...) {}
        gWindow.reset();
    }
    gUI.reset();
}

void ResetPluginForTests() {
    TerminatePlugin();
    SetHostVersion(kInterfaceVersion);
    ResetTaskSettings();
    host::ResetHostBridge();
}
