// The compositor: a stack of layers over a backdrop, of which only what changed is drawn again, and only when
// somebody looks. Until somebody asks for the whole picture, the host has each box drawn straight into what it sends.
#pragma once

#include "WindowServer/Artwork.h"
#include "WindowServer/Layer.h"

#include <span>

namespace WindowServer {

using LayerRef = std::shared_ptr<Layer>;

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kRefreshRate = 60;

    struct Statistics {
        double updates = 0;
        double pixels = 0;
    };

    PixelBox Bounds() const { return fBounds; }
    bool Resize(int inWidth, int inHeight);
    /// Takes the desktop's picture made ahead, without the lock, if it is still of the screen's size and none is kept.
    void KeepBackdrop(Backdrop&& inPicture);

    /// Back to front.
    const std::vector<LayerRef>& Layers() const { return fLayers; }
    bool Holds(const Layer& inLayer) const { return IndexOf(&inLayer).has_value(); }
    /// Puts a layer next to another, as far as their levels allow, or at the front or back of its level.
    void Insert(const LayerRef& inLayer, DwSOrderOp inSide, const Layer* inOther = nullptr);
    /// Takes the room for a layer of each of so many windows, besides the likenesses that are fading now, so that
    /// ordering the windows in asks for no memory.
    void ReserveLayers(size_t inWindows);
    void Remove(const Layer& inLayer);

    /// Runs a change to a layer's look, and has its old and new places drawn again.
    template<typename Function>
    void Change(Layer& ioLayer, Function inChange)
    {
        Invalidate(ioLayer);
        inChange();
        Invalidate(ioLayer);
    }
    void Invalidate(const Layer& inLayer);
    /// A change to a part of one layer, in screen coordinates.
    void Invalidate(const Layer& inLayer, const PixelBox& inBox);
    void Invalidate(const PixelBox& inBox);

    void Hold();
    bool ReleaseHold();

    /// The screen's picture, brought up to date unless updates are held. From the first call on, the screen keeps it.
    const std::shared_ptr<Surface>& Picture();
    bool HasPicture() const { return fPicture != nullptr; }
    /// What a host is to show anew, as TakeUnpresented gives it after Picture, without making a picture.
    Region TakeChanges();
    /// Draws a box of the screen into pixels of the box's size: from the picture, or as the layers are now.
    void DrawBox(const Surface& ioPixels, const PixelBox& inBox);
    /// Whether the host has anything new to show.
    bool HasNews() const { return !fUnpresented.IsEmpty() || (fHolds == 0 && (!fDamage.IsEmpty() || IsAnimating())); }
    /// What has changed in the picture since the last call.
    Region TakeUnpresented() { return std::exchange(fUnpresented, {}); }
    void MarkUnpresented(const PixelBox& inBox);
    Statistics TakeStatistics() { return std::exchange(fStatistics, {}); }

    /// Called whenever the screen is about to look different.
    void SetChangeHandler(std::function<void()> inHandler) { fChangeHandler = std::move(inHandler); }

private:
    std::optional<size_t> IndexOf(const Layer* inLayer) const;
    bool IsAnimating() const;
    void AdvanceFades(double inNow);
    /// What has changed since the last call, with fades moved on.
    Region TakeDamage(double inNow);
    void Composite(const Destination& ioTarget, const Region& inArea, double inNow);
    void CompositeStack(
        const Destination& ioTarget, std::span<const LayerRef> inLayers, const Region& inArea, double inNow);
    /// Whether the box is on the screen.
    bool Damage(const Layer* inLayer, const PixelBox& inBox);
    bool IsInBase(const Layer& inLayer) const;
    void ResetBase();
    void FollowStack(double inNow);
    const Backdrop& BackdropPicture();

    PixelBox fBounds { 0, 0, kDefaultWidth, kDefaultHeight };
    std::shared_ptr<Surface> fPicture;
    std::optional<Backdrop> fBackdrop;
    /// The composite of every layer below the front one, so that a change to the front layer, or a new layer put in
    /// front, draws that one layer and not the whole stack below it.
    struct Base {
        std::shared_ptr<Surface> picture;
        /// The layer that the base lies below; while that is at the top, the layers of the base are those below it.
        std::weak_ptr<const Layer> front;
        /// Where the base no longer shows the layers below the front.
        Region stale;
    } fBase;
    std::vector<LayerRef> fLayers;
    Region fDamage = fBounds;
    Region fUnpresented;
    int fHolds = 0;
    Statistics fStatistics;
    std::function<void()> fChangeHandler;
};

}
