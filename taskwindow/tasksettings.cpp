#include "taskwindow/tasksettings.h"

#include "settings/fcsettingspairs.h"

#include <cstddef>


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

// Constructed when the library loads, with the defaults; destroyed when it unloads.
TaskSettings gSettings;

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

void LoadText(const FCSettingsPairs& pairs, const char* key, FCString* text) {
    if (FCSettingsPair* pair = pairs.FindPair(key)) text->SetString(pair->GetValue());
}

void SetText(FCSettingsPairs* pairs, const char* key, const FCString* text) {
    FCString keyText(key);
    pairs->SetPair(&keyText, text);
}

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) {
    return N;
}

}  // namespace

TaskSettings& GetTaskSettings() { return gSettings; }

bool LoadTaskSettings(TaskWindowGeometry* geometry) {
    FCSettingsPairs* pairs = ReadSettingsFile(true);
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
    delete pairs;
    return true;
}

bool SaveTaskSettings(const TaskWindowGeometry& geometry) {
    FCSettingsPairs* pairs = ReadSettingsFile(true);
    if (pairs == nullptr) pairs = new FCSettingsPairs();

    pairs->SetPair(kKeyWindowX, geometry.positionStored ? geometry.left : -1);
    pairs->SetPair(kKeyWindowY, geometry.positionStored ? geometry.top : -1);
    pairs->SetPair(kKeyWindowWidth, geometry.sizeStored ? geometry.width : -1);
    pairs->SetPair(kKeyWindowHeight, geometry.sizeStored ? geometry.height : -1);
    SetIntegers(pairs, kLeadingIntegers, CountOf(kLeadingIntegers));
    SetText(pairs, kKeyPrefix, &gSettings.prefix);
    SetText(pairs, kKeySuffix, &gSettings.suffix);
    SetIntegers(pairs, kTrailingIntegers, CountOf(kTrailingIntegers));

    bool written = pairs->SaveToPrefsFile();
    delete pairs;
    return written;
}

bool ReadWindowShadeOption() {
    FCSettingsPair* pair = FindOptionsSetting(kKeyWindowShade);
    if (pair == nullptr) return false;
    const uint16_t* units = pair->GetValue()->GetBuffer();
    bool on = pair->GetValue()->GetLength() == 1 && units[0] == '1';
    delete pair;
    return on;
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
