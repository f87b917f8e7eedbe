// Drawing glyphs into a context: upright ones from the cache of rendered glyphs, all others from their outlines.

#include "Dwend/Context.h"
#include "Dwend/Font.h"

using namespace Dwend;

namespace {

constexpr double kLargestRenderedSize = 128;

struct Stamp {
    const Coverage* coverage;
    int x;
    int y;
};

bool CanStamp(std::span<const PlacedGlyph> inGlyphs, const Matrix& inToCanvas)
{
    const bool isUpright = KeepsAxes(inToCanvas) && inToCanvas.xx > 0 && inToCanvas.xx == -inToCanvas.yy;
    return isUpright && std::ranges::all_of(inGlyphs, [&](const PlacedGlyph& inGlyph) {
        return inGlyph.size > 0 && inGlyph.size * inToCanvas.xx <= kLargestRenderedSize;
    });
}

/// The stamps as one piece of coverage, for painters that would be slow one glyph at a time.
Coverage Merge(std::span<const Stamp> inStamps, const PixelBox& inArea)
{
    Coverage merged(inArea);
    for (const auto& [coverage, x, y] : inStamps) {
        const PixelBox part = coverage->box.Offset(x, y).Intersection(inArea);
        for (int row = part.top; row < part.bottom && !part.IsEmpty(); ++row) {
            UInt8* target = merged.At(part.left, row);
            std::transform(target, target + part.Width(), coverage->At(part.left - x, row - y), target,
                [](UInt32 inOld, UInt32 inNew) { return std::min(inOld + inNew, kOpaque); });
        }
    }
    return merged;
}

void StampGlyphs(DwContext& ioContext, std::span<const PlacedGlyph> inGlyphs, const Matrix& inToCanvas)
{
    // A pattern's cell may itself draw text, so the ink comes before the renderer's lock.
    const Ink ink = ioContext.InkOf(ioContext.state.fill);
    const bool antialias = ioContext.state.antialias;
    DwFont::Renderer renderer;
    std::vector<Stamp> stamps;
    stamps.reserve(inGlyphs.size());
    PixelBox bounds;
    for (const PlacedGlyph& glyph : inGlyphs) {
        const Vector origin = Apply(inToCanvas, Vector { glyph.position.x, glyph.position.y });
        if (!IsWithinLimit(origin))
            continue;
        const int parts = antialias ? Box::Round(origin.x * DwFont::kPhases) : Box::Round(origin.x) * DwFont::kPhases;
        const int phase = parts & (DwFont::kPhases - 1);
        const Stamp stamp { &renderer.Render(*glyph.font, glyph.glyph, glyph.size * inToCanvas.xx, phase, antialias),
            (parts - phase) / DwFont::kPhases, Box::Round(origin.y) };
        bounds = bounds.Union(stamp.coverage->box.Offset(stamp.x, stamp.y));
        stamps.push_back(stamp);
    }
    ioContext.Render(bounds, [&](const Painter& inPainter) {
        if (!inPainter.BlendsDirectly(ink))
            return inPainter.FillCoverage(Merge(stamps, inPainter.area), 0, 0, ink);
        const UInt32 pixel = ink.color.Faded(inPainter.alpha).Pixel();
        for (const auto& [coverage, x, y] : stamps)
            inPainter.canvas.BlendThrough(inPainter.clip, *coverage, x, y, pixel);
    });
}

}

void DwContext::DrawGlyphs(std::span<const PlacedGlyph> inGlyphs)
{
    if (state.textMode == kDwTextInvisible)
        return;
    const Matrix toCanvas = ToMatrix(textMatrix) * state.toCanvas;
    if (state.textMode == kDwTextFill && CanStamp(inGlyphs, toCanvas))
        return StampGlyphs(*this, inGlyphs, toCanvas);

    Path& outlines = ScratchPath();
    for (const PlacedGlyph& glyph : inGlyphs)
        glyph.font->AddOutline(glyph.glyph,
            Matrix { glyph.size, 0, 0, glyph.size, glyph.position.x, glyph.position.y } * toCanvas, outlines);
    DrawPath(outlines,
        state.textMode == kDwTextStroke           ? kDwPathStroke
            : state.textMode == kDwTextFillStroke ? kDwPathFillStroke
                                                  : kDwPathFill);
}

void DwContext::FillTextRect(const DwRect& inRect)
{
    if (state.textMode == kDwTextInvisible)
        return;
    Path& outline = ScratchPath();
    outline.AddRect(ToMatrix(textMatrix) * state.toCanvas, inRect);
    DrawPath(outline, kDwPathFill);
}
