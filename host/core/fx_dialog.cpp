// Dialog functions: not served yet; no dialog opens.
#include "host/core/fxapi.h"
#include "host/core/session.h"

int32_t WINAPI FX_Dialog(int32_t, FxDialogCallback, HWND, int32_t, void*, uint32_t) {
    MNHOST_COUNT("FX_Dialog");
    return 0;
}
int32_t WINAPI FX_EndDialog(HWND, uint32_t) {
    MNHOST_COUNT("FX_EndDialog");
    return 0;
}
int32_t WINAPI FX_EnableDlgItem(HWND, int32_t, int32_t, uint32_t) {
    MNHOST_COUNT("FX_EnableDlgItem");
    return 0;
}
int32_t WINAPI FX_GetDlgItemVal(HWND, int32_t, int32_t, uint32_t) {
    MNHOST_COUNT("FX_GetDlgItemVal");
    return 0;
}
int32_t WINAPI FX_SetDlgItemVal(HWND, int32_t, int32_t, int32_t, uint32_t) {
    MNHOST_COUNT("FX_SetDlgItemVal");
    return 0;
}
int32_t WINAPI FX_GetDlgItemUser(HWND, int32_t, int32_t, double*, uint32_t) {
    MNHOST_COUNT("FX_GetDlgItemUser");
    return 0;
}
int32_t WINAPI FX_SetDlgItemUser(HWND, int32_t, int32_t, double, uint32_t) {
    MNHOST_COUNT("FX_SetDlgItemUser");
    return 0;
}
int32_t WINAPI FX_GetDlgString(HWND, int32_t, char*, int32_t, uint32_t) {
    MNHOST_COUNT("FX_GetDlgString");
    return 0;
}
int32_t WINAPI FX_GetDlgString_UTF16(HWND, int32_t, uint16_t*, int32_t, uint32_t) {
    MNHOST_COUNT("FX_GetDlgString_UTF16");
    return 0;
}
int32_t WINAPI FX_SetDlgString(HWND, int32_t, const char*, uint32_t) {
    MNHOST_COUNT("FX_SetDlgString");
    return 0;
}
int32_t WINAPI FX_SetDlgString_UTF16(HWND, int32_t, const uint16_t*, uint32_t) {
    MNHOST_COUNT("FX_SetDlgString_UTF16");
    return 0;
}
HWND WINAPI FX_GetCurrentWindow(uint32_t) {
    MNHOST_COUNT("FX_GetCurrentWindow");
    return nullptr;
}
