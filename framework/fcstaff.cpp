/*
 * Chooses the staff record's version and size by the running host, and reads two of its words.
 * Both choices test the same thresholds, oldest first, and must change together.
 */
#include "framework/fcstaff.h"

#include "shell/hostversion.h"

uint32_t FCStaff::Version() const {
    if (!HostVersionFrom(host_version::kCurrentRegionLayout)) return 0x0F000000;
    if (!HostVersionFrom(host_version::kNewMeasureAndStaffLayouts)) return 0x11000000;
    return 0x12000000;
}

uint32_t FCStaff::DataSize() const {
    if (!HostVersionFrom(host_version::kCurrentRegionLayout)) return 114;
    if (!HostVersionFrom(host_version::kNewMeasureAndStaffLayouts)) return 132;
    // The largest size, equal to the buffer in the header; a longer record needs a larger buffer
    // too.
    return 136;
}

bool FCStaff::LoadFirst() {
    SetKey(0, 0);
    return LoadNext();
}

int16_t FCStaff::GetWord94() const { return static_cast<int16_t>(GetRecordWord(bytes_, 94)); }
int16_t FCStaff::GetWord98() const { return static_cast<int16_t>(GetRecordWord(bytes_, 98)); }
