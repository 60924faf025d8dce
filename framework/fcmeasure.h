// The host's measure records and the list of all of them.
#ifndef ARDO_FRAMEWORK_FCMEASURE_H
#define ARDO_FRAMEWORK_FCMEASURE_H

#include "framework/fcbasedata.h"

class FCMeasure : public __FCNoInciOther {
public:
    static constexpr uint32_t kTag = 0x534F4D53;  // SOMS
    // The flags bit the position tasks set.
    static constexpr uint16_t kFlagPositionsAligned = 0x0400;

    FCMeasure() = default;
    const char* ClassName() const override { return "FCMeasure"; }
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCMeasure(); }
    uint32_t Tag() const override { return kTag; }
    uint32_t Version() const override;
    uint32_t DataSize() const override;

    // The measure flags word; the other bytes are carried as loaded.
    uint16_t GetFlags() const;
    void SetFlags(uint16_t flags);
    const uint8_t* GetRecordBytes() const { return bytes_; }

private:
    int FlagsOffset() const;
    uint8_t bytes_[30] = {};
};

class FCMeasures : public __FCCollectionNoInciOther {
public:
    const char* ClassName() const override { return "FCMeasures"; }
    __FCBaseData* CreateElement() const override { return new FCMeasure(); }
    FCMeasure* GetItemAt(int32_t index) const { return static_cast<FCMeasure*>(__FCCollection::GetItemAt(index)); }
};

#endif
