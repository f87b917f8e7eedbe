// Inline input in dialogs: the dialogs that are listed, their documents and modal filters, and the click on another
// item that confirms pending input first.

#include "Pending/DialogStandIn.h"
#include "Support/ReportLog.h"
#include "TextEdit/TSMTEDialogs.h"
#include "TextEdit/TextEditInternal.h"
#include "TextEditTest.h"

namespace {

constexpr Rect kContent { 100, 100, 260, 420 };
constexpr Rect kFirstField { 10, 10, 30, 200 };
constexpr Rect kSecondField { 40, 10, 60, 200 };

DialogRef DialogNumber(uintptr_t inNumber)
{
    return reinterpret_cast<DialogRef>(inNumber);
}

class DialogInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &fWindow), noErr);
        SetPortWindowPort(fWindow);
        fRecord = OwnedTE(TENew(&kFirstField, &kFirstField));
        for (const uintptr_t number : { 1, 2 })
            EnterStandInDialog(DialogNumber(number), { fWindow, fRecord, 1, { kFirstField, kSecondField } });
    }
    void TearDown() override
    {
        for (const uintptr_t number : { 1, 2 }) {
            if (IsTSMTEDialog(DialogNumber(number)) || GetTSMTEDialogDocumentID(DialogNumber(number)) != nullptr)
                TerminateDialogForTSMTE(DialogNumber(number));
            ForgetStandInDialog(DialogNumber(number));
        }
        fRecord = OwnedTE();
        DisposeWindow(fWindow);
        UseInputWindow(nullptr, false);
    }

    static EventRecord ClickAt(const Rect& inItem)
    {
        Point where { static_cast<SInt16>(inItem.top + 5 + kContent.top),
            static_cast<SInt16>(inItem.left + 5 + kContent.left) };
        return { 1, 0, 0, where, 0 };
    }

    WindowRef fWindow = nullptr;
    OwnedTE fRecord;
};

}

TEST_F(DialogInputTest, AClickOnTheNextItemIsOutsideTheFocusedField)
{
    const DialogRef dialog = DialogNumber(1);
    EXPECT_FALSE(ClickIsOutsideCurrTERec(dialog, ClickAt(kFirstField)));
    EXPECT_TRUE(ClickIsOutsideCurrTERec(dialog, ClickAt(kSecondField)));
    EXPECT_TRUE(ClickIsOutsideCurrTERec(dialog, ClickAt({ 100, 10, 120, 200 })));
}

TEST_F(DialogInputTest, ARegisteredDialogGetsADocumentOfTheEditRecordAndAnotherOneTheBottomLineWindow)
{
    const DialogRef inline_ = DialogNumber(1);
    const DialogRef other = DialogNumber(2);
    {
        const ReportLog log;
        EXPECT_EQ(RegisterTSMTEDialog(inline_), noErr);
        EXPECT_EQ(RegisterTSMTEDialog(inline_), noErr);
        EXPECT_TRUE(log.HasLabel("RegisterTSMTEDialog_AlreadyReg"));
    }
    EXPECT_EQ(GetTSMTEDialogDocumentID(inline_), nullptr);
    EXPECT_EQ(PrepareNewDialogForTSMTE(inline_), noErr);
    ASSERT_NE(GetTSMTEDialogDocumentID(inline_), nullptr);
    const TSMTERecHandle record = GetTSMTEDialogTSMTERecHandle(inline_);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((**record).textH, fRecord.Get());
    EXPECT_EQ((**record).updateFlag, 1);
    ModalFilterUPP filter = nullptr;
    EXPECT_EQ(PrepareModalDialogForTSMTE(inline_, &filter), noErr);
    EXPECT_EQ(filter, TSMTE_MDFilterProc);

    EXPECT_EQ(PrepareNewDialogForTSMTE(other), tsmNeverRegisteredErr);
    EXPECT_FALSE(IsTSMTEDialog(other));
    EXPECT_EQ(PrepareModalDialogForTSMTE(other, &filter), noErr);
    EXPECT_EQ(filter, SWM_MDFilterProc);
    EXPECT_TRUE(GetUseInputWindowState(nullptr));

    // Closing them in either order leaves the bottom-line state that was there before the first.
    EXPECT_EQ(TerminateDialogForTSMTE(inline_), noErr);
    EXPECT_EQ(TerminateDialogForTSMTE(other), tsmNeverRegisteredErr);
    EXPECT_FALSE(GetUseInputWindowState(nullptr));
}

TEST_F(DialogInputTest, AClickOnAnotherItemWhileInputIsPendingIsDeliveredAfterTheInputIsConfirmed)
{
    const DialogRef dialog = DialogNumber(1);
    RegisterTSMTEDialog(dialog);
    ASSERT_EQ(PrepareNewDialogForTSMTE(dialog), noErr);
    TEActivate(fRecord);
    TEInlineHoleRec* hole = nullptr;
    ASSERT_EQ(TEStartNewInlineHole(fRecord, nullptr, 0, &hole), noErr);
    FlushEventQueue(GetMainEventQueue());

    EventRecord inField = ClickAt(kFirstField);
    TSMTE_MDFilterProc(dialog, &inField, nullptr);
    EXPECT_EQ(inField.what, 1);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);

    EventRecord elsewhere = ClickAt(kSecondField);
    EXPECT_FALSE(TSMTE_MDFilterProc(dialog, &elsewhere, nullptr));
    EXPECT_EQ(elsewhere.what, 0);
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
    FlushEventQueue(GetMainEventQueue());
}
