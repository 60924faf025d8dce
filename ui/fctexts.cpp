/*
 * Fetches the user's texts from the plug-in's string resources into FCString objects, in one
 * session language kept in gLanguage. ChooseTextLanguage settles that language, and English holds
 * until then. LoadText and the functions that fill in values go through LoadTextIn to TableText,
 * which turns language and text number into a resource id. NarrowForHost reads the same gLanguage,
 * so the choice has to come before texts are loaded or narrowed.
 */
#include "ui/fctexts.h"

#include "framework/fcstring.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

int32_t gLanguage = kLanguageEnglish;

// The module that carries the tables: the plug-in's own, found from an address in it.
HINSTANCE OwnModule() {
    static HMODULE module = nullptr;
    // The handle is looked up once; the reference count stays unchanged, so nothing has to be
    // released.
    if (module == nullptr)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

// The text's units in the language's table, left where the module keeps them, and their count;
// 0 for a text the table lacks.
int TableText(int32_t language, int32_t text, const WCHAR** units) {
    *units = nullptr;
    if (language < 0 || language >= kLanguageCount || text < 0 || text >= kTextTableStride) return 0;
    // German (1) and text 401 give 10000 + 1000 + 401 = 11401; the range check above keeps a
    // number from running into the next language's table.
    const UINT id = static_cast<UINT>(kTextTableBase + kTextTableStride * language + text);
    // Room 0 hands out the resource's own text and its length, however long it is.
    const int length = LoadStringW(OwnModule(), id, reinterpret_cast<LPWSTR>(units), 0);
    return length > 0 && *units != nullptr ? length : 0;
}

}  // namespace

int32_t DisplayLanguage() {
    // Only the primary language counts: Swiss German, 0x0807, reduces to 0x07.
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case 0x07:
        return kLanguageGerman;
    case 0x0C:
        return kLanguageFrench;
    case 0x0A:
        return kLanguageSpanish;
    case 0x10:
        return kLanguageItalian;
    case 0x11:
        return kLanguageJapanese;
    default:
        return kLanguageEnglish;
    }
}

int32_t LanguageOfName(const char* name) {
    static const char* const kNames[kLanguageCount] = {"en", "de", "fr", "es", "it", "ja"};
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < kLanguageCount; ++i) {
        const char* a = kNames[i];
        // Setting bit 0x20 folds ASCII capitals, so "DE" matches "de". The end of a short name
        // becomes a space and stops the loop, and "deu" fails because both strings must end
        // together.
        const char* b = name;
        while (*a != 0 && (*b | 0x20) == *a) ++a, ++b;
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}

bool LanguageFitsCodePage(int32_t language) {
    // Loads by the language given, not gLanguage, because ChooseTextLanguage asks before it stores
    // its choice.
    return ForEachTextOf(language, [language](int32_t number) {
        FCString text;
        if (!LoadTextIn(language, number, &text)) return false;
        if (text.GetLength() == 0) return true;
        BOOL usedDefault = FALSE;
        // With no output buffer this only tests the conversion. Best-fit mapping is off, since a
        // look-alike character would otherwise pass without setting usedDefault.
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.GetBuffer()),
                                          static_cast<int>(text.GetLength()), nullptr, 0, nullptr, &usedDefault);
        return n > 0 && !usedDefault;
    });
}

void ChooseTextLanguage(int32_t named) {
    int32_t language = named >= 0 && named < kLanguageCount ? named : DisplayLanguage();
    // A language named in the settings falls back to English too. The scan of the whole table
    // comes last, so it is skipped for English and for hosts with UTF-16 strings.
    if (language != kLanguageEnglish && !HostVersionFrom(host_version::kUtf16Strings) &&
        !LanguageFitsCodePage(language))
        language = kLanguageEnglish;
    SetTextLanguage(language);
}

std::string NarrowForHost(FCString* text) {
    if (text == nullptr || text->GetLength() == 0) return std::string();
    if (gLanguage == kLanguageEnglish) return text->GetCString();
    // Two bytes per unit leave room for a double-byte code page; the resize below cuts to the
    // bytes written, or to nothing if the conversion failed.
    std::string out(static_cast<size_t>(text->GetLength()) * 2, '\0');
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text->GetBuffer()),
                                      static_cast<int>(text->GetLength()), &out[0], static_cast<int>(out.size()),
                                      nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void SetTextLanguage(int32_t language) {
    gLanguage = language >= 0 && language < kLanguageCount ? language : kLanguageEnglish;
}

int32_t GetTextLanguage() { return gLanguage; }

bool TableHoldsText(int32_t language, int32_t text) {
    const WCHAR* units = nullptr;
    return TableText(language, text, &units) > 0;
}

bool LoadTextIn(int32_t language, int32_t text, FCString* out) {
    out->SetCString("");
    const WCHAR* units = nullptr;
    const int length = TableText(language, text, &units);
    if (length <= 0) return false;
    // The length must go along, as resource strings need not end in a null.
    out->SetUTF16(reinterpret_cast<const uint16_t*>(units), static_cast<uint32_t>(length));
    return true;
}

bool LoadText(int32_t text, FCString* out) { return LoadTextIn(gLanguage, text, out); }

bool LoadTextWithNumber(int32_t text, int32_t number, FCString* out) {
    FCString value;
    value.SetInteger(number);
    const FCString* values[] = {&value};
    return LoadTextWith(text, values, 1, out);
}

bool LoadTextWith(int32_t text, const FCString* const* values, int32_t count, FCString* out) {
    FCString pattern;
    if (!LoadText(text, &pattern)) {
        out->SetCString("");
        return false;
    }
    std::vector<uint16_t> units;
    const uint16_t* p = pattern.GetBuffer();
    const uint32_t length = pattern.GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        // "%1" gives 0 and "%9" gives 8; "%%", "%0" or a final "%" falls outside and is copied as
        // it stands.
        const int32_t which = i + 1 < length && p[i] == '%' ? p[i + 1] - '1' : -1;
        if (which >= 0 && which < 9) {
            // A placeholder without a value vanishes from the text. Inserted values are not
            // scanned again, so a "%2" inside one stays.
            if (which < count && values[which] != nullptr)
                units.insert(units.end(), values[which]->GetBuffer(),
                             values[which]->GetBuffer() + values[which]->GetLength());
            ++i;
        } else {
            units.push_back(p[i]);
        }
    }
    // Written only now, so `out` may also be one of the values.
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

void PlainLabel(FCString* label) {
    // "Name(&N):" becomes "Name:" and then "Name". The bracketed key must go first, because
    // dropping "&" alone would leave "(N)".
    std::vector<uint16_t> units(label->GetBuffer(), label->GetBuffer() + label->GetLength());
    // "(&N)" after a label that has no such letter of its own, then a plain "&".
    for (size_t i = 0; i + 3 < units.size(); ++i)
        if (units[i] == '(' && units[i + 1] == '&' && units[i + 3] == ')')
            units.erase(units.begin() + static_cast<std::ptrdiff_t>(i),
                        units.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    // After an erase the next unit is skipped, so a doubled "&&" leaves one "&".
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == '&') units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
    while (!units.empty() &&
           (units.back() == ':' || units.back() == ' ' || units.back() == 0xFF1A || units.back() == 0x00A0))
        units.pop_back();
    label->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
}
