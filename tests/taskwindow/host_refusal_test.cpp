// A host that refuses or lacks: a task that writes runs only inside an undo block the host
// opened and keeps, a task does not start without a host function it builds on, a refused
// field text is told by what the host did to the buffer and not by its answer, and a number
// field whose text is no whole number is named. Each through the real mnhost program.
#include "tests/support/mnhost_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Regions 1-10 (prefix "m") and 15-30 in 30 measures on two staves, a hole at 11-14, a
// separate number at measure 5 on staff 2; everything selected.
json Score(uint32_t version = 0x12050000) {
    return {{"hostVersion", HexVersion(version)},
            {"measures", 30},
            {"staves", {1, 2}},
            {"regions",
             {{{"id", 1}, {"first", 1}, {"last", 10}, {"startNumber", 1}, {"prefix", "m"}},
              {{"id", 2}, {"first", 15}, {"last", 30}, {"startNumber", 15}}}},
            {"separateNumbers", {{{"staff", 2}, {"measure", 5}, {"region", 1}, {"h", 4}, {"v", 9}}}},
            {"selection", {{"measures", {1, 30}}, {"slots", {1, 2}}}}};
}

// The task did not start, or what it did was taken back: every record as it was, no undo
// step, one beep and one error notice with that caption whose text holds `mentions`.
void ExpectNotChanged(const HostSession& s, const std::string& caption, const std::string& mentions) {
    ASSERT_EQ(s.error, "");
    EXPECT_NE(s.report["outcome"], "ended");
    EXPECT_EQ(s.report["undo"], json::array());
    EXPECT_EQ(s.report["beeps"], 1);
    // (A font a task looked up stays in the font table, as undoing leaves it there.)
    json after = Records(s.Document()), before = Records(s.input);
    after.erase("fonts");
    before.erase("fonts");
    EXPECT_EQ(after, before);
    ASSERT_FALSE(s.report["notices"].empty());
    const json& last = s.report["notices"].back();
    EXPECT_EQ(last["icon"], "error");
    EXPECT_EQ(last["caption"], caption);
    EXPECT_NE(last["text"].get<std::string>().find(mentions), std::string::npos) << last["text"];
    EXPECT_NE(last["text"].get<std::string>().find("The score was not changed."), std::string::npos);
}

struct Case {
    const char* task;
    std::vector<std::string> args;
    uint32_t version;
    const char* mentions;
};

TEST(ARefusedEditBlock, KeepsEveryTaskThatWritesFromWriting) {
    const Case cases[] = {
        {"Create", {"--measures", "21-25", "--field1", "7"}, 0x12050000, "\"Create\""},
        {"Cover Holes", {}, 0x12050000, "\"Cover Holes\""},
        {"Delete", {"--measures", "1-10"}, 0x10000000, "\"Delete\""},
        {"Reset Defaults", {}, 0x12050000, "\"Reset Defaults\""},
        {"Prefix/Suffix", {"--field1", "No."}, 0x0E000000, "\"Prefix/Suffix\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        std::vector<std::string> args = {"--task", c.task, "--refuse-edit"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostSession s = RunTask(Score(c.version), args);
        ExpectNotChanged(s, "Score not changed", c.mentions);
        EXPECT_EQ(s.report["outcome"], "not-run");
        EXPECT_EQ(s.report["notices"].size(), 1u);
    }
    // A task that only selects still does so without a block.
    const HostSession s = RunTask(Score(), {"--task", "Find Hole", "--refuse-edit"});
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.report["selection"]["measures"], json::array({11, 14}));
    EXPECT_EQ(s.report["notices"], json::array());
}

TEST(ARefusedEndOfTheBlock, IsTakenBackAndSaidAfterTheTasksOwnNotice) {
    const Case cases[] = {
        {"Cover Holes", {}, 0x12050000, "\"Cover Holes\""},
        {"Create", {"--measures", "21-25", "--field1", "7"}, 0x10000000, "\"Create\""},
        {"Font Size", {"--field1", "14", "--popup1", "1"}, 0x12050000, "\"Font Size\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        std::vector<std::string> args = {"--task", c.task, "--fail", "FX_EndFinaleEdit"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostSession s = RunTask(Score(c.version), args);
        ExpectNotChanged(s, "Score not changed", c.mentions);
        EXPECT_EQ(s.report["outcome"], "cancelled");
    }
    // Cover Holes said what it covered before the host refused to keep it.
    const HostSession s = RunTask(Score(), {"--task", "Cover Holes", "--fail", "FX_EndFinaleEdit"});
    ASSERT_EQ(s.report["notices"].size(), 2u);
    EXPECT_NE(s.report["notices"][0]["text"].get<std::string>().find("covered"), std::string::npos);
}

// The reads whose absence would answer as an empty score or an empty field, the writes and
// the selection a task cannot do without.
TEST(AMissingHostFunction, StopsTheTaskThatNeedsItAndIsNamed) {
    const Case cases[] = {
        {"Prefix/Suffix",
         {"--field1", "No.", "--without", "FX_GetDlgString_UTF16"},
         0x12050000,
         "FX_GetDlgString_UTF16"},
        {"Prefix/Suffix", {"--field1", "No.", "--without", "FX_GetDlgString"}, 0x10000000, "FX_GetDlgString"},
        {"Create", {"--measures", "3-6", "--field1", "7", "--without", "FX_SlotToInst"}, 0x12050000, "FX_SlotToInst"},
        {"Join Adjacent", {"--without", "FX_SlotToInst"}, 0x11000000, "FX_SlotToInst"},
        {"Create", {"--measures", "21-25", "--without", "FX_LoadEData"}, 0x12050000, "FX_LoadEData"},
        {"Create", {"--measures", "21-25", "--without", "FX_NextEData"}, 0x0E000000, "FX_NextEData"},
        {"Numbering Style", {"--popup1", "3", "--without", "FX_GetDlgItemVal"}, 0x12050000, "FX_GetDlgItemVal"},
        {"Cover Holes", {"--without", "FX_EndFinaleEdit"}, 0x12050000, "FX_EndFinaleEdit"},
        {"Delete", {"--without", "FX_StartFinaleEdit"}, 0x10000000, "FX_StartFinaleEdit"},
        {"Find Hole", {"--without", "FX_SetCurERegion"}, 0x12050000, "FX_SetCurERegion"},
        {"Count Regions",
         {"--without", "FX_NextEData", "--without", "FX_LoadEData"},
         0x12050000,
         "FX_LoadEData, FX_NextEData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " without " + c.mentions);
        std::vector<std::string> args = {"--task", c.task};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostSession s = RunTask(Score(c.version), args);
        ExpectNotChanged(s, "Task not available", c.mentions);
        EXPECT_EQ(s.report["outcome"], "not-run");
        ASSERT_EQ(s.report["notices"].size(), 1u);
        // The engraver reads the sentence; what is missing stands apart, last, for support.
        const std::string text = s.report["notices"][0]["text"];
        const std::string apart = std::string("\n\nFor support: ") + c.mentions;
        ASSERT_GE(text.size(), apart.size());
        EXPECT_EQ(text.substr(text.size() - apart.size()), apart) << text;
        EXPECT_EQ(text.substr(0, text.size() - apart.size()).find("FX_"), std::string::npos) << text;
        EXPECT_NE(text.find("notation program"), std::string::npos) << text;
    }
    // In every language the names stand apart, last, after the sentences.
    const struct {
        const char* language;
        const char* caption;
        const char* apart;
    } languages[] = {{"de-DE", "Aufgabe nicht verf\u00fcgbar", "\n\nF\u00fcr den Support: FX_DeleteEData"},
                     {"ja-JP", "\u30bf\u30b9\u30af\u3092\u5b9f\u884c\u3067\u304d\u307e\u305b\u3093",
                      "\n\n\u30b5\u30dd\u30fc\u30c8\u7528: FX_DeleteEData"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        const HostSession s =
            RunTask(Score(), {"--task", "Delete", "--without", "FX_DeleteEData", "--language", l.language});
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.report["notices"].size(), 1u);
        EXPECT_EQ(s.report["notices"][0]["caption"], l.caption);
        const std::string text = s.report["notices"][0]["text"];
        const std::string apart = l.apart;
        ASSERT_GE(text.size(), apart.size());
        EXPECT_EQ(text.substr(text.size() - apart.size()), apart) << text;
        EXPECT_EQ(text.substr(0, text.size() - apart.size()).find("FX_"), std::string::npos) << text;
    }
}

// A host may answer a text read with the text's length: 0 for an empty field is no refusal.
// A read that left the buffer as it was is one, whatever the answer.
TEST(AFieldTextRead, IsToldRefusedByTheBufferNotByTheAnswer) {
    for (uint32_t version : {0x10000000u, 0x12050000u}) {
        const std::string read = version >= 0x11000000 ? "FX_GetDlgString_UTF16" : "FX_GetDlgString";
        for (bool lengths : {false, true}) {
            SCOPED_TRACE(HexVersion(version) + (lengths ? " answering lengths" : " answering 1"));
            std::vector<std::string> args = {"--task", "Prefix/Suffix", "--measures", "1-10", "--field1", ""};
            if (lengths) args.push_back("--text-lengths");
            const HostSession cleared = RunTask(Score(version), args);
            ExpectEnded(cleared, "Prefix/Suffix");
            EXPECT_EQ(cleared.Document()["regions"][0]["prefix"], "");

            args[5] = "No.";
            const HostSession typed = RunTask(Score(version), args);
            ExpectEnded(typed, "Prefix/Suffix");
            EXPECT_EQ(typed.Document()["regions"][0]["prefix"], "No.");

            args.insert(args.end(), {"--fail", read + ":1"});
            const HostSession refused = RunTask(Score(version), args);
            ASSERT_EQ(refused.error, "");
            EXPECT_EQ(refused.report["outcome"], "not-run");
            EXPECT_EQ(refused.report["beeps"], 1);
            EXPECT_EQ(Records(refused.Document()), Records(refused.input));
        }
    }
}

TEST(ANumberFieldsText, ThatIsNoWholeNumberIsNamedAndChangesNothing) {
    struct NumberCase {
        const char* task;
        const char* typed;
        std::vector<std::string> more;
        const char* text;
    } cases[] = {
        {"Offset Numbering", "5abc", {}, "Type a whole number from -100 to 100 under \"+/- offset\"."},
        {"Offset Numbering", "5.5", {}, "Type a whole number from -100 to 100 under \"+/- offset\"."},
        {"Offset Location", "-", {}, "Type a whole number from -100 to 100 under \"Location measure +/- offset\"."},
        {"Create", "", {"--measures", "21-25"}, "Type a whole number from 1 to 10000 under \"Start number\"."},
        {"Font Size", "1e2", {"--popup1", "1"}, "Type a whole number from 4 to 48 under \"Font Size\"."},
        {"Relative Font Size",
         "x150",
         {"--popup1", "1"},
         "Type a whole number from 40 to 300 under \"Relative Font Size\"."},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " '" + c.typed + "'");
        std::vector<std::string> args = {"--task", c.task, "--field1", c.typed};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const HostSession s = RunTask(Score(), args);
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.report["outcome"], "not-run");
        EXPECT_EQ(s.report["beeps"], 0);
        EXPECT_EQ(Records(s.Document()), Records(s.input));
        EXPECT_EQ(s.report["notices"],
                  json::array({{{"icon", "error"}, {"caption", "Not a whole number"}, {"text", c.text}}}));
    }
    // Blanks around a number, a sign, and a 0 the field really holds are whole numbers.
    for (const char* typed : {" 3 ", "+3", "-0"}) {
        SCOPED_TRACE(typed);
        const HostSession s = RunTask(Score(), {"--task", "Offset Numbering", "--field1", typed});
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(s.report["notices"], json::array());
        EXPECT_EQ(s.report["outcome"], std::string(typed) == "-0" ? "cancelled" : "ended");
    }
}

}  // namespace
