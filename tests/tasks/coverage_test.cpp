// The shared vocabulary of how a region (first .. last, inclusive) relates to a selection.
#include "tasks/regioncoverage.h"

#include <gtest/gtest.h>

TEST(RegionCoverage, CoversExactlyItsMeasures) {
    // A region stored as 5 .. end 11 covers 5 to 10.
    EXPECT_FALSE(RegionCoversMeasure(5, 10, 4));
    EXPECT_TRUE(RegionCoversMeasure(5, 10, 5));
    EXPECT_TRUE(RegionCoversMeasure(5, 10, 10));
    EXPECT_FALSE(RegionCoversMeasure(5, 10, 11));
    // A stored end equal to the first measure covers nothing, also at the bottom of the range.
    EXPECT_FALSE(RegionCoversMeasure(5, 4, 5));
    EXPECT_FALSE(RegionCoversMeasure(-32768, -32769, -32768));
    EXPECT_FALSE(RegionCoversMeasure(-32768, -32769, 32767));
}

struct FullCase {
    int32_t first, last, s, e;
    bool reachesEnd;
    bool starts, ends, full, overlaps, contains;
};

TEST(RegionCoverage, SelectionTests) {
    const FullCase cases[] = {
        // region 5..10
        {5, 10, 5, 10, false, true, true, true, true, true},
        {5, 10, 3, 12, false, true, true, true, true, false},
        {5, 10, 7, 12, false, false, true, false, true, false},  // overlaps, not fully covered
        {5, 10, 6, 9, false, false, false, false, true, true},
        {5, 10, 11, 20, false, false, false, false, false, false},
        {5, 10, 1, 4, false, false, false, false, false, false},
        {5, 10, 10, 10, false, false, true, false, true, true},
        {5, 10, 1, 5, false, true, false, false, true, false},
        // a selection from 8 to the document end covers a region 8..999 in a short document
        {8, 999, 8, 50, true, true, false, true, true, true},
        {8, 999, 8, 49, false, true, false, false, true, true},
        // starting before the selection is never fully covered, even at the document end
        {3, 60, 5, 50, true, false, false, false, true, true},
        // an empty region (end == first)
        {5, 4, 1, 20, false, true, true, true, true, false},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " in " << c.s << ".." << c.e);
        EXPECT_EQ(c.starts, RegionStartsInside(c.first, c.s, c.e));
        EXPECT_EQ(c.ends, RegionEndsInside(c.last, c.s, c.e));
        EXPECT_EQ(c.full, RegionFullyCovered(c.first, c.last, c.s, c.e, c.reachesEnd));
        EXPECT_EQ(c.overlaps, RegionOverlaps(c.first, c.last, c.s, c.e));
        EXPECT_EQ(c.contains, RegionContains(c.first, c.last, c.s, c.e));
    }
}

TEST(RegionCoverage, FollowsAndCount) {
    EXPECT_TRUE(RegionFollows(10, 11));
    EXPECT_FALSE(RegionFollows(10, 10));
    EXPECT_FALSE(RegionFollows(10, 12));
    EXPECT_FALSE(RegionFollows(32767, -32768));  // no wrap past the last measure
    EXPECT_EQ(11, SelectionMeasureCount(10, 20));
    EXPECT_EQ(1, SelectionMeasureCount(7, 7));
}
