// Selection, score view, fonts, document, parts and edit blocks.
//
// The host's region structure (20 bytes, little-endian): start reference, start slot, start
// measure, start position (32-bit), end reference, end slot, end measure, end position. This
// host has one staff system per document, so both references are 0; a selection covers whole
// measures, so the start position is 0 and the end position kSelectionEndPosition.
#include "host/core/codepage.h"
#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"

#include <cstring>
#include <memory>

namespace {

mnhost::Document* OpenDocument() {
    mnhost::Session* session = mnhost::CurrentSession();
    return session ? session->document : nullptr;
}

// Messages gather on the session in call order. Without a session the text is dropped, so callers
// need not check for one first.
void Complain(const std::string& text) {
    if (mnhost::Session* session = mnhost::CurrentSession()) session->hostComplaints.push_back(text);
}

// The low byte goes first whatever the machine's own byte order. The cast to unsigned comes before
// the shift so that a negative value splits by its bit pattern: -2 is 0xFFFE and is written as FE
// FF.
void Put16(uint8_t* p, int16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}
void Put32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}
// Signed, so that a word of 0xFFFF counts as -1 and fails the lower bounds in FX_SetCurERegion
// instead of passing for 65535.
int16_t SignedWord(const uint8_t* p) { return static_cast<int16_t>(mnhost::Get16(p)); }

// The caller's buffer must hold 20 bytes. The start position takes four of them, from 6 to 9, so
// the end half begins at offset 10, and the end position fills bytes 16 to 19.
void FillRegion(uint8_t* out, int16_t firstSlot, int16_t firstMeasure, int16_t lastSlot, int16_t lastMeasure) {
    std::memset(out, 0, 20);
    Put16(out + 0, 0);
    Put16(out + 2, firstSlot);
    Put16(out + 4, firstMeasure);
    Put32(out + 6, 0);
    Put16(out + 10, 0);
    Put16(out + 12, lastSlot);
    Put16(out + 14, lastMeasure);
    Put32(out + 16, mnhost::kSelectionEndPosition);
}

int CodePage() {
    mnhost::Session* session = mnhost::CurrentSession();
    return session ? session->codePage : mnhost::kDefaultCodePage;
}

// An 8-bit text of the plug-in, in the host's code page, up to its terminator or the limit.
std::string EightBitToUtf8(const char* text, size_t limit) {
    // The limit is tested before the byte, so a text without a terminator is never read at or past
    // text[limit].
    size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return mnhost::Utf16ToUtf8(mnhost::FromCodePage(text, n, CodePage()));
}

// Undo names are short; a name without its terminator within this many units is cut there.
constexpr size_t kNameLimit = 1024;

// Opens the edit block for both forms of the start call; the function name serves only the
// complaints. Blocks do not nest: a second start is refused and leaves the open block, its name
// and its journal as they were, because every check comes before the first change. A session set
// to refuse edits answers 0 without a complaint.
int32_t StartEdit(const char* function, const std::string& name) {
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr) return 0;
    if (session->refuseEdit) return 0;
    if (session->editOpen) {
        Complain(std::string(function) + ": refused, the edit block \"" + session->editName + "\" is still open");
        return 0;
    }
    if (session->document == nullptr) {
        Complain(std::string(function) + ": refused, no document is open");
        return 0;
    }
    session->editOpen = true;
    session->editName = name;
    // The journal begun here is what FX_EndFinaleEdit turns into an undo step and what
    // CancelEditBlock rolls back.
    session->document->StartJournal();
    return 1;
}

}  // namespace

// Either region pointer may be null when the caller does not want that answer. Having no selection
// is not a failure: the region comes back all zero with result 1, and FX_SetCurERegion takes an
// all-zero region as "select nothing", so what is read here can be handed back there.
int16_t WINAPI FX_GetCurERegions(uint32_t* value, void* selection, void* wholeDocument, uint32_t version) {
    MNHOST_COUNT("FX_GetCurERegions");
    MNHOST_CHECK_INTERFACE("FX_GetCurERegions", version);
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr) return 0;
    if (value) *value = 0;
    if (selection) {
        if (doc->selection.present)
            FillRegion(static_cast<uint8_t*>(selection), doc->selection.firstSlot, doc->selection.firstMeasure,
                       doc->selection.lastSlot, doc->selection.lastMeasure);
        else
            std::memset(selection, 0, 20);
    }
    // Slots and measures count from 1, and an empty range is 0..0. With 3 staves and 40 measures
    // the region is slots 1..3, measures 1..40; without staves the slots are 0..0.
    if (wholeDocument)
        FillRegion(static_cast<uint8_t*>(wholeDocument), doc->staves.empty() ? 0 : 1, doc->measureCount > 0 ? 1 : 0,
                   static_cast<int16_t>(doc->staves.size()), static_cast<int16_t>(doc->measureCount));
    return 1;
}

// The two position fields, at offsets 6 and 16, are not read: a region that starts or ends inside
// a measure selects that measure whole. A refused region leaves the present selection in place.
int32_t WINAPI FX_SetCurERegion(const void* region, uint32_t version) {
    MNHOST_COUNT("FX_SetCurERegion");
    MNHOST_CHECK_INTERFACE("FX_SetCurERegion", version);
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr || region == nullptr) return 0;
    const uint8_t* r = static_cast<const uint8_t*>(region);
    static const uint8_t zero[20] = {};
    // This test has to come before the range checks, which would refuse slot 0 and measure 0 and
    // so leave no way to clear the selection.
    if (std::memcmp(r, zero, 20) == 0) {
        doc->selection = mnhost::Selection{};
        return 1;
    }
    const int16_t startRef = SignedWord(r), startSlot = SignedWord(r + 2), startMeasure = SignedWord(r + 4);
    const int16_t endRef = SignedWord(r + 10), endSlot = SignedWord(r + 12);
    // Not const, because the end may be cut back below. In a document of 40 measures, 38..32767
    // becomes 38..40, but 41..50 is refused: the start itself must lie in the document.
    int16_t endMeasure = SignedWord(r + 14);
    const int16_t slots = static_cast<int16_t>(doc->staves.size());
    std::string problem;
    // The tests form one chain, so a region with several faults is reported for the first of them
    // only.
    if (startRef != 0 || endRef != 0)
        problem = "references " + std::to_string(startRef) + ", " + std::to_string(endRef) + " are not this host's (0)";
    else if (startSlot < 1 || endSlot < startSlot || endSlot > slots)
        problem = "slots " + std::to_string(startSlot) + ".." + std::to_string(endSlot) + " are outside 1.." +
                  std::to_string(slots);
    else if (startMeasure < 1 || startMeasure > doc->measureCount || endMeasure < startMeasure)
        problem = "measures " + std::to_string(startMeasure) + ".." + std::to_string(endMeasure) +
                  " do not lie in 1.." + std::to_string(doc->measureCount);
    if (!problem.empty()) {
        Complain("FX_SetCurERegion: refused, " + problem);
        return 0;
    }
    // A selection running past the last measure ends at the last measure, as in the score view.
    if (endMeasure > doc->measureCount) endMeasure = static_cast<int16_t>(doc->measureCount);
    // The values go in by position, measures before slots, which is the reverse of their order in
    // the region.
    doc->selection = mnhost::Selection{true, startMeasure, endMeasure, startSlot, endSlot};
    return 1;
}

// The region argument is ignored and the whole document window is redrawn. The call is counted on
// the session even when there is no dialog side to draw on.
int32_t WINAPI FX_RedrawMusic(const void*, uint32_t version) {
    MNHOST_COUNT("FX_RedrawMusic");
    MNHOST_CHECK_INTERFACE("FX_RedrawMusic", version);
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr) return 0;
    session->redraws++;
    if (session->dialogs != nullptr) mnhost::RedrawDocumentWindow(session->dialogs->documentWindow);
    return 1;
}

// Neither number is checked against the document; both are recorded as given, each call
// overwriting the last. The window follows the measure alone, and the staff is only recorded.
int32_t WINAPI FX_ScrollTo(int32_t measure, int32_t staff, uint32_t version) {
    MNHOST_COUNT("FX_ScrollTo");
    MNHOST_CHECK_INTERFACE("FX_ScrollTo", version);
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr) return 0;
    session->scrolled = true;
    session->scrolledMeasure = measure;
    session->scrolledStaff = staff;
    if (session->dialogs != nullptr) mnhost::ScrollDocumentWindowTo(session->dialogs->documentWindow, measure);
    return 1;
}

// Slots count from 1 and the staves vector from 0, so slot 1 answers with staves[0].number. The
// answer 0 stands for failure.
int16_t WINAPI FX_SlotToInst(int32_t slot, int32_t reference, uint32_t version) {
    MNHOST_COUNT("FX_SlotToInst");
    MNHOST_CHECK_INTERFACE("FX_SlotToInst", version);
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr || reference != 0) return 0;
    if (slot < 1 || slot > static_cast<int32_t>(doc->staves.size())) return 0;
    return doc->staves[slot - 1].number;
}

// Finds a font by exact comparison in UTF-8, so a name that differs only in case gets a number of
// its own. Names are read up to 256 bytes. Asking can therefore change the document: an unknown
// name is added to its font table.
int16_t WINAPI FX_FontNameToNum(const char* name, uint32_t version) {
    MNHOST_COUNT_OR_FAIL("FX_FontNameToNum", -1);
    MNHOST_CHECK_INTERFACE("FX_FontNameToNum", version);
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr || name == nullptr || name[0] == 0) return -1;
    const std::string text = EightBitToUtf8(name, 256);
    // Starting at 0 makes the first number given out 1 in an empty table. A table that holds 1, 3
    // and 7 gives 8: gaps are not filled, so a new font never takes over a number below one in
    // use.
    int highest = 0;
    for (const auto& font : doc->fonts) {
        if (font.second == text) return font.first;
        if (font.first > highest) highest = font.first;
    }
    // A font used for the first time joins the document's font table.
    if (highest >= 32767) return -1;
    const int16_t number = static_cast<int16_t>(highest + 1);
    doc->fonts[number] = text;
    return number;
}

int16_t WINAPI FX_FontNumToName(int32_t number, char* buffer256, uint32_t version) {
    MNHOST_COUNT("FX_FontNumToName");
    MNHOST_CHECK_INTERFACE("FX_FontNumToName", version);
    mnhost::Document* doc = OpenDocument();
    // The number arrives in 32 bits but the table's key has 16. Without the range test 65537 would
    // be narrowed to 1 and answer with the wrong font's name.
    if (doc == nullptr || buffer256 == nullptr || number < -32768 || number > 32767) return 0;
    auto it = doc->fonts.find(static_cast<int16_t>(number));
    if (it == doc->fonts.end()) return 0;
    std::u16string units;
    mnhost::Utf8ToUtf16(it->second, &units);
    // The limit of 255 keeps the last of the buffer's 256 bytes for the terminator.
    const std::string name = mnhost::ToCodePage(units, CodePage(), 255);
    std::memcpy(buffer256, name.data(), name.size());
    buffer256[name.size()] = 0;
    return 1;
}

int16_t WINAPI FX_GetCurrentEnigmaDocument(uint32_t version) {
    MNHOST_COUNT("FX_GetCurrentEnigmaDocument");
    MNHOST_CHECK_INTERFACE("FX_GetCurrentEnigmaDocument", version);
    mnhost::Document* doc = OpenDocument();
    return doc ? static_cast<int16_t>(doc->id) : int16_t{0};
}

int32_t WINAPI FX_GetCurrentPartID(uint32_t version) {
    MNHOST_COUNT_OR_FAIL("FX_GetCurrentPartID", -1);
    MNHOST_CHECK_INTERFACE("FX_GetCurrentPartID", version);
    mnhost::Document* doc = OpenDocument();
    return doc ? doc->currentPart : 0;
}

int32_t WINAPI FX_SetCurrentPartID(int32_t part, uint32_t version) {
    MNHOST_COUNT("FX_SetCurrentPartID");
    MNHOST_CHECK_INTERFACE("FX_SetCurrentPartID", version);
    mnhost::Document* doc = OpenDocument();
    if (doc == nullptr) return 0;
    // The range is tested first because HasPart is asked with a 16-bit number: 65536 would reach
    // it as 0. A refused call keeps the current part.
    if (part < -32768 || part > 32767 || !doc->HasPart(static_cast<int16_t>(part))) {
        Complain("FX_SetCurrentPartID: refused, the document has no part " + std::to_string(part));
        return 0;
    }
    doc->currentPart = static_cast<int16_t>(part);
    return 1;
}

int32_t WINAPI FX_StartFinaleEdit(const char* name, uint32_t version) {
    MNHOST_COUNT("FX_StartFinaleEdit");
    MNHOST_CHECK_INTERFACE("FX_StartFinaleEdit", version);
    // Only a null name is refused; an empty one opens a block that has no name.
    if (name == nullptr) {
        Complain("FX_StartFinaleEdit: refused, no undo name");
        return 0;
    }
    return StartEdit("FX_StartFinaleEdit", EightBitToUtf8(name, kNameLimit));
}

int32_t WINAPI FX_StartFinaleEdit_UTF16(const uint16_t* name, uint32_t version) {
    MNHOST_COUNT("FX_StartFinaleEdit_UTF16");
    MNHOST_CHECK_INTERFACE("FX_StartFinaleEdit_UTF16", version);
    if (name == nullptr) {
        Complain("FX_StartFinaleEdit_UTF16: refused, no undo name");
        return 0;
    }
    std::u16string units;
    // The limit is tested before the unit is read, as in EightBitToUtf8, but here it counts 16-bit
    // units rather than bytes.
    for (size_t i = 0; i < kNameLimit && name[i] != 0; ++i) units.push_back(static_cast<char16_t>(name[i]));
    return StartEdit("FX_StartFinaleEdit_UTF16", mnhost::Utf16ToUtf8(units));
}

int32_t WINAPI FX_EndFinaleEdit(uint32_t version) {
    MNHOST_COUNT("FX_EndFinaleEdit");
    MNHOST_CHECK_INTERFACE("FX_EndFinaleEdit", version);
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr) return 0;
    if (!session->editOpen) {
        Complain("FX_EndFinaleEdit: refused, no edit block is open");
        return 0;
    }
    // The name has to be stored before editName is cleared below, and undoNames then takes it from
    // the back of this list.
    session->undo.push_back(session->editName);
    session->outcome = "ended";
    session->editOpen = false;
    session->editName.clear();
    if (session->document) {
        // The step and its name are pushed together, so that undoSteps and undoNames stay the same
        // length and an index means the same edit in both.
        session->undoSteps.push_back(session->document->EndJournal());
        session->undoNames.push_back(session->undo.back());
        // The undone steps were recorded against records that this edit may have changed, so they
        // can no longer be replayed.
        session->redoSteps.clear();
        session->redoNames.clear();
    }
    return 1;
}

namespace mnhost {

// Does not check that a block is open; the caller must, as FX_CancelFinaleEdit does. The undo and
// redo lists are not touched, so steps undone earlier can still be redone after a cancelled block.
void CancelEditBlock(Session* session) {
    // The records go back; the view (selection, current part) and the font table stay, as
    // undoing in a notation program leaves them.
    if (session->document) session->document->RollBack();
    session->outcome = "cancelled";
    session->editOpen = false;
    session->editName.clear();
}

}  // namespace mnhost

int32_t WINAPI FX_CancelFinaleEdit(uint32_t version) {
    MNHOST_COUNT("FX_CancelFinaleEdit");
    MNHOST_CHECK_INTERFACE("FX_CancelFinaleEdit", version);
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr) return 0;
    if (!session->editOpen) {
        Complain("FX_CancelFinaleEdit: refused, no edit block is open");
        return 0;
    }
    mnhost::CancelEditBlock(session);
    return 1;
}
