// The plug-in's calls into the host through the development host's offer.
#include "host/core/fxapi.h"
#include "host/core/session.h"
#include "shell/hostfunctions.h"

#include <ardo_platform.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace {

// The bridge's own functions are in namespace host. When the host lacks one, the bridge answers by
// itself, with a value that depends on the function: 0, -1 or null. The zero call count shows that
// nothing reached the session, and the last call that the bridge was connected all the same.
TEST(HostBridge, MissingFunctionsAreNotCalledAndAnswerTheirDefaults) {
    mnhost::Session session;
    session.without = {"FX_ScrollTo", "FX_FontNameToNum", "FX_GetCurrentPartID", "FX_GetCurrentWindow"};
    session.Offer();
    EXPECT_EQ(host::FX_ScrollTo(3, 1), 0);
    EXPECT_EQ(host::FX_FontNameToNum("Arial"), -1);
    EXPECT_EQ(host::FX_GetCurrentPartID(), -1);
    EXPECT_EQ(host::FX_GetCurrentWindow(), nullptr);
    EXPECT_EQ(session.TotalCalls(), 0);
    host::FX_RedrawMusic(nullptr);
    EXPECT_EQ(session.CallsTo("FX_RedrawMusic"), 1);
}

TEST(HostBridge, EachFunctionIsLookedUpOnceAndKeptEvenIfMissing) {
    mnhost::Session session;
    session.without = {"FX_ScrollTo"};
    session.Offer();
    // These first calls fix the outcome of each lookup: one missing, one found.
    host::FX_ScrollTo(1, 1);
    host::FX_RedrawMusic(nullptr);
    // The host offers FX_ScrollTo later and takes FX_RedrawMusic away: the plug-in goes on
    // with what it found the first time.
    HMODULE module = GetModuleHandleA("FINALE.EXE");
    ArdoRegisterProc(module, "FX_RedrawMusic", nullptr);
    // Unqualified, FX_ScrollTo is the host's own function; host::FX_ScrollTo is the bridge's.
    ArdoRegisterProc(module, "FX_ScrollTo", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FX_ScrollTo)));
    host::FX_ScrollTo(1, 1);
    host::FX_RedrawMusic(nullptr);
    EXPECT_EQ(session.CallsTo("FX_ScrollTo"), 0);
    EXPECT_EQ(session.CallsTo("FX_RedrawMusic"), 2);
}

TEST(HostBridge, TheModuleIsLookedUpOnceAndKeptEvenIfMissing) {
    // Must come before the offer: this call looks for the module, finds none and keeps that
    // result, so the session's functions are not reached later.
    host::FX_RedrawMusic(nullptr);  // no host module yet
    mnhost::Session session;
    session.Offer();
    host::FX_RedrawMusic(nullptr);
    EXPECT_EQ(session.TotalCalls(), 0);
}

TEST(HostBridge, TheDemoModuleServesWhenTheMainModuleIsAbsent) {
    HMODULE demo = ArdoRegisterModule("FINDEMO.EXE");
    ArdoRegisterProc(demo, "FX_RedrawMusic", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FX_RedrawMusic)));
    mnhost::Session counter;  // counts calls, offers nothing under FINALE.EXE
    counter.Offer();
    // Offer registered FINALE.EXE; it has to go before the first bridge call, because the module
    // found then is kept.
    ArdoUnregisterModule(GetModuleHandleA("FINALE.EXE"));
    host::FX_RedrawMusic(nullptr);
    EXPECT_EQ(counter.CallsTo("FX_RedrawMusic"), 1);
    ArdoUnregisterModule(demo);
}

TEST(HostBridge, EditNestingGuardsEndAndCancel) {
    mnhost::Session session;
    session.without = {"FX_StartFinaleEdit"};
    session.Offer();
    EXPECT_EQ(host::EditNesting(), 0);
    EXPECT_EQ(host::FX_EndFinaleEdit(), 1) << "end at nesting 0 answers 1 without a host call";
    EXPECT_EQ(host::FX_CancelFinaleEdit(), 0);
    EXPECT_EQ(session.CallsTo("FX_EndFinaleEdit") + session.CallsTo("FX_CancelFinaleEdit"), 0);

    host::FX_StartFinaleEdit("Create");  // missing, still counts as open
    EXPECT_EQ(host::EditNesting(), 1);
    const uint16_t name[] = {'D', 'e', 'l', 0};
    host::FX_StartFinaleEdit_UTF16(name);
    EXPECT_EQ(host::EditNesting(), 2);
    EXPECT_EQ(session.CallsTo("FX_StartFinaleEdit_UTF16"), 1);
    host::FX_EndFinaleEdit();
    host::FX_CancelFinaleEdit();
    EXPECT_EQ(host::EditNesting(), 0);
    EXPECT_EQ(session.CallsTo("FX_EndFinaleEdit"), 1);
    EXPECT_EQ(session.CallsTo("FX_CancelFinaleEdit"), 1);
    host::FX_CancelFinaleEdit();
    EXPECT_EQ(host::EditNesting(), 0) << "never below zero";
    EXPECT_EQ(session.CallsTo("FX_CancelFinaleEdit"), 1);
}

// The functions as the bridge lists them, from the same list that makes its enumeration.
#define ARDO_HOST_FUNCTION_ENTRY(fn, name) host::Fn::fn,
const host::Fn kEveryFunction[] = {ARDO_HOST_FUNCTIONS(ARDO_HOST_FUNCTION_ENTRY)};
#undef ARDO_HOST_FUNCTION_ENTRY

// Each function is looked up under the name the host exports it by, one name to a function,
// and asking whether the host offers it finds the same function a call would, by either of
// its two handles, without calling it.
TEST(HostBridge, EachFunctionIsOfferedUnderTheNameTheHostExportsItBy) {
    std::set<std::string> names;
    for (host::Fn fn : kEveryFunction) {
        const std::string name = host::NameOf(fn);
        SCOPED_TRACE(name);
        EXPECT_EQ(mnhost::OfferedFunctionNames().count(name), 1u);
        EXPECT_TRUE(names.insert(name).second) << "two functions under one name";
        const host::Fn other = fn == kEveryFunction[0] ? kEveryFunction[1] : kEveryFunction[0];
        host::ResetHostBridge();
        mnhost::Session session;
        session.without = {name};
        session.Offer();
        EXPECT_FALSE(host::Offers(fn));
        EXPECT_FALSE(host::Offers(name.c_str()));
        EXPECT_TRUE(host::Offers(other));
        EXPECT_TRUE(host::Offers(host::NameOf(other)));
        EXPECT_EQ(session.TotalCalls(), 0);
    }
    const host::Fn none = static_cast<host::Fn>(static_cast<int>(std::size(kEveryFunction)));
    EXPECT_STREQ(host::NameOf(none), "");
    EXPECT_FALSE(host::Offers(none));
    EXPECT_FALSE(host::Offers("FX_NoSuchFunction"));
    EXPECT_FALSE(host::Offers(static_cast<const char*>(nullptr)));
    host::ResetHostBridge();
}

}  // namespace

namespace {

// A refused read is the run's that saw it: a run that opens after it starts clean, what a
// watch within another sees stays its own, and a refusal with no run open is nobody's.
TEST(HostBridge, ARefusedReadBelongsToTheWatchesOpenWhenItCame) {
    mnhost::Session session;
    std::string error;
    ASSERT_TRUE(mnhost::AddFailPlan("FX_FontNameToNum", &session.failing, &error)) << error;
    session.Offer();
    EXPECT_EQ(host::FX_FontNameToNum("Arial"), -1);
    EXPECT_FALSE(host::ReadRefused()) << "no run was open";
    host::ReadWatch outer;
    EXPECT_FALSE(outer.Refused());
    host::FX_FontNameToNum("Arial");
    EXPECT_TRUE(outer.Refused());
    {
        host::ReadWatch inner;
        EXPECT_FALSE(inner.Refused()) << "the outer run's refusal is not the inner's";
        EXPECT_FALSE(host::ReadRefused());
        host::FX_FontNameToNum("Arial");
        host::NoteNotANumber();
        EXPECT_TRUE(inner.Refused());
        EXPECT_TRUE(inner.NotANumber());
    }
    EXPECT_FALSE(outer.NotANumber()) << "the inner watch's findings stay its own";
    EXPECT_TRUE(host::ReadRefused()) << "the outer watch is open again";
    host::ReadWatch next;
    host::FX_RedrawMusic(nullptr);
    EXPECT_FALSE(next.Refused());
}

TEST(Modules, StaleHandlesFindNothingAndLoadingCountsItsOpenings) {
    HMODULE gone = ArdoRegisterModule("GONE.EXE");
    ArdoUnregisterModule(gone);
    EXPECT_EQ(GetProcAddress(gone, "FX_LoadEData"), nullptr) << "an unregistered module is no module";

    // Both loads give the same handle and count two openings. The first FreeLibrary leaves one, so
    // lookups still work; the second leaves none, and the handle then finds nothing and cannot be
    // freed again.
    HMODULE first = LoadLibraryA(ARDO_PLUGIN_PATH);
    HMODULE second = LoadLibraryA(ARDO_PLUGIN_PATH);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(second, "FinaleExtensionVersion"), nullptr) << "still loaded once";
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(second, "FinaleExtensionVersion"), nullptr) << "unloaded: the handle is stale";
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(LoadLibraryA("/nonexistent/library.fxt"), nullptr);
}

}  // namespace
