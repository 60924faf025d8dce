/*
 * Implements the file calls with the wide C runtime and Win32 functions. Identities, whether from
 * an open stream or from a path, are read through a handle by one helper, so the two can be
 * compared. FinalPathOf lets the system resolve links and then strips the long-path prefix, and
 * SameFinalPath compares such results.
 */
#if defined(_WIN32)
#include "settings/systemfiles.h"

#include <windows.h>

#include <cerrno>
#include <io.h>
#include <sys/stat.h>

namespace settingsfile {

namespace {

bool IdentityOfHandle(HANDLE handle, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    // An invalid handle is refused here, so callers can pass on the result of an open without
    // checking it first.
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // The file time is one 64-bit count that already includes fractions of a second, so
    // writtenFraction keeps its initial zero.
    identity->written =
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace

bool FromUnits(const std::vector<uint16_t>& units, SystemPath* path) {
    // wchar_t is 16 bits wide on Windows, so units carry over one for one.
    path->assign(units.begin(), units.end());
    return true;
}

bool ToUnits(const SystemPath& path, std::vector<uint16_t>* units) {
    units->assign(path.begin(), path.end());
    return true;
}

bool ModeOf(const SystemPath& path, unsigned* mode) {
    struct _stat info;
    if (_wstat(path.c_str(), &info) != 0) return false;
    *mode = static_cast<unsigned>(info.st_mode);
    return true;
}

void RemoveFile(const SystemPath& path) { (void)_wremove(path.c_str()); }

FILE* OpenRegularFile(const SystemPath& path, uint64_t most, bool* missing) {
    *missing = false;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        *missing = errno == ENOENT;
        return nullptr;
    }
    struct _stat info;
    if (_fstat(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
        static_cast<uint64_t>(info.st_size) > most) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool IdentityOf(FILE* file, FileIdentity* identity) {
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), identity);
}

bool IdentityOfPath(const SystemPath& path, FileIdentity* identity) {
    // Asking for no access rights is enough to read the file's information, and sharing everything
    // keeps this handle from getting in the way of other programs.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    const bool known = IdentityOfHandle(handle, identity);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return known;
}

std::wstring FinalPathOf(const std::wstring& path) {
    // Without the backup flag a folder could not be opened, and RemoveStaleTemporaries passes one.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::wstring();
    std::wstring resolved(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, &resolved[0], static_cast<DWORD>(resolved.size()), 0);
    // On success n leaves out the terminator; when the buffer is too small it is the size needed.
    // So n at or above the buffer's size means try again with more room.
    if (n >= resolved.size()) {
        resolved.assign(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(handle, &resolved[0], static_cast<DWORD>(resolved.size()), 0);
    }
    CloseHandle(handle);
    if (n == 0 || n >= resolved.size()) return std::wstring();
    resolved.resize(n);
    // This longer prefix must be tested first, as the shorter one matches it too. From
    // "\\?\UNC\srv\x", substr(7) is "\srv\x", and the added backslash makes "\\srv\x".
    if (resolved.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + resolved.substr(7);
    if (resolved.compare(0, 4, L"\\\\?\\") == 0) return resolved.substr(4);
    return resolved;
}

bool SameFinalPath(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace settingsfile
#endif
