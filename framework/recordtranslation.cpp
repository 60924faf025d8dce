/*
 * Answers loads and saves of records whose tags begin with "pf" from the 12-byte pieces the host
 * holds for them, and leaves other tags to the host. A run copies consecutive whole pieces; a
 * field table moves single members between a packed record and words of pieces, converting some. A
 * request looks for a field table first, then for a run, and a "pf" tag found in neither goes to
 * the host as it is. Piece requests re-enter LoadEData and SaveEData, where their "ot" tags match
 * no table, so the nesting ends there. Nothing is kept between calls.
 */
#include "framework/recordtranslation.h"

#include "framework/recordbytes.h"
#include "shell/hostfunctions.h"

#include <cstring>

namespace record {
namespace {

// The record whose load is judged by what the host wrote: it arrives in a buffer of at least
// this many bytes, cleared before the host is asked.
constexpr uint32_t kClearedTag = 0x4F096649;
constexpr uint32_t kClearedSize = 108;

// Six 16-bit words, so a four-byte member can start at word 4 at the latest, as the one at offset
// 18 of pfDP does.
constexpr uint32_t kPieceSize = 12;
// Pieces of a run are all asked for under this number and differ by instance. In the field tables
// only the FI entries name other numbers: 10, 11 and 12.
constexpr int16_t kPieceNumber = -2;
// Saves with an older version word are the host's own business: no translation.
constexpr uint32_t kTranslatedSaveVersion = 0x08000000;

// Little-endian words of a piece (by index) and of a member (at its address).
uint16_t GetWord(const uint8_t* p, size_t index) { return GetRecordWord(p, static_cast<int>(2 * index)); }
void PutWordAt(uint8_t* p, size_t index, uint16_t value) { SetRecordWord(p, static_cast<int>(2 * index), value); }
void PutWord(uint8_t* p, uint16_t value) { SetRecordWord(p, 0, value); }
// Longs are put together from single bytes, so a member need not sit at a multiple of four: pfDP
// has one at offset 18, pfMS one at offset 50.
uint32_t GetLong(const uint8_t* p) { return GetRecordLong(p, 0); }
void PutLong(uint8_t* p, uint32_t value) { SetRecordLong(p, 0, value); }

constexpr uint32_t kPrefTagHigh = 0x70660000u;  // "pf": every tag that is translated
// The casts through uint8_t keep a negative char from spreading ones over the upper bytes. Case
// counts: Pref('G', 'D') is 0x70664744 and Pref('G', 'd') is 0x70664764, two records with
// different pieces.
constexpr uint32_t Pref(char a, char b) noexcept {
    return kPrefTagHigh | (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 8) | static_cast<uint8_t>(b);
}
// Most loads and saves are of records that are not translated (regions, measures, cells):
// they pass without a look through the tables.
bool MayBeTranslated(uint32_t tag) { return (tag & 0xFFFF0000u) == kPrefTagHigh; }

// Columns: tag, piece characters, piece count, byNumber, limit. pfGG is instances 0 to 10 of piece
// 88, 132 bytes, whatever the record number; record 5 of pfSN is instance 4 of piece 40. Runs with
// byNumber have a count of 1, and need it: the start moves by one instance per record number, so
// longer runs would overlap.
const PieceRun kPieceRuns[] = {
    {Pref('G', 'D'), {'7', '9'}, 1, false, 0},  {Pref('G', 'G'), {'8', '8'}, 11, false, 0},
    {Pref('G', 'b'), {'9', '8'}, 1, true, 4},   {Pref('G', 'd'), {'8', '0'}, 1, false, 0},
    {Pref('G', 's'), {'9', '1'}, 1, false, 1},  {Pref('M', 'M'), {'2', '5'}, 2, false, 0},
    {Pref('N', 'D'), {'0', '4'}, 1, false, 0},  {Pref('N', 'd'), {'6', '6'}, 1, false, 0},
    {Pref('P', 'F'), {'7', '7'}, 4, false, 1},  {Pref('S', 'C'), {'5', '2'}, 2, false, 0},
    {Pref('S', 'N'), {'4', '0'}, 1, true, 128}, {Pref('S', 'P'), {'9', '4'}, 3, false, 0},
    {Pref('S', 'l'), {'2', '6'}, 1, true, 15},  {Pref('T', 'C'), {'8', '6'}, 5, false, 0},
    {Pref('T', 'I'), {'8', '4'}, 4, false, 0},  {Pref('T', 'X'), {'7', '8'}, 8, false, 0},
    {Pref('T', 'p'), {'8', '5'}, 4, false, 0},  {Pref('T', 's'), {'9', '0'}, 1, true, 9},
};

// Field tables: piece characters, piece number (0 = -2), piece instance, member offset, first
// word, member size, conversion.
const FieldEntry kPfPL[] = {
    {{'1', '3'}, 0, 0, 0, 1, 2, 0},  {{'3', '9'}, 0, 0, 2, 3, 2, 0}, {{'3', '6'}, 0, 0, 4, 0, 2, 0},
    {{'3', '6'}, 0, 0, 6, 5, 2, 0},  {{'3', '7'}, 0, 0, 8, 0, 2, 0}, {{'3', '7'}, 0, 0, 10, 1, 2, 0},
    {{'3', '7'}, 0, 0, 12, 2, 2, 0},
};
// Word 5 of piece 06 has no member here; SaveFields hands it back to the host as it was loaded.
const FieldEntry kPf05[] = {
    {{'0', '5'}, 0, 0, 0, 0, 2, 0},  {{'0', '5'}, 0, 0, 2, 1, 2, 0},  {{'0', '5'}, 0, 0, 4, 2, 2, 0},
    {{'0', '5'}, 0, 0, 6, 3, 2, 0},  {{'0', '5'}, 0, 0, 8, 4, 2, 0},  {{'0', '5'}, 0, 0, 10, 5, 2, 0},
    {{'0', '6'}, 0, 0, 12, 0, 2, 0}, {{'0', '6'}, 0, 0, 14, 1, 2, 0}, {{'0', '6'}, 0, 0, 16, 2, 2, 0},
    {{'0', '6'}, 0, 0, 18, 3, 2, 0}, {{'0', '6'}, 0, 0, 20, 4, 2, 0},
};
// The members of one piece need not stand together: piece 68 gives offsets 0 to 6 and then the
// long at 18, after five words of piece 60. The last entry reads instance 4 of piece 77, the one
// just after instances 0 to 3 that the pfPF run uses.
const FieldEntry kPfDP[] = {
    {{'6', '8'}, 0, 0, 0, 0, 2, 0},  {{'6', '8'}, 0, 0, 2, 1, 2, 0},  {{'6', '8'}, 0, 0, 4, 2, 2, 0},
    {{'6', '8'}, 0, 0, 6, 3, 2, 0},  {{'6', '0'}, 0, 0, 8, 0, 2, 0},  {{'6', '0'}, 0, 0, 10, 1, 2, 0},
    {{'6', '0'}, 0, 0, 12, 2, 2, 0}, {{'6', '0'}, 0, 0, 14, 3, 2, 0}, {{'6', '0'}, 0, 0, 16, 4, 2, 0},
    {{'6', '8'}, 0, 0, 18, 4, 4, 1}, {{'6', '0'}, 0, 0, 22, 5, 2, 0}, {{'6', '1'}, 0, 0, 24, 0, 2, 0},
    {{'6', '1'}, 0, 0, 26, 1, 2, 0}, {{'6', '1'}, 0, 0, 28, 2, 2, 0}, {{'6', '1'}, 0, 0, 30, 3, 2, 0},
    {{'6', '1'}, 0, 0, 32, 4, 2, 0}, {{'6', '1'}, 0, 0, 34, 5, 2, 0}, {{'6', '2'}, 0, 0, 36, 0, 2, 0},
    {{'6', '2'}, 0, 0, 38, 1, 2, 0}, {{'6', '2'}, 0, 0, 40, 2, 2, 0}, {{'6', '2'}, 0, 0, 42, 3, 2, 0},
    {{'6', '2'}, 0, 0, 44, 4, 2, 0}, {{'6', '2'}, 0, 0, 46, 5, 2, 0}, {{'6', '3'}, 0, 0, 48, 0, 2, 0},
    {{'6', '3'}, 0, 0, 50, 1, 2, 0}, {{'6', '3'}, 0, 0, 52, 2, 2, 0}, {{'6', '3'}, 0, 0, 54, 3, 2, 0},
    {{'6', '3'}, 0, 0, 56, 4, 2, 0}, {{'6', '3'}, 0, 0, 58, 5, 2, 0}, {{'6', '4'}, 0, 0, 60, 0, 2, 0},
    {{'6', '4'}, 0, 0, 62, 1, 2, 0}, {{'6', '4'}, 0, 0, 64, 2, 2, 0}, {{'6', '4'}, 0, 0, 66, 3, 2, 0},
    {{'6', '4'}, 0, 0, 68, 4, 2, 0}, {{'6', '4'}, 0, 0, 70, 5, 2, 0}, {{'7', '7'}, 0, 4, 72, 0, 4, 1},
};
// The member at offset 12 is the logical opposite of word 1 of piece 36 (conversion 3). That piece
// is shared with pfPL, which owns words 0 and 5, so saving one record must not disturb the other's
// words.
const FieldEntry kPfEX[] = {
    {{'3', '0'}, 0, 0, 0, 0, 2, 0},  {{'3', '0'}, 0, 0, 2, 1, 2, 0},  {{'3', '0'}, 0, 0, 4, 2, 2, 0},
    {{'3', '0'}, 0, 0, 6, 3, 2, 0},  {{'3', '0'}, 0, 0, 8, 4, 2, 0},  {{'3', '0'}, 0, 0, 10, 5, 2, 0},
    {{'3', '6'}, 0, 0, 12, 1, 2, 3}, {{'3', '1'}, 0, 0, 14, 0, 2, 0}, {{'3', '1'}, 0, 0, 16, 1, 2, 0},
    {{'3', '1'}, 0, 0, 18, 2, 2, 0}, {{'3', '1'}, 0, 0, 20, 3, 2, 0}, {{'3', '1'}, 0, 0, 22, 4, 2, 0},
    {{'3', '1'}, 0, 0, 24, 5, 2, 0}, {{'3', '2'}, 0, 0, 26, 0, 2, 0}, {{'3', '2'}, 0, 0, 28, 1, 2, 0},
    {{'3', '2'}, 0, 0, 30, 2, 2, 0}, {{'3', '2'}, 0, 0, 32, 3, 2, 0}, {{'3', '2'}, 0, 0, 34, 4, 2, 0},
    {{'3', '2'}, 0, 0, 36, 5, 2, 0}, {{'3', '3'}, 0, 0, 38, 0, 2, 0}, {{'3', '3'}, 0, 0, 40, 1, 2, 0},
    {{'3', '3'}, 0, 0, 42, 2, 2, 0}, {{'3', '3'}, 0, 0, 44, 3, 2, 0}, {{'3', '3'}, 0, 0, 46, 4, 2, 0},
    {{'3', '3'}, 0, 0, 48, 5, 2, 0},
};
// The longest table, with 49 entries; the done arrays of LoadFields and SaveFields have to be at
// least that long. The conversion 4 members take only the low byte of their word in piece 69.
const FieldEntry kPfMS[] = {
    {{'4', '1'}, 0, 0, 0, 0, 2, 0},   {{'4', '1'}, 0, 0, 2, 1, 2, 0},   {{'4', '1'}, 0, 0, 4, 2, 2, 0},
    {{'4', '1'}, 0, 0, 6, 3, 2, 0},   {{'4', '1'}, 0, 0, 8, 4, 2, 0},   {{'4', '1'}, 0, 0, 10, 5, 2, 0},
    {{'4', '2'}, 0, 0, 12, 0, 2, 0},  {{'4', '2'}, 0, 0, 14, 1, 2, 0},  {{'4', '2'}, 0, 0, 16, 2, 2, 0},
    {{'4', '2'}, 0, 0, 18, 3, 2, 0},  {{'4', '2'}, 0, 0, 20, 4, 2, 0},  {{'4', '2'}, 0, 0, 22, 5, 2, 0},
    {{'4', '3'}, 0, 0, 24, 0, 2, 0},  {{'4', '3'}, 0, 0, 26, 1, 2, 0},  {{'4', '3'}, 0, 0, 28, 2, 2, 0},
    {{'4', '3'}, 0, 0, 30, 3, 2, 0},  {{'4', '3'}, 0, 0, 32, 4, 2, 0},  {{'4', '3'}, 0, 0, 34, 5, 2, 0},
    {{'6', '9'}, 0, 0, 36, 0, 2, 4},  {{'6', '9'}, 0, 0, 38, 4, 2, 0},  {{'6', '9'}, 0, 0, 40, 1, 2, 4},
    {{'6', '9'}, 0, 0, 42, 5, 2, 0},  {{'6', '9'}, 0, 0, 44, 2, 2, 4},  {{'4', '4'}, 0, 0, 46, 0, 2, 0},
    {{'6', '9'}, 0, 0, 48, 3, 2, 4},  {{'7', '0'}, 0, 0, 50, 0, 4, 1},  {{'7', '0'}, 0, 0, 54, 2, 4, 1},
    {{'7', '0'}, 0, 0, 58, 4, 4, 1},  {{'F', 'I'}, 10, 0, 62, 0, 2, 0}, {{'F', 'I'}, 10, 0, 64, 1, 2, 0},
    {{'F', 'I'}, 11, 0, 66, 0, 2, 0}, {{'F', 'I'}, 11, 0, 68, 1, 2, 0}, {{'F', 'I'}, 12, 0, 70, 0, 2, 0},
    {{'4', '4'}, 0, 0, 72, 1, 2, 0},  {{'4', '4'}, 0, 0, 74, 2, 2, 0},  {{'4', '4'}, 0, 0, 76, 3, 2, 0},
    {{'4', '4'}, 0, 0, 78, 4, 2, 0},  {{'4', '4'}, 0, 0, 80, 5, 2, 0},  {{'4', '5'}, 0, 0, 82, 0, 2, 0},
    {{'4', '5'}, 0, 0, 84, 1, 2, 0},  {{'4', '5'}, 0, 0, 86, 2, 2, 0},  {{'4', '5'}, 0, 0, 88, 3, 2, 0},
    {{'4', '5'}, 0, 0, 90, 4, 2, 0},  {{'4', '5'}, 0, 0, 92, 5, 2, 0},  {{'4', '6'}, 0, 0, 94, 0, 2, 0},
    {{'4', '6'}, 0, 0, 96, 1, 2, 0},  {{'4', '6'}, 0, 0, 98, 2, 2, 0},  {{'4', '6'}, 0, 0, 100, 3, 2, 0},
    {{'4', '6'}, 0, 0, 102, 4, 2, 0},
};
// These are all longs with the high word first in the piece: words 0x0001 and 0x8000 make
// 0x00018000, stored little-endian in the record as 00 80 01 00.
const FieldEntry kPfPB[] = {
    {{'5', '0'}, 0, 0, 0, 0, 4, 1},  {{'5', '0'}, 0, 0, 4, 2, 4, 1},  {{'5', '0'}, 0, 0, 8, 4, 4, 1},
    {{'5', '1'}, 0, 0, 12, 0, 4, 1}, {{'5', '1'}, 0, 0, 16, 2, 4, 1}, {{'5', '1'}, 0, 0, 20, 4, 4, 1},
    {{'5', '3'}, 0, 0, 24, 0, 4, 1}, {{'5', '3'}, 0, 0, 28, 2, 4, 1}, {{'5', '3'}, 0, 0, 32, 4, 4, 1},
    {{'5', '4'}, 0, 0, 36, 0, 4, 1}, {{'5', '4'}, 0, 0, 40, 2, 4, 1},
};
// Serves record number 0 of pfPF only. Record number 1 is the run of four pieces 77, also 48
// bytes, so the size does not tell the two apart.
const FieldEntry kPfPF[] = {
    {{'7', '1'}, 0, 0, 0, 0, 4, 1},  {{'7', '1'}, 0, 0, 4, 2, 4, 1},  {{'7', '1'}, 0, 0, 8, 4, 2, 0},
    {{'7', '1'}, 0, 0, 10, 5, 2, 0}, {{'7', '2'}, 0, 0, 12, 0, 2, 0}, {{'7', '2'}, 0, 0, 14, 1, 2, 0},
    {{'7', '2'}, 0, 0, 16, 2, 2, 0}, {{'7', '2'}, 0, 0, 18, 3, 2, 0}, {{'7', '2'}, 0, 0, 20, 4, 2, 0},
    {{'7', '2'}, 0, 0, 22, 5, 2, 0}, {{'7', '3'}, 0, 0, 24, 0, 2, 0}, {{'7', '3'}, 0, 0, 26, 1, 2, 0},
    {{'7', '3'}, 0, 0, 28, 2, 2, 0}, {{'7', '3'}, 0, 0, 30, 3, 2, 0}, {{'7', '3'}, 0, 0, 32, 4, 2, 0},
    {{'7', '3'}, 0, 0, 34, 5, 2, 0}, {{'7', '4'}, 0, 0, 36, 0, 2, 0}, {{'7', '4'}, 0, 0, 38, 1, 2, 0},
    {{'7', '4'}, 0, 0, 40, 2, 2, 0}, {{'7', '4'}, 0, 0, 42, 3, 2, 0}, {{'7', '4'}, 0, 0, 44, 4, 2, 0},
    {{'7', '4'}, 0, 0, 46, 5, 2, 0},
};
// Offsets follow the entries without gaps, here 20 words in 40 bytes. A member put in the middle
// shifts every later offset and the size given in kFieldTables.
const FieldEntry kPfRP[] = {
    {{'5', '5'}, 0, 0, 0, 0, 2, 0},  {{'5', '5'}, 0, 0, 2, 1, 2, 0},  {{'5', '5'}, 0, 0, 4, 2, 2, 0},
    {{'5', '5'}, 0, 0, 6, 3, 2, 0},  {{'5', '5'}, 0, 0, 8, 4, 2, 0},  {{'5', '5'}, 0, 0, 10, 5, 2, 0},
    {{'5', '6'}, 0, 0, 12, 0, 2, 0}, {{'5', '6'}, 0, 0, 14, 1, 2, 0}, {{'5', '6'}, 0, 0, 16, 2, 2, 0},
    {{'5', '6'}, 0, 0, 18, 3, 2, 0}, {{'5', '6'}, 0, 0, 20, 4, 2, 0}, {{'5', '6'}, 0, 0, 22, 5, 2, 0},
    {{'5', '7'}, 0, 0, 24, 0, 2, 0}, {{'5', '7'}, 0, 0, 26, 1, 2, 0}, {{'5', '7'}, 0, 0, 28, 2, 2, 0},
    {{'5', '7'}, 0, 0, 30, 3, 2, 0}, {{'5', '7'}, 0, 0, 32, 4, 2, 0}, {{'5', '7'}, 0, 0, 34, 5, 2, 0},
    {{'5', '8'}, 0, 0, 36, 0, 2, 0}, {{'5', '8'}, 0, 0, 38, 1, 2, 0},
};
// The three FI longs cover words that pfMS also maps, there as single words at offsets 62 to 70.
// Saving one of these records therefore changes what the other loads next.
const FieldEntry kPfSI[] = {
    {{'F', 'I'}, 10, 0, 0, 0, 4, 1}, {{'F', 'I'}, 11, 0, 4, 0, 4, 1}, {{'F', 'I'}, 12, 0, 8, 0, 4, 1},
    {{'1', '9'}, 0, 0, 12, 0, 4, 1}, {{'1', '9'}, 0, 0, 16, 2, 2, 0}, {{'1', '9'}, 0, 0, 18, 3, 2, 0},
    {{'1', '9'}, 0, 0, 20, 4, 2, 0}, {{'1', '9'}, 0, 0, 22, 5, 2, 0}, {{'2', '0'}, 0, 0, 24, 0, 2, 0},
    {{'2', '0'}, 0, 0, 26, 1, 2, 0}, {{'2', '0'}, 0, 0, 28, 2, 2, 0}, {{'2', '0'}, 0, 0, 30, 3, 2, 0},
    {{'2', '0'}, 0, 0, 32, 4, 2, 0}, {{'2', '0'}, 0, 0, 34, 5, 2, 0}, {{'2', '1'}, 0, 0, 36, 0, 2, 0},
    {{'2', '1'}, 0, 0, 38, 1, 2, 0}, {{'2', '1'}, 0, 0, 40, 2, 2, 0}, {{'2', '1'}, 0, 0, 42, 3, 2, 0},
    {{'2', '1'}, 0, 0, 44, 4, 2, 0}, {{'2', '1'}, 0, 0, 46, 5, 2, 0}, {{'2', '2'}, 0, 0, 48, 0, 2, 0},
    {{'2', '2'}, 0, 0, 50, 1, 2, 0}, {{'2', '2'}, 0, 0, 52, 2, 2, 0},
};
// Piece 13 is left out of the sequence because its word 1 is the first member of pfPL. Five longs
// and 38 words make the 96 bytes.
const FieldEntry kPfSS[] = {
    {{'1', '0'}, 0, 0, 0, 0, 4, 1},  {{'1', '0'}, 0, 0, 4, 2, 4, 1},  {{'1', '0'}, 0, 0, 8, 4, 4, 1},
    {{'1', '1'}, 0, 0, 12, 0, 4, 1}, {{'1', '1'}, 0, 0, 16, 2, 4, 1}, {{'1', '1'}, 0, 0, 20, 4, 2, 0},
    {{'1', '1'}, 0, 0, 22, 5, 2, 0}, {{'1', '2'}, 0, 0, 24, 0, 2, 0}, {{'1', '2'}, 0, 0, 26, 1, 2, 0},
    {{'1', '2'}, 0, 0, 28, 2, 2, 0}, {{'1', '2'}, 0, 0, 30, 3, 2, 0}, {{'1', '2'}, 0, 0, 32, 4, 2, 0},
    {{'1', '2'}, 0, 0, 34, 5, 2, 0}, {{'1', '4'}, 0, 0, 36, 0, 2, 0}, {{'1', '4'}, 0, 0, 38, 1, 2, 0},
    {{'1', '4'}, 0, 0, 40, 2, 2, 0}, {{'1', '4'}, 0, 0, 42, 3, 2, 0}, {{'1', '4'}, 0, 0, 44, 4, 2, 0},
    {{'1', '4'}, 0, 0, 46, 5, 2, 0}, {{'1', '5'}, 0, 0, 48, 0, 2, 0}, {{'1', '5'}, 0, 0, 50, 1, 2, 0},
    {{'1', '5'}, 0, 0, 52, 2, 2, 0}, {{'1', '5'}, 0, 0, 54, 3, 2, 0}, {{'1', '5'}, 0, 0, 56, 4, 2, 0},
    {{'1', '5'}, 0, 0, 58, 5, 2, 0}, {{'1', '6'}, 0, 0, 60, 0, 2, 0}, {{'1', '6'}, 0, 0, 62, 1, 2, 0},
    {{'1', '6'}, 0, 0, 64, 2, 2, 0}, {{'1', '6'}, 0, 0, 66, 3, 2, 0}, {{'1', '6'}, 0, 0, 68, 4, 2, 0},
    {{'1', '6'}, 0, 0, 70, 5, 2, 0}, {{'1', '7'}, 0, 0, 72, 0, 2, 0}, {{'1', '7'}, 0, 0, 74, 1, 2, 0},
    {{'1', '7'}, 0, 0, 76, 2, 2, 0}, {{'1', '7'}, 0, 0, 78, 3, 2, 0}, {{'1', '7'}, 0, 0, 80, 4, 2, 0},
    {{'1', '7'}, 0, 0, 82, 5, 2, 0}, {{'1', '8'}, 0, 0, 84, 0, 2, 0}, {{'1', '8'}, 0, 0, 86, 1, 2, 0},
    {{'1', '8'}, 0, 0, 88, 2, 2, 0}, {{'1', '8'}, 0, 0, 90, 3, 2, 0}, {{'1', '8'}, 0, 0, 92, 4, 2, 0},
    {{'1', '8'}, 0, 0, 94, 5, 2, 0},
};

// The entry count comes from the array itself, but the size is given by hand and must equal the
// end of the last member: the buffer checks in LoadFields and SaveFields rely on it alone. For
// pf05, 11 members of 2 bytes make 22.
template <int N>
constexpr FieldTable Table(uint32_t tag, const FieldEntry (&entries)[N], uint32_t size) noexcept {
    return FieldTable{tag, entries, N, size};
}

const FieldTable kFieldTables[] = {
    Table(Pref('0', '5'), kPf05, 22),  Table(Pref('D', 'P'), kPfDP, 76), Table(Pref('E', 'X'), kPfEX, 50),
    Table(Pref('M', 'S'), kPfMS, 104), Table(Pref('P', 'B'), kPfPB, 44), Table(Pref('P', 'F'), kPfPF, 48),
    Table(Pref('P', 'L'), kPfPL, 14),  Table(Pref('R', 'P'), kPfRP, 40), Table(Pref('S', 'I'), kPfSI, 54),
    Table(Pref('S', 'S'), kPfSS, 96),
};

// One unsigned comparison checks both ends, because 0 and negative numbers wrap to large values.
// With limit 4, number 4 gives 3 <= 3 and passes, 5 gives 4 and fails, 0 gives 65535 and fails.
bool RunAccepts(const PieceRun& run, int16_t number) {
    if (run.limit == 0) return true;
    return static_cast<uint16_t>(number - 1) <= static_cast<uint16_t>(run.limit - 1);
}

// Record 9 of pfTs starts at instance 8. Every byNumber run has a limit, and RunAccepts is asked
// first, so the instance cannot come out negative.
int16_t RunStart(const PieceRun& run, int16_t number) {
    return run.byNumber ? static_cast<int16_t>(number - 1) : int16_t{0};
}

uint32_t TagOf(const char piece[2]) { return PieceTag(piece[0], piece[1]); }

// Numbers are compared as the table spells them, before PieceNumber turns 0 into -2. An entry
// written with -2 would count as another piece and cost a second load.
bool SamePiece(const FieldEntry& a, const FieldEntry& b) {
    return a.piece[0] == b.piece[0] && a.piece[1] == b.piece[1] && a.number == b.number && a.instance == b.instance;
}

// Loads a 12-byte piece through the whole layer (the piece tags pass straight through);
// the host's answer does not matter: a piece it cannot give stays zero.
void LoadPiece(uint32_t tag, int16_t number, int16_t instance, uint8_t* piece, uint32_t* reported) {
    std::memset(piece, 0, kPieceSize);
    int16_t key[3] = {number, instance, 0};
    uint32_t size = kPieceSize;
    // The size comes back as the host set it and may exceed the room given; the cut to 12 below
    // keeps the copy in LoadRun inside the piece buffer.
    LoadEData(tag, key, piece, &size, kInterfaceVersion);
    *reported = size < kPieceSize ? size : kPieceSize;
}

// All 12 bytes go out, so the caller must have every word filled: SaveRun takes them from the
// record, SaveFields loads the piece beforehand. The host's answer is dropped.
void SavePiece(uint32_t tag, int16_t number, int16_t instance, const uint8_t* piece) {
    int16_t key[3] = {number, instance, 0};
    SaveEData(tag, key, piece, kPieceSize, kInterfaceVersion);
}

int16_t PieceNumber(const FieldEntry& e) { return e.number == 0 ? kPieceNumber : e.number; }

// The member's bytes from the piece's words.
void LoadMember(const FieldEntry& e, const uint8_t* piece, uint8_t* record) {
    uint16_t w0 = GetWord(piece, e.word);
    if (e.size == 4) {
        uint32_t value = 0;
        if (e.conversion == 1)
            value = (static_cast<uint32_t>(w0) << 16) | GetWord(piece, e.word + 1);
        else if (e.conversion == 2)
            value = (static_cast<uint32_t>(GetWord(piece, e.word + 1)) << 16) | w0;
        PutLong(record + e.offset, value);
        return;
    }
    uint16_t value = 0;
    // Conversion 0 copies the word, 3 turns zero into 1 and anything else into 0, and 4 keeps the
    // low byte, so 0xFFFE loads as 0x00FE.
    if (e.conversion == 0)
        value = w0;
    else if (e.conversion == 3)
        value = w0 == 0 ? 1 : 0;
    else if (e.conversion == 4)
        value = w0 & 0xFF;
    PutWord(record + e.offset, value);
}

// The member back into the piece's words; true when a word changed.
bool SaveMember(const FieldEntry& e, const uint8_t* record, uint8_t* piece) {
    // Comparing before storing is what lets SaveFields skip the save of a piece whose words are
    // already right.
    auto write = [piece](int word, uint16_t value) {
        if (GetWord(piece, word) == value) return false;
        PutWordAt(piece, word, value);
        return true;
    };
    if (e.size == 4) {
        uint32_t value = GetLong(record + e.offset);
        uint16_t high = static_cast<uint16_t>(value >> 16), low = static_cast<uint16_t>(value & 0xFFFF);
        if (e.conversion == 1) {
            // Both halves are written before the results are joined; with the calls inside the ||
            // a changed high word would keep the low word from being written.
            bool a = write(e.word, high);
            bool b = write(e.word + 1, low);
            return a || b;
        }
        if (e.conversion == 2) {
            bool a = write(e.word, low);
            bool b = write(e.word + 1, high);
            return a || b;
        }
        return false;
    }
    uint16_t member = GetWord(record + e.offset, 0);
    if (e.conversion == 0) return write(e.word, member);
    // A nonzero word other than 1 loads as 0 and is saved back as 1, so it counts as changed even
    // if the caller altered nothing.
    if (e.conversion == 3) return write(e.word, member == 0 ? 1 : 0);
    // The low byte is widened with its sign, which undoes the cut made on load: 0x00FE becomes -2
    // and is written as 0xFFFE, so an untouched negative value causes no save.
    if (e.conversion == 4)
        return write(e.word, static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(member & 0xFF))));
    return false;
}

// With no buffer this only answers the size needed. Otherwise true means that the buffer was long
// enough; it does not say that the host had the pieces.
bool LoadRun(const PieceRun& run, int16_t number, void* buffer, uint32_t* size) {
    if (size == nullptr) return false;
    const uint32_t full = kPieceSize * static_cast<uint32_t>(run.count);
    if (buffer == nullptr) {
        *size = full;
        return true;
    }
    // Too small a buffer is refused before anything is written, and *size stays as the caller set
    // it.
    if (*size < full) return false;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const int16_t start = RunStart(run, number);
    for (int i = 0; i < run.count; ++i) {
        uint8_t piece[kPieceSize];
        uint32_t reported = 0;
        // Only the reported bytes are copied. If the host reports 8 for a piece, the last 4 bytes
        // of its place in the buffer keep what the caller had there.
        LoadPiece(TagOf(run.piece), kPieceNumber, static_cast<int16_t>(start + i), piece, &reported);
        std::memcpy(out + size_t{kPieceSize} * i, piece, reported);
    }
    *size = full;
    return true;
}

// Bytes beyond the run's full size are ignored. The pieces are overwritten without being read
// first, since a run owns all their words.
bool SaveRun(const PieceRun& run, int16_t number, const void* buffer, uint32_t size) {
    const uint32_t full = kPieceSize * static_cast<uint32_t>(run.count);
    if (buffer == nullptr || size < full) return false;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    const int16_t start = RunStart(run, number);
    for (int i = 0; i < run.count; ++i)
        SavePiece(TagOf(run.piece), kPieceNumber, static_cast<int16_t>(start + i), in + size_t{kPieceSize} * i);
    return true;
}

// The done marks live per call, so that a load nested inside another cannot disturb it.
constexpr int kMaxEntries = 64;

// Fills the record piece by piece, not member by member: the first entry not yet done picks a
// piece, and every later entry of the same piece is served from that one load. A null buffer asks
// for the size only.
bool LoadFields(const FieldTable& table, void* buffer, uint32_t* size) {
    if (size == nullptr) return false;
    if (buffer == nullptr) {
        *size = table.reportedSize;
        return true;
    }
    // Every member is written: a buffer shorter than the whole record is refused untouched.
    if (*size < table.reportedSize) return false;
    *size = table.reportedSize;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // A table must not have more entries than this array has marks.
    bool done[kMaxEntries] = {};
    for (int i = 0; i < table.count; ++i) {
        if (done[i]) continue;
        const FieldEntry& e = table.entries[i];
        uint8_t piece[kPieceSize];
        uint32_t reported = 0;
        LoadPiece(TagOf(e.piece), PieceNumber(e), e.instance, piece, &reported);
        // Entries before i are all done, so the scan can start at i itself, which matches and gets
        // its mark. For pfDP the first pass serves offsets 0, 2, 4, 6 and 18 from piece 68.
        for (int j = i; j < table.count; ++j) {
            if (done[j] || !SamePiece(e, table.entries[j])) continue;
            LoadMember(table.entries[j], piece, out);
            done[j] = true;
        }
    }
    return true;
}

// Works as load, change, save for each piece, grouped as in LoadFields. Pieces are saved one after
// another, so the host may hold a mix of old and new members until the loop ends.
bool SaveFields(const FieldTable& table, const void* buffer, uint32_t size) {
    // Every member is read: a record shorter than the whole table is refused.
    if (buffer == nullptr || size < table.reportedSize) return false;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    bool done[kMaxEntries] = {};
    for (int i = 0; i < table.count; ++i) {
        if (done[i]) continue;
        const FieldEntry& e = table.entries[i];
        uint8_t piece[kPieceSize];
        uint32_t reported = 0;
        // Loading first keeps the words that no member of this table covers. Without it a save of
        // pfEX would wipe words 0 and 5 of piece 36, which belong to pfPL.
        LoadPiece(TagOf(e.piece), PieceNumber(e), e.instance, piece, &reported);
        bool changed = false;
        for (int j = i; j < table.count; ++j) {
            if (done[j] || !SamePiece(e, table.entries[j])) continue;
            if (SaveMember(table.entries[j], in, piece)) changed = true;
            done[j] = true;
        }
        // Saving an unaltered record normally costs loads only. A piece the host does not have
        // loads as zeros, so it is not created while its members convert to zero words.
        if (changed) SavePiece(TagOf(e.piece), PieceNumber(e), e.instance, piece);
    }
    return true;
}

}  // namespace

// Looks at the tag alone; the caller still has to ask RunAccepts about the record number.
const PieceRun* FindPieceRun(uint32_t tag) {
    if (!MayBeTranslated(tag)) return nullptr;
    for (const PieceRun& run : kPieceRuns)
        if (run.tag == tag) return &run;
    return nullptr;
}

// pfPF is the one tag in both kinds of table: number 0 belongs to the field table, and any other
// number is left for FindPieceRun. The remaining field tables serve every record number.
const FieldTable* FindFieldTable(uint32_t tag, int16_t recordNumber) {
    if (!MayBeTranslated(tag) || (tag == Pref('P', 'F') && recordNumber != 0)) return nullptr;
    for (const FieldTable& table : kFieldTables)
        if (table.tag == tag) return &table;
    return nullptr;
}

int FieldTableCount() { return static_cast<int>(sizeof kFieldTables / sizeof kFieldTables[0]); }

// An index outside the table gives null, negative ones included.
const FieldTable* FieldTableAt(int index) {
    return index >= 0 && index < FieldTableCount() ? &kFieldTables[index] : nullptr;
}

// Answers 1 or 0, whatever nonzero value the host returns. Translation on load does not depend on
// the version, unlike on save.
int32_t LoadEData(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    // A missing key counts as record number 0, which selects the field table for pfPF and is
    // refused by the runs that have a limit.
    const int16_t number = key != nullptr ? key[0] : int16_t{0};
    if (tag == kClearedTag && buffer != nullptr) {
        // The rule clears 108 bytes: a caller that cannot hold them is refused untouched.
        if (size == nullptr || *size < kClearedSize) return 0;
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        std::memset(bytes, 0, kClearedSize);
        // An answer of 0 is overruled if the host wrote anything: one nonzero byte among the 108
        // makes the load count as done. This works only because the bytes were cleared just
        // before.
        if (host::FX_LoadEData(tag, key, buffer, size, version) == 0) {
            for (uint32_t i = 0; i < kClearedSize; ++i)
                if (bytes[i] != 0) return 1;
            return 0;
        }
    }
    // The field tables must come before the runs: record 0 of pfPF would otherwise find the run,
    // whose limit of 1 refuses number 0.
    if (const FieldTable* table = FindFieldTable(tag, number)) return LoadFields(*table, buffer, size) ? 1 : 0;
    if (const PieceRun* run = FindPieceRun(tag)) {
        // A number outside the run's range fails here and is not passed on to the host under the
        // "pf" tag.
        if (!RunAccepts(*run, number)) return 0;
        return LoadRun(*run, number, buffer, size) ? 1 : 0;
    }
    return host::FX_LoadEData(tag, key, buffer, size, version) != 0 ? 1 : 0;
}

// Mirrors LoadEData in the order of its lookups, so a record is taken apart by the same table that
// assembled it.
int32_t SaveEData(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    // Below this version even a "pf" tag goes to the host untouched. Saves of pieces reach the
    // host either way, as their tags are in no table.
    if (version >= kTranslatedSaveVersion) {
        const int16_t number = key != nullptr ? key[0] : int16_t{0};
        if (const FieldTable* table = FindFieldTable(tag, number)) return SaveFields(*table, buffer, size) ? 1 : 0;
        if (const PieceRun* run = FindPieceRun(tag)) {
            if (!RunAccepts(*run, number)) return 0;
            return SaveRun(*run, number, buffer, size) ? 1 : 0;
        }
    }
    return host::FX_SaveEData(tag, key, buffer, size, version) != 0 ? 1 : 0;
}

}  // namespace record
