#include "host/mnhost/run_commands.h"

#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/info.h"
#include "host/core/input.h"
#include "host/core/personhost.h"
#include "host/core/runner.h"
#include "host/core/undo.h"
#include "host/core/svgview.h"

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
    int popups[3] = {0, 0, 0};
    bool popupGiven[3] = {false, false, false};
    std::string hostVersion;
    int part = 0;
    bool partGiven = false;
    std::string prefs;
    int codePage = 1252;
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

// The user could not do a step: part of the session, not a failure of the host.
void CouldNot(mnhost::HostRun& run, const std::string& where, const std::string& what) {
    std::cerr << mnhost::ErrorLine(where + "the user could not " + what);
    run.NoteUserCouldNot(what);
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
    options.havePart = a.partGiven;
    options.part = a.part;
    options.prefs = a.prefs;
    options.codePage = a.codePage;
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

int RunOnce(const RunArguments& a, const std::string& plugin) {
    const mnhost::TaskName* task = mnhost::FindTaskName(a.task);
    if (task == nullptr) return BadInput("--task: '" + a.task + "' is neither a task nor a group of the plug-in");
    for (int i = 0; i < 3; ++i)
        if (a.popupGiven[i] && a.popups[i] < 1)
            return BadInput("--popup" + std::to_string(i + 1) + ": entries count from 1");
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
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
        CouldNot(*run, "", "open the plug-in's window");
        run->SelectTask(*task);  // nothing to click; the report still names the task
    } else if (!run->SelectTask(*task)) {
        CouldNot(*run, "", "select '" + std::string(task->name) + "' in the task tree");
    } else {
        for (int i = 0; i < 3; ++i)
            if (a.fieldGiven[i] && !run->TypeField(i + 1, a.fields[i]))
                return BadInput("--field" + std::to_string(i + 1) + ": the task shows no edit field " +
                                std::to_string(i + 1));
        for (int i = 0; i < 3; ++i)
            if (a.popupGiven[i] && !run->PickPopup(i + 1, a.popups[i]))
                return BadInput("--popup" + std::to_string(i + 1) + ": the task shows no popup " +
                                std::to_string(i + 1) + " with an entry " + std::to_string(a.popups[i]));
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
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char next = line[i + 1];
                    word.push_back(next == 'n' ? '\n' : next);
                    i += 2;
                } else if (line[i] == '"') {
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

bool ParseInteger(const std::string& text, int* value) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // A sign and ten digits hold every 32-bit number.
    if (start == text.size() || text.size() - start > 10) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int>(v);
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

// One step of a script, checked and with its arguments read.
struct ScriptStep {
    std::string where;  // "SCRIPT:LINE: "
    std::string verb;
    const mnhost::TaskName* task = nullptr;
    int numbers[2] = {0, 0};
    std::string text;
    std::string slotsText;  // select: the slots as written, empty for all
    std::string line;       // the step as written, its words joined by single spaces
    int fm = 0, lm = 0, fs = 0, ls = 0;
};

// Reads the script and checks every line before anything runs; "" when it is sound, else
// the one problem to report.
std::string ReadScript(const std::string& path, std::vector<ScriptStep>* steps) {
    std::string content, error;
    if (!mnhost::ReadInputFile(path, &content, &error)) return error;
    std::istringstream file(content);
    std::string line;
    int number = 0;
    bool loaded = false;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string where = path + ":" + std::to_string(number) + ": ";
        std::vector<std::string> w;
        if (!SplitWords(line, &w)) return where + "unclosed quote";
        if (w.empty()) continue;
        ScriptStep step;
        step.where = where;
        step.verb = w[0];
        for (const std::string& word : w)
            step.line +=
                (step.line.empty() ? "" : " ") + (word.find(' ') != std::string::npos ? '"' + word + '"' : word);
        const std::string& verb = w[0];
        auto wants = [&](size_t count) { return w.size() == count + 1; };
        auto integers = [&](size_t count) {
            for (size_t i = 0; i < count; ++i)
                if (!ParseInteger(w[i + 1], &step.numbers[i])) return false;
            return true;
        };
        static const char* const kPlain[] = {
            "invoke",    "no-selection", "apply", "close",          "enter",      "escape", "close-box", "activate",
            "terminate", "unload",       "load",  "activate-other", "close-main", "undo",   "redo",      "hand-over"};
        bool plain = false;
        for (const char* p : kPlain) plain = plain || verb == p;
        if (plain && wants(0)) {
            if (verb == "load" && loaded) return where + "the plug-in is loaded already";
            if (verb == "load") loaded = true;
            if (verb == "unload") loaded = false;
        } else if (verb == "task" && wants(1)) {
            step.task = mnhost::FindTaskName(w[1]);
            if (step.task == nullptr) return where + "'" + w[1] + "' is neither a task nor a group";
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
        } else if ((verb == "snapshot" || verb == "snapshot-score") && wants(1)) {
            step.text = w[1];
        } else if (verb == "select" && (wants(1) || wants(2))) {
            if (!mnhost::ParseRange(w[1], &step.fm, &step.lm) ||
                (wants(2) && !mnhost::ParseRange(w[2], &step.fs, &step.ls)))
                return where + "select MEASURES [SLOTS], each A-B or A";
            if (wants(2)) step.slotsText = w[2];
        } else {
            std::string problem = where + "unknown step '";
            for (size_t i = 0; i < w.size(); ++i) {
                if (i > 0) problem += ' ';
                problem += w[i];
            }
            return problem += '\'';
        }
        steps->push_back(step);
    }
    return "";
}

int RunScript(const RunArguments& a, const std::string& plugin) {
    std::vector<ScriptStep> steps;
    std::string problem = ReadScript(a.script, &steps);
    if (!problem.empty()) return BadInput(problem);
    // A person handed the session uses the host's menus, whose Plug-ins menu names the item
    // the plug-in announces: asked of it before the session's own load.
    std::string menuText;
    bool menuAttached = false;
    for (const ScriptStep& step : steps)
        if (step.verb == "hand-over" && mnhost::CanWaitForPerson() && menuText.empty()) {
            mnhost::InfoReport info;
            std::string error;
            if (mnhost::CollectInfo(plugin, mnhost::kDefaultHostVersion, &info, &error)) menuText = info.menuText;
        }
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
    // The selections are checked against the document, still before anything runs.
    int slots = static_cast<int>(run->GetDocument().staves.size());
    for (ScriptStep& step : steps) {
        if (step.verb != "select") continue;
        if (step.slotsText.empty()) {
            step.fs = 1;
            step.ls = slots;
        }
        std::string error;
        mnhost::Selection kept = run->GetDocument().selection;
        bool fits = run->SetSelection(step.fm, step.lm, step.fs, step.ls, &error);
        run->GetDocument().selection = kept;
        if (!fits) return BadInput(step.where + error);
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
        if (!ok) CouldNot(*run, step.where, "do '" + verb + "'");
        std::string shown = step.where.substr(step.where.rfind(':', step.where.size() - 3) + 1);
        run->NoteStep("line " + shown.substr(0, shown.size() - 2) + ": " + step.line, droppedItem, droppedShown);
    }
    run->Unload();
    return Finish(*run, a);
}

void AddCommonOptions(CLI::App* command, RunArguments* a) {
    command->add_option("--host-version", a->hostVersion, "the host version announced (0x... or decimal)");
    command->add_option("--part", a->part, "the current part (0 = score)")->each([a](const std::string&) {
        a->partGiven = true;
    });
    command->add_option("--prefs", a->prefs, "the settings folder, any characters (default: a new temporary folder)");
    command
        ->add_option("--codepage", a->codePage,
                     "the ANSI code page of the host's 8-bit texts: font names, 8-bit undo names and dialog "
                     "texts, the 8-bit settings folder (874, 932, 936, 949, 950, 1250 to 1257)")
        ->capture_default_str();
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
    run->add_option("DOC", runArgs->document, "the document")->required();
    run->add_option("--task", runArgs->task, "a task or group, by name or id")->required();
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
    script->add_option("DOC", scriptArgs->document, "the document")->required();
    script->add_option("SCRIPT", scriptArgs->script, "the script")->required();
    AddCommonOptions(script, scriptArgs.get());

    return [run, script, runArgs, scriptArgs, &plugin]() -> int {
        if (*run) return RunOnce(*runArgs, plugin);
        if (*script) return RunScript(*scriptArgs, plugin);
        return -1;
    };
}
