#include "framework/fcmeasurenumberregion.h"

#include "framework/fcfontinfo.h"
#include "framework/fcstring.h"
#include "shell/hostversion.h"

#include <windows.h>

#include <cstring>

namespace {

using Layout = FCMeasureNumberRegion::Layout;

const Layout kCurrentLayout{FCMeasureNumberRegion::kCurrent,
                            350,
                            0x11000000,
                            70,
                            70,
                            66,
                            140,
                            142,
                            144,
                            4,
                            148,
                            150,
                            152,
                            248,
                            344,
                            346,
                            44,
                            48,
                            18,
                            30};
const Layout kMiddleLayout{FCMeasureNumberRegion::kMiddle,
                           196,
                           0x0F000200,
                           66,
                           66,
                           62,
                           132,
                           134,
                           136,
                           2,
                           138,
                           140,
                           142,
                           166,
                           190,
                           192,
                           44,
                           48,
                           18,
                           30};
const Layout kOldestLayout{
    FCMeasureNumberRegion::kOldest, 88, 0x0A000000, 0, 0, 82, 6, 8, 12, 2, 14, 16, 22, 46, 82, 86, 20, 20, 70, 70};

// Prefix and suffix: UTF-16 in the current layout, 8-bit in the others.
constexpr uint32_t kTextUnits = 24;       // units written at most (current layout)
constexpr uint32_t kWideFieldUnits = 48;  // room of the current layout's field
constexpr uint32_t kNarrowField = 24;     // bytes of the 8-bit field, terminator included
constexpr int kFontSize = 6;

struct StyleRow {
    uint16_t base;
    uint16_t startChar;
    uint16_t bits;
};
const StyleRow kStyles[5] = {
    {10, 0x30, FCMeasureNumberRegion::kStyleDigits},          {26, 0x61, FCMeasureNumberRegion::kStyleLettersRepeated},
    {26, 0x41, FCMeasureNumberRegion::kStyleLettersRepeated}, {26, 0x61, FCMeasureNumberRegion::kStyleLettersCounted},
    {26, 0x41, FCMeasureNumberRegion::kStyleLettersCounted},
};
constexpr uint16_t kStyleBits = FCMeasureNumberRegion::kStyleDigits | FCMeasureNumberRegion::kStyleLettersCounted |
                                FCMeasureNumberRegion::kStyleLettersRepeated;

}  // namespace

const Layout& FCMeasureNumberRegion::CurrentLayout() {
    if (!HostVersionFrom(host_version::kPartSettings)) return kOldestLayout;
    if (!HostVersionFrom(host_version::kCurrentRegionLayout)) return kMiddleLayout;
    return kCurrentLayout;
}

uint32_t FCMeasureNumberRegion::GetTextLimit() {
    // The 8-bit field holds its terminator too.
    return CurrentLayout().kind == kCurrent ? kTextUnits : kNarrowField - 1;
}

FCMeasureNumberRegion::FCMeasureNumberRegion() {
    std::memset(bytes_, 0, sizeof bytes_);
    SetDataPointer(bytes_);
    SetLoadedSize(FCMeasureNumberRegion::DataSize());
    for (int view = 1; view <= 4; ++view) GetEnclosure(view);
}

int FCMeasureNumberRegion::BlockOffset(bool parts) const {
    const Layout& l = CurrentLayout();
    return l.blockSize != 0 && parts ? l.partsBlock : 0;
}

uint8_t* FCMeasureNumberRegion::GetBlock(bool parts) {
    return CurrentLayout().blockSize == 0 ? nullptr : bytes_ + BlockOffset(parts);
}

const uint8_t* FCMeasureNumberRegion::GetBlock(bool parts) const {
    return CurrentLayout().blockSize == 0 ? nullptr : bytes_ + BlockOffset(parts);
}

int16_t FCMeasureNumberRegion::GetStartMeasure() const {
    return static_cast<int16_t>(GetRecordWord(bytes_, CurrentLayout().first));
}

void FCMeasureNumberRegion::SetStartMeasure(int16_t measure) {
    SetRecordWord(bytes_, CurrentLayout().first, static_cast<uint16_t>(measure));
}

int16_t FCMeasureNumberRegion::GetStoredEndMeasure() const {
    return static_cast<int16_t>(GetRecordWord(bytes_, CurrentLayout().end));
}

int32_t FCMeasureNumberRegion::GetEndMeasure() const { return static_cast<int32_t>(GetStoredEndMeasure()) - 1; }

void FCMeasureNumberRegion::SetEndMeasure(int16_t last) {
    int16_t end = last == INT16_MAX ? last : static_cast<int16_t>(last + 1);
    SetRecordWord(bytes_, CurrentLayout().end, static_cast<uint16_t>(end));
}

bool FCMeasureNumberRegion::LoadFirst() {
    if (Load(1)) return true;
    // Without this, a document whose region 1 was deleted would look as if it had no regions
    // at all, and every task would work as if the score were not numbered.
    SetKey(0, 0);
    return LoadNext();
}

bool FCMeasureNumberRegion::CoversMeasure(int16_t measure) const {
    // In 32 bits: the 16-bit end minus 1 would turn a region that ends at -32768 into one that
    // runs to 32767, where the tasks and the host see no measure at all.
    return measure <= GetEndMeasure() && measure >= GetStartMeasure();
}

int32_t FCMeasureNumberRegion::GetStartNumber() const {
    return static_cast<int32_t>(static_cast<int16_t>(GetRecordWord(bytes_, CurrentLayout().offset))) + 1;
}

void FCMeasureNumberRegion::SetStartNumber(int32_t number) {
    SetRecordWord(bytes_, CurrentLayout().offset, static_cast<uint16_t>(number - 1));
}

int16_t FCMeasureNumberRegion::GetRegionID() const {
    return static_cast<int16_t>(GetRecordWord(bytes_, CurrentLayout().id));
}

void FCMeasureNumberRegion::SetRegionID(int16_t id) {
    SetRecordWord(bytes_, CurrentLayout().id, static_cast<uint16_t>(id));
}

uint32_t FCMeasureNumberRegion::GetStartCharacter() const {
    const Layout& l = CurrentLayout();
    return l.startCharSize == 4 ? GetRecordLong(bytes_, l.startChar) : GetRecordWord(bytes_, l.startChar);
}

uint16_t FCMeasureNumberRegion::GetBase() const { return GetRecordWord(bytes_, CurrentLayout().base); }

uint16_t FCMeasureNumberRegion::GetStyleFlags() const { return GetRecordWord(bytes_, CurrentLayout().styleFlags); }

void FCMeasureNumberRegion::SetStyleFlags(uint16_t flags) { SetRecordWord(bytes_, CurrentLayout().styleFlags, flags); }

void FCMeasureNumberRegion::SetNumberingStyle(int style) {
    if (style < 0 || style > 4) return;
    const Layout& l = CurrentLayout();
    const StyleRow& row = kStyles[style];
    SetRecordWord(bytes_, l.base, row.base);
    if (l.startCharSize == 4)
        SetRecordLong(bytes_, l.startChar, row.startChar);
    else
        SetRecordWord(bytes_, l.startChar, row.startChar);
    SetStyleFlags(static_cast<uint16_t>((GetStyleFlags() & ~kStyleBits) | row.bits));
}

int FCMeasureNumberRegion::GetNumberingStyle() const {
    uint16_t bits = GetStyleFlags() & kStyleBits;
    for (int style = 0; style < 5; ++style)
        if (kStyles[style].base == GetBase() && kStyles[style].startChar == GetStartCharacter() &&
            kStyles[style].bits == bits)
            return style;
    return -1;
}

namespace {

// Cuts the text to at most n units, one fewer where the cut would part a surrogate pair: half
// a character would be some other text to the host.
// A field that stopped taking units between the two halves of a pair hands over the first
// half alone at its end; it goes the same way.
void CutText(FCString* text, uint32_t n) {
    uint32_t length = text->GetLength();
    const uint16_t* units = text->GetBuffer();
    if (length > n) {
        if (n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF && units[n] >= 0xDC00 && units[n] <= 0xDFFF) --n;
        length = n;
    }
    if (length > 0 && units[length - 1] >= 0xD800 && units[length - 1] <= 0xDBFF) --length;
    if (length != text->GetLength()) text->SetLength(length);
}

// Cuts 8-bit text, one byte a unit, to at most n bytes, fewer where the cut would part a
// character of the host's code page (a lead byte without its second byte would be some other
// text to the host, and would take the terminator after it as its second byte) or, in a text
// that came in wider units, a surrogate pair.
void CutBytes(FCString* text, uint32_t n) {
    const uint32_t length = text->GetLength();
    if (length <= n) return;
    const uint16_t* units = text->GetBuffer();
    uint32_t kept = 0;
    while (kept < length) {
        const uint16_t unit = units[kept];
        const bool pair =
            kept + 1 < length &&
            ((unit >= 0xD800 && unit <= 0xDBFF && units[kept + 1] >= 0xDC00 && units[kept + 1] <= 0xDFFF) ||
             (unit <= 0xFF && IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(unit))));
        const uint32_t size = pair ? 2 : 1;
        if (kept + size > n) break;
        kept += size;
    }
    text->SetLength(kept);
}

}  // namespace

void FCMeasureNumberRegion::SetText(int offset, FCString* text) {
    if (text == nullptr) return;
    FCString working;
    working.SetString(text);
    if (CurrentLayout().kind == kCurrent) {
        CutText(&working, kTextUnits);
        uint32_t n = working.GetLength();
        const uint16_t* units = working.GetBuffer();
        for (uint32_t i = 0; i < n; ++i) SetRecordWord(bytes_, offset + 2 * static_cast<int>(i), units[i]);
        SetRecordWord(bytes_, offset + 2 * static_cast<int>(n), 0);
        return;
    }
    // The terminator must fit in the field too.
    CutBytes(&working, kNarrowField - 1);
    const char* narrow = working.GetCString();
    std::memcpy(bytes_ + offset, narrow, working.GetLength() + 1);
}

void FCMeasureNumberRegion::GetText(int offset, FCString* text) const {
    if (text == nullptr) return;
    if (CurrentLayout().kind == kCurrent) {
        uint16_t units[kWideFieldUnits + 1];
        uint32_t n = 0;
        while (n < kWideFieldUnits && (units[n] = GetRecordWord(bytes_, offset + 2 * static_cast<int>(n))) != 0) n++;
        units[n] = 0;
        text->SetUTF16(units);
        return;
    }
    char narrow[kNarrowField + 1];
    std::memcpy(narrow, bytes_ + offset, kNarrowField);
    narrow[kNarrowField] = 0;
    text->SetCString(narrow);
}

void FCMeasureNumberRegion::SetPrefix(FCString* text) { SetText(CurrentLayout().prefix, text); }
void FCMeasureNumberRegion::SetSuffix(FCString* text) { SetText(CurrentLayout().suffix, text); }
void FCMeasureNumberRegion::GetPrefix(FCString* text) const { GetText(CurrentLayout().prefix, text); }
void FCMeasureNumberRegion::GetSuffix(FCString* text) const { GetText(CurrentLayout().suffix, text); }

void FCMeasureNumberRegion::GetFontInfoAt(FCFontInfo* info, bool parts, int index) const {
    if (info == nullptr || index < 0 || index > 2) return;
    const Layout& l = CurrentLayout();
    int at = l.blockSize == 0 ? 0 : BlockOffset(parts) + kFontSize * index;
    info->ReadTriple(bytes_ + at);
}

void FCMeasureNumberRegion::SetFontInfoAt(FCFontInfo* info, bool parts, int index) {
    if (info == nullptr || index < 0 || index > 2) return;
    const Layout& l = CurrentLayout();
    int at = l.blockSize == 0 ? 0 : BlockOffset(parts) + kFontSize * index;
    info->WriteTriple(bytes_ + at);
}

void FCMeasureNumberRegion::GetFontInfo(FCFontInfo* info, bool parts) const { GetFontInfoAt(info, parts, 0); }
void FCMeasureNumberRegion::SetFontInfo(FCFontInfo* info, bool parts) { SetFontInfoAt(info, parts, 0); }

uint16_t FCMeasureNumberRegion::GetShowFlags(bool parts) const {
    return GetRecordWord(bytes_, BlockOffset(parts) + CurrentLayout().showFlags);
}

void FCMeasureNumberRegion::SetShowFlags(bool parts, uint16_t flags) {
    SetRecordWord(bytes_, BlockOffset(parts) + CurrentLayout().showFlags, flags);
}

bool FCMeasureNumberRegion::GetShowOnTopStaff(bool parts) const {
    uint16_t bit = CurrentLayout().kind == kOldest ? kOldestShowTop : kShowTop;
    return (GetShowFlags(parts) & bit) != 0;
}

bool FCMeasureNumberRegion::GetShowOnBottomStaff(bool parts) const {
    uint16_t bit = CurrentLayout().kind == kOldest ? kOldestShowBottom : kShowBottom;
    return (GetShowFlags(parts) & bit) != 0;
}

int16_t FCMeasureNumberRegion::GetPositionWord(bool parts, int index) const {
    const Layout& l = CurrentLayout();
    return static_cast<int16_t>(GetRecordWord(bytes_, BlockOffset(parts) + (index == 0 ? l.position1 : l.position2)));
}

void FCMeasureNumberRegion::SetPositionWord(bool parts, int index, int16_t value) {
    const Layout& l = CurrentLayout();
    SetRecordWord(bytes_, BlockOffset(parts) + (index == 0 ? l.position1 : l.position2), static_cast<uint16_t>(value));
}

bool FCMeasureNumberRegion::GetPartsFollowScore() const {
    if (CurrentLayout().kind == kOldest) return true;
    return (GetStyleFlags() & kPartsFollowScore) != 0;
}

void FCMeasureNumberRegion::SetPartsFollowScore(bool follow) {
    if (CurrentLayout().kind == kOldest) return;
    uint16_t flags = GetStyleFlags();
    SetStyleFlags(static_cast<uint16_t>(follow ? (flags | kPartsFollowScore) : (flags & ~kPartsFollowScore)));
}

void FCMeasureNumberRegion::CopyAppearanceFrom(const FCMeasureNumberRegion* source) {
    const Layout& l = CurrentLayout();
    if (source == nullptr || l.kind == kOldest) return;
    const bool follows = (source->GetStyleFlags() & kPartsFollowScore) != 0;
    std::memmove(bytes_, source->bytes_, l.blockSize);
    std::memmove(bytes_ + l.partsBlock, source->bytes_ + (follows ? 0 : l.partsBlock), l.blockSize);
    SetPartsFollowScore(follows);
}

FCEnclosure* FCMeasureNumberRegion::GetEnclosure(int view) {
    if (view < 1 || view > 4) return nullptr;
    const Layout& l = CurrentLayout();
    // Views 1 and 3 lie in the score block, 2 and 4 in the parts block; 1 and 2 on A.
    const bool parts = view == 2 || view == 4;
    const int at = BlockOffset(parts) + (view <= 2 ? l.enclosureA : l.enclosureB);
    // The layout follows the running host, so the view is pointed each time it is asked for.
    views_[view - 1].SetLocation(bytes_ + at);
    return &views_[view - 1];
}
