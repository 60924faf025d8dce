// Documents at the edges of what the records can hold: the last storable measure, negative
// identifiers and offsets, thousands of regions and manual edits, and cells with many
// instances and gaps between them. The fault sweep runs every task on them, and the
// differential test of the routines that keep cells in memory runs its tasks on them too.
#ifndef ARDO_TESTS_FAULT_SWEEP_EDGE_DOCUMENTS_H
#define ARDO_TESTS_FAULT_SWEEP_EDGE_DOCUMENTS_H

#include <nlohmann/json.hpp>

#include <vector>

namespace sweep {
namespace edge {

using nlohmann::json;

inline json Region(int id, int first, int last, int startNumber) {
    return {{"id", id}, {"first", first}, {"last", last}, {"startNumber", startNumber}};
}

inline json Separate(int staff, int measure, int region, int h, int v, int flags) {
    return {{"staff", staff}, {"measure", measure}, {"region", region}, {"h", h}, {"v", v}, {"flags", flags}};
}

inline json Base(int measures) {
    return {{"measures", measures},
            {"staves", {1, 2}},
            {"fonts", {{"1", "Times New Roman"}, {"2", "Arial"}}},
            {"measureNumberFont", {{"font", 2}, {"size", 10}, {"effects", 0}}}};
}

struct EdgeDocument {
    const char* name;
    json document;
    int firstMeasure, lastMeasure;  // the selection every task runs on
    bool everyLayout;               // also in the oldest record layout
};

// The largest document: 32767 measures; the second region ends at the largest last measure
// a record can store (its end, one past it, is 32767), so measure 32767 is a hole. Manual
// edits sit on the last two measures.
inline EdgeDocument LastMeasure() {
    json d = Base(32767);
    d["regions"] = {Region(1, 1, 32000, 1), Region(2, 32001, 32766, 32001), Region(3, 32760, 32766, 20000)};
    d["separateNumbers"] = {Separate(1, 32766, 2, 0, 12, 0), Separate(2, 32767, 2, 5, -3, 1),
                            Separate(1, 32765, 3, 0, 30, 0)};
    return {"last storable measure", d, 32700, 32767, true};
}

// Identifiers, number offsets and manual edit offsets below zero, and offsets at the ends of
// the 16-bit range.
inline EdgeDocument Negatives() {
    json d = Base(40);
    d["regions"] = {Region(-5, 1, 10, -3), Region(-1, 11, 20, 0), Region(-32768, 21, 30, -32767),
                    Region(-2, 31, 40, 1)};
    d["separateNumbers"] = {Separate(1, 2, -5, -32768, -32768, 0), Separate(1, 3, -5, 32767, 32767, 1),
                            Separate(2, 12, -1, -7, -20000, 2),    Separate(2, 14, -1, 0, 20000, 0),
                            Separate(1, 25, -32768, -1, -1, 4),    Separate(1, 33, 7, 3, 3, 0)};
    return {"negative identifiers and offsets", d, 1, 40, true};
}

// Two thousand regions of two measures and a manual edit in each on each staff; the
// selection holds ten of them. (Align All gives each region with an edit in the selection a
// record in each selected cell of its own measures on that staff, and then loads every cell
// per region: a wider selection only costs time.) Only in the current layout: the records' layouts have
// their own edge cases above, and the host lays a document this size out anew slowly.
inline EdgeDocument Thousands() {
    json d = Base(4000);
    json regions = json::array(), separate = json::array();
    for (int i = 0; i < 2000; ++i) {
        const int first = 2 * i + 1;
        regions.push_back(Region(i + 1, first, first + 1, first));
        separate.push_back(Separate(1, first, i + 1, i % 7, (i * 37) % 101 - 50, i % 3 == 0 ? 1 : 0));
        separate.push_back(Separate(2, first + 1, i + 1, 0, (i * 11) % 61 - 30, 0));
    }
    d["regions"] = regions;
    d["separateNumbers"] = separate;
    return {"thousands of regions and manual edits", d, 1001, 1020, false};
}

// Cells holding many instances, and cells whose instances leave gaps or do not start at 0.
inline EdgeDocument Instances() {
    json d = Base(20);
    d["regions"] = {Region(1, 1, 12, 1), Region(2, 13, 20, 13), Region(3, 5, 8, 100)};
    json separate = json::array();
    for (int i = 0; i < 60; ++i) {
        json s = Separate(1, 5, i % 3 + 1, i, i * 5 - 150, i % 4 == 0 ? 0 : 2);
        s["instance"] = i;
        separate.push_back(s);
    }
    for (int instance : {0, 1, 3, 7}) {
        json s = Separate(1, 14, 2, 1, instance * 10, 0);
        s["instance"] = instance;
        separate.push_back(s);
    }
    for (int instance : {2, 5}) {
        json s = Separate(2, 6, 1, 0, -instance, 1);
        s["instance"] = instance;
        separate.push_back(s);
    }
    d["separateNumbers"] = separate;
    return {"cells with many instances and gaps", d, 1, 20, true};
}

inline const std::vector<EdgeDocument>& Documents() {
    static const std::vector<EdgeDocument> docs = {LastMeasure(), Negatives(), Thousands(), Instances()};
    return docs;
}

}  // namespace edge
}  // namespace sweep

#endif
