/*
 * Implements the file calls on POSIX descriptors and stat, and converts names between UTF-16 and
 * UTF-8. Checks on a file to be read are made on the opened descriptor, not on its name, so they
 * hold for the very file that is then read. Both identity functions fill the same fields through
 * one helper, which makes their results comparable.
 */
#if !defined(_WIN32)
#include "settings/systemfiles.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingsfile {

namespace {

void IdentityOfStat(const struct stat& info, FileIdentity* identity) {
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    identity->size = static_cast<uint64_t>(info.st_size);
    identity->written = static_cast<uint64_t>(info.st_mtim.tv_sec);
    identity->writtenFraction = static_cast<uint64_t>(info.st_mtim.tv_nsec);
}

}  // namespace

bool FromUnits(const std::vector<uint16_t>& wide, SystemPath* path) {
    // UTF-16 as UTF-8, the file system's form of any character; a lone surrogate names no file.
    const size_t n = wide.size();
    const uint16_t* units = wide.data();
    path->clear();
    for (size_t i = 0; i < n; ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        // A well-formed pair is stepped over as one: D83D DE00 passes, while D83D alone or DE00
        // first falls to the branch that refuses it.
        if (high && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i;
        else if (units[i] >= 0xD800 && units[i] <= 0xDFFF)
            return false;
    }
    // The conversion call fails on a length of zero, so an empty name is answered here, with the
    // path already cleared.
    if (n == 0) return true;
    const LPCWSTR text = reinterpret_cast<LPCWSTR>(units);
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (count <= 0) return false;
    path->assign(static_cast<size_t>(count), '\0');
    return WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &(*path)[0], count, nullptr, nullptr) == count;
}

bool ToUnits(const SystemPath& path, std::vector<uint16_t>* units) {
    const int count =
        path.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (count <= 0) return false;
    units->assign(static_cast<size_t>(count), 0);
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), reinterpret_cast<LPWSTR>(units->data()),
                        count);
    return true;
}

bool ModeOf(const SystemPath& path, unsigned* mode) {
    struct stat info;
    // stat follows links, so a link gives the mode of the file it names. WriteTargetOf reads errno
    // right after a failure, so nothing here may overwrite it.
    if (stat(path.c_str(), &info) != 0) return false;
    *mode = static_cast<unsigned>(info.st_mode);
    return true;
}

void RemoveFile(const SystemPath& path) { (void)std::remove(path.c_str()); }

FILE* OpenRegularFile(const SystemPath& path, uint64_t most, bool* missing) {
    *missing = false;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > most) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode was only needed for the open; the reads that follow get an ordinary
    // blocking descriptor.
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    // A failed fdopen leaves the descriptor with this function; after a successful one, closing
    // the stream closes it.
    if (file == nullptr) close(fd);
    return file;
}

bool IdentityOf(FILE* file, FileIdentity* identity) {
    struct stat info;
    // This describes the file the stream holds open, even when another has since taken its name;
    // IdentityOfPath describes whatever the name leads to now.
    if (fstat(fileno(file), &info) != 0) return false;
    IdentityOfStat(info, identity);
    return true;
}

bool IdentityOfPath(const SystemPath& path, FileIdentity* identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    IdentityOfStat(info, identity);
    return true;
}

}  // namespace settingsfile
#endif
