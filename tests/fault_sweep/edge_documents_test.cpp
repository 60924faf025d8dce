// Documents at the edges of what the records can hold, through every task of the catalogue:
// the last storable measure, negative identifiers and offsets, thousands of regions and
// manual edits, and cells with many instances and gaps between them. Each task gives a
// sound result or a clear error: it ends, its records read back as written, and no region
// it leaves behind ends before it starts.
#include "tests/fault_sweep/edge_documents.h"
#include "tests/fault_sweep/sweep_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;

using sweep::edge::Documents;
using sweep::edge::EdgeDocument;
using sweep::edge::LastMeasure;
using sweep::edge::Region;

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
    std::string name =
        std::string(kDocs[std::get<0>(info.param)]) + "_" + sweep::Catalogue()[std::get<1>(info.param)].name;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryTask, EdgeDocuments,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Range(0, static_cast<int>(sweep::Catalogue().size()))),
                         CaseName);

}  // namespace
