// The score view as SVG: the file's texts read back as a browser would lay them, and the
// commands that write it.
#include "host/core/svgview.h"

#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Reads the bytes as they stand, with no newline translation. A file that cannot be opened gives
// an empty string and no failure here, so a missing picture only shows up in the caller's own
// checks.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Picture : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // dir_ is copied from it afterwards. A failed mkdtemp is a fatal failure, and the test body is
    // then skipped.
    void SetUp() override {
        char pattern[] = "/tmp/score_view_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

// The numbers a picture shows, "measure:text" for each drawn on the first staff.
std::vector<std::string> NumbersOnTopStaff(const std::string& svg) {
    // Works line by line, so it relies on a text element standing whole on one line, opening tag
    // to closing tag. The texts come out in file order and still in their escaped SVG form.
    std::vector<std::string> out;
    std::istringstream lines(svg);
    std::string line;
    while (std::getline(lines, line)) {
        // The closing quote is part of the search, so slot 1 does not also match slot 10 or 12.
        if (line.find("data-role=\"number\"") == std::string::npos || line.find("data-slot=\"1\"") == std::string::npos)
            continue;
        // 14 is the length of data-measure=" with its quote, which puts m on the first digit. With
        // data-measure="9" and >9</text> on the line, the entry becomes "9:9".
        size_t m = line.find("data-measure=\"") + 14;
        std::string measure = line.substr(m, line.find('"', m) - m);
        size_t open = line.find('>') + 1;
        out.push_back(measure + ":" + line.substr(open, line.rfind("</text>") - open));
    }
    return out;
}

TEST_F(Picture, TheSvgTextsReadBackAsTheViewDrewThem) {
    mnhost::Document doc;
    std::string error;
    // The strings are chosen to be hard to carry through XML: quotes, an ampersand and angle
    // brackets in a font name, and a prefix with two leading spaces that whitespace collapsing
    // would lose.
    ASSERT_TRUE(mnhost::ParseDocument(R"({"measures": 30, "staves": [1, 2], "fonts": {"3": "A \"quoted\" & <odd> face"},
        "regions": [{"id": 1, "first": 1, "last": 20, "startNumber": 1, "prefix": "  <&> ", "suffix": " ",
                     "score": {"fonts": [[3, 12, 3], [3, 12, 3], [3, 12, 3]], "positions": [44, 44]}},
                    {"id": 2, "first": 15, "last": 25, "startNumber": 1}],
        "selection": {"measures": [3, 4], "slots": [1, 1]}})",
                                      "t.json", &doc, &error))
        << error;
    mnhost::ViewOptions options;
    options.width = 700;
    mnhost::ScoreView view = mnhost::LayoutScoreView(doc, options);
    // With 0 for both top and height the whole picture is read, not a band of it: the count below
    // has to equal that of all the view's text items.
    std::vector<mnhost::DrawnText> read = mnhost::SvgDrawnTexts(mnhost::ScoreViewSvg(view), 0, 0);
    std::vector<mnhost::DrawnText> drawn;
    for (const auto& item : view.items)
        if (item.kind == mnhost::ViewItem::kText)
            drawn.push_back({item.text, item.font.name, item.font.size, (item.font.effects & 1) != 0,
                             (item.font.effects & 2) != 0, item.x1, item.y1, item.centred});
    // Fatal, because the loop below indexes both lists by the same i. The order must agree too, as
    // texts are compared pair by pair.
    ASSERT_EQ(read.size(), drawn.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(read[i] == drawn[i]) << i << ": " << drawn[i].text;
    bool odd = false;
    // Prefix, number and suffix join to "  <&> 1 " for measure 1. The region's fonts carry effects
    // 3, which sets both bits tested above, so bold and italic are both expected.
    for (const auto& t : read)
        odd = odd || (t.text == "  <&> 1 " && t.font == "A \"quoted\" & <odd> face" && t.bold && t.italic);
    EXPECT_TRUE(odd);

    // What a window scrolled down to the second system shows: its texts, moved up.
    const mnhost::ViewSystem& second = view.systems.at(1);
    // The band is exactly the second system's rows. Positions read from it count from the band's
    // top, hence the lower bound of 0, and the 20 extra below tolerates a text placed slightly
    // past the last row.
    const int height = second.bottom - second.top;
    std::vector<mnhost::DrawnText> shown = mnhost::SvgDrawnTexts(mnhost::ScoreViewSvg(view), second.top, height);
    ASSERT_FALSE(shown.empty());
    for (const auto& t : shown) {
        EXPECT_GE(t.y, 0) << t.text;
        EXPECT_LE(t.y, height + 20) << t.text;
    }
    // Guards against the band being ignored: the first system's texts must have dropped out.
    EXPECT_LT(shown.size(), read.size());
}

TEST_F(Picture, PictureDrawsTheStretchAskedFor) {
    const std::string out = dir_ + "/view.svg";
    MnhostResult r =
        RunMnhost({"picture", ARDO_SOURCE_DIR "/examples/holes-and-overlaps.json", "--measures", "9-12", "--out", out});
    // Without a successful run there is no picture to read, so the exit status is checked first
    // and the command's own message is shown on failure.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> numbers = NumbersOnTopStaff(ReadFile(out));
    // Measures 11 and 12 lie in a hole between the example's regions.
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), "9:9");
    // rfind from position 0 can match only at the start of the string, which makes it a prefix
    // test: "9:9" passes through "9:".
    for (const auto& n : numbers) EXPECT_TRUE(n.rfind("9:", 0) == 0 || n.rfind("10:", 0) == 0 || n.rfind("1", 0) == 0);
}

TEST_F(Picture, BadOptionsAreOneLineNamingTheOption) {
    const std::string doc = ARDO_SOURCE_DIR "/examples/holes-and-overlaps.json";
    // The line holds the whole of the expected error output, newline included, so a second message
    // or a usage text would fail the comparison as well.
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"picture", doc, "--measures", "30-50", "--out", dir_ + "/a.svg"},
         "mnhost: --measures: 30-50 is not a stretch of the document's measures 1-40\n"},
        {{"picture", doc, "--measures", "x", "--out", dir_ + "/a.svg"}, "mnhost: --measures: 'x' is not A-B or A\n"},
        {{"picture", doc, "--part", "5", "--out", dir_ + "/a.svg"}, "mnhost: --part: 5 is no part of the document\n"},
        {{"picture", doc, "--out", dir_ + "/no/a.svg"}, "mnhost: --out: " + dir_ + "/no/a.svg: cannot be written\n"},
        {{"run", doc, "--task", "Create", "--pictures", dir_ + "/a.svg"},
         "mnhost: --pictures: '" + dir_ + "/a.svg' is not BEFORE.svg,AFTER.svg\n"},
    };
    // Exit status 2 is expected for bad values and for an output path that cannot be written
    // alike. The latter case names a directory "no" that is never made.
    for (const Case& c : cases) {
        MnhostResult r = RunMnhost(c.args);
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.err, c.line);
    }
}

TEST_F(Picture, RunDrawsTheScoreBeforeTheTaskAndAfterIt) {
    const std::string before = dir_ + "/before.svg", after = dir_ + "/after.svg";
    // The same command twice, differing only in --pictures, so a difference between the two JSON
    // reports comes from the drawing.
    MnhostResult plain = RunMnhost({"run", ARDO_SOURCE_DIR "/examples/holes-and-overlaps.json", "--task", "Create",
                                    "--measures", "5-8", "--field1", "7", "--json"});
    MnhostResult r = RunMnhost({"run", ARDO_SOURCE_DIR "/examples/holes-and-overlaps.json", "--task", "Create",
                                "--measures", "5-8", "--field1", "7", "--json", "--pictures", before + "," + after});
    ASSERT_EQ(r.status, 0) << r.err;
    // The pictures change nothing in the session.
    json a = json::parse(plain.out), b = json::parse(r.out);
    // The record under hostCalls is left out on both sides, so it may differ between the runs; the
    // rest of the report must be equal.
    a.erase("hostCalls");
    b.erase("hostCalls");
    EXPECT_EQ(a, b);
    std::vector<std::string> was = NumbersOnTopStaff(ReadFile(before)), is = NumbersOnTopStaff(ReadFile(after));
    // Create over 5-8 from 7 numbers the measures 7, 8, 9, 10. Measure 5 therefore goes from "5:5"
    // to "5:7", and measure 8 shows 7 + 3 = 10.
    EXPECT_NE(std::find(was.begin(), was.end(), "5:5"), was.end());
    EXPECT_NE(std::find(is.begin(), is.end(), "5:7"), is.end());
    EXPECT_NE(std::find(is.begin(), is.end(), "8:10"), is.end());
    // Before the task the selection the session sets is shown.
    EXPECT_NE(ReadFile(before).find("data-role=\"selection\""), std::string::npos);
}

}  // namespace
