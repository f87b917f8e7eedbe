// The metal and plastic backgrounds of windows.

#include "Support/Bitmap.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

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
