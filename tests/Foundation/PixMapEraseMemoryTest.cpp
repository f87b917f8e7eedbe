// Erasing through an image's mask when memory runs out: the place of the image is erased all the same.

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMostAllowed = 20;
constexpr SInt16 kSide = 4;

/// A list of one image of one bit a pixel, with a mask that is wholly set.
constexpr UInt8 kList[] = { 0, 1, 0, 0, 0, 0, 0, 0, 0, kSide, 0, kSide, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, //
    0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,                                                                     //
    0, 0, 0, 0, 0, 0, 0, 0 };

}

TEST(PixMapEraseMemoryTest, AnImageIsErasedWhereItLiesEvenWithoutMemoryForItsMask)
{
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(20, 20);
    const PixMapListRec list(kList);
    ASSERT_TRUE(list);
    const Rect place = MakeRect(10, 10, 10 + kSide, 10 + kSide);
    SweepFailingAllocations("erasing through a mask", kMostAllowed, [&](FailingRun& inRun) {
        PortTest::PaintWith(blackColor, world.bounds);
        inRun.During([&] { return ErasePixMapListMask(place, list, 0); });
        EXPECT_EQ(PortTest::ColorsIn(place), std::vector<UInt32>(kSide * kSide, PortTest::kWhite)) << inRun.Allowed();
        EXPECT_EQ(PortTest::ColorAt(9, 9), PortTest::kBlack) << inRun.Allowed();
    });
}
