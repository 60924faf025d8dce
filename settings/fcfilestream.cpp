#include "settings/fcfilestream.h"

#include "settings/pathseparator.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include <dirent.h>
#include <ctime>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

const char kPrefsFileName[] = "ardopluginprefs.txt";
const char kOptionsFileName[] = "ardopluginoptions.txt";

void (*gSettingsBeforeCheck)() = nullptr;
void (*gSettingsBeforeReplace)() = nullptr;
void (*gSettingsLockBusy)() = nullptr;

namespace {

constexpr int32_t kOldFolderKind = 7;
constexpr int32_t kFolderKind = 15;

// More links than this in a row are taken for a loop.
constexpr int kMostLinks = 40;
// Names already taken are skipped; this many taken in a row is no accident.
constexpr int kTemporaryAttempts = 16;
// A writer of the same file holds the lock for a read and a write of a small file; one that
// holds it longer is stuck, and the others go on without it.
constexpr int kLockWaitMilliseconds = 10 * 1000;

using SystemPath = FCFileStream::SystemPath;

#if defined(_WIN32)
const wchar_t kSeparators[] = L"/\\";
#else
const char kSeparators[] = "/\\";
#endif

SystemPath FolderOf(const SystemPath& path) {
    size_t slash = path.find_last_of(kSeparators);
    return slash == SystemPath::npos ? SystemPath() : path.substr(0, slash + 1);
}

// 64 random bits as hex digits: the temporary file's name cannot be foreseen, so nobody can
// have planted anything under it. Without a source of randomness the name still differs
// from call to call, and the exclusive creation keeps it safe.
SystemPath RandomTag() {
    static uint64_t counter = 0;
    uint64_t bits = ++counter * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&counter);
    try {
        std::random_device device;
        bits ^= (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (...) {}
    char text[17];
    (void)std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return SystemPath(text, text + 16);
}

#if !defined(_WIN32)
// UTF-16 as UTF-8, the file system's form of any character; false for a lone surrogate,
// which names no file.
bool ToUtf8(const uint16_t* units, size_t n, std::string* out) {
    out->clear();
    for (size_t i = 0; i < n; ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        if (high && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (units[i] >= 0xD800 && units[i] <= 0xDFFF)
            return false;
    }
    if (n == 0) return true;
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(units);
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (count <= 0) return false;
    out->assign(static_cast<size_t>(count), '\0');
    return WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), &(*out)[0], count, nullptr, nullptr) == count;
}
#endif

// The kind of file the path names: the permission and type bits, or false with errno set.
bool ModeOf(const SystemPath& path, unsigned* mode) {
#if defined(_WIN32)
    struct _stat info;
    if (_wstat(path.c_str(), &info) != 0) return false;
#else
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
#endif
    *mode = static_cast<unsigned>(info.st_mode);
    return true;
}

void RemoveFile(const SystemPath& path) {
#if defined(_WIN32)
    (void)_wremove(path.c_str());
#else
    (void)std::remove(path.c_str());
#endif
}

#if defined(_WIN32)
// The path of the file itself, with every link on the way followed (a symbolic link, a
// junction, or a link of the file system below), without the long-path prefix; empty when
// the path names nothing that can be opened.
std::wstring FinalPathOf(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::wstring();
    std::wstring resolved(1024, L'\0');
    DWORD n = GetFinalPathNameByHandleW(handle, &resolved[0], static_cast<DWORD>(resolved.size()), 0);
    if (n >= resolved.size()) {
        resolved.assign(n + 1, L'\0');
        n = GetFinalPathNameByHandleW(handle, &resolved[0], static_cast<DWORD>(resolved.size()), 0);
    }
    CloseHandle(handle);
    if (n == 0 || n >= resolved.size()) return std::wstring();
    resolved.resize(n);
    if (resolved.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + resolved.substr(7);
    if (resolved.compare(0, 4, L"\\\\?\\") == 0) return resolved.substr(4);
    return resolved;
}

bool SameFinalPath(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
#endif

// Opens the file for reading only when it is a regular file of at most the bound; anything
// else (a folder, a FIFO, a device, a file too large) cannot be read. The open itself must
// not wait for a FIFO's writer. *missing tells whether there is nothing under the name.
FILE* OpenRegularFile(const SystemPath& path, bool* missing) {
    *missing = false;
#if defined(_WIN32)
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        *missing = errno == ENOENT;
        return nullptr;
    }
    struct _stat info;
    if (_fstat(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG ||
        static_cast<uint64_t>(info.st_size) > FCFileStream::kMostSettingsBytes) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > FCFileStream::kMostSettingsBytes) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
#endif
}

// A file as the system knows it: which file it is (a file put in its place under the same
// name is another one), how large and when last written.
struct FileIdentity {
    uint64_t volume = 0, index = 0, size = 0, written = 0, writtenFraction = 0;
    bool operator==(const FileIdentity& o) const {
        return volume == o.volume && index == o.index && size == o.size && written == o.written &&
               writtenFraction == o.writtenFraction;
    }
};

#if defined(_WIN32)
bool IdentityOfHandle(HANDLE handle, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity->written =
        (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool IdentityOf(FILE* file, FileIdentity* identity) {
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), identity);
}

bool IdentityOfPath(const std::wstring& path, FileIdentity* identity) {
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    const bool known = IdentityOfHandle(handle, identity);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return known;
}
#else
void IdentityOfStat(const struct stat& info, FileIdentity* identity) {
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    identity->size = static_cast<uint64_t>(info.st_size);
    identity->written = static_cast<uint64_t>(info.st_mtim.tv_sec);
    identity->writtenFraction = static_cast<uint64_t>(info.st_mtim.tv_nsec);
}

bool IdentityOf(FILE* file, FileIdentity* identity) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return false;
    IdentityOfStat(info, identity);
    return true;
}

bool IdentityOfPath(const std::string& path, FileIdentity* identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    IdentityOfStat(info, identity);
    return true;
}
#endif

// Creates the file exclusively: an existing file or link of that name, a dangling link
// included, makes it fail instead of being opened or followed. The permission bits are the
// old file's, or those a new file gets when there was none.
int CreateExclusive(const SystemPath& path, bool keepMode, unsigned mode) {
#if defined(_WIN32)
    (void)keepMode;
    (void)mode;
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keepMode ? 0600 : 0666);
    if (fd >= 0 && keepMode && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    return fd;
#endif
}

// Whether the name is one of the temporary files a write of the named file makes:
// "<file name>.<16 hex digits>.tmp".
bool IsTemporaryOf(const SystemPath& entry, const SystemPath& name) {
    const size_t tagAt = name.size() + 1;
    if (entry.size() != tagAt + 16 + 4 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
        return false;
    for (size_t i = tagAt; i < tagAt + 16; ++i) {
        const auto c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const SystemPath suffix = {'.', 't', 'm', 'p'};
    return entry.compare(tagAt + 16, 4, suffix) == 0;
}

#if defined(_WIN32)
// A writer keeps its temporary file open while it fills it, and Windows removes no open
// file; between closing it and putting it in place, a file is only seconds old.
constexpr double kStaleSeconds = 60;
#endif

// Removes the temporary files that writes of the settings file left behind in the host's
// folder when they were cut off (the process ended half-way), but none that a writer may
// still be filling. On POSIX a writer holds a lock on its temporary file from its creation
// until it has been put in place, and the lock goes with the writer's process: a file whose
// lock can be had is abandoned. The writer's own temporary file is skipped.
// Only this plug-in's own files are touched: in the folder the host named, under the name
// a write of the settings file there gives its temporary file, a plain file and no link
// (nor what a link names). A settings file that is a link is written beside the file it
// names, in someone else's folder, where names like ours may well be another program's:
// there nothing is removed.
// Tidying up is no part of the write: whatever stops it leaves the write to go on.
void RemoveStaleTemporaries(const SystemPath& folder, const SystemPath& name, const SystemPath& own) noexcept try {
#if defined(_WIN32)
    std::unique_ptr<_WDIR, int (*)(_WDIR*)> dir(_wopendir(folder.empty() ? L"." : folder.c_str()), &_wclosedir);
    if (dir == nullptr) return;
    const std::wstring realFolder = FinalPathOf(folder.empty() ? L"." : folder);
    if (realFolder.empty()) return;
    const std::wstring separator = realFolder.back() == L'\\' ? L"" : L"\\";
    while (_wdirent* entry = _wreaddir(dir.get())) {
#else
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), &closedir);
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir.get())) {
#endif
        const SystemPath entryName = entry->d_name;
        if (!IsTemporaryOf(entryName, name)) continue;
        const SystemPath path = folder + entryName;
        if (path == own) continue;
#if defined(_WIN32)
        struct _stat info;
        if (_wstat(path.c_str(), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) continue;
        if (std::difftime(std::time(nullptr), info.st_mtime) < kStaleSeconds) continue;
        // A link reads as the file it names: only a file that is itself where it is named
        // is one of ours.
        if (!SameFinalPath(FinalPathOf(path), realFolder + separator + entryName)) continue;
        DeleteFileW(path.c_str());
#else
        // It keeps the settings file's permissions, which need not let it be read.
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlink(path.c_str());
        close(fd);  // and with it the lock
#endif
    }
} catch (...) {}

// On Windows a replacement that another program holds open without letting it be replaced
// (a reader of its own, a virus scanner) is tried again for this long.
constexpr int kReplaceAttempts = 10;
constexpr int kReplaceWaitMilliseconds = 20;

// Puts the written temporary file in the old file's place in one step, a rename over it, so
// that whoever looks at any moment finds either the old file or the new one, never none (a
// replacement that first moves the old file aside leaves a moment without it, and a program
// that takes a missing file for a new one then starts afresh). The temporary file already
// has the old file's permission bits; on Windows it takes the attributes a user sets on the
// old file. Without replace, a file that turned up under the name since it was read stays.
bool PutInPlace(const SystemPath& temporary, const SystemPath& target, bool replace) {
    const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
#if defined(_WIN32)
    const DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & kept) != 0) (void)SetFileAttributesW(temporary.c_str(), old & kept);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kReplaceAttempts)
            return false;
        Sleep(kReplaceWaitMilliseconds);
    }
#else
    return MoveFileExA(temporary.c_str(), target.c_str(), flags) != 0;
#endif
}

}  // namespace

FCFileStream::FCFileStream(const char* fileName) : fileName_(fileName) {}

FCFileStream::~FCFileStream() {
    Close();
    Unlock();
}

void FCFileStream::BuildPath(FCString* path) const {
    if (!HostVersionFrom(host_version::kUtf16Strings)) {
        // The last byte is never taken: a host that filled the whole buffer still ends here.
        char folder[kFolderBytes];
        std::memcpy(folder, folder_, kFolderBytes - 1);
        folder[kFolderBytes - 1] = 0;
        path->SetCString(folder);
    } else {
        uint16_t folder[kFolderBytes / 2];
        std::memcpy(folder, folder_, kFolderBytes - 2);
        folder[kFolderBytes / 2 - 1] = 0;
        path->SetUTF16(folder);
    }
    const char separator[2] = {PathSeparator(), 0};
    path->AppendCString(separator);
    path->AppendString(&fileName_);
}

bool FCFileStream::SystemPathOf(SystemPath* path) const {
    // A host that names no folder gives no place for the settings: the bare separator would
    // put them at the root of the drive, so no file is read or written at all.
    const bool eightBit = !HostVersionFrom(host_version::kUtf16Strings);
    bool noFolder = eightBit ? folder_[0] == 0 : (folder_[0] == 0 && folder_[1] == 0);
    if (noFolder) return false;
    FCString text;
    BuildPath(&text);
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = text.GetLength();
    std::vector<uint16_t> wide(units, units + n);
    if (eightBit) {
        // An 8-bit path is in the system's code page, as the system's 8-bit file functions
        // read it: the same file, named in full.
        std::string narrow(text.GetCString(), n);
        int count = n == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(n), nullptr, 0);
        if (count <= 0) return false;
        wide.assign(static_cast<size_t>(count), 0);
        if (MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(n), reinterpret_cast<LPWSTR>(wide.data()),
                                count) != count)
            return false;
    }
    // A zero unit would cut the path short and name some other file.
    for (uint16_t unit : wide)
        if (unit == 0) return false;
#if defined(_WIN32)
    path->assign(wide.begin(), wide.end());
    return true;
#else
    return ToUtf8(wide.data(), wide.size(), path);
#endif
}

SystemPath FCFileStream::WriteTarget(const SystemPath& path, WriteTrouble* why) {
    WriteTrouble ignored;
    if (why == nullptr) why = &ignored;
    *why = WriteTrouble::kFailed;
    SystemPath target = path;
#if !defined(_WIN32)
    // A settings file that is a link stays one: the file it names is the one rewritten.
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (links == kMostLinks) return SystemPath();
        std::string named(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t n = readlink(target.c_str(), &named[0], named.size());
        if (n <= 0 || static_cast<size_t>(n) >= named.size()) return SystemPath();
        named.resize(static_cast<size_t>(n));
        target = named[0] == '/' ? named : FolderOf(target).append(named);
    }
#else
    // A link (or a link of the file system below) reads as the file it names, but replacing
    // it would put a plain file in its place: the file it names is the one rewritten.
    const std::wstring resolved = FinalPathOf(path);
    if (!resolved.empty()) target = resolved;
#endif
    unsigned mode = 0;
    if (!ModeOf(target, &mode)) return errno == ENOENT ? target : SystemPath();
    // Only a regular file is rewritten, and only one that may be written: a read-only file
    // is refused as opening it for writing would have been (whoever runs the host).
    if ((mode & S_IFMT) != S_IFREG) return SystemPath();
    *why = WriteTrouble::kReadOnly;
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return SystemPath();
#else
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) return SystemPath();
#endif
    *why = WriteTrouble::kNone;
    return target;
}

bool FCFileStream::Open(bool forWriting) {
    Close();
    missing_ = false;
    if (!forWriting) {
        // What a write opened after this read checks the file against.
        readFailed_ = false;
        readMissing_ = false;
        bytesRead_.clear();
    }
    if (forWriting) writeTrouble_ = WriteTrouble::kFailed;
    SystemPath path;
    if (!SystemPathOf(&path)) {
        // No folder, or none that can be named: there is no file to be had.
        missing_ = true;
        if (!forWriting) readMissing_ = true;
        return false;
    }
    if (!forWriting) {
        file_ = OpenRegularFile(path, &missing_);
        readMissing_ = missing_;
        return file_ != nullptr;
    }
    SystemPath target = WriteTarget(path, &writeTrouble_);
    if (target.empty()) return false;
    writeTrouble_ = WriteTrouble::kFailed;
    unsigned oldMode = 0;
    bool keepMode = ModeOf(target, &oldMode);
    unsigned mode = keepMode ? (oldMode & 07777) : 0;
    SystemPath folder = FolderOf(target);
    size_t slash = target.find_last_of(kSeparators);
    SystemPath name = slash == SystemPath::npos ? target : target.substr(slash + 1);
    const SystemPath dot(1, '.'), suffix = {'.', 't', 'm', 'p'};
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        SystemPath temporary = folder;
        temporary.append(name).append(dot).append(RandomTag()).append(suffix);
        int fd = CreateExclusive(temporary, keepMode, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == EACCES || errno == EPERM || errno == EROFS) writeTrouble_ = WriteTrouble::kFolderRefused;
            return false;
        }
#if !defined(_WIN32)
        // Locked for its whole life, so that no later write takes it for a stale one. One that
        // such a write took before the lock (it found the lock free) is gone: another name.
        struct stat made;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &made) != 0 || made.st_nlink == 0) {
            close(fd);
            continue;
        }
#endif
#if defined(_WIN32)
        file_ = _fdopen(fd, "wb");
#else
        file_ = fdopen(fd, "wb");
#endif
        if (file_ == nullptr) {
#if defined(_WIN32)
            _close(fd);
#else
            close(fd);
#endif
            RemoveFile(temporary);
            return false;
        }
        writing_ = true;
        writeFailed_ = false;
        writeTrouble_ = WriteTrouble::kNone;
        bytesWritten_ = 0;
        target_ = target;
        temporary_ = temporary;
        RemoveStaleTemporaries(FolderOf(path), OwnName(), temporary);
        return true;
    }
    return false;
}

bool FCFileStream::WriteString(FCString* text) { return WriteBytes(text->GetCString(), text->GetLength()); }

bool FCFileStream::WriteBytes(const char* bytes, size_t length) {
    if (file_ == nullptr || !writing_) return false;
    if (writeFailed_) return false;
    // A file past the bound could not be read back: the old one is kept instead.
    bytesWritten_ += length;
    if (bytesWritten_ > kMostSettingsBytes) {
        writeFailed_ = true;
        writeTrouble_ = WriteTrouble::kTooLarge;
    } else if (length > 0 && std::fwrite(bytes, 1, length, file_) != length) {
        writeFailed_ = true;
        writeTrouble_ = WriteTrouble::kFailed;
    }
    return !writeFailed_;
}

bool FCFileStream::FinishWriting() { return CompleteWriting() && PutInPlace(); }

bool FCFileStream::CompleteWriting() {
    if (file_ == nullptr || !writing_ || completed_) return false;
    // Buffered bytes only meet the disk at the flush and the close: both must succeed too.
    bool ok = !writeFailed_;
    if (std::fflush(file_) != 0) ok = false;
    if (std::ferror(file_) != 0) ok = false;
#if defined(_WIN32)
    // Windows replaces no file with one still open.
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
#else
    // Kept open, and so locked, until it is in place: a closed temporary file could be taken
    // for a stale one by another write before it is in place.
    if (ok && fsync(fileno(file_)) != 0) ok = false;
#endif
    if (!ok) {
        if (writeTrouble_ == WriteTrouble::kNone) writeTrouble_ = WriteTrouble::kFailed;
        AbandonWriting();
        return false;
    }
    completed_ = true;
    return true;
}

bool FCFileStream::PutInPlace() {
    if (!writing_ || !completed_) return false;
    // A file that was not there when it was read is not replaced if one turned up since.
    const bool ok = ::PutInPlace(temporary_, target_, !readMissing_);
    if (!ok) writeTrouble_ = WriteTrouble::kFailed;
    if (file_ != nullptr) (void)std::fclose(file_);  // what it held is on the disk already
    file_ = nullptr;
    writing_ = false;
    completed_ = false;
    if (!ok) RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
    return ok;
}

void FCFileStream::AbandonWriting() {
    if (file_ != nullptr) (void)std::fclose(file_);  // the temporary file is removed whatever the close says
    file_ = nullptr;
    writing_ = false;
    completed_ = false;
    RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
}

void FCFileStream::Close() {
    if (writing_) {
        AbandonWriting();
        return;
    }
    if (file_ == nullptr) return;
    (void)std::fclose(file_);  // a stream that was only read has nothing to lose
    file_ = nullptr;
}

bool FCFileStream::StillAsRead() {
    SystemPath path;
    if (!SystemPathOf(&path)) return false;
    bool missing = false;
    FILE* file = OpenRegularFile(path, &missing);
    if (file == nullptr) return missing && readMissing_;
    if (readMissing_ || readFailed_) {
        (void)std::fclose(file);
        return false;
    }
    // Who the file is when the comparison starts, to be asked again once it is done.
    FileIdentity before;
    bool same = IdentityOf(file, &before);
    // Compared piece by piece: the file is read once more, but never held twice in memory.
    size_t at = 0;
    char piece[4096];
    while (same) {
        const size_t n = std::fread(piece, 1, sizeof piece, file);
        if (n == 0) break;
        same = at + n <= bytesRead_.size() && std::memcmp(piece, bytesRead_.data() + at, n) == 0;
        at += n;
    }
    same = same && !std::ferror(file) && at == bytesRead_.size();
    (void)std::fclose(file);
    // Another file put in its place while it was compared, or the file written over: what was
    // compared is no longer what the name holds.
    FileIdentity after;
    return same && IdentityOfPath(path, &after) && after == before;
}

bool FCFileStream::DisplayPath(FCString* path) const {
    SystemPath system;
    if (!SystemPathOf(&system)) return false;
#if defined(_WIN32)
    std::vector<uint16_t> units(system.begin(), system.end());
#else
    const int count = system.empty()
                          ? 0
                          : MultiByteToWideChar(CP_UTF8, 0, system.data(), static_cast<int>(system.size()), nullptr, 0);
    if (count <= 0) return false;
    std::vector<uint16_t> units(static_cast<size_t>(count));
    MultiByteToWideChar(CP_UTF8, 0, system.data(), static_cast<int>(system.size()),
                        reinterpret_cast<LPWSTR>(units.data()), count);
#endif
    path->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

SystemPath FCFileStream::OwnName() const {
    // The names are this plug-in's own, in ASCII.
    const uint16_t* units = fileName_.GetBuffer();
    return SystemPath(units, units + fileName_.GetLength());
}

bool FCFileStream::LockForRewrite() {
    Unlock();
    SystemPath path;
    if (!SystemPathOf(&path)) return false;
    SystemPath target = WriteTarget(path);
    if (target.empty()) target = path;
#if defined(_WIN32)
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
        if (gSettingsLockBusy != nullptr) gSettingsLockBusy();
        waited = WaitForSingleObject(mutex, kLockWaitMilliseconds);
    }
    // An abandoned mutex is had all the same: its writer ended, its file is as it left it.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return false;
    }
    lock_ = mutex;
    return true;
#else
    // The folder that holds the file itself: the file is replaced by every write, its folder
    // stays, and a lock on it goes with the writer's process however that ends.
    SystemPath folder = FolderOf(target);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (gSettingsLockBusy != nullptr) gSettingsLockBusy();
        bool had = false;
        for (int waited = 0; !had && waited < kLockWaitMilliseconds; waited += 10) {
            usleep(10 * 1000);
            had = flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        if (!had) {
            close(fd);
            return false;
        }
    }
    lock_ = fd;
    return true;
#endif
}

void FCFileStream::Unlock() {
#if defined(_WIN32)
    if (lock_ == nullptr) return;
    ReleaseMutex(lock_);
    CloseHandle(lock_);
    lock_ = nullptr;
#else
    if (lock_ < 0) return;
    close(lock_);  // and with it the lock
    lock_ = -1;
#endif
}

int FCFileStream::NextByte() {
    if (file_ == nullptr || readFailed_) return EOF;
    int c = std::fgetc(file_);
    if (c == EOF) {
        if (std::ferror(file_)) readFailed_ = true;
        return EOF;
    }
    // A file that grows while it is read is cut off here, whatever its size was at the open.
    if (bytesRead_.size() >= kMostSettingsBytes) {
        readFailed_ = true;
        return EOF;
    }
    bytesRead_.push_back(static_cast<char>(c));
    return c;
}

bool FCTextFileStream::OpenForReading() { return Open(false); }

bool FCTextFileStream::OpenForWriting() { return Open(true); }

FCString* FCTextFileStream::ReadLine() {
    if (File() == nullptr) return nullptr;
    int c = NextByte();
    if (c == EOF) return nullptr;
    // Bytes become characters of the same code, zero bytes included: the units are collected
    // first and taken by their count.
    std::vector<uint16_t> units;
    units.reserve(64);
    while (c != EOF && c != '\n' && c != '\r') {
        units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(c)));
        c = NextByte();
    }
    std::unique_ptr<FCString> line(new FCString());
    line->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return line.release();
}

FCStrings* FCTextFileStream::ReadAllLines() {
    if (File() == nullptr) return nullptr;
    FCStrings* lines = new FCStrings();
    while (FCString* line = ReadLine()) {
        line->TrimLineEnds();
        lines->Add(line);
    }
    return lines;
}

FCTextFileStream* CreateSettingsStream(bool preferences) {
    FCTextFileStream* stream = new FCTextFileStream(preferences ? kPrefsFileName : kOptionsFileName);
    int32_t kind = !HostVersionFrom(host_version::kNewFolderKind) ? kOldFolderKind : kFolderKind;
    // The answer is not looked at: a host that writes nothing leaves an empty folder.
    host::FX_GetFinalePath(kind, stream->FolderBuffer());
    return stream;
}
