// FCString: capacities, the 8-bit copy, integers and trimming.
#include "framework/fcstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The tests check FCString through its 16-bit units, its 8-bit copy and its capacity, since a
// fault in one need not show in the others. This helper turns the units into a standard string for
// comparison and gives an empty one when the buffer has been released. No host is needed here, as
// the strings work on their own memory.
std::u16string Units(const FCString& s) {
    return s.GetBuffer() ? std::u16string(reinterpret_cast<const char16_t*>(s.GetBuffer()), s.GetLength()) : u"";
}

TEST(FCString, NewStringIsEmptyWithRoomForTen) {
    FCString s;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetCapacity(), 10u);
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetBuffer()[0], 0);
    EXPECT_STREQ(s.GetCString(), "");
    // Both units are filled with a marker, so that any write past the terminator becomes visible.
    uint16_t out[2] = {0x55, 0x55};
    s.GetUTF16(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x55) << "only the terminator is written";
    EXPECT_STREQ(s.ClassName(), "FCString");
}

TEST(FCString, ClearReleasesTheBufferAndLaterTextsAllocateAgain) {
    FCString s("abc");
    // Clearing frees the memory instead of just setting the length to zero, so the buffer is null
    // and the capacity 0. Readers must still get an empty, terminated text, and the next text gets
    // a new buffer of ten.
    s.Clear();
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetCapacity(), 0u);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s.GetCString(), "");
    uint16_t out[1] = {0x55};
    s.GetUTF16(out);
    EXPECT_EQ(out[0], 0);
    s.AppendCString("xy");
    EXPECT_EQ(Units(s), u"xy");
    EXPECT_EQ(s.GetCapacity(), 10u);

    FCString t("abc");
    // A null text acts like a clear, and a number can be written into the string straight
    // afterwards.
    t.SetCString(nullptr);
    EXPECT_EQ(t.GetBuffer(), nullptr);
    EXPECT_EQ(t.GetCapacity(), 0u);
    t.SetInteger(-7);
    EXPECT_STREQ(t.GetCString(), "-7");
}

TEST(FCString, CapacityGrowsInStepsOfTenAboveLengthPlusOne) {
    struct Case {
        const char* text;
        uint32_t capacity;
        bool sameBuffer;
    };
    // Length plus one is rounded up to a multiple of ten: 9 characters need 10, 10 need 11 and so
    // get 20. The present buffer is kept only while length plus one is below its capacity, so 9
    // characters get a new buffer although the capacity stays 10.
    const Case cases[] = {{"12345678", 10, true},
                          {"123456789", 10, false},
                          {"1234567890", 20, false},
                          {"1234567890123456789", 20, false},
                          {"12345678901234567890", 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FCString s;
        const uint16_t* before = s.GetBuffer();
        s.SetCString(c.text);
        EXPECT_EQ(s.GetCapacity(), c.capacity);
        EXPECT_EQ(s.GetBuffer() == before, c.sameBuffer);
        EXPECT_STREQ(s.GetCString(), c.text);
    }
    // 9 and 10 characters make 19, and with the terminator they fill a capacity of 20 exactly.
    FCString a("123456789");
    a.AppendCString("0123456789");
    EXPECT_EQ(a.GetCapacity(), 20u);
    EXPECT_STREQ(a.GetCString(), "1234567890123456789");
}

TEST(FCString, BytesAndUnitsCorrespondWithoutACodePage) {
    FCString s("\xFF\xE9");
    EXPECT_EQ(Units(s), std::u16string(u"\u00FF\u00E9"));
    EXPECT_STREQ(s.GetCString(), "\xFF\xE9");
    // Narrowing keeps the low byte of each unit: 0x20AC becomes 0xAC. Units above 0xFF therefore
    // cannot be recovered from the 8-bit copy.
    const uint16_t euro[] = {0x20AC, 'x', 0};
    s.SetUTF16(euro);
    EXPECT_EQ(s.GetLength(), 2u);
    const char* narrow = s.GetCString();
    EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xAC);
    EXPECT_EQ(narrow[1], 'x');
    EXPECT_EQ(narrow[2], 0);
}

TEST(FCString, IntegersInTheirShortestDecimalForm) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {-5, "-5"}, {1234567890, "1234567890"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
        // A longer text is there first, so leftover characters or an old length would show.
        FCString s("old text that is long");
        s.SetInteger(c.first);
        EXPECT_STREQ(s.GetCString(), c.second);
        EXPECT_EQ(s.GetLength(), std::string(c.second).size());
    }
    // Built digit by digit into an empty buffer too.
    FCString cleared;
    cleared.Clear();
    // INT_MIN has no positive counterpart in 32 bits, so its digits cannot come from simply
    // changing the sign.
    cleared.SetInteger(INT_MIN);
    EXPECT_STREQ(cleared.GetCString(), "-2147483648");

    FCString t("No ");
    t.AppendInteger(12);
    EXPECT_STREQ(t.GetCString(), "No 12");
}

TEST(FCString, TrimsTakeOnlyTheirCharactersAndOnlyAtTheEnds) {
    struct Case {
        const char* text;
        bool lineEndsOnly;
        const char* result;
    };
    // Trimming line ends leaves blanks alone, so " a" keeps its space, and a line end between
    // other characters stays in both modes. Texts made up of nothing else become empty.
    const Case cases[] = {
        {"\t  12 \r\n", false, "12"}, {"     ", false, ""},       {"a b", false, "a b"}, {" a\r\n", true, " a"},
        {"\n\r\r\n", true, ""},       {"\ra\nb\r", true, "a\nb"}, {"", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FCString s(c.text);
        if (c.lineEndsOnly)
            s.TrimLineEnds();
        else
            s.TrimWhitespace();
        EXPECT_STREQ(s.GetCString(), c.result);
        // The 8-bit text above does not show the 16-bit buffer itself, so its terminator is
        // checked at the new length.
        EXPECT_EQ(s.GetBuffer()[s.GetLength()], 0);
    }
}

TEST(FCString, SetStringCopiesAndEmptiesButKeepsItself) {
    FCString s("text");
    s.SetString(nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_STREQ(s.GetCString(), "");
    s.SetCString("text");
    FCString empty;
    s.SetString(&empty);
    EXPECT_EQ(s.GetLength(), 0u);

    FCString other("0123456789");
    s.SetString(&other);
    EXPECT_STREQ(s.GetCString(), "0123456789");
    EXPECT_EQ(s.GetCapacity(), 20u);

    // Growing before the copy would drop the units of the string being copied.
    FCString self("123456789");
    // Nine characters no longer fit the reuse rule, so setting the string to itself would replace
    // the buffer being read. Appending it to itself needs 18 units and a terminator, which forces
    // growth from 10 to 20.
    self.SetString(&self);
    EXPECT_STREQ(self.GetCString(), "123456789");
    self.AppendString(&self);
    EXPECT_STREQ(self.GetCString(), "123456789123456789");
}

TEST(FCString, CuttingWritesTheTerminator) {
    FCString s("abcdef");
    // Only lowering the number would leave "cdef" readable behind it; the zero at index 2 ends the
    // text for readers that look for a terminator.
    s.SetLength(2);
    EXPECT_EQ(s.GetLength(), 2u);
    EXPECT_EQ(s.GetBuffer()[2], 0);
    EXPECT_STREQ(s.GetCString(), "ab");
}

}  // namespace
