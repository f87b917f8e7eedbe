// The looks of images, their cache, and copies of windows.
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

using namespace PortTest;

namespace {

Ref<DwContextRef> ContextOn(const World& inWorld)
{
    Ref<DwContextRef> context;
    CreateDwContextForPort(inWorld.port, context.Out());
    return context;
}

/// Red above, clear below.
Ref<DwImageRef> HalfRed()
{
    const auto context =
        Adopted(DwBitmapContextCreate(nullptr, 2, 2, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    PxDwContextSetRGBFillColor(context, 1, 0, 0, 1);
    DwContextFillRect(context, DwRectMake(0, 1, 2, 1));
    return Adopted(DwBitmapContextCreateImage(context));
}

TEST(ImageLookTest, LooksFadeOrDarkenOnlyWhatIsThere)
{
    const struct {
        OptionBits transform;
        int red;
        int green;
    } cases[] = {
        { kTransformNone, 255, 0 },
        { kTransformOpen, 255, 0 },
        { kTransformDisabled, 255, 133 },
        { kPxTransformDarkened, 170, 0 },
        { kTransformSelected, 127, 0 },
    };
    const Ref<DwImageRef> image = HalfRed();
    for (const auto& c : cases) {
        Ref<DwImageRef> look;
        ASSERT_EQ(PxCreateTransformedDwImage(image, c.transform, look.Out()), noErr);
        EXPECT_EQ(look.Get() == image.Get(), c.transform == kTransformNone);
        const World world(2, 2);
        DrawDwImageFlipped(ContextOn(world), ToPxRect(world.bounds), look);
        EXPECT_EQ(ColorAt(0, 0), kWhite);
        EXPECT_NEAR(ColorAt(0, 1) >> 16, c.red, 2) << c.transform;
        EXPECT_NEAR(ColorAt(0, 1) >> 8 & 0xFF, c.green, 2) << c.transform;
    }
}

TEST(ImageLookTest, AFullCacheGivesUpItsFirstSlot)
{
    const Ref<DwImageRef> image = HalfRed();
    ImageCache cache[2];
    const auto get = [&](IconTransformType inTransform) {
        return GetTransformedDwImageFromCacheWithSize(image, inTransform, cache, 2);
    };
    get(kTransformDisabled);
    const DwImageRef selected = get(kTransformSelected);
    get(kPxTransformDarkened);
    EXPECT_EQ(cache[0].transform, kPxTransformDarkened);
    EXPECT_EQ(get(kTransformSelected), selected);
    ReleaseDwImageCacheWithSize(cache, 2);
}

TEST(ImageLookTest, ACopyThatMemoryWasShortForIsMadeAgainLater)
{
    const Ref<DwImageRef> image = HalfRed();
    ImageCache cache[2];
    InitDwImageCacheWithSize(cache, 2);
    const auto get = [&] { return GetTransformedDwImageFromCacheWithSize(image, kTransformDisabled, cache, 2); };
    EXPECT_EQ(FailingAllocations::During(0, get), nullptr);
    const DwImageRef later = get();
    EXPECT_NE(later, nullptr);
    EXPECT_EQ(get(), later);
    ReleaseDwImageCacheWithSize(cache, 2);
}

TEST(PixelBoundaryTest, ARectangleGrowsToDevicePixels)
{
    const World world;
    const Ref<DwContextRef> context = ContextOn(world);
    DwContextScaleCTM(context, 2, 2);
    DwRect rect = DwRectMake(0.25, 0.25, 1, 1);
    OutsetRectToPixelBoundary(&rect, context);
    EXPECT_TRUE(DwRectEqualToRect(rect, DwRectMake(0, 0, 1.5, 1.5)));
}

TEST(WindowCopyTest, ACopyHasTheOriginalsPixels)
{
    const WindowPort window;
    PaintWith(redColor, MakeRect(0, 0, 4, 2));
    const DwSWindowID copy = CreateDwSWindowCopy(window.window);
    const World world(60, 50);
    CopyWindowImageRectToContext(copy, ContextOn(world), nullptr, DwPointZero);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(5, 15, 9, 17))));
    DwSReleaseWindow(GetDwSConnectionID(), copy);
}

}
