// The document files the tests hand to mnhost, said once: a document of so many measures and
// staves at a host version, with its regions, separate measure numbers, measure flags and
// selection, written as the JSON the host reads. A region gives its settings for both record
// layouts and the document writes the ones its version has: the oldest layout (below
// 0x0F000000) holds one settings block of one font, one position and one enclosure, whose
// flags word is the region's style flags; the later ones hold a score block and a linked
// parts block of three fonts each. What a test leaves unset is not written at all, so the
// host reads its zeros and defaults.
#ifndef ARDO_TESTS_SUPPORT_TEST_DOCUMENT_H
#define ARDO_TESTS_SUPPORT_TEST_DOCUMENT_H

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A host version as the document file writes it.
inline std::string HexVersion(uint32_t version) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", version);
    return hex;
}

namespace testdoc {

using nlohmann::json;

inline bool OldestLayout(uint32_t version) { return version < 0x0F000000u; }

// What every setter below does: sets its field and hands the builder back for the next one.
template <typename Builder, typename Field, typename Value>
Builder& Set(Builder& builder, Field& field, Value value) {
    field = std::move(value);
    return builder;
}

// A font as a settings block holds it: the font number, the size in points, the effects.
struct Font {
    int font = 0, size = 0, effects = 0;
};

inline void to_json(json& j, const Font& f) { j = json::array({f.font, f.size, f.effects}); }

// A settings block of the later layouts (the score's or the linked parts').
class Block {
public:
    Block& Fonts(std::vector<Font> fonts) { return Set(*this, fonts_, std::move(fonts)); }
    Block& ShowFlags(int flags) { return Set(*this, showFlags_, flags); }
    Block& Positions(std::vector<int> words) { return Set(*this, positions_, std::move(words)); }
    Block& Enclosures(std::vector<std::string> hex) { return Set(*this, enclosures_, std::move(hex)); }

    json Json() const {
        json j = json::object();
        if (fonts_) j["fonts"] = *fonts_;
        if (showFlags_) j["showFlags"] = *showFlags_;
        if (positions_) j["positions"] = *positions_;
        if (enclosures_) j["enclosures"] = *enclosures_;
        return j;
    }

private:
    std::optional<std::vector<Font>> fonts_;
    std::optional<int> showFlags_;
    std::optional<std::vector<int>> positions_;
    std::optional<std::vector<std::string>> enclosures_;
};

// The one settings block of the oldest layout.
class OldestBlock {
public:
    OldestBlock& Font(testdoc::Font font) { return Set(*this, font_, font); }
    OldestBlock& Position(int word) { return Set(*this, position_, word); }
    OldestBlock& Enclosure(std::string hex) { return Set(*this, enclosure_, std::move(hex)); }
    OldestBlock& StyleFlags(int flags) { return Set(*this, styleFlags_, flags); }

    // Into the region: the block as its `score`, the flags word beside it.
    void WriteInto(json& region) const {
        json block = json::object();
        if (font_) block["fonts"] = json::array({*font_});
        if (position_) block["positions"] = json::array({*position_});
        if (enclosure_) block["enclosures"] = json::array({*enclosure_});
        if (!block.empty()) region["score"] = block;
        if (styleFlags_) region["styleFlags"] = *styleFlags_;
    }

private:
    std::optional<testdoc::Font> font_;
    std::optional<int> position_;
    std::optional<std::string> enclosure_;
    std::optional<int> styleFlags_;
};

// A measure number region over measures first to last (inclusive).
class Region {
public:
    Region(int first, int last) : first_(first), last_(last) {}

    Region& Record(int record) { return Set(*this, record_, record); }
    Region& Id(int id) { return Set(*this, id_, id); }
    Region& StartNumber(int number) { return Set(*this, startNumber_, number); }
    Region& Style(int style) { return Set(*this, style_, style); }
    Region& Prefix(std::string text) { return Set(*this, prefix_, std::move(text)); }
    Region& Suffix(std::string text) { return Set(*this, suffix_, std::move(text)); }
    // The later layouts' settings; the oldest has none of them.
    Region& Score(Block block) { return Set(*this, score_, std::move(block)); }
    Region& Parts(Block block) { return Set(*this, parts_, std::move(block)); }
    Region& PartsFollowScore(bool follow) { return Set(*this, follow_, follow); }
    // The oldest layout's settings; the later ones have none of them.
    Region& Oldest(OldestBlock block) { return Set(*this, oldest_, std::move(block)); }

    json Json(uint32_t version) const {
        json j = json::object();
        if (record_) j["record"] = *record_;
        if (id_) j["id"] = *id_;
        j["first"] = first_;
        j["last"] = last_;
        if (startNumber_) j["startNumber"] = *startNumber_;
        if (style_) j["style"] = *style_;
        if (prefix_) j["prefix"] = *prefix_;
        if (suffix_) j["suffix"] = *suffix_;
        if (OldestLayout(version)) {
            if (oldest_) oldest_->WriteInto(j);
            return j;
        }
        if (score_) j["score"] = score_->Json();
        if (parts_) j["parts"] = parts_->Json();
        if (follow_) j["partsFollowScore"] = *follow_;
        return j;
    }

private:
    int first_, last_;
    std::optional<int> record_, id_, startNumber_, style_;
    std::optional<std::string> prefix_, suffix_;
    std::optional<Block> score_, parts_;
    std::optional<bool> follow_;
    std::optional<OldestBlock> oldest_;
};

// A separate measure number (a manual edit) of a staff's measure, belonging to a region.
class Separate {
public:
    Separate(int staff, int measure, int region) : staff_(staff), measure_(measure), region_(region) {}

    // Its place within the cell; unset, the host counts them in the order given.
    Separate& Instance(int instance) { return Set(*this, instance_, instance); }
    Separate& Offset(int h, int v) {
        h_ = h;
        v_ = v;
        return *this;
    }
    Separate& Flags(int flags) { return Set(*this, flags_, flags); }

    json Json() const {
        json j = {{"staff", staff_}, {"measure", measure_}, {"region", region_}};
        if (instance_) j["instance"] = *instance_;
        if (h_) j["h"] = *h_;
        if (v_) j["v"] = *v_;
        if (flags_) j["flags"] = *flags_;
        return j;
    }

private:
    int staff_, measure_, region_;
    std::optional<int> instance_, h_, v_, flags_;
};

// A staff in its slot: its number and, where it is set, its record's flags word.
struct Staff {
    // Not explicit: a list of plain numbers reads as the staves they are.
    Staff(int number) : number(number) {}  // NOLINT(google-explicit-constructor)
    Staff(int number, int flags) : number(number), flags(flags) {}
    int number;
    std::optional<int> flags;
};

class Document {
public:
    explicit Document(uint32_t version) : version_(version) {}

    // The number the host gives the document.
    Document& Number(int document) { return Set(*this, number_, document); }
    Document& Measures(int count) { return Set(*this, measures_, count); }
    // The measure records' flags words, by measure number; written even when empty.
    Document& MeasureFlags(std::map<int, int> flags) { return Set(*this, measureFlags_, std::move(flags)); }
    Document& Staves(std::vector<Staff> slots) { return Set(*this, staves_, std::move(slots)); }
    Document& Parts(std::vector<int> ids) { return Set(*this, parts_, std::move(ids)); }
    Document& CurrentPart(int id) { return Set(*this, currentPart_, id); }
    Document& Fonts(std::map<int, std::string> table) { return Set(*this, fonts_, std::move(table)); }
    // The default font of measure numbers; NoMeasureNumberFont() says it has no record.
    Document& MeasureNumberFont(Font font) {
        return Set(*this, measureNumberFont_,
                   json{{"font", font.font}, {"size", font.size}, {"effects", font.effects}});
    }
    Document& NoMeasureNumberFont() { return Set(*this, measureNumberFont_, json(nullptr)); }
    Document& Add(Region region) {
        regions_.push_back(std::move(region));
        return *this;
    }
    // The separate numbers; written (even empty) once either is called.
    Document& Add(Separate number) {
        if (!separate_) separate_.emplace();
        separate_->push_back(std::move(number));
        return *this;
    }
    Document& SeparateNumbers(std::vector<Separate> numbers) { return Set(*this, separate_, std::move(numbers)); }
    // Measures and staff slots, both inclusive; NoSelection() says plainly nothing is selected.
    Document& Select(int first, int last, int firstSlot, int lastSlot) {
        return Set(*this, selection_, json{{"measures", {first, last}}, {"slots", {firstSlot, lastSlot}}});
    }
    Document& NoSelection() { return Set(*this, selection_, json(nullptr)); }

    json Json() const {
        json doc = {{"hostVersion", HexVersion(version_)}};
        if (number_) doc["document"] = *number_;
        if (measures_) doc["measures"] = *measures_;
        if (measureFlags_) {
            json flags = json::object();
            for (const auto& [measure, word] : *measureFlags_) flags[std::to_string(measure)] = word;
            doc["measureFlags"] = flags;
        }
        if (staves_) {
            json list = json::array();
            for (const Staff& s : *staves_)
                list.push_back(s.flags ? json{{"number", s.number}, {"flags", *s.flags}} : json(s.number));
            doc["staves"] = list;
        }
        if (parts_) doc["parts"] = *parts_;
        if (currentPart_) doc["currentPart"] = *currentPart_;
        if (fonts_) {
            json table = json::object();
            for (const auto& [number, name] : *fonts_) table[std::to_string(number)] = name;
            doc["fonts"] = table;
        }
        if (measureNumberFont_) doc["measureNumberFont"] = *measureNumberFont_;
        json list = json::array();
        for (const Region& r : regions_) list.push_back(r.Json(version_));
        doc["regions"] = list;
        if (separate_) {
            json numbers = json::array();
            for (const Separate& s : *separate_) numbers.push_back(s.Json());
            doc["separateNumbers"] = numbers;
        }
        if (selection_) doc["selection"] = *selection_;
        return doc;
    }

private:
    uint32_t version_;
    std::optional<int> number_, measures_, currentPart_;
    std::optional<std::map<int, int>> measureFlags_;
    std::optional<std::vector<Staff>> staves_;
    std::optional<std::vector<int>> parts_;
    std::optional<std::map<int, std::string>> fonts_;
    std::optional<json> measureNumberFont_;  // null: written as null
    std::vector<Region> regions_;
    std::optional<std::vector<Separate>> separate_;
    std::optional<json> selection_;  // null: written as null
};

}  // namespace testdoc

#endif
