// A text setting's three pairs taken and written directly, for what the sessions of the texts
// tests cannot reach: code pages the file names that stand for none, line ends in an exact
// form, digits in lower case, pairs that another writer took away, and a text loaded afresh.
#include "settings/fcsettingspairs.h"
#include "settings/textsetting.h"
#include "shell/hostversion.h"

#include <ardo_platform.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWideHost = 0x12050000;
constexpr uint32_t kEightBitHost = 0x10000000;

// The host's version and code page for one case, put back as every other test expects them.
struct HostOf {
    HostOf(uint32_t version, UINT codePage) {
        SetHostVersion(version);
        ArdoSetAnsiCodePage(codePage);
    }
    ~HostOf() {
        SetHostVersion(kInterfaceVersion);
        ArdoSetAnsiCodePage(1252);
    }
};

// "KEY=value" lines, the value's bytes one unit each, as the file reader gives them.
void Fill(FCSettingsPairs* pairs, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        pairs->SetPair(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str());
    }
}

std::vector<std::string> Lines(const FCSettingsPairs& pairs) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < pairs.GetCount(); ++i) {
        FCSettingsPair* pair = pairs.GetItemAt(i);
        lines.push_back(std::string(pair->GetKey()->GetCString()) + "=" + pair->GetValue()->GetCString());
    }
    return lines;
}

std::u16string Units(const FCString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(TextUnits(&text)), text.GetLength());
}

void SetUnits(FCString* text, const std::u16string& units) {
    text->SetUTF16(reinterpret_cast<const uint16_t*>(units.data()), static_cast<uint32_t>(units.size()));
}

TEST(TextSetting, TheExactFormCountsOnlyWhereItNamesWhatTheBytesAre) {
    struct Case {
        const char* what;
        uint32_t version;
        UINT codePage;
        std::vector<std::string> file;
        std::u16string text;  // what the setting becomes
        bool exact;           // whether it came from the exact form
    } cases[] = {
        {"a code page of 0 is no code page, not the one this machine has",
         kWideHost,
         1251,
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=0"},
         u"\u00C3\u00EB.",
         false},
        {"the code page the file names, not this machine's",
         kWideHost,
         1252,
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=1251"},
         u"\u0413\u043B.",
         true},
        {"digits in lower case", kWideHost, 1252, {"P=?", "P_UTF16=042f"}, u"\u042F", true},
        {"a line end of the exact form is no line end in an 8-bit host",
         kEightBitHost,
         1252,
         {"P=??", "P_UTF16=0416000A"},
         u"??",
         true},
        {"an older version's bytes alone", kWideHost, 1252, {"P=\xE9"}, u"\u00E9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOf host(c.version, c.codePage);
        FCSettingsPairs pairs;
        Fill(&pairs, c.file);
        // What an earlier loading left: a loading that finds no exact form forgets it.
        LoadedText loaded;
        loaded.loaded = true;
        loaded.text.SetCString("earlier");
        FCString text("earlier");
        ASSERT_TRUE(LoadTextSetting(pairs, "p", &text, &loaded));
        EXPECT_EQ(Units(text), c.text);
        EXPECT_EQ(loaded.loaded, c.exact);
        if (c.exact) {
            EXPECT_EQ(Units(loaded.text), c.text);
        }
    }

    HostOf host(kWideHost, 1252);
    FCSettingsPairs pairs;
    Fill(&pairs, {"PREFIX=a"});
    LoadedText loaded;
    FCString text("kept");
    EXPECT_FALSE(LoadTextSetting(pairs, "P", &text, &loaded));
    EXPECT_EQ(std::string(text.GetCString()), "kept");
    EXPECT_FALSE(loaded.loaded);
}

TEST(TextSetting, WritingLeavesNoPairBehindThatNoLongerHolds) {
    struct Case {
        const char* what;
        uint32_t version;
        std::vector<std::string> file;
        std::u16string text;
        std::u16string loaded;  // the text as loaded from its exact form, if it was
        std::vector<std::string> after;
    } cases[] = {
        {"a plain ASCII text takes both other pairs away",
         kEightBitHost,
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=1251", "Q=1"},
         u"m.",
         u"",
         {"P=m.", "Q=1"}},
        {"a UTF-16 host's bytes name no code page",
         kWideHost,
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=1251"},
         u"\u0416",
         u"",
         {"P=?", "P_UTF16=0416"}},
        {"a text as loaded stays as the file has it",
         kWideHost,
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=1251"},
         u"\u0413\u043B.",
         u"\u0413\u043B.",
         {"P=\xC3\xEB.", "P_UTF16=0413043B002E", "P_CODEPAGE=1251"}},
        {"a text as loaded is written again where another writer took its pair away",
         kWideHost,
         {"Q=1"},
         u"\u0416",
         u"\u0416",
         {"Q=1", "P=?", "P_UTF16=0416"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostOf host(c.version, 1251);
        FCSettingsPairs pairs;
        Fill(&pairs, c.file);
        FCString text;
        SetUnits(&text, c.text);
        LoadedText loaded;
        loaded.loaded = !c.loaded.empty();
        SetUnits(&loaded.text, c.loaded);
        StoreTextSetting(&pairs, "P", &text, loaded);
        EXPECT_EQ(Lines(pairs), c.after);
    }
}

}  // namespace
