// The Win32 conversions between 8-bit code pages and UTF-16, on the C library's iconv. As on
// Windows without best fit, a character the code page cannot hold becomes the default
// character, once per unit (twice for a surrogate pair, as Windows has it). A single-byte code page's byte that
// stands for no character comes through as the unit of the same value, the way Windows passes
// such bytes of its single-byte tables on (and takes them back).
#include <ardo_platform.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

UINT gAnsiCodePage = 1252;

// The code pages on offer, by the names iconv knows them by; the double-byte ones are marked.
struct CodePage {
    UINT number;
    const char* name;
    bool doubleByte;
};

const CodePage kCodePages[] = {
    {874, "CP874", false},   {932, "CP932", true},      {936, "CP936", true},    {949, "CP949", true},
    {950, "CP950", true},    {1250, "CP1250", false},   {1251, "CP1251", false}, {1252, "CP1252", false},
    {1253, "CP1253", false}, {1254, "CP1254", false},   {1255, "CP1255", false}, {1256, "CP1256", false},
    {1257, "CP1257", false}, {CP_UTF8, "UTF-8", false},
};

const CodePage* Find(UINT number) {
    if (number == CP_ACP) number = gAnsiCodePage;
    for (const CodePage& page : kCodePages)
        if (page.number == number) return &page;
    return nullptr;
}

// One conversion descriptor for the call, closed at its end.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts all of the input; false when some of it is no character of the source.
    bool Convert(const char* in, size_t n, std::string* out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out->clear();
        char* input = const_cast<char*>(in);
        size_t left = n;
        char buffer[64];
        while (left > 0) {
            char* output = buffer;
            size_t room = sizeof buffer;
            size_t r = iconv(cd_, &input, &left, &output, &room);
            out->append(buffer, static_cast<size_t>(output - buffer));
            if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        char* output = buffer;
        size_t room = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &output, &room);
        out->append(buffer, static_cast<size_t>(output - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

std::string AsBytes(const WCHAR* units, size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) {
        bytes.push_back(static_cast<char>(units[i] & 0xFF));
        bytes.push_back(static_cast<char>(units[i] >> 8));
    }
    return bytes;
}

bool Decode(const CodePage& page, const char* text, size_t n, std::u16string* out) {
    Converter converter("UTF-16LE", page.name);
    if (!converter.ok()) return false;
    out->clear();
    std::string piece;
    size_t at = 0;
    while (at < n) {
        // The longest run that converts, then the byte that does not.
        size_t length = page.doubleByte ? 2 : 1;
        if (at + length > n) length = n - at;
        bool done = converter.Convert(text + at, length, &piece);
        if (!done && length == 2) {
            length = 1;
            done = converter.Convert(text + at, 1, &piece);
        }
        if (done && !piece.empty()) {
            for (size_t i = 0; i + 1 < piece.size(); i += 2)
                out->push_back(static_cast<char16_t>(static_cast<unsigned char>(piece[i]) |
                                                     (static_cast<unsigned char>(piece[i + 1]) << 8)));
        } else {
            unsigned char byte = static_cast<unsigned char>(text[at]);
            out->push_back(page.doubleByte || page.number == CP_UTF8 ? u'?' : static_cast<char16_t>(byte));
            length = 1;
        }
        at += length;
    }
    return true;
}

bool Encode(const CodePage& page, const WCHAR* units, size_t n, char defaultChar, std::string* out,
            LPBOOL usedDefault) {
    Converter converter(page.name, "UTF-16LE");
    Converter back("UTF-16LE", page.name);
    if (!converter.ok() || !back.ok()) return false;
    out->clear();
    std::string piece, check;
    for (size_t i = 0; i < n; ++i) {
        size_t count = 1;
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            count = 2;
        const std::string bytes = AsBytes(units + i, count);
        bool lone = count == 1 && units[i] >= 0xD800 && units[i] <= 0xDFFF;
        if (!lone && converter.Convert(bytes.data(), bytes.size(), &piece) && !piece.empty()) {
            out->append(piece);
        } else if (!page.doubleByte && page.number != CP_UTF8 && units[i] <= 0xFF &&
                   !back.Convert(std::string(1, static_cast<char>(units[i])).data(), 1, &check)) {
            out->push_back(static_cast<char>(units[i]));  // a byte that stands for no character
        } else {
            // One default character for each unit, as Windows gives for a surrogate pair.
            out->append(count, defaultChar);
            if (usedDefault != nullptr) *usedDefault = TRUE;
        }
        i += count - 1;
    }
    return true;
}

}  // namespace

extern "C" {

void ArdoSetAnsiCodePage(UINT codePage) {
    if (codePage != CP_ACP && Find(codePage) != nullptr) gAnsiCodePage = codePage;
}

UINT WINAPI GetACP(void) { return gAnsiCodePage; }

// A byte that stands for nothing alone but begins a character with the byte after it; only
// the double-byte code pages have them.
BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
    const CodePage* page = Find(codePage);
    if (page == nullptr || !page->doubleByte || testChar < 0x80) return FALSE;
    Converter converter("UTF-16LE", page->name);
    if (!converter.ok()) return FALSE;
    std::string piece;
    const char alone = static_cast<char>(testChar);
    if (converter.Convert(&alone, 1, &piece) && !piece.empty()) return FALSE;
    // Every double-byte code page takes one of these as the second byte of each lead byte.
    for (unsigned char trail : {0x40, 0x80, 0xA1}) {
        const char pair[2] = {alone, static_cast<char>(trail)};
        if (converter.Convert(pair, 2, &piece) && piece.size() == 2) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI IsValidCodePage(UINT codePage) { return codePage != CP_ACP && Find(codePage) != nullptr; }

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR out, int room) {
    const CodePage* page = Find(codePage);
    if (page == nullptr || text == nullptr || length == 0 || room < 0) return 0;
    size_t n = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    std::u16string wide;
    if (!Decode(*page, text, n, &wide)) return 0;
    if (room == 0) return static_cast<int>(wide.size());
    if (out == nullptr || wide.size() > static_cast<size_t>(room)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(wide.begin(), wide.end(), out);
    return static_cast<int>(wide.size());
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR out, int room, LPCSTR defaultChar,
                               LPBOOL usedDefault) {
    const CodePage* page = Find(codePage);
    if (page == nullptr || text == nullptr || length == 0 || room < 0) return 0;
    size_t n = 0;
    if (length < 0) {
        while (text[n] != 0) ++n;
        ++n;
    } else {
        n = static_cast<size_t>(length);
    }
    if (usedDefault != nullptr) *usedDefault = FALSE;
    std::string narrow;
    char fallback = defaultChar != nullptr && page->number != CP_UTF8 ? defaultChar[0] : '?';
    if (!Encode(*page, text, n, fallback, &narrow, usedDefault)) return 0;
    if (room == 0) return static_cast<int>(narrow.size());
    if (out == nullptr || narrow.size() > static_cast<size_t>(room)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(narrow.begin(), narrow.end(), out);
    return static_cast<int>(narrow.size());
}

}  // extern "C"
