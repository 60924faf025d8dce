// Sessions through the real mnhost on shared settings files: a large file that other plug-ins
// filled is read and rewritten like any other, and a file that cannot be read is said once,
// by name, instead of the settings silently starting from their defaults or not being saved.
#include "framework/fcstring.h"
#include "settings/fcfilestream.h"
#include "tests/support/mnhost_session.h"
#include "ui/fctexts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

const std::vector<std::string> kCountRegions = {"--task", "Count Regions", "--measures", "1-10"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The user's own settings and another writer's key.
const char kUsersFile[] =
    "ARDOMNUM_FONTSIZE=20\n"
    "ARDOMNUM_PREFIX=Bar\n"
    "ARDOMNUM_NUMBERINGOFFSET=7\n"
    "OTHER=1\n";

// The host names the settings folder three times in a session: when the window is made (the
// preferences are read), when it opens (the options), and at termination (the save). A
// refusal at any of them must not put the file back to the defaults: what the session never
// read and never changed keeps the file's value, what the user changed is written.
TEST(SharedSettingsFile, AFolderRefusedAtAnyOfItsCallsResetsNothing) {
    struct Case {
        int call;
        std::vector<std::string> session;
        const char* fontSize;  // the line the file ends with, or null: the file as it was
        const char* task;
    };
    const Case cases[] = {
        {1, kCountRegions, "ARDOMNUM_FONTSIZE=20\n", "ARDOMNUM_TASK=1022\n"},
        {1, kFontSize, "ARDOMNUM_FONTSIZE=30\n", "ARDOMNUM_TASK=1019\n"},
        {2, kCountRegions, "ARDOMNUM_FONTSIZE=20\n", "ARDOMNUM_TASK=1022\n"},
        {3, kCountRegions, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("call " + std::to_string(c.call) + ", " + c.session[1]);
        SessionFolder prefs;
        const std::string path = prefs.File("ardopluginprefs.txt");
        std::ofstream(path, std::ios::binary) << kUsersFile;
        const HostSession s =
            RunTask(SmallDocument(),
                    With(c.session, {"--prefs", prefs.Path(), "--fail", "FX_GetFinalePath:" + std::to_string(c.call)}));
        ASSERT_EQ(s.error, "");
        const std::string file = ReadAll(path);
        if (c.fontSize == nullptr) {
            EXPECT_EQ(file, kUsersFile);
            continue;
        }
        for (const char* kept :
             {"ARDOMNUM_PREFIX=Bar\n", "ARDOMNUM_NUMBERINGOFFSET=7\n", "OTHER=1\n", c.fontSize, c.task})
            EXPECT_NE(file.find(kept), std::string::npos) << kept << " in\n" << file;
        // Each key once: nothing of ours appended beside the values kept.
        EXPECT_EQ(file.find("ARDOMNUM_FONTSIZE="), file.rfind("ARDOMNUM_FONTSIZE=")) << file;
        EXPECT_EQ(file.find("ARDOMNUM_PREFIX="), file.rfind("ARDOMNUM_PREFIX=")) << file;
    }
}

std::string Utf8(FCString* text) {
    const int n = static_cast<int>(text->GetLength());
    if (n == 0) return std::string();
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(text->GetBuffer());
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, n, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

// The notice as the table of the language has it, with the file filled in.
std::string Expected(int32_t language, int32_t text, const std::string& path) {
    FCString table;
    EXPECT_TRUE(LoadTextIn(language, text, &table));
    std::string expected = Utf8(&table);
    const size_t at = expected.find("%1");
    if (at != std::string::npos) expected.replace(at, 2, path);
    return expected;
}

// Runs the session as a user without the rights of whoever runs the test: a folder that
// allows no change is one to every user but the system's own administrator.
MnhostResult RunAsUser(const std::string& folder, const std::vector<std::string>& args) {
    const std::string document = folder + "/doc.json";
    std::ofstream(document) << SmallDocument().dump();
    chmod(folder.c_str(), 0755);
    std::vector<std::string> all;
    std::string mnhost = ARDO_MNHOST_PATH;
    if (geteuid() == 0) {
        all = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // The build tree may lie where that user cannot reach (a checkout in the
        // administrator's home): the host, its window library and the plug-in are copied
        // beside the session, where the host finds the other two by its own folder.
        const std::filesystem::path built = std::filesystem::path(ARDO_MNHOST_PATH).parent_path();
        const std::filesystem::path bin = std::filesystem::path(folder) / "bin";
        std::filesystem::create_directory(bin);
        for (const char* name : {"mnhost", "libardowin32.so", "ardomeasurenumbers.fxt"})
            std::filesystem::copy_file(built / name, bin / name, std::filesystem::copy_options::overwrite_existing);
        chmod(bin.c_str(), 0755);
        mnhost = (bin / "mnhost").string();
    }
    all.push_back(mnhost);
    all.insert(all.end(), {"run", document});
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--json");
    return SpawnAndWait(all);
}

// Every kind of settings file a save cannot be made into: one notice at termination, naming
// the file and why, under a caption that says the settings were not saved; the file keeps
// every byte and nothing is left beside it.
TEST(SharedSettingsFile, ASaveThatCannotBeMadeIsSaidOnceByNameAndWhy) {
    // Other plug-ins' pairs up to just below the bound, none of ours: our eighteen keys
    // would take the file past it.
    std::string nearlyFull = OthersPairs(FCFileStream::kMostSettingsBytes - 200);
    nearlyFull += std::string(FCFileStream::kMostSettingsBytes - 106 - nearlyFull.size(), '\n');
    ASSERT_EQ(nearlyFull.size(), 4194198u);
    struct Case {
        const char* what;
        int32_t text;
    };
    const Case cases[] = {
        {"too large", kTextSettingsTooLarge},
        {"read-only", kTextSettingsReadOnly},
        {"read-only link target", kTextSettingsReadOnly},
        {"folder allows no change", kTextSettingsFolderRefused},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        SCOPED_TRACE(what);
        SessionFolder work;
        const std::string folder = work.File("prefs");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        chmod(folder.c_str(), 0777);  // whatever the mask of new files
        const std::string path = folder + "/ardopluginprefs.txt";
        std::string file = what == "too large" ? nearlyFull : std::string("ARDOMNUM_FONTSIZE=20\nOTHER=1\n");
        std::string written = path;
        if (what == "read-only link target") {
            ASSERT_EQ(mkdir(work.File("other").c_str(), 0755), 0);
            written = work.File("other/config.txt");
            ASSERT_EQ(symlink(written.c_str(), path.c_str()), 0);
        }
        std::ofstream(written, std::ios::binary) << file;
        chmod(written.c_str(), what.find("read-only") == 0 ? 0444 : 0666);
        if (what == "folder allows no change") chmod(folder.c_str(), 0555);
        const MnhostResult run = RunAsUser(work.Path(), With(kFontSize, {"--prefs", folder}));
        chmod(folder.c_str(), 0777);
        ASSERT_EQ(run.status, 0) << run.err;
        const json report = json::parse(run.out, nullptr, false);
        ASSERT_TRUE(report.is_object()) << run.out;
        ASSERT_EQ(report["notices"].size(), 1u) << report["notices"].dump();
        const json& notice = report["notices"][0];
        EXPECT_EQ(notice["icon"], "error");
        EXPECT_EQ(notice["caption"], Expected(kLanguageEnglish, kTextSettingsNotSavedCaption, ""));
        EXPECT_EQ(notice["text"], Expected(kLanguageEnglish, c.text, path));
        EXPECT_TRUE(ReadAll(written) == file) << "the file was changed";
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            entries.push_back(entry.path().filename());
        EXPECT_EQ(entries, std::vector<std::string>{"ardopluginprefs.txt"});
    }
}

// In each of the six languages, which the settings file itself may name.
TEST(SharedSettingsFile, TheUnsavedNoticeSpeaksEachLanguage) {
    const char* const names[kLanguageCount] = {"en", "de", "fr", "es", "it", "ja"};
    for (int32_t language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(names[language]);
        SessionFolder prefs;
        const std::string path = prefs.File("ardopluginprefs.txt");
        std::ofstream(path, std::ios::binary) << "ARDOMNUM_LANGUAGE=" << names[language] << "\n";
        chmod(path.c_str(), 0444);
        const HostSession s = RunTask(SmallDocument(), With(kFontSize, {"--prefs", prefs.Path()}));
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.report["notices"].size(), 1u) << s.report["notices"].dump();
        EXPECT_EQ(s.report["notices"][0]["caption"], Expected(language, kTextSettingsNotSavedCaption, ""));
        EXPECT_EQ(s.report["notices"][0]["text"], Expected(language, kTextSettingsReadOnly, path));
    }
}

}  // namespace
