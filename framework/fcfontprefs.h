// The host's font preference records: one font triple per preference number.
#ifndef ARDO_FRAMEWORK_FCFONTPREFS_H
#define ARDO_FRAMEWORK_FCFONTPREFS_H

#include "framework/fcbasedata.h"

class FCFontInfo;

class FCFontPrefs : public __FCPrefsBase {
public:
    static constexpr uint32_t kTag = 0x70666466;  // pfdf
    // The preference that holds the default font of measure numbers.
    static constexpr int16_t kMeasureNumberFont = 30;

    FCFontPrefs() = default;
    const char* ClassName() const override { return "FCFontPrefs"; }
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCFontPrefs(); }
    uint32_t Tag() const override { return kTag; }
    uint32_t DataSize() const override { return 6; }

    int16_t GetFontNumber() const { return static_cast<int16_t>(GetRecordWord(bytes_, 0)); }
    int16_t GetSize() const { return static_cast<int16_t>(GetRecordWord(bytes_, 2)); }
    int16_t GetEffects() const { return static_cast<int16_t>(GetRecordWord(bytes_, 4)); }
    // The font by name (through the host), size and effects.
    void GetFontInfo(FCFontInfo* info) const;

private:
    uint8_t bytes_[6] = {};
};

#endif
