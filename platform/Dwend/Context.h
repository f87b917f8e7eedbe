// A drawing context: its graphics state, path and transparency layers, and the road from a drawing call to a painter.
#pragma once

#include "Dwend/Painter.h"
#include "Dwend/Style.h"
#include "Support/CallGuard.h"

#include <new>
#include <optional>
#include <string_view>

namespace Dwend {

struct GState {
    Matrix toCanvas = kDeviceToCanvas;
    Clip clip;
    Color fill;
    Color stroke;
    Pen pen;
    float alpha = 1;
    DwCompositeOperation operation = kDwCompositeSourceOver;
    DwInterpolationQuality interpolation = kDwInterpolationDefault;
    DwSize patternPhase {};
    Ref<DwStyleRef> style;
    /// Fonts are never freed.
    DwFontRef font = nullptr;
    float fontSize = 0;
    DwTextDrawingMode textMode = kDwTextFill;
    bool antialias = true;
};

/// A glyph at a point of text space.
struct PlacedGlyph {
    DwFontRef font;
    float size;
    DwGlyph glyph;
    DwPoint position;
    /// The characters whose cluster the glyph begins, where the drawing knows them; a text target keeps them with the
    /// glyphs, so that a ligature reads as its letters. Empty for the later glyphs of a cluster.
    std::u16string_view text {};
};

}

struct DwContext : KyRuntimeBase {
    static constexpr const char* kName = "DwContext";

    DwContext(std::shared_ptr<Dwend::Surface> inSurface, bool inHasAlpha)
        : root(std::move(inSurface), inHasAlpha)
    {
    }

    void Save() { fSaved.push_back(state); }
    void Restore();
    void BeginLayer();
    void EndLayer();

    bool HasLayers() const { return !fLayers.empty(); }
    /// The part of the canvas that drawing can change.
    Dwend::PixelBox Visible() { return state.clip.Bounds().Intersection(Target().Bounds()); }
    Dwend::Ink InkOf(const Dwend::Color& inColor) const;

    /// Calls inDraw with a painter, unless nothing inside the bounds can be seen, and adds the style's effect.
    template<typename Function>
    void Render(const Dwend::PixelBox& inBounds, Function inDraw)
    {
        RequireLayerPixels(inBounds);
        if (!state.style)
            return RenderPlain(inBounds, inDraw);
        const Dwend::PixelBox area = inBounds.Intersection(Influential());
        if (area.IsEmpty())
            return;
        Dwend::Canvas drawing(area);
        // The area lies within the canvas, so only memory keeps its pixels from being made: the call is cut short.
        if (drawing.Bounds().IsEmpty())
            throw std::bad_alloc();
        inDraw(Dwend::Painter { .canvas = drawing, .clip = Dwend::Clip(), .area = area, .antialias = state.antialias });
        drawing.DidDraw(area);
        Compose(drawing);
    }

    /// As Render, without the style.
    template<typename Function>
    void RenderPlain(const Dwend::PixelBox& inBounds, Function inDraw)
    {
        RequireLayerPixels(inBounds);
        const Dwend::PixelBox area = inBounds.Intersection(Visible());
        if (area.IsEmpty())
            return;
        Dwend::Canvas& canvas = Target();
        canvas.WillDraw(area);
        inDraw(Dwend::Painter { canvas, state.clip, area, state.operation, state.alpha, state.antialias });
        canvas.DidDraw(area);
    }

    /// Paints a path in canvas space.
    void DrawPath(const Dwend::Path& inPath, DwPathDrawingMode inMode);
    /// Draws glyphs through the text matrix.
    void DrawGlyphs(std::span<const Dwend::PlacedGlyph> inGlyphs);
    /// Adds to the glyph ink gathered, if it is.
    void AddGlyphInk(const Dwend::PixelBox& inInk)
    {
        if (glyphInk)
            glyphInk = glyphInk->Union(inInk);
    }
    /// Fills a rectangle of text space, as part of the text.
    void FillTextRect(const DwRect& inRect);
    /// Moves the text position along the baseline.
    void AdvanceText(float inDistance) { textMatrix = DwAffineTransformTranslate(textMatrix, inDistance, 0); }

    /// An empty path for the length of one call, which keeps its memory.
    Dwend::Path& ScratchPath()
    {
        fScratchPath.Clear();
        return fScratchPath;
    }

    Dwend::Canvas root;
    Dwend::GState state;
    Dwend::Path path;
    Dwend::Matrix baseToCanvas = Dwend::kDeviceToCanvas;
    DwAffineTransform textMatrix = DwAffineTransformIdentity;
    bool allowsDithering = true;
    /// How many painting calls memory has cut short (DwContextGetCutShortCount).
    size_t cutShort = 0;
    /// While it is gathered, the box around the glyphs' ink in canvas pixels.
    std::optional<Dwend::PixelBox> glyphInk;

private:
    struct Layer {
        Dwend::Canvas canvas;
        /// How many states are saved once the layer has saved its own.
        size_t depth;
        /// Where the layer would have had pixels that memory did not give it; empty when it has them all.
        Dwend::PixelBox lost;
    };

    /// Drawing that a layer without pixels would lose is cut short: it would otherwise vanish without a word.
    void RequireLayerPixels(const Dwend::PixelBox& inBounds) const
    {
        if (fUnbegunLayers > 0)
            throw std::bad_alloc();
        if (!fLayers.empty() && !inBounds.Intersection(fLayers.back().lost).Intersection(state.clip.Bounds()).IsEmpty())
            throw std::bad_alloc();
    }

    Dwend::Canvas& Target() { return fLayers.empty() ? root : fLayers.back().canvas; }
    /// Where drawing can change what is visible, itself or through the style.
    Dwend::PixelBox Influential();
    /// Paints a finished drawing and the style's effect for it.
    void Compose(const Dwend::Canvas& inDrawing);

    std::vector<Dwend::GState> fSaved;
    std::vector<Layer> fLayers;
    /// The layers begun since the last one that memory let begin, innermost last; each is ended without a layer.
    size_t fUnbegunLayers = 0;
    Dwend::Path fScratchPath;
};

/// The handler of a painting call's function-try-block: counts the call as cut short on the context and reports.
#define DW_PAINTING_CATCH(inContext)                                                                                   \
    catch (const std::exception& pxException)                                                                          \
    {                                                                                                                  \
        if (inContext != nullptr)                                                                                      \
            ++inContext->cutShort;                                                                                     \
        ReportCaughtException(                                                                                         \
            PX_REPORT_PREFIX PX_CAUGHT_TEXT, pxException, __func__, __FILE__, __LINE__, StatusToReport(memFullErr));   \
    }
