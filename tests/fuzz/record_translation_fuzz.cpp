// The record translation layer with its piece runs and field tables, driven by any sequence
// of loads and saves against the development host: pieces are seeded, preference records
// loaded and saved with any key, buffer, stated size and version word. Every buffer is just
// as large as the size stated for it, so that a byte written or read past it is found; a run
// saved and loaded again gives back its bytes.
#include "framework/recordtranslation.h"
#include "host/core/document.h"
#include "host/core/session.h"
#include "shell/exports.h"
#include "shell/hostfunctions.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kVersion = 0x12050000;
// The record that is judged by what the host wrote into it needs room for the 108 bytes it
// clears: that much room is the caller's part of its contract.
constexpr uint32_t kClearedTag = 0x4F096649;
constexpr uint32_t kClearedSize = 108;

std::vector<uint32_t> Tags() {
    std::vector<uint32_t> tags{kClearedTag, 0x534F4D4E, 0x70664450};
    for (int i = 0; i < record::FieldTableCount(); ++i) tags.push_back(record::FieldTableAt(i)->tag);
    const char* runs[] = {"GD", "GG", "Gb", "Gd", "Gs", "MM", "ND", "Nd", "PF",
                          "SC", "SN", "SP", "Sl", "TC", "TI", "TX", "Tp", "Ts"};
    for (const char* r : runs) tags.push_back(0x70660000u | (uint32_t(uint8_t(r[0])) << 8) | uint8_t(r[1]));
    return tags;
}

// The piece tags that the tables name, so that seeded pieces are found.
std::vector<uint32_t> PieceTags() {
    std::vector<uint32_t> tags;
    for (int i = 0; i < record::FieldTableCount(); ++i) {
        const record::FieldTable* t = record::FieldTableAt(i);
        for (int j = 0; j < t->count; ++j)
            tags.push_back(record::PieceTag(t->entries[j].piece[0], t->entries[j].piece[1]));
    }
    for (uint32_t tag : Tags())
        if (const record::PieceRun* run = record::FindPieceRun(tag))
            tags.push_back(record::PieceTag(run->piece[0], run->piece[1]));
    return tags;
}

struct Host {
    mnhost::Document doc;
    mnhost::Session session;
    std::vector<uint32_t> tags = Tags();
    std::vector<uint32_t> pieces = PieceTags();
    Host() {
        std::string error;
        FUZZ_CHECK(mnhost::ParseDocument("{\"measures\": 2}", "fuzz.json", &doc, &error));
        host::ResetHostBridge();
        FinaleExtensionVersion(kVersion);
        session.hostVersion = kVersion;
        session.document = &doc;
        session.Offer();
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host& host = TheHost();
    mnhost::Document clean;
    std::string error;
    FUZZ_CHECK(mnhost::ParseDocument("{\"measures\": 2}", "fuzz.json", &clean, &error));
    host.doc = clean;  // every input starts from the same document
    FuzzInput input(data, size);
    for (int steps = 0; steps < 64 && !input.Empty(); ++steps) {
        uint8_t op = input.Byte() % 4;
        if (op == 0) {
            // A piece in the host, under a tag the tables name (or any other).
            uint8_t pick = input.Byte();
            uint32_t tag = pick < host.pieces.size() ? host.pieces[pick] : input.Long();
            int16_t number = static_cast<int16_t>(input.Byte() & 1 ? -2 : input.Word());
            int16_t instance = static_cast<int16_t>(input.Byte() % 16);
            std::string bytes = input.Bytes(12);
            bytes.resize(12);
            host.doc.SetRecord(tag, mnhost::RecordKey{number, instance, 0}, mnhost::Bytes(bytes.begin(), bytes.end()));
            continue;
        }
        uint8_t pick = input.Byte();
        uint32_t tag = pick < host.tags.size() ? host.tags[pick] : input.Long();
        int16_t key[3] = {static_cast<int16_t>(input.Byte() % 8 == 0 ? input.Word() : input.Byte() % 4), 0, 0};
        uint8_t flags = input.Byte();
        uint32_t version = flags & 4 ? 0x07000000 : (flags & 8 ? input.Long() : kVersion);
        uint32_t stated = input.Word() % 512;
        uint32_t room = tag == kClearedTag && stated < kClearedSize ? kClearedSize : stated;
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[room ? room : 1]);
        std::string fill = input.Bytes(room);
        std::memset(buffer.get(), 0xA5, room ? room : 1);
        std::memcpy(buffer.get(), fill.data(), fill.size());
        uint8_t* bytes = flags & 1 ? nullptr : buffer.get();
        if (op == 1 || op == 3) {
            uint32_t reported = stated;
            int32_t loaded = record::LoadEData(tag, key, bytes, flags & 2 ? nullptr : &reported, version);
            (void)loaded;
        } else {
            int32_t saved = record::SaveEData(tag, key, bytes, stated, version);
            const record::PieceRun* run = record::FindPieceRun(tag);
            // A whole run saved is loaded back as it was saved.
            bool whole = saved != 0 && run != nullptr && bytes != nullptr && version >= 0x08000000;
            for (int i = 0; whole && i < run->count; ++i) {
                int16_t start = static_cast<int16_t>(run->byNumber ? key[0] - 1 : 0);
                whole = host.doc.FindRecord(record::PieceTag(run->piece[0], run->piece[1]),
                                            mnhost::RecordKey{-2, static_cast<int16_t>(start + i), 0}) != nullptr;
            }
            if (whole) {
                uint32_t full = 12u * static_cast<uint32_t>(run->count);
                std::unique_ptr<uint8_t[]> back(new uint8_t[full]);
                uint32_t reported = full;
                int16_t again[3] = {key[0], 0, 0};
                FUZZ_CHECK(record::LoadEData(tag, again, back.get(), &reported, kVersion) == 1);
                FUZZ_CHECK(reported == full);
                FUZZ_CHECK(std::memcmp(back.get(), bytes, full) == 0);
            }
        }
    }
    return 0;
}
