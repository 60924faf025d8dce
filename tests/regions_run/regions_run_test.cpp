// The restructuring Regions tasks as a user runs them: the real mnhost program loads the
// plug-in, opens its window, selects the task, types the start number, sets the selection,
// presses Apply, answers the notices and closes. The JSON session report holds the document
// the host was left with.
#include "tests/support/mnhost_process.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const uint32_t kVersions[] = {0x0E000000u, 0x10000000u, 0x11000000u, 0x12050000u};

// A folder of its own for one session's files, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/ardo-regionsrun-XXXXXX";
        if (const char* made = mkdtemp(pattern)) path_ = made;
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Region {
    int id, first, last, start;
};
struct Separate {
    int staff, measure, region;
};

// A region with settings of its own in every field, so that a piece of it shows whether it
// carries them all: fonts, show flags, positions, enclosures, texts and style.
testdoc::Region WithSettings(const Region& r, int variant) {
    const std::string enclosure = "0102030405060708090a0b0" + std::to_string(variant % 10);
    testdoc::Block block;
    block.Fonts({{2, 10, 0}, {1, 12, 2}, {2, 8 + variant, 1}}).Enclosures({"000000000000000000000000", enclosure});
    return testdoc::Region(r.first, r.last)
        .Id(r.id)
        .StartNumber(r.start)
        .Style(variant % 5)
        .Prefix("p" + std::to_string(variant))
        .Suffix("s")
        .Oldest(testdoc::OldestBlock().Font({2, 8 + variant, 1}).Position(30 + variant).Enclosure(enclosure))
        .Score(testdoc::Block(block).ShowFlags(0x4000 + variant).Positions({40 + variant, 50}))
        .Parts(testdoc::Block(block).ShowFlags(0x2000).Positions({20 + variant, 21}))
        .PartsFollowScore(variant % 2 == 1);
}

json DocumentJson(uint32_t version, int measures, const std::vector<Region>& regions,
                  const std::vector<Separate>& separate = {}) {
    testdoc::Document doc(version);
    doc.Number(1).Measures(measures).Staves({2, 5}).Parts({0, 1}).Fonts({{1, "Times New Roman"}, {2, "Arial"}});
    doc.NoSelection();
    for (size_t i = 0; i < regions.size(); ++i) doc.Add(WithSettings(regions[i], static_cast<int>(i) + 1));
    std::vector<testdoc::Separate> numbers;
    for (const Separate& s : separate) numbers.push_back(testdoc::Separate(s.staff, s.measure, s.region).Offset(3, -4));
    doc.SeparateNumbers(numbers);
    return doc.Json();
}

struct Session {
    MnhostResult result;
    json report;
    json input;  // the document as the host read it
};

// Runs one session on the document and reads its JSON report; the arguments follow the task.
Session RunTask(const json& doc, const std::string& task, const std::vector<std::string>& args) {
    TempDir dir;
    const std::string path = dir.File("doc.json");
    std::ofstream(path) << doc.dump(2);
    Session run;
    MnhostResult shown = RunMnhost({"show", path, "--json"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    run.input = json::parse(shown.out, nullptr, false);
    std::vector<std::string> all{"run", path, "--task", task, "--json"};
    all.insert(all.end(), args.begin(), args.end());
    run.result = RunMnhost(all);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    run.report = json::parse(run.result.out, nullptr, false);
    EXPECT_TRUE(run.report.is_object()) << run.result.out;
    return run;
}

// A region of the report by its record number; null when there is none.
json RecordOf(const json& doc, int record) {
    for (const json& r : doc["regions"])
        if (r["record"] == record) return r;
    return nullptr;
}

// The regions as (id, first, last, start number), in list order.
std::vector<std::vector<int>> Spans(const json& doc) {
    std::vector<std::vector<int>> out;
    for (const json& r : doc["regions"])
        out.push_back({r["id"].get<int>(), r["first"].get<int>(), r["last"].get<int>(), r["startNumber"].get<int>()});
    return out;
}

// The settings that travel with a region, everything but measures, numbering and id.
json Settings(const json& region) {
    json s = region;
    for (const char* key : {"record", "id", "first", "last", "startNumber", "raw"}) s.erase(key);
    return s;
}

// Region id of every separate number, by (staff, measure).
std::map<std::pair<int, int>, int> SeparateRegions(const json& doc) {
    std::map<std::pair<int, int>, int> out;
    for (const json& s : doc["separateNumbers"])
        out[{s["staff"].get<int>(), s["measure"].get<int>()}] = s["region"].get<int>();
    return out;
}

// Nothing changed, the edit block was cancelled and the user heard one beep.
void ExpectRefused(const Session& run) {
    EXPECT_EQ(run.report["outcome"], "cancelled");
    EXPECT_EQ(run.report["undo"], json::array());
    EXPECT_EQ(run.report["beeps"], 1);
    EXPECT_EQ(run.report["redraws"], 0);
    json before = run.input, after = run.report["document"];
    before.erase("selection");
    after.erase("selection");
    EXPECT_EQ(after, before);
}

void ExpectKept(const Session& run, const char* undo) {
    EXPECT_EQ(run.report["outcome"], "ended");
    EXPECT_EQ(run.report["undo"], json::array({undo}));
    EXPECT_EQ(run.report["beeps"], 0);
}

TEST(CreateRun, SplitInThreeRepointsEachPiecesSeparateNumbers) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(HexVersion(version));
        // Region 9 lies beyond the document's measures: only its identifier matters here.
        const json doc = DocumentJson(version, 40, {{3, 1, 999, 1}, {9, 1000, 1200, 1}},
                                      {{2, 5, 3}, {2, 10, 3}, {5, 20, 3}, {5, 21, 3}, {2, 40, 3}, {5, 15, 9}});
        const Session run = RunTask(doc, "Create", {"--measures", "10-20", "--field1", "7"});
        ExpectKept(run, "Create");
        const json& after = run.report["document"];
        EXPECT_EQ(Spans(after), (std::vector<std::vector<int>>{
                                    {3, 1, 9, 1}, {9, 1000, 1200, 1}, {10, 10, 20, 7}, {11, 21, 999, 21}}));
        // Both new pieces carry every setting of the old region.
        const json old = Settings(RecordOf(run.input, 1));
        EXPECT_EQ(Settings(RecordOf(after, 3)), old);
        EXPECT_EQ(Settings(RecordOf(after, 4)), old);
        const std::map<std::pair<int, int>, int> expected{{{2, 5}, 3},   {{2, 10}, 10}, {{5, 20}, 10},
                                                          {{5, 21}, 11}, {{2, 40}, 11}, {{5, 15}, 9}};
        EXPECT_EQ(SeparateRegions(after), expected);
    }
}

TEST(CreateRun, SelectionAtARegionsEdgeLeavesOnePieceOnTheOtherSide) {
    struct Case {
        const char* measures;
        std::vector<std::vector<int>> spans;  // (id, first, last, start) in list order
    } cases[] = {
        // At the first measure: the old record is the selection with the start number.
        {"1-10", {{4, 1, 10, 7}, {6, 100, 120, 1}, {7, 11, 30, 15}}},
        // At the last measure: the old record keeps what lies before.
        {"21-30", {{4, 1, 20, 5}, {6, 100, 120, 1}, {7, 21, 30, 7}}},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.measures);
            const json doc =
                DocumentJson(version, 40, {{4, 1, 30, 5}, {6, 100, 120, 1}}, {{2, 10, 4}, {5, 11, 4}, {2, 21, 4}});
            const Session run = RunTask(doc, "1001", {"--measures", c.measures, "--field1", "7"});
            ExpectKept(run, "Create");
            EXPECT_EQ(Spans(run.report["document"]), c.spans);
            const auto moved = SeparateRegions(run.report["document"]);
            if (std::string(c.measures) == "1-10") {
                EXPECT_EQ(moved.at({2, 10}), 4);
                EXPECT_EQ(moved.at({5, 11}), 7);
                EXPECT_EQ(moved.at({2, 21}), 7);
            } else {
                EXPECT_EQ(moved.at({2, 10}), 4);
                EXPECT_EQ(moved.at({2, 21}), 7);
            }
        }
}

TEST(CreateRun, OverlappingRegionsThatBothContainTheSelectionAreSplitInTurn) {
    const json doc =
        DocumentJson(0x12050000u, 40, {{1, 1, 999, 1}, {2, 5, 30, 5}}, {{2, 12, 1}, {2, 12, 2}, {5, 25, 2}});
    const Session run = RunTask(doc, "Create", {"--measures", "10-20", "--field1", "3"});
    ExpectKept(run, "Create");
    // The second split takes its identifiers from the list loaded after the first.
    EXPECT_EQ(Spans(run.report["document"]),
              (std::vector<std::vector<int>>{
                  {1, 1, 9, 1}, {2, 5, 9, 5}, {3, 10, 20, 3}, {4, 21, 999, 21}, {5, 10, 20, 3}, {6, 21, 30, 21}}));
    std::vector<int> regions;
    for (const json& s : run.report["document"]["separateNumbers"]) regions.push_back(s["region"]);
    EXPECT_EQ(regions, (std::vector<int>{3, 5, 6}));
}

TEST(CreateRun, ASelectionNoSingleRegionSplitsLeavesTheDocumentAsItWas) {
    for (uint32_t version : kVersions)
        for (const char* measures : {"5-15", "11-20"}) {  // across the boundary; exactly the second region
            SCOPED_TRACE(HexVersion(version) + " " + measures);
            const json doc = DocumentJson(version, 40, {{1, 1, 10, 1}, {2, 11, 20, 11}}, {{2, 12, 2}});
            ExpectRefused(RunTask(doc, "Create", {"--measures", measures}));
        }
}

TEST(CreateRun, NewIdentifiersNeverRepeatOneOfTheListNorGoNegative) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(HexVersion(version));
        // 32767 + 1 does not fit: the lowest identifiers no region holds, never the negative
        // ones that a wrap would give and that the next Create would hand out again.
        const json doc = DocumentJson(version, 40, {{32767, 1, 999, 1}, {-32768, 1000, 1100, 1}, {1, 1101, 1200, 1}},
                                      {{2, 5, 32767}, {2, 15, 32767}, {5, 25, 32767}, {5, 25, -32768}});
        const Session run = RunTask(doc, "Create", {"--measures", "10-20", "--field1", "7"});
        ExpectKept(run, "Create");
        const json& after = run.report["document"];
        EXPECT_EQ(
            Spans(after),
            (std::vector<std::vector<int>>{
                {32767, 1, 9, 1}, {-32768, 1000, 1100, 1}, {1, 1101, 1200, 1}, {2, 10, 20, 7}, {3, 21, 999, 21}}));
        std::vector<int> regions;
        for (const json& s : after["separateNumbers"]) regions.push_back(s["region"]);
        EXPECT_EQ(regions, (std::vector<int>{32767, 2, 3, -32768}));

        // The default region too.
        const Session made = RunTask(DocumentJson(version, 40, {{32767, 30, 40, 1}}), "Create", {"--measures", "5-9"});
        ExpectKept(made, "Create");
        EXPECT_EQ(made.report["document"]["regions"].back()["id"], 1);
    }
}

TEST(CreateRun, NewIdentifiersAvoidThoseOfSeparateNumbersWhoseRegionIsGone) {
    // A deleted region's separate numbers stay in the score with its identifier: a new
    // region that took it would adopt them, offsets and all.
    struct Case {
        const char* what;
        std::vector<Region> regions;
        std::vector<Separate> numbers;
        const char* measures;
        std::vector<std::vector<int>> spans;  // (id, first, last, start) in list order
    } cases[] = {
        {"a split",
         {{1, 1, 999, 1}},
         {{2, 30, 2}, {5, 35, 3}, {2, 12, 1}},
         "10-20",
         {{1, 1, 9, 1}, {4, 10, 20, 7}, {5, 21, 999, 21}}},
        {"the default region", {{1, 30, 40, 1}}, {{2, 12, 2}, {5, 5, 3}}, "5-9", {{1, 30, 40, 1}, {4, 5, 9, 7}}},
        // Where the identifiers a split or the default region are given are free, a number of
        // a region that is gone elsewhere changes nothing.
        {"a split beside a higher one gone",
         {{4, 1, 999, 1}},
         {{2, 30, 9}, {2, 12, 4}},
         "10-20",
         {{4, 1, 9, 1}, {5, 10, 20, 7}, {6, 21, 999, 21}}},
        {"the default region beside a higher one gone",
         {{5, 30, 40, 1}},
         {{2, 12, 7}},
         "5-9",
         {{5, 30, 40, 1}, {1, 5, 9, 7}}},
        // Only the one taken goes above all in use.
        {"a split whose second identifier is taken",
         {{4, 1, 999, 1}},
         {{2, 30, 6}, {5, 35, 9}},
         "10-20",
         {{4, 1, 9, 1}, {5, 10, 20, 7}, {10, 21, 999, 21}}},
        // No identifier after the highest fits 16 bits: the lowest that neither a region nor a
        // separate number carries.
        {"past the largest identifier",
         {{32767, 30, 40, 1}},
         {{2, 12, 1}, {5, 5, 2}},
         "5-9",
         {{32767, 30, 40, 1}, {3, 5, 9, 7}}},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.what);
            const json doc = DocumentJson(version, 40, c.regions, c.numbers);
            const Session run = RunTask(doc, "Create", {"--measures", c.measures, "--field1", "7"});
            ExpectKept(run, "Create");
            EXPECT_EQ(Spans(run.report["document"]), c.spans);
            // The numbers of the regions that are gone still name them, and only them.
            std::map<std::pair<int, int>, int> gone;
            for (const Separate& n : c.numbers) {
                bool live = false;
                for (const Region& r : c.regions) live = live || r.id == n.region;
                if (!live) gone[{n.staff, n.measure}] = n.region;
            }
            for (const auto& number : SeparateRegions(run.report["document"]))
                if (gone.count(number.first)) {
                    EXPECT_EQ(number.second, gone[number.first]);
                }
        }
}

// The issue as a user meets it: Delete, then Create in the same session.
TEST(CreateRun, ARegionDeletedBeforeCreateDoesNotLendItsNumbersToTheNewOne) {
    TempDir dir;
    const std::string path = dir.File("doc.json");
    const std::string script = dir.File("steps.txt");
    std::ofstream(path)
        << DocumentJson(0x12050000u, 40, {{1, 1, 999, 1}, {2, 5, 8, 100}}, {{2, 6, 2}, {5, 7, 2}}).dump();
    std::ofstream(script) << "load\ninvoke\ntask Delete\nselect 5-8\napply\ntask Create\nselect 20-30\napply\n"
                             "close\nterminate\n";
    MnhostResult r = RunMnhost({"script", path, script, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json report = json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    const json& after = report["document"];
    // Region 2 is gone; its two numbers stay with its identifier, which no new region takes.
    EXPECT_EQ(Spans(after), (std::vector<std::vector<int>>{{1, 1, 19, 1}, {3, 20, 30, 1}, {4, 31, 999, 31}}));
    const std::map<std::pair<int, int>, int> numbers{{{2, 6}, 2}, {{5, 7}, 2}};
    EXPECT_EQ(SeparateRegions(after), numbers);
}

TEST(CreateRun, APieceWhoseNumberWouldNotFitTheRecordMakesNothing) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(HexVersion(version));
        // Numbered from 10000: the piece after 30000-30010 would show 40010 at 30011, which the
        // record's 16-bit offset cannot hold.
        const json doc = DocumentJson(version, 32000, {{1, 1, 32000, 10000}}, {{2, 30005, 1}, {5, 31000, 1}});
        ExpectRefused(RunTask(doc, "Create", {"--measures", "30000-30010"}));
        // 32768 is the largest number a region can start with; one more does not fit.
        const Session edge = RunTask(doc, "Create", {"--measures", "22000-22768", "--field1", "3"});
        ExpectKept(edge, "Create");
        EXPECT_EQ(
            Spans(edge.report["document"]),
            (std::vector<std::vector<int>>{{1, 1, 21999, 10000}, {2, 22000, 22768, 3}, {3, 22769, 32000, 32768}}));
        ExpectRefused(RunTask(doc, "Create", {"--measures", "22000-22769"}));
    }
}

TEST(CreateRun, ASelectionReachingTheLastMeasureIsTakenUpToTheOneBefore) {
    // No region can number measure 32767 (its end, one past it, does not fit the record):
    // Create numbers the selection up to 32766, split or new, and makes nothing for 32767 alone.
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(HexVersion(version));
        const json split = DocumentJson(version, 32767, {{1, 1, 32766, 1}}, {{2, 32100, 1}});
        const Session run = RunTask(split, "Create", {"--measures", "32000-32767", "--field1", "5"});
        ExpectKept(run, "Create");
        EXPECT_EQ(Spans(run.report["document"]),
                  (std::vector<std::vector<int>>{{1, 1, 31999, 1}, {2, 32000, 32766, 5}}));
        EXPECT_EQ(SeparateRegions(run.report["document"]).at({2, 32100}), 2);
        ExpectRefused(RunTask(split, "Create", {"--measures", "32767"}));

        // A region stored with the end -32768 numbers nothing, so it touches no selection.
        const json empty = DocumentJson(version, 32767, {{4, 32000, -32769, 1}});
        const Session made = RunTask(empty, "Create", {"--measures", "32000-32767"});
        ExpectKept(made, "Create");
        EXPECT_EQ(Spans(made.report["document"]),
                  (std::vector<std::vector<int>>{{4, 32000, -32769, 1}, {1, 32000, 32766, 1}}));
    }
}

// The settings every layout gives the default region, as the document file names them.
void ExpectDefaultRegion(const json& region, uint32_t version, const json& font) {
    EXPECT_EQ(region["style"], 0);
    EXPECT_EQ(region["prefix"], "");
    EXPECT_EQ(region["suffix"], "");
    const std::string shape1 = "000000000000000000000100";
    if (testdoc::OldestLayout(version)) {
        EXPECT_EQ(region["styleFlags"], 0x0080 | 0x0008 | 0x8000 | 0x1000);
        EXPECT_EQ(region["score"], json({{"fonts", {font}}, {"positions", {44}}, {"enclosures", {shape1}}}));
        return;
    }
    EXPECT_EQ(region["styleFlags"], 0x0080 | 0x0002);
    EXPECT_EQ(region["partsFollowScore"], true);
    const json block = {{"fonts", {font, font, font}},
                        {"showFlags", 0x2000 | 0x0100 | 0x0040},
                        {"positions", {44, 44}},
                        {"enclosures", {shape1, shape1}}};
    EXPECT_EQ(region["score"], block);
    EXPECT_EQ(region["parts"], block);
}

TEST(CreateRun, DefaultRegionWhereNoRegionTouchesTheSelection) {
    struct Case {
        std::vector<Region> regions;
        const char* measures;
        bool fontPreference;
        std::vector<int> made;  // id, first, last, start of the new region
    } cases[] = {
        // To the document's end: on to measure 999; without regions the identifier is 1.
        {{}, "30-40", true, {1, 30, 999, 12}},
        {{}, "30-39", false, {1, 30, 39, 12}},
        // Beside existing regions: identifier 1 where no region holds it, else the next after
        // the highest.
        {{{7, 1, 10, 1}, {2, 41, 50, 1}}, "20-40", false, {1, 20, 999, 12}},
        {{{7, 1, 10, 1}, {1, 41, 50, 1}}, "20-40", false, {8, 20, 999, 12}},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.measures + (c.fontPreference ? " with" : " without") +
                         " preference 30");
            json doc = DocumentJson(version, 40, c.regions);
            if (c.fontPreference) doc["measureNumberFont"] = {{"font", 2}, {"size", 10}, {"effects", 3}};
            const Session run = RunTask(doc, "Create", {"--measures", c.measures, "--field1", "12"});
            ExpectKept(run, "Create");
            const json& after = run.report["document"];
            ASSERT_EQ(after["regions"].size(), c.regions.size() + 1);
            const json made = after["regions"].back();
            EXPECT_EQ((std::vector<int>{made["id"], made["first"], made["last"], made["startNumber"]}), c.made);
            // "Times New Roman" is in the font table as number 1.
            ExpectDefaultRegion(made, version, c.fontPreference ? json({2, 10, 3}) : json({1, 12, 0}));
            for (size_t i = 0; i < c.regions.size(); ++i) EXPECT_EQ(after["regions"][i], run.input["regions"][i]);
        }
}

TEST(CreateRun, WithoutTheFontLookUpOnlyARegionThatNeedsItStops) {
    for (uint32_t version : kVersions) {
        SCOPED_TRACE(HexVersion(version));
        // The default region without the document's font for numbers takes its font by name,
        // whose number only the host can give: it stops as a task that lacks a function does.
        const json bare = DocumentJson(version, 40, {});
        const Session stopped = RunTask(bare, "Create", {"--measures", "5-9", "--without", "FX_FontNameToNum"});
        ExpectRefused(stopped);
        ASSERT_EQ(stopped.report["notices"].size(), 1u);
        EXPECT_EQ(stopped.report["notices"][0]["text"],
                  "\"Create\" cannot run: this version of the notation program lacks something the task "
                  "needs. The score was not changed.\n\nFor support: FX_FontNameToNum");
        // With that font the number is the document's own; a split copies the fonts as they are.
        json withFont = bare;
        withFont["measureNumberFont"] = {{"font", 2}, {"size", 10}, {"effects", 3}};
        const Session made = RunTask(withFont, "Create", {"--measures", "5-9", "--without", "FX_FontNameToNum"});
        ExpectKept(made, "Create");
        ExpectDefaultRegion(made.report["document"]["regions"].back(), version, json({2, 10, 3}));
        const Session split = RunTask(DocumentJson(version, 40, {{1, 1, 40, 1}}), "Create",
                                      {"--measures", "5-9", "--without", "FX_FontNameToNum"});
        ExpectKept(split, "Create");
        EXPECT_EQ(split.report["document"]["regions"].size(), 3u);
    }
}

TEST(CreateRun, DefaultFontMissingFromTheFontTableIsAddedAsTheHostDoes) {
    json doc = DocumentJson(0x12050000u, 40, {});
    doc["fonts"] = {{"4", "Arial"}};
    const Session run = RunTask(doc, "Create", {"--measures", "3-5"});
    ExpectKept(run, "Create");
    const json& after = run.report["document"];
    EXPECT_EQ(after["fonts"], json({{"4", "Arial"}, {"5", "Times New Roman"}}));
    EXPECT_EQ(after["regions"][0]["score"]["fonts"][0], json({5, 12, 0}));
    EXPECT_EQ(after["regions"][0]["startNumber"], 1) << "the start number's default";
}

TEST(CreateRun, StartNumberIsClampedAndKeptForTheNextSession) {
    TempDir dir;
    const std::string path = dir.File("doc.json"), prefs = dir.File("prefs");
    std::ofstream(path) << DocumentJson(0x12050000u, 40, {}).dump();
    ASSERT_EQ(std::system(("mkdir '" + prefs + "'").c_str()), 0);
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"0", 1}, {"-3", 1}, {"10001", 10000}, {"99999999999", 10000}, {"-99999999999", 1}, {"250", 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        MnhostResult r = RunMnhost(
            {"run", path, "--task", "Create", "--measures", "2", "--field1", c.typed, "--prefs", prefs, "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(json::parse(r.out)["document"]["regions"][0]["startNumber"], c.stored);
        std::ifstream settings(prefs + "/ardopluginprefs.txt");
        const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("ARDOMNUM_CREATE_STARTNUMBER=" + std::to_string(c.stored) + "\n"), std::string::npos)
            << text;
    }
    // The next session shows the kept number in the field and numbers from it.
    MnhostResult r = RunMnhost({"run", path, "--task", "Create", "--measures", "2", "--prefs", prefs, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["document"]["regions"][0]["startNumber"], 250);
}

TEST(JoinRun, PairsAndChainsWhoseBoundariesLieInTheSelection) {
    struct Case {
        std::vector<Region> regions;
        const char* measures;
        std::vector<std::vector<int>> spans;  // empty: nothing changes
    } cases[] = {
        {{{1, 1, 10, 1}, {2, 11, 20, 11}}, "10-11", {{1, 1, 20, 1}}},
        {{{1, 1, 10, 1}, {2, 11, 20, 11}, {3, 21, 30, 1}}, "5-25", {{1, 1, 30, 1}}},
        // The second boundary lies outside: the chain stops there.
        {{{1, 1, 10, 1}, {2, 11, 20, 11}, {3, 21, 30, 1}}, "5-15", {{1, 1, 20, 1}, {3, 21, 30, 1}}},
        // In list order: the later record is the earlier region.
        {{{5, 11, 20, 11}, {4, 1, 10, 1}}, "8-12", {{4, 1, 20, 1}}},
        // The first join deletes region record 1: the next pass still finds the rest.
        {{{1, 21, 30, 21}, {2, 11, 20, 11}, {3, 1, 10, 1}}, "5-25", {{3, 1, 30, 1}}},
        {{{1, 1, 10, 1}, {2, 11, 20, 11}}, "12-15", {}},
        {{{1, 1, 10, 1}, {2, 12, 20, 11}}, "5-15", {}},
        {{{1, 1, 10, 1}, {2, 11, 20, 11}}, "10", {}},
        {{{1, 1, 10, 1}, {2, 11, 20, 11}}, "11", {}},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.measures + " over " + std::to_string(c.regions.size()) +
                         " regions");
            // The numbers belong to the region after the first boundary.
            int second = c.regions[1].id;
            for (const Region& r : c.regions)
                if (r.first == 11) second = r.id;
            const json doc = DocumentJson(version, 40, c.regions, {{2, 15, second}, {5, 40, second}, {2, 3, 9}});
            const Session run = RunTask(doc, "Join Adjacent", {"--measures", c.measures});
            if (c.spans.empty()) {
                ExpectRefused(run);
                continue;
            }
            ExpectKept(run, "Join Adjacent");
            const json& after = run.report["document"];
            EXPECT_EQ(Spans(after), c.spans);
            // The surviving region keeps all its settings; the absorbed region's numbers, in the
            // whole document, now belong to it.
            const int survivor = c.spans[0][0];
            for (const json& r : run.input["regions"])
                if (r["id"] == survivor) {
                    EXPECT_EQ(Settings(after["regions"][0]), Settings(r));
                }
            const auto numbers = SeparateRegions(after);
            EXPECT_EQ(numbers.at({2, 15}), survivor);
            EXPECT_EQ(numbers.at({5, 40}), survivor);
            EXPECT_EQ(numbers.at({2, 3}), 9);
        }
}

TEST(JoinRun, ARegionThatCoversNoMeasureTakesPartInNoPair) {
    // Region 7 starts at 11 and ends at 10: it numbers nothing.
    const Region empty{7, 11, 10, 500};
    struct Case {
        const char* what;
        std::vector<Region> regions;
        std::vector<std::vector<int>> spans;  // empty: nothing changes
    } cases[] = {
        {"as the earlier region", {empty, {2, 11, 20, 11}}, {}},
        {"as the later region", {{1, 1, 10, 1}, empty}, {}},
        {"between a pair", {{1, 1, 10, 1}, empty, {2, 11, 20, 11}}, {{1, 1, 20, 1}, {7, 11, 10, 500}}},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.what);
            const json doc = DocumentJson(version, 40, c.regions, {{2, 15, 2}, {5, 12, 7}});
            const Session run = RunTask(doc, "Join Adjacent", {"--measures", "5-15"});
            if (c.spans.empty()) {
                ExpectRefused(run);
                continue;
            }
            ExpectKept(run, "Join Adjacent");
            EXPECT_EQ(Spans(run.report["document"]), c.spans);
            const std::map<std::pair<int, int>, int> numbers{{{2, 15}, 1}, {{5, 12}, 7}};
            EXPECT_EQ(SeparateRegions(run.report["document"]), numbers);
        }
}

TEST(RegionsRun, CreateAndJoinWorkOnTheScoreAndGiveTheLinkedPartBack) {
    const json doc = DocumentJson(0x12050000u, 40, {{1, 1, 10, 1}, {2, 11, 30, 11}}, {{2, 15, 2}, {5, 25, 2}});
    const Session join = RunTask(doc, "Join Adjacent", {"--measures", "10-11", "--part", "1"});
    ExpectKept(join, "Join Adjacent");
    EXPECT_EQ(join.report["document"]["currentPart"], 1);
    EXPECT_EQ(SeparateRegions(join.report["document"]),
              (std::map<std::pair<int, int>, int>{{{2, 15}, 1}, {{5, 25}, 1}}));
    const Session create = RunTask(doc, "Create", {"--measures", "14-20", "--part", "1"});
    ExpectKept(create, "Create");
    EXPECT_EQ(create.report["document"]["currentPart"], 1);
    EXPECT_EQ(SeparateRegions(create.report["document"]),
              (std::map<std::pair<int, int>, int>{{{2, 15}, 3}, {{5, 25}, 4}}));
}

TEST(InheritRun, SettingsTravelAlongAChainFromItsFirstRegion) {
    for (uint32_t version : kVersions)
        for (bool follows : {true, false}) {
            SCOPED_TRACE(HexVersion(version) + (follows ? " parts follow" : " parts of their own"));
            json doc = DocumentJson(version, 40, {{1, 1, 10, 1}, {2, 11, 20, 11}, {3, 21, 30, 1}, {4, 32, 40, 1}});
            if (!testdoc::OldestLayout(version)) doc["regions"][0]["partsFollowScore"] = follows;
            const Session run = RunTask(doc, "Inherit Adjacent Settings", {"--measures", "5-35"});
            ExpectKept(run, "Inherit Adjacent Settings");
            const json& before = run.input["regions"];
            const json& after = run.report["document"]["regions"];
            EXPECT_EQ(Spans(run.report["document"]), Spans(run.input));
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ(after[3], before[3]) << "a gap ends the chain";
            for (int i : {1, 2}) {
                SCOPED_TRACE(i);
                // Numbering, style and texts stay the region's own.
                for (const char* key : {"style", "prefix", "suffix"}) EXPECT_EQ(after[i][key], before[i][key]) << key;
                if (testdoc::OldestLayout(version)) {
                    EXPECT_EQ(after[i], before[i]) << "the oldest layout saves without copying";
                    continue;
                }
                EXPECT_EQ(after[i]["score"], before[0]["score"]);
                EXPECT_EQ(after[i]["parts"], follows ? before[0]["score"] : before[0]["parts"]);
                EXPECT_EQ(after[i]["partsFollowScore"], follows);
            }
        }
}

TEST(InheritRun, ARegionThatCoversNoMeasureNeitherGivesNorTakes) {
    struct Case {
        const char* what;
        std::vector<Region> regions;
        const char* measures;
        int taker, giver;  // list positions; -1: nothing changes
    } cases[] = {
        // Region 2 starts at 12 and ends at 11: it numbers nothing.
        {"as the giver", {{1, 1, 9, 1}, {2, 12, 11, 20}, {3, 12, 20, 1}}, "11-12", -1, -1},
        {"as the taker", {{1, 1, 10, 1}, {2, 11, 10, 20}}, "10-11", -1, -1},
        {"between a pair", {{1, 1, 10, 1}, {7, 11, 10, 500}, {2, 11, 20, 11}}, "5-15", 2, 0},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.what);
            const Session run =
                RunTask(DocumentJson(version, 40, c.regions), "Inherit Adjacent Settings", {"--measures", c.measures});
            if (c.taker < 0) {
                ExpectRefused(run);
                continue;
            }
            ExpectKept(run, "Inherit Adjacent Settings");
            const json& before = run.input["regions"];
            const json& after = run.report["document"]["regions"];
            EXPECT_EQ(after[1], before[1]) << "the region that numbers nothing";
            if (!testdoc::OldestLayout(version)) {
                EXPECT_EQ(after[c.taker]["score"], before[c.giver]["score"]);
            }
        }
}

TEST(InheritRun, NoBoundaryInTheSelectionChangesNothing) {
    for (const char* measures : {"12-15", "10", "11-11"}) {
        SCOPED_TRACE(measures);
        ExpectRefused(RunTask(DocumentJson(0x12050000u, 40, {{1, 1, 10, 1}, {2, 11, 20, 11}}),
                              "Inherit Adjacent Settings", {"--measures", measures}));
    }
    ExpectRefused(RunTask(DocumentJson(0x12050000u, 40, {{1, 1, 10, 1}, {2, 12, 20, 11}}), "Inherit Adjacent Settings",
                          {"--measures", "5-15"}));
}

TEST(DeleteRun, RegionsInsideTheSelectionGoButTheWholeDocumentsRegionStays) {
    struct Case {
        std::vector<Region> regions;
        const char* measures;
        std::vector<int> kept;  // ids in list order; empty list of deletions: unchanged
    } cases[] = {
        {{{1, 1, 40, 1}, {2, 5, 8, 1}, {3, 6, 50, 1}}, "1-40", {1, 3}},
        {{{1, 2, 40, 1}, {2, 1, 39, 1}, {3, 1, 40, 1}}, "1-40", {3}},
        {{{1, 1, 10, 1}, {2, 11, 20, 1}, {3, 21, 30, 1}}, "11-30", {1}},
    };
    for (uint32_t version : kVersions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.measures);
            const json doc = DocumentJson(version, 40, c.regions, {{2, 6, 2}});
            const Session run = RunTask(doc, "Delete", {"--measures", c.measures});
            ExpectKept(run, "Delete");
            std::vector<int> kept;
            for (const json& r : run.report["document"]["regions"]) kept.push_back(r["id"]);
            EXPECT_EQ(kept, c.kept);
            EXPECT_EQ(run.report["document"]["separateNumbers"], run.input["separateNumbers"]) << "left as they are";
        }
        SCOPED_TRACE("nothing inside");
        ExpectRefused(
            RunTask(DocumentJson(version, 40, {{1, 1, 10, 1}, {2, 11, 20, 1}}), "Delete", {"--measures", "5-15"}));
    }
}

json InfoNotice(const std::string& text) {
    return json::array({{{"icon", "info"}, {"caption", "Cover Hole Info"}, {"text", text}}});
}

TEST(CoverHolesRun, EveryReportForm) {
    const std::string covered = " measure(s) in the selection have been covered with extended measure number regions.";
    const std::string left =
        " measure(s) in the selection could not be covered, since a region to extend wasn't found.";
    struct Case {
        std::vector<Region> regions;
        const char* measures;
        std::string text;
        std::vector<std::vector<int>> spans;  // empty: nothing changes
        int documentMeasures = 40;
    } cases[] = {
        {{{1, 1, 10, 1}, {2, 15, 30, 1}}, "5-20", "4" + covered, {{1, 1, 14, 1}, {2, 15, 30, 1}}},
        {{{1, 1, 10, 1}, {2, 15, 30, 1}}, "12-20", "No holes could be covered.\n3" + left, {}},
        {{{1, 1, 10, 1}, {2, 15, 30, 1}, {3, 12, 12, 1}},
         "8-20",
         "3" + covered,
         {{1, 1, 11, 1}, {2, 15, 30, 1}, {3, 12, 14, 1}}},
        {{{1, 1, 10, 1}, {2, 11, 30, 1}}, "5-20", "No holes were found in the selected region.", {}},
        {{{1, 5, 10, 1}, {2, 15, 30, 1}}, "1-20", "4" + covered + "\n4" + left, {{1, 5, 14, 1}, {2, 15, 30, 1}}},
        // A region stores one past its last measure in 16 bits, so 32766 is the last measure a
        // region can cover: a hole at 32767 stays one, and is not reported as covered.
        {{{1, 32700, 32766, 1}}, "32760-32767", "No holes could be covered.\n1" + left, {}, 32767},
        {{{1, 32700, 32760, 1}}, "32750-32767", "6" + covered + "\n1" + left, {{1, 32700, 32766, 1}}, 32767},
        // A stored end of -32768 is no region that runs to 32767: it covers nothing.
        {{{1, 32700, 32766, 1}, {2, 32767, -32769, 1}},
         "32760-32767",
         "No holes could be covered.\n1" + left,
         {},
         32767},
    };
    for (uint32_t version : kVersions)
        for (const Case& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.measures);
            const Session run = RunTask(DocumentJson(version, c.documentMeasures, c.regions), "Cover Holes",
                                        {"--measures", c.measures});
            EXPECT_EQ(run.report["notices"], InfoNotice(c.text));
            if (c.spans.empty()) {
                ExpectRefused(run);
                continue;
            }
            ExpectKept(run, "Cover Holes");
            EXPECT_EQ(Spans(run.report["document"]), c.spans);
            for (size_t i = 0; i < c.regions.size(); ++i)
                EXPECT_EQ(Settings(run.report["document"]["regions"][i]), Settings(run.input["regions"][i]));
        }
    // A document without regions: no notice at all.
    const Session none = RunTask(DocumentJson(0x12050000u, 40, {}), "Cover Holes", {"--measures", "1-40"});
    EXPECT_EQ(none.report["notices"], json::array());
    ExpectRefused(none);
}

TEST(RegionsRun, ARefusedWriteCancelsTheWholeTaskWithoutAClaimOfChange) {
    const std::vector<Region> split{{1, 1, 999, 1}};
    const std::vector<Region> pair{{1, 1, 10, 1}, {2, 11, 20, 11}, {3, 21, 30, 1}};
    const std::vector<Region> holes{{1, 1, 10, 1}, {2, 15, 30, 1}};
    const struct {
        const char* task;
        std::vector<Region> regions;
        const char* measures;
        const char* refused;  // every call of it
    } cases[] = {
        {"Create", split, "10-20", "FX_SaveEData"},        {"Create", split, "1-20", "FX_CreateEData"},
        {"Create", {}, "10-20", "FX_CreateEData"},         {"Join Adjacent", pair, "5-25", "FX_SaveEData"},
        {"Join Adjacent", pair, "5-25", "FX_DeleteEData"}, {"Inherit Adjacent Settings", pair, "5-25", "FX_SaveEData"},
        {"Delete", pair, "11-30", "FX_DeleteEData"},       {"Cover Holes", holes, "5-20", "FX_SaveEData"},
    };
    for (uint32_t version : kVersions)
        for (const auto& c : cases) {
            SCOPED_TRACE(HexVersion(version) + " " + c.task + " refusing " + c.refused);
            const json doc = DocumentJson(version, 40, c.regions, {{2, 12, 1}, {5, 25, 2}});
            const Session run = RunTask(doc, c.task, {"--measures", c.measures, "--fail", c.refused});
            ExpectRefused(run);
            EXPECT_EQ(run.report["notices"], json::array());
        }
}

// The host's calls of one function in a session, from its readable report.
int CallsOf(const std::vector<std::string>& args, const std::string& function) {
    const MnhostResult r = RunMnhost(args);
    const std::string line = "    " + function + ": ";
    const size_t at = r.out.find(line);
    return at == std::string::npos ? 0 : std::stoi(r.out.substr(at + line.size()));
}

// A step through the regions that the host refused looks like the end of the list: the task
// must not take the regions it saw for all of them (a new region given an identifier another
// one has, a region stretched over the next one it did not see). Each step refused in turn:
// the task does what the clean run did, or nothing.
TEST(RegionsRun, AStepThroughTheListTheHostRefusedIsNoEndOfIt) {
    const std::string document = std::string(ARDO_SOURCE_DIR) + "/tests/fault_sweep/sweep-document.json";
    const std::vector<std::string> sessions[] = {
        {"--task", "Create", "--measures", "3-6", "--field1", "5"},
        {"--task", "Cover Holes", "--measures", "21-30"},
    };
    // The records only: the selection is the user's, and the raw bytes repeat the fields.
    auto records = [](json doc) {
        doc.erase("selection");
        for (auto& r : doc["regions"]) r.erase("raw");
        for (auto& n : doc["separateNumbers"]) n.erase("raw");
        return doc;
    };
    const json before = records(json::parse(RunMnhost({"show", document, "--json"}).out));
    for (const std::vector<std::string>& session : sessions) {
        std::vector<std::string> args{"run", document};
        args.insert(args.end(), session.begin(), session.end());
        const int steps = CallsOf(args, "FX_NextEData");
        ASSERT_GT(steps, 3);
        args.push_back("--json");
        const json clean = records(json::parse(RunMnhost(args).out)["document"]);
        ASSERT_NE(clean, before);
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(session[1] + " --fail FX_NextEData:" + std::to_string(n));
            std::vector<std::string> failing = args;
            failing.insert(failing.end(), {"--fail", "FX_NextEData:" + std::to_string(n)});
            const MnhostResult r = RunMnhost(failing);
            ASSERT_EQ(r.status, 0) << r.err;
            const json report = json::parse(r.out);
            const json after = records(report["document"]);
            if (report["outcome"] == "ended") {
                EXPECT_EQ(after, clean);
            } else {
                EXPECT_EQ(report["beeps"], 1);
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST(RegionsRun, TheReadableReportNamesWhatTheTaskChanged) {
    TempDir dir;
    const std::string path = dir.File("doc.json");
    std::ofstream(path) << DocumentJson(0x12050000u, 40, {{3, 1, 30, 1}}, {{2, 12, 3}, {5, 25, 3}}).dump();
    MnhostResult r = RunMnhost({"run", path, "--task", "Create", "--measures", "10-20", "--field1", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string changes = r.out.substr(r.out.find("Changes:"));
    for (const char* line :
         {"\n  Region record 1 (id 3) changed:\n      measures: 1-30 -> 1-9\n",
          "\n  Region record 2 added: id 4, measures 10-20, start number 1, style 1 \"a, b, c...aa, bb, cc\", "
          "prefix \"p1\", suffix \"s\"\n",
          "\n  Region record 3 added: id 5, measures 21-30, start number 21,",
          "\n      score font 3: font 2 \"Arial\", size 9, effects 0x0001 (bold)\n",
          "\n  Separate measure number on staff 2, measure 12 (instance 0) changed:\n"
          "      moved from region 3 to region 4\n",
          "\n  Separate measure number on staff 5, measure 25 (instance 0) changed:\n"
          "      moved from region 3 to region 5\n"})
        EXPECT_NE(changes.find(line), std::string::npos) << line << "\nin\n" << changes;
    // A cancelled session changed nothing.
    r = RunMnhost({"run", path, "--task", "Create", "--measures", "10-20", "--fail", "FX_CreateEData"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Outcome:    cancelled\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nChanges:    none\n"), std::string::npos) << r.out;

    // A script's report compares the document at its start and its end: a task whose block
    // was cancelled adds nothing to what the one before changed.
    const std::string script = dir.File("steps.txt");
    std::ofstream(script)
        << "load\ninvoke\ntask Delete\nselect 1-40\napply\ntask \"Join Adjacent\"\nselect 5\napply\nclose\n";
    r = RunMnhost({"script", path, script});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nChanges:\n  Region record 1 removed: id 3, measures 1-30,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Separate measure number"), std::string::npos) << "left as they are";
}

TEST(RegionsRun, TheExamplesShowEachTaskAtWork) {
    const struct {
        const char* example;
        const char* task;
        std::vector<std::string> args;
        std::vector<std::vector<int>> spans;
    } cases[] = {
        {"split-region.json",
         "Create",
         {"--measures", "17-28", "--field1", "1"},
         {{1, 1, 16, 1}, {2, 17, 28, 1}, {3, 29, 999, 29}}},
        {"adjacent-regions.json", "Join Adjacent", {}, {{1, 1, 36, 1}, {4, 38, 999, 38}}},
        {"adjacent-regions.json",
         "Inherit Adjacent Settings",
         {},
         {{1, 1, 16, 1}, {2, 17, 24, 17}, {3, 25, 36, 1}, {4, 38, 999, 38}}},
        {"cleanup.json", "Delete", {"--measures", "5-10"}, {{1, 1, 12, 1}, {3, 16, 30, 16}, {4, 34, 999, 34}}},
        {"cleanup.json", "Cover Holes", {}, {{1, 1, 15, 1}, {2, 6, 8, 1}, {3, 16, 33, 16}, {4, 34, 999, 34}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " " + c.task);
        std::vector<std::string> args{"run", std::string(ARDO_SOURCE_DIR) + "/examples/" + c.example, "--task", c.task,
                                      "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const MnhostResult r = RunMnhost(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const json report = json::parse(r.out);
        EXPECT_EQ(report["outcome"], "ended");
        EXPECT_EQ(Spans(report["document"]), c.spans);
    }
}

}  // namespace
