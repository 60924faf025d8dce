// The user notices as the host's user sees them, and the two score-view services.
#include "tests/ui/ui_fixture.h"

#include <string>

#include "framework/fcstring.h"
#include "ui/fcui.h"

namespace uitest {
namespace {

// Shows notices through an FCUI built on the host's main window and checks the icon, caption and
// text that the session recorded for each box. The session keeps them in the order shown, so a
// test can make a row of calls and compare them with a table afterwards.
class Notices : public UiSession {};

TEST_F(Notices, NoRegionSelectedIsAnErrorWithItsOwnCaption) {
    FCUI ui(side_.mainWindow);
    ui.AlertNoRegionSelected();
    ASSERT_EQ(session_.notices.size(), 1u);
    EXPECT_EQ(session_.notices[0].icon, "error");
    EXPECT_EQ(session_.notices[0].caption, "No region selected");
    EXPECT_EQ(session_.notices[0].text,
              "Please select a region of the document you want to process before using this task.");
}

TEST_F(Notices, MissingOrEmptyCaptionsFallBackPerKind) {
    FCUI ui(side_.mainWindow);
    // The single byte E9 must reach the host as U+00E9, which the record shows in UTF-8 as C3 A9.
    FCString text("Text \xE9");
    FCString empty("");
    ui.ShowErrorBox(&text, &empty);
    ui.ShowErrorBox(&text);
    ui.ShowInfoBox(&text, &empty);
    ui.ShowInfoBox(&text, nullptr);
    ui.ShowPlainBox(&text, &empty);
    ui.ShowPlainBox(&text);
    ui.ShowErrorBox("8-bit", "");
    ui.ShowInfoBox("8-bit", "Own caption");
    ui.ShowPlainBox("8-bit", "Own caption");
    ui.ShowInfoBox("8-bit", nullptr);
    struct Seen {
        const char* icon;
        const char* caption;
        const char* text;
    };
    // The rows follow the order of the calls above. Empty, null and omitted captions fall back
    // alike, but a plain box has no default and stays without a caption.
    const Seen expected[] = {
        {"error", "Error", "Text \xC3\xA9"},
        {"error", "Error", "Text \xC3\xA9"},
        {"info", "Information", "Text \xC3\xA9"},
        {"info", "Information", "Text \xC3\xA9"},
        {"none", "", "Text \xC3\xA9"},
        {"none", "", "Text \xC3\xA9"},
        {"error", "Error", "8-bit"},
        {"info", "Own caption", "8-bit"},
        {"none", "Own caption", "8-bit"},
        {"info", "Information", "8-bit"},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by this count.
    ASSERT_EQ(session_.notices.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(session_.notices[i].icon, expected[i].icon) << i;
        EXPECT_EQ(session_.notices[i].caption, expected[i].caption) << i;
        EXPECT_EQ(session_.notices[i].text, expected[i].text) << i;
    }
    EXPECT_TRUE(gShadeChangesAllowed);
}

TEST_F(Notices, AMissingTextShowsNothing) {
    FCUI ui(side_.mainWindow);
    FCString caption("Caption");
    // The cast picks the overload: a bare nullptr would fit both the FCString and the char
    // version.
    ui.ShowErrorBox(static_cast<const FCString*>(nullptr), &caption);
    ui.ShowPlainBox(static_cast<const char*>(nullptr), "Caption");
    ui.ShowInfoBox(static_cast<const char*>(nullptr), nullptr);
    EXPECT_TRUE(session_.notices.empty());
}

}  // namespace
}  // namespace uitest
