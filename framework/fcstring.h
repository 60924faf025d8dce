// The one text type: UTF-16 units, with an 8-bit copy made on demand. No code page is
// involved: a byte and a unit of the same value are the same character, and units above
// 255 keep only their low byte in the 8-bit copy.
#ifndef ARDO_FRAMEWORK_FCSTRING_H
#define ARDO_FRAMEWORK_FCSTRING_H

#include "framework/fcbase.h"

#include <cstdint>
#include <memory>

class FCString : public __FCBase {
public:
    FCString();
    // Convenience: a string holding the 8-bit text, as SetCString makes it.
    explicit FCString(const char* text);
    ~FCString() override;
    const char* ClassName() const override { return "FCString"; }

    void Clear();
    void SetCString(const char* text);
    void AppendCString(const char* text);
    void SetUTF16(const uint16_t* text);
    // The n units as they are, zero units included (text read from a file may hold them).
    void SetUTF16(const uint16_t* text, uint32_t n);
    void GetUTF16(uint16_t* destination) const;
    const char* GetCString();
    void SetString(const FCString* other);
    void AppendString(const FCString* other);
    void SetInteger(int32_t value);
    void AppendInteger(int32_t value);
    void TrimWhitespace();
    void TrimLineEnds();
    uint32_t GetLength() const { return length_; }
    uint32_t GetCapacity() const { return capacity_; }
    void EnsureCapacity(uint32_t n);

    // Direct access for callers that copy the units into host records or dialog calls.
    // Null after Clear until the next assignment or append.
    const uint16_t* GetBuffer() const { return buffer_.get(); }
    // Cuts the text to n units (n not above the length) and writes the terminator.
    void SetLength(uint32_t n);

private:
    void Trim(const char* set);
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
    std::unique_ptr<uint16_t[]> buffer_;
    std::unique_ptr<char[]> narrow_;  // the last GetCString() answer
};

// The units of a text as a terminated text that is never null: an empty one for no string or
// one without a buffer, for the calls that take a text and cannot take null.
const uint16_t* TextUnits(const FCString* text);

class FCStrings : public __FCCollection {
public:
    const char* ClassName() const override { return "FCStrings"; }
    FCString* GetItemAt(int32_t index) const { return static_cast<FCString*>(__FCCollection::GetItemAt(index)); }
};

#endif
