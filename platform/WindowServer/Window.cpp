// A window of the server.

#include "WindowServer/Window.h"

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"

#include <atomic>
#include <cstring>
#include <new>
#include <numeric>
#include <ranges>

namespace WindowServer {

namespace {

constexpr size_t kMostUnflushedBoxes = 8;
constexpr double kDefaultFadeSeconds = 0.25;

/// How many windows hold drawing that is not shown yet. While none does, a look for such drawing needs no lock.
std::atomic<int> gWindowsWithUnflushed = 0;

/// Where the old top left pixel goes when the given corner of the contents stays in its corner.
std::pair<int, int> ContentShift(_DwSWindowSaveWeighting inWeighting, const PixelBox& inOld, const PixelBox& inNew)
{
    const bool keepsRight =
        inWeighting == kDwSWindowUpperRightWeighting || inWeighting == kDwSWindowLowerRightWeighting;
    const bool keepsBottom =
        inWeighting == kDwSWindowLowerLeftWeighting || inWeighting == kDwSWindowLowerRightWeighting;
    return { keepsRight ? inNew.Width() - inOld.Width() : 0, keepsBottom ? inNew.Height() - inOld.Height() : 0 };
}

bool CanHoldPixels(const PixelBox& inBox)
{
    return inBox.Width() <= Surface::kMaximumSide && inBox.Height() <= Surface::kMaximumSide
        && size_t(std::max(inBox.Width(), 0)) * size_t(std::max(inBox.Height(), 0)) * sizeof(UInt32)
        <= kDwSWindowLargestPixelBytes;
}

/// Rows are searched for their first and last differing pixel a block at a time, then pixel by pixel.
constexpr size_t kComparedBlock = 16;

/// How many pixels at the start of two rows are the same; the rows differ somewhere.
size_t SameAtStart(const UInt32* inBefore, const UInt32* inAfter, size_t inWidth)
{
    size_t same = 0;
    while (same + kComparedBlock <= inWidth
        && std::memcmp(inBefore + same, inAfter + same, kComparedBlock * sizeof(UInt32)) == 0)
        same += kComparedBlock;
    return size_t(std::mismatch(inBefore + same, inBefore + inWidth, inAfter + same).first - inBefore);
}

/// How many pixels at the end of two rows are the same; the rows differ somewhere.
size_t SameAtEnd(const UInt32* inBefore, const UInt32* inAfter, size_t inWidth)
{
    size_t same = 0;
    while (same + kComparedBlock <= inWidth
        && std::memcmp(inBefore + inWidth - same - kComparedBlock, inAfter + inWidth - same - kComparedBlock,
               kComparedBlock * sizeof(UInt32))
            == 0)
        same += kComparedBlock;
    const auto rest = inWidth - same;
    return same
        + size_t(std::mismatch(std::reverse_iterator(inBefore + rest), std::reverse_iterator(inBefore),
                     std::reverse_iterator(inAfter + rest))
                     .first
            - std::reverse_iterator(inBefore + rest));
}

/// Where a buffer differs from a copy of one of its boxes: runs of rows, each as wide as the differences in it.
Region DifferingRows(const Surface& inCopy, const Surface& inBuffer, const PixelBox& inBox)
{
    std::vector<PixelBox> runs;
    const auto width = size_t(inBox.Width());
    // A row of a band that is not real is compared as its colour, so that the comparison makes nothing real.
    std::vector<UInt32> solid;
    for (int y = inBox.top; y < inBox.bottom; ++y) {
        const UInt32* before = inCopy.Row(y - inBox.top);
        const UInt32* after = inBuffer.StoredRow(y) + inBox.left;
        if (const std::optional<UInt32> color = inBuffer.SolidColor(y)) {
            if (solid.empty() || solid.front() != *color)
                solid.assign(width, *color);
            after = solid.data();
        }
        if (std::memcmp(before, after, width * sizeof(UInt32)) == 0)
            continue;
        const size_t first = SameAtStart(before, after, width);
        const size_t fromEnd = SameAtEnd(before, after, width);
        const PixelBox row { inBox.left + int(first), y, inBox.left + int(width - fromEnd), y + 1 };
        if (!runs.empty() && runs.back().bottom == y)
            runs.back() = runs.back().Union(row);
        else
            runs.push_back(row);
    }
    return Region(runs);
}

}

Window::Window(Screen& ioScreen, DwSWindowID inID, DwSConnectionID inOwner, DwSBackingType inBacking)
    : fScreen(ioScreen)
    , fOwner(inOwner)
    , fBacking(inBacking)
    , fIsOpaque(inBacking != kDwSBufferedBackingType)
{
    // A buffer that cannot be made leaves no window: the call that asked for one answers its failure.
    if (fBuffer == nullptr)
        throw std::bad_alloc();
    fLayer->window = inID;
    fBuffer->SetWillDamageHandler([this](const PixelBox& inBox) { KeepShownPixels(inBox); });
    fBuffer->SetDamageHandler([this](const PixelBox& inBox) { NoteDrawing(inBox); });
    fBuffer->SetFlushHandler([this](bool inNow) {
        if (inNow) {
            const LockedServer lock;
            Flush();
        }
    });
}

Window::~Window()
{
    fBuffer->SetWillDamageHandler({});
    fBuffer->SetDamageHandler({});
    fBuffer->SetFlushHandler({});
    ForgetUnflushed();
    fScreen.Remove(*fLayer);
    RemoveStandIn();
}

void Window::RemoveStandIn()
{
    if (const LayerRef layer = standIn.lock())
        fScreen.Remove(*layer);
}

void Window::KeepShownPixels(const PixelBox& inBox, bool inIsBeforeDrawing)
{
    if (fBacking != kDwSBufferedBackingType)
        return;
    const LockedServer lock;
    auto& kept = fLayer->kept;
    if (TakeShownCopy(inBox, inIsBeforeDrawing) || !fLayer->image
        || std::ranges::any_of(kept, [&](const auto& inKept) { return inKept.box.Intersection(inBox) == inBox; }))
        return;
    // What lies between kept boxes has not been drawn since the flush, so the buffer still holds what shows there.
    PixelBox box = inBox;
    if (kept.size() >= kMostUnflushedBoxes)
        box = std::accumulate(kept.begin(), kept.end(), box,
            [](const PixelBox& inSum, const Layer::Kept& inKept) { return inSum.Union(inKept.box); });
    Layer::Kept keep { box, Surface::CreateUncleared(box.Width(), box.Height()), inIsBeforeDrawing };
    if (!keep.pixels)
        return;
    CopyPixels(*fBuffer, *keep.pixels, box, 0, 0);
    if (kept.size() >= kMostUnflushedBoxes) {
        // A box kept later may hold drawing where an earlier one lies; the earlier one holds what shows, so it goes
        // in last, as the layer shows them.
        for (const Layer::Kept& old : kept | std::views::reverse) {
            CopyPixels(*old.pixels, *keep.pixels, old.pixels->Bounds(), old.box.left - box.left, old.box.top - box.top);
            keep.isBeforeDrawing = keep.isBeforeDrawing && old.isBeforeDrawing;
        }
        kept.clear();
    }
    kept.push_back(std::move(keep));
}

bool Window::CanCompare(const Layer::Kept& inKeep, const Region& inArea) const
{
    // Where kept boxes overlap, which one shows is a matter of order; this is not worth telling apart.
    const bool overlapsAnother = std::ranges::any_of(fLayer->kept, [&](const Layer::Kept& inOther) {
        return &inOther != &inKeep && !inOther.box.Intersection(inKeep.box).IsEmpty();
    });
    return inKeep.isBeforeDrawing && inArea.Contains(inKeep.box)
        && inKeep.box.Intersection(fBuffer->Bounds()) == inKeep.box && !overlapsAnother;
}

Region Window::ChangedPixels(const Region& inArea) const
{
    Region changed = inArea;
    for (const Layer::Kept& keep : fLayer->kept) {
        if (CanCompare(keep, inArea))
            changed = (changed - keep.box) | DifferingRows(*keep.pixels, *fBuffer, keep.box);
    }
    return changed;
}

void Window::HoldShownCopy(const Region& inArea, const Region& inChanged)
{
    const auto& kept = fLayer->kept;
    const PixelBox compared = kept.size() == 1 && CanCompare(kept.front(), inArea) ? kept.front().box : PixelBox {};
    if (std::exchange(fLastComparedBox, compared) != compared || compared.IsEmpty())
        return;
    // Elsewhere in the box the copy already holds what the buffer does.
    const Layer::Kept& keep = kept.front();
    for (const PixelBox& box : (inChanged & keep.box).Boxes())
        CopyPixels(*fBuffer, *keep.pixels, box, box.left - keep.box.left, box.top - keep.box.top);
    fShownCopy = keep;
    fShownCopyGeneration = fBuffer->Generation();
}

bool Window::TakeShownCopy(const PixelBox& inBox, bool inIsBeforeDrawing)
{
    std::optional<Layer::Kept> copy = std::exchange(fShownCopy, std::nullopt);
    if (!copy || !inIsBeforeDrawing || copy->box != inBox || fShownCopyGeneration != fBuffer->Generation()
        || !fLayer->image || !fLayer->kept.empty())
        return false;
    fLayer->kept.push_back(std::move(*copy));
    return true;
}

void Window::ShowFlushedPixels(const Region& inArea)
{
    std::erase_if(fLayer->kept, [&](const Layer::Kept& inKept) { return inArea.Contains(inKept.box); });
    for (const Layer::Kept& keep : fLayer->kept) {
        for (const PixelBox& box : (inArea & keep.box).Boxes())
            CopyPixels(*fBuffer, *keep.pixels, box, box.left - keep.box.left, box.top - keep.box.top);
    }
}

bool Window::AnyHasUnflushed()
{
    return gWindowsWithUnflushed.load() != 0;
}

void Window::ForgetUnflushed()
{
    const bool hadUnflushed = !fUnflushed.empty();
    fUnflushed.clear();
    CountUnflushed(hadUnflushed);
}

void Window::CountUnflushed(bool inHadUnflushed)
{
    if (const bool hasUnflushed = !fUnflushed.empty(); hasUnflushed != inHadUnflushed)
        gWindowsWithUnflushed += hasUnflushed ? 1 : -1;
}

void Window::NoteDrawing(const PixelBox& inBox)
{
    // A writer that gave no warning has already changed what shows; the rest of its drawing waits for the flush.
    KeepShownPixels(inBox, false);
    const bool hadUnflushed = !fUnflushed.empty();
    const auto touching = std::ranges::find_if(
        fUnflushed, [&](const PixelBox& inOld) { return !inOld.Outset(1).Intersection(inBox).IsEmpty(); });
    if (touching != fUnflushed.end())
        *touching = touching->Union(inBox);
    else if (fUnflushed.size() == kMostUnflushedBoxes)
        fUnflushed.back() = fUnflushed.back().Union(inBox);
    else
        fUnflushed.push_back(inBox);
    CountUnflushed(hadUnflushed);

    if (fBacking != kDwSBufferedBackingType) {
        const LockedServer lock;
        Flush();
    }
}

void Window::Flush(const Region* inRegion)
{
    const Region area = inRegion ? *inRegion & fBuffer->Bounds() : Region(fUnflushed);
    if (area.IsEmpty())
        return;
    // A flush that memory cuts short leaves the window owing all that it owed, for the next flush to show.
    std::vector<PixelBox> owed = fUnflushed;
    ScopeExit stillOwed([this, &owed, hadContents = fHasContents, shadowAwaited = fShadowAwaitsFlush] {
        const bool hadUnflushed = !fUnflushed.empty();
        fUnflushed = std::move(owed);
        CountUnflushed(hadUnflushed);
        fHasContents = hadContents;
        fShadowAwaitsFlush = shadowAwaited;
    });
    const bool hadUnflushed = !fUnflushed.empty();
    std::erase_if(fUnflushed, [&](const PixelBox& inBox) { return area.Contains(inBox); });
    CountUnflushed(hadUnflushed);

    if (!std::exchange(fHasContents, true))
        UpdateShapes();
    if (std::exchange(fShadowAwaitsFlush, false) && fLayer->backed != fLayer->shape)
        InvalidateShadow();
    if (fLayer->image) {
        // Drawing that left pixels as they were, as a repaint of unchanged contents does, costs the screen nothing.
        const Region changed = ChangedPixels(area);
        HoldShownCopy(area, changed);
        ShowFlushedPixels(area);
        if (IsOrderedIn()) {
            for (const PixelBox& box : changed.Boxes())
                fScreen.Invalidate(*fLayer, fLayer->ScreenBoxOf(box));
        }
    }
    stillOwed.Dismiss();
    if (flushHandler)
        flushHandler();
}

bool Window::Reshape(const Region& inOutline, _DwSWindowSaveWeighting inWeighting)
{
    const PixelBox oldBox = fBuffer->Bounds();
    const PixelBox bounds = inOutline.Bounds();
    if (!CanHoldPixels(bounds))
        return false;
    if (bounds.Width() != oldBox.Width() || bounds.Height() != oldBox.Height()) {
        // Contents that need not be saved are kept too: until the client has drawn, they flicker less than a blank.
        const auto [shiftX, shiftY] = ContentShift(inWeighting, oldBox, bounds);
        // Within the limits, only memory keeps the buffer from taking the size; the window stays as it was.
        if (!fBuffer->Resize(bounds.Width(), bounds.Height(), shiftX, shiftY))
            throw std::bad_alloc();
        for (Layer::Kept& keep : fLayer->kept)
            keep.box = keep.box.Offset(shiftX, shiftY);
        if (!fUnflushed.empty())
            fUnflushed.assign(1, fBuffer->Bounds());
        const PixelBox kept = inWeighting == kDwSWindowNoSaveWeighting ? PixelBox {} : oldBox.Offset(shiftX, shiftY);
        dirty = (dirty | (Region(fBuffer->Bounds()) - kept)) & fBuffer->Bounds();
    }
    fOutline = inOutline.Offset(-bounds.left, -bounds.top);
    MoveBy(bounds.left - fLeft, bounds.top - fTop);
    UpdateShapes();
    return true;
}

void Window::MoveBy(int inX, int inY)
{
    if (inX == 0 && inY == 0)
        return;
    fLeft = ToPixel(double(fLeft) + inX);
    fTop = ToPixel(double(fTop) + inY);
    fScreen.Change(*fLayer, [&] { fLayer->PlaceAt(fLeft, fTop); });
}

void Window::UpdateShapes()
{
    const Region shape = fClip ? fOutline & *fClip : fOutline;
    const bool isPlainFill = fAutofills && fHasAutofillColor && !fHasContents;
    const Region backed = fIsOpaque || isPlainFill ? shape : shape & fOpaqueShape;
    if (shape == fLayer->shape && backed == fLayer->backed)
        return;
    fScreen.Change(*fLayer, [&] {
        fLayer->shape = shape;
        fLayer->backed = backed;
        fLayer->shadow.reset();
    });
    fShadowAwaitsFlush = true;
}

void Window::SetClip(std::optional<Region> inClip)
{
    // A clip that hides nothing must not start to when the window grows.
    fClip = inClip && inClip->Contains(fBuffer->Bounds()) ? std::nullopt : std::move(inClip);
    UpdateShapes();
}

void Window::SetOpaqueShape(const Region& inShape)
{
    fOpaqueShape = inShape;
    UpdateShapes();
}

void Window::SetOpaque(bool inOpaque)
{
    fIsOpaque = inOpaque;
    UpdateShapes();
}

void Window::SetAutofill(bool inAutofill)
{
    fAutofills = inAutofill;
    UpdateShapes();
}

void Window::SetAutofillColor(const Color& inColor)
{
    fHasAutofillColor = true;
    fScreen.Change(*fLayer, [&] { fLayer->backing = inColor; });
    UpdateShapes();
}

void Window::SetTransform(const DwAffineTransform& inTransform)
{
    fScreen.Change(*fLayer, [&] { fLayer->fromScreen = inTransform; });
}

void Window::SetWarp(Warp inWarp)
{
    fScreen.Change(*fLayer, [&] { fLayer->warp = std::move(inWarp); });
}

void Window::SetAlpha(float inAlpha)
{
    if (inAlpha != fLayer->alpha)
        fScreen.Change(*fLayer, [&] { fLayer->alpha = inAlpha; });
}

void Window::SetHidden(bool inHidden)
{
    if (inHidden != fLayer->isHidden)
        fScreen.Change(*fLayer, [&] { fLayer->isHidden = inHidden; });
}

void Window::SetShadowStyle(const ShadowStyle& inStyle)
{
    if (inStyle == fLayer->shadowStyle)
        return;
    fScreen.Change(*fLayer, [&] {
        fLayer->shadowStyle = inStyle;
        fLayer->shadow.reset();
    });
}

void Window::InvalidateShadow()
{
    // A client may ask before it has flushed the drawing that made it ask.
    fShadowAwaitsFlush = !fUnflushed.empty();
    if (fLayer->shadow)
        fScreen.Change(*fLayer, [&] { fLayer->shadow.reset(); });
}

void Window::Order(DwSOrderOp inOp, const Window* inOther)
{
    if (inOp == kDwSOrderOut)
        OrderOut();
    else
        OrderIn(inOp, inOther);
}

void Window::OrderIn(DwSOrderOp inOp, const Window* inOther)
{
    RemoveStandIn();
    if (!fLayer->image) {
        // Shown as it stands; drawing keeps what shows of the part that it changes, until that part is flushed.
        fLayer->image = fBuffer;
        fLayer->shadow.reset();
    }
    if (!IsOrderedIn())
        fLayer->fade = RequestedFade(true);
    fScreen.Insert(fLayer, inOp, inOther ? inOther->fLayer.get() : nullptr);
}

void Window::OrderOut()
{
    if (!IsOrderedIn())
        return;
    if (const auto fade = RequestedFade(false)) {
        // The window is out at once and may be disposed of; a likeness fades in its place, when memory allows one.
        CallGuarded("OrderOut", [&] {
            const LayerRef ghost = CreateLikeness();
            ghost->fade = fade;
            fScreen.Insert(ghost, kDwSOrderAbove, fLayer.get());
        });
    }
    fScreen.Remove(*fLayer);
    if (options.releasesBacking) {
        fLayer->image.reset();
        fLayer->kept.clear();
        fLayer->shadow.reset();
    }
}

void Window::SetLevel(DwSWindowLevel inLevel)
{
    if (std::exchange(fLayer->level, inLevel) != inLevel && IsOrderedIn())
        fScreen.Insert(fLayer, kDwSOrderAbove);
}

LayerRef Window::CreateLikeness() const
{
    // The shown image of a window with kept boxes is itself a copy, which memory may be too short for.
    const std::shared_ptr<Surface> shown = IsOrderedIn() && fLayer->image ? fLayer->ShownImage() : fBuffer;
    if (shown == nullptr)
        throw std::bad_alloc();
    const auto likeness = std::make_shared<Layer>(*fLayer);
    likeness->window = kDwSNullWindowID;
    likeness->image = Duplicate(*shown);
    likeness->kept.clear();
    likeness->fade.reset();
    return likeness;
}

std::optional<Fade> Window::RequestedFade(bool inFadingIn) const
{
    // A fade is only for the eye: a window whose fade cannot be read for lack of memory goes in or out at once.
    return CallGuarded(
        "RequestedFade",
        [&]() -> std::optional<Fade> {
            if (!fProperties || Property(inFadingIn ? kDwSFadeOnOrderInKey : kDwSFadeOnOrderOutKey) != kKyBooleanTrue)
                return std::nullopt;
            double seconds = kDefaultFadeSeconds;
            if (const KyTypeRef duration = Property(kDwSFadeDurationKey); KyGetTypeID(duration) == KyNumberGetTypeID())
                KyNumberGetValue(static_cast<KyNumberRef>(duration), kKyNumberFloat64Type, &seconds);
            if (!(seconds > 0))
                return std::nullopt;
            return Fade { Now(), seconds, inFadingIn };
        },
        std::optional<Fade> {});
}

bool Window::TakesClickAt(DwPoint inScreenPoint) const
{
    const DwPoint local = fLayer->FromScreen(inScreenPoint);
    if (HasTag(kDwSTagIgnoreForEvents) || fLayer->isHidden || !fLayer->shape.Contains(local))
        return false;
    // Until something has been drawn there is no telling which pixels will stay clear.
    return HasTag(kDwSTagOpaqueForEvents) || !fHasContents || (fLayer->alpha > 0 && fLayer->IsSolidAt(local));
}

KyTypeRef Window::Property(KyStringRef inKey) const
{
    return fProperties ? KyDictionaryGetValue(fProperties, inKey) : nullptr;
}

void Window::SetProperty(KyStringRef inKey, KyTypeRef inValue)
{
    if (!fProperties)
        fProperties = MakeDictionary();
    if (inValue != nullptr)
        KyDictionarySetValue(fProperties, inKey, inValue);
    else
        KyDictionaryRemoveValue(fProperties, inKey);
}

}
