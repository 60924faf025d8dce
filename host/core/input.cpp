/*
 * Reads an input file whole under a size limit, turns a message into one printable line and
 * measures how far apart two texts are. The functions share no state and do not call each other. A
 * read that fails returns false and leaves its reason in the error string.
 */
#include "host/core/input.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace mnhost {

bool ReadInputFile(const std::string& path, std::string* text, std::string* error) {
    std::error_code failed;
    // The kind of file is settled before it is opened, because opening a FIFO could wait for a
    // writer. A link counts as what it points to.
    std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (failed || !std::filesystem::exists(status)) {
        *error = path + ": cannot be read";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *error = path + ": is not a regular file";
        return false;
    }
    uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size > kLargestInputFile) {
        *error = path + (failed ? ": cannot be read" : ": is larger than 256 MB");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    // The file may grow while it is read: no more than the limit is taken either way.
    text->clear();
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        text->append(buffer, static_cast<size_t>(in.gcount()));
        if (text->size() > kLargestInputFile) {
            *error = path + ": is larger than 256 MB";
            return false;
        }
    }
    if (in.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

std::string ErrorLine(const std::string& message) {
    std::string line = "mnhost: ";
    for (char c : message) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            // The value is below 0x20 or exactly 0x7F, so an escape such as \x1B takes four
            // characters and a terminator. Bytes from 0x80 up pass unchanged, which keeps UTF-8
            // text whole.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line + "\n";
}

// Keeps one row of the distance table, with diagonal holding the value that row[j - 1] had before
// it was overwritten. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace mnhost
