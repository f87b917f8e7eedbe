// Saving a port's state, narrowing its clip, and drawing by way of an offscreen.
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Plexa/Controls.h>

#include <gtest/gtest.h>

using namespace PortTest;

namespace {

constexpr Rect kPatch = MakeRect(3, 6, 21, 19);

TEST(DrawingStateTest, NestedSavesRestoreOnlyWhatTheyHold)
{
    const World world;
    const Owned<PixPatHandle, DisposePixPat> blue(NewPixPat());
    const RGBColor blueColor { 0, 0, 0xFFFF };
    MakeRGBPat(blue, &blueColor);
    BackPixPat(blue);
    {
        const SavedDrawingState all;
        NormalizeColorAndPen();
        SetOrigin(9, 9);
        ClipRect(&kPatch);
        EmptySkVisRgn();
        {
            const SavedDrawingState font(kDrawingStateFont);
            TextSize(30);
            PenMode(patXor);
        }
        EXPECT_EQ(GetPortTextSize(world.port), 0);
        EXPECT_EQ(GetPortPenMode(world.port), patXor);
    }
    EXPECT_EQ(GetPortPenMode(world.port), patCopy);
    EraseRect(&world.bounds);
    EXPECT_EQ(ColorAt(0, 0), kBlue);

    const ReportLog log;
    RestoreSkDrawingState();
    EXPECT_TRUE(log.HasLabel("SkDrawingStateUnderflow"));
}

TEST(DrawingStateTest, ASizeReachesAThemeFontOnlyWhenAskedTo)
{
    const World world;
    ControlFontStyleRec style {
        .flags = kControlUseFontMask | kControlUseSizeMask, .font = kControlFontSmallSystemFont, .size = 40
    };
    SetUpControlFontStyle(&style);
    EXPECT_NE(GetPortTextSize(world.port), 40);
    style.flags |= kControlAddToMetaFontMask | kControlAddFontSizeMask;
    SetUpControlFontStyle(&style);
    EXPECT_EQ(GetPortTextSize(world.port), 40 + GetDefFontSize());
}

TEST(ClipTest, NarrowingNestsAndIsUndone)
{
    const World world;
    const SavedClip outer(kPatch);
    ClipSaveInfo inner;
    const Rect apart = MakeRect(30, 30, 35, 35);
    ASSERT_EQ(IntersectClipToRect(&apart, &inner), noErr);
    EXPECT_TRUE(IsPortClipRegionEmpty(world.port));
    RestoreClip(&inner);
    RestoreClip(&inner);
    PaintRect(&world.bounds);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(kPatch)));
}

TEST(ClipTest, AMaskedCopyIsTheSameInAPicture)
{
    UInt8 rows[] = { 0xF0, 0x0F };
    const BitMap mask { reinterpret_cast<Ptr>(rows), 1, MakeRect(0, 0, 8, 2) };
    const World source;
    PaintWith(redColor, source.bounds);
    const World world;
    const Rect to = MakeRect(4, 4, 20, 8);
    const Owned<PicHandle, KillPicture> picture(OpenPicture(&world.bounds));
    SmartCopyMask(source.Bits(), &mask, world.Bits(), &mask.bounds, &mask.bounds, &to);
    ClosePicture();
    DrawPicture(picture, &world.bounds);
    const OwnedRegion recorded = Marked();
    world.Clear();
    SmartCopyMask(source.Bits(), &mask, world.Bits(), &mask.bounds, &mask.bounds, &to);
    EXPECT_TRUE(Same(BoundsOf(recorded), to));
    EXPECT_TRUE(EqualRgn(Marked(), recorded));
}

TEST(OffscreenTest, APatternLinesUpWithDirectDrawing)
{
    const WindowPort window;
    SetOrigin(-1, -2);
    const Pattern diagonal { { 1, 2, 4, 8, 16, 32, 64, 128 } };
    ForeColor(redColor);
    FillRect(&kPatch, &diagonal);
    const auto direct = ColorsIn(kPatch);
    EraseRect(&kPatch);

    OffscreenData offscreen;
    ASSERT_EQ(StartDrawingOffscreenAndCopyDest(&kPatch, &offscreen), noErr);
    EXPECT_TRUE(IsPortOffscreen(GetSkGlobalsThePort()));
    FillRect(&kPatch, &diagonal);
    DoneDrawingOffscreen(&offscreen);
    EXPECT_EQ(GetSkGlobalsThePort(), window.port.Get());
    EXPECT_EQ(ColorsIn(kPatch), direct);

    const ReportLog log;
    DoneDrawingOffscreen(&offscreen);
    EXPECT_TRUE(log.HasLabel("DoneDrawingOffscreen_TriedToBlitDisposedOffscreen"));
}

TEST(OffscreenTest, NeedsPartOfAPortThatDrawsToTheScreen)
{
    OffscreenData offscreen;
    const World world;
    EXPECT_EQ(StartDrawingOffscreen(&kPatch, &offscreen), kPortNotOnscreenErr);
    const WindowPort window;
    const Rect outside = MakeRect(100, 100, 110, 110);
    EXPECT_EQ(StartDrawingOffscreen(&outside, &offscreen), paramErr);
    const Owned<PicHandle, KillPicture> picture(OpenPicture(&kPatch));
    EXPECT_EQ(StartDrawingOffscreen(&kPatch, &offscreen), kPortNotOnscreenErr);
}

}
