// Sessions with the host's support taken away run to their end without a crash.
#include "host/core/session.h"
#include "settings/fcfilestream.h"
#include "taskwindow/tasksettings.h"
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

const std::string kDocument = std::string(ARDO_SOURCE_DIR) + "/examples/holes-and-overlaps.json";

nlohmann::json RunFindHole(const std::string& extra) {
    MnhostResult o = RunMnhostLine("run " + kDocument + " --task \"Find Hole\" --measures 1-40 --json " + extra);
    EXPECT_EQ(o.status, 0) << extra;
    return o.status == 0 ? nlohmann::json::parse(o.out) : nlohmann::json();
}

TEST(SessionLevers, WithoutEndDialogTheLeftoverWindowIsClosedByTheHost) {
    // The window cannot end its dialog; after termination the host must not call back into
    // the destroyed window object.
    nlohmann::json report = RunFindHole("--without FX_EndDialog");
    ASSERT_FALSE(report.is_null());
    EXPECT_EQ(report["outcome"], "ended");
    EXPECT_EQ(report["selection"]["measures"], nlohmann::json::array({11, 14}));
}

TEST(SessionLevers, WithoutDialogNothingOpensAndNothingRuns) {
    nlohmann::json report = RunFindHole("--without FX_Dialog");
    ASSERT_FALSE(report.is_null());
    EXPECT_EQ(report["task"]["id"], 1023);
    EXPECT_EQ(report["outcome"], "not-run");
    EXPECT_TRUE(report["notices"].empty());
    EXPECT_EQ(report["selection"]["measures"], nlohmann::json::array({1, 40}));
}

TEST(SessionLevers, WithoutTheSettingsFolderTheTaskStillRuns) {
    nlohmann::json report = RunFindHole("--without FX_GetFinalePath");
    ASSERT_FALSE(report.is_null());
    EXPECT_EQ(report["outcome"], "ended") << "the task itself does not need the settings";
}

TEST(SessionLevers, WithoutTheSettingsFolderNoSettingsFileIsOpened) {
    // An empty folder would make the path a bare separator and the file name: the root.
    mnhost::Session session;
    session.without = {"FX_GetFinalePath"};
    session.Offer();
    TaskWindowGeometry geometry;
    EXPECT_FALSE(SaveTaskSettings(geometry));
    EXPECT_FALSE(LoadTaskSettings(&geometry));
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    EXPECT_FALSE(stream->OpenForWriting());
    EXPECT_FALSE(stream->OpenForReading());
}

}  // namespace
