/*
 * Runs the window that shows the open score: its window procedure turns Win32 messages into
 * painting, scrolling and selecting. Per-window state hangs off GWLP_USERDATA and holds the
 * laid-out view, a stale flag, notes of the last paint and the selection's anchor. Layout turns
 * the session's document into a view in score rows; Paint subtracts the scroll position to get
 * client rows, and mouse hits add it back. The public functions accept a null or destroyed window.
 * Redraws go through UpdateWindow, so painting happens inside the call rather than later from the
 * message queue.
 */
#include "host/core/docwindow.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "host/core/personhost.h"
#include "host/core/scoreview.h"
#include "host/core/session.h"

namespace mnhost {
namespace {

// Rows one click on the scroll bar's arrows moves.
constexpr int kLineRows = 24;

struct WindowState {
    ScoreView view;
    // Starts true so that the first paint lays the view out. Layout clears it and
    // RedrawDocumentWindow sets it; scrolling leaves it alone, since the same view is just drawn
    // from another row.
    bool stale = true;  // the document may have changed since the view was laid out
    DrawnView drawn;
    // Where the person's selection started: the measure and slot pressed first; a drag or a
    // Shift+click stretches the selection from there.
    int anchorMeasure = 0;
    // An anchor measure of 0 means that nothing has been pressed yet, which SelectAt tests for.
    int anchorSlot = 0;
};

// Null before WM_CREATE has stored the state and again after WM_NCDESTROY has freed it, so callers
// must test the result.
WindowState* State(HWND window) { return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// COLORREF keeps red in the low byte, the reverse of the view's 0xRRGGBB: 0xFF8000 becomes
// 0x000080FF.
COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Text that fails to convert gives an empty string, so a partly converted one is never drawn.
std::u16string Utf16(const std::string& text) {
    std::u16string wide;
    if (!Utf8ToUtf16(text, &wide)) wide.clear();
    return wide;
}

// Lays the open document out to the window's width and sets the scroll bar's range and page;
// the bar stays, disabled, when the whole score fits, so the width never changes with it.
void Layout(HWND window, WindowState* state) {
    RECT client{};
    GetClientRect(window, &client);
    state->stale = false;
    Session* session = CurrentSession();
    ViewOptions options;
    options.width = static_cast<int>(client.right);
    // With no session or no document the view becomes an empty one, which replaces whatever was
    // shown before.
    state->view =
        session != nullptr && session->document != nullptr ? LayoutScoreView(*session->document, options) : ScoreView();
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    bar.nMin = 0;
    // The range is inclusive, hence the minus one. Windows stops the position at nMax - nPage + 1:
    // a view 1000 rows high in a 400-row window has nMax 999 and a last position of 600, where
    // rows 600 to 999 fill the window.
    bar.nMax = std::max(state->view.height - 1, 0);
    bar.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 0));
    SetScrollInfo(window, SB_VERT, &bar, TRUE);
}

// The scroll bar itself holds the position; the window state keeps no second copy that could
// disagree with it.
int ScrollPosition(HWND window) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_POS;
    GetScrollInfo(window, SB_VERT, &bar);
    return bar.nPos;
}

// Notes a text as the device context drew it: the font selected into it, its alignment.
void NoteText(HDC dc, int x, int y, const std::string& text, DrawnView* drawn) {
    DrawnText t;
    t.text = text;
    t.x = x;
    t.y = y;
    LOGFONTW font{};
    if (GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) != 0) {
        std::u16string face;
        for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i] != 0; ++i)
            face.push_back(static_cast<char16_t>(font.lfFaceName[i]));
        t.font = Utf16ToUtf8(face);
        // Back from pixels to the points the view asked for, at 96 dots per inch.
        const int pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        // Adding 48, half of 96, rounds to the nearest point: 13 pixels are 9.75 points and give
        // (936 + 48) / 96 = 10.
        t.size = (pixels * 72 + 48) / 96;
        t.bold = font.lfWeight >= FW_BOLD;
        t.italic = font.lfItalic != 0;
    }
    // TA_CENTER is two bits, one of which is TA_RIGHT, so the masked value must equal the whole
    // constant; a test for non-zero would take right-aligned text for centred.
    t.centred = (GetTextAlign(dc) & TA_CENTER) == TA_CENTER;
    drawn->texts.push_back(t);
}

void Paint(HWND window, WindowState* state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(window, &client);
    // A paint of what the window uncovers draws the view as it was laid out; a redraw the
    // plug-in asks for, or a new width, lays it out anew.
    if (state->stale || state->view.width != std::max<int>(client.right, 0) || state->view.items.empty())
        Layout(window, state);
    // Read after any Layout, because setting a shorter range or a larger page can make Windows
    // move the position.
    const int top = ScrollPosition(window);
    const int height = static_cast<int>(client.bottom);
    DrawnView& drawn = state->drawn;
    // The notes start afresh at each paint. They cover every text item that meets the client's
    // rows, even when BeginPaint clips the drawing to a small uncovered strip.
    drawn = DrawnView();
    drawn.width = static_cast<int>(client.right);
    drawn.top = top;
    drawn.height = height;

    HBRUSH page = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &client, page);
    DeleteObject(page);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
    HGDIOBJ oldPen = GetCurrentObject(dc, OBJ_PEN);
    // Pens, brushes and fonts are made on first use and shared by later items with the same key.
    // They live for this paint only and are deleted at its end.
    std::map<uint32_t, HPEN> pens;
    std::map<uint32_t, HBRUSH> brushes;
    std::map<std::tuple<std::string, int, uint16_t>, HFONT> fonts;
    for (const ViewItem& item : state->view.items) {
        if (!ItemMeetsRows(item, top, height)) continue;
        // From score rows to client rows: row 1000 with the window scrolled to 940 is drawn at 60.
        const int y1 = item.y1 - top, y2 = item.y2 - top;
        switch (item.kind) {
        case ViewItem::kLine: {
            HPEN& pen = pens[item.colour];
            if (pen == nullptr) pen = CreatePen(PS_SOLID, 1, Colour(item.colour));
            SelectObject(dc, pen);
            MoveToEx(dc, item.x1, y1, nullptr);
            // The end point is drawn too, as the SVG line has it.
            LineTo(dc, item.x2 + (item.y1 == item.y2 ? 1 : 0), y2 + (item.x1 == item.x2 ? 1 : 0));
            break;
        }
        case ViewItem::kRect: {
            HBRUSH& brush = brushes[item.colour];
            if (brush == nullptr) brush = CreateSolidBrush(Colour(item.colour));
            RECT r{item.x1, y1, item.x2, y2};
            FillRect(dc, &r, brush);
            break;
        }
        case ViewItem::kText: {
            HFONT& font = fonts[std::make_tuple(item.font.name, item.font.size, item.font.effects)];
            if (font == nullptr) {
                LOGFONTW f{};
                // A negative height asks for the character height without internal leading;
                // NoteText drops the sign again when it works back to points.
                f.lfHeight = -TextPixels(item.font.size);
                f.lfWeight = (item.font.effects & 0x0001) != 0 ? FW_BOLD : FW_NORMAL;
                f.lfItalic = (item.font.effects & 0x0002) != 0 ? 1 : 0;
                f.lfCharSet = DEFAULT_CHARSET;
                const std::u16string face = Utf16(item.font.name);
                // Stops at 31 units, so the last element of the zeroed face name stays 0 and ends
                // the string.
                for (size_t i = 0; i < face.size() && i + 1 < LF_FACESIZE; ++i) f.lfFaceName[i] = face[i];
                font = CreateFontIndirectW(&f);
            }
            SelectObject(dc, font);
            SetTextColor(dc, Colour(item.colour));
            SetTextAlign(dc, TA_BASELINE | (item.centred ? TA_CENTER : TA_LEFT));
            // One place for the drawing and its note: what is noted is where it was drawn.
            const int x = item.x1, y = y1;
            const std::u16string text = Utf16(item.text);
            TextOutW(dc, x, y, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()));
            NoteText(dc, x, y, item.text, &drawn);
            break;
        }
        }
    }
    // The old font and pen go back in first: a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    for (auto& p : pens) DeleteObject(p.second);
    for (auto& b : brushes) DeleteObject(b.second);
    for (auto& f : fonts) DeleteObject(f.second);
    EndPaint(window, &paint);
}

// The row may lie outside the range, as Windows brings it to the nearest allowed position and
// Paint reads that back. One line up from row 10 asks for -14 and ends at 0.
void ScrollTo(HWND window, int row) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_POS | SIF_DISABLENOSCROLL;
    bar.nPos = row;
    SetScrollInfo(window, SB_VERT, &bar, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void Scrolled(HWND window, WORD request) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &bar);
    int row = bar.nPos;
    const int page = static_cast<int>(bar.nPage);
    switch (request) {
    case SB_LINEUP:
        row -= kLineRows;
        break;
    case SB_LINEDOWN:
        row += kLineRows;
        break;
    case SB_PAGEUP:
        row -= page;
        break;
    case SB_PAGEDOWN:
        row += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // nTrackPos is a full 32-bit position, whereas the message carries just 16 bits, too few
        // for a score taller than 65535 rows.
        row = bar.nTrackPos;
        break;
    case SB_TOP:
        row = bar.nMin;
        break;
    case SB_BOTTOM:
        // Beyond the last full page, so ScrollTo's request settles on the position that shows the
        // end of the score.
        row = bar.nMax;
        break;
    default:
        return;
    }
    if (row != bar.nPos) ScrollTo(window, row);
}

// The person presses, drags or Shift+clicks at a point of the window.
void SelectAt(HWND window, WindowState* state, LPARAM where, bool extend) {
    Session* session = CurrentSession();
    if (session == nullptr || session->document == nullptr) return;
    Document& doc = *session->document;
    int measure = 0, slot = 0;
    // The casts keep the sign: while the mouse is captured, a drag can leave the window to the
    // left or above, and 0xFFFB must read as -5, not 65531.
    const int x = static_cast<int16_t>(LOWORD(where)), y = static_cast<int16_t>(HIWORD(where));
    if (!HitTest(state->view, x, y + ScrollPosition(window), &measure, &slot)) return;
    if (!extend || state->anchorMeasure == 0) {
        // Shift+click before any plain press stretches the selection the document already has,
        // from its first measure and slot.
        if (extend && doc.selection.present) {
            state->anchorMeasure = doc.selection.firstMeasure;
            state->anchorSlot = doc.selection.firstSlot;
        } else {
            state->anchorMeasure = measure;
            state->anchorSlot = slot;
        }
    }
    Selection chosen;
    chosen.present = true;
    // The anchor may lie on either side of the pointer, so each axis is sorted by itself: an
    // anchor at measure 5, slot 2 dragged to measure 3, slot 4 selects measures 3 to 5 and slots 2
    // to 4.
    chosen.firstMeasure = static_cast<int16_t>(std::min(state->anchorMeasure, measure));
    chosen.lastMeasure = static_cast<int16_t>(std::max(state->anchorMeasure, measure));
    chosen.firstSlot = static_cast<int16_t>(std::min(state->anchorSlot, slot));
    chosen.lastSlot = static_cast<int16_t>(std::max(state->anchorSlot, slot));
    // Mouse moves within one measure and slot end here, without a new layout and paint for each.
    if (chosen == doc.selection) return;
    doc.selection = chosen;
    RedrawDocumentWindow(window);
}

}  // namespace

LRESULT CALLBACK DocumentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new WindowState()));
        return 0;
    case WM_NCDESTROY:
        // The window owns its state. WM_NCDESTROY is the last message it gets, and clearing the
        // pointer makes State return null from then on.
        delete State(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    case WM_PAINT:
        if (WindowState* state = State(window)) {
            Paint(window, state);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole window
    case WM_SIZE:
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return 0;
    case WM_VSCROLL:
        Scrolled(window, LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (WindowState* state = State(window)) {
            // The score takes the keys after a click (Ctrl+Z, Ctrl+Y), as a document window does.
            SetFocus(window);
            // Capture keeps the moves and the button's release coming here when the pointer leaves
            // the window; WM_MOUSEMOVE also takes it as the sign that the drag began in this
            // window.
            SetCapture(window);
            SelectAt(window, state, lParam, (wParam & MK_SHIFT) != 0);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (WindowState* state = State(window))
            if (GetCapture() == window && (wParam & MK_LBUTTON) != 0) SelectAt(window, state, lParam, true);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_KEYDOWN:
        // Ctrl+Z and Ctrl+Y at the score are the host's Edit > Undo and Redo.
        if ((GetKeyState(VK_CONTROL) & 0x8000) != 0 && (wParam == 'Z' || wParam == 'Y')) {
            SendMessageW(GetParent(window), WM_COMMAND, wParam == 'Z' ? kCommandUndo : kCommandRedo, 0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RedrawDocumentWindow(HWND window) {
    if (window == nullptr || !IsWindow(window)) return;
    if (WindowState* state = State(window)) state->stale = true;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void ScrollDocumentWindowTo(HWND window, int measure) {
    WindowState* state = window != nullptr && IsWindow(window) ? State(window) : nullptr;
    if (state == nullptr) return;
    // Laid out before scrolling, so that both the systems searched and the range that limits the
    // position belong to the current document. A system near the end may stand below the window's
    // top, as the position stops at the last full page.
    Layout(window, state);
    for (const ViewSystem& system : state->view.systems)
        if (measure >= system.firstMeasure && measure <= system.lastMeasure) {
            ScrollTo(window, system.top);
            return;
        }
}

// Works in score coordinates, then checks the point against the view's own hit test and the
// visible client area. The caller's point is written only once those checks have passed. In a
// system starting at measure 5, measure 7 is aimed at two and a half measure widths past the left
// margin.
bool ScoreScreenPoint(HWND window, int measure, int slot, POINT* screen) {
    WindowState* state = window != nullptr && IsWindow(window) ? State(window) : nullptr;
    if (state == nullptr) return false;
    if (state->stale) Layout(window, state);
    RECT client{};
    GetClientRect(window, &client);
    const int top = ScrollPosition(window);
    for (const ViewSystem& system : state->view.systems) {
        if (measure < system.firstMeasure || measure > system.lastMeasure || slot < 1 ||
            static_cast<size_t>(slot) > system.staffTops.size())
            continue;
        // The middle of the measure across, on the staff's middle line.
        const int x = kViewLeftMargin + (measure - system.firstMeasure) * kViewMeasureWidth + kViewMeasureWidth / 2;
        const int y = system.staffTops[static_cast<size_t>(slot) - 1] + 2 * kViewStaffSpace;
        int hitMeasure = 0, hitSlot = 0;
        if (!HitTest(state->view, x, y, &hitMeasure, &hitSlot) || hitMeasure != measure || hitSlot != slot)
            return false;
        if (x >= client.right || y - top < 0 || y - top >= client.bottom) return false;  // out of sight
        *screen = POINT{x, y - top};
        return ClientToScreen(window, screen) != FALSE;
    }
    return false;
}

const DrawnView* LastDrawnView(HWND window) {
    WindowState* state = window != nullptr && IsWindow(window) ? State(window) : nullptr;
    // Points into the window's own state: the next paint overwrites it and destroying the window
    // frees it, so callers should copy what they want to keep.
    return state == nullptr ? nullptr : &state->drawn;
}

std::string ShownViewJson(HWND window) {
    // Painting first brings the notes up to date with the document; a window that is gone gives an
    // empty list with zero sizes.
    RedrawDocumentWindow(window);
    const DrawnView* drawn = LastDrawnView(window);
    if (drawn == nullptr) return DrawnTextsJson({}, 0, 0, 0);
#if defined(_WIN32)
    return DrawnTextsJson(drawn->texts, drawn->width, drawn->top, drawn->height);
#else
    const WindowState* state = State(window);
    return DrawnTextsJson(SvgDrawnTexts(ScoreViewSvg(state->view), drawn->top, drawn->height), drawn->width, drawn->top,
                          drawn->height);
#endif
}

}  // namespace mnhost
