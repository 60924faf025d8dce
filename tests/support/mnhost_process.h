// Runs the mnhost program the way a user or another program does, and keeps what it printed
// and how it ended.
#ifndef ARDO_TESTS_SUPPORT_MNHOST_PROCESS_H
#define ARDO_TESTS_SUPPORT_MNHOST_PROCESS_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

struct MnhostResult {
    int status = -1;  // the exit code; 128 + the signal when it was killed
    std::string out;
    std::string err;
};

// Runs the program (the first word) with the rest as its arguments.
inline MnhostResult SpawnAndWait(std::vector<std::string> all) {
    char pattern[] = "/tmp/mnhost-run-XXXXXX";
    MnhostResult result;
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr) return result;
    const std::string outPath = std::string(folder) + "/out", errPath = std::string(folder) + "/err";
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        if (waitpid(pid, &raw, 0) == pid) result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    posix_spawn_file_actions_destroy(&actions);
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    result.out = read(outPath);
    result.err = read(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    rmdir(folder);
    return result;
}

// Exactly these arguments, no shell in between: words with spaces need no quoting.
inline MnhostResult RunMnhost(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{ARDO_MNHOST_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return SpawnAndWait(all);
}

// The arguments as one command line, through the shell (quoted as a user types them).
inline MnhostResult RunMnhostLine(const std::string& arguments) {
    return SpawnAndWait({"/bin/sh", "-c", std::string("exec ") + ARDO_MNHOST_PATH + " " + arguments});
}

#endif
