/*
 * Serves the plug-in the host's functions for the length of one session and keeps count of their
 * use. A fixed table of names and addresses feeds both Offer, which registers it under the module
 * name FINALE.EXE outside Windows, and the name check of AddFailPlan. Offer also sets the global
 * session that CurrentSession returns; Withdraw, run by the destructor too, clears it again.
 * Between the two, CountCall numbers the calls per function and tells the caller when one is
 * planned to fail.
 */
#include "host/core/session.h"

#include "host/core/document.h"
#include "host/core/fxapi.h"

#if !defined(_WIN32)
#include <ardo_platform.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mnhost {
namespace {

Session* gCurrent = nullptr;

template <typename F>
FARPROC AsProc(F function) {
    // Through void(*)(), the one function type that stands for any other.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// A function absent from this table is not registered by Offer, and AddFailPlan refuses its name.
// The table is built on first use and then shared.
const std::vector<std::pair<const char*, FARPROC>>& FunctionTable() {
    static const std::vector<std::pair<const char*, FARPROC>> table = {
        {"FX_LoadEData", AsProc(&FX_LoadEData)},
        {"FX_SaveEData", AsProc(&FX_SaveEData)},
        {"FX_CreateEData", AsProc(&FX_CreateEData)},
        {"FX_DeleteEData", AsProc(&FX_DeleteEData)},
        {"FX_NextEData", AsProc(&FX_NextEData)},
        {"FX_Dialog", AsProc(&FX_Dialog)},
        {"FX_EndDialog", AsProc(&FX_EndDialog)},
        {"FX_EnableDlgItem", AsProc(&FX_EnableDlgItem)},
        {"FX_GetDlgItemVal", AsProc(&FX_GetDlgItemVal)},
        {"FX_SetDlgItemVal", AsProc(&FX_SetDlgItemVal)},
        {"FX_GetDlgItemUser", AsProc(&FX_GetDlgItemUser)},
        {"FX_SetDlgItemUser", AsProc(&FX_SetDlgItemUser)},
        {"FX_GetDlgString", AsProc(&FX_GetDlgString)},
        {"FX_GetDlgString_UTF16", AsProc(&FX_GetDlgString_UTF16)},
        {"FX_SetDlgString", AsProc(&FX_SetDlgString)},
        {"FX_SetDlgString_UTF16", AsProc(&FX_SetDlgString_UTF16)},
        {"FX_GetCurrentWindow", AsProc(&FX_GetCurrentWindow)},
        {"FX_GetCurERegions", AsProc(&FX_GetCurERegions)},
        {"FX_SetCurERegion", AsProc(&FX_SetCurERegion)},
        {"FX_RedrawMusic", AsProc(&FX_RedrawMusic)},
        {"FX_ScrollTo", AsProc(&FX_ScrollTo)},
        {"FX_SlotToInst", AsProc(&FX_SlotToInst)},
        {"FX_FontNameToNum", AsProc(&FX_FontNameToNum)},
        {"FX_FontNumToName", AsProc(&FX_FontNumToName)},
        {"FX_GetCurrentEnigmaDocument", AsProc(&FX_GetCurrentEnigmaDocument)},
        {"FX_GetFinalePath", AsProc(&FX_GetFinalePath)},
        {"FX_GetCurrentPartID", AsProc(&FX_GetCurrentPartID)},
        {"FX_SetCurrentPartID", AsProc(&FX_SetCurrentPartID)},
        {"FX_StartFinaleEdit", AsProc(&FX_StartFinaleEdit)},
        {"FX_StartFinaleEdit_UTF16", AsProc(&FX_StartFinaleEdit_UTF16)},
        {"FX_EndFinaleEdit", AsProc(&FX_EndFinaleEdit)},
        {"FX_CancelFinaleEdit", AsProc(&FX_CancelFinaleEdit)},
    };
    return table;
}

}  // namespace

const std::set<std::string>& OfferedFunctionNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        for (const auto& entry : FunctionTable()) n.insert(entry.first);
        return n;
    }();
    return names;
}

Session::Session() = default;

// Without this the global pointer could outlive the session. After an explicit Withdraw it does
// nothing, since offered_ is already false.
Session::~Session() { Withdraw(); }

void Session::Offer() {
#if !defined(_WIN32)
    HMODULE module = ArdoRegisterModule("FINALE.EXE");
    // A function named in `without` is still registered, but with a null address.
    for (const auto& entry : FunctionTable())
        ArdoRegisterProc(module, entry.first, without.count(entry.first) ? nullptr : entry.second);
#endif
    offered_ = true;
    gCurrent = this;
}

void Session::Withdraw() {
    if (!offered_) return;
#if !defined(_WIN32)
    ArdoUnregisterModule(GetModuleHandleA("FINALE.EXE"));
#endif
    offered_ = false;
    // If another session has been offered since, it stays the current one.
    if (gCurrent == this) gCurrent = nullptr;
}

// "FX_Dialog" alone plans every call to fail; "FX_Dialog:3" adds call 3 to the set, so repeated
// options for one function add up. On a refusal the plans stay as they were.
bool AddFailPlan(const std::string& text, std::map<std::string, FailPlan>* plans, std::string* error) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    if (!OfferedFunctionNames().count(name)) {
        *error = "--fail: the host has no function '" + name + "'";
        return false;
    }
    if (colon == std::string::npos) {
        (*plans)[name].every = true;
        return true;
    }
    const std::string number = text.substr(colon + 1);
    // Digits only, no sign or spaces, and small enough for a call count.
    bool digits = !number.empty() && number.size() <= 18;
    for (char c : number) digits = digits && c >= '0' && c <= '9';
    // Eighteen digits fit in 64 bits, so strtoll cannot overflow here. Anything but digits becomes
    // 0 and is refused below together with "NAME:0".
    const int64_t call = digits ? std::strtoll(number.c_str(), nullptr, 10) : 0;
    if (call < 1) {
        *error = "--fail: '" + text + "' does not name a call: NAME or NAME:N, N counted from 1";
        return false;
    }
    (*plans)[name].calls.insert(call);
    return true;
}

// The count goes up before the plan is looked at, so a failed call uses up its number too: with
// "FX_Dialog:2" the first call passes, the second fails and is noted as "FX_Dialog #2", and the
// third passes.
bool Session::CountCall(const char* name) {
    const int64_t call = ++calls_[name];
    if (failing.empty()) return false;
    auto plan = failing.find(name);
    if (plan == failing.end() || (!plan->second.every && !plan->second.calls.count(call))) return false;
    failed_.push_back(std::string(name) + " #" + std::to_string(call));
    return true;
}

// Looks the name up without operator[], so asking about a function never called adds no entry to
// the counts.
int64_t Session::CallsTo(const std::string& name) const {
    auto it = calls_.find(name);
    return it == calls_.end() ? 0 : it->second;
}

int64_t Session::TotalCalls() const {
    int64_t total = 0;
    for (const auto& entry : calls_) total += entry.second;
    return total;
}

Session* CurrentSession() { return gCurrent; }

// The version must match exactly; a newer one is refused like an older one. Without a current
// session the call is still refused, but no complaint is kept.
bool InterfaceVersionFits(const char* function, uint32_t version) {
    if (version == kDefaultHostVersion) return true;
    if (gCurrent != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text, "%s: refused, interface version 0x%08X is not 0x%08X", function,
                      static_cast<unsigned>(version), static_cast<unsigned>(kDefaultHostVersion));
        gCurrent->hostComplaints.push_back(text);
    }
    return false;
}

}  // namespace mnhost
