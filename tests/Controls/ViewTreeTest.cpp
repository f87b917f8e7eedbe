// The tree of views, its states and its coordinates, without a window.
#include "Controls/Source/PxViewInternal.h"
#include "Controls/ViewTest.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

using ViewTreeTest = ViewTest;

// Checks how views made by the fixture are ordered, owned, given states, told of events and
// converted between coordinates, all without a window. Most tests build a small tree with Make,
// attach handlers with On or Note, change one view, and then read the log or ask the other views
// what reached them. Note passes its event on, so listening does not replace a view's own
// handling, and TakeLog empties the log between steps. A test may release a view early or leave
// it: TearDown releases the views that are still valid and have no parent, and the parents account
// for the rest.
static std::vector<PxViewRef> SubviewsOf(PxViewRef inView)
{
    std::vector<PxViewRef> subviews;
    for (PxViewRef subview = PxViewGetFirstSubview(inView); subview != nullptr; subview = PxViewGetNextView(subview))
        subviews.push_back(subview);
    return subviews;
}

// Creation order a, b, c gives the sibling order c, b, a, while index 1 is a, the last sibling,
// and index 3 is c, the first.
TEST_F(ViewTreeTest, NewestSubviewIsFirstAndIndexesCountFromTheLast)
{
    const PxViewRef parent = Make(nullptr), a = Make(parent), b = Make(parent), c = Make(parent);
    // Adding a view to the parent it already has succeeds and does not bring it to the front.
    EXPECT_EQ(PxViewAddSubview(parent, a), noErr);
    EXPECT_EQ(SubviewsOf(parent), (std::vector { c, b, a }));

    const struct {
        // Only the low 16 bits of an index count: 65537 is 65536 + 1 and finds the same view as 1.
        // With three subviews, 0 and 4 are out of range and leave the result null.
        SInt32 index;
        PxViewRef subview;
    } cases[] = { { 3, c }, { 1, a }, { 2, b }, { 65537, a }, { 0, nullptr }, { 4, nullptr } };
    for (const auto& row : cases) {
        PxViewRef found = nullptr;
        EXPECT_EQ(PxViewGetIndexedSubview(parent, row.index, &found), row.subview != nullptr ? noErr : paramErr);
        EXPECT_EQ(found, row.subview) << row.index;
    }
    // Releasing a subview takes it out of its parent, so the indexes close up and 1 now means b.
    KyRelease(a);
    PxViewRef found = nullptr;
    GetIndexedSubControl(parent, 1, &found);
    EXPECT_EQ(found, b);
}

// A view can go neither into itself nor into its own descendant, and a refused call leaves the
// tree as it was.
TEST_F(ViewTreeTest, RefusesCyclesAndParentsThatTakeNoSubviews)
{
    const PxViewRef top = Make(nullptr), middle = Make(top), bottom = Make(middle);
    EXPECT_EQ(PxViewAddSubview(top, top), kCannotEmbedIntoSelfErr);
    EXPECT_EQ(PxViewAddSubview(bottom, top), kCannotEmbedIntoSelfErr);
    EXPECT_EQ(PxViewGetSuperview(top), nullptr);

    // The third argument clears features. Make gives its views the one for subviews, so it has to
    // be taken away here.
    PxViewChangeFeatures(bottom, 0, kPxViewAllowsSubviews);
    EXPECT_EQ(PxViewAddSubview(bottom, Make(nullptr)), kNotEmbedderErr);
    UInt16 count = 0;
    // A view that takes no subviews answers an error here, not a count of zero.
    EXPECT_EQ(CountSubControls(bottom, &count), kNotEmbedderErr);
    EXPECT_EQ(PxViewAddSubview(top, nullptr), kInvalidViewErr);
}

// Three children meet three fates: one goes with the parent, one opted out of that, and one was
// taken out beforehand. The two survivors have no parent afterwards, so TearDown releases them.
TEST_F(ViewTreeTest, ParentReleasesItsSubviewsUnlessTheyOptOut)
{
    const PxViewRef parent = Make(nullptr), owned = Make(parent), kept = Make(parent), removed = Make(parent);
    PxViewChangeAttributes(kept, kPxViewAttributeNotReleasedByParent, 0);
    // Noted three times: once for the explicit removal, and twice while the parent goes, for the
    // owned and the kept view. The attribute spares a view from release, not from removal.
    Note(parent, kEventControlRemovingSubControl, "removing");
    Note(owned, kEventControlDispose, "subview disposed");
    Note(parent, kEventControlDispose, "parent disposed");
    PxViewRemoveFromSuperview(removed);
    KyRelease(parent);

    EXPECT_EQ(fLog, (Log { "removing", "removing", "removing", "subview disposed", "parent disposed" }));
    EXPECT_FALSE(PxViewIsValid(owned));
    EXPECT_TRUE(PxViewIsValid(kept));
    EXPECT_TRUE(PxViewIsValid(removed));
}

// A definition that fails to dispose is reported, and its view goes all the same; one that lets the request pass
// has failed at nothing.
TEST_F(ViewTreeTest, ADefinitionThatFailsToDisposeIsReportedAndItsViewStillGoes)
{
    const PxViewRef parent = Make(nullptr), failing = Make(parent);
    // Any status but noErr and eventNotHandledErr counts as a failure of the definition; this
    // handler stands for one.
    On(failing, kEventControlDispose, [](EventRef) { return OSStatus { paramErr }; });
    Note(parent, kEventControlDispose, "parent disposed");
    // Has to exist before the release, since the reports of interest are made during it.
    const ReportLog reports;
    KyRelease(parent);

    EXPECT_FALSE(PxViewIsValid(failing));
    EXPECT_EQ(TakeLog(), Log { "parent disposed" });
    EXPECT_EQ(std::ranges::count(reports.Reports(), paramErr, &ReportLog::Report::status), 1);
    // The handler that Note put on the parent answered eventNotHandledErr to the same request, and
    // that must not turn up as a report.
    EXPECT_EQ(std::ranges::count(reports.Reports(), eventNotHandledErr, &ReportLog::Report::status), 0);
}

/// The events of a view's life that an observer of sending sees, by name.
static std::vector<std::string>& SentLifeEvents()
{
    // The observer is a plain function installed with null user data, so it reaches the list
    // through this static. The list outlives a test and has to be cleared before use.
    static std::vector<std::string> sSent;
    return sSent;
}

// Translates the events in its table into words and passes over the others, so the list stays free
// of unrelated sending.
static void NoteLifeEvent(EventLoopObserverTime, EventRef inEvent, void*)
{
    const struct {
        EventTypeSpec type;
        const char* word;
    } kLifeEvents[] = {
        { { kEventClassPxObject, kEventPxObjectInitialize }, "initialize" },
        { { kEventClassControl, kEventControlInitialize }, "definition" },
        { { kEventClassControl, kEventControlAddedSubControl }, "added" },
        { { kEventClassPxObject, kEventPxObjectDestruct }, "destruct" },
    };
    // Class and kind are compared together, because kinds are numbered separately within each
    // event class.
    for (const auto& event : kLifeEvents) {
        if (GetEventClass(inEvent) == event.type.eventClass && GetEventKind(inEvent) == event.type.eventKind)
            SentLifeEvents().push_back(event.word);
    }
}

TEST_F(ViewTreeTest, ObserversAndLaterHandlersSeeTheEventsOfAViewsLife)
{
    const PxViewRef parent = Make(nullptr);
    Make(parent);
    // The first subview was added before anyone listened, so nothing is noted for it.
    EXPECT_EQ(TakeLog(), Log {});

    // A handler installed after the parent was made hears of the next subview.
    Note(parent, kEventControlAddedSubControl, "added");
    Make(parent);
    EXPECT_EQ(TakeLog(), Log { "added" });

    SentLifeEvents().clear();
    // Installed after the parent was made, so that the list holds the life of the one child that
    // follows.
    ASSERT_EQ(_InstallEventLoopObserver(NoteLifeEvent, kEventLoopObserveEventSending, nullptr), noErr);
    const PxViewRef child = Make(parent);
    KyRelease(child);
    // Removed before the list is compared, so that a failed comparison cannot leave the observer
    // installed for other tests.
    EXPECT_EQ(_RemoveEventLoopObserver(NoteLifeEvent), noErr);
    // The object is initialized before its control definition is, and both happen before Make adds
    // the view to its parent.
    EXPECT_EQ(SentLifeEvents(), (Log { "initialize", "definition", "added", "destruct" }));
    EXPECT_EQ(TakeLog(), Log { "added" });
}

/// The kind that a target's handlers answer, or none.
static ControlKind AskKind(EventTargetRef inTarget)
{
    // Starts zeroed, so a request that no handler answers comes back with a signature of 0.
    ControlKind kind {};
    // The event is built by hand and sent to the target itself, since GetControlKind wants a view
    // and there may be none any more. The answer is written straight into the local through the
    // buffer pointer, and propagation is off so that no other target can answer instead.
    NewEvent(kEventClassControl, kEventControlGetData)
        .With(kEventParamControlPart, ControlPartCode { kControlNoPart })
        .With(kEventParamControlDataTag, OSType { kControlKindTag })
        .With(kEventParamControlDataBuffer, typePtr, static_cast<void*>(&kind))
        .With(kEventParamControlDataBufferSize, Size { sizeof(kind) })
        .Send(inTarget, kEventTargetDontPropagate);
    return kind;
}

// The target may outlive its view, held by a posted event or by anyone who retained it; its handlers learn of the
// view's going as they would of any handler's.
TEST_F(ViewTreeTest, ATargetThatOutlivesItsViewNoLongerReachesTheView)
{
    const struct {
        bool retained;
        bool listens;
    } cases[] = { { false, true }, { true, false }, { true, true } };
    for (const auto& c : cases) {
        const PxViewRef view = Make(nullptr);
        const EventTargetRef target = PxViewGetEventTarget(view);
        // Static so that the handler can count without a capture: only a lambda that captures
        // nothing converts to the function pointer that InstallEventHandler takes.
        static int sRemovals = 0;
        // A static is initialized once, on the first pass through the loop, so each case has to
        // set it back to zero itself.
        sRemovals = 0;
        const EventTypeSpec removed { kEventClassEventTarget, kEventTargetHandlersRemoved };
        const auto count = [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
            ++sRemovals;
            return eventNotHandledErr;
        };
        if (c.listens) {
            ASSERT_EQ(InstallEventHandler(target, count, 1, &removed, nullptr, nullptr), noErr);
        }
        // Shows that the view does answer through its target while it lives; otherwise the zero
        // expected later would prove nothing.
        EXPECT_EQ(AskKind(target).signature, kControlKindSignatureOrvel);
        if (c.retained)
            RetainEventTarget(target);
        KyRelease(view);
        // The handlers are told when the view goes, not when the target does: in the case that
        // both retains and listens, the count is already 1 while the target is still held.
        EXPECT_EQ(sRemovals, c.listens ? 1 : 0) << c.retained;
        if (c.retained) {
            EXPECT_EQ(AskKind(target).signature, OSType {}) << c.listens;
            // Balances the retain above, which is done in the same cases.
            ReleaseEventTarget(target);
        }
    }
}

// A ViewWatch must follow its view through copying, assignment, moving within a vector and the end
// of other watches, and turn null when that view goes and no other.
TEST_F(ViewTreeTest, WatchesOfAViewTurnNullWhenItGoesAndNoSooner)
{
    PxView* const first = PxView::FindPxView(Make(nullptr));
    PxView* const second = PxView::FindPxView(Make(nullptr));
    // Nothing is reserved, so the vector moves its watches to new storage as it grows to 20, and
    // they have to keep working from there.
    std::vector<ViewWatch> watches;
    for (int i = 0; i < 20; ++i)
        watches.emplace_back(i % 2 == 0 ? first : second);
    ViewWatch copied = watches.front();
    {
        const ViewWatch gone(first);
        // The last of the 20 watches is at place 19, an odd one, so this points the copy at the
        // second view; the next line points it back at the first. The extra watch then ends with
        // the block, which must not disturb the others.
        copied = watches.back();
        copied = watches.front();
    }
    // What is left still alternates, the first view's watches at the even places.
    watches.erase(watches.begin() + 1, watches.begin() + 5);

    KyRelease(first->GetControlRef());
    EXPECT_FALSE(copied);
    // Places 1 to 4 were erased, so 16 watches are left: the one from place 5, on the second view,
    // is now at 1, and the one from 6, on the first view, is at 2.
    for (size_t i = 0; i < watches.size(); ++i)
        EXPECT_EQ(watches[i].Get(), i % 2 == 0 ? nullptr : second) << i;
    // A new watch on the second view still finds it, so the first view's end did not touch it.
    EXPECT_TRUE(ViewWatch(second));
    KyRelease(second->GetControlRef());
    for (const ViewWatch& watch : watches)
        EXPECT_FALSE(watch);
}

TEST_F(ViewTreeTest, OrdersSiblings)
{
    // Made in reverse, since the newest subview comes first: the order starts as a, b, c.
    const PxViewRef parent = Make(nullptr), c = Make(parent), b = Make(parent), a = Make(parent);
    // Each step starts from the order that the one before it left. With null as the other view,
    // above means in front of all siblings and below means behind them all.
    const struct {
        PxViewRef view;
        PxViewZOrderOp op;
        PxViewRef other;
        std::vector<PxViewRef> order;
    } steps[] = {
        { a, kPxViewZOrderAbove, nullptr, { a, b, c } },
        { a, kPxViewZOrderAbove, c, { b, a, c } },
        { b, kPxViewZOrderBelow, nullptr, { a, c, b } },
        { b, kPxViewZOrderBelow, a, { a, b, c } },
        { c, kPxViewZOrderAbove, nullptr, { c, a, b } },
    };
    for (const auto& step : steps) {
        EXPECT_EQ(PxViewSetZOrder(step.view, step.op, step.other), noErr);
        EXPECT_EQ(SubviewsOf(parent), step.order);
        // The last subview is asked for separately and has to agree with the walk from the front.
        EXPECT_EQ(PxViewGetLastSubview(parent), step.order.back());
    }
    // Refused are an operation that is neither above nor below, a view placed relative to itself,
    // and one placed relative to a view that is not its sibling.
    EXPECT_EQ(PxViewSetZOrder(a, 3, nullptr), paramErr);
    EXPECT_EQ(PxViewSetZOrder(a, kPxViewZOrderAbove, a), paramErr);
    EXPECT_EQ(PxViewSetZOrder(a, kPxViewZOrderAbove, Make(b)), paramErr);
}

// A view shows a state only if its ancestors allow it, but remembers its own setting, here called
// latent. Giving the parent its state back must therefore revive the views it held back and leave
// alone the one that was switched off itself.
TEST_F(ViewTreeTest, ParentHoldsBackStatesAndRestoresOnlyThoseItHeld)
{
    // Being active and being enabled follow the same rules, so one body checks both through
    // function pointers; only the hilite that reports the state differs.
    const struct {
        OSStatus (*set)(PxViewRef, Boolean);
        Boolean (*get)(PxViewRef, Boolean*);
        UInt16 hilite;
    } states[] = { { PxViewSetActivated, PxViewIsActive, kControlInactivePart },
        { PxViewSetEnabled, PxViewIsEnabled, kControlDisabledPart } };

    for (const auto& state : states) {
        // The first view is a grandchild, so the state has to travel through a middle view to
        // reach it.
        const PxViewRef parent = Make(nullptr), on = Make(Make(parent)), off = Make(parent);
        state.set(off, false);
        state.set(parent, false);
        // Added while the parent is already off: it must take on the held state at once and still
        // remember that it was on.
        const PxViewRef late = Make(parent);
        for (const PxViewRef view : { on, off, late }) {
            Boolean latent = false;
            EXPECT_FALSE(state.get(view, &latent));
            // Just the view switched off directly has a latent setting of false; the other two are
            // merely held back.
            EXPECT_EQ(latent, view != off);
            EXPECT_EQ(GetControlHilite(view), state.hilite);
        }
        // Setting the hilite to no part turns the parent back on, for either state.
        HiliteControl(parent, kControlNoPart);
        EXPECT_TRUE(state.get(on, nullptr) && state.get(late, nullptr));
        EXPECT_FALSE(state.get(off, nullptr));
    }
}

TEST_F(ViewTreeTest, HandlerMayDisposeOfViewsWhileAStateTravelsDown)
{
    // The newest comes first, so the state reaches them in the order first, doomed, last.
    const PxViewRef parent = Make(nullptr), last = Make(parent), doomed = Make(parent), first = Make(parent);
    // While the first view is being told, its handler releases the next view in line and then the
    // view itself. The walk down must neither touch those two again nor lose its way to the last
    // one.
    On(first, kEventControlDeactivate, [&](EventRef) {
        KyRelease(doomed);
        KyRelease(first);
        return noErr;
    });
    DeactivateControl(parent);
    EXPECT_EQ(SubviewsOf(parent), std::vector { last });
    // The one view that is left still has to get the state, so the walk may not simply stop after
    // the releases.
    EXPECT_FALSE(IsControlActive(last));
}

TEST_F(ViewTreeTest, HiliteIsReportedOnlyWhenItShows)
{
    const PxViewRef view = Make(nullptr);
    Note(view, kEventControlHiliteChanged, "hilite");
    HiliteControl(view, kViewPartButton);
    HiliteControl(view, kViewPartButton);
    HiliteControl(view, kControlDisabledPart);
    HiliteControl(view, kViewPartCheckBox);
    // Four calls leave a single note between them: repeating a part, or setting one on a disabled
    // view, is not reported.
    EXPECT_EQ(fLog, Log { "hilite" });

    PxViewSetClickThrough(view, true);
    // The part asked for last was kept although the view is disabled, and it can be read once the
    // view is click-through.
    EXPECT_EQ(GetControlHilite(view), kViewPartCheckBox);
}

// Disabling counts: two calls on the parent need two to undo them, and a child draws only when its
// parent does too.
TEST_F(ViewTreeTest, DisabledDrawingNestsAndFollowsTheParent)
{
    const PxViewRef parent = Make(nullptr), child = Make(parent);
    PxViewSetDrawingEnabled(parent, false);
    PxViewSetDrawingEnabled(parent, false);
    const PxViewRef late = Make(parent);
    // The child was never disabled itself, so this neither overrides the parent nor is saved up as
    // a credit for later.
    PxViewSetDrawingEnabled(child, true);
    PxViewSetDrawingEnabled(parent, true);
    // One of the parent's two calls is still outstanding, which holds back the child made before
    // them and the one made after.
    EXPECT_FALSE(PxViewIsDrawingEnabled(child) || PxViewIsDrawingEnabled(late));

    PxViewRemoveFromSuperview(late);
    // What held this view back belonged to the parent, so it is gone as soon as the view leaves.
    EXPECT_TRUE(PxViewIsDrawingEnabled(late));
    PxViewSetDrawingEnabled(parent, true);
    EXPECT_TRUE(PxViewIsDrawingEnabled(child));
}

TEST_F(ViewTreeTest, CompositingFollowsTheParentUnlessSwitchedOff)
{
    const PxViewRef parent = Make(nullptr), follower = Make(parent), off = Make(parent);
    _PxViewSetCompositingEnabled(off, false);
    _PxViewSetCompositingEnabled(parent, false);
    // The view made inside the expectation checks that a newcomer also takes the setting from its
    // parent.
    EXPECT_FALSE(PxViewIsCompositingEnabled(follower) || PxViewIsCompositingEnabled(Make(parent)));
    _PxViewSetCompositingEnabled(parent, true);
    EXPECT_TRUE(PxViewIsCompositingEnabled(follower));
    // Switched off on its own account, so the parent's return does not switch it on.
    EXPECT_FALSE(PxViewIsCompositingEnabled(off));
}

TEST_F(ViewTreeTest, ConvertsThroughFramesAndBoundsOrigins)
{
    const PxViewRef top = Make(nullptr, Box(1, 2, 300, 300));
    const PxViewRef scrolled = Make(top, Box(10, 20, 100, 100));
    const PxViewRef inner = Make(scrolled, Box(5, 60, 10, 10));
    const PxViewRef cousin = Make(top, Box(200, 100, 50, 50));
    // Scrolls the content by 50: what lies at y 60 in this view now appears 10 below its top edge.
    PxViewSetBoundsOrigin(scrolled, 0, 50);

    // From inner to top, x is 5 + 10 = 15 and y is 60 - 50 + 20 = 30. A null view stands for the
    // space that the top view's frame lies in, which adds 1 and 2 to give 16 and 32. To the cousin
    // it is 15 - 200 = -185 and 30 - 100 = -70.
    const struct {
        PxViewRef from, to;
        float x, y;
    } cases[] = { { inner, top, 15, 30 }, { inner, nullptr, 16, 32 }, { nullptr, inner, -16, -32 },
        { inner, cousin, -185, -70 }, { scrolled, inner, -5, -60 } };
    for (const auto& row : cases) {
        PxRect rect = Box(0, 0, 7, 9);
        PxViewConvertRect(&rect, row.from, row.to);
        EXPECT_EQ(rect, Box(row.x, row.y, 7, 9));

        // Regions go through a call of their own and must end up where the rectangle did. The
        // offsets are whole numbers, so they compare exactly with the region's integer bounds.
        const Owned<RgnHandle, DisposeRgn> region(NewRgn());
        SetRectRgn(region, 0, 0, 7, 9);
        PxViewConvertRegion(region, row.from, row.to);
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        EXPECT_TRUE(bounds.left == row.x && bounds.top == row.y);
    }
    PxPoint point {};
    // With null on both sides there is no view to tell which space is meant.
    EXPECT_EQ(PxViewConvertPoint(&point, nullptr, nullptr), paramErr);
}

// A view placed in its parent counts from the parent's bounds origin and keeps its size; a root has no parent to be
// placed in, and only a meta region can be said to have changed.
TEST_F(ViewTreeTest, PlacingInTheParentCountsFromItsBoundsOrigin)
{
    const PxViewRef top = Make(nullptr, Box(0, 0, 300, 300));
    const PxViewRef child = Make(top, Box(40, 40, 20, 30));
    PxViewSetBoundsOrigin(top, 10, 50);
    // The frame becomes 10 + 5 = 15 and 50 + 7 = 57; where the child was before, at 40 and 40, has
    // no part in it.
    EXPECT_EQ(PxViewPlaceInSuperviewAt(child, 5, 7), noErr);
    EXPECT_EQ(FrameOf(child), Box(15, 57, 20, 30));
    EXPECT_EQ(PxViewPlaceInSuperviewAt(top, 5, 7), kInvalidViewErr);

    const struct {
        PxViewPartCode region;
        OSStatus status;
    } cases[] = { { kControlStructureMetaPart, noErr }, { kControlOpaqueMetaPart, noErr },
        { kControlClickableMetaPart, noErr }, { kControlNoPart, paramErr }, { kControlContentMetaPart, paramErr } };
    for (const auto& c : cases)
        EXPECT_EQ(PxViewRegionChanged(child, c.region), c.status) << c.region;
}

// A frame is wide open when it starts at or before the least coordinate and ends exactly on the greatest, however far
// before it starts: a region in such a view stays where it is.
TEST_F(ViewTreeTest, ARegionStaysPutOnlyInAViewWhoseFrameIsWideOpen)
{
    // The greatest coordinate is 32767. The first frame ends at -32767 + 65534 and the second at
    // -40000 + 72767, both exactly there, so the region stays at 0. The third ends one further, at
    // 32768, counts as an ordinary frame, and shifts the region by its origin.
    const struct {
        PxRect frame;
        SInt16 left;
    } cases[] = { { Box(-32767, -32767, 65534, 65534), 0 }, { Box(-40000, -40000, 72767, 72767), 0 },
        { Box(-32767, -32767, 65535, 65535), -32767 } };
    for (const auto& row : cases) {
        const PxViewRef top = Make(nullptr);
        const PxViewRef open = Make(top, row.frame);
        const Owned<RgnHandle, DisposeRgn> region(NewRgn());
        SetRectRgn(region, 0, 0, 7, 9);
        PxViewConvertRegion(region, open, top);
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        EXPECT_EQ(bounds.left, row.left) << row.frame.origin.x << " by " << row.frame.size.width;
        // Each frame has the same origin in both directions, so one expected number serves for
        // left and top.
        EXPECT_EQ(bounds.top, row.left) << row.frame.origin.y << " by " << row.frame.size.height;
    }
}

TEST_F(ViewTreeTest, EachDescendantOfAMovedViewIsToldOnceWhatChangedAndThatItIsTheOneTold)
{
    const PxViewRef top = Make(nullptr), child = Make(top), grandchild = Make(child);
    // Records who was told and what, in order. The top view listens too, so an entry for it would
    // show that a moved view is wrongly counted among its own descendants.
    std::vector<std::pair<PxViewRef, UInt32>> told;
    for (const PxViewRef view : { top, child, grandchild })
        On(view, kEventControlAncestorPositionChangedPrivate, [&, view](EventRef inEvent) {
            // The direct object must be the view being told, and the ancestor the view that moved,
            // even for the grandchild, whose own parent did not change.
            EXPECT_EQ(GetParamOrZero<ControlRef>(inEvent, kEventParamDirectObject), view);
            EXPECT_EQ(GetParamOrZero<ControlRef>(inEvent, kEventParamControlAncestor), top);
            told.emplace_back(view, GetParamOrZero<UInt32>(inEvent, kEventParamAttributes));
            return eventNotHandledErr;
        });
    const UInt32 kMoved = kControlBoundsChangePositionChanged;
    const UInt32 kMovedAndSized = kControlBoundsChangePositionChanged | kControlBoundsChangeSizeChanged;
    // The frames follow one another, starting from Make's 100 by 100 at the origin. The first only
    // moves, the second moves and resizes, and the third keeps its origin at 5, 5 and just widens
    // from 50 to 70, of which descendants are not told.
    const struct {
        PxRect frame;
        UInt32 attributes;
    } cases[] = { { Box(1, 0, 100, 100), kMoved }, { Box(5, 5, 50, 60), kMovedAndSized }, { Box(5, 5, 70, 60), 0 } };
    for (const auto& c : cases) {
        SetFrame(top, c.frame);
        const auto expected = c.attributes == 0
            ? std::vector<std::pair<PxViewRef, UInt32>> {}
            : std::vector<std::pair<PxViewRef, UInt32>> { { child, c.attributes }, { grandchild, c.attributes } };
        // Exchanging empties the record, so each case sees only its own events.
        EXPECT_EQ(std::exchange(told, {}), expected) << "attributes " << c.attributes;
    }
}

TEST_F(ViewTreeTest, MoveIsToldToDescendantsAndResizeOnlyToSubviews)
{
    const PxViewRef top = Make(nullptr), child = Make(top), grandchild = Make(child);
    Note(top, kEventControlBoundsChanged, "bounds");
    Note(child, kEventControlParentBoundsChanged, "parent");
    Note(grandchild, kEventControlParentBoundsChanged, "grandparent");
    Note(grandchild, kEventControlAncestorPositionChangedPrivate, "ancestor");

    // Setting the frame that the view already has is no change, so nobody is told.
    SetFrame(top, FrameOf(top));
    EXPECT_EQ(TakeLog(), Log {});
    PxViewMoveBy(top, 1, 0);
    // The grandchild hears of the move as a change of an ancestor's position, and before its
    // parent hears of it. It gets no parent event, because the child's own frame did not change.
    EXPECT_EQ(TakeLog(), (Log { "bounds", "ancestor", "parent" }));
    SizeControl(top, 5, 5);
    // A new size leaves the origin in place, so only the direct subview is told this time.
    EXPECT_EQ(TakeLog(), (Log { "bounds", "parent" }));
}

TEST_F(ViewTreeTest, AWindowViewWithoutAWindowIsAContainerRootThatAccessibilityIgnores)
{
    ControlRef made = nullptr;
    ASSERT_EQ(_PxWindowViewCreate(nullptr, &made), noErr);
    // Views made by these calls are not in the fixture's list, so an owner has to release them
    // here.
    const auto view = Adopted(made);
    EXPECT_EQ(GetControlOwner(view), nullptr);
    EXPECT_TRUE(PxView::FindPxView(view)->GetIsRoot());
    EXPECT_TRUE(PxObjectIsAccessibilityIgnored(reinterpret_cast<PxObjectRef>(made)));

    ControlKind kind {};
    ASSERT_EQ(GetControlKind(view, &kind), noErr);
    EXPECT_EQ(kind.signature, OSType { kControlKindSignatureOrvel });
    EXPECT_EQ(kind.kind, OSType { 'cont' });
    // Masked to the two behaviors in question, so others that the view may have do not matter.
    EXPECT_EQ(PxView::FindPxView(view)->GetBehaviors() & (kPxViewAllowsSubviews | kPxViewIsMadeForCompositing),
        UInt32 { kPxViewAllowsSubviews | kPxViewIsMadeForCompositing });
    EXPECT_EQ(ToStdString(Adopted(PxObjectCopyClassID(reinterpret_cast<PxObjectRef>(made)))), "orvel.pxcontainerview");

    ControlRef plain = nullptr;
    const Rect bounds { 0, 0, 10, 20 };
    // A plain container view is the counterpart: neither a root nor ignored by accessibility,
    // which shows that both come from being a window view.
    ASSERT_EQ(_PxContainerViewCreate(&bounds, &plain), noErr);
    const auto container = Adopted(plain);
    EXPECT_FALSE(PxView::FindPxView(container)->GetIsRoot());
    EXPECT_FALSE(PxObjectIsAccessibilityIgnored(reinterpret_cast<PxObjectRef>(plain)));
    // The place for the result is required; null is refused with an error.
    EXPECT_EQ(_PxContainerViewCreate(&bounds, nullptr), paramErr);
}
