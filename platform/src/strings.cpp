// String resources and the display language without Windows. A module's string tables are
// the STRINGTABLE blocks of the resource script it carries (ArdoResourceScript, as for its
// dialogs), read once per script.
#include "platform/src/resource_script.h"

#include <ardo_platform.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

LANGID gUILanguage = 0x0409;

const std::map<int, std::u16string>* TablesOf(HINSTANCE instance) {
    static std::map<const char*, std::map<int, std::u16string>> read;
    const char* script = reinterpret_cast<const char*>(GetProcAddress(instance, "ArdoResourceScript"));
    if (script == nullptr) return nullptr;
    auto it = read.find(script);
    if (it == read.end()) {
        std::map<int, std::u16string> strings;
        std::string error;
        if (!ardo::ParseStringTables(script, &strings, &error))
            std::fprintf(stderr, "ardowin32: the string resources cannot be read: %s\n", error.c_str());
        it = read.emplace(script, std::move(strings)).first;
    }
    return &it->second;
}

}  // namespace

extern "C" {

// As Windows has it: with room 0 the buffer receives a pointer to the resource's own text
// (not terminated) and the answer is its length; otherwise as much as fits before a
// terminator. 0 for a string the module does not have.
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int room) {
    if (buffer == nullptr || room < 0) return 0;
    const std::map<int, std::u16string>* tables = TablesOf(instance);
    const auto found =
        tables != nullptr ? tables->find(static_cast<int>(id)) : std::map<int, std::u16string>::const_iterator();
    if (tables == nullptr || found == tables->end()) {
        if (room > 0) buffer[0] = 0;
        SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
        return 0;
    }
    const std::u16string& text = found->second;
    if (room == 0) {
        *reinterpret_cast<const char16_t**>(buffer) = text.data();
        return static_cast<int>(text.size());
    }
    size_t n = text.size() < static_cast<size_t>(room - 1) ? text.size() : static_cast<size_t>(room - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

LANGID WINAPI GetUserDefaultUILanguage(void) { return gUILanguage; }

void ArdoSetUILanguage(LANGID language) { gUILanguage = language; }

}  // extern "C"
