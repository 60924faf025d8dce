#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fcmusicregion.h"
#include "taskwindow/catalogue.h"

bool FCManualEditsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
        case kTaskRemovePositioning:
        case kTaskResetDefaults:
        case kTaskAlignToTop:
        case kTaskAlignToBottom:
        default:
            // The manual-edit routines have not landed yet.
            return false;
    }
}

bool FCPositionsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
        case kTaskAlignAllToTop:
        case kTaskAlignAllToBottom:
        default:
            // The position routines have not landed yet.
            return false;
    }
}
