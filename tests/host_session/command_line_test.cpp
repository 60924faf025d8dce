// The host's command line and scripts as a person types them: tasks listed and taken in any
// case, and every mistake told in one line of the host's own, naming the option or the
// script's line and why, with exit code 2.
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The expected texts below quote this example's measures 1-40 and staff slots 1-2, so a change to
// the file's extent changes the messages too. The path starts from ARDO_SOURCE_DIR, which keeps
// the tests independent of the folder they are run from.
const std::string kDoc = std::string(ARDO_SOURCE_DIR) + "/examples/holes-and-overlaps.json";

// The process id keeps test programs that run side by side apart, and the counter keeps the
// scripts of one program apart. The caller gets the path back and removes the file once the host
// has read it.
std::string WriteScript(const std::string& text) {
    static int count = 0;
    const std::string path = "/tmp/mnhost-cli-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file. The host, a separate process, therefore finds the whole text when it opens the path.
    std::ofstream(path) << text;
    return path;
}

// Works on its own copy, byte by byte. The inner cast is needed because std::toupper is undefined
// for a negative char other than EOF; the outer one takes the int result back to a char.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The list the host prints is parsed here and fed back to it: each name found becomes the --task
// of a run of its own, and the report must answer with the number and spelling the list gave.
TEST(CommandLine, TasksListsEveryGroupAndTaskAndEachNameRunsInAnyCase) {
    const MnhostResult listed = RunMnhost({"tasks"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::string line;
    std::vector<std::pair<int, std::string>> names;
    // A group line starts with a non-blank and ends in one digit in brackets; a task line starts
    // with two blanks and a four-digit id. No line fits both, and lines that fit neither are
    // passed over. "Regions (1)" gives 1 and "Regions"; "  1001  Create" gives 1001 and "Create".
    // The two patterns capture name and number in opposite order, hence the swapped m[1] and m[2]
    // below.
    const std::regex group(R"(^(\S.*) \((\d)\)$)"), task(R"(^  (\d{4})  (.+)$)");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, group))
            names.emplace_back(std::stoi(m[2].str()), m[1].str());
        else if (std::regex_match(line, m, task))
            names.emplace_back(std::stoi(m[1].str()), m[2].str());
    }
    // Groups and tasks are counted together, so a new task or group changes this number. It has to
    // be an ASSERT: front(), names[1] and back() need elements to read.
    ASSERT_EQ(names.size(), 29u) << listed.out;
    EXPECT_EQ(names.front(), (std::pair<int, std::string>{1, "Regions"}));
    EXPECT_EQ(names[1], (std::pair<int, std::string>{1001, "Create"}));
    // The list is in the order of the groups, not of the ids: a task numbered 1024 closes it
    // although the first group's tasks start at 1001.
    EXPECT_EQ(names.back(), (std::pair<int, std::string>{1024, "Find Overlap"}));
    // Each name, typed in capitals or in small letters, is the task of its id.
    for (size_t i = 0; i < names.size(); ++i) {
        // Even places go in capitals and odd ones as listed: "Regions" at 0 is typed "REGIONS",
        // "Create" at 1 stays "Create". Groups are run by name just as tasks are.
        const std::string typed = i % 2 == 0 ? Upper(names[i].second) : names[i].second;
        SCOPED_TRACE(typed);
        const MnhostResult run = RunMnhost({"run", kDoc, "--task", typed, "--no-selection", "--json"});
        // Stops here on a failed run, because parse throws on text that is not JSON and the reason
        // in run.err would be lost.
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json report = nlohmann::json::parse(run.out);
        EXPECT_EQ(report["task"]["id"], names[i].first);
        // The report must carry the listed spelling, not the typed one, so "REGIONS" comes back as
        // "Regions".
        EXPECT_EQ(report["task"]["name"], names[i].second);
    }
}

// Each row is one host process with its own arguments. The texts are compared whole, so a reworded
// message, another list of commands or a renamed option has to be changed in the table too.
TEST(CommandLine, EveryMistakeIsOneLineNamingTheOptionAndWhy) {
    const struct {
        // One element for each argument as the host receives it, so "find hol" with its blank
        // needs no quotes. An empty list is the bare command.
        std::vector<std::string> arguments;
        // What stands between "mnhost: " and the line's end; the loop adds both.
        std::string problem;
    } cases[] = {
        // The command itself.
        {{}, "no command: give one of info, show, tasks, run, script, picture or open (mnhost --help tells more)"},
        {{"shwo", kDoc},
         "shwo: no such command; did you mean show? (the commands: info, show, tasks, run, script, picture or open)"},
        {{"--jsn"}, "--jsn: mnhost has no such option (mnhost --help lists them)"},
        // Options and arguments the command does not have.
        {{"run", kDoc, "--task", "Create", "--measure", "1-3"},
         "--measure: run has no such option; did you mean --measures? (mnhost run --help lists them)"},
        {{"run", kDoc, "1-3", "--task", "Create"}, "'1-3': one argument too many: run takes DOC and options"},
        {{"show", kDoc, kDoc}, "'" + kDoc + "': one argument too many: show takes DOC and options"},
        {{"tasks", "Create"}, "'Create': one argument too many: tasks takes no arguments, only options"},
        // Something needed left out, a value missing, an option twice.
        {{"run", kDoc}, "--task: missing: run needs a task's or group's name or id (mnhost tasks lists them)"},
        {{"run", "--task", "Create"}, "DOC: missing: run needs the document file"},
        {{"script", kDoc}, "SCRIPT: missing: script needs the script file after the document"},
        {{"run", kDoc, "--task", "Create", "--field1"}, "--field1: needs a value"},
        {{"info", "--host-version"}, "--host-version: needs a value"},
        {{"run", kDoc, "--task", "Create", "--task", "Delete"}, "--task: given more than once; give it once"},
        {{"run", kDoc, "--task", "Create", "--json=x"}, "--json: takes no value, not 'x' (give it alone)"},
        // Values the host cannot read.
        {{"run", kDoc, "--task", "Create", "--popup1", "x"},
         "--popup1: 'x' is not an entry number (entries count from 1)"},
        {{"run", kDoc, "--task", "Create", "--popup2", "0"},
         "--popup2: '0' is not an entry number (entries count from 1)"},
        {{"run", kDoc, "--task", "Create", "--part", "x"}, "--part: 'x' is not a part id"},
        {{"run", kDoc, "--task", "Create", "--codepage", "12x"}, "--codepage: '12x' is not a code page number"},
        {{"run", kDoc, "--task", "Create", "--measures", "50-60"},
         "--measures: 50-60 is not a stretch of the document's measures 1-40"},
        // Names that are no task: the nearest are named.
        {{"run", kDoc, "--task", "find hol"},
         "--task: 'find hol' is neither a task nor a group of the plug-in; nearest: \"Find Hole\" (mnhost tasks lists "
         "them all)"},
        {{"run", kDoc, "--task", "find"},
         "--task: 'find' is neither a task nor a group of the plug-in; nearest: \"Find Hole\", \"Find Overlap\" "
         "(mnhost tasks lists them all)"},
        {{"run", kDoc, "--task", "Xyzzy"},
         "--task: 'Xyzzy' is neither a task nor a group of the plug-in (mnhost tasks lists them all)"},
        // Controls the task's window does not offer.
        {{"run", kDoc, "--task", "Create", "--field3", "x"}, "--field3: the task shows no edit field 3"},
        {{"run", kDoc, "--task", "Numbering Style", "--popup1", "9"}, "--popup1: popup 1 has 5 entries, no entry 9"},
        {{"run", kDoc, "--task", "Create", "--popup1", "1"}, "--popup1: the task shows no popup 1"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Joined only for the trace of a failing row. The host gets the vector itself, so missing
        // quotes in this text do no harm.
        for (const std::string& a : c.arguments) shown += " " + a;
        SCOPED_TRACE("mnhost" + shown);
        const MnhostResult r = RunMnhost(c.arguments);
        // EXPECT rather than ASSERT in this loop: a row that fails does not keep the later rows
        // from being tried.
        EXPECT_EQ(r.status, 2);
        // Equality pins the prefix, the single line and its closing line feed at once; a second
        // message after the first would fail here.
        EXPECT_EQ(r.err, "mnhost: " + c.problem + "\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Help is no mistake.
    const MnhostResult help = RunMnhost({"run", "--help"});
    // Asked-for help goes to standard output with exit code 0, whereas the mistakes above leave
    // standard output empty and exit with 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--measures"), std::string::npos);
}

// Two tables divide what can go wrong. A slip in the script ends with exit code 2 and no report; a
// step that the user in the session could not carry out is reported, and the exit code stays 0.
TEST(CommandLine, AScriptStepThatCannotBeDoneNamesItsLineAndWhy) {
    // The script's own slips, found before anything runs or when the window shows no such
    // control: exit 2 and the line, as the same mistake on the command line.
    const struct {
        const char* script;
        const char* problem;  // after "SCRIPT:"
    } slips[] = {
        {"invoke\n", "1: invoke: the plug-in is not loaded at this step (load comes first)"},
        {"select 2\nfield 1 5\n", "2: field 1 5: the plug-in is not loaded at this step (load comes first)"},
        {"load\nunload\nterminate\n", "3: terminate: the plug-in is not loaded at this step (load comes first)"},
        {"load\ntask Create\n", "2: task Create: the task window is not open at this step (invoke opens it)"},
        {"load\ninvoke\nterminate\nkey Enter\n",
         "4: key Enter: the task window is not open at this step (invoke opens it)"},
        {"load\ninvoke\nselect 50-60\n", "3: select 50-60: 50-60 is not a stretch of the document's measures 1-40"},
        {"load\ninvoke\nselect 5 1-9\n", "3: select 5 1-9: 1-9 is not a stretch of the document's staff slots 1-2"},
        {"load\ninvoke\ntask \"find hol\"\n",
         "3: task \"find hol\": 'find hol' is neither a task nor a group of the plug-in; nearest: \"Find Hole\" "
         "(mnhost tasks lists them all)"},
        {"load\ninvoke\ntask Create\nfield 3 7\n", "4: field 3 7: the task shows no edit field 3"},
        {"load\ninvoke\ntask \"Numbering Style\"\npopup 1 9\n", "4: popup 1 9: popup 1 has 5 entries, no entry 9"},
        {"load\ninvoke\ntask Create\npopup 2 1\n", "4: popup 2 1: the task shows no popup 2"},
        {"load\ninvoke\npress 999\n", "3: press 999: the task shows no item 999"},
        {"load\ninvoke\nwobble\n", "3: unknown step 'wobble'"},
        // The person's mouse, menus and keys at the score.
        {"drag-score 9 x:2\n",
         "1: drag-score 9 x:2: drag-score takes two places in the score, each MEASURE or MEASURE:SLOT"},
        {"drag-score 9 41\n", "1: drag-score 9 41: 41 is not one of the document's measures 1-40"},
        {"click-score 9:3\n", "1: click-score 9:3: 3 is not one of the document's staff slots 1-2"},
        {"click-score Ctrl+9\n",
         "1: click-score Ctrl+9: click-score takes a place in the score, MEASURE or MEASURE:SLOT, after Shift+ or not"},
        {"menu Plug-ins \"Ardo Measure Numbers...\"\n",
         "1: menu Plug-ins \"Ardo Measure Numbers...\": the plug-in is not loaded at this step (load comes first)"},
        {"key Ctrl+7\n", "1: key Ctrl+7: 'Ctrl+7' is no key"},
    };
    for (const auto& c : slips) {
        SCOPED_TRACE(c.script);
        const std::string script = WriteScript(c.script);
        const MnhostResult r = RunMnhost({"script", kDoc, script});
        EXPECT_EQ(r.status, 2);
        // The script's path is new for each row, so it is put in here and the table starts at the
        // line number. For the first row this makes "mnhost: ", the path, ":1: invoke: " and the
        // reason.
        EXPECT_EQ(r.err, "mnhost: " + script + ":" + c.problem + "\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
        // Reached after failed checks too, since the EXPECTs above do not leave the loop.
        std::remove(script.c_str());
    }
    // What the user meets in the session (a window that is closed or takes no clicks) is part
    // of it: the session runs on, and the report and standard error say why.
    const struct {
        const char* script;
        // Further arguments for the row's run, empty where the script alone brings about the
        // refusal. The "Find Hole" row needs FX_GetCurrentWindow taken away for its window to be
        // disabled.
        std::vector<std::string> options;
        const char* said;    // after "SCRIPT:"
        const char* report;  // the report's line
    } met[] = {
        {"load\ninvoke\nclose\napply\n",
         {},
         "4: apply: the user could not do it: the task window is not open",
         "User could not: line 4: apply: the task window is not open"},
        {"load\ninvoke\ntask \"Find Hole\"\n",
         {"--without", "FX_GetCurrentWindow"},
         "3: task \"Find Hole\": the user could not do it: the task window is disabled: it takes no clicks",
         "User could not: line 3: task \"Find Hole\": the task window is disabled: it takes no clicks"},
        {"load\nmenu Edit Undo\n",
         {},
         "2: menu Edit Undo: the user could not do it: Edit > Undo is greyed",
         "User could not: line 2: menu Edit Undo: Edit > Undo is greyed"},
        {"menu View Zoom\n",
         {},
         "1: menu View Zoom: the user could not do it: the menu bar has no menu 'View'",
         "User could not: line 1: menu View Zoom: the menu bar has no menu 'View'"},
        {"menu Edit Paste\n",
         {},
         "1: menu Edit Paste: the user could not do it: the Edit menu has no item 'Paste'",
         "User could not: line 1: menu Edit Paste: the Edit menu has no item 'Paste'"},
        {"frame 400 300\ndrag-score 1 40\n",
         {},
         "2: drag-score 1 40: the user could not do it: the measure is not in sight in the score's window",
         "User could not: line 2: drag-score 1 40: the measure is not in sight in the score's window"},
    };
    for (const auto& c : met) {
        SCOPED_TRACE(c.script);
        const std::string script = WriteScript(c.script);
        std::vector<std::string> arguments{"script", kDoc, script};
        // Options go after the two file names, so the document and the script keep their places
        // whatever a row adds.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const MnhostResult r = RunMnhost(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        // One refused step gives one line on standard error, in the same path and line form as a
        // slip; only the exit code and the report tell the two apart.
        EXPECT_EQ(r.err, "mnhost: " + script + ":" + c.said + "\n");
        // The line feeds on both sides make this a match of a whole line, and one with another
        // line before it, so a longer line that merely contains the text does not count.
        EXPECT_NE(r.out.find(std::string("\n") + c.report + "\n"), std::string::npos) << r.out;
        std::remove(script.c_str());
    }
}

// Measures 17-28 are cut out of a region of 1-999, so record 1 must shrink to 1-16, the measures
// before the cut. The test fixes the order of the report as well as its words.
TEST(CommandLine, TheReadableReportOpensWithTheOutcomeAndWhatChanged) {
    const MnhostResult r = RunMnhost({"run", std::string(ARDO_SOURCE_DIR) + "/examples/split-region.json", "--task",
                                      "create", "--measures", "17-28", "--field1", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match only at the very start, so the result is 0 when the report
    // opens with this text and npos otherwise. Anything printed before "Task:" fails it.
    EXPECT_EQ(r.out.rfind("Task:       Create (1001)\nOutcome:    ended\nUndo steps: \"Create\"\nChanges:\n"
                          "  Region record 1 (id 1) changed:\n      measures: 1-999 -> 1-16\n",
                          0),
              0u)
        << r.out;
    // The host's side follows under its own heading, after everything the user meets.
    const size_t heading = r.out.find("\n\nHost calls and the window, step by step:\n  Host calls: ");
    // Needed before the loops below: with heading at npos, each text found anywhere would count as
    // standing before it.
    ASSERT_NE(heading, std::string::npos) << r.out;
    // A text that is absent gives npos, which is greater than the heading's place, so this one
    // comparison asks for both presence and order.
    for (const char* before : {"Selection:  measures 17-28", "Redraws:    1", "Separate measure number on staff 2"})
        EXPECT_LT(r.out.find(before), heading) << before;
    // find returns the first place, so these texts of the host's side must not turn up already in
    // the part above the heading.
    for (const char* after : {"      FX_CreateEData: 2\n", "  After invoke: ", "  After close: "})
        EXPECT_GT(r.out.find(after), heading) << after;
}

}  // namespace
