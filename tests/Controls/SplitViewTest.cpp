// Split views: the panes' layout by ratio, dragging the divider, the divider view that moves itself, and the sidebar.

#include "InputTest.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <limits>
#include <set>

namespace {

// Sets split views' data, plays mouse input at them and reads the resulting frames back. Tests of
// the split view start from MakeSplit, which leaves its panes in fA and fB for Across to measure.
// Tests of the divider that moves itself start from MakeMovingDivider and steer it with handlers
// put in by OnConstrain. Mouse steps are strung together and end in Run, and frames are read after
// it. Every test runs in a compositing window and in a port-based one, which give frames in
// different coordinates.
constexpr ControlPartCode kPaneBPart = 3;

class SplitViewTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    SplitViewTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    /// A vertical split view 209 wide at (20, 20), with a pane on each side.
    PxViewRef MakeSplit(float inRatio = 0.5f)
    {
        const PxRect frame = Box(20, 20, 209, 100);
        PxViewRef split = nullptr;
        // ASSERT_EQ works only in functions that return nothing, so helpers that return a view use
        // EXPECT_EQ, which records a failure and goes on.
        EXPECT_EQ(_PxSplitViewCreate(fWindow, &frame, &split), noErr);
        fA = Make(nullptr);
        fB = Make(nullptr);
        EXPECT_EQ(SetViewData(split, kPxSplitViewIsVerticalTag, Boolean { true }), noErr);
        EXPECT_EQ(SetViewData(split, kPxSplitViewSplitRatioTag, inRatio), noErr);
        EXPECT_EQ(SetViewData(split, kPxSplitViewSubviewATag, fA), noErr);
        EXPECT_EQ(SetViewData(split, kPxSplitViewSubviewBTag, fB), noErr);
        return split;
    }

    /// Where a pane lies across, in the split view's own coordinates.
    std::pair<float, float> Across(PxViewRef inPane) const
    {
        // Pane B at the ratio 0.5 has x 109 in a compositing window and 129 in a port-based one,
        // where the split view's left edge at 20 still has to come off. The 20 must match the
        // frame in MakeSplit.
        PxRect frame = FrameOf(inPane);
        if (!GetParam()) {
            // Port-based views share the window's coordinates.
            frame.origin.x -= 20;
        }
        return { frame.origin.x, frame.size.width };
    }

    /// A divider view that moves itself, 100 wide and 9 high at (50, 50), shown.
    PxViewRef MakeMovingDivider()
    {
        const Rect bounds { 50, 50, 59, 150 };
        PxObjectRef object = nullptr;
        Ref<EventRef> construct;
        EXPECT_EQ(CreateControlConstructEvent(fRoot, &bounds, nullptr, construct.Out()), noErr);
        EXPECT_EQ(PxObjectCreate(KYSTR("orvel.PxSplitViewTwo"), construct, &object), noErr);
        const auto two = reinterpret_cast<PxViewRef>(object);
        if (two != nullptr)
            PxViewSetVisible(two, true);
        Settle();
        return two;
    }

    // Only the address of inHandler is installed, so the handler must outlive the events sent to
    // the target. The non-const reference keeps a temporary lambda from being passed.
    template<typename Handler>
    void OnConstrain(EventTargetRef inTarget, Handler& inHandler)
    {
        static constexpr EventTypeSpec kType { kEventClassSplitView, kEventSplitViewConstrainMovement };
        InstallEventHandler(
            inTarget,
            [](EventHandlerCallRef, EventRef inEvent, void* inHandler) -> OSStatus {
                return (*static_cast<Handler*>(inHandler))(inEvent);
            },
            1, &kType, &inHandler, nullptr);
    }

    PxViewRef fA = nullptr;
    PxViewRef fB = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Compositing, SplitViewTest, testing::Bool());

TEST_P(SplitViewTest, PanesShareTheRoomBesideTheDividerByTheRatio)
{
    const PxViewRef split = MakeSplit();
    ControlKind kind {};
    GetControlKind(split, &kind);
    EXPECT_EQ(kind.kind, kControlKindSplitView);
    // The divider takes 9 of the 209. Pane A gets 200 * 0.5 = 100, and pane B starts at 100 + 9 =
    // 109 with the remaining 100.
    EXPECT_EQ(Across(fA), std::make_pair(0.f, 100.f));
    EXPECT_EQ(Across(fB), std::make_pair(109.f, 100.f));

    ASSERT_EQ(SetViewData(split, kPxSplitViewSplitRatioTag, 0.333f), noErr);
    // 200 * 0.333 is 66.6 and the fraction is dropped, so A is 66 wide. B starts at 66 + 9 = 75
    // and takes the rest, 209 - 75 = 134, which leaves no gap at the far edge.
    EXPECT_EQ(Across(fA), std::make_pair(0.f, 66.f));
    EXPECT_EQ(Across(fB), std::make_pair(75.f, 134.f));

    // The ratio is taken as it is, and null data changes nothing.
    ASSERT_EQ(SetViewData(split, kPxSplitViewSplitRatioTag, 1.5f), noErr);
    EXPECT_EQ(Across(fA).second, 300);
    EXPECT_EQ(SetControlData(split, 0, kPxSplitViewSplitRatioTag, sizeof(float), nullptr), noErr);
    // The size is wrong here as well, yet null data answers noErr. Only with real data, as below,
    // is the same size refused.
    EXPECT_EQ(SetControlData(split, 0, kPxSplitViewSplitRatioTag, 2, nullptr), noErr);
    const SInt16 shortRatio = 0;
    EXPECT_EQ(SetControlData(split, 0, kPxSplitViewSplitRatioTag, 2, &shortRatio), kDataSizeMismatchErr);
    EXPECT_EQ(Across(fA).second, 300);
}

TEST_P(SplitViewTest, AnApplicationMakesEveryKindThroughThePublicCalls)
{
    // The split view, with panes of the application's own, divided top and bottom until told otherwise.
    const PxRect frame = Box(20, 20, 209, 109);
    PxViewRef split = nullptr;
    ASSERT_EQ(_PxSplitViewCreate(fWindow, &frame, &split), noErr);
    EXPECT_TRUE(PxViewIsVisible(split));
    const Rect paneBounds { 0, 0, 10, 10 };
    ControlRef top = nullptr, bottom = nullptr;
    ASSERT_EQ(CreateUserPaneControl(nullptr, &paneBounds, 0, &top), noErr);
    ASSERT_EQ(CreateUserPaneControl(nullptr, &paneBounds, 0, &bottom), noErr);
    ASSERT_EQ(SetControlData(split, kControlNoPart, kPxSplitViewSubviewATag, sizeof(top), &top), noErr);
    ASSERT_EQ(SetControlData(split, kControlNoPart, kPxSplitViewSubviewBTag, sizeof(bottom), &bottom), noErr);
    EXPECT_EQ(PxViewGetSuperview(top), split);
    // The bounds are measured from the content's corner; port-based views keep the window's coordinates.
    const float corner = GetParam() ? 0 : 20;
    // Divided top and bottom, the height is shared instead: (109 - 9) * 0.5 = 50 for either pane,
    // the lower one starting at 50 + 9 = 59.
    EXPECT_EQ(FrameOf(top), Box(corner, corner, 209, 50));
    EXPECT_EQ(FrameOf(bottom), Box(corner, corner + 59, 209, 50));

    // The divider view and the sidebar, made by their class ids and placed by the application.
    std::vector<PxViewRef> made;
    for (const KyStringRef classID : { kPxSplitViewTwoClassID, kPxSidebarViewClassID }) {
        PxObjectRef object = nullptr;
        ASSERT_EQ(PxObjectCreate(classID, nullptr, &object), noErr);
        EXPECT_TRUE(PxObjectIsOfClass(object, classID));
        made.push_back(reinterpret_cast<PxViewRef>(object));
        ASSERT_EQ(PxViewAddSubview(fRoot, made.back()), noErr);
        PxViewSetVisible(made.back(), true);
    }
    const PxViewRef divider = made[0], sidebar = made[1];
    SetFrame(divider, Box(250, 50, 100, 9));
    SetFrame(sidebar, Box(250, 150, 100, 100));
    Settle();
    const PxPoint inSidebar { 300, 200 };
    PxViewRef hit = nullptr;
    ASSERT_EQ(PxViewGetSubviewHit(fRoot, &inSidebar, true, &hit), noErr);
    EXPECT_EQ(hit, sidebar);
    fDesk.Press(At(300, 54)).MoveTo(At(320, 84)).Release().Run();
    EXPECT_EQ(FrameOf(divider), Box(270, 80, 100, 9)) << "with no constrain handler it follows the mouse";
}

TEST_P(SplitViewTest, OnlyAResizeLaysThePanesOutAgain)
{
    const PxViewRef split = MakeSplit();
    const PxRect moved = Box(10, 10, 50, 50);
    SetFrame(fA, moved);
    PxViewMoveBy(split, 5, 5);
    EXPECT_EQ(FrameOf(fA).size.width, 50);
    PxRect frame = FrameOf(split);
    frame.size.width = 109;
    SetFrame(split, frame);
    EXPECT_EQ(FrameOf(fA).size.width, 50);
}

TEST_P(SplitViewTest, DraggingTheDividerStopsAtTheEdges)
{
    const PxViewRef split = MakeSplit();
    Settle();
    // The divider covers 100 to 109 across, so 104 takes hold of it near the middle. Moving on to
    // 150 adds 46, which makes A 100 + 46 = 146 wide.
    const DwPoint divider = At(20 + 104, 60);
    fDesk.Press(divider).MoveTo(At(20 + 150, 60)).Release().Run();
    EXPECT_EQ(Across(fA).second, 146);
    // The divider now covers 146 to 155, so 150 is on it again. The long pull ends where A has the
    // whole 200. The divider then covers 200 to 209, which is why the next press is at 204.
    fDesk.Press(At(20 + 150, 60)).MoveTo(At(500, 60)).Release().Run();
    EXPECT_EQ(Across(fA).second, 200);
    EXPECT_EQ(Across(fB).second, 0);
    fDesk.Press(At(20 + 204, 60)).MoveTo(At(0, 60)).Release().Run();
    EXPECT_EQ(Across(fA).second, 0);
    EXPECT_EQ(Across(fB).second, 200);

    // A split narrower than its divider has no room to drag in: the divider is held at the near edge.
    PxRect narrow = FrameOf(split);
    // 5 - 9 leaves less than nothing for the panes, so the far limit of the drag lies before the
    // near one. The near one wins and A stays at 0.
    narrow.size.width = 5;
    SetFrame(split, narrow);
    fDesk.Press(At(20 + 3, 60)).MoveTo(At(20 + 60, 60)).Release().Run();
    EXPECT_EQ(Across(fA).second, 0);
}

TEST_P(SplitViewTest, ATrackWithoutAMouseLocationAnswersNoPart)
{
    const PxViewRef split = MakeSplit();
    Ref<EventRef> track;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlTrack, 0, kEventAttributeNone, track.Out()), noErr);
    // Set to a real part first, so the check below shows that the failing call itself writes
    // kControlNoPart.
    ControlPartCode part = kPaneBPart;
    EXPECT_NE(PxView::FindPxView(split)->TrackSelf(track, &part), noErr);
    EXPECT_EQ(part, kControlNoPart);
}

TEST_P(SplitViewTest, MovingDividerAsksItsOwnHandlersToHoldTheMoveBack)
{
    const PxViewRef two = MakeMovingDivider();
    ASSERT_NE(two, nullptr);

    int asked = 0;
    auto horizontalOnly = [&](EventRef inEvent) {
        ++asked;
        // A handler holds the move back by writing a changed delta into the event and answering
        // noErr. The divider then moves by the delta it finds there.
        auto delta = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseDelta);
        delta.y = 0;
        ::SetParam(inEvent, kEventParamMouseDelta, delta);
        return OSStatus { noErr };
    };
    int windowAsked = 0;
    auto window = [&](EventRef) {
        ++windowAsked;
        return OSStatus { eventNotHandledErr };
    };
    // Both handlers wait for the same event. The divider's own one answers it, and the window's
    // must not be reached.
    OnConstrain(PxViewGetEventTarget(two), horizontalOnly);
    OnConstrain(GetWindowEventTarget(fWindow), window);
    const PxRect before = FrameOf(two);
    fDesk.Press(At(100, 54)).MoveTo(At(120, 80)).MoveTo(At(130, 30)).Release().Run();
    const PxRect after = FrameOf(two);
    EXPECT_EQ(after.origin.x - before.origin.x, 30);
    EXPECT_EQ(after.origin.y, before.origin.y);
    EXPECT_GE(asked, 2);
    EXPECT_EQ(windowAsked, 0);
}

TEST_P(SplitViewTest, ADeltaThatIsNoNumberLeavesTheMovingDividerWhereItIs)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }) {
        SCOPED_TRACE(bad);
        const PxViewRef two = MakeMovingDivider();
        ASSERT_NE(two, nullptr);
        auto noNumber = [bad](EventRef inEvent) {
            ::SetParam(inEvent, kEventParamMouseDelta, PxPoint { bad, 0 });
            return OSStatus { noErr };
        };
        OnConstrain(PxViewGetEventTarget(two), noNumber);
        const PxRect before = FrameOf(two);
        fDesk.Press(At(100, 54)).MoveTo(At(120, 80)).Release().Run();
        const PxRect after = FrameOf(two);
        // NaN is not equal even to itself, so these checks also fail if the frame has taken the
        // bad number in.
        EXPECT_EQ(after.origin.x, before.origin.x);
        EXPECT_EQ(after.origin.y, before.origin.y);
        // The next pass puts its divider in the same place, and this pass's handler goes out of
        // scope, so the view has to leave the window first.
        EXPECT_EQ(PxViewRemoveFromSuperview(two), noErr);
    }
}

TEST_P(SplitViewTest, SidebarLetsClicksNearItsEdgeFallThrough)
{
    // The sidebar lies in a view that counts the clicks that reach it.
    const PxViewRef behind = MakeWithPart(Box(0, 0, 200, 200), kViewPartButton);
    int behindHits = 0;
    On(behind, kEventControlHit, [&](EventRef) {
        ++behindHits;
        return OSStatus { noErr };
    });
    const Rect bounds { 20, 20, 120, 120 };
    Ref<EventRef> construct;
    ASSERT_EQ(CreateControlConstructEvent(behind, &bounds, nullptr, construct.Out()), noErr);
    PxObjectRef object = nullptr;
    ASSERT_EQ(PxObjectCreate(KYSTR("orvel.PxSidebarView"), construct, &object), noErr);
    const auto sidebar = reinterpret_cast<PxViewRef>(object);
    PxViewSetVisible(sidebar, true);
    Settle();

    // The sidebar starts at x 20. Clicks at 21 and 22, less than 3 inside, reach the view behind,
    // while 23 is kept.
    const struct {
        float x;
        int hitsBehind;
    } clicks[] = { { 21, 1 }, { 22, 1 }, { 23, 0 }, { 30, 0 } };
    for (const auto& [x, hitsBehind] : clicks) {
        behindHits = 0;
        fDesk.Press(At(x, 60)).Release().Run();
        EXPECT_EQ(behindHits, hitsBehind) << "a click at x " << x;
    }
    // Both points are the same spot, as the sidebar's corner is at (20, 20) in the window. Clicks
    // there are kept, yet the sidebar names no part for them.
    const PxPoint deeper = GetParam() ? PxPoint { 10, 40 } : PxPoint { 30, 60 };
    ControlPartCode part = 99;
    ASSERT_EQ(PxViewGetPartHit(sidebar, &deeper, &part), noErr);
    EXPECT_EQ(part, kControlNoPart);

    DrawControls(fWindow);
    Settle();
    EXPECT_EQ(PixelAt(60, 60), 0xFFEBEBEB) << "the light grey inside the frame";
}

}
