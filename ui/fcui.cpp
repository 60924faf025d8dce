#include "ui/fcui.h"

#include "framework/fcstring.h"
#include "ui/fcresourcewindow.h"
#include "ui/fctexts.h"

namespace {

LPCWSTR WideOf(const FCString& text) { return reinterpret_cast<LPCWSTR>(TextUnits(&text)); }

}  // namespace

void FCUI::ShowBox(const FCString* text, const FCString* caption, UINT type, int32_t defaultCaption) {
    if (text == nullptr) return;
    FCString shownCaption;
    if (caption != nullptr) shownCaption.SetString(caption);
    if (defaultCaption >= 0 && shownCaption.GetLength() == 0) LoadText(defaultCaption, &shownCaption);
    FCString shownText;
    shownText.SetString(text);
    // The box takes the activation from the task window; that must not shade it.
    const ShadeChangesHeld held;
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    MessageBoxW(parent_, WideOf(shownText), WideOf(shownCaption), type);
    // Closing the box activates its owner, the host's window: the window the user was in
    // would lose the keyboard, and the next keys would go to the host. It gets the
    // activation back, and the focus where it was.
    if (active != nullptr && IsWindow(active) && IsWindowVisible(active) && GetActiveWindow() != active)
        SetActiveWindow(active);
    if (focus != nullptr && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus) &&
        GetActiveWindow() == active && GetFocus() != focus)
        SetFocus(focus);
}

void FCUI::ShowErrorBox(const FCString* text, const FCString* caption) {
    ShowBox(text, caption, MB_OK | MB_ICONERROR, kTextErrorCaption);
}

void FCUI::ShowPlainBox(const FCString* text, const FCString* caption) { ShowBox(text, caption, MB_OK, -1); }

void FCUI::ShowInfoBox(const FCString* text, const FCString* caption) {
    ShowBox(text, caption, MB_OK | MB_ICONINFORMATION, kTextInformationCaption);
}

void FCUI::ShowErrorBox(const char* text, const char* caption) {
    if (text == nullptr) return;
    FCString wideText(text);
    FCString wideCaption(caption);
    ShowErrorBox(&wideText, &wideCaption);
}

void FCUI::ShowPlainBox(const char* text, const char* caption) {
    if (text == nullptr) return;
    FCString wideText(text);
    FCString wideCaption(caption);
    ShowPlainBox(&wideText, &wideCaption);
}

void FCUI::ShowInfoBox(const char* text, const char* caption) {
    if (text == nullptr) return;
    FCString wideText(text);
    FCString wideCaption(caption);
    ShowInfoBox(&wideText, &wideCaption);
}

void FCUI::AlertNoRegionSelected() {
    FCString text;
    FCString caption;
    LoadText(kTextNoSelection, &text);
    LoadText(kTextNoSelectionCaption, &caption);
    ShowErrorBox(&text, &caption);
}
