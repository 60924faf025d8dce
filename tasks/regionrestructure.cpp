// The Regions tasks that restructure regions: Create, Join Adjacent, Inherit Adjacent
// Settings, Delete and Cover Holes.
#include "tasks/fcregionsblockhandler.h"

#include "framework/fcmusicregion.h"

// Still to be written; until then each leaves the document as it is and answers false, like
// an id that is not a region task.
bool FCRegionsBlockHandler::CreateRegion(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::JoinAdjacent(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::InheritAdjacentSettings(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::DeleteRegions(FCMusicRegion*) { return false; }
bool FCRegionsBlockHandler::CoverHoles(FCMusicRegion*) { return false; }
