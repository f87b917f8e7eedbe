// Drawing glyphs into a context: upright ones from the cache of rendered glyphs, all others from their outlines or, for
// colour glyphs, from their strikes' pixels, and those of a surface with a text target as text of their fonts.

#include "Dwend/Context.h"
#include "Dwend/Font.h"
#include "Kybase/Strings.h"

using namespace Dwend;

namespace {

constexpr double kLargestRenderedSize = 128;

struct Stamp {
    const Coverage* coverage;
    int x;
    int y;
    Tint* tint;
    /// Null unless the glyph is a colour one.
    const ColourPixels* colour;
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
    for (const auto& [coverage, x, y, tint, colour] : inStamps) {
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
        DwFont::Rendered& rendered =
            renderer.Render(*glyph.font, glyph.glyph, glyph.size * inToCanvas.xx, phase, antialias);
        const Stamp stamp { &rendered.coverage, (parts - phase) / DwFont::kPhases, Box::Round(origin.y),
            rendered.tint ? &*rendered.tint : nullptr, rendered.colour.IsEmpty() ? nullptr : &rendered.colour };
        bounds = bounds.Union(rendered.Box().Offset(stamp.x, stamp.y));
        stamps.push_back(stamp);
    }
    ioContext.AddGlyphInk(bounds);
    ioContext.Render(bounds, [&](const Painter& inPainter) {
        // A colour glyph's coverage is empty, so it adds nothing to the ink's.
        if (!inPainter.BlendsDirectly(ink)) {
            inPainter.FillCoverage(Merge(stamps, inPainter.area), 0, 0, ink);
        } else {
            const UInt32 pixel = ink.color.Faded(inPainter.alpha).Pixel();
            for (const auto& [coverage, x, y, tint, colour] : stamps)
                inPainter.canvas.BlendThrough(inPainter.clip, *coverage, x, y, pixel, tint);
        }
        const bool composites = inPainter.operation == kDwCompositeSourceOver && !inPainter.clip.HasPaths();
        for (const auto& [coverage, x, y, tint, colour] : stamps) {
            if (colour != nullptr && composites)
                inPainter.canvas.Composite(inPainter.clip, *colour, x, y, ink.color.alpha * inPainter.alpha);
            else if (colour != nullptr)
                inPainter.PaintPixels(*colour, Translation(x, y), ink.color.alpha);
        }
    });
}

Matrix Placed(const PlacedGlyph& inGlyph, const Matrix& inToCanvas)
{
    return Matrix { inGlyph.size, 0, 0, inGlyph.size, inGlyph.position.x, inGlyph.position.y } * inToCanvas;
}

bool IsPicture(const PlacedGlyph& inGlyph)
{
    return inGlyph.font->HasColourGlyphs() && inGlyph.glyph != DwFont::kMissingGlyph;
}

/// A colour glyph's pixels in its strike, whose rows run downward, and the matrix from them to canvas space.
std::pair<const ColourPixels*, Matrix> StrikeOf(
    DwFont::Renderer& ioRenderer, const PlacedGlyph& inGlyph, const Matrix& inToCanvas)
{
    // Rendered at the strike's own size, its pixels are the strike's.
    const int strikeSize = inGlyph.font->StrikePixels();
    const ColourPixels& strike = ioRenderer.Render(*inGlyph.font, inGlyph.glyph, strikeSize, 0, true).colour;
    return { &strike, Matrix { 1.0 / strikeSize, 0, 0, -1.0 / strikeSize, 0, 0 } * Placed(inGlyph, inToCanvas) };
}

/// Paints colour glyphs that cannot be stamped, scaled and turned from their strikes; the rest go on the path.
void PaintOrOutline(DwContext& ioContext, std::span<const PlacedGlyph> inGlyphs, const Matrix& inToCanvas, Path& ioPath)
{
    std::vector<const PlacedGlyph*> painted;
    for (const PlacedGlyph& glyph : inGlyphs) {
        if (IsPicture(glyph))
            painted.push_back(&glyph);
        else
            glyph.font->AddOutline(glyph.glyph, Placed(glyph, inToCanvas), ioPath);
    }
    if (painted.empty())
        return;
    const float alpha = ioContext.InkOf(ioContext.state.fill).color.alpha;
    DwFont::Renderer renderer;
    for (const PlacedGlyph* glyph : painted) {
        const auto [strike, fromStrike] = StrikeOf(renderer, *glyph, inToCanvas);
        const PixelBox bounds = Apply(fromStrike, Box::Of(strike->box)).Enclosing();
        ioContext.AddGlyphInk(bounds);
        ioContext.Render(bounds, [&](const Painter& inPainter) { inPainter.PaintPixels(*strike, fromStrike, alpha); });
    }
}

/// Where the glyphs can go as text: plainly filled in a colour, straight onto the surface.
cairo_t* TextTargetFor(const DwContext& inContext)
{
    const GState& state = inContext.state;
    const bool isPlain = state.textMode == kDwTextFill && state.operation == kDwCompositeSourceOver && !state.style
        && !state.fill.pattern && !state.fill.space->isPattern && !inContext.HasLayers();
    return isPlain ? inContext.root.Pixels()->TextTarget() : nullptr;
}

const cairo_font_options_t* UnhintedOptions()
{
    static cairo_font_options_t* const sOptions = [] {
        cairo_font_options_t* options = Cairo::cairo_font_options_create();
        Cairo::cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        Cairo::cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        return options;
    }();
    return sOptions;
}

/// The characters of a stretch of glyphs, in clusters of a glyph that begins one and those that follow it.
struct GlyphText {
    void Clear()
    {
        utf8.clear();
        clusters.clear();
        isKnown = false;
    }
    void Add(std::u16string_view inCharacters)
    {
        if (!inCharacters.empty() || clusters.empty()) {
            const std::string characters = Kybase::ToUTF8(inCharacters);
            utf8 += characters;
            clusters.push_back({ int(characters.size()), 1 });
            isKnown |= !inCharacters.empty();
        } else {
            ++clusters.back().num_glyphs;
        }
    }
    bool IsKnown() const { return isKnown; }

    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;
    bool isKnown = false;
};

/// Paints colour glyphs onto a text target as the pictures that they are, scaled and turned from their strikes.
void PaintPictures(cairo_t* ioTarget, std::span<const PlacedGlyph> inGlyphs, const Matrix& inToCanvas, double inAlpha)
{
    DwFont::Renderer renderer;
    for (const PlacedGlyph& glyph : inGlyphs) {
        if (IsWithinLimit(Apply(inToCanvas, Vector { glyph.position.x, glyph.position.y }))) {
            const auto [strike, fromStrike] = StrikeOf(renderer, glyph, inToCanvas);
            strike->PaintOn(ioTarget, fromStrike, inAlpha);
        }
    }
}

/// Shows each stretch of glyphs of one font and size at the points that the pixels would have them. Colour glyphs
/// are painted as the pictures that they are: their fonts have no outlines to show, and text that draws nothing is
/// dropped.
void ShowGlyphs(
    DwContext& ioContext, std::span<const PlacedGlyph> inGlyphs, const Matrix& inToCanvas, cairo_t* ioTarget)
{
    // Canvas space has the surface's top row at minus its height.
    Cairo::cairo_save(ioTarget);
    Cairo::cairo_translate(ioTarget, 0, ioContext.root.Pixels()->Height());
    ioContext.state.clip.SetOn(ioTarget, ioContext.Visible());
    const Rgba color = ioContext.state.fill.ToRgba().Faded(ioContext.state.alpha);
    Cairo::cairo_set_source_rgba(ioTarget, color.red, color.green, color.blue, color.alpha);
    Cairo::cairo_set_font_options(ioTarget, UnhintedOptions());
    // Fonts are upright in their ems and hang downward in cairo's.
    const Matrix linear { inToCanvas.xx, inToCanvas.yx, inToCanvas.xy, inToCanvas.yy, 0, 0 };
    std::vector<cairo_glyph_t> stretch;
    GlyphText text;
    for (auto glyph = inGlyphs.begin(); glyph != inGlyphs.end();) {
        const auto start = glyph;
        const PlacedGlyph& first = *glyph;
        stretch.clear();
        text.Clear();
        // A glyph that the font lacks shows the mark that the screen does.
        const bool isMissing = first.glyph == DwFont::kMissingGlyph;
        for (; glyph != inGlyphs.end() && glyph->font == first.font && glyph->size == first.size
             && (glyph->glyph == DwFont::kMissingGlyph) == isMissing;
             ++glyph) {
            if (const Vector origin = Apply(inToCanvas, Vector { glyph->position.x, glyph->position.y });
                IsWithinLimit(origin)) {
                stretch.push_back({ glyph->glyph, origin.x, origin.y });
                text.Add(glyph->text);
            }
        }
        if (IsPicture(first)) {
            PaintPictures(ioTarget, std::span(start, glyph), inToCanvas, color.alpha);
            continue;
        }
        cairo_font_face_t* face = isMissing ? first.font->MissingMarkFace() : first.font->CairoFace();
        if (face == nullptr || stretch.empty())
            continue;
        const Matrix ems = Matrix { first.size, 0, 0, -first.size, 0, 0 } * linear;
        Cairo::cairo_set_font_face(ioTarget, face);
        Cairo::cairo_set_font_matrix(ioTarget, &ems);
        if (text.IsKnown())
            Cairo::cairo_show_text_glyphs(ioTarget, text.utf8.data(), int(text.utf8.size()), stretch.data(),
                int(stretch.size()), text.clusters.data(), int(text.clusters.size()), cairo_text_cluster_flags_t(0));
        else
            Cairo::cairo_show_glyphs(ioTarget, stretch.data(), int(stretch.size()));
    }
    Cairo::cairo_restore(ioTarget);
}

}

void DwContext::DrawGlyphs(std::span<const PlacedGlyph> inGlyphs)
{
    if (state.textMode == kDwTextInvisible)
        return;
    const Matrix toCanvas = ToMatrix(textMatrix) * state.toCanvas;
    if (cairo_t* target = TextTargetFor(*this))
        return ShowGlyphs(*this, inGlyphs, toCanvas, target);
    if (state.textMode == kDwTextFill && CanStamp(inGlyphs, toCanvas))
        return StampGlyphs(*this, inGlyphs, toCanvas);

    // A colour glyph has no outline to stroke, so it is painted in every mode that shows text.
    Path& outlines = ScratchPath();
    PaintOrOutline(*this, inGlyphs, toCanvas, outlines);
    AddGlyphInk(outlines.Bounds().Enclosing());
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
