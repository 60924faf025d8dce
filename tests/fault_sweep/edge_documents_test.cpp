// Documents at the edges of what the records can hold, through every task of the catalogue:
// the last storable measure, negative identifiers and offsets, thousands of regions and
// manual edits, and cells with many instances and gaps between them. Each task gives a
// sound result or a clear error: it ends, its records read back as written, and no region
// it leaves behind ends before it starts.
#include "tests/fault_sweep/sweep_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;

json Region(int id, int first, int last, int startNumber) {
    return {{"id", id}, {"first", first}, {"last", last}, {"startNumber", startNumber}};
}

json Separate(int staff, int measure, int region, int h, int v, int flags) {
    return {{"staff", staff}, {"measure", measure}, {"region", region}, {"h", h}, {"v", v}, {"flags", flags}};
}

json Base(int measures) {
    return {{"measures", measures},
            {"staves", {1, 2}},
            {"fonts", {{"1", "Times New Roman"}, {"2", "Arial"}}},
            {"measureNumberFont", {{"font", 2}, {"size", 10}, {"effects", 0}}}};
}

struct EdgeDocument {
    const char* name;
    json document;
    int firstMeasure, lastMeasure;  // the selection every task runs on
    bool everyLayout;               // also in the oldest record layout
};

// The largest document: 32767 measures; the second region ends at the largest last measure
// a record can store (its end, one past it, is 32767), so measure 32767 is a hole. Manual
// edits sit on the last two measures.
EdgeDocument LastMeasure() {
    json d = Base(32767);
    d["regions"] = {Region(1, 1, 32000, 1), Region(2, 32001, 32766, 32001), Region(3, 32760, 32766, 20000)};
    d["separateNumbers"] = {Separate(1, 32766, 2, 0, 12, 0), Separate(2, 32767, 2, 5, -3, 1),
                            Separate(1, 32765, 3, 0, 30, 0)};
    return {"last storable measure", d, 32700, 32767, true};
}

// Identifiers, number offsets and manual edit offsets below zero, and offsets at the ends of
// the 16-bit range.
EdgeDocument Negatives() {
    json d = Base(40);
    d["regions"] = {Region(-5, 1, 10, -3), Region(-1, 11, 20, 0), Region(-32768, 21, 30, -32767),
                    Region(-2, 31, 40, 1)};
    d["separateNumbers"] = {Separate(1, 2, -5, -32768, -32768, 0), Separate(1, 3, -5, 32767, 32767, 1),
                            Separate(2, 12, -1, -7, -20000, 2),   Separate(2, 14, -1, 0, 20000, 0),
                            Separate(1, 25, -32768, -1, -1, 4),   Separate(1, 33, 7, 3, 3, 0)};
    return {"negative identifiers and offsets", d, 1, 40, true};
}

// Two thousand regions of two measures and a manual edit in each on each staff; the
// selection holds ten of them. (Align All gives each region with an edit in the selection a
// record in every selected cell on that staff, and then loads every cell per region: a
// wider selection only costs time.) Only in the current layout: the records' layouts have
// their own edge cases above, and the host lays a document this size out anew slowly.
EdgeDocument Thousands() {
    json d = Base(4000);
    json regions = json::array(), separate = json::array();
    for (int i = 0; i < 2000; ++i) {
        const int first = 2 * i + 1;
        regions.push_back(Region(i + 1, first, first + 1, first));
        separate.push_back(Separate(1, first, i + 1, i % 7, (i * 37) % 101 - 50, i % 3 == 0 ? 1 : 0));
        separate.push_back(Separate(2, first + 1, i + 1, 0, (i * 11) % 61 - 30, 0));
    }
    d["regions"] = regions;
    d["separateNumbers"] = separate;
    return {"thousands of regions and manual edits", d, 1001, 1020, false};
}

// Cells holding many instances, and cells whose instances leave gaps or do not start at 0.
EdgeDocument Instances() {
    json d = Base(20);
    d["regions"] = {Region(1, 1, 12, 1), Region(2, 13, 20, 13), Region(3, 5, 8, 100)};
    json separate = json::array();
    for (int i = 0; i < 60; ++i) {
        json s = Separate(1, 5, i % 3 + 1, i, i * 5 - 150, i % 4 == 0 ? 0 : 2);
        s["instance"] = i;
        separate.push_back(s);
    }
    for (int instance : {0, 1, 3, 7}) {
        json s = Separate(1, 14, 2, 1, instance * 10, 0);
        s["instance"] = instance;
        separate.push_back(s);
    }
    for (int instance : {2, 5}) {
        json s = Separate(2, 6, 1, 0, -instance, 1);
        s["instance"] = instance;
        separate.push_back(s);
    }
    d["separateNumbers"] = separate;
    return {"cells with many instances and gaps", d, 1, 20, true};
}

const std::vector<EdgeDocument>& Documents() {
    static const std::vector<EdgeDocument> docs = {LastMeasure(), Negatives(), Thousands(), Instances()};
    return docs;
}

// No region the session left ends before it starts, or starts before the first measure
// when it did not already.
void ExpectRegionsWhole(const std::string& before, const std::string& after, const std::string& where) {
    const json was = json::parse(before), now = json::parse(after);
    std::vector<int> startedBefore;
    for (const json& r : was["regions"]) startedBefore.push_back(r["first"].get<int>());
    for (const json& r : now["regions"]) {
        const int first = r["first"], last = r["last"];
        EXPECT_GE(last, first - 1) << where << ": region " << r["id"] << " of record " << r["record"]
                                   << " ends before it starts: " << first << ".." << last;
        EXPECT_GE(first, 1) << where << ": region " << r["id"] << " starts before the first measure";
    }
}

class EdgeDocuments : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EdgeDocuments, EveryTaskGivesASoundResult) {
    const EdgeDocument& doc = Documents()[std::get<0>(GetParam())];
    sweep::TaskCase task = sweep::Catalogue()[std::get<1>(GetParam())];
    task.firstMeasure = doc.firstMeasure;
    task.lastMeasure = doc.lastMeasure;
    // Offsets as far as the controls go, to push regions and numbers against the ends.
    if (task.id == 1006 || task.id == 1007) task.fields = {{1, "100"}};
    const std::string text = doc.document.dump();
    for (uint32_t version : {0x0E000000u, 0x12050000u}) {
        if (!doc.everyLayout && version != 0x12050000u) continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", version);
        const std::string where = std::string(task.name) + " on " + doc.name + " at " + hex;
        const sweep::Result r = sweep::RunSession(text, version, task);
        sweep::ExpectSound(r, task, where);
        if (!r.ran) continue;
        ExpectRegionsWhole(r.before, r.after, where);
        if (r.outcome == "cancelled") {
            EXPECT_TRUE(r.after == r.before) << where << ": " << sweep::FirstDifference(r.after, r.before);
        }
    }
}

TEST(EdgeDocument, AHoleAtTheLastStorableMeasureStaysUncovered) {
    // The region before it cannot store an end past 32767, so the hole is not covered, and
    // the report says so instead of claiming a covered measure that is not.
    sweep::TaskCase task = sweep::Catalogue()[4];
    ASSERT_EQ(task.id, 1005);
    task.firstMeasure = 32760;
    task.lastMeasure = 32767;
    const sweep::Result r = sweep::RunSession(LastMeasure().document.dump(), 0x12050000, task);
    ASSERT_TRUE(r.ran) << r.error;
    EXPECT_EQ(r.outcome, "cancelled");
    EXPECT_EQ(r.after, r.before);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].text,
              "No holes could be covered.\n1 measure(s) in the selection could not be covered, since a region to "
              "extend wasn't found.");

    // One measure earlier the same region still stretches.
    json d = LastMeasure().document;
    d["regions"][1]["last"] = 32765;
    d["regions"][2]["last"] = 32765;
    const sweep::Result earlier = sweep::RunSession(d.dump(), 0x12050000, task);
    ASSERT_TRUE(earlier.ran) << earlier.error;
    EXPECT_EQ(earlier.outcome, "ended");
    ASSERT_EQ(earlier.notices.size(), 1u);
    EXPECT_EQ(earlier.notices[0].text.rfind("1 measure(s) in the selection have been covered", 0), 0u)
        << earlier.notices[0].text;
    EXPECT_EQ(json::parse(earlier.after)["regions"][1]["last"], 32766);
}

TEST(EdgeDocument, NoRegionIsCreatedThatWouldNumberNothing) {
    // Measure 32767 lies past the last measure a region can cover: Create makes nothing
    // there rather than a region that covers no measure, and the user hears so.
    sweep::TaskCase task = sweep::Catalogue()[0];
    ASSERT_EQ(task.id, 1001);
    task.firstMeasure = task.lastMeasure = 32767;
    const sweep::Result r = sweep::RunSession(LastMeasure().document.dump(), 0x12050000, task);
    ASSERT_TRUE(r.ran) << r.error;
    EXPECT_EQ(r.outcome, "cancelled");
    EXPECT_EQ(r.beeps, 1);
    EXPECT_EQ(r.after, r.before);

    // Selected from the measure before, the new region covers what a region can: all of the
    // selection but measure 32767.
    task.firstMeasure = 32766;
    task.lastMeasure = 32767;
    json d = LastMeasure().document;
    d["regions"] = {Region(1, 1, 32000, 1)};
    const sweep::Result before = sweep::RunSession(d.dump(), 0x12050000, task);
    ASSERT_TRUE(before.ran) << before.error;
    EXPECT_EQ(before.outcome, "ended");
    const json regions = json::parse(before.after)["regions"];
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[1]["first"], 32766);
    EXPECT_EQ(regions[1]["last"], 32766);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    static const char* const kDocs[] = {"LastMeasure", "Negatives", "Thousands", "Instances"};
    std::string name = std::string(kDocs[std::get<0>(info.param)]) + "_" + sweep::Catalogue()[std::get<1>(info.param)].name;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTask, EdgeDocuments,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Range(0, static_cast<int>(sweep::Catalogue().size()))),
                         CaseName);

}  // namespace
