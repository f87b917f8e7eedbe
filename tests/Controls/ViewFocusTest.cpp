// The keyboard focus: taking it, refusing it, and the order in which it moves.
#include "Controls/Source/PxViewInternal.h"
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"

namespace {

using ViewFocusTest = InputTest;

// Views made earlier lie further back and come first, and the subviews of a group come before the
// group's next sibling. The hidden and the disabled view are passed over, and twoParts is expected
// twice because Tab stops at each of its two parts. The link from first to last does not make Tab
// skip the views between them.
TEST_F(ViewFocusTest, TabGoesDepthFirstFromTheBackAndWraps)
{
    const PxViewRef first = Focusable(Make(fRoot));
    const PxViewRef group = Make(fRoot);
    const PxViewRef twoParts = Focusable(Make(group), 2);
    PxViewSetVisible(Focusable(Make(group)), false);
    PxViewSetEnabled(Focusable(Make(fRoot)), false);
    const PxViewRef last = Focusable(Make(fRoot));
    PxViewSetNextFocus(first, last);

    for (const PxViewRef expected : { first, twoParts, twoParts, last, first }) {
        fDesk.Key(kVirtualKeyTab).Run();
        EXPECT_EQ(Focus(), expected);
    }
    // The loop ended on first, so going back wraps to last; one more step back finds the group's
    // view.
    fDesk.Key(kVirtualKeyTab, kDwSFlagShift).Run();
    EXPECT_EQ(Focus(), last);
    EXPECT_EQ(ReverseKeyboardFocus(fWindow), noErr);
    EXPECT_EQ(Focus(), twoParts);
    EXPECT_TRUE(PxViewSubtreeContainsFocus(group));
}

// Option-Tab leaves the focus as it is, both when there is none and when a view has it. The other
// two modifiers each move it one view on.
TEST_F(ViewFocusTest, OptionTabPassesAndCommandOrControlTabAdvances)
{
    const PxViewRef first = Focusable(Make(fRoot));
    const PxViewRef second = Focusable(Make(fRoot));
    fDesk.Key(kVirtualKeyTab, kDwSFlagOption).Run();
    EXPECT_EQ(Focus(), nullptr);
    fDesk.Key(kVirtualKeyTab, kDwSFlagControl).Run();
    EXPECT_EQ(Focus(), first);
    fDesk.Key(kVirtualKeyTab, kDwSFlagCommand).Run();
    EXPECT_EQ(Focus(), second);
    fDesk.Key(kVirtualKeyTab, kDwSFlagOption).Run();
    EXPECT_EQ(Focus(), second);
}

TEST_F(ViewFocusTest, UnhandledCommandVisitsTheFocusItsAncestorsTheWindowAndTheApplication)
{
    const PxViewRef group = Make(fRoot);
    const PxViewRef field = Focusable(Make(group));
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, 1), noErr);
    const EventTypeSpec type { kEventClassCommand, kEventCommandProcess };
    // The handler captures nothing and its user data is the word alone, so the list it writes to
    // has to be static. The final check empties it again.
    static Log sVisits;
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inWord) -> OSStatus {
        // Other commands may come by while the desk runs, so only the test's own is noted.
        if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID == kCommand)
            sVisits.push_back(*static_cast<std::string*>(inWord));
        return eventNotHandledErr;
    };
    // The words serve as the handlers' user data and as the expected order. The handlers point
    // into this list, so it must not grow once they are installed.
    Log words { "field", "group", "root", "window", "application" };
    const std::array targets { PxViewGetEventTarget(field), PxViewGetEventTarget(group), PxViewGetEventTarget(fRoot),
        GetWindowEventTarget(fWindow), GetApplicationEventTarget() };
    std::vector<EventHandlerRef> handlers(targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        InstallEventHandler(targets[i], note, 1, &type, &words[i], &handlers[i]);

    const PxCommand command { 0, kCommand, {} };
    fDesk.Then([&] { EXPECT_EQ(ProcessPxCommand(&command), eventNotHandledErr); }).Run();
    // The application's target outlives the test while the words do not, so a handler left behind
    // would point at freed memory.
    for (const EventHandlerRef handler : handlers)
        RemoveEventHandler(handler);
    EXPECT_EQ(std::exchange(sVisits, {}), words);
}

TEST_F(ViewFocusTest, ARefusedFocusGoesBackToWhereItWas)
{
    const PxViewRef plain = Make(fRoot);
    // The only view so far takes no focus, so there is nothing to advance to.
    EXPECT_EQ(AdvanceKeyboardFocus(fWindow), kCouldNotSetFocusErr);

    const PxViewRef field = Focusable(Make(fRoot), 2);
    // Part 2 is chosen so that the later check can tell the old part coming back from the field
    // merely being focused anew at its first part.
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, 2), noErr);
    EXPECT_EQ(SetKeyboardFocus(fWindow, plain, 1), kCouldNotSetFocusErr);
    PxViewPartCode part = 0;
    PxViewGetFocusPart(field, &part);
    EXPECT_EQ(part, 2);
    EXPECT_EQ(Focus(), field);
    // A view that is in no window cannot be the focus of this one, which is an error in the
    // arguments and not a refusal.
    EXPECT_EQ(SetKeyboardFocus(fWindow, Make(nullptr), 1), paramErr);
}

// Accessibility clients hear that a view took the focus, unless the view announces that itself, and that the window
// did when the focus was cleared.
TEST_F(ViewFocusTest, TakingTheFocusAnnouncesTheViewAndClearingItTheWindow)
{
    const PxViewRef plain = Focusable(Make(fRoot, Box(0, 0, 20, 20)));
    const PxViewRef quiet = Focusable(Make(fRoot, Box(30, 0, 20, 20), kPxViewPostsNoFocusNotification));
    ASSERT_EQ(GetUserFocusWindow(), fWindow);
    fDesk.Run();
    // The observers keep the addresses of these counters, so they are set back in place and the
    // object has to stay where it is.
    struct Heard {
        int plain = 0;
        int quiet = 0;
        int window = 0;
    } heard;
    const auto listen = [](PxObjectRef inObject, int* ioCount) {
        const auto count = [](AXUIElementRef, KyStringRef, void* ioHeard) { ++*static_cast<int*>(ioHeard); };
        auto observer = Adopted(AXObserverCreate(count, ioCount));
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inObject, 0));
        EXPECT_EQ(AXObserverAddNotification(observer, element, KYSTR("AXFocusedUIElementChanged")), noErr);
        // The observer is handed to the caller because it listens only as long as somebody holds
        // it; the three constants below are there for that.
        return observer;
    };
    const auto plainObserver = listen(reinterpret_cast<PxObjectRef>(plain), &heard.plain);
    const auto quietObserver = listen(reinterpret_cast<PxObjectRef>(quiet), &heard.quiet);
    const auto windowObserver = listen(reinterpret_cast<PxObjectRef>(fWindow), &heard.window);
    fDesk.Run();

    // Notifications arrive while the desk runs, so the counts are read after that. They start from
    // zero at each change and tell of that change alone.
    const auto after = [&](const std::function<OSStatus()>& inChange) {
        heard = {};
        EXPECT_EQ(inChange(), noErr);
        fDesk.Run();
        return std::tuple(heard.plain, heard.quiet, heard.window);
    };
    EXPECT_EQ(after([&] { return SetKeyboardFocus(fWindow, plain, 1); }), std::tuple(1, 0, 0));
    // The quiet view asked for no announcement, and neither the view that lost the focus nor the
    // window is heard in its place.
    EXPECT_EQ(after([&] { return SetKeyboardFocus(fWindow, quiet, 1); }), std::tuple(0, 0, 0));
    EXPECT_EQ(after([&] { return ClearKeyboardFocus(fWindow); }), std::tuple(0, 0, 1));
}

TEST_F(ViewFocusTest, AConstraintThatLeavesTheFocusOutsideClearsItAndOneAroundItKeepsIt)
{
    const PxViewRef group = Make(fRoot);
    const PxViewRef inside = Focusable(Make(group));
    const PxViewRef elsewhere = Make(fRoot);
    ASSERT_EQ(SetKeyboardFocus(fWindow, inside, 1), noErr);

    EXPECT_EQ(PxView::SetDefaultFocusConstraintForWindow(fWindow, PxView::FindPxView(group)), noErr);
    EXPECT_EQ(Focus(), inside);
    EXPECT_EQ(PxView::SetDefaultFocusConstraintForWindow(fWindow, PxView::FindPxView(elsewhere)), noErr);
    EXPECT_EQ(Focus(), nullptr);
    // The part starts as a number that is not the expected one, so that the call has to write it.
    PxViewPartCode part = 7;
    PxViewGetFocusPart(inside, &part);
    EXPECT_EQ(part, kControlNoPart);
    EXPECT_EQ(PxView::GetDefaultFocusConstraintForWindow(fWindow), PxView::FindPxView(elsewhere));

    // A view that will not let go keeps the focus, and the constraint stays as it was.
    ASSERT_EQ(_PxViewClearFocusConstraintForWindow(fWindow), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, inside, 1), noErr);
    // The view now answers every change of its focus with an error, including the request to give
    // it up.
    On(inside, kEventControlSetFocusPart, [](EventRef) { return paramErr; });
    const ReportLog log;
    EXPECT_NE(PxView::SetDefaultFocusConstraintForWindow(fWindow, PxView::FindPxView(elsewhere)), noErr);
    EXPECT_TRUE(log.HasLabel("CantClearUnconstrainedFocus"));
    EXPECT_EQ(Focus(), inside);
    // The constraint was cleared above, so null is the state from before the failed call.
    EXPECT_EQ(PxView::GetDefaultFocusConstraintForWindow(fWindow), nullptr);
    // This way of clearing does not depend on the view's consent: the handler that refuses is
    // still installed.
    EXPECT_EQ(_ClearKeyboardFocusWithExtremePrejudice(fWindow), noErr);
    EXPECT_EQ(Focus(), nullptr);
}

TEST_F(ViewFocusTest, AClickGivesTheFocusAndDisablingOrRemovingClearsIt)
{
    const PxViewRef field = Focusable(MakeWithPart(Box(20, 20, 100, 20), 1, kControlGetsFocusOnClick));
    fDesk.Click(At(30, 30)).Run();
    EXPECT_EQ(Focus(), field);
    PxViewSetEnabled(field, false);
    EXPECT_EQ(Focus(), nullptr);

    PxViewSetEnabled(field, true);
    // Disabling took the focus away and enabling did not bring it back, so it is set again. This
    // has to happen before the refusing handler goes in, which would turn it down.
    SetKeyboardFocus(fWindow, field, 1);
    On(field, kEventControlSetFocusPart, [](EventRef) { return paramErr; });
    EXPECT_EQ(ClearKeyboardFocus(fWindow), kCouldNotSetFocusErr);
    // A view may refuse to give up the focus, but once it has left the window it cannot keep it.
    PxViewRemoveFromSuperview(field);
    EXPECT_EQ(Focus(), nullptr);
}

// A view that goes leaves the window with no focus, default button or cancel button in it; others stay.
TEST_F(ViewFocusTest, ADisposedViewIsNoLongerTheFocusNorTheDefaultOrCancelButton)
{
    const PxViewRef field = Focusable(MakeWithPart(Box(20, 20, 100, 20), 1));
    const PxViewRef other = Make(fRoot, Box(20, 60, 100, 20));
    const PxViewRef cancel = Make(fRoot, Box(20, 100, 100, 20));
    ASSERT_EQ(SetKeyboardFocus(fWindow, field, 1), noErr);
    // One view holds the focus and is the default button as well, so that disposing it has to
    // clear both. The cancel button is a different view, which must remain.
    SetWindowDefaultButton(fWindow, field);
    SetWindowCancelButton(fWindow, other);
    DisposeControl(field);
    ControlRef button = nullptr;
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_EQ(GetWindowDefaultButton(fWindow, &button), noErr);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(GetWindowCancelButton(fWindow, &button), noErr);
    EXPECT_EQ(button, other);

    // The role moves to a view that is then disposed, which shows that the cancel button is
    // cleared in the same way as the default button.
    SetWindowCancelButton(fWindow, cancel);
    DisposeControl(cancel);
    EXPECT_EQ(GetWindowCancelButton(fWindow, &button), noErr);
    EXPECT_EQ(button, nullptr);
}

TEST_F(ViewFocusTest, OptionOffersTheFocusToEverything)
{
    const PxViewRef button = Focusable(Make(fRoot));
    // The view refuses unless the event says that the focus is offered to everything. In that case
    // the handler leaves the event unhandled, and the view's usual way of taking the focus goes
    // ahead.
    On(button, kEventControlSetFocusPart, [](EventRef inEvent) -> OSStatus {
        return GetParamOrZero<bool>(inEvent, kEventParamControlFocusEverything) ? OSStatus { eventNotHandledErr }
                                                                                : paramErr;
    });
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, 0), kCouldNotSetFocusErr);
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, optionKey), noErr);
    EXPECT_EQ(Focus(), button);
}

TEST_F(ViewFocusTest, AViewThatAnswersForItsSubviewsWithoutNamingOneIsPassedForTheNextOfItsParent)
{
    const PxViewRef group = Make(fRoot);
    Focusable(Make(group));
    const PxViewRef after = Focusable(Make(fRoot));
    // The handler reports success but writes no candidate into the event. That counts as an answer
    // for the whole group, so the search does not look inside it and goes on to the next sibling.
    On(group, kEventControlGetNextFocusCandidate, [](EventRef) { return OSStatus { noErr }; });
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, 0), noErr);
    EXPECT_EQ(Focus(), after) << "the group's subview is never offered the focus";
}

TEST_F(ViewFocusTest, TextThatTheFocusCannotReadGoesOnToItsParent)
{
    // A push button is reached by the keyboard focus only while full tabbing is on.
    _SetFullTabbingEnabled(true);
    const Rect bounds { 10, 10, 30, 90 };
    PxViewRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &bounds, KYSTR("OK"), &button), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, button, kViewPartButton), noErr);
    static constexpr EventTypeSpec kType { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent };
    const auto take = [](EventHandlerCallRef, EventRef, void* ioCount) -> OSStatus {
        ++*static_cast<int*>(ioCount);
        return noErr;
    };
    // The handler on the root takes the text and counts it, so the count tells whether the text
    // came past the button, and how often.
    int reached = 0;
    InstallEventHandler(PxViewGetEventTarget(fRoot), take, 1, &kType, &reached, nullptr);

    // More than one character, so that they need memory of their own.
    const std::u16string text(40, u'x');
    NewEvent input(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    SetEventParameter(input, kEventParamTextInputSendText, typeUnicodeText, text.size() * sizeof(UniChar), text.data());
    // The same event is sent again and again while memory runs short at different points, so the
    // count is set to zero at the start of each run. The text has to reach the root exactly once
    // in each of them, whichever allocation fails.
    SweepFailingAllocations(
        "text input", 40,
        [&](FailingRun& ioRun) {
            reached = 0;
            // Only the sending happens inside During, so the checks and their messages are not hit
            // by the failures. The event is sent without the option that stops propagation, or it
            // could not reach the root.
            const OSStatus status = ioRun.During([&] { return input.Send(PxViewGetEventTarget(button)); });
            EXPECT_EQ(status, noErr) << ioRun.Allowed();
            EXPECT_EQ(reached, 1) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

class PortViewFocusTest : public InputTest {
protected:
    // As with the other port-based fixture, the base is given 0, and the views of the window draw
    // in its port.
    PortViewFocusTest()
        : InputTest(0)
    {
    }
};

// A view that draws into its window's port is passed over while it lies wholly outside the port.
TEST_F(PortViewFocusTest, AViewOutsideItsPortIsPassedOver)
{
    const PxViewRef beyond = Focusable(Make(fRoot, Box(5000, 5000, 20, 20)));
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, 0), kCouldNotSetFocusErr);
    EXPECT_EQ(Focus(), nullptr);
    // Nothing but the frame changes between the two attempts, so it was the place of the view that
    // kept the focus away.
    SetFrame(beyond, Box(10, 10, 20, 20));
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, 0), noErr);
    EXPECT_EQ(Focus(), beyond);
}

// This is the same far-off frame as in the test for the port; here it does not keep the view from
// taking the focus.
TEST_F(ViewFocusTest, AViewOutsideTheWindowTakesTheFocusWhenItIsComposited)
{
    const PxViewRef beyond = Focusable(Make(fRoot, Box(5000, 5000, 20, 20)));
    EXPECT_EQ(PxViewAdvanceFocus(fRoot, 0), noErr);
    EXPECT_EQ(Focus(), beyond);
}

// The ring of a button lies outside it: in a window that does not composite, its area is redrawn as the focus comes
// and as it goes, and the window wipes the ring away once when it goes.
TEST_F(PortViewFocusTest, TheRingsAreaIsRedrawnAsTheFocusComesAndGoes)
{
    _SetFullTabbingEnabled(true);
    const Rect bounds { 50, 50, 70, 150 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &bounds, KYSTR("OK"), &button), noErr);
    Settle();
    // The update region is in screen coordinates, so the button's bounds are moved there before
    // they are compared: its top of 50 becomes kContent.top + 50.
    const Rect onScreen { SInt16(kContent.top + bounds.top), SInt16(kContent.left + bounds.left),
        SInt16(kContent.top + bounds.bottom), SInt16(kContent.left + bounds.right) };
    constexpr WindowProperty<Boolean> kErase { kWindowEraseForFocusTag };
    // Both rounds make the same call. The first gives the button the focus; in the second the
    // button has no further part, so asking for the next one takes the focus away.
    for (const bool comes : { true, false }) {
        const Rect everything { -1000, -1000, 1000, 1000 };
        // Nothing may be waiting to be redrawn beforehand, or the update region would hold more
        // than the change of focus added.
        ValidWindowRect(fWindow, &everything);
        ASSERT_EQ(SetKeyboardFocus(fWindow, button, kControlFocusNextPart), noErr);
        EXPECT_EQ(Focus(), comes ? button : nullptr);
        const OwnedRegion update;
        GetWindowRegion(fWindow, kWindowUpdateRgn, update);
        Rect redrawn {};
        GetRegionBounds(update, &redrawn);
        // The comparison is strict on all four sides, so an update of exactly the button's bounds
        // fails.
        EXPECT_TRUE(redrawn.left < onScreen.left && redrawn.top < onScreen.top && redrawn.right > onScreen.right
            && redrawn.bottom > onScreen.bottom)
            << comes << ": the ring around the button, not the button alone";
        // The window is marked for wiping only when the focus goes; the update that follows uses
        // the mark up.
        EXPECT_EQ(kErase.Get(fWindow).has_value(), !comes);
        Settle();
        EXPECT_FALSE(kErase.Get(fWindow).has_value()) << "wiped once";
    }
}

TEST_F(ViewTest, FocusLinksFormNoCycleAndEachViewHasOnePredecessor)
{
    const PxViewRef parent = Make(nullptr), a = Make(parent), b = Make(parent), c = Make(parent);
    EXPECT_EQ(PxViewSetNextFocus(a, b), noErr);
    // a already leads to b, so a link back would close a circle.
    EXPECT_EQ(PxViewSetNextFocus(b, a), paramErr);
    // b already has a as its predecessor, and being named first by the parent would give it a
    // second one.
    EXPECT_EQ(PxViewSetFirstSubViewFocus(parent, b), paramErr);
    // Links join views of the same parent, and the parent is not a sibling of its own subview.
    EXPECT_EQ(PxViewSetNextFocus(a, parent), paramErr);

    // A new link takes b over from a instead of being refused. With a's link gone, b may lead to
    // a, and the chain runs c, b, a.
    EXPECT_EQ(PxViewSetNextFocus(c, b), noErr);
    EXPECT_EQ(PxViewSetNextFocus(b, a), noErr) << "a no longer leads to b";
    // c is the head of that chain and has no predecessor, so the parent may name it first.
    EXPECT_EQ(PxViewSetFirstSubViewFocus(parent, c), noErr);
}

TEST_F(ViewTest, AViewFollowsWhatLiesAboveItOrToItsLeftOrIsInFrontOfItAtTheSameLeftEdge)
{
    // A view added later goes in front: the back one has the front one among its previous siblings.
    const PxViewRef parent = Make(nullptr), back = Make(parent), front = Make(parent);
    // Height decides first: in the first case the view starts at 50, where the other ends, so it
    // follows although it lies further left. When the heights overlap, as 5 to 15 and 10 to 20 do,
    // the left edges decide. Only when these are equal does it matter which view is in front.
    const struct {
        PxRect view, other;
        bool follows;
    } cases[] = {
        { Box(0, 50, 10, 10), Box(80, 40, 10, 10), true },  // below
        { Box(80, 0, 10, 10), Box(0, 10, 10, 10), false },  // above
        { Box(20, 5, 10, 10), Box(10, 10, 10, 10), true },  // beside, to the right
        { Box(10, 5, 10, 10), Box(20, 10, 10, 10), false }, // beside, to the left
        { Box(10, 5, 10, 10), Box(10, 10, 10, 10), true },  // the same left edge, the other behind
    };
    PxView* const frontView = PxView::FindPxView(front);
    PxView* const backView = PxView::FindPxView(back);
    for (const auto& each : cases) {
        PxViewSetFrame(front, &each.view);
        PxViewSetFrame(back, &each.other);
        EXPECT_EQ(frontView->SpaciallyFollows(backView), each.follows)
            << each.view.origin.x << "," << each.view.origin.y;
    }
    // The frames are still those of the last case, with equal left edges, so the order between the
    // two views holds in one direction only.
    EXPECT_FALSE(backView->SpaciallyFollows(frontView));
}

// Tab reaches text fields and lists only, until the key that switches full keyboard access shows the focus on the
// first control; Tab and Shift-Tab then go through every kind of control, Space presses the one focused, and the key
// switched again takes the focus away.
TEST_F(ViewFocusTest, FullKeyboardAccessTakesTabThroughEveryKindOfControl)
{
    // The setting is not tied to this window, so the test puts it into a known state before it
    // starts.
    _SetFullTabbingEnabled(false);
    // Rows are 20 high and start 30 apart, so that no controls overlap: row 2 goes from 70 to 90.
    const auto row = [](SInt16 inIndex) {
        return Rect { SInt16(10 + 30 * inIndex), 10, SInt16(30 + 30 * inIndex), 200 };
    };
    const Rect rows[] = { row(0), row(1), row(2), row(3), row(4) };
    ControlRef push = nullptr, check = nullptr, radio = nullptr, popup = nullptr, slider = nullptr;
    ASSERT_EQ(CreatePushButtonControl(fWindow, &rows[0], KYSTR("Push"), &push), noErr);
    ASSERT_EQ(CreateCheckBoxControl(fWindow, &rows[1], KYSTR("Check"), 0, true, &check), noErr);
    ASSERT_EQ(CreateRadioButtonControl(fWindow, &rows[2], KYSTR("Radio"), 0, true, &radio), noErr);
    MenuRef menu = nullptr;
    CreateNewMenu(300, 0, &menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("One"), 0, 0, nullptr);
    ASSERT_EQ(CreatePopupButtonControl(
                  fWindow, &rows[3], KYSTR("Pop:"), kControlPopupButtonNoMenuID, false, 40, 0, 0, &popup),
        noErr);
    SetControlData(popup, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    // The menu has one item, so the highest value of the popup is 1.
    SetControl32BitMaximum(popup, 1);
    constexpr Boolean kLiveTracking = true;
    ASSERT_EQ(CreateSliderControl(
                  fWindow, &rows[4], 5, 0, 10, kControlSliderPointsDownOrRight, 0, kLiveTracking, nullptr, &slider),
        noErr);
    Settle();

    fDesk.Key(kVirtualKeyTab).Run();
    // None of the five controls is a text field or a list, so Tab finds nothing to stop at.
    EXPECT_EQ(Focus(), nullptr);
    // The key does two things at once: it switches the setting on and puts the focus on the first
    // control.
    fDesk.Key(kVirtualKeyF7, kDwSFlagControl).Run();
    EXPECT_TRUE(_IsFullTabbingEnabled());
    EXPECT_EQ(Focus(), push);
    // The last step goes from the slider round to the first control again.
    for (const ControlRef expected : { check, radio, popup, slider, push }) {
        fDesk.Key(kVirtualKeyTab).Run();
        EXPECT_EQ(Focus(), expected);
    }
    fDesk.Key(kVirtualKeyTab, kDwSFlagShift).Run();
    EXPECT_EQ(Focus(), slider);
    // The way back ends on the check box, which is where the space typed below has to land.
    for (const ControlRef expected : { popup, radio, check }) {
        fDesk.Key(kVirtualKeyTab, kDwSFlagShift).Run();
        EXPECT_EQ(Focus(), expected);
    }
    fDesk.Type(" ").Wait(0.2).Run();
    // The box was created with the value 0 and toggles by itself, so one press turns it on.
    EXPECT_EQ(GetControl32BitValue(check), kViewValueOn);

    fDesk.Key(kVirtualKeyF7, kDwSFlagControl).Run();
    EXPECT_FALSE(_IsFullTabbingEnabled());
    EXPECT_EQ(Focus(), nullptr);
}

}

// An object that names a view as its accessibility parent is among the view's extra children; an empty place among
// them is reported and passed over, by the hit test as by the search for the child that holds the focus.
TEST_F(ViewFocusTest, AnEmptyExtraAccessibleChildIsReportedAndPassedOver)
{
    const PxViewRef parent = Make(fRoot, Box(0, 0, 100, 100));
    const PxViewRef holder = Make(fRoot, Box(100, 0, 100, 100));
    // The view is a subview of holder and not of parent, so parent can find it only among its
    // extra children. In the root's coordinates it covers 110 to 130 across and 10 to 30 down.
    const PxViewRef extra = Focusable(Make(holder, Box(10, 10, 20, 20)));
    PxView* const view = PxView::FindPxView(parent);
    // The empty place goes in before the real child, so each search meets it first and has to get
    // past it to find anything.
    view->AddExtraAccessibleChild(nullptr);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(parent), 0));
    // Naming the element of parent as the accessibility parent is what adds the view to the extra
    // children, which makes two with the empty place.
    ASSERT_EQ(PxObjectOverrideAccessibilityContainment(reinterpret_cast<PxObjectRef>(extra), element, nullptr, nullptr),
        noErr);
    ASSERT_EQ(view->GetExtraAccessibleChildren().size(), 2u);
    ASSERT_EQ(SetKeyboardFocus(fWindow, extra, kControlFocusNextPart), noErr);

    const auto reportsOfEmptyChildren = [](const ReportLog& inLog) {
        return std::ranges::count(inLog.Reports(), std::string("Plexa: object != NULL"), &ReportLog::Report::text);
    };
    {
        // Each search gets a log of its own, so that the one report expected is the one it made
        // itself.
        const ReportLog reports;
        // The point lies in the extra child but to the right of parent's own frame, which ends at
        // 100, so the hit cannot come from parent's bounds or its subviews.
        EXPECT_EQ(view->FindSubPaneHitCore({ 115, 15 }, true), PxView::FindPxView(extra));
        EXPECT_EQ(reportsOfEmptyChildren(reports), 1);
    }
    {
        const ReportLog reports;
        EXPECT_TRUE(view->SubtreeContainsKeyboardFocus(true)) << "through the child that it holds for accessibility";
        EXPECT_EQ(reportsOfEmptyChildren(reports), 1);
    }
    {
        const ReportLog reports;
        Ref<AXUIElementRef> focused;
        EXPECT_EQ(view->GetAccessibleChildAtFocusSelf(0, focused.Out()), noErr);
        // The result is an accessibility element, so it is led back to its object before it is
        // compared with the view.
        EXPECT_EQ(AXUIElementGetPxObject(focused), reinterpret_cast<PxObjectRef>(extra));
        EXPECT_EQ(reportsOfEmptyChildren(reports), 1);
    }
    // The empty place was added by hand, so it is taken out by hand before the views are torn
    // down.
    view->RemoveExtraAccessibleChild(nullptr);
}
