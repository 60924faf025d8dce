// The host loads the built plug-in library and reads what it announces.
#include "host/core/info.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(MnhostInfo, ReadsTheMenuItemFromTheLoadedLibrary) {
    mnhost::InfoReport report;
    std::string error;
    ASSERT_TRUE(mnhost::CollectInfo(ARDO_PLUGIN_PATH, 0x12050000, &report, &error)) << error;
    EXPECT_EQ(report.menuText, "Ardo Measure Numbers...");
    EXPECT_EQ(report.description, "Tools for manipulating measure number regions and measure numbe");
    EXPECT_EQ(report.shortTitle, "Measure Numbers");
    EXPECT_EQ(report.versionAnswer, 0x0F000000u);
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
    MnhostResult r = RunMnhostLine(arguments);
    *status = r.status;
    return r.out + r.err;
}

TEST(MnhostInfo, CommandLinePrintsJsonAndRejectsBadVersions) {
    int status = 0;
    std::string out = RunMnhostSeen("info --json --host-version 0x0E000000", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"menuText\": \"Ardo Measure Numbers...\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"versionAnswer\": \"0x0F000000\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"shortTitle\": \"Measure Numbers\""), std::string::npos) << out;
    out = RunMnhostSeen("info --host-version banana", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("--host-version"), std::string::npos) << out;
    out = RunMnhostSeen("info --plugin /nonexistent/plugin.fxt", &status);
    EXPECT_EQ(status, 1) << out;
}

}  // namespace
