// mnhost: the development host. It loads the plug-in, plays the notation program's part and
// the user's, and reports what happened.
#include "host/core/info.h"
#include "host/core/input.h"
#include "host/core/plugin.h"
#include "host/core/runner.h"
#include "host/core/session.h"
#include "host/mnhost/open_command.h"
#include "host/mnhost/picture_command.h"
#include "host/core/show.h"
#include "host/core/tasknames.h"
#include "host/mnhost/command_line.h"
#include "host/mnhost/run_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

#if defined(_WIN32)
// The command line as the system keeps it, in UTF-16, each argument made UTF-8 as on other
// systems: the program's 8-bit arguments would have lost every character beyond the
// system's code page (a settings folder in another script, say).
std::vector<std::string> WideArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the split fails the list stays empty, and main then keeps the 8-bit arguments it was
    // given.
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) {
        // With -1 as the source length the count includes the terminating zero, so an argument of
        // one two-byte character gives 3. The second call needs room for all of it, and the resize
        // then cuts the text back to 2 bytes. A failed conversion gives 0 and leaves an empty
        // argument, which keeps the later ones in their places.
        int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(length > 0 ? static_cast<size_t>(length) : 1, '\0');
        if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &text[0], length, nullptr, nullptr);
        text.resize(std::strlen(text.c_str()));
        arguments.push_back(text);
    }
    LocalFree(wide);
    return arguments;
}
#endif

// Pads to eight digits, so 27 becomes 0x0000001B; with the prefix and the terminating zero that
// takes 11 of the 16 bytes.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

int RunInfo(const std::string& plugin, const std::string& versionText, const std::string& language, bool json) {
    uint32_t version = mnhost::kDefaultHostVersion;
    std::string languageError;
    // Applied before CollectInfo, so the language is in place by the time the plug-in is asked for
    // its texts.
    if (!mnhost::ApplyLanguage(language, &languageError)) {
        std::cerr << mnhost::ErrorLine(languageError);
        return 2;
    }
    // An empty version text means the option was not used, and the default version stands.
    if (!versionText.empty() && !mnhost::ParseHostVersion(versionText, &version)) {
        std::cerr << mnhost::ErrorLine("--host-version: '" + versionText + "' is not a version (0x... or decimal)");
        return 2;
    }
    mnhost::InfoReport report;
    std::string error;
    if (!mnhost::CollectInfo(plugin, version, &report, &error)) {
        // A library that cannot be loaded, or is no plug-in, is a bad --plugin.
        std::cerr << mnhost::ErrorLine("--plugin: " + error);
        return 2;
    }
    if (json) {
        // The ordered kind keeps the keys as inserted; the plain json type would sort them by
        // name.
        nlohmann::ordered_json out;
        out["menuText"] = report.menuText;
        out["description"] = report.description;
        out["shortTitle"] = report.shortTitle;
        out["versionAnswer"] = Hex(report.versionAnswer);
        out["initFlags"] = report.initFlags;
        out["menuStatus"] = report.menuStatus;
        // Starting from an array makes a report without entries print [] rather than null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& e : report.enumerate)
            list.push_back({{"index", e.index}, {"form", e.form}, {"filled", e.filled}});
        out["enumerate"] = list;
        std::cout << out.dump(2) << "\n";
    } else {
        std::cout << "Menu item:      " << report.menuText << "\n"
                  << "Description:    " << report.description << "\n"
                  << "Short title:    " << report.shortTitle << "\n"
                  << "Version answer: " << Hex(report.versionAnswer) << "\n"
                  << "Init flags:     " << report.initFlags << "\n"
                  << "Menu status:    " << report.menuStatus << "\n";
        for (const auto& e : report.enumerate)
            std::cout << "Enumerate " << e.index << " (" << e.form << "): " << (e.filled ? "filled" : "not filled")
                      << "\n";
    }
    return 0;
}

}  // namespace

// Whatever is thrown, setting up the command line included, ends as an internal failure (exit
// 1) with its mnhost: line, never as an abort.
int main(int argc, char** argv) try {
#if defined(_WIN32)
    std::vector<std::string> wideArguments = WideArguments();
    std::vector<char*> pointers;
    for (std::string& argument : wideArguments) pointers.push_back(&argument[0]);
    pointers.push_back(nullptr);
    if (!wideArguments.empty()) {
        argc = static_cast<int>(wideArguments.size());
        argv = pointers.data();
    }
#endif
    CLI::App app{"mnhost: the development host for the Ardo Measure Numbers plug-in"};
    // Bad command lines get the one line every other bad input gets, in the host's words:
    // the parser keeps what it cannot place (the commands inherit that) and requires
    // nothing; CommandLineProblem tells what is wrong.
    app.allow_extras();
    app.fallthrough();
    std::string plugin = mnhost::DefaultPluginPath();
    app.add_option("--plugin", plugin, "the plug-in library to load")->capture_default_str();

    CLI::App* info = app.add_subcommand("info", "show what the plug-in announces");
    std::string infoVersion;
    bool infoJson = false;
    info->add_option("--host-version", infoVersion, "the host version announced (0x... or decimal)");
    info->add_flag("--json", infoJson, "print JSON");
    std::string infoLanguage;
    info->add_option("--language", infoLanguage, "xx-YY: the display language the system reports (default en-US)");

    CLI::App* show = app.add_subcommand("show", "print a document: regions, separate numbers, selection, numbers");
    std::string showDocument;
    bool showJson = false;
    Needed(show->add_option("DOC", showDocument, "the document file (needed)"), "show needs the document file");
    show->add_flag("--json", showJson, "print the document file form, records as raw bytes too");
    std::string showMeasures;
    show->add_option("--measures", showMeasures, "A-B (A alone: one measure): the number text of each measure there");

    CLI::App* tasks = app.add_subcommand("tasks", "list the plug-in's groups and tasks with their ids");

    std::function<int()> runCommands = AddRunCommands(app, plugin);
    std::function<int()> pictureCommand = AddPictureCommand(app);
    std::function<int()> openCommand = AddOpenCommand(app, plugin);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << mnhost::ErrorLine(ParseErrorProblem(e));
        return 2;
    }
    const std::string mistake = CommandLineProblem(app);
    if (!mistake.empty()) {
        std::cerr << mnhost::ErrorLine(mistake);
        return 2;
    }
    try {
        if (*info) return RunInfo(plugin, infoVersion, infoLanguage, infoJson);
        if (*tasks) {
            mnhost::ListTaskNames(std::cout);
            return 0;
        }
        int status = runCommands();
        if (status >= 0) return status;
        status = pictureCommand();
        if (status >= 0) return status;
        status = openCommand();
        if (status >= 0) return status;
        if (*show) {
            // The problem with the document, as every bad input is told: one mnhost: line.
            std::ostringstream problem;
            int status = mnhost::RunShow(showDocument, showJson, showMeasures, std::cout, problem);
            std::string text = problem.str();
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (!text.empty()) std::cerr << mnhost::ErrorLine(text);
            return status;
        }
    } catch (const std::exception& e) {
        std::cerr << mnhost::ErrorLine(std::string("internal failure: ") + e.what());
        return 1;
    }
    return 1;
} catch (const std::exception& e) {
    std::cerr << mnhost::ErrorLine(std::string("internal failure: ") + e.what());
    return 1;
}
