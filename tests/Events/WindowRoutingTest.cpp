// Clicks in the frames of windows that are blocked, inactive or in the background, and what the screen tells them.

#include "RoutingFixture.h"

#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventTargetRec.h"
#include "Events/Routing/RoutingInternal.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <algorithm>
#include <array>

#include <cstdlib>
#include <limits>

#include <unistd.h>

namespace {

// Windows that are to show a zoom, collapse or close box are opened with these attributes; one
// opened without them, such as the plain window in the double-click test, has no collapse box.
constexpr WindowAttributes kDocument = kWindowStandardDocumentAttributes;

/// A window's structure, as top, left, bottom and right, moved by some amount.
std::array<int, 4> BoundsOf(WindowRef inWindow, int inDown = 0, int inRight = 0)
{
    Rect bounds {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    // The move is subtracted, so a window that has gone 40 down and 30 right compares equal to the
    // bounds taken before it moved: a top of 140 gives 100 again. An array is returned because it
    // compares with ==, which a plain C Rect does not.
    return { bounds.top - inDown, bounds.left - inRight, bounds.bottom - inDown, bounds.right - inRight };
}

// Every region gets a parent and a sheet of its own. For the two blocked regions the same click is
// repeated once the sheet is hidden, which shows that the sheet stopped the first one and not a
// badly chosen point.
TEST_F(RoutingTest, SheetBlocksOnlyTheContentAndWidgetsOfItsParent)
{
    struct Case {
        WindowRegionCode region;
        UInt32 clickKind;
        // Whether the click arrives at the parent while the sheet is still showing.
        bool reaches;
    };
    const Case cases[] = {
        { kWindowContentRgn, kEventWindowClickContentRgn, false },
        { kWindowCloseBoxRgn, kEventWindowClickCloseRgn, false },
        { kWindowDragRgn, kEventWindowClickDragRgn, true },
        { kWindowGrowRgn, kEventWindowClickResizeRgn, true },
        { kWindowZoomBoxRgn, kEventWindowClickZoomRgn, true },
        { kWindowCollapseBoxRgn, kEventWindowClickCollapseRgn, true },
    };
    for (const Case& c : cases) {
        const WindowRef parent = Open(kDocumentWindowClass, { 100, 100, 400, 400 }, kDocument);
        WindowRef sheet = nullptr;
        const Rect sheetBounds { 0, 0, 80, 200 };
        ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kWindowStandardHandlerAttribute, &sheetBounds, &sheet), noErr);
        // The sheet is not made through Open, so it has to be listed here by hand for the loop at
        // the end of the pass to dispose of it.
        fWindows.push_back(sheet);
        ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
        int clicks = 0;
        // The handler holds a reference to a counter that lives for one pass, so the windows must
        // be disposed of before the pass ends.
        Watch(GetWindowEventTarget(parent), { kEventClassWindow, c.clickKind }, [&](EventRef) { ++clicks; });
        // Below the sheet, where the content is still the parent's own.
        const Point where = c.region == kWindowContentRgn ? Point { 380, 250 } : Middle(parent, c.region);
        fDesk.Click(where).Run();
        EXPECT_EQ(clicks, c.reaches ? 1 : 0) << "region " << c.region;
        // A blocked click leaves the count at 0 and the sheet active. After the sheet is hidden,
        // the click at the same point brings the count to exactly 1.
        if (!c.reaches) {
            EXPECT_EQ(ActiveNonFloatingWindow(), sheet) << "region " << c.region;
            HideSheetWindow(sheet);
            fDesk.Click(where).Run();
            EXPECT_EQ(clicks, 1) << "region " << c.region << " once the sheet has gone";
        }
        // The exchange empties the list before anything is disposed of, so no window of this pass
        // is still listed when the next one opens its own.
        for (const WindowRef window : std::exchange(fWindows, {})) {
            // The second click on the close box may already have closed the parent, and a closed
            // window must not be disposed of again.
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        }
    }
}

// The same drag is made twice, without and with the Command key. A plain one is refused with one
// beep and leaves the window where it was; with Command the window moves, nothing beeps and the
// dialog stays active.
TEST_F(RoutingTest, CommandDragMovesAWindowBehindAModalOne)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef dialog = Open(kMovableModalWindowClass, kRight);
    const auto before = BoundsOf(back);
    const Point title = Middle(back, kWindowDragRgn);
    // The beeps are counted from here, since the total may include beeps from before the test.
    const UInt32 beeps = GetSysBeepCount();

    fDesk.Drag(title, Offset(title, 40, 30)).Run();
    EXPECT_EQ(BoundsOf(back), before);
    EXPECT_EQ(GetSysBeepCount(), beeps + 1);

    // Hold(0) lets the key go again, so that Command does not stay down for later input. The
    // expected number of beeps is still one more than at the start: this drag adds none.
    fDesk.Hold(kDwSFlagCommand).Drag(title, Offset(title, 40, 30)).Hold(0).Run();
    EXPECT_EQ(BoundsOf(back, 40, 30), before);
    EXPECT_EQ(GetSysBeepCount(), beeps + 1);
    EXPECT_EQ(ActiveNonFloatingWindow(), dialog);
}

TEST_F(RoutingTest, InactiveWindowZoomsWithoutActivatingAndActivatesWhenDragged)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef front = Open(kDocumentWindowClass, kRight, kDocument);
    const auto before = BoundsOf(back);

    fDesk.Click(Middle(back, kWindowZoomBoxRgn)).Run();
    EXPECT_NE(BoundsOf(back), before);
    EXPECT_EQ(ActiveNonFloatingWindow(), front);

    // A second click on the zoom box undoes the first, so the drag starts from the bounds held in
    // before and can be checked against them.
    fDesk.Click(Middle(back, kWindowZoomBoxRgn)).Run();
    EXPECT_EQ(BoundsOf(back), before);
    // The point is taken after the window has returned to its first size, since the zoom changed
    // its bounds and may have moved the title bar.
    const Point title = Middle(back, kWindowDragRgn);
    fDesk.Drag(title, Offset(title, 20, 10)).Run();
    EXPECT_EQ(BoundsOf(back, 20, 10), before);
    EXPECT_EQ(ActiveNonFloatingWindow(), back);
}

// Three windows of one class show what decides the outcome: a window without a collapse box
// ignores the double click, one with it collapses alone, and Option takes the other window along.
TEST_F(RoutingTest, TitleDoubleClickMinimisesTheWindowOrWithOptionAllOfItsClass)
{
    const WindowRef other = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef window = Open(kDocumentWindowClass, kRight, kDocument);
    const WindowRef plain = Open(kDocumentWindowClass, { 400, 100, 600, 300 });

    fDesk.DoubleClick(Middle(plain, kWindowDragRgn)).Run();
    EXPECT_FALSE(IsWindowCollapsed(plain)) << "it has no collapse box";
    fDesk.DoubleClick(Middle(window, kWindowDragRgn)).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_FALSE(IsWindowCollapsed(other));

    // The window is opened out and selected again so that the collapse checked below is the work
    // of the Option double click and not left over from the plain one.
    CollapseWindow(window, false);
    SelectWindow(window);
    fDesk.Hold(kDwSFlagOption).DoubleClick(Middle(window, kWindowDragRgn)).Hold(0).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_TRUE(IsWindowCollapsed(other));
}

// The action comes from the user's preference until the application sets one. The steps depend on
// their order: the preference is written before it is first read, then changed and announced, and
// last overruled by the application.
TEST_F(RoutingTest, ATitleDoubleClickMinimisesAsTheUserOrTheApplicationLastChose)
{
    // The action is remembered for the whole process, as the check made before the broadcast
    // shows, so the test needs a process that has not read it yet. A true result means that the
    // test has run there and that nothing is left to do here.
    if (RanInFreshProcess())
        return;
    const auto choose = [](KyTypeRef inMinimizes) {
        KyPreferencesSetValue(KYSTR("OrvelMiniaturizeOnDoubleClick"), inMinimizes, kKyPreferencesAnyApplication,
            kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    };
    // Set up before the first choice is written, so that the preference is taken back even when
    // the test leaves early. It belongs to the user and not to the process, and would otherwise
    // outlive it.
    const ScopeExit forget([&] { choose(nullptr); });
    const WindowRef window = Open(kDocumentWindowClass, kRight, kDocument);
    choose(kKyBooleanFalse);
    fDesk.DoubleClick(Middle(window, kWindowDragRgn)).Run();
    EXPECT_FALSE(IsWindowCollapsed(window)) << "the user turned minimising off";
    EXPECT_EQ(GetWindowDoubleClickAction(), kWindowDoubleClickActionNone);

    choose(kKyBooleanTrue);
    EXPECT_EQ(GetWindowDoubleClickAction(), kWindowDoubleClickActionNone) << "read before the news came";
    // A changed preference is taken up only through this message, and only when the event loop has
    // run: until then the old answer, no action, still stands.
    BroadcastToolboxMessage(kToolboxMessageNoRedisplayAppearanceChanged, nullptr);
    fDesk.Run();
    EXPECT_EQ(GetWindowDoubleClickAction(), kWindowDoubleClickActionMinimize);
    fDesk.DoubleClick(Middle(window, kWindowDragRgn)).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    CollapseWindow(window, false);

    SetWindowDoubleClickAction(kWindowDoubleClickActionZoom);
    const ReportLog log;
    // One past zooming is no valid action. The call is reported as a parameter error and the
    // earlier choice stays in force, so a refused value does not reset the action to a default.
    SetWindowDoubleClickAction(WindowDoubleClickAction(kWindowDoubleClickActionZoom + 1));
    EXPECT_TRUE(log.HasLabel("exception_SetWindowDoubleClickAction_ParamError"));
    EXPECT_EQ(GetWindowDoubleClickAction(), kWindowDoubleClickActionZoom);
    // The window was opened out above but need not be the active one, so it is selected before the
    // last double click. Zooming is stored and given back by the getter, yet the double click
    // collapses nothing.
    SelectWindow(window);
    fDesk.DoubleClick(Middle(window, kWindowDragRgn)).Run();
    EXPECT_FALSE(IsWindowCollapsed(window)) << "only minimising is acted on";
}

// A double click in the title bar collapses a window only if the event names the window that the
// mouse is over and its click count is exactly 2. The refusals are tried first, because the
// accepted release collapses the window.
TEST_F(RoutingTest, ATitleDoubleClickThatNamesAnotherWindowThanTheOneUnderTheMousePasses)
{
    const WindowRef other = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef window = Open(kDocumentWindowClass, kRight, kDocument);
    // The mouse-up is built by hand and sent straight to the window, because input that goes
    // through the desk could not name one window while lying over another. The place is the title
    // bar of window, whichever window is named.
    const auto release = [&](WindowRef inNamed, UInt32 inClicks) {
        return NewEvent(kEventClassMouse, kEventMouseUp)
            .With(kEventParamMouseLocation, Middle(window, kWindowDragRgn))
            .With(kEventParamKeyModifiers, UInt32 { 0 })
            .With(kEventParamWindowRef, inNamed)
            .With(kEventParamWindowPartCode, WindowPartCode { inDrag })
            .With(kEventParamClickCount, inClicks)
            .Send(GetWindowEventTarget(window));
    };

    EXPECT_EQ(release(other, 2), eventNotHandledErr);
    EXPECT_FALSE(IsWindowCollapsed(other));
    EXPECT_FALSE(IsWindowCollapsed(window));
    EXPECT_EQ(release(window, 3), eventNotHandledErr);
    EXPECT_FALSE(IsWindowCollapsed(window));
    EXPECT_EQ(release(window, 2), noErr);
    EXPECT_TRUE(IsWindowCollapsed(window));
}

// The drag part of a metal window is larger than its title bar, so the part code alone does not
// decide whether a double click collapses it: the point must lie in the title bar as well.
TEST_F(RoutingTest, ADoubleClickInTheDragPartOutsideTheTitleBarMinimisesNothing)
{
    const WindowRef window = Open(kDocumentWindowClass, kRight, kDocument | kWindowMetalAttribute);
    Rect titleBar {};
    Rect structure {};
    GetWindowBounds(window, kWindowTitleBarRgn, &titleBar);
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    // The metal frame below the content drags the window, but it is not the title bar.
    const Point below { SInt16(structure.bottom - 2), SInt16((structure.left + structure.right) / 2) };
    WindowRef found = nullptr;
    // These three checks hold the test to its premise. If the point were not in the drag part of
    // this window, or were in its title bar, the absence of a collapse below would prove nothing.
    ASSERT_EQ(FindWindow(below, &found), inDrag);
    ASSERT_EQ(found, window);
    ASSERT_FALSE(PtInRect(below, &titleBar));
    // Both kinds of collapse event add to one counter, so the single check for 0 covers the plain
    // double click and the one with Option.
    int collapses = 0;
    Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowCollapse }, [&](EventRef) { ++collapses; });
    Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowCollapseAll }, [&](EventRef) { ++collapses; });
    const auto before = BoundsOf(window);

    for (const UInt32 modifiers : { UInt32 { 0 }, UInt32 { kDwSFlagOption } }) {
        fDesk.Hold(modifiers).DoubleClick(below).Hold(0).Run();
        EXPECT_FALSE(IsWindowCollapsed(window)) << modifiers;
        EXPECT_EQ(collapses, 0) << modifiers;
    }
    EXPECT_EQ(BoundsOf(window), before) << "nor is it moved";

    // The counter-check: a double click in the real title bar of the same window does collapse it,
    // with one event, so the handlers above were able to hear it.
    fDesk.DoubleClick(Middle(window, kWindowTitleBarRgn)).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_EQ(collapses, 1);
}

TEST_F(RoutingTest, ClickInTheBackgroundBringsTheApplicationBackAndGoesNoFurther)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    int clicks = 0;
    int activations = 0;
    Watch(
        GetWindowEventTarget(window), { kEventClassWindow, kEventWindowClickContentRgn }, [&](EventRef) { ++clicks; });
    Watch(
        GetApplicationEventTarget(), { kEventClassApplication, kEventAppActivated }, [&](EventRef) { ++activations; });
    fDesk.SwitchAway().Run();
    // The handler was in place before the switch, so activations heard up to now are discarded and
    // only the return is counted.
    activations = 0;
    // The first click is used up by the activation: one activation, no content click. The second,
    // at the same point, finds the application in front and reaches the window without activating
    // it again.
    fDesk.Click(kInLeft).Run();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(clicks, 0);
    fDesk.Click(kInLeft).Run();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(clicks, 1);
}

// Leaving the front remembers the active window as the one to activate on return, ahead of the windows in front of it,
// until it closes.
TEST_F(RoutingTest, TheWindowToActivateOnReturnIsTheOneThatWasActiveUntilItCloses)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef front = Open(kDocumentWindowClass, kRight, kDocument);
    fDesk.SwitchAway().Run();
    ASSERT_TRUE(IsAppSuspended());
    // This changes the order of the windows but not the remembered one: back is now in front, yet
    // front is still the answer. Once front is disposed of, the answer falls to the window that is
    // left.
    BringToFront(back);
    EXPECT_EQ(RequestWindowToActivate(), front);
    DisposeWindow(front);
    EXPECT_EQ(RequestWindowToActivate(), back);
}

// Whether a click falls in an instant mouser is the window's to say; where no window is, it does not.
TEST_F(RoutingTest, AnInstantMouserQuestionIsPutToTheWindowUnderTheMouse)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kDocument);
    const EventTypeSpec question { kEventClassApplication, kEventAppIsEventInInstantMouser };
    // The handler says yes without looking at the place. The two different answers below can
    // therefore come only from whether this window was found under the mouse and asked.
    const auto answerYes = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        const Boolean yes = true;
        return SetEventParameter(inEvent, kEventParamIsInInstantMouser, typeBoolean, sizeof(yes), &yes);
    };
    EventHandlerRef answering = nullptr;
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window), answerYes, 1, &question, nullptr, &answering), noErr);
    const ScopeExit remove([&] { RemoveEventHandler(answering); });

    const auto askAt = [](Point inWhere) {
        Ref<EventRef> click;
        // The float position takes the horizontal coordinate first, whereas a Point holds the
        // vertical one first, so the two are swapped here.
        EXPECT_EQ(CreateMouseEvent(kEventMouseDown, 0, { float(inWhere.h), float(inWhere.v) }, 0, click.Out()), noErr);
        // Starts as true, so that the false expected where there is no window must have been
        // written by the call.
        Boolean answer = true;
        EXPECT_EQ(IsEventInInstantMouser(click, &answer), noErr);
        return answer != 0;
    };
    EXPECT_TRUE(askAt(kInLeft));
    EXPECT_FALSE(askAt(kInRight));
    Boolean answer = false;
    EXPECT_EQ(IsEventInInstantMouser(nullptr, &answer), paramErr);
}

// The keys that focus a toolbar or a drawer ask the active document window, and only it, to move its focus there.
TEST_F(RoutingTest, TheToolbarAndDrawerFocusEventsGoToTheActiveDocumentWindowAlone)
{
    const WindowRef behind = Open(kDocumentWindowClass, kLeft, kDocument);
    const WindowRef active = Open(kDocumentWindowClass, kRight, kDocument);
    // One list takes the requests of both windows in the order of their arrival, so a single
    // comparison shows which window was asked, for what, and that the other heard nothing.
    std::vector<std::pair<WindowRef, UInt32>> asked;
    for (const WindowRef window : { behind, active }) {
        for (const UInt32 kind : { kEventWindowFocusToolbar, kEventWindowFocusDrawer }) {
            // The window is captured by value because the handler outlives the loop variable; the
            // list is captured by reference because it outlives the loop.
            Watch(GetWindowEventTarget(window), { kEventClassWindow, kind }, [&, window](EventRef inEvent) {
                EXPECT_EQ(Param<WindowRef>(inEvent, kEventParamDirectObject, typeWindowRef), window);
                asked.emplace_back(window, GetEventKind(inEvent));
            });
        }
    }
    // The application's focus events are sent directly, without the keys that lead to them, so the
    // test covers only the step from the application to its active window.
    for (const UInt32 kind : { kEventAppFocusToolbar, kEventAppFocusDrawer }) {
        Ref<EventRef> focus;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, kind, 0, 0, focus.Out()), noErr);
        SendEventToEventTarget(focus, GetApplicationEventTarget());
    }
    EXPECT_EQ(asked,
        (std::vector<std::pair<WindowRef, UInt32>> {
            { active, kEventWindowFocusToolbar }, { active, kEventWindowFocusDrawer } }));
}

// The click falls where this application has no window while another application is in front. The
// monitor hears it once, marked as monitored, and the application's own target does not hear it at
// all.
TEST_F(RoutingTest, EventMonitorHearsInputMeantForOthers)
{
    std::vector<EventAttributes> heard;
    Watch(GetEventMonitorTarget(), { kEventClassMouse, kEventMouseDown },
        [&](EventRef inEvent) { heard.push_back(GetEventAttributes(inEvent)); });
    int ownClicks = 0;
    Watch(GetApplicationEventTarget(), { kEventClassMouse, kEventMouseDown }, [&](EventRef) { ++ownClicks; });
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    fDesk.SwitchAway().Click(kInRight).Run();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0] & kEventAttributeMonitored);
    EXPECT_EQ(ownClicks, 0);
    EXPECT_TRUE(IsValidWindowPtr(window));
}

namespace {

/// Whichever way the targets keep their handlers, the monitor asks for the kinds that they watch, and for other
/// processes' keys only with the user's leave.
void ExpectTheMonitorToFollowItsHandlers()
{
    // Asks for the connection and its mask anew each time, because the connection comes and goes
    // with the handlers. It may be called only while a handler is installed.
    const auto mask = [] {
        DwSEventMask mask = 0;
        EXPECT_EQ(DwSGetBackgroundEventMask(GetEventMonitorConnection(), &mask), kDwSErrorSuccess);
        return mask;
    };
    // A handler is known by its procedure and its data: each gets data of its own.
    int data[3] = {};
    int* nextData = data;
    // The three handlers share one procedure and are told apart by &data[0], &data[1] and
    // &data[2]. Another call needs another element in data.
    const auto install = [&](EventTypeSpec inType) {
        EventHandlerRef handler = nullptr;
        const auto pass = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
        EXPECT_EQ(InstallEventHandler(GetEventMonitorTarget(), pass, 1, &inType, nextData++, &handler), noErr);
        return handler;
    };
    ASSERT_EQ(GetEventMonitorConnection(), kDwSNullConnectionID);
    // The first handler opens the connection, even though the mask stays 0: having a connection
    // and being allowed to hear a kind of event are separate matters.
    const EventHandlerRef keys = install({ kEventClassKeyboard, kEventRawKeyDown });
    ASSERT_NE(GetEventMonitorConnection(), kDwSNullConnectionID);
    EXPECT_EQ(mask(), 0U) << "another process's keys are heard without access";
    const EventHandlerRef presses = install({ kEventClassMouse, kEventMouseDown });
    // A second handler for the same kind shows that the mask follows the number of handlers and
    // not the last change: mouse presses must stay in it until both have gone.
    const EventHandlerRef morePresses = install({ kEventClassMouse, kEventMouseDown });
    EXPECT_EQ(mask(), DwSEventMask(kDwSAnyMouseDownMask));

    RemoveEventHandler(morePresses);
    EXPECT_EQ(mask(), DwSEventMask(kDwSAnyMouseDownMask)) << "a kind that a handler still watches was dropped";
    // The handler for keys opened the connection but does not own it. It stays open for the one
    // that still watches presses, and closes when that one goes too.
    RemoveEventHandler(keys);
    EXPECT_NE(GetEventMonitorConnection(), kDwSNullConnectionID);
    RemoveEventHandler(presses);
    EXPECT_EQ(GetEventMonitorConnection(), kDwSNullConnectionID) << "the last handler left the connection open";
}

}

TEST_F(RoutingTest, EventMonitorAsksForTheKindsThatItsHandlersWatchWhileAnyIsInstalled)
{
    // Where this file exists the keys of other processes may be heard, so the mask with a key
    // handler would not be 0 as the helper expects.
    if (access(kAccessibilityAccessFile, F_OK) == 0)
        GTEST_SKIP() << "this computer lets every process hear the keys of others";
    ExpectTheMonitorToFollowItsHandlers();
}

TEST_F(RoutingTest, EventMonitorFollowsItsHandlersWhereTargetsKeepAnIndexOfThem)
{
    if (access(kAccessibilityAccessFile, F_OK) == 0)
        GTEST_SKIP() << "this computer lets every process hear the keys of others";
    // The variable has to be set before the fresh process is started, so that the new process
    // finds it in its environment from the beginning. The scope exit takes it away again in this
    // process, whose later tests must not see it.
    setenv("PLEXA_WITHDRAWN_FIXES", "3985360", true);
    const ScopeExit unset([] { unsetenv("PLEXA_WITHDRAWN_FIXES"); });
    if (RanInFreshProcess())
        return;
    // Makes sure that the other way of keeping handlers is really in use; without this check the
    // test could pass by repeating the one before it.
    ASSERT_TRUE(UsesHandlerIndexMode());
    ExpectTheMonitorToFollowItsHandlers();
}

// The same window is clicked twice from the background, first as a utility window and then with
// that attribute cleared. The mark must follow the attribute as it is at the click, not as it was
// earlier in the window's life.
TEST_F(RoutingTest, AClickThatBringsTheApplicationForwardIsMarkedSoOnceAWindowIsNoLongerAUtilityWindow)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    std::vector<bool> activating;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseDown }, [&](EventRef inEvent) {
        // The mark is the activeFlag bit among the key modifiers of the mouse-down, so it is
        // singled out from any keys held.
        activating.push_back(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers) & activeFlag);
    });
    ASSERT_EQ(ChangeWindowAttributes(window, kWindowUtilityAttribute, 0), noErr);
    fDesk.SwitchAway().Click(kInLeft).Run();
    ASSERT_EQ(ChangeWindowAttributes(window, 0, kWindowUtilityAttribute), noErr);
    // Switching back and away again puts the application in the background whatever the first
    // click did, so both clicks start from the same state.
    fDesk.SwitchBack().SwitchAway().Click(kInLeft).Run();
    EXPECT_EQ(activating, (std::vector<bool> { false, true }));
}

TEST_F(RoutingTest, MotionMergesOnlyWithinOneWindow)
{
    Open(kDocumentWindowClass, kLeft);
    Open(kDocumentWindowClass, kRight);
    // Settles the mouse at a known place before the handler is installed, so that this move is not
    // recorded and the first delta has a fixed start.
    fDesk.MoveTo(kInLeft).Run();
    // The four moves are put in the queue without running the loop between them, which leaves them
    // there together to be merged: two over the left window, two over the right one.
    for (const float x : { 210.0f, 220.0f, 500.0f, 510.0f })
        DwSInjectMouseMove({ x, 200 });

    std::vector<std::pair<int, int>> moves;
    Watch(GetApplicationEventTarget(), { kEventClassMouse, kEventMouseMoved }, [&](EventRef inEvent) {
        moves.emplace_back(Param<Point>(inEvent, kEventParamMouseLocation, typeSkPoint).h,
            Param<Point>(inEvent, kEventParamMouseDelta, typeSkPoint).h);
    });
    fDesk.Run();
    // In the left window 210 merges into 220, and the delta of 20 counts from the start at 200. In
    // the right one 500 merges into 510, and 290 counts from the 220 last reported. No distance is
    // lost in merging.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>> { { 220, 20 }, { 510, 290 } }));
}

// The window reaches 1200 across, so it cannot stay where it is on a screen 800 wide. It must be
// moved and not squeezed: its width is still 300 afterwards.
TEST_F(RoutingTest, WindowsKeepToASmallerScreen)
{
    const WindowRef window = Open(kDocumentWindowClass, { 300, 900, 500, 1200 }, kDocument);
    const DwSize size = DwDisplayBounds(DwMainDisplayID()).size;
    int constrained = 0;
    Watch(GetApplicationEventTarget(), { kEventClassApplication, kEventAppAvailableWindowBoundsChanged },
        [&](EventRef) { ++constrained; });
    fDesk.ResizeScreen(800, 600).Run();
    // The bounds are read while the screen is still small. The old size is put back before
    // anything is checked, so a failed check does not leave the small screen behind.
    const auto [top, left, bottom, right] = BoundsOf(window);
    fDesk.ResizeScreen(int(size.width), int(size.height)).Run();
    EXPECT_GE(constrained, 1);
    EXPECT_LE(right, 800);
    EXPECT_LE(bottom, 600);
    EXPECT_EQ(right - left, 300);
}

/// What the launcher bar's move tells the application: where it was and is, on which displays, and why it moved.
struct QuayloChange {
    PxRect before;
    PxRect now;
    // Reaches the application as it stands. In the table of changes below, a bar that grows with
    // reason 1 has the windows told that they may stay partly covered, and with reason 2 it does
    // not.
    UInt32 reason = 1;
    // Sent as both the previous and the current display of the bar, so a change made with this
    // struct never moves the bar from one display to another.
    GDHandle barDevice = GetMainDevice();
};

void SendQuayloChange(const QuayloChange& inChange)
{
    Ref<EventRef> event;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassApplication, kEventAppAvailableWindowBoundsChanged, 0, 0, event.Out()), noErr);
    // The display whose bounds changed is the main one in every event sent here. It agrees with
    // the bar's display unless a test sets barDevice to something else.
    const GDHandle device = GetMainDevice();
    const UInt32 why = kAvailBoundsChangedForQuaylo;
    SetEventParameter(event, kEventParamGDevice, typeGDHandle, sizeof device, &device);
    SetEventParameter(event, kEventParamReason, typeUInt32, sizeof why, &why);
    SetEventParameter(event, kEventParamPreviousQuayloDevice, typeGDHandle, sizeof device, &inChange.barDevice);
    SetEventParameter(event, kEventParamCurrentQuayloDevice, typeGDHandle, sizeof device, &inChange.barDevice);
    SetEventParameter(event, kEventParamPreviousQuayloRect, typePxRect, sizeof(PxRect), &inChange.before);
    SetEventParameter(event, kEventParamCurrentQuayloRect, typePxRect, sizeof(PxRect), &inChange.now);
    SetEventParameter(event, kEventParamQuayloChangedReason, typeUInt32, sizeof(UInt32), &inChange.reason);
    SendEventToEventTarget(event, GetApplicationEventTarget());
}

TEST_F(RoutingTest, TheLauncherBarMovesOnlyTheWindowsOnItsDisplayAndOnlyWhenItTakesMoreRoom)
{
    constexpr WindowConstrainOptions kPartial = kWindowConstrainAllowPartial;
    const WindowRef onScreen = Open(kDocumentWindowClass, kLeft, kDocument);
    // Far to the right of the main display, so that the bar's change is none of its concern; any
    // constrain event it receives fails the test at once.
    const WindowRef offScreen = Open(kDocumentWindowClass, { 100, 20000, 300, 20300 }, kDocument);
    std::vector<WindowConstrainOptions> told;
    Watch(GetWindowEventTarget(onScreen), { kEventClassWindow, kEventWindowConstrain }, [&](EventRef inEvent) {
        told.push_back(GetParamOrZero<WindowConstrainOptions>(inEvent, kEventParamAttributes));
    });
    Watch(GetWindowEventTarget(offScreen), { kEventClassWindow, kEventWindowConstrain },
        [&](EventRef) { ADD_FAILURE() << "a window off the bar's display was told"; });

    // Both bars end at 760: the thin one begins at 720 and the thick one at 700, so going from
    // thin to thick takes 20 more from the windows.
    const PxRect thin { { 0, 720 }, { 800, 40 } }, thick { { 0, 700 }, { 800, 60 } };
    const struct {
        const char* change;
        QuayloChange quaylo;
        // One entry for each constrain event expected. An empty list means that the window is not
        // told at all, whereas a list holding 0 means that it is told once, without leave to stay
        // partly covered.
        std::vector<WindowConstrainOptions> partial;
    } cases[] = {
        { "shrinks", { thick, thin }, {} },
        { "hides", { thick, { { 0, 760 }, { 800, 4 } } }, {} },
        { "grows", { thin, thick }, { kPartial } },
        { "grows over whole windows", { thin, thick, 2 }, { 0 } },
    };
    for (const auto& c : cases) {
        told.clear();
        SendQuayloChange(c.quaylo);
        std::vector<WindowConstrainOptions> partial;
        // The events carry other options too; they are masked out because this table is about the
        // partial one alone.
        for (const WindowConstrainOptions options : told)
            partial.push_back(options & kPartial);
        EXPECT_EQ(partial, c.partial) << c.change;
    }
}

// A window that the growing bar may cover is to keep a strip of its title bar in view, and the front application's
// windows are seen to move.
TEST_F(RoutingTest, ALauncherBarThatGrowsAsksTheWindowsToKeepAStripOfTheirTitleBarsInView)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kDocument);
    Rect titleBar {};
    ASSERT_EQ(GetWindowBounds(window, kWindowTitleBarRgn, &titleBar), noErr);
    std::vector<std::pair<WindowConstrainOptions, Point>> told;
    Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowConstrain }, [&](EventRef inEvent) {
        told.emplace_back(GetParamOrZero<WindowConstrainOptions>(inEvent, kEventParamAttributes),
            Param<Point>(inEvent, kEventParamWindowMinimumConstrainSize, typeSkPoint));
    });
    // The reason and the display are left at their defaults, so this is the same growth from 40 to
    // 60 high that gives the partial option in the test before.
    SendQuayloChange({ { { 0, 720 }, { 800, 40 } }, { { 0, 700 }, { 800, 60 } } });

    ASSERT_EQ(told.size(), 1u);
    constexpr WindowConstrainOptions kAsked =
        kWindowConstrainMoveMinimum | kWindowConstrainUseSpecifiedMinimum | kWindowConstrainUseTransitionWindow;
    // The three options must all be set, but others may come with them, hence the mask before the
    // comparison.
    EXPECT_EQ(told[0].first & kAsked, kAsked);
    EXPECT_EQ(told[0].second.h, 7);
    // The strip must be as high as the title bar of this very window, so the height is compared
    // with the measured bar and not with a fixed number.
    EXPECT_EQ(told[0].second.v, titleBar.bottom - titleBar.top);
}

TEST_F(RoutingTest, ALauncherBarChangeThatNamesAnotherDisplayIsReported)
{
    Open(kDocumentWindowClass, kLeft, kDocument);
    const ReportLog log;
    // Its address serves as a display handle that differs from the main one. As it is both the
    // previous and the current display of the bar, neither half of the reported condition holds.
    static int sElsewhere;
    SendQuayloChange(
        { { { 0, 720 }, { 800, 40 } }, { { 0, 700 }, { 800, 60 } }, 1, reinterpret_cast<GDHandle>(&sElsewhere) });
    // The projection compares the text of each report with the whole message, and the count must
    // be 1: a report missing or repeated fails the test.
    EXPECT_EQ(
        std::ranges::count(log.Reports(), std::string("Plexa: inDevice == previousDevice || inDevice == currentDevice"),
            &ReportLog::Report::text),
        1);
}

TEST_F(RoutingTest, UserInterfaceModeChangeIsItsOwnEvent)
{
    std::vector<UInt32> modes;
    Watch(GetApplicationEventTarget(), { kEventClassApplication, kEventAppSystemUIModeChanged },
        [&](EventRef inEvent) { modes.push_back(GetParamOrZero<UInt32>(inEvent, kEventParamSystemUIMode)); });
    // Both changes are made as steps of one run. The last one returns to the normal mode, so
    // nothing stays hidden for later tests, and each change must bring an event with its own mode.
    fDesk.Then([] { SetSystemUIMode(kUIModeContentHidden, 0); }).Then([] { SetSystemUIMode(kUIModeNormal, 0); }).Run();
    EXPECT_EQ(modes, (std::vector<UInt32> { kUIModeContentHidden, kUIModeNormal }));
}

TEST_F(RoutingTest, FocusKeysMoveBetweenDocumentWindows)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft);
    const WindowRef front = Open(kDocumentWindowClass, kRight);
    int nextDocument = 0;
    Watch(GetApplicationEventTarget(), { kEventClassApplication, kEventAppFocusNextDocumentWindow },
        [&](EventRef) { ++nextDocument; });
    // Control-F4 passes through the application event, which is counted, and makes the back window
    // active. Command-grave below returns to the other window without that event, so the count
    // stays at 1.
    fDesk.Key(kVirtualKeyF4, kDwSFlagControl).Run();
    EXPECT_EQ(nextDocument, 1);
    EXPECT_EQ(ActiveNonFloatingWindow(), back);
    fDesk.Key(kVirtualKeyGrave, kDwSFlagCommand).Run();
    EXPECT_EQ(ActiveNonFloatingWindow(), front);
    EXPECT_EQ(nextDocument, 1);
}

}

TEST_F(RoutingTest, AFocusKeyCaughtAsAHotKeySendsItsEventWithoutAKeyEventOfItsOwn)
{
    Open(kDocumentWindowClass, kLeft, kDocument);
    int sent = 0;
    Watch(GetApplicationEventTarget(), { kEventClassApplication, kEventAppFocusNextDocumentWindow },
        [&](EventRef) { ++sent; });
    const ReportLog reports;
    // As while a menu tracks: the key comes as a hot key, with no key event to take the time from.
    fDesk.Then([] { InstallKeyFocusHotKeys(false); })
        .Key(kVirtualKeyF4, kDwSFlagControl)
        .Then(RemoveKeyFocusHotKeys)
        .Run();
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(reports.HasLabel("GetEventTime_NilEventPassedIn"));
}

TEST_F(RoutingTest, ClickActivationFollowsTheBasicTableAndTheStandardOne)
{
    struct Case {
        WindowPartCode part;
        UInt32 modifiers;
        // Whether the window is marked as modified. It matters to the close box: clicking it in a
        // modified window activates the window first.
        bool modified;
        UInt32 basic;
        UInt32 standard;
    };
    constexpr UInt32 kNone = 0, kCommand = cmdKey;
    // The two answers differ in three rows: the grow box with Command and the two zoom parts,
    // where the basic handler activates the window and the standard one does not.
    constexpr Case kCases[] = {
        { inDrag, kNone, false, kActivateAndHandleClick, kActivateAndHandleClick },
        { inDrag, kCommand, false, kDoNotActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inGrow, kNone, false, kActivateAndHandleClick, kActivateAndHandleClick },
        { inGrow, kCommand, false, kActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inZoomIn, kNone, false, kActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inZoomOut, kNone, false, kActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inGoAway, kNone, false, kDoNotActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inGoAway, kNone, true, kActivateAndHandleClick, kActivateAndHandleClick },
        { inCollapseBox, kNone, false, kDoNotActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inToolbarButton, kNone, false, kDoNotActivateAndHandleClick, kDoNotActivateAndHandleClick },
        { inContent, kNone, false, kActivateAndIgnoreClick, kActivateAndIgnoreClick },
        { inProxyIcon, kNone, false, kActivateAndIgnoreClick, kActivateAndIgnoreClick },
    };
    WindowRef basic = nullptr;
    // Made directly because Open gives a window the standard handler, and this one must answer
    // with the basic handler alone.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kDocument, &kLeft, &basic), noErr);
    fWindows.push_back(basic);
    const WindowRef standard = Open(kDocumentWindowClass, kRight, kDocument);
    const auto ask = [](WindowRef inWindow, const Case& inCase) {
        // Set for every row, so that the mark of a modified row does not carry over to the next
        // one.
        SetWindowModified(inWindow, inCase.modified);
        // This value appears nowhere in the table, so an answer that was never written cannot pass
        // for an expected one.
        ClickActivationResult answer = kDoNotActivateAndIgnoreClick;
        NewEvent event(kEventClassWindow, kEventWindowGetClickActivation);
        event.With(kEventParamDirectObject, inWindow)
            .With(kEventParamWindowDefPart, inCase.part)
            .With(kEventParamKeyModifiers, inCase.modifiers);
        EXPECT_EQ(event.Send(GetWindowEventTarget(inWindow)), noErr);
        ReadParam(event.Get(), kEventParamClickActivation, answer);
        return answer;
    };
    for (const Case& each : kCases) {
        EXPECT_EQ(ask(basic, each), each.basic) << "part " << each.part << ", modifiers " << each.modifiers;
        EXPECT_EQ(ask(standard, each), each.standard) << "part " << each.part << ", modifiers " << each.modifiers;
    }
}

/// Answers a click-activation question with "activate and handle the click": a window's only for its content.
OSStatus TakeContentClicks(EventHandlerCallRef, EventRef inEvent, void*)
{
    // Content is assumed unless a window event says otherwise. A control's question is therefore
    // always answered, while a window's is passed on for any other part.
    WindowPartCode part = inContent;
    if (GetEventClass(inEvent) == kEventClassWindow)
        GetEventParameter(
            inEvent, kEventParamWindowDefPart, typeWindowDefPartCode, nullptr, sizeof(part), nullptr, &part);
    if (part != inContent)
        return eventNotHandledErr;
    const ClickActivationResult answer = kActivateAndHandleClick;
    SetEventParameter(inEvent, kEventParamClickActivation, typeClickActivationResult, sizeof(answer), &answer);
    return noErr;
}

// A click that activates a window is normally lost to its contents. It gets through to the button
// if either the window or the button answers the activation question, and the window becomes
// active in all three passes.
TEST_F(RoutingTest, AClickThatActivatesAWindowReachesItsButtonWhenTheWindowOrTheButtonAsksForIt)
{
    enum class Asker {
        kNobody,
        kWindow,
        kButton
    };
    for (const Asker asker : { Asker::kNobody, Asker::kWindow, Asker::kButton }) {
        const WindowRef back = Open(kDocumentWindowClass, kLeft, kDocument | kWindowCompositingAttribute);
        const Rect bounds { 80, 40, 100, 140 };
        ControlRef button = nullptr;
        ASSERT_EQ(CreatePushButtonControl(back, &bounds, KYSTR("Go"), &button), noErr);
        const WindowRef front = Open(kDocumentWindowClass, kRight, kDocument);
        ASSERT_EQ(ActiveNonFloatingWindow(), front);
        static const EventTypeSpec kAsks[] = { { kEventClassWindow, kEventWindowGetClickActivation },
            { kEventClassControl, kEventControlGetClickActivation } };
        if (asker == Asker::kWindow)
            InstallEventHandler(GetWindowEventTarget(back), TakeContentClicks, 1, &kAsks[0], nullptr, nullptr);
        if (asker == Asker::kButton)
            InstallEventHandler(GetControlEventTarget(button), TakeContentClicks, 1, &kAsks[1], nullptr, nullptr);
        int hits = 0;
        Watch(GetControlEventTarget(button), { kEventClassControl, kEventControlHit }, [&](EventRef) { ++hits; });
        Rect content {};
        GetWindowBounds(back, kWindowContentRgn, &content);
        // The button spans 80 to 100 down and 40 to 140 across within the content, so 90 by 90
        // from the content's corner lies inside it.
        fDesk.Click(Point { SInt16(content.top + 90), SInt16(content.left + 90) }).Run();
        EXPECT_EQ(ActiveNonFloatingWindow(), back) << "asked by " << int(asker);
        EXPECT_EQ(hits, asker == Asker::kNobody ? 0 : 1) << "asked by " << int(asker);
        for (const WindowRef window : std::exchange(fWindows, {}))
            DisposeWindow(window);
    }
}

TEST_F(RoutingTest, ShownBackgroundUtilityWindowsAskForMovesModifiersAndTheWheel)
{
    constexpr UInt32 kUtilityMask = 0x00401020;
    const UInt32 before = GetCurrentEventMask();
    // The bits must be clear at the start, or the test could not tell whether the utility windows
    // brought them or took them away.
    ASSERT_EQ(before & kUtilityMask, 0U);
    const WindowRef first = Open(kUtilityWindowClass, kLeft, kWindowUtilityAttribute);
    const WindowRef second = Open(kUtilityWindowClass, kRight, kWindowUtilityAttribute);
    Open(kDocumentWindowClass, kRight);
    EXPECT_EQ(GetCurrentEventMask(), before | kUtilityMask);
    // The bits belong to the windows as a group: hiding one of two changes nothing, and hiding the
    // last clears them. Showing one again brings them back.
    HideWindow(first);
    EXPECT_EQ(GetCurrentEventMask(), before | kUtilityMask) << "one of them is still shown";
    HideWindow(second);
    EXPECT_EQ(GetCurrentEventMask(), before);
    ShowWindow(first);
    EXPECT_EQ(GetCurrentEventMask(), before | kUtilityMask);
    DisposeWindow(first);
    EXPECT_EQ(GetCurrentEventMask(), before) << "a window that goes is hidden first";
}

// The lists give the exact order of the questions. With the right button the contextual menu is
// offered between the two content events and, as nothing takes it, the click still ends as an
// ordinary content click.
TEST_F(RoutingTest, AContentClickInAPortWindowIsAskedForAsAContentClickAndAContextualOneAsAMenu)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    std::vector<UInt32> kinds;
    for (const UInt32 kind :
        { kEventWindowClickContentRgn, kEventWindowContextualMenuSelect, kEventWindowHandleContentClick })
        Watch(GetWindowEventTarget(window), { kEventClassWindow, kind },
            [&](EventRef inEvent) { kinds.push_back(GetEventKind(inEvent)); });
    fDesk.Click(kInLeft).Run();
    EXPECT_EQ(kinds, (std::vector<UInt32> { kEventWindowClickContentRgn, kEventWindowHandleContentClick }));
    kinds.clear();
    fDesk.Click(kInLeft, Desk::kRight).Run();
    EXPECT_EQ(kinds,
        (std::vector<UInt32> {
            kEventWindowClickContentRgn, kEventWindowContextualMenuSelect, kEventWindowHandleContentClick }));
}

TEST_F(RoutingTest, AWidgetOfAPortWindowSendsItsEventOnlyWhenReleasedInsideAndWithOptionTheOneForAllWindows)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute);
    std::vector<UInt32> kinds;
    for (const UInt32 kind : { kEventWindowClose, kEventWindowCloseAll, kEventWindowCollapse, kEventWindowCollapseAll })
        Watch(GetWindowEventTarget(window), { kEventClassWindow, kind },
            [&](EventRef inEvent) { kinds.push_back(GetEventKind(inEvent)); });
    const Point collapseBox = Middle(window, kWindowCollapseBoxRgn);
    const Point closeBox = Middle(window, kWindowCloseBoxRgn);

    // Pressed in the close box but let go over the content: the press alone must send nothing.
    fDesk.Press(closeBox).MoveTo(kInLeft).Release().Run();
    EXPECT_EQ(kinds, std::vector<UInt32> {});
    fDesk.Hold(kDwSFlagOption).Click(collapseBox).Hold(0).Run();
    // The window does collapse, yet it hears only the event for all windows; no plain collapse
    // event reaches it as well. Closing differs, as the last step shows.
    EXPECT_EQ(kinds, std::vector<UInt32> { kEventWindowCollapseAll });
    EXPECT_TRUE(IsWindowCollapsed(window));
    // Opened out again so that the close box is back at the point measured before the window
    // collapsed. Closing comes last because the window does not survive it.
    CollapseWindow(window, false);
    kinds.clear();
    // Closing all the windows closes each of them.
    fDesk.Hold(kDwSFlagOption).Click(closeBox).Hold(0).Run();
    EXPECT_EQ(kinds, (std::vector<UInt32> { kEventWindowCloseAll, kEventWindowClose }));
    EXPECT_FALSE(IsValidWindowPtr(window));
}

TEST_F(RoutingTest, TheWheelReachesTheEnabledViewUnderItOnceAndPassesOverADisabledOne)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    constexpr Rect kPaneBounds { 0, 0, 150, 150 };
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &kPaneBounds, 0, &pane), noErr);
    int paneSaw = 0;
    int windowSaw = 0;
    constexpr EventTypeSpec kWheel { kEventClassMouse, kEventMouseWheelMoved };
    Watch(GetControlEventTarget(pane), kWheel, [&](EventRef) { ++paneSaw; });
    Watch(GetWindowEventTarget(window), kWheel, [&](EventRef) { ++windowSaw; });
    // What the pane passes comes back up through the window, which then passes it on instead of handing it down again.
    const struct {
        bool enabled;
        int paneSaw;
        // With the pane enabled, the event goes to the window, to the pane and back up to the
        // window, so the window sees it twice. With the pane disabled it is not handed down, and
        // the window sees it once.
        int windowSaw;
    } cases[] = { { true, 1, 2 }, { false, 0, 1 } };
    for (const auto& c : cases) {
        c.enabled ? EnableControl(pane) : DisableControl(pane);
        paneSaw = windowSaw = 0;
        fDesk.MoveTo(kInLeft).Scroll(1).Run();
        EXPECT_EQ(paneSaw, c.paneSaw) << "enabled " << c.enabled;
        EXPECT_EQ(windowSaw, c.windowSaw) << "enabled " << c.enabled;
    }
}

TEST_F(RoutingTest, AControlClickThatReachesTheWindowIsTakenUnlessItIsOnTheRoot)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(window, &root), noErr);
    constexpr Rect kPaneBounds { 0, 0, 150, 150 };
    ControlRef pane = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &kPaneBounds, 0, &pane), noErr);
    // The same click is sent for both controls, with only the direct object changed, so the
    // difference in status is due to the control alone.
    for (const auto& [control, expected] : { std::pair { root, OSStatus { eventNotHandledErr } }, { pane, noErr } }) {
        EventRef click = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlClick, 0, 0, &click), noErr);
        // The event is a plain reference created in each pass, so it is released at the end of
        // that pass, also when a check returns early.
        const ScopeExit release([click] { ReleaseEvent(click); });
        SetEventParameter(click, kEventParamDirectObject, typeControlRef, sizeof(control), &control);
        constexpr PxPoint kWhere { 30, 30 };
        SetEventParameter(click, kEventParamWindowMouseLocation, typePxPoint, sizeof(kWhere), &kWhere);
        constexpr UInt32 kNoModifiers = 0;
        SetEventParameter(click, kEventParamKeyModifiers, typeUInt32, sizeof(kNoModifiers), &kNoModifiers);
        OSStatus status = noErr;
        fDesk.Run([&] { status = SendEventToEventTarget(click, GetWindowEventTarget(window)); });
        EXPECT_EQ(status, expected) << (control == root ? "root" : "pane");
    }
}

// A changed region that the window lies under asks for the constraint; when memory is too short to work out whether
// the window lies under it, the window is constrained all the same.
TEST_F(RoutingTest, AConstraintForAChangedRegionGoesAheadWhenTheOverlapCannotBeWorkedOut)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kDocument, &kLeft, &window), noErr);
    fWindows.push_back(window);
    ShowWindow(window);
    Rect screen {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    // A rectangle of 200 by 200 that starts 200 beyond the bottom right corner of the screen. Both
    // the window and the changed region get these bounds, so the window certainly lies under the
    // region.
    const Rect away { SInt16(screen.bottom + 200), SInt16(screen.right + 200), SInt16(screen.bottom + 400),
        SInt16(screen.right + 400) };
    const OwnedRegion changed;
    RectRgn(changed, &away);

    // In the first pass the count is too large ever to be reached and nothing fails, which gives
    // the ordinary behaviour. In the second the very first counted allocation fails. The window
    // must move in both.
    for (const std::size_t failing : { std::numeric_limits<std::size_t>::max(), std::size_t { 0 } }) {
        // The first pass has brought the window back, so it has to be put off the screen again for
        // the second.
        SetWindowBounds(window, kWindowStructureRgn, &away);
        const auto before = BoundsOf(window);
        // The count starts in an application handler, which runs before the window's own.
        FailingAllocationsFrom memory(failing, FailingAllocations::Failures::kOne);
        NewEvent event(kEventClassWindow, kEventWindowConstrain);
        event.With(kEventParamDirectObject, window)
            .With(kEventParamAvailableBounds, screen)
            .With(kEventParamRgnHandle, RgnHandle { changed });
        EventHandlerRef handler = nullptr;
        const EventTypeSpec type { kEventClassWindow, kEventWindowConstrain };
        // The handler captures nothing, as it has to convert to a plain function pointer; the
        // counter comes in through the data pointer. Returning eventNotHandledErr lets the event
        // go on to the window's own handler.
        const auto begin = [](EventHandlerCallRef, EventRef, void* ioMemory) -> OSStatus {
            static_cast<FailingAllocationsFrom*>(ioMemory)->Begin();
            return eventNotHandledErr;
        };
        InstallEventHandler(GetWindowEventTarget(window), begin, 1, &type, &memory, &handler);
        EXPECT_EQ(event.Send(GetWindowEventTarget(window)), noErr);
        // Counting ends before the handler is removed and the result is checked, so that those
        // steps do not meet a failing allocation.
        memory.End();
        RemoveEventHandler(handler);
        EXPECT_NE(BoundsOf(window), before) << "with allocation " << failing << " failing";
    }
}

TEST_F(RoutingTest, AWindowWithTheBasicHandlerOnlyAnswersSizesAndConstraintsAndTakesTheStandardHandlerOnce)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kDocument, &kLeft, &window), noErr);
    fWindows.push_back(window);
    ShowWindow(window);
    // Sends a window event that names the window and returns its status. The second argument adds
    // further parameters and may be left out, since an empty function is not called.
    const auto send = [&](UInt32 inKind, const std::function<void(NewEvent&)>& inFill = {}) {
        NewEvent event(kEventClassWindow, inKind);
        event.With(kEventParamDirectObject, window);
        if (inFill)
            inFill(event);
        return event.Send(GetWindowEventTarget(window));
    };

    // A limit too large for a point is answered as the largest point rather than as a wrapped, negative one.
    const struct {
        UInt32 kind;
        PxSize limit;
        // A limit is width by height, but a Point is vertical first: 100.7 by 50.9 is answered as
        // 50 down and 100 across, with the fractions cut off. The 70000.5 and 1e30 are beyond
        // 32767 and stop there.
        Point answer;
    } kSizes[] = { { kEventWindowGetMinimumSize, { 100.7f, 50.9f }, { 50, 100 } },
        { kEventWindowGetMaximumSize, { 70000.5f, 40000.9f }, { 32767, 32767 } },
        { kEventWindowGetMaximumSize, { 1e30f, 300.2f }, { 300, 32767 } } };
    for (const auto& each : kSizes) {
        const bool isMinimum = each.kind == kEventWindowGetMinimumSize;
        ASSERT_EQ(
            SetWindowResizeLimits(window, isMinimum ? &each.limit : nullptr, isMinimum ? nullptr : &each.limit), noErr);
        NewEvent size(kEventClassWindow, each.kind);
        size.With(kEventParamDirectObject, window);
        ASSERT_EQ(size.Send(GetWindowEventTarget(window)), noErr);
        Point answer {};
        ASSERT_EQ(ReadParam(size.Get(), kEventParamDimensions, answer), noErr);
        EXPECT_EQ(std::pair(+answer.v, +answer.h), std::pair(+each.answer.v, +each.answer.h))
            << "limit " << each.limit.width << " by " << each.limit.height;
    }
    EXPECT_EQ(send(kEventWindowHidden), eventNotHandledErr) << "others may want to hear of it too";

    // A window wholly off the screen stays there when the launcher bar says it moved nothing, or when the window
    // asks never to be constrained.
    Rect screen {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    const Rect away { SInt16(screen.bottom + 200), SInt16(screen.right + 200), SInt16(screen.bottom + 400),
        SInt16(screen.right + 400) };
    // Puts the window off the screen and tells whether the event brought it back. The event must
    // be answered with noErr even when the window stays, so the status alone does not show what
    // happened.
    const auto constrain = [&](UInt32 inReason) {
        SetWindowBounds(window, kWindowStructureRgn, &away);
        const auto before = BoundsOf(window);
        EXPECT_EQ(
            send(kEventWindowConstrain,
                [&](NewEvent& ioEvent) {
                    ioEvent.With(kEventParamQuayloChangedReason, inReason).With(kEventParamAvailableBounds, screen);
                }),
            noErr);
        return BoundsOf(window) != before;
    };
    EXPECT_FALSE(constrain(1));
    EXPECT_TRUE(constrain(0));
    // Set last because it stays on the window; a reason of 0, which moved the window a moment ago,
    // now leaves it alone.
    ChangeWindowAttributes(window, kWindowNoConstrainAttribute, 0);
    EXPECT_FALSE(constrain(0));

    // The active click-activation question is the standard handler's alone.
    const EventTargetRef target = GetWindowEventTarget(window);
    const auto activeClick = [&] {
        return send(kEventWindowGetActiveClickActivation,
            [](NewEvent& ioEvent) { ioEvent.With(kEventParamWindowDefPart, WindowPartCode { inContent }); });
    };
    EXPECT_EQ(activeClick(), eventNotHandledErr);
    ASSERT_EQ(InstallStandardEventHandler(target), noErr);
    // Installing a second time succeeds but adds nothing: the single removal below is enough to
    // leave the question unanswered again.
    ASSERT_EQ(InstallStandardEventHandler(target), noErr);
    EXPECT_EQ(activeClick(), noErr);
    EXPECT_EQ(RemoveStandardEventHandler(target), noErr);
    EXPECT_EQ(activeClick(), eventNotHandledErr) << "one removal takes away the only standard handler";
    EXPECT_EQ(RemoveStandardEventHandler(target), noErr) << "the window answers every request to remove it";
    EXPECT_EQ(activeClick(), eventNotHandledErr);
    ASSERT_EQ(InstallStandardEventHandler(target), noErr);
    EXPECT_EQ(activeClick(), noErr) << "a removed handler can be installed again";
}

TEST_F(RoutingTest, ATileMenuQuestionThatCannotBeAnsweredKeepsNoReferenceToTheMenu)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kDocument, &kLeft, &window), noErr);
    fWindows.push_back(window);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    const ScopeExit release([&] { ReleaseMenu(menu); });
    ASSERT_EQ(SetWindowQuayloTileMenu(window, menu), noErr);
    // Counted after the window was given the menu, so that whatever the window itself holds is
    // part of the starting number.
    const ItemCount held = GetMenuRetainCount(menu);

    // The count starts in an application handler, which runs before the window's own.
    const auto begin = [](EventHandlerCallRef, EventRef, void* ioMemory) -> OSStatus {
        static_cast<FailingAllocationsFrom*>(ioMemory)->Begin();
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassWindow, kEventWindowGetQuayloTileMenu };
    OSStatus status = memFullErr;
    // Each round lets one more allocation through before all later ones fail, so every point at
    // which the answer can run out of memory is tried in turn. The loop ends with the first round
    // that succeeds.
    for (std::size_t allowed = 0; status != noErr; ++allowed) {
        ASSERT_LT(allowed, 100U) << "the answer never fits in memory";
        MenuRef answer = nullptr;
        {
            // The inner block ends the life of the event before the references are counted below;
            // a reference held by the event would otherwise be taken for a leftover one.
            FailingAllocationsFrom memory(allowed, FailingAllocations::Failures::kAll);
            // With its first few parameters held in the event itself, the answer is the one that asks for memory.
            NewEvent event(kEventClassWindow, kEventWindowGetQuayloTileMenu);
            event.With(kEventParamDirectObject, window)
                .With(kEventParamKeyModifiers, UInt32 { 0 })
                .With(kEventParamMouseLocation, Point {})
                .With(kEventParamAttributes, UInt32 { 0 });
            EventHandlerRef handler = nullptr;
            InstallEventHandler(GetWindowEventTarget(window), begin, 1, &type, &memory, &handler);
            status = event.Send(GetWindowEventTarget(window));
            memory.End();
            RemoveEventHandler(handler);
            if (status == noErr) {
                EXPECT_EQ(ReadParam(event.Get(), kEventParamMenuRef, answer), noErr);
            }
        }
        // The event has gone with its own reference: what is left over is the receiver's.
        EXPECT_EQ(answer, status == noErr ? menu : nullptr);
        // A failed round must leave the count as it was, and the successful one adds exactly the
        // reference that came with the answer, which is released just below.
        EXPECT_EQ(GetMenuRetainCount(menu), held + (status == noErr ? 1 : 0))
            << "with allocation " << allowed << " failing, status " << status;
        if (answer != nullptr)
            ReleaseMenu(answer);
    }
}

// An update sent to a window with the basic handler comes back unhandled and draws nothing. With
// the standard handler the content is drawn once, in the window's own port, and the port current
// before is current again afterwards.
TEST_F(RoutingTest, AnUpdateDrawsTheContentOnlyWithTheStandardHandlerAndLeavesThePortAsItWas)
{
    WindowRef basic = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kDocument, &kLeft, &basic), noErr);
    fWindows.push_back(basic);
    const WindowRef standard = Open(kDocumentWindowClass, kRight, kDocument);
    for (const WindowRef window : { basic, standard }) {
        const bool isStandard = window == standard;
        int drawn = 0;
        // The port is noted while the content is being drawn, because after the update the earlier
        // port is back and the switch can no longer be seen.
        GrafPtr portWhileDrawing = nullptr;
        Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowDrawContent }, [&](EventRef) {
            ++drawn;
            GetPort(&portWhileDrawing);
        });
        GrafPtr before = nullptr;
        GetPort(&before);
        NewEvent update(kEventClassWindow, kEventWindowUpdate);
        update.With(kEventParamDirectObject, window);
        EXPECT_EQ(update.Send(GetWindowEventTarget(window)), isStandard ? noErr : eventNotHandledErr);
        GrafPtr after = nullptr;
        GetPort(&after);
        EXPECT_EQ(after, before) << "standard " << isStandard;
        EXPECT_EQ(drawn, isStandard ? 1 : 0);
        if (isStandard) {
            EXPECT_EQ(portWhileDrawing, GetWindowPort(window)) << "the content is drawn in the window's port";
        }
    }
}
