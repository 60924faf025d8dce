// A development host over a document given as JSON text, announced to the plug-in's code
// with its host version, for the tests of the record classes.
#ifndef ARDO_TESTS_FRAMEWORK_FIXTURE_H
#define ARDO_TESTS_FRAMEWORK_FIXTURE_H

#include "host/core/document.h"
#include "host/core/session.h"
#include "shell/exports.h"
#include "shell/hostfunctions.h"
#include "shell/hostversion.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <string>

struct TestHost {
    mnhost::Document doc;
    mnhost::Session session;

    explicit TestHost(const std::string& json, const std::set<std::string>& without = {}) {
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument(json, "t.json", &doc, &error)) << error;
        // A new session is a new host: the plug-in looks its functions up afresh.
        host::ResetHostBridge();
        FinaleExtensionVersion(doc.hostVersion);
        session.hostVersion = doc.hostVersion;
        session.document = &doc;
        session.without = without;
        session.Offer();
    }
    // The document as the host writes it out.
    nlohmann::json Out() const { return nlohmann::json::parse(mnhost::DocumentToJson(doc)); }
    int Calls(const char* name) const { return session.CallsTo(name); }
};

// A document of the given host version; rest: further members of the document object.
inline std::string Doc(uint32_t version, const std::string& rest = "") {
    char head[64];
    std::snprintf(head, sizeof head, "{\"hostVersion\": \"0x%08X\"", version);
    return std::string(head) + (rest.empty() ? "" : ", ") + rest + "}";
}

inline uint16_t WordAt(const uint8_t* b, int at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

#endif
