// A text setting in the settings file, kept so that every version of this plug-in, in a host
// of either kind, reads the characters its writer meant. The second key is the text's own key
// followed by "_UTF16", the third the same followed by "_CODEPAGE".
//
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
#ifndef ARDO_SETTINGS_TEXTSETTING_H
#define ARDO_SETTINGS_TEXTSETTING_H

#include "framework/fcstring.h"

class FCSettingsPairs;

// A text the file gave with its exact form, as this host took it: a text that is still this
// when saved was not changed here, and its pairs are left as the file has them, so that an
// 8-bit host, which may hold only part of a UTF-16 text, does not put that part in its place,
// and a UTF-16 host does not turn an 8-bit host's bytes into question marks.
struct LoadedText {
    bool loaded = false;  // from the exact form
    FCString text;
};

// Sets the text from the key's pairs and notes in *loaded whether it came from the exact form.
// False, with the text and *loaded as they were, when the file holds no pair for the key.
bool LoadTextSetting(const FCSettingsPairs& pairs, const char* key, FCString* text, LoadedText* loaded);

// Sets the key's pairs to the text; a text still as it was loaded from its exact form leaves
// them as the file has them.
void StoreTextSetting(FCSettingsPairs* pairs, const char* key, const FCString* text, const LoadedText& loaded);

#endif
