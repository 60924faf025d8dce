// Selection, score view, fonts, document, parts and edit blocks: not
// served yet; every call answers 0.
#include "host/core/fxapi.h"
#include "host/core/session.h"

int16_t WINAPI FX_GetCurERegions(uint32_t*, void*, void*, uint32_t) {
    MNHOST_COUNT("FX_GetCurERegions");
    return 0;
}
int32_t WINAPI FX_SetCurERegion(const void*, uint32_t) {
    MNHOST_COUNT("FX_SetCurERegion");
    return 0;
}
int32_t WINAPI FX_RedrawMusic(const void*, uint32_t) {
    MNHOST_COUNT("FX_RedrawMusic");
    return 0;
}
int32_t WINAPI FX_ScrollTo(int32_t, int32_t, uint32_t) {
    MNHOST_COUNT("FX_ScrollTo");
    return 0;
}
int16_t WINAPI FX_SlotToInst(int32_t, int32_t, uint32_t) {
    MNHOST_COUNT("FX_SlotToInst");
    return 0;
}
int16_t WINAPI FX_FontNameToNum(const char*, uint32_t) {
    MNHOST_COUNT("FX_FontNameToNum");
    return -1;
}
int16_t WINAPI FX_FontNumToName(int32_t, char*, uint32_t) {
    MNHOST_COUNT("FX_FontNumToName");
    return 0;
}
int16_t WINAPI FX_GetCurrentEnigmaDocument(uint32_t) {
    MNHOST_COUNT("FX_GetCurrentEnigmaDocument");
    return 0;
}
int32_t WINAPI FX_GetCurrentPartID(uint32_t) {
    MNHOST_COUNT("FX_GetCurrentPartID");
    return 0;
}
int32_t WINAPI FX_SetCurrentPartID(int32_t, uint32_t) {
    MNHOST_COUNT("FX_SetCurrentPartID");
    return 0;
}
int32_t WINAPI FX_StartFinaleEdit(const char*, uint32_t) {
    MNHOST_COUNT("FX_StartFinaleEdit");
    return 0;
}
int32_t WINAPI FX_StartFinaleEdit_UTF16(const uint16_t*, uint32_t) {
    MNHOST_COUNT("FX_StartFinaleEdit_UTF16");
    return 0;
}
int32_t WINAPI FX_EndFinaleEdit(uint32_t) {
    MNHOST_COUNT("FX_EndFinaleEdit");
    return 0;
}
int32_t WINAPI FX_CancelFinaleEdit(uint32_t) {
    MNHOST_COUNT("FX_CancelFinaleEdit");
    return 0;
}
