/*
 * Finds the file that a write really replaces by following links one at a time, then moves the
 * temporary file over it. WriteTargetOf sets *why ahead of each check, so that a refusal only has
 * to return an empty path.
 */
#if !defined(_WIN32)
#include "settings/replacement.h"

#include <windows.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace settingsfile {

namespace {

// More links than this in a row are taken for a loop.
constexpr int kMostLinks = 40;

}  // namespace

SystemPath WriteTargetOf(const SystemPath& path, TargetTrouble* why) {
    *why = TargetTrouble::kFailed;
    SystemPath target = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (links == kMostLinks) return SystemPath();
        std::string named(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t n = readlink(target.c_str(), &named[0], named.size());
        // readlink adds no terminator and cuts a long text silently. A 12-byte link gets a 13-byte
        // buffer, so a full buffer means the text may be incomplete.
        if (n <= 0 || static_cast<size_t>(n) >= named.size()) return SystemPath();
        named.resize(static_cast<size_t>(n));
        target = named[0] == '/' ? named : FolderOf(target).append(named);
    }
    unsigned mode = 0;
    if (!ModeOf(target, &mode)) {
        // A dangling link ends here too: the name it points to becomes the target.
        if (errno != ENOENT) return SystemPath();
        *why = TargetTrouble::kNone;
        return target;
    }
    if ((mode & S_IFMT) != S_IFREG) return SystemPath();
    *why = TargetTrouble::kReadOnly;
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) return SystemPath();
    *why = TargetTrouble::kNone;
    return target;
}

bool PutInPlace(const SystemPath& temporary, const SystemPath& target, bool replace) {
    return MoveFileExA(temporary.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

}  // namespace settingsfile
#endif
