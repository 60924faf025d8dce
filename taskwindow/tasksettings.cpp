#include "taskwindow/tasksettings.h"

#include "settings/fcfilestream.h"
#include "settings/fcsettingspairs.h"
#include "settings/textsetting.h"
#include "ui/fctexts.h"
#include "ui/fcui.h"

#include <cstddef>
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

// Made at their first use, not when the library loads.
LoadedText& LoadedPrefix() {
    static LoadedText text;
    return text;
}
LoadedText& LoadedSuffix() {
    static LoadedText text;
    return text;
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
    if (LoadTextSetting(*pairs, kKeyPrefix, &gSettings.prefix, &LoadedPrefix())) taken.push_back(kKeyPrefix);
    if (LoadTextSetting(*pairs, kKeySuffix, &gSettings.suffix, &LoadedSuffix())) taken.push_back(kKeySuffix);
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
                StoreTextSetting(pairs, kKeyPrefix, &gSettings.prefix, LoadedPrefix());
            } else if (value.first == kKeySuffix) {
                StoreTextSetting(pairs, kKeySuffix, &gSettings.suffix, LoadedSuffix());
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
