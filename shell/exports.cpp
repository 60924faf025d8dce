#include "shell/exports.h"

#include "shell/hostversion.h"
#include "shell/plugin.h"
#include "framework/fcstring.h"
#include "ui/fctexts.h"

#include <cstring>

const char kMenuItemText[] = "Ardo Measure Numbers...";
const char kMenuItemShortTitle[] = "Measure Numbers";

namespace {

constexpr size_t kFieldBytes = 64;
constexpr size_t kFieldUnits = 128;

// A bounded copy that always leaves a terminator: a host reads the field as text, and a
// text as long as the field would run on into the next one.
void FillField8(char* field, const char* text) {
    size_t n = std::strlen(text);
    if (n > kFieldBytes - 1) n = kFieldBytes - 1;
    // The memset that follows writes the terminator.
    std::memcpy(field, text, n);  // NOLINT(bugprone-not-null-terminated-result)
    std::memset(field + n, 0, kFieldBytes - n);
}

// Only the text and its terminator are written; the rest of the field stays as the host
// gave it.
void FillField16(unsigned char* field, const uint16_t* text, size_t n) {
    if (n > kFieldUnits - 1) n = kFieldUnits - 1;
    for (size_t i = 0; i <= n; ++i) {
        const uint16_t unit = i < n ? text[i] : 0;
        field[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        field[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

void FillField16(unsigned char* field, const FCString& text) { FillField16(field, TextUnits(&text), text.GetLength()); }

void FillField16(unsigned char* field, const char* text) {
    FCString wide(text);
    FillField16(field, wide);
}

// No exception may leave an entry point: unwinding into the host would end it, and the
// user's unsaved scores with it. Every entry point runs its work through this guard, which
// answers `fault` (and beeps, where the user asked for something) when the work throws.
template <typename Result, typename Work>
Result Guarded(Result fault, bool beep, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        if (beep && !MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
        return fault;
    }
}

constexpr bool kBeep = true;
constexpr bool kSilent = false;

}  // namespace

extern "C" {

uint32_t WINAPI FinaleExtensionVersion(uint32_t hostVersion) {
    // The host learns this plug-in's own version whatever happens.
    return Guarded(0x0F000000u, kSilent, [hostVersion] {
        SetHostVersion(hostVersion);
        return 0x0F000000u;
    });
}

int32_t WINAPI FinaleExtensionInit(int32_t, uint32_t* flags) {
    return Guarded(0, kSilent, [flags] {
        if (flags != nullptr) *flags |= 1;
        return 1;
    });
}

// A menu item that cannot be made is not listed (0), rather than listed half made.
int32_t WINAPI FinaleExtensionEnumerate(int32_t, int32_t index, void* record) {
    return Guarded(0, kSilent, [index, record] {
        if (static_cast<int16_t>(index & 0xFFFF) >= 1 || record == nullptr) return 0;
        // The host lists the plug-in before any settings are read: the display language.
        ChooseTextLanguage(-1);
        char* bytes = static_cast<char*>(record);
        FillField8(bytes, kMenuItemText);
        FCString description;
        LoadText(kTextMenuDescription, &description);
        FillField8(bytes + 64, NarrowForHost(&description).c_str());
        FillField8(bytes + 128, kMenuItemShortTitle);
        std::memset(bytes + 192, 0, 4);
        return 1;
    });
}

int32_t WINAPI FinaleExtensionEnumerate_UTF16(int32_t, int32_t index, void* record) {
    return Guarded(0, kSilent, [index, record] {
        if (static_cast<int16_t>(index & 0xFFFF) != 0 || record == nullptr) return 0;
        ChooseTextLanguage(-1);
        unsigned char* bytes = static_cast<unsigned char*>(record);
        FillField16(bytes, kMenuItemText);
        FCString description;
        LoadText(kTextMenuDescription, &description);
        FillField16(bytes + 256, description);
        FillField16(bytes + 512, kMenuItemShortTitle);
        std::memset(bytes + 768, 0, 4);
        return 1;
    });
}

int32_t WINAPI FinaleExtensionInvoke(HWND parent, int32_t, int32_t, int32_t) {
    return Guarded(0, kBeep, [parent] {
        OpenTaskWindow(parent);
        return 0;
    });
}

void WINAPI FinaleExtensionTerminate(int32_t) {
    Guarded(0, kSilent, [] {
        TerminatePlugin();
        return 0;
    });
}

int32_t WINAPI FinaleExtensionGetMenuStatus(int32_t) {
    return Guarded(1, kSilent, [] { return 1; });
}

}  // extern "C"
