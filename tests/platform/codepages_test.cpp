// The conversions between code pages and UTF-16 as Windows makes them without best fit: the
// counts of the two-call form, the terminator with length -1, "?" once per unit for what the
// code page cannot hold, the single-byte tables' unassigned bytes passed through, and the
// ANSI code page a host sets.
#include <ardo_platform.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>

namespace {

// The conversions are the C library's: where its iconv lacks a code page these tests use, they
// say so rather than report the empty text as a wrong one.
class CodePages : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"CP1250", "CP1251", "CP1252", "CP1253", "CP932"}) {
            for (const auto& [to, from] : {std::pair{"UTF-16LE", name}, std::pair{name, "UTF-16LE"}}) {
                iconv_t cd = iconv_open(to, from);
                if (cd == reinterpret_cast<iconv_t>(-1)) {
                    GTEST_FAIL() << "this machine's iconv cannot convert " << from << " to " << to
                                 << "; the tests need the C library's code page converters (glibc's gconv "
                                    "modules, in Debian's libc6)";
                }
                iconv_close(cd);
            }
        }
    }
};

std::string Narrow(UINT codePage, const std::u16string& text, BOOL* usedDefault = nullptr) {
    int count = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, usedDefault);
    std::string out(static_cast<size_t>(count), '\0');
    EXPECT_EQ(WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), &out[0],
                                  count, nullptr, usedDefault),
              count);
    return out;
}

std::u16string Wide(UINT codePage, const std::string& bytes) {
    int count = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(count), u'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], count), count);
    return out;
}

TEST_F(CodePages, CharactersTheCodePageLacksBecomeOneQuestionMarkPerUnit) {
    struct Case {
        UINT codePage;
        std::u16string text;
        std::string bytes;
        bool lossy;
    } cases[] = {
        {1252, u"Takt é €", "Takt \xE9 \x80", false},
        {1252, u"Такт", "????", true},
        {1252, u"a\U0001D10B", "a??", true},
        {1251, u"Такт №", "\xD2\xE0\xEA\xF2 \xB9", false},
        {1253, u"Μέτρο", "\xCC\xDD\xF4\xF1\xEF", false},
        {1250, u"Čř", "\xC8\xF8", false},
        {932, u"明朝 体", "\x96\xBE\x92\xA9\x20\x91\xCC", false},
        // Unassigned in 1252: the byte of the same value, both ways, as Windows has it.
        {1252, u"\u0081", "\x81", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        BOOL lossy = FALSE;
        EXPECT_EQ(Narrow(c.codePage, c.text, &lossy), c.bytes);
        EXPECT_EQ(lossy != FALSE, c.lossy);
        if (!c.lossy) {
            EXPECT_EQ(Wide(c.codePage, c.bytes), c.text);
        }
    }
}

TEST_F(CodePages, CountsTerminatorsAndRoom) {
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, nullptr, 0), 3) << "the terminator counts with -1";
    char16_t small[2];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(1258, 0, "a", 1, nullptr, 0), 0) << "a code page not offered";
    EXPECT_FALSE(IsValidCodePage(1258));
    EXPECT_TRUE(IsValidCodePage(932));
}

TEST_F(CodePages, TheAnsiCodePageIsTheOneTheHostSet) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(Wide(CP_ACP, "\xD2"), u"Ò");
    ArdoSetAnsiCodePage(1251);
    EXPECT_EQ(GetACP(), 1251u);
    EXPECT_EQ(Wide(CP_ACP, "\xD2"), u"Т");
    ArdoSetAnsiCodePage(1258);
    EXPECT_EQ(GetACP(), 1251u) << "a code page not offered is not taken";
}

}  // namespace
