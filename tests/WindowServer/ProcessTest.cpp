// Activation, hiding, and the launcher bar.

#include "WindowServer/ServerTest.h"

namespace {

// The process that runs the tests is also the application being activated, hidden and shown in the
// launcher bar. Its requests go to the process manager or the bar, and the effect is read from
// event records, from the pixels on the desk, and from the messages that the bar sends to a
// registered client. Hiding and showing need the application's consent, and a minimised window
// comes back when the client restores it, so the tests play the application's part between steps
// of a script. The bar's settings outlive a test, so the fixture saves and restores them.
constexpr ProcessSerialNumber kSelf { 0, kCurrentProcess };
constexpr DwSEventMask kActivations = DwSEventMaskBit(kDwSEventAppResume) | DwSEventMaskBit(kDwSEventAppSuspend);

class ProcessTest : public ServerTest {
protected:
    // The member initialisers have run by now, so these values replace the zeros and are what the
    // destructor puts back.
    ProcessTest() { CoreQuayloGetOrientationAndPinning(&fOrientation, &fPinning); }

    /// The bar and its client are the process's: the next test finds them as this one did.
    ~ProcessTest() override
    {
        // The client goes first: restoring the settings can send messages, and they would be
        // written to a test that is being destroyed.
        CoreQuayloRegisterClientWithRunLoop(nullptr, nullptr, KyRunLoopGetMain());
        CoreQuayloSetAutoHideEnabled(fAutoHides);
        CoreQuayloSetOrientationAndPinning(fOrientation, fPinning);
        fDesk.Run();
    }

    static bool IsFront()
    {
        ProcessSerialNumber front;
        // front is read only if the call succeeded; it has no value before that.
        return GetFrontProcess(&front) == noErr && TPSEqualProcess(&front, &kSelf);
    }

    // Item 0 is the application's own tile; a window number names the tile of that minimised
    // window.
    static DwPoint TileCenter(CoreQuayloItemRef inItem)
    {
        DwRect tile {};
        EXPECT_EQ(CoreQuayloGetItemRect(inItem, &tile), noErr);
        return At(DwRectGetMidX(tile), DwRectGetMidY(tile));
    }

    void ListenToLauncher()
    {
        // The callback captures nothing, so that it converts to a plain function pointer. The test
        // reaches it through the context argument.
        const auto listen = [](CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void*,
                                void* inTest) -> OSStatus {
            static_cast<ProcessTest*>(inTest)->fMessages.emplace_back(inMessage, inItem);
            return noErr;
        };
        CoreQuayloRegisterClientWithRunLoop(listen, this, KyRunLoopGetMain());
    }

    using Messages = std::vector<std::pair<CoreQuayloMessageID, CoreQuayloItemRef>>;
    const Boolean fAutoHides = CoreQuayloGetAutoHideEnabled();
    CoreQuayloOrientation fOrientation = 0;
    CoreQuayloPinning fPinning = 0;
    Messages fMessages;
    const DwSWindowID fWindow = Show(Box(100, 100, 200, 200), kRed);
};

TEST_F(ProcessTest, OneResumeFollowsTheLaunchAndEachRequest)
{
    EXPECT_TRUE(IsFront());
    TPSSetFrontProcess(&kSelf);
    TPSSignalAppReady(&kSelf);
    // Launching, asking to be in front and reporting ready make one resume record between them.
    EXPECT_EQ(TakeTypes(), Types { kDwSEventAppResume });

    // With activation deferred, a click on the window from behind is delivered and marked as an
    // activating click, but the application stays in the background.
    DwSSetDeferActivation(fConnection, fWindow, true);
    fDesk.SwitchAway().Click(At(150, 150)).Run();
    EXPECT_FALSE(IsFront());
    const auto records = Take(kActivations | kDwSAnyMouseDownMask);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, kDwSEventAppSuspend);
    EXPECT_EQ(records[1].flags, kDwSFlagActivatingClick);

    TPSSetFrontProcess(&kSelf);
    fDesk.SwitchBack().Run();
    EXPECT_TRUE(IsFront());
    EXPECT_EQ(TakeTypes(kActivations), Types { kDwSEventAppResume });
}

TEST_F(ProcessTest, AHiddenApplicationComesBackByItsTile)
{
    // A request waits in a queue until it is completed, and nothing is hidden or shown before
    // then. ASSERT needs a function returning void, and its failure leaves just this lambda.
    const auto grant = [](UInt32 inKind) {
        TPSServiceRequest request {};
        ASSERT_EQ(TPSDequeueServiceReq(&request), noErr);
        EXPECT_EQ(request.kind, inKind);
        EXPECT_EQ(TPSCompleteServiceReq(request.id, noErr), noErr);
    };
    TPSPostHideReq(&kSelf);
    EXPECT_EQ(TakeTypes(), Types { kDwSEventAppNotification });
    EXPECT_TRUE(IsProcessVisible(&kSelf));
    grant(kTPSServiceRequestHide);
    EXPECT_FALSE(IsProcessVisible(&kSelf) || IsFront());

    fDesk.Click(TileCenter(0)).Run();
    grant(kTPSServiceRequestShow);
    EXPECT_TRUE(IsProcessVisible(&kSelf) && IsFront());
}

TEST_F(ProcessTest, AMinimisedWindowHasATileThatAsksForItBack)
{
    ListenToLauncher();
    const DwSWindowID other = Show(Box(400, 100, 50, 50), kBlue);
    ASSERT_EQ(CoreQuayloMinimizeItemWithTitle(fWindow, KYSTR("Letter")), noErr);
    EXPECT_EQ(FrontToBack(), Windows { other });
    const DwPoint tile = TileCenter(fWindow);
    EXPECT_EQ(Desk::Pixel(tile), kRed);

    DwSWindowID picture = 0;
    ASSERT_EQ(CoreQuayloGetItemQuayloWindow(fWindow, &picture), noErr);
    Paint(picture, Box(0, 0, kCoreQuayloTileSize, kCoreQuayloTileSize), kGreen);
    DwSFlushWindow(fConnection, picture, nullptr);
    EXPECT_EQ(Desk::Pixel(tile), kGreen);

    // Clicking the tile only tells the client which item was chosen. The window returns because
    // the client restores it, here below the other one.
    fDesk.Click(tile)
        .Then([&] { EXPECT_EQ(CoreQuayloRestoreItemWithOrder(fWindow, kDwSOrderBelow, other), noErr); })
        .Run();
    EXPECT_EQ(fMessages,
        (Messages { { kCoreQuayloMessageSelectItem, fWindow }, { kCoreQuayloMessageItemRestored, fWindow } }));
    EXPECT_TRUE(Take(kDwSAnyMouseDownMask).empty());
    EXPECT_EQ(FrontToBack(), (Windows { other, fWindow }));
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kRed);
    EXPECT_NE(Desk::Pixel(tile), kGreen);
    // The window is no longer minimised, so there is nothing to restore.
    EXPECT_EQ(CoreQuayloRestoreItemWithOrder(fWindow, kDwSOrderAbove, 0), paramErr);
}

TEST_F(ProcessTest, ARightClickOnATileOffersTheApplicationsMenu)
{
    // What ioData points to depends on the message: a place for the menu array when the bar asks
    // for one, the chosen command when the user picks an entry. ioChosen is fMessages itself, not
    // the test.
    const auto serve = [](CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* ioData,
                           void* ioChosen) -> OSStatus {
        if (inMessage == kCoreQuayloMessageDoMenuCommand)
            static_cast<Messages*>(ioChosen)->emplace_back(
                static_cast<CoreQuayloDoMenuCommandMessage*>(ioData)->command, inItem);
        if (inMessage != kCoreQuayloMessageGetItemMenu)
            return noErr;
        const SInt32 command = 'clos';
        const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &command));
        const void* keys[] = { KYSTR("name"), KYSTR("command") };
        const void* values[] = { KYSTR("Close"), number };
        const Ref<KyTypeRef> entry = Adopted<const void>(KyDictionaryCreate(
            nullptr, keys, values, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
        // The array is handed to the bar without being released here, while the number and the
        // entry are held by Refs of this function.
        const void* entries[] = { entry };
        *static_cast<KyArrayRef*>(ioData) = KyArrayCreate(nullptr, entries, 1, &kKyTypeArrayCallBacks);
        return noErr;
    };
    CoreQuayloRegisterClientWithRunLoop(serve, &fMessages, KyRunLoopGetMain());
    CoreQuayloMinimizeItemWithTitle(fWindow, nullptr);
    const DwPoint tile = TileCenter(fWindow), row = At(tile.x + 60, tile.y - 52);
    // Taken before a menu opens, so that a different pixel later means that the menu covers this
    // point.
    const UInt32 desktop = Desk::Pixel(row);

    // The click at (5, 5) dismisses the menu, so the click on the row after it must choose
    // nothing. The second round chooses, which leaves one command in all.
    fDesk.Click(tile, Desk::kRight).Then([&] { EXPECT_NE(Desk::Pixel(row), desktop); }).Click(At(5, 5)).Click(row);
    fDesk.Click(tile, Desk::kRight).Click(row).Run();
    EXPECT_EQ(fMessages, (Messages { { 'clos', fWindow } }));
    EXPECT_EQ(Desk::Pixel(row), desktop);
}

TEST_F(ProcessTest, TheBarReportsTheSpaceItKeeps)
{
    ListenToLauncher();
    DwRect rect;
    CoreQuayloRectChangedReason reason = 0;
    CoreQuayloGetRectAndReason(&rect, nullptr);
    EXPECT_EQ(rect.size.height, 4);

    CoreQuayloSetAutoHideEnabled(false);
    CoreQuayloSetOrientationAndPinning(kCoreQuayloOrientationLeft, kCoreQuayloPinningUnchanged);
    fDesk.Run();
    CoreQuayloGetRectAndReason(&rect, &reason);
    // Two settings changed, so two messages; the reason read afterwards is that of the later
    // change.
    EXPECT_EQ(fMessages, Messages(2, { kCoreQuayloMessageRectChanged, 0 }));
    EXPECT_EQ(reason, kCoreQuayloRectChangedOrientation);
    EXPECT_EQ(rect.origin.x, 0);
    EXPECT_TRUE(DwRectContainsPoint(rect, TileCenter(0)));
}

TEST_F(ProcessTest, CyclingVisitsEachDocumentWindow)
{
    // From fWindow at the back, one direction skips this window and reaches second, and the other
    // wraps round to third at the front.
    DwSSetIgnoresCycle(fConnection, Show(Box(0, 0, 10, 10), kBlue), true);
    const DwSWindowID second = Show(Box(0, 0, 10, 10), kBlue), third = Show(Box(0, 0, 10, 10), kBlue);
    DwSCycleWindows(fConnection, fWindow, true);
    DwSCycleWindows(fConnection, fWindow, false);
    const auto records = Take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].data.compound.subtype, kDwSKitSelectWindow);
    EXPECT_EQ((Windows { records[0].window, records[1].window }), (Windows { second, third }));
}

}
