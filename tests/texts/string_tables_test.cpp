// The string tables of the resource script: every text in every language, none left over,
// each translation with the English text's values, access key and count of sentences; and
// the language a session speaks, through the real mnhost: the display language, the settings
// key that overrides it, and an 8-bit host's code page, which must hold the language or the
// session is English.
#include "framework/fcstring.h"
#include "platform/src/resource_script.h"
#include "taskwindow/catalogue.h"
#include "tests/support/mnhost_session.h"
#include "ui/fctexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Passes the length along with the buffer, so the copy does not depend on a terminator. The cast
// needs the text's units to be 16 bits wide.
std::u16string Units(const FCString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.GetBuffer()), text.GetLength());
}

// Counts without overlap, as each search resumes behind the last hit. The sought text must not be
// empty: the search would then resume at the same place and never end.
size_t Count(const std::u16string& text, const std::u16string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// What a translation keeps of the English text: the values filled in ("%1" to "%9", each as
// often), the access key, and the count of sentences, so that no language says more or less.
// A sentence ends at a run of ".", "!" or "?" before a blank, the end or a capital letter (a
// text may lack the blank), or at a Japanese full stop.
struct Shape {
    std::map<char16_t, int> values;
    size_t accessKeys = 0;
    int sentences = 0;
    bool operator==(const Shape& other) const {
        return values == other.values && accessKeys == other.accessKeys && sentences == other.sentences;
    }
};

Shape ShapeOf(const std::u16string& text) {
    Shape shape;
    shape.accessKeys = Count(text, u"&");
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') ++shape.values[text[i + 1]];
        const bool wide = c == u'\u3002' || c == u'\uFF01' || c == u'\uFF1F';
        if (!wide && c != u'.' && c != u'!' && c != u'?') continue;
        size_t next = i + 1;
        while (next < text.size() &&
               (text[next] == u'.' || text[next] == u'!' || text[next] == u'?' || text[next] == u'\u3002'))
            ++next;
        const char16_t after = next < text.size() ? text[next] : u' ';
        if (wide || after == u' ' || after == u'\n' || (after >= u'A' && after <= u'Z')) ++shape.sentences;
        i = next - 1;
    }
    return shape;
}

std::string Describe(const Shape& shape) {
    std::string out = std::to_string(shape.sentences) + " sentence(s), " + std::to_string(shape.accessKeys) +
                      " access key(s), values";
    for (const auto& [digit, count] : shape.values)
        out += " %" + std::string(1, static_cast<char>(digit)) + " x" + std::to_string(count);
    return out;
}

// The comparison must see a translation that says more or less than the English text.
TEST(StringTables, TheShapeOfATextTellsWhatATranslationLost) {
    struct Pair {
        std::u16string english, other;
        bool same;
    } pairs[] = {
        {u"\"%1\" cannot run. The score was not changed.\n\nFor support: %2",
         u"\u300C%1\u300D\u3092\u5B9F\u884C\u3067\u304D\u307E\u305B\u3093\u3002\u30B9\u30B3\u30A2\u3002\n\n%2", true},
        {u"Joins regions.The settings stay.", u"Verbindet Bereiche. Die Einstellungen bleiben.", true},
        {u"A, B, C...AA, BB, CC", u"A, B, C...AA, BB, CC", true},
        {u"Type a number from %1 to %2.", u"Geben Sie eine Zahl bis %2 ein.", false},
        {u"Type a number from %1 to %2.", u"Geben Sie eine Zahl von %1 bis %1 ein.", false},
        {u"The score was not changed.", u"Die Partitur wurde nicht ge\u00E4ndert. Bitte erneut versuchen.", false},
        {u"The score was not changed. Try again.",
         u"\u30B9\u30B3\u30A2\u306F\u5909\u66F4\u3055\u308C\u3066\u3044\u307E\u305B\u3093\u3002", false},
        {u"&Apply", u"Anwenden", false},
    };
    for (const Pair& pair : pairs) {
        const Shape english = ShapeOf(pair.english), other = ShapeOf(pair.other);
        EXPECT_EQ(english == other, pair.same) << Describe(english) << " against " << Describe(other);
    }
}

// The rows of a range of texts, as the catalogue counts them.
int32_t RowsOf(int32_t first) {
    switch (first) {
    case kTextGroupName:
    case kTextGroupDescription:
        return kTaskGroupCount;
    case kTextTaskName:
    case kTextTaskDescription:
        return kTaskCount;
    case kTextNumberingStyle:
        return kNumberingStyleList.count;
    default:
        return 0;
    }
}

// Every text a table must hold, in the order of ui/fctexts.h, with each range's rows counted
// by the catalogue.
std::vector<int32_t> ListedTexts() {
    std::vector<int32_t> texts;
    for (const TextNumber& entry : kTextNumbers) {
        if (!entry.range) {
            texts.push_back(entry.number);
            continue;
        }
        EXPECT_GT(RowsOf(entry.number), 0) << "the catalogue counts no rows of the range at " << entry.number;
        for (int32_t row = 0; row < RowsOf(entry.number); ++row) texts.push_back(entry.number + row);
    }
    return texts;
}

TEST(StringTables, EveryLanguageHoldsEveryTextAndNothingElse) {
    std::ifstream in(std::string(ARDO_SOURCE_DIR) + "/resources/ardomeasurenumbers.rc", std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<int, std::u16string> strings;
    std::string error;
    ASSERT_TRUE(ardo::ParseStringTables(script, &strings, &error)) << error;
    const std::vector<int32_t> listed = ListedTexts();
    std::set<int> expected;
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        for (int32_t text : listed) expected.insert(kTextTableBase + kTextTableStride * language + text);
        // The code page check, which cannot count the rows, must come upon the same texts.
        std::vector<int32_t> checked;
        ForEachTextOf(language, [&checked](int32_t text) {
            checked.push_back(text);
            return true;
        });
        EXPECT_EQ(checked, listed) << "language " << language;
    }
    for (const auto& [id, text] : strings) EXPECT_TRUE(expected.count(id)) << "string " << id << " is no text";
    for (int id : expected) EXPECT_TRUE(strings.count(id)) << "string " << id << " is missing";

    for (int32_t number : listed) {
        FCString english;
        ASSERT_TRUE(LoadTextIn(kLanguageEnglish, number, &english)) << number;
        for (int32_t language = 1; language < kLanguageCount; ++language) {
            SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(number));
            FCString text;
            ASSERT_TRUE(LoadTextIn(language, number, &text));
            EXPECT_GT(text.GetLength(), 0u);
            const Shape expected = ShapeOf(Units(english)), shape = ShapeOf(Units(text));
            EXPECT_TRUE(shape == expected)
                << "English: " << Describe(expected) << "; this language: " << Describe(shape);
        }
    }
}

TEST(StringTables, FilledNumbersAndTextsOutsideTheTables) {
    FCString text;
    ASSERT_TRUE(LoadTextWithNumber(kTextHolesCovered, 12, &text));
    EXPECT_EQ(Units(text), u"12 measure(s) in the selection have been covered with extended measure number regions.");
    // The text still holds the sentence with 12 from above, so the zero length shows that a failed
    // load empties it instead of leaving the old content.
    EXPECT_FALSE(LoadTextIn(kLanguageEnglish, 999, &text));
    EXPECT_EQ(text.GetLength(), 0u);
    // Languages count from 0, which makes kLanguageCount the first index past the tables.
    EXPECT_FALSE(LoadTextIn(kLanguageCount, kTextErrorCaption, &text));
    // Two-letter names match in either case. A full locale such as "de-DE" gives -1, so a caller
    // has to cut it down to its language part first.
    for (const char* name : {"en", "de", "FR", "es", "it", "ja"}) EXPECT_GE(LanguageOfName(name), 0) << name;
    for (const char* name : {"", "e", "english", "de-DE", "pt"}) EXPECT_EQ(LanguageOfName(name), -1) << name;
}

// A missing or malformed example makes the parser throw, which fails the test that asked for the
// document.
json Document() {
    std::ifstream in(std::string(ARDO_SOURCE_DIR) + "/examples/cleanup.json");
    return json::parse(in);
}

// The undo step and the caption are separate fields because the English texts differ, "Cover
// Holes" against "Cover Hole Info", while each translation here uses one wording for both.
struct LanguageCase {
    const char* display;
    std::string key;  // ARDOMNUM_LANGUAGE, or empty for none
    const char* version;
    int codePage;
    const char* undo;  // the undo step of Cover Holes
    const char* caption;
};

TEST(SessionLanguage, TheDisplayLanguageTheKeyAndTheCodePage) {
    // A key that names no known language is passed over: "xx" on a French display stays French. A
    // display language without a table, such as Dutch, gives English. The code page has the last
    // word even over the key: "ja" at 1250 on the 8-bit host ends in English.
    const LanguageCase cases[] = {
        {"en-US", "", "0x12050000", 1252, "Cover Holes", "Cover Hole Info"},
        {"de-DE", "", "0x12050000", 1252, "Lücken schließen", "Lücken schließen"},
        {"de-AT", "", "0x12050000", 1252, "Lücken schließen", "Lücken schließen"},
        {"fr-CA", "", "0x12050000", 1252, "Combler les trous", "Combler les trous"},
        {"es-MX", "", "0x12050000", 1252, "Cubrir huecos", "Cubrir huecos"},
        {"it-IT", "", "0x12050000", 1252, "Copri i vuoti", "Copri i vuoti"},
        {"ja-JP", "", "0x12050000", 1252, "空白を埋める", "空白を埋める"},
        {"nl-NL", "", "0x12050000", 1252, "Cover Holes", "Cover Hole Info"},
        {"de-DE", "en", "0x12050000", 1252, "Cover Holes", "Cover Hole Info"},
        {"en-US", "ja", "0x12050000", 1252, "空白を埋める", "空白を埋める"},
        {"en-US", "IT", "0x12050000", 1252, "Copri i vuoti", "Copri i vuoti"},
        {"fr-FR", "xx", "0x12050000", 1252, "Combler les trous", "Combler les trous"},
        // An 8-bit host: its code page must hold the language.
        {"ja-JP", "", "0x10000000", 1252, "Cover Holes", "Cover Hole Info"},
        {"ja-JP", "", "0x10000000", 932, "空白を埋める", "空白を埋める"},
        {"de-DE", "", "0x10000000", 1252, "Lücken schließen", "Lücken schließen"},
        {"de-DE", "", "0x10000000", 1251, "Cover Holes", "Cover Hole Info"},
        {"en-US", "ja", "0x10000000", 1250, "Cover Holes", "Cover Hole Info"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(std::string(c.display) + " key '" + c.key + "' " + c.version + " code page " +
                     std::to_string(c.codePage));
        // Each case gets a new folder, so the key written for one case cannot decide the language
        // of the next.
        SessionFolder prefs;
        ASSERT_TRUE(prefs.Ok());
        // A foreign line with bytes beyond ASCII, placed before the key, shows whether rewriting
        // the file preserves what the plug-in does not own.
        const std::string other = "OTHER_WRITER=\xC3\xA9t\xC3\xA9\r\n";
        if (!c.key.empty())
            std::ofstream(prefs.File("ardopluginprefs.txt")) << other << "ARDOMNUM_LANGUAGE=" << c.key << "\r\n";
        // The task is asked for by its English name in every case; just the undo step and the
        // notice are expected in the session's language.
        HostSession s =
            RunTask(Document(), {"--task", "Cover Holes", "--language", c.display, "--host-version", c.version,
                                 "--codepage", std::to_string(c.codePage), "--prefs", prefs.Path()});
        ASSERT_TRUE(s.error.empty()) << s.error;
        // Comparing with a whole array also checks that the run left exactly one undo step.
        EXPECT_EQ(s.report["undo"], json::array({c.undo}));
        // Must hold before the next line reads notice 0, hence ASSERT.
        ASSERT_EQ(s.report["notices"].size(), 1u);
        EXPECT_EQ(s.report["notices"][0]["caption"], c.caption);
        if (!c.key.empty()) {
            std::ifstream in(prefs.File("ardopluginprefs.txt"), std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Read, never written: the key and the other writer's line stay, once each.
            EXPECT_NE(written.find("OTHER_WRITER=\xC3\xA9t\xC3\xA9"), std::string::npos) << written;
            // The value is searched as it was typed, so "IT" must not come back as "it". The
            // second search starts one character behind the first hit; had there been none, npos +
            // 1 wraps to 0 and the whole file is searched.
            const size_t key = written.find("ARDOMNUM_LANGUAGE=" + c.key);
            EXPECT_NE(key, std::string::npos) << written;
            EXPECT_EQ(written.find("ARDOMNUM_LANGUAGE", key + 1), std::string::npos) << written;
        }
    }
}

TEST(SessionLanguage, TheHostListsThePlugInInTheDisplayLanguage) {
    MnhostResult de = RunMnhost({"info", "--language", "de-DE", "--json"});
    // Checked before parsing, because the output of a failed run need not be JSON and the parser
    // would throw.
    ASSERT_EQ(de.status, 0) << de.err;
    EXPECT_EQ(json::parse(de.out)["description"], "Werkzeuge für Taktnummernbereiche und Taktnummern.");
    // The same description is expected from the 8-bit host version, umlaut included.
    MnhostResult old = RunMnhost({"info", "--language", "de-DE", "--host-version", "0x10000000", "--json"});
    ASSERT_EQ(old.status, 0) << old.err;
    EXPECT_EQ(json::parse(old.out)["description"], "Werkzeuge für Taktnummernbereiche und Taktnummern.");
    // A malformed language name is refused with status 2 and a message naming the option, unlike a
    // well-formed language without a table, which a session accepts and answers in English.
    MnhostResult bad = RunMnhost({"info", "--language", "german"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--language"), std::string::npos);
}

}  // namespace
