#include "host/mnhost/run_commands.h"

#include "host/core/runner.h"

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
    std::vector<std::string> without;
    bool refuseEdit = false;
    std::string out;
    bool json = false;
    std::string script;
};

int BadInput(const std::string& message) {
    std::cerr << "mnhost: " << message << "\n";
    return 2;
}

int Internal(const std::string& message) {
    std::cerr << "mnhost: " << message << "\n";
    return 1;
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
    options.without.insert(a.without.begin(), a.without.end());
    options.refuseEdit = a.refuseEdit;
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
    if (!a.out.empty()) {
        std::string error;
        if (!mnhost::SaveDocumentFile(run.GetDocument(), a.out, &error)) return Internal(error);
    }
    std::cout << (a.json ? run.ReportJson() : run.ReportText());
    return 0;
}

int RunOnce(const RunArguments& a, const std::string& plugin) {
    const mnhost::TaskName* task = mnhost::FindTaskName(a.task);
    if (task == nullptr) return BadInput("--task: '" + a.task + "' is neither a task nor a group of the plug-in");
    for (int i = 0; i < 3; ++i)
        if (a.popupGiven[i] && a.popups[i] < 1) return BadInput("--popup" + std::to_string(i + 1) + ": entries count from 1");
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
    std::string error;
    if (!ApplySelectionOptions(*run, a, &error)) return BadInput(error);
    mnhost::Selection chosen = run->GetDocument().selection;
    if (!run->Load(&error)) return Internal(error);
    run->Invoke();
    // Without its window (the host took FX_Dialog away, say) the user can do nothing in it;
    // the session still runs to its end and reports what happened.
    if (run->GetUser()->Dialog() == nullptr) {
        std::cerr << "mnhost: the plug-in's window did not open\n";
        run->SelectTask(*task);  // nothing to click; the report still names the task
    } else {
        if (!run->SelectTask(*task)) return Internal("the window shows no tree item '" + std::string(task->name) + "'");
        for (int i = 0; i < 3; ++i)
            if (a.fieldGiven[i] && !run->TypeField(i + 1, a.fields[i]))
                return BadInput("--field" + std::to_string(i + 1) + ": the task shows no edit field " +
                                std::to_string(i + 1));
        for (int i = 0; i < 3; ++i)
            if (a.popupGiven[i] && !run->PickPopup(i + 1, a.popups[i]))
                return BadInput("--popup" + std::to_string(i + 1) + ": the task shows no popup " +
                                std::to_string(i + 1) + " with an entry " + std::to_string(a.popups[i]));
    }
    // The user selects in the score last, right before pressing Apply.
    run->GetDocument().selection = chosen;
    run->Apply();
    run->Close();
    run->Terminate();
    run->Unload();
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

int RunScript(const RunArguments& a, const std::string& plugin) {
    std::error_code notFile;
    if (!std::filesystem::is_regular_file(a.script, notFile)) return BadInput(a.script + ": cannot read the script");
    std::ifstream file(a.script);
    if (!file) return BadInput(a.script + ": cannot read the script");
    std::vector<std::vector<std::string>> steps;
    std::vector<int> lineNumbers;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        if (!SplitWords(line, &words)) return BadInput(a.script + ":" + std::to_string(number) + ": unclosed quote");
        if (words.empty()) continue;
        steps.push_back(words);
        lineNumbers.push_back(number);
    }
    std::unique_ptr<mnhost::HostRun> run;
    if (int status = Prepare(a, plugin, &run)) return status;
    std::string error;
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::vector<std::string>& w = steps[s];
        std::string where = a.script + ":" + std::to_string(lineNumbers[s]) + ": ";
        const std::string& verb = w[0];
        auto argument = [&](size_t i) -> const std::string& {
            static const std::string none;
            return i < w.size() ? w[i] : none;
        };
        auto wants = [&](size_t count) { return w.size() == count + 1; };
        bool ok = true;
        if (verb == "load" && wants(0)) {
            if (run->IsLoaded()) return BadInput(where + "the plug-in is loaded already");
            if (!run->Load(&error)) return Internal(error);
        } else if (verb == "invoke" && wants(0)) {
            run->Invoke();
        } else if (verb == "task" && wants(1)) {
            const mnhost::TaskName* task = mnhost::FindTaskName(argument(1));
            if (task == nullptr) return BadInput(where + "'" + argument(1) + "' is neither a task nor a group");
            ok = run->SelectTask(*task);
        } else if (verb == "field" && wants(2)) {
            int field = std::atoi(argument(1).c_str());
            if (mnhost::FieldItem(field) == 0) return BadInput(where + "fields are 1 to 3");
            ok = run->TypeField(field, argument(2));
        } else if (verb == "popup" && wants(2)) {
            int popup = std::atoi(argument(1).c_str());
            int position = std::atoi(argument(2).c_str());
            if (mnhost::PopupItem(popup) == 0 || position < 1) return BadInput(where + "popups are 1 to 3, entries from 1");
            ok = run->PickPopup(popup, position);
        } else if (verb == "tick" && wants(1)) {
            ok = run->GetUser()->Tick(std::atoi(argument(1).c_str()));
        } else if (verb == "press" && wants(1)) {
            ok = run->GetUser()->Press(std::atoi(argument(1).c_str()));
        } else if (verb == "select" && (wants(1) || wants(2))) {
            int fm = 0, lm = 0, fs = 1, ls = static_cast<int>(run->GetDocument().staves.size());
            if (!mnhost::ParseRange(argument(1), &fm, &lm) || (wants(2) && !mnhost::ParseRange(argument(2), &fs, &ls)))
                return BadInput(where + "select MEASURES [SLOTS], each A-B or A");
            if (!run->SetSelection(fm, lm, fs, ls, &error)) return BadInput(where + error);
        } else if (verb == "no-selection" && wants(0)) {
            run->ClearSelection();
        } else if (verb == "apply" && wants(0)) {
            ok = run->Apply();
        } else if (verb == "close" && wants(0)) {
            ok = run->Close();
        } else if (verb == "enter" && wants(0)) {
            ok = run->GetUser()->PressEnter();
        } else if (verb == "escape" && wants(0)) {
            ok = run->GetUser()->PressEscape();
        } else if (verb == "key" && wants(1)) {
            if (!mnhost::User::IsKeyName(argument(1))) return BadInput(where + "'" + argument(1) + "' is no key");
            ok = run->GetUser()->PressKey(argument(1));
        } else if (verb == "snapshot" && wants(1)) {
            ok = run->GetUser()->Snapshot(argument(1));
        } else if (verb == "close-box" && wants(0)) {
            ok = run->GetUser()->ClickCloseBox();
        } else if (verb == "activate-other" && wants(0)) {
            ok = run->GetUser()->ActivateOther();
        } else if (verb == "activate" && wants(0)) {
            ok = run->GetUser()->ActivateDialog();
        } else if (verb == "resize" && wants(2)) {
            ok = run->GetUser()->Resize(std::atoi(argument(1).c_str()), std::atoi(argument(2).c_str()));
        } else if (verb == "terminate" && wants(0)) {
            run->Terminate();
        } else if (verb == "unload" && wants(0)) {
            run->Unload();
        } else {
            std::string step;
            for (const std::string& word : w) step += (step.empty() ? "" : " ") + word;
            return BadInput(where + "unknown step '" + step + "'");
        }
        if (!ok) std::cerr << "mnhost: " << where << "the user could not do '" << verb << "'\n";
    }
    run->Unload();
    return Finish(*run, a);
}

void AddCommonOptions(CLI::App* command, RunArguments* a) {
    command->add_option("--host-version", a->hostVersion, "the host version announced (0x... or decimal)");
    command->add_option("--part", a->part, "the current part (0 = score)")->each([a](const std::string&) {
        a->partGiven = true;
    });
    command->add_option("--prefs", a->prefs, "the settings folder (default: a new temporary folder)");
    // One name per --without: the option may repeat, but never takes the document with it.
    command->add_option("--without", a->without, "a host function the host does not offer (repeatable)")
        ->allow_extra_args(false);
    command->add_flag("--refuse-edit", a->refuseEdit, "FX_StartFinaleEdit answers 0");
    command->add_option("--out", a->out, "write the document as it stands after the session");
    command->add_flag("--json", a->json, "print the session report as JSON");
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
