// Drawing a pattern's cell and laying it over a canvas.

#include "Dwend/Pattern.h"
#include "Support/CallGuard.h"

#include <Platform/DwContext.h>

#include <new>

using namespace Dwend;

// Draws one cell of a pattern through the client's callback and offers it as a source of pixels
// that repeats. CreateSource picks a size in whole pixels for the cell and works out how canvas
// points map to them, then has PrepareCell draw the cell unless the kept one has the same size and
// tint. An image pattern is the same thing with a callback that draws the image.
DwPattern::DwPattern(void* inInfo, DwRect inBounds, const Matrix& inMatrix, DwSize inStep, bool inIsColored,
    const DwPatternCallbacks& inCallbacks)
    : fInfo(inInfo)
    , fBounds(inBounds)
    , fMatrix(inMatrix)
    , fStep(inStep)
    , fIsColored(inIsColored)
    , fCallbacks(inCallbacks)
{
}

DwPattern::~DwPattern()
{
    if (fCallbacks.releaseInfo != nullptr)
        fCallbacks.releaseInfo(fInfo);
}

// The caller holds fMutex. A new surface is made instead of drawing over the old one, whose pixels
// an earlier source may still be using.
void DwPattern::PrepareCell(int inWidth, int inHeight, UInt32 inTint)
{
    if (fCell && fCell->Width() == inWidth && fCell->Height() == inHeight && fCellTint == inTint)
        return;
    // The cell's side was checked, so only memory keeps its pixels or its context from being made: the drawing is cut
    // short.
    auto cell = Surface::Create(inWidth, inHeight);
    const auto context = Adopted(cell ? CreateContext(cell) : nullptr);
    if (!context)
        throw std::bad_alloc();

    // These act on a point in reverse order: first the origin is taken off, then the step is
    // stretched to the cell. With an origin of 5, a step of 10 and 25 pixels, x = 7 lands on (7 -
    // 5) * 2.5 = 5.
    DwContextScaleCTM(context, inWidth / fStep.width, inHeight / fStep.height);
    DwContextTranslateCTM(context, -fBounds.origin.x, -fBounds.origin.y);
    DwContextClipToRect(context, fBounds);
    fCallbacks.drawPattern(fInfo, context);
    // Of a stencil only the coverage counts: each pixel becomes the tint scaled by the alpha that
    // was drawn.
    for (int y = 0; y < inHeight && !fIsColored; ++y) {
        for (UInt32& pixel : std::span(cell->Row(y), inWidth))
            pixel = ScalePixel(inTint, AlphaOf(pixel));
    }
    // Stored last, so a failure above leaves the old cell together with its own tint.
    fCell = std::move(cell);
    fCellTint = inTint;
}

std::optional<SurfaceSource> DwPattern::CreateSource(const Matrix& inBaseToCanvas, const Rgba& inColor)
{
    const Matrix toCanvas = fMatrix * inBaseToCanvas;
    const Vector scale = ScaleOf(toCanvas);
    const Vector size { fStep.width * scale.x, fStep.height * scale.y };
    // Written as a negation so that a NaN is refused as well.
    if (!(size.x < Surface::kMaximumSide && size.y < Surface::kMaximumSide))
        return std::nullopt;
    const int width = std::max(1, Box::Round(size.x));
    const int height = std::max(1, Box::Round(size.y));
    // Rows run downward while pattern space runs upward. With a step of 10, 20 rows and an origin
    // of 0, row 0 lies at y = 10 and row 20 at 0. Dividing by the rounded size makes the cell span
    // exactly one step.
    const Matrix fromPixels { fStep.width / width, 0, 0, -fStep.height / height, fBounds.origin.x,
        fBounds.origin.y + fStep.height };
    const std::optional<Matrix> toPixels = Inverse(fromPixels * toCanvas);

    const std::lock_guard lock(fMutex);
    if (!toPixels)
        return std::nullopt;
    // A coloured pattern has a constant tint, so a change of colour does not redraw its cell.
    PrepareCell(width, height, fIsColored ? 0 : Rgba { inColor.red, inColor.green, inColor.blue }.Pixel());
    const bool keepsPixels = KeepsAxes(toCanvas) && Box::IsWhole(size.x) && Box::IsWhole(size.y);
    return SurfaceSource { .pixels = fCell,
        .toPixels = *toPixels,
        .filter = keepsPixels ? Filter::kNearest : Filter::kBilinear,
        .extend = Extend::kRepeat };
}

// Cells are always whole pixels at exact steps, which satisfies every kind of tiling.
DwPatternRef DwPatternCreate(void* inInfo, DwRect inBounds, DwAffineTransform inMatrix, float inXStep, float inYStep,
    DwPatternTiling, bool inIsColored, const DwPatternCallbacks* inCallbacks)
try {
    // A step of 0 stands for the side of the bounds, and a negative step counts by its size.
    const DwSize step { inXStep != 0 ? std::abs(inXStep) : inBounds.size.width,
        inYStep != 0 ? std::abs(inYStep) : inBounds.size.height };
    if (inCallbacks == nullptr || inCallbacks->drawPattern == nullptr || !IsDrawable(inBounds)
        || !(step.width > 0 && step.height > 0))
        return nullptr;
    return Make<DwPattern>(inInfo, inBounds, ToMatrix(inMatrix), step, inIsColored, *inCallbacks).Leak();
}
PX_CATCH(nullptr)

static DwRect BoundsOf(DwImageRef inImage)
{
    return DwRectMake(0, 0, DwImageGetWidth(inImage), DwImageGetHeight(inImage));
}

DwPatternRef DwPatternCreateWithImage(DwImageRef inImage, DwPatternTiling inTiling)
try {
    static constexpr DwPatternCallbacks kCallbacks {
        .drawPattern =
            [](void* inInfo, DwContextRef inContext) {
                const auto image = static_cast<DwImageRef>(inInfo);
                DwContextDrawImage(inContext, BoundsOf(image), image);
            },
        .releaseInfo = [](void* inInfo) { KyRelease(inInfo); },
    };
    if (inImage == nullptr)
        return nullptr;
    // The retained image is the pattern's info, which releaseInfo gives back when the pattern
    // goes. Steps of 0 lay the images edge to edge, and a mask becomes a stencil that takes the
    // colour of the moment.
    return DwPatternCreate(DwImageRetain(inImage), BoundsOf(inImage), DwAffineTransformIdentity, 0, 0, inTiling,
        !DwImageIsMask(inImage), &kCallbacks);
}
PX_CATCH(nullptr)
