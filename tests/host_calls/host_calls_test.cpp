// Every task's host calls, call by call: the function, a record call's tag and key (as
// passed and as the host left it), sizes, a fingerprint of the bytes and the answer. The
// expected sequences were taken from the tasks as first written; the in-memory work of a
// task may be made faster, but what it asks of the host, in which order and with which
// results, must stay exactly as it was. Join Adjacent and the four Align tasks have since
// learnt to read each cell once: their sequences were written anew, and are the old ones
// without the reads they no longer make (their writes are held to the first routines on
// many more documents by tests/differential). Every task that walks a list of records has
// since learnt to ask for the list's end a second time (a refused step answers as the end
// does), and the font tasks no longer ask for the number of a font they name by number.
//
// A task whose host calls change on purpose gets its sequence written anew with
// ARDO_WRITE_HOST_CALLS=1 in the environment (the file in expected/ is then replaced).
#include "host/bench/probe.h"
#include "host/core/document.h"
#include "host/core/runner.h"
#include "host/core/tasknames.h"
#include "tasks/taskdescriptions.h"
#include "taskwindow/catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A small score that gives every task something to do: staves in slot order 2, 1, 3 (so a
// slot is not its staff number), regions with a hole (measures 9 and 10) and an overlap
// (measures 13 and 14) in list order that is not measure order, separate numbers of several
// regions in several cells, some with more than one instance, with and without flag bits.
json SmallScore() {
    json block = {{"fonts", {{2, 10, 0}, {1, 12, 2}, {2, 9, 1}}}, {"showFlags", 8192}, {"positions", {4, -6}}};
    json blockOnTop = block;
    blockOnTop["showFlags"] = 8192 | 16384;
    json doc = {{"hostVersion", "0x12050000"},
                {"document", 1},
                {"measures", 18},
                {"staves", {2, 1, {{"number", 3}, {"flags", 1024}}}},
                {"parts", {0, 1}},
                {"fonts", {{"1", "Times New Roman"}, {"2", "Arial"}}},
                {"measureNumberFont", {{"font", 2}, {"size", 10}, {"effects", 0}}}};
    doc["regions"] = json::array({
        {{"record", 1},
         {"id", 1},
         {"first", 1},
         {"last", 4},
         {"startNumber", 1},
         {"style", 0},
         {"score", block},
         {"parts", block}},
        {{"record", 2},
         {"id", 3},
         {"first", 11},
         {"last", 14},
         {"startNumber", 11},
         {"style", 1},
         {"prefix", "m"},
         {"score", blockOnTop},
         {"parts", block}},
        {{"record", 3},
         {"id", 2},
         {"first", 5},
         {"last", 8},
         {"startNumber", 5},
         {"style", 0},
         {"suffix", "."},
         {"partsFollowScore", true},
         {"score", block},
         {"parts", blockOnTop}},
        {{"record", 5},
         {"id", 4},
         {"first", 13},
         {"last", 18},
         {"startNumber", 20},
         {"style", 2},
         {"score", blockOnTop},
         {"parts", blockOnTop}},
    });
    doc["separateNumbers"] = json::array({
        {{"staff", 2}, {"measure", 2}, {"region", 1}, {"h", 3}, {"v", 12}, {"flags", 0}},
        {{"staff", 2}, {"measure", 3}, {"region", 1}, {"h", 0}, {"v", -7}, {"flags", 1}},
        {{"staff", 1}, {"measure", 6}, {"region", 2}, {"h", -4}, {"v", 20}, {"flags", 0}},
        {{"staff", 1}, {"measure", 6}, {"region", 3}, {"h", 2}, {"v", 5}, {"flags", 4}},
        {{"staff", 3}, {"measure", 7}, {"region", 2}, {"h", 0}, {"v", -15}, {"flags", 2}},
        {{"staff", 2}, {"measure", 12}, {"region", 3}, {"h", 1}, {"v", 30}, {"flags", 0}},
        {{"staff", 1}, {"measure", 14}, {"region", 4}, {"h", 0}, {"v", -3}, {"flags", 0}},
        {{"staff", 1}, {"measure", 14}, {"region", 3}, {"h", 5}, {"v", 8}, {"flags", 1}},
        {{"staff", 3}, {"measure", 16}, {"region", 4}, {"h", 0}, {"v", 9}, {"flags", 0}},
    });
    return doc;
}

// The fields a user fills so that the task has something to do.
void FillFields(mnhost::HostRun& run, int taskId) {
    if (taskId == 1001) run.TypeField(1, "7");
    if (taskId == 1006) run.TypeField(1, "3");
    if (taskId == 1007) run.TypeField(1, "-2");
    if (taskId == 1019) run.TypeField(1, "14");
    if (taskId == 1020) run.TypeField(1, "120");
}

struct Stretch {
    int first, last, firstSlot, lastSlot;
};

// One session of the task on the small score; the host calls of its Apply, one per line.
std::string CallsOfTask(const mnhost::TaskName& task, const Stretch& s) {
    mnhost::Document document;
    std::string error;
    if (!mnhost::ParseDocument(SmallScore().dump(), "small score", &document, &error)) return "bad score: " + error;
    mnhost::SessionOptions options;
    options.pluginPath = ARDO_PLUGIN_PATH;
    mnhost::HostRun run(std::move(document), options);
    if (!run.Start(&error)) return "no start: " + error;
    mnhost::InstallCallProbe(run.GetSession());
    if (!run.Load(&error)) return "no load: " + error;
    run.Invoke();
    if (!run.SelectTask(task)) return "no task node";
    FillFields(run, task.id);
    if (!run.SetSelection(s.first, s.last, s.firstSlot, s.lastSlot, &error)) return "no selection: " + error;
    std::vector<std::string> log;
    mnhost::SetCallLog(&log);
    run.Apply();
    mnhost::SetCallLog(nullptr);
    run.Close();
    run.Unload();
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    text += "outcome " + run.GetSession().outcome + "\n";
    return text;
}

std::string ExpectedFile(const mnhost::TaskName& task) {
    std::string name;
    for (const char* c = task.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        else if (!name.empty() && name.back() != '-')
            name.push_back('-');
    }
    return std::string(ARDO_SOURCE_DIR) + "/tests/host_calls/expected/" + name + ".txt";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

class HostCalls : public ::testing::TestWithParam<int> {};

TEST_P(HostCalls, AreTheSameCallByCall) {
    const mnhost::TaskName* task = mnhost::FindTaskById(GetParam());
    ASSERT_NE(task, nullptr);
    // The whole score, a stretch that cuts regions and leaves out a staff, and one inside a
    // region; for the browsing tasks also a region's own measures, from which the two step
    // to different regions (from none, both select the first).
    std::vector<Stretch> stretches = {{1, 18, 1, 3}, {6, 13, 2, 3}, {6, 7, 1, 3}};
    if (task->id == 1008 || task->id == 1009) stretches.push_back({5, 8, 1, 3});
    std::string actual;
    for (const Stretch& s : stretches) {
        actual += "== measures " + std::to_string(s.first) + "-" + std::to_string(s.last) + ", slots " +
                  std::to_string(s.firstSlot) + "-" + std::to_string(s.lastSlot) + "\n";
        actual += CallsOfTask(*task, s);
    }
    const std::string path = ExpectedFile(*task);
    if (const char* write = std::getenv("ARDO_WRITE_HOST_CALLS"); write && std::string(write) == "1") {
        std::ofstream(path) << actual;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "no expected calls in " << path;
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<std::string> want = Lines(expected), got = Lines(actual);
    // Every task reads the selection; a sequence without it would prove nothing.
    ASSERT_NE(actual.find("FX_GetCurERegions -> 1 selection"), std::string::npos) << actual;
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(nothing)";
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        ASSERT_EQ(g, w) << "first difference at line " << (i + 1) << " of " << path;
    }
}

// Every task of the plug-in's catalogue: a new one needs its expected calls.
INSTANTIATE_TEST_SUITE_P(EveryTask, HostCalls, ::testing::Range(int{kTaskCreate}, int{kTaskCreate + kTaskCount}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = mnhost::FindTaskById(info.param)->name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name.push_back(*c);
                             return name;
                         });

}  // namespace
