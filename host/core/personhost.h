// The host for a person: the main window's menus (File: Open, Save As, Exit; Edit: Undo and
// Redo of the plug-in's undo steps; Plug-ins: the item the plug-in announces), Ctrl+Z and
// Ctrl+Y at the score, and the message loop that waits for the person.
#ifndef ARDO_HOST_PERSONHOST_H
#define ARDO_HOST_PERSONHOST_H

#include <string>

#include "host/core/runner.h"

namespace mnhost {

// The menu commands.
constexpr int kCommandOpen = 0x0101;
constexpr int kCommandSaveAs = 0x0102;
constexpr int kCommandExit = 0x0103;
constexpr int kCommandUndo = 0x0201;
constexpr int kCommandRedo = 0x0202;
constexpr int kCommandPlugin = 0x0301;

// Gives the main window its menu bar and has its commands done in the session; the Plug-ins
// menu holds the plug-in's item, `pluginMenuText`. `documentPath` is the file Save As offers.
void AttachHostMenu(HostRun* run, const std::string& pluginMenuText, const std::string& documentPath);

// Does a menu command (as WM_COMMAND of the main window does). False when it cannot be done
// now (nothing to undo, say).
bool DoHostCommand(HostRun* run, int command);

// The Edit menu's items as they read now: "&Undo NAME\tCtrl+Z", greyed with nothing to undo.
std::string UndoItemText(const Session& session);
std::string RedoItemText(const Session& session);

// Whether this build has a screen a person works at (FINALE.EXE); the Linux build has none.
bool CanWaitForPerson();

// Hands over to the person: runs the message loop until the window is closed (the plug-in's
// task window when one is open, else the main window). False on a build without a screen,
// where no person can be waited for.
bool WaitForPerson(HostRun* run);

}  // namespace mnhost

#endif
