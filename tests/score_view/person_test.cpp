// The host as a person uses it: the menus, undo and redo from the Edit menu, the plug-in
// opened from the Plug-ins menu, and a selection dragged or Shift+clicked at the score.
#include "host/core/docwindow.h"
#include "host/core/personhost.h"
#include "host/core/runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PersonAtTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        mnhost::Document doc;
        std::string error;
        ASSERT_TRUE(mnhost::LoadDocumentFile(ARDO_SOURCE_DIR "/examples/split-region.json", &doc, &error)) << error;
        mnhost::SessionOptions options;
        options.pluginPath = ARDO_PLUGIN_PATH;
        run_ = std::make_unique<mnhost::HostRun>(std::move(doc), options);
        ASSERT_TRUE(run_->Start(&error)) << error;
        ASSERT_TRUE(run_->Load(&error)) << error;
        mnhost::AttachHostMenu(run_.get(), "Ardo Measure Numbers...", "score.json");
        side_ = run_->GetSession().dialogs;
        mnhost::RedrawDocumentWindow(side_->documentWindow);
    }
    void TearDown() override { run_.reset(); }

    std::string Item(int command, bool* greyed) {
        HMENU bar = GetMenu(side_->mainWindow);
        char16_t text[128] = {0};
        GetMenuStringW(bar, static_cast<UINT>(command), reinterpret_cast<LPWSTR>(text), 128, MF_BYCOMMAND);
        *greyed = (GetMenuState(bar, static_cast<UINT>(command), MF_BYCOMMAND) & MF_GRAYED) != 0;
        return mnhost::Utf16ToUtf8(text);
    }
    // The point of the window over a measure on a staff slot, as the view lays them out.
    LPARAM At(int measure, int slot) {
        RECT client{};
        GetClientRect(side_->documentWindow, &client);
        mnhost::ViewOptions options;
        options.width = client.right;
        mnhost::ScoreView view = mnhost::LayoutScoreView(run_->GetDocument(), options);
        for (const auto& system : view.systems)
            if (measure >= system.firstMeasure && measure <= system.lastMeasure)
                return MAKELPARAM(
                    mnhost::kViewLeftMargin + (measure - system.firstMeasure) * mnhost::kViewMeasureWidth + 5,
                    system.staffTops[static_cast<size_t>(slot - 1)] + 5);
        return 0;
    }
    std::string Numbers(int first, int last) {
        std::string out;
        for (int m = first; m <= last; ++m) out += run_->GetDocument().MeasureNumberText(static_cast<int16_t>(m)) + " ";
        return out;
    }

    std::unique_ptr<mnhost::HostRun> run_;
    mnhost::DialogSide* side_ = nullptr;
};

TEST_F(PersonAtTheHost, TheMenusNameThePlugInsItemAndTheStepsToUndoAndRedo) {
    bool greyed = false;
    EXPECT_EQ(Item(mnhost::kCommandPlugin, &greyed), "Ardo Measure Numbers...");
    EXPECT_FALSE(greyed);
    EXPECT_EQ(Item(mnhost::kCommandUndo, &greyed), "&Undo\tCtrl+Z");
    EXPECT_TRUE(greyed);
    EXPECT_EQ(Item(mnhost::kCommandSaveAs, &greyed), "Save &As...");

    // The plug-in's window opens from its menu item; Create over 9-16 from 1.
    SendMessageW(side_->mainWindow, WM_COMMAND, mnhost::kCommandPlugin, 0);
    ASSERT_NE(run_->GetUser()->Dialog(), nullptr);
    const std::string before = Numbers(9, 16);
    ASSERT_TRUE(run_->SelectTask(*mnhost::FindTaskName("Create")));
    ASSERT_TRUE(run_->TypeField(1, "1"));
    std::string error;
    ASSERT_TRUE(run_->SetSelection(9, 16, 1, 2, &error)) << error;
    ASSERT_TRUE(run_->Apply());
    SendMessageW(side_->mainWindow, WM_COMMAND, 0x9999, 0);  // any command refreshes the Edit menu
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
    EXPECT_EQ(Item(mnhost::kCommandUndo, &greyed), "&Undo Create\tCtrl+Z");
    EXPECT_FALSE(greyed);

    SendMessageW(side_->mainWindow, WM_COMMAND, mnhost::kCommandUndo, 0);
    EXPECT_EQ(Numbers(9, 16), before);
    EXPECT_EQ(Item(mnhost::kCommandUndo, &greyed), "&Undo\tCtrl+Z");
    EXPECT_TRUE(greyed);
    EXPECT_EQ(Item(mnhost::kCommandRedo, &greyed), "&Redo Create\tCtrl+Y");
    EXPECT_FALSE(greyed);
    // What the window shows follows the document.
    bool oldShown = false;
    for (const auto& t : mnhost::LastDrawnView(side_->documentWindow)->texts) oldShown = oldShown || t.text == "16";
    EXPECT_TRUE(oldShown);

    SendMessageW(side_->mainWindow, WM_COMMAND, mnhost::kCommandRedo, 0);
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
    EXPECT_EQ(Item(mnhost::kCommandRedo, &greyed), "&Redo\tCtrl+Y");
    EXPECT_TRUE(greyed);
}

// Keys pressed through the input queue and the messages dispatched, as the person's loop does.
void PressWithControl(WORD key) {
    INPUT inputs[4] = {};
    const WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, inputs, sizeof(INPUT));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST_F(PersonAtTheHost, ControlZAndControlYAtTheScoreUndoAndRedo) {
    const std::string before = Numbers(9, 16);
    run_->Invoke();
    ASSERT_TRUE(run_->SelectTask(*mnhost::FindTaskName("Create")));
    ASSERT_TRUE(run_->TypeField(1, "1"));
    std::string error;
    ASSERT_TRUE(run_->SetSelection(9, 16, 1, 2, &error)) << error;
    ASSERT_TRUE(run_->Apply());
    // A click on the score gives it the keys.
    SendMessageW(side_->documentWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(9, 1));
    SendMessageW(side_->documentWindow, WM_LBUTTONUP, 0, At(9, 1));
    EXPECT_EQ(GetFocus(), side_->documentWindow);
    PressWithControl('Z');
    EXPECT_EQ(Numbers(9, 16), before);
    PressWithControl('Y');
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
    // Z alone is no undo.
    INPUT z[2] = {};
    z[0].type = z[1].type = INPUT_KEYBOARD;
    z[0].ki.wVk = z[1].ki.wVk = 'Z';
    z[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, z, sizeof(INPUT));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
}

TEST_F(PersonAtTheHost, ADragOverMeasuresAndStavesSelectsThemAndShiftClickExtends) {
    HWND view = side_->documentWindow;
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, At(9, 1));
    EXPECT_EQ(GetCapture(), view);
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, At(12, 2));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, At(16, 2));
    SendMessageW(view, WM_LBUTTONUP, 0, At(16, 2));
    EXPECT_EQ(GetCapture(), nullptr);
    const mnhost::Selection& s = run_->GetDocument().selection;
    EXPECT_TRUE(s.present);
    EXPECT_EQ(s.firstMeasure, 9);
    EXPECT_EQ(s.lastMeasure, 16);
    EXPECT_EQ(s.firstSlot, 1);
    EXPECT_EQ(s.lastSlot, 2);
    // A move without the button held changes nothing.
    SendMessageW(view, WM_MOUSEMOVE, 0, At(20, 1));
    EXPECT_EQ(run_->GetDocument().selection.lastMeasure, 16);

    // Shift+click stretches from where the selection started; a plain click starts anew.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(20, 1));
    SendMessageW(view, WM_LBUTTONUP, MK_SHIFT, At(20, 1));
    EXPECT_EQ(run_->GetDocument().selection.firstMeasure, 9);
    EXPECT_EQ(run_->GetDocument().selection.lastMeasure, 20);
    EXPECT_EQ(run_->GetDocument().selection.lastSlot, 1);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(3, 2));
    SendMessageW(view, WM_LBUTTONUP, MK_SHIFT, At(3, 2));
    EXPECT_EQ(run_->GetDocument().selection.firstMeasure, 3);
    EXPECT_EQ(run_->GetDocument().selection.lastMeasure, 9);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 2));
    SendMessageW(view, WM_LBUTTONUP, 0, At(5, 2));
    EXPECT_EQ(run_->GetDocument().selection.firstMeasure, 5);
    EXPECT_EQ(run_->GetDocument().selection.lastMeasure, 5);
    // The view draws it.
    bool highlighted = false;
    mnhost::ViewOptions options;
    RECT client{};
    GetClientRect(view, &client);
    options.width = client.right;
    for (const auto& item : mnhost::LayoutScoreView(run_->GetDocument(), options).items)
        highlighted = highlighted || item.role == "selection";
    EXPECT_TRUE(highlighted);
}

// The same through the input queue, as a script's steps drive it: the mouse pressed, moved
// and released at the points the view maps to measures and staves, the menus worked by keys.
TEST_F(PersonAtTheHost, TheMouseThroughTheInputQueueSelectsWhatTheViewShowsThere) {
    struct Case {
        const char* what;
        int fromMeasure, fromSlot, toMeasure, toSlot;
        bool shift;
        int first, last, firstSlot, lastSlot;
    } cases[] = {
        {"a drag over measures on the top staff", 9, 1, 16, 1, false, 9, 16, 1, 1},
        {"a drag backwards and down a staff", 16, 2, 9, 1, false, 9, 16, 1, 2},
        {"a click", 12, 2, 12, 2, false, 12, 12, 2, 2},
        {"Shift+click stretches from the press before", 20, 1, 20, 1, true, 12, 20, 1, 2},
        {"a click on the next system", 18, 1, 18, 1, false, 18, 18, 1, 1},
    };
    mnhost::User* user = run_->GetUser();
    for (const Case& c : cases) {
        std::string why;
        ASSERT_TRUE(user->DragScore(c.fromMeasure, c.fromSlot, c.toMeasure, c.toSlot, c.shift, &why)) << c.what << why;
        const mnhost::Selection& s = run_->GetDocument().selection;
        EXPECT_EQ(std::vector<int>({s.firstMeasure, s.lastMeasure, s.firstSlot, s.lastSlot}),
                  std::vector<int>({c.first, c.last, c.firstSlot, c.lastSlot}))
            << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        EXPECT_EQ(GetFocus(), side_->documentWindow) << c.what << ": the score takes the keys";
    }
}

TEST_F(PersonAtTheHost, TheMenusByKeysAndControlZAtTheScore) {
    mnhost::User* user = run_->GetUser();
    std::string why;
    EXPECT_FALSE(user->PickMenu("Edit", "Undo", &why));
    EXPECT_EQ(why, "Edit > Undo is greyed");
    ASSERT_TRUE(user->DragScore(9, 1, 16, 2, false, &why)) << why;
    const std::string before = Numbers(9, 16);
    ASSERT_TRUE(user->PickMenu("Plug-ins", "Ardo Measure Numbers...", &why)) << why;
    ASSERT_NE(user->Dialog(), nullptr) << "the item opens the plug-in's window";
    ASSERT_TRUE(run_->SelectTask(*mnhost::FindTaskName("Create")));
    ASSERT_TRUE(run_->TypeField(1, "1"));
    ASSERT_TRUE(run_->Apply());
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
    ASSERT_TRUE(run_->Close());
    // The Edit menu by keys, named afresh as it opens (the plug-in's step came without a
    // command of the host): Undo is its first item, Redo the one below.
    ASSERT_TRUE(user->PickMenu("Edit", "Undo", &why)) << why;
    EXPECT_EQ(Numbers(9, 16), before);
    ASSERT_TRUE(user->PickMenu("Edit", "Redo", &why)) << why;
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
    // The task window gone, the frame has the keys: Ctrl+Z and Ctrl+Y are the Edit menu's.
    EXPECT_TRUE(user->PressKey("Ctrl+Z"));
    EXPECT_EQ(Numbers(9, 16), before);
    EXPECT_TRUE(user->PressKey("Ctrl+Y"));
    EXPECT_EQ(Numbers(9, 16), "1 2 3 4 5 6 7 8 ");
}

}  // namespace
