// `mnhost info`: what the plug-in announces about itself.
#ifndef ARDO_HOST_INFO_H
#define ARDO_HOST_INFO_H

#include <cstdint>
#include <string>
#include <vector>

namespace mnhost {

struct EnumerateResult {
    int index;
    std::string form;  // "8-bit" or "UTF-16"
    bool filled;
};

struct InfoReport {
    std::string menuText;
    std::string description;
    std::string shortTitle;
    uint32_t versionAnswer = 0;
    uint32_t initFlags = 0;
    int32_t menuStatus = 0;
    std::vector<EnumerateResult> enumerate;
    int64_t hostCalls = 0;
};

// Loads the plug-in, announces the host version, initialises it, enumerates both forms for
// indices 0 and 1, asks for the menu status, terminates and unloads it.
bool CollectInfo(const std::string& pluginPath, uint32_t hostVersion, InfoReport* report, std::string* error);

// A text field of an 8-bit menu record as a host reads it: up to its first zero byte, never
// beyond the field.
std::string ReadField8(const unsigned char* field, size_t size);
// A text field of a UTF-16 menu record, units below 256 taken as bytes.
std::string ReadField16(const unsigned char* field, size_t units);

}  // namespace mnhost

#endif
