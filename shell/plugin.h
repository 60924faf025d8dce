// The lifecycle of the plug-in: the objects that the exported entry points create and destroy.
#ifndef ARDO_SHELL_PLUGIN_H
#define ARDO_SHELL_PLUGIN_H

#include <windows.h>

class FCUI;
class FCMeasureNumberWindow;

// The user-interface object of the first invocation, or null.
FCUI* GetPluginUI();
// The task window, from the first invocation until termination, or null.
FCMeasureNumberWindow* GetTaskWindow();

// What invoking the plug-in does: the user-interface object and the task window are made
// at the first invocation; the window opens, or comes to the front when it is open.
void OpenTaskWindow(HWND parent);
// What termination does: the task settings and the window geometry are saved when the
// window exists, then the window and the user-interface object are destroyed.
void TerminatePlugin();

// Puts every process-wide value back as at library load (host version, objects, host
// function lookups). Tests that link the plug-in into one process use it between sessions.
void ResetPluginForTests();

#endif
