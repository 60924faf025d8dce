// A session of a user with the plug-in, step by step: the host loads the plug-in, opens its
// window through its entry point, the user works in the window, and the session report says
// what happened. `mnhost run` is one fixed sequence of these steps, `mnhost script` any.
#ifndef ARDO_HOST_RUNNER_H
#define ARDO_HOST_RUNNER_H

#include "host/core/dialogs.h"
#include "host/core/document.h"
#include "host/core/plugin.h"
#include "host/core/session.h"
#include "host/core/tasknames.h"
#include "host/core/user.h"

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mnhost {

struct SessionOptions {
    std::string pluginPath;
    bool haveHostVersion = false;
    uint32_t hostVersion = 0;
    bool havePart = false;
    int part = 0;
    std::string prefs;  // empty: a new temporary folder, removed afterwards
    std::set<std::string> without;
    bool refuseEdit = false;
    bool textLengths = false;       // the dialog text reads answer the text's length
    std::vector<std::string> fail;  // NAME or NAME:N, as given on the command line
    bool haveCodePage = false;      // given; else 1252, or on Windows the process's own
    int codePage = 1252;            // the ANSI code page of the host's 8-bit texts
    std::string screen;             // --screen WxH[,WxH]: the monitors; empty for the default 1024x768
    std::string language;           // --language xx-YY: the display language; empty for en-US
};

// A monitor of the screen, in screen coordinates.
struct ScreenMonitor {
    RECT rect;
    RECT work;
    bool primary;
};
// The monitors as the system reports them, the primary first.
std::vector<ScreenMonitor> ScreenMonitors();

class HostRun {
public:
    // The document is the session's; the options are checked by Start.
    HostRun(Document document, SessionOptions options);
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // Sets the host up and offers its functions. False with a reason (bad input) when the
    // options do not fit the document.
    bool Start(std::string* error);
    // Loads the plug-in and announces the host: version, init, the menu item. False with a
    // reason when the library cannot be loaded (an internal failure).
    bool Load(std::string* error);
    // The user picks the menu item: the window opens or comes to the front.
    void Invoke();
    void Terminate();
    void Unload();

    // The host's selection: measures and slots both inclusive, checked against the document.
    bool SetSelection(int firstMeasure, int lastMeasure, int firstSlot, int lastSlot, std::string* error);
    void ClearSelection();

    // The user in the window; false when the person could not do it.
    bool SelectTask(const TaskName& task);
    bool TypeField(int field, const std::string& text);  // fields 1 to 3
    bool PickPopup(int popup, int position);             // popups 1 to 3, entries from 1
    bool Apply();
    bool Close();

    // Notes the window's state after a step of the user: the active window, the focus, the
    // popups and their lists (and what a dropped list shows).
    void NoteStep(const std::string& step, int droppedItem = 0, int droppedShown = 0);
    // Each step noted from now on also tells the number the score view draws at each
    // selected measure (its first staff that shows one; "" for none).
    void NoteShownNumbers(bool on) { noteShownNumbers_ = on; }

    // The session report (the contract's JSON form) and its readable form, which starts with
    // the outcome and what the session changed in the document, and ends with the host's
    // calls and the window's state after each step.
    std::string ReportJson() const;
    // The same, written as it goes.
    void WriteReportJson(std::ostream& out) const;
    std::string ReportText() const;

    Session& GetSession() { return session_; }
    Document& GetDocument() { return document_; }
    User* GetUser() { return user_.get(); }
    const TaskName* LastTask() const { return lastTask_; }
    // Something the user set out to do in the session and could not (a control out of reach,
    // a window that did not open); the readable report lists them.
    void NoteUserCouldNot(const std::string& what) { userCouldNot_.push_back(what); }
    bool IsLoaded() const { return plugin_.IsLoaded(); }

private:
    Document document_;
    Document original_;  // the document as the session found it, for the report's changes
    SessionOptions options_;
    Session session_;
    std::unique_ptr<DialogSide> side_;
    std::unique_ptr<User> user_;
    PluginLibrary plugin_;
    std::string tempPrefs_;
    const TaskName* lastTask_ = nullptr;
    bool terminated_ = true;
    std::vector<std::string> userCouldNot_;
    struct StepRecord {
        std::string step;
        User::FocusState focus;
        std::vector<User::PopupState> popups;
        std::vector<User::FieldState> fields;
        std::vector<User::StaticState> statics;
        std::vector<User::TextState> texts;
        std::vector<int> tabOrder;
        bool windowShown;
        RECT window;
        int droppedItem;
        int droppedShown;
        int notices;  // shown during the step
        bool treeShown;
        RECT tree;
        int baseX, baseY;  // 0 while the window is not shown
        Selection selection;
        std::vector<std::string> numbers;  // drawn at the selected measures, when noted
    };
    bool noteShownNumbers_ = false;
    size_t noticesNoted_ = 0;
    std::vector<StepRecord> steps_;
};

// The item ids of the task window's edit fields and popups, 1 to 3.
int FieldItem(int field);
int PopupItem(int popup);

// A whole number in decimal, a minus sign allowed; false for anything else (blanks, a fraction,
// more than 32 bits).
bool ParseWholeNumber(const std::string& text, int* value);
// "A-B" or "A" (then B = A); false when it is not that.
bool ParseRange(const std::string& text, int* first, int* last);
// "WxH" or "WxH,WxH" (a second monitor to the right of the first); false when it is not that.
bool ParseScreen(const std::string& text, int sizes[4]);
// A language tag ("de-DE", "ja-JP", "en"...) as the Windows language id the system reports;
// false for a tag of no language this host knows.
bool ParseLanguage(const std::string& text, unsigned* languageId);
// Gives the process the display language of the tag (en-US for an empty one); on Windows the
// system's must be that language. False, with the complaint, otherwise.
bool ApplyLanguage(const std::string& tag, std::string* error);
// Hexadecimal with 0x, or decimal.
bool ParseHostVersion(const std::string& text, uint32_t* value);

}  // namespace mnhost

#endif
