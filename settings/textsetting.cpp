#include "settings/textsetting.h"

#include "settings/fcsettingspairs.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kUnicodeKeySuffix[] = "_UTF16";
constexpr char kCodePageKeySuffix[] = "_CODEPAGE";

bool IsHigh(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool EightBitHost() { return !HostVersionFrom(host_version::kUtf16Strings); }

bool IsAscii(const FCString& text) {
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        if (units[i] > 0x7F) return false;
    return true;
}

// One "?" per character beyond 8 bits (a surrogate pair is one character), and one for each
// character whose byte would end the line, the text or the file (as the file writer does).
void EightBitForm(const FCString& text, FCString* out) {
    const uint16_t* units = text.GetBuffer();
    const uint32_t n = text.GetLength();
    std::vector<uint16_t> form(n + 1);
    uint32_t length = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t unit = units[i];
        if (IsHigh(unit) && i + 1 < n && IsLow(units[i + 1])) ++i;
        bool unsafe = unit > 0xFF || unit == 0 || unit == '\n' || unit == '\r' || unit == 0x1A;
        form[length++] = unsafe ? uint16_t('?') : unit;
    }
    out->SetUTF16(form.data(), length);
}

// The bytes of an 8-bit text (one per unit) in the code page as UTF-16; false when the
// code page has no conversion.
bool FromCodePage(const FCString& bytes, uint32_t codePage, FCString* out) {
    const uint32_t n = bytes.GetLength();
    if (n == 0) {
        out->SetCString("");
        return true;
    }
    std::string narrow(n, '\0');
    for (uint32_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(bytes.GetBuffer()[i] & 0xFF);
    const int count = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(n), nullptr, 0);
    if (count <= 0) return false;
    std::vector<uint16_t> units(static_cast<size_t>(count));
    if (MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(n), reinterpret_cast<LPWSTR>(units.data()),
                            count) != count)
        return false;
    out->SetUTF16(units.data(), static_cast<uint32_t>(count));
    return true;
}

// The text in the code page's bytes, one unit each, "?" for each character the code page
// cannot hold (and, as the file writer has it, for each that would end the line, the text or
// the file); false when the code page has no conversion.
bool ToCodePage(const FCString& text, uint32_t codePage, FCString* out) {
    const uint32_t n = text.GetLength();
    if (n == 0) {
        out->SetCString("");
        return true;
    }
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(text.GetBuffer());
    const int count =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n), nullptr, 0, "?", nullptr);
    if (count <= 0) return false;
    std::string narrow(static_cast<size_t>(count), '\0');
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(n), &narrow[0], count, "?",
                            nullptr) != count)
        return false;
    std::vector<uint16_t> units(narrow.size());
    for (size_t i = 0; i < narrow.size(); ++i) {
        const uint16_t byte = static_cast<unsigned char>(narrow[i]);
        units[i] = byte == 0 || byte == '\n' || byte == '\r' || byte == 0x1A ? uint16_t('?') : byte;
    }
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

void HexForm(const FCString& text, FCString* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    const uint16_t* units = text.GetBuffer();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kDigits[(units[i] >> shift) & 0xF]);
    out->SetCString(hex.c_str());
}

// False unless the value is whole groups of four hexadecimal digits that make well-formed
// UTF-16: every high surrogate followed by a low one, no low one alone, and no zero unit
// (which would end the text early in the host).
bool FromHexForm(const FCString& value, FCString* out) {
    const uint32_t n = value.GetLength();
    if (n == 0 || n % 4 != 0) return false;
    const uint16_t* digits = value.GetBuffer();
    std::vector<uint16_t> units(n / 4);
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t d = digits[i];
        int v = d >= '0' && d <= '9'   ? d - '0'
                : d >= 'A' && d <= 'F' ? d - 'A' + 10
                : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                       : -1;
        if (v < 0) return false;
        units[i / 4] = static_cast<uint16_t>((units[i / 4] << 4) | v);
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == 0 || IsLow(units[i])) return false;
        if (IsHigh(units[i])) {
            if (i + 1 == units.size() || !IsLow(units[i + 1])) return false;
            ++i;
        }
    }
    out->SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    return true;
}

bool SameText(const FCString& a, const FCString& b) {
    if (a.GetLength() != b.GetLength()) return false;
    return a.GetLength() == 0 || std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetLength() * sizeof(uint16_t)) == 0;
}

// Whether the first pair is a byte form of the exact text: as a UTF-16 host writes it, or
// in the code page the third pair names, as an 8-bit host writes it.
bool IsByteFormOf(const FCSettingsPairs& pairs, const std::string& key, const FCString& bytes, const FCString& exact) {
    FCString form;
    EightBitForm(exact, &form);
    if (SameText(form, bytes)) return true;
    FCSettingsPair* codePage = pairs.FindPair((key + kCodePageKeySuffix).c_str());
    int32_t page = 0;
    if (codePage == nullptr || !codePage->GetInteger(&page) || page <= 0) return false;
    return ToCodePage(exact, static_cast<uint32_t>(page), &form) && SameText(form, bytes);
}

}  // namespace

bool LoadTextSetting(const FCSettingsPairs& pairs, const char* key, FCString* text, LoadedText* loaded) {
    FCSettingsPair* pair = pairs.FindPair(key);
    if (pair == nullptr) return false;
    const FCString& bytes = *pair->GetValue();
    FCSettingsPair* unicode = pairs.FindPair((std::string(key) + kUnicodeKeySuffix).c_str());
    FCString exact;
    const bool exactCounts =
        unicode != nullptr && FromHexForm(*unicode->GetValue(), &exact) && IsByteFormOf(pairs, key, bytes, exact);
    loaded->loaded = false;
    if (!exactCounts) {
        text->SetString(&bytes);  // each byte the character of its code, as it always was
        return true;
    }
    if (!EightBitHost())
        text->SetString(&exact);
    else if (!ToCodePage(exact, CP_ACP, text))
        text->SetString(&bytes);
    loaded->loaded = true;
    loaded->text.SetString(text);
    return true;
}

void StoreTextSetting(FCSettingsPairs* pairs, const char* key, const FCString* text, const LoadedText& loaded) {
    if (loaded.loaded && SameText(*text, loaded.text) && pairs->FindPair(key) != nullptr) return;
    FCString keyText(key);
    const std::string unicodeKey = std::string(key) + kUnicodeKeySuffix;
    const std::string codePageKey = std::string(key) + kCodePageKeySuffix;
    FCString exact, form, hex;
    int32_t codePage = 0;
    if (!EightBitHost()) {
        exact.SetString(text);
        EightBitForm(*text, &form);
    } else {
        // The host's bytes are what an older version in this host reads back; the exact
        // text is what they stand for in the host's code page.
        form.SetString(text);
        codePage = static_cast<int32_t>(GetACP());
        if (!FromCodePage(*text, CP_ACP, &exact)) exact.SetString(text);
    }
    pairs->SetPair(&keyText, &form);
    if (IsAscii(*text)) {
        pairs->RemovePairs(unicodeKey.c_str());
        pairs->RemovePairs(codePageKey.c_str());
        return;
    }
    HexForm(exact, &hex);
    FCString unicodeKeyText(unicodeKey.c_str());
    pairs->SetPair(&unicodeKeyText, &hex);
    if (codePage > 0)
        pairs->SetPair(codePageKey.c_str(), codePage);
    else
        pairs->RemovePairs(codePageKey.c_str());
}
