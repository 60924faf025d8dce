// Sessions of a user with the plug-in, run many to a test program: the host's core is linked
// in and loads the built plug-in afresh for each session, as `mnhost run` does, with the
// host's levers (functions taken away, calls made to fail, edit blocks refused) set per
// session. What a session left behind is judged against the document as it was before and
// as a clean run left it.
#ifndef ARDO_TESTS_FAULT_SWEEP_SWEEP_SUPPORT_H
#define ARDO_TESTS_FAULT_SWEEP_SWEEP_SUPPORT_H

#include "host/core/runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

// One task as the user runs it: the selection and what is typed and picked.
struct TaskCase {
    int id;
    const char* name;
    int firstMeasure, lastMeasure;
    int firstSlot, lastSlot;
    std::vector<std::pair<int, std::string>> fields;  // field number, text
    std::vector<std::pair<int, int>> popups;          // popup number, entry from 1
    bool changes;                                     // a clean run ends its block with the document changed
};

struct Levers {
    std::set<std::string> without;
    std::vector<std::string> fail;  // NAME or NAME:N
    bool refuseEdit = false;
    int part = 0;  // the part current when the session starts (0: the score)
    std::string Describe() const {
        std::string d;
        if (part != 0) d += " --part " + std::to_string(part);
        for (const std::string& w : without) d += " --without " + w;
        for (const std::string& f : fail) d += " --fail " + f;
        if (refuseEdit) d += " --refuse-edit";
        return d.empty() ? " (clean)" : d;
    }
};

struct Result {
    bool ran = false;
    std::string error;
    std::string before;  // the document file form as the session started (in its host version)
    std::string after;   // and as it ended
    std::string outcome;
    std::vector<std::string> undo;
    int beeps = 0;
    std::vector<mnhost::Notice> notices;
    std::map<std::string, int64_t> calls;
    std::vector<std::string> complaints;
    int64_t CallsTo(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// One session as `mnhost run` plays it: load, invoke, pick the task, fill its controls, set
// the selection, Apply (every message box answered with OK), close, terminate, unload.
// What a finished session left, as a result.
inline void TakeResult(mnhost::HostRun& run, Result* r) {
    const mnhost::Session& s = run.GetSession();
    r->ran = true;
    r->after = mnhost::DocumentToJson(run.GetDocument());
    r->outcome = s.outcome;
    r->undo = s.undo;
    r->beeps = s.beeps;
    r->notices = s.notices;
    r->calls = s.Calls();
    r->complaints = s.hostComplaints;
}

// beforeLoad, when given, sees the host after it has made its offer and before the plug-in
// is loaded (to put a probe in front of the host's functions, say).
inline Result RunSession(const std::string& documentText, uint32_t hostVersion, const TaskCase& task,
                         const Levers& levers = {}, const std::function<void(mnhost::HostRun&)>& beforeLoad = nullptr) {
    Result r;
    mnhost::Document document;
    if (!mnhost::ParseDocument(documentText, "document.json", &document, &r.error)) return r;
    mnhost::SessionOptions options;
    options.pluginPath = ARDO_PLUGIN_PATH;
    options.haveHostVersion = true;
    options.hostVersion = hostVersion;
    options.without = levers.without;
    options.fail = levers.fail;
    options.refuseEdit = levers.refuseEdit;
    options.havePart = levers.part != 0;
    options.part = levers.part;
    mnhost::HostRun run(std::move(document), options);
    if (!run.Start(&r.error)) return r;
    if (task.firstMeasure == 0) {
        run.ClearSelection();
    } else if (!run.SetSelection(task.firstMeasure, task.lastMeasure, task.firstSlot, task.lastSlot, &r.error)) {
        return r;
    }
    const mnhost::Selection chosen = run.GetDocument().selection;
    r.before = mnhost::DocumentToJson(run.GetDocument());
    if (beforeLoad) beforeLoad(run);
    if (!run.Load(&r.error)) return r;
    run.Invoke();
    const mnhost::TaskName* name = mnhost::FindTaskById(task.id);
    if (name == nullptr) {
        r.error = "no task " + std::to_string(task.id);
        return r;
    }
    // Without its window the user can do nothing in it; the session still runs to its end.
    if (run.GetUser()->Dialog() != nullptr && run.SelectTask(*name)) {
        for (const auto& f : task.fields) run.TypeField(f.first, f.second);
        for (const auto& p : task.popups) run.PickPopup(p.first, p.second);
    }
    run.GetDocument().selection = chosen;
    run.Apply();
    run.Close();
    run.Terminate();
    run.Unload();
    TakeResult(run, &r);
    return r;
}

// The call numbers to make fail out of `count` calls: every one, in turn.
inline std::vector<int> CallsToFail(int count) {
    std::vector<int> every;
    for (int n = 1; n <= count; ++n) every.push_back(n);
    return every;
}

// The host functions through which the plug-in changes the document or its edit blocks.
inline const std::vector<std::string>& WriteFunctions() {
    static const std::vector<std::string> names = {"FX_SaveEData",     "FX_CreateEData",     "FX_DeleteEData",
                                                   "FX_SetCurERegion", "FX_StartFinaleEdit", "FX_StartFinaleEdit_UTF16",
                                                   "FX_EndFinaleEdit", "FX_CancelFinaleEdit"};
    return names;
}

// The host functions through which the plug-in learns something: the document's records,
// the selection, the dialog's values, fonts, parts, the window and the settings folder.
inline const std::vector<std::string>& ReadFunctions() {
    static const std::vector<std::string> names = {
        "FX_LoadEData",     "FX_NextEData",          "FX_GetDlgItemVal",    "FX_GetDlgItemUser",
        "FX_GetDlgString",  "FX_GetDlgString_UTF16", "FX_GetCurrentWindow", "FX_GetCurERegions",
        "FX_SlotToInst",    "FX_FontNameToNum",      "FX_FontNumToName",    "FX_GetCurrentEnigmaDocument",
        "FX_GetFinalePath", "FX_GetCurrentPartID"};
    return names;
}

// The reads whose refusal cannot be told from an answer: a refused record load reads as a
// record that does not exist (and the task then finds less to do); FX_FontNumToName answers
// 0 for a number that names no font too; any number may be the current document's; and no
// window in front and no settings folder are answers as well. (FX_GetDlgItemVal's 0 is no
// answer for a popup the plug-in filled, and a number field's 0 is checked against its text.)
inline bool IsIndistinguishableRead(const std::string& name) {
    for (const char* n : {"FX_LoadEData", "FX_NextEData", "FX_FontNumToName", "FX_GetCurrentEnigmaDocument",
                          "FX_GetCurrentWindow", "FX_GetFinalePath"})
        if (name == n) return true;
    return false;
}

// The browsing and diagnostics tasks only set the selection or report.
inline bool SelectsOnly(const TaskCase& task) { return task.id == 1008 || task.id == 1009 || task.id >= 1022; }

// Whether one of the session's notices holds the text.
inline bool Says(const Result& r, const std::string& text) {
    for (const mnhost::Notice& n : r.notices)
        if (n.text.find(text) != std::string::npos) return true;
    return false;
}

inline bool IsWriteFunction(const std::string& name) {
    for (const std::string& w : WriteFunctions())
        if (w == name) return true;
    return false;
}

// A document that reads back from its file form to the same records: nothing the session
// stored is a record the host could not write out or read in again.
inline bool RoundTrips(const std::string& documentJson, std::string* problem) {
    mnhost::Document again;
    if (!mnhost::ParseDocument(documentJson, "after.json", &again, problem)) return false;
    if (mnhost::DocumentToJson(again) != documentJson) {
        *problem = "the document reads back differently from what was written";
        return false;
    }
    return true;
}

// What every session must show, whatever the levers: it ran to its end, the edit block
// outcome fits what the document shows, a block the plug-in cancelled beeped (but for the
// diagnostics, which do not beep), no notice claims a change that was not kept, and the
// document's records read back as they were written.
inline void ExpectSound(const Result& r, const TaskCase& task, const std::string& where, const Levers& levers = {}) {
    ASSERT_TRUE(r.ran) << where << ": " << r.error;
    EXPECT_TRUE(r.outcome == "ended" || r.outcome == "cancelled" || r.outcome == "not-run")
        << where << ": " << r.outcome;
    std::string problem;
    EXPECT_TRUE(RoundTrips(r.after, &problem)) << where << ": " << problem;
    const bool diagnostics = task.id >= 1022;
    const bool kept = !r.undo.empty();
    if (!kept && r.CallsTo("FX_CancelFinaleEdit") > 0 && !diagnostics) {
        EXPECT_GE(r.beeps, 1) << where << ": the task failed without a beep";
    }
    // (A task that ended its block cannot know that the host will refuse the end and so
    // throw its changes away after the task reported them.)
    const bool endedByTask = r.CallsTo("FX_EndFinaleEdit") > 0 ||
                             (levers.without.count("FX_EndFinaleEdit") && r.CallsTo("FX_CancelFinaleEdit") == 0);
    if (r.after == r.before && !endedByTask) {
        for (const mnhost::Notice& n : r.notices) {
            EXPECT_EQ(n.text.find("have been covered"), std::string::npos)
                << where << ": the notice claims a change the document does not show: " << n.text;
        }
    }
}

// Where two documents' file forms part: the first line that differs in each.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream la(a), lb(b);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(la, x)), moreB = static_cast<bool>(std::getline(lb, y));
        if (!moreA && !moreB) return "no difference";
        if (!moreA || !moreB || x != y) return "line " + std::to_string(line) + ": '" + x + "' against '" + y + "'";
    }
}

// After a write failed: the document is either as it was or as the clean run left it, and a
// task that changes records does not end its block as if it had changed them when nothing
// was kept. (The browsing and diagnostics tasks only set the selection, and do not rely on
// the host taking it.)
inline void ExpectAllOrNothing(const Result& r, const Result& clean, const TaskCase& task, const std::string& where) {
    if (!r.ran) return;
    const bool selectsOnly = SelectsOnly(task);
    if (!selectsOnly && clean.after != clean.before && r.after == r.before) {
        EXPECT_TRUE(r.undo.empty()) << where << ": an undo step for changes that were not kept";
    }
    EXPECT_TRUE(r.after == r.before || r.after == clean.after)
        << where << ": the document is neither as it was nor as the clean run left it (outcome " << r.outcome
        << "); against the clean run at " << FirstDifference(r.after, clean.after) << ", against the start at "
        << FirstDifference(r.after, r.before);
}

// What a session kept that is neither the document as it was nor as the clean run left it,
// in the terms a user meets it: two regions with one identifier, regions laid over each other
// that were not before (nor after the clean run), or else part of the task's change. Empty
// when the session kept no such thing.
inline std::string KeptDamage(const Result& r, const Result& clean) {
    if (r.after == r.before || r.after == clean.after) return "";
    const nlohmann::json after = nlohmann::json::parse(r.after, nullptr, false);
    const nlohmann::json before = nlohmann::json::parse(r.before, nullptr, false);
    const nlohmann::json cleanAfter = nlohmann::json::parse(clean.after, nullptr, false);
    auto regions = [](const nlohmann::json& doc) {
        return doc.is_object() && doc.contains("regions") ? doc["regions"] : nlohmann::json::array();
    };
    auto ids = [&regions](const nlohmann::json& doc) {
        std::multiset<int> held;
        for (const auto& region : regions(doc)) held.insert(region.value("id", 0));
        return held;
    };
    // Overlapping pairs, by record number, of regions that number measures.
    auto overlaps = [&regions](const nlohmann::json& doc) {
        std::set<std::pair<int, int>> pairs;
        const nlohmann::json list = regions(doc);
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const int fi = list[i].value("first", 0), li = list[i].value("last", 0);
                const int fj = list[j].value("first", 0), lj = list[j].value("last", 0);
                if (fi <= li && fj <= lj && fi <= lj && fj <= li)
                    pairs.insert({list[i].value("record", 0), list[j].value("record", 0)});
            }
        return pairs;
    };
    std::string damage;
    const std::multiset<int> held = ids(after), heldBefore = ids(before), heldClean = ids(cleanAfter);
    for (int id : std::set<int>(held.begin(), held.end()))
        if (held.count(id) > 1 && held.count(id) > heldBefore.count(id) && held.count(id) > heldClean.count(id))
            damage += "; two regions with identifier " + std::to_string(id);
    const auto laid = overlaps(after), laidBefore = overlaps(before), laidClean = overlaps(cleanAfter);
    for (const auto& pair : laid)
        if (!laidBefore.count(pair) && !laidClean.count(pair))
            damage += "; region records " + std::to_string(pair.first) + " and " + std::to_string(pair.second) +
                      " laid over each other";
    if (damage.empty())
        damage = "; part of the change, against the clean run at " + FirstDifference(r.after, clean.after);
    return "kept as " + r.outcome + damage;
}

}  // namespace sweep

#endif
