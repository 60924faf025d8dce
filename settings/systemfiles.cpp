/*
 * Splits paths at their last separator, slash or backslash, and turns ASCII text into the system's
 * path type.
 */
#include "settings/systemfiles.h"

namespace settingsfile {

namespace {

#if defined(_WIN32)
const wchar_t kSeparators[] = L"/\\";
#else
const char kSeparators[] = "/\\";
#endif

}  // namespace

SystemPath FolderOf(const SystemPath& path) {
    size_t slash = path.find_last_of(kSeparators);
    // For "a/b.ini" the slash is at 1: this gives "a/" and NameOf gives "b.ini", which joined make
    // the path again.
    return slash == SystemPath::npos ? SystemPath() : path.substr(0, slash + 1);
}

SystemPath NameOf(const SystemPath& path) {
    size_t slash = path.find_last_of(kSeparators);
    return slash == SystemPath::npos ? path : path.substr(slash + 1);
}

SystemPath FromAscii(const char* text) {
    SystemPath path;
    for (; *text != 0; ++text) path.push_back(static_cast<SystemPath::value_type>(*text));
    return path;
}

}  // namespace settingsfile
