/*
 * Ties a part number to the document current at construction and switches the host to that part
 * and back. SwitchTo and SwitchBack work as a pair through the remembered part.
 */
#include "framework/fcpart.h"

#include "shell/hostfunctions.h"

#include <cstring>

FCPart::FCPart(int16_t part)
    : partId_(part == -1 ? static_cast<int16_t>(host::FX_GetCurrentPartID()) : part),
      document_(static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument())) {}

bool FCPart::IsSameClass(const __FCBase* other) const {
    if (other == nullptr || std::strcmp(other->ClassName(), ClassName()) != 0) return false;
    const FCPart* part = static_cast<const FCPart*>(other);
    return part->partId_ == partId_ && part->document_ == document_;
}

void FCPart::SwitchTo() {
    if (document_ != static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument())) return;
    // A repeated call must not overwrite the memory: going from part 0 to 3, it would remember 3
    // and lose 0.
    if (previous_ != kNothingRemembered) return;
    previous_ = static_cast<int16_t>(host::FX_GetCurrentPartID());
    host::FX_SetCurrentPartID(partId_);
}

void FCPart::SwitchBack() {
    if (previous_ == kNothingRemembered) return;
    // Leaves the memory in place, so a later call in the right document can still switch back.
    if (document_ != static_cast<int16_t>(host::FX_GetCurrentEnigmaDocument())) return;
    host::FX_SetCurrentPartID(previous_);
    previous_ = kNothingRemembered;
}
