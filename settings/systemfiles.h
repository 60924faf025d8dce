// The file system calls of the settings files, one implementation per system
// (systemfiles_posix.cpp, systemfiles_windows.cpp): paths in the system's own form, what a
// name holds, opening a file to read and knowing it again.
#ifndef ARDO_SETTINGS_SYSTEMFILES_H
#define ARDO_SETTINGS_SYSTEMFILES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace settingsfile {

// A path as the system's file functions take it: UTF-16 for the wide functions on Windows,
// UTF-8 (the file system's form of any character) elsewhere.
#if defined(_WIN32)
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

// The folder part of a path, its last separator included; empty for a bare name.
SystemPath FolderOf(const SystemPath& path);
// The part after the last separator.
SystemPath NameOf(const SystemPath& path);
// Plain ASCII text in the system's form.
SystemPath FromAscii(const char* text);

// UTF-16 units as a path, or false when no file can have that name (a lone surrogate).
bool FromUnits(const std::vector<uint16_t>& units, SystemPath* path);
// A path as UTF-16 units, for a user to read.
bool ToUnits(const SystemPath& path, std::vector<uint16_t>* units);

// The kind of file the path names: the permission and type bits, or false with errno set.
bool ModeOf(const SystemPath& path, unsigned* mode);
void RemoveFile(const SystemPath& path);

// Opens the file for reading only when it is a regular file of at most `most` bytes; anything
// else (a folder, a FIFO, a device, a file too large) cannot be read. The open itself never
// waits for a FIFO's writer. *missing tells whether there is nothing under the name.
FILE* OpenRegularFile(const SystemPath& path, uint64_t most, bool* missing);

// A file as the system knows it: which file it is (a file put in its place under the same
// name is another one), how large and when last written.
struct FileIdentity {
    uint64_t volume = 0, index = 0, size = 0, written = 0, writtenFraction = 0;
    bool operator==(const FileIdentity& o) const {
        return volume == o.volume && index == o.index && size == o.size && written == o.written &&
               writtenFraction == o.writtenFraction;
    }
};
bool IdentityOf(FILE* file, FileIdentity* identity);
bool IdentityOfPath(const SystemPath& path, FileIdentity* identity);

#if defined(_WIN32)
// The path of the file itself, with every link on the way followed (a symbolic link, a
// junction, or a link of the file system below), without the long-path prefix; empty when
// the path names nothing that can be opened.
std::wstring FinalPathOf(const std::wstring& path);
bool SameFinalPath(const std::wstring& a, const std::wstring& b);
#endif

}  // namespace settingsfile

#endif
