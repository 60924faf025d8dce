// Little-endian field access on the bytes of host records and of the host's regions: the
// one reader and writer of words and longs for the whole plug-in.
#ifndef ARDO_FRAMEWORK_RECORDBYTES_H
#define ARDO_FRAMEWORK_RECORDBYTES_H

#include <cstdint>

inline uint16_t GetRecordWord(const uint8_t* data, int offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}
inline void SetRecordWord(uint8_t* data, int offset, uint16_t value) {
    data[offset] = static_cast<uint8_t>(value & 0xFF);
    data[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline uint32_t GetRecordLong(const uint8_t* data, int offset) {
    return GetRecordWord(data, offset) | (static_cast<uint32_t>(GetRecordWord(data, offset + 2)) << 16);
}
inline void SetRecordLong(uint8_t* data, int offset, uint32_t value) {
    SetRecordWord(data, offset, static_cast<uint16_t>(value & 0xFFFF));
    SetRecordWord(data, offset + 2, static_cast<uint16_t>(value >> 16));
}

#endif
