// The document file: what it reads, what it refuses, and that what it writes reads back to
// the same records.
#include "host_doc_fixture.h"

#include "host/core/user.h"

#include <nlohmann/json.hpp>

namespace {

using mnhost::Document;
using mnhost::kTagRegion;

// Most fields are compared with EXPECT, so one run reports each differing field rather than just
// the first.
void ExpectSameRecords(const Document& a, const Document& b) {
    EXPECT_EQ(a.hostVersion, b.hostVersion);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.measureCount, b.measureCount);
    EXPECT_EQ(a.measures, b.measures);
    // The loop below indexes b by a's length, so unequal lengths must stop here. ASSERT leaves
    // only this helper; the calling test carries on.
    ASSERT_EQ(a.staves.size(), b.staves.size());
    for (size_t i = 0; i < a.staves.size(); ++i) {
        EXPECT_EQ(a.staves[i].number, b.staves[i].number);
        EXPECT_EQ(a.staves[i].record, b.staves[i].record);
    }
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.fonts, b.fonts);
    EXPECT_EQ(a.currentPart, b.currentPart);
    EXPECT_TRUE(a.selection == b.selection);
}

// The chain is file, records, text, records, text. Comparing records catches anything lost between
// memory and JSON, and comparing the two texts shows that the writer gives the same output for
// what it has itself written.
TEST(HostDocument, EveryExampleReadsBackToTheSameRecords) {
    for (const char* name : {"holes-and-overlaps.json", "list-order.json", "manual-edits.json", "orchestral.json"}) {
        SCOPED_TRACE(name);
        Document doc, again;
        std::string error;
        ASSERT_TRUE(mnhost::LoadDocumentFile(std::string(ARDO_SOURCE_DIR) + "/examples/" + name, &doc, &error))
            << error;
        const std::string written = mnhost::DocumentToJson(doc);
        ASSERT_TRUE(mnhost::ParseDocument(written, "written.json", &again, &error)) << error;
        ExpectSameRecords(doc, again);
        EXPECT_EQ(mnhost::DocumentToJson(again), written);
    }
    Document orchestral;
    std::string error;
    ASSERT_TRUE(
        mnhost::LoadDocumentFile(std::string(ARDO_SOURCE_DIR) + "/examples/orchestral.json", &orchestral, &error));
    // These are lower bounds, not exact counts, so the example may grow without breaking the test,
    // but it has to stay a large score.
    EXPECT_GE(orchestral.staves.size(), 30u);
    EXPECT_GE(orchestral.measureCount, 400);
}

// Every layout keeps the bytes it does not interpret, and texts beyond their terminator.
TEST(HostDocument, BytesTheHostDoesNotInterpretSurviveWritingOut) {
    // One version for each of three record layouts, which elsewhere in this file measure 88, 196
    // and 350 bytes. The text width and the field offsets come from the layout, so the same body
    // serves all three.
    for (uint32_t version : {0x0E000000u, 0x10000000u, 0x12050000u}) {
        SCOPED_TRACE(version);
        const mnhost::RegionLayout& l = mnhost::RegionLayoutFor(version);
        std::vector<uint8_t> raw(l.size);
        // The cast keeps the low 8 bits. The values start 0x11, 0x1E, 0x2B, and because 13 is odd
        // none comes back within 256 bytes, so a byte that was moved, cleared or copied from its
        // neighbour shows up in the comparison.
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(0x11 + i * 13);
        // The terminator follows two characters: at byte 2 for 8-bit text, at bytes 4 and 5 for
        // 16-bit text. A wide terminator needs both bytes zero, hence the second assignment.
        raw[l.prefix + (l.wideText ? 4 : 2)] = 0;  // a short prefix with old bytes after it
        if (l.wideText) raw[l.prefix + 5] = 0;
        std::string hex;
        for (uint8_t b : raw) {
            // Two hex digits and the terminating zero. The leading zero in %02x matters: without
            // it, bytes below 0x10 would give one digit and shift everything after them.
            char two[3];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += two;
        }
        char head[80];
        // The head stops inside the open "raw" string, so the two documents below can close it
        // differently, one with nothing more and one with extra fields. Even with a ten-digit
        // version it is 64 characters and a terminator, which fits the buffer. The version is
        // written in decimal because it stands as a JSON number.
        std::snprintf(head, sizeof head, "{\"hostVersion\": %u, \"measures\": 4, \"regions\": [{\"raw\": \"", version);
        Document doc, again;
        std::string error;
        ASSERT_TRUE(mnhost::ParseDocument(std::string(head) + hex + "\"}]}", "t.json", &doc, &error)) << error;
        EXPECT_EQ(FirstRegion(doc), raw);
        ASSERT_TRUE(mnhost::ParseDocument(mnhost::DocumentToJson(doc), "w.json", &again, &error)) << error;
        EXPECT_EQ(FirstRegion(again), raw);

        // A field given beside raw is what the record holds; the other bytes stay.
        ASSERT_TRUE(mnhost::ParseDocument(std::string(head) + hex + "\", \"first\": 5, \"prefix\": \"Z\"}]}", "t.json",
                                          &doc, &error))
            << error;
        // This refers into the document just parsed, so it has to be taken after the parse and
        // used before doc is filled again.
        const std::vector<uint8_t>& changed = FirstRegion(doc);
        mnhost::RegionFields f = mnhost::DecodeRegion(changed, version);
        EXPECT_EQ(f.first, 5);
        EXPECT_EQ(mnhost::Utf16ToUtf8(f.prefix), "Z");
        const size_t textBytes = l.wideText ? 4 : 2;  // "Z" and its terminator
        for (size_t i = 0; i < raw.size(); ++i) {
            // Only the two bytes of "first" and the bytes of the new text are exempt. The rest of
            // the prefix field is still compared, so padding the field with zeros after "Z" would
            // fail here.
            const bool field = (i >= size_t(l.first) && i < size_t(l.first) + 2) ||
                               (i >= size_t(l.prefix) && i < size_t(l.prefix) + textBytes);
            if (!field) {
                EXPECT_EQ(raw[i], changed[i]) << "byte " << i;
            }
        }
    }
}

TEST(HostDocument, RegionFieldsMapToTheirLayouts) {
    const std::string region = R"("regions": [{"id": -3, "first": 5, "last": 8, "startNumber": 0, "style": 3,
        "prefix": "p\u00e4", "suffix": "s", "partsFollowScore": true,
        "score": {"fonts": [[2, 10, 1], [3, 11, 2], [4, 12, 3]], "showFlags": 16384, "positions": [44, -7],
                  "enclosures": ["0102030405060708090a0b0c", "000000000000000000000000"]}}])";
    Document doc;
    std::string error;
    ASSERT_TRUE(mnhost::ParseDocument("{\"hostVersion\": \"0x10000000\", " + region + "}", "t.json", &doc, &error))
        << error;
    const std::vector<uint8_t>& r = FirstRegion(doc);
    ASSERT_EQ(r.size(), 196u);
    EXPECT_EQ(Word(r, 132), 5);
    EXPECT_EQ(Word(r, 134), 9) << "one past the last measure";
    // Style 3 is stored as a start character, 0x61 for 'a', and a base of 26 in the next word.
    EXPECT_EQ(Word(r, 136), 0x61);
    EXPECT_EQ(Word(r, 138), 26);
    EXPECT_EQ(Word(r, 140), 0xFFFF) << "start number 0: offset -1";
    EXPECT_EQ(r[142], 'p');
    EXPECT_EQ(r[143], 0xE4) << "8-bit text, one byte per character";
    EXPECT_EQ(r[144], 0);
    EXPECT_EQ(r[166], 's');
    EXPECT_EQ(Word(r, 190), 0x0040 | 0x0002);
    // The id -3 in 16-bit two's complement: 65536 - 3 = 0xFFFD.
    EXPECT_EQ(Word(r, 192), 0xFFFD);
    // The font triples are three words each, so they start at bytes 0, 6 and 12. Byte 16 is the
    // last word of the third triple.
    EXPECT_EQ(Word(r, 0), 2);
    EXPECT_EQ(Word(r, 6), 3);
    EXPECT_EQ(Word(r, 12), 4);
    EXPECT_EQ(Word(r, 16), 3);
    // The first enclosure takes the 12 bytes from 18 to 29, copied in the order of its hex digits;
    // the last pair, 0c, is the 12.
    EXPECT_EQ(r[18], 1);
    EXPECT_EQ(r[29], 12);
    EXPECT_EQ(Word(r, 44), 44);
    EXPECT_EQ(Word(r, 48), 0xFFF9);
    EXPECT_EQ(Word(r, 62), 16384);

    // With no hostVersion the default, 0x12050000, applies and the record has 350 bytes. Parsing
    // into doc again replaces the record that r refers to, so r must not be read after this point.
    ASSERT_TRUE(mnhost::ParseDocument("{" + region + "}", "t.json", &doc, &error)) << error;
    const std::vector<uint8_t>& c = FirstRegion(doc);
    ASSERT_EQ(c.size(), 350u);
    EXPECT_EQ(Word(c, 140), 5);
    // Text is 16-bit here: one character takes two bytes, so 'p', U+00E4 and the terminator stand
    // at 152, 154 and 156.
    EXPECT_EQ(Word(c, 152), 'p');
    EXPECT_EQ(Word(c, 154), 0xE4);
    EXPECT_EQ(Word(c, 156), 0);
    EXPECT_EQ(Word(c, 248), 's');
    EXPECT_EQ(Word(c, 66), 16384);
    EXPECT_EQ(Word(c, 346), 0xFFFD);

    // This layout is given one font triple, one position pair's first value and one enclosure, in
    // place of the three-font block above.
    const std::string oldest = R"({"hostVersion": "0x0E000000", "regions": [{"first": 2, "last": 3, "style": 2,
        "score": {"fonts": [[7, 9, 0]], "positions": [44], "enclosures": ["0102030405060708090a0b0c"]}}]})";
    ASSERT_TRUE(mnhost::ParseDocument(oldest, "t.json", &doc, &error)) << error;
    const std::vector<uint8_t>& o = FirstRegion(doc);
    ASSERT_EQ(o.size(), 88u);
    EXPECT_EQ(Word(o, 0), 7);
    EXPECT_EQ(Word(o, 6), 2);
    // The last measure 3 is again stored as one past it.
    EXPECT_EQ(Word(o, 8), 4);
    EXPECT_EQ(Word(o, 12), 0x41);
    EXPECT_EQ(Word(o, 20), 44);
    EXPECT_EQ(o[70], 1);
    EXPECT_EQ(Word(o, 82), 0x0020);
}

// List order is the order of record numbers, not of the JSON array. Measure 101 lies in records 1,
// 3 and 4; record 4 stands earlier in the array, yet record 1 decides the text.
TEST(HostDocument, NumberTextsFollowTheStyleOfTheFirstCoveringRegionInListOrder) {
    Document doc;
    std::string error;
    ASSERT_TRUE(mnhost::ParseDocument(R"({"measures": 200, "regions": [
        {"record": 2, "first": 1, "last": 100, "style": 1, "startNumber": 1},
        {"record": 4, "first": 1, "last": 200, "style": 0, "startNumber": 1, "prefix": "[", "suffix": "]"},
        {"record": 1, "first": 101, "last": 160, "style": 3, "startNumber": 26},
        {"record": 3, "first": 1, "last": 180, "style": 4, "startNumber": 1}]})",
                                      "t.json", &doc, &error))
        << error;
    const struct {
        int16_t measure;
        const char* text;
    } cases[] = {
        {1, "a"},       {26, "z"},   {27, "aa"},
        {28, "bb"},     {53, "aaa"},  // record 2: the letter repeated
        {101, "z"},     {102, "aa"}, {103, "ab"},
        {128, "ba"},    {153, "bz"},  // record 1, first in list order: counting on
        {160, "cg"},    {161, "FE"},  // record 3 before record 4, upper case
        {181, "[181]"},
    };
    // Style 1 repeats a letter: number 28 is one full alphabet plus 2, so 'b' twice. Style 3
    // counts on: measure 160 is number 26 + 59 = 85 = 3 * 26 + 7, so "cg". In record 3, 161 = 6 *
    // 26 + 5 gives "FE".
    for (const auto& c : cases) EXPECT_EQ(doc.MeasureNumberText(c.measure), c.text) << c.measure;
    // Measure 201 is past the document's 200 measures and past every region, and gives an empty
    // text rather than an error.
    EXPECT_EQ(doc.MeasureNumberText(201), "");

    mnhost::RegionFields f;
    mnhost::ApplyRegionStyle(0, &f);
    f.prefix = u"m. ";
    EXPECT_EQ(mnhost::RegionNumberText(f, -2), "m. -2");
    // Changing the style leaves the prefix in place. Style 2 repeats capitals: 29 = 26 + 3, so 'C'
    // twice.
    mnhost::ApplyRegionStyle(2, &f);
    EXPECT_EQ(mnhost::RegionNumberText(f, 29), "m. CC");
}

TEST(HostDocument, BadDocumentsNameTheFieldAndTheProblem) {
    // The field is the full path to the value, with array positions counted from 0 although record
    // numbers start at 1. The problem is only a part of the message, so its wording can grow
    // around it.
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    } cases[] = {
        {"{\"measures\": 4,", "document", "not valid JSON"},
        {"[1, 2]", "document", "must be a JSON object"},
        {R"({"measure": 4})", "measure", "unknown key"},
        {R"({"regions": [{"first": 1, "colour": 2}]})", "regions[0].colour", "unknown key"},
        {R"({"measures": "40"})", "measures", "must be a number"},
        {R"({"measures": 4.5})", "measures", "whole number"},
        {R"({"measures": 32768})", "measures", "outside 0..32767"},
        {R"({"measures": 9, "regions": [{"first": -40000}]})", "regions[0].first", "outside -32768..32767"},
        {R"({"regions": [{"id": 32768}]})", "regions[0].id", "outside"},
        {R"({"regions": [{"record": 2}, {"record": 2}]})", "regions[1].record", "used twice"},
        {R"({"regions": [{}, {"record": 1}]})", "regions[1].record", "used twice"},
        {R"({"regions": [{"style": 5}]})", "regions[0].style", "outside 0..4"},
        {R"({"regions": [{"prefix": 3}]})", "regions[0].prefix", "must be a text"},
        {R"({"regions": [{"prefix": "0123456789012345678901234567890123456789012345678"}]})", "regions[0].prefix",
         "the field holds 47"},
        {R"({"hostVersion": "0x10000000", "regions": [{"suffix": "\u0394"}]})", "regions[0].suffix", "8-bit"},
        {R"({"hostVersion": "0x0E000000", "regions": [{"parts": {}}]})", "regions[0].parts", "no parts block"},
        {R"({"regions": [{"raw": "00"}]})", "regions[0].raw", "700 hex digits"},
        {R"({"regions": [{"score": {"fonts": [[1, 2, 3]]}}]})", "regions[0].score.fonts", "3 font triples"},
        {R"({"hostVersion": "twelve"})", "hostVersion", "not a version"},
        {R"({"hostVersion": "100000000"})", "hostVersion", "not a version"},
        {R"({"measures": 5, "measureFlags": {"6": 1024}})", "measureFlags.6", "beyond"},
        {R"({"staves": [1, 1]})", "staves[1]", "listed twice"},
        {R"({"staves": [0]})", "staves[0]", "outside 1..32767"},
        {R"({"parts": [1], "currentPart": 2})", "currentPart", "not among"},
        {R"({"measures": 5, "separateNumbers": [{"staff": 2, "measure": 1}]})", "separateNumbers[0].staff",
         "no staff 2"},
        {R"({"measures": 5, "separateNumbers": [{"staff": 1, "measure": 6}]})", "separateNumbers[0].measure",
         "outside"},
        {R"({"measures": 5, "separateNumbers": [{"staff": 1, "measure": 2}, {"staff": 1, "measure": 2, "instance": 0}]})",
         "separateNumbers[1]", "used twice"},
        {R"({"measures": 5, "selection": {"measures": [4, 6]}})", "selection.measures[1]", "outside 1..5"},
        {R"({"measures": 5, "selection": {"measures": [4, 2]}})", "selection.measures", "after last"},
        {R"({"measures": 5, "staves": [1, 2], "selection": {"slots": [1, 3]}})", "selection.slots[1]", "outside 1..2"},
        {R"({"fonts": {"x": "Arial"}})", "fonts.x", "not a number"},
    };
    for (const Case& c : cases) {
        Document doc;
        // A value none of the documents gives. It shows that parsing does not write into the
        // target before the whole document has been accepted.
        doc.measureCount = 77;
        std::string error;
        EXPECT_FALSE(mnhost::ParseDocument(c.json, "bad.json", &doc, &error)) << c.json;
        // rfind from position 0 is a starts-with test. The ": " after the field makes the match
        // exact: an error at regions[0].first cannot pass for one at regions[0].
        EXPECT_EQ(error.rfind(std::string("bad.json: ") + c.field + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(doc.measureCount, 77) << "a refused document leaves the target alone";
    }
}

TEST(HostDocument, DefaultsOfAnEmptyDocument) {
    Document doc;
    std::string error;
    ASSERT_TRUE(mnhost::ParseDocument("{}", "t.json", &doc, &error)) << error;
    Document withRegion;
    ASSERT_TRUE(mnhost::ParseDocument(R"({"regions": [{}]})", "t.json", &withRegion, &error)) << error;
    // The region is read back through the writer, so these defaults are those of the stored record
    // as the file would show it.
    const nlohmann::json region = nlohmann::json::parse(mnhost::DocumentToJson(withRegion))["regions"][0];
    EXPECT_EQ(region["record"], 1);
    EXPECT_EQ(region["startNumber"], 0) << "a missing number is 0";
    EXPECT_EQ(region["last"], 0);
    EXPECT_EQ(region["style"], 0) << "a region that says nothing of its style is in digits";
    // A stored field of the numbering given (here flags 0) is taken as it is: no style.
    ASSERT_TRUE(mnhost::ParseDocument(R"({"regions": [{"styleFlags": 0}]})", "t.json", &withRegion, &error)) << error;
    EXPECT_TRUE(nlohmann::json::parse(mnhost::DocumentToJson(withRegion))["regions"][0]["style"].is_null());
    EXPECT_EQ(doc.hostVersion, 0x12050000u);
    // A version text is hex with or without 0x; a JSON number is decimal.
    for (auto c : std::vector<std::pair<std::string, uint32_t>>{{R"("12050000")", 0x12050000u},
                                                                {R"("0x0E000000")", 0x0E000000u},
                                                                {R"("0e000000")", 0x0E000000u},
                                                                {"285212672", 0x11000000u}}) {
        Document versioned;
        // The first of the pair is the JSON token itself, quotes included, so the last row goes in
        // as a bare number: 285212672 = 17 * 2^24 = 0x11000000.
        ASSERT_TRUE(mnhost::ParseDocument("{\"hostVersion\": " + c.first + "}", "t.json", &versioned, &error)) << error;
        EXPECT_EQ(versioned.hostVersion, c.second) << c.first;
    }
    ASSERT_EQ(doc.staves.size(), 1u);
    EXPECT_EQ(doc.staves[0].number, 1);
    EXPECT_EQ(doc.staves[0].record.size(), 136u);
    EXPECT_TRUE(doc.HasPart(0));
    EXPECT_FALSE(doc.selection.present);
    const nlohmann::json out = nlohmann::json::parse(mnhost::DocumentToJson(doc));
    EXPECT_TRUE(out["measureNumberFont"].is_null());
    EXPECT_TRUE(out["selection"].is_null());
    // Part 0 is written out although the input named no parts.
    EXPECT_EQ(out["parts"], nlohmann::json::array({0}));
}

// The document file refuses a text that is not UTF-8; what the user's side shows reads it
// with the replacement character, and a sequence the end cuts off ends the text.
TEST(Utf8, StrictAndLenientReadingsOfTheSameBytes) {
    // The lenient reader gives U+FFFD for one bad byte and resumes at the next: E2 82 41 42 yields
    // two replacements, then "AB". In E2 41 the lead byte asks for three bytes and only two are
    // left, so the text ends there and the 'A' is not shown.
    struct Case {
        std::string bytes;
        bool valid;
        std::u16string shown;
    } const cases[] = {
        {"A\xC3\xA9\xE2\x82\xAC", true, u"A\u00E9\u20AC"},
        {"\xF0\x9D\x84\x9E", true, u"\U0001D11E"},
        {"\xFF\x41", false, u"\uFFFDA"},
        {"\xC3\x41", false, u"\uFFFDA"},
        {"\xE2\x82\x41\x42", false, u"\uFFFD\uFFFDAB"},
        {"A\xE2\x82", false, u"A\uFFFD"},
        {"\xE2\x41", false, u"\uFFFD"},
    };
    for (const Case& c : cases) {
        // The old content shows that a successful conversion replaces the target instead of
        // appending to it. After a refusal the target is not checked.
        std::u16string strict = u"stale";
        EXPECT_EQ(mnhost::Utf8ToUtf16(c.bytes, &strict), c.valid) << c.bytes;
        if (c.valid) {
            EXPECT_EQ(strict, c.shown) << c.bytes;
        }
        EXPECT_EQ(mnhost::Utf16FromUtf8(c.bytes), c.shown) << c.bytes;
    }
}

}  // namespace
