// The functions this host offers to a plug-in, with the signatures of the 32-bit host:
// every argument 32 bits wide, the last one the interface version (or, for the record
// functions, the record's layout version), 16-bit answers where the host gives one.
#ifndef ARDO_HOST_FXAPI_H
#define ARDO_HOST_FXAPI_H

#include <windows.h>

#include <cstdint>

#if defined(_WIN32)
// C linkage keeps the argument types out of the exported names, so two functions cannot share a
// name and the wide-text forms need their own, ending in _UTF16. A caller built with other
// argument types may still link.
#define MNHOST_FX extern "C" __declspec(dllexport)
#else
#define MNHOST_FX extern "C"
#endif

// The plug-in's dialog procedure: a dialog procedure with the user pointer as fifth argument.
typedef int32_t(WINAPI* FxDialogCallback)(HWND, UINT, WPARAM, LPARAM, void*);

// size holds the buffer's capacity on entry and the record's length afterwards, even when the
// buffer is too small and the answer is 0. A null buffer asks for the length alone.
MNHOST_FX int16_t WINAPI FX_LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version);
MNHOST_FX int16_t WINAPI FX_SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version);
// On success key receives the key the record was given; on failure its words stay as they were.
MNHOST_FX int16_t WINAPI FX_CreateEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size,
                                        uint32_t version);
MNHOST_FX int16_t WINAPI FX_DeleteEData(uint32_t tag, int16_t* key, uint32_t version);
// Answers 0 when no record follows and leaves key alone, so a walk repeats the call with the same
// key words until then. With buffer and size both null it only moves on; a buffer without size is
// refused.
MNHOST_FX int16_t WINAPI FX_NextEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version);

MNHOST_FX int32_t WINAPI FX_Dialog(int32_t resourceId, FxDialogCallback callback, HWND parent, int32_t zero,
                                   void* userData, uint32_t version);
MNHOST_FX int32_t WINAPI FX_EndDialog(HWND window, uint32_t version);
MNHOST_FX int32_t WINAPI FX_EnableDlgItem(HWND window, int32_t itemId, int32_t enable, uint32_t version);
MNHOST_FX int32_t WINAPI FX_GetDlgItemVal(HWND window, int32_t itemId, int32_t kind, uint32_t version);
MNHOST_FX int32_t WINAPI FX_SetDlgItemVal(HWND window, int32_t itemId, int32_t kind, int32_t value, uint32_t version);
MNHOST_FX int32_t WINAPI FX_GetDlgItemUser(HWND window, int32_t itemId, int32_t zero, double* value, uint32_t version);
// The number itself is passed, eight bytes on the stack of a 32-bit build, where the getter above
// takes an address.
MNHOST_FX int32_t WINAPI FX_SetDlgItemUser(HWND window, int32_t itemId, int32_t zero, double value, uint32_t version);
MNHOST_FX int32_t WINAPI FX_GetDlgString(HWND window, int32_t itemId, char* buffer, int32_t length, uint32_t version);
MNHOST_FX int32_t WINAPI FX_GetDlgString_UTF16(HWND window, int32_t itemId, uint16_t* buffer, int32_t length,
                                               uint32_t version);
MNHOST_FX int32_t WINAPI FX_SetDlgString(HWND window, int32_t itemId, const char* text, uint32_t version);
MNHOST_FX int32_t WINAPI FX_SetDlgString_UTF16(HWND window, int32_t itemId, const uint16_t* text, uint32_t version);
MNHOST_FX HWND WINAPI FX_GetCurrentWindow(uint32_t version);

MNHOST_FX int16_t WINAPI FX_GetCurERegions(uint32_t* value, void* selection, void* wholeDocument, uint32_t version);
MNHOST_FX int32_t WINAPI FX_SetCurERegion(const void* region, uint32_t version);
MNHOST_FX int32_t WINAPI FX_RedrawMusic(const void* region, uint32_t version);
MNHOST_FX int32_t WINAPI FX_ScrollTo(int32_t measure, int32_t staff, uint32_t version);
MNHOST_FX int16_t WINAPI FX_SlotToInst(int32_t slot, int32_t reference, uint32_t version);
MNHOST_FX int16_t WINAPI FX_FontNameToNum(const char* name, uint32_t version);
MNHOST_FX int16_t WINAPI FX_FontNumToName(int32_t number, char* buffer256, uint32_t version);
MNHOST_FX int16_t WINAPI FX_GetCurrentEnigmaDocument(uint32_t version);
// The 520 bytes hold at most 519 8-bit characters or 259 UTF-16 units, plus the terminator.
MNHOST_FX int32_t WINAPI FX_GetFinalePath(int32_t kind, void* buffer520, uint32_t version);
MNHOST_FX int32_t WINAPI FX_GetCurrentPartID(uint32_t version);
MNHOST_FX int32_t WINAPI FX_SetCurrentPartID(int32_t part, uint32_t version);
// An answer of 1 opens the block, which then needs FX_EndFinaleEdit or FX_CancelFinaleEdit before
// another can start.
MNHOST_FX int32_t WINAPI FX_StartFinaleEdit(const char* name, uint32_t version);
MNHOST_FX int32_t WINAPI FX_StartFinaleEdit_UTF16(const uint16_t* name, uint32_t version);
MNHOST_FX int32_t WINAPI FX_EndFinaleEdit(uint32_t version);
MNHOST_FX int32_t WINAPI FX_CancelFinaleEdit(uint32_t version);

#endif
