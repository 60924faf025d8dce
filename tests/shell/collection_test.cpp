/*
 * Tests the growable collection that owns the objects put into it, and the class comparison of the
 * objects themselves. Items are made with new and handed to Add; from then on the collection
 * deletes them, in ClearAll or in its destructor, so no test deletes one. Walks hand the items in
 * order to a handler, whose answers decide where the walk ends.
 */
#include "framework/fcbase.h"
#include "framework/fcstring.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so ownership can be seen.
class Tracked : public __FCBase {
public:
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }

private:
    int* deaths_;
};

class NamedA : public __FCBase {};
class NamedB : public __FCBase {
public:
    const char* ClassName() const override { return "NamedB"; }
};

TEST(Collection, GrowsInStepsOfTenAndKeepsOrder) {
    __FCCollection c;
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetCapacity(), 0);
    EXPECT_EQ(c.GetItemAt(0), nullptr);
    int deaths = 0;
    std::vector<__FCBase*> added;
    for (int i = 0; i < 10; ++i) {
        added.push_back(new Tracked(&deaths));
        c.Add(added.back());
    }
    EXPECT_EQ(c.GetCapacity(), 10);
    added.push_back(new Tracked(&deaths));
    c.Add(added.back());
    EXPECT_EQ(c.GetCapacity(), 20);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(c.GetItemAt(i), added[i]);
    EXPECT_EQ(c.GetItemAt(-1), nullptr);
    // The bound is the count, 11, though the array has room for 20.
    EXPECT_EQ(c.GetItemAt(11), nullptr);
    // The argument is the number of further items, not a total: 11 held plus 9 makes 20, which
    // fits, while 11 plus 10 makes 21 and adds a step of ten.
    c.EnsureRoom(9);
    EXPECT_EQ(c.GetCapacity(), 20) << "11 + 9 fit";
    c.EnsureRoom(10);
    EXPECT_EQ(c.GetCapacity(), 30);
}

TEST(Collection, ClearAllDeletesItemsAndKeepsTheArray) {
    // Declared outside the block so that it can still be read once the collection's destructor has
    // run.
    int deaths = 0;
    {
        __FCCollection c;
        for (int i = 0; i < 25; ++i) c.Add(new Tracked(&deaths));
        c.ClearAll();
        EXPECT_EQ(deaths, 25);
        EXPECT_EQ(c.GetCount(), 0);
        EXPECT_EQ(c.GetCapacity(), 30);
        c.Add(new Tracked(&deaths));
        EXPECT_EQ(c.GetCapacity(), 30);
    }
    EXPECT_EQ(deaths, 26) << "the destructor deletes what is left";
}

TEST(Collection, WalksStopAtTheFirstFalse) {
    __FCCollection c;
    for (int i = 0; i < 5; ++i) {
        auto* item = new NamedA;
        item->SetIdentifier(i);
        c.Add(item);
    }
    // ForEach accepts identifiers 0 and 1 and stops at 2; ForEachWithIndex accepts indexes 0 to 2
    // and stops at 3. For FindFirst true means found, so Test answers false until identifier 3.
    struct UpToTwo : FCIteratorHandler {
        bool Iterate(__FCBase* item) override { return item->GetIdentifier() < 2; }
        bool IterateWithIndex(__FCBase*, int32_t index) override { return index < 3; }
        bool Test(__FCBase* item) override { return item->GetIdentifier() == 3; }
    } handler;
    EXPECT_EQ(c.ForEach(&handler), 2);
    EXPECT_EQ(c.ForEachWithIndex(&handler), 3);
    EXPECT_EQ(c.FindFirst(&handler), c.GetItemAt(3));
}

TEST(Collection, SameClassGoesByClassName) {
    NamedA a1, a2;
    NamedB b;
    __FCBase base;
    FCString text;
    EXPECT_TRUE(a1.IsSameClass(&a2));
    EXPECT_TRUE(a1.IsSameClass(&base)) << "a class without a name of its own answers its base's";
    EXPECT_FALSE(a1.IsSameClass(&b));
    EXPECT_FALSE(a1.IsSameClass(nullptr));
    EXPECT_FALSE(text.IsSameClass(&base));
    EXPECT_EQ(a1.GetIdentifier(), 0);
    FCStrings strings;
    __FCCollection plain;
    EXPECT_STREQ(strings.ClassName(), "FCStrings");
    EXPECT_FALSE(strings.IsSameClass(&plain));
}

}  // namespace
