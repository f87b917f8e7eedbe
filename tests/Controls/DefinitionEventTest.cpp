// What the view core reads back from the requests it sends a view's definition, and what it leaves when an answer
// is missing or the request is refused.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Support/ReportLog.h"
#include "ViewTest.h"

namespace {

class DefinitionEventTest : public ViewTest {
protected:
    void SetUp() override
    {
        fRef = Make(nullptr);
        fView = PxView::FindPxView(fRef);
    }

    /// Answers the kind with the status and nothing else.
    void Answer(UInt32 inKind, OSStatus inStatus)
    {
        On(fRef, inKind, [inStatus](EventRef) { return inStatus; });
    }

    PxViewRef fRef = nullptr;
    PxView* fView = nullptr;
};

// An answer without its parameter leaves what each request says: a default, the part asked for, or a failure.
TEST_F(DefinitionEventTest, AnAnswerWithoutItsParameterLeavesEachRequestsDefault)
{
    const ReportLog log;
    for (const UInt32 kind : { kEventControlInitialize, kEventControlGetFocusPart, kEventControlSimulateHit,
             kEventControlDragEnter, kEventControlGetNextFocusCandidate })
        Answer(kind, noErr);

    SInt32 newMessages = 0;
    UInt32 features = ~0u;
    EXPECT_EQ(SendControlDefInitialize(fView, nullptr, &newMessages, &features), noErr);
    EXPECT_EQ(newMessages, SInt32 { kControlSupportsNewMessages });
    EXPECT_EQ(features, 0u);

    ControlPartCode part = 7;
    EXPECT_EQ(SendControlDefGetFocusPart(fView, &part), eventParameterNotFoundErr);
    EXPECT_EQ(part, kControlNoPart);
    On(fRef, kEventControlSimulateHit, [](EventRef inEvent) {
        RemoveEventParameter(inEvent, kEventParamControlPart);
        return eventNotHandledErr;
    });
    part = 9;
    EXPECT_EQ(SendControlSimulateHit(fView, 3, 0, &part), noErr);
    EXPECT_EQ(part, 9) << "the part was taken away before it could be read";

    Boolean likes = true;
    EXPECT_EQ(SendControlDefDragTrackEvent(fView, kEventControlDragEnter, nullptr, &likes), eventParameterNotFoundErr);
    EXPECT_TRUE(log.HasLabel("CantSendEventToControl"));

    PxView* next = fView;
    EXPECT_EQ(SendControlGetNextFocusCandidate(fView, kControlFocusNextPart, nullptr, &next), noErr);
    EXPECT_EQ(next, nullptr);
}

// Unanswered, the action part stays the one given and does not repeat, with no event at all; a refusal that is a
// request's own is returned without a report and leaves its output empty.
TEST_F(DefinitionEventTest, UnansweredAndRefusedRequestsAreQuiet)
{
    const ReportLog log;
    ControlPartCode part = kControlNoPart;
    Boolean repeats = true;
    EXPECT_EQ(SendControlDefGetActionProcPart(fView, 12, 0, &part, &repeats), noErr);
    EXPECT_EQ(part, 12);
    EXPECT_FALSE(repeats);
    EXPECT_EQ(SendControlDefDispose(fView), noErr);

    Answer(kEventControlGetData, kDataNotSupportedErr);
    SInt32 buffer = 0;
    Size actual = 0;
    EXPECT_EQ(SendControlDefGetData(fView, 'test', 0, &buffer, sizeof(buffer), &actual), kDataNotSupportedErr);
    Answer(kEventControlGetPartRegion, kInvalidPartCodeErr);
    PxShapeRef shape = reinterpret_cast<PxShapeRef>(1);
    EXPECT_EQ(fView->SendGetPartRegionOrShape(5, nullptr, &shape), kInvalidPartCodeErr);
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(log.Reports().empty());
}

// A command without an id is reported here and goes on to be refused as no command; a stale view hears of no
// structure change.
TEST_F(DefinitionEventTest, ACommandWithoutAnIDGoesOutAndAStaleViewIsRefused)
{
    UInt32 commands = 0;
    const EventTypeSpec process { kEventClassCommand, kEventCommandProcess };
    InstallEventHandler(
        PxViewGetEventTarget(fRef),
        [](EventHandlerCallRef, EventRef, void* ioCount) {
            ++*static_cast<UInt32*>(ioCount);
            return OSStatus { noErr };
        },
        1, &process, &commands, nullptr);
    const ReportLog log;
    EXPECT_EQ(SendControlCommand(fView, 0, 0), eventNotHandledErr);
    EXPECT_EQ(commands, 0u);
    EXPECT_TRUE(log.HasLabel("SendPxCommandEvent_InvalidCommandPassed"));
    ASSERT_FALSE(log.Reports().empty());
    EXPECT_EQ(log.Reports()[0].text, "Plexa: inCommandID != 0");
    EXPECT_EQ(SendControlCommand(fView, 'test', 0), noErr);
    EXPECT_EQ(commands, 1u);

    const PxViewRef gone = Make(nullptr);
    KyRelease(gone);
    EXPECT_EQ(SendControlStructureRegionChanged(gone), kInvalidViewErr);
}

}
