// The host's ANSI code page: the 8-bit texts of its FX_ functions (font names, 8-bit undo
// names and dialog texts, the 8-bit settings folder) are in it, as a Windows host's are in
// the system's. Conversions are the system's own (the Win32 functions; natively, the
// platform layer's on the C library's iconv), without best fit: a character the code page
// cannot hold becomes "?".
#ifndef MNHOST_CORE_CODEPAGE_H
#define MNHOST_CORE_CODEPAGE_H

#include <cstddef>
#include <string>

namespace mnhost {

constexpr int kDefaultCodePage = 1252;

// True for the code pages this host offers: 874, 932, 936, 949, 950 and 1250 to 1257.
bool OffersCodePage(int codePage);
// The offered code pages, for messages: "874, 932, ...".
std::string OfferedCodePages();

// The text in the code page, "?" for each character it cannot hold; at most limit bytes,
// never half a character.
std::string ToCodePage(const std::u16string& text, int codePage, size_t limit = std::string::npos);
// The code page's bytes as UTF-16.
std::u16string FromCodePage(const char* text, size_t length, int codePage);

}  // namespace mnhost

#endif
