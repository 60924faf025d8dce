// Region task sessions through mnhost on small documents: the document builder and what a
// kept or a cancelled run leaves.
#ifndef ARDO_TESTS_REGION_OFFSETS_REGION_SESSIONS_H
#define ARDO_TESTS_REGION_OFFSETS_REGION_SESSIONS_H

#include "tests/support/mnhost_session.h"
#include "tests/support/test_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using nlohmann::json;

inline const uint32_t kLayouts[] = {0x0E000000u, 0x10000000u, 0x12050000u};

struct Region {
    int first, last, startNumber;
};

// A document of the given measures in the layout of the version; the regions are listed in
// the order given, numbered in digits, each with its own prefix so that a record that was
// written where it should not have been shows.
inline json Document(uint32_t version, const std::vector<Region>& regions, int measures = 40) {
    testdoc::Document doc(version);
    doc.Measures(measures);
    for (size_t i = 0; i < regions.size(); i++) {
        const int n = static_cast<int>(i) + 1;
        doc.Add(testdoc::Region(regions[i].first, regions[i].last)
                    .Record(n)
                    .Id(n)
                    .StartNumber(regions[i].startNumber)
                    .Style(0)
                    .Prefix("r" + std::to_string(n)));
    }
    return doc.Json();
}

// The records the host read, with the regions' measures and first numbers as expected.
inline json Expected(const HostSession& s, const std::vector<Region>& regions) {
    json doc = Records(s.input);
    for (size_t i = 0; i < regions.size() && i < doc["regions"].size(); i++) {
        doc["regions"][i]["first"] = regions[i].first;
        doc["regions"][i]["last"] = regions[i].last;
        doc["regions"][i]["startNumber"] = regions[i].startNumber;
    }
    return doc;
}

// Kept, with the regions' measures and first numbers as expected and nothing else changed.
inline void ExpectKept(const HostSession& s, const std::string& task, const std::vector<Region>& regions) {
    ExpectEnded(s, task);
    EXPECT_EQ(Records(s.Document()), Expected(s, regions));
}

#endif
