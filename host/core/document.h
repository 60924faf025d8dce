// The open document of the host: the records a notation program keeps for one score, in the
// layouts of the host version the document was made for, and the document file (JSON) that
// holds them between sessions.
//
// Records are addressed as the plug-in addresses them: tag and key words. Measures are kept
// sparsely (a measure whose record is all zero but for nothing stored costs nothing), so that
// documents of 32767 measures open at once.
#ifndef ARDO_HOST_DOCUMENT_H
#define ARDO_HOST_DOCUMENT_H

#include "host/core/session.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mnhost {

using Bytes = std::vector<uint8_t>;

// The host's one reader and writer of the little-endian words in record bytes.
inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint16_t Get16(const Bytes& b, int offset) { return Get16(b.data() + offset); }
inline void Put16(Bytes* b, int offset, uint16_t value) {
    (*b)[offset] = static_cast<uint8_t>(value & 0xFF);
    (*b)[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Record tags the host knows by layout.
constexpr uint32_t kTagMeasure = 0x534F4D53;         // SOMS
constexpr uint32_t kTagStaff = 0x534F4953;           // SOIS
constexpr uint32_t kTagPart = 0x6F747044;            // otpD
constexpr uint32_t kTagEnclosure = 0x6F744465;       // otDe
constexpr uint32_t kTagRegion = 0x534F4D4E;          // SOMN
constexpr uint32_t kTagFontPrefs = 0x70666466;       // pfdf
constexpr uint32_t kTagSeparateNumber = 0x44034D49;  // D ^C M I: a cell detail

// The version word of every record the host keeps without a layout of its own.
constexpr uint32_t kGenericRecordVersion = kDefaultHostVersion;
// The font preference number of the default measure-number font.
constexpr int16_t kMeasureNumberFontPref = 30;
// The end position the host puts into a selection structure: the end of the last measure.
constexpr int32_t kSelectionEndPosition = 0x7FFFFFFF;

// A record's layout for one host version: the version word the caller must send and the
// record's size. size 0: the size is the stored record's own (records without a layout).
struct RecordLayout {
    uint32_t version = 0;
    uint32_t size = 0;
};
RecordLayout LayoutFor(uint32_t tag, uint32_t hostVersion);
// Cell details are keyed by (staff, measure, instance); every other record by (number, instance).
bool IsCellDetail(uint32_t tag);

// Record key: (number, instance, unused) or, for a cell detail, (staff, measure, instance).
struct RecordKey {
    int16_t a = 0;
    int16_t b = 0;
    int16_t c = 0;
    bool operator<(const RecordKey& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return c < o.c;
    }
    bool operator==(const RecordKey& o) const { return a == o.a && b == o.b && c == o.c; }
};

struct Staff {
    int16_t number = 1;
    Bytes record;  // the staff record in the document's layout; flags word at 22
};

// The selection in the score: measures and staff slots, both inclusive.
struct Selection {
    bool present = false;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int16_t firstSlot = 0;
    int16_t lastSlot = 0;
    bool operator==(const Selection& o) const {
        return present == o.present && (!present || (firstMeasure == o.firstMeasure && lastMeasure == o.lastMeasure &&
                                                     firstSlot == o.firstSlot && lastSlot == o.lastSlot));
    }
};

// What an open edit block needs to put the document back: the state before the block of
// everything a change has touched since, each noted once, at its first change. Cancelling
// then costs what the block changed, not what the document holds.
struct EditJournal {
    int32_t measureCount = 0;
    Selection selection;
    int16_t currentPart = 0;
    bool stavesNoted = false;
    std::vector<Staff> staves;
    // Per measure or record: whether it existed before the block, and its bytes then.
    std::map<int16_t, std::pair<bool, Bytes>> measures;
    std::map<std::pair<uint32_t, RecordKey>, std::pair<bool, Bytes>> records;
    // Cell details' origins (Document::DetailOrigin) as they were, the same way.
    std::map<std::pair<uint32_t, RecordKey>, std::pair<bool, int32_t>> origins;
};

// Field offsets of a measure number region record, per layout.
struct RegionLayout {
    uint32_t size;
    bool oldest;     // one settings block, flags word holds style and show bits
    bool wideText;   // prefix and suffix in UTF-16 units
    int blockSize;   // settings block (0 in the oldest layout)
    int partsBlock;  // offset of the parts block
    int showFlags;   // offset of the show flags word inside a block
    int first, end, startChar, startCharSize, base, offset, prefix, suffix, textBytes, styleFlags, id;
    int oldestFont, oldestPosition, oldestEnclosure;  // oldest layout only
};
const RegionLayout& RegionLayoutFor(uint32_t hostVersion);

struct Document {
    uint32_t hostVersion = kDefaultHostVersion;
    int16_t id = 0;
    int32_t measureCount = 0;   // measures 1..measureCount
    std::vector<Staff> staves;  // in slot order: slot 1 is staves[0]
    int16_t currentPart = 0;
    std::map<int16_t, std::string> fonts;  // font number -> name
    Selection selection;

    // Measure records that are not all zero, by measure number (sparse).
    std::map<int16_t, Bytes> measures;
    // Every other record, by tag and key: parts (number = part id), font preferences, regions,
    // separate measure numbers, enclosures and any tag the host keeps without knowing it.
    std::map<uint32_t, std::map<RecordKey, Bytes>> records;

    // The record functions' model. A key names a record; loading, saving, creating, deleting
    // and walking follow the host's rules. They answer false without changing anything when
    // the record, the size or the key is not acceptable.
    uint32_t RecordSize(uint32_t tag, const RecordKey& key) const;  // 0: no such record
    bool Exists(uint32_t tag, const RecordKey& key) const;
    bool Read(uint32_t tag, const RecordKey& key, Bytes* out) const;
    bool Write(uint32_t tag, const RecordKey& key, const uint8_t* data, uint32_t size);
    bool Create(uint32_t tag, RecordKey* key, const uint8_t* data, uint32_t size);
    bool Remove(uint32_t tag, const RecordKey& key);
    bool Next(uint32_t tag, RecordKey* key) const;

    // The edit block's journal: started when a block opens, handed over when it ends (the
    // changes stay; the host keeps the journal as the undo step, so that ending a block costs
    // nothing however much it changed), rolled back when it is cancelled (the records,
    // measures and staves are as they were when it opened; a selection or a current part
    // that no longer fits the document goes back too).
    void StartJournal();
    std::unique_ptr<EditJournal> EndJournal();
    void RollBack();
    // Undo and redo of an ended block's step: the document takes the state the journal
    // noted of everything the step touched, and the journal takes the document's, so that
    // swapping again puts the step back (host/core/undo.cpp).
    void SwapJournal(EditJournal* journal);
    bool Journaling() const { return journal_.open != nullptr; }

    // Where the cell detail at the key came from: the instance it had when the document was
    // read, or, for one created since, a negative number of its own. Removing a detail moves
    // the later ones of its cell up by one place; this follows each through that, so that a
    // report can tell the detail that stayed from the one that went.
    int32_t DetailOrigin(uint32_t tag, const RecordKey& key) const;

    // Direct access for tests and tools: stores any tag's record (no layout checks).
    void SetRecord(uint32_t tag, const RecordKey& key, const Bytes& bytes);
    const Bytes* FindRecord(uint32_t tag, const RecordKey& key) const;

    // Helpers over the model.
    int StaffSlot(int16_t staffNumber) const;  // 1-based; 0 when absent
    int16_t HighestPartId() const;
    bool HasPart(int16_t part) const;
    uint16_t MeasureFlags(int16_t measure) const;
    // The number text the host shows at a measure ("" when no region covers it).
    std::string MeasureNumberText(int16_t measure) const;

private:
    // Removes the separate measure numbers on a staff (or in a measure) that goes away.
    void RemoveManualEdits(bool onStaff, int16_t number);
    // Note what a change is about to replace, when a block is open.
    void NoteMeasure(int16_t measure);
    void NoteStaves();
    void NoteRecord(uint32_t tag, const RecordKey& key);
    void NoteOrigin(uint32_t tag, const RecordKey& key);
    // Sets a detail's origin; one that is its own key's instance needs no entry.
    void SetDetailOrigin(uint32_t tag, const RecordKey& key, int32_t origin);

    // Only the details whose origin is not their own instance: those moved up or created.
    std::map<std::pair<uint32_t, RecordKey>, int32_t> detailOrigins_;
    int32_t detailsCreated_ = 0;
    // A copy of the document is a document of its own, outside any edit block.
    struct JournalSlot {
        std::unique_ptr<EditJournal> open;
        JournalSlot() = default;
        JournalSlot(const JournalSlot&) {}
        JournalSlot& operator=(const JournalSlot& other) {
            if (this != &other) open.reset();
            return *this;
        }
        JournalSlot(JournalSlot&&) noexcept = default;
        JournalSlot& operator=(JournalSlot&&) noexcept = default;
    } journal_;
};

// A measure number region's fields, as the document file names them.
struct FontTriple {
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
};
struct RegionBlock {
    FontTriple fonts[3];
    uint16_t showFlags = 0;
    int16_t positions[2] = {0, 0};
    Bytes enclosures[2] = {Bytes(12, 0), Bytes(12, 0)};
};
struct RegionFields {
    int16_t id = 0;
    int16_t first = 0;
    int16_t end = 0;     // last + 1
    int16_t offset = 0;  // start number - 1
    uint32_t startChar = 0;
    uint16_t base = 0;
    uint16_t styleFlags = 0;
    std::u16string prefix, suffix;
    RegionBlock score, parts;
};
RegionFields DecodeRegion(const Bytes& record, uint32_t hostVersion);
// Writes the fields into the record, leaving the bytes the host does not interpret as they are.
void EncodeRegion(const RegionFields& fields, uint32_t hostVersion, Bytes* record);
// The numbering style (0 to 4) the stored base, start character and flags give; -1 for none.
int RegionStyle(const RegionFields& fields);
void ApplyRegionStyle(int style, RegionFields* fields);
// The text a region shows for a number, prefix and suffix applied.
std::string RegionNumberText(const RegionFields& fields, int number);
// The numbering style's name as the plug-in's popup lists it ("1, 2, 3, 4"); null outside 0 to 4.
const char* RegionStyleName(int style);
// Record bytes as lower-case hex digits, two per byte.
std::string BytesToHex(const Bytes& bytes);

// Parses a document file's text; false with one clear line "FILE: FIELD: problem".
bool ParseDocument(const std::string& text, const std::string& fileName, Document* doc, std::string* error);
bool LoadDocumentFile(const std::string& path, Document* doc, std::string* error);
// The document file form, every field in order, with the records' bytes as `raw`.
std::string DocumentToJson(const Document& doc);
// The same written as it goes, without the final line feed; every line after the first is
// indented by `indent` (the form as a member of another object).
void WriteDocumentJson(std::ostream& out, const Document& doc, const std::string& indent);
bool SaveDocumentFile(const Document& doc, const std::string& path, std::string* error);

std::string Utf16ToUtf8(const std::u16string& text);
bool Utf8ToUtf16(const std::string& text, std::u16string* out);
// The host's one UTF-8 decoder, a sequence at a time: the code point at text[at] and the bytes
// it takes, or why there is none there. A sequence cut off by the end counts as that, however
// its bytes look.
enum class Utf8Step { kDecoded, kBadLead, kCutOff, kBadContinuation };
Utf8Step DecodeUtf8At(const std::string& text, size_t at, uint32_t* codePoint, size_t* length);
// The code point as one unit or a surrogate pair.
void AppendUtf16(uint32_t codePoint, std::u16string* out);

}  // namespace mnhost

#endif
