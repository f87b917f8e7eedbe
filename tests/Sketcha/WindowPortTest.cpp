// Ports on server windows, their contexts, and the screen's device and cursor.
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PortTest;

namespace {

// Draws through window ports, sub ports, contexts made for ports and a device loop, and reads back
// which pixels were marked. What is painted in a window port waits in its buffer, as a dirty
// region, until a flush takes it to the screen. Where memory is made short, the shortage surrounds
// the call under test, and the checks run after it. The last tests turn to the cursor and to
// palettes.
constexpr Rect kPatch = MakeRect(2, 3, 12, 9);

// Reads the screen itself, not a port's buffer, and keeps just the bits that white has, so that
// the result compares with the color constants.
UInt32 ScreenColorAt(int inX, int inY)
{
    UInt32 pixel = 0;
    DwSReadScreenPixels(inX, inY, 1, 1, &pixel);
    return pixel & kWhite;
}

TEST(WindowPortTest, DrawingShowsAtItsGlobalPlaceOnceFlushed)
{
    const WindowPort window;
    PaintWith(redColor, kPatch);
    Point corner = TopLeftOf(kPatch);
    LocalToGlobal(&corner);
    // The port's corner lies at 105, 215 on the screen, so the patch's 2, 3 comes to 107, 218.
    EXPECT_TRUE(EqualPt(corner, MakePoint(107, 218)));

    const OwnedRegion dirty;
    SkGetDirtyRegion(window.port, dirty);
    EXPECT_TRUE(Same(BoundsOf(dirty), kPatch));
    EXPECT_TRUE(SkIsPortBufferDirty(window.port));
    EXPECT_EQ(ScreenColorAt(107, 218), kWhite);
    SkFlushPortBuffer(window.port, nullptr);
    EXPECT_EQ(ScreenColorAt(107, 218), kRed);
    EXPECT_EQ(ScreenColorAt(106, 218), kWhite);
    EXPECT_FALSE(SkIsPortBufferDirty(window.port));
}

TEST(WindowPortTest, AFlippedContextHasThePortsCoordinatesAndClip)
{
    const WindowPort window;
    SetOrigin(-4, -7);
    const Rect clip = MakeRect(0, 0, 8, 20);
    ClipRect(&clip);
    Ref<DwContextRef> context;
    ASSERT_EQ(BeginDwSContextForPort(window.port, context.Out()), noErr);
    // Makes y grow downward: 3 becomes 30 - 3 = 27. The patch lands at its port coordinates
    // although the origin is -4, -7, and the clip cuts its right edge from 12 to 8.
    DwContextConcatCTM(context, DwAffineTransformMake(1, 0, 0, -1, 0, 30));
    DwContextFillRect(context, ToPxRect(kPatch));
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(2, 3, 8, 9))));
}

TEST(WindowPortTest, APlainContextStartsAtThePortsBottomLeft)
{
    const WindowPort window;
    SetOrigin(50, 50);
    Ref<DwContextRef> context;
    ASSERT_EQ(CreateDwContextForPort(window.port, context.Out()), noErr);
    // The port's corner cuts this to 2 across and 3 up. With the origin at 50 and a height of 30
    // the bottom is 80, so the mark runs from 77 to 80.
    DwContextFillRect(context, DwRectMake(-3, -3, 5, 6));
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(50, 77, 52, 80))));
    EXPECT_EQ(ColorAt(49, 78), kWhite);
}

TEST(WindowPortTest, ASubPortSharesPixelsAndOutlivesTheWindow)
{
    const WindowPort window;
    const Owned<CGrafPtr, DisposePort> sub(CreateSubPort(window.port));
    {
        const SavedPort saved(sub);
        PaintRect(&kPatch);
    }
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(kPatch)));
    EXPECT_EQ(SkGetNativeWindowFromPort(sub), window.window);
    // From here the sub port has no window, yet painting into it must still work.
    SkNativeWindowDisposed(window.window);
    SetPort(sub);
    PaintRect(&kWideOpenRect);
    EXPECT_EQ(SkGetNativeWindowFromPort(sub), 0u);
}

TEST(WindowPortTest, PortsLetGoOfADisposedWindowWhileMemoryRunsOut)
{
    const WindowPort window;
    const Owned<CGrafPtr, DisposePort> other(CreateNewPort());
    // Two ports now hold the one window, so letting go has to reach both.
    ASSERT_EQ(SkBindPortToNativeWindow(other, window.window), noErr);
    {
        const FailingAllocations failing(0);
        SkNativeWindowDisposed(window.window);
    }
    for (const CGrafPtr port : { window.port.Get(), other.Get() }) {
        EXPECT_EQ(SkGetNativeWindowFromPort(port), 0u);
        SetPort(port);
        PaintRect(&kWideOpenRect);
    }
}

TEST(WindowPortTest, ARegionsPathThatMemoryCutsShortSaysSoAndClipsEverythingAway)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 100;
    constexpr int kSide = 30;
    OwnedRegion region;
    // The squares do not touch, so a path cut short could hold some of them and miss others.
    for (const Rect& square : { MakeRect(0, 0, 4, 4), MakeRect(10, 10, 14, 14), MakeRect(20, 20, 24, 24) })
        UnionRgn(region, OwnedRegion(square), region);
    const Rect bounds = BoundsOf(region);
    constexpr std::size_t kInside = 3 * 4 * 4;
    bool cutShort = false;
    SweepFailingAllocations("a region's path", kMostAllowed, [&](FailingRun& ioRun) {
        const Bitmap bitmap(kSide, kSide);
        const size_t before = DwContextGetCutShortCount(bitmap);
        const OSStatus status =
            ioRun.During([&] { return SkNewDwPathFromSkRegion(bitmap, &bounds, region, kSkPathReplacesCurrent); });
        // Taken before the clip and the fill, so that nothing they do counts as the path's own
        // cut.
        const bool marked = DwContextGetCutShortCount(bitmap) != before;
        // Kept over all runs: without one refusal inside the path itself, the sweep would say
        // nothing about half-built paths.
        cutShort = cutShort || marked;
        DwContextClip(bitmap);
        DwContextSetRGBFillColor(bitmap, 0, 0, 0, 1);
        DwContextFillRect(bitmap, DwRectMake(0, 0, kSide, kSide));
        const auto inked = std::ranges::count_if(bitmap.Pixels(), [](UInt32 inPixel) { return inPixel != 0; });
        SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed");
        if (status == noErr) {
            EXPECT_FALSE(marked);
            // The opaque fill leaves a nonzero pixel wherever the clip lets it through: three
            // squares of 16 make 48.
            EXPECT_EQ(std::size_t(inked), kInside);
        } else {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(inked, 0) << "a path cut short clips everything away";
        }
    });
    EXPECT_TRUE(cutShort) << "no allocation of the path itself was refused";
}

TEST(DeviceTest, TheLoopNarrowsTheVisibleRegionForOneCall)
{
    const World world(40, 40, 8);
    // It has to turn into a plain function pointer and so cannot capture; the list's address
    // travels in the PxRefCon.
    const auto paint = [](SInt16 inDepth, SInt16, GDHandle, PxRefCon inDepths) {
        reinterpret_cast<std::vector<int>*>(inDepths)->push_back(inDepth);
        PaintRect(&kWideOpenRect);
    };
    std::vector<int> depths;
    // This lies outside the 40 by 40 port, so the procedure is not called; the single 8 comes from
    // the second loop.
    DeviceLoop(OwnedRegion(MakeRect(50, 50, 60, 60)), paint, reinterpret_cast<PxRefCon>(&depths), 0);
    DeviceLoop(OwnedRegion(kPatch), paint, reinterpret_cast<PxRefCon>(&depths), 0);
    EXPECT_EQ(depths, std::vector { 8 });
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(kPatch)));
    EXPECT_TRUE(Same(BoundsOf(GetPortVisibleRegion(world.port, OwnedRegion())), world.bounds));
}

// The port's own visible region goes back without asking for memory: a shortage may keep the procedure from drawing,
// but never leaves the port narrowed.
TEST(DeviceTest, MemoryTooShortForTheLoopNeverLeavesTheVisibleRegionNarrowed)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 100;
    const World world(40, 40, 8);
    // Of more than one box, so that a copy of it asks for memory.
    const OwnedRegion visible(world.bounds);
    DiffRgn(visible, OwnedRegion(MakeRect(10, 10, 20, 20)), visible);
    SetPortVisibleRegion(world.port, visible);
    const OwnedRegion patch(kPatch);
    const auto paint = [](SInt16, SInt16, GDHandle, PxRefCon inCalls) { ++*reinterpret_cast<int*>(inCalls); };
    int calls = 0;
    SweepFailingAllocations("a device loop", kMostAllowed, [&](FailingRun& ioRun) {
        // Starts again in each run, so that after the sweep it holds the last run's count, when
        // memory sufficed to draw.
        calls = 0;
        ioRun.During([&] { DeviceLoop(patch, paint, reinterpret_cast<PxRefCon>(&calls), 0); });
        EXPECT_TRUE(EqualRgn(GetPortVisibleRegion(world.port, OwnedRegion()), visible))
            << ioRun.Allowed() << " allowed, " << calls << " calls";
    });
    EXPECT_EQ(calls, 1);
}

TEST(CursorTest, InitCursorUndoesHidingAndSetsTheArrow)
{
    // The starting values are the opposite of what the first check expects, so a query that stores
    // nothing fails it.
    DwSCursorID shape = kDwSCursorArrow;
    Boolean isVisible = true;
    SetCursor(*GetCursor(watchCursor));
    HideCursor();
    HideCursor();
    DwSGetCurrentCursor(GetDwSConnectionID(), &shape, nullptr, &isVisible);
    EXPECT_TRUE(shape == kDwSCursorCustom && !isVisible);
    // One call has to make up for both hides above.
    InitCursor();
    DwSGetCurrentCursor(GetDwSConnectionID(), &shape, nullptr, &isVisible);
    EXPECT_TRUE(shape == kDwSCursorArrow && isVisible);
    EXPECT_EQ(GetCursor(999), nullptr);
    EXPECT_EQ(TessidSet(999), resNotFound);
    EXPECT_EQ(TessidSet(kTessidOpenHand), noErr);
    DwSGetCurrentCursor(GetDwSConnectionID(), &shape, nullptr, nullptr);
    EXPECT_EQ(shape, kDwSCursorCustom);
}

TEST(PaletteTest, OnlyAnimatedEntriesChangeAndPortsForgetADisposedPalette)
{
    const World world;
    const RGBColor red { 0xFFFF, 0, 0 };
    for (const SInt16 usage : { pmCourteous, pmAnimated }) {
        const PaletteHandle palette = NewPalette(2, nullptr, usage, 0);
        SetPortPalette(world.port, palette);
        // Animating comes before the entry is used, so the paint shows what the entry holds: a
        // courteous one keeps its black, an animated one turns red.
        SkAnimateEntry(true, palette, 1, &red);
        PmForeColor(1);
        PaintRect(&kPatch);
        EXPECT_EQ(ColorAt(5, 5), usage == pmAnimated ? kRed : kBlack);
        SkDisposePalette(palette);
        EXPECT_EQ(GetPortPalette(world.port), nullptr);
    }
}

}
