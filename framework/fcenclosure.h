// The host's 12-byte enclosure record: stand-alone in a buffer of its own, or a view on the
// bytes of another record (a measure number region keeps four such views on its record).
#ifndef ARDO_FRAMEWORK_FCENCLOSURE_H
#define ARDO_FRAMEWORK_FCENCLOSURE_H

#include "framework/fcbasedata.h"

class FCEnclosure : public __FCNoInciOther {
public:
    static constexpr uint32_t kTag = 0x6F744465;  // otDe
    static constexpr uint32_t kSize = 12;

    FCEnclosure() = default;
    const char* ClassName() const override { return "FCEnclosure"; }
    uint8_t* DataPointer() override { return location_; }
    __FCBaseData* CreateObject() const override { return new FCEnclosure(); }
    uint32_t Tag() const override { return GetCustomTag() != 0 ? GetCustomTag() : kTag; }
    uint32_t DataSize() const override { return kSize; }

    // Points the enclosure at 12 bytes it does not own; null: back to its own buffer.
    void SetLocation(uint8_t* bytes);
    bool IsView() const { return location_ != own_; }

    // The shape code: the low 4 bits of the word at offset 10.
    int GetShape() const { return GetRecordWord(location_, 10) & 0x000F; }
    void SetShape(int shape);
    const uint8_t* GetBytes() const { return location_; }

private:
    uint8_t own_[kSize] = {};
    uint8_t* location_ = own_;
};

#endif
