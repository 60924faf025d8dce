// What the readable session report says a session changed: two documents compared.
#include "host/core/changes.h"
#include "host/core/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares pairs of documents through DescribeChanges and checks the report's lines, mostly word
// for word. The earlier document is parsed from JSON; the later one is parsed from a changed text
// or made by altering the records of a copy, which leaves the earlier one untouched for the next
// comparison. Text that does not parse marks the test as failed with the parser's message, but the
// test goes on with the document as it stands.
mnhost::Document Parse(const std::string& json) {
    mnhost::Document doc;
    std::string error;
    EXPECT_TRUE(mnhost::ParseDocument(json, "changes.json", &doc, &error)) << error;
    return doc;
}

using Lines = std::vector<std::string>;

TEST(HostChanges, EachKindOfChangeInWords) {
    // The end of this text matters: the region case cuts its last three characters, "}, ", to add
    // font 3 inside the fonts object that is then still open.
    const std::string head =
        R"("measures": 20, "staves": [1, {"number": 2, "flags": 1024}], "fonts": {"1": "Arial"}, )";
    const std::string region = R"({"id": 4, "first": 1, "last": 20, "startNumber": 1, "prefix": "a"})";
    // Staff and measure say which number it is, and the region is part of its content. Going from
    // region 4 to 9 is therefore a change, while going from measure 7 to 8 is a removal and an
    // addition.
    const std::string numbers =
        R"("separateNumbers": [{"staff": 1, "measure": 3, "region": 4, "h": 5, "v": 6, "flags": 1},
                                                       {"staff": 2, "measure": 7, "region": 4}])";
    const std::string base = "{" + head + R"("regions": [)" + region + "], " + numbers + "}";
    // One edit can give several lines: style 4 together with partsFollowScore appears as the
    // style, as the parts setting and in the style flags.
    const struct {
        const char* what;
        std::string after;
        Lines lines;
    } cases[] = {
        {"nothing", base, {}},
        {"separate numbers moved, offset, flagged, removed, added",
         "{" + head + R"("regions": [)" + region + R"(], "separateNumbers": [
             {"staff": 1, "measure": 3, "region": 9, "h": -5, "v": 60, "flags": 0},
             {"staff": 2, "measure": 8, "region": 4, "flags": 2}]})",
         {"Separate measure number on staff 1, measure 3 (instance 0) changed:", "    moved from region 4 to region 9",
          "    h offset: 5 -> -5", "    v offset: 6 -> 60", "    flags: 0x0001 -> 0x0000",
          "Separate measure number on staff 2, measure 7 (instance 0) removed: region 4, h 0, v 0, flags 0x0000",
          "Separate measure number on staff 2, measure 8 (instance 0) added: region 4, h 0, v 0, flags 0x0002"}},
        {"measure and staff flags",
         R"({"measures": 20, "measureFlags": {"12": 1024}, "staves": [1, 2], "fonts": {"1": "Arial"}, "regions": [)" +
             region + "], " + numbers + "}",
         {"Measure 12 flags: 0x0000 -> 0x0400", "Staff 2 flags: 0x0400 -> 0x0000"}},
        {"region fields, a region removed and one added, a font added",
         "{" + head.substr(0, head.size() - 3) + R"(, "3": "Courier"}, "regions": [
             {"id": 4, "first": 1, "last": 10, "startNumber": 3, "style": 4, "prefix": "b", "suffix": "!",
              "partsFollowScore": true, "score": {"fonts": [[3, 12, 1], [0, 0, 0], [0, 0, 0]], "showFlags": 8192,
              "positions": [44, 0], "enclosures": ["000000000000000000000100", "000000000000000000000000"]}}], )" +
             numbers + "}",
         {"Font 3 added to the font table: \"Courier\"",
          "Region record 1 (id 4) changed:", "    measures: 1-20 -> 1-10", "    start number: 1 -> 3",
          "    style: 0 \"1, 2, 3, 4\" -> 4 \"A, B, C...AA, AB, AC\"", "    prefix: \"a\" -> \"b\"",
          "    suffix: \"\" -> \"!\"", "    parts follow the score: no -> yes",
          "    style flags: 0x0080 (digits) -> 0x0042 (letters counted, parts follow the score)",
          "    score font 1: font 0 (not in the font table), size 0, effects none -> font 3 \"Courier\", size 12, "
          "effects "
          "0x0001 (bold)",
          "    score show flags: 0x0000 -> 0x2000 (top staff)", "    score position word at 44: 0 -> 44",
          "    score enclosure A: 000000000000000000000000 -> 000000000000000000000100"}},
    };
    const mnhost::Document before = Parse(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole lists are compared, so an extra line or another order fails too.
        EXPECT_EQ(mnhost::DescribeChanges(before, Parse(c.after)), c.lines);
    }

    // A region record replaced by another, and bytes the host does not interpret.
    mnhost::Document after = before;
    auto& regions = after.records[mnhost::kTagRegion];
    // The base has a single region, record 1, and it must be copied before the erase below, which
    // would leave nothing to copy from.
    regions[mnhost::RecordKey{5, 0, 0}] = regions.begin()->second;
    regions.erase(mnhost::RecordKey{1, 0, 0});
    regions[mnhost::RecordKey{5, 0, 0}][348] = 7;
    const Lines lines = mnhost::DescribeChanges(before, after);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Region record 1 removed: id 4, measures 1-20, start number 1, style 0 \"1, 2, 3, 4\", prefix "
              "\"a\", suffix \"\"");
    // rfind with position 0 can match only at the very start, so this checks how the line begins
    // and leaves its end open.
    EXPECT_EQ(lines[1].rfind("Region record 5 added: id 4, measures 1-20,", 0), 0u) << lines[1];
    after = before;
    // The key stays the same this time, so the report speaks of a changed record, not of one
    // removed and one added.
    after.records[mnhost::kTagRegion].begin()->second[348] = 7;
    const Lines raw = mnhost::DescribeChanges(before, after);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0], "Region record 1 (id 4) changed:");
    EXPECT_EQ(raw[1].rfind("    bytes the host does not interpret: ", 0), 0u) << raw[1];
}

TEST(HostChanges, ARecordMadeWhereOneWasRemovedIsANewRecord) {
    const mnhost::Document before = Parse(R"({"measures": 4, "staves": [1], "separateNumbers": [
        {"staff": 1, "measure": 2, "region": 1, "h": 5}, {"staff": 1, "measure": 2, "region": 1, "flags": 1}]})");
    mnhost::Document after = before;
    const uint32_t tag = mnhost::kTagSeparateNumber;
    ASSERT_TRUE(after.Remove(tag, mnhost::RecordKey{1, 2, 0}));
    // The same key again on purpose: once instance 0 is gone, the number at instance 1 moves down
    // to 0.
    ASSERT_TRUE(after.Remove(tag, mnhost::RecordKey{1, 2, 0}));
    mnhost::Bytes fresh(30, 0);
    // These two bytes are the only ones set, and they give the region 1 and flags 0x0001 of the
    // last expected line.
    fresh[0] = 1;
    fresh[8] = 1;
    // Instance -1 leaves the choice to Create, which writes the number it took back into the key:
    // 0, since the cell is empty by now.
    mnhost::RecordKey key{1, 2, -1};
    ASSERT_TRUE(after.Create(tag, &key, fresh.data(), 30));
    ASSERT_EQ(key.c, 0);
    // Byte for byte the same as the record that was at instance 1, and now at 0: still new.
    EXPECT_EQ(
        mnhost::DescribeChanges(before, after),
        (Lines{"Separate measure number on staff 1, measure 2 (instance 0) removed: region 1, h 5, v 0, flags 0x0000",
               "Separate measure number on staff 1, measure 2 (instance 1) removed: region 1, h 0, v 0, flags 0x0001",
               "Separate measure number on staff 1, measure 2 (instance 0) added: region 1, h 0, v 0, flags 0x0001"}));
}

}  // namespace
