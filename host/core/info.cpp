/*
 * Runs a plug-in once through its announcing calls, without invoking it, and gathers the answers
 * in a report. A local session exists for the whole run and supplies the count of host calls at
 * the end. The texts come from the 8-bit record of index 0; of the UTF-16 records only the
 * plug-in's yes or no is kept.
 */
#include "host/core/info.h"

#include "host/core/codepage.h"
#include "host/core/plugin.h"
#include "host/core/session.h"
#include "host/core/user.h"

#include <cstring>

namespace mnhost {

// An 8-bit field is in the host's code page.
std::string ReadField8(const unsigned char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != 0) n++;
    return Utf8FromUtf16(FromCodePage(reinterpret_cast<const char*>(field), n, kDefaultCodePage));
}

std::string ReadField16(const unsigned char* field, size_t units) {
    std::string text;
    for (size_t i = 0; i < units; ++i) {
        // The low byte comes first: 41 00 is the unit 0x41.
        unsigned unit = field[2 * i] | (field[2 * i + 1] << 8);
        if (unit == 0) break;
        text.push_back(static_cast<char>(unit & 0xFF));
    }
    return text;
}

bool CollectInfo(const std::string& pluginPath, uint32_t hostVersion, InfoReport* report, std::string* error) {
    // Declared before the plug-in library, so it is destroyed after it.
    Session session;
    session.hostVersion = hostVersion;
    session.Offer();
    PluginLibrary plugin;
    if (!plugin.Load(pluginPath, error)) return false;

    report->versionAnswer = plugin.Version(hostVersion);
    uint32_t flags = 0;
    plugin.Init(&flags);
    report->initFlags = flags;

    for (int index = 0; index <= 1; ++index) {
        unsigned char record8[196];
        // The fill is not zero, so a field that the plug-in leaves without a terminator reads as
        // its full 64 bytes instead of seeming to end early.
        std::memset(record8, 0xEE, sizeof record8);
        bool filled8 = plugin.Enumerate(index, record8) != 0;
        report->enumerate.push_back({index, "8-bit", filled8});
        if (filled8 && index == 0) {
            report->menuText = ReadField8(record8, 64);
            report->description = ReadField8(record8 + 64, 64);
            report->shortTitle = ReadField8(record8 + 128, 64);
        }
        unsigned char record16[772];
        std::memset(record16, 0, sizeof record16);
        bool filled16 = plugin.EnumerateUTF16(index, record16) != 0;
        report->enumerate.push_back({index, "UTF-16", filled16});
    }
    report->menuStatus = plugin.GetMenuStatus();
    plugin.Terminate();
    plugin.Unload();
    // Taken after Terminate and Unload, so calls made during those are counted too.
    report->hostCalls = session.TotalCalls();
    return true;
}

}  // namespace mnhost
