#if defined(_WIN32)
#include "settings/replacement.h"

#include <windows.h>

#include <cerrno>
#include <sys/stat.h>

namespace settingsfile {

namespace {

// A replacement that another program holds open without letting it be replaced (a reader of
// its own, a virus scanner) is tried again for this long.
constexpr int kReplaceAttempts = 10;
constexpr int kReplaceWaitMilliseconds = 20;

}  // namespace

SystemPath WriteTargetOf(const SystemPath& path, TargetTrouble* why) {
    *why = TargetTrouble::kFailed;
    // A link (or a link of the file system below) reads as the file it names, but replacing
    // it would put a plain file in its place: the file it names is the one rewritten.
    SystemPath target = path;
    const std::wstring resolved = FinalPathOf(path);
    if (!resolved.empty()) target = resolved;
    unsigned mode = 0;
    if (!ModeOf(target, &mode)) {
        if (errno != ENOENT) return SystemPath();
        *why = TargetTrouble::kNone;
        return target;
    }
    if ((mode & S_IFMT) != S_IFREG) return SystemPath();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        *why = TargetTrouble::kReadOnly;
        return SystemPath();
    }
    *why = TargetTrouble::kNone;
    return target;
}

bool PutInPlace(const SystemPath& temporary, const SystemPath& target, bool replace) {
    const DWORD flags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
    const DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & kept) != 0) (void)SetFileAttributesW(temporary.c_str(), old & kept);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), flags)) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kReplaceAttempts)
            return false;
        Sleep(kReplaceWaitMilliseconds);
    }
}

}  // namespace settingsfile
#endif
