/*
 * Keeps a selection as the host's raw 20 bytes and reads or writes fields by byte offset, so the
 * same bytes can go back to the host unconverted. FillFromHost fetches both regions, then stores
 * each through SetStructure and stamps its document.
 */
#include "framework/fcmusicregion.h"

#include "framework/recordbytes.h"
#include "shell/hostfunctions.h"

#include <cstring>

FCMusicRegion::FCMusicRegion() { std::memset(bytes_, 0, sizeof bytes_); }

int16_t FCMusicRegion::Word(int offset) const { return static_cast<int16_t>(GetRecordWord(bytes_, offset)); }

int32_t FCMusicRegion::Long(int offset) const { return static_cast<int32_t>(GetRecordLong(bytes_, offset)); }

void FCMusicRegion::SetWord(int offset, int16_t value) { SetRecordWord(bytes_, offset, static_cast<uint16_t>(value)); }

void FCMusicRegion::SetLong(int offset, int32_t value) { SetRecordLong(bytes_, offset, static_cast<uint32_t>(value)); }

// Leaves the document ID as it was; FillFromHost sets that separately.
void FCMusicRegion::SetStructure(const uint8_t* bytes20) { std::memcpy(bytes_, bytes20, sizeof bytes_); }

bool FCMusicRegion::IsEqual(const FCMusicRegion* other) const {
    if (other == nullptr) return false;
    if (GetStartReference() != other->GetStartReference()) return false;
    // Slots are compared by what they resolve to under each region's own reference, so unequal
    // slot numbers can still match. The document ID takes no part.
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
    // Local buffers give the host two places to fill even when the caller passes null for one.
    uint8_t chosen[kStructureSize] = {};
    uint8_t whole[kStructureSize] = {};
    bool given = host::FX_GetCurERegions(&value, chosen, whole) != 0;
    int16_t document = static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument());
    if (selection != nullptr) {
        // Runs even when the host answers 0, so a failed load also overwrites what the region
        // held.
        selection->SetStructure(chosen);
        selection->SetDocumentID(document);
    }
    if (wholeDocument != nullptr) {
        wholeDocument->SetStructure(whole);
        wholeDocument->SetDocumentID(document);
    }
    return given;
}
