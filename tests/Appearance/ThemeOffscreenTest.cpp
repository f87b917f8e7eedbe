// The offscreen copy of a rectangle of a port, one world for each screen that it lies on; drawing once for each
// screen; and moving a port's origin with its clip.

#include "Appearance/Ports/ThemeOffscreen.h"
#include "Appearance/Ports/DeviceLooper.h"
#include "Appearance/Ports/PortAlignment.h"
#include "Support/PortFixture.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaPorts.h>

#include <gtest/gtest.h>

namespace {

using namespace PortTest;

// Checks offscreen copies of part of a port, a draw callback run for each screen, and moves of a
// port's origin. The offscreen tests take a copy from creation through filling to disposal, then
// paint through a callback and look at what reaches the window. The looper test relies on a pass
// that DeviceLooper keeps between calls, so it starts with a reset. Throughout, a Rect in braces
// lists top, left, bottom, right, while MakeRect takes left, top, right, bottom.
TEST(ThemeOffscreenTest, AnOffscreenCopiesItsPortAndItsDisposalClearsTheReference)
{
    const World world(40, 40);
    PaintWith(redColor, MakeRect(0, 0, 40, 40));
    constexpr Rect kArea { 10, 10, 30, 30 };
    ThemeOffscreenRef offscreen = nullptr;
    ASSERT_EQ(NewThemeOffscreen(&offscreen, world.port, kArea, false), noErr);
    ASSERT_NE(offscreen, nullptr);
    ASSERT_EQ(offscreen->ThemeOffscreenFromPort(nullptr), noErr);

    const GWorldPtr copy = offscreen->FindOffscreenWorld(GetMainDevice(), 32);
    ASSERT_NE(copy, nullptr);
    {
        // The braces end the life of saved before the offscreen, and with it this world, is
        // disposed of.
        const SavedPort saved(copy);
        EXPECT_EQ(ColorAt(kArea.left, kArea.top), kRed) << "the world uses the port's coordinates";
    }
    EXPECT_EQ(DisposeThemeOffscreen(&offscreen), noErr);
    EXPECT_EQ(offscreen, nullptr);
    // The reference is null by now, and disposal must accept that with noErr.
    EXPECT_EQ(DisposeThemeOffscreen(&offscreen), noErr);
}

TEST(ThemeOffscreenTest, DrawingOffscreenShowsWhatWasDrawnInTheAreaOnly)
{
    const WindowPort window;
    constexpr Rect kArea { 10, 10, 20, 30 };
    const OwnedRegion mask(kArea);
    int passes = 0;
    EXPECT_EQ(ThemeDrawOffscreen(window.port, kArea, mask,
                  [&](const DeviceLooper::Pass& inPass) {
                      ++passes;
                      EXPECT_EQ(inPass.depth, 32);
                      EXPECT_TRUE(IsPortOffscreen(GetSkGlobalsThePort()));
                      EXPECT_EQ(ColorAt(kArea.left, kArea.top), kWhite) << "starting from what the port shows";
                      // Paints the whole port rather than kArea, so that the comparison with mask
                      // below proves that paint outside the mask is held back.
                      PaintWith(redColor, BoundsOf(window.port.Get()));
                  }),
        noErr);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(GetSkGlobalsThePort(), window.port.Get());
    EXPECT_TRUE(EqualRgn(Marked(), mask));
}

TEST(ThemeOffscreenTest, NoPortMakesNoOffscreen)
{
    ThemeOffscreenRef offscreen = nullptr;
    EXPECT_EQ(NewThemeOffscreen(&offscreen, nullptr, Rect { 0, 0, 10, 10 }, true), paramErr);
    EXPECT_EQ(offscreen, nullptr);
}

}

namespace {

// Sits in an unnamed namespace, where the templates behind EXPECT_EQ would not find it by
// argument-dependent lookup; hence the tests write EXPECT_TRUE(a == b).
bool operator==(const DeviceLooper::Pass& inFirst, const DeviceLooper::Pass& inSecond)
{
    return inFirst.depth == inSecond.depth && inFirst.deviceFlags == inSecond.deviceFlags
        && inFirst.device == inSecond.device;
}

}

TEST(DeviceLooperTest, ADrawInsideADrawOrOnABufferedPortRunsOnceWithThePassInProgress)
{
    // The recorded pass outlives a single draw, so one left by an earlier test has to go first.
    DeviceLooper::Reset();
    const World world(40, 40);
    ASSERT_FALSE(SkIsPortBuffered(world.port));
    constexpr Rect kArea { 5, 5, 30, 30 };
    std::vector<DeviceLooper::Pass> outer;
    std::vector<DeviceLooper::Pass> inner;
    DeviceLooper::Draw(kArea, [&](const DeviceLooper::Pass& inPass) {
        outer.push_back(inPass);
        DeviceLooper::Draw(kArea, [&](const DeviceLooper::Pass& inNested) { inner.push_back(inNested); });
        DeviceLooper::DrawBuffered(
            OwnedRegion(kArea), [&](const DeviceLooper::Pass& inNested) { inner.push_back(inNested); });
    });
    ASSERT_FALSE(outer.empty());
    EXPECT_NE(outer.front().device, nullptr);
    EXPECT_EQ(outer.front().depth, 32);
    ASSERT_EQ(inner.size(), 2 * outer.size());
    // Each outer pass adds two entries to inner, first from Draw and then from DrawBuffered, so
    // outer pass 1 owns entries 2 and 3.
    for (size_t pass = 0; pass < outer.size(); ++pass) {
        EXPECT_TRUE(inner[2 * pass] == outer[pass]);
        EXPECT_TRUE(inner[2 * pass + 1] == outer[pass]);
    }

    const WindowPort buffered;
    ASSERT_TRUE(SkIsPortBuffered(buffered.port));
    std::vector<DeviceLooper::Pass> direct;
    const auto record = [&](const DeviceLooper::Pass& inPass) { direct.push_back(inPass); };
    // Must come before the reset: it is handed the pass left by the finished draw on the
    // unbuffered world, the next one an empty pass.
    DeviceLooper::Draw(kArea, record);
    DeviceLooper::Reset();
    DeviceLooper::Draw(kArea, record);
    ASSERT_EQ(direct.size(), 2U);
    EXPECT_TRUE(direct[0] == outer.back()) << "the pass recorded last";
    EXPECT_TRUE(direct[1] == DeviceLooper::Pass {}) << "nothing recorded since the reset";
}

TEST(PortAlignmentTest, AlignedToACornerThePortMovesItsOriginAndItsClipButNotAWideOpenOne)
{
    const World world(200, 200);
    SetOrigin(0, 0);
    ClipRect(&world.bounds);
    Rect rect { 10, 20, 50, 100 };
    // The rectangle is 80 wide and 40 high with its bottom right corner at (100, 50). That corner
    // becomes the origin, so 100 comes off every horizontal and 50 off every vertical coordinate,
    // of the port's bounds as well.
    AlignPortToRect(world.port, kAlignToRight | kAlignToBottom, &rect);
    EXPECT_TRUE(Same(rect, MakeRect(-80, -40, 0, 0)));
    EXPECT_TRUE(Same(BoundsOf(world.port.Get()), MakeRect(-100, -50, 100, 150)));
    OwnedRegion clip;
    GetClip(clip);
    EXPECT_TRUE(Same(BoundsOf(clip), MakeRect(-100, -50, 100, 150))) << "the clip covers the same pixels";

    RestorePortOrigin(world.port, Point { 0, 0 });
    GetClip(clip);
    EXPECT_TRUE(Same(BoundsOf(clip), world.bounds));
    EXPECT_TRUE(Same(BoundsOf(world.port.Get()), world.bounds));

    // A clip reaching 32000 counts as wide open and stays put. One unit less is an ordinary clip
    // and moves with the origin: its left goes from -31999 to -32019 and its top to -32009.
    for (const SInt16 reach : { SInt16 { 32000 }, SInt16 { 31999 } }) {
        const Rect far = MakeRect(-reach, -reach, reach, reach);
        ClipRect(&far);
        SetupPortOrigin(world.port, Point { 10, 20 });
        GetClip(clip);
        EXPECT_EQ(BoundsOf(clip).left, reach == 32000 ? -reach : -reach - 20) << reach;
        EXPECT_EQ(BoundsOf(clip).top, reach == 32000 ? -reach : -reach - 10) << reach;
        RestorePortOrigin(world.port, Point { 0, 0 });
    }
}
