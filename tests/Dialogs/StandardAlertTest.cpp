// Standard alerts and sheets made from the library's design file: their items, buttons, layout, runs and commands.
#include "DialogTest.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/SpeechSynthesiser.h"
#include "Windows/Source/WindowSystemProperties.h"

namespace {

// Tests begin with the library's default parameters, change the fields they are about, and read
// the finished alert back through its items, controls and window property.
class StandardAlertTest : public DialogTest {
protected:
    static AlertStdKyStringAlertParamRec Params()
    {
        AlertStdKyStringAlertParamRec params {};
        EXPECT_EQ(GetStandardAlertDefaultParams(&params, kStdKyStringAlertVersionOne), noErr);
        return params;
    }

    // A failed creation is recorded but does not stop the test, and null comes back, so callers
    // assert the result before they use it. A null explanation leaves its text item out: the alert
    // then has five items instead of six.
    DialogRef MakeAlert(const AlertStdKyStringAlertParamRec& inParams, KyStringRef inExplanation = nullptr,
        AlertType inType = kAlertNoteAlert)
    {
        DialogRef alert = nullptr;
        EXPECT_EQ(CreateStandardAlert(inType, KYSTR("Save the changes?"), inExplanation, &inParams, &alert), noErr);
        return alert;
    }

    static ControlRef View(DialogRef inDialog, SInt16 inItem)
    {
        ControlRef view = nullptr;
        GetDialogItemAsControl(inDialog, inItem, &view);
        return view;
    }

    // The copied title belongs to the caller, so Adopted takes it over and it is released on
    // return. A control that gives no title reads as an empty string.
    static std::string Title(ControlRef inView)
    {
        KyStringRef title = nullptr;
        CopyControlTitleAsKyString(inView, &title);
        const Ref<KyStringRef> owned = Adopted(title);
        return owned != nullptr ? ToStdString(owned) : std::string();
    }

    // The buffer has room for 255 bytes of UTF-8 and a terminator, which is ample for the titles
    // compared here.
    static std::string ToStdString(KyStringRef inString)
    {
        char text[256] {};
        KyStringGetCString(inString, text, sizeof(text), kKyStringEncodingUTF8);
        return text;
    }

    // The property holds the alert type, or -1 for a type without an icon. The starting 0 remains
    // if the property cannot be read, so that case is not mistaken for -1.
    static SInt16 IconID(DialogRef inDialog)
    {
        SInt16 id = 0;
        GetWindowSystemProperty(GetDialogWindow(inDialog), 'dlrt', sizeof(id), nullptr, &id);
        return id;
    }
};

}

TEST_F(StandardAlertTest, BadButtonChoicesAreRefused)
{
    // Buttons are numbered 1 to 3, so 4 is refused, and one button cannot be both default and
    // cancel. Button 2 may be the default only if it has a text. The last row is accepted although
    // no other text is set, so the cancel choice is not held to that rule.
    const struct {
        SInt16 defaultButton;
        SInt16 cancelButton;
        bool cancelText;
        OSStatus status;
    } cases[] = {
        { 4, 0, true, paramErr },
        { 1, 1, true, paramErr },
        { 2, 0, false, paramErr },
        { 2, 1, true, noErr },
        { 1, 3, false, noErr },
    };
    for (const auto& c : cases) {
        // Each row starts from fresh defaults, so no choice carries over from the row before.
        AlertStdKyStringAlertParamRec params = Params();
        params.defaultButton = c.defaultButton;
        params.cancelButton = c.cancelButton;
        params.cancelText = c.cancelText ? kAlertDefaultKyStringText : nullptr;
        DialogRef alert = nullptr;
        EXPECT_EQ(CreateStandardAlert(kAlertNoteAlert, KYSTR("Text"), nullptr, &params, &alert), c.status)
            << c.defaultButton << " " << c.cancelButton;
        if (alert != nullptr)
            DisposeDialog(alert);
    }
    const ReportLog log;
    EXPECT_EQ(GetStandardAlertDefaultParams(nullptr, 1), paramErr);
    AlertStdKyStringAlertParamRec params {};
    EXPECT_EQ(GetStandardAlertDefaultParams(&params, 2), paramErr);
}

TEST_F(StandardAlertTest, TheItemsAreTheButtonsThenTheTexts)
{
    AlertStdKyStringAlertParamRec params = Params();
    params.cancelText = kAlertDefaultKyStringText;
    params.cancelButton = kStdAlertCancelButton;
    const DialogRef alert = MakeAlert(params, KYSTR("Your changes are lost otherwise."));
    ASSERT_NE(alert, nullptr);
    fDialogs.push_back(alert);
    // Four buttons and two texts make six. The buttons count even when they are not asked for,
    // which keeps the item numbers of the texts the same in every alert.
    EXPECT_EQ(CountDITL(alert), 6);
    for (const SInt16 item : { kStdAlertOKButton, kStdAlertCancelButton, kStdAlertOtherButton, kStdAlertHelpButton }) {
        DialogItemType type = 0;
        ItemHandle(alert, item, &type);
        // The low seven bits hold the kind of item. The top bit marks a disabled item and is
        // masked off, so the check holds either way.
        EXPECT_EQ(type & 0x7F, kButtonItemKind) << item;
    }
    for (const SInt16 item : { kStdAlertMainText, kStdAlertDescText }) {
        DialogItemType type = 0;
        ItemHandle(alert, item, &type);
        EXPECT_EQ(type & 0x7F, kStaticTextItemKind) << item;
    }
    EXPECT_EQ(GetDialogDefaultItem(alert), 1);
    EXPECT_EQ(GetDialogCancelItem(alert), 2);
    // A button without a text, or a help button not asked for, still exists as an item and is
    // merely hidden.
    EXPECT_FALSE(IsControlVisible(View(alert, kStdAlertOtherButton)));
    EXPECT_FALSE(IsControlVisible(View(alert, kStdAlertHelpButton)));
    EXPECT_EQ(IconID(alert), kAlertNoteAlert);
    // The icon is a control of the window but not one of the six items, so it is looked up by its
    // control ID.
    ControlRef icon = nullptr;
    const ControlID iconID { 'icon', 1 };
    EXPECT_EQ(GetControlByID(GetDialogWindow(alert), &iconID, &icon), noErr);
    // The cancel button ends 12 pixels left of OK.
    EXPECT_EQ(ItemRect(alert, kStdAlertCancelButton).right, ItemRect(alert, kStdAlertOKButton).left - 12);
}

TEST_F(StandardAlertTest, AnAlertTypeWithoutIconStoresNone)
{
    // Type 5 still makes an alert; it just has no icon to show. The count below is five because no
    // explanation is given.
    const DialogRef alert = MakeAlert(Params(), nullptr, 5);
    ASSERT_NE(alert, nullptr);
    fDialogs.push_back(alert);
    EXPECT_EQ(IconID(alert), -1);
    EXPECT_EQ(CountDITL(alert), 5);
}

TEST_F(StandardAlertTest, ALongOKTitleWidensItLeftwardsAndAShortOneNeverNarrowsIt)
{
    AlertStdKyStringAlertParamRec params = Params();
    const DialogRef plain = MakeAlert(params);
    ASSERT_NE(plain, nullptr);
    fDialogs.push_back(plain);
    const Rect usual = ItemRect(plain, kStdAlertOKButton);

    params.defaultText = KYSTR("Save All the Documents Now");
    const DialogRef wide = MakeAlert(params);
    fDialogs.push_back(wide);
    const Rect widened = ItemRect(wide, kStdAlertOKButton);
    // The right edge is the fixed one, so all the extra width of the long title shows up as a
    // smaller left coordinate.
    EXPECT_EQ(widened.right, usual.right);
    EXPECT_LT(widened.left, usual.left);
    EXPECT_EQ(Title(View(wide, kStdAlertOKButton)), "Save All the Documents Now");

    params.defaultText = KYSTR("Go");
    const DialogRef narrow = MakeAlert(params);
    fDialogs.push_back(narrow);
    // "Go" needs less room than the usual title, yet the left edge stays where it was: the usual
    // width is also the least one.
    EXPECT_EQ(ItemRect(narrow, kStdAlertOKButton).left, usual.left);
}

TEST_F(StandardAlertTest, ThreeButtonsKeepTheirGapAndTheWindowGrows)
{
    AlertStdKyStringAlertParamRec params = Params();
    // The short titles fit the usual window, so this alert is the baseline that the wider one is
    // measured against.
    params.cancelText = kAlertDefaultKyStringText;
    params.otherText = KYSTR("Later");
    const DialogRef usual = MakeAlert(params, KYSTR("Your changes will be lost."));
    ASSERT_NE(usual, nullptr);
    fDialogs.push_back(usual);
    params.cancelText = KYSTR("Cancel the Whole Operation");
    params.otherText = KYSTR("Don't Save Any of the Documents");
    const DialogRef spread = MakeAlert(params, KYSTR("Your changes will be lost."));
    ASSERT_NE(spread, nullptr);
    fDialogs.push_back(spread);

    const Rect other = ItemRect(spread, kStdAlertOtherButton);
    // Cancel and the other button must stay 46 pixels apart. If the long titles left only 16
    // pixels between them, the window would grow by the 30 that are lacking and no more.
    EXPECT_EQ(ItemRect(spread, kStdAlertCancelButton).left, other.right + 46) << "the gap is made up exactly";
    const SInt16 moved = ItemRect(spread, kStdAlertOKButton).right - ItemRect(usual, kStdAlertOKButton).right;
    EXPECT_GT(moved, 0) << "OK moves right";
    const auto widthOf = [](DialogRef inDialog) {
        const Rect bounds = BoundsOf(GetDialogPort(inDialog));
        return bounds.right - bounds.left;
    };
    // The same distance must appear in the window's width and in the right edges of both texts, so
    // the margins on the right are kept and the texts gain the new room.
    EXPECT_EQ(widthOf(spread) - widthOf(usual), moved);
    for (const SInt16 text : { kStdAlertMainText, kStdAlertDescText })
        EXPECT_EQ(ItemRect(spread, text).right - ItemRect(usual, text).right, moved) << text;
    // OK's left edge moves as far as its right edge did, so the button is shifted and not widened.
    EXPECT_EQ(ItemRect(spread, kStdAlertOKButton).left - ItemRect(usual, kStdAlertOKButton).left, moved);
}

TEST_F(StandardAlertTest, RunningPressesTheDefaultAndTheHelpButtonCanKeepTheAlert)
{
    DialogRef alert = MakeAlert(Params());
    ASSERT_NE(alert, nullptr);
    DialogItemIndex hit = 0;
    // The key press is set up before Run, because RunStandardAlert does not return until a button
    // has been hit.
    fDesk.Key(kVirtualKeyReturn);
    fDesk.Run([&] { EXPECT_EQ(RunStandardAlert(alert, nullptr, &hit), noErr); });
    EXPECT_EQ(hit, kStdAlertOKButton);
    // Running the alert also disposes of it, so it is neither added to fDialogs nor disposed of
    // here.
    EXPECT_EQ(GetDialogWindow(alert), nullptr);

    AlertStdKyStringAlertParamRec params = Params();
    params.helpButton = true;
    // With this flag a click on help still ends the run and reports the help item, but the alert
    // is left alive for its caller, who must dispose of it.
    params.flags = kStdAlertDoNotCloseOnHelp;
    alert = MakeAlert(params);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(IsControlVisible(View(alert, kStdAlertHelpButton)));
    EXPECT_EQ(ItemRect(alert, kStdAlertHelpButton).top, ItemRect(alert, kStdAlertOKButton).top);
    // The wait lets the alert get up and running before the click reaches its help button.
    fDesk.Wait(0.3).Then(
        [&] { EXPECT_EQ(PxViewSimulateClick(View(alert, kStdAlertHelpButton), kViewPartButton, 0, nullptr), noErr); });
    fDesk.Run([&] { RunStandardAlert(alert, nullptr, &hit); });
    EXPECT_EQ(hit, kStdAlertHelpButton);
    ASSERT_NE(GetDialogWindow(alert), nullptr);
    DisposeDialog(alert);
}

TEST_F(StandardAlertTest, ARunningAlertIsSpokenAfterItsDelayUnlessItIsAnsweredFirst)
{
    DialogItemIndex hit = 0;
    {
        // The inner block ends this synthesiser's life before the second one below is made.
        const SpeechSynthesiser speaker;
        const DialogRef alert = MakeAlert(Params(), KYSTR("Your changes will be lost."));
        ASSERT_NE(alert, nullptr);
        std::string spoken;
        // Return is pressed only after the wait for speech is over. Pressed sooner, it would close
        // the alert and end the speech that is to be checked.
        fDesk.Wait(0.2).Then([&] { spoken = speaker.WaitForSpeech(); }).Key(kVirtualKeyReturn);
        fDesk.Run([&] { RunStandardAlert(alert, nullptr, &hit); });
        EXPECT_EQ(spoken, "Save the changes?\nYour changes will be lost.");
    }
    const SpeechSynthesiser speaker(1);
    const DialogRef alert = MakeAlert(Params());
    ASSERT_NE(alert, nullptr);
    // No wait comes before this key, so the alert is answered before its speech is due.
    fDesk.Key(kVirtualKeyReturn);
    fDesk.Run([&] { RunStandardAlert(alert, nullptr, &hit); });
    // The 1500 milliseconds give late speech time to arrive, so an empty result means that none
    // came.
    EXPECT_EQ(speaker.WaitForSpeech(std::chrono::milliseconds(1500)), "") << "closing the alert ends its speech";
}

TEST_F(StandardAlertTest, ASpokenAlertReportsATextItCannotReadAndSpeaksTheOther)
{
    const SpeechSynthesiser speaker;
    const DialogRef alert = MakeAlert(Params(), KYSTR("Your changes will be lost."));
    ASSERT_NE(alert, nullptr);
    // The message's id moves to the OK button, which has no static text to give.
    const ControlID elsewhere { 'dlog', 99 }, message { 'dlog', kStdAlertMainText };
    // The text gives up its ID before the button takes it, so two controls never share one and a
    // lookup by ID finds a single control.
    ASSERT_EQ(SetControlID(View(alert, kStdAlertMainText), &elsewhere), noErr);
    ASSERT_EQ(SetControlID(View(alert, kStdAlertOKButton), &message), noErr);
    const ReportLog reports;
    DialogItemIndex hit = 0;
    std::string spoken;
    fDesk.Wait(0.2).Then([&] { spoken = speaker.WaitForSpeech(); }).Key(kVirtualKeyReturn);
    fDesk.Run([&] { RunStandardAlert(alert, nullptr, &hit); });
    EXPECT_EQ(spoken, "Your changes will be lost.");
    // The projection compares only the text of each report. Exactly one must match: the message
    // fails once, and the explanation is read without a report.
    EXPECT_EQ(std::ranges::count(reports.Reports(),
                  std::string("Plexa: GetControlData( control, kControlNoPart, kControlStaticTextKyStringTag, "
                              "sizeof( KyStringRef ), &error, NULL ) == 0 "),
                  &ReportLog::Report::text),
        1);
}

TEST_F(StandardAlertTest, TheClassicCallRunsAnAlertOfCountedStrings)
{
    // The first byte is the length, so 5 is followed by the five letters of "Error" and no
    // terminator is needed.
    const UInt8 error[] = { 5, 'E', 'r', 'r', 'o', 'r' };
    UInt8 cancel[] = { 4, 'S', 't', 'o', 'p' };
    // The fields are filled by position. The default button gets its standard title, cancel gets
    // "Stop", and the null after it leaves the third button out. The 1 and 2 name the default and
    // cancel buttons, so Escape below must report button 2.
    AlertStdAlertParamRec params { false, false, nullptr, kAlertDefaultPascalText, cancel, nullptr, 1, 2, 0 };
    SInt16 hit = 0;
    fDesk.Key(kVirtualKeyEscape);
    fDesk.Run([&] { EXPECT_EQ(StandardAlert(kAlertCautionAlert, error, nullptr, &params, &hit), noErr); });
    EXPECT_EQ(hit, kStdAlertCancelButton);
}

TEST_F(StandardAlertTest, SheetButtonsSendTheirCommandsAndAllButHelpCloseTheSheet)
{
    WindowRef parent = nullptr, listener = nullptr;
    const Rect bounds { 100, 100, 400, 600 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &parent), noErr);
    ShowWindow(parent);
    // The commands reach the listener only by being sent, not on their way up from the sheet.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &listener), noErr);
    const EventTargetRef notified = GetWindowEventTarget(listener);
    AlertStdKyStringAlertParamRec params = Params();
    // All four buttons are asked for, so every row below has a visible one to click.
    params.cancelText = kAlertDefaultKyStringText;
    params.otherText = kAlertDefaultKyStringText;
    params.helpButton = true;
    const struct {
        SInt16 item;
        UInt32 command;
        bool closes;
    } cases[] = {
        { kStdAlertOKButton, kPxCommandOK, true },
        { kStdAlertCancelButton, kPxCommandCancel, true },
        { kStdAlertOtherButton, kPxCommandOther, true },
        { kStdAlertHelpButton, kPxCommandHelp, false },
    };
    // The handler must convert to a plain function pointer, so its lambda cannot capture anything.
    // A static variable can be reached without a capture.
    static UInt32 sReceived = 0;
    const EventTypeSpec commands[] = { { kEventClassCommand, kEventCommandProcess } };
    const auto receiver = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        sReceived = command.commandID;
        // Returning noErr marks the command as handled, so it travels no further than the
        // listener.
        return noErr;
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(notified, NewEventHandlerUPP(receiver), 1, commands, nullptr, &handler);
    for (const auto& c : cases) {
        // Cleared for each row, so a command left from the row before cannot pass for this one's.
        sReceived = 0;
        DialogRef sheet = nullptr;
        ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, KYSTR("Replace?"), nullptr, &params, notified, &sheet), noErr);
        ShowSheetWindow(GetDialogWindow(sheet), parent);
        // The first wait lets the sheet finish opening before the click, and the second gives it
        // time to send its command and close before the checks.
        fDesk.Wait(0.5).Then([&] { PxViewSimulateClick(View(sheet, c.item), kViewPartButton, 0, nullptr); }).Wait(1);
        fDesk.Run();
        EXPECT_EQ(sReceived, c.command) << c.item;
        // A sheet closed by its button is already disposed of, and nothing is left to clean up.
        // Only the help row goes on to close its sheet by call.
        if (c.closes) {
            EXPECT_EQ(GetDialogWindow(sheet), nullptr) << c.item;
            continue;
        }
        ASSERT_NE(GetDialogWindow(sheet), nullptr) << "the help button keeps the sheet";
        EXPECT_TRUE(IsWindowVisible(GetDialogWindow(sheet)));
        EXPECT_EQ(CloseStandardSheet(sheet, 0), noErr);
    }
    DialogRef sheet = nullptr;
    ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, KYSTR("Replace?"), nullptr, &params, notified, &sheet), noErr);
    // The last row left the help command here, so it must be cleared before the check that a
    // result of 0 sends nothing.
    sReceived = 0;
    EXPECT_EQ(CloseStandardSheet(sheet, 0), noErr);
    EXPECT_EQ(sReceived, 0u);
    const ReportLog log;
    EXPECT_EQ(CloseStandardSheet(nullptr, 0), kDialogSheetInvalidErr);
    // The handler goes before the window whose event target it is installed on.
    RemoveEventHandler(handler);
    DisposeWindow(listener);
    DisposeWindow(parent);
}

TEST_F(StandardAlertTest, AMenuCommandClosesASheetUnsentAndClosingItByCallSendsTheResult)
{
    WindowRef listener = nullptr;
    const Rect bounds { 100, 100, 400, 600 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &bounds, &listener), noErr);
    const EventTargetRef notified = GetWindowEventTarget(listener);
    // A list instead of a single value also shows how many commands arrived. Being static, it
    // outlives the test, so it is cleared in case the test runs again in the same process.
    static std::vector<UInt32> sReceived;
    sReceived.clear();
    const EventTypeSpec commands[] = { { kEventClassCommand, kEventCommandProcess } };
    const auto receiver = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        sReceived.push_back(command.commandID);
        return noErr;
    };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(notified, NewEventHandlerUPP(receiver), 1, commands, nullptr, &handler);
    AlertStdKyStringAlertParamRec params = Params();
    // With this flag, closing the sheet hides it but does not dispose of it, so it can be examined
    // after each close and must be disposed of at the end.
    params.flags = kStdAlertDoNotDisposeSheet;

    DialogRef sheet = nullptr;
    ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, KYSTR("Replace?"), nullptr, &params, notified, &sheet), noErr);
    Ref<EventRef> fromMenu;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, fromMenu.Out()), noErr);
    PxCommand command {};
    // This attribute is what decides the outcome. The same OK command coming from the sheet's own
    // button is sent to the listener, as the test before shows.
    command.attributes = kPxCommandFromMenu;
    command.commandID = kPxCommandOK;
    SetEventParameter(fromMenu, kEventParamDirectObject, typePxCommand, sizeof(command), &command);
    // The event goes straight to the sheet's window, as though the menu command had reached it
    // there, so no menu has to be opened.
    EXPECT_EQ(SendEventToEventTarget(fromMenu, GetWindowEventTarget(GetDialogWindow(sheet))), noErr);
    EXPECT_TRUE(sReceived.empty()) << "a command from a menu is not passed on";
    ASSERT_NE(GetDialogWindow(sheet), nullptr) << "the flags keep the sheet for its caller";
    EXPECT_FALSE(IsWindowVisible(GetDialogWindow(sheet)));

    constexpr UInt32 kResult = 'rslt';
    // The sheet was already closed by the menu command, but it still exists and can be closed
    // again by call. A nonzero result is sent to the listener as a command ID.
    EXPECT_EQ(CloseStandardSheet(sheet, kResult), noErr);
    // Comparing the whole list proves that 'rslt' came once and that the OK command from the menu
    // never arrived.
    EXPECT_EQ(sReceived, std::vector<UInt32> { kResult });
    ASSERT_NE(GetDialogWindow(sheet), nullptr);
    // Neither close disposed of the sheet, so this call ends its life.
    DisposeDialog(sheet);
    RemoveEventHandler(handler);
    DisposeWindow(listener);
}
