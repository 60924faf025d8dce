// Services of the headless platform layer that have no Win32 counterpart: a host program
// registers itself as a module (so GetModuleHandleA and GetProcAddress find its functions
// by name, as they find a Windows program's exports), and it can take a module away again.
#ifndef ARDO_PLATFORM_ARDO_PLATFORM_H
#define ARDO_PLATFORM_ARDO_PLATFORM_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes a module of that name known to GetModuleHandleA; registering a known name again
// answers the existing module.
HMODULE ArdoRegisterModule(LPCSTR name);
// Offers a function of a registered module under a name; a null function withdraws it.
void ArdoRegisterProc(HMODULE module, LPCSTR name, FARPROC function);
// Forgets the module and all its functions.
void ArdoUnregisterModule(HMODULE module);

// There is no screen: a message box is handed to the hook, which plays the person who reads
// it and answers with the button pressed (IDOK...). Without a hook MessageBoxW fails (0).
typedef int (*ArdoMessageBoxHook)(void* context, HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
void ArdoSetMessageBoxHook(ArdoMessageBoxHook hook, void* context);
// Each MessageBeep reaches this hook with its type.
typedef void (*ArdoBeepHook)(void* context, UINT type);
void ArdoSetBeepHook(ArdoBeepHook hook, void* context);

// The ANSI code page (CP_ACP) of the process, 1252 until a host sets another that the layer
// offers (IsValidCodePage).
void ArdoSetAnsiCodePage(UINT codePage);

// The user's display language (GetUserDefaultUILanguage), 0x0409 (English, United States)
// until a host sets another.
void ArdoSetUILanguage(LANGID language);

// The screen: a primary monitor of that size at the origin, with a 30-pixel taskbar along
// its bottom, and a second one of the second size to its right, tops level (0 x 0: none).
// Set before any window is made. FALSE, changing nothing, for sizes that make no screen.
BOOL ArdoSetScreen(int width, int height, int secondWidth, int secondHeight);

#ifdef __cplusplus
}
#endif

#endif
