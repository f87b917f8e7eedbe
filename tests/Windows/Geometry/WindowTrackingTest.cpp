// Dragging and resizing windows with the mouse.

#include "GeometryFixture.h"

#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Tracking/DragTracker.h"
#include "Windows/Tracking/Pinning.h"
#include "Windows/Tracking/ResizeTracker.h"

#include <new>

// Plays scripted mouse, key and wheel input against open windows and checks where dragging,
// resizing and region outlines leave them. Steps are chained on fDesk and played by Run, while a
// callback given to Then looks at the state halfway through a gesture. A call that tracks the
// mouse until release runs inside Run or Then, so that the steps chained after the press can reach
// it. Expected edges run top, left, bottom, right and start from a content of 200, 300, 500, 700,
// whereas At takes the distance across first. The pinning test needs no window and checks the
// arithmetic alone.
class WindowTrackingTest : public GeometryFixture {
protected:
    // Ten pixels above the content's top edge, so a press here takes hold of the title bar.
    const Point kTitle = At(500, 190);
    // Five pixels in from the content's bottom right corner at 700, 500. The resize keeps that
    // distance: a release at 795, 545 puts the corner at 800, 550.
    const Point kGrowBox = At(695, 495);
};

// Two screens side by side, the right one half as high: the desktop is an L on its side.
TEST(PinningTest, APointOrRectangleGoesToTheNearestScreenOfTheDesktop)
{
    constexpr Rect kLeft { 0, 0, 100, 100 };
    constexpr Rect kRight { 0, 100, 50, 200 };
    const OwnedRegion desktop(kLeft);
    // The union is written back into desktop itself. The const covers the wrapper, not the region
    // behind its handle.
    UnionRgn(desktop, OwnedRegion(kRight), desktop);

    // Right and bottom edges are exclusive, so the last point inside a rectangle ending at 10 is
    // 9. A braced Point gives the vertical value first.
    EXPECT_EQ(PinPtToRect(Rect { 0, 0, 10, 10 }, Point { 10, 20 }), (Point { 9, 9 }));
    EXPECT_EQ(PinPtToRect(kLeft, Point { 40, 50 }), (Point { 40, 50 }));
    EXPECT_EQ(PinPtToRect(kLeft, Point { -5, -7 }), (Point { 0, 0 }));

    EXPECT_EQ(PinRgn(desktop, Point { 30, 150 }), (Point { 30, 150 })) << "inside is left alone";
    // The point lies within the region's bounds but below the right screen, which ends at 50.
    // Going up costs 31 pixels to 49, going left to the other screen at 99 would cost 81, so the
    // shorter way wins.
    EXPECT_EQ(PinRgn(desktop, Point { 80, 180 }), (Point { 49, 180 })) << "up onto the right screen, not across";
    // Here the vertical value 300 is first cut to 99 by the bounds of 100 by 200. That point is
    // already on the left screen, so no second move follows.
    EXPECT_EQ(PinRgn(desktop, Point { 300, 50 }), (Point { 99, 50 })) << "into the bounds first";

    // The whole rectangle must be inside, or all but the pin size may hang out.
    const Rect below { 70, 170, 90, 190 };
    // A pin size equal to the rectangle's own 20 by 20 demands that all of it fits, so its bottom
    // must rise from 90 to the right screen's edge at 50.
    EXPECT_EQ(PinRectRgn(desktop, Point { 20, 20 }, below), (Rect { 30, 170, 50, 190 }));
    // With a pin size of 5 the top may stop at 45, which leaves rows 45 to 49 on the screen and
    // the other 15 hanging out.
    EXPECT_EQ(PinRectRgn(desktop, Point { 5, 5 }, below), (Rect { 45, 170, 65, 190 }));
    const Rect inside { 10, 10, 30, 30 };
    EXPECT_EQ(PinRectRgn(desktop, Point { 20, 20 }, inside), inside);
    const Rect offLeft { 10, -50, 30, -30 };
    // The same rule sideways: the right edge comes to 5, so five columns stay on the screen. The
    // vertical position already fits and must not change.
    EXPECT_EQ(PinRectRgn(desktop, Point { 5, 5 }, offLeft), (Rect { 10, -15, 30, 5 }));
}

TEST_F(WindowTrackingTest, DraggingFollowsTheMouseAndStopsAtTheScreensEdge)
{
    const WindowRef window = Open();
    // Both events are recorded so that the check below proves one start and one completion, in
    // that order, for a whole drag.
    Record(window, { kEventWindowDragStarted, kEventWindowDragCompleted });
    fDesk.Drag(kTitle, At(530, 230)).Run();
    EXPECT_EQ(Content(window), (Edges { 240, 330, 540, 730 }));
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 30, 31 }));

    // The first drag left the content's right edge at 730, so this grips the title bar three
    // pixels from its end. Dragged to the far corner, almost the whole window would leave the
    // screen on the left, which makes the stop visible.
    const Point nearEnd = At(727, 230);
    fDesk.Press(nearEnd).MoveTo(At(0, 0)).Release().Run();
    // Following the pointer exactly would leave only about three pixels of the window. The drag
    // must stop sooner and keep seven, and the top may not pass the screen's top.
    EXPECT_EQ(Bounds(window).right, Screen().left + 7);
    EXPECT_EQ(Bounds(window).top, Screen().top);
}

TEST_F(WindowTrackingTest, ATrackerChoosesTheSoundsOfItsWindowsClass)
{
    // A class may mix the two families of sounds: a utility window grows with the ordinary 'wgro'
    // but meets a boundary with 'udbd', while a floating window takes both from the 'u' set. The
    // rows for drag and grow are therefore not interchangeable.
    const struct {
        WindowClass windowClass;
        bool grow;
        ThemeDragSoundKind window;
        ThemeDragSoundKind boundary;
    } cases[] = {
        { kAlertWindowClass, false, 'dmov', 'wdbd' },
        { kMovableModalWindowClass, false, 'dmov', 'wdbd' },
        { kFloatingWindowClass, false, 'umov', 'udbd' },
        { kUtilityWindowClass, false, 'umov', 'udbd' },
        { kDocumentWindowClass, false, 'wmov', 'wdbd' },
        { kFloatingWindowClass, true, 'ugro', 'udbd' },
        { kUtilityWindowClass, true, 'wgro', 'udbd' },
        { kMovableModalWindowClass, true, 'wgro', 'wdbd' },
        { kDocumentWindowClass, true, 'wgro', 'wdbd' },
    };
    for (const auto& c : cases) {
        WindowData* const window = GetWindowData(Make(kWindowCompositingAttribute, kContent, c.windowClass));
        ASSERT_NE(window, nullptr) << c.windowClass;
        // The trackers are built directly, without any tracking loop, and the sounds are copied
        // out before the temporary tracker is destroyed at the end of the statement.
        const TWindowTracker::ThemeSounds sounds = c.grow ? TResizeTracker(window, kGrowBox, nullptr).GetThemeSounds()
                                                          : TDragTracker(window, kTitle, nullptr).GetThemeSounds();
        EXPECT_EQ(sounds.dragWindow, c.window) << c.windowClass << (c.grow ? " resized" : " dragged");
        EXPECT_EQ(sounds.dragBoundary, c.boundary) << c.windowClass << (c.grow ? " resized" : " dragged");
    }
}

TEST_F(WindowTrackingTest, EscapePutsADraggedWindowBack)
{
    constexpr UInt16 kEscapeKey = 53;
    const WindowRef window = Open();
    // The check in mid-drag proves that the window had really moved. Without it the final
    // comparison would also pass for a drag that never began.
    fDesk.Press(kTitle).MoveTo(At(600, 300)).Then([&] { EXPECT_NE(Content(window), EdgesOf(kContent)); });
    // The pointer moves once more after the key and before the release, so a drag that had only
    // been reset but was still running would carry the window away again.
    fDesk.Key(kEscapeKey).MoveTo(At(620, 320)).Release().Run();
    EXPECT_EQ(Content(window), EdgesOf(kContent));
}

TEST_F(WindowTrackingTest, AnOutlineStandsInForAWindowThatDoesNotResizeLive)
{
    const WindowRef window = Open();
    // The release point lies 100 pixels right of the grow box, so the new right edge is 800 and
    // 799 is the last column inside it.
    const Point edge = At(799, 400);
    // Read before the drag starts, as the outline will cover this very pixel.
    const UInt32 desktop = fDesk.Pixel(edge);
    fDesk.Press(kGrowBox).MoveTo(At(750, 520)).MoveTo(At(795, 545)).Then([&] {
        // Until the release only the outline moves. Its line takes the pixel at 799 but leaves 797
        // showing the desktop, so it is at most two pixels wide there.
        EXPECT_EQ(Content(window), EdgesOf(kContent));
        EXPECT_EQ(fDesk.Pixel(edge), 0xFF595959);
        EXPECT_EQ(fDesk.Pixel(At(797, 400)), desktop);
    });
    fDesk.Release().Run();
    EXPECT_EQ(Content(window), (Edges { 200, 300, 550, 800 }));
    EXPECT_NE(fDesk.Pixel(edge), 0xFF595959);
}

TEST_F(WindowTrackingTest, AnOutlineReleasedOffTheDesktopPutsTheWindowBackWithoutCancelling)
{
    // The menu bar lies outside the desktop: there the outline stands at the window's own bounds again.
    const Point menuBar = At(750, 5);
    const WindowRef window = Open(kWindowResizableAttribute);
    SInt32 size = 0;
    // The press falls outside the window, whose content ends at 700, 500. The resize thus comes
    // from the explicit call and not from a click on the window's own grow box.
    fDesk.MoveTo(At(750, 520)).Press(At(750, 520)).MoveTo(menuBar).Release().Run([&] {
        size = GrowWindow(window, kGrowBox, nullptr);
    });
    // The height sits in the high word and the width in the low word: 300 by 400 is the size the
    // window already had.
    EXPECT_EQ(size, 300 << 16 | 400);

    Rect content {};
    bool ended = false;
    fDesk.MoveTo(At(750, 520)).Press(At(750, 520)).MoveTo(menuBar).Release().Run([&] {
        ended = ResizeWindow(window, kGrowBox, nullptr, &content);
    });
    // The answer is true although the size did not change, so a caller cannot take true to mean
    // that the window was resized.
    EXPECT_TRUE(ended);
    EXPECT_EQ(EdgesOf(content), EdgesOf(kContent));
    EXPECT_EQ(Content(window), EdgesOf(kContent));
}

TEST_F(WindowTrackingTest, AnOutlineTakesTheBoundsOfABoundsChangingHandlerOnlyWhenItHandlesTheEvent)
{
    // The handler keeps the content at its width; its answer decides whether that counts.
    constexpr SInt16 kWidth = kContent.right - kContent.left;
    const Point mouseEdge = At(799, 400);
    for (const OSStatus answer : { OSStatus { noErr }, OSStatus { eventNotHandledErr } }) {
        SCOPED_TRACE(answer);
        const WindowRef window = Open();
        // The handler writes its narrowed bounds into the event in both passes, so the returned
        // status is the one difference between them. It limits the right edge only, which is why
        // the bottom reaches 550 either way.
        On(window, kEventWindowBoundsChanging, [&](EventRef inEvent) {
            Rect bounds = Param<Rect>(inEvent, kEventParamCurrentBounds, typeSkRectangle);
            bounds.right = std::min<SInt16>(bounds.right, bounds.left + kWidth);
            SetEventParameter(inEvent, kEventParamCurrentBounds, typeSkRectangle, sizeof bounds, &bounds);
            return answer;
        });
        const bool handled = answer == noErr;
        fDesk.Press(kGrowBox).MoveTo(At(750, 520)).MoveTo(At(795, 545)).Then([&] {
            // The two sides are compared as booleans: the outline must be at the mouse exactly
            // when the handler's bounds were not taken.
            EXPECT_EQ(fDesk.Pixel(mouseEdge) == 0xFF595959, !handled) << "the outline's right edge follows the mouse";
        });
        fDesk.Release().Run();
        EXPECT_EQ(Content(window), (Edges { 200, 300, 550, handled ? 700 : 800 }));
        // Each pass opens a window of its own at the same place, so this one is taken off the
        // screen before the next pass.
        HideWindow(window);
    }
}

TEST_F(WindowTrackingTest, ALiveResizeKeepsToTheLimits)
{
    const WindowRef window = Open(kStandard | kWindowLiveResizeAttribute);
    const PxSize least { 200, 150 }, most { 450, 900 };
    SetWindowResizeLimits(window, &least, &most);
    // From the grow box the mouse goes 205 right and 395 up, which asks for 605 by -95. The limits
    // turn that into 450 by 150, and since the resize is live the content shows it before the
    // release.
    fDesk.Press(kGrowBox).MoveTo(At(900, 100)).Then([&] {
        EXPECT_EQ(Content(window), (Edges { 200, 300, 350, 750 }));
    });
    fDesk.Release().Run();
}

TEST_F(WindowTrackingTest, GrowWindowOnlyReportsTheSize)
{
    const WindowRef window = Open(kWindowResizableAttribute);
    SInt32 size = 0;
    fDesk.MoveTo(At(715, 505)).Press(At(715, 505)).Release().Run([&] { size = GrowWindow(window, kGrowBox, nullptr); });
    // The pointer is 20 right of and 10 below the start point handed to the call, and that offset
    // is added to 400 by 300. The place of the actual press does not count as the start.
    EXPECT_EQ(size, 310 << 16 | 420);
    EXPECT_EQ(Content(window), EdgesOf(kContent));
}

TEST_F(WindowTrackingTest, AClampOfBothSidesEndsAtTheLimit)
{
    const WindowRef window = Open(kWindowResizableAttribute);
    On(window, kEventWindowGetGrowSides, [](EventRef inEvent) {
        const UInt32 sides = kThemeWindowGrowsLeft | kThemeWindowGrowsRight;
        return SetEventParameter(inEvent, kEventParamWindowGrowSides, typeWindowGrowSides, sizeof(sides), &sides);
    });
    // As size limits the fields are not edges: top and left hold the least height and width,
    // bottom and right the greatest. The least width here is 300.
    const Rect limits { 100, 300, 900, 900 };
    fDesk.MoveTo(At(400, 495)).Click(At(400, 495)).Run([&] { ResizeWindow(window, kGrowBox, &limits, nullptr); });
    // The pointer is 295 left of the start point, so even one side moving alone would ask for a
    // width of 105. With both sides moving, the correction must be shared between them so that the
    // width ends at 300 exactly, neither corrected twice nor too little.
    EXPECT_EQ(Bounds(window).right - Bounds(window).left, 300);
}

TEST_F(WindowTrackingTest, TheBenchmarkRefusesNoStepsAndPutsTheWindowBack)
{
    const WindowRef window = Open(kStandard | kWindowLiveResizeAttribute);
    const PxPerfInfo info { 2, 50 };
    PxPerfResults results {};
    // Zero steps comes first: the call must refuse it and leave the window alone. The valid run
    // then fills results, which the last check reads.
    for (const SInt32 steps : { 0, 3 }) {
        const LiveResizeTestValues values { steps, 200, 200, 320, 320 };
        EXPECT_EQ(PxPerfTestLiveResize(window, &info, &values, &results), steps == 0 ? OSStatus { paramErr } : 0);
        EXPECT_EQ(Content(window), EdgesOf(kContent));
    }
    EXPECT_GT(results.tries, 0);
}

TEST_F(WindowTrackingTest, ARegionsOutlineKeepsToItsAxisAndItsSlop)
{
    const WindowRef window = Open(kWindowNoUpdatesAttribute);
    const Rect box { 10, 10, 50, 50 }, limit { 0, 0, 100, 100 }, slop { 0, 0, 150, 150 };
    SInt32 result = 0;
    // The drag returns only when the button is up, so it runs inside Then, between the press and
    // the steps that move and release. The port is set first because the region and both
    // rectangles are in its local coordinates.
    const auto drag = [&] {
        const RgnHandle region = NewRgn();
        RectRgn(region, &box);
        SetPortWindowPort(window);
        result = DragGrayRgn(region, At(20, 20), &limit, &slop, hAxisOnly, nullptr);
        DisposeRgn(region);
    };
    fDesk.Press(At(320, 220)).Then(drag).MoveTo(At(420, 260)).Release().Run();
    // The pointer ends at local 120, past the limit of 100 but within the slop of 150. It is
    // pinned to 99, 79 from the start at 20, and the vertical half of the result stays zero
    // because of the axis constraint.
    EXPECT_EQ(result, 99 - 20);
    // Local 200 is beyond the slop of 150, so the release counts as outside and no offset is
    // reported.
    fDesk.Press(At(320, 220)).Then(drag).MoveTo(At(500, 260)).Release().Run();
    EXPECT_EQ(result, kMouseUpOutOfSlop);
}

TEST_F(WindowTrackingTest, ARegionDragThatFailsAnswersCancelledForBothCalls)
{
    const WindowRef window = Open(kWindowNoUpdatesAttribute);
    const Rect box { 10, 10, 50, 50 }, limit { 0, 0, 100, 100 }, slop { 0, 0, 150, 150 };
    for (const auto call : { DragGrayRgn, DragTheRgn }) {
        SInt32 result = 0;
        const auto drag = [&] {
            const RgnHandle region = NewRgn();
            RectRgn(region, &box);
            SetPortWindowPort(window);
            // The action procedure throws while the drag is running. The exception must not pass
            // through the call, which has to turn it into the out-of-slop answer. The release at
            // local 40, 30 would otherwise be a valid drag by 20, 10.
            result = call(region, At(20, 20), &limit, &slop, 0, [] { throw std::bad_alloc(); });
            DisposeRgn(region);
        };
        fDesk.Press(At(320, 220)).Then(drag).MoveTo(At(340, 230)).Release().Run();
        EXPECT_EQ(result, kMouseUpOutOfSlop);
    }
}

TEST_F(WindowTrackingTest, ARegionsOutlineShowsWhileItIsDraggedAndLeavesNothingBehind)
{
    const WindowRef window = Open(kWindowNoUpdatesAttribute);
    const Rect box { 10, 10, 50, 50 }, limit { 0, 0, 100, 100 }, slop { 0, 0, 150, 150 };
    fDesk.Run();
    // The action procedure is a plain function pointer, so its lambda can capture nothing and
    // reaches these values as statics. The vector is allocated once and kept, so no destructor
    // runs for it at exit.
    static Rect sScreen;
    static std::vector<UInt32>* const sBefore = new std::vector<UInt32>;
    static bool sShown;
    sScreen = Screen();
    *sBefore = Desk::Pixels(sScreen);
    const auto drag = [&] {
        sShown = false;
        const RgnHandle region = NewRgn();
        RectRgn(region, &box);
        SetPortWindowPort(window);
        // The flag latches: one call that finds the screen changed is enough, and later calls,
        // when the outline may be gone, cannot clear it.
        DragGrayRgn(region, At(20, 20), &limit, &slop, 0, [] { sShown = sShown || Desk::Pixels(sScreen) != *sBefore; });
        DisposeRgn(region);
    };
    // Both ends lie outside the slop, one up and to the left, the other to the right. The point at
    // 360, 240 before them is inside the limit, so there is an outline to show and then to remove.
    for (const Point end : { At(60, 60), At(500, 260) }) {
        fDesk.Press(At(320, 220)).Then(drag).MoveTo(At(360, 240)).MoveTo(end).Release().Run();
        EXPECT_TRUE(sShown);
        EXPECT_EQ(Desk::Pixels(sScreen), *sBefore);
    }
}

TEST_F(WindowTrackingTest, ADragRepaintsNoViewAndALiveResizeOnlyWhatItUncovers)
{
    const WindowRef window = Open(kStandard | kWindowLiveResizeAttribute);
    const Rect place { 10, 10, 30, 90 }, farPlace { 250, 10, 270, 90 };
    ControlRef near = nullptr, far = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &place, KYSTR("Near"), &near), noErr);
    ASSERT_EQ(CreatePushButtonControl(window, &farPlace, KYSTR("Far"), &far), noErr);
    // The pointer is where an earlier test in this process left it, maybe over a button, which its leaving repaints.
    fDesk.MoveTo(kTitle).Run();
    int nearPaints = 0, farPaints = 0;
    const EventTypeSpec draw { kEventClassControl, kEventControlDraw };
    const auto count = [](EventHandlerCallRef, EventRef, void* ioPaints) -> OSStatus {
        ++*static_cast<int*>(ioPaints);
        // Answering that the event was not handled lets the button still draw itself, so counting
        // does not alter what is measured.
        return eventNotHandledErr;
    };
    // Installed after the run above, so the buttons' first drawing is not counted.
    InstallEventHandler(GetControlEventTarget(near), count, 1, &draw, &nearPaints, nullptr);
    InstallEventHandler(GetControlEventTarget(far), count, 1, &draw, &farPaints, nullptr);

    fDesk.Press(kTitle).MoveTo(At(520, 200)).MoveTo(At(560, 240)).MoveTo(At(600, 260)).Release().Run();
    EXPECT_EQ(Content(window), (Edges { 270, 400, 570, 800 }));
    EXPECT_EQ(nearPaints + farPaints, 0);

    // The window has moved by 100 across and 70 down, so its corner is at 800, 570 and this point
    // is again five pixels inside it.
    const Point grow = At(795, 565);
    fDesk.Press(grow).MoveTo(At(805, 565)).MoveTo(At(815, 575)).MoveTo(At(825, 585)).Release().Run();
    EXPECT_EQ(Content(window), (Edges { 270, 400, 590, 830 }));
    EXPECT_EQ(nearPaints, 0);
}

TEST_F(WindowTrackingTest, ACommandDragMovesABackWindowWithoutBringingItForward)
{
    const WindowRef back = Open();
    const WindowRef front = Open(kStandard, { 300, 500, 600, 900 });
    // The second window must really be in front, or the checks after the drag would prove nothing
    // about the order.
    ASSERT_TRUE(IsWindowActive(front));
    // The title point lies above the front window, so the press hits the back one. Hold(0) lets
    // the modifier go again so that it does not affect later input.
    fDesk.Hold(kDwSFlagCommand).Drag(kTitle, At(470, 160)).Hold(0).Run();
    EXPECT_EQ(Content(back), (Edges { 170, 270, 470, 670 }));
    EXPECT_TRUE(IsWindowActive(front));
    EXPECT_FALSE(IsWindowActive(back));
    EXPECT_EQ(FrontNonFloatingWindow(), front);
}

TEST_F(WindowTrackingTest, DragLockCarriesTheWindowUntilTheNextClick)
{
    KyPreferencesSetValue(KYSTR("OrvelWindowDragLock"), KYSTR("1"), kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    const WindowRef window = Open();
    // The click is already released when the pointer moves, yet the window follows by 50 across
    // and 50 down.
    fDesk.Wait(1).Click(kTitle).MoveTo(At(520, 210)).MoveTo(At(550, 240)).Then([&] {
        EXPECT_EQ(Content(window), (Edges { 250, 350, 550, 750 }));
    });
    fDesk.Click(At(550, 240)).MoveTo(At(600, 300)).Run();
    EXPECT_EQ(Content(window), (Edges { 250, 350, 550, 750 }));

    // With the preference taken away, the same click followed by a move must leave the window
    // where it is.
    KyPreferencesSetValue(KYSTR("OrvelWindowDragLock"), nullptr, kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    fDesk.Wait(1).Click(At(550, 240)).MoveTo(At(600, 300)).Run();
    EXPECT_EQ(Content(window), (Edges { 250, 350, 550, 750 }));
}

TEST_F(WindowTrackingTest, InDragLockTheWheelMovesTheWindowAtLeastFivePixels)
{
    KyPreferencesSetValue(KYSTR("OrvelWindowDragLock"), KYSTR("1"), kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    const WindowRef window = Open();
    std::vector<int> tops;
    const auto noteTop = [&] { tops.push_back(Content(window)[0]); };
    // One unit of scrolling is raised to five pixels, so the top goes from 200 to 195. The 12
    // units the other way exceed that minimum and count in full, giving 207. The sideways scroll
    // of 2 is raised to 5 as well.
    fDesk.Wait(1).Click(kTitle).Scroll(1).Then(noteTop).Scroll(-12).Then(noteTop).Scroll(0, 2).Then(
        [&] { EXPECT_EQ(Content(window)[1], kContent.left - 5); });
    // A further click ends the lock, so the window no longer follows the pointer when the test
    // finishes.
    fDesk.Click(kTitle).Run();
    EXPECT_EQ(tops, (std::vector<int> { kContent.top - 5, kContent.top + 7 }));
    KyPreferencesSetValue(KYSTR("OrvelWindowDragLock"), nullptr, kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
}

// A limit keeps the grip within it unless it is about the size of the screen; a window above the menu bar's level
// is not held below the menu bar.
TEST_F(WindowTrackingTest, ADragKeepsToALimitSmallerThanTheScreenAndAWindowAboveTheMenuBarGoesOverIt)
{
    const WindowRef window = Open();
    // The screen less the menu bar and a title bar's height, inset by a few pixels: about the size of the screen.
    const Rect device = (**GetMainDevice()).gdRect;
    const Rect screenSized { SInt16(device.top + GetMBarHeight() + 36), SInt16(device.left + 6),
        SInt16(device.bottom - 6), SInt16(device.right - 6) };
    const Rect narrow { 100, 100, 600, 900 };
    // Negative, as the window starts lower: the distance it can rise before its top meets the
    // screen's top.
    const SInt16 belowMenuBar = Screen().top - Bounds(window).top;
    // If the screen-sized limit were applied, the grip would stop 36 pixels below the menu bar and
    // the window would rise less than without a limit. The narrower one does apply: 1000 is pinned
    // to 899, so the window moves 399 across and 110 down.
    const struct {
        const char* drag;
        const Rect* limit;
        bool aboveTheMenuBar;
        Point to;
        std::pair<int, int> moved; ///< Across and down.
    } drags[] = {
        { "without a limit", nullptr, false, At(500, 2), { 0, belowMenuBar } },
        { "within the screen's size", &screenSized, false, At(500, 2), { 0, belowMenuBar } },
        { "within a narrower one", &narrow, false, At(1000, 300), { 899 - kTitle.h, 300 - kTitle.v } },
        { "above the menu bar", nullptr, true, At(500, 2), { 0, 2 - kTitle.v } },
    };
    for (const auto& d : drags) {
        // Each case moves the window, so it is put back first. The level is also set on every
        // pass, since the title point must start the drag from the same state.
        ASSERT_EQ(SetWindowBounds(window, kWindowContentRgn, &kContent), noErr);
        const SInt32 level = d.aboveTheMenuBar ? DwWindowLevelForKey(kDwMainMenuWindowLevelKey) + 1
                                               : DwWindowLevelForKey(kDwNormalWindowLevelKey);
        ASSERT_EQ(_SetWindowLevel(window, level), noErr);
        const Rect before = Bounds(window);
        fDesk.MoveTo(kTitle).Press(kTitle).MoveTo(d.to).Release().Run([&] { DragWindow(window, kTitle, d.limit); });
        const Rect after = Bounds(window);
        EXPECT_EQ(std::make_pair(after.left - before.left, after.top - before.top), d.moved) << d.drag;
    }
}

// With no preferences the printed test sweeps from 600 by 400 to 1024 by 700 in steps of 42 by 30, then starts again,
// and leaves the window where it was. A window that does not resize live is refused.
TEST_F(WindowTrackingTest, ThePrintedLiveResizeTestSweepsInTenStepsAndRefusesAWindowThatDoesNotResizeLive)
{
    const WindowRef fixed = Open();
    EXPECT_EQ(TestWindowLiveResizePerformance(fixed), windowWrongStateErr);
    const PxPerfInfo info { 1, 0 };
    const LiveResizeTestValues values { 10, 600, 400, 1024, 700 };
    PxPerfResults results {};
    // The other arguments are valid, so the error can come only from the null window.
    EXPECT_EQ(PxPerfTestLiveResize(nullptr, &info, &values, &results), errWindowNotFound);

    const WindowRef window = Open(kStandard | kWindowLiveResizeAttribute);
    std::vector<std::pair<int, int>> sizes;
    On(window, kEventWindowBoundsChanged, [&](EventRef inEvent) {
        const Rect content = Param<Rect>(inEvent, kEventParamCurrentBounds, typeSkRectangle);
        sizes.emplace_back(content.right - content.left, content.bottom - content.top);
        // The handler only records the size and leaves the event to the rest of the chain.
        return eventNotHandledErr;
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(TestWindowLiveResizePerformance(window), noErr);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The measured rates differ from run to run, so just their label is looked for.
    EXPECT_EQ(printed.rfind("Resizing window 100 times\n\tfrom( 600, 400 ) to ( 1024, 700 ) in 10 steps\n", 0), 0u)
        << printed;
    EXPECT_NE(printed.find("\n\trpcs/sec: "), std::string::npos) << printed;
    EXPECT_EQ(Content(window), EdgesOf(kContent));

    // The first change puts the window at its least size, the last puts it back.
    ASSERT_GT(sizes.size(), 12u);
    std::vector<std::pair<int, int>> steps;
    // Starting at 2 leaves out the jump from the least size to the sweep. A step is 424 / 10, cut
    // to 42, by 300 / 10, so the sweep climbs to 1020 by 700 and falls back by 420 and 300. One
    // round has ten rises and one fall, so ten changes that include the fall hold nine rises.
    for (size_t index = 2; index < 12; ++index)
        steps.emplace_back(sizes[index].first - sizes[index - 1].first, sizes[index].second - sizes[index - 1].second);
    EXPECT_EQ(std::ranges::count(steps, std::pair(42, 30)), 9) << "one of ten steps starts the sweep again";
    EXPECT_EQ(std::ranges::count(steps, std::pair(-420, -300)), 1);
}
