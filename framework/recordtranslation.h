// The layer between the record classes and the host's record functions. Most records pass
// straight through; some preference records are kept by the host as runs of 12-byte pieces,
// or member by member in words of several pieces, and are assembled on load and taken apart
// on save here.
#ifndef ARDO_FRAMEWORK_RECORDTRANSLATION_H
#define ARDO_FRAMEWORK_RECORDTRANSLATION_H

#include <cstdint>

namespace record {

// The record-function forms every record class uses instead of host::FX_LoadEData and
// host::FX_SaveEData. size: in, the room of the buffer in bytes; out, the size the record has.
int32_t LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version);
int32_t SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version);

// The piece tag "ot" followed by two characters.
constexpr uint32_t PieceTag(char first, char second) {
    return 0x6F740000u | (static_cast<uint32_t>(static_cast<uint8_t>(first)) << 8) | static_cast<uint8_t>(second);
}

// A preference record kept as consecutive whole pieces.
struct PieceRun {
    uint32_t tag;
    char piece[2];
    int count;
    // Start instance: 0, or the record number minus 1 when byNumber.
    bool byNumber;
    // Record numbers accepted: any when limit is 0; n = 1 .. limit otherwise.
    int limit;
};

// One member of a preference record assembled from words of pieces.
struct FieldEntry {
    char piece[2];
    int16_t number;  // 0 stands for -2, the number every preference piece has
    int16_t instance;
    uint16_t offset;  // of the member in the preference record
    uint16_t word;    // first 16-bit word in the piece, 0 to 5
    uint16_t size;    // 2 or 4
    uint32_t conversion;
};

struct FieldTable {
    uint32_t tag;
    const FieldEntry* entries;
    int count;
    uint32_t reportedSize;  // the sum of the member sizes
};

// The tables, for the tests that check them against the records they describe.
const PieceRun* FindPieceRun(uint32_t tag);
const FieldTable* FindFieldTable(uint32_t tag, int16_t recordNumber);
int FieldTableCount();
const FieldTable* FieldTableAt(int index);

}  // namespace record

#endif
