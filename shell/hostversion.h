// The host version that the host announced, and the versions from which the host behaves
// differently. Everything that depends on the host version reads it here, so that what
// differs between host versions is read in one place.
#ifndef ARDO_SHELL_HOSTVERSION_H
#define ARDO_SHELL_HOSTVERSION_H

#include <cstdint>

// The version of the host's interface that this plug-in is written for: the trailing word of
// its calls, the version word of the records whose layout never changed, and the version it
// behaves as until the host announces itself.
constexpr uint32_t kInterfaceVersion = 0x12050000;

// From these host versions on:
namespace host_version {

// Regions carry a second settings block for linked parts, so a linked part has settings of
// its own (the middle region layout begins; below it the oldest layout has one block).
constexpr uint32_t kPartSettings = 0x0F000000;
// The settings folder is asked for under another folder kind.
constexpr uint32_t kNewFolderKind = 0x10000000;
// Strings are UTF-16: dialog texts, undo block names and the settings folder.
constexpr uint32_t kUtf16Strings = 0x11000000;
// The current region layout (UTF-16 prefix and suffix) and the 132-byte staff record.
constexpr uint32_t kCurrentRegionLayout = 0x11000000;
// The measure record's new layout and the 136-byte staff record.
constexpr uint32_t kNewMeasureAndStaffLayouts = 0x12000000;

}  // namespace host_version

uint32_t GetHostVersion();
void SetHostVersion(uint32_t version);

// True from the given threshold of the table above on.
inline bool HostVersionFrom(uint32_t threshold) { return GetHostVersion() >= threshold; }

#endif
