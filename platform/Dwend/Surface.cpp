// Allocating and resizing pixel buffers.

#include "Dwend/Surface.h"

#include <cstdlib>
#include <sys/mman.h>

namespace Dwend {

/// Cleared buffers this large take pages of their own, which come untouched and zero and go back whole. The allocator
/// would hand them out of its heap once one had been freed, and clear each one there, page by page. A buffer that is
/// written whole at once is better off with the heap's pages, which a buffer freed before may leave at hand.
constexpr size_t kLeastMappedBytes = 128 * 1024;

static bool IsPossibleSize(int inWidth, int inHeight)
{
    return inWidth >= 0 && inHeight >= 0 && inWidth <= Surface::kMaximumSide && inHeight <= Surface::kMaximumSide;
}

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

std::shared_ptr<Surface> Surface::CreateUncleared(int inWidth, int inHeight)
{
    auto surface = std::make_shared<Surface>();
    return surface->Allocate(inWidth, inHeight, false) ? surface : nullptr;
}

bool Surface::Allocate(int inWidth, int inHeight, bool inClears)
{
    if (!IsPossibleSize(inWidth, inHeight))
        return false;
    const size_t count = std::max<size_t>(static_cast<size_t>(inWidth) * inHeight, 1);
    const size_t bytes = count * sizeof(UInt32);
    decltype(fStorage) storage;
    if (inClears && bytes >= kLeastMappedBytes) {
        void* const pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return false;
        storage = decltype(fStorage)(static_cast<UInt32*>(pages), FreePixels { bytes });
    } else {
        storage.reset(static_cast<UInt32*>(inClears ? std::calloc(count, sizeof(UInt32)) : std::malloc(bytes)));
    }
    if (!storage)
        return false;
    Adopt(std::move(storage), inWidth, inHeight);
    return true;
}

void Surface::Adopt(std::unique_ptr<UInt32, FreePixels> inStorage, int inWidth, int inHeight)
{
    fStorage = std::move(inStorage);
    fPixels = fStorage.get();
    fWidth = inWidth;
    fHeight = inHeight;
    fRowWords = inWidth;
    ++fGeneration;
}

std::shared_ptr<Surface> Surface::Wrap(void* inPixels, int inWidth, int inHeight, size_t inRowBytes)
{
    const bool isAligned = (reinterpret_cast<uintptr_t>(inPixels) | inRowBytes) % sizeof(UInt32) == 0;
    if (inPixels == nullptr || !isAligned || !IsPossibleSize(inWidth, inHeight)
        || inRowBytes < inWidth * sizeof(UInt32))
        return nullptr;
    auto surface = std::make_shared<Surface>();
    surface->fPixels = static_cast<UInt32*>(inPixels);
    surface->fWidth = inWidth;
    surface->fHeight = inHeight;
    surface->fRowWords = inRowBytes / sizeof(UInt32);
    return surface;
}

bool Surface::Resize(int inWidth, int inHeight, int inShiftX, int inShiftY, UInt32 inFill)
{
    Surface resized;
    if (!resized.Allocate(inWidth, inHeight, true))
        return false;
    if (inFill != 0)
        std::fill_n(resized.fPixels, static_cast<size_t>(inWidth) * inHeight, inFill);
    const PixelBox kept = Bounds().Offset(inShiftX, inShiftY).Intersection(resized.Bounds());
    for (int y = kept.top; y < kept.bottom && !kept.IsEmpty(); ++y)
        std::copy_n(Row(y - inShiftY) + (kept.left - inShiftX), kept.Width(), resized.Row(y) + kept.left);

    Adopt(std::move(resized.fStorage), inWidth, inHeight);
    return true;
}

}
