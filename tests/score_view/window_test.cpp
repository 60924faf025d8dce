// The document window: its GDI drawing of the score view, read back from the device context,
// against the SVG drawing of the same rows, as it is redrawn, scrolled and resized.
#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DocumentWindow : public ::testing::Test {
protected:
    // The document is long enough to need scrolling, has two regions overlapping at measures
    // 100-120, and places one number separately, so the drawings are compared on more than plain
    // numbering.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mnhost::ParseDocument(R"({"measures": 200, "staves": [1, 2, 3], "fonts": {"3": "Garamond"},
            "regions": [{"id": 1, "first": 1, "last": 120, "startNumber": 1, "prefix": "m. ",
                         "score": {"fonts": [[3, 12, 3], [3, 12, 3], [3, 12, 3]], "positions": [44, 44]}},
                        {"id": 2, "first": 100, "last": 150, "startNumber": 1}],
            "separateNumbers": [{"staff": 2, "measure": 3, "region": 1, "h": 7, "v": -20}]})",
                                          "t.json", &doc_, &error))
            << error;
        // The session is given plain pointers to the fixture's members, which must stay alive
        // while it is offered. Both are set before Offer, and the window handle is read only after
        // it.
        session_.document = &doc_;
        session_.dialogs = &side_;
        session_.Offer();
        window_ = side_.documentWindow;
        ASSERT_NE(window_, nullptr);
    }
    // Withdraws while the document and the dialog side still exist, since the members are
    // destroyed only after TearDown.
    void TearDown() override { session_.Withdraw(); }

    // The texts of the SVG drawing in the rows the window showed at its last paint.
    void ExpectDrawnAsTheSvg() {
        // Needs a paint to have happened. Width, top and height come from that paint, while the
        // layout is made anew from the document, so a window still showing an old layout or old
        // rows fails the comparison.
        const mnhost::DrawnView* drawn = mnhost::LastDrawnView(window_);
        ASSERT_NE(drawn, nullptr);
        mnhost::ViewOptions options;
        options.width = drawn->width;
        std::vector<mnhost::DrawnText> svg = mnhost::SvgDrawnTexts(
            mnhost::ScoreViewSvg(mnhost::LayoutScoreView(doc_, options)), drawn->top, drawn->height);
        // Two empty lists would agree without proving anything, so a band with no text counts as a
        // failure.
        ASSERT_FALSE(svg.empty());
        ASSERT_EQ(drawn->texts.size(), svg.size());
        for (size_t i = 0; i < svg.size(); ++i)
            EXPECT_TRUE(drawn->texts[i] == svg[i]) << i << ": " << svg[i].text << " at " << svg[i].x << "," << svg[i].y
                                                   << " drawn " << drawn->texts[i].text << " at " << drawn->texts[i].x
                                                   << "," << drawn->texts[i].y << " in " << drawn->texts[i].font;
    }
    int ScrollPosition() {
        // Windows requires cbSize to be filled in before the call. The position is asked of the
        // scroll bar itself, independently of the top row recorded by the paint.
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_ALL;
        GetScrollInfo(window_, SB_VERT, &bar);
        return bar.nPos;
    }

    mnhost::Document doc_;
    mnhost::Session session_;
    mnhost::DialogSide side_;
    HWND window_ = nullptr;
};

TEST_F(DocumentWindow, ARedrawPaintsTheTextsTheSvgHasInTheWindowsRows) {
    mnhost::RedrawDocumentWindow(window_);
    const mnhost::DrawnView* drawn = mnhost::LastDrawnView(window_);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->top, 0);
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(drawn->width, client.right);
    EXPECT_EQ(drawn->height, client.bottom);
    ExpectDrawnAsTheSvg();
    bool garamond = false;
    // Measure 3 is the third of a region that starts at 1, so its prefix gives "m. 3". Finding it
    // in Garamond, bold and italic shows the region's font reached the device context.
    for (const auto& t : drawn->texts)
        garamond = garamond || (t.text == "m. 3" && t.font == "Garamond" && t.bold && t.italic);
    EXPECT_TRUE(garamond);
}

TEST_F(DocumentWindow, TheScrollBarRunsOverTheScoreAndScrollingRepaintsItsRows) {
    mnhost::RedrawDocumentWindow(window_);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(window_, SB_VERT, &bar);
    RECT client{};
    GetClientRect(window_, &client);
    // The page equals the client height, so the bar counts in pixels and its position can be
    // compared directly with the top row drawn.
    EXPECT_EQ(bar.nPage, static_cast<UINT>(client.bottom));
    EXPECT_GT(bar.nMax, 10 * client.bottom);  // 200 measures on three staves

    // SendMessageW returns only once the window has handled the message, and no message loop runs
    // here, so the repaint must be done by then for the checks below to hold.
    SendMessageW(window_, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(ScrollPosition(), client.bottom);
    EXPECT_EQ(mnhost::LastDrawnView(window_)->top, client.bottom);
    ExpectDrawnAsTheSvg();
    SendMessageW(window_, WM_VSCROLL, SB_BOTTOM, 0);
    // A scroll bar's furthest position is nMax - nPage + 1, where the last page ends on nMax: with
    // nMax 999 and a page of 400 that is 600, showing rows 600 to 999.
    EXPECT_EQ(ScrollPosition(), bar.nMax - static_cast<int>(bar.nPage) + 1);
    ExpectDrawnAsTheSvg();
    SendMessageW(window_, WM_VSCROLL, SB_LINEUP, 0);
    // One line up is 24 pixels, counted back from the bottom position reached just before.
    EXPECT_EQ(ScrollPosition(), bar.nMax - static_cast<int>(bar.nPage) + 1 - 24);

    // The plug-in scrolling to a measure brings its system to the top.
    mnhost::ScrollDocumentWindowTo(window_, 150);
    const mnhost::DrawnView* drawn = mnhost::LastDrawnView(window_);
    bool seen = false;
    for (const auto& t : drawn->texts) seen = seen || t.text == "150";
    EXPECT_TRUE(seen);
    ExpectDrawnAsTheSvg();
}

TEST_F(DocumentWindow, ResizingTheFrameLaysTheScoreOutToTheNewWidth) {
    mnhost::RedrawDocumentWindow(window_);
    // Kept as a number, because the drawn view is fetched again after the resize and only the old
    // width is needed.
    const int wide = mnhost::LastDrawnView(window_)->width;
    // It is the frame that is resized, not the document window, so this also checks that the
    // document window follows its parent and repaints without a separate redraw call.
    MoveWindow(side_.mainWindow, 0, 0, 500, 400, TRUE);
    const mnhost::DrawnView* drawn = mnhost::LastDrawnView(window_);
    EXPECT_LT(drawn->width, wide);
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(drawn->width, client.right);
    ExpectDrawnAsTheSvg();
    // Measures that no longer fit must have moved to later systems; a text starting at or beyond
    // the new right edge would mean the old layout was kept.
    for (const auto& t : drawn->texts) EXPECT_LT(t.x, drawn->width) << t.text;
}

}  // namespace
