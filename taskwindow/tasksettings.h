// The task settings: what the user set in the task window's controls, the task selected when
// the window was last closed, and the window's geometry. They are process-wide and live as
// long as the plug-in is loaded; the task handlers read them and the task window shows and
// edits them. They start at their defaults when the library loads, are read from the
// preferences file when the task window object is created, and written back at termination.
#ifndef ARDO_TASKWINDOW_TASKSETTINGS_H
#define ARDO_TASKWINDOW_TASKSETTINGS_H

#include "framework/fcstring.h"

#include <cstdint>

class FCUI;

// The preferences keys, in the order a new file lists them.
extern const char kKeyWindowX[];                     // "ARDOMNUM_WINDOWX"
extern const char kKeyWindowY[];                     // "ARDOMNUM_WINDOWY"
extern const char kKeyWindowWidth[];                 // "ARDOMNUM_WINDOWWIDTH"
extern const char kKeyWindowHeight[];                // "ARDOMNUM_WINDOWHEIGHT"
extern const char kKeyTask[];                        // "ARDOMNUM_TASK"
extern const char kKeyCreateStartNumber[];           // "ARDOMNUM_CREATE_STARTNUMBER"
extern const char kKeyNumberingOffset[];             // "ARDOMNUM_NUMBERINGOFFSET"
extern const char kKeyPrefix[];                      // "ARDOMNUM_PREFIX"
extern const char kKeySuffix[];                      // "ARDOMNUM_SUFFIX"
extern const char kKeyNumberingStyle[];              // "ARDOMNUM_NUMBERINGSTYLE"
extern const char kKeyDefaultFontStyleScope[];       // "ARDOMNUM_DEFAULTFONT_STYLESCOPE"
extern const char kKeyFontSize[];                    // "ARDOMNUM_FONTSIZE"
extern const char kKeyFontSizeStyleScope[];          // "ARDOMNUM_FONTSIZE_STYLESCOPE"
extern const char kKeyRelativeFontSize[];            // "ARDOMNUM_RELATIVEFONTSIZE"
extern const char kKeyRelativeFontSizeStyleScope[];  // "ARDOMNUM_RELATIVEFONTSIZE_STYLESCOPE"
extern const char kKeyFontStyleUseBold[];            // "ARDOMNUM_FONTSTYLE_USEBOLD"
extern const char kKeyFontStyleUseItalic[];          // "ARDOMNUM_FONTSTYLE_USEITALIC"
extern const char kKeyFontStyleStyleScope[];         // "ARDOMNUM_FONTSTYLE_STYLESCOPE"
// The options file's one switch.
extern const char kKeyWindowShade[];  // "ARDOMEASURENUMBERS_WINDOWSHADE"

struct TaskSettings {
    int32_t task = 0;  // tree node selected at the last closing: task id, group id or 0
    int32_t createStartNumber = 1;
    int32_t numberingOffset = 0;
    FCString prefix;                    // empty
    FCString suffix;                    // empty
    int32_t numberingStyle = 0;         // numbering style list value
    int32_t defaultFontStyleScope = 0;  // style scope list value
    int32_t fontSize = 12;              // points
    int32_t fontSizeStyleScope = 0;
    int32_t relativeFontSize = 100;  // percent
    int32_t relativeFontSizeStyleScope = 0;
    int32_t fontStyleUseBold = 2;  // yes/no list value; 2 = "Don't Affect"
    int32_t fontStyleUseItalic = 2;
    int32_t fontStyleStyleScope = 0;
    // Offset Location's measure offset: kept in memory only, never written.
    int32_t locationOffset = 0;
};

// The window's geometry as the preferences file carries it. The task window copies its own
// stored geometry into this for saving and out of it after loading.
struct TaskWindowGeometry {
    bool positionStored = false;
    int32_t left = 0;
    int32_t top = 0;
    bool sizeStored = false;
    int32_t width = 0;
    int32_t height = 0;
    // ARDOMNUM_LANGUAGE as the file has it ("" without the key or for a longer value).
    char language[8] = {};
};

// Why the settings of a session could not be saved into a file that could be read.
enum class SettingsSaveTrouble {
    kNone,
    kTooLarge,       // the file would pass the bound of a settings file
    kReadOnly,       // the file, or the file its link names, is read-only
    kFolderRefused,  // its folder allows no change
    kChanged,        // another program kept changing it meanwhile
    kNotWritten,     // the write itself failed
};

// A preferences file that is there but could not be read (too large, no access, not a file,
// a read error), or one the session's settings could not be saved into, with its path as a
// user reads it; loading and saving fill it in.
struct SettingsTrouble {
    bool unreadable = false;
    SettingsSaveTrouble unsaved = SettingsSaveTrouble::kNone;
    FCString path;
};

// The one set of task settings of the process, at its defaults from library load on.
TaskSettings& GetTaskSettings();

// Reads the preferences file. Each of this plug-in's keys found replaces the value in
// memory (integers through atoi, no range applied); a missing key or an unreadable file
// leaves it as it was. The geometry is filled, position and size marked stored, only when
// all four window keys are present; otherwise it is left untouched. Answers whether the
// file could be read.
bool LoadTaskSettings(TaskWindowGeometry* geometry, SettingsTrouble* trouble = nullptr);

// Rewrites the preferences file with the settings in memory and the geometry (-1 for each
// value not stored), keeping every other pair the file holds. A key of ours that the last
// loading did not take from the file and whose value has not changed since keeps what the
// file holds: a file that could not be read then is not put back to the defaults. Answers
// whether the file was written; on false the old file is unchanged.
bool SaveTaskSettings(const TaskWindowGeometry& geometry, SettingsTrouble* trouble = nullptr);

// Tells the user, once in the plug-in's session, that the settings file could not be read,
// naming it: the settings start from their defaults (loading) or are not kept (saving),
// and the file is left as it is; or, once, that the settings could not be saved, and why.
// Nothing when the file could be read and written.
void NoticeUnreadableSettings(FCUI* ui, const SettingsTrouble& trouble, bool saving);

// The options file's window shade switch: on exactly when its value is the text "1".
bool ReadWindowShadeOption();

// Puts every setting back to its default, as at library load.
void ResetTaskSettings();

// Copies every setting, the texts by value. Reading the controls into the settings can be
// undone with it when the host refused one of the reads.
void CopyTaskSettings(const TaskSettings& from, TaskSettings* to);

#endif
