// The texts the user reads: the string tables of the resource script, one table per language
// (resources/ardomeasurenumbers.rc), found by the text's number below plus the language's
// base. Nothing a user reads is kept in code; a new text gets a number here and a line in
// every language's table (the table's own comment says how).
#ifndef ARDO_UI_FCTEXTS_H
#define ARDO_UI_FCTEXTS_H

#include <cstdint>
#include <string>

class FCString;

// The languages, in the order of their tables: a table starts at 10000 + 1000 * language.
enum : int32_t {
    kLanguageEnglish = 0,
    kLanguageGerman = 1,
    kLanguageFrench = 2,
    kLanguageSpanish = 3,
    kLanguageItalian = 4,
    kLanguageJapanese = 5,
    kLanguageCount = 6,
};

constexpr int32_t kTextTableBase = 10000;
constexpr int32_t kTextTableStride = 1000;

// The texts' numbers within a table. Ranges: 0 the plug-in, 10 groups, 20 group descriptions,
// 100 + row task names, 200 + row task descriptions, 300 popup entries, 400 labels and
// buttons, 500 notices. "%1" in a text stands for a number filled in when it is shown.
enum : int32_t {
    kTextMenuDescription = 0,
    kTextGroupName = 10,         // + group id - 1
    kTextGroupDescription = 20,  // + group id - 1
    kTextTaskName = 100,         // + task row
    kTextTaskDescription = 200,  // + task row
    kTextScopeScoreAndParts = 300,
    kTextScopeScore = 301,
    kTextScopeParts = 302,
    kTextNo = 310,
    kTextYes = 311,
    kTextDontAffect = 312,
    kTextNumberingStyle = 320,  // + style 0 to 4
    kTextLabelTasks = 400,
    kTextButtonApply = 401,
    kTextButtonClose = 402,
    kTextLabelStyle = 410,
    kTextLabelPrefix = 411,
    kTextLabelSuffix = 412,
    kTextLabelScope = 413,
    kTextLabelFontSize = 414,
    kTextLabelRelativeFontSize = 415,
    kTextLabelPercent = 416,
    kTextLabelBold = 417,
    kTextLabelItalic = 418,
    kTextLabelStartNumber = 419,
    kTextLabelNumberingOffset = 420,
    kTextLabelLocationOffset = 421,
    kTextErrorCaption = 500,
    kTextInformationCaption = 501,
    kTextNoSelection = 502,
    kTextNoSelectionCaption = 503,
    kTextNoRegionsCaption = 510,
    kTextReportCaption = 511,
    kTextNoHoles = 512,
    kTextNoOverlaps = 513,
    kTextSelectionHasNoRegions = 514,
    kTextDocumentHasNoRegions = 515,
    kTextNoHolesCaption = 516,
    kTextTooFewRegions = 517,
    kTextTooFewRegionsCaption = 518,
    kTextNoOverlapsCaption = 519,
    kTextFullyContains = 520,
    kTextPartiallyCovers = 521,
    kTextAlsoPartiallyCovers = 522,
    kTextCoverHolesCaption = 530,
    kTextHolesCovered = 531,
    kTextNoHolesInSelection = 532,
    kTextNoHolesCovered = 533,
    kTextHolesNotCovered = 534,
    kTextHostLacksCaption = 540,
    kTextHostLacks = 541,  // %1 the task, %2 the functions, apart on the last line for support
    kTextScoreNotChangedCaption = 542,
    kTextBlockNotOpened = 543,  // %1 the task
    kTextBlockNotKept = 544,    // %1 the task
    kTextNotANumberCaption = 545,
    kTextNotANumber = 546,                // %1 the lowest, %2 the highest, %3 the field's label
    kTextSettingsUnreadable = 550,        // %1 the settings file
    kTextSettingsUnreadableOnSave = 551,  // %1 the settings file
    kTextSettingsUnreadableCaption = 556,
    kTextSettingsNotSavedCaption = 557,
    kTextSettingsTooLarge = 552,       // %1 the settings file
    kTextSettingsReadOnly = 553,       // %1 the settings file
    kTextSettingsFolderRefused = 554,  // %1 the settings file
    kTextSettingsChanged = 555,        // %1 the settings file
    kTextSettingsNotWritten = 558,     // %1 the settings file
};

// Every text number above, for the checks that each table holds them all.
extern const int32_t kAllTexts[];
extern const int32_t kAllTextCount;

// The language the session's texts come in; English until one is chosen.
void SetTextLanguage(int32_t language);
int32_t GetTextLanguage();

// The language of the user's Windows display language (its primary language), English for
// any other.
int32_t DisplayLanguage();
// The language a settings value names ("en", "de", "fr", "es", "it", "ja"), or -1.
int32_t LanguageOfName(const char* name);
// Whether every text of the language can be written in the system's code page, as a host
// that takes 8-bit texts needs them.
bool LanguageFitsCodePage(int32_t language);
// The session's language: the one named (or, for -1, the display language), unless the host
// takes 8-bit texts in a code page that cannot hold it; then English.
void ChooseTextLanguage(int32_t named);
// A text for a host that takes 8-bit texts: in the system's code page when the session
// speaks another language than English, one byte per unit as FCString makes it otherwise.
std::string NarrowForHost(FCString* text);

// The text in the session's language (or the one given); false, with an empty text, when the
// plug-in's tables do not hold it.
bool LoadText(int32_t text, FCString* out);
bool LoadTextIn(int32_t language, int32_t text, FCString* out);
// The text with its "%1" replaced by the number.
bool LoadTextWithNumber(int32_t text, int32_t number, FCString* out);
// The text with "%1" to "%9" replaced by the texts given, in order.
bool LoadTextWith(int32_t text, const FCString* const* values, int32_t count, FCString* out);
// A label's text as a notice names it: without its access key and its closing colon.
void PlainLabel(FCString* label);

#endif
