// File streams for the plug-in's settings files, which live in a folder that the host names.
// Reading goes straight to the file. Writing goes to a temporary file beside it, which only
// replaces the file once everything has been written and closed without error, so that a
// failed or interrupted write never costs the pairs already in the file.
#ifndef ARDO_SETTINGS_FCFILESTREAM_H
#define ARDO_SETTINGS_FCFILESTREAM_H

#include "framework/fcbase.h"
#include "framework/fcstring.h"

#include <cstdint>
#include <cstdio>

extern const char kPrefsFileName[];    // "ardopluginprefs.txt"
extern const char kOptionsFileName[];  // "ardopluginoptions.txt"

class __FCBaseStream : public __FCBase {};

class FCFileStream : public __FCBaseStream {
public:
    static constexpr uint32_t kFolderBytes = 520;

    explicit FCFileStream(const char* fileName);
    ~FCFileStream() override;

    virtual bool OpenForReading() = 0;
    // Opens the temporary file that FinishWriting puts in the file's place.
    virtual bool OpenForWriting() = 0;

    // The buffer the host writes the folder into: 8-bit text below host version 0x11000000,
    // UTF-16 from it on, zero-terminated.
    void* FolderBuffer() { return folder_; }
    // The folder, the separator and the file name.
    void BuildPath(FCString* path) const;
    // The path of the temporary file that a write goes to.
    void BuildTemporaryPath(FCString* path) const;

    bool IsOpen() const { return file_ != nullptr; }
    // Writes the text's 8-bit characters; false when the stream refuses them.
    bool WriteString(FCString* text);
    // Ends a write: true only when every write, the flush and the close succeeded and the
    // temporary file then replaced the file. On false the file is as it was before and the
    // temporary file is gone.
    bool FinishWriting();
    // Closes the file; a write not finished is abandoned (its temporary file removed).
    void Close();

protected:
    bool Open(const char* mode, bool forWriting);
    FILE* File() const { return file_; }

private:
    void AbandonWriting();

    uint8_t folder_[kFolderBytes] = {};
    FCString fileName_;
    FILE* file_ = nullptr;
    bool writing_ = false;
    bool writeFailed_ = false;
};

class FCTextFileStream : public FCFileStream {
public:
    explicit FCTextFileStream(const char* fileName) : FCFileStream(fileName) {}

    bool OpenForReading() override;
    bool OpenForWriting() override;
    // The next line without its terminator (line feed or carriage return), or null at the end
    // of the file or when no file is open. An empty line gives an empty string. Caller owns.
    virtual FCString* ReadLine();

    // Every remaining line with line ends trimmed from both ends, or null when no file is
    // open. Caller owns.
    FCStrings* ReadAllLines();
};

// A stream for the preferences file (true) or the options file (false) in the folder the
// host names. Caller owns.
FCTextFileStream* CreateSettingsStream(bool preferences);

#endif
