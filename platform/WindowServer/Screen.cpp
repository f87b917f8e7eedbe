// The compositor.

#include "WindowServer/Screen.h"

#include "Support/ScopeGuard.h"
#include "WindowServer/Server.h"

#include <new>

namespace WindowServer {

namespace {

/// Past this many pieces, one box around them is cheaper to draw.
constexpr size_t kMostDamagePieces = 64;
constexpr int kLargestScreenSide = 16384;
/// With fewer layers, compositing them all costs less than keeping a second screen of pixels.
constexpr size_t kLayersWorthABase = 4;

/// Adds to a record of changed pixels, without fail: where memory is short for the pieces, or they are too many, the
/// record becomes one box around them, which needs no memory and still holds every changed pixel. A window's removal
/// notes its pixels as changed, so it goes from the screen whatever memory is left.
void Accumulate(Region& ioRegion, const Region& inMore) noexcept
{
    try {
        ioRegion |= inMore;
        if (ioRegion.BoxCount() <= kMostDamagePieces)
            return;
    } catch (const std::bad_alloc&) {
    }
    ioRegion = Region(ioRegion.Bounds().Union(inMore.Bounds()));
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
    fBase.picture.reset();
    ResetBase();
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
    // The room first: a layer that memory is too short to place leaves the screen as it was.
    fLayers.reserve(fLayers.size() + 1);
    const auto oldIndex = IndexOf(inLayer.get());
    if (oldIndex && inOther == inLayer.get())
        return;
    // What the layer left in the base is gone wherever it goes.
    if (IsInBase(*inLayer))
        Accumulate(fBase.stale, inLayer->Extent().Intersection(fBounds));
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
    // Layers above the base's front were in the base.
    if (fBase.front.lock() == inLayer && fLayers.back() != inLayer)
        ResetBase();
    if (oldIndex != newIndex)
        Invalidate(*inLayer);
}

void Screen::ReserveLayers(size_t inWindows)
{
    const auto likenesses =
        std::ranges::count_if(fLayers, [](const LayerRef& inLayer) { return inLayer->window == kDwSNullWindowID; });
    fLayers.reserve(inWindows + static_cast<size_t>(likenesses));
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
        Invalidate(inLayer, inLayer.Extent());
}

void Screen::Invalidate(const Layer& inLayer, const PixelBox& inBox)
{
    if (Damage(&inLayer, inBox) && fHolds == 0 && fChangeHandler)
        fChangeHandler();
}

void Screen::Invalidate(const PixelBox& inBox)
{
    if (Damage(nullptr, inBox) && fHolds == 0 && fChangeHandler)
        fChangeHandler();
}

bool Screen::Damage(const Layer* inLayer, const PixelBox& inBox)
{
    const PixelBox box = inBox.Intersection(fBounds);
    if (box.IsEmpty())
        return false;
    Accumulate(fDamage, box);
    // A box that no layer claims may be anybody's.
    if (inLayer == nullptr || IsInBase(*inLayer))
        Accumulate(fBase.stale, box);
    return true;
}

bool Screen::IsInBase(const Layer& inLayer) const
{
    const auto front = IndexOf(fBase.front.lock().get());
    const auto index = IndexOf(&inLayer);
    return front && index && *index < *front;
}

void Screen::ResetBase()
{
    fBase.front.reset();
    fBase.stale = fBounds;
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
    for (const LayerRef& layer : fLayers) {
        if (layer->fade)
            Damage(layer.get(), layer->Extent());
    }
    std::erase_if(fLayers, [&](const LayerRef& inLayer) {
        return inLayer->fade && inLayer->fade->IsOver(inNow) && !std::exchange(inLayer->fade, std::nullopt)->isFadingIn;
    });
}

const std::shared_ptr<Surface>& Screen::Picture()
{
    const bool isFirstLook = !fPicture;
    if (isFirstLook) {
        fPicture = Surface::Create(fBounds.Width(), fBounds.Height());
        fPicture->SetDamageHandler([](const PixelBox& inBox) { LockedServer()->screen.MarkUnpresented(inBox); });
        // What the host has shown so far was drawn for it alone.
        Accumulate(fDamage, fBounds);
    }
    if (fHolds > 0 && !isFirstLook)
        return fPicture;

    const double now = Now();
    if (const Region area = TakeDamage(now); !area.IsEmpty()) {
        // What memory is too short to draw now stays damaged, and is drawn at the next look.
        ScopeExit keep([&] { Accumulate(fDamage, area); });
        Composite({ *fPicture }, area, now);
        keep.Dismiss();
        Accumulate(fUnpresented, area);
    }
    return fPicture;
}

Region Screen::TakeChanges()
{
    if (fPicture) {
        Picture();
        return TakeUnpresented();
    }
    Region changes = fHolds > 0 ? Region() : TakeDamage(Now());
    Accumulate(changes, TakeUnpresented());
    return changes;
}

void Screen::DrawBox(const Surface& ioPixels, const PixelBox& inBox)
{
    if (fPicture)
        return CopyPixels(*fPicture, ioPixels, inBox, 0, 0);
    Composite({ ioPixels, inBox.left, inBox.top }, inBox, Now());
}

Region Screen::TakeDamage(double inNow)
{
    AdvanceFades(inNow);
    Region area = std::exchange(fDamage, {});
    if (!area.IsEmpty()) {
        fStatistics.updates += 1;
        for (size_t index = 0; index < area.BoxCount(); ++index)
            fStatistics.pixels += double(area.BoxAt(index).Width()) * area.BoxAt(index).Height();
    }
    return area;
}

void Screen::KeepBackdrop(Backdrop&& inPicture)
{
    if (!fBackdrop && inPicture.IsForSize(fBounds.Width(), fBounds.Height()))
        fBackdrop.emplace(std::move(inPicture));
}

const Backdrop& Screen::BackdropPicture()
{
    if (!fBackdrop)
        fBackdrop.emplace(fBounds.Width(), fBounds.Height());
    return *fBackdrop;
}

void Screen::FollowStack(double inNow)
{
    if (!fBase.picture) {
        fBase.picture = Surface::Create(fBounds.Width(), fBounds.Height());
        ResetBase();
    }
    const LayerRef front = fLayers.empty() ? nullptr : fLayers.back();
    const auto oldFront = IndexOf(fBase.front.lock().get());
    if (!oldFront) {
        ResetBase();
    } else {
        // The old front and whatever was put between it and the new one join the base.
        const Destination target { *fBase.picture };
        for (size_t index = *oldFront; index + 1 < fLayers.size(); ++index) {
            Layer& layer = *fLayers[index];
            if (const Region area = Region(layer.Extent().Intersection(fBounds)) - fBase.stale; !area.IsEmpty())
                layer.Draw(target, area, inNow);
        }
    }
    fBase.front = front;
}

void Screen::Composite(const Destination& ioTarget, const Region& inArea, double inNow)
{
    if (fLayers.size() < kLayersWorthABase) {
        fBase.picture.reset();
        ResetBase();
        CompositeStack(ioTarget, fLayers, inArea, inNow);
        return;
    }
    FollowStack(inNow);

    Layer& front = *fLayers.back();
    const Region below = inArea - front.Cover();
    if (const Region redo = below & fBase.stale; !redo.IsEmpty()) {
        CompositeStack({ *fBase.picture }, std::span(fLayers).first(fLayers.size() - 1), redo, inNow);
        fBase.stale -= redo;
    }
    for (const PixelBox& box : below.Boxes())
        CopyPixels(*fBase.picture, ioTarget.pixels, box, box.left - ioTarget.left, box.top - ioTarget.top);
    if (const PixelBox extent = front.Extent(); inArea.Intersects(extent))
        front.Draw(ioTarget, inArea & extent, inNow);
}

void Screen::CompositeStack(
    const Destination& ioTarget, std::span<const LayerRef> inLayers, const Region& inArea, double inNow)
{
    std::vector<std::pair<Layer*, Region>> visible;
    Region uncovered = inArea;
    for (auto layer = inLayers.rbegin(); layer != inLayers.rend() && !uncovered.IsEmpty(); ++layer) {
        if (const PixelBox extent = (*layer)->Extent(); uncovered.Intersects(extent)) {
            visible.emplace_back(layer->get(), uncovered & extent);
            uncovered -= (*layer)->Cover();
        }
    }

    for (const PixelBox& box : uncovered.Boxes())
        BackdropPicture().CopyTo(ioTarget.pixels, box, ioTarget.left, ioTarget.top);
    for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry)
        entry->first->Draw(ioTarget, entry->second, inNow);
}

}
