// The settings folder: not served yet; the buffer stays as the plug-in gave it.
#include "host/core/fxapi.h"
#include "host/core/session.h"

int32_t WINAPI FX_GetFinalePath(int32_t, void*, uint32_t) {
    MNHOST_COUNT("FX_GetFinalePath");
    return 0;
}
