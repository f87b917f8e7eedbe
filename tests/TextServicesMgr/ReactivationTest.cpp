// The document comes back when the application does: at its first window's activation, or a quarter of a second
// after its own. And the queries about what the documents type.

#include "TextServicesMgr/Fixtures.h"

#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/DwSInjection.h>

namespace {

void PostWindowActivated()
{
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowActivated, 0, kEventAttributeNone, &event), noErr);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
}

class ReactivationTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        if ((fHandedOver = RanInFreshProcess()))
            return;
        SetTSMSimulatedFrontMostState(true);
    }
    void TearDown() override { SetTSMSimulatedFrontMostState(false); }

    /// The timers run on the simulated clock; the posted window events are left in the queue.
    Desk fDesk { Desk::Loop::kPlatform };
    bool fHandedOver = false;
};

}

TEST_F(ReactivationTest, AWindowActivatedSoonAfterTheApplicationBringsTheDocumentBackAtOnce)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(gActiveDocID, nullptr);
    EXPECT_EQ(TSMHandleAppActivatedEvent(), noErr);
    PostWindowActivated();
    fDesk.Wait(0.1).Run();
    ASSERT_NE(gDefaultDocID, nullptr);
    EXPECT_EQ(gActiveDocID, gDefaultDocID);
    FlushEventQueue(GetMainEventQueue());
}

TEST_F(ReactivationTest, WithoutAWindowTheDocumentComesBackAQuarterOfASecondAfterTheApplication)
{
    if (fHandedOver)
        return;
    EXPECT_EQ(TSMHandleAppActivatedEvent(), noErr);
    fDesk.Wait(0.05).Then([] { EXPECT_EQ(gActiveDocID, nullptr); }).Wait(0.35).Run();
    EXPECT_NE(gActiveDocID, nullptr);
    // Deactivation takes the default document out again and disarms what is left.
    EXPECT_EQ(TSMHandleAppDeactivate(), noErr);
    EXPECT_EQ(gActiveDocID, nullptr);
}

// The quarter of a second is waited for by whichever process is in front then: one that has gone to the back by then
// leaves its document inactive. The front process is the window server's, not the simulated one.
TEST_F(ReactivationTest, TheDocumentComesBackAfterTheQuarterOnlyWhileTheProcessIsInFront)
{
    if (fHandedOver)
        return;
    SetTSMSimulatedFrontMostState(false);
    for (const bool front : { false, true }) {
        DwSInjectFocus(front);
        // What the switch posts is taken out before the application's activation, so that only the timer is left.
        fDesk.Wait(0.01).Run();
        FlushEventQueue(GetMainEventQueue());
        ASSERT_EQ(bool(IsTSMFrontProcess()), front);
        EXPECT_EQ(TSMHandleAppActivatedEvent(), noErr);
        fDesk.Wait(0.35).Run();
        EXPECT_EQ(gActiveDocID != nullptr, front) << (front ? "in front" : "at the back");
    }
    EXPECT_EQ(TSMHandleAppDeactivate(), noErr);
}

TEST_F(ReactivationTest, TheDocumentsQueriesFallBackFromTheActiveDocumentToTheDefaultOne)
{
    if (fHandedOver)
        return;
    EXPECT_FALSE(_IsCurrentTSMDocumentUnicodePriv());
    const TSMDocumentID plain = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_EQ(ActivateTSMDocument(plain), noErr);
    EXPECT_FALSE(_IsCurrentTSMDocumentUnicodePriv());
    const TSMDocumentID unicode = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(unicode), noErr);
    EXPECT_TRUE(_IsCurrentTSMDocumentUnicodePriv());

    // The built-in layout types ASCII; the source is handed out only when asked for.
    EXPECT_TRUE(_IsTSMDocumentUsingAsciiInput(nullptr, nullptr));
    TSMInputSourceRef source = nullptr;
    EXPECT_TRUE(_IsTSMDocumentUsingAsciiInput(unicode, &source));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIdentifier)), 0);
    KyRelease(source);
}

TEST_F(ReactivationTest, ATabletEventIsOfferedToTheSelectedHandwritingInputMethodsOnce)
{
    if (fHandedOver)
        return;
    TestTextService handwriting(kInkInputMethodClass, smRoman);
    int offered = 0;
    handwriting.fOnEvent = [&](EventRef) {
        ++offered;
        return ComponentResult { 1 };
    };
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    ASSERT_EQ(utOpenActivateSelectedInputMethodInDoc(handwriting.GetComponent(), document, kInkInputMethodClass, true),
        noErr);
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, kEventAttributeNone, &event), noErr);
    EXPECT_EQ(TSMProcessTabletEvent(event), noErr);
    EXPECT_EQ(TSMProcessTabletEvent(event), eventNotHandledErr);
    EXPECT_EQ(TSMProcessScrivaEvent(event), noErr);
    EXPECT_EQ(offered, 2);
    // Closed, it is offered nothing more.
    EXPECT_EQ(
        utCloseSelectedInputMethodInDoc(document, handwriting.GetComponent(), kInkInputMethodClass, false), noErr);
    EXPECT_EQ(TSMProcessScrivaEvent(event), eventNotHandledErr);
    EXPECT_EQ(offered, 2);
    ReleaseEvent(event);
}
