/*
 * Turns a task id into a newly allocated handler: GroupOfTask picks the group, and the id and UI
 * pointer pass unchanged to that group's constructor.
 */
#include "tasks/grouphandlers.h"

#include "tasks/fcappearanceblockhandler.h"
#include "tasks/fcdiagnosticsblockhandler.h"
#include "tasks/fcmanualeditsblockhandler.h"
#include "tasks/fcregionsblockhandler.h"
#include "taskwindow/catalogue.h"

FCMeasureNumberTaskBlockHandler* CreateGroupHandler(int32_t taskId, FCUI* ui) {
    switch (GroupOfTask(taskId)) {
    case kGroupRegions:
        return new FCRegionsBlockHandler(taskId, ui);
    case kGroupManualEdits:
        return new FCManualEditsBlockHandler(taskId, ui);
    // This class comes in through fcmanualeditsblockhandler.h, which positionalignment.cpp also
    // includes for it.
    case kGroupPositions:
        return new FCPositionsBlockHandler(taskId, ui);
    case kGroupAppearance:
        return new FCAppearanceBlockHandler(taskId, ui);
    case kGroupDiagnostics:
        return new FCDiagnosticsBlockHandler(taskId, ui);
    default:
        return nullptr;
    }
}
