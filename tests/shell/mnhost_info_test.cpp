// The host loads the built plug-in library and reads what it announces.
#include "host/core/info.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(MnhostInfo, ReadsTheMenuItemFromTheLoadedLibrary) {
    mnhost::InfoReport report;
    std::string error;
    // CollectInfo loads the library and reports what its entry points answered; on failure the
    // test ends here, so an unfilled report is not read.
    ASSERT_TRUE(mnhost::CollectInfo(ARDO_PLUGIN_PATH, 0x12050000, &report, &error)) << error;
    EXPECT_EQ(report.menuText, "Ardo Measure Numbers...");
    // The 66-character description arrives as the 63 that fit the 8-bit record's 64-byte field
    // beside the terminator.
    EXPECT_EQ(report.description, "Tools for manipulating measure number regions and measure numbe");
    EXPECT_EQ(report.shortTitle, "Measure Numbers");
    EXPECT_EQ(report.versionAnswer, 0x0F000000u);
    // Only bit zero is the plug-in's answer; it keeps the other bits as it was given them.
    EXPECT_EQ(report.initFlags & 1u, 1u);
    EXPECT_EQ(report.menuStatus, 1);
    ASSERT_EQ(report.enumerate.size(), 4u);
    EXPECT_TRUE(report.enumerate[0].filled);
    EXPECT_TRUE(report.enumerate[1].filled);
    EXPECT_FALSE(report.enumerate[2].filled);
    EXPECT_FALSE(report.enumerate[3].filled);
    EXPECT_EQ(report.hostCalls, 0) << "announcing and enumerating call no host function";
}

// Standard output and error together, as a user sees them.
std::string RunMnhostSeen(const std::string& arguments, int* status) {
    // The shell splits the words here. Standard output comes first and errors after it, whatever
    // order they were printed in.
    MnhostResult r = RunMnhostLine(arguments);
    *status = r.status;
    return r.out + r.err;
}

TEST(MnhostInfo, CommandLinePrintsJsonAndRejectsBadVersions) {
    int status = 0;
    // The version given is lower than the supported one, and the answer is still 0x0F000000.
    MnhostResult json = RunMnhost({"info", "--json", "--host-version", "0x0E000000"});
    ASSERT_EQ(json.status, 0) << json.err;
    nlohmann::json info = nlohmann::json::parse(json.out);
    EXPECT_EQ(info["menuText"], "Ardo Measure Numbers...");
    EXPECT_EQ(info["description"], "Tools for manipulating measure number regions and measure numbe");
    EXPECT_EQ(info["shortTitle"], "Measure Numbers");
    EXPECT_EQ(info["versionAnswer"], "0x0F000000");
    // The JSON value has to be converted to a number before a bit can be tested.
    EXPECT_EQ(info["initFlags"].get<unsigned>() & 1u, 1u);
    EXPECT_EQ(info["menuStatus"], 1);
    EXPECT_EQ(info["enumerate"].size(), 4u);
    std::string out;
    out = RunMnhostSeen("info --host-version banana", &status);
    // 2 is the exit code for bad input, and the message names the option at fault.
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("--host-version"), std::string::npos) << out;
    // A library that is not there is a bad --plugin, as any other bad input.
    out = RunMnhostSeen("info --plugin /nonexistent/plugin.fxt", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("mnhost: --plugin: "), std::string::npos) << out;
}

}  // namespace
