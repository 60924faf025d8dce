// Undo and redo of the plug-in's undo steps, as a person uses them from the host's Edit menu:
// the last step the plug-in ended is taken back, and the last one taken back is done again.
#ifndef ARDO_HOST_UNDO_H
#define ARDO_HOST_UNDO_H

#include <string>

#include "host/core/session.h"

namespace mnhost {

// Takes back the session's last undo step (false when there is none, or a block is open).
bool UndoStep(Session* session);
// Does the step taken back last again (false when there is none, or a block is open).
bool RedoStep(Session* session);
// The names of the steps the next undo and redo would act on ("" for none).
std::string NextUndoName(const Session& session);
std::string NextRedoName(const Session& session);

}  // namespace mnhost

#endif
