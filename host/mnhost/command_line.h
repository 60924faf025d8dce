// The command line's mistakes, told as every other bad input is: one "option: problem" line.
// The parser is left to read what it can (extras collected, nothing required of it); what is
// wrong is found here, in the host's own words.
#ifndef ARDO_HOST_MNHOST_COMMAND_LINE_H
#define ARDO_HOST_MNHOST_COMMAND_LINE_H

#include <CLI/CLI.hpp>

#include <string>

// Marks an option or argument the command cannot do without; `why` ends the complaint when
// it is missing ("give a task's name or id").
void Needed(CLI::Option* option, const std::string& why);

// After parsing: the one problem of the command line (a command missing or mistyped, an
// option the command does not have, an argument too many, something needed left out), or ""
// when there is none.
std::string CommandLineProblem(const CLI::App& app);

// The problem of a parse the parser gave up on itself (an option without its value, one
// given twice).
std::string ParseErrorProblem(const CLI::ParseError& error);

#endif
