// Manual edits of one measure number on one staff (moved, forced to show or hide), and the
// lists of them for one cell or the whole document.
#ifndef ARDO_FRAMEWORK_FCSEPARATEMEASURENUMBER_H
#define ARDO_FRAMEWORK_FCSEPARATEMEASURENUMBER_H

#include "framework/fcbasedata.h"

class FCSeparateMeasureNumber : public __FCCellDetail {
public:
    static constexpr uint32_t kTag = 0x44034D49;  // 'D', 3, 'M', 'I'
    static constexpr uint32_t kSize = 30;
    // Manual changes other than the position.
    static constexpr uint16_t kFlagsOtherEdits = 0x0007;

    FCSeparateMeasureNumber();
    const char* ClassName() const override { return "FCSeparateMeasureNumber"; }
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCSeparateMeasureNumber(); }
    uint32_t Tag() const override { return kTag; }
    uint32_t DataSize() const override { return kSize; }
    // Saves always send the whole record.
    uint32_t LoadedSize() const override { return kSize; }

    int16_t GetRegionID() const { return Word(0); }
    void SetRegionID(int16_t id) { SetWord(0, id); }
    int16_t GetHorizontalOffset() const { return Word(2); }
    void SetHorizontalOffset(int16_t value) { SetWord(2, value); }
    int16_t GetVerticalOffset() const { return Word(4); }
    void SetVerticalOffset(int16_t value) { SetWord(4, value); }
    uint16_t GetFlags() const { return GetRecordWord(bytes_, 8); }
    void SetFlags(uint16_t flags) { SetRecordWord(bytes_, 8, flags); }

    int16_t GetStaff() const { return GetKeyWord(0); }
    int16_t GetMeasure() const { return GetKeyWord(1); }
    int16_t GetInstance() const { return GetKeyWord(2); }
    const uint8_t* GetRecordBytes() const { return bytes_; }
    uint8_t* GetRecordBytes() { return bytes_; }

private:
    int16_t Word(int offset) const { return static_cast<int16_t>(GetRecordWord(bytes_, offset)); }
    void SetWord(int offset, int16_t value) { SetRecordWord(bytes_, offset, static_cast<uint16_t>(value)); }
    uint8_t bytes_[kSize];
};

class FCSeparateMeasureNumbers : public __FCCollectionCellDetail {
public:
    const char* ClassName() const override { return "FCSeparateMeasureNumbers"; }
    __FCBaseData* CreateElement() const override { return new FCSeparateMeasureNumber(); }
    // Every cell of the document: measures in list order, and staves within each measure.
    int32_t LoadAll() override;
    FCSeparateMeasureNumber* GetItemAt(int32_t index) const {
        return static_cast<FCSeparateMeasureNumber*>(__FCCollection::GetItemAt(index));
    }
};

#endif
