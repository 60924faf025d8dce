// Painting, drawing objects and scroll bars of the headless layer. Nothing is drawn; what a
// program selects into a device context and how it aligns its text is kept, so that it
// reads back what it set as it would from Windows. A window's paint clears its update
// region as BeginPaint does, and UpdateWindow sends WM_PAINT only when there is one.
#include "platform/src/window_internal.h"

#include <algorithm>
#include <map>
#include <memory>

namespace ardo {
namespace {

// One record serves fonts, pens and brushes, and `type` tells which of the other fields counts:
// `font` for OBJ_FONT, `colour` for the other two. SelectObject also picks the slot of the device
// context by it, so it must be set before the object is registered.
struct GdiObject {
    UINT type = 0;  // OBJ_FONT, OBJ_PEN or OBJ_BRUSH
    LOGFONTW font{};
    COLORREF colour = 0;
};

struct DeviceContext {
    // The context does not own the objects it names. The null handles last only until BeginPaint
    // puts the stock objects in.
    HWND window = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    UINT align = TA_LEFT | TA_TOP;
    int bkMode = OPAQUE;
    // The text colour, not a string; 0 is black.
    COLORREF text = 0;
    POINT position{0, 0};
};

struct Gdi {
    // Each handle is the address of the object it maps to, and the map owns that object. Handles
    // are looked up here before use, so an unknown one is never dereferenced.
    std::map<HGDIOBJ, std::unique_ptr<GdiObject>> objects;
    std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
    // The objects a new device context holds: the system font, a black pen, a white brush.
    HGDIOBJ stockFont = nullptr, stockPen = nullptr, stockBrush = nullptr;
};

HGDIOBJ NewObject(Gdi& g, const GdiObject& object) {
    auto owned = std::make_unique<GdiObject>(object);
    // Taken before the move. Moving the unique_ptr leaves the object where it is, so the address
    // stays good as the handle.
    HGDIOBJ handle = owned.get();
    g.objects[handle] = std::move(owned);
    return handle;
}

Gdi& G() {
    static Gdi gdi;
    // A null `stockFont` marks the first call. The stock objects are registered through `gdi`
    // itself, because a call to G() from here would find the font still null and recurse without
    // end.
    if (gdi.stockFont == nullptr) {
        GdiObject font;
        font.type = OBJ_FONT;
        font.font.lfHeight = 16;
        font.font.lfWeight = FW_BOLD;
        const char16_t name[] = u"System";
        std::copy(name, name + sizeof name / sizeof name[0], font.font.lfFaceName);
        gdi.stockFont = NewObject(gdi, font);
        GdiObject pen;
        pen.type = OBJ_PEN;
        // The colour stays at its default 0, which makes this pen black.
        gdi.stockPen = NewObject(gdi, pen);
        GdiObject brush;
        brush.type = OBJ_BRUSH;
        brush.colour = RGB(255, 255, 255);
        gdi.stockBrush = NewObject(gdi, brush);
    }
    return gdi;
}

DeviceContext* Context(HDC dc) {
    auto found = G().contexts.find(dc);
    return found == G().contexts.end() ? nullptr : found->second.get();
}

GdiObject* Object(HGDIOBJ handle) {
    auto found = G().objects.find(handle);
    return found == G().objects.end() ? nullptr : found->second.get();
}

bool IsStock(HGDIOBJ handle) {
    const Gdi& g = G();
    return handle == g.stockFont || handle == g.stockPen || handle == g.stockBrush;
}

// The clamped position Windows keeps: from the range's start to the last place where a
// whole page still fits.
int ClampedPosition(const Window* w, int position) {
    // With the range 0 to 99 and a page of 10 the last position is 99 - 9 = 90. A page of 0 or 1
    // leaves the whole range reachable.
    int last = w->scrollMax - std::max(static_cast<int>(w->scrollPage) - 1, 0);
    // A range narrowed later without SIF_PAGE keeps the old page: 0 to 9 with a page of 50 gives 9
    // - 49 = -40, raised here to 0. std::clamp needs its upper bound not to lie below the lower
    // one.
    last = std::max(last, w->scrollMin);
    return std::clamp(position, w->scrollMin, last);
}

}  // namespace
}  // namespace ardo

using namespace ardo;

extern "C" {

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = FromHandle(window);
    if (w == nullptr || paint == nullptr) return nullptr;
    Gdi& g = G();
    *paint = PAINTSTRUCT{};
    // The update state is copied out before it is reset below; with no update pending the paint
    // rectangle is empty.
    paint->fErase = w->updateErase ? TRUE : FALSE;
    paint->rcPaint = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    // Reset before WM_ERASEBKGND goes out, so an update that the handler asks for is not wiped
    // afterwards.
    w->hasUpdate = false;
    w->updateErase = false;
    auto context = std::make_unique<DeviceContext>();
    context->window = window;
    context->font = g.stockFont;
    context->pen = g.stockPen;
    context->brush = g.stockBrush;
    HDC dc = reinterpret_cast<HDC>(context.get());
    g.contexts[dc] = std::move(context);
    paint->hdc = dc;
    // The context is already registered, so the handler can draw with `dc`. A nonzero answer means
    // the background is erased and clears fErase; zero leaves it TRUE for the painting code.
    if (paint->fErase) paint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0 ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    // Dropping the context also ends its selections, so objects still selected in it can be
    // deleted from then on. A second call for the same paint finds nothing and answers FALSE.
    return G().contexts.erase(paint->hdc) != 0 ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = FromHandle(window);
    if (w == nullptr) return FALSE;
    // The flag is not reset here; that is left to the BeginPaint call made while WM_PAINT is
    // handled.
    if (w->hasUpdate) Send(w, WM_PAINT, 0, 0);
    return TRUE;
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) return nullptr;
    GdiObject object;
    object.type = OBJ_FONT;
    object.font = *font;
    return static_cast<HFONT>(NewObject(G(), object));
}

// Style and width are dropped; only the colour is kept.
HPEN WINAPI CreatePen(int, int, COLORREF colour) {
    GdiObject object;
    object.type = OBJ_PEN;
    object.colour = colour;
    return static_cast<HPEN>(NewObject(G(), object));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    GdiObject object;
    object.type = OBJ_BRUSH;
    object.colour = colour;
    return NewObject(G(), object);
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ handle) {
    DeviceContext* c = Context(dc);
    GdiObject* object = Object(handle);
    if (c == nullptr || object == nullptr) return nullptr;
    // Objects are made with three types only, so what is neither font nor pen is a brush.
    HGDIOBJ* slot = object->type == OBJ_FONT ? &c->font : object->type == OBJ_PEN ? &c->pen : &c->brush;
    HGDIOBJ previous = *slot;
    *slot = handle;
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    if (IsStock(handle)) return TRUE;  // stock objects stay
    Gdi& g = G();
    // An object still selected into a device context is not deleted.
    for (const auto& entry : g.contexts)
        if (entry.second->font == handle || entry.second->pen == handle || entry.second->brush == handle) return FALSE;
    return g.objects.erase(handle) != 0 ? TRUE : FALSE;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return nullptr;
    if (type == OBJ_FONT) return c->font;
    if (type == OBJ_PEN) return c->pen;
    if (type == OBJ_BRUSH) return c->brush;
    return nullptr;
}

int WINAPI GetObjectW(HANDLE handle, int size, LPVOID out) {
    GdiObject* object = Object(handle);
    // Only fonts can be read back; pens and brushes give 0.
    if (object == nullptr || object->type != OBJ_FONT) return 0;
    if (out == nullptr) return static_cast<int>(sizeof(LOGFONTW));
    // A shorter buffer gets just the leading bytes of the LOGFONTW, and the count returned says
    // how many.
    const int copied = std::min(size, static_cast<int>(sizeof(LOGFONTW)));
    if (copied <= 0) return 0;
    std::copy_n(reinterpret_cast<const BYTE*>(&object->font), copied, static_cast<BYTE*>(out));
    return copied;
}

UINT WINAPI SetTextAlign(HDC dc, UINT align) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return 0xFFFFFFFF;  // GDI_ERROR
    UINT previous = c->align;
    c->align = align;
    return previous;
}

UINT WINAPI GetTextAlign(HDC dc) {
    DeviceContext* c = Context(dc);
    return c == nullptr ? 0xFFFFFFFF : c->align;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return 0;
    int previous = c->bkMode;
    c->bkMode = mode;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return 0xFFFFFFFF;  // CLR_INVALID
    COLORREF previous = c->text;
    c->text = colour;
    return previous;
}

BOOL WINAPI TextOutW(HDC dc, int, int, LPCWSTR text, int length) {
    // The text is not kept; the answer only tells whether the arguments are usable. Null text
    // passes only with length 0.
    return Context(dc) != nullptr && (text != nullptr || length == 0) ? TRUE : FALSE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return Context(dc) != nullptr && rect != nullptr && Object(brush) != nullptr ? 1 : 0;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return FALSE;
    if (previous != nullptr) *previous = c->position;
    c->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* c = Context(dc);
    if (c == nullptr) return FALSE;
    // The line leaves no trace except its end point, where the next one starts.
    c->position = POINT{x, y};
    return TRUE;
}

int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
    Window* w = FromHandle(window);
    if (w == nullptr || info == nullptr || bar != SB_VERT) return 0;
    if (info->fMask & SIF_RANGE) {
        w->scrollMin = info->nMin;
        // An upper bound below the lower one collapses the range to the single value nMin.
        w->scrollMax = std::max(info->nMax, info->nMin);
    }
    // The page is at most the whole range.
    if (info->fMask & SIF_PAGE)
        w->scrollPage = std::min(info->nPage, static_cast<UINT>(w->scrollMax - w->scrollMin + 1));
    if (info->fMask & SIF_POS) w->scrollPos = info->nPos;
    // Done even without SIF_POS, since a new range or page can push the old position out: at 90 in
    // 0 to 99, a page grown from 10 to 20 moves it to 80. Range, page and position are taken in
    // this order because each limits the next.
    w->scrollPos = ClampedPosition(w, w->scrollPos);
    return w->scrollPos;
}

BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    Window* w = FromHandle(window);
    if (w == nullptr || info == nullptr || bar != SB_VERT) return FALSE;
    // Fields whose mask bit is not set keep what the caller had in them.
    if (info->fMask & SIF_RANGE) {
        info->nMin = w->scrollMin;
        info->nMax = w->scrollMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = w->scrollPage;
    if (info->fMask & SIF_POS) info->nPos = w->scrollPos;
    // Nobody drags the thumb here: it stands where the position is.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = w->scrollPos;
    return TRUE;
}

}  // extern "C"
