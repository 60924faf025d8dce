// Record functions: not served yet; every call fails.
#include "host/core/fxapi.h"
#include "host/core/session.h"

int16_t WINAPI FX_LoadEData(uint32_t, int16_t*, void*, uint32_t*, uint32_t) {
    MNHOST_COUNT("FX_LoadEData");
    return 0;
}
int16_t WINAPI FX_SaveEData(uint32_t, int16_t*, const void*, uint32_t, uint32_t) {
    MNHOST_COUNT("FX_SaveEData");
    return 0;
}
int16_t WINAPI FX_CreateEData(uint32_t, int16_t*, const void*, uint32_t, uint32_t) {
    MNHOST_COUNT("FX_CreateEData");
    return 0;
}
int16_t WINAPI FX_DeleteEData(uint32_t, int16_t*, uint32_t) {
    MNHOST_COUNT("FX_DeleteEData");
    return 0;
}
int16_t WINAPI FX_NextEData(uint32_t, int16_t*, void*, uint32_t*, uint32_t) {
    MNHOST_COUNT("FX_NextEData");
    return 0;
}
