// Undo and redo of the plug-in's steps as a person uses them at the score: `undo` and `redo`
// steps of a script, against the documents of the sessions without them.
#include "tests/support/mnhost_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

class UndoAtTheScore : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/score_undo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // The document after a script of these steps on the example, without its selection.
    json After(const std::string& steps) {
        const std::string script = dir_ + "/s.script", out = dir_ + "/out.json";
        std::ofstream(script) << "load\ninvoke\n" << steps << "unload\n";
        MnhostResult r = RunMnhost({"script", ARDO_SOURCE_DIR "/examples/split-region.json", script, "--out", out});
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream in(out);
        json doc = json::parse(in, nullptr, false);
        doc.erase("selection");
        return doc;
    }
    std::string dir_;
};

TEST_F(UndoAtTheScore, UndoTakesTheLastStepBackAndRedoDoesItAgain) {
    const std::string create = "task Create\nfield 1 1\nselect 9-16\napply\n";
    const std::string offset = "task \"Offset Numbering\"\nfield 1 5\nselect 1-40\napply\n";
    const json original = After("");
    const json created = After(create);
    const json both = After(create + offset);
    ASSERT_NE(original, created);
    ASSERT_NE(created, both);
    struct Case {
        std::string steps;
        const json* expected;
    } cases[] = {
        {create + "undo\n", &original},
        {create + "undo\nredo\n", &created},
        {create + offset + "undo\n", &created},
        {create + offset + "undo\nundo\n", &original},
        {create + offset + "undo\nundo\nredo\nredo\n", &both},
        // With nothing to take back or do again, nothing changes.
        {create + "undo\nundo\nredo\nredo\n", &created},
        // A new step after an undo leaves nothing to redo.
        {create + "undo\n" + offset + "redo\n", nullptr},
    };
    const json offsetAlone = After(offset);
    for (const Case& c : cases) EXPECT_EQ(After(c.steps), c.expected ? *c.expected : offsetAlone) << c.steps;
}

}  // namespace
