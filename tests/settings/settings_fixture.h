// A development host session whose settings folder is a fresh temporary folder, with the
// plug-in told the host's version, and helpers to read and write that folder's files.
#ifndef ARDO_TESTS_SETTINGS_FIXTURE_H
#define ARDO_TESTS_SETTINGS_FIXTURE_H

#include "host/core/session.h"
#include "shell/exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives a settings test a real folder on disk and a host session that points at it. Construction
// makes the folder, gives the session its version and folder, offers the session, and then passes
// the same version to the plug-in. A test can then put bytes in place with Write, call the
// plug-in's own load or save, and look at the result through Read. Destruction withdraws the
// session before it deletes the folder and what is in it.
class SettingsFolder {
public:
    explicit SettingsFolder(uint32_t hostVersion = 0x12050000) {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/ardo-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) ADD_FAILURE() << "no temporary folder";
        // A failed mkdtemp marks the test as failed but does not stop it, so the path falls back
        // to a name chosen not to exist.
        folder_ = made != nullptr ? made : "/nonexistent";
        session.hostVersion = hostVersion;
        session.prefsFolder = folder_;
        session.Offer();
        FinaleExtensionVersion(hostVersion);
    }
    ~SettingsFolder() {
        session.Withdraw();
        std::string command = "rm -rf '" + folder_ + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
    }

    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened gives the same empty string as an empty file; Exists tells the
    // two apart.
    std::string Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Exists(const std::string& name) const {
        struct stat info;
        return stat(PathOf(name).c_str(), &info) == 0;
    }

    // The names in the folder, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder_.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    mnhost::Session session;

private:
    std::string folder_;
};

#endif
