// Moving, placing, zooming and updating windows.

#include "GeometryFixture.h"

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventsCore/EventIterator.h"
#include "Support/ByteStream.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/LauncherBar.h>
#include <Platform/Memory.h>

#include <set>
#include <tuple>

// Adds views of a window's update and visible regions to the shared fixture. Both are reduced to
// bounding boxes in the port's local coordinates, top, left, bottom, right, so a content of 400 by
// 300 reads as 0, 0, 300, 400.
class WindowGeometryTest : public GeometryFixture {
protected:
    // Only the bounding box comes back, so separate pieces merge into one. An empty region shows
    // as two opposite edges that are equal.
    static Edges PendingUpdate(WindowRef inWindow)
    {
        return EdgesOf(Bounds(inWindow, kWindowUpdateRgn | kWindowLocalRgnMask));
    }

    // GetPortVisibleRegion fills a region that the caller owns, hence the scratch region that is
    // disposed of here. Between BeginUpdate and EndUpdate the result is narrowed to what was
    // pending.
    static Edges Visible(WindowRef inWindow)
    {
        const RgnHandle region = NewRgn();
        Rect bounds {};
        GetRegionBounds(GetPortVisibleRegion(GetWindowPort(inWindow), region), &bounds);
        DisposeRgn(region);
        return EdgesOf(bounds);
    }

    // Opens a window without compositing, whose drawing goes through its port. The empty update
    // pair clears what opening left pending, so PendingUpdate afterwards shows just what the test
    // itself caused.
    WindowRef OpenPortBased()
    {
        const WindowRef window = Open(kWindowNoAttributes);
        BeginUpdate(window);
        EndUpdate(window);
        return window;
    }
};

TEST_F(WindowGeometryTest, BoundsEventsSayWhatChangedAndAHandlerMayAlterIt)
{
    const WindowRef window = Open();
    std::vector<UInt32> changes;
    On(window, kEventWindowBoundsChanged, [&](EventRef inEvent) {
        changes.push_back(Param<UInt32>(inEvent, kEventParamAttributes, typeUInt32));
        return noErr;
    });
    // The handler rewrites the proposed bounds inside the event, and the window takes what it
    // finds there. Capping the right edge at 750 leaves the earlier moves alone and bites only on
    // the later resize.
    On(window, kEventWindowBoundsChanging, [](EventRef inEvent) {
        Rect bounds = Param<Rect>(inEvent, kEventParamCurrentBounds, typeSkRectangle);
        bounds.right = std::min<SInt16>(bounds.right, 750);
        return SetEventParameter(inEvent, kEventParamCurrentBounds, typeSkRectangle, sizeof(bounds), &bounds);
    });

    // Setting the bounds that the window already has adds nothing to the list, which is why two
    // entries follow from three calls.
    SetWindowBounds(window, kWindowContentRgn, &kContent);
    MoveWindow(window, 250, 150, false);
    // From left 250 a width of 600 would reach 850. The handler cuts it to 750, so the window ends
    // 500 wide, and its bottom is 150 + 200 = 350.
    SizeWindow(window, 600, 200, true);
    EXPECT_EQ(changes, (std::vector<UInt32> { 0x28, 0x44 }));
    EXPECT_EQ(Content(window), (Edges { 150, 250, 350, 750 }));
    changes.clear();
    Point ideal = At(300, 200);
    ZoomWindowIdeal(window, inZoomOut, &ideal);
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back() & 0x10, 0x10u);
    ZoomWindowIdeal(window, inZoomIn, &ideal);
    EXPECT_EQ(EdgesOf(Bounds(window, kWindowGlobalPortRgn)), Content(window));

    // A rectangle without width or height is refused as window bounds.
    const Rect point { 5, 5, 5, 5 };
    EXPECT_EQ(SetWindowBounds(window, kWindowContentRgn, &point), paramErr);
}

TEST_F(WindowGeometryTest, NewWindowsCascadeAndAlertsSitAtAFifth)
{
    const WindowRef first = Make(), second = Make();
    // The order matters: the first window has to stand in the first slot before the second is
    // placed, or the second would find that slot free.
    RepositionWindow(first, nullptr, kWindowCascadeOnMainScreen);
    RepositionWindow(second, nullptr, kWindowCascadeOnMainScreen);
    Rect frame {};
    GetWindowStructureWidths(second, &frame);
    EXPECT_EQ(Bounds(first).top, Screen().top);
    // The step down is the height of the title bar plus 10, and the step right is the left border
    // plus 10, so the title of the window behind stays in sight.
    EXPECT_EQ(Bounds(second).top, Screen().top + frame.top + 10);
    EXPECT_EQ(Bounds(second).left, Screen().left + frame.left + 10);

    RepositionWindow(second, nullptr, kWindowAlertPositionOnMainScreen);
    const Rect alert = Bounds(second), screen = Screen();
    EXPECT_EQ(alert.top - screen.top, ((screen.bottom - screen.top) - (alert.bottom - alert.top)) / 5);
    // A window cannot serve as its own parent.
    EXPECT_EQ(RepositionWindow(second, second, kWindowCenterOnParentWindow), paramErr);
}

// On a parent, a window keeps its top at the parent's where it is the taller one, and overhangs both of its sides
// equally where it is the wider one; at the alert position it sits a fifth of the height that is left below the top.
TEST_F(WindowGeometryTest, PlacingOnAParentCentresWithinItOrOverhangsItEqually)
{
    // Only a shown window serves as the parent. Its structure is 400 wide and 322 high.
    const WindowRef parent = Open(kStandard, { 0, 0, 300, 400 });
    MoveWindowStructure(parent, 200, 150);
    const Rect reference = Bounds(parent);
    Rect frame {};
    GetWindowStructureWidths(parent, &frame);
    const int frameHeight = frame.top + frame.bottom;
    // With 22 pixels of frame, a content 200 high has a structure of 222, leaving 322 - 222 = 100:
    // a fifth is 20, half is 50. A width of 600 on 400 gives (400 - 600) / 2 = -100. A content 500
    // high is taller than the parent, so its top offset is 0.
    const struct {
        Rect content;
        WindowPositionMethod method;
        int belowTop, rightOfLeft;
    } cases[] = {
        { { 0, 0, 200, 200 }, kWindowAlertPositionOnParentWindow, 20, 100 },
        { { 0, 0, 200, 200 }, kWindowCenterOnParentWindow, 50, 100 },
        { { 0, 0, 100, 600 }, kWindowCenterOnParentWindow, 100, -100 },
        { { 0, 0, 500, 100 }, kWindowCenterOnParentWindow, 0, 150 },
    };
    // The offsets in the table hold only for a frame 22 high, counting the parent's 300 of
    // content. The check compares the structure with the measured frame before any case is tried.
    ASSERT_EQ(reference.bottom - reference.top, 300 + frameHeight);
    for (const auto& c : cases) {
        // The window being placed may stay hidden; it is the parent that has to be shown.
        const WindowRef placed = Make(kStandard, c.content);
        ASSERT_EQ(RepositionWindow(placed, parent, c.method), noErr);
        const Rect after = Bounds(placed);
        EXPECT_EQ(after.top - reference.top, c.belowTop) << c.method << " " << c.content.bottom;
        EXPECT_EQ(after.left - reference.left, c.rightOfLeft) << c.method << " " << c.content.right;
    }
}

TEST_F(WindowGeometryTest, ConstrainingBringsAWindowBackOrRefuses)
{
    const WindowRef window = Make();
    // The window starts wholly beyond the right edge. Constraining shifts it just far enough for
    // its right edge to meet the screen's.
    MoveWindow(window, Screen().right + 50, 200, false);
    EXPECT_EQ(ConstrainWindowToScreen(window, kWindowStructureRgn, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(Bounds(window).right, Screen().right);

    // The window's content is 400 by 300 and cannot fit in 100 by 100. Without leave to resize the
    // call refuses; with it, the structure takes exactly the given rectangle.
    const Rect small { 100, 100, 200, 200 };
    EXPECT_EQ(ConstrainWindowToScreen(window, kWindowStructureRgn, 0, &small, nullptr), errWindowDoesNotFitOnscreen);
    EXPECT_EQ(ConstrainWindowToScreen(window, kWindowStructureRgn, kWindowConstrainMayResize, &small, nullptr), noErr);
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(small));
}

TEST_F(WindowGeometryTest, IdealZoomFitsTheScreenAndReturns)
{
    const WindowRef window = Open();
    // Far larger than a screen, so the zoom is cut to the area for windows, and it is the
    // structure, title bar included, that fills it.
    Point ideal = At(20000, 20000);
    ASSERT_EQ(ZoomWindowIdeal(window, inZoomOut, &ideal), noErr);
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(Screen()));

    const Rect zoomed = Bounds(window, kWindowContentRgn);
    // The tolerance is lopsided: from 7 pixels left to 6 pixels right of the zoomed place still
    // counts as the standard state. The four offsets lie on either side of both limits.
    for (const int offset : { -8, -7, 6, 7 }) {
        MoveWindow(window, zoomed.left + offset, zoomed.top, false);
        EXPECT_EQ(IsWindowInStandardState(window, nullptr, nullptr), offset >= -7 && offset <= 6) << offset;
    }
    // The loop left the window 7 pixels off its zoomed place. Zooming in still returns it to the
    // content it had before the zoom, so those moves did not replace the remembered user state.
    ZoomWindowIdeal(window, inZoomIn, &ideal);
    EXPECT_EQ(Content(window), EdgesOf(kContent));
}

TEST_F(WindowGeometryTest, AnIdealZoomInWithNoIdealUserStateStaysAndTheMaximumSizeLimitsTheIdealOne)
{
    const WindowRef window = Open();
    Record(window, { kEventWindowZoomed });
    Point ideal = At(100, 100);
    // No zoom out came before, so there is no ideal user state to go back to. The call succeeds
    // and leaves the window where it is.
    EXPECT_EQ(ZoomWindowIdeal(window, inZoomIn, &ideal), noErr);
    EXPECT_EQ(Content(window), EdgesOf(kContent));
    EXPECT_TRUE(fKinds.empty()) << "a zoom to where the window is says nothing";

    On(window, kEventWindowGetMaximumSize, [](EventRef inEvent) {
        // The fractions are dropped, not rounded: 250.6 by 120.9 limits the ideal size of 2000 by
        // 2000 to 250 by 120.
        const PxPoint most { 250.6f, 120.9f };
        return SetEventParameter(inEvent, kEventParamDimensions, typePxPoint, sizeof(most), &most);
    });
    Rect standard {};
    ASSERT_EQ(ComputeIdealStandardState(window, At(2000, 2000), &standard), noErr);
    EXPECT_EQ(standard.right - standard.left, 250);
    EXPECT_EQ(standard.bottom - standard.top, 120);

    // Asked with its ideal size, a window that already has that size where it stands is in its standard state.
    const Point own = At(SInt16(kContent.right - kContent.left), SInt16(kContent.bottom - kContent.top));
    EXPECT_TRUE(IsWindowInStandardState(window, &own, nullptr));
    // A different ideal size makes the answer false, and the rectangle handed back is the standard
    // state worked out for that size, here 150 wide.
    const Point other = At(150, 100);
    Rect answered {};
    EXPECT_FALSE(IsWindowInStandardState(window, &other, &answered));
    EXPECT_EQ(answered.right - answered.left, 150);
}

TEST_F(WindowGeometryTest, AHiddenWindowIsOnlyMarkedBetweenTheEventsAndAShownOneGivesUpTheFocus)
{
    // Make leaves the window hidden, so collapsing has nothing on the screen to take away: the
    // collapsed mark changes, the window stays invisible, and the events are sent all the same.
    const WindowRef hidden = Make();
    Record(hidden, { kEventWindowCollapsing, kEventWindowCollapsed, kEventWindowExpanding, kEventWindowExpanded });
    ASSERT_EQ(CollapseWindow(hidden, true), noErr);
    EXPECT_TRUE(IsWindowCollapsed(hidden));
    EXPECT_FALSE(IsWindowVisible(hidden));
    ASSERT_EQ(CollapseWindow(hidden, false), noErr);
    EXPECT_FALSE(IsWindowCollapsed(hidden));
    // The kinds in the order they came: the pair for collapsing, then the pair for expanding.
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 86, 67, 87, 70 }));

    const WindowRef shown = Open();
    // The window needs the user focus first, or the check after the collapse would prove nothing.
    ASSERT_EQ(SetUserFocusWindow(shown), noErr);
    ASSERT_EQ(CollapseWindow(shown, true), noErr);
    EXPECT_NE(GetUserFocusWindow(), shown);
    ASSERT_EQ(CollapseWindow(shown, false), noErr);
}

TEST_F(WindowGeometryTest, ZoomingRedrawsTheWholeWindowAndSaysSoOnlyWhenTheBoundsChange)
{
    const WindowRef window = OpenPortBased();
    std::vector<WindowPartCode> zooms;
    std::vector<Edges> seen;
    On(window, kEventWindowZoomed, [&](EventRef inEvent) {
        zooms.push_back(Param<WindowPartCode>(inEvent, kEventParamWindowPartCode, typeWindowPartCode));
        seen.push_back(Content(window));
        // Reporting the event as not handled lets the handling behind this handler go on, so the
        // test listens without taking the event away.
        return eventNotHandledErr;
    });
    const Rect standard { 100, 150, 400, 650 };
    ASSERT_EQ(SetWindowStandardState(window, &standard), noErr);
    ASSERT_EQ(SetWindowUserState(window, &kContent), noErr) << "a window without a zoom box has no user state";
    // The standard state is 300 high and 500 wide, so the port's local bounds become 0, 0, 300,
    // 500, and the whole of that is pending, not just the 100 pixels gained on the right.
    ZoomWindow(window, inZoomOut, false);
    EXPECT_EQ(Content(window), EdgesOf(standard));
    EXPECT_EQ(PendingUpdate(window), (Edges { 0, 0, 300, 500 })) << "the whole port is drawn again";
    // The window already stands in its standard state, so this second zoom out adds no entry.
    // Three calls therefore leave two codes.
    ZoomWindow(window, inZoomOut, false);
    ZoomWindow(window, inZoomIn, false);
    EXPECT_EQ(Content(window), EdgesOf(kContent));
    EXPECT_EQ(zooms, (std::vector<WindowPartCode> { inZoomOut, inZoomIn })) << "a zoom to where it is says nothing";
    EXPECT_EQ(seen, (std::vector<Edges> { EdgesOf(standard), EdgesOf(kContent) })) << "told after the move";
}

TEST_F(WindowGeometryTest, CollapsingPassesTheActivationOn)
{
    const WindowRef back = Open(), front = Open();
    Record(front, { kEventWindowCollapsing, kEventWindowCollapsed, kEventWindowExpanding, kEventWindowExpanded });
    ASSERT_EQ(CollapseWindow(front, true), noErr);
    // With the front window minimised, the activation goes to the next window behind it.
    EXPECT_EQ(ActiveNonFloatingWindow(), back);
    // With false the call expands, and the single collapsed window comes back with its own pair of
    // events.
    CollapseAllWindows(false);
    EXPECT_FALSE(IsWindowCollapsed(front));
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 86, 67, 87, 70 }));
}

TEST_F(WindowGeometryTest, NestedUpdatesKeepTheFirstVisibleRegion)
{
    const WindowRef window = OpenPortBased();
    const Rect stale { 10, 20, 30, 40 };
    InvalWindowRect(window, &stale);
    // The visible region is narrowed to the stale rectangle here, and the full one is put aside
    // for EndUpdate.
    BeginUpdate(window);
    EXPECT_EQ(Visible(window), EdgesOf(stale));
    // The second BeginUpdate meets an already narrowed region. Had it put that one aside in place
    // of the first, EndUpdate would bring back 10, 20, 30, 40 instead of the whole content.
    BeginUpdate(window);
    EndUpdate(window);
    EXPECT_EQ(Visible(window), (Edges { 0, 0, 300, 400 }));
}

TEST_F(WindowGeometryTest, AReshapeRepaintsOnlyWhatTheOldAndNewShapesDisagreeOn)
{
    const WindowRef window = OpenPortBased();
    // The shape is the same before and after, so old and new disagree nowhere and the update
    // region stays empty.
    EXPECT_EQ(ReshapeCustomWindow(window), noErr);
    const Edges unchanged = PendingUpdate(window);
    EXPECT_TRUE(unchanged[0] == unchanged[2] || unchanged[1] == unchanged[3]) << "the content that stayed is kept";

    // The width grows from 400 to 500 at an unchanged height, which leaves the strip from 400 to
    // 500 to be drawn.
    SizeWindow(window, 500, 300, true);
    EXPECT_EQ(PendingUpdate(window), (Edges { 0, 400, 300, 500 })) << "only the strip that the window gained";
    EXPECT_EQ(ReshapeCustomWindow(nullptr), errInvalidWindowRef);
}

TEST_F(WindowGeometryTest, TheUpdateRegionChangesOnlyOnAShownWindowAndItsEventGoesWithIt)
{
    // Walks the main event queue without taking events out, and matches class, kind and target
    // window. The loop ends when the iterator gives a null event.
    const auto queuedUpdate = [](WindowRef inWindow) {
        const EventTypeSpec update { kEventClassWindow, kEventWindowUpdate };
        for (EventIterator walk(GetMainEventQueue()); const EventRef event = walk.Next();) {
            WindowRef target = nullptr;
            GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof(target), nullptr, &target);
            if (GetEventClass(event) == update.eventClass && GetEventKind(event) == update.eventKind
                && target == inWindow)
                return true;
        }
        return false;
    };
    // A region counts as empty when either pair of opposite edges coincides, wherever its box may
    // lie.
    const auto nothingPending = [](WindowRef inWindow) {
        const Edges pending = PendingUpdate(inWindow);
        return pending[0] == pending[2] || pending[1] == pending[3];
    };
    const Rect stale { 10, 20, 30, 40 };
    const WindowRef hidden = Make(kWindowNoAttributes);
    // On a hidden window the call succeeds but records nothing, and it queues no update event
    // either.
    EXPECT_EQ(InvalWindowRect(hidden, &stale), noErr);
    EXPECT_TRUE(nothingPending(hidden));
    EXPECT_FALSE(queuedUpdate(hidden));

    const WindowRef window = OpenPortBased();
    const RgnHandle region = NewRgn();
    RectRgn(region, &stale);
    EXPECT_EQ(InvalWindowRgn(window, region), noErr);
    EXPECT_TRUE(queuedUpdate(window));
    // Validating the upper half, 10 to 20, leaves the lower half, 20 to 30, so the update event
    // has to stay in the queue.
    const Rect inside { 10, 20, 20, 40 };
    EXPECT_EQ(ValidWindowRect(window, &inside), noErr);
    EXPECT_EQ(PendingUpdate(window), (Edges { 20, 20, 30, 40 }));
    EXPECT_TRUE(queuedUpdate(window)) << "something is still to be drawn";
    // The region also covers the half that is valid already. Removing it empties the update
    // region, and the queued event goes with the last of it.
    EXPECT_EQ(ValidWindowRgn(window, region), noErr);
    EXPECT_TRUE(nothingPending(window));
    EXPECT_FALSE(queuedUpdate(window));
    Rect given {};
    EXPECT_EQ(EdgesOf(*GetRegionBounds(region, &given)), EdgesOf(stale)) << "the caller's region is left as it was";
    DisposeRgn(region);

    // Opened just before the calls that are misused on purpose, so that what they report can be
    // counted.
    const ReportLog log;
    EXPECT_EQ(InvalWindowRgn(window, nullptr), paramErr);
    EXPECT_EQ(ValidWindowRect(nullptr, &stale), errInvalidWindowRef);
    // OpenPortBased balanced its own pair and no BeginUpdate has followed, so there is no region
    // to bring back. The call reports that once and leaves the visible region as the content.
    EndUpdate(window);
    EXPECT_EQ(std::ranges::count(log.Reports(),
                  std::string("EndUpdate: called without a previous call to BeginUpdate.  Not generally a good idea."),
                  &ReportLog::Report::message),
        1);
    EXPECT_EQ(Visible(window), (Edges { 0, 0, 300, 400 })) << "the visible region is the content again";
}

TEST_F(WindowGeometryTest, TheUpdateAfterAFocusRingWentIsErasedWithTheBackgroundOnce)
{
    const WindowRef window = OpenPortBased();
    const Rect stale { 10, 20, 30, 40 };
    // Paints the rectangle black, then runs an update that draws nothing itself. The pixel at 25,
    // 15 lies inside it, so a black reading means that the update erased nothing.
    const auto paintedBlackAfterUpdate = [&] {
        SetPortWindowPort(window);
        PaintRect(&stale);
        InvalWindowRect(window, &stale);
        BeginUpdate(window);
        EndUpdate(window);
        RGBColor color {};
        GetCPixel(25, 15, &color);
        return color.red == 0 && color.green == 0 && color.blue == 0;
    };
    // The property marks that a focus ring was lost. The next update erases its region with the
    // background and uses the mark up.
    const UInt8 lost = 1;
    ASSERT_EQ(SetWindowSystemProperty(window, kWindowEraseForFocusTag, sizeof lost, &lost), noErr);
    EXPECT_FALSE(paintedBlackAfterUpdate());
    ByteCount size = 0;
    // The mark is gone after a single update, which is why the second round below stays black.
    EXPECT_EQ(GetWindowSystemPropertySize(window, kWindowEraseForFocusTag, &size), errWindowPropertyNotFound);
    EXPECT_TRUE(paintedBlackAfterUpdate()) << "the next update leaves the drawing to the window";
}

TEST_F(WindowGeometryTest, ScrollingMovesPixelsAndThePendingUpdateWithinTheArea)
{
    const WindowRef window = OpenPortBased();
    // The mark reaches from 40 to 100 and ends at the bottom of the area, so a scroll of 25 down
    // pushes part of it over the edge, where it must be clipped.
    const Rect area { 0, 0, 100, 100 }, mark { 40, 10, 100, 20 }, stale { 30, 50, 40, 60 };
    SetPortWindowPort(window);
    PaintRect(&mark);
    InvalWindowRect(window, &stale);

    const RgnHandle uncovered = NewRgn();
    // Because a region is passed for the uncovered strip, the strip is handed to the caller and
    // not added to the update: the pending box is just the old one, moved from 30 to 55.
    ASSERT_EQ(ScrollWindowRect(window, &area, 0, 25, kScrollWindowNoOptions, uncovered), noErr);
    Rect strip {};
    EXPECT_EQ(EdgesOf(*GetRegionBounds(uncovered, &strip)), (Edges { 0, 0, 25, 100 }));
    DisposeRgn(uncovered);
    EXPECT_EQ(PendingUpdate(window), (Edges { 55, 50, 65, 60 }));

    // After the scroll the mark covers 65 to 100. Row 50 was black before and has been
    // overwritten, row 70 came from row 45, and row 110 would be black from row 85 if the scroll
    // were not held to the area.
    for (const auto& [v, black] : { std::pair<SInt16, bool> { 50, false }, { 70, true }, { 110, false } }) {
        RGBColor color {};
        GetCPixel(15, v, &color);
        EXPECT_EQ(color.red == 0, black) << v;
    }
}

TEST_F(WindowGeometryTest, TheLastBackgroundWinsAndFillsWhatAResizeAdds)
{
    const WindowRef window = Make(kWindowStandardHandlerAttribute);
    const RGBColor red { 0xFFFF, 0, 0 };
    SetThemeWindowBackground(window, kThemeBrushSheetBackgroundOpaque, false);
    SetWindowContentColor(window, &red);
    ThemeBrush brush = 0;
    // Setting a content colour drops the theme brush that was set before it, so asking for the
    // brush finds none.
    EXPECT_EQ(_GetWindowThemeBrush(window, &brush), errWindowPropertyNotFound);

    ShowWindow(window);
    // The content starts at 300 across and now ends at 800 instead of 700. The point at 780
    // therefore lies in the part gained and the one at 310 in the part that was there before.
    SizeWindow(window, 500, 300, true);
    fDesk.Run();
    EXPECT_EQ(fDesk.Pixel(At(310, 210)), 0xFFFF0000);
    EXPECT_EQ(fDesk.Pixel(At(780, 210)), 0xFFFF0000);
}

TEST_F(WindowGeometryTest, APaintProcedureLeavesWhatItDidNotPaintToAnUpdate)
{
    const WindowRef window = OpenPortBased();
    struct Painted {
        Rect given {};
        int calls = 0;
    } painted;
    // The procedure notes the region it is given and hands the right half back as not painted. Its
    // last argument is the address given at installation, so the record has to outlive the
    // installed procedure.
    const auto paint = [](GDHandle, GrafPtr, WindowRef, RgnHandle inRegion, RgnHandle outLeft, void* ioPainted) {
        auto& record = *static_cast<Painted*>(ioPainted);
        ++record.calls;
        GetRegionBounds(inRegion, &record.given);
        Rect right = record.given;
        // For a box from 400 to 500 the middle is 450, so the part left over starts there, plus
        // the frame's left width in the coordinates used here.
        right.left = static_cast<SInt16>((right.left + right.right) / 2);
        RectRgn(outLeft, &right);
        return OSStatus { noErr };
    };
    // The only option passed with success is none; 1 is refused before anything is installed.
    EXPECT_EQ(InstallWindowContentPaintProc(window, paint, 1, &painted), paramErr);
    ASSERT_EQ(InstallWindowContentPaintProc(window, paint, kWindowPaintProcOptionsNone, &painted), noErr);

    // The procedure draws in the port of the whole window, below the title bar.
    Rect frame {};
    GetWindowStructureWidths(window, &frame);
    SizeWindow(window, 500, 300, true);
    ASSERT_EQ(painted.calls, 1);
    EXPECT_EQ(EdgesOf(painted.given), (Edges { frame.top, frame.left + 400, frame.top + 300, frame.left + 500 }));
    // The half that was reported as unpainted becomes the pending update, now in local
    // coordinates, without the frame's offsets.
    EXPECT_EQ(PendingUpdate(window), (Edges { 0, 450, 300, 500 }));

    // A null procedure removes the one installed, so the growth below no longer reaches it and the
    // count stays at 1.
    ASSERT_EQ(InstallWindowContentPaintProc(window, nullptr, kWindowPaintProcOptionsNone, &painted), noErr);
    // Shrinking first is what makes the next call a growth; at 500 already, it would gain nothing.
    SizeWindow(window, 400, 300, true);
    SizeWindow(window, 500, 300, true);
    EXPECT_EQ(painted.calls, 1);
    EXPECT_EQ(PendingUpdate(window), (Edges { 0, 400, 300, 500 }));
}

TEST_F(WindowGeometryTest, AContentPatternIsTheWindowsOwnCopy)
{
    const WindowRef window = Make(kWindowStandardHandlerAttribute);
    const RGBColor red { 0xFFFF, 0, 0 }, green { 0, 0xFFFF, 0 };
    SetWindowContentColor(window, &red);
    PixPatHandle pattern = NewPixPat();
    MakeRGBPat(pattern, &green);
    EXPECT_EQ(SetWindowContentPattern(window, nullptr), paramErr);
    ASSERT_EQ(SetWindowContentPattern(window, pattern), noErr);
    // Setting the same handle twice also exercises the replacement of a pattern that is already
    // there.
    ASSERT_EQ(SetWindowContentPattern(window, pattern), noErr);
    // The caller's pattern is disposed of before the window is drawn. The green on the screen can
    // only come from the window's own copy.
    DisposePixPat(pattern);

    RGBColor color {};
    GetWindowContentColor(window, &color);
    // While a pattern is the background, the content colour reads as white and not as the red that
    // was set earlier.
    EXPECT_EQ(std::tie(color.red, color.green, color.blue), std::make_tuple(0xFFFF, 0xFFFF, 0xFFFF));
    ShowWindow(window);
    fDesk.Run();
    EXPECT_EQ(fDesk.Pixel(At(310, 210)), 0xFF00FF00);

    const PixPatHandle copy = NewPixPat();
    EXPECT_EQ(GetWindowContentPattern(window, copy), noErr);
    // A colour replaces the pattern just as the pattern replaced a colour, so the pattern can no
    // longer be found.
    SetWindowContentColor(window, &red);
    EXPECT_EQ(GetWindowContentPattern(window, copy), errWindowPropertyNotFound);
    DisposePixPat(copy);
}

TEST_F(WindowGeometryTest, AScrollWithoutAnUncoveredRegionInvalidatesTheStrip)
{
    const WindowRef window = OpenPortBased();
    const Rect area { 0, 0, 100, 100 };
    // Three refusals: no distance in either direction, an option value that is not accepted, and
    // no area.
    EXPECT_EQ(ScrollWindowRect(window, &area, 0, 0, kScrollWindowNoOptions, nullptr), paramErr);
    EXPECT_EQ(ScrollWindowRect(window, &area, 0, 10, 4, nullptr), paramErr);
    EXPECT_EQ(ScrollWindowRect(window, nullptr, 0, 10, kScrollWindowNoOptions, nullptr), paramErr);

    // Moving the area 30 to the left uncovers 70 to 100 at its right. With no region to receive
    // the strip, it goes into the window's update region.
    ASSERT_EQ(ScrollWindowRect(window, &area, -30, 0, kScrollWindowNoOptions, nullptr), noErr);
    EXPECT_EQ(PendingUpdate(window), (Edges { 0, 70, 100, 100 }));
}

TEST_F(WindowGeometryTest, AScrollErasesTheStripToTheBackgroundOnlyWhenAskedAndLeavesItToTheCaller)
{
    const WindowRef window = OpenPortBased();
    const Rect area { 0, 0, 100, 100 };
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    SetPortWindowPort(window);
    RGBBackColor(&kRed);
    const auto stripColor = [] {
        RGBColor color {};
        GetCPixel(15, 10, &color);
        return std::make_tuple(color.red, color.green, color.blue);
    };
    // The two rounds differ only in the option. The strip is 25 high, so row 10 lies within it:
    // without erasing, the old black stays there; with it, the port's red background shows.
    for (const auto& [options, erased] :
        { std::pair { kScrollWindowNoOptions, false }, std::pair { kScrollWindowEraseToPortBackground, true } }) {
        // Painted afresh in each round, since the scroll before it may have left red in the strip.
        PaintRect(&area);
        const RgnHandle uncovered = NewRgn();
        ASSERT_EQ(ScrollWindowRect(window, &area, 0, 25, options, uncovered), noErr);
        DisposeRgn(uncovered);
        EXPECT_EQ(stripColor(), erased ? std::make_tuple(0xFFFF, 0, 0) : std::make_tuple(0, 0, 0)) << options;
        // The strip was handed over in the region, so nothing is pending whether or not it was
        // erased.
        const Rect pending = Bounds(window, kWindowUpdateRgn);
        EXPECT_TRUE(EmptyRect(&pending)) << options;
    }
}

TEST_F(WindowGeometryTest, ACascadeSlotIsTakenOnlyByAWindowWithinTenPixels)
{
    Rect frame {};
    GetWindowStructureWidths(Make(), &frame);
    // The first slot is a content origin: the corner of the area for windows moved in by the
    // widths of the frame.
    const Point firstSlot = At(Screen().left + frame.left, Screen().top + frame.top);
    // Offsets of 9 and -10 count the slot as taken and push the placed window one step on; 10 lies
    // just outside and leaves the slot free.
    for (const int away : { 9, -10, 10 }) {
        const WindowRef other = Make(), placed = Make();
        MoveWindow(other, static_cast<SInt16>(firstSlot.h + away), static_cast<SInt16>(firstSlot.v + away), false);
        RepositionWindow(placed, nullptr, kWindowCascadeOnMainScreen);
        // The square around a slot holds its top and left edges, not its bottom and right ones.
        const bool taken = away >= -10 && away < 10;
        EXPECT_EQ(Content(placed)[0], firstSlot.v + (taken ? frame.top + 10 : 0)) << away;
        // Both windows are moved far off, or they would take slots in the next round.
        for (const WindowRef window : { other, placed })
            MoveWindow(window, 3000, 3000, false);
    }
}

TEST_F(WindowGeometryTest, ACascadeGoesOnInTheNextColumnAndGivesUpWhereNoColumnFits)
{
    constexpr Rect kSmall { 0, 0, 200, 200 };
    constexpr int kHalf = 100;
    const WindowRef parent = Open(kStandard, kSmall);
    Rect frame {};
    GetWindowStructureWidths(parent, &frame);
    const Rect screen = Screen();
    const int stepH = frame.left + 10, stepV = frame.top + 10;
    // Puts the parent's structure 300 from the left and the given distance above the bottom of the
    // screen, and returns where its content starts, which is the first slot of its diagonal.
    const auto moveParent = [&](int inBelowBottom) {
        MoveWindowStructure(
            parent, static_cast<SInt16>(screen.left + 300), static_cast<SInt16>(screen.bottom - inBelowBottom));
        return At(screen.left + 300 + frame.left, screen.bottom - inBelowBottom + frame.top);
    };

    // Near the bottom only a few slots of the parent's diagonal keep half of the window on the screen; the parent
    // takes the first of them and other windows the rest.
    const Point first = moveParent(250);
    // With a title bar of 22 the first slot has 228 pixels to the bottom and each step takes 32.
    // Slots 1 to 3 keep 196, 164 and 132, more than half of the window, and the fourth keeps
    // exactly 100 and ends the loop. Hidden windows fill these slots.
    for (int slot = 1; screen.bottom - (first.v + slot * stepV) > kHalf; ++slot) {
        MoveWindow(Make(kStandard, kSmall), static_cast<SInt16>(first.h + slot * stepH),
            static_cast<SInt16>(first.v + slot * stepV), false);
    }
    const WindowRef placed = Make(kStandard, kSmall);
    EXPECT_EQ(RepositionWindow(placed, parent, kWindowCascadeStartAtParentWindowScreen), noErr);
    EXPECT_EQ(Content(placed)[0], screen.top + frame.top);
    // The next column starts again at the top, one window width of 200 and one step further right
    // than the screen's first slot.
    EXPECT_EQ(Content(placed)[1], screen.left + frame.left + (kSmall.right - kSmall.left) + stepH);

    // Where the window fits in no column and no slot was found taken, the search stops at the first slot.
    const Point low = moveParent(kHalf / 2);
    const ReportLog log;
    EXPECT_EQ(RepositionWindow(placed, parent, kWindowCascadeOnParentWindowScreen), noErr);
    // The parent's structure starts 50 above the bottom, less than half of the window, so even the
    // first slot does not fit. The window is put there all the same, and the report says so once.
    EXPECT_EQ(Content(placed)[0], low.v);
    EXPECT_EQ(Content(placed)[1], low.h);
    EXPECT_EQ(
        std::ranges::count(log.Reports(), std::string("window doesn’t fit onscreen!"), &ReportLog::Report::message), 1);
}

TEST_F(WindowGeometryTest, APartialFitNeedsSevenPixelsAndACalculationMovesNothing)
{
    const WindowRef window = Make();
    // Seven visible pixels satisfy a partial fit and the window stays; with six it is moved. The
    // bounds are read again in each round because the window stands where the last round left it.
    for (const int visible : { 7, 6 }) {
        const Rect before = Bounds(window);
        const SInt16 left = static_cast<SInt16>(Screen().right - visible);
        MoveWindowStructure(window, left, before.top);
        EXPECT_EQ(ConstrainWindowToScreen(window, kWindowStructureRgn, kWindowConstrainAllowPartial, nullptr, nullptr),
            noErr);
        EXPECT_EQ(Bounds(window).left == left, visible == 7) << visible;
    }

    const Rect small { 100, 100, 200, 200 };
    const Rect before = Bounds(window);
    // With calculation only, the answer comes back here and the window itself stays put, as the
    // comparison with the earlier bounds shows.
    Rect wanted {};
    EXPECT_EQ(ConstrainWindowToScreen(window, kWindowStructureRgn,
                  kWindowConstrainMoveRegardlessOfFit | kWindowConstrainCalcOnly, &small, &wanted),
        noErr);
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(before));
    // Too wide to fit, it would at least end at the screen's far edge.
    EXPECT_EQ(wanted.right, small.right);
    // The size is kept although it exceeds the rectangle, since no resizing was allowed. The
    // excess therefore hangs out on the left.
    EXPECT_EQ(wanted.right - wanted.left, before.right - before.left);
}

TEST_F(WindowGeometryTest, RequestsThatChangeNothingSendNoBoundsEvent)
{
    const WindowRef back = Open(), window = Open();
    // Puts the other window in front, so that the move below has an activation to make.
    SelectWindow(back);
    Record(window, { kEventWindowBoundsChanging, kEventWindowBoundsChanged });
    const Rect content = Bounds(window, kWindowContentRgn);
    // The position is unchanged and no bounds event comes, yet the last argument still brings the
    // window to the front and makes it active.
    MoveWindow(window, content.left, content.top, true);
    // A size of 0 by 0 leaves the window as it is, without an error event or an empty window.
    SizeWindow(window, 0, 0, true);
    EXPECT_TRUE(fKinds.empty());
    EXPECT_EQ(ActiveNonFloatingWindow(), window);

    // Unlike the move and the resize, this call sends the changing event even for equal bounds,
    // where a handler could still alter them. As nothing changes in the end, no changed event
    // follows.
    SetWindowBounds(window, kWindowContentRgn, &content);
    EXPECT_EQ(fKinds, (std::vector<UInt32> { kEventWindowBoundsChanging }));

    Rect bounds {};
    EXPECT_EQ(GetWindowBounds(nullptr, kWindowStructureRgn, &bounds), paramErr);
    EXPECT_EQ(GetWindowBounds(window, kWindowStructureRgn, nullptr), paramErr);
}

TEST_F(WindowGeometryTest, ThePortsGlobalBoundsAreTheContentAndACodeWithoutAnAreaGivesNothing)
{
    for (const WindowAttributes attributes : { WindowAttributes { kWindowNoAttributes }, kStandard }) {
        const WindowRef window = Open(attributes);
        MoveWindow(window, 120, 90, false);
        EXPECT_EQ(EdgesOf(Bounds(window, kWindowGlobalPortRgn)), Content(window)) << attributes;
        // Filled with values that are not zero, so that the check below shows that the failing
        // call clears the rectangle.
        Rect bounds { 1, 2, 3, 4 };
        EXPECT_NE(GetWindowBounds(window, kWindowTitleProxyIconRgn, &bounds), noErr) << "it has no proxy icon";
        EXPECT_EQ(EdgesOf(bounds), (Edges {})) << attributes;

        const RgnHandle region = NewRgn();
        const Rect area { 5, 6, 25, 46 };
        RectRgn(region, &area);
        WindowData* const data = GetWindowData(window);
        // Both conversions alter the region in place. One after the other they must cancel out,
        // whatever the offset between content and structure is.
        LocalToWindowRegion(data, GetWindowPort(window), region);
        WindowToLocalRegion(data, GetWindowPort(window), region);
        Rect back {};
        EXPECT_EQ(EdgesOf(*GetRegionBounds(region, &back)), EdgesOf(area)) << attributes;
        DisposeRgn(region);
    }
}

TEST_F(WindowGeometryTest, NewPortBoundsMoveOnlyAnUnbufferedPortAndGiveEveryPortItsSizeAndAnOpenClip)
{
    const WindowRef window = Make(kWindowNoAttributes);
    GWorldPtr world = nullptr;
    const Rect frame { 0, 0, 50, 80 };
    ASSERT_EQ(NewGWorld(&world, 32, &frame, nullptr, nullptr, 0), noErr);
    const Rect bounds { 10, 20, 60, 120 };
    const GrafPtr current = GetSkGlobalsThePort();
    // The window's port and an offscreen world are put through the same steps, and the buffered
    // flag decides what is expected of each.
    for (const CGrafPtr port : { GetWindowPort(window), CGrafPtr { world } }) {
        const bool buffered = SkIsPortBuffered(port);
        Rect before {}, after {}, size {}, clip {};
        GetPixBounds(GetPortPixMap(port), &before);
        // The new bounds are 100 wide and 50 high and do not start at zero, so a change of origin
        // and a change of size can both be seen.
        SetPortBounds(port, &bounds);
        GetPixBounds(GetPortPixMap(port), &after);
        GetPortBounds(port, &size);
        EXPECT_EQ(std::pair(size.right - size.left, size.bottom - size.top), std::pair(100, 50)) << buffered;
        EXPECT_EQ(EdgesOf(before) == EdgesOf(after), buffered) << "only an unbuffered port moves";
        const RgnHandle region = NewRgn();
        GetRegionBounds(GetPortClipRegion(port, region), &clip);
        DisposeRgn(region);
        // The clip is opened to the full coordinate range, so it does not hold drawing to the
        // port's former size.
        EXPECT_EQ(EdgesOf(clip), (Edges { -32767, -32767, 32767, 32767 })) << buffered;
        EXPECT_EQ(GetSkGlobalsThePort(), current) << "the current port is given back";
    }
    DisposeGWorld(world);
}

TEST_F(WindowGeometryTest, WithTheContentHiddenWindowsOnlyExpand)
{
    const WindowRef first = Open(), second = Open();
    ASSERT_EQ(CollapseWindow(first, true), noErr);
    // Collapsing a window that is collapsed already succeeds and changes nothing.
    EXPECT_EQ(CollapseWindow(first, true), noErr);
    for (const SystemUIMode mode : { kUIModeContentHidden, kUIModeAllHidden }) {
        ASSERT_EQ(SetSystemUIMode(mode, 0), noErr);
        fDesk.Run();
        // In both modes the collapse is refused with an error and the window stays expanded.
        EXPECT_EQ(CollapseWindow(second, true), -30580) << mode;
        EXPECT_FALSE(IsWindowCollapsed(second));
    }
    // Still in the mode that hides everything: the window minimised beforehand may be expanded.
    EXPECT_EQ(CollapseWindow(first, false), noErr);
    EXPECT_FALSE(IsWindowCollapsed(first));
    // The mode belongs to the whole process, so it is put back before other tests run.
    SetSystemUIMode(kUIModeNormal, 0);
    fDesk.Run();
}

// A window colour table gives the window its last content entry's colour, or else its first entry's, or white.
TEST_F(WindowGeometryTest, AColourTableGivesItsLastContentColourOrItsFirstOrWhite)
{
    constexpr SInt16 kContentPart = 0;
    constexpr RGBColor kRed { 0xFFFF, 0, 0 }, kGreen { 0, 0xFFFF, 0 }, kBlue { 0, 0, 0xFFFF };
    constexpr RGBColor kWhite { 0xFFFF, 0xFFFF, 0xFFFF };
    // In the first case blue beats the earlier green content entry and the red at the front. In
    // the second no part is the content, so the first colour, green, is taken.
    const struct {
        const char* table;
        std::vector<std::pair<SInt16, RGBColor>> entries;
        RGBColor expected;
    } cases[] = {
        { "two content entries", { { 1, kRed }, { kContentPart, kGreen }, { 2, kRed }, { kContentPart, kBlue } },
            kBlue },
        { "no content entry", { { 3, kGreen }, { 4, kRed } }, kGreen },
        { "no entries", {}, kWhite },
    };
    for (const auto& c : cases) {
        BigEndianWriter table;
        // The head of a colour table is a seed, flags and the number of entries less one: 3 for
        // four entries, -1 for none. Each entry is a part code and three 16-bit colour components.
        table.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(static_cast<SInt16>(std::ssize(c.entries) - 1));
        for (const auto& [part, color] : c.entries)
            table.Write<SInt16>(part).Write<RGBColor>(color);
        const std::vector<UInt8> bytes = table.Take();
        Handle handle = nullptr;
        ASSERT_EQ(PtrToHand(bytes.data(), &handle, static_cast<Size>(bytes.size())), noErr);
        const WindowRef window = Make(kWindowNoAttributes);
        SetWinColorFromColorTableResource(window, handle);
        // Disposed of before the colours are read, so the window has to keep what it needs from
        // the table.
        DisposeHandle(handle);

        RGBColor content {};
        EXPECT_EQ(GetWindowContentColor(window, &content), noErr);
        RGBColor back {};
        {
            // GetBackColor reads the current port, so the window's port is made current for this
            // block only.
            const SavedPort saved(GetWindowPort(window));
            GetBackColor(&back);
        }
        for (const RGBColor& color : { content, back }) {
            EXPECT_EQ(std::tie(color.red, color.green, color.blue),
                std::tie(c.expected.red, c.expected.green, c.expected.blue))
                << c.table;
        }
    }
}

// Erasing through a port cannot leave translucent pixels: a window that does not composite is given the opaque sheet
// background for the translucent one, and still answers with the brush that it was given.
TEST_F(WindowGeometryTest, ATranslucentBrushIsOpaqueInAPortAndAWindowWithoutABrushLeavesThePortAsItWas)
{
    for (const WindowAttributes attributes : { kWindowNoAttributes, kWindowCompositingAttribute }) {
        const WindowRef window = Make(attributes);
        ASSERT_EQ(SetThemeWindowBackground(window, kThemeBrushSheetBackgroundTransparent, false), noErr);
        ThemeBrush brush = 0;
        EXPECT_EQ(_GetWindowThemeBrush(window, &brush), noErr);
        EXPECT_EQ(brush, kThemeBrushSheetBackgroundTransparent);
        // The content view is opaque exactly when the window does not composite, although both
        // windows have just answered with the same translucent brush.
        const UInt32 features = GetWindowData(window)->GetContentControl()->GetFeatures();
        EXPECT_EQ((features & kPxViewIsOpaque) != 0, attributes == kWindowNoAttributes) << attributes;
    }

    const WindowRef window = Make(kWindowNoAttributes);
    const RGBColor red { 0xFFFF, 0, 0 }, green { 0, 0xFFFF, 0 };
    ASSERT_EQ(SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false), noErr);
    // The colour takes the place of the dialog brush set on the line before, which leaves the
    // window without a brush.
    ASSERT_EQ(SetWindowContentColor(window, &red), noErr);
    const SavedPort saved(GetWindowPort(window));
    RGBBackColor(&green);
    // With no brush to apply, this succeeds and does nothing, so the green set in the port
    // survives. The call for the text colour reports the missing brush instead.
    EXPECT_EQ(SetThemeBackgroundForWindow(window, 32, true), noErr);
    EXPECT_EQ(SetThemeTextColorForWindow(window, true, 32, true), errWindowPropertyNotFound);
    RGBColor back {};
    GetBackColor(&back);
    EXPECT_EQ(std::tie(back.red, back.green, back.blue), std::tie(green.red, green.green, green.blue));
}

// While the menu bar shows, the area for windows leaves it out, and the launcher bar on whichever edge that stands:
// a bar that hides itself is a thin strip, and one that shows its one tile is higher than it is wide.
TEST_F(WindowGeometryTest, TheAreaForWindowsLeavesOutTheMenuBarAndTheLauncherBarOnItsEdge)
{
    CoreQuayloOrientation orientation = kCoreQuayloOrientationBottom;
    CoreQuayloPinning pinning = 0;
    CoreQuayloGetOrientationAndPinning(&orientation, &pinning);
    const Boolean hides = CoreQuayloGetAutoHideEnabled();
    // The bar's edge and hiding are settings outside this test. Restoring them on leaving the
    // scope covers the early return of a failed assertion too.
    const ScopeExit restore([&] {
        CoreQuayloSetOrientationAndPinning(orientation, pinning);
        CoreQuayloSetAutoHideEnabled(hides);
    });
    const Rect device = (**GetMainDevice()).gdRect;
    const auto available = [] {
        Rect bounds {};
        EXPECT_EQ(GetAvailableWindowPositioningBounds(nullptr, &bounds), noErr);
        return EdgesOf(bounds);
    };

    for (const Boolean autoHides : { true, false }) {
        CoreQuayloSetAutoHideEnabled(autoHides);
        const char* const state = autoHides ? ", hiding" : ", shown";
        for (const CoreQuayloOrientation edge :
            { kCoreQuayloOrientationBottom, kCoreQuayloOrientationLeft, kCoreQuayloOrientationRight }) {
            CoreQuayloSetOrientationAndPinning(edge, pinning);
            DwRect bar {};
            CoreQuayloGetRectAndReason(&bar, nullptr);
            // A bar without any area would make the expected bounds equal on all three edges, so
            // the comparison would show nothing.
            ASSERT_GT(bar.size.width * bar.size.height, 0) << edge << state;
            const int width = int(bar.size.width), height = int(bar.size.height);
            // In the order top, left, bottom, right: the menu bar comes off the top, and the bar's
            // width or height off the one edge where it stands.
            const Edges expected { device.top + GetMBarHeight(),
                device.left + (edge == kCoreQuayloOrientationLeft ? width : 0),
                device.bottom - (edge == kCoreQuayloOrientationBottom ? height : 0),
                device.right - (edge == kCoreQuayloOrientationRight ? width : 0) };
            EXPECT_EQ(available(), expected) << edge << state;

            const OwnedRegion region;
            ASSERT_EQ(GetAvailableWindowPositioningRegion(nullptr, region), noErr);
            // A Point holds the vertical coordinate first, so the middle of the bar is given as y,
            // then x.
            const Point inBar { SInt16(bar.origin.y + bar.size.height / 2), SInt16(bar.origin.x + bar.size.width / 2) };
            EXPECT_FALSE(PtInRgn(inBar, region)) << edge << state;
            EXPECT_FALSE(PtInRgn(Point { 1, 1 }, region)) << edge << state << ": the menu bar";
            EXPECT_TRUE(PtInRgn(Point { SInt16(device.bottom / 2), SInt16(device.right / 2) }, region))
                << edge << state;
        }
    }

    // The loop ended with the bar shown on the right edge. With the menu bar hidden, the area is
    // nevertheless the whole screen, the bar's strip included.
    HideMenuBar();
    const Edges whole = available();
    ShowMenuBar();
    EXPECT_EQ(whole, EdgesOf(device));
}

// The pool lends six regions and makes more when those are out; what comes back beyond six is disposed of, and what
// the pool keeps is lent again empty. The spare for a visible region is lent once; a second loan is a region of its
// own, and only one of the two is kept.
TEST(WorkRegionPoolTest, SixRegionsAreLentAgainEmptyAndTheVisibleRegionSpareOnce)
{
    const Rect box { 0, 0, 10, 10 };
    std::vector<RgnHandle> lent;
    // Runs once more than the pool holds, so the last region is one made on demand. Each is filled
    // with a box, so that finding it empty later proves that it was cleared.
    for (std::size_t count = 0; count <= kWorkRegionPoolSize; ++count)
        RectRgn(lent.emplace_back(GetWorkRgn()), &box);
    // Seven different handles: no region is lent twice while it is out.
    ASSERT_EQ(std::set(lent.begin(), lent.end()).size(), kWorkRegionPoolSize + 1);
    for (const RgnHandle region : lent)
        ReleaseWorkRgn(region);

    std::vector<RgnHandle> again;
    for (std::size_t count = 0; count < kWorkRegionPoolSize; ++count)
        EXPECT_TRUE(EmptyRgn(again.emplace_back(GetWorkRgn())));
    // Compared as sets, because the order in which the pool lends its regions is not part of the
    // rule. The last of the seven was released when six were already back.
    EXPECT_EQ(std::set(again.begin(), again.end()), std::set(lent.begin(), lent.end() - 1))
        << "the seventh region, released to a full pool, is not kept";
    for (const RgnHandle region : again)
        ReleaseWorkRgn(region);

    const RgnHandle spare = GetRgnForSavedVisRgn();
    const RgnHandle second = GetRgnForSavedVisRgn();
    EXPECT_NE(spare, second);
    RectRgn(spare, &box);
    // The order of release matters for the check below: the first one back fills the place for the
    // spare, and the second finds it taken.
    ReleaseSavedVisRgn(spare);
    ReleaseSavedVisRgn(second);
    const RgnHandle next = GetRgnForSavedVisRgn();
    EXPECT_EQ(next, spare);
    // The box put into it before the release is gone, so the spare too is lent empty.
    EXPECT_TRUE(EmptyRgn(next));
    ReleaseSavedVisRgn(next);
}
