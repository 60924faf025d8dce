// One session of a user with the plug-in through the real mnhost program, on a document
// written for the test: the document as the host read it, the JSON session report, and the
// document as the session left it.
#ifndef ARDO_TESTS_SUPPORT_MNHOST_SESSION_H
#define ARDO_TESTS_SUPPORT_MNHOST_SESSION_H

#include "tests/support/mnhost_process.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A folder of its own for a test's documents, scripts and settings files; removed with what
// it holds.
class SessionFolder {
public:
    SessionFolder() {
        char pattern[] = "/tmp/ardo-session-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
    }
    ~SessionFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    bool Ok() const { return !path_.empty(); }

private:
    std::string path_;
};

struct HostSession {
    MnhostResult run;
    nlohmann::json input;   // the document as the host read it (`mnhost show --json`)
    nlohmann::json report;  // the session report
    std::string error;      // why the session could not be read, if it could not

    const nlohmann::json& Document() const { return report["document"]; }
};

// Writes the document, has the host read it back, then runs `mnhost COMMAND DOC [SCRIPT]
// ARGS --json` on it. An empty script runs `run`, otherwise `script` with that text.
inline HostSession RunHostSession(const nlohmann::json& doc, const std::string& script,
                                  const std::vector<std::string>& args) {
    HostSession s;
    SessionFolder folder;
    if (!folder.Ok()) {
        s.error = "no temporary folder";
        return s;
    }
    const std::string path = folder.File("doc.json");
    std::ofstream(path) << doc.dump(2);
    MnhostResult shown = RunMnhost({"show", path, "--json"});
    s.input = nlohmann::json::parse(shown.out, nullptr, false);
    if (shown.status != 0 || s.input.is_discarded()) {
        s.error = "show exited " + std::to_string(shown.status) + ": " + shown.err;
        return s;
    }
    std::vector<std::string> all{script.empty() ? "run" : "script", path};
    if (!script.empty()) {
        const std::string scriptPath = folder.File("session.script");
        std::ofstream(scriptPath) << script;
        all.push_back(scriptPath);
    }
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--json");
    s.run = RunMnhost(all);
    s.report = nlohmann::json::parse(s.run.out, nullptr, false);
    if (s.run.status != 0)
        s.error = "exited " + std::to_string(s.run.status) + ": " + s.run.err;
    else if (s.report.is_discarded() || !s.report.is_object())
        s.error = "no JSON report: " + s.run.out;
    return s;
}

inline HostSession RunTask(const nlohmann::json& doc, const std::vector<std::string>& args) {
    return RunHostSession(doc, "", args);
}

// The document's records without the raw bytes that repeat their fields and without the
// selection, which the report gives on its own: what a task may change.
inline nlohmann::json Records(nlohmann::json doc) {
    doc.erase("selection");
    if (doc.contains("regions"))
        for (auto& r : doc["regions"]) r.erase("raw");
    if (doc.contains("separateNumbers"))
        for (auto& n : doc["separateNumbers"]) n.erase("raw");
    return doc;
}

// The task's changes kept as one undo step named after it, the score redrawn once, no beep
// and nothing said.
inline void ExpectEnded(const HostSession& s, const std::string& task) {
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["outcome"], "ended");
    EXPECT_EQ(s.report["undo"], nlohmann::json::array({task}));
    EXPECT_EQ(s.report["beeps"], 0);
    EXPECT_EQ(s.report["redraws"], 1);
    EXPECT_EQ(s.report["notices"], nlohmann::json::array());
}

// Nothing to do, or a refused save: the block cancelled, one beep, nothing said, every record
// as it was.
inline void ExpectCancelled(const HostSession& s) {
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["outcome"], "cancelled");
    EXPECT_EQ(s.report["undo"], nlohmann::json::array());
    EXPECT_EQ(s.report["beeps"], 1);
    EXPECT_EQ(s.report["redraws"], 0);
    EXPECT_EQ(s.report["notices"], nlohmann::json::array());
    EXPECT_EQ(Records(s.Document()), Records(s.input));
}

#endif
