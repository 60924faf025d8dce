// Whatever the host refuses, a task leaves the score either as it meant to or exactly as it
// was. For every task of the catalogue in every host version: a clean run first; then each
// call of each write function, and of each read function, that the clean run made is made to
// fail in turn; then each host function the clean run used is taken away in turn; then the
// edit block is refused.
#include "tests/fault_sweep/sweep_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using sweep::Levers;
using sweep::Result;
using sweep::TaskCase;

class FaultSweep : public ::testing::TestWithParam<std::tuple<uint32_t, int>> {
protected:
    static const std::string& Document() {
        static const std::string text = sweep::ReadFile(sweep::SweepDocumentPath());
        return text;
    }
    uint32_t Version() const { return std::get<0>(GetParam()); }
    const TaskCase& Task() const { return sweep::Catalogue()[std::get<1>(GetParam())]; }
    std::string Where(const Levers& levers) const {
        char version[16];
        std::snprintf(version, sizeof version, "0x%08X", Version());
        return std::string(Task().name) + " at " + version + levers.Describe();
    }
    Result Run(const Levers& levers) const { return sweep::RunSession(Document(), Version(), Task(), levers); }
};

TEST_P(FaultSweep, EveryRefusalLeavesTheDocumentWholeOrAsTheCleanRunDid) {
    const Result clean = Run({});
    sweep::ExpectSound(clean, Task(), Where({}));
    ASSERT_TRUE(clean.ran);
    // In the oldest layout a region has no appearance to pass on: Inherit saves the regions
    // as they are.
    const bool copiesNothing = Task().id == 1003 && Version() < 0x0F000000;
    if (Task().changes) {
        EXPECT_EQ(clean.outcome, "ended") << Where({});
        if (!copiesNothing) {
            EXPECT_TRUE(clean.after != clean.before)
                << Where({}) << ": the sweep document gives the task nothing to do";
        }
    } else {
        EXPECT_TRUE(clean.after == clean.before) << Where({}) << ": a task not yet in place changed the document at "
                                                 << sweep::FirstDifference(clean.after, clean.before);
    }

    // Each call of each write function, failing on its own.
    for (const std::string& function : sweep::WriteFunctions()) {
        for (int n : sweep::CallsToFail(clean.CallsTo(function))) {
            Levers levers;
            levers.fail = {function + ":" + std::to_string(n)};
            const Result r = Run(levers);
            sweep::ExpectSound(r, Task(), Where(levers), levers);
            sweep::ExpectAllOrNothing(r, clean, Task(), Where(levers));
        }
    }

    // Each call of each read function, refused on its own. A refusal the plug-in can see
    // cancels the task (or leaves the document as it was, or as the clean run left it);
    // one it cannot see may leave it finding less to do.
    for (const std::string& function : sweep::ReadFunctions()) {
        // A refusal that reads as an answer only has to leave a sound session (the record
        // reads are held to more in named_loads_test.cpp).
        for (int n : sweep::CallsToFail(static_cast<int>(clean.CallsTo(function)))) {
            Levers levers;
            levers.fail = {function + ":" + std::to_string(n)};
            const Result r = Run(levers);
            sweep::ExpectSound(r, Task(), Where(levers), levers);
            if (!r.ran || sweep::IsIndistinguishableRead(function)) continue;
            EXPECT_TRUE(r.after == r.before || r.after == clean.after || r.outcome == "cancelled")
                << Where(levers) << ": the task went on with the refused answer (outcome " << r.outcome
                << "); against the clean run at " << sweep::FirstDifference(r.after, clean.after);
            if (r.outcome == "cancelled" && r.after != clean.after) {
                EXPECT_GE(r.beeps, 1) << Where(levers) << ": cancelled without a beep";
            }
        }
    }

    // Each function the task used, taken away. A task that needs it does not start (a
    // missing read answers as if the score held nothing, a missing write or undo function
    // would leave half a change); without one it can do without, it does what the clean run
    // did. Either way the document is whole: never fewer changes reported as done.
    for (const auto& call : clean.calls) {
        Levers levers;
        levers.without = {call.first};
        const Result r = Run(levers);
        sweep::ExpectSound(r, Task(), Where(levers), levers);
        sweep::ExpectAllOrNothing(r, clean, Task(), Where(levers));
        if (r.outcome == "not-run" && r.CallsTo("FX_GetCurERegions") == 0 && r.CallsTo("FX_Dialog") > 0 &&
            r.CallsTo("FX_GetCurrentWindow") > 0) {
            EXPECT_GE(r.beeps, 1) << Where(levers) << ": the task did not start without a beep";
            EXPECT_TRUE(sweep::Says(r, "For support: " + call.first))
                << Where(levers) << ": no notice names what the host lacks";
        }
        if (::testing::Test::HasFatalFailure()) return;
    }

    // A host that refuses the edit block: a task that writes does not run, and says so; one
    // that only selects or reports runs all the same.
    Levers refuse;
    refuse.refuseEdit = true;
    const Result refused = Run(refuse);
    sweep::ExpectSound(refused, Task(), Where(refuse));
    EXPECT_TRUE(refused.undo.empty()) << Where(refuse);
    if (sweep::SelectsOnly(Task())) {
        EXPECT_TRUE(refused.after == clean.after)
            << Where(refuse) << ": " << sweep::FirstDifference(refused.after, clean.after);
    } else {
        EXPECT_TRUE(refused.after == refused.before)
            << Where(refuse) << ": " << sweep::FirstDifference(refused.after, refused.before);
        EXPECT_EQ(refused.beeps, 1) << Where(refuse);
        EXPECT_TRUE(sweep::Says(refused, "The score was not changed.")) << Where(refuse);
    }
}

// The tasks that work on the score while a linked part is in view switch to the score and
// back: a refused write on the way leaves the linked part in view and the document whole.
TEST(FaultSweepInALinkedPart, ARefusedWriteSwitchesBackToThePart) {
    const std::string document = sweep::ReadFile(sweep::SweepDocumentPath());
    for (const TaskCase& task : sweep::Catalogue()) {
        if (task.id != 1001 && task.id != 1002 && task.id != 1014 && task.id != 1015) continue;
        Levers inPart;
        inPart.part = 2;
        const Result clean = sweep::RunSession(document, 0x12050000, task, inPart);
        const std::string where = std::string(task.name) + inPart.Describe();
        sweep::ExpectSound(clean, task, where);
        ASSERT_TRUE(clean.ran);
        EXPECT_TRUE(clean.after != clean.before) << where;
        EXPECT_EQ(nlohmann::json::parse(clean.after)["currentPart"], 2) << where;
        for (const std::string function : {"FX_SaveEData", "FX_CreateEData", "FX_DeleteEData"}) {
            for (int n : sweep::CallsToFail(clean.CallsTo(function))) {
                Levers levers = inPart;
                levers.fail = {function + ":" + std::to_string(n)};
                const Result r = sweep::RunSession(document, 0x12050000, task, levers);
                sweep::ExpectSound(r, task, task.name + levers.Describe(), levers);
                sweep::ExpectAllOrNothing(r, clean, task, task.name + levers.Describe());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTaskAndHostVersion, FaultSweep,
                         ::testing::Combine(::testing::ValuesIn(sweep::HostVersions()),
                                            ::testing::Range(0, static_cast<int>(sweep::Catalogue().size()))),
                         sweep::CaseName);

}  // namespace
