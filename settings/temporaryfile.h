// The temporary file a rewrite writes before it takes the settings file's place: made afresh
// beside the file under a name nobody can foresee, "<file name>.<16 hex digits>.tmp", and
// created exclusively, so that nothing planted under a name is opened or followed. One
// implementation per system (temporaryfile_posix.cpp, temporaryfile_windows.cpp).
#ifndef ARDO_SETTINGS_TEMPORARYFILE_H
#define ARDO_SETTINGS_TEMPORARYFILE_H

#include "settings/systemfiles.h"

#include <cstdio>

namespace settingsfile {

// Why no temporary file could be made.
enum class TemporaryTrouble { kNone, kFolderRefused, kFailed };

// Creates a temporary file for the target in its folder, with the target's permission bits
// when it has any (otherwise those of a new file), open for writing in binary. Null when
// none could be made (*why says why); *made is then empty.
FILE* CreateTemporaryFor(const SystemPath& target, SystemPath* made, TemporaryTrouble* why);

// Whether the name is one of the temporary files a write of the named file makes.
bool IsTemporaryOf(const SystemPath& entry, const SystemPath& name);

// Ends the writing of a temporary file: true when everything written reached the disk. On
// Windows the file is closed (*file becomes null), as Windows puts no open file in another's
// place; elsewhere it stays open, and so locked, until it is in place.
bool SettleTemporary(FILE** file);

// The system's half of CreateTemporaryFor: one exclusive creation under the name. Null with
// *taken when the name is in use (another name is tried), with *refused when the folder
// allows no new file.
FILE* CreateExclusive(const SystemPath& path, bool keepMode, unsigned mode, bool* taken, bool* refused);

}  // namespace settingsfile

#endif
