// The host's measure number regions: how a stretch of measures is numbered, separately for
// the score and the linked parts, in the record layout of the running host.
#ifndef ARDO_FRAMEWORK_FCMEASURENUMBERREGION_H
#define ARDO_FRAMEWORK_FCMEASURENUMBERREGION_H

#include "framework/fcbasedata.h"
#include "framework/fcenclosure.h"

#include <cstdint>

class FCFontInfo;
class FCString;

class FCMeasureNumberRegion : public __FCNoInciOther {
public:
    static constexpr uint32_t kTag = 0x534F4D4E;  // SOMN
    static constexpr uint32_t kLargestSize = 350;

    enum LayoutKind { kOldest, kMiddle, kCurrent };

    // Style flags (the oldest layout's single flags word carries them too).
    static constexpr uint16_t kStyleDigits = 0x0080;
    static constexpr uint16_t kStyleLettersCounted = 0x0040;
    static constexpr uint16_t kStyleLettersRepeated = 0x0020;
    static constexpr uint16_t kPartsFollowScore = 0x0002;
    // Show flags of a settings block, and their places in the oldest layout's flags word.
    static constexpr uint16_t kShowTop = 0x2000;
    static constexpr uint16_t kShowBottom = 0x4000;
    static constexpr uint16_t kOldestShowTop = 0x0008;
    static constexpr uint16_t kOldestShowBottom = 0x0004;

    // Field places of one layout; settings-block fields are relative to the block.
    struct Layout {
        LayoutKind kind;
        uint32_t size;
        uint32_t version;
        int blockSize;   // 0: one set of settings (oldest)
        int partsBlock;  // offset of the parts block
        int showFlags;   // in the block; oldest: the flags word
        int first, end, startChar, startCharSize, base, offset, prefix, suffix, styleFlags, id;
        int position1, position2;    // in the block; oldest: its one position word
        int enclosureA, enclosureB;  // in the block; oldest: its one enclosure
    };
    static const Layout& CurrentLayout();
    // How much of a prefix or suffix the host's record layout keeps, in units of its text
    // form: UTF-16 units in the current layout, bytes of 8-bit text in the older ones.
    static uint32_t GetTextLimit();

    FCMeasureNumberRegion();
    const char* ClassName() const override { return "FCMeasureNumberRegion"; }
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCMeasureNumberRegion(); }
    uint32_t Tag() const override { return kTag; }
    uint32_t Version() const override { return CurrentLayout().version; }
    uint32_t DataSize() const override { return CurrentLayout().size; }
    // Region 1, or, when the document has none under that number, the region with the lowest
    // record number: deleting region 1 leaves the others where they are.
    bool LoadFirst() override;

    int16_t GetStartMeasure() const;
    void SetStartMeasure(int16_t measure);
    // The last measure covered: the stored end minus 1.
    int32_t GetEndMeasure() const;
    // Stores last + 1. A 16-bit end cannot hold 32768: a last measure of 32767 stores the
    // end 32767, so that the record stays a region that starts before it ends.
    void SetEndMeasure(int16_t last);
    // The stored end: one past the last measure.
    int16_t GetStoredEndMeasure() const;
    // first <= measure <= the last measure, read as GetEndMeasure reads it: a stored end of
    // -32768 covers nothing, and no region covers measure 32767.
    bool CoversMeasure(int16_t measure) const;
    // The number shown at the first measure: the signed 16-bit offset plus 1, so -32767 to
    // 32768, never wrapped.
    int32_t GetStartNumber() const;
    // Stores number - 1; the caller keeps the number to what StartNumberFits allows.
    void SetStartNumber(int32_t number);
    static bool StartNumberFits(int64_t number) { return number - 1 >= INT16_MIN && number - 1 <= INT16_MAX; }
    int16_t GetRegionID() const;
    void SetRegionID(int16_t id);

    // Style 0 to 4: digits, repeated lower, repeated upper, counted lower, counted upper.
    void SetNumberingStyle(int style);
    // The style the stored base, start character and flags give; -1 for none.
    int GetNumberingStyle() const;
    uint32_t GetStartCharacter() const;
    uint16_t GetBase() const;
    uint16_t GetStyleFlags() const;
    void SetStyleFlags(uint16_t flags);

    void SetPrefix(FCString* text);
    void SetSuffix(FCString* text);
    void GetPrefix(FCString* text) const;
    void GetSuffix(FCString* text) const;

    // The first font of the chosen block (parts ignored in the oldest layout).
    void GetFontInfo(FCFontInfo* info, bool parts) const;
    void SetFontInfo(FCFontInfo* info, bool parts);
    // Font 0, 1 or 2 of the chosen block; the oldest layout has font 0 only and answers it
    // for every index.
    void GetFontInfoAt(FCFontInfo* info, bool parts, int index) const;
    void SetFontInfoAt(FCFontInfo* info, bool parts, int index);

    bool GetShowOnTopStaff(bool parts) const;
    bool GetShowOnBottomStaff(bool parts) const;
    // The chosen block's show flags word; oldest layout: its flags word.
    uint16_t GetShowFlags(bool parts) const;
    void SetShowFlags(bool parts, uint16_t flags);
    // The settings at block offsets 44 (index 0) and 48 (index 1); the oldest layout has one.
    int16_t GetPositionWord(bool parts, int index) const;
    void SetPositionWord(bool parts, int index, int16_t value);

    bool GetPartsFollowScore() const;
    void SetPartsFollowScore(bool follow);

    // The source's score block and the parts settings it shows, and its parts-follow bit.
    void CopyAppearanceFrom(const FCMeasureNumberRegion* source);

    // The enclosure views 1 to 4 (A score, A parts, B score, B parts; the oldest layout's
    // one enclosure for all four), lying on this region's record bytes; null otherwise.
    FCEnclosure* GetEnclosure(int view);

    // The record bytes of the running layout, and a settings block (null in the oldest).
    uint8_t* GetRecordBytes() { return bytes_; }
    const uint8_t* GetRecordBytes() const { return bytes_; }
    uint8_t* GetBlock(bool parts);
    const uint8_t* GetBlock(bool parts) const;

private:
    int BlockOffset(bool parts) const;
    void SetText(int offset, FCString* text);
    void GetText(int offset, FCString* text) const;

    uint8_t bytes_[kLargestSize];
    FCEnclosure views_[4];
};

class FCMeasureNumberRegions : public __FCCollectionNoInciOther {
public:
    const char* ClassName() const override { return "FCMeasureNumberRegions"; }
    __FCBaseData* CreateElement() const override { return new FCMeasureNumberRegion(); }
    FCMeasureNumberRegion* GetItemAt(int32_t index) const {
        return static_cast<FCMeasureNumberRegion*>(__FCCollection::GetItemAt(index));
    }
};

#endif
