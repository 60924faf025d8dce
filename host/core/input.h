// What the host takes in from outside: files that it reads whole (documents, scripts), and
// the one line on standard error that tells the user what was wrong with an input.
#ifndef ARDO_HOST_INPUT_H
#define ARDO_HOST_INPUT_H

#include <cstdint>
#include <string>

namespace mnhost {

// No document or script is anywhere near this size; anything larger is not one.
constexpr uintmax_t kLargestInputFile = 256ull * 1024 * 1024;

// Reads a regular file of at most kLargestInputFile bytes. False with "PATH: problem" when
// it is missing, unreadable, not a regular file (a folder, a FIFO, a device) or too large.
bool ReadInputFile(const std::string& path, std::string* text, std::string* error);

// "mnhost: " and the message as one line: line ends and other control characters that the
// message quotes from its input (a task name, a key, a path) are shown escaped.
std::string ErrorLine(const std::string& message);

// The edits (a character put in, left out or changed) that make one text the other: how
// near a mistyped name is to a real one.
size_t EditDistance(const std::string& a, const std::string& b);

}  // namespace mnhost

#endif
