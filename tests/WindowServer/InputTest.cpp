// The records that the mouse and the keyboard make.

#include "WindowServer/ServerTest.h"

#include <gtest/gtest-spi.h>

namespace {

// Scripts of mouse and keyboard input are played against the window server, and the tests read
// back the event records that reach a connection. Steps are chained on fDesk and played by Run; a
// function given to Then is called between the steps around it, which is how live state is checked
// or settings changed halfway. Take returns the records that its mask selects and removes them, so
// each Take sees what came since the one before. Most points lie in or near fWindow, whose corner
// is at (100, 100).
constexpr DwSEventMask kCrossings = DwSEventMaskBit(kDwSEventMouseEntered) | DwSEventMaskBit(kDwSEventMouseExited);

class ServerInputTest : public ServerTest {
protected:
    void SetTag(DwSWindowID inWindow, DwSWindowTag inTag)
    {
        // A tag is a bit number, so tag 3 becomes the mask 8. It must be below 32, since one
        // 32-bit word is passed.
        const UInt32 mask = 1u << inTag;
        DwSSetWindowTags(fConnection, inWindow, &mask, kDwSNumBitsInMask);
    }

    // Made while the fixture is constructed, so the window is on screen before a test's body
    // starts. It covers 100 to 300 on both axes.
    const DwSWindowID fWindow = Show(Box(100, 100, 200, 200), kRed);
};

TEST_F(ServerInputTest, APressKeepsItsWindowAndTheLiveStateAgrees)
{
    // Called while the button is held: after Run the release would already have cleared this
    // state. Comparing the whole word also rules out the other buttons.
    const auto expectDown = [&] {
        UInt32 state = 0;
        DwSGetCurrentMouseButtonState(fConnection, &state);
        EXPECT_EQ(state, kDwSLeftButtonStateBit);
        EXPECT_TRUE(DwSInputModifierKeyState(kDwSSessionInput, kDwSModifierKeyOption));
    };
    fDesk.Hold(kDwSFlagOption).Press(At(110, 120)).Then(expectDown).MoveTo(At(400, 125)).Release().Run();

    const auto records = Take(kDwSAnyMouseDownMask | kDwSAnyMouseDraggedMask | kDwSAnyMouseUpMask);
    ASSERT_EQ(records.size(), 3u);
    // The press at (110, 120) less the window's corner at (100, 100).
    EXPECT_EQ(records[0].windowLocation, At(10, 20));
    EXPECT_EQ(records[0].flags, kDwSFlagOption);
    // From x 110 to 400. That end is outside the window, yet the drag and the release still go to
    // the window that took the press.
    EXPECT_EQ(records[1].data.mouse.deltaX, 290);
    EXPECT_EQ(records[1].data.mouse.windowUnderMousePointer, 0u);
    EXPECT_EQ(records[2].window, fWindow);
    EXPECT_GT(records[2].time, records[0].time);
}

TEST_F(ServerInputTest, ClicksAreCountedByTimeAndDistance)
{
    const auto click = [&](DwPoint inWhere) -> Desk& { return fDesk.Press(inWhere, Desk::kLeft, 0).Release(); };
    // An earlier test may have clicked here a moment ago.
    fDesk.Wait(2);
    click(At(150, 150));
    click(At(152, 150)).Wait(2);
    click(At(152, 150));
    // 28 pixels from the click before, too far to continue its count, where the 2 pixels between
    // the first two clicks were not.
    click(At(180, 150)).Run();
    std::vector<int> counts;
    for (const DwSEventRecord& record : Take(kDwSAnyMouseDownMask))
        counts.push_back(record.data.mouse.click);
    // The second click is near and soon, so it counts 2. The third comes after a wait and starts
    // again at 1, and the fourth is too far away.
    EXPECT_EQ(counts, (std::vector { 1, 2, 1, 1 }));

    const HxEventHandle settings = HxOpenEventStatus();
    const double clickTime = HxClickTime(settings);
    HxSetClickTime(settings, 3);
    // The releases of the clicks above are not expected here, so the Take of presses must have
    // dropped them too. at() throws when there is no record.
    EXPECT_EQ(Take().at(0).data.compound.subtype, kDwSSystemDeviceParametersChanged);
    fDesk.Wait(2);
    click(At(180, 150)).Run();
    // The wait of 2 now falls within the click time of 3, so this click continues the count from
    // the last one at the same point.
    EXPECT_EQ(Take(kDwSAnyMouseDownMask).at(0).data.mouse.click, 2);
    // The click time is not the fixture's own and would change how later tests count, so the value
    // read before is put back.
    HxSetClickTime(settings, clickTime);
    HxCloseEventStatus(settings);
}

TEST_F(ServerInputTest, ClearPixelsAndTagsDecideWhoTakesAClick)
{
    // Lies exactly over fWindow and is filled with clear pixels, so a click passes through it
    // until a tag says otherwise.
    const DwSWindowID glass = Show(Box(100, 100, 200, 200), 0);
    EXPECT_EQ(WindowAt(At(150, 150)), fWindow);
    SetTag(glass, kDwSTagOpaqueForEvents);
    EXPECT_EQ(WindowAt(At(150, 150)), glass);

    const DwPoint point = At(150, 150);
    DwSWindowID below = 0;
    DwSFindWindowAndOwner(fConnection, glass, kDwSOrderBelow, true, &point, nullptr, &below, nullptr);
    EXPECT_EQ(below, fWindow);
    // Ignoring events wins over being opaque for them; no call here takes the earlier tag back.
    SetTag(glass, kDwSTagIgnoreForEvents);
    EXPECT_EQ(WindowAt(point), fWindow);

    DwSSetEventCaptureWindowAndMask(fConnection, glass, kDwSAnyMouseDownMask);
    // The first click falls in no window but goes to glass, because capture overrides both
    // position and the ignoring tag. Once the mask is 0, the same click belongs to window 0.
    fDesk.Click(At(600, 600))
        .Then([&] { DwSSetEventCaptureWindowAndMask(fConnection, glass, 0); })
        .Click(At(600, 600))
        .Run();
    const auto presses = Take(kDwSAnyMouseDownMask);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].window, glass);
    EXPECT_EQ(presses[1].window, 0u);
}

TEST_F(ServerInputTest, TheServerDragsAWindowWithItsGroup)
{
    const DwSWindowID child = Show(Box(300, 100, 50, 50), kBlue);
    DwSAddWindowToWindowMovementGroup(fConnection, fWindow, child);
    // The drag region is in the window's own coordinates: a strip 20 high along its top. While
    // Command is held, the leftmost 50 of it do not drag.
    DwSAddDragRegion(fConnection, fWindow, MakeRegion(Box(0, 0, 200, 20)));
    DwSRemoveDragSubregionForCommandModifier(fConnection, fWindow, MakeRegion(Box(0, 0, 50, 20)));
    DwSSetMenuBarHeight(fConnection, 22);

    // Neither drag may move the window. The first starts at (10, 50) in it, below the strip, and
    // the second at (10, 10) with Command held, in the part taken out.
    fDesk.Drag(At(110, 150), At(0, 0)).Hold(kDwSFlagCommand).Drag(At(110, 110), At(0, 0)).Hold(0);
    fDesk.Press(At(110, 110)).MoveTo(At(140, 5)).Release().Run();
    // The pointer moves by (30, -105), which would put the top at -5; the menu bar stops it at 22.
    // The child follows by the same (30, -78) and keeps its place beside the window.
    EXPECT_EQ(Bounds(fWindow).origin, At(130, 22));
    EXPECT_EQ(Bounds(child).origin, At(330, 22));

    std::vector<std::pair<SInt16, DwSWindowID>> notices;
    for (const DwSEventRecord& record : Take(DwSEventMaskBit(kDwSEventKitDefined)))
        notices.emplace_back(record.data.compound.subtype, record.window);
    // The start and the end are told once, for the dragged window, and the move once for each
    // window in the group.
    EXPECT_EQ(notices,
        (decltype(notices) { { kDwSKitWindowWillMove, fWindow }, { kDwSKitWindowMoved, fWindow },
            { kDwSKitWindowMoved, child }, { kDwSKitWindowMoveCompleted, fWindow } }));
}

TEST_F(ServerInputTest, TrackingAreasReportEveryWayInAndOut)
{
    DwSAddTrackingArea(fConnection, fWindow, MakeRegion(Box(0, 0, 50, 50)), this, false, 'test');
    // Both points are inside the area, so the second move makes no further record.
    fDesk.MoveTo(At(120, 120)).MoveTo(At(121, 120)).Run();
    const auto entered = Take(kCrossings);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].data.tracking.trackingNum, this);
    EXPECT_EQ(entered[0].data.tracking.userData, UInt32('test'));

    // The pointer rests at (121, 120) throughout. A window shown over it makes an exit, its
    // release an entry, and the emptied shape another exit.
    DwSReleaseWindow(fConnection, Show(Box(110, 110, 20, 20), kBlue));
    DwSSetTrackingAreaShape(fConnection, fWindow, this, MakeRegion({}), false);
    EXPECT_EQ(TakeTypes(kCrossings), (Types { kDwSEventMouseExited, kDwSEventMouseEntered, kDwSEventMouseExited }));
    DwSSetTrackingAreaEnabled(fConnection, fWindow, this, false);
    DwSSetTrackingAreaShape(fConnection, fWindow, this, MakeRegion(Box(0, 0, 50, 50)), false);
    EXPECT_TRUE(Take(kCrossings).empty());
}

TEST_F(ServerInputTest, KeysRepeatAndHotKeysTakeTheirPlace)
{
    fDesk.KeyDown(kVirtualKeyB).KeyDown(kVirtualKeyB).Run();
    UInt8 keys[16];
    DwSGetKeys(keys);
    // One bit for each key code, eight to a byte: byte 1, bit 3 is code 11.
    EXPECT_EQ(keys[1], 1 << 3);
    const auto downs = Take();
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].data.key.repeat, 0);
    EXPECT_EQ(downs[1].data.key.repeat, 1);

    const auto claim = [&] {
        return DwSSetHotKeyWithExclusion(
            fConnection, this, kDwSNoHotKeyCharacter, kVirtualKeyK, kDwSFlagCommand, false);
    };
    EXPECT_EQ(claim(), kDwSErrorSuccess);
    EXPECT_EQ(claim(), kDwSErrorNoneAvailable);
    // Another application is in front, and the records so far are dropped once that is so. K
    // without Command makes no report. The release is reported even though Command was let go
    // before the key.
    fDesk.SwitchAway()
        .Then([&] { Take(); })
        .Key(kVirtualKeyK)
        .Hold(kDwSFlagCommand)
        .KeyDown(kVirtualKeyK)
        .Hold(0)
        .KeyUp(kVirtualKeyK)
        .Run();
    const auto reports = Take();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].data.compound.subtype, kDwSSystemHotKeyPressed);
    EXPECT_EQ(reports[1].data.compound.subtype, kDwSSystemHotKeyReleased);
    EXPECT_EQ(reports[1].data.compound.value, this);
    EXPECT_EQ(DwSRemoveHotKey(fConnection, this), kDwSErrorSuccess);
}

TEST_F(ServerInputTest, ABackgroundMaskSeesKeysUnlessTheyAreSecret)
{
    DwSConnectionID monitor = 0;
    ASSERT_EQ(DwSNewConnection(nullptr, &monitor), kDwSErrorSuccess);
    DwSSetBackgroundEventMask(monitor, DwSEventMaskBit(kDwSEventKeyDown));
    // The monitor sees "a", meant for this connection, and "b", meant for another. "c" is typed
    // under secure input and does not reach it.
    fDesk.Type("a").SwitchAway().Type("b").Then([&] { DwSSetSecureEventInput(fConnection, true); }).Type("c").Run();

    const auto seen = Take(kDwSAllEventsMask, monitor);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].connection, fConnection);
    EXPECT_NE(seen[1].connection, fConnection);
    // Whether switching away also suspends the application depends on whether it was ever in front.
    EXPECT_EQ(TakeTypes(DwSEventMaskBit(kDwSEventKeyDown) | DwSEventMaskBit(kDwSEventKeyUp)),
        (Types { kDwSEventKeyDown, kDwSEventKeyUp }));
    EXPECT_EQ(DwSReleaseConnection(monitor), kDwSErrorSuccess);
    EXPECT_EQ(DwSSetBackgroundEventMask(monitor, 0), kDwSErrorInvalidConnection);
    DwSSetSecureEventInput(fConnection, false);
}

TEST_F(ServerInputTest, AScriptAdvancesInsideABusyLoop)
{
    // Run is given a function that spins and never enters a run loop, so the script has to advance
    // while the button state is being polled. The wait leaves the button up at first, for the
    // first loop to see it go down.
    fDesk.Wait(1).Press(At(150, 150)).MoveTo(At(170, 150)).Release().Run([] {
        while (!DwSInputButtonState(kDwSHardwareInput, 0)) { }
        while (DwSInputButtonState(kDwSHardwareInput, 0)) { }
        EXPECT_EQ(DwSCurrentInputPointerPosition(), At(170, 150));
    });
}

TEST_F(ServerInputTest, AWaitThatNothingEndsFailsTheTest)
{
    // KyRunLoopRun does not return by itself, so the desk has to end the wait. The macro passes if
    // exactly one non-fatal failure with this text is recorded.
    EXPECT_NONFATAL_FAILURE(fDesk.Click(At(150, 150)).Run(KyRunLoopRun), "the script has ended");
}

}
