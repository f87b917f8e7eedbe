// Keeping cairo in step with a surface, and the fills that are quicker without it.

#include "Dwend/Canvas.h"

#include <cstring>
#include <pixman.h>

namespace Dwend {

template<typename Function>
static void ForEachPixel(const Canvas& inCanvas, const PixelBox& inArea, Function inFunction)
{
    for (int y = inArea.top; y < inArea.bottom; ++y)
        std::ranges::for_each(std::span(inCanvas.At(inArea.left, y), inArea.Width()), inFunction);
}

Canvas::Canvas(std::shared_ptr<Surface> inSurface, bool inHasAlpha)
    : fSurface(std::move(inSurface))
    , fHasAlpha(inHasAlpha)
{
}

Canvas::Canvas(const PixelBox& inBox)
    : fSurface(Surface::Create(inBox.Width(), inBox.Height()))
    , fLeft(inBox.left)
    , fBottom(inBox.bottom)
{
    if (!fSurface)
        fSurface = std::make_shared<Surface>();
}

void Canvas::WillDraw(const PixelBox& inArea)
{
    fSurface->WillDamage(inArea.Offset(-fLeft, fSurface->Height() - fBottom));
    if (!fStoresBytes)
        return;
    ForEachPixel(*this, inArea, [](UInt32& ioPixel) {
        const auto* bytes = reinterpret_cast<const UInt8*>(&ioPixel);
        ioPixel = PackPixel(bytes[3], bytes[0], bytes[1], bytes[2]);
    });
}

void Canvas::DidDraw(const PixelBox& inArea)
{
    if (fStoresBytes) {
        ForEachPixel(*this, inArea, [](UInt32& ioPixel) {
            const UInt8 bytes[] = { UInt8(ioPixel >> 16), UInt8(ioPixel >> 8), UInt8(ioPixel),
                UInt8(AlphaOf(ioPixel)) };
            std::memcpy(&ioPixel, bytes, sizeof bytes);
        });
    }
    fDrawn = fDrawn.Union(inArea);
    fSurface->Damage(inArea.Offset(-fLeft, fSurface->Height() - fBottom));
}

cairo_t* Canvas::Prepare(const Clip& inClip)
{
    const PixelBox bounds = Bounds();
    // cairo's errors are sticky, so a context that met one is replaced.
    if (!fCairo || fCairoGeneration != fSurface->Generation() || cairo_status(fCairo) != CAIRO_STATUS_SUCCESS) {
        const CairoSurface view = ViewOf(*fSurface, fHasAlpha);
        cairo_surface_set_device_offset(view, -bounds.left, -bounds.top);
        fCairo.Reset(cairo_create(view));
        fCairoGeneration = fSurface->Generation();
        fCairoClip.reset();
    }
    if (fCairoClip != inClip) {
        inClip.SetOn(fCairo, bounds);
        fCairoClip = inClip;
    }
    return fCairo;
}

CairoPattern Canvas::CreateSource() const
{
    CairoPattern source(cairo_pattern_create_for_surface(ViewOf(*fSurface, fHasAlpha)));
    const Matrix toPixels = Translation(-Bounds().left, -Bounds().top);
    cairo_pattern_set_matrix(source, &toPixels);
    return source;
}

void Canvas::Replace(const Clip& inClip, const PixelBox& inArea, UInt32 inPixel)
{
    constexpr int kPixelBits = 32;
    inClip.ForEachBox(inArea, [&](const PixelBox& inBox) {
        pixman_fill(At(inBox.left, inBox.top), int(fSurface->RowBytes() / sizeof(UInt32)), kPixelBits, 0, 0,
            inBox.Width(), inBox.Height(), inPixel);
    });
}

void Canvas::BlendThrough(const Clip& inClip, const Coverage& inCoverage, int inShiftX, int inShiftY, UInt32 inPixel)
{
    inClip.ForEachBox(inCoverage.box.Offset(inShiftX, inShiftY).Intersection(Bounds()), [&](const PixelBox& inBox) {
        const int width = inBox.Width();
        for (int y = inBox.top; y < inBox.bottom; ++y) {
            const UInt8* coverage = inCoverage.At(inBox.left - inShiftX, y - inShiftY);
            UInt32* row = At(inBox.left, y);
            for (int x = 0; x < width; ++x) {
                if (coverage[x] == 0)
                    continue;
                const UInt32 source = ScalePixel(inPixel, coverage[x]);
                row[x] = source + ScalePixel(row[x], kOpaque - AlphaOf(source));
            }
        }
    });
}

}
