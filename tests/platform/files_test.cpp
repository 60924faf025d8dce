// Replacing one file by another: ReplaceFileA keeps the replaced file's permission bits and
// fails with ERROR_FILE_NOT_FOUND when there is nothing to replace; MoveFileExA takes an
// existing name only when told to.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test makes its own scratch directory, and the destructor deletes it with whatever is left
// inside, so no test sees another's files.
struct Folder {
    std::string path;
    Folder() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/ardo-files-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "/nonexistent";
    }
    ~Folder() { EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }
    std::string Of(const char* name) const { return path + "/" + name; }
    void Write(const char* name, const char* text, mode_t mode) const {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before chmod, which sets the exact bits whatever the umask is.
        std::ofstream(Of(name)) << text;
        chmod(Of(name).c_str(), mode);
    }
    std::string Read(const char* name) const {
        std::ifstream in(Of(name));
        std::ostringstream text;
        // A missing file reads as an empty string, just as an empty one does.
        text << in.rdbuf();
        return text.str();
    }
    mode_t Mode(const char* name) const {
        struct stat info;
        // The mask drops the file type, so 0100640 gives 0640; a missing file gives 0.
        return stat(Of(name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
};

TEST(Files, ReplaceFileKeepsTheReplacedFilesBitsAndNeedsAFileToReplace) {
    Folder f;
    // The two modes differ so that the check below can tell whose bits survived.
    f.Write("old", "old", 0640);
    f.Write("new", "new", 0600);
    ASSERT_TRUE(ReplaceFileA(f.Of("old").c_str(), f.Of("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(f.Read("old"), "new");
    EXPECT_EQ(f.Mode("old"), 0640u);
    EXPECT_NE(access(f.Of("new").c_str(), F_OK), 0);

    f.Write("new", "newer", 0600);
    // Clears the error, so a stale code cannot pass for this call's.
    SetLastError(0);
    EXPECT_FALSE(ReplaceFileA(f.Of("missing").c_str(), f.Of("new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(f.Read("new"), "newer");
}

TEST(Files, MoveFileExReplacesOnlyWhenAsked) {
    Folder f;
    f.Write("a", "a", 0600);
    f.Write("b", "b", 0600);
    EXPECT_FALSE(MoveFileExA(f.Of("a").c_str(), f.Of("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(f.Read("b"), "b");
    EXPECT_TRUE(MoveFileExA(f.Of("a").c_str(), f.Of("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(f.Read("b"), "a");
    // The name c is still free, so no flag is needed.
    EXPECT_TRUE(MoveFileExA(f.Of("b").c_str(), f.Of("c").c_str(), 0));
    EXPECT_EQ(f.Read("c"), "a");
}

}  // namespace
