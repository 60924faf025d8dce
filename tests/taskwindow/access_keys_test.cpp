// Access keys: every label the window shows, Apply and Close carry one (the letter after
// "&"), and no two in one task's view share a letter, or Alt + the letter would reach only
// the first of them. The one exception is the unit after a field ("%"), which labels nothing.
#include "tests/taskwindow/window_fixture.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace twtest {
namespace {

// The access keys of a text: each "&" that is not the "&&" of a plain ampersand, upper case
// for Latin letters (Alt+S and Alt+s are one key).
std::vector<std::string> AccessKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        size_t n = 1;
        unsigned char lead = static_cast<unsigned char>(text[i + 1]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        std::string key = text.substr(i + 1, n);
        if (n == 1) key[0] = static_cast<char>(std::toupper(lead));
        keys.push_back(key);
    }
    return keys;
}

bool IsUnit(const std::string& text) { return text == "%"; }

// The clashes and the labels without a key in the window's current view, one line each.
std::vector<std::string> ViewFaults(WindowSession& s, const std::string& view) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> owner;
    const int items[] = {kTasksLabel, kLabel1, kLabel2, kLabel3, kLabel4, IDOK, IDCANCEL};
    for (int id : items) {
        if (!s.Visible(id)) continue;
        const std::string text = s.Text(id);
        if (IsUnit(text)) continue;
        const std::vector<std::string> keys = AccessKeys(text);
        if (keys.size() != 1) {
            faults.push_back(view + ": \"" + text + "\" has " + std::to_string(keys.size()) + " access keys");
            continue;
        }
        auto [it, fresh] = owner.emplace(keys[0], text);
        if (!fresh) faults.push_back(view + ": \"" + text + "\" and \"" + it->second + "\" share " + keys[0]);
    }
    return faults;
}

TEST(AccessKeys, TheKeysOfAText) {
    EXPECT_EQ(AccessKeys("&Tasks:"), std::vector<std::string>{"T"});
    EXPECT_EQ(AccessKeys("Number Style &scope:"), std::vector<std::string>{"S"});
    EXPECT_EQ(AccessKeys("Fish && Chips"), std::vector<std::string>{});
    EXPECT_EQ(AccessKeys("&A &B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(AccessKeys("\xE5\xB0\x8F(&M):"), std::vector<std::string>{"M"});
}

TEST(AccessKeys, EveryLabelAndButtonHasOneAndNoneClashInATasksViewInEveryLanguage) {
    for (const char* language : {"en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "ja-JP"}) {
        SCOPED_TRACE(language);
        mnhost::SessionOptions options;
        options.language = language;
        WindowSession s(kDocument, options);
        ASSERT_TRUE(s.Open()) << s.error;
        std::vector<std::string> faults;
        int views = 0;
        for (const mnhost::User::TreeEntry& e : s.User().TreeItems()) {
            ASSERT_TRUE(s.User().SelectTreeItem(e.item));
            ++views;
            for (const std::string& f : ViewFaults(s, e.text)) faults.push_back(f);
        }
        EXPECT_EQ(views, 29);
        EXPECT_TRUE(faults.empty()) << [&] {
            std::string all;
            for (const std::string& f : faults) all += f + "\n";
            return all;
        }();
    }
}

}  // namespace
}  // namespace twtest
