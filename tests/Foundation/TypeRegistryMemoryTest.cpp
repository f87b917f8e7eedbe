// Types registered while memory runs short: from the last on, as far as memory allowed, or all of them.

#include "Foundation/FailingAllocations.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMostAllowed = 400;

// Answers 7 whatever it is asked, so a retain that gives 7 shows that its type reached this
// callback.
OSStatus Count(Boolean, OSType, UInt32, const void*, void*)
{
    return 7;
}

}

TEST(TypeRegistryMemoryTest, TypesThatMemoryCutsShortAreRegisteredFromTheLastOnOrNotAtAll)
{
    const OSType types[] = { 'tma1', 'tma2', 'tma3' };
    const PxTypeCallBacks callbacks { .refcount = Count };
    UInt32 value = 0;
    SweepFailingAllocations("types", kMostAllowed, [&](FailingRun& ioRun) {
        const OSStatus status = ioRun.During([&] { return _PxTypeRegister(3, types, &callbacks); });
        EXPECT_TRUE(status == noErr || status == memFullErr) << status;
        bool registered[3] {};
        // The retain serves as a probe for registration, made after During so that the shortage
        // cannot affect it.
        for (int i = 0; i < 3; ++i)
            registered[i] = _PxTypeRetain(types[i], sizeof(value), &value) == 7;
        EXPECT_TRUE(status != noErr || (registered[0] && registered[1] && registered[2])) << ioRun.Allowed();
        // Each type requires the one after it, which leaves four outcomes: none, the third, the
        // last two, or all three.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(!registered[i] || registered[i + 1]) << "from the last on, after " << ioRun.Allowed();
        // Clears the registry for the next run, where a leftover type would pass for a newly
        // registered one.
        for (int i = 0; i < 3; ++i) {
            if (registered[i]) {
                EXPECT_EQ(_PxTypeUnregister(1, &types[i], &callbacks), noErr);
            }
        }
    });
}
