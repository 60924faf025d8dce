#include "taskwindow/tasksettings.h"

#include "settings/fcfilestream.h"
#include "settings/fcsettingspairs.h"
#include "shell/hostversion.h"
#include "ui/fctexts.h"
#include "ui/fcui.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

const char kKeyWindowX[] = "ARDOMNUM_WINDOWX";
const char kKeyWindowY[] = "ARDOMNUM_WINDOWY";
const char kKeyWindowWidth[] = "ARDOMNUM_WINDOWWIDTH";
const char kKeyWindowHeight[] = "ARDOMNUM_WINDOWHEIGHT";
const char kKeyTask[] = "ARDOMNUM_TASK";
const char kKeyLanguage[] = "ARDOMNUM_LANGUAGE";
const char kKeyCreateStartNumber[] = "ARDOMNUM_CREATE_STARTNUMBER";
const char kKeyNumberingOffset[] = "ARDOMNUM_NUMBERINGOFFSET";
const char kKeyPrefix[] = "ARDOMNUM_PREFIX";
const char kKeySuffix[] = "ARDOMNUM_SUFFIX";
const char kKeyNumberingStyle[] = "ARDOMNUM_NUMBERINGSTYLE";
const char kKeyDefaultFontStyleScope[] = "ARDOMNUM_DEFAULTFONT_STYLESCOPE";
const char kKeyFontSize[] = "ARDOMNUM_FONTSIZE";
const char kKeyFontSizeStyleScope[] = "ARDOMNUM_FONTSIZE_STYLESCOPE";
const char kKeyRelativeFontSize[] = "ARDOMNUM_RELATIVEFONTSIZE";
const char kKeyRelativeFontSizeStyleScope[] = "ARDOMNUM_RELATIVEFONTSIZE_STYLESCOPE";
const char kKeyFontStyleUseBold[] = "ARDOMNUM_FONTSTYLE_USEBOLD";
const char kKeyFontStyleUseItalic[] = "ARDOMNUM_FONTSTYLE_USEITALIC";
const char kKeyFontStyleStyleScope[] = "ARDOMNUM_FONTSTYLE_STYLESCOPE";
const char kKeyWindowShade[] = "ARDOMEASURENUMBERS_WINDOWSHADE";

namespace {

// Constructed when the library loads, with the defaults; destroyed when it unloads. Its two
// empty texts are the library's only allocations before the host calls in.
TaskSettings gSettings;  // NOLINT(cert-err58-cpp)
// A settings file that cannot be read, or settings that could not be saved, are said once in
// a session, not at every turn.
bool gUnreadableNoticed = false;
bool gUnsavedNoticed = false;

// The integer settings after the task, in the order of the file's keys. The prefix and
// suffix sit between the numbering offset and the numbering style.
struct IntegerKey {
    const char* key;
    int32_t TaskSettings::*field;
};

const IntegerKey kLeadingIntegers[] = {
    {kKeyTask, &TaskSettings::task},
    {kKeyCreateStartNumber, &TaskSettings::createStartNumber},
    {kKeyNumberingOffset, &TaskSettings::numberingOffset},
};

const IntegerKey kTrailingIntegers[] = {
    {kKeyNumberingStyle, &TaskSettings::numberingStyle},
    {kKeyDefaultFontStyleScope, &TaskSettings::defaultFontStyleScope},
    {kKeyFontSize, &TaskSettings::fontSize},
    {kKeyFontSizeStyleScope, &TaskSettings::fontSizeStyleScope},
    {kKeyRelativeFontSize, &TaskSettings::relativeFontSize},
    {kKeyRelativeFontSizeStyleScope, &TaskSettings::relativeFontSizeStyleScope},
    {kKeyFontStyleUseBold, &TaskSettings::fontStyleUseBold},
    {kKeyFontStyleUseItalic, &TaskSettings::fontStyleUseItalic},
    {kKeyFontStyleStyleScope, &TaskSettings::fontStyleStyleScope},
};

// A value whose digits overflow a 32-bit integer is no number at all: the key counts as
// missing instead of turning into some other value.
void LoadIntegers(const FCSettingsPairs& pairs, const IntegerKey* keys, size_t count, std::vector<const char*>* taken) {
    for (size_t i = 0; i < count; ++i) {
        FCSettingsPair* pair = pairs.FindPair(keys[i].key);
        int32_t value = 0;
        if (pair != nullptr && pair->GetInteger(&value)) {
            gSettings.*(keys[i].field) = value;
            taken->push_back(keys[i].key);
        }
    }
}

// The file holds one byte per character, and every byte value is one that an older version
// of this plug-in may have written there for a text of its own: a UTF-16 host's version its
// characters up to 255 as those bytes and "?" for the others, an 8-bit host's version the
// bytes of the host's code page. So a text that is not plain ASCII is kept in more than one
// pair: its own key holds that byte form (what an older version reads), a second key, which
// no older version writes, every UTF-16 unit as four hexadecimal digits, and where the bytes
// are an 8-bit host's, a third key the code page they are in. The second pair counts only
// while the first still holds a byte form of it: an older version that rewrote the text
// since leaves the other pairs behind unchanged, and then the first pair is the text.
// A plain ASCII text is the same in every host and is written as it always was, alone.
constexpr char kUnicodeKeySuffix[] = "_UTF16";
constexpr char kCodePageKeySuffix[] = "_CODEPAGE";

bool IsHigh(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool EightBitHost() { return !HostVersionFrom(host_version::kUtf16Strings); }

bool IsAscii(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        if (units[i] > 0x7F) return false;
    return true;
}

// One "?" per character beyond 8 bits (a surrogate pair is one character), and one for each
// character whose byte would end the line, the text or the file (as the file writer does).
void EightBitForm(const FCString& text, FCString* out) {
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = text.GetLength();
    std::vector<uint16_t> form(n + 1);
    uint32_t length = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t unit = units[i];
        if (IsHigh(unit) && i + 1 < n && IsLow(units[i + 1])) ++i;
        bool unsafe = unit > 0xFF || unit == 0 || unit == '\n' || unit == '\r' || unit == 0x1A;
        form[length++] = unsafe ? uint16_t('?') : unit;
    }
    out->SetUTF16(form.data(), length);
}

// The bytes of an 8-bit text (one per unit) in the code page as UTF-16; false when the
// code page has no conversion.
bool FromCodePage(const FCString& bytes, uint32_t codePage, FCString* out) {
    const uint32_t n = bytes.GetLength();
    if (n == 0) {
        out->SetCString("");
        return true;
    }
    std::string narrow(n, '\0');
    for (uint32_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(bytes.GetBuffer()[i] & 0xFF);
    const int count = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(n), nullptr, 0);
    if (count <= 0) return false;
    std::vector<uint16_t> units(static_cast<size_t>(count));
    if (MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(n), reinterpret_cast<LPWSTR>(units.data()),
                            count) != count)
        return false;
    out->SetUTF16(units.data(), static_cast<uint32_t>(count));
    return true;
}

// The text in the code page's bytes, one unit each, "?" for each character the code page
// cannot hold (and, as the file writer has it, for each that would end the line, the text or
// the file); false when the code page has no conversion.
bool ToCodePage(const FCString& text, uint32_t codePage, FCString* out) {
    const uint32_t n = text.GetLength();
    if (n == 0) {
        out->SetCString("");
        return true;
    }
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(text.GetBuffer());
    const int count =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n), nullptr, 0, "?", nullptr);
    if (count <= 0) return false;
    std::string narrow(static_cast<size_t>(count), '\0');
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n), &narrow[0], count, "?",
                            nullptr) != count)
        return false;
    std::vector<uint16_t> units(narrow.size());
    for (size_t i = 0; i < narrow.size(); ++i) {
        const uint16_t byte = static_cast<unsigned char>(narrow[i]);
        units[i] = byte == 0 || byte == '\n' || byte == '\r' || byte == 0x1A ? uint16_t('?') : byte;
    }
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

void HexForm(const FCString& text, FCString* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kDigits[(units[i] >> shift) & 0xF]);
    out->SetCString(hex.c_str());
}

// False unless the value is whole groups of four hexadecimal digits that make well-formed
// UTF-16: every high surrogate followed by a low one, no low one alone, and no zero unit
// (which would end the text early in the host).
bool FromHexForm(const FCString& value, FCString* out) {
    const uint32_t n = value.GetLength();
    if (n == 0 || n % 4 != 0) return false;
    const uint16_t* digits = value.GetBuffer();
    std::vector<uint16_t> units(n / 4);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t d = digits[i];
        int v = d >= '0' && d <= '9'   ? d - '0'
                : d >= 'A' && d <= 'F' ? d - 'A' + 10
                : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                       : -1;
        if (v < 0) return false;
        units[i / 4] = static_cast<uint16_t>((units[i / 4] << 4) | v);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == 0 || IsLow(units[i])) return false;
        if (IsHigh(units[i])) {
            if (i + 1 == units.size() || !IsLow(units[i + 1])) return false;
            ++i;
        }
    }
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

bool SameText(const FCString& a, const FCString& b) {
    if (a.GetLength() != b.GetLength()) return false;
    return a.GetLength() == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength() * sizeof(uint16_t)) == 0;
}

// A text the file gave with its exact form, as this host took it: a text that is still this
// when saved was not changed here, and its pairs are left as the file has them, so that an
// 8-bit host, which may hold only part of a UTF-16 text, does not put that part in its place,
// and a UTF-16 host does not turn an 8-bit host's bytes into question marks.
struct LoadedText {
    bool loaded = false;  // from the exact form
    FCString text;
};
// Made at their first use, not when the library loads.
LoadedText& LoadedPrefix() {
    static LoadedText text;
    return text;
}
LoadedText& LoadedSuffix() {
    static LoadedText text;
    return text;
}

// Whether the first pair is a byte form of the exact text: as a UTF-16 host writes it, or
// in the code page the third pair names, as an 8-bit host writes it.
bool IsByteFormOf(const FCSettingsPairs& pairs, const std::string& key, const FCString& bytes, const FCString& exact) {
    FCString form;
    EightBitForm(exact, &form);
    if (SameText(form, bytes)) return true;
    FCSettingsPair* codePage = pairs.FindPair((key + kCodePageKeySuffix).c_str());
    int32_t page = 0;
    if (codePage == nullptr || !codePage->GetInteger(&page) || page <= 0) return false;
    return ToCodePage(exact, static_cast<uint32_t>(page), &form) && SameText(form, bytes);
}

void LoadText(const FCSettingsPairs& pairs, const char* key, FCString* text, LoadedText* loaded,
              std::vector<const char*>* taken) {
    FCSettingsPair* pair = pairs.FindPair(key);
    if (pair == nullptr) return;
    taken->push_back(key);
    const FCString& bytes = *pair->GetValue();
    FCSettingsPair* unicode = pairs.FindPair((std::string(key) + kUnicodeKeySuffix).c_str());
    FCString exact;
    const bool exactCounts =
        unicode != nullptr && FromHexForm(*unicode->GetValue(), &exact) && IsByteFormOf(pairs, key, bytes, exact);
    loaded->loaded = false;
    if (!exactCounts) {
        text->SetString(&bytes);  // each byte the character of its code, as it always was
        return;
    }
    if (!EightBitHost())
        text->SetString(&exact);
    else if (!ToCodePage(exact, CP_ACP, text))
        text->SetString(&bytes);
    loaded->loaded = true;
    loaded->text.SetString(text);
}

void SetText(FCSettingsPairs* pairs, const char* key, const FCString* text, const LoadedText& loaded) {
    if (loaded.loaded && SameText(*text, loaded.text) && pairs->FindPair(key) != nullptr) return;
    FCString keyText(key);
    const std::string unicodeKey = std::string(key) + kUnicodeKeySuffix;
    const std::string codePageKey = std::string(key) + kCodePageKeySuffix;
    FCString exact, form, hex;
    int32_t codePage = 0;
    if (!EightBitHost()) {
        exact.SetString(text);
        EightBitForm(*text, &form);
    } else {
        // The host's bytes are what an older version in this host reads back; the exact
        // text is what they stand for in the host's code page.
        form.SetString(text);
        codePage = static_cast<int32_t>(GetACP());
        if (!FromCodePage(*text, CP_ACP, &exact)) exact.SetString(text);
    }
    pairs->SetPair(&keyText, &form);
    if (IsAscii(*text)) {
        pairs->RemovePairs(unicodeKey.c_str());
        pairs->RemovePairs(codePageKey.c_str());
        return;
    }
    HexForm(exact, &hex);
    FCString unicodeKeyText(unicodeKey.c_str());
    pairs->SetPair(&unicodeKeyText, &hex);
    if (codePage > 0)
        pairs->SetPair(codePageKey.c_str(), codePage);
    else
        pairs->RemovePairs(codePageKey.c_str());
}

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) {
    return N;
}

// What the last loading knew of each key of ours: the value it left in memory, in the form
// the file is written in, and whether the file gave it. Until a first loading nothing is
// known, and a save writes every key.
struct KeyState {
    std::u16string loadedValue;
    bool fromFile = false;
};
bool gBaselineKnown = false;
std::map<std::string, KeyState>& Baseline() {
    static std::map<std::string, KeyState> baseline;
    return baseline;
}

std::u16string Units(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    return units == nullptr ? std::u16string() : std::u16string(units, units + text.GetLength());
}

std::u16string NumberText(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Every key of ours with the value a save would write for it, in the file's order.
std::vector<std::pair<const char*, std::u16string>> KeyValues(const TaskWindowGeometry& geometry) {
    std::vector<std::pair<const char*, std::u16string>> values;
    values.emplace_back(kKeyWindowX, NumberText(geometry.positionStored ? geometry.left : -1));
    values.emplace_back(kKeyWindowY, NumberText(geometry.positionStored ? geometry.top : -1));
    values.emplace_back(kKeyWindowWidth, NumberText(geometry.sizeStored ? geometry.width : -1));
    values.emplace_back(kKeyWindowHeight, NumberText(geometry.sizeStored ? geometry.height : -1));
    for (const IntegerKey& key : kLeadingIntegers) values.emplace_back(key.key, NumberText(gSettings.*(key.field)));
    values.emplace_back(kKeyPrefix, Units(gSettings.prefix));
    values.emplace_back(kKeySuffix, Units(gSettings.suffix));
    for (const IntegerKey& key : kTrailingIntegers) values.emplace_back(key.key, NumberText(gSettings.*(key.field)));
    return values;
}

void RememberLoaded(const TaskWindowGeometry& geometry, const std::vector<const char*>& fromFile) {
    std::map<std::string, KeyState>& baseline = Baseline();
    baseline.clear();
    for (const auto& value : KeyValues(geometry)) baseline[value.first].loadedValue = value.second;
    for (const char* key : fromFile) baseline[key].fromFile = true;
    gBaselineKnown = true;
}

// Whether a save leaves the key as the file has it: the session neither read it from the
// file nor changed it since.
bool LeftAsInFile(const char* key, const std::u16string& value) {
    if (!gBaselineKnown) return false;
    auto known = Baseline().find(key);
    return known != Baseline().end() && !known->second.fromFile && known->second.loadedValue == value;
}

}  // namespace

TaskSettings& GetTaskSettings() { return gSettings; }

bool LoadTaskSettings(TaskWindowGeometry* geometry, SettingsTrouble* trouble) {
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    bool unreadable = false;
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsStream(stream.get(), &unreadable);
    if (unreadable && trouble != nullptr) {
        trouble->unreadable = true;
        stream->DisplayPath(&trouble->path);
    }
    std::vector<const char*> taken;
    if (pairs == nullptr) {
        // Nothing read: what the file holds stays there until the user changes it.
        RememberLoaded(geometry != nullptr ? *geometry : TaskWindowGeometry(), taken);
        return false;
    }

    // The language is the user's to write; the plug-in reads it and never writes it.
    if (geometry != nullptr) {
        FCSettingsPair* language = pairs->FindPair(kKeyLanguage);
        FCString value;
        if (language != nullptr) value.SetString(language->GetValue());
        if (value.GetLength() < sizeof(geometry->language))
            for (uint32_t i = 0; i <= value.GetLength() && i < sizeof(geometry->language); ++i)
                geometry->language[i] = i < value.GetLength() && value.GetBuffer()[i] < 0x80
                                            ? static_cast<char>(value.GetBuffer()[i])
                                            : '\0';
    }

    // The geometry is taken whole or not at all: all four keys present, each a number.
    const char* const geometryKeys[] = {kKeyWindowX, kKeyWindowY, kKeyWindowWidth, kKeyWindowHeight};
    int32_t values[4] = {};
    bool complete = geometry != nullptr;
    for (size_t i = 0; i < 4 && complete; ++i) {
        FCSettingsPair* pair = pairs->FindPair(geometryKeys[i]);
        complete = pair != nullptr && pair->GetInteger(&values[i]);
    }
    // A size below one pixel is no window: it is what a file says when nothing was stored
    // (-1), and a position read with it would put the window where nobody ever had it.
    if (complete && values[2] > 0 && values[3] > 0) {
        taken.insert(taken.end(), std::begin(geometryKeys), std::end(geometryKeys));
        geometry->positionStored = true;
        geometry->left = values[0];
        geometry->top = values[1];
        geometry->sizeStored = true;
        geometry->width = values[2];
        geometry->height = values[3];
    }

    LoadIntegers(*pairs, kLeadingIntegers, CountOf(kLeadingIntegers), &taken);
    LoadText(*pairs, kKeyPrefix, &gSettings.prefix, &LoadedPrefix(), &taken);
    LoadText(*pairs, kKeySuffix, &gSettings.suffix, &LoadedSuffix(), &taken);
    LoadIntegers(*pairs, kTrailingIntegers, CountOf(kTrailingIntegers), &taken);
    RememberLoaded(geometry != nullptr ? *geometry : TaskWindowGeometry(), taken);
    return true;
}

bool SaveTaskSettings(const TaskWindowGeometry& geometry, SettingsTrouble* trouble) {
    // One stream, one folder asked of the host: the file read is the file written.
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    const auto values = KeyValues(geometry);
    const PrefsRewrite result = RewritePrefsFile(stream.get(), [&values](FCSettingsPairs* pairs) {
        for (const auto& value : values) {
            // A key the file holds that this session neither read nor changed is the file's.
            if (LeftAsInFile(value.first, value.second) && pairs->FindPair(value.first) != nullptr) continue;
            if (value.first == kKeyPrefix) {
                SetText(pairs, kKeyPrefix, &gSettings.prefix, LoadedPrefix());
            } else if (value.first == kKeySuffix) {
                SetText(pairs, kKeySuffix, &gSettings.suffix, LoadedSuffix());
            } else {
                FCString key(value.first);
                FCString text;
                text.SetUTF16(reinterpret_cast<const uint16_t*>(value.second.data()),
                              static_cast<uint32_t>(value.second.size()));
                pairs->SetPair(&key, &text);
            }
        }
    });
    if (trouble != nullptr) {
        switch (result) {
        case PrefsRewrite::kUnreadable:
            trouble->unreadable = true;
            break;
        case PrefsRewrite::kTooLarge:
            trouble->unsaved = SettingsSaveTrouble::kTooLarge;
            break;
        case PrefsRewrite::kReadOnly:
            trouble->unsaved = SettingsSaveTrouble::kReadOnly;
            break;
        case PrefsRewrite::kFolderRefused:
            trouble->unsaved = SettingsSaveTrouble::kFolderRefused;
            break;
        case PrefsRewrite::kChanged:
            trouble->unsaved = SettingsSaveTrouble::kChanged;
            break;
        case PrefsRewrite::kNotWritten:
            trouble->unsaved = SettingsSaveTrouble::kNotWritten;
            break;
        case PrefsRewrite::kWritten:
        case PrefsRewrite::kNoFolder:
            break;
        }
        if (trouble->unreadable || trouble->unsaved != SettingsSaveTrouble::kNone) stream->DisplayPath(&trouble->path);
    }
    return result == PrefsRewrite::kWritten;
}

void NoticeUnreadableSettings(FCUI* ui, const SettingsTrouble& trouble, bool saving) {
    if (ui == nullptr) return;
    const FCString* values[] = {&trouble.path};
    FCString text;
    if (trouble.unreadable) {
        if (gUnreadableNoticed) return;
        gUnreadableNoticed = true;
        LoadTextWith(saving ? kTextSettingsUnreadableOnSave : kTextSettingsUnreadable, values, 1, &text);
        FCString caption;
        LoadText(saving ? kTextSettingsNotSavedCaption : kTextSettingsUnreadableCaption, &caption);
        ui->ShowErrorBox(&text, &caption);
        return;
    }
    if (!saving || trouble.unsaved == SettingsSaveTrouble::kNone || gUnsavedNoticed) return;
    gUnsavedNoticed = true;
    int32_t why = kTextSettingsNotWritten;
    switch (trouble.unsaved) {
    case SettingsSaveTrouble::kTooLarge:
        why = kTextSettingsTooLarge;
        break;
    case SettingsSaveTrouble::kReadOnly:
        why = kTextSettingsReadOnly;
        break;
    case SettingsSaveTrouble::kFolderRefused:
        why = kTextSettingsFolderRefused;
        break;
    case SettingsSaveTrouble::kChanged:
        why = kTextSettingsChanged;
        break;
    default:
        break;
    }
    LoadTextWith(why, values, 1, &text);
    FCString caption;
    LoadText(kTextSettingsNotSavedCaption, &caption);
    ui->ShowErrorBox(&text, &caption);
}

bool ReadWindowShadeOption() {
    std::unique_ptr<FCSettingsPair> pair = FindOptionsSetting(kKeyWindowShade);
    if (pair == nullptr) return false;
    const uint16_t* units = pair->GetValue()->GetBuffer();
    return pair->GetValue()->GetLength() == 1 && units[0] == '1';
}

void CopyTaskSettings(const TaskSettings& from, TaskSettings* to) {
    if (to == nullptr || to == &from) return;
    for (const IntegerKey& key : kLeadingIntegers) to->*(key.field) = from.*(key.field);
    for (const IntegerKey& key : kTrailingIntegers) to->*(key.field) = from.*(key.field);
    to->prefix.SetString(&from.prefix);
    to->suffix.SetString(&from.suffix);
    to->locationOffset = from.locationOffset;
}

void ResetTaskSettings() {
    for (LoadedText* loaded : {&LoadedPrefix(), &LoadedSuffix()}) {
        loaded->loaded = false;
        loaded->text.SetCString("");
    }
    gUnreadableNoticed = false;
    gUnsavedNoticed = false;
    gBaselineKnown = false;
    Baseline().clear();
    // The defaults are those of a freshly constructed set, as at library load.
    TaskSettings defaults;
    for (const IntegerKey& key : kLeadingIntegers) gSettings.*(key.field) = defaults.*(key.field);
    for (const IntegerKey& key : kTrailingIntegers) gSettings.*(key.field) = defaults.*(key.field);
    gSettings.prefix.SetString(&defaults.prefix);
    gSettings.suffix.SetString(&defaults.suffix);
    gSettings.locationOffset = defaults.locationOffset;
}
