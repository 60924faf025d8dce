// A stretch of measures and staves as the host describes a selection: a copy of the host's
// 20-byte region structure and the document it was taken from.
#ifndef ARDO_FRAMEWORK_FCMUSICREGION_H
#define ARDO_FRAMEWORK_FCMUSICREGION_H

#include "framework/fcbase.h"

#include <cstdint>

class FCMusicRegion : public __FCBase {
public:
    static constexpr int kStructureSize = 20;

    FCMusicRegion();
    const char* ClassName() const override { return "FCMusicRegion"; }
    virtual bool IsEqual(const FCMusicRegion* other) const;

    // Fills the selection and the whole-document region (either may be null) from the host's
    // FX_GetCurERegions and stamps each with the current document. A structure the host did
    // not fill is all zero. Answers whether the host gave the regions.
    static bool FillFromHost(FCMusicRegion* selection, FCMusicRegion* wholeDocument);
    bool LoadSelection() { return FillFromHost(this, nullptr); }
    bool LoadWholeDocument() { return FillFromHost(nullptr, this); }

    int16_t GetStartReference() const { return Word(0); }
    int16_t GetStartSlot() const { return Word(2); }
    int16_t GetStartMeasure() const { return Word(4); }
    int32_t GetStartPosition() const { return Long(6); }
    int16_t GetEndReference() const { return Word(10); }
    int16_t GetEndSlot() const { return Word(12); }
    // The last measure, inclusive.
    int16_t GetEndMeasure() const { return Word(14); }
    int32_t GetEndPosition() const { return Long(16); }

    void SetStartSlot(int16_t slot) { SetWord(2, slot); }
    void SetStartMeasure(int16_t measure) { SetWord(4, measure); }
    void SetStartPosition(int32_t position) { SetLong(6, position); }
    void SetEndSlot(int16_t slot) { SetWord(12, slot); }
    void SetEndMeasure(int16_t measure) { SetWord(14, measure); }

    // The host structure as it is handed to FX_SetCurERegion, FX_RedrawMusic and the like.
    const uint8_t* GetStructure() const { return bytes_; }
    uint8_t* GetStructure() { return bytes_; }
    void SetStructure(const uint8_t* bytes20);

    int16_t GetDocumentID() const { return document_; }
    void SetDocumentID(int16_t document) { document_ = document; }

private:
    int16_t Word(int offset) const;
    int32_t Long(int offset) const;
    void SetWord(int offset, int16_t value);
    void SetLong(int offset, int32_t value);

    uint8_t bytes_[kStructureSize];
    int16_t document_ = 0;
};

#endif
