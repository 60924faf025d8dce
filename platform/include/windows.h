// Our own declarations of the Win32 subset that the plug-in and the development host use,
// for builds where Windows is not. Names, types and constant values follow the public
// Win32 documentation, so the same source compiles against the real headers on Windows.
#ifndef ARDO_PLATFORM_WINDOWS_H
#define ARDO_PLATFORM_WINDOWS_H

#include <cstddef>
#include <cstdint>

#if defined(__i386__)
// On 32-bit x86 the called function pops its own arguments, as Win32 functions do. Caller and
// callee must agree on this or the stack pointer ends up wrong, so the macro belongs in each
// declaration, definition and function pointer type that crosses the boundary. On other targets it
// expands to nothing.
#define WINAPI __attribute__((stdcall))
#else
#define WINAPI
#endif
// A callback needs the same convention as the functions that call it, so window and dialog
// procedures have to be declared with this and not left plain.
#define CALLBACK WINAPI
#define APIENTRY WINAPI

typedef uint8_t BYTE;
typedef uint16_t WORD;
// Win32 keeps this at 32 bits even in 64-bit programs. A plain unsigned long would be 8 bytes on
// 64-bit Linux and would change structure layouts.
typedef uint32_t DWORD;
// An integer and not a C++ bool, so a true result may be a value other than 1. Test against zero,
// not against TRUE.
typedef int32_t BOOL;
typedef BOOL* LPBOOL;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
// UTF-16 code units. Where wchar_t is 4 bytes wide, an L"..." literal does not convert to this
// type. Lengths count units, so a character above U+FFFF counts as two.
typedef char16_t WCHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
// Both message parameters are as wide as a pointer, since many messages carry addresses in them.
// WPARAM is unsigned and LPARAM signed, so -1 in a WPARAM reads back as a huge number until it is
// cast.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* HANDLE;

// Each such struct is declared but not defined. It exists so that the compiler tells one kind of
// handle from another and rejects, say, a menu passed as a window.
struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
struct HDWP__;
typedef HDWP__* HDWP;
struct HMENU__;
typedef HMENU__* HMENU;
struct HRSRC__;
typedef HRSRC__* HRSRC;
struct HRGN__;
typedef HRGN__* HRGN;
struct HMONITOR__;
typedef HMONITOR__* HMONITOR;
struct HDC__;
typedef HDC__* HDC;
typedef HANDLE HBRUSH;
// Being a plain void pointer, this accepts a font or a pen without a cast. In C++ the way back, as
// from SelectObject to HFONT, needs one.
typedef HANDLE HGDIOBJ;
struct HFONT__;
typedef HFONT__* HFONT;
struct HPEN__;
typedef HPEN__* HPEN;
typedef DWORD COLORREF;

// The empty parameter list is a placeholder. Cast the pointer to the function's real type, WINAPI
// included, before calling it.
typedef INT_PTR(WINAPI* FARPROC)();
// Unlike a window procedure, this answers whether it handled the message. For most messages the
// actual result goes into DWLP_MSGRESULT first.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The result is unsigned: 0x00120034 gives 0x0034, but a coordinate of -1 comes out as 65535. Cast
// to SHORT where the half may be negative.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// The first argument becomes the low half: MAKELONG(0x0034, 0x0012) is 0x00120034. The shift binds
// tighter than the OR, so it moves only the second argument.
#define MAKELONG(a, b) \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension in 64-bit builds: a high half of 0x8000 gives
// 0x80000000, with the upper 32 bits clear.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
// Carries a 16-bit id in a pointer parameter. The result is not an address and must not be read
// through; IS_INTRESOURCE tells the two apart.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
// True when nothing is set above the low 16 bits, so id 103 (0x67) passes and so does a null
// pointer. Check for null separately where it means something else.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// The right and bottom edges lie just outside the area, so the width is right - left with no 1
// added: 10 to 30 covers 20 pixels.
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// Control notifications put this at the start of a larger structure, so the lParam of WM_NOTIFY
// can be read as NMHDR first and cast further once the code is known.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

// In WM_WINDOWPOSCHANGING the receiver may edit these values to alter the coming move. Check flags
// first: with SWP_NOMOVE or SWP_NOSIZE the matching coordinates do not count.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagKEYBDINPUT {
    WORD wVk;
    WORD wScan;
    // Zero means the key goes down. A full keystroke takes two entries, the second with
    // KEYEVENTF_KEYUP; without it the key stays down.
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
} KEYBDINPUT;
typedef struct tagMOUSEINPUT {
    LONG dx;
    LONG dy;
    DWORD mouseData;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
} MOUSEINPUT;
// The type field says which union member is valid. The union is as large as its biggest member, so
// the size given to SendInput is sizeof(INPUT) for keyboard entries too.
typedef struct tagINPUT {
    DWORD type;
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
    };
} INPUT, *LPINPUT;
#define INPUT_MOUSE 0
#define INPUT_KEYBOARD 1
#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
#define MOUSEEVENTF_MOVE 0x0001
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
// With this flag dx and dy are positions on a 0 to 65535 scale across the screen, not pixels;
// without it they are relative movement.
#define MOUSEEVENTF_ABSOLUTE 0x8000

// Virtual keys.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F10 0x79
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// Shares its value with DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// System colours and parameters.
#define COLOR_WINDOW 5
#define COLOR_APPWORKSPACE 12
#define COLOR_BTNFACE 15
#define SPI_GETWORKAREA 0x0030

typedef WORD ATOM;
typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes kept for each window and reached through the non-negative indices of
    // GetWindowLongPtrW. A class used for dialogs needs room for the DWLP_ values.
    int cbWndExtra;
    HINSTANCE hInstance;
    HANDLE hIcon;
    HANDLE hCursor;
    HANDLE hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *LPWNDCLASSW;

// Height precedes width and y precedes x, the reverse of the arguments of CreateWindowExW. An
// initialiser by position must follow this order.
typedef struct tagCREATESTRUCTW {
    // Holds the last argument of CreateWindowExW, the usual way to hand an object to a window
    // procedure. WM_NCCREATE delivers it before WM_CREATE does.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETFONT 0x0030
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_NCCREATE 0x0081
// The last message a window gets, after WM_DESTROY and after its children are gone, which makes it
// the place to drop data tied to the handle.
#define WM_NCDESTROY 0x0082
#define WM_NCACTIVATE 0x0086
#define WM_PAINT 0x000F
#define WM_ERASEBKGND 0x0014
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
// The low word of wParam is the control id and the high word the notification: EN_CHANGE from
// control 1001 arrives as 0x030003E9. The lParam holds the control's handle.
#define WM_COMMAND 0x0111
// Windows uses the low four bits of wParam itself, so mask with 0xFFF0 before comparing with an
// SC_ value.
#define WM_SYSCOMMAND 0x0112
#define WM_MENUCHAR 0x0120
#define WM_TIMER 0x0113
#define WM_GETFONT 0x0031
#define WM_NCCALCSIZE 0x0083
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_USER 0x0400
// Messages from WM_USER up belong to the window class, so these two numbers have this meaning only
// when sent to a dialog.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Found in the high word of the DM_GETDEFID answer when there is a default button. With IDOK as
// default the answer is 0x534B0001; zero means none.
#define DC_HASDEFID 0x534B

// WM_SYSCOMMAND commands.
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100

// PeekMessage options.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// WM_SIZE kinds.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_ACTIVATE states.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Dialog command ids.
#define IDOK 1
#define IDCANCEL 2

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// This is the top bit of a 32-bit style, so a style held in a signed LONG, as in CREATESTRUCTW,
// turns negative.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Combines WS_BORDER and WS_DLGFRAME. Compare the masked style with the whole value, because a
// plain border already makes a simple bit test true.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Adds up WS_CAPTION, WS_SYSMENU, WS_THICKFRAME and the bits 0x20000 and 0x10000. Those two are
// WS_GROUP and WS_TABSTOP on a control, but the minimise and maximise boxes on a top-level window.
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_STATICEDGE 0x00020000L
#define DS_SETFONT 0x40L
#define DS_FIXEDSYS 0x0008L
#define DS_MODALFRAME 0x80L

// Control styles used by the dialog resource.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
// Button kinds are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of both 1 and 2. Mask
// the style with this and compare for equality.
#define BS_TYPEMASK 0x0000000FL
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_HASSTRINGS 0x0200L
#define ES_AUTOHSCROLL 0x0080L
#define SS_NOPREFIX 0x0080L

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// SetWindowPos flags.
// Edit field messages and the notice of a full field.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_REPLACESEL 0x00C2
// Limits what the user can enter, not what the program sets with WM_SETTEXT, so a field can hold
// text longer than its limit.
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EN_MAXTEXT 0x0501
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
// Needed after a change of frame styles through SetWindowLongPtrW, since the frame sizes are
// cached until WM_NCCALCSIZE is sent again.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYMENU 15
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
// The left edge of the rectangle around all monitors, negative when one stands left of the
// primary. Zero is therefore not a safe lower bound for positions.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME

// Message boxes and beeps.
#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
// Icon kinds are values within this field: 0x30 for a warning includes the 0x10 of an error. Mask
// first, then compare.
#define MB_ICONMASK 0x000000F0L
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Window long indices.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)
#define GWLP_WNDPROC (-4)
#define DWLP_MSGRESULT 0
// Offsets follow the pointer size: result, procedure and user data lie at 0, 8 and 16 in a 64-bit
// build, and at 0, 4 and 8 in a 32-bit one.
#define DWLP_DLGPROC ((int)sizeof(LRESULT))
#define DWLP_USER ((int)(DWLP_DLGPROC + sizeof(DLGPROC)))

// Button messages and states.
#define BM_GETCHECK 0x00F0
// Changes the mark without sending BN_CLICKED, whereas BM_CLICK acts like a user's click and does
// notify the parent.
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BN_CLICKED 0

// Edit notifications.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
// Text set by the program can raise this too, so a handler that writes to the same field needs a
// guard against calling itself again.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Combo box messages and notifications.
#define CB_ERR (-1)
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
// Copies the entry without knowing the buffer's size. Ask CB_GETLBTEXTLEN first and allow one more
// unit for the terminator.
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_RESETCONTENT 0x014B
// Selecting this way sends no CBN_SELCHANGE, so the program must do itself whatever depends on the
// new choice. An index of -1 clears the selection.
#define CB_SETCURSEL 0x014E
#define CB_INSERTSTRING 0x014A
#define CB_GETDROPPEDSTATE 0x0157
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_GETITEMHEIGHT 0x0154
#define CBN_SELCHANGE 1
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define LB_GETITEMHEIGHT 0x01A1

typedef struct tagCOMBOBOXINFO {
    DWORD cbSize;
    RECT rcItem;
    RECT rcButton;
    DWORD stateButton;
    HWND hwndCombo;
    HWND hwndItem;
    HWND hwndList;
} COMBOBOXINFO, *PCOMBOBOXINFO;

// Monitors.
#define MONITOR_DEFAULTTONULL 0x0
#define MONITOR_DEFAULTTOPRIMARY 0x1
#define MONITOR_DEFAULTTONEAREST 0x2
#define MONITORINFOF_PRIMARY 0x1
typedef struct tagMONITORINFO {
    // Set this to the structure's size before calling GetMonitorInfoW, which uses it to tell which
    // form of the structure it was given.
    DWORD cbSize;
    RECT rcMonitor;
    // The monitor without its taskbar: a 1920 x 1080 screen with a 30-pixel bar along the bottom
    // has a work area ending at 1050.
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;
typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

#define ERROR_FILE_NOT_FOUND 2
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_ACCESS_DENIED 5
#define ERROR_ALREADY_EXISTS 183
#define ERROR_UNABLE_TO_MOVE_REPLACEMENT 1176
#define MOVEFILE_REPLACE_EXISTING 0x1

#ifdef __cplusplus
extern "C" {
#endif

// Modules.
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
HMODULE WINAPI LoadLibraryA(LPCSTR path);
BOOL WINAPI FreeLibrary(HMODULE module);
// Read it straight after the failing call, because later calls may overwrite the value.
DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD error);
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4
// With the FROM_ADDRESS flag, name is no string but an address inside the wanted module, cast to
// fit. Unless the refcount flag is given too, the call adds a reference that FreeLibrary must
// release.
BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);

// String resources and the user's display language.
typedef WORD LANGID;
// Keeps the low ten bits, which drops the regional variant: 0x0409 and 0x0809 both give 0x09,
// English.
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3FF)
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int room);
LANGID WINAPI GetUserDefaultUILanguage(void);

// Code pages.
#define CP_ACP 0
#define CP_UTF8 65001
#define WC_NO_BEST_FIT_CHARS 0x400
UINT WINAPI GetACP(void);
BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL WINAPI IsValidCodePage(UINT codePage);
// A length of -1 reads up to the terminator and counts it: "abc" gives 4, but 3 with an explicit
// length of 3, and then nothing terminates the output. A room of 0 only asks for the size needed.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int room);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int room,
                               LPCSTR defaultChar, LPBOOL usedDefault);

// Files.
BOOL WINAPI ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude,
                         LPVOID reserved);
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);

// Windows.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND window);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_CHILD 5
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
HWND WINAPI GetWindow(HWND window, UINT command);
HWND WINAPI GetParent(HWND window);
// Answers in screen coordinates, while GetClientRect starts at 0, 0. To place a child by its
// rectangle, convert the corners with ScreenToClient on the parent.
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
HDWP WINAPI BeginDeferWindowPos(int count);
// The returned handle may differ from the one passed in, so carry on with the new one. After a
// null result the batch is lost and must not go to EndDeferWindowPos.
HDWP WINAPI DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL WINAPI EndDeferWindowPos(HDWP info);
// Returns whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
BOOL WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND window, LPCRECT rect);
BOOL WINAPI RedrawWindow(HWND window, LPCRECT rect, HRGN region, UINT flags);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
BOOL WINAPI SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR WINAPI MonitorFromPoint(POINT point, DWORD flags);
HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
BOOL WINAPI GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);
BOOL WINAPI EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data);
BOOL WINAPI GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info);
int WINAPI GetSystemMetrics(int index);
LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
// Returns the previous value, which may rightly be zero. To recognise a failure, call
// SetLastError(0) beforehand and check GetLastError afterwards.
LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLengthW(HWND window);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);
int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size);
ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass);
LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Messages.
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, unlike SendMessageW, so its parameters must not point to
// data that goes out of scope meanwhile.
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
LRESULT WINAPI DispatchMessageW(const MSG* message);
// Queues WM_CHAR for a key press, so it comes before DispatchMessageW in the loop. Skip both when
// IsDialogMessageW has returned TRUE, as the message is then already processed.
BOOL WINAPI TranslateMessage(const MSG* message);

// Keyboard input.
UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size);
// The top bit means the key is down, so the result is negative then; the lowest bit is the toggle
// state.
SHORT WINAPI GetKeyState(int key);

// Dialogs.
HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
// Dialog units of the dialog's font to pixels, in place.
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG message);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Returns 0 both for a field that reads 0 and for one that is no number; only translated tells
// them apart.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);

// Notices.
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);

// Painting and drawing (GDI). The headless layer draws nothing; a device context keeps what
// is selected into it and how text is aligned, so that a program can read its state back.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
    // A negative height asks for that character height; a positive one is the cell height, which
    // includes internal leading.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *LPLOGFONTW;
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define PS_SOLID 0
#define TRANSPARENT 1
#define OPAQUE 2
#define TA_LEFT 0
#define TA_TOP 0
#define TA_RIGHT 2
// Contains the bit of TA_RIGHT, just as TA_BASELINE contains that of TA_BOTTOM. Mask the
// horizontal part with 6 and compare, as a bit test mistakes centred for right.
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL WINAPI UpdateWindow(HWND window);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
// Returns the object selected before. Keep it and select it back before deleting your own, which
// must not be deleted while in use.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
int WINAPI GetObjectW(HANDLE object, int size, LPVOID out);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI LineTo(HDC dc, int x, int y);

// Scroll bars: the window's own, of the WS_VSCROLL style.
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    // The page shortens the travel: the highest position is nMax - nPage + 1, so a range of 0 to
    // 99 with a page of 10 stops at 90.
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
#define SB_HORZ 0
#define SB_VERT 1
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Leaves out SIF_DISABLENOSCROLL, which is a request about the bar's look and not a field to
// transfer.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define WM_VSCROLL 0x0115
int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);

// Menus: a window's menu bar and its drop-down menus, by command id or position.
#define MF_STRING 0x0000
// Zero, so it cannot be tested with a bitwise AND. An item is enabled when neither MF_GRAYED nor
// MF_DISABLED is set.
#define MF_ENABLED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
// With MF_POPUP the id is the handle of the submenu, hence the pointer-sized parameter.
BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL WINAPI ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCWSTR text);
UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
// Replaces the window's menu without destroying the old one, which the caller must then free. A
// menu still attached goes with its window.
BOOL WINAPI SetMenu(HWND window, HMENU menu);
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI DrawMenuBar(HWND window);
BOOL WINAPI DestroyMenu(HMENU menu);
int WINAPI GetMenuItemCount(HMENU menu);
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
HMENU WINAPI GetSubMenu(HMENU menu, int position);

// The mouse: its messages and the window that captures it.
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEACTIVATE 0x0021
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define HTCLIENT 1
#define VK_LBUTTON 0x01
#define MK_LBUTTON 0x0001
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
HWND WINAPI SetCapture(HWND window);
BOOL WINAPI ReleaseCapture(void);
HWND WINAPI GetCapture(void);

#ifdef __cplusplus
}
#endif

// The unsuffixed names stand for the wide functions, with no switch to the ANSI ones. Being
// macros, they also rename any method or variable spelt the same after this header.
#define SendMessage SendMessageW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW

#endif
