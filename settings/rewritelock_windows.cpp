#if defined(_WIN32)
#include "settings/rewritelock.h"

#include <windows.h>

#include <cwchar>

namespace settingsfile {

namespace {

// A writer of the same file holds the lock for a read and a write of a small file; one that
// holds it longer is stuck, and the others go on without it.
constexpr DWORD kLockWaitMilliseconds = 10 * 1000;

}  // namespace

bool RewriteLock::Acquire(const SystemPath& target, void (*busy)()) {
    Release();
    // A named mutex, named after the file itself, as every writer that reaches it names it
    // (links followed, letter case folded): it goes with a writer's process however that
    // ends, and leaves nothing in the folder.
    uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : target) {
        wchar_t folded = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : (c == L'/' ? L'\\' : c);
        hash = (hash ^ static_cast<uint16_t>(folded)) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\ArdoMeasureNumbersSettings-%016llx", static_cast<unsigned long long>(hash));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr) return false;
    DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT) {
        if (busy != nullptr) busy();
        waited = WaitForSingleObject(mutex, kLockWaitMilliseconds);
    }
    // An abandoned mutex is had all the same: its writer ended, its file is as it left it.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(mutex);
    return true;
}

void RewriteLock::Release() {
    if (handle_ == 0) return;
    HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    handle_ = 0;
}

}  // namespace settingsfile
#endif
