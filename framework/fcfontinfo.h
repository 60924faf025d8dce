// A font by name, size and effects, converted to and from the host's font numbers.
#ifndef ARDO_FRAMEWORK_FCFONTINFO_H
#define ARDO_FRAMEWORK_FCFONTINFO_H

#include "framework/fcbase.h"

#include <cstdint>

class FCFontInfo : public __FCBase {
public:
    static constexpr int kNameSize = 256;
    static constexpr int16_t kEffectBold = 0x0001;
    static constexpr int16_t kEffectItalic = 0x0002;

    FCFontInfo();

    // The host's name for the font number; "Times New Roman" when the host has none. The
    // number is kept: a font named by its number is written back with that number.
    void SetNameByFontID(int16_t number);
    // The host's number for the name; -1 when the host cannot tell.
    int16_t GetFontID() const;

    const char* GetName() const { return name_; }
    // Cut to 255 bytes; null gives the empty name. The font is then the one of that name.
    void SetName(const char* name);
    int16_t GetSize() const { return size_; }
    void SetSize(int16_t size) { size_ = size; }
    int16_t GetEffects() const { return effects_; }
    void SetEffects(int16_t effects) { effects_ = effects; }
    bool GetBold() const { return (effects_ & kEffectBold) != 0; }
    void SetBold(bool on);
    bool GetItalic() const { return (effects_ & kEffectItalic) != 0; }
    void SetItalic(bool on);

    // Reads and writes a host font triple (font number, size, effects; little-endian words).
    // A font named by its number is written back with that number, without asking the host:
    // the host's 8-bit name may not hold the font's real name (characters its code page lacks
    // become "?"), may be shared by several numbers, or the number may be unknown to it, and a
    // change of size or effects must not move the text to some other font. A font named by
    // its name is written with the host's number for that name.
    void ReadTriple(const uint8_t* triple);
    void WriteTriple(uint8_t* triple) const;
    // Whether writing the font asks the host for a number (it is named by its name).
    bool NeedsNumberLookUp() const { return !namedByNumber_; }

private:
    char name_[kNameSize];
    int16_t size_ = 12;
    int16_t effects_ = 0;
    bool namedByNumber_ = false;
    int16_t number_ = 0;
};

#endif
