// The two Win32 calls that replace one file by another, on a POSIX file system. The names are
// used as given: a replaced name that is a symbolic link loses the link, as on Windows, so
// callers that mean the file it names pass that file's name.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

DWORD ErrorOf(int error) {
    if (error == ENOENT || error == ENOTDIR) return ERROR_FILE_NOT_FOUND;
    if (error == EEXIST) return ERROR_ALREADY_EXISTS;
    return ERROR_ACCESS_DENIED;
}

}  // namespace

extern "C" {

// The replacement takes the replaced file's name and its permission bits, the part of its
// attributes and access rights that a POSIX file system keeps; no backup is made.
BOOL WINAPI ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR, DWORD, LPVOID, LPVOID) {
    struct stat old;
    if (replaced == nullptr || replacement == nullptr || stat(replaced, &old) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    struct stat incoming;
    if (stat(replacement, &incoming) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (chmod(replacement, old.st_mode & 07777) != 0 || std::rename(replacement, replaced) != 0) {
        SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
    struct stat there;
    if (existing == nullptr || newName == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(newName, &there) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (std::rename(existing, newName) != 0) {
        SetLastError(ErrorOf(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
