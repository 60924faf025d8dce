/*
 * Creates the temporary file exclusively through the C runtime and closes it when its writing
 * ends. The permission arguments are ignored here; PutInPlace carries over the old file's
 * attributes instead.
 */
#if defined(_WIN32)
#include "settings/temporaryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace settingsfile {

FILE* CreateExclusive(const SystemPath& path, bool keepMode, unsigned mode, bool* taken, bool* refused) {
    (void)keepMode;
    (void)mode;
    *taken = *refused = false;
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        *taken = errno == EEXIST;
        *refused = errno == EACCES || errno == EPERM || errno == EROFS;
        return nullptr;
    }
    FILE* file = _fdopen(fd, "wb");
    // The descriptor is closed first because an open file could not be removed, and the empty file
    // would stay behind.
    if (file == nullptr) {
        _close(fd);
        (void)_wremove(path.c_str());
    }
    return file;
}

bool SettleTemporary(FILE** file) {
    // Windows puts no file that is still open in another's place.
    const bool ok = std::fclose(*file) == 0;
    *file = nullptr;
    return ok;
}

}  // namespace settingsfile
#endif
