// Memos of drawing: the pixels of a box before and after, and the state that the drawing started from.

#include "Dwend/Context.h"
#include "Support/CallGuard.h"

#include <Platform/DwPixelMemo.h>

#include <cstring>

using namespace Dwend;

namespace {

// Remembers what a piece of drawing did to a box of canvas pixels, so that the same drawing can
// later be replaced by a copy. Begin notes the state and the pixels before, the caller draws, and
// End takes the pixels after, provided that the drawing stayed inside the box and left the
// compared state as it found it. Replay copies those pixels when the state, the box and the pixels
// now on the canvas equal those from which the recording started. The memo's phase ties the calls
// together: End needs a recording, and Replay needs a kept one.
bool SameMatrix(const Matrix& inA, const Matrix& inB)
{
    return inA.xx == inB.xx && inA.yx == inB.yx && inA.xy == inB.xy && inA.yy == inB.yy && inA.x0 == inB.x0
        && inA.y0 == inB.y0;
}

// Patterns are compared by identity, so two equal patterns made separately do not match.
bool SameColor(const Color& inA, const Color& inB)
{
    return inA.space == inB.space && inA.components == inB.components && inA.pattern.Get() == inB.pattern.Get();
}

bool SamePen(const Pen& inA, const Pen& inB)
{
    return inA.width == inB.width && inA.cap == inB.cap && inA.join == inB.join && inA.dashPhase == inB.dashPhase
        && inA.dashes == inB.dashes;
}

/// Everything but the clip, which only has to hold the memo's box.
bool SameState(const GState& inA, const GState& inB)
{
    return SameMatrix(inA.toCanvas, inB.toCanvas) && SameColor(inA.fill, inB.fill) && SameColor(inA.stroke, inB.stroke)
        && SamePen(inA.pen, inB.pen) && inA.alpha == inB.alpha && inA.operation == inB.operation
        && inA.interpolation == inB.interpolation && inA.patternPhase.width == inB.patternPhase.width
        && inA.patternPhase.height == inB.patternPhase.height && inA.style.Get() == inB.style.Get()
        && inA.font == inB.font && inA.fontSize == inB.fontSize && inA.textMode == inB.textMode
        && inA.antialias == inB.antialias;
}

bool SameTransform(const DwAffineTransform& inA, const DwAffineTransform& inB)
{
    return inA.a == inB.a && inA.b == inB.b && inA.c == inB.c && inA.d == inB.d && inA.tx == inB.tx && inA.ty == inB.ty;
}

/// The pixels of a box of a canvas, row after row.
std::vector<UInt32> PixelsOf(const Canvas& inCanvas, const PixelBox& inBox)
{
    // The width is widened before multiplying, so that the product is not formed in int. The copy
    // is packed without the gaps that RowWords may leave between canvas rows.
    std::vector<UInt32> pixels(size_t(inBox.Width()) * inBox.Height());
    const UInt32* row = inCanvas.RealBox(inBox);
    for (int y = inBox.top; y < inBox.bottom; ++y, row += inCanvas.RowWords())
        std::copy_n(row, inBox.Width(), pixels.data() + size_t(y - inBox.top) * inBox.Width());
    return pixels;
}

// The pixels must come from a box of the same size, which Matches makes sure of by comparing the
// boxes first.
bool CanvasHolds(const Canvas& inCanvas, const PixelBox& inBox, const std::vector<UInt32>& inPixels)
{
    const auto rowBytes = size_t(inBox.Width()) * sizeof(UInt32);
    const UInt32* row = inCanvas.RealBox(inBox);
    for (int y = inBox.top; y < inBox.bottom; ++y, row += inCanvas.RowWords()) {
        if (std::memcmp(row, inPixels.data() + size_t(y - inBox.top) * inBox.Width(), rowBytes) != 0)
            return false;
    }
    return true;
}

}

// Empty holds nothing to replay, Recording lies between Begin and End, and Kept has both sets of
// pixels.
struct DwPixelMemo {
    enum class Phase {
        Empty,
        Recording,
        Kept,
    };

    /// The box of canvas pixels that a rectangle covers, when drawing there can be recorded at all.
    static std::optional<PixelBox> BoxFor(DwContext& inContext, const DwRect& inRect)
    {
        // Pixels are read from and written to the root canvas directly, so contexts with layers
        // are refused. A path under construction is refused too, since it is not among the things
        // compared.
        const Canvas& canvas = inContext.root;
        // Text that goes to a target leaves the pixels as they were, so they cannot stand for it.
        if (inContext.HasLayers() || canvas.StoresBytes() || canvas.Pixels()->TextTarget() != nullptr
            || !inContext.path.IsEmpty() || !KeepsAxes(inContext.state.toCanvas) || !IsDrawable(inRect))
            return std::nullopt;
        const Box area = Box::Between(Apply(inContext.state.toCanvas, Vector { inRect.origin.x, inRect.origin.y }),
            Apply(inContext.state.toCanvas,
                Vector { double(inRect.origin.x) + inRect.size.width, double(inRect.origin.y) + inRect.size.height }));
        const PixelBox box = area.Rounded();
        // The box must sit on whole pixels and lie entirely on the canvas: on one 100 wide, a box
        // from 90 to 110 is cut to 100 and so refused. As the clip must hold the whole box, it
        // cannot affect the pixels inside, and the clips need not be compared.
        if (!area.IsAligned() || box.IsEmpty() || box.Intersection(canvas.Bounds()) != box
            || !inContext.state.clip.Holds(box))
            return std::nullopt;
        return box;
    }

    bool Matches(DwContext& inContext, const PixelBox& inBox) const
    {
        // The tests run from left to right and stop at the first that fails, so the pixels are
        // compared last, when everything cheaper agrees.
        return phase == Phase::Kept && inBox == box && SameState(inContext.state, state)
            && SameTransform(inContext.textMatrix, textMatrixBefore) && SameMatrix(inContext.baseToCanvas, baseToCanvas)
            && inContext.allowsDithering == allowsDithering && CanvasHolds(inContext.root, box, before);
    }

    Phase phase = Phase::Empty;
    PixelBox box;
    GState state;
    Matrix baseToCanvas {};
    // The text matrix is the one piece of state that may change while recording, so both values
    // are kept and a replay sets the later one.
    DwAffineTransform textMatrixBefore {};
    DwAffineTransform textMatrixAfter {};
    bool allowsDithering = true;
    /// What the canvas had drawn before the recording began.
    PixelBox drawnBefore;
    // Both sets are packed row after row, with the box's width as the row length.
    std::vector<UInt32> before;
    std::vector<UInt32> after;
};

DwPixelMemoRef DwPixelMemoCreate()
try {
    // Ownership passes to the caller, and DwPixelMemoRelease takes it back.
    return std::make_unique<DwPixelMemo>().release();
}
PX_CATCH(nullptr)

void DwPixelMemoRelease(DwPixelMemoRef inMemo)
try {
    std::unique_ptr<DwPixelMemo> owned(inMemo);
}
PX_CATCH()

Boolean DwContextReplayPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo, DwRect inRect)
try {
    if (inContext == nullptr || inMemo == nullptr || inMemo->phase != DwPixelMemo::Phase::Kept)
        return false;
    // The box is worked out anew from the present context, because the copy below goes straight to
    // the canvas and applies no clip of its own.
    const std::optional<PixelBox> box = DwPixelMemo::BoxFor(*inContext, inRect);
    if (!box || !inMemo->Matches(*inContext, *box))
        return false;

    Canvas& canvas = inContext->root;
    // The copy is announced to the canvas like other drawing. The row pointer is fetched after
    // this call, so it holds even if the call changes where the pixels lie.
    canvas.WillDraw(*box);
    UInt32* row = canvas.RealBox(*box);
    for (int y = box->top; y < box->bottom; ++y, row += canvas.RowWords())
        std::copy_n(inMemo->after.data() + size_t(y - box->top) * box->Width(), box->Width(), row);
    canvas.DidDraw(*box);
    inContext->textMatrix = inMemo->textMatrixAfter;
    return true;
}
PX_CATCH(false)

void DwContextBeginPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo, DwRect inRect)
try {
    if (inContext == nullptr || inMemo == nullptr)
        return;
    DwPixelMemo& memo = *inMemo;
    // The old recording is dropped first. If the box is then refused, the memo stays empty, and
    // both End and Replay turn it away.
    memo.phase = DwPixelMemo::Phase::Empty;
    memo.before.clear();
    memo.after.clear();
    const std::optional<PixelBox> box = DwPixelMemo::BoxFor(*inContext, inRect);
    if (!box)
        return;
    memo.phase = DwPixelMemo::Phase::Recording;
    memo.box = *box;
    memo.state = inContext->state;
    memo.baseToCanvas = inContext->baseToCanvas;
    memo.textMatrixBefore = inContext->textMatrix;
    memo.allowsDithering = inContext->allowsDithering;
    memo.before = PixelsOf(inContext->root, *box);
    // The canvas starts with an empty drawn box, so that what End finds there belongs to this
    // recording alone.
    memo.drawnBefore = inContext->root.ExchangeDrawn({});
}
PX_CATCH()

void DwContextEndPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo)
try {
    if (inContext == nullptr || inMemo == nullptr || inMemo->phase != DwPixelMemo::Phase::Recording)
        return;
    DwPixelMemo& memo = *inMemo;
    Canvas& canvas = inContext->root;
    const PixelBox drawn = canvas.ExchangeDrawn({});
    // The earlier drawn box is joined back before the recording is judged, so the canvas's account
    // is complete even when the recording is thrown away.
    canvas.ExchangeDrawn(memo.drawnBefore.Union(drawn));
    // The clip is left out of the state: the recording asked only that it hold the box, and so it still must.
    const bool isWhole = drawn.IsEmpty() || drawn.Intersection(memo.box) == drawn;
    // The text matrix is missing from this comparison on purpose, as its change is recorded. Other
    // state that differs at the end would be lost on replay, so it ends the recording.
    const bool isSameState = !inContext->HasLayers() && inContext->path.IsEmpty()
        && SameState(inContext->state, memo.state) && inContext->state.clip.Holds(memo.box)
        && SameMatrix(inContext->baseToCanvas, memo.baseToCanvas) && inContext->allowsDithering == memo.allowsDithering;
    // Drawing outside the box would be missing from a replay: for a box from 0 to 50, a drawn
    // range from 10 to 60 is refused.
    if (!isWhole || !isSameState) {
        memo.phase = DwPixelMemo::Phase::Empty;
        memo.before.clear();
        return;
    }
    memo.textMatrixAfter = inContext->textMatrix;
    memo.after = PixelsOf(canvas, memo.box);
    // Set last, when the pixels after have been copied in full.
    memo.phase = DwPixelMemo::Phase::Kept;
}
PX_CATCH()
