// Drawing in a transparency layer when memory runs out: a layer that gets no pixels cuts short the drawing that it
// would lose, so a call that the context does not count as cut short has drawn.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <Platform/DwContext.h>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMostAllowed = 200;
constexpr int kSide = 40;
constexpr DwRect kFilled = { { 10, 10 }, { 20, 20 } };

/// Runs the body over a new bitmap that fills in red, for each allocation that can fail alone.
template<typename Body>
void SweepOverABitmap(const char* inWhat, Body inBody)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        inWhat, kMostAllowed,
        [&](FailingRun& inRun) {
            Bitmap bitmap(kSide, kSide);
            ASSERT_NE(static_cast<DwContextRef>(bitmap), nullptr);
            DwContextSetRGBFillColor(bitmap, 1, 0, 0, 1);
            inBody(bitmap, inRun);
        },
        FailingAllocations::Failures::kOne);
}

}

TEST(TransparencyLayerMemoryTest, DrawingThatALayerWithoutPixelsWouldLoseIsCountedAsCutShort)
{
    SweepOverABitmap("beginning a layer", [](const Bitmap& bitmap, FailingRun& inRun) {
        inRun.During([&] { DwContextBeginTransparencyLayer(bitmap, nullptr); });
        DwContextFillRect(bitmap, kFilled);
        DwContextEndTransparencyLayer(bitmap);
        const bool drawn = bitmap.AlphaAt(kSide / 2, kSide / 2) != 0;
        EXPECT_EQ(drawn, DwContextGetCutShortCount(bitmap) == 0) << "after " << inRun.Allowed() << " allocations";
    });
}

TEST(TransparencyLayerMemoryTest, ALayerThatCouldNotBeginIsStillEndedByItsOwnEnd)
{
    SweepOverABitmap("beginning a layer inside another", [](const Bitmap& bitmap, FailingRun& inRun) {
        DwContextBeginTransparencyLayer(bitmap, nullptr);
        inRun.During([&] { DwContextBeginTransparencyLayer(bitmap, nullptr); });
        DwContextEndTransparencyLayer(bitmap);
        DwContextFillRect(bitmap, kFilled);
        EXPECT_EQ(bitmap.AlphaAt(kSide / 2, kSide / 2), 0) << "the outer layer ended after " << inRun.Allowed();
        DwContextEndTransparencyLayer(bitmap);
        EXPECT_NE(bitmap.AlphaAt(kSide / 2, kSide / 2), 0) << "after " << inRun.Allowed() << " allocations";
    });
}
