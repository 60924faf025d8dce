// Measure number regions in the three record layouts, read and written through the host and
// read back through the host's own decoding of the records.
#include "framework/fcfontinfo.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcstring.h"
#include "framework_fixture.h"

#include <string>
#include <vector>

namespace {

using mnhost::Bytes;
using mnhost::RecordKey;
using nlohmann::json;

// Each test walks the layout table, starts a host of that version with a JSON document or a raw
// record, changes or reads the region through the framework class, and compares the result with
// the expected bytes or with the document the host writes back. The two flags separate the oldest
// layout from the current one, and both false means the layout in between. The host has to be set
// up before a region is used, because the running version decides which offsets apply. Later tests
// leave the table and check measure arithmetic, missing host functions and enclosure views against
// fixed offsets.
struct LayoutCase {
    uint32_t hostVersion;
    bool oldest;
    bool current;
    uint32_t size;
};
// A host version picks the newest layout it reaches: 0x10000000 lies below 0x11000000, so it still
// gets the 196-byte record. The last two rows expect the same 350 bytes, which shows that a later
// host keeps using the current layout.
const LayoutCase kLayouts[] = {
    {0x0E000000, true, false, 88},
    {0x10000000, false, false, 196},
    {0x11000000, false, true, 350},
    {0x12050000, false, true, 350},
};

// Builds a document with one region whose two blocks differ in every value, so a read from the
// wrong block shows up. A font entry is number, size and effects: [1, 20, 2] is Times New Roman at
// 20 with effects 2. The oldest layout gets a single score block with one font, one position and
// one enclosure.
std::string RegionDoc(const LayoutCase& c) {
    const std::string block = R"("fonts": [[2, 10, 0], [2, 11, 0], [2, 12, 0]], "showFlags": 8192,
                                 "positions": [44, 45], "enclosures": ["0102030405060708090A0B0C", "1112131415161718191A1B1C"])";
    const std::string parts = R"("fonts": [[1, 20, 2], [1, 21, 2], [1, 22, 2]], "showFlags": 16384,
                                 "positions": [46, 47], "enclosures": ["2122232425262728292A2B2C", "3132333435363738393A3B3C"])";
    std::string region = R"({"record": 1, "id": 7, "first": 5, "last": 8, "startNumber": 3, "style": 0,
                            "prefix": "No ", "suffix": "!", )";
    // The two branches must each close the region object themselves: the oldest literal ends with
    // the braces of "score" and of the region, the other appends "}}" for "parts" and the region.
    if (c.oldest)
        region +=
            R"("styleFlags": 136, "score": {"fonts": [[2, 10, 0]], "positions": [44], "enclosures": ["0102030405060708090A0B0C"]}})";
    else
        region += R"("partsFollowScore": false, "score": {)" + block + R"(}, "parts": {)" + parts + "}}";
    return Doc(c.hostVersion, R"("measures": 40, "fonts": {"1": "Times New Roman", "2": "Arial", "3": "Courier"},
                                 "regions": [)" +
                                  region + "]");
}

std::string Text(FCString& s) { return s.GetCString(); }

TEST(RegionLayouts, FieldsReadAsTheHostStoresThem) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.hostVersion);
        TestHost h(RegionDoc(c));
        FCMeasureNumberRegion region;
        ASSERT_TRUE(region.Load(1));
        EXPECT_EQ(region.LoadedSize(), c.size);
        // The version reported is that of the record layout, not that of the host: host 0x12050000
        // still answers 0x11000000, and host 0x10000000 answers 0x0F000200.
        EXPECT_EQ(region.Version(), c.oldest ? 0x0A000000u : c.current ? 0x11000000u : 0x0F000200u);
        EXPECT_EQ(region.GetStartMeasure(), 5);
        EXPECT_EQ(region.GetEndMeasure(), 8);
        EXPECT_FALSE(region.CoversMeasure(4));
        EXPECT_TRUE(region.CoversMeasure(5));
        EXPECT_TRUE(region.CoversMeasure(8));
        EXPECT_FALSE(region.CoversMeasure(9));
        EXPECT_EQ(region.GetStartNumber(), 3);
        EXPECT_EQ(region.GetRegionID(), 7);
        EXPECT_EQ(region.GetNumberingStyle(), 0);
        FCString prefix, suffix;
        region.GetPrefix(&prefix);
        region.GetSuffix(&suffix);
        EXPECT_EQ(Text(prefix), "No ");
        EXPECT_EQ(Text(suffix), "!");
        // The second argument asks for the parts' font. With only one block in the oldest record
        // the answer is the score's Arial 10; the newer layouts answer from the parts block with
        // Times New Roman 20.
        FCFontInfo font;
        region.GetFontInfo(&font, true);
        EXPECT_STREQ(font.GetName(), c.oldest ? "Arial" : "Times New Roman");
        EXPECT_EQ(font.GetSize(), c.oldest ? 10 : 20);
        EXPECT_EQ(font.GetEffects(), c.oldest ? 0 : 2);
        // Oldest: bit 0x0008 of the one flags word (136 = 0x0080 | 0x0008), for both sides.
        EXPECT_TRUE(region.GetShowOnTopStaff(false));
        // In the newer layouts each block has its own flags: the score's 8192 (0x2000) shows on
        // the top staff, the parts' 16384 (0x4000) on the bottom staff. So the parts' answers are
        // the reverse of the score's there, while the oldest layout answers both sides alike.
        EXPECT_EQ(region.GetShowOnTopStaff(true), c.oldest);
        EXPECT_FALSE(region.GetShowOnBottomStaff(false));
        EXPECT_EQ(region.GetShowOnBottomStaff(true), !c.oldest);
        // The document for the oldest layout says nothing about this setting; with a single block
        // the parts cannot differ from the score, so the answer is true.
        EXPECT_EQ(region.GetPartsFollowScore(), c.oldest);
        EXPECT_EQ(region.GetPositionWord(false, 0), 44);
        EXPECT_EQ(region.GetEnclosure(1)->GetBytes()[0], 0x01);
        // Enclosure 4 is the parts' second one, whose bytes start with 0x31. In the oldest layout
        // all four numbers lead to the single enclosure, which starts with 0x01.
        EXPECT_EQ(region.GetEnclosure(4)->GetBytes()[0], c.oldest ? 0x01 : 0x31);
    }
}

TEST(RegionLayouts, ChangesSavedReadBackThroughTheHost) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.hostVersion);
        TestHost h(RegionDoc(c));
        FCMeasureNumberRegion region;
        ASSERT_TRUE(region.Load(1));
        region.SetStartMeasure(11);
        region.SetEndMeasure(12);
        region.SetStartNumber(1);
        region.SetNumberingStyle(4);
        // Longer than any of the fields, so the save has to cut it: 24 units remain in the current
        // layout and 23 in the others, each leaving room for the terminator.
        FCString prefix("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");  // 30 characters
        region.SetPrefix(&prefix);
        // Character 0xE9 lies outside ASCII but fits one byte, so it can be stored in each layout.
        // The host's JSON is UTF-8, which is why it comes back as the two bytes C3 A9.
        FCString suffix("\xE9t\xE9");
        region.SetSuffix(&suffix);
        region.SetPartsFollowScore(true);
        FCFontInfo font;
        font.SetName("Courier");
        font.SetSize(14);
        font.SetEffects(FCFontInfo::kEffectBold);
        // False selects the score block. The name Courier has to be turned into the document's
        // font number 3, and bold is effects 1, so the host should list [3, 14, 1].
        region.SetFontInfo(&font, false);
        // Enclosure 3 is the score's second one, index 1 in the host's list; in the oldest record
        // it is the sole enclosure, index 0. Changing the view changes the region's own bytes, so
        // saving the region is enough.
        region.GetEnclosure(3)->SetShape(1);
        ASSERT_TRUE(region.Save());

        json r = h.Out()["regions"][0];
        EXPECT_EQ(r["first"], 11);
        EXPECT_EQ(r["last"], 12);
        EXPECT_EQ(r["startNumber"], 1);
        EXPECT_EQ(r["style"], 4);
        EXPECT_EQ(r["prefix"], c.current ? "ABCDEFGHIJKLMNOPQRSTUVWX" : "ABCDEFGHIJKLMNOPQRSTUVW");
        EXPECT_EQ(r["suffix"], "\xC3\xA9t\xC3\xA9");
        EXPECT_EQ(r["partsFollowScore"], true);
        EXPECT_EQ(r["id"], 7);
        EXPECT_EQ(r["score"]["fonts"][0], json::array({3, 14, 1}));
        const std::string enclosure = r["score"]["enclosures"][c.oldest ? 0 : 1];
        // The shape nibble is the low half of the word at offset 10: byte 10's low 4 bits.
        EXPECT_EQ(enclosure.substr(20, 2), c.oldest ? "01" : "11");
        // Neighbours of the changed font must be untouched: the parts' first font and the score's
        // second one still hold the values from the document.
        if (!c.oldest) {
            EXPECT_EQ(r["parts"]["fonts"][0], json::array({1, 20, 2}));
            EXPECT_EQ(r["score"]["fonts"][1], json::array({2, 11, 0}));
        }
    }
}

// The cut to the field never keeps the first half of a surrogate pair: the text ends one
// unit shorter instead.
TEST(RegionLayouts, ACutNeverPartsASurrogatePair) {
    const char16_t clef[] = u"\U0001D11E";  // two units
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.hostVersion);
        const uint32_t room = c.current ? 24 : 23;
        struct Case {
            uint32_t before;  // units before the pair
            // With room for 24 units, 22 before the pair lets it fit exactly and 24 are kept; 23
            // before it would split the pair, so 23 are kept; 24 before it push the whole pair out
            // and 24 are kept.
            uint32_t kept;    // units stored
        } cases[] = {{room - 2, room}, {room - 1, room - 1}, {room, room}};
        for (const Case& k : cases) {
            TestHost h(RegionDoc(c));
            FCMeasureNumberRegion region;
            ASSERT_TRUE(region.Load(1));
            std::vector<uint16_t> units(k.before, 'x');
            units.push_back(clef[0]);
            units.push_back(clef[1]);
            units.push_back(0);
            FCString text;
            text.SetUTF16(units.data());
            region.SetPrefix(&text);
            FCString stored;
            region.GetPrefix(&stored);
            ASSERT_EQ(stored.GetLength(), k.kept) << k.before << " units before the pair";
            const uint16_t last = stored.GetBuffer()[k.kept - 1];
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "a lone high surrogate at the end";
        }
    }
}

TEST(RegionLayouts, BytesTheRegionDoesNotUseSurviveTheSave) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.hostVersion);
        TestHost h(Doc(c.hostVersion, R"("measures": 40)"));
        Bytes raw(c.size);
        // The top bit is set in every byte, so none is zero and a byte that the save clears cannot
        // pass unnoticed. The low bits vary with the index, which also reveals most bytes that
        // were moved.
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(0x80 | (i * 7));
        h.doc.SetRecord(FCMeasureNumberRegion::kTag, RecordKey{1, 0, 0}, raw);

        FCMeasureNumberRegion region;
        ASSERT_TRUE(region.Load(1));
        // The layout is asked for after the host exists, since it takes no argument and follows
        // the running version. Taken earlier, the offsets could belong to another record size.
        const FCMeasureNumberRegion::Layout& l = FCMeasureNumberRegion::CurrentLayout();
        FCString text("abcdefghijklmnopqrstuvwxyz0123");
        region.SetPrefix(&text);
        region.SetNumberingStyle(3);
        ASSERT_TRUE(region.Save());

        const Bytes& saved = *h.doc.FindRecord(FCMeasureNumberRegion::kTag, RecordKey{1, 0, 0});
        // The current layout holds 25 two-byte units including the terminator, 50 bytes in all;
        // the other two hold 24 single bytes.
        const int prefixEnd = l.prefix + (c.current ? 2 * 25 : 24);
        for (int i = 0; i < static_cast<int>(c.size); ++i) {
            const bool prefixByte = i >= l.prefix && i < prefixEnd;
            // A numbering style is spread over three fields: the number base, the first character
            // and some bits of the flags word. Those and the prefix are the places the two setters
            // may write.
            const bool styleByte = (i >= l.base && i < l.base + 2) ||
                                   (i >= l.startChar && i < l.startChar + l.startCharSize) ||
                                   (i >= l.styleFlags && i < l.styleFlags + 2);
            if (!prefixByte && !styleByte) {
                EXPECT_EQ(saved[i], raw[i]) << "byte " << i;
            }
        }
        // Style 3: counted letters from "a"; the other bits of the flags word as they were.
        const uint16_t before = WordAt(raw.data(), l.styleFlags);
        EXPECT_EQ(WordAt(saved.data(), l.styleFlags), (before & ~0x00E0) | 0x0040);
        EXPECT_EQ(WordAt(saved.data(), l.base), 26);
        EXPECT_EQ(WordAt(saved.data(), l.startChar), 0x61);
        // The first character takes four bytes in the current layout. The upper word has to be
        // cleared, or the non-zero filler would remain part of the character.
        if (c.current) {
            EXPECT_EQ(WordAt(saved.data(), l.startChar + 2), 0);
        }
        EXPECT_EQ(h.Out()["regions"][0]["style"], 3);
    }
}

TEST(RegionLayouts, AppearanceCopiesTheBlocksThePartsReallyShow) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.hostVersion);
        TestHost h(Doc(c.hostVersion, R"("measures": 40)"));
        const FCMeasureNumberRegion::Layout& l = FCMeasureNumberRegion::CurrentLayout();
        FCMeasureNumberRegion source, target;
        // Index i and 0xFF - i always differ in their lowest bit, so source and target disagree at
        // every byte, and each copied or kept byte can be told apart.
        for (uint32_t i = 0; i < c.size; ++i) {
            source.GetRecordBytes()[i] = static_cast<uint8_t>(i);
            target.GetRecordBytes()[i] = static_cast<uint8_t>(0xFF - i);
        }
        const Bytes before(target.GetRecordBytes(), target.GetRecordBytes() + c.size);
        for (bool follows : {true, false}) {
            SCOPED_TRACE(follows);
            source.SetPartsFollowScore(follows);
            // The same target serves both passes, so the first pass may have changed its flags
            // word. Restoring it from the snapshot gives both passes the same starting flags.
            target.SetStyleFlags(static_cast<uint16_t>(before[l.styleFlags] | (before[l.styleFlags + 1] << 8)));
            target.CopyAppearanceFrom(&source);
            const uint8_t* t = target.GetRecordBytes();
            const uint8_t* s = source.GetRecordBytes();
            // The oldest record has no separate blocks to copy, so the call must leave every byte
            // of the target as it was.
            if (c.oldest) {
                EXPECT_EQ(Bytes(t, t + c.size), before);
                continue;
            }
            EXPECT_EQ(Bytes(t, t + l.blockSize), Bytes(s, s + l.blockSize));
            // When the source's parts follow its score, what they show is the score block, so that
            // block must land in the target's parts block too. Otherwise the source's own parts
            // block is copied.
            const uint8_t* shown = follows ? s : s + l.partsBlock;
            EXPECT_EQ(Bytes(t + l.partsBlock, t + l.partsBlock + l.blockSize), Bytes(shown, shown + l.blockSize));
            EXPECT_EQ(target.GetPartsFollowScore(), follows);
            // Measures, numbering, texts and identifier stay.
            for (int i = 2 * l.blockSize; i < static_cast<int>(c.size); ++i)
                if (i != l.styleFlags) {
                    EXPECT_EQ(t[i], before[i]) << i;
                }
            // Bit 0x02 is the follow setting and the sole bit of this word's low byte that the
            // copy may change; the others belong to the target's numbering.
            EXPECT_EQ(t[l.styleFlags] & ~0x02, before[l.styleFlags] & ~0x02);
        }
    }
}

TEST(RegionFields, EndMeasureArithmeticIsSixteenBit) {
    TestHost h(Doc(0x12050000, R"("measures": 32767, "regions": [{"record": 1, "id": 1, "first": 1, "last": 10}])"));
    FCMeasureNumberRegion region;
    region.SetStartMeasure(5);
    region.SetEndMeasure(12);
    // The record stores the measure after the last one, so an end of 12 becomes 13. The start
    // number is stored as an offset from 1 in the same way, which makes a start number of 1 a zero
    // word.
    EXPECT_EQ(region.GetStoredEndMeasure(), 13);
    region.SetStartNumber(1);
    EXPECT_EQ(WordAt(region.GetRecordBytes(), 150), 0);
    region.SetStartMeasure(7);
    // The stored end is 7, equal to the start. The range runs from the start up to but not
    // including the stored end, so it is empty.
    region.SetEndMeasure(6);  // ends before it starts: covers nothing
    EXPECT_FALSE(region.CoversMeasure(6));
    EXPECT_FALSE(region.CoversMeasure(7));

    // A last measure of 32767 would store 32768, which a 16-bit end cannot hold: the end
    // stays at the largest value, and the host reads a region that ends where it should not
    // start over at the most negative measure.
    ASSERT_TRUE(region.Load(1));
    region.SetEndMeasure(32767);
    EXPECT_EQ(region.GetStoredEndMeasure(), 32767);
    EXPECT_EQ(region.GetEndMeasure(), 32766);
    EXPECT_TRUE(region.CoversMeasure(32766));
    EXPECT_FALSE(region.CoversMeasure(-32768));
    ASSERT_TRUE(region.Save());
    EXPECT_EQ(h.Out()["regions"][0]["last"], 32766);
    // Asking for 32766 stores 32767 without any clamping, the same value as asking for 32767 did.
    // The two requests cannot be told apart once stored.
    region.SetEndMeasure(32766);
    EXPECT_EQ(region.GetStoredEndMeasure(), 32767);
}

TEST(RegionFields, TheEdgesReadAsTheTasksAndTheHostReadThem) {
    // A stored end of -32768 lies one past no measure: the region covers nothing, and none
    // runs on to 32767. A start number is the 16-bit offset plus 1, up to 32768.
    TestHost h(Doc(0x12050000, R"("measures": 32767, "regions": [
        {"record": 1, "id": 1, "first": 32000, "last": -32769, "startNumber": 32768},
        {"record": 2, "id": 2, "first": -32768, "last": -32769, "startNumber": -32767}])"));
    FCMeasureNumberRegion region;
    ASSERT_TRUE(region.Load(1));
    EXPECT_EQ(region.GetStoredEndMeasure(), -32768);
    // Taking 1 from the stored -32768 in 16 bits would wrap to 32767 and make the region cover
    // 32000 to 32767. The test of coverage must not go through such a wrapped last measure.
    for (int16_t m : {32000, 32766, 32767, -32768}) EXPECT_FALSE(region.CoversMeasure(m)) << m;
    EXPECT_EQ(region.GetStartNumber(), 32768);
    ASSERT_TRUE(region.Load(2));
    for (int16_t m : {32767, -32768}) EXPECT_FALSE(region.CoversMeasure(m)) << m;
    EXPECT_EQ(region.GetStartNumber(), -32767);
    // The stored offset runs from -32768 to 32767, so the start number runs from -32767 to 32768;
    // one step beyond either end must be refused.
    EXPECT_TRUE(FCMeasureNumberRegion::StartNumberFits(32768));
    EXPECT_TRUE(FCMeasureNumberRegion::StartNumberFits(-32767));
    EXPECT_FALSE(FCMeasureNumberRegion::StartNumberFits(32769));
    EXPECT_FALSE(FCMeasureNumberRegion::StartNumberFits(-32768));
}

TEST(RegionFields, FontsWithoutTheHostsHelp) {
    TestHost h(Doc(0x12050000, R"("measures": 4, "fonts": {"2": "Arial"})"), {"FX_FontNameToNum", "FX_FontNumToName"});
    FCMeasureNumberRegion region;
    FCFontInfo font;
    font.SetName("Arial");
    font.SetSize(9);
    region.SetFontInfo(&font, true);
    // Without the name lookup the font number becomes -1, yet the size is still written. Offset 70
    // is where the parts block begins, so its first font number and size sit at 70 and 72.
    EXPECT_EQ(static_cast<int16_t>(WordAt(region.GetRecordBytes(), 70)), -1);
    EXPECT_EQ(WordAt(region.GetRecordBytes(), 72), 9);
    EXPECT_EQ(WordAt(region.GetRecordBytes(), 0), 0) << "the score block is not touched";
    // A different name is put in first, so that reading Times New Roman afterwards proves the
    // default was written and the font was not simply left alone.
    font.SetName("Courier");
    region.GetFontInfo(&font, true);
    EXPECT_STREQ(font.GetName(), "Times New Roman");
    region.GetFontInfo(nullptr, true);
    region.SetPrefix(nullptr);
    EXPECT_EQ(WordAt(region.GetRecordBytes(), 152), 0);
}

TEST(RegionFields, EnclosureViewsFollowTheRunningLayout) {
    TestHost h(Doc(0x12050000, R"("measures": 4)"));
    FCMeasureNumberRegion region;
    // The order is score first, parts first, score second, parts second. An enclosure takes 12
    // bytes, hence 18 and 30, and the parts' places lie 70 bytes further on, at 88 and 100.
    const int places[4] = {18, 88, 30, 100};
    for (int view = 1; view <= 4; ++view) {
        FCEnclosure* e = region.GetEnclosure(view);
        EXPECT_TRUE(e->IsView());
        EXPECT_EQ(e->GetBytes(), region.GetRecordBytes() + places[view - 1]);
        EXPECT_EQ(e->DataPointer(), region.GetRecordBytes() + places[view - 1]);
    }
    EXPECT_EQ(region.GetEnclosure(0), nullptr);
    EXPECT_EQ(region.GetEnclosure(5), nullptr);
    // Changing the running version under an existing region moves its views: the offset is worked
    // out at each request, so a pointer fetched before the change should be fetched again.
    FinaleExtensionVersion(0x0E000000);
    for (int view = 1; view <= 4; ++view)
        EXPECT_EQ(region.GetEnclosure(view)->GetBytes(), region.GetRecordBytes() + 70);
}

}  // namespace
