/*
 * Converts text between UTF-16 and an ANSI code page with the Win32 calls. Encoding goes one
 * character at a time, so that a byte limit can be applied between characters, while decoding
 * converts the whole run in one call. The two conversions do not check the page against the
 * offered list, so a caller asks about that separately.
 */
#include "host/core/codepage.h"

#include <windows.h>

#include <vector>

namespace mnhost {

namespace {

const int kOffered[] = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257};

// One character: a unit, or a surrogate pair.
size_t CharacterLength(const std::u16string& text, size_t at) {
    const char16_t unit = text[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return 2;
    return 1;
}

// Measures first, then converts into a buffer of exactly that size. If the system reports no
// bytes, the character still leaves one "?" in the output.
std::string Encode(const char16_t* units, size_t n, int codePage) {
    if (n == 0) return std::string();
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(units);
    int count = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n),
                                    nullptr, 0, "?", nullptr);
    if (count <= 0) return std::string(1, '?');
    std::string bytes(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n), &bytes[0], count,
                        "?", nullptr);
    return bytes;
}

}  // namespace

bool OffersCodePage(int codePage) {
    // Being listed is not enough: the system must also have the page installed.
    for (int offered : kOffered)
        if (offered == codePage) return IsValidCodePage(static_cast<UINT>(codePage)) != 0;
    return false;
}

std::string OfferedCodePages() {
    std::string list;
    for (int offered : kOffered) list += (list.empty() ? "" : ", ") + std::to_string(offered);
    return list;
}

std::string ToCodePage(const std::u16string& text, int codePage, size_t limit) {
    // Character by character, so that a cut falls between two characters and a lone
    // surrogate is one "?" of its own.
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = CharacterLength(text, at);
        const std::string bytes = Encode(text.data() + at, length, codePage);
        // The first character that does not fit ends the text, even if a shorter one follows. In
        // page 932 with a limit of 2, a one-byte letter and then a two-byte kana give one byte.
        if (limit != std::string::npos && out.size() + bytes.size() > limit) break;
        out += bytes;
        at += length;
    }
    return out;
}

std::u16string FromCodePage(const char* text, size_t length, int codePage) {
    if (text == nullptr || length == 0) return std::u16string();
    int count = MultiByteToWideChar(static_cast<UINT>(codePage), 0, text, static_cast<int>(length), nullptr, 0);
    if (count <= 0) return std::u16string();
    std::vector<WCHAR> units(static_cast<size_t>(count));
    MultiByteToWideChar(static_cast<UINT>(codePage), 0, text, static_cast<int>(length), units.data(), count);
    return std::u16string(units.begin(), units.end());
}

}  // namespace mnhost
