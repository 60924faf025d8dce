/*
 * Resolves host entry points on demand and forwards the plug-in's calls to them. One static Bridge
 * holds the module handle, the addresses found and the count of open edit blocks. A wrapper gets
 * its typed pointer from Find and gives a fixed fallback when that is null. Some answers pass
 * through Refusable on their way back, which marks the innermost ReadWatch, so a task can make
 * many reads and ask once whether one was refused. Nothing locks this shared state: the code
 * relies on one thread at a time.
 */
#include "shell/hostfunctions.h"

#include <cstring>

namespace host {
namespace {

// Fn is expanded from the same list in the same order, so an enumerator's value is the index of
// its name: kLoadEData is 0 and kNames[0] is "FX_LoadEData".
#define ARDO_HOST_FUNCTION_NAME(fn, name) name,
const char* const kNames[] = {ARDO_HOST_FUNCTIONS(ARDO_HOST_FUNCTION_NAME)};
#undef ARDO_HOST_FUNCTION_NAME

constexpr int kFnCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

// The host functions' own signatures: every argument 32 bits wide on the 32-bit host, the
// last one the interface or record version; a 16-bit result where the host answers one.
typedef int16_t(WINAPI* RecordIO)(uint32_t, int16_t*, void*, uint32_t*, uint32_t);
// On a 32-bit host WINAPI makes the callee take its arguments off the stack, so a signature with
// the wrong number or width of arguments would unbalance it. The size goes by value here, by
// pointer in RecordIO.
typedef int16_t(WINAPI* RecordOut)(uint32_t, int16_t*, const void*, uint32_t, uint32_t);
typedef int16_t(WINAPI* RecordDelete)(uint32_t, int16_t*, uint32_t);
typedef int32_t(WINAPI* DialogFn)(int32_t, DialogCallbackProc, HWND, int32_t, void*, uint32_t);
typedef int32_t(WINAPI* WindowFn)(HWND, uint32_t);
typedef int32_t(WINAPI* WindowItemFlagFn)(HWND, int32_t, int32_t, uint32_t);
typedef int32_t(WINAPI* WindowItemKindValueFn)(HWND, int32_t, int32_t, int32_t, uint32_t);
typedef int32_t(WINAPI* GetUserFn)(HWND, int32_t, int32_t, double*, uint32_t);
// The double goes by value and fills two 32-bit stack slots on a 32-bit host.
typedef int32_t(WINAPI* SetUserFn)(HWND, int32_t, int32_t, double, uint32_t);
typedef int32_t(WINAPI* GetStringFn)(HWND, int32_t, char*, int32_t, uint32_t);
typedef int32_t(WINAPI* GetStringWFn)(HWND, int32_t, uint16_t*, int32_t, uint32_t);
typedef int32_t(WINAPI* SetStringFn)(HWND, int32_t, const char*, uint32_t);
typedef int32_t(WINAPI* SetStringWFn)(HWND, int32_t, const uint16_t*, uint32_t);
typedef HWND(WINAPI* CurrentWindowFn)(uint32_t);
typedef int16_t(WINAPI* GetRegionsFn)(uint32_t*, void*, void*, uint32_t);
typedef int32_t(WINAPI* RegionFn)(const void*, uint32_t);
typedef int32_t(WINAPI* TwoIntFn)(int32_t, int32_t, uint32_t);
typedef int16_t(WINAPI* SlotFn)(int32_t, int32_t, uint32_t);
// The 16-bit result is sign-extended when a wrapper returns it: 0xFFFF becomes -1, which is what
// FX_FontNameToNum compares with.
typedef int16_t(WINAPI* NameToNumFn)(const char*, uint32_t);
typedef int16_t(WINAPI* NumToNameFn)(int32_t, char*, uint32_t);
typedef int16_t(WINAPI* Short0Fn)(uint32_t);
typedef int32_t(WINAPI* PathFn)(int32_t, void*, uint32_t);
typedef int32_t(WINAPI* Int0Fn)(uint32_t);
typedef int32_t(WINAPI* Int1Fn)(int32_t, uint32_t);
typedef int32_t(WINAPI* EditFn)(const char*, uint32_t);
typedef int32_t(WINAPI* EditWFn)(const uint16_t*, uint32_t);

struct Bridge {
    // Kept apart from the handle because null is also an answer worth remembering: without the
    // flag a failed search would be repeated at each lookup.
    bool moduleLooked = false;
    HMODULE module = nullptr;
    // Runs parallel to procs, both indexed by Fn: looked true with a null address means the
    // function was sought and not found.
    bool looked[kFnCount] = {};
    FARPROC procs[kFnCount] = {};
    int32_t nesting = 0;
};

// The innermost open watch. Not part of the bridge's state: a reset of the bridge leaves
// the runs that are under way their watches.
ReadWatch* gOpenWatch = nullptr;

// Built on the first call, so code that runs during static initialisation can use it too.
Bridge& State() {
    static Bridge bridge;
    return bridge;
}

// GetModuleHandleA finds only modules already loaded in this process and takes no reference, so
// there is nothing to free. When both names fail, the null is kept and every function counts as
// not offered until ResetHostBridge.
HMODULE HostModule() {
    Bridge& b = State();
    if (!b.moduleLooked) {
        b.moduleLooked = true;
        b.module = GetModuleHandleA("FINALE.EXE");
        if (b.module == nullptr) b.module = GetModuleHandleA("FINDEMO.EXE");
    }
    return b.module;
}

bool Listed(Fn fn) { return static_cast<int>(fn) >= 0 && static_cast<int>(fn) < kFnCount; }

template <typename T>
T Find(Fn fn) {
    // The index is not checked here, so fn must be one of the list's values; Offers asks Listed
    // first for that reason. T must be the function's real signature, since the casts below would
    // hide a mismatch from the compiler.
    Bridge& b = State();
    const int i = static_cast<int>(fn);
    if (!b.looked[i]) {
        b.looked[i] = true;
        HMODULE module = HostModule();
        b.procs[i] = module != nullptr ? GetProcAddress(module, kNames[i]) : nullptr;
    }
    // Through void(*)(), the one function type that stands for any other.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(b.procs[i]));
}

// A read whose answer is the function's refusal is noted: what the task would build on it
// is not what the document holds.
int32_t Refusable(int32_t answer, int32_t refusal) {
    // The answer itself goes back unchanged, so the caller can still act on the refusal. With a
    // refusal of 0, an answer of 0 is noted and 3 is not.
    if (answer == refusal) NoteReadRefused();
    return answer;
}

}  // namespace

int32_t FX_LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    auto f = Find<RecordIO>(Fn::kLoadEData);
    return f ? f(tag, key, buffer, size, version) : 0;
}

int32_t FX_SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    auto f = Find<RecordOut>(Fn::kSaveEData);
    return f ? f(tag, key, buffer, size, version) : 0;
}

int32_t FX_CreateEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    auto f = Find<RecordOut>(Fn::kCreateEData);
    return f ? f(tag, key, buffer, size, version) : 0;
}

int32_t FX_DeleteEData(uint32_t tag, int16_t* key, uint32_t version) {
    auto f = Find<RecordDelete>(Fn::kDeleteEData);
    return f ? f(tag, key, version) : 0;
}

int32_t FX_NextEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    auto f = Find<RecordIO>(Fn::kNextEData);
    return f ? f(tag, key, buffer, size, version) : 0;
}

int32_t FX_Dialog(int32_t resourceId, DialogCallbackProc callback, HWND parent, void* userData) {
    auto f = Find<DialogFn>(Fn::kDialog);
    return f ? f(resourceId, callback, parent, 0, userData, kInterfaceVersion) : 0;
}

int32_t FX_EndDialog(HWND window) {
    auto f = Find<WindowFn>(Fn::kEndDialog);
    return f ? f(window, kInterfaceVersion) : 0;
}

int32_t FX_EnableDlgItem(HWND window, int32_t itemId, int32_t enable) {
    auto f = Find<WindowItemFlagFn>(Fn::kEnableDlgItem);
    return f ? f(window, itemId, enable, kInterfaceVersion) : 0;
}

int32_t FX_GetDlgItemVal(HWND window, int32_t itemId, int32_t kind) {
    // Shares the signature of FX_EnableDlgItem, which has the same shape: the third argument is
    // the kind here, the enable flag there.
    auto f = Find<WindowItemFlagFn>(Fn::kGetDlgItemVal);
    return f ? f(window, itemId, kind, kInterfaceVersion) : 0;
}

int32_t FX_SetDlgItemVal(HWND window, int32_t itemId, int32_t kind, int32_t value) {
    auto f = Find<WindowItemKindValueFn>(Fn::kSetDlgItemVal);
    return f ? f(window, itemId, kind, value, kInterfaceVersion) : 0;
}

int32_t FX_GetDlgItemUser(HWND window, int32_t itemId, double* value) {
    auto f = Find<GetUserFn>(Fn::kGetDlgItemUser);
    return f ? f(window, itemId, 0, value, kInterfaceVersion) : 0;
}

int32_t FX_SetDlgItemUser(HWND window, int32_t itemId, double value) {
    auto f = Find<SetUserFn>(Fn::kSetDlgItemUser);
    return f ? f(window, itemId, 0, value, kInterfaceVersion) : 0;
}

int32_t FX_GetDlgString(HWND window, int32_t itemId, char* buffer, int32_t length) {
    auto f = Find<GetStringFn>(Fn::kGetDlgString);
    // The answer says nothing: a host may answer the text's length, 0 for an empty field.
    // What it did to the buffer tells a refusal (FCControl::GetText).
    return f ? f(window, itemId, buffer, length, kInterfaceVersion) : 0;
}

int32_t FX_GetDlgString_UTF16(HWND window, int32_t itemId, uint16_t* buffer, int32_t length) {
    auto f = Find<GetStringWFn>(Fn::kGetDlgStringUTF16);
    return f ? f(window, itemId, buffer, length, kInterfaceVersion) : 0;
}

int32_t FX_SetDlgString(HWND window, int32_t itemId, const char* text) {
    auto f = Find<SetStringFn>(Fn::kSetDlgString);
    return f ? f(window, itemId, text, kInterfaceVersion) : 0;
}

int32_t FX_SetDlgString_UTF16(HWND window, int32_t itemId, const uint16_t* text) {
    auto f = Find<SetStringWFn>(Fn::kSetDlgStringUTF16);
    return f ? f(window, itemId, text, kInterfaceVersion) : 0;
}

HWND FX_GetCurrentWindow() {
    auto f = Find<CurrentWindowFn>(Fn::kGetCurrentWindow);
    return f ? f(kInterfaceVersion) : nullptr;
}

int32_t FX_GetCurERegions(uint32_t* value, void* selection, void* wholeDocument) {
    auto f = Find<GetRegionsFn>(Fn::kGetCurERegions);
    // The fallback 0 stands outside Refusable: the caller sees 0 in either case, but only a host
    // that was asked and refused marks the watch.
    return f ? Refusable(f(value, selection, wholeDocument, kInterfaceVersion), 0) : 0;
}

int32_t FX_SetCurERegion(const void* region) {
    auto f = Find<RegionFn>(Fn::kSetCurERegion);
    // A selection the host did not take is noted like a refused read: the task that made it
    // has not done what it set out to do.
    return f ? Refusable(f(region, kInterfaceVersion), 0) : 0;
}

int32_t FX_RedrawMusic(const void* region) {
    auto f = Find<RegionFn>(Fn::kRedrawMusic);
    return f ? f(region, kInterfaceVersion) : 0;
}

int32_t FX_ScrollTo(int32_t measure, int32_t staff) {
    auto f = Find<TwoIntFn>(Fn::kScrollTo);
    return f ? f(measure, staff, kInterfaceVersion) : 0;
}

int32_t FX_SlotToInst(int32_t slot, int32_t reference) {
    auto f = Find<SlotFn>(Fn::kSlotToInst);
    // Staves are numbered from 1: no slot stands for staff 0.
    return f ? Refusable(f(slot, reference, kInterfaceVersion), 0) : 0;
}

int32_t FX_FontNameToNum(const char* name) {
    auto f = Find<NameToNumFn>(Fn::kFontNameToNum);
    // The fallback equals the refusal value, so a caller has one value to test for.
    return f ? Refusable(f(name, kInterfaceVersion), -1) : -1;
}

int32_t FX_FontNumToName(int32_t number, char* buffer256) {
    auto f = Find<NumToNameFn>(Fn::kFontNumToName);
    // Without the host function the buffer is left untouched, so its content counts only after a
    // non-zero answer.
    return f ? f(number, buffer256, kInterfaceVersion) : 0;
}

int32_t FX_GetCurrentEnigmaDocument() {
    auto f = Find<Short0Fn>(Fn::kGetCurrentEnigmaDocument);
    return f ? f(kInterfaceVersion) : 0;
}

int32_t FX_GetFinalePath(int32_t kind, void* buffer520) {
    auto f = Find<PathFn>(Fn::kGetFinalePath);
    return f ? f(kind, buffer520, kInterfaceVersion) : 0;
}

int32_t FX_GetCurrentPartID() {
    auto f = Find<Int0Fn>(Fn::kGetCurrentPartID);
    return f ? Refusable(f(kInterfaceVersion), -1) : -1;
}

int32_t FX_SetCurrentPartID(int32_t part) {
    auto f = Find<Int1Fn>(Fn::kSetCurrentPartID);
    return f ? f(part, kInterfaceVersion) : 0;
}

int32_t FX_StartFinaleEdit(const char* name) {
    // Raised before the lookup and kept whatever the answer, so each start needs one end, cancel
    // or ForgetEditBlock to balance it.
    State().nesting++;
    auto f = Find<EditFn>(Fn::kStartFinaleEdit);
    return f ? f(name, kInterfaceVersion) : 0;
}

int32_t FX_StartFinaleEdit_UTF16(const uint16_t* name) {
    State().nesting++;
    auto f = Find<EditWFn>(Fn::kStartFinaleEditUTF16);
    return f ? f(name, kInterfaceVersion) : 0;
}

// Two starts bring the counter to 2, an end and a cancel bring it back to 0, and a further end
// answers 1 without reaching the host.
int32_t FX_EndFinaleEdit() {
    Bridge& b = State();
    if (b.nesting <= 0) return 1;
    // Lowered before the host is asked and not raised again if it refuses, which is why
    // CancelAfterRefusedEnd exists.
    b.nesting--;
    auto f = Find<Int0Fn>(Fn::kEndFinaleEdit);
    return f ? f(kInterfaceVersion) : 0;
}

// Leaves the counter alone, because FX_EndFinaleEdit has already taken this block off it.
// FX_CancelFinaleEdit would not do here: at 0 it returns without calling the host, and inside an
// outer block it would use up that block's count.
int32_t CancelAfterRefusedEnd() {
    auto f = Find<Int0Fn>(Fn::kCancelFinaleEdit);
    return f ? f(kInterfaceVersion) : 0;
}

int32_t FX_CancelFinaleEdit() {
    Bridge& b = State();
    if (b.nesting <= 0) return 0;
    b.nesting--;
    auto f = Find<Int0Fn>(Fn::kCancelFinaleEdit);
    return f ? f(kInterfaceVersion) : 0;
}

int32_t EditNesting() { return State().nesting; }

void ForgetEditBlock() {
    if (State().nesting > 0) State().nesting--;
}

const char* NameOf(Fn fn) { return Listed(fn) ? kNames[static_cast<int>(fn)] : ""; }

// The range test comes first and keeps an unlisted value from indexing the tables in Find. The
// address is only compared with null, so plain FARPROC serves for any signature.
bool Offers(Fn fn) { return Listed(fn) && Find<FARPROC>(fn) != nullptr; }

bool Offers(const char* name) {
    if (name == nullptr) return false;
    // Matches the whole name, case included.
    for (int fn = 0; fn < kFnCount; ++fn)
        if (std::strcmp(kNames[fn], name) == 0) return Offers(static_cast<Fn>(fn));
    return false;
}

// The previous innermost watch is saved before this one takes its place. Watches must close in
// reverse order of opening, as local variables do: closing an outer one first would later put its
// dead address back into gOpenWatch.
ReadWatch::ReadWatch() : outer_(gOpenWatch) { gOpenWatch = this; }

// The flags are not handed on to the outer watch.
ReadWatch::~ReadWatch() { gOpenWatch = outer_; }

// Asks the innermost watch alone: a refusal noted in an outer one stays hidden until the inner one
// closes.
bool ReadRefused() { return gOpenWatch != nullptr && gOpenWatch->Refused(); }

void NoteReadRefused() {
    // The flag is only ever raised, so one refusal marks the watch for the rest of its life,
    // whatever later reads answer.
    if (gOpenWatch != nullptr) gOpenWatch->refused_ = true;
}

void NoteNotANumber() {
    if (gOpenWatch != nullptr) gOpenWatch->notANumber_ = true;
}

// Clears the counter without ending or cancelling blocks in the host.
void ResetHostBridge() { State() = Bridge(); }

}  // namespace host
