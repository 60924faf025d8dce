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
#include "tests/support/test_document.h"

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
    const testdoc::Block block =
        testdoc::Block().Fonts({{2, 10, 0}, {1, 12, 2}, {2, 9, 1}}).ShowFlags(8192).Positions({4, -6});
    const testdoc::Block blockOnTop = testdoc::Block(block).ShowFlags(8192 | 16384);
    testdoc::Document doc(0x12050000u);
    doc.Number(1)
        .Measures(18)
        .Staves({2, 1, {3, 1024}})
        .Parts({0, 1})
        .Fonts({{1, "Times New Roman"}, {2, "Arial"}})
        .MeasureNumberFont({2, 10, 0});
    doc.Add(testdoc::Region(1, 4).Record(1).Id(1).StartNumber(1).Style(0).Score(block).Parts(block));
    doc.Add(
        testdoc::Region(11, 14).Record(2).Id(3).StartNumber(11).Style(1).Prefix("m").Score(blockOnTop).Parts(block));
    doc.Add(testdoc::Region(5, 8)
                .Record(3)
                .Id(2)
                .StartNumber(5)
                .Style(0)
                .Suffix(".")
                .PartsFollowScore(true)
                .Score(block)
                .Parts(blockOnTop));
    doc.Add(testdoc::Region(13, 18).Record(5).Id(4).StartNumber(20).Style(2).Score(blockOnTop).Parts(blockOnTop));
    doc.SeparateNumbers({
        testdoc::Separate(2, 2, 1).Offset(3, 12).Flags(0),
        testdoc::Separate(2, 3, 1).Offset(0, -7).Flags(1),
        testdoc::Separate(1, 6, 2).Offset(-4, 20).Flags(0),
        testdoc::Separate(1, 6, 3).Offset(2, 5).Flags(4),
        testdoc::Separate(3, 7, 2).Offset(0, -15).Flags(2),
        testdoc::Separate(2, 12, 3).Offset(1, 30).Flags(0),
        testdoc::Separate(1, 14, 4).Offset(0, -3).Flags(0),
        testdoc::Separate(1, 14, 3).Offset(5, 8).Flags(1),
        testdoc::Separate(3, 16, 4).Offset(0, 9).Flags(0),
    });
    return doc.Json();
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
