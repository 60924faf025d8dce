// Helpers of the window layer's tests: a dialog procedure that records what it receives, and
// dialogs made from a resource script of the test's own.
#ifndef ARDO_TESTS_PLATFORM_SUPPORT_H
#define ARDO_TESTS_PLATFORM_SUPPORT_H

#include <ardo_platform.h>
#include <commctrl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the recording dialog procedure saw, and what it answers.
struct Recorder {
    std::vector<Received> messages;
    std::vector<UINT> notifyCodes;  // WM_NOTIFY codes, in order
    std::vector<NMTREEVIEWW> treeNotices;
    std::vector<WPARAM> commands;  // WM_COMMAND wParams, in order
    MINMAXINFO limits{};           // written into WM_GETMINMAXINFO when `limit` is set
    bool limit = false;
    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const Received& r : messages) out.push_back(r.message);
        return out;
    }
    std::vector<UINT> Only(const std::vector<UINT>& wanted) const {
        std::vector<UINT> out;
        for (const Received& r : messages)
            for (UINT w : wanted)
                if (r.message == w) out.push_back(r.message);
        return out;
    }
};

inline Recorder*& CurrentRecorder() {
    static Recorder* recorder = nullptr;
    return recorder;
}

inline INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder* r = CurrentRecorder();
    if (r == nullptr) return FALSE;
    r->messages.push_back(Received{message, wParam, lParam});
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        r->notifyCodes.push_back(hdr->code);
        if (hdr->code == TVN_SELCHANGEDW || hdr->code == TVN_SELCHANGEDA)
            r->treeNotices.push_back(*reinterpret_cast<NMTREEVIEWW*>(lParam));
    }
    if (message == WM_COMMAND) r->commands.push_back(wParam);
    if (message == WM_GETMINMAXINFO && r->limit) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = r->limits.ptMinTrackSize;
        info->ptMaxTrackSize = r->limits.ptMaxTrackSize;
    }
    return FALSE;
}

// A module that carries the given resource script, as the plug-in library carries its own.
inline HMODULE ModuleWithScript(const char* name, const std::string& script) {
    static std::vector<std::string> kept;  // the text lives as long as the process, as a library's would
    kept.push_back(script);
    HMODULE module = ArdoRegisterModule(name);
    ArdoRegisterProc(module, "ArdoResourceScript",
                     reinterpret_cast<FARPROC>(reinterpret_cast<uintptr_t>(kept.back().c_str())));
    return module;
}

// A dialog of the test's own resource script whose procedure records into `recorder`, which
// is emptied once the dialog is open; it stays the current recorder until CloseRecording.
inline HWND OpenRecordingDialog(const char* module, int id, const std::string& script, Recorder* recorder) {
    CurrentRecorder() = recorder;
    HMODULE m = ModuleWithScript(module, script);
    HWND dialog = CreateDialogParamW(reinterpret_cast<HINSTANCE>(m), MAKEINTRESOURCEW(id), nullptr, RecordingProc, 0);
    *recorder = Recorder{};
    return dialog;
}

inline void CloseRecording(HWND dialog) {
    DestroyWindow(dialog);
    CurrentRecorder() = nullptr;
}

inline std::u16string Text(HWND window) {
    uint16_t buffer[512] = {0};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(buffer), 512);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

inline std::string ClassOf(HWND window) {
    char buffer[64] = {0};
    GetClassNameA(window, buffer, 64);
    return buffer;
}

// An item's rectangle in its dialog's client coordinates.
inline RECT ClientRectOf(HWND dialog, HWND item) {
    RECT r;
    GetWindowRect(item, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(dialog, &a);
    ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

// One key going down or up, as SendInput takes it.
inline INPUT KeyInput(WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

inline std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out.push_back(static_cast<char>(c));
    return out;
}

}  // namespace testsupport

#endif
