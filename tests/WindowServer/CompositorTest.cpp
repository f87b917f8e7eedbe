// What the screen shows of the windows.

#include "Foundation/FailingAllocations.h"
#include "Support/TestFolder.h"
#include "WindowServer/ServerTest.h"

#include <filesystem>
#include <malloc.h>
#include <optional>

namespace {

// Puts windows on a test screen through the server's calls and checks the pixels that come out,
// along with window order, hit testing and the amount of compositing. Most tests follow one path:
// show a window, paint into its backing, flush, then read the screen. Painting alone must not
// show, so the flush is the step that many tests turn on. Where a partial redraw is at stake, the
// result is compared with a full one, forced by resizing the screen. Screen positions are mostly a
// window's corner at 100, 100 plus a position inside it.
constexpr Rect kArea { 0, 0, 500, 600 };

class CompositorTest : public ServerTest {
protected:
    /// The pixels composited for each update of the screen since the last call.
    float PixelsPerUpdate()
    {
        Desk::Pixel(At(0, 0));
        DelaySeconds(1);
        float updates = 0, pixels = 0;
        // Both figures cover the same period, so dividing one by the other gives pixels per update
        // whatever the period's length.
        DwSGetPerformanceData(fConnection, &updates, &pixels, nullptr, nullptr);
        // With no update there is nothing to divide by. Zero therefore also means that the screen
        // was left alone, which the tests for unchanged drawing rely on.
        return updates > 0 ? pixels / updates : 0;
    }

    void GiveShadow(DwSWindowID inWindow)
    {
        DwSSetWindowShadowAndRimParameters(fConnection, inWindow, 9, 0.8f, 0, 8, kDwSShadowRim);
    }

    // Read while the fixture is built, after its base and before the test body shows a window, so
    // it is the bare desktop at the point that many tests probe.
    const UInt32 fDesktop = Desk::Pixel(At(150, 150));
};

TEST_F(CompositorTest, DrawingShowsOnlyWhenFlushedAndNotHeld)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    // Blue covers the upper 60 rows, screen y 100 to 160. The probe at 150 lies inside it and the
    // one at 170 below it.
    Paint(window, Box(0, 0, 100, 60), kBlue);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kRed);

    // Holds are counted: after two of them the first release still shows nothing, and the flush
    // made meanwhile appears with the second.
    DwSDisableUpdate(fConnection);
    DwSDisableUpdate(fConnection);
    DwSFlushWindow(fConnection, window, nullptr);
    DwSReenableUpdate(fConnection);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kRed);
    DwSReenableUpdate(fConnection);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kBlue);
    EXPECT_EQ(Desk::Pixel(At(150, 170)), kRed);
    // There is no hold left to release, so one more is an error and does not make the count
    // negative.
    EXPECT_EQ(DwSReenableUpdate(fConnection), kDwSErrorInvalidOperation);

    DwSReleaseWindow(fConnection, window);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), fDesktop);
}

TEST_F(CompositorTest, DrawingThatAFlushHadNoMemoryToShowShowsAtTheNextFlush)
{
    constexpr std::size_t kMostAllowed = 200;
    FailingAllocations::LoadTheUnwinder();
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    UInt32 color = kRed;
    SweepFailingAllocations("a flush", kMostAllowed, [&](FailingRun& ioRun) {
        // The colour changes on every run, blue, green, blue, so it differs from what the last run
        // left on screen. With one colour, a flush that lost its drawing would go unnoticed.
        color = color == kBlue ? kGreen : kBlue;
        Paint(window, Box(0, 0, 100, 60), color);
        // Allocations fail only during this flush. It may succeed or not, so its status goes into
        // the message and is not checked.
        const DwSError status = ioRun.During([&] { return DwSFlushWindow(fConnection, window, nullptr); });
        EXPECT_EQ(DwSFlushWindow(fConnection, window, nullptr), kDwSErrorSuccess);
        EXPECT_EQ(Desk::Pixel(At(150, 120)), color) << ioRun.Allowed() << " allowed, the first flush " << status;
    });
}

TEST_F(CompositorTest, UnflushedDrawingStaysHiddenWhileTheScreenIsRedrawnThere)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    // The second round hides green behind shown blue, which covers a window that has already been
    // through one hidden drawing and flush.
    for (const UInt32 color : { kBlue, kGreen }) {
        Paint(window, Box(0, 0, 100, 100), color);
        // Showing and releasing a cover makes the screen redraw that part of the window, which
        // must bring back the flushed pixels and not the new ones.
        const DwSWindowID cover = Show(Box(120, 120, 60, 60), kWhite);
        EXPECT_EQ(Desk::Pixel(At(150, 150)), kWhite);
        DwSReleaseWindow(fConnection, cover);
        const DwPoint aside = At(101, 100);
        DwSMoveWindow(fConnection, window, &aside);
        EXPECT_NE(Desk::Pixel(At(150, 150)), color);
        DwSFlushWindow(fConnection, window, nullptr);
        EXPECT_EQ(Desk::Pixel(At(150, 150)), color);
    }
}

/// A box kept while another kept box holds unflushed drawing takes that drawing, which the earlier box hides.
TEST_F(CompositorTest, OverlappingUnflushedDrawingStaysHiddenWhereverTheWindowIsRedrawn)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    // The two boxes meet between 30 and 60. The probes at 10, 45 and 80 inside the window fall in
    // blue alone, in both, and in green alone; the extra 1 in x follows the window's move.
    Paint(window, Box(0, 0, 60, 60), kBlue);
    Paint(window, Box(30, 30, 60, 60), kGreen);
    const DwPoint aside = At(101, 100);
    DwSMoveWindow(fConnection, window, &aside);
    for (const int at : { 110, 145, 180 })
        EXPECT_EQ(Desk::Pixel(At(at + 1, at)), kRed) << at;

    // Drawn scaled, the window shows the same.
    DwSSetWindowTransform(fConnection, window, { 0.5f, 0, 0, 0.5f, 0, 0 });
    DwSMoveWindow(fConnection, window, &aside);
    for (const int at : { 105, 122, 140 })
        EXPECT_EQ(Desk::Pixel(At(at + 1, at)), kRed) << at << " scaled";
}

/// A text view's redraw: the view is cleared, then each line, a little wider than the view, is cleared and drawn. The
/// boxes of the lines come after the view's, so what each holds of the view is drawing; once there are too many to keep
/// apart they are merged, and the view's box, which holds what showed, must win where they meet.
TEST_F(CompositorTest, DrawingKeptInManyOverlappingBoxesShowsWholeWhenFlushed)
{
    constexpr int kLines = 10, kLineHeight = 15;
    // Old text fills the view; the margins beside it stay white throughout.
    const DwSWindowID window = Show(Box(100, 100, 200, kLines * kLineHeight), kWhite);
    // The view runs from x 10 to 190 in a window 200 wide, which leaves a margin of 10 on either
    // side.
    Paint(window, Box(10, 0, 180, kLines * kLineHeight), kRed);
    DwSFlushWindow(fConnection, window, nullptr);
    ASSERT_EQ(Desk::Pixel(At(100 + 60, 108)), kRed);
    Paint(window, Box(10, 0, 180, kLines * kLineHeight), kWhite);
    // With the cleared view this makes 21 boxes before a single flush. Each line is cleared across
    // the full 200, margins included, and its text takes x 10 to 50 and rows 4 to 12 of its 15.
    for (int line = 0; line < kLines; ++line) {
        Paint(window, Box(0, line * kLineHeight, 200, kLineHeight), kWhite);
        Paint(window, Box(10, line * kLineHeight + 4, 40, 8), kBlue);
    }
    DwSFlushWindow(fConnection, window, nullptr);
    for (int line = 0; line < kLines; ++line) {
        // Row 8 of a line runs through the middle of its text.
        const float y = 100 + line * kLineHeight + 8;
        EXPECT_EQ(Desk::Pixel(At(100 + 30, y)), kBlue) << line;
        // 5 and 195 lie in the margins, 60 and 185 in the view beside the text. Red at the inner
        // two would be old text that came back.
        for (const float x : { 5, 60, 185, 195 })
            EXPECT_EQ(Desk::Pixel(At(100 + x, y)), kWhite) << line << " at " << x;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
/// Shown windows that keep nothing unflushed hold one copy of their pixels, and give it all back when they go.
TEST_F(CompositorTest, AShownWindowCostsOneCopyOfItsPixels)
{
    constexpr int kWindows = 12, kWidth = 400, kHeight = 300;
    // 400 by 300 at four bytes a pixel is 480,000 bytes.
    constexpr double kPixelBytes = double(kWidth) * kHeight * sizeof(UInt32);
    const auto heap = [] {
        // Large blocks are mapped separately by the allocator and are not part of uordblks, so
        // both figures are needed to see a window's pixels.
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    // Enough windows below for the screen to keep its composite of them, which is a cost of the screen's own.
    for (int i = 0; i < 4; ++i)
        Show(Box(600, 50, 10, 10), kGreen);
    Desk::Pixel(At(0, 0));
    const double before = heap();
    std::vector<DwSWindowID> windows;
    for (int i = 0; i < kWindows; ++i) {
        windows.push_back(Show(Box(50, 50, kWidth, kHeight), i % 2 ? kRed : kBlue));
        Desk::Pixel(At(0, 0));
    }
    EXPECT_EQ(Desk::Pixel(At(100, 100)), kRed);
    // The bound is 7.2 million bytes for the 12 windows. One copy each takes 5.76 million and two
    // would take 11.52, so a second copy cannot slip through.
    EXPECT_LT(heap() - before, 1.25 * kWindows * kPixelBytes);

    for (const DwSWindowID window : windows)
        DwSReleaseWindow(fConnection, window);
    Desk::Pixel(At(0, 0));
    // A quarter of one window, 120,000 bytes, is allowed to remain, so not even a single window's
    // pixels can be left behind.
    EXPECT_LT(heap() - before, kPixelBytes / 4);
}
#endif

TEST_F(CompositorTest, LevelBeatsOrderAndGroupsStayTogether)
{
    // All four share the same bounds, so a pixel shows just the front one and its colour names it.
    const DwSWindowID a = Show(Box(100, 100, 100, 100), kRed), b = Show(Box(100, 100, 100, 100), kGreen);
    const DwSWindowID c = Show(Box(100, 100, 100, 100), kWhite), floater = Show(Box(100, 100, 100, 100), kBlue);
    DwSSetWindowLevel(fConnection, floater, DwWindowLevelForKey(kDwFloatingWindowLevelKey));
    // Asking for a place above a window of a higher level brings a to the front of its own level
    // and no further. Likewise the floater, sent below b, stays above all three.
    DwSOrderWindow(fConnection, a, kDwSOrderAbove, floater);
    DwSOrderWindow(fConnection, floater, kDwSOrderBelow, b);
    EXPECT_EQ(FrontToBack(), (Windows { floater, a, c, b }));
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kBlue);

    DwSOrderWindow(fConnection, floater, kDwSOrderOut, 0);
    // c joins b's group above it, so bringing b forward carries c along: a, c, b becomes c, b, a.
    DwSAddWindowToWindowOrderingGroup(fConnection, b, c, kDwSOrderAbove);
    DwSOrderFrontConditionally(fConnection, b, 0, 0);
    EXPECT_EQ(FrontToBack(), (Windows { c, b, a }));
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kWhite);
}

TEST_F(CompositorTest, AFlushCompositesOnlyThePixelsThatTheDrawingChanged)
{
    const DwSWindowID window = Show(Box(100, 100, 200, 100), kRed);
    // The result is dropped: the call empties the count so that showing the window is not charged
    // to the flush below.
    PixelsPerUpdate();
    // Red over red changes no pixel, so even a flush of the whole window must cause no update.
    Paint(window, Box(0, 0, 200, 100), kRed);
    DwSFlushWindow(fConnection, window, nullptr);
    EXPECT_EQ(PixelsPerUpdate(), 0);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), kRed);

    Paint(window, Box(0, 0, 200, 100), kRed);
    Paint(window, Box(50, 20, 10, 10), kBlue);
    DwSFlushWindow(fConnection, window, nullptr);
    // The blue spot is 100 pixels of a repaint of 20,000. The tolerance allows some rounding up of
    // the area but nothing near the whole box.
    EXPECT_NEAR(PixelsPerUpdate(), 100, 50);
    EXPECT_EQ(Desk::Pixel(At(155, 125)), kBlue);
    EXPECT_EQ(Desk::Pixel(At(145, 125)), kRed);
}

TEST_F(CompositorTest, AOnePixelChangeAnywhereInARepaintedRowShowsAndCompositesThatPixel)
{
    constexpr float kWidth = 200;
    const DwSWindowID window = Show(Box(100, 100, kWidth, 100), kRed);
    const auto repaint = [&](std::optional<float> inSpotX) {
        Paint(window, Box(0, 0, kWidth, 100), kRed);
        if (inSpotX)
            Paint(window, Box(*inSpotX, 20, 1, 1), kBlue);
        DwSFlushWindow(fConnection, window, nullptr);
    };
    // Two plain repaints first, so the flushes below already have an earlier repaint of the same
    // box to compare with.
    repaint(std::nullopt);
    repaint(std::nullopt);
    PixelsPerUpdate();
    // Each flush changes one pixel: at either end of the row, and on either side of where its blocks meet.
    for (const float x : { 0.0f, 15.0f, 16.0f, 17.0f, 100.0f, 183.0f, 184.0f, kWidth - 1 }) {
        repaint(x);
        EXPECT_EQ(Desk::Pixel(At(100 + x, 120)), kBlue) << x;
        // The neighbour is the pixel to the left, except at x 0, where left would be outside the
        // window and the right one is taken.
        EXPECT_EQ(Desk::Pixel(At(100 + x + (x > 0 ? -1 : 1), 120)), kRed) << x;
        repaint(std::nullopt);
        EXPECT_EQ(Desk::Pixel(At(100 + x, 120)), kRed) << x;
    }
    // The loop makes 16 flushes, and each changes one pixel, to blue or back. An average above 2
    // would mean that whole blocks were composited.
    EXPECT_LE(PixelsPerUpdate(), 2);
}

TEST_F(CompositorTest, AWindowThatRepaintsTheSameBoxShowsEachRepaintAndCompositesOnlyItsChanges)
{
    const DwSWindowID window = Show(Box(100, 100, 200, 100), kRed);
    PixelsPerUpdate();
    const auto repaint = [&](float inSpotX, UInt32 inSpot = kBlue) {
        Paint(window, Box(0, 0, 200, 100), kRed);
        Paint(window, Box(inSpotX, 20, 10, 10), inSpot);
        DwSFlushWindow(fConnection, window, nullptr);
    };
    // From the second repaint on, what the flush showed is held for the next; each spot must still show and go.
    repaint(50);
    repaint(60);
    repaint(70);
    // The spots at 50, 60 and 70 cover 300 pixels if one update shows them all. With an update for
    // each repaint the sum is 100 + 200 + 200, about 167 on average. Both lie within the range,
    // and the full box of 20,000 is far outside it.
    EXPECT_NEAR(PixelsPerUpdate(), 300, 150);
    EXPECT_EQ(Desk::Pixel(At(175, 125)), kBlue);
    for (const float gone : { 155, 165 })
        EXPECT_EQ(Desk::Pixel(At(gone, 125)), kRed) << gone;
    repaint(70);
    // The repaint is the same down to its spot, so there is nothing to composite.
    EXPECT_EQ(PixelsPerUpdate(), 0);

    // Drawing over the held pixels stays hidden until it is flushed, though the screen is redrawn there.
    Paint(window, Box(0, 0, 200, 100), kGreen);
    const DwSWindowID cover = Show(Box(120, 120, 20, 20), kWhite);
    DwSReleaseWindow(fConnection, cover);
    EXPECT_EQ(Desk::Pixel(At(130, 130)), kRed);
    DwSFlushWindow(fConnection, window, nullptr);
    EXPECT_EQ(Desk::Pixel(At(130, 130)), kGreen);

    // Drawing elsewhere, or a new size, and the next repaint is compared afresh.
    repaint(80);
    repaint(80);
    // The white corner is drawn outside the usual repaint. If the next repaint were compared with
    // pixels from before it, the corner would seem unchanged and stay white at 110, 110.
    Paint(window, Box(0, 0, 20, 20), kWhite);
    DwSFlushWindow(fConnection, window, nullptr);
    repaint(90);
    EXPECT_EQ(Desk::Pixel(At(110, 110)), kRed);
    EXPECT_EQ(Desk::Pixel(At(185, 125)), kRed);
    EXPECT_EQ(Desk::Pixel(At(195, 125)), kBlue);
    repaint(90, kGreen);
    // The window loses its lowest 20 rows, so pixels held for the old size no longer fit. The next
    // repaint must still remove the green spot at 90 and show the blue one at 40.
    DwSSetWindowShape(fConnection, window, 100, 100, MakeRegion(Box(0, 0, 200, 80)));
    repaint(40);
    EXPECT_EQ(Desk::Pixel(At(145, 125)), kBlue);
    EXPECT_EQ(Desk::Pixel(At(195, 125)), kRed);
}

TEST_F(CompositorTest, OnlyWhatChangedIsCompositedAndItEqualsAFullRedraw)
{
    const DwSWindowID back = Show(Box(60, 60, 300, 250), kRed), front = Show(Box(200, 150, 200, 200), 0x8000FF00);
    // The front is half transparent, so changes in the window behind it have to show through it.
    GiveShadow(back);
    GiveShadow(front);
    PixelsPerUpdate();
    // A second reading with nothing done in between must be zero, which shows that an idle screen
    // is not composited.
    EXPECT_EQ(PixelsPerUpdate(), 0);
    Paint(back, Box(150, 100, 10, 10), kBlue);
    DwSFlushWindow(fConnection, back, nullptr);
    EXPECT_NEAR(PixelsPerUpdate(), 100, 50);

    for (const DwPoint to : { At(20, 30), At(333, 251) }) {
        DwSMoveWindow(fConnection, front, &to);
        // A move touches the old place and the new one. Each is the 200 square with 40 pixels for
        // the shadow on every side, hence 280 by 280 twice.
        EXPECT_LT(PixelsPerUpdate(), 2 * 280 * 280);
    }
    DwSSetWindowShape(fConnection, back, 70, 70, MakeRegion(Box(0, 0, 120, 90)));
    const auto partial = Desk::Pixels(kArea);
    const DwSize size = DwDisplayBounds(DwMainDisplayID()).size;
    // Going to another size and back forces a full redraw at the original size, so the picture can
    // be compared pixel for pixel.
    fDesk.ResizeScreen(640, 480).ResizeScreen(size.width, size.height).Run();
    // Plain equality inside EXPECT_TRUE keeps a failure from printing both pictures.
    EXPECT_TRUE(Desk::Pixels(kArea) == partial);
}

/// A deep stack keeps the composite below its front window; whatever the stack goes through, the picture must be the
/// one that a resize, which composites every layer afresh, gives.
TEST_F(CompositorTest, TheKeptCompositeBelowTheFrontEqualsCompositingEveryLayer)
{
    const DwSize size = DwDisplayBounds(DwMainDisplayID()).size;
    // A Rect lists top, left, bottom, right, so the height comes before the width.
    const Rect screen { 0, 0, SInt16(size.height), SInt16(size.width) };
    const auto isAsAfresh = [&] {
        // The picture must be taken before the resize, which discards what was kept. Each check
        // thus also leaves a freshly composited screen for the next step.
        const auto kept = Desk::Pixels(screen);
        fDesk.ResizeScreen(640, 480).ResizeScreen(size.width, size.height).Run();
        return Desk::Pixels(screen) == kept;
    };
    const auto showTranslucent = [&](DwRect inBounds, UInt32 inColor) {
        const DwSWindowID window = Show(inBounds, inColor);
        // The window has to be marked as not opaque for its alpha to count; otherwise the layers
        // below it would not matter to the picture.
        DwSSetWindowOpacity(fConnection, window, false);
        GiveShadow(window);
        return window;
    };

    std::vector<DwSWindowID> stack;
    for (int i = 0; i < 7; ++i) {
        // Checking after each window takes the stack from one layer to seven, including the depth
        // at which the composite starts to be kept.
        stack.push_back(showTranslucent(Box(100, 100, 200, 150), i % 2 ? 0x80FF0000 : 0xC00000FF));
        EXPECT_TRUE(isAsAfresh()) << "stacked " << i;
    }
    const DwSWindowID aside = showTranslucent(Box(180, 160, 200, 150), 0x6000FF00);
    const DwPoint away = At(240, 90);
    // The steps build on one another and cannot be reordered freely: stack[2], for example, is
    // ordered out in one step and put back in front in a later one.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "a window below is drawn",
            [&] {
                Paint(stack[1], Box(10, 10, 50, 50), 0x90FFFF00);
                DwSFlushWindow(fConnection, stack[1], nullptr);
            } },
        { "the front is drawn",
            [&] {
                Paint(aside, Box(20, 20, 60, 60), 0xFF00FFFF);
                DwSFlushWindow(fConnection, aside, nullptr);
            } },
        { "a window below comes to the front", [&] { DwSOrderWindow(fConnection, stack[0], kDwSOrderAbove, 0); } },
        { "the front goes below another", [&] { DwSOrderWindow(fConnection, stack[0], kDwSOrderBelow, stack[2]); } },
        { "the front moves", [&] { DwSMoveWindow(fConnection, aside, &away); } },
        { "a window below moves", [&] { DwSMoveWindow(fConnection, stack[3], &away); } },
        { "a window below is ordered out", [&] { DwSOrderWindow(fConnection, stack[2], kDwSOrderOut, 0); } },
        { "the front closes", [&] { DwSReleaseWindow(fConnection, aside); } },
        { "two are put in front at once",
            [&] {
                // No picture is taken between the two orders, so the kept composite has to cope
                // with a change of two layers at once.
                DwSOrderWindow(fConnection, stack[2], kDwSOrderAbove, 0);
                DwSOrderWindow(fConnection, stack[1], kDwSOrderAbove, 0);
            } },
        { "a window below closes", [&] { DwSReleaseWindow(fConnection, stack[4]); } },
        { "a window below fades out",
            [&] {
                const float seconds = 0.5f;
                DwSSetWindowProperty(fConnection, stack[3], kDwSFadeOnOrderOutKey, kKyBooleanTrue);
                DwSSetWindowProperty(fConnection, stack[3], kDwSFadeDurationKey,
                    Adopted(KyNumberCreate(nullptr, kKyNumberFloat32Type, &seconds)));
                DwSOrderWindow(fConnection, stack[3], kDwSOrderOut, 0);
                // The screen is read at 0.25, 0.5 and 0.75 seconds of a fade that lasts 0.5. It is
                // thus composited along the way, and the fade is over before the comparison, which
                // needs a still picture.
                for (int look = 0; look < 3; ++look) {
                    DelaySeconds(seconds / 2);
                    Desk::Pixel(At(0, 0));
                }
            } },
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_TRUE(isAsAfresh()) << name;
    }
}

TEST_F(CompositorTest, ShadowFadesOutwardAndIsTheSameForEverySize)
{
    // The cast keeps the lowest byte, which is blue. Over the white backdrop a stronger shadow
    // gives a smaller number.
    const auto blue = [](float inX, float inY) { return int(UInt8(Desk::Pixel(At(inX, inY)))); };
    Show(Box(0, 0, 900, 700), kWhite);
    const DwSWindowID large = Show(Box(100, 100, 400, 300), kRed), small = Show(Box(600, 100, 70, 70), kRed);
    GiveShadow(large);
    GiveShadow(small);
    // The large window ends at y 400, so these points lie 2, 12 and 22 pixels below it.
    EXPECT_LT(blue(300, 402), blue(300, 412));
    EXPECT_LT(blue(300, 412), blue(300, 422));
    EXPECT_LT(blue(300, 404), blue(300, 95)) << "the light comes from above";
    EXPECT_EQ(Desk::Pixel(At(300, 440)), kWhite);
    // Both squares start 20 pixels in from a lower right corner, at 500, 400 for the large window
    // and 670, 170 for the small. Equal pixels mean that the shadow does not depend on the
    // window's size.
    EXPECT_TRUE(Desk::Pixels({ 380, 480, 440, 540 }) == Desk::Pixels({ 150, 650, 210, 710 }));
    // The point lies in the large window's shadow, yet the backdrop, the rearmost window, is
    // found: a shadow takes no clicks.
    EXPECT_EQ(WindowAt(At(300, 402)), FrontToBack().back());
}

TEST_F(CompositorTest, AWindowsAutofillAndTagsReadBackAsTheyWereSet)
{
    const DwSWindowID window = Show(Box(100, 100, 40, 40), kRed);
    Boolean autofills = false;
    ASSERT_EQ(DwSGetWindowAutofill(fConnection, window, &autofills), kDwSErrorSuccess);
    EXPECT_TRUE(autofills) << "a new window autofills";
    DwSSetWindowAutofill(fConnection, window, false);
    DwSGetWindowAutofill(fConnection, window, &autofills);
    EXPECT_FALSE(autofills);
    EXPECT_EQ(DwSGetWindowAutofill(fConnection, window, nullptr), kDwSErrorIllegalArgument);

    // Bits 16 and 26 are set and 16 is cleared again, so 26 alone must remain. The check masks
    // with kSet because the window may carry other tags.
    constexpr UInt32 kSet = 1u << 16 | 1u << 26, kCleared = 1u << 16;
    DwSSetWindowTags(fConnection, window, &kSet, kDwSNumBitsInMask);
    DwSClearWindowTags(fConnection, window, &kCleared, kDwSNumBitsInMask);
    UInt32 tags = 0;
    ASSERT_EQ(DwSGetWindowTags(fConnection, window, &tags, kDwSNumBitsInMask), kDwSErrorSuccess);
    EXPECT_EQ(tags & kSet, 1u << 26);
    // Half the mask size is refused, as is an id that names no window.
    EXPECT_EQ(DwSGetWindowTags(fConnection, window, &tags, kDwSNumBitsInMask / 2), kDwSErrorIllegalArgument);
    EXPECT_EQ(DwSGetWindowTags(fConnection, window + 1000, &tags, kDwSNumBitsInMask), kDwSErrorIllegalArgument);
}

TEST_F(CompositorTest, ReshapeKeepsTheWeightedCornerAndFillsTheRest)
{
    const DwSWindowID window = Show(Box(100, 100, 40, 40), kRed);
    // An opaque window gets its new area filled with white, which the probes outside the old
    // picture look for.
    DwSSetWindowOpacity(fConnection, window, true);
    DwSSetWindowShapeWithWeighting(
        fConnection, window, 200, 200, MakeRegion(Box(0, 0, 80, 80)), kDwSWindowUpperLeftWeighting);
    EXPECT_EQ(Bounds(window), Box(200, 200, 80, 80));
    EXPECT_EQ(Desk::Pixel(At(210, 210)), kRed);
    EXPECT_EQ(Desk::Pixel(At(270, 270)), kWhite);

    // The picture of 80 now sits in the lower right of 130, moved by 50. Its red part, the first
    // 40, lands at 250 to 290 on screen, so 260 is red and 210 is new white.
    DwSSetWindowShapeWithWeighting(
        fConnection, window, 200, 200, MakeRegion(Box(0, 0, 130, 130)), kDwSWindowLowerRightWeighting);
    EXPECT_EQ(Desk::Pixel(At(210, 210)), kWhite);
    EXPECT_EQ(Desk::Pixel(At(260, 260)), kRed);
    EXPECT_EQ(DwSSetWindowShape(fConnection, window, 0, 0, MakeRegion(Box(0, 0, 1e6f, 1e6f))), kDwSErrorRangeCheck);
    // The refused reshape also asked for the origin 0, 0; neither the place nor the size may have
    // changed.
    EXPECT_EQ(Bounds(window), Box(200, 200, 130, 130));
}

TEST_F(CompositorTest, AWindowWhosePixelsWouldPassTheLimitIsRefusedAndAReshapeToItKeepsTheWindowAsItWas)
{
    constexpr float kWide = 16384, kHighAtTheLimit = 8192;
    // 16384 by 8192 at four bytes is 536,870,912 bytes. The assertion ties the sizes here to the
    // server's limit, so changing one without the other does not compile.
    static_assert(size_t(kWide) * size_t(kHighAtTheLimit) * sizeof(UInt32) == kDwSWindowLargestPixelBytes);
    const auto make = [&](float inHeight) {
        DwSWindowID window = kDwSNullWindowID;
        const DwSError error = DwSNewWindowWithOpaqueShape(fConnection, kDwSBufferedBackingType, 0, 0,
            MakeRegion(Box(0, 0, kWide, inHeight)), nullptr, 0, nullptr, 0, &window);
        // A window at the limit holds 512 MiB, so it is released at once; a refused one leaves the
        // id null and there is nothing to release.
        if (window != kDwSNullWindowID)
            DwSReleaseWindow(fConnection, window);
        return error;
    };
    EXPECT_EQ(make(kHighAtTheLimit), kDwSErrorSuccess);
    // The limit itself is allowed, and one more row, 65,536 bytes, is too much.
    EXPECT_EQ(make(kHighAtTheLimit + 1), kDwSErrorRangeCheck);

    const DwSWindowID window = Show(Box(100, 100, 40, 40), kRed);
    EXPECT_EQ(DwSSetWindowShape(fConnection, window, 0, 0, MakeRegion(Box(0, 0, kWide, kHighAtTheLimit + 1))),
        kDwSErrorRangeCheck);
    EXPECT_EQ(Bounds(window), Box(100, 100, 40, 40));
    EXPECT_EQ(Desk::Pixel(At(110, 110)), kRed);
}

TEST_F(CompositorTest, AWindowCopiesOntoItselfWithOverlap)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    Paint(window, Box(0, 0, 100, 10), kBlue);
    const auto context = Adopted(DwWindowContextCreate(fConnection, window, nullptr));
    // The context counts y from the bottom, so 100 - (20 + 50) puts the copy at rows 20 to 70 from
    // the top. The source is rows 0 to 50, so rows 20 to 50 are both read and written.
    DwContextCopyWindowContentsToRect(
        context, Box(0, 100 - (20 + 50), 100, 50), fConnection, window, Box(0, 0, 100, 50));
    DwContextFlush(context);
    // The stripe's copy fills rows 20 to 29. Row 45 comes from source row 25; had that been
    // overwritten before it was read, a second blue stripe would appear there.
    for (const auto& [y, color] :
        { std::pair(119, kRed), { 120, kBlue }, { 129, kBlue }, { 130, kRed }, { 145, kRed } })
        EXPECT_EQ(Desk::Pixel(At(150, y)), color) << y;
}

TEST_F(CompositorTest, ClipsTransformsAndWarpsDecideWhereAWindowShows)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    DwSSetWindowClipShape(fConnection, window, MakeRegion(Box(0, 0, 40, 100)));
    EXPECT_EQ(Desk::Pixel(At(150, 150)), fDesktop);
    // The clipped part does not take clicks either, and the point finds no window.
    EXPECT_EQ(WindowAt(At(150, 150)), 0u);
    DwSSetWindowClipShape(fConnection, window, nullptr);

    const DwPoint to = At(200, 200), probe = At(380, 390);
    // The matrix leads from the screen to the window, so 0.5 draws the window at double size.
    // After the move its corner is at 200, 200, and the probe gives (380 - 200) / 2 = 90 and (390
    // - 200) / 2 = 95.
    DwSSetWindowTransform(fConnection, window, { 0.5f, 0, 0, 0.5f, -50, -50 });
    DwSMoveWindow(fConnection, window, &to);
    DwPoint local {};
    DwSFindWindowAndOwner(fConnection, 0, kDwSOrderAbove, false, &probe, &local, nullptr, nullptr);
    EXPECT_EQ(local, At(90, 95));
    EXPECT_EQ(Desk::Pixel(probe), kRed);

    // Each entry pairs a point of the window with its place on screen. The sides close in from 100
    // wide at the top to 10 at y 300, so at y 250 the window spans 37.5 to 62.5: x 50 is inside
    // and 20 outside.
    const DwSWarpPoint funnel[] = { { { 0, 0 }, { 0, 0 } }, { { 100, 0 }, { 100, 0 } }, { { 0, 100 }, { 45, 300 } },
        { { 100, 100 }, { 55, 300 } } };
    ASSERT_EQ(DwSSetWindowWarp(fConnection, window, 2, 2, funnel), kDwSErrorSuccess);
    EXPECT_EQ(Desk::Pixel(At(50, 250)), kRed);
    EXPECT_NE(Desk::Pixel(At(20, 250)), kRed);
    EXPECT_NE(Desk::Pixel(probe), kRed);
    // An empty mesh takes the warp off, and the transform set before it applies again.
    DwSSetWindowWarp(fConnection, window, 0, 0, nullptr);
    EXPECT_EQ(Desk::Pixel(probe), kRed);
}

TEST_F(CompositorTest, AFadeOutlivesItsPropertyAndItsWindow)
{
    const DwSWindowID window = Show(Box(100, 100, 100, 100), kRed);
    const float seconds = 1;
    DwSSetWindowProperty(fConnection, window, kDwSFadeOnOrderOutKey, kKyBooleanTrue);
    DwSSetWindowProperty(
        fConnection, window, kDwSFadeDurationKey, Adopted(KyNumberCreate(nullptr, kKyNumberFloat32Type, &seconds)));
    DwSOrderWindow(fConnection, window, kDwSOrderOut, 0);
    // The window leaves the list as soon as it is ordered out, although its picture is still
    // fading.
    EXPECT_TRUE(FrontToBack().empty());
    DwSReleaseWindow(fConnection, window);

    DelaySeconds(0.5);
    // Red has no blue in it, so halfway through the fade the blue byte is about half the
    // desktop's.
    EXPECT_NEAR(UInt8(Desk::Pixel(At(150, 150))), UInt8(fDesktop) / 2, 4);
    DelaySeconds(0.6);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), fDesktop);
}

TEST_F(CompositorTest, ASheetSlidesOutWhileItsWindowIsStillOut)
{
    const DwSWindowID sheet = Show(Box(100, 100, 100, 100), kRed);
    Paint(sheet, Box(0, 90, 100, 10), kBlue);
    DwSOrderWindow(fConnection, sheet, kDwSOrderOut, 0);
    Owned<DwSWindowAnimation, DwSReleaseWindowAnimation> animation;
    ASSERT_EQ(DwSCreateSheetWindowAnimation(fConnection, sheet, 10, 90, animation.Out()), kDwSErrorSuccess);
    DwSSetWindowAnimationProgress(animation, 0.4f);
    // At 0.4 the lowest 40 rows of the sheet show, at y 100 to 140. Screen row 135 is sheet row
    // 95, in the blue edge, and 105 is row 65, which is red.
    EXPECT_EQ(Desk::Pixel(At(150, 135)), kBlue);
    EXPECT_EQ(Desk::Pixel(At(150, 105)), kRed);
    // These lie above the top edge, beside the sheet while it is still narrower than its full
    // width, and below the part that has come out.
    for (const DwPoint outside : { At(150, 95), At(105, 105), At(150, 150) })
        EXPECT_NE(Desk::Pixel(outside), kRed);

    DwSSetWindowAnimationProgress(animation, 1);
    DwSOrderWindow(fConnection, sheet, kDwSOrderAbove, 0);
    // Ordering the real window in and out again must leave nothing of the animation on screen.
    DwSOrderWindow(fConnection, sheet, kDwSOrderOut, 0);
    EXPECT_EQ(Desk::Pixel(At(150, 150)), fDesktop);
}

TEST_F(CompositorTest, EachUpdateAndEachResizeIsAnnounced)
{
    int updates = 0;
    // A callback stays for the process once registered, so it is registered once and counts into a static.
    static int sResizes = 0;
    static const DwSError sRegistered =
        DwDisplayRegisterReconfigurationCallback([](DwDirectDisplayID, void*) { ++sResizes; }, nullptr);
    ASSERT_EQ(sRegistered, kDwSErrorSuccess);
    // Earlier resizes in the process may already have been counted, so only the difference is
    // checked.
    const int resizesBefore = sResizes;
    const KyKernelPortContext context { .info = &updates };
    // The port hands the context's info pointer back as the last argument, which leads to the
    // local counter. A message counts only if it unpacks as an update notification.
    const auto onMessage = [](KyKernelPortRef, void* inMessage, KyIndex inSize, void* inCount) {
        double next = 0;
        *static_cast<int*>(inCount) +=
            DwSUnpackDeferredUpdateNotification(inMessage, inSize, &next) == kDwSErrorSuccess;
    };
    const auto port = Adopted(KyKernelPortCreate(nullptr, onMessage, &context, nullptr));
    KyRunLoopAddSource(
        KyRunLoopGetMain(), Adopted(KyKernelPortCreateRunLoopSource(nullptr, port, 0)), kKyRunLoopDefaultMode);
    DwSSetDeferredUpdateNotificationPort(fConnection, KyKernelPortGetPort(port), 0);

    fDesk.Wait(1).Then([&] { Show(Box(0, 0, 10, 10), kRed); }).Wait(1).ResizeScreen(800, 600).Wait(1).Run();
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(sResizes - resizesBefore, 1);
    EXPECT_EQ(DwDisplayBounds(DwMainDisplayID()), Box(0, 0, 800, 600));
    // The port's context points to a local variable, so the port has to stop delivering before the
    // test returns.
    KyKernelPortInvalidate(port);
}

TEST_F(CompositorTest, WritesAPictureOfTheScreen)
{
    const std::string path = TestFolder() + "/screen.png";
    ASSERT_EQ(DwSWriteScreenToPNG(path.c_str()), kDwSErrorSuccess);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The path treats the picture just written as a folder, so the file cannot be created and the
    // call must say so.
    EXPECT_EQ(DwSWriteScreenToPNG((path + "/nowhere").c_str()), kDwSErrorFailure);
}

}
