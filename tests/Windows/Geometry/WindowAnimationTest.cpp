// Transitions, sheets and drawers.

#include "GeometryFixture.h"

#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

// Tests window transitions, sheets and drawers through the public window calls, and reads the
// results back as bounds, visibility, pixels, event kinds and elapsed time. The helpers make a
// sheet or drawer that stays hidden until a test shows or opens it. The focus helpers send the
// drawer request as an event and then read which window has the focus. Edges list top, left,
// bottom and right, so index 2 minus index 0 is a height and index 3 minus index 1 a width.
class WindowAnimationTest : public GeometryFixture {
protected:
    // Tolerance in seconds for measured durations. It is small enough to tell the two sheet speeds
    // apart: 0.265 and 0.398 differ by 0.133, more than twice 0.06.
    static constexpr double kTicks = 0.06;
    static constexpr WindowAttributes kAttached = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

    // The rectangle runs top, left, bottom, right, so the sheet is 200 high and only its width
    // varies. A width above the parent's selects the slower speed, and one that reaches past the
    // screen pushes the parent.
    WindowRef MakeSheet(SInt16 inWidth = 200) { return Make(kAttached, { 0, 0, 200, inWidth }, kSheetWindowClass); }

    // Returns a closed drawer, 150 wide and 200 high, that already belongs to the parent. The
    // check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value.
    WindowRef MakeDrawer(WindowRef inParent)
    {
        const WindowRef drawer = Make(kAttached | kWindowResizableAttribute, { 0, 0, 200, 150 }, kDrawerWindowClass);
        EXPECT_EQ(SetDrawerParent(drawer, inParent), noErr);
        return drawer;
    }

    // The offsets are set before the opening so that the drawer is placed by them from the start.
    // The final false makes OpenDrawer finish its slide before it returns, so the caller gets a
    // drawer at rest.
    WindowRef OpenDrawerOn(WindowRef inParent, OptionBits inEdge, float inLeading = 0, float inTrailing = 0)
    {
        const WindowRef drawer = MakeDrawer(inParent);
        SetDrawerOffsets(drawer, inLeading, inTrailing);
        EXPECT_EQ(OpenDrawer(drawer, inEdge, false), noErr);
        return drawer;
    }

    /// Asks the parent to move the focus to its next drawer, backwards with shift, and answers the focus window.
    static WindowRef FocusAfterDrawerRequest(WindowRef inParent, UInt32 inModifiers)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowFocusDrawer, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof inParent, &inParent);
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof inModifiers, &inModifiers);
        // The status is ignored on purpose of the result: when no handler moves the focus, the
        // function simply answers the window that had it before.
        SendEventToEventTarget(event, GetWindowEventTarget(inParent));
        ReleaseEvent(event);
        return GetUserFocusWindow();
    }

    /// The focus after each of some requests, starting from the parent.
    static std::vector<WindowRef> FocusAfterDrawerRequests(WindowRef inParent, UInt32 inModifiers, int inCount)
    {
        // The reset to the parent gives each sequence the same start. After that every request
        // goes to the parent again, while the focus itself stays where the previous request left
        // it, so the list shows a walk.
        SetUserFocusWindow(inParent);
        std::vector<WindowRef> focus;
        for (int request = 0; request < inCount; ++request)
            focus.push_back(FocusAfterDrawerRequest(inParent, inModifiers));
        return focus;
    }
};

// The cases share one window and run in order, each starting from the visibility that the previous
// one left. The calls are synchronous, so the time spent in the call is the length of the effect.
TEST_F(WindowAnimationTest, EffectsTakeTheirTimeBetweenTheTwoEvents)
{
    const WindowRef window = Open();
    Record(window, { kEventWindowTransitionStarted, kEventWindowTransitionCompleted });
    Rect moved = Bounds(window);
    OffsetRect(&moved, 100, 0);
    // Top 600, left 20, 40 pixels square: the place that the icon effect needs as its other end.
    const Rect icon { 600, 20, 640, 60 };
    // The slide covers 100 pixels, which takes ln(2) × 181 / 750 = 0.167 s. The second case shows
    // a window that is already visible, so it takes no time but still sends both events.
    const struct {
        WindowTransitionEffect effect;
        WindowTransitionAction action;
        const Rect* rect;
        double seconds;
        bool visible;
    } cases[] = {
        { kWindowSlideTransitionEffect, kWindowMoveTransitionAction, &moved, 0.167, true },
        { kWindowFadeTransitionEffect, kWindowShowTransitionAction, nullptr, 0, true },
        { kWindowFadeTransitionEffect, kWindowHideTransitionAction, nullptr, 0.5, false },
        { kWindowSwirlaTransitionEffect, kWindowShowTransitionAction, &icon, 0.5, true },
        { kWindowSwirlaTransitionEffect, kWindowHideTransitionAction, &icon, 0.5, false },
        { kWindowFadeTransitionEffect, kWindowShowTransitionAction, nullptr, 0.5, true },
    };
    for (const auto& c : cases) {
        // Without this the kinds of earlier cases would pile up and the comparison with exactly
        // one pair would fail.
        fKinds.clear();
        EXPECT_NEAR(SecondsFor([&] { TransitionWindow(window, c.effect, c.action, c.rect); }), c.seconds, kTicks);
        // 88 and 89 are the two kinds recorded above, the start and then the completion, so the
        // check covers order and number as well as presence.
        EXPECT_EQ(fKinds, (std::vector<UInt32> { 88, 89 })) << c.effect;
        EXPECT_EQ(IsWindowVisible(window), c.visible) << c.effect;
    }
    // Only the slide changes the bounds. The hides and shows after it, with or without an icon
    // rectangle, must leave the window at the moved place.
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(moved));
}

// Each request breaks one rule for an effect, an action or the arguments they need. Refusal has to
// come before the start event, so neither event may be heard, and the windows must keep their
// visibility.
TEST_F(WindowAnimationTest, RequestsThatNoEffectCanRunAreRefusedWithoutAnEvent)
{
    const WindowRef window = Open(), parent = Open(), sheet = MakeSheet();
    Record(window, { kEventWindowTransitionStarted, kEventWindowTransitionCompleted });
    Record(sheet, { kEventWindowTransitionStarted, kEventWindowTransitionCompleted });
    // Collapsed before the table runs, since one case needs a parent that is valid as a window but
    // can't carry a sheet.
    CollapseWindow(parent, true);
    const Rect somewhere { 100, 100, 200, 300 };
    // The fields are the version, the duration, the parent window and the user data. So newer is
    // refused for its version 1 alone, while orphan has an accepted version but names no parent,
    // which gives errInvalidWindowRef instead of paramErr.
    const TransitionWindowOptions newer { 1, 0, nullptr, nullptr }, orphan { 0, 0, nullptr, nullptr };
    const auto withOptions = [&](WindowTransitionEffect inEffect, const TransitionWindowOptions* inOptions) {
        return TransitionWindowWithOptions(window, inEffect, kWindowHideTransitionAction, nullptr, false, inOptions);
    };
    const auto onCallback = [&](WindowTransitionEffect inEffect, WindowTransitionAction inAction, void* inParent) {
        return TransitionWindowAndParentCallback(sheet, nullptr, inParent, nullptr, inEffect, inAction, nullptr);
    };
    // The requests are stored as functions so that each runs inside the loop, next to the check of
    // its events, and not while the table is built.
    const struct {
        const char* what;
        std::function<OSStatus()> request;
        OSStatus status;
    } cases[] = {
        { "options of a later version", [&] { return withOptions(kWindowFadeTransitionEffect, &newer); }, paramErr },
        { "an unknown effect", [&] { return TransitionWindow(window, 6, kWindowHideTransitionAction, nullptr); },
            paramErr },
        { "an unknown action", [&] { return TransitionWindow(window, kWindowFadeTransitionEffect, 5, nullptr); },
            paramErr },
        { "a slide that hides",
            [&] {
                return TransitionWindow(window, kWindowSlideTransitionEffect, kWindowHideTransitionAction, nullptr);
            },
            paramErr },
        { "an icon effect without the icon's place",
            [&] {
                return TransitionWindow(window, kWindowSwirlaTransitionEffect, kWindowHideTransitionAction, nullptr);
            },
            paramErr },
        { "a sheet effect without options", [&] { return withOptions(kWindowSheetTransitionEffect, nullptr); },
            paramErr },
        { "a sheet effect without a parent", [&] { return withOptions(kWindowSheetTransitionEffect, &orphan); },
            errInvalidWindowRef },
        { "a sheet on a collapsed parent",
            [&] {
                return TransitionWindowAndParent(
                    sheet, parent, kWindowSheetTransitionEffect, kWindowShowTransitionAction, nullptr);
            },
            paramErr },
        { "a move without bounds",
            [&] {
                return TransitionWindow(window, kWindowSlideTransitionEffect, kWindowMoveTransitionAction, nullptr);
            },
            paramErr },
        { "a fade that resizes",
            [&] {
                return TransitionWindow(window, kWindowFadeTransitionEffect, kWindowResizeTransitionAction, &somewhere);
            },
            paramErr },
        { "a parent's procedure without the parent",
            [&] { return onCallback(kWindowSheetTransitionEffect, kWindowShowTransitionAction, nullptr); }, paramErr },
        { "a parent's procedure with another effect",
            [&] { return onCallback(kWindowFadeTransitionEffect, kWindowShowTransitionAction, parent); }, paramErr },
        { "a parent's procedure that moves",
            [&] { return onCallback(kWindowSheetTransitionEffect, kWindowMoveTransitionAction, parent); }, paramErr },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.request(), c.status) << c.what;
        // Both windows record into the same list, so this covers the plain window and the sheet at
        // once.
        EXPECT_TRUE(fKinds.empty()) << c.what;
        // Keeps an unexpected event of one case from failing all the cases after it as well.
        fKinds.clear();
    }
    // The window was shown and the sheet hidden at the start. After requests that would have
    // hidden the one or shown the other, both must be unchanged.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowVisible(sheet));
}

// Each handler notes whether the window is visible at the moment its event arrives, so a pair of
// notes tells on which side of the two events the change took place. The loop never runs the desk
// between request and check, so both events must come within the call.
TEST_F(WindowAnimationTest, WhatNeedsNoAnimationIsDoneBetweenTheTwoEventsWithinTheCall)
{
    const WindowRef window = Open();
    std::vector<std::pair<UInt32, bool>> heard;
    void* userData = nullptr;
    for (const UInt32 kind : { kEventWindowTransitionStarted, kEventWindowTransitionCompleted }) {
        // The kind is captured by value because the loop variable is gone when the handler runs.
        // The other locals are captured by reference and live until the end of the test.
        On(window, kind, [&, kind](EventRef inEvent) {
            heard.emplace_back(kind, IsWindowVisible(window));
            userData = Param<void*>(inEvent, kEventParamUserData, typeVoidPtr);
            // Answering that the event was not handled lets it go on to other handlers, so that
            // listening doesn't change the transition.
            return eventNotHandledErr;
        });
    }
    using Heard = std::vector<std::pair<UInt32, bool>>;
    // Each pair is an event kind and the visibility heard with it. For example, hidden means still
    // visible at the start (88) and no longer visible at the completion (89).
    const Heard hidden { { 88, true }, { 89, false } }, shown { { 88, false }, { 89, true } };
    const Heard stayedShown { { 88, true }, { 89, true } }, stayedHidden { { 88, false }, { 89, false } };
    const Rect bounds = Bounds(window);
    Rect elsewhere = bounds;
    OffsetRect(&elsewhere, 40, 30);
    // The address of the list serves only as a recognisable pointer. The handler must read the
    // same pointer back from the event's user data.
    const TransitionWindowOptions tagged { 0, 0, nullptr, &heard };
    // The order matters: the zoom that hides leaves the window hidden for the next two cases, and
    // the zoom that shows brings it back for the fade. Only that last case needs a setUp, which
    // collapses the window.
    const struct {
        const char* what;
        std::function<void()> setUp;
        WindowTransitionEffect effect;
        WindowTransitionAction action;
        const Rect* rect;
        Heard expected;
    } cases[] = {
        { "a show of a shown window", [] {}, kWindowFadeTransitionEffect, kWindowShowTransitionAction, nullptr,
            stayedShown },
        { "a zoom that hides, before its outlines", [] {}, kWindowZoomTransitionEffect, kWindowHideTransitionAction,
            nullptr, hidden },
        { "a hide of a hidden window", [] {}, kWindowSwirlaTransitionEffect, kWindowHideTransitionAction, &bounds,
            stayedHidden },
        { "a slide of a hidden window", [] {}, kWindowSlideTransitionEffect, kWindowMoveTransitionAction, &elsewhere,
            stayedHidden },
        { "a zoom that shows, after its outlines", [] {}, kWindowZoomTransitionEffect, kWindowShowTransitionAction,
            nullptr, shown },
        { "a fade of a collapsed window", [&] { CollapseWindow(window, true); }, kWindowFadeTransitionEffect,
            kWindowHideTransitionAction, nullptr, hidden },
    };
    for (const auto& c : cases) {
        c.setUp();
        heard.clear();
        // The options call takes a rectangle of origin and size, so the edges are turned into a
        // width and a height. When a case has no rectangle, the call gets null and not this empty
        // one.
        const PxRect rect = c.rect != nullptr
            ? DwRectMake(c.rect->left, c.rect->top, c.rect->right - c.rect->left, c.rect->bottom - c.rect->top)
            : PxRect {};
        EXPECT_EQ(TransitionWindowWithOptions(
                      window, c.effect, c.action, c.rect != nullptr ? &rect : nullptr, false, &tagged),
            noErr)
            << c.what;
        EXPECT_EQ(heard, c.expected) << c.what;
        // Holds the pointer from the last event of this request, as the handler overwrites it each
        // time.
        EXPECT_EQ(userData, &heard) << c.what;
    }
    // The slide of the hidden window showed no movement, yet it must have moved the window by 40
    // and 30. The later zoom and fade must keep it there.
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(elsewhere));
}

// Follows one sheet through its life: it hangs centred below the parent's title, blocks the
// parent, keeps its place when the parent moves or grows, and gives the parent back when hidden.
TEST_F(WindowAnimationTest, ASheetBlocksFollowsAndRecentres)
{
    const WindowRef parent = Open(), sheet = MakeSheet();
    // The middle of the sheet, whose content spans 400 to 600 across and 200 to 400 down. Its red
    // fill tells it from the parent behind it.
    const Point inside = At(500, 300);
    const RGBColor red { 0xFFFF, 0, 0 };
    SetWindowContentColor(sheet, &red);
    // The sheet is 200 high, so unrolling takes ln(3) × 181 / 750 = 0.265 s.
    EXPECT_NEAR(SecondsFor([&] { EXPECT_EQ(ShowSheetWindow(sheet, parent), noErr); }), 0.265, kTicks);
    fDesk.Run();
    EXPECT_EQ(fDesk.Pixel(inside), 0xFFFF0000);
    EXPECT_TRUE(PxWindowIsDocumentModalTarget(parent, nullptr));
    // The parent's content spans 300 to 700, so its middle is 500 and a sheet 200 wide runs from
    // 400 to 600. The sheet's top is the top of the parent's content.
    EXPECT_EQ(Content(sheet), (Edges { 200, 400, 400, 600 }));

    MoveWindow(parent, 320, 210, false);
    fDesk.Run();
    EXPECT_EQ(Content(sheet), (Edges { 210, 420, 410, 620 }));
    SizeWindow(parent, 500, 300, true);
    // With its left at 320 and a width of 500 the parent has its middle at 570, so the sheet moves
    // to 470 to 670 while its height and top stay.
    EXPECT_EQ(Content(sheet), (Edges { 210, 470, 410, 670 }));

    EXPECT_EQ(HideSheetWindow(sheet), noErr);
    fDesk.Run();
    // The point still lies within the moved parent, so this shows that the red sheet is gone from
    // the screen, not just marked hidden.
    EXPECT_NE(fDesk.Pixel(inside), 0xFFFF0000);
    EXPECT_TRUE(IsWindowActive(parent));
    EXPECT_EQ(GetWindowGroup(parent), GetWindowGroupOfClass(kDocumentWindowClass));
}

// Centred on a parent that spans 0 to 300, a sheet 400 wide would start at -50. The parent is
// moved in until the sheet's left edge is 3 pixels inside the screen, and hiding the sheet must
// undo exactly that move.
TEST_F(WindowAnimationTest, ASheetPushesItsParentInAndReturnsIt)
{
    const Rect atEdge { 200, 0, 500, 300 };
    const WindowRef parent = Open(kStandard, atEdge), sheet = MakeSheet(400);
    ShowSheetWindow(sheet, parent);
    EXPECT_EQ(Bounds(sheet).left, Screen().left + 3);
    HideSheetWindow(sheet);
    EXPECT_EQ(Content(parent), EdgesOf(atEdge));
}

// A handler may stop a sheet in two ways: by refusing the opening event, whose status then becomes
// the result of ShowSheetWindow, or by detaching the sheet once its transition has started. The
// closing check covers both, since either sheet left attached would keep the parent modal.
TEST_F(WindowAnimationTest, ASheetMayBeRefusedOrDetachedAsItUnrolls)
{
    const WindowRef parent = Open(), refused = MakeSheet(), detached = MakeSheet();
    On(refused, kEventWindowSheetOpening, [](EventRef) { return userCanceledErr; });
    EXPECT_EQ(ShowSheetWindow(refused, parent), userCanceledErr);
    On(detached, kEventWindowTransitionStarted, [&](EventRef) { return DetachSheetWindow(detached); });
    ShowSheetWindow(detached, parent);
    EXPECT_FALSE(PxWindowIsDocumentModalTarget(parent, nullptr));
}

TEST_F(WindowAnimationTest, ASheetIsRefusedWhereItCannotHangAndClosingItFreesItsParent)
{
    const WindowRef parent = Open(), other = Open(), second = MakeSheet(), plain = Make();
    const Rect content { 0, 0, 200, 200 };
    WindowRef sheet = nullptr;
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kAttached, &content, &sheet), noErr);
    // Starts with a window other than the expected answer, so the null below proves that the call
    // wrote its result.
    WindowRef found = parent;
    EXPECT_EQ(GetSheetWindowParent(sheet, &found), noErr);
    EXPECT_EQ(found, nullptr);
    // A window that is no sheet gets an error, while an unattached sheet gets noErr and a null
    // parent.
    EXPECT_EQ(GetSheetWindowParent(plain, &found), paramErr);

    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    EXPECT_EQ(GetSheetWindowParent(sheet, &found), noErr);
    EXPECT_EQ(found, parent);
    // The five refusals are a second sheet on a parent that has one, a sheet on a sheet, an
    // attached sheet moved to another parent, a plain window used as a sheet, and a sheet on
    // itself.
    for (const auto& [attached, target] :
        { std::pair { second, parent }, { second, sheet }, { sheet, other }, { plain, other }, { second, second } }) {
        EXPECT_EQ(ShowSheetWindow(attached, target), paramErr);
    }
    EXPECT_FALSE(IsWindowVisible(second));
    // found still holds the parent from the query above, so null is again a real answer: a refused
    // sheet must not keep a link to its target.
    EXPECT_EQ(GetSheetWindowParent(second, &found), noErr);
    EXPECT_EQ(found, nullptr);

    // The handler refuses each closing, so hiding fails and the sheet stays. Disposal must free
    // the parent all the same.
    On(sheet, kEventWindowSheetClosing, [](EventRef) { return userCanceledErr; });
    EXPECT_EQ(HideSheetWindow(sheet), userCanceledErr);
    EXPECT_TRUE(IsWindowVisible(sheet));
    DisposeWindow(sheet);
    fDesk.Run();
    // The attached sheet may keep its parent from activating and move it to another window group.
    // After the disposal the attribute, the modal state and the group must all be back.
    WindowAttributes attributes = 0;
    GetWindowAttributes(parent, &attributes);
    EXPECT_EQ(attributes & kWindowNoActivatesAttribute, 0u);
    EXPECT_FALSE(PxWindowIsDocumentModalTarget(parent, nullptr));
    EXPECT_EQ(GetWindowGroup(parent), GetWindowGroupOfClass(kDocumentWindowClass));

    // A parent that the application keeps from activating keeps that after its sheet.
    ChangeWindowAttributes(other, kWindowNoActivatesAttribute, kWindowNoAttributes);
    ASSERT_EQ(ShowSheetWindow(second, other), noErr);
    EXPECT_EQ(HideSheetWindow(second), noErr);
    GetWindowAttributes(other, &attributes);
    EXPECT_NE(attributes & kWindowNoActivatesAttribute, 0u);
}

// The parent spans 20 to 420, which leaves only 20 pixels on its left for a drawer 150 wide, so
// the default edge must come out as the right one.
TEST_F(WindowAnimationTest, ADrawerFlipsItsEdgeAndReversesInMidSlide)
{
    const WindowRef parent = Open(kStandard, { 200, 20, 500, 420 }), drawer = MakeDrawer(parent);
    // The four kinds are a drawer's opening, opened, closing and closed, heard here at the parent.
    Record(parent, { 220, 221, 222, 223 });
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeDefault, false), noErr);
    EXPECT_EQ(GetDrawerCurrentEdge(drawer), kWindowEdgeRight);
    const Edges open = Content(drawer);
    EXPECT_EQ(open[1], 420);

    CloseDrawer(drawer, true);
    // The toggle comes 0.05 s into the closing slide, before it ends. The expected kinds show that
    // the interrupted closing still reports closed before the new opening begins, so every closing
    // has its end.
    fDesk.Wait(0.05).Then([&] { ToggleDrawer(drawer); }).Wait(1).Run();
    EXPECT_EQ(Content(drawer), open);
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 220, 221, 222, 223, 220, 221 }));
}

TEST_F(WindowAnimationTest, ADrawerThatLosesItsParentStaysWhereItIsAndLeavesItsParentsSet)
{
    // The set is a copy that the caller must release. A null set counts as no drawers, so both
    // forms of an empty answer give 0.
    const auto drawersOf = [](WindowRef inParent) {
        KySetRef drawers = nullptr;
        EXPECT_EQ(_CopyWindowDrawers(inParent, &drawers), noErr);
        const KyIndex count = drawers != nullptr ? KySetGetCount(drawers) : 0;
        if (drawers != nullptr)
            KyRelease(drawers);
        return count;
    };
    const Rect screen = Screen();
    const WindowRef hidden = Make(), drawer = MakeDrawer(hidden);
    // A drawer can belong to a hidden parent, as the count shows, but it can't open on one.
    EXPECT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), paramErr);
    EXPECT_EQ(drawersOf(hidden), 1);

    // Below a parent at the foot of the screen there is no room, so a drawer that prefers it opens above.
    const WindowRef parent = Open(kStandard, { SInt16(screen.bottom - 200), 300, SInt16(screen.bottom - 20), 600 });
    // Giving the drawer a new parent must also take it out of the old parent's set, or the old
    // parent would go on managing it.
    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    EXPECT_EQ(drawersOf(hidden), 0);
    SetDrawerPreferredEdge(drawer, kWindowEdgeBottom);
    // The edge is worked out while the drawer is still closed: only 20 pixels are left below the
    // parent, and the drawer is 200 high.
    EXPECT_EQ(GetDrawerCurrentEdge(drawer), kWindowEdgeTop);
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeDefault, false), noErr);
    const Edges open = EdgesOf(Bounds(drawer));
    EXPECT_LT(open[0], Bounds(parent).top);

    // A null parent detaches the open drawer where it stands. From then on it can't be closed as a
    // drawer, because there is no parent to slide behind.
    ASSERT_EQ(SetDrawerParent(drawer, nullptr), noErr);
    EXPECT_EQ(GetDrawerParent(drawer), nullptr);
    EXPECT_EQ(drawersOf(parent), 0);
    EXPECT_TRUE(IsWindowVisible(drawer));
    EXPECT_EQ(EdgesOf(Bounds(drawer)), open);
    EXPECT_EQ(CloseDrawer(drawer, false), paramErr);

    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    MoveWindow(parent, 320, screen.bottom - 210, false);
    // The parent goes from 300 to 320 across and from 200 to 210 above the screen's foot, so the
    // drawer attached again while open must shift by +20 and -10.
    EXPECT_EQ(EdgesOf(Bounds(drawer)), (Edges { open[0] - 10, open[1] + 20, open[2] - 10, open[3] + 20 }));
    const WindowRef closing = Open(), other = MakeDrawer(closing);
    ASSERT_EQ(OpenDrawer(other, kWindowEdgeLeft, false), noErr);
    // Disposing of the parent must clear the drawer's link to it, or the drawer would point at a
    // window that no longer exists.
    DisposeWindow(closing);
    EXPECT_EQ(GetDrawerParent(other), nullptr);
}

TEST_F(WindowAnimationTest, AnOpenDrawerGoesAndComesWithItsParentAndIsBlockedByItsSheet)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent), other = Open(), sheet = MakeSheet();
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
    HideWindow(parent);
    EXPECT_FALSE(IsWindowVisible(drawer));
    ShowWindow(parent);
    EXPECT_TRUE(IsWindowVisible(drawer));

    // Asks the drawer's target whether a click would be blocked. The result is put into the event
    // as 0 and read back after sending, so an event that no handler changes reads as not modal.
    // The blocker stays null when the event carries no modal window.
    const auto clickModality = [&] {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowGetClickModality, 0, 0, &event);
        SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(drawer), &drawer);
        PxModalClickResult result = 0;
        SetEventParameter(event, kEventParamModalClickResult, typeModalClickResult, sizeof(result), &result);
        SendEventToEventTarget(event, GetWindowEventTarget(drawer));
        WindowRef blocker = nullptr;
        GetEventParameter(
            event, kEventParamModalClickResult, typeModalClickResult, nullptr, sizeof(result), nullptr, &result);
        GetEventParameter(event, kEventParamModalWindow, typeWindowRef, nullptr, sizeof(blocker), nullptr, &blocker);
        ReleaseEvent(event);
        return std::pair { result & kPxModalClickIsModal, blocker };
    };
    EXPECT_EQ(clickModality().first, 0u);
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    // The sheet hangs on the parent, not on the drawer, yet it must be named as the window that
    // blocks clicks in the drawer.
    EXPECT_EQ(clickModality(), std::pair(PxModalClickResult { kPxModalClickIsModal }, sheet));
    WindowAttributes attributes = 0;
    GetWindowAttributes(drawer, &attributes);
    // The drawer is kept from activating only while the sheet is up, and hiding the sheet must
    // clear the attribute again.
    EXPECT_NE(attributes & kWindowNoActivatesAttribute, 0u);
    ASSERT_EQ(HideSheetWindow(sheet), noErr);
    GetWindowAttributes(drawer, &attributes);
    EXPECT_EQ(attributes & kWindowNoActivatesAttribute, 0u);

    SelectWindow(other);
    fDesk.Run();
    PxCommand select { kPxCommandFromWindow, kPxCommandSelectWindow, {} };
    select.window = drawer;
    // Selecting the drawer has to bring its parent to the front, so the front window expected
    // below is the parent and not the drawer.
    EXPECT_EQ(SendPxCommandToTarget(&select, 0, GetWindowEventTarget(drawer)), noErr);
    fDesk.Run();
    EXPECT_EQ(FrontNonFloatingWindow(), parent);
}

TEST_F(WindowAnimationTest, ADrawerLimitsItsParentAndClosesWhenPushedIn)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent);
    // The sizes are width and height. The least height of 200 is what holds the parent up when it
    // is asked for a height of 100.
    const PxSize least { 100, 200 }, most { 300, 900 };
    SetWindowResizeLimits(drawer, &least, &most);
    OpenDrawer(drawer, kWindowEdgeRight, false);
    SizeWindow(parent, 400, 100, true);
    EXPECT_GE(Content(parent)[2] - Content(parent)[0], 200);

    const Rect open = Bounds(drawer);
    // The parent's right edge is at 700, so the drag to 725 would leave the drawer about 25 pixels
    // wide. That is well below its least width of 100, so it closes instead of staying that
    // narrow.
    fDesk.Drag(At(open.right - 2, 300), At(725, 300)).Wait(1).Run();
    EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);
    // Being pushed shut must not shrink the drawer: it keeps the width it had before the drag for
    // its next opening.
    EXPECT_EQ(Bounds(drawer).right - Bounds(drawer).left, open.right - open.left);
}

TEST_F(WindowAnimationTest, ADrawerClosedOutOfSightStaysAway)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent);
    OpenDrawer(drawer, kWindowEdgeRight, false);
    CollapseWindow(parent, true);
    CloseDrawer(drawer, false);
    // Latent visibility is what would bring the drawer back with its parent. Closing it while the
    // parent is collapsed must clear that too, and not only stop the drawing.
    EXPECT_FALSE(IsWindowLatentVisible(drawer, nullptr));
    CollapseWindow(parent, false);
    fDesk.Run();
    EXPECT_FALSE(IsWindowVisible(drawer));
}

TEST_F(WindowAnimationTest, AGrowingSheetKeepsItsEdgeAndMakesRoom)
{
    const WindowRef parent = Open(kStandard, { 200, 0, 500, 300 }), sheet = MakeSheet();
    ShowSheetWindow(sheet, parent);
    // Only the size of this rectangle counts, 400 wide and 250 high. The sheet takes its place
    // from the parent.
    const Rect size { 0, 0, 250, 400 };
    TransitionWindowAndParent(sheet, parent, kWindowSheetTransitionEffect, kWindowResizeTransitionAction, &size);
    fDesk.Run();
    // Centred on 0 to 300, the wider sheet would start at -50. It is moved to 3, and the parent
    // goes the same 53 pixels to the right, so both keep the middle 203. The top stays at 200, as
    // the sheet grows downwards only.
    EXPECT_EQ(EdgesOf(Bounds(sheet)), (Edges { 200, 3, 450, 403 }));
    EXPECT_EQ(Content(parent), (Edges { 200, 53, 500, 353 }));
}

TEST_F(WindowAnimationTest, ADrawerResizesOnlyFromItsFreeEdgeAndShowsItThere)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent);
    OpenDrawer(drawer, kWindowEdgeRight, false);
    fDesk.Run();
    const Rect open = Bounds(drawer);
    // Identifies the cursor by its id, so the test can compare shapes without knowing which one
    // marks a resize.
    const auto cursor = [] {
        DwSCursorID id = 0;
        DwSGetCurrentCursor(GetDwSConnectionID(), &id, nullptr, nullptr);
        return id;
    };
    const Point freeEdge = At(open.right - 3, (open.top + open.bottom) / 2);
    const Point nearParent = At(open.left + 3, (open.top + open.bottom) / 2);
    fDesk.MoveTo(At(open.left + 40, open.top + 40)).Run();
    // Taken inside the drawer, away from its edges, as the reference for the two checks below.
    const DwSCursorID arrow = cursor();
    fDesk.MoveTo(freeEdge).Run();
    EXPECT_NE(cursor(), arrow);
    fDesk.MoveTo(nearParent).Run();
    EXPECT_EQ(cursor(), arrow);

    // The same 40 pixel pull is tried at both edges. Beside the parent it must change nothing, and
    // at the free edge it must move only that edge.
    fDesk.Drag(nearParent, At(open.left + 43, 300)).Run();
    EXPECT_EQ(EdgesOf(Bounds(drawer)), EdgesOf(open));
    fDesk.Drag(freeEdge, At(open.right + 37, 300)).Run();
    EXPECT_EQ(Bounds(drawer).right, open.right + 40);
    EXPECT_EQ(Bounds(drawer).left, open.left);
}

TEST_F(WindowAnimationTest, ADrawerWiderThanItsParentNeverShowsPastTheFarSide)
{
    // The parent is only 120 wide and the drawer 300, so while sliding behind it the drawer could
    // stick out on the left. The watched point lies 20 pixels beyond that side.
    const WindowRef parent = Open(kStandard, { 200, 400, 500, 520 });
    const WindowRef drawer = Make(kAttached, { 0, 0, 200, 300 }, kDrawerWindowClass);
    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    const Point pastFarSide = At(Bounds(parent).left - 20, 300);
    // Read before the drawer first moves, as the reference for every later sample.
    const UInt32 desktop = Desk::Pixel(pastFarSide);
    // Only the desktop shows there, at most a shade darker.
    const auto expectDesktop = [&](int inTick) {
        const UInt32 pixel = Desk::Pixel(pastFarSide);
        // Compares the three low bytes of the pixel one by one, so a large change in one channel
        // can't be hidden by the others.
        for (const int shift : { 0, 8, 16 })
            EXPECT_LE(std::abs(int(pixel >> shift & 0xFF) - int(desktop >> shift & 0xFF)), 4) << "tick " << inTick;
    };
    for (const bool isOpening : { true, false }) {
        if (isOpening)
            OpenDrawer(drawer, kWindowEdgeRight, true);
        else
            CloseDrawer(drawer, true);
        // The slide was started without waiting, so the samples at 0.03 to 0.18 s catch it under
        // way. Each step holds its own copy of tick for the failure message.
        for (int tick = 0; tick < 6; ++tick)
            fDesk.Wait(0.03).Then([=] { expectDesktop(tick); });
        fDesk.Wait(1).Run();
        // The tick -1 marks the sample taken a full second later, when the slide is over.
        expectDesktop(-1);
    }
    EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);
}

TEST_F(WindowAnimationTest, AWindowMayGoWhileItFadesOrADrawerSlides)
{
    const WindowRef parent = Open();
    WindowRef fading = nullptr, drawer = nullptr;
    const Rect content { 100, 100, 200, 200 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttached, &content, &fading), noErr);
    ShowWindow(fading);
    // The true makes the call return while the fade is still running. A waiting call would leave
    // no moment at which to dispose of the window in mid fade.
    ASSERT_EQ(TransitionWindowWithOptions(
                  fading, kWindowFadeTransitionEffect, kWindowHideTransitionAction, nullptr, true, nullptr),
        noErr);
    const Rect drawerContent { 0, 0, 200, 150 };
    ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kAttached, &drawerContent, &drawer), noErr);
    SetDrawerParent(drawer, parent);
    OpenDrawer(drawer, kWindowEdgeRight, true);
    // At 0.1 s the fade of 0.5 s is still going. The second of waiting after it lets anything
    // still due for the two windows come up after they are gone.
    fDesk.Wait(0.1).Then([&] {
        DisposeWindow(fading);
        DisposeWindow(drawer);
    });
    fDesk.Wait(1).Run();
    EXPECT_FALSE(IsValidWindowPtr(fading));
    EXPECT_TRUE(IsWindowVisible(parent));
    EXPECT_EQ(FrontNonFloatingWindow(), parent);
}

TEST_F(WindowAnimationTest, ASheetRidesOnItsParentWhenTheParentIsDraggedAndBlocksItsCloseBox)
{
    const WindowRef parent = Open(), sheet = MakeSheet();
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    fDesk.Wait(1).Run();
    const Edges before = Content(sheet);
    const Rect close = Bounds(parent, kWindowCloseBoxRgn);
    Record(parent, { kEventWindowClose });

    // The drag starts 10 pixels above the parent's content and to the right of the sheet, so it
    // takes the parent by its title. It goes 40 left and 40 down, and the sheet must go along.
    fDesk.Drag(At(650, 190), At(610, 230)).Run();
    EXPECT_EQ(Content(sheet), (Edges { before[0] + 40, before[1] - 40, before[2] + 40, before[3] - 40 }));
    EXPECT_EQ(Content(parent), (Edges { 240, 260, 540, 660 }));
    // The close box was measured before the drag, so its middle is shifted by the same -40 and
    // +40. Clicking the old place would miss it and prove nothing.
    fDesk.Click(At((close.left + close.right) / 2 - 40, (close.top + close.bottom) / 2 + 40)).Run();
    EXPECT_TRUE(fKinds.empty());
    EXPECT_TRUE(IsWindowVisible(parent));
    HideSheetWindow(sheet);
    fDesk.Wait(1).Run();
}

TEST_F(WindowAnimationTest, ReturnTypedInADrawerPressesTheParentsDefaultButtonWhenTheParentHandlesItsOwnEvents)
{
    constexpr MenuCommand kPressed = 'prsd';
    // The two rounds differ only in whether the parent has the standard handler. The drawer has it
    // in both, so a missing press depends on the parent alone.
    for (const bool standard : { true, false }) {
        const WindowRef parent = Open(standard ? kStandard : kStandard & ~kWindowStandardHandlerAttribute);
        const WindowRef drawer = MakeDrawer(parent);
        ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
        const Rect place { 20, 20, 40, 100 };
        ControlRef button = nullptr;
        ASSERT_EQ(CreatePushButtonControl(parent, &place, KYSTR("OK"), &button), noErr);
        SetControlCommandID(button, kPressed);
        SetWindowDefaultButton(parent, button);
        int presses = 0;
        const EventTypeSpec command { kEventClassCommand, kEventCommandProcess };
        // The handler is a plain function pointer and can't capture, so the count reaches it
        // through the user data. It compares the command, so other commands passing through don't
        // count as presses.
        const auto count = [](EventHandlerCallRef, EventRef inEvent, void* inPresses) {
            PxCommand sent {};
            GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(sent), nullptr, &sent);
            *static_cast<int*>(inPresses) += sent.commandID == kPressed;
            return OSStatus { noErr };
        };
        EventHandlerRef counter = nullptr;
        InstallEventHandler(GetApplicationEventTarget(), count, 1, &command, &presses, &counter);

        EventRef key = nullptr, text = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(),
                      kEventAttributeUserEvent, &key),
            noErr);
        const char character = kReturnCharCode;
        SetEventParameter(key, kEventParamKeyKivCharCodes, typeChar, 1, &character);
        // Return is delivered as a text input event that carries the raw key event with its
        // character, and is sent straight to the drawer, not to the parent that owns the button.
        ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), &text), noErr);
        SetTextInputEventKeyboardEvent(text, key);
        SendEventToEventTarget(text, GetWindowEventTarget(drawer));
        fDesk.Run();
        ReleaseEvent(text);
        ReleaseEvent(key);
        // The handler writes to presses, which ends with this round. Left in place, it would write
        // to a dead variable in the next one.
        RemoveEventHandler(counter);
        EXPECT_EQ(presses, standard ? 1 : 0) << (standard ? "a parent with" : "a parent without") << " the handler";
    }
}

TEST_F(WindowAnimationTest, ADrawerWhoseOpeningIsRefusedStaysClosedAndItsOffsetsPlaceItAlongTheSide)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent);
    std::vector<UInt32> heard;
    // Notes every kind it hears but refuses only the opening, so the list also shows what follows
    // a refusal.
    const auto refuse = [](EventHandlerCallRef, EventRef inEvent, void* inHeard) -> OSStatus {
        static_cast<std::vector<UInt32>*>(inHeard)->push_back(GetEventKind(inEvent));
        return GetEventKind(inEvent) == kEventWindowDrawerOpening ? userCanceledErr : eventNotHandledErr;
    };
    const EventTypeSpec kinds[] = { { kEventClassWindow, kEventWindowDrawerOpening },
        { kEventClassWindow, kEventWindowDrawerOpened }, { kEventClassWindow, kEventWindowDrawerClosing },
        { kEventClassWindow, kEventWindowDrawerClosed } };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(drawer), refuse, 4, kinds, &heard, &handler), noErr);
    EXPECT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), userCanceledErr);
    EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);
    EXPECT_FALSE(IsWindowVisible(drawer));
    // A refused opening is followed by closed, with neither opened nor closing between them.
    EXPECT_EQ(heard, (std::vector<UInt32> { kEventWindowDrawerOpening, kEventWindowDrawerClosed }));
    // With the handler in place the second opening below would be refused as well.
    RemoveEventHandler(handler);

    // Wide limits keep the drawer's own sizes from interfering: the parent's 300 less both offsets
    // gives 260, well between 50 and 900.
    const PxSize least { 50, 50 }, most { 900, 900 };
    SetWindowResizeLimits(drawer, &least, &most);
    ASSERT_EQ(SetDrawerOffsets(drawer, 10, 20), noErr);
    // An offset of -1 leaves the value as it was, so the leading 10 stays while the trailing 20
    // becomes 30.
    ASSERT_EQ(SetDrawerOffsets(drawer, -1, 30), noErr);
    float leading = 0, trailing = 0;
    EXPECT_EQ(GetDrawerOffsets(drawer, &leading, &trailing), noErr);
    EXPECT_EQ(leading, 10);
    EXPECT_EQ(trailing, 30);
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
    // The side that a drawer lies along is the parent's content.
    const Rect side = Bounds(parent, kWindowContentRgn), placed = Bounds(drawer);
    EXPECT_EQ(placed.top, side.top + 10);
    EXPECT_EQ(placed.bottom, side.bottom - 30);
}

TEST_F(WindowAnimationTest, TheDrawerFocusGoesRoundTheOpenDrawersClockwiseOrBack)
{
    const WindowRef parent = Open(kStandard, { 250, 250, 500, 650 });
    MakeDrawer(parent);
    EXPECT_EQ(FocusAfterDrawerRequests(parent, 0, 4), std::vector<WindowRef>(4, parent))
        << "a closed drawer never takes the focus";
    const WindowRef left = OpenDrawerOn(parent, kWindowEdgeLeft), top = OpenDrawerOn(parent, kWindowEdgeTop),
                    right = OpenDrawerOn(parent, kWindowEdgeRight);
    // The parent takes no turn once a drawer is open. The walk begins at the top, although the
    // left drawer was opened first, and the fourth request shows that it wraps.
    EXPECT_EQ(FocusAfterDrawerRequests(parent, 0, 4), (std::vector { top, right, left, top }));
    EXPECT_EQ(FocusAfterDrawerRequests(parent, shiftKey, 4), (std::vector { top, left, right, top }));

    CloseDrawer(top, false);
    CloseDrawer(left, false);
    // The edge is 400 long, so a trailing offset of 200 keeps this drawer to the left half and a
    // leading one of 200 keeps the next to the right half. Clockwise along the bottom runs from
    // right to left, so the later drawer comes first.
    const WindowRef bottomLeft = OpenDrawerOn(parent, kWindowEdgeBottom, 0, 200);
    const WindowRef bottomRight = OpenDrawerOn(parent, kWindowEdgeBottom, 200, 0);
    EXPECT_EQ(FocusAfterDrawerRequests(parent, 0, 4), (std::vector { right, bottomRight, bottomLeft, right }));

    ShowSheetWindow(MakeSheet(), parent);
    // The walk above left the focus in a drawer. Without the reset the check could not tell a
    // request that did nothing from one that moved to the parent.
    SetUserFocusWindow(parent);
    EXPECT_EQ(FocusAfterDrawerRequest(parent, 0), parent) << "nothing moves while a sheet is attached";
}

TEST_F(WindowAnimationTest, DrawersOnOneEdgeTakeTheFocusAlongItClockwiseOrBack)
{
    // The first drawer lies at the edge's start (its top or its left), the second at its end.
    const struct {
        // Each offset is half its edge, 200 of 400 across or 125 of 250 down, so the two drawers
        // share the edge without overlapping.
        OptionBits edge;
        float offset;
        // Clockwise runs rightwards along the top and downwards on the right, but leftwards along
        // the bottom and upwards on the left. There the drawer at the end comes first.
        bool firstLeadsClockwise;
    } cases[] = {
        { kWindowEdgeTop, 200, true },
        { kWindowEdgeRight, 125, true },
        { kWindowEdgeBottom, 200, false },
        { kWindowEdgeLeft, 125, false },
    };
    for (const auto& c : cases) {
        const WindowRef parent = Open(kStandard, { 250, 250, 500, 650 });
        const WindowRef atStart = OpenDrawerOn(parent, c.edge, 0, c.offset);
        const WindowRef atEnd = OpenDrawerOn(parent, c.edge, c.offset, 0);
        const auto clockwise =
            c.firstLeadsClockwise ? std::vector { atStart, atEnd, atStart } : std::vector { atEnd, atStart, atEnd };
        // Backwards, the first request already lands on the drawer that is second clockwise, so
        // the list is the clockwise one with its two windows swapped.
        const std::vector anticlockwise { clockwise[1], clockwise[0], clockwise[1] };
        EXPECT_EQ(FocusAfterDrawerRequests(parent, 0, 3), clockwise) << c.edge;
        EXPECT_EQ(FocusAfterDrawerRequests(parent, shiftKey, 3), anticlockwise) << c.edge;
    }
}

TEST_F(WindowAnimationTest, AParentZoomedWithAnOpenDrawerLeavesTheDrawerRoomOnTheScreen)
{
    for (const OptionBits edge : { kWindowEdgeLeft, kWindowEdgeRight }) {
        const WindowRef parent = Open(), drawer = MakeDrawer(parent);
        OpenDrawer(drawer, edge, false);
        fDesk.Wait(1).Run();
        ASSERT_EQ(GetDrawerState(drawer), kWindowDrawerOpen) << edge;

        // What shows of the drawer beside its parent: all of it but the frame on the side that faces the parent.
        Rect frame {};
        GetWindowStructureWidths(drawer, &frame);
        // The frame that faces the parent is hidden behind it: a drawer on the left hides its
        // right frame, one on the right its left frame.
        const SInt16 shown = static_cast<SInt16>(
            Bounds(drawer).right - Bounds(drawer).left - (edge == kWindowEdgeLeft ? frame.right : frame.left));
        // Far larger than the screen, so the screen and the drawer set the zoomed size and not the
        // ideal one.
        Point ideal = At(20000, 20000);
        ASSERT_EQ(ZoomWindowIdeal(parent, inZoomOut, &ideal), noErr) << edge;
        const Rect zoomed = Bounds(parent);
        // The drawer's room is left free on its own side only. On the other side the parent must
        // reach the edge of the screen.
        if (edge == kWindowEdgeLeft) {
            EXPECT_EQ(zoomed.left, Screen().left + shown);
            EXPECT_EQ(zoomed.right, Screen().right);
        } else {
            EXPECT_EQ(zoomed.left, Screen().left);
            EXPECT_EQ(zoomed.right, Screen().right - shown);
        }
        DisposeWindow(drawer);
        DisposeWindow(parent);
    }
}

TEST_F(WindowAnimationTest, AParentZoomedWithADrawerTooWideForTheRoomKeepsItsLeastSize)
{
    constexpr SInt16 kLeastWidth = 400;
    for (const OptionBits edge : { kWindowEdgeLeft, kWindowEdgeRight }) {
        const WindowRef parent = Open();
        // The parent's own least width wins over the drawer's need for room: a drawer 1000 wide
        // would leave it less than 400.
        const PxSize least { kLeastWidth, 200 };
        SetWindowResizeLimits(parent, &least, nullptr);
        const WindowRef drawer = Make(kAttached | kWindowResizableAttribute, { 0, 0, 200, 1000 }, kDrawerWindowClass);
        ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
        OpenDrawer(drawer, edge, false);
        fDesk.Wait(1).Run();
        ASSERT_EQ(GetDrawerState(drawer), kWindowDrawerOpen) << edge;

        Point ideal = At(20000, 20000);
        ASSERT_EQ(ZoomWindowIdeal(parent, inZoomOut, &ideal), noErr) << edge;
        const Edges zoomed = Content(parent);
        EXPECT_EQ(zoomed[3] - zoomed[1], kLeastWidth) << edge;
        // At its least width the parent goes to the side away from the drawer, so as much of the
        // drawer as possible stays on the screen.
        EXPECT_EQ(edge == kWindowEdgeLeft ? Bounds(parent).right : Bounds(parent).left,
            edge == kWindowEdgeLeft ? Screen().right : Screen().left);
        DisposeWindow(drawer);
        DisposeWindow(parent);
    }
}

TEST_F(WindowAnimationTest, AClosedDrawerStillKeepsItsParentLongEnoughForItAndItsOffsets)
{
    const WindowRef parent = Open(), drawer = MakeDrawer(parent);
    const PxSize least { 100, 200 }, most { 300, 900 };
    SetWindowResizeLimits(drawer, &least, &most);
    ASSERT_EQ(SetDrawerOffsets(drawer, 10, 30), noErr);
    // On a side edge the drawer's height and offsets run along the parent's height, which is the
    // size tested below.
    ASSERT_EQ(SetDrawerPreferredEdge(drawer, kWindowEdgeLeft), noErr);
    ASSERT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);

    Rect frame {};
    GetWindowStructureWidths(drawer, &frame);
    SizeWindow(parent, 400, 50, true);
    // The height asked for is 50. The drawer needs its least content of 200, its frame above and
    // below, and 40 for both offsets, so the parent stops at 240 plus the frame.
    EXPECT_EQ(Content(parent)[2] - Content(parent)[0], 200 + frame.top + frame.bottom + 10 + 30);
}

TEST_F(WindowAnimationTest, ASheetWiderThanItsParentOrOnAMetalOneUnrollsMoreSlowly)
{
    // The sheets are equally high, so only the speed differs: ln(3) × 181 is 198.85, which gives
    // 0.265 s at 750 and 0.398 s at 500. The slower speed applies to a sheet of 500 on a parent of
    // 400, and to a metal parent whatever the width.
    const struct {
        WindowAttributes parent;
        SInt16 width;
        double seconds;
    } cases[] = { { kStandard, 200, 0.265 }, { kStandard, 500, 0.398 },
        { kStandard | kWindowMetalAttribute, 200, 0.398 } };
    for (const auto& c : cases) {
        const WindowRef parent = Open(c.parent), sheet = MakeSheet(c.width);
        EXPECT_NEAR(SecondsFor([&] { ShowSheetWindow(sheet, parent); }), c.seconds, kTicks) << c.width;
        EXPECT_NEAR(SecondsFor([&] { HideSheetWindow(sheet); }), c.seconds, kTicks) << c.width;
        DisposeWindow(sheet);
        DisposeWindow(parent);
    }
}

namespace {

// Sets the value for the current user in any application, so it reaches beyond this process. The
// tests therefore take it out at their end by passing a null value.
void SetAnimationPreference(KyStringRef inKey, KyTypeRef inValue)
{
    KyPreferencesSetValue(
        inKey, inValue, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
}

}

// The speed is read once a process, so the test has a process of its own.
TEST_F(WindowAnimationTest, TheResizeTimePreferenceGivesEveryTransitionOneSpeedFromTheFirstOn)
{
    // The rest runs only where this answers false, in the process in which no transition has read
    // the speed yet.
    if (RanInFreshProcess())
        return;
    SetAnimationPreference(KYSTR("BzWindowResizeTime"), KYSTR("0.1"));
    // Runs on every way out of the test, so a failed check doesn't leave the preference set.
    const ScopeExit putBack([] { SetAnimationPreference(KYSTR("BzWindowResizeTime"), nullptr); });

    // ln(2) × 181 / (150 / 0.1) for 100 pixels; a sheet 200 high on a narrower parent, ln(3) × 181 / 1500.
    const WindowRef window = Open();
    // Moves the window 100 pixels on from wherever it is, so that a second call covers the same
    // distance as the first.
    const auto slide = [&] {
        Rect moved = Bounds(window);
        OffsetRect(&moved, 100, 0);
        return SecondsFor(
            [&] { TransitionWindow(window, kWindowSlideTransitionEffect, kWindowMoveTransitionAction, &moved); });
    };
    EXPECT_NEAR(slide(), 0.0836, kTicks / 3);
    const WindowRef parent = Open(), sheet = MakeSheet(500);
    // This sheet is wider than its parent and would take 0.398 s without the preference. With it
    // the slower speed no longer applies.
    EXPECT_NEAR(SecondsFor([&] { ShowSheetWindow(sheet, parent); }), 0.1326, kTicks / 3);
    HideSheetWindow(sheet);

    SetAnimationPreference(KYSTR("BzWindowResizeTime"), KYSTR("1.0"));
    // A speed read anew would give ln(2) × 181 / 150 = 0.836 s here. The unchanged time shows that
    // the first value is kept.
    EXPECT_NEAR(slide(), 0.0836, kTicks / 3);
}

TEST_F(WindowAnimationTest, TheSheetFactorSlowsASheetOnlyWhileControlIsHeld)
{
    const auto factor = [](KyTypeRef inValue) { SetAnimationPreference(KYSTR("BzSheetFactor"), inValue); };
    const ScopeExit putBack([&] { factor(nullptr); });
    const WindowRef parent = Open(), sheet = MakeSheet();
    const auto unrolling = [&](DwSEventFlags inHeld) {
        double seconds = 0;
        // Control is held only while the sheet unrolls and released before it is hidden, so the
        // hiding runs at normal speed and the next case starts with no key down.
        fDesk.Hold(inHeld).Then([&] { seconds = SecondsFor([&] { ShowSheetWindow(sheet, parent); }); }).Hold(0).Run();
        HideSheetWindow(sheet);
        return seconds;
    };
    constexpr SInt32 kTen = 10;
    // The same ten as a number object instead of a string. It has to outlive the loop, because the
    // table holds only a plain reference to it.
    const auto ten = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &kTen));
    // Only a positive factor given as a string, with Control held, slows the sheet. Without the
    // key, with a negative value or with a number object, the time stays at 0.265 s.
    const struct {
        KyTypeRef value;
        DwSEventFlags held;
        double seconds;
    } cases[] = {
        // Ten times the base time of 0.2 s: ln(3) × 181 / (150 / 2).
        { KYSTR("10"), kDwSFlagControl, 2.651 },
        { KYSTR("10"), 0, 0.265 },
        { KYSTR("-10"), kDwSFlagControl, 0.265 },
        { ten, kDwSFlagControl, 0.265 },
    };
    for (const auto& c : cases) {
        // Set anew before each showing, so the cases also need the factor to be read each time and
        // not once a process like the resize time.
        factor(c.value);
        EXPECT_NEAR(unrolling(c.held), c.seconds, kTicks) << c.seconds << " " << c.held;
    }
}
