// Drawing widgets: their looks differ where they should, and agree with their geometry and between orientations.
#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Layouts/LayoutEngine.h"
#include "Appearance/Layouts/ThemeLayout.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "Appearance/Widgets/ThemeTracksInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/ThemePrivate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

namespace {

// Rows in a pixel vector are this long, so the pixel at column x and row y has the index y * 240 +
// x throughout the tests.
constexpr int kSide = 240;
constexpr PxThemeOrientation kDown = kPxThemeOrientationNormal;

/// A bitmap whose y axis points down.
struct Picture : Bitmap {
    Picture()
        : Bitmap(kSide, kSide)
    {
        // The matrix maps y to 240 - y. A rectangle at y 20 therefore starts at row 20 counted
        // from the top, which is the order of the rows in Pixels().
        DwContextConcatCTM(*this, { 1, 0, 0, -1, 0, kSide });
    }
    // Nothing here checks the range, so both coordinates must lie between 0 and 239.
    UInt32 Pixel(int inX, int inY) const { return Pixels()[inY * kSide + inX]; }
};

using Pixels = std::vector<UInt32>;

// Draws one button on a picture of its own at (20, 20), 80 wide, so two results can be compared as
// whole vectors. inTime is the second of the two animation times, the first being 0, and has an
// effect where the look is animated.
Pixels ButtonPixels(ThemeButtonKind inKind, ThemeDrawState inState = kThemeStateActive, ThemeButtonValue inValue = 0,
    ThemeButtonAdornment inAdornment = 0, float inHeight = 24, double inTime = 0)
{
    const Picture picture;
    const PxRect bounds { { 20, 20 }, { 80, inHeight } };
    const PxThemeButtonDrawInfo info { 0, inState, inKind, inValue, inAdornment, { { 0, inTime } } };
    EXPECT_EQ(PxThemeDrawButton(&bounds, &info, picture, kDown, nullptr), noErr) << inKind;
    return picture.Pixels();
}

// Builds a request for a range of 0 to 100 with the thumb shown. The extra bit 1 makes the track
// horizontal. The trailing braces zero the part that depends on the kind, so a test that needs a
// view size, a phase or a thumb direction sets it afterwards.
PxThemeTrackDrawInfo Track(ThemeTrackKind inKind, PxRect inBounds, bool inHorizontal, SInt32 inValue)
{
    const auto attributes = static_cast<ThemeTrackAttributes>(kThemeTrackShowThumb | (inHorizontal ? 1 : 0));
    return { 0, inKind, inBounds, 0, 100, inValue, 0, attributes, kThemeTrackActive, 0, {} };
}

Pixels TrackPixels(const PxThemeTrackDrawInfo& inInfo)
{
    const Picture picture;
    EXPECT_EQ(PxThemeDrawTrack(&inInfo, nullptr, picture, kDown), noErr);
    return picture.Pixels();
}

/// The box around the pixels in which two pictures differ.
DwRect Difference(const Pixels& inFirst, const Pixels& inSecond = Pixels(kSide * kSide))
{
    // The null rectangle is the neutral start for a union: a zero rectangle would pull the box to
    // the origin. Two equal pictures thus give a null box, which callers test with DwRectIsNull.
    DwRect box = DwRectNull;
    for (int index = 0; index < kSide * kSide; ++index) {
        // Differences in alpha count as well as those in colour. Index 2420, for example, is
        // column 20 of row 10, since 10 * 240 + 20 = 2420.
        if (inFirst[index] != inSecond[index])
            box = DwRectUnion(box, DwRectMake(index % kSide, index / kSide, 1, 1));
    }
    return box;
}

// Compares x, y, width and height exactly and reports all four together. The argument rect is
// expanded four times, so a call passed there runs four times and must give the same answer each
// time. The expected values are brace-initialised floats, so an int variable among them would not
// compile without a cast.
#define EXPECT_RECT(rect, ...)                                                                                         \
    EXPECT_EQ((std::array { rect.origin.x, rect.origin.y, rect.size.width, rect.size.height }),                        \
        (std::array<float, 4> { __VA_ARGS__ }))

TEST(ThemeButtonsTest, EveryKindHasDistinctLooksAndIsTheSameInBothOrientations)
{
    // ButtonPixels expects noErr, so each number from 0 to the last kind has to be a kind that can
    // be drawn.
    for (ThemeButtonKind kind = 0; kind <= kThemeButtonRoundedRecessed; ++kind) {
        const Pixels pressed = ButtonPixels(kind, kThemeStatePressed);
        EXPECT_TRUE(pressed != ButtonPixels(kind)) << kind;
        // The two rounded kinds are left out of the comparison between the inactive and the active
        // look.
        if (kind != kThemeButtonRounded && kind != kThemeButtonRoundedRecessed) {
            EXPECT_TRUE(ButtonPixels(kind, kThemeStateInactive) != ButtonPixels(kind)) << kind;
        }

        // This bitmap keeps y pointing up. A button 24 high at y 240 - 44 = 196 reaches up to 220,
        // which is rows 20 to 43 from the top, the same place that ButtonPixels uses.
        const Bitmap upward(kSide, kSide);
        const PxRect bounds { { 20, kSide - 44 }, { 80, 24 } };
        const PxThemeButtonDrawInfo info { 0, kThemeStatePressed, kind, 0, 0, {} };
        PxThemeDrawButton(&bounds, &info, upward, kPxThemeOrientationInverted, nullptr);
        EXPECT_TRUE(upward.Pixels() == pressed) << kind;
    }
    for (const ThemeButtonKind kind : { kThemeCheckBox, kThemeMiniRadioButton, kThemeDisclosureButton }) {
        // Going from each value to the next modulo 3 compares 0 with 1, 1 with 2 and 2 with 0,
        // which covers the three possible pairs.
        for (const ThemeButtonValue value : { 0, 1, 2 })
            EXPECT_TRUE(ButtonPixels(kind, 1, value) != ButtonPixels(kind, 1, (value + 1) % 3)) << kind;
    }
}

TEST(ThemeButtonsTest, RoundedButtonsLetTheBackgroundThroughTheirTranslucentParts)
{
    // Column 60 is the middle of a button that spans columns 20 to 99, away from the rounded ends.
    constexpr int kColumn = 60, kTop = 20;
    constexpr UInt32 kBorderAlpha = 66, kRecessedPressedFaceAlpha = 107;
    SInt32 height = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricButtonRoundedRecessedHeight, &height), noErr);
    // The top byte of a pixel is its alpha.
    const auto alphaAt = [](const Pixels& inPixels, int inRow) { return inPixels[inRow * kSide + kColumn] >> 24; };

    const Pixels rounded = ButtonPixels(kThemeButtonRounded);
    int border = 0;
    // The border is found as the first row in the column that has any alpha, so the test does not
    // depend on where the button places it. The bound ends the search on a blank picture, and the
    // assertion after it keeps the row from being used as an index.
    while (border < kSide && alphaAt(rounded, border) == 0)
        ++border;
    ASSERT_LT(border, kSide);
    EXPECT_NEAR(alphaAt(rounded, border), kBorderAlpha, 2);
    const Pixels recessed = ButtonPixels(kThemeButtonRoundedRecessed, kThemeStatePressed);
    // The face is read at the middle of the height that the metric reports, counted from the
    // button's top, and not at the middle of the 24 units requested. A metric of 18 would give row
    // 20 + 17 / 2 = 28.
    EXPECT_NEAR(alphaAt(recessed, kTop + (height - 1) / 2), kRecessedPressedFaceAlpha, 2);
}

TEST(ThemeButtonsTest, AnInsetBevelIsDrawnInBandsOfItsStatesGraysEachRowOnce)
{
    // From the line above the button down to its bottom edge, as a 20-unit button at row 20 shows them.
    constexpr int kColumn = 60, kAbove = 19;
    // The entries stand for rows 20 to 39. The loop below reads them through a pointer that
    // carries no length, so both tables must keep 20 entries.
    constexpr UInt32 kUsual[] = { 126, 251, 251, 251, 251, 251, 251, 251, 251, 251, 236, 237, 237, 237, 238, 240, 241,
        242, 243, 151 };
    constexpr UInt32 kPressed[] = { 125, 175, 175, 175, 175, 175, 175, 175, 175, 175, 165, 165, 165, 165, 166, 168, 168,
        169, 170, 151 };
    // In the last case the state is given as bits, with both the inactive and the pressed-up bit
    // set. It must look pressed and not dimmed, so the pressed bit decides.
    const struct {
        ThemeDrawState state;
        const UInt32* grays;
        bool dimmed;
        UInt32 shadowAlpha;
    } cases[] = {
        { kThemeStateActive, kUsual, false, 58 },
        { kThemeStatePressed, kPressed, false, 29 },
        { kThemeStateInactive, kUsual, true, 58 },
        { static_cast<ThemeDrawState>(
              kThemeDrawStateBitField | kThemeDrawStateBitInactive | kThemeDrawStateBitPressedUp),
            kPressed, false, 29 },
    };
    for (const auto& c : cases) {
        const Pixels pixels = ButtonPixels(kThemeBevelButtonInset, c.state, 0, 0, 20);
        const auto at = [&](int inRow) { return pixels[inRow * kSide + kColumn]; };
        // The alpha is compared exactly because the line is translucent: painted twice, an alpha
        // of 58 would build up to about 103.
        EXPECT_EQ(at(kAbove) >> 24, c.shadowAlpha) << c.state;
        // Black, or when dimmed half-way to white, over which the line's alpha is premultiplied.
        EXPECT_NEAR(static_cast<int>(at(kAbove) & 0xFF), c.dimmed ? static_cast<int>(c.shadowAlpha / 2) : 0, 1)
            << c.state;
        for (int row = 0; row < 20; ++row) {
            // Dimming takes the gray half-way to white, rounded up: 126 becomes (126 + 255 + 1) /
            // 2 = 191. Active and pressed rows use the table's value as it is.
            const UInt32 gray = c.dimmed ? (c.grays[row] + 255 + 1) / 2 : c.grays[row];
            EXPECT_EQ(at(kAbove + 1 + row) >> 24, 255u) << c.state << " row " << row;
            EXPECT_NEAR(static_cast<int>(at(kAbove + 1 + row) & 0xFF), static_cast<int>(gray), 1)
                << c.state << " row " << row;
        }
        // Row 19 + 21 = 40 is the first below the 20 rows of the button, and nothing may be drawn
        // there.
        EXPECT_EQ(at(kAbove + 21), 0u) << c.state << " below the button";
    }
}

/// The darkest channel of the darkest opaque pixel: a glyph is darker than any edge or face around it.
UInt32 DarkestOpaque(const Pixels& inPixels)
{
    constexpr UInt32 kOpaque = 0xFF000000;
    // White is the start value, so a picture without an opaque pixel gives 0xFF.
    UInt32 darkest = 0xFF;
    for (const UInt32 pixel : inPixels) {
        // Translucent pixels are passed over because their colour is premultiplied: a faint shadow
        // has low channels and would pass for something dark.
        if ((pixel & kOpaque) == kOpaque)
            darkest = std::min({ darkest, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF });
    }
    return darkest;
}

TEST(ThemeButtonsTest, HelpButtonShowsAQuestionMarkInEveryState)
{
    constexpr ThemeDrawState kStates[] = { kThemeStateActive, kThemeStatePressed, kThemeStateInactive,
        kThemeStateUnavailable };
    std::vector<Pixels> looks;
    for (const ThemeDrawState state : kStates) {
        const Pixels help = ButtonPixels(kThemeSmallRoundButton, state);
        // The plain round buttons are the measure for the same state. The help button has to
        // contain something darker than either of them, which is the glyph.
        EXPECT_LT(DarkestOpaque(help), DarkestOpaque(ButtonPixels(kThemeRoundButton, state))) << state;
        EXPECT_LT(DarkestOpaque(help), DarkestOpaque(ButtonPixels(kThemeLargeRoundButton, state))) << state;
        // The look is compared with those of all earlier states before it is added, so in the end
        // every pair of states has been compared.
        for (const Pixels& other : looks)
            EXPECT_TRUE(help != other) << state;
        looks.push_back(help);
    }
    // The first look is that of the active state, which is also the state ButtonPixels uses when
    // none is given.
    EXPECT_TRUE(ButtonPixels(kThemeOldSmallRoundButton) == looks.front());
}

TEST(ThemeButtonsTest, NothingIsDrawnOutsideTheBackgroundBounds)
{
    // These bounds must match those in ButtonPixels: (20, 20), 80 wide, with the height of 26
    // passed below. Otherwise the background bounds and the drawing would belong to different
    // buttons.
    const PxRect bounds { { 20, 20 }, { 80, 26 } };
    for (ThemeButtonKind kind = 0; kind <= kThemeButtonRoundedRecessed; ++kind) {
        // A focus ring reaches furthest out, so it is asked for with each kind except the list
        // header button.
        const auto focus = kind != kThemeListHeaderButton ? kThemeAdornmentFocus : kThemeAdornmentNone;
        const PxThemeButtonDrawInfo info { 0, kThemeStateActive, kind, kThemeButtonOn, focus, {} };
        PxRect background;
        ASSERT_EQ(PxThemeGetButtonBackgroundBounds(&bounds, &info, &background), noErr) << kind;
        const DwRect drawn = Difference(ButtonPixels(kind, info.state, info.value, info.adornment, 26));
        EXPECT_TRUE(DwRectContainsRect(background, drawn)) << kind;
    }
}

TEST(ThemeButtonsTest, PushButtonTakesItsLookFromItsHeightAndReportsItsLabel)
{
    // The general kind looks like the normal button at 20 units and like the small one at 19. At
    // 21 it no longer matches the explicit normal kind, so one unit is enough to change the
    // choice.
    EXPECT_TRUE(ButtonPixels(kThemePushButton, 1, 0, 0, 20) == ButtonPixels(kThemePushButtonNormal, 1, 0, 0, 20));
    EXPECT_TRUE(ButtonPixels(kThemePushButton, 1, 0, 0, 19) == ButtonPixels(kThemePushButtonSmall, 1, 0, 0, 19));
    EXPECT_TRUE(ButtonPixels(kThemePushButton, 1, 0, 0, 21) != ButtonPixels(kThemePushButtonNormal, 1, 0, 0, 21));

    const Picture picture;
    PxRect bounds { {}, { 80, 20 } }, label;
    PxThemeButtonDrawInfo info { 0, kThemeStateActive, kThemePushButtonNormal, 0, 0, {} };
    ASSERT_EQ(PxThemeDrawButton(&bounds, &info, picture, kDown, &label), noErr);
    // The label loses 12 units at each end, 80 - 2 * 12 = 56, and keeps the full height.
    EXPECT_RECT(label, 12, 0, 56, 20);
    // A number that is no button kind is refused, not drawn as some default.
    info.kind = 37;
    EXPECT_EQ(PxThemeDrawButton(&bounds, &info, picture, kDown, &label), paramErr);
    // Empty bounds are answered before the request or the context is looked at, as both are null
    // here. The result is success with a zero label.
    bounds.size.width = 0;
    EXPECT_EQ(PxThemeDrawButton(&bounds, nullptr, nullptr, kDown, &label), noErr);
    EXPECT_RECT(label, 0, 0, 0, 0);
}

TEST(ThemeButtonsTest, SmallButtonsPickTheirImageByValueAndAdornment)
{
    // Draws a button of 100 by 20 at (20, 20) and returns its label rectangle. The rectangle
    // starts as zero, so a kind that reports no label gives zero as well.
    const auto label = [](ThemeButtonKind inKind, ThemeButtonAdornment inAdornment = 0) {
        const Picture picture;
        const PxRect bounds { { 20, 20 }, { 100, 20 } };
        const PxThemeButtonDrawInfo info { 0, kThemeStateActive, inKind, 0, inAdornment, {} };
        PxRect rect {};
        EXPECT_EQ(PxThemeDrawButton(&bounds, &info, picture, kDown, &rect), noErr) << inKind;
        return rect;
    };
    // The offset is what the box or radio image and its gap take from the left; the label runs on
    // to the right edge. For the mini check box that is x 20 + 13 = 33 and a width of 100 - 13 =
    // 87.
    for (const auto& [kind, offset] : { std::pair<ThemeButtonKind, float> { kThemeCheckBox, 20 },
             { kThemeSmallCheckBox, 19 }, { kThemeMiniCheckBox, 13 }, { kThemeRadioButton, 20 },
             { kThemeSmallRadioButton, 19 }, { kThemeMiniRadioButton, 13 } })
        EXPECT_RECT(label(kind), 20 + offset, 20, 100 - offset, 20);
    EXPECT_RECT(label(kThemeComboBox), 0, 0, 0, 0);
    EXPECT_RECT(label(kThemeIncDecButton), 0, 0, 0, 0);
    // The left edge of the label is measured and not fixed. Right-to-left adornment must then
    // leave the label at that same place and width.
    const PxRect disclosure = label(kThemeDisclosureButton);
    EXPECT_GT(disclosure.origin.x, 20);
    EXPECT_RECT(
        label(kThemeDisclosureButton, kThemeAdornmentRightToLeft), disclosure.origin.x, 20, disclosure.size.width, 20);

    // A value outside the known ones, here 3, is drawn as off.
    EXPECT_TRUE(ButtonPixels(kThemeCheckBox, 1, 3) == ButtonPixels(kThemeCheckBox, 1, kThemeButtonOff));
    EXPECT_TRUE(ButtonPixels(kThemeCheckBox, 1, kThemeButtonMixed) != ButtonPixels(kThemeCheckBox, 1, kThemeButtonOn));
    // With this adornment the disclosure button no longer shows its value: down and right look the
    // same. Without it they differ, as the next check requires.
    constexpr auto kTurning = kThemeAdornmentRightNeighborSelected;
    EXPECT_TRUE(ButtonPixels(kThemeDisclosureButton, 1, kThemeDisclosureDown, kTurning)
        == ButtonPixels(kThemeDisclosureButton, 1, kThemeDisclosureRight, kTurning));
    EXPECT_TRUE(ButtonPixels(kThemeDisclosureButton, 1, kThemeDisclosureDown)
        != ButtonPixels(kThemeDisclosureButton, 1, kThemeDisclosureRight));
    // A list header shows its sort arrow while its value is on, unless the adornment suppresses
    // it. While the value is off, asking for a sort direction changes nothing. The last check
    // repeats the first in state 0.
    EXPECT_TRUE(ButtonPixels(kThemeListHeaderButton, 1, kThemeButtonOn, kThemeAdornmentNoSortArrow)
        != ButtonPixels(kThemeListHeaderButton, 1, kThemeButtonOn));
    EXPECT_TRUE(ButtonPixels(kThemeListHeaderButton, 1, kThemeButtonOff, kThemeAdornmentSortDown)
        == ButtonPixels(kThemeListHeaderButton, 1, kThemeButtonOff));
    EXPECT_TRUE(ButtonPixels(kThemeListHeaderButton, 0, kThemeButtonOn)
        != ButtonPixels(kThemeListHeaderButton, 0, kThemeButtonOn, kThemeAdornmentNoSortArrow));
}

TEST(ThemeButtonsTest, DefaultButtonPulsesOnceASecondAndStaysOpaque)
{
    const auto at = [](double inTime) {
        return ButtonPixels(kThemePushButton, 1, 0, kThemeAdornmentDefault, 20, inTime);
    };
    // The pulse has a period of one second: time 1 is back at the look of time 0, and 0.5 is the
    // other extreme.
    EXPECT_TRUE(at(0) == at(1));
    EXPECT_TRUE(at(0) != at(0.5));
    // Row 30, column 60 is the centre of the button. A quarter of the way through the pulse two
    // looks are mixed, and a mix whose shares did not add up would let the background through. The
    // limit of 254 leaves one unit for rounding.
    EXPECT_GE(at(0.25)[30 * kSide + 60] >> 24, 254u);
    EXPECT_TRUE(at(0) != ButtonPixels(kThemePushButton, 1, 0, kThemeAdornmentDefault | kThemeAdornmentFocus, 20));
}

TEST(ThemeButtonsTest, APulsingButtonsFocusRingShowsAtRestAndNeverFades)
{
    // Both series share the default adornment and the time, so at any moment they differ by the
    // focus ring alone.
    const auto at = [](double inTime, ThemeButtonAdornment inFocus) {
        return ButtonPixels(kThemePushButton, 1, 0, kThemeAdornmentDefault | inFocus, 20, inTime);
    };
    const Pixels bare = at(0, 0);
    const Pixels ring = at(0, kThemeAdornmentFocus);
    for (const double time : { 0.25, 0.5, 0.75 }) {
        const Pixels bareThen = at(time, 0);
        const Pixels ringThen = at(time, kThemeAdornmentFocus);
        int ringPixels = 0, faded = 0;
        // Only the ring is drawn where the button is not.
        for (size_t i = 0; i < ring.size(); ++i) {
            // A pixel counts if the unfocused button leaves it blank both at rest and at the time
            // in question, and the ring paints it at rest. Pixels under the button's own pulsing
            // image would change for other reasons.
            if (bare[i] != 0 || bareThen[i] != 0 || ring[i] == 0)
                continue;
            ++ringPixels;
            // Faded means that less than three quarters of the alpha at rest is left: a ring pixel
            // of alpha 100 fails below 75. Multiplying both sides avoids an integer division that
            // would round.
            faded += (ringThen[i] >> 24) * 4 < (ring[i] >> 24) * 3;
        }
        // Without this check a ring that is not drawn at all would pass, as there would be no
        // pixel to count as faded.
        EXPECT_GT(ringPixels, 0) << time;
        EXPECT_EQ(faded, 0) << time;
    }
}

TEST(ThemeButtonsTest, ClassicCallErasesThenLabelsWithTheCallersKind)
{
    const PortTest::World world(100, 40);
    // A classic rectangle lists top, left, bottom and right, so this button is 80 wide and 22
    // high.
    const Rect bounds { 5, 10, 27, 90 };
    const ThemeButtonDrawInfo info { kThemeStateActive, 0, 0 };
    // The callbacks are plain functions and cannot capture, so the record is static. It is cleared
    // because a static outlives one run of the test.
    static std::vector<int> sCalls;
    sCalls.clear();
    const auto erase = [](const Rect*, PxRefCon, SInt16 inDepth, Boolean) { sCalls.push_back(inDepth); };
    const auto label = [](const Rect*, ThemeButtonKind inKind, const ThemeButtonDrawInfo*, PxRefCon, SInt16, Boolean) {
        sCalls.push_back(inKind);
    };
    ASSERT_EQ(DrawThemeButton(&bounds, kThemeOldPushButtonMetal, &info, nullptr, erase, label, {}), noErr);
    // The first entry is the depth given to the erase callback and the second the kind given to
    // the label callback, so one comparison checks both the order and the arguments.
    EXPECT_EQ(sCalls, (std::vector { 32, 100 }));
    // Drawing through a port must also mark the area that it changed.
    EXPECT_FALSE(EmptyRgn(PortTest::Marked()));
}

TEST(ThemeElementsTest, CodeDrawnPixelsAreExactAndFocusLeavesTheInside)
{
    const Picture picture;
    const PxRect field { { 10, 10 }, { 50, 20 } };
    PxThemeFrameDrawInfo frame { 0, kPxThemeFrameTextFieldSquare, kThemeStateActive, false };
    ASSERT_EQ(PxThemeDrawFrame(&field, &frame, picture, kDown), noErr);
    // The field covers rows 10 to 29. Rows 9 and 30 are the first outside it, so the frame lies
    // around the rectangle and not in it.
    EXPECT_EQ(picture.Pixel(30, 9), 0xFF7D7D7Du);
    EXPECT_EQ(picture.Pixel(30, 30), 0xFFDDDDDDu);
    // The focused frame is drawn over the first one in the same picture. The ring shows two rows
    // above the field at row 8, while the centre stays blank.
    frame.isFocused = true;
    PxThemeDrawFrame(&field, &frame, picture, kDown);
    EXPECT_NE(picture.Pixel(30, 8), 0u);
    EXPECT_EQ(picture.Pixel(30, 20), 0u);

    const PxRect line { { 100, 100 }, { 21, 3 } };
    // States 1 and 7 draw the same strength and state 0 a fainter one. State 2 is refused, and the
    // expected alpha of 0 also checks that nothing was drawn before the refusal.
    for (const auto& [state, alpha] : { std::pair { 1u, 107 }, { 7u, 107 }, { 0u, 56 }, { 2u, 0 } }) {
        const Picture target;
        const PxThemeSeparatorDrawInfo info { 0, state };
        EXPECT_EQ(PxThemeDrawSeparator(&line, &info, target, kDown), alpha != 0 ? noErr : paramErr);
        EXPECT_NEAR(target.Pixel(110, 101) >> 24, alpha, 1) << state;
    }
}

TEST(ThemeElementsTest, ListFramesAndWellsAreDrawnInTheirOwnShades)
{
    const PxRect field { { 40, 40 }, { 60, 30 } };
    const auto frame = [&](PxThemeFrameKind inKind, ThemeDrawState inState) {
        const Picture picture;
        const PxThemeFrameDrawInfo info { 0, inKind, inState, false };
        EXPECT_EQ(PxThemeDrawFrame(&field, &info, picture, kDown), noErr);
        return picture.Pixels();
    };
    const Pixels square = frame(kPxThemeFrameTextFieldSquare, kThemeStateActive);
    // A window's being inactive changes the frame, yet the state that is both unavailable and
    // inactive keeps the active look.
    EXPECT_TRUE(frame(kPxThemeFrameTextFieldSquare, kThemeStateUnavailableInactive) == square);
    EXPECT_TRUE(frame(kPxThemeFrameTextFieldSquare, kThemeStateInactive) != square);
    // An unknown frame kind is not an error here: the call succeeds and draws nothing.
    EXPECT_TRUE(DwRectIsNull(Difference(frame(999, kThemeStateActive))));

    const Pixels list = frame(kPxThemeFrameListBox, kThemeStateActive);
    const auto at = [&](int inX, int inY) { return list[inY * kSide + inX]; };
    // The field spans columns 40 to 99 and rows 40 to 69, so these four points lie just outside
    // its top, bottom, left and right. The top edge has twice the alpha of the others, 0x64
    // against 0x32.
    EXPECT_EQ(at(70, 39), 0x64000000u);
    EXPECT_EQ(at(70, 70), 0x32000000u);
    EXPECT_EQ(at(39, 55), 0x32000000u);
    EXPECT_EQ(at(100, 55), 0x32000000u);
    // One row further down lies a light line: with all four bytes at 0x7E it is premultiplied
    // white at about half strength.
    EXPECT_EQ(at(70, 71), 0x7E7E7E7Eu);
    EXPECT_EQ(at(70, 55), 0u);
    // In an inactive list box the top edge is as faint as the sides.
    EXPECT_EQ(frame(kPxThemeFrameListBox, kThemeStateInactive)[39 * kSide + 70], 0x32000000u);

    const Picture plain;
    const PxThemeWellDrawInfo well { 0, kThemeStateActive, kPxThemeWellKindPlain };
    ASSERT_EQ(_PxThemeDrawWell(&field, &well, plain, kDown), noErr);
    // Unlike the frames, the well paints the rectangle itself: its edge column 40 is black at a
    // quarter of full alpha and its inside at a tenth.
    EXPECT_NEAR(plain.Pixel(40, 55) >> 24, 0.25 * 255, 1);
    EXPECT_NEAR(plain.Pixel(70, 55) >> 24, 0.1 * 255, 1);

    // The adornment decides whether the well's inside is filled. Without it the centre must stay
    // blank.
    const auto generic = [&](bool inFill) {
        const Picture picture;
        const PxThemeButtonDrawInfo info { 0, kThemeStateActive, kThemePushButton, 0,
            inFill ? kThemeAdornmentIndicatorOnly : kThemeAdornmentNone };
        EXPECT_EQ(PxThemeDrawGenericWell(&field, &info, picture, kDown), noErr);
        return picture.Pixel(70, 55);
    };
    EXPECT_EQ(generic(false), 0u);
    EXPECT_NE(generic(true), 0u);
}

// The ring lies around the rectangle and leaves its inside; even an empty rectangle has one. Without focus nothing is
// asked of the rectangle at all.
TEST(ThemeElementsTest, AFocusRingSurroundsItsRectangleOnlyWhenFocused)
{
    EXPECT_EQ(PxThemeDrawFocusRect(nullptr, false, Picture(), kDown), noErr);
    // A negative width is refused once the ring is really to be drawn.
    const PxRect backwards { { 50, 50 }, { -1, 10 } };
    EXPECT_EQ(PxThemeDrawFocusRect(&backwards, true, Picture(), kDown), paramErr);

    const Picture ringed;
    const PxRect field { { 40, 40 }, { 60, 30 } };
    ASSERT_EQ(PxThemeDrawFocusRect(&field, true, ringed, kDown), noErr);
    // The rectangle spans columns 40 to 99 and rows 40 to 69. Row 37 and column 102 are each the
    // third outside it, on the ring. The centre and row 42, just inside the top edge, must stay
    // blank.
    EXPECT_NE(ringed.Pixel(70, 37), 0u);
    EXPECT_NE(ringed.Pixel(102, 55), 0u);
    EXPECT_EQ(ringed.Pixel(70, 55), 0u);
    EXPECT_EQ(ringed.Pixel(70, 42), 0u);

    const Picture dot;
    const PxRect empty { { 120, 120 }, { 0, 0 } };
    ASSERT_EQ(PxThemeDrawFocusRect(&empty, true, dot, kDown), noErr);
    // An empty rectangle still has a place, so the ring is drawn around the point (120, 120).
    const DwRect drawn = Difference(dot.Pixels());
    EXPECT_FALSE(DwRectIsNull(drawn));
    EXPECT_TRUE(DwRectContainsPoint(drawn, { 120, 120 }));
}

TEST(ThemeElementsTest, ErasingAFocusRingClearsOnlyItsBand)
{
    const PortTest::World world(60, 60);
    const Rect all { 0, 0, 60, 60 }, focused { 20, 20, 40, 40 };
    // Painting everything black first makes the erased band visible as white.
    PortTest::PaintWith(blackColor, all);
    ASSERT_EQ(DrawThemeFocusRect(&focused, false), noErr);
    // The points are horizontal first, then vertical. Around a rectangle from 20 to 40, the centre
    // keeps its black, row 17 and column 43 fall in the band and are erased, and row 15 and column
    // 45 are already beyond it.
    for (const auto& [h, v, color] : { std::tuple { 30, 30, PortTest::kBlack }, { 30, 17, PortTest::kWhite },
             { 43, 30, PortTest::kWhite }, { 30, 15, PortTest::kBlack }, { 45, 30, PortTest::kBlack } })
        EXPECT_EQ(PortTest::ColorAt(h, v), color) << h << ", " << v;
}

TEST(ThemeElementsTest, PanelsFollowTheirKindAndOnlyPlacardsShowTheirState)
{
    const PxRect area { { 30, 30 }, { 120, 80 } };
    // Returns the status together with the pixels, so that a refused kind can also be checked for
    // having drawn nothing.
    const auto group = [&](PxThemeGroupBoxKind inKind, ThemeDrawState inState = kThemeStateActive) {
        const Picture picture;
        const PxThemeGroupBoxDrawInfo info { 0, inState, inKind };
        const OSStatus status = PxThemeDrawGroupBox(&area, &info, picture, kDown);
        return std::pair(status, picture.Pixels());
    };
    const Pixels pane = group(kPxThemeGroupBoxKindPane).second;
    EXPECT_TRUE(group(kPxThemeGroupBoxKindPane, kThemeStateInactive).second == pane);
    EXPECT_TRUE(group(kPxThemeGroupBoxKindTabPane).second == pane);
    EXPECT_TRUE(group(kPxThemeGroupBoxKindPrimary).second != pane);
    const DwRect inked = Difference(pane);
    // The area spans x 30 to 150 and y 30 to 110. The pane may reach 3 units past the left, right
    // and bottom edges and 2 past the top, which gives the box from (27, 28) to (153, 113).
    EXPECT_TRUE(DwRectContainsRect(DwRectMake(27, 28, 126, 85), inked) && !DwRectIsNull(inked));
    // Kind 2 is the refused one: the call answers paramErr and leaves the picture blank.
    const auto [refused, nothing] = group(2);
    EXPECT_EQ(refused, paramErr);
    EXPECT_TRUE(DwRectIsNull(Difference(nothing)));

    const auto header = [&](PxThemeHeaderKind inKind) {
        const Picture picture;
        const PxThemeHeaderDrawInfo info { 0, kThemeStateActive, inKind };
        EXPECT_EQ(PxThemeDrawHeader(&area, &info, picture, kDown), noErr);
        return picture.Pixels();
    };
    const Pixels window = header(kPxThemeHeaderKindWindow), list = header(kPxThemeHeaderKindList);
    // The two headers differ in a single row, the last of the area: 30 + 80 - 1 = 109. The window
    // header has a gray line there.
    EXPECT_RECT(Difference(window, list), 30, 109, 120, 1);
    EXPECT_EQ(window[109 * kSide + 90], 0xFFBFBFBFu);

    const auto placard = [&](ThemeDrawState inState) {
        const Picture picture;
        const PxThemePlacardDrawInfo info { 0, inState };
        EXPECT_EQ(PxThemeDrawPlacard(&area, &info, picture, kDown), noErr);
        return picture.Pixel(30, 60);
    };
    // An inactive placard looks like an active one; pressing it makes it darker.
    EXPECT_EQ(placard(kThemeStateActive), 0xFFCCCCCCu);
    EXPECT_EQ(placard(kThemeStateInactive), 0xFFCCCCCCu);
    EXPECT_EQ(placard(kThemeStatePressed), 0xFFB2B2B2u);
}

// Draws one segment over columns 60 to 119. The position tells which neighbours it has, and with
// them which separators can have an effect.
Pixels SegmentPixels(PxThemeSegmentPosition inPosition, PxThemeSegmentAdornment inAdornment = 0,
    ThemeDrawState inState = kThemeStateActive, ThemeButtonValue inValue = 0)
{
    const Picture picture;
    const PxRect bounds { { 60, 20 }, { 60, 24 } };
    const PxThemeSegmentDrawInfo info { 0, inState, inValue, kPxThemeSegmentSizeNormal, kPxThemeSegmentKindNormal,
        inPosition, inAdornment };
    EXPECT_EQ(PxThemeDrawSegment(&bounds, &info, picture, kDown), noErr);
    return picture.Pixels();
}

TEST(ThemeElementsTest, SegmentsDrawSeparatorsOnlyBetweenNeighbours)
{
    constexpr auto kLeading = kPxThemeSegmentAdornmentLeadingSeparator;
    constexpr auto kTrailing = kPxThemeSegmentAdornmentTrailingSeparator;
    // An only segment has no neighbour on either side and a first one has none before it, so
    // separators asked for there change nothing.
    EXPECT_TRUE(
        SegmentPixels(kPxThemeSegmentPositionOnly, kLeading | kTrailing) == SegmentPixels(kPxThemeSegmentPositionOnly));
    EXPECT_TRUE(SegmentPixels(kPxThemeSegmentPositionFirst, kLeading) == SegmentPixels(kPxThemeSegmentPositionFirst));

    const Pixels middle = SegmentPixels(kPxThemeSegmentPositionMiddle);
    // Comparing with the same segment without adornment isolates the separator. The leading one
    // lies wholly to the left of the segment's bounds, which start at 60.
    const DwRect before = Difference(SegmentPixels(kPxThemeSegmentPositionMiddle, kLeading), middle);
    EXPECT_FALSE(DwRectIsNull(before));
    EXPECT_LE(DwRectGetMaxX(before), 60);
    const DwRect after = Difference(SegmentPixels(kPxThemeSegmentPositionMiddle, kTrailing), middle);
    EXPECT_FALSE(DwRectIsNull(after));
    // The trailing separator lies inside the bounds, in the last 10 columns before 120. The
    // segment's own drawing ends where it begins, so the two do not overlap.
    EXPECT_GE(after.origin.x, 110);
    EXPECT_LE(DwRectGetMaxX(after), 120);
    EXPECT_LE(DwRectGetMaxX(Difference(middle)), after.origin.x);

    // The marker bit alone is the active state in its bit form. A segment shows its value if the
    // state comes in this form; with the plain active state on and off look the same.
    constexpr ThemeDrawState kActiveBits = kThemeDrawStateBitField;
    EXPECT_TRUE(SegmentPixels(kPxThemeSegmentPositionOnly, 0, kActiveBits, kThemeButtonOn)
        != SegmentPixels(kPxThemeSegmentPositionOnly, 0, kActiveBits, kThemeButtonOff));
    EXPECT_TRUE(SegmentPixels(kPxThemeSegmentPositionOnly, 0, kThemeStateActive, kThemeButtonOn)
        == SegmentPixels(kPxThemeSegmentPositionOnly, 0, kThemeStateActive, kThemeButtonOff));
}

TEST(ThemeElementsTest, ImageTabsInsetTheirLabelByPositionAndSize)
{
    const PxRect bounds { { 40, 30 }, { 100, 30 } };
    // The request has version 1, so its position counts. The lambda also checks that something was
    // drawn, because a label alone would not show that.
    const auto label = [&](PxThemeTabPosition inPosition, PxThemeTabSize inSize) {
        const Picture picture;
        const PxThemeTabDrawInfo info { 1, kThemeTabFront, kThemeTabNorth, inSize, 0, kPxThemeTabKindNormal,
            inPosition };
        PxRect rect {};
        EXPECT_EQ(PxThemeDrawTab(&bounds, &info, picture, kDown, &rect), noErr);
        EXPECT_FALSE(DwRectIsNull(Difference(picture.Pixels())));
        return rect;
    };
    // top is how far the label starts below the tab's bounds, and cap is what an outer end takes
    // from its width.
    const struct {
        PxThemeTabSize size;
        float top, cap;
    } cases[] = { { kPxThemeTabSizeNormal, 1, 3 }, { kPxThemeTabSizeSmall, 0, 2 }, { kPxThemeTabSizeMini, 0, 2 } };
    for (const auto& c : cases) {
        const PxRect middle = label(kPxThemeTabPositionMiddle, c.size);
        const PxRect only = label(kPxThemeTabPositionOnly, c.size);
        EXPECT_EQ(middle.origin.y, bounds.origin.y + c.top) << c.size;
        // A middle tab has no outer end and keeps the full width. An only tab loses a cap on both
        // sides and a first tab on the left alone: for the normal size these are 100 - 6 = 94 and
        // 100 - 3 = 97.
        EXPECT_RECT(middle, 40, middle.origin.y, 100, middle.size.height);
        EXPECT_RECT(only, 40 + c.cap, middle.origin.y, 100 - 2 * c.cap, middle.size.height);
        const PxRect first = label(kPxThemeTabPositionFirst, c.size);
        EXPECT_RECT(first, 40 + c.cap, middle.origin.y, 100 - c.cap, middle.size.height);
    }

    const auto styled = [&](ThemeTabStyle inStyle) {
        const Picture picture;
        const PxThemeTabDrawInfo info { 1, inStyle, kThemeTabNorth, 0, 0, kPxThemeTabKindNormal,
            kPxThemeTabPositionOnly };
        PxThemeDrawTab(&bounds, &info, picture, kDown, nullptr);
        return picture.Pixels();
    };
    // A front tab looks the same whether it is inactive or unavailable, but a tab behind must
    // differ from the front one.
    EXPECT_TRUE(styled(kThemeTabFrontInactive) == styled(kThemeTabFrontUnavailable));
    EXPECT_TRUE(styled(kThemeTabNonFront) != styled(kThemeTabFront));
}

TEST(ThemeElementsTest, TabAreasReachOverTheSeparatorOnlyInTheMiddleOrAtTheEnd)
{
    const PxRect bounds { { 40, 30 }, { 100, 24 } };
    // Returns the bounds of the tab's plain shape or of the shape it draws in, as inDrawn says;
    // the two calls take the same arguments. Without a shape the rectangle stays zero.
    const auto area = [&](UInt32 inVersion, PxThemeTabPosition inPosition, ThemeTabDirection inDirection,
                          PxThemeTabSize inSize, bool inDrawn) {
        const PxThemeTabDrawInfo info { inVersion, kThemeTabFront, inDirection, inSize, 0, kPxThemeTabKindNormal,
            inPosition };
        Ref<PxShapeRef> shape;
        EXPECT_EQ((inDrawn ? PxThemeGetTabDrawShape : PxThemeGetTabShape)(&bounds, &info, shape.Out()), noErr);
        PxRect rect {};
        return shape != nullptr ? *PxShapeGetBounds(shape, &rect) : rect;
    };
    const auto separator = [](ThemeMetric inMetric) {
        SInt32 width = 0;
        EXPECT_EQ(GetThemeMetric(inMetric, &width), noErr);
        // A separator of no width would make the expected rectangles with and without it equal,
        // and the test would prove nothing.
        EXPECT_GT(width, 0) << inMetric;
        return float(width);
    };
    // The separator metrics of the small and mini sizes directly follow that of the normal one,
    // hence the + 1 and + 2.
    const struct {
        PxThemeTabSize size;
        float separator;
    } sizes[] = { { kPxThemeTabSizeNormal, separator(kThemeMetricTabSeparatorWidth) },
        { kPxThemeTabSizeSmall, separator(kThemeMetricTabSeparatorWidth + 1) },
        { kPxThemeTabSizeMini, separator(kThemeMetricTabSeparatorWidth + 2) } };
    for (const auto& s : sizes) {
        const float w = s.separator;
        // A first or an only tab has nothing before it, so its area is exactly its bounds.
        for (const PxThemeTabPosition alone : { kPxThemeTabPositionFirst, kPxThemeTabPositionOnly })
            EXPECT_RECT(area(1, alone, kThemeTabNorth, s.size, false), 40, 30, 100, 24);
        // Tabs on the north or south side lie in a row and reach back over the separator to their
        // left. Those on the east or west side are stacked and reach over the one above. With a
        // separator of 1 the first case is x 39 and width 101.
        EXPECT_RECT(area(1, kPxThemeTabPositionMiddle, kThemeTabNorth, s.size, false), 40 - w, 30, 100 + w, 24);
        EXPECT_RECT(area(1, kPxThemeTabPositionLast, kThemeTabSouth, s.size, false), 40 - w, 30, 100 + w, 24);
        EXPECT_RECT(area(1, kPxThemeTabPositionMiddle, kThemeTabEast, s.size, false), 40, 30 - w, 100, 24 + w);
        EXPECT_RECT(area(1, kPxThemeTabPositionLast, kThemeTabWest, s.size, false), 40, 30 - w, 100, 24 + w);
        // The shape for drawing is larger by 3 on all sides: x 40 - 3 - w, y 27, width 100 + w + 6
        // and height 24 + 6.
        EXPECT_RECT(area(1, kPxThemeTabPositionMiddle, kThemeTabNorth, s.size, true), 37 - w, 27, 106 + w, 30);
    }
    // A request of the first version has no position, and counts as the only tab.
    EXPECT_RECT(area(0, kPxThemeTabPositionMiddle, kThemeTabNorth, kPxThemeTabSizeNormal, false), 40, 30, 100, 24);
    EXPECT_RECT(area(0, kPxThemeTabPositionLast, kThemeTabNorth, kPxThemeTabSizeNormal, true), 37, 27, 106, 30);
}

TEST(ThemeElementsTest, MenuItemsWithAnIconAreTallerAndOnlyKnownMenuTypesHaveABackground)
{
    SInt16 plainHeight = 0, plainWidth = 0, iconHeight = 0, iconWidth = 0;
    ASSERT_EQ(GetThemeMenuItemExtra(kThemeMenuItemPlain, &plainHeight, &plainWidth), noErr);
    ASSERT_EQ(GetThemeMenuItemExtra(kThemeMenuItemPlain | kThemeMenuItemHasIcon, &iconHeight, &iconWidth), noErr);
    // The icon adds to the height alone: the item becomes two units taller and no wider.
    EXPECT_EQ(iconHeight, plainHeight + 2);
    EXPECT_EQ(iconWidth, plainWidth);

    const OwnedRegion region;
    const Rect menu { 20, 20, 120, 140 };
    // The inactive flag may be combined with a menu type and is not taken for an unknown type, as
    // 3 is below.
    EXPECT_EQ(GetThemeMenuBackgroundRegion(&menu, kThemeMenuTypeHierarchical | kThemeMenuTypeInactive, region), noErr);
    EXPECT_FALSE(EmptyRgn(region));
    EXPECT_EQ(GetThemeMenuBackgroundRegion(&menu, 3, region), paramErr);
}

TEST(ThemeElementsTest, SmallWidgetsAreMeasuredAndDrawnByTheirRequest)
{
    const PxPoint origin { 30, 40 };
    // Returns the status with the bounds, so that both accepted and refused requests can go
    // through it.
    const auto box = [&](PxThemeGrowBoxKind inKind, ThemeGrowDirection inDirection, PxThemeGrowBoxSize inSize) {
        const PxThemeGrowBoxDrawInfo info { 0, kThemeStateActive, inKind, inDirection, inSize };
        PxRect bounds = DwRectZero;
        const OSStatus status = PxThemeGetGrowBoxBounds(&origin, &info, &bounds);
        return std::pair(status, bounds);
    };
    const auto [normal, normalBounds] = box(kPxThemeGrowBoxKindNormal, 0, kPxThemeGrowBoxSizeNormal);
    ASSERT_EQ(normal, noErr);
    // Measuring keeps the caller's origin and fills in the size.
    EXPECT_EQ(std::pair(normalBounds.origin.x, normalBounds.origin.y), std::pair(origin.x, origin.y));
    EXPECT_GT(normalBounds.size.width, 0);
    const auto [small, smallBounds] = box(kPxThemeGrowBoxKindNormal, 0, kPxThemeGrowBoxSizeSmall);
    EXPECT_EQ(small, noErr);
    EXPECT_LT(smallBounds.size.width, normalBounds.size.width);
    EXPECT_EQ(box(kPxThemeGrowBoxKindNone, 1, kPxThemeGrowBoxSizeNormal).first, noErr);
    // The number 2 is refused both as a size and as a kind.
    EXPECT_EQ(box(kPxThemeGrowBoxKindNormal, 0, 2).first, paramErr);
    EXPECT_EQ(box(2, 0, kPxThemeGrowBoxSizeNormal).first, paramErr);

    PxSize arrows {};
    EXPECT_EQ(_PxThemeGetChasingArrowDimensions(1, nullptr, &arrows), paramErr);
    EXPECT_EQ(_PxThemeGetChasingArrowDimensions(0, nullptr, &arrows), noErr);
    EXPECT_GT(arrows.width, 0);

    const auto marquee = [](PxRect inRect) {
        const Picture picture;
        EXPECT_EQ(_PxThemeDrawSelectionMarquee(&inRect, picture, kDown), noErr);
        return picture.Pixels();
    };
    const auto at = [](const Pixels& inPixels, int inX, int inY) { return inPixels[inY * kSide + inX]; };
    // A marquee narrower than one unit draws nothing at all and still succeeds.
    EXPECT_TRUE(DwRectIsNull(Difference(marquee({ { 50, 50 }, { 0.5f, 10 } }))));
    const Pixels thin = marquee({ { 50, 50 }, { 2, 10 } });
    // At a width of 2 there is room for the outline alone, so a point half-way down looks like the
    // corner. At 40 by 30 there is an inside, and it has another shade than the edge.
    EXPECT_RECT(Difference(thin), 50, 50, 2, 10);
    EXPECT_EQ(at(thin, 51, 55), at(thin, 50, 50));
    const Pixels wide = marquee({ { 50, 50 }, { 40, 30 } });
    EXPECT_RECT(Difference(wide), 50, 50, 40, 30);
    EXPECT_NE(at(wide, 70, 65), at(wide, 50, 50));
}

// The classic grow box reads only the lowest bit of its direction.
TEST(ThemeElementsTest, AClassicGrowBoxTakesItsImageFromTheLowestBitOfItsDirection)
{
    const PortTest::World world(60, 60);
    const Rect all { 0, 0, 60, 60 };
    // Clears the port before each drawing, so that the colours returned come from one grow box and
    // not from several on top of each other.
    const auto drawn = [&](ThemeGrowDirection inDirection, bool inGrows) {
        world.Clear();
        const Point origin { 10, 10 };
        EXPECT_EQ(inGrows ? DrawThemeStandaloneGrowBox(origin, inDirection, false, kThemeStateActive)
                          : DrawThemeStandaloneNoGrowBox(origin, inDirection, false, kThemeStateActive),
            noErr);
        return PortTest::ColorsIn(all);
    };
    // The blank port is recorded before anything is drawn, to show that the boxes leave a mark.
    const auto blank = PortTest::ColorsIn(all);
    for (const bool grows : { true, false }) {
        EXPECT_NE(drawn(0, grows), blank) << grows;
        // In binary 10 is 1010 and 11 is 1011, so their lowest bits are 0 and 1 and the higher
        // bits must not matter.
        EXPECT_EQ(drawn(10, grows), drawn(0, grows)) << grows;
        EXPECT_EQ(drawn(11, grows), drawn(1, grows)) << grows;
    }
    EXPECT_NE(drawn(0, true), drawn(0, false));
}

// A splitter that is wider than tall takes the normal image, any other the small one, centred in its bounds.
TEST(ThemeElementsTest, APaneSplitterTakesItsImageSizeFromItsShape)
{
    const auto splitter = [](float inWidth, float inHeight) {
        const Picture picture;
        const PxRect bounds { { 40, 40 }, { inWidth, inHeight } };
        const PxThemeSplitterDrawInfo info { 0, kThemeStateActive, kPxThemeSplitterAdornmentNone };
        EXPECT_EQ(PxThemeDrawPaneSplitter(&bounds, &info, picture, kDown), noErr);
        return Difference(picture.Pixels());
    };
    const auto image = [](ThemeImageSize inSize) {
        PxSize size {};
        EXPECT_EQ(_ThemeImageGetSize(kThemeImageSplitter, inSize, kThemeStateActive, &size), noErr);
        return size;
    };
    const PxSize normal = image(kThemeImageSizeNormal), small = image(kThemeImageSizeSmall);
    // The two image sizes must differ, or the cases below could not show which image was taken.
    ASSERT_FALSE(normal.width == small.width && normal.height == small.height);
    // A square of 8 by 8 is not wider than tall and so takes the small image, like the upright
    // splitter.
    const struct {
        float width, height;
        PxSize expected;
    } cases[] = { { 100, 8, normal }, { 8, 8, small }, { 8, 100, small } };
    for (const auto& c : cases) {
        const DwRect drawn = splitter(c.width, c.height);
        ASSERT_FALSE(DwRectIsNull(drawn)) << c.width << " by " << c.height;
        // For bounds of 100 by 8 at (40, 40) the middle is (90, 44). The horizontal middle of the
        // drawing may be off by one, as the image may not divide evenly.
        const DwPoint middle { 40 + c.width / 2, 40 + c.height / 2 };
        EXPECT_NEAR(DwRectGetMidX(drawn), middle.x, 1) << c.width << " by " << c.height;
        // The ink may be smaller than the image because of clear margins, so it is held below the
        // image's size but above half its width.
        EXPECT_LE(drawn.size.width, c.expected.width) << c.width << " by " << c.height;
        EXPECT_LE(drawn.size.height, c.expected.height) << c.width << " by " << c.height;
        EXPECT_GT(drawn.size.width, c.expected.width / 2) << c.width << " by " << c.height;
    }
}

TEST(ThemeElementsTest, AMarqueeDrawnThroughThePortMarksTheWholePortForFlushing)
{
    const PortTest::WindowPort window;
    // The dirty region is emptied first, so that whatever is found later was marked by the
    // marquee.
    SkSetDirtyRegion(window.port, OwnedRegion());
    const Rect marquee { 2, 2, 6, 6 };
    // Without a context the call draws through the port. The marquee is 4 by 4, yet the dirty
    // region must come out as the port's whole bounds.
    ASSERT_EQ(_DrawThemeSelectionMarqueeWithContext(&marquee, nullptr), noErr);
    const OwnedRegion dirty;
    ASSERT_EQ(SkGetDirtyRegion(window.port, dirty), noErr);
    Rect bounds {};
    GetRegionBounds(dirty, &bounds);
    EXPECT_TRUE(PortTest::Same(bounds, BoundsOf(window.port.Get())));
}

TEST(ThemeElementsTest, ClassicTabsCallTheirTitleAndPanesFollowTheirKind)
{
    const PortTest::World world(200, 100);
    Owned<DwContextRef, DisposeThemeDrawingContext> context;
    ASSERT_EQ(CreateThemeDrawingContextForPort(world.port, context.Out()), noErr);
    // The title callback cannot capture, so it counts in a static that is set back to 0 for each
    // run.
    static int sTitles = 0;
    sTitles = 0;
    const auto title = [](const Rect*, ThemeTabStyle, ThemeTabDirection, SInt16, Boolean, PxRefCon, DwContextRef) {
        ++sTitles;
    };
    const Rect tab { 10, 10, 34, 90 };
    PxThemeTabDrawInfo info { 0, kThemeTabFront, kThemeTabNorth, 0, 0, kPxThemeTabKindNormal, kPxThemeTabPositionOnly };
    ASSERT_EQ(DrawThemeTabWithContext(&tab, &info, title, {}, context), noErr);
    EXPECT_EQ(sTitles, 1);
    // With version 0 the title callback is called; with version 1 the tab is drawn without it, so
    // the count stays at 1.
    info.version = 1;
    ASSERT_EQ(DrawThemeTabWithContext(&tab, &info, title, {}, context), noErr);
    EXPECT_EQ(sTitles, 1);

    const PxRect area { { 30, 30 }, { 120, 80 } };
    const auto pane = [&](PxThemeTabKind inKind, PxThemeTabPaneAdornment inAdornment) {
        const Picture picture;
        const PxThemeTabPaneDrawInfo request { 1, kThemeStateActive, kThemeTabNorth, 0, inKind, inAdornment };
        EXPECT_EQ(PxThemeDrawTabPane(&area, &request, picture, kDown), noErr);
        return picture.Pixels();
    };
    const auto group = [&](PxThemeGroupBoxKind inKind) {
        const Picture picture;
        const PxThemeGroupBoxDrawInfo request { 0, kThemeStateActive, inKind };
        EXPECT_EQ(PxThemeDrawGroupBox(&area, &request, picture, kDown), noErr);
        return picture.Pixels();
    };
    // A tab pane is drawn as the matching group box, chosen by the pane's adornment or its kind,
    // so both calls must give the same pixels. Kind 2 matches none: it succeeds and draws nothing.
    EXPECT_TRUE(pane(0, kPxThemeTabPaneAdornmentWithoutSides) == group(kPxThemeGroupBoxKindTabPaneWithoutSides));
    EXPECT_TRUE(pane(1, kPxThemeTabPaneAdornmentNormal) == group(kPxThemeGroupBoxKindInsetTabPane));
    EXPECT_TRUE(DwRectIsNull(Difference(pane(2, kPxThemeTabPaneAdornmentNormal))));
}

TEST(ThemeElementsTest, AClassicTabWithoutMemoryForItsTitleRegionAnswersMemFullErr)
{
    const Picture picture;
    const PxRect bounds { { 20, 20 }, { 80, 24 } };
    // Version 0 makes this a classic tab, the sort whose title region is to be allocated.
    const PxThemeTabDrawInfo info { 0, kThemeTabFront, kThemeTabNorth, 0, 0, kPxThemeTabKindNormal,
        kPxThemeTabPositionOnly };
    // The first drawing opens the theme, whose allocations would end the sweep before the tab's.
    PxRect warm {};
    ASSERT_EQ(PxThemeDrawTab(&bounds, &info, picture, kDown, &warm), noErr);
    bool regionFailed = false;
    SweepFailingAllocations(
        "a classic tab", 400,
        [&](FailingRun& inRun) {
            PxRect label {};
            const OSStatus status =
                inRun.During([&] { return PxThemeDrawTab(&bounds, &info, picture, kDown, &label); });
            // Whichever allocation fails, the valid request must not be reported as a wrong
            // parameter.
            EXPECT_NE(status, paramErr) << inRun.Allowed();
            // A string_view must not be made from a null pointer, so the label is tested for null
            // first. Runs that failed at some other allocation are passed over.
            if (inRun.LastLabel() == nullptr || std::string_view(inRun.LastLabel()) != "cantAllocateTitleRegion")
                return;
            // The flag shows that the sweep reached this allocation at least once; otherwise the
            // check on the status might never have run.
            regionFailed = true;
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(regionFailed);
}

TEST(ThemeElementsTest, ArrowsPickTheirImageAndFrameByTheirRequest)
{
    const auto chasing = [](UInt32 inVersion, PxThemeChasingArrowsKind inKind, UInt32 inIndex, float inWidth) {
        const Picture picture;
        const PxRect bounds { { 40, 40 }, { inWidth, 40 } };
        // The private record is filled in here and passed as the public type, which is what the
        // call accepts. The version goes with it, and the requests that ask for the ring use
        // version 1.
        const _PxThemeChasingArrowsDrawInfo info { inVersion, kThemeStateActive, inIndex, inKind };
        EXPECT_EQ(PxThemeDrawChasingArrows(
                      &bounds, reinterpret_cast<const PxThemeChasingArrowsDrawInfo*>(&info), picture, kDown),
            noErr);
        return picture.Pixels();
    };
    // The index comes round again: 25 shows the same image as 1 for the plain arrows and as 7 for
    // the ring. Neighbouring indexes, such as 1 and 2, must still differ.
    EXPECT_TRUE(chasing(0, 0, 25, 20) == chasing(0, 0, 1, 20));
    EXPECT_TRUE(chasing(0, 0, 2, 20) != chasing(0, 0, 1, 20));
    EXPECT_TRUE(chasing(1, kPxThemeChasingArrowsKindRing, 25, 20) == chasing(1, kPxThemeChasingArrowsKindRing, 7, 20));
    EXPECT_TRUE(chasing(1, kPxThemeChasingArrowsKindRing, 1, 20) != chasing(0, 0, 1, 20));
    // An unknown kind falls back to the plain arrows and is not refused.
    EXPECT_TRUE(chasing(1, 3, 1, 20) == chasing(0, 0, 1, 20));
    // The width picks the image size at a sharp limit of 32. Below it the width has no influence,
    // so 20 and 31.9 give equal pixels, placement included.
    EXPECT_TRUE(chasing(0, 0, 1, 31.9f) == chasing(0, 0, 1, 20));
    EXPECT_TRUE(chasing(0, 0, 1, 32) != chasing(0, 0, 1, 31.9f));

    const PxRect bounds { { 40, 40 }, { 20, 20 } };
    const auto popup = [&](ThemeArrowOrientation inOrientation, ThemePopupArrowSize inSize) {
        const Picture picture;
        const PxThemePopupArrowDrawInfo info { 0, kThemeStateActive, inOrientation, inSize };
        const OSStatus status = PxThemeDrawPopupArrow(&bounds, &info, picture, kDown);
        return std::pair(status, picture.Pixels());
    };
    // Each of the four orientations must look unlike all those before it. An orientation of 4 or a
    // size of 5 is refused.
    std::vector<Pixels> looks;
    for (ThemeArrowOrientation orientation = 0; orientation < 4; ++orientation) {
        const auto [status, pixels] = popup(orientation, 2);
        EXPECT_EQ(status, noErr);
        EXPECT_TRUE(std::ranges::find(looks, pixels) == looks.end()) << orientation;
        looks.push_back(pixels);
    }
    EXPECT_EQ(popup(4, 2).first, paramErr);
    EXPECT_EQ(popup(0, 5).first, paramErr);
}

// The classic arrows erase their own rectangle first, with the caller's data, and answer a drawing they refuse.
TEST(ThemeElementsTest, ClassicArrowsEraseTheirRectangleFirstAndAnswerARefusedDrawing)
{
    const PortTest::World world(80, 80);
    // The callback stores the rectangle by value, as the pointer it gets is good for the call
    // only. The record is static because the callback cannot capture.
    static std::vector<std::tuple<Rect, PxRefCon, SInt16, Boolean>> sErases;
    const ThemeEraseUPP erase = [](const Rect* inBounds, PxRefCon inData, SInt16 inDepth, Boolean inIsColor) {
        sErases.emplace_back(*inBounds, inData, inDepth, inIsColor);
    };
    const Rect arrow { 10, 12, 30, 32 };
    // The value needs more than 32 bits, so a data argument that was cut short on its way would be
    // noticed.
    constexpr PxRefCon kData = 0x1234567890;
    // label is the report that a refused call must leave in the log; for calls that succeed it is
    // not looked at.
    const struct {
        const char* call;
        std::function<OSStatus()> draw;
        OSStatus status;
        const char* label;
    } cases[] = {
        { "popup arrow", [&] { return DrawThemePopupArrow(&arrow, 1, 2, kThemeStateActive, erase, kData); }, noErr,
            "" },
        { "chasing arrows", [&] { return DrawThemeChasingArrows(&arrow, 25, kThemeStateActive, erase, kData); }, noErr,
            "" },
        { "popup arrow of no orientation",
            [&] { return DrawThemePopupArrow(&arrow, 4, 2, kThemeStateActive, erase, kData); }, paramErr,
            "CantDrawThemePopupArrowDw" },
        { "popup arrow without a rectangle",
            [&] { return DrawThemePopupArrow(nullptr, 1, 2, kThemeStateActive, erase, kData); }, paramErr,
            "InvalidRect" },
    };
    for (const auto& c : cases) {
        sErases.clear();
        const ReportLog log;
        EXPECT_EQ(c.draw(), c.status) << c.call;
        if (c.status != noErr) {
            EXPECT_TRUE(log.HasLabel(c.label)) << c.call;
            // A refused call must not have erased: the request is checked before the caller's
            // background is touched.
            EXPECT_TRUE(sErases.empty()) << c.call;
            continue;
        }
        ASSERT_EQ(sErases.size(), 1u) << c.call;
        const auto& [bounds, data, depth, isColor] = sErases.front();
        EXPECT_TRUE(PortTest::Same(bounds, arrow)) << c.call;
        // These calls hand the erase callback a depth of -1, unlike the classic button, whose
        // callback gets 32.
        EXPECT_EQ(std::tuple(data, depth, isColor), std::tuple(kData, SInt16 { -1 }, Boolean { true })) << c.call;
    }
}

// A grabber hangs from the top left corner of its rectangle in its own size.
TEST(ThemeElementsTest, AGrabberIsDrawnAtTheTopLeftOfItsRectangle)
{
    PxSize image {};
    ASSERT_EQ(_ThemeImageGetSize(kThemeImageGrabber, kThemeImageSizeNormal, kThemeStateActive, &image), noErr);
    const Picture picture;
    // The bounds exceed the image by 30 and 20 units. A centred grabber would move by 15 and 10
    // and leave the image-sized box at the top left that is checked below.
    const PxRect bounds { { 40, 50 }, { image.width + 30, image.height + 20 } };
    const PxThemeGrabberDrawInfo info { 0, kThemeStateActive };
    ASSERT_EQ(PxThemeDrawGrabber(&bounds, &info, picture, kDown), noErr);
    const DwRect drawn = Difference(picture.Pixels());
    ASSERT_FALSE(DwRectIsNull(drawn));
    EXPECT_TRUE(DwRectContainsRect(DwRectMake(40, 50, image.width, image.height), drawn));
    // The ink has to begin in the upper half of the image's height, so a drawing that is upside
    // down or too low does not pass.
    EXPECT_LT(drawn.origin.y, 50 + image.height / 2);
    const PxThemeGrabberDrawInfo* none = nullptr;
    EXPECT_EQ(PxThemeDrawGrabber(&bounds, none, picture, kDown), paramErr);
}

TEST(ThemeTracksTest, ThumbIsHitWhereItIsDrawn)
{
    for (const auto& [kind, thickness] :
        { std::pair<ThemeTrackKind, float> { kThemeMediumScrollBar, 15 }, { kThemeSmallScrollBar, 11 },
            { kThemeMediumSlider, 22 }, { kThemeSmallSlider, 15 }, { kThemeMiniSlider, 12 } }) {
        for (const bool horizontal : { true, false }) {
            const PxSize size = horizontal ? PxSize { 200, thickness } : PxSize { thickness, 200 };
            auto info = Track(kind, { { 20, 20 }, size }, horizontal, 30);
            // The copy differs in the thumb flag alone, so the difference between the two drawings
            // is the thumb exactly as drawn.
            auto bare = info;
            bare.attributes &= ~kThemeTrackShowThumb;
            const DwRect thumb = Difference(TrackPixels(info), TrackPixels(bare));
            // Besides the middle, points 4 units to either side along the track are tried, to
            // catch a hit area shifted against the image.
            for (const float along : { -4, 0, 4 }) {
                const PxPoint point { DwRectGetMidX(thumb) + (horizontal ? along : 0),
                    DwRectGetMidY(thumb) + (horizontal ? 0 : along) };
                ControlPartCode part = 0;
                EXPECT_TRUE(PxThemeHitTestTrack(&info, &point, &part));
                EXPECT_EQ(part, kThemeTrackPartThumb) << kind << " " << horizontal << " " << along;
            }
        }
    }
}

TEST(ThemeTracksTest, OddRangesAndDirectionsStillPlaceTheThumb)
{
    const auto plain = Track(kThemeMediumSlider, { { 20, 20 }, { 200, 22 } }, true, 0);
    auto odd = plain;
    // With the maximum equal to the minimum there is no range to divide by; the thumb must stay
    // where a value at the minimum puts it. A direction of 200 is none that exists and must look
    // like the default of 0.
    odd.max = 0;
    odd.trackInfo.slider.thumbDir = 200;
    EXPECT_TRUE(TrackPixels(odd) == TrackPixels(plain));

    auto half = Track(kThemeMediumScrollBar, { { 20, 20 }, { 200, 15 } }, true, 50);
    auto huge = half;
    // The range is 4294967295, which does not fit a signed 32-bit number, so the subtraction has
    // to be done in a wider type. The value 0 lies half-way and must draw like 50 in a range of 0
    // to 100.
    huge.min = INT32_MIN, huge.max = INT32_MAX, huge.value = 0;
    EXPECT_TRUE(TrackPixels(huge) == TrackPixels(half));
}

TEST(ThemeTracksTest, ProgressFillsFromTheLeftOrTheBottom)
{
    for (const SInt32 value : { 2, 40, 100 }) {
        const auto filled = [&](PxSize inSize, bool inHorizontal) {
            const auto at = [&](SInt32 inValue) {
                return TrackPixels(Track(kThemeLargeProgressBar, { { 20, 20 }, inSize }, inHorizontal, inValue));
            };
            // Subtracting the look of the empty bar leaves the filled part alone.
            return Difference(at(value), at(0));
        };
        // The bar is 100 units long for a range of 100, so a value equals its length in pixels. A
        // value of 40 fills columns 20 to 59, or, upright, the rows from 120 - 40 = 80 down to the
        // bottom.
        const DwRect across = filled({ 100, 16 }, true), up = filled({ 16, 100 }, false);
        EXPECT_EQ(across.origin.x, 20);
        EXPECT_EQ(across.size.width, value);
        EXPECT_EQ(up.origin.y, 120 - value);
        EXPECT_EQ(up.size.height, value);
    }
}

// Only an active bar that has the focus wears a ring, which reaches outside the bar.
TEST(ThemeTracksTest, AFocusedBarWearsARingOnlyWhileItIsActive)
{
    const PxRect bounds { { 40, 40 }, { 100, 16 } };
    for (const ThemeTrackKind kind : { kThemeLargeProgressBar, kThemeMediumProgressBar }) {
        for (const ThemeTrackEnableState state : { kThemeTrackActive, kThemeTrackInactive, kThemeTrackDisabled }) {
            auto bar = Track(kind, bounds, true, 40);
            bar.enableState = state;
            const Pixels plain = TrackPixels(bar);
            bar.attributes = static_cast<ThemeTrackAttributes>(bar.attributes | kThemeTrackHasFocus);
            // Both drawings have the same kind, value and state, so the difference is what the
            // focus flag adds.
            const DwRect ring = Difference(TrackPixels(bar), plain);
            if (state != kThemeTrackActive) {
                EXPECT_TRUE(DwRectIsNull(ring)) << kind << " " << int(state);
                continue;
            }
            EXPECT_FALSE(DwRectIsNull(ring)) << kind;
            EXPECT_FALSE(DwRectContainsRect(bounds, ring)) << kind;
            // The negative inset widens the bounds by 8 on all sides, which is as far as the ring
            // may reach.
            EXPECT_TRUE(DwRectContainsRect(DwRectInset(bounds, -8, -8), ring)) << kind;
        }
    }
}

TEST(ThemeTracksTest, ScrollBarThumbFollowsItsRangeAndItsArrows)
{
    ThemeScrollBarArrowStyle style {};
    ASSERT_EQ(GetThemeScrollBarArrowStyle(&style), noErr);
    // The lengths expected below depend on the arrow and thumb styles, so both are set before
    // anything is measured.
    ASSERT_EQ(SetThemeScrollBarArrowStyleInternal(kThemeScrollBarArrowsSingle), noErr);
    ASSERT_EQ(SetThemeScrollBarThumbStyleInternal(kThemeScrollBarThumbProportional), noErr);
    for (const bool horizontal : { false, true }) {
        auto bar = Track(kThemeMediumScrollBar, { { 20, 20 }, horizontal ? PxSize { 200, 15 } : PxSize { 15, 200 } },
            horizontal, 50);
        bar.trackInfo.scrollbar.viewsize = 50;
        const Box drag = _GetScrollBarDragBounds(bar);
        // Single arrows take 14 units at each end of the 200: the thumb's way starts at 20 + 14 =
        // 34 and is 200 - 28 = 172 long.
        EXPECT_EQ(horizontal ? drag.w : drag.h, 172);
        EXPECT_EQ(horizontal ? drag.x : drag.y, 34);
        // The thumb's share is the view size over the range plus the view size: 172 * 50 / 150 is
        // 57.3, and the thumb is expected at 58.
        EXPECT_EQ(CalculateThumbSize(bar, 172), 58);
        const Box thumb = ThumbBounds(bar, drag, 58);
        // A thumb of 58 leaves 172 - 58 = 114 units to travel, and the value is half-way, at 57.
        // The vertical bar puts its thumb one unit less along, at 56.
        EXPECT_EQ(horizontal ? thumb.x - drag.x : thumb.y - drag.y, horizontal ? 57 : 56);
    }

    ASSERT_EQ(SetThemeScrollBarArrowStyleInternal(kThemeScrollBarArrowsDoubleMax), noErr);
    const auto bar = Track(kThemeMediumScrollBar, { { 20, 20 }, { 200, 15 } }, true, 50);
    const Box drag = _GetScrollBarDragBounds(bar);
    // With both arrows at the far end, 4 units remain before the thumb's way and 30 behind it: 24
    // + 166 = 190, and the bar ends at 220.
    EXPECT_EQ(std::pair(drag.x, drag.w), std::pair(24.0f, 166.0f));

    auto empty = bar;
    // A scroll bar without a range shows no thumb, so it must look like one drawn without the
    // thumb flag. A slider behaves differently and keeps its thumb at the minimum.
    empty.max = empty.min;
    auto bare = empty;
    bare.attributes &= ~kThemeTrackShowThumb;
    EXPECT_TRUE(TrackPixels(empty) == TrackPixels(bare));
    EXPECT_TRUE(TrackPixels(bar) != TrackPixels(empty));
}

TEST(ThemeTracksTest, RelevanceFillsItsShareFromEitherEndOrShowsItsEmptyLook)
{
    const auto bar = [](SInt32 inValue, SInt32 inMax, ThemeTrackAttributes inAttributes) {
        auto info = Track(kThemeRelevanceBar, { { 20, 20 }, { 200, 16 } }, true, inValue);
        info.max = inMax;
        info.attributes = static_cast<ThemeTrackAttributes>(info.attributes | inAttributes);
        return Difference(TrackPixels(info));
    };
    // The bar runs from 20 to 220, so its half is at 120. The two directions fill from opposite
    // ends and neither may cross that middle.
    const DwRect forward = bar(50, 100, 0), backward = bar(50, 100, kThemeTrackRightToLeft);
    ASSERT_FALSE(DwRectIsNull(forward));
    EXPECT_EQ(forward.origin.x, 20);
    EXPECT_LE(DwRectGetMaxX(forward), 120);
    EXPECT_GE(backward.origin.x, 120);
    // The right end is taken from a full bar and not from the bounds, because the drawn marks need
    // not reach the very edge.
    EXPECT_EQ(DwRectGetMaxX(backward), DwRectGetMaxX(bar(100, 100, 0)));
    // With a value and a maximum of 0 something is still drawn, the look of an empty bar.
    EXPECT_FALSE(DwRectIsNull(bar(0, 0, 0)));
}

TEST(ThemeTracksTest, ImageProgressBarsFillTheirShareFromEitherEnd)
{
    const auto drawn = [](ThemeTrackKind inKind, SInt32 inValue, ThemeTrackAttributes inAttributes, UInt8 inPhase) {
        Bitmap picture(kSide, kSide);
        auto info = Track(inKind, { { 20, 20 }, { 200, 14 } }, true, inValue);
        // The attributes that Track set are replaced here, not added to, so the thumb flag is gone
        // and the horizontal flag has to be given again.
        info.attributes = static_cast<ThemeTrackAttributes>(inAttributes | kThemeTrackHorizontal);
        info.trackInfo.progress.phase = inPhase;
        EXPECT_EQ(_PxThemeDrawProgressBar(info, picture), noErr);
        return picture.Pixels();
    };
    const Pixels empty = drawn(kThemeMediumProgressBar, 0, 0, 0);
    const DwRect forward = Difference(drawn(kThemeMediumProgressBar, 50, 0, 0), empty);
    const DwRect backward = Difference(drawn(kThemeMediumProgressBar, 50, kThemeTrackRightToLeft, 0), empty);
    ASSERT_FALSE(DwRectIsNull(forward));
    // The trough lies one unit inside the bar, from 21 to 219, and half of its 198 units is 99.
    // From the right the same width must end at 219.
    EXPECT_NEAR(forward.origin.x, 21, 1);
    EXPECT_NEAR(forward.size.width, 99, 1);
    EXPECT_NEAR(DwRectGetMaxX(backward), 219, 1);
    EXPECT_EQ(backward.size.width, forward.size.width);
    // An indeterminate bar has no share to show; its phase picks the frame, so phases 0 and 3
    // differ.
    EXPECT_TRUE(drawn(kThemeMediumIndeterminateBar, 0, 0, 0) != drawn(kThemeMediumIndeterminateBar, 0, 0, 3));
}

TEST(ThemeTracksTest, ClassicCallsAnswerAsTheFloatingPointOnes)
{
    const PortTest::World world(240, 60);
    // The same bar in both forms: top 20, left 10, bottom 35 and right 210 are x 10, y 20, width
    // 200 and height 15.
    const ThemeTrackDrawInfo classic { kThemeMediumScrollBar, { 20, 10, 35, 210 }, 0, 100, 30, 0,
        kThemeTrackShowThumb | kThemeTrackHorizontal, kThemeTrackActive, 0, {} };
    const auto info = Track(kThemeMediumScrollBar, { { 10, 20 }, { 200, 15 } }, true, 30);

    PxRect bounds {};
    Rect classicBounds {};
    ASSERT_EQ(PxThemeGetTrackBounds(&info, &bounds), noErr);
    ASSERT_EQ(GetThemeTrackBounds(&classic, &classicBounds), noErr);
    EXPECT_TRUE(PortTest::Same(classicBounds, DwRectToRect(bounds)));

    PxRect thumb {};
    ASSERT_EQ(PxThemeGetTrackPartBounds(&info, kThemeTrackPartThumb, &thumb), noErr);
    // A classic Point takes the vertical coordinate first, and its fields are 16 bits wide.
    const Point middle { SInt16(DwRectGetMidY(thumb)), SInt16(DwRectGetMidX(thumb)) };
    ControlPartCode part = 0;
    EXPECT_TRUE(HitTestThemeTrack(&classic, middle, &part));
    EXPECT_EQ(part, kThemeTrackPartThumb);

    const PxPoint offset { 12, 0 };
    float position = 0;
    SInt32 classicPosition = 0;
    ASSERT_EQ(PxThemeGetTrackThumbPositionFromOffset(&info, &offset, &position), noErr);
    // The same offset of 12 units along the bar, again with the vertical part first.
    ASSERT_EQ(GetThemeTrackThumbPositionFromOffset(&classic, { 0, 12 }, &classicPosition), noErr);
    // The classic call gives a whole number, which must be the exact position cut towards zero and
    // not rounded.
    EXPECT_EQ(classicPosition, std::trunc(position));

    Rect track {};
    // The caller may leave out the track rectangle; if it is asked for, it comes back here as the
    // whole of the bar's bounds.
    EXPECT_EQ(DrawThemeScrollBarArrows(&classic.bounds, kThemeTrackActive, 0, true, nullptr), noErr);
    EXPECT_EQ(DrawThemeScrollBarArrows(&classic.bounds, kThemeTrackActive, 0, true, &track), noErr);
    EXPECT_TRUE(PortTest::Same(track, classic.bounds));
}

// A bar's erase callback runs with the bar's frame in force, as its parts are drawn; a callback that draws another bar
// leaves the first its frame, and once the bar is drawn no frame is left in force.
TEST(ThemeTracksTest, ABarsEraseCallbackRunsWithTheBarsFrame)
{
    const PortTest::World world(240, 60);
    // An entry is the frame index in force, or nothing if there is none. The erase callback cannot
    // capture, so the record and the inner bar are static.
    static std::vector<std::optional<SInt16>> sSeen;
    sSeen.clear();
    static ThemeTrackDrawInfo sInner { kThemeMediumIndeterminateBar, { 40, 10, 54, 210 }, 0, 100, 30, 0,
        kThemeTrackHorizontal, kThemeTrackActive, 0, {} };
    // The inner bar has another phase than the outer one, so a 5 in the record would show that the
    // nested drawing left its own frame behind.
    sInner.trackInfo.progress.phase = 5;
    const auto erase = [](const Rect*, PxRefCon inDrawsInner, SInt16, Boolean) {
        sSeen.push_back(LayoutEngine::GetComputedPixMapIndex());
        // The data argument tells the callback to draw the second bar. That one is drawn without
        // an erase callback, so the nesting ends there.
        if (inDrawsInner != 0) {
            EXPECT_EQ(DrawThemeTrack(&sInner, nullptr, nullptr, 0), noErr);
        }
        sSeen.push_back(LayoutEngine::GetComputedPixMapIndex());
    };
    ThemeTrackDrawInfo bar { kThemeMediumIndeterminateBar, { 20, 10, 34, 210 }, 0, 100, 30, 0, kThemeTrackHorizontal,
        kThemeTrackActive, 0, {} };
    bar.trackInfo.progress.phase = 3;
    ASSERT_EQ(DrawThemeTrack(&bar, nullptr, erase, 1), noErr);
    EXPECT_EQ(sSeen, (std::vector<std::optional<SInt16>> { 3, 3 }));
    EXPECT_EQ(LayoutEngine::GetComputedPixMapIndex(), std::nullopt);
}

TEST(ThemeTracksTest, PressedArrowsTakeTheLookOfTheirPlace)
{
    // The look depends on the arrow style as well as on the arrow: the outer decrement arrow gives
    // 6 with both arrows at the far end and 2 with single arrows. With both outer arrows pressed,
    // the decrement arrow wins and gives 2, not 4. With none pressed the look is plainly active.
    const struct {
        ThemeTrackPressState pressed;
        ThemeScrollBarArrowStyle style;
        ThemeDrawState look;
    } cases[] = {
        { kThemeOuterDecrementArrowPressed, kThemeScrollBarArrowsDoubleMax, 6 },
        { kThemeOuterDecrementArrowPressed, kThemeScrollBarArrowsSingle, 2 },
        { kThemeOuterDecrementArrowPressed | kThemeOuterIncrementArrowPressed, kThemeScrollBarArrowsSingle, 2 },
        { kThemeInnerIncrementArrowPressed, kThemeScrollBarArrowsSingle, 3 },
        { kThemeOuterIncrementArrowPressed, kThemeScrollBarArrowsDoubleMin, 3 },
        { kThemeOuterIncrementArrowPressed, kThemeScrollBarArrowsSingle, 4 },
        { kThemeInnerDecrementArrowPressed, kThemeScrollBarArrowsSingle, 6 },
        { 0, kThemeScrollBarArrowsSingle, kThemeStateActive },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThemeTrackPressStateToThemeDrawStateForArrows(c.pressed, c.style), c.look) << int(c.pressed);
}

TEST(ThemeTracksTest, TicksAreEvenlySpacedAndNeedAPointedThumb)
{
    const Picture picture;
    auto info = Track(kThemeMediumSlider, { { 20, 20 }, { 100, 26 } }, true, 0);
    // The thumb direction is still 0 here. Tick marks need a thumb that points somewhere, so the
    // same request passes once the direction is set.
    EXPECT_EQ(PxThemeDrawTrackTickMarks(&info, 5, picture, kDown), paramErr);
    info.trackInfo.slider.thumbDir = kThemeThumbDownward;
    // A single tick is refused, since there is no distance to space it by.
    EXPECT_EQ(PxThemeDrawTrackTickMarks(&info, 1, picture, kDown), paramErr);
    ASSERT_EQ(PxThemeDrawTrackTickMarks(&info, 5, picture, kDown), noErr);

    SInt32 offset = 0;
    GetThemeMetric(kThemeMetricHSliderTickOffset, &offset);
    // The row to examine is the middle of what was drawn, so the test need not know how far below
    // the track the ticks lie.
    const int row = static_cast<int>(DwRectGetMidY(Difference(picture.Pixels())));
    // Five ticks on 100 units stand 20 apart, starting at the offset from the theme, and are one
    // column wide. An offset of 7, say, would mean ink at 7, 27, 47, 67 and 87 and nowhere else.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(picture.Pixel(20 + x, row) != 0, x % 20 == offset % 20) << x;
}

TEST(ThemeTracksTest, ATickMarkPointsAlongTheLongerSideOfItsRectangle)
{
    const PxThemeTickMarkDrawInfo info { 0, kThemeStateActive };
    const auto inked = [&](float inWidth, float inHeight) {
        const Picture picture;
        const PxRect bounds { { 50, 50 }, { inWidth, inHeight } };
        EXPECT_EQ(PxThemeDrawTickMark(&bounds, &info, picture, kDown), noErr);
        return Difference(picture.Pixels());
    };
    // No width and a height of 10 give an upright mark. With both sides 0 neither is longer, and
    // the mark lies flat.
    const DwRect upright = inked(0, 10);
    EXPECT_GT(upright.size.height, upright.size.width);
    const DwRect lying = inked(0, 0);
    EXPECT_GT(lying.size.width, lying.size.height);

    const Picture picture;
    const PxRect negative { { 50, 50 }, { -1, 4 } };
    EXPECT_EQ(PxThemeDrawTickMark(&negative, &info, picture, kDown), paramErr);
}

TEST(ThemeMenusTest, ItemsLeaveRoomForArrowsAndRefuseUnknownStates)
{
    const Picture picture;
    const PxRect item { { 10, 10 }, { 120, 20 } };
    PxRect content;
    PxThemeMenuItemDrawInfo info { 0, kThemeMenuItemHierarchical | kThemeMenuItemHasIcon, kThemeMenuSelected };
    ASSERT_EQ(PxThemeDrawMenuItem(&item, &item, &info, picture, kDown, &content), noErr);
    // The arrow takes 39 units from the trailing end, 120 - 81. With an icon the content is also
    // one unit shorter at the top and at the bottom, from 18 to 16.
    EXPECT_RECT(content, 10, 11, 81, 16);
    // The background of a selected item fills the whole item, including the part reserved for the
    // arrow.
    EXPECT_RECT(Difference(picture.Pixels()), 10, 10, 120, 20);
    info.state = 2;
    EXPECT_EQ(PxThemeDrawMenuItem(&item, &item, &info, picture, kDown, &content), paramErr);
}

TEST(ThemeMenusTest, AnItemWhoseClipCannotBeMadeIsReportedAndLeavesItsContentUndrawn)
{
    const PortTest::World world(100, 40);
    const Rect menu { 0, 0, 40, 100 };
    const Rect item { 10, 0, 30, 100 };
    // The content callback cannot capture, so its calls are counted in a static, which the sweep
    // resets before each run.
    static int sDrawn;
    int& drawn = sDrawn;
    const auto content = [](const Rect*, SInt16, Boolean, PxRefCon) { ++sDrawn; };
    const auto draw = [&] {
        return DrawThemeMenuItem(&menu, &item, 0, 0, kThemeMenuActive, kThemeMenuItemPlain, content, {});
    };
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(draw(), noErr); // so that what the theme keeps is made before memory fails
    bool clipFailed = false;
    SweepFailingAllocations(
        "a menu item", 400,
        [&](FailingRun& inRun) {
            drawn = 0;
            const OSStatus status = inRun.During(draw);
            // Only a run that failed at the clip is judged. A null label is tested first, since it
            // cannot become a string_view.
            if (inRun.LastLabel() == nullptr || std::string_view(inRun.LastLabel()) != "CantIntersectClipToRect")
                return;
            clipFailed = true;
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
            // Without its clip the content could spill out of the item, so the callback must not
            // have been called at all.
            EXPECT_EQ(drawn, 0) << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    // Confirms that some run of the sweep did fail at the clip, so the checks above were made.
    EXPECT_TRUE(clipFailed);
}

TEST(ThemeMenusTest, SubmenuArrowsMoveToTheLeadingEdgeForRightToLeft)
{
    const PxRect item { { 10, 10 }, { 120, 20 } };
    const auto drawn = [&](ThemeMenuItemType inType, PxRect* outContent) {
        const Picture picture;
        const PxThemeMenuItemDrawInfo info { 0, inType, kThemeMenuActive };
        EXPECT_EQ(PxThemeDrawMenuItem(&item, &item, &info, picture, kDown, outContent), noErr);
        return picture.Pixels();
    };
    for (const bool mirrored : { false, true }) {
        // The system script decides the writing direction. It is a setting outside this test, so
        // it is put back to Roman at the end.
        SetScriptManagerVariable(smSysScript, mirrored ? smArabic : smRoman);
        PxRect content {};
        // The two items differ in the submenu flag alone, so the difference between them is the
        // arrow.
        const DwRect arrow =
            Difference(drawn(kThemeMenuItemHierarchical, &content), drawn(kThemeMenuItemPlain, nullptr));
        ASSERT_FALSE(DwRectIsNull(arrow)) << mirrored;
        // Mirroring moves the content by the 39 units of the arrow's room, from 10 to 49, so that
        // it ends at the item's right edge, 49 + 81 = 130.
        EXPECT_RECT(content, mirrored ? 49.0f : 10.0f, 10, 81, 18);
        // The limits mirror each other about the item's middle at x 70: 111 to 122 becomes 140 -
        // 122 = 18 to 140 - 111 = 29.
        EXPECT_GE(arrow.origin.x, mirrored ? 18 : 111);
        EXPECT_LE(DwRectGetMaxX(arrow), mirrored ? 29 : 122);
    }
    SetScriptManagerVariable(smSysScript, smRoman);
}

TEST(ThemeMenusTest, TitlesInsetTheirLabelsAndSeparatorsDrawOnlyTheirLine)
{
    const PxRect bar { { 0, 0 }, { 240, 22 } };
    const PxRect title { { 40, 0 }, { 60, 22 } };
    // inset is taken from both ends of the title. An ordinary title turns an extra of 12 into 8. A
    // condensed one uses half, rounded: 9.5 gives 4.75 and so 5, and 12 gives 6.
    const struct {
        UInt32 attributes;
        float extra, inset;
    } cases[] = { { 0, 12, 8 }, { kThemeMenuTitleCondensed, 9.5f, 5 }, { kThemeMenuTitleCondensed, 12, 6 } };
    for (const auto& c : cases) {
        const Picture picture;
        const PxThemeMenuTitleDrawInfo info { 0, kThemeMenuActive, c.attributes, c.extra };
        PxRect label {};
        ASSERT_EQ(PxThemeDrawMenuTitle(&bar, &title, &info, picture, kDown, &label), noErr);
        EXPECT_RECT(label, 40 + c.inset, 0, 60 - 2 * c.inset, 22);
    }
    // An attribute bit that is not known is refused and not ignored.
    const PxThemeMenuTitleDrawInfo odd { 0, kThemeMenuActive, 2, 0 };
    EXPECT_EQ(PxThemeDrawMenuTitle(&bar, &title, &odd, Picture(), kDown, nullptr), paramErr);

    const PxRect menu { { 10, 10 }, { 120, 100 } };
    const PxRect item { { 10, 40 }, { 120, 12 } };
    const auto separator = [&](const PxRect* inMenu, ThemeMenuItemType inType) {
        const Picture picture;
        const PxThemeMenuItemDrawInfo info { 0, inType, kThemeMenuActive };
        EXPECT_EQ(PxThemeDrawMenuSeparator(inMenu, &item, &info, picture, kDown), noErr);
        return picture.Pixels();
    };
    // Without a menu rectangle there is no background to draw, so this is the bare line. An item
    // type with a pop-up background or with none gives the same even if the menu is known; a plain
    // item draws its background too.
    const Pixels line = separator(nullptr, kThemeMenuItemPlain);
    EXPECT_TRUE(separator(&menu, kThemeMenuItemPopUpBackground) == line);
    EXPECT_TRUE(separator(&menu, kThemeMenuItemNoBackground) == line);
    EXPECT_TRUE(separator(&menu, kThemeMenuItemPlain) != line);

    SInt16 width = 0;
    // The second argument asks for the condensed width, which is 10 against 18.
    EXPECT_EQ(GetThemeMenuTitleExtra(&width, false), noErr);
    EXPECT_EQ(width, 18);
    EXPECT_EQ(GetThemeMenuTitleExtra(&width, true), noErr);
    EXPECT_EQ(width, 10);
}

TEST(ThemeWindowsTest, WidgetsAreHitWhereTheyAreDrawnUnlessTheWindowLacksThem)
{
    const PxRect content { { 20, 40 }, { 200, 100 } };
    constexpr ThemeWindowAttributes kAll =
        kThemeWindowAttrCloseBox | kThemeWindowAttrCollapseBox | kThemeWindowAttrVerticalZoom;
    for (const auto& [widget, code] : { std::pair<UInt16, UInt16> { kThemeWidgetCloseBox, kWindowCloseBoxRgn },
             { kThemeWidgetZoomBox, kWindowZoomBoxRgn }, { kThemeWidgetCollapseBox, kWindowCollapseBoxRgn } }) {
        const Picture picture;
        const PxThemeWindowWidgetDrawInfo info { 0, kThemeStateActive, widget, 1, kThemeDocumentWindow, kAll, 0, 0 };
        ASSERT_EQ(PxThemeDrawTitleBarWidget(&content, &info, picture, kDown), noErr);
        // The widget is drawn alone, so the box around the ink is the widget, and its middle is
        // the point to be hit.
        const DwRect drawn = Difference(picture.Pixels());
        const PxPoint point { DwRectGetMidX(drawn), DwRectGetMidY(drawn) };
        // The same point is tried in a window that has all the boxes and in one that has none. In
        // the latter it belongs to the window's structure and to no box.
        for (const ThemeWindowAttributes attributes : { kAll, 0u }) {
            const PxThemeWindowDrawInfo window { 0, kThemeStateActive, kThemeDocumentWindow, attributes, 0, 0 };
            WindowRegionCode hit = 0;
            EXPECT_TRUE(PxThemeGetWindowRegionHit(&content, &window, &point, &hit));
            EXPECT_EQ(hit, attributes != 0 ? code : UInt16 { kWindowStructureRgn });
        }
    }
    // Attribute bit 0x2 is not accepted in a window request, so nothing is drawn and paramErr is
    // returned.
    const PxThemeWindowDrawInfo invalid { 0, kThemeStateActive, kThemeDocumentWindow, 0x2, 0, 0 };
    EXPECT_EQ(PxThemeDrawWindowFrame(&content, &invalid, Picture(), kDown, nullptr), paramErr);
}

// Every frame but a utility one shows all three boxes, disabled where the window lacks them; a utility frame shows
// only those left of the rightmost box it has. A modified close box has its own state only in an active window.
TEST(ThemeWindowsTest, AFrameShowsTheBoxesThatItsWindowLacksDisabledAndAModifiedCloseBoxOnlyWhileActive)
{
    constexpr ThemeWindowAttributes kClose = kThemeWindowAttrCloseBox;
    constexpr ThemeWindowAttributes kCollapse = kThemeWindowAttrCollapseBox;
    constexpr ThemeWindowAttributes kZoom = kThemeWindowAttrVerticalZoom;
    constexpr ThemeWindowAttributes kBothZooms = kThemeWindowAttrHorizontalZoom | kZoom;
    constexpr ThemeWindowAttributes kModified = kThemeWindowAttrModified;
    // The states are in the order frame, close, collapse, zoom. In active windows 3 is a disabled
    // box and 13 a modified close box; in inactive ones 10 is disabled and 1 is the ordinary look.
    // A box that a utility frame does not show keeps 0, even in an inactive window, as in the
    // collapse case.
    const struct {
        ThemeWindowType type;
        bool active;
        ThemeWindowAttributes given;
        std::array<LayoutState, 4> frameCloseCollapseZoom;
        ThemeWindowAttributes shown;
    } cases[] = {
        { kThemeDocumentWindow, true, 0, { 0, 3, 3, 3 }, kClose | kCollapse | kBothZooms },
        { kThemeDocumentWindow, false, 0, { 1, 10, 10, 10 }, kClose | kCollapse | kBothZooms },
        { kThemeDocumentWindow, true, kClose | kModified, { 0, 13, 3, 3 },
            kClose | kModified | kCollapse | kBothZooms },
        { kThemeDocumentWindow, false, kClose | kModified, { 1, 1, 10, 10 },
            kClose | kModified | kCollapse | kBothZooms },
        { kThemeUtilityWindow, true, kZoom, { 0, 3, 3, 0 }, kClose | kCollapse | kZoom },
        { kThemeUtilitySideWindow, false, kCollapse, { 1, 10, 1, 0 }, kClose | kCollapse },
        { kThemeUtilityWindow, true, kClose, { 0, 0, 0, 0 }, kClose },
    };
    for (const auto& c : cases) {
        // The call both reads the attributes and writes back the boxes the frame is to show, so it
        // works on a copy. A utility window with just a zoom box comes back with close and
        // collapse added.
        ThemeWindowAttributes attributes = c.given;
        const LayoutStates states = BuildWindowLayoutStatesFromAttributes(c.type, c.active, &attributes);
        EXPECT_EQ((std::array { states[0], states[1], states[2], states[3] }), c.frameCloseCollapseZoom)
            << "type " << c.type << ", attributes " << c.given << (c.active ? ", active" : ", inactive");
        EXPECT_EQ(attributes, c.shown) << "type " << c.type << ", attributes " << c.given;
    }
}

// A modified close box is the close box's image in its place, in the modified states: active 3, inactive 5, pressed 4.
TEST(ThemeWindowsTest, AModifiedCloseBoxIsTheCloseBoxInItsModifiedStates)
{
    const PxRect content { { 20, 40 }, { 200, 100 } };
    // Frame type, attributes and window state stay fixed, so two pictures can differ by the widget
    // or its state alone.
    const auto widget = [&](ThemeTitleBarWidget inWidget, ThemeDrawState inState) {
        const Picture picture;
        const PxThemeWindowWidgetDrawInfo info { 0, inState, inWidget, kThemeStateActive, kThemeDocumentWindow,
            kThemeWindowAttrCloseBox, 0, 0 };
        EXPECT_EQ(PxThemeDrawTitleBarWidget(&content, &info, picture, kDown), noErr) << inWidget << " " << inState;
        return picture.Pixels();
    };
    const struct {
        ThemeDrawState state, modified;
    } states[] = { { kThemeStateActive, 3 }, { kThemeStateInactive, 5 }, { kThemeStatePressed, 4 } };
    for (const auto& s : states) {
        const Pixels modified = widget(kThemeWidgetDirtyCloseBox, s.state);
        EXPECT_TRUE(modified == widget(kThemeWidgetCloseBox, s.modified)) << s.state;
        // The modified look must also differ from the ordinary one in the same state, or the
        // equality above would say little.
        EXPECT_FALSE(modified == widget(kThemeWidgetCloseBox, s.state)) << s.state;
    }

    Rect header { 10, 10, 30, 50 };
    Rect inside {};
    EXPECT_TRUE(__GetThemeWindowHeaderContentBounds(&header, &inside));
    // The inside of a header is 2 units in from all four edges. A header 4 units high has nothing
    // left after that, and the call answers false.
    EXPECT_EQ(std::tuple(inside.top, inside.left, inside.bottom, inside.right), std::tuple(12, 12, 28, 48));
    header = { 0, 0, 4, 40 };
    EXPECT_FALSE(__GetThemeWindowHeaderContentBounds(&header, &inside));
}

// The grow box tells its sides, and a point elsewhere is no grow at all; a side utility window has no toolbar button,
// and only a document window has scroll-bar delimiters.
TEST(ThemeWindowsTest, GrowSidesComeFromTheGrowBoxAndWidgetsAndDelimitersKeepToTheirWindows)
{
    const PxRect content { { 40, 40 }, { 150, 100 } };
    const PxThemeWindowDrawInfo document { 0, kThemeStateActive, kThemeDocumentWindow, kThemeWindowAttrGrowBox, 0, 0 };
    // Three units in from the bottom right corner of the content, at (187, 137), the point is well
    // inside the grow box.
    const PxPoint corner { DwRectGetMaxX(content) - 3, DwRectGetMaxY(content) - 3 };
    ThemeWindowGrowSides sides = 0;
    EXPECT_EQ(_PxThemeGetWindowGrowSides(&content, &document, &corner, &sides), noErr);
    EXPECT_EQ(sides, ThemeWindowGrowSides { kThemeWindowGrowsBottom | kThemeWindowGrowsRight });
    const PxPoint middle { DwRectGetMidX(content), DwRectGetMidY(content) };
    EXPECT_EQ(_PxThemeGetWindowGrowSides(&content, &document, &middle, &sides), paramErr);
    // The failed call must clear the sides that the call before it had set.
    EXPECT_EQ(sides, 0u);
    PxThemeWindowDrawInfo bare = document;
    bare.attributes = 0;
    // The same corner no longer counts once the window has no grow box.
    EXPECT_EQ(_PxThemeGetWindowGrowSides(&content, &bare, &corner, &sides), paramErr);

    // The title's text is hit only while the window is active; an inactive window is dragged there.
    const ThemeWindowMetrics metrics { sizeof(ThemeWindowMetrics), 16, 60, 0, 0, 0 };
    constexpr ThemeWindowAttributes kTitled = kThemeWindowAttrTitleText;
    const Rect classic { 40, 40, 140, 190 };
    const OwnedRegion title;
    // The region of the title's text is asked for first, so that the point tried below is certain
    // to lie in the text whatever the theme's layout.
    ASSERT_EQ(GetThemeWindowRegion(
                  kThemeDocumentWindow, &classic, kThemeStateActive, &metrics, kTitled, kWindowTitleTextRgn, title),
        noErr);
    const Rect titleBox = BoundsOf(title);
    ASSERT_FALSE(EmptyRect(&titleBox));
    const Point inTitle { SInt16((titleBox.top + titleBox.bottom) / 2), SInt16((titleBox.left + titleBox.right) / 2) };
    for (const auto& [state, code] :
        { std::pair { kThemeStateActive, kWindowTitleTextRgn }, std::pair { kThemeStateInactive, kWindowDragRgn } }) {
        WindowRegionCode hit = 0;
        EXPECT_TRUE(GetThemeWindowRegionHit(kThemeDocumentWindow, &classic, state, &metrics, kTitled, inTitle, &hit));
        EXPECT_EQ(hit, code) << state;
    }

    for (const ThemeWindowType type : { kThemeUtilityWindow, kThemeUtilitySideWindow }) {
        const PxThemeWindowWidgetDrawInfo button { 0, kThemeStateActive, kThemeWidgetToolbarButton, kThemeStateActive,
            type, kThemeWindowAttrTitleText, 0, 0 };
        // Both ways of drawing a widget, in its place in the window and in a given rectangle, must
        // refuse the toolbar button of a side utility window.
        const OSStatus expected = type == kThemeUtilityWindow ? noErr : paramErr;
        EXPECT_EQ(PxThemeDrawTitleBarWidget(&content, &button, Picture(), kDown), expected) << type;
        EXPECT_EQ(_PxThemeDrawTitleBarWidgetInRect(&content, &button, Picture(), kDown), expected) << type;
    }

    for (const ThemeWindowType type : { kThemeDocumentWindow, kThemeUtilityWindow }) {
        const Picture picture;
        const PxThemeScrollBarDelimitersDrawInfo delimiters { 0, kThemeStateActive, type, 0 };
        EXPECT_EQ(PxThemeDrawScrollBarDelimiters(&content, &delimiters, picture, kDown),
            type == kThemeDocumentWindow ? noErr : paramErr);
        // The lines are the top edge of the horizontal scroll bar and the left edge of the vertical one.
        const bool drawn = type == kThemeDocumentWindow;
        // The content ends at x 190 and y 140, and both lines lie 16 units in from there, at y 124
        // and x 174. The point at y 130 is inside the horizontal bar's strip and must stay blank.
        EXPECT_EQ(picture.Pixel(100, 124) != 0, drawn);
        EXPECT_EQ(picture.Pixel(174, 80) != 0, drawn);
        EXPECT_EQ(picture.Pixel(100, 130), 0u);
    }
}

TEST(ThemeWindowsTest, ARegionThatCannotBeAnsweredIsEmptiedButTheServerClipIsLeftAlone)
{
    const ThemeWindowMetrics metrics { sizeof(ThemeWindowMetrics), 22, 100, 0, 0, 0 };
    // The second rectangle has its top below its bottom and is to be refused. The third is put
    // into the region beforehand, so a region that was left alone can be told from one that was
    // emptied.
    const Rect content { 50, 50, 150, 250 }, upsideDown { 150, 50, 50, 250 }, earlier { 1, 2, 3, 4 };
    // Bits 0x2 and 0x2000 are refused as attributes. 0x1FFD is all the bits below 0x2000 except
    // 0x2, and together they are accepted.
    const struct {
        const Rect* content;
        ThemeWindowAttributes attributes;
        WindowRegionCode code;
        OSStatus status;
        bool emptied;
    } cases[] = {
        { &content, 0, kWindowServerClipRgn, errWindowRegionCodeInvalid, false },
        { &content, 0x2, kWindowStructureRgn, paramErr, true },
        { &content, 0x2000, kWindowContentRgn, paramErr, true },
        { &upsideDown, 0, kWindowStructureRgn, paramErr, true },
        { &content, 0x1FFD, kWindowStructureRgn, noErr, false },
    };
    for (const auto& c : cases) {
        const OwnedRegion region;
        RectRgn(region, &earlier);
        EXPECT_EQ(GetThemeWindowRegion(
                      kThemeDocumentWindow, c.content, kThemeStateActive, &metrics, c.attributes, c.code, region),
            c.status)
            << c.code << " " << c.attributes;
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        EXPECT_EQ(EmptyRgn(region), c.emptied) << c.code << " " << c.attributes;
        // Asking for the server clip is answered with an error, but the region must still hold
        // exactly the rectangle put there before.
        if (c.code == kWindowServerClipRgn) {
            EXPECT_EQ(std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right),
                std::tuple(earlier.top, earlier.left, earlier.bottom, earlier.right));
        }
    }
}

TEST(ThemeWindowsTest, EachTypeHasItsLayoutOrNoneAndOnlyASheetIsTransparent)
{
    const ThemeWindowMetrics metrics { sizeof(ThemeWindowMetrics), 16, 80, 0, 0, 0 };
    const Rect content { 100, 100, 300, 400 };
    // The three results are those for the opaque region, the structure region and the title
    // baseline. The types that have no layout fail in all three, as does the number after the last
    // type.
    const struct {
        ThemeWindowType type;
        OSStatus opaque, structure, baseline;
    } cases[] = {
        { kThemeDocumentWindow, errWindowRegionCodeInvalid, noErr, noErr },
        { kThemeSheetWindow, noErr, noErr, kLayoutEmptyErr },
        { kThemePlainDialogWindow, paramErr, paramErr, resNotFound },
        { kThemeShadowDialogWindow, paramErr, paramErr, resNotFound },
        { kThemePopupWindow, paramErr, paramErr, resNotFound },
        { kThemeDrawerWindow + 1, paramErr, paramErr, resNotFound },
    };
    for (const auto& c : cases) {
        const OwnedRegion region;
        const auto regionOf = [&](WindowRegionCode inCode) {
            return GetThemeWindowRegion(c.type, &content, kThemeStateActive, &metrics, 0, inCode, region);
        };
        EXPECT_EQ(regionOf(kWindowOpaqueRgn), c.opaque) << c.type;
        // A sheet answers the question for its opaque region with success and an empty region, so
        // no part of it is opaque. A document window refuses the region code itself.
        if (c.opaque == noErr) {
            EXPECT_TRUE(EmptyRgn(region)) << c.type;
        }
        EXPECT_EQ(regionOf(kWindowStructureRgn), c.structure) << c.type;
        Boolean found = false;
        SInt16 offset = 0;
        EXPECT_EQ(GetThemeWindowTitleBaselineOffset(c.type, &found, &offset), c.baseline) << c.type;
        // The found flag has to agree with the status: it is true only where a baseline was
        // returned.
        EXPECT_EQ(found, c.baseline == noErr) << c.type;
    }

    // A grow box that lies over the content is the grow box alone.
    const OwnedRegion grow, inside;
    GetThemeWindowRegion(
        kThemeDocumentWindow, &content, kThemeStateActive, &metrics, kThemeWindowAttrGrowBox, kWindowGrowRgn, grow);
    GetThemeWindowRegion(kThemeDocumentWindow, &content, kThemeStateActive, &metrics, kThemeWindowAttrGrowBox,
        kWindowContentRgn, inside);
    const Rect box = BoundsOf(grow);
    ASSERT_TRUE(box.bottom <= content.bottom && box.right <= content.right) << "the grow box lies over the content";
    // The point is 3 units in from the grow box's far corner. It lies within the content
    // rectangle, yet the content region must leave it out and the hit must name the grow box.
    const Point corner { SInt16(box.bottom - 3), SInt16(box.right - 3) };
    EXPECT_FALSE(PtInRgn(corner, inside));
    WindowRegionCode hit = 0;
    EXPECT_TRUE(GetThemeWindowRegionHit(
        kThemeDocumentWindow, &content, kThemeStateActive, &metrics, kThemeWindowAttrGrowBox, corner, &hit));
    EXPECT_EQ(hit, kWindowGrowRgn);
}

TEST(ThemeWindowsTest, UnrolledFramesDrawEachTypeAndPlaceTheTitleInTheBar)
{
    // A process chooses its frame renderer once, at its first frame: the preference is set where none was drawn.
    if (RanInFreshProcess())
        return;
    KyPreferencesSetAppValue(KYSTR("PlexkitUnrolledWindows"), KYSTR("1"), kKyPreferencesAnyApplication);
    const PxRect content { { 20, 40 }, { 200, 100 } };
    // The loop goes one past the last type, which has to be refused.
    for (ThemeWindowType type = 0; type <= kThemeDrawerWindow + 1; ++type) {
        const Picture picture;
        const PxThemeWindowDrawInfo info { 0, kThemeStateActive, type, 0xE9, 16, 40 };
        PxRect title;
        EXPECT_EQ(PxThemeDrawWindowFrame(&content, &info, picture, kDown, &title),
            type <= kThemeDrawerWindow ? noErr : paramErr);
        // The types from the plain dialog to the popup are accepted but have nothing to draw, so
        // success alone does not mean that there is a frame.
        EXPECT_EQ(DwRectIsNull(picture.Inked()),
            (type >= kThemePlainDialogWindow && type <= kThemePopupWindow) || type > kThemeDrawerWindow)
            << type;
        if (type == kThemeDocumentWindow) {
            // The bar of 22 units lies above the content at y 40, so it starts at 18. The title of
            // 40 is centred over the 200 units of content: 20 + (200 - 40) / 2 = 100.
            EXPECT_RECT(title, 100, 18, 40, 22);
            const Bitmap up(kSide, kSide);
            EXPECT_EQ(PxThemeDrawWindowFrame(&content, &info, up, kPxThemeOrientationInverted, &title), noErr);
            // With y up the content covers 40 to 140, and the bar sits on its upper end at 140.
            EXPECT_RECT(title, 100, 140, 40, 22);
        }
        if (type == kThemeSheetWindow) {
            // A sheet has no bar outside its content; the title gets the full width and the top 27
            // units of the content itself.
            EXPECT_RECT(title, 20, 40, 200, 27);
        }
        if (type == kThemeMovableDialogWindow || type == kThemeMovableAlertWindow) {
            // (120, 90) is the centre of the content. A movable dialog fills it, while a movable
            // alert leaves it to the caller.
            EXPECT_EQ(picture.Pixel(120, 90) != 0, type == kThemeMovableDialogWindow);
        }
        if (type == kThemeDialogWindow || (type >= kThemePlainDialogWindow && type <= kThemePopupWindow)
            || type == kThemeDrawerWindow) {
            // These types have no title, and the rectangle must be set to zero.
            EXPECT_RECT(title, 0, 0, 0, 0);
        }
    }

    // An untitled window's title has no width but still lies in the bar, at its middle.
    {
        const Picture picture;
        const PxThemeWindowDrawInfo info { 0, kThemeStateActive, kThemeDocumentWindow, 0xE9, 16, 0 };
        PxRect title;
        EXPECT_EQ(PxThemeDrawWindowFrame(&content, &info, picture, kDown, &title), noErr);
        EXPECT_RECT(title, 120, 18, 0, 22);
    }

    // A side bar's title is centred along the bar, kept below its widgets, and fits there even without any.
    for (const auto& [attributes, y] : { std::pair<ThemeWindowAttributes, float> { kThemeWindowAttrTitleText, 70 },
             { kThemeWindowAttrTitleText | kThemeWindowAttrCloseBox, 76 } }) {
        const Picture picture;
        const PxThemeWindowDrawInfo info { 0, kThemeStateActive, kThemeUtilitySideWindow, attributes, 16, 40 };
        PxRect title;
        EXPECT_EQ(PxThemeDrawWindowFrame(&content, &info, picture, kDown, &title), noErr);
        EXPECT_RECT(title, 4, y, 16, 40);
    }

    // A widget is drawn only after all those before it in the row.
    const auto document = [&](ThemeWindowAttributes inAttributes) {
        const Picture picture;
        const PxThemeWindowDrawInfo info { 0, kThemeStateActive, kThemeDocumentWindow, inAttributes, 16, 40 };
        EXPECT_EQ(PxThemeDrawWindowFrame(&content, &info, picture, kDown, nullptr), noErr);
        return picture.Pixels();
    };
    // The row runs close, collapse, zoom. Without a close box neither of the others appears, and
    // with a close box but no collapse box the zoom box stays away.
    EXPECT_TRUE(document(kThemeWindowAttrCollapseBox | kThemeWindowAttrHorizontalZoom) == document(0));
    EXPECT_TRUE(
        document(kThemeWindowAttrCloseBox | kThemeWindowAttrHorizontalZoom) == document(kThemeWindowAttrCloseBox));
    EXPECT_TRUE(document(kThemeWindowAttrCloseBox) != document(0));
}

TEST(ThemeWindowsTest, TheTitleRectangleLiesInTheDrawnBarInTheCallersCoordinatesInEitherOrientation)
{
    const PxRect content { { 20, 40 }, { 200, 100 } };
    const PxThemeWindowDrawInfo info { 0, kThemeStateActive, kThemeDocumentWindow, kThemeWindowAttrTitleText, 16, 40 };
    const Picture down;
    PxRect titleDown {};
    ASSERT_EQ(PxThemeDrawWindowFrame(&content, &info, down, kDown, &titleDown), noErr);
    // In both orientations the title is 40 by 22 and starts at x 100; y alone changes, from 18
    // above the content's top at 40 to 140 above its top at 140.
    EXPECT_RECT(titleDown, 100, 18, 40, 22);
    // The middle of the returned rectangle must have been painted, which ties the answer to the
    // bar that was really drawn.
    EXPECT_NE(down.Pixel(DwRectGetMidX(titleDown), DwRectGetMidY(titleDown)), 0u);

    // With y up, the bar is above the content, at its larger y.
    const Bitmap up(kSide, kSide);
    PxRect titleUp {};
    ASSERT_EQ(PxThemeDrawWindowFrame(&content, &info, up, kPxThemeOrientationInverted, &titleUp), noErr);
    EXPECT_RECT(titleUp, 100, 140, 40, 22);
    EXPECT_NE(up.At(DwRectGetMidX(titleUp), DwRectGetMidY(titleUp)), 0u);
}

}
