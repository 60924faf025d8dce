// A user at the development host with the plug-in loaded from its built library: the task
// window is opened through the plug-in's entry point, and the test looks at the dialog the
// host shows (items, texts, rectangles) and at the settings folder the host names.
#ifndef ARDO_TESTS_TASKWINDOW_WINDOW_FIXTURE_H
#define ARDO_TASKWINDOW_WINDOW_FIXTURE_H

#include "host/core/runner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace twtest {

// Forty measures, two staves, four regions, measures 1 to 40 selected.
inline const char kDocument[] = R"({
  "measures": 40, "staves": [1, 2],
  "fonts": {"1": "Times New Roman", "2": "Arial"},
  "measureNumberFont": {"font": 2, "size": 10, "effects": 0},
  "regions": [
    {"id": 1, "first": 1, "last": 10, "startNumber": 1},
    {"id": 2, "first": 11, "last": 20, "startNumber": 11},
    {"id": 3, "first": 21, "last": 30, "startNumber": 21},
    {"id": 4, "first": 31, "last": 40, "startNumber": 31}
  ],
  "selection": {"measures": [1, 40], "slots": [1, 2]}
})";

// The task window's items.
enum Item : int {
    kApply = 1,
    kClose = 2,
    kTasksLabel = 101,
    kTree = 102,
    kLabel1 = 103,
    kPopup1 = 104,
    kLabel2 = 105,
    kField1 = 106,
    kCheck1 = 107,
    kCheck2 = 108,
    kCheck3 = 109,
    kPopup2 = 110,
    kField2 = 111,
    kLabel3 = 112,
    kPopup3 = 113,
    kLabel4 = 114,
    kField3 = 115,
    kAreaMarker = 116,
    kDescription = 119,
};
inline const int kTaskControls[13] = {kLabel1, kPopup1, kLabel2, kField1, kCheck1, kCheck2, kCheck3,
                                      kPopup2, kField2, kLabel3, kPopup3, kLabel4, kField3};

// A folder of its own for the settings files, removed with the object.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "twtest-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        char* made = mkdtemp(buffer.data());
        if (made != nullptr) path = made;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
    bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name));
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The file's lines as key and value, in order (the file keeps "KEY=VALUE" lines).
    std::vector<std::pair<std::string, std::string>> Pairs(const std::string& name) const {
        std::vector<std::pair<std::string, std::string>> out;
        std::istringstream lines(Read(name));
        std::string line;
        while (std::getline(lines, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            size_t eq = line.find('=');
            if (eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        return out;
    }
    std::map<std::string, std::string> Map(const std::string& name) const {
        std::map<std::string, std::string> out;
        for (auto& p : Pairs(name)) out.emplace(p.first, p.second);
        return out;
    }
};

inline const char kPrefsFile[] = "ardopluginprefs.txt";
inline const char kOptionsFile[] = "ardopluginoptions.txt";

// One session of the host with the plug-in, its settings in `prefs`.
struct WindowSession {
    TempFolder prefs;
    std::unique_ptr<mnhost::HostRun> run;
    std::string error;

    explicit WindowSession(const std::string& document = kDocument, mnhost::SessionOptions options = {}) {
        mnhost::Document doc;
        if (!mnhost::ParseDocument(document, "document.json", &doc, &error)) {
            ADD_FAILURE() << error;
            return;
        }
        options.pluginPath = ARDO_PLUGIN_PATH;
        options.prefs = prefs.path;
        run = std::make_unique<mnhost::HostRun>(std::move(doc), options);
    }

    bool Start() { return run && run->Start(&error); }
    // Starts the host, loads the plug-in and opens the window.
    bool Open() {
        if (!Start() || !run->Load(&error)) return false;
        run->Invoke();
        return Dialog() != nullptr;
    }

    mnhost::User& User() { return *run->GetUser(); }
    mnhost::Session& Session() { return run->GetSession(); }
    HWND Dialog() { return run && run->GetUser() ? User().Dialog() : nullptr; }
    bool Select(const std::string& node) { return User().SelectTreeNode(node); }

    HWND ItemOf(int id) {
        HWND d = Dialog();
        return d != nullptr ? GetDlgItem(d, id) : nullptr;
    }
    bool Visible(int id) {
        HWND h = ItemOf(id);
        return h != nullptr && IsWindowVisible(h);
    }
    std::string Text(int id) { return User().TextOf(id); }
    // The item's rectangle in the dialog's client coordinates.
    RECT Rect(int id) {
        RECT r{0, 0, 0, 0};
        HWND h = ItemOf(id);
        if (h == nullptr) return r;
        GetWindowRect(h, &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(Dialog(), &tl);
        ScreenToClient(Dialog(), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    }
    RECT WindowRect() {
        RECT r{0, 0, 0, 0};
        if (Dialog() != nullptr) GetWindowRect(Dialog(), &r);
        return r;
    }
    std::vector<std::string> Entries(int id) {
        std::vector<std::string> out;
        HWND h = ItemOf(id);
        if (h == nullptr) return out;
        LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            uint16_t text[256] = {0};
            SendMessageW(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            std::u16string wide;
            for (uint16_t* p = text; *p != 0; ++p) wide.push_back(static_cast<char16_t>(*p));
            out.push_back(mnhost::Utf8FromUtf16(wide));
        }
        return out;
    }
    // The popup's selected entry counted from 1; 0 when none.
    int Picked(int id) {
        HWND h = ItemOf(id);
        return h == nullptr ? -1 : static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0)) + 1;
    }
    // The tree node selected now, by its text; empty when none.
    std::string SelectedNode() {
        HTREEITEM selected = User().SelectedTreeItem();
        for (const auto& e : User().TreeItems())
            if (e.item == selected) return e.text;
        return std::string();
    }
    // The task controls shown now, as item ids in field order.
    std::vector<int> ShownTaskControls() {
        std::vector<int> out;
        for (int id : kTaskControls)
            if (Visible(id)) out.push_back(id);
        return out;
    }
};

}  // namespace twtest

#endif
