// The Manual Edits and Positions tasks as a user runs them: the real mnhost program loads the
// plug-in, selects the task, sets the selection, presses Apply and closes. The session report
// gives the outcome of the edit block and the document the host was left with.
#include "tests/support/mnhost_process.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr uint32_t kOldest = 0x0E000000;
constexpr uint32_t kCurrent = 0x12050000;
constexpr int kTop = 0x1, kBottom = 0x2;  // where a region shows its numbers

// A separate measure number: its cell and instance, and the fields the tasks read and write.
struct Edit {
    int staff, measure, instance, region, h, v, flags;
};

std::string Text(const Edit& e) {
    char text[96];
    std::snprintf(text, sizeof text, "staff %d measure %d #%d: region %d h %d v %d flags 0x%X", e.staff, e.measure,
                  e.instance, e.region, e.h, e.v, e.flags);
    return text;
}

std::vector<std::string> Texts(const std::vector<Edit>& edits) {
    std::vector<std::string> out;
    for (const Edit& e : edits) out.push_back(Text(e));
    return out;
}

// The separate numbers of a document the host wrote, in its order (staff, measure, instance).
std::vector<std::string> EditsOf(const json& doc) {
    std::vector<Edit> edits;
    for (const json& n : doc["separateNumbers"])
        edits.push_back({n["staff"], n["measure"], n["instance"], n["region"], n["h"], n["v"], n["flags"]});
    return Texts(edits);
}

struct Region {
    int id, first, last;
    int score = kTop, parts = kTop;  // where the score and the linked parts show its numbers
    bool follow = false;             // the linked parts use the score's settings
};

// A 12-measure document in the record layout of the host version: staves 1 to 3 in slots 1
// to 3 (the flagged ones with the staff bit 0x400), a linked part 1, the regions and edits.
json Document(uint32_t version, const std::vector<Region>& regions, const std::vector<Edit>& edits,
              const std::vector<int>& flaggedStaves = {}, const std::map<int, int>& measureFlags = {}) {
    std::vector<testdoc::Staff> staves;
    for (int staff = 1; staff <= 3; staff++) {
        bool flagged = false;
        for (int f : flaggedStaves) flagged = flagged || f == staff;
        staves.push_back(flagged ? testdoc::Staff(staff, 0x400) : testdoc::Staff(staff));
    }
    testdoc::Document doc(version);
    doc.Measures(12).MeasureFlags(measureFlags).Staves(staves).Parts({0, 1});
    auto show = [](int where) { return (where & kTop ? 0x2000 : 0) | (where & kBottom ? 0x4000 : 0); };
    for (const Region& r : regions) {
        const int styleFlags = (r.score & kTop ? 0x0008 : 0) | (r.score & kBottom ? 0x0004 : 0);
        doc.Add(testdoc::Region(r.first, r.last)
                    .Id(r.id)
                    .Oldest(testdoc::OldestBlock().StyleFlags(styleFlags))
                    .Score(testdoc::Block().ShowFlags(show(r.score)))
                    .Parts(testdoc::Block().ShowFlags(show(r.parts)))
                    .PartsFollowScore(r.follow));
    }
    std::vector<testdoc::Separate> numbers;
    for (const Edit& e : edits)
        numbers.push_back(
            testdoc::Separate(e.staff, e.measure, e.region).Instance(e.instance).Offset(e.h, e.v).Flags(e.flags));
    doc.SeparateNumbers(numbers);
    return doc.Json();
}

struct Session {
    json before;  // the document as the host read it
    json report;  // the session report
};

// Writes the document, has the host read it back, and runs the task on the measures and staff
// slots given, with any further options.
Session RunTask(const json& doc, const std::string& task, const std::string& measures, const std::string& slots,
                const std::vector<std::string>& options = {}) {
    Session s;
    char path[] = "/tmp/ardo-edits-XXXXXX.json";
    const int fd = mkstemps(path, 5);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file";
        return s;
    }
    const std::string text = doc.dump();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    EXPECT_TRUE(written);
    const MnhostResult shown = RunMnhost({"show", path, "--json"});
    std::vector<std::string> args{"run", path, "--task", task, "--measures", measures, "--slots", slots, "--json"};
    args.insert(args.end(), options.begin(), options.end());
    const MnhostResult run = RunMnhost(args);
    std::remove(path);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(run.status, 0) << run.err;
    s.before = json::parse(shown.out, nullptr, false);
    s.report = json::parse(run.out, nullptr, false);
    if (!s.report.is_object() || !s.before.is_object()) {
        ADD_FAILURE() << "no JSON from mnhost: " << run.out;
        s.report = s.before = json::object();
    }
    return s;
}

// The task's changes kept as one undo step named after it, and the score redrawn.
void ExpectEnded(const Session& s, const std::string& task) {
    EXPECT_EQ(s.report["outcome"], "ended");
    EXPECT_EQ(s.report["undo"], json::array({task}));
    EXPECT_EQ(s.report["beeps"], 0);
    EXPECT_EQ(s.report["redraws"], 1);
}

// The records of the document; the selection is the one the user made for the session.
json Records(json doc) {
    doc.erase("selection");
    return doc;
}

// The block cancelled with one beep: every record is exactly as the host read it.
void ExpectCancelled(const Session& s) {
    EXPECT_EQ(s.report["outcome"], "cancelled");
    EXPECT_EQ(s.report["undo"], json::array());
    EXPECT_EQ(s.report["beeps"], 1);
    EXPECT_EQ(s.report["redraws"], 0);
    EXPECT_EQ(Records(s.report["document"]), Records(s.before));
}

class EditsRun : public testing::TestWithParam<uint32_t> {};

// Each region and each staff takes its own highest or lowest offset; the horizontal offsets
// and the flags stay, and records outside the selection or of no listed region are left alone.
TEST_P(EditsRun, AlignsEachRegionOnEachStaffOnItsOwn) {
    const std::vector<Region> regions{{1, 1, 6}, {2, 7, 12}};
    const std::vector<Edit> edits{
        {1, 1, 0, 1, 3, 10, 0x1}, {1, 3, 0, 1, 0, -30, 0},   {1, 5, 0, 1, -2, 55, 0x4},
        {1, 8, 0, 2, 0, -3, 0},   {1, 10, 0, 2, 1, 40, 0x2}, {1, 12, 0, 2, 0, 77, 0},  // outside the selected measures
        {2, 2, 0, 1, 0, 5, 0},    {2, 2, 1, 1, 0, 7, 0},                               // two in one cell
        {2, 4, 0, 9, 0, 99, 0},                                                        // of no region in the list
        {3, 9, 0, 2, 6, -8, 0},  // the region's only record on its staff
    };
    struct Case {
        const char* task;
        int r1s1, r2s1, r1s2;  // the values of region 1 and 2 on staff 1, region 1 on staff 2
    } cases[] = {{"Align to Top", 55, 40, 7}, {"Align to Bottom", -30, -3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        Session s = RunTask(Document(GetParam(), regions, edits), c.task, "1-11", "1-3");
        ExpectEnded(s, c.task);
        EXPECT_EQ(EditsOf(s.report["document"]), Texts({{1, 1, 0, 1, 3, c.r1s1, 0x1},
                                                        {1, 3, 0, 1, 0, c.r1s1, 0},
                                                        {1, 5, 0, 1, -2, c.r1s1, 0x4},
                                                        {1, 8, 0, 2, 0, c.r2s1, 0},
                                                        {1, 10, 0, 2, 1, c.r2s1, 0x2},
                                                        {1, 12, 0, 2, 0, 77, 0},
                                                        {2, 2, 0, 1, 0, c.r1s2, 0},
                                                        {2, 2, 1, 1, 0, c.r1s2, 0},
                                                        {2, 4, 0, 9, 0, 99, 0},
                                                        {3, 9, 0, 2, 6, -8, 0}}));
        EXPECT_EQ(s.report["document"]["measureFlags"], s.before["measureFlags"]);
    }
}

// The search starts at -10000 to the top and +10000 to the bottom, so offsets beyond those
// bounds are brought back to them.
TEST_P(EditsRun, AlignmentStartsAtTenThousand) {
    struct Case {
        const char* task;
        int v1, v2, aligned;
    } cases[] = {{"Align to Top", -12000, -20000, -10000}, {"Align to Bottom", 15000, 10001, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        Session s = RunTask(Document(GetParam(), {{1, 1, 12}}, {{2, 3, 0, 1, 0, c.v1, 0}, {2, 6, 0, 1, 0, c.v2, 0}}),
                            c.task, "1-12", "1-3");
        ExpectEnded(s, c.task);
        EXPECT_EQ(EditsOf(s.report["document"]), Texts({{2, 3, 0, 1, 0, c.aligned, 0}, {2, 6, 0, 1, 0, c.aligned, 0}}));
    }
}

// Remove Positioning keeps the records with the flag bits 0x1, 0x2 or 0x4, without their
// offsets, and deletes the others whatever their region; Reset Defaults deletes every record.
// Neither touches a record outside the selection or the measures' flags. A kept record moves
// up in its cell when one before it is deleted, as the host closes the cell up.
TEST_P(EditsRun, RemovePositioningAndResetDefaults) {
    const std::vector<Edit> edits{
        {1, 1, 0, 1, 5, 5, 0},   {1, 1, 1, 1, 3, -4, 0x1}, {1, 2, 0, 1, 2, 9, 0x2}, {2, 3, 0, 1, 7, 8, 0x4},
        {2, 3, 1, 1, 1, 1, 0x8}, {2, 4, 0, 9, 4, 4, 0},    {2, 12, 0, 1, 6, 6, 0},  // the last outside the measures
        {3, 2, 0, 1, 2, 2, 0},                                                      // outside the slots
    };
    struct Case {
        const char* task;
        std::vector<Edit> left;
    } cases[] = {
        {"Remove Positioning",
         {{1, 1, 0, 1, 0, 0, 0x1},
          {1, 2, 0, 1, 0, 0, 0x2},
          {2, 3, 0, 1, 0, 0, 0x4},
          {2, 12, 0, 1, 6, 6, 0},
          {3, 2, 0, 1, 2, 2, 0}}},
        {"Reset Defaults", {{2, 12, 0, 1, 6, 6, 0}, {3, 2, 0, 1, 2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        Session s = RunTask(Document(GetParam(), {{1, 1, 12}}, edits, {}, {{2, 1024}}), c.task, "1-11", "1-2");
        ExpectEnded(s, c.task);
        EXPECT_EQ(EditsOf(s.report["document"]), Texts(c.left));
        EXPECT_EQ(s.report["document"]["measureFlags"], (json{{"2", 1024}}));
    }
}

// A selection in which a task finds nothing to work on: the block is cancelled and the user
// hears one beep.
TEST_P(EditsRun, NothingToWorkOnCancelsTheBlock) {
    struct Case {
        const char* task;
        const char* what;
        std::vector<Edit> edits;
    } cases[] = {
        {"Remove Positioning", "records only outside the measures", {{1, 9, 0, 1, 0, 4, 0}}},
        {"Reset Defaults", "records only outside the slots", {{3, 2, 0, 1, 0, 4, 0}}},
        {"Align to Top", "records only of no listed region", {{1, 2, 0, 9, 0, 4, 0}}},
        {"Align to Bottom", "no records at all", {}},
        {"Align All to Top", "records only of no listed region", {{1, 2, 0, 9, 0, 4, 0}}},
        {"Align All to Bottom", "records only outside the slots", {{3, 2, 0, 1, 0, 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + ": " + c.what);
        ExpectCancelled(RunTask(Document(GetParam(), {{1, 1, 12}}, c.edits), c.task, "1-8", "1-2"));
    }
}

// A write that the host refuses fails the task: the block is cancelled, so the score is as it
// was before, not half changed. A refusal of a write the task does not need changes nothing.
TEST_P(EditsRun, RefusedWritesCancelTheBlock) {
    // Cells of two staves, one with a flagged record; Align All has cells to fill.
    const std::vector<Edit> edits{{1, 1, 0, 1, 0, 4, 0}, {1, 2, 0, 1, 3, -6, 0x1}, {2, 2, 0, 1, 0, 9, 0}};
    // Every cell of the selection 1-2 on slot 1 already holds a record: nothing to create.
    const std::vector<Edit> full{{1, 1, 0, 1, 0, 4, 0}, {1, 2, 0, 1, 0, -6, 0}};
    struct Case {
        const char* task;
        const char* refused;  // every call of it
        bool full;
        bool ends;
    } cases[] = {
        {"Remove Positioning", "FX_SaveEData", false, false}, {"Remove Positioning", "FX_DeleteEData", false, false},
        {"Reset Defaults", "FX_DeleteEData", false, false},   {"Reset Defaults", "FX_SaveEData", false, true},
        {"Align to Top", "FX_SaveEData", false, false},       {"Align to Bottom", "FX_DeleteEData", false, true},
        {"Align All to Top", "FX_CreateEData", false, false}, {"Align All to Bottom", "FX_SaveEData", false, false},
        {"Align All to Top", "FX_CreateEData", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " refusing " + c.refused + (c.full ? ", nothing to create" : ""));
        Session s = RunTask(Document(GetParam(), {{1, 1, 12}}, c.full ? full : edits), c.task, "1-2",
                            c.full ? "1" : "1-2", {"--fail", c.refused});
        if (c.ends) {
            ExpectEnded(s, c.task);
            EXPECT_NE(Records(s.report["document"]), Records(s.before));
        } else {
            ExpectCancelled(s);
        }
    }
}

// Align All gives each cell of the selection on the staff that the region numbers a record with
// offsets 0 (not the selected measures past the region's end), flags each measure where it made
// one (keeping the word's other bits), and aligns. Offsets are relative to the default place, so a number moved below it
// comes up to 0 at the top and takes the others down at the bottom. A staff without an edit of
// the region gets nothing, and a record of no listed region is left as it is.
TEST_P(EditsRun, AlignAllFillsTheStaff) {
    struct Case {
        const char* task;
        int moved, aligned;
    } cases[] = {{"Align All to Top", 12, 12},
                 {"Align All to Bottom", 12, 0},
                 {"Align All to Top", -20, 0},
                 {"Align All to Bottom", -20, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " with a number moved by " + std::to_string(c.moved));
        const json doc = Document(GetParam(), {{1, 1, 6}, {2, 7, 12}},
                                  {{2, 3, 0, 1, 4, c.moved, 0x1}, {3, 5, 0, 9, 0, 50, 0}}, {}, {{5, 1}});
        Session s = RunTask(doc, c.task, "1-8", "1-3");
        ExpectEnded(s, c.task);
        std::vector<Edit> expected;
        for (int m = 1; m <= 6; m++)
            expected.push_back(m == 3 ? Edit{2, 3, 0, 1, 4, c.aligned, 0x1} : Edit{2, m, 0, 1, 0, c.aligned, 0});
        expected.push_back({3, 5, 0, 9, 0, 50, 0});
        EXPECT_EQ(EditsOf(s.report["document"]), Texts(expected));
        EXPECT_EQ(s.report["document"]["measureFlags"],
                  (json{{"1", 1024}, {"2", 1024}, {"4", 1024}, {"5", 1025}, {"6", 1024}}));
    }
}

// A staff with the bit 0x400 takes part only as the first selected staff of a region shown on
// the top staff, or as the last selected staff of one shown on the bottom staff; the selection's
// slots count, not the score's. A staff that takes no part gets no new records, but its own
// records are still aligned among themselves.
TEST_P(EditsRun, AlignAllStaffBitAtTheFirstAndLastSlot) {
    struct Case {
        const char* what;
        int flagged;  // staff (= slot) with the bit
        int shows;
        const char* slots;
        bool fills;  // whether the flagged staff gets records
    } cases[] = {
        {"between the first and the last", 2, kTop | kBottom, "1-3", false},
        {"first, shown on the top staff", 1, kTop, "1-3", true},
        {"first, shown on the bottom staff only", 1, kBottom, "1-3", false},
        {"last, shown on the bottom staff", 3, kBottom, "1-3", true},
        {"last, shown on the top staff only", 3, kTop, "1-3", false},
        {"first of the selection, second of the score", 2, kTop, "2-3", true},
        {"last of the selection, second of the score", 2, kBottom, "1-2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region region{1, 1, 12, c.shows, c.shows};
        std::vector<Edit> edits;
        for (int staff = 1; staff <= 3; staff++) {
            edits.push_back({staff, 1, 0, 1, 0, 3, 0});
            edits.push_back({staff, 3, 0, 1, 0, 9, 0});
        }
        Session s = RunTask(Document(GetParam(), {region}, edits, {c.flagged}), "Align All to Top", "1-3", c.slots);
        ExpectEnded(s, "Align All to Top");
        std::vector<Edit> expected;
        const int firstSlot = c.slots[0] - '0', lastSlot = c.slots[2] - '0';
        for (int staff = 1; staff <= 3; staff++) {
            const bool selected = staff >= firstSlot && staff <= lastSlot;
            const bool fills = selected && (staff == c.flagged ? c.fills : true);
            expected.push_back({staff, 1, 0, 1, 0, selected ? 9 : 3, 0});
            if (fills) expected.push_back({staff, 2, 0, 1, 0, 9, 0});
            expected.push_back({staff, 3, 0, 1, 0, 9, 0});
        }
        EXPECT_EQ(EditsOf(s.report["document"]), Texts(expected));
    }
}

// A cell that holds a record of the region never gets a second one; a cell with a record of
// another region only gets one of this region (both regions number the selection).
TEST_P(EditsRun, AlignAllGivesNoCellASecondRecord) {
    const std::vector<Edit> edits{
        {1, 1, 0, 1, 0, 5, 0}, {1, 2, 0, 2, 0, 1, 0}, {1, 3, 0, 2, 0, 7, 0}, {1, 3, 1, 1, 0, -2, 0}};
    Session s = RunTask(Document(GetParam(), {{1, 1, 6}, {2, 1, 12}}, edits), "Align All to Top", "1-3", "1");
    ExpectEnded(s, "Align All to Top");
    EXPECT_EQ(EditsOf(s.report["document"]), Texts({{1, 1, 0, 1, 0, 5, 0},
                                                    {1, 1, 1, 2, 0, 7, 0},
                                                    {1, 2, 0, 2, 0, 7, 0},
                                                    {1, 2, 1, 1, 0, 5, 0},
                                                    {1, 3, 0, 2, 0, 7, 0},
                                                    {1, 3, 1, 1, 0, 5, 0}}));
    EXPECT_EQ(s.report["document"]["measureFlags"], (json{{"1", 1024}, {"2", 1024}}));
}

// A selection across two overlapping regions: each region gets records only in the selected
// measures it numbers, the measures both number one of each, and only measures where a record
// was made are flagged. A record of a region outside its own measures (one that never shows)
// is aligned with the region's others, but starts no records around it; a region without an
// edit on the staff in the selection gets none, even where it numbers the measures.
TEST_P(EditsRun, AlignAllMakesNumbersOnlyWhereTheRegionNumbers) {
    // Region 1 numbers 1-6, region 2 5-12, region 3 9-12; the selection is 3-10 on staves 1-2.
    const std::vector<Edit> edits{
        {1, 3, 0, 1, 0, 4, 0}, {1, 8, 0, 1, 0, 7, 0}, {1, 9, 0, 2, 0, -2, 0}, {2, 12, 0, 3, 0, 5, 0}};
    Session s =
        RunTask(Document(GetParam(), {{1, 1, 6}, {2, 5, 12}, {3, 9, 12}}, edits), "Align All to Top", "3-10", "1-2");
    ExpectEnded(s, "Align All to Top");
    EXPECT_EQ(EditsOf(s.report["document"]), Texts({{1, 3, 0, 1, 0, 7, 0},
                                                    {1, 4, 0, 1, 0, 7, 0},
                                                    {1, 5, 0, 1, 0, 7, 0},
                                                    {1, 5, 1, 2, 0, 0, 0},
                                                    {1, 6, 0, 1, 0, 7, 0},
                                                    {1, 6, 1, 2, 0, 0, 0},
                                                    {1, 7, 0, 2, 0, 0, 0},
                                                    {1, 8, 0, 1, 0, 7, 0},
                                                    {1, 8, 1, 2, 0, 0, 0},
                                                    {1, 9, 0, 2, 0, 0, 0},
                                                    {1, 10, 0, 2, 0, 0, 0},
                                                    {2, 12, 0, 3, 0, 5, 0}}));
    EXPECT_EQ(s.report["document"]["measureFlags"],
              (json{{"4", 1024}, {"5", 1024}, {"6", 1024}, {"7", 1024}, {"8", 1024}, {"10", 1024}}));

    // A region that numbers none of the selection makes nothing there, even with an edit in it:
    // the stray record is only aligned (with itself), and the task still ends.
    Session stray = RunTask(Document(GetParam(), {{1, 1, 6}, {2, 7, 12}}, {{1, 2, 0, 2, 0, 3, 0}}),
                            "Align All to Bottom", "1-4", "1-2");
    ExpectEnded(stray, "Align All to Bottom");
    EXPECT_EQ(EditsOf(stray.report["document"]), Texts({{1, 2, 0, 2, 0, 3, 0}}));
    EXPECT_EQ(stray.report["document"]["measureFlags"], json::object());
}

// The Changes section of the readable report of one `mnhost run`, line by line.
std::vector<std::string> ChangesOf(const json& doc, const std::vector<std::string>& options) {
    char path[] = "/tmp/ardo-edits-XXXXXX.json";
    const int fd = mkstemps(path, 5);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    const std::string text = doc.dump();
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    EXPECT_TRUE(written);
    std::vector<std::string> args{"run", path};
    args.insert(args.end(), options.begin(), options.end());
    const MnhostResult run = RunMnhost(args);
    std::remove(path);
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t at = run.out.find("\nChanges:");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no Changes section: " << run.out;
        return {};
    }
    // The section: its heading and the indented lines under it.
    std::vector<std::string> lines;
    size_t from = at + 1;
    while (from < run.out.size()) {
        const size_t end = run.out.find('\n', from);
        const std::string line = run.out.substr(from, end - from);
        if (!lines.empty() && line.compare(0, 2, "  ") != 0) break;
        lines.push_back(line);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// A record removed from a cell moves the later ones up a place: the report follows each
// record to its new instance, so the one that stayed is named kept, not the one removed.
TEST_P(EditsRun, TheReportFollowsARecordThroughTheClosingUpOfItsCell) {
    const std::vector<Edit> edits{{1, 5, 0, 1, 0, 0, 0},    {1, 5, 1, 1, 0, 0, 0x1}, {2, 6, 0, 1, 4, 3, 0},
                                  {2, 6, 1, 1, 7, -2, 0x1}, {2, 6, 2, 1, 1, 0, 0},   {2, 6, 3, 1, 0, 9, 0x2}};
    const json doc = Document(GetParam(), {{1, 1, 12}}, edits);
    const std::vector<std::string> run = {"--task", "Remove Positioning", "--measures", "5-6", "--slots", "1-2"};
    EXPECT_EQ(
        ChangesOf(doc, run),
        (std::vector<std::string>{
            "Changes:",
            "  Separate measure number on staff 1, measure 5 (instance 0) removed: region 1, h 0, v 0, flags 0x0000",
            "  Separate measure number on staff 1, measure 5 (instance 1) kept, now instance 0: region 1, h 0, v 0, "
            "flags 0x0001",
            "  Separate measure number on staff 2, measure 6 (instance 0) removed: region 1, h 4, v 3, flags 0x0000",
            "  Separate measure number on staff 2, measure 6 (instance 1) kept, now instance 0, changed:",
            "      h offset: 7 -> 0",
            "      v offset: -2 -> 0",
            "  Separate measure number on staff 2, measure 6 (instance 2) removed: region 1, h 1, v 0, flags 0x0000",
            "  Separate measure number on staff 2, measure 6 (instance 3) kept, now instance 1, changed:",
            "      v offset: 9 -> 0",
        }));

    // A block cancelled after a close-up puts the records back where they were, and with them
    // what the report knows of where each came from.
    std::vector<std::string> refused = run;
    refused.insert(refused.end(), {"--fail", "FX_SaveEData:2"});
    EXPECT_EQ(ChangesOf(doc, refused), (std::vector<std::string>{"Changes:    none"}));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, EditsRun, testing::Values(kOldest, 0x10000000u, 0x11000000u, kCurrent),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "v" + HexVersion(info.param).substr(2);
                         });

// Which settings decide the staff test: in a linked part the parts settings, unless the region
// makes the parts follow the score or the host is too old to keep settings for the parts.
TEST(EditsRunSettingsSide, LinkedPartsFollowBitAndOldestHost) {
    struct Case {
        const char* what;
        uint32_t version;
        int part;
        Region region;
        bool fills;
    } cases[] = {
        {"score, shown on its top staff", kCurrent, 0, {1, 1, 12, kTop, 0, false}, true},
        {"score, shown only in the parts", kCurrent, 0, {1, 1, 12, 0, kTop, false}, false},
        {"linked part, shown only in the score", kCurrent, 1, {1, 1, 12, kTop, 0, false}, false},
        {"linked part, shown in the parts", kCurrent, 1, {1, 1, 12, 0, kTop, false}, true},
        {"linked part following the score", kCurrent, 1, {1, 1, 12, kTop, 0, true}, true},
        {"linked part following the score, not shown there", kCurrent, 1, {1, 1, 12, 0, kTop, true}, false},
        {"linked part on the middle layout's host", 0x0F000000, 1, {1, 1, 12, kTop, 0, false}, false},
        {"linked part on the oldest host", kOldest, 1, {1, 1, 12, kTop, 0, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Staff 1 has the bit; it is the first selected one, so only the top staff setting decides.
        Session s = RunTask(Document(c.version, {c.region}, {{1, 2, 0, 1, 0, 6, 0}}, {1}), "Align All to Top", "1-3",
                            "1-2", {"--part", std::to_string(c.part)});
        ExpectEnded(s, "Align All to Top");
        // A staff that takes no part keeps its one record, aligned with itself.
        const std::vector<Edit> expected =
            c.fills ? std::vector<Edit>{{1, 1, 0, 1, 0, 6, 0}, {1, 2, 0, 1, 0, 6, 0}, {1, 3, 0, 1, 0, 6, 0}}
                    : std::vector<Edit>{{1, 2, 0, 1, 0, 6, 0}};
        EXPECT_EQ(EditsOf(s.report["document"]), Texts(expected));
    }
}

}  // namespace
