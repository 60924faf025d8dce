#if !defined(_WIN32)
#include "settings/staletemporaries.h"

#include "settings/temporaryfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingsfile {

// A writer holds a lock on its temporary file from its creation until it has been put in
// place, and the lock goes with the writer's process: a file whose lock can be had is
// abandoned.
void RemoveStaleTemporaries(const SystemPath& folder, const SystemPath& name, const SystemPath& own) noexcept try {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), &closedir);
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir.get())) {
        const SystemPath entryName = entry->d_name;
        if (!IsTemporaryOf(entryName, name)) continue;
        const SystemPath path = folder + entryName;
        if (path == own) continue;
        // It keeps the settings file's permissions, which need not let it be read.
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlink(path.c_str());
        close(fd);  // and with it the lock
    }
} catch (...) {}

}  // namespace settingsfile
#endif
