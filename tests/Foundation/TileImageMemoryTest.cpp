// An image made from two pixel maps while memory runs short: the image, or the shortage with nothing left behind.

#include "Foundation/FailingAllocations.h"
#include "Support/Footprint.h"
#include "Support/PortFixture.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

/// More than making the image asks for.
constexpr std::size_t kMostAllowed = 40;
constexpr int kSide = 16;
constexpr SInt16 kMaskDepth = 8;

}

TEST(TileImageMemoryTest, AnImageThatMemoryRunsShortForIsRefusedAndHoldsNoPixels)
{
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World colors(kSide, kSide);
    const PortTest::World mask(kSide, kSide, kMaskDepth);
    const auto make = [&](DwImageRef* outImage) {
        return CreateDwImageFromPixMaps(GetGWorldPixMap(colors.port), GetGWorldPixMap(mask.port), outImage);
    };
    // The first image makes what every later one shares.
    DwImageRef image = nullptr;
    ASSERT_EQ(make(&image), noErr);
    DwImageRelease(image);

    const std::ptrdiff_t before = footprint_detail::BytesInUse();
    SweepFailingAllocations("an image from pixel maps", kMostAllowed, [&](FailingRun& ioRun) {
        DwImageRef made = nullptr;
        const OSStatus status = ioRun.During([&] { return make(&made); });
        if (status == noErr) {
            EXPECT_EQ(DwImageGetWidth(made), size_t { kSide });
            DwImageRelease(made);
        } else {
            EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
            EXPECT_EQ(made, nullptr) << ioRun.Allowed();
        }
    });
    // Under a sanitiser nothing is counted here, and its leak check at the end finds the pixels instead.
    EXPECT_LE(footprint_detail::BytesInUse() - before, 0);
}
