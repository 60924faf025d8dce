/*
 * Keeps a copy of the host's 20-byte region structure and reads or writes its fields at fixed
 * offsets, low byte first. The header's accessors all go through the word and long helpers here.
 * One host call supplies both the selection and the whole-document region, and comparison asks the
 * host to translate slots.
 */
#include "framework/fcmusicregion.h"

#include "shell/hostfunctions.h"

#include <cstring>

FCMusicRegion::FCMusicRegion() { std::memset(bytes_, 0, sizeof bytes_); }

int16_t FCMusicRegion::Word(int offset) const {
    return static_cast<int16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

// Builds the value unsigned, so a top byte of 0x80 or more is not shifted into a sign bit: FF FF
// FF FF gives -1. Byte access also suits offset 6, which is no multiple of four.
int32_t FCMusicRegion::Long(int offset) const {
    uint32_t value = static_cast<uint32_t>(bytes_[offset]) | (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
                     (static_cast<uint32_t>(bytes_[offset + 2]) << 16) |
                     (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
    return static_cast<int32_t>(value);
}

void FCMusicRegion::SetWord(int offset, int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    bytes_[offset] = static_cast<uint8_t>(v & 0xFF);
    bytes_[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void FCMusicRegion::SetLong(int offset, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

void FCMusicRegion::SetStructure(const uint8_t* bytes20) { std::memcpy(bytes_, bytes20, sizeof bytes_); }

bool FCMusicRegion::IsEqual(const FCMusicRegion* other) const {
    if (other == nullptr) return false;
    if (GetStartReference() != other->GetStartReference()) return false;
    // Slots match by what the host maps them to under their reference, so differing slot numbers
    // can still be equal.
    if (host::FX_SlotToInst(GetStartSlot(), GetStartReference()) !=
        host::FX_SlotToInst(other->GetStartSlot(), other->GetStartReference()))
        return false;
    if (host::FX_SlotToInst(GetEndSlot(), GetEndReference()) !=
        host::FX_SlotToInst(other->GetEndSlot(), other->GetEndReference()))
        return false;
    return GetStartMeasure() == other->GetStartMeasure() && GetEndMeasure() == other->GetEndMeasure() &&
           GetStartPosition() == other->GetStartPosition() && GetEndPosition() == other->GetEndPosition();
}

bool FCMusicRegion::FillFromHost(FCMusicRegion* selection, FCMusicRegion* wholeDocument) {
    uint32_t value = 0;
    uint8_t chosen[kStructureSize] = {};
    uint8_t whole[kStructureSize] = {};
    bool given = host::FX_GetCurERegions(&value, chosen, whole) != 0;
    int16_t document = static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument());
    // Runs whatever the host answered, so a false result still overwrites the region's earlier
    // contents.
    if (selection != nullptr) {
        selection->SetStructure(chosen);
        selection->SetDocumentID(document);
    }
    if (wholeDocument != nullptr) {
        wholeDocument->SetStructure(whole);
        wholeDocument->SetDocumentID(document);
    }
    return given;
}
