// Drags over a window that hands them to its views: which view hears of the drag, and which one gets the drop.
#include "ViewTest.h"

namespace {

// Scripted drags are played over views of a window, and what each view hears is checked as a list
// of words. Taker makes a view whose handlers write into the log, DragAlong plays the press, the
// moves and the release around TrackDrag, and Squeezed shortens the log before it is compared.
// Automatic tracking has to be on for the window before a drag, or its views hear nothing. The
// fixture holds one drag at a time and disposes what is left of it when the test ends.
class ViewDragTest : public WindowedViewTest {
protected:
    void SetUp() override
    {
        WindowedViewTest::SetUp();
        // The window has to exist first, so this follows the base's set-up.
        ASSERT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(fWindow, true), noErr);
    }

    void TearDown() override
    {
        // This is null when a test never dragged or has already disposed its drag.
        if (fDrag != nullptr)
            DisposeDrag(fDrag);
        WindowedViewTest::TearDown();
    }

    /// A view that tracks drags, notes each drag event under its name and accepts as it is told.
    PxViewRef Taker(PxViewRef inParent, const PxRect& inFrame, const std::string& inName, bool inAccepts)
    {
        const PxViewRef view = Make(inParent, inFrame);
        EXPECT_EQ(SetControlDragTrackingEnabled(view, true), noErr);
        // The handlers run long after Taker has returned, so they hold the name and the answer by
        // value.
        const auto track = [this, inName, inAccepts](const char* inWhat) {
            return [this, inName, inAccepts, inWhat](EventRef ioEvent) {
                fLog.push_back(inName + " " + inWhat);
                // A refusal is an event that was handled, with false in it; the status is noErr
                // for both answers.
                SetParam(ioEvent, kEventParamControlWouldAcceptDrop, Boolean { inAccepts });
                return OSStatus { noErr };
            };
        };
        On(view, kEventControlDragEnter, track("enter"));
        On(view, kEventControlDragWithin, track("within"));
        On(view, kEventControlDragLeave, track("leave"));
        On(view, kEventControlDragReceive, [this, inName](EventRef) {
            fLog.push_back(inName + " drop");
            return OSStatus { noErr };
        });
        return view;
    }

    /// A point of the content on the screen, as the drag service's mouse sees it.
    static Point At(float inX, float inY) { return { SInt16(kContent.top + inY), SInt16(kContent.left + inX) }; }

    /// Drags from the first point by way of the others, and releases at the last. The drop comes before the leave.
    OSErr DragAlong(std::initializer_list<Point> inPath)
    {
        // This overwrites the last drag, so a test that drags twice has to dispose the first one
        // in between.
        EXPECT_EQ(NewDrag(&fDrag), noErr);
        const Point start = *inPath.begin();
        fDesk.Press(start).Run();
        for (const Point& point : inPath)
            fDesk.MoveTo(point).Wait(0.05);
        const EventRecord press { mouseDown, 0, TickCount(), start, 0 };
        // The outline is a square of ten points around the press: a start at (30, 30) gives 25 to
        // 35 both ways.
        const Rect around { SInt16(start.v - 5), SInt16(start.h - 5), SInt16(start.v + 5), SInt16(start.h + 5) };
        const Owned<RgnHandle, DisposeRgn> outline(NewRgn());
        RectRgn(outline, &around);
        OSErr result = noErr;
        // TrackDrag returns only when the drag is over, so it is called from within Run, with the
        // moves and the release already lined up.
        fDesk.Release().Run([&] { result = TrackDrag(fDrag, &press, outline); });
        return result;
    }

    DragRef fDrag = nullptr;
};

using Log = std::vector<std::string>;

/// The log without the repeats of one entry in a row.
Log Squeezed(const Log& inLog)
{
    Log squeezed;
    for (const std::string& entry : inLog) {
        // Only neighbours are merged: "within, within, drop" becomes "within, drop", but an entry
        // that comes back after another one is kept.
        if (squeezed.empty() || squeezed.back() != entry)
            squeezed.push_back(entry);
    }
    return squeezed;
}

TEST_F(ViewDragTest, ARefusingContainerPassesTheDragToTheChildThatTakesIt)
{
    const PxViewRef box = Taker(fRoot, Box(0, 0, 300, 200), "box", false);
    Taker(box, Box(50, 50, 100, 100), "child", true);
    // The first point is in the box alone, the other two are in the child, which spans 50 to 150
    // both ways.
    EXPECT_EQ(DragAlong({ At(20, 20), At(80, 80), At(90, 90) }), noErr);
    EXPECT_EQ(Squeezed(TakeLog()), (Log { "box enter", "child enter", "child within", "child drop", "child leave" }));
}

TEST_F(ViewDragTest, MovingToASiblingLeavesTheFirstBeforeEnteringTheSecond)
{
    Taker(fRoot, Box(0, 0, 100, 100), "left", true);
    Taker(fRoot, Box(150, 0, 100, 100), "right", true);
    DragAlong({ At(20, 20), At(30, 30), At(180, 30), At(190, 30) });
    const Log log = Squeezed(TakeLog());
    // An entry that is missing gets the size of the log, so a "left leave" that never came cannot
    // pass as earlier than "right enter".
    const auto at = [&](const std::string& inEntry) { return std::ranges::find(log, inEntry) - log.begin(); };
    EXPECT_LT(at("left leave"), at("right enter"));
    EXPECT_LT(at("right enter"), at("right drop"));
    EXPECT_EQ(std::ranges::count(log, "left drop"), 0);
}

TEST_F(ViewDragTest, AContainerHandsTheDragOnlyToItsOwnSubviews)
{
    // A view further down would go on holding the drag after it was disposed: only a subview's removal lets go.
    const PxViewRef box = Taker(fRoot, Box(0, 0, 300, 200), "box", false);
    const PxViewRef inner = Make(box, Box(20, 20, 200, 150));
    const PxViewRef deep = Taker(inner, Box(10, 10, 100, 100), "deep", true);
    // The box names its grandchild. The name is not followed, so the drop is refused although that
    // view would have accepted it.
    On(box, kEventControlGetSubviewForDrag, [deep](EventRef ioEvent) {
        SetParam(ioEvent, kEventParamControlSubview, ControlRef { deep });
        return OSStatus { noErr };
    });
    EXPECT_EQ(DragAlong({ At(50, 50), At(60, 60), At(70, 70) }), dragNotAcceptedErr);
    EXPECT_EQ(Squeezed(TakeLog()), Log { "box enter" });
}

TEST_F(ViewDragTest, TheDropGoesToTheDeepestViewThatAccepted)
{
    // All points lie in both views, so both are entered in each case. The child's answer decides
    // who gets the drop, and a child that refused hears no leave.
    const struct {
        bool childAccepts;
        Log log;
    } cases[] = {
        { true, { "parent enter", "child enter", "child within", "child drop", "child leave", "parent leave" } },
        { false, { "parent enter", "child enter", "parent drop", "parent leave" } },
    };
    for (const auto& c : cases) {
        const PxViewRef parent = Taker(fRoot, Box(0, 0, 300, 200), "parent", true);
        Taker(parent, Box(50, 50, 100, 100), "child", c.childAccepts);
        EXPECT_EQ(DragAlong({ At(60, 60), At(80, 80), At(90, 90) }), noErr);
        EXPECT_EQ(Squeezed(TakeLog()), c.log) << "child accepts " << c.childAccepts;
        PxViewRemoveFromSuperview(parent);
        // The member is set to null as the drag goes, so that TearDown does not dispose it a
        // second time.
        DisposeDrag(std::exchange(fDrag, nullptr));
    }
}

TEST_F(ViewDragTest, ADropThatNoViewAcceptedIsRefused)
{
    Taker(fRoot, Box(0, 0, 300, 200), "box", false);
    EXPECT_EQ(DragAlong({ At(20, 20), At(40, 40) }), dragNotAcceptedErr);
}

TEST_F(ViewDragTest, TurningAutomaticTrackingOffRemovesTheWindowsHandlers)
{
    Taker(fRoot, Box(0, 0, 300, 200), "box", true);
    ASSERT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(fWindow, false), noErr);
    // It starts as true so that the call has to write the false that is expected.
    Boolean automatic = true;
    EXPECT_EQ(PxWindowIsAutomaticViewDragTrackingEnabled(fWindow, &automatic), noErr);
    EXPECT_FALSE(automatic);
    DragAlong({ At(20, 20), At(40, 40) });
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(SetControlDragTrackingEnabled(nullptr, true), paramErr);
}

}
