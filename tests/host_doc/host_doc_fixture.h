// A host session over a document given as JSON text, for the tests that drive the host's
// functions as the plug-in does (through its host bridge).
#ifndef ARDO_TESTS_HOST_DOC_FIXTURE_H
#define ARDO_TESTS_HOST_DOC_FIXTURE_H

#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"
#include "shell/hostfunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct HostDoc {
    mnhost::Document doc;
    mnhost::Session session;

    explicit HostDoc(const std::string& json, std::vector<std::string> without = {}) {
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument(json, "test.json", &doc, &error)) << error;
        session.hostVersion = doc.hostVersion;
        session.document = &doc;
        session.without.insert(without.begin(), without.end());
        session.Offer();
    }
};

inline uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void SetWord(std::vector<uint8_t>* b, size_t at, uint16_t v) {
    (*b)[at] = static_cast<uint8_t>(v & 0xFF);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline const std::vector<uint8_t>& FirstRegion(const mnhost::Document& doc) {
    static const std::vector<uint8_t> none;
    const std::vector<uint8_t>* found = doc.FindRecord(mnhost::kTagRegion, mnhost::RecordKey{1, 0, 0});
    return found ? *found : none;
}

#endif
