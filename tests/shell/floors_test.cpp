// The plug-in's folders stand on each other in one order: a file includes only files of its
// own floor or of floors below it, so nothing low in the stack depends on what uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The host bridge and the host version are the ground; the lifecycle that opens the task
// window and the exports that call it are the top.
int FloorOf(const std::string& path) {
    static const std::map<std::string, int> kGround = {
        {"shell/hostfunctions", 0}, {"shell/hostversion", 0}, {"shell/plugin", 6}, {"shell/exports", 6}};
    static const std::map<std::string, int> kFolders = {
        {"framework", 1}, {"ui", 2}, {"settings", 2}, {"taskwindow", 3}, {"tasks", 4}};
    std::string stem = fs::path(path).replace_extension().generic_string();
    if (auto it = kGround.find(stem); it != kGround.end()) return it->second;
    std::string folder = path.substr(0, path.find('/'));
    if (auto it = kFolders.find(folder); it != kFolders.end()) return it->second;
    return -1;
}

struct Include {
    std::string from;
    std::string to;
};

std::vector<Include> PluginIncludes() {
    std::vector<Include> includes;
    const fs::path root = ARDO_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"([a-z]+/[^"]+)")re");
    for (const char* folder : {"shell", "framework", "ui", "settings", "taskwindow", "tasks"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            std::string from = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, include)) includes.push_back({from, m[1]});
        }
    }
    return includes;
}

}  // namespace

TEST(Floors, NoPlugInFileIncludesAFileAboveIt) {
    std::vector<Include> includes = PluginIncludes();
    ASSERT_GT(includes.size(), 100u) << "the plug-in's sources were not found";
    for (const Include& i : includes) {
        int from = FloorOf(i.from);
        int to = FloorOf(i.to);
        ASSERT_GE(from, 0) << i.from << " stands on no floor";
        ASSERT_GE(to, 0) << i.from << " includes " << i.to << ", which stands on no floor";
        EXPECT_LE(to, from) << i.from << " includes " << i.to << ", which stands above it";
    }
}
