// What reaches the window server: flushes, shadows, and the answers about places on the screen.
#include "OrderFixture.h"

#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Changes windows through the library, or behind its back on the server, and then checks the other
// side: screen pixels, a port's dirty state, or the server's own record of shape, order, tags and
// type. For the flush tests Paint draws into window A and RunOnePass gives the event loop a
// measured slice of time, so whether a drawing has reached the screen depends on the time that has
// passed since the last flush. Order and elapsed time therefore matter inside these tests, and an
// added pass can change a result. The fade tests at the end collect their callbacks in a record
// that the later passes fill.
constexpr UInt32 kBlack = 0xFF000000;
constexpr UInt32 kWhite = 0xFFFFFFFF;
// Lies 50 pixels below the top and 50 right of the left edge of kBounds, which spans 100 to 200
// down and 100 to 300 across. Windows opened by the fixture all cover it.
constexpr Point kInside { 150, 150 };

// Adds to the fixture the two steps that the flush tests repeat: drawing without flushing, and
// running the loop for a given time.
class ServerWindowTest : public OrderFixture {
protected:
    // Fills window A with one gray: 0 gives kBlack and 0xFFFF gives kWhite. It leaves the drawing
    // in the port, so a pass or _FlushWindow has to follow before Desk::Pixel can show it. A's
    // port stays the current one afterwards.
    void Paint(UInt16 inGray)
    {
        const RGBColor color { inGray, inGray, inGray };
        Rect bounds {};
        // The port has to be set first, because the color and the fill both go to the current
        // port.
        SetPortWindowPort(Window('A'));
        RGBForeColor(&color);
        PaintRect(GetWindowPortBounds(Window('A'), &bounds));
    }

    // The time is in seconds. 0.001 stays well inside the flush interval of 1/31 s, about 0.032,
    // and 0.1 goes well past it; the tests pick one or the other to say whether a held drawing may
    // come due.
    static void RunOnePass(double inSeconds) { KyRunLoopRunInMode(kKyRunLoopDefaultMode, inSeconds, false); }
};

TEST_F(ServerWindowTest, SecondDrawingWaitsForTheFlushTimer)
{
    Open("A");
    // Lets the flushes of opening the window pass, so that the first drawing is not held back by
    // them. No idle pass may be put between this and the drawing: AnIdlePassPutsTheNextFlushOffToo
    // shows that it would delay the flush.
    fDesk.Wait(1).Run();
    Paint(0);
    RunOnePass(0.001);
    EXPECT_EQ(Desk::Pixel(kInside), kBlack);

    // Drawn about a millisecond after the first flush, so the short pass must leave the old black
    // on the screen. The pass of 0.1 s then outlasts the interval and brings up the white.
    Paint(0xFFFF);
    RunOnePass(0.001);
    EXPECT_EQ(Desk::Pixel(kInside), kBlack);
    RunOnePass(0.1);
    EXPECT_EQ(Desk::Pixel(kInside), kWhite);
}

// The screen runs at 60 Hz, so once the event system has started windows flush every 1/31 s: sooner than the two
// ticks that they wait before it starts.
TEST_F(ServerWindowTest, TheFlushIntervalFollowsTheDisplaysRefreshRate)
{
    // The step has to be small against the gap between the two bounds, or the measured time could
    // jump over the upper one. With 60 ticks to a second they are about 0.0323 and 0.0333, some
    // five steps apart.
    constexpr double kStep = 0.0002;
    constexpr double kDerived = 1.0 / 31;
    constexpr double kBeforeStart = 2.0 / kTicksPerSecond;
    Open("A");
    fDesk.Wait(1).Run();
    Paint(0);
    // Read before the pass that flushes, so the measured interval can come out slightly long but
    // not short.
    const double firstFlush = SimulatedClockPeek();
    RunOnePass(0.001);
    ASSERT_EQ(Desk::Pixel(kInside), kBlack);

    Paint(0xFFFF);
    // Gives up after one simulated second. A flush that does not come then fails the upper bound
    // below instead of hanging the test.
    while (Desk::Pixel(kInside) != kWhite && SimulatedClockPeek() < firstFlush + 1)
        RunOnePass(kStep);
    const double interval = SimulatedClockPeek() - firstFlush;
    EXPECT_GE(interval, kDerived);
    EXPECT_LT(interval, kBeforeStart);
}

TEST_F(ServerWindowTest, AnIdlePassPutsTheNextFlushOffToo)
{
    Open("A");
    Paint(0xFFFF);
    fDesk.Wait(1).Run();
    // Nothing is left to draw in this pass, yet it starts the interval anew. Without it the black
    // below would reach the screen in its first short pass, as in
    // SecondDrawingWaitsForTheFlushTimer.
    RunOnePass(0.001);

    Paint(0);
    RunOnePass(0.001);
    EXPECT_EQ(Desk::Pixel(kInside), kWhite);
    RunOnePass(0.1);
    EXPECT_EQ(Desk::Pixel(kInside), kBlack);
}

// A pass in the flush mode asks for the drawing to reach the screen at once, but only once until the display has shown
// it: a second asks in vain until the display's update has completed. The screen is held meanwhile, so that no update
// completes by itself.
TEST_F(ServerWindowTest, ARequiredFlushGoesRoundTheRateLimitOncePerDisplayUpdate)
{
    const Rect box { 10, 10, 20, 20 };
    const CGrafPtr port = [&] {
        Open("A");
        return GetWindowPort(Window('A'));
    }();
    // Marks a small box dirty instead of painting and returns whether the pass flushed it. A pass
    // that is held back leaves the dirt in the port, so the next one that gets through clears
    // both. The flag chooses between the flush mode, which requires a flush, and a plain pass.
    const auto drawAndPass = [&](bool inRequired) {
        SkAddRectToDirtyRegion(port, &box);
        if (inRequired)
            RunCurrentEventLoopInMode(0.001, KYSTR("orvel.plexa.windows.flushmode"), 0);
        else
            RunOnePass(0.001);
        return !SkIsPortBufferDirty(port);
    };
    // Stands in for the display while the screen is held: it sends the completion event by hand,
    // to the same target that the handlers are installed on.
    const auto displayUpdated = [] {
        EventRef completed = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassSystem, kEventSystemDisplayUpdateCompleted, 0, kEventAttributeNone,
                      &completed),
            noErr);
        SendEventToEventTarget(completed, GetApplicationEventTarget());
        ReleaseEvent(completed);
    };
    // A handler of the application's own, so that the library's is not the first and the server announces no update
    // when it is installed.
    const EventTypeSpec completedType { kEventClassSystem, kEventSystemDisplayUpdateCompleted };
    // Answers eventNotHandledErr so that the event goes on to the other handlers of the target.
    EventHandlerRef ours = nullptr;
    InstallEventHandler(
        GetApplicationEventTarget(),
        [](EventHandlerCallRef, EventRef, void*) { return OSStatus { eventNotHandledErr }; }, 1, &completedType,
        nullptr, &ours);
    fDesk.Wait(1).Run();
    // Uses up the free flush and starts the interval. The four passes that follow take about 0.004
    // s together, well short of 1/31 s, so a flush among them cannot come from the timer.
    ASSERT_TRUE(drawAndPass(false));

    ASSERT_EQ(DisableScreenUpdates(), noErr);
    EXPECT_FALSE(drawAndPass(false)) << "a plain pass keeps to the rate limit";
    EXPECT_TRUE(drawAndPass(true)) << "the first required pass goes round it";
    EXPECT_FALSE(drawAndPass(true)) << "a second one waits for the interval";
    displayUpdated();
    EXPECT_TRUE(drawAndPass(true)) << "the display's update lets the next one through";
    EnableScreenUpdates();
    // The handler sits on the application's target, which outlives this test, so it has to be
    // taken off here or later tests would run with it.
    RemoveEventHandler(ours);
}

// The environment is read once per process: the held screen is seen here, and the unheld one in a process that starts
// with the setting.
// The display tells of an update once it has shown it, at its next refresh: a required flush made before that keeps to
// the rate limit, and one made after it, still inside the interval, goes round the limit again.
TEST_F(ServerWindowTest, TheDisplaysUpdateCompletesAtItsNextRefreshNotAtOnce)
{
    // About 0.0167 s, roughly half of the flush interval. That leaves room for a refresh to happen
    // while the rate limit is still in force.
    constexpr double kRefresh = 1.0 / 60;
    const Rect box { 10, 10, 20, 20 };
    const CGrafPtr port = [&] {
        Open("A");
        return GetWindowPort(Window('A'));
    }();
    const auto drawAndPass = [&](bool inRequired) {
        SkAddRectToDirtyRegion(port, &box);
        if (inRequired)
            RunCurrentEventLoopInMode(0.001, KYSTR("orvel.plexa.windows.flushmode"), 0);
        else
            RunOnePass(0.001);
        return !SkIsPortBufferDirty(port);
    };
    fDesk.Wait(1).Run();
    ASSERT_TRUE(drawAndPass(false));
    const double firstFlush = SimulatedClockPeek();
    EXPECT_TRUE(drawAndPass(true)) << "the first required pass goes round the limit";
    EXPECT_FALSE(drawAndPass(true)) << "a second one before the refresh waits for the interval";
    // The screen is not held here, so the display completes its update by itself within this pass,
    // and no event is sent by hand.
    RunOnePass(kRefresh);
    // Two passes of 0.001 s and one of 1/60 s come to about 0.019 s, under the 0.032 s of the
    // interval. Were the interval over, the last check would pass through the timer and say
    // nothing about the refresh.
    ASSERT_LT(SimulatedClockPeek(), firstFlush + 1.0 / 31) << "the interval has not yet passed";
    EXPECT_TRUE(drawAndPass(true)) << "after the refresh a required pass goes round the limit again";
}

TEST_F(ServerWindowTest, ScreenUpdatesAreHeldUnlessTheEnvironmentTurnsHoldingOff)
{
    constexpr const char* kSetting = "PlexkitDisableUpdates";
    // Paints white under a hold, flushes by hand and returns whether the white was seen before the
    // hold ended. Once the hold ends the white must show in either case, so a held drawing is
    // delayed and not lost. A has to be black on the screen beforehand, or the answer would be
    // true for the wrong reason.
    const auto paintsThroughAHold = [&] {
        EXPECT_EQ(DisableScreenUpdates(), noErr);
        Paint(0xFFFF);
        _FlushWindow(Window('A'));
        const bool shown = Desk::Pixel(kInside) == kWhite;
        EXPECT_EQ(EnableScreenUpdates(), noErr);
        EXPECT_EQ(Desk::Pixel(kInside), kWhite);
        return shown;
    };
    Open("A");
    fDesk.Wait(1).Run();
    Paint(0);
    _FlushWindow(Window('A'));
    // The first look at the screen shows it whole, held or not.
    ASSERT_EQ(Desk::Pixel(kInside), kBlack);
    // Taken by the process that starts without the setting: it checks the held case and then sets
    // the variable for the process it starts. That one finds the variable set, skips this block
    // and goes on to the last line.
    if (getenv(kSetting) == nullptr) {
        EXPECT_FALSE(paintsThroughAHold());
        setenv(kSetting, "1", true);
    }
    // True in the process that started the other one. It takes the setting back, so that the tests
    // after this one do not inherit it, and leaves the unheld case to the other process.
    if (RanInFreshProcess()) {
        unsetenv(kSetting);
        return;
    }
    EXPECT_TRUE(paintsThroughAHold());
}

TEST_F(ServerWindowTest, FlushingOneWindowLeavesAHiddenOneAndRefusesWhatIsNoWindow)
{
    Open("A");
    fDesk.Wait(1).Run();
    HideWindow(Window('A'));
    const CGrafPtr port = GetWindowPort(Window('A'));
    const Rect box { 10, 10, 20, 20 };
    SkAddRectToDirtyRegion(port, &box);
    // A hidden window gives noErr as well, so the return value does not tell whether anything was
    // flushed; the port's dirty state does.
    EXPECT_EQ(_FlushWindow(Window('A')), noErr);
    EXPECT_TRUE(SkIsPortBufferDirty(port));

    ShowWindow(Window('A'));
    // Marked again so that the port is dirty whatever showing the window did to it. Otherwise a
    // clean port below could be the work of ShowWindow and not of the flush.
    SkAddRectToDirtyRegion(port, &box);
    EXPECT_EQ(_FlushWindow(Window('A')), noErr);
    EXPECT_FALSE(SkIsPortBufferDirty(port));
    // The address is not null but belongs to no window, so this needs more than a null check to be
    // refused.
    EXPECT_EQ(_FlushWindow(reinterpret_cast<WindowRef>(&fDesk)), errInvalidWindowRef);
}

TEST_F(ServerWindowTest, ThePassFlushesEachWindowThatWasDrawnIn)
{
    Open("AB");
    fDesk.Wait(1).Run();
    const CGrafPtr front = GetWindowPort(Window('A'));
    const CGrafPtr back = GetWindowPort(Window('B'));
    const Rect box { 10, 10, 20, 20 };
    // B is marked from another thread, and the join makes sure that the mark is in place before A
    // is marked and flushed. The pass must find B although the drawing was not done on the thread
    // that runs the loop.
    std::thread([&] { SkAddRectToDirtyRegion(back, &box); }).join();
    SkAddRectToDirtyRegion(front, &box);
    // Flushing A by itself must leave B dirty, as the assertion below requires. Only then does a
    // clean B after the pass show that the pass reached it.
    SkFlushPortBuffer(front, nullptr);
    ASSERT_TRUE(SkIsPortBufferDirty(back));

    RunOnePass(0.001);
    EXPECT_FALSE(SkIsPortBufferDirty(back));
}

TEST_F(ServerWindowTest, HandlerCanHoldRenderingBack)
{
    Open("A", kDocumentWindowClass, kWindowCompositingAttribute);
    fDesk.Run();
    // The handler gets the address of this variable and copies its present value into each event.
    // Changing it to true later changes the reply without a new handler, which is why it has to
    // outlive the events.
    Boolean answer = false;
    const EventTypeSpec type { kEventClassWindow, kEventWindowShouldRender };
    const auto handler = [](EventHandlerCallRef, EventRef inEvent, void* inAnswer) {
        return SetEventParameter(inEvent, kEventParamResult, typeBoolean, sizeof(Boolean), inAnswer);
    };
    InstallEventHandler(GetWindowEventTarget(Window('A')), handler, 1, &type, &answer, nullptr);

    const PxViewRef root = _GetWindowStructureControl(Window('A'));
    PxViewSetNeedsDisplay(root, true);
    fDesk.Run();
    // A refused rendering leaves the view marked. That is why the second run needs only the new
    // answer, and no second PxViewSetNeedsDisplay, to draw it.
    EXPECT_TRUE(PxViewGetNeedsDisplay(root));
    answer = true;
    fDesk.Run();
    EXPECT_FALSE(PxViewGetNeedsDisplay(root));
}

// A window with an OpenGL view goes round the rate limit whenever it renders; another keeps to it.
TEST_F(ServerWindowTest, AWindowWithAnOpenGLViewIsFlushedOnEveryPassInWhichItRenders)
{
    Open("AB", kDocumentWindowClass, kWindowCompositingAttribute);
    const Rect bounds { 10, 10, 60, 110 };
    ControlRef withOpenGL = nullptr;
    ControlRef plain = nullptr;
    ASSERT_EQ(CreateUserPaneControl(Window('A'), &bounds, 0, &withOpenGL), noErr);
    // The two windows and their panes are made alike; this feature on A's pane is what sets them
    // apart.
    ASSERT_EQ(PxViewChangeFeatures(withOpenGL, kPxViewIsOpenGLView, 0), noErr);
    ASSERT_EQ(CreateUserPaneControl(Window('B'), &bounds, 0, &plain), noErr);
    fDesk.Wait(1).Run();
    // Marks the view, runs a short pass and returns whether the port of its window came out clean.
    // A window held back by the rate limit renders into its port but keeps the dirt, which gives
    // false.
    const auto renderAndPass = [](ControlRef inView) {
        PxViewSetNeedsDisplay(inView, true);
        RunOnePass(0.001);
        return !SkIsPortBufferDirty(GetWindowPort(GetControlOwner(inView)));
    };
    // B's first rendering uses its free flush, so the second, a millisecond later, falls inside
    // the interval. A is then asked twice in the same way and must come out clean both times.
    ASSERT_TRUE(renderAndPass(plain));
    EXPECT_FALSE(renderAndPass(plain)) << "a window without one waits for the interval";
    EXPECT_TRUE(renderAndPass(withOpenGL));
    EXPECT_TRUE(renderAndPass(withOpenGL)) << "and does so again";
}

// An application built for an older release flushes on every pass: nothing waits for the flush timer.
TEST_F(ServerWindowTest, AnOldApplicationFlushesOnEveryPass)
{
    constexpr const char* kSetting = "PLEXA_LINKED_RELEASE";
    // Has to be read before setenv, after which the variable is set in both processes. The
    // starting process gets true, the one it starts gets false and runs the body below.
    const bool isParent = getenv(kSetting) == nullptr;
    if (isParent)
        setenv(kSetting, "3", true);
    if (RanInFreshProcess()) {
        // Only a setting made by this test is removed. One that was in the environment from the
        // start is left as it was.
        if (isParent)
            unsetenv(kSetting);
        return;
    }
    Open("A");
    fDesk.Wait(1).Run();
    Paint(0);
    RunOnePass(0.001);
    EXPECT_EQ(Desk::Pixel(kInside), kBlack);
    // Follows the first flush by about a millisecond. SecondDrawingWaitsForTheFlushTimer makes the
    // same two drawings without the setting and still sees black at this point.
    Paint(0xFFFF);
    RunOnePass(0.001);
    EXPECT_EQ(Desk::Pixel(kInside), kWhite) << "the second drawing is not held back";
}

TEST_F(ServerWindowTest, ActiveWindowCastsTheDeeperShadow)
{
    // Ten pixels under the bottom edge of kBounds, at 210 down and 150 across. This is outside the
    // window, so what darkens the pixel is the shadow and not the content.
    const Point below { static_cast<SInt16>(kBounds.bottom + 10), kInside.h };
    // Inverts the lowest byte of the pixel so that a larger number is darker: white gives 0 and
    // black gives 255.
    const auto darkness = [&] { return 0xFF - (Desk::Pixel(below) & 0xFF); };
    // Measured before the window is opened, as the floor that the shadow of the inactive window is
    // compared with.
    const UInt32 bare = darkness();
    Open("A");
    fDesk.Run();
    const UInt32 active = darkness();
    HiliteWindow(Window('A'), false);
    fDesk.Run();
    EXPECT_GT(active, darkness());
    EXPECT_GE(darkness(), bare);
}

TEST_F(ServerWindowTest, ADocumentWindowsShadowFlagsFollowItsStyleHighlightAndOpacity)
{
    Open("DP");
    Open("M", kDocumentWindowClass, kWindowMetalAttribute);
    Open("F", kMovableModalWindowClass);
    // M has to have rounded corners for its rows in the table to apply, so this is checked before
    // any flags are compared.
    Boolean rounded = false;
    GetWindowHasRoundedCorners(Window('M'), &rounded);
    ASSERT_TRUE(rounded);
    for (const char letter : { 'D', 'M', 'F', 'P' })
        _SetWindowShadow(
            Window(letter), letter == 'P' ? kWindowShadowWithoutRim : kWindowShadowWithRim, kWindowNormalShadow);

    // The flags are written as sums to show which part a condition changes. D with all conditions
    // met gets 1 + 8 + 2 = 11. Holding the full shadow back or an alpha of 0.9 takes off the 2,
    // and losing the highlight puts 16 in place of 8 + 2. P, set without a rim, lacks the 1; M
    // lacks the 8 when highlighted; F keeps 1 either way.
    const struct {
        char window;
        bool hilited;
        bool allowFull;
        float alpha;
        DwSShadowFlags flags;
    } cases[] = {
        { 'D', true, true, 1.0f, 1 + 8 + 2 },
        { 'D', true, false, 1.0f, 1 + 8 },
        { 'D', true, true, 0.9f, 1 + 8 },
        { 'D', false, true, 1.0f, 1 + 16 },
        { 'P', true, true, 1.0f, 8 + 2 },
        { 'M', true, true, 1.0f, 1 + 2 },
        { 'M', false, true, 1.0f, 1 },
        { 'F', true, true, 1.0f, 1 },
        { 'F', false, true, 1.0f, 1 },
    };
    for (const auto& each : cases) {
        // Set anew for each row, on the server, where the flags take the opacity from. Without it
        // the 0.9 of the third row would carry over into the next row for D.
        DwSSetWindowAlpha(GetDwSConnectionID(), ServerWindow(each.window), each.alpha);
        EXPECT_EQ(ShadowFlags(GetWindowData(Window(each.window)), each.hilited, each.allowFull), each.flags)
            << each.window << (each.hilited ? " highlighted" : "") << (each.allowFull ? "" : " held back") << " at "
            << each.alpha;
    }
}

TEST_F(ServerWindowTest, ADocumentWindowCastsTheFullShadowWhateverDefinitionDrawsIt)
{
    // Pairs a plain dialog's definition with the document class. The flags expected below are 11,
    // the same as for the highlighted D with a full shadow in the test above, so the class counts
    // here and not the definition.
    const WindowDefSpec plain { kWindowDefProcID, { .procID = kWindowPlainDialogProc } };
    WindowRef custom = nullptr;
    ASSERT_EQ(CreateCustomWindow(&plain, kDocumentWindowClass, kWindowNoAttributes, &kBounds, &custom), noErr);
    _SetWindowShadow(custom, kWindowShadowWithRim, kWindowNormalShadow);
    DwSSetWindowAlpha(GetDwSConnectionID(), GetNativeWindowFromWindowRef(custom), 1.0f);
    EXPECT_EQ(ShadowFlags(GetWindowData(custom), true, true), DwSShadowFlags { 1 + 8 + 2 });
    // The fixture does not know this window, as it was not made by Open, so its destructor would
    // not dispose of it.
    DisposeWindow(custom);
}

TEST_F(ServerWindowTest, ShadowAndBackingCallsReportWhatTheyAreNotGiven)
{
    Open("A");
    WindowData* window = GetWindowData(Window('A'));
    const struct {
        const char* name;
        std::function<void()> call;
        std::string report;
    } cases[] = {
        { "no window for the shadow", [] { AdjustPlatformWindowShadows(nullptr, true); },
            "Plexa: windowObject != NULL" },
        { "a style out of range",
            [&] {
                // One past the style with a rim. The window is used again by no later case, but it
                // is still open, so the style is put back to a valid one within the same call.
                window->SetShadowStyle(kWindowShadowWithRim + 1);
                AdjustPlatformWindowShadows(window, true);
                window->SetShadowStyle(kWindowShadowWithRim);
            },
            "Plexa: windowObject->GetShadowStyle() == kWindowShadowWithoutRim" },
        { "no window for the backing store", [] { ReleasePlatformWindowBackingStoreOnOrderOut(nullptr, true); },
            "Plexa: windowObject !=NULL" },
    };
    for (const auto& c : cases) {
        // A new log for each case, so that the list compared below holds the reports of that call
        // alone.
        const ReportLog log;
        c.call();
        std::vector<std::string> texts;
        for (const ReportLog::Report& report : log.Reports())
            texts.push_back(report.text);
        // Comparing whole lists asks for exactly one report with this text; a second report would
        // fail as well as a missing one.
        EXPECT_EQ(texts, std::vector { c.report }) << c.name;
    }
}

TEST_F(ServerWindowTest, AServerWindowIsMadeAsItsWindowsClassAndAttributesSay)
{
    constexpr UInt32 kIgnoresClicks = 1u << kDwSTagIgnoreForEvents;
    constexpr UInt32 kOpaqueForClicks = 1u << kDwSTagOpaqueForEvents;
    constexpr UInt32 kDesktopOrUtility = 1u << kDwSTagUtility;
    // The server may set other tags too, so only these three are compared.
    constexpr UInt32 kWatched = kIgnoresClicks | kOpaqueForClicks | kDesktopOrUtility;
    // Each row names what the class or the attribute decides. Buffered windows autofill and
    // non-retained ones do not. The desktop and utility classes share one tag although their
    // backing differs, and the two click attributes each set a tag of their own on a plain window.
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        DwSBackingType backing;
        bool autofills;
        UInt32 tags;
    } cases[] = {
        { kDocumentWindowClass, kWindowNoAttributes, kDwSBufferedBackingType, true, 0 },
        { kNonRetainedWindowClass, kWindowNoAttributes, kDwSNonRetainedBackingType, false, 0 },
        { kDesktopWindowClass, kWindowNoAttributes, kDwSNonRetainedBackingType, false, kDesktopOrUtility },
        { kUtilityWindowClass, kWindowNoAttributes, kDwSBufferedBackingType, true, kDesktopOrUtility },
        { kPlainWindowClass, kWindowIgnoreClicksAttribute, kDwSBufferedBackingType, true, kIgnoresClicks },
        { kPlainWindowClass, kWindowOpaqueForEventsAttribute, kDwSBufferedBackingType, true, kOpaqueForClicks },
    };
    for (const auto& c : cases) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(c.windowClass, c.attributes, &kBounds, &window), noErr) << c.windowClass;
        const DwSWindowID server = GetNativeWindowFromWindowRef(window);
        // Backing and autofill start out different from what is expected, so a server call that
        // fails without writing cannot pass for the right answer.
        DwSBackingType backing = ~DwSBackingType { 0 };
        Boolean autofills = !c.autofills;
        UInt32 tags = 0;
        DwSGetWindowType(GetDwSConnectionID(), server, &backing);
        DwSGetWindowAutofill(GetDwSConnectionID(), server, &autofills);
        DwSGetWindowTags(GetDwSConnectionID(), server, &tags, kDwSNumBitsInMask);
        EXPECT_EQ(backing, c.backing) << "class " << c.windowClass << " attributes " << c.attributes;
        EXPECT_EQ(autofills, c.autofills) << "class " << c.windowClass << " attributes " << c.attributes;
        EXPECT_EQ(tags & kWatched, c.tags) << "class " << c.windowClass << " attributes " << c.attributes;
        DisposeWindow(window);
    }
}

TEST_F(ServerWindowTest, AWindowWithoutAreaHasAServerWindowOfOnePixelWhereItLies)
{
    // Top equals bottom at 30 and left equals right at 40, so the area is empty. The server gives
    // x before y, which turns the corner into 40, 30, and the size is raised to 1 by 1.
    constexpr Rect kNowhere { 30, 40, 30, 40 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kNonRetainedWindowClass, kWindowNoAttributes, &kNowhere, &window), noErr);
    DwRect bounds {};
    ASSERT_EQ(DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &bounds), noErr);
    EXPECT_TRUE(DwRectEqualToRect(bounds, DwRectMake(40, 30, 1, 1)))
        << bounds.origin.x << "," << bounds.origin.y << " " << bounds.size.width << "x" << bounds.size.height;
    DisposeWindow(window);
}

TEST_F(ServerWindowTest, MakingAdoptingOrReleasingAServerWindowWithoutAWindowIsReportedAndDoesNothing)
{
    // Only fills the argument. The missing window has to stop the call before the number is used.
    constexpr DwSWindowID kSomeServerWindow = 1;
    const Rect bounds { 10, 10, 50, 50 };
    const PxRect unit { {}, { 1, 1 } };
    const auto shape = Adopted(PxShapeCreateWithRect(&unit));
    const struct {
        const char* name;
        std::function<OSStatus()> call;
        std::string report;
    } cases[] = {
        { "creating", [&] { return CreatePlatformWindow(nullptr, &bounds, kPlatformWindowNoAttributes); },
            "Plexa: windowObject != NULL" },
        { "creating with a shape", [&] { return CreatePlatformWindowPriv(nullptr, shape, true, {}); },
            "Plexa: windowObject != NULL" },
        { "adopting", [] { return AttachPlatformWindow(nullptr, kSomeServerWindow); }, "Plexa: windowData != NULL" },
        { "releasing",
            [] {
                // This call returns nothing, so the row supplies paramErr itself to fit the table.
                // For releasing, the report is the part that is really tested.
                DisposePlatformWindow(nullptr);
                return OSStatus { paramErr };
            },
            "Plexa: data != NULL" },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        EXPECT_EQ(c.call(), paramErr) << c.name;
        std::vector<std::string> texts;
        for (const ReportLog::Report& report : log.Reports())
            texts.push_back(report.text);
        EXPECT_EQ(texts, std::vector { c.report }) << c.name;
    }
}

TEST_F(ServerWindowTest, ALevelSyncWithoutAGroupIsReportedAndLeavesTheNormalLevel)
{
    Open("A");
    const ReportLog log;
    SyncPlatformWindowLevel(GetWindowData(Window('A')), nullptr, true);
    // Looks for the one report among all that were made, as the sync may add others that do not
    // matter here.
    EXPECT_TRUE(std::ranges::any_of(
        log.Reports(), [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: inGroup != NULL"; }));
    EXPECT_EQ(_GetWindowLevel(Window('A')), DwWindowLevelForKey(kDwNormalWindowLevelKey));
}

// A notice whose visible region could not be had leaves the port with the region that it had.
TEST_F(ServerWindowTest, NoVisibleRegionLeavesThePortsVisibleRegionAsItWas)
{
    Open("A");
    fDesk.Run();
    const CGrafPtr port = GetWindowPort(Window('A'));
    const OwnedRegion before;
    GetPortVisibleRegion(port, before);
    // Two empty regions would also compare equal below, so the port must have something to lose.
    ASSERT_FALSE(EmptyRgn(before));

    SyncWindowVisibleRegion(GetWindowData(Window('A')), nullptr);
    const OwnedRegion after;
    GetPortVisibleRegion(port, after);
    EXPECT_TRUE(EqualRgn(before, after));
}

TEST_F(ServerWindowTest, TheServerHasTheOutlineWhereverTheWindowGoesAndAClipAsItIsGiven)
{
    Open("A");
    // The getter is passed in, so that the outline and the clip are read in the same way. The
    // region belongs to the caller and is released by its owner on return; what is left is x, y,
    // width and height.
    const auto serverBounds = [&](OSStatus (*inGet)(DwSConnectionID, DwSWindowID, DwSRegionObj*)) {
        Owned<DwSRegionObj, DwSReleaseRegion> region;
        EXPECT_EQ(inGet(GetDwSConnectionID(), ServerWindow('A'), region.Out()), noErr);
        DwRect bounds {};
        DwSGetRegionBounds(region, &bounds);
        return std::tuple { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
    };
    // Brings the library's rectangle into the server's form, since a Rect has edges with the top
    // first and the server has an origin with x first and a size.
    const auto structure = [&] {
        Rect bounds {};
        GetWindowBounds(Window('A'), kWindowStructureRgn, &bounds);
        return std::tuple { float(bounds.left), float(bounds.top), float(bounds.right - bounds.left),
            float(bounds.bottom - bounds.top) };
    };
    EXPECT_EQ(serverBounds(DwSGetWindowShape), structure());
    MoveWindow(Window('A'), 220, 180, false);
    SizeWindow(Window('A'), 50, 40, true);
    EXPECT_EQ(serverBounds(DwSGetWindowShape), structure());

    // Given as top, left, bottom and right, so on the server it becomes x 230, y 190, width 260 -
    // 230 = 30 and height 200 - 190 = 10.
    const OwnedRegion clip(Rect { 190, 230, 200, 260 });
    ClipPlatformWindow(GetWindowData(Window('A')), clip);
    EXPECT_EQ(serverBounds(DwSGetWindowClipShape), (std::tuple { 230.0f, 190.0f, 30.0f, 10.0f }));
}

TEST_F(ServerWindowTest, MoveByTheServerReachesTheWindow)
{
    Open("A", kDocumentWindowClass, kWindowCompositingAttribute);
    const DwPoint where { 300, 250 };
    // Goes past the library, so the window's own bounds are stale until the sync call reads the
    // new place. The point has x first: 300 becomes the left edge and 250 the top.
    DwSMoveWindow(GetDwSConnectionID(), ServerWindow('A'), &where);
    EXPECT_EQ(_SyncWindowWithDwAfterMove(Window('A')), noErr);

    Rect bounds {};
    GetWindowBounds(Window('A'), kWindowStructureRgn, &bounds);
    EXPECT_EQ(bounds.left, 300);
    EXPECT_EQ(bounds.top, 250);
}

TEST_F(ServerWindowTest, AWindowAroundAServerWindowTakesItsPlaceAndFollowsOrLeavesItWhenSynced)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    // The shape starts at the origin, and the 50 and 60 given on creation place it. The content is
    // then top 60, left 50, bottom 60 + 200 = 260 and right 50 + 300 = 350.
    const DwRect area { { 0, 0 }, { 300, 200 } };
    DwSRegionObj shape = nullptr;
    ASSERT_EQ(DwSNewRegionWithRect(&area, &shape), kDwSErrorSuccess);
    DwSWindowID server = kDwSNullWindowID;
    ASSERT_EQ(DwSNewWindowWithOpaqueShape(
                  connection, kDwSBufferedBackingType, 50, 60, shape, nullptr, 0, nullptr, 0, &server),
        kDwSErrorSuccess);
    DwSReleaseRegion(shape);
    const auto content = [](WindowRef inWindow) {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowContentRgn, &bounds);
        return std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right);
    };

    WindowRef around = nullptr;
    ASSERT_EQ(CreateWindowWithDwSWindow(kPlainWindowClass, kWindowNoAttributes, SInt32(server), &around), noErr);
    EXPECT_EQ(GetNativeWindowFromWindowRef(around), server);
    EXPECT_EQ(content(around), std::tuple(60, 50, 260, 350));
    const DwPoint moved { 80, 90 };
    // Moves only the server window. After the sync the content has gone along with its size kept:
    // top 90, left 80, bottom 290 and right 380.
    DwSMoveWindow(connection, server, &moved);
    EXPECT_EQ(SyncWindowToDwSWindow(around, SInt32(server)), noErr);
    EXPECT_EQ(content(around), std::tuple(90, 80, 290, 380));
    // A server window number of 0 means none: the window lets go of the server window but does not
    // release it, because the caller made it.
    EXPECT_EQ(SyncWindowToDwSWindow(around, 0), noErr);
    EXPECT_EQ(GetNativeWindowFromWindowRef(around), kDwSNullWindowID);
    DwRect kept {};
    EXPECT_EQ(DwSGetWindowBounds(connection, server, &kept), kDwSErrorSuccess) << "the caller's server window is kept";
    DisposeWindow(around);

    // A window made before its server window has none until a sync gives it one.
    WindowRef later = nullptr;
    ASSERT_EQ(CreateWindowWithDwSWindow(kPlainWindowClass, kWindowNoAttributes, 0, &later), noErr);
    EXPECT_EQ(GetNativeWindowFromWindowRef(later), kDwSNullWindowID);
    EXPECT_EQ(content(later), std::tuple(0, 0, 0, 0));
    EXPECT_EQ(SyncWindowToDwSWindow(later, SInt32(server)), noErr);
    EXPECT_EQ(GetNativeWindowFromWindowRef(later), server);
    DisposeWindow(later);

    // The window is disposed of by now, so the reference is stale although it is not null, and it
    // has to be refused.
    EXPECT_EQ(SyncWindowToDwSWindow(later, SInt32(server)), errInvalidWindowRef);
    // Made by this test and kept by both windows when they went, so it is released here at the
    // end.
    DwSReleaseWindow(connection, server);
}

// A window that leaves the server window that it made for itself releases it. Its shape gives it a new one at once,
// and its ports draw into that one where they stood on the screen.
TEST_F(ServerWindowTest, AWindowSyncedToNoServerWindowReleasesItsOwnAndKeepsItsPortsInPlace)
{
    Open("A", kDocumentWindowClass, kWindowCompositingAttribute);
    MoveWindow(Window('A'), 230, 170, false);
    WindowData* const data = GetWindowData(Window('A'));
    // Gives the port's top left corner in screen coordinates. LocalToGlobal works on the current
    // port, so the port is made current for the call and the former one comes back afterwards. The
    // cast takes top and left together as the v and h of a point.
    const auto globalTopLeft = [](CGrafPtr inPort) {
        Rect bounds {};
        GetPortBounds(inPort, &bounds);
        const SavedPort saved(inPort);
        LocalToGlobal(reinterpret_cast<Point*>(&bounds.top));
        return std::tuple(bounds.top, bounds.left);
    };
    // The ports are taken before the sync and used again after it, so the window has to bind these
    // same ports to the new server window instead of making others.
    const CGrafPtr ports[] = { data->GetGrafPort(), data->GetStructurePort() };
    const auto before = std::tuple(globalTopLeft(ports[0]), globalTopLeft(ports[1]));
    const DwSWindowID server = ServerWindow('A');
    ASSERT_NE(server, kDwSNullWindowID);

    EXPECT_EQ(SyncWindowToDwSWindow(Window('A'), 0), noErr);
    DwRect released {};
    // The server no longer knows the number, which is how the test sees that the window's own
    // server window was released. Compare the test above, where the caller's one is still found.
    EXPECT_EQ(DwSGetWindowBounds(GetDwSConnectionID(), server, &released), kDwSErrorIllegalArgument);
    const DwSWindowID next = GetNativeWindowFromWindowRef(Window('A'));
    EXPECT_NE(next, kDwSNullWindowID);
    EXPECT_NE(next, server);
    for (const CGrafPtr port : ports)
        EXPECT_EQ(SkGetNativeWindowFromPort(port), next);
    EXPECT_EQ(std::tuple(globalTopLeft(ports[0]), globalTopLeft(ports[1])), before);
}

TEST_F(ServerWindowTest, PortsUnboundFromTheirServerWindowStayWhereTheyWereOnTheScreen)
{
    Open("A", kDocumentWindowClass, kWindowCompositingAttribute);
    MoveWindow(Window('A'), 230, 170, false);
    // Converts both corners with the port made current, so a change in size would show as well as
    // a change in place.
    const auto globalBounds = [&](CGrafPtr inPort) {
        Rect bounds {};
        GetPortBounds(inPort, &bounds);
        const SavedPort saved(inPort);
        LocalToGlobal(reinterpret_cast<Point*>(&bounds.top));
        LocalToGlobal(reinterpret_cast<Point*>(&bounds.bottom));
        return std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right);
    };
    WindowData* const data = GetWindowData(Window('A'));
    const CGrafPtr ports[] = { data->GetGrafPort(), data->GetStructurePort() };
    const auto before = std::tuple(globalBounds(ports[0]), globalBounds(ports[1]));
    // The content port's top must be the 170 that MoveWindow was given. It confirms that the
    // bounds are in screen coordinates, in which a shift on unbinding would show.
    ASSERT_EQ(std::get<0>(std::get<0>(before)), 170);

    const DwSWindowID server = ServerWindow('A');
    UnbindFromPlatformWindow(data);
    EXPECT_EQ(GetNativeWindowFromWindowRef(Window('A')), kDwSNullWindowID);
    EXPECT_EQ(std::tuple(globalBounds(ports[0]), globalBounds(ports[1])), before);
    // Unbinding leaves the server window in place, and the window no longer refers to it. Its
    // number was read beforehand, so that it can be released here.
    DwSReleaseWindow(GetDwSConnectionID(), server);
}

// What the server has lost of a window's pixels is painted at once in a window that does not composite, and left to
// the views of one that does.
TEST_F(ServerWindowTest, AnUncoveredWindowIsRepaintedWhereTheServerLostItsPixels)
{
    Open("A");
    Open("C", kDocumentWindowClass, kWindowCompositingAttribute);
    fDesk.Run();
    const auto serverDirt = [&](char inLetter) {
        Owned<DwSRegionObj, DwSReleaseRegion> region;
        EXPECT_EQ(DwSGetWindowDirtyRegion(GetDwSConnectionID(), ServerWindow(inLetter), region.Out()), noErr);
        DwRect bounds {};
        DwSGetRegionBounds(region, &bounds);
        return std::tuple(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    };
    std::vector<std::tuple<int, int, int, int>> painted;
    const EventTypeSpec paint { kEventClassWindow, kEventWindowPaint };
    // Notes the bounds of each paint event's region, or four zeros if the event has none. It
    // answers eventNotHandledErr so that the usual painting still goes on.
    const auto recordPaint = [](EventHandlerCallRef, EventRef inEvent, void* ioPainted) -> OSStatus {
        RgnHandle region = nullptr;
        GetEventParameter(inEvent, kEventParamRgnHandle, typeSkRgnHandle, nullptr, sizeof(region), nullptr, &region);
        Rect bounds {};
        if (region != nullptr)
            GetRegionBounds(region, &bounds);
        static_cast<std::vector<std::tuple<int, int, int, int>>*>(ioPainted)->emplace_back(
            bounds.left, bounds.top, bounds.right, bounds.bottom);
        return eventNotHandledErr;
    };
    // Shrunk to a pixel and grown again without saving, the server window keeps its outline and has lost all of it.
    const auto losePixels = [&](char inLetter) {
        const DwSConnectionID connection = GetDwSConnectionID();
        Owned<DwSRegionObj, DwSReleaseRegion> outline;
        ASSERT_EQ(DwSGetWindowShape(connection, ServerWindow(inLetter), outline.Out()), kDwSErrorSuccess);
        DwRect bounds {};
        DwSGetRegionBounds(outline, &bounds);
        const DwRect corner { bounds.origin, { 1, 1 } };
        Owned<DwSRegionObj, DwSReleaseRegion> pixel;
        ASSERT_EQ(DwSNewRegionWithRect(&corner, pixel.Out()), kDwSErrorSuccess);
        // The order matters: the single pixel comes first and drops the rest, then the full
        // outline comes back with nothing saved to fill it.
        for (const DwSRegionObj shape : { DwSRegionObj(pixel), DwSRegionObj(outline) })
            ASSERT_EQ(DwSSetWindowShapeWithWeighting(
                          connection, ServerWindow(inLetter), 0, 0, shape, kDwSWindowNoSaveWeighting),
                kDwSErrorSuccess);
    };
    for (const char letter : std::string("AC")) {
        InstallEventHandler(GetWindowEventTarget(Window(letter)), recordPaint, 1, &paint, &painted, nullptr);
        losePixels(letter);
    }
    // Hands over the notice directly, as if the server had sent it. The record is cleared first,
    // so that it afterwards holds the paint events of this notice alone.
    const auto exposed = [&](char inLetter) {
        DwSEventRecord notice {};
        notice.window = ServerWindow(inLetter);
        painted.clear();
        HandleWindowExposed(&notice);
    };

    // Taken before the notice, because handling it clears the server's record of what was lost.
    const auto lost = serverDirt('A');
    ASSERT_NE(std::get<2>(lost), 0.0f);
    Rect structure {};
    GetWindowBounds(Window('A'), kWindowStructureRgn, &structure);
    exposed('A');
    ASSERT_EQ(painted.size(), 1u);
    const auto [left, top, right, bottom] = painted.front();
    // Compares sizes and not places: width is right - left and height is bottom - top. Everything
    // that the server lost has to be in the one paint event.
    EXPECT_EQ(std::tuple(float(right - left), float(bottom - top)), std::tuple(std::get<2>(lost), std::get<3>(lost)));
    EXPECT_EQ(std::get<2>(serverDirt('A')), 0.0f);
    {
        const ReportLog log;
        exposed('A');
        EXPECT_TRUE(painted.empty()) << "nothing is lost the second time";
        EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
            return inReport.text.find("not EmptyRgn( dirtyRgn )") != std::string::npos;
        }));
    }

    ASSERT_NE(std::get<2>(serverDirt('C')), 0.0f);
    const PxViewRef root = _GetWindowStructureControl(Window('C'));
    // The root must not be waiting to be drawn yet, so that the mark found after the notice comes
    // from the notice.
    ASSERT_FALSE(PxViewGetNeedsDisplay(root));
    exposed('C');
    EXPECT_TRUE(painted.empty());
    EXPECT_TRUE(PxViewGetNeedsDisplay(root));
}

TEST_F(ServerWindowTest, TheServersWindowListGivesEachWindowItsClassStateAndTitle)
{
    Open("AB");
    SetWindowTitleWithKyString(Window('A'), KYSTR("Alpha"));
    fDesk.Run();
    testing::internal::CaptureStdout();
    DebugPrintPlatformWindowList();
    const std::string list = testing::internal::GetCapturedStdout();

    // Builds the line that the list should have for a window, with its reference as at least eight
    // hexadecimal digits. The spaces are part of the comparison, as find needs an exact match.
    const auto line = [&](char inLetter, const char* inRest) {
        char text[160];
        std::snprintf(text, sizeof text, "WindowID: %u WindowRef: 0x%.8" PRIXPTR " Class: Document     %s\n",
            ServerWindow(inLetter), reinterpret_cast<uintptr_t>(Window(inLetter)), inRest);
        return std::string(text);
    };
    // A search from the end that may start no later than position 0 finds only a match at the very
    // beginning, so this tests what the list starts with.
    EXPECT_EQ(list.rfind("\nOnscreen window count: ", 0), 0u) << list;
    EXPECT_NE(list.find(line('A', "Visible: Yes  Highlighted: Yes Title: \"Alpha\"")), std::string::npos) << list;
    EXPECT_NE(list.find(line('B', "Visible: Yes  Highlighted: No  Title: \"\"")), std::string::npos) << list;
    // The menu bar's window is of a class that the list has no name for.
    EXPECT_NE(list.find(" Class: <Unknown>\t 0021 Visible: "), std::string::npos) << list;
}

TEST_F(ServerWindowTest, APointOverAWindowOfAnotherProcessFindsNoWindow)
{
    Open("A");
    fDesk.Run();
    DwSConnectionID other = kDwSNullConnectionID;
    ASSERT_EQ(DwSNewConnection(nullptr, &other), kDwSErrorSuccess);
    // A square of 20 centered on kInside: from 140 to 160 both ways, so the point is well within
    // it.
    const PxRect box { { kInside.h - 10.0f, kInside.v - 10.0f }, { 20, 20 } };
    const auto shape = Adopted(PxShapeCreateWithRect(&box));
    DwSWindowID window = kDwSNullWindowID;
    ASSERT_EQ(DwSNewWindowWithOpaqueShape(
                  other, kDwSBufferedBackingType, 0, 0, _PxShapeGetNative(shape), nullptr, 0, nullptr, 0, &window),
        kDwSErrorSuccess);
    ASSERT_EQ(DwSOrderWindow(other, window, kDwSOrderAbove, kDwSNullWindowID), kDwSErrorSuccess);

    // Starts out as A, so that the null expected below shows that FindWindow clears its output and
    // does not just leave it alone.
    WindowRef found = Window('A');
    EXPECT_EQ(FindWindow(kInside, &found), inDesk);
    EXPECT_EQ(found, nullptr);
    // Takes the other connection's window away with it, after which the same point finds A again.
    DwSReleaseConnection(other);
    EXPECT_EQ(FindWindow(kInside, &found), inContent);
    EXPECT_EQ(found, Window('A'));
}

TEST_F(ServerWindowTest, PointFindsTheFrontWindowAndNumberItsOwner)
{
    Open("AB");
    fDesk.Run();
    WindowRef found = nullptr;
    EXPECT_EQ(FindWindow(kInside, &found), inContent);
    EXPECT_EQ(found, Window('A'));

    const DwSWindowID number = ServerWindow('A');
    EXPECT_EQ(GetWindowRefFromNativeWindow(number), Window('A'));
    // The fixture still has the letter, but its destructor skips references that are no longer
    // valid, so the early disposal does no harm there.
    DisposeWindow(Window('A'));
    EXPECT_EQ(GetWindowRefFromNativeWindow(number), nullptr);
    FindWindow(kInside, &found);
    EXPECT_EQ(found, Window('B'));
}

// The server's front window stands for the process: the frontmost window on the screen whose activation reaches every
// window, or, when none does, the rearmost window on the screen.
TEST_F(ServerWindowTest, TheBestFrontWindowIsTheFirstThatActivatesAllOrElseTheLastOnTheScreen)
{
    Open("ABC");
    fDesk.Run();
    // In the row A, B, C, A is passed over because its activation does not reach every window, B
    // is hidden, and C is the first that qualifies. In the row ABC, C, B none qualifies and C is
    // hidden, so B is the rearmost on the screen.
    const struct {
        const char* partlyActivated;
        const char* hidden;
        const char* front;
    } cases[] = {
        { "", "", "A" },
        { "A", "", "B" },
        { "AB", "", "C" },
        { "ABC", "", "C" },
        { "ABC", "C", "B" },
        { "A", "B", "C" },
        { "", "A", "B" },
    };
    for (const auto& c : cases) {
        const std::string partly = c.partlyActivated, hidden = c.hidden;
        // Each row shows every window again and sets its scope, so that no row depends on the one
        // before.
        for (const char letter : std::string("ABC")) {
            ShowWindow(Window(letter));
            ASSERT_EQ(SetWindowActivationScope(Window(letter),
                          partly.find(letter) != std::string::npos ? kWindowActivationScopeIndependent
                                                                   : kWindowActivationScopeAll),
                noErr);
        }
        for (const char letter : hidden)
            HideWindow(Window(letter));
        // Confirms that hiding worked: with C hidden, 3 - 1 = 2 windows have to be left.
        ASSERT_EQ(ListedWhere(IsWindowVisible).size(), 3 - hidden.size());

        _SetBestFrontPlatformWindow();
        DwSWindowID front = kDwSNullWindowID;
        ASSERT_EQ(DwSGetFrontWindow(GetDwSConnectionID(), &front), kDwSErrorSuccess);
        EXPECT_EQ(LetterOf(GetWindowRefFromNativeWindow(front)), c.front)
            << "partly activated " << partly << ", hidden " << hidden;
    }
}

TEST_F(ServerWindowTest, NoWindowBelowTheNormalLevelIsTheFrontWindowAndAProcessInTheBackgroundChangesNone)
{
    Open("ABC");
    fDesk.Run();
    const auto front = [] {
        DwSWindowID window = kDwSNullWindowID;
        EXPECT_EQ(DwSGetFrontWindow(GetDwSConnectionID(), &window), kDwSErrorSuccess);
        return window;
    };
    SetFrontPlatformWindow(GetWindowData(Window('B')), false);
    ASSERT_EQ(front(), ServerWindow('B'));

    // Puts C below the normal level. The two calls that follow differ in the last argument: with
    // false the server keeps B as its front window, with true it is left with none.
    ASSERT_EQ(_SetWindowLevel(Window('C'), DwWindowLevelForKey(kDwDesktopWindowLevelKey)), noErr);
    SetFrontPlatformWindow(GetWindowData(Window('C')), false);
    EXPECT_EQ(front(), ServerWindow('B'));
    SetFrontPlatformWindow(GetWindowData(Window('C')), true);
    EXPECT_EQ(front(), kDwSNullWindowID);

    // Gives the server a front window again, since the call before has just taken it away.
    SetFrontPlatformWindow(GetWindowData(Window('B')), false);
    fDesk.SwitchAway().Run();
    // Read after switching away, because the switch may change the front window by itself. The two
    // calls below must then change nothing, neither for A at the normal level nor for C below it.
    const DwSWindowID before = front();
    SetFrontPlatformWindow(GetWindowData(Window('A')), true);
    SetFrontPlatformWindow(GetWindowData(Window('C')), true);
    EXPECT_EQ(front(), before);
    fDesk.SwitchBack().Run();
}

// The server knows an ordinary window as a document, one that the overview leaves out as a floating window, and one
// that is always available as neither; always available wins.
TEST_F(ServerWindowTest, AWindowsAvailabilityReachesTheServerAsItsDocumentAndFloatingTags)
{
    Open("A");
    const auto tags = [&] {
        UInt32 tags = 0;
        EXPECT_EQ(
            DwSGetWindowTags(GetDwSConnectionID(), ServerWindow('A'), &tags, kDwSNumBitsInMask), kDwSErrorSuccess);
        return tags & (1u << kDwSTagDocument | 1u << kDwSTagFloating);
    };
    constexpr PxWindowAvailability kBoth = kPxWindowHiddenInOverview | kPxWindowAlwaysAvailable;
    // The rows build on one another: the two with 0 return the window to an ordinary document,
    // which shows that the tags are set back and not merely added to.
    const struct {
        PxWindowAvailability availability;
        UInt32 tags;
    } cases[] = {
        { kPxWindowHiddenInOverview, 1u << kDwSTagFloating },
        { 0, 1u << kDwSTagDocument },
        { kPxWindowAlwaysAvailable, 0 },
        { kBoth, 0 },
        { 0, 1u << kDwSTagDocument },
    };
    EXPECT_EQ(tags(), 1u << kDwSTagDocument);
    for (const auto& c : cases) {
        // Sets the row's bits and clears the others of the two. For the hidden row that clears
        // always available; for the row with both, nothing is cleared.
        ASSERT_EQ(PxWindowChangeAvailability(Window('A'), c.availability, kBoth & ~c.availability), noErr);
        EXPECT_EQ(tags(), c.tags) << "availability " << c.availability;
    }
    EXPECT_EQ(_GetWindowDepth(nullptr), 0);
}

TEST_F(ServerWindowTest, AReorderedRunPlacesEveryWindowPastARiseInLevel)
{
    constexpr SInt32 kRaised = 7;
    Open("XABCD");
    // With a null parent the two groups stay under the root beside the documents, so that one can
    // stand in front of them and the other behind.
    const WindowGroupRef front = MakeGroup(0, nullptr);
    const WindowGroupRef back = MakeGroup(0, nullptr);
    ASSERT_EQ(SetWindowGroupLevel(back, kRaised), noErr);
    ASSERT_EQ(SendWindowGroupBehind(front, kFirstWindowGroup), noErr);
    ASSERT_EQ(SendWindowGroupBehind(back, Documents()), noErr);
    Join(front, "X");
    // D joins before C, which leaves C in front of D in the list, as the check of the whole order
    // confirms.
    Join(back, "DC");
    ASSERT_EQ(ListedWhere(IsWindowVisible), "XABCD");
    // C stands above B, and X above C: C is placed behind X, not at the front.
    ASSERT_LT(_GetWindowLevel(Window('B')), _GetWindowLevel(Window('C')));
    ASSERT_GE(_GetWindowLevel(Window('X')), _GetWindowLevel(Window('C')));

    // On the server D is put in front of C, out of step with the list; the rise from B to C is inside the run.
    DwSOrderWindow(GetDwSConnectionID(), ServerWindow('D'), kDwSOrderAbove, ServerWindow('C'));
    ASSERT_LT(OnScreen().find('D'), OnScreen().find('C')) << OnScreen();
    EXPECT_EQ(_ReorderWindowsTogether(kFirstWindowOfClass, kLastWindowOfClass), noErr);
    // The list still says XABCD, but on the server the raised level carries C and D over A and B.
    // Within each level the order is the list's, so D is back behind C.
    EXPECT_EQ(OnScreen(), "XCDAB");
}

// A run from a window to a later one, or to the end, is put back in step behind the window in front of it; a run given
// back to front, or a window that is none, is refused.
TEST_F(ServerWindowTest, AReorderedRunGoesBackBehindTheWindowInFrontOfItAndMustRunFrontToBack)
{
    Open("ABCD");
    ASSERT_EQ(OnScreen(), "ABCD");
    DwSOrderWindow(GetDwSConnectionID(), ServerWindow('C'), kDwSOrderAbove, ServerWindow('A'));
    ASSERT_EQ(OnScreen(), "CABD");
    // The run is B and C, and the window in front of it in the list is A. Placing both behind A
    // takes C away from the front and leaves D last.
    EXPECT_EQ(_ReorderWindowsTogether(Window('B'), Window('C')), noErr);
    EXPECT_EQ(OnScreen(), "ABCD");

    DwSOrderWindow(GetDwSConnectionID(), ServerWindow('D'), kDwSOrderAbove, ServerWindow('B'));
    ASSERT_EQ(OnScreen(), "ADBC");
    EXPECT_EQ(_ReorderWindowsTogether(Window('B'), kLastWindowOfClass), noErr);
    EXPECT_EQ(OnScreen(), "ABCD");

    // Leaves the server out of step on purpose, so that a refused call that reordered anything
    // would show.
    DwSOrderWindow(GetDwSConnectionID(), ServerWindow('D'), kDwSOrderAbove, ServerWindow('A'));
    EXPECT_EQ(_ReorderWindowsTogether(Window('C'), Window('B')), paramErr);
    EXPECT_EQ(OnScreen(), "DABC") << "a refused run changes nothing";
    const auto none = reinterpret_cast<WindowRef>(&fDesk);
    EXPECT_EQ(_ReorderWindowsTogether(none, kLastWindowOfClass), errInvalidWindowRef);
    EXPECT_EQ(_ReorderWindowsTogether(kFirstWindowOfClass, none), errInvalidWindowRef);
    // D alone goes behind C, the window before it in the list, which turns DABC back into ABCD.
    EXPECT_EQ(_ReorderWindowsTogether(Window('D'), Window('D')), noErr);
    EXPECT_EQ(OnScreen(), "ABCD") << "a run of one goes behind the window in front of it";
}

// Closing a window that is not active still puts the windows in front of the active one back in step with the list.
TEST_F(ServerWindowTest, ClosingAnInactiveWindowReordersTheServerThroughTheActiveWindow)
{
    Open("ABCD");
    ASSERT_EQ(Active(), "A");
    DwSOrderWindow(GetDwSConnectionID(), ServerWindow('C'), kDwSOrderAbove, ServerWindow('A'));
    ASSERT_EQ(OnScreen(), "CABD");

    DisposeWindow(Window('B'));
    EXPECT_EQ(Active(), "A");
    // Order also compares the list with the screen. C has to be back behind A, although B, the
    // window that was closed, was not active.
    EXPECT_EQ(Order(), "ACD");
}

}

namespace {

// Collects the faded windows in the order of their callbacks. The fade is handed its address and
// writes to it in a later pass, so a record has to live until the fade has reported.
struct FadeRecord {
    std::vector<DwSWindowID> windows;
};

// Appends without looking for duplicates, so a window that is reported twice makes the comparison
// fail.
void NoteFaded(DwSWindowID inWindow, void* inRecord)
{
    static_cast<FadeRecord*>(inRecord)->windows.push_back(inWindow);
}

// Asks the server and not the library. The answer starts as false, so a call that fails without
// writing counts as not ordered in.
bool IsOrderedIn(DwSWindowID inWindow)
{
    Boolean orderedIn = false;
    DwSWindowIsOrderedIn(GetDwSConnectionID(), inWindow, &orderedIn);
    return orderedIn;
}

TEST_F(ServerWindowTest, AFadeOrdersOutTheRealWindowsOnlyAndCallsBackForEachWhenItsTimeIsUp)
{
    Open("AB");
    // The false entry stands between the real ones, so the fade has to skip it and go on to B
    // instead of stopping there.
    const WindowRef windows[] = { Window('A'), reinterpret_cast<WindowRef>(&fDesk), Window('B') };
    FadeRecord record;
    FadePlatformWindows(3, windows, 0.05f, 25, nullptr, false, NoteFaded, &record);
    for (const char letter : { 'A', 'B' }) {
        EXPECT_FALSE(IsOrderedIn(ServerWindow(letter))) << letter;
        KyTypeRef fades = nullptr;
        DwSGetWindowProperty(GetDwSConnectionID(), ServerWindow(letter), kDwSFadeOnOrderOutKey, &fades);
        // The property may be missing or false, but it must not be left true, or a hide that has
        // nothing to do with this fade would fade too.
        EXPECT_NE(fades, kKyBooleanTrue) << "a later plain hide does not fade " << letter;
    }
    EXPECT_TRUE(record.windows.empty()) << "nothing is reported before the fade's time";

    // Four times the fade's 0.05 s, so both callbacks have to arrive within this one pass.
    RunOnePass(0.2);
    EXPECT_EQ(record.windows, (std::vector { ServerWindow('A'), ServerWindow('B') }));

    FadeRecord none;
    // With no windows the null list must not be read, and the callback must not run even once the
    // time is over.
    FadePlatformWindows(0, nullptr, 0.01f, 25, nullptr, true, NoteFaded, &none);
    RunOnePass(0.1);
    EXPECT_TRUE(none.windows.empty());
}

TEST_F(ServerWindowTest, AFadeInOrdersTheWindowsInWithTheirDurationAndTakesTheMarkOffAgain)
{
    Open("AB");
    const WindowRef windows[] = { Window('A'), Window('B') };
    FadeRecord record;
    // The result is the number of windows that were faded, here both.
    EXPECT_EQ(FadePlatformWindows(2, windows, 0.05f, 25, nullptr, true, NoteFaded, &record), 2);
    for (const char letter : { 'A', 'B' }) {
        EXPECT_TRUE(IsOrderedIn(ServerWindow(letter))) << letter;
        KyTypeRef fades = nullptr, duration = nullptr;
        DwSGetWindowProperty(GetDwSConnectionID(), ServerWindow(letter), kDwSFadeOnOrderInKey, &fades);
        EXPECT_NE(fades, kKyBooleanTrue) << "a later plain show does not fade " << letter;
        DwSGetWindowProperty(GetDwSConnectionID(), ServerWindow(letter), kDwSFadeDurationKey, &duration);
        float seconds = 0;
        ASSERT_NE(duration, nullptr) << letter;
        EXPECT_TRUE(KyNumberGetValue(static_cast<KyNumberRef>(duration), kKyNumberFloat32Type, &seconds));
        // The number was stored from the same float and is read back as one, so exact equality
        // holds although 0.05 has no exact binary value.
        EXPECT_EQ(seconds, 0.05f) << letter;
    }
    RunOnePass(0.2);
    EXPECT_EQ(record.windows, (std::vector { ServerWindow('A'), ServerWindow('B') }));
}

}
