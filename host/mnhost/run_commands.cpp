#include "host/mnhost/run_commands.h"

#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/info.h"
#include "host/core/input.h"
#include "host/core/personhost.h"
#include "host/core/runner.h"
#include "host/core/undo.h"
#include "host/core/svgview.h"
#include "host/mnhost/command_line.h"

#include <climits>
#include <utility>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

struct RunArguments {
    std::string document;
    std::string task;
    std::string measures;
    std::string slots;
    bool noSelection = false;
    std::string fields[3];
    bool fieldGiven[3] = {false, false, false};
    std::string popups[3];  // numbers as typed: the host reads them, in its own words
    bool popupGiven[3] = {false, false, false};
    std::string hostVersion;
    std::string part;
    std::string prefs;
    std::string codePage;
    std::vector<std::string> without;
    bool refuseEdit = false;
    bool textLengths = false;
    std::vector<std::string> fail;
    std::string out;
    bool json = false;
    std::string script;
    std::string screen;
    std::string language;
    std::string pictures;  // BEFORE.svg,AFTER.svg
    std::string view;      // what the document window shows at the end
};

int BadInput(const std::string& message) {
    std::cerr << mnhost::ErrorLine(message);
    return 2;
}

// The user could not do a step: part of the session, not a failure of the host. Told on
// standard error (where: the script's line and step, or "" in a run) and in the report,
// with why.
void CouldNot(mnhost::HostRun& run, const std::string& where, const std::string& what, const std::string& why) {
    std::cerr << mnhost::ErrorLine(where + "the user could not " + (where.empty() ? what + ": " : "do it: ") + why);
    run.NoteUserCouldNot(what + ": " + why);
}

// Builds the session from the common options; answers 0 or an exit code.
int Prepare(const RunArguments& a, const std::string& plugin, std::unique_ptr<mnhost::HostRun>* run) {
    mnhost::Document document;
    std::string error;
    if (!a.out.empty()) {
        std::filesystem::path out(a.out);
        std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
        std::error_code failed;
        if (!std::filesystem::is_directory(folder, failed) || std::filesystem::is_directory(out, failed))
            return BadInput("--out: " + a.out + " cannot be written (no such folder, or it is a folder)");
    }
    if (!mnhost::LoadDocumentFile(a.document, &document, &error)) return BadInput(error);
    mnhost::SessionOptions options;
    options.pluginPath = plugin;
    if (!a.hostVersion.empty()) {
        if (!mnhost::ParseHostVersion(a.hostVersion, &options.hostVersion))
            return BadInput("--host-version: '" + a.hostVersion + "' is not a version (0x... or decimal)");
        options.haveHostVersion = true;
    }
    if (!a.part.empty()) {
        if (!mnhost::ParseWholeNumber(a.part, &options.part))
            return BadInput("--part: '" + a.part + "' is not a part id");
        options.havePart = true;
    }
    options.prefs = a.prefs;
    if (!a.codePage.empty()) {
        if (!mnhost::ParseWholeNumber(a.codePage, &options.codePage))
            return BadInput("--codepage: '" + a.codePage + "' is not a code page number");
        options.haveCodePage = true;
    }
    options.without.insert(a.without.begin(), a.without.end());
    options.refuseEdit = a.refuseEdit;
    options.textLengths = a.textLengths;
    options.fail = a.fail;
    options.screen = a.screen;
    options.language = a.language;
    *run = std::make_unique<mnhost::HostRun>(std::move(document), options);
    if (!(*run)->Start(&error)) return BadInput(error);
    return 0;
}

// The selection the options ask for, set in the host's document before Apply.
bool ApplySelectionOptions(mnhost::HostRun& run, const RunArguments& a, std::string* error) {
    if (a.noSelection) {
        if (!a.measures.empty() || !a.slots.empty()) {
            *error = "--no-selection: cannot be combined with --measures or --slots";
            return false;
        }
        run.ClearSelection();
        return true;
    }
    if (a.measures.empty() && a.slots.empty()) return true;
    const mnhost::Selection& current = run.GetDocument().selection;
    int firstMeasure = current.firstMeasure, lastMeasure = current.lastMeasure;
    int firstSlot = 1, lastSlot = static_cast<int>(run.GetDocument().staves.size());
    if (current.present) {
        firstSlot = current.firstSlot;
        lastSlot = current.lastSlot;
    }
    // With --slots alone the measures come from the document's own selection, so there must be
    // one.
    if (!a.measures.empty()) {
        if (!mnhost::ParseRange(a.measures, &firstMeasure, &lastMeasure)) {
            *error = "--measures: '" + a.measures + "' is not A-B or A";
            return false;
        }
    } else if (!current.present) {
        *error = "--slots: the document selects no measures; give --measures too";
        return false;
    }
    if (!a.slots.empty()) {
        if (!mnhost::ParseRange(a.slots, &firstSlot, &lastSlot)) {
            *error = "--slots: '" + a.slots + "' is not A-B or A";
            return false;
        }
    } else if (!a.measures.empty()) {
        // New measures do not keep the old staves: in a document of 10 staves with slots 2 to 3
        // selected, --measures 5-8 alone selects slots 1 to 10.
        firstSlot = 1;
        lastSlot = static_cast<int>(run.GetDocument().staves.size());
    }
    return run.SetSelection(firstMeasure, lastMeasure, firstSlot, lastSlot, error);
}

int Finish(mnhost::HostRun& run, const RunArguments& a) {
    if (!a.view.empty()) {
        const mnhost::DialogSide* side = run.GetSession().dialogs;
        std::ofstream file(a.view, std::ios::binary);
        if (file) file << mnhost::ShownViewJson(side != nullptr ? side->documentWindow : nullptr);
        if (!file) return BadInput("--view: " + a.view + ": cannot be written");
    }
    if (!a.out.empty()) {
        std::string error;
        // A file that cannot be written is bad input, whether the folder or the write said so.
        if (!mnhost::SaveDocumentFile(run.GetDocument(), a.out, &error)) return BadInput("--out: " + error);
    }
    if (a.json)
        run.WriteReportJson(std::cout);
    else
        std::cout << run.ReportText();
    return 0;
}

// Why the user cannot reach the window at all, or "" when it takes clicks.
std::string WindowProblem(mnhost::HostRun& run) {
    HWND dialog = run.GetUser() != nullptr ? run.GetUser()->Dialog() : nullptr;
    if (dialog == nullptr) return "the task window is not open";
    if (!IsWindowVisible(dialog)) return "the task window is hidden";
    if (!IsWindowEnabled(dialog)) return "the task window is disabled: it takes no clicks";
    return "";
}

// Why an item of the window cannot be used: the window as a whole, or the item not there,
// hidden or disabled.
std::string ItemProblem(mnhost::HostRun& run, int itemId, const std::string& what) {
    std::string window = WindowProblem(run);
    if (!window.empty()) return window;
    HWND item = GetDlgItem(run.GetUser()->Dialog(), itemId);
    if (item == nullptr || !IsWindowVisible(item)) return "the task shows no " + what;
    if (!IsWindowEnabled(item)) return what + " is disabled";
    return "";
}

std::string PopupProblem(mnhost::HostRun& run, int popup, int entry) {
    const std::string name = "popup " + std::to_string(popup);
    std::string item = ItemProblem(run, mnhost::PopupItem(popup), name);
    if (!item.empty()) return item;
    HWND box = GetDlgItem(run.GetUser()->Dialog(), mnhost::PopupItem(popup));
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    if (entry > count)
        return name + " has " + std::to_string(count) + (count == 1 ? " entry" : " entries") + ", no entry " +
               std::to_string(entry);
    return name + " did not take entry " + std::to_string(entry);
}

std::string ButtonName(int itemId) {
    if (itemId == IDOK) return "the Apply button";
    if (itemId == IDCANCEL) return "the Close button";
    return "item " + std::to_string(itemId);
}

int RunOnce(const RunArguments& a, const std::string& plugin) {
    const mnhost::TaskName* task = mnhost::FindTaskName(a.task);
    if (task == nullptr) return BadInput("--task: " + mnhost::UnknownTaskProblem(a.task));
    int popups[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (a.popupGiven[i] && (!mnhost::ParseWholeNumber(a.popups[i], &popups[i]) || popups[i] < 1))
            return BadInput("--popup" + std::to_string(i + 1) + ": '" + a.popups[i] +
                            "' is not an entry number (entries count from 1)");
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
    run->NoteShownNumbers(!a.view.empty());
    std::string error;
    if (!ApplySelectionOptions(*run, a, &error)) return BadInput(error);
    mnhost::Selection chosen = run->GetDocument().selection;
    std::string before, after;
    if (!a.pictures.empty()) {
        size_t comma = a.pictures.find(',');
        if (comma == std::string::npos || comma == 0 || comma + 1 == a.pictures.size())
            return BadInput("--pictures: '" + a.pictures + "' is not BEFORE.svg,AFTER.svg");
        before = a.pictures.substr(0, comma);
        after = a.pictures.substr(comma + 1);
        if (!mnhost::WriteScoreViewSvg(run->GetDocument(), mnhost::ViewOptions(), before, &error))
            return BadInput("--pictures: " + error);
    }
    if (!run->Load(&error)) return BadInput("--plugin: " + error);
    run->Invoke();
    run->NoteStep("invoke");
    // Without its window (the host took FX_Dialog away, say) the user can do nothing in it,
    // and a window the user cannot reach (disabled, say, because the host offers no current
    // window to keep it in step with) takes no clicks: the session still runs to its end and
    // the report says what the user could not do.
    if (run->GetUser()->Dialog() == nullptr) {
        CouldNot(*run, "", "open the plug-in's window", "it did not open");
        run->SelectTask(*task);  // nothing to click; the report still names the task
    } else if (!run->SelectTask(*task)) {
        const std::string why = WindowProblem(*run);
        CouldNot(*run, "", "select '" + std::string(task->name) + "' in the task tree",
                 why.empty() ? "the tree has no node for it" : why);
    } else {
        for (int i = 0; i < 3; ++i)
            if (a.fieldGiven[i] && !run->TypeField(i + 1, a.fields[i]))
                return BadInput("--field" + std::to_string(i + 1) + ": " +
                                ItemProblem(*run, mnhost::FieldItem(i + 1), "edit field " + std::to_string(i + 1)));
        for (int i = 0; i < 3; ++i)
            if (a.popupGiven[i] && !run->PickPopup(i + 1, popups[i]))
                return BadInput("--popup" + std::to_string(i + 1) + ": " + PopupProblem(*run, i + 1, popups[i]));
    }
    run->NoteStep("task");
    // The user selects in the score last, right before pressing Apply.
    run->GetDocument().selection = chosen;
    run->Apply();
    run->NoteStep("apply");
    run->Close();
    run->NoteStep("close");
    run->Terminate();
    run->Unload();
    if (!after.empty() && !mnhost::WriteScoreViewSvg(run->GetDocument(), mnhost::ViewOptions(), after, &error))
        return BadInput("--pictures: " + error);
    return Finish(*run, a);
}

// Splits a script line into words; double quotes group words, backslash escapes in quotes.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
    // A quoted empty text counts as a word, which lets a script type nothing into a field. On
    // false the words read so far stay in the list, so the caller must look at the answer first.
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A # starts a comment only where a word would start; inside a word, as in a#b, it is
        // kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    // An n gives a line break and another character gives itself, so quotes and
                    // backslashes can be written inside quotes. Outside quotes a backslash is
                    // plain text, and Windows paths need no doubling there.
                    char next = line[i + 1];
                    word.push_back(next == 'n' ? '\n' : next);
                    i += 2;
                } else if (line[i] == '"') {
                    // The closing quote ends the word at once, so "a"b is two words.
                    closed = true;
                    ++i;
                    break;
                } else {
                    word.push_back(line[i++]);
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.push_back(line[i++]);
        }
        words->push_back(word);
    }
    return true;
}

// The scroll bar request a scroll-score step names, or -1.
int ScrollRequest(const std::string& name) {
    static const std::pair<const char*, int> kRequests[] = {{"line-up", SB_LINEUP}, {"line-down", SB_LINEDOWN},
                                                            {"page-up", SB_PAGEUP}, {"page-down", SB_PAGEDOWN},
                                                            {"top", SB_TOP},        {"bottom", SB_BOTTOM}};
    for (const auto& r : kRequests)
        if (name == r.first) return r.second;
    return -1;
}

// The person at the score: a click on the document window's scroll bar (its arrows, its
// trough, or the thumb dragged to an end), or the frame dragged to a new size.
bool ScoreWindowStep(mnhost::HostRun& run, const std::string& verb, int request, int width, int height) {
    const mnhost::DialogSide* side = run.GetSession().dialogs;
    if (side == nullptr || side->documentWindow == nullptr || !IsWindow(side->documentWindow)) return false;
    if (verb == "frame")
        return SetWindowPos(side->mainWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER) != FALSE;
    SendMessageW(side->documentWindow, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    return true;
}

// A place in the score a mouse step names: "M" (measure M on the top staff) or "M:S" (on
// staff slot S); false when it is not that.
bool ParseScorePlace(const std::string& text, int* measure, int* slot) {
    const size_t colon = text.find(':');
    *slot = 1;
    if (!mnhost::ParseWholeNumber(text.substr(0, colon), measure) || *measure < 1) return false;
    return colon == std::string::npos || (mnhost::ParseWholeNumber(text.substr(colon + 1), slot) && *slot >= 1);
}

// One step of a script, checked and with its arguments read.
struct ScriptStep {
    std::string where;  // "SCRIPT:LINE: "
    int number = 0;     // the line
    std::string verb;
    const mnhost::TaskName* task = nullptr;
    int numbers[2] = {0, 0};
    std::string text;
    std::string slotsText;  // select: the slots as written, empty for all
    std::string line;       // the step as written, its words joined by single spaces
    int fm = 0, lm = 0, fs = 0, ls = 0;
    bool shift = false;  // click-score with Shift held
    std::string menuItem;
};

// Steps that work the host's own menus and keys: the main window gets its menu bar for them.
bool UsesHostMenu(const ScriptStep& step) {
    return step.verb == "hand-over" || step.verb == "menu" ||
           (step.verb == "key" && mnhost::User::IsScoreKey(step.text));
}

// The steps of a script: those done in the task window, and those that need the plug-in.
bool InWindow(const std::string& verb) {
    static const char* const kVerbs[] = {"task",  "field",    "popup",     "drop",     "tick",
                                         "press", "apply",    "close",     "enter",    "escape",
                                         "key",   "snapshot", "close-box", "activate", "resize"};
    for (const char* v : kVerbs)
        if (verb == v) return true;
    return false;
}
bool NeedsPlugin(const std::string& verb) {
    return InWindow(verb) || verb == "invoke" || verb == "terminate" || verb == "unload";
}

// Reads the script and checks every line before anything runs; "" when it is sound, else
// the one problem to report.
std::string ReadScript(const std::string& path, std::vector<ScriptStep>* steps) {
    std::string content, error;
    if (!mnhost::ReadInputFile(path, &content, &error)) return error;
    std::istringstream file(content);
    std::string line;
    int number = 0;
    // What the steps before have done, as far as the script alone tells: the plug-in loaded,
    // its window opened since.
    bool loaded = false, invoked = false;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string at = path + ":" + std::to_string(number) + ": ";
        std::vector<std::string> w;
        if (!SplitWords(line, &w)) return at + "unclosed quote";
        if (w.empty()) continue;
        ScriptStep step;
        step.number = number;
        step.verb = w[0];
        for (const std::string& word : w)
            step.line +=
                (step.line.empty() ? "" : " ") + (word.find(' ') != std::string::npos ? '"' + word + '"' : word);
        step.where = at + step.line + ": ";
        const std::string& where = step.where;
        const std::string& verb = w[0];
        auto wants = [&](size_t count) { return w.size() == count + 1; };
        auto integers = [&](size_t count) {
            for (size_t i = 0; i < count; ++i)
                if (!mnhost::ParseWholeNumber(w[i + 1], &step.numbers[i])) return false;
            return true;
        };
        static const char* const kPlain[] = {
            "invoke",    "no-selection", "apply", "close",          "enter",      "escape", "close-box", "activate",
            "terminate", "unload",       "load",  "activate-other", "close-main", "undo",   "redo",      "hand-over"};
        bool plain = false;
        for (const char* p : kPlain) plain = plain || verb == p;
        if (plain && wants(0)) {
            if (verb == "load" && loaded) return where + "the plug-in is loaded already";
        } else if (verb == "task" && wants(1)) {
            step.task = mnhost::FindTaskName(w[1]);
            if (step.task == nullptr) return where + mnhost::UnknownTaskProblem(w[1]);
        } else if (verb == "field" && wants(2)) {
            if (!integers(1) || mnhost::FieldItem(step.numbers[0]) == 0) return where + "fields are 1 to 3";
            step.text = w[2];
        } else if (verb == "popup" && wants(2)) {
            if (!integers(2) || mnhost::PopupItem(step.numbers[0]) == 0 || step.numbers[1] < 1)
                return where + "popups are 1 to 3, entries from 1";
        } else if (verb == "drop" && wants(1)) {
            if (!integers(1) || mnhost::PopupItem(step.numbers[0]) == 0) return where + "popups are 1 to 3";
        } else if ((verb == "tick" || verb == "press") && wants(1)) {
            if (!integers(1)) return where + verb + " takes an item id, not '" + w[1] + "'";
        } else if (verb == "resize" && wants(2)) {
            if (!integers(2)) return where + "resize takes a width and a height in pixels";
        } else if (verb == "scroll-score" && wants(1)) {
            if (ScrollRequest(w[1]) < 0)
                return where + "scroll-score takes line-up, line-down, page-up, page-down, top or bottom";
            step.text = w[1];
        } else if (verb == "frame" && wants(2)) {
            if (!integers(2) || step.numbers[0] < 1 || step.numbers[1] < 1)
                return where + "frame takes a width and a height in pixels";
        } else if (verb == "key" && wants(1)) {
            if (!mnhost::User::IsKeyName(w[1])) return where + "'" + w[1] + "' is no key";
            step.text = w[1];
        } else if (verb == "drag-score" && wants(2)) {
            if (!ParseScorePlace(w[1], &step.fm, &step.fs) || !ParseScorePlace(w[2], &step.lm, &step.ls))
                return where + "drag-score takes two places in the score, each MEASURE or MEASURE:SLOT";
        } else if (verb == "click-score" && wants(1)) {
            const std::string shift = "Shift+";
            step.shift = w[1].compare(0, shift.size(), shift) == 0;
            if (!ParseScorePlace(w[1].substr(step.shift ? shift.size() : 0), &step.fm, &step.fs))
                return where + "click-score takes a place in the score, MEASURE or MEASURE:SLOT, after Shift+ or not";
            step.lm = step.fm;
            step.ls = step.fs;
        } else if (verb == "menu" && wants(2)) {
            step.text = w[1];
            step.menuItem = w[2];
        } else if ((verb == "snapshot" || verb == "snapshot-score") && wants(1)) {
            step.text = w[1];
        } else if (verb == "select" && (wants(1) || wants(2))) {
            if (!mnhost::ParseRange(w[1], &step.fm, &step.lm) ||
                (wants(2) && !mnhost::ParseRange(w[2], &step.fs, &step.ls)))
                return where + "select MEASURES [SLOTS], each A-B or A";
            if (wants(2)) step.slotsText = w[2];
        } else {
            return at + "unknown step '" + step.line + "'";
        }
        // A step on the plug-in or its window before there is one is a slip of the script,
        // not something the user met.
        const bool scoreKey = verb == "key" && mnhost::User::IsScoreKey(step.text);
        if (NeedsPlugin(verb) && !scoreKey && !loaded)
            return where + "the plug-in is not loaded at this step (load comes first)";
        if (InWindow(verb) && !scoreKey && !invoked)
            return where + "the task window is not open at this step (invoke opens it)";
        if (verb == "load") loaded = true;
        // The Plug-ins menu holds the plug-in's one item: picking it is the invocation.
        const bool pluginMenu = verb == "menu" && step.text == "Plug-ins";
        if (pluginMenu && !loaded) return where + "the plug-in is not loaded at this step (load comes first)";
        if (verb == "invoke" || pluginMenu) invoked = true;
        if (verb == "unload") loaded = false;
        if (verb == "unload" || verb == "terminate" || verb == "close-main") invoked = false;
        steps->push_back(step);
    }
    return "";
}

// Why a script step could not be done, found from the window as it stands (a step that
// fails changes nothing). `mistake` tells a slip of the script (a control the window does
// not offer, an entry a popup does not have) from what the user met in the session (a
// window that is not open or takes no clicks, a tree without the task).
std::string StepProblem(mnhost::HostRun& run, const ScriptStep& step, bool* mistake) {
    *mistake = false;
    const std::string& verb = step.verb;
    if (verb == "activate-other") return "the host's main window is closed";
    if (verb == "close-main") return "the host's main window is closed already, or stayed open";
    std::string window = WindowProblem(run);
    if (!window.empty()) return window;
    std::string problem;
    if (verb == "task") return "the task tree has no node for '" + std::string(step.task->name) + "' to click";
    if (verb == "field")
        problem = ItemProblem(run, mnhost::FieldItem(step.numbers[0]), "edit field " + std::to_string(step.numbers[0]));
    else if (verb == "popup")
        problem = PopupProblem(run, step.numbers[0], step.numbers[1]);
    else if (verb == "drop")
        problem = ItemProblem(run, mnhost::PopupItem(step.numbers[0]), "popup " + std::to_string(step.numbers[0]));
    else if (verb == "tick" || verb == "press")
        problem = ItemProblem(run, step.numbers[0], ButtonName(step.numbers[0]));
    else if (verb == "apply")
        problem = ItemProblem(run, IDOK, ButtonName(IDOK));
    else if (verb == "close")
        problem = ItemProblem(run, IDCANCEL, ButtonName(IDCANCEL));
    if (!problem.empty()) {
        *mistake = true;
        return problem;
    }
    if (verb == "drop") return "the list of popup " + std::to_string(step.numbers[0]) + " did not open";
    if (verb == "close-box") return "the task window has no close box";
    if (verb == "resize") return "the task window has no sizing border";
#if defined(_WIN32)
    if (verb == "snapshot") return "the picture could not be taken or written to " + step.text;
#else
    if (verb == "snapshot") return "this build has no screen to take a picture of (FINALE.EXE has)";
#endif
    if (verb == "enter" || verb == "escape" || verb == "key") return "the system did not take every key";
    return "the window did not take it";
}

int RunScript(const RunArguments& a, const std::string& plugin) {
    std::vector<ScriptStep> steps;
    std::string problem = ReadScript(a.script, &steps);
    if (!problem.empty()) return BadInput(problem);
    // A person handed the session uses the host's menus, whose Plug-ins menu names the item
    // the plug-in announces: asked of it before the session's own load.
    std::string menuText;
    bool menuAttached = false;
    bool hostMenu = false;
    for (const ScriptStep& step : steps) hostMenu = hostMenu || UsesHostMenu(step);
    for (const ScriptStep& step : steps)
        if (UsesHostMenu(step) && menuText.empty()) {
            mnhost::InfoReport info;
            std::string error;
            if (mnhost::CollectInfo(plugin, mnhost::kDefaultHostVersion, &info, &error)) menuText = info.menuText;
        }
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
    // With the score's view asked for, each step tells the selection's numbers as drawn.
    run->NoteShownNumbers(!a.view.empty());
    // The menu bar is there from the start, so the score keeps one size all the session.
    if (hostMenu) {
        mnhost::AttachHostMenu(run.get(), menuText, a.document);
        menuAttached = true;
    }
    // The selections are checked against the document, still before anything runs: a step
    // that does not fit is told as the step, not as the command line's option.
    int slots = static_cast<int>(run->GetDocument().staves.size());
    for (ScriptStep& step : steps) {
        if (step.verb == "drag-score" || step.verb == "click-score") {
            const int measures = run->GetDocument().measureCount;
            for (const auto& [measure, slot] : {std::pair{step.fm, step.fs}, std::pair{step.lm, step.ls}}) {
                if (measure > measures)
                    return BadInput(step.where + std::to_string(measure) + " is not one of the document's measures 1-" +
                                    std::to_string(measures));
                if (slot > slots)
                    return BadInput(step.where + std::to_string(slot) + " is not one of the document's staff slots 1-" +
                                    std::to_string(slots));
            }
        }
        if (step.verb != "select") continue;
        if (step.slotsText.empty()) {
            step.fs = 1;
            step.ls = slots;
        }
        std::string error;
        mnhost::Selection kept = run->GetDocument().selection;
        bool fits = run->SetSelection(step.fm, step.lm, step.fs, step.ls, &error);
        run->GetDocument().selection = kept;
        if (!fits) return BadInput(step.where + error.substr(error.find(": ") + 2));
    }
    std::string error;
    for (const ScriptStep& step : steps) {
        const std::string& verb = step.verb;
        bool ok = true;
        int droppedItem = 0, droppedShown = 0;
        // A list left open by `drop` closes before anything else is done (a snapshot shows it).
        if (verb != "snapshot" && run->GetUser() != nullptr) run->GetUser()->CloseDroppedList();
        if (verb == "load") {
            if (!run->Load(&error)) return BadInput("--plugin: " + error);
        } else if (verb == "invoke") {
            run->Invoke();
        } else if (verb == "task") {
            ok = run->SelectTask(*step.task);
        } else if (verb == "field") {
            ok = run->TypeField(step.numbers[0], step.text);
        } else if (verb == "popup") {
            ok = run->PickPopup(step.numbers[0], step.numbers[1]);
        } else if (verb == "drop") {
            ok = run->GetUser()->DropPopup(mnhost::PopupItem(step.numbers[0]), &droppedShown);
            if (ok) droppedItem = mnhost::PopupItem(step.numbers[0]);
        } else if (verb == "tick") {
            ok = run->GetUser()->Tick(step.numbers[0]);
        } else if (verb == "press") {
            ok = run->GetUser()->Press(step.numbers[0]);
        } else if (verb == "select") {
            run->SetSelection(step.fm, step.lm, step.fs, step.ls, &error);
        } else if (verb == "no-selection") {
            run->ClearSelection();
        } else if (verb == "apply") {
            ok = run->Apply();
        } else if (verb == "close") {
            ok = run->Close();
        } else if (verb == "enter") {
            ok = run->GetUser()->PressEnter();
        } else if (verb == "escape") {
            ok = run->GetUser()->PressEscape();
        } else if (verb == "key") {
            ok = run->GetUser()->PressKey(step.text);
        } else if (verb == "snapshot") {
            ok = run->GetUser()->Snapshot(step.text);
        } else if (verb == "close-box") {
            ok = run->GetUser()->ClickCloseBox();
        } else if (verb == "activate-other") {
            ok = run->GetUser()->ActivateOther();
        } else if (verb == "close-main") {
            ok = run->GetUser()->CloseMainWindow();
        } else if (verb == "activate") {
            ok = run->GetUser()->ActivateDialog();
        } else if (verb == "resize") {
            ok = run->GetUser()->Resize(step.numbers[0], step.numbers[1]);
        } else if (verb == "snapshot-score") {
            const mnhost::DialogSide* side = run->GetSession().dialogs;
            ok = side != nullptr && run->GetUser()->SnapshotWindow(side->mainWindow, step.text);
        } else if (verb == "drag-score" || verb == "click-score") {
            std::string why;
            ok = run->GetUser()->DragScore(step.fm, step.fs, step.lm, step.ls, step.shift, &why);
            if (!ok) {
                CouldNot(*run, step.where, "line " + std::to_string(step.number) + ": " + step.line, why);
                ok = true;
            }
        } else if (verb == "menu") {
            std::string why;
            ok = run->GetUser()->PickMenu(step.text, step.menuItem, &why);
            if (!ok) {
                CouldNot(*run, step.where, "line " + std::to_string(step.number) + ": " + step.line, why);
                ok = true;
            }
        } else if (verb == "hand-over") {
            // The person works in the windows until they close the task window (or quit).
            if (!menuAttached && mnhost::CanWaitForPerson()) {
                mnhost::AttachHostMenu(run.get(), menuText, a.document);
                menuAttached = true;
            }
            ok = mnhost::WaitForPerson(run.get());
        } else if (verb == "undo" || verb == "redo") {
            // Edit > Undo or Redo in the host's menu, or Ctrl+Z / Ctrl+Y at the score.
            mnhost::Session* session = &run->GetSession();
            ok = verb == "undo" ? mnhost::UndoStep(session) : mnhost::RedoStep(session);
            if (ok && session->dialogs != nullptr) mnhost::RedrawDocumentWindow(session->dialogs->documentWindow);
        } else if (verb == "scroll-score" || verb == "frame") {
            ok = ScoreWindowStep(*run, step.verb, ScrollRequest(step.text), step.numbers[0], step.numbers[1]);
        } else if (verb == "terminate") {
            run->Terminate();
        } else if (verb == "unload") {
            run->Unload();
        }
        if (!ok) {
            // A control the window does not offer is the script's slip, as the same option is
            // on the command line; a window out of reach is part of the session.
            bool mistake = false;
            const std::string why = StepProblem(*run, step, &mistake);
            if (mistake) return BadInput(step.where + why);
            CouldNot(*run, step.where, "line " + std::to_string(step.number) + ": " + step.line, why);
        }
        run->NoteStep("line " + std::to_string(step.number) + ": " + step.line, droppedItem, droppedShown);
    }
    run->Unload();
    return Finish(*run, a);
}

void AddCommonOptions(CLI::App* command, RunArguments* a) {
    command->add_option("--host-version", a->hostVersion, "the host version announced (0x... or decimal)");
    command->add_option("--part", a->part, "the current part (0 = score)");
    command->add_option("--prefs", a->prefs, "the settings folder, any characters (default: a new temporary folder)");
    command->add_option("--codepage", a->codePage,
                        "the ANSI code page of the host's 8-bit texts: font names, 8-bit undo names and dialog "
                        "texts, the 8-bit settings folder (874, 932, 936, 949, 950, 1250 to 1257; default 1252, "
                        "on Windows the process's own, which a session must have)");
    // One name per --without: the option may repeat, but never takes the document with it.
    command->add_option("--without", a->without, "a host function the host does not offer (repeatable)")
        ->allow_extra_args(false);
    command->add_flag("--refuse-edit", a->refuseEdit, "FX_StartFinaleEdit answers 0");
    command->add_flag("--text-lengths", a->textLengths,
                      "FX_GetDlgString and its UTF-16 form answer the length of the text they wrote (0 for an "
                      "empty field) instead of 1");
    command
        ->add_option("--fail", a->fail,
                     "NAME[:N]: the N-th call of host function NAME fails, every call without :N (repeatable)")
        ->allow_extra_args(false);
    command->add_option("--out", a->out, "write the document as it stands after the session");
    command->add_option("--view", a->view,
                        "write what the document window shows at the end: each text drawn, its font and place "
                        "(JSON)");
    command->add_flag("--json", a->json, "print the session report as JSON");
    command->add_option("--screen", a->screen,
                        "WxH[,WxH]: the monitors, a second one to the right of the first (default 1024x768); "
                        "on Windows the screen the session must run on");
    command->add_option("--language", a->language,
                        "xx-YY: the display language the system reports (default en-US); on Windows the "
                        "display language the session must run in");
}

}  // namespace

std::function<int()> AddRunCommands(CLI::App& app, const std::string& plugin) {
    auto runArgs = std::make_shared<RunArguments>();
    CLI::App* run = app.add_subcommand("run", "run one session of a user with the plug-in");
    Needed(run->add_option("DOC", runArgs->document, "the document (needed)"), "run needs the document file");
    Needed(run->add_option("--task", runArgs->task, "a task or group, by name (any case) or id (needed)"),
           "run needs a task's or group's name or id (mnhost tasks lists them)");
    run->add_option("--measures", runArgs->measures, "the selected measures A-B (A alone: one measure)");
    run->add_option("--slots", runArgs->slots, "the selected staff slots A-B");
    run->add_flag("--no-selection", runArgs->noSelection, "nothing is selected in the score");
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        run->add_option("--field" + n, runArgs->fields[i], "typed into the task's edit field " + n)
            ->each([runArgs, i](const std::string&) { runArgs->fieldGiven[i] = true; });
        run->add_option("--popup" + n, runArgs->popups[i], "pick the N-th entry (from 1) of popup " + n)
            ->each([runArgs, i](const std::string&) { runArgs->popupGiven[i] = true; });
    }
    run->add_option("--pictures", runArgs->pictures,
                    "BEFORE.svg,AFTER.svg: the score view before the task and after it, as SVG files");
    AddCommonOptions(run, runArgs.get());

    auto scriptArgs = std::make_shared<RunArguments>();
    CLI::App* script = app.add_subcommand("script", "run a multi-step session from a script");
    Needed(script->add_option("DOC", scriptArgs->document, "the document (needed)"), "script needs the document file");
    Needed(script->add_option("SCRIPT", scriptArgs->script, "the script (needed)"),
           "script needs the script file after the document");
    AddCommonOptions(script, scriptArgs.get());

    return [run, script, runArgs, scriptArgs, &plugin]() -> int {
        if (*run) return RunOnce(*runArgs, plugin);
        if (*script) return RunScript(*scriptArgs, plugin);
        return -1;
    };
}
