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
#include "tests/support/test_document.h"
#include "ui/fcui.h"

#include <gtest/gtest.h>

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
    testdoc::Document doc(d.version);
    doc.Number(1).Measures(d.measures);
    std::vector<testdoc::Staff> staves;
    if (d.staffNumbers.empty())
        for (int i = 1; i <= d.staves; i++) staves.emplace_back(i);
    for (int number : d.staffNumbers) staves.emplace_back(number);
    doc.Staves(staves);
    for (const RegionSpec& r : d.regions) doc.Add(testdoc::Region(r.first, r.last).Id(r.id));
    std::vector<testdoc::Separate> numbers;
    for (const SeparateSpec& s : d.separate) numbers.emplace_back(s.staff, s.measure, s.region);
    doc.SeparateNumbers(numbers);
    if (d.selFirst != 0) doc.Select(d.selFirst, d.selLast, d.slotFirst, d.slotLast);
    return doc.Json().dump();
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
