// The preference-record translation: whole pieces, members from words of pieces, and the
// record that is judged by what the host wrote into it.
#include "framework/recordtranslation.h"
#include "framework_fixture.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using mnhost::Bytes;
using mnhost::RecordKey;
using record::PieceTag;

// Drives record::LoadEData and SaveEData against a TestHost: 12-byte pieces are seeded into its
// document, a preference tag is loaded or saved, and then the bytes, the reported size and the
// number of host calls are checked. A tag is served either by a run of whole pieces laid end to
// end or by a field table that gathers members from single words. One further record is cleared
// first and judged by its content. Buffers are filled with 0xEE beforehand so that a stray write
// shows, and call counts are reset wherever an earlier step would blur them.
constexpr uint32_t kVersion = 0x12050000;
// The two characters fill the low bytes under the fixed "pf" half, so Pref('G', 'G') is
// 0x70664747. The casts through uint8_t keep a negative char from spreading sign bits over the
// upper half.
constexpr uint32_t Pref(char a, char b) { return 0x70660000u | (uint32_t(uint8_t(a)) << 8) | uint8_t(b); }

// Writes each word low byte first whatever the machine's own order: a first word of 0x1234 becomes
// the bytes 34 12. Word n of a piece therefore sits at byte 2 * n, the offset the tests use when
// they read a word back.
Bytes Piece(uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4, uint16_t w5) {
    const uint16_t w[6] = {w0, w1, w2, w3, w4, w5};
    Bytes b(12);
    for (int i = 0; i < 6; ++i) {
        b[2 * i] = uint8_t(w[i] & 0xFF);
        b[2 * i + 1] = uint8_t(w[i] >> 8);
    }
    return b;
}

// Puts the piece straight into the document, past the translation. The default number -2 is the
// one the runs look under; only the otFI members need another.
void SeedPiece(TestHost& h, char a, char b, int16_t instance, const Bytes& bytes, int16_t number = -2) {
    h.doc.SetRecord(PieceTag(a, b), RecordKey{number, instance, 0}, bytes);
}

// Reads the document itself, so a save is verified without relying on LoadEData. The result is
// null when no such record exists, so callers that dereference it at once depend on the piece
// having been seeded.
const Bytes* FindPiece(const TestHost& h, char a, char b, int16_t instance, int16_t number = -2) {
    return h.doc.FindRecord(PieceTag(a, b), RecordKey{number, instance, 0});
}

TEST(PieceRuns, ARunLoadsAndSavesItsPiecesInOrder) {
    TestHost h(Doc(kVersion));
    // The first and last words both carry the instance, so a piece that is swapped, shifted or cut
    // short shows up.
    for (int16_t i = 0; i < 11; ++i) SeedPiece(h, '8', '8', i, Piece(i, 100 + i, 0, 0, 0, uint16_t(0xF000 + i)));
    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> buffer(140, 0xEE);
    // The size goes in as the room available and comes back as the bytes used: 140 in, 11 * 12 =
    // 132 out. The 8 bytes left over must keep their fill.
    uint32_t size = 140;
    ASSERT_EQ(record::LoadEData(Pref('G', 'G'), key, buffer.data(), &size, kVersion), 1);
    EXPECT_EQ(size, 132u);
    EXPECT_EQ(h.Calls("FX_LoadEData"), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(WordAt(buffer.data(), 12 * i), i);
        EXPECT_EQ(WordAt(buffer.data(), 12 * i + 10), 0xF000 + i);
    }
    EXPECT_EQ(buffer[132], 0xEE);

    // Byte 50 is the low byte of word 1 in piece 4, which turns from 0x68 (104) to 0x77.
    buffer[12 * 4 + 2] = 0x77;
    ASSERT_EQ(record::SaveEData(Pref('G', 'G'), key, buffer.data(), 132, kVersion), 1);
    // A run is saved whole: all 11 pieces are written though one byte changed. Field tables behave
    // differently and save only changed pieces.
    EXPECT_EQ(h.Calls("FX_SaveEData"), 11);
    EXPECT_EQ((*FindPiece(h, '8', '8', 4))[2], 0x77);
    EXPECT_EQ(*FindPiece(h, '8', '8', 5), Piece(5, 105, 0, 0, 0, 0xF005));
}

TEST(PieceRuns, SizesAndRecordNumbersAreCheckedBeforeTheHostIsAsked) {
    TestHost h(Doc(kVersion));
    SeedPiece(h, '9', '8', 2, Piece(42, 0, 0, 0, 0, 0));
    SeedPiece(h, '4', '0', 127, Piece(43, 0, 0, 0, 0, 0));
    struct Case {
        uint32_t tag;
        int16_t number;
        bool loads;
        uint16_t firstWord;
    };
    // For runs that start from the record number, number n maps to instance n - 1: pfGb 3 reads
    // instance 2, and pfSN 128 reads instance 127, the last one accepted. No piece is seeded for
    // pfGs, yet its load succeeds and gives 0 in place of the 0xEE fill.
    const Case cases[] = {
        {Pref('G', 'b'), 3, true, 42},   {Pref('G', 'b'), 5, false, 0},  {Pref('G', 'b'), 0, false, 0},
        {Pref('G', 's'), 1, true, 0},    {Pref('G', 's'), 2, false, 0},  {Pref('S', 'N'), 128, true, 43},
        {Pref('S', 'N'), 129, false, 0}, {Pref('S', 'l'), -1, false, 0}, {Pref('P', 'F'), 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        h.session.ResetCalls();
        int16_t key[3] = {c.number, 0, 0};
        uint8_t buffer[12];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t size = 12;
        EXPECT_EQ(record::LoadEData(c.tag, key, buffer, &size, kVersion), c.loads ? 1 : 0);
        // An accepted number costs one host call, as these runs have one piece; a refused number
        // costs none.
        EXPECT_EQ(h.session.TotalCalls(), c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_EQ(WordAt(buffer, 0), c.firstWord);
        }
    }

    // A buffer too small for the run is refused untouched; no buffer: only the size.
    h.session.ResetCalls();
    int16_t key[3] = {1, 0, 0};
    // pfMM has two pieces and needs 24 bytes, so 20 is too small for loading and for saving.
    uint8_t small[20];
    std::memset(small, 0xEE, sizeof small);
    uint32_t size = 20;
    EXPECT_EQ(record::LoadEData(Pref('M', 'M'), key, small, &size, kVersion), 0);
    EXPECT_EQ(small[0], 0xEE);
    EXPECT_EQ(record::SaveEData(Pref('M', 'M'), key, small, 20, kVersion), 0);
    // With no buffer the incoming size of 20 does not matter: it is replaced by the 24 bytes
    // needed and the call succeeds. Without a size pointer, by contrast, the load is refused.
    EXPECT_EQ(record::LoadEData(Pref('M', 'M'), key, nullptr, &size, kVersion), 1);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(record::LoadEData(Pref('M', 'M'), key, small, nullptr, kVersion), 0);
    EXPECT_EQ(h.session.TotalCalls(), 0);
}

// Every run of the layer, row by row: its pieces, the instance it starts from, the record
// numbers it accepts, and the sizes it insists on.
TEST(PieceRuns, EachRunUsesItsOwnPiecesFromItsOwnInstance) {
    // One expected run. The table is written out by hand here, not read from the layer, so an
    // altered piece, count, start or limit in the layer fails the test.
    struct Row {
        char pref[2];
        char piece[2];
        int count;
        bool fromNumber;  // the run starts at instance n - 1, else at 0
        int16_t limit;    // only n = 1 .. limit is accepted; 0: any n
    };
    const Row rows[] = {
        {{'G', 'D'}, {'7', '9'}, 1, false, 0},  {{'G', 'G'}, {'8', '8'}, 11, false, 0},
        {{'G', 'b'}, {'9', '8'}, 1, true, 4},   {{'G', 'd'}, {'8', '0'}, 1, false, 0},
        {{'G', 's'}, {'9', '1'}, 1, false, 1},  {{'M', 'M'}, {'2', '5'}, 2, false, 0},
        {{'N', 'D'}, {'0', '4'}, 1, false, 0},  {{'N', 'd'}, {'6', '6'}, 1, false, 0},
        {{'P', 'F'}, {'7', '7'}, 4, false, 1},  {{'S', 'C'}, {'5', '2'}, 2, false, 0},
        {{'S', 'N'}, {'4', '0'}, 1, true, 128}, {{'S', 'P'}, {'9', '4'}, 3, false, 0},
        {{'S', 'l'}, {'2', '6'}, 1, true, 15},  {{'T', 'C'}, {'8', '6'}, 5, false, 0},
        {{'T', 'I'}, {'8', '4'}, 4, false, 0},  {{'T', 'X'}, {'7', '8'}, 8, false, 0},
        {{'T', 'p'}, {'8', '5'}, 4, false, 0},  {{'T', 's'}, {'9', '0'}, 1, true, 9},
    };
    TestHost h(Doc(kVersion));
    for (const Row& r : rows) {
        const uint32_t tag = Pref(r.pref[0], r.pref[1]);
        const uint32_t full = 12u * uint32_t(r.count);
        const char a = r.piece[0], b = r.piece[1];
        SCOPED_TRACE(std::string("pf") + r.pref[0] + r.pref[1] + " (ot" + a + b + ")");
        // Each piece tells its run and its instance apart.
        auto seeded = [&](int16_t i) { return Piece(uint16_t(0xA000 + i), uint16_t(PieceTag(a, b)), 0, 0, 0, 0x5A5A); };
        // Tries both ends of the accepted range where the number moves the start: pfGb runs with 1
        // and 4, hence from instances 0 and 3. Runs with limit 1 are tried with 1 alone.
        std::vector<int16_t> numbers = {1};
        if (r.fromNumber) numbers.push_back(r.limit);
        if (r.limit == 0) numbers.push_back(300);  // any number: still from instance 0
        for (int16_t n : numbers) {
            SCOPED_TRACE("n = " + std::to_string(n));
            const int16_t start = r.fromNumber ? int16_t(n - 1) : 0;
            // Seeds one neighbour on either side of the run as well, to catch a start or count
            // that is off by one. For pfSN 128 these are instances 126 to 128; at start 0 there is
            // no lower neighbour, and -1 is skipped.
            for (int i = start - 1; i <= start + r.count; ++i)
                if (i >= 0) SeedPiece(h, a, b, int16_t(i), seeded(int16_t(i)));
            h.session.ResetCalls();
            int16_t key[3] = {n, 0, 0};
            // Room for one piece more than the run, so that an extra piece would land in the 0xEE
            // tail and be seen instead of overrunning the buffer.
            std::vector<uint8_t> buffer(full + 12, 0xEE);
            uint32_t size = full + 12;
            ASSERT_EQ(record::LoadEData(tag, key, buffer.data(), &size, kVersion), 1);
            EXPECT_EQ(size, full);
            EXPECT_EQ(h.Calls("FX_LoadEData"), r.count);
            EXPECT_EQ(h.session.TotalCalls(), r.count);
            for (int i = 0; i < r.count; ++i)
                EXPECT_EQ(Bytes(buffer.begin() + 12 * i, buffer.begin() + 12 * i + 12), seeded(int16_t(start + i)))
                    << "piece " << i;
            EXPECT_EQ(Bytes(buffer.begin() + full, buffer.end()), Bytes(12, 0xEE)) << "written past the run";

            // Byte 4 was seeded as 0 in every piece, so each one now differs from what the host
            // holds, and by a value of its own.
            for (int i = 0; i < r.count; ++i) buffer[12 * i + 4] = uint8_t(0x40 + i);
            h.session.ResetCalls();
            ASSERT_EQ(record::SaveEData(tag, key, buffer.data(), full, kVersion), 1);
            EXPECT_EQ(h.Calls("FX_SaveEData"), r.count);
            EXPECT_EQ(h.session.TotalCalls(), r.count);
            for (int i = 0; i < r.count; ++i) {
                const Bytes* stored = FindPiece(h, a, b, int16_t(start + i));
                ASSERT_NE(stored, nullptr) << "piece " << i;
                EXPECT_EQ(*stored, Bytes(buffer.begin() + 12 * i, buffer.begin() + 12 * i + 12)) << "piece " << i;
            }
            // The neighbours must still hold their seeded bytes: a save may not reach past either
            // end of the run.
            EXPECT_EQ(*FindPiece(h, a, b, int16_t(start + r.count)), seeded(int16_t(start + r.count)));
            if (start > 0) {
                EXPECT_EQ(*FindPiece(h, a, b, int16_t(start - 1)), seeded(int16_t(start - 1)));
            }
        }

        // No reset follows until the end of this row, so the final count of 0 covers the short
        // sizes, the size query and the refused numbers together.
        h.session.ResetCalls();
        int16_t key[3] = {1, 0, 0};
        std::vector<uint8_t> buffer(full, 0xEE);
        uint32_t size = full - 1;
        EXPECT_EQ(record::LoadEData(tag, key, buffer.data(), &size, kVersion), 0) << "stated size below the run";
        EXPECT_EQ(buffer, std::vector<uint8_t>(full, 0xEE));
        EXPECT_EQ(record::SaveEData(tag, key, buffer.data(), full - 1, kVersion), 0) << "stated size below the run";
        size = 0;
        EXPECT_EQ(record::LoadEData(tag, key, nullptr, &size, kVersion), 1);
        EXPECT_EQ(size, full);
        if (r.limit != 0) {
            std::vector<int16_t> refused = {int16_t(r.limit + 1)};
            if (tag != Pref('P', 'F')) refused.push_back(0);  // record 0 of pfPF is its field-table record
            for (int16_t n : refused) {
                key[0] = n;
                // Set again before each load because the call may write to it. With the full size
                // stated, the record number is the only ground left for refusing.
                size = full;
                EXPECT_EQ(record::LoadEData(tag, key, buffer.data(), &size, kVersion), 0) << "n = " << n;
                EXPECT_EQ(record::SaveEData(tag, key, buffer.data(), full, kVersion), 0) << "n = " << n;
            }
        }
        EXPECT_EQ(h.session.TotalCalls(), 0) << "refused calls must not reach the host";
    }
}

// The version word matters for saving only. Under 0x07000000 a load of pfND still reads the ot04
// piece, while a save goes to the host with the pfND tag unchanged.
TEST(PieceRuns, OldVersionSavesReachTheHostUntranslatedButLoadsAreAlwaysTranslated) {
    TestHost h(Doc(kVersion));
    SeedPiece(h, '0', '4', 0, Piece(1, 2, 3, 4, 5, 6));
    int16_t key[3] = {1, 0, 0};
    uint8_t buffer[12] = {};
    uint32_t size = 12;
    ASSERT_EQ(record::LoadEData(Pref('N', 'D'), key, buffer, &size, 0x07000000), 1);
    EXPECT_EQ(WordAt(buffer, 10), 6);
    EXPECT_EQ(h.Calls("FX_LoadEData"), 1);

    // Makes the buffer differ from the stored piece, so a save that was translated after all would
    // show in ot04.
    buffer[0] = 9;
    // The host knows no such record under that version: the call fails there.
    EXPECT_EQ(record::SaveEData(Pref('N', 'D'), key, buffer, 12, 0x07000000), 0);
    EXPECT_EQ(h.Calls("FX_SaveEData"), 1);
    EXPECT_EQ(*FindPiece(h, '0', '4', 0), Piece(1, 2, 3, 4, 5, 6));
    // The failed save must not leave a record behind under the preference tag either.
    EXPECT_EQ(h.doc.FindRecord(Pref('N', 'D'), RecordKey{1, 0, 0}), nullptr);
}

// Checks the tables themselves, with no host involved. Each pair gives the member count and the
// record size in bytes. Members take 2 or 4 bytes, so pfDP with 36 members in 76 bytes has two
// wide ones: 34 * 2 + 2 * 4 = 76.
TEST(FieldTables, TheyMatchTheirRecordsAndEveryMemberHasItsOwnWord) {
    const std::map<uint32_t, std::pair<int, uint32_t>> expected = {
        {Pref('0', '5'), {11, 22}}, {Pref('D', 'P'), {36, 76}}, {Pref('E', 'X'), {25, 50}}, {Pref('M', 'S'), {49, 104}},
        {Pref('P', 'B'), {11, 44}}, {Pref('P', 'F'), {22, 48}}, {Pref('P', 'L'), {7, 14}},  {Pref('R', 'P'), {20, 40}},
        {Pref('S', 'I'), {23, 54}}, {Pref('S', 'S'), {43, 96}}};
    ASSERT_EQ(record::FieldTableCount(), 10);
    for (int t = 0; t < record::FieldTableCount(); ++t) {
        const record::FieldTable* table = record::FieldTableAt(t);
        SCOPED_TRACE(table->tag);
        ASSERT_EQ(expected.count(table->tag), 1u);
        EXPECT_EQ(table->count, expected.at(table->tag).first);
        EXPECT_EQ(table->reportedSize, expected.at(table->tag).second);
        // Counts how often each byte of the record is claimed. Every count must end at 1, which
        // rules out both gaps and overlaps.
        std::vector<int> covered(table->reportedSize, 0);
        // The key includes record number and instance, since pieces with the same tag are distinct
        // records when either differs. Two members sharing a word would overwrite each other on
        // saving.
        std::set<std::tuple<char, char, int, int, int>> words;
        uint32_t sum = 0;
        for (int i = 0; i < table->count; ++i) {
            const record::FieldEntry& e = table->entries[i];
            sum += e.size;
            ASSERT_TRUE(e.size == 2 || e.size == 4);
            // Also keeps the indexing of covered below in range, which is why it is an ASSERT and
            // stops the test.
            ASSERT_LE(e.offset + e.size, table->reportedSize);
            // A piece has six words, so a 4-byte member can start at word 4 at the latest.
            ASSERT_LE(e.word + e.size / 2, 6);
            for (int b = 0; b < e.size; ++b) covered[e.offset + b]++;
            for (int w = 0; w < e.size / 2; ++w)
                EXPECT_TRUE(words.insert({e.piece[0], e.piece[1], e.number, e.instance, e.word + w}).second) << i;
        }
        EXPECT_EQ(sum, table->reportedSize);
        for (int c : covered) EXPECT_EQ(c, 1);
    }
    // The record number decides for pfPF: 0 belongs to the table, 1 to the run of the same tag.
    EXPECT_EQ(record::FindFieldTable(Pref('P', 'F'), 1), nullptr);
    EXPECT_NE(record::FindFieldTable(Pref('P', 'F'), 0), nullptr);
}

TEST(FieldTables, MembersLoadFromEachPieceOnceAndSaveOnlyChangedPieces) {
    TestHost h(Doc(kVersion));
    SeedPiece(h, '1', '3', 0, Piece(0, 0x1301, 0, 0, 0, 0));
    SeedPiece(h, '3', '9', 0, Piece(0, 0, 0, 0x3903, 0, 0));
    // Word 1 of this piece and word 5 of the next feed no pfPL member. They must not appear in the
    // record.
    SeedPiece(h, '3', '6', 0, Piece(0x3600, 0x0001, 0, 0, 0, 0x3605));
    SeedPiece(h, '3', '7', 0, Piece(0x3700, 0x3701, 0x3702, 0, 0, 0xBEEF));
    int16_t key[3] = {1, 0, 0};
    uint8_t record[16];
    std::memset(record, 0xEE, sizeof record);
    uint32_t size = sizeof record;
    ASSERT_EQ(record::LoadEData(Pref('P', 'L'), key, record, &size, kVersion), 1);
    EXPECT_EQ(size, 14u);
    // Seven members come from four pieces; each piece is fetched once, however many members it
    // feeds.
    EXPECT_EQ(h.Calls("FX_LoadEData"), 4);
    const uint16_t members[7] = {0x1301, 0x3903, 0x3600, 0x3605, 0x3700, 0x3701, 0x3702};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(WordAt(record, 2 * i), members[i]) << i;
    EXPECT_EQ(record[14], 0xEE);

    h.session.ResetCalls();
    ASSERT_EQ(record::SaveEData(Pref('P', 'L'), key, record, 14, kVersion), 1);
    EXPECT_EQ(h.Calls("FX_SaveEData"), 0) << "nothing changed";

    record[6] = 0x42;  // ot36 word 5
    record[7] = 0x00;
    ASSERT_EQ(record::SaveEData(Pref('P', 'L'), key, record, 14, kVersion), 1);
    EXPECT_EQ(h.Calls("FX_SaveEData"), 1);
    // Only word 5 changes. Word 1, which pfPL has no member for, must survive the save, so the
    // piece cannot be rebuilt from the record alone.
    EXPECT_EQ(*FindPiece(h, '3', '6', 0), Piece(0x3600, 0x0001, 0, 0, 0, 0x0042));

    // Short buffers: refused untouched, without asking the host.
    h.session.ResetCalls();
    uint8_t shortRecord[12];
    std::memset(shortRecord, 0xEE, sizeof shortRecord);
    size = 12;
    EXPECT_EQ(record::LoadEData(Pref('P', 'L'), key, shortRecord, &size, kVersion), 0);
    EXPECT_EQ(shortRecord[0], 0xEE);
    // The buffer itself is large enough here; the stated 12 bytes, below the 14 needed, cause the
    // refusal.
    EXPECT_EQ(record::SaveEData(Pref('P', 'L'), key, record, 12, kVersion), 0);
    EXPECT_EQ(h.session.TotalCalls(), 0);
    EXPECT_EQ(record::LoadEData(Pref('P', 'L'), key, nullptr, &size, kVersion), 1);
    EXPECT_EQ(size, 14u);
}

TEST(FieldTables, ConversionsBetweenMembersAndWords) {
    TestHost h(Doc(kVersion));
    // The low half has its top bit set on purpose: if it were sign-extended while being joined,
    // 0x00018002 would come out as 0xFFFF8002.
    SeedPiece(h, '6', '8', 0, Piece(0, 0, 0, 0, 0x0001, 0x8002));            // pfDP offset 18, words 4-5
    SeedPiece(h, '7', '7', 4, Piece(0x1234, 0x5678, 0, 0, 0, 0));            // pfDP offset 72
    SeedPiece(h, '3', '6', 0, Piece(0, 0, 0, 0, 0, 0));                      // pfEX offset 12: word 1 is 0
    // Loading keeps the low byte and clears the rest: 0xFFC8 gives 0xC8 and 0x0105 gives 0x05.
    SeedPiece(h, '6', '9', 0, Piece(0xFFC8, 0x0105, 0x007F, 0x0080, 0, 0));  // pfMS offsets 36-48
    SeedPiece(h, 'F', 'I', 0, Piece(0x0A0A, 0, 0, 0, 0, 0), 10);             // pfMS offset 62
    SeedPiece(h, 'F', 'I', 0, Piece(0x0B0B, 0, 0, 0, 0, 0), 11);             // pfMS offset 66

    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> dp(76), ex(50), ms(104);
    uint32_t size = 76;
    ASSERT_EQ(record::LoadEData(Pref('D', 'P'), key, dp.data(), &size, kVersion), 1);
    // In the record the low half comes first, at offset 18, with the high half at 20; in the piece
    // the order is reversed.
    EXPECT_EQ(WordAt(dp.data(), 18) | (uint32_t(WordAt(dp.data(), 20)) << 16), 0x00018002u);
    EXPECT_EQ(WordAt(dp.data(), 72) | (uint32_t(WordAt(dp.data(), 74)) << 16), 0x12345678u);
    size = 50;
    ASSERT_EQ(record::LoadEData(Pref('E', 'X'), key, ex.data(), &size, kVersion), 1);
    // The member is the inverse of its word, so a stored 0 loads as 1, and the member 0 saved
    // below stores a 1.
    EXPECT_EQ(WordAt(ex.data(), 12), 1);
    size = 104;
    ASSERT_EQ(record::LoadEData(Pref('M', 'S'), key, ms.data(), &size, kVersion), 1);
    EXPECT_EQ(WordAt(ms.data(), 36), 0xC8);
    EXPECT_EQ(WordAt(ms.data(), 40), 0x05);
    EXPECT_EQ(WordAt(ms.data(), 44), 0x7F);
    EXPECT_EQ(WordAt(ms.data(), 48), 0x80);
    EXPECT_EQ(WordAt(ms.data(), 62), 0x0A0A);
    EXPECT_EQ(WordAt(ms.data(), 66), 0x0B0B);

    // Back: 4-byte members high half first, booleans inverted, bytes as signed bytes.
    dp[18] = 0x04;
    dp[19] = 0x03;
    dp[20] = 0x02;
    dp[21] = 0x01;  // member 0x01020304
    ASSERT_EQ(record::SaveEData(Pref('D', 'P'), key, dp.data(), 76, kVersion), 1);
    EXPECT_EQ(*FindPiece(h, '6', '8', 0), Piece(0, 0, 0, 0, 0x0102, 0x0304));
    ex[12] = 0;
    ASSERT_EQ(record::SaveEData(Pref('E', 'X'), key, ex.data(), 50, kVersion), 1);
    EXPECT_EQ(WordAt(FindPiece(h, '3', '6', 0)->data(), 2), 1);
    ms[36] = 0x10;
    ms[40] = 0xFE;
    ms[41] = 0x00;
    ms[48] = 0x81;
    ms[66] = 0x0C;
    h.session.ResetCalls();
    ASSERT_EQ(record::SaveEData(Pref('M', 'S'), key, ms.data(), 104, kVersion), 1);
    // On saving, the low byte is extended by its sign: 0xFE becomes 0xFFFE and 0x81 becomes
    // 0xFF81, while 0x10 and 0x7F get a zero high byte.
    EXPECT_EQ(*FindPiece(h, '6', '9', 0), Piece(0x0010, 0xFFFE, 0x007F, 0xFF81, 0, 0));
    // Offset 66 belongs to number 11, so the change from 0x0B0B to 0x0B0C lands there and number
    // 10 stays as it was.
    EXPECT_EQ(*FindPiece(h, 'F', 'I', 0, 11), Piece(0x0B0C, 0, 0, 0, 0, 0));
    EXPECT_EQ(*FindPiece(h, 'F', 'I', 0, 10), Piece(0x0A0A, 0, 0, 0, 0, 0));
}

// The otFI pieces are told apart by their record number alone; -2, the usual number of a
// preference piece, must not feed these members.
TEST(FieldTables, FIMembersComeFromThePieceWithTheirRecordNumber) {
    TestHost h(Doc(kVersion));
    // A decoy under number -2: 0xDEAD in a member would mean the record number was ignored.
    SeedPiece(h, 'F', 'I', 0, Piece(0xDEAD, 0xDEAD, 0, 0, 0, 0));
    // Both words name their record, for instance 0x0A00 and 0x0A01 for number 10, so a mix-up of
    // numbers or of words can be told from the value.
    for (int16_t n = 10; n <= 12; ++n)
        SeedPiece(h, 'F', 'I', 0, Piece(uint16_t(n << 8), uint16_t((n << 8) | 1), 0, 0, 0, 0), n);
    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> ms(104, 0xEE), si(54, 0xEE);
    uint32_t size = 104;
    ASSERT_EQ(record::LoadEData(Pref('M', 'S'), key, ms.data(), &size, kVersion), 1);
    EXPECT_EQ(WordAt(ms.data(), 62), 0x0A00);
    EXPECT_EQ(WordAt(ms.data(), 64), 0x0A01);
    EXPECT_EQ(WordAt(ms.data(), 66), 0x0B00);
    EXPECT_EQ(WordAt(ms.data(), 68), 0x0B01);
    EXPECT_EQ(WordAt(ms.data(), 70), 0x0C00) << "pfMS offset 70: word 0 of otFI number 12";
    size = 54;
    ASSERT_EQ(record::LoadEData(Pref('S', 'I'), key, si.data(), &size, kVersion), 1);
    EXPECT_EQ(size, 54u);
    for (int n = 10; n <= 12; ++n) {
        const int at = 4 * (n - 10);
        // pfSI joins words 0 and 1 of the same pieces into one 4-byte member, word 0 on top:
        // number 10 gives 0x0A000A01 at offset 0, number 11 follows at offset 4.
        const uint32_t member = WordAt(si.data(), at) | (uint32_t(WordAt(si.data(), at + 2)) << 16);
        EXPECT_EQ(member, (uint32_t(n) << 24) | (uint32_t(n) << 8) | 1u)
            << "pfSI offset " << at << ": otFI number " << n;
    }
}

// Both forms of pfPF take 48 bytes and four loads, so neither the size nor the call count tells
// them apart; only the record number in the key does.
TEST(FieldTables, PreferenceRecordZeroOfPFUsesItsTableAndOneItsRun) {
    TestHost h(Doc(kVersion));
    for (int16_t i = 0; i < 4; ++i) SeedPiece(h, '7', '7', i, Piece(uint16_t(0x7700 + i), 0, 0, 0, 0, 0));
    int16_t key[3] = {1, 0, 0};
    uint8_t run[48] = {};
    uint32_t size = 48;
    ASSERT_EQ(record::LoadEData(Pref('P', 'F'), key, run, &size, kVersion), 1);
    // Offset 36 is 3 * 12, the start of the run's last piece, instance 3.
    EXPECT_EQ(WordAt(run, 36), 0x7703);
    EXPECT_EQ(h.Calls("FX_LoadEData"), 4);
    key[0] = 0;
    h.session.ResetCalls();
    size = 48;
    ASSERT_EQ(record::LoadEData(Pref('P', 'F'), key, run, &size, kVersion), 1);
    EXPECT_EQ(size, 48u);
    EXPECT_EQ(h.Calls("FX_LoadEData"), 4) << "the table's four pieces, one load each";
}

TEST(ClearedRecord, JudgedByItsBytesWhenTheHostCannotAnswer) {
    constexpr uint32_t kTag = 0x4F096649;
    {
        TestHost h(Doc(kVersion), {"FX_LoadEData"});
        uint8_t buffer[120];
        std::memset(buffer, 0xEE, sizeof buffer);
        uint32_t size = sizeof buffer;
        int16_t key[3] = {1, 0, 0};
        // The load fails, yet the buffer does not keep its fill: the first 108 bytes are cleared
        // and byte 108 onwards is left alone. Callers need that much room even when no record is
        // found.
        EXPECT_EQ(record::LoadEData(kTag, key, buffer, &size, kVersion), 0);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[107], 0);
        EXPECT_EQ(buffer[108], 0xEE);
    }
    {
        TestHost h(Doc(kVersion));
        Bytes stored(108, 0);
        // A single nonzero byte among the 108 is enough for the record to count as loaded.
        stored[50] = 5;
        h.doc.SetRecord(kTag, RecordKey{1, 0, 0}, stored);
        uint8_t buffer[108];
        uint32_t size = sizeof buffer;
        int16_t key[3] = {1, 0, 0};
        EXPECT_EQ(record::LoadEData(kTag, key, buffer, &size, kVersion), 1);
        EXPECT_EQ(buffer[50], 5);
        EXPECT_EQ(h.Calls("FX_LoadEData"), 2) << "an answering host is asked a second time";

        // Too small for the 108 cleared bytes: refused untouched and unasked.
        h.session.ResetCalls();
        uint8_t small[100];
        std::memset(small, 0xEE, sizeof small);
        size = sizeof small;
        EXPECT_EQ(record::LoadEData(kTag, key, small, &size, kVersion), 0);
        EXPECT_EQ(small[0], 0xEE);
        EXPECT_EQ(h.session.TotalCalls(), 0);
    }
}

}  // namespace
