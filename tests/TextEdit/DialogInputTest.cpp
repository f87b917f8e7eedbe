// Inline input in dialogs: the dialogs that are listed, their documents and modal filters, and the click on another
// item that confirms pending input first.

#include "Support/ItemLists.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "TextEdit/TSMTEDialogs.h"
#include "TextEdit/TextEditInternal.h"
#include "TextEditTest.h"
#include "TextServicesMgr/Sources/BottomLine.h"
#include "TextServicesMgr/Sources/EditRecordDocuments.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

namespace {

// Drives inline input in dialogs by calling the two modal filters directly, along with the calls
// that register, prepare and terminate a dialog. Each test starts with two dialogs of the same two
// edit fields: one is listed for inline input as soon as it is made, the other is not and is
// served by the bottom-line window. Clicks are event records in global coordinates, and what a
// filter does with them is read from the record itself and from the main event queue. The queue
// and the bottom-line state outlast a dialog, so tests flush the one and teardown resets the
// other.
constexpr Rect kContent { 100, 100, 260, 420 };
// Item rectangles are local to the dialog's content and ordered top, left, bottom, right. The
// fields are rows of 20 pixels with a gap of 10 between them.
constexpr Rect kFirstField { 10, 10, 30, 200 };
constexpr Rect kSecondField { 40, 10, 60, 200 };
// A dialog made with this reference constant is registered during its creation, so the tests can
// terminate it without registering it first.
constexpr PxRefCon kInlineInputRefCon = 'tmTE';

class DialogInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fInline = Make(kInlineInputRefCon);
        fOther = Make(0);
    }
    void TearDown() override
    {
        // A test that closes a dialog itself must leave null in the field, or the dialog would be
        // disposed of twice.
        for (const DialogRef dialog : { fInline, fOther }) {
            if (dialog != nullptr)
                DisposeDialog(dialog);
        }
        // With a null document this sets the state for the whole process, which would otherwise
        // carry over into the next test.
        UseInputWindow(nullptr, false);
    }

    // Item 1 is the first field and item 2 the second. The window pointer of -1 puts the new
    // dialog in front of the others. A failure is only recorded here, since ASSERT macros can't be
    // used in a function that returns a value.
    static DialogRef Make(PxRefCon inRefCon)
    {
        const Handle items = ItemListWriter()
                                 .Add(kEditTextItemKind, kFirstField, "first")
                                 .Add(kEditTextItemKind, kSecondField, "second")
                                 .MakeHandle();
        const DialogRef dialog = NewDialog(nullptr, &kContent, CountedString("Input"), true, 0,
            reinterpret_cast<WindowRef>(-1), false, inRefCon, items);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // The point lies 5 pixels inside the item's top left corner, moved by the content's origin:
    // kSecondField gives v = 40 + 5 + 100 = 145 and h = 10 + 5 + 100 = 115. The event kind 1 is a
    // mouse-down, with no modifiers.
    static EventRecord ClickAt(const Rect& inItem)
    {
        Point where { static_cast<SInt16>(inItem.top + 5 + kContent.top),
            static_cast<SInt16>(inItem.left + 5 + kContent.left) };
        return { 1, 0, 0, where, 0 };
    }

    DialogRef fInline = nullptr;
    DialogRef fOther = nullptr;
};

}

TEST_F(DialogInputTest, AClickOnTheNextItemIsOutsideTheFocusedField)
{
    const DialogRef dialog = fInline;
    SelectDialogItemText(dialog, 1, 0, 0);
    EXPECT_FALSE(ClickIsOutsideCurrTERec(dialog, ClickAt(kFirstField)));
    EXPECT_TRUE(ClickIsOutsideCurrTERec(dialog, ClickAt(kSecondField)));
    // No item lies here, as the fields end at 60: a click on bare content counts as outside too.
    EXPECT_TRUE(ClickIsOutsideCurrTERec(dialog, ClickAt({ 100, 10, 120, 200 })));
}

TEST_F(DialogInputTest, ARegisteredDialogGetsADocumentOfTheEditRecordAndAnotherOneTheBottomLineWindow)
{
    {
        // Registering a second time succeeds but is reported. The inner scope limits the log to
        // that one call.
        const ReportLog log;
        EXPECT_EQ(RegisterTSMTEDialog(fInline), noErr);
        EXPECT_TRUE(log.HasLabel("RegisterTSMTEDialog_AlreadyReg"));
    }
    EXPECT_TRUE(IsTSMTEDialog(fInline));
    ASSERT_NE(GetTSMTEDialogDocumentID(fInline), nullptr);
    const TSMTERecHandle record = GetTSMTEDialogTSMTERecHandle(fInline);
    ASSERT_NE(record, nullptr);
    // The document works on the dialog's own edit record, not on a copy.
    EXPECT_EQ((**record).textH, GetDialogTextEditHandle(fInline));
    EXPECT_EQ((**record).updateFlag, 1);
    ModalFilterUPP filter = nullptr;
    EXPECT_EQ(PrepareModalDialogForTSMTE(fInline, &filter), noErr);
    EXPECT_EQ(filter, TSMTE_MDFilterProc);

    EXPECT_FALSE(IsTSMTEDialog(fOther));
    EXPECT_EQ(GetTSMTEDialogDocumentID(fOther), nullptr);
    // Making a dialog that was never registered answers so, and leaves it to the bottom-line window.
    EXPECT_EQ(PrepareNewDialogForTSMTE(fOther), tsmNeverRegisteredErr);
    EXPECT_FALSE(IsTSMTEDialog(fOther));
    EXPECT_EQ(PrepareModalDialogForTSMTE(fOther, &filter), noErr);
    EXPECT_EQ(filter, SWM_MDFilterProc);
    EXPECT_TRUE(GetUseInputWindowState(nullptr));

    // Closing them in either order leaves the bottom-line state that was there before the first.
    DisposeDialog(std::exchange(fInline, nullptr));
    // The exchange leaves null behind, so teardown passes over the dialog.
    DisposeDialog(std::exchange(fOther, nullptr));
    EXPECT_FALSE(GetUseInputWindowState(nullptr));
}

TEST_F(DialogInputTest, TerminatingADialogThatIsNotListedIsReported)
{
    EXPECT_EQ(TerminateDialogForTSMTE(fInline), noErr);
    // Opened after the first removal, so the label can only come from the second.
    const ReportLog log;
    EXPECT_EQ(TerminateDialogForTSMTE(fInline), tsmNeverRegisteredErr);
    EXPECT_TRUE(log.HasLabel("RemoveDialogFromTSMTEList_NotInList"));
}

TEST_F(DialogInputTest, AClickOnAnotherItemWhileInputIsPendingIsDeliveredAfterTheInputIsConfirmed)
{
    const DialogRef dialog = fInline;
    SelectDialogItemText(dialog, 1, 0, 0);
    const TEHandle record = GetDialogTextEditHandle(dialog);
    TEInlineHoleRec* hole = nullptr;
    // An open inline hole stands for pending input, the condition under which a click elsewhere is
    // held back.
    ASSERT_EQ(TEStartNewInlineHole(record, nullptr, 0, &hole), noErr);
    // Creating the dialogs may have queued events, and the counts below must start from zero.
    FlushEventQueue(GetMainEventQueue());

    EventRecord inField = ClickAt(kFirstField);
    // A click within the focused field passes through: the record stays a mouse-down and nothing
    // is posted.
    TSMTE_MDFilterProc(dialog, &inField, nullptr);
    EXPECT_EQ(inField.what, 1);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);

    EventRecord elsewhere = ClickAt(kSecondField);
    // The click comes back where it was made, with the keys held but without the button, active and caps-lock bits.
    elsewhere.modifiers = shiftKey | optionKey | btnState | activeFlag | alphaLock;
    // Copied beforehand, because the filter is free to rewrite the record.
    const Point clicked = elsewhere.where;
    // The filter answers false and turns the record into a null event, so the dialog does nothing
    // with this click now; the posted copy brings it back later.
    EXPECT_FALSE(TSMTE_MDFilterProc(dialog, &elsewhere, nullptr));
    EXPECT_EQ(elsewhere.what, 0);
    ASSERT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
    // The comparator accepts any event, which is enough once the count above has shown there is
    // just one.
    const EventRef reposted = FindSpecificEventInQueue(
        GetMainEventQueue(), [](EventRef, void*) -> Boolean { return true; }, nullptr);
    ASSERT_NE(reposted, nullptr);
    EXPECT_EQ(GetEventClass(reposted), kEventClassMouse);
    EXPECT_EQ(GetEventKind(reposted), kEventMouseDown);
    PxPoint where {};
    UInt32 modifiers = 0;
    GetEventParameter(reposted, kEventParamMouseLocation, typePxPoint, nullptr, sizeof(where), nullptr, &where);
    GetEventParameter(reposted, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    EXPECT_EQ(where.x, clicked.h);
    EXPECT_EQ(where.y, clicked.v);
    EXPECT_EQ(modifiers, UInt32 { shiftKey | optionKey });
    FlushEventQueue(GetMainEventQueue());
}

TEST_F(DialogInputTest, ADialogWhoseFocusIsAUnicodeFieldTakesNoFilterAndNoBottomLineWindow)
{
    ControlRef field = nullptr;
    const Rect bounds { 80, 10, 100, 200 };
    ASSERT_EQ(CreateEditUnicodeTextControl(GetDialogWindow(fOther), &bounds, nullptr, false, nullptr, &field), noErr);
    // The focus moves to a control that is not one of the dialog's edit items.
    ASSERT_EQ(SetKeyboardFocus(GetDialogWindow(fOther), field, kControlFocusNextPart), noErr);
    // The state and the filter both start out as the opposite of what is expected, so the checks
    // prove that the call changed them.
    UseInputWindow(nullptr, true);
    ModalFilterUPP filter = SWM_MDFilterProc;
    EXPECT_EQ(PrepareModalDialogForTSMTE(fOther, &filter), noErr);
    EXPECT_EQ(filter, nullptr);
    EXPECT_FALSE(GetUseInputWindowState(nullptr));
}

TEST_F(DialogInputTest, ClosingTwoDialogsInEitherOrderLeavesTheBottomLineStateThatTheFirstFound)
{
    // The fixture's dialogs go first, so that only the two made in the loop bear on the state.
    DisposeDialog(std::exchange(fInline, nullptr));
    DisposeDialog(std::exchange(fOther, nullptr));
    for (const bool firstClosesFirst : { true, false }) {
        SCOPED_TRACE(firstClosesFirst);
        UseInputWindow(nullptr, false);
        const DialogRef first = Make(0);
        // The first dialog's modal loop takes the bottom-line window, which the second then finds in use.
        ModalFilterUPP filter = nullptr;
        EXPECT_EQ(PrepareModalDialogForTSMTE(first, &filter), noErr);
        ASSERT_TRUE(GetUseInputWindowState(nullptr));
        const DialogRef second = Make(0);
        DisposeDialog(firstClosesFirst ? first : second);
        // If the first closes first, the state it found, off, returns at once. If the second
        // closes first, the window stays in use for the first, which is still open.
        EXPECT_EQ(GetUseInputWindowState(nullptr), !firstClosesFirst);
        DisposeDialog(firstClosesFirst ? second : first);
        EXPECT_FALSE(GetUseInputWindowState(nullptr));
    }
}

TEST_F(DialogInputTest, AClickOnAnotherItemWhileTheBottomLineWindowHoldsTextIsPostedAgainAfterTheWindowIsFlushed)
{
    const DialogRef dialog = fOther;
    SelectDialogItemText(dialog, 1, 0, 0);
    ModalFilterUPP filter = nullptr;
    ASSERT_EQ(PrepareModalDialogForTSMTE(dialog, &filter), noErr);
    ASSERT_EQ(filter, SWM_MDFilterProc);
    OSType type = kTextServiceDocumentInterfaceType;
    TSMDocumentID document = nullptr;
    ASSERT_EQ(NewTSMDocument(1, &type, &document, 0), noErr);
    // Runs on a failed assertion too, and after the descriptors declared below it are gone.
    const ScopeExit deleted([&] { DeleteTSMDocument(document); });
    // The document must use the input window and be active before the event arrives, so that the
    // text lands in the bottom-line window and not inline.
    ASSERT_EQ(UseInputWindow(document, true), noErr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // An input method's unconfirmed text in the window.
    ScopedDesc update;
    ScopedDesc none;
    const auto instance = reinterpret_cast<ComponentInstance>(uintptr_t { 0x6160 });
    const ScriptLanguageRecord roman { smRoman, 0 };
    // The value is the length of the text that is confirmed: 0 of the two bytes of "ka", so all of
    // it stays pending.
    const SInt32 unconfirmed = 0;
    OvCreateOrvelEvent('tsvc', 'updt', &none, kAutoGenerateReturnID, kAnyTransactionID, &update);
    OvPutParamPtr(&update, 'srvi', typeComponentInstance, &instance, sizeof(instance));
    OvPutParamPtr(&update, 'kdat', typeChar, "ka", 2);
    OvPutParamPtr(&update, 'sclg', typeIntlWritingCode, &roman, sizeof(roman));
    OvPutParamPtr(&update, 'fixl', typeLongInteger, &unconfirmed, sizeof(unconfirmed));
    ScopedDesc reply;
    ASSERT_EQ(doOrvelEvents(document, &update, &reply), noErr);
    ASSERT_TRUE(TSMBottomLineWindowHasText());
    FlushEventQueue(GetMainEventQueue());

    EventRecord inField = ClickAt(kFirstField);
    // A click in the current field leaves the window's text pending and the event as it was.
    EXPECT_FALSE(SWM_MDFilterProc(dialog, &inField, nullptr));
    EXPECT_EQ(inField.what, 1);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);

    EventRecord elsewhere = ClickAt(kSecondField);
    EXPECT_FALSE(SWM_MDFilterProc(dialog, &elsewhere, nullptr));
    EXPECT_EQ(elsewhere.what, 0);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
    FlushEventQueue(GetMainEventQueue());
}
