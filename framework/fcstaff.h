// The host's staff records and the list of all of them.
#ifndef ARDO_FRAMEWORK_FCSTAFF_H
#define ARDO_FRAMEWORK_FCSTAFF_H

#include "framework/fcbasedata.h"

class FCStaff : public __FCNoInciOther {
public:
    static constexpr uint32_t kTag = 0x534F4953;  // SOIS
    // The flags bit the position tasks test.
    static constexpr uint16_t kFlagMeasureNumbers = 0x0400;

    FCStaff() = default;
    const char* ClassName() const override { return "FCStaff"; }
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCStaff(); }
    uint32_t Tag() const override { return kTag; }
    uint32_t Version() const override;
    uint32_t DataSize() const override;
    // Staves have no number 1 to start from: the walk starts before the first one.
    bool LoadFirst() override;

    // Slots 23 and 24: the words at offsets 94 and 98.
    virtual int16_t GetWord94() const;
    virtual int16_t GetWord98() const;

    // The staff flags word.
    uint16_t GetFlags() const { return GetRecordWord(bytes_, 22); }
    const uint8_t* GetRecordBytes() const { return bytes_; }

private:
    uint8_t bytes_[136] = {};
};

class FCStaves : public __FCCollectionNoInciOther {
public:
    const char* ClassName() const override { return "FCStaves"; }
    __FCBaseData* CreateElement() const override { return new FCStaff(); }
    FCStaff* GetItemAt(int32_t index) const { return static_cast<FCStaff*>(__FCCollection::GetItemAt(index)); }
};

#endif
