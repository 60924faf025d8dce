// The document file: JSON in, JSON out. Reading is strict (unknown keys, wrong types and
// numbers out of range are refused with the file, the field and the problem named); writing
// gives every field in a fixed order, with the records' bytes as `raw`, so that a written
// document reads back to the same records.
#include "host/core/document.h"
#include "host/core/input.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace mnhost {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

std::string Hex(const Bytes& bytes) { return BytesToHex(bytes); }

// Eight digits padded with zeros, so 0x0F000000 keeps its leading zero. Prefix, digits and closing
// zero take 11 of the 16 bytes. ParseVersionText reads this form back.
std::string Hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// Checks share one convention: true means go on, false means a message has been set through Fail.
// Callers return at the first false, so the message describes the first problem met and later
// fields are not looked at.
class Reader {
public:
    Reader(const std::string& file, std::string* error) : file_(file), error_(error) {}

    // Returns false so that a check can report and leave in one statement. For a file a.json the
    // message reads like "a.json: regions[0].id: must be a number, not string".
    bool Fail(const std::string& field, const std::string& problem) {
        if (error_) *error_ = file_ + ": " + field + ": " + problem;
        return false;
    }

    // An empty field name stands for the root object, where an unknown key is named alone, without
    // a leading dot. A nested one is named with its path, such as "regions[2].colour".
    bool Keys(const json& object, const std::string& field, const std::set<std::string>& allowed) {
        if (!object.is_object()) return Fail(field, "must be an object");
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!allowed.count(it.key())) return Fail(field.empty() ? it.key() : field + "." + it.key(), "unknown key");
        return true;
    }

    // Sets *out after all checks have passed, so on failure the caller's value is as before. A
    // number written with a fraction or exponent is refused even when it is whole: 3.0 is stored
    // by the JSON library as a float.
    bool Int(const json& value, const std::string& field, long long min, long long max, long long* out) {
        if (!value.is_number_integer() && !value.is_number_unsigned()) {
            if (value.is_number_float()) return Fail(field, "must be a whole number, not " + value.dump());
            return Fail(field, std::string("must be a number, not ") + value.type_name());
        }
        long long v = 0;
        // The JSON parser stores a number without a minus sign as unsigned. It has to be compared
        // before the cast: 18446744073709551615 would turn into -1 as a signed value and could
        // pass a range that allows negatives. The cast of max relies on max being zero or more, as
        // it is in the calls here.
        if (value.is_number_unsigned()) {
            unsigned long long u = value.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(max)) return Range(field, value.dump(), min, max);
            v = static_cast<long long>(u);
        } else {
            v = value.get<long long>();
        }
        if (v < min || v > max) return Range(field, value.dump(), min, max);
        *out = v;
        return true;
    }

    // A missing key counts as success and leaves *out alone, so the caller puts the default, or
    // the value decoded from raw, there first. The final cast is unchecked: min..max must fit T.
    template <typename T>
    bool Get(const json& object, const char* key, const std::string& field, long long min, long long max, T* out) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        long long v = 0;
        if (!Int(*it, Join(field, key), min, max, &v)) return false;
        *out = static_cast<T>(v);
        return true;
    }

    // *out is filled before the search for a zero character, so after a failure it may already
    // hold the refused text.
    bool Text(const json& value, const std::string& field, std::string* out) {
        if (!value.is_string()) return Fail(field, std::string("must be a text, not ") + value.type_name());
        *out = value.get<std::string>();
        // The host's texts end at a zero: one inside would cut the text without a word.
        if (out->find('\0') != std::string::npos) return Fail(field, "holds a zero character (\\u0000)");
        return true;
    }

    // The size is in bytes and has to match exactly; digits may be upper or lower case. "1F" gives
    // 1 * 16 + 15 = 31. When a bad digit is met, *out already has its full size and the bytes
    // before that digit, so a caller must drop it on false.
    bool HexBytes(const json& value, const std::string& field, size_t size, Bytes* out) {
        std::string text;
        if (!Text(value, field, &text)) return false;
        if (text.size() != size * 2)
            return Fail(field, "must be " + std::to_string(size * 2) + " hex digits (" + std::to_string(size) +
                                   " bytes), not " + std::to_string(text.size()));
        out->assign(size, 0);
        for (size_t i = 0; i < size; ++i) {
            // The length was checked above, so both digits of byte i exist: byte 0 takes
            // characters 0 and 1, byte 11 takes 22 and 23.
            int hi = Digit(text[2 * i]), lo = Digit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return Fail(field, "'" + text.substr(2 * i, 2) + "' is not a hex byte");
            (*out)[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return true;
    }

    // Both ends are inclusive and may be equal: [3, 3] is one item, [4, 3] is refused. A bad
    // element is named by its index, such as "selection.measures[1]".
    bool Pair(const json& value, const std::string& field, long long min, long long max, long long out[2]) {
        if (!value.is_array() || value.size() != 2) return Fail(field, "must be a list of two numbers [first, last]");
        for (int i = 0; i < 2; ++i)
            if (!Int(value[i], field + "[" + std::to_string(i) + "]", min, max, &out[i])) return false;
        if (out[0] > out[1])
            return Fail(field, "first " + std::to_string(out[0]) + " is after last " + std::to_string(out[1]));
        return true;
    }

    // For objects keyed by number, since a JSON key is text. Leaves *out alone unless the key is
    // accepted.
    bool KeyNumber(const std::string& key, const std::string& field, long long min, long long max, long long* out) {
        if (key.empty()) return Fail(field, "an empty key is not a number");
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would make a good key fail.
        errno = 0;
        long long v = std::strtoll(key.c_str(), &end, 10);
        if (*end != 0 || errno != 0 || key[0] == '+' || key[0] == ' ')
            return Fail(field, "'" + key + "' is not a number");
        // One spelling per number, so that "01" and "1" cannot both name measure 1.
        if (std::to_string(v) != key) return Fail(field, "'" + key + "' is not written as " + std::to_string(v));
        if (v < min || v > max) return Range(field, key, min, max);
        *out = v;
        return true;
    }

    static std::string Join(const std::string& field, const std::string& key) {
        return field.empty() ? key : field + "." + key;
    }

private:
    // Takes the value as text, because Int may report an unsigned number too large for long long
    // and the message should show it as it was given.
    bool Range(const std::string& field, const std::string& value, long long min, long long max) {
        return Fail(field, value + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    static int Digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string file_;
    // Not owned, and may be null when the caller wants no message; otherwise it must outlive the
    // Reader.
    std::string* error_;
};

// Leaves *out alone on failure. Leading zeros are allowed; what counts is that the value fits 32
// bits, so "123456789", being 0x123456789, is refused.
bool ParseVersionText(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    // At least one digit must follow the prefix. A bare "0x" is therefore not taken as prefixed,
    // and the loop below refuses it at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    for (size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        const char c = text[i];
        // Digits only: strtoull would pass over spaces and a sign.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    // A version text is hexadecimal with or without 0x: "12050000" is 0x12050000.
    char* end = nullptr;
    // More than 64 bits of digits make strtoull return its largest value and set errno, so errno
    // must start at zero for the test below to mean anything.
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, 16);
    if (*end != 0 || errno != 0 || v > 0xFFFFFFFFull) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// A region text as the layout stores it: UTF-16 units, or one byte per character.
bool RegionText(Reader& r, const json& object, const char* key, const std::string& field, const RegionLayout& l,
                std::u16string* text) {
    // On entry *text holds the text decoded from the record; a missing key keeps it.
    auto it = object.find(key);
    if (it == object.end()) return true;
    std::string value;
    if (!r.Text(*it, Reader::Join(field, key), &value)) return false;
    // The capacity and 8-bit checks below therefore judge just a text that differs from the stored
    // one.
    if (value == Utf16ToUtf8(*text)) return true;  // as stored: the bytes stay exactly as they are
    std::u16string units;
    if (!Utf8ToUtf16(value, &units)) return r.Fail(Reader::Join(field, key), "is not valid UTF-8");
    // One unit is kept back for the closing zero: a 64-byte field holds 31 UTF-16 units or 63
    // single bytes. The count is in UTF-16 units, so a character above U+FFFF takes two.
    const size_t capacity = l.wideText ? l.textBytes / 2 - 1 : l.textBytes - 1;
    if (units.size() > capacity)
        return r.Fail(Reader::Join(field, key), "is " + std::to_string(units.size()) + " characters; the field holds " +
                                                    std::to_string(capacity));
    if (!l.wideText)
        for (char16_t u : units)
            if (u > 0xFF)
                return r.Fail(Reader::Join(field, key), "has a character this layout's 8-bit field cannot hold");
    *text = units;
    return true;
}

// Overlays the given keys on a block already decoded from the record; what is not named keeps its
// value. A list cannot be given in part: its length must be the layout's. After a false return the
// block may be half changed, and the callers then give up the whole document.
bool Block(Reader& r, const json& value, const std::string& field, const RegionLayout& l, RegionBlock* block) {
    if (l.oldest) {
        if (!r.Keys(value, field, {"fonts", "positions", "enclosures"})) return false;
    } else if (!r.Keys(value, field, {"fonts", "showFlags", "positions", "enclosures"})) {
        return false;
    }
    // The oldest layout stores one font triple, one position and one enclosure; the others store
    // three triples and two of each of the rest. BlockJson writes the same counts, and the two
    // must change together.
    const size_t fonts = l.oldest ? 1 : 3, pairs = l.oldest ? 1 : 2;
    // The const operator[] of the JSON library needs the key to exist, which is why contains comes
    // before such a lookup here and in the functions below.
    if (value.contains("fonts")) {
        const json& list = value["fonts"];
        const std::string f = field + ".fonts";
        if (!list.is_array() || list.size() != fonts)
            return r.Fail(f, "must be a list of " + std::to_string(fonts) + " font triples [font, size, effects]");
        for (size_t i = 0; i < fonts; ++i) {
            const json& t = list[i];
            const std::string ff = f + "[" + std::to_string(i) + "]";
            if (!t.is_array() || t.size() != 3) return r.Fail(ff, "must be a triple [font, size, effects]");
            long long n = 0, s = 0, e = 0;
            if (!r.Int(t[0], ff + "[0]", -32768, 32767, &n) || !r.Int(t[1], ff + "[1]", -32768, 32767, &s) ||
                !r.Int(t[2], ff + "[2]", 0, 65535, &e))
                return false;
            block->fonts[i] = FontTriple{static_cast<int16_t>(n), static_cast<int16_t>(s), static_cast<uint16_t>(e)};
        }
    }
    // In the oldest layout this key was already refused by Keys, so Get finds nothing and passes.
    if (!r.Get(value, "showFlags", field, 0, 65535, &block->showFlags)) return false;
    if (value.contains("positions")) {
        const json& list = value["positions"];
        const std::string f = field + ".positions";
        if (!list.is_array() || list.size() != pairs)
            return r.Fail(f, "must be a list of " + std::to_string(pairs) + " numbers");
        for (size_t i = 0; i < pairs; ++i) {
            long long v = 0;
            if (!r.Int(list[i], f + "[" + std::to_string(i) + "]", -32768, 32767, &v)) return false;
            block->positions[i] = static_cast<int16_t>(v);
        }
    }
    if (value.contains("enclosures")) {
        const json& list = value["enclosures"];
        const std::string f = field + ".enclosures";
        if (!list.is_array() || list.size() != pairs)
            return r.Fail(f, "must be a list of " + std::to_string(pairs) + " enclosure records (24 hex digits each)");
        for (size_t i = 0; i < pairs; ++i)
            if (!r.HexBytes(list[i], f + "[" + std::to_string(i) + "]", 12, &block->enclosures[i])) return false;
    }
    return true;
}

// Works in layers: zero bytes or raw first, decoded into fields, then each named key over them,
// then encoded back into the same record. So a key given beside raw wins over the raw bytes, and a
// written document can be edited by its named keys without touching raw.
bool Region(Reader& r, const json& value, const std::string& field, uint32_t hostVersion, Bytes* record) {
    const RegionLayout& l = RegionLayoutFor(hostVersion);
    // "record" is let through here but read by Parse, which needs the number before it calls this
    // function.
    if (!r.Keys(value, field,
                {"record", "id", "first", "last", "startNumber", "style", "styleFlags", "base", "startChar", "prefix",
                 "suffix", "partsFollowScore", "score", "parts", "raw"}))
        return false;
    // The length of raw depends on the host version through the layout. A written document whose
    // hostVersion is changed to one with another record size has its raw refused.
    record->assign(l.size, 0);
    if (value.contains("raw") && !r.HexBytes(value["raw"], field + ".raw", l.size, record)) return false;
    RegionFields f = DecodeRegion(*record, hostVersion);
    // A region that says nothing of its numbering is numbered in digits, as a new one is.
    bool styleGiven = false;
    // The presence of a key is what counts, not its value: "style": null or a lone "base" also
    // switches off the default, and raw does because it brings its own numbering.
    for (const char* key : {"style", "styleFlags", "base", "startChar", "raw"})
        styleGiven = styleGiven || value.contains(key);
    if (!styleGiven) ApplyRegionStyle(0, &f);
    if (!r.Get(value, "id", field, -32768, 32767, &f.id) || !r.Get(value, "first", field, -32768, 32767, &f.first))
        return false;
    // The file gives the last measure itself, the record the one after it: last 10 is stored as
    // 11. The range is shifted down by one, -32769..32766, so that last + 1 fits 16 bits at both
    // ends.
    if (value.contains("last")) {
        long long last = 0;
        if (!r.Int(value["last"], field + ".last", -32769, 32766, &last)) return false;
        f.end = static_cast<int16_t>(last + 1);
    }
    // Without raw a missing number is 0, the last measure and the start number included.
    if (!value.contains("raw")) {
        // Undoes the two shifts for missing keys. Last 0 is stored as 1 and start number 0 as -1;
        // the zeroed record left as it is would mean last -1 and start number 1.
        if (!value.contains("last")) f.end = 1;
        if (!value.contains("startNumber")) f.offset = -1;
    }
    // The record holds the start number less one: 5 is stored as 4. The accepted range
    // -32767..32768 thus becomes exactly -32768..32767.
    if (value.contains("startNumber")) {
        long long start = 0;
        if (!r.Int(value["startNumber"], field + ".startNumber", -32767, 32768, &start)) return false;
        f.offset = static_cast<int16_t>(start - 1);
    }
    // These three must come before partsFollowScore and style below, which change the same fields
    // and would otherwise be overwritten here.
    if (!r.Get(value, "styleFlags", field, 0, 65535, &f.styleFlags) ||
        !r.Get(value, "base", field, 0, 65535, &f.base) ||
        !r.Get(value, "startChar", field, 0, l.startCharSize == 4 ? 0xFFFFFFFFLL : 65535, &f.startChar))
        return false;
    if (!RegionText(r, value, "prefix", field, l, &f.prefix) || !RegionText(r, value, "suffix", field, l, &f.suffix))
        return false;
    // Touches bit 0x0002 of styleFlags and no other: flags 0x0003 with false become 0x0001. In the
    // oldest layout the value is still checked for its type but has no effect; it has to be
    // accepted there because WriteDocumentJson writes true for that layout.
    if (value.contains("partsFollowScore")) {
        const json& v = value["partsFollowScore"];
        if (!v.is_boolean())
            return r.Fail(field + ".partsFollowScore", std::string("must be true or false, not ") + v.type_name());
        // The oldest layout has one block for score and parts: nothing to store.
        if (!l.oldest)
            f.styleFlags = static_cast<uint16_t>(v.get<bool>() ? f.styleFlags | 0x0002 : f.styleFlags & ~0x0002);
    }
    // Applied after styleFlags, base and startChar, so a style number has the last word on
    // whatever it sets. To change one of those three by hand in a written document, set style to
    // null as well. Null is also what the writer gives for a region whose numbering matches no
    // style number, and it leaves the fields as they are.
    if (value.contains("style") && !value["style"].is_null()) {
        long long style = 0;
        if (!r.Int(value["style"], field + ".style", 0, 4, &style)) return false;
        ApplyRegionStyle(static_cast<int>(style), &f);
    }
    if (value.contains("score") && !Block(r, value["score"], field + ".score", l, &f.score)) return false;
    // Refused, not ignored, in the oldest layout, as there is no place to store it; the writer
    // leaves the key out there too.
    if (value.contains("parts")) {
        if (l.oldest)
            return r.Fail(field + ".parts", "the oldest layout (host version below 0x0F000000) has no parts block");
        if (!Block(r, value["parts"], field + ".parts", l, &f.parts)) return false;
    }
    // The record still holds the raw or zero bytes here, and the fields are written into it.
    EncodeRegion(f, hostVersion, record);
    return true;
}

// Needs the document's staves and measure count to be read already, as it checks against both. The
// record gets its place from *key, since staff, measure and instance are not put into the record's
// bytes here.
bool SeparateNumber(Reader& r, const json& value, const std::string& field, const Document& doc,
                    std::map<std::pair<int16_t, int16_t>, int>* cellCounts, RecordKey* key, Bytes* record) {
    if (!r.Keys(value, field, {"staff", "measure", "instance", "region", "h", "v", "flags", "raw"})) return false;
    record->assign(30, 0);
    if (value.contains("raw") && !r.HexBytes(value["raw"], field + ".raw", 30, record)) return false;
    // Both keys are in effect required: a missing one stays 0, which is below the lowest staff
    // number and the lowest measure, so the checks below refuse it.
    int16_t staff = 0, measure = 0;
    if (!r.Get(value, "staff", field, -32768, 32767, &staff) ||
        !r.Get(value, "measure", field, -32768, 32767, &measure))
        return false;
    if (doc.StaffSlot(staff) == 0)
        return r.Fail(field + ".staff", "no staff " + std::to_string(staff) + " in the document's staves");
    if (measure < 1 || measure > doc.measureCount)
        return r.Fail(field + ".measure", std::to_string(measure) + " is outside the document's measures 1.." +
                                              std::to_string(doc.measureCount));
    // The number of entries met so far in this staff and measure is the default instance: the
    // first gets 0, the second 1. An entry with its own instance is counted too. If the first
    // entry says instance 1 and the second says nothing, both get 1, and Parse refuses the second
    // as used twice.
    int& inCell = (*cellCounts)[{staff, measure}];
    int16_t instance = static_cast<int16_t>(inCell);
    if (!r.Get(value, "instance", field, 0, 32767, &instance)) return false;
    ++inCell;
    // The starting values come from raw, or are zero without it, so a key that is not given keeps
    // what raw says.
    int16_t region = static_cast<int16_t>(Get16(*record, 0)), h = static_cast<int16_t>(Get16(*record, 2)),
            v = static_cast<int16_t>(Get16(*record, 4));
    uint16_t flags = Get16(*record, 8);
    if (!r.Get(value, "region", field, -32768, 32767, &region) || !r.Get(value, "h", field, -32768, 32767, &h) ||
        !r.Get(value, "v", field, -32768, 32767, &v) || !r.Get(value, "flags", field, 0, 65535, &flags))
        return false;
    // Bytes 6 and 7 and everything from byte 10 on are not named by any key; raw is what carries
    // them through a write and a read.
    Put16(record, 0, static_cast<uint16_t>(region));
    Put16(record, 2, static_cast<uint16_t>(h));
    Put16(record, 4, static_cast<uint16_t>(v));
    Put16(record, 8, flags);
    *key = RecordKey{staff, measure, instance};
    return true;
}

// The order of the sections matters. hostVersion picks the record layouts, measures bounds
// measureFlags, separateNumbers and selection, staves must stand before separateNumbers and
// selection, and parts before currentPart. The order of keys in the file is free. On failure *doc
// is left half filled.
bool Parse(Reader& r, const json& root, Document* doc) {
    // For a root that is not an object Keys reports an empty field name, so a second Fail replaces
    // that message with one naming the document. For an unknown key the message from Keys stands.
    if (!r.Keys(root, "",
                {"hostVersion", "document", "measures", "measureFlags", "staves", "parts", "currentPart", "fonts",
                 "measureNumberFont", "regions", "separateNumbers", "selection"}))
        return root.is_object() ? false : r.Fail("document", "must be a JSON object");
    *doc = Document{};
    if (root.contains("hostVersion")) {
        // Text is read as hexadecimal, a JSON number as the decimal it is: "0x12050000" and
        // 302317568 give the same version. The same digits in quotes mean another value.
        const json& v = root["hostVersion"];
        if (v.is_string()) {
            if (!ParseVersionText(v.get<std::string>(), &doc->hostVersion))
                return r.Fail("hostVersion",
                              "'" + v.get<std::string>() + "' is not a version (hex, with or without 0x)");
        } else {
            long long n = 0;
            if (!r.Int(v, "hostVersion", 0, 0xFFFFFFFFLL, &n)) return false;
            doc->hostVersion = static_cast<uint32_t>(n);
        }
    }
    if (!r.Get(root, "document", "", -32768, 32767, &doc->id)) return false;
    if (!r.Get(root, "measures", "", 0, 32767, &doc->measureCount)) return false;

    const RecordLayout measureLayout = LayoutFor(kTagMeasure, doc->hostVersion);
    // The flags word lies at byte 8 for host versions below 0x12000000 and at byte 12 from there
    // on.
    const int measureFlagsAt = doc->hostVersion < 0x12000000 ? 8 : 12;
    if (root.contains("measureFlags")) {
        const json& flags = root["measureFlags"];
        if (!flags.is_object()) return r.Fail("measureFlags", "must be an object of measure number to flags word");
        for (auto it = flags.begin(); it != flags.end(); ++it) {
            const std::string field = "measureFlags." + it.key();
            long long measure = 0, value = 0;
            // The key is held to 1..32767 before it is compared with the measure count, so the
            // later cast to 16 bits cannot change it.
            if (!r.KeyNumber(it.key(), field, 1, 32767, &measure) || !r.Int(it.value(), field, 0, 65535, &value))
                return false;
            if (measure > doc->measureCount)
                return r.Fail(field, "measure " + it.key() + " is beyond the document's " +
                                         std::to_string(doc->measureCount) + " measures");
            // A zero word makes no record, though its key and value have been checked. The writer
            // skips measures with zero flags as well.
            if (value == 0) continue;
            Bytes record(measureLayout.size, 0);
            Put16(&record, measureFlagsAt, static_cast<uint16_t>(value));
            doc->measures[static_cast<int16_t>(measure)] = record;
        }
    }

    const uint32_t staffSize = LayoutFor(kTagStaff, doc->hostVersion).size;
    // A staff is either a plain number or an object with number and flags. An empty list gives a
    // document with no staves, while a missing key gives one staff with number 1.
    if (root.contains("staves")) {
        const json& list = root["staves"];
        if (!list.is_array()) return r.Fail("staves", "must be a list of staff numbers");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = "staves[" + std::to_string(i) + "]";
            Staff staff{0, Bytes(staffSize, 0)};
            uint16_t flags = 0;
            if (list[i].is_object()) {
                if (!r.Keys(list[i], field, {"number", "flags"})) return false;
                if (!list[i].contains("number")) return r.Fail(field + ".number", "is missing");
                if (!r.Get(list[i], "number", field, 1, 32767, &staff.number) ||
                    !r.Get(list[i], "flags", field, 0, 65535, &flags))
                    return false;
            } else {
                long long n = 0;
                if (!r.Int(list[i], field, 1, 32767, &n)) return false;
                staff.number = static_cast<int16_t>(n);
            }
            // StaffSlot gives 0 for a staff that is not in the list yet, so the check has to come
            // before the push.
            if (doc->StaffSlot(staff.number) != 0)
                return r.Fail(field, "staff " + std::to_string(staff.number) + " is listed twice");
            // The staff's flags word is at byte 22; WriteDocumentJson reads it from the same
            // place.
            Put16(&staff.record, 22, flags);
            doc->staves.push_back(staff);
        }
    } else {
        doc->staves.push_back(Staff{1, Bytes(staffSize, 0)});
    }

    // Part 0 exists whether or not it is listed. Naming it in the list is no duplicate, because
    // the set below starts empty; its record is just set to zero bytes again. This matters as the
    // writer lists part 0 along with the others.
    doc->records[kTagPart][RecordKey{0, 0, 0}] = Bytes(12, 0);
    if (root.contains("parts")) {
        const json& list = root["parts"];
        if (!list.is_array()) return r.Fail("parts", "must be a list of part ids");
        std::set<int16_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = "parts[" + std::to_string(i) + "]";
            long long id = 0;
            if (!r.Int(list[i], field, -32768, 32767, &id)) return false;
            if (!seen.insert(static_cast<int16_t>(id)).second)
                return r.Fail(field, "part " + std::to_string(id) + " is listed twice");
            doc->records[kTagPart][RecordKey{static_cast<int16_t>(id), 0, 0}] = Bytes(12, 0);
        }
    }
    if (!r.Get(root, "currentPart", "", -32768, 32767, &doc->currentPart)) return false;
    // Checked even when the key is missing, so the default current part must be among the parts
    // too.
    if (!doc->HasPart(doc->currentPart))
        return r.Fail("currentPart", "part " + std::to_string(doc->currentPart) + " is not among the document's parts");

    if (root.contains("fonts")) {
        const json& fonts = root["fonts"];
        if (!fonts.is_object()) return r.Fail("fonts", "must be an object of font number to name");
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            const std::string field = "fonts." + it.key();
            long long number = 0;
            std::string name;
            if (!r.KeyNumber(it.key(), field, 0, 32767, &number) || !r.Text(it.value(), field, &name)) return false;
            // The conversion serves as a check and its result is dropped; the name is kept in
            // UTF-8.
            std::u16string check;
            if (!Utf8ToUtf16(name, &check)) return r.Fail(field, "is not valid UTF-8");
            doc->fonts[static_cast<int16_t>(number)] = name;
        }
    }

    // Null or a missing key makes no record, while an empty object makes one with font, size and
    // effects all 0.
    if (root.contains("measureNumberFont") && !root["measureNumberFont"].is_null()) {
        const json& font = root["measureNumberFont"];
        if (!r.Keys(font, "measureNumberFont", {"font", "size", "effects"})) return false;
        int16_t number = 0, size = 0;
        uint16_t effects = 0;
        if (!r.Get(font, "font", "measureNumberFont", -32768, 32767, &number) ||
            !r.Get(font, "size", "measureNumberFont", -32768, 32767, &size) ||
            !r.Get(font, "effects", "measureNumberFont", 0, 65535, &effects))
            return false;
        Bytes record(6, 0);
        Put16(&record, 0, static_cast<uint16_t>(number));
        Put16(&record, 2, static_cast<uint16_t>(size));
        Put16(&record, 4, effects);
        doc->records[kTagFontPrefs][RecordKey{kMeasureNumberFontPref, 0, 0}] = record;
    }

    if (root.contains("regions")) {
        const json& list = root["regions"];
        if (!list.is_array()) return r.Fail("regions", "must be a list of regions");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = "regions[" + std::to_string(i) + "]";
            // Without "record" a region is numbered by its place in the list, from 1. If the first
            // region says record 2 and the second says nothing, both want 2 and the second is
            // refused.
            long long number = static_cast<long long>(i) + 1;
            if (list[i].is_object() && list[i].contains("record") &&
                !r.Int(list[i]["record"], field + ".record", 1, 32767, &number))
                return false;
            // Int has checked a given number; this catches the default once a list runs past 32767
            // entries.
            if (number > 32767) return r.Fail(field + ".record", std::to_string(number) + " is outside 1..32767");
            RecordKey key{static_cast<int16_t>(number), 0, 0};
            if (doc->FindRecord(kTagRegion, key))
                return r.Fail(field + ".record", "record number " + std::to_string(number) + " is used twice");
            Bytes record;
            if (!Region(r, list[i], field, doc->hostVersion, &record)) return false;
            doc->records[kTagRegion][key] = record;
        }
    }

    if (root.contains("separateNumbers")) {
        const json& list = root["separateNumbers"];
        if (!list.is_array()) return r.Fail("separateNumbers", "must be a list of separate measure numbers");
        std::map<std::pair<int16_t, int16_t>, int> cellCounts;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = "separateNumbers[" + std::to_string(i) + "]";
            // The key is filled by SeparateNumber, so the test for a repeated one can come only
            // after the entry has been read.
            RecordKey key;
            Bytes record;
            if (!SeparateNumber(r, list[i], field, *doc, &cellCounts, &key, &record)) return false;
            if (doc->FindRecord(kTagSeparateNumber, key))
                return r.Fail(field, "staff " + std::to_string(key.a) + ", measure " + std::to_string(key.b) +
                                         ", instance " + std::to_string(key.c) + " is used twice");
            doc->records[kTagSeparateNumber][key] = record;
        }
    }

    // A range that is not given covers everything: all measures, or all slots. Slots run from 1 to
    // the number of staves and are not staff numbers: with staves [4, 7] the range is 1..2, and 7
    // is refused.
    if (root.contains("selection") && !root["selection"].is_null()) {
        const json& sel = root["selection"];
        if (!r.Keys(sel, "selection", {"measures", "slots"})) return false;
        const long long slots = static_cast<long long>(doc->staves.size());
        // Without a measure or a staff the ranges below would be 1..0, which no pair can meet;
        // these messages give the real reason.
        if (doc->measureCount == 0) return r.Fail("selection", "the document has no measures to select");
        if (slots == 0) return r.Fail("selection", "the document has no staves to select");
        long long m[2] = {1, doc->measureCount}, s[2] = {1, slots};
        if (sel.contains("measures") && !r.Pair(sel["measures"], "selection.measures", 1, doc->measureCount, m))
            return false;
        if (sel.contains("slots") && !r.Pair(sel["slots"], "selection.slots", 1, slots, s)) return false;
        doc->selection = Selection{true, static_cast<int16_t>(m[0]), static_cast<int16_t>(m[1]),
                                   static_cast<int16_t>(s[0]), static_cast<int16_t>(s[1])};
    }
    return true;
}

// The counterpart of Block: it has to write just the keys and list lengths that Block accepts for
// the same layout, or a written document would be refused on reading.
ojson BlockJson(const RegionBlock& b, bool oldest) {
    ojson out;
    ojson fonts = ojson::array();
    // Three numbers in braces become one inner array, [font, size, effects].
    for (int i = 0; i < (oldest ? 1 : 3); ++i) fonts.push_back({b.fonts[i].font, b.fonts[i].size, b.fonts[i].effects});
    out["fonts"] = fonts;
    if (!oldest) out["showFlags"] = b.showFlags;
    ojson positions = ojson::array(), enclosures = ojson::array();
    for (int i = 0; i < (oldest ? 1 : 2); ++i) {
        positions.push_back(b.positions[i]);
        enclosures.push_back(Hex(b.enclosures[i]));
    }
    out["positions"] = positions;
    out["enclosures"] = enclosures;
    return out;
}

}  // namespace

namespace {

// Reads a JSON text's events without building it, noting the first key an object repeats.
struct DuplicateKeyFinder {
    // One set of names for each object still open, the innermost last. So a name may come back in
    // a sibling or nested object: {"a": {"id": 1}, "b": {"id": 1}} has no duplicate. Arrays need
    // no entry.
    std::vector<std::set<std::string>> open;
    std::string duplicate;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) {
        open.emplace_back();
        return true;
    }
    // Returning false stops the pass, so the name kept is the first one repeated in the text.
    bool key(json::string_t& name) {
        if (!open.empty() && !open.back().insert(name).second && duplicate.empty()) duplicate = name;
        return duplicate.empty();
    }
    bool end_object() {
        if (!open.empty()) open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

// Reads into a document of its own and moves it out at the end, so on any failure *doc is exactly
// what it was before the call.
bool ParseDocument(const std::string& text, const std::string& fileName, Document* doc, std::string* error) {
    Reader reader(fileName, error);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // The library's text starts with a tag in square brackets that ends in "] "; what follows
        // it is the part a reader of the message can use. Without such a tag the whole text is
        // kept.
        std::string what = e.what();
        auto at = what.find("] ");
        return reader.Fail("document",
                           "not valid JSON (" + (at == std::string::npos ? what : what.substr(at + 2)) + ")");
    }
    // A key given twice in one object would silently take its last value: a second, light
    // pass over the text looks for one.
    DuplicateKeyFinder finder;
    // The result needs no check: the text has already been parsed once, and a stop at a repeated
    // key shows in the finder.
    json::sax_parse(text, &finder);
    const std::string& duplicate = finder.duplicate;
    if (!duplicate.empty()) return reader.Fail(duplicate, "is given twice in one object");
    Document parsed;
    if (!Parse(reader, root, &parsed)) return false;
    *doc = std::move(parsed);
    return true;
}

// The path also serves as the file name in the messages of ParseDocument. A problem in reading the
// file is passed on as ReadInputFile worded it.
bool LoadDocumentFile(const std::string& path, Document* doc, std::string* error) {
    std::string text, problem;
    if (!ReadInputFile(path, &text, &problem)) {
        if (error) *error = problem;
        return false;
    }
    return ParseDocument(text, path, doc, error);
}

namespace {

// A value as dump(2) writes it, each of its lines after the first indented further.
void PutValue(std::ostream& out, const ojson& value, const std::string& indent) {
    const std::string text = value.dump(2, ' ', false, ojson::error_handler_t::replace);
    size_t from = 0;
    // A newline within a JSON string is written as an escape, so each newline found here is one of
    // layout and indenting after it cannot change a value.
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
        out.write(text.data() + from, static_cast<std::streamsize>(at + 1 - from));
        out << indent;
    }
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

// An object or array written member by member, in the layout of dump(2) at that indent, so
// that a large document never stands in memory as a whole tree.
class Writer {
public:
    // The indent is that of the line the opening bracket stands on; members stand two spaces
    // further in. A nested Writer is given the outer one's Inner() as its indent.
    Writer(std::ostream& out, const std::string& indent, bool array)
        : out_(out), indent_(indent), inner_(indent + "  "), array_(array) {}
    // Leaves the value to the caller, who must write exactly one, through the stream or a nested
    // Writer, before the next call on this Writer. Going through PutValue quotes and escapes the
    // name.
    void Key(const std::string& key) {
        Open();
        PutValue(out_, ojson(key), inner_);
        out_ << ": ";
    }
    void Member(const std::string& key, const ojson& value) {
        Key(key);
        PutValue(out_, value, inner_);
    }
    void Item(const ojson& value) {
        Open();
        PutValue(out_, value, inner_);
    }
    const std::string& Inner() const { return inner_; }
    // Has to be called once at the end, as no destructor does it. The opening bracket is held back
    // until the first member, so an empty object or array comes out as {} or [], as dump writes
    // it.
    void Close() {
        if (first_)
            out_ << (array_ ? "[]" : "{}");
        else
            out_ << "\n" << indent_ << (array_ ? "]" : "}");
    }

private:
    // Comes before each member: the first call writes the opening bracket, later ones the comma
    // that ends the member before.
    void Open() {
        out_ << (first_ ? (array_ ? "[\n" : "{\n") : ",\n") << inner_;
        first_ = false;
    }
    std::ostream& out_;
    std::string indent_, inner_;
    bool array_;
    bool first_ = true;
};

}  // namespace

// Gives no result and ends without a newline: the callers add one, and a failure shows in the
// stream's state. Each key written here must also be in the lists of allowed keys in Parse, Region
// and SeparateNumber, which refuse unknown ones.
void WriteDocumentJson(std::ostream& stream, const Document& doc, const std::string& indent) {
    Writer out(stream, indent, false);
    out.Member("hostVersion", Hex32(doc.hostVersion));
    out.Member("document", doc.id);
    out.Member("measures", doc.measureCount);
    out.Key("measureFlags");
    {
        Writer flags(stream, out.Inner(), false);
        for (const auto& m : doc.measures) {
            uint16_t f = doc.MeasureFlags(m.first);
            if (f != 0) flags.Member(std::to_string(m.first), f);
        }
        flags.Close();
    }
    ojson staves = ojson::array();
    for (const Staff& s : doc.staves) {
        // The flags word fills bytes 22 and 23, so a shorter record has none and counts as 0.
        uint16_t f = s.record.size() >= 24 ? Get16(s.record, 22) : 0;
        // A staff without flags is written as a plain number, otherwise as an object; Parse takes
        // both.
        if (f == 0)
            staves.push_back(s.number);
        else
            staves.push_back({{"number", s.number}, {"flags", f}});
    }
    out.Member("staves", staves);
    ojson parts = ojson::array();
    auto partTable = doc.records.find(kTagPart);
    if (partTable != doc.records.end())
        for (const auto& p : partTable->second) parts.push_back(p.first.a);
    out.Member("parts", parts);
    out.Member("currentPart", doc.currentPart);
    ojson fonts = ojson::object();
    for (const auto& f : doc.fonts) fonts[std::to_string(f.first)] = f.second;
    out.Member("fonts", fonts);
    const Bytes* font = doc.FindRecord(kTagFontPrefs, RecordKey{kMeasureNumberFontPref, 0, 0});
    // A record of another size cannot be read as three 16-bit words and is written as null, which
    // reads back as no record.
    if (font && font->size() == 6)
        out.Member("measureNumberFont", {{"font", static_cast<int16_t>(Get16(*font, 0))},
                                         {"size", static_cast<int16_t>(Get16(*font, 2))},
                                         {"effects", Get16(*font, 4)}});
    else
        out.Member("measureNumberFont", nullptr);

    const RegionLayout& l = RegionLayoutFor(doc.hostVersion);
    out.Key("regions");
    {
        Writer regions(stream, out.Inner(), true);
        auto regionTable = doc.records.find(kTagRegion);
        if (regionTable != doc.records.end())
            for (const auto& entry : regionTable->second) {
                RegionFields f = DecodeRegion(entry.second, doc.hostVersion);
                ojson r;
                r["record"] = entry.first.a;
                r["id"] = f.id;
                r["first"] = f.first;
                // Turns the stored values back into those of the file: end 11 is last 10, offset 4
                // is start number 5. The sums are made in int, so end -32768 gives -32769, which
                // Region accepts.
                r["last"] = static_cast<int>(f.end) - 1;
                r["startNumber"] = static_cast<int>(f.offset) + 1;
                // A negative result means the numbering fits no style number; null then makes the
                // reader rely on styleFlags, base and startChar.
                int style = RegionStyle(f);
                if (style < 0)
                    r["style"] = nullptr;
                else
                    r["style"] = style;
                r["styleFlags"] = f.styleFlags;
                r["base"] = f.base;
                r["startChar"] = f.startChar;
                r["prefix"] = Utf16ToUtf8(f.prefix);
                r["suffix"] = Utf16ToUtf8(f.suffix);
                r["partsFollowScore"] = l.oldest ? true : (f.styleFlags & 0x0002) != 0;
                r["score"] = BlockJson(f.score, l.oldest);
                if (!l.oldest) r["parts"] = BlockJson(f.parts, false);
                // Region starts from these bytes and lays the keys above over them, so what the
                // named keys do not express comes back from here.
                r["raw"] = Hex(entry.second);
                regions.Item(r);
            }
        regions.Close();
    }

    out.Key("separateNumbers");
    {
        Writer separate(stream, out.Inner(), true);
        auto sepTable = doc.records.find(kTagSeparateNumber);
        if (sepTable != doc.records.end())
            for (const auto& entry : sepTable->second) {
                const Bytes& b = entry.second;
                // The reader demands 30 bytes of raw, so a record of another size is left out;
                // writing it would make the whole document unreadable.
                if (b.size() != 30) continue;
                ojson s;
                s["staff"] = entry.first.a;
                s["measure"] = entry.first.b;
                s["instance"] = entry.first.c;
                s["region"] = static_cast<int16_t>(Get16(b, 0));
                s["h"] = static_cast<int16_t>(Get16(b, 2));
                s["v"] = static_cast<int16_t>(Get16(b, 4));
                s["flags"] = Get16(b, 8);
                s["raw"] = Hex(b);
                separate.Item(s);
            }
        separate.Close();
    }
    // Each inner pair of numbers becomes an array such as [1, 4], the form that Reader::Pair
    // expects, and null stands for no selection.
    if (doc.selection.present)
        out.Member("selection", {{"measures", {doc.selection.firstMeasure, doc.selection.lastMeasure}},
                                 {"slots", {doc.selection.firstSlot, doc.selection.lastSlot}}});
    else
        out.Member("selection", nullptr);
    out.Close();
}

// Holds the whole text in memory, unlike SaveDocumentFile, which writes to the file as it goes.
std::string DocumentToJson(const Document& doc) {
    std::ostringstream out;
    WriteDocumentJson(out, doc, "");
    out << "\n";
    return out.str();
}

// Binary mode keeps each line end a single "\n" on Windows too. Opening with trunc empties an
// existing file at once, so after a failure the old contents are gone.
bool SaveDocumentFile(const Document& doc, const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    WriteDocumentJson(out, doc, "");
    out << "\n";
    // Closing comes before the test because buffered data may reach the disk only now; a full disk
    // can show up here first, as a failed stream.
    out.close();
    if (!out) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace mnhost
