// The two services that act on the host's score view: scrolling to a measure and redrawing.
#include "tests/ui/ui_fixture.h"

#include <string>

#include "host/core/document.h"
#include "ui/fcui.h"

namespace uitest {
namespace {

class ScoreView : public UiSession {
protected:
    // The session keeps a pointer to document_, so the fixture must own it for the whole test. A
    // failed ASSERT returns from this helper alone and leaves session_.document unset.
    void UseDocument(const std::string& json) {
        std::string error;
        ASSERT_TRUE(mnhost::ParseDocument(json, "test.json", &document_, &error)) << error;
        session_.document = &document_;
    }
    mnhost::Document document_;
};

// Staff 3 is neither first nor last in the list, so the expected staff can't come from list order.
TEST_F(ScoreView, ScrollsWithTheLowestStaffNumberUpTo101) {
    UseDocument(R"({"measures": 20, "staves": [5, 3, 4]})");
    ScrollToMeasure(12);
    EXPECT_TRUE(session_.scrolled);
    EXPECT_EQ(session_.scrolledMeasure, 12);
    EXPECT_EQ(session_.scrolledStaff, 3);
    EXPECT_EQ(session_.CallsTo("FX_ScrollTo"), 1);
}

TEST_F(ScoreView, DoesNotScrollWhenEveryStaffIsAbove101) {
    UseDocument(R"({"measures": 20, "staves": [102, 150]})");
    ScrollToMeasure(12);
    EXPECT_FALSE(session_.scrolled);
    EXPECT_EQ(session_.CallsTo("FX_ScrollTo"), 0);
    // The search is expected to end after 101 loads, before staff 102 could be found.
    EXPECT_EQ(session_.CallsTo("FX_LoadEData"), 101);
}

TEST_F(ScoreView, RedrawsTheWholeDocument) {
    UseDocument(R"({"measures": 20, "staves": [1, 2], "selection": {"measures": [3, 4], "slots": [1, 1]}})");
    RedrawScore();
    EXPECT_EQ(session_.redraws, 1);
    EXPECT_EQ(session_.CallsTo("FX_GetCurERegions"), 1);
    // With FX_RedrawMusic gone from the offer, a count still at 1 shows that the second call
    // redraws nothing.
    session_.without.insert("FX_RedrawMusic");
    session_.Offer();
    host::ResetHostBridge();
    RedrawScore();
    EXPECT_EQ(session_.redraws, 1);
}

}  // namespace
}  // namespace uitest
