// The scroll view and the clip view: their bars, their layout, the wheel and the navigation calls, in both kinds of
// window.

#include "InputTest.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ContainerViewPrivate.h>

#include <set>

// Lets the test macros compare sizes. The comparison is exact, so a layout that is off by a
// fraction of a pixel fails. It stands outside the unnamed namespace because the macros find it by
// argument-dependent lookup.
inline bool operator==(const PxSize& inLeft, const PxSize& inRight)
{
    return inLeft.width == inRight.width && inLeft.height == inRight.height;
}

// GoogleTest picks this up by its name and prints a size in a failure as, say, "385 by 150";
// without it the message would show the raw bytes of the structure.
inline void PrintTo(const PxSize& inSize, std::ostream* ioStream)
{
    *ioStream << inSize.width << " by " << inSize.height;
}

namespace {

class ScrollViewTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already
    // choose the window attributes handed to the base.
    ScrollViewTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    /// What a target says of its scrolling, and what it was told.
    struct Target {
        // Filled in by MakeTarget; Answer needs it to measure the view when no visible size is
        // given.
        PxViewRef view = nullptr;
        // A visible width of 0 means that the view's real frame size is reported instead. The line
        // of 10 by 10 is the unit of the wheel: three notches move 30.
        PxSize image {}, visible {}, line { 10, 10 };
        // The position that the target reports. Each scroll request overwrites it, and a test may
        // set it by hand, but the bars learn of that only through Reload.
        PxPoint origin {};
        // Each position asked for, in order and with repeats. Tests clear it just before the step
        // they judge.
        std::vector<PxPoint> scrolledTo;
        // The kinds of the remaining events that the handler is installed for, embedding and
        // removal, in the order they came.
        std::vector<UInt32> notes;
    };

    void SetUp() override
    {
        // The base goes first, so that what it sets up is there before this fixture adds to it.
        InputTest::SetUp();
        SInt32 width = 0;
        GetThemeMetric(kThemeMetricScrollBarWidth, &width);
        // Kept as a float because frames are made of floats; the expected frames below are
        // computed from it, as the theme decides the width.
        fBarWidth = static_cast<float>(width);
    }

    // The default frame of 400 by 150 is where the expected numbers in the layout tests come from.
    // The view is shown explicitly, and its frame is set once it is in the window's root.
    PxViewRef MakeScrollView(OptionBits inOptions, PxRect inFrame = Box(0, 0, 400, 150))
    {
        PxViewRef view = nullptr;
        EXPECT_EQ(PxScrollViewCreate(inOptions, &view), noErr);
        EXPECT_EQ(PxViewAddSubview(fRoot, view), noErr);
        PxViewSetVisible(view, true);
        SetFrame(view, inFrame);
        return view;
    }

    // Makes a plain view that answers as scrollable content. With a null scroll view it stays
    // without a parent, so that a test can do more to it before embedding it.
    Target& MakeTarget(PxViewRef inScrollView, PxSize inImage, PxSize inVisible = {})
    {
        Target& target = fTargets.emplace_back();
        target.image = inImage;
        target.visible = inVisible;
        target.view = Make(nullptr);
        static constexpr EventTypeSpec kTypes[] = { { kEventClassScrollable, kEventScrollableGetInfo },
            { kEventClassScrollable, kEventScrollableScrollTo }, { kEventClassScrollable, kEventScrollableEmbedded },
            { kEventClassScrollable, kEventScrollableRemoved } };
        // The handler has to be on before the view is embedded: embedding sends the first notice,
        // and the scroll view lays out its bars from the target's answers without waiting for a
        // Reload.
        InstallEventHandler(PxViewGetEventTarget(target.view), Answer, std::size(kTypes), kTypes, &target, nullptr);
        if (inScrollView != nullptr) {
            EXPECT_EQ(PxViewAddSubview(inScrollView, target.view), noErr);
        }
        return target;
    }

    // Static, since it is installed as a plain callback; the record comes back through the user
    // data pointer.
    static OSStatus Answer(EventHandlerCallRef, EventRef inEvent, void* inTarget)
    {
        auto& target = *static_cast<Target*>(inTarget);
        switch (GetEventKind(inEvent)) {
        case kEventScrollableGetInfo: {
            // Only the width decides. A target made with { 300, 200 } and no visible size reports
            // the frame that the scroll view gave it, as a real view would.
            const PxSize visible = target.visible.width > 0 ? target.visible : FrameOf(target.view).size;
            ::SetParam(inEvent, kEventParamImageSize, target.image);
            ::SetParam(inEvent, kEventParamViewSize, visible);
            ::SetParam(inEvent, kEventParamLineSize, target.line);
            ::SetParam(inEvent, kEventParamOrigin, target.origin);
            return noErr;
        }
        case kEventScrollableScrollTo:
            // Stored as asked, without limiting it to the image, so that a wrong request by the
            // scroll view shows in the test. The next request for information reports this
            // position.
            target.origin = GetParamOrZero<PxPoint>(inEvent, kEventParamOrigin);
            target.scrolledTo.push_back(target.origin);
            return noErr;
        }
        target.notes.push_back(GetEventKind(inEvent));
        // The notices are only noted and then passed on, so that other handlers still receive
        // them.
        return eventNotHandledErr;
    }

    /// The scroll view's bars, vertical first; null for one that it lacks.
    static std::pair<PxViewRef, PxViewRef> Bars(PxViewRef inScrollView)
    {
        PxViewRef vertical = nullptr, horizontal = nullptr;
        // Hidden bars are found as well, as nothing here looks at visibility; the auto-hide test
        // depends on that.
        for (PxViewRef view = PxViewGetFirstSubview(inScrollView); view != nullptr; view = PxViewGetNextView(view)) {
            ControlKind kind {};
            GetControlKind(view, &kind);
            // The target is a subview too and must not be taken for a bar.
            if (kind.kind != kControlKindScrollBar)
                continue;
            // The shape tells the direction: taller than wide is vertical. A square bar would
            // count as horizontal, so the frames used must leave the bars clearly longer than they
            // are thick.
            const PxRect frame = FrameOf(view);
            (frame.size.height > frame.size.width ? vertical : horizontal) = view;
        }
        return { vertical, horizontal };
    }

    // Gives one entry for each subview, so that the size of the result also reveals a subview
    // nobody expected.
    static std::vector<ControlKind> KindsOfSubviews(PxViewRef inView)
    {
        std::vector<ControlKind> kinds;
        for (PxViewRef view = PxViewGetFirstSubview(inView); view != nullptr; view = PxViewGetNextView(view))
            GetControlKind(view, &kinds.emplace_back());
        return kinds;
    }

    // Returns the status of the event itself: noErr when the scroll view took the wheel,
    // eventNotHandledErr when it passed it on. A positive delta scrolls towards the start.
    static OSStatus Wheel(PxViewRef inView, EventMouseWheelAxis inAxis, SInt32 inDelta)
    {
        return NewEvent(kEventClassMouse, kEventMouseWheelMoved)
            .With(kEventParamMouseWheelAxis, inAxis)
            .With(kEventParamMouseWheelDelta, inDelta)
            .Send(PxViewGetEventTarget(inView));
    }

    // Changing a Target record tells nobody. This event makes the scroll view ask its target again
    // and set its bars from the answers.
    static void Reload(PxViewRef inScrollView)
    {
        NewEvent(kEventClassScrollable, kEventScrollableInfoChanged).Send(PxViewGetEventTarget(inScrollView));
    }

    float fBarWidth = 0;
    // A list, because each handler holds a pointer to its element and MakeTarget returns a
    // reference; a vector would move its elements as it grows and leave both dangling.
    std::list<Target> fTargets;
};

// Bool() yields false and then true, so each test runs once in a plain window and once in a
// compositing one.
INSTANTIATE_TEST_SUITE_P(Compositing, ScrollViewTest, testing::Bool());

TEST_P(ScrollViewTest, CreationMakesTheBarsThatTheOptionsAskFor)
{
    PxViewRef view = nullptr;
    // The refused value is added to the message, as the line number alone would not tell which
    // round of the loop failed.
    for (const OptionBits bad : { 0u, 4u, 8u, 9u })
        EXPECT_EQ(PxScrollViewCreate(bad, &view), paramErr) << bad;
    // The options are valid here, so only the null result pointer can cause the error.
    EXPECT_EQ(PxScrollViewCreate(kPxScrollViewOptionsVertScroll, nullptr), paramErr);

    const PxViewRef vertical = MakeScrollView(kPxScrollViewOptionsVertScroll);
    EXPECT_EQ(PxViewCountSubviews(vertical), 1);
    EXPECT_FALSE(PxScrollViewGetAllowGrow(vertical));
    const PxViewRef both = MakeScrollView(kPxScrollViewValidOptions);
    // Still two subviews with all valid options set: room to grow is a setting of the scroll view
    // and adds no view of its own.
    EXPECT_EQ(PxViewCountSubviews(both), 2);
    EXPECT_TRUE(PxScrollViewGetAllowGrow(both));
    ControlKind kind {};
    GetControlKind(both, &kind);
    EXPECT_EQ(kind.kind, kControlKindScrollView);

    // Another class of view is no scroll view.
    EXPECT_EQ(PxScrollViewSetAllowGrow(fRoot, true), kInvalidViewErr);
    EXPECT_EQ(PxScrollViewNavigate(fRoot, kPxScrollViewScrollToTop), kInvalidViewErr);
    // This getter returns a Boolean and has no way to report an error, so a foreign view simply
    // gets false.
    EXPECT_FALSE(PxScrollViewGetScrollBarAutoHide(fRoot));
}

TEST_P(ScrollViewTest, AutoHideShowsOnlyTheBarThatIsNeeded)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    ASSERT_EQ(PxScrollViewSetScrollBarAutoHide(view, true), noErr);
    // The image is 300 wide, which fits in the 400 even beside a bar, and 200 high, which does not
    // fit in the 150. So only the vertical bar is needed.
    const Target& target = MakeTarget(view, { 300, 200 });
    const auto [vertical, horizontal] = Bars(view);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(PxViewIsVisible(horizontal));
    EXPECT_TRUE(PxViewIsVisible(vertical));
    PxRect bounds {};
    PxViewGetBounds(view, &bounds);
    // The vertical bar takes the full height, because the hidden horizontal one leaves no corner
    // to keep free.
    EXPECT_EQ(FrameOf(vertical),
        Box(DwRectGetMaxX(bounds) - fBarWidth, DwRectGetMinY(bounds), fBarWidth, bounds.size.height));
    EXPECT_EQ(FrameOf(target.view).size.width, 400 - fBarWidth);
    EXPECT_EQ(FrameOf(target.view).size.height, 150);
}

TEST_P(ScrollViewTest, BarsLeaveTheCornerAndTheirInsetsFree)
{
    const PxViewRef both = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    // An image of 100 by 100 would fit, but without auto-hide both bars stay, and each ends one
    // bar width short of the corner.
    const Target& target = MakeTarget(both, { 100, 100 });
    const auto [vertical, horizontal] = Bars(both);
    EXPECT_EQ(FrameOf(vertical).size.height, 150 - fBarWidth);
    EXPECT_EQ(FrameOf(horizontal).size.width, 400 - fBarWidth);
    EXPECT_EQ(FrameOf(target.view).size, (PxSize { 400 - fBarWidth, 150 - fBarWidth }));

    const PxRect before = FrameOf(target.view);
    const float inset = 20;
    // The inset shortens the bar alone: its height drops by 20 more, while the target keeps the
    // frame it had.
    ASSERT_EQ(SetViewData(both, kPxScrollViewVerticalInsetTag, inset), noErr);
    const PxRect inset20 = FrameOf(vertical);
    EXPECT_EQ(inset20.size.height, 150 - fBarWidth - 20);
    EXPECT_EQ(FrameOf(target.view), before);

    // With growing allowed the corner stays free even where there is a single bar, so the vertical
    // bar is one bar width shorter than the view.
    const PxViewRef grow = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsAllowGrow);
    MakeTarget(grow, { 100, 100 });
    EXPECT_EQ(FrameOf(Bars(grow).first).size.height, 150 - fBarWidth);
}

TEST_P(ScrollViewTest, BarsTakeTheirRangeFromTheTarget)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    // The visible size is fixed at 400 high whatever the real frame is, which makes the bar's
    // numbers predictable: 1000 - 400 gives a maximum of 600.
    Target& target = MakeTarget(view, { 100, 1000 }, { 100, 400 });
    target.origin = { 0, 250 };
    Reload(view);
    const PxViewRef bar = Bars(view).first;
    EXPECT_EQ(GetControl32BitMaximum(bar), 600);
    EXPECT_EQ(GetControl32BitValue(bar), 250);
    EXPECT_EQ(GetControlViewSize(bar), 400);

    // The image is now smaller than the visible part. The difference of 300 - 400 is -100, and the
    // maximum must stop at 0 instead.
    target.image.height = 300;
    Reload(view);
    EXPECT_EQ(GetControl32BitMaximum(bar), 0);
}

TEST_P(ScrollViewTest, WheelScrollsByLinesAndPassesOnWithoutItsBar)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    Target& target = MakeTarget(view, { 100, 1000 }, { 100, 400 });
    target.origin = { 0, 250 };
    Reload(view);
    // Three notches of one line each: 250 - 3 * 10 = 220. The bar and the target must both arrive
    // there.
    ASSERT_EQ(Wheel(view, kEventMouseWheelAxisY, 3), noErr);
    EXPECT_EQ(GetControl32BitValue(Bars(view).first), 220);
    ASSERT_FALSE(target.scrolledTo.empty());
    EXPECT_EQ(target.scrolledTo.back().y, 220);
    // There is no horizontal bar, so the event is left for whoever is further out, such as an
    // enclosing scroll view.
    EXPECT_EQ(Wheel(view, kEventMouseWheelAxisX, 3), eventNotHandledErr);

    const PxViewRef horizontalOnly = MakeScrollView(kPxScrollViewOptionsHorizScroll);
    MakeTarget(horizontalOnly, { 1000, 100 });
    EXPECT_EQ(Wheel(horizontalOnly, kEventMouseWheelAxisY, 3), eventNotHandledErr);
    // A bar is not enough: without a target there is nothing to scroll, and the wheel is passed
    // on.
    EXPECT_EQ(Wheel(MakeScrollView(kPxScrollViewOptionsVertScroll), kEventMouseWheelAxisY, 3), eventNotHandledErr);
}

TEST_P(ScrollViewTest, ContinuousScrollMovesByPixelsAndPassesOnWithoutItsBar)
{
    // One event carries both deltas, so the scroll view has to judge each direction by itself.
    const auto scroll = [](PxViewRef inView, SInt32 inVertical, SInt32 inHorizontal) {
        return NewEvent(kEventClassMouse, kEventMouseScroll)
            .With(kEventParamMouseWheelSmoothVerticalDelta, inVertical)
            .With(kEventParamMouseWheelSmoothHorizontalDelta, inHorizontal)
            .Send(PxViewGetEventTarget(inView));
    };
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    Target& target = MakeTarget(view, { 100, 1000 }, { 100, 400 });
    target.origin = { 0, 250 };
    Reload(view);
    // The delta counts in pixels and the line size plays no part: 250 - 25 = 225.
    ASSERT_EQ(scroll(view, 25, 0), noErr);
    EXPECT_EQ(GetControl32BitValue(Bars(view).first), 225);
    ASSERT_FALSE(target.scrolledTo.empty());
    EXPECT_EQ(target.scrolledTo.back().y, 225);
    // A negative delta goes towards the end: 225 + 5 = 230.
    ASSERT_EQ(scroll(view, -5, 0), noErr);
    EXPECT_EQ(GetControl32BitValue(Bars(view).first), 230);
    EXPECT_EQ(scroll(view, 0, 25), eventNotHandledErr);
    // An event that moves nothing is passed on even though the vertical bar exists.
    EXPECT_EQ(scroll(view, 0, 0), eventNotHandledErr);
}

TEST_P(ScrollViewTest, SizeConstraintsMakeRoomForBarsThatDoNotHide)
{
    // No target is added, so the constraints that come back are the bars' share alone, one bar
    // width in each direction.
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    PxSize minimum {}, maximum {};
    ASSERT_EQ(PxViewGetSizeConstraints(view, &minimum, &maximum), noErr);
    EXPECT_EQ(minimum, (PxSize { fBarWidth, fBarWidth }));
    EXPECT_EQ(maximum, (PxSize { fBarWidth, fBarWidth }));
    // Bars that may hide claim no room, and with no target both constraints fall to zero.
    ASSERT_EQ(PxScrollViewSetScrollBarAutoHide(view, true), noErr);
    ASSERT_EQ(PxViewGetSizeConstraints(view, &minimum, &maximum), noErr);
    EXPECT_EQ(minimum, (PxSize {}));
    EXPECT_EQ(maximum, (PxSize {}));
}

TEST_P(ScrollViewTest, AResizeScrollsTheTargetToTheShownBars)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    ASSERT_EQ(PxScrollViewSetScrollBarAutoHide(view, true), noErr);
    // The target keeps reporting 300 by 400 as visible through all the resizes, so its own answers
    // do not change; only the scroll view's frame does.
    Target& target = MakeTarget(view, { 300, 1000 }, { 300, 400 });
    target.origin = { 0, 250 };
    Reload(view);
    // Drops what came before, so that the list holds only what the resize causes.
    target.scrolledTo.clear();
    // At 300 high the image of 1000 still needs the vertical bar, whose value of 250 stays in
    // force. The horizontal bar is hidden, so x is 0.
    SetFrame(view, Box(0, 0, 400, 300));
    ASSERT_FALSE(target.scrolledTo.empty());
    EXPECT_EQ(target.scrolledTo.back().x, 0);
    EXPECT_EQ(target.scrolledTo.back().y, 250);
    target.scrolledTo.clear();
    SetFrame(view, Box(0, 0, 400, 1200));
    ASSERT_FALSE(target.scrolledTo.empty());
    EXPECT_EQ(target.scrolledTo.back().y, 0) << "the vertical bar hides, and its value no longer counts";
    target.scrolledTo.clear();
    // The size is the same as before and only the position differs.
    SetFrame(view, Box(10, 10, 400, 1200));
    EXPECT_TRUE(target.scrolledTo.empty()) << "a move alone scrolls nothing";
}

TEST_P(ScrollViewTest, NavigationMovesByPagesAndToTheEnds)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    Target& target = MakeTarget(view, { 1000, 1000 }, { 300, 400 });
    Reload(view);
    const auto [vertical, horizontal] = Bars(view);

    // Both actions concern the vertical direction and contradict each other, so the call is
    // refused as a whole.
    EXPECT_EQ(PxScrollViewNavigate(view, kPxScrollViewScrollToTop | kPxScrollViewScrollToBottom), paramErr);
    EXPECT_EQ(PxScrollViewNavigate(view, 256), paramErr);
    EXPECT_FALSE(PxScrollViewCanNavigate(view, 256));
    // A valid action that would change nothing: the target is at the top already.
    EXPECT_FALSE(PxScrollViewCanNavigate(view, kPxScrollViewScrollToTop));
    EXPECT_TRUE(PxScrollViewCanNavigate(view, kPxScrollViewPageDown));

    // A page is the visible height less one line, 400 - 10 = 390, so that one line of the old page
    // stays in view.
    ASSERT_EQ(PxScrollViewNavigate(view, kPxScrollViewPageDown), noErr);
    EXPECT_EQ(GetControl32BitValue(vertical), 390);
    target.scrolledTo.clear();
    // One action for each direction may be combined. The right end is 1000 - 300 = 700.
    ASSERT_EQ(PxScrollViewNavigate(view, kPxScrollViewScrollToTop | kPxScrollViewScrollToRight), noErr);
    EXPECT_EQ(GetControl32BitValue(vertical), 0);
    EXPECT_EQ(GetControl32BitValue(horizontal), 700);
    // Both directions must reach the target in one request; two would show it at a position in
    // between.
    ASSERT_EQ(target.scrolledTo.size(), 1u);
    EXPECT_EQ(target.scrolledTo[0].x, 700);
    EXPECT_EQ(target.scrolledTo[0].y, 0);
    EXPECT_FALSE(PxScrollViewCanNavigate(view, kPxScrollViewPageRight));
    EXPECT_TRUE(PxScrollViewCanNavigate(view, kPxScrollViewPageLeft));
}

TEST_P(ScrollViewTest, DataTagsKeepTheirSizes)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    // Starts as true, so that reading false proves the call wrote the value.
    Boolean autoHide = true;
    Size size = 0;
    ASSERT_EQ(GetControlData(view, 0, kPxScrollViewAutoHideTag, 1, &autoHide, &size), noErr);
    EXPECT_FALSE(autoHide);
    EXPECT_EQ(size, 1);
    SInt32 wide = 0;
    // A buffer of the wrong size is refused even when it is larger than needed, and the size still
    // reads 1 afterwards.
    EXPECT_EQ(GetControlData(view, 0, kPxScrollViewAutoHideTag, 4, &wide, &size), kDataSizeMismatchErr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(SetControlData(view, 0, kPxScrollViewAutoHideTag, 4, &wide), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(view, 0, kPxScrollViewHorizontalInsetTag, 2, &wide), kDataSizeMismatchErr);
    // Any value but 0 has to count as true, not only 1.
    EXPECT_EQ(SetViewData(view, kPxScrollViewAutoHideTag, Boolean { 7 }), noErr);
    EXPECT_TRUE(PxScrollViewGetScrollBarAutoHide(view));
}

TEST_P(ScrollViewTest, ArchiveMakesOnePairOfBarsAndKeepsTheTarget)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    const Rect none {};
    ControlRef text = nullptr;
    ASSERT_EQ(CreateStaticTextControl(nullptr, &none, KYSTR("Content"), nullptr, &text), noErr);
    ASSERT_EQ(PxViewAddSubview(view, text), noErr);
    PxScrollViewSetScrollBarAutoHide(view, true);

    // The archived copy belongs to this reference; copy below is only a view of it and must not
    // outlive it.
    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    const PxViewRef copy = AsControl(decoded);
    EXPECT_TRUE(PxScrollViewGetScrollBarAutoHide(copy));
    // A multiset, because the order of the subviews does not matter but their number does: if
    // decoding added the archived bars to a pair made on creation, there would be four.
    std::multiset<OSType> kinds;
    for (const ControlKind& kind : KindsOfSubviews(copy))
        kinds.insert(kind.kind);
    EXPECT_EQ(kinds.count(kControlKindScrollBar), 2u);
    EXPECT_EQ(kinds.count(kControlKindStaticText), 1u);
    EXPECT_EQ(kinds.size(), 3u);

    // The same with one bar and auto-hide off, so that a copy which always got two bars, or always
    // hid them, would be caught.
    const PxViewRef vertical = MakeScrollView(kPxScrollViewOptionsVertScroll);
    const Ref<KyTypeRef> plain = RoundTrip(vertical);
    ASSERT_NE(plain.Get(), nullptr);
    EXPECT_EQ(PxViewCountSubviews(AsControl(plain)), 1);
    EXPECT_NE(Bars(AsControl(plain)).first, nullptr);
    EXPECT_FALSE(PxScrollViewGetScrollBarAutoHide(AsControl(plain)));
}

TEST_P(ScrollViewTest, TheTargetHearsWhenItComesAndGoes)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    Target& target = MakeTarget(view, { 100, 1000 });
    EXPECT_EQ(target.notes, std::vector<UInt32> { kEventScrollableEmbedded });
    ASSERT_EQ(PxViewRemoveFromSuperview(target.view), noErr);
    EXPECT_EQ(target.notes, (std::vector<UInt32> { kEventScrollableEmbedded, kEventScrollableRemoved }));
    // After the removal the scroll view must have let go of its target: the wheel is passed on and
    // no page can be turned.
    EXPECT_EQ(Wheel(view, kEventMouseWheelAxisY, 1), eventNotHandledErr);
    EXPECT_FALSE(PxScrollViewCanNavigate(view, kPxScrollViewPageDown));
}

TEST_P(ScrollViewTest, ATargetThatDoesNotAnswerTheNoticesIsNoFault)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    // Made after the scroll view, so that only the coming and going of the pane is judged.
    const ReportLog log;
    // A bare view without the Answer handler, so the notices of embedding and removal find nobody
    // to take them.
    const PxViewRef pane = Make(nullptr);
    ASSERT_EQ(PxViewAddSubview(view, pane), noErr);
    ASSERT_EQ(PxViewRemoveFromSuperview(pane), noErr);
    // Each report becomes a failure with its own text, which says more than a count would.
    for (const ReportLog::Report& report : log.Reports())
        ADD_FAILURE() << report.label << ": " << report.text;
}

TEST_P(ScrollViewTest, ItsTargetTellsAccessibilityItsWholeSizeAndTheCornerOfItsContent)
{
    const PxViewRef view = MakeScrollView(kPxScrollViewOptionsVertScroll);
    // Not embedded yet, because the counting handler has to be installed first. Handlers installed
    // later are called earlier, so the one that the scroll view adds on embedding comes before it.
    Target& target = MakeTarget(nullptr, { 300, 1000 });
    target.origin = { 0, 40 };
    // A handler of the target's own, installed as a view installs its own when it is made, which answers the
    // attributes for itself; the scroll view's answer comes first.
    int askedBeneath = 0;
    static constexpr EventTypeSpec kGet { kEventClassAccessibility, kEventAccessibleGetNamedAttribute };
    InstallEventHandler(
        PxViewGetEventTarget(target.view),
        [](EventHandlerCallRef, EventRef, void* inCount) {
            ++*static_cast<int*>(inCount);
            return OSStatus { noErr };
        },
        1, &kGet, &askedBeneath, nullptr);
    ASSERT_EQ(PxViewAddSubview(view, target.view), noErr);
    const Ref<AXUIElementRef> element =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(target.view), 0));
    const auto ask = [&](const NewEvent& inEvent) { return inEvent.Send(PxViewGetEventTarget(target.view)); };

    const NewEvent size = NewEvent(kEventClassAccessibility, kEventAccessibleGetNamedAttribute)
                              .With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()))
                              .With(kEventParamAccessibleAttributeName, KyStringRef(KYSTR("AXSize")));
    ASSERT_EQ(ask(size), noErr);
    // The whole image of 300 by 1000 and not the frame, which is limited to the scroll view.
    EXPECT_EQ(GetParamOrZero<PxSize>(size, kEventParamAccessibleAttributeValue), (PxSize { 300, 1000 }));
    const NewEvent position = NewEvent(kEventClassAccessibility, kEventAccessibleGetNamedAttribute)
                                  .With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()))
                                  .With(kEventParamAccessibleAttributeName, KyStringRef(KYSTR("AXPosition")));
    ASSERT_EQ(ask(position), noErr);
    PxPoint topLeft {};
    // Converts the scroll view's own top left corner to the space the attribute is given in, to
    // compare the two.
    PxPointConvert(&topLeft, kPxSpaceView, view, kPxSpacePixel, nullptr);
    const PxPoint corner = GetParamOrZero<PxPoint>(position, kEventParamAccessibleAttributeValue);
    EXPECT_EQ(corner.x, topLeft.x);
    EXPECT_EQ(corner.y, topLeft.y - 40) << "the content's corner is above the scroll view by the scrolled distance";

    // The count stays 0 only if the scroll view's handler answered both attributes without passing
    // them on.
    EXPECT_EQ(askedBeneath, 0);

    // An event without the attribute's name answers why it could not be read, and goes no further.
    const ReportLog log;
    EXPECT_EQ(ask(NewEvent(kEventClassAccessibility, kEventAccessibleGetNamedAttribute)
                      .With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()))),
        eventParameterNotFoundErr);
    EXPECT_EQ(askedBeneath, 0);
}

TEST_P(ScrollViewTest, ClipViewScrollsOverTheExtentsOfItsSubviews)
{
    PxViewRef clip = nullptr;
    ASSERT_EQ(_PxClipViewCreate(&clip), noErr);
    PxView* const view = PxView::FindPxView(clip);
    PxSize image {}, visible {}, line {};
    PxPoint origin {};
    // Asked before the clip view has a parent or a subview: the image is empty, yet the line
    // already has its fixed size of 5 by 5.
    ASSERT_EQ(view->GetScrollingInfo(&image, &visible, &line, &origin), noErr);
    EXPECT_EQ(image, (PxSize { 0, 0 }));
    EXPECT_EQ(line, (PxSize { 5, 5 }));

    const PxViewRef scroll = MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll);
    ASSERT_EQ(PxViewAddSubview(scroll, clip), noErr);
    Make(clip, Box(10, 0, 100, 10));
    Make(clip, Box(0, 0, 5, 5));
    ASSERT_EQ(view->GetScrollingInfo(&image, &visible, &line, &origin), noErr);
    // The extent reaches from the origin to the farthest edge: 10 + 100 = 110 wide and 10 high.
    // The second subview lies within that and adds nothing.
    EXPECT_EQ(image, (PxSize { 110, 10 }));
    PxSize minimum {}, maximum {};
    ASSERT_EQ(PxViewGetSizeConstraints(clip, &minimum, &maximum), noErr);
    EXPECT_EQ(maximum, (PxSize { 110, 10 }));

    // Adding a subview reloads the scroll view's bars.
    Make(clip, Box(0, 0, 20, 600));
    const PxViewRef vertical = Bars(scroll).first;
    // The clip view's own frame is its visible part, so the range is the new height of 600 less
    // that frame's height. No Reload is called here.
    EXPECT_EQ(GetControl32BitMaximum(vertical), static_cast<SInt32>(600 - FrameOf(clip).size.height));

    // Scrolls the clip view directly, without a bar; its own answer must then give the new
    // position.
    ASSERT_EQ(view->ScrollToLocation({ 0, 40 }), noErr);
    ASSERT_EQ(view->GetScrollingInfo(&image, &visible, &line, &origin), noErr);
    EXPECT_EQ(origin.y, 40);
}

TEST_P(ScrollViewTest, DrawsItsBarsAndItsTarget)
{
    const PxViewRef view =
        MakeScrollView(kPxScrollViewOptionsVertScroll | kPxScrollViewOptionsHorizScroll, Box(20, 20, 300, 200));
    MakeTarget(view, { 1000, 1000 });
    DrawControls(fWindow);
    Settle();
    // A Rect lists top, left, bottom, right, so this is the frame of 300 by 200 at (20, 20), next
    // moved from the window's content to the desk.
    Rect area { 20, 20, 220, 320 };
    OffsetRect(&area, kContent.left, kContent.top);
    const auto pixels = Desk::Pixels(area);
    // More than two colours can only come from real drawing; an area left blank would have one.
    EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 2u);
}

}
