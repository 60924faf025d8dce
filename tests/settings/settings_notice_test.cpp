// Sessions through the real mnhost on shared settings files: a large file that other plug-ins
// filled is read and rewritten like any other, and a file that cannot be read is said once,
// by name, instead of the settings silently starting from their defaults or not being saved.
#include "settings/fcfilestream.h"
#include "tests/support/mnhost_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

using nlohmann::json;

json SmallDocument() {
    return {{"hostVersion", "0x12050000"},
            {"measures", 20},
            {"fonts", {{"1", "Times New Roman"}}},
            {"regions",
             {{{"record", 1},
               {"id", 1},
               {"first", 1},
               {"last", 20},
               {"startNumber", 1},
               {"score", {{"fonts", {{1, 10, 0}, {1, 10, 0}, {1, 10, 0}}}}},
               {"parts", {{"fonts", {{1, 10, 0}, {1, 10, 0}, {1, 10, 0}}}}}}}}};
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Other plug-ins' pairs, past the size that once counted as no settings file.
std::string OthersPairs(size_t bytes) {
    std::string file;
    for (int i = 0; file.size() < bytes; ++i)
        file += "OTHER_PLUGIN_KEY_" + std::to_string(i) + "=some value of theirs\n";
    return file;
}

const std::vector<std::string> kFontSize = {"--task", "Font Size", "--measures", "1-10", "--field1", "30"};

TEST(SharedSettingsFile, ALargeFileOfOtherPlugInsIsReadAndKept) {
    SessionFolder prefs;
    const std::string others = OthersPairs(600 * 1024);
    std::ofstream(prefs.File("ardopluginprefs.txt"), std::ios::binary) << others << "ARDOMNUM_FONTSIZE_STYLESCOPE=2\n";
    std::vector<std::string> args = kFontSize;
    args.insert(args.end(), {"--prefs", prefs.Path()});
    const HostSession s = RunTask(SmallDocument(), args);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["notices"], json::array());
    const std::string file = ReadAll(prefs.File("ardopluginprefs.txt"));
    EXPECT_EQ(file.compare(0, others.size(), others), 0);
    EXPECT_NE(file.find("ARDOMNUM_FONTSIZE=30\n"), std::string::npos);
}

// Too large, or no file at all but a folder of that name: one notice, an error naming the
// file, the file left as it is; the session goes on with the defaults.
TEST(SharedSettingsFile, AFileThatCannotBeReadIsSaidOnceByName) {
    for (const char* what : {"too large", "a folder"}) {
        SCOPED_TRACE(what);
        SessionFolder prefs;
        const std::string path = prefs.File("ardopluginprefs.txt");
        std::string before;
        if (std::string(what) == "too large") {
            before = "ARDOMNUM_TASK=1019\n" + std::string(FCFileStream::kMostSettingsBytes, '\n');
            std::ofstream(path, std::ios::binary) << before;
        } else {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        // The window opened twice and the plug-in terminated: still one notice.
        const std::string script = "load\ninvoke\nclose\ninvoke\nclose\nunload\n";
        const HostSession s = RunHostSession(SmallDocument(), script, {"--prefs", prefs.Path()});
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.report["notices"].size(), 1u) << s.report["notices"].dump();
        const json& notice = s.report["notices"][0];
        EXPECT_EQ(notice["icon"], "error");
        EXPECT_EQ(notice["caption"], "Settings file not read");
        EXPECT_NE(notice["text"].get<std::string>().find(path), std::string::npos) << notice["text"];
        EXPECT_NE(notice["text"].get<std::string>().find("could not be read"), std::string::npos);
        if (!before.empty()) {
            EXPECT_TRUE(ReadAll(path) == before) << "the file was changed";
        }
    }

    // The folder not named when the settings were read, a file too large when they are saved:
    // the notice at the end of the session says they were not saved, and the file stays.
    {
        SessionFolder prefs;
        const std::string path = prefs.File("ardopluginprefs.txt");
        const std::string before = "ARDOMNUM_TASK=1019\n" + std::string(FCFileStream::kMostSettingsBytes, '\n');
        std::ofstream(path, std::ios::binary) << before;
        const HostSession s = RunHostSession(SmallDocument(), "load\ninvoke\nclose\nunload\n",
                                             {"--prefs", prefs.Path(), "--fail", "FX_GetFinalePath:1"});
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.report["notices"].size(), 1u) << s.report["notices"].dump();
        const json& notice = s.report["notices"][0];
        EXPECT_EQ(notice["icon"], "error");
        EXPECT_EQ(notice["caption"], "Settings not saved");
        EXPECT_NE(notice["text"].get<std::string>().find(path), std::string::npos) << notice["text"];
        EXPECT_NE(notice["text"].get<std::string>().find("could not be saved"), std::string::npos);
        EXPECT_TRUE(ReadAll(path) == before) << "the file was changed";
    }

    // A missing file is no trouble: no notice.
    SessionFolder prefs;
    const HostSession s = RunHostSession(SmallDocument(), "load\ninvoke\nclose\nunload\n", {"--prefs", prefs.Path()});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["notices"], json::array());
}

}  // namespace
