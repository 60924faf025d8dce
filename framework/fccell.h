// One measure on one staff: the address of the records attached to a cell.
#ifndef ARDO_FRAMEWORK_FCCELL_H
#define ARDO_FRAMEWORK_FCCELL_H

#include "framework/fcbase.h"

#include <cstdint>

class FCCell : public __FCBase {
public:
    FCCell(int32_t measure, int32_t staff) : measure_(measure), staff_(staff) {}
    const char* ClassName() const override { return "FCCell"; }

    // Only the low 16 bits name the measure and staff in a record key.
    int32_t GetMeasure() const { return measure_; }
    int32_t GetStaff() const { return staff_; }
    void SetMeasure(int32_t measure) { measure_ = measure; }
    void SetStaff(int32_t staff) { staff_ = staff; }

private:
    int32_t measure_;
    int32_t staff_;
};

#endif
