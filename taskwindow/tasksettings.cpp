#include "taskwindow/tasksettings.h"

#include "settings/fcsettingspairs.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char kKeyWindowX[] = "ARDOMNUM_WINDOWX";
const char kKeyWindowY[] = "ARDOMNUM_WINDOWY";
const char kKeyWindowWidth[] = "ARDOMNUM_WINDOWWIDTH";
const char kKeyWindowHeight[] = "ARDOMNUM_WINDOWHEIGHT";
const char kKeyTask[] = "ARDOMNUM_TASK";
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
void LoadIntegers(const FCSettingsPairs& pairs, const IntegerKey* keys, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        FCSettingsPair* pair = pairs.FindPair(keys[i].key);
        int32_t value = 0;
        if (pair != nullptr && pair->GetInteger(&value)) gSettings.*(keys[i].field) = value;
    }
}

void SetIntegers(FCSettingsPairs* pairs, const IntegerKey* keys, size_t count) {
    for (size_t i = 0; i < count; ++i) pairs->SetPair(keys[i].key, gSettings.*(keys[i].field));
}

// A text with a character beyond 8 bits cannot stand in its own pair: the file holds one byte
// per character, and every byte value is one that an older version of this plug-in may have
// written there for a text of its own. Such a text is kept in two pairs: its own key holds
// the text with "?" for each character that does not fit (what an older version reads), and
// a second key, which no older version writes, holds every UTF-16 unit as four hexadecimal
// digits. The second pair counts only while the first still holds exactly the "?" form of
// it: an older version that rewrote the text since leaves the second pair behind unchanged,
// and then the first pair is the text. A text that fits 8 bits is written byte for byte as
// it always was, without a second pair.
constexpr char kUnicodeKeySuffix[] = "_UTF16";

bool IsHigh(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool FitsEightBits(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        if (units[i] > 0xFF) return false;
    return true;
}

// One "?" per character beyond 8 bits (a surrogate pair is one character), and one for each
// character whose byte would end the line, the text or the file (as the file writer does).
void EightBitForm(const FCString& text, FCString* out) {
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = text.GetLength();
    std::unique_ptr<uint16_t[]> form(new uint16_t[n + 1]);
    uint32_t length = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t unit = units[i];
        if (IsHigh(unit) && i + 1 < n && IsLow(units[i + 1])) ++i;
        bool unsafe = unit > 0xFF || unit == 0 || unit == '\n' || unit == '\r' || unit == 0x1A;
        form[length++] = unsafe ? uint16_t('?') : unit;
    }
    out->SetUTF16(form.get(), length);
}

void HexForm(const FCString& text, FCString* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kDigits[(units[i] >> shift) & 0xF]);
    out->SetCString(hex.c_str());
}

// False unless the value is whole groups of four hexadecimal digits.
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
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

bool SameText(const FCString& a, const FCString& b) {
    if (a.GetLength() != b.GetLength()) return false;
    return a.GetLength() == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength() * sizeof(uint16_t)) == 0;
}

void LoadText(const FCSettingsPairs& pairs, const char* key, FCString* text) {
    FCSettingsPair* pair = pairs.FindPair(key);
    if (pair == nullptr) return;
    text->SetString(pair->GetValue());
    FCSettingsPair* unicode = pairs.FindPair((std::string(key) + kUnicodeKeySuffix).c_str());
    FCString exact, form;
    if (unicode == nullptr || !FromHexForm(*unicode->GetValue(), &exact) || FitsEightBits(exact)) return;
    EightBitForm(exact, &form);
    if (SameText(form, *pair->GetValue())) text->SetString(&exact);
}

void SetText(FCSettingsPairs* pairs, const char* key, const FCString* text) {
    FCString keyText(key);
    const std::string unicodeKey = std::string(key) + kUnicodeKeySuffix;
    if (FitsEightBits(*text)) {
        pairs->SetPair(&keyText, text);
        pairs->RemovePairs(unicodeKey.c_str());
        return;
    }
    FCString form, hex, unicodeKeyText(unicodeKey.c_str());
    EightBitForm(*text, &form);
    HexForm(*text, &hex);
    pairs->SetPair(&keyText, &form);
    pairs->SetPair(&unicodeKeyText, &hex);
}

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) {
    return N;
}

}  // namespace

TaskSettings& GetTaskSettings() { return gSettings; }

bool LoadTaskSettings(TaskWindowGeometry* geometry) {
    std::unique_ptr<FCSettingsPairs> pairs(ReadSettingsFile(true));
    if (pairs == nullptr) return false;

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
        geometry->positionStored = true;
        geometry->left = values[0];
        geometry->top = values[1];
        geometry->sizeStored = true;
        geometry->width = values[2];
        geometry->height = values[3];
    }

    LoadIntegers(*pairs, kLeadingIntegers, CountOf(kLeadingIntegers));
    LoadText(*pairs, kKeyPrefix, &gSettings.prefix);
    LoadText(*pairs, kKeySuffix, &gSettings.suffix);
    LoadIntegers(*pairs, kTrailingIntegers, CountOf(kTrailingIntegers));
    return true;
}

bool SaveTaskSettings(const TaskWindowGeometry& geometry) {
    // Only a file that is not there starts from nothing: one that is there but cannot be read
    // holds pairs that a rewrite would lose, so it is left as it is.
    bool unreadable = false;
    std::unique_ptr<FCSettingsPairs> pairs(ReadSettingsFile(true, &unreadable));
    if (unreadable) return false;
    if (pairs == nullptr) pairs = std::make_unique<FCSettingsPairs>();

    pairs->SetPair(kKeyWindowX, geometry.positionStored ? geometry.left : -1);
    pairs->SetPair(kKeyWindowY, geometry.positionStored ? geometry.top : -1);
    pairs->SetPair(kKeyWindowWidth, geometry.sizeStored ? geometry.width : -1);
    pairs->SetPair(kKeyWindowHeight, geometry.sizeStored ? geometry.height : -1);
    SetIntegers(pairs.get(), kLeadingIntegers, CountOf(kLeadingIntegers));
    SetText(pairs.get(), kKeyPrefix, &gSettings.prefix);
    SetText(pairs.get(), kKeySuffix, &gSettings.suffix);
    SetIntegers(pairs.get(), kTrailingIntegers, CountOf(kTrailingIntegers));
    return pairs->SaveToPrefsFile();
}

bool ReadWindowShadeOption() {
    std::unique_ptr<FCSettingsPair> pair(FindOptionsSetting(kKeyWindowShade));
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
    // The defaults are those of a freshly constructed set, as at library load.
    TaskSettings defaults;
    for (const IntegerKey& key : kLeadingIntegers) gSettings.*(key.field) = defaults.*(key.field);
    for (const IntegerKey& key : kTrailingIntegers) gSettings.*(key.field) = defaults.*(key.field);
    gSettings.prefix.SetString(&defaults.prefix);
    gSettings.suffix.SetString(&defaults.suffix);
    gSettings.locationOffset = defaults.locationOffset;
}
