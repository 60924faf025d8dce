// The seven entry points the host calls.
#ifndef ARDO_SHELL_EXPORTS_H
#define ARDO_SHELL_EXPORTS_H

#include <windows.h>

#include <cstdint>

#if defined(_WIN32)
#define ARDO_EXPORT
#else
// Keeps the seven symbols visible even in a library built with hidden visibility as its default.
#define ARDO_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// On 32-bit Windows WINAPI makes the callee pop the arguments, so a changed parameter list would
// leave the caller's stack wrong.
ARDO_EXPORT uint32_t WINAPI FinaleExtensionVersion(uint32_t hostVersion);
ARDO_EXPORT int32_t WINAPI FinaleExtensionInit(int32_t unused, uint32_t* flags);
ARDO_EXPORT int32_t WINAPI FinaleExtensionEnumerate(int32_t unused, int32_t index, void* record);
ARDO_EXPORT int32_t WINAPI FinaleExtensionEnumerate_UTF16(int32_t unused, int32_t index, void* record);
ARDO_EXPORT int32_t WINAPI FinaleExtensionInvoke(HWND parent, int32_t unused1, int32_t unused2, int32_t unused3);
ARDO_EXPORT void WINAPI FinaleExtensionTerminate(int32_t unused);
ARDO_EXPORT int32_t WINAPI FinaleExtensionGetMenuStatus(int32_t unused);
}

// The texts of the one menu item.
extern const char kMenuItemText[];
// No bounds are declared, so sizeof cannot give either text's length.
extern const char kMenuItemShortTitle[];

#endif
