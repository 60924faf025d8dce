// The settings files: how the plug-in finds the folder through the host, how lines become
// pairs, and how a rewrite keeps every other writer's pairs, also when the write fails.
#include "host/core/fxapi.h"
#include "settings/fcfilestream.h"
#include "settings/fcsettingspairs.h"
#include "taskwindow/tasksettings.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <memory>
#include <thread>
#include <functional>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Text(FCString* text) { return text->GetCString(); }

std::vector<std::string> Dump(FCSettingsPairs* pairs) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < pairs->GetCount(); ++i)
        lines.push_back("[" + Text(pairs->GetItemAt(i)->GetKey()) + "]=[" + Text(pairs->GetItemAt(i)->GetValue()) +
                        "]");
    return lines;
}

// Reads the preferences file (no file: no pairs), sets the task and writes the file back.
bool RewriteTask(int32_t task) {
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    if (pairs == nullptr) pairs = std::make_unique<FCSettingsPairs>();
    pairs->SetPair("ARDOMNUM_TASK", task);
    bool saved = pairs->SaveToPrefsFile();
    return saved;
}

// --- The folder, through the host, for each kind of host -------------------------------

struct HostCase {
    uint32_t version;
    int32_t kind;
    bool utf16;
};

class SettingsFolderByHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(SettingsFolderByHost, TheFolderArrivesInTheHostsFormAndBothFilesRoundTrip) {
    const HostCase c = GetParam();
    SettingsFolder folder(c.version);

    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    EXPECT_EQ(folder.session.CallsTo("FX_GetFinalePath"), 1);
    // The buffer holds the folder as the host wrote it: bytes, or 16-bit units.
    const unsigned char* buffer = static_cast<const unsigned char*>(stream->FolderBuffer());
    const std::string& name = folder.Folder();
    for (size_t i = 0; i <= name.size(); ++i) {
        unsigned char expected = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (c.utf16) {
            ASSERT_EQ(buffer[2 * i], expected) << i;
            ASSERT_EQ(buffer[2 * i + 1], 0) << i;
        } else {
            ASSERT_EQ(buffer[i], expected) << i;
        }
    }
    FCString path;
    stream->BuildPath(&path);
    EXPECT_EQ(Text(&path), folder.PathOf("ardopluginprefs.txt"));

    // Reading and writing reach the folder: this host answers only the kind that belongs
    // to its version, so a wrong kind would find no folder at all.
    folder.Write("ardopluginprefs.txt", "Other=1\n");
    folder.Write("ardopluginoptions.txt", "Opt = on\n");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    pairs->SetPair("Mine", 5);
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "Other=1\nMine=5\n");
    // The host serves exactly the kind the plug-in had to pass.
    unsigned char probe[520] = {};
    EXPECT_NE(FX_GetFinalePath(c.kind, probe, 0x12050000), 0);
    EXPECT_EQ(FX_GetFinalePath(c.kind == 7 ? 15 : 7, probe, 0x12050000), 0);
    std::unique_ptr<FCSettingsPair> option = FindOptionsSetting("OPT");
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(Text(option->GetValue()), "on");
}

INSTANTIATE_TEST_SUITE_P(Hosts, SettingsFolderByHost,
                         ::testing::Values(HostCase{0x0E000000, 7, false}, HostCase{0x10000000, 15, false},
                                           HostCase{0x10FFFFFF, 15, false}, HostCase{0x11000000, 15, true},
                                           HostCase{0x12050000, 15, true}),
                         [](const ::testing::TestParamInfo<HostCase>& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Version%08X", info.param.version);
                             return std::string(name);
                         });

TEST(SettingsHost, ServesOnlyTheKindOfItsVersionAndOnlyAFolderThatFits) {
    mnhost::Session session;
    session.prefsFolder = "/some/folder";
    session.Offer();
    struct Case {
        uint32_t version;
        int32_t kind;
        bool served;
    };
    const Case cases[] = {{0x0E000000, 7, true},  {0x0E000000, 15, false}, {0x10000000, 15, true},
                          {0x10000000, 7, false}, {0x12050000, 15, true},  {0x12050000, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        session.hostVersion = c.version;
        unsigned char buffer[520];
        std::memset(buffer, 0xAB, sizeof buffer);
        EXPECT_EQ(FX_GetFinalePath(c.kind, buffer, 0x12050000) != 0, c.served);
        EXPECT_EQ(buffer[0], c.served ? '/' : 0xAB);
    }
    // 259 units and the terminator fill the UTF-16 buffer; one more is not served.
    session.hostVersion = 0x12050000;
    session.prefsFolder = std::string(259, 'a');
    unsigned char buffer[520] = {};
    EXPECT_NE(FX_GetFinalePath(15, buffer, 0x12050000), 0);
    session.prefsFolder = std::string(260, 'a');
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(FX_GetFinalePath(15, buffer, 0x12050000), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(SettingsHost, WithoutTheHostsFolderThePathIsTheSeparatorAndTheName) {
    mnhost::Session session;
    session.without = {"FX_GetFinalePath"};
    session.Offer();
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(false);
    FCString path;
    stream->BuildPath(&path);
    EXPECT_EQ(Text(&path), "/ardopluginoptions.txt");
}

// --- Lines into pairs ----------------------------------------------------------------

TEST(SettingsLines, ParseRules) {
    struct Case {
        const char* line;
        bool pair;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"  key  =  value  ", true, "key", "value"},
        {"\tkey\t=\tvalue\r\n", true, "key", "value"},
        {"a=b=c", true, "a", "b=c"},
        {"key=", true, "key", ""},
        {"   =x", true, "", "x"},  // a blank key still forms a pair
        {"=x", false, "", ""},
        {"==x", false, "", ""},
        {"no equals sign", false, "", ""},
        {"", false, "", ""},
        {"\r\n=x", false, "", ""},  // line ends go first, so the "=" is the first character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FCString line(c.line);
        std::unique_ptr<FCSettingsPair> pair = FCSettingsPairs::ParseLine(&line);
        ASSERT_EQ(pair != nullptr, c.pair);
        if (pair == nullptr) continue;
        EXPECT_EQ(Text(pair->GetKey()), c.key);
        EXPECT_EQ(Text(pair->GetValue()), c.value);
    }
}

TEST(SettingsLines, EveryLineEndSplitsAndTheLastLineNeedsNone) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "a=1\r\nb=2\rc=3\n\n  \nnothing\nd = 4");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(Dump(pairs.get()), (std::vector<std::string>{"[a]=[1]", "[b]=[2]", "[c]=[3]", "[d]=[4]"}));

    FCTextFileStream stream("ardopluginprefs.txt");
    EXPECT_FALSE(stream.ReadLine());  // nothing open
    EXPECT_FALSE(stream.ReadAllLines());
}

TEST(SettingsLines, AMissingFileHasNoPairs) {
    SettingsFolder folder;
    EXPECT_FALSE(ReadSettingsFile(true));
    EXPECT_FALSE(FindOptionsSetting("ANY"));
}

// --- Lookup and change ---------------------------------------------------------------

TEST(SettingsPairs, KeysMatchIgnoringCaseAndKeepTheirFirstForm) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "ardomnum_task=1005\n");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    ASSERT_NE(pairs->FindPair("ARDOMNUM_TASK"), nullptr);
    EXPECT_EQ(pairs->FindPair("ARDOMNUM_TAS"), nullptr);
    EXPECT_EQ(pairs->FindPair("ARDOMNUM_TASKS"), nullptr);
    EXPECT_EQ(pairs->FindPair(static_cast<const FCString*>(nullptr)), nullptr);
    pairs->SetPair("ARDOMNUM_TASK", 1010);
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "ardomnum_task=1010\n");
}

TEST(SettingsPairs, DuplicateKeysAreKeptAndOnlyTheFirstChanges) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "K=1\nk=2\n");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(Text(pairs->FindPair("K")->GetValue()), "1");
    pairs->SetPair("k", "9");
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "K=9\nk=2\n");
}

TEST(SettingsPairs, AReplacedValueIsTakenAsGivenAndANewPairTrimmed) {
    FCSettingsPairs pairs;
    pairs.SetPair(" new ", " one ");
    pairs.SetPair("NEW", "  two  ");
    EXPECT_EQ(Dump(&pairs), (std::vector<std::string>{"[new]=[  two  ]"}));
}

TEST(SettingsPairs, CharactersAboveCode255KeepOnlyTheirLowByte) {
    SettingsFolder folder;
    FCSettingsPairs pairs;
    const uint16_t units[] = {'x', 0x141, 0xE9, 0};
    FCString key("K");
    FCString value;
    value.SetUTF16(units);
    pairs.SetPair(&key, &value);
    EXPECT_TRUE(pairs.SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "K=xA\xE9\n");
}

// --- Rewriting ------------------------------------------------------------------------

// Another writer's lines come back as they were, every byte (blanks, line ends), and new or
// changed lines of ours take the line end of the file's first line, or keep their own.
TEST(SettingsRewrite, KeepsOtherWritersLinesByteForByteAndDropsLinesWithoutPairs) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt",
                 "OTHER_PLUGIN_A = alpha \r\n"
                 "\r\n"
                 "just text\r\n"
                 "  Mine_B=old\n"
                 "=orphan\n"
                 "OTHER_PLUGIN_C=x=y\n"
                 "mine_b=second\n"
                 "\tLAST = no line end");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    pairs->SetPair("MINE_B", "new");
    pairs->SetPair("MINE_D", "4");
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"),
              "OTHER_PLUGIN_A = alpha \r\n"
              "Mine_B=new\n"
              "OTHER_PLUGIN_C=x=y\n"
              "mine_b=second\n"
              "\tLAST = no line end\r\n"
              "MINE_D=4\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"});
}

// A key of blanks alone forms a pair; written as the bare "=" it would be dropped by the
// next read. Each line end of a file that has no line feed is kept too.
TEST(SettingsRewrite, ALineWithABlankKeyComesBackByteForByteAtEveryRewrite) {
    struct Case {
        const char* file;
        const char* rewritten;
    };
    const Case cases[] = {
        {"A=1\n  =blank key\n", "A=1\n  =blank key\nARDOMNUM_TASK=1001\n"},
        {"A=1\r  =blank key\r", "A=1\r  =blank key\rARDOMNUM_TASK=1001\r"},
        {"A=1\r\n\t=\r\n", "A=1\r\n\t=\r\nARDOMNUM_TASK=1001\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SettingsFolder folder;
        folder.Write("ardopluginprefs.txt", c.file);
        for (int32_t round = 0; round < 2; ++round) {
            EXPECT_TRUE(RewriteTask(1001));
            EXPECT_EQ(folder.Read("ardopluginprefs.txt"), c.rewritten) << "round " << round;
        }
    }
}

const char kOldFile[] =
    "OTHER_PLUGIN_A=alpha\r\n"
    "ARDOMNUM_TASK=1005\r\n"
    "OTHER_PLUGIN_B=beta\r\n";

void ExpectOldFileIntact(const SettingsFolder& folder) {
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), kOldFile);
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(Dump(pairs.get()), (std::vector<std::string>{"[OTHER_PLUGIN_A]=[alpha]", "[ARDOMNUM_TASK]=[1005]",
                                                           "[OTHER_PLUGIN_B]=[beta]"}));
}

TEST(SettingsRewrite, NothingPlantedInTheFolderIsFollowedOrOverwritten) {
    // Whatever stands at the name the temporary file once had (a link to a file elsewhere,
    // a dangling link, a folder) is somebody else's: the write goes round it.
    SettingsFolder folder;
    folder.Write("elsewhere", "precious");
    for (const char* planted : {"link", "dangling", "folder"}) {
        SCOPED_TRACE(planted);
        std::string tmp = folder.PathOf("ardopluginprefs.txt.tmp");
        std::string p = planted;
        if (p == "link") {
            ASSERT_EQ(symlink(folder.PathOf("elsewhere").c_str(), tmp.c_str()), 0);
        }
        if (p == "dangling") {
            ASSERT_EQ(symlink(folder.PathOf("gone").c_str(), tmp.c_str()), 0);
        }
        if (p == "folder") {
            ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
        }
        folder.Write("ardopluginprefs.txt", kOldFile);
        EXPECT_TRUE(RewriteTask(1010));
        EXPECT_EQ(folder.Read("ardopluginprefs.txt"),
                  "OTHER_PLUGIN_A=alpha\r\nARDOMNUM_TASK=1010\r\nOTHER_PLUGIN_B=beta\r\n");
        EXPECT_EQ(folder.Read("elsewhere"), "precious");
        EXPECT_FALSE(folder.Exists("gone"));
        EXPECT_EQ(folder.Entries(),
                  (std::vector<std::string>{"ardopluginprefs.txt", "ardopluginprefs.txt.tmp", "elsewhere"}));
        ASSERT_EQ(std::system(("rm -rf '" + tmp + "'").c_str()), 0);
    }
}

TEST(SettingsRewrite, AWriteThatFailsPartWayLeavesTheOldFileByteForByte) {
    // About 2 kB of new content fails only when the stream's buffer reaches the disk at the
    // end; about 10 kB already fails while the lines are written.
    for (int fillers : {40, 200}) {
        SCOPED_TRACE(fillers);
        SettingsFolder folder;
        folder.Write("ardopluginprefs.txt", kOldFile);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The file size limit makes the disk refuse everything past 1000 bytes; the
            // signal that would otherwise end the process is ignored, so the writes fail.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
            if (pairs == nullptr) _exit(4);
            pairs->SetPair("ARDOMNUM_TASK", 1010);
            for (int i = 0; i < fillers; ++i)
                pairs->SetPair(("FILLER_" + std::to_string(i)).c_str(), "0123456789012345678901234567890123456789");
            bool saved = pairs->SaveToPrefsFile();
            _exit(saved ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save must report false";
        ExpectOldFileIntact(folder);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"}) << "no temporary file left";
    }
}

TEST(SettingsRewrite, AFolderThatIsNotThereTakesNoWrite) {
    mnhost::Session session;
    session.prefsFolder = "/nonexistent-ardo-folder";
    session.Offer();
    FCSettingsPairs pairs;
    pairs.SetPair("K", "1");
    EXPECT_FALSE(pairs.SaveToPrefsFile());
}

}  // namespace

// --- Characters that the 8-bit file cannot carry ------------------------------------------

TEST(SettingsRewrite, NoTextCanEndItsLineOrTheFile) {
    // Reduced to their low byte, these would be a zero (cutting the line and its line end
    // off, so the next pair runs on), a line feed or carriage return (a new line that may hold
    // a pair of its own) and 0x1A (the end of the file to a reader in text mode).
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "OTHER_WRITER=kept\n");
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    const uint16_t prefix[] = {'a', 0x4E00, 'b', 0x010A, 'X', '=', '1', 0x010D, 0x011A, 'c', 0};
    FCString key("ARDOMNUM_PREFIX");
    FCString value;
    value.SetUTF16(prefix);
    pairs->SetPair(&key, &value);
    pairs->SetPair("ARDOMNUM_SUFFIX", "s");
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "OTHER_WRITER=kept\nARDOMNUM_PREFIX=a?b?X=1??c\nARDOMNUM_SUFFIX=s\n");
    pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->GetCount(), 3);
}

TEST(SettingsFolderText, AFolderWithACharacterAbove255OpensNothing) {
    // One byte per character cannot name such a folder: a zero low byte would even cut the
    // path to "/tmp/.../a", another file, which must stay as it is.
    SettingsFolder folder;
    folder.Write("a", "precious");
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    std::string base = folder.Folder() + "/a";
    uint16_t* units = static_cast<uint16_t*>(stream->FolderBuffer());
    size_t i = 0;
    for (; i < base.size(); ++i) units[i] = static_cast<unsigned char>(base[i]);
    units[i++] = 0x4E00;
    units[i] = 0;
    EXPECT_FALSE(stream->OpenForWriting());
    EXPECT_FALSE(stream->OpenForReading());
    EXPECT_EQ(folder.Read("a"), "precious");
}

// --- The file as other writers left it, and what stands in its place ----------------------

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace

TEST(SettingsRewrite, OtherWritersBytesComeBackExactlyAndOnlyOurTextsAreMended) {
    SettingsFolder folder;
    const std::string old = std::string("NULVAL=ab\0cd\n", 13) + std::string("KEY\0X=v\n", 8) +
                            "SUB=a\x1A"
                            "b\n";
    folder.Write("ardopluginprefs.txt", old);
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->GetCount(), 3);
    EXPECT_EQ(pairs->GetItemAt(0)->GetValue()->GetLength(), 5u);
    EXPECT_EQ(pairs->GetItemAt(1)->GetKey()->GetLength(), 5u);
    // Our own prefix is ours to mend: a zero byte in it would cut our line short.
    const uint16_t prefix[] = {'p', 0, 'q'};
    FCString key("ARDOMNUM_PREFIX");
    FCString value;
    value.SetUTF16(prefix, 3);
    pairs->SetPair(&key, &value);
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), old + "ARDOMNUM_PREFIX=p?q\n");
}

TEST(SettingsRewrite, TheFileKeepsItsPermissionBitsItsLinkAndARefusalToBeWritten) {
    SettingsFolder folder;
    for (mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        folder.Write("ardopluginprefs.txt", kOldFile);
        ASSERT_EQ(chmod(folder.PathOf("ardopluginprefs.txt").c_str(), mode), 0);
        EXPECT_TRUE(RewriteTask(1010));
        EXPECT_EQ(ModeOf(folder.PathOf("ardopluginprefs.txt")), mode);
    }

    // A settings file that is a link: the file it names is rewritten, and it stays a link.
    ASSERT_EQ(mkdir(folder.PathOf("real").c_str(), 0700), 0);
    folder.Write("real/prefs", kOldFile);
    ASSERT_EQ(chmod(folder.PathOf("real/prefs").c_str(), 0600), 0);
    std::remove(folder.PathOf("ardopluginprefs.txt").c_str());
    ASSERT_EQ(symlink("real/prefs", folder.PathOf("ardopluginprefs.txt").c_str()), 0);
    EXPECT_TRUE(RewriteTask(1011));
    struct stat info;
    ASSERT_EQ(lstat(folder.PathOf("ardopluginprefs.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder.Read("real/prefs"), "OTHER_PLUGIN_A=alpha\r\nARDOMNUM_TASK=1011\r\nOTHER_PLUGIN_B=beta\r\n");
    EXPECT_EQ(ModeOf(folder.PathOf("real/prefs")), 0600u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"ardopluginprefs.txt", "real"}));

    // A read-only file is not written, even by a user whom the system would let.
    ASSERT_EQ(chmod(folder.PathOf("real/prefs").c_str(), 0444), 0);
    EXPECT_FALSE(RewriteTask(1012));
    EXPECT_EQ(folder.Read("real/prefs"), "OTHER_PLUGIN_A=alpha\r\nARDOMNUM_TASK=1011\r\nOTHER_PLUGIN_B=beta\r\n");
}

TEST(SettingsFiles, OnlyARegularFileIsReadOrRewritten) {
    // A FIFO would block the session for ever when opened; a device or a folder is no file
    // of settings. Each counts as missing and stays what it is.
    alarm(60);  // a blocking open ends the test instead of hanging it
    SettingsFolder folder;
    struct Case {
        const char* what;
        std::function<int(const std::string&)> make;
        bool fifo;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }, true},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); }, false},
        {"device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"ardopluginprefs.txt", "ardopluginoptions.txt"})
            ASSERT_EQ(c.make(folder.PathOf(name)), 0);
        EXPECT_FALSE(ReadSettingsFile(true));
        EXPECT_FALSE(FindOptionsSetting("ARDOMEASURENUMBERS_WINDOWSHADE"));
        EXPECT_FALSE(RewriteTask(1001));
        struct stat info;
        ASSERT_EQ(lstat(folder.PathOf("ardopluginprefs.txt").c_str(), &info), 0);
        if (c.fifo) {
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"ardopluginoptions.txt", "ardopluginprefs.txt"}));
        ASSERT_EQ(std::system(("rm -rf '" + folder.Folder() + "'/*").c_str()), 0);
    }
    alarm(0);
}

TEST(SettingsFiles, LargeFilesReadAndRewriteToTheSamePairs) {
    // Sizes that made reading and rewriting take a minute while growth and trimming were
    // quadratic, kept within the bound of a settings file; the pairs must come out as with
    // small files.
    SettingsFolder folder;
    std::string file(60000, '\n');
    file += "A=" + std::string(30000, ' ') + "value" + std::string(30000, '\t') + "\n";
    for (int i = 0; i < 12000; ++i) file += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    ASSERT_LE(file.size(), FCFileStream::kMostSettingsBytes);
    folder.Write("ardopluginprefs.txt", file);
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->GetCount(), 12001);
    EXPECT_EQ(Text(pairs->GetItemAt(0)->GetValue()), "value");
    EXPECT_EQ(Text(pairs->GetItemAt(12000)->GetKey()), "K11999");
    pairs->SetPair("K11999", "last");
    EXPECT_TRUE(pairs->SaveToPrefsFile());
    std::string expected = "A=" + std::string(30000, ' ') + "value" + std::string(30000, '\t') + "\n";
    for (int i = 0; i < 11999; ++i) expected += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    expected += "K11999=last\n";
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), expected);
}

// A file past the bound of a settings file, or one that is there and cannot be read, is
// not read and never rewritten: the defaults stay, the file keeps every byte, and no other
// file appears beside it. Only a file that is not there starts from nothing.
TEST(SettingsFiles, AFileTooLargeOrUnreadableIsLeftExactlyAsItIs) {
    const size_t bound = FCFileStream::kMostSettingsBytes;
    const std::string pair = "OTHER_KEY=1\nARDOMEASURENUMBERS_WINDOWSHADE=1\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool unreadable;  // mode 0222 instead of too large
    };
    const Case cases[] = {
        {"line feeds", pair + std::string(bound, '\n'), false},
        {"one line", pair + "X=" + std::string(bound, 'a'), false},
        {"zero bytes", pair + std::string(bound, '\0'), false},
        {"mode 0222", pair, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadable && geteuid() == 0) continue;  // whoever is root reads it all the same
        SettingsFolder folder;
        for (const char* name : {"ardopluginprefs.txt", "ardopluginoptions.txt"}) {
            folder.Write(name, c.bytes);
            if (c.unreadable) {
                ASSERT_EQ(chmod(folder.PathOf(name).c_str(), 0222), 0);
            }
        }
        bool unreadable = false;
        EXPECT_FALSE(ReadSettingsFile(true, &unreadable));
        EXPECT_TRUE(unreadable);
        EXPECT_FALSE(FindOptionsSetting("ARDOMEASURENUMBERS_WINDOWSHADE"));
        EXPECT_FALSE(ReadWindowShadeOption());
        GetTaskSettings().fontSize = 20;
        TaskWindowGeometry geometry;
        EXPECT_FALSE(LoadTaskSettings(&geometry));
        EXPECT_EQ(GetTaskSettings().fontSize, 20);
        EXPECT_FALSE(SaveTaskSettings(geometry));
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"ardopluginoptions.txt", "ardopluginprefs.txt"}));
        if (c.unreadable) {
            ASSERT_EQ(chmod(folder.PathOf("ardopluginprefs.txt").c_str(), 0644), 0);
        }
        EXPECT_TRUE(folder.Read("ardopluginprefs.txt") == c.bytes) << "the file was changed";
    }

    // At the bound the file is read, and a rewrite that would pass it keeps the old file.
    SettingsFolder folder;
    std::string full = pair + std::string(bound - pair.size() - 8, '\n') + "ZZ=last\n";
    ASSERT_EQ(full.size(), bound);
    folder.Write("ardopluginprefs.txt", full);
    bool unreadable = true;
    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true, &unreadable);
    ASSERT_NE(pairs, nullptr);
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(Dump(pairs.get()),
              (std::vector<std::string>{"[OTHER_KEY]=[1]", "[ARDOMEASURENUMBERS_WINDOWSHADE]=[1]", "[ZZ]=[last]"}));
    pairs->SetPair("LONG", std::string(bound, 'v').c_str());
    EXPECT_FALSE(pairs->SaveToPrefsFile());
    EXPECT_TRUE(folder.Read("ardopluginprefs.txt") == full);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"});

    // A missing file is no unreadable one.
    ASSERT_EQ(unlink(folder.PathOf("ardopluginprefs.txt").c_str()), 0);
    EXPECT_FALSE(ReadSettingsFile(true, &unreadable));
    EXPECT_FALSE(unreadable);
}

TEST(SettingsFiles, AFileThatGrowsWhileItIsReadIsCutOffAtTheBound) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "A=1\n");
    std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
    ASSERT_TRUE(stream->OpenForReading());
    {
        std::ofstream grow(folder.PathOf("ardopluginprefs.txt"), std::ios::binary | std::ios::app);
        grow << std::string(FCFileStream::kMostSettingsBytes, '\n');
    }
    std::unique_ptr<FCStrings> lines = stream->ReadAllLines();
    EXPECT_TRUE(stream->ReadFailed());
    EXPECT_LE(lines->GetCount(), static_cast<int32_t>(FCFileStream::kMostSettingsBytes) + 1);
}

// A write cut off half-way (its process ended) leaves its temporary file behind; the next
// write removes it, and every other one that no writer holds, but none that a writer is
// still filling and nothing that is not one of this file's temporary files.
TEST(SettingsRewrite, TheNextWriteRemovesAbandonedTemporaryFilesOnly) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "OTHER=1\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<FCTextFileStream> stream = CreateSettingsStream(true);
        FCString half("OTHER=1\nARDOMNUM_TA");
        _exit(stream->OpenForWriting() && stream->WriteString(&half) && std::fflush(nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> left = folder.Entries();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(left[1].size(), std::string("ardopluginprefs.txt.0123456789abcdef.tmp").size()) << left[1];

    folder.Write("ardopluginprefs.txt.00000000000000aa.tmp", "an older one");
    const std::vector<std::string> kept = {"ardopluginoptions.txt.00000000000000bb.tmp",
                                           "ardopluginprefs.txt.00000000000000AA.tmp", "ardopluginprefs.txt.0a.tmp",
                                           "ardopluginprefs.txt.00000000000000cc.tmp.x"};
    for (const std::string& name : kept) folder.Write(name, "not ours");
    folder.Write("target", "a link's target");
    ASSERT_EQ(
        symlink(folder.PathOf("target").c_str(), folder.PathOf("ardopluginprefs.txt.00000000000000dd.tmp").c_str()), 0);
    // One a writer is filling now: it holds the lock.
    folder.Write("ardopluginprefs.txt.00000000000000ee.tmp", "being written");
    const int held = open(folder.PathOf("ardopluginprefs.txt.00000000000000ee.tmp").c_str(), O_WRONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_TRUE(RewriteTask(1001));
    std::vector<std::string> expected = kept;
    for (const char* name : {"ardopluginprefs.txt", "ardopluginprefs.txt.00000000000000dd.tmp",
                             "ardopluginprefs.txt.00000000000000ee.tmp", "target"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "OTHER=1\nARDOMNUM_TASK=1001\n");
    EXPECT_EQ(folder.Read("target"), "a link's target");
    close(held);
}

namespace {

void Age(const std::string& path) {
    const struct timespec old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

// A settings file that is a link is rewritten where it points, but the folder it points into
// is someone else's: files there that look like our temporary files are not ours to remove.
// In the host's folder, a link that has our temporary file's name is no file of ours either.
TEST(SettingsRewrite, TheCleanUpTouchesNothingInALinksFolderNorThroughALink) {
    SettingsFolder folder;
    ASSERT_EQ(mkdir(folder.PathOf("other").c_str(), 0700), 0);
    folder.Write("other/config.txt", "OTHER=1\n");
    const std::vector<std::string> decoys = {"other/config.txt.0123456789abcdef.tmp",
                                             "other/config.txt.fedcba9876543210.tmp", "victim"};
    for (const std::string& name : decoys) {
        folder.Write(name, "not ours");
        Age(folder.PathOf(name));
    }
    ASSERT_EQ(symlink("other/config.txt", folder.PathOf("ardopluginprefs.txt").c_str()), 0);
    ASSERT_EQ(symlink("victim", folder.PathOf("ardopluginprefs.txt.aaaaaaaaaaaaaaaa.tmp").c_str()), 0);
    Age(folder.PathOf("ardopluginprefs.txt.aaaaaaaaaaaaaaaa.tmp"));
    // One of ours, abandoned long ago: it goes.
    folder.Write("ardopluginprefs.txt.bbbbbbbbbbbbbbbb.tmp", "OTHER=1\nARDOMNUM_TA");
    Age(folder.PathOf("ardopluginprefs.txt.bbbbbbbbbbbbbbbb.tmp"));

    EXPECT_TRUE(RewriteTask(1005));
    for (const std::string& name : decoys) EXPECT_EQ(folder.Read(name), "not ours") << name;
    struct stat info;
    ASSERT_EQ(lstat(folder.PathOf("ardopluginprefs.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder.Read("other/config.txt"), "OTHER=1\nARDOMNUM_TASK=1005\n");
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"ardopluginprefs.txt", "ardopluginprefs.txt.aaaaaaaaaaaaaaaa.tmp", "other",
                                        "victim"}));
}

namespace {

// Another program at work on the file: each time a rewrite has written its temporary file
// and is about to look whether the file changed, it adds a key of its own, for the first
// rounds only (a program that never stops has the last word after a few rounds).
int gOtherWrites = 0;
int gOtherRounds = 0;
std::string gOtherPath;

void OtherWriterAddsAKey() {
    if (gOtherRounds >= gOtherWrites) return;
    ++gOtherRounds;
    std::ofstream(gOtherPath, std::ios::binary | std::ios::app)
        << "OTHER_" << gOtherRounds << "=" << gOtherRounds << "\n";
}

}  // namespace

TEST(SettingsRewrite, AnotherWritersKeysAddedDuringTheSaveAreKept) {
    SettingsFolder folder;
    for (int writes : {1, 3, 7}) {
        SCOPED_TRACE(writes);
        folder.Write("ardopluginprefs.txt", "FIRST=1\n");
        gOtherWrites = writes;
        gOtherRounds = 0;
        gOtherPath = folder.PathOf("ardopluginprefs.txt");
        gSettingsBeforeCheck = &OtherWriterAddsAKey;
        TaskWindowGeometry geometry;
        const bool saved = SaveTaskSettings(geometry);
        gSettingsBeforeCheck = nullptr;
        EXPECT_TRUE(saved);
        const std::string file = folder.Read("ardopluginprefs.txt");
        EXPECT_EQ(file.compare(0, 8, "FIRST=1\n"), 0) << file;
        for (int i = 1; i <= writes; ++i)
            EXPECT_NE(file.find("OTHER_" + std::to_string(i) + "=" + std::to_string(i) + "\n"), std::string::npos)
                << i << "\n"
                << file;
        EXPECT_NE(file.find("ARDOMNUM_FONTSTYLE_STYLESCOPE=0\n"), std::string::npos);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"});
    }

    // One that never stops: after a few rounds the save is given up, and the file is the
    // other writer's to the last key; the user is told why the settings were not saved.
    folder.Write("ardopluginprefs.txt", "FIRST=1\n");
    gOtherWrites = 1000;
    gOtherRounds = 0;
    gSettingsBeforeCheck = &OtherWriterAddsAKey;
    SettingsTrouble trouble;
    const bool saved = SaveTaskSettings(TaskWindowGeometry(), &trouble);
    gSettingsBeforeCheck = nullptr;
    EXPECT_FALSE(saved);
    EXPECT_EQ(trouble.unsaved, SettingsSaveTrouble::kChanged);
    EXPECT_EQ(Text(&trouble.path), folder.PathOf("ardopluginprefs.txt"));
    EXPECT_LT(gOtherRounds, 1000);
    std::string expected = "FIRST=1\n";
    for (int i = 1; i <= gOtherRounds; ++i) expected += "OTHER_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), expected);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"});
}

namespace {

// A second writer of ours, started at the last instant of a save, after its look for changes
// and before its replacement: it must wait for the lock instead of reading the file the
// first one is about to replace, and so writing over the first one's keys.
std::thread gSecond;
std::atomic<int> gSecondState{0};  // 1 waiting for the lock, 2 done
FCTextFileStream* gSecondStream = nullptr;
// Set by the second writer's own thread: its handle may not be assigned yet when it first
// meets the lock.
thread_local bool tSecondWriter = false;

void SecondWriterSaves() {
    gSettingsBeforeReplace = nullptr;
    gSecond = std::thread([] {
        tSecondWriter = true;
        RewritePrefsFile(gSecondStream, [](FCSettingsPairs* pairs) { pairs->SetPair("SECOND", 2); });
        gSecondState = 2;
    });
    // No clock: the second writer either says it waits for the lock, or finishes.
    while (gSecondState == 0) std::this_thread::yield();
}

void SecondWriterWaits() {
    if (tSecondWriter) gSecondState = 1;
}

}  // namespace

TEST(SettingsRewrite, OurOwnWritersNeverLoseEachOthersKeys) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "FIRST=1\n");
    // Both streams are made here, where the host is asked for the folder.
    std::unique_ptr<FCTextFileStream> first(CreateSettingsStream(true));
    std::unique_ptr<FCTextFileStream> second(CreateSettingsStream(true));
    gSecondStream = second.get();
    gSecondState = 0;
    gSettingsBeforeReplace = &SecondWriterSaves;
    gSettingsLockBusy = &SecondWriterWaits;
    const PrefsRewrite result =
        RewritePrefsFile(first.get(), [](FCSettingsPairs* pairs) { pairs->SetPair("ARDOMNUM_TASK", 1003); });
    gSecond.join();
    gSettingsBeforeReplace = nullptr;
    gSettingsLockBusy = nullptr;
    EXPECT_EQ(result, PrefsRewrite::kWritten);
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "FIRST=1\nARDOMNUM_TASK=1003\nSECOND=2\n");
}

// The rewrite reads and writes the one file it names: a host that names no folder gets no
// write, whatever it names later.
TEST(SettingsRewrite, ARewriteThatCouldNotReadWritesNothing) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "OTHER=1\n");
    folder.session.failing["FX_GetFinalePath"].calls = {1};
    TaskWindowGeometry geometry;
    SettingsTrouble trouble;
    EXPECT_FALSE(SaveTaskSettings(geometry, &trouble));
    EXPECT_FALSE(trouble.unreadable);
    EXPECT_EQ(folder.session.CallsTo("FX_GetFinalePath"), 1);
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), "OTHER=1\n");
    EXPECT_TRUE(SaveTaskSettings(geometry, &trouble));
    EXPECT_EQ(folder.Read("ardopluginprefs.txt").compare(0, 8, "OTHER=1\n"), 0);
}

// Another process looks for the file all the time it is rewritten again and again: it must
// find the old file or the new one at every look, never none (a program that takes a missing
// file for a new one would start afresh and lose every key), and nothing of the replacements
// may stay behind.
TEST(SettingsRewrite, AnotherProcessFindsTheFileAtEveryMomentOfTheReplacement) {
    SettingsFolder folder;
    folder.Write("ardopluginprefs.txt", "OTHER=1\n");
    int done[2], counts[2];
    ASSERT_EQ(pipe(done), 0);
    ASSERT_EQ(pipe(counts), 0);
    std::fflush(nullptr);
    const pid_t watcher = fork();
    ASSERT_GE(watcher, 0);
    if (watcher == 0) {
        close(done[1]);
        fcntl(done[0], F_SETFL, O_NONBLOCK);
        const std::string path = folder.PathOf("ardopluginprefs.txt");
        long looks = 0, missing = 0;
        char byte;
        while (read(done[0], &byte, 1) < 0) {
            const int fd = open(path.c_str(), O_RDONLY);
            ++looks;
            if (fd >= 0)
                close(fd);
            else if (errno == ENOENT)
                ++missing;
        }
        const std::string said = std::to_string(looks) + " " + std::to_string(missing);
        _exit(write(counts[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(counts[1]);
    close(done[0]);
    for (int32_t i = 0; i < 200; ++i) ASSERT_TRUE(RewriteTask(1001 + i % 24));
    ASSERT_EQ(write(done[1], "x", 1), 1);
    close(done[1]);
    char said[64] = {};
    ASSERT_GT(read(counts[0], said, sizeof said - 1), 0);
    close(counts[0]);
    int status = 0;
    ASSERT_EQ(waitpid(watcher, &status, 0), watcher);
    long looks = 0, missing = -1;
    ASSERT_EQ(std::sscanf(said, "%ld %ld", &looks, &missing), 2);
    EXPECT_GT(looks, 200) << "the watcher hardly looked";
    EXPECT_EQ(missing, 0) << "of " << looks << " looks";
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ardopluginprefs.txt"});
}
