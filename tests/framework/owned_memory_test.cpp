// What an object owns is freed once, also when an allocation is refused half-way: a text's
// buffers, a collection's places, a tree's nodes. This program's operator new refuses the
// allocation it is told to; the sanitizer build and the C library see a second free.
#include "framework/fcbase.h"
#include "framework/fcstring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

int gRefuseIn = 0;  // the how-manieth allocation from now is refused; 0: none

void* Allocate(std::size_t size) {
    if (gRefuseIn > 0 && --gRefuseIn == 0) throw std::bad_alloc();
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(OwnedMemory, ARefusedEightBitCopyKeepsTheTextAndIsFreedOnce) {
    {
        FCString s("Takt");
        EXPECT_STREQ(s.GetCString(), "Takt");
        gRefuseIn = 1;
        EXPECT_THROW(s.GetCString(), std::bad_alloc);
        gRefuseIn = 0;
        EXPECT_EQ(s.GetLength(), 4u);
        EXPECT_STREQ(s.GetCString(), "Takt");
        gRefuseIn = 1;
        EXPECT_THROW(s.GetCString(), std::bad_alloc);
        gRefuseIn = 0;
    }  // the destructor frees the copy that was there before the refusal, once
    SUCCEED();
}

TEST(OwnedMemory, ARefusedGrowthKeepsTheTextAndItsItems) {
    FCString s("measure");
    gRefuseIn = 1;
    EXPECT_THROW(s.AppendCString(" numbers and more than ten units"), std::bad_alloc);
    gRefuseIn = 0;
    EXPECT_STREQ(s.GetCString(), "measure");

    FCStrings list;
    for (int i = 0; i < 10; ++i) list.Add(new FCString("x"));
    auto* eleventh = new FCString("eleventh");
    gRefuseIn = 1;
    // No room for an eleventh: the collection frees the item it was handed and keeps its ten.
    EXPECT_THROW(list.Add(eleventh), std::bad_alloc);
    gRefuseIn = 0;
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_STREQ(list.GetItemAt(9)->GetCString(), "x");
}

}  // namespace
