// The score or a linked part, and switching the host between them.
#ifndef ARDO_FRAMEWORK_FCPART_H
#define ARDO_FRAMEWORK_FCPART_H

#include "framework/fcbasedata.h"

class FCPart : public __FCNoInciOther {
public:
    static constexpr uint32_t kTag = 0x6F747044;  // otpD
    static constexpr int16_t kNothingRemembered = -2;

    // part -1: the part current now.
    explicit FCPart(int16_t part);
    const char* ClassName() const override { return "FCPart"; }
    // The same part of the same document.
    bool IsSameClass(const __FCBase* other) const override;
    uint8_t* DataPointer() override { return bytes_; }
    __FCBaseData* CreateObject() const override { return new FCPart(partId_); }
    uint32_t Tag() const override { return kTag; }
    uint32_t DataSize() const override { return 12; }

    // Makes this part current, remembering the one that was, once; in its own document only.
    void SwitchTo();
    // Makes the remembered part current again, in this part's document only.
    void SwitchBack();

    int16_t GetPartID() const { return partId_; }
    int16_t GetDocumentID() const { return document_; }
    int16_t GetPreviousPartID() const { return previous_; }

private:
    int16_t partId_;
    int16_t document_;
    int16_t previous_ = kNothingRemembered;
    uint8_t bytes_[12] = {};
};

// A part made current for one scope: SwitchTo when made, SwitchBack however the scope is
// left, an exception included, so that a task that stops on the way never leaves the user in
// a part other than the one they were in.
class FCPartSwitch {
public:
    explicit FCPartSwitch(FCPart* part) : part_(part) { part_->SwitchTo(); }
    ~FCPartSwitch() { part_->SwitchBack(); }
    FCPartSwitch(const FCPartSwitch&) = delete;
    FCPartSwitch& operator=(const FCPartSwitch&) = delete;

private:
    FCPart* part_;  // not owned
};

#endif
