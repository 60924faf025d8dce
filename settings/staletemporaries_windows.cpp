#if defined(_WIN32)
#include "settings/staletemporaries.h"

#include "settings/temporaryfile.h"

#include <windows.h>

#include <ctime>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace settingsfile {

namespace {

// A writer keeps its temporary file open while it fills it, and Windows removes no open
// file; between closing it and putting it in place, a file is only seconds old.
constexpr double kStaleSeconds = 60;

}  // namespace

void RemoveStaleTemporaries(const SystemPath& folder, const SystemPath& name, const SystemPath& own) noexcept try {
    std::unique_ptr<_WDIR, int (*)(_WDIR*)> dir(_wopendir(folder.empty() ? L"." : folder.c_str()), &_wclosedir);
    if (dir == nullptr) return;
    const std::wstring realFolder = FinalPathOf(folder.empty() ? L"." : folder);
    if (realFolder.empty()) return;
    const std::wstring separator = realFolder.back() == L'\\' ? L"" : L"\\";
    while (_wdirent* entry = _wreaddir(dir.get())) {
        const SystemPath entryName = entry->d_name;
        if (!IsTemporaryOf(entryName, name)) continue;
        const SystemPath path = folder + entryName;
        if (path == own) continue;
        struct _stat info;
        if (_wstat(path.c_str(), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) continue;
        if (std::difftime(std::time(nullptr), info.st_mtime) < kStaleSeconds) continue;
        // A link reads as the file it names: only a file that is itself where it is named
        // is one of ours.
        if (!SameFinalPath(FinalPathOf(path), realFolder + separator + entryName)) continue;
        DeleteFileW(path.c_str());
    }
} catch (...) {}

}  // namespace settingsfile
#endif
