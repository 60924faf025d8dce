// The root of every class, the iteration base and the owning, index-ordered collection.
#ifndef ARDO_FRAMEWORK_FCBASE_H
#define ARDO_FRAMEWORK_FCBASE_H

#include <cstdint>
#include <memory>

class __FCBase;

// What the collection walks call for each item. No part of the plug-in supplies one; the
// walks exist for completeness of the collection interface.
class FCIteratorHandler {
public:
    virtual ~FCIteratorHandler() = default;
    // Per item; false stops the walk.
    virtual bool Iterate(__FCBase*) { return true; }
    // Per item and index; false stops the walk.
    virtual bool IterateWithIndex(__FCBase*, int32_t) { return true; }
    // The item sought?
    virtual bool Test(__FCBase*) { return false; }
};

class __FCBase {
public:
    __FCBase() = default;
    virtual const char* ClassName() const { return "__FCBase"; }
    virtual ~__FCBase() = default;
    virtual bool IsSameClass(const __FCBase* other) const;

    __FCBase(const __FCBase&) = delete;
    __FCBase& operator=(const __FCBase&) = delete;

    int32_t GetIdentifier() const { return identifier_; }
    void SetIdentifier(int32_t value) { identifier_ = value; }

private:
    int32_t identifier_ = 0;
};

class __FCIteratorBase : public __FCBase {};

class __FCCollection : public __FCIteratorBase {
public:
    __FCCollection() = default;
    const char* ClassName() const override { return "__FCCollection"; }
    ~__FCCollection() override;
    virtual int32_t ForEach(FCIteratorHandler* handler);
    virtual __FCBase* FindFirst(FCIteratorHandler* handler);
    virtual int32_t ForEachWithIndex(FCIteratorHandler* handler);

    int32_t GetCount() const { return count_; }
    int32_t GetCapacity() const { return capacity_; }
    __FCBase* GetItemAt(int32_t index) const;
    // Appends the item, which the collection then owns (also when appending it fails).
    void Add(__FCBase* item);
    void EnsureRoom(int32_t n);
    void ClearAll();

protected:
    // Takes the item at the index out of the collection without deleting it; the places
    // behind it move up. Answers the item, or null for an index out of range.
    __FCBase* DetachItemAt(int32_t index);

private:
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    std::unique_ptr<__FCBase*[]> items_;
};

#endif
