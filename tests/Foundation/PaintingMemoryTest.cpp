// Painting when memory runs out, the drawing library's own allocations included: a call that the context does not
// count as cut short has drawn.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <Platform/DwContext.h>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMostAllowed = 400;
constexpr int kSide = 40;
constexpr int kMiddle = kSide / 2;

void AddTriangle(DwContextRef inContext)
{
    const DwPoint corners[] = { { 4, 4 }, { 36, 4 }, { 20, 36 } };
    DwContextAddLines(inContext, corners, std::size(corners));
    DwContextClosePath(inContext);
}

void AddDiagonal(DwContextRef inContext)
{
    DwContextSetLineWidth(inContext, 4);
    DwContextMoveToPoint(inContext, 4, 4);
    DwContextAddLineToPoint(inContext, 36, 36);
}

void BeginHalfTransparentLayer(DwContextRef inContext)
{
    DwContextSetAlpha(inContext, 0.5f);
    DwContextBeginTransparencyLayer(inContext, nullptr);
    DwContextFillRect(inContext, { { 10, 10 }, { 20, 20 } });
}

/// What is set up with memory to spare, and the painting call that memory runs short for.
struct Drawing {
    const char* name;
    void (*prepare)(DwContextRef);
    void (*paint)(DwContextRef);
};

constexpr Drawing kDrawings[] = {
    { "a triangle", AddTriangle, DwContextFillPath },
    { "a line", AddDiagonal, DwContextStrokePath },
    { "a layer's drawing", BeginHalfTransparentLayer, DwContextEndTransparencyLayer },
};

}

TEST(PaintingMemoryTest, ACallThatTheLibraryCouldNotFinishIsCountedAsCutShort)
{
    FailingAllocations::LoadTheUnwinder();
    // The library keeps the objects of a drawing for the next one; the first drawing of a process that cannot have
    // them faults inside it, which no caller can prevent.
    for (const Drawing& drawing : kDrawings) {
        Bitmap bitmap(kSide, kSide);
        drawing.prepare(bitmap);
        drawing.paint(bitmap);
    }
    for (const Drawing& drawing : kDrawings) {
        SweepFailingAllocations(
            drawing.name, kMostAllowed,
            [&](FailingRun& inRun) {
                Bitmap bitmap(kSide, kSide);
                ASSERT_NE(static_cast<DwContextRef>(bitmap), nullptr);
                DwContextSetRGBFillColor(bitmap, 1, 0, 0, 1);
                DwContextSetRGBStrokeColor(bitmap, 1, 0, 0, 1);
                drawing.prepare(bitmap);
                inRun.During([&] { drawing.paint(bitmap); });
                const bool drawn = bitmap.AlphaAt(kMiddle, kMiddle) != 0;
                EXPECT_EQ(drawn, DwContextGetCutShortCount(bitmap) == 0)
                    << drawing.name << " after " << inRun.Allowed() << " allocations";
            },
            FailingAllocations::Failures::kOne);
    }
}
