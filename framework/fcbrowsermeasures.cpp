#include "framework/fcbrowsermeasures.h"

#include "framework/fcmeasure.h"

#include <memory>

__FCBaseData* FCBrowserMeasures::CreateElement() const { return new FCMeasure(); }

int32_t FCBrowserMeasures::CountMeasures() {
    std::unique_ptr<FCMeasure> measure(static_cast<FCMeasure*>(CreateElement()));
    int32_t count = 0;
    if (measure->Load(1)) {
        count = 1;
        while (measure->LoadNext()) count++;
        return count;
    }
    // A score without measure 1 has none: a host that names measure 1 as the first record
    // refused its load, and the count would say the score is empty.
    measure->NoteRefusedIfNamedAfter(0, 0, 0);
    return count;
}
