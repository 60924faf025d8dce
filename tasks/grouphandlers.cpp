/*
 * Turns a task id into its group through GroupOfTask and builds that group's handler, passing on
 * the id and ui; the caller owns the result.
 */
#include "tasks/grouphandlers.h"

#include "tasks/fcappearanceblockhandler.h"
#include "tasks/fcdiagnosticsblockhandler.h"
#include "tasks/fcmanualeditsblockhandler.h"
#include "tasks/fcregionsblockhandler.h"
#include "taskwindow/catalogue.h"

std::unique_ptr<FCMeasureNumberTaskBlockHandler> CreateGroupHandler(int32_t taskId, FCUI* ui) {
    switch (GroupOfTask(taskId)) {
    case kGroupRegions:
        return std::make_unique<FCRegionsBlockHandler>(taskId, ui);
    case kGroupManualEdits:
        return std::make_unique<FCManualEditsBlockHandler>(taskId, ui);
    // This class has no header of its own here: it comes with fcmanualeditsblockhandler.h.
    case kGroupPositions:
        return std::make_unique<FCPositionsBlockHandler>(taskId, ui);
    case kGroupAppearance:
        return std::make_unique<FCAppearanceBlockHandler>(taskId, ui);
    case kGroupDiagnostics:
        return std::make_unique<FCDiagnosticsBlockHandler>(taskId, ui);
    // A new group without a case above would also end here and yield null.
    default:
        return nullptr;
    }
}
