// Dialog templates read from a resource script (.rc) at run time, with the resource
// compiler's rules for defaults and style expressions.
#ifndef ARDO_PLATFORM_RESOURCE_SCRIPT_H
#define ARDO_PLATFORM_RESOURCE_SCRIPT_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace ardo {

struct DialogItemTemplate {
    std::u16string text;
    int id = 0;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    int id = -1;       // numeric name, or -1 when named by text
    std::string name;  // the textual name (upper case), when not numeric
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption;
    std::string className;  // empty: the dialog class
    bool hasFont = false;
    int fontSize = 0;
    std::u16string fontFace;
    std::vector<DialogItemTemplate> items;
};

// Reads every DIALOG and DIALOGEX resource of the script; other resources are skipped.
// Supports numbers (decimal, 0x hexadecimal, an L suffix), '|' '+' '-' '&' '~' and brackets,
// NOT (which takes bits away from what the statement has so far, defaults included), strings
// with "" and backslash escapes (UTF-8 text), STYLE, EXSTYLE, CAPTION, FONT, CLASS and CONTROL
// statements, // and /* */ comments, and skips preprocessor lines. False with "line N: ..."
// on anything else.
bool ParseResourceScript(const std::string& script, std::vector<DialogTemplate>* dialogs, std::string* error);

// Every STRINGTABLE of the script, id to text ("id, text" or "id text" per line). An id given
// twice fails, as the resource compiler refuses it.
bool ParseStringTables(const std::string& script, std::map<int, std::u16string>* strings, std::string* error);

}  // namespace ardo

#endif
