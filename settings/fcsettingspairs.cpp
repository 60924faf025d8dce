#include "settings/fcsettingspairs.h"

#include "settings/fcfilestream.h"

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

namespace {

uint8_t FoldedByte(uint16_t unit) {
    // The file holds 8-bit text: only the low byte of a unit takes part.
    return static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(unit & 0xFF)));
}

}  // namespace

FCSettingsPair::FCSettingsPair(const FCString* key, const FCString* value) {
    key_.SetString(key);
    value_.SetString(value);
    key_.TrimWhitespace();
    value_.TrimWhitespace();
}

FCSettingsPair::FCSettingsPair(const char* key, const char* value) : key_(key), value_(value) {
    key_.TrimWhitespace();
    value_.TrimWhitespace();
}

bool FCSettingsPair::KeyMatches(const FCString* key) const {
    if (key == nullptr) return false;
    uint32_t length = key_.GetLength();
    if (key->GetLength() != length) return false;
    const uint16_t* a = key_.GetBuffer();
    const uint16_t* b = key->GetBuffer();
    for (uint32_t i = 0; i < length; ++i)
        if (FoldedByte(a[i]) != FoldedByte(b[i])) return false;
    return true;
}

bool FCSettingsPair::GetInteger(int32_t* value) const {
    const uint16_t* units = value_.GetBuffer();
    uint32_t length = value_.GetLength();
    uint32_t i = 0;
    auto isSpace = [](uint16_t u) { return u == ' ' || (u >= '\t' && u <= '\r'); };
    while (i < length && isSpace(units[i])) i++;
    bool negative = false;
    if (i < length && (units[i] == '-' || units[i] == '+')) negative = units[i++] == '-';
    // Gathered towards the negative side, which holds one more value than the positive.
    int64_t result = 0;
    for (; i < length && units[i] >= '0' && units[i] <= '9'; ++i) {
        result = result * 10 - (units[i] - '0');
        if (result < INT32_MIN) return false;
    }
    if (!negative) {
        if (result < -INT32_MAX) return false;
        result = -result;
    }
    *value = static_cast<int32_t>(result);
    return true;
}

std::unique_ptr<FCSettingsPair> FCSettingsPairs::ParseLine(const FCString* line) {
    FCString text;
    text.SetString(line);
    text.TrimLineEnds();
    const uint16_t* units = text.GetBuffer();
    uint32_t length = text.GetLength();
    uint32_t equals = 0;
    while (equals < length && units[equals] != '=') equals++;
    if (equals == length || equals == 0) return nullptr;

    FCString key;
    key.SetUTF16(units, equals);
    // Taken by length: another writer's value may hold a zero byte.
    FCString value;
    value.SetUTF16(units + equals + 1, length - equals - 1);
    auto pair = std::make_unique<FCSettingsPair>(&key, &value);
    pair->MarkFromFile();
    return pair;
}

FCSettingsPair* FCSettingsPairs::FindPair(const FCString* key) const {
    if (key == nullptr) return nullptr;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->KeyMatches(key)) return GetItemAt(i);
    return nullptr;
}

FCSettingsPair* FCSettingsPairs::FindPair(const char* key) const {
    if (key == nullptr) return nullptr;
    FCString text(key);
    return FindPair(&text);
}

FCSettingsPair* FCSettingsPairs::SetPair(const FCString* key, const FCString* value) {
    if (FCSettingsPair* pair = FindPair(key)) {
        pair->SetValue(value);
        return pair;
    }
    FCSettingsPair* pair = new FCSettingsPair(key, value);
    Add(pair);
    return pair;
}

FCSettingsPair* FCSettingsPairs::SetPair(const char* key, const char* value) {
    FCString keyText(key);
    FCString valueText(value);
    return SetPair(&keyText, &valueText);
}

FCSettingsPair* FCSettingsPairs::SetPair(const char* key, int32_t value) {
    FCString keyText(key);
    FCString valueText;
    valueText.SetInteger(value);
    return SetPair(&keyText, &valueText);
}

void FCSettingsPairs::RemovePairs(const char* key) {
    FCString keyText(key);
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (GetItemAt(i)->KeyMatches(&keyText)) delete DetachItemAt(i);
}

namespace {

// Rewrites that find the file changed under them before it is given up: a writer that
// keeps changing it faster than a small file can be written has the last word.
constexpr int kMostRewriteAttempts = 8;

// The file is written in binary. A new file has the line end a text-mode stream would have
// written; one that was read keeps its own, so that the line ends alone never make it grow.
#if defined(_WIN32)
const char kLineEnd[] = "\r\n";
#else
const char kLineEnd[] = "\n";
#endif

// The line end the line's bytes finish with, or an empty one.
std::string LineEndOf(const std::string& line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) return std::string(1, line.back());
    return std::string();
}

// Appends the text as it can stand in a line of the file; each character is written as its
// low byte. Text read from the file goes back exactly as it came: it cannot hold a line end,
// and its zero and 0x1A bytes are another writer's business. In this plug-in's own texts a
// character whose low byte would end the line (line feed, carriage return), end the text
// (zero) or end the file to a reader in text mode (0x1A) is written as "?" instead, so that
// no text of ours can split its own pair or run into the next one.
void AppendForFile(FCString* line, const FCString* text, bool fromFile) {
    uint32_t n = text->GetLength();
    const uint16_t* units = text->GetBuffer();
    if (n == 0 || units == nullptr) return;
    if (fromFile) {
        line->AppendString(text);
        return;
    }
    std::vector<uint16_t> safe(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t low = units[i] & 0xFF;
        safe[i] = (low == 0 || low == '\n' || low == '\r' || low == 0x1A) ? uint16_t('?') : units[i];
    }
    FCString part;
    part.SetUTF16(safe.data(), n);
    line->AppendString(&part);
}

}  // namespace

bool FCSettingsPairs::SaveToPrefsFile() const {
    // Owned here, so that a write cut short by an exception still closes and removes its
    // temporary file.
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    return WriteTo(stream.get()) && stream->PutInPlace();
}

bool FCSettingsPairs::WriteTo(FCTextFileStream* stream) const {
    const std::string lineEnd = lineEnd_.empty() ? std::string(kLineEnd) : lineEnd_;
    bool ok = stream->OpenForWriting();
    for (int32_t i = 0; ok && i < GetCount(); ++i) {
        FCSettingsPair* pair = GetItemAt(i);
        const bool last = i + 1 == GetCount();
        if (pair->HasFileLine() && pair->IsKeyFromFile() && pair->IsValueFromFile()) {
            // Another writer's line, or one of ours left as it was: every byte back, blanks and
            // all (a key of blanks alone would otherwise be written as no key at all, a line the
            // next read drops). A last line without a line end gets one when a line follows.
            const std::string& bytes = pair->GetFileLine();
            ok = stream->WriteBytes(bytes.data(), bytes.size());
            if (ok && !last && LineEndOf(bytes).empty()) ok = stream->WriteBytes(lineEnd.data(), lineEnd.size());
            continue;
        }
        FCString line;
        AppendForFile(&line, pair->GetKey(), pair->IsKeyFromFile());
        line.AppendCString("=");
        AppendForFile(&line, pair->GetValue(), pair->IsValueFromFile());
        ok = stream->WriteString(&line);
        // A changed line keeps the line end it had.
        std::string end = pair->HasFileLine() ? LineEndOf(pair->GetFileLine()) : std::string();
        if (end.empty()) end = lineEnd;
        if (ok) ok = stream->WriteBytes(end.data(), end.size());
    }
    if (ok) ok = stream->CompleteWriting();
    return ok;  // the stream's end closes and removes an abandoned temporary file
}

std::unique_ptr<FCSettingsPairs> ReadSettingsFile(bool preferences, bool* unreadable) {
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(preferences);
    return ReadSettingsStream(stream.get(), unreadable);
}

std::unique_ptr<FCSettingsPairs> ReadSettingsStream(FCTextFileStream* stream, bool* unreadable) {
    if (unreadable != nullptr) *unreadable = false;
    if (!stream->OpenForReading()) {
        if (unreadable != nullptr) *unreadable = !stream->IsMissing();
        return nullptr;
    }
    // Line by line, keeping only the lines that give a pair: the cost follows what is kept,
    // not the blank lines or the junk around it. Each pair keeps the bytes of its line; a
    // carriage return and line feed are one line end there (the reader sees an empty line
    // between them).
    std::unique_ptr<FCSettingsPairs> pairs(new FCSettingsPairs());
    const std::string& bytes = stream->BytesRead();
    FCSettingsPair* previous = nullptr;
    bool previousEndedInReturn = false;
    bool lineEndFound = false;
    size_t start = bytes.size();
    while (std::unique_ptr<FCString> line = stream->ReadLine()) {
        const size_t end = bytes.size();
        if (previousEndedInReturn && end - start == 1 && bytes[start] == '\n') {
            if (previous != nullptr) previous->AppendToFileLine("\n");
            if (!lineEndFound) pairs->SetLineEnd("\r\n");
            lineEndFound = true;
            previous = nullptr;
            previousEndedInReturn = false;
            start = end;
            continue;
        }
        std::unique_ptr<FCSettingsPair> parsed = FCSettingsPairs::ParseLine(line.get());
        previous = parsed.get();
        const char last = end > start ? bytes[end - 1] : '\0';
        const bool endedInReturn = last == '\r';
        // The first line end decides the file's; a carriage return waits for what follows it.
        if (!lineEndFound && last == '\n') {
            pairs->SetLineEnd("\n");
            lineEndFound = true;
        }
        if (previous != nullptr) {
            previous->SetFileLine(bytes.substr(start, end - start));
            pairs->Add(parsed.release());
        }
        if (!lineEndFound && previousEndedInReturn) {
            pairs->SetLineEnd("\r");
            lineEndFound = true;
        }
        previousEndedInReturn = endedInReturn;
        start = end;
    }
    if (!lineEndFound && previousEndedInReturn) pairs->SetLineEnd("\r");
    const bool failed = stream->ReadFailed();
    stream->Close();
    if (failed) {
        if (unreadable != nullptr) *unreadable = true;
        return nullptr;
    }
    return pairs;
}

namespace {

PrefsRewrite TroubleOf(const FCTextFileStream* stream) {
    switch (stream->GetWriteTrouble()) {
    case FCFileStream::WriteTrouble::kTooLarge:
        return PrefsRewrite::kTooLarge;
    case FCFileStream::WriteTrouble::kReadOnly:
        return PrefsRewrite::kReadOnly;
    case FCFileStream::WriteTrouble::kFolderRefused:
        return PrefsRewrite::kFolderRefused;
    default:
        return PrefsRewrite::kNotWritten;
    }
}

}  // namespace

PrefsRewrite RewritePrefsFile(FCTextFileStream* stream, const std::function<void(FCSettingsPairs*)>& apply) {
    // Whatever else of ours writes this file waits until this rewrite is in place, and this
    // one for it: they never lose each other's keys.
    stream->LockForRewrite();
    struct Unlocking {
        FCTextFileStream* stream;
        ~Unlocking() { stream->Unlock(); }
    } unlocking{stream};
    for (int attempt = 1;; ++attempt) {
        bool unreadable = false;
        std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsStream(stream, &unreadable);
        // A file that is there but cannot be read holds pairs that a rewrite would lose; and
        // with no folder there is no file to be read or written.
        if (unreadable) return PrefsRewrite::kUnreadable;
        if (pairs == nullptr) {
            if (!stream->IsMissing()) return PrefsRewrite::kUnreadable;
            FCString path;
            if (!stream->DisplayPath(&path)) return PrefsRewrite::kNoFolder;
            pairs = std::make_unique<FCSettingsPairs>();
        }
        apply(pairs.get());
        if (!pairs->WriteTo(stream)) return TroubleOf(stream);
        if (gSettingsBeforeCheck != nullptr) gSettingsBeforeCheck();
        // Another program may have written the file since it was read: its pairs are read
        // again and the write made anew, a few times at most. One that keeps changing it is
        // never overwritten: the save is given up instead, which costs only this session's
        // values of ours. Only what it writes between this look and the replacement can
        // still be lost.
        if (!stream->StillAsRead()) {
            stream->Close();
            if (attempt == kMostRewriteAttempts) return PrefsRewrite::kChanged;
            continue;
        }
        if (gSettingsBeforeReplace != nullptr) gSettingsBeforeReplace();
        if (stream->PutInPlace()) return PrefsRewrite::kWritten;
        // A file that turned up since a missing one was read is not replaced: it is read.
        if (stream->StillAsRead()) return PrefsRewrite::kNotWritten;
        if (attempt == kMostRewriteAttempts) return PrefsRewrite::kChanged;
    }
}

std::unique_ptr<FCSettingsPair> FindOptionsSetting(const char* key) {
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(false);
    if (pairs == nullptr) return nullptr;
    std::unique_ptr<FCSettingsPair> copy;
    if (FCSettingsPair* pair = pairs->FindPair(key)) {
        copy = std::make_unique<FCSettingsPair>(pair->GetKey(), pair->GetValue());
        // The copy keeps the value exactly, even one that SetPair left untrimmed.
        copy->SetValue(pair->GetValue());
    }
    return copy;
}
