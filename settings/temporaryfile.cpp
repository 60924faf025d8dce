#include "settings/temporaryfile.h"

#include <cstdint>
#include <random>

namespace settingsfile {

namespace {

// Names already taken are skipped; this many taken in a row is no accident.
constexpr int kTemporaryAttempts = 16;

// 64 random bits as hex digits: the temporary file's name cannot be foreseen, so nobody can
// have planted anything under it. Without a source of randomness the name still differs
// from call to call, and the exclusive creation keeps it safe.
SystemPath RandomTag() {
    static uint64_t counter = 0;
    uint64_t bits = ++counter * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&counter);
    try {
        std::random_device device;
        bits ^= (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (...) {}
    char text[17];
    (void)std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return SystemPath(text, text + 16);
}

}  // namespace

FILE* CreateTemporaryFor(const SystemPath& target, SystemPath* made, TemporaryTrouble* why) {
    made->clear();
    *why = TemporaryTrouble::kFailed;
    unsigned oldMode = 0;
    const bool keepMode = ModeOf(target, &oldMode);
    const unsigned mode = keepMode ? (oldMode & 07777) : 0;
    const SystemPath folder = FolderOf(target), name = NameOf(target);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const SystemPath temporary = folder + name + FromAscii(".") + RandomTag() + FromAscii(".tmp");
        bool taken = false, refused = false;
        FILE* file = CreateExclusive(temporary, keepMode, mode, &taken, &refused);
        if (file != nullptr) {
            *why = TemporaryTrouble::kNone;
            *made = temporary;
            return file;
        }
        if (taken) continue;
        if (refused) *why = TemporaryTrouble::kFolderRefused;
        return nullptr;
    }
    return nullptr;
}

bool IsTemporaryOf(const SystemPath& entry, const SystemPath& name) {
    const size_t tagAt = name.size() + 1;
    if (entry.size() != tagAt + 16 + 4 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
        return false;
    for (size_t i = tagAt; i < tagAt + 16; ++i) {
        const auto c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return entry.compare(tagAt + 16, 4, FromAscii(".tmp")) == 0;
}

}  // namespace settingsfile
