// Replaying what drawing did to a box of pixels, and refusing wherever the replay could differ from the drawing.

#include "Dwend/DwendTest.h"

#include <Platform/DwPixelMemo.h>

#include <functional>

namespace {

// Spans 10 to 30 on both axes, well within the bitmap, so there is room to draw outside it.
constexpr DwRect kArea { { 10, 10 }, { 20, 20 } };

/// Translucent, so that what it leaves depends on the pixels beneath.
void DrawInside(DwContextRef inContext, DwRect inRect = DwRectInset(kArea, 2, 2))
{
    // The state is put back afterwards because a drawing that leaves the colour or the transform
    // changed is not kept as a memo.
    DwContextSaveGState(inContext);
    DwContextSetRGBFillColor(inContext, 0, 0, 1, 0.5f);
    DwContextFillRect(inContext, inRect);
    DwContextRestoreGState(inContext);
}

// Opaque, so the result does not depend on what the bitmap held. It also puts the state back,
// which lets a test call it before recording or replaying without changing what the memo compares.
void FillAll(DwContextRef inContext, float inRed, float inGreen)
{
    DwContextSaveGState(inContext);
    DwContextSetRGBFillColor(inContext, inRed, inGreen, 0, 1);
    DwContextFillRect(inContext, kWhole);
    DwContextRestoreGState(inContext);
}

// Holds one memo for a test. Record may be called again with the same memo, and a replay then
// answers for the latest recording.
class PixelMemoTest : public DwendTest {
protected:
    /// Records a drawing over a red bitmap.
    void Record(const std::function<void(DwContextRef)>& inDrawing)
    {
        // The red goes down before the memo begins, so it counts as what lies beneath and not as
        // part of the drawing. A replay needs the same red in its own bitmap.
        FillAll(fBitmap, 1, 0);
        DwContextBeginPixelMemo(fBitmap, fMemo, kArea);
        inDrawing(fBitmap);
        DwContextEndPixelMemo(fBitmap, fMemo);
    }

    Owned<DwPixelMemoRef, DwPixelMemoRelease> fMemo { DwPixelMemoCreate() };
};

TEST_F(PixelMemoTest, AReplayGivesWhatTheDrawingGaveOverTheSamePixels)
{
    Record([](DwContextRef inContext) { DrawInside(inContext); });
    Bitmap replayed(40, 40);
    FillAll(replayed, 1, 0);
    EXPECT_TRUE(DwContextReplayPixelMemo(replayed, fMemo, kArea));
    EXPECT_EQ(replayed.Pixels(), fBitmap.Pixels());
    // Without this, two bitmaps that were both left plain red would also pass as equal.
    EXPECT_NE(replayed.At(20, 20), kRed);

    // Once more over what the replay left would blend twice, unlike a copy; it is refused.
    EXPECT_FALSE(DwContextReplayPixelMemo(replayed, fMemo, kArea));
}

TEST_F(PixelMemoTest, AReplayIsRefusedWhereItCouldDifferFromTheDrawing)
{
    Record([](DwContextRef inContext) { DrawInside(inContext); });
    // Each case changes one thing after the red fill, so the refusal can be put down to that
    // change.
    const std::pair<const char*, std::function<void(DwContextRef)>> cases[] = {
        { "other pixels beneath", [](DwContextRef inContext) { FillAll(inContext, 0, 1); } },
        { "another fill colour", [](DwContextRef inContext) { DwContextSetRGBFillColor(inContext, 0, 1, 0, 1); } },
        { "a clip that cuts into the box",
            [](DwContextRef inContext) { DwContextClipToRect(inContext, DwRectInset(kArea, 1, 1)); } },
        { "a transform that moves the box", [](DwContextRef inContext) { DwContextTranslateCTM(inContext, 1, 0); } },
        { "a transparency layer", [](DwContextRef inContext) { DwContextBeginTransparencyLayer(inContext, nullptr); } },
    };
    for (const auto& [name, change] : cases) {
        Bitmap replayed(40, 40);
        FillAll(replayed, 1, 0);
        change(replayed);
        // Taken after the change, since the first case repaints the pixels itself. A refused
        // replay must leave them exactly as it found them, so that the caller can draw instead.
        const auto before = replayed.Pixels();
        EXPECT_FALSE(DwContextReplayPixelMemo(replayed, fMemo, kArea)) << name;
        EXPECT_EQ(replayed.Pixels(), before) << name;
    }

    Bitmap replayed(40, 40);
    FillAll(replayed, 1, 0);
    // The rectangle from 11 to 29 lies wholly within the recorded one, but a replay needs the same
    // box.
    EXPECT_FALSE(DwContextReplayPixelMemo(replayed, fMemo, DwRectInset(kArea, 1, 1))) << "another rectangle";
    // The clip spans 5 to 35 and the box 10 to 30, so nothing of the box is cut.
    DwContextClipToRect(replayed, DwRectInset(kArea, -5, -5));
    EXPECT_TRUE(DwContextReplayPixelMemo(replayed, fMemo, kArea)) << "a clip that holds the box";
}

TEST_F(PixelMemoTest, DrawingThatLeavesTheBoxOrChangesTheStateIsNotKept)
{
    const std::pair<const char*, std::function<void(DwContextRef)>> cases[] = {
        { "drawing outside", [](DwContextRef inContext) { DrawInside(inContext, DwRectInset(kArea, -1, 4)); } },
        { "a colour left set", [](DwContextRef inContext) { DwContextSetRGBFillColor(inContext, 0, 1, 0, 1); } },
        { "a transform left moved", [](DwContextRef inContext) { DwContextTranslateCTM(inContext, 1, 0); } },
    };
    for (const auto& [name, drawing] : cases) {
        // Two of the drawings leave the state changed on purpose. Saving it around the recording
        // keeps a moved transform or a colour from reaching the next case.
        DwContextSaveGState(fBitmap);
        Record(drawing);
        DwContextRestoreGState(fBitmap);
        Bitmap replayed(40, 40);
        FillAll(replayed, 1, 0);
        EXPECT_FALSE(DwContextReplayPixelMemo(replayed, fMemo, kArea)) << name;
    }

    // The clip spans 11 to 29 and the drawing 12 to 28, so the clip takes nothing from the drawing
    // itself. That it cuts into the box is enough for a refusal.
    DwContextClipToRect(fBitmap, DwRectInset(kArea, 1, 1));
    Record([](DwContextRef inContext) { DrawInside(inContext); });
    Bitmap replayed(40, 40);
    FillAll(replayed, 1, 0);
    EXPECT_FALSE(DwContextReplayPixelMemo(replayed, fMemo, kArea)) << "recorded under a clip that cut into the box";
}

}
