#include "ui/fctexts.h"

#include "framework/fcstring.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

const int32_t kAllTexts[] = {
    kTextMenuDescription,
    kTextGroupName + 0,
    kTextGroupName + 1,
    kTextGroupName + 2,
    kTextGroupName + 3,
    kTextGroupName + 4,
    kTextGroupDescription + 0,
    kTextGroupDescription + 1,
    kTextGroupDescription + 2,
    kTextGroupDescription + 3,
    kTextGroupDescription + 4,
    kTextTaskName + 0,
    kTextTaskName + 1,
    kTextTaskName + 2,
    kTextTaskName + 3,
    kTextTaskName + 4,
    kTextTaskName + 5,
    kTextTaskName + 6,
    kTextTaskName + 7,
    kTextTaskName + 8,
    kTextTaskName + 9,
    kTextTaskName + 10,
    kTextTaskName + 11,
    kTextTaskName + 12,
    kTextTaskName + 13,
    kTextTaskName + 14,
    kTextTaskName + 15,
    kTextTaskName + 16,
    kTextTaskName + 17,
    kTextTaskName + 18,
    kTextTaskName + 19,
    kTextTaskName + 20,
    kTextTaskName + 21,
    kTextTaskName + 22,
    kTextTaskName + 23,
    kTextTaskDescription + 0,
    kTextTaskDescription + 1,
    kTextTaskDescription + 2,
    kTextTaskDescription + 3,
    kTextTaskDescription + 4,
    kTextTaskDescription + 5,
    kTextTaskDescription + 6,
    kTextTaskDescription + 7,
    kTextTaskDescription + 8,
    kTextTaskDescription + 9,
    kTextTaskDescription + 10,
    kTextTaskDescription + 11,
    kTextTaskDescription + 12,
    kTextTaskDescription + 13,
    kTextTaskDescription + 14,
    kTextTaskDescription + 15,
    kTextTaskDescription + 16,
    kTextTaskDescription + 17,
    kTextTaskDescription + 18,
    kTextTaskDescription + 19,
    kTextTaskDescription + 20,
    kTextTaskDescription + 21,
    kTextTaskDescription + 22,
    kTextTaskDescription + 23,
    kTextScopeScoreAndParts,
    kTextScopeScore,
    kTextScopeParts,
    kTextNo,
    kTextYes,
    kTextDontAffect,
    kTextNumberingStyle + 0,
    kTextNumberingStyle + 1,
    kTextNumberingStyle + 2,
    kTextNumberingStyle + 3,
    kTextNumberingStyle + 4,
    kTextLabelTasks,
    kTextButtonApply,
    kTextButtonClose,
    kTextLabelStyle,
    kTextLabelPrefix,
    kTextLabelSuffix,
    kTextLabelScope,
    kTextLabelFontSize,
    kTextLabelRelativeFontSize,
    kTextLabelPercent,
    kTextLabelBold,
    kTextLabelItalic,
    kTextLabelStartNumber,
    kTextLabelNumberingOffset,
    kTextLabelLocationOffset,
    kTextErrorCaption,
    kTextInformationCaption,
    kTextNoSelection,
    kTextNoSelectionCaption,
    kTextNoRegionsCaption,
    kTextReportCaption,
    kTextNoHoles,
    kTextNoOverlaps,
    kTextSelectionHasNoRegions,
    kTextDocumentHasNoRegions,
    kTextNoHolesCaption,
    kTextTooFewRegions,
    kTextTooFewRegionsCaption,
    kTextNoOverlapsCaption,
    kTextFullyContains,
    kTextPartiallyCovers,
    kTextAlsoPartiallyCovers,
    kTextCoverHolesCaption,
    kTextHolesCovered,
    kTextNoHolesInSelection,
    kTextNoHolesCovered,
    kTextHolesNotCovered,
    kTextHostLacksCaption,
    kTextHostLacks,
    kTextScoreNotChangedCaption,
    kTextBlockNotOpened,
    kTextBlockNotKept,
    kTextNotANumberCaption,
    kTextNotANumber,
    kTextSettingsUnreadable,
    kTextSettingsUnreadableOnSave,
    kTextSettingsUnreadableCaption,
    kTextSettingsNotSavedCaption,
    kTextSettingsTooLarge,
    kTextSettingsReadOnly,
    kTextSettingsFolderRefused,
    kTextSettingsChanged,
    kTextSettingsNotWritten,
};
const int32_t kAllTextCount = static_cast<int32_t>(sizeof(kAllTexts) / sizeof(kAllTexts[0]));

namespace {

int32_t gLanguage = kLanguageEnglish;

// The module that carries the tables: the plug-in's own, found from an address in it.
HINSTANCE OwnModule() {
    static HMODULE module = nullptr;
    if (module == nullptr)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

}  // namespace

int32_t DisplayLanguage() {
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
        const char* b = name;
        while (*a != 0 && (*b | 0x20) == *a) ++a, ++b;
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}

bool LanguageFitsCodePage(int32_t language) {
    for (int32_t i = 0; i < kAllTextCount; ++i) {
        FCString text;
        if (!LoadTextIn(language, kAllTexts[i], &text)) return false;
        if (text.GetLength() == 0) continue;
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(text.GetBuffer()),
                                          static_cast<int>(text.GetLength()), nullptr, 0, nullptr, &usedDefault);
        if (n <= 0 || usedDefault) return false;
    }
    return true;
}

void ChooseTextLanguage(int32_t named) {
    int32_t language = named >= 0 && named < kLanguageCount ? named : DisplayLanguage();
    if (language != kLanguageEnglish && !HostVersionFrom(host_version::kUtf16Strings) &&
        !LanguageFitsCodePage(language))
        language = kLanguageEnglish;
    SetTextLanguage(language);
}

std::string NarrowForHost(FCString* text) {
    if (text == nullptr || text->GetLength() == 0) return std::string();
    if (gLanguage == kLanguageEnglish) return text->GetCString();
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

bool LoadTextIn(int32_t language, int32_t text, FCString* out) {
    out->SetCString("");
    if (language < 0 || language >= kLanguageCount || text < 0 || text >= kTextTableStride) return false;
    const UINT id = static_cast<UINT>(kTextTableBase + kTextTableStride * language + text);
    // Room 0 hands out the resource's own text and its length, however long it is.
    const WCHAR* units = nullptr;
    const int length = LoadStringW(OwnModule(), id, reinterpret_cast<LPWSTR>(&units), 0);
    if (length <= 0 || units == nullptr) return false;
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
        const int32_t which = i + 1 < length && p[i] == '%' ? p[i + 1] - '1' : -1;
        if (which >= 0 && which < 9) {
            if (which < count && values[which] != nullptr)
                units.insert(units.end(), values[which]->GetBuffer(),
                             values[which]->GetBuffer() + values[which]->GetLength());
            ++i;
        } else {
            units.push_back(p[i]);
        }
    }
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

void PlainLabel(FCString* label) {
    std::vector<uint16_t> units(label->GetBuffer(), label->GetBuffer() + label->GetLength());
    // "(&N)" after a label that has no such letter of its own, then a plain "&".
    for (size_t i = 0; i + 3 < units.size(); ++i)
        if (units[i] == '(' && units[i + 1] == '&' && units[i + 3] == ')')
            units.erase(units.begin() + static_cast<std::ptrdiff_t>(i),
                        units.begin() + static_cast<std::ptrdiff_t>(i) + 4);
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == '&') units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
    while (!units.empty() &&
           (units.back() == ':' || units.back() == ' ' || units.back() == 0xFF1A || units.back() == 0x00A0))
        units.pop_back();
    label->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
}
