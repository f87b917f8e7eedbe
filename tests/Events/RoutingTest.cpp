// Input from the window server's records to the application, its windows and its tracking loops.

#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Foundation/FailingAllocations.h"
#include "RoutingFixture.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyRunLoop.h>
#include <Platform/OvDescriptors.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

/// A tracking region of the window over the area; the caller releases it.
MouseTrackingRef NewTrackingRegion(WindowRef inWindow, const Rect& inArea, MouseTrackingOptions inOptions,
    MouseTrackingRegionID inID = { 'test', 1 }, PxRefCon inRefCon = 0, EventTargetRef inTarget = nullptr)
{
    const OwnedRegion area(inArea);
    MouseTrackingRef region = nullptr;
    // No clip is passed, so the options alone settle how the region is clipped. The result starts
    // as null, which is what callers get, and check for, when the creation fails.
    EXPECT_EQ(CreateMouseTrackingRegion(inWindow, area, nullptr, inOptions, inID, inRefCon, inTarget, &region), noErr);
    return region;
}

/// The bounds of a tracking region's shape.
Rect ShapeBounds(MouseTrackingRef inRegion)
{
    // The shape comes back as a copy that belongs to this function, so it is disposed of as soon
    // as its bounds are read.
    RgnHandle shape = nullptr;
    EXPECT_EQ(_CopyMouseTrackingRegionShape(inRegion, &shape), noErr);
    const Rect bounds = BoundsOf(shape);
    DisposeRgn(shape);
    return bounds;
}

TEST_F(RoutingTest, QuitCommandEndsTheOuterLoopAfterANestedOne)
{
    const PxCommand quit { 0, kPxCommandQuit, {} };
    bool innerEnded = false;
    // The first step starts a second loop inside the desk's own, and the next step runs within
    // that one and quits it. The quit must end the inner loop alone: innerEnded is already true
    // when the third step sends the quit command, which is then left to end the outer loop.
    fDesk
        .Then([&] {
            RunApplicationEventLoop();
            innerEnded = true;
        })
        .Then([] { QuitApplicationEventLoop(); })
        .Then([&] {
            EXPECT_TRUE(innerEnded);
            EXPECT_EQ(ProcessPxCommand(&quit), noErr);
        })
        .Wait(1)
        .Then([] {})
        .Run();
    EXPECT_TRUE(fDesk.DidQuit());
}

TEST_F(RoutingTest, KeysBecomeText)
{
    std::u16string typed;
    // One UTF-16 unit is read from each event, which is enough for the characters typed here. The
    // tab must come through as text like the letters.
    Watch(GetApplicationEventTarget(), { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        [&](EventRef inEvent) { typed += Param<char16_t>(inEvent, kEventParamTextInputSendText, typeUnicodeText); });
    fDesk.Type("Hi 5\t").Run();
    EXPECT_EQ(typed, u"Hi 5\t");
}

TEST_F(RoutingTest, ATypedKeyIsTheUsersAndIsMarkedAsBeingDispatchedOnlyWhileItIs)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    std::vector<Boolean> dispatching;
    Ref<EventRef> key;
    // The same watcher sits on the window and on the application, so a key that nobody handles is
    // noted once at each, and both times it must be marked. A third entry would mean that the
    // key's text had been turned into a key again.
    const auto watch = [&](EventRef inEvent) {
        dispatching.push_back(Param<Boolean>(inEvent, kEventParamKeyIsBeingDispatched, typeBoolean));
        // Kept beyond its dispatch, so that the same event can be asked for its marks again after
        // the desk has run.
        key = Retained(inEvent);
    };
    Watch(GetWindowEventTarget(window), { kEventClassKeyboard, kEventRawKeyDown }, watch);
    Watch(GetApplicationEventTarget(), { kEventClassKeyboard, kEventRawKeyDown }, watch);
    fDesk.Type("a").Run();
    EXPECT_EQ(dispatching, (std::vector<Boolean> { true, true })) << "the user's key came back from its text";
    ASSERT_NE(key, nullptr);
    // The mark of being dispatched goes with the end of the dispatch, while the mark that the key
    // came from the user stays on the event.
    EXPECT_FALSE(Param<Boolean>(key, kEventParamKeyIsBeingDispatched, typeBoolean));
    EXPECT_TRUE(Param<Boolean>(key, kEventParamRawKeyFromUser, typeBoolean));
}

TEST_F(RoutingTest, TextThatNobodyTakesComesBackToADocumentThatIsNotUnicodeAsOneKeyPerByte)
{
    // Each row holds the character byte, then whether the key came from text, then whether it came
    // from the user.
    std::vector<std::array<int, 3>> keys;
    Watch(GetApplicationEventTarget(), { kEventClassKeyboard, kEventRawKeyDown }, [&](EventRef inEvent) {
        keys.push_back({ Param<char>(inEvent, kEventParamKeyKivCharCodes, typeChar),
            Param<Boolean>(inEvent, kEventParamRawKeyFromText, typeBoolean),
            Param<Boolean>(inEvent, kEventParamRawKeyFromUser, typeBoolean) });
    });
    Ref<EventRef> key;
    // Made by hand instead of typed, the key has no mark of coming from the user, and that is what
    // lets its text come back as keys.
    ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(),
                  kEventAttributeUserEvent, key.Out()),
        noErr);
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 3, "abc");
    Ref<EventRef> text;
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), text.Out()), noErr);
    SetTextInputEventKeyboardEvent(text, key);
    // The send answers noErr because the text has been turned into keys. Those are dispatched when
    // the desk runs: the bytes "abc" give three key events in that order, each marked as coming
    // from text.
    EXPECT_EQ(SendEventToEventTarget(text, GetEventDispatcherTarget()), noErr);
    fDesk.Run();
    EXPECT_EQ(
        keys, (std::vector<std::array<int, 3>> { { 'a', true, false }, { 'b', true, false }, { 'c', true, false } }));

    // The text event refers to this same key, so changing the key changes what the next send
    // finds. With the user's mark on it the text stays unhandled and nothing is posted, since the
    // user's key has already been seen once.
    const Boolean fromUser = true;
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 1, "d");
    SetEventParameter(key, kEventParamRawKeyFromUser, typeBoolean, sizeof fromUser, &fromUser);
    EXPECT_EQ(SendEventToEventTarget(text, GetEventDispatcherTarget()), eventNotHandledErr);
    fDesk.Run();
    EXPECT_EQ(keys.size(), 3U) << "the user's own key was posted again";
}

TEST(TextInputRoutingTest, TheDescriptorsOfATextInputEventAreDisposedOfWhenItsSendInformationIsMissing)
{
    OrvelEvent sent {};
    OrvelEvent reply {};
    ASSERT_EQ(OvCreateDesc(typeChar, "a", 1, &sent), noErr);
    ASSERT_EQ(OvCreateDesc(typeChar, "b", 1, &reply), noErr);
    Ref<EventRef> event;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUpdateActiveInputArea, 0, kEventAttributeNone,
                  event.Out()),
        noErr);
    // The parameters carry pointers: sizeof(descriptor) is the size of a pointer, and the event
    // shares the two descriptors above. That is why their disposal shows here as null data
    // handles.
    const std::pair<EventParamName, OrvelEvent*> carried[] = { { kEventParamTextInputSendOrvelEvent, &sent },
        { kEventParamTextInputReplyOrvelEvent, &reply } };
    for (const auto& [name, descriptor] : carried)
        ASSERT_EQ(SetEventParameter(event, name, typeOrvelEvent, sizeof(descriptor), &descriptor), noErr);
    // The event has none of the information needed to send it, so it is not handled. The handler
    // must still dispose of both descriptors on this early way out, or their data would leak.
    EXPECT_EQ(HandleTextInputEvent(event), eventNotHandledErr);
    EXPECT_EQ(sent.dataHandle, nullptr);
    EXPECT_EQ(reply.dataHandle, nullptr);
}

TEST_F(RoutingTest, MotionMergesUntilAPress)
{
    // The mouse is first brought to a known place, and that move is used up, so the deltas below
    // count from 100.
    fDesk.MoveTo(DwPoint { 100, 100 }).Run();
    for (const float x : { 110.0f, 120.0f, 130.0f })
        DwSInjectMouseMove({ x, 100 });
    DwSInjectMouseButton(0, true, 1);
    DwSInjectMouseButton(0, false, 1);
    DwSInjectMouseMove({ 135, 100 });

    // The moves to 110, 120 and 130 merge into one event at the last place, with the whole way as
    // its delta: 130 - 100 = 30. The press and release stand between them and the last move, which
    // therefore stays on its own as 135 with a delta of 5. Merging across a press would move the
    // place where the button went down.
    std::vector<std::pair<int, int>> moves;
    Watch(GetApplicationEventTarget(), { kEventClassMouse, kEventMouseMoved }, [&](EventRef inEvent) {
        moves.emplace_back(Param<Point>(inEvent, kEventParamMouseLocation, typeSkPoint).h,
            Param<Point>(inEvent, kEventParamMouseDelta, typeSkPoint).h);
    });
    fDesk.Run();
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>> { { 130, 30 }, { 135, 5 } }));
}

TEST_F(RoutingTest, ShiftTurnsTheWheelAndSmoothScrollsHaveACompanion)
{
    std::vector<EventMouseWheelAxis> axes;
    UInt32 companionKind = 0;
    // The line scrolls give axis Y and, with shift held, axis X. The pixel scroll adds no third
    // entry, because its companion is carried inside the scroll event and not sent by itself.
    Watch(GetEventDispatcherTarget(), { kEventClassMouse, kEventMouseWheelMoved }, [&](EventRef inEvent) {
        axes.push_back(Param<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis, typeMouseWheelAxis));
    });
    Watch(GetEventDispatcherTarget(), { kEventClassMouse, kEventMouseScroll }, [&](EventRef inEvent) {
        companionKind = GetEventKind(Param<EventRef>(inEvent, kEventParamEventRef, typeEventRef));
    });
    fDesk.MoveTo(kInLeft).Scroll(1).Hold(kDwSFlagShift).Scroll(1).Hold(0).ScrollPixels(40).Run();
    EXPECT_EQ(axes, (std::vector<EventMouseWheelAxis> { kEventMouseWheelAxisY, kEventMouseWheelAxisX }));
    EXPECT_EQ(companionKind, kEventMouseWheelMoved);
}

TEST_F(RoutingTest, TrackingLoopTellsWhatEndedIt)
{
    // Runs one tracking call inside the desk's run, so that the scripted input arrives while the
    // call waits, and gives back the reason why it ended.
    const auto track = [&](EventTimeout inTimeout) {
        Point where {};
        MouseTrackingResult result = 0;
        fDesk.Run(
            [&] { TrackMouseLocationWithOptions(kTrackMouseGlobalPort, 0, inTimeout, &where, nullptr, &result); });
        return result;
    };
    fDesk.Run();
    // Nothing is scripted, so half a second passes and the time limit ends the call.
    EXPECT_EQ(track(0.5), kMouseTrackingTimedOut);
    // The letter and keypad clear come first to show that neither ends the loop; the result is
    // that of the modifier change after them. Hold(0) lets shift go again.
    fDesk.Key(kVirtualKeyA).Key(kVirtualKeyKeypadClear).Hold(kDwSFlagShift).Hold(0);
    EXPECT_EQ(track(kEventDurationForever), kMouseTrackingKeyModifiersChanged);
    fDesk.Key(kVirtualKeyEscape);
    EXPECT_EQ(track(kEventDurationForever), kMouseTrackingUserCancelled);
    // Command is pressed and taken before the tracking starts. Were it scripted together with the
    // period, the change of modifiers would end the loop first and hide the cancel.
    fDesk.Hold(kDwSFlagCommand).Run();
    fDesk.Key(kVirtualKeyPeriod);
    EXPECT_EQ(track(kEventDurationForever), kMouseTrackingUserCancelled) << "command-period cancels";
    fDesk.Hold(0).Run();
}

TEST_F(RoutingTest, TrackingLoopLeavesTheMouseUpQueuedOnlyWhenAsked)
{
    int ups = 0;
    Watch(GetEventDispatcherTarget(), { kEventClassMouse, kEventMouseUp }, [&](EventRef) { ++ups; });
    for (const OptionBits options :
        std::initializer_list<OptionBits> { kTrackMouseLocationOptionDontConsumeMouseUp, 0 }) {
        ups = 0;
        // The press is dispatched before the tracking, as when a click handler starts to track;
        // the move and the release are left for the loop.
        fDesk.Press(kInLeft).Run();
        MouseTrackingResult result = 0;
        fDesk.MoveTo(kInRight).Release();
        fDesk.Run([&] {
            Point where {};
            // The move can end a call before the release does, so the call is repeated until it
            // reports the mouse up.
            while (result != kMouseTrackingMouseUp) {
                TrackMouseLocationWithOptions(
                    kTrackMouseGlobalPort, options, kEventDurationForever, &where, nullptr, &result);
            }
        });
        EXPECT_EQ(result, kMouseTrackingMouseUp);
        // With the option the mouse up stays queued, and the dispatcher gets it once the desk
        // carries on. Without it the tracking call has taken the event, and the watcher sees none.
        EXPECT_EQ(ups, options != 0 ? 1 : 0) << "options " << options;
    }
}

TEST_F(RoutingTest, TrackingLoopEndsOnTheWheelOnlyWhenAskedTo)
{
    for (const OptionBits options :
        std::initializer_list<OptionBits> { kTrackMouseLocationOptionIncludeScrollWheel, 0 }) {
        fDesk.MoveTo(kInLeft).Run();
        // The Escape gives the second round an end: a loop that was not asked for the wheel passes
        // over it and stops at the key, and the result tells the two apart.
        fDesk.Scroll(1).Key(kVirtualKeyEscape);
        MouseTrackingResult result = 0;
        fDesk.Run([&] {
            Point where {};
            TrackMouseLocationWithOptions(
                kTrackMouseGlobalPort, options, kEventDurationForever, &where, nullptr, &result);
        });
        EXPECT_EQ(result, options != 0 ? kMouseTrackingScrollWheel : kMouseTrackingUserCancelled) << options;
    }
}

TEST_F(RoutingTest, RegionLoopAnswersAtOnceWhenTheMouseIsNotWhereTheCallerThinks)
{
    fDesk.MoveTo(kInLeft).Run();
    const OwnedRegion around;
    // SetRectRgn takes left, top, right, bottom, so h comes before v, the other way round than in
    // a Point. Both regions are 20 by 20 squares around their points.
    SetRectRgn(around, kInLeft.h - 10, kInLeft.v - 10, kInLeft.h + 10, kInLeft.v + 10);
    const OwnedRegion elsewhere;
    SetRectRgn(elsewhere, kInRight.h - 10, kInRight.v - 10, kInRight.h + 10, kInRight.v + 10);
    const struct {
        RgnHandle region;
        Boolean wasInside;
        MouseTrackingResult result;
    } cases[] = { { around, false, kMouseTrackingMouseEntered }, { elsewhere, true, kMouseTrackingMouseExited } };
    for (const auto& c : cases) {
        // The flag goes both ways: it brings in what the caller believes and takes out where the
        // mouse really is. Both cases start from a wrong belief, so the answer comes at once with
        // the flag turned over.
        Boolean wasInside = c.wasInside;
        MouseTrackingResult result = 0;
        // Nothing is scripted: a loop that waited would find nothing to come.
        EXPECT_EQ(TrackMouseRegion(kTrackMouseGlobalPort, c.region, &wasInside, &result), noErr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wasInside, !c.wasInside);
    }
}

TEST(TrackingParametersTest, StickyTrackingAndTheScrollDelayFollowTheirFigures)
{
    EventTime time = 0;
    PxSize distance {};
    EXPECT_EQ(PxMouseTrackingGetParameters(kMouseParamsSticky, &time, &distance), noErr);
    EXPECT_DOUBLE_EQ(time, 1.0 / 3.0);
    EXPECT_EQ(distance.width, 6);
    EXPECT_EQ(distance.height, 6);
    // A value that the call would not give by itself, so that it shows whether a refused selector
    // still writes to the output.
    time = 9;
    EXPECT_EQ(PxMouseTrackingGetParameters('none', &time, nullptr), paramErr);
    EXPECT_EQ(time, 9) << "an unknown selector leaves the outputs alone";

    constexpr EventTime kStart = 100;
    // The delay shrinks in steps as time passes. After 0.1 s it is still a third of a second,
    // after 0.2 - 1/15, about 0.133 s, it is 0.2, after 0.2 + 1/3, about 0.533 s, it is 0.1, and
    // at 1 s and 5 s there is none. The comparison has a tolerance because the times come from
    // floating-point sums around 100.
    const struct {
        EventTime elapsed, delay;
    } delays[] = { { 0.1, 1.0 / 3.0 }, { 0.2 - 1.0 / 15.0, 0.2 }, { 0.2 + 1.0 / 3.0, 0.1 }, { 1.0, 0 }, { 5, 0 } };
    for (const auto& d : delays)
        EXPECT_NEAR(CalculateDecayedScrollDelay(kStart, kStart + d.elapsed), d.delay, 1e-9) << d.elapsed;
}

// The point comes into the window's port, and the port that was current stays current.
TEST_F(RoutingTest, AGlobalPointIsBroughtIntoTheWindowsPortAndThePortIsKept)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    GrafPtr before = nullptr;
    GetPort(&before);
    Point local {};
    GlobalPointToWindowPoint(Point { 150, 130 }, window, &local);
    // The window's bounds are those of its content, so local coordinates count from its corner:
    // 150 - 100 = 50 down and 130 - 100 = 30 across.
    EXPECT_EQ(std::tuple(local.v, local.h), std::tuple(150 - kLeft.top, 130 - kLeft.left));
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, before);
}

TEST_F(RoutingTest, ACancelInTheQueueTakesTheInputBeforeItAndLeavesTheRest)
{
    fDesk.Run();
    const EventQueueRef queue = GetMainEventQueue();
    // The queue holds a reference of its own once the event is posted, so the creator's reference
    // is released here. The event's time does not matter for the search.
    const auto post = [=](const std::function<OSStatus(EventRef*)>& inCreate) {
        EventRef event = nullptr;
        ASSERT_EQ(inCreate(&event), noErr);
        EXPECT_EQ(PostEventToQueue(queue, event, kEventPriorityStandard), noErr);
        ReleaseEvent(event);
    };
    const auto postKey = [&](UInt16 inKeyCode) {
        post([=](EventRef* outEvent) { return CreateKeyboardEvent(kEventRawKeyDown, 0, 0, inKeyCode, 0, outEvent); });
    };
    post([](EventRef* outEvent) { return CreateMouseEvent(kEventMouseMoved, 0, PxPoint { 10, 10 }, 0, outEvent); });
    postKey(kVirtualKeyA);
    // The move and the letter wait in the queue. A check that finds no cancel must leave both
    // there, since the application still has to get them.
    const UInt32 before = GetNumEventsInQueue(queue);
    EXPECT_FALSE(CheckEventQueueForUserCancel());
    EXPECT_EQ(GetNumEventsInQueue(queue), before);

    postKey(kVirtualKeyEscape);
    post([](EventRef* outEvent) {
        return CreateEvent(nullptr, kEventClassWindow, kEventWindowUpdate, 0, kEventAttributeNone, outEvent);
    });
    postKey(kVirtualKeyKeypadClear);
    EXPECT_TRUE(CheckEventQueueForUserCancel());
    // Suppose the queue held nothing else: there were 2 events before, and the Escape, the update
    // and the clear made 5. The cancel takes the move, the letter and itself, which leaves 2
    // again, so the equal count alone does not tell which ones have gone. The search by class
    // below does.
    EXPECT_EQ(GetNumEventsInQueue(queue), before);
    const auto isOfClass = [](EventRef inEvent, void* inClass) -> Boolean {
        return GetEventClass(inEvent) == *static_cast<OSType*>(inClass);
    };
    // The mouse class has gone altogether. The window update stays, and the keyboard event still
    // found is the keypad clear that was posted after the Escape.
    for (OSType eventClass : std::initializer_list<OSType> { kEventClassMouse, kEventClassWindow, kEventClassKeyboard })
        EXPECT_EQ(FindSpecificEventInQueue(queue, isOfClass, &eventClass) != nullptr, eventClass != kEventClassMouse)
            << eventClass;
    EXPECT_FALSE(CheckEventQueueForUserCancel()) << "keypad clear is no cancel";
}

// Only a key going down or repeating can cancel, and a key whose modifiers cannot be read cancels nothing.
TEST_F(RoutingTest, OnlyAPressedEscapeWithItsModifiersCancels)
{
    const auto escape = [](UInt32 inKind) {
        EventRef event = nullptr;
        EXPECT_EQ(CreateKeyboardEvent(inKind, 0, 0, kVirtualKeyEscape, 0, &event), noErr);
        return Adopted(event);
    };
    // The key and its modifiers are the same in each case, so the kind of event alone makes the
    // difference. A release must not count, or letting go of an Escape pressed earlier would
    // cancel what started since.
    const struct {
        UInt32 kind;
        bool cancels;
    } kinds[] = { { kEventRawKeyDown, true }, { kEventRawKeyRepeat, true }, { kEventRawKeyUp, false } };
    for (const auto& k : kinds)
        EXPECT_EQ(IsUserCancelEventRef(escape(k.kind)), k.cancels) << k.kind;

    const auto unmodified = escape(kEventRawKeyDown);
    // A created key event has its modifiers, so they have to be removed to reach the failure. The
    // test then answers false and reports why, instead of reading the missing modifiers as none
    // held.
    ASSERT_EQ(RemoveEventParameter(unmodified, kEventParamKeyModifiers), noErr);
    const ReportLog log;
    EXPECT_FALSE(IsUserCancelEventRef(unmodified));
    EXPECT_TRUE(log.HasLabel("IsUserCancelEvent_InvalEventErr"));
}

// The few characters of a key are read without allocating, so that memory running short cannot keep the user from
// cancelling; what is left to fail answers false under a label of the cancel test itself.
TEST_F(RoutingTest, AnEscapeNeedsNoMemoryForItsCharactersToCancel)
{
    EventRef event = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 0, kVirtualKeyEscape, 0, &event), noErr);
    const auto escape = Adopted(event);
    // The two reasons that the cancel test itself may report when an allocation fails under it.
    const std::set<std::string> labels { "IsUserCancelEvent_AllocErr", "IsUserCancelEvent_KBTransErr" };
    SweepFailingAllocations(
        "IsUserCancelEventRef", 40,
        [&](FailingRun& ioRun) {
            // A run that still recognises the Escape is finished here. A run that answers false
            // must have left a label, and one of the two above; a label from deeper down would
            // mean that the failure was not caught in the cancel test.
            if (ioRun.During([&] { return IsUserCancelEventRef(escape); }))
                return;
            ASSERT_NE(ioRun.LastLabel(), nullptr) << "after " << ioRun.Allowed() << " allocations";
            EXPECT_TRUE(labels.contains(ioRun.LastLabel())) << ioRun.LastLabel() << " after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST(UserCancelTest, TheApplicationThatNeedsItHasItsWindowsFlushedBeforeTheQueueIsSearched)
{
    // The switch is read once per process, from the application's creator.
    if (RanInFreshProcess())
        return;
    // The application is a folder with just enough of a property list to give it an identifier and
    // the creator code that the switch looks for.
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Flushes.app";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Flushes</string>"
                                          "<key>KyBundleSignature</key><string>Px08</string></dict>";
    // This has to be set before the first cancel check of the process, because that check is what
    // reads the switch and then keeps it.
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);

    int flushes = 0;
    KyRunLoopSourceContext context {};
    context.info = &flushes;
    context.perform = [](void* ioCount) { ++*static_cast<int*>(ioCount); };
    // A signalled source performs its work once, when the loop runs in the mode it was added to.
    // This one is in the flush mode alone, so a count of 1 shows that the check ran that mode,
    // although no cancel was queued and it answers false.
    const auto flushWork = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    KyRunLoopAddSource(KyRunLoopGetCurrent(), flushWork, KYSTR("orvel.plexa.windows.flushmode"));
    KyRunLoopSourceSignal(flushWork);
    EXPECT_FALSE(CheckEventQueueForUserCancel());
    EXPECT_EQ(flushes, 1);
    KyRunLoopSourceInvalidate(flushWork);
}

TEST_F(RoutingTest, AQuitWhileTrackingReachesTheLoopAroundTheTracking)
{
    const auto trackLocation = [] {
        Point where {};
        MouseTrackingResult result = 0;
        TrackMouseLocation(kTrackMouseGlobalPort, &where, &result);
        return result;
    };
    const auto trackRegion = [] {
        // The region reaches far beyond the screen and wasInside agrees with where the mouse is,
        // so the call has no crossing to report and really waits.
        const RgnHandle everywhere = NewRgn();
        SetRectRgn(everywhere, -30000, -30000, 30000, 30000);
        Boolean wasInside = true;
        MouseTrackingResult result = 0;
        TrackMouseRegion(kTrackMouseGlobalPort, everywhere, &wasInside, &result);
        DisposeRgn(everywhere);
        return result;
    };
    const std::function<MouseTrackingResult()> trackers[] = { trackLocation, trackRegion };
    for (const auto& track : trackers) {
        fDesk.Run();
        // Two waits in a row, as a drag runs them, and the quit comes during the first.
        fDesk.Then([] { QuitEventLoop(GetCurrentEventLoop()); }).Key(kVirtualKeyEscape).Key(kVirtualKeyEscape);
        std::vector<MouseTrackingResult> results;
        OSStatus afterwards = noErr;
        fDesk.Run([&] {
            // The elements of a braced list are evaluated from left to right, so the quit falls
            // into the first wait and the second one starts with the quit already asked for.
            results = { track(), track() };
            // An Escape would end a wait with the same result, so the results do not show what
            // became of the quit. This does: the loop run after both waits must still report it.
            afterwards = RunCurrentEventLoop(kEventDurationNoWait);
        });
        EXPECT_EQ(results, std::vector<MouseTrackingResult>(2, kMouseTrackingUserCancelled));
        EXPECT_EQ(afterwards, eventLoopQuitErr);
        // Reported once, the quit is used up. A later run of the loop must not see it again, or
        // the next round would end before it began.
        EXPECT_NE(RunCurrentEventLoop(kEventDurationNoWait), eventLoopQuitErr);
    }
}

TEST_F(RoutingTest, HotKeyIsRegisteredOnceAndWorksInTheBackground)
{
    EventHotKeyRef first = nullptr;
    EventHotKeyRef second = nullptr;
    const EventTargetRef target = GetApplicationEventTarget();
    ASSERT_EQ(RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 7 }, target, 0, &first), noErr);
    EXPECT_EQ(RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 8 }, target, 0, &second), eventHotKeyExistsErr);
    // Cut down to 16 bits, this code would be that of the K key. The registration has to refuse it
    // instead of taking K, which is free without the command key.
    constexpr UInt32 kBeyondTheServersCodes = 0x10000;
    EXPECT_EQ(RegisterEventHotKey(kBeyondTheServersCodes | kVirtualKeyK, 0, { 'test', 9 }, target, 0, &second),
        eventInternalErr);
    EXPECT_EQ(second, nullptr);

    UInt32 id = 0;
    Watch(target, { kEventClassKeyboard, kEventHotKeyPressed },
        [&](EventRef inEvent) { id = Param<EventHotKeyID>(inEvent, kEventParamDirectObject, typeEventHotKeyID).id; });
    // With another application in front the key must still arrive. The identifier 7 shows that it
    // belongs to the first registration and not to the refused second one.
    fDesk.SwitchAway().Key(kVirtualKeyK, kDwSFlagCommand).Run();
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(UnregisterEventHotKey(first), noErr);
    // The registration has gone with the first call, so its reference is no longer known.
    EXPECT_EQ(UnregisterEventHotKey(first), paramErr);
}

// The window server refuses a key that is taken there as a hot key that exists, and any other key as an invalid one;
// the registration that took the key goes on working.
TEST_F(RoutingTest, AHotKeyThatTheWindowServerRefusesIsNotRegistered)
{
    const EventTargetRef target = GetApplicationEventTarget();
    EventHotKeyRef first = nullptr;
    ASSERT_EQ(RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 1 }, target, 0, &first), noErr);
    // With alphaLock added, the modifiers differ from those of the first registration, and yet the
    // key is refused as one that exists. The second row has a key code that is not accepted at
    // all, and gets the general error instead.
    const struct {
        UInt32 keyCode;
        UInt32 modifiers;
        OSStatus status;
    } refusals[] = {
        { kVirtualKeyK, cmdKey | alphaLock, eventHotKeyExistsErr },
        { kVirtualKeyCount, cmdKey, eventInternalErr },
    };
    for (const auto& c : refusals) {
        // Starting from a live reference shows that a refused call clears the output; had it begun
        // as null, an untouched output would look the same.
        EventHotKeyRef refused = first;
        EXPECT_EQ(RegisterEventHotKey(c.keyCode, c.modifiers, { 'test', 2 }, target, 0, &refused), c.status);
        EXPECT_EQ(refused, nullptr) << c.keyCode;
    }

    UInt32 id = 0;
    Watch(target, { kEventClassKeyboard, kEventHotKeyPressed },
        [&](EventRef inEvent) { id = Param<EventHotKeyID>(inEvent, kEventParamDirectObject, typeEventHotKeyID).id; });
    fDesk.SwitchAway().Key(kVirtualKeyK, kDwSFlagCommand).Run();
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(UnregisterEventHotKey(first), noErr);
}

// A hot key's events name their target, which the dispatcher sends them to straight away: a handler that takes
// every other key on its way to the focus never sees them.
TEST_F(RoutingTest, AHotKeysPressAndReleaseGoStraightToTheTargetThatRegisteredIt)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    EventHotKeyRef hotKey = nullptr;
    ASSERT_EQ(
        RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 3 }, GetWindowEventTarget(window), 0, &hotKey), noErr);
    // Takes raw keys by answering noErr and lets hot key events pass. Raw keys end here, so
    // whatever the window hears must have reached it as a hot key event.
    const auto eatKeys = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        const UInt32 kind = GetEventKind(inEvent);
        return kind == kEventHotKeyPressed || kind == kEventHotKeyReleased ? eventNotHandledErr : OSStatus { noErr };
    };
    const EventTypeSpec keys[] = { { kEventClassKeyboard, kEventRawKeyDown }, { kEventClassKeyboard, kEventRawKeyUp },
        { kEventClassKeyboard, kEventHotKeyPressed }, { kEventClassKeyboard, kEventHotKeyReleased } };
    EventHandlerRef eater = nullptr;
    ASSERT_EQ(InstallEventHandler(GetEventDispatcherTarget(), eatKeys, std::size(keys), keys, nullptr, &eater), noErr);
    // This handler is not among the fixture's, so it needs a removal of its own. Left on the
    // dispatcher, it would swallow the keys of later tests.
    const ScopeExit removeEater([&] { RemoveEventHandler(eater); });

    std::vector<std::pair<UInt32, UInt32>> heard;
    for (const UInt32 kind : { kEventHotKeyPressed, kEventHotKeyReleased }) {
        Watch(GetWindowEventTarget(window), { kEventClassKeyboard, kind }, [&](EventRef inEvent) {
            heard.emplace_back(
                GetEventKind(inEvent), Param<EventHotKeyID>(inEvent, kEventParamDirectObject, typeEventHotKeyID).id);
        });
    }
    fDesk.SwitchAway().Key(kVirtualKeyK, kDwSFlagCommand).Run();
    // One key stroke gives a press and a release, in that order, and both carry the identifier of
    // the registration.
    EXPECT_EQ(
        heard, (std::vector<std::pair<UInt32, UInt32>> { { kEventHotKeyPressed, 3 }, { kEventHotKeyReleased, 3 } }));
    EXPECT_EQ(UnregisterEventHotKey(hotKey), noErr);
}

TEST_F(RoutingTest, AHotKeyThatMemoryWasShortForLeavesNothingBehind)
{
    const EventTargetRef target = GetApplicationEventTarget();
    // The registration is tried while allocations fail at different points. Where it succeeds all
    // the same, it is undone and the run is over. Where it fails, the output must be null and the
    // key must be free again, with nothing half registered.
    SweepFailingAllocations("RegisterEventHotKey", 20, [&](FailingRun& ioRun) {
        EventHotKeyRef hotKey = nullptr;
        const OSStatus status = ioRun.During([&] {
            return RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 7 }, target, 0, &hotKey);
        });
        if (status == noErr) {
            EXPECT_EQ(UnregisterEventHotKey(hotKey), noErr);
            return;
        }
        EXPECT_EQ(hotKey, nullptr);
        // With no allocation allowed, the first thing to fail is the hot key's own, which has a
        // label to itself.
        if (ioRun.Allowed() == 0) {
            EXPECT_STREQ(ioRun.LastLabel(), "CantAllocateHotKey");
        }
        // Registering the same key again, now with memory to spare, is the real check: a leftover
        // of the failed attempt would answer that the hot key exists.
        ASSERT_EQ(RegisterEventHotKey(kVirtualKeyK, cmdKey, { 'test', 7 }, target, 0, &hotKey), noErr)
            << "after " << ioRun.Allowed() << " allocations the key stayed taken";
        EXPECT_EQ(UnregisterEventHotKey(hotKey), noErr);
    });
}

TEST_F(RoutingTest, ClickInAnInactiveWindowOnlyActivatesIt)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft);
    // The second window opens in front and becomes active, which makes the first one the inactive
    // window of this test.
    Open(kDocumentWindowClass, kRight);
    int clicks = 0;
    Watch(
        GetWindowEventTarget(back), { kEventClassWindow, kEventWindowHandleContentClick }, [&](EventRef) { ++clicks; });
    // The first click is used up by the activation, and the content handler hears nothing. The
    // same click on the window that is now active counts as one.
    fDesk.Click(kInLeft).Run();
    EXPECT_EQ(ActiveNonFloatingWindow(), back);
    EXPECT_EQ(clicks, 0);
    fDesk.Click(kInLeft).Run();
    EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, APressThatFindsItsWindowByTheHitTestTellsTheWindowWhereItCame)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    std::optional<PxPoint> where;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseDown },
        [&](EventRef inEvent) { where = Param<PxPoint>(inEvent, kEventParamWindowMouseLocation, typePxPoint); });
    const ReportLog reports;
    // As a press addressed to a window that went before its turn came: it names no window. The button is held
    // down on the desk, so that the view's tracking sees it let go.
    constexpr Point kOnTheDesk { 700, 20 };
    fDesk.Press(kOnTheDesk)
        .MoveTo(kInLeft)
        .Then([] {
            const PxPoint global { float(kInLeft.h), float(kInLeft.v) };
            EventRef press = nullptr;
            // No window parameter is set, so the dispatcher has to find the window from the place
            // of the press, and then has to add the place within that window itself.
            ASSERT_EQ(CreateMouseEvent(kEventMouseDown, GetCurrentEventTime(), global, 0, &press), noErr);
            const EventMouseButton button = kEventMouseButtonPrimary;
            SetEventParameter(press, kEventParamMouseButton, typeMouseButton, sizeof(button), &button);
            SendEventToEventTarget(press, GetEventDispatcherTarget());
            ReleaseEvent(press);
        })
        .Release()
        .Run();

    Rect structure {};
    GetWindowBounds(window, kWindowStructureRgn, &structure);
    ASSERT_TRUE(where);
    // The place in the window counts from the corner of its structure, title bar included, and not
    // from its content.
    EXPECT_EQ(where->x, float(kInLeft.h - structure.left));
    EXPECT_EQ(where->y, float(kInLeft.v - structure.top));
    // The text streamed after the check is put together only when the check fails, so front() is
    // not called on an empty list.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(RoutingTest, ReturnAndEscapePressTheDefaultAndCancelButtons)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    std::string pressed;
    // A bare view is enough: a button is recognised here by the window's setting, and the hit
    // event that reaches the view shows that it was pressed. The name is captured by value, as it
    // goes out of scope before the handler runs.
    const auto addButton = [&](char inName) {
        PxObjectRef object = nullptr;
        EXPECT_EQ(PxObjectCreate(kPxViewClassID, nullptr, &object), noErr);
        const auto view = reinterpret_cast<PxViewRef>(object);
        PxViewAddSubview(_GetWindowContentControl(window), view);
        PxViewSetVisible(view, true);
        Watch(PxViewGetEventTarget(view), { kEventClassControl, kEventControlHit },
            [&pressed, inName](EventRef) { pressed += inName; });
        return view;
    };
    SetWindowDefaultButton(window, addButton('d'));
    SetWindowCancelButton(window, addButton('c'));
    fDesk.Key(kVirtualKeyReturn)
        .Wait(1)
        .Key(kVirtualKeyKeypadEnter)
        .Wait(1)
        .Key(kVirtualKeyKeypadClear)
        .Key(kVirtualKeyEscape)
        .Wait(1)
        .Key(kVirtualKeyPeriod, kDwSFlagCommand)
        .Wait(1)
        .Key(kVirtualKeyPeriod)
        .Run();
    // Return and keypad enter give the two d's, Escape and command-period the two c's. Keypad
    // clear and a period without command add nothing.
    EXPECT_EQ(pressed, "ddcc");
}

// A window has one default and one cancel button; each button is told whether it is one, so that it looks the part.
TEST_F(RoutingTest, AWindowsDefaultButtonIsTheLastOneSetAndOnlyItLooksTheDefault)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    const Rect bounds { 10, 10, 30, 90 };
    ControlRef first = nullptr, second = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &bounds, KYSTR("First"), &first), noErr);
    ASSERT_EQ(CreatePushButtonControl(window, &bounds, KYSTR("Second"), &second), noErr);
    const auto looks = [](ControlRef inButton, ResType inTag) {
        Boolean flag = false;
        GetControlData(inButton, kControlNoPart, inTag, sizeof(flag), &flag, nullptr);
        return flag != 0;
    };
    const auto defaultButton = [&] {
        // Starts as a real control, so that a null result must have been written by the call.
        ControlRef button = first;
        EXPECT_EQ(GetWindowDefaultButton(window, &button), noErr);
        return button;
    };

    EXPECT_EQ(defaultButton(), nullptr);
    // The default goes to the first button, moves to the second, is set there once more without
    // effect, and is then taken away. Each move must also take the look from the button that had
    // it, which is why both are asked after every step.
    const struct {
        ControlRef set;
        bool firstLooks;
        bool secondLooks;
    } steps[] = { { first, true, false }, { second, false, true }, { second, false, true }, { nullptr, false, false } };
    for (const auto& step : steps) {
        EXPECT_EQ(SetWindowDefaultButton(window, step.set), noErr);
        EXPECT_EQ(defaultButton(), step.set);
        EXPECT_EQ(looks(first, kControlPushButtonDefaultTag), step.firstLooks);
        EXPECT_EQ(looks(second, kControlPushButtonDefaultTag), step.secondLooks);
    }

    // The cancel button is kept apart from the default button: the first button gets the one look
    // without getting the other back.
    EXPECT_EQ(SetWindowCancelButton(window, first), noErr);
    EXPECT_TRUE(looks(first, kControlPushButtonCancelTag));
    EXPECT_FALSE(looks(first, kControlPushButtonDefaultTag));
    ControlRef cancel = nullptr;
    EXPECT_EQ(GetWindowCancelButton(window, &cancel), noErr);
    EXPECT_EQ(cancel, first);

    const ReportLog reports;
    // The address of a plain integer, which is no control. The call must find that out and refuse
    // it instead of using it as a button.
    int notAButton = 0;
    EXPECT_EQ(SetWindowDefaultButton(window, reinterpret_cast<ControlRef>(&notAButton)), paramErr);
    EXPECT_EQ(SetWindowCancelButton(nullptr, first), paramErr);
    EXPECT_EQ(GetWindowDefaultButton(window, nullptr), paramErr);
    // After the refused calls the window is still as the last step left it, without a default
    // button.
    EXPECT_EQ(defaultButton(), nullptr);
}

TEST_F(RoutingTest, AKeyForTheFocusedViewIsTheWindowsEvenWithoutCharactersToFeedIt)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    const Rect bounds { 10, 10, 30, 100 };
    ControlRef field = nullptr;
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &bounds, KYSTR("text"), false, nullptr, &field), noErr);
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);

    Ref<EventRef> key;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(),
                  kEventAttributeUserEvent, key.Out()),
        noErr);
    Ref<EventRef> text;
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), text.Out()), noErr);
    SetTextInputEventKeyboardEvent(text, key);
    // The event goes to the window without being passed on, so the status is the window's own
    // answer and not that of a target after it.
    const auto sendToWindow = [&] {
        return SendEventToEventTargetWithOptions(text, GetWindowEventTarget(window), kEventTargetDontPropagate);
    };
    // Three states of one key: the character parameter absent, present with size 0, and holding
    // two bytes. The focused view makes the key the window's in all of them, however little there
    // is to feed.
    EXPECT_EQ(sendToWindow(), noErr) << "a key without characters";
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 0, "");
    EXPECT_EQ(sendToWindow(), noErr) << "a key with no characters";
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 2, "ab");
    EXPECT_EQ(sendToWindow(), noErr) << "a key with two characters";

    ClearKeyboardFocus(window);
    // The key still has its two characters. That it now goes unhandled shows that the focus
    // decides, not the text.
    EXPECT_EQ(sendToWindow(), eventNotHandledErr) << "with no view to feed";
}

// The characters of a key go to the focused view one by one, and stop at the first that it answers with no part.
TEST_F(RoutingTest, TheCharactersOfAKeyGoToTheFocusedViewInTurnUntilOneFindsNoPart)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    const Rect bounds { 10, 10, 30, 100 };
    ControlRef field = nullptr;
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &bounds, KYSTR(""), false, nullptr, &field), noErr);
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);
    // The handler adds what it is fed to fed and answers the character in refused with no part. A
    // value of 0 refuses nothing here, since no character of the key is 0.
    struct Feed {
        std::string fed;
        char refused = 0;
    } feed;
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void* inFeed) -> OSStatus {
        auto& feed = *static_cast<Feed*>(inFeed);
        // Other messages to the control have to pass, or the field could not do the rest of its
        // work, such as keeping the focus.
        if (GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) != kControlMsgKeyDown)
            return eventNotHandledErr;
        // The message's parameter is an integer that holds the address of the key record.
        const auto* key =
            reinterpret_cast<const ControlKeyDownRec*>(GetParamOrZero<PxRefCon>(inEvent, kEventParamControlParam));
        feed.fed += static_cast<char>(key->charCode);
        // A successful SetParam gives noErr, so the message counts as handled and the field's own
        // key handling does not see the character. The part goes back as the result, and that is
        // what the window looks at before it feeds the next one.
        return SetParam(inEvent, kEventParamControlResult,
            PxRefCon { key->charCode == feed.refused ? kControlNoPart : kControlEditTextPart });
    };
    const EventTypeSpec message { kEventClassControl, kEventControlArbitraryMessage };
    InstallEventHandler(GetControlEventTarget(field), answer, 1, &message, &feed, &fHandlers.emplace_back());

    Ref<EventRef> key;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, GetCurrentEventTime(), 'a', 0, 0, key.Out()), noErr);
    // Replaces the single character from the creation by three, so that one key has a sequence to
    // feed.
    SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 3, "abc");
    Ref<EventRef> text;
    ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), text.Out()), noErr);
    SetTextInputEventKeyboardEvent(text, key);
    // The refused character has itself been fed already, and what follows it is held back:
    // refusing b gives "ab", refusing a gives "a". The window answers noErr in each case, for a
    // refusal ends the feeding but leaves the key the window's.
    const struct {
        char refused;
        const char* fed;
    } cases[] = { { 0, "abc" }, { 'b', "ab" }, { 'a', "a" } };
    for (const auto& c : cases) {
        feed = { {}, c.refused };
        EXPECT_EQ(
            SendEventToEventTargetWithOptions(text, GetWindowEventTarget(window), kEventTargetDontPropagate), noErr);
        EXPECT_EQ(feed.fed, c.fed) << "refusing " << c.refused;
    }
}

// Escape in a window without a cancel button sends a focus that lies outside the content, as a toolbar item's does,
// back into the content; with a modifier held, or with the focus in the content, it passes.
TEST_F(RoutingTest, EscapeFromOutsideTheContentSendsTheFocusBackIntoIt)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    const Rect bounds { 10, 10, 30, 100 };
    ControlRef field = nullptr;
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &bounds, KYSTR(""), false, nullptr, &field), noErr);
    int asked = 0;
    Watch(GetWindowEventTarget(window), { kEventClassWindow, kEventWindowFocusContent }, [&](EventRef) { ++asked; });
    const auto escape = [&](UInt32 inModifiers) {
        Ref<EventRef> key;
        EXPECT_EQ(CreateKeyboardEvent(kEventRawKeyDown, GetCurrentEventTime(), kEscapeCharCode, kVirtualKeyEscape,
                      inModifiers, key.Out()),
            noErr);
        // The standard handler is called directly, so the status tells whether it used the key,
        // without other handlers having a say.
        return HandleStandardWindowKeyEvent(key, window, true);
    };

    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);
    EXPECT_FALSE(IsFocusOnToolbar(window));
    EXPECT_EQ(escape(0), eventNotHandledErr) << "the focus is in the content";

    // The field is moved from the content to a place right under the window's root. The focus on
    // it then counts as being on the toolbar although this window has none: where the view lies
    // decides, not what it is.
    PxViewRemoveFromSuperview(field);
    ASSERT_EQ(PxViewAddSubview(PxViewGetRoot(window), field), noErr);
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);
    EXPECT_TRUE(IsFocusOnToolbar(window));
    // With shift held the key passes and the window is not asked to focus its content. Without a
    // modifier it is asked once, and the key is handled.
    EXPECT_EQ(escape(shiftKey), eventNotHandledErr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(escape(0), noErr);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(IsFocusOnToolbar(nullptr));
}

TEST_F(RoutingTest, ACommandGoesFromTheUserFocusAndCarriesOnlyTheModifiersAndContextItWasGiven)
{
    constexpr EventTypeSpec kProcess { kEventClassCommand, kEventCommandProcess };
    std::string route;
    std::string parameters;
    // Each target adds its letter to the route. The application, which is the last stop, also
    // notes whether the command had modifiers (k) and a menu context (c), with a dash for each
    // that is absent.
    const auto note = [&](char inName) {
        return [&, inName](EventRef inEvent) {
            route += inName;
            if (inName == 'a') {
                parameters += HasParam(inEvent, kEventParamKeyModifiers) ? "k" : "-";
                parameters += HasParam(inEvent, kEventParamMenuContext) ? "c" : "-";
            }
        };
    };
    // Every watcher lets the command pass, so it visits the whole route and ends as not handled.
    // Both strings are cleared first, so the answer describes this one command.
    const auto sent = [&](auto&& inSend) {
        route.clear();
        parameters.clear();
        EXPECT_EQ(inSend(), eventNotHandledErr);
        return route + " " + parameters;
    };
    Watch(GetApplicationEventTarget(), kProcess, note('a'));
    PxCommand command { .commandID = 'test' };

    // With no window open yet the application itself is the user focus, and the command has a
    // single stop.
    EXPECT_EQ(GetCurrentUserFocusTarget(), GetApplicationEventTarget());
    EXPECT_EQ(sent([&] { return ProcessPxCommand(&command); }), "a --");

    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowCompositingAttribute);
    Watch(GetWindowEventTarget(window), kProcess, note('w'));
    const Rect bounds { 10, 10, 30, 100 };
    ControlRef field = nullptr;
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &bounds, KYSTR("text"), false, nullptr, &field), noErr);
    Watch(GetControlEventTarget(field), kProcess, note('v'));
    // The control exists but does not have the focus, so the command starts at the window and the
    // v is missing from the route.
    EXPECT_EQ(GetCurrentUserFocusTarget(), GetWindowEventTarget(window));
    EXPECT_EQ(sent([&] { return ProcessPxCommandWithModifiers(&command, cmdKey); }), "wa k-");

    // Once the field has the focus, the route starts at the view and goes outwards through the
    // window to the application.
    ASSERT_EQ(SetKeyboardFocus(window, field, kControlFocusNextPart), noErr);
    EXPECT_EQ(GetCurrentUserFocusTarget(), GetControlEventTarget(field));
    // Only a command from a menu has a menu context.
    EXPECT_EQ(
        sent([&] { return ProcessPxCommandWithContextAndModifiers(&command, kMenuContextMenuBar, 0); }), "vwa k-");

    // A menu's command goes on from the menu to the user focus.
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(200, 0, &menu), noErr);
    const auto released = Adopted(menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, 'test', nullptr);
    Watch(GetMenuEventTarget(menu), kProcess, note('m'));
    // Declared after the menu's reference, so it runs before the menu is released. The handler is
    // taken out of the fixture's list too, which would otherwise remove it a second time at the
    // end.
    const ScopeExit unwatch([&] {
        RemoveEventHandler(fHandlers.back());
        fHandlers.pop_back();
    });
    const PxCommand fromMenu { .attributes = kPxCommandFromMenu, .commandID = 'test', .menu = { menu, 1 } };
    // The parameters depend on the call and not on the values. The plain call adds none; modifiers
    // of 0 are still given and show as k; a context of 0 counts as none, and the menu bar's
    // context shows as c.
    EXPECT_EQ(sent([&] { return ProcessPxCommand(&fromMenu); }), "mvwa --");
    EXPECT_EQ(sent([&] { return ProcessPxCommandWithContextAndModifiers(&fromMenu, 0, 0); }), "mvwa k-");
    EXPECT_EQ(
        sent([&] { return ProcessPxCommandWithContextAndModifiers(&fromMenu, kMenuContextMenuBar, 0); }), "mvwa kc");
}

TEST_F(RoutingTest, OptionClickInACloseBoxClosesEveryWindowOfTheClass)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft, kWindowCloseBoxAttribute);
    const WindowRef front = Open(kDocumentWindowClass, kRight, kWindowCloseBoxAttribute);
    Rect box {};
    GetWindowBounds(front, kWindowCloseBoxRgn, &box);
    // The click lands in the middle of the front window's close box while option is held, and
    // Hold(0) lets the key go afterwards. The other window is not touched by the mouse, so its
    // closing can come from option alone.
    fDesk.Hold(kDwSFlagOption)
        .Click(Point { SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2) })
        .Hold(0)
        .Run();
    EXPECT_FALSE(IsValidWindowPtr(front));
    EXPECT_FALSE(IsValidWindowPtr(back));
}

TEST_F(RoutingTest, ClickBehindAModalWindowBeepsOnceAndTakesItsMouseUpAlong)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft);
    const WindowRef dialog = Open(kMovableModalWindowClass, kRight);
    int ups = 0;
    Watch(GetWindowEventTarget(back), { kEventClassMouse, kEventMouseUp }, [&](EventRef) { ++ups; });
    // The count is the process's: earlier tests may have beeped.
    const UInt32 beeps = GetSysBeepCount();
    fDesk.Click(kInRight).Click(kInLeft).Run();
    EXPECT_EQ(GetSysBeepCount() - beeps, 1u);
    EXPECT_EQ(ActiveNonFloatingWindow(), dialog);
    // The release of a refused press must not arrive by itself: a window that never heard of the
    // press would otherwise get its mouse up.
    EXPECT_EQ(ups, 0);

    // With the dialog hidden the same window takes both clicks. Their two releases arrive, that of
    // the activating click included, and no beep is added.
    HideWindow(dialog);
    fDesk.Click(kInLeft).Click(kInLeft).Run();
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(GetSysBeepCount() - beeps, 1u);
}

TEST_F(RoutingTest, APressThatActivatedAWindowBehindAModalOneBringsTheModalOneForwardWithTheWindowRightBehind)
{
    const WindowRef back = Open(kDocumentWindowClass, kLeft);
    const WindowRef middle = Open(kDocumentWindowClass, { 120, 250, 320, 450 });
    const WindowRef dialog = Open(kMovableModalWindowClass, kRight);
    fDesk.Click(kInRight).Run();
    // From the front the order is dialog, middle, back. The window to be pressed is thus the last
    // one, and its move can be seen.
    ASSERT_EQ(GetNextWindow(dialog), middle);
    const UInt32 beeps = GetSysBeepCount();

    // The window server marks the press that brought the application forward with the activation flag.
    EventRef press = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeUserEvent, &press), noErr);
    // The press is put together by hand with the window, its part and the modifiers already in it,
    // so that the dispatcher finds the activation flag on a press in the content of the rearmost
    // window.
    const WindowPartCode part = inContent;
    const UInt32 modifiers = activeFlag;
    SetEventParameter(press, kEventParamWindowRef, typeWindowRef, sizeof(back), &back);
    SetEventParameter(press, kEventParamWindowPartCode, typeWindowPartCode, sizeof(part), &part);
    SetEventParameter(press, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
    EXPECT_EQ(SendEventToEventTarget(press, GetEventDispatcherTarget()), noErr);
    ReleaseEvent(press);

    // The order has become dialog, back, middle. The pressed window has passed the middle one but
    // not the dialog, and there is no beep, because the press brought the application forward and
    // was not an attempt to get past the dialog.
    EXPECT_EQ(FrontNonFloatingWindow(), dialog);
    EXPECT_EQ(GetNextWindow(dialog), back);
    EXPECT_EQ(GetNextWindow(back), middle);
    EXPECT_EQ(GetSysBeepCount(), beeps);
}

TEST_F(RoutingTest, AModalWindowBlocksClicksBehindItButACommandDragAndASheetsParentFrameGoThrough)
{
    // Result, blocking window and modality are compared together, so an answer of "not blocked"
    // must also name no window and no modality.
    struct Answer {
        PxModalClickResult result;
        WindowRef modal;
        WindowModality modality;
        bool operator==(const Answer&) const = default;
    };
    const auto ask = [](WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers = 0) {
        // The outputs start as null and none, which is what they must still be when the click is
        // let through.
        Answer answer { 0, nullptr, kWindowModalityNone };
        answer.result = GetWindowClickModality(inWindow, inPart, inModifiers, nullptr, &answer.modal, &answer.modality);
        return answer;
    };
    const PxModalClickResult kBlockedAndBeeps = kPxModalClickIsModal | kPxModalClickAnnounce;

    const WindowRef back = Open(kDocumentWindowClass, kLeft);
    const WindowRef dragged = Open(kDocumentWindowClass, kLeft, kWindowAsyncDragAttribute);
    const WindowRef dialog = Open(kMovableModalWindowClass, kRight);
    // The dialog blocks content and title bar alike. A drag with command held goes through, since
    // it moves the window without bringing it forward.
    const Answer byDialog { kBlockedAndBeeps, dialog, kWindowModalityAppModal };
    EXPECT_EQ(ask(back, inContent), byDialog);
    EXPECT_EQ(ask(back, inDrag), byDialog);
    EXPECT_EQ(ask(back, inDrag, cmdKey), (Answer { 0, nullptr, kWindowModalityNone }));
    // The window server is moving a window that drags by itself already: the refusal is not announced.
    ASSERT_TRUE(_TestWindowAttribute(dragged, kWindowAsyncDragAttribute));
    EXPECT_EQ(ask(dragged, inDrag), (Answer { kPxModalClickIsModal, dialog, kWindowModalityAppModal }));
    EXPECT_EQ(ask(dialog, inContent).result, 0u);

    // Hidden, the dialog no longer blocks, so the answers that follow come from the sheet alone.
    HideWindow(dialog);
    const WindowRef parent = Open(kDocumentWindowClass, kRight);
    const WindowRef sheet = Open(kDocumentWindowClass, kRight);
    ASSERT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal, parent), noErr);
    const Answer bySheet { kBlockedAndBeeps, sheet, kWindowModalityWindowModal };
    // The sheet takes its parent's content, close box and proxy icon away from the user. The parts
    // of the frame tested next stay usable, so the parent can still be moved, resized, zoomed and
    // collapsed under its sheet.
    for (const WindowPartCode part : { inContent, inGoAway, inProxyIcon })
        EXPECT_EQ(ask(parent, part), bySheet) << part;
    for (const WindowPartCode part : { inDrag, inGrow, inZoomIn, inZoomOut, inCollapseBox, inStructure })
        EXPECT_EQ(ask(parent, part).result, 0u) << part;
    EXPECT_EQ(ask(back, inContent).result, 0u) << "a sheet blocks its own parent only";
    SetWindowModality(sheet, kWindowModalityNone, nullptr);
}

TEST_F(RoutingTest, ModalLoopOutlastsItsStateAndItsWindowAndCanStillBeQuit)
{
    // The state is lost in two ways while the loop runs: once with its window, which is closed,
    // and once by itself, while the window lives on.
    for (const bool closes : { true, false }) {
        const WindowRef window = Open(kDocumentWindowClass, kLeft);
        ASSERT_EQ(BeginAppModalStateForWindow(window), noErr);
        EXPECT_EQ(BeginAppModalStateForWindow(window), windowAppModalStateAlreadyExistsErr);
        bool asked = false;
        // The steps run inside the modal loop. The first takes the state away, and the loop must
        // still be there to run the second. The quit then names a window that may no longer exist
        // and has to end the loop all the same.
        fDesk
            .Then([&] {
                if (closes)
                    DisposeWindow(window);
                else
                    EXPECT_EQ(EndAppModalStateForWindow(window), noErr);
            })
            .Then([&] {
                asked = true;
                QuitAppModalLoopForWindow(window);
            })
            .Run([&] {
                EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
                EXPECT_TRUE(asked) << "closes " << closes;
            });
        // Just the surviving window can be asked again. That a new state can begin shows that the
        // ended one left no entry, for a second begin was refused above.
        if (!closes) {
            EXPECT_EQ(BeginAppModalStateForWindow(window), noErr) << "the old state is gone";
            EXPECT_EQ(EndAppModalStateForWindow(window), noErr);
        }
    }
}

TEST_F(RoutingTest, ASheetTellsItsTargetWhenItBecomesOrStopsBeingWindowModal)
{
    const WindowRef parent = Open(kDocumentWindowClass, kLeft), other = Open(kDocumentWindowClass, kRight);
    const WindowRef sheet = Open(kDocumentWindowClass, kLeft);
    std::vector<std::pair<WindowRef, UInt32>> notices;
    // Both possible targets are watched for both notices, so a notice to the wrong window would
    // show too. The window and the kind are captured by value because they are the variables of
    // the loops.
    for (const WindowRef window : { parent, other })
        for (const UInt32 kind : { kEventWindowBecameModalTarget, kEventWindowNoLongerModalTarget })
            Watch(GetWindowEventTarget(window), { kEventClassWindow, kind },
                [&notices, window, kind](EventRef) { notices.emplace_back(window, kind); });
    using Modality = std::pair<WindowModality, WindowRef>;
    const auto modalityOf = [](WindowRef inWindow) {
        Modality modality { kWindowModalityNone, nullptr };
        EXPECT_EQ(GetWindowModality(inWindow, &modality.first, &modality.second), noErr);
        return modality;
    };

    ASSERT_EQ(SetWindowModality(sheet, kWindowModalitySystemModal, nullptr), noErr);
    EXPECT_EQ(modalityOf(sheet), Modality(kWindowModalityAppModal, nullptr)) << "system-modal is kept as app";
    ASSERT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal, parent), noErr);
    WindowRef modal = nullptr;
    EXPECT_TRUE(PxWindowIsDocumentModalTarget(parent, &modal));
    EXPECT_EQ(modal, sheet);
    // The sheet moves from one target to the other while it stays window-modal. The first window
    // must stop being a target at once, and the output is set to null with that answer.
    ASSERT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal, other), noErr);
    EXPECT_FALSE(PxWindowIsDocumentModalTarget(parent, &modal));
    EXPECT_EQ(modal, nullptr);
    ASSERT_EQ(SetWindowModality(sheet, kWindowModalityNone, nullptr), noErr);
    EXPECT_EQ(modalityOf(sheet), Modality(kWindowModalityNone, nullptr));
    // Changing the target of a sheet that stays window-modal tells neither window.
    EXPECT_EQ(notices,
        (std::vector<std::pair<WindowRef, UInt32>> {
            { parent, kEventWindowBecameModalTarget }, { other, kEventWindowNoLongerModalTarget } }));

    // Each of these calls is refused: no window, window-modal without a target, a modality one
    // past window-modal, and nowhere to put the answer. The sheet's modality must be none
    // afterwards, as before them.
    const ReportLog log;
    EXPECT_EQ(SetWindowModality(nullptr, kWindowModalityNone, nullptr), errInvalidWindowRef);
    EXPECT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal, nullptr), paramErr);
    EXPECT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal + 1, parent), paramErr);
    EXPECT_EQ(GetWindowModality(sheet, nullptr, nullptr), paramErr);
    EXPECT_EQ(modalityOf(sheet).first, kWindowModalityNone);

    // A state begun for a window of no modality makes it modal for as long as it lasts; a sheet stays a sheet.
    ASSERT_EQ(BeginAppModalStateForWindow(other), noErr);
    EXPECT_EQ(modalityOf(other).first, kWindowModalityAppModal);
    EXPECT_EQ(EndAppModalStateForWindow(other), noErr);
    EXPECT_EQ(modalityOf(other).first, kWindowModalityNone);
    ASSERT_EQ(SetWindowModality(sheet, kWindowModalityWindowModal, parent), noErr);
    // The sheet already has a modality, so the state must not leave its own behind: after the end
    // the sheet is window-modal for the same parent as before.
    ASSERT_EQ(BeginAppModalStateForWindow(sheet), noErr);
    EXPECT_EQ(EndAppModalStateForWindow(sheet), noErr);
    EXPECT_EQ(modalityOf(sheet), Modality(kWindowModalityWindowModal, parent));
    SetWindowModality(sheet, kWindowModalityNone, nullptr);

    HideWindow(other);
    EXPECT_EQ(RunAppModalLoopForWindow(other), windowWrongStateErr) << "a hidden window runs no loop";
}

TEST_F(RoutingTest, TrackingRegionReportsOnlyCrossingsThatLast)
{
    // The script counts from the mouse outside the region; an earlier test may have left it inside.
    fDesk.MoveTo(kInRight).Run();
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    // The region covers the same 200 by 200 area as the window's content and is given in global
    // coordinates.
    const MouseTrackingRef region = NewTrackingRegion(window, kLeft, kMouseTrackingOptionsGlobalClip);
    ASSERT_NE(region, nullptr);
    int entries = 0;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseEntered }, [&](EventRef inEvent) {
        // The comparison adds 1 for an entry into this region and 0 for one into another.
        entries += Param<MouseTrackingRef>(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef) == region;
    });

    fDesk.MoveTo(kInRight).Run();
    const ReportLog reports;
    // These points are x, y. The mouse goes into the region at 200 and out again at 500 before the
    // desk takes anything, so the crossing is over by the time it could be reported. The second
    // round shows that the first left nothing behind.
    for (int round = 0; round < 2; ++round) {
        DwSInjectMouseMove({ 200, 200 });
        DwSInjectMouseMove({ 500, 200 });
        fDesk.Run();
    }
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(entries, 0);
    // This time the mouse stays inside, and the entry is reported once.
    fDesk.MoveTo(kInLeft).Run();
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
    // The first release gave up the last reference, so the second no longer finds a region.
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), paramErr);
}

// A region whose window has gone takes no new shape, place or clip: there is no window left to place it in, and
// a refused call leaves the shape as it was.
TEST_F(RoutingTest, ARegionWhoseWindowHasGoneStillAnswersItsIdReferenceAndTargetButRefusesANewShape)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    const OwnedRegion area(kLeft);
    // A target made for the test, so that the region can be asked for something other than its
    // window's target. The test owns it and releases it after the region.
    const EventTargetRef target = CreateEventTarget();
    const MouseTrackingRef region =
        NewTrackingRegion(window, kLeft, kMouseTrackingOptionsGlobalClip, { 'test', 7 }, 42, target);
    ASSERT_NE(region, nullptr);
    const Rect before = ShapeBounds(region);
    // The region is not released with its window: the test holds a reference, and the region lives
    // on without a place.
    DisposeWindow(window);
    EXPECT_EQ(ChangeMouseTrackingRegion(region, area, nullptr), paramErr);
    EXPECT_EQ(MoveMouseTrackingRegion(region, 10, 5, nullptr), paramErr);
    EXPECT_EQ(ClipMouseTrackingRegion(region, area), paramErr);
    const Rect after = ShapeBounds(region);
    EXPECT_TRUE(EqualRect(&before, &after));

    // Identifier, reference and target are kept in the region itself and do not need the window,
    // so they can still be read.
    MouseTrackingRegionID id {};
    PxRefCon refCon = 0;
    EXPECT_EQ(GetMouseTrackingRegionID(region, &id), noErr);
    EXPECT_EQ(id.id, 7);
    EXPECT_EQ(GetMouseTrackingRegionRefCon(region, &refCon), noErr);
    EXPECT_EQ(refCon, PxRefCon { 42 });
    EXPECT_EQ(GetMouseTrackingEventTargetRef(region), target);
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
    ReleaseEventTarget(target);
}

TEST_F(RoutingTest, AnEmptyShapeGivenToARegionIsReportedAndTracksNothing)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    const MouseTrackingRef region = NewTrackingRegion(window, { 0, 0, 20, 20 }, kMouseTrackingOptionsLocalClip);
    ASSERT_NE(region, nullptr);
    // Without an argument the owned region is empty.
    const OwnedRegion none;
    ReportLog log;
    EXPECT_EQ(ChangeMouseTrackingRegion(region, none, nullptr), noErr);
    EXPECT_EQ(log.Reports().size(), 1u);
    // The empty shape is reported once but not refused: the call succeeds, and the region takes
    // the new shape. An empty region has no point that the mouse could cross into.
    log.ExpectOnly(std::array { "Plexa: !EmptyRgn(inRegion)" });
    const Rect shape = ShapeBounds(region);
    EXPECT_TRUE(EmptyRect(&shape));
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
}

// A region keeps one event for each way of crossing it: a repeated entry moves the queued one to the back with the
// latest time and place, and a crossing back before the application takes it leaves neither in the queue.
TEST_F(RoutingTest, ARegionsCrossingEventsAreRenewedOrCancelledWhileTheyWaitInTheQueue)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    const MouseTrackingRef region = NewTrackingRegion(window, { 0, 0, 20, 20 }, kMouseTrackingOptionsLocalClip);
    ASSERT_NE(region, nullptr);
    Rect structure {};
    ASSERT_EQ(GetWindowBounds(window, kWindowStructureRgn, &structure), noErr);
    const EventQueueRef queue = GetMainEventQueue();
    FlushEventQueue(queue);
    // Calls the conversion directly, so that place and time can be chosen freely, and posts what
    // it gives. The result is null when the crossing only cancelled one that was waiting; then
    // there is nothing to post.
    const auto convert = [&](UInt32 inType, PxPoint inWhere, UInt64 inTime) {
        DwSEventRecord record {};
        record.type = inType;
        record.window = GetNativeWindowFromWindowRef(window);
        record.location = inWhere;
        record.time = inTime;
        record.data.tracking.trackingNum = region;
        EventRef event = nullptr;
        EXPECT_EQ(ConvertMouseTrackingRegionEvent(&record, &event), noErr);
        if (event != nullptr) {
            EXPECT_EQ(PostEventToQueue(queue, event, kEventPriorityStandard), noErr);
            ReleaseEvent(event);
        }
        // The reference from the conversion has been released, but the queue and the region still
        // hold the event, so the tests below can go on reading it through this pointer.
        return event;
    };

    const EventRef first = convert(kDwSEventMouseEntered, { 150, 160 }, 1'000'000'000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetEventKind(first), kEventMouseEntered);
    EXPECT_EQ(Param<WindowRef>(first, kEventParamWindowRef, typeWindowRef), window);
    EXPECT_EQ(Param<MouseTrackingRef>(first, kEventParamMouseTrackingRef, typeMouseTrackingRef), region);
    const PxPoint screen = Param<PxPoint>(first, kEventParamMouseLocation, typePxPoint);
    const PxPoint inWindow = Param<PxPoint>(first, kEventParamWindowMouseLocation, typePxPoint);
    EXPECT_EQ(screen.x, 150);
    // The place in the window counts from the corner of the structure, as for a press; the place
    // on the screen is the record's own.
    EXPECT_EQ(inWindow.x, 150 - structure.left);
    EXPECT_EQ(inWindow.y, 160 - structure.top);

    // The second entry gives the same event object with the new place. The record's time is in
    // nanoseconds and the event's in seconds, so 2'000'000'000 becomes 2.0.
    EXPECT_EQ(convert(kDwSEventMouseEntered, { 155, 165 }, 2'000'000'000), first) << "the one entered event";
    EXPECT_EQ(GetNumEventsInQueue(queue), 1u);
    EXPECT_DOUBLE_EQ(GetEventTime(first), 2.0);
    EXPECT_EQ(Param<PxPoint>(first, kEventParamMouseLocation, typePxPoint).x, 155);

    EXPECT_EQ(convert(kDwSEventMouseExited, { 300, 300 }, 3'000'000'000), nullptr) << "the crossing back cancels";
    EXPECT_FALSE(IsEventInQueue(queue, first));
    EXPECT_EQ(GetNumEventsInQueue(queue), 0u);
    // The entry has been cancelled and nothing waits any more, so a further exit has nothing to
    // cancel and becomes an event of its own.
    const EventRef exited = convert(kDwSEventMouseExited, { 300, 300 }, 4'000'000'000);
    ASSERT_NE(exited, nullptr);
    EXPECT_EQ(GetEventKind(exited), kEventMouseExited);
    FlushEventQueue(queue);
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
}

TEST_F(RoutingTest, TrackingRegionsAreCountedObjectsListedByTheirWindowWhileItHasThem)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    // The window keeps its regions in a dictionary from signature to array, stored as a window
    // property. The result is -1 when the window has no such property at all, which differs from a
    // signature whose count is 0.
    const auto listed = [&](OSType inSignature) {
        KyDictionaryRef list = nullptr;
        if (GetWindowSystemProperty(window, 'mtrs', sizeof(list), nullptr, &list) != noErr)
            return KyIndex { -1 };
        // The key is the signature's number itself, widened to the size of a pointer, and not the
        // address of an object.
        return KyArrayGetCount(static_cast<KyArrayRef>(
            KyDictionaryGetValue(list, reinterpret_cast<const void*>(uintptr_t { inSignature }))));
    };
    EXPECT_EQ(listed('test'), -1);
    std::vector<MouseTrackingRef> regions;
    for (const OSType signature : { 'test', 'test', 'othr' }) {
        regions.push_back(NewTrackingRegion(window, kLeft, kMouseTrackingOptionsGlobalClip, { signature, 1 }));
        ASSERT_NE(regions.back(), nullptr);
    }
    // A region starts with the header that the platform's counted objects have, so KyRetain,
    // KyRelease and KyGetRetainCount work on it beside the calls of the library.
    const auto* const header = reinterpret_cast<const KyRuntimeBase*>(regions[0]);
    EXPECT_STREQ(header->runtimeClass->className, "MouseTrackingRegion");
    EXPECT_EQ(listed('test'), 2);
    EXPECT_EQ(listed('othr'), 1);

    // The count goes from 1 to 2, back to 1 with the release, to 2 with the library's own retain,
    // and by the last two releases to 0. The region leaves its window's list with the last of them
    // and not before.
    KyRetain(regions[0]);
    EXPECT_EQ(ReleaseMouseTrackingRegion(regions[0]), noErr);
    EXPECT_EQ(listed('test'), 2) << "a reference is left";
    EXPECT_EQ(RetainMouseTrackingRegion(regions[0]), noErr);
    EXPECT_EQ(KyGetRetainCount(regions[0]), 2);
    KyRelease(regions[0]);
    EXPECT_EQ(ReleaseMouseTrackingRegion(regions[0]), noErr);
    EXPECT_EQ(listed('test'), 1);
    // This releases the one region left under the signature and does not touch the other
    // signature, whose region keeps the list alive.
    EXPECT_EQ(ReleaseWindowMouseTrackingRegions(window, 'test'), noErr);
    EXPECT_EQ(listed('test'), 0);
    EXPECT_EQ(listed('othr'), 1);
    EXPECT_EQ(ReleaseMouseTrackingRegion(regions[2]), noErr);
    EXPECT_EQ(listed('othr'), -1) << "the last region takes the list with it";
    EXPECT_EQ(RetainMouseTrackingRegion(regions[2]), noErr);
    EXPECT_EQ(ReleaseMouseTrackingRegion(regions[2]), paramErr);
}

// The regions of one signature share their options; a window's regions of a signature are enabled and disabled
// together, and a disabled region reports no crossing.
TEST_F(RoutingTest, TheRegionsOfASignatureShareTheirOptionsAndAreEnabledTogether)
{
    fDesk.MoveTo(kInRight).Run();
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    const MouseTrackingRef region = NewTrackingRegion(window, kLeft, kMouseTrackingOptionsGlobalClip);
    ASSERT_NE(region, nullptr);
    const ReportLog log;
    const OwnedRegion area(kLeft);
    // Starts as an existing region, so that an untouched output can be told from one set to null.
    MouseTrackingRef refused = region;
    EXPECT_EQ(CreateMouseTrackingRegion(
                  window, area, nullptr, kMouseTrackingOptionsWindowClip, { 'test', 2 }, 0, nullptr, &refused),
        paramErr);
    EXPECT_EQ(refused, region) << "the output is left alone before the region is made";
    // The options refused above are accepted under another signature of the same window, so it is
    // the signature that binds them and not the window.
    const MouseTrackingRef other = NewTrackingRegion(window, kLeft, kMouseTrackingOptionsWindowClip, { 'othr', 1 });
    ASSERT_NE(other, nullptr);
    const Rect before = ShapeBounds(region);
    EXPECT_EQ(MoveMouseTrackingRegion(region, 0, 0, nullptr), noErr);
    const Rect after = ShapeBounds(region);
    EXPECT_TRUE(EqualRect(&before, &after));

    int entries = 0;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseEntered }, [&](EventRef inEvent) {
        entries += Param<MouseTrackingRef>(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef) == region;
    });
    // The desk's two moves are steps of their own: the entry is taken before the mouse goes back,
    // so the exit does not cancel it.
    const auto visit = [&] {
        entries = 0;
        fDesk.MoveTo(kInLeft).MoveTo(kInRight).Run();
        return entries;
    };
    // No crossing is reported while the regions are disabled, and the same visit counts again once
    // they are enabled, so the region itself has been kept. A signature without regions is
    // refused.
    EXPECT_EQ(SetWindowMouseTrackingRegionsEnabled(window, 'test', false), noErr);
    EXPECT_EQ(visit(), 0);
    EXPECT_EQ(SetWindowMouseTrackingRegionsEnabled(window, 'test', true), noErr);
    EXPECT_EQ(visit(), 1);
    EXPECT_EQ(SetWindowMouseTrackingRegionsEnabled(window, 'none', true), paramErr);
    EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
    EXPECT_EQ(ReleaseMouseTrackingRegion(other), noErr);
}

TEST_F(RoutingTest, TheRegionsOfASignatureMoveAndClipTogether)
{
    fDesk.MoveTo(kInRight).Run();
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    // Two squares of 40 by 40 that both start at 120 across and lie at 120 and 200 down, so a
    // visit can hit either one alone.
    constexpr Rect kAreas[] = { { 120, 120, 160, 160 }, { 200, 120, 240, 160 } };
    std::vector<MouseTrackingRef> regions;
    for (const Rect& bounds : kAreas)
        regions.push_back(NewTrackingRegion(window, bounds, kMouseTrackingOptionsGlobalClip));
    std::vector<MouseTrackingRef> entered;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseEntered }, [&](EventRef inEvent) {
        entered.push_back(Param<MouseTrackingRef>(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef));
    });
    const auto visit = [&](Point inWhere) {
        entered.clear();
        fDesk.MoveTo(inWhere).MoveTo(kInRight).Run();
        return entered;
    };
    using Entries = std::vector<MouseTrackingRef>;

    // A move by nothing is accepted, and a signature without regions is refused. The visit after
    // both shows that the regions are still where they were.
    EXPECT_EQ(MoveWindowMouseTrackingRegions(window, 'test', 0, 0, nullptr), noErr);
    EXPECT_EQ(MoveWindowMouseTrackingRegions(window, 'none', 100, 0, nullptr), paramErr);
    EXPECT_EQ(visit({ 140, 140 }), Entries { regions[0] });
    // The horizontal distance comes first. Both squares now cover 220 to 260 across, so the old
    // place at 140 finds none, and 240 across finds the first region at 140 down and the second at
    // 220 down.
    EXPECT_EQ(MoveWindowMouseTrackingRegions(window, 'test', 100, 0, nullptr), noErr);
    EXPECT_EQ(visit({ 140, 140 }), Entries {});
    EXPECT_EQ(visit({ 140, 240 }), Entries { regions[0] });
    EXPECT_EQ(visit({ 220, 240 }), Entries { regions[1] });

    // A clip in global coordinates that keeps only the upper region.
    const RgnHandle clip = NewRgn();
    // The clip covers 100 to 300 across and 100 to 180 down. The first region, at 120 to 160 down,
    // lies wholly inside it; the second, at 200 to 240, lies wholly outside and is no longer
    // entered.
    SetRectRgn(clip, 100, 100, 300, 180);
    EXPECT_EQ(ClipWindowMouseTrackingRegions(window, 'test', clip), noErr);
    DisposeRgn(clip);
    EXPECT_EQ(visit({ 140, 240 }), Entries { regions[0] });
    EXPECT_EQ(visit({ 220, 240 }), Entries {});
    for (const MouseTrackingRef region : regions)
        EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
}

}

// A shape given in the port's local coordinates, where the port's origin has moved, and the same shape given in global
// coordinates are the one area of the window.
TEST_F(RoutingTest, ARegionInLocalCoordinatesOfAMovedOriginIsTheSameAreaAsInGlobalCoordinates)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    const SavedPort saved;
    SetPortWindowPort(window);
    constexpr SInt16 kOriginH = 30, kOriginV = 40;
    // The content's corner now has the local coordinates 30 across and 40 down. The area's corner
    // is at 110 and 110 on the screen, so it becomes 110 - 100 + 30 = 40 across and 110 - 100 + 40
    // = 50 down.
    SetOrigin(kOriginH, kOriginV);
    const Rect global { SInt16(kLeft.top + 10), SInt16(kLeft.left + 10), SInt16(kLeft.top + 30),
        SInt16(kLeft.left + 50) };
    Point topLeft { global.top, global.left }, bottomRight { global.bottom, global.right };
    GlobalToLocal(&topLeft);
    GlobalToLocal(&bottomRight);
    const Rect local { topLeft.v, topLeft.h, bottomRight.v, bottomRight.h };
    // If both ways of writing the area were the same numbers, the comparison below would prove
    // nothing.
    ASSERT_NE(local.left, global.left);

    const auto shapeOf = [&](const Rect& inArea, MouseTrackingOptions inOptions) {
        const MouseTrackingRef region = NewTrackingRegion(window, inArea, inOptions);
        const Rect bounds = ShapeBounds(region);
        ReleaseMouseTrackingRegion(region);
        return bounds;
    };
    // The same place written in two ways, each with the option that tells how to read it, must
    // give equal bounds. A region made without regard to the origin would be off by 30 and 40.
    const Rect fromLocal = shapeOf(local, kMouseTrackingOptionsLocalClip);
    const Rect fromGlobal = shapeOf(global, kMouseTrackingOptionsGlobalClip);
    EXPECT_TRUE(EqualRect(&fromLocal, &fromGlobal))
        << fromLocal.left << "," << fromLocal.top << " against " << fromGlobal.left << "," << fromGlobal.top;
    SetOrigin(0, 0);
}

// A region in the port's coordinates is seen only over the window's content; one in global or window coordinates is
// seen over the whole window, its title bar included.
TEST_F(RoutingTest, ALocalRegionIsClippedToTheContentAndAGlobalOneToTheWholeWindow)
{
    fDesk.MoveTo(kInRight).Run();
    const WindowRef window = Open(kDocumentWindowClass, kLeft);
    Rect title {};
    ASSERT_EQ(GetWindowBounds(window, kWindowTitleBarRgn, &title), noErr);
    // The window needs a title bar above its content; without one, no point could tell the two
    // kinds of region apart.
    ASSERT_LT(title.top, kLeft.top);
    // The same area of the screen, over the title bar and the top of the content.
    const Rect global { title.top, SInt16(kLeft.left + 20), SInt16(kLeft.top + 40), SInt16(kLeft.left + 60) };
    // The top is negative, since the title bar lies above the content's corner, and the rest is
    // 20, 40 and 60 for left, bottom and right. The region thus asks for more than it may show.
    const Rect local { SInt16(global.top - kLeft.top), SInt16(global.left - kLeft.left),
        SInt16(global.bottom - kLeft.top), SInt16(global.right - kLeft.left) };
    // The regions of one signature share their options, so each has a signature of its own.
    const MouseTrackingRef inContent = NewTrackingRegion(window, local, kMouseTrackingOptionsLocalClip, { 'locl', 1 });
    const MouseTrackingRef inWindow = NewTrackingRegion(window, global, kMouseTrackingOptionsGlobalClip, { 'glob', 1 });
    std::vector<MouseTrackingRef> entered;
    Watch(GetWindowEventTarget(window), { kEventClassMouse, kEventMouseEntered }, [&](EventRef inEvent) {
        entered.push_back(Param<MouseTrackingRef>(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef));
    });
    const auto visit = [&](Point inWhere) {
        entered.clear();
        fDesk.MoveTo(inWhere).MoveTo(kInRight).Run();
        // Sorted, as is the expected pair, because the order in which two overlapping regions
        // report one entry does not matter here.
        std::ranges::sort(entered);
        return entered;
    };
    using Entries = std::vector<MouseTrackingRef>;
    auto both = Entries { inContent, inWindow };
    std::ranges::sort(both);

    // 140 across lies within both regions, which reach from 120 to 160, so the vertical place
    // alone decides. In the title bar just the global region is entered; 20 below the top of the
    // content both are.
    const SInt16 h = SInt16(kLeft.left + 40);
    EXPECT_EQ(visit({ SInt16((title.top + title.bottom) / 2), h }), Entries { inWindow });
    EXPECT_EQ(visit({ SInt16(kLeft.top + 20), h }), both);
    // Clipped again with no clip of their own, each keeps its window clip.
    EXPECT_EQ(ClipMouseTrackingRegion(inContent, nullptr), noErr);
    EXPECT_EQ(ClipMouseTrackingRegion(inWindow, nullptr), noErr);
    EXPECT_EQ(visit({ SInt16((title.top + title.bottom) / 2), h }), Entries { inWindow });
    EXPECT_EQ(ReleaseMouseTrackingRegion(inContent), noErr);
    EXPECT_EQ(ReleaseMouseTrackingRegion(inWindow), noErr);
}
