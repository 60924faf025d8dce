// Host calls made to fail on purpose: the chosen call answers as a refused one and changes
// nothing; the calls before and after it are served as usual.
#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

const std::string kDoc = std::string(ARDO_SOURCE_DIR) + "/examples/holes-and-overlaps.json";

struct Host {
    mnhost::Document doc;
    mnhost::Session session;
    explicit Host(const std::vector<std::string>& fail) {
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument(
            R"({"measures": 8, "fonts": {"1": "Arial"}, "regions": [{"id": 1, "first": 1, "last": 8}]})", "t.json",
            &doc, &error))
            << error;
        for (const std::string& f : fail) EXPECT_TRUE(mnhost::AddFailPlan(f, &session.failing, &error)) << error;
        session.hostVersion = doc.hostVersion;
        session.document = &doc;
        session.Offer();
    }
};

const uint32_t kRegionVersion = 0x11000000;

TEST(FailOnPurpose, TheChosenCallsFailAndChangeNothing) {
    Host host({"FX_SaveEData:2", "FX_SaveEData:4", "FX_CreateEData", "FX_FontNameToNum:1"});
    int16_t key[2] = {1, 0};
    uint8_t record[350];
    uint32_t size = sizeof record;
    ASSERT_EQ(FX_LoadEData(mnhost::kTagRegion, key, record, &size, kRegionVersion), 1);
    const mnhost::Bytes original = *host.doc.FindRecord(mnhost::kTagRegion, {1, 0, 0});
    int answers[5];
    std::string stored[5];
    for (int i = 0; i < 5; ++i) {
        record[20] = static_cast<uint8_t>(i + 1);  // a byte the host keeps as it is given
        answers[i] = FX_SaveEData(mnhost::kTagRegion, key, record, size, kRegionVersion);
        stored[i] = std::to_string((*host.doc.FindRecord(mnhost::kTagRegion, {1, 0, 0}))[20]);
    }
    EXPECT_EQ(std::vector<int>(answers, answers + 5), (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(std::vector<std::string>(stored, stored + 5), (std::vector<std::string>{"1", "1", "3", "3", "5"}))
        << "a failed save leaves the record as the call before it left it";
    EXPECT_NE(original[20], 1);

    // Without a number every call fails; the key the caller passed is not rewritten.
    for (int i = 0; i < 2; ++i) {
        int16_t fresh[2] = {-1, -1};
        EXPECT_EQ(FX_CreateEData(mnhost::kTagRegion, fresh, record, size, kRegionVersion), 0);
        EXPECT_EQ(fresh[0], -1);
    }
    EXPECT_EQ(host.doc.records[mnhost::kTagRegion].size(), 1u);

    // A function whose refusal is -1 answers -1, and the font table does not grow.
    EXPECT_EQ(FX_FontNameToNum("Courier", 0x12050000), -1);
    EXPECT_EQ(host.doc.fonts.size(), 1u);
    EXPECT_EQ(FX_FontNameToNum("Courier", 0x12050000), 2) << "only the first call fails";

    EXPECT_EQ(host.session.CallsTo("FX_SaveEData"), 5) << "failed calls are counted";
    EXPECT_EQ(host.session.FailedCalls(),
              (std::vector<std::string>{"FX_SaveEData #2", "FX_SaveEData #4", "FX_CreateEData #1", "FX_CreateEData #2",
                                        "FX_FontNameToNum #1"}));
}

// Call counts are 64-bit: a large task passes 2^31 calls, and a call past it can be chosen.
TEST(FailOnPurpose, ACallPastTwoToTheThirtyFirstCanBeChosen) {
    std::map<std::string, mnhost::FailPlan> plans;
    std::string error;
    ASSERT_TRUE(mnhost::AddFailPlan("FX_LoadEData:3000000000", &plans, &error)) << error;
    EXPECT_EQ(plans["FX_LoadEData"].calls.count(3000000000LL), 1u);
}

TEST(FailOnPurpose, AFailedEditCallLeavesTheBlockAsItStood) {
    Host host({"FX_StartFinaleEdit_UTF16:1", "FX_EndFinaleEdit:1"});
    const char16_t name[] = u"Create";
    const uint16_t* units = reinterpret_cast<const uint16_t*>(name);
    EXPECT_EQ(FX_StartFinaleEdit_UTF16(units, 0x12050000), 0);
    EXPECT_FALSE(host.session.editOpen);
    EXPECT_EQ(FX_StartFinaleEdit_UTF16(units, 0x12050000), 1);
    EXPECT_EQ(FX_EndFinaleEdit(0x12050000), 0);
    EXPECT_TRUE(host.session.editOpen) << "the refused end keeps nothing as an undo step";
    EXPECT_TRUE(host.session.undo.empty());
    EXPECT_EQ(FX_EndFinaleEdit(0x12050000), 1);
    EXPECT_EQ(host.session.undo, std::vector<std::string>{"Create"});
}

TEST(FailOnPurpose, BadValuesAreBadInput) {
    const std::string script = "/tmp/mnhost-fail-bad-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "load\n";
    for (const char* value : {"FX_Nothing", "FX_SaveEData:0", "FX_SaveEData:", "FX_SaveEData:-1", "FX_SaveEData:x",
                              "FX_SaveEData:1:2", "FX_SaveEData: 1", "FX_SaveEData:99999999999999999999", ":1"}) {
        for (const char* command : {"run", "script"}) {
            std::vector<std::string> arguments{command, kDoc};
            if (std::string(command) == "run")
                arguments.insert(arguments.end(), {"--task", "1023"});
            else
                arguments.push_back(script);
            arguments.insert(arguments.end(), {"--fail", value});
            MnhostResult r = RunMnhost(arguments);
            EXPECT_EQ(r.status, 2) << command << " " << value << "\n" << r.err;
            EXPECT_NE(r.err.find("--fail"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    std::remove(script.c_str());
}

TEST(FailOnPurpose, CallsAreCountedOverTheWholeScriptSession) {
    // The second Apply's block cannot be ended: it is left open, and the host cancels it when
    // the plug-in terminates, so only the first run stays as an undo step.
    const std::string script = "/tmp/mnhost-fail-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "load\ninvoke\ntask \"Find Hole\"\nselect 1-40\napply\nselect 15-40\napply\nclose\n";
    MnhostResult r = RunMnhost({"script", kDoc, script, "--fail", "FX_EndFinaleEdit:2", "--json"});
    std::remove(script.c_str());
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["undo"], nlohmann::json::array({"Find Hole"}));
    EXPECT_EQ(report["outcome"], "cancelled");
    EXPECT_EQ(report["selection"]["measures"], nlohmann::json::array({31, 34})) << "the second run did run";

    // The readable report names each function's calls and the calls that failed.
    MnhostResult text =
        RunMnhost({"run", kDoc, "--task", "Find Hole", "--measures", "1-40", "--fail", "FX_SetCurERegion"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("    FX_SetCurERegion: 1\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Host failed on purpose: FX_SetCurERegion #1\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Selection:  measures 1-40"), std::string::npos) << "the refused selection is not set";
}

}  // namespace
