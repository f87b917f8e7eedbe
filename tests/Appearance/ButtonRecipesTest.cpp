// Which images each kind of button is made of, and where they lie around its bounds.
#include "Appearance/Widgets/ThemeButtonsInternal.h"

#include <gtest/gtest.h>

namespace {

// Builds image lists for buttons through LayOutButtonImages and checks the count, the sizes, the
// clips and the outset bounds that come back, without drawing. The tests reach it through LaidOut
// or LaidOutAsAsked, which wrap the adornment and the asked kind in a draw info. SizeOf supplies
// image sizes from the theme, so that some expectations follow the theme's own images instead of
// fixed numbers.
constexpr DwRect kBounds { { 20, 20 }, { 80, 24 } };

/// The kind that the caller asked for may be one that the button routine settles on another.
ButtonImages LaidOutAsAsked(
    ThemeButtonKind inKind, ThemeButtonKind inAsked, const DwRect& inBounds, ThemeButtonAdornment inAdornment = 0)
{
    // The asked kind travels inside the info, while the settled kind is a separate argument of the
    // layout call, so the two can differ.
    const PxThemeButtonDrawInfo info { 0, kThemeStateActive, inAsked, kThemeButtonOff, inAdornment, {} };
    ButtonImages images;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. After a
    // failure the images come back as the call left them.
    EXPECT_TRUE(LayOutButtonImages(inKind, inBounds, info, &images)) << inKind;
    return images;
}

ButtonImages LaidOut(ThemeButtonKind inKind, const DwRect& inBounds, ThemeButtonAdornment inAdornment = 0)
{
    return LaidOutAsAsked(inKind, inKind, inBounds, inAdornment);
}

DwSize SizeOf(ThemeImageID inID, ThemeImageSize inSize = kThemeImageSizeNormal)
{
    // Zeroed first, so a failed lookup does not leave an indeterminate size to compute with.
    DwSize size {};
    EXPECT_EQ(_ThemeImageGetSize(inID, inSize, kThemeStateActive, &size), noErr) << inID;
    return size;
}

TEST(ButtonRecipesTest, PiecesAreLeftOutWhereTheButtonHasNoRoomForThem)
{
    // Half the width of a right-hand image, so bounds this narrow cannot hold the right column
    // whatever size the theme gives it.
    const float popupRight = SizeOf(kThemeImagePopupButton9BottomRight).width / 2;
    // One unit of height decides the push button rows: at 18 there are two rows of three images,
    // at 19 the middle row joins them and makes nine.
    const struct {
        ThemeButtonKind kind;
        DwRect bounds;
        UInt32 count;
    } cases[] = {
        { kThemePushButton, { { 20, 20 }, { 80, 18 } }, 6 }, // no middle row
        { kThemePushButton, { { 20, 20 }, { 80, 19 } }, 9 },
        { kThemePopupButton, { { 20, 20 }, { popupRight, 30 } }, 4 }, // the right column and the arrows
        { kThemePopupButton, { { 20, 20 }, { 80, 30 } }, 10 }, { kThemeArrowButton, kBounds, 3 }, // no glyph
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaidOut(c.kind, c.bounds).count, c.count) << c.kind << " " << c.bounds.size.width;
}

TEST(ButtonRecipesTest, AnIndicatorOnlyPopupShowsItsTwoHalvesAndNoLabel)
{
    // The button is 40 wide, yet its outset bounds are 29: the width follows from the images and
    // not from the rectangle.
    const ButtonImages normal =
        LaidOut(kThemePopupButtonNormal, { { 20, 20 }, { 40, 20 } }, kThemeAdornmentIndicatorOnly);
    EXPECT_EQ(normal.outsetBounds.w, 29);
    EXPECT_EQ(normal.labelRect.w, 0);

    // Here the rectangle is narrower than the result: 14 is asked for, and two halves clipped to
    // 10 each give 20.
    const ButtonImages small =
        LaidOut(kThemePopupButtonSmall, { { 20, 20 }, { 14, 20 } }, kThemeAdornmentIndicatorOnly);
    EXPECT_EQ(small.outsetBounds.w, 20);
    EXPECT_EQ(small.images[0].clipSize.width, 10);
    EXPECT_EQ(small.images[1].clipSize.width, 10);
}

TEST(ButtonRecipesTest, ImagesAreOfTheSizeThatTheAskedKindAndTheAdornmentSay)
{
    // A settled kind alone does not fix the size: kThemePushButtonMetal is laid out with normal
    // images when asked for as itself, and with small ones when the asked kind is
    // kThemeOldPushButtonMetal. For the small and mini arrow buttons it is the arrow adornment
    // that moves them up, to large and largest.
    const struct {
        ThemeButtonKind kind, asked;
        ThemeButtonAdornment adornment;
        ThemeImageSize size;
    } cases[] = {
        { kThemePushButtonMetal, kThemePushButtonMetal, 0, kThemeImageSizeNormal },
        { kThemePushButtonMetalSmall, kThemePushButtonMetalSmall, 0, kThemeImageSizeSmall },
        { kThemePushButtonMetal, kThemeOldPushButtonMetal, 0, kThemeImageSizeSmall },
        { kThemePushButtonMetalSmall, kThemeOldPushButtonMetalSmall, 0, kThemeImageSizeSmall },
        { kThemeArrowButtonSmall, kThemeArrowButtonSmall, kThemeAdornmentArrowUp, kThemeImageSizeLarge },
        { kThemeArrowButtonSmall, kThemeArrowButtonSmall, 0, kThemeImageSizeSmall },
        { kThemeArrowButtonMini, kThemeArrowButtonMini, kThemeAdornmentArrowUp, kThemeImageSizeLargest },
        { kThemeArrowButtonMini, kThemeArrowButtonMini, 0, kThemeImageSizeMini },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaidOutAsAsked(c.kind, c.asked, kBounds, c.adornment).images[0].size, c.size) << c.asked;

    // A small arrow button covers its large image, whichever it draws.
    const ButtonImages arrow = LaidOut(kThemeArrowButtonSmall, kBounds);
    // No adornment is passed, so by the table above the image drawn is the small one, while the
    // outset still has the width of the large one.
    EXPECT_EQ(arrow.outsetBounds.w, SizeOf(kThemeImageArrowButton, kThemeImageSizeLarge).width);
}

}
