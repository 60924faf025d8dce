/*
 * Plays one session of a plug-in against a score document and reports what came of it. Helpers
 * turn option texts into numbers, languages, screens and versions; the run's Start checks the
 * options, prepares the document and builds the session, the dialog side and the user. Start has
 * to succeed before Load, and Load before Invoke. The session works on the run's own document
 * through a pointer, while a copy taken at the start serves the comparison in the text report.
 * NoteStep adds a record of the window and the selection after a step, and both reports are put
 * together from those records, the session's counters and the document.
 */
#include "host/core/runner.h"

#include "host/core/changes.h"
#include "host/core/codepage.h"
#include "host/core/scoreview.h"

#if !defined(_WIN32)
#include <ardo_platform.h>
#endif

#include <nlohmann/json.hpp>

#if !defined(_WIN32)
#include <ardo_platform.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace mnhost {

// Turns a field number counted from 1 into the dialog's item id, so field 2 gives 111. Any number
// outside 1 to 3 gives 0, which TypeField passes on unchecked.
int FieldItem(int field) {
    static const int items[] = {106, 111, 115};
    return field >= 1 && field <= 3 ? items[field - 1] : 0;
}

// Works as FieldItem does, for the popups: popup 3 gives 113, and a number outside 1 to 3 gives 0.
int PopupItem(int popup) {
    static const int items[] = {104, 110, 113};
    return popup >= 1 && popup <= 3 ? items[popup - 1] : 0;
}

// Takes an optional minus and digits, nothing else: "+5", " 5" and a lone "-" are refused. On
// failure *value keeps what it held.
bool ParseWholeNumber(const std::string& text, int* value) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // A sign and ten digits hold every 32-bit number.
    if (start == text.size() || text.size() - start > 10) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // Ten digits fit a long long with ease but may still exceed an int: "2147483648" gets this far
    // and is refused by the range check that follows.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

// Reads "5" as 5 to 5 and "3-7" as 3 to 7. The order of the two is not checked here, so "7-3"
// parses; SetSelection refuses such a stretch. When the second number is bad, *first may already
// have been written.
bool ParseRange(const std::string& text, int* first, int* last) {
    // Six characters at most: a measure or a slot, never a count that could overflow.
    auto number = [](const std::string& s, int* out) { return s.size() <= 6 && ParseWholeNumber(s, out); };
    // The search starts at the second character so that a leading minus stays with the first
    // number: "-2-4" splits into -2 and 4.
    size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        if (!number(text, first)) return false;
        *last = *first;
        return true;
    }
    return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

// An empty tag means 0x0409. With a tag, Windows only compares it with the display language in
// force, while the other build sets the language itself.
bool ApplyLanguage(const std::string& tag, std::string* error) {
    // The display language: set here, and on Windows the system's, which the session must have.
    unsigned languageId = 0x0409;
    if (!tag.empty() && !ParseLanguage(tag, &languageId)) {
        *error = "--language: '" + tag + "' is not a language tag this host knows (such as de-DE)";
        return false;
    }
#if defined(_WIN32)
    // The low ten bits of a language id are its primary language, so only those have to agree:
    // "de-AT" is accepted on a system that runs in de-DE.
    if (!tag.empty() && (GetUserDefaultUILanguage() & 0x3FF) != (languageId & 0x3FF)) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "%04X", static_cast<unsigned>(GetUserDefaultUILanguage()));
        *error = "--language: the display language here is " + std::string(shown) + ", not " + tag;
        return false;
    }
#else
    // Also done for an empty tag, so a session without a language does not inherit the one an
    // earlier session in the same process had set.
    ArdoSetUILanguage(static_cast<LANGID>(languageId));
#endif
    return true;
}

// Builds the id as the sublanguage shifted left by ten bits, joined with the primary language:
// "de" gives 0x0400 | 0x07 = 0x0407. Apart from Spain, a country is checked for its form but does
// not change the id, so "de-AT" gives 0x0407 too. *languageId is written only on success.
bool ParseLanguage(const std::string& text, unsigned* languageId) {
    // The primary languages by their two letters, and the country each one's id names first.
    static const struct {
        const char* code;
        unsigned primary;
    } kPrimary[] = {{"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"es", 0x0A}, {"it", 0x10}, {"ja", 0x11},
                    {"nl", 0x13}, {"pt", 0x16}, {"ru", 0x19}, {"pl", 0x15}, {"sv", 0x1D}, {"zh", 0x04},
                    {"ko", 0x12}, {"cs", 0x05}, {"da", 0x06}, {"fi", 0x0B}, {"el", 0x08}, {"tr", 0x1F}};
    std::string code = text.substr(0, text.find_first_of("-_"));
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // above 0x7F have where char is signed.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string rest = code.size() < text.size() ? text.substr(code.size() + 1) : "";
    // Only a two-letter country may follow the language; a script such as "zh-Hans" is refused.
    if (rest.size() != 0 && rest.size() != 2) return false;
    for (char c : rest)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    for (const auto& p : kPrimary) {
        if (code != p.code) continue;
        // "es" alone keeps sublanguage 1 and gives 0x040A, while "es-ES" takes 3 and gives 0x0C0A.
        unsigned sub = 1;
        if (p.primary == 0x0A && (rest == "ES" || rest == "es")) sub = 3;  // Spain's modern sort
        *languageId = (sub << 10) | p.primary;
        return true;
    }
    return false;
}

// Fills width and height of one or two screens: "1024x768,800x600" gives {1024, 768, 800, 600}. On
// failure the array may be partly filled, so it is to be used only when the result is true.
bool ParseScreen(const std::string& text, int sizes[4]) {
    auto size = [](const std::string& s, int* w, int* h) {
        size_t x = s.find('x');
        // Both numbers must be there and have at most five digits, which keeps strtol and the cast
        // to int far from overflow.
        if (x == std::string::npos || x == 0 || x + 1 >= s.size() || x > 5 || s.size() - x - 1 > 5) return false;
        // Everything but the first 'x' must be a digit. This also refuses signs, a second 'x' and,
        // in the part after the first comma, a third screen.
        for (size_t i = 0; i < s.size(); ++i)
            if (i != x && (s[i] < '0' || s[i] > '9')) return false;
        *w = static_cast<int>(std::strtol(s.substr(0, x).c_str(), nullptr, 10));
        *h = static_cast<int>(std::strtol(s.substr(x + 1).c_str(), nullptr, 10));
        // Smaller than the window, or larger than any display, is no screen to test on.
        return *w >= 640 && *h >= 480 && *w <= 16384 && *h <= 16384;
    };
    // Zeros stand for no second screen; Start tells one monitor from two by sizes[2] being above
    // 0.
    sizes[2] = sizes[3] = 0;
    size_t comma = text.find(',');
    if (comma == std::string::npos) return size(text, &sizes[0], &sizes[1]);
    return size(text.substr(0, comma), &sizes[0], &sizes[1]) && size(text.substr(comma + 1), &sizes[2], &sizes[3]);
}

namespace {
// Called once per monitor, with `data` carrying the address of the vector that ScreenMonitors
// fills. A monitor whose details cannot be read is left out, and TRUE keeps the enumeration going.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the structure's size has been set beforehand.
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<ScreenMonitor>*>(data)->push_back(
            ScreenMonitor{info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}
}  // namespace

// Puts the primary monitor first and leaves the others in the order the system names them. Start
// relies on this when it compares monitors by position with the sizes in --screen.
std::vector<ScreenMonitor> ScreenMonitors() {
    std::vector<ScreenMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const ScreenMonitor& a, const ScreenMonitor& b) { return a.primary && !b.primary; });
    return monitors;
}

// Accepts a version in hexadecimal after "0x" or in decimal: "0x0F000000" and "251658240" give the
// same value. A bare "0x" is too short to count as hexadecimal and fails on its 'x'. *value is
// written only on success.
bool ParseHostVersion(const std::string& text, uint32_t* value) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (text.empty() || text.size() > 10) return false;  // "0x" and 8 digits, or 4294967295
    for (size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        char c = text[i];
        bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit) return false;  // no signs or spaces, which strtoull would pass over
    }
    char* end = nullptr;
    unsigned long long parsed = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        parsed = std::strtoull(text.c_str() + 2, &end, 16);
    else
        parsed = std::strtoull(text.c_str(), &end, 10);
    // Ten decimal digits can still be too large for 32 bits: "9999999999" passes the length check
    // and is refused here.
    if (end == nullptr || *end != 0 || parsed > 0xFFFFFFFFull) return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

namespace {

// The boundary belongs to the newer side: 0x0F000000 itself is not the oldest layout.
bool OldestLayout(uint32_t version) { return version < 0x0F000000; }

// The show bits of the newer layouts' block flags and the oldest layout's flags word that
// stand for the same thing.
constexpr std::pair<unsigned, unsigned> kShowBits[] = {
    {0x2000, 0x0008}, {0x4000, 0x0004}, {0x0100, 0x8000}, {0x0040, 0x1000}};
// These bits sit at the same place in the flags words of both layouts, so ConvertDocument copies
// them unchanged in either direction, unlike the pairs in kShowBits.
const unsigned kStyleBits = 0x00E0;

// The document as a host of another version would hold it: each region's fields are laid
// out anew in that version's record layout (bytes the host does not interpret cannot follow
// across layouts). Between the oldest layout, with one settings block and one flags word,
// and the newer ones, the block is shared or the score block taken, and the show bits move
// between the two flags words.
bool ConvertDocument(Document* document, uint32_t version, std::string* error) {
    // The order of the members does not matter to the reader, and an ordered object looks
    // for each key among all before it: a score full of measure flags would take minutes.
    nlohmann::json doc = nlohmann::json::parse(DocumentToJson(*document));
    // When both versions lie on the same side of the boundary, neither branch below runs: the
    // regions only lose their raw bytes and the document gets the new version number.
    const bool fromOldest = OldestLayout(document->hostVersion), toOldest = OldestLayout(version);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", version);
    doc["hostVersion"] = hex;
    for (auto& region : doc["regions"]) {
        region.erase("raw");
        nlohmann::json& score = region["score"];
        if (toOldest && !fromOldest) {
            // For example, showFlags 0x2100 adds 0x0008 for 0x2000 and 0x8000 for 0x0100, so the
            // flags word gains 0x8008 beside the style bits it keeps. Show bits without a pair in
            // kShowBits are dropped.
            unsigned flags = region.value("styleFlags", 0u) & kStyleBits;
            unsigned show = score.value("showFlags", 0u);
            for (const auto& bits : kShowBits)
                if (show & bits.first) flags |= bits.second;
            score.erase("showFlags");
            // The oldest layout has room for one entry in each of these lists, so the first is
            // kept and the rest are lost in the conversion.
            for (const char* key : {"fonts", "positions", "enclosures"})
                if (score.contains(key) && score[key].size() > 1) score[key] = nlohmann::json::array({score[key][0]});
            // Last: erasing from the region moves its members, the score block among them.
            region["styleFlags"] = flags;
            region.erase("parts");
            region.erase("partsFollowScore");
        } else if (fromOldest && !toOldest) {
            // The reverse mapping: styleFlags 0x8048 keeps 0x0040 and gains 0x0002, giving 0x0042,
            // while its 0x8000 and 0x0008 become showFlags 0x0100 | 0x2000 = 0x2100.
            unsigned old = region.value("styleFlags", 0u);
            unsigned show = 0;
            for (const auto& bits : kShowBits)
                if (old & bits.second) show |= bits.first;
            region["styleFlags"] = (old & kStyleBits) | 0x0002;  // one set of settings: the parts follow
            region["partsFollowScore"] = true;
            // A copy is built up first and then stored twice, so that score and parts start out
            // with the same settings.
            nlohmann::json block = score;
            // A single entry is repeated to the number the newer layouts hold: three for the
            // fonts, two for the positions and the enclosures. Lists of another length, or absent
            // ones, are left to ParseDocument to judge.
            if (block.contains("fonts") && block["fonts"].size() == 1)
                block["fonts"] = nlohmann::json::array({block["fonts"][0], block["fonts"][0], block["fonts"][0]});
            for (const char* key : {"positions", "enclosures"})
                if (block.contains(key) && block[key].size() == 1)
                    block[key] = nlohmann::json::array({block[key][0], block[key][0]});
            block["showFlags"] = show;
            score = block;
            region["parts"] = block;  // may move the members: score is not used after this
        }
    }
    // The changed JSON goes through the normal reader, which refuses what the target version
    // cannot hold. Parsing into a separate document leaves the caller's untouched when that
    // happens.
    std::string problem;
    Document converted;
    if (!ParseDocument(doc.dump(), "the document", &converted, &problem)) {
        *error = std::string("--host-version: ") + hex + " cannot hold this document: " + problem;
        return false;
    }
    *document = std::move(converted);
    return true;
}

}  // namespace

// Only stores its arguments; the options are checked in Start, which can report an error.
HostRun::HostRun(Document document, SessionOptions options)
    : document_(std::move(document)), options_(std::move(options)) {}

// The order matters: the plug-in is terminated while its code is still loaded, its dialogs go
// before the library does, and the user goes before the dialog side it was built on. Works after a
// failed Start as well, when there is no dialog side yet.
HostRun::~HostRun() {
    if (!terminated_ && plugin_.IsLoaded()) plugin_.Terminate();
    // Whatever the plug-in left open must not call back into its code once it is unloaded.
    if (side_) side_->ReleasePluginDialogs();
    plugin_.Unload();
    user_.reset();
    session_.Withdraw();
    side_.reset();
    // Set only for a folder that Start made itself, so a folder named with --prefs is not deleted.
    // An error while removing is ignored, since nobody is left to report it to.
    if (!tempPrefs_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::u8path(tempPrefs_), ignored);
    }
}

// Stops at the first option that cannot be honoured and puts the reason in *error. The dialog side
// and the user are created only after the last check, so after a false result neither Load nor any
// user step may be called.
bool HostRun::Start(std::string* error) {
    if (options_.havePart) {
        // The range is tested before the cast, because narrowing would turn 65537 into 1 and
        // quietly choose another part.
        if (options_.part < -32768 || options_.part > 32767 ||
            !document_.HasPart(static_cast<int16_t>(options_.part))) {
            *error = "--part: the document has no part " + std::to_string(options_.part);
            return false;
        }
        document_.currentPart = static_cast<int16_t>(options_.part);
    }
    // An unknown name is an error rather than ignored; otherwise a misspelt one would leave the
    // function in place and the session would test nothing.
    for (const std::string& name : options_.without) {
        if (!OfferedFunctionNames().count(name)) {
            *error = "--without: the host has no function " + name;
            return false;
        }
    }
    // Collected in a local map and given to the session once the remaining options have passed.
    std::map<std::string, FailPlan> failing;
    for (const std::string& text : options_.fail)
        if (!AddFailPlan(text, &failing, error)) return false;
#if defined(_WIN32)
    if (!options_.without.empty()) {
        *error = "--without: a Windows program cannot take its exports away";
        return false;
    }
#endif
#if defined(_WIN32)
    // A Windows host's 8-bit texts are in its process's code page: a session in another one
    // would play a host that cannot exist (the plug-in's own conversions are in the
    // process's), as a display language other than the system's would.
    const int processCodePage = static_cast<int>(GetACP());
    if (!options_.haveCodePage && !OffersCodePage(processCodePage)) {
        *error = "--codepage: the code page here is " + std::to_string(processCodePage) +
                 ", which this host does not offer (" + OfferedCodePages() + ")";
        return false;
    }
    // With the default filled in, the comparison further down can only fail for a code page the
    // caller named.
    if (!options_.haveCodePage) options_.codePage = processCodePage;
#endif
    if (!OffersCodePage(options_.codePage)) {
        *error = "--codepage: " + std::to_string(options_.codePage) + " is not a code page this host offers (" +
                 OfferedCodePages() + ")";
        return false;
    }
#if defined(_WIN32)
    if (options_.codePage != processCodePage) {
        *error = "--codepage: the code page here is " + std::to_string(processCodePage) + ", not " +
                 std::to_string(options_.codePage);
        return false;
    }
#endif
    std::string prefs = options_.prefs;
    std::u16string prefsUnits;
    // The converted units are not used; the conversion serves as a test, because the name is
    // handed to u8path, which expects UTF-8.
    if (!Utf8ToUtf16(prefs, &prefsUnits)) {
        *error = "--prefs: the folder's name is not UTF-8 text";
        return false;
    }
    if (prefs.empty()) {
        std::error_code failed;
        auto base = std::filesystem::temp_directory_path(failed);
        if (failed) {
            *error = "no temporary folder for the settings files";
            return false;
        }
        // The clock value makes a clash between sessions unlikely, and the attempt number resolves
        // one if it happens.
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100 && prefs.empty(); ++attempt) {
            auto candidate = base / ("mnhost-prefs-" + std::to_string(stamp) + "-" + std::to_string(attempt));
            // create_directory returns false for a folder that already exists, so the loop goes on
            // to the next name instead of sharing another session's settings.
            if (std::filesystem::create_directory(candidate, failed)) prefs = candidate.u8string();
        }
        if (prefs.empty()) {
            *error = "cannot make a temporary folder for the settings files";
            return false;
        }
        // Noted as soon as the folder exists, so the destructor removes it even when a later check
        // makes Start fail.
        tempPrefs_ = prefs;
    } else {
        // A name the system cannot even look up (a component too long, say) is bad input too.
        std::error_code failed;
        // A missing folder is not treated as a failed lookup here; it falls through to the plainer
        // message that the name is not a folder.
        bool folder = std::filesystem::is_directory(std::filesystem::u8path(prefs), failed);
        if (failed && failed != std::errc::no_such_file_or_directory) {
            *error = "--prefs: " + prefs + ": " + failed.message();
            return false;
        }
        if (!folder) {
            *error = "--prefs: " + prefs + " is not a folder";
            return false;
        }
    }
    if (!ApplyLanguage(options_.language, error)) return false;
    // Without --screen the session has the default screen, whatever an earlier one had.
    int sizes[4] = {1024, 768, 0, 0};
#if !defined(_WIN32)
    if (options_.screen.empty()) ArdoSetScreen(sizes[0], sizes[1], sizes[2], sizes[3]);
#endif
    if (!options_.screen.empty()) {
        if (!ParseScreen(options_.screen, sizes)) {
            *error = "--screen: '" + options_.screen + "' is not WxH or WxH,WxH (640x480 to 16384x16384)";
            return false;
        }
#if defined(_WIN32)
        // The screen is the system's: the session runs only on the screen it names.
        std::vector<ScreenMonitor> monitors = ScreenMonitors();
        // The number of monitors must match as well as their sizes: naming one screen fails on a
        // machine with two.
        bool same = monitors.size() == (sizes[2] > 0 ? 2u : 1u);
        // Only widths and heights are compared, not where the monitors lie. The primary comes
        // first in the list, so the first size in --screen is the primary's.
        for (size_t i = 0; same && i < monitors.size(); ++i)
            same = monitors[i].rect.right - monitors[i].rect.left == sizes[2 * i] &&
                   monitors[i].rect.bottom - monitors[i].rect.top == sizes[2 * i + 1];
        if (!same) {
            std::string shown;
            for (const ScreenMonitor& m : monitors)
                shown += (shown.empty() ? "" : ",") + std::to_string(m.rect.right - m.rect.left) + "x" +
                         std::to_string(m.rect.bottom - m.rect.top);
            *error = "--screen: the screen here is " + shown + ", not " + options_.screen;
            return false;
        }
#else
        ArdoSetScreen(sizes[0], sizes[1], sizes[2], sizes[3]);
#endif
    }
    // Comes before the copy below, so that the conversion does not show up among the changes the
    // session made.
    if (options_.haveHostVersion && options_.hostVersion != document_.hostVersion &&
        !ConvertDocument(&document_, options_.hostVersion, error))
        return false;
    // ReportText compares against this copy, which already has the chosen part and the converted
    // layout.
    original_ = document_;
    // Read from the document rather than the option, so it is right whether or not a version was
    // asked for.
    session_.hostVersion = document_.hostVersion;
    session_.without = options_.without;
    session_.refuseEdit = options_.refuseEdit;
    session_.textLengths = options_.textLengths;
    session_.failing = failing;
    session_.prefsFolder = prefs;
    session_.codePage = options_.codePage;
#if !defined(_WIN32)
    // The system's code page, in which the plug-in's own 8-bit file names are read.
    ArdoSetAnsiCodePage(static_cast<UINT>(options_.codePage));
#endif
    // The session points into this object, so the run must stay where it is in memory for as long
    // as the session is used.
    session_.document = &document_;
    side_ = std::make_unique<DialogSide>();
    session_.dialogs = side_.get();
    session_.Offer();
    user_ = std::make_unique<User>(session_, *side_);
    return true;
}

// Fails only when the library cannot be loaded; what the plug-in returns from the calls after that
// is not looked at. Needs a successful Start, since it uses the dialog side and the user without
// checking them.
bool HostRun::Load(std::string* error) {
    if (!plugin_.Load(options_.pluginPath, error)) return false;
    // Set before the first call into the plug-in, so the dialog side already knows the module when
    // that code runs.
    side_->pluginModule = plugin_.Module();
    user_->HearBeepsOf(plugin_.Module());
    plugin_.Version(session_.hostVersion);
    uint32_t flags = 0;
    plugin_.Init(&flags);
    // The zeroed record gives the plug-in somewhere to write its item; its contents are not used
    // here. Versions from 0x11000000 on are asked through the UTF-16 entry point, earlier ones
    // through the 8-bit one.
    unsigned char record[772] = {};
    if (session_.hostVersion >= 0x11000000)
        plugin_.EnumerateUTF16(0, record);
    else
        plugin_.Enumerate(0, record);
    plugin_.GetMenuStatus();
    // From here on the plug-in owes a termination, which either Terminate or the destructor
    // carries out.
    terminated_ = false;
    return true;
}

// Takes a snapshot after a step, which the reports later print as it was then rather than as the
// window stands at the end. Before Start there is no user to ask, and the call does nothing.
void HostRun::NoteStep(const std::string& step, int droppedItem, int droppedShown) {
    if (!user_) return;
    // Counts the notices since the previous step: with 2 noted and 5 now, it is 3. The min keeps
    // the unsigned subtraction from wrapping if the list has become shorter, in which case the
    // count is 0.
    int notices = static_cast<int>(session_.notices.size() - std::min(noticesNoted_, session_.notices.size()));
    noticesNoted_ = session_.notices.size();
    RECT window{};
    bool shown = user_->DialogRect(&window);
    RECT tree{};
    bool treeShown = user_->TreeRect(&tree);
    int baseX = 0, baseY = 0;
    // Zeros mark base units that could not be read; the JSON report writes null for them.
    if (!user_->BaseUnits(&baseX, &baseY)) baseX = baseY = 0;
    steps_.push_back(StepRecord{step,
                                user_->Focus(),
                                user_->Popups(),
                                user_->Fields(),
                                user_->Statics(),
                                user_->Texts(),
                                user_->TabOrder(),
                                shown,
                                window,
                                droppedItem,
                                droppedShown,
                                notices,
                                treeShown,
                                tree,
                                baseX,
                                baseY,
                                document_.selection,
                                {}});
    const Selection& chosen = document_.selection;
    // Laying out the view is extra work, so it is done only when the numbers were asked for and
    // there is a selection to look at.
    if (noteShownNumbers_ && chosen.present) {
        ViewOptions options;
        options.firstMeasure = chosen.firstMeasure;
        options.lastMeasure = chosen.lastMeasure;
        const ScoreView view = LayoutScoreView(document_, options);
        std::vector<std::string>& numbers = steps_.back().numbers;
        // One entry per selected measure with both ends included: measures 3 to 6 give four
        // entries. A measure for which the view shows no number keeps an empty text.
        numbers.assign(static_cast<size_t>(chosen.lastMeasure) - static_cast<size_t>(chosen.firstMeasure) + 1,
                       std::string());
        std::vector<bool> found(numbers.size(), false);
        for (const ViewItem& item : view.items) {
            if (item.role != "number" || item.measure < chosen.firstMeasure || item.measure > chosen.lastMeasure)
                continue;
            // The place within the selection: measure 5 of a selection from 3 to 6 goes to index
            // 2.
            const size_t at = static_cast<size_t>(item.measure - chosen.firstMeasure);
            // The first number item of a measure counts and later ones are passed over. A separate
            // flag is kept because an empty text in `numbers` could not tell the two cases apart.
            if (found[at]) continue;
            found[at] = true;
            numbers[at] = item.text;
        }
    }
}

// Does nothing without a loaded library. The plug-in's own return value is dropped; what came of
// the call is read from the session and the window instead.
void HostRun::Invoke() {
    if (!plugin_.IsLoaded()) return;
    // An invocation after a termination brings the plug-in back to life: it has to be
    // terminated again before it is unloaded, or its window would outlive its code.
    terminated_ = false;
    plugin_.Invoke(side_->mainWindow);
    user_->Pump();
}

// May be called repeatedly: once terminated, further calls return at once until Invoke clears the
// flag. Unload relies on this.
void HostRun::Terminate() {
    if (!plugin_.IsLoaded() || terminated_) return;
    plugin_.Terminate();
    terminated_ = true;
    // Counted after the plug-in has had its chance to close its own dialogs, so whatever is
    // released here was left behind and is worth a complaint.
    int left = side_->ReleasePluginDialogs();
    if (left > 0)
        session_.hostComplaints.push_back("the plug-in left " + std::to_string(left) +
                                          " dialog(s) open when it terminated; the host closed them");
    // An edit block still open is cancelled rather than committed. The complaint is written first,
    // while the session still holds the block's name.
    if (session_.editOpen) {
        session_.hostComplaints.push_back("the plug-in left the edit block \"" + session_.editName +
                                          "\" open when it terminated; the host cancelled it");
        CancelEditBlock(&session_);
    }
    user_->Pump();
}

// Terminates first, because the plug-in's code must still be in memory for that, and then clears
// the handle so that the dialog side does not keep a module that is gone.
void HostRun::Unload() {
    Terminate();
    plugin_.Unload();
    side_->pluginModule = nullptr;
}

// Both stretches count from 1 and include their ends. Everything is checked before anything is
// written, so a refused call leaves the earlier selection as it was. A document without staves
// refuses any slots.
bool HostRun::SetSelection(int firstMeasure, int lastMeasure, int firstSlot, int lastSlot, std::string* error) {
    int slots = static_cast<int>(document_.staves.size());
    if (firstMeasure < 1 || lastMeasure > document_.measureCount || firstMeasure > lastMeasure) {
        *error = "--measures: " + std::to_string(firstMeasure) + "-" + std::to_string(lastMeasure) +
                 " is not a stretch of the document's measures 1-" + std::to_string(document_.measureCount);
        return false;
    }
    if (firstSlot < 1 || lastSlot > slots || firstSlot > lastSlot) {
        *error = "--slots: " + std::to_string(firstSlot) + "-" + std::to_string(lastSlot) +
                 " is not a stretch of the document's staff slots 1-" + std::to_string(slots);
        return false;
    }
    document_.selection.present = true;
    document_.selection.firstMeasure = static_cast<int16_t>(firstMeasure);
    document_.selection.lastMeasure = static_cast<int16_t>(lastMeasure);
    document_.selection.firstSlot = static_cast<int16_t>(firstSlot);
    document_.selection.lastSlot = static_cast<int16_t>(lastSlot);
    return true;
}

// Resets the whole selection and not just its flag, so no old measures or slots stay behind.
void HostRun::ClearSelection() { document_.selection = Selection(); }

// Tries the task's name first and falls back on its place in the tree. The pointer to `task` is
// kept for the reports, so the object must outlive them, and it is set before the attempt, so a
// report names the task even when it could not be selected.
bool HostRun::SelectTask(const TaskName& task) {
    lastTask_ = &task;
    if (user_->SelectTreeNode(task.name)) return true;
    // A window in another language: the node where the task stands in the tree, its group's
    // place among the groups and its own among the group's tasks.
    int child = -1;
    // A task whose id equals its group is the group's own node, and child stays -1. For others,
    // child counts the group's entries before it in AllTasks: the third one gets 2. The order of
    // AllTasks therefore has to agree with that of the tree.
    if (task.id != task.group) {
        child = 0;
        for (const TaskName* other : AllTasks()) {
            if (other->id == task.id) break;
            if (other->group == task.group) ++child;
        }
    }
    // Groups are numbered from 1, tree positions from 0.
    return user_->SelectTreeNodeAt(task.group - 1, child);
}

bool HostRun::TypeField(int field, const std::string& text) { return user_->Type(FieldItem(field), text); }

bool HostRun::PickPopup(int popup, int position) { return user_->PickPopup(PopupItem(popup), position); }

bool HostRun::Apply() { return user_->Press(IDOK); }

bool HostRun::Close() { return user_->Press(IDCANCEL); }

// Uses ordered JSON so that the keys come out in the order they are added here. The document has
// to stay the last key, because the end of the text is cut off and rewritten around it.
void HostRun::WriteReportJson(std::ostream& out) const {
    nlohmann::ordered_json report;
    if (lastTask_ != nullptr)
        report["task"] = {{"id", lastTask_->id}, {"name", lastTask_->name}};
    else
        report["task"] = nullptr;
    report["outcome"] = session_.outcome;
    report["undo"] = session_.undo;
    report["beeps"] = session_.beeps;
    nlohmann::ordered_json notices = nlohmann::ordered_json::array();
    for (const Notice& n : session_.notices)
        notices.push_back({{"icon", n.icon}, {"caption", n.caption}, {"text", n.text}});
    report["notices"] = notices;
    const Selection& s = document_.selection;
    if (s.present)
        report["selection"] = {{"measures", {s.firstMeasure, s.lastMeasure}}, {"slots", {s.firstSlot, s.lastSlot}}};
    else
        report["selection"] = nullptr;
    if (session_.scrolled)
        report["scrolledTo"] = {{"measure", session_.scrolledMeasure}, {"staff", session_.scrolledStaff}};
    else
        report["scrolledTo"] = nullptr;
    report["redraws"] = session_.redraws;
    // Read when the report is written and not kept per step, so it shows the monitors as they are
    // at that moment.
    nlohmann::ordered_json monitors = nlohmann::ordered_json::array();
    for (const ScreenMonitor& m : ScreenMonitors())
        monitors.push_back({{"monitor", {m.rect.left, m.rect.top, m.rect.right, m.rect.bottom}},
                            {"work", {m.work.left, m.work.top, m.work.right, m.work.bottom}}});
    report["screen"] = monitors;
    // After each step: which window is active, which of the dialog's items has the focus, how
    // many entries each visible popup's dropped list has room for, and how wide each visible
    // field is for the text it holds.
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const StepRecord& r : steps_) {
        nlohmann::ordered_json entry;
        entry["step"] = r.step;
        entry["notices"] = r.notices;
        entry["active"] = r.focus.active;
        // The value is a number for one of the dialog's items and otherwise a text naming the
        // window, so a reader of the report must accept both.
        if (r.focus.focusItem != 0)
            entry["focus"] = r.focus.focusItem;
        else
            entry["focus"] = r.focus.focusWindow;
        auto rect = [](const RECT& q) { return nlohmann::ordered_json{q.left, q.top, q.right, q.bottom}; };
        auto label = [](bool has, const std::string& text) {
            return has ? nlohmann::ordered_json(text) : nlohmann::ordered_json(nullptr);
        };
        entry["window"] = r.windowShown ? rect(r.window) : nlohmann::ordered_json(nullptr);
        entry["tabOrder"] = r.tabOrder;
        nlohmann::ordered_json popups = nlohmann::ordered_json::array();
        // roomFor is the number of whole entries the list can show, after two pixels are taken off
        // its height: 100 pixels with entries of 16 give 98 / 16 = 6, or 4 if there are only 4
        // entries. A height below 2 counts as no room, and an entry height of 0 gives 0 instead of
        // a division by zero.
        for (const User::PopupState& p : r.popups)
            popups.push_back(
                {{"item", p.item},
                 {"entries", p.entries},
                 {"entryHeight", p.entryHeight},
                 {"listHeight", p.listHeight},
                 {"roomFor",
                  p.entryHeight > 0 ? std::min(p.entries, std::max(0, p.listHeight - 2) / p.entryHeight) : 0},
                 {"rect", rect(p.rect)},
                 {"label", label(p.hasLabel, p.label)}});
        entry["popups"] = popups;
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const User::FieldState& f : r.fields)
            fields.push_back({{"item", f.item},
                              {"width", f.width},
                              {"length", f.length},
                              {"visible", f.visible},
                              {"limit", f.limit},
                              {"rect", rect(f.rect)},
                              {"label", label(f.hasLabel, f.label)},
                              {"text", f.text}});
        entry["fields"] = fields;
        nlohmann::ordered_json statics = nlohmann::ordered_json::array();
        for (const User::StaticState& t : r.statics)
            statics.push_back({{"item", t.item}, {"text", t.text}, {"rect", rect(t.rect)}});
        entry["labels"] = statics;
        nlohmann::ordered_json texts = nlohmann::ordered_json::array();
        for (const User::TextState& t : r.texts)
            texts.push_back({{"item", t.item},
                             {"kind", t.kind},
                             {"text", t.text},
                             {"needs", {t.needWidth, t.needHeight}},
                             {"room", {t.roomWidth, t.roomHeight}}});
        entry["texts"] = texts;
        // This key is missing when no popup was open, whereas the tree, the window and the base
        // units are written as null when there is nothing to show.
        if (r.droppedItem != 0) entry["dropped"] = {{"item", r.droppedItem}, {"shows", r.droppedShown}};
        entry["tree"] = r.treeShown ? rect(r.tree) : nlohmann::ordered_json(nullptr);
        entry["baseUnits"] = r.baseX > 0 ? nlohmann::ordered_json{r.baseX, r.baseY} : nlohmann::ordered_json(nullptr);
        // The score's selection after the step, as the person made it (by mouse or script).
        entry["selection"] =
            r.selection.present
                ? nlohmann::ordered_json{{"measures", {r.selection.firstMeasure, r.selection.lastMeasure}},
                                         {"slots", {r.selection.firstSlot, r.selection.lastSlot}}}
                : nlohmann::ordered_json(nullptr);
        if (noteShownNumbers_) entry["numbers"] = r.numbers;
        steps.push_back(entry);
    }
    report["steps"] = steps;
    report["hostCalls"] = session_.TotalCalls();
    // The document is written member by member after the rest, indented one level: as one
    // tree it would take many times the memory of its file.
    report["document"] = nullptr;
    // dump throws on text that is not valid UTF-8, so the strings gathered above have to be UTF-8.
    const std::string text = report.dump(2);
    // The dumped text ends with the document's null, a line break and the closing brace. Cutting
    // these six characters leaves the key and its colon, after which the document is streamed and
    // the brace put back. Another key added after the document, or a dump without indentation,
    // would break the cut.
    const std::string placeholder = "null\n}";
    out.write(text.data(), static_cast<std::streamsize>(text.size() - placeholder.size()));
    WriteDocumentJson(out, document_, "  ");
    out << "\n}\n";
}

// Holds the whole report in memory, the document included; for a large score, WriteReportJson
// straight to a file avoids that.
std::string HostRun::ReportJson() const {
    std::ostringstream out;
    WriteReportJson(out);
    return out.str();
}

std::string HostRun::ReportText() const {
    // What a person asks first: what came of it and what changed; then what the user met;
    // last, under their own heading, the host's calls and the window's state step by step.
    std::ostringstream out;
    if (lastTask_ != nullptr) out << "Task:       " << lastTask_->name << " (" << lastTask_->id << ")\n";
    out << "Outcome:    " << session_.outcome << "\n";
    out << "Undo steps: ";
    if (session_.undo.empty()) out << "none";
    for (size_t i = 0; i < session_.undo.size(); ++i) out << (i ? ", " : "") << '"' << session_.undo[i] << '"';
    out << "\n";
    // Compares with the copy made in Start, so repeated or undone edits appear only by what they
    // left in the document.
    const std::vector<std::string> changes = DescribeChanges(original_, document_);
    out << "Changes:" << (changes.empty() ? "    none" : "") << "\n";
    for (const std::string& change : changes) out << "  " << change << "\n";
    for (const Notice& n : session_.notices) {
        out << "Notice (" << (n.icon == "none" ? std::string("no icon") : n.icon + " icon") << ") \"" << n.caption
            << "\":\n";
        // Split into lines so that each line of a longer notice gets the indentation; an empty
        // text prints none.
        std::istringstream lines(n.text);
        std::string line;
        while (std::getline(lines, line)) out << "    " << line << "\n";
    }
    const Selection& s = document_.selection;
    if (s.present)
        out << "Selection:  measures " << s.firstMeasure << "-" << s.lastMeasure << ", staff slots " << s.firstSlot
            << "-" << s.lastSlot << "\n";
    else
        out << "Selection:  none\n";
    if (session_.scrolled)
        out << "Scrolled:   to measure " << session_.scrolledMeasure << " on staff " << session_.scrolledStaff << "\n";
    out << "Beeps:      " << session_.beeps << "\n";
    out << "Redraws:    " << session_.redraws << "\n";
    for (const std::string& what : userCouldNot_) out << "User could not: " << what << "\n";
    for (const std::string& complaint : session_.hostComplaints) out << "Host refused: " << complaint << "\n";

    out << "\nHost calls and the window, step by step:\n";
    out << "  Host calls: " << session_.TotalCalls() << "\n";
    // Per function, so that a test can pick which call of one to make fail.
    for (const auto& entry : session_.Calls()) out << "      " << entry.first << ": " << entry.second << "\n";
    for (const std::string& call : session_.FailedCalls()) out << "  Host failed on purpose: " << call << "\n";
    for (const StepRecord& r : steps_) {
        // An item number of 0 means the focus was on none of the dialog's items, and the window's
        // text is shown instead.
        out << "  After " << r.step << ": " << r.focus.active << " active, focus on "
            << (r.focus.focusItem != 0 ? "item " + std::to_string(r.focus.focusItem) : r.focus.focusWindow);
        // What was not there at a step, such as a window, a tab order or an open popup, is left
        // out of the line, where the JSON report has null, an empty list or no key.
        if (r.windowShown)
            out << "; window at (" << r.window.left << "," << r.window.top << ")-(" << r.window.right << ","
                << r.window.bottom << ")";
        if (!r.tabOrder.empty()) {
            out << "; Tab goes";
            for (size_t i = 0; i < r.tabOrder.size(); ++i) out << (i ? ", " : " ") << r.tabOrder[i];
        }
        auto labelled = [](bool has, const std::string& text) {
            return has ? ", labelled \"" + text + "\"" : std::string(", with no label");
        };
        // The list height is raised to 0 when negative, as only the printed figure needs it; the
        // JSON report gives the recorded value.
        for (const User::PopupState& p : r.popups)
            out << "; popup " << p.item << " has " << p.entries << " entries, its list " << std::max(0, p.listHeight)
                << " px" << labelled(p.hasLabel, p.label);
        for (const User::FieldState& f : r.fields)
            out << "; field " << f.item << " " << f.width << " px wide, holding " << f.length << " units, showing "
                << f.visible << ", taking " << f.limit << labelled(f.hasLabel, f.label);
        if (r.droppedItem != 0) out << "; popup " << r.droppedItem << " open, showing " << r.droppedShown;
        out << "\n";
    }
    return out.str();
}

}  // namespace mnhost
