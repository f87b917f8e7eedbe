// The compositor.

#include "WindowServer/Screen.h"

#include "WindowServer/Server.h"

namespace WindowServer {

namespace {

/// Past this many pieces, one box around them is cheaper to draw.
constexpr size_t kMostDamagePieces = 64;
constexpr int kLargestScreenSide = 16384;

void Accumulate(Region& ioRegion, const Region& inMore)
{
    ioRegion |= inMore;
    if (ioRegion.BoxCount() > kMostDamagePieces)
        ioRegion = ioRegion.Bounds();
}

}

bool Screen::Resize(int inWidth, int inHeight)
{
    if (std::min(inWidth, inHeight) < 1 || std::max(inWidth, inHeight) > kLargestScreenSide)
        return false;
    if (fPicture && !fPicture->Resize(inWidth, inHeight))
        return false;
    fBounds = { 0, 0, inWidth, inHeight };
    fBackdrop.reset();
    fDamage = fUnpresented = {};
    Invalidate(fBounds);
    return true;
}

std::optional<size_t> Screen::IndexOf(const Layer* inLayer) const
{
    const auto found = std::ranges::find(fLayers, inLayer, &LayerRef::get);
    if (found == fLayers.end())
        return std::nullopt;
    return found - fLayers.begin();
}

void Screen::Insert(const LayerRef& inLayer, DwSOrderOp inSide, const Layer* inOther)
{
    const auto oldIndex = IndexOf(inLayer.get());
    if (oldIndex && inOther == inLayer.get())
        return;
    if (oldIndex)
        fLayers.erase(fLayers.begin() + *oldIndex);

    const auto level = std::ranges::equal_range(fLayers, inLayer->level, {}, &Layer::level);
    auto place = inSide == kDwSOrderAbove ? level.end() : level.begin();
    if (const auto other = IndexOf(inOther))
        place = std::clamp(fLayers.begin() + *other + (inSide == kDwSOrderAbove), level.begin(), level.end());
    else if (inOther != nullptr)
        place = level.end();

    const size_t newIndex = place - fLayers.begin();
    fLayers.insert(place, inLayer);
    if (oldIndex != newIndex)
        Invalidate(*inLayer);
}

void Screen::Remove(const Layer& inLayer)
{
    Invalidate(inLayer);
    if (const auto index = IndexOf(&inLayer))
        fLayers.erase(fLayers.begin() + *index);
}

void Screen::Invalidate(const Layer& inLayer)
{
    if (Holds(inLayer))
        Invalidate(inLayer.Extent());
}

void Screen::Invalidate(const PixelBox& inBox)
{
    const PixelBox box = inBox.Intersection(fBounds);
    if (box.IsEmpty())
        return;
    Accumulate(fDamage, box);
    if (fHolds == 0 && fChangeHandler)
        fChangeHandler();
}

void Screen::MarkUnpresented(const PixelBox& inBox)
{
    Accumulate(fUnpresented, inBox.Intersection(fBounds));
    fChangeHandler();
}

void Screen::Hold()
{
    // What was due before the hold must not wait for its end, once anybody has been looking.
    if (fPicture)
        Picture();
    ++fHolds;
}

bool Screen::ReleaseHold()
{
    if (fHolds == 0)
        return false;
    if (--fHolds == 0 && HasNews())
        fChangeHandler();
    return true;
}

bool Screen::IsAnimating() const
{
    return std::ranges::any_of(fLayers, [](const LayerRef& inLayer) { return inLayer->fade.has_value(); });
}

void Screen::AdvanceFades(double inNow)
{
    std::erase_if(fLayers, [&](const LayerRef& inLayer) {
        if (!inLayer->fade)
            return false;
        Accumulate(fDamage, inLayer->Extent().Intersection(fBounds));
        return inLayer->fade->IsOver(inNow) && !std::exchange(inLayer->fade, std::nullopt)->isFadingIn;
    });
}

const std::shared_ptr<Surface>& Screen::Picture()
{
    const bool isFirstLook = !fPicture;
    if (isFirstLook) {
        fPicture = Surface::Create(fBounds.Width(), fBounds.Height());
        fPicture->SetDamageHandler([](const PixelBox& inBox) { LockedServer()->screen.MarkUnpresented(inBox); });
    }
    if (fHolds > 0 && !isFirstLook)
        return fPicture;

    const double now = Now();
    AdvanceFades(now);
    if (const Region area = std::exchange(fDamage, {}); !area.IsEmpty()) {
        Composite(area, now);
        Accumulate(fUnpresented, area);
        fStatistics.updates += 1;
        for (const PixelBox& box : area.Boxes())
            fStatistics.pixels += double(box.Width()) * box.Height();
    }
    return fPicture;
}

void Screen::Composite(const Region& inArea, double inNow)
{
    std::vector<std::pair<Layer*, Region>> visible;
    Region uncovered = inArea;
    for (auto layer = fLayers.rbegin(); layer != fLayers.rend() && !uncovered.IsEmpty(); ++layer) {
        if (const PixelBox extent = (*layer)->Extent(); uncovered.Intersects(extent)) {
            visible.emplace_back(layer->get(), uncovered & extent);
            uncovered -= (*layer)->Cover();
        }
    }

    if (!fBackdrop)
        fBackdrop.emplace(fBounds.Width(), fBounds.Height());
    for (const PixelBox& box : uncovered.Boxes())
        fBackdrop->CopyTo(*fPicture, box);

    const CairoSurface target = WrapForCairo(*fPicture);
    for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry)
        entry->first->Draw(target, entry->second, inNow);
}

}
