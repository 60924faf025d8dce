// Dialog functions: the plug-in's dialogs opened from its own dialog resources, as modeless
// dialogs whose every message goes to the plug-in's callback, and the dialog items read and
// written as the notation program does. Texts of the 8-bit forms are in the session's code
// page: a character it cannot hold reads as '?'.
#include <algorithm>
#include <cstring>
#include <string>

#include "host/core/codepage.h"
#include "host/core/dialogs.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"

namespace {

using mnhost::CurrentDialogSide;
using mnhost::DialogSide;
using mnhost::OpenDialog;

int CodePage() {
    mnhost::Session* session = mnhost::CurrentSession();
    return session ? session->codePage : mnhost::kDefaultCodePage;
}

// The dialog being created: it takes the window at its first message, before WM_INITDIALOG
// hands the init parameter over.
OpenDialog* gOpening = nullptr;

// Where the host opens a plug-in's dialog: a little inside the document window, whatever
// the dialog resource says, so that it never covers the main window's caption. The plug-in
// hears WM_INITDIALOG after this and may move the dialog where it was last.
constexpr int kDialogInset = 24;

void PlaceDialog(const DialogSide* side, HWND window) {
    if (side->documentWindow == nullptr) return;
    POINT at{kDialogInset, kDialogInset};
    ClientToScreen(side->documentWindow, &at);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK HostDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<OpenDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr && gOpening != nullptr) {
        dialog = gOpening;
        gOpening = nullptr;
        dialog->window = window;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }
    if (dialog == nullptr) return FALSE;
    if (message == WM_INITDIALOG) PlaceDialog(dialog->side, window);
    // A dialog the plug-in left behind when it terminated hears nothing more from the host.
    INT_PTR result =
        dialog->callback != nullptr ? dialog->callback(window, message, wParam, lParam, dialog->userData) : FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DialogSide* side = dialog->side;
        for (auto it = side->itemUser.begin(); it != side->itemUser.end();)
            it = it->first.first == window ? side->itemUser.erase(it) : std::next(it);
        auto& open = side->open;
        open.erase(std::remove_if(open.begin(), open.end(), [&](const auto& d) { return d.get() == dialog; }),
                   open.end());
    }
    return result;
}

bool IsClass(HWND window, const char* name) {
    uint16_t buffer[64] = {0};
    int n = GetClassNameW(window, reinterpret_cast<LPWSTR>(buffer), 64);
    int i = 0;
    for (; i < n && name[i] != 0; ++i) {
        uint16_t a = buffer[i], b = static_cast<unsigned char>(name[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<uint16_t>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<uint16_t>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return i == n && name[i] == 0;
}

std::u16string ItemText(HWND item) {
    int length = GetWindowTextLengthW(item);
    std::u16string text(static_cast<size_t>(std::max(0, length)) + 1, u'\0');
    int n = GetWindowTextW(item, reinterpret_cast<LPWSTR>(&text[0]), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(0, n)));
    return text;
}

// An integer field's text as a signed decimal number, saturating at the 32-bit bounds, as the
// notation program reads it: blanks around it are passed over; anything else is no number
// and reads as 0.
int32_t FieldInteger(const std::u16string& text) {
    size_t i = 0, end = text.size();
    while (i < end && (text[i] == u' ' || text[i] == u'\t')) ++i;
    while (end > i && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    if (i == end) return 0;
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    long long value = 0;
    for (; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9') return 0;
        if (value < limit) value = std::min(limit, value * 10 + (text[i] - u'0'));
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// What a text read that wrote its text answers: 1, or with --text-lengths the units or bytes
// written, so that an empty field answers 0 as some hosts do.
int32_t TextReadAnswer(size_t written) {
    const mnhost::Session* session = mnhost::CurrentSession();
    return session != nullptr && session->textLengths ? static_cast<int32_t>(written) : 1;
}

}  // namespace

int32_t WINAPI FX_Dialog(int32_t resourceId, FxDialogCallback callback, HWND parent, int32_t, void* userData,
                         uint32_t version) {
    MNHOST_COUNT("FX_Dialog");
    MNHOST_CHECK_INTERFACE("FX_Dialog", version);
    DialogSide* side = CurrentDialogSide();
    if (side == nullptr || side->pluginModule == nullptr || callback == nullptr) return 0;
    auto dialog = std::make_unique<OpenDialog>();
    dialog->side = side;
    dialog->resourceId = resourceId;
    dialog->callback = callback;
    dialog->userData = userData;
    OpenDialog* raw = dialog.get();
    side->open.push_back(std::move(dialog));
    gOpening = raw;
    HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(side->pluginModule), MAKEINTRESOURCEW(resourceId),
                                     parent, HostDialogProc, reinterpret_cast<LPARAM>(userData));
    gOpening = nullptr;
    if (window == nullptr) {
        // Not made, or destroyed while it was made: it is not open.
        auto& open = side->open;
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](const auto& d) { return d.get() == raw && !IsWindow(d->window); }),
                   open.end());
        return 0;
    }
    return 1;
}

int32_t WINAPI FX_EndDialog(HWND window, uint32_t version) {
    MNHOST_COUNT("FX_EndDialog");
    MNHOST_CHECK_INTERFACE("FX_EndDialog", version);
    DialogSide* side = CurrentDialogSide();
    if (side == nullptr || side->Find(window) == nullptr || !IsWindow(window)) return 0;
    DestroyWindow(window);  // a modeless dialog ends by being destroyed
    return 1;
}

int32_t WINAPI FX_EnableDlgItem(HWND window, int32_t itemId, int32_t enable, uint32_t version) {
    MNHOST_COUNT("FX_EnableDlgItem");
    MNHOST_CHECK_INTERFACE("FX_EnableDlgItem", version);
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr) return 0;
    EnableWindow(item, enable != 0 ? TRUE : FALSE);
    return 1;
}

int32_t WINAPI FX_GetDlgItemVal(HWND window, int32_t itemId, int32_t kind, uint32_t version) {
    MNHOST_COUNT("FX_GetDlgItemVal");
    MNHOST_CHECK_INTERFACE("FX_GetDlgItemVal", version);
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr) return 0;
    switch (kind) {
    case 0: {  // popup position from 1; 0 = nothing picked
        if (!IsClass(item, "ComboBox")) return 0;
        LRESULT at = SendMessageW(item, CB_GETCURSEL, 0, 0);
        return at < 0 ? 0 : static_cast<int32_t>(at) + 1;
    }
    case 1:
        return static_cast<int32_t>(SendMessageW(item, BM_GETCHECK, 0, 0));
    case 3:
        return FieldInteger(ItemText(item));
    default:
        return 0;
    }
}

int32_t WINAPI FX_SetDlgItemVal(HWND window, int32_t itemId, int32_t kind, int32_t value, uint32_t version) {
    MNHOST_COUNT("FX_SetDlgItemVal");
    MNHOST_CHECK_INTERFACE("FX_SetDlgItemVal", version);
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr) return 0;
    switch (kind) {
    case 0:
        if (!IsClass(item, "ComboBox")) return 0;
        SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(value - 1), 0);  // 0 (or out of range): none
        return 1;
    case 1:
        SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value), 0);
        return 1;
    case 3:
        return SetDlgItemInt(window, itemId, static_cast<UINT>(value), TRUE) ? 1 : 0;
    default:
        return 0;
    }
}

int32_t WINAPI FX_GetDlgItemUser(HWND window, int32_t itemId, int32_t, double* value, uint32_t version) {
    MNHOST_COUNT("FX_GetDlgItemUser");
    MNHOST_CHECK_INTERFACE("FX_GetDlgItemUser", version);
    DialogSide* side = CurrentDialogSide();
    if (value == nullptr) return 0;
    *value = 0.0;
    if (side == nullptr || window == nullptr || GetDlgItem(window, itemId) == nullptr) return 0;
    auto it = side->itemUser.find({window, itemId});
    if (it != side->itemUser.end()) *value = it->second;
    return 1;
}

int32_t WINAPI FX_SetDlgItemUser(HWND window, int32_t itemId, int32_t, double value, uint32_t version) {
    MNHOST_COUNT("FX_SetDlgItemUser");
    MNHOST_CHECK_INTERFACE("FX_SetDlgItemUser", version);
    DialogSide* side = CurrentDialogSide();
    if (side == nullptr || window == nullptr || GetDlgItem(window, itemId) == nullptr) return 0;
    side->itemUser[{window, itemId}] = value;
    return 1;
}

int32_t WINAPI FX_GetDlgString(HWND window, int32_t itemId, char* buffer, int32_t length, uint32_t version) {
    MNHOST_COUNT("FX_GetDlgString");
    MNHOST_CHECK_INTERFACE("FX_GetDlgString", version);
    if (buffer == nullptr || length <= 0) return 0;
    buffer[0] = 0;
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr) return 0;
    const std::string text = mnhost::ToCodePage(ItemText(item), CodePage(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    return TextReadAnswer(text.size());
}

int32_t WINAPI FX_GetDlgString_UTF16(HWND window, int32_t itemId, uint16_t* buffer, int32_t length, uint32_t version) {
    MNHOST_COUNT("FX_GetDlgString_UTF16");
    MNHOST_CHECK_INTERFACE("FX_GetDlgString_UTF16", version);
    if (buffer == nullptr || length <= 0) return 0;
    buffer[0] = 0;
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr) return 0;
    std::u16string text = ItemText(item);
    size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    for (size_t i = 0; i < n; ++i) buffer[i] = text[i];
    buffer[n] = 0;
    return TextReadAnswer(n);
}

int32_t WINAPI FX_SetDlgString(HWND window, int32_t itemId, const char* text, uint32_t version) {
    MNHOST_COUNT("FX_SetDlgString");
    MNHOST_CHECK_INTERFACE("FX_SetDlgString", version);
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr || text == nullptr) return 0;
    const std::u16string wide = mnhost::FromCodePage(text, std::strlen(text), CodePage());
    return SetWindowTextW(item, reinterpret_cast<LPCWSTR>(wide.c_str())) ? 1 : 0;
}

int32_t WINAPI FX_SetDlgString_UTF16(HWND window, int32_t itemId, const uint16_t* text, uint32_t version) {
    MNHOST_COUNT("FX_SetDlgString_UTF16");
    MNHOST_CHECK_INTERFACE("FX_SetDlgString_UTF16", version);
    HWND item = window != nullptr ? GetDlgItem(window, itemId) : nullptr;
    if (item == nullptr || text == nullptr) return 0;
    return SetWindowTextW(item, reinterpret_cast<LPCWSTR>(text)) ? 1 : 0;
}

HWND WINAPI FX_GetCurrentWindow(uint32_t version) {
    MNHOST_COUNT("FX_GetCurrentWindow");
    MNHOST_CHECK_INTERFACE("FX_GetCurrentWindow", version);
    DialogSide* side = CurrentDialogSide();
    return side == nullptr ? nullptr : side->documentWindow;
}
