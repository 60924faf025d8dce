// Selection, structure, fonts, parts and edit blocks, driven through the plug-in's host bridge.
#include "host_doc_fixture.h"

namespace {

// The staves are deliberately out of numeric order: slot 1 is staff 3, slot 2 is staff 1 and slot
// 3 is staff 8, so mixing up slots and staff numbers shows. The font numbers leave a gap at 2 and
// 3 for the same kind of check.
const char* kScore = R"({"document": 7, "measures": 40, "staves": [3, 1, 8], "parts": [0, 2, 5], "currentPart": 0,
    "fonts": {"1": "Times New Roman", "4": "Arial"},
    "regions": [{"id": 1, "first": 1, "last": 40, "style": 0}],
    "selection": {"measures": [10, 20], "slots": [2, 3]}})";

// The two ends of a region, each a reference, slot and measure of 16 bits and a position of 32
// bits. The host's form is 20 packed bytes, while this struct may have padding before the
// positions, so it must go through Decode and Encode and not be copied as raw memory.
struct Region20 {
    int16_t startRef, startSlot, startMeasure;
    int32_t startPos;
    int16_t endRef, endSlot, endMeasure;
    int32_t endPos;
};
// Reads the low byte first at fixed offsets: the start occupies bytes 0 to 9 and the end bytes 10
// to 19. Bytes 0x0A 0x00 at offset 4 give start measure 10. Assembling single bytes also avoids
// unaligned 32-bit reads at offset 6.
Region20 Decode(const uint8_t* b) {
    auto w = [&](int at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); };
    auto d = [&](int at) {
        // Each byte is widened to unsigned before the shift, because shifting a byte of 0x80 or
        // more by 24 would not fit a signed int.
        return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                                    (static_cast<uint32_t>(b[at + 2]) << 16) |
                                    (static_cast<uint32_t>(b[at + 3]) << 24));
    };
    return Region20{w(0), w(2), w(4), d(6), w(10), w(12), w(14), d(16)};
}
// The inverse of Decode, with the same offsets and byte order; a change to one needs the same
// change in the other.
void Encode(const Region20& r, uint8_t* b) {
    auto w = [&](int at, int16_t v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    auto d = [&](int at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    w(0, r.startRef), w(2, r.startSlot), w(4, r.startMeasure), d(6, r.startPos);
    w(10, r.endRef), w(12, r.endSlot), w(14, r.endMeasure), d(16, r.endPos);
}

TEST(HostScore, SelectionAndWholeDocumentStructures) {
    HostDoc h(kScore);
    uint32_t value = 99;
    uint8_t sel[20], whole[20];
    // The filler makes sure that the zeros expected below, such as the start reference and
    // position, were written by the call.
    std::memset(sel, 0xEE, 20);
    ASSERT_NE(host::FX_GetCurERegions(&value, sel, whole), 0);
    Region20 s = Decode(sel), w = Decode(whole);
    EXPECT_EQ(s.startRef, 0);
    EXPECT_EQ(s.startSlot, 2);
    EXPECT_EQ(s.startMeasure, 10);
    EXPECT_EQ(s.startPos, 0);
    EXPECT_EQ(s.endSlot, 3);
    EXPECT_EQ(s.endMeasure, 20);
    EXPECT_EQ(s.endPos, mnhost::kSelectionEndPosition);
    EXPECT_EQ(w.startSlot, 1);
    EXPECT_EQ(w.startMeasure, 1);
    EXPECT_EQ(w.endSlot, 3);
    EXPECT_EQ(w.endMeasure, 40);
    // Slots map to staves in slot order, through the reference the host gave.
    EXPECT_EQ(host::FX_SlotToInst(s.startSlot, s.startRef), 1);
    // Slots count from 1 and follow the order of the document's staff list. Slot 4, past the three
    // staves, and slot 0 both answer 0, which stands for no staff.
    EXPECT_EQ(host::FX_SlotToInst(1, 0), 3);
    EXPECT_EQ(host::FX_SlotToInst(3, 0), 8);
    EXPECT_EQ(host::FX_SlotToInst(4, 0), 0);
    EXPECT_EQ(host::FX_SlotToInst(0, 0), 0);

    // The buffer still holds the earlier selection, so the zeros show that the call clears it when
    // nothing is selected. The call still succeeds and still fills in the whole-document region.
    h.doc.selection = mnhost::Selection{};
    ASSERT_NE(host::FX_GetCurERegions(&value, sel, whole), 0);
    for (uint8_t b : sel) EXPECT_EQ(b, 0) << "nothing selected: all zero";
    EXPECT_EQ(Decode(whole).endMeasure, 40);
}

TEST(HostScore, SettingTheSelectionIsValidated) {
    HostDoc h(kScore);
    uint8_t r[20];
    struct Case {
        Region20 region;
        bool accepted;
        mnhost::Selection after;
    };
    // Every case starts from this selection, so a refused structure must leave measures 10 to 20
    // and slots 2 to 3 as they were.
    const mnhost::Selection before = h.doc.selection;
    // The first row shows how the fields map: measures 5 to 7 and slots 1 to 3 become {true, 5, 7,
    // 1, 3}, and the end position 100 has no counterpart there. The ends are not treated alike: an
    // end at measure 60 is pulled back to 40, but a start at 41 is refused.
    const Case cases[] = {
        {{0, 1, 5, 0, 0, 3, 7, 100}, true, {true, 5, 7, 1, 3}},
        {{0, 1, 35, 0, 0, 1, 60, 0}, true, {true, 35, 40, 1, 1}},  // runs past the end: ends at the last measure
        {{0, 0, 5, 0, 0, 1, 7, 0}, false, before},                 // slot 0
        {{0, 1, 5, 0, 0, 4, 7, 0}, false, before},                 // slot beyond the staves
        {{0, 2, 5, 0, 0, 1, 7, 0}, false, before},                 // slots backwards
        {{0, 1, 0, 0, 0, 1, 7, 0}, false, before},                 // measure 0
        {{0, 1, 41, 0, 0, 1, 45, 0}, false, before},               // starts beyond the document
        {{0, 1, 9, 0, 0, 1, 8, 0}, false, before},                 // measures backwards
        {{3, 1, 5, 0, 3, 1, 7, 0}, false, before},                 // a reference this host never gave
    };
    for (const Case& c : cases) {
        h.doc.selection = before;
        Encode(c.region, r);
        EXPECT_EQ(host::FX_SetCurERegion(r) != 0, c.accepted) << c.region.startMeasure << ".." << c.region.endMeasure;
        EXPECT_TRUE(h.doc.selection == c.after);
    }
    // One complaint for each of the seven refused rows; pulling the end back to the last measure
    // is not reported.
    EXPECT_EQ(h.session.hostComplaints.size(), 7u);
    // Slot 0 and measure 0 are refused in the table above, but a structure that is zero throughout
    // is the accepted way to clear the selection.
    std::memset(r, 0, 20);
    EXPECT_NE(host::FX_SetCurERegion(r), 0);
    EXPECT_FALSE(h.doc.selection.present) << "an all-zero structure selects nothing";
}

TEST(HostScore, FontsPartsDocumentAndView) {
    HostDoc h(kScore);
    EXPECT_EQ(host::FX_FontNameToNum("Arial"), 4);
    EXPECT_EQ(host::FX_FontNameToNum("Times New Roman"), 1);
    // Fonts 1 and 4 are in use, and the new one gets 5, one past the highest, not the gap at 2.
    // Looking up an unknown name therefore changes the font table, and the second lookup must find
    // the entry the first one made.
    EXPECT_EQ(host::FX_FontNameToNum("Garamond"), 5) << "a new font takes the next free number";
    EXPECT_EQ(host::FX_FontNameToNum("Garamond"), 5);
    char name[256];
    // The filler has no terminator, so the string comparison holds only if the call writes one
    // itself.
    std::memset(name, 'x', sizeof name);
    ASSERT_NE(host::FX_FontNumToName(5, name), 0);
    EXPECT_STREQ(name, "Garamond");
    ASSERT_NE(host::FX_FontNumToName(4, name), 0);
    EXPECT_STREQ(name, "Arial");
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(host::FX_FontNumToName(2, name), 0);
    EXPECT_EQ(name[0], 'x') << "an unknown number writes nothing";

    EXPECT_EQ(host::FX_GetCurrentEnigmaDocument(), 7);
    EXPECT_EQ(host::FX_GetCurrentPartID(), 0);
    EXPECT_NE(host::FX_SetCurrentPartID(5), 0);
    EXPECT_EQ(host::FX_GetCurrentPartID(), 5);
    // The parts are 0, 2 and 5. Asking for 3 must leave part 5 current rather than fall back to
    // another.
    EXPECT_EQ(host::FX_SetCurrentPartID(3), 0) << "no such part";
    EXPECT_EQ(host::FX_GetCurrentPartID(), 5);

    EXPECT_NE(host::FX_ScrollTo(12, 3), 0);
    host::FX_RedrawMusic(nullptr);
    host::FX_RedrawMusic(nullptr);
    EXPECT_TRUE(h.session.scrolled);
    EXPECT_EQ(h.session.scrolledMeasure, 12);
    EXPECT_EQ(h.session.scrolledStaff, 3);
    EXPECT_EQ(h.session.redraws, 2);
}

// The 8-bit font names and settings folder are in the session's code page; a character it
// cannot hold is "?", and a name cut to the buffer never ends in half a character.
TEST(HostScore, EightBitTextsFollowTheCodePage) {
    // In code page 932 this character takes two bytes, so 200 of them need 400. The 256-byte
    // buffer has 255 bytes besides the terminator, room for 127 whole characters or 254 bytes. In
    // the other two pages each character becomes a single "?", so all 200 fit.
    std::string japanese;
    for (int i = 0; i < 200; i++) japanese += "明";
    HostDoc h(R"({"measures": 4, "fonts": {"1": "Шрифт", "2": "明朝 体", "3": ")" + japanese + R"("}})");
    h.session.prefsFolder = "/tmp/Гость";
    struct Case {
        int codePage;
        std::string cyrillic, japanese, folder;
    } cases[] = {
        {1252, "?????", "?? ?", "/tmp/?????"},
        {1251, "\xD8\xF0\xE8\xF4\xF2", "?? ?", "/tmp/\xC3\xEE\xF1\xF2\xFC"},
        {932, "\x84\x59\x84\x82\x84\x79\x84\x86\x84\x84", "\x96\xBE\x92\xA9\x20\x91\xCC",
         "/tmp/\x84\x43\x84\x80\x84\x83\x84\x84\x84\x8E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The page changes while the same session stays open, so each call has to convert with the
        // current page; text kept from the previous round would fail here.
        h.session.codePage = c.codePage;
        char name[256];
        ASSERT_NE(host::FX_FontNumToName(1, name), 0);
        EXPECT_EQ(std::string(name), c.cyrillic);
        ASSERT_NE(host::FX_FontNumToName(2, name), 0);
        EXPECT_EQ(std::string(name), c.japanese);
        ASSERT_NE(host::FX_FontNumToName(3, name), 0);
        const size_t length = std::strlen(name);
        EXPECT_EQ(length, c.codePage == 932 ? 254u : 200u) << "127 characters of two bytes fit, not 127.5";
        // In 1252 the Cyrillic name turns into question marks only, which no longer identify the
        // font, so the way back is tested only for the pages that can be used here.
        if (c.codePage != 1252) {
            EXPECT_EQ(host::FX_FontNameToNum(c.cyrillic.c_str()), 1) << "the code page's bytes name the font";
        }
        // The host version decides the form of the folder text: 8-bit in the code page at
        // 0x10000000, UTF-16 at 0x11000000.
        h.session.hostVersion = 0x10000000;
        uint8_t folder[520] = {};
        ASSERT_NE(host::FX_GetFinalePath(15, folder), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(folder)), c.folder);
        h.session.hostVersion = 0x11000000;
        // Clears the 8-bit text so that none of its bytes can be taken for part of the UTF-16
        // result. The path is 10 units long, so the terminator is expected at index 10.
        std::memset(folder, 0, sizeof folder);
        ASSERT_NE(host::FX_GetFinalePath(15, folder), 0);
        const uint16_t* units = reinterpret_cast<const uint16_t*>(folder);
        EXPECT_EQ(std::u16string(units, units + 10), u"/tmp/Гость") << "UTF-16 whatever the code page";
        EXPECT_EQ(units[10], 0);
    }
    // A font name the plug-in gives in 1252 is a new font there: "?????" is no name it knows.
    h.session.codePage = 1252;
    EXPECT_EQ(host::FX_FontNameToNum("?????"), 4);
}

// Changes region 1 as the plug-in would: load the whole record, replace the word at byte 140, save
// it back at full size. The offset holds only for the 0x11000000 layout. It returns the value, or
// -1 if the load or the save is refused.
int16_t SetFirstMeasure(int16_t value) {
    int16_t key[3] = {1, 0, 0};
    std::vector<uint8_t> b(350);
    uint32_t size = 350;
    if (!host::FX_LoadEData(mnhost::kTagRegion, key, b.data(), &size, 0x11000000)) return -1;
    SetWord(&b, 140, static_cast<uint16_t>(value));
    return host::FX_SaveEData(mnhost::kTagRegion, key, b.data(), 350, 0x11000000) ? value : -1;
}

TEST(HostScore, AnEndedBlockKeepsItsChangesAsOneNamedUndoStep) {
    HostDoc h(kScore);
    EXPECT_EQ(h.session.outcome, "not-run");
    ASSERT_NE(host::FX_StartFinaleEdit("Offset Numbering"), 0);
    // The block holds a change and a creation, yet ending it must leave one undo entry under the
    // name given at the start.
    SetFirstMeasure(3);
    int16_t key[3] = {-1, -1, 0};
    std::vector<uint8_t> fresh(350, 0);
    ASSERT_NE(host::FX_CreateEData(mnhost::kTagRegion, key, fresh.data(), 350, 0x11000000), 0);
    host::FX_EndFinaleEdit();
    EXPECT_EQ(h.session.outcome, "ended");
    EXPECT_EQ(h.session.undo, (std::vector<std::string>{"Offset Numbering"}));
    EXPECT_EQ(h.doc.records[mnhost::kTagRegion].size(), 2u);
    EXPECT_EQ(mnhost::DecodeRegion(h.doc.records[mnhost::kTagRegion][{1, 0, 0}], h.doc.hostVersion).first, 3);
    EXPECT_TRUE(h.session.hostComplaints.empty());
}

TEST(HostScore, ACancelledBlockPutsTheDocumentBack) {
    HostDoc h(kScore);
    // The whole document as text, so the comparison after the cancel covers everything that is
    // written out and not just the records touched here.
    const std::string before = mnhost::DocumentToJson(h.doc);
    static const uint16_t name[] = {'C', 'r', 'e', 'a', 't', 'e', 0};
    ASSERT_NE(host::FX_StartFinaleEdit_UTF16(name), 0);
    // The block changes a region, deletes the same one and creates a detail, so the cancel has to
    // reverse all three kinds of edit, including a change to a record that is no longer there.
    SetFirstMeasure(9);
    int16_t key[3] = {1, 0, 0};
    host::FX_DeleteEData(mnhost::kTagRegion, key, 0x11000000);
    int16_t sep[3] = {8, 4, -1};
    std::vector<uint8_t> fresh(30, 0);
    ASSERT_NE(host::FX_CreateEData(mnhost::kTagSeparateNumber, sep, fresh.data(), 30, 0x12050000), 0);
    // Makes sure that the edits took effect; otherwise the comparison after the cancel would pass
    // without anything having been restored.
    ASSERT_NE(mnhost::DocumentToJson(h.doc), before);
    host::FX_CancelFinaleEdit();
    EXPECT_EQ(h.session.outcome, "cancelled");
    EXPECT_TRUE(h.session.undo.empty());
    EXPECT_EQ(mnhost::DocumentToJson(h.doc), before);
}

TEST(HostScore, OutOfOrderEditCallsAreRefusedAndRecorded) {
    HostDoc h(kScore);
    // Straight to the host, past the plug-in's nesting counter, as a faulty plug-in would.
    EXPECT_EQ(FX_EndFinaleEdit(0x12050000), 0);
    EXPECT_EQ(FX_CancelFinaleEdit(0x12050000), 0);
    ASSERT_NE(FX_StartFinaleEdit("Join Adjacent", 0x12050000), 0);
    // The refused start must leave the open block and its name alone: the end below still succeeds
    // and records "Join Adjacent", not "Delete".
    EXPECT_EQ(FX_StartFinaleEdit("Delete", 0x12050000), 0) << "no nesting";
    EXPECT_EQ(FX_StartFinaleEdit(nullptr, 0x12050000), 0);
    EXPECT_NE(FX_EndFinaleEdit(0x12050000), 0);
    EXPECT_EQ(FX_EndFinaleEdit(0x12050000), 0);
    EXPECT_EQ(h.session.undo, (std::vector<std::string>{"Join Adjacent"}));
    // The five are the end and the cancel with nothing open, the two starts inside the open block,
    // and the second end. Index 2 is thus the start of "Delete", whose complaint names the block
    // that is in the way.
    ASSERT_EQ(h.session.hostComplaints.size(), 5u);
    EXPECT_NE(h.session.hostComplaints[2].find("\"Join Adjacent\" is still open"), std::string::npos)
        << h.session.hostComplaints[2];
}

TEST(HostScore, RefusedEditBlocksStartNothing) {
    HostDoc h(kScore);
    // Makes the host refuse every start. Both the 8-bit and the UTF-16 form are tried, the second
    // directly on the host, and neither may leave a block open or change the outcome.
    h.session.refuseEdit = true;
    static const uint16_t name[] = {'D', 0};
    EXPECT_EQ(host::FX_StartFinaleEdit("Delete"), 0);
    EXPECT_EQ(FX_StartFinaleEdit_UTF16(name, 0x12050000), 0);
    EXPECT_FALSE(h.session.editOpen);
    EXPECT_EQ(h.session.outcome, "not-run");
}

}  // namespace
