// Our own declarations of the common-controls subset (tree view, common control messages)
// for builds where Windows is not. Values follow the public Win32 documentation.
#ifndef ARDO_PLATFORM_COMMCTRL_H
#define ARDO_PLATFORM_COMMCTRL_H

#include <windows.h>

#define WC_TREEVIEWA "SysTreeView32"

struct _TREEITEM;
// The struct is never defined, so an item handle can be passed and compared but not dereferenced,
// and the compiler keeps it apart from HWND and the other handle types.
typedef struct _TREEITEM* HTREEITEM;

#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_SETITEMA (TV_FIRST + 13)
// The wide messages have numbers of their own, here 0x1100 + 50 = 0x1132. They go with TVITEMW and
// TVINSERTSTRUCTW below; the A numbers expect 8-bit text behind the same pointer.
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)

#define CCM_FIRST 0x2000
#define CCM_SETUNICODEFORMAT (CCM_FIRST + 5)
#define CCM_GETUNICODEFORMAT (CCM_FIRST + 6)

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_CARET 0x0009

// The minus applies before the cast, so the value is sign-extended to pointer width: 0xFFFF0000 on
// 32 bits, 0xFFFFFFFFFFFF0000 on 64. These are markers to compare with, never addresses to follow.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_CHILDREN 0x0040

#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_INFOTIP 0x0800
#define TVS_FULLROWSELECT 0x1000

#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002

// Unsigned arithmetic makes the codes wrap to the top of the range, matching the UINT in
// NMHDR::code: NM_SETFOCUS is 0xFFFFFFF9. Signed constants would bring sign-mismatch comparisons.
#define NM_FIRST (0U - 0U)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

#define TVIS_SELECTED 0x0002
#define TVIS_EXPANDED 0x0020

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Toggle equals collapse and expand combined, so compare the whole value; a bit test for
// TVE_EXPAND also matches a toggle.
#define TVE_TOGGLE 0x0003

#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_DELETEITEMW (TVN_FIRST - 58)
#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)

typedef struct tagTVITEMW {
    // TVIF_ bits name the fields that take part in a call; a field whose bit is missing is
    // ignored, even when it is filled in.
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    // Selects which bits of state count, so one bit can change while the others stay as they are.
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMW, *LPTVITEMW;

typedef struct tagTVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
} TVINSERTSTRUCTW, *LPTVINSERTSTRUCTW;

typedef struct tagNMTREEVIEWW {
    // The header must stay first: WM_NOTIFY carries an NMHDR pointer, which is cast to this type
    // once the code is known.
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
} NMTREEVIEWW, *LPNMTREEVIEWW;

typedef struct tagINITCOMMONCONTROLSEX {
    // Set this to sizeof(INITCOMMONCONTROLSEX) before the call, as it tells the callee which
    // layout it has been given.
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_STANDARD_CLASSES 0x00004000

#ifdef __cplusplus
extern "C" {
#endif
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
#ifdef __cplusplus
}
#endif

#endif
