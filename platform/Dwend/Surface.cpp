// Allocating and resizing pixel buffers.

#include "Dwend/Surface.h"

#include <cstdlib>

namespace Dwend {

static bool IsPossibleSize(int inWidth, int inHeight)
{
    return inWidth >= 0 && inHeight >= 0 && inWidth <= Surface::kMaximumSide && inHeight <= Surface::kMaximumSide;
}

void Surface::FreePixels::operator()(UInt32* inPixels) const
{
    std::free(inPixels);
}

std::shared_ptr<Surface> Surface::Create(int inWidth, int inHeight)
{
    auto surface = std::make_shared<Surface>();
    return surface->Resize(inWidth, inHeight) ? surface : nullptr;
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
    if (!IsPossibleSize(inWidth, inHeight))
        return false;
    // calloc leaves the pages of a large buffer untouched until they are drawn on.
    const size_t count = static_cast<size_t>(inWidth) * inHeight;
    decltype(fStorage) storage(static_cast<UInt32*>(std::calloc(std::max<size_t>(count, 1), sizeof(UInt32))));
    if (!storage)
        return false;
    if (inFill != 0)
        std::fill_n(storage.get(), count, inFill);

    const PixelBox kept = Bounds().Offset(inShiftX, inShiftY).Intersection({ 0, 0, inWidth, inHeight });
    for (int y = kept.top; y < kept.bottom && !kept.IsEmpty(); ++y)
        std::copy_n(Row(y - inShiftY) + (kept.left - inShiftX), kept.Width(),
            storage.get() + static_cast<size_t>(y) * inWidth + kept.left);

    fStorage = std::move(storage);
    fPixels = fStorage.get();
    fWidth = inWidth;
    fHeight = inHeight;
    fRowWords = inWidth;
    ++fGeneration;
    return true;
}

}
