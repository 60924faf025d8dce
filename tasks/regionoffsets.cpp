// The Regions tasks that shift a region's numbering or its place, and that step through the
// regions: Offset Numbering, Offset Location, Select Previous and Select Next.
#include "tasks/fcregionsblockhandler.h"

#include "framework/fcmusicregion.h"

// Still to be written; until then each leaves the document as it is and answers false, like
// an id that is not a region task.
bool FCRegionsBlockHandler::OffsetNumbering(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::OffsetLocation(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::SelectAdjacentRegion(FCMusicRegion*, bool) { return false; }
