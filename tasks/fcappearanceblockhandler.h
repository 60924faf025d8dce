// The handler of the Appearance group (tasks 1016 to 1021): it describes, fills and reads the
// task window's controls for the six tasks and runs them.
#ifndef ARDO_TASKS_FCAPPEARANCEBLOCKHANDLER_H
#define ARDO_TASKS_FCAPPEARANCEBLOCKHANDLER_H

#include "taskwindow/taskhandler.h"

class FCAppearanceBlockHandler : public FCMeasureNumberTaskBlockHandler {
public:
    using FCMeasureNumberTaskBlockHandler::FCMeasureNumberTaskBlockHandler;
    bool Execute() override;
    void DescribeControls(FCTaskControlInfos* placements) override;
    void ShowValues() override;
    void ReadValues() override;
};

#endif
