// The document model: record layouts by host version, and the record rules the FX_ record
// functions serve (load, save, create, delete, walk).
#include "host/core/document.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace mnhost {
namespace {

// Measure numbers are 16-bit signed, so this is the highest that fits. Create uses it as the limit
// for staff numbers too.
constexpr int16_t kMaxMeasure = 32767;

// MeasureChanges in the change report works with the same two offsets and must be kept in step.
int MeasureFlagsOffset(uint32_t hostVersion) { return hostVersion < 0x12000000 ? 8 : 12; }

bool AllZero(const uint8_t* data, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
        if (data[i] != 0) return false;
    return true;
}

// Keys of number-addressed records carry no third word.
RecordKey Normalised(uint32_t tag, RecordKey key) {
    // Without this, two keys that differ in the unused third word would address two entries for
    // what is one record.
    if (!IsCellDetail(tag)) key.c = 0;
    return key;
}

}  // namespace

// Gives the record version and size for a tag on a given host. The steps differ by tag: on host
// 0x10000000 a staff has 114 bytes and a region 196. Size 0 means no fixed layout, and Write and
// Create then take a record of any length above zero.
RecordLayout LayoutFor(uint32_t tag, uint32_t v) {
    switch (tag) {
    case kTagMeasure:
        return v < 0x12000000 ? RecordLayout{0x0A000000, 26} : RecordLayout{0x12000000, 30};
    case kTagStaff:
        if (v < 0x11000000) return {0x0F000000, 114};
        if (v < 0x12000000) return {0x11000000, 132};
        return {0x12000000, 136};
    case kTagRegion:
        if (v < 0x0F000000) return {0x0A000000, 88};
        if (v < 0x11000000) return {0x0F000200, 196};
        return {0x11000000, 350};
    case kTagPart:
    case kTagEnclosure:
        return {kGenericRecordVersion, 12};
    case kTagFontPrefs:
        return {kGenericRecordVersion, 6};
    case kTagSeparateNumber:
        return {kGenericRecordVersion, 30};
    default:
        return {kGenericRecordVersion, 0};
    }
}

// A cell detail's key is staff, measure and instance. Other records ignore the third word, and
// Normalised clears it for them.
bool IsCellDetail(uint32_t tag) { return tag == kTagSeparateNumber; }

// ---- records ----

uint32_t Document::RecordSize(uint32_t tag, const RecordKey& key) const {
    // A measure exists by its number, from 1 to measureCount, whether or not bytes are stored for
    // it. The answer 0 stands for "does not exist", and Exists is built on that.
    if (tag == kTagMeasure) {
        if (key.b != 0 || key.a < 1 || key.a > measureCount) return 0;
        return LayoutFor(tag, hostVersion).size;
    }
    if (tag == kTagStaff) {
        if (key.b != 0) return 0;
        int slot = StaffSlot(key.a);
        return slot == 0 ? 0 : static_cast<uint32_t>(staves[slot - 1].record.size());
    }
    const Bytes* found = FindRecord(tag, key);
    return found ? static_cast<uint32_t>(found->size()) : 0;
}

bool Document::Exists(uint32_t tag, const RecordKey& key) const { return RecordSize(tag, key) != 0; }

bool Document::Read(uint32_t tag, const RecordKey& key, Bytes* out) const {
    // The check covers the rest of the method: past it the staff slot is at least 1 and FindRecord
    // is not null.
    if (!Exists(tag, key)) return false;
    if (tag == kTagMeasure) {
        // Measures whose bytes are all zero are not stored, so a missing entry is read as a zero
        // record of the layout's size.
        auto it = measures.find(key.a);
        *out = it != measures.end() ? it->second : Bytes(LayoutFor(tag, hostVersion).size, 0);
        return true;
    }
    if (tag == kTagStaff) {
        *out = staves[StaffSlot(key.a) - 1].record;
        return true;
    }
    *out = *FindRecord(tag, key);
    return true;
}

bool Document::Write(uint32_t tag, const RecordKey& key, const uint8_t* data, uint32_t size) {
    if (data == nullptr || size == 0) return false;
    RecordLayout layout = LayoutFor(tag, hostVersion);
    // 0 when the record does not exist yet. A record without a layout may then be written with any
    // size, but keeps that size in later writes.
    uint32_t existing = RecordSize(tag, key);
    if (layout.size != 0) {
        // A record with a layout is saved whole, and only where it exists: new ones are created.
        if (existing == 0 || size != layout.size) return false;
    } else if (existing != 0 && size != existing) {
        return false;
    }
    if (tag == kTagMeasure) {
        // The note has to come before the change, because the journal copies the value as it
        // stands at that moment.
        NoteMeasure(key.a);
        // A zero record is kept as no entry at all, the same form Create uses and Read expands
        // again.
        if (AllZero(data, size))
            measures.erase(key.a);
        else
            measures[key.a] = Bytes(data, data + size);
        return true;
    }
    if (tag == kTagStaff) {
        // Staves have a layout, so the check above has already refused a staff that does not
        // exist, and the slot below is at least 1.
        NoteStaves();
        staves[StaffSlot(key.a) - 1].record.assign(data, data + size);
        return true;
    }
    // Records the host keeps without a layout (the preference pieces among them) are
    // written where they are, existing or not, as the host's preferences always exist.
    NoteRecord(tag, Normalised(tag, key));
    records[tag][Normalised(tag, key)] = Bytes(data, data + size);
    return true;
}

bool Document::Create(uint32_t tag, RecordKey* key, const uint8_t* data, uint32_t size) {
    if (data == nullptr || size == 0 || key == nullptr) return false;
    RecordLayout layout = LayoutFor(tag, hostVersion);
    if (layout.size != 0 && size != layout.size) return false;
    // -1 in both words asks for the next free number. Cell details do not use this; for them -1 in
    // the instance alone asks for the next place in the cell.
    const bool automatic = key->a == -1 && key->b == -1;

    if (tag == kTagMeasure) {
        if (measureCount >= kMaxMeasure) return false;
        // Measures have no gaps, so just one number can be created: with 12 measures that is 13.
        // The limit check above keeps the cast within 16 bits.
        int16_t next = static_cast<int16_t>(measureCount + 1);
        if (!automatic && !(key->a == next && key->b == 0)) return false;
        NoteMeasure(next);
        measureCount = next;
        if (!AllZero(data, size)) measures[next] = Bytes(data, data + size);
        *key = RecordKey{next, 0, key->c};
        return true;
    }
    if (tag == kTagStaff) {
        int16_t number = key->a;
        if (automatic) {
            // The new number is one above the highest, and gaps are not filled: staves 1, 4 and 3
            // give 5. The staff is added as the last slot whatever its number.
            int highest = 0;
            for (const Staff& s : staves) highest = std::max<int>(highest, s.number);
            if (highest >= kMaxMeasure) return false;
            number = static_cast<int16_t>(highest + 1);
        } else if (number < 1 || key->b != 0 || StaffSlot(number) != 0) {
            return false;
        }
        NoteStaves();
        staves.push_back(Staff{number, Bytes(data, data + size)});
        *key = RecordKey{number, 0, key->c};
        return true;
    }
    auto& table = records[tag];
    if (IsCellDetail(tag)) {
        // A detail needs an existing staff and a measure within the document; otherwise its cell
        // could not be reached.
        if (StaffSlot(key->a) == 0 || key->b < 1 || key->b > measureCount) return false;
        int16_t instance = key->c;
        if (instance == -1) {
            // The next instance after the cell's last one. Keys are ordered by instance within
            // a cell, so the last key of the cell holds the highest: found at once, however
            // many instances the cell holds.
            int highest = -1;
            // The search lands just behind the cell. The key before it may belong to an earlier
            // cell, in which case highest stays -1 and the first detail gets instance 0.
            auto after = table.upper_bound(RecordKey{key->a, key->b, INT16_MAX});
            if (after != table.begin()) {
                const RecordKey& last = std::prev(after)->first;
                if (last.a == key->a && last.b == key->b) highest = last.c;
            }
            if (highest >= 32767) return false;
            instance = static_cast<int16_t>(highest + 1);
        } else if (instance < 0 || table.count(*key)) {
            return false;
        }
        RecordKey made{key->a, key->b, instance};
        NoteRecord(tag, made);
        table[made] = Bytes(data, data + size);
        // New details get the origins -1, -2 and so on. Instances are not negative, so the change
        // report can tell a new detail from one that was moved.
        SetDetailOrigin(tag, made, -(++detailsCreated_));
        *key = made;
        return true;
    }
    RecordKey made = Normalised(tag, *key);
    // Keys at or below 0 do not count: a table with keys 0, 2 and 5 gives 6, and an empty one
    // gives 1.
    if (automatic) {
        // Keys are ordered by record number first: the last one holds the highest.
        const int highest = table.empty() ? 0 : std::max<int>(0, table.rbegin()->first.a);
        if (highest >= 32767) return false;
        made = RecordKey{static_cast<int16_t>(highest + 1), 0, 0};
    } else if (table.count(made) || ((tag == kTagRegion || tag == kTagPart || tag == kTagEnclosure) && made.a < 1)) {
        // A key that is taken, or below 1 for the records numbered from 1, which the document
        // file could not hold.
        return false;
    }
    NoteRecord(tag, made);
    table[made] = Bytes(data, data + size);
    // The third word is left as the caller passed it, since it is not part of these keys.
    key->a = made.a;
    key->b = made.b;
    return true;
}

bool Document::Remove(uint32_t tag, const RecordKey& key) {
    // Everything below can rely on the record being there, so the staff slot is valid and the
    // erased key is present.
    if (!Exists(tag, key)) return false;
    if (tag == kTagMeasure) {
        // Measures are numbered without gaps: only the last one can go.
        if (key.a != measureCount) return false;
        NoteMeasure(key.a);
        measures.erase(key.a);
        // The manual edits in the measure go with it.
        RemoveManualEdits(false, key.a);
        --measureCount;
        // Measured against the new count. When measure 10 of 10 goes, a selection of 10 alone is
        // cleared and one of 8 to 10 becomes 8 to 9.
        if (selection.present) {
            if (selection.firstMeasure > measureCount)
                selection = Selection{};
            else if (selection.lastMeasure > measureCount)
                selection.lastMeasure = static_cast<int16_t>(measureCount);
        }
        return true;
    }
    if (tag == kTagStaff) {
        // The whole list is noted, since removing a staff moves the ones behind it to other slots.
        NoteStaves();
        staves.erase(staves.begin() + (StaffSlot(key.a) - 1));
        // The manual edits on the staff go with it.
        RemoveManualEdits(true, key.a);
        const int16_t slots = static_cast<int16_t>(staves.size());
        // The selection holds slots, not staff numbers. It is cut where it reaches past the last
        // slot and otherwise keeps its slot numbers, which may now stand for other staves.
        if (selection.present) {
            if (selection.firstSlot > slots)
                selection = Selection{};
            else if (selection.lastSlot > slots)
                selection.lastSlot = slots;
        }
        return true;
    }
    if (tag == kTagPart && (key.a == 0 || key.a == currentPart)) return false;  // the score, the part in view
    // Noted while the record is still there, so that RollBack can bring it back.
    NoteRecord(tag, Normalised(tag, key));
    auto& table = records[tag];
    const RecordKey removed = Normalised(tag, key);
    table.erase(removed);
    if (IsCellDetail(tag)) {
        // A cell's details are numbered in order: the ones after the removed detail move up by
        // one place, as the notation program closes up a cell's list, so that a plug-in walking
        // a cell from instance 0 still finds every detail that remains.
        SetDetailOrigin(tag, removed, removed.c);
        // With instances 0 to 3 and 1 removed, 2 becomes 1 and 3 becomes 2. Their origins stay 2
        // and 3, by which the change report recognises them. The later details are first lifted
        // out of the table and then put back one place lower.
        auto it = table.upper_bound(removed);
        std::vector<std::pair<RecordKey, Bytes>> later;
        std::vector<int32_t> origins;
        while (it != table.end() && it->first.a == removed.a && it->first.b == removed.b) {
            // Must run before the bytes are moved out below, or the journal would copy an empty
            // record.
            NoteRecord(tag, it->first);
            // Read before the next call resets the origin of the old key.
            origins.push_back(DetailOrigin(tag, it->first));
            SetDetailOrigin(tag, it->first, it->first.c);
            later.emplace_back(it->first, std::move(it->second));
            it = table.erase(it);
        }
        for (size_t i = 0; i < later.size(); ++i) {
            RecordKey moved = later[i].first;
            moved.c = static_cast<int16_t>(moved.c - 1);
            table[moved] = std::move(later[i].second);
            SetDetailOrigin(tag, moved, origins[i]);
        }
    }
    if (table.empty()) records.erase(tag);
    return true;
}

// Finds the first record after the given key, which itself need not exist. The key is changed only
// when the answer is true.
bool Document::Next(uint32_t tag, RecordKey* key) const {
    if (tag == kTagMeasure) {
        // Any key below 1 starts the walk at measure 1.
        int next = std::max<int>(key->a + 1, 1);
        if (next > measureCount) return false;
        *key = RecordKey{static_cast<int16_t>(next), 0, key->c};
        return true;
    }
    if (tag == kTagStaff) {
        // Record-number order, not slot order.
        bool found = false;
        // Looks for the smallest number above the key's: with slots holding 3, 1 and 7, key 1
        // leads to 3.
        int16_t best = 0;
        for (const Staff& s : staves)
            if (s.number > key->a && (!found || s.number < best)) {
                best = s.number;
                found = true;
            }
        if (!found) return false;
        *key = RecordKey{best, 0, key->c};
        return true;
    }
    auto table = records.find(tag);
    if (table == records.end()) return false;
    if (IsCellDetail(tag)) {
        // The walk stays inside one cell and ends where staff or measure change. Instance -1 in
        // the key starts it at instance 0.
        auto it = table->second.upper_bound(*key);
        if (it == table->second.end() || it->first.a != key->a || it->first.b != key->b) return false;
        *key = it->first;
        return true;
    }
    auto it = table->second.upper_bound(Normalised(tag, *key));
    if (it == table->second.end()) return false;
    // Copies the two words that count and leaves the caller's third word alone.
    key->a = it->first.a;
    key->b = it->first.b;
    return true;
}

// Stores the bytes without the size and existence checks of Write, but still notes the old state
// in an open journal.
void Document::SetRecord(uint32_t tag, const RecordKey& key, const Bytes& bytes) {
    NoteRecord(tag, Normalised(tag, key));
    records[tag][Normalised(tag, key)] = bytes;
}

// ---- edit blocks ----

void Document::StartJournal() {
    // Replaces a journal that is still open, and its notes are lost with it. The small values are
    // saved at once; measures, staves, records and origins are noted when they are first changed.
    journal_.open = std::make_unique<EditJournal>();
    journal_.open->measureCount = measureCount;
    journal_.open->selection = selection;
    journal_.open->currentPart = currentPart;
}

// Hands the journal to the caller, or null if none was open. After that the Note methods do
// nothing until a new one is started.
std::unique_ptr<EditJournal> Document::EndJournal() { return std::move(journal_.open); }

void Document::RollBack() {
    // Taking the journal out closes it, so the restoring below is not noted in turn. Without an
    // open journal nothing happens.
    std::unique_ptr<EditJournal> journal = std::move(journal_.open);
    if (!journal) return;
    measureCount = journal->measureCount;
    // The first half of a note tells whether the entry existed when it was noted. If so its old
    // bytes return, and if not the entry is erased.
    for (auto& entry : journal->measures) {
        if (entry.second.first)
            measures[entry.first] = std::move(entry.second.second);
        else
            measures.erase(entry.first);
    }
    // Moves the old list back whole, and with it the order of the slots.
    if (journal->stavesNoted) staves = std::move(journal->staves);
    for (auto& entry : journal->origins) {
        if (entry.second.first)
            detailOrigins_[entry.first] = entry.second.second;
        else
            detailOrigins_.erase(entry.first);
    }
    for (auto& entry : journal->records) {
        const uint32_t tag = entry.first.first;
        if (entry.second.first) {
            records[tag][entry.first.second] = std::move(entry.second.second);
            continue;
        }
        // The record did not exist before, so it is taken out, and a table left empty goes with
        // it.
        auto table = records.find(tag);
        if (table == records.end()) continue;
        table->second.erase(entry.first.second);
        if (table->second.empty()) records.erase(table);
    }
    // The present selection stays if it still fits the restored document. The old one returns only
    // if this one reaches past the last measure or slot.
    if (selection.present &&
        (selection.lastMeasure > measureCount || selection.lastSlot > static_cast<int>(staves.size())))
        selection = journal->selection;
    // The records must be restored first, as HasPart looks the part up in them. A part made since
    // the journal was started is gone by now, so the earlier one comes back into view.
    if (!HasPart(currentPart)) currentPart = journal->currentPart;
}

void Document::RemoveManualEdits(bool onStaff, int16_t number) {
    auto details = records.find(kTagSeparateNumber);
    if (details == records.end()) return;
    for (auto it = details->second.begin(); it != details->second.end();) {
        // The same loop serves both removals: the first key word is compared for a staff, the
        // second for a measure. Whole cells disappear, so no later details have to move up.
        if ((onStaff ? it->first.a : it->first.b) != number) {
            ++it;
            continue;
        }
        NoteRecord(kTagSeparateNumber, it->first);
        // A leftover origin would otherwise be answered for a record stored later at the same key.
        SetDetailOrigin(kTagSeparateNumber, it->first, it->first.c);
        it = details->second.erase(it);
    }
    if (details->second.empty()) records.erase(details);
}

void Document::NoteMeasure(int16_t measure) {
    // The first note wins. Later changes must not overwrite it, or RollBack would return to a
    // state in the middle of the edit.
    if (!journal_.open || journal_.open->measures.count(measure)) return;
    auto it = measures.find(measure);
    journal_.open->measures[measure] =
        it == measures.end() ? std::make_pair(false, Bytes()) : std::make_pair(true, it->second);
}

void Document::NoteStaves() {
    // Staves are copied as one list, once per journal, because slots and numbers can change along
    // with the bytes.
    if (!journal_.open || journal_.open->stavesNoted) return;
    journal_.open->stavesNoted = true;
    journal_.open->staves = staves;
}

void Document::NoteRecord(uint32_t tag, const RecordKey& key) {
    if (!journal_.open) return;
    auto& noted = journal_.open->records;
    const auto address = std::make_pair(tag, key);
    if (noted.count(address)) return;
    const Bytes* found = FindRecord(tag, key);
    // A record that does not exist is noted too, so that RollBack knows to remove what was created
    // there.
    noted[address] = found ? std::make_pair(true, *found) : std::make_pair(false, Bytes());
}

void Document::NoteOrigin(uint32_t tag, const RecordKey& key) {
    if (!journal_.open) return;
    auto& noted = journal_.open->origins;
    const auto address = std::make_pair(tag, key);
    if (noted.count(address)) return;
    auto it = detailOrigins_.find(address);
    noted[address] = it == detailOrigins_.end() ? std::make_pair(false, 0) : std::make_pair(true, it->second);
}

void Document::SetDetailOrigin(uint32_t tag, const RecordKey& key, int32_t origin) {
    NoteOrigin(tag, key);
    // An origin equal to the instance is stored as no entry, and DetailOrigin falls back to the
    // instance. The map therefore needs entries just for details that were moved or newly created.
    if (origin == key.c)
        detailOrigins_.erase(std::make_pair(tag, key));
    else
        detailOrigins_[std::make_pair(tag, key)] = origin;
}

int32_t Document::DetailOrigin(uint32_t tag, const RecordKey& key) const {
    auto it = detailOrigins_.find(std::make_pair(tag, key));
    return it == detailOrigins_.end() ? key.c : it->second;
}

// Gives a pointer into the table, null when there is none. It becomes invalid when the record is
// removed.
const Bytes* Document::FindRecord(uint32_t tag, const RecordKey& key) const {
    auto table = records.find(tag);
    if (table == records.end()) return nullptr;
    auto it = table->second.find(Normalised(tag, key));
    return it == table->second.end() ? nullptr : &it->second;
}

// Slots count from 1 so that 0 can mean "no such staff"; the index into staves is the slot less
// one.
int Document::StaffSlot(int16_t staffNumber) const {
    for (size_t i = 0; i < staves.size(); ++i)
        if (staves[i].number == staffNumber) return static_cast<int>(i) + 1;
    return 0;
}

int16_t Document::HighestPartId() const {
    int16_t highest = 0;
    auto table = records.find(kTagPart);
    if (table != records.end())
        for (const auto& entry : table->second) highest = std::max(highest, entry.first.a);
    return highest;
}

// Part 0 is the score, which counts as present without a part record.
bool Document::HasPart(int16_t part) const { return part == 0 || FindRecord(kTagPart, RecordKey{part, 0, 0}); }

uint16_t Document::MeasureFlags(int16_t measure) const {
    auto it = measures.find(measure);
    // A measure without stored bytes is all zero, so its flags are too.
    if (it == measures.end()) return 0;
    return Get16(it->second, MeasureFlagsOffset(hostVersion));
}

std::string Document::MeasureNumberText(int16_t measure) const {
    auto table = records.find(kTagRegion);
    if (table == records.end()) return "";
    // The first region in record order that covers the measure decides. With first 5, end 9 and
    // offset 0, measure 7 gets 0 + 1 + (7 - 5) = 3. A measure outside all regions gives an empty
    // text.
    for (const auto& entry : table->second) {
        RegionFields fields = DecodeRegion(entry.second, hostVersion);
        if (measure >= fields.first && measure <= fields.end - 1)
            return RegionNumberText(fields, fields.offset + 1 + (measure - fields.first));
    }
    return "";
}

// ---- measure number regions ----

const RegionLayout& RegionLayoutFor(uint32_t hostVersion) {
    // The values are positional and must follow the member order of RegionLayout. The sizes 350,
    // 196 and 88 and the version steps must agree with LayoutFor, because DecodeRegion gives
    // default fields for a record of any other size.
    static const RegionLayout current{350, false, true, 70,  70, 66,  140, 142, 144, 4,
                                      148, 150,   152,  248, 96, 344, 346, 0,   0,   0};
    static const RegionLayout middle{196, false, false, 66,  66, 62,  132, 134, 136, 2,
                                     138, 140,   142,   166, 24, 190, 192, 0,   0,   0};
    static const RegionLayout oldest{88, true, false, 0, 0, 0, 6, 8, 12, 2, 14, 16, 22, 46, 24, 82, 86, 0, 20, 70};
    if (hostVersion < 0x0F000000) return oldest;
    if (hostVersion < 0x11000000) return middle;
    return current;
}

namespace {

// A font takes six bytes: number, size and effects, a word each.
FontTriple GetFont(const Bytes& r, int at) {
    return FontTriple{static_cast<int16_t>(Get16(r, at)), static_cast<int16_t>(Get16(r, at + 2)), Get16(r, at + 4)};
}
void PutFont(Bytes* r, int at, const FontTriple& f) {
    Put16(r, at, static_cast<uint16_t>(f.font));
    Put16(r, at + 2, static_cast<uint16_t>(f.size));
    Put16(r, at + 4, f.effects);
}

std::u16string GetText(const Bytes& r, int at, int bytes, bool wide) {
    std::u16string text;
    if (wide) {
        // The field is measured in bytes, so 24 bytes hold 12 wide units or 24 narrow ones.
        // Reading stops at a zero or at the end of the field; a text that fills it has no
        // terminator.
        for (int i = 0; i < bytes / 2; ++i) {
            char16_t unit = static_cast<char16_t>(Get16(r, at + 2 * i));
            if (unit == 0) break;
            text.push_back(unit);
        }
    } else {
        for (int i = 0; i < bytes; ++i) {
            if (r[at + i] == 0) break;
            text.push_back(static_cast<char16_t>(r[at + i]));
        }
    }
    return text;
}
// Writes the text and its terminator where there is room; the bytes after it stay.
void PutText(Bytes* r, int at, int bytes, bool wide, const std::u16string& text) {
    const int capacity = wide ? bytes / 2 : bytes;
    const int n = std::min<int>(capacity, static_cast<int>(text.size()));
    // The loop runs one step past the text for the terminator, but not past the field. A text of
    // 30 characters in a field for 24 is cut to 24 and ends without one.
    for (int i = 0; i <= n && i < capacity; ++i) {
        uint16_t unit = i < n ? text[i] : 0;
        if (wide)
            Put16(r, at + 2 * i, unit);
        else
            (*r)[at + i] = static_cast<uint8_t>(unit & 0xFF);
    }
}

// Within a block the three fonts take bytes 0 to 17, the enclosures 18 to 29 and 30 to 41, and the
// position words are at 44 and 48. The place of the show flags differs by layout.
RegionBlock GetBlock(const Bytes& r, int at, const RegionLayout& l) {
    RegionBlock b;
    for (int i = 0; i < 3; ++i) b.fonts[i] = GetFont(r, at + 6 * i);
    b.enclosures[0].assign(r.begin() + at + 18, r.begin() + at + 30);
    b.enclosures[1].assign(r.begin() + at + 30, r.begin() + at + 42);
    b.positions[0] = static_cast<int16_t>(Get16(r, at + 44));
    b.positions[1] = static_cast<int16_t>(Get16(r, at + 48));
    b.showFlags = Get16(r, at + l.showFlags);
    return b;
}
void PutBlock(Bytes* r, int at, const RegionLayout& l, const RegionBlock& b) {
    for (int i = 0; i < 3; ++i) PutFont(r, at + 6 * i, b.fonts[i]);
    // Copies 12 bytes whatever the vector's size, so both enclosures must hold at least 12.
    std::copy(b.enclosures[0].begin(), b.enclosures[0].begin() + 12, r->begin() + at + 18);
    std::copy(b.enclosures[1].begin(), b.enclosures[1].begin() + 12, r->begin() + at + 30);
    Put16(r, at + 44, static_cast<uint16_t>(b.positions[0]));
    Put16(r, at + 48, static_cast<uint16_t>(b.positions[1]));
    Put16(r, at + l.showFlags, b.showFlags);
}

struct StyleRow {
    uint16_t base;
    uint32_t startChar;
    uint16_t bits;
};
// The index is the style number, and the names in RegionStyleName stand in the same order. Letter
// styles come in pairs that share base and start character and differ in their bits.
constexpr StyleRow kStyles[5] = {
    {10, 0x30, 0x0080}, {26, 0x61, 0x0020}, {26, 0x41, 0x0020}, {26, 0x61, 0x0040}, {26, 0x41, 0x0040}};
// The bits that choose a style. RegionStyle ignores the others and ApplyRegionStyle leaves them
// untouched.
constexpr uint16_t kStyleBits = 0x0080 | 0x0040 | 0x0020;

}  // namespace

RegionFields DecodeRegion(const Bytes& r, uint32_t hostVersion) {
    const RegionLayout& l = RegionLayoutFor(hostVersion);
    RegionFields f;
    // A record of another size is not read at all, which keeps the fixed offsets below within
    // bounds.
    if (r.size() != l.size) return f;
    f.first = static_cast<int16_t>(Get16(r, l.first));
    f.end = static_cast<int16_t>(Get16(r, l.end));
    f.startChar = Get16(r, l.startChar);
    // The wide form is stored low word first; the narrow form leaves the upper half zero.
    if (l.startCharSize == 4) f.startChar |= static_cast<uint32_t>(Get16(r, l.startChar + 2)) << 16;
    f.base = Get16(r, l.base);
    f.offset = static_cast<int16_t>(Get16(r, l.offset));
    f.prefix = GetText(r, l.prefix, l.textBytes, l.wideText);
    f.suffix = GetText(r, l.suffix, l.textBytes, l.wideText);
    f.styleFlags = Get16(r, l.styleFlags);
    f.id = static_cast<int16_t>(Get16(r, l.id));
    // The single font, position and enclosure of the oldest layout go into the score block, and
    // the parts block keeps its default values.
    if (l.oldest) {
        f.score.fonts[0] = GetFont(r, l.oldestFont);
        f.score.positions[0] = static_cast<int16_t>(Get16(r, l.oldestPosition));
        f.score.enclosures[0].assign(r.begin() + l.oldestEnclosure, r.begin() + l.oldestEnclosure + 12);
    } else {
        f.score = GetBlock(r, 0, l);
        f.parts = GetBlock(r, l.partsBlock, l);
    }
    return f;
}

void EncodeRegion(const RegionFields& f, uint32_t hostVersion, Bytes* r) {
    const RegionLayout& l = RegionLayoutFor(hostVersion);
    // A record of the right size keeps the bytes that are not fields, which the change report
    // depends on. One of the wrong size is replaced by zeros first.
    if (r->size() != l.size) r->assign(l.size, 0);
    Put16(r, l.first, static_cast<uint16_t>(f.first));
    Put16(r, l.end, static_cast<uint16_t>(f.end));
    Put16(r, l.startChar, static_cast<uint16_t>(f.startChar & 0xFFFF));
    if (l.startCharSize == 4) Put16(r, l.startChar + 2, static_cast<uint16_t>(f.startChar >> 16));
    Put16(r, l.base, f.base);
    Put16(r, l.offset, static_cast<uint16_t>(f.offset));
    PutText(r, l.prefix, l.textBytes, l.wideText, f.prefix);
    PutText(r, l.suffix, l.textBytes, l.wideText, f.suffix);
    Put16(r, l.styleFlags, f.styleFlags);
    Put16(r, l.id, static_cast<uint16_t>(f.id));
    if (l.oldest) {
        PutFont(r, l.oldestFont, f.score.fonts[0]);
        Put16(r, l.oldestPosition, static_cast<uint16_t>(f.score.positions[0]));
        // Needs an enclosure of at least 12 bytes, like PutBlock.
        std::copy(f.score.enclosures[0].begin(), f.score.enclosures[0].begin() + 12, r->begin() + l.oldestEnclosure);
    } else {
        PutBlock(r, 0, l, f.score);
        PutBlock(r, l.partsBlock, l, f.parts);
    }
}

const char* RegionStyleName(int style) {
    static const char* const names[5] = {"1, 2, 3, 4", "a, b, c...aa, bb, cc", "A, B, C...AA, BB, CC",
                                         "a, b, c...aa, ab, ac", "A, B, C...AA, AB, AC"};
    // Null for a number outside 0 to 4, so a -1 from RegionStyle must be tested before the name is
    // used.
    return style >= 0 && style < 5 ? names[style] : nullptr;
}

std::string BytesToHex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // High half first, two digits to a byte: 0x0A 0xFF becomes "0aff".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

int RegionStyle(const RegionFields& f) {
    for (int style = 0; style < 5; ++style) {
        const StyleRow& row = kStyles[style];
        // All three values must fit. Base and start character alone would not do, since styles 1
        // and 3 have 26 and 0x61 in common.
        if (f.base == row.base && f.startChar == row.startChar && (f.styleFlags & kStyleBits) == row.bits) return style;
    }
    return -1;
}

void ApplyRegionStyle(int style, RegionFields* f) {
    if (style < 0 || style > 4) return;
    const StyleRow& row = kStyles[style];
    f->base = row.base;
    f->startChar = row.startChar;
    // Replaces the style bits and keeps the rest: 0x0082 with style 1 becomes 0x0022.
    f->styleFlags = static_cast<uint16_t>((f->styleFlags & ~kStyleBits) | row.bits);
}

std::string RegionNumberText(const RegionFields& f, int number) {
    std::string body;
    const bool upper = f.startChar == 0x41;
    const char first = upper ? 'A' : 'a';
    // Digits win over letters; letters need a positive number to name.
    if ((f.styleFlags & 0x0080) == 0 && (f.styleFlags & 0x0060) != 0 && number >= 1) {
        // When both letter bits are set, counting on wins over repeating.
        if (f.styleFlags & 0x0040) {
            // Counting on: a..z, aa, ab, ... az, ba, ...
            int n = number;
            // Letters have no zero, hence the step down before each division. 28 becomes 27, which
            // gives "b" and leaves 1, which gives "a" in front: "ab". The repeating form below
            // makes "bb" of the same number.
            while (n > 0) {
                --n;
                body.insert(body.begin(), static_cast<char>(first + n % 26));
                n /= 26;
            }
        } else {
            // Repeating the letter: a..z, aa, bb, ... zz, aaa, ...
            body.assign(static_cast<size_t>((number - 1) / 26) + 1, static_cast<char>(first + (number - 1) % 26));
        }
    } else {
        // Zero and negative numbers end up here even in a letter style, and so does a region with
        // none of the style bits.
        body = std::to_string(number);
    }
    return Utf16ToUtf8(f.prefix) + body + Utf16ToUtf8(f.suffix);
}

// ---- text ----

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins the two halves of a surrogate pair: 0xD83D and 0xDE00 give 0x1F600. The extra
            // step of i passes over the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

Utf8Step DecodeUtf8At(const std::string& text, size_t at, uint32_t* codePoint, size_t* length) {
    // The position must lie inside the text. The code point and length are set only when the
    // answer is kDecoded.
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    uint32_t c = 0;
    size_t extra = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        c = lead & 0x07;
        extra = 3;
    } else {
        // Reached by a continuation byte in the lead's place and by values from 0xF8 up.
        return Utf8Step::kBadLead;
    }
    // The sum is the index of the sequence's last byte, tested before any of them is read. In a
    // text of 5 bytes a three-byte lead at 3 would need index 5 and is cut off.
    if (at + extra >= text.size() && extra > 0) return Utf8Step::kCutOff;
    for (size_t k = 1; k <= extra; ++k) {
        const uint8_t cont = static_cast<uint8_t>(text[at + k]);
        if ((cont & 0xC0) != 0x80) return Utf8Step::kBadContinuation;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
        c = (c << 6) | (cont & 0x3F);
    }
    *codePoint = c;
    *length = extra + 1;
    return Utf8Step::kDecoded;
}

void AppendUtf16(uint32_t codePoint, std::u16string* out) {
    if (codePoint >= 0x10000) {
        // The 20 bits left after the subtraction are split ten and ten: 0x1F600 becomes 0xF600 and
        // then 0xD83D 0xDE00.
        codePoint -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
        out->push_back(static_cast<char16_t>(codePoint));
    }
}

bool Utf8ToUtf16(const std::string& text, std::u16string* out) {
    out->clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t c = 0;
        size_t length = 0;
        // Stops at the first sequence that cannot be decoded. What came before it stays in out, so
        // callers must go by the answer.
        if (DecodeUtf8At(text, i, &c, &length) != Utf8Step::kDecoded) return false;
        AppendUtf16(c, out);
        i += length;
    }
    return true;
}

}  // namespace mnhost
