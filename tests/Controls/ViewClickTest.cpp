// Clicks on views, from finding the view to the command.
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "Support/ViewStateChanges.h"

#include <Platform/DwSInjection.h>
#include <Platform/KyPreferences.h>
#include <Plexa/Private/EventTargetsPrivate.h>

#include <array>
#include <functional>

namespace {

// Fixture with a check box that toggles by itself and carries a command. Its value change, its hit
// and the command are all noted in one log, so a test can compare not just what happened but in
// which order.
class ViewClickTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        fBox = MakeWithPart(Box(20, 20, 100, 40), kViewPartCheckBox, kControlAutoToggles);
        // The maximum must reach the mixed value, or setting that value in a test would be
        // clamped.
        PxViewSetMaximum(fBox, kViewValueMixed);
        PxViewSetCommandID(fBox, kCommand);
        Note(fBox, kEventControlValueFieldChanged, "value");
        Note(fBox, kEventControlHit, "hit");
        NoteCommands();
        // Clears away whatever the set-up itself has caused, so that a test's first Settle tells
        // of the test's own steps.
        Settle();
    }

    // The first point lies in the box, which spans 20 to 120 across and 20 to 60 down; the second
    // is well clear of it.
    const DwPoint kInside = At(30, 30), kOutside = At(300, 200);
    PxViewRef fBox = nullptr;
};

TEST_F(ViewClickTest, OnlyAReleaseInsideTogglesHitsAndCommands)
{
    // Leaving the box while the button is down takes the highlight away, and a release out there
    // counts for nothing: no value, no hit, no command.
    fDesk.Press(kInside).Then([&] { EXPECT_EQ(GetControlHilite(fBox), kViewPartCheckBox); });
    fDesk.MoveTo(kOutside).Then([&] { EXPECT_EQ(GetControlHilite(fBox), kControlNoPart); }).Release();
    EXPECT_EQ(Settle(), Log {});

    // What counts is where the button is let go, not whether the mouse strayed meanwhile. The
    // toggle comes before the hit, so a hit handler already sees the new value.
    fDesk.Press(kInside).MoveTo(kOutside).MoveTo(kInside).Release();
    EXPECT_EQ(Settle(), (Log { "value", "hit", "command" }));
    EXPECT_EQ(PxViewGetValue(fBox), kViewValueOn);
    EXPECT_EQ(GetControlHilite(fBox), kControlNoPart);
}

TEST_F(ViewClickTest, SimulatedClickShowsForEightTicksAndToggles)
{
    // A mixed box goes to on, not off, and a radio that is on stays on, as a click cannot turn it
    // off.
    const struct {
        SInt32 before;
        bool isRadio;
        SInt32 after;
    } cases[] = {
        { kViewValueOff, false, kViewValueOn },
        { kViewValueOn, false, kViewValueOff },
        { kViewValueMixed, false, kViewValueOn },
        { kViewValueOn, true, kViewValueOn },
    };
    // The feature is added and not taken away again, so the radio row has to be the last.
    for (const auto& c : cases) {
        PxViewSetValue(fBox, c.before);
        if (c.isRadio)
            PxViewChangeFeatures(fBox, kControlHasRadioBehavior, 0);
        const EventTime start = GetCurrentEventTime();
        PxViewPartCode part = -1;
        EXPECT_EQ(PxViewSimulateClick(fBox, kViewPartCheckBox, 0, &part), noErr);
        // Eight ticks at sixty to the second are about 0.133 seconds. The call does not return
        // until that time has passed.
        EXPECT_NEAR(GetCurrentEventTime() - start, 8 / 60.0, 0.01);
        EXPECT_EQ(PxViewGetValue(fBox), c.after) << "from " << c.before;
        EXPECT_EQ(part, kControlNoPart) << "the command was taken";
    }

    PxViewSetEnabled(fBox, false);
    PxViewPartCode part = -1;
    // A disabled view answers noErr without being clicked, and the part keeps the -1 it came with.
    EXPECT_EQ(PxViewSimulateClick(fBox, kViewPartCheckBox, 0, &part), noErr);
    EXPECT_EQ(part, -1);

    // A handler that takes the click but gives no part back still answers the click's own status.
    PxViewSetEnabled(fBox, true);
    On(fBox, kEventControlSimulateClick, [](EventRef inEvent) {
        RemoveEventParameter(inEvent, kEventParamControlPart);
        return noErr;
    });
    EXPECT_EQ(PxViewSimulateClick(fBox, kViewPartCheckBox, 0, &part), noErr);
    EXPECT_EQ(part, -1);
}

// A view that sends its command to the user focus reaches the focus rather than its own window when the two differ;
// a view without a command leaves the part clicked with the caller.
TEST_F(ViewClickTest, ACommandForTheUserFocusGoesThereRatherThanUpItsViewsWindow)
{
    const WindowRef focus = NewWindow();
    ShowWindow(focus);
    // The view's window is made the active one and the focus is given to the other, so that the
    // two places where the command could go really differ.
    SelectWindow(fWindow);
    SetUserFocusWindow(focus);
    const EventTypeSpec type { kEventClassCommand, kEventCommandProcess };
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioLog) -> OSStatus {
        // Other commands may pass through this window too; they are left alone and not noted.
        if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID != kCommand)
            return eventNotHandledErr;
        static_cast<Log*>(ioLog)->push_back("focus");
        return noErr;
    };
    // The handler writes to the fixture's log, so its entry takes its place in order after the
    // value and the hit.
    InstallEventHandler(GetWindowEventTarget(focus), note, 1, &type, &fLog, nullptr);

    const struct {
        OptionBits attributes;
        UInt32 command;
        Log heard;
        PxViewPartCode part;
    } cases[] = {
        { 0, kCommand, { "value", "hit", "command" }, kControlNoPart },
        { kPxViewAttributeSendCommandToUserFocus, kCommand, { "value", "hit", "focus" }, kControlNoPart },
        { kPxViewAttributeSendCommandToUserFocus, 0, { "value", "hit" }, kViewPartCheckBox },
    };
    for (const auto& c : cases) {
        // The second mask clears the attribute when the row does not ask for it and is 0 when it
        // does. The same bit is thus not set and cleared in one call, and each row starts from a
        // known state.
        PxViewChangeAttributes(fBox, c.attributes, ~c.attributes & kPxViewAttributeSendCommandToUserFocus);
        PxViewSetCommandID(fBox, c.command);
        PxViewPartCode part = -1;
        EXPECT_EQ(PxViewSimulateClick(fBox, kViewPartCheckBox, 0, &part), noErr);
        EXPECT_EQ(part, c.part) << "attributes " << c.attributes << ", command " << c.command;
        EXPECT_EQ(Settle(), c.heard) << "attributes " << c.attributes << ", command " << c.command;
    }
    DisposeWindow(focus);
}

TEST_F(ViewClickTest, AHandledHitSendsNoCommand)
{
    // Installed after the fixture's note for the same event and asked before it. Its noErr ends
    // the event, which is why the log lacks the hit as well as the command.
    On(fBox, kEventControlHit, [](EventRef) { return noErr; });
    fDesk.Click(kInside);
    EXPECT_EQ(Settle(), Log { "value" });
}

TEST_F(ViewClickTest, AViewMayBeDisposedOfAtAnyStep)
{
    // The three events follow one another in a click, so disposal is tried before the toggle,
    // after it and at the hit, each by a real and by a simulated click.
    for (const UInt32 step : { kEventControlHiliteChanged, kEventControlValueFieldChanged, kEventControlHit }) {
        for (const bool simulated : { false, true }) {
            const PxViewRef view = MakeWithPart(Box(200, 20, 50, 50), kViewPartButton, kControlAutoToggles);
            PxViewSetMaximum(view, 1);
            PxViewSetCommandID(view, kCommand);
            // The view is gone, yet the event is passed on as not handled, so the code that sent
            // it carries on and must notice for itself. The reference is captured by value because
            // the handler is called later.
            On(view, step, [view](EventRef) {
                DisposeControl(view);
                return eventNotHandledErr;
            });
            if (simulated)
                PxViewSimulateClick(view, kViewPartButton, 0, nullptr);
            else
                fDesk.Click(At(210, 30));
            // No command comes after any of the disposals, although the view has one to send.
            EXPECT_EQ(Settle(), Log {}) << step;
            EXPECT_FALSE(PxViewIsValid(view));
        }
    }

    // Here the view goes in its action, while the button is still down. The later move and release
    // must not call the action again, hence the single record.
    RecordActions(fBox, [&] { DisposeControl(fBox); });
    fDesk.Press(kInside).MoveTo(At(40, 40)).Release();
    EXPECT_EQ(Settle(), Log {});
    EXPECT_EQ(sActions.size(), 1u);
}

// With the automatic action the definition tracks the press, and only the press's highlight goes when it is done: a
// view tracked while inactive, or made inactive or disabled by its definition meanwhile, stays so.
TEST_F(ViewClickTest, AnAutomaticTrackLeavesAnInactiveOrDisabledViewSo)
{
    const Point inside { 30, 30 };
    // The handler below reads this at each call: while it is null the tracking changes nothing,
    // and the loop points it at one change after another.
    const ViewStateChange* during = nullptr;
    // Answers the tracking message in the definition's place and lets other messages pass. The
    // change is made in the middle of the track, which is when the caller might still put back an
    // older state.
    On(fBox, kEventControlArbitraryMessage, [&](EventRef inEvent) -> OSStatus {
        if (GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) != kControlMsgAutoTrack)
            return eventNotHandledErr;
        fLog.push_back("tracked");
        if (during != nullptr)
            during->change(fBox);
        return noErr;
    });
    SetControlAction(fBox, kControlOwnAction);

    ASSERT_EQ(DeactivateControl(fBox), noErr);
    // An inactive view has no parts: the definition is asked to track none.
    EXPECT_EQ(TrackControl(fBox, inside, kControlOwnAction), kControlNoPart);
    EXPECT_EQ(TakeLog(), Log { "tracked" });
    EXPECT_FALSE(IsControlActive(fBox)) << "tracked while inactive";
    // Activated again so that the loop starts from a usable view and each change there comes from
    // the handler.
    ASSERT_EQ(ActivateControl(fBox), noErr);

    for (const ViewStateChange& state : kViewStateChanges) {
        during = &state;
        TrackControl(fBox, inside, kControlOwnAction);
        // Only the first entry is compared, since more may follow once the track is done.
        EXPECT_EQ(TakeLog().front(), "tracked") << state.name;
        EXPECT_FALSE(state.holds(fBox)) << state.name;
        // Undone before the highlight is read and before the next change, so that each state is
        // tried on its own. What must be left after that is a view without highlight.
        state.restore(fBox);
        EXPECT_EQ(GetControlHilite(fBox), kControlNoPart) << state.name;
    }
}

TEST_F(ViewClickTest, AHeldArrowRepeatsEverFasterUntilItsLimit)
{
    const PxViewRef arrow = MakeWithPart(Box(200, 20, 20, 20), kViewPartDownButton);
    PxViewSetMaximum(arrow, 30);
    // Each action moves the value one step, so the limit of 30 is reached after 30 actions, and
    // the rest of the three seconds adds none.
    RecordActions(arrow, [&] { PxViewSetValue(arrow, PxViewGetValue(arrow) + 1); });
    fDesk.Press(At(205, 25)).Wait(3).Release().Run();

    ASSERT_EQ(sActions.size(), 30u);
    const auto gapAfter = [](size_t inIndex) { return sActions[inIndex + 1].time - sActions[inIndex].time; };
    // The first pause is a third of a second, the second is already below 0.2, and the gaps go on
    // shrinking. Index 28 is the last gap, between the 29th and the 30th action.
    EXPECT_NEAR(gapAfter(0), 1 / 3.0, 0.01);
    EXPECT_LT(gapAfter(1), 0.2);
    EXPECT_LT(gapAfter(2), gapAfter(1));
    EXPECT_LT(gapAfter(28), 0.01);
}

TEST_F(ViewClickTest, AnArrowAtTheLimitOfItsDirectionFiresOnlyOnceWhileHeld)
{
    // The up button goes towards 0, so a value of 0 leaves it nowhere to go. With the meaning
    // inverted it goes towards the maximum, and 30 is the end.
    const struct {
        PxViewFeatures features;
        SInt32 value;
        bool repeats;
    } cases[] = {
        { 0, 0, false },
        { 0, 30, true },
        { kControlInvertsUpDownMeaning, 30, false },
        { kControlInvertsUpDownMeaning, 0, true },
    };
    for (const auto& c : cases) {
        // The records outlast a row, so they are emptied before each count.
        sActions.clear();
        const PxViewRef arrow = MakeWithPart(Box(200, 20, 20, 20), kViewPartUpButton, c.features);
        PxViewSetMaximum(arrow, 30);
        PxViewSetValue(arrow, c.value);
        // The action leaves the value alone, so whether it repeats depends on the row's starting
        // value and not on steps taken while held.
        RecordActions(arrow);
        fDesk.Press(At(205, 25)).Wait(1).Release().Run();
        EXPECT_EQ(sActions.size() > 1, c.repeats) << "value " << c.value << ", features " << c.features;
        DisposeControl(arrow);
    }
}

TEST_F(ViewClickTest, APressFollowsFromOneArrowOfAPairToTheOther)
{
    const PxViewRef arrows = Make(fRoot, Box(200, 20, 20, 40));
    // One view with two parts, split at half its height. The view begins at 20, so the press at 25
    // is 5 down and hits the up button, and the move to 45 is 25 down and hits the other.
    On(arrows, kEventControlHitTest, [](EventRef ioEvent) {
        const PxPoint where = GetParamOrZero<PxPoint>(ioEvent, kEventParamMouseLocation);
        return AnswerPart(
            ioEvent, static_cast<ControlPartCode>(where.y < 20 ? kViewPartUpButton : kViewPartDownButton));
    });
    RecordActions(arrows);
    std::vector<ControlPartCode> hilites;
    const auto noteHilite = [&] { hilites.push_back(GetControlHilite(arrows)); };
    fDesk.Press(At(205, 25)).Then(noteHilite).MoveTo(At(205, 45)).Then(noteHilite).Release().Run();
    EXPECT_EQ(hilites, (std::vector<ControlPartCode> { kViewPartUpButton, kViewPartDownButton }));
    // An assertion, because taking the front or back of an empty list is undefined.
    ASSERT_FALSE(sActions.empty());
    EXPECT_EQ(sActions.front().part, kViewPartUpButton);
    EXPECT_EQ(sActions.back().part, kViewPartDownButton);
}

TEST_F(ViewClickTest, ContextualClickThatNobodyTakesComesAgainAsAClick)
{
    Note(fBox, kEventControlContextualMenuClick, "menu");
    Note(fBox, kEventControlClick, "click");
    fDesk.Click(kInside, Desk::kRight);
    const Log log = Settle();
    ASSERT_GE(log.size(), 2u);
    // Only the order of the first two is at issue. The unclaimed menu click turns into an ordinary
    // click, whose further effects come later in the log.
    EXPECT_EQ(Log(log.begin(), log.begin() + 2), (Log { "menu", "click" }));
}

TEST_F(ViewClickTest, AClickGoesToTheSupervisorOrAnInterceptingParent)
{
    const PxViewRef boss = MakeWithPart(Box(200, 20, 50, 50), kViewPartButton);
    const PxViewRef child = Make(boss, Box(0, 0, 20, 20));
    // Takes a point in the root view's coordinates and turns it into the window's, which the mouse
    // event carries, before asking which view would get the click.
    const auto target = [&](PxPoint inWhere) {
        PxViewConvertPoint(&inWhere, fRoot, nullptr);
        PxViewRef view = nullptr;
        PxViewGetViewForMouseEvent(PxViewGetRoot(fWindow),
            NewEvent(kEventClassMouse, kEventMouseDown).With(kEventParamWindowMouseLocation, inWhere), &view);
        return view;
    };
    EXPECT_EQ(target({ 205, 25 }), child);
    // Answering noErr claims the click for the parent, although the child lies under the mouse.
    On(boss, kEventControlInterceptSubviewClick, [](EventRef) { return noErr; });
    EXPECT_EQ(target({ 205, 25 }), boss);
    // A parent that ignores clicks cannot intercept them either, so the child gets its click back
    // even with the handler still in place.
    PxViewChangeFeatures(boss, kPxViewIgnoresClicks, 0);
    EXPECT_EQ(target({ 205, 25 }), child);

    // The supervisor gets the click although it does not lie under the point. Once it is disposed
    // of, the box answers for itself again.
    SetControlSupervisor(fBox, boss);
    EXPECT_EQ(target({ 30, 30 }), boss);
    DisposeControl(boss);
    EXPECT_EQ(target({ 30, 30 }), fBox);
}

TEST_F(ViewClickTest, OnlyAViewThatAcceptsInputHasParts)
{
    const Point where { 5, 5 };
    PxViewSetActivated(fBox, false);
    EXPECT_EQ(TestControl(fBox, where), kControlNoPart);
    // Click-through makes up for the view being inactive, but not for its being disabled, as the
    // check after PxViewSetEnabled shows.
    PxViewSetClickThrough(fBox, true);
    EXPECT_EQ(TestControl(fBox, where), kViewPartCheckBox);
    ClickActivationResult activation = 0;
    EXPECT_EQ(GetControlClickActivation(fBox, where, 0, &activation), noErr);
    EXPECT_EQ(activation, kActivateAndIgnoreClick) << "the standard window handler has the last word";

    PxViewSetEnabled(fBox, false);
    EXPECT_EQ(TestControl(fBox, where), kControlNoPart);
    const PxPoint inRoot { 30, 30 };
    PxViewRef found = nullptr;
    // Finding a view by position does not ask whether it accepts input: the disabled box is still
    // found, though it has no parts to offer.
    PxViewGetSubviewHit(fRoot, &inRoot, true, &found);
    EXPECT_EQ(found, fBox);
}

TEST_F(ViewClickTest, ClickActivationOfAViewIsWhatItsWindowAnswersForAClickInItsContent)
{
    const Rect bounds { 100, 100, 300, 400 };
    constexpr EventTypeSpec kAskedForActivation { kEventClassWindow, kEventWindowGetClickActivation };
    // A document window swallows the click that activates it, and a utility window lets it
    // through, with or without compositing.
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        ClickActivationResult expected;
    } cases[] = {
        { kDocumentWindowClass, kWindowCompositingAttribute, kActivateAndIgnoreClick },
        { kUtilityWindowClass, kWindowCompositingAttribute, kActivateAndHandleClick },
        { kUtilityWindowClass, kWindowNoAttributes, kActivateAndHandleClick },
    };
    for (const auto& c : cases) {
        WindowRef window = nullptr;
        ASSERT_EQ(
            CreateNewWindow(c.windowClass, c.attributes | kWindowStandardHandlerAttribute, &bounds, &window), noErr);
        ShowWindow(window);
        const Rect paneBounds { 20, 20, 60, 120 };
        ControlRef pane = nullptr;
        ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, 0, &pane), noErr);
        // Starts as a part that the click cannot land in, so that inContent must have come from
        // the event.
        WindowPartCode seen = inDesk;
        // Looks at the event and passes it on, so the answer remains the window's own.
        InstallEventHandler(
            GetWindowEventTarget(window),
            [](EventHandlerCallRef, EventRef inEvent, void* outPart) {
                ReadParam(inEvent, kEventParamWindowDefPart, *static_cast<WindowPartCode*>(outPart));
                return OSStatus { eventNotHandledErr };
            },
            1, &kAskedForActivation, &seen, nullptr);

        // Opened after the window and the pane are made, so that it judges the activation call
        // alone.
        const ReportLog log;
        ClickActivationResult activation = 0;
        EXPECT_EQ(GetControlClickActivation(pane, Point { 10, 10 }, 0, &activation), noErr);
        EXPECT_EQ(activation, c.expected) << "window class " << c.windowClass << ", attributes " << c.attributes;
        EXPECT_EQ(seen, inContent) << "the click lands in the content, window class " << c.windowClass;
        EXPECT_TRUE(log.Reports().empty()) << "window class " << c.windowClass << ", attributes " << c.attributes;
        DisposeWindow(window);
    }
}

TEST_F(ViewClickTest, TrackingAreaFollowsWhatShowsOfItsView)
{
    // Both halves of the ID are non-zero, so an ID cut to 32 bits on the way would not match.
    constexpr PxViewTrackingAreaID kID = 0x1234567800000009;
    // The script counts from the mouse outside the area; an earlier test may have left it inside.
    fDesk.MoveTo(kOutside);
    Settle();
    PxViewTrackingAreaRef area = nullptr;
    ASSERT_EQ(PxViewNewTrackingArea(fBox, nullptr, kID, &area), noErr);
    Note(fBox, kEventControlTrackingAreaEntered, "in");
    Note(fBox, kEventControlTrackingAreaExited, "out");
    // Covers 70 to 120 of a box that spans 20 to 120, so the point at 100 is inside the box's
    // frame yet not in what shows of it.
    Make(fRoot, Box(70, 20, 50, 40), kPxViewIsOpaque);
    fDesk.MoveTo(kOutside).MoveTo(At(100, 30));
    EXPECT_EQ(Settle(), Log {}) << "that half is covered";
    fDesk.MoveTo(kInside).MoveTo(kOutside);
    EXPECT_EQ(Settle(), (Log { "in", "out" }));

    // The box is moved under the resting mouse: its new frame of 280 to 320 by 180 to 220 holds
    // the point 300, 200. Nothing is told while updates are off, and turning them on brings the
    // entry without the mouse moving.
    _PxViewSetTrackingAreaUpdatesEnabled(fRoot, false);
    SetFrame(fBox, Box(280, 180, 40, 40));
    EXPECT_EQ(Settle(), Log {});
    _PxViewSetTrackingAreaUpdatesEnabled(fRoot, true);
    EXPECT_EQ(Settle(), Log { "in" });

    PxViewTrackingAreaID id = 0;
    EXPECT_EQ(PxViewGetTrackingAreaID(area, &id), noErr);
    EXPECT_EQ(id, kID);
    EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr);
    // A reference that has been disposed of is recognised and refused, not used.
    EXPECT_EQ(PxViewDisposeTrackingArea(area), paramErr);
    fDesk.MoveTo(kInside);
    EXPECT_EQ(Settle(), Log {});
}

TEST_F(ViewClickTest, AnAreaLeftBeforeItsEntryIsTakenTellsOfNeither)
{
    fDesk.MoveTo(kOutside);
    Settle();
    PxViewTrackingAreaRef area = nullptr;
    ASSERT_EQ(PxViewNewTrackingArea(fBox, nullptr, 1, &area), noErr);
    Note(fBox, kEventControlTrackingAreaEntered, "in");
    Note(fBox, kEventControlTrackingAreaExited, "out");
    // Both crossings reach the queue before the application takes anything: the exit takes the waiting entry back,
    // and the area keeps its own reference to the entry for the next time.
    const ReportLog reports;
    for (int round = 0; round < 2; ++round) {
        // The moves are injected directly, one after the other, so that nothing is taken from the
        // queue between the entry and the exit.
        DwSInjectMouseMove(kInside);
        DwSInjectMouseMove(kOutside);
        EXPECT_EQ(Settle(), Log {}) << "round " << round;
    }
    EXPECT_TRUE(reports.Reports().empty());
    fDesk.MoveTo(kInside);
    EXPECT_EQ(Settle(), Log { "in" }) << "the area's events serve again";
    EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr);
}

// A crossing tells where the mouse is in the coordinates of the area's view, however deep and scrolled that view is.
TEST_F(ViewClickTest, ACrossingTellsWhereTheMouseIsInItsViewsOwnCoordinates)
{
    fDesk.MoveTo(kOutside);
    Settle();
    const PxViewRef outer = Make(fRoot, Box(150, 60, 100, 80), 0);
    const PxViewRef inner = Make(outer, Box(10, 10, 60, 50), 0);
    PxViewSetBoundsOrigin(inner, 3, 4);
    PxViewTrackingAreaRef area = nullptr;
    ASSERT_EQ(PxViewNewTrackingArea(inner, nullptr, 1, &area), noErr);
    PxPoint where { -1, -1 };
    On(inner, kEventControlTrackingAreaEntered, [&](EventRef inEvent) {
        where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
        return noErr;
    });
    // The inner view starts at 160, 70 in the root, so the mouse is 7, 5 from its corner. Its
    // bounds origin of 3, 4 is added, which gives the 10, 9 expected below.
    fDesk.MoveTo(At(150 + 10 + 7, 60 + 10 + 5));
    Settle();
    EXPECT_EQ(std::pair(where.x, where.y), std::pair(10.0f, 9.0f));
    EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr);
}

// The mouse is read in the units of the view's window: pixels in a window that its application scales itself.
TEST(ViewMouseTest, TheMouseIsInTheUnitsOfTheViewsWindow)
{
    // The scale factor is read once per process.
    if (RanInFreshProcess())
        return;
    // Has to be set before anything in this process reads the scale, and so stands ahead of the
    // desk and the windows.
    KyPreferencesSetAppValue(KYSTR("OrvelDisplayScaleFactor"), KYSTR("2"), kKyPreferencesCurrentApplication);
    Desk desk;
    const Rect bounds { 100, 100, 300, 400 }, pane { 10, 20, 40, 80 };
    for (const WindowAttributes scaling : { kWindowApplicationScaledAttribute, kWindowNoAttributes }) {
        WindowRef window = nullptr;
        ASSERT_EQ(
            CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | scaling, &bounds, &window), noErr);
        ControlRef view = nullptr;
        ASSERT_EQ(CreateUserPaneControl(window, &pane, 0, &view), noErr);
        desk.MoveTo(Point { 150, 160 }).Run();

        Point global {};
        GetGlobalMouse(&global);
        // A Point names its vertical part first, so the two are picked by name. The expected place
        // is worked out from the global mouse through device space, on a separate path from the
        // call under test.
        PxPoint expected { float(global.h), float(global.v) };
        PxPointConvert(&expected, kPxSpaceDevice, nullptr, kPxSpaceView, view);
        PxPoint mouse {};
        ASSERT_EQ(_PxViewGetCurrentMouse(view, &mouse), noErr);
        EXPECT_EQ(std::pair(mouse.x, mouse.y), std::pair(expected.x, expected.y)) << "attributes " << scaling;
        DisposeWindow(window);
    }
}

// An area reshaped while its view is in no window is heard in its new shape once the view is in one.
TEST_F(ViewClickTest, AnAreaReshapedOutsideAWindowIsHeardInItsNewShapeOnceInOne)
{
    fDesk.MoveTo(kOutside);
    Settle();
    // Made without a parent, so the area is created and reshaped while no window is there to hear
    // of it.
    const PxViewRef view = Make(nullptr, Box(200, 20, 80, 40), 0);
    PxViewTrackingAreaRef area = nullptr;
    ASSERT_EQ(PxViewNewTrackingArea(view, nullptr, 1, &area), noErr);
    const PxRect rightHalf = Box(40, 0, 40, 40);
    const auto shape = Adopted(PxShapeCreateWithRect(&rightHalf));
    EXPECT_EQ(PxViewChangeTrackingArea(area, shape), noErr);
    Note(view, kEventControlTrackingAreaEntered, "in");
    ASSERT_EQ(PxViewAddSubview(fRoot, view), noErr);
    // The right half spans 240 to 280 once the view is in the root. The point at 210 is in the
    // view but not in the area, and the one at 250 is in both, so exactly one entry is due.
    fDesk.MoveTo(At(210, 30)).MoveTo(kOutside).MoveTo(At(250, 30));
    EXPECT_EQ(Settle(), Log { "in" }) << "only the right half";

    EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr);
    EXPECT_EQ(PxViewChangeTrackingArea(area, shape), paramErr);
}

TEST_F(ViewClickTest, AViewsAreasEachHaveTheirOwnAddressWhileTheyLive)
{
    const PxViewRef view = Make(fRoot, Box(200, 20, 40, 40), 0);
    std::array<PxViewTrackingAreaRef, 3> areas {};
    ASSERT_EQ(PxViewNewTrackingArea(view, nullptr, 1, &areas[0]), noErr);
    ASSERT_EQ(PxViewDisposeTrackingArea(areas[0]), noErr);
    // Areas 2 and 3 go into slots 1 and 2; slot 0 keeps the reference already disposed of, to be
    // compared with them.
    for (PxViewTrackingAreaID id = 2; id <= 3; ++id)
        ASSERT_EQ(PxViewNewTrackingArea(view, nullptr, id, &areas[id - 1]), noErr);
    PxViewTrackingAreaID id = 0;
    // If the new areas could take over the old address, this stale reference would pass for one of
    // them.
    EXPECT_EQ(PxViewGetTrackingAreaID(areas[0], &id), paramErr) << "the first area stays gone";
    for (PxViewTrackingAreaID expected = 2; expected <= 3; ++expected) {
        EXPECT_NE(areas[expected - 1], areas[0]);
        EXPECT_EQ(PxViewGetTrackingAreaID(areas[expected - 1], &id), noErr);
        EXPECT_EQ(id, expected);
    }
    EXPECT_NE(areas[1], areas[2]);
    // The areas are not disposed of one by one; their references must turn invalid with the view.
    DisposeControl(view);
    EXPECT_EQ(PxViewGetTrackingAreaID(areas[2], &id), paramErr) << "the areas go with their view";
}

// A view let go of while it is in its window tells its definition first, a subview still and with its areas; it then
// leaves its parent and takes its areas off the window it was in, so that nothing more is told of where it was. A
// definition that fails to dispose is reported, and the view goes all the same.
TEST_F(ViewClickTest, AViewLetGoOfLeavesItsParentAndTakesItsAreasOffTheWindow)
{
    // Two ways to make a view over the same square: the Rect gives top, left, bottom and right, so
    // it too spans 200 to 240 by 20 to 60, and the same mouse moves serve both.
    const auto makers = {
        std::function<PxViewRef()>([&] { return Make(fRoot, Box(200, 20, 40, 40), 0); }),
        std::function<PxViewRef()>([&] {
            const Rect bounds { 20, 200, 60, 240 };
            ControlRef pane = nullptr;
            EXPECT_EQ(CreateUserPaneControl(fWindow, &bounds, 0, &pane), noErr);
            return pane;
        }),
    };
    for (const auto& make : makers) {
        fDesk.MoveTo(kOutside);
        Settle();
        const PxViewRef view = make();
        PxViewTrackingAreaRef area = nullptr;
        ASSERT_EQ(PxViewNewTrackingArea(view, nullptr, 1, &area), noErr);
        Note(view, kEventControlTrackingAreaEntered, "in");
        Note(view, kEventControlTrackingAreaExited, "out");
        fDesk.MoveTo(At(210, 30)).MoveTo(kOutside);
        // Shows that the area works, so that the silence after the disposal means something.
        ASSERT_EQ(Settle(), (Log { "in", "out" }));

        const PxViewRef parent = PxViewGetSuperview(view);
        ASSERT_NE(parent, nullptr);
        // Checks, from inside the disposal, that the area and the parent are still there. The
        // error it returns is the one report counted below, and does not keep the view.
        On(view, kEventControlDispose, [&](EventRef) {
            PxViewTrackingAreaID id = 0;
            EXPECT_EQ(PxViewGetTrackingAreaID(area, &id), noErr);
            EXPECT_EQ(PxViewGetSuperview(view), parent);
            fLog.push_back("disposed");
            return OSStatus { paramErr };
        });
        const ReportLog reports;
        DisposeControl(view);
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_EQ(reports.Reports().front().status, paramErr);
        EXPECT_FALSE(PxViewIsValid(view));
        // The mouse crosses the old place once more: no entry or exit may be told, and no second
        // report made.
        fDesk.MoveTo(At(210, 30)).MoveTo(kOutside);
        EXPECT_EQ(Settle(), Log { "disposed" });
        EXPECT_EQ(reports.Reports().size(), 1u);
    }
}

TEST_F(ViewClickTest, AnAreaThatMemoryRunsShortForIsNotLeftInItsView)
{
    constexpr std::size_t kMostAllowed = 200;
    FailingAllocations::LoadTheUnwinder();
    fDesk.MoveTo(kOutside);
    Settle();
    Note(fBox, kEventControlTrackingAreaEntered, "in");
    PxViewTrackingAreaRef area = nullptr;
    SweepFailingAllocations("Making a tracking area", kMostAllowed, [&](FailingRun& ioRun) {
        // Cleared for each run, so that a reference left over from an earlier run cannot be taken
        // for a result of this one.
        area = nullptr;
        const OSStatus status = ioRun.During([&] { return PxViewNewTrackingArea(fBox, nullptr, 1, &area); });
        // A run that was refused nothing leaves its area in place for the checks after the sweep.
        // An area made in spite of a refusal is disposed of, so that no second one is left to be
        // heard.
        if (!ioRun.Refused())
            return;
        // Some shortages are got over; an area made all the same is a whole one.
        if (status == noErr)
            EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr) << ioRun.Allowed() << " allowed";
        else
            EXPECT_EQ(std::pair(status, area), std::pair(OSStatus { memFullErr }, PxViewTrackingAreaRef {}))
                << ioRun.Allowed() << " allowed";
    });
    ASSERT_NE(area, nullptr);
    fDesk.MoveTo(kInside);
    // An area left half made by a failed run would add its own entry here, so a single one shows
    // that each failure took back what it had begun.
    EXPECT_EQ(Settle(), Log { "in" }) << "one area, the one made whole";
    EXPECT_EQ(PxViewDisposeTrackingArea(area), noErr);
}

// A view keeps its first area in itself; each further one is a record of its own, whose shortage is named.
TEST_F(ViewClickTest, AnAreaWhoseRecordMemoryIsShortForIsReportedAsSuchAndNotMade)
{
    FailingAllocations::LoadTheUnwinder();
    PxViewTrackingAreaRef first = nullptr, second = nullptr;
    ASSERT_EQ(PxViewNewTrackingArea(fBox, nullptr, 1, &first), noErr);
    // A further area is made and disposed of beforehand, so that the failing call is not the first
    // of its kind on this view.
    ASSERT_EQ(PxViewNewTrackingArea(fBox, nullptr, 2, &second), noErr);
    ASSERT_EQ(PxViewDisposeTrackingArea(second), noErr);
    PxViewTrackingAreaRef area = nullptr;
    OSStatus status = noErr;
    const char* label = nullptr;
    {
        // Allocations fail only inside this block. The label is read while the object still
        // exists, and the expectations wait until after it, since they may need memory themselves.
        const FailingAllocations failing;
        status = PxViewNewTrackingArea(fBox, nullptr, 3, &area);
        label = failing.LastLabel();
    }
    EXPECT_EQ(status, memFullErr);
    EXPECT_STREQ(label, "CantAllocTrackingData");
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(PxViewDisposeTrackingArea(first), noErr);
}

TEST_F(ViewClickTest, AnAreaThatMemoryRanShortForIsHeardByItsViewOnceMade)
{
    constexpr std::size_t kMostAllowed = 200;
    FailingAllocations::LoadTheUnwinder();
    const DwPoint inside = At(210, 30);
    SweepFailingAllocations(
        "Making a tracking area on a new view", kMostAllowed,
        [&](FailingRun& ioRun) {
            fDesk.MoveTo(kOutside);
            Settle();
            // A new view for each run, since what is tried is the first area of a view, with all
            // that has to be set up for it.
            const PxViewRef view = Make(fRoot, Box(200, 20, 40, 40), 0);
            const EventTargetRef target = GetControlEventTarget(view);
            PxViewTrackingAreaRef area = nullptr;
            // After a failure the same call is made again with memory to spare, and must succeed:
            // a failed first try may not leave the view believing that its handler is already
            // there.
            if (ioRun.During([&] { return PxViewNewTrackingArea(view, nullptr, 1, &area); }) != noErr) {
                ASSERT_EQ(PxViewNewTrackingArea(view, nullptr, 1, &area), noErr) << ioRun.Allowed() << " allowed";
            }
            // Its own handler, which takes the crossings to the view's hooks; the note below would take them too.
            EXPECT_TRUE(IsTargetInterestedInEventType(target, kEventClassControl, kEventControlTrackingAreaEntered))
                << ioRun.Allowed() << " allowed";
            Note(view, kEventControlTrackingAreaEntered, "in");
            fDesk.MoveTo(inside);
            EXPECT_EQ(Settle(), Log { "in" }) << ioRun.Allowed() << " allowed";
            // Takes the view and its area away, so that the next run's crossing is heard by the
            // next view alone.
            DisposeControl(view);
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ViewClickTest, DragsReachOnlyAViewThatTracksThem)
{
    const auto drag = reinterpret_cast<DragRef>(this);
    On(fBox, kEventControlDragEnter,
        [](EventRef ioEvent) { return SetParam(ioEvent, kEventParamControlWouldAcceptDrop, true); });
    // Starts as true so that the false below must have been written by the call. The view's
    // handler would accept the drop, but it is not asked while drag tracking is off.
    Boolean likes = true;
    EXPECT_EQ(HandleControlDragTracking(fBox, kDragTrackingEnterWindow, drag, &likes), noErr);
    EXPECT_FALSE(likes);

    SetControlDragTrackingEnabled(fBox, true);
    EXPECT_EQ(HandleControlDragTracking(fBox, kDragTrackingEnterWindow, drag, &likes), noErr);
    EXPECT_TRUE(likes);
    // Leaving the handler is not a message for a single view, and so it is refused.
    EXPECT_EQ(HandleControlDragTracking(fBox, kDragTrackingLeaveHandler, drag, &likes), paramErr);
    EXPECT_EQ(HandleControlDragReceive(fBox, drag), dragNotAcceptedErr);

    Boolean automatic = false;
    PxWindowSetAutomaticViewTracking(fWindow, true);
    PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic);
    EXPECT_TRUE(automatic);
    // Killing the controls also ends the window's automatic drag tracking, while the box itself
    // stays valid.
    KillControls(fWindow);
    PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic);
    EXPECT_FALSE(automatic);
    EXPECT_TRUE(PxViewIsValid(fBox));
}

TEST_F(ViewClickTest, WindowDragHandlersGoOnceAndOnlyWhenThere)
{
    Boolean automatic = true;
    // Nothing was switched on yet, so this removal has nothing to take away and must leave the
    // window usable.
    RemoveControlOwningWindowDragHandlers(fWindow);
    EXPECT_EQ(PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic), noErr);
    EXPECT_FALSE(automatic);

    PxWindowSetAutomaticViewTracking(fWindow, true);
    RemoveControlOwningWindowDragHandlers(fWindow);
    // The second removal finds the handlers gone. That tracking can be switched on again
    // afterwards shows that the window's record of them is still right.
    RemoveControlOwningWindowDragHandlers(fWindow);
    PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic);
    EXPECT_FALSE(automatic);
    PxWindowSetAutomaticViewTracking(fWindow, true);
    PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic);
    EXPECT_TRUE(automatic);
}

/// A thumb ten wide that slides along a track, and whose left edge is the value.
class IndicatorDragTest : public InputTest {
protected:
    // Gives the track a complete set of answers for both kinds of drag. A handler that a test adds
    // later for the same event is asked first, and may pass the event back to the one here.
    void SetUp() override
    {
        InputTest::SetUp();
        fTrack = MakeWithPart(Box(20, 20, 200, 20), kViewPartIndicator);
        PxViewSetMaximum(fTrack, 200);
        On(fTrack, kEventControlGetIndicatorDragConstraint, [](EventRef ioEvent) {
            // The limit runs from 5 to 106 across. A press at 5 pinned at most to 105, one short
            // of the edge, can thus move the thumb by 100. The wider second rectangle is how far
            // the mouse may stray.
            const IndicatorDragConstraint constraint { { 0, 5, 20, 106 }, { -30, -30, 50, 230 },
                kIndicatorAxisHorizontal };
            return SetParam(
                ioEvent, kEventParamControlIndicatorDragConstraint, typeIndicatorDragConstraint, constraint);
        });
        On(fTrack, kEventControlGetPartRegion, [](EventRef ioEvent) -> OSStatus {
            if (GetParam<ControlPartCode>(ioEvent, kEventParamControlPart) != kViewPartIndicator)
                return eventNotHandledErr;
            // The thumb is given at the left end whatever the value is, so each drag starts at 0
            // and the distance moved is the new left edge.
            SetRectRgn(GetParamOrZero<RgnHandle>(ioEvent, kEventParamControlRegion), 0, 0, 10, 20);
            return noErr;
        });
        On(fTrack, kEventControlIndicatorMoved, [this](EventRef inEvent) {
            Rect thumb {};
            GetRegionBounds(GetParamOrZero<RgnHandle>(inEvent, kEventParamControlIndicatorRegion), &thumb);
            // The axis is horizontal, so moving the mouse up or down must not shift the thumb.
            EXPECT_EQ(thumb.top, 0);
            PxViewSetValue(fTrack, thumb.left);
            return noErr;
        });
        On(fTrack, kEventControlGhostingFinished, [this](EventRef inEvent) {
            // A ghost drag leaves the value alone until it ends, and the offset then is the new
            // value.
            PxViewSetValue(fTrack, GetParamOrZero<Point>(inEvent, kEventParamControlIndicatorOffset).h);
            return noErr;
        });
        Note(fTrack, kEventControlHit, "hit");
        Settle();
    }

    // Turns the drag from a ghost into a live one and notes the value at each action, so the log
    // reads as the path of the thumb.
    void TrackLive()
    {
        PxViewChangeFeatures(fTrack, kControlSupportsLiveFeedback, 0);
        RecordActions(fTrack, [this] { fLog.push_back(std::to_string(PxViewGetValue(fTrack))); });
    }

    // In the track's own coordinates this is 5, 10, the middle of the thumb.
    const DwPoint kThumb = At(25, 30);
    PxViewRef fTrack = nullptr;
};

TEST_F(IndicatorDragTest, LiveDragKeepsToItsLimitsAndEscapePutsItBack)
{
    TrackLive();
    // From 25 to 55 the thumb goes 30. The move that is only vertical adds nothing, the far one is
    // pinned at 100, and Escape brings back 0. The release after it is not a hit.
    fDesk.Press(kThumb).MoveTo(At(55, 35)).MoveTo(At(55, 25)).MoveTo(At(350, 30)).Key(kVirtualKeyEscape).Release();
    EXPECT_EQ(Settle(), (Log { "0", "30", "100", "0" }));

    fDesk.Press(kThumb).MoveTo(At(55, 30)).Release();
    EXPECT_EQ(Settle(), (Log { "0", "30", "hit" }));
}

TEST_F(IndicatorDragTest, DragLockKeepsTheThumbUntilTheNextClick)
{
    KyPreferencesSetValue(KYSTR("OrvelControlDragLock"), KYSTR("1"), kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    TrackLive();
    // The first click lets go of the button but not of the thumb, which follows to 65 - 25 = 40.
    // The second click sets it down and gives the hit, so the last move changes nothing.
    fDesk.Click(kThumb).MoveTo(At(65, 30)).Wait(1).Click(At(65, 30)).MoveTo(At(85, 30));
    EXPECT_EQ(Settle(), (Log { "0", "40", "hit" }));
}

TEST_F(IndicatorDragTest, GhostChangesTheValueOnlyOnReleaseInsideAndLeavesNoTrace)
{
    const auto before = Desk::Pixels(kContent);
    fDesk.Press(kThumb).MoveTo(At(65, 30)).Then([&] { EXPECT_NE(Desk::Pixels(kContent), before); });
    // 200 down is 180 in the track, past the bottom of 50 that the mouse may stray to, so the
    // ghost vanishes and the release changes nothing.
    fDesk.MoveTo(At(65, 200)).Then([&] { EXPECT_EQ(Desk::Pixels(kContent), before); }).Release();
    EXPECT_EQ(Settle(), Log {});
    EXPECT_EQ(Desk::Pixels(kContent), before);

    // 200 across is 180 in the track: beyond the limit, yet within the stray of 230. The ghost is
    // therefore kept and pinned, and the release makes the value 105 - 5 = 100.
    fDesk.Press(kThumb).MoveTo(At(200, 30)).Then([&] { EXPECT_EQ(PxViewGetValue(fTrack), 0); }).Release();
    EXPECT_EQ(Settle(), Log { "hit" });
    EXPECT_EQ(PxViewGetValue(fTrack), 100);
    EXPECT_EQ(Desk::Pixels(kContent), before);
}

TEST_F(IndicatorDragTest, AGhostThatIsGivenUpIsToldToVanishWhereItStarted)
{
    PxViewChangeFeatures(fTrack, kControlSupportsGhosting, 0);
    On(fTrack, kEventControlIndicatorMoved, [](EventRef) { return OSStatus { noErr }; });
    // Notes the offset and passes the event on, so the handler from the set-up still sets the
    // value. That is why the value is 40 after the second drag.
    On(fTrack, kEventControlGhostingFinished, [this](EventRef inEvent) {
        const Point offset = GetParamOrZero<Point>(inEvent, kEventParamControlIndicatorOffset);
        fLog.push_back("finished " + std::to_string(offset.h) + "," + std::to_string(offset.v));
        return eventNotHandledErr;
    });
    // Giving up still ends the ghost with the event, but with an offset of 0, 0, so a view that
    // applies the offset stays where it was.
    fDesk.Press(kThumb).MoveTo(At(65, 30)).Key(kVirtualKeyEscape).Release();
    EXPECT_EQ(Settle(), Log { "finished 0,0" });
    EXPECT_EQ(PxViewGetValue(fTrack), 0);

    fDesk.Press(kThumb).MoveTo(At(65, 30)).Release();
    EXPECT_EQ(Settle(), (Log { "finished 40,0", "hit" }));
    EXPECT_EQ(PxViewGetValue(fTrack), 40);
}

// The ghost keeps to the view's axis, and the view is told the whole pinned offset, to apply its own constraint.
TEST_F(IndicatorDragTest, AGhostOnOneAxisMovesAlongItAndTellsTheWholeOffset)
{
    PxViewChangeFeatures(fTrack, kControlSupportsGhosting, 0);
    Rect ghost {};
    On(fTrack, kEventControlIndicatorMoved, [&](EventRef inEvent) {
        GetRegionBounds(GetParamOrZero<RgnHandle>(inEvent, kEventParamControlIndicatorRegion), &ghost);
        return OSStatus { noErr };
    });
    On(fTrack, kEventControlGhostingFinished, [this](EventRef inEvent) {
        const Point offset = GetParamOrZero<Point>(inEvent, kEventParamControlIndicatorOffset);
        fLog.push_back("finished " + std::to_string(offset.h) + "," + std::to_string(offset.v));
        return OSStatus { noErr };
    });
    // The mouse goes 5 across and 7 down. The ghost, kept to its axis, spans 5 to 15 with its top
    // still at 0, while the finishing event carries both numbers.
    fDesk.Press(kThumb).MoveTo(At(30, 37)).Release();
    EXPECT_EQ(Settle(), (Log { "finished 5,7", "hit" }));
    EXPECT_EQ(std::tuple(ghost.top, ghost.left, ghost.bottom, ghost.right), std::tuple(0, 5, 20, 15));

    // Past the limit's right edge the point is pinned one short of it.
    fDesk.Press(kThumb).MoveTo(At(240, 30)).Release();
    EXPECT_EQ(Settle(), (Log { "finished 100,0", "hit" }));
}

TEST_F(IndicatorDragTest, GhostDragEndsCleanlyWhenTheActionDisposesOfTheView)
{
    const auto before = Desk::Pixels(kContent);
    sActions.clear();
    // The action takes the view away during the drag. The tracking must then stop by itself: one
    // action, no hit, and no outline left on the screen.
    RecordActions(fTrack, [this] { DisposeControl(fTrack); });
    fDesk.Press(kThumb).MoveTo(At(65, 30)).MoveTo(At(85, 30)).Release();
    EXPECT_EQ(Settle(), Log {});
    EXPECT_FALSE(PxViewIsValid(fTrack));
    EXPECT_EQ(sActions.size(), 1u);
    EXPECT_EQ(Desk::Pixels(kContent), before) << "no outline is left behind";
}

}
