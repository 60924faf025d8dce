#include "framework/fcbase.h"

#include <cstring>
#include <utility>

bool __FCBase::IsSameClass(const __FCBase* other) const {
    return other != nullptr && std::strcmp(other->ClassName(), ClassName()) == 0;
}

__FCCollection::~__FCCollection() {
    // The items are the collection's to delete; the array of places goes with the member.
    ClearAll();
}

__FCBase* __FCCollection::GetItemAt(int32_t index) const {
    if (items_ == nullptr || index < 0 || index >= count_) return nullptr;
    return items_[index];
}

void __FCCollection::EnsureRoom(int32_t n) {
    int32_t needed = count_ + n;
    if (capacity_ >= needed) return;
    int64_t capacity = ((static_cast<int64_t>(needed) + 10) / 10) * 10;
    // Steps of ten make adding item after item quadratic in a long collection (every line of
    // a large settings file is one): from the second step on, the array grows by at least
    // half, so that adding stays linear.
    int64_t grown = (static_cast<int64_t>(capacity_) * 3 / 2 + 9) / 10 * 10;
    if (capacity_ > 0 && grown > capacity) capacity = grown;
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    std::unique_ptr<__FCBase*[]> items(new __FCBase*[capacity]);
    for (int64_t i = 0; i < capacity; ++i) items[i] = i < count_ ? items_[i] : nullptr;
    items_ = std::move(items);
    capacity_ = static_cast<int32_t>(capacity);
}

void __FCCollection::Add(__FCBase* item) {
    // The item is the collection's from here on, even when there is no room for it: the
    // caller has handed it over and no longer frees it.
    try {
        EnsureRoom(1);
    } catch (...) {
        delete item;
        throw;
    }
    items_[count_] = item;
    count_++;
}

void __FCCollection::ClearAll() {
    for (int32_t i = 0; i < count_; ++i) {
        delete items_[i];
        items_[i] = nullptr;
    }
    count_ = 0;
}

__FCBase* __FCCollection::DetachItemAt(int32_t index) {
    if (items_ == nullptr || index < 0 || index >= count_) return nullptr;
    __FCBase* item = items_[index];
    for (int32_t i = index; i + 1 < count_; ++i) items_[i] = items_[i + 1];
    count_--;
    items_[count_] = nullptr;
    return item;
}

int32_t __FCCollection::ForEach(FCIteratorHandler* handler) {
    if (handler == nullptr) return 0;
    int32_t done = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (items_[i] == nullptr) continue;
        if (!handler->Iterate(items_[i])) break;
        done++;
    }
    return done;
}

int32_t __FCCollection::ForEachWithIndex(FCIteratorHandler* handler) {
    if (handler == nullptr) return 0;
    int32_t done = 0;
    for (int32_t i = 0; i < count_; ++i) {
        if (items_[i] == nullptr) continue;
        if (!handler->IterateWithIndex(items_[i], i)) break;
        done++;
    }
    return done;
}

__FCBase* __FCCollection::FindFirst(FCIteratorHandler* handler) {
    if (handler == nullptr) return nullptr;
    for (int32_t i = 0; i < count_; ++i)
        if (items_[i] != nullptr && handler->Test(items_[i])) return items_[i];
    return nullptr;
}
