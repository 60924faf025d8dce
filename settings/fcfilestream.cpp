#include "settings/fcfilestream.h"

#include "settings/pathseparator.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

const char kPrefsFileName[] = "ardopluginprefs.txt";
const char kOptionsFileName[] = "ardopluginoptions.txt";

namespace {

constexpr int32_t kOldFolderKind = 7;
constexpr int32_t kFolderKind = 15;

// More links than this in a row are taken for a loop.
constexpr int kMostLinks = 40;
// Names already taken are skipped; this many taken in a row is no accident.
constexpr int kTemporaryAttempts = 16;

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
    } catch (...) {
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return SystemPath(text, text + 16);
}

#if !defined(_WIN32)
// UTF-16 as UTF-8; false for a lone surrogate, which names no file.
bool ToUtf8(const uint16_t* units, size_t n, std::string* out) {
    out->clear();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (c >> 12)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (c >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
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
    _wremove(path.c_str());
#else
    std::remove(path.c_str());
#endif
}

// Opens the file for reading only when it is a regular file; anything else (a folder, a
// FIFO, a device) counts as missing. The open itself must not wait for a FIFO's writer.
FILE* OpenRegularFile(const SystemPath& path) {
#if defined(_WIN32)
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return nullptr;
    struct _stat info;
    if (_fstat(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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

// Puts the written temporary file in the old file's place. ReplaceFile keeps the old file's
// attributes and access rights; only when there is no old file is the temporary file moved.
bool PutInPlace(const SystemPath& temporary, const SystemPath& target) {
#if defined(_WIN32)
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) return true;
#else
    if (ReplaceFileA(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) return true;
#endif
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    unsigned mode = 0;
    if (ModeOf(target, &mode)) return false;  // there after all: refused
#if defined(_WIN32)
    return MoveFileExW(temporary.c_str(), target.c_str(), 0) != 0;
#else
    return MoveFileExA(temporary.c_str(), target.c_str(), 0) != 0;
#endif
}

}  // namespace

FCFileStream::FCFileStream(const char* fileName) : fileName_(fileName) {}

FCFileStream::~FCFileStream() { Close(); }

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

SystemPath FCFileStream::WriteTarget(const SystemPath& path) {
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
        target = named[0] == '/' ? named : FolderOf(target) + named;
    }
#endif
    unsigned mode = 0;
    if (!ModeOf(target, &mode)) return errno == ENOENT ? target : SystemPath();
    // Only a regular file is rewritten, and only one that may be written: a read-only file
    // is refused as opening it for writing would have been (whoever runs the host).
    if ((mode & S_IFMT) != S_IFREG) return SystemPath();
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return SystemPath();
#else
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) return SystemPath();
#endif
    return target;
}

bool FCFileStream::Open(bool forWriting) {
    Close();
    SystemPath path;
    if (!SystemPathOf(&path)) return false;
    if (!forWriting) {
        file_ = OpenRegularFile(path);
        return file_ != nullptr;
    }
    SystemPath target = WriteTarget(path);
    if (target.empty()) return false;
    unsigned oldMode = 0;
    bool keepMode = ModeOf(target, &oldMode);
    unsigned mode = keepMode ? (oldMode & 07777) : 0;
    SystemPath folder = FolderOf(target);
    size_t slash = target.find_last_of(kSeparators);
    SystemPath name = slash == SystemPath::npos ? target : target.substr(slash + 1);
    const SystemPath dot(1, '.'), suffix = {'.', 't', 'm', 'p'};
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        SystemPath temporary = folder + name + dot + RandomTag() + suffix;
        int fd = CreateExclusive(temporary, keepMode, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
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
        target_ = target;
        temporary_ = temporary;
        return true;
    }
    return false;
}

bool FCFileStream::WriteString(FCString* text) {
    if (file_ == nullptr || !writing_) return false;
    size_t length = text->GetLength();
    const char* bytes = text->GetCString();
    if (length > 0 && std::fwrite(bytes, 1, length, file_) != length) writeFailed_ = true;
    return !writeFailed_;
}

bool FCFileStream::FinishWriting() {
    if (file_ == nullptr || !writing_) return false;
    // Buffered bytes only meet the disk at the flush and the close: both must succeed too.
    bool ok = !writeFailed_;
    if (std::fflush(file_) != 0) ok = false;
    if (std::ferror(file_) != 0) ok = false;
#if !defined(_WIN32)
    if (ok && fsync(fileno(file_)) != 0) ok = false;
#endif
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    writing_ = false;
    if (ok) ok = PutInPlace(temporary_, target_);
    if (!ok) RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
    return ok;
}

void FCFileStream::AbandonWriting() {
    std::fclose(file_);
    file_ = nullptr;
    writing_ = false;
    RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
}

void FCFileStream::Close() {
    if (file_ == nullptr) return;
    if (writing_) {
        AbandonWriting();
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
}

bool FCTextFileStream::OpenForReading() { return Open(false); }

bool FCTextFileStream::OpenForWriting() { return Open(true); }

FCString* FCTextFileStream::ReadLine() {
    if (File() == nullptr) return nullptr;
    int c = std::fgetc(File());
    if (c == EOF) return nullptr;
    // Bytes become characters of the same code, zero bytes included: the units are collected
    // first and taken by their count.
    uint16_t* units = new uint16_t[64];
    uint32_t capacity = 64;
    uint32_t length = 0;
    while (c != EOF && c != '\n' && c != '\r') {
        if (length + 1 >= capacity) {
            uint16_t* bigger = new uint16_t[capacity * 2];
            std::memcpy(bigger, units, length * sizeof(uint16_t));
            delete[] units;
            units = bigger;
            capacity *= 2;
        }
        units[length++] = static_cast<uint16_t>(static_cast<unsigned char>(c));
        c = std::fgetc(File());
    }
    FCString* line = new FCString();
    line->SetUTF16(units, length);
    delete[] units;
    return line;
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
