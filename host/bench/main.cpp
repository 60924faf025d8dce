// mnbench: how the plug-in's tasks scale on large scores. It writes large documents (and
// each at half and at double its measure count, with regions and separate numbers in the
// same density), runs every task as mnhost run does (window, task, selection, Apply,
// close), once over the whole score and once over a stretch in the middle, each session in
// a process of its own, and prints one table: per task the host calls by function, the time
// of the session and of the task, the task's time inside the host's functions and its own
// time (the rest), the peak memory the session added, and the task's time at half and at
// double size. Align All to Top and Bottom also run over a whole orchestral score with its
// measures, its staves and its regions doubled one at a time, to show how their host calls
// grow with each.
#include "host/bench/probe.h"
#include "host/core/document.h"
#include "host/core/runner.h"
#include "host/core/tasknames.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A kind of document: its size at the base scale.
struct DocKind {
    std::string name;
    int measures;
    int staves;
    int regions;
    int separateNumbers;
    int stretch;  // measures of the stretch in the middle
    // 0: the separate numbers spread at random over the cells; N: one on every staff of every
    // N-th measure instead.
    int numberEvery = 0;
};

// One document as generated: a kind at a scale.
struct DocSize {
    const DocKind* kind;
    int scale;  // -1 half, 0 base, 1 double
    int measures;
    int staves;
    int regions;
    int separateNumbers;
    std::string path;
};

constexpr int kMaxMeasures = 32767;  // measures are signed 16-bit

uint64_t NowNanos() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A fixed sequence of numbers, so that every run of the benchmark sees the same documents.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : state_(seed) {}
    uint32_t Next(uint32_t below) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    uint32_t state_;
};

// The regions tile the score in list order, each taking its share of the measures, except
// one that stops two measures short (a hole at nine tenths of the score) and one that runs
// two measures into the next (an overlap at nineteen twentieths), so that Find Hole and Find
// Overlap walk most of the score before they find something. Separate numbers sit on cells
// spread over the score, each with the id of the region that numbers its measure.
nlohmann::ordered_json MakeDocument(const DocSize& size) {
    using nlohmann::ordered_json;
    const int n = size.measures, r = size.regions, staves = size.staves;
    ordered_json doc;
    doc["hostVersion"] = "0x12050000";
    doc["document"] = 1;
    doc["measures"] = n;
    ordered_json staffList = ordered_json::array();
    for (int s = 1; s <= staves; ++s) staffList.push_back(s);
    doc["staves"] = staffList;
    doc["parts"] = {0, 1};
    doc["currentPart"] = 0;
    doc["fonts"] = {{"1", "Times New Roman"}, {"2", "Arial"}};
    doc["measureNumberFont"] = {{"font", 2}, {"size", 10}, {"effects", 0}};
    std::vector<int> firsts(r), lasts(r);
    for (int i = 0; i < r; ++i) {
        firsts[i] = 1 + static_cast<int>(static_cast<int64_t>(i) * n / r);
        lasts[i] = static_cast<int>(static_cast<int64_t>(i + 1) * n / r);
    }
    const int hole = r * 9 / 10, overlap = r * 19 / 20;
    if (r >= 20 && lasts[hole] - firsts[hole] > 3) lasts[hole] -= 2;
    if (r >= 20 && overlap + 1 < r) lasts[overlap] += 2;
    ordered_json regions = ordered_json::array();
    for (int i = 0; i < r; ++i) {
        ordered_json block = {{"fonts", {{2, 10, 0}, {2, 10, 0}, {2, 10 + i % 3, 0}}},
                              {"showFlags", 8192 | (i % 2 ? 16384 : 0)},
                              {"positions", {0, 0}}};
        regions.push_back({{"record", i + 1},
                           {"id", i + 1},
                           {"first", firsts[i]},
                           {"last", lasts[i]},
                           {"startNumber", firsts[i]},
                           {"style", i % 5},
                           {"prefix", i % 7 == 0 ? "m" : ""},
                           {"suffix", ""},
                           {"partsFollowScore", i % 2 == 0},
                           {"score", block},
                           {"parts", block}});
    }
    doc["regions"] = regions;
    Sequence random(12345u + static_cast<uint32_t>(n));
    ordered_json separate = ordered_json::array();
    const int every = size.kind->numberEvery;
    const int count = every > 0 ? n / every * staves : size.separateNumbers;
    for (int k = 0; k < count; ++k) {
        const int measure =
            every > 0 ? (k / staves + 1) * every : 1 + static_cast<int>(random.Next(static_cast<uint32_t>(n)));
        const int staff = every > 0 ? k % staves + 1 : 1 + static_cast<int>(random.Next(static_cast<uint32_t>(staves)));
        const int region = static_cast<int>(std::upper_bound(firsts.begin(), firsts.end(), measure) - firsts.begin());
        separate.push_back({{"staff", staff},
                            {"measure", measure},
                            {"region", region},
                            {"h", static_cast<int>(random.Next(21)) - 10},
                            {"v", static_cast<int>(random.Next(41)) - 20},
                            {"flags", k % 4 == 0 ? 1 << (k % 3) : 0}});
    }
    doc["separateNumbers"] = separate;
    doc["selection"] = {{"measures", {1, n}}, {"slots", {1, staves}}};
    return doc;
}

std::string Compact(double value);
std::string Millis(double nanos);

// What one session gave.
struct RunResult {
    bool ok = false;
    std::string problem;  // why not
    std::string outcome;
    uint64_t sessionNanos = 0;
    uint64_t taskNanos = 0;                            // from pressing Apply to its end
    uint64_t hostNanos = 0;                            // of that, inside the host's functions
    std::map<std::string, mnhost::ProbeTotals> calls;  // during the task
    long baselineKiB = 0;
    long peakKiB = 0;
    uint64_t numbersLeft = 0;  // separate measure numbers in the document after the session
    uint64_t TotalCalls() const {
        uint64_t total = 0;
        for (const auto& c : calls) total += c.second.calls;
        return total;
    }
    uint64_t CallsTo(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second.calls;
    }
};

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A forked session shares the parent's pages until it writes to them; the first write to each
// (a freed block of the parent's heap that the session's allocator hands out again, say)
// costs a copy of the page, which would count against whoever wrote. The session's own
// process has its pages from the start, so they are made its own before anything is timed:
// every resident page of every private writable mapping is written once.
void OwnEveryPage() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    while (std::getline(maps, line)) {
        // "from-to perms ...", the addresses in hex.
        char* end = nullptr;
        const uintptr_t from = std::strtoul(line.c_str(), &end, 16);
        if (*end != '-') continue;
        const uintptr_t to = std::strtoul(end + 1, &end, 16);
        if (*end != ' ' || std::strlen(end) < 5) continue;
        const char* perms = end + 1;
        if (perms[0] == 'r' && perms[1] == 'w' && perms[3] == 'p') ranges.emplace_back(from, to);
    }
    for (const auto& r : ranges) {
        const size_t pages = (r.second - r.first) / page;
        std::vector<unsigned char> resident(pages);
        if (mincore(reinterpret_cast<void*>(r.first), r.second - r.first, resident.data()) != 0) continue;
        for (size_t i = 0; i < pages; ++i) {
            if (!(resident[i] & 1)) continue;
            volatile unsigned char* at = reinterpret_cast<volatile unsigned char*>(r.first + i * page);
            *at = *at;
        }
    }
}

struct TaskRun {
    const mnhost::TaskName* task;
    bool whole;
    int first, last;
};

// The fields a user fills so that a task has something to do.
void FillFields(mnhost::HostRun& run, int taskId) {
    switch (taskId) {
    case 1006:
        run.TypeField(1, "3");
        break;  // Offset Numbering
    case 1007:
        run.TypeField(1, "1");
        break;  // Offset Location
    case 1019:
        run.TypeField(1, "14");
        break;  // Font Size
    case 1020:
        run.TypeField(1, "120");
        break;  // Relative Font Size
    default:
        break;
    }
}

// The child's pipe and the moment its task began, for a run stopped by the call budget.
int gResultPipe = -1;
uint64_t gTaskStart = 0;

void WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
}

void StopOverBudget(uint64_t calls) {
    WriteAll(gResultPipe, "budget " + std::to_string(calls) + " " + std::to_string(NowNanos() - gTaskStart) + "\n");
    _exit(0);
}

// In the child process: one session, the answers on the pipe.
void RunSession(mnhost::Document document, const std::string& plugin, const TaskRun& t, int staves, int fd) {
    OwnEveryPage();
    std::ostringstream out;
    const long baseline = ResidentKiB();
    const uint64_t sessionStart = NowNanos();
    mnhost::SessionOptions options;
    options.pluginPath = plugin;
    std::string error;
    {
        mnhost::HostRun run(std::move(document), options);
        if (!run.Start(&error) || (mnhost::InstallCallProbe(run.GetSession()), !run.Load(&error))) {
            out << "problem " << error << "\n";
        } else {
            run.Invoke();
            if (run.GetUser()->Dialog() == nullptr || !run.SelectTask(*t.task)) {
                out << "problem the window or the task did not show\n";
            } else {
                FillFields(run, t.task->id);
                if (!run.SetSelection(t.first, t.last, 1, staves, &error)) out << "problem " << error << "\n";
                mnhost::ResetCallProbe();
                const uint64_t start = NowNanos();
                gResultPipe = fd;
                gTaskStart = start;
                run.Apply();
                const uint64_t taskNanos = NowNanos() - start;
                const uint64_t hostNanos = mnhost::CallProbeNanos();
                const auto calls = mnhost::CallProbeTotals();
                run.Close();
                run.Terminate();
                run.Unload();
                out << "outcome " << run.GetSession().outcome << "\n";
                const auto numbers = run.GetDocument().records.find(mnhost::kTagSeparateNumber);
                out << "left " << (numbers == run.GetDocument().records.end() ? 0 : numbers->second.size()) << "\n";
                out << "task " << taskNanos << "\nhost " << hostNanos << "\n";
                for (const auto& c : calls)
                    out << "call " << c.first << " " << c.second.calls << " " << c.second.nanos << "\n";
            }
        }
    }
    out << "session " << (NowNanos() - sessionStart) << "\nbaseline " << baseline << "\n";
    WriteAll(fd, out.str());
}

RunResult RunForked(const mnhost::Document& document, const std::string& plugin, const TaskRun& t, int staves,
                    uint64_t budget) {
    RunResult result;
    int pipes[2];
    if (pipe(pipes) != 0) {
        result.problem = "no pipe";
        return result;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipes[0]);
        // The session's messages (a window that did not open, say) are the table's to tell.
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
        mnhost::SetCallBudget(budget, &StopOverBudget);
        RunSession(document, plugin, t, staves, pipes[1]);
        close(pipes[1]);
        _exit(0);
    }
    close(pipes[1]);
    if (pid < 0) {
        close(pipes[0]);
        result.problem = "no fork";
        return result;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipes[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(pipes[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    result.peakKiB = usage.ru_maxrss;
    std::istringstream lines(text);
    std::string word;
    while (lines >> word) {
        if (word == "problem") {
            std::getline(lines, result.problem);
        } else if (word == "outcome") {
            lines >> result.outcome;
        } else if (word == "task") {
            lines >> result.taskNanos;
        } else if (word == "left") {
            lines >> result.numbersLeft;
        } else if (word == "host") {
            lines >> result.hostNanos;
        } else if (word == "session") {
            lines >> result.sessionNanos;
        } else if (word == "baseline") {
            lines >> result.baselineKiB;
        } else if (word == "budget") {
            uint64_t calls = 0, nanos = 0;
            lines >> calls >> nanos;
            result.problem = "stopped after " + Compact(static_cast<double>(calls)) + " host calls in " +
                             Millis(static_cast<double>(nanos)) + " ms";
        } else if (word == "call") {
            std::string name;
            mnhost::ProbeTotals totals;
            lines >> name >> totals.calls >> totals.nanos;
            result.calls[name] = totals;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.problem = "the session ended with status " + std::to_string(status);
    result.ok = result.problem.empty() && !result.outcome.empty();
    return result;
}

// The writes that Align All to Top and Bottom must make whatever their algorithm, since they
// are its result: every selected measure that a region numbers, on a staff where the region
// has a separate number in the selection, gets one of the region (a creation and a measure
// flag), and then every number of the region there is saved aligned. The other tasks write
// what the score holds.
uint64_t PrescribedWrites(int taskId, const nlohmann::ordered_json& doc, int first, int last) {
    if (taskId != 1014 && taskId != 1015) return 0;
    std::map<int, int64_t> measuresOf;  // region id: its measures in the selection
    for (const auto& region : doc["regions"]) {
        const int from = std::max(first, region["first"].get<int>()), to = std::min(last, region["last"].get<int>());
        measuresOf[region["id"].get<int>()] += std::max(0, to - from + 1);
    }
    std::set<std::pair<int, int>> regionStaves;
    for (const auto& n : doc["separateNumbers"]) {
        const int measure = n["measure"];
        if (measure >= first && measure <= last) regionStaves.insert({n["region"].get<int>(), n["staff"].get<int>()});
    }
    uint64_t cells = 0;
    for (const auto& rs : regionStaves) cells += static_cast<uint64_t>(measuresOf[rs.first]);
    return 3ull * cells;
}

// The fastest of a few sessions, with the probe's own cost taken out of both sides.
RunResult RunBest(const mnhost::Document& document, const std::string& plugin, const TaskRun& t, int staves,
                  uint64_t budget, int repeat, const mnhost::ProbeOverhead& overhead) {
    RunResult best;
    // Quick runs are the ones a busy machine disturbs most: they get more attempts.
    for (int attempt = 0, attempts = repeat; attempt < attempts; ++attempt) {
        RunResult r = RunForked(document, plugin, t, staves, budget);
        if (!r.ok) return r;
        if (!best.ok || r.taskNanos < best.taskNanos) best = r;
        if (r.taskNanos > 500000000ull) break;  // slow runs vary little
        if (attempt == 0 && r.taskNanos < 50000000ull) attempts = repeat * 3;
    }
    const uint64_t calls = best.TotalCalls();
    const uint64_t inside = std::min<uint64_t>(best.hostNanos, calls * overhead.insideNanos);
    best.hostNanos -= inside;
    best.taskNanos -= std::min<uint64_t>(best.taskNanos - best.hostNanos, inside + calls * overhead.outsideNanos);
    return best;
}

std::string Compact(double value) {
    char text[32];
    if (value >= 1e7)
        std::snprintf(text, sizeof text, "%.0fM", value / 1e6);
    else if (value >= 1e6)
        std::snprintf(text, sizeof text, "%.1fM", value / 1e6);
    else if (value >= 1e4)
        std::snprintf(text, sizeof text, "%.0fk", value / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::string Millis(double nanos) {
    char text[32];
    const double ms = nanos / 1e6;
    std::snprintf(text, sizeof text, ms >= 100 ? "%.0f" : ms >= 10 ? "%.1f" : "%.2f", ms);
    return text;
}

std::string Ratio(double a, double b) {
    if (b <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

std::string CallsText(const RunResult& r) {
    static const std::pair<const char*, const char*> kShort[] = {
        {"FX_LoadEData", "Load"},     {"FX_NextEData", "Next"},     {"FX_SaveEData", "Save"},
        {"FX_CreateEData", "Create"}, {"FX_DeleteEData", "Delete"}, {"FX_SlotToInst", "Slot"}};
    std::string text;
    uint64_t others = 0;
    for (const auto& c : r.calls) {
        const char* label = nullptr;
        for (const auto& s : kShort)
            if (c.first == s.first) label = s.second;
        if (label == nullptr) {
            others += c.second.calls;
            continue;
        }
        text += std::string(text.empty() ? "" : " ") + label + " " + Compact(static_cast<double>(c.second.calls));
    }
    if (others) text += std::string(text.empty() ? "" : " ") + "+" + std::to_string(others);
    return text;
}

struct Row {
    const DocKind* kind;
    const mnhost::TaskName* task;
    bool whole;
    RunResult at[3];  // half, base, double
    bool ran[3] = {false, false, false};
    std::string skipped[3];
};

}  // namespace

// Whatever is thrown ends the run with its reason and exit 1, never as an abort.
int main(int argc, char** argv) try {
    CLI::App app{"mnbench: the plug-in's tasks on large scores, against the host's own cost"};
    std::string plugin = mnhost::DefaultPluginPath();
    std::string folder = "bench-documents";
    std::string only;
    std::string kindName;
    std::string markdown;
    int repeat = 3;
    int stretch = 0;
    double callBudget = 100e6;
    app.add_option("--plugin", plugin, "the plug-in library")->capture_default_str();
    app.add_option("--documents", folder, "where the generated documents are written")->capture_default_str();
    app.add_option("--only", only, "run only the tasks whose name contains this text");
    app.add_option("--kind", kindName,
                   "run only this kind of document (large, realistic, or orchestral: Align All's own series)");
    app.add_option("--repeat", repeat, "sessions per run when it is quick; the fastest counts")->capture_default_str();
    app.add_option("--stretch", stretch,
                   "measures in the middle stretch (default: 10 in the large score, 100 in the other)");
    app.add_option("--call-budget", callBudget,
                   "host calls after which a session is stopped; a task whose result alone is more writes is not run")
        ->capture_default_str();
    app.add_option("--markdown", markdown, "also write the ratios as a Markdown table to this file");
    CLI11_PARSE(app, argc, argv);

    // In the large score the stretch is a few measures: the manual-edit tasks load every cell
    // of it once or twice per region of the document.
    const std::vector<DocKind> kinds = {{"large", 30000, 30, 3000, 20000, 10}, {"realistic", 2000, 40, 50, 2000, 100}};
    std::filesystem::create_directories(folder);
    const mnhost::ProbeOverhead overhead = mnhost::MeasureProbeOverhead();

    std::vector<Row> rows;
    std::map<std::string, std::map<int, std::map<std::string, mnhost::ProbeTotals>>> perCall;  // kind, scale, fn
    std::map<std::string, std::map<int, int>> measuresAt;
    for (const DocKind& kind : kinds) {
        if (!kindName.empty() && kind.name != kindName) continue;
        std::vector<Row*> kindRows;
        for (const mnhost::TaskName* task : mnhost::AllTasks()) {
            if (!only.empty() && std::string(task->name).find(only) == std::string::npos) continue;
            for (bool whole : {true, false}) rows.push_back(Row{&kind, task, whole, {}, {}, {}});
        }
        for (Row& row : rows)
            if (row.kind == &kind) kindRows.push_back(&row);
        for (int scale = -1; scale <= 1; ++scale) {
            DocSize size{&kind, scale, 0, kind.staves, 0, 0, ""};
            auto scaled = [scale](int v) { return scale < 0 ? v / 2 : scale > 0 ? v * 2 : v; };
            size.measures = scaled(kind.measures);
            size.regions = scaled(kind.regions);
            size.separateNumbers = scaled(kind.separateNumbers);
            if (size.measures > kMaxMeasures) {
                for (Row* row : kindRows) row->skipped[scale + 1] = "more measures than a score holds";
                continue;
            }
            measuresAt[kind.name][scale] = size.measures;
            size.path = folder + "/" + kind.name + "-" + std::to_string(size.measures) + "x" +
                        std::to_string(kind.staves) + ".json";
            const nlohmann::ordered_json generated = MakeDocument(size);
            {
                std::ofstream file(size.path);
                file << generated.dump() << "\n";
            }
            mnhost::Document document;
            std::string error;
            if (!mnhost::LoadDocumentFile(size.path, &document, &error)) {
                std::cerr << "mnbench: " << error << "\n";
                return 1;
            }
            std::cerr << "mnbench: " << kind.name << " " << size.measures << " measures x " << kind.staves
                      << " staves, " << size.regions << " regions, " << size.separateNumbers << " separate numbers\n";
            for (Row* row : kindRows) {
                TaskRun t{row->task, row->whole, 1, size.measures};
                if (!row->whole) {
                    const int measures = stretch > 0 ? stretch : kind.stretch;
                    t.first = std::max(1, size.measures / 2 - measures / 2 + 1);
                    t.last = std::min(size.measures, t.first + measures - 1);
                }
                const uint64_t writes = PrescribedWrites(row->task->id, generated, t.first, t.last);
                if (static_cast<double>(writes) > callBudget) {
                    row->skipped[scale + 1] = "its result is " + Compact(static_cast<double>(writes)) + " writes";
                    continue;
                }
                const RunResult best =
                    RunBest(document, plugin, t, kind.staves, static_cast<uint64_t>(callBudget), repeat, overhead);
                row->at[scale + 1] = best;
                row->ran[scale + 1] = true;
                if (!best.ok) {
                    std::cerr << "mnbench: " << row->task->name << (row->whole ? " (whole)" : " (middle)") << ": "
                              << best.problem << "\n";
                    continue;
                }
                for (const auto& c : best.calls) {
                    auto& sum = perCall[kind.name][scale][c.first];
                    sum.calls += c.second.calls;
                    sum.nanos +=
                        c.second.nanos - std::min<uint64_t>(c.second.nanos, c.second.calls * overhead.insideNanos);
                }
            }
        }
    }

    // The table.
    std::printf("Every task of the plug-in, each session in a process of its own (release build).\n");
    std::printf(
        "task ms: from Apply to its end; host ms: of that, inside the host's FX_ functions; own ms: the rest.\n");
    std::printf("peak MiB: the most memory the session added to the process with its document loaded.\n");
    std::printf("half, double: the task's time on the document with half and twice the measures, regions and\n");
    std::printf("separate numbers; x2: double / base, or base / half where the double would exceed %d measures.\n",
                kMaxMeasures);
    std::printf("The probe costs %llu ns inside and %llu ns outside each host call; both are taken out.\n\n",
                static_cast<unsigned long long>(overhead.insideNanos),
                static_cast<unsigned long long>(overhead.outsideNanos));
    std::printf("%-26s %-10s %-7s %-9s %-40s %9s %9s %9s %9s %8s %8s %9s %9s %6s\n", "task", "document", "range",
                "outcome", "host calls during the task", "session", "task ms", "host ms", "own ms", "own/host",
                "peak MiB", "half ms", "double ms", "x2");
    // The ratios for docs/speed.md: per task, own / host and the growth, per document and range.
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> ratios;  // task, column
    std::vector<std::string> columns;
    for (const Row& row : rows) {
        const std::string doc = row.kind->name;
        const std::string range = row.whole ? "whole" : "middle";
        auto timeAt = [&](int i) -> std::string {
            if (!row.skipped[i].empty()) return "-";
            if (!row.ran[i]) return "-";
            if (!row.at[i].ok) return row.at[i].problem.rfind("stopped", 0) == 0 ? "stopped" : "fail";
            return Millis(static_cast<double>(row.at[i].taskNanos));
        };
        const RunResult& b = row.at[1];
        std::string growth = "-";
        if (row.ran[1] && b.ok) {
            if (row.ran[2] && row.at[2].ok)
                growth = Ratio(static_cast<double>(row.at[2].taskNanos), static_cast<double>(b.taskNanos));
            else if (row.ran[0] && row.at[0].ok)
                growth = Ratio(static_cast<double>(b.taskNanos), static_cast<double>(row.at[0].taskNanos));
        }
        if (!row.skipped[1].empty() || !row.ran[1] || !b.ok) {
            const bool stopped = b.problem.rfind("stopped", 0) == 0;
            const std::string why = !row.skipped[1].empty() ? "not run: " + row.skipped[1]
                                    : stopped               ? "not finished: " + b.problem
                                                            : "failed: " + b.problem;
            std::printf("%-26s %-10s %-7s %s\n", row.task->name, doc.c_str(), range.c_str(), why.c_str());
            const std::string column = doc + " " += range;
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
            ratios[row.task->name][column] = {!row.skipped[1].empty() ? "not run"
                                              : stopped               ? "not finished"
                                                                      : "failed",
                                              ""};
            continue;
        }
        const double own = static_cast<double>(b.taskNanos - b.hostNanos);
        std::printf("%-26s %-10s %-7s %-9s %-40s %9s %9s %9s %9s %8s %8.1f %9s %9s %6s\n", row.task->name, doc.c_str(),
                    range.c_str(), b.outcome.c_str(), CallsText(b).c_str(),
                    Millis(static_cast<double>(b.sessionNanos)).c_str(),
                    Millis(static_cast<double>(b.taskNanos)).c_str(), Millis(static_cast<double>(b.hostNanos)).c_str(),
                    Millis(own).c_str(), Ratio(own, static_cast<double>(b.hostNanos)).c_str(),
                    static_cast<double>(std::max(0L, b.peakKiB - b.baselineKiB)) / 1024.0, timeAt(0).c_str(),
                    timeAt(2).c_str(), growth.c_str());
        const std::string column = doc + " " += range;
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
        ratios[row.task->name][column] = {Ratio(own, static_cast<double>(b.hostNanos)), growth};
    }
    for (const Row& row : rows)
        for (int i = 0; i < 3; i += 2)
            if (!row.skipped[i].empty() && row.skipped[1].empty() &&
                row.skipped[i] != "more measures than a score holds")
                std::printf("%s, %s, %s, at %s: not run: %s\n", row.task->name, row.kind->name.c_str(),
                            row.whole ? "whole" : "middle", i == 0 ? "half" : "double", row.skipped[i].c_str());

    // Align All creates records in the selected measures each region numbers, which are its
    // result: its cost is judged per record it creates and per separate measure number it
    // leaves in the document.
    std::printf("\nAlign All, host calls per record created and per separate measure number in the document\n");
    std::printf("after it, and task time per number left (half, base, double):\n");
    for (const Row& row : rows) {
        if (row.task->id != 1014 && row.task->id != 1015) continue;
        std::printf("  %-20s %-10s %-7s", row.task->name, row.kind->name.c_str(), row.whole ? "whole" : "middle");
        for (int i = 0; i < 3; ++i) {
            const RunResult& r = row.at[i];
            if (!row.ran[i] || !r.ok || r.numbersLeft == 0) {
                std::printf("  %56s", row.skipped[i].empty() ? "-" : "not run");
                continue;
            }
            const double left = static_cast<double>(r.numbersLeft);
            const double created = static_cast<double>(r.CallsTo("FX_CreateEData"));
            const double calls = static_cast<double>(r.TotalCalls());
            std::printf("  %6s made %6s calls/made %6s left %5.2f calls %5.0f ns (own %4.0f)", Compact(created).c_str(),
                        created > 0 ? Ratio(calls, created).c_str() : "-", Compact(left).c_str(), calls / left,
                        static_cast<double>(r.taskNanos) / left, static_cast<double>(r.taskNanos - r.hostNanos) / left);
        }
        std::printf("\n");
    }

    // Align All over a whole orchestral score (a moved number on every staff of every fourth
    // measure), with its measures, its staves and its regions doubled one at a time: its host
    // calls may grow at most twice with each, and as the regions double (each numbering half
    // as many measures) its time per host call must stay flat.
    const DocKind orchestral{"orchestral", 2000, 40, 50, 0, 0, 4};
    const bool alignAll = only.empty() || std::string("Align All to Top").find(only) != std::string::npos ||
                          std::string("Align All to Bottom").find(only) != std::string::npos;
    if (alignAll && (kindName.empty() || kindName == orchestral.name)) {
        struct Variant {
            const char* what;
            int measures, staves, regions;
        } variants[] = {{"base", 2000, 40, 50},
                        {"measures x2", 4000, 40, 50},
                        {"staves x2", 2000, 80, 50},
                        {"regions x2", 2000, 40, 100}};
        std::printf("\nAlign All over the whole orchestral score (%d measures x %d staves, %d regions, a number on\n",
                    orchestral.measures, orchestral.staves, orchestral.regions);
        std::printf("every staff of every %dth measure), one size doubled at a time; x2: against the base:\n",
                    orchestral.numberEvery);
        std::printf("  %-20s %-12s %9s %9s %8s %9s %8s %8s %7s %9s %6s %8s\n", "task", "document", "made", "left",
                    "task ms", "calls", "calls x2", "/made", "/left", "ns/call", "x2", "peak MiB");
        for (int id : {1014, 1015}) {
            const mnhost::TaskName* task = mnhost::FindTaskById(id);
            if (!only.empty() && std::string(task->name).find(only) == std::string::npos) continue;
            RunResult base;
            for (const Variant& v : variants) {
                DocSize size{&orchestral, 0, v.measures, v.staves, v.regions, 0, ""};
                size.path = folder + "/orchestral-" + std::to_string(v.measures) + "x" + std::to_string(v.staves) +
                            "-" + std::to_string(v.regions) + ".json";
                {
                    std::ofstream file(size.path);
                    file << MakeDocument(size).dump() << "\n";
                }
                mnhost::Document document;
                std::string error;
                if (!mnhost::LoadDocumentFile(size.path, &document, &error)) {
                    std::cerr << "mnbench: " << error << "\n";
                    return 1;
                }
                const TaskRun t{task, true, 1, v.measures};
                const RunResult r =
                    RunBest(document, plugin, t, v.staves, static_cast<uint64_t>(callBudget), repeat, overhead);
                if (!r.ok) {
                    std::printf("  %-20s %-12s failed: %s\n", task->name, v.what, r.problem.c_str());
                    continue;
                }
                if (&v == &variants[0]) base = r;
                const double calls = static_cast<double>(r.TotalCalls());
                const double made = static_cast<double>(r.CallsTo("FX_CreateEData"));
                const double perCallNs = calls > 0 ? static_cast<double>(r.taskNanos) / calls : 0;
                const double basePerCall = base.ok && base.TotalCalls() ? static_cast<double>(base.taskNanos) /
                                                                              static_cast<double>(base.TotalCalls())
                                                                        : 0;
                std::printf("  %-20s %-12s %9s %9s %8s %9s %8s %8s %7s %9.0f %6s %8.1f\n", task->name, v.what,
                            Compact(made).c_str(), Compact(static_cast<double>(r.numbersLeft)).c_str(),
                            Millis(static_cast<double>(r.taskNanos)).c_str(), Compact(calls).c_str(),
                            base.ok ? Ratio(calls, static_cast<double>(base.TotalCalls())).c_str() : "-",
                            made > 0 ? Ratio(calls, made).c_str() : "-",
                            r.numbersLeft ? Ratio(calls, static_cast<double>(r.numbersLeft)).c_str() : "-", perCallNs,
                            Ratio(perCallNs, basePerCall).c_str(),
                            static_cast<double>(std::max(0L, r.peakKiB - r.baselineKiB)) / 1024.0);
            }
        }
    }

    // The host's own cost per call, at each size: it must not grow with the document.
    std::printf("\nHost time per call (ns), all tasks together, by document size:\n");
    for (const auto& kind : perCall) {
        std::printf("  %s (measures", kind.first.c_str());
        for (const auto& s : measuresAt[kind.first]) std::printf(" %d", s.second);
        std::printf(")\n");
        std::map<std::string, bool> names;
        for (const auto& s : kind.second)
            for (const auto& f : s.second) names[f.first] = true;
        for (const auto& n : names) {
            std::printf("    %-28s", n.first.c_str());
            for (const auto& s : measuresAt[kind.first]) {
                auto at = kind.second.find(s.first);
                const mnhost::ProbeTotals* t = nullptr;
                if (at != kind.second.end() && at->second.count(n.first)) t = &at->second.at(n.first);
                if (t && t->calls)
                    std::printf(" %9.0f", static_cast<double>(t->nanos) / static_cast<double>(t->calls));
                else
                    std::printf(" %9s", "-");
            }
            std::printf("\n");
        }
    }
    if (!markdown.empty()) {
        std::ofstream file(markdown);
        file << "| task |";
        for (const std::string& c : columns) file << " " << c << " |";
        file << "\n|---|";
        for (size_t i = 0; i < columns.size(); ++i) file << "---:|";
        file << "\n";
        for (const mnhost::TaskName* task : mnhost::AllTasks()) {
            const char* name = task->name;
            if (!ratios.count(name)) continue;
            file << "| " << name << " |";
            for (const std::string& c : columns) {
                const auto& cell = ratios[name][c];
                file << " " << cell.first << (cell.second.empty() || cell.second == "-" ? "" : " / " + cell.second)
                     << " |";
            }
            file << "\n";
        }
    }
    return 0;
} catch (const std::exception& e) {
    std::cerr << "mnbench: " << e.what() << "\n";
    return 1;
}
