/*
 * Asks the host to redraw the score or scroll it, keeping no state between calls and reporting no
 * failure to the caller.
 */
#include "framework/fcstaff.h"
#include "shell/hostfunctions.h"
#include "ui/fcui.h"

#include <cstdint>

namespace {

// The host's region structure; RedrawScore only passes it on.
constexpr int kRegionBytes = 20;
constexpr int kHighestStaffTried = 101;

}  // namespace

void RedrawScore() {
    uint32_t value = 0;
    alignas(4) unsigned char selection[kRegionBytes] = {};
    alignas(4) unsigned char wholeDocument[kRegionBytes] = {};
    // One call fills both regions; the selection is fetched but not used.
    host::FX_GetCurERegions(&value, selection, wholeDocument);
    host::FX_RedrawMusic(wholeDocument);
}

void ScrollToMeasure(int32_t measure) {
    for (int32_t staffNumber = 1; staffNumber <= kHighestStaffTried; ++staffNumber) {
        FCStaff staff;
        // If staves 1 and 2 fail to load and 3 loads, the scroll goes to 3; if none loads, no
        // scroll is requested.
        if (staff.Load(static_cast<int16_t>(staffNumber))) {
            host::FX_ScrollTo(measure, staffNumber);
            return;
        }
    }
}
