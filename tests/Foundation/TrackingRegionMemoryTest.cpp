// Mouse tracking regions while memory runs short: a region is made whole and listed by its window, or not made and
// leaves no list behind; a window that goes leaves its regions alive.

#include "Events/Server/ServerInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

#include <optional>
#include <string_view>
#include <utility>

namespace {

/// More than making a region or disposing of a window asks for.
constexpr std::size_t kMostAllowed = 600;
// Every region is made under this signature, so calls that address a window's regions by signature
// reach the ones a test made.
constexpr OSType kSignature = 'test';
// Not zero, so that the last region test can tell the value read back from the zero it starts
// with.
constexpr PxRefCon kRefCon = 7;

// The tests set up with memory available, put just the call under test inside During, and check
// its answer afterwards. Setup or a check moved into During would meet the shortage itself and
// blur whose failure is seen.
class TrackingRegionMemoryTest : public testing::Test {
protected:
    // The edges are left, top, right, bottom. The left edge of 10 is what the changed-region test
    // subtracts from its new left edge.
    TrackingRegionMemoryTest() { SetRectRgn(fArea, 10, 10, 50, 50); }
    ~TrackingRegionMemoryTest() override { DisposeRgn(fArea); }

    static WindowRef Open()
    {
        const Rect bounds { 100, 100, 200, 300 };
        WindowRef window = nullptr;
        // A failure here is recorded but does not stop the test, since an ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
        ShowWindow(window);
        return window;
    }

    /// A window whose structure is no rectangle, so that reading its bounds takes memory.
    static WindowRef OpenUnrectangular(WindowAttributes inAttributes)
    {
        // The window is not shown here; a test that needs it on the screen calls ShowWindow
        // itself.
        const Rect bounds { 100, 100, 200, 300 };
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(kAltPlainWindowClass, inAttributes, &bounds, &window), noErr);
        return window;
    }

    // Returns the status unchecked, so that the call can run inside During and the test can judge
    // the answer. The ID tells apart regions that share the signature on one window.
    OSStatus MakeRegion(WindowRef inWindow, MouseTrackingRef* outRegion, SInt32 inID = 1) const
    {
        return CreateMouseTrackingRegion(inWindow, fArea, nullptr, kMouseTrackingOptionsLocalClip, { kSignature, inID },
            kRefCon, nullptr, outRegion);
    }

    /// Where the region lies in its window.
    static SInt16 LeftOf(MouseTrackingRef inRegion)
    {
        // The copy belongs to the caller and is disposed of below. Copying takes memory and can
        // answer memFullErr, so this helper is called before or after During, not within it.
        RgnHandle shape = nullptr;
        EXPECT_EQ(_CopyMouseTrackingRegionShape(inRegion, &shape), noErr);
        Rect bounds {};
        GetRegionBounds(shape, &bounds);
        DisposeRgn(shape);
        return bounds.left;
    }

    // Initialised before the constructor's body, which fills it. Only the handle is const: a test
    // may reshape the region behind it, and since each test has its own fixture the change does
    // not reach the others.
    const RgnHandle fArea = NewRgn();
};

TEST_F(TrackingRegionMemoryTest, ARegionIsListedByItsWindowOrNotMadeAndLeavesNoList)
{
    // One window serves all the runs, so each run has to end with no region on it, or the last
    // check of the next run would find a list.
    const WindowRef window = Open();
    SweepFailingAllocations("A tracking region", kMostAllowed, [&](FailingRun& ioRun) {
        MouseTrackingRef region = nullptr;
        // A region that never reached its window's list has nothing to take out of it.
        ioRun.Watch("Plexa: GetWindowTrackingList(inWindow, &list) == noErr");
        const OSStatus status = ioRun.During([&] { return MakeRegion(window, &region); });
        EXPECT_FALSE(ioRun.WatchedWasReported()) << "after " << ioRun.Allowed();
        if (status == noErr) {
            // Addressing the regions by signature succeeds only if the window has a list, which
            // shows that the new region was entered in it.
            EXPECT_EQ(SetWindowMouseTrackingRegionsEnabled(window, kSignature, false), noErr)
                << "after " << ioRun.Allowed();
            // Released before the check below, which expects the window to have no list again
            // whether or not the region was made.
            EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
        } else {
            // A failed call must not hand out a region, as the caller would have no reason to
            // release it.
            EXPECT_EQ(region, nullptr) << "after " << ioRun.Allowed();
        }
        // Without regions the window has no list to read.
        EXPECT_EQ(SetWindowMouseTrackingRegionsEnabled(window, kSignature, true), errWindowPropertyNotFound)
            << "after " << ioRun.Allowed();
    });
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, ARegionMadeInAnyCoordinatesKeepsTheWholeShapeAskedFor)
{
    const WindowRef window = Open();
    const MouseTrackingOptions allOptions[] = { kMouseTrackingOptionsLocalClip, kMouseTrackingOptionsGlobalClip,
        kMouseTrackingOptionsWindowClip };
    for (const MouseTrackingOptions options : allOptions) {
        // The same area is passed as shape and as clip, so every option has a clip to bring into
        // place. Its numbers mean a different place under each option, which is why the expected
        // shape is taken from a region made with memory and not written down.
        const auto make = [&](MouseTrackingRef* outRegion) {
            return CreateMouseTrackingRegion(
                window, fArea, fArea, options, { kSignature, 1 }, kRefCon, nullptr, outRegion);
        };
        MouseTrackingRef reference = nullptr;
        ASSERT_EQ(make(&reference), noErr);
        RgnHandle expected = nullptr;
        ASSERT_EQ(_CopyMouseTrackingRegionShape(reference, &expected), noErr);
        // Two empty regions are equal, so an empty expectation would let a region that lost its
        // shape pass.
        ASSERT_FALSE(EmptyRgn(expected));
        // The copied shape stays usable after its region is released, and the runs below start
        // without this region on the window.
        ReleaseMouseTrackingRegion(reference);

        // One allocation fails at a time, so that a failure that goes unnoticed leaves the rest of the call to run.
        SweepFailingAllocations(
            "A tracking region's shape", kMostAllowed,
            [&](FailingRun& ioRun) {
                MouseTrackingRef region = nullptr;
                if (ioRun.During([&] { return make(&region); }) != noErr) {
                    EXPECT_EQ(region, nullptr) << "options " << options << " after " << ioRun.Allowed();
                    return;
                }
                RgnHandle shape = nullptr;
                EXPECT_EQ(_CopyMouseTrackingRegionShape(region, &shape), noErr);
                // The whole shape is compared, not just its bounds, so a success that silently
                // dropped or misplaced the clip shows up here.
                EXPECT_TRUE(EqualRgn(shape, expected)) << "options " << options << " after " << ioRun.Allowed();
                DisposeRgn(shape);
                ReleaseMouseTrackingRegion(region);
            },
            FailingAllocations::Failures::kOne);
        DisposeRgn(expected);
    }
    DisposeWindow(window);
}

// The window clip of a tracking region is brought from global coordinates by these: one that cannot read where the
// window is must say so, not answer a region or point left in global coordinates as converted.
TEST_F(TrackingRegionMemoryTest, AConversionBetweenGlobalAndWindowCoordinatesMovesByTheWindowOrAnswersWhyNot)
{
    const WindowRef window = OpenUnrectangular(kWindowNoAttributes);
    Rect structure {};
    // Read while memory is available, as the measure of how far a conversion has to move things.
    ASSERT_EQ(GetWindowBounds(window, kWindowStructureRgn, &structure), noErr);
    const Rect area { 150, 150, 170, 170 };
    struct Case {
        OSStatus (*regionCall)(WindowRef, RgnHandle);
        OSStatus (*pointCall)(WindowRef, PxPoint*);
        // Going from global to window coordinates subtracts the window's place, and going back
        // adds it. With a structure whose left edge is at 100, a left edge of 150 becomes 50 one
        // way and 250 the other.
        SInt16 sign;
    };
    const Case cases[] = { { PlexkitGlobalToWindowRegion, PlexkitGlobalToWindowPxPoint, -1 },
        { PlexkitWindowToGlobalRegion, PlexkitWindowToGlobalPxPoint, 1 } };
    for (const Case& conversion : cases) {
        SweepFailingAllocations("Converting a region and a point", kMostAllowed, [&](FailingRun& ioRun) {
            // Region and point are made anew for each run and outside During: a conversion changes
            // them in place, and their own allocations must not be the ones that fail.
            const OwnedRegion region(area);
            PxPoint point { float(area.left), float(area.top) };
            const auto [regionStatus, pointStatus] = ioRun.During([&] {
                // The braces fix the order, region first and then point. Both calls share one run,
                // and either may fail without the other, so each has its own status.
                return std::pair { conversion.regionCall(window, region), conversion.pointCall(window, &point) };
            });
            const Rect bounds = BoundsOf(region.Get());
            // A failed conversion counts as a move of zero, so the checks below then demand the
            // untouched original: a left edge of 150 has to be 150 still.
            const SInt16 regionMoved = regionStatus == noErr ? conversion.sign : 0;
            const SInt16 pointMoved = pointStatus == noErr ? conversion.sign : 0;
            EXPECT_EQ(bounds.left, area.left + regionMoved * structure.left) << "after " << ioRun.Allowed();
            EXPECT_EQ(bounds.top, area.top + regionMoved * structure.top) << "after " << ioRun.Allowed();
            EXPECT_EQ(point.x, area.left + pointMoved * structure.left) << "after " << ioRun.Allowed();
            EXPECT_EQ(point.y, area.top + pointMoved * structure.top) << "after " << ioRun.Allowed();
        });
    }
    DisposeWindow(window);
}

// Once the crossing event is made, a window point that cannot be worked out does not lose it.
TEST_F(TrackingRegionMemoryTest, ACrossingIsAnsweredUnlessItsEventCannotBeMade)
{
    const WindowRef window = OpenUnrectangular(kWindowNoAttributes);
    MouseTrackingRef region = nullptr;
    ASSERT_EQ(MakeRegion(window, &region), noErr);
    // The record is filled in by hand as an entered event, with the region itself as its tracking
    // number, so no real mouse movement is needed. It is reused by all the runs, as is the region.
    DwSEventRecord record {};
    record.type = kDwSEventMouseEntered;
    record.window = GetNativeWindowFromWindowRef(window);
    record.location = { 120, 120 };
    record.data.tracking.trackingNum = region;
    SweepFailingAllocations(
        "A crossing", kMostAllowed,
        [&](FailingRun& ioRun) {
            EventRef event = nullptr;
            if (ioRun.During([&] { return ConvertMouseTrackingRegionEvent(&record, &event); }) == noErr) {
                // Success is accepted even if an allocation failed on the way, but it has to come
                // with an event, which the caller then releases.
                ASSERT_NE(event, nullptr) << "after " << ioRun.Allowed();
                ReleaseEvent(event);
                return;
            }
            // The label may be null, and a string_view must not be built from a null pointer.
            const std::string_view label = ioRun.LastLabel() != nullptr ? ioRun.LastLabel() : "";
            // The sole failure accepted is that of making the event. Any other label means that a
            // lesser failure has cost the crossing.
            EXPECT_EQ(label, "exception_ConvertMouseTrackingRegionEvent_CouldntCreateEvent")
                << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    ReleaseMouseTrackingRegion(region);
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, AShapeThatCannotBeCopiedIsAnsweredWithMemFull)
{
    const WindowRef window = Open();
    MouseTrackingRef region = nullptr;
    ASSERT_EQ(MakeRegion(window, &region), noErr);
    SweepFailingAllocations("Copying a region's shape", kMostAllowed, [&](FailingRun& ioRun) {
        RgnHandle shape = nullptr;
        const OSStatus status = ioRun.During([&] { return _CopyMouseTrackingRegionShape(region, &shape); });
        if (status == noErr) {
            // A success with an empty copy would hide the shortage, since the region was made from
            // an area that is not empty.
            EXPECT_FALSE(EmptyRgn(shape)) << "after " << ioRun.Allowed();
            DisposeRgn(shape);
        } else {
            // Nothing is disposed of on this path, because a failed copy hands over no shape.
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
        }
    });
    ReleaseMouseTrackingRegion(region);
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, TheRegionsOfASignatureMoveTogetherAndAnyThatIsLeftUnregisteredIsAnswered)
{
    constexpr SInt16 kStep = 5;
    const WindowRef window = Open();
    MouseTrackingRef first = nullptr;
    MouseTrackingRef second = nullptr;
    // Both regions have the same area and signature and differ only in ID, so one call is to move
    // both.
    ASSERT_EQ(MakeRegion(window, &first, 1), noErr);
    ASSERT_EQ(MakeRegion(window, &second, 2), noErr);
    SweepFailingAllocations(
        "Moving the regions of a signature", kMostAllowed,
        [&](FailingRun& ioRun) {
            // Taken afresh in each run, because moves add up: a left edge of 10 is at 15 after one
            // successful run and at 20 after the next.
            const SInt16 firstBefore = LeftOf(first);
            const SInt16 secondBefore = LeftOf(second);
            const OSStatus status =
                ioRun.During([&] { return MoveWindowMouseTrackingRegions(window, kSignature, kStep, 0, nullptr); });
            // Holds whatever the status is. A call that fails may have moved both regions or
            // neither, but not one without the other.
            EXPECT_EQ(LeftOf(first) - firstBefore, LeftOf(second) - secondBefore) << "after " << ioRun.Allowed();
            // Only one allocation fails: the region it was for is the last to report.
            const char* label = ioRun.LastLabel();
            // The label is null when nothing was reported. When this one was, a region's new place
            // did not get through, and the caller has to hear of it even though the shapes moved
            // together.
            if (label != nullptr && std::string_view(label) == "exception_MoveWindowMouse_DwSIntersect") {
                EXPECT_NE(status, noErr) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    ReleaseMouseTrackingRegion(first);
    ReleaseMouseTrackingRegion(second);
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, AMovedRegionIsAnsweredAsMovedOnlyWhenItMovedAndOtherwiseStaysWhereItWas)
{
    constexpr SInt16 kStep = 5;
    const WindowRef window = Open();
    // A shape of more than one rectangle, whose moved copy takes memory.
    const OwnedRegion corner(Rect { 40, 10, 60, 30 });
    // The union is written back into the fixture's area, so it has to come before MakeRegion,
    // which uses that area.
    UnionRgn(fArea, corner, fArea);
    MouseTrackingRef region = nullptr;
    ASSERT_EQ(MakeRegion(window, &region), noErr);
    SweepFailingAllocations(
        "Moving a region", kMostAllowed,
        [&](FailingRun& ioRun) {
            const SInt16 before = LeftOf(region);
            const OSStatus status = ioRun.During([&] { return MoveMouseTrackingRegion(region, kStep, 0, nullptr); });
            // Compared with the place before this run, since successful runs carry the region 5
            // further each time. An error with a moved region fails here just as a success with an
            // unmoved one does.
            EXPECT_EQ(LeftOf(region) - before, status == noErr ? kStep : 0)
                << "status " << status << " after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    ReleaseMouseTrackingRegion(region);
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, AChangedRegionKeepsItsOldShapeUnlessTheNewOneIsRegistered)
{
    // Differs from the fixture's left edge of 10, so the left edge alone tells the new shape from
    // the old.
    constexpr SInt16 kNewLeft = 20;
    const WindowRef window = Open();
    MouseTrackingRef region = nullptr;
    ASSERT_EQ(MakeRegion(window, &region), noErr);
    const RgnHandle other = NewRgn();
    SetRectRgn(other, kNewLeft, 10, 60, 50);
    SweepFailingAllocations("Changing a region", kMostAllowed, [&](FailingRun& ioRun) {
        // Puts the first shape back while memory is available. Without this, a run after a
        // successful change would start at 20, and a further success would show a difference of 0
        // where 10 is expected.
        ASSERT_EQ(ChangeMouseTrackingRegion(region, fArea, nullptr), noErr);
        const SInt16 before = LeftOf(region);
        const OSStatus status = ioRun.During([&] { return ChangeMouseTrackingRegion(region, other, nullptr); });
        EXPECT_EQ(LeftOf(region) - before, status == noErr ? kNewLeft - 10 : 0)
            << "status " << status << " after " << ioRun.Allowed();
    });
    DisposeRgn(other);
    ReleaseMouseTrackingRegion(region);
    DisposeWindow(window);
}

TEST_F(TrackingRegionMemoryTest, AWindowThatGoesLeavesItsRegionsAliveWithTheirValues)
{
    SweepFailingAllocations("Disposing of a window", kMostAllowed, [&](FailingRun& ioRun) {
        // Each run needs a window of its own, as the disposal uses it up.
        const WindowRef window = Open();
        MouseTrackingRef region = nullptr;
        ASSERT_EQ(MakeRegion(window, &region), noErr);
        ioRun.During([&] { DisposeWindow(window); });
        // The disposal returns no status, so the window has to be gone even when memory ran out in
        // the middle of it.
        EXPECT_FALSE(IsValidWindowPtr(window)) << "after " << ioRun.Allowed();
        PxRefCon refCon = 0;
        EXPECT_EQ(GetMouseTrackingRegionRefCon(region, &refCon), noErr);
        EXPECT_EQ(refCon, kRefCon);
        // The region outlives its window and is still the test's to release, which has to work
        // without the window.
        EXPECT_EQ(ReleaseMouseTrackingRegion(region), noErr);
    });
}

}

// A view tells accessibility clients where it is on the screen: one whose window's place cannot be read says so, not
// a point in the window's coordinates as one on the screen.
TEST_F(TrackingRegionMemoryTest, AViewsPlaceOnTheScreenIsWhereItIsOrAnswersWhyNot)
{
    Desk desk;
    const WindowRef window = OpenUnrectangular(kWindowCompositingAttribute);
    ShowWindow(window);
    desk.Run();
    const Rect buttonBounds { 10, 20, 30, 80 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &buttonBounds, nullptr, &button), noErr);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(button), 0));
    // Gives no value if the attribute cannot be copied or does not hold a point; the second step
    // is tried only after the first succeeds. The same steps yield the expected position and the
    // one read under shortage.
    const auto positionOf = [&]() -> std::optional<DwPoint> {
        Ref<KyTypeRef> value;
        DwPoint position {};
        if (AXUIElementCopyAttributeValue(element, KYSTR("AXPosition"), value.Out()) != noErr
            || !AXValueGetValue(static_cast<AXValueRef>(value.Get()), kAXValueDwPointType, &position))
            return std::nullopt;
        return position;
    };
    const std::optional<DwPoint> expected = positionOf();
    ASSERT_TRUE(expected.has_value());
    SweepFailingAllocations(
        "The position of a view", kMostAllowed,
        [&](FailingRun& ioRun) {
            const std::optional<DwPoint> position = ioRun.During(positionOf);
            // No answer is acceptable here. What fails the test is a position that differs from
            // the expected one, such as a point still in the window's coordinates.
            if (position) {
                EXPECT_EQ(position->x, expected->x) << "after " << ioRun.Allowed();
                EXPECT_EQ(position->y, expected->y) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    DisposeWindow(window);
}
