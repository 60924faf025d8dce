// The lock that the plug-in's writers of one settings file share, across processes, from the
// read that a rewrite starts with to the moment its temporary file is in place. It goes with
// the writer's process however that ends. One implementation per system
// (rewritelock_posix.cpp: the folder that holds the file; rewritelock_windows.cpp: a named
// mutex).
#ifndef ARDO_SETTINGS_REWRITELOCK_H
#define ARDO_SETTINGS_REWRITELOCK_H

#include "settings/systemfiles.h"

#include <cstdint>

namespace settingsfile {

class RewriteLock {
public:
    RewriteLock() = default;
    RewriteLock(const RewriteLock&) = delete;
    RewriteLock& operator=(const RewriteLock&) = delete;
    ~RewriteLock() { Release(); }

    // Takes the lock of the file (the file a write replaces); a writer that holds it longer
    // than a few seconds is taken for stuck, and false is answered. `busy`, when given, is
    // called when the lock is found held by another.
    bool Acquire(const SystemPath& target, void (*busy)());
    void Release();

private:
    intptr_t handle_ = 0;  // the mutex, or the folder's descriptor + 1
};

}  // namespace settingsfile

#endif
