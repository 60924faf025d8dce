// The whole catalogue through the mnhost program, one document, every task as a user runs
// it: each either ends its block with the document changed or cancels it with the document
// exactly as it was; with every record write refused, the program still exits 0 and the
// document is whole.
#include "host/core/document.h"
#include "tests/fault_sweep/sweep_catalogue.h"
#include "taskwindow/catalogue.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::vector<std::string> Arguments(const sweep::TaskCase& task) {
    std::vector<std::string> a{"run", sweep::SweepDocumentPath(), "--task", task.name, "--json"};
    a.insert(a.end(), {"--measures", std::to_string(task.firstMeasure) + "-" + std::to_string(task.lastMeasure)});
    a.insert(a.end(), {"--slots", std::to_string(task.firstSlot) + "-" + std::to_string(task.lastSlot)});
    for (const auto& f : task.fields) a.insert(a.end(), {"--field" + std::to_string(f.first), f.second});
    for (const auto& p : task.popups)
        a.insert(a.end(), {"--popup" + std::to_string(p.first), std::to_string(p.second)});
    return a;
}

// The document as the session starts: the file with the task's selection.
json Before(const sweep::TaskCase& task) {
    mnhost::Document doc;
    std::string error;
    EXPECT_TRUE(mnhost::LoadDocumentFile(sweep::SweepDocumentPath(), &doc, &error)) << error;
    doc.selection =
        mnhost::Selection{true, static_cast<int16_t>(task.firstMeasure), static_cast<int16_t>(task.lastMeasure),
                          static_cast<int16_t>(task.firstSlot), static_cast<int16_t>(task.lastSlot)};
    return json::parse(mnhost::DocumentToJson(doc));
}

// The sweeps run the tasks of their own catalogue: a task missing there would escape every
// refusal and every allocation fault.
TEST(CatalogueWalk, TheSweepsHoldEveryTaskOfThePlugIn) {
    std::vector<int32_t> plugIn, swept;
    for (int32_t row = 0; row < kTaskCount; ++row) plugIn.push_back(kTasks[row].id);
    for (const sweep::TaskCase& task : sweep::Catalogue()) swept.push_back(task.id);
    EXPECT_EQ(swept, plugIn);
}

TEST(CatalogueWalk, EveryTaskEndsWithChangesOrCancelsWithTheDocumentUnchanged) {
    for (const sweep::TaskCase& task : sweep::Catalogue()) {
        MnhostResult r = RunMnhost(Arguments(task));
        ASSERT_EQ(r.status, 0) << task.name << "\n" << r.err;
        const json report = json::parse(r.out);
        const json before = Before(task);
        EXPECT_EQ(report["task"]["id"], task.id);
        const std::string outcome = report["outcome"];
        if (outcome == "ended") {
            EXPECT_EQ(report["undo"], json::array({task.name})) << task.name;
            EXPECT_NE(report["document"], before) << task.name << " ended its block without a change";
        } else {
            EXPECT_EQ(outcome, "cancelled") << task.name;
            EXPECT_TRUE(report["undo"].empty()) << task.name;
            EXPECT_EQ(report["document"], before) << task.name << " cancelled its block, yet the document changed";
        }
        if (task.changes) {
            EXPECT_EQ(outcome, "ended") << task.name;
        }

        // Every record write refused: the task keeps nothing of its record changes.
        std::vector<std::string> refused = Arguments(task);
        refused.insert(refused.end(),
                       {"--fail", "FX_SaveEData", "--fail", "FX_CreateEData", "--fail", "FX_DeleteEData"});
        MnhostResult f = RunMnhost(refused);
        ASSERT_EQ(f.status, 0) << task.name << " with every write refused\n" << f.err;
        const json failed = json::parse(f.out);
        EXPECT_TRUE(failed["document"] == before || failed["document"] == report["document"])
            << task.name << " with every write refused left a document in between";
        if (failed["document"] == before && task.id < 1022) {
            EXPECT_NE(failed["outcome"], "ended") << task.name << " reported a change it could not keep";
        }
    }
}

}  // namespace
