// Scroll bars, sliders, little arrows, progress bars and chasing arrows, used as a person uses them, in both kinds of
// window.

#include "Accessibility/AccessibilityServer.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "InputTest.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/ViewStateChanges.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>

namespace {

// The parameter picks the kind of window: true for a compositing one, false for a port-based one.
// Tests state points in content coordinates, and the helpers below turn them into what the kind of
// window needs, so most test bodies are the same for both.
class IndicatorTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The test framework sets the parameter before it constructs the fixture, which is why
    // GetParam can be used for the base class here.
    IndicatorTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
        // The recorded actions are static and outlive a fixture, so what an earlier test left
        // there has to go.
        sActions.clear();
    }

    /// The first pass of the loop also lets accessibility clients in.
    void SetUp() override
    {
        InputTest::SetUp();
        Settle();
    }

    // Rectangles run top, left, bottom, right: both are 200 long and 15 thick, one standing and
    // one lying. They do not overlap, so a test may put a control in each and still look at their
    // pixels separately.
    static constexpr Rect kVertical { 20, 20, 220, 35 };
    static constexpr Rect kHorizontal { 20, 60, 35, 260 };

    /// The first point of each part along the middle line of a control, in content coordinates.
    std::map<ControlPartCode, DwPoint> FindParts(ControlRef inControl) const
    {
        // Walks the middle line one point at a time. try_emplace keeps the entry that is already
        // there, so a part is stored with its first point: for a thumb in a horizontal bar, the
        // left edge.
        std::map<ControlPartCode, DwPoint> parts;
        for (int along = 0; along < LengthOf(inControl); ++along) {
            const Point point = PointAlong(inControl, along);
            parts.try_emplace(PartAt(inControl, point), At(point.h, point.v));
        }
        // Points that hit nothing were entered like the others; without this, a control with no
        // parts would not give an empty map.
        parts.erase(kControlNoPart);
        return parts;
    }

    /// The parts along the middle line of a control, one for each point from its start.
    std::vector<ControlPartCode> PartsAlong(ControlRef inControl) const
    {
        // Unlike FindParts, this keeps the points that hit no part, so an index into the result is
        // the distance from the start of the control.
        std::vector<ControlPartCode> parts;
        for (int along = 0; along < LengthOf(inControl); ++along)
            parts.push_back(PartAt(inControl, PointAlong(inControl, along)));
        return parts;
    }

    // The longer side of the bounds, whichever way the control lies.
    static int LengthOf(ControlRef inControl)
    {
        Rect bounds {};
        GetControlBounds(inControl, &bounds);
        return std::max(bounds.right - bounds.left, bounds.bottom - bounds.top);
    }

    // A Point is vertical first. Ten along kVertical gives { 30, 27 }, as (20 + 35) / 2 is 27; ten
    // along kHorizontal gives { 27, 70 }. Bounds that are square count as vertical.
    static Point PointAlong(ControlRef inControl, int inAlong)
    {
        Rect bounds {};
        GetControlBounds(inControl, &bounds);
        return bounds.right - bounds.left > bounds.bottom - bounds.top
            ? Point { SInt16((bounds.top + bounds.bottom) / 2), SInt16(bounds.left + inAlong) }
            : Point { SInt16(bounds.top + inAlong), SInt16((bounds.left + bounds.right) / 2) };
    }

    /// A composited control is hit-tested in its own coordinates.
    ControlPartCode PartAt(ControlRef inControl, Point inPoint) const
    {
        // In a composited window the corner of the control is taken off: { 30, 27 } in kVertical
        // becomes { 10, 7 }. In a port-based window the content coordinates go to TestControl as
        // they are.
        Rect bounds {};
        GetControlBounds(inControl, &bounds);
        const Point local =
            GetParam() ? Point { SInt16(inPoint.v - bounds.top), SInt16(inPoint.h - bounds.left) } : inPoint;
        return TestControl(inControl, local);
    }

    // The screen pixels within the control's bounds, which are moved from content to screen
    // coordinates first. Two looks can be compared only while the control keeps its bounds, and
    // whatever else is drawn there counts as well.
    static std::vector<UInt32> Look(ControlRef inControl)
    {
        Rect area {};
        GetControlBounds(inControl, &area);
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    // Leaves out the second field of the recorded actions, which some procedures here fill with 0
    // or with a value instead of a time.
    static std::vector<ControlPartCode> ActionParts()
    {
        std::vector<ControlPartCode> parts;
        for (const Action& action : sActions)
            parts.push_back(action.part);
        return parts;
    }

    /// Pages a scroll bar by ten through its action procedure, noting each part it is sent.
    static void PageByTen(ControlRef inScrollBar)
    {
        // The procedure is a plain function pointer, so the lambda captures nothing and notes its
        // calls in the static list. A part other than page down takes ten off.
        SetControlAction(inScrollBar, [](ControlRef inControl, ControlPartCode inPart) {
            sActions.push_back({ inPart, 0 });
            SetControl32BitValue(inControl, GetControl32BitValue(inControl) + (inPart == kViewPartPageDown ? 10 : -10));
        });
    }

    // The size sent is that of the argument's type, so callers have to name the type that the tag
    // expects, as in Boolean { false } or ControlSize { kControlSizeMini }.
    template<typename T>
    static OSStatus SetViewData(ControlRef inControl, OSType inTag, const T& inValue)
    {
        return SetControlData(inControl, kControlNoPart, inTag, sizeof(T), &inValue);
    }

    // A failure is recorded but does not stop the test; the caller then goes on with what is in
    // the value, which starts as zero.
    template<typename T>
    static T Data(ControlRef inControl, OSType inTag)
    {
        T value {};
        EXPECT_EQ(GetControlData(inControl, kControlNoPart, inTag, sizeof(T), &value, nullptr), noErr);
        return value;
    }

    // Part 0 is the control itself, other identifiers are elements inside it. After a failure the
    // reference may be empty, so a caller that needs the value to go on has to check it.
    static Ref<KyTypeRef> Attribute(ControlRef inControl, KyStringRef inName, UInt64 inPart = 0)
    {
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(inControl), inPart));
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(element, inName, value.Out()), noErr)
            << KyStringGetCStringPtr(inName, 0);
        return value;
    }

    // What is not a number becomes NaN, which equals nothing, so that a comparison with an
    // expected value fails.
    static double Number(KyTypeRef inValue) { return NumberValue<double>(inValue).value_or(NAN); }

    // Returns the error instead of checking it, because some tests expect the value to be refused.
    static AXError SetValue(ControlRef inControl, KyTypeRef inValue)
    {
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(inControl), 0));
        return AXUIElementSetAttributeValue(element, KYSTR("AXValue"), inValue);
    }

    static PxObjectRef AsObject(ControlRef inControl) { return reinterpret_cast<PxObjectRef>(inControl); }

    /// The height of what a control draws, tick marks and all.
    static int StructureHeight(ControlRef inControl)
    {
        Rect bounds {};
        const RgnHandle region = NewRgn();
        GetControlRegion(inControl, kControlStructureMetaPart, region);
        GetRegionBounds(region, &bounds);
        DisposeRgn(region);
        return bounds.bottom - bounds.top;
    }

    /// Counts the drawings of a control from now on.
    int* CountDraws(ControlRef inControl)
    {
        // The handler says that it did not handle the event, so the control still draws itself. It
        // holds a reference to the counter, and the caller gets a pointer to the same one to set
        // back to zero when it likes.
        auto& count = fDrawCounts.emplace_back(0);
        On(inControl, kEventControlDraw, [&count](EventRef) {
            ++count;
            return eventNotHandledErr;
        });
        return &count;
    }

    /// The preference is read again when the appearance is said to have changed.
    void SendAppearanceChanged()
    {
        BroadcastToolboxMessage(kToolboxMessageNoRedisplayAppearanceChanged, nullptr);
        Settle();
    }

    /// The arrow keys reach sliders only while every control takes the focus.
    class FullKeyboardAccess {
    public:
        // The setting reaches beyond this fixture, so it is held by an object: the destructor
        // turns it off even when an assertion leaves the test early.
        explicit FullKeyboardAccess(IndicatorTest& ioTest)
            : fTest(ioTest)
        {
            _SetFullTabbingEnabled(true);
            fTest.Settle();
        }
        ~FullKeyboardAccess()
        {
            _SetFullTabbingEnabled(false);
            fTest.Settle();
        }

    private:
        IndicatorTest& fTest;
    };

    // The control that a test is mainly about. Tests that make several in turn dispose of one
    // before they make the next.
    ControlRef fControl = nullptr;
    // A list, since adding a counter must not move the earlier ones: draw handlers and tests keep
    // their addresses.
    std::list<int> fDrawCounts;
};

// Runs every test of the fixture twice, first with false for the port-based window and then with
// true for the compositing one.
INSTANTIATE_TEST_SUITE_P(Compositing, IndicatorTest, testing::Bool());

// Scroll bars

TEST_P(IndicatorTest, HeldScrollArrowRepeatsAfterAThirdOfASecondAndThenFaster)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 1000, 100, false, nullptr, &fControl), noErr);
    RecordActions(fControl);
    Settle();
    const auto parts = FindParts(fControl);
    // Stops here with a clear failure if the bar was not laid out as expected; looking up a
    // missing part with at() would throw instead.
    ASSERT_TRUE(parts.contains(kViewPartPageDown) && parts.contains(kViewPartDownButton));
    fDesk.Press(parts.at(kViewPartDownButton)).Wait(1.2).Release().Run();

    // Four actions are the fewest that give the delay before the first repeat and a later gap to
    // compare it with.
    ASSERT_GE(sActions.size(), 4u);
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode>(sActions.size(), kViewPartDownButton));
    const double firstDelay = sActions[1].time - sActions[0].time;
    // The time from the press to the first repeat has to lie between about 0.28 and 0.38 seconds.
    // Of the 1.2 seconds that the button is held, that leaves more than 0.8 for the faster
    // repeats.
    EXPECT_NEAR(firstDelay, 1.0 / 3, 0.05);
    EXPECT_LT(sActions[3].time - sActions[2].time, firstDelay);
}

TEST_P(IndicatorTest, OptionClickPagesOnAnArrowAndJumpsInTheTrack)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 1000, 100, false, nullptr, &fControl), noErr);
    RecordActions(fControl);
    Settle();
    const auto parts = FindParts(fControl);
    // Hold sets the modifier keys for the steps that follow it, so Hold(0) is needed to make the
    // next click a plain one.
    fDesk.Hold(kDwSFlagOption).Click(parts.at(kViewPartDownButton)).Hold(0).Run();
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode> { ControlPartCode { kViewPartPageDown } });

    // A plain click in the track pages; the procedure here does not move the value.
    sActions.clear();
    // At the value 0 the thumb is at the top, so a point 40 above the lower arrow lies in the
    // track beyond it, where a click pages down.
    const DwPoint low { parts.at(kViewPartDownButton).x, parts.at(kViewPartDownButton).y - 40 };
    fDesk.Click(low).Run();
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode> { ControlPartCode { kViewPartPageDown } });
    EXPECT_EQ(GetControl32BitValue(fControl), 0);

    // The view core jumps only for a scroll bar that has no procedure, or a live one.
    SetControlAction(fControl, nullptr);
    fDesk.Hold(kDwSFlagOption).Click(low).Hold(0).Run();
    // The point is far down the track, so a jump takes the value past 700 of 1000. The procedure
    // is gone by now, so the value can only have come from the bar.
    EXPECT_GT(GetControl32BitValue(fControl), 700);
}

TEST_P(IndicatorTest, ScrollBarPagingPreferenceIsReversedByTheOptionKey)
{
    const auto key = KYSTR("OrvelScrollerPagingBehavior");
    // Set for any application and host of the current user. The bar does not look at it by itself,
    // so the change has to be announced before the bar is made.
    KyPreferencesSetValue(
        key, kKyBooleanTrue, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    // The preference is read when it changes, as the appearance tells everyone.
    SendAppearanceChanged();
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 1000, 100, false, nullptr, &fControl), noErr);
    Settle();
    const auto parts = FindParts(fControl);
    const DwPoint low { parts.at(kViewPartDownButton).x, parts.at(kViewPartDownButton).y - 40 };
    // No procedure is set, and paging then leaves the value at 0, while a jump shows as a value
    // past 700. The two clicks at the same point can be told apart by the value alone.
    fDesk.Hold(kDwSFlagOption).Click(low).Hold(0).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 0);
    fDesk.Click(low).Run();
    EXPECT_GT(GetControl32BitValue(fControl), 700);
    // A null value takes the key out again, and the second notice makes it known, so that later
    // tests find paging as it was.
    KyPreferencesSetValue(key, nullptr, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    SendAppearanceChanged();
}

TEST_P(IndicatorTest, ScrollBarWithoutAProcedureDragsAGhost)
{
    // The bar is made with live tracking, but it has no action procedure, and that is enough to
    // make the drag a ghost.
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kHorizontal, 0, 0, 100, 20, true, nullptr, &fControl), noErr);
    Settle();
    const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
    const auto atRest = Look(fControl);
    fDesk.Press(thumb)
        .MoveTo(DwPoint { thumb.x + 60, thumb.y })
        .Wait(0.1)
        .Then([&] {
            // This runs with the button still down: the pixels have changed and the value has not,
            // which is what tells a ghost from a live thumb.
            EXPECT_EQ(GetControl32BitValue(fControl), 0);
            EXPECT_NE(Look(fControl), atRest);
        })
        .Release()
        .Run();
    // The thumb went 60 points in a bar that is 200 long. Even measured against the whole length
    // that is 30 of 100, so 20 leaves some room for how the thumb is placed.
    EXPECT_GT(GetControl32BitValue(fControl), 20);
}

TEST_P(IndicatorTest, AGhostCallsTheControlsOwnProcedureWithTheControlAndItsIndicator)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kHorizontal, 0, 0, 100, 20, false, nullptr, &fControl), noErr);
    // Static, so that the procedure, which cannot capture anything, can reach it. It is set to
    // null on each run because the value from the other kind of window would still be there.
    static ControlRef sCalledFor;
    sCalledFor = nullptr;
    SetControlAction(fControl, [](ControlRef inControl, ControlPartCode inPart) {
        sActions.push_back({ inPart, 0 });
        sCalledFor = inControl;
    });
    Settle();
    const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
    fDesk.Press(thumb)
        .MoveTo(DwPoint { thumb.x + 60, thumb.y })
        .Wait(0.1)
        .Then([&] { EXPECT_EQ(GetControl32BitValue(fControl), 0) << "only a ghost moves"; })
        .Release()
        .Run();
    ASSERT_FALSE(sActions.empty());
    // How often the procedure is called depends on the timing; what counts is that there was a
    // call and that each one named the indicator.
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode>(sActions.size(), kViewPartIndicator));
    EXPECT_EQ(sCalledFor, fControl);
    EXPECT_GT(GetControl32BitValue(fControl), 20);
}

TEST_P(IndicatorTest, AGhostThatLeavesItsSlopOrIsCancelledIsTakenAwayAndChangesNothing)
{
    // Both kinds of control are made so that they drag a ghost: the scroll bar because it has no
    // procedure, the slider because it does not track live. Each is tried with each of the two
    // endings.
    const std::function<OSStatus(ControlRef*)> makers[] = {
        [this](ControlRef* outControl) {
            return CreateScrollBarControl(fWindow, &kHorizontal, 0, 0, 100, 20, true, nullptr, outControl);
        },
        [this](ControlRef* outControl) {
            return CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, false, nullptr, outControl);
        },
    };
    static constexpr float kBeyondTheSlop = 150;
    // An ending only queues its step and gives back the desk, so that the caller can chain the
    // wait and the check to it.
    const std::function<Desk&(Desk&, DwPoint)> endings[] = {
        [](Desk& ioDesk, DwPoint inThumb) -> Desk& {
            // The pointer stays 60 along the track, where a release would change the value, and
            // leaves across it. So the value that stays at 0 is due to the slop.
            return ioDesk.MoveTo(DwPoint { inThumb.x + 60, inThumb.y + kBeyondTheSlop });
        },
        [](Desk& ioDesk, DwPoint) -> Desk& { return ioDesk.Key(kVirtualKeyEscape); },
    };
    for (const auto& make : makers) {
        for (const auto& end : endings) {
            ASSERT_EQ(make(&fControl), noErr);
            // A control in a port-based window is not drawn when it is made. Without this the look
            // at rest would be that of the empty window.
            DrawControls(fWindow);
            Settle();
            const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
            const auto atRest = Look(fControl);
            fDesk.Press(thumb).MoveTo(DwPoint { thumb.x + 60, thumb.y }).Wait(0.1).Then([&] {
                EXPECT_NE(Look(fControl), atRest);
            });
            // The check comes before the release: the ghost has to go as soon as the drag leaves
            // the slop or is cancelled, not when the button comes up.
            end(fDesk, thumb).Wait(0.1).Then([&] { EXPECT_EQ(Look(fControl), atRest) << "the ghost is gone"; });
            fDesk.Release().Run();
            // The release that follows must not bring the dragged value in after all.
            EXPECT_EQ(GetControl32BitValue(fControl), 0);
            EXPECT_EQ(Look(fControl), atRest);
            DisposeControl(fControl);
            Settle();
        }
    }
}

TEST_P(IndicatorTest, AWholeControlIsMovedByHowFarItsOutlineWasDraggedUnlessItLeftTheSlop)
{
    // The start is in the control's own coordinates, which in a composited window begin at its corner.
    constexpr Rect kEverywhere { -1000, -1000, 1000, 1000 }, kContentOnly { 0, 0, 300, 400 };
    // Points are vertical first: pressed 27 down and 100 across, moved 20 down and 30 to the
    // right.
    constexpr Point kPressed { 27, 100 }, kMovedBy { 20, 30 };
    // In a composited window the corner { 20, 60 } of the bounds is taken off, which makes the
    // start { 7, 40 }.
    const Point start =
        GetParam() ? Point { SInt16(kPressed.v - kHorizontal.top), SInt16(kPressed.h - kHorizontal.left) } : kPressed;
    // In the first case kHorizontal, { 20, 60, 35, 260 }, moved by 20 and 30 gives { 40, 90, 55,
    // 290 }. In the second the pointer is let go at 450 down, outside a slop that ends at 300, so
    // the control keeps its bounds.
    const struct {
        const Rect& slop;
        Point to;
        Rect ends;
    } cases[] = {
        { kEverywhere, { SInt16(kPressed.v + kMovedBy.v), SInt16(kPressed.h + kMovedBy.h) }, { 40, 90, 55, 290 } },
        { kContentOnly, { 450, 100 }, kHorizontal },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CreatePlacardControl(fWindow, &kHorizontal, &fControl), noErr);
        Settle();
        // DragControl is called once the button is down, and the move and the release queued after
        // it are what it follows.
        fDesk.Press(At(kPressed.h, kPressed.v))
            .Then([&] { DragControl(fControl, start, &kEverywhere, &c.slop, noConstraint); })
            .MoveTo(At(c.to.h, c.to.v))
            .Release()
            .Run();
        Rect bounds {};
        GetControlBounds(fControl, &bounds);
        EXPECT_EQ(std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right),
            std::tuple(c.ends.top, c.ends.left, c.ends.bottom, c.ends.right));
        DisposeControl(fControl);
    }
}

TEST_P(IndicatorTest, AControlWhoseDefinitionDragsItSelfIsNotDraggedAgain)
{
    constexpr Rect kEverywhere { -1000, -1000, 1000, 1000 };
    constexpr Point kPressed { 27, 100 };
    ASSERT_EQ(CreatePlacardControl(fWindow, &kHorizontal, &fControl), noErr);
    Settle();
    std::vector<PxRefCon> offered;
    // Stands in for a definition that drags the control itself: a result of 1 for the drag message
    // says that it has been done. Other messages go on to the real definition.
    On(fControl, kEventControlArbitraryMessage, [&](EventRef inEvent) {
        // The return names OSStatus because both returns of the lambda have to deduce the same
        // type, and the bare constant is an enumerator.
        if (GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) != kControlMsgDrag)
            return OSStatus { eventNotHandledErr };
        offered.push_back(GetParamOrZero<PxRefCon>(inEvent, kEventParamControlParam));
        return ::SetParam(inEvent, kEventParamControlResult, PxRefCon { 1 });
    });
    fDesk.Press(At(kPressed.h, kPressed.v))
        .Then([&] { DragControl(fControl, kPressed, &kEverywhere, &kEverywhere, noConstraint); })
        .MoveTo(At(kPressed.h + 30, kPressed.v + 20))
        .Release()
        .Run();
    // One entry shows that the drag is offered once, and the 0 in it stands for the whole control
    // instead of a part.
    EXPECT_EQ(offered, std::vector<PxRefCon> { 0 }) << "the whole control is offered";
    Rect bounds {};
    GetControlBounds(fControl, &bounds);
    // The handler moved nothing, so the unchanged corner shows that the toolbox did not go on to
    // drag the control itself.
    EXPECT_EQ(std::tuple(bounds.top, bounds.left), std::tuple(kHorizontal.top, kHorizontal.left));
}

// A control whose action is its own leaves the tracking of a part to its classic definition: the part is hilited while
// the definition is told to track it, and is the answer.
TEST_P(IndicatorTest, APartTrackedByTheControlsOwnActionIsLeftToItsDefinitionWhileHilited)
{
    ASSERT_EQ(CreatePushButtonControl(fWindow, &kHorizontal, KYSTR("Go"), &fControl), noErr);
    SetControlAction(fControl, kControlOwnAction);
    Settle();
    // Pairs what the definition was told to track with the part that was hilited at that moment,
    // because the hilite is gone again when TrackControl returns.
    std::vector<std::pair<PxRefCon, ControlPartCode>> told;
    On(fControl, kEventControlArbitraryMessage, [&](EventRef inEvent) {
        if (GetParamOrZero<ControlDefProcMessage>(inEvent, kEventParamControlMessage) == kControlMsgAutoTrack)
            told.emplace_back(GetParamOrZero<PxRefCon>(inEvent, kEventParamControlParam), GetControlHilite(fControl));
        return OSStatus { eventNotHandledErr };
    });
    // The same place in both kinds of window: 7 down and 20 across from the corner of the button.
    const Point inside =
        GetParam() ? Point { 7, 20 } : Point { SInt16(kHorizontal.top + 7), SInt16(kHorizontal.left + 20) };
    // The definition tracks without the mouse, so no press is needed.
    const ControlPartCode part = TrackControl(fControl, inside, kControlOwnAction);
    EXPECT_EQ(part, kViewPartButton);
    EXPECT_EQ(told, (std::vector<std::pair<PxRefCon, ControlPartCode>> { { kViewPartButton, kViewPartButton } }));
    EXPECT_EQ(GetControlHilite(fControl), kControlNoPart);
}

TEST_P(IndicatorTest, LiveScrollBarCallsItsProcedureAsTheThumbMoves)
{
    // The drag here has both live tracking and an action procedure, so the value follows the thumb
    // while the button is down.
    std::vector<SInt32> seen;
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kHorizontal, 0, 0, 100, 20, true, nullptr, &fControl), noErr);
    SetControlAction(fControl, [](ControlRef inControl, ControlPartCode inPart) {
        // The second field carries the control's value instead of a time, so the checks below read
        // it as the value that the procedure saw.
        sActions.push_back({ inPart, GetControl32BitValue(inControl) * 1.0 });
    });
    auto* const draws = CountDraws(fControl);
    Settle();
    const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
    *draws = 0;
    fDesk.Press(thumb)
        .MoveTo(DwPoint { thumb.x + 30, thumb.y })
        .MoveTo(DwPoint { thumb.x + 60, thumb.y })
        .Release()
        .Run();
    ASSERT_GE(sActions.size(), 2u);
    EXPECT_EQ(sActions.front().part, kViewPartIndicator);
    // The last call saw a value past 20, and the next check wants the final value to be the same:
    // letting go must not move the thumb again.
    EXPECT_GT(sActions.back().time, 20);
    EXPECT_EQ(GetControl32BitValue(fControl), SInt32(sActions.back().time));
    // One drawing a move, and the last when the thumb is let go.
    EXPECT_LE(*draws, int(sActions.size()) + 2);
}

// Letting the thumb go takes only its highlight away: a scroll bar made inactive or disabled while its thumb is dragged
// stays so.
TEST_P(IndicatorTest, AScrollBarMadeInactiveOrDisabledWhileItsThumbIsDraggedStaysSo)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kHorizontal, 0, 0, 100, 20, true, nullptr, &fControl), noErr);
    Settle();
    // One bar goes through all the changes, so each round ends by undoing its change and setting
    // the value to 0; otherwise the next round would not find a thumb to press.
    for (const ViewStateChange& state : kViewStateChanges) {
        const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
        // The change is made between two moves, with the button down, so that the release comes to
        // a bar whose state is no longer the one it had at the press.
        fDesk.Press(thumb)
            .MoveTo(DwPoint { thumb.x + 10, thumb.y })
            .Wait(0.1)
            .Then([&] { state.change(fControl); })
            .MoveTo(DwPoint { thumb.x + 20, thumb.y })
            .Release()
            .Run();
        Settle();
        EXPECT_FALSE(state.holds(fControl)) << state.name;
        state.restore(fControl);
        SetControl32BitValue(fControl, 0);
        Settle();
        // With its state restored the bar must not show a highlight left over from the drag.
        EXPECT_EQ(GetControlHilite(fControl), kControlNoPart) << state.name;
    }
}

TEST_P(IndicatorTest, ScrollBarWithNoRangeHasNoParts)
{
    // Value, minimum and maximum are all 5. The fraction told to accessibility is then 0, with no
    // division by the empty range, and the bar counts as not enabled.
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 5, 5, 5, 10, false, nullptr, &fControl), noErr);
    Settle();
    EXPECT_TRUE(FindParts(fControl).empty());
    EXPECT_EQ(Number(Attribute(fControl, KYSTR("AXValue"))), 0);
    EXPECT_EQ(Attribute(fControl, KYSTR("AXEnabled")).Get(), kKyBooleanFalse);
}

TEST_P(IndicatorTest, AccessibilityFindsThePartsOfADisabledScrollBarButNoneWithoutARange)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 1000, 100, false, nullptr, &fControl), noErr);
    Settle();
    // Found while the bar is enabled, since hit testing finds no parts once it is disabled. The
    // same point is then asked for through accessibility.
    const DwPoint thumb = FindParts(fControl).at(kViewPartIndicator);
    // An empty answer means that no element was found. That has to differ from 0, which is the bar
    // itself.
    const auto identifierAt = [](DwPoint inPoint) -> std::optional<UInt64> {
        Ref<AXUIElementRef> element;
        if (AXUIElementCopyElementAtPosition(
                Adopted(AXUIElementCreateApplication()), inPoint.x, inPoint.y, element.Out())
            != noErr)
            return std::nullopt;
        UInt64 identifier = 0;
        AXUIElementGetIdentifier(element, &identifier);
        return identifier;
    };
    DisableControl(fControl);
    Settle();
    EXPECT_TRUE(FindParts(fControl).empty());
    EXPECT_EQ(identifierAt(thumb), UInt64 { kViewPartIndicator });

    // The minimum is 0 as well, so this leaves no range and no thumb; the point that was the thumb
    // now belongs to the bar as a whole.
    SetControl32BitMaximum(fControl, 0);
    Settle();
    EXPECT_EQ(identifierAt(thumb), UInt64 { 0 });
}

TEST_P(IndicatorTest, ScrollBarThumbIsAsLongAsTheViewSizeMakesIt)
{
    // Makes a bar for one view size, measures the region of its thumb and takes the bar away
    // again, so the lengths compared below come from bars that differ in nothing else.
    const auto thumbLength = [&](SInt32 inViewSize) {
        ControlRef bar = nullptr;
        EXPECT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 100, inViewSize, false, nullptr, &bar), noErr);
        const RgnHandle region = NewRgn();
        GetControlRegion(bar, kViewPartIndicator, region);
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        DisposeRgn(region);
        DisposeControl(bar);
        return bounds.bottom - bounds.top;
    };
    // A view size of 0 still gives a thumb that can be gripped. A size of 1 would need less than
    // that shortest length and so gets the same; 100 and 300 make the thumb grow.
    const int shortest = thumbLength(0);
    EXPECT_GT(shortest, 0);
    EXPECT_EQ(thumbLength(1), shortest);
    EXPECT_GT(thumbLength(100), shortest);
    EXPECT_GT(thumbLength(300), thumbLength(100));
}

TEST_P(IndicatorTest, ThinScrollBarOfAutomaticSizeIsSmall)
{
    // Eleven points wide, 31 less 20. No size was asked for, and the best rectangle keeps that
    // width, so the bar took the small size from its bounds.
    const Rect thin { 20, 20, 220, 31 };
    ASSERT_EQ(CreateScrollBarControl(fWindow, &thin, 0, 0, 10, 1, false, nullptr, &fControl), noErr);
    Rect best {};
    SInt16 baseline = 0;
    GetBestControlRect(fControl, &best, &baseline);
    EXPECT_EQ(best.right - best.left, 11);
    const ControlSize mini = kControlSizeMini;
    EXPECT_EQ(SetControlData(fControl, 0, kControlSizeTag, sizeof mini, &mini), kDataNotSupportedErr);
}

TEST_P(IndicatorTest, ScrollBarTellsAccessibilityItsValueAsAFraction)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 25, 0, 100, 10, false, nullptr, &fControl), noErr);
    RecordActions(fControl);
    EXPECT_FLOAT_EQ(Number(Attribute(fControl, KYSTR("AXValue"))), 0.25);
    EXPECT_EQ(Number(Attribute(fControl, KYSTR("AXMaxValue"))), 1);
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXOrientation")), KYSTR("AXVerticalOrientation")));

    // With a maximum of 101 a half is 50.5, which is cut to 50. Setting the value this way also
    // calls the action procedure, once, with the indicator as its part.
    SetControl32BitMaximum(fControl, 101);
    EXPECT_EQ(SetValue(fControl, MakeNumber(0.5f)), noErr);
    EXPECT_EQ(GetControl32BitValue(fControl), 50);
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode> { ControlPartCode { kViewPartIndicator } });

    const auto children = Attribute(fControl, KYSTR("AXChildren"));
    // Two arrows, two page areas and the thumb.
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 5);
}

// The value is worked out in single precision, the precision in which it is read: a value read and written back is
// the value again, where double precision would fall short of it and cut it to the one below.
TEST_P(IndicatorTest, AnAccessibleFractionIsTurnedIntoAValueInSinglePrecision)
{
    ControlRef slider = nullptr;
    const Rect below { 60, 60, 75, 260 };
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 100, 10, false, nullptr, &fControl), noErr);
    ASSERT_EQ(CreateSliderControl(fWindow, &below, 0, 0, 100, 0, 0, true, nullptr, &slider), noErr);
    // In single precision 0.29f times 100 rounds to 29. The float is really a little under 0.29,
    // so in double precision the product is about 28.9999992, which would be cut to 28.
    const struct {
        SInt32 maximum;
        float fraction;
        SInt32 value;
    } cases[] = { { 100, 0.01f, 1 }, { 100, 0.29f, 29 }, { 1000, 0.005f, 5 }, { 101, 0.5f, 50 } };
    for (const ControlRef control : { fControl, slider }) {
        for (const auto& c : cases) {
            SetControl32BitMaximum(control, c.maximum);
            EXPECT_EQ(SetValue(control, MakeNumber(c.fraction)), noErr);
            EXPECT_EQ(GetControl32BitValue(control), c.value) << c.fraction << " of " << c.maximum;
        }
        SetControl32BitMaximum(control, 100);
        SetControl32BitValue(control, 1);
        const Ref<KyTypeRef> read = Attribute(control, KYSTR("AXValue"));
        // The value is moved away before the fraction that was read is written back, since
        // otherwise a write that did nothing would pass too.
        SetControl32BitValue(control, 0);
        EXPECT_EQ(SetValue(control, read), noErr);
        EXPECT_EQ(GetControl32BitValue(control), 1) << "read back";
    }
}

TEST_P(IndicatorTest, AccessibleValueThatIsNoNumberChangesNothing)
{
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 7, 0, 100, 0, 0, true, nullptr, &fControl), noErr);
    ControlRef wide = nullptr;
    const Rect below { 60, 60, 75, 260 };
    // The range is 4,000,000,000 wide, more than the 2,147,483,647 that a signed 32-bit difference
    // can hold.
    ASSERT_EQ(CreateScrollBarControl(fWindow, &below, 0, -2000000000, 2000000000, 10, false, nullptr, &wide), noErr);
    // Neither a string nor a NaN may reach the value: the error is reported and the value from
    // before is still there.
    for (const ControlRef control : { fControl, wide }) {
        const SInt32 before = GetControl32BitValue(control);
        EXPECT_EQ(SetValue(control, KYSTR("half")), kAXErrorIllegalArgument);
        EXPECT_EQ(SetValue(control, MakeNumber(std::nan(""))), kAXErrorIllegalArgument);
        EXPECT_EQ(GetControl32BitValue(control), before);
    }
    // Far past the end of a range that a 32-bit difference cannot hold.
    EXPECT_EQ(SetValue(wide, MakeNumber(3.0)), noErr);
    // Three times the range from the minimum would be 10,000,000,000, so the value is held at the
    // maximum; minus one times the range is held at the minimum in the same way.
    EXPECT_EQ(GetControl32BitValue(wide), 2000000000);
    EXPECT_EQ(SetValue(wide, MakeNumber(-1.0)), noErr);
    EXPECT_EQ(GetControl32BitValue(wide), -2000000000);
}

TEST_P(IndicatorTest, OnlyTheValueOfARangeIsSettableByAccessibility)
{
    ControlRef slider = nullptr, empty = nullptr;
    const Rect below { 60, 60, 75, 260 };
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 5, 0, 100, 10, false, nullptr, &fControl), noErr);
    ASSERT_EQ(CreateScrollBarControl(fWindow, &below, 5, 5, 5, 10, false, nullptr, &empty), noErr);
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 7, 0, 100, 0, 0, true, nullptr, &slider), noErr);
    // Has three answers: settable, not settable, and none when the request itself fails.
    const auto settable = [](ControlRef inControl, UInt64 inPart, KyStringRef inName) {
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(inControl), inPart));
        // Starts as true, so that an expected false has to have been written by the call.
        Boolean answer = true;
        const OSStatus status = PlexkitIsUIElementAttributeSettable(element, inName, &answer);
        return status == noErr ? std::optional<bool>(answer) : std::nullopt;
    };
    constexpr UInt64 kThumb = kThemeTrackPartThumb;
    // Accessibility knows the slider's thumb by the identifier 1, while hit testing and regions
    // elsewhere in these tests use the part code kThemeTrackPartThumb.
    constexpr UInt64 kSliderThumb = 1;
    struct Case {
        ControlRef control;
        UInt64 part;
        KyStringRef name;
        std::optional<bool> settable;
    };
    // The value of the bar from 5 to 5 is there but cannot be set. The last case asks for an
    // element that the slider does not have, one past its thumb, so the request has to fail
    // instead of answering false.
    const Case cases[] = {
        { fControl, 0, KYSTR("AXValue"), true },
        { empty, 0, KYSTR("AXValue"), false },
        { slider, 0, KYSTR("AXValue"), true },
        { fControl, 0, KYSTR("AXMinValue"), false },
        { slider, 0, KYSTR("AXMaxValue"), false },
        { empty, 0, KYSTR("AXOrientation"), false },
        { slider, 0, KYSTR("AXOrientation"), false },
        { fControl, kThumb, KYSTR("AXPosition"), false },
        { slider, kSliderThumb, KYSTR("AXSize"), false },
        { slider, kSliderThumb + 1, KYSTR("AXValue"), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(settable(c.control, c.part, c.name), c.settable)
            << KyStringGetCStringPtr(c.name, 0) << " of part " << c.part;
}

TEST_P(IndicatorTest, ScrollBarArchiveKeepsLiveTrackingAndArrows)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 3, 0, 10, 2, true, nullptr, &fControl), noErr);
    // Arrows are shown unless a bar is told otherwise; the tag then reads back what was set.
    EXPECT_EQ(Data<Boolean>(fControl, kControlScrollBarShowsArrowsTag), true);
    SetViewData(fControl, kControlScrollBarShowsArrowsTag, Boolean { false });
    EXPECT_EQ(Data<Boolean>(fControl, kControlScrollBarShowsArrowsTag), false);
    const auto decoded = RoundTrip(fControl);
    UInt32 features = 0;
    GetControlFeatures(AsControl(decoded), &features);
    // The feature bit is how live tracking shows from outside, so it tells whether the decoded bar
    // still has it.
    EXPECT_NE(features & kControlSupportsLiveFeedback, 0u);
    EXPECT_EQ(GetControl32BitValue(AsControl(decoded)), 3);
}

TEST_P(IndicatorTest, LiveScrollTestPagesThroughTheProcedure)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 30, 10, true, nullptr, &fControl), noErr);
    PageByTen(fControl);
    // The upper turning value is far past the bar's maximum of 30, so the test has to turn where
    // the bar ends.
    const LiveScrollTestValues values { 0, 1000 };
    PxPerfResults results {};
    PxPerfInfo info { 1, 50 };
    {
        // A pass too short to have a median is the harness's to refuse.
        const ReportLog reports;
        EXPECT_EQ(PxPerfTestLiveScroll(fControl, &info, &values, &results), paramErr);
        EXPECT_TRUE(reports.HasLabel("TestAndCollect_InvalidParam"));
        EXPECT_FALSE(reports.HasLabel("PerfTestLiveScroll_ParamErr"));
    }
    // The refusal comes before any scrolling, so the procedure has not been called.
    EXPECT_TRUE(sActions.empty());
    info.iterationCount = 8;
    EXPECT_EQ(PxPerfTestLiveScroll(fControl, &info, &values, &results), noErr);
    EXPECT_GT(results.tries, 0);
    const std::vector<ControlPartCode> parts = ActionParts();
    ASSERT_GE(parts.size(), 8u);
    const std::vector<ControlPartCode> firstPass(parts.begin(), parts.begin() + 8);
    // Three pages of ten take the value from 0 to 30, the end of the bar, and three more take it
    // back to 0. There it turns again, which leaves two for the rest of the eight. Later passes
    // are not compared.
    EXPECT_EQ(firstPass, (std::vector<ControlPartCode> { 23, 23, 23, 22, 22, 22, 23, 23 }));
    ControlRef slider = nullptr;
    CreateSliderControl(fWindow, &kHorizontal, 0, 0, 10, 0, 0, false, nullptr, &slider);
    // A slider is refused although the other arguments are the ones that have just worked for the
    // bar.
    EXPECT_EQ(PxPerfTestLiveScroll(slider, &info, &values, &results), paramErr);
}

// The turning values are 16-bit coordinates, taken from floating point as every coordinate is: within 32 bits they
// wrap, beyond them they stand at the nearest 32-bit value first, and NaN is the least.
TEST_P(IndicatorTest, LiveScrollTestTakesItsRangeAsCoordinatesHoweverFarOutside)
{
    // In the first case 65541 wraps to 5, as 65541 less 65536. From 4 one page of ten gives 14,
    // which is past 5, so the second step goes the other way. Without the wrap the top would lie
    // beyond the bar's 100 and the second step would go on in the same direction.
    const struct {
        LiveScrollTestValues values;
        // With limits of ten thousand million either way, the nearest 32-bit values cut to 16 bits
        // give 0 and -1. A start at -1 is then already at the top and goes down first. NaN is the
        // least 32-bit value, whose low 16 bits are 0, so there both limits are 0 and -1 lies
        // below them.
        SInt32 start;
        std::vector<ControlPartCode> firstParts;
    } cases[] = {
        { { 0, 65541 }, 4, { 23, 22 } },
        { { -1e10f, 1e10f }, -1, { 22, 23 } },
        { { NAN, NAN }, -1, { 23, 22 } },
    };
    const PxPerfInfo info { 2, 50 };
    for (const auto& c : cases) {
        ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, c.start, -100, 100, 10, true, nullptr, &fControl), noErr);
        PageByTen(fControl);
        // The list still holds the steps of the case before, and only the first two entries are
        // compared.
        sActions.clear();
        PxPerfResults results {};
        EXPECT_EQ(PxPerfTestLiveScroll(fControl, &info, &c.values, &results), noErr);
        const std::vector<ControlPartCode> parts = ActionParts();
        ASSERT_GE(parts.size(), 2u);
        EXPECT_EQ(std::vector<ControlPartCode>(parts.begin(), parts.begin() + 2), c.firstParts)
            << c.values.minValue << " to " << c.values.maxValue;
        DisposeControl(fControl);
    }
}

TEST_P(IndicatorTest, ValueChangeRedrawsAtOnce)
{
    std::vector<ControlRef> made(3);
    const Rect bar { 60, 60, 76, 260 };
    CreateScrollBarControl(fWindow, &kVertical, 0, 0, 100, 10, false, nullptr, &made[0]);
    CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, false, nullptr, &made[1]);
    CreateProgressBarControl(fWindow, &bar, 0, 0, 100, false, &made[2]);
    // An animated bar would change its look by itself, and the difference below has to come from
    // the new value.
    SetViewData(made[2], kControlProgressBarAnimatingTag, Boolean { false });
    // Draws the controls first, so that the look taken before the change shows the old value and
    // not an undrawn window.
    DrawControls(fWindow);
    Settle();
    for (const ControlRef control : made) {
        const auto before = Look(control);
        SetControl32BitValue(control, 80);
        Settle();
        EXPECT_NE(Look(control), before);
    }
}

TEST_P(IndicatorTest, SecondArrowsOfAScrollBarActAsTheFirstOnesAndTheOptionKeyPagesFromAnArrow)
{
    // The arrow style is shared by all scroll bars, so the one found here is put back at the end.
    ThemeScrollBarArrowStyle style {};
    ASSERT_EQ(GetThemeScrollBarArrowStyle(&style), noErr);
    ASSERT_EQ(SetThemeScrollBarArrowStyleInternal(kThemeScrollBarArrowsDoubleBoth), noErr);
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 500, 0, 1000, 100, false, nullptr, &fControl), noErr);
    // A second arrow is answered as the first one of its direction. With the option key an arrow
    // becomes the page area of its direction, while a page area stays what it is. The thumb does
    // not repeat.
    const struct {
        ControlPartCode part;
        UInt32 modifiers;
        ControlPartCode actionPart;
        bool repeats;
    } cases[] = {
        { kViewPartSecondUpButton, 0, kViewPartUpButton, true },
        { kViewPartSecondDownButton, 0, kViewPartDownButton, true },
        { kViewPartSecondDownButton, optionKey, kViewPartPageDown, true },
        { kViewPartUpButton, optionKey, kViewPartPageUp, true },
        { kViewPartPageUp, optionKey, kViewPartPageUp, true },
        { kViewPartIndicator, 0, kViewPartIndicator, false },
    };
    for (const auto& c : cases) {
        // Asks the bar directly which part it would send to its procedure, with no mouse involved.
        // A new event is made for each case because the answer replaces the part that the question
        // carried.
        NewEvent ask(kEventClassControl, kEventControlGetActionProcPart);
        ask.With(kEventParamKeyModifiers, c.modifiers).With(kEventParamControlPart, c.part);
        ASSERT_EQ(ask.Send(GetControlEventTarget(fControl)), noErr) << c.part;
        EXPECT_EQ(GetParamOrZero<ControlPartCode>(ask, kEventParamControlPart), c.actionPart) << c.part;
        EXPECT_EQ(GetParamOrZero<Boolean>(ask, kEventParamControlPartAutoRepeats), c.repeats) << c.part;
    }

    const auto children = Attribute(fControl, KYSTR("AXChildren"));
    // The five parts of an ordinary bar and the two second arrows.
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 7);
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXSubrole"), kViewPartSecondUpButton), KYSTR("AXDecrementArrow")));
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXSubrole"), kViewPartSecondDownButton), KYSTR("AXIncrementArrow")));
    SetThemeScrollBarArrowStyleInternal(style);
}

TEST_P(IndicatorTest, ScrollBarWithoutArrowsGivesTheirRoomToItsTrackAndWaitsToBeRedrawn)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 1000, 100, false, nullptr, &fControl), noErr);
    DrawControls(fWindow);
    Settle();
    ASSERT_TRUE(FindParts(fControl).contains(kViewPartUpButton));
    const auto withArrows = Look(fControl);
    auto* const draws = CountDraws(fControl);
    SetViewData(fControl, kControlScrollBarShowsArrowsTag, Boolean { false });
    Settle();
    // Neither kind of window draws the bar because of the tag alone.
    EXPECT_EQ(*draws, 0);
    // Hit testing already uses the new layout although the screen still shows the arrows.
    const auto parts = FindParts(fControl);
    EXPECT_FALSE(parts.contains(kViewPartUpButton) || parts.contains(kViewPartDownButton));
    EXPECT_TRUE(parts.contains(kViewPartPageDown) && parts.contains(kViewPartIndicator));
    const auto children = Attribute(fControl, KYSTR("AXChildren"));
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 3) << "the two pages and the thumb, no arrows";

    // The track takes the arrows' room: the thumb runs from one end cap to the other.
    constexpr int kEndCap = 4;
    // The length is 200 and an end cap is 4, so the track runs from 4 to 195. At the value 0 the
    // thumb begins at 4, and at 1000 it ends at 195; the points 3 and 196 hit nothing.
    const int length = LengthOf(fControl);
    for (const auto& [value, first, last] : { std::tuple { 0, kViewPartIndicator, kViewPartPageDown },
             std::tuple { 1000, kViewPartPageUp, kViewPartIndicator } }) {
        SetControl32BitValue(fControl, value);
        const auto along = PartsAlong(fControl);
        EXPECT_EQ(along[kEndCap - 1], kControlNoPart) << value;
        EXPECT_EQ(along[kEndCap], first) << value;
        EXPECT_EQ(along[length - kEndCap - 1], last) << value;
        EXPECT_EQ(along[length - kEndCap], kControlNoPart) << value;
    }
    SetControl32BitValue(fControl, 0);
    DrawControls(fWindow);
    Settle();
    EXPECT_NE(Look(fControl), withArrows);

    // Two bytes for a setting of one. The value is 1, so if the set below were taken in spite of
    // its size, the arrows would come back.
    UInt16 wide = 1;
    Size size = 0;
    EXPECT_EQ(
        GetControlData(fControl, 0, kControlScrollBarShowsArrowsTag, sizeof wide, &wide, &size), kDataSizeMismatchErr);
    // The size is given even though the buffer was refused, so a caller can learn from the failure
    // what to pass.
    EXPECT_EQ(size, Size { sizeof(Boolean) });
    EXPECT_EQ(SetControlData(fControl, 0, kControlScrollBarShowsArrowsTag, sizeof wide, &wide), kDataSizeMismatchErr);
    EXPECT_EQ(Data<Boolean>(fControl, kControlScrollBarShowsArrowsTag), false);
}

TEST_P(IndicatorTest, NewScrollBarHasItsViewSizeAndWaitsToBeDrawn)
{
    if (GetParam())
        GTEST_SKIP() << "a composited bar is drawn in the next pass of the loop";
    Rect area = kVertical;
    OffsetRect(&area, kContent.left, kContent.top);
    Settle();
    // The empty window where the bar will be; the picture has to stay like this after the bar is
    // made and until it is told to draw.
    const auto before = Desk::Pixels(area);
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 0, 0, 100, 10, false, nullptr, &fControl), noErr);
    EXPECT_EQ(GetControlViewSize(fControl), 10);
    Settle();
    EXPECT_EQ(Desk::Pixels(area), before);
    DrawControls(fWindow);
    Settle();
    EXPECT_NE(Desk::Pixels(area), before);
}

TEST_P(IndicatorTest, RangeOfAnIndicatorIsFromZeroToOneInFloats)
{
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 25, 0, 100, 10, false, nullptr, &fControl), noErr);
    ControlRef slider = nullptr;
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 7, 0, 100, 0, 0, true, nullptr, &slider), noErr);
    for (const ControlRef control : { fControl, slider }) {
        for (const KyStringRef name : { KYSTR("AXValue"), KYSTR("AXMinValue"), KYSTR("AXMaxValue") }) {
            const auto value = Attribute(control, name);
            // The number cast below is only right for a number, so another type stops the test
            // here.
            ASSERT_EQ(KyGetTypeID(value), KyNumberGetTypeID());
            EXPECT_TRUE(KyNumberIsFloatType(KyCast<KyNumberRef>(value.Get()))) << KyStringGetCStringPtr(name, 0);
        }
    }
}

// Sliders

TEST_P(IndicatorTest, ClickInSliderTrackAlwaysJumps)
{
    // The click is 150 points into a track about 200 long, so a jump gives about 75 of 100, with
    // or without live tracking. A page would not be expected to land there.
    for (const bool live : { false, true }) {
        ControlRef slider = nullptr;
        ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, live, nullptr, &slider), noErr);
        Settle();
        fDesk.Click(At(kHorizontal.left + 150, kHorizontal.top + 5)).Run();
        EXPECT_NEAR(GetControl32BitValue(slider), 75, 5) << live;
        DisposeControl(slider);
    }
}

TEST_P(IndicatorTest, ASliderIsOfItsKindAndOffersLiveFeedbackOnlyWhenItTracksLive)
{
    // The features that a slider has either way. Live feedback is left out of the mask because it
    // is the one that depends on how the slider is made.
    constexpr UInt32 kSliderFeatures = kControlSupportsGhosting | kControlSupportsDataAccess
        | kControlSupportsCalcBestRect | kControlSupportsGetRegion | kControlIdlesWithTimer;
    for (const bool live : { false, true }) {
        ControlRef slider = nullptr;
        ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, live, nullptr, &slider), noErr);
        UInt32 features = 0;
        ASSERT_EQ(GetControlFeatures(slider, &features), noErr);
        EXPECT_EQ(features & kSliderFeatures, kSliderFeatures) << live;
        EXPECT_EQ((features & kControlSupportsLiveFeedback) != 0, live);
        ControlKind kind {};
        ASSERT_EQ(GetControlKind(slider, &kind), noErr);
        EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
        EXPECT_EQ(kind.kind, kControlKindSlider);
        DisposeControl(slider);
    }
}

TEST_P(IndicatorTest, ASliderWithoutLiveTrackingDragsAGhostAndTakesItsValueWhereItIsLetGo)
{
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, false, nullptr, &fControl), noErr);
    Settle();
    const std::map<ControlPartCode, DwPoint> parts = FindParts(fControl);
    ASSERT_TRUE(parts.contains(kThemeTrackPartThumb));
    const DwPoint grip = parts.at(kThemeTrackPartThumb);
    const std::vector<UInt32> before = Look(fControl);
    // Starts at a value that the slider cannot have, so the check for 0 also shows that the step
    // during the drag has run.
    SInt32 duringDrag = -1;
    std::vector<UInt32> ghost;
    fDesk.Press(grip)
        .MoveTo(DwPoint { grip.x + 50, grip.y })
        .MoveTo(DwPoint { grip.x + 100, grip.y + 10 })
        .Then([&] {
            duringDrag = GetControl32BitValue(fControl);
            ghost = Look(fControl);
        })
        .Release()
        .Run();
    EXPECT_EQ(duringDrag, 0) << "the value waits for the end of the drag";
    EXPECT_NE(ghost, before) << "the ghost of the thumb is drawn where the pointer is";
    const SInt32 after = GetControl32BitValue(fControl);
    // The thumb went 100 points along a slider that is 200 long, so the value is near 50. The 10
    // points across must add nothing.
    EXPECT_GT(after, 35);
    EXPECT_LT(after, 65) << "only the move along the track counts";
    EXPECT_NE(Look(fControl), ghost) << "the ghost is gone once the thumb is let go";
}

TEST_P(IndicatorTest, ASliderThumbLetGoFarAcrossTheTrackGoesBack)
{
    for (const bool live : { false, true }) {
        ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 0, 0, 100, 0, 0, live, nullptr, &fControl), noErr);
        Settle();
        const DwPoint grip = FindParts(fControl).at(kThemeTrackPartThumb);
        // The grip was found with the thumb at 0, so the value goes back to 0 before each drag;
        // otherwise the press would land beside the thumb. The first move stays on the track, so
        // the drag is under way before it leaves sideways.
        const auto letGoAt = [&](float inAlong, float inAcross) {
            SetControl32BitValue(fControl, 0);
            Settle();
            fDesk.Press(grip)
                .MoveTo(DwPoint { grip.x + inAlong / 2, grip.y })
                .MoveTo(DwPoint { grip.x + inAlong, grip.y + inAcross })
                .Release()
                .Run();
            return GetControl32BitValue(fControl);
        };
        // The slop reaches 20 points across the slider's bounds, whose middle line the grip is on.
        EXPECT_GT(letGoAt(100, 20), 35) << live;
        // The grip is at 27 down and the bounds end at 35, so the slop ends at 55. Twenty across
        // reaches 47, which is inside; forty reaches 67, which is outside, and the value goes
        // back.
        EXPECT_EQ(letGoAt(100, 40), 0) << live;
        DisposeControl(fControl);
        fControl = nullptr;
    }
}

TEST_P(IndicatorTest, VerticalSliderGrowsUpwardAndTakesArrowKeysWhenLive)
{
    ASSERT_EQ(CreateSliderControl(fWindow, &kVertical, 50, 0, 100, 0, 0, true, nullptr, &fControl), noErr);
    RecordActions(fControl);
    // Stays for the rest of the test, since without it neither slider would take the focus and the
    // refusal below would prove nothing.
    const FullKeyboardAccess access(*this);
    ControlRef plain = nullptr;
    const Rect elsewhere { 20, 100, 220, 120 };
    ASSERT_EQ(CreateSliderControl(fWindow, &elsewhere, 0, 0, 100, 0, 0, false, nullptr, &plain), noErr);
    // A slider that does not track live refuses the focus, and with it the arrow keys, even now
    // that all controls may take it.
    EXPECT_NE(SetKeyboardFocus(fWindow, plain, kControlFocusNextPart), noErr);
    Settle();
    // At 50 the thumb is in the middle, 120 down in bounds from 20 to 220. Dragging it up by 80
    // raises the value, as a vertical slider has its maximum at the top.
    fDesk.Drag(At(27, 120), At(27, 40)).Run();
    EXPECT_GT(GetControl32BitValue(fControl), 80);

    SetControl32BitValue(fControl, 50);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart), noErr);
    fDesk.Key(kVirtualKeyUpArrow).Key(kVirtualKeyRightArrow).Run();
    // Up and right both add one, from 50 to 52; two downs and a left then take three off, to 49.
    EXPECT_EQ(GetControl32BitValue(fControl), 52);
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Key(kVirtualKeyLeftArrow).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 49);
    SetControl32BitValue(fControl, 100);
    sActions.clear();
    fDesk.Key(kVirtualKeyUpArrow).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 100);
    // At the maximum a key that would go further does not even call the procedure.
    EXPECT_TRUE(sActions.empty());
}

TEST_P(IndicatorTest, SliderStepsFromTheValueEvenBeforeItIsDrawn)
{
    // Six points wide, which leaves no way for a thumb to move.
    const Rect narrow { 20, 60, 35, 66 };
    ControlRef cramped = nullptr;
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 5, 0, 10, 0, 0, true, nullptr, &fControl), noErr);
    ASSERT_EQ(CreateSliderControl(fWindow, &narrow, 5, 0, 10, 0, 0, true, nullptr, &cramped), noErr);
    // The actions come before any drawing or pass of the loop, so the step has to start from the
    // value 5 and not from a thumb position kept from a drawing.
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(fControl), 0));
    EXPECT_EQ(AXUIElementPerformAction(element, KYSTR("AXIncrement")), noErr);
    EXPECT_EQ(GetControl32BitValue(fControl), 6);
    EXPECT_EQ(AXUIElementPerformAction(element, KYSTR("AXDecrement")), noErr);
    EXPECT_EQ(GetControl32BitValue(fControl), 5);

    // A thumb with no room to travel stays where it is.
    const auto crampedElement = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(cramped), 0));
    // The action is reported as done although nothing can move.
    EXPECT_EQ(AXUIElementPerformAction(crampedElement, KYSTR("AXIncrement")), noErr);
    EXPECT_EQ(GetControl32BitValue(cramped), 5);
}

TEST_P(IndicatorTest, HeldArrowKeyMovesTheThumbFaster)
{
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 0, 0, 1000, 0, 0, true, nullptr, &fControl), noErr);
    const FullKeyboardAccess access(*this);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart), noErr);
    // A key that goes down again before it comes up repeats.
    std::vector<SInt32> values { 0 };
    // The steps run later, inside Run, so each value is read between two presses. With the 0 at
    // the start this gives ten values and nine steps.
    for (int press = 0; press < 9; ++press)
        fDesk.KeyDown(kVirtualKeyRightArrow).Wait(0.05).Then([&] { values.push_back(GetControl32BitValue(fControl)); });
    fDesk.KeyUp(kVirtualKeyRightArrow).Run();
    std::vector<SInt32> steps;
    for (size_t i = 1; i < values.size(); ++i)
        steps.push_back(values[i] - values[i - 1]);
    ASSERT_GT(steps.front(), 0) << testing::PrintToString(values);
    // Compares the last step with the first repeat, which is the second press: by then the thumb
    // has to move at least three times as far.
    EXPECT_GE(steps.back(), 3 * steps[1]) << testing::PrintToString(steps);
}

TEST_P(IndicatorTest, ASliderShowsAccessibilityItsThumbAndItsValueAsAFraction)
{
    ASSERT_EQ(CreateSliderControl(fWindow, &kHorizontal, 25, 0, 100, 0, 0, true, nullptr, &fControl), noErr);
    Settle();
    RecordActions(fControl);
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXRole")), KYSTR("AXSlider")));
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXOrientation")), KYSTR("AXHorizontalOrientation")));
    EXPECT_FLOAT_EQ(Number(Attribute(fControl, KYSTR("AXValue"))), 0.25);
    EXPECT_EQ(Number(Attribute(fControl, KYSTR("AXMinValue"))), 0);
    EXPECT_EQ(Number(Attribute(fControl, KYSTR("AXMaxValue"))), 1);

    constexpr UInt64 kThumb = 1;
    const auto children = Attribute(fControl, KYSTR("AXChildren"));
    ASSERT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 1);
    // The array keeps the ownership of its entries, so the child is usable as long as the list of
    // children is held.
    const auto child = static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(children.Get()), 0));
    Ref<KyTypeRef> role;
    ASSERT_EQ(AXUIElementCopyAttributeValue(child, KYSTR("AXRole"), role.Out()), noErr);
    EXPECT_TRUE(KyEqual(role, KYSTR("AXValueIndicator")));

    // The thumb is where the slider's thumb part is, and as large.
    const RgnHandle thumbRegion = NewRgn();
    ASSERT_EQ(GetControlRegion(fControl, kThemeTrackPartThumb, thumbRegion), noErr);
    Rect thumb {};
    GetRegionBounds(thumbRegion, &thumb);
    DisposeRgn(thumbRegion);
    DwSize size {};
    // The temporary reference lives to the end of the whole expression, so the size is still there
    // while it is being read.
    ASSERT_TRUE(AXValueGetValue(
        static_cast<AXValueRef>(Attribute(fControl, KYSTR("AXSize"), kThumb).Get()), kAXValueDwSizeType, &size));
    EXPECT_EQ(size.width, thumb.right - thumb.left);
    EXPECT_EQ(size.height, thumb.bottom - thumb.top);

    EXPECT_EQ(SetValue(fControl, MakeNumber(0.5f)), noErr);
    EXPECT_EQ(GetControl32BitValue(fControl), 50);
    // A value set by accessibility is told to the procedure once, as if the thumb had been moved.
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode> { ControlPartCode { kThemeTrackPartThumb } });

    // A slider with no range is at its start.
    SetControl32BitMinimum(fControl, 50);
    SetControl32BitMaximum(fControl, 50);
    // Minimum, maximum and value are now all 50; the fraction is 0 and nothing is divided by the
    // empty range.
    EXPECT_EQ(Number(Attribute(fControl, KYSTR("AXValue"))), 0);
}

TEST_P(IndicatorTest, SliderArchiveKeepsOrientationAndTicksAndAPlainThumbHasNone)
{
    ASSERT_EQ(CreateSliderControl(
                  fWindow, &kHorizontal, 0, 0, 10, kControlSliderPointsUpOrLeft, 5, false, nullptr, &fControl),
        noErr);
    // Two pairs with the same bounds, each once with five tick marks and once with none. Only the
    // pair whose thumb points has to differ in height, so the ticks of a thumb that does not point
    // are not drawn.
    ControlRef plain = nullptr, ticked = nullptr, bare = nullptr;
    const Rect below { 80, 60, 120, 260 };
    CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderDoesNotPoint, 5, false, nullptr, &plain);
    CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderPointsDownOrRight, 5, false, nullptr, &ticked);
    CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderPointsDownOrRight, 0, false, nullptr, &bare);
    ControlRef plainBare = nullptr;
    CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderDoesNotPoint, 0, false, nullptr, &plainBare);
    EXPECT_GT(StructureHeight(ticked), StructureHeight(bare));
    EXPECT_EQ(StructureHeight(plain), StructureHeight(plainBare));

    const auto archived = RoundTrip(fControl);
    const ControlRef decoded = AsControl(archived);
    ControlKind kind {};
    GetControlKind(decoded, &kind);
    EXPECT_EQ(kind.kind, kControlKindSlider);
    // The height depends on the ticks and on the thumb pointing somewhere, so a decoded slider
    // that had lost either would be less tall.
    EXPECT_EQ(StructureHeight(decoded), StructureHeight(fControl));
}

TEST_P(IndicatorTest, OneTickMarkTakesNoRoomAndASliderMayBeMiniButNotOfAutomaticSize)
{
    const Rect below { 80, 60, 120, 260 };
    ControlRef one = nullptr;
    ASSERT_EQ(CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderPointsDownOrRight, 1, false, nullptr, &one),
        noErr);
    ASSERT_EQ(
        CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderPointsDownOrRight, 0, false, nullptr, &fControl),
        noErr);
    // Two sliders that differ only in having one tick mark or none are equally high.
    EXPECT_EQ(StructureHeight(one), StructureHeight(fControl));

    const auto setSize = [this](ControlSize inSize) {
        return SetControlData(fControl, 0, kControlSizeTag, sizeof inSize, &inSize);
    };
    EXPECT_EQ(setSize(kControlSizeMini), noErr);
    Rect best {};
    SInt16 baseline = 0;
    GetBestControlRect(fControl, &best, &baseline);
    SInt32 miniHeight = 0;
    GetThemeMetric(kThemeMetricMiniHSliderHeight, &miniHeight);
    // The best height follows the size variant and not the bounds, which are 40 high.
    EXPECT_EQ(best.bottom - best.top, miniHeight);
    EXPECT_EQ(setSize(kControlSizeAuto), kDataNotSupportedErr);
}

TEST_P(IndicatorTest, ArchiveHoldsAKeyOfAnIndicatorOnlyWhereItDiffersFromTheStart)
{
    // Archives a control and looks for the names of the keys in the raw bytes. The keys come back
    // in the order of the search, so the lists below can be compared as they stand.
    const auto keysIn = [](ControlRef inControl) {
        Ref<PxArchiveRef> writer;
        Ref<KyDataRef> data;
        EXPECT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        EXPECT_EQ(PxArchiveEncodeKyType(writer, KYSTR("view"), inControl), noErr);
        EXPECT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
        // Built with the length of the data, because an archive may hold zero bytes and the search
        // must not end at the first one.
        const std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
        std::vector<std::string> keys;
        for (const char* key : { "PxLiveTracking", "PxOrientation", "PxNumTicks" }) {
            if (bytes.find(key) != std::string::npos)
                keys.push_back(key);
        }
        return keys;
    };
    using Keys = std::vector<std::string>;
    ControlRef plainBar = nullptr, plainSlider = nullptr, slider = nullptr;
    const Rect below { 80, 60, 120, 260 };
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 3, 0, 10, 2, true, nullptr, &fControl), noErr);
    ASSERT_EQ(CreateScrollBarControl(fWindow, &kVertical, 3, 0, 10, 2, false, nullptr, &plainBar), noErr);
    ASSERT_EQ(CreateSliderControl(fWindow, &below, 0, 0, 10, 0, 0, false, nullptr, &plainSlider), noErr);
    ASSERT_EQ(
        CreateSliderControl(fWindow, &below, 0, 0, 10, kControlSliderPointsUpOrLeft, 5, true, nullptr, &slider), noErr);
    // Live tracking off, orientation 0 and no ticks are what a new indicator starts with, so they
    // leave no key; the last slider differs in all three.
    EXPECT_EQ(keysIn(fControl), Keys { "PxLiveTracking" });
    EXPECT_EQ(keysIn(plainBar), Keys {});
    EXPECT_EQ(keysIn(plainSlider), Keys {});
    EXPECT_EQ(keysIn(slider), (Keys { "PxLiveTracking", "PxOrientation", "PxNumTicks" }));

    // Read back without the key, a scroll bar does not track live.
    UInt32 features = 0;
    GetControlFeatures(AsControl(RoundTrip(plainBar)), &features);
    EXPECT_EQ(features & kControlSupportsLiveFeedback, 0u);
}

// Little arrows

TEST_P(IndicatorTest, LittleArrowsSendTheirPartAndLeaveTheValue)
{
    const Rect bounds { 20, 20, 42, 33 };
    ASSERT_EQ(CreateLittleArrowsControl(fWindow, &bounds, 5, 0, 10, 3, &fControl), noErr);
    RecordActions(fControl);
    Settle();
    // The control is 22 high from 20 down, so 23 lies in its upper half and 39 in the lower.
    fDesk.Click(At(26, 23)).Click(At(26, 39)).Run();
    EXPECT_EQ(ActionParts(),
        (std::vector<ControlPartCode> {
            ControlPartCode { kViewPartUpButton }, ControlPartCode { kViewPartDownButton } }));
    // The arrows only report their part. Changing the value by the increment is left to the
    // procedure, and this one just records.
    EXPECT_EQ(GetControl32BitValue(fControl), 5);
    EXPECT_EQ(Data<SInt32>(fControl, kControlLittleArrowsIncrementValueTag), 3);
    EXPECT_EQ(Data<SInt32>(AsControl(RoundTrip(fControl)), kControlLittleArrowsIncrementValueTag), 3);

    // The up and down arrow keys press the arrows; left and right do nothing.
    sActions.clear();
    {
        const FullKeyboardAccess access(*this);
        // The extra braces end the full keyboard access before the clicks that follow.
        ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart), noErr);
        fDesk.Key(kVirtualKeyUpArrow).Key(kVirtualKeyLeftArrow).Key(kVirtualKeyDownArrow).Run();
    }
    EXPECT_EQ(ActionParts(), (std::vector<ControlPartCode> { kViewPartUpButton, kViewPartDownButton }));

    sActions.clear();
    // Minimum and maximum both become 0, and without a range the arrows send nothing.
    SetControl32BitMaximum(fControl, 0);
    SetControl32BitMinimum(fControl, 0);
    fDesk.Click(At(26, 23)).Run();
    EXPECT_TRUE(sActions.empty());
}

TEST_P(IndicatorTest, LittleArrowsAreAnIncrementorOfTwoButtonsThatArePressedFromTheQueue)
{
    const Rect bounds { 20, 20, 42, 33 };
    ASSERT_EQ(CreateLittleArrowsControl(fWindow, &bounds, 5, 0, 10, 1, &fControl), noErr);
    RecordActions(fControl);
    Settle();
    const auto text = [&](UInt64 inPart, KyStringRef inName) {
        return ToStdString(KyCast<KyStringRef>(Attribute(fControl, inName, inPart).Get()));
    };
    EXPECT_EQ(text(0, KYSTR("AXRole")), "AXIncrementor");
    const Ref<KyTypeRef> children = Attribute(fControl, KYSTR("AXChildren"));
    ASSERT_NE(children.Get(), nullptr);
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 2);
    PxRect arrows[2] = {};
    // The upper arrow is element 1 and the lower one element 2, so the array index is one less.
    for (UInt64 arrow : { 1, 2 }) {
        EXPECT_EQ(text(arrow, KYSTR("AXRole")), "AXButton");
        PxRect& area = arrows[arrow - 1];
        AXValueGetValue(static_cast<AXValueRef>(Attribute(fControl, KYSTR("AXPosition"), arrow).Get()),
            kAXValueDwPointType, &area.origin);
        AXValueGetValue(
            static_cast<AXValueRef>(Attribute(fControl, KYSTR("AXSize"), arrow).Get()), kAXValueDwSizeType, &area.size);
    }
    EXPECT_TRUE(DwSizeEqualToSize(arrows[0].size, arrows[1].size));
    EXPECT_GT(arrows[0].size.height, 0);
    // The lower arrow begins exactly where the upper one ends, with no gap in between that would
    // belong to neither.
    EXPECT_EQ(arrows[1].origin.y, arrows[0].origin.y + arrows[0].size.height);

    const auto lower = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObject(fControl), 2));
    EXPECT_EQ(AXUIElementPerformAction(lower, KYSTR("AXPress")), noErr);
    EXPECT_TRUE(sActions.empty()) << "nothing happens inside the request";
    // The press was only queued by the request; a pass of the loop delivers it to the procedure.
    Settle();
    EXPECT_EQ(ActionParts(), std::vector<ControlPartCode> { kViewPartDownButton });

    // The best size is the theme's for the size variant, whatever the bounds.
    const auto best = [&](ThemeMetric inWidth, ThemeMetric inHeight) {
        Rect rect {};
        EXPECT_EQ(GetBestControlRect(fControl, &rect, nullptr), noErr);
        SInt32 width = 0, height = 0;
        GetThemeMetric(inWidth, &width);
        GetThemeMetric(inHeight, &height);
        return rect.right - rect.left == width && rect.bottom - rect.top == height;
    };
    EXPECT_TRUE(best(kThemeMetricLittleArrowsWidth, kThemeMetricLittleArrowsHeight));
    ASSERT_EQ(SetViewData(fControl, kControlSizeTag, ControlSize { kControlSizeMini }), noErr);
    EXPECT_TRUE(best(kThemeMetricLittleArrowsMiniWidth, kThemeMetricLittleArrowsMiniHeight));
    EXPECT_NE(SetViewData(fControl, kControlSizeTag, ControlSize { kControlSizeLarge }), noErr);
}

// Progress bars and chasing arrows

TEST_P(IndicatorTest, ProgressBarsAnimateOnlyWhileTheyCanShowIt)
{
    const Rect bar { 20, 20, 36, 220 };
    ASSERT_EQ(CreateProgressBarControl(fWindow, &bar, 50, 0, 100, true, &fControl), noErr);
    auto* const draws = CountDraws(fControl);
    DrawControls(fWindow);
    // Makes a change, lets it take effect for 0.2 seconds, and only then starts to count for half
    // a second. Drawings caused by the change itself are mostly left out that way.
    const auto countDraws = [&](auto inChange) {
        inChange();
        fDesk.Wait(0.2).Run();
        *draws = 0;
        fDesk.Wait(0.5).Run();
        return *draws;
    };
    EXPECT_GT(countDraws([] {}), 5);
    EXPECT_EQ(countDraws([&] { HideControl(fControl); }), 0);
    EXPECT_GT(countDraws([&] { ShowControl(fControl); }), 5);
    EXPECT_EQ(countDraws([&] { DisableControl(fControl); }), 0);
    EXPECT_GT(countDraws([&] { EnableControl(fControl); }), 5);

    // A determinate bar that is empty or full has nothing to move.
    SetViewData(fControl, kControlProgressBarIndeterminateTag, Boolean { false });
    EXPECT_GT(countDraws([] {}), 5);
    // One drawing is allowed, for the new value; a bar that went on moving would give more than
    // five.
    EXPECT_LE(countDraws([&] { SetControl32BitValue(fControl, 100); }), 1);
    // The bar had come to rest, so it is drawn once here as well; the last case below has to start
    // with no such help.
    EXPECT_GT(countDraws([&] {
        SetControl32BitValue(fControl, 40);
        Draw1Control(fControl);
    }),
        5);
    EXPECT_EQ(countDraws([&] { SetViewData(fControl, kControlProgressBarAnimatingTag, Boolean { false }); }), 0);
    // Told to animate again, it moves at once, though nothing else draws it.
    EXPECT_GT(countDraws([&] { SetViewData(fControl, kControlProgressBarAnimatingTag, Boolean { true }); }), 5);
}

TEST_P(IndicatorTest, APortBasedBarThatChangesItsKindIsToBeDrawnAgain)
{
    if (GetParam())
        GTEST_SKIP() << "a composited bar is reshaped and drawn in the next pass";
    const Rect bar { 20, 20, 36, 220 };
    ASSERT_EQ(CreateProgressBarControl(fWindow, &bar, 50, 0, 100, true, &fControl), noErr);
    DrawControls(fWindow);
    Settle();
    const OwnedRegion before;
    ASSERT_EQ(GetWindowRegion(fWindow, kWindowUpdateRgn, before), noErr);
    // The update region has to be empty to start with, or what is found later could come from the
    // making of the bar.
    ASSERT_TRUE(EmptyRgn(before));
    ASSERT_EQ(SetViewData(fControl, kControlProgressBarIndeterminateTag, Boolean { true }), noErr);
    // Uses the same region again: setting the kind that the bar already has must leave it empty.
    ASSERT_EQ(GetWindowRegion(fWindow, kWindowUpdateRgn, before), noErr);
    EXPECT_TRUE(EmptyRgn(before)) << "the kind it has already";

    SetViewData(fControl, kControlProgressBarIndeterminateTag, Boolean { false });
    const OwnedRegion after;
    ASSERT_EQ(GetWindowRegion(fWindow, kWindowUpdateRgn, after), noErr);
    // The update region is in global coordinates, so the bounds of the bar are moved by the corner
    // of the content before they are compared.
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    Rect global = bar;
    OffsetRect(&global, content.left, content.top);
    Rect invalid {};
    GetRegionBounds(after, &invalid);
    EXPECT_FALSE(EmptyRgn(after));
    Rect within {};
    // The part common to both is the invalid area itself exactly when that area lies wholly within
    // the bar.
    EXPECT_TRUE(SectRect(&invalid, &global, &within) && EqualRect(&within, &invalid))
        << "only the bar's track is to be drawn again";
}

TEST_P(IndicatorTest, RelevanceBarNeverAnimatesAndRefusesIndeterminate)
{
    const Rect bar { 20, 20, 60, 30 };
    ASSERT_EQ(CreateRelevanceBarControl(fWindow, &bar, 5, 0, 10, &fControl), noErr);
    auto* const draws = CountDraws(fControl);
    fDesk.Wait(0.3).Run();
    // The first drawing may fall into this time; an animation would give many more.
    EXPECT_LE(*draws, 1);
    EXPECT_EQ(SetViewData(fControl, kControlProgressBarIndeterminateTag, Boolean { true }), kDataNotSupportedErr);
    ControlKind kind {};
    GetControlKind(fControl, &kind);
    EXPECT_EQ(kind.kind, kControlKindRelevanceBar);
    EXPECT_TRUE(KyEqual(Attribute(fControl, KYSTR("AXRole")), KYSTR("AXRelevanceIndicator")));
}

TEST_P(IndicatorTest, BarsAreAsThickAsTheThemeSaysAcrossTheirLength)
{
    const auto metric = [](ThemeMetric inMetric) {
        SInt32 value = 0;
        GetThemeMetric(inMetric, &value);
        return value;
    };
    constexpr ThemeMetric kNormalCore = 58, kLargeShadow = 59, kNormalShadow = 60;
    // A progress bar is as thick as its core and its shadow together, a relevance bar as thick as
    // one metric alone.
    const SInt32 normal = metric(kNormalCore) + metric(kNormalShadow);
    const SInt32 large = metric(kThemeMetricLargeProgressBarThickness) + metric(kLargeShadow);
    const SInt32 relevance = metric(kThemeMetricNormalProgressBarThickness);
    const Rect wide { 20, 20, 60, 220 };
    const Rect tall { 20, 20, 220, 60 };
    // For a progress bar the longer side, 200, stays as it is and the thickness replaces the
    // other. The relevance bar in the tall bounds keeps their width of 40 and takes its thickness
    // as the height.
    const struct {
        bool relevanceBar;
        Rect bounds;
        ControlSize size;
        SInt16 width, height;
    } cases[] = {
        { false, wide, kControlSizeNormal, 200, SInt16(normal) },
        { false, wide, kControlSizeLarge, 200, SInt16(large) },
        { false, tall, kControlSizeNormal, SInt16(normal), 200 },
        // A relevance bar lies across whatever its bounds.
        { true, tall, kControlSizeNormal, 40, SInt16(relevance) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "relevance " << c.relevanceBar << ", size " << c.size << ", "
                                        << c.bounds.right - c.bounds.left << " wide");
        ControlRef bar = nullptr;
        ASSERT_EQ(c.relevanceBar ? CreateRelevanceBarControl(fWindow, &c.bounds, 5, 0, 10, &bar)
                                 : CreateProgressBarControl(fWindow, &c.bounds, 5, 0, 10, false, &bar),
            noErr);
        ASSERT_EQ(SetViewData(bar, kControlSizeTag, c.size), noErr);
        Rect best {};
        // Starts as something other than 0, so that the check shows that the call has written it.
        SInt16 baseline = 9;
        EXPECT_EQ(GetBestControlRect(bar, &best, &baseline), noErr);
        EXPECT_EQ(best.right - best.left, c.width);
        EXPECT_EQ(best.bottom - best.top, c.height);
        EXPECT_EQ(baseline, 0);
        if (c.relevanceBar) {
            EXPECT_EQ(SetViewData(bar, kControlSizeTag, ControlSize { kControlSizeLarge }), kDataNotSupportedErr);
        }
        DisposeControl(bar);
    }
}

TEST_P(IndicatorTest, ProgressBarValueIsAFractionAndItsKindSurvivesAnArchive)
{
    const Rect bar { 20, 20, 36, 220 };
    ASSERT_EQ(CreateProgressBarControl(fWindow, &bar, 25, 0, 200, false, &fControl), noErr);
    // The value 25 in a range from 0 to 200 is an eighth.
    EXPECT_FLOAT_EQ(Number(Attribute(fControl, KYSTR("AXValue"))), 0.125);
    // Unlike a scroll bar's or a slider's, the ends of the range are whole numbers.
    const std::pair<KyStringRef, double> ends[] = { { KYSTR("AXMinValue"), 0 }, { KYSTR("AXMaxValue"), 1 } };
    for (const auto& [name, expected] : ends) {
        const auto end = Attribute(fControl, name);
        EXPECT_EQ(Number(end), expected) << KyStringGetCStringPtr(name, 0);
        ASSERT_EQ(KyGetTypeID(end), KyNumberGetTypeID());
        EXPECT_FALSE(KyNumberIsFloatType(KyCast<KyNumberRef>(end.Get()))) << KyStringGetCStringPtr(name, 0);
    }

    SetViewData(fControl, kControlProgressBarIndeterminateTag, Boolean { true });
    EXPECT_EQ(Data<Boolean>(AsControl(RoundTrip(fControl)), kControlProgressBarIndeterminateTag), true);
    Boolean animating = false;
    EXPECT_EQ(
        GetControlData(fControl, 0, kControlProgressBarAnimatingTag, 2, &animating, nullptr), kDataSizeMismatchErr);

    // Whether the bar is indeterminate is the first byte of a buffer of any size; animating takes one byte exactly.
    const std::array<UInt8, 4> determinate { 0, 1, 1, 1 };
    EXPECT_EQ(
        SetControlData(fControl, 0, kControlProgressBarIndeterminateTag, Size(determinate.size()), determinate.data()),
        noErr);
    // Filled with 0xFF, so that the comparison shows that one byte was written and the rest of the
    // buffer left alone.
    std::array<UInt8, 4> read { 0xFF, 0xFF, 0xFF, 0xFF };
    Size size = 0;
    EXPECT_EQ(
        GetControlData(fControl, 0, kControlProgressBarIndeterminateTag, Size(read.size()), read.data(), &size), noErr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(read, (std::array<UInt8, 4> { 0, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(
        SetControlData(fControl, 0, kControlProgressBarAnimatingTag, 2, determinate.data()), kDataSizeMismatchErr);
    // The refused buffer began with 0, so if its first byte had been used, the bar would no longer
    // be animating.
    EXPECT_EQ(Data<Boolean>(fControl, kControlProgressBarAnimatingTag), true);
}

TEST_P(IndicatorTest, ChasingArrowsSpinOnlyWhileTheyShow)
{
    const Rect bounds { 20, 20, 36, 36 };
    ASSERT_EQ(CreateChasingArrowsControl(fWindow, &bounds, &fControl), noErr);
    DrawControls(fWindow);
    Settle();
    // A set of pictures: frames that look the same count once, so its size tells how many
    // different positions were seen.
    std::set<std::vector<UInt32>> looks;
    // Six looks, one every 24th of a second, of which at least four have to differ. Chance
    // repetitions do not fail the test.
    for (int step = 0; step < 6; ++step)
        fDesk.Wait(1.0 / 24).Then([&] { looks.insert(Look(fControl)); });
    fDesk.Run();
    EXPECT_GT(looks.size(), 3u);

    auto* const draws = CountDraws(fControl);
    // Hiding the window has to stop the drawing without the control itself being touched, and
    // showing it again has to start it.
    HideWindow(fWindow);
    fDesk.Wait(0.2).Run();
    *draws = 0;
    fDesk.Wait(0.3).Run();
    EXPECT_EQ(*draws, 0);
    ShowWindow(fWindow);
    fDesk.Wait(0.3).Run();
    EXPECT_GT(*draws, 3);

    // The variant takes more than one byte, so this size is refused before the value matters.
    EXPECT_EQ(SetControlData(fControl, 0, kControlChasingArrowsVariantTag, 1, "\1"), kDataSizeMismatchErr);
    SetViewData(fControl, kControlChasingArrowsVariantTag, ControlChasingArrowsVariant { 1 });
    Rect best {};
    SInt16 baseline = 0;
    GetBestControlRect(fControl, &best, &baseline);
    // The best width follows the variant that was just set; the bounds are only 16 wide.
    EXPECT_EQ(best.right - best.left, 18);
}

TEST_P(IndicatorTest, ChasingArrowsToldToAnimateAgainSpinAgainAtOnce)
{
    const Rect bounds { 20, 20, 36, 36 };
    ASSERT_EQ(CreateChasingArrowsControl(fWindow, &bounds, &fControl), noErr);
    DrawControls(fWindow);
    Settle();
    auto* const draws = CountDraws(fControl);
    ASSERT_EQ(SetViewData(fControl, kControlChasingArrowsAnimatingTag, Boolean { false }), noErr);
    fDesk.Wait(0.2).Run();
    *draws = 0;
    // With the arrows told to stop, the count over 0.3 seconds has to stay at 0. After the tag is
    // set back, nothing here asks for a drawing, so the later frames come from the animation
    // itself.
    fDesk.Wait(0.3).Run();
    EXPECT_EQ(*draws, 0);
    EXPECT_FALSE(Data<Boolean>(fControl, kControlChasingArrowsAnimatingTag));

    ASSERT_EQ(SetViewData(fControl, kControlChasingArrowsAnimatingTag, Boolean { true }), noErr);
    std::set<std::vector<UInt32>> looks;
    for (int step = 0; step < 6; ++step)
        fDesk.Wait(1.0 / 24).Then([&] { looks.insert(Look(fControl)); });
    fDesk.Run();
    // Both are needed: drawing often with the same picture would satisfy the count, but not the
    // set of looks.
    EXPECT_GT(*draws, 3);
    EXPECT_GT(looks.size(), 3u);
}

TEST_P(IndicatorTest, AnimatingIndicatorsStandStillWhileTheUserSessionIsAway)
{
    const Rect barBounds { 20, 20, 36, 220 }, arrowsBounds { 50, 20, 66, 36 };
    ControlRef bar = nullptr, arrows = nullptr;
    ASSERT_EQ(CreateProgressBarControl(fWindow, &barBounds, 50, 0, 100, true, &bar), noErr);
    ASSERT_EQ(CreateChasingArrowsControl(fWindow, &arrowsBounds, &arrows), noErr);
    int* const draws[] = { CountDraws(bar), CountDraws(arrows) };
    DrawControls(fWindow);
    // Posts a notice, if there is one, waits for it to arrive, and counts the drawings of both
    // indicators over the next half second. With null it gives the count for a session that
    // nothing has disturbed.
    const auto drawsAfter = [&](const char* inSessionNotice) {
        if (inSessionNotice != nullptr)
            KyNotificationCenterPostNotification(
                KyNotificationCenterGetDistributedCenter(), MakeString(inSessionNotice), nullptr, nullptr, true);
        fDesk.Wait(0.2).Run();
        for (int* count : draws)
            *count = 0;
        fDesk.Wait(0.5).Run();
        return std::pair(*draws[0], *draws[1]);
    };
    const auto [barMoving, arrowsMoving] = drawsAfter(nullptr);
    EXPECT_GT(barMoving, 5);
    EXPECT_GT(arrowsMoving, 5);
    // Both have to stop completely, though neither control nor the window has been changed.
    EXPECT_EQ(drawsAfter("orvel.sessionDidMoveOffConsole"), std::pair(0, 0));
    // Back on the console, both are drawn again at once and move on.
    const auto [barBack, arrowsBack] = drawsAfter("orvel.sessionDidMoveOnConsole");
    EXPECT_GT(barBack, 5);
    EXPECT_GT(arrowsBack, 5);
}

TEST_P(IndicatorTest, EveryIndicatorDraws)
{
    std::vector<ControlRef> made(7);
    // One row for each control, in the order in which they are made, placed so that no two of them
    // overlap.
    const Rect rows[] = { { 20, 20, 220, 35 }, { 20, 60, 35, 260 }, { 50, 60, 90, 260 }, { 100, 60, 122, 73 },
        { 100, 100, 116, 300 }, { 130, 100, 140, 150 }, { 130, 200, 146, 216 } };
    CreateScrollBarControl(fWindow, &rows[0], 30, 0, 100, 30, false, nullptr, &made[0]);
    CreateScrollBarControl(fWindow, &rows[1], 30, 0, 100, 30, false, nullptr, &made[1]);
    CreateSliderControl(fWindow, &rows[2], 30, 0, 100, 0, 5, false, nullptr, &made[2]);
    CreateLittleArrowsControl(fWindow, &rows[3], 0, 0, 10, 1, &made[3]);
    CreateProgressBarControl(fWindow, &rows[4], 30, 0, 100, false, &made[4]);
    CreateRelevanceBarControl(fWindow, &rows[5], 30, 0, 100, &made[5]);
    CreateChasingArrowsControl(fWindow, &rows[6], &made[6]);
    DrawControls(fWindow);
    Settle();
    for (const ControlRef control : made) {
        // Counts the different pixel values in the bounds. An area that was left plain has one, so
        // more than two means that something with some detail was drawn.
        const auto pixels = Look(control);
        ControlKind kind {};
        GetControlKind(control, &kind);
        // A relevance bar is flat: its meter and the track behind it.
        EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), kind.kind == kControlKindRelevanceBar ? 1u : 2u)
            << kind.kind;
    }
}

TEST_P(IndicatorTest, SetsWithoutABufferChangeNothing)
{
    const Rect area { 20, 20, 60, 180 }, square { 20, 20, 52, 52 };
    ControlRef clock = nullptr, bar = nullptr, arrows = nullptr, group = nullptr, tabs = nullptr;
    CreateClockControl(fWindow, &area, kControlClockTypeHourMinute, kControlClockFlagLive, &clock);
    CreateProgressBarControl(fWindow, &area, 0, 0, 100, false, &bar);
    CreateChasingArrowsControl(fWindow, &square, &arrows);
    CreateGroupBoxControl(fWindow, &area, KYSTR("Group"), true, &group);
    CreateTabsControl(fWindow, &area, kControlTabSizeLarge, kControlTabDirectionNorth, 0, nullptr, &tabs);
    // Each tag is paired with the exact size of its data, so a refusal could not be put down to
    // the size; the missing buffer is the one thing out of order.
    const struct {
        ControlRef view;
        OSType tag;
        Size size;
    } sets[] = {
        { clock, kControlClockLongDateTag, sizeof(LongDateRec) },
        { clock, kControlClockAnimatingTag, sizeof(Boolean) },
        { clock, kControlFontStyleTag, sizeof(ControlFontStyleRec) },
        { bar, kControlProgressBarIndeterminateTag, sizeof(Boolean) },
        { bar, kControlProgressBarAnimatingTag, sizeof(Boolean) },
        { arrows, kControlChasingArrowsAnimatingTag, sizeof(Boolean) },
        { arrows, kControlChasingArrowsVariantTag, sizeof(ControlChasingArrowsVariant) },
        { group, kControlFontStyleTag, sizeof(ControlFontStyleRec) },
        { tabs, kControlTabFontStyleTag, sizeof(ControlFontStyleRec) },
    };
    for (const auto& row : sets) {
        // Both buffers have the size of the row's data, so the comparison covers every byte of the
        // setting.
        std::vector<UInt8> before(row.size), after(row.size);
        ASSERT_EQ(GetControlData(row.view, 0, row.tag, row.size, before.data(), nullptr), noErr) << row.tag;
        // A null buffer is not reported as an error; the setting just has to read back the same
        // afterwards.
        EXPECT_EQ(SetControlData(row.view, 0, row.tag, row.size, nullptr), noErr) << row.tag;
        ASSERT_EQ(GetControlData(row.view, 0, row.tag, row.size, after.data(), nullptr), noErr) << row.tag;
        EXPECT_EQ(after, before) << row.tag;
    }
}

}
