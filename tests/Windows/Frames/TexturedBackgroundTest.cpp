// The metal and plastic backgrounds of windows.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Support/Bitmap.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr PxRect kArea { { 5, 10 }, { 30, 50 } };
OSStatus gCallbackStatus = noErr;

/// Whether exactly the area was drawn on, and whether nothing was.
enum class Drawn {
    kArea,
    kNothing,
    kOther
};

Drawn Draw(ThemeBackgroundKind inKind)
{
    const Bitmap bitmap(40, 70);
    const PxThemeBackgroundDrawInfo info { 0, kThemeStateActive, inKind };
    EXPECT_EQ(PxThemeDrawBackground(&kArea, &info, bitmap, kPxThemeOrientationNormal), noErr);
    if (DwRectIsNull(bitmap.Inked()))
        return Drawn::kNothing;
    return DwRectEqualToRect(bitmap.Inked(), kArea) ? Drawn::kArea : Drawn::kOther;
}

TEST(TexturedBackgroundTest, OnlyMetalAndPlasticFillTheRectangle)
{
    EXPECT_EQ(Draw(kThemeBackgroundMetal), Drawn::kArea);
    EXPECT_EQ(Draw(kThemeBackgroundPlastic), Drawn::kArea);
    EXPECT_EQ(Draw(kThemeBackgroundWindowHeader), Drawn::kNothing);
}

/// The plastic gradient as its two images make it: the small one up to the tallest height, the tall one over it from
/// the smallest, as opaque as the height is near the tallest.
std::vector<UInt32> PlasticOfImages(float inHeight, ThemeDrawState inState)
{
    constexpr float kSmallest = 22, kTallest = 80;
    const Bitmap bitmap(40, 120);
    Ref<DwImageRef> small, tall;
    EXPECT_EQ(_ThemeImageCreate(kThemeImagePlasticBackground, kThemeImageSizeSmall, inState, small.Out()), noErr);
    EXPECT_EQ(_ThemeImageCreate(kThemeImagePlasticBackground, kThemeImageSizeNormal, inState, tall.Out()), noErr);
    const PxRect area { { 5, 10 }, { 30, inHeight } };
    if (inHeight < kTallest)
        DwContextDrawImage(bitmap, area, small);
    if (inHeight > kSmallest) {
        DwContextSaveGState(bitmap);
        DwContextSetAlpha(bitmap, std::min(inHeight / kTallest, 1.0f));
        DwContextDrawImage(bitmap, area, tall);
        DwContextRestoreGState(bitmap);
    }
    return bitmap.Pixels();
}

TEST(TexturedBackgroundTest, PlasticBlendsItsTallImageOverItsSmallOneByTheHeight)
{
    const struct {
        float height;
        ThemeDrawState state;
    } cases[] = { { 20, kThemeStateActive }, { 22, kThemeStateActive }, { 50, kThemeStateActive },
        { 50, kThemeStatePressedDown }, { 79, kThemeStateActive }, { 80, kThemeStateActive },
        { 100, kThemeStateInactive } };
    for (const auto& c : cases) {
        const Bitmap bitmap(40, 120);
        const PxRect area { { 5, 10 }, { 30, c.height } };
        const PxThemeBackgroundDrawInfo info { 0, c.state, kThemeBackgroundPlastic };
        // Inverted, the context is used as it is, as the images here are drawn.
        ASSERT_EQ(PxThemeDrawBackground(&area, &info, bitmap, kPxThemeOrientationInverted), noErr);
        EXPECT_EQ(
            bitmap.Pixels(), PlasticOfImages(c.height, c.state == kThemeStatePressedDown ? c.state : kThemeStateActive))
            << c.height << " " << c.state;
    }
}

TEST(TexturedBackgroundTest, TheTextureIsDrawnOnlyWhenTheCallbackDeclines)
{
    const auto callback = +[](const PxRect*, DwContextRef) { return gCallbackStatus; };
    gCallbackStatus = noErr;
    _PxThemeSetDrawingCallback(kPxThemeMetalBackgroundDrawCallback, reinterpret_cast<PxThemeDrawingCallback>(callback));
    EXPECT_EQ(Draw(kThemeBackgroundMetal), Drawn::kNothing);
    gCallbackStatus = unimpErr;
    EXPECT_EQ(Draw(kThemeBackgroundMetal), Drawn::kArea);
    _PxThemeSetDrawingCallback(kPxThemeMetalBackgroundDrawCallback, nullptr);
}

}
