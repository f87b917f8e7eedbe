// The pixels that windows, ports and contexts share.
#pragma once

#include "Dwend/CairoLibrary.h"
#include "Support/Ref.h"

#include <Platform/DwTypes.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Dwend {

/// A rectangle of whole pixels, y growing downward; right and bottom lie outside it.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    PixelBox Offset(int inX, int inY) const { return { left + inX, top + inY, right + inX, bottom + inY }; }
    PixelBox Outset(int inAmount) const
    {
        return { left - inAmount, top - inAmount, right + inAmount, bottom + inAmount };
    }
    PixelBox Intersection(const PixelBox& inOther) const
    {
        return { std::max(left, inOther.left), std::max(top, inOther.top), std::min(right, inOther.right),
            std::min(bottom, inOther.bottom) };
    }
    PixelBox Union(const PixelBox& inOther) const
    {
        if (IsEmpty() || inOther.IsEmpty())
            return IsEmpty() ? inOther : *this;
        return { std::min(left, inOther.left), std::min(top, inOther.top), std::max(right, inOther.right),
            std::max(bottom, inOther.bottom) };
    }
    bool operator==(const PixelBox&) const = default;
};

/// Gives back the pixels of a surface's own.
struct FreePixels {
    size_t mappedBytes = 0; ///< Of pages of the buffer's own; none for the allocator's memory.
    void operator()(UInt32* inPixels) const;
};

/// Rows of premultiplied 0xAARRGGBB words in host order, top row first. Anyone may write the pixels directly, between
/// the calls of any context, and then says where with Damage; whoever can also says where beforehand, with WillDamage.
///
/// A surface of its own keeps its rows in bands, each either real pixels in memory or one colour that memory need not
/// hold, so that the pages of a window's plain background are never touched. Pixels and Row make every band real
/// first, and keep them real from then on, as their caller may hold the pointer; drawing that says where it goes
/// makes real just the bands it touches (MakeReal, RealRow), and readers that would rather not make anything real ask
/// for a band's colour (SolidColor, ReadPixels). A band is as wide as the surface: a row takes about a page, so that
/// only whole rows of one colour leave pages untouched, and a band is short so that little is made real around a
/// drawing.
class Surface {
public:
    static constexpr int kMaximumSide = 32767;
    /// A few rows, so that the plain rows between a window's drawings stay untouched; a band of one row would have
    /// drawing and compositing walk a band for every row.
    static constexpr int kBandRows = 4;

    /// Transparent pixels of its own; null when the size is negative or too large. A side may be 0.
    static std::shared_ptr<Surface> Create(int inWidth, int inHeight);
    /// Pixels of no particular value, for a caller that is about to write every one of them.
    static std::shared_ptr<Surface> CreateUncleared(int inWidth, int inHeight);
    /// The caller's pixels, which must outlive the surface or its next Resize. Null unless rows are whole words.
    static std::shared_ptr<Surface> Wrap(void* inPixels, int inWidth, int inHeight, size_t inRowBytes);

    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    size_t RowBytes() const { return fRowWords * sizeof(UInt32); }
    PixelBox Bounds() const { return { 0, 0, fWidth, fHeight }; }
    /// Valid until the next Resize. Every pixel is real from then on.
    UInt32* Pixels() const
    {
        Expose();
        return fPixels;
    }
    UInt32* Row(int inY) const
    {
        Expose();
        return StoredRow(inY);
    }
    /// Makes real the bands of the rows from inTop to inBottom, for drawing that reads or writes them in memory.
    void MakeReal(int inTop, int inBottom) const
    {
        const int top = std::max(inTop, 0), bottom = std::min(inBottom, fHeight);
        if (HasSolidBands() && top < bottom)
            MakeBandsReal(top / kBandRows, (bottom - 1) / kBandRows);
    }
    /// A row whose band has been made real, for a caller that reads or writes that row alone.
    UInt32* RealRow(int inY) const
    {
        if (inY >= 0 && inY < fHeight)
            MakeRealIfSolid(inY / kBandRows);
        return StoredRow(inY);
    }
    /// A row as memory holds it, which is right only for a row of a band that is real (see SolidColor).
    UInt32* StoredRow(int inY) const { return fPixels + static_cast<size_t>(inY) * fRowWords; }
    /// The colour of every pixel of a row whose band memory does not hold; none when the band is real.
    std::optional<UInt32> SolidColor(int inY) const
    {
        if (!HasSolidBands() || inY < 0 || inY >= fHeight)
            return std::nullopt;
        const UInt64 word = fBands[inY / kBandRows].load(std::memory_order_acquire);
        if ((word & kRealBand) != 0)
            return std::nullopt;
        return static_cast<UInt32>(word);
    }
    /// The first row below inY whose band is not as inY's: real or of another colour. The height at the end.
    int EndOfRun(int inY) const;
    /// Whether some band is not real.
    bool HasSolidBands() const { return fSolidBands.load(std::memory_order_acquire) != 0; }
    /// Copies pixels of a row into outPixels, a band that memory does not hold as its colour, making nothing real.
    void ReadPixels(int inX, int inY, std::span<UInt32> outPixels) const;
    /// Gives a box one colour. Until the pixels have been handed out by Pixels or Row, bands that the box covers whole
    /// take the colour without their memory being written, and bands that already have it are left alone.
    void Fill(const PixelBox& inBox, UInt32 inPixel);
    /// Changes whenever Pixels or the size does.
    UInt32 Generation() const { return fGeneration; }

    /// Changes the size. The old top left pixel moves to (inShiftX, inShiftY), and new pixels get inFill.
    /// False, with nothing changed, when the size cannot be had.
    bool Resize(int inWidth, int inHeight, int inShiftX = 0, int inShiftY = 0, UInt32 inFill = 0);

    /// Tells the owner that pixels changed. Contexts call it after each drawing call.
    void Damage(const PixelBox& inBox) const
    {
        if (const PixelBox box = inBox.Intersection(Bounds()); fDamageHandler && !box.IsEmpty())
            fDamageHandler(box);
    }
    /// Tells the owner that pixels are about to change, while it can still keep what they were.
    void WillDamage(const PixelBox& inBox) const
    {
        if (const PixelBox box = inBox.Intersection(Bounds()); fWillDamageHandler && !box.IsEmpty())
            fWillDamageHandler(box);
    }
    /// Asks the owner to show the damage: now (DwContextFlush), or with its next flush (DwContextSynchronize).
    void Flush(bool inNow) const
    {
        if (fFlushHandler)
            fFlushHandler(inNow);
    }
    /// An owner that goes first takes its handlers away, as contexts may keep the surface alive.
    void SetDamageHandler(std::function<void(const PixelBox&)> inHandler) { fDamageHandler = std::move(inHandler); }
    void SetWillDamageHandler(std::function<void(const PixelBox&)> inHandler)
    {
        fWillDamageHandler = std::move(inHandler);
    }
    void SetFlushHandler(std::function<void(bool inNow)> inHandler) { fFlushHandler = std::move(inHandler); }

    /// Where the plainly filled text of every context on the surface goes as glyphs of their fonts, in place of
    /// pixels: a cairo context whose user space is the surface's pixels, which the surface keeps a reference to, or
    /// null for pixels.
    void SetTextTarget(cairo_t* inTarget)
    {
        fTextTarget.Reset(inTarget != nullptr ? Cairo::cairo_reference(inTarget) : nullptr);
    }
    cairo_t* TextTarget() const { return fTextTarget; }

private:
    /// A band's word: kRealBand, or else the colour of all its pixels, with kZeroBand while its memory is still zero.
    static constexpr UInt64 kRealBand = UInt64(1) << 32;
    static constexpr UInt64 kZeroBand = UInt64(1) << 33;
    using Bands = std::vector<std::atomic<UInt64>>;

    bool Allocate(int inWidth, int inHeight, bool inClears);
    /// Takes pixels of that size as its own, in place of those it had, with a word for each of their bands.
    void Adopt(std::unique_ptr<UInt32, FreePixels> inStorage, Bands inBands, int inWidth, int inHeight);
    /// Makes every band real, for a caller that takes the pixels without saying where it reads or writes.
    void Expose() const
    {
        if (!fIsExposed.load(std::memory_order_acquire))
            ExposeAll();
    }
    void ExposeAll() const;
    /// Leaves out the pixels of a box within the band, which the caller writes next.
    void MakeBandReal(size_t inBand, const PixelBox& inWritten = {}) const;
    /// Makes real the bands from inFirst to inLast, filling each run of bands of one colour at once.
    void MakeBandsReal(int inFirst, int inLast) const;
    void MakeRealIfSolid(int inBand) const
    {
        if (!fBands.empty() && (fBands[inBand].load(std::memory_order_acquire) & kRealBand) == 0)
            MakeBandReal(inBand);
    }
    void FillStored(const PixelBox& inBox, UInt32 inPixel) const;

    std::unique_ptr<UInt32, FreePixels> fStorage;
    UInt32* fPixels = nullptr;
    int fWidth = 0;
    int fHeight = 0;
    size_t fRowWords = 0;
    UInt32 fGeneration = 0;
    /// Written by the one thread that draws; the compositor reads them under the server's lock, while it draws. A band
    /// is made real by writing its colour first, so that a reader finds the same pixels either way.
    mutable Bands fBands;
    /// How many bands are not real.
    mutable std::atomic<size_t> fSolidBands = 0;
    /// Set once the pixels have been handed out: from then on every band stays real.
    mutable std::atomic<bool> fIsExposed = true;
    std::function<void(const PixelBox&)> fDamageHandler;
    std::function<void(const PixelBox&)> fWillDamageHandler;
    std::function<void(bool)> fFlushHandler;
    Owned<cairo_t*, Cairo::Disposer<Cairo::cairo_destroy>> fTextTarget;
};

/// Makes a context whose origin is the surface's bottom left, whatever size the surface takes. The caller releases it.
/// Without inHasAlpha the pixels' top bytes are not read.
DwContextRef CreateContext(std::shared_ptr<Surface> inSurface, bool inHasAlpha = true);
/// The surface that a context draws on.
const std::shared_ptr<Surface>& SurfaceOf(DwContextRef inContext);
class PixelRegion;

/// Intersects a context's clip with pixels of its surface, whatever its transform.
void ClipToPixels(DwContextRef inContext, const PixelRegion& inPixels);

/// Copies part of a surface into an image, which the caller releases; null when that part is empty.
DwImageRef CreateImage(const Surface& inSurface, const PixelBox& inBox, bool inHasAlpha = true);

}
