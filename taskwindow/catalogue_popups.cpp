#include "taskwindow/catalogue_popups.h"

#include "framework/fcstring.h"
#include "shell/hostfunctions.h"
#include "ui/fccontrols.h"
#include "ui/fctexts.h"

namespace {

LPCWSTR WideOf(const FCString& text) { return reinterpret_cast<LPCWSTR>(TextUnits(&text)); }

}  // namespace

void FillPopupList(FCCtrlPopup* popup, int32_t count, const PopupValueList* list, int32_t currentValue) {
    if (popup == nullptr || list == nullptr) return;
    HWND owner = popup->GetOwnerHandle();
    SendDlgItemMessageW(owner, popup->GetID(), CB_RESETCONTENT, 0, 0);
    if (count > list->count) count = list->count;
    int32_t selected = 0;
    for (int32_t i = 0; i < count; ++i) {
        FCString text;
        LoadText(list->entries[i].text, &text);
        SendDlgItemMessageW(owner, popup->GetID(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideOf(text)));
        if (list->entries[i].value == currentValue) selected = i;
    }
    host::FX_SetDlgItemVal(owner, popup->GetID(), kDlgValuePopup, selected + 1);
}

int32_t ReadPopupValue(FCCtrlPopup* popup, const PopupValueList* list) {
    if (list == nullptr || list->count <= 0) return 0;
    int32_t index =
        popup != nullptr ? host::FX_GetDlgItemVal(popup->GetOwnerHandle(), popup->GetID(), kDlgValuePopup) : 0;
    if (index >= 1 && index <= list->count) return list->entries[index - 1].value;
    // A popup filled from the list always has an entry selected, from 1: any other answer
    // is not what the popup shows, and the task must not run on it.
    if (popup != nullptr) host::NoteReadRefused();
    return list->entries[0].value;
}
