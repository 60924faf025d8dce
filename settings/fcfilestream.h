// File streams for the plug-in's settings files, which live in a folder that the host names
// and that other programs share: neither the folder nor the files are to be trusted.
// Reading opens only a regular file. Writing goes to a temporary file, made afresh under a
// name nobody can foresee beside the file (beside the file a link names, when the settings
// file is one), which only replaces the file once everything has been written and closed
// without error, so that a failed or interrupted write never costs the pairs already there.
#ifndef ARDO_SETTINGS_FCFILESTREAM_H
#define ARDO_SETTINGS_FCFILESTREAM_H

#include "framework/fcbase.h"
#include "framework/fcstring.h"
#include "settings/rewritelock.h"
#include "settings/systemfiles.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern const char kPrefsFileName[];    // "ardopluginprefs.txt"
extern const char kOptionsFileName[];  // "ardopluginoptions.txt"

class __FCBaseStream : public __FCBase {};

class FCFileStream : public __FCBaseStream {
public:
    static constexpr uint32_t kFolderBytes = 520;
    // A settings file holds a few hundred bytes of this plug-in's keys and what the other
    // plug-ins that share it add, which can come to a good deal more. A file past this bound,
    // which no real settings file reaches, is no settings file, or one being filled without
    // end: it is not read (reading it would cost the host's memory and the user's time) and,
    // as it cannot be read whole, it is never rewritten.
    static constexpr uint32_t kMostSettingsBytes = 4 * 1024 * 1024;

    explicit FCFileStream(const char* fileName);
    ~FCFileStream() override;

    virtual bool OpenForReading() = 0;
    // Opens the temporary file that FinishWriting puts in the file's place.
    virtual bool OpenForWriting() = 0;

    // The buffer the host writes the folder into: 8-bit text in hosts before UTF-16 strings,
    // UTF-16 from them on, zero-terminated.
    void* FolderBuffer() { return folder_; }
    // The folder, the separator and the file name.
    void BuildPath(FCString* path) const;
    // A path as the system's file functions take it.
    using SystemPath = settingsfile::SystemPath;

    // Why a write could not be made, as the user is told.
    enum class WriteTrouble {
        kNone,
        kTooLarge,       // it would pass kMostSettingsBytes
        kReadOnly,       // the file (or the file a link names) is read-only
        kFolderRefused,  // its folder takes no new file
        kFailed,         // anything else: not a regular file, a write or the replacement refused
    };

    // The file a write replaces: the path, or the file it names when it is a link. Empty
    // when there is none to write (*why, when given, says why): the path names something
    // other than a regular file, the file is read-only, or the links go round in circles.
    static SystemPath WriteTarget(const SystemPath& path, WriteTrouble* why = nullptr);

    bool IsOpen() const { return file_ != nullptr; }
    // After an open for reading failed: true when there is no file at all (only then may a
    // write start from nothing); false when there is one that cannot be read.
    bool IsMissing() const { return missing_; }
    // After reading: true when the file could not be read whole (a read error, or more than
    // kMostSettingsBytes); what was read then stands for nothing.
    bool ReadFailed() const { return readFailed_; }
    // After reading: every byte read, in order (at most kMostSettingsBytes of them).
    const std::string& BytesRead() const { return bytesRead_; }
    // Whether the file still holds exactly the bytes read (or is still missing, when it was):
    // false when another writer changed it since, or when it cannot be read now.
    bool StillAsRead();
    // Whether the file was missing when it was last read.
    bool WasMissingWhenRead() const { return readMissing_; }
    // The path as a user reads it, for a notice; false when the folder gives none.
    bool DisplayPath(FCString* path) const;

    // Holds the lock that the plug-in's writers of one file share, from the read that a
    // rewrite starts with to the moment its temporary file is in place, so that no two of
    // them rewrite the file at once. True when it was had (a writer that cannot have it
    // within a few seconds goes on without it; the check before the replacement still
    // guards the other writers' keys). Released by Unlock and at the stream's end.
    bool LockForRewrite();
    void Unlock();

    // Writes the text's 8-bit characters, zero bytes included; false when the stream
    // refuses them, or when the file would grow past kMostSettingsBytes.
    bool WriteString(FCString* text);
    bool WriteBytes(const char* bytes, size_t length);
    // After a write failed: why.
    WriteTrouble GetWriteTrouble() const { return writeTrouble_; }
    // Ends a write: true only when every write, the flush and the close succeeded and the
    // temporary file then replaced the file. On false the file is as it was before and the
    // temporary file is gone.
    bool FinishWriting();
    // The two halves of FinishWriting: everything written reaches the disk (the temporary
    // file stays open and held), then it replaces the file. On false from either, the write
    // is abandoned, the file as it was.
    bool CompleteWriting();
    bool PutInPlace();
    // Closes the file; a write not finished is abandoned (its temporary file removed).
    void Close();

protected:
    bool Open(bool forWriting);
    FILE* File() const { return file_; }
    // The next byte of the file, or EOF at its end, at a read error and past the bound (the
    // last two also mark the read failed).
    int NextByte();

private:
    // The path in the system's form, or false when the folder gives no usable path.
    bool SystemPathOf(SystemPath* path) const;
    void AbandonWriting();
    // The file name in the system's form.
    SystemPath OwnName() const;

    uint8_t folder_[kFolderBytes] = {};
    FCString fileName_;
    FILE* file_ = nullptr;
    bool writing_ = false;
    bool writeFailed_ = false;
    WriteTrouble writeTrouble_ = WriteTrouble::kNone;
    bool completed_ = false;  // written and on the disk, not yet in place
    bool missing_ = false;
    bool readFailed_ = false;
    bool readMissing_ = false;  // the last open for reading found no file
    std::string bytesRead_;
    settingsfile::RewriteLock lock_;
    uint64_t bytesWritten_ = 0;
    SystemPath target_;     // while writing: the file the temporary file will replace
    SystemPath temporary_;  // while writing: the temporary file
};

class FCTextFileStream : public FCFileStream {
public:
    explicit FCTextFileStream(const char* fileName) : FCFileStream(fileName) {}

    // Binary, so that no byte of the file ends it early; the lines end at a carriage return
    // or a line feed either way.
    bool OpenForReading() override;
    bool OpenForWriting() override;
    // The next line without its terminator (line feed or carriage return), or null at the end
    // of the file or when no file is open. An empty line gives an empty string.
    virtual std::unique_ptr<FCString> ReadLine();

    // Every remaining line with line ends trimmed from both ends, or null when no file is
    // open.
    std::unique_ptr<FCStrings> ReadAllLines();
};

// Observers of a rewrite's steps, for tests that need a second writer at a known moment
// without waiting on a clock: called after the temporary file is written and before the
// check that precedes its replacement, after that check right before the replacement, and
// when the writers' lock is found held by another. Null (nothing called) unless a test sets
// them.
extern void (*gSettingsBeforeCheck)();
extern void (*gSettingsBeforeReplace)();
extern void (*gSettingsLockBusy)();

// A stream for the preferences file (true) or the options file (false) in the folder the
// host names.
std::unique_ptr<FCTextFileStream> CreateSettingsStream(bool preferences);

#endif
