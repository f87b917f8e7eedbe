// Toolbars while memory runs out: a copy that cannot be made is answered as memory that ran out, not as success.

#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <gtest/gtest.h>

namespace {

/// More than copying a toolbar's list of items asks for.
constexpr std::size_t kMostAllowed = 100;

TEST(ToolbarMemoryTest, TheListOfItemsIsCopiedWholeOrMemoryRanOut)
{
    Ref<PxObjectRef> toolbar;
    ASSERT_EQ(PxToolbarCreate(KYSTR("memory.toolbar"), 0, toolbar.Out()), noErr);
    Ref<PxObjectRef> item;
    ASSERT_EQ(PxToolbarItemCreate(KYSTR("memory.item"), 0, item.Out()), noErr);
    ASSERT_EQ(PxToolbarAppendItem(toolbar, item), noErr);
    SweepFailingAllocations("PxToolbarCopyItems", kMostAllowed, [&](FailingRun& ioRun) {
        KyArrayRef items = nullptr;
        const OSStatus status = ioRun.During([&] { return PxToolbarCopyItems(toolbar, &items); });
        const auto held = Adopted(items);
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(items, nullptr);
            return;
        }
        ASSERT_NE(items, nullptr) << "success without a list, with " << ioRun.Allowed() << " allocations allowed";
        EXPECT_EQ(KyArrayGetCount(items), 1);
    });
}

}
