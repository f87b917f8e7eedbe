// The compositor: a stack of layers over a backdrop, of which only what changed is drawn again, and only when
// somebody looks.
#pragma once

#include "WindowServer/Artwork.h"
#include "WindowServer/Layer.h"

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

    /// Back to front.
    const std::vector<LayerRef>& Layers() const { return fLayers; }
    bool Holds(const Layer& inLayer) const { return IndexOf(&inLayer).has_value(); }
    /// Puts a layer next to another, as far as their levels allow, or at the front or back of its level.
    void Insert(const LayerRef& inLayer, DwSOrderOp inSide, const Layer* inOther = nullptr);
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
    void Invalidate(const PixelBox& inBox);

    void Hold();
    bool ReleaseHold();

    /// The screen's picture, brought up to date unless updates are held.
    const std::shared_ptr<Surface>& Picture();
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
    void Composite(const Region& inArea, double inNow);

    PixelBox fBounds { 0, 0, kDefaultWidth, kDefaultHeight };
    std::shared_ptr<Surface> fPicture;
    std::optional<Backdrop> fBackdrop;
    std::vector<LayerRef> fLayers;
    Region fDamage = fBounds;
    Region fUnpresented;
    int fHolds = 0;
    Statistics fStatistics;
    std::function<void()> fChangeHandler;
};

}
