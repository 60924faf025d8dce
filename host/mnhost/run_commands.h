// `mnhost run` and `mnhost script`: sessions of a user with the plug-in.
#ifndef ARDO_HOST_MNHOST_RUN_COMMANDS_H
#define ARDO_HOST_MNHOST_RUN_COMMANDS_H

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

// Adds both subcommands; `plugin` is the library option of the main program. The returned
// function runs whichever of them was chosen and answers its exit code, or -1 when neither.
std::function<int()> AddRunCommands(CLI::App& app, const std::string& plugin);

#endif
