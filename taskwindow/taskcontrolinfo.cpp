/*
 * Turns a task's placement records into control positions and sizes. The area has to be set before
 * PlaceAll walks the list, because each record works out its place from that rectangle or from the
 * record before it. The order of the AddControlInfo calls therefore shapes the layout.
 */
#include "taskwindow/taskcontrolinfo.h"

#include "ui/fccontrols.h"

void FCTaskControlInfo::PlaceControl(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     FCTaskControlInfo* previous) {
    if (control_ == nullptr) return;
    int32_t areaWidth = right - left;
    int32_t areaHeight = bottom - top;
    FCControl* before = previous != nullptr ? previous->GetControl() : nullptr;
    int32_t y;
    // A previous record that holds no control counts as no previous record.
    if ((vertical_ == kPlaceBelowPrevious || vertical_ == kPlaceCentredOnPrevious) && before == nullptr) {
        y = top;
    } else if (vertical_ == kPlaceBelowPrevious) {
        y = before->GetTop() + before->GetHeight() + 1;
    } else if (vertical_ == kPlaceCentredOnPrevious) {
        // With the previous control at top 50 and 24 high, a control 14 high goes to 50 + 10 / 2 =
        // 55; a taller one starts above its neighbour.
        y = before->GetTop() + (before->GetHeight() - control_->GetHeight()) / 2;
    } else {
        y = top + areaHeight * vertical_ / 100;
    }
    // Multiplying first keeps the integer division from losing the percentage: 300 * 40 / 100 is
    // 120, while 40 / 100 alone would be 0.
    int32_t x = left + areaWidth * x_ / 100;
    int32_t width = areaWidth * width_ / 100;
    control_->MoveTo(x, y);
    // A popup's height is that of its dropped list: given only its closed height, the list
    // opens one entry high.
    FCCtrlPopup* popup = dynamic_cast<FCCtrlPopup*>(control_);
    control_->ResizeNow(width, popup != nullptr ? popup->GetDroppedHeight() : control_->GetHeight());
}

FCTaskControlInfo* FCTaskControlInfos::AddControlInfo(FCControl* control, int32_t x, int32_t width, int32_t vertical) {
    FCTaskControlInfo* info = new FCTaskControlInfo(control, x, width, vertical);
    Add(info);
    return info;
}

bool FCTaskControlInfos::HasControl(const FCControl* control) const {
    // A record may hold a null control, which a null argument would otherwise match.
    if (control == nullptr) return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCTaskControlInfo* info = GetInfoAt(i);
        if (info != nullptr && info->GetControl() == control) return true;
    }
    return false;
}

void FCTaskControlInfos::PlaceAll() {
    FCTaskControlInfo* previous = nullptr;
    for (int32_t i = 0; i < GetCount(); ++i) {
        FCTaskControlInfo* info = GetInfoAt(i);
        if (info == nullptr) continue;
        info->PlaceControl(left_, top_, right_, bottom_, previous);
        if (info->GetControl() != nullptr) info->GetControl()->SetVisible(true);
        // A record without a control still becomes the previous one, so a relative record after it
        // starts at the area's top; a null record leaves the previous one standing.
        previous = info;
    }
}
