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

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// 64 random bits as hex digits: the temporary file's name cannot be foreseen, so nobody can
// have planted anything under it. Without a source of randomness the name still differs
// from call to call, and the exclusive creation keeps it safe.
std::string RandomTag() {
    static uint64_t counter = 0;
    uint64_t bits = ++counter * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&counter);
    try {
        std::random_device device;
        bits ^= (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (...) {
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Opens the file for reading only when it is a regular file; anything else (a folder, a
// FIFO, a device) counts as missing. The open itself must not wait for a FIFO's writer.
FILE* OpenRegularFile(const char* path) {
#if defined(_WIN32)
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    struct _stat info;
    if (_fstat(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
int CreateExclusive(const std::string& path, bool keepMode, unsigned mode) {
#if defined(_WIN32)
    (void)keepMode;
    (void)mode;
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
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

// Puts the written temporary file in the old file's place. ReplaceFileA keeps the old file's
// attributes and access rights; only when there is no old file is the temporary file moved.
bool PutInPlace(const std::string& temporary, const std::string& target) {
    if (ReplaceFileA(target.c_str(), temporary.c_str(), nullptr, 0, nullptr, nullptr)) return true;
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    struct stat info;
    if (stat(target.c_str(), &info) == 0) return false;  // there after all: refused
    return MoveFileExA(temporary.c_str(), target.c_str(), 0) != 0;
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

bool FCFileStream::NarrowPath(std::string* path) const {
    // A host that names no folder gives no place for the settings: the bare separator would
    // put them at the root of the drive, so no file is read or written at all.
    bool noFolder = !HostVersionFrom(host_version::kUtf16Strings) ? folder_[0] == 0 : (folder_[0] == 0 && folder_[1] == 0);
    if (noFolder) return false;
    FCString text;
    BuildPath(&text);
    // The path reaches fopen as 8-bit text, one byte per character: a folder with a
    // character above 255 would name another place (a zero low byte even cuts the path
    // short, so the temporary file and the settings file would both be some other file).
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; units != nullptr && i < text.GetLength(); ++i)
        if (units[i] > 0xFF) return false;
    path->assign(text.GetCString());
    return true;
}

std::string FCFileStream::WriteTarget(const std::string& path) {
    std::string target = path;
#if !defined(_WIN32)
    // A settings file that is a link stays one: the file it names is the one rewritten.
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (links == kMostLinks) return std::string();
        std::string named(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t n = readlink(target.c_str(), &named[0], named.size());
        if (n <= 0 || static_cast<size_t>(n) >= named.size()) return std::string();
        named.resize(static_cast<size_t>(n));
        target = named[0] == '/' ? named : FolderOf(target) + named;
    }
#endif
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return errno == ENOENT ? target : std::string();
    // Only a regular file is rewritten, and only one that may be written: a read-only file
    // is refused as opening it for writing would have been (whoever runs the host).
    if ((info.st_mode & S_IFMT) != S_IFREG) return std::string();
#if defined(_WIN32)
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return std::string();
#else
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) return std::string();
#endif
    return target;
}

bool FCFileStream::Open(bool forWriting) {
    Close();
    std::string path;
    if (!NarrowPath(&path)) return false;
    if (!forWriting) {
        file_ = OpenRegularFile(path.c_str());
        return file_ != nullptr;
    }
    std::string target = WriteTarget(path);
    if (target.empty()) return false;
    struct stat old;
    bool keepMode = stat(target.c_str(), &old) == 0;
    unsigned mode = keepMode ? static_cast<unsigned>(old.st_mode & 07777) : 0;
    std::string folder = FolderOf(target);
    size_t slash = target.find_last_of("/\\");
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string temporary = folder + name + "." + RandomTag() + ".tmp";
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
            std::remove(temporary.c_str());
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
    if (!ok) std::remove(temporary_.c_str());
    target_.clear();
    temporary_.clear();
    return ok;
}

void FCFileStream::AbandonWriting() {
    std::fclose(file_);
    file_ = nullptr;
    writing_ = false;
    std::remove(temporary_.c_str());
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
