/*
 * Holds a font as a name, a size and an effects word, and converts it to and from the six-byte
 * triple in a host record. Each way of naming the font also settles where its number comes from.
 * WriteTriple follows that choice, either reusing the stored number or asking the host.
 */
#include "framework/fcfontinfo.h"

#include "framework/fcbasedata.h"
#include "shell/hostfunctions.h"

#include <cstring>

namespace {
const char kDefaultName[] = "Times New Roman";
}

FCFontInfo::FCFontInfo() { SetName(kDefaultName); }

void FCFontInfo::SetName(const char* name) {
    namedByNumber_ = false;
    std::memset(name_, 0, sizeof name_);
    if (name == nullptr) return;
    size_t n = 0;
    while (n < sizeof name_ - 1 && name[n] != 0) n++;
    std::memcpy(name_, name, n);
}

void FCFontInfo::SetNameByFontID(int16_t number) {
    char buffer[kNameSize] = {};
    const bool known = host::FX_FontNumToName(number, buffer) != 0;
    if (known) {
        buffer[kNameSize - 1] = 0;  // whatever the host wrote, the name ends in the buffer
        SetName(buffer);
    } else {
        SetName(kDefaultName);
    }
    // Must come after SetName, which clears this flag; set earlier it would be lost, and a number
    // unknown to the host would be replaced by the one for the default name.
    namedByNumber_ = true;
    number_ = number;
}

int16_t FCFontInfo::GetFontID() const { return static_cast<int16_t>(host::FX_FontNameToNum(name_)); }

void FCFontInfo::SetBold(bool on) {
    // Leaves the other effect bits alone: 3 with bold turned off becomes 2, still italic.
    effects_ = static_cast<int16_t>(on ? (effects_ | kEffectBold) : (effects_ & ~kEffectBold));
}

void FCFontInfo::SetItalic(bool on) {
    effects_ = static_cast<int16_t>(on ? (effects_ | kEffectItalic) : (effects_ & ~kEffectItalic));
}

void FCFontInfo::ReadTriple(const uint8_t* triple) {
    SetNameByFontID(static_cast<int16_t>(GetRecordWord(triple, 0)));
    size_ = static_cast<int16_t>(GetRecordWord(triple, 2));
    effects_ = static_cast<int16_t>(GetRecordWord(triple, 4));
}

void FCFontInfo::WriteTriple(uint8_t* triple) const {
    const int16_t number = namedByNumber_ ? number_ : GetFontID();
    SetRecordWord(triple, 0, static_cast<uint16_t>(number));
    SetRecordWord(triple, 2, static_cast<uint16_t>(size_));
    SetRecordWord(triple, 4, static_cast<uint16_t>(effects_));
}
