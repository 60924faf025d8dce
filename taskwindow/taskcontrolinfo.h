// Where one task's controls go inside the task-control area: each record places a control by
// percentages of the area, or just below or centred on the control placed before it.
#ifndef ARDO_TASKWINDOW_TASKCONTROLINFO_H
#define ARDO_TASKWINDOW_TASKCONTROLINFO_H

#include "framework/fcbase.h"
#include "taskwindow/taskdescription.h"

#include <cstdint>

class FCControl;

class FCTaskControlInfo : public __FCBase {
public:
    FCTaskControlInfo(FCControl* control, int32_t x, int32_t width, int32_t vertical)
        : control_(control), x_(x), width_(width), vertical_(vertical) {}

    // Moves the control into place (a pending move during the owner's deferred layout) and
    // gives it its width at once, keeping its height. Without a previous record the rules
    // that need one put the control at the area's top.
    void PlaceControl(int32_t left, int32_t top, int32_t right, int32_t bottom, FCTaskControlInfo* previous);

    FCControl* GetControl() const { return control_; }
    int32_t GetX() const { return x_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetVertical() const { return vertical_; }

private:
    FCControl* control_;  // not owned
    int32_t x_;           // percent of the area's width, from its left
    int32_t width_;       // percent of the area's width
    int32_t vertical_;    // 0 to 100 percent of the height, or one of the rules above
};

// The placements of one task, in placing order, and the area they are placed in.
class FCTaskControlInfos : public __FCCollection {
public:
    FCTaskControlInfo* AddControlInfo(FCControl* control, int32_t x, int32_t width, int32_t vertical);
    FCTaskControlInfo* GetInfoAt(int32_t index) const { return static_cast<FCTaskControlInfo*>(GetItemAt(index)); }
    // Whether one of the placements places this control.
    bool HasControl(const FCControl* control) const;

    void SetArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
    }
    int32_t GetLeft() const { return left_; }
    int32_t GetTop() const { return top_; }
    int32_t GetRight() const { return right_; }
    int32_t GetBottom() const { return bottom_; }

    // Places every control in order, each after the one before it, and shows it.
    void PlaceAll();

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
};

#endif
