// Walks the document's measures with one working measure, keeping none.
#ifndef ARDO_FRAMEWORK_FCBROWSERMEASURES_H
#define ARDO_FRAMEWORK_FCBROWSERMEASURES_H

#include "framework/fcbasedata.h"

class FCBrowserMeasures : public __FCBrowserNoInciOther {
public:
    const char* ClassName() const override { return "FCBrowserMeasures"; }
    __FCBaseData* CreateElement() const override;

    // The number of measures: measure 1 and every one the host lists after it; 0 when
    // measure 1 cannot be loaded.
    int32_t CountMeasures();
};

#endif
