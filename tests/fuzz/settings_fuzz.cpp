// The settings file reader and its rewrite, on any file content, through the development
// host's settings folder. Whatever the file holds, the rewrite keeps every pair as it was
// read (another writer's lines byte for byte, a key of blanks alone included),
// this plug-in's values come back mended and trimmed, and the task settings load and save.
#include "host/core/session.h"
#include "settings/fcsettingspairs.h"
#include "shell/exports.h"
#include "taskwindow/tasksettings.h"
#include "tests/fuzz/fuzz_input.h"

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The host, and a settings folder of its own for each input: libFuzzer may end the process
// without running destructors, so nothing is left standing between two inputs.
struct Host {
    mnhost::Session session;
    Host() {
        session.hostVersion = 0x12050000;
        session.Offer();
        FinaleExtensionVersion(0x12050000);
    }
};

struct Folder {
    std::string path;
    explicit Folder(mnhost::Session& session) {
        // In memory where the system has it: the rewrite flushes every file to its disk.
        char pattern[] = "/dev/shm/ardo-settings-fuzz-XXXXXX";
        char fallback[] = "/tmp/ardo-settings-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) made = mkdtemp(fallback);
        FUZZ_CHECK(made != nullptr);
        path = made;
        session.prefsFolder = path;
    }
    ~Folder() {
        unlink((path + "/ardopluginprefs.txt").c_str());
        FUZZ_CHECK(rmdir(path.c_str()) == 0);  // the rewrite left nothing else behind
    }
};

std::u16string Units(FCString* text) {
    const uint16_t* units = text->GetBuffer();
    return units == nullptr ? std::u16string() : std::u16string(units, units + text->GetLength());
}

// What one of our texts reads back as: its low bytes, with the bytes that would end a line,
// the text or the file shown as "?", trimmed as every value is.
std::u16string OwnReadBack(const std::u16string& text) {
    std::u16string out;
    for (char16_t unit : text) {
        char16_t low = unit & 0xFF;
        out.push_back(low == 0 || low == '\n' || low == '\r' || low == 0x1A ? u'?' : low);
    }
    auto blank = [](char16_t c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
    while (!out.empty() && blank(out.back())) out.pop_back();
    size_t lead = 0;
    while (lead < out.size() && blank(out[lead])) lead++;
    return out.substr(lead);
}

struct Pair {
    std::u16string key, value;
};

std::vector<Pair> Pairs(FCSettingsPairs* pairs) {
    std::vector<Pair> out;
    for (int32_t i = 0; pairs != nullptr && i < pairs->GetCount(); ++i)
        out.push_back({Units(pairs->GetItemAt(i)->GetKey()), Units(pairs->GetItemAt(i)->GetValue())});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host host;
    Folder folder(host.session);
    FuzzInput input(data, size);
    // The first bytes: the length of a prefix of ours and the prefix; the rest is the file.
    size_t prefixLength = input.Byte() % 32;
    std::string prefixBytes = input.Bytes(prefixLength);
    std::string file = input.Bytes(size);
    {
        std::ofstream out(folder.path + "/ardopluginprefs.txt", std::ios::binary | std::ios::trunc);
        out << file;
    }

    std::unique_ptr<FCSettingsPairs> pairs = ReadSettingsFile(true);
    FUZZ_CHECK(pairs != nullptr);
    std::u16string prefix;
    for (unsigned char c : prefixBytes) prefix.push_back(static_cast<char16_t>(c | (c & 0x80 ? 0x100 : 0)));
    FCString key("ARDOMNUM_PREFIX");
    FCString value;
    std::vector<uint16_t> units(prefix.begin(), prefix.end());
    value.SetUTF16(units.data(), static_cast<uint32_t>(units.size()));
    pairs->SetPair(&key, &value);
    pairs->SetPair("ARDOMNUM_TASK", 1005);

    std::vector<Pair> expected;
    for (int32_t i = 0; i < pairs->GetCount(); ++i) {
        FCSettingsPair* pair = pairs->GetItemAt(i);
        Pair p{Units(pair->GetKey()), Units(pair->GetValue())};
        if (!pair->IsValueFromFile()) p.value = OwnReadBack(p.value);
        expected.push_back(p);
    }
    FUZZ_CHECK(pairs->SaveToPrefsFile());

    std::unique_ptr<FCSettingsPairs> again = ReadSettingsFile(true);
    std::vector<Pair> read = Pairs(again.get());
    FUZZ_CHECK(read.size() == expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(read[i].key == expected[i].key);
        FUZZ_CHECK(read[i].value == expected[i].value);
    }

    // The task settings from the same file, and back.
    ResetTaskSettings();
    TaskWindowGeometry geometry;
    FUZZ_CHECK(LoadTaskSettings(&geometry));
    FUZZ_CHECK(SaveTaskSettings(geometry));
    return 0;
}
