// Texts, font names and settings folders beyond Latin-1, through the real mnhost in its code
// pages: a prefix and suffix typed, applied, kept in the settings file and applied again
// after the plug-in was loaded anew; the settings file's form for texts beyond 8 bits, read
// beside what older versions wrote; the font tasks on fonts whose names the code page
// cannot hold; and settings folders named in Cyrillic and CJK characters.
#include "tests/support/mnhost_session.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// count regions of length measures each, one after the other from measure 1, each with the
// fonts given for the layout of the version: the oldest layout has one settings block of one
// font.
testdoc::Document WithRegions(uint32_t version, int count, int length, testdoc::Font oldestFont,
                              const std::vector<testdoc::Font>& scoreFonts,
                              const std::vector<testdoc::Font>& partsFonts) {
    testdoc::Document doc(version);
    for (int i = 0; i < count; i++)
        doc.Add(testdoc::Region(length * i + 1, length * i + length)
                    .Record(i + 1)
                    .Id(i + 1)
                    .StartNumber(1)
                    .Oldest(testdoc::OldestBlock().Font(oldestFont))
                    .Score(testdoc::Block().Fonts(scoreFonts))
                    .Parts(testdoc::Block().Fonts(partsFonts)));
    return doc;
}

// Fourteen two-measure regions in the layout of the version, every font Times New Roman.
json TextDocument(uint32_t version) {
    testdoc::Document doc = WithRegions(version, 14, 2, {1, 10, 0}, {{1, 10, 0}, {1, 10, 0}, {1, 10, 0}},
                                        {{1, 10, 0}, {1, 10, 0}, {1, 10, 0}});
    doc.Measures(28).Fonts({{1, "Times New Roman"}});
    return doc.Json();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text typed into region 1, then the plug-in unloaded and loaded again and Apply
// pressed on region 2 with the fields as the settings file gave them back.
const char kReopenScript[] = R"(load
invoke
task "Prefix/Suffix"
select 1-2
field 1 %PREFIX%
field 2 %SUFFIX%
apply
close
unload
load
invoke
select 3-4
apply
close
unload
)";

std::string ReopenScript(const std::string& prefix, const std::string& suffix) {
    std::string script = kReopenScript;
    script.replace(script.find("%PREFIX%"), 8, Quoted(prefix));
    script.replace(script.find("%SUFFIX%"), 8, Quoted(suffix));
    return script;
}

const std::string kTwentyTwo(22, 'x'), kTwentyThree(23, 'x');

struct TextCase {
    const char* what;
    std::string prefix, suffix;
    // As the UTF-16 host versions store them (24 units at most, never half a character).
    std::string wide_prefix, wide_suffix;
};

const TextCase kTexts[] = {
    {"Latin-1", "Takt é ü ß", "", "Takt é ü ß", ""},
    {"Cyrillic and the euro", "Такт", "€", "Такт", "€"},
    {"Greek and quotation marks", "Μέτρο “", "”", "Μέτρο “", "”"},
    {"CJK and the numero sign", "第", "№", "第", "№"},
    {"a symbol outside the BMP", "𝄋", "Č ř", "𝄋", "Č ř"},
    {"24 units ending in a surrogate pair, and 25 cut before it", kTwentyTwo + "🎵", kTwentyThree + "🎵",
     kTwentyTwo + "🎵", kTwentyThree},
};

class TextsAcrossVersions : public testing::TestWithParam<uint32_t> {};

// Every text survives typing, applying, closing, reloading and applying again. The UTF-16
// versions keep it exactly; the 8-bit versions keep what the host's 8-bit dialog gave, the
// same in both regions and in either code page.
TEST_P(TextsAcrossVersions, ATypedTextComesBackFromTheSettingsFile) {
    const uint32_t version = GetParam();
    const bool wide = version >= 0x11000000u;
    for (const char* codePage : {"1252", "1251"}) {
        for (const TextCase& c : kTexts) {
            SCOPED_TRACE(std::string(c.what) + ", code page " + codePage);
            const HostSession s =
                RunHostSession(TextDocument(version), ReopenScript(c.prefix, c.suffix), {"--codepage", codePage});
            ASSERT_EQ(s.error, "");
            EXPECT_EQ(s.report["undo"], json::array({"Prefix/Suffix", "Prefix/Suffix"}));
            const json& regions = s.Document()["regions"];
            EXPECT_EQ(regions[1]["prefix"], regions[0]["prefix"]);
            EXPECT_EQ(regions[1]["suffix"], regions[0]["suffix"]);
            if (wide) {
                EXPECT_EQ(regions[0]["prefix"], c.wide_prefix);
                EXPECT_EQ(regions[0]["suffix"], c.wide_suffix);
            }
            EXPECT_EQ(regions[2]["prefix"], "") << "only the selected regions change";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, TextsAcrossVersions,
                         testing::Values(0x0E000000u, 0x10000000u, 0x11000000u, 0x12050000u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "v" + HexVersion(info.param).substr(2);
                         });

// The 8-bit dialogs give what the code page holds: Cyrillic in 1251 (its bytes, which the old
// record layouts keep as they are), "?" in 1252.
TEST(TextsThroughEightBitDialogs, TheCodePageDecidesWhatArrives) {
    struct Case {
        const char* codePage;
        std::string stored;  // the record's bytes, read by the document as Latin-1
    } cases[] = {
        {"1252", "???? é"}, {"1251", "\xC3\x92\xC3\xA0\xC3\xAA\xC3\xB2 ?"},  // 0xD2 0xE0 0xEA 0xF2: "Такт" in 1251
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const HostSession s =
            RunHostSession(TextDocument(0x10000000u), ReopenScript("Такт é", ""), {"--codepage", c.codePage});
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.Document()["regions"][0]["prefix"], c.stored);
        EXPECT_EQ(s.Document()["regions"][1]["prefix"], c.stored);
    }
}

// An 8-bit field holds 23 bytes and the terminator: in a double-byte code page the cut falls
// between characters, never after a lead byte.
TEST(TextsThroughEightBitDialogs, TheCutFallsOnACharacterOfTheCodePage) {
    const std::string kTwelve = "第一小節第一小節第一小節";  // 24 bytes in 932
    struct Case {
        const char* what;
        const char* codePage;
        std::string typed;
        std::string stored;  // the record's bytes, read by the document as Latin-1
    } cases[] = {
        {"twelve double-byte characters: eleven are kept", "932", kTwelve,
         "\xC2\x91\xC3\xA6\xC2\x88\xC3\xAA\xC2\x8F\xC2\xAC\xC2\x90\xC3\x9F\xC2\x91\xC3\xA6\xC2\x88\xC3\xAA\xC2\x8F\xC2"
         "\xAC"
         "\xC2\x90\xC3\x9F\xC2\x91\xC3\xA6\xC2\x88\xC3\xAA\xC2\x8F\xC2\xAC"},
        {"a single-byte katakana first: 23 bytes, all kept", "932", "ｱ" + kTwelve.substr(3),
         "\xC2\xB1\xC2\x88\xC3\xAA\xC2\x8F\xC2\xAC\xC2\x90\xC3\x9F\xC2\x91\xC3\xA6\xC2\x88\xC3\xAA\xC2\x8F\xC2\xAC"
         "\xC2\x90\xC3\x9F\xC2\x91\xC3\xA6\xC2\x88\xC3\xAA\xC2\x8F\xC2\xAC\xC2\x90\xC3\x9F"},
        {"a single-byte code page cuts at 23", "1252", std::string(24, 'x'), std::string(23, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostSession s =
            RunHostSession(TextDocument(0x10000000u), ReopenScript(c.typed, ""), {"--codepage", c.codePage});
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.Document()["regions"][0]["prefix"], c.stored);
        EXPECT_EQ(s.Document()["regions"][1]["prefix"], c.stored);
    }
}

// --- The settings file's form ----------------------------------------------------------

const char kTypeOnce[] = R"(load
invoke
task "Prefix/Suffix"
field 1 %PREFIX%
field 2 "s"
task "Create"
close
unload
)";

const char kApplyRemembered[] = R"(load
invoke
task "Prefix/Suffix"
select 1-2
apply
close
unload
)";

struct PrefsRun {
    HostSession session;
    std::string file;  // the preferences file afterwards
};

// A session on a settings folder that starts with the given file (none when empty), in a
// host of the version and, when given, the code page.
PrefsRun RunWithPrefs(const std::string& script, const std::string& before, uint32_t version = 0x12050000u,
                      const std::string& codePage = "") {
    SessionFolder prefs;
    if (!before.empty()) std::ofstream(prefs.File("ardopluginprefs.txt"), std::ios::binary) << before;
    PrefsRun r;
    std::vector<std::string> args{"--prefs", prefs.Path()};
    if (!codePage.empty()) args.insert(args.end(), {"--codepage", codePage});
    r.session = RunHostSession(TextDocument(version), script, args);
    r.file = ReadFile(prefs.File("ardopluginprefs.txt"));
    return r;
}

std::string TypeOnce(const std::string& prefix) {
    std::string script = kTypeOnce;
    script.replace(script.find("%PREFIX%"), 8, Quoted(prefix));
    return script;
}

std::vector<std::string> LinesWith(const std::string& file, const std::string& start) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < file.size()) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        if (line.compare(0, start.size(), start) == 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

TEST(TextsInTheSettingsFile, EightBitTextsStayByteForByteAndAllButAsciiGetASecondPair) {
    struct Case {
        const char* what;
        std::string prefix;
        std::vector<std::string> lines;  // the lines of the file that start with ARDOMNUM_PREFIX
    } cases[] = {
        {"Latin-1, one byte per character as always, and what they are for an 8-bit host",
         "Takt é ü ß",
         {"ARDOMNUM_PREFIX=Takt \xE9 \xFC \xDF", "ARDOMNUM_PREFIX_UTF16=00540061006B0074002000E9002000FC002000DF"}},
        {"ASCII alone", "m. ", {"ARDOMNUM_PREFIX=m."}},
        {"a question mark typed is no stand-in", "??", {"ARDOMNUM_PREFIX=??"}},
        {"Cyrillic", "Такт", {"ARDOMNUM_PREFIX=????", "ARDOMNUM_PREFIX_UTF16=04220430043A0442"}},
        {"a surrogate pair is one character", "a🎵", {"ARDOMNUM_PREFIX=a?", "ARDOMNUM_PREFIX_UTF16=0061D83CDFB5"}},
        {"a character whose low byte is a line end", "č", {"ARDOMNUM_PREFIX=?", "ARDOMNUM_PREFIX_UTF16=010D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrefsRun r = RunWithPrefs(TypeOnce(c.prefix), "");
        ASSERT_EQ(r.session.error, "");
        EXPECT_EQ(LinesWith(r.file, "ARDOMNUM_PREFIX"), c.lines);
        EXPECT_EQ(LinesWith(r.file, "ARDOMNUM_SUFFIX"), std::vector<std::string>{"ARDOMNUM_SUFFIX=s"});
    }
}

// What older versions wrote is read as they meant it: the second pair counts only while the
// first holds exactly its "?" form, and a text that fits 8 bits takes the second pair away.
TEST(TextsInTheSettingsFile, TheSecondPairNeverOverridesWhatAnOlderVersionWrote) {
    struct Case {
        const char* what;
        std::string file;
        std::string applied;             // the prefix Apply writes into the region
        std::vector<std::string> lines;  // ARDOMNUM_PREFIX lines afterwards
    } cases[] = {
        {"the pair and its form",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=????\nARDOMNUM_PREFIX_UTF16=04220430043A0442\n",
         "Такт",
         {"ARDOMNUM_PREFIX=????", "ARDOMNUM_PREFIX_UTF16=04220430043A0442"}},
        {"in lower case, before its first pair",
         "ardomnum_prefix_utf16=04220430043a0442\nARDOMNUM_TASK=1017\nardomnum_prefix=????\n",
         "Такт",
         {}},
        {"an older version rewrote the text since",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=Bar\nARDOMNUM_PREFIX_UTF16=04220430043A0442\n",
         "Bar",
         {"ARDOMNUM_PREFIX=Bar"}},
        {"an older version's question marks of another length",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=???\nARDOMNUM_PREFIX_UTF16=04220430043A0442\n",
         "???",
         {"ARDOMNUM_PREFIX=???"}},
        {"an older version's bytes, no second pair",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=\"0:B\n",
         "\"0:B",
         {"ARDOMNUM_PREFIX=\"0:B"}},
        {"digits that are no units",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=04G2\n",
         "?",
         {"ARDOMNUM_PREFIX=?"}},
        {"units that fit 8 bits are not what a \"?\" stands for",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=00E9\n",
         "?",
         {"ARDOMNUM_PREFIX=?"}},
        {"a low surrogate before a high one is no text",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=DC00D800\n",
         "?",
         {"ARDOMNUM_PREFIX=?"}},
        {"a high surrogate alone is no text",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=D800\n",
         "?",
         {"ARDOMNUM_PREFIX=?"}},
        {"a zero unit is no text",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=0000\n",
         "?",
         {"ARDOMNUM_PREFIX=?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrefsRun r = RunWithPrefs(kApplyRemembered, c.file);
        ASSERT_EQ(r.session.error, "");
        EXPECT_EQ(r.session.Document()["regions"][0]["prefix"], c.applied);
        if (!c.lines.empty()) {
            EXPECT_EQ(LinesWith(r.file, "ARDOMNUM_PREFIX"), c.lines);
        }
    }
}

// One settings file, hosts of both kinds: each shows the characters the writer meant, in what
// it can hold ("?" for what it cannot), and an 8-bit host keeps the exact form of a text it
// did not change, so that it is not lost for the hosts that can show it.
TEST(TextsInTheSettingsFile, EveryHostReadsTheCharactersTheWriterMeant) {
    // "Гость 第" as a UTF-16 host writes it.
    const std::string wideWritten =
        "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=????? ?\nARDOMNUM_PREFIX_UTF16=0413043E04410442044C00207B2C\n";
    struct Case {
        const char* what;
        std::string file;
        uint32_t version;
        std::string codePage;
        std::string applied;             // the region's prefix as the document shows it
        std::vector<std::string> lines;  // ARDOMNUM_PREFIX lines afterwards
    } cases[] = {
        {"a UTF-16 text in an 8-bit host at 1252: what the code page cannot hold is \"?\"",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=0416\n",
         0x10000000u,
         "1252",
         "?",
         {"ARDOMNUM_PREFIX=?", "ARDOMNUM_PREFIX_UTF16=0416"}},
        {"the same at 1251, where it is a byte of the code page",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=?\nARDOMNUM_PREFIX_UTF16=0416\n",
         0x10000000u,
         "1251",
         "\xC3\x86",  // 0xC6, "Ж" in 1251, read by the document as Latin-1
         {"ARDOMNUM_PREFIX=?", "ARDOMNUM_PREFIX_UTF16=0416"}},
        {"Cyrillic and CJK at 1251",
         wideWritten,
         0x10000000u,
         "1251",
         "\xC3\x83\xC3\xAE\xC3\xB1\xC3\xB2\xC3\xBC ?",  // C3 EE F1 F2 FC 20 3F
         {"ARDOMNUM_PREFIX=????? ?", "ARDOMNUM_PREFIX_UTF16=0413043E04410442044C00207B2C"}},
        {"Latin-1 at 1251: the bytes are not taken for Cyrillic",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=Takt \xE9\nARDOMNUM_PREFIX_UTF16=00540061006B0074002000E9\n",
         0x10000000u,
         "1251",
         "Takt ?",
         {"ARDOMNUM_PREFIX=Takt \xE9", "ARDOMNUM_PREFIX_UTF16=00540061006B0074002000E9"}},
        {"an 8-bit host's bytes at 1251, read by a UTF-16 host",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=\xC3\xEB.\nARDOMNUM_PREFIX_UTF16=0413043B002E\nARDOMNUM_PREFIX_CODEPAGE="
         "1251\n",
         0x12050000u,
         "1252",
         "Гл.",
         {"ARDOMNUM_PREFIX=\xC3\xEB.", "ARDOMNUM_PREFIX_UTF16=0413043B002E", "ARDOMNUM_PREFIX_CODEPAGE=1251"}},
        {"the same bytes with another code page named are not that text",
         "ARDOMNUM_TASK=1017\nARDOMNUM_PREFIX=\xC3\xEB.\nARDOMNUM_PREFIX_UTF16=0413043B002E\nARDOMNUM_PREFIX_CODEPAGE="
         "1252\n",
         0x12050000u,
         "1252",
         "Ãë.",
         {"ARDOMNUM_PREFIX=\xC3\xEB.", "ARDOMNUM_PREFIX_UTF16=00C300EB002E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrefsRun r = RunWithPrefs(kApplyRemembered, c.file, c.version, c.codePage);
        ASSERT_EQ(r.session.error, "");
        EXPECT_EQ(r.session.Document()["regions"][0]["prefix"], c.applied);
        EXPECT_EQ(LinesWith(r.file, "ARDOMNUM_PREFIX"), c.lines);
    }

    // Typed in an 8-bit host at 1251, then read by a UTF-16 host and by an 8-bit host at 1252.
    const PrefsRun typed = RunWithPrefs(TypeOnce("Гл."), "", 0x10000000u, "1251");
    ASSERT_EQ(typed.session.error, "");
    EXPECT_EQ(LinesWith(typed.file, "ARDOMNUM_PREFIX"),
              (std::vector<std::string>{"ARDOMNUM_PREFIX=\xC3\xEB.", "ARDOMNUM_PREFIX_UTF16=0413043B002E",
                                        "ARDOMNUM_PREFIX_CODEPAGE=1251"}));
    const PrefsRun wide = RunWithPrefs(kApplyRemembered, typed.file, 0x12050000u, "1252");
    EXPECT_EQ(wide.session.Document()["regions"][0]["prefix"], "Гл.");
    const PrefsRun narrow = RunWithPrefs(kApplyRemembered, typed.file, 0x10000000u, "1252");
    EXPECT_EQ(narrow.session.Document()["regions"][0]["prefix"], "??.");
}

// --- Fonts -------------------------------------------------------------------------------

// Four regions on fonts named in Cyrillic and Japanese, and on two numbers of one name; the
// parts side's third font has a number the host does not know.
json FontDocument(uint32_t version) {
    testdoc::Document doc =
        WithRegions(version, 4, 10, {2, 10, 0}, {{2, 10, 0}, {3, 9, 0}, {5, 8, 0}}, {{3, 10, 0}, {5, 9, 2}, {9, 8, 0}});
    doc.Measures(40)
        .Fonts({{1, "Times New Roman"}, {2, "Шрифт"}, {3, "明朝 体"}, {4, "Arial"}, {5, "Arial"}})
        .MeasureNumberFont({3, 11, 1});
    return doc.Json();
}

TEST(FontsBeyondTheCodePage, TheFontTasksKeepEveryFontNumber) {
    struct Case {
        const char* task;
        std::vector<std::string> controls;
        json score, parts, oldest;
    } cases[] = {
        {"Font Size",
         {"--field1", "14"},
         {{2, 14, 0}, {3, 14, 0}, {5, 8, 0}},
         {{3, 14, 0}, {5, 14, 2}, {9, 8, 0}},
         {{2, 14, 0}}},
        {"Relative Font Size",
         {"--field1", "150"},
         {{2, 15, 0}, {3, 13, 0}, {5, 8, 0}},
         {{3, 15, 0}, {5, 13, 2}, {9, 8, 0}},
         {{2, 15, 0}}},
        {"Font Style",
         {"--popup1", "2", "--popup2", "1"},
         {{2, 10, 1}, {3, 9, 1}, {5, 8, 0}},
         {{3, 10, 1}, {5, 9, 1}, {9, 8, 0}},
         {{2, 10, 1}}},
        {"Default Font", {}, {{3, 11, 1}, {3, 11, 1}, {5, 8, 0}}, {{3, 11, 1}, {3, 11, 1}, {9, 8, 0}}, {{3, 11, 1}}},
    };
    for (uint32_t version : {0x0E000000u, 0x10000000u, 0x12050000u}) {
        for (const char* codePage : {"1252", "1251", "932"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.task) + ", code page " + codePage + ", " + HexVersion(version));
                std::vector<std::string> args{"--task", c.task, "--measures", "1-10", "--codepage", codePage};
                args.insert(args.end(), c.controls.begin(), c.controls.end());
                const HostSession s = RunTask(FontDocument(version), args);
                ExpectEnded(s, c.task);
                json expected = Records(s.input);
                if (testdoc::OldestLayout(version)) {
                    expected["regions"][0]["score"]["fonts"] = c.oldest;
                } else {
                    expected["regions"][0]["score"]["fonts"] = c.score;
                    expected["regions"][0]["parts"]["fonts"] = c.parts;
                }
                json after = Records(s.Document());
                // The host still answers FX_FontNameToNum for the names it handed out, and a
                // "?" name it has not seen joins its font table; no region uses it.
                after["fonts"] = expected["fonts"];
                EXPECT_EQ(after, expected);
            }
        }
    }
}

// --- Settings folders --------------------------------------------------------------------

const char kSettingsRoundTrip[] = R"(load
invoke
task "Font Size"
field 1 30
task "Prefix/Suffix"
field 1 "Такт"
task "Create"
close
unload
load
invoke
task "Prefix/Suffix"
select 1-2
apply
close
unload
)";

TEST(SettingsFolders, AFolderNamedInCyrillicAndCjkIsReadAndWritten) {
    struct Case {
        uint32_t version;
        const char* codePage;
        bool reached;  // whether the host's form of the folder names it
    } cases[] = {
        {0x12050000u, "1252", true},
        {0x11000000u, "1252", true},
        {0x11000000u, "932", true},
        // Below 0x11000000 the folder comes in the code page: 932 holds both scripts, 1252
        // neither, so the host's folder is another one, which does not exist.
        {0x10000000u, "932", true},
        {0x10000000u, "1252", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HexVersion(c.version) + ", code page " + c.codePage);
        SessionFolder base;
        const std::string folder = base.File("Гость 第");
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        const HostSession s =
            RunHostSession(TextDocument(c.version), kSettingsRoundTrip, {"--prefs", folder, "--codepage", c.codePage});
        ASSERT_EQ(s.error, "");
        const std::string file = ReadFile(folder + "/ardopluginprefs.txt");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(base.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Гость 第"}) << "nothing lands beside the folder";
        if (!c.reached) {
            EXPECT_EQ(file, "");
            continue;
        }
        EXPECT_EQ(LinesWith(file, "ARDOMNUM_FONTSIZE="), std::vector<std::string>{"ARDOMNUM_FONTSIZE=30"});
        if (c.version >= 0x11000000u) {
            EXPECT_EQ(s.Document()["regions"][0]["prefix"], "Такт") << "the text came back from the folder";
        }
    }
}

TEST(SettingsFolders, TheHostRefusesACodePageItDoesNotOffer) {
    for (const char* codePage : {"1258", "65001", "0", "x"}) {
        SCOPED_TRACE(codePage);
        const HostSession s = RunTask(TextDocument(0x12050000u), {"--task", "Count Regions", "--codepage", codePage});
        EXPECT_EQ(s.run.status, 2);
        EXPECT_NE(s.run.err.find("--codepage"), std::string::npos) << s.run.err;
    }
}

}  // namespace
