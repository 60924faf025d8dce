#if !defined(_WIN32)
#include "settings/rewritelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace settingsfile {

namespace {

// A writer of the same file holds the lock for a read and a write of a small file; one that
// holds it longer is stuck, and the others go on without it.
constexpr int kLockWaitMilliseconds = 10 * 1000;

}  // namespace

bool RewriteLock::Acquire(const SystemPath& target, void (*busy)()) {
    Release();
    // The folder that holds the file itself: the file is replaced by every write, its folder
    // stays, and a lock on it goes with the writer's process however that ends.
    const SystemPath folder = FolderOf(target);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (busy != nullptr) busy();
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
    handle_ = fd + 1;
    return true;
}

void RewriteLock::Release() {
    if (handle_ == 0) return;
    close(static_cast<int>(handle_ - 1));  // and with it the lock
    handle_ = 0;
}

}  // namespace settingsfile
#endif
