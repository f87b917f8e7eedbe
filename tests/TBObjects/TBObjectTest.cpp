// The minimal counted objects: their class table, counts, copies and comparisons.

#include "TBObjects/TBObject.h"
#include "Support/CacheLine.h"
#include "Support/KyValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how counted objects are allocated, retained, copied, compared and numbered, using three
// classes that the fixture registers once for the suite. An instance struct begins with the base,
// so a TBObjectRef can be cast to the struct of its class. The callbacks of the Counted class
// leave traces in two shared variables, which are cleared before each test and read by the tests.
// Registration has to come first, because allocation goes by the class IDs it returns.
struct Counted {
    TBObjectBase base;
    int value;
};

int sDestroyed = 0;
// Gets one entry for each call of the copy callback, holding the mutability asked for, so an empty
// list shows that the class was not asked.
std::vector<bool> sCopiesAsked;

TBObjectClassID sCountedClass = 0;
TBObjectClassID sPlainClass = 0;
TBObjectClassID sLinedClass = 0;

// Hands its caller the one reference to a new object. The value is written through a cast after
// allocation, so the allocation must have succeeded.
TBObjectRef NewCounted(int inValue, bool inMutable = false)
{
    const TBObjectRef object = TBObjectAllocate(nullptr, sCountedClass, inMutable);
    reinterpret_cast<Counted*>(object)->value = inValue;
    return object;
}

constexpr TBObjectClass kCountedClass {
    .name = "Counted",
    .size = sizeof(Counted),
    .create_copy =
        [](KyAllocatorRef, TBObjectRef inObject, Boolean inMutable) {
            sCopiesAsked.push_back(inMutable);
            // The allocator argument is dropped and null is used instead, which the copy test
            // expects to be reported as the default allocator.
            return NewCounted(reinterpret_cast<Counted*>(inObject)->value, inMutable);
        },
    .is_equal = [](TBObjectRef inFirst, TBObjectRef inSecond) -> Boolean {
        return reinterpret_cast<Counted*>(inFirst)->value == reinterpret_cast<Counted*>(inSecond)->value;
    },
    .destructor = [](TBObjectRef) { ++sDestroyed; },
};

constexpr TBObjectClass kPlainClass { .name = "Plain", .size = sizeof(TBObjectBase) };

/// An instance that threads write in turn, laid out on cache lines of its own.
struct alignas(kCacheLineSize) Lined {
    TBObjectBase base;
    alignas(kCacheLineSize) int shared;
};

constexpr TBObjectClass kLinedClass { .name = "Lined", .size = sizeof(Lined), .alignment = alignof(Lined) };

class TBObjectTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sCountedClass = RegisterTBObjectClass(&kCountedClass);
        // The numbering test relies on Plain being registered directly after Counted.
        sPlainClass = RegisterTBObjectClass(&kPlainClass);
        sLinedClass = RegisterTBObjectClass(&kLinedClass);
    }

    void SetUp() override
    {
        sDestroyed = 0;
        sCopiesAsked.clear();
    }
};

}

TEST_F(TBObjectTest, AnObjectGoesAtTheReleaseOfItsLastReference)
{
    const struct {
        int retains;
    } cases[] = { { 0 }, { 2 } };
    for (const auto& c : cases) {
        // Fixture setup runs once for the test, not for each row, so the second row needs its own
        // reset.
        sDestroyed = 0;
        const TBObjectRef object = NewCounted(1);
        for (int retain = 0; retain < c.retains; ++retain)
            TBObjectRetain(object);
        // The count leaves out the creator's reference: it is 0 for a new object and 2 after two
        // retains, and that object goes at the third release.
        EXPECT_EQ(TBObjectGetRetainCount(object), UInt32(c.retains));
        for (int release = 0; release < c.retains; ++release)
            TBObjectRelease(object);
        EXPECT_EQ(sDestroyed, 0) << c.retains << " retains";
        TBObjectRelease(object);
        EXPECT_EQ(sDestroyed, 1) << c.retains << " retains";
    }
}

TEST_F(TBObjectTest, OnlyAnImmutableObjectWithTheAskedAllocatorIsItsOwnCopy)
{
    const TBObjectRef fixed = NewCounted(7);
    EXPECT_EQ(TBObjectCreateCopy(nullptr, fixed), fixed);
    EXPECT_EQ(TBObjectGetRetainCount(fixed), 1u);
    EXPECT_TRUE(sCopiesAsked.empty());

    const TBObjectRef changing = NewCounted(8, true);
    const TBObjectRef copy = TBObjectCreateCopy(KyAllocatorGetDefault(), changing);
    const TBObjectRef mutableCopy = TBObjectCreateMutableCopy(nullptr, fixed);
    EXPECT_NE(copy, changing);
    EXPECT_NE(mutableCopy, fixed);
    EXPECT_EQ(sCopiesAsked, (std::vector<bool> { false, true }));
    EXPECT_FALSE(TBObjectIsMutable(copy));
    EXPECT_TRUE(TBObjectIsMutable(mutableCopy));
    EXPECT_EQ(TBObjectGetAllocator(copy), KyAllocatorGetDefault());

    // The first object is listed twice because the copy that returned it also retained it, so five
    // releases end four objects.
    for (const TBObjectRef object : { fixed, fixed, changing, copy, mutableCopy })
        TBObjectRelease(object);
    EXPECT_EQ(sDestroyed, 4);
}

TEST_F(TBObjectTest, EqualityIsTheClasssToDecideAndNeverAcrossClasses)
{
    const TBObjectRef one = NewCounted(1);
    const TBObjectRef sameValue = NewCounted(1);
    const TBObjectRef other = NewCounted(2);
    const TBObjectRef plain = TBObjectAllocate(nullptr, sPlainClass, false);
    const TBObjectRef plainToo = TBObjectAllocate(nullptr, sPlainClass, false);

    EXPECT_TRUE(TBObjectIsEqual(one, sameValue));
    EXPECT_FALSE(TBObjectIsEqual(one, other));
    // The equality callback casts both sides to Counted, and a plain object has no value to read,
    // so differing classes must be settled before it is called.
    EXPECT_FALSE(TBObjectIsEqual(one, plain));
    // Without an equality callback only identity counts: two plain objects differ, while one
    // equals itself.
    EXPECT_FALSE(TBObjectIsEqual(plain, plainToo));
    EXPECT_TRUE(TBObjectIsEqual(plain, plain));
    EXPECT_EQ(TBObjectGetHashValue(plain), reinterpret_cast<TBObjectHashValue>(plain));
    EXPECT_EQ(TBObjectCopyDescription(plain), nullptr);
    EXPECT_EQ(ToStdString(Adopted(TBObjectCopyClassIDDescription(TBObjectGetClassID(one)))), "Counted");

    for (const TBObjectRef object : { one, sameValue, other, plain, plainToo })
        TBObjectRelease(object);
}

TEST_F(TBObjectTest, ClassesAreNumberedInTheOrderOfRegistration)
{
    constexpr size_t kMany = 40;
    // Static storage keeps the registered addresses valid after the test, since nothing here takes
    // them back.
    static const TBObjectClass kClasses[kMany] = {};
    const TBObjectClassID first = RegisterTBObjectClass(&kClasses[0]);
    for (size_t index = 1; index < kMany; ++index)
        EXPECT_EQ(RegisterTBObjectClass(&kClasses[index]), first + index);
    EXPECT_EQ(sPlainClass, sCountedClass + 1);
}

TEST_F(TBObjectTest, AClassAlignedBeyondTheHeapGetsInstancesOnWholeLinesAndNoneFromTheNullAllocator)
{
    std::vector<TBObjectRef> objects;
    // Eight instances are alive together, so one address that falls on a line by chance is not
    // enough.
    for (int index = 0; index < 8; ++index) {
        objects.push_back(TBObjectAllocate(nullptr, sLinedClass, false));
        ASSERT_NE(objects.back(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(objects.back()) % kCacheLineSize, 0U) << "instance " << index;
        reinterpret_cast<Lined*>(objects.back())->shared = index;
    }
    for (const TBObjectRef object : objects)
        TBObjectRelease(object);
    EXPECT_EQ(TBObjectAllocate(kKyAllocatorNull, sLinedClass, false), nullptr);
}
