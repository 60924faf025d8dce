/*
 * Gives a person the menus, file dialogs and message loop to work the host by hand. AttachHostMenu
 * builds the menu bar and installs the handlers; it must run once the main window exists. A chosen
 * command goes through the installed handler, which deals with opening and saving itself and
 * passes the rest to DoHostCommand. WaitForPerson pumps messages meanwhile, and the Edit menu is
 * refreshed from the session's undo and redo steps. The waiting and the file dialogs work only on
 * Windows.
 */
#include "host/core/personhost.h"

#include "host/core/dialogs.h"
#include "host/core/docwindow.h"
#include "host/core/undo.h"

#if defined(_WIN32)
#include <commdlg.h>
#endif

namespace mnhost {
namespace {

// Text that cannot be converted becomes empty rather than a partial result.
std::u16string Wide(const std::string& text) {
    std::u16string wide;
    if (!Utf8ToUtf16(text, &wide)) wide.clear();
    return wide;
}

// The pointer is good only while the string lives and is unchanged, which is why callers keep the
// converted text in a named variable.
LPCWSTR W(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// The path last opened or saved, offered first in the file dialogs. The command handler holds it
// through a shared pointer, so it outlives AttachHostMenu.
struct MenuState {
    std::string documentPath;
};

// Sets the Edit menu's items to the steps they would act on.
void RefreshEditMenu(HostRun* run) {
    const DialogSide* side = run->GetSession().dialogs;
    if (side == nullptr || side->mainWindow == nullptr) return;
    HMENU bar = GetMenu(side->mainWindow);
    if (bar == nullptr) return;
    const Session& session = run->GetSession();
    const std::u16string undo = Wide(UndoItemText(session)), redo = Wide(RedoItemText(session));
    // MF_BYCOMMAND finds the item inside the submenu. ModifyMenuW replaces text, state and id
    // together, so the id is given a second time and the greying is worked out anew.
    ModifyMenuW(bar, kCommandUndo, MF_BYCOMMAND | MF_STRING | (NextUndoName(session).empty() ? MF_GRAYED : 0),
                kCommandUndo, W(undo));
    ModifyMenuW(bar, kCommandRedo, MF_BYCOMMAND | MF_STRING | (NextRedoName(session).empty() ? MF_GRAYED : 0),
                kCommandRedo, W(redo));
    DrawMenuBar(side->mainWindow);
}

// A file the person picks in the system's file dialog; false when they cancel (and always
// on a build without a screen, where nobody picks).
bool PickFile(HWND owner, bool save, std::string* path) {
#if defined(_WIN32)
    wchar_t name[MAX_PATH] = {0};
    std::u16string current = Wide(*path);
    // The loop stops one short of MAX_PATH in a zeroed buffer, so the name stays terminated; a
    // longer path is cut in the suggestion.
    for (size_t i = 0; i < current.size() && i + 1 < MAX_PATH; ++i) name[i] = static_cast<wchar_t>(current[i]);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The filter is a list of zero-terminated pairs that ends with an empty string: the literal's
    // own terminator supplies the second zero.
    dialog.lpstrFilter = L"Documents (*.json)\0*.json\0All files\0*.*\0";
    dialog.lpstrFile = name;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = L"json";
    dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;
    std::u16string picked;
    for (const wchar_t* c = name; *c != 0; ++c) picked.push_back(static_cast<char16_t>(*c));
    *path = Utf16ToUtf8(picked);
    return true;
#else
    (void)owner;
    (void)save;
    (void)path;
    return false;
#endif
}

void Tell(HWND owner, const std::string& text) {
    const std::u16string wide = Wide(text);
    MessageBoxW(owner, W(wide), reinterpret_cast<LPCWSTR>(u"mnhost"), MB_OK | MB_ICONERROR);
}

}  // namespace

// Menus show what follows the tab as the shortcut, for example "&Undo Transpose" and then Ctrl+Z.
// This is display only; the keys themselves are caught elsewhere.
std::string UndoItemText(const Session& session) {
    const std::string name = NextUndoName(session);
    return "&Undo" + (name.empty() ? std::string() : " " + name) + "\tCtrl+Z";
}

std::string RedoItemText(const Session& session) {
    const std::string name = NextRedoName(session);
    return "&Redo" + (name.empty() ? std::string() : " " + name) + "\tCtrl+Y";
}

// The handlers keep the bare run pointer, so the run must live as long as they can be called.
void AttachHostMenu(HostRun* run, const std::string& pluginMenuText, const std::string& documentPath) {
    DialogSide* side = run->GetSession().dialogs;
    if (side == nullptr || side->mainWindow == nullptr) return;
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kCommandOpen, reinterpret_cast<LPCWSTR>(u"&Open..."));
    AppendMenuW(file, MF_STRING, kCommandSaveAs, reinterpret_cast<LPCWSTR>(u"Save &As..."));
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kCommandExit, reinterpret_cast<LPCWSTR>(u"E&xit"));
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING | MF_GRAYED, kCommandUndo, reinterpret_cast<LPCWSTR>(u"&Undo\tCtrl+Z"));
    AppendMenuW(edit, MF_STRING | MF_GRAYED, kCommandRedo, reinterpret_cast<LPCWSTR>(u"&Redo\tCtrl+Y"));
    HMENU plugins = CreatePopupMenu();
    const std::u16string item = Wide(pluginMenuText);
    AppendMenuW(plugins, MF_STRING, kCommandPlugin, W(item));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), reinterpret_cast<LPCWSTR>(u"&File"));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), reinterpret_cast<LPCWSTR>(u"&Edit"));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(plugins), reinterpret_cast<LPCWSTR>(u"&Plug-ins"));
    SetMenu(side->mainWindow, bar);
    auto state = std::make_shared<MenuState>();
    state->documentPath = documentPath;
    side->onCommand = [run, state](int command) {
        if (command == kCommandSaveAs) {
            // The dialog works on a copy of the path, so a cancelled or failed save leaves the
            // remembered one alone.
            std::string path = state->documentPath, error;
            if (PickFile(run->GetSession().dialogs->mainWindow, true, &path)) {
                if (SaveDocumentFile(run->GetDocument(), path, &error))
                    state->documentPath = path;
                else
                    Tell(run->GetSession().dialogs->mainWindow, error);
            }
        } else if (command == kCommandOpen) {
            std::string path = state->documentPath, error;
            Document opened;
            // Opening is refused without a message while an edit block is open, since the block's
            // journal belongs to the document that would be replaced.
            if (run->GetSession().editOpen || !PickFile(run->GetSession().dialogs->mainWindow, false, &path)) return;
            // The file is loaded into a separate document first, so a load that fails leaves the
            // open score and its undo steps intact.
            if (!LoadDocumentFile(path, &opened, &error)) {
                Tell(run->GetSession().dialogs->mainWindow, error);
                return;
            }
            // The new score replaces the open one; the steps of the old one cannot be undone in it.
            run->GetDocument() = std::move(opened);
            run->GetSession().undoSteps.clear();
            run->GetSession().undoNames.clear();
            run->GetSession().redoSteps.clear();
            run->GetSession().redoNames.clear();
            state->documentPath = path;
            RedrawDocumentWindow(run->GetSession().dialogs->documentWindow);
        } else {
            DoHostCommand(run, command);
        }
        RefreshEditMenu(run);
    };
    side->onMenuOpens = [run] { RefreshEditMenu(run); };
    RefreshEditMenu(run);
}

// Returns whether the command was carried out: undo and redo give false when their step fails, and
// so does an unknown command. For the plug-in command true means only that it was invoked. The
// Edit menu is refreshed in every case.
bool DoHostCommand(HostRun* run, int command) {
    Session* session = &run->GetSession();
    DialogSide* side = session->dialogs;
    bool done = false;
    if (command == kCommandUndo || command == kCommandRedo) {
        done = command == kCommandUndo ? UndoStep(session) : RedoStep(session);
        if (done && side != nullptr) RedrawDocumentWindow(side->documentWindow);
    } else if (command == kCommandPlugin) {
        run->Invoke();
        done = true;
    } else if (command == kCommandExit && side != nullptr && side->mainWindow != nullptr) {
        // Posted rather than sent, so this function finishes, menu refresh included, before the
        // window handles the close.
        PostMessageW(side->mainWindow, WM_CLOSE, 0, 0);
        done = true;
    }
    RefreshEditMenu(run);
    return done;
}

bool CanWaitForPerson() {
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

// Waits for the dialog that is in front at the time of the call, or for the main window when there
// is none; dialogs opened later do not prolong the wait. On Windows false means only that there
// was no main window to wait on.
bool WaitForPerson(HostRun* run) {
#if defined(_WIN32)
    DialogSide* side = run->GetSession().dialogs;
    if (side == nullptr || side->mainWindow == nullptr) return false;
    HWND until = side->FrontDialog();
    if (until == nullptr) until = side->mainWindow;
    const HWND main = side->mainWindow;
    MSG message;
    // GetMessageW gives 0 for a quit message and -1 for an error, so only a positive result goes
    // on.
    while (IsWindow(until) && IsWindow(main) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Ctrl+Z and Ctrl+Y in the frame are the Edit menu's (the score's own window takes
        // them itself); in the plug-in's window they are its own.
        if (message.message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && message.hwnd == main &&
            (message.wParam == 'Z' || message.wParam == 'Y')) {
            SendMessageW(main, WM_COMMAND, message.wParam == 'Z' ? kCommandUndo : kCommandRedo, 0);
            continue;
        }
        bool forDialog = false;
        // The list is walked from its back until one window takes the message. IsDialogMessageW
        // has then already processed it, so it must not be dispatched again.
        for (auto it = side->open.rbegin(); it != side->open.rend() && !forDialog; ++it)
            forDialog =
                (*it)->window != nullptr && IsWindow((*it)->window) && IsDialogMessageW((*it)->window, &message);
        if (forDialog) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!IsWindow(main)) {
        // The person quit: the windows the main window owned went with it.
        side->mainWindow = nullptr;
        side->documentWindow = nullptr;
    }
    return true;
#else
    (void)run;
    return false;
#endif
}

}  // namespace mnhost
