// The selection, measures and their count, parts, fonts and enclosures.
#include "framework/fcbrowsermeasures.h"
#include "framework/fccell.h"
#include "framework/fcenclosure.h"
#include "framework/fcfontinfo.h"
#include "framework/fcfontprefs.h"
#include "framework/fcmeasure.h"
#include "framework/fcmusicregion.h"
#include "framework/fcpart.h"
#include "framework/fcstaff.h"
#include "framework_fixture.h"
#include "taskwindow/taskhandler.h"

#include <cstring>

namespace {

// Tests of the framework's score objects run against a small host document and check both the
// values returned and the number of host calls made. The document below is shared by most of them:
// document 3 with part 1 current, 40 measures and three staves. A test passes names of host
// functions to the test host to leave them out, which brings out the fallback values. Some tests
// change the host's document directly midway, so the order of their statements matters.
const char* kScore = R"("document": 3, "measures": 40, "staves": [4, 6, 8], "parts": [0, 1, 2], "currentPart": 1,
    "fonts": {"1": "Times New Roman", "2": "Arial"}, "measureNumberFont": {"font": 2, "size": 10, "effects": 3},
    "selection": {"measures": [10, 20], "slots": [1, 2]})";

// Writes a 16-bit value low byte first into the region's raw structure, for states no setter is
// used for here. The offset is not checked, so the caller must keep both bytes inside the
// structure.
void PutWord(FCMusicRegion* r, int at, uint16_t v) {
    r->GetStructure()[at] = static_cast<uint8_t>(v & 0xFF);
    r->GetStructure()[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(MusicRegion, SelectionAndWholeDocumentComeFromOneHostCall) {
    TestHost h(Doc(0x12050000, kScore));
    FCMusicRegion empty;
    EXPECT_EQ(empty.GetStartMeasure(), 0);
    EXPECT_EQ(empty.GetEndMeasure(), 0);
    EXPECT_STREQ(empty.ClassName(), "FCMusicRegion");

    FCMusicRegion selection, whole;
    ASSERT_TRUE(FCMusicRegion::FillFromHost(&selection, &whole));
    // The selection and the whole document are both filled from a single host call. The count has
    // to be read here, before LoadSelection below goes to the host again.
    EXPECT_EQ(h.Calls("FX_GetCurERegions"), 1);
    EXPECT_EQ(selection.GetStartMeasure(), 10);
    EXPECT_EQ(selection.GetEndMeasure(), 20);
    EXPECT_EQ(selection.GetStartSlot(), 1);
    EXPECT_EQ(selection.GetEndSlot(), 2);
    EXPECT_EQ(selection.GetDocumentID(), 3);
    EXPECT_EQ(whole.GetStartMeasure(), 1);
    EXPECT_EQ(whole.GetEndMeasure(), 40);
    // Slots count from 1 and the end is included, so three staves give an end slot of 3.
    EXPECT_EQ(whole.GetEndSlot(), 3);
    EXPECT_EQ(whole.GetDocumentID(), 3);

    FCMusicRegion again;
    ASSERT_TRUE(again.LoadSelection());
    EXPECT_TRUE(again.IsEqual(&selection));
    // Moving the end by one measure is enough to make two otherwise identical regions unequal.
    again.SetEndMeasure(21);
    EXPECT_FALSE(again.IsEqual(&selection));
}

TEST(MusicRegion, WithoutTheHostCallTheRegionsStayEmpty) {
    TestHost h(Doc(0x12050000, kScore), {"FX_GetCurERegions"});
    FCMusicRegion selection, whole;
    // A word is planted first so that the selection is not in its new state when the call fails;
    // the failed fill must leave the region empty and not half filled. The document number is set
    // all the same.
    PutWord(&selection, 4, 9);
    EXPECT_FALSE(FCMusicRegion::FillFromHost(&selection, &whole));
    EXPECT_EQ(selection.GetStartMeasure(), 0);
    EXPECT_EQ(whole.GetEndMeasure(), 0);
    EXPECT_EQ(selection.GetDocumentID(), 3);
}

TEST(MusicRegion, EqualityGoesThroughTheStavesTheSlotsName) {
    TestHost h(Doc(0x12050000, kScore));
    FCMusicRegion a, b;
    ASSERT_TRUE(a.LoadWholeDocument());
    // The structure is copied, so changes made to one region afterwards do not reach the other.
    b.SetStructure(a.GetStructure());
    EXPECT_TRUE(a.IsEqual(&b));
    // Slots beyond the score name no staff, the same for both.
    a.SetStartSlot(5);
    b.SetStartSlot(6);
    a.SetEndSlot(7);
    b.SetEndSlot(9);
    EXPECT_TRUE(a.IsEqual(&b));
    // Slot 2 names staff 6, while slot 5 of the other region names none, so the two now differ.
    b.SetStartSlot(2);
    EXPECT_FALSE(a.IsEqual(&b));
    // Starting again from identical structures leaves the end position, the word at offset 16, as
    // the single difference.
    b.SetStructure(a.GetStructure());
    PutWord(&b, 16, static_cast<uint16_t>(b.GetEndPosition() - 1));
    EXPECT_FALSE(a.IsEqual(&b)) << "only the end position differs";
    EXPECT_FALSE(a.IsEqual(nullptr));
}

TEST(Measures, CountAndListAgreeWithTheDocument) {
    {
        TestHost h(Doc(0x12050000, R"("measures": 40)"));
        FCBrowserMeasures browser;
        EXPECT_EQ(browser.CountMeasures(), 40);
        EXPECT_STREQ(browser.ClassName(), "FCBrowserMeasures");
        // ForEach goes on while Iterate answers true. Measures 1 to 11 do, and measure 12 stops
        // the walk without being counted, which gives 11. FindFirst asks Test instead and stops at
        // 7.
        struct Until12 : FCIteratorHandler {
            bool Iterate(__FCBase* item) override { return static_cast<FCMeasure*>(item)->GetRecordNumber() < 12; }
            bool Test(__FCBase* item) override { return static_cast<FCMeasure*>(item)->GetRecordNumber() == 7; }
        } handler;
        EXPECT_EQ(browser.ForEach(&handler), 11);
        __FCBase* found = browser.FindFirst(&handler);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(static_cast<FCMeasure*>(found)->GetRecordNumber(), 7);
        // The measure found is handed over to the caller, who has to delete it.
        delete found;
    }
    {
        // An empty document must give zero from both the count and the full load, with no measure
        // made up in between.
        TestHost h(Doc(0x12050000, R"("measures": 0)"));
        FCBrowserMeasures browser;
        EXPECT_EQ(browser.CountMeasures(), 0);
        FCMeasures measures;
        EXPECT_EQ(measures.LoadAll(), 0);
    }
}

TEST(Parts, SwitchOnceAndBackInTheSameDocument) {
    TestHost h(Doc(0x12050000, kScore));
    FCPart score(0);
    EXPECT_EQ(score.GetDocumentID(), 3);
    EXPECT_EQ(score.GetPreviousPartID(), FCPart::kNothingRemembered);
    // Nothing has been remembered yet, so switching back must not reach the host.
    score.SwitchBack();
    EXPECT_EQ(h.Calls("FX_SetCurrentPartID"), 0);

    score.SwitchTo();
    EXPECT_EQ(h.doc.currentPart, 0);
    // The second switch finds the part already current. It must neither call the host nor
    // overwrite the remembered part 1 with 0, or switching back would lead nowhere.
    score.SwitchTo();
    EXPECT_EQ(h.Calls("FX_SetCurrentPartID"), 1);
    EXPECT_EQ(score.GetPreviousPartID(), 1);
    score.SwitchBack();
    EXPECT_EQ(h.doc.currentPart, 1);
    // The first switch back used up the remembered part, so this one does nothing and the count
    // stays at two: one call there and one back.
    score.SwitchBack();
    EXPECT_EQ(h.Calls("FX_SetCurrentPartID"), 2);

    // Another document is current: neither way switches, and the part stays remembered.
    score.SwitchTo();
    h.doc.id = 4;
    score.SwitchBack();
    EXPECT_EQ(h.doc.currentPart, 0);
    EXPECT_EQ(score.GetPreviousPartID(), 1);

    // -1 stands for the current part and is resolved when the object is made: part 0 is current by
    // now, in document 4. It therefore equals a new part 0, but not the part 0 made while document
    // 3 was current.
    FCPart current(-1);
    EXPECT_EQ(current.GetPartID(), 0);
    FCPart same(0);
    EXPECT_TRUE(current.IsSameClass(&same));
    FCPart other(2);
    EXPECT_FALSE(current.IsSameClass(&other));
    EXPECT_FALSE(current.IsSameClass(&score)) << "made in another document";
    EXPECT_FALSE(current.IsSameClass(nullptr));
}

TEST(Parts, WithoutTheHostThePartIsMinusOne) {
    TestHost h(Doc(0x12050000, kScore), {"FX_GetCurrentPartID", "FX_GetCurrentEnigmaDocument"});
    FCPart part(-1);
    EXPECT_EQ(part.GetPartID(), -1);
    EXPECT_EQ(part.GetDocumentID(), 0);
    // With -1 left unresolved, the switch still asks the host once and remembers -1 as the
    // previous part. The host's refusal is not reported back, and its current part stays 1.
    part.SwitchTo();
    EXPECT_EQ(part.GetPreviousPartID(), -1);
    EXPECT_EQ(h.Calls("FX_SetCurrentPartID"), 1);
    EXPECT_EQ(h.doc.currentPart, 1) << "the host refuses part -1";
}

TEST(Fonts, NamesAndNumbersThroughTheHost) {
    TestHost h(Doc(0x12050000, kScore));
    FCFontInfo font;
    EXPECT_STREQ(font.GetName(), "Times New Roman");
    EXPECT_EQ(font.GetSize(), 12);
    EXPECT_EQ(font.GetEffects(), 0);
    EXPECT_STREQ(font.ClassName(), "__FCBase");

    font.SetNameByFontID(2);
    EXPECT_STREQ(font.GetName(), "Arial");
    EXPECT_EQ(font.GetFontID(), 2);
    // The document has no font 77, so the name falls back to the default rather than keeping Arial
    // from the call before.
    font.SetNameByFontID(77);
    EXPECT_STREQ(font.GetName(), "Times New Roman");

    FCFontPrefs prefs;
    ASSERT_TRUE(prefs.Load(FCFontPrefs::kMeasureNumberFont));
    FCFontInfo numbers;
    prefs.GetFontInfo(&numbers);
    EXPECT_STREQ(numbers.GetName(), "Arial");
    EXPECT_EQ(numbers.GetSize(), 10);
    // The stored effects value 3 is bold (1) and italic (2) together.
    EXPECT_TRUE(numbers.GetBold());
    EXPECT_TRUE(numbers.GetItalic());
    // A failed load also takes back the loaded state that the successful load above had set.
    EXPECT_FALSE(prefs.Load(31));
    EXPECT_FALSE(prefs.IsLoaded());
}

TEST(Fonts, MissingHostFunctionsGiveTheDefaults) {
    TestHost h(Doc(0x12050000, kScore), {"FX_FontNameToNum", "FX_FontNumToName"});
    FCFontInfo font;
    font.SetName("Arial");
    EXPECT_EQ(font.GetFontID(), -1);
    // Font 2 is Arial in the document, but without the lookup its name cannot be found; the
    // default replaces the name set above.
    font.SetNameByFontID(2);
    EXPECT_STREQ(font.GetName(), "Times New Roman");
}

TEST(Enclosures, TagShapeAndCopies) {
    FCEnclosure e;
    EXPECT_EQ(e.Tag(), 0x6F744465u);
    // The tag belongs to the object and can be changed for each one, while a new enclosure starts
    // with the default checked above.
    e.SetCustomTag(0x6F744466);
    EXPECT_EQ(e.Tag(), 0x6F744466u);
    EXPECT_FALSE(e.IsView());

    uint8_t bytes[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFA, 0xBC};
    FCEnclosure view;
    // The view works directly on the caller's array, which must outlive its use. Shape is the low
    // nibble of byte 10: 0xFA reads as 0xA, and setting 1 gives 0xF1, with the high nibble and
    // byte 11 kept.
    view.SetLocation(bytes);
    EXPECT_EQ(view.GetShape(), 0xA);
    view.SetShape(1);
    EXPECT_EQ(bytes[10], 0xF1);
    EXPECT_EQ(bytes[11], 0xBC);
    // Copying fills the target's own 12 bytes and marks it as loaded. The view stays not loaded,
    // since its bytes never came from a load.
    e.CopyDataFrom(&view);
    EXPECT_EQ(std::memcmp(e.GetBytes(), bytes, 12), 0);
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_FALSE(view.IsLoaded());
}

TEST(ClassNames, IdentityFollowsTheNameTheClassAnswers) {
    FCFontInfo a, b;
    FCUndoBlock block;
    EXPECT_TRUE(a.IsSameClass(&b));
    // Sameness is decided by the class name answered, not by the C++ type. Two unrelated classes
    // that answer the same name count as the same, so a true result alone does not justify a cast.
    EXPECT_TRUE(a.IsSameClass(&block));
    FCMeasure measure;
    FCStaff staff;
    EXPECT_FALSE(measure.IsSameClass(&staff));
    // The measure is cut to 16 bits: 70000 - 65536 = 4464.
    FCCell cell(70000, -1);
    EXPECT_STREQ(cell.ClassName(), "FCCell");
    EXPECT_EQ(static_cast<int16_t>(cell.GetMeasure()), 4464) << "the low 16 bits name the measure";
}

}  // namespace
