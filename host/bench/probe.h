// A probe between the plug-in and the host's FX_ functions: it times every call the plug-in
// makes, counts the calls per function and, when asked, writes one line per call (the
// function, a record call's tag and key, the answer), so that two runs of a task can be
// compared call by call. It changes no answer: each wrapper forwards to the host's own
// function. Native builds only, where the host's offer is a registry that can be rewritten.
#ifndef ARDO_HOST_BENCH_PROBE_H
#define ARDO_HOST_BENCH_PROBE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mnhost {

class Session;

struct ProbeTotals {
    uint64_t calls = 0;
    uint64_t nanos = 0;  // time inside the host's function, nested calls included once
};

// Puts the probe in front of every function the session offers (the ones taken away stay
// away). Call it after the session's Offer and before the plug-in is loaded.
void InstallCallProbe(const Session& session);
// Starts the counts and times anew.
void ResetCallProbe();
// Per function name since the last reset; functions not called are absent.
std::map<std::string, ProbeTotals> CallProbeTotals();
// All time spent inside the host's functions since the last reset.
uint64_t CallProbeNanos();
// What the probe itself adds to each call: the part that falls inside the time it counts for
// the host, and the part outside it that counts against the plug-in.
struct ProbeOverhead {
    uint64_t insideNanos = 0;
    uint64_t outsideNanos = 0;
};
ProbeOverhead MeasureProbeOverhead();
// When the plug-in has made more than this many calls since the last reset, the handler runs
// (once) before the next call goes on; 0 means no limit. For runs that would not end soon.
void SetCallBudget(uint64_t calls, void (*exceeded)(uint64_t calls));
// From now on one line per call is appended to log; null stops the log.
void SetCallLog(std::vector<std::string>* log);

}  // namespace mnhost

#endif
