// Alt and a letter through the input queue and the dialog manager: the system key messages
// and their character, and the access keys of the dialog's labels and buttons.
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"

using namespace testsupport;

namespace {

// The order of the controls is part of the tests: a label's key leads to a later control, so &Name
// reaches field 101 past the plain label 99, and &Kappa reaches 104 because field 103 is disabled.
// Labels 105, 107 and 108 and button 113 are there for keys that must find nothing, and 111 and
// 112 share the letter D.
const char kScript[] = R"(12 DIALOGEX 0, 0, 260, 200
STYLE 0x90CC0048
CAPTION "Access keys"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "&Name:", 100, "Static", 0x50020000, 10, 10, 60, 8
    CONTROL "plain", 99, "Static", 0x50020000, 10, 20, 60, 8
    CONTROL "", 101, "Edit", 0x50810080, 80, 10, 60, 12
    CONTROL "&Kappa:", 102, "Static", 0x50020000, 10, 30, 60, 8
    CONTROL "", 103, "Edit", 0x58810080, 80, 30, 60, 12
    CONTROL "", 104, "Edit", 0x50810080, 80, 45, 60, 12
    CONTROL "&&Rr", 105, "Static", 0x50020000, 10, 60, 60, 8
    CONTROL "", 106, "Edit", 0x50810080, 80, 60, 60, 12
    CONTROL "&Quiet", 107, "Static", 0x50020080, 10, 75, 60, 8
    CONTROL "&Hidden", 108, "Static", 0x50020000, 10, 90, 60, 8
    CONTROL "", 114, "Edit", 0x50810080, 80, 90, 60, 12
    CONTROL "&Go", 109, "Button", 0x50010000, 10, 105, 40, 14
    CONTROL "&Check", 110, "Button", 0x50010003, 60, 105, 60, 10
    CONTROL "&Dup one", 111, "Button", 0x50010000, 10, 125, 40, 14
    CONTROL "&Dup two", 112, "Button", 0x50010000, 60, 125, 40, 14
    CONTROL "&Zed", 113, "Button", 0x58010000, 110, 125, 40, 14
    CONTROL "&Apply", 1, "Button", 0x50010001, 150, 180, 40, 14
    CONTROL "Cl&ose", 2, "Button", 0x50010000, 200, 180, 40, 14
END
)";

// The hook is a plain function, so the count is a global; SetUp sets it back to zero for each
// test.
int gBeeps = 0;
void CountBeep(void*, UINT) { ++gBeeps; }

struct KeyMessage {
    UINT message;
    WPARAM key;
    bool altBit;   // lParam bit 29
    bool altDown;  // GetKeyState(VK_MENU) as the message is handled
    bool operator==(const KeyMessage& o) const {
        return message == o.message && key == o.key && altBit == o.altBit && altDown == o.altDown;
    }
};

// GoogleTest uses this operator to print the messages of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& out, const KeyMessage& k) {
    return out << "{0x" << std::hex << k.message << ", 0x" << k.key << std::dec << ", bit29 " << k.altBit << ", Alt "
               << k.altDown << "}";
}

class AccessKeys : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_ = OpenRecordingDialog("ACCESSKEYS", 12, kScript, &rec_);
        ASSERT_NE(dialog_, nullptr);
        gBeeps = 0;
        ArdoSetBeepHook(CountBeep, nullptr);
    }
    void TearDown() override {
        ArdoSetBeepHook(nullptr, nullptr);
        CloseRecording(dialog_);
    }
    // Keys down in the order given, then up in the reverse order, as one SendInput.
    void Chord(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        auto add = [&](WORD k, bool up) { inputs.push_back(KeyInput(k, up)); };
        for (WORD k : keys) add(k, false);
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) add(*k, true);
        ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
        Pump();
    }
    // The letter must be a capital, since the virtual key of a letter is the code of its capital;
    // a small one would name another key.
    void Alt(char letter) { Chord({VK_MENU, static_cast<WORD>(letter)}); }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Messages are noted before the dialog manager sees them, as it may use them up. The
            // range includes WM_CHAR, so a test that expects only key downs and ups also shows
            // that no character was made. GetKeyState follows the messages taken from the queue,
            // so it gives the state at each message although the whole chord was sent at once.
            if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR && msg.message != 0x0103)
                keys_.push_back(
                    KeyMessage{msg.message, msg.wParam, (msg.lParam & (1L << 29)) != 0, GetKeyState(VK_MENU) < 0});
            // A true result means that the dialog manager has dealt with the message, and
            // translating or dispatching it again would handle it twice. The window is checked
            // first because an earlier message may have closed it.
            if (IsWindow(dialog_) && IsDialogMessageW(dialog_, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }
    // The high word of a recorded command is the notification and the low word the control, so
    // other notifications, such as those of the edit fields, are left out. The order of the clicks
    // is kept.
    std::vector<WORD> Clicks() const {
        std::vector<WORD> out;
        for (WPARAM w : rec_.commands)
            if (HIWORD(w) == BN_CLICKED) out.push_back(LOWORD(w));
        return out;
    }
    Recorder rec_;
    HWND dialog_ = nullptr;
    std::vector<KeyMessage> keys_;
};

TEST_F(AccessKeys, AltHeldMakesSystemKeysAndTheLetterASystemCharacter) {
    Alt('N');
    // Alt's release after another key is an ordinary key up (Alt alone would open the menu
    // bar); the character is the small letter.
    EXPECT_EQ(keys_, (std::vector<KeyMessage>{{WM_SYSKEYDOWN, VK_MENU, true, true},
                                              {WM_SYSKEYDOWN, 'N', true, true},
                                              {WM_SYSCHAR, 'n', true, true},
                                              {WM_SYSKEYUP, 'N', true, true},
                                              {WM_KEYUP, VK_MENU, false, false}}));
    // The list grows over all chords of a test, so it is emptied before each new expectation.
    keys_.clear();
    Chord({VK_MENU});
    EXPECT_EQ(keys_,
              (std::vector<KeyMessage>{{WM_SYSKEYDOWN, VK_MENU, true, true}, {WM_SYSKEYUP, VK_MENU, false, false}}));
    keys_.clear();
    Chord({VK_CONTROL, VK_MENU, 'N'});  // with Ctrl, no system key
    // Three keys down and three up make six, which leaves no room for a character message.
    ASSERT_EQ(keys_.size(), 6u);
    for (const KeyMessage& k : keys_) EXPECT_TRUE(k.message == WM_KEYDOWN || k.message == WM_KEYUP) << k;
    keys_.clear();
    Chord({VK_TAB});
    EXPECT_EQ(keys_, (std::vector<KeyMessage>{{WM_KEYDOWN, VK_TAB, false, false}, {WM_KEYUP, VK_TAB, false, false}}));
}

TEST_F(AccessKeys, ALabelsKeyGivesTheFocusToTheNextControlThatCanTakeIt) {
    SetFocus(Item(1));
    struct Case {
        std::initializer_list<WORD> keys;
        int focus;
    } cases[] = {
        {{VK_MENU, 'N'}, 101},            // past a label without a key
        {{VK_MENU, 'K'}, 104},            // past a disabled field
        {{VK_MENU, VK_SHIFT, 'N'}, 101},  // a capital is the same key
    };
    for (const Case& c : cases) {
        // The focus goes back to button 1 each time, so a key that did nothing cannot pass on the
        // result of the case before.
        SetFocus(Item(1));
        Chord(c.keys);
        EXPECT_EQ(FocusId(), c.focus);
    }
    SendMessageW(Item(101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"12345"));
    SetFocus(Item(1));
    Alt('N');
    DWORD start = 0, end = 0;
    SendMessageW(Item(101), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u) << "the field's text is selected, ready to be typed over";
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(gBeeps, 0);
}

TEST_F(AccessKeys, AKeyThatNoShownEnabledLabelOrButtonHasBeeps) {
    // "&&" draws an ampersand, a static text without prefixes has no key, nor have hidden or
    // disabled items; and a key nobody has.
    ShowWindow(Item(108), SW_HIDE);
    for (char key : {'R', 'Q', 'H', 'Z', 'X', '7'}) {
        SetFocus(Item(106));
        gBeeps = 0;
        Alt(key);
        EXPECT_EQ(FocusId(), 106) << key;
        // For R the beep is the real proof: 106 is the very field after the label "&&Rr", so the
        // focus would be there even if the key had worked.
        EXPECT_EQ(gBeeps, 1) << key;
    }
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(AccessKeys, AButtonsKeyClicksItAndACheckBoxTakesTheFocusAndTicks) {
    SetFocus(Item(101));
    Alt('G');
    EXPECT_EQ(FocusId(), 109);
    Alt('C');
    EXPECT_EQ(FocusId(), 110);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 110), static_cast<UINT>(BST_CHECKED));
    Alt('A');
    Alt('O');
    // The last two are the buttons with the ids 1 and 2, reached by A and by the O in the middle
    // of "Cl&ose".
    EXPECT_EQ(Clicks(), (std::vector<WORD>{109, 110, IDOK, IDCANCEL}));
    EXPECT_EQ(gBeeps, 0);
}

TEST_F(AccessKeys, TwoItemsOfOneKeyTakeTheFocusInTurnAndNeitherIsClicked) {
    SetFocus(Item(101));
    std::vector<int> focus;
    // The search goes on from the focused item: from 101 it finds 111, from there 112, and then it
    // comes round to 111 again.
    for (int i = 0; i < 3; ++i) {
        Alt('D');
        focus.push_back(FocusId());
    }
    EXPECT_EQ(focus, (std::vector<int>{111, 112, 111}));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(AccessKeys, WithoutAltACharacterIsAKeyOnlyWhereTheFocusedItemTakesNoTyping) {
    SetFocus(Item(110));  // a check box takes no characters
    // The character is posted, not sent, so that it comes through Pump and the dialog manager;
    // sent directly it would reach the control alone.
    PostMessageW(Item(110), WM_CHAR, 'g', 1);
    Pump();
    EXPECT_EQ(FocusId(), 109);
    SetFocus(Item(104));  // a field does
    PostMessageW(Item(104), WM_CHAR, 'g', 1);
    Pump();
    EXPECT_EQ(FocusId(), 104);
    // The single click is that of the first g, so the second one went to the field as text.
    EXPECT_EQ(Clicks(), (std::vector<WORD>{109}));
    EXPECT_EQ(gBeeps, 0);
}

}  // namespace
