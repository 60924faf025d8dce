// Memory that cannot be had, at any allocation the plug-in's own code makes in a session:
// the window's construction and its settings read, the task picked in the tree, the
// controls filled, Apply, the settings written at termination. Whatever allocation fails,
// nothing unwinds into the host: the session runs to its end, the document is as it was or
// as the clean run left it, a task that was under way has its block cancelled with a beep,
// and the preferences file keeps the other writer's key.
//
// The failure is injected by this program, which plays the host: its operator new serves
// the whole process, and refuses the chosen allocation when it is called from the code of
// the plug-in library the session loaded (allocations of the host, the Win32 layer and the
// standard library's own code are always served).
#include "host/core/plugin.h"
#include "tests/fault_sweep/sweep_catalogue.h"

#include <gtest/gtest.h>

#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace {

struct CodeRange {
    uintptr_t begin, end;
};
CodeRange gRanges[16];
int gRangeCount = 0;
bool gArmed = false;
int64_t gCount = 0;   // the plug-in's allocations since arming
int64_t gFailAt = 0;  // the one to refuse, counted from 1; 0: none
int64_t gRefused = 0;

bool FromPlugin(const void* caller) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(caller);
    for (int i = 0; i < gRangeCount; ++i)
        if (at >= gRanges[i].begin && at < gRanges[i].end) return true;
    return false;
}

void* Allocate(std::size_t size, const void* caller, bool nothrow) {
    if (gArmed && FromPlugin(caller)) {
        ++gCount;
        if (gCount == gFailAt) {
            ++gRefused;
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr && !nothrow) throw std::bad_alloc();
    return p;
}

int FindPluginCode(struct dl_phdr_info* info, size_t, void* data) {
    const std::string& wanted = *static_cast<const std::string*>(data);
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == 0) return 0;
    std::error_code failed;
    if (std::filesystem::weakly_canonical(info->dlpi_name, failed).string() != wanted) return 0;
    for (int i = 0; i < info->dlpi_phnum && gRangeCount < 16; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        gRanges[gRangeCount++] = {begin, begin + segment.p_memsz};
    }
    return 1;
}

// Counts the allocations of the plug-in library now loaded, refusing the one numbered
// failAt (none for 0).
void Arm(int64_t failAt) {
    gRangeCount = 0;
    std::error_code failed;
    const std::string wanted = std::filesystem::weakly_canonical(ARDO_PLUGIN_PATH, failed).string();
    dl_iterate_phdr(&FindPluginCode, const_cast<std::string*>(&wanted));
    gCount = 0;
    gRefused = 0;
    gFailAt = failAt;
    gArmed = true;
}

void Disarm() { gArmed = false; }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, __builtin_return_address(0), false); }
void* operator new[](std::size_t size) { return Allocate(size, __builtin_return_address(0), false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, __builtin_return_address(0), true);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, __builtin_return_address(0), true);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

const char kOtherKey[] = "OTHERPLUGIN_KEEP=yes";

struct Outcome {
    sweep::Result result;
    int64_t allocations = 0;
    int64_t beforeApply = 0;  // the allocations made before Apply was pressed
    int64_t refused = 0;
    std::string prefsAfter;
};

std::string MakePrefsFolder() {
    char pattern[] = "/tmp/ardo-allocation-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return std::string();
    std::ofstream(std::string(made) + "/ardopluginprefs.txt", std::ios::binary)
        << kOtherKey << "\nARDOMNUM_FONTSIZE=14\nARDOMNUM_PREFIX=Bar \n";
    std::ofstream(std::string(made) + "/ardopluginoptions.txt", std::ios::binary)
        << "ARDOMEASURENUMBERS_WINDOWSHADE=0\n";
    return made;
}

// One session as `mnhost run` plays it, with the allocation numbered failAt refused, begun in
// the given part.
Outcome RunRefusing(const sweep::TaskCase& task, int64_t failAt, int part = 0) {
    Outcome o;
    sweep::Result& r = o.result;
    const std::string prefs = MakePrefsFolder();
    if (prefs.empty()) {
        r.error = "no settings folder";
        return o;
    }
    mnhost::Document document;
    if (!mnhost::ParseDocument(sweep::ReadFile(sweep::SweepDocumentPath()), "document.json", &document, &r.error))
        return o;
    mnhost::SessionOptions options;
    options.pluginPath = ARDO_PLUGIN_PATH;
    options.prefs = prefs;
    options.havePart = part != 0;
    options.part = part;
    {
        mnhost::HostRun run(std::move(document), options);
        if (!run.Start(&r.error)) return o;
        if (!run.SetSelection(task.firstMeasure, task.lastMeasure, task.firstSlot, task.lastSlot, &r.error)) return o;
        const mnhost::Selection chosen = run.GetDocument().selection;
        r.before = mnhost::DocumentToJson(run.GetDocument());
        if (!run.Load(&r.error)) return o;
        Arm(failAt);
        run.Invoke();
        if (run.GetUser()->Dialog() != nullptr && run.SelectTask(*mnhost::FindTaskById(task.id))) {
            for (const auto& f : task.fields) run.TypeField(f.first, f.second);
            for (const auto& p : task.popups) run.PickPopup(p.first, p.second);
        }
        run.GetDocument().selection = chosen;
        o.beforeApply = gCount;
        run.Apply();
        run.Close();
        run.Terminate();
        Disarm();
        run.Unload();
        sweep::TakeResult(run, &r);
    }
    o.allocations = gCount;
    o.refused = gRefused;
    o.prefsAfter = sweep::ReadFile(prefs + "/ardopluginprefs.txt");
    std::error_code ignored;
    std::filesystem::remove_all(prefs, ignored);
    return o;
}

// A task that splits a region, one whose value comes from a field, and a diagnosis; every
// allocation of the session refused in turn.
class AllocationSweep : public ::testing::TestWithParam<int> {};

TEST_P(AllocationSweep, NoneEscapesIntoTheHostAndNoneFakesAChange) {
    {
        const int id = GetParam();
        const sweep::TaskCase* task = nullptr;
        for (const sweep::TaskCase& c : sweep::Catalogue())
            if (c.id == id) task = &c;
        ASSERT_NE(task, nullptr);
        const Outcome clean = RunRefusing(*task, 0);
        ASSERT_TRUE(clean.result.ran) << task->name << ": " << clean.result.error;
        EXPECT_EQ(clean.result.outcome, "ended") << task->name;
        ASSERT_GT(clean.allocations, 20) << task->name << ": the plug-in's allocations are not seen";
        EXPECT_NE(clean.prefsAfter.find(kOtherKey), std::string::npos) << task->name;

        for (int n : sweep::CallsToFail(static_cast<int>(clean.allocations))) {
            const std::string where = std::string(task->name) + ", allocation " + std::to_string(n) + " of " +
                                      std::to_string(clean.allocations) + " refused";
            const Outcome o = RunRefusing(*task, n);
            ASSERT_TRUE(o.result.ran) << where << ": " << o.result.error;
            EXPECT_EQ(o.refused, 1) << where;
            sweep::ExpectSound(o.result, *task, where);
            // Refused while the window was built or the task picked and filled in, the failure
            // was heard and Apply runs with what the window then holds; refused while the task
            // ran, the document is whole.
            if (n > o.beforeApply) sweep::ExpectAllOrNothing(o.result, clean.result, *task, where);
            EXPECT_TRUE(o.result.complaints.empty()) << where << ": " << o.result.complaints.front();
            // The failure is heard: a run that did not end as the clean one did beeped.
            if (n > o.beforeApply && o.result.after != clean.result.after && o.result.outcome != "not-run") {
                EXPECT_GE(o.result.beeps, 1) << where;
            }
            EXPECT_NE(o.prefsAfter.find(kOtherKey), std::string::npos) << where << ": another writer's key is lost";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FourTasks, AllocationSweep, ::testing::Values(1001, 1017, 1019, 1023));

// Loads the plug-in afresh, announces the host version and calls one entry point with the
// plug-in's allocation numbered failAt refused (none for 0); whether an exception came out of
// it into the host, and how many allocations the plug-in made in it.
bool EscapesRefusing(uint32_t version, const std::function<void(mnhost::PluginLibrary&)>& entry, int64_t failAt,
                     int64_t* allocations) {
    mnhost::PluginLibrary plugin;
    std::string error;
    if (!plugin.Load(ARDO_PLUGIN_PATH, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    plugin.Version(version);
    Arm(failAt);
    bool escaped = false;
    try {
        entry(plugin);
    } catch (...) {
        escaped = true;
    }
    Disarm();
    *allocations = gCount;
    return escaped;
}

// The entry points the host calls before any window opens, at every host version, each of
// their allocations refused in turn: nothing unwinds into the host. (Invoke and Terminate
// run in the sessions above.)
TEST(AllocationFailure, NoneEscapesAnEntryPoint) {
    unsigned char record[772] = {};
    const struct {
        const char* name;
        std::function<void(mnhost::PluginLibrary&)> call;
        bool allocates;
    } entries[] = {
        {"FinaleExtensionVersion", [](mnhost::PluginLibrary& p) { p.Version(0x12050000); }, false},
        {"FinaleExtensionInit",
         [](mnhost::PluginLibrary& p) {
             uint32_t flags = 0;
             p.Init(&flags);
         },
         false},
        {"FinaleExtensionEnumerate", [&record](mnhost::PluginLibrary& p) { p.Enumerate(0, record); }, true},
        {"FinaleExtensionEnumerate_UTF16", [&record](mnhost::PluginLibrary& p) { p.EnumerateUTF16(0, record); }, true},
        {"FinaleExtensionGetMenuStatus", [](mnhost::PluginLibrary& p) { p.GetMenuStatus(); }, false},
    };
    for (uint32_t version : sweep::HostVersions())
        for (const auto& entry : entries) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", version);
            const std::string where = std::string(entry.name) + " at " + hex;
            int64_t count = 0;
            EXPECT_FALSE(EscapesRefusing(version, entry.call, 0, &count)) << where;
            if (entry.allocates) {
                EXPECT_GT(count, 0) << where << ": the plug-in's allocations are not seen";
            }
            for (int64_t n = 1; n <= count; ++n) {
                int64_t ignored = 0;
                EXPECT_FALSE(EscapesRefusing(version, entry.call, n, &ignored))
                    << where << ", allocation " << n << " of " << count << " refused: an exception left it";
            }
        }
}

// Create and Join work on the score's separate numbers, switching to the score and back while
// a linked part is in view: an allocation refused while the score is current still gives the
// user back the part they were in. Every allocation of the Apply, each refused in turn.
TEST(AllocationFailure, InALinkedPartTheTaskEndsInThatPart) {
    for (int id : {1001, 1002}) {
        const sweep::TaskCase* task = nullptr;
        for (const sweep::TaskCase& c : sweep::Catalogue())
            if (c.id == id) task = &c;
        ASSERT_NE(task, nullptr);
        const Outcome clean = RunRefusing(*task, 0, 2);
        ASSERT_TRUE(clean.result.ran) << task->name << ": " << clean.result.error;
        EXPECT_EQ(clean.result.outcome, "ended") << task->name;
        ASSERT_GT(clean.allocations, clean.beforeApply) << task->name;
        int wrongPart = 0;
        std::string first;
        for (int64_t n = clean.beforeApply + 1; n <= clean.allocations; ++n) {
            const std::string where = std::string(task->name) + " --part 2, allocation " + std::to_string(n) + " of " +
                                      std::to_string(clean.allocations) + " refused";
            const Outcome o = RunRefusing(*task, n, 2);
            ASSERT_TRUE(o.result.ran) << where << ": " << o.result.error;
            sweep::ExpectSound(o.result, *task, where);
            sweep::ExpectAllOrNothing(o.result, clean.result, *task, where);
            const int part = nlohmann::json::parse(o.result.after)["currentPart"].get<int>();
            if (part == 2) continue;
            wrongPart++;
            if (first.empty()) first = where + ": current part " + std::to_string(part);
        }
        EXPECT_EQ(wrongPart, 0) << task->name << ": " << wrongPart << " sessions left another part current; first "
                                << first;
    }
}

}  // namespace
