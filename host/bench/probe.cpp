/*
 * Puts a thin wrapper between the plug-in and the host's FX_ functions and keeps the counts, times
 * and optional log lines those wrappers produce. InstallCallProbe registers the wrappers by name.
 * From then on a call enters a wrapper, which opens a Timing, forwards to the real function,
 * closes the Timing and only then writes its log line. Counters, nesting depth, call budget and
 * log pointer are file-wide variables without locks, so the figures hold only if host calls do not
 * overlap on several threads. Times are kept in ticks and turned into nanoseconds when they are
 * read.
 */
#include "host/bench/probe.h"

#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"

#include <ardo_platform.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace mnhost {
namespace {

// Every function the host offers, in one order: the probe's counters are indexed by it.
// clang-format off
#define ARDO_RECORD_FUNCTIONS(X) X(FX_LoadEData) X(FX_SaveEData) X(FX_CreateEData) X(FX_DeleteEData) X(FX_NextEData)
// Kept apart from the other functions because these two, like the record functions, have
// handwritten wrappers. A name moved to another list also changes which wrapper it gets in
// Wrapper().
#define ARDO_SELECTION_FUNCTIONS(X) X(FX_GetCurERegions) X(FX_SetCurERegion)
#define ARDO_OTHER_FUNCTIONS(X)                                                                   \
    X(FX_Dialog) X(FX_EndDialog) X(FX_EnableDlgItem) X(FX_GetDlgItemVal) X(FX_SetDlgItemVal)      \
    X(FX_GetDlgItemUser) X(FX_SetDlgItemUser) X(FX_GetDlgString) X(FX_GetDlgString_UTF16)        \
    X(FX_SetDlgString) X(FX_SetDlgString_UTF16) X(FX_GetCurrentWindow) X(FX_RedrawMusic)         \
    X(FX_ScrollTo) X(FX_SlotToInst) X(FX_FontNameToNum) X(FX_FontNumToName)                      \
    X(FX_GetCurrentEnigmaDocument) X(FX_GetFinalePath) X(FX_GetCurrentPartID)                     \
    X(FX_SetCurrentPartID) X(FX_StartFinaleEdit) X(FX_StartFinaleEdit_UTF16) X(FX_EndFinaleEdit) \
    X(FX_CancelFinaleEdit)
#define ARDO_PROBED_FUNCTIONS(X) ARDO_RECORD_FUNCTIONS(X) ARDO_SELECTION_FUNCTIONS(X) ARDO_OTHER_FUNCTIONS(X)

// The enum and kNames expand the same list, so k_X is the index of X in both kNames and gTotals.
// The calibration slot comes one past the last function, which is why both arrays have
// kFunctionCount + 1 entries.
enum Index {
#define ARDO_ENUM(name) k_##name,
    ARDO_PROBED_FUNCTIONS(ARDO_ENUM)
#undef ARDO_ENUM
    kFunctionCount,
    kCalibration = kFunctionCount  // the probe's own cost, measured on a function that does nothing
};

// These strings are also the names under which InstallCallProbe looks functions up and registers
// them, so they must match the host's names exactly.
const char* const kNames[kFunctionCount + 1] = {
#define ARDO_NAME(name) #name,
    ARDO_PROBED_FUNCTIONS(ARDO_NAME)
#undef ARDO_NAME
    "calibration"
};
// clang-format on

// Per function: calls, and ticks spent inside.
struct Counter {
    uint64_t calls = 0;
    uint64_t ticks = 0;
};
Counter gTotals[kFunctionCount + 1];
// Ticks of outermost calls only, across all functions; nested calls are already inside them.
uint64_t gTicks = 0;
// Counts nested calls too, unlike gTicks, and is compared with gBudget. It moves only while a
// budget is set.
uint64_t gCalls = 0;
uint64_t gBudget = 0;
void (*gExceeded)(uint64_t) = nullptr;
// Number of host calls now open. Zero on entry marks an outermost call, the only kind that is
// timed.
int gDepth = 0;
// Borrowed from the caller of SetCallLog, not owned. Null means no logging, and the wrappers then
// skip building text.
std::vector<std::string>* gLog = nullptr;

uint64_t SteadyNanos() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The probe reads the processor's time stamp counter where there is one: a third of the cost
// of the system clock, and every call is read twice. Counts become nanoseconds on the way out.
#if defined(__x86_64__) || defined(__i386__)
uint64_t Now() { return __rdtsc(); }
double NanosPerTick() {
    // Measured on first use by spinning for 20 ms against the steady clock, then kept. If
    // 60,000,000 ticks pass in 20,000,000 ns the ratio is 0.333, and 300 ticks become 100 ns.
    static const double ratio = [] {
        const uint64_t ticks0 = __rdtsc(), nanos0 = SteadyNanos();
        while (SteadyNanos() - nanos0 < 20000000ull) {}
        const uint64_t ticks = __rdtsc() - ticks0, nanos = SteadyNanos() - nanos0;
        return ticks ? static_cast<double>(nanos) / static_cast<double>(ticks) : 1.0;
    }();
    return ratio;
}
#else
uint64_t Now() { return SteadyNanos(); }
double NanosPerTick() { return 1.0; }
#endif
uint64_t Nanos(uint64_t ticks) { return static_cast<uint64_t>(static_cast<double>(ticks) * NanosPerTick()); }

// Counts a call and times it unless it runs inside another host call (a dialog feeding its
// callback, say), whose time already holds it.
class Timing {
public:
    // The budget is checked before the clock starts, so the handler's run time is not charged to
    // the host function. It also comes before the depth is raised, so a handler that throws leaves
    // gDepth balanced.
    explicit Timing(int index) : index_(index), outer_(gDepth == 0), start_(0) {
        if (gBudget != 0 && ++gCalls > gBudget && gExceeded != nullptr) {
            void (*exceeded)(uint64_t) = gExceeded;
            // Cleared before the handler runs, so that host calls made from inside the handler
            // cannot start it again.
            gExceeded = nullptr;
            exceeded(gCalls - 1);
        }
        ++gDepth;
        if (outer_) start_ = Now();
    }
    // A nested call adds to its function's call count but not to its ticks. If FX_Dialog takes 10
    // ms and its callback calls FX_GetDlgItemVal three times, the totals show one dialog call with
    // 10 ms and three value calls with 0.
    ~Timing() {
        --gDepth;
        gTotals[index_].calls++;
        if (!outer_) return;
        const uint64_t spent = Now() - start_;
        gTotals[index_].ticks += spent;
        gTicks += spent;
    }

private:
    int index_;
    bool outer_;
    uint64_t start_;
};

// The tag's highest byte comes first and bytes outside printable ASCII show as a question mark:
// 0x41420043 gives 41420043(AB?C).
std::string TagText(uint32_t tag) {
    char text[5];
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
        text[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    text[4] = 0;
    char line[32];
    std::snprintf(line, sizeof line, "%08X(%s)", static_cast<unsigned>(tag), text);
    return line;
}

// Reads two numbers from the key, or three when the tag is a cell detail, so the key must point to
// at least that many.
std::string KeyText(uint32_t tag, const int16_t* key) {
    if (key == nullptr) return "null";
    std::string text = std::to_string(key[0]) + "," + std::to_string(key[1]);
    if (IsCellDetail(tag)) text += "," + std::to_string(key[2]);
    return text;
}

// A short fingerprint of the bytes a call hands over, so that a changed record shows.
std::string BytesText(const void* data, uint32_t size) {
    if (data == nullptr) return "null";
    // This is 32-bit FNV-1a, where unsigned overflow is part of the method. Differing fingerprints
    // prove that the bytes differ; equal ones only make it very likely that they match.
    uint32_t hash = 2166136261u;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%08x", static_cast<unsigned>(size), static_cast<unsigned>(hash));
    return text;
}

void Log(const std::string& line) {
    if (gLog) gLog->push_back(line);
}

// Arguments of the other functions as a log line shows them: numbers as they are, pointers
// as whether one was given.
template <typename T>
std::string ArgText(T value) {
    if constexpr (std::is_pointer<T>::value) {
        // An address can differ from one run to the next, so printing it would make equal calls
        // look different when two logs are compared.
        return value ? "p" : "null";
    } else if constexpr (std::is_floating_point<T>::value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    } else {
        return std::to_string(static_cast<long long>(value));
    }
}

template <int I, typename F, F function>
struct Probe;

template <int I, typename R, typename... A, R(WINAPI* function)(A...)>
struct Probe<I, R(WINAPI*)(A...), function> {
    // The wrapped function is a template argument, so each one gets a plain function of its own
    // with the same signature and calling convention. That is needed because the registry holds
    // bare addresses, with no room for an object beside them.
    static R WINAPI Call(A... args) {
        R answer;
        {
            // The inner block ends the Timing before any text is built, which keeps the cost of
            // logging out of the host's time.
            Timing timing(I);
            answer = function(args...);
        }
        if (gLog) {
            std::string line = kNames[I];
            line += "(";
            // The array needs at least one element, so a function wrapped this way must take at
            // least one argument. A call with (7, pointer, version) logs as "(7,p)".
            const std::string parts[] = {ArgText(args)...};
            // The last argument is the interface version, the same in every call.
            for (size_t i = 0; i + 1 < sizeof...(A); ++i) line += (i ? "," : "") + parts[i];
            line += ") -> " + ArgText(answer);
            Log(line);
        }
        return answer;
    }
};

// The record functions: the tag, the key as the call passed it and as the host left it, the
// sizes and the bytes.
int16_t WINAPI ProbeLoad(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    // Taken before the call, because the host may write to the key. Without a log the text is not
    // built at all.
    const std::string before = gLog ? KeyText(tag, key) : "";
    // The size is read before the call and again after it: the line shows what the plug-in passed
    // in, while the fingerprint covers the length found afterwards.
    const uint32_t given = size ? *size : 0;
    int16_t answer;
    {
        Timing timing(k_FX_LoadEData);
        answer = FX_LoadEData(tag, key, buffer, size, version);
    }
    // The buffer is read only when the answer is nonzero and both buffer and size were given;
    // otherwise its content may not be a record.
    if (gLog)
        Log("FX_LoadEData " + TagText(tag) + " " + before + " size " + std::to_string(given) + " -> " +
            std::to_string(answer) + (answer && buffer && size ? " " + BytesText(buffer, *size) : ""));
    return answer;
}

int16_t WINAPI ProbeNext(uint32_t tag, int16_t* key, void* buffer, uint32_t* size, uint32_t version) {
    // The key goes into the line twice, as passed and as left by the host, so the log shows each
    // step of a walk through the records.
    const std::string before = gLog ? KeyText(tag, key) : "";
    int16_t answer;
    {
        Timing timing(k_FX_NextEData);
        answer = FX_NextEData(tag, key, buffer, size, version);
    }
    if (gLog)
        Log("FX_NextEData " + TagText(tag) + " " + before + " -> " + std::to_string(answer) + " key " +
            KeyText(tag, key));
    return answer;
}

int16_t WINAPI ProbeSave(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    int16_t answer;
    {
        Timing timing(k_FX_SaveEData);
        answer = FX_SaveEData(tag, key, buffer, size, version);
    }
    // The key is printed as it stands after the call, with no earlier copy kept; the same goes for
    // the delete wrapper.
    if (gLog)
        Log("FX_SaveEData " + TagText(tag) + " " + KeyText(tag, key) + " " + BytesText(buffer, size) + " -> " +
            std::to_string(answer));
    return answer;
}

int16_t WINAPI ProbeCreate(uint32_t tag, int16_t* key, const void* buffer, uint32_t size, uint32_t version) {
    const std::string before = gLog ? KeyText(tag, key) : "";
    int16_t answer;
    {
        Timing timing(k_FX_CreateEData);
        answer = FX_CreateEData(tag, key, buffer, size, version);
    }
    if (gLog)
        Log("FX_CreateEData " + TagText(tag) + " " + before + " " + BytesText(buffer, size) + " -> " +
            std::to_string(answer) + " key " + KeyText(tag, key));
    return answer;
}

int16_t WINAPI ProbeDelete(uint32_t tag, int16_t* key, uint32_t version) {
    int16_t answer;
    {
        Timing timing(k_FX_DeleteEData);
        answer = FX_DeleteEData(tag, key, version);
    }
    if (gLog) Log("FX_DeleteEData " + TagText(tag) + " " + KeyText(tag, key) + " -> " + std::to_string(answer));
    return answer;
}

// Does nothing, where no optimiser can see it: the probe's cost around a call of it is the
// probe's alone.
__attribute__((noinline)) int32_t WINAPI Nothing(int32_t value) {
    asm volatile("" ::: "memory");
    return value;
}

// A region structure as slots and measures, both inclusive.
std::string RegionText(const void* region) {
    // Takes signed 16-bit values, low byte first, from offsets 2, 4, 12 and 14, so the structure
    // must be at least 16 bytes long. Bytes 05 00 at offset 4 and 08 00 at offset 14 read as
    // measures 5-8.
    if (region == nullptr) return "null";
    const uint8_t* r = static_cast<const uint8_t*>(region);
    auto word = [r](int at) { return std::to_string(static_cast<int16_t>(r[at] | (r[at + 1] << 8))); };
    return "slots " + word(2) + "-" + word(12) + " measures " + word(4) + "-" + word(14);
}

// The selection calls: which region the plug-in was given and which it set.
int16_t WINAPI ProbeGetRegions(uint32_t* value, void* selection, void* wholeDocument, uint32_t version) {
    int16_t answer;
    {
        Timing timing(k_FX_GetCurERegions);
        answer = FX_GetCurERegions(value, selection, wholeDocument, version);
    }
    // Both structures are described after the call, since they are what the host hands back.
    if (gLog)
        Log("FX_GetCurERegions -> " + std::to_string(answer) + " selection " + RegionText(selection) + " document " +
            RegionText(wholeDocument));
    return answer;
}

int32_t WINAPI ProbeSetRegion(const void* region, uint32_t version) {
    const std::string given = gLog ? RegionText(region) : "";
    int32_t answer;
    {
        Timing timing(k_FX_SetCurERegion);
        answer = FX_SetCurERegion(region, version);
    }
    if (gLog) Log("FX_SetCurERegion " + given + " -> " + std::to_string(answer));
    return answer;
}

template <typename F>
FARPROC AsProc(F function) {
    // The stop at void (*)() is the form GCC accepts without warning about a cast between unlike
    // function types. Whoever calls the result must cast it back to the true signature.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Gives a wrapper for each index below kFunctionCount; a name added to the record or selection
// list needs a case here by hand, or null would be registered for it.
FARPROC Wrapper(int index) {
    switch (index) {
    case k_FX_LoadEData:
        return AsProc(&ProbeLoad);
    case k_FX_SaveEData:
        return AsProc(&ProbeSave);
    case k_FX_CreateEData:
        return AsProc(&ProbeCreate);
    case k_FX_DeleteEData:
        return AsProc(&ProbeDelete);
    case k_FX_NextEData:
        return AsProc(&ProbeNext);
    case k_FX_GetCurERegions:
        return AsProc(&ProbeGetRegions);
    case k_FX_SetCurERegion:
        return AsProc(&ProbeSetRegion);
#define ARDO_WRAP(name) \
    case k_##name:      \
        return AsProc(&Probe<k_##name, decltype(&::name), &::name>::Call);
        ARDO_OTHER_FUNCTIONS(ARDO_WRAP)
#undef ARDO_WRAP
    default:
        return nullptr;
    }
}

}  // namespace

void InstallCallProbe(const Session& session) {
    NanosPerTick();  // measured once, before anything is timed
    // Functions are registered under this module, so if it is not there nothing is installed and
    // the counters stay as they were.
    HMODULE module = GetModuleHandleA("FINALE.EXE");
    if (module == nullptr) return;
    // Replacing an entry cannot make a wrapper call itself, because the wrappers call the linked
    // FX_ functions directly and not through the registry.
    for (int i = 0; i < kFunctionCount; ++i)
        if (OfferedFunctionNames().count(kNames[i]) && !session.without.count(kNames[i]))
            ArdoRegisterProc(module, kNames[i], Wrapper(i));
    ResetCallProbe();
}

// Runs the same empty function bare and wrapped and splits the difference. With 1 ms bare, 11 ms
// wrapped and 4 ms counted inside, 200,000 calls give 20 ns inside and 30 ns outside per call.
ProbeOverhead MeasureProbeOverhead() {
    constexpr int kRounds = 5;
    constexpr int kCalls = 200000;
    // Volatile pointers force a real indirect call in each turn of both loops, so neither is
    // inlined and the two stay comparable.
    int32_t (*volatile direct)(int32_t) = &Nothing;
    int32_t (*volatile probed)(int32_t) = &Probe<kCalibration, decltype(&Nothing), &Nothing>::Call;
    // The sum of the two start values wraps to 2^64 - 2, still larger than a measured cost, so the
    // first round replaces them. The cheapest round wins because outside disturbance tends to add
    // time.
    ProbeOverhead best{~0ull, ~0ull};
    for (int round = 0; round < kRounds; ++round) {
        gTotals[kCalibration] = Counter{};
        // The calibration calls go through Timing and add to gTicks, so the old value is put back
        // afterwards to keep them out of the host's total.
        const uint64_t saved = gTicks;
        uint64_t start = SteadyNanos();
        for (int i = 0; i < kCalls; ++i) direct(i);
        const uint64_t plain = SteadyNanos() - start;
        start = SteadyNanos();
        for (int i = 0; i < kCalls; ++i) probed(i);
        const uint64_t wrapped = SteadyNanos() - start;
        const uint64_t inside = Nanos(gTotals[kCalibration].ticks);
        gTicks = saved;
        // The values are unsigned, so a noisy round in which the wrapped loop came out faster must
        // give 0 and not a huge number.
        const uint64_t extra = wrapped > plain ? wrapped - plain : 0;
        const uint64_t insidePerCall = inside / kCalls;
        const uint64_t outsidePerCall = extra > inside ? (extra - inside) / kCalls : 0;
        if (insidePerCall + outsidePerCall < best.insideNanos + best.outsideNanos)
            best = ProbeOverhead{insidePerCall, outsidePerCall};
    }
    gTotals[kCalibration] = Counter{};
    return best;
}

// Does not restart the count; ResetCallProbe does. With a budget of 100 counted from zero, the
// 101st call triggers the handler, which is given 100.
void SetCallBudget(uint64_t calls, void (*exceeded)(uint64_t calls)) {
    gBudget = calls;
    gExceeded = exceeded;
}

void ResetCallProbe() {
    // Budget, handler and log stay set. gDepth is left alone too, because calls still open will
    // lower it when they return.
    for (Counter& t : gTotals) t = Counter{};
    gTicks = 0;
    gCalls = 0;
}

std::map<std::string, ProbeTotals> CallProbeTotals() {
    std::map<std::string, ProbeTotals> totals;
    // Stops before the calibration slot, so the probe's own measurement does not appear among the
    // host's functions.
    for (int i = 0; i < kFunctionCount; ++i)
        if (gTotals[i].calls) totals[kNames[i]] = ProbeTotals{gTotals[i].calls, Nanos(gTotals[i].ticks)};
    return totals;
}

uint64_t CallProbeNanos() { return Nanos(gTicks); }

void SetCallLog(std::vector<std::string>* log) { gLog = log; }

}  // namespace mnhost
