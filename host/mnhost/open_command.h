// `mnhost open`: the score opened for a person, who works with the plug-in until the main
// window closes (FINALE.EXE; the Linux build has no screen).
#ifndef ARDO_HOST_MNHOST_OPEN_COMMAND_H
#define ARDO_HOST_MNHOST_OPEN_COMMAND_H

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

// Adds the subcommand; `plugin` is the library option of the main program. The returned
// function runs it when it was chosen and answers its exit code, or -1 when it was not.
std::function<int()> AddOpenCommand(CLI::App& app, const std::string& plugin);

#endif
