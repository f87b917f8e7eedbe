// Where a context's drawing lands: a surface placed in canvas space, with a cairo context made when one is needed.
#pragma once

#include "Dwend/Clip.h"

#include <Platform/DwContext.h>

namespace Dwend {

struct SurfaceSource;

/// One byte of coverage for each pixel of a box. Rows are padded to whole words, as cairo needs.
struct Coverage {
    static constexpr int kRowAlignment = sizeof(UInt32);

    Coverage() = default;
    explicit Coverage(const PixelBox& inBox)
        : box(inBox)
        , rowBytes((std::max(inBox.Width(), 0) + kRowAlignment - 1) / kRowAlignment * kRowAlignment)
        , bytes(size_t(rowBytes) * size_t(std::max(inBox.Height(), 0)))
    {
    }

    /// Every pixel of the box covered whole.
    static Coverage Whole(const PixelBox& inBox)
    {
        Coverage whole(inBox);
        std::ranges::fill(whole.bytes, UInt8(kOpaque));
        return whole;
    }

    UInt8* At(int inX, int inY) { return bytes.data() + size_t(inY - box.top) * rowBytes + (inX - box.left); }
    const UInt8* At(int inX, int inY) const { return const_cast<Coverage*>(this)->At(inX, inY); }

    PixelBox box;
    int rowBytes = 0;
    std::vector<UInt8> bytes;
};

/// Pixels in their own colours for a box, premultiplied, one word each as cairo's ARGB32 has them: a colour glyph.
struct ColourPixels {
    ColourPixels() = default;
    explicit ColourPixels(const PixelBox& inBox)
        : box(inBox)
        , pixels(size_t(inBox.Width()) * size_t(inBox.Height()))
    {
    }

    UInt32* At(int inX, int inY)
    {
        return pixels.data() + size_t(inY - box.top) * size_t(box.Width()) + (inX - box.left);
    }
    const UInt32* At(int inX, int inY) const { return const_cast<ColourPixels*>(this)->At(inX, inY); }
    bool IsEmpty() const { return pixels.empty(); }
    /// Lends them to cairo as a surface whose top left is the box's.
    CairoSurface View() const;
    /// Paints them, faded by the alpha, through a matrix from their space to the context's.
    void PaintOn(cairo_t* ioCairo, const Matrix& inToTarget, double inAlpha) const;

    PixelBox box;
    std::vector<UInt32> pixels;
};

/// A glyph's coverage blended in one ink over one background, kept beside the coverage: text stamps the same glyphs
/// on the same background frame after frame, and copying a blend costs less than working it out again.
struct Tint {
    UInt32 ink = 0;
    UInt32 under = 0;
    /// A pixel for each of the coverage box's, row after row; made the second time that the same ink is blended over
    /// the same background, so that text in ever-changing inks costs no more than before.
    std::vector<UInt32> pixels;
};

class Canvas {
public:
    /// A surface whose bottom left is the origin.
    Canvas(std::shared_ptr<Surface> inSurface, bool inHasAlpha);
    /// Transparent pixels that cover a box; the canvas is empty when they cannot be had.
    explicit Canvas(const PixelBox& inBox);

    const std::shared_ptr<Surface>& Pixels() const { return fSurface; }
    bool HasAlpha() const { return fHasAlpha; }
    PixelBox Bounds() const { return fSurface->Bounds().Offset(fLeft, fBottom - fSurface->Height()); }
    size_t RowWords() const { return fSurface->RowBytes() / sizeof(UInt32); }
    /// A pixel, whose row is made real: the rest of the row may be read and written through it.
    UInt32* At(int inX, int inY) const { return RealBox({ inX, inY, inX + 1, inY + 1 }); }

    /// The top left pixel of a box whose rows are all made real, from which they may be read and written. Within the
    /// area of the drawing call under way, the whole area is made real the first time, and then stays so until the
    /// call fills whole bands.
    UInt32* RealBox(const PixelBox& inBox) const
    {
        if (!fIsDrawingReal || inBox.top < fDrawing.top || inBox.bottom > fDrawing.bottom)
            MakeRowsReal(inBox);
        return StoredAt(inBox.left, inBox.top);
    }

    /// The pixels are the bytes red, green, blue, alpha, and are turned into words only while they are drawn on.
    void SetStoresBytes() { fStoresBytes = true; }
    bool StoresBytes() const { return fStoresBytes; }

    /// These bracket each drawing call, which stays inside the area. Pixels are made real only as the call reaches
    /// them, so that a fill of whole bands leaves their memory alone.
    void WillDraw(const PixelBox& inArea);
    void DidDraw(const PixelBox& inArea);
    /// The box around all that was drawn.
    const PixelBox& Drawn() const { return fDrawn; }
    /// Starts the box around what is drawn anew, and answers the old one.
    PixelBox ExchangeDrawn(const PixelBox& inDrawn) { return std::exchange(fDrawn, inDrawn); }

    /// A cairo context in canvas space with that clip.
    cairo_t* Prepare(const Clip& inClip);
    /// The pixels as a source in canvas space.
    SurfaceSource CreateSource() const;

    /// These three write the pixels directly, so the clip must have no paths.
    void Replace(const Clip& inClip, const PixelBox& inArea, UInt32 inPixel);
    /// Paints the pixels of another canvas over these, faded by an alpha.
    void Composite(const Clip& inClip, const PixelBox& inArea, const Canvas& inSource, float inAlpha);
    /// Puts the pixels of a source that is sampled exactly on these by an operation, through coverage of the area
    /// where there is any.
    void Composite(const Clip& inClip, const PixelBox& inArea, DwCompositeOperation inOperation,
        const SurfaceSource& inSource, const Coverage* inCoverage = nullptr);
    /// Puts one pixel on these by an operation through coverage.
    void Composite(const Clip& inClip, const Coverage& inCoverage, DwCompositeOperation inOperation, UInt32 inPixel);
    /// Paints pixels in their own colours over these, moved by whole pixels and faded by an alpha.
    void Composite(const Clip& inClip, const ColourPixels& inSource, int inShiftX, int inShiftY, float inAlpha);
    /// With a tint that is kept with the coverage, rows that lie on one background are copied from it.
    void BlendThrough(const Clip& inClip, const Coverage& inCoverage, int inShiftX, int inShiftY, UInt32 inPixel,
        Tint* ioTint = nullptr);

private:
    int SurfaceRow(int inY) const { return inY - fBottom + fSurface->Height(); }
    /// A pixel as memory holds it, right only once its row has been made real.
    UInt32* StoredAt(int inX, int inY) const { return fSurface->StoredRow(SurfaceRow(inY)) + (inX - fLeft); }
    void MakeRowsReal(const PixelBox& inBox) const;

    /// Paints the source's pixels over these inside the area, faded by an alpha; inSourceAt gives the source's
    /// pixel for one of the canvas.
    template<typename SourceAt>
    void CompositeRows(const Clip& inClip, const PixelBox& inArea, SourceAt inSourceAt, float inAlpha);

    std::shared_ptr<Surface> fSurface;
    int fLeft = 0;
    int fBottom = 0;
    bool fHasAlpha = true;
    bool fStoresBytes = false;
    PixelBox fDrawn;
    /// The area of the drawing call under way, which is made real where cairo is to draw on it.
    PixelBox fDrawing;
    mutable bool fIsDrawingReal = false;

    CairoContext fCairo;
    UInt32 fCairoGeneration = 0;
    std::optional<Clip> fCairoClip;
};

}
