// `mnhost picture`: the score view of a document as an SVG file.
#ifndef ARDO_HOST_MNHOST_PICTURE_COMMAND_H
#define ARDO_HOST_MNHOST_PICTURE_COMMAND_H

#include <CLI/CLI.hpp>

#include <functional>

// Adds the subcommand. The returned function runs it when it was chosen and answers its exit
// code, or -1 when it was not.
std::function<int()> AddPictureCommand(CLI::App& app);

#endif
