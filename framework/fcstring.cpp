#include "framework/fcstring.h"

#include <cstdio>
#include <cstring>
#include <utility>

FCString::FCString() { SetCString(""); }

FCString::FCString(const char* text) { SetCString(text); }

FCString::~FCString() = default;

void FCString::Clear() {
    buffer_.reset();
    length_ = 0;
    capacity_ = 0;
}

void FCString::EnsureCapacity(uint32_t n) {
    if (capacity_ > n + 1) return;
    uint32_t capacity = ((n + 10) / 10) * 10;
    // A text that keeps growing (a long line read byte by byte, a line built from many
    // pieces) would be copied over and over in steps of ten: once it holds text, the buffer
    // grows by at least half its size, so that growing to any length stays linear.
    if (length_ > 0) {
        uint64_t grown = (static_cast<uint64_t>(capacity_) * 3 / 2 + 9) / 10 * 10;
        if (grown > capacity && grown <= UINT32_MAX) capacity = static_cast<uint32_t>(grown);
    }
    std::unique_ptr<uint16_t[]> buffer(new uint16_t[capacity]);
    for (uint32_t i = 0; i < length_ && i < capacity; ++i) buffer[i] = buffer_[i];
    buffer_ = std::move(buffer);
    capacity_ = capacity;
}

void FCString::SetLength(uint32_t n) {
    if (n > length_ || buffer_ == nullptr) return;
    length_ = n;
    buffer_[n] = 0;
}

void FCString::SetCString(const char* text) {
    if (text == nullptr) {
        Clear();
        return;
    }
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    length_ = 0;
    EnsureCapacity(n);
    for (uint32_t i = 0; i < n; ++i) buffer_[i] = static_cast<unsigned char>(text[i]);
    length_ = n;
    buffer_[n] = 0;
}

void FCString::AppendCString(const char* text) {
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    EnsureCapacity(length_ + n);
    for (uint32_t i = 0; i < n; ++i) buffer_[length_ + i] = static_cast<unsigned char>(text[i]);
    length_ += n;
    buffer_[length_] = 0;
}

void FCString::SetUTF16(const uint16_t* text) {
    uint32_t n = 0;
    while (text[n] != 0) n++;
    SetUTF16(text, n);
}

void FCString::SetUTF16(const uint16_t* text, uint32_t n) {
    length_ = 0;
    EnsureCapacity(n);
    for (uint32_t i = 0; i < n; ++i) buffer_[i] = text[i];
    length_ = n;
    buffer_[n] = 0;
}

void FCString::GetUTF16(uint16_t* destination) const {
    for (uint32_t i = 0; i < length_; ++i) destination[i] = buffer_[i];
    destination[length_] = 0;
}

const char* FCString::GetCString() {
    // Made whole before the old one goes: a refused allocation leaves the old text in place.
    std::unique_ptr<char[]> narrow(new char[length_ + 1]);
    for (uint32_t i = 0; i < length_; ++i) narrow[i] = static_cast<char>(buffer_[i] & 0xFF);
    narrow[length_] = 0;
    narrow_ = std::move(narrow);
    return narrow_.get();
}

void FCString::SetString(const FCString* other) {
    // Assigning a string to itself keeps it (growing first would drop the units).
    if (other == this) return;
    if (other == nullptr || other->length_ == 0 || other->buffer_ == nullptr) {
        length_ = 0;
        if (buffer_ != nullptr) buffer_[0] = 0;
        return;
    }
    length_ = 0;
    EnsureCapacity(other->length_ + 1);
    std::memcpy(buffer_.get(), other->buffer_.get(), (other->length_ + 1) * sizeof(uint16_t));
    length_ = other->length_;
}

void FCString::AppendString(const FCString* other) {
    uint32_t n = other->length_;
    if (n == 0 || other->buffer_ == nullptr) return;
    EnsureCapacity(length_ + n);
    // The other may be this string itself: copy from a snapshot of its units.
    const uint16_t* source = other->buffer_.get();
    for (uint32_t i = 0; i < n; ++i) buffer_[length_ + i] = source[i];
    length_ += n;
    buffer_[length_] = 0;
}

void FCString::SetInteger(int32_t value) {
    length_ = 0;
    if (buffer_ != nullptr) buffer_[0] = 0;
    char digits[16];
    (void)std::snprintf(digits, sizeof digits, "%d", value);  // 16 bytes hold any int32_t
    for (const char* p = digits; *p != 0; ++p) {
        if (length_ + 2 >= capacity_) {
            uint32_t capacity = ((length_ + 11) / 10) * 10;
            std::unique_ptr<uint16_t[]> buffer(new uint16_t[capacity]);
            for (uint32_t i = 0; i < length_; ++i) buffer[i] = buffer_[i];
            buffer_ = std::move(buffer);
            capacity_ = capacity;
        }
        buffer_[length_] = static_cast<unsigned char>(*p);
        length_++;
        buffer_[length_] = 0;
    }
}

void FCString::AppendInteger(int32_t value) {
    FCString number;
    number.SetInteger(value);
    AppendString(&number);
}

void FCString::Trim(const char* set) {
    auto inSet = [set](uint16_t unit) { return unit != 0 && unit < 256 && std::strchr(set, unit) != nullptr; };
    while (length_ > 0 && inSet(buffer_[length_ - 1])) {
        length_--;
        buffer_[length_] = 0;
    }
    // The leading characters go in one move, however many there are.
    uint32_t leading = 0;
    while (leading < length_ && inSet(buffer_[leading])) leading++;
    if (leading == 0) return;
    for (uint32_t i = leading; i < length_; ++i) buffer_[i - leading] = buffer_[i];
    length_ -= leading;
    buffer_[length_] = 0;
}

void FCString::TrimWhitespace() { Trim(" \r\n\t"); }

void FCString::TrimLineEnds() { Trim("\r\n"); }

const uint16_t* TextUnits(const FCString* text) {
    static const uint16_t kEmpty[1] = {0};
    return text != nullptr && text->GetBuffer() != nullptr ? text->GetBuffer() : kEmpty;
}
