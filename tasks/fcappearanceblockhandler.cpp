#include "tasks/fcappearanceblockhandler.h"

#include "framework/fcfontinfo.h"
#include "framework/fcfontprefs.h"
#include "framework/fcmeasurenumberregion.h"
#include "framework/fcmusicregion.h"
#include "framework/fcstring.h"
#include "taskwindow/tasksettings.h"
#include "tasks/fcregionsblockhandler.h"
#include "tasks/regioncoverage.h"
#include "tasks/taskdescriptions.h"

namespace {

// Style scope values: 1 is the score only, 2 the linked parts only, anything else both.
constexpr int32_t kScopeScoreOnly = 1;
// Scope values are compared only with these two constants, so a 0 or an unknown value from the
// settings acts on both sides.
constexpr int32_t kScopePartsOnly = 2;
// Yes/no values: 2 leaves the effect as it is.
constexpr int32_t kYes = 1;
// A value that is neither 1 nor 2 switches the effect off, since ApplyFontStyle tests for this
// constant first and then for kYes.
constexpr int32_t kDontAffect = 2;

// Asked afresh at each use and not stored, so the answer follows the layout in force when a task
// runs.
bool OldestLayout() { return FCMeasureNumberRegion::CurrentLayout().kind == FCMeasureNumberRegion::kOldest; }

// The fonts of a side that the appearance tasks change: the first, and the second where the
// layout has one; the third is never touched.
int FontsToChange() { return OldestLayout() ? 1 : 2; }

// Reads each font of the side, lets the change work on it and writes it back, its font number
// going through the host's font table again.
template <typename Change>
void ChangeFonts(FCMeasureNumberRegion* region, bool parts, Change change) {
    // Changes the region object only; nothing reaches the document until the caller saves the
    // region.
    for (int index = 0; index < FontsToChange(); ++index) {
        FCFontInfo font;
        // Reading first means that whatever the change does not set goes back as it was: a new
        // size keeps the font's name and style.
        region->GetFontInfoAt(&font, parts, index);
        change(&font);
        region->SetFontInfoAt(&font, parts, index);
    }
}

// The sides a style scope names. The oldest layout keeps one font for score and parts: it is
// changed once, so that a relative size is not applied to it twice.
void SidesOfScope(int32_t scope, bool* score, bool* parts) {
    *score = scope != kScopePartsOnly;
    *parts = scope != kScopeScoreOnly && !(*score && OldestLayout());
}

}  // namespace

bool FCAppearanceBlockHandler::ApplyToCovered(FCMusicRegion* selection, RegionRoutine routine) {
    return ChangeCoveredRegions(selection,
                                [this, routine](FCMeasureNumberRegion* region) { return (this->*routine)(region); });
}

bool FCAppearanceBlockHandler::ApplyToCoveredSides(FCMusicRegion* selection, int32_t scope, SideRoutine routine) {
    return ChangeCoveredRegions(selection, [this, scope, routine](FCMeasureNumberRegion* region) {
        return ApplyToScope(region, scope, routine);
    });
}

// Runs the routine once for each side the scope names, score first. Each run saves the region
// itself, so with both sides the region is saved twice and the second run works on the result of
// the first.
RegionWrite FCAppearanceBlockHandler::ApplyToScope(FCMeasureNumberRegion* region, int32_t scope, SideRoutine routine) {
    bool score = false, parts = false;
    // In the oldest layout a scope of both gives score only, so a relative size of 150 turns 12
    // into 18 and not into 27. Parts only still gives parts there, so the single shared font is
    // changed once in that case too.
    SidesOfScope(scope, &score, &parts);
    RegionWrite result = kRegionUnchanged;
    if (score) result = (this->*routine)(region, false);
    // A refused score save ends here, before the parts side is changed.
    if (result == kRegionRefused || !parts) return result;
    const RegionWrite partsWrite = (this->*routine)(region, true);
    // An unchanged parts side must not hide a saved score side, so the first result stands then.
    // Otherwise the parts result wins: saved followed by refused gives refused, which stops the
    // walk over the regions.
    return partsWrite == kRegionUnchanged ? result : partsWrite;
}

RegionWrite FCAppearanceBlockHandler::ApplyNumberingStyle(FCMeasureNumberRegion* region) {
    const int32_t style = GetTaskSettings().numberingStyle;
    // The setting is the same for every region, so a value outside 0 to 4 leaves them all unsaved
    // and Execute answers false.
    if (style < 0 || style > 4) return kRegionUnchanged;
    region->SetNumberingStyle(style);
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyPrefixSuffix(FCMeasureNumberRegion* region) {
    // Both texts are written, also when empty; the region cuts them to what its layout holds.
    TaskSettings& s = GetTaskSettings();
    region->SetPrefix(&s.prefix);
    region->SetSuffix(&s.suffix);
    // Saved even when both texts equal the old ones, so a single covered region is enough for the
    // task to succeed.
    return SaveRegion(region);
}

// Does not use ApplyToScope: the same font is copied to every place, so both sides can be set
// first and saved together.
RegionWrite FCAppearanceBlockHandler::ApplyDefaultFont(FCMeasureNumberRegion* region) {
    FCFontPrefs prefs;
    // On failure the key goes on with its second word lowered by one, so that the record following
    // that position is this very one if the host still has it.
    if (!prefs.Load(FCFontPrefs::kMeasureNumberFont)) {
        // A preference the host still names was refused, not missing.
        prefs.NoteRefusedIfNamedAfter(prefs.GetKeyWord(0), static_cast<int16_t>(prefs.GetKeyWord(1) - 1),
                                      prefs.GetKeyWord(2));
        // There is no font to copy, so the region stays as it is. This is not kRegionRefused, so
        // the walk goes on to the next region.
        return kRegionUnchanged;
    }
    FCFontInfo font;
    prefs.GetFontInfo(&font);
    bool score = false, parts = false;
    SidesOfScope(GetTaskSettings().defaultFontStyleScope, &score, &parts);
    for (int index = 0; index < FontsToChange(); ++index) {
        // Setting a font outright gives the same result however often it is done, so writing it to
        // both sides does no harm where a relative change would add up.
        if (score) region->SetFontInfoAt(&font, false, index);
        if (parts) region->SetFontInfoAt(&font, true, index);
    }
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyFontSize(FCMeasureNumberRegion* region, bool parts) {
    const int16_t size = static_cast<int16_t>(GetTaskSettings().fontSize);
    // Each font of the side gets the same size, whatever sizes the first and second had before.
    ChangeFonts(region, parts, [size](FCFontInfo* font) { font->SetSize(size); });
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyRelativeFontSize(FCMeasureNumberRegion* region, bool parts) {
    const int64_t percent = GetTaskSettings().relativeFontSize;
    // Integer arithmetic, truncated, then held within the sizes a user may type.
    ChangeFonts(region, parts, [percent](FCFontInfo* font) {
        // A size of 11 at 75 percent gives 825 / 100, so 8. The base is the font's present size,
        // so running the task again goes on from there: 12 at 150 percent becomes 18, then 27. The
        // 64-bit percent makes the product 64 bits wide as well, so it does not overflow.
        int64_t size = font->GetSize() * percent / 100;
        // The limits come before the narrowing to 16 bits, so a large product is cut to the
        // maximum instead of wrapping round to some other size.
        if (size < kFontSizeMin) size = kFontSizeMin;
        if (size > kFontSizeMax) size = kFontSizeMax;
        font->SetSize(static_cast<int16_t>(size));
    });
    return SaveRegion(region);
}

RegionWrite FCAppearanceBlockHandler::ApplyFontStyle(FCMeasureNumberRegion* region, bool parts) {
    const int32_t bold = GetTaskSettings().fontStyleUseBold;
    const int32_t italic = GetTaskSettings().fontStyleUseItalic;
    // Returns before any save, so with both effects left alone the task reports that nothing
    // changed.
    if (bold == kDontAffect && italic == kDontAffect) return kRegionUnchanged;
    ChangeFonts(region, parts, [bold, italic](FCFontInfo* font) {
        // Each effect is decided by itself: with bold 2 and italic 1, bold stays as each font has
        // it and italic is switched on.
        if (bold != kDontAffect) font->SetBold(bold == kYes);
        if (italic != kDontAffect) font->SetItalic(italic == kYes);
    });
    return SaveRegion(region);
}
