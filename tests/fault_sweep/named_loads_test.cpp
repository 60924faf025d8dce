// A record that the host has just named (FX_NextEData) and then refuses to load is a refused
// read, not the end of the list: a task that went on with the part of the list it saw would
// stretch regions over their neighbours, hand out identifiers that exist already or report
// figures the document does not show. For every task in every host version, each such load
// of the clean run is refused on its own: the task is cancelled with a beep, the document is
// left as it was and no notice is shown.
#include "host/bench/probe.h"
#include "tests/fault_sweep/sweep_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The numbers, counted from 1 in the session, of the FX_LoadEData calls that come straight
// after an FX_NextEData that named a record.
std::vector<int> LoadsOfNamedRecords(const std::vector<std::string>& log) {
    std::vector<int> named;
    int loads = 0;
    bool afterNamed = false;
    for (const std::string& line : log) {
        const bool load = line.rfind("FX_LoadEData ", 0) == 0;
        if (load) {
            loads++;
            if (afterNamed) named.push_back(loads);
        }
        afterNamed = line.rfind("FX_NextEData ", 0) == 0 && line.find(" -> 1") != std::string::npos;
    }
    return named;
}

class NamedRecordLoads : public ::testing::TestWithParam<std::tuple<uint32_t, int>> {};

TEST_P(NamedRecordLoads, ARefusedLoadOfANamedRecordCancelsTheTask) {
    const uint32_t version = std::get<0>(GetParam());
    const sweep::TaskCase& task = sweep::Catalogue()[std::get<1>(GetParam())];
    static const std::string document = sweep::ReadFile(sweep::SweepDocumentPath());
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", version);

    std::vector<std::string> log;
    const sweep::Result clean = sweep::RunSession(document, version, task, {}, [&log](mnhost::HostRun& run) {
        mnhost::InstallCallProbe(run.GetSession());
        mnhost::SetCallLog(&log);
    });
    mnhost::SetCallLog(nullptr);
    ASSERT_TRUE(clean.ran) << clean.error;
    const std::vector<int> named = LoadsOfNamedRecords(log);
    // Every task walks the region list, or the staves or measures, at least once; but for the
    // two that only walk the cells of the selection.
    const bool walksCellsOnly = task.id == 1010 || task.id == 1011;
    EXPECT_EQ(named.empty(), walksCellsOnly) << task.name << " at " << hex;
    for (int n : named) {
        sweep::Levers levers;
        levers.fail = {"FX_LoadEData:" + std::to_string(n)};
        const std::string where = std::string(task.name) + " at " + hex + levers.Describe();
        const sweep::Result r = sweep::RunSession(document, version, task, levers);
        sweep::ExpectSound(r, task, where, levers);
        EXPECT_EQ(r.outcome, "cancelled") << where;
        EXPECT_GE(r.beeps, 1) << where;
        EXPECT_TRUE(r.undo.empty()) << where;
        EXPECT_TRUE(r.after == r.before) << where << ": " << sweep::FirstDifference(r.after, r.before);
        for (const mnhost::Notice& notice : r.notices) ADD_FAILURE() << where << ": a notice: " << notice.text;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTaskAndHostVersion, NamedRecordLoads,
                         ::testing::Combine(::testing::ValuesIn(sweep::HostVersions()),
                                            ::testing::Range(0, static_cast<int>(sweep::Catalogue().size()))),
                         sweep::CaseName);

}  // namespace

// Every record load and every step of a walk that a clean run makes is refused on its own, in
// every task and host version: whatever a refusal leaves the task with, it does not keep a
// document that is neither as it was nor as the clean run left it (KeptDamage names what it
// kept). A refused load of a cell's separate measure number reads to the host as the end of
// that cell, and a task that went on would leave numbers on a region that no longer covers
// them, or lose them; a refused step through a list reads as its end, and a task that went on
// would give a new region an identifier another one has, stretch a region over one it did not
// see, or change only the regions it saw.
class EveryRecordRead : public ::testing::TestWithParam<std::tuple<uint32_t, int>> {};

TEST_P(EveryRecordRead, NoRefusedReadLeavesADamagedDocumentKept) {
    const uint32_t version = std::get<0>(GetParam());
    const sweep::TaskCase& task = sweep::Catalogue()[std::get<1>(GetParam())];
    static const std::string document = sweep::ReadFile(sweep::SweepDocumentPath());
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", version);
    const sweep::Result clean = sweep::RunSession(document, version, task);
    ASSERT_TRUE(clean.ran) << clean.error;
    for (const char* function : {"FX_LoadEData", "FX_NextEData"}) {
        const int64_t count = clean.CallsTo(function);
        int damaging = 0;
        std::string first;
        for (int64_t n = 1; n <= count; ++n) {
            sweep::Levers levers;
            levers.fail = {std::string(function) + ":" + std::to_string(n)};
            const std::string where = std::string(task.name) + " at " + hex + levers.Describe();
            const sweep::Result r = sweep::RunSession(document, version, task, levers);
            sweep::ExpectSound(r, task, where, levers);
            const std::string damage = sweep::KeptDamage(r, clean);
            if (damage.empty()) continue;
            damaging++;
            if (first.empty()) first = where + ": " + damage;
        }
        EXPECT_EQ(damaging, 0) << task.name << " at " << hex << ": " << damaging << " of " << count
                               << " refused calls of " << function << " kept a damaged document; first " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTaskAndHostVersion, EveryRecordRead,
                         ::testing::Combine(::testing::ValuesIn(sweep::HostVersions()),
                                            ::testing::Range(0, static_cast<int>(sweep::Catalogue().size()))),
                         sweep::CaseName);
