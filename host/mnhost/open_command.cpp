/*
 * Registers a subcommand that loads a document, starts a plug-in session on it and leaves the
 * windows to a person until they are done. Command-line parsing fills a shared argument struct,
 * which the returned function reads afterwards. Input and start-up failures print one line and
 * give exit code 2; a finished session gives 0.
 */
#include "host/mnhost/open_command.h"

#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/info.h"
#include "host/core/input.h"
#include "host/core/personhost.h"
#include "host/core/runner.h"

#include <iostream>
#include <memory>

namespace {

struct OpenArguments {
    std::string document;
    std::string prefs;
    std::string hostVersion;
};

int BadInput(const std::string& message) {
    std::cerr << mnhost::ErrorLine(message);
    return 2;
}

int RunOpen(const OpenArguments& a, const std::string& plugin) {
    // Tested before the document is read, so a build that cannot wait fails without touching any
    // file.
    if (!mnhost::CanWaitForPerson())
        return BadInput(
            "open: this build has no screen to wait for a person at; FINALE.EXE under Wine has one "
            "(scripts/try DOC)");
    mnhost::Document document;
    std::string error;
    if (!mnhost::LoadDocumentFile(a.document, &document, &error)) return BadInput(error);
    mnhost::SessionOptions options;
    options.pluginPath = plugin;
    options.prefs = a.prefs;
    if (!a.hostVersion.empty()) {
        if (!mnhost::ParseHostVersion(a.hostVersion, &options.hostVersion))
            return BadInput("--host-version: '" + a.hostVersion + "' is not a version (0x... or decimal)");
        options.haveHostVersion = true;
    }
    // The Plug-ins menu names the item the plug-in announces.
    mnhost::InfoReport info;
    // Must be read before the document is moved into the run below. A version given as an option
    // wins over the document's own.
    const uint32_t version = options.haveHostVersion ? options.hostVersion : document.hostVersion;
    if (!mnhost::CollectInfo(plugin, version, &info, &error)) return BadInput("--plugin: " + error);
    // The run takes over the document here; the local one must not be read afterwards.
    mnhost::HostRun run(std::move(document), options);
    if (!run.Start(&error)) return BadInput(error);
    if (!run.Load(&error)) return BadInput("--plugin: " + error);
    mnhost::AttachHostMenu(&run, info.menuText, a.document);
    mnhost::RedrawDocumentWindow(run.GetSession().dialogs->documentWindow);
    mnhost::WaitForPerson(&run);
    run.Terminate();
    run.Unload();
    return 0;
}

}  // namespace

std::function<int()> AddOpenCommand(CLI::App& app, const std::string& plugin) {
    auto args = std::make_shared<OpenArguments>();
    CLI::App* open = app.add_subcommand(
        "open",
        "open the score for a person: menus, the score drawn, the plug-in (FINALE.EXE); waits until the "
        "main window closes");
    open->add_option("DOC", args->document, "the document file")->required();
    open->add_option("--prefs", args->prefs, "the settings folder, kept between runs (default: a new temporary one)");
    open->add_option("--host-version", args->hostVersion, "the host version announced (0x... or decimal)");
    // The lambda shares ownership of the arguments because the parser writes into them after this
    // function has returned. The plugin string is held by reference, so its value is read at the
    // call and the caller must keep it alive until then.
    return [open, args, &plugin]() { return *open ? RunOpen(*args, plugin) : -1; };
}
