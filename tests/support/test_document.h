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

// A font as a settings block holds it: the font number, the size in points, the effects.
struct Font {
    int font = 0, size = 0, effects = 0;
};

inline void to_json(json& j, const Font& f) { j = json::array({f.font, f.size, f.effects}); }

// A settings block of the later layouts (the score's or the linked parts').
class Block {
public:
    Block& Fonts(std::vector<Font> fonts) {
        fonts_ = std::move(fonts);
        return *this;
    }
    Block& ShowFlags(int flags) {
        showFlags_ = flags;
        return *this;
    }
    Block& Positions(std::vector<int> words) {
        positions_ = std::move(words);
        return *this;
    }
    Block& Enclosures(std::vector<std::string> hex) {
        enclosures_ = std::move(hex);
        return *this;
    }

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
    OldestBlock& Font(testdoc::Font font) {
        font_ = font;
        return *this;
    }
    OldestBlock& Position(int word) {
        position_ = word;
        return *this;
    }
    OldestBlock& Enclosure(std::string hex) {
        enclosure_ = std::move(hex);
        return *this;
    }
    OldestBlock& StyleFlags(int flags) {
        styleFlags_ = flags;
        return *this;
    }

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

    Region& Record(int record) {
        record_ = record;
        return *this;
    }
    Region& Id(int id) {
        id_ = id;
        return *this;
    }
    Region& StartNumber(int number) {
        startNumber_ = number;
        return *this;
    }
    Region& Style(int style) {
        style_ = style;
        return *this;
    }
    Region& Prefix(std::string text) {
        prefix_ = std::move(text);
        return *this;
    }
    Region& Suffix(std::string text) {
        suffix_ = std::move(text);
        return *this;
    }
    // The later layouts' settings; the oldest has none of them.
    Region& Score(Block block) {
        score_ = std::move(block);
        return *this;
    }
    Region& Parts(Block block) {
        parts_ = std::move(block);
        return *this;
    }
    Region& PartsFollowScore(bool follow) {
        follow_ = follow;
        return *this;
    }
    // The oldest layout's settings; the later ones have none of them.
    Region& Oldest(OldestBlock block) {
        oldest_ = std::move(block);
        return *this;
    }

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
    Separate& Instance(int instance) {
        instance_ = instance;
        return *this;
    }
    Separate& Offset(int h, int v) {
        h_ = h;
        v_ = v;
        return *this;
    }
    Separate& Flags(int flags) {
        flags_ = flags;
        return *this;
    }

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
    Document& Number(int document) {
        number_ = document;
        return *this;
    }
    Document& Measures(int count) {
        measures_ = count;
        return *this;
    }
    // The measure records' flags words, by measure number; written even when empty.
    Document& MeasureFlags(std::map<int, int> flags) {
        measureFlags_ = std::move(flags);
        return *this;
    }
    Document& Staves(std::vector<Staff> slots) {
        staves_ = std::move(slots);
        return *this;
    }
    Document& Parts(std::vector<int> ids) {
        parts_ = std::move(ids);
        return *this;
    }
    Document& CurrentPart(int id) {
        currentPart_ = id;
        return *this;
    }
    Document& Fonts(std::map<int, std::string> table) {
        fonts_ = std::move(table);
        return *this;
    }
    // The default font of measure numbers; NoMeasureNumberFont() says it has no record.
    Document& MeasureNumberFont(Font font) {
        measureNumberFont_ = json{{"font", font.font}, {"size", font.size}, {"effects", font.effects}};
        return *this;
    }
    Document& NoMeasureNumberFont() {
        measureNumberFont_ = nullptr;
        return *this;
    }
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
    Document& SeparateNumbers(std::vector<Separate> numbers) {
        separate_ = std::move(numbers);
        return *this;
    }
    // Measures and staff slots, both inclusive; NoSelection() says plainly nothing is selected.
    Document& Select(int first, int last, int firstSlot, int lastSlot) {
        selection_ = json{{"measures", {first, last}}, {"slots", {firstSlot, lastSlot}}};
        return *this;
    }
    Document& NoSelection() {
        selection_ = nullptr;
        return *this;
    }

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
