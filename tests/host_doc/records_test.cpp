// The host's record functions as the plug-in drives them: key words by address, sizes by
// pointer, the version word of each layout.
#include "host_doc_fixture.h"

namespace {

using mnhost::kTagMeasure;
using mnhost::kTagRegion;
using mnhost::kTagSeparateNumber;
using mnhost::kTagStaff;

// Each row pairs a host version with the version word and byte size it uses for regions, staves
// and measures, plus the byte offsets of a measure's flags word and a region's first-measure word.
// The host's own version is not always the word a record takes: the 0x12050000 host wants
// 0x11000000 for regions and 0x12000000 for staves and measures.
struct VersionCase {
    uint32_t hostVersion;
    uint32_t regionVersion, regionSize;
    uint32_t staffVersion, staffSize;
    uint32_t measureVersion, measureSize;
    int measureFlagsAt;
    int regionFirstAt;
};
// Sizes and offsets have to move together. In the last row the measure record grows from 26 to 30
// bytes and its flags move from byte 8 to byte 12, so a test that kept the old offset would read a
// different field.
const VersionCase kVersions[] = {
    {0x0E000000, 0x0A000000, 88, 0x0F000000, 114, 0x0A000000, 26, 8, 6},
    {0x10000000, 0x0F000200, 196, 0x0F000000, 114, 0x0A000000, 26, 8, 132},
    {0x11000000, 0x11000000, 350, 0x11000000, 132, 0x0A000000, 26, 8, 140},
    {0x12050000, 0x11000000, 350, 0x12000000, 136, 0x12000000, 30, 12, 140},
};

// Builds the document text from a version and the remaining JSON members, given without outer
// braces. An empty rest also drops the comma, which would otherwise make the JSON invalid. Version
// 0x12050000 with "measures": 1 gives {"hostVersion": "0x12050000", "measures": 1}. The head is 28
// characters long, well inside its 64 bytes.
std::string Doc(uint32_t version, const std::string& rest) {
    char head[64];
    std::snprintf(head, sizeof head, "{\"hostVersion\": \"0x%08X\"", version);
    return std::string(head) + (rest.empty() ? "" : ", ") + rest + "}";
}

// Regions listed out of score order, with gaps in their record numbers.
const char* kRegions =
    R"("measures": 40, "staves": [5, 2, {"number": 9, "flags": 1024}], "measureFlags": {"12": 1024},
       "regions": [{"record": 1, "id": 1, "first": 1, "last": 10},
                   {"record": 3, "id": 2, "first": 21, "last": 30},
                   {"record": 7, "id": 3, "first": 11, "last": 20}])";

// The regions start at measures 1, 21 and 11 in record order, so a walk sorted by measure would
// give a different sequence from one sorted by record number.
TEST(HostRecords, RegionsWalkInRecordOrderAcrossGapsInEveryLayout) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.hostVersion);
        HostDoc h(Doc(c.hostVersion, kRegions));
        int16_t key[3] = {1, 0, 0};
        // The largest region record is 350 bytes, so 400 leaves room after it in every layout, and
        // the 0xEE filler shows whether a load wrote beyond the size it reported.
        std::vector<uint8_t> buffer(400, 0xEE);
        uint32_t size = static_cast<uint32_t>(buffer.size());
        ASSERT_NE(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, c.regionVersion), 0);
        EXPECT_EQ(size, c.regionSize);
        EXPECT_EQ(Word(buffer, c.regionFirstAt), 1);
        EXPECT_EQ(buffer[c.regionSize], 0xEE) << "nothing written past the record";

        std::vector<int> firsts;
        // The walk moves strictly past the key it is given, so record 1 would not turn up in the
        // loop and is put in by hand.
        std::vector<int> numbers = {key[0]};
        // With no buffer and no size pointer the call only advances the key; the record is then
        // loaded separately through the new key.
        while (host::FX_NextEData(kTagRegion, key, nullptr, nullptr, c.regionVersion) != 0) {
            numbers.push_back(key[0]);
            EXPECT_EQ(key[1], 0);
            // The size is both input and output: the previous load replaced the capacity with the
            // record's size, so the capacity is set again before each load.
            size = static_cast<uint32_t>(buffer.size());
            ASSERT_NE(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, c.regionVersion), 0);
            firsts.push_back(Word(buffer, c.regionFirstAt));
        }
        EXPECT_EQ(numbers, (std::vector<int>{1, 3, 7}));
        // Only two values are expected because the first measure of record 1 was checked before
        // the loop.
        EXPECT_EQ(firsts, (std::vector<int>{21, 11}));
        EXPECT_EQ(key[0], 7) << "a failed walk leaves the key where it was";
        // A load needs an exact key. Record 2 lies between 1 and 3, and the call must not slide on
        // to the next record as a walk does.
        key[0] = 2;
        size = static_cast<uint32_t>(buffer.size());
        EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, c.regionVersion), 0) << "a gap";
    }
}

TEST(HostRecords, StaffWalkFromZeroFindsTheLowestStaffAndMeasuresFollowTheirLayout) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.hostVersion);
        HostDoc h(Doc(c.hostVersion, kRegions));
        // Zero is below every staff number here, so the first step lands on staff 2 even though
        // the document lists 5 first.
        int16_t key[3] = {0, 0, 0};
        std::vector<int> staves;
        std::vector<uint8_t> buffer(200, 0);
        while (host::FX_NextEData(kTagStaff, key, nullptr, nullptr, c.staffVersion) != 0) {
            uint32_t size = static_cast<uint32_t>(buffer.size());
            ASSERT_NE(host::FX_LoadEData(kTagStaff, key, buffer.data(), &size, c.staffVersion), 0);
            EXPECT_EQ(size, c.staffSize);
            // Packs the staff number and its flags word into one number so that a single
            // comparison checks both. Staff 9 with flags 1024 gives 9 * 10000 + 1024 = 91024; the
            // flags must stay below 10000 for the two parts not to mix.
            staves.push_back(key[0] * 10000 + Word(buffer, 22));
        }
        EXPECT_EQ(staves, (std::vector<int>{20000, 50000, 91024})) << "record-number order, flags at 22";

        // Measure 12 is the one given flags 1024 in the document, which makes the flags word
        // recognisable at whichever offset the layout puts it.
        int16_t measure[3] = {12, 0, 0};
        uint32_t size = static_cast<uint32_t>(buffer.size());
        ASSERT_NE(host::FX_LoadEData(kTagMeasure, measure, buffer.data(), &size, c.measureVersion), 0);
        EXPECT_EQ(size, c.measureSize);
        EXPECT_EQ(Word(buffer, c.measureFlagsAt), 1024);
        // The document has 40 measures, so 41 is the first number without a record.
        measure[0] = 41;
        EXPECT_EQ(host::FX_LoadEData(kTagMeasure, measure, buffer.data(), &size, c.measureVersion), 0);
    }
}

TEST(HostRecords, AVersionWordOfAnotherLayoutIsRefusedWithoutTouchingAnything) {
    HostDoc h(Doc(0x10000000, kRegions));
    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> buffer(400, 0xEE);
    // The capacity is more than any layout needs, so the refusals below can only come from the
    // version word, not from a short buffer.
    uint32_t size = 400;
    EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, 0x11000000), 0);
    EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, 0x12050000), 0);
    EXPECT_EQ(size, 400u);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(host::FX_NextEData(kTagRegion, key, nullptr, nullptr, 0x11000000), 0);
    EXPECT_EQ(key[0], 1);
    // 196 is the correct region size for this host, which leaves the version word as the only
    // reason for the save to fail. The create below uses the same size for the same reason.
    EXPECT_EQ(host::FX_SaveEData(kTagRegion, key, buffer.data(), 196, 0x11000000), 0);
    EXPECT_EQ(host::FX_DeleteEData(kTagRegion, key, 0x0A000000), 0);
    // A first word of -1 asks the host to pick the record number. Finding -1 still there
    // afterwards shows that the refused call did not write the key back.
    int16_t newKey[3] = {-1, -1, 0};
    EXPECT_EQ(host::FX_CreateEData(kTagRegion, newKey, buffer.data(), 196, 0x11000000), 0);
    EXPECT_EQ(newKey[0], -1);
    // Three records remain, so the refused delete removed nothing and the refused create added
    // nothing.
    EXPECT_EQ(h.doc.records[kTagRegion].size(), 3u);
    // The right word works.
    EXPECT_NE(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, 0x0F000200), 0);
}

TEST(HostRecords, SizesAreStrict) {
    HostDoc h(Doc(0x12050000, kRegions));
    int16_t key[3] = {3, 0, 0};
    std::vector<uint8_t> buffer(350, 0xEE);
    // One byte short of the 350-byte record. The load fails as a whole instead of copying a part,
    // but still reports the size the caller has to provide.
    uint32_t size = 349;
    EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, 0x11000000), 0);
    EXPECT_EQ(size, 350u) << "the record's size is reported";
    EXPECT_EQ(buffer[0], 0xEE) << "nothing written";
    // With a null buffer the capacity does not matter: the call succeeds and only fills in the
    // size. This is how a caller can learn the size before allocating.
    size = 0;
    EXPECT_NE(host::FX_LoadEData(kTagRegion, key, nullptr, &size, 0x11000000), 0) << "size query";
    EXPECT_EQ(size, 350u);
    // The size pointer is required for a load even when there is a buffer.
    EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, buffer.data(), nullptr, 0x11000000), 0);
    size = 350;
    ASSERT_NE(host::FX_LoadEData(kTagRegion, key, buffer.data(), &size, 0x11000000), 0);
    // A save must give the record's exact size, so 349 and 351 are both refused for a 350-byte
    // region.
    EXPECT_EQ(host::FX_SaveEData(kTagRegion, key, buffer.data(), 349, 0x11000000), 0);
    EXPECT_EQ(host::FX_SaveEData(kTagRegion, key, buffer.data(), 351, 0x11000000), 0);
    // Record 4 falls in the gap between 3 and 7. A region save only replaces an existing record; a
    // new one has to come from FX_CreateEData.
    int16_t missing[3] = {4, 0, 0};
    EXPECT_EQ(host::FX_SaveEData(kTagRegion, missing, buffer.data(), 350, 0x11000000), 0) << "save does not create";
    EXPECT_EQ(h.doc.records[kTagRegion].size(), 3u);
}

TEST(HostRecords, SavesKeepEveryByteAndCreationWritesTheKeyBack) {
    HostDoc h(Doc(0x12050000, kRegions));
    int16_t key[3] = {3, 0, 0};
    std::vector<uint8_t> region(350);
    uint32_t size = 350;
    ASSERT_NE(host::FX_LoadEData(kTagRegion, key, region.data(), &size, 0x11000000), 0);
    // The values step by 7 and wrap at 256 (1, 8, 15, and at index 37, 260 becomes 4), so
    // neighbouring bytes differ and a moved or dropped byte would show. They also overwrite every
    // field, so the comparison covers bytes the host may not interpret.
    for (size_t i = 0; i < region.size(); ++i) region[i] = static_cast<uint8_t>(i * 7 + 1);
    ASSERT_NE(host::FX_SaveEData(kTagRegion, key, region.data(), 350, 0x11000000), 0);
    std::vector<uint8_t> back(350);
    size = 350;
    ASSERT_NE(host::FX_LoadEData(kTagRegion, key, back.data(), &size, 0x11000000), 0);
    EXPECT_EQ(back, region);

    // The new number is one past the highest in use: records 1, 3 and 7 give 8, and the gap at 2
    // is not filled. The second word comes back as 0, so the key can be used as it is in later
    // calls.
    int16_t created[3] = {-1, -1, 0};
    ASSERT_NE(host::FX_CreateEData(kTagRegion, created, region.data(), 350, 0x11000000), 0);
    EXPECT_EQ(created[0], 8);
    EXPECT_EQ(created[1], 0);
    int16_t walk[3] = {7, 0, 0};
    ASSERT_NE(host::FX_NextEData(kTagRegion, walk, nullptr, nullptr, 0x11000000), 0);
    EXPECT_EQ(walk[0], 8);
    // The key still names record 3. The first delete removes it, and the second finds nothing and
    // is refused.
    ASSERT_NE(host::FX_DeleteEData(kTagRegion, key, 0x11000000), 0);
    EXPECT_EQ(host::FX_DeleteEData(kTagRegion, key, 0x11000000), 0);
    // Record 2 never existed and 3 is now gone, so one step from 1 has to reach 7.
    walk[0] = 1;
    ASSERT_NE(host::FX_NextEData(kTagRegion, walk, nullptr, nullptr, 0x11000000), 0);
    EXPECT_EQ(walk[0], 7) << "the deleted record is skipped";

    // Measures: the flags word changes, the other bytes stay as written.
    int16_t measure[3] = {12, 0, 0};
    std::vector<uint8_t> m(30);
    size = 30;
    ASSERT_NE(host::FX_LoadEData(kTagMeasure, measure, m.data(), &size, 0x12000000), 0);
    // A byte outside the flags word is changed as well, so the comparison below would fail if the
    // host kept only the flags.
    m[0] = 0x55;
    // 1024 | 1 is 1025: the bit from the document stays and one more is added. Byte 12 is where
    // this layout keeps the flags.
    SetWord(&m, 12, 1024 | 1);
    ASSERT_NE(host::FX_SaveEData(kTagMeasure, measure, m.data(), 30, 0x12000000), 0);
    std::vector<uint8_t> m2(30);
    ASSERT_NE(host::FX_LoadEData(kTagMeasure, measure, m2.data(), &size, 0x12000000), 0);
    EXPECT_EQ(m2, m);
}

TEST(HostRecords, SeparateNumbersAreCellDetailsWithThreeKeyWords) {
    HostDoc h(Doc(0x12050000, R"("measures": 10, "staves": [1, 2],
        "separateNumbers": [{"staff": 2, "measure": 5, "region": 1, "v": 10},
                            {"staff": 2, "measure": 5, "region": 3, "v": 20},
                            {"staff": 1, "measure": 5, "region": 1}])"));
    // The key is staff, measure and instance. Instances count from 0 within a cell in the order
    // listed, so the entry with v 10 is instance 0 and the one with v 20 is instance 1.
    int16_t key[3] = {2, 5, 0};
    std::vector<uint8_t> b(30);
    uint32_t size = 30;
    ASSERT_NE(host::FX_LoadEData(kTagSeparateNumber, key, b.data(), &size, 0x12050000), 0);
    EXPECT_EQ(Word(b, 4), 10);
    ASSERT_NE(host::FX_NextEData(kTagSeparateNumber, key, nullptr, nullptr, 0x12050000), 0);
    EXPECT_EQ(key[2], 1);
    // Staff 1 also has a detail in measure 5, but a walk moves only the instance and stays within
    // its staff and measure. The failed step leaves the key at instance 1.
    EXPECT_EQ(host::FX_NextEData(kTagSeparateNumber, key, nullptr, nullptr, 0x12050000), 0) << "cell ends";
    EXPECT_EQ(key[2], 1);

    std::vector<uint8_t> fresh(30, 0);
    // The 4 in word 0 marks this detail, so it can be recognised later when the deletion moves it
    // to another instance.
    SetWord(&fresh, 0, 4);
    // Here the -1 goes in the third word: the caller fixes the cell and the host chooses the
    // instance. Instances 0 and 1 are taken, so it becomes 2.
    int16_t created[3] = {2, 5, -1};
    ASSERT_NE(host::FX_CreateEData(kTagSeparateNumber, created, fresh.data(), 30, 0x12050000), 0);
    EXPECT_EQ(created[0], 2);
    EXPECT_EQ(created[1], 5);
    EXPECT_EQ(created[2], 2);
    // A cell with no details yet starts at instance 0.
    int16_t empty[3] = {1, 6, -1};
    ASSERT_NE(host::FX_CreateEData(kTagSeparateNumber, empty, fresh.data(), 30, 0x12050000), 0);
    EXPECT_EQ(empty[2], 0);
    // The cell has to exist in the document: staff 3 is not among staves 1 and 2, and measure 11,
    // tried next, is past the last of 10.
    int16_t noStaff[3] = {3, 5, -1};
    EXPECT_EQ(host::FX_CreateEData(kTagSeparateNumber, noStaff, fresh.data(), 30, 0x12050000), 0);
    int16_t noMeasure[3] = {1, 11, -1};
    EXPECT_EQ(host::FX_CreateEData(kTagSeparateNumber, noMeasure, fresh.data(), 30, 0x12050000), 0);

    // Deleting instance 1 closes the cell up: what was instance 2 is instance 1 now, so a walk
    // from instance 0 still finds it, and nothing is left at 2.
    int16_t one[3] = {2, 5, 1};
    ASSERT_NE(host::FX_DeleteEData(kTagSeparateNumber, one, 0x12050000), 0);
    ASSERT_NE(host::FX_LoadEData(kTagSeparateNumber, one, b.data(), &size, 0x12050000), 0);
    EXPECT_EQ(Word(b, 0), 4);
    int16_t two[3] = {2, 5, 2};
    EXPECT_EQ(host::FX_LoadEData(kTagSeparateNumber, two, b.data(), &size, 0x12050000), 0);
    int16_t first[3] = {2, 5, 0};
    ASSERT_NE(host::FX_LoadEData(kTagSeparateNumber, first, b.data(), &size, 0x12050000), 0);
    EXPECT_EQ(Word(b, 4), 10) << "the detail before the deleted one keeps its place";
    // Closing up concerns only the cell of staff 2, measure 5; staff 1's detail in the same
    // measure is still at instance 0.
    int16_t otherCell[3] = {1, 5, 0};
    EXPECT_NE(host::FX_LoadEData(kTagSeparateNumber, otherCell, b.data(), &size, 0x12050000), 0);
}

// A detail created without an instance goes after the cell's last one, past any gap, and never
// takes the neighbouring cells' instances into account; a cell whose last instance is the
// largest there is takes no more.
TEST(HostRecords, ACreatedSeparateNumberFollowsItsCellsLastInstance) {
    // The occupied cells surround the ones tested below, so a search that ran over a cell's edge
    // would pick up a neighbour's instance, such as the 9 of staff 1 in measure 4.
    HostDoc h(Doc(0x12050000, R"("measures": 10, "staves": [1, 2],
        "separateNumbers": [{"staff": 1, "measure": 4, "instance": 9, "region": 1},
                            {"staff": 2, "measure": 4, "instance": 0, "region": 1},
                            {"staff": 2, "measure": 4, "instance": 5, "region": 1},
                            {"staff": 2, "measure": 6, "instance": 3, "region": 1},
                            {"staff": 2, "measure": 7, "instance": 32767, "region": 1},
                            {"staff": 2, "measure": 8, "instance": 0, "region": 1}])"));
    std::vector<uint8_t> fresh(30, 0);
    // The order of the cases matters: cell 2,4 holds 0 and 5, so the first create makes 6 and the
    // second, seeing that one, makes 7. Cell 2,7 already ends at 32767, the largest 16-bit signed
    // value, and is refused. Cells 1,3 and 2,9 lie before and after all the listed details, where
    // a search has no neighbour on one side.
    const struct {
        int16_t staff, measure;
        int expected;  // the instance made, or -1: refused
    } cases[] = {{2, 4, 6}, {2, 4, 7}, {2, 5, 0}, {2, 6, 4}, {2, 7, -1}, {2, 9, 0}, {1, 3, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.staff) + "," + std::to_string(c.measure));
        int16_t key[3] = {c.staff, c.measure, -1};
        const int16_t made = host::FX_CreateEData(kTagSeparateNumber, key, fresh.data(), 30, 0x12050000);
        if (c.expected < 0) {
            EXPECT_EQ(made, 0);
            continue;
        }
        ASSERT_NE(made, 0);
        EXPECT_EQ(key[0], c.staff);
        EXPECT_EQ(key[1], c.measure);
        EXPECT_EQ(key[2], c.expected);
    }
}

TEST(HostRecords, RecordsTheDocumentFileDoesNotDescribeAreKeptByKey) {
    HostDoc h(Doc(0x12050000, R"("measures": 1)"));
    const uint32_t piece = 0x6F743235;  // "ot25"
    // Both records are put in directly, under keys that differ only in the second word, and their
    // fill bytes 1 and 2 tell them apart. The first key word is negative, so this also covers keys
    // that are not counted from 1.
    h.doc.SetRecord(piece, {-2, 0, 0}, std::vector<uint8_t>(12, 1));
    h.doc.SetRecord(piece, {-2, 1, 0}, std::vector<uint8_t>(12, 2));
    int16_t key[3] = {-2, 0, 0};
    std::vector<uint8_t> b(12);
    uint32_t size = 12;
    ASSERT_NE(host::FX_LoadEData(piece, key, b.data(), &size, 0x12050000), 0);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(host::FX_LoadEData(piece, key, b.data(), &size, 0x11000000), 0);
    // Given a buffer and a size, the walk also loads the record it reaches, so no separate load is
    // needed.
    ASSERT_NE(host::FX_NextEData(piece, key, b.data(), &size, 0x12050000), 0);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(b[0], 2) << "advanced and loaded in one call";
    std::vector<uint8_t> changed(12, 9);
    ASSERT_NE(host::FX_SaveEData(piece, key, changed.data(), 12, 0x12050000), 0);
    EXPECT_EQ(*h.doc.FindRecord(piece, {-2, 1, 0}), changed);
    EXPECT_EQ(host::FX_SaveEData(piece, key, changed.data(), 10, 0x12050000), 0) << "a record keeps its size";
    // For this tag a save with a new key creates the record, unlike regions, where saving a
    // missing record is refused.
    int16_t third[3] = {-2, 2, 0};
    ASSERT_NE(host::FX_SaveEData(piece, third, changed.data(), 12, 0x12050000), 0);
    EXPECT_NE(h.doc.FindRecord(piece, {-2, 2, 0}), nullptr);
}

TEST(HostRecords, FunctionsTakenAwayAreNotReached) {
    // The second argument names the functions this host does not offer. The bridge then answers 0
    // by itself, and the call counts of the session show that the host was never asked.
    HostDoc h(Doc(0x12050000, kRegions), {"FX_LoadEData", "FX_NextEData"});
    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> b(350);
    uint32_t size = 350;
    EXPECT_EQ(host::FX_LoadEData(kTagRegion, key, b.data(), &size, 0x11000000), 0);
    EXPECT_EQ(host::FX_NextEData(kTagRegion, key, nullptr, nullptr, 0x11000000), 0);
    EXPECT_EQ(h.session.CallsTo("FX_LoadEData"), 0);
    // A function that was not withheld still reaches the host, which shows that the zero count
    // above is not simply a counter that never moves.
    EXPECT_NE(host::FX_DeleteEData(kTagRegion, key, 0x11000000), 0);
    EXPECT_EQ(h.session.CallsTo("FX_DeleteEData"), 1);
}

// How fast the host serves a large document is the benchmark's to say (scripts/bench).
TEST(HostRecords, ALargeDocumentLoadsAndServesEveryRecord) {
    std::string regions, separate;
    // Region i covers ten measures from i * 10 + 1, so the last one ends at 30000, inside the
    // 32767 measures. The separate numbers cycle through staves 1 to 3 and each has a measure of
    // its own, so every one is instance 0 of its cell.
    for (int i = 0; i < 3000; ++i) {
        regions += (i ? "," : "") + std::string("{\"id\": ") + std::to_string(i + 1) +
                   ", \"first\": " + std::to_string(i * 10 + 1) + ", \"last\": " + std::to_string(i * 10 + 10) +
                   ", \"style\": 0}";
        separate += (i ? "," : "") + std::string("{\"staff\": ") + std::to_string(i % 3 + 1) +
                    ", \"measure\": " + std::to_string(i * 10 + 1) + ", \"region\": " + std::to_string(i + 1) + "}";
    }
    HostDoc h(Doc(0x12050000, "\"measures\": 32767, \"staves\": [1, 2, 3], \"regions\": [" + regions +
                                  "], \"separateNumbers\": [" + separate + "]"));
    // The last measure number is 32767, the largest a key word can hold, so the walk has to stop
    // there rather than step on and wrap to a negative number.
    int16_t key[3] = {0, 0, 0};
    int measures = 0, regionCount = 0;
    std::vector<uint8_t> b(350);
    uint32_t size = 30;
    while (host::FX_NextEData(kTagMeasure, key, nullptr, nullptr, 0x12000000) != 0) {
        size = 30;
        if (host::FX_LoadEData(kTagMeasure, key, b.data(), &size, 0x12000000)) ++measures;
    }
    // The measure walk left 32767 in the key, and no record number can be higher, so without this
    // reset the region walk would count nothing. That loop sets the size again inside the call
    // because each step overwrites it.
    key[0] = 0;
    while (host::FX_NextEData(kTagRegion, key, b.data(), &(size = 350), 0x11000000) != 0) ++regionCount;
    EXPECT_EQ(measures, 32767);
    EXPECT_EQ(regionCount, 3000);
}

}  // namespace
