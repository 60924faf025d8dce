// Putting a written temporary file in the settings file's place, one implementation per
// system (replacement_posix.cpp, replacement_windows.cpp).
#ifndef ARDO_SETTINGS_REPLACEMENT_H
#define ARDO_SETTINGS_REPLACEMENT_H

#include "settings/systemfiles.h"

namespace settingsfile {

enum class TargetTrouble { kNone, kReadOnly, kFailed };

// The file a write replaces: the path, or the file it names when it is a link (a settings
// file that is a link stays one). Empty when there is none to write (*why says why): the
// path names something other than a regular file, the file is read-only (whoever runs the
// host), or the links go round in circles. A path that names nothing is its own target.
SystemPath WriteTargetOf(const SystemPath& path, TargetTrouble* why);

// Puts the temporary file in the target's place in one step, a rename over it, so that
// whoever looks at any moment finds either the old file or the new one, never none (a
// replacement that first moves the old file aside leaves a moment without it, and a program
// that takes a missing file for a new one then starts afresh). The temporary file already
// has the old file's permission bits; on Windows it takes the attributes a user sets on the
// old file. Without replace, a file that turned up under the name since it was read stays.
bool PutInPlace(const SystemPath& temporary, const SystemPath& target, bool replace);

}  // namespace settingsfile

#endif
