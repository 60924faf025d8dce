/*
 * Sets up the 30-byte record and gathers such records for the whole document by visiting each
 * pairing of a loaded measure and staff.
 */
#include "framework/fcseparatemeasurenumber.h"

#include "framework/fccell.h"
#include "framework/fcmeasure.h"
#include "framework/fcstaff.h"

#include <cstring>
#include <memory>

FCSeparateMeasureNumber::FCSeparateMeasureNumber() {
    std::memset(bytes_, 0, sizeof bytes_);
    SetDataPointer(bytes_);
    SetLoadedSize(kSize);
}

int32_t FCSeparateMeasureNumbers::LoadAll() {
    ClearAll();
    FCStaves staves;
    staves.LoadAll();
    FCMeasures measures;
    measures.LoadAll();
    // One element serves as the loader for all cells; 2 measures and 3 staves make six CollectFrom
    // calls on it.
    std::unique_ptr<FCSeparateMeasureNumber> working(static_cast<FCSeparateMeasureNumber*>(CreateElement()));
    working->SetCustomTag(GetCustomTag());
    for (int32_t m = 0; m < measures.GetCount(); ++m) {
        for (int32_t s = 0; s < staves.GetCount(); ++s) {
            FCCell cell(measures.GetItemAt(m)->GetRecordNumber(), staves.GetItemAt(s)->GetRecordNumber());
            working->SetCell(&cell);
            CollectFrom(working.get());
            // The cell lives for one pass only, so it is detached before it goes out of scope.
            working->SetCell(nullptr);
        }
    }
    return GetCount();
}
