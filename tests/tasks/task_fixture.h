// A host session over a small document for running the region and diagnostics tasks through
// the real host: the document's records, its selection, and a user who answers the notices.
#ifndef ARDO_TESTS_TASKS_TASK_FIXTURE_H
#define ARDO_TESTS_TASKS_TASK_FIXTURE_H

#include "framework/fcstring.h"
#include "host/core/dialogs.h"
#include "host/core/document.h"
#include "host/core/session.h"
#include "host/core/user.h"
#include "shell/exports.h"
#include "shell/plugin.h"
#include "taskwindow/catalogue.h"
#include "taskwindow/taskhandler.h"
#include "ui/fcui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct RegionSpec {
    int id, first, last;
};

struct SeparateSpec {
    int staff, measure, region;
};

struct DocSpec {
    uint32_t version = 0x12050000;
    int measures = 40;
    int staves = 1;
    std::vector<int> staffNumbers;  // in slot order; empty: 1 .. staves
    std::vector<RegionSpec> regions;
    std::vector<SeparateSpec> separate;
    int selFirst = 0, selLast = 0;  // 0: nothing selected
    int slotFirst = 1, slotLast = 1;
};

inline std::string ToJson(const DocSpec& d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "0x%08X", d.version);
    std::string j = "{\"hostVersion\": \"" + std::string(buffer) +
                    "\", \"document\": 1, \"measures\": " + std::to_string(d.measures) + ", \"staves\": [";
    if (d.staffNumbers.empty())
        for (int i = 1; i <= d.staves; i++) j += (i > 1 ? ", " : "") + std::to_string(i);
    for (size_t i = 0; i < d.staffNumbers.size(); i++) j += (i ? ", " : "") + std::to_string(d.staffNumbers[i]);
    j += "], \"regions\": [";
    for (size_t i = 0; i < d.regions.size(); i++) {
        const RegionSpec& r = d.regions[i];
        j += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(r.id) +
             ", \"first\": " + std::to_string(r.first) + ", \"last\": " + std::to_string(r.last) + "}";
    }
    j += "], \"separateNumbers\": [";
    for (size_t i = 0; i < d.separate.size(); i++) {
        const SeparateSpec& s = d.separate[i];
        j += (i ? ", " : "") + std::string("{\"staff\": ") + std::to_string(s.staff) +
             ", \"measure\": " + std::to_string(s.measure) + ", \"region\": " + std::to_string(s.region) + "}";
    }
    j += "]";
    if (d.selFirst != 0)
        j += ", \"selection\": {\"measures\": [" + std::to_string(d.selFirst) + ", " + std::to_string(d.selLast) +
             "], \"slots\": [" + std::to_string(d.slotFirst) + ", " + std::to_string(d.slotLast) + "]}";
    return j + "}";
}

// One host session with the plug-in told the document's host version.
struct TaskHost {
    mnhost::Document doc;
    mnhost::Session session;
    mnhost::DialogSide side;
    std::unique_ptr<mnhost::User> user;
    std::string before;  // the document file form at the start
    mnhost::Selection selectionBefore;

    explicit TaskHost(const DocSpec& spec, std::set<std::string> without = {}) {
        // Several sessions may follow one another in one test: the plug-in forgets the host
        // it looked up for the one before.
        ResetPluginForTests();
        std::string error;
        EXPECT_TRUE(mnhost::ParseDocument(ToJson(spec), "task.json", &doc, &error)) << error;
        session.hostVersion = doc.hostVersion;
        session.document = &doc;
        session.dialogs = &side;
        session.without = without;
        session.Offer();
        FinaleExtensionVersion(doc.hostVersion);
        user = std::make_unique<mnhost::User>(session, side);
        before = mnhost::DocumentToJson(doc);
        selectionBefore = doc.selection;
    }

    // Runs the handler inside an undo block named after the task, as Apply does.
    bool RunInBlock(__FCUndoBlockHandler* handler, int32_t task) {
        FCUndoBlock block;
        FCString name;
        LoadTaskName(task, &name);
        return block.RunHandler(handler, &name);
    }

    // Every record as at the start; the selection is looked at on its own.
    bool Unchanged() const {
        mnhost::Document now = doc;
        now.selection = selectionBefore;
        return mnhost::DocumentToJson(now) == before;
    }
};

#endif
