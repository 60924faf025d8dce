// Join Adjacent and the four Align tasks keep the cells they read in memory instead of asking
// the host again for every region; the reference plug-in runs the routines that ask the host
// every time (reference_routines.cpp). On generated documents (regions with gaps, overlaps,
// chains, empty regions and shared identifiers; separate numbers of known and unknown
// regions, extreme offsets and gaps between instances; flagged staves and measures) in every
// host version, in the score and in a linked part, with host functions taken away and with
// writes refused, both must leave the same document and the same report, and ask the host
// for the same writes in the same order, byte for byte. Only their reads differ.
//
// The test command runs 3,000 documents (1,000 under the sanitizers); for a longer run,
// ARDO_DIFFERENTIAL_DOCUMENTS=N runs N (spread over the same shards, and the sweep's document
// of thousands of regions besides) and ARDO_DIFFERENTIAL_SEED=S another series of them.
#include "host/bench/probe.h"
#include "host/core/document.h"
#include "host/core/runner.h"
#include "host/core/tasknames.h"
#include "tests/fault_sweep/edge_documents.h"
#include "tests/fault_sweep/sweep_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr int kShards = 6;
// Under the sanitizers a session costs four times as much; the equality of the two routines
// does not depend on the build, so that run takes a third of the documents.
#ifdef ARDO_DIFFERENTIAL_SANITIZED
constexpr int kDocumentsInTheTestCommand = 1000;
#else
constexpr int kDocumentsInTheTestCommand = 3000;
#endif
const int kTasks[] = {1002, 1012, 1013, 1014, 1015};
const uint32_t kHostVersions[] = {0x0E000000, 0x10000000, 0x11000000, 0x12050000};

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::atoi(text) : fallback;
}

// A fixed series of numbers per seed.
class Dice {
public:
    explicit Dice(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    int Below(int n) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state_ >> 33) % static_cast<uint64_t>(n));
    }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t state_;
};

struct Case {
    json document;
    int task;
    uint32_t hostVersion;
    int firstMeasure, lastMeasure, firstSlot, lastSlot;
    sweep::Levers levers;
    std::string Describe() const {
        char version[16];
        std::snprintf(version, sizeof version, "0x%08X", hostVersion);
        return std::string(mnhost::FindTaskById(task)->name) + " at " + version + ", measures " +
               std::to_string(firstMeasure) + "-" + std::to_string(lastMeasure) + ", slots " +
               std::to_string(firstSlot) + "-" + std::to_string(lastSlot) + levers.Describe() +
               "\ndocument: " + document.dump();
    }
};

int Offset(Dice& dice) {
    if (dice.Chance(8)) {
        const int extremes[] = {-32768, 32767, -15000, 15000, -10001, 10001};
        return extremes[dice.Below(6)];
    }
    return dice.Between(-30, 30);
}

json Block(Dice& dice) {
    const int shows[] = {0, 8192, 16384, 8192 | 16384};
    return {{"fonts", {{2, 10, 0}, {1, 12, 2}, {2, 9, 1}}},
            {"showFlags", shows[dice.Below(4)]},
            {"positions", {dice.Between(-10, 50), dice.Between(-10, 50)}}};
}

json GenerateDocument(Dice& dice) {
    const int measures = dice.Between(1, 30);
    json doc = {{"hostVersion", "0x12050000"},
                {"document", 1},
                {"measures", measures},
                {"parts", {0, 1, 2}},
                {"fonts", {{"1", "Times New Roman"}, {"2", "Arial"}}},
                {"measureNumberFont", {{"font", 2}, {"size", 10}, {"effects", 0}}}};
    // Staves under numbers that are not their slots, some with the flag of the staff test.
    std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 8; i > 0; --i) std::swap(numbers[i], numbers[dice.Below(i + 1)]);
    const int staffCount = dice.Between(1, 4);
    json staves = json::array();
    std::vector<int> staffNumbers;
    for (int i = 0; i < staffCount; ++i) {
        staffNumbers.push_back(numbers[i]);
        if (dice.Chance(30))
            staves.push_back({{"number", numbers[i]}, {"flags", 1024}});
        else
            staves.push_back(numbers[i]);
    }
    doc["staves"] = staves;
    json measureFlags = json::object();
    for (int m = 1; m <= measures; ++m)
        if (dice.Chance(10)) measureFlags[std::to_string(m)] = dice.Chance(50) ? 1024 : 3;
    doc["measureFlags"] = measureFlags;

    // Regions: chains of adjacent ones, overlaps, gaps, empty regions, shared identifiers.
    json regions = json::array();
    std::vector<int> ids;
    int record = dice.Chance(20) ? dice.Between(2, 4) : 1;
    int previousFirst = 1, previousLast = 0;
    const int regionCount = dice.Between(0, 9);
    for (int i = 0; i < regionCount; ++i) {
        int first;
        const int how = dice.Below(10);
        if (how < 5)
            first = previousLast + 1;
        else if (how < 7)
            first = dice.Between(1, measures + 1);
        else
            first = std::max(1, previousFirst + dice.Between(0, 3));
        first = std::min(first, measures + 2);
        int last = std::min(first - 1 + dice.Between(0, 12), 32766);
        // Regions that end together share their followers.
        if (how == 9 && previousLast >= first - 1) last = previousLast;
        int id = dice.Between(-2, 7);
        if (dice.Chance(3)) id = -32768;
        ids.push_back(id);
        regions.push_back({{"record", record},
                           {"id", id},
                           {"first", first},
                           {"last", last},
                           {"startNumber", dice.Between(1, 50)},
                           {"style", dice.Below(5)},
                           {"partsFollowScore", dice.Chance(50)},
                           {"score", Block(dice)},
                           {"parts", Block(dice)}});
        previousFirst = first;
        previousLast = last;
        record += dice.Chance(25) ? dice.Between(2, 3) : 1;
    }
    doc["regions"] = regions;

    // Separate numbers, in cells of one or several; some cells with gaps between instances
    // or without instance 0.
    json separate = json::array();
    const bool gaps = dice.Chance(15);
    std::set<std::pair<int, int>> cells;
    const int numberCount = dice.Between(dice.Chance(10) ? 0 : 3, 24);
    for (int k = 0; k < numberCount; ++k) {
        const int staff = staffNumbers[dice.Below(staffCount)];
        const int measure = dice.Between(1, measures);
        int region =
            !ids.empty() && dice.Chance(75) ? ids[dice.Below(static_cast<int>(ids.size()))] : dice.Between(-3, 9);
        json number = {{"staff", staff},    {"measure", measure}, {"region", region},
                       {"h", Offset(dice)}, {"v", Offset(dice)},  {"flags", dice.Chance(30) ? dice.Between(1, 15) : 0}};
        if (gaps) {
            if (!cells.insert({staff, measure}).second) continue;
            // The whole cell at once: instances with a gap, or starting past 0.
            int instance = dice.Chance(50) ? 0 : dice.Between(1, 2);
            for (int n = dice.Between(1, 4); n > 0; --n) {
                json again = number;
                again["instance"] = instance;
                again["region"] =
                    !ids.empty() && dice.Chance(75) ? ids[dice.Below(static_cast<int>(ids.size()))] : region;
                again["v"] = Offset(dice);
                separate.push_back(again);
                instance += dice.Chance(30) ? 2 : 1;
            }
            continue;
        }
        separate.push_back(number);
    }
    doc["separateNumbers"] = separate;
    return doc;
}

Case GenerateCase(Dice& dice) {
    Case c;
    c.document = GenerateDocument(dice);
    c.task = kTasks[dice.Below(5)];
    c.hostVersion = kHostVersions[dice.Below(4)];
    const int measures = c.document["measures"];
    const int slots = static_cast<int>(c.document["staves"].size());
    if (dice.Chance(30)) {
        c.firstMeasure = 1;
        c.lastMeasure = measures;
    } else {
        c.firstMeasure = dice.Between(1, measures);
        c.lastMeasure = dice.Between(c.firstMeasure, measures);
    }
    c.firstSlot = dice.Between(1, slots);
    c.lastSlot = dice.Between(c.firstSlot, slots);
    if (dice.Chance(25)) c.levers.part = 2;
    const int lever = dice.Below(100);
    if (lever < 20) {
        // A refused write, or a refused switch between the part and the score; now and then
        // every call of it.
        const char* writes[] = {"FX_SaveEData", "FX_CreateEData", "FX_DeleteEData", "FX_SetCurrentPartID"};
        c.levers.fail = {writes[dice.Below(4)]};
        if (!dice.Chance(10)) c.levers.fail[0] += ":" + std::to_string(dice.Between(1, 12));
    } else if (lever < 30) {
        const char* functions[] = {"FX_SaveEData",
                                   "FX_CreateEData",
                                   "FX_DeleteEData",
                                   "FX_LoadEData",
                                   "FX_NextEData",
                                   "FX_SlotToInst",
                                   "FX_GetCurrentPartID",
                                   "FX_SetCurrentPartID",
                                   "FX_GetCurrentEnigmaDocument",
                                   "FX_GetCurERegions",
                                   "FX_StartFinaleEdit_UTF16",
                                   "FX_EndFinaleEdit",
                                   "FX_CancelFinaleEdit"};
        c.levers.without = {functions[dice.Below(13)]};
    } else if (lever < 33) {
        c.levers.refuseEdit = true;
    }
    return c;
}

// What a session left and what it asked the host to write.
struct Outcome {
    bool ran = false;
    std::string error;
    mnhost::Document document;
    std::string outcome;
    std::vector<std::string> undo;
    int beeps = 0;
    std::vector<std::string> notices;
    std::vector<std::string> complaints;
    std::vector<std::string> writes;  // every call that changes the document, its part or its edit blocks
};

bool IsWrite(const std::string& line) {
    for (const char* name : {"FX_SaveEData", "FX_CreateEData", "FX_DeleteEData", "FX_SetCurrentPartID",
                             "FX_SetCurERegion", "FX_StartFinaleEdit", "FX_EndFinaleEdit", "FX_CancelFinaleEdit"})
        if (line.rfind(name, 0) == 0) return true;
    return false;
}

// The document as the host holds it in the layouts of a host version, laid out once for
// both sessions (and for every task run on it).
bool Prepare(const json& doc, uint32_t version, mnhost::Document* prepared, std::string* error) {
    // The two newer region layouts read the same document file; only the oldest, with its
    // one settings block, is laid out anew from it.
    json inVersion = doc;
    if (version >= 0x0F000000) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", version);
        inVersion["hostVersion"] = hex;
    }
    mnhost::Document parsed;
    if (!mnhost::ParseDocument(inVersion.dump(), "generated.json", &parsed, error)) return false;
    if (parsed.hostVersion == version) {
        *prepared = parsed;
        return true;
    }
    mnhost::SessionOptions options;
    options.pluginPath = ARDO_PLUGIN_PATH;
    options.haveHostVersion = true;
    options.hostVersion = version;
    mnhost::HostRun run(std::move(parsed), options);
    if (!run.Start(error)) return false;
    *prepared = run.GetDocument();
    return true;
}

Outcome RunWith(const char* plugin, const Case& c, const mnhost::Document& prepared) {
    Outcome o;
    mnhost::Document document = prepared;
    mnhost::SessionOptions options;
    options.pluginPath = plugin;
    options.without = c.levers.without;
    options.fail = c.levers.fail;
    options.refuseEdit = c.levers.refuseEdit;
    options.havePart = c.levers.part != 0;
    options.part = c.levers.part;
    mnhost::HostRun run(std::move(document), options);
    if (!run.Start(&o.error)) return o;
    mnhost::InstallCallProbe(run.GetSession());
    if (!run.SetSelection(c.firstMeasure, c.lastMeasure, c.firstSlot, c.lastSlot, &o.error)) return o;
    if (!run.Load(&o.error)) return o;
    run.Invoke();
    if (!run.SelectTask(*mnhost::FindTaskById(c.task))) {
        o.error = "the task's node could not be picked";
        return o;
    }
    std::vector<std::string> log;
    mnhost::SetCallLog(&log);
    run.Apply();
    mnhost::SetCallLog(nullptr);
    run.Close();
    run.Terminate();
    run.Unload();
    const mnhost::Session& s = run.GetSession();
    o.ran = true;
    o.document = run.GetDocument();
    o.outcome = s.outcome;
    o.undo = s.undo;
    o.beeps = s.beeps;
    for (const mnhost::Notice& n : s.notices) o.notices.push_back(n.icon + "|" + n.caption + "|" + n.text);
    o.complaints = s.hostComplaints;
    for (const std::string& line : log)
        if (IsWrite(line)) o.writes.push_back(line);
    return o;
}

// Where two write sequences part: the first write that differs, with its place.
std::string FirstDifferentWrite(const std::vector<std::string>& reference, const std::vector<std::string>& shipped) {
    for (size_t i = 0; i < std::max(reference.size(), shipped.size()); ++i) {
        const std::string r = i < reference.size() ? reference[i] : "(no more writes)";
        const std::string s = i < shipped.size() ? shipped[i] : "(no more writes)";
        if (r != s) return "write " + std::to_string(i + 1) + ": reference '" + r + "', shipped '" + s + "'";
    }
    return "none";
}

bool SameRecords(const mnhost::Document& a, const mnhost::Document& b) {
    if (a.hostVersion != b.hostVersion || a.measureCount != b.measureCount || a.currentPart != b.currentPart ||
        !(a.selection == b.selection) || a.fonts != b.fonts || a.measures != b.measures ||
        a.staves.size() != b.staves.size() || a.records.size() != b.records.size())
        return false;
    for (size_t i = 0; i < a.staves.size(); ++i)
        if (a.staves[i].number != b.staves[i].number || a.staves[i].record != b.staves[i].record) return false;
    for (auto x = a.records.begin(), y = b.records.begin(); x != a.records.end(); ++x, ++y) {
        if (x->first != y->first || x->second.size() != y->second.size()) return false;
        for (auto r = x->second.begin(), q = y->second.begin(); r != x->second.end(); ++r, ++q)
            if (r->first < q->first || q->first < r->first || r->second != q->second) return false;
    }
    return true;
}

// The shipped routine against the reference on one case; false after the first difference.
// Counts the case in *changing when the reference wrote a record.
bool ExpectSame(const Case& c, const mnhost::Document& prepared, int* changing = nullptr) {
    const Outcome reference = RunWith(ARDO_REFERENCE_PLUGIN_PATH, c, prepared);
    const Outcome shipped = RunWith(ARDO_PLUGIN_PATH, c, prepared);
    if (changing != nullptr) {
        for (const std::string& line : reference.writes) {
            if (line.rfind("FX_SaveEData", 0) == 0 || line.rfind("FX_CreateEData", 0) == 0) {
                ++*changing;
                break;
            }
        }
    }
    const std::string where = c.Describe();
    EXPECT_TRUE(reference.ran) << reference.error << "\n" << where;
    EXPECT_TRUE(shipped.ran) << shipped.error << "\n" << where;
    EXPECT_EQ(shipped.writes, reference.writes) << FirstDifferentWrite(reference.writes, shipped.writes) << "\n"
                                                << where;
    EXPECT_EQ(shipped.outcome, reference.outcome) << where;
    EXPECT_EQ(shipped.undo, reference.undo) << where;
    EXPECT_EQ(shipped.beeps, reference.beeps) << where;
    EXPECT_EQ(shipped.notices, reference.notices) << where;
    EXPECT_EQ(shipped.complaints, reference.complaints) << where;
    if (reference.ran && shipped.ran && !SameRecords(shipped.document, reference.document)) {
        ADD_FAILURE() << "the documents part at "
                      << sweep::FirstDifference(mnhost::DocumentToJson(reference.document),
                                                mnhost::DocumentToJson(shipped.document))
                      << "\n"
                      << where;
    }
    return !::testing::Test::HasFailure();
}

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, GeneratedDocumentsGiveTheSameDocumentsReportsAndWrites) {
    const int total = EnvInt("ARDO_DIFFERENTIAL_DOCUMENTS", kDocumentsInTheTestCommand);
    const int seed = EnvInt("ARDO_DIFFERENTIAL_SEED", 1);
    const int shard = GetParam();
    const int count = total / kShards + (shard < total % kShards ? 1 : 0);
    Dice dice(static_cast<uint64_t>(seed) * 1000003ull + static_cast<uint64_t>(shard));
    int changing = 0;
    for (int i = 0; i < count; ++i) {
        const Case c = GenerateCase(dice);
        mnhost::Document prepared;
        std::string error;
        ASSERT_TRUE(Prepare(c.document, c.hostVersion, &prepared, &error)) << error << "\n" << c.Describe();
        if (!ExpectSame(c, prepared, &changing)) {
            ADD_FAILURE() << "document " << (i + 1) << " of shard " << shard << ", seed " << seed;
            return;
        }
    }
    // A series in which the routines had nothing to write would prove little.
    EXPECT_GT(changing, count / 3) << "of " << count;
}

INSTANTIATE_TEST_SUITE_P(Shards, Differential, ::testing::Range(0, kShards));

// The fault sweep's documents: its own score and the documents at the edges of what the
// records hold, each task in every layout they run in, in the score and in a linked part.
TEST(DifferentialOnTheSweepDocuments, GiveTheSameDocumentsReportsAndWrites) {
    std::vector<std::pair<json, std::pair<int, int>>> documents;
    json sweepDocument =
        json::parse(sweep::ReadFile(std::string(ARDO_SOURCE_DIR) + "/tests/fault_sweep/sweep-document.json"));
    documents.push_back({sweepDocument, {1, 20}});
    documents.push_back({sweepDocument, {5, 12}});
    std::vector<bool> everyLayout = {true, true};
    // Thousands of regions take the reference half a minute: only in a longer run.
    const bool longer = std::getenv("ARDO_DIFFERENTIAL_DOCUMENTS") != nullptr;
    for (const sweep::edge::EdgeDocument& edge : sweep::edge::Documents()) {
        if (!longer && edge.document["regions"].size() > 100) continue;
        documents.push_back({edge.document, {edge.firstMeasure, edge.lastMeasure}});
        everyLayout.push_back(edge.everyLayout);
    }
    for (size_t d = 0; d < documents.size(); ++d) {
        const json& doc = documents[d].first;
        const int slots = doc.contains("staves") ? static_cast<int>(doc["staves"].size()) : 1;
        for (uint32_t version : kHostVersions) {
            if (!everyLayout[d] && version != 0x12050000) continue;
            json withParts = doc;
            withParts["parts"] = {0, 1, 2};
            mnhost::Document prepared;
            std::string error;
            ASSERT_TRUE(Prepare(withParts, version, &prepared, &error)) << error;
            for (int task : kTasks) {
                for (int part : {0, 2}) {
                    Case c;
                    c.document = withParts;
                    c.task = task;
                    c.hostVersion = version;
                    c.firstMeasure = documents[d].second.first;
                    c.lastMeasure = documents[d].second.second;
                    c.firstSlot = 1;
                    c.lastSlot = slots;
                    c.levers.part = part;
                    if (!ExpectSame(c, prepared)) return;
                }
            }
        }
    }
}

}  // namespace
