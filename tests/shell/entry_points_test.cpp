/*
 * Calls the plug-in's exported entry points directly, as a host would, and checks their answers
 * and the bytes they write. The host version and the user interface object are kept between calls,
 * so order matters: the object lives from the first invocation to termination. The enumerate tests
 * fill the buffer with a marker byte first, to tell written bytes from untouched ones.
 */
#include "shell/exports.h"
#include "shell/hostversion.h"
#include "shell/plugin.h"
#include "ui/fcui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(EntryPoints, VersionIsStoredAndAnsweredWithTheSupportedVersion) {
    // Holds only while no earlier call in the process has stored another version.
    EXPECT_EQ(GetHostVersion(), 0x12050000u) << "before the host announces itself";
    for (uint32_t given : {0x0E000000u, 0x11000000u, 0x1B000000u, 0u}) {
        EXPECT_EQ(FinaleExtensionVersion(given), 0x0F000000u);
        EXPECT_EQ(GetHostVersion(), given);
    }
}

TEST(EntryPoints, InitSetsBitZeroAndKeepsTheOthers) {
    // The bit is added to what is there: binary 110 becomes 111, so 6 turns into 7.
    uint32_t flags = 6;
    EXPECT_EQ(FinaleExtensionInit(0, &flags), 1);
    EXPECT_EQ(flags, 7u);
    flags = 0xFFFFFFFE;
    FinaleExtensionInit(99, &flags);
    EXPECT_EQ(flags, 0xFFFFFFFFu);
}

// Builds an expected field: the text, then zeros up to size. Text of size characters or more would
// fill it without a terminator.
std::vector<unsigned char> Field(const char* text, size_t size) {
    std::vector<unsigned char> field(size, 0);
    std::memcpy(field.data(), text, std::min(std::strlen(text), size));
    return field;
}

TEST(EntryPoints, EightBitRecordIsFilledByteForByte) {
    // Four bytes longer than the 196-byte record (three fields of 64 and 4 zero bytes), so that an
    // overrun shows at record[196].
    unsigned char record[200];
    std::memset(record, 0xAB, sizeof record);
    EXPECT_EQ(FinaleExtensionEnumerate(0, 0, record), 1);
    EXPECT_EQ(std::vector<unsigned char>(record, record + 64), Field("Ardo Measure Numbers...", 64));
    // The description is cut to 63 characters so that a terminator still fits the field.
    std::string description = "Tools for manipulating measure number regions and measure numbers.";
    EXPECT_EQ(std::vector<unsigned char>(record + 64, record + 128), Field(description.substr(0, 63).c_str(), 64));
    EXPECT_EQ(record[127], 0);
    EXPECT_EQ(std::vector<unsigned char>(record + 128, record + 192), Field("Measure Numbers", 64));
    EXPECT_EQ(std::vector<unsigned char>(record + 192, record + 196), std::vector<unsigned char>(4, 0));
    EXPECT_EQ(record[196], 0xAB) << "nothing written past the record";
}

TEST(EntryPoints, EightBitEnumerationFillsForEveryIndexBelowOne) {
    // The index is taken as a signed 16-bit number: 0x10000 becomes 0 and is filled, 0x10001
    // becomes 1 and is refused, 0xFFFF becomes -1 and is filled.
    struct Case {
        int32_t index;
        int32_t result;
    } cases[] = {{0, 1}, {-1, 1}, {-32768, 1}, {1, 0}, {2, 0}, {0x10000, 1}, {0x10001, 0}, {0xFFFF, 1}};
    for (const Case& c : cases) {
        unsigned char record[196];
        std::memset(record, 0xCD, sizeof record);
        EXPECT_EQ(FinaleExtensionEnumerate(0, c.index, record), c.result) << "index " << c.index;
        if (c.result == 0)
            for (unsigned char byte : record)
                ASSERT_EQ(byte, 0xCD) << "index " << c.index << " left the record untouched";
        else
            EXPECT_EQ(record[0], 'A');
    }
}

TEST(EntryPoints, UTF16RecordWritesTextAndTerminatorOnly) {
    unsigned char record[772];
    std::memset(record, 0x77, sizeof record);
    EXPECT_EQ(FinaleExtensionEnumerate_UTF16(0, 0, record), 1);
    // Each character takes two bytes, low byte first. For the 23-character menu text the
    // terminator is at 46 and 47, and byte 48 must still hold the marker. A failed ASSERT leaves
    // only this lambda, not the test.
    auto expectField = [&](size_t offset, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(record[offset + 2 * i], static_cast<unsigned char>(text[i]));
            ASSERT_EQ(record[offset + 2 * i + 1], 0);
        }
        EXPECT_EQ(record[offset + 2 * text.size()], 0);
        EXPECT_EQ(record[offset + 2 * text.size() + 1], 0);
        EXPECT_EQ(record[offset + 2 * text.size() + 2], 0x77) << "the rest of the field is the host's";
    };
    expectField(0, "Ardo Measure Numbers...");
    expectField(256, "Tools for manipulating measure number regions and measure numbers.");
    expectField(512, "Measure Numbers");
    EXPECT_EQ(std::vector<unsigned char>(record + 768, record + 772), std::vector<unsigned char>(4, 0));

    // Unlike the 8-bit call, this one refuses -1 as well as the indexes above 0.
    for (int32_t index : {1, -1, 2}) {
        unsigned char other[772];
        std::memset(other, 0x55, sizeof other);
        EXPECT_EQ(FinaleExtensionEnumerate_UTF16(0, index, other), 0);
        for (unsigned char byte : other) ASSERT_EQ(byte, 0x55);
    }
    EXPECT_EQ(FinaleExtensionEnumerate_UTF16(0, 0x10000, record), 1) << "only the low 16 bits count";
}

TEST(EntryPoints, InvokeKeepsTheFirstParentAndTerminateReleasesIt) {
    EXPECT_EQ(GetPluginUI(), nullptr);
    HWND first = reinterpret_cast<HWND>(0x1234);
    HWND second = reinterpret_cast<HWND>(0x5678);
    EXPECT_EQ(FinaleExtensionInvoke(first, 0, 0, 0), 0);
    ASSERT_NE(GetPluginUI(), nullptr);
    FCUI* ui = GetPluginUI();
    EXPECT_EQ(FinaleExtensionInvoke(second, 1, 2, 3), 0);
    EXPECT_EQ(GetPluginUI(), ui);
    EXPECT_EQ(ui->GetParentWindow(), first);
    EXPECT_STREQ(ui->ClassName(), "FCUI");
    // ui is not read after this point, as the object it points to is released here.
    FinaleExtensionTerminate(0);
    EXPECT_EQ(GetPluginUI(), nullptr);
    FinaleExtensionTerminate(0);  // terminating twice is harmless
    FinaleExtensionInvoke(second, 0, 0, 0);
    EXPECT_EQ(GetPluginUI()->GetParentWindow(), second) << "after termination the next invocation starts afresh";
    // Leaves no object behind for a test that runs later in the same process and expects none.
    FinaleExtensionTerminate(0);
}

TEST(EntryPoints, MenuStatusIsAlwaysAvailable) {
    EXPECT_EQ(FinaleExtensionGetMenuStatus(0), 1);
    EXPECT_EQ(FinaleExtensionGetMenuStatus(-5), 1);
}

}  // namespace
