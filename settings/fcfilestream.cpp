#include "settings/fcfilestream.h"

#include "settings/pathseparator.h"
#include "settings/replacement.h"
#include "settings/staletemporaries.h"
#include "settings/temporaryfile.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

const char kPrefsFileName[] = "ardopluginprefs.txt";
const char kOptionsFileName[] = "ardopluginoptions.txt";

void (*gSettingsBeforeCheck)() = nullptr;
void (*gSettingsBeforeReplace)() = nullptr;
void (*gSettingsLockBusy)() = nullptr;

namespace {

constexpr int32_t kOldFolderKind = 7;
constexpr int32_t kFolderKind = 15;

using SystemPath = FCFileStream::SystemPath;
using namespace settingsfile;

}  // namespace

FCFileStream::FCFileStream(const char* fileName) : fileName_(fileName) {}

FCFileStream::~FCFileStream() {
    Close();
    Unlock();
}

void FCFileStream::BuildPath(FCString* path) const {
    if (!HostVersionFrom(host_version::kUtf16Strings)) {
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

bool FCFileStream::SystemPathOf(SystemPath* path) const {
    // A host that names no folder gives no place for the settings: the bare separator would
    // put them at the root of the drive, so no file is read or written at all.
    const bool eightBit = !HostVersionFrom(host_version::kUtf16Strings);
    bool noFolder = eightBit ? folder_[0] == 0 : (folder_[0] == 0 && folder_[1] == 0);
    if (noFolder) return false;
    FCString text;
    BuildPath(&text);
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = text.GetLength();
    std::vector<uint16_t> wide(units, units + n);
    if (eightBit) {
        // An 8-bit path is in the system's code page, as the system's 8-bit file functions
        // read it: the same file, named in full.
        std::string narrow(text.GetCString(), n);
        int count = n == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(n), nullptr, 0);
        if (count <= 0) return false;
        wide.assign(static_cast<size_t>(count), 0);
        if (MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(n), reinterpret_cast<LPWSTR>(wide.data()),
                                count) != count)
            return false;
    }
    // A zero unit would cut the path short and name some other file.
    for (uint16_t unit : wide)
        if (unit == 0) return false;
    return FromUnits(wide, path);
}

SystemPath FCFileStream::WriteTarget(const SystemPath& path, WriteTrouble* why) {
    TargetTrouble trouble = TargetTrouble::kNone;
    SystemPath target = WriteTargetOf(path, &trouble);
    if (why != nullptr)
        *why = trouble == TargetTrouble::kNone       ? WriteTrouble::kNone
               : trouble == TargetTrouble::kReadOnly ? WriteTrouble::kReadOnly
                                                     : WriteTrouble::kFailed;
    return target;
}

bool FCFileStream::Open(bool forWriting) {
    Close();
    missing_ = false;
    if (!forWriting) {
        // What a write opened after this read checks the file against.
        readFailed_ = false;
        readMissing_ = false;
        bytesRead_.clear();
    }
    if (forWriting) writeTrouble_ = WriteTrouble::kFailed;
    SystemPath path;
    if (!SystemPathOf(&path)) {
        // No folder, or none that can be named: there is no file to be had.
        missing_ = true;
        if (!forWriting) readMissing_ = true;
        return false;
    }
    if (!forWriting) {
        file_ = OpenRegularFile(path, kMostSettingsBytes, &missing_);
        readMissing_ = missing_;
        return file_ != nullptr;
    }
    SystemPath target = WriteTarget(path, &writeTrouble_);
    if (target.empty()) return false;
    SystemPath temporary;
    TemporaryTrouble trouble = TemporaryTrouble::kNone;
    file_ = CreateTemporaryFor(target, &temporary, &trouble);
    if (file_ == nullptr) {
        writeTrouble_ =
            trouble == TemporaryTrouble::kFolderRefused ? WriteTrouble::kFolderRefused : WriteTrouble::kFailed;
        return false;
    }
    writing_ = true;
    writeFailed_ = false;
    writeTrouble_ = WriteTrouble::kNone;
    bytesWritten_ = 0;
    target_ = target;
    temporary_ = temporary;
    RemoveStaleTemporaries(FolderOf(path), OwnName(), temporary);
    return true;
}

bool FCFileStream::WriteString(FCString* text) { return WriteBytes(text->GetCString(), text->GetLength()); }

bool FCFileStream::WriteBytes(const char* bytes, size_t length) {
    if (file_ == nullptr || !writing_) return false;
    if (writeFailed_) return false;
    // A file past the bound could not be read back: the old one is kept instead.
    bytesWritten_ += length;
    if (bytesWritten_ > kMostSettingsBytes) {
        writeFailed_ = true;
        writeTrouble_ = WriteTrouble::kTooLarge;
    } else if (length > 0 && std::fwrite(bytes, 1, length, file_) != length) {
        writeFailed_ = true;
        writeTrouble_ = WriteTrouble::kFailed;
    }
    return !writeFailed_;
}

bool FCFileStream::FinishWriting() { return CompleteWriting() && PutInPlace(); }

bool FCFileStream::CompleteWriting() {
    if (file_ == nullptr || !writing_ || completed_) return false;
    // Buffered bytes only meet the disk at the flush and the close: both must succeed too.
    bool ok = !writeFailed_;
    if (std::fflush(file_) != 0) ok = false;
    if (std::ferror(file_) != 0) ok = false;
    if (!SettleTemporary(&file_)) ok = false;
    if (!ok) {
        if (writeTrouble_ == WriteTrouble::kNone) writeTrouble_ = WriteTrouble::kFailed;
        AbandonWriting();
        return false;
    }
    completed_ = true;
    return true;
}

bool FCFileStream::PutInPlace() {
    if (!writing_ || !completed_) return false;
    // A file that was not there when it was read is not replaced if one turned up since.
    const bool ok = settingsfile::PutInPlace(temporary_, target_, !readMissing_);
    if (!ok) writeTrouble_ = WriteTrouble::kFailed;
    if (file_ != nullptr) (void)std::fclose(file_);  // what it held is on the disk already
    file_ = nullptr;
    writing_ = false;
    completed_ = false;
    if (!ok) RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
    return ok;
}

void FCFileStream::AbandonWriting() {
    if (file_ != nullptr) (void)std::fclose(file_);  // the temporary file is removed whatever the close says
    file_ = nullptr;
    writing_ = false;
    completed_ = false;
    RemoveFile(temporary_);
    target_.clear();
    temporary_.clear();
}

void FCFileStream::Close() {
    if (writing_) {
        AbandonWriting();
        return;
    }
    if (file_ == nullptr) return;
    (void)std::fclose(file_);  // a stream that was only read has nothing to lose
    file_ = nullptr;
}

bool FCFileStream::StillAsRead() {
    SystemPath path;
    if (!SystemPathOf(&path)) return false;
    bool missing = false;
    FILE* file = OpenRegularFile(path, kMostSettingsBytes, &missing);
    if (file == nullptr) return missing && readMissing_;
    if (readMissing_ || readFailed_) {
        (void)std::fclose(file);
        return false;
    }
    // Who the file is when the comparison starts, to be asked again once it is done.
    FileIdentity before;
    bool same = IdentityOf(file, &before);
    // Compared piece by piece: the file is read once more, but never held twice in memory.
    size_t at = 0;
    char piece[4096];
    while (same) {
        const size_t n = std::fread(piece, 1, sizeof piece, file);
        if (n == 0) break;
        same = at + n <= bytesRead_.size() && std::memcmp(piece, bytesRead_.data() + at, n) == 0;
        at += n;
    }
    same = same && !std::ferror(file) && at == bytesRead_.size();
    (void)std::fclose(file);
    // Another file put in its place while it was compared, or the file written over: what was
    // compared is no longer what the name holds.
    FileIdentity after;
    return same && IdentityOfPath(path, &after) && after == before;
}

bool FCFileStream::DisplayPath(FCString* path) const {
    SystemPath system;
    std::vector<uint16_t> units;
    if (!SystemPathOf(&system) || !ToUnits(system, &units)) return false;
    path->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

SystemPath FCFileStream::OwnName() const {
    // The names are this plug-in's own, in ASCII.
    const uint16_t* units = fileName_.GetBuffer();
    return SystemPath(units, units + fileName_.GetLength());
}

bool FCFileStream::LockForRewrite() {
    Unlock();
    SystemPath path;
    if (!SystemPathOf(&path)) return false;
    SystemPath target = WriteTarget(path);
    if (target.empty()) target = path;
    return lock_.Acquire(target, gSettingsLockBusy);
}

void FCFileStream::Unlock() { lock_.Release(); }

int FCFileStream::NextByte() {
    if (file_ == nullptr || readFailed_) return EOF;
    int c = std::fgetc(file_);
    if (c == EOF) {
        if (std::ferror(file_)) readFailed_ = true;
        return EOF;
    }
    // A file that grows while it is read is cut off here, whatever its size was at the open.
    if (bytesRead_.size() >= kMostSettingsBytes) {
        readFailed_ = true;
        return EOF;
    }
    bytesRead_.push_back(static_cast<char>(c));
    return c;
}

bool FCTextFileStream::OpenForReading() { return Open(false); }

bool FCTextFileStream::OpenForWriting() { return Open(true); }

std::unique_ptr<FCString> FCTextFileStream::ReadLine() {
    if (File() == nullptr) return nullptr;
    int c = NextByte();
    if (c == EOF) return nullptr;
    // Bytes become characters of the same code, zero bytes included: the units are collected
    // first and taken by their count.
    std::vector<uint16_t> units;
    units.reserve(64);
    while (c != EOF && c != '\n' && c != '\r') {
        units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(c)));
        c = NextByte();
    }
    auto line = std::make_unique<FCString>();
    line->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return line;
}

std::unique_ptr<FCStrings> FCTextFileStream::ReadAllLines() {
    if (File() == nullptr) return nullptr;
    auto lines = std::make_unique<FCStrings>();
    while (std::unique_ptr<FCString> line = ReadLine()) {
        line->TrimLineEnds();
        lines->Add(line.release());  // the list's from here on, even if it has no room for it
    }
    return lines;
}

std::unique_ptr<FCTextFileStream> CreateSettingsStream(bool preferences) {
    auto stream = std::make_unique<FCTextFileStream>(preferences ? kPrefsFileName : kOptionsFileName);
    int32_t kind = !HostVersionFrom(host_version::kNewFolderKind) ? kOldFolderKind : kFolderKind;
    // The answer is not looked at: a host that writes nothing leaves an empty folder.
    host::FX_GetFinalePath(kind, stream->FolderBuffer());
    return stream;
}
