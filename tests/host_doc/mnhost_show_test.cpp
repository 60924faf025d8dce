// `mnhost show` as users and scripts run it: the program itself.
#include "host/core/document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file without translating any bytes. A file that cannot be opened gives an empty
// text, not a failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code, or -1 when there was no normal exit, with the two output streams kept apart.
struct Result {
    int code;
    std::string out, err;
};

class MnhostShow : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // literal. Every test gets its own directory, which keeps tests that run at the same time from
    // overwriting each other's files.
    void SetUp() override {
        char pattern[] = "/tmp/mnhost_show_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // The stream is a temporary, so it is closed and flushed at the end of its statement, before a
    // test can hand the path to the program. Writing the same name again replaces the content.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
        return dir_ + "/" + name;
    }
    // The arguments go to the shell as they are, so callers put quotes around paths themselves.
    // Each run overwrites the two output files; their text is read before returning, so an earlier
    // Result stays valid.
    Result Run(const std::string& args) {
        const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        int status = std::system(("'" ARDO_MNHOST_PATH "' " + args + " >'" + out + "' 2>'" + err + "'").c_str());
        // std::system returns a wait status, not the exit code. The -1 cannot be mistaken for the
        // 0 or 2 the tests expect.
        return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    }
    std::string dir_;
};

TEST_F(MnhostShow, JsonOutputOfEveryExampleReadsBackToTheSameRecords) {
    for (const char* name : {"holes-and-overlaps.json", "list-order.json", "manual-edits.json", "orchestral.json",
                             "split-region.json", "adjacent-regions.json", "cleanup.json", "last-measures.json"}) {
        SCOPED_TRACE(name);
        const std::string source = std::string(ARDO_SOURCE_DIR) + "/examples/" + name;
        Result first = Run("show '" + source + "' --json");
        ASSERT_EQ(first.code, 0) << first.err;
        EXPECT_TRUE(first.err.empty());
        const std::string written = Write(std::string("out-") + name, first.out);
        Result second = Run("show '" + written + "' --json");
        ASSERT_EQ(second.code, 0) << second.err;
        EXPECT_EQ(second.out, first.out);

        // Equal output from two runs is not enough: something the program left out would be
        // missing both times. Loading the source and the written file and comparing their records
        // catches that.
        mnhost::Document original, again;
        std::string error;
        ASSERT_TRUE(mnhost::LoadDocumentFile(source, &original, &error)) << error;
        ASSERT_TRUE(mnhost::LoadDocumentFile(written, &again, &error)) << error;
        EXPECT_EQ(original.records, again.records);
        EXPECT_EQ(original.measures, again.measures);
        EXPECT_EQ(original.measureCount, again.measureCount);
        const nlohmann::json doc = nlohmann::json::parse(first.out);
        // Two hex digits a byte: 700 digits are a 350-byte region record, and the 60 below a
        // 30-byte separate number.
        for (const auto& region : doc["regions"]) EXPECT_EQ(region["raw"].get<std::string>().size(), 700u);
        for (const auto& sep : doc["separateNumbers"]) EXPECT_EQ(sep["raw"].get<std::string>().size(), 60u);
    }
}

TEST_F(MnhostShow, TablesShowListOrderSeparateNumbersSelectionAndNumberTexts) {
    Result r = Run("show '" + std::string(ARDO_SOURCE_DIR) + "/examples/list-order.json' --measures 9-21");
    ASSERT_EQ(r.code, 0) << r.err;
    // Record 2 (measures 21-30) is listed before record 5 (11-20).
    const size_t second = r.out.find("21-30"), third = r.out.find("11-20");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    // Comparing where the two ranges first occur checks the order of the rows without fixing the
    // layout of the table.
    EXPECT_LT(second, third);
    EXPECT_NE(r.out.find("Selection: measures 1-10, slots 1-3"), std::string::npos);
    EXPECT_NE(r.out.find("\n  11-20  numbered k'-t'\n  21-30  numbered Coda A to Coda J\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nMeasure by measure, 9-21:\n  9       9\n  10      10\n  11      k'\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  21      Coda A\n"), std::string::npos);
    // Measure 22 lies in the run 21-30 above, but has no line of its own because the stretch ends
    // at 21.
    EXPECT_EQ(r.out.find("\n  22 "), std::string::npos) << "only the stretch, measure by measure";

    // Measure 1 is left outside the region on purpose. The region starts at 2 with number 1 in
    // style 2, so measure 3 is number 2, "B".
    const std::string doc = Write("sep.json", R"({"measures": 3, "staves": [4, 6], "selection": null,
        "regions": [{"first": 2, "last": 3, "startNumber": 1, "style": 2}],
        "separateNumbers": [{"staff": 6, "measure": 2, "region": 1, "h": -5, "v": 12, "flags": 4}]})");
    r = Run("show '" + doc + "' --measures 1-3");
    ASSERT_EQ(r.code, 0) << r.err;
    // The third column is the instance, 0 because the document gives none; the flags are padded to
    // four hex digits.
    EXPECT_NE(r.out.find("  6       2        0         1       -5      12      0x0004"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Selection: none"), std::string::npos);
    EXPECT_NE(r.out.find("\n  1       (no region)\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n  3       B\n"), std::string::npos);
}

TEST_F(MnhostShow, NumbersAreToldInRunsOverTheSameRegions) {
    // Runs end where a region starts or ends: overlaps name every region's numbers, in list
    // order; regions beyond the last measure, or over none, add nothing.
    Result r = Run("show '" + std::string(ARDO_SOURCE_DIR) + "/examples/holes-and-overlaps.json'");
    ASSERT_EQ(r.code, 0) << r.err;
    // The letters cover 20-30 and the digits stop at 25, so the run breaks between 25 and 26
    // although the letters go on: 20 is t, 26 is z, and 30 = 26 + 4 is "dd".
    EXPECT_NE(r.out.find("\nMeasure numbers as shown (where regions overlap, the first in list order shows):\n"
                         "  1-10   numbered 1-10\n  11-14  no region\n  15-19  numbered 15-19\n"
                         "  20-25  two regions: 20-25 and t-y\n  26-30  numbered z-dd\n  31-34  no region\n"
                         "  35-40  numbered 35-40\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Measure by measure"), std::string::npos);

    // Region 1 is cut to the 12 measures there are, region 4 starts after them, and region 5 ends
    // before it starts, so it must not split the run at 6. The remaining bounds give 1-2, 3, 4 and
    // 5-12.
    const std::string doc = Write("runs.json", R"({"measures": 12, "regions": [
        {"first": 1, "last": 999, "startNumber": 1},
        {"first": 3, "last": 4, "startNumber": 1, "prefix": "m. "},
        {"first": 4, "last": 4, "startNumber": 7, "style": 2},
        {"first": 20, "last": 30, "startNumber": 1},
        {"first": 6, "last": 5, "startNumber": 1}],
        "separateNumbers": [{"staff": 1, "measure": 4, "region": 2}, {"staff": 1, "measure": 9, "region": 1}]})");
    r = Run("show '" + doc + "' --measures 3-4");
    ASSERT_EQ(r.code, 0) << r.err;
    // The summary covers the whole document even with --measures. In measure 4 the regions give 4,
    // "m. 2" as the second measure of its region, and G for 7.
    EXPECT_NE(r.out.find("\n  1-2   numbered 1-2\n  3     two regions: 3 and m. 1\n"
                         "  4     three regions: 4, m. 2 and G\n  5-12  numbered 5-12\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nSeparate measure numbers in measures 3-4 (1):\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\n  1       9 "), std::string::npos) << "measure 9 is outside the stretch";
    // Measure by measure, just the first region in list order counts, so "m. 1" and G do not
    // appear here.
    EXPECT_NE(r.out.find("\nMeasure by measure, 3-4:\n  3       3\n  4       4\n"), std::string::npos) << r.out;

    // Nothing to list is said in one line, never as a heading over nothing.
    const std::string empty = Write("empty.json", R"({"measures": 5})");
    r = Run("show '" + empty + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* line :
         {"\nRegions: none\n", "\nSeparate measure numbers: none\n", "\nMeasure numbers as shown:\n  1-5  no region\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\nin\n" << r.out;
    EXPECT_EQ(r.out.find("staff"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("record"), std::string::npos) << r.out;
}

TEST_F(MnhostShow, ALongScoreIsShownInAFewLines) {
    Result r = Run("show '" + std::string(ARDO_SOURCE_DIR) + "/examples/last-measures.json'");
    ASSERT_EQ(r.code, 0) << r.err;
    // A region stores one past its last measure, so 32766 is kept as 32767, the largest signed
    // 16-bit value. That leaves measure 32767, the highest a document can have, without a region.
    EXPECT_NE(r.out.find("\n  1-32766  numbered 1-32766\n  32767    no region\n"), std::string::npos) << r.out;
    // A line for each measure would be over 32,000 lines; the bound fails if the listing falls
    // back to that.
    EXPECT_LT(std::count(r.out.begin(), r.out.end(), '\n'), 60) << r.out;
}

TEST_F(MnhostShow, AStretchThatIsNoneOfTheDocumentsIsOneLine) {
    const std::string doc = std::string(ARDO_SOURCE_DIR) + "/examples/cleanup.json";
    const struct {
        const char* arguments;
        const char* problem;
    } cases[] = {
        {"--measures x", "--measures: 'x' is not A-B or A"},
        {"--measures 3-", "--measures: '3-' is not A-B or A"},
        {"--measures 0-3", "--measures: 0-3 is not a stretch of the document's measures 1-40"},
        {"--measures 38-41", "--measures: 38-41 is not a stretch of the document's measures 1-40"},
        {"--measures 9-8", "--measures: 9-8 is not a stretch of the document's measures 1-40"},
        {"--measures 5 --json",
         "--measures: the document file form is the whole document; leave out --json or --measures"},
    };
    // A stretch that cannot be read, lies outside 1-40 or runs backwards ends with code 2 and
    // nothing on standard output. In the last case 5 alone is a valid stretch, and only its
    // pairing with --json is refused.
    for (const auto& c : cases) {
        Result r = Run("show '" + doc + "' " + c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err, std::string("mnhost: ") + c.problem + "\n");
    }
}

TEST_F(MnhostShow, RegionColumnsNeverRunTogether) {
    const std::string prefix(24, 'p'), suffix(24, 's');
    // The values sit at the ends of the stored ranges: start number -32767 is kept as offset
    // -32768, and last 32766 as 32767. Base 7 with all flags set matches no style, which brings
    // out the long "none (...)" cell.
    const std::string fits =
        Write("long.json", R"({"measures": 3, "regions": [{"id": -32768, "first": -32768,
        "last": 32766, "startNumber": -32767, "base": 7, "styleFlags": 65535, "prefix": ")" +
                               prefix + R"(", "suffix": ")" + suffix + R"("}, {"first": 2, "last": 2}]})");
    Result r = Run("show '" + fits + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // Each cell is followed by two blanks at least, in the long row and in the short one.
    EXPECT_NE(
        r.out.find("  1       -32768  -32768-32766  -32767  none (base 7, start character 0x0, flags 0xFFFF)  \"" +
                   prefix + "\"  \"" + suffix + "\"\n"),
        std::string::npos)
        << r.out;
    // The short row is padded to the widths the long row sets, and its style cell shows a sample
    // of the numbering.
    EXPECT_NE(r.out.find("\n  2       0       2-2           0       0 \"1, 2, 3, 4\""), std::string::npos) << r.out;
}

TEST_F(MnhostShow, BadDocumentsGiveOneClearLineAndExitTwo) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"measures: 40", "document"},
        {R"({"measures": 40, "colour": "red"})", "colour"},
        {R"({"measures": true})", "measures"},
        {R"({"measures": 40, "regions": [{"first": 1, "last": 70000}]})", "regions[0].last"},
        {R"({"measures": 40, "regions": [{"record": 3}, {"record": 3}]})", "regions[1].record"},
        {R"({"measures": 40, "selection": {"measures": [30, 41]}})", "selection.measures[1]"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("bad.json", c.text);
        Result r = Run("show '" + path + "' --json");
        EXPECT_EQ(r.code, 2) << c.text;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // The message names the file by the path it was given, then the field, so a script can
        // split it at fixed places.
        EXPECT_EQ(r.err.rfind("mnhost: " + path + ": " + c.field + ": ", 0), 0u) << r.err;
        // The first line break must also be the last character. Empty output would satisfy this as
        // well, but the prefix check above has already ruled it out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // A file that cannot be opened ends with the same code as one that is refused, so only the
    // message tells them apart.
    Result missing = Run("show '" + dir_ + "/absent.json'");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("absent.json: cannot be read"), std::string::npos);
}

}  // namespace
