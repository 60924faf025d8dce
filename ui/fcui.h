// The user-interface object: it holds the host's parent window, which owns every notice.
#ifndef ARDO_UI_FCUI_H
#define ARDO_UI_FCUI_H

#include "framework/fcbase.h"

#include <windows.h>

class FCUI : public __FCBase {
public:
    explicit FCUI(HWND parent) : parent_(parent) {}
    const char* ClassName() const override { return "FCUI"; }
    HWND GetParentWindow() const { return parent_; }

private:
    HWND parent_;
};

#endif
