// The modal loop with the standard filter: the dialog manager's keys, clicks, time-outs and the edit commands.
#include "DialogTest.h"

#include "Support/FreshProcess.h"

namespace {

// Top, left, bottom, right in the dialog's coordinates, as for the other rectangles here.
constexpr Rect kOK { 160, 230, 180, 300 };
constexpr Rect kCancel { 160, 140, 180, 210 };
constexpr Rect kCheck { 120, 20, 136, 200 };
constexpr Rect kField { 40, 60, 56, 300 };
constexpr Rect kSecondField { 70, 60, 86, 300 };
constexpr SInt16 kModalProcID = 1, kMovableModalProcID = 5;

// A test queues keys, clicks and waits on fDesk first, and RunModal then plays them while the
// modal loop runs. A script therefore has to end with something that presses a button, or with a
// time-out that does.
class ModalDialogTest : public DialogTest {
protected:
    DialogRef MakeForm()
    {
        // The order of the Add calls fixes the item numbers that the tests use: 1 is OK, 2 Cancel,
        // 3 the first field, 4 the check box and 5 the second field.
        const DialogRef dialog = Make(ItemListWriter()
                                          .Add(kButtonItemKind, kOK, "OK")
                                          .Add(kButtonItemKind, kCancel, "Cancel")
                                          .Add(kEditTextItemKind, kField, "one")
                                          .Add(kCheckBoxItemKind, kCheck, "Check")
                                          .Add(kEditTextItemKind, kSecondField, "two"));
        SetDialogDefaultItem(dialog, 1);
        SetDialogCancelItem(dialog, 2);
        return dialog;
    }

    /// Runs the loop while the script plays, again after each hit in a field or the check box, as an application
    /// does.
    DialogItemIndex RunModal(ModalFilterUPP inFilter = nullptr)
    {
        // In the form the buttons are items 1 and 2, so a hit of 3, 4 or 5 runs the loop again and
        // a button ends it. Starting from 0 also ends it if ModalDialog returns without setting a
        // hit.
        DialogItemIndex hit = 0;
        fDesk.Run([&] {
            do
                ModalDialog(inFilter, &hit);
            while (hit > 2);
        });
        return hit;
    }

    static std::string FieldText(DialogRef inDialog, SInt16 inItem) { return ItemText(inDialog, inItem); }
};

}

TEST_F(ModalDialogTest, WithoutADialogInFrontTheLoopReturnsAtOnce)
{
    // An arbitrary value that no item has, to show that the loop leaves the hit untouched when it
    // has no dialog.
    DialogItemIndex hit = 77;
    const ReportLog log;
    ModalDialog(nullptr, &hit);
    EXPECT_EQ(hit, 77);
}

TEST_F(ModalDialogTest, ADialogInAWindowOfAnotherKindIsReportedInTheWordsOfTheCheckAndStillRuns)
{
    const DialogRef dialog = MakeForm();
    SetWindowKind(GetDialogWindow(dialog), kApplicationWindowKind);
    // The log must exist before the call whose reports it is to collect.
    const ReportLog log;
    DialogItemIndex hit = 0;
    // The filter claims the first event it is given and names item 4, so the loop returns without
    // any script.
    ModalDialog(
        [](DialogRef, EventRecord*, DialogItemIndex* outHit) -> Boolean {
            *outHit = 4;
            return true;
        },
        &hit);
    EXPECT_EQ(hit, 4);
    EXPECT_TRUE(std::ranges::any_of(log.Reports(),
        [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: IsDialogKind( dialogWindow )"; }));
}

TEST_F(ModalDialogTest, ReturnAndEscapePressTheDefaultAndTheCancelButtons)
{
    // Command-period counts as cancel just as Escape does, so both give item 2.
    const struct {
        UInt16 key;
        DwSEventFlags modifiers;
        DialogItemIndex hit;
    } cases[] = {
        { kVirtualKeyReturn, 0, 1 },
        { kVirtualKeyEscape, 0, 2 },
        { kVirtualKeyPeriod, kDwSFlagCommand, 2 },
    };
    for (const auto& c : cases) {
        const DialogRef dialog = MakeForm();
        fDesk.Key(c.key, c.modifiers);
        EXPECT_EQ(RunModal(), c.hit) << c.key;
        // The form is disposed of inside the loop, so the next case starts with only its own form
        // in front.
        DisposeDialog(dialog);
        Forget(dialog);
    }
}

TEST_F(ModalDialogTest, ReturnDoesNothingWhenTheDefaultItemIsNoPushButtonOrIsDisabled)
{
    const DialogRef dialog = MakeForm();
    // Item 4 is the check box, which cannot be the default. The refusal still has an effect on the
    // old default button, as the checks below show.
    EXPECT_EQ(SetDialogDefaultItem(dialog, 4), paramErr);
    // The former default button lost its role, and the default item stays.
    Boolean isDefault = true;
    ControlRef ok = nullptr;
    GetDialogItemAsControl(dialog, 1, &ok);
    GetControlData(ok, kControlNoPart, 'dflt', sizeof(isDefault), &isDefault, nullptr);
    EXPECT_FALSE(isDefault);
    EXPECT_EQ(GetDialogDefaultItem(dialog), 1);
    // The first call gives the button its role back. The second shows that naming the current
    // default again is no error.
    EXPECT_EQ(SetDialogDefaultItem(dialog, 1), noErr);
    EXPECT_EQ(SetDialogDefaultItem(dialog, 1), noErr);

    // A default button made inactive makes its item disabled, which Return then leaves alone.
    fDesk.Then([&] { HiliteControl(ok, kControlInactivePart); }).Wait(1).Key(kVirtualKeyReturn).Key(kVirtualKeyEscape);
    // Had Return pressed the inactive button, the hit would be 1. The Escape after it gives the
    // loop its end.
    EXPECT_EQ(RunModal(), 2);
    DialogItemType type = 0;
    ItemHandle(dialog, 1, &type);
    // Making the control inactive shows in the item's type as the disable bit, added to the
    // unchanged kind.
    EXPECT_EQ(type, kButtonItemKind | kItemDisableBit);
}

TEST_F(ModalDialogTest, KeysAreTypedIntoTheOpenFieldAndTabMovesToTheNextOne)
{
    const DialogRef dialog = MakeForm();
    // An end of 32767 reaches past any text here and so selects the whole field. The typed "x"
    // then replaces "one" instead of being added to it.
    SelectDialogItemText(dialog, 3, 0, 32767);
    fDesk.Type("x").Key(kVirtualKeyTab).Type("y").Key(kVirtualKeyEscape);
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(FieldText(dialog, 3), "x");
    EXPECT_EQ(FieldText(dialog, 5), "y");
    // Tab went from item 3 to item 5, passing over the check box between them.
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 5);
}

TEST_F(ModalDialogTest, TabGoesRoundFromTheLastFieldToTheFirstAndLeavesALoneFieldOpen)
{
    const DialogRef dialog = MakeForm();
    // The caret is put in the last field, so Tab has to wrap round to item 3.
    SelectDialogItemText(dialog, 5, 0, 0);
    fDesk.Key(kVirtualKeyTab).Type("z").Key(kVirtualKeyEscape);
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
    EXPECT_EQ(FieldText(dialog, 3), "z") << "the whole text of the field that Tab opens is selected";

    const DialogRef lone = Make(ItemListWriter()
                                    .Add(kButtonItemKind, kOK, "OK")
                                    .Add(kButtonItemKind, kCancel, "Cancel")
                                    .Add(kEditTextItemKind, kField, "a"));
    SetDialogCancelItem(lone, 2);
    // The caret stands after the "a". If Tab selected the text again, the "b" would replace it and
    // the field would read "b" rather than "ab".
    SelectDialogItemText(lone, 3, 1, 1);
    fDesk.Key(kVirtualKeyTab).Type("b").Key(kVirtualKeyEscape);
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(GetDialogKeyboardFocusItem(lone), 3);
    EXPECT_EQ(FieldText(lone, 3), "ab") << "Tab leaves a lone field as it was";
}

TEST_F(ModalDialogTest, CommandAllSelectsTheFieldAndTheFunctionKeysEdit)
{
    const DialogRef dialog = MakeForm();
    // An empty selection at the start, so that the range of 0 to 3 found below can only come from
    // Command-A.
    SelectDialogItemText(dialog, 3, 0, 0);
    fDesk.Key(kVirtualKeyA, kDwSFlagCommand).Key(kVirtualKeyEscape);
    EXPECT_EQ(RunModal(), 2);
    const TEHandle record = GetDialogTextEditHandle(dialog);
    EXPECT_EQ((**record).selStart, 0);
    EXPECT_EQ((**record).selEnd, 3);

    // Copies the "one" that Command-A left selected. F4 then pastes it at the caret after "two",
    // which gives "twoone".
    DialogCopy(dialog);
    SelectDialogItemText(dialog, 5, 3, 3);
    fDesk.Key(kVirtualKeyF4).Key(kVirtualKeyEscape);
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(FieldText(dialog, 5), "twoone");
    DialogCut(dialog);
    // The whole field is selected again, so the delete empties it whatever the cut before it has
    // left.
    SelectDialogItemText(dialog, 5, 0, 32767);
    DialogDelete(dialog);
    EXPECT_EQ(FieldText(dialog, 5), "");
}

TEST_F(ModalDialogTest, AClickOnAButtonIsItsHitAndAClickOutsideBeeps)
{
    const DialogRef dialog = MakeForm();
    // The count may already include beeps from earlier, so only the difference is checked.
    const UInt32 beeps = GetSysBeepCount();
    // A Point is vertical first: 500 down and 700 across, outside the dialog. That click must beep
    // without ending the loop, and the one on Cancel ends it.
    fDesk.Click(Point { 500, 700 }).Click(InItem(dialog, 2));
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(GetSysBeepCount() - beeps, 1u);
}

// Only a dialog that handles its own moves may be moved by its title bar; the title bar of any other beeps, even
// where the window server would drag it by itself.
TEST_F(ModalDialogTest, AClickOnTheTitleBarMovesOnlyADialogThatHandlesItsMovesAndOtherwiseBeeps)
{
    // Each kind of dialog runs with and without dragging by the window server, and the number of
    // beeps must depend on the flags alone.
    const struct {
        UInt32 flags;
        bool serverDrags;
        UInt32 beeps;
    } cases[] = {
        { kDialogFlagsHandleMovableModal, false, 0 },
        { kDialogFlagsHandleMovableModal, true, 0 },
        { kDialogFlagsUseThemeBackground, false, 1 },
        { kDialogFlagsUseThemeBackground, true, 1 },
    };
    for (const auto& c : cases) {
        const DialogRef dialog =
            Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK").Add(kButtonItemKind, kCancel, "Cancel"), c.flags,
                kMovableModalProcID);
        SetDialogCancelItem(dialog, 2);
        const WindowRef window = GetDialogWindow(dialog);
        if (c.serverDrags) {
            ASSERT_EQ(ChangeWindowAttributes(window, kWindowAsyncDragAttribute, 0), noErr);
        }
        Rect title {};
        ASSERT_EQ(GetWindowBounds(window, kWindowTitleBarRgn, &title), noErr);
        // The middle of the title bar's height, 5 in from its left edge.
        const Point inTitle { SInt16((title.top + title.bottom) / 2), SInt16(title.left + 5) };
        WindowRef found = nullptr;
        // Makes sure that the point really lies in this window's title bar. Otherwise a beep could
        // come from a click that missed the dialog altogether.
        ASSERT_EQ(FindWindow(inTitle, &found), inDrag);
        ASSERT_EQ(found, window);

        const UInt32 before = GetSysBeepCount();
        // Both places are worked out now, before the script runs, so the click on Cancel relies on
        // the title bar click leaving the dialog where it is.
        fDesk.Click(inTitle).Click(InItem(dialog, 2));
        EXPECT_EQ(RunModal(), 2);
        EXPECT_EQ(GetSysBeepCount() - before, c.beeps) << c.flags << " " << c.serverDrags;
        DisposeDialog(dialog);
        Forget(dialog);
    }
}

TEST_F(ModalDialogTest, ATimeOutPressesItsItemAfterTheIdleSecondsAndAKeyRestartsIt)
{
    const DialogRef dialog = MakeForm();
    SInt16 item = 0;
    // The 9 is a marker: a dialog without a time-out must return the error and leave the value
    // alone.
    UInt32 seconds = 0, remaining = 9;
    EXPECT_EQ(GetDialogTimeout(dialog, &item, &seconds, &remaining), kDialogNoTimeoutErr);
    EXPECT_EQ(remaining, 9u);
    ASSERT_EQ(SetDialogTimeout(dialog, 2, 5), noErr);
    ASSERT_EQ(GetDialogTimeout(dialog, &item, &seconds, nullptr), noErr);
    EXPECT_EQ(item, 2);
    EXPECT_EQ(seconds, 5u);
    UInt32 start = 0;
    GetDateTime(&start);
    // The key at 3 seconds restarts the 5 seconds, so the time-out falls at 8, while the script is
    // still in its last wait, which lasts until 10. Without the restart it would fire at 5, and
    // the check for at least 8 would fail.
    fDesk.Wait(3).Type("k").Wait(7);
    EXPECT_EQ(RunModal(), 2);
    UInt32 end = 0;
    GetDateTime(&end);
    EXPECT_GE(end - start, 8u);
    // A time of 0 seconds removes the time-out, after which asking for it gives the same error as
    // before one was set.
    EXPECT_EQ(SetDialogTimeout(dialog, 2, 0), noErr);
    EXPECT_EQ(GetDialogTimeout(dialog, nullptr, nullptr, nullptr), kDialogNoTimeoutErr);
}

TEST_F(ModalDialogTest, ATimeOutSetAfterALongIdleStillWaitsItsSeconds)
{
    const DialogRef dialog = MakeForm();
    // The desk runs for 20 seconds without a modal loop. A time-out counted from the last user
    // action, rather than from when it is set, would already have run out.
    fDesk.Wait(20).Run();
    UInt32 start = 0;
    GetDateTime(&start);
    ASSERT_EQ(SetDialogTimeout(dialog, 1, 4), noErr);
    UInt32 remaining = 0;
    ASSERT_EQ(GetDialogTimeout(dialog, nullptr, nullptr, &remaining), noErr);
    // One second less is allowed, because the clock may pass into the next second between the two
    // calls.
    EXPECT_GE(remaining, 3u) << "the whole wait is still to come";
    EXPECT_LE(remaining, 4u);
    // Nothing is scripted, so only the time-out can press item 1 and end the loop.
    EXPECT_EQ(RunModal(), 1);
    UInt32 end = 0;
    GetDateTime(&end);
    EXPECT_GE(end - start, 4u);
}

TEST_F(ModalDialogTest, TheEventMaskIsTheDefaultUnlessOneIsSet)
{
    const DialogRef dialog = MakeForm();
    EventMask mask = 0;
    GetModalDialogEventMask(dialog, &mask);
    EXPECT_EQ(mask, 0x817E);
    EXPECT_EQ(SetModalDialogEventMask(dialog, everyEvent), noErr);
    // The mask is read back after being set, which shows that the dialog's own mask takes the
    // place of the default.
    GetModalDialogEventMask(dialog, &mask);
    EXPECT_EQ(mask, everyEvent);
    const ReportLog log;
    EXPECT_EQ(SetModalDialogEventMask(nullptr, 0), paramErr);
}

TEST_F(ModalDialogTest, AMovableModalDialogThatHandlesItsMovesTakesEveryEvent)
{
    // Both the movable window definition and the flag for handling moves are needed. The last two
    // cases each lack one of them and keep the default mask.
    const struct {
        SInt16 procID;
        UInt32 flags;
        EventMask mask;
    } cases[] = {
        { kMovableModalProcID, kDialogFlagsHandleMovableModal, 0xFFFF },
        { kMovableModalProcID, kDialogFlagsUseThemeBackground, 0x817E },
        { kModalProcID, kDialogFlagsHandleMovableModal, 0x817E },
    };
    for (const auto& c : cases) {
        const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK"), c.flags, c.procID);
        EventMask mask = 0;
        EXPECT_EQ(GetModalDialogEventMask(dialog, &mask), noErr);
        EXPECT_EQ(mask, c.mask) << c.procID << " " << c.flags;
    }
}

TEST_F(ModalDialogTest, TheStandardFilterTurnsOnlyAKeyDownReturnIntoTheDefaultItem)
{
    const DialogRef dialog = MakeForm();
    // A record carries the key's code as well as its character: once a keyboard layout is cached, the cancel test
    // reads the code alone.
    const auto event = [&](EventKind inWhat, UInt16 inKey, UInt8 inCharacter, EventModifiers inModifiers = 0) {
        // The shift binds before the bitwise or, so the key code lands above the character: for
        // Return, the 13 stays in the low bits.
        const uintptr_t message = static_cast<uintptr_t>(inKey) << kKeyCodeShift | inCharacter;
        return EventRecord { inWhat, message, 0, {}, inModifiers };
    };
    // Each key is paired with a near miss. A Return that repeats while held is not a hit and
    // neither is a period without Command, while Escape cancels with or without Command.
    const struct {
        EventRecord event;
        bool hit;
        DialogItemIndex item;
    } cases[] = {
        { event(keyDown, kVirtualKeyReturn, 13), true, 1 },
        { event(keyDown, kVirtualKeyKeypadEnter, 3), true, 1 },
        { event(autoKey, kVirtualKeyReturn, 13), false, 0 },
        { event(keyDown, kVirtualKeyEscape, 27), true, 2 },
        { event(keyDown, kVirtualKeyPeriod, '.', cmdKey), true, 2 },
        { event(keyDown, kVirtualKeyEscape, 27, cmdKey), true, 2 },
        { event(keyDown, kVirtualKeyPeriod, '.'), false, 0 },
    };
    for (const auto& c : cases) {
        // The filter takes a pointer to an event it may change, and the cases are const, so it is
        // given a copy.
        EventRecord record = c.event;
        // Starts at 0, so an event that the filter turns down must leave it at 0 to match its
        // case.
        DialogItemIndex item = 0;
        EXPECT_EQ(StdFilterProc(dialog, &record, &item), c.hit) << record.what << " " << record.message;
        EXPECT_EQ(item, c.item) << record.what << " " << record.message;
    }
    EventRecord record = event(autoKey, kVirtualKeyEscape, 27);
    // A repeating Escape is still a cancel event to IsUserCancelEvent, unlike the repeating Return
    // that the filter refuses above.
    EXPECT_TRUE(IsUserCancelEvent(&record));
}

TEST_F(ModalDialogTest, DialogSelectClaimsClicksInTheContentOnly)
{
    const DialogRef dialog = MakeForm();
    EventRecord inside { mouseDown, 0, 0, InItem(dialog, 1), 0 };
    EXPECT_TRUE(IsDialogEvent(&inside));
    EventRecord outside { mouseDown, 0, 0, { 5, 5 }, 0 };
    EXPECT_FALSE(IsDialogEvent(&outside));
    // An update event names its window in the message field, not by a place on the screen.
    EventRecord update { updateEvt, reinterpret_cast<uintptr_t>(GetDialogWindow(dialog)), 0, {}, 0 };
    DialogRef hitDialog = nullptr;
    DialogItemIndex hit = 0;
    EXPECT_TRUE(IsDialogEvent(&update));
    // The event belongs to the dialog, but handling it hits no item. DialogSelect therefore
    // returns false, and yet it fills in the dialog and sets the hit to -1.
    EXPECT_FALSE(DialogSelect(&update, &hitDialog, &hit));
    EXPECT_EQ(hitDialog, dialog);
    EXPECT_EQ(hit, -1);
}

TEST_F(ModalDialogTest, AClickInADialogOfViewsGoesToTheViewUnderItAndFocusesOnlyAViewThatTakesFocusOnClick)
{
    // The pane is item 3. The box and the field inside it are made later as plain views, so they
    // have no item numbers of their own.
    constexpr Rect kPane { 20, 20, 110, 300 };
    constexpr Rect kBoxInPane { 30, 30, 46, 200 };
    constexpr Rect kFieldInPane { 60, 30, 76, 200 };
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kButtonItemKind, kOK, "OK")
                                      .Add(kButtonItemKind, kCancel, "Cancel")
                                      .Add(kUserItemKind, kPane)
                                      .Add(kEditTextItemKind, { 120, 20, 136, 200 }, "field"),
        kDialogFlagsUseControlHierarchy);
    SetDialogCancelItem(dialog, 2);
    const WindowRef window = GetDialogWindow(dialog);
    ControlRef pane = nullptr, field = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, 3, &pane), noErr);
    ASSERT_EQ(GetDialogItemAsControl(dialog, 4, &field), noErr);
    // The second argument sets features and the third clears them. The pane has to allow subviews
    // before the two views are embedded in it.
    ASSERT_EQ(PxViewChangeFeatures(pane, kPxViewAllowsSubviews, 0), noErr);
    ControlRef box = nullptr, inner = nullptr;
    // The last flag before the result makes the box toggle itself when clicked, so a value of 1
    // afterwards shows that it tracked the click.
    ASSERT_EQ(CreateCheckBoxControl(window, &kBoxInPane, KYSTR("Inside"), 0, true, &box), noErr);
    ASSERT_EQ(CreateEditUnicodeTextControl(window, &kFieldInPane, KYSTR("inner"), false, nullptr, &inner), noErr);
    ASSERT_EQ(EmbedControl(box, pane), noErr);
    ASSERT_EQ(EmbedControl(inner, pane), noErr);

    const auto inView = [&](const Rect& inRect) {
        // A point 8 below and 8 right of the corner: for kBoxInPane that is 38, 38 in the dialog.
        // The script clicks in global coordinates, hence the conversion.
        Point where { static_cast<SInt16>(inRect.top + 8), static_cast<SInt16>(inRect.left + 8) };
        SkLocalToGlobalPoint(GetDialogPort(dialog), &where);
        return where;
    };
    fDesk.Click(inView(kBoxInPane)).Click(inView(kFieldInPane)).Click(InItem(dialog, 2));
    EXPECT_EQ(RunModal(), 2);
    EXPECT_EQ(GetControl32BitValue(box), 1) << "the check box was tracked";
    ControlRef focused = nullptr;
    GetKeyboardFocus(window, &focused);
    EXPECT_EQ(focused, inner);

    // This part needs the focus that the first run left in the inner field. The click on item 4
    // must not take it away.
    ASSERT_EQ(PxViewChangeFeatures(field, 0, kControlGetsFocusOnClick), noErr);
    fDesk.Click(InItem(dialog, 4)).Click(InItem(dialog, 2));
    EXPECT_EQ(RunModal(), 2);
    GetKeyboardFocus(window, &focused);
    EXPECT_EQ(focused, inner) << "a field that does not take focus on a click is clicked without it";
}

TEST_F(ModalDialogTest, ARefusedDefaultOrCancelItemTakesTheMarkOnlyFromAButton)
{
    // Each setter is paired with the flag bit of its role, so the same checks run for both.
    const struct {
        OSStatus (*set)(DialogRef, DialogItemIndex);
        UInt32 mark;
    } cases[] = { { SetDialogDefaultItem, 0x20 }, { SetDialogCancelItem, 0x10 } };
    for (const auto& c : cases) {
        // The default item is the static text 1 and there is no cancel item: neither is a button to take it from.
        const DialogRef dialog =
            Make(ItemListWriter().Add(kStaticTextItemKind, kField, "one").Add(kStaticTextItemKind, kCheck, "two"));
        // The mark is set by hand without a button that holds it, and the refused call must leave
        // exactly this value behind.
        __SetDialogFlags(dialog, c.mark);
        EXPECT_EQ(c.set(dialog, 2), paramErr);
        UInt32 flags = 0;
        __GetDialogFlags(dialog, &flags);
        EXPECT_EQ(flags, c.mark);
    }
    const DialogRef form = MakeForm();
    // Here the old default is a real button, so the refused call does clear the bit.
    EXPECT_EQ(SetDialogDefaultItem(form, 4), paramErr);
    UInt32 flags = 0;
    __GetDialogFlags(form, &flags);
    EXPECT_EQ(flags & 0x20, 0U) << "the OK button lost its role";
}

TEST_F(ModalDialogTest, ADialogThatTracksTheCursorShowsTheIBeamOverAFieldOnly)
{
    EXPECT_EQ(SetDialogTracksCursor(nullptr, true), paramErr);
    const DialogRef dialog = MakeForm();
    ASSERT_EQ(SetDialogTracksCursor(dialog, true), noErr);
    const auto cursorAt = [&](Point inWhere) {
        // The pointer is moved and the desk run first, so that it is already in place when the
        // filter gets the idle event. Only after that is the current cursor read.
        fDesk.MoveTo(inWhere).Run();
        EventRecord idle { nullEvent, 0, 0, inWhere, 0 };
        DialogItemIndex item = 0;
        // An idle event may change the cursor but is never a hit.
        EXPECT_FALSE(StdFilterProc(dialog, &idle, &item));
        DwSCursorID cursor = kDwSCursorArrow;
        DwSGetCurrentCursor(GetDwSConnectionID(), &cursor, nullptr, nullptr);
        return cursor;
    };
    // Fields and other items take turns, so each arrow found has to be set anew after an I-beam
    // and cannot be left over from the start.
    EXPECT_NE(cursorAt(InItem(dialog, 3)), kDwSCursorArrow) << "over the edit field";
    EXPECT_EQ(cursorAt(InItem(dialog, 1)), kDwSCursorArrow) << "over the button";
    EXPECT_NE(cursorAt(InItem(dialog, 5)), kDwSCursorArrow) << "over the second field";
    EXPECT_EQ(cursorAt(InItem(dialog, 4)), kDwSCursorArrow) << "over the check box";
}

TEST_F(ModalDialogTest, TheEditCommandsOfADialogOfViewsGoToItsFocusedField)
{
    const DialogRef dialog = Make(ItemListWriter()
                                      .Add(kButtonItemKind, kOK, "OK")
                                      .Add(kEditTextItemKind, kField, "one")
                                      .Add(kEditTextItemKind, kSecondField, "two"),
        kDialogFlagsUseControlHierarchy);
    // Selecting text in an item also makes it the focused field, and that decides where the next
    // edit command goes.
    SelectDialogItemText(dialog, 2, 0, 32767);
    DialogCopy(dialog);
    EXPECT_EQ(FieldText(dialog, 2), "one");
    // The caret stands after "two", so the paste gives "twoone". Cutting 0 to 3 from that then
    // leaves "one".
    SelectDialogItemText(dialog, 3, 3, 3);
    DialogPaste(dialog);
    EXPECT_EQ(FieldText(dialog, 3), "twoone");
    SelectDialogItemText(dialog, 3, 0, 3);
    DialogCut(dialog);
    EXPECT_EQ(FieldText(dialog, 3), "one");
    SelectDialogItemText(dialog, 2, 0, 32767);
    DialogDelete(dialog);
    EXPECT_EQ(FieldText(dialog, 2), "");
    EXPECT_EQ(FieldText(dialog, 3), "one") << "only the focused field changes";
}

// The loop leaves the application modal after it returns, so that the application may run it again; hiding the
// dialog ends that.
TEST_F(ModalDialogTest, TheModalStateThatTheLoopBeginsLastsUntilTheDialogIsHidden)
{
    constexpr SInt16 kDocumentProcID = 0;
    constexpr MenuID kMenuID = 300;
    constexpr MenuCommand kCommand = 'one ';
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    AppendMenuItemTextWithKyString(menu, KYSTR("One"), 0, kCommand, nullptr);
    // The menu goes into the menu bar before the dialog runs, so that the modal state applies to
    // it.
    InsertMenu(menu, 0);
    const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK"), 0, kDocumentProcID);
    // Return presses item 1 although no default item is set here, since that is what a new dialog
    // starts with.
    fDesk.Key(kVirtualKeyReturn);
    EXPECT_EQ(RunModal(), 1);
    EXPECT_FALSE(IsMenuCommandEnabled(menu, kCommand)) << "the menus stay disabled after the loop";
    // The loop has already returned, so hiding the window is the only step between the disabled
    // and the enabled command.
    HideWindow(GetDialogWindow(dialog));
    EXPECT_TRUE(IsMenuCommandEnabled(menu, kCommand));
    // Taken out of the menu bar before it is disposed of, so the bar does not keep a menu that is
    // gone.
    DeleteMenu(kMenuID);
    DisposeMenu(menu);
}

TEST_F(ModalDialogTest, AnActivateEventActivatesOrDeactivatesTheViewsOfADialogOfViews)
{
    const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK"), kDialogFlagsUseControlHierarchy);
    ControlRef button = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(dialog, 1, &button), noErr);
    EventRecord event {};
    event.what = activateEvt;
    event.message = reinterpret_cast<uintptr_t>(GetDialogWindow(dialog));
    // Deactivation is tried both at the start and after an activation, so the button has to follow
    // each event and not just the first.
    for (const bool active : { false, true, false }) {
        // Both directions use the same event kind, and this modifier bit alone tells them apart.
        event.modifiers = active ? EventModifiers { activeFlag } : EventModifiers { 0 };
        DialogRef hitDialog = nullptr;
        DialogItemIndex hit = 0;
        EXPECT_FALSE(DialogSelect(&event, &hitDialog, &hit));
        // As with an update event, the dialog handles the event without any item being hit.
        EXPECT_EQ(hit, -1);
        EXPECT_EQ(IsControlActive(button) != 0, active) << "after an activate event with active " << active;
    }
}

TEST_F(ModalDialogTest, AClickOnACheckBoxOrRadioButtonItemIsItsHitAndLeavesItsValueToTheApplication)
{
    for (const DialogItemType kind : { kCheckBoxItemKind, kRadioButtonItemKind }) {
        // There is no Cancel button here: item 2 is the check box or the radio button itself.
        const DialogRef dialog = Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK").Add(kind, kCheck, "Choice"));
        ControlRef choice = nullptr;
        ASSERT_EQ(GetDialogItemAsControl(dialog, 2, &choice), noErr);
        DialogItemIndex hit = 0;
        fDesk.Click(InItem(dialog, 2));
        fDesk.Run([&] { ModalDialog(nullptr, &hit); });
        EXPECT_EQ(hit, 2) << "kind " << kind;
        // The click is reported, but the value stays 0. A self-toggling check box, like the one
        // embedded in a pane in an earlier test, would read 1.
        EXPECT_EQ(GetControl32BitValue(choice), 0) << "kind " << kind;
        DisposeDialog(dialog);
        Forget(dialog);
    }
}

TEST_F(ModalDialogTest, AClickOnAnotherFieldWhileADeadKeyIsShownDropsTheAccentAndTheNextKeyGoesThere)
{
    constexpr UInt16 kKeyE = 14;
    // This reference constant, given when the dialog is created, is what asks for inline input.
    // IsTSMTEDialog confirms below that it was recognised.
    constexpr PxRefCon kInlineInputRefCon = 'tmTE';
    const Handle items = ItemListWriter()
                             .Add(kButtonItemKind, kOK, "OK")
                             .Add(kEditTextItemKind, kField, "one")
                             .Add(kEditTextItemKind, kSecondField, "two")
                             .MakeHandle();
    const DialogRef dialog = NewDialog(
        nullptr, &kBounds, CountedString("Dialog"), true, kModalProcID, kInFront, false, kInlineInputRefCon, items);
    ASSERT_NE(dialog, nullptr);
    // NewDialog is called directly here for the sake of that constant, so the dialog is added to
    // the fixture's list by hand.
    fDialogs.push_back(dialog);
    ASSERT_TRUE(IsTSMTEDialog(dialog));
    SelectDialogItemText(dialog, 2, 0, 0);
    // The accent that the dead key shows in the first field is pending input: the click on the second field ends it
    // first, and then moves the focus there.
    fDesk.Key(kKeyE, kDwSFlagOption).Click(InItem(dialog, 3)).Type("z").Click(InItem(dialog, 1));
    DialogItemIndex hit = 0;
    // RunModal would not do, because it stops at a hit of 2, which is a text field in this dialog.
    // This loop goes on until the OK button is hit.
    fDesk.Run([&] {
        do
            ModalDialog(nullptr, &hit);
        while (hit != 1);
    });
    // The accent was never confirmed, so the first field has its old text with nothing added.
    EXPECT_EQ(ItemText(dialog, 2), "one");
    EXPECT_EQ(GetDialogKeyboardFocusItem(dialog), 3);
    // Only the presence of the "z" is checked, since its place depends on where the click puts the
    // caret in "two".
    EXPECT_NE(ItemText(dialog, 3).find('z'), std::string::npos) << ItemText(dialog, 3);
}

TEST_F(ModalDialogTest, ADialogWithoutInlineInputUsesTheBottomLineWindowWhileItRunsInAnApplicationNewToTextInput)
{
    // The process has not used text services before the dialog, so that it has no state of the window to read yet.
    if (RanInFreshProcess())
        return;
    const DialogRef dialog =
        Make(ItemListWriter().Add(kButtonItemKind, kOK, "OK").Add(kEditTextItemKind, kField, "one"));
    // Static, because the filter is a plain function pointer: a lambda that captured a local
    // variable could not be converted to one.
    static bool sUsedWhileRunning = false;
    const ModalFilterUPP filter = [](DialogRef, EventRecord* ioEvent, DialogItemIndex*) -> Boolean {
        // The state is read at the click on OK, a moment when the loop is certain to be running.
        if (ioEvent->what == mouseDown)
            sUsedWhileRunning = GetUseInputWindowState(nullptr);
        // Returning false passes the click on to the dialog, which then hits the button and ends
        // the loop.
        return false;
    };
    fDesk.Click(InItem(dialog, 1));
    DialogItemIndex hit = 0;
    fDesk.Run([&] { ModalDialog(filter, &hit); });
    EXPECT_EQ(hit, 1);
    EXPECT_TRUE(sUsedWhileRunning);
    DisposeDialog(dialog);
    Forget(dialog);
    // The state is read again only after the dialog is gone, and the bottom-line window must no
    // longer be in use.
    EXPECT_FALSE(GetUseInputWindowState(nullptr));
}
