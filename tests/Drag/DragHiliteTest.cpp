// The drag highlight in a tracking handler: a ring inverted in the window, changed only where it differs, and gone
// when the drag leaves; also for a drag that this application did not make.

#include "Drag/DragFixture.h"
#include "Drag/DragInfo.h"
#include "Support/ReportLog.h"

#include <Platform/Vantor.h>

namespace {

constexpr Rect kFrame { 20, 20, 120, 120 };
constexpr Point kOnRing { 121, 400 };     // local (21, 60) of the right window
constexpr Point kInsideRing { 160, 400 }; // local (60, 60)

class DragHiliteTest : public DragFixture {
protected:
    ~DragHiliteTest() override
    {
        RemoveTrackingHandler(Hilite, fRight);
        sResults.clear();
    }

    /// Shows the ring on entering, shows it again on each move, and hides it on leaving.
    static OSErr Hilite(DragTrackingMessage inMessage, WindowRef, void*, DragRef inDrag)
    {
        const Owned<RgnHandle, DisposeRgn> frame(NewRgn());
        RectRgn(frame, &kFrame);
        if (inMessage == kDragTrackingEnterWindow || inMessage == kDragTrackingInWindow)
            sResults.push_back(ShowDragHilite(inDrag, frame, true));
        else if (inMessage == kDragTrackingLeaveWindow)
            sResults.push_back(HideDragHilite(inDrag));
        return noErr;
    }

    static inline std::vector<OSStatus> sResults;
};

TEST_F(DragHiliteTest, TheRingIsInvertedOnceAndRestoredWhenTheDragLeaves)
{
    fDesk.Run();
    const UInt32 ringBefore = Desk::Pixel(kOnRing), insideBefore = Desk::Pixel(kInsideRing);
    ASSERT_EQ(InstallTrackingHandler(Hilite, fRight, nullptr), noErr);
    UInt32 ringShown = 0, ringAgain = 0, insideShown = 0;
    Track(MakeDrag(), kInLeft, [&](Desk& ioDesk) {
        ioDesk.MoveTo(kInRight)
            .Then([&] {
                ringShown = Desk::Pixel(kOnRing);
                insideShown = Desk::Pixel(kInsideRing);
            })
            .MoveTo(Point { 210, 460 })
            .Then([&] { ringAgain = Desk::Pixel(kOnRing); })
            .MoveTo(kInLeft)
            .Release();
    });
    EXPECT_NE(ringShown, ringBefore);
    EXPECT_EQ(ringAgain, ringShown) << "the same frame again changes nothing";
    EXPECT_EQ(insideShown, insideBefore);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(kOnRing), ringBefore);
    ASSERT_FALSE(sResults.empty());
    EXPECT_EQ(std::ranges::count(sResults, noErr), std::ssize(sResults));
}

TEST_F(DragHiliteTest, OutsideTrackingThereIsNothingToHighlight)
{
    const DragRef drag = MakeDrag();
    const Owned<RgnHandle, DisposeRgn> frame(NewRgn());
    RectRgn(frame, &kFrame);
    const ReportLog log;
    const struct {
        const char* call;
        std::function<OSStatus()> run;
    } calls[] = {
        { "ShowDragHilite", [&] { return ShowDragHilite(drag, frame, true); } },
        { "HideDragHilite", [&] { return HideDragHilite(drag); } },
        { "DragPreScroll", [&] { return DragPreScroll(drag, 1, 0); } },
        { "DragPostScroll", [&] { return DragPostScroll(drag); } },
        { "UpdateDragHilite", [&] { return UpdateDragHilite(drag, nullptr); } },
    };
    for (const auto& c : calls) {
        EXPECT_EQ(c.run(), paramErr) << c.call;
        EXPECT_TRUE(log.HasLabel(std::string(c.call) + "_NotTracked")) << c.call << " reports the missing regions";
    }
    EXPECT_EQ(ShowDragHilite(reinterpret_cast<DragRef>(uintptr_t(0x7770)), frame, true), badDragRefErr);
    RGBColor color {};
    EXPECT_EQ(GetDragHiliteColor(nullptr, &color), paramErr);
    EXPECT_EQ(GetDragHiliteColor(fLeft, &color), noErr);
}

TEST_F(DragHiliteTest, AnEmptyFrameAndScrollingPhases)
{
    static std::vector<bool> phases;
    static OSStatus emptyResult = noErr;
    const auto handler = [](DragTrackingMessage inMessage, WindowRef, void*, DragRef inDrag) -> OSErr {
        if (inMessage != kDragTrackingEnterWindow)
            return noErr;
        const Owned<RgnHandle, DisposeRgn> empty(NewRgn()), frame(NewRgn());
        emptyResult = ShowDragHilite(inDrag, empty, true);
        RectRgn(frame, &kFrame);
        ShowDragHilite(inDrag, frame, false);
        DragInfo* info = nullptr;
        GetDragInfo(inDrag, &info);
        const auto phase = [&] { return (info->flags & kDragInfoPatternPhase) != 0; };
        phases.push_back(phase());
        for (const Point delta : { Point { 0, 0 }, Point { 0, 1 }, Point { 1, 0 }, Point { 1, 1 } }) {
            DragPreScroll(inDrag, delta.h, delta.v);
            DragPostScroll(inDrag);
            phases.push_back(phase());
        }
        HideDragHilite(inDrag);
        return noErr;
    };
    // The handler keeps what it saw in statics, which an earlier run of the test filled.
    phases.clear();
    emptyResult = noErr;
    ASSERT_EQ(InstallTrackingHandler(handler, fRight, nullptr), noErr);
    Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
    RemoveTrackingHandler(handler, fRight);
    EXPECT_EQ(emptyResult, paramErr);
    EXPECT_EQ(phases, (std::vector<bool> { true, true, false, true, true }));
}

TEST_F(DragHiliteTest, ADragWithoutARecordCanBeHighlighted)
{
    ASSERT_EQ(InstallTrackingHandler(Hilite, fRight, nullptr), noErr);
    VantorRef foreign = nullptr;
    ASSERT_EQ(VantorCreate(&foreign), noErr);
    fDesk.Press(kInLeft).Run();
    fDesk.MoveTo(kInRight).MoveTo(Point { 210, 460 }).Release();
    OSStatus result = noErr;
    fDesk.Run([&] { result = VantorStartDragging(foreign, kInLeft.h, kInLeft.v, 0, kVantorNoInputProc); });
    EXPECT_EQ(result, dragNotAcceptedErr);
    ASSERT_FALSE(sResults.empty());
    EXPECT_EQ(sResults.front(), noErr);
    DragInfo* info = nullptr;
    EXPECT_FALSE(GetDragInfo(foreign, &info)) << "the record goes with the drag";
    VantorDispose(foreign);
}

} // namespace
