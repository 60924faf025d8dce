/*
 * Matches the measure record's version, size and flags position to the running host.
 */
#include "framework/fcmeasure.h"

#include "shell/hostversion.h"

namespace {
bool NewLayout() { return HostVersionFrom(host_version::kNewMeasureAndStaffLayouts); }
}  // namespace

uint32_t FCMeasure::Version() const { return NewLayout() ? 0x12000000 : 0x0A000000; }
uint32_t FCMeasure::DataSize() const { return NewLayout() ? 30 : 26; }
// Must switch together with DataSize: flags sit at 8 in 26-byte records, 12 in 30-byte ones.
int FCMeasure::FlagsOffset() const { return NewLayout() ? 12 : 8; }
uint16_t FCMeasure::GetFlags() const { return GetRecordWord(bytes_, FlagsOffset()); }
void FCMeasure::SetFlags(uint16_t flags) { SetRecordWord(bytes_, FlagsOffset(), flags); }
