#include "shell/exports.h"

#include "shell/hostversion.h"
#include "shell/plugin.h"

#include <cstring>

const char kMenuItemText[] = "Ardo Measure Numbers...";
const char kMenuItemDescription[] = "Tools for manipulating measure number regions and measure numbers.";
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
void FillField16(unsigned char* field, const char* text) {
    size_t n = std::strlen(text);
    if (n > kFieldUnits - 1) n = kFieldUnits - 1;
    for (size_t i = 0; i <= n; ++i) {
        unsigned char byte = i < n ? static_cast<unsigned char>(text[i]) : 0;
        field[2 * i] = byte;
        field[2 * i + 1] = 0;
    }
}

}  // namespace

extern "C" {

uint32_t WINAPI FinaleExtensionVersion(uint32_t hostVersion) {
    SetHostVersion(hostVersion);
    return 0x0F000000;
}

int32_t WINAPI FinaleExtensionInit(int32_t, uint32_t* flags) {
    if (flags != nullptr) *flags |= 1;
    return 1;
}

int32_t WINAPI FinaleExtensionEnumerate(int32_t, int32_t index, void* record) {
    if (static_cast<int16_t>(index & 0xFFFF) >= 1 || record == nullptr) return 0;
    char* bytes = static_cast<char*>(record);
    FillField8(bytes, kMenuItemText);
    FillField8(bytes + 64, kMenuItemDescription);
    FillField8(bytes + 128, kMenuItemShortTitle);
    std::memset(bytes + 192, 0, 4);
    return 1;
}

int32_t WINAPI FinaleExtensionEnumerate_UTF16(int32_t, int32_t index, void* record) {
    if (static_cast<int16_t>(index & 0xFFFF) != 0 || record == nullptr) return 0;
    unsigned char* bytes = static_cast<unsigned char*>(record);
    FillField16(bytes, kMenuItemText);
    FillField16(bytes + 256, kMenuItemDescription);
    FillField16(bytes + 512, kMenuItemShortTitle);
    std::memset(bytes + 768, 0, 4);
    return 1;
}

// No exception may leave an entry point: unwinding into the host would end it, and the
// user's unsaved scores with it.
int32_t WINAPI FinaleExtensionInvoke(HWND parent, int32_t, int32_t, int32_t) {
    try {
        OpenTaskWindow(parent);
    } catch (...) {
        if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
    }
    return 0;
}

void WINAPI FinaleExtensionTerminate(int32_t) {
    try {
        TerminatePlugin();
    } catch (...) {}
}

int32_t WINAPI FinaleExtensionGetMenuStatus(int32_t) { return 1; }

}  // extern "C"
