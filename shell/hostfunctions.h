// The host's functions as the plug-in calls them. Each one is looked up by name in the host
// program the first time it is needed and kept, found or not; a function the host does not
// offer is never called and its wrapper answers 0 (or what its comment says). The wrappers
// add the trailing interface version constant, except for the record functions, which pass
// the record's own version word.
#ifndef ARDO_SHELL_HOSTFUNCTIONS_H
#define ARDO_SHELL_HOSTFUNCTIONS_H

#include "shell/hostversion.h"

#include <windows.h>

#include <cstdint>

namespace host {

// The dialog procedure that FX_Dialog feeds: a Windows dialog procedure with the user
// pointer that was handed to FX_Dialog as a fifth argument.
typedef int32_t(WINAPI* DialogCallbackProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Records. Results are the host's 16-bit answer, sign-extended; non-zero means done.
int32_t FX_LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version);
int32_t FX_SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version);
int32_t FX_CreateEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version);
int32_t FX_DeleteEData(uint32_t tag, int16_t* key, uint32_t version);
int32_t FX_NextEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version);

// Dialogs.
int32_t FX_Dialog(int32_t resourceId, DialogCallbackProc callback, HWND parent, void* userData);
int32_t FX_EndDialog(HWND window);
int32_t FX_EnableDlgItem(HWND window, int32_t itemId, int32_t enable);
int32_t FX_GetDlgItemVal(HWND window, int32_t itemId, int32_t kind);
int32_t FX_SetDlgItemVal(HWND window, int32_t itemId, int32_t kind, int32_t value);
int32_t FX_GetDlgItemUser(HWND window, int32_t itemId, double* value);
int32_t FX_SetDlgItemUser(HWND window, int32_t itemId, double value);
int32_t FX_GetDlgString(HWND window, int32_t itemId, char* buffer, int32_t length);
int32_t FX_GetDlgString_UTF16(HWND window, int32_t itemId, uint16_t* buffer, int32_t length);
int32_t FX_SetDlgString(HWND window, int32_t itemId, const char* text);
int32_t FX_SetDlgString_UTF16(HWND window, int32_t itemId, const uint16_t* text);
HWND FX_GetCurrentWindow();

// Selection and score view. The region structures are the host's 20-byte records.
int32_t FX_GetCurERegions(uint32_t* value, void* selection, void* wholeDocument);
int32_t FX_SetCurERegion(const void* region);
int32_t FX_RedrawMusic(const void* region);
int32_t FX_ScrollTo(int32_t measure, int32_t staff);
int32_t FX_SlotToInst(int32_t slot, int32_t reference);

// Fonts. FX_FontNameToNum answers -1 when the host does not offer it.
int32_t FX_FontNameToNum(const char* name);
int32_t FX_FontNumToName(int32_t number, char* buffer256);

// Document, settings folder, parts. FX_GetCurrentPartID answers -1 when missing.
int32_t FX_GetCurrentEnigmaDocument();
int32_t FX_GetFinalePath(int32_t kind, void* buffer520);
int32_t FX_GetCurrentPartID();
int32_t FX_SetCurrentPartID(int32_t part);

// Edit (undo) blocks, guarded by the nesting counter: every start raises it, even when the
// host lacks the function; end and cancel do nothing when it is 0 or less (end then answers
// 1), else they lower it and call the host.
int32_t FX_StartFinaleEdit(const char* name);
int32_t FX_StartFinaleEdit_UTF16(const uint16_t* name);
int32_t FX_EndFinaleEdit();
int32_t FX_CancelFinaleEdit();
// An end the host refused leaves its block open, though no longer counted: this cancels it.
int32_t CancelAfterRefusedEnd();
int32_t EditNesting();
// Lowers the counter for a start the host refused, without calling the host: it holds no
// block to end or cancel.
void ForgetEditBlock();

// Every function above, once: its enumerator and the name the host exports it by. The
// enumeration, the names the bridge looks up and the answers of Offers are all made from
// this list, so a new function is one line here and its wrapper.
#define ARDO_HOST_FUNCTIONS(X)                                  \
    X(kLoadEData, "FX_LoadEData")                               \
    X(kSaveEData, "FX_SaveEData")                               \
    X(kCreateEData, "FX_CreateEData")                           \
    X(kDeleteEData, "FX_DeleteEData")                           \
    X(kNextEData, "FX_NextEData")                               \
    X(kDialog, "FX_Dialog")                                     \
    X(kEndDialog, "FX_EndDialog")                               \
    X(kEnableDlgItem, "FX_EnableDlgItem")                       \
    X(kGetDlgItemVal, "FX_GetDlgItemVal")                       \
    X(kSetDlgItemVal, "FX_SetDlgItemVal")                       \
    X(kGetDlgItemUser, "FX_GetDlgItemUser")                     \
    X(kSetDlgItemUser, "FX_SetDlgItemUser")                     \
    X(kGetDlgString, "FX_GetDlgString")                         \
    X(kGetDlgStringUTF16, "FX_GetDlgString_UTF16")              \
    X(kSetDlgString, "FX_SetDlgString")                         \
    X(kSetDlgStringUTF16, "FX_SetDlgString_UTF16")              \
    X(kGetCurrentWindow, "FX_GetCurrentWindow")                 \
    X(kGetCurERegions, "FX_GetCurERegions")                     \
    X(kSetCurERegion, "FX_SetCurERegion")                       \
    X(kRedrawMusic, "FX_RedrawMusic")                           \
    X(kScrollTo, "FX_ScrollTo")                                 \
    X(kSlotToInst, "FX_SlotToInst")                             \
    X(kFontNameToNum, "FX_FontNameToNum")                       \
    X(kFontNumToName, "FX_FontNumToName")                       \
    X(kGetCurrentEnigmaDocument, "FX_GetCurrentEnigmaDocument") \
    X(kGetFinalePath, "FX_GetFinalePath")                       \
    X(kGetCurrentPartID, "FX_GetCurrentPartID")                 \
    X(kSetCurrentPartID, "FX_SetCurrentPartID")                 \
    X(kStartFinaleEdit, "FX_StartFinaleEdit")                   \
    X(kStartFinaleEditUTF16, "FX_StartFinaleEdit_UTF16")        \
    X(kEndFinaleEdit, "FX_EndFinaleEdit")                       \
    X(kCancelFinaleEdit, "FX_CancelFinaleEdit")

#define ARDO_HOST_FUNCTION_ENUMERATOR(fn, name) fn,
enum class Fn { ARDO_HOST_FUNCTIONS(ARDO_HOST_FUNCTION_ENUMERATOR) };
#undef ARDO_HOST_FUNCTION_ENUMERATOR

// The name the host exports the function by ("FX_SlotToInst"); "" for a value that is none
// of the list's.
const char* NameOf(Fn fn);
// Whether the host offers the function: looked up once, as for a call.
bool Offers(Fn fn);
// The same by name; false for a name that is none of the functions above.
bool Offers(const char* name);

// What one run learns of its reads: a task's run (and the reading of its controls) opens a
// watch for as long as it lasts, and what is noted while it is open is that run's. A read
// that is no part of the run's (a field kept whole as the user types) opens a watch of its
// own within it: what that one sees stays its own, and closing it opens the outer one again.
// Noted outside any watch, a refusal concerns no run and is not kept.
//
// A refused read is one that answered with its function's refusal: a false
// FX_GetCurERegions, staff 0 from FX_SlotToInst, -1 from FX_FontNameToNum
// or FX_GetCurrentPartID; and a false FX_SetCurERegion, a selection the host did not take.
// A function the host does not offer is no refusal: without it a task makes do. Record
// loads are not noted here: a refused load reads as a missing record, but for one that
// FX_NextEData has just named, or names still when asked after the load failed (the end of
// a cell's walk, a measure or preference that must be there), which the record classes note.
// A number field whose text is no whole number is noted apart: that is the user's to mend.
class ReadWatch {
public:
    ReadWatch();
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    bool Refused() const { return refused_; }
    bool NotANumber() const { return notANumber_; }

private:
    friend void NoteReadRefused();
    friend void NoteNotANumber();
    ReadWatch* outer_;
    bool refused_ = false;
    bool notANumber_ = false;
};
// Whether the innermost open watch has seen a refused read; false with none open.
bool ReadRefused();
// For a refusal that only the caller can see in the answer.
void NoteReadRefused();
void NoteNotANumber();

// Forgets the looked-up module, every looked-up function and the nesting counter, as at
// library load. Tests that link the plug-in's code into one process use it between sessions.
void ResetHostBridge();

}  // namespace host

#endif
