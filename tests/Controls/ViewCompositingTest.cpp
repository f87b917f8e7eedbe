// What composited views draw, when, and in which order.
#include "Controls/Source/PxViewInternal.h"
#include "Controls/ViewTest.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowData.h"

#include <map>
#include <random>

// Checks what composited views paint by giving them handlers that fill with one colour and note
// their name and the area they were let draw in. A test builds a tree under the root, settles it
// so that the first drawing is out of the way, makes one change, and settles again. It then
// compares three traces of that second pass: the log of names for order and count, the noted areas
// for extent, and the screen's pixels for the result. Several tests repeat a call while
// allocations fail, and one compares partial redraws with full ones over random trees. Log and
// areas are shared by all views of a test, so a name stands for one view at a time.
class ViewCompositingTest : public WindowedViewTest {
protected:
    // Packed as alpha, red, green and blue from the top byte down, the order in which Painted
    // takes a colour apart and in which pixels are compared with it.
    static constexpr UInt32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

    /// Fills all that it is let draw in, and notes its name and that area.
    PxViewRef Painted(PxViewRef inParent, PxRect inFrame, UInt32 inColor, const std::string& inName = "",
        PxViewFeatures inFeatures = 0)
    {
        const PxViewRef view = Make(inParent, inFrame, inFeatures);
        // Name and colour are captured by value, since the handler runs long after this call has
        // returned.
        On(view, kEventControlDraw, [=, this](EventRef inEvent) {
            fLog.push_back(inName);
            // The bounds are in the view's own coordinates, and they are one box: two separate
            // dirty areas come out as the box around both. A later draw under the same name
            // overwrites the earlier entry.
            PxShapeGetBounds(GetParamOrZero<PxShapeRef>(inEvent, kEventParamShape), &fDrawn[inName]);
            const auto context = GetParamOrZero<DwContextRef>(inEvent, kEventParamDwContextRef);
            const auto component = [&](int inShift) { return (inColor >> inShift & 0xFF) / 255.0f; };
            DwContextSetRGBFillColor(context, component(16), component(8), component(0), component(24));
            // The fill is far larger than the views painted with it, so the clip alone decides
            // which pixels change. A clip that is too wide therefore shows up as colour outside
            // the view.
            DwContextFillRect(context, Box(-1000, -1000, 2000, 2000));
            return noErr;
        });
        return view;
    }

    static void Invalidate(PxViewRef inView, PxRect inRect) { PxViewSetNeedsDisplayInRect(inView, &inRect, true); }

    // The last area drawn under each name. Settling does not empty it, so a test that repeats a
    // step clears it first, or an old entry could pass for a new one.
    std::map<std::string, PxRect> fDrawn;
};

TEST_F(ViewCompositingTest, ManyChangesCostOnePassFromBackToFront)
{
    // In root coordinates back covers 20 to 70 and front, through its group, 50 to 100, on both
    // axes. They overlap from 50 to 70, while apart starts at 160 and touches neither.
    const PxViewRef parent = Painted(fRoot, Box(10, 10, 200, 200), kRed, "parent");
    const PxViewRef back = Painted(parent, Box(10, 10, 50, 50), kGreen, "back");
    const PxViewRef group = Painted(parent, Box(30, 30, 80, 80), kRed, "group", kPxViewDoesNotDraw);
    Painted(group, Box(10, 10, 50, 50), kBlue, "front");
    Painted(parent, Box(150, 150, 20, 20), kBlue, "apart");
    Settle();

    // The small area lies inside the whole view that is marked next, and both marks wait for the
    // same pass, so each name may occur only once in the log.
    Invalidate(back, Box(0, 0, 5, 5));
    PxViewSetNeedsDisplay(back, true);
    // Asking the root also answers for marks on views below it, which is how the tests find out
    // whether anything at all is left to draw.
    EXPECT_TRUE(PxViewGetNeedsDisplay(fRoot));
    // The group is missing though it has a draw handler, because it was made as a view that draws
    // nothing. The apart view is missing because the dirty area does not reach it.
    EXPECT_EQ(Settle(), (Log { "parent", "back", "front" }));
    EXPECT_EQ(fDrawn["parent"], Box(10, 10, 50, 50));
    // The overlap of 50 to 70 in the root is 0 to 20 in front's own coordinates, so only that
    // corner is drawn again.
    EXPECT_EQ(fDrawn["front"], Box(0, 0, 20, 20));
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot));
    // These pixels sit on the edges: 19 is the last of the parent before back begins at 20, and 50
    // is the first of front.
    EXPECT_EQ(PixelAt(19, 19), kRed);
    EXPECT_EQ(PixelAt(20, 20), kGreen);
    EXPECT_EQ(PixelAt(50, 50), kBlue);
}

TEST_F(ViewCompositingTest, DrawingOneViewOfACompositingWindowIsReportedAndDrawsWhatLiesBehindItToo)
{
    const PxViewRef parent = Painted(fRoot, Box(10, 10, 200, 200), kRed, "parent");
    const PxViewRef view = Painted(parent, Box(10, 10, 50, 50), kGreen, "view");
    Settle();
    // Made after settling, so that it holds only what the direct draw reports.
    const ReportLog reports;
    Draw1Control(view);
    // The log is taken without settling: the drawing has to be done by the time Draw1Control
    // returns.
    EXPECT_EQ(TakeLog(), (Log { "parent", "view" }));
    EXPECT_EQ(fDrawn["parent"], Box(10, 10, 50, 50));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports().front().message,
        "Draw1Control is being called in a composited window! You should call PxViewSetNeedsDisplay instead.");
}

// What lies behind a view is its later siblings and, through the ancestors that draw nothing, the first one that
// draws; an opaque one hides the rest.
TEST_F(ViewCompositingTest, InvalidatingBehindAViewStopsAtTheFirstOpaqueAncestorThatDraws)
{
    // Both rounds build the same tree and differ only in whether the wall is opaque. In outer's
    // coordinates front covers 30 to 70 and the view under the wall 20 to 80, so they overlap and
    // only the wall can keep the mark from reaching it.
    for (const bool opaque : { true, false }) {
        const PxViewRef outer = Painted(fRoot, Box(0, 0, 300, 200), kRed, "outer");
        const PxViewRef underWall = Painted(outer, Box(20, 20, 60, 60), kBlue, "under the wall");
        const PxViewRef wall =
            Painted(outer, Box(10, 10, 200, 150), kGreen, "wall", opaque ? PxViewFeatures { kPxViewIsOpaque } : 0);
        // The group draws nothing, so the search for what lies behind must go on through it to the
        // wall.
        const PxViewRef group = Make(wall, Box(10, 10, 150, 100), kPxViewDoesNotDraw);
        // A new subview goes in front of those already there.
        const PxViewRef apart = Painted(group, Box(100, 60, 20, 20), kBlue, "apart");
        // In the group, front covers 10 to 50, behind 20 to 60 and apart starts at 100. Only
        // behind shares pixels with front.
        const PxViewRef behind = Painted(group, Box(20, 20, 40, 40), kBlue, "behind");
        const PxViewRef front = Painted(group, Box(10, 10, 40, 40), kBlue, "front");
        Settle();

        // The area is in front's own coordinates and covers it wholly.
        const PxRect area = Box(0, 0, 40, 40);
        ASSERT_EQ(_PxViewInvalidateRectBehind(front, &area), noErr);
        EXPECT_TRUE(PxViewGetNeedsDisplay(behind)) << opaque;
        EXPECT_FALSE(PxViewGetNeedsDisplay(apart)) << opaque;
        EXPECT_FALSE(PxViewGetNeedsDisplay(front)) << "the view itself is not behind itself";
        EXPECT_EQ(PxViewGetNeedsDisplay(underWall), !opaque) << "what lies behind an opaque wall does not show";
        // Only the wall is counted, because the other names in the log differ between the two
        // rounds.
        EXPECT_EQ(std::ranges::count(Settle(), "wall"), 1) << opaque;
        // Takes the whole tree away, so that the next round's views of the same names are alone
        // under the root.
        PxViewRemoveFromSuperview(outer);
    }
}

// A draw handler and the feature that a view draws nothing can meet on one view; the feature wins.
// The group covers 10 to 60 in the root and its subview 20 to 40.
TEST_F(ViewCompositingTest, AViewThatDrawsNothingIsNeverDrawnAndASubviewOfItRedrawsAlone)
{
    const PxViewRef group = Painted(fRoot, Box(10, 10, 50, 50), kRed, "group", kPxViewDoesNotDraw);
    const PxViewRef inside = Painted(group, Box(10, 10, 20, 20), kBlue, "inside");
    EXPECT_EQ(Settle(), (Log { "inside" })) << "a draw handler does not make it draw";
    EXPECT_EQ(PixelAt(25, 25), kBlue);
    // This pixel is inside the group but outside its subview, so red here would mean that the
    // group's handler had run.
    EXPECT_NE(PixelAt(12, 12), kRed);

    // The group is marked first and must stay valid; then its subview is marked and is the only
    // one in the log.
    PxViewSetNeedsDisplay(group, true);
    EXPECT_FALSE(PxViewGetNeedsDisplay(group)) << "it is never invalid itself";
    PxViewSetNeedsDisplay(inside, true);
    EXPECT_EQ(Settle(), (Log { "inside" }));
    EXPECT_EQ(fDrawn["inside"], Box(0, 0, 20, 20));
}

// The group's frame is 100 by 100 but it shows only a 10 by 10 subview. Moving it must dirty what
// the subview leaves and reaches, not the whole frame.
TEST_F(ViewCompositingTest, AGroupThatDrawsNothingRepaintsBehindOnlyWhatItsSubviewsShowed)
{
    Painted(fRoot, Box(0, 0, 300, 200), kRed, "back");
    const PxViewRef group = Make(fRoot, Box(10, 10, 100, 100), kPxViewDoesNotDraw);
    Painted(group, Box(0, 0, 10, 10), kBlue, "inside");
    Settle();
    PxViewMoveBy(group, 50, 0);
    EXPECT_EQ(Settle(), (Log { "back", "inside" }));
    // The subview goes from 10 to 20 across to 60 to 70, so the box around both places is 60 wide
    // and 10 high. Invalidating the group's frames instead would have given 150 by 100.
    EXPECT_EQ(fDrawn["back"], Box(10, 10, 60, 10)) << "only where the subview was and is";
    EXPECT_EQ(PixelAt(15, 15), kRed);
    EXPECT_EQ(PixelAt(65, 15), kBlue);
}

// The cover spans 10 to 70 and back 20 to 60, so at first back has no visible pixel and is not
// asked to draw.
TEST_F(ViewCompositingTest, ViewBehindAnOpaqueOneIsDrawnOnlyOnceUncovered)
{
    const PxViewRef back = Painted(fRoot, Box(20, 20, 40, 40), kGreen, "back");
    const PxViewRef cover = Painted(fRoot, Box(10, 10, 60, 60), kBlue, "cover", kPxViewIsOpaque);
    EXPECT_EQ(Settle(), Log { "cover" });
    EXPECT_TRUE(PxShapeIsEmpty(Adopted(PxViewCopyVisibleShape(back))));

    // The cover now starts at 40 across, which bares back from 20 to 40: in its own coordinates 20
    // wide and the full 40 high.
    PxViewMoveBy(cover, 30, 0);
    EXPECT_EQ(Settle(), (Log { "back", "cover" }));
    EXPECT_EQ(fDrawn["back"], Box(0, 0, 20, 40));
    // Only the cover lay over this pixel, so it must again look like a far spot that no view in
    // this test touches.
    EXPECT_EQ(PixelAt(15, 15), PixelAt(300, 200));
}

// A view shows where no shown view in front of it, nor a view inside one, is opaque.
TEST_F(ViewCompositingTest, AViewIsHiddenOnlyWhereAShownViewInFrontOrOneInsideItIsOpaque)
{
    const auto rect = [](PxRect inRect) { return Adopted(PxShapeCreateWithRect(&inRect)); };
    const auto without = [](PxShapeRef inShape, PxShapeRef inCut) {
        return Adopted(PxShapeCreateDifference(inShape, inCut));
    };
    // Two shapes are equal when neither has anything left after the other is cut from it. One
    // difference alone would pass a shape that is too small or too large.
    const auto shows = [&](PxViewRef inView, PxShapeRef inExpected) {
        const auto visible = Adopted(PxViewCopyVisibleShape(inView));
        return PxShapeIsEmpty(without(visible, inExpected)) && PxShapeIsEmpty(without(inExpected, visible));
    };
    // Back and front have the same frame, so the rectangle of inner means the same place in the
    // coordinates of both and one expected shape serves for the two.
    const PxViewRef back = Make(fRoot, Box(10, 10, 100, 100));
    const PxViewRef front = Make(fRoot, Box(10, 10, 100, 100));
    const PxViewRef inner = Make(front, Box(20, 20, 30, 30), kPxViewIsOpaque);
    const auto whole = rect(Box(0, 0, 100, 100));
    const auto aroundInner = without(whole, rect(Box(20, 20, 30, 30)));
    const auto empty = Adopted(PxShapeCreateEmpty());

    EXPECT_TRUE(shows(back, aroundInner));
    // An opaque subview hides its own parent too, not only the views behind that parent.
    EXPECT_TRUE(shows(front, aroundInner));
    EXPECT_TRUE(shows(inner, rect(Box(0, 0, 30, 30))));
    PxViewSetVisible(inner, false);
    EXPECT_TRUE(shows(back, whole));
    EXPECT_TRUE(shows(front, whole));
    // Inner is shown again before its parent is hidden, so it is the parent's state alone that now
    // keeps it from covering back.
    PxViewSetVisible(inner, true);
    PxViewSetVisible(front, false);
    EXPECT_TRUE(shows(back, whole)) << "a hidden view covers nothing";
    EXPECT_TRUE(shows(front, empty));
    EXPECT_TRUE(shows(inner, empty));
    // Made opaque while hidden and shown afterwards: front then covers all of back by itself,
    // whatever its subview does.
    PxViewChangeFeatures(front, kPxViewIsOpaque, 0);
    PxViewSetVisible(front, true);
    EXPECT_TRUE(shows(back, empty));
}

// The marked view covers 25 to 35 in the root, well inside the cover's 10 to 70. Nothing of it can
// show, so the pass has to drop the mark without calling a draw handler.
TEST_F(ViewCompositingTest, WhatNeedsDisplayWhollyUnderAnOpaqueViewIsValidatedUndrawn)
{
    const PxViewRef back = Make(fRoot, Box(20, 20, 40, 40));
    const PxViewRef inside = Painted(back, Box(5, 5, 10, 10), kGreen, "inside");
    Painted(fRoot, Box(10, 10, 60, 60), kBlue, "cover", kPxViewIsOpaque);
    Settle();

    PxViewSetNeedsDisplay(inside, true);
    EXPECT_EQ(Settle(), Log {});
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot)) << "else the window renders again before every flush";
}

// Being hidden by a parent and being hidden itself are two states. Latent visibility tells them
// apart: it stays true for a view that only its parent hides.
TEST_F(ViewCompositingTest, HiddenParentMakesSubviewsLatent)
{
    const PxViewRef parent = Make(fRoot), shown = Painted(parent, Box(0, 0, 9, 9), kRed, "shown"),
                    hidden = Make(parent);
    // This view is hidden on its own account before the parent is, so that showing the parent
    // again must not bring it back.
    HideControl(hidden);
    HideControl(parent);
    EXPECT_TRUE(PxViewIsLatentlyVisible(shown) && !PxViewIsVisible(shown));
    EXPECT_EQ(Settle(), Log {});
    ShowControl(parent);
    EXPECT_EQ(Settle(), Log { "shown" });
    EXPECT_FALSE(PxViewIsLatentlyVisible(hidden));
}

TEST_F(ViewCompositingTest, OnlyAPartlyInvalidViewCanBePartlyValidated)
{
    const PxViewRef view = Make(fRoot);
    const PxRect part = Box(0, 0, 10, 10), all = Box(0, 0, 100, 100);
    Settle();
    // The view is 100 by 100, so an area starting at 200 misses it and leaves no mark.
    Invalidate(view, Box(200, 200, 5, 5));
    EXPECT_FALSE(PxViewGetNeedsDisplay(view));
    Invalidate(view, part);
    // Taking off exactly the area that was marked leaves nothing, which the root confirms.
    PxViewSetNeedsDisplayInRect(view, &part, false);
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot));
    PxViewSetNeedsDisplay(view, true);
    // The view is now invalid as a whole rather than in an area, and taking off a rectangle does
    // not end that, even one as large as the view.
    PxViewSetNeedsDisplayInRect(view, &all, false);
    EXPECT_TRUE(PxViewGetNeedsDisplay(fRoot));
}

// The view is hidden while its drawing is off and moved to another parent while still hidden.
// Whatever the parents keep about their dirty subviews has to follow the move, or the root would
// go on needing display after the final pass.
TEST_F(ViewCompositingTest, DirtyHiddenViewTakesItsDirtAlongWhenRemoved)
{
    const PxViewRef oldParent = Make(fRoot), newParent = Make(fRoot), view = Make(oldParent);
    PxViewSetDrawingEnabled(view, false);
    HideControl(view);
    PxViewSetDrawingEnabled(view, true);
    PxViewAddSubview(newParent, view);
    ShowControl(view);
    Settle();
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot));
}

// The view covers 10 to 110 in the root and the mark 30 to 35 down. Scrolled by 10, the mark
// belongs at 40 to 45.
TEST_F(ViewCompositingTest, ScrollingMovesPixelsAndRedrawsTheStrip)
{
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    const PxViewRef mark = Painted(view, Box(0, 20, 100, 5), kBlue, "mark");
    Settle();
    // The origin changes before the scroll, so the scroll works in the new bounds, which run from
    // -10 to 90 down. The uncovered strip is therefore -10 to 0.
    PxViewSetBoundsOrigin(view, 0, -10);
    PxViewScrollRect(view, nullptr, 0, 10);
    // The mark is absent from the log, so its blue at row 42 below can only be pixels that were
    // moved there.
    EXPECT_EQ(Settle(), Log { "view" });
    EXPECT_EQ(fDrawn["view"], Box(0, -10, 100, 10));
    EXPECT_EQ(PixelAt(50, 32), kRed);
    EXPECT_EQ(PixelAt(50, 42), kBlue);

    // One pixel wider than the mark, and higher than its 5: a rectangle that reaches beyond the
    // view's bounds is refused.
    const PxRect outside = Box(0, 0, 101, 10);
    EXPECT_EQ(PxViewScrollRect(mark, &outside, 0, 1), paramErr);
}

TEST_F(ViewCompositingTest, ScrollingCarriesWhatNeedsDisplayAlongOrInvalidatesNothingAsAsked)
{
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    Settle();
    const struct {
        OptionBits options;
        // The band is 20 to 25 down and the scroll is by 10. Without options the strip 0 to 10
        // joins the band, giving a box to 25. Moving the invalid area adds a copy at 30 to 35,
        // giving a box to 35. With nothing invalidated only the band remains.
        PxRect drawn; ///< Where the view was asked to draw: the uncovered strip, the old band and its moved copy.
    } cases[] = {
        { 0, Box(0, 0, 100, 25) },
        { kScrollRectOptionMoveInvalidArea, Box(0, 0, 100, 35) },
        { kScrollRectOptionDontInvalidate, Box(0, 20, 100, 5) },
    };
    for (const auto& c : cases) {
        // Marked anew in each round, since the settling at the end of the round before has drawn
        // and validated it.
        Invalidate(view, Box(0, 20, 100, 5));
        EXPECT_EQ(_PxViewScrollRectWithOptions(view, nullptr, 0, 10, c.options), noErr);
        EXPECT_EQ(Settle(), Log { "view" }) << "options " << c.options;
        EXPECT_EQ(fDrawn["view"], c.drawn) << "options " << c.options;
    }
}

// A delta that is not whole is refused for carrying the invalid area, which then moves by the whole part of it.
TEST_F(ViewCompositingTest, ScrollingByAFractionCarriesWhatNeedsDisplayByTheWholePart)
{
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    Settle();
    const ReportLog reports;
    Invalidate(view, Box(0, 20, 100, 5));
    EXPECT_EQ(_PxViewScrollRectWithOptions(view, nullptr, 0, 10.5f, kScrollRectOptionMoveInvalidArea), noErr);
    // Looks for this report among all that were made, without asking that it be the only one.
    EXPECT_TRUE(std::ranges::any_of(reports.Reports(),
        [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: (float)((SInt32)dY) == dY"; }));
    EXPECT_EQ(Settle(), Log { "view" });
    // The band 20 to 25 is carried by 10, not 10.5, so the box ends at 35. The uncovered strip at
    // the top makes it start at 0.
    EXPECT_EQ(fDrawn["view"], Box(0, 0, 100, 35));
}

TEST_F(ViewCompositingTest, ScrollingWhileMemoryRunsShortRedrawsTheUncoveredStripOrAnswersTheFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    const PxRect strip = Box(0, 0, 100, 10);
    SweepFailingAllocations(
        "Scrolling a view", 300,
        [&](FailingRun& ioRun) {
            // The runs of a sweep share one view, so each begins with nothing dirty and no area
            // noted. Otherwise the mark or the entry of the last run could satisfy the checks of
            // this one.
            Settle();
            fDrawn.clear();
            const OSStatus status = ioRun.During([&] { return PxViewScrollRect(view, nullptr, 0, 10); });
            // Settling takes place after the failing call is over, so the drawing itself is not
            // what runs short.
            const Log drawn = Settle();
            if (status != noErr)
                return;
            EXPECT_EQ(drawn, Log { "view" }) << ioRun.Allowed();
            // The strip must be contained, not matched: when memory is short, redrawing more than
            // was uncovered is allowed.
            EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], strip)) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// A mark that memory runs short for marks more than was asked rather than less: the area is redrawn all the same.
TEST_F(ViewCompositingTest, AnAreaMarkedWhileMemoryRunsShortIsRedrawn)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    // Moving the bounds further than their size leaves none of the old structure where the area is, and the
    // structure is worked out again at the next mark, which memory may be short for too.
    float origin = 0;
    for (const bool asRegion : { false, true }) {
        SweepFailingAllocations(
            "marking an area", 300,
            [&](FailingRun& ioRun) {
                Settle();
                fDrawn.clear();
                // The first run moves the bounds to 300 and marks 320 to 330, the next moves them
                // back to 0 and marks 20 to 30. As the view is only 100 wide, the two places never
                // overlap.
                origin = origin == 0 ? 300 : 0;
                // Done before the failing call, so that only the mark and the work it sets off
                // meet the shortage.
                ASSERT_EQ(PxViewSetBoundsOrigin(view, origin, origin), noErr);
                const PxRect area = Box(origin + 20, origin + 20, 10, 10);
                // Regions take whole 16-bit coordinates, hence the same area again in integers;
                // the largest, 330, fits easily.
                const SInt16 corner = static_cast<SInt16>(origin) + 20;
                const OwnedRegion region(
                    Rect { corner, corner, static_cast<SInt16>(corner + 10), static_cast<SInt16>(corner + 10) });
                const OSStatus status = ioRun.During([&] {
                    return asRegion ? PxViewSetNeedsDisplayInRegion(view, region.Get(), true)
                                    : PxViewSetNeedsDisplayInRect(view, &area, true);
                });
                const Log drawn = Settle();
                // A mark that fails may leave the area undrawn, but it must say so with
                // memFullErr. Only a mark that answers success is held to the redraw.
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
                    return;
                }
                EXPECT_EQ(drawn, Log { "view" }) << asRegion << " at " << ioRun.Allowed();
                EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], area)) << asRegion << " at " << ioRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
    }
}

// A view that already needs display in one area keeps every area that still needs it when memory runs short for a
// further mark or for taking a part off: what was asked is redrawn, or more, never less.
TEST_F(ViewCompositingTest, AreasMarkedOrTakenOffWhileMemoryRunsShortAreAllStillRedrawn)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    const PxRect first = Box(0, 0, 10, 10);
    const PxRect second = Box(50, 50, 10, 10);
    for (const bool takingOff : { false, true }) {
        SweepFailingAllocations(
            "marking a second area or taking the first off", 300,
            [&](FailingRun& ioRun) {
                Settle();
                fDrawn.clear();
                // These marks are made with memory at hand, so the state that the failing call
                // starts from is known.
                Invalidate(view, first);
                if (takingOff)
                    Invalidate(view, second);
                // One call serves both halves: it either marks the second area or takes the first
                // one off, with the last argument choosing which.
                const OSStatus status = ioRun.During(
                    [&] { return PxViewSetNeedsDisplayInRect(view, takingOff ? &first : &second, !takingOff); });
                const Log drawn = Settle();
                EXPECT_TRUE(status == noErr || status == memFullErr) << status;
                ASSERT_EQ(drawn, Log { "view" }) << takingOff << " at " << ioRun.Allowed();
                // Checked whatever the status, because this is the area that the failing call was
                // not asked to give up: the first when adding, the second when taking off.
                EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], takingOff ? second : first))
                    << takingOff << " at " << ioRun.Allowed();
                // A success on adding also promises the second area. On taking off, success
                // promises nothing here about the first, which may still be redrawn.
                if (!takingOff && status == noErr) {
                    EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], second)) << ioRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

// Taking an area off that memory runs short for takes none of it off and answers the shortage; one that answers
// success has taken off that area and no more.
TEST_F(ViewCompositingTest, AnAreaTakenOffWhileMemoryRunsShortIsTakenOffExactlyOrNotAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(10, 10, 100, 100), kRed, "view");
    const PxRect first = Box(0, 0, 10, 10);
    const PxRect second = Box(50, 50, 10, 10);
    // The same 10 by 10 area as the first rectangle, so both kinds of call can be held to the same
    // result.
    const OwnedRegion region(Rect { 0, 0, 10, 10 });
    for (const bool asRegion : { false, true }) {
        SweepFailingAllocations(
            "taking an area off", 300,
            [&](FailingRun& ioRun) {
                Settle();
                fDrawn.clear();
                Invalidate(view, first);
                Invalidate(view, second);
                const OSStatus status = ioRun.During([&] {
                    return asRegion ? PxViewSetNeedsDisplayInRegion(view, region.Get(), false)
                                    : PxViewSetNeedsDisplayInRect(view, &first, false);
                });
                const Log drawn = Settle();
                ASSERT_EQ(drawn, Log { "view" }) << asRegion << " at " << ioRun.Allowed();
                EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], second)) << asRegion << " at " << ioRun.Allowed();
                if (status == noErr) {
                    // The noted area is a box around everything drawn. With the first area gone it
                    // is 50 to 60 on both axes and misses 0 to 10; had any of the first been kept,
                    // the box would reach back to it.
                    EXPECT_FALSE(DwRectIntersectsRect(fDrawn["view"], first)) << asRegion << " at " << ioRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << asRegion << " at " << ioRun.Allowed();
                    // Nothing was taken off, so the box spans both areas, from 0 to 60.
                    EXPECT_TRUE(DwRectContainsRect(fDrawn["view"], first)) << asRegion << " at " << ioRun.Allowed();
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

TEST_F(ViewCompositingTest, ScrollingRedrawsEverythingWhenThePixelsAreNotAllTheViews)
{
    // Three ways in which the pixels are not simply the view's own: a plain view in front covers
    // its corner from 90, a parent only 50 high cuts off its lower half, or it is hidden.
    const PxViewRef overlapped = Painted(fRoot, Box(0, 0, 100, 100), kRed, "overlapped");
    Make(fRoot, Box(90, 90, 20, 20));
    const PxViewRef cutOff = Painted(Make(fRoot, Box(200, 0, 100, 50)), Box(0, 0, 100, 100), kGreen, "cut off");
    const PxViewRef hidden = Make(fRoot, Box(150, 0, 100, 100));
    HideControl(hidden);
    Settle();

    for (const PxViewRef view : { overlapped, cutOff, hidden })
        PxViewScrollRect(view, nullptr, 0, 10);
    Settle();
    EXPECT_EQ(fDrawn["overlapped"], Box(0, 0, 100, 100));
    EXPECT_EQ(fDrawn["cut off"], Box(0, 0, 100, 50));
    // This row lies just below the parent's edge at 50, where the cut off view has bounds but must
    // not reach the screen.
    EXPECT_NE(PixelAt(220, 55), kGreen);
}

TEST_F(ViewCompositingTest, ImageHoldsTheWholeStructureOfAHiddenView)
{
    const PxViewRef view = Painted(fRoot, Box(50, 50, 20, 10), kRed);
    Painted(view, Box(0, 0, 5, 5), kBlue);
    On(view, kEventControlGetPartRegion, [](EventRef inEvent) -> OSStatus {
        // Only the structure is answered. It sticks out 2 at the left and right and 3 at the top
        // and bottom of the 20 by 10 view, which makes it 24 by 16.
        if (GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart) != kControlStructureMetaPart)
            return kInvalidPartCodeErr;
        SetRectRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamControlRegion), -2, -3, 22, 13);
        return noErr;
    });
    // Makes the view ask for its structure again, now that the handler is there to answer.
    PxViewReshapeStructure(view);
    HideControl(view);

    PxRect frame {};
    Ref<DwImageRef> image;
    ASSERT_EQ(PxViewCreateOffscreenImage(view, 0, &frame, image.Out()), noErr);
    // The frame tells where the view itself lies within the image: 2 across and 3 down, at the
    // view's own size.
    EXPECT_EQ(frame, Box(2, 3, 20, 10));
    // Making the image must not leave the view shown.
    EXPECT_FALSE(PxViewIsLatentlyVisible(view));

    const Bitmap bitmap(24, 16);
    DwContextDrawImage(bitmap, Box(0, 0, 24, 16), image);
    // The bitmap counts rows from the bottom. The blue subview starts in row 3 from the top, which
    // is 15 - 3 = 12 here, and at column 2. Column 1 in row 13 lies just outside it and shows the
    // structure's red.
    EXPECT_EQ(bitmap.At(1, 13), kRed);
    EXPECT_EQ(bitmap.At(2, 12), kBlue);
    EXPECT_EQ(bitmap.At(23, 0), kRed);

    SizeControl(Make(fRoot), 0, 0);
    // New subviews go in front, so the first subview is the one without size just made. An image
    // of no pixels cannot be had and is answered like a shortage.
    EXPECT_EQ(PxViewCreateOffscreenImage(PxViewGetFirstSubview(fRoot), 0, nullptr, image.Out()), memFullErr);
}

// A row of the offscreen world holds at most 0x7FFF bytes, 8191 pixels: a view that wide gives its image, drawn to its
// last column, and a wider one no image and memFullErr.
TEST_F(ViewCompositingTest, AnImageIsMadeOfAViewAsWideAsARowOfPixelsHolds)
{
    // At 4 bytes a pixel this row takes 32764 bytes and still fits in 0x7FFF, which is 32767. One
    // pixel more takes 32768 and does not.
    constexpr float kWidest = 8191;
    const PxViewRef view = Make(fRoot, Box(0, 0, kWidest, 2));
    On(view, kEventControlDraw, [view](EventRef inEvent) {
        const auto context = GetParamOrZero<DwContextRef>(inEvent, kEventParamDwContextRef);
        PxRect bounds {};
        PxViewGetBounds(view, &bounds);
        DwContextSetRGBFillColor(context, 1, 0, 0, 1);
        DwContextFillRect(context, bounds);
        return noErr;
    });
    Ref<DwImageRef> image;
    ASSERT_EQ(PxViewCreateOffscreenImage(view, 0, nullptr, image.Out()), noErr);
    EXPECT_EQ(DwImageGetWidth(image), size_t(kWidest));
    const Bitmap bitmap(2, 2);
    // Shifts the image left until its last column, 8190, falls on column 1 of the small bitmap: 2
    // - 8191 + 8190 = 1.
    DwContextDrawImage(bitmap, Box(2 - kWidest, 0, kWidest, 2), image);
    EXPECT_EQ(bitmap.At(1, 1), kRed);

    SizeControl(view, SInt16(kWidest + 1), 2);
    // A value that no image can have and that is never followed as a pointer. It tells a variable
    // that was set to null from one that was not written.
    const auto kUntouched = reinterpret_cast<DwImageRef>(0x1);
    DwImageRef wider = kUntouched;
    EXPECT_EQ(PxViewCreateOffscreenImage(view, 0, nullptr, &wider), memFullErr);
    EXPECT_EQ(wider, nullptr);
}

// Whatever memory the image runs short of, the caller is answered memFullErr and no image, never what its variable
// held before.
TEST_F(ViewCompositingTest, AnImageThatMemoryRunsShortForIsAnsweredAsNone)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(50, 50, 20, 10), kRed);
    Settle();
    const auto kUntouched = reinterpret_cast<DwImageRef>(0x1);
    SweepFailingAllocations(
        "Making a view's image", 400,
        [&](FailingRun& ioRun) {
            // Reset in each run, so that a null found after a failure was written by that very
            // run.
            DwImageRef image = kUntouched;
            const OSStatus status = ioRun.During([&] { return PxViewCreateOffscreenImage(view, 0, nullptr, &image); });
            if (status == noErr) {
                EXPECT_NE(image, kUntouched);
                // The caller owns the image it gets, so each successful run releases its own.
                KyRelease(image);
            } else {
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
                EXPECT_EQ(image, nullptr) << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

// A view is drawn into a caller's context or made an image of only where the call can be kept: neither draws
// anything otherwise, nor touches the caller's variable.
TEST_F(ViewCompositingTest, RenderingAndImagesRefuseWhatTheyCannotDo)
{
    const PxViewRef view = Painted(fRoot, Box(50, 50, 20, 10), kRed);
    const auto kUntouched = reinterpret_cast<DwImageRef>(0x1);
    DwImageRef image = kUntouched;
    EXPECT_EQ(PxViewCreateOffscreenImage(view, 1, nullptr, &image), paramErr);
    EXPECT_EQ(PxViewCreateOffscreenImage(view, 0, nullptr, nullptr), paramErr);
    // Bad arguments leave the variable alone, unlike a shortage of memory, which sets it to null.
    EXPECT_EQ(image, kUntouched);

    const Rect bounds { 100, 100, 200, 300 };
    Owned<WindowRef, DisposeWindow> classic;
    // The window is made without the compositing attribute, and that is what the refusal below is
    // about. The button goes when its window is disposed of.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, classic.Out()), noErr);
    const Rect buttonBounds { 10, 10, 30, 90 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(classic, &buttonBounds, KYSTR("OK"), &button), noErr);
    // With the window shown, the refusal cannot come from the button being invisible.
    ShowWindow(classic);
    const Bitmap bitmap(100, 40);
    EXPECT_EQ(PxViewRenderInContext(button, bitmap), kNeedsCompositingWindowErr);
    // The bitmap is still all zero, so nothing was drawn before the call was refused.
    EXPECT_TRUE(std::ranges::all_of(bitmap.Pixels(), [](UInt32 inPixel) { return inPixel == 0; }));
    EXPECT_EQ(PxViewRenderInContext(nullptr, bitmap), kInvalidViewErr);
}

// The flash leaves the screen and what waits to be drawn as they were; a region that memory is too short for is
// reported and answered with memFullErr.
TEST_F(ViewCompositingTest, FlashingTheDirtyAreaLeavesItAsItWasAndAnswersARegionItCannotMake)
{
    const PxViewRef view = Painted(fRoot, Box(10, 10, 50, 50), kRed, "view");
    Settle();
    // With nothing dirty there is nothing to flash, and that is no error.
    EXPECT_EQ(PxViewFlashDirtyArea(fWindow), noErr);

    Invalidate(view, Box(0, 0, 20, 20));
    // Taken after the mark and without settling, so it is the pixel that the flash has to put
    // back.
    const UInt32 before = PixelAt(15, 15);
    EXPECT_EQ(PxViewFlashDirtyArea(fWindow), noErr);
    EXPECT_EQ(PixelAt(15, 15), before);
    EXPECT_TRUE(PxViewGetNeedsDisplay(view));

    // Skipping only here keeps the checks above in force on each allocator.
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "regions are made by the C allocator, which fails only where the test program owns it";
    FailingAllocations::LoadTheUnwinder();
    bool metTheRegion = false;
    // The view is never settled during the sweep and flashing does not validate it, so each run
    // still has a dirty area to make a region of.
    SweepFailingAllocations(
        "Flashing the dirty area", 500,
        [&](FailingRun& ioRun) {
            const OSStatus status = ioRun.During([&] { return PxViewFlashDirtyArea(fWindow); });
            // Only runs whose last label is the region's are held to memFullErr; other allocations
            // may fail without the call having to answer so. The null test comes first because a
            // string cannot be made from null.
            if (ioRun.LastLabel() != nullptr && std::string(ioRun.LastLabel()) == "CantAllocRgn") {
                metTheRegion = true;
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    // Without this the test would pass even if no run had ever failed at the region.
    EXPECT_TRUE(metTheRegion);
}

TEST_F(ViewCompositingTest, ImagesAndIconsStandUprightInAViewsTopDownCoordinates)
{
    constexpr int kSide = 32;
    // Turns a context whose y runs up into one whose y runs down from the top, as in a view: y
    // becomes 32 - y.
    const auto topDown = [](const Bitmap& inBitmap) {
        DwContextTranslateCTM(inBitmap, 0, kSide);
        DwContextScaleCTM(inBitmap, 1, -1);
    };
    const Bitmap source(1, 2);
    DwContextSetRGBFillColor(source, 1, 0, 0, 1);
    // The source context's y runs up, so this is the upper pixel: red above, blue below.
    DwContextFillRect(source, Box(0, 1, 1, 1));
    DwContextSetRGBFillColor(source, 0, 0, 1, 1);
    DwContextFillRect(source, Box(0, 0, 1, 1));
    const auto image = Adopted(DwBitmapContextCreateImage(source));
    const Bitmap picture(1, 2);
    // The same flip with this bitmap's height of 2 in place of the icon's 32.
    DwContextTranslateCTM(picture, 0, 2);
    DwContextScaleCTM(picture, 1, -1);
    const PxRect column = Box(0, 0, 1, 2);
    ASSERT_EQ(PxViewDrawDwImage(picture, &column, image), noErr);
    // Row 1 is the upper one in a bitmap, so the image has kept red above blue although the
    // context was flipped.
    EXPECT_EQ(picture.At(0, 1), kRed);
    EXPECT_EQ(picture.At(0, 0), kBlue);
    EXPECT_EQ(PxViewDrawDwImage(nullptr, &column, image), paramErr);
    EXPECT_EQ(PxViewDrawDwImage(picture, nullptr, image), paramErr);
    EXPECT_EQ(PxViewDrawDwImage(picture, &column, nullptr), paramErr);

    // The caution triangle has its point at the top: flipped, it would differ.
    Ref<IconRef> icon;
    ASSERT_EQ(GetIconRef(0, kSystemIconsCreator, kAlertCautionIcon, icon.Out()), noErr);
    const PxRect square = Box(0, 0, kSide, kSide);
    const Bitmap upright(kSide, kSide), plotted(kSide, kSide);
    // The reference is plotted in an unflipped context. The view's call gets the flipped one and
    // must end in exactly the same pixels.
    PlotIconRefInContext(upright, &square, kAlignNone, kTransformNone, nullptr, 0, icon.Get());
    topDown(plotted);
    ASSERT_EQ(_PxViewPlotIconRef(plotted, &square, kAlignNone, kTransformNone, nullptr, 0, icon.Get()), noErr);
    EXPECT_TRUE(plotted.Pixels() == upright.Pixels());
}

TEST_F(ViewCompositingTest, ViewMayDisposeOfItselfAndASiblingWhileDrawing)
{
    const PxViewRef first = Make(fRoot), second = Painted(fRoot, Box(0, 0, 9, 9), kRed, "second");
    Painted(fRoot, Box(0, 0, 9, 9), kBlue, "third");
    // The first view lies at the back, so its handler runs before the others are drawn. Releasing
    // the second there means that the pass must not go on to a view that is gone, yet must still
    // reach the third.
    On(first, kEventControlDraw, [&](EventRef) {
        KyRelease(first);
        KyRelease(second);
        return noErr;
    });
    EXPECT_EQ(std::ranges::count(Settle(), "second"), 0);
    EXPECT_EQ(PixelAt(4, 4), kBlue);
}

// Enough siblings for their parent to keep an index of them.
TEST_F(ViewCompositingTest, PartialRedrawsEqualAFullOne)
{
    // The fixed seed gives the same trees and changes on each run, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    const auto upTo = [&](size_t inLimit) { return random() % inLimit; };
    const auto anyBox = [&] {
        // Origins run from -20 and sizes from 5 to 114, so views also stick out of their parents.
        // Subtracting a float keeps a small unsigned number from wrapping round.
        return DwRect { { upTo(260) - 20.0f, upTo(200) - 20.0f }, { upTo(110) + 5.0f, upTo(110) + 5.0f } };
    };
    // An opaque white ground below everything gives the translucent views a known colour to mix
    // with.
    const PxViewRef stage = Painted(fRoot, Box(0, 0, 300, 240), 0xFFFFFFFF, "", kPxViewIsOpaque);
    std::vector<PxViewRef> views;
    for (int count = 0; count < 90; ++count) {
        // Half of the views are plain, a quarter opaque and a quarter draw nothing, on average.
        const PxViewFeatures features =
            std::array<PxViewFeatures, 4> { 0, 0, kPxViewIsOpaque, kPxViewDoesNotDraw }[upTo(4)];
        // Opaque views get full alpha, as their feature promises. The others are half translucent,
        // so a view drawn twice, left out or drawn in the wrong order changes the mixed colour.
        const UInt32 color = upTo(1 << 24) | (features == kPxViewIsOpaque ? 0xFF000000 : 0x80000000);
        // The first 45 are siblings on the stage; the rest go into any view made before them,
        // which nests them to varying depth.
        const PxViewRef parent = count < 45 ? stage : views[upTo(views.size())];
        views.push_back(features == kPxViewDoesNotDraw ? Make(parent, anyBox(), features)
                                                       : Painted(parent, anyBox(), color, "", features));
    }

    for (int round = 0; round < 150; ++round) {
        for (size_t changes = 1 + upTo(3); changes > 0; --changes) {
            // The two picks are independent, so they may be the same view or one may lie inside
            // the other. What the calls below answer is not looked at; only the picture counts.
            const PxViewRef view = views[upTo(views.size())], other = views[upTo(views.size())];
            switch (upTo(7)) {
            case 0: SetFrame(view, anyBox()); break;
            case 1: PxViewMoveBy(view, upTo(21) - 10.0f, upTo(21) - 10.0f); break;
            case 2: SizeControl(view, upTo(120), upTo(120)); break;
            case 3: PxViewSetVisible(view, upTo(3) != 0); break;
            case 4:
                // The other view is a reference only when it is a sibling; otherwise null asks for
                // the very front or back.
                PxViewSetZOrder(view, upTo(2) ? kPxViewZOrderAbove : kPxViewZOrderBelow,
                    PxViewGetSuperview(other) == PxViewGetSuperview(view) ? other : nullptr);
                break;
            case 5: PxViewAddSubview(upTo(2) ? stage : other, view); break;
            case 6: Invalidate(view, anyBox()); break;
            }
        }
        Settle();
        const std::vector<UInt32> partial = Desk::Pixels(kContent);
        // The visible areas are worked out afresh and the whole stage is marked, so the second
        // picture owes nothing to the marks and shapes kept so far.
        _PxViewForceVisRgnRecalc(fWindow);
        _PxViewSetSubtreeNeedsDisplay(stage, true);
        Settle();
        // Stops at the first round that differs, because later rounds build on the same tree.
        ASSERT_TRUE(partial == Desk::Pixels(kContent)) << "round " << round;
    }
}
TEST_F(ViewCompositingTest, ASizeChangeInvalidatesTheWholeViewUnlessAHandlerDecidesWhat)
{
    const PxViewRef plain = Make(fRoot), decided = Make(fRoot, Box(200, 0, 100, 100));
    PxRect original {}, current {};
    // By answering noErr the handler takes over the decision. It marks nothing, so the resized
    // view stays valid.
    On(decided, kEventControlInvalidateForSizeChange, [&](EventRef inEvent) {
        original = GetParamOrZero<PxRect>(inEvent, kEventParamOriginalBounds);
        current = GetParamOrZero<PxRect>(inEvent, kEventParamCurrentBounds);
        return noErr;
    });
    Settle();
    const PxRect wider = Box(0, 0, 150, 100), taller = Box(200, 0, 100, 120);
    PxViewSetFrame(plain, &wider);
    PxViewSetFrame(decided, &taller);
    EXPECT_TRUE(PxViewGetNeedsDisplay(plain));
    EXPECT_FALSE(PxViewGetNeedsDisplay(decided));
    // The handler is given bounds, not frames: the origin is 0 although the view lies at 200
    // across.
    EXPECT_TRUE(DwRectEqualToRect(original, Box(0, 0, 100, 100)));
    EXPECT_TRUE(DwRectEqualToRect(current, Box(0, 0, 100, 120)));
}

// A live resize moves many views at every step, and the window measures its shapes once it is over.
TEST_F(ViewCompositingTest, AViewMovedDuringALiveResizeTellsItsWindowNoChangeOfShapeButIsStillToldAndRedrawn)
{
    WindowRef overlay = nullptr;
    ASSERT_EQ(CreateNewWindow(kOverlayWindowClass, kWindowCompositingAttribute, &kContent, &overlay), noErr);
    const WindowRef dragged = NewWindow();
    ASSERT_EQ(ChangeWindowAttributes(dragged, kWindowAsyncDragAttribute, 0), noErr);
    // Each window is paired with the one shape whose flag its moved view is expected to set, and
    // with the getter that reads that flag.
    const struct {
        WindowRef window;
        const char* shape;
        bool (WindowData::*invalid)() const;
    } windows[] = { { overlay, "opaque", &WindowData::GetOpaqueRegionInvalid },
        { dragged, "clickable", &WindowData::GetDragRegionInvalid } };
    for (const auto& w : windows) {
        ShowWindow(w.window);
        ControlRef root = nullptr;
        ASSERT_EQ(GetRootControl(w.window, &root), noErr);
        // Opaque, so that moving it changes the window's opaque area.
        const PxViewRef view = Make(root, Box(10, 10, 50, 50), kPxViewIsOpaque);
        Note(view, kEventControlBoundsChanged, "bounds");
        WindowData* const data = GetWindowData(w.window);
        for (const bool live : { true, false }) {
            // Clears the mark and the log of the round before, so that both checks below speak of
            // this move alone.
            Settle();
            data->SetLiveResizing(live);
            // Both flags are cleared just before the move, as building the view or an earlier move
            // may have set them.
            data->SetOpaqueRegionInvalid(false);
            data->SetDragRegionInvalid(false);
            PxViewMoveBy(view, 5, 0);
            // The flag must follow the move only outside a live resize, while the bounds event and
            // the redraw are due in both cases.
            EXPECT_EQ((data->*w.invalid)(), !live) << w.shape << (live ? " while" : " after") << " a live resize";
            EXPECT_EQ(TakeLog(), Log { "bounds" }) << w.shape;
            EXPECT_TRUE(PxViewGetNeedsDisplay(view)) << w.shape;
        }
    }
    DisposeWindow(dragged);
    DisposeWindow(overlay);
}

// Reports come from the change from valid to invalid, not from each mark.
TEST_F(ViewCompositingTest, AWatchedViewIsReportedOnceEachTimeItBecomesInvalid)
{
    const PxViewRef watched = Make(fRoot), other = Make(fRoot);
    Settle();
    _PxViewWatchInvalidation(watched);
    const ReportLog reports;
    PxViewSetNeedsDisplay(other, true);
    PxViewSetNeedsDisplay(watched, true);
    const PxRect part = Box(0, 0, 10, 10);
    // The watched view is already invalid here, so this mark is not reported. After settling the
    // same mark makes it invalid again and gives the second report; the other view gives none.
    PxViewSetNeedsDisplayInRect(watched, &part, true);
    Settle();
    PxViewSetNeedsDisplayInRect(watched, &part, true);
    // Ends the watch while the view still exists.
    _PxViewWatchInvalidation(nullptr);
    EXPECT_EQ(std::ranges::count(reports.Reports(), std::string("invalidating!"), &ReportLog::Report::message), 2);
}

// The calls that mark an area answer a view they do not know, an area that is missing and one that is empty, each in
// its own way; an empty area changes nothing.
TEST_F(ViewCompositingTest, TheMarkingCallsAnswerABadViewAMissingAreaAndAnEmptyOneEachAsTheirOwn)
{
    const PxViewRef view = Make(fRoot);
    Settle();
    const PxViewRef bogus = nullptr;
    const PxRect area = Box(0, 0, 10, 10), none = Box(5, 5, 0, 0);
    const Ref<PxShapeRef> shape = Adopted(PxShapeCreateWithRect(&area));
    const Ref<PxShapeRef> emptyShape = Adopted(PxShapeCreateWithRect(&none));
    const OwnedRegion region, emptyRegion;
    SetRectRgn(region.Get(), 0, 0, 10, 10);
    const ReportLog reports;
    EXPECT_EQ(PxViewSetNeedsDisplay(bogus, true), kInvalidViewErr);
    // The rectangle call answers a bad view with paramErr, where the other marking calls have an
    // error of their own for it.
    EXPECT_EQ(PxViewSetNeedsDisplayInRect(bogus, &area, true), paramErr);
    EXPECT_EQ(PxViewSetNeedsDisplayInShape(bogus, shape.Get(), true), kInvalidViewErr);
    EXPECT_EQ(PxViewSetNeedsDisplayInRegion(bogus, region.Get(), true), kInvalidViewErr);
    EXPECT_EQ(_PxViewSetSubtreeNeedsDisplay(bogus, true), kInvalidViewErr);
    EXPECT_FALSE(PxViewGetNeedsDisplay(bogus));
    EXPECT_EQ(PxViewSetNeedsDisplayInRect(view, nullptr, true), paramErr);
    EXPECT_EQ(PxViewSetNeedsDisplayInShape(view, nullptr, true), paramErr);
    EXPECT_EQ(PxViewSetNeedsDisplayInRegion(view, nullptr, true), paramErr);
    // Run for marking and for taking off, because an empty area must be harmless in both
    // directions.
    for (const Boolean needs : { true, false }) {
        EXPECT_EQ(PxViewSetNeedsDisplayInRect(view, &none, needs), noErr);
        EXPECT_EQ(PxViewSetNeedsDisplayInShape(view, emptyShape.Get(), needs), noErr);
        EXPECT_EQ(PxViewSetNeedsDisplayInRegion(view, emptyRegion.Get(), needs), noErr);
    }
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot));
    // An empty area is answered with noErr and still reported, so only the report tells the caller
    // of it.
    EXPECT_TRUE(reports.HasLabel("exception_PxViewSetNeedsDisplayInRect_RectIsEmpty"));
    EXPECT_TRUE(reports.HasLabel("exception_PxViewSetNeedsDisplayInShape_ShapeIsEmpty"));
    EXPECT_TRUE(reports.HasLabel("exception_PxViewSetNeedsDisplayInRegion_RgnIsEmpty"));

    // A region marks its area, and taking the same area off leaves nothing to draw.
    EXPECT_EQ(PxViewSetNeedsDisplayInRegion(view, region.Get(), true), noErr);
    EXPECT_TRUE(PxViewGetNeedsDisplay(fRoot));
    // Marked as a region and taken off as a shape: the two calls must mean the same 10 by 10 area.
    EXPECT_EQ(PxViewSetNeedsDisplayInShape(view, shape.Get(), false), noErr);
    EXPECT_FALSE(PxViewGetNeedsDisplay(fRoot));
}

// A view brought to the front over two siblings that overlap it is marked where they covered it, and they are not;
// one sent to the back marks each sibling that it passes, and itself, wholly.
TEST_F(ViewCompositingTest, AViewOrderedToTheFrontIsMarkedAndOneOrderedToTheBackMarksWhatItPasses)
{
    const PxViewRef stage = Painted(fRoot, Box(0, 0, 300, 200), kRed, "stage", kPxViewIsOpaque);
    // A new subview goes in front of those already there.
    const PxViewRef view = Painted(stage, Box(10, 10, 100, 100), kGreen, "view");
    const PxViewRef middle = Painted(stage, Box(20, 20, 30, 30), kBlue, "middle");
    const PxViewRef front = Painted(stage, Box(80, 80, 60, 60), kBlue, "front");
    const PxViewRef apart = Painted(stage, Box(200, 150, 20, 20), kBlue, "apart");
    Settle();

    ASSERT_EQ(PxViewSetZOrder(view, kPxViewZOrderAbove, nullptr), noErr);
    EXPECT_TRUE(PxViewGetNeedsDisplay(view));
    EXPECT_FALSE(PxViewGetNeedsDisplay(middle));
    EXPECT_FALSE(PxViewGetNeedsDisplay(front));
    EXPECT_FALSE(PxViewGetNeedsDisplay(apart));
    Settle();
    // The middle one covered 10 to 40 of the view and the front one 70 to 100, in its own
    // coordinates. The box around both runs from 10 to 100.
    EXPECT_EQ(fDrawn["view"], Box(10, 10, 90, 90)) << "the parts that the siblings covered";
    EXPECT_EQ(PixelAt(30, 30), kGreen);

    ASSERT_EQ(PxViewSetZOrder(view, kPxViewZOrderBelow, nullptr), noErr);
    EXPECT_TRUE(PxViewGetNeedsDisplay(view));
    EXPECT_TRUE(PxViewGetNeedsDisplay(middle));
    EXPECT_TRUE(PxViewGetNeedsDisplay(front));
    // This sibling is passed too, but it starts at 200 across and does not meet the view, so its
    // picture cannot change.
    EXPECT_FALSE(PxViewGetNeedsDisplay(apart));
    Settle();
    // Each is drawn whole, even front, which shares only its first 30 pixels with the view.
    EXPECT_EQ(fDrawn["middle"], Box(0, 0, 30, 30));
    EXPECT_EQ(fDrawn["front"], Box(0, 0, 60, 60));
    EXPECT_EQ(PixelAt(30, 30), kBlue);
}

// The render of the window's top view, as a flush does it, draws only what needs display and validates it; options
// beyond the known ones are refused.
TEST_F(ViewCompositingTest, RenderingTheTopViewDrawsWhatNeedsDisplayAndRefusesUnknownOptions)
{
    const PxViewRef view = Painted(fRoot, Box(10, 10, 50, 50), kRed, "view");
    Painted(fRoot, Box(100, 100, 50, 50), kBlue, "other");
    Settle();
    TakeLog();
    const PxViewRef top = PxViewGetRoot(fWindow);
    // Marked without settling, so that the render call itself has to do the drawing.
    PxViewSetNeedsDisplay(view, true);
    EXPECT_EQ(PxViewRender(top), noErr);
    EXPECT_EQ(TakeLog(), Log { "view" });
    EXPECT_FALSE(PxViewGetNeedsDisplay(top));

    const ReportLog log;
    // Bit 8 is outside the accepted options, and one such bit is enough to refuse the call even
    // beside a valid one.
    EXPECT_EQ(_PxViewRender(top, kDrawControlOptionsValidateDraw | 8, nullptr), paramErr);
    EXPECT_TRUE(log.HasLabel("badOptions"));
    EXPECT_EQ(TakeLog(), Log {});
    EXPECT_EQ(PxViewRender(nullptr), kInvalidViewErr);
}

// A composited view is drawn again for a new title only when its class asks for it, and is never hidden for it.
TEST_F(ViewCompositingTest, ANewTitleInvalidatesOnlyAViewThatAsksForIt)
{
    const PxViewRef plain = Painted(fRoot, Box(10, 10, 50, 20), kRed, "plain");
    const PxViewRef asking = Painted(fRoot, Box(10, 40, 50, 20), kGreen, "asking");
    // Sets the title flag and clears none. The plain view is left as it was made, to show what
    // happens without it.
    PxView::FindPxView(asking)->ChangeAutoInvalidateFlags(PxView::kOnTitle, 0);
    for (const PxViewRef view : { plain, asking })
        Note(view, kEventControlVisibilityChanged, "visibility");
    Settle();
    for (const PxViewRef view : { plain, asking })
        ASSERT_EQ(SetControlTitleWithKyString(view, KYSTR("New")), noErr);
    EXPECT_FALSE(PxView::FindPxView(plain)->GetNeedsDisplay());
    EXPECT_TRUE(PxView::FindPxView(asking)->IsCompletelyInvalid());
    EXPECT_EQ(Settle(), (Log { "asking" }));
}
