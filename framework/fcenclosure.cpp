/*
 * Points an enclosure at its bytes and patches the shape there.
 */
#include "framework/fcenclosure.h"

void FCEnclosure::SetLocation(uint8_t* bytes) {
    location_ = bytes != nullptr ? bytes : own_;
    // Loads and saves go through this cached pointer.
    SetDataPointer(location_);
}

void FCEnclosure::SetShape(int shape) {
    uint16_t word = GetRecordWord(location_, 10);
    word = static_cast<uint16_t>((word & ~0x000F) | (shape & 0x000F));
    SetRecordWord(location_, 10, word);
}
