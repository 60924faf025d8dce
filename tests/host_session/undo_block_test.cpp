// A handler runs inside one host edit block named after its task.
#include "framework/fcstring.h"
#include "host/core/document.h"
#include "host/core/session.h"
#include "shell/exports.h"
#include "shell/plugin.h"
#include "taskwindow/taskhandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A handler with a fixed answer. It notes during Execute whether a block was attached, because the
// block is detached again by the time RunHandler returns and could not be seen then.
class Answers : public __FCUndoBlockHandler {
public:
    explicit Answers(bool result) : result_(result) {}
    bool Execute() override {
        sawBlock = GetUndoBlock() != nullptr;
        return result_;
    }
    bool sawBlock = false;

private:
    bool result_;
};

struct Host {
    mnhost::Document doc;
    mnhost::Session session;
    explicit Host(uint32_t version) {
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument("{\"measures\": 4}", "t.json", &doc, &error)) << error;
        // The order counts: the session has its document before it is offered, and the plug-in is
        // told the host's version last, when the host's functions can already be called.
        session.document = &doc;
        session.Offer();
        FinaleExtensionVersion(version);
    }
};

TEST(UndoBlock, ANameLongerThan63CharactersReachesTheHostCut) {
    // The two versions lie on either side of the step at 0x11000000, where the plug-in changes
    // from the narrow function to the UTF-16 one. The name must be cut alike on both ways.
    for (uint32_t version : {0x10FFFFFFu, 0x11000000u}) {
        ResetPluginForTests();  // each host is a new program to the plug-in
        Host host(version);
        std::string longName(70, 'n');
        // Index 62 is the 63rd character, the last one kept. A cut one character too early would
        // lose the L, and one too late would add an n.
        longName[62] = 'L';
        FCString name(longName.c_str());
        Answers handler(true);
        FCUndoBlock block;
        EXPECT_TRUE(block.RunHandler(&handler, &name));
        ASSERT_EQ(host.session.undo.size(), 1u);
        EXPECT_EQ(host.session.undo[0], longName.substr(0, 63)) << std::hex << version;
        EXPECT_EQ(host.session.CallsTo(version < 0x11000000 ? "FX_StartFinaleEdit" : "FX_StartFinaleEdit_UTF16"), 1);
        EXPECT_TRUE(handler.sawBlock);
        EXPECT_EQ(handler.GetUndoBlock(), nullptr) << "the block is forgotten after the run";
    }
}

TEST(UndoBlock, FalseCancelsAndARefusedBlockStillRunsTheTask) {
    Host host(0x12050000);
    FCString name("Delete");
    Answers no(false);
    FCUndoBlock block;
    EXPECT_FALSE(block.RunHandler(&no, &name));
    EXPECT_EQ(host.session.outcome, "cancelled");
    EXPECT_TRUE(host.session.undo.empty());

    host.session.refuseEdit = true;
    Answers yes(true);
    EXPECT_TRUE(block.RunHandler(&yes, &name));
    EXPECT_FALSE(yes.sawBlock) << "the host refused: the handler runs without a block";
    EXPECT_EQ(host.session.CallsTo("FX_EndFinaleEdit"), 1) << "ended as if it had opened";
    EXPECT_FALSE(block.RunHandler(nullptr, &name));
    // This handler would answer true, so the false result comes from the missing name alone.
    EXPECT_FALSE(block.RunHandler(&yes, nullptr));
}

}  // namespace
