// Message boxes and beeps without a screen: the box is a real, modal window (its owner is
// disabled while it is open and it takes the activation, as a Windows message box does), but
// its reading and answering is the hook's.
#include "platform/src/window_internal.h"

#include <ardo_platform.h>

namespace {

ArdoMessageBoxHook gBoxHook = nullptr;
void* gBoxContext = nullptr;
ArdoBeepHook gBeepHook = nullptr;
void* gBeepContext = nullptr;

}  // namespace

extern "C" {

void ArdoSetMessageBoxHook(ArdoMessageBoxHook hook, void* context) {
    gBoxHook = hook;
    gBoxContext = context;
}

void ArdoSetBeepHook(ArdoBeepHook hook, void* context) {
    gBeepHook = hook;
    gBeepContext = context;
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (gBoxHook == nullptr) return 0;                   // nobody can read it: the box fails
    if (owner != nullptr && !IsWindow(owner)) return 0;  // ERROR_INVALID_WINDOW_HANDLE
    HWND root = owner;
    while (root != nullptr && (GetWindowLongPtrW(root, GWL_STYLE) & WS_CHILD)) root = GetParent(root);
    std::u16string shownCaption = caption != nullptr ? ardo::FromWide(caption) : std::u16string(u"Error");
    std::u16string shownText = ardo::FromWide(text);

    bool disabledOwner = false;
    if (root != nullptr && IsWindowEnabled(root)) {
        EnableWindow(root, FALSE);
        disabledOwner = true;
    }
    HWND box = CreateWindowExW(
        WS_EX_DLGMODALFRAME, reinterpret_cast<LPCWSTR>(u"#32770"), reinterpret_cast<LPCWSTR>(shownCaption.c_str()),
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 400, 300, 240, 120, root, nullptr, nullptr, nullptr);
    int answer = gBoxHook(gBoxContext, owner, reinterpret_cast<LPCWSTR>(shownText.c_str()),
                          reinterpret_cast<LPCWSTR>(shownCaption.c_str()), type);
    // The owner is enabled before the box goes, so that it takes the activation back.
    if (disabledOwner && IsWindow(root)) EnableWindow(root, TRUE);
    if (box != nullptr) DestroyWindow(box);
    return answer;
}

BOOL WINAPI MessageBeep(UINT type) {
    if (gBeepHook != nullptr) gBeepHook(gBeepContext, type);
    return TRUE;
}

}  // extern "C"
