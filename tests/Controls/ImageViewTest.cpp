// The image view: its settings, its drawing through the cache, scaling and scrolling, in both kinds of window.

#include "InputTest.h"

#include "Controls/Definitions/General/PxColorWell.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Puts an image view in a test window, changes its settings and reads window pixels back to see
// what it drew. The tests run once with a compositing window and once without. The usual path is
// MakeImage, then MakeView, which embeds the view in the fixture's root, then Drawn, which draws
// before it samples. Sample points are in window coordinates, so with the usual frame at (20, 20)
// and no scrolling, window point (25, 25) shows image point (5, 5).
constexpr UInt32 kRed = 0xFFFF0000;
constexpr UInt32 kBlue = 0xFF0000FF;
constexpr UInt32 kWhite = 0xFFFFFFFF;

// The bool parameter picks the window: true asks for the compositing attribute, false for no
// attributes.
class ImageViewTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ImageViewTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    /// 100 by 100: red above, blue below, and a green square from (30, 40) to (40, 50).
    static Ref<DwImageRef> MakeImage(size_t inSize = 100)
    {
        const auto context = Adopted(DwBitmapContextCreate(
            nullptr, inSize, inSize, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
        const float size = static_cast<float>(inSize);
        // Bitmap contexts count y upward: the top half has the greater y.
        DwContextSetRGBFillColor(context, 0, 0, 1, 1);
        DwContextFillRect(context, { { 0, 0 }, { size, size / 2 } });
        DwContextSetRGBFillColor(context, 1, 0, 0, 1);
        DwContextFillRect(context, { { 0, size / 2 }, { size, size / 2 } });
        DwContextSetRGBFillColor(context, 0, 1, 0, 1);
        // Top-down rows 40 to 50 become y from 50 to 60 here, hence the subtraction from the size.
        // The square scales with the image: at size 20 it is 2 wide and starts at x = 6.
        DwContextFillRect(context, { { 30 * size / 100, size - 50 * size / 100 }, { size / 10, size / 10 } });
        return Adopted(DwBitmapContextCreateImage(context));
    }

    // The frame is given as left, top, width and height, so the default covers 20 to 80 both ways.
    // The view is left in the root; a test whose image depends on local memory has to dispose of
    // it itself.
    PxViewRef MakeView(DwImageRef inImage, PxRect inFrame = Box(20, 20, 60, 60))
    {
        PxViewRef view = nullptr;
        EXPECT_EQ(PxImageViewCreate(inImage, &view), noErr);
        EXPECT_EQ(PxViewAddSubview(fRoot, view), noErr);
        PxViewSetVisible(view, true);
        SetFrame(view, inFrame);
        return view;
    }

    UInt32 Drawn(float inX, float inY)
    {
        DrawControls(fWindow);
        Settle();
        return PixelAt(inX, inY);
    }
};

INSTANTIATE_TEST_SUITE_P(Compositing, ImageViewTest, testing::Bool());

TEST_P(ImageViewTest, WithoutAnImageItIsWhiteAndHasNoSize)
{
    const PxViewRef view = MakeView(nullptr);
    EXPECT_EQ(Drawn(30, 30), kWhite);
    PxRect optimal {};
    PxViewGetOptimalBounds(view, &optimal, nullptr);
    EXPECT_EQ(optimal.size.width, 0);
    // The image size starts at 1 by 1 so that the zeros expected below must have been written by
    // the call.
    PxSize minimum {}, maximum {}, image { 1, 1 }, visible {}, line {};
    PxPoint origin {};
    PxViewGetSizeConstraints(view, &minimum, &maximum);
    EXPECT_EQ(maximum.width + maximum.height, 0);
    ASSERT_EQ(PxView::FindPxView(view)->GetScrollingInfo(&image, &visible, &line, &origin), noErr);
    EXPECT_EQ(image.width + image.height, 0);
    EXPECT_EQ(line.width, 10);
}

TEST_P(ImageViewTest, DrawsTheImageUprightAndScrollsOverIt)
{
    const auto image = MakeImage();
    const PxViewRef view = MakeView(image);
    EXPECT_EQ(Drawn(25, 25), kRed);
    EXPECT_EQ(Drawn(25, 75), kBlue);
    // Image point (35, 45), inside the green square.
    EXPECT_EQ(Drawn(55, 65), 0xFF00FF00);

    ASSERT_EQ(PxView::FindPxView(view)->ScrollToLocation({ 30, 40 }), noErr);
    PxViewSetNeedsDisplay(view, true);
    // The image point is now the window point less 20 plus the scroll origin: (22, 22) shows (32,
    // 42), which is green, and (22, 55) shows (32, 75), which is blue.
    EXPECT_EQ(Drawn(22, 22), 0xFF00FF00);
    EXPECT_EQ(Drawn(22, 55), kBlue);
}

TEST_P(ImageViewTest, TheImageIsDrawnOnceIntoTheCacheAndEveryRedrawCopiesFromIt)
{
    if (!GetParam())
        GTEST_SKIP() << "a port window keeps the pixels an image first showed, so a redrawn image looks the same";
    // An image over pixels of its own, read again whenever it is drawn.
    constexpr size_t kSide = 100;
    // The provider reads this buffer in place, so overwriting it later changes what a fresh
    // drawing of the image would show, while the cache keeps the old colour.
    std::vector<UInt32> pixels(kSide * kSide, kRed);
    const auto provider =
        Adopted(DwDataProviderCreateWithData(nullptr, pixels.data(), pixels.size() * sizeof(UInt32), nullptr));
    const auto image = Adopted(DwImageCreate(kSide, kSide, 8, 32, kSide * sizeof(UInt32), GetDisplayRGBColorspace(),
        kDwImageAlphaPremultipliedFirst, provider, nullptr, false, kDwRenderingIntentDefault));
    ASSERT_NE(image.Get(), nullptr);
    const PxViewRef view = MakeView(image);
    EXPECT_EQ(Drawn(25, 25), kRed);

    std::ranges::fill(pixels, kBlue);
    PxViewSetNeedsDisplay(view, true);
    EXPECT_EQ(Drawn(25, 25), kRed) << "redrawn from the cache";
    ASSERT_EQ(PxView::FindPxView(view)->ScrollToLocation({ 10, 10 }), noErr);
    PxViewSetNeedsDisplay(view, true);
    EXPECT_EQ(Drawn(25, 25), kRed) << "scrolled over the cache";
    ASSERT_EQ(PxImageViewSetAlpha(view, 0.5f), noErr);
    const UInt32 blended = Drawn(25, 25);
    // Over white, cached red at half alpha has full red and about half blue. Had the image been
    // read again, its blue pixels would give the reverse.
    EXPECT_GT(blended >> 16 & 0xFF, blended & 0xFF) << "the alpha keeps the cache";

    ASSERT_EQ(PxImageViewSetScaleToFit(view, true), noErr);
    // The alpha is still a half, so only the low byte is compared: blue over white keeps it at
    // 0xFF, while the cached red would leave about half.
    EXPECT_EQ(Drawn(25, 25) & 0xFF, 0xFFu) << "a new scale draws the image again";
    // The view holds an image that reads the local buffer, so it must go before the buffer does;
    // left in the window, it would outlive this function.
    DisposeControl(view);
}

TEST_P(ImageViewTest, ScaleToFitFillsTheBounds)
{
    const auto image = MakeImage(20);
    const PxViewRef view = MakeView(image, Box(20, 20, 100, 100));
    EXPECT_EQ(Drawn(110, 110), PixelAt(0, 0)) << "at its own size it ends at 40";
    ASSERT_EQ(PxImageViewSetScaleToFit(view, true), noErr);
    EXPECT_TRUE(PxImageViewGetScaleToFit(view));
    // The 20 pixel image is stretched five times: (110, 110) shows image point (18, 18) in the
    // blue half, and (110, 30) shows (18, 2) in the red half.
    EXPECT_EQ(Drawn(110, 110), kBlue);
    EXPECT_EQ(Drawn(110, 30), kRed);

    // A new size draws the cache again at that size.
    SetFrame(view, Box(20, 20, 50, 50));
    PxViewSetNeedsDisplay(view, true);
    EXPECT_EQ(Drawn(65, 65), kBlue);
}

TEST_P(ImageViewTest, AlphaOutsideTheRangeIsRefusedByTheCallOnly)
{
    const PxViewRef view = MakeView(nullptr);
    // NaN is listed because it compares false with both limits, so a check for too small or too
    // large alone would let it pass.
    for (const float bad : { 1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ(PxImageViewSetAlpha(view, bad), paramErr) << bad;
    EXPECT_EQ(PxImageViewGetAlpha(view), 1.0f);
    // The data tag stores the value without the range check, which the archive test uses to plant
    // a NaN.
    ASSERT_EQ(SetViewData(view, kPxImageViewAlphaTag, 1.5f), noErr);
    EXPECT_EQ(PxImageViewGetAlpha(view), 1.5f);
    EXPECT_EQ(PxImageViewSetAlpha(fRoot, 0.5f), paramErr);
    EXPECT_EQ(PxImageViewGetAlpha(fRoot), 0.0f);
}

TEST_P(ImageViewTest, DataTagsKeepTheirSizes)
{
    const PxViewRef view = MakeView(nullptr);
    SInt32 wide = 0;
    Size size = 0;
    for (const OSType tag : { kPxImageViewScaleToFitTag, kPxImageViewIsOpaqueTag }) {
        // Even a refused read reports the true size of one byte, so a caller can try again with
        // the right buffer.
        EXPECT_EQ(GetControlData(view, 0, tag, 4, &wide, &size), kDataSizeMismatchErr);
        EXPECT_EQ(size, 1);
        EXPECT_EQ(SetControlData(view, 0, tag, 4, &wide), kDataSizeMismatchErr);
    }
    EXPECT_EQ(GetControlData(view, 0, kPxImageViewImageTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(DwImageRef) });
    ASSERT_EQ(SetViewData(view, kPxImageViewIsOpaqueTag, Boolean { 3 }), noErr);
    EXPECT_TRUE(PxImageViewIsOpaque(view));
}

TEST_P(ImageViewTest, OnlyAViewThatIsNotOpaqueAppliesItsAlpha)
{
    const auto image = MakeImage();
    const PxViewRef view = MakeView(image);
    ASSERT_EQ(PxImageViewSetAlpha(view, 0.5f), noErr);
    const UInt32 blended = Drawn(25, 25);
    EXPECT_NE(blended, kRed);
    ASSERT_EQ(PxImageViewSetOpaque(view, true), noErr);
    // The stored alpha is still a half, yet the red is pure.
    EXPECT_EQ(Drawn(25, 25), kRed);
}

TEST_P(ImageViewTest, ArchiveKeepsTheSettingsAndRefusesAnAlphaThatIsNoNumber)
{
    const PxViewRef view = MakeView(nullptr);
    PxImageViewSetAlpha(view, 0.25f);
    PxImageViewSetOpaque(view, true);
    PxImageViewSetScaleToFit(view, true);
    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    EXPECT_EQ(PxImageViewGetAlpha(AsControl(decoded)), 0.25f);
    EXPECT_TRUE(PxImageViewIsOpaque(AsControl(decoded)));
    EXPECT_TRUE(PxImageViewGetScaleToFit(AsControl(decoded)));

    const Ref<KyTypeRef> plain = RoundTrip(MakeView(nullptr));
    ASSERT_NE(plain.Get(), nullptr);
    EXPECT_EQ(PxImageViewGetAlpha(AsControl(plain)), 1.0f);
    EXPECT_FALSE(PxImageViewIsOpaque(AsControl(plain)));

    const PxViewRef broken = MakeView(nullptr);
    SetViewData(broken, kPxImageViewAlphaTag, std::numeric_limits<float>::quiet_NaN());
    Ref<PxArchiveRef> writer, reader;
    Ref<KyDataRef> data;
    Ref<KyTypeRef> none;
    // The steps of the round trip are written out because encoding must succeed and only decoding
    // may fail.
    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    ASSERT_EQ(PxArchiveEncodeKyType(writer, KYSTR("view"), broken), noErr);
    ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr);
    EXPECT_NE(PxArchiveCopyDecodedKyType(reader, KYSTR("view"), none.Out()), noErr);
    EXPECT_EQ(none.Get(), nullptr);
}

TEST_P(ImageViewTest, ACopiedImageOutlivesItsReplacement)
{
    // The test's own reference to the image ends with this statement, so from here the view keeps
    // it alive, and later the copy does.
    const PxViewRef view = MakeView(MakeImage());
    const auto copy = Adopted(PxImageViewCopyImage(view));
    ASSERT_NE(copy.Get(), nullptr);
    ASSERT_EQ(PxImageViewSetImage(view, nullptr), noErr);
    EXPECT_EQ(DwImageGetWidth(copy), 100u);
    EXPECT_EQ(PxImageViewCopyImage(view), nullptr);
}

TEST_P(ImageViewTest, TheColourWellCallsAnswerThatTheyAreNotThere)
{
    const PxViewRef view = MakeView(MakeImage());
    ControlRef made = view;
    EXPECT_EQ(PxColorWellCreate(nullptr, &made), unimpErr);
    EXPECT_EQ(made, view) << "the out-parameter is left alone";
    // The view's address serves only as a recognisable value that must come back unchanged.
    auto* const color = reinterpret_cast<DwColorRef>(view);
    DwColorRef read = color;
    EXPECT_EQ(PxColorWellGetColor(view, &read), unimpErr);
    EXPECT_EQ(read, color);
    EXPECT_EQ(PxColorWellSetColor(view, nullptr), unimpErr);
}

}

TEST_P(ImageViewTest, ItIsAnImageThatIsHitInItsBoundsAndCoversThemOnlyWhenOpaque)
{
    const PxViewRef view = MakeView(MakeImage());
    Settle();
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(view), 0));
    Ref<KyTypeRef> role;
    ASSERT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXRole"), role.Out()), noErr);
    EXPECT_TRUE(KyEqual(role, KYSTR("AXImage")));

    PxRect bounds {};
    PxViewGetBounds(view, &bounds);
    // From the bounds' origin: a port window's view counts its bounds in the port.
    const struct {
        PxPoint offset;
        PxViewPartCode part;
    } hits[] = { { { 10, 10 }, 1 }, { { 59, 59 }, 1 }, { { 60, 10 }, 0 }, { { -1, 10 }, 0 } };
    for (const auto& c : hits) {
        const PxPoint where { bounds.origin.x + c.offset.x, bounds.origin.y + c.offset.y };
        // Neither expected answer is -1, so a call that writes nothing fails the comparison.
        PxViewPartCode part = -1;
        ASSERT_EQ(PxViewGetPartHit(view, &where, &part), noErr);
        EXPECT_EQ(part, c.part) << c.offset.x << ", " << c.offset.y;
    }

    const auto opaqueArea = [&] {
        Ref<PxShapeRef> shape;
        PxRect area {};
        EXPECT_EQ(PxViewCopyShape(view, kControlOpaqueMetaPart, shape.Out()), noErr);
        // A missing shape counts as an empty area.
        return shape != nullptr ? *PxShapeGetBounds(shape, &area) : PxRect {};
    };
    EXPECT_TRUE(DwRectIsEmpty(opaqueArea())) << "a view that lets the image's alpha through covers nothing";
    ASSERT_EQ(PxImageViewSetOpaque(view, true), noErr);
    EXPECT_EQ(opaqueArea(), bounds);
}
