// Allocating and resizing pixel buffers.

#include "Dwend/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace Dwend {

/// Cleared buffers this large take pages of their own, which come untouched and zero and go back whole. The allocator
/// would hand them out of its heap once one had been freed, and clear each one there, page by page. A buffer that is
/// written whole at once is better off with the heap's pages, which a buffer freed before may leave at hand.
constexpr size_t kLeastMappedBytes = 128 * 1024;

// Has to pass before sizes are converted to size_t, where a negative side would turn into a huge
// one.
static bool IsPossibleSize(int inWidth, int inHeight)
{
    return inWidth >= 0 && inHeight >= 0 && inWidth <= Surface::kMaximumSide && inHeight <= Surface::kMaximumSide;
}

// The deleter carries the mapping's length, so it must travel with its pointer, as it does when
// Adopt moves the whole unique_ptr.
void FreePixels::operator()(UInt32* inPixels) const
{
    if (mappedBytes != 0)
        munmap(inPixels, mappedBytes);
    else
        std::free(inPixels);
}

std::shared_ptr<Surface> Surface::Create(int inWidth, int inHeight)
{
    auto surface = std::make_shared<Surface>();
    return surface->Resize(inWidth, inHeight) ? surface : nullptr;
}

// Its bands start out real, so that no later call fills a band's colour over what the caller
// wrote.
std::shared_ptr<Surface> Surface::CreateUncleared(int inWidth, int inHeight)
{
    auto surface = std::make_shared<Surface>();
    return surface->Allocate(inWidth, inHeight, false) ? surface : nullptr;
}

/// A word for each band of a surface that tall, each with that value.
static std::vector<std::atomic<UInt64>> BandsOf(int inHeight, UInt64 inWord)
{
    // Rounds up: 10 rows make 3 bands, the last with 2 rows, and 0 rows make none.
    std::vector<std::atomic<UInt64>> bands((inHeight + Surface::kBandRows - 1) / Surface::kBandRows);
    for (auto& band : bands)
        band.store(inWord, std::memory_order_relaxed);
    return bands;
}

bool Surface::Allocate(int inWidth, int inHeight, bool inClears)
{
    if (!IsPossibleSize(inWidth, inHeight))
        return false;
    // At least one word, so that a surface with a side of 0 still has storage and a null pointer
    // means failure alone.
    const size_t count = std::max<size_t>(static_cast<size_t>(inWidth) * inHeight, 1);
    const size_t bytes = count * sizeof(UInt32);
    decltype(fStorage) storage;
    if (inClears && bytes >= kLeastMappedBytes) {
        void* const pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // MAP_FAILED is not null, so the test for empty storage below would miss it.
        if (pages == MAP_FAILED)
            return false;
        storage = decltype(fStorage)(static_cast<UInt32*>(pages), FreePixels { bytes });
    } else {
        storage.reset(static_cast<UInt32*>(inClears ? std::calloc(count, sizeof(UInt32)) : std::malloc(bytes)));
    }
    if (!storage)
        return false;
    // Cleared pixels are transparent bands whose memory is still zero; the others are the caller's to write.
    Adopt(std::move(storage), BandsOf(inHeight, inClears ? kZeroBand : kRealBand), inWidth, inHeight);
    return true;
}

// Frees the pixels held before, so anything still wanted from them must have been copied out. Rows
// are packed, the count of solid bands is taken afresh, and as nobody holds a pointer to the new
// memory yet, its bands may be solid again.
void Surface::Adopt(std::unique_ptr<UInt32, FreePixels> inStorage, Bands inBands, int inWidth, int inHeight)
{
    fStorage = std::move(inStorage);
    fPixels = fStorage.get();
    fWidth = inWidth;
    fHeight = inHeight;
    fRowWords = inWidth;
    fBands = std::move(inBands);
    fSolidBands.store(std::ranges::count_if(fBands,
                          [](const auto& inBand) { return (inBand.load(std::memory_order_relaxed) & kRealBand) == 0; }),
        std::memory_order_release);
    fIsExposed.store(false, std::memory_order_release);
    ++fGeneration;
}

std::shared_ptr<Surface> Surface::Wrap(void* inPixels, int inWidth, int inHeight, size_t inRowBytes)
{
    // The OR has its low two bits clear only when both the address and the row length are
    // multiples of 4; a row of 402 bytes is refused.
    const bool isAligned = (reinterpret_cast<uintptr_t>(inPixels) | inRowBytes) % sizeof(UInt32) == 0;
    if (inPixels == nullptr || !isAligned || !IsPossibleSize(inWidth, inHeight)
        || inRowBytes < inWidth * sizeof(UInt32))
        return nullptr;
    // The defaults stay: no bands, none counted as solid, and already exposed. So the surface
    // counts as wholly real, Fill writes straight to memory, and with fStorage empty the caller's
    // pixels are not freed.
    auto surface = std::make_shared<Surface>();
    surface->fPixels = static_cast<UInt32*>(inPixels);
    surface->fWidth = inWidth;
    surface->fHeight = inHeight;
    surface->fRowWords = inRowBytes / sizeof(UInt32);
    return surface;
}

// Builds the new pixels in a surface of its own and adopts them last, so that a failed allocation
// leaves this one as it was. A wrapped surface owns its pixels afterwards.
bool Surface::Resize(int inWidth, int inHeight, int inShiftX, int inShiftY, UInt32 inFill)
{
    Surface resized;
    if (!resized.Allocate(inWidth, inHeight, true))
        return false;
    // Records the fill without touching memory, which is still zero as the flag says.
    for (auto& band : resized.fBands)
        band.store(kZeroBand | inFill, std::memory_order_relaxed);
    // The part of the old picture that survives, in new coordinates: 100 by 50 pixels shifted by
    // (10, 5) into 120 by 60 keep 10 to 110 across and 5 to 55 down.
    const PixelBox kept = Bounds().Offset(inShiftX, inShiftY).Intersection(resized.Bounds());
    if (!kept.IsEmpty()) {
        // Must come before the copying, as making a band real writes the fill over all its rows.
        // Rows 5 to 55 bring in row 4 too, which thereby gets its fill.
        resized.MakeReal(kept.top, kept.bottom);
        for (int y = kept.top; y < kept.bottom; ++y)
            ReadPixels(kept.left - inShiftX, y - inShiftY, std::span(resized.StoredRow(y) + kept.left, kept.Width()));
    }

    Adopt(std::move(resized.fStorage), std::move(resized.fBands), inWidth, inHeight);
    return true;
}

// The flag is set last, so that whoever sees it set finds every band real.
void Surface::ExposeAll() const
{
    MakeReal(0, fHeight);
    fIsExposed.store(true, std::memory_order_release);
}

void Surface::MakeBandReal(size_t inBand, const PixelBox& inWritten) const
{
    const UInt64 word = fBands[inBand].load(std::memory_order_acquire);
    if ((word & kRealBand) != 0)
        return;
    const auto color = static_cast<UInt32>(word);
    // Colour 0 over memory that is still zero needs no writing, which leaves the pages untouched.
    if (color != 0 || (word & kZeroBand) == 0) {
        const int top = int(inBand) * kBandRows;
        const PixelBox band { 0, top, fWidth, std::min(top + kBandRows, fHeight) };
        const PixelBox written = inWritten.Intersection(band);
        // Above, below, left and right of the written box. In a band of rows 4 to 8, 100 wide, a
        // box from (10, 5) to (20, 7) leaves row 4, row 7, and columns 0 to 10 and 20 to 100 of
        // the rows between.
        const PixelBox around[] = { { 0, band.top, fWidth, written.top }, { 0, written.bottom, fWidth, band.bottom },
            { 0, written.top, written.left, written.bottom }, { written.right, written.top, fWidth, written.bottom } };
        if (written.IsEmpty())
            FillStored(band, color);
        for (const PixelBox& part : around) {
            if (!written.IsEmpty() && !part.IsEmpty())
                FillStored(part, color);
        }
    }
    // Marked after the colour is in memory and counted down after that, so that a count of 0 means
    // that every band is real.
    fBands[inBand].store(kRealBand, std::memory_order_release);
    fSolidBands.fetch_sub(1, std::memory_order_acq_rel);
}

void Surface::MakeBandsReal(int inFirst, int inLast) const
{
    for (int band = inFirst; band <= inLast;) {
        const UInt64 word = fBands[band].load(std::memory_order_acquire);
        if ((word & kRealBand) != 0) {
            ++band;
            continue;
        }
        // Whole words are compared, so a run shares its zero flag as well as its colour, and one
        // decision on filling holds for all of it.
        int end = band + 1;
        while (end <= inLast && fBands[end].load(std::memory_order_acquire) == word)
            ++end;
        const auto color = static_cast<UInt32>(word);
        if (color != 0 || (word & kZeroBand) == 0)
            FillStored({ 0, band * kBandRows, fWidth, std::min(end * kBandRows, fHeight) }, color);
        for (; band < end; ++band) {
            fBands[band].store(kRealBand, std::memory_order_release);
            fSolidBands.fetch_sub(1, std::memory_order_acq_rel);
        }
    }
}

// Two real bands compare equal, as both have no colour, so they form a run too. The search steps
// by band starts: from row 5 it goes on at row 8.
int Surface::EndOfRun(int inY) const
{
    const std::optional<UInt32> color = SolidColor(inY);
    int y = (inY / kBandRows + 1) * kBandRows;
    while (y < fHeight && SolidColor(y) == color)
        y += kBandRows;
    return std::min(y, fHeight);
}

// Nothing is clipped: the caller keeps the row and the span within the surface.
void Surface::ReadPixels(int inX, int inY, std::span<UInt32> outPixels) const
{
    if (const std::optional<UInt32> color = SolidColor(inY))
        std::ranges::fill(outPixels, *color);
    else
        std::copy_n(StoredRow(inY) + inX, outPixels.size(), outPixels.data());
}

void Surface::Fill(const PixelBox& inBox, UInt32 inPixel)
{
    const PixelBox box = inBox.Intersection(Bounds());
    if (box.IsEmpty())
        return;
    // Someone may hold a pointer to the pixels by now, so the colour has to reach memory.
    if (fIsExposed.load(std::memory_order_acquire))
        return FillStored(box, inPixel);
    const bool isWide = box.left == 0 && box.right == fWidth;
    // On a surface 40 rows high, a box of full width and rows 0 to 10 only changes the words of
    // bands 0 and 1; band 2 is made real and has rows 8 and 9 written.
    for (int band = box.top / kBandRows; band * kBandRows < box.bottom; ++band) {
        const int top = band * kBandRows, bottom = std::min(top + kBandRows, fHeight);
        const UInt64 word = fBands[band].load(std::memory_order_acquire);
        if ((word & kRealBand) == 0 && static_cast<UInt32>(word) == inPixel)
            continue;
        if (isWide && top >= box.top && bottom <= box.bottom) {
            // Memory that is still zero stays so, and says so.
            // Counted first, so that a reader that finds no band counted finds none that is not real.
            if ((word & kRealBand) != 0)
                fSolidBands.fetch_add(1, std::memory_order_acq_rel);
            // A band that was real loses the zero flag for good, as its memory holds old pixels.
            // Clearing it gives the word 0, which tells MakeBandReal that zeros must still be
            // written.
            fBands[band].store((word & (kRealBand | kZeroBand)) == kZeroBand ? kZeroBand | inPixel : inPixel,
                std::memory_order_release);
            continue;
        }
        const PixelBox part { box.left, std::max(top, box.top), box.right, std::min(bottom, box.bottom) };
        MakeBandReal(band, part);
        FillStored(part, inPixel);
    }
}

// The box must lie within the surface and have at least one row, as the first is written
// unconditionally.
void Surface::FillStored(const PixelBox& inBox, UInt32 inPixel) const
{
    // The first row by doubling what is already written and the others as copies of it: the C library copies much
    // faster than a loop stores one word at a time.
    constexpr size_t kFirstWords = 8;
    UInt32* const first = StoredRow(inBox.top) + inBox.left;
    const size_t width = size_t(inBox.Width());
    size_t written = std::min(width, kFirstWords);
    std::fill_n(first, written, inPixel);
    // A width of 20 goes from 8 words to 16, then copies the last 4. Source and target do not
    // overlap, as no copy is longer than what is already written.
    for (; written < width; written *= 2)
        std::memcpy(first + written, first, std::min(written, width - written) * sizeof(UInt32));
    for (int y = inBox.top + 1; y < inBox.bottom; ++y)
        std::memcpy(StoredRow(y) + inBox.left, first, width * sizeof(UInt32));
}

}
