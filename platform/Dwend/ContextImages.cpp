// Drawing images and shadings into a context.

#include "Dwend/Context.h"
#include "Dwend/Image.h"
#include "Dwend/Shading.h"
#include "Support/CallGuard.h"

using namespace Dwend;

namespace {

/// Maps an image's pixels to canvas space. Upright edges are moved to whole pixels, so that pieces meet without seams.
std::optional<Matrix> PlaceImage(const Matrix& inToCanvas, const DwRect& inRect, const ImageFormat& inFormat)
{
    // The unit square's y axis is flipped here, because image rows run downward while user space
    // runs up: unit (0, 0) lands on the rectangle's top left corner and (1, 1) on its bottom
    // right. For a rectangle at (10, 20) sized 100 by 50 these are (10, 70) and (110, 20).
    Matrix fromUnit = Matrix {
        inRect.size.width, 0, 0, -inRect.size.height, inRect.origin.x, double(inRect.origin.y) + inRect.size.height
    } * inToCanvas;
    const Vector first = Apply(fromUnit, Vector { 0, 0 });
    const Vector last = Apply(fromUnit, Vector { 1, 1 });
    if (!IsDrawable(inRect) || !IsWithinLimit(first) || !IsWithinLimit(last))
        return std::nullopt;
    if (KeepsAxes(fromUnit)) {
        const double x = Box::Round(first.x);
        const double y = Box::Round(first.y);
        // Both corners are rounded and the size is taken from them, since rounding the size itself
        // would let neighbours drift apart. Edges at 10.4 and 20.6 become 10 and 21, and a piece
        // that starts at 20.6 also starts at 21. A sliver from 10.1 to 10.3 gets width 0, which
        // leaves no inverse, so DrawImage draws nothing for it.
        fromUnit = { Box::Round(last.x) - x, 0, 0, Box::Round(last.y) - y, x, y };
    }
    const double width = inFormat.width;
    const double height = inFormat.height;
    // Column steps shrink by the width and row steps by the height, so pixel (width, height) lands
    // where unit (1, 1) did.
    return Matrix { fromUnit.xx / width, fromUnit.yx / width, fromUnit.xy / height, fromUnit.yy / height, fromUnit.x0,
        fromUnit.y0 };
}

Filter ChooseFilter(const Matrix& inPlacement, const ImageFormat& inFormat, DwInterpolationQuality inQuality)
{
    // A single column looks the same however wide it is stretched, so its scale does not matter. A
    // 1 by 256 ramp drawn 300 wide and 256 high still counts as unscaled and needs no filter. The
    // absolute value lets mirrored images count too.
    const bool keepsColumns = inFormat.width == 1 || std::abs(inPlacement.xx) == 1;
    const bool keepsRows = inFormat.height == 1 || std::abs(inPlacement.yy) == 1;
    if (inQuality == kDwInterpolationNone || (KeepsAxes(inPlacement) && keepsColumns && keepsRows))
        return Filter::kNearest;
    const Vector scale = ScaleOf(inPlacement);
    // When neither axis shrinks, pixels keep hard edges unless the image or an explicitly set
    // quality asks for smoothing.
    if (scale.x >= 1 && scale.y >= 1)
        return inFormat.shouldInterpolate || inQuality != kDwInterpolationDefault ? Filter::kBilinear
                                                                                  : Filter::kNearest;
    return inQuality == kDwInterpolationLow ? Filter::kBilinear : Filter::kGood;
}

void DrawImage(DwContextRef inContext, const DwRect& inRect, DwImageRef inImage, bool inTiled)
{
    if (inContext == nullptr || inImage == nullptr)
        return;
    const ImageFormat& format = inImage->format;
    const std::optional<Matrix> placement = PlaceImage(inContext->state.toCanvas, inRect, format);
    const std::optional<Matrix> toPixels = placement ? Inverse(*placement) : std::nullopt;
    if (!toPixels)
        return;

    const DwRect pixels = DwRectMake(0, 0, format.width, format.height);
    // Tiled and upright images cover the whole painted area, so they need no outline; turned or
    // skewed ones do.
    const bool fillsArea = inTiled || KeepsAxes(*placement);
    Path& outline = inContext->ScratchPath();
    if (!fillsArea)
        outline.AddRect(*placement, pixels);
    if (!fillsArea && !outline.IsDrawable())
        return;
    // PlaceImage has already put upright edges on whole pixels, so rounding here loses nothing.
    const PixelBox bounds = inTiled ? kEverywhere
        : fillsArea                 ? MapRect(*placement, pixels)->Rounded()
                                    : outline.Bounds().Enclosing();

    inContext->Render(bounds, [&](const Painter& inPainter) {
        if (!inImage->Pixels())
            return;
        const bool isStencil = DwImageIsMask(inImage);
        // Padding repeats the border pixels, so filtering does not fade the edges. A turned
        // stencil is the exception: it is painted as a mask without the outline, so it has to end
        // at its own border.
        const Ink ink { .surface = SurfaceSource { .pixels = inImage->Pixels(),
                            .hasAlpha = inImage->HasAlpha(),
                            .toPixels = *toPixels,
                            .filter = ChooseFilter(*placement, format, inContext->state.interpolation),
                            .extend = inTiled             ? Extend::kRepeat
                                : isStencil && !fillsArea ? Extend::kNone
                                                          : Extend::kPad } };
        if (isStencil)
            inPainter.FillMask(ink.Pattern(), inContext->InkOf(inContext->state.fill));
        else if (fillsArea)
            inPainter.FillBox(Box::Of(inPainter.area), ink);
        else
            inPainter.Fill(outline, CAIRO_FILL_RULE_WINDING, ink);
    });
}

}

void DwContextDrawImage(DwContextRef inContext, DwRect inRect, DwImageRef inImage)
try {
    DrawImage(inContext, inRect, inImage, false);
}
DW_PAINTING_CATCH(inContext)
void DwContextDrawTiledImage(DwContextRef inContext, DwRect inRect, DwImageRef inImage)
try {
    DrawImage(inContext, inRect, inImage, true);
}
DW_PAINTING_CATCH(inContext)

void DwContextDrawShading(DwContextRef inContext, DwShadingRef inShading)
try {
    // The inverse is tested here because the painting callback dereferences it unchecked.
    if (inContext == nullptr || inShading == nullptr || !Inverse(inContext->state.toCanvas))
        return;
    inContext->Render(kEverywhere, [&](const Painter& inPainter) {
        inPainter.FillBox(
            Box::Of(inPainter.area), { .pattern = inShading->CreateSource(*Inverse(inContext->state.toCanvas)) });
    });
}
DW_PAINTING_CATCH(inContext)
