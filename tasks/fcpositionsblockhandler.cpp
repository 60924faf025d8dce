// The Positions group: every measure number of the selection, not only those moved by hand,
// is aligned (tasks/positionalignment.cpp).
#include "tasks/fcmanualeditsblockhandler.h"

#include "framework/fcmusicregion.h"
#include "taskwindow/catalogue.h"

bool FCPositionsBlockHandler::Execute() {
    FCMusicRegion selection;
    if (!selection.LoadSelection()) return false;
    switch (GetTaskID()) {
    case kTaskAlignAllToTop:
        return AlignAllNumbers(&selection, true);
    case kTaskAlignAllToBottom:
        return AlignAllNumbers(&selection, false);
    default:
        return false;
    }
}
