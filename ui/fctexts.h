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

// The texts' numbers within a table, each named once here. TEXT(name, number) is a text of
// its own; RANGE(name, first) the first of a range, one text a row of a list that the
// catalogue above keeps and counts (its groups, its tasks, the numbering styles): the row's
// text is the first number plus the row. Numbers: 0 the plug-in, 10 groups, 20 group
// descriptions, 100 task names, 200 task descriptions, 300 popup entries, 400 labels and
// buttons, 500 notices. "%1" in a text stands for a number filled in when it is shown.
#define ARDO_TEXTS(TEXT, RANGE)                                                                        \
    TEXT(kTextMenuDescription, 0)                                                                      \
    RANGE(kTextGroupName, 10)        /* + group id - 1 */                                              \
    RANGE(kTextGroupDescription, 20) /* + group id - 1 */                                              \
    RANGE(kTextTaskName, 100)        /* + task row */                                                  \
    RANGE(kTextTaskDescription, 200) /* + task row */                                                  \
    TEXT(kTextScopeScoreAndParts, 300)                                                                 \
    TEXT(kTextScopeScore, 301)                                                                         \
    TEXT(kTextScopeParts, 302)                                                                         \
    TEXT(kTextNo, 310)                                                                                 \
    TEXT(kTextYes, 311)                                                                                \
    TEXT(kTextDontAffect, 312)                                                                         \
    RANGE(kTextNumberingStyle, 320) /* + style 0 to 4 */                                               \
    TEXT(kTextLabelTasks, 400)                                                                         \
    TEXT(kTextButtonApply, 401)                                                                        \
    TEXT(kTextButtonClose, 402)                                                                        \
    TEXT(kTextLabelStyle, 410)                                                                         \
    TEXT(kTextLabelPrefix, 411)                                                                        \
    TEXT(kTextLabelSuffix, 412)                                                                        \
    TEXT(kTextLabelScope, 413)                                                                         \
    TEXT(kTextLabelFontSize, 414)                                                                      \
    TEXT(kTextLabelRelativeFontSize, 415)                                                              \
    TEXT(kTextLabelPercent, 416)                                                                       \
    TEXT(kTextLabelBold, 417)                                                                          \
    TEXT(kTextLabelItalic, 418)                                                                        \
    TEXT(kTextLabelStartNumber, 419)                                                                   \
    TEXT(kTextLabelNumberingOffset, 420)                                                               \
    TEXT(kTextLabelLocationOffset, 421)                                                                \
    TEXT(kTextErrorCaption, 500)                                                                       \
    TEXT(kTextInformationCaption, 501)                                                                 \
    TEXT(kTextNoSelection, 502)                                                                        \
    TEXT(kTextNoSelectionCaption, 503)                                                                 \
    TEXT(kTextNoRegionsCaption, 510)                                                                   \
    TEXT(kTextReportCaption, 511)                                                                      \
    TEXT(kTextNoHoles, 512)                                                                            \
    TEXT(kTextNoOverlaps, 513)                                                                         \
    TEXT(kTextSelectionHasNoRegions, 514)                                                              \
    TEXT(kTextDocumentHasNoRegions, 515)                                                               \
    TEXT(kTextNoHolesCaption, 516)                                                                     \
    TEXT(kTextTooFewRegions, 517)                                                                      \
    TEXT(kTextTooFewRegionsCaption, 518)                                                               \
    TEXT(kTextNoOverlapsCaption, 519)                                                                  \
    TEXT(kTextFullyContains, 520)                                                                      \
    TEXT(kTextPartiallyCovers, 521)                                                                    \
    TEXT(kTextAlsoPartiallyCovers, 522)                                                                \
    TEXT(kTextCoverHolesCaption, 530)                                                                  \
    TEXT(kTextHolesCovered, 531)                                                                       \
    TEXT(kTextNoHolesInSelection, 532)                                                                 \
    TEXT(kTextNoHolesCovered, 533)                                                                     \
    TEXT(kTextHolesNotCovered, 534)                                                                    \
    TEXT(kTextHostLacksCaption, 540)                                                                   \
    TEXT(kTextHostLacks, 541) /* %1 the task, %2 the functions, apart on the last line for support */  \
    TEXT(kTextScoreNotChangedCaption, 542)                                                             \
    TEXT(kTextBlockNotOpened, 543) /* %1 the task */                                                   \
    TEXT(kTextBlockNotKept, 544)   /* %1 the task */                                                   \
    TEXT(kTextNotANumberCaption, 545)                                                                  \
    TEXT(kTextNotANumber, 546)               /* %1 the lowest, %2 the highest, %3 the field's label */ \
    TEXT(kTextSettingsUnreadable, 550)       /* %1 the settings file */                                \
    TEXT(kTextSettingsUnreadableOnSave, 551) /* %1 the settings file */                                \
    TEXT(kTextSettingsUnreadableCaption, 556)                                                          \
    TEXT(kTextSettingsNotSavedCaption, 557)                                                            \
    TEXT(kTextSettingsTooLarge, 552)      /* %1 the settings file */                                   \
    TEXT(kTextSettingsReadOnly, 553)      /* %1 the settings file */                                   \
    TEXT(kTextSettingsFolderRefused, 554) /* %1 the settings file */                                   \
    TEXT(kTextSettingsChanged, 555)       /* %1 the settings file */                                   \
    TEXT(kTextSettingsNotWritten, 558)    /* %1 the settings file */

#define ARDO_TEXT_NUMBER(name, number) name = (number),
enum : int32_t { ARDO_TEXTS(ARDO_TEXT_NUMBER, ARDO_TEXT_NUMBER) };
#undef ARDO_TEXT_NUMBER

// The list above as data, for the checks that each table holds every text and no other.
struct TextNumber {
    int32_t number;
    bool range;
};
#define ARDO_TEXT_OWN(name, number) {number, false},
#define ARDO_TEXT_RANGE(name, first) {first, true},
inline constexpr TextNumber kTextNumbers[] = {ARDO_TEXTS(ARDO_TEXT_OWN, ARDO_TEXT_RANGE)};
#undef ARDO_TEXT_OWN
#undef ARDO_TEXT_RANGE

// Where a range's rows must end at the latest: before the next number the list names.
constexpr int32_t TextRangeEnd(int32_t first) {
    int32_t end = kTextTableStride;
    for (const TextNumber& entry : kTextNumbers)
        if (entry.number > first && entry.number < end) end = entry.number;
    return end;
}

// Whether the language's table holds the text (one that is not empty).
bool TableHoldsText(int32_t language, int32_t text);

// Each text the language's table is to hold, in the list's order: every text of its own, and
// each range's rows from its first number up to the first the table lacks (this floor does
// not know how many groups or tasks there are). False as soon as `visit` returns false.
template <typename Visit>
bool ForEachTextOf(int32_t language, Visit visit) {
    for (const TextNumber& entry : kTextNumbers) {
        if (!entry.range) {
            if (!visit(entry.number)) return false;
            continue;
        }
        const int32_t end = TextRangeEnd(entry.number);
        for (int32_t text = entry.number; text < end && TableHoldsText(language, text); ++text)
            if (!visit(text)) return false;
    }
    return true;
}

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
