// The drag highlight in a tracking handler: a ring inverted in the window, changed only where it differs, and gone
// when the drag leaves; also for a drag that this application did not make.

#include "Drag/DragFixture.h"
#include "Drag/DragInfo.h"
#include "Foundation/FailingAllocations.h"
#include "Support/ReportLog.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/Vantor.h>

#include <set>
#include <string>
#include <utility>

namespace {

constexpr Rect kFrame { 20, 20, 120, 120 };
constexpr Point kOnRing { 121, 400 };     // local (21, 60) of the right window
constexpr Point kInsideRing { 160, 400 }; // local (60, 60)

using OwnedRgn = Owned<RgnHandle, DisposeRgn>;

OwnedRgn RegionOf(const Rect& inRect)
{
    OwnedRgn region(NewRgn());
    RectRgn(region, &inRect);
    return region;
}

/// An offscreen port, current while this lives, for a tracking handler to highlight in; the test reads its pixels.
class HilitePort {
public:
    static constexpr Rect kBounds { 0, 0, 140, 140 };

    HilitePort()
    {
        GetGWorld(&fSavedPort, &fSavedDevice);
        EXPECT_EQ(NewGWorld(&fWorld, 32, &kBounds, nullptr, nullptr, 0), noErr);
        SetGWorld(fWorld, nullptr);
        EraseRect(&kBounds);
    }
    HilitePort(const HilitePort&) = delete;
    ~HilitePort()
    {
        SetGWorld(fSavedPort, fSavedDevice);
        DisposeGWorld(fWorld);
    }

    std::vector<UInt32> Pixels() const
    {
        const PixMapHandle pixels = GetGWorldPixMap(fWorld);
        std::vector<UInt32> copy;
        for (SInt16 v = kBounds.top; v < kBounds.bottom; ++v) {
            const auto* row = reinterpret_cast<const UInt32*>(
                GetPixBaseAddr(pixels) + static_cast<size_t>(v) * static_cast<size_t>(GetPixRowBytes(pixels)));
            copy.insert(copy.end(), row, row + (kBounds.right - kBounds.left));
        }
        return copy;
    }

private:
    GWorldPtr fWorld = nullptr;
    CGrafPtr fSavedPort = nullptr;
    GDHandle fSavedDevice = nullptr;
};

class DragHiliteTest : public DragFixture {
protected:
    ~DragHiliteTest() override
    {
        RemoveTrackingHandler(Hilite, fRight);
        RemoveTrackingHandler(OnEnter, fRight);
        sResults.clear();
        sOnEnter = nullptr;
    }

    /// Drags into the right window and runs the body in the tracking handler, when the drag enters.
    void WhenTheDragEnters(std::function<void(DragRef)> inBody)
    {
        sOnEnter = std::move(inBody);
        ASSERT_EQ(InstallTrackingHandler(OnEnter, fRight, nullptr), noErr);
        Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
        RemoveTrackingHandler(OnEnter, fRight);
        EXPECT_EQ(sOnEnter, nullptr) << "the drag entered";
    }

    static OSErr OnEnter(DragTrackingMessage inMessage, WindowRef, void*, DragRef inDrag)
    {
        if (inMessage == kDragTrackingEnterWindow && sOnEnter)
            std::exchange(sOnEnter, nullptr)(inDrag);
        return noErr;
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
    static inline std::function<void(DragRef)> sOnEnter;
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
    Point offset {};
    EXPECT_EQ(GetDragRegion(drag, frame, &offset), unimpErr);
    EXPECT_EQ(SetDragRegion(drag, frame, &offset), unimpErr);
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

// A redraw erases the ring where it passes; the update puts the ring back there, and hiding then takes all of it away.
TEST_F(DragHiliteTest, AnUpdateRestoresWhatARedrawErasedAndHidingLeavesNoTrace)
{
    const struct {
        const char* what;
        Rect redrawn;
        bool passesTheArea;
    } cases[] = {
        { "an area across the ring", { 0, 0, 50, 140 }, true },
        { "the whole port", HilitePort::kBounds, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WhenTheDragEnters([&](DragRef inDrag) {
            HilitePort port;
            const auto before = port.Pixels();
            ASSERT_EQ(ShowDragHilite(inDrag, RegionOf(kFrame), true), noErr);
            const auto shown = port.Pixels();
            ASSERT_NE(shown, before);
            EraseRect(&c.redrawn);
            ASSERT_NE(port.Pixels(), shown);
            EXPECT_EQ(UpdateDragHilite(inDrag, c.passesTheArea ? RegionOf(c.redrawn).Get() : nullptr), noErr);
            EXPECT_EQ(port.Pixels(), shown);
            EXPECT_EQ(HideDragHilite(inDrag), noErr);
            EXPECT_EQ(port.Pixels(), before);
        });
    }
}

// Each change inverts only what differs: a new ring puts the old one back, a scroll leaves the ring where it was asked
// for, and a move of the port's pixels takes both regions with it; hiding then restores every pixel.
TEST_F(DragHiliteTest, AChangeInvertsOnlyWhatDiffersAndHidingLeavesNoTrace)
{
    WhenTheDragEnters([&](DragRef inDrag) {
        HilitePort port;
        const auto frame = RegionOf(kFrame);
        const auto before = port.Pixels();
        ASSERT_EQ(ShowDragHilite(inDrag, frame, false), noErr);
        const auto outside = port.Pixels();
        ASSERT_EQ(HideDragHilite(inDrag), noErr);
        ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
        const auto inside = port.Pixels();
        ASSERT_EQ(HideDragHilite(inDrag), noErr);
        ASSERT_NE(outside, inside);
        const struct {
            const char* what;
            std::function<void()> change;
            const std::vector<UInt32>& after;
        } cases[] = {
            { "an outside ring after the inside one", [&] { EXPECT_EQ(ShowDragHilite(inDrag, frame, false), noErr); },
                outside },
            { "a scroll",
                [&] {
                    constexpr SInt16 kDH = 5, kDV = 3;
                    EXPECT_EQ(DragPreScroll(inDrag, kDH, kDV), noErr);
                    const OwnedRgn uncovered(NewRgn());
                    ScrollRect(&HilitePort::kBounds, kDH, kDV, uncovered);
                    EraseRgn(uncovered);
                    EXPECT_EQ(DragPostScroll(inDrag), noErr);
                },
                inside },
            { "a move of the port's pixels", [&] { SetOrigin(10, 5); }, inside },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SetOrigin(0, 0);
            ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
            c.change();
            EXPECT_EQ(port.Pixels(), c.after);
            EXPECT_EQ(HideDragHilite(inDrag), noErr);
            EXPECT_EQ(port.Pixels(), before);
        }
        SetOrigin(0, 0);
    });
}

// Memory too short to make, cut, note or draw the ring answers memFullErr and leaves the record as it was, never
// success with nothing shown; whatever the record holds, the port's clip lets through, and hiding restores every pixel.
TEST_F(DragHiliteTest, AShowThatMemoryIsTooShortForAnswersMemFullErrAndLeavesNoTrace)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 400;
    constexpr Rect kClip { 0, 0, 60, 140 };
    WhenTheDragEnters([&](DragRef inDrag) {
        HilitePort port;
        ClipRect(&kClip);
        const auto before = port.Pixels();
        DragInfo* info = nullptr;
        ASSERT_TRUE(GetDragInfo(inDrag, &info));
        const auto frame = RegionOf(kFrame);
        const auto clip = RegionOf(kClip);
        SweepFailingAllocations(
            "a highlight", kMostAllocations,
            [&](FailingRun& ioRun) {
                const OSStatus status = ioRun.During([&] { return ShowDragHilite(inDrag, frame, true); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
                const OwnedRgn outside(NewRgn());
                DiffRgn(info->onScreenHilite, clip, outside);
                EXPECT_TRUE(EmptyRgn(outside));
                EXPECT_EQ(EmptyRgn(info->onScreenHilite), status != noErr) << status;
                EXPECT_EQ(HideDragHilite(inDrag), noErr);
                EXPECT_EQ(port.Pixels(), before);
            },
            FailingAllocations::Failures::kOne);
    });
}

// A scroll that memory is too short to prepare for still leaves no trace: the record follows the bits that the scroll
// moves, and keeps what could not be restored before they moved, so that after the scroll and the hide the port is as
// blank as before.
TEST_F(DragHiliteTest, AScrollThatMemoryIsTooShortToPrepareForLeavesNoTrace)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 400;
    constexpr SInt16 kScroll = 5;
    WhenTheDragEnters([&](DragRef inDrag) {
        HilitePort port;
        const auto before = port.Pixels();
        const auto frame = RegionOf(kFrame);
        SweepFailingAllocations(
            "a scroll", kMostAllocations,
            [&](FailingRun& ioRun) {
                ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
                const OSStatus status = ioRun.During([&] { return DragPreScroll(inDrag, kScroll, 0); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed, " << status);
                ScrollRect(&HilitePort::kBounds, kScroll, 0, nullptr);
                EXPECT_EQ(DragPostScroll(inDrag), noErr);
                EXPECT_EQ(HideDragHilite(inDrag), noErr);
                EXPECT_EQ(port.Pixels(), before);
                // Each run starts from a blank port, whatever the last one left.
                EraseRect(&HilitePort::kBounds);
            },
            FailingAllocations::Failures::kOne);
    });
}

// After a redraw erased part of the ring, an update answers noErr only where it drew that part again: memory too short
// for the drawing answers memFullErr.
TEST_F(DragHiliteTest, AnUpdateThatMemoryIsTooShortForAnswersMemFullErrUnlessItShowsTheRing)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 400;
    constexpr Rect kRedrawn { 0, 0, 50, 140 };
    WhenTheDragEnters([&](DragRef inDrag) {
        HilitePort port;
        const auto frame = RegionOf(kFrame);
        const auto redrawn = RegionOf(kRedrawn);
        ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
        const auto shown = port.Pixels();
        SweepFailingAllocations(
            "an update", kMostAllocations,
            [&](FailingRun& ioRun) {
                EraseRect(&kRedrawn);
                const OSStatus status = ioRun.During([&] { return UpdateDragHilite(inDrag, redrawn); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
                if (status == noErr)
                    EXPECT_EQ(port.Pixels(), shown);
                else
                    EXPECT_EQ(status, memFullErr);
                HideDragHilite(inDrag);
                EraseRect(&HilitePort::kBounds);
                ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
            },
            FailingAllocations::Failures::kOne);
    });
}

// The redraw before an update erased part of the ring, and the record must lose those pixels wherever the update's
// shortage comes: one that comes once the redrawn area is known takes them out, and the record then holds what is
// inverted, so that hiding leaves no trace; one that comes before leaves the record as it was.
TEST_F(DragHiliteTest, AnUpdateThatMemoryIsTooShortForTakesTheErasedPixelsOutOfTheRecord)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 400;
    constexpr Rect kRedrawn { 0, 0, 50, 140 };
    WhenTheDragEnters([&](DragRef inDrag) {
        HilitePort port;
        const auto blank = port.Pixels();
        const auto frame = RegionOf(kFrame);
        const auto redrawn = RegionOf(kRedrawn);
        DragInfo* info = nullptr;
        ASSERT_TRUE(GetDragInfo(inDrag, &info));
        std::set<std::string> takenOut;
        SweepFailingAllocations(
            "an update", kMostAllocations,
            [&](FailingRun& ioRun) {
                ASSERT_EQ(ShowDragHilite(inDrag, frame, true), noErr);
                const OwnedRgn before(NewRgn());
                CopyRgn(info->onScreenHilite, before);
                EraseRect(&kRedrawn);
                const OSStatus status = ioRun.During([&] { return UpdateDragHilite(inDrag, redrawn); });
                const std::string label = ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "";
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed, " << status << " " << label);
                const bool unchanged = EqualRgn(info->onScreenHilite, before);
                EXPECT_EQ(HideDragHilite(inDrag), noErr);
                if (status == noErr || !unchanged) {
                    EXPECT_EQ(port.Pixels(), blank) << "the record holds what is inverted";
                    if (status != noErr)
                        takenOut.insert(label);
                }
                EXPECT_TRUE(status == noErr || status == memFullErr);
                EraseRect(&HilitePort::kBounds);
            },
            FailingAllocations::Failures::kOne);
        EXPECT_TRUE(takenOut.contains("UpdateDragHilite_CantRecord"));
        EXPECT_TRUE(takenOut.contains("UpdateDragHilite_CantDraw"));
    });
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
