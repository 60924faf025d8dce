// Removing the temporary files that writes of the settings file left behind when they were
// cut off (the process ended half-way), but none that a writer may still be filling. One
// implementation per system (staletemporaries_posix.cpp, staletemporaries_windows.cpp).
#ifndef ARDO_SETTINGS_STALETEMPORARIES_H
#define ARDO_SETTINGS_STALETEMPORARIES_H

#include "settings/systemfiles.h"

namespace settingsfile {

// Only this plug-in's own files are touched: in the folder the host named, under the name a
// write of the settings file there gives its temporary file, a plain file and no link (nor
// what a link names). A settings file that is a link is written beside the file it names, in
// someone else's folder, where names like ours may well be another program's: there nothing
// is removed. The writer's own temporary file (`own`) is skipped. Tidying up is no part of
// the write: whatever stops it leaves the write to go on.
void RemoveStaleTemporaries(const SystemPath& folder, const SystemPath& name, const SystemPath& own) noexcept;

}  // namespace settingsfile

#endif
