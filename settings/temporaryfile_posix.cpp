#if !defined(_WIN32)
#include "settings/temporaryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingsfile {

FILE* CreateExclusive(const SystemPath& path, bool keepMode, unsigned mode, bool* taken, bool* refused) {
    *taken = *refused = false;
    // An existing file or link of that name, a dangling link included, makes the creation
    // fail instead of being opened or followed.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keepMode ? 0600 : 0666);
    if (fd < 0) {
        *taken = errno == EEXIST;
        *refused = errno == EACCES || errno == EPERM || errno == EROFS;
        return nullptr;
    }
    if (keepMode && fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    // Locked for its whole life, so that no later write takes it for a stale one. One that
    // such a write took before the lock (it found the lock free) is gone: another name.
    struct stat made;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &made) != 0 || made.st_nlink == 0) {
        close(fd);
        *taken = true;
        return nullptr;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(path.c_str());
    }
    return file;
}

bool SettleTemporary(FILE** file) {
    // Kept open, and so locked, until it is in place: a closed temporary file could be taken
    // for a stale one by another write before it is in place.
    return fsync(fileno(*file)) == 0;
}

}  // namespace settingsfile
#endif
