#include "framework/fcbrowsermeasures.h"

#include "framework/fcmeasure.h"

__FCBaseData* FCBrowserMeasures::CreateElement() const { return new FCMeasure(); }

int32_t FCBrowserMeasures::CountMeasures() {
    FCMeasure* measure = static_cast<FCMeasure*>(CreateElement());
    int32_t count = 0;
    if (measure->Load(1)) {
        count = 1;
        while (measure->LoadNext()) count++;
    }
    delete measure;
    return count;
}
