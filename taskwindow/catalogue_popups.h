// Filling the task window's popups from the catalogue's value lists and reading them back.
#ifndef ARDO_TASKWINDOW_CATALOGUE_POPUPS_H
#define ARDO_TASKWINDOW_CATALOGUE_POPUPS_H

#include "taskwindow/catalogue.h"

#include <cstdint>

class FCCtrlPopup;

// Replaces the popup's entries with the first count texts of the list (never more than the
// list holds) and selects the last entry whose value is the current value, else the first.
void FillPopupList(FCCtrlPopup* popup, int32_t count, const PopupValueList* list, int32_t currentValue);
// The value of the selected entry; the first entry's value when the selection lies outside
// the list (nothing selected included), 0 for an empty list. An answer outside the list is
// noted as a refused read (host::NoteReadRefused).
int32_t ReadPopupValue(FCCtrlPopup* popup, const PopupValueList* list);

#endif
