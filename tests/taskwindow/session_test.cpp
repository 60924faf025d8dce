// Whole sessions: the mnhost program running one task or a script with the built plug-in,
// read from its JSON report, and the host's view of the plug-in's calls around Apply and
// repeated invocations.
#include "tests/support/mnhost_process.h"
#include "tests/taskwindow/window_fixture.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace twtest {
namespace {

using nlohmann::json;

// Regions 1-10 and 15-40 in 40 measures: measures 11 to 14 are a hole.
const char kHoleDocument[] = R"({
  "measures": 40, "staves": [1, 2],
  "regions": [{"id": 1, "first": 1, "last": 10, "startNumber": 1},
              {"id": 2, "first": 15, "last": 40, "startNumber": 15}],
  "selection": {"measures": [1, 40], "slots": [1, 2]}
})";

const char kNoRegionText[] = "Please select a region of the document you want to process before using this task.";

// Runs mnhost; answers its standard output, the exit status in *status.
std::string Mnhost(const std::string& arguments, int* status) {
    MnhostResult r = RunMnhostLine(arguments);
    *status = r.status;
    return r.out;
}

json RunReport(const TempFolder& folder, const char* document, const std::string& options) {
    folder.Write("doc.json", document);
    int status = -1;
    std::string out = Mnhost("run " + folder.File("doc.json") + " " + options + " --json", &status);
    EXPECT_EQ(status, 0) << options << "\n" << out;
    return json::parse(out, nullptr, false);
}

// Runs the script on the test document with its settings in `prefs`; answers the report.
json ScriptReport(const std::string& steps, const TempFolder& prefs) {
    TempFolder folder;
    folder.Write("doc.json", kDocument);
    folder.Write("steps.txt", steps);
    int status = -1;
    std::string out = Mnhost(
        "script " + folder.File("doc.json") + " " + folder.File("steps.txt") + " --prefs " + prefs.path + " --json",
        &status);
    EXPECT_EQ(status, 0) << out;
    return json::parse(out, nullptr, false);
}

struct RunCase {
    const char* document;
    const char* options;
    const char* outcome;
    std::vector<std::string> undo;
    int beeps;
    int redraws;
    json notices;
    json selection;
};

TEST(MnhostRun, ApplyOutcomesAsTheReportShowsThem) {
    const json count = {{{"icon", "none"},
                         {"caption", "Measure number region report"},
                         {"text", "The selection fully contains 4 measure number region(s)."}}};
    const json noRegion = {{{"icon", "error"}, {"caption", "No region selected"}, {"text", kNoRegionText}}};
    const json all = {{"measures", {1, 40}}, {"slots", {1, 2}}};
    const RunCase cases[] = {
        // A diagnostics task answering false cancels its block without a beep.
        {kDocument, "--task \"Count Regions\"", "cancelled", {}, 0, 0, count, all},
        {kDocument, "--task 1022 --no-selection", "not-run", {}, 0, 0, noRegion, nullptr},
        // A group node: one beep and nothing else.
        {kDocument, "--task Regions", "not-run", {}, 1, 0, json::array(), all},
        {kDocument, "--task Appearance --no-selection", "not-run", {}, 1, 0, json::array(), nullptr},
        {kHoleDocument,
         "--task \"Find Hole\"",
         "ended",
         {"Find Hole"},
         0,
         1,
         json::array(),
         {{"measures", {11, 14}}, {"slots", {1, 2}}}},
        // Any other group's task answering false cancels and beeps: both styles "Don't Affect".
        {kDocument, "--task \"Font Style\" --measures 1-40", "cancelled", {}, 1, 0, json::array(), all},
        // A refused block does not stop the task.
        {kHoleDocument,
         "--task \"Find Hole\" --refuse-edit",
         "not-run",
         {},
         0,
         1,
         json::array(),
         {{"measures", {11, 14}}, {"slots", {1, 2}}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.options);
        TempFolder folder;
        json report = RunReport(folder, c.document, c.options);
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["outcome"], c.outcome);
        EXPECT_EQ(report["undo"], json(c.undo));
        EXPECT_EQ(report["beeps"], c.beeps);
        EXPECT_EQ(report["redraws"], c.redraws);
        EXPECT_EQ(report["notices"], c.notices);
        EXPECT_EQ(report["selection"], c.selection);
    }
}

TEST(MnhostRun, AGroupNodeLeavesTheDocumentAsItWas) {
    TempFolder folder;
    json report = RunReport(folder, kDocument, "--task 4");
    int status = -1;
    json shown = json::parse(Mnhost("show " + folder.File("doc.json") + " --json", &status), nullptr, false);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(report["task"], (json{{"id", 4}, {"name", "Appearance"}}));
    EXPECT_EQ(report["document"], shown);
}

TEST(MnhostScript, TheRememberedTaskAndTheClampedSizeReachThePreferencesFile) {
    TempFolder prefs;
    json report = ScriptReport(
        "load\ninvoke\ntask \"Font Size\"\nfield 1 60\ntask \"Font Style\"\nclose\n"
        "invoke\nclose-box\ninvoke\nterminate\n",
        prefs);
    EXPECT_EQ(report["outcome"], "not-run");
    EXPECT_EQ(report["notices"], json::array());
    auto saved = prefs.Map(kPrefsFile);
    EXPECT_EQ(saved["ARDOMNUM_FONTSIZE"], "48");
    EXPECT_EQ(saved["ARDOMNUM_TASK"], "1021");
    EXPECT_NE(saved["ARDOMNUM_WINDOWWIDTH"], "-1");
    EXPECT_EQ(saved.count("ARDOMNUM_LOCATIONOFFSET"), 0u);
}

TEST(MnhostScript, KeyStepsPressRealKeysAndTheFirstTreeItemIsTakenWhenNothingIsRemembered) {
    // Nothing remembered: the tree selects "Regions" as it takes the focus. Down goes to the
    // next group (Regions is collapsed), End to the last one, Right expands it, Down reaches
    // its first task, and Enter applies it; Tab twice reaches Close, which Enter chooses.
    TempFolder prefs;
    json report = ScriptReport(
        "load\ninvoke\nclose\ninvoke\nkey Down\nkey End\nkey Right\nkey Down\nkey Enter\n"
        "key Tab\nkey Tab\nkey Enter\ninvoke\nkey Shift+Tab\nkey Enter\nterminate\n",
        prefs);
    ASSERT_EQ(report["notices"].size(), 1u);
    EXPECT_EQ(report["notices"][0]["caption"], "Measure number region report");
    EXPECT_EQ(report["task"], nullptr) << "no task step: only keys";
    EXPECT_EQ(prefs.Map(kPrefsFile)["ARDOMNUM_TASK"], "1022") << "Shift+Tab from the tree reached Close";

    TempFolder folder;
    folder.Write("doc.json", kDocument);
    folder.Write("bad.txt", "load\ninvoke\nkey F13\n");
    int status = -1;
    Mnhost("script " + folder.File("doc.json") + " " + folder.File("bad.txt"), &status);
    EXPECT_EQ(status, 2) << "a key the host does not know is bad input";
}

// The buttons do not take the arrows, so the dialog moves the focus through their group:
// it must stay on the two buttons, never reach the description, which shows no focus.
TEST(MnhostScript, TheArrowsFromTheButtonsStayOnTheButtons) {
    TempFolder prefs;
    json report = ScriptReport(
        "load\ninvoke\ntask \"Font Size\"\nkey Tab\nkey Tab\nkey Tab\nkey Up\nkey Up\nkey Left\nkey Down\n"
        "key Right\nkey Shift+Tab\nkey Down\nkey Up\nunload\n",
        prefs);
    std::vector<json> focus;
    for (const json& step : report["steps"])
        if (step["step"].get<std::string>().find("key Tab") == std::string::npos &&
            step["step"].get<std::string>().find("key") != std::string::npos)
            focus.push_back(step["focus"]);
    EXPECT_EQ(json(focus), json::parse("[2, 1, 2, 1, 2, 1, 2, 1]"));
}

TEST(MnhostScript, AWindowReopenedAfterTerminationIsTerminatedBeforeTheUnload) {
    TempFolder folder, prefs;
    folder.Write("doc.json", kDocument);
    folder.Write("steps.txt", "load\ninvoke\nterminate\ninvoke\ntask Delete\nclose\n");
    int status = -1;
    Mnhost("script " + folder.File("doc.json") + " " + folder.File("steps.txt") + " --prefs " + prefs.path, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(prefs.Map(kPrefsFile)["ARDOMNUM_TASK"], "1004") << "the second lifetime saved its settings";
}

TEST(ApplyInTheHost, TheTaskRunsInsideAnEditBlockNamedAfterIt) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    bool open = false;
    std::string name;
    s.User().whileNoticeOpen = [&](const mnhost::Notice&) {
        open = s.Session().editOpen;
        name = s.Session().editName;
    };
    ASSERT_TRUE(s.Select("Count Regions"));
    ASSERT_TRUE(s.run->Apply());
    ASSERT_EQ(s.Session().notices.size(), 1u);
    EXPECT_TRUE(open);
    EXPECT_EQ(name, "Count Regions");
    EXPECT_FALSE(s.Session().editOpen);
    EXPECT_EQ(s.Session().outcome, "cancelled");
    EXPECT_TRUE(s.Session().hostComplaints.empty());
    EXPECT_NE(s.Dialog(), nullptr) << "the window stays open after Apply";
}

TEST(ApplyInTheHost, TheHostVersionChoosesTheEightBitOrTheUtf16Start) {
    struct Case {
        const char* version;
        int eightBit, utf16;
    };
    const Case cases[] = {{"0x10FFFFFF", 1, 0}, {"0x11000000", 0, 1}, {"0x0E000000", 1, 0}, {"0x12050000", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string document = std::string("{\"hostVersion\": \"") + c.version + "\", " + (kDocument + 1);
        WindowSession s(document);
        ASSERT_TRUE(s.Open()) << s.error;
        ASSERT_TRUE(s.Select("Count Regions"));
        ASSERT_TRUE(s.User().PressEnter());
        EXPECT_EQ(s.Session().CallsTo("FX_StartFinaleEdit"), c.eightBit);
        EXPECT_EQ(s.Session().CallsTo("FX_StartFinaleEdit_UTF16"), c.utf16);
        EXPECT_EQ(s.Session().CallsTo("FX_CancelFinaleEdit"), 1);
        EXPECT_EQ(s.Session().CallsTo("FX_EndFinaleEdit"), 0);
        ASSERT_EQ(s.Session().notices.size(), 1u);
        EXPECT_EQ(s.Session().notices[0].caption, "Measure number region report");
    }
}

TEST(ApplyInTheHost, NothingSelectedOrAGroupNodeOpensNoBlock) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    ASSERT_TRUE(s.Select("Find Overlap"));
    s.run->ClearSelection();
    ASSERT_TRUE(s.run->Apply());
    ASSERT_TRUE(s.Select("Positions"));
    std::string error;
    ASSERT_TRUE(s.run->SetSelection(1, 5, 1, 1, &error)) << error;
    int readsBefore = s.Session().CallsTo("FX_GetCurERegions");
    ASSERT_TRUE(s.run->Apply());
    EXPECT_EQ(s.Session().CallsTo("FX_GetCurERegions"), readsBefore) << "a group node does not read the selection";
    EXPECT_EQ(s.Session().CallsTo("FX_StartFinaleEdit_UTF16"), 0);
    EXPECT_EQ(s.Session().beeps, 1);
    ASSERT_EQ(s.Session().notices.size(), 1u);
    EXPECT_EQ(s.Session().notices[0].text, kNoRegionText);
    EXPECT_EQ(s.Session().notices[0].icon, "error");
}

TEST(Invocation, InvokingWhileOpenOnlyBringsTheWindowToTheFront) {
    WindowSession s;
    ASSERT_TRUE(s.Open()) << s.error;
    HWND first = s.Dialog();
    ASSERT_TRUE(s.User().ActivateOther());
    ASSERT_NE(GetActiveWindow(), first);
    std::map<std::string, int64_t> before = s.Session().Calls();
    s.run->Invoke();
    EXPECT_EQ(s.Dialog(), first);
    EXPECT_EQ(s.Session().dialogs->open.size(), 1u);
    EXPECT_EQ(GetActiveWindow(), first);
    // Only the activation's check of the host's enabled state reaches the host: no dialog,
    // no settings folder.
    for (const auto& call : s.Session().Calls()) {
        if (call.first != "FX_GetCurrentWindow") {
            EXPECT_EQ(call.second, before[call.first]) << call.first;
        }
    }
    EXPECT_EQ(s.Session().CallsTo("FX_Dialog"), 1);
}

TEST(Invocation, TheSettingsFileIsReadOncePerPluginLifetime) {
    WindowSession s;
    s.prefs.Write(kPrefsFile, "ARDOMNUM_FONTSIZE=20\nARDOMNUM_TASK=1019\n");
    ASSERT_TRUE(s.Open()) << s.error;
    EXPECT_EQ(s.Text(kField1), "20");
    s.prefs.Write(kPrefsFile, "ARDOMNUM_FONTSIZE=30\nARDOMNUM_TASK=1019\n");
    ASSERT_TRUE(s.run->Close());
    s.run->Invoke();
    EXPECT_EQ(s.Text(kField1), "20") << "reopening keeps the values in memory";
    s.run->Terminate();
    EXPECT_EQ(s.prefs.Map(kPrefsFile)["ARDOMNUM_FONTSIZE"], "20");
    s.prefs.Write(kPrefsFile, "ARDOMNUM_FONTSIZE=30\nARDOMNUM_TASK=1019\n");
    s.run->Invoke();  // the first invocation after a termination reads the file again
    EXPECT_EQ(s.Text(kField1), "30");
}

// After every kind of notice, and after "No region selected", the task window is active
// again with the focus where it was, so that the next key reaches it.
TEST(Notices, GiveTheKeyboardBackToTheTaskWindow) {
    struct Case {
        const char* task;
        bool select;
        const char* key;  // what moves the focus first: "" leaves it on the tree
        int focus;        // the item that has it then
    };
    const Case cases[] = {{"Count Regions", true, "", kTree},   // a plain box
                          {"Find Hole", true, "Tab", kApply},   // an information box
                          {"Find Overlap", false, "", kTree}};  // "No region selected", an error box
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        WindowSession s;
        ASSERT_TRUE(s.Open()) << s.error;
        ASSERT_TRUE(s.Select(c.task));
        if (!c.select) s.run->ClearSelection();
        if (*c.key != 0) {
            ASSERT_TRUE(s.User().PressKey(c.key));
        }
        bool asked = false;
        s.User().whileNoticeOpen = [&](const mnhost::Notice&) {
            asked = true;
            EXPECT_NE(GetActiveWindow(), s.Dialog()) << "the box has the activation while it is open";
        };
        ASSERT_TRUE(s.User().PressEnter());
        EXPECT_TRUE(asked);
        mnhost::User::FocusState after = s.User().Focus();
        EXPECT_EQ(after.active, "task window");
        EXPECT_EQ(after.focusItem, c.focus);
        // The next key reaches the window: Escape closes it.
        ASSERT_TRUE(s.User().PressEscape());
        EXPECT_EQ(s.Dialog(), nullptr);
    }
}

}  // namespace
}  // namespace twtest
