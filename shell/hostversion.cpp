/*
 * Keeps the one process-wide version that HostVersionFrom compares with thresholds.
 */
#include "shell/hostversion.h"

namespace {

uint32_t gHostVersion = kInterfaceVersion;

}  // namespace

uint32_t GetHostVersion() { return gHostVersion; }

void SetHostVersion(uint32_t version) { gHostVersion = version; }
