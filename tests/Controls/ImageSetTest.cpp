// The image set: its derived forms, made once and shared by the sets of one image, and let go with the last of them.

#include "Controls/Definitions/General/PxImageSet.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

// Paints flat 16 by 16 bitmaps, gives them to image sets and checks which images the sets hand
// back. Sharing is judged by comparing pointers and ownership by the base image's retain count,
// while a change of base image is judged by colour. The last test covers an empty set and a
// transform the set does not accept.
constexpr size_t kSide = 16;

// The colour is (inRed, 0, 1), so 1 gives magenta and 0 gives blue; the two differ in red alone.
Ref<DwImageRef> MakeImage(float inRed)
{
    const auto context = Adopted(
        DwBitmapContextCreate(nullptr, kSide, kSide, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    DwContextSetRGBFillColor(context, inRed, 0, 1, 1);
    DwContextFillRect(context, { { 0, 0 }, { float(kSide), float(kSide) } });
    return Adopted(DwBitmapContextCreateImage(context));
}

/// The first pixel of an image, as 0xAARRGGBB.
UInt32 FirstPixel(DwImageRef inImage)
{
    UInt32 pixel = 0;
    const auto context =
        Adopted(DwBitmapContextCreate(&pixel, 1, 1, 8, 4, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    // The whole image is scaled into the single pixel, which the context writes straight into the
    // local variable.
    DwContextDrawImage(context, { { 0, 0 }, { 1, 1 } }, inImage);
    return pixel;
}

TEST(ImageSetTest, SetsOfOneImageShareItsFormsUntilTheLastLetsGo)
{
    const Ref<DwImageRef> image = MakeImage(1);
    // Taken before a set has the image, so that equality at the end shows that both sets gave back
    // what they held.
    const KyIndex held = KyGetRetainCount(image);
    PxImageSet first, second;
    first.SetBaseImage(image);
    second.SetBaseImage(image);
    const DwImageRef selected = first.GetImage(kTransformSelected);
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(selected, image.Get());
    EXPECT_EQ(second.GetImage(kTransformSelected), selected);
    EXPECT_EQ(first.GetImage(kTransformNone), image.Get());
    const DwImageRef disabled = second.GetImage(kTransformDisabled);
    EXPECT_NE(disabled, nullptr);
    EXPECT_NE(disabled, selected);

    first.ReleaseImages();
    EXPECT_FALSE(first.HasImage());
    EXPECT_EQ(second.GetImage(kTransformSelected), selected) << "the other set keeps drawing it";
    second.ReleaseImages();
    EXPECT_EQ(KyGetRetainCount(image), held) << "nothing holds the image once both have let go";

    // A set that keeps its forms to itself makes its own.
    PxImageSet shared, own(false);
    shared.SetBaseImage(image);
    own.SetBaseImage(image);
    EXPECT_NE(own.GetImage(kTransformSelected), shared.GetImage(kTransformSelected));
}

TEST(ImageSetTest, ANewBaseImageGivesNewForms)
{
    const Ref<DwImageRef> red = MakeImage(1), blue = MakeImage(0);
    PxImageSet set;
    set.SetBaseImage(red);
    // Colours are kept across the change instead of pointers: the old forms may be gone by then,
    // and a new form could sit at the same address.
    const UInt32 redSelected = FirstPixel(set.GetImage(kTransformSelected));
    const UInt32 redDisabled = FirstPixel(set.GetImage(kTransformDisabled));
    set.SetBaseImage(blue);
    EXPECT_EQ(set.GetImage(kTransformNone), blue.Get());
    EXPECT_NE(FirstPixel(set.GetImage(kTransformSelected)), redSelected);
    EXPECT_NE(FirstPixel(set.GetImage(kTransformDisabled)), redDisabled);
    EXPECT_EQ(set.GetWidth(), float(kSide));
    EXPECT_EQ(set.GetHeight(), float(kSide));
}

TEST(ImageSetTest, AnEmptySetHasNoSizeAndAnOddTransformGivesNothing)
{
    PxImageSet set;
    EXPECT_FALSE(set.HasImage());
    EXPECT_EQ(set.GetWidth(), 0);
    EXPECT_EQ(set.GetHeight(), 0);
    set.ReleaseImages();
    EXPECT_FALSE(set.HasImage());

    const Ref<DwImageRef> image = MakeImage(1);
    set.SetBaseImage(image);
    // The log starts after the base image is set, so its one report comes from the odd transform.
    const ReportLog log;
    EXPECT_EQ(set.GetImage(IconTransformType(2)), nullptr);
    EXPECT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports().front().message, "PxImageSet is using an unexpected image transform!");
    EXPECT_EQ(set.GetImage(kTransformNone), image.Get()) << "the set is unchanged";
}

}
