#include "settings/fcfilestream.h"

#include "settings/pathseparator.h"
#include "shell/hostfunctions.h"
#include "shell/plugin.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

const char kPrefsFileName[] = "ardopluginprefs.txt";
const char kOptionsFileName[] = "ardopluginoptions.txt";

namespace {

const char kTemporarySuffix[] = ".tmp";

// The host hands out the folder as UTF-16 from this version on.
constexpr uint32_t kUnicodeFolderVersion = 0x11000000;
// Hosts below this version know the settings folder by the older kind number.
constexpr uint32_t kNewFolderKindVersion = 0x10000000;
constexpr int32_t kOldFolderKind = 7;
constexpr int32_t kFolderKind = 15;

bool ReplaceFile(const char* temporary, const char* target) {
#if defined(_WIN32)
    // rename() will not replace an existing file on Windows.
    return MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(temporary, target) == 0;
#endif
}

}  // namespace

FCFileStream::FCFileStream(const char* fileName) : fileName_(fileName) {}

FCFileStream::~FCFileStream() { Close(); }

void FCFileStream::BuildPath(FCString* path) const {
    if (GetHostVersion() < kUnicodeFolderVersion) {
        // The last byte is never taken: a host that filled the whole buffer still ends here.
        char folder[kFolderBytes];
        std::memcpy(folder, folder_, kFolderBytes - 1);
        folder[kFolderBytes - 1] = 0;
        path->SetCString(folder);
    } else {
        uint16_t folder[kFolderBytes / 2];
        std::memcpy(folder, folder_, kFolderBytes - 2);
        folder[kFolderBytes / 2 - 1] = 0;
        path->SetUTF16(folder);
    }
    const char separator[2] = {PathSeparator(), 0};
    path->AppendCString(separator);
    path->AppendString(&fileName_);
}

void FCFileStream::BuildTemporaryPath(FCString* path) const {
    BuildPath(path);
    path->AppendCString(kTemporarySuffix);
}

bool FCFileStream::Open(const char* mode, bool forWriting) {
    Close();
    // A host that names no folder gives no place for the settings: the bare separator would
    // put them at the root of the drive, so no file is read or written at all.
    bool noFolder = GetHostVersion() < kUnicodeFolderVersion ? folder_[0] == 0 : (folder_[0] == 0 && folder_[1] == 0);
    if (noFolder) return false;
    FCString path;
    if (forWriting)
        BuildTemporaryPath(&path);
    else
        BuildPath(&path);
    // The path reaches fopen as 8-bit text, one byte per character: a folder with a
    // character above 255 would name another place (a zero low byte even cuts the path
    // short, so the temporary file and the settings file would both be some other file).
    const uint16_t* units = path.GetBuffer();
    for (uint32_t i = 0; units != nullptr && i < path.GetLength(); ++i)
        if (units[i] > 0xFF) return false;
    file_ = std::fopen(path.GetCString(), mode);
    writing_ = forWriting && file_ != nullptr;
    writeFailed_ = false;
    return file_ != nullptr;
}

bool FCFileStream::WriteString(FCString* text) {
    if (file_ == nullptr || !writing_) return false;
    if (std::fprintf(file_, "%s", text->GetCString()) < 0) writeFailed_ = true;
    return !writeFailed_;
}

bool FCFileStream::FinishWriting() {
    if (file_ == nullptr || !writing_) return false;
    // Buffered bytes only meet the disk at the flush and the close: both must succeed too.
    bool ok = !writeFailed_;
    if (std::fflush(file_) != 0) ok = false;
    if (std::ferror(file_) != 0) ok = false;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    writing_ = false;
    FCString temporary;
    BuildTemporaryPath(&temporary);
    if (ok) {
        FCString target;
        BuildPath(&target);
        ok = ReplaceFile(temporary.GetCString(), target.GetCString());
    }
    if (!ok) std::remove(temporary.GetCString());
    return ok;
}

void FCFileStream::AbandonWriting() {
    std::fclose(file_);
    file_ = nullptr;
    writing_ = false;
    FCString temporary;
    BuildTemporaryPath(&temporary);
    std::remove(temporary.GetCString());
}

void FCFileStream::Close() {
    if (file_ == nullptr) return;
    if (writing_) {
        AbandonWriting();
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
}

bool FCTextFileStream::OpenForReading() { return Open("r", false); }

// Text mode, as the file has always been written: line feeds become CR LF on Windows.
bool FCTextFileStream::OpenForWriting() { return Open("w", true); }

FCString* FCTextFileStream::ReadLine() {
    if (File() == nullptr) return nullptr;
    int c = std::fgetc(File());
    if (c == EOF) return nullptr;
    // Bytes become characters of the same code; a zero byte would end the text early, so
    // the units are collected first and terminated once.
    uint16_t* units = new uint16_t[64];
    uint32_t capacity = 64;
    uint32_t length = 0;
    while (c != EOF && c != '\n' && c != '\r') {
        if (length + 1 >= capacity) {
            uint16_t* bigger = new uint16_t[capacity * 2];
            std::memcpy(bigger, units, length * sizeof(uint16_t));
            delete[] units;
            units = bigger;
            capacity *= 2;
        }
        units[length++] = static_cast<uint16_t>(static_cast<unsigned char>(c));
        c = std::fgetc(File());
    }
    units[length] = 0;
    FCString* line = new FCString();
    line->SetUTF16(units);
    delete[] units;
    return line;
}

FCStrings* FCTextFileStream::ReadAllLines() {
    if (File() == nullptr) return nullptr;
    FCStrings* lines = new FCStrings();
    while (FCString* line = ReadLine()) {
        line->TrimLineEnds();
        lines->Add(line);
    }
    return lines;
}

FCTextFileStream* CreateSettingsStream(bool preferences) {
    FCTextFileStream* stream = new FCTextFileStream(preferences ? kPrefsFileName : kOptionsFileName);
    int32_t kind = GetHostVersion() < kNewFolderKindVersion ? kOldFolderKind : kFolderKind;
    // The answer is not looked at: a host that writes nothing leaves an empty folder.
    host::FX_GetFinalePath(kind, stream->FolderBuffer());
    return stream;
}
