// A session of the development host with a user at its screen and the plug-in library loaded
// for its dialog resource, and a resource window of the toolkit that records what reaches its
// virtual operations.
#ifndef ARDO_TESTS_UI_FIXTURE_H
#define ARDO_TESTS_UI_FIXTURE_H

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "host/core/dialogs.h"
#include "host/core/session.h"
#include "host/core/user.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"
#include "shell/plugin.h"
#include "ui/fccontrols.h"
#include "ui/fcresourcewindow.h"

namespace uitest {

constexpr int32_t kResource = 20128;

// The base window with probes on the operations that the base leaves empty.
class ProbeWindow : public FCResourceWindow {
public:
    ProbeWindow() : FCResourceWindow(kResource) {}
    bool HandleCommand(FCControl* control) override {
        commands.push_back(control);
        return FCResourceWindow::HandleCommand(control);
    }
    void HandleActivate(bool active) override { activations.push_back(active); }
    void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) override {
        resizes.push_back({newWidth, newHeight, oldWidth, oldHeight});
    }
    std::vector<FCControl*> commands;
    std::vector<bool> activations;
    std::vector<std::array<int, 4>> resizes;
};

class UiSession : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPluginForTests();
        session_.dialogs = &side_;
        session_.Offer();
        module_ = LoadLibraryA(ARDO_PLUGIN_PATH);
        ASSERT_NE(module_, nullptr);
        side_.pluginModule = module_;
        user_ = std::make_unique<mnhost::User>(session_, side_);
    }
    void TearDown() override {
        window_.reset();
        user_.reset();
        session_.Withdraw();
        if (module_ != nullptr) FreeLibrary(module_);
        ResetPluginForTests();
    }

    // Opens the window as its owner does and answers its handle.
    HWND Open(FCResourceWindow* window) {
        host::FX_Dialog(window->GetResourceID(), &FCResourceWindow::DialogCallback, side_.mainWindow, window);
        return window->GetWindowHandle();
    }
    ProbeWindow* MakeWindow() {
        window_ = std::make_unique<ProbeWindow>();
        return window_.get();
    }

    static RECT WindowRect(HWND window) {
        RECT r = {0, 0, 0, 0};
        GetWindowRect(window, &r);
        return r;
    }
    static int Width(const RECT& r) { return r.right - r.left; }
    static int Height(const RECT& r) { return r.bottom - r.top; }
    // An item's rectangle in its dialog's client coordinates.
    static RECT ItemRect(HWND dialog, int id) {
        RECT r = WindowRect(GetDlgItem(dialog, id));
        POINT a = {r.left, r.top}, b = {r.right, r.bottom};
        ScreenToClient(dialog, &a);
        ScreenToClient(dialog, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }
    static int32_t Send(FCResourceWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
        return FCResourceWindow::DialogCallback(window->GetWindowHandle(), message, wParam, lParam, window);
    }

    mnhost::Session session_;
    mnhost::DialogSide side_;
    std::unique_ptr<mnhost::User> user_;
    HMODULE module_ = nullptr;
    std::unique_ptr<ProbeWindow> window_;
};

}  // namespace uitest

#endif
