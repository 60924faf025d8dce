// The host as a strict stand-in: bad command lines and documents are refused with one line,
// records the document file could not hold are refused, and what a plug-in leaves behind
// at termination is put right.
#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/runner.h"
#include "host/core/session.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Files the tests write, removed when the test program ends, whatever the tests found.
struct TemporaryFiles {
    // Holds names, not open files. A name may stand here twice, as when a loop writes the same
    // script again; removing it a second time does nothing.
    std::vector<std::string> paths;
    // The name is noted before any file exists, so files that the host itself writes through --out
    // are cleared away too, and a name that was never used costs nothing.
    std::string Path(const std::string& name) {
        paths.push_back("/tmp/mnhost-strict-" + std::to_string(getpid()) + "-" + name);
        return paths.back();
    }
    // gFiles has static lifetime, so this runs at the program's normal exit, also after an ASSERT
    // has left a test early. The result of remove is ignored because some of the files may never
    // have been made.
    ~TemporaryFiles() {
        for (const std::string& path : paths) std::remove(path.c_str());
    }
} gFiles;

// An existing file of that name is overwritten. The stream closes within its statement, so the
// text is complete on disk before the path is returned.
std::string Write(const std::string& name, const std::string& text) {
    std::string path = gFiles.Path(name);
    std::ofstream(path) << text;
    return path;
}

// The expected selections below come from this example: over measures 1-40, Find Hole ends at
// 11-14 and Find Overlap at 20-25.
const std::string kDoc = std::string(ARDO_SOURCE_DIR) + "/examples/holes-and-overlaps.json";

// A file past the host's limit for documents and scripts, sparse so that it costs no disk.
std::string Huge() {
    // The brace is written first because truncate works on a file that exists. It then stretches
    // the file to 257 MB, one more than the 256 MB the message names, and the added part reads as
    // zeros.
    std::string path = gFiles.Path("huge.json");
    std::ofstream(path) << "{";
    // ADD_FAILURE marks the test as failed and goes on; an ASSERT would not compile here, as it
    // returns without a value from a function that returns a string.
    if (truncate(path.c_str(), 257ll * 1024 * 1024) != 0) ADD_FAILURE() << "cannot make " << path;
    return path;
}

// The Write calls and Huge run while the table is being built, so the files are there before the
// first row starts the host.
TEST(HostStrictness, BadInputIsOneLineAndExitTwo) {
    // Only the name is reserved; the file is not written by the test. The row with the broken
    // document passes it as --out, and the check at the end looks for it.
    const std::string never = gFiles.Path("never.json");
    struct Case {
        // One command line as text, so names with blanks carry their own quotes, unlike the
        // argument lists given to RunMnhost.
        std::string arguments;
        // Just a part of the message, because many of the messages hold a temporary path or a text
        // that this test does not fix.
        std::string mentions;
    } cases[] = {
        {"show " + Write("overflow.json", R"({"measures":1e400})"), "overflow"},
        {"show " + Write("twice.json", R"({"measures":3,"measures":5})"), "measures: is given twice"},
        {"show " + Write("version.json", R"({"hostVersion":"0x +11000000"})"), "hostVersion"},
        {"show " + Write("key.json", R"({"measures":3,"measureFlags":{"01":1,"1":2}})"), "measureFlags.01"},
        {"run " + kDoc + " --task 1023 --popup1 0", "--popup1"},
        {"run " + kDoc + " --task 1023 --popup1 abc", "--popup1"},
        {"run " + kDoc + " --task 1023 --host-version \"0x 12\"", "--host-version"},
        {"run " + kDoc + " --task 1023 --out /nonexistent-folder/out.json", "--out"},
        {"run " + kDoc + " --task 1023 --out /dev/full", "--out: /dev/full: cannot be written"},
        {"run " + kDoc + " --task 1023 --bogus", "--bogus"},
        {"run " + kDoc + " --task 1023 --screen 1024x", "--screen"},
        {"run " + kDoc + " --task 1023 --screen 320x200", "--screen"},
        {"script " + kDoc + " " + Write("screen.txt", "load\n") + " --screen 1024x768,800", "--screen"},
        {"script " + kDoc + " /tmp", "/tmp: is not a regular file"},
        {"script " + kDoc + " " + Write("steps.txt", "load\nfrobnicate 1\n"), "unknown step 'frobnicate 1'"},
        {"run " + Write("broken.json", "{") + " --task 1023 --out " + never, "not valid JSON"},
        // Inputs that are not what they claim to be, and texts that would break the line.
        {"show /dev/zero", "/dev/zero: is not a regular file"},
        {"show " + Huge(), "is larger than 256 MB"},
        {"show " + Write("zero.json", R"({"measures":3,"regions":[{"first":1,"last":3,"prefix":"a\u0000b"}]})"),
         "regions[0].prefix: holds a zero character"},
        {"run " + kDoc + " --task 'Find\nHole'", "'Find\\nHole' is neither"},
        {"script " + kDoc + " " + Write("linefeed.txt", "load\ntask \"a\\nb\"\n"), "'a\\nb' is neither"},
        {"run " + kDoc + " --task 1023 --prefs /tmp/" + std::string(300, 'x'), "--prefs"},
        {"--plugin /nonexistent/plugin.fxt run " + kDoc + " --task 1023", "--plugin"},
        {"--plugin " + kDoc + " script " + kDoc + " " + Write("load.txt", "load\n"), "--plugin"},
    };
    for (const Case& c : cases) {
        MnhostResult r = RunMnhostLine(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.arguments << "\n" << r.err;
        // Matters most for the names that contain a line feed themselves: the host has to show it
        // as a backslash and an n, or the message would fall into two lines.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        EXPECT_EQ(r.err.rfind("mnhost: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.arguments;
    }
    // Nothing is written when a session cannot start.
    std::ifstream written(never);
    // A stream opened for reading on a file that does not exist is not good, so this shows that
    // the refused run did not even create its output file.
    EXPECT_FALSE(written.good());
}

TEST(HostStrictness, AScriptIsCheckedWholeBeforeAnythingRuns) {
    // mkdtemp writes the folder's real name over the six X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/mnhost-strict-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string prefs = pattern;
    // The mistake is put on the last line, after terminate. A host that checked each step only
    // when reaching it would have gone through a whole session first.
    const std::string script = Write("late.txt", "load\ninvoke\ntask \"Find Hole\"\nclose\nterminate\npopup 1 x\n");
    MnhostResult r = RunMnhost({"script", kDoc, script, "--prefs", prefs});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "mnhost: " + script + ":6: popup 1 x: popups are 1 to 3, entries from 1\n");
    // Lines 1 to 5 would have written the settings file at the termination.
    std::ifstream written(prefs + "/ardopluginprefs.txt");
    EXPECT_FALSE(written.good());
    // The folder is not among gFiles. rmdir takes away only an empty folder, which it is as long
    // as no settings file was written.
    rmdir(prefs.c_str());
}

// The limits are -2147483648 and 2147483647. Both must be accepted as they stand, and the values
// tried next must be refused with the number of their line.
TEST(HostStrictness, AScriptsNumbersTakeEveryThirtyTwoBitValue) {
    // A sign and ten digits: the frame is dragged as far as it goes either way.
    MnhostResult edges =
        RunMnhost({"script", kDoc, Write("edges.txt", "load\ninvoke\nresize -2147483648 2147483647\nclose\n")});
    EXPECT_EQ(edges.status, 0) << edges.err;
    // The first is one below the smallest value and the second has eleven digits. The third equals
    // the smallest value, but its leading zero makes eleven digits after the sign, and that is
    // refused too.
    for (const char* number : {"-2147483649", "21474836470", "-02147483648"}) {
        const std::string script = Write("beyond.txt", std::string("load\ninvoke\nresize ") + number + " 100\n");
        MnhostResult beyond = RunMnhost({"script", kDoc, script});
        EXPECT_EQ(beyond.status, 2) << number;
        EXPECT_EQ(beyond.err.rfind("mnhost: " + script + ":3: ", 0), 0u) << beyond.err;
    }
}

// The --json report writes the document record by record: a large score costs it no more
// than the readable report, which holds no document.
TEST(HostStrictness, TheJsonReportOfALargeDocumentIsWrittenAsItGoes) {
#if defined(__SANITIZE_ADDRESS__)
    // ru_maxrss counts the pages a process holds, freed or not, so the comparison below says
    // nothing about the report in such a build.
    GTEST_SKIP() << "AddressSanitizer holds freed memory back: a peak there measures its quarantine";
#endif
    nlohmann::json doc = {{"measures", 2000}, {"staves", nlohmann::json::array()}};
    for (int staff = 1; staff <= 40; ++staff) doc["staves"].push_back(staff);
    doc["regions"] = nlohmann::json::array();
    // Fifty regions of 40 measures fill the 2000 exactly: r = 0 gives 1-40 and r = 49 gives
    // 1961-2000, without a hole or an overlap.
    for (int r = 0; r < 50; ++r)
        doc["regions"].push_back({{"id", r + 1}, {"first", r * 40 + 1}, {"last", r * 40 + 40}, {"startNumber", 1}});
    // Every second measure on each of 40 staves makes 40,000 records, the bulk of the document.
    // Whole-number division finds the region that covers the measure: 39 gives 38 / 40 + 1 = 1,
    // and 41 gives 40 / 40 + 1 = 2.
    doc["separateNumbers"] = nlohmann::json::array();
    for (int staff = 1; staff <= 40; ++staff)
        for (int m = 1; m <= 2000; m += 2)
            doc["separateNumbers"].push_back({{"staff", staff}, {"measure", m}, {"region", (m - 1) / 40 + 1}});
    const std::string text = doc.dump();
    const std::string path = Write("large.json", text);
    // Runs the host once in a child process and returns that child's peak resident memory in
    // bytes. The test program's own memory, which holds the same document, stays out of the
    // figure.
    auto peak = [&](const std::vector<std::string>& more) {
        std::vector<std::string> all{ARDO_MNHOST_PATH, "run", path, "--task", "Count Regions"};
        all.insert(all.end(), more.begin(), more.end());
        // execv wants pointers to writable characters with a null pointer at the end. They point
        // into the strings of all, so they are taken only after the last insertion, which could
        // have moved the strings.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // The report is thrown away so that it does not flood the test's output. The child
            // leaves with _exit, not exit: exit would run the destructor of gFiles and delete the
            // files the parent still needs.
            if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        struct rusage usage = {};
        // wait4 gives the usage of this one child. getrusage for all children would give the
        // largest peak so far, and the second measurement could hide behind the first.
        EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
        // A host that stopped early would show a small peak and make the comparison worthless, so
        // the run must have ended with 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Linux gives ru_maxrss in kilobytes; the widening cast comes before the multiplication.
        return static_cast<long long>(usage.ru_maxrss) * 1024;
    };
    const long long readable = peak({}), json = peak({"--json"});
    // The readable run is the base because it loads the same document. The JSON run may exceed it
    // by less than four times the document's text, so the bound grows with the test data and not
    // with a fixed number of bytes.
    EXPECT_LT(json, readable + 4 * static_cast<long long>(text.size()))
        << "readable report " << readable << " bytes at its peak, JSON report " << json << ", document " << text.size();
}

// The same missing call is tried three ways: a readable run, a JSON run and a script. In each the
// refused click leaves the task unrun but the exit code at 0.
TEST(HostStrictness, AUserWhoCannotReachTheTreeIsPartOfTheSession) {
    // Without the host's current window the task window stays disabled: no click reaches
    // it, in a run as in a script, and the session still ends with its report.
    MnhostResult run = RunMnhost({"run", kDoc, "--task", "Find Hole", "--without", "FX_GetCurrentWindow"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Outcome:    not-run"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("User could not: select 'Find Hole' in the task tree"), std::string::npos) << run.out;
    MnhostResult json = RunMnhost({"run", kDoc, "--task", "Find Hole", "--without", "FX_GetCurrentWindow", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out)["outcome"], "not-run");
    MnhostResult script =
        RunMnhost({"script", kDoc, Write("unreached.txt", "load\ninvoke\ntask \"Find Hole\"\napply\n"), "--without",
                   "FX_GetCurrentWindow"});
    EXPECT_EQ(script.status, 0) << script.err;
    EXPECT_NE(script.out.find("Outcome:    not-run"), std::string::npos) << script.out;
}

TEST(HostStrictness, WithoutTakesOneNameAndLeavesTheDocumentWhereItStands) {
    // The option stands before the document on purpose: if it took a second word, the path would
    // be swallowed as a name and the run would lack its document.
    MnhostResult r = RunMnhostLine("run --without FX_ScrollTo " + kDoc + " --task 1023 --measures 1-40 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json report = nlohmann::json::parse(r.out);
    // Without FX_ScrollTo there is no place scrolled to, but the task still selects the hole at
    // 11-14, so one missing call does not stop the rest.
    EXPECT_TRUE(report["scrolledTo"].is_null());
    EXPECT_EQ(report["selection"]["measures"], nlohmann::json::array({11, 14}));
}

// Sets up a session inside the test program, so a test can call the FX_ functions itself and look
// at the document afterwards. The session keeps a pointer to doc, so an object of this type must
// stay where it was built.
struct OpenDocument {
    mnhost::Document doc;
    mnhost::Session session;
    explicit OpenDocument(const std::string& json) {
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument(json, "t.json", &doc, &error)) << error;
        session.document = &doc;
        // The FX_ functions take no session argument, so the session is offered, with its document
        // already set, before a test makes its first call.
        session.Offer();
    }
};

// The two manual edits are chosen so that each deletion must take one: staff 1 holds the edit at
// measure 2, and measure 4 holds the one on staff 2.
TEST(HostStrictness, RecordsTheDocumentCannotHoldAreRefused) {
    OpenDocument open(R"({"measures": 4, "staves": [1, 2],
        "separateNumbers": [{"staff": 1, "measure": 2, "region": 1}, {"staff": 2, "measure": 4, "region": 1}]})");
    uint8_t region[350] = {};
    int16_t key[3] = {-5, 0, 0};
    EXPECT_EQ(FX_CreateEData(mnhost::kTagRegion, key, region, sizeof region, 0x11000000), 0) << "regions count from 1";
    // Zero is the nearest number below the allowed range; -5 alone would not show where the range
    // begins.
    key[0] = 0;
    EXPECT_EQ(FX_CreateEData(mnhost::kTagRegion, key, region, sizeof region, 0x11000000), 0);
    // Taking a staff or the last measure away takes the manual edits in it too, so the
    // document still reads back.
    int16_t staff[2] = {1, 0};
    EXPECT_NE(FX_DeleteEData(mnhost::kTagStaff, staff, 0x12000000), 0);
    int16_t measure[2] = {4, 0};
    EXPECT_NE(FX_DeleteEData(mnhost::kTagMeasure, measure, 0x12000000), 0);
    mnhost::Document reread;
    std::string error;
    // Reading the written text back is the real test: the document must still be one the host's
    // own parser accepts after the deletions.
    EXPECT_TRUE(mnhost::ParseDocument(mnhost::DocumentToJson(open.doc), "again.json", &reread, &error)) << error;
    EXPECT_TRUE(nlohmann::json::parse(mnhost::DocumentToJson(reread))["separateNumbers"].empty());
}

TEST(HostStrictness, CallsWithAnotherInterfaceVersionAreRefused) {
    OpenDocument open(R"({"measures": 4, "parts": [0, 1]})");
    // Part 1 exists in this document, so the version is the only thing wrong with the call. The
    // same call with 0x12050000 succeeds at the end.
    EXPECT_EQ(FX_SetCurrentPartID(1, 0xDEAD), 0);
    EXPECT_EQ(open.doc.currentPart, 0);
    uint32_t value = 0;
    uint8_t selection[20], whole[20];
    EXPECT_EQ(FX_GetCurERegions(&value, selection, whole, 0), 0);
    // Each refused call leaves one complaint. The count is asserted first because the next line
    // reads element 0.
    ASSERT_EQ(open.session.hostComplaints.size(), 2u);
    EXPECT_NE(open.session.hostComplaints[0].find("FX_SetCurrentPartID"), std::string::npos);
    EXPECT_EQ(FX_SetCurrentPartID(1, 0x12050000), 1);
}

TEST(HostStrictness, AnEditBlockLeftOpenAtTerminationIsCancelled) {
    mnhost::Document doc;
    std::string error;
    ASSERT_TRUE(mnhost::LoadDocumentFile(kDoc, &doc, &error)) << error;
    // Taken before the document is moved into the run below; after that, doc no longer holds it.
    const std::string before = mnhost::DocumentToJson(doc);
    mnhost::SessionOptions options;
    options.pluginPath = ARDO_PLUGIN_PATH;
    // The run owns the document from here on, so the test reads it through GetDocument. Start
    // comes before Load, and the calls made in the plug-in's place come after both.
    mnhost::HostRun run(std::move(doc), options);
    ASSERT_TRUE(run.Start(&error)) << error;
    ASSERT_TRUE(run.Load(&error)) << error;
    // As a plug-in that opens a block, changes a record and never ends the block.
    const char name[] = "Left open";
    ASSERT_NE(FX_StartFinaleEdit(name, 0x12050000), 0);
    int16_t key[2] = {1, 0};
    // The deletion must succeed, or the final comparison would match without anything having been
    // put back.
    ASSERT_NE(FX_DeleteEData(mnhost::kTagRegion, key, 0x11000000), 0);
    run.Terminate();
    EXPECT_EQ(run.GetSession().outcome, "cancelled");
    EXPECT_TRUE(run.GetSession().undo.empty());
    // The texts of the whole document are compared, so the deleted region must return with its
    // contents and no other record may differ.
    EXPECT_EQ(mnhost::DocumentToJson(run.GetDocument()), before);
    ASSERT_FALSE(run.GetSession().hostComplaints.empty());
    EXPECT_NE(run.GetSession().hostComplaints.back().find("Left open"), std::string::npos);
}

}  // namespace

namespace {

// Two runs in a row: the first writes the example for the older host, the second reads that file
// and writes it for 0x12050000 again. What is left is then compared with the original.
TEST(HostVersionOption, TheDocumentIsLaidOutAnewForTheAnnouncedHost) {
    // The example is written for 0x12050000; announced as an older host its regions are
    // served in that host's layouts, and back again they keep their numbering and looks.
    const std::string old = gFiles.Path("old.json");
    const std::string back = gFiles.Path("back.json");
    MnhostResult r = RunMnhost({"run", kDoc, "--task", "Find Overlap", "--measures", "1-40", "--host-version",
                                "0x0E000000", "--out", old, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json report = nlohmann::json::parse(r.out);
    // The overlap is found at the same place although the regions are served in another layout, so
    // the change of layout keeps their measures.
    EXPECT_EQ(report["selection"]["measures"], nlohmann::json::array({20, 25}));
    EXPECT_EQ(report["document"]["hostVersion"], "0x0E000000");
    EXPECT_FALSE(report["document"]["regions"][0].contains("parts")) << "the oldest layout has one block";
    r = RunMnhost({"run", old, "--task", "Find Hole", "--measures", "1-40", "--host-version", "0x12050000", "--out",
                   back, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json before = nlohmann::json::parse(RunMnhost({"show", kDoc, "--json"}).out);
    nlohmann::json after = nlohmann::json::parse(RunMnhost({"show", back, "--json"}).out);
    // Asserted because the loop uses one index for both arrays, and reading past the end of a
    // constant JSON array is undefined.
    ASSERT_EQ(after["regions"].size(), before["regions"].size());
    for (size_t i = 0; i < before["regions"].size(); ++i) {
        const nlohmann::json& b = before["regions"][i];
        const nlohmann::json& a = after["regions"][i];
        // These are the fields the way there and back must keep. Other fields are not compared, as
        // the oldest layout has one block and cannot carry the separate data for parts.
        for (const char* key : {"record", "id", "first", "last", "startNumber", "style", "prefix", "suffix"})
            EXPECT_EQ(a[key], b[key]) << "region " << i << " " << key;
        EXPECT_EQ(a["score"]["showFlags"], b["score"]["showFlags"]) << "region " << i;
        // Of the fonts only the first is compared, and only in the score's block.
        EXPECT_EQ(a["score"]["fonts"][0], b["score"]["fonts"][0]) << "region " << i;
    }
}

}  // namespace
