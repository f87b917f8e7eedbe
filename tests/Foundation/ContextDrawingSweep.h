// Drawings into a context while memory runs short: whatever a drawing is cut short by, it keeps no block and gives the
// context back as it found it, with none of its own states left saved and none of its caller's taken.
#pragma once

#include "Appearance/Text/ThemeTextCache.h"
#include "Foundation/FailingAllocations.h"

#include <Platform/DwContext.h>

#include <cstddef>
#include <sstream>
#include <string>

/// Whether a sweep counts the blocks that a drawing keeps, or only checks the context.
enum class DrawingBlocks {
    kCounted,
    kNotCounted
};

namespace context_sweep_detail {

/// The context's transform and the box of its clip, as text that a failed check shows.
inline std::string StateOf(DwContextRef inContext)
{
    const DwAffineTransform ctm = DwContextGetCTM(inContext);
    const DwRect clip = DwContextGetClipBoundingBox(inContext);
    std::ostringstream text;
    text << "transform " << ctm.a << " " << ctm.b << " " << ctm.c << " " << ctm.d << " " << ctm.tx << " " << ctm.ty
         << ", clip " << clip.origin.x << " " << clip.origin.y << " " << clip.size.width << " " << clip.size.height;
    return text.str();
}

}

/// Sweeps a drawing into the context with the C++ allocations failing, once from each count on and once at each count
/// alone. The caller's state is saved and then moved and narrowed before each drawing: after a drawing the context
/// must be in that moved state, and one restore must give back the state from before. Where blocks are counted, those
/// in use must be as many as a drawing with memory leaves; texts that the theme keeps for the next drawing are let go
/// before each count, so that only a drawing's own blocks are counted.
template<typename Draw>
void SweepDrawingIntoContext(const char* inWhat, std::size_t inMost, DwContextRef inContext, Draw&& inDraw,
    DrawingBlocks inBlocks = DrawingBlocks::kCounted)
{
    using context_sweep_detail::StateOf;
    constexpr float kShiftX = 3;
    constexpr float kShiftY = -5;
    constexpr DwRect kCallersClip { { -100, -100 }, { 2000, 2000 } };
    const std::string outer = StateOf(inContext);
    const auto enter = [&] {
        DwContextSaveGState(inContext);
        DwContextTranslateCTM(inContext, kShiftX, kShiftY);
        DwContextClipToRect(inContext, kCallersClip);
    };
    const auto blocksAfterADrawingWithMemory = [&] {
        GetTextCache().DeepFlush();
        inDraw();
        return footprint_detail::BlocksInUse();
    };
    enter();
    const std::string inner = StateOf(inContext);
    bool refused = false;
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            inWhat, inMost,
            [&](FailingRun& ioRun) {
                const bool counts = inBlocks == DrawingBlocks::kCounted;
                const std::ptrdiff_t before = counts ? blocksAfterADrawingWithMemory() : 0;
                ioRun.During(inDraw);
                refused = refused || ioRun.Refused();
                EXPECT_EQ(StateOf(inContext), inner) << inWhat << ", " << ioRun.Allowed() << " allowed";
                DwContextRestoreGState(inContext);
                EXPECT_EQ(StateOf(inContext), outer) << inWhat << ", " << ioRun.Allowed() << " allowed";
                enter();
                if (counts) {
                    EXPECT_EQ(blocksAfterADrawingWithMemory(), before)
                        << inWhat << ", " << ioRun.Allowed() << " allowed";
                }
            },
            failures, FailingAllocations::Allocators::kCxxOnly);
    }
    EXPECT_TRUE(refused) << inWhat << " makes no allocation that could fail";
    DwContextRestoreGState(inContext);
}
