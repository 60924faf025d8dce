// The settings folder: the session's prefsFolder, as 8-bit text in the session's code page
// to hosts below version 0x11000000 (a character the code page cannot hold becomes "?", as
// a Windows host's folder does) and as UTF-16 from that version on.
// The folder is known by kind 7 to hosts below version 0x10000000 and by kind 15 from it
// on; any other kind, or a folder too long for the 520-byte buffer, is not served.
#include "host/core/codepage.h"
#include "host/core/document.h"
#include "host/core/fxapi.h"
#include "host/core/session.h"

#include <cstring>

namespace {

constexpr uint32_t kBufferBytes = 520;
constexpr uint32_t kUnicodeVersion = 0x11000000;
constexpr uint32_t kNewKindVersion = 0x10000000;

}  // namespace

int32_t WINAPI FX_GetFinalePath(int32_t kind, void* buffer520, uint32_t version) {
    MNHOST_COUNT("FX_GetFinalePath");
    MNHOST_CHECK_INTERFACE("FX_GetFinalePath", version);
    mnhost::Session* session = mnhost::CurrentSession();
    if (session == nullptr || buffer520 == nullptr) return 0;
    int32_t expectedKind = session->hostVersion < kNewKindVersion ? 7 : 15;
    if (kind != expectedKind) return 0;
    std::u16string folder;
    if (!mnhost::Utf8ToUtf16(session->prefsFolder, &folder)) return 0;
    unsigned char* bytes = static_cast<unsigned char*>(buffer520);
    if (session->hostVersion < kUnicodeVersion) {
        const std::string narrow = mnhost::ToCodePage(folder, session->codePage);
        if (narrow.size() + 1 > kBufferBytes) return 0;
        std::memcpy(bytes, narrow.data(), narrow.size());
        bytes[narrow.size()] = 0;
    } else {
        if (folder.size() + 1 > kBufferBytes / 2) return 0;
        for (size_t i = 0; i <= folder.size(); ++i) {
            uint16_t unit = i < folder.size() ? static_cast<uint16_t>(folder[i]) : 0;
            std::memcpy(bytes + 2 * i, &unit, sizeof unit);
        }
    }
    return 1;
}
