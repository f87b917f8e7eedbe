// Saving a port's state, narrowing its clip, and drawing by way of an offscreen.
#include "Events/EventParameters.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Plexa/Controls.h>
#include <Plexa/PxObject.h>
#include <Plexa/PxShape.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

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

TEST(DrawingStateTest, APlainBackgroundPatternComesBackAsThePatternItWas)
{
    const World world;
    constexpr Pattern kStripes { { 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA } };
    BackPat(&kStripes);
    {
        const SavedDrawingState colour(kDrawingStateColorAndPen);
        const Owned<PixPatHandle, DisposePixPat> blue(NewPixPat());
        const RGBColor blueColor { 0, 0, 0xFFFF };
        MakeRGBPat(blue, &blueColor);
        BackPixPat(blue);
    }
    EraseRect(&world.bounds);
    EXPECT_EQ(ColorAt(0, 0), kBlack);
    EXPECT_EQ(ColorAt(1, 0), kWhite);
}

TEST(DrawingStateTest, GlyphStateTurnsOnAgainOnlyWhatWasOn)
{
    for (const bool wasOn : { false, true }) {
        SetFractEnable(wasOn);
        SetPreserveGlyph(wasOn);
        GlyphState state {};
        NormalizeGlyphState(&state);
        EXPECT_FALSE(GetFractEnable());
        EXPECT_FALSE(GetPreserveGlyph());
        RestoreGlyphState(&state);
        EXPECT_EQ(GetFractEnable(), wasOn);
        EXPECT_EQ(GetPreserveGlyph(), wasOn);
    }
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

TEST(PortUtilitiesTest, TranslatingAnOriginMovesThePortsTopLeftBackAndLeavesTheCurrentPort)
{
    const World world;
    const World other;
    SetOrigin(2, 3);
    TranslatePortOrigin(world.port, 5, -7);
    EXPECT_EQ(GetSkGlobalsThePort(), other.port.Get());
    EXPECT_TRUE(Same(BoundsOf(world.port), MakeRect(-5, 7, 35, 47)));
    EXPECT_TRUE(Same(BoundsOf(other.port), MakeRect(2, 3, 42, 43)));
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

TEST(ClipTest, DrawingIsNarrowedToARectangleOrARegionAndTheClipComesBack)
{
    const World world;
    const SavedClip outer(kPatch);
    RgnHandle saved = nullptr;
    const Rect corner = MakeRect(0, 0, 10, 10);
    ASSERT_EQ(SetupClipForDrawing(world.port, &corner, &saved), noErr);
    PaintRect(&world.bounds);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(3, 6, 10, 10))));
    EXPECT_EQ(RestoreClipAfterDrawing(saved), noErr);
    EXPECT_EQ(RestoreClipAfterDrawing(nullptr), noErr);

    world.Clear();
    ClipSaveInfo narrowed;
    ASSERT_EQ(IntersectClipToRegion(OwnedRegion(MakeRect(15, 0, 40, 40)), &narrowed), noErr);
    PaintRect(&world.bounds);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(15, 6, 21, 19))));
    RestoreClip(&narrowed);
    EXPECT_EQ(narrowed.saveClip, nullptr);
    EXPECT_EQ(narrowed.resultClip, nullptr);
    world.Clear();
    PaintRect(&world.bounds);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(kPatch)));
}

TEST(ClipTest, AShapeBecomesThePortsClip)
{
    const World world;
    const PxRect area = DwRectMake(2.5f, 4, 5, 6);
    const auto shape = Adopted(PxShapeCreateWithRect(&area));
    EXPECT_EQ(PxShapeSetSkClip(shape, nullptr), paramErr);
    ASSERT_EQ(PxShapeSetSkClip(shape, world.port), noErr);
    PaintRect(&world.bounds);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(2, 4, 8, 10))));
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

/// A shown window, whose port is made current, and shown views in it.
struct ViewWindow {
    ViewWindow()
    {
        const Rect bounds = MakeRect(100, 100, 300, 250);
        CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &bounds, &window);
        CreateRootControl(window, &root);
        ShowWindow(window);
        SetPortWindowPort(window);
    }
    ~ViewWindow() { DisposeWindow(window); }

    PxViewRef Add(PxRect inFrame) const
    {
        PxObjectRef object = nullptr;
        PxObjectCreate(kPxViewClassID,
            NewEvent(kEventClassPxObject, kEventPxObjectInitialize).With(kEventParamBounds, inFrame), &object);
        const auto view = reinterpret_cast<PxViewRef>(object);
        PxViewAddSubview(root, view);
        PxViewSetVisible(view, true);
        return view;
    }

    WindowRef window = nullptr;
    ControlRef root = nullptr;
};

TEST(ClipTest, AViewIsVisibleOnlyWhereItWouldDraw)
{
    const ViewWindow window;
    const PxViewRef shown = window.Add({ { 2, 3 }, { 10, 20 } }), empty = window.Add({ { 2, 3 }, { 0, 20 } });
    const GrafPtr windowPort = GetWindowPort(window.window);
    GrafPtr port = nullptr;
    Rect bounds {};
    EXPECT_TRUE(ControlIsVisible(shown, &port, &bounds));
    EXPECT_EQ(port, windowPort);
    EXPECT_TRUE(Same(bounds, MakeRect(2, 3, 12, 23)));

    port = nullptr;
    EXPECT_FALSE(ControlIsVisible(empty, &port, &bounds));
    EXPECT_EQ(port, windowPort);
    EXPECT_TRUE(Same(bounds, MakeRect(2, 3, 2, 23)));

    HidePen();
    EXPECT_FALSE(ControlIsVisible(shown, &port, &bounds));
    {
        const Rect frame = MakeRect(0, 0, 40, 40);
        const Owned<PicHandle, KillPicture> picture(OpenPicture(&frame));
        EXPECT_TRUE(ControlIsVisible(shown, &port, &bounds));
        ClosePicture();
    }
    ShowPen();

    PxViewSetVisible(shown, false);
    EXPECT_FALSE(ControlIsVisible(shown, &port, &bounds));
    PxViewSetVisible(shown, true);
    const OwnedRegion visible;
    GetPortVisibleRegion(windowPort, visible);
    EmptySkVisRgn();
    EXPECT_FALSE(ControlIsVisible(shown, &port, &bounds));
    SetPortVisibleRegion(windowPort, visible);
    EXPECT_TRUE(ControlIsVisible(shown, &port, &bounds));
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
