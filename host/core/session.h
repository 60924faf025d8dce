// One session of the host with a plug-in: the host version it announces, the functions it
// takes away or makes fail, its levers for tests, and the count of the plug-in's calls per
// function.
// The FX_ functions work on the current session.
#ifndef ARDO_HOST_SESSION_H
#define ARDO_HOST_SESSION_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mnhost {

struct Document;     // the open document: host/core/document.h
struct EditJournal;  // what an edit block changed: host/core/document.h
struct DialogSide;   // the host's windows, dialogs and its user: host/core/dialogs.h

// A message box as the user saw it; icon is "none", "info" or "error" ("warning" otherwise).
struct Notice {
    std::string icon;
    std::string caption;
    std::string text;
};

// The host version a session announces unless told otherwise; also the version word of the
// records whose layout never changed.
constexpr uint32_t kDefaultHostVersion = 0x12050000;

// The names of every function the host can offer.
const std::set<std::string>& OfferedFunctionNames();

// Which calls of one function fail on purpose: every call, or those with these numbers
// (counted from 1 in the session).
struct FailPlan {
    bool every = false;
    std::set<int64_t> calls;
};

// Adds one `NAME[:N]` to the plans; false with a reason when NAME is no function of the host
// or N is not a call number.
bool AddFailPlan(const std::string& text, std::map<std::string, FailPlan>* plans, std::string* error);

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    uint32_t hostVersion = kDefaultHostVersion;
    std::set<std::string> without;            // functions not offered
    bool refuseEdit = false;                  // FX_StartFinaleEdit answers 0
    bool textLengths = false;                 // FX_GetDlgString(_UTF16) answers the text's length
    std::map<std::string, FailPlan> failing;  // calls that answer as refused and change nothing
    std::string prefsFolder;                  // the folder FX_GetFinalePath names, as UTF-8
    int codePage = 1252;                      // the ANSI code page of the 8-bit texts
    Document* document = nullptr;             // not owned
    DialogSide* dialogs = nullptr;            // not owned

    // What the session report shows besides the document.
    std::vector<Notice> notices;
    int beeps = 0;
    int redraws = 0;
    bool scrolled = false;
    int scrolledMeasure = 0;
    int scrolledStaff = 0;

    // Edit blocks (served in host/core/fx_score.cpp): what the report shows, and the open block.
    std::string outcome = "not-run";          // the last block: "ended", "cancelled"; "not-run" if none closed
    std::vector<std::string> undo;            // names of the undo steps the session added, in order
    std::vector<std::string> hostComplaints;  // calls the host refused as out of order or invalid
    bool editOpen = false;
    std::string editName;  // the document keeps what the open block changed (Document::StartJournal)
    std::vector<std::unique_ptr<EditJournal>> undoSteps;  // what each ended block changed, in order
    std::vector<std::string> undoNames;                   // the names of undoSteps, in the same order
    // Steps a person undid (host/core/undo.h), the last undone last; a new step clears them.
    std::vector<std::unique_ptr<EditJournal>> redoSteps;
    std::vector<std::string> redoNames;

    // Offers the functions (all but those taken away) and makes this the current session.
    // On Windows the program's own exports are the offer and cannot be taken away.
    void Offer();
    // Withdraws the offer.
    void Withdraw();

    // Calls the plug-in made, per function name.
    // 64-bit: a large task on a large score makes more than 2^31 calls.
    const std::map<std::string, int64_t>& Calls() const { return calls_; }
    int64_t CallsTo(const std::string& name) const;
    int64_t TotalCalls() const;
    // Counts the call; true when it is one the session makes fail.
    bool CountCall(const char* name);
    void ResetCalls() { calls_.clear(); }
    // The calls that failed on purpose, as "NAME #N", in order.
    const std::vector<std::string>& FailedCalls() const { return failed_; }

private:
    std::map<std::string, int64_t> calls_;
    std::vector<std::string> failed_;
    bool offered_ = false;
};

// The session the FX_ functions serve, or null between sessions.
Session* CurrentSession();

// Cancels the session's open edit block: the document goes back as it was when it opened.
void CancelEditBlock(Session* session);

}  // namespace mnhost

#endif

// Checks the interface version that a call other than a record call passes last; any other
// value means the caller does not speak this host's interface (on the 32-bit host a call
// with a missing or extra argument shows up here). Refused calls are complaints.
namespace mnhost {
bool InterfaceVersionFits(const char* function, uint32_t version);
}

// Every FX_ function starts by counting its call in the current session. A call the session
// makes fail answers there, before it has looked at or changed anything: with 0, or with the
// failure value the function answers when the host refuses it.
#define MNHOST_COUNT_OR_FAIL(name, failure)                       \
    do {                                                          \
        ::mnhost::Session* s_ = ::mnhost::CurrentSession();       \
        if (s_ != nullptr && s_->CountCall(name)) return failure; \
    } while (0)
#define MNHOST_COUNT(name) MNHOST_COUNT_OR_FAIL(name, 0)

#define MNHOST_CHECK_INTERFACE(name, version) \
    if (!::mnhost::InterfaceVersionFits(name, version)) return 0
