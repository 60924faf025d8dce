/*
 * Compares two documents and puts their differences into text lines. DescribeChanges first tells
 * the measure count, the part in view and the font table, then runs a pass each for regions,
 * separate numbers, measures, staves and the remaining records. The passes append to one shared
 * vector, so the order of the calls is the order of the report. A pass works on the sorted union
 * of the keys from both sides, so an entry found on one side alone is told as added or removed.
 * Both documents are taken as const and are only read.
 */
#include "host/core/changes.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace mnhost {
namespace {

// The mask keeps the text at six characters, which with the terminator fits the 8-byte buffer.
// 0x2A0 gives "0x02A0".
std::string Hex16(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// A flags word with the bits that have a name named.
std::string FlagsText(unsigned value, const std::vector<std::pair<unsigned, const char*>>& names) {
    // Bits are crossed off in rest as their names are found. 0x00A1 with names for 0x0080 and
    // 0x0020 gives "0x00A1 (digits, letters repeated, other bits)", as 0x0001 is left over.
    std::string words;
    unsigned rest = value;
    for (const auto& n : names)
        if (value & n.first) {
            words += (words.empty() ? "" : ", ") + std::string(n.second);
            rest &= ~n.first;
        }
    // With no named bit set, the hex word alone already shows everything, so "other bits" is left
    // out.
    if (rest != 0 && !words.empty()) words += ", other bits";
    return Hex16(value) + (words.empty() ? "" : " (" + words + ")");
}

// A font number without an entry in the document's font table is still shown, with a note, so that
// a dangling number can be seen in the report.
std::string FontText(const FontTriple& t, const Document& doc) {
    auto name = doc.fonts.find(t.font);
    std::string text =
        "font " + std::to_string(t.font) +
        (name != doc.fonts.end() ? " \"" + name->second + "\"" : std::string(" (not in the font table)"));
    text += ", size " + std::to_string(t.size) + ", effects ";
    if (t.effects == 0) return text + "none";
    return text + FlagsText(t.effects, {{0x0001, "bold"}, {0x0002, "italic"}});
}

std::string Quoted(const std::u16string& text) { return "\"" + Utf16ToUtf8(text) + "\""; }

// RegionStyle answers -1 when base, start character and style bits together fit none of the five
// styles; the raw values are then shown instead of a name.
std::string StyleText(const RegionFields& f) {
    const int style = RegionStyle(f);
    if (style < 0) return "none (base " + std::to_string(f.base) + ", start character " + Hex16(f.startChar) + ")";
    return std::to_string(style) + " \"" + RegionStyleName(style) + "\"";
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A region's fields in words, in the order the report names them.
Fields RegionWords(const Bytes& record, const Document& doc) {
    // The order of the entries is relied on elsewhere: RegionChanges takes the id from index 0,
    // RegionSummary takes the first six entries and AddedSettings starts at index 6. A new entry
    // belongs after the suffix, or those places must change with it.
    const RegionFields f = DecodeRegion(record, doc.hostVersion);
    const bool oldest = RegionLayoutFor(doc.hostVersion).oldest;
    Fields out;
    out.emplace_back("id", std::to_string(f.id));
    // The end is exclusive: first 5 and end 9 are shown as "5-8".
    out.emplace_back("measures", std::to_string(f.first) + "-" + std::to_string(static_cast<int>(f.end) - 1));
    // The stored offset counts from zero, so offset 0 is shown as start number 1.
    out.emplace_back("start number", std::to_string(static_cast<int>(f.offset) + 1));
    out.emplace_back("style", StyleText(f));
    out.emplace_back("prefix", Quoted(f.prefix));
    out.emplace_back("suffix", Quoted(f.suffix));
    // The oldest layout has one font, one position and one enclosure, and its staff bits sit in
    // the style flags. Returning here means that no "score" or "parts" block labels are made,
    // which AddedSettings tests for.
    if (oldest) {
        out.emplace_back("flags", FlagsText(f.styleFlags, {{0x0080, "digits"},
                                                           {0x0040, "letters counted"},
                                                           {0x0020, "letters repeated"},
                                                           {0x0008, "top staff"},
                                                           {0x0004, "bottom staff"}}));
        out.emplace_back("font", FontText(f.score.fonts[0], doc));
        out.emplace_back("position", std::to_string(f.score.positions[0]));
        out.emplace_back("enclosure", BytesToHex(f.score.enclosures[0]));
        return out;
    }
    // The same bit is also named in the style flags below, so a change of it gives two lines in
    // the report.
    out.emplace_back("parts follow the score", (f.styleFlags & 0x0002) ? "yes" : "no");
    out.emplace_back("style flags", FlagsText(f.styleFlags, {{0x0080, "digits"},
                                                             {0x0040, "letters counted"},
                                                             {0x0020, "letters repeated"},
                                                             {0x0002, "parts follow the score"}}));
    // Both blocks get the same labels behind a six-character prefix, "score " or "parts ".
    // AddedSettings cuts off these six characters to pair the two blocks.
    for (const bool parts : {false, true}) {
        const RegionBlock& b = parts ? f.parts : f.score;
        const std::string block = parts ? "parts " : "score ";
        for (int i = 0; i < 3; ++i)
            out.emplace_back(block + "font " + std::to_string(i + 1), FontText(b.fonts[i], doc));
        out.emplace_back(block + "show flags",
                         FlagsText(b.showFlags, {{0x2000, "top staff"}, {0x4000, "bottom staff"}}));
        // The 44 and 48 in the labels are the byte offsets of the words within their block, as
        // GetBlock reads them.
        out.emplace_back(block + "position word at 44", std::to_string(b.positions[0]));
        out.emplace_back(block + "position word at 48", std::to_string(b.positions[1]));
        out.emplace_back(block + "enclosure A", BytesToHex(b.enclosures[0]));
        out.emplace_back(block + "enclosure B", BytesToHex(b.enclosures[1]));
    }
    return out;
}

// Whether bytes beside the fields the host interprets differ: the after fields written into
// the before record must give the after record.
bool OtherRegionBytesDiffer(const Bytes& before, const Bytes& after, uint32_t hostVersion) {
    // Records of different sizes cannot be laid over each other, so they count as different.
    if (before.size() != after.size()) return true;
    Bytes rebuilt = before;
    // EncodeRegion overwrites the interpreted bytes and leaves the others as they were in the
    // before record, so any difference that remains lies outside the fields. Bytes behind a text's
    // terminator belong to these too, because PutText stops after the terminator.
    EncodeRegion(DecodeRegion(after, hostVersion), hostVersion, &rebuilt);
    return rebuilt != after;
}

// The first six entries are id, measures, start number, style, prefix and suffix. AddedSettings
// tells the rest, so together they cover the whole region.
std::string RegionSummary(const Fields& words) {
    std::string text;
    for (size_t i = 0; i < 6 && i < words.size(); ++i) text += (i ? ", " : "") + words[i].first + " " + words[i].second;
    return text;
}

// The settings of a new region, told shortly: three equal fonts of a block on one line, and a
// parts block that is the score block's copy as one line.
std::vector<std::string> AddedSettings(const Fields& words) {
    std::vector<std::string> out;
    // A lookup by label, for comparing a setting with its counterpart wherever that stands in the
    // list.
    std::map<std::string, std::string> value;
    for (const auto& w : words) value[w.first] = w.second;
    // "parts follow the score" starts with the same six characters but is a setting of the region
    // as a whole, so it must not be looked up in the score block.
    auto inPartsBlock = [](const std::string& label) {
        return label.rfind("parts ", 0) == 0 && label != "parts follow the score";
    };
    // Without a parts block, as in the oldest layout, this is false from the start and the closing
    // line about the parts block does not appear.
    bool partsAsScore = value.count("parts font 1") != 0;
    // One differing setting is enough to have the parts block listed in full. "parts font 1" is
    // looked up as "score font 1".
    for (const auto& w : words)
        if (inPartsBlock(w.first) && w.second != value["score " + w.first.substr(6)]) partsAsScore = false;
    for (size_t i = 6; i < words.size(); ++i) {
        const std::string& label = words[i].first;
        if (partsAsScore && inPartsBlock(label)) continue;
        // The block is the label's first word with its space, "score " for "score font 1". For a
        // label without a space, find gives npos, npos + 1 wraps to 0 and the block is empty.
        const std::string block = label.substr(0, label.find(' ') + 1);
        if (label == block + "font 1" && value[block + "font 2"] == words[i].second &&
            value[block + "font 3"] == words[i].second) {
            out.push_back(block + "fonts 1-3: " + words[i].second);
            // Steps over fonts 2 and 3, which RegionWords puts directly after font 1; the loop's
            // own increment passes font 1.
            i += 2;
            continue;
        }
        out.push_back(label + ": " + words[i].second);
    }
    if (partsAsScore) out.push_back("parts block: the same as the score block");
    return out;
}

// The union of the keys of both maps, sorted and without duplicates. Walking it gives the report
// its fixed order and guarantees that a key is present on at least one side.
template <typename Key, typename Value>
std::set<Key> KeysOf(const std::map<Key, Value>& a, const std::map<Key, Value>& b) {
    std::set<Key> keys;
    for (const auto& e : a) keys.insert(e.first);
    for (const auto& e : b) keys.insert(e.first);
    return keys;
}

// A tag without records gives a shared empty map, so callers can hold a reference and need no test
// for a missing table.
const std::map<RecordKey, Bytes>& Table(const Document& doc, uint32_t tag) {
    static const std::map<RecordKey, Bytes> none;
    auto it = doc.records.find(tag);
    return it == doc.records.end() ? none : it->second;
}

// Points into the table itself, so the answer holds only as long as the document keeps that
// record.
const Bytes* Find(const std::map<RecordKey, Bytes>& table, const RecordKey& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

void RegionChanges(const Document& before, const Document& after, std::vector<std::string>* lines) {
    const auto& was = Table(before, kTagRegion);
    const auto& now = Table(after, kTagRegion);
    // At most one of the two pointers is null, since the key comes from the union. That is why the
    // other one may be dereferenced in the added and removed cases.
    for (const RecordKey& key : KeysOf(was, now)) {
        const Bytes* a = Find(was, key);
        const Bytes* b = Find(now, key);
        const std::string name = "Region record " + std::to_string(key.a);
        if (a == nullptr) {
            const Fields words = RegionWords(*b, after);
            lines->push_back(name + " added: " + RegionSummary(words));
            for (const std::string& line : AddedSettings(words)) lines->push_back("    " + line);
            continue;
        }
        if (b == nullptr) {
            lines->push_back(name + " removed: " + RegionSummary(RegionWords(*a, before)));
            continue;
        }
        if (*a == *b) continue;
        // Each record is decoded with the layout of its own document, since the layout follows the
        // host version.
        const Fields old = RegionWords(*a, before), fresh = RegionWords(*b, after);
        lines->push_back(name + " (id " + fresh[0].second + ") changed:");
        // Old and new words are paired by index. The shorter list ends the loop, as the oldest
        // layout yields 10 entries and the others 24.
        for (size_t i = 0; i < old.size() && i < fresh.size(); ++i)
            if (old[i].second != fresh[i].second)
                lines->push_back("    " + fresh[i].first + ": " + old[i].second + " -> " + fresh[i].second);
        if (OtherRegionBytesDiffer(*a, *b, after.hostVersion))
            lines->push_back("    bytes the host does not interpret: " + BytesToHex(*a) + " -> " + BytesToHex(*b));
    }
}

std::string SeparateName(const RecordKey& key) {
    return "Separate measure number on staff " + std::to_string(key.a) + ", measure " + std::to_string(key.b) +
           " (instance " + std::to_string(key.c) + ")";
}

std::string SeparateSummary(const Bytes& b) {
    // The flags word takes bytes 8 and 9, so a record under 10 bytes is shown as plain hex instead
    // of being read past its end.
    if (b.size() < 10) return "record " + BytesToHex(b);
    return "region " + std::to_string(static_cast<int16_t>(Get16(b, 0))) + ", h " +
           std::to_string(static_cast<int16_t>(Get16(b, 2))) + ", v " +
           std::to_string(static_cast<int16_t>(Get16(b, 4))) + ", flags " + Hex16(Get16(b, 8));
}

// The changed fields of a separate number, on indented lines.
void SeparateFieldChanges(const Bytes& a, const Bytes& b, std::vector<std::string>* lines) {
    // Both records must be at least 10 bytes long, as nothing here checks it; SeparateKept calls
    // this for two 30-byte records only. The region and the offsets are signed words.
    auto word = [](const Bytes& r, int at) { return static_cast<int16_t>(Get16(r, at)); };
    if (word(a, 0) != word(b, 0))
        lines->push_back("    moved from region " + std::to_string(word(a, 0)) + " to region " +
                         std::to_string(word(b, 0)));
    if (word(a, 2) != word(b, 2))
        lines->push_back("    h offset: " + std::to_string(word(a, 2)) + " -> " + std::to_string(word(b, 2)));
    if (word(a, 4) != word(b, 4))
        lines->push_back("    v offset: " + std::to_string(word(a, 4)) + " -> " + std::to_string(word(b, 4)));
    if (Get16(a, 8) != Get16(b, 8)) lines->push_back("    flags: " + Hex16(Get16(a, 8)) + " -> " + Hex16(Get16(b, 8)));
    Bytes restA = a, restB = b;
    // Blanks the bytes told above, so that bytes 6, 7 and everything from 10 on remain for the
    // comparison.
    for (int at : {0, 1, 2, 3, 4, 5, 8, 9}) restA[at] = restB[at] = 0;
    if (restA != restB) lines->push_back("    other bytes: " + BytesToHex(a) + " -> " + BytesToHex(b));
}

// One record that is in both documents: at the same instance, or moved up in its cell when
// a record before it was removed.
void SeparateKept(const RecordKey& was, const Bytes& a, const RecordKey& now, const Bytes& b,
                  std::vector<std::string>* lines) {
    // The line is headed by the key the record had at the start, and a new instance number is
    // added after it. A record that kept both place and bytes gives no line.
    const bool renumbered = was.c != now.c;
    if (!renumbered && a == b) return;
    std::string name = SeparateName(was);
    if (renumbered) name += " kept, now instance " + std::to_string(now.c);
    if (a == b) {
        lines->push_back(name + ": " + SeparateSummary(b));
        return;
    }
    // Any size other than the layout's 30 bytes has no known fields, so the whole record is shown
    // in hex.
    if (a.size() != 30 || b.size() != 30) {
        lines->push_back(name + (renumbered ? ", " : " ") + "changed: " + BytesToHex(a) + " -> " + BytesToHex(b));
        return;
    }
    lines->push_back(name + (renumbered ? ", " : " ") + "changed:");
    SeparateFieldChanges(a, b, lines);
}

// Cell by cell, each record of the session's end matched to the one it was at the start by
// where it came from, not by its instance: when a record is removed the later ones of its
// cell move up a place, and the one now at an instance need not be the one that was there.
void SeparateChanges(const Document& before, const Document& after, std::vector<std::string>* lines) {
    const auto& was = Table(before, kTagSeparateNumber);
    const auto& now = Table(after, kTagSeparateNumber);
    using Cell = std::pair<int16_t, int16_t>;
    // Groups the keys by staff and measure. The tables are sorted by key, so the keys of a cell
    // arrive in instance order.
    std::map<Cell, std::vector<RecordKey>> wasCells, nowCells;
    for (const auto& e : was) wasCells[{e.first.a, e.first.b}].push_back(e.first);
    for (const auto& e : now) nowCells[{e.first.a, e.first.b}].push_back(e.first);
    for (const Cell& cell : KeysOf(wasCells, nowCells)) {
        // Take instances 0, 1 and 2 and remove 1: Document::Remove moves 2 to place 1 but keeps
        // its origin 2. The end record at instance 1 is then matched to the start record at 2, and
        // the start record at 1 is told as removed. A match by instance would report a change and
        // the removal of the wrong record.
        std::map<int32_t, RecordKey> wasByOrigin;
        for (const RecordKey& key : wasCells[cell]) wasByOrigin[before.DetailOrigin(kTagSeparateNumber, key)] = key;
        std::map<RecordKey, RecordKey> kept;  // start key -> end key
        std::vector<RecordKey> added;
        for (const RecordKey& key : nowCells[cell]) {
            auto from = wasByOrigin.find(after.DetailOrigin(kTagSeparateNumber, key));
            // Document::Create gives new details a negative origin, which cannot match a start
            // record that still has its own instance as origin.
            if (from == wasByOrigin.end())
                added.push_back(key);
            else
                kept[from->second] = key;
        }
        for (const RecordKey& key : wasCells[cell]) {
            auto to = kept.find(key);
            if (to == kept.end())
                lines->push_back(SeparateName(key) + " removed: " + SeparateSummary(*Find(was, key)));
            else
                SeparateKept(key, *Find(was, key), to->second, *Find(now, to->second), lines);
        }
        for (const RecordKey& key : added)
            lines->push_back(SeparateName(key) + " added: " + SeparateSummary(*Find(now, key)));
    }
}

void MeasureChanges(const Document& before, const Document& after, std::vector<std::string>* lines) {
    // Goes through stored records only. A measure without one on either side is all zero in both
    // documents and has nothing to tell.
    for (int16_t m : KeysOf(before.measures, after.measures)) {
        const uint16_t a = before.MeasureFlags(m), b = after.MeasureFlags(m);
        const std::string name = "Measure " + std::to_string(m);
        if (a != b) lines->push_back(name + " flags: " + Hex16(a) + " -> " + Hex16(b));
        // Bytes beside the flags word: a measure without a stored record is all zero.
        auto rest = [&](const Document& doc) {
            auto it = doc.measures.find(m);
            Bytes bytes =
                it != doc.measures.end() ? it->second : Bytes(LayoutFor(kTagMeasure, doc.hostVersion).size, 0);
            // The place of the flags word must agree with MeasureFlagsOffset in the document
            // model. The word is blanked so that a change of flags alone is not also told as
            // changed record bytes.
            const int at = doc.hostVersion < 0x12000000 ? 8 : 12;
            if (bytes.size() >= static_cast<size_t>(at) + 2) bytes[at] = bytes[at + 1] = 0;
            return bytes;
        };
        if (rest(before) != rest(after)) lines->push_back(name + " record bytes changed");
    }
}

void StaffChanges(const Document& before, const Document& after, std::vector<std::string>* lines) {
    // Keyed by staff number, so staves that merely changed their order in the score give no line.
    std::map<int16_t, Bytes> was, now;
    for (const Staff& s : before.staves) was[s.number] = s.record;
    for (const Staff& s : after.staves) now[s.number] = s.record;
    for (int16_t number : KeysOf(was, now)) {
        const std::string name = "Staff " + std::to_string(number);
        const Bytes* a = was.count(number) ? &was[number] : nullptr;
        const Bytes* b = now.count(number) ? &now[number] : nullptr;
        if (a == nullptr || b == nullptr) {
            lines->push_back(name + (a == nullptr ? " added" : " removed"));
            continue;
        }
        if (*a == *b) continue;
        // The flags word is at bytes 22 and 23, so both records need 24 bytes before it can be
        // read or blanked. Otherwise the records are compared whole.
        const bool sized = a->size() >= 24 && b->size() >= 24;
        if (sized && Get16(*a, 22) != Get16(*b, 22))
            lines->push_back(name + " flags: " + Hex16(Get16(*a, 22)) + " -> " + Hex16(Get16(*b, 22)));
        Bytes restA = *a, restB = *b;
        if (sized) restA[22] = restA[23] = restB[22] = restB[23] = 0;
        if (restA != restB) lines->push_back(name + " record bytes changed");
    }
}

std::string TagText(uint32_t tag) {
    char text[32];
    std::string chars;
    // Takes the tag's bytes from the highest down and puts a dot for what is not printable ASCII:
    // 0x4D530001 becomes "0x4D530001 (MS..)".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((tag >> shift) & 0xFF);
        chars.push_back(c >= 0x20 && c < 0x7F ? c : '.');
    }
    std::snprintf(text, sizeof text, "0x%08X (%s)", tag, chars.c_str());
    return text;
}

void OtherRecordChanges(const Document& before, const Document& after, std::vector<std::string>* lines) {
    std::set<uint32_t> tags;
    for (const auto& t : before.records) tags.insert(t.first);
    for (const auto& t : after.records) tags.insert(t.first);
    for (uint32_t tag : tags) {
        // These two have had passes of their own and would be told twice.
        if (tag == kTagRegion || tag == kTagSeparateNumber) continue;
        const auto& was = Table(before, tag);
        const auto& now = Table(after, tag);
        for (const RecordKey& key : KeysOf(was, now)) {
            const Bytes* a = Find(was, key);
            const Bytes* b = Find(now, key);
            if (a != nullptr && b != nullptr && *a == *b) continue;
            std::string name =
                "Record " + TagText(tag) + " key (" + std::to_string(key.a) + ", " + std::to_string(key.b);
            // The third word of a key has a meaning for cell details alone; for other tags the
            // document sets it to 0.
            if (IsCellDetail(tag)) name += ", " + std::to_string(key.c);
            name += ")";
            if (a == nullptr)
                lines->push_back(name + " added: " + BytesToHex(*b));
            else if (b == nullptr)
                lines->push_back(name + " removed: " + BytesToHex(*a));
            else
                lines->push_back(name + " changed: " + BytesToHex(*a) + " -> " + BytesToHex(*b));
        }
    }
}

}  // namespace

std::vector<std::string> DescribeChanges(const Document& before, const Document& after) {
    std::vector<std::string> lines;
    if (before.measureCount != after.measureCount)
        lines.push_back("Measures: " + std::to_string(before.measureCount) + " -> " +
                        std::to_string(after.measureCount));
    if (before.currentPart != after.currentPart)
        lines.push_back("Current part: " + std::to_string(before.currentPart) + " -> " +
                        std::to_string(after.currentPart));
    // A number missing on one side must be present on the other, so the iterator used in the added
    // and removed branches is valid.
    for (int16_t number : KeysOf(before.fonts, after.fonts)) {
        auto a = before.fonts.find(number), b = after.fonts.find(number);
        const std::string name = "Font " + std::to_string(number);
        if (a == before.fonts.end())
            lines.push_back(name + " added to the font table: \"" + b->second + "\"");
        else if (b == after.fonts.end())
            lines.push_back(name + " removed from the font table: \"" + a->second + "\"");
        else if (a->second != b->second)
            lines.push_back(name + " renamed: \"" + a->second + "\" -> \"" + b->second + "\"");
    }
    RegionChanges(before, after, &lines);
    SeparateChanges(before, after, &lines);
    MeasureChanges(before, after, &lines);
    StaffChanges(before, after, &lines);
    OtherRecordChanges(before, after, &lines);
    return lines;
}

}  // namespace mnhost
