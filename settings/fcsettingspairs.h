// Key/value pairs of a settings file: one "key=value" line each, kept in file order with
// duplicates, looked up by key with the letters A to Z folded to lower case.
#ifndef ARDO_SETTINGS_FCSETTINGSPAIRS_H
#define ARDO_SETTINGS_FCSETTINGSPAIRS_H

#include "framework/fcbase.h"
#include "framework/fcstring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FCTextFileStream;

class FCSettingsPair : public __FCBase {
public:
    // Copies both texts and trims space, carriage return, line feed and tab from their ends.
    FCSettingsPair(const FCString* key, const FCString* value);
    FCSettingsPair(const char* key, const char* value);

    FCString* GetKey() { return &key_; }
    FCString* GetValue() { return &value_; }
    // An untrimmed copy of the text becomes the value; it is now this plug-in's value.
    void SetValue(const FCString* value) {
        value_.SetString(value);
        valueFromFile_ = false;
    }

    // The value as a decimal integer, read as atoi reads it (leading white space, an optional
    // sign, the digits up to the first other character; 0 when there are none). False when
    // the digits do not fit a signed 32-bit integer: such a value stands for no number.
    bool GetInteger(int32_t* value) const;

    // Whether the key and the value are still the bytes another writer (or an earlier run)
    // put into the file: those are written back exactly as they were read.
    bool IsKeyFromFile() const { return keyFromFile_; }
    bool IsValueFromFile() const { return valueFromFile_; }
    void MarkFromFile() { keyFromFile_ = valueFromFile_ = true; }

    // The line of the file the pair came from, every byte of it, its line end included (none
    // for a last line without one). A pair nobody changed goes back as exactly this line.
    void SetFileLine(std::string line) {
        fileLine_ = std::move(line);
        hasFileLine_ = true;
    }
    void AppendToFileLine(const char* bytes) { fileLine_ += bytes; }
    bool HasFileLine() const { return hasFileLine_; }
    const std::string& GetFileLine() const { return fileLine_; }

    // True when the keys match ignoring the case of A to Z.
    bool KeyMatches(const FCString* key) const;

private:
    FCString key_;
    FCString value_;
    bool keyFromFile_ = false;
    bool valueFromFile_ = false;
    bool hasFileLine_ = false;
    std::string fileLine_;
};

class FCSettingsPairs : public __FCCollection {
public:
    const char* ClassName() const override { return "FCSettingsPairs"; }
    FCSettingsPair* GetItemAt(int32_t index) const {
        return static_cast<FCSettingsPair*>(__FCCollection::GetItemAt(index));
    }

    // The pair a line gives, or null: a line without "=" or starting with "=" gives none.
    static std::unique_ptr<FCSettingsPair> ParseLine(const FCString* line);

    // The first pair whose key matches, or null (a null key matches nothing).
    FCSettingsPair* FindPair(const FCString* key) const;
    FCSettingsPair* FindPair(const char* key) const;
    // Replaces the value of the first matching pair with an untrimmed copy, keeping its key
    // as it was; without a match, appends a new pair of the trimmed texts.
    FCSettingsPair* SetPair(const FCString* key, const FCString* value);
    FCSettingsPair* SetPair(const char* key, const char* value);
    FCSettingsPair* SetPair(const char* key, int32_t value);
    // Deletes every pair whose key matches.
    void RemovePairs(const char* key);

    // The line end of the file the pairs were read from (its first line's), which new and
    // changed lines take; empty for pairs of no file, which take the system's.
    void SetLineEnd(const char* lineEnd) { lineEnd_ = lineEnd; }
    const std::string& GetLineEnd() const { return lineEnd_; }

    // Rewrites the preferences file with every pair: each pair nobody changed as the very
    // line it was read from, each other one as "key=value". False when the file could not be
    // written; the old file then stays exactly as it was.
    bool SaveToPrefsFile() const;
    // Opens the stream for writing and writes every pair into its temporary file, up to the
    // disk, without putting it in place (the stream's PutInPlace does). False when any of it
    // failed; the write is then abandoned.
    bool WriteTo(FCTextFileStream* stream) const;

private:
    std::string lineEnd_;
};

// All pairs of the preferences file (true) or the options file (false), or null when the
// file cannot be read. *unreadable (when given) then tells a file that is there but cannot
// be read whole (no access, not a file, too large, a read error) from one that is missing.
std::unique_ptr<FCSettingsPairs> ReadSettingsFile(bool preferences, bool* unreadable = nullptr);

// The same from a stream made for the file.
std::unique_ptr<FCSettingsPairs> ReadSettingsStream(FCTextFileStream* stream, bool* unreadable = nullptr);

enum class PrefsRewrite {
    kWritten,
    kUnreadable,     // the file is there but could not be read whole: left as it is
    kNoFolder,       // the host named no usable folder: nothing read, nothing written
    kNotWritten,     // the write failed: the file is as it was
    kTooLarge,       // the rewrite would pass the bound of a settings file: left as it is
    kReadOnly,       // the file, or the file its link names, is read-only
    kFolderRefused,  // its folder takes no new file, which the rewrite needs
    kChanged,        // another program changed it at every attempt: its pairs are kept
};

// Rewrites the preferences file the stream names: reads its pairs (none when there is no
// file), lets apply set this plug-in's pairs among them and writes them all back. Reading
// and writing go to that one file, and a file that could not be read is never written.
// Holds the lock of the plug-in's writers of the file throughout; a file that another
// program changed between the read and the replacement is read again and merged, a few
// times at most: then the rewrite is given up rather than put over the other's pairs.
PrefsRewrite RewritePrefsFile(FCTextFileStream* stream, const std::function<void(FCSettingsPairs*)>& apply);

// A copy of the options file's first pair for the key, or null.
std::unique_ptr<FCSettingsPair> FindOptionsSetting(const char* key);

#endif
