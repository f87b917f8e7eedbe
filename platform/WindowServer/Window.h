// A window of the server: the buffer that its client draws in, and the layer that shows what was flushed. The layer
// shows the buffer itself, but for the parts drawn since the last flush, so that a window costs one copy of its pixels.
#pragma once

#include "WindowServer/Screen.h"

#include <Platform/DwSEventRecord.h>

namespace WindowServer {

struct TrackingArea {
    void* identifier = nullptr;
    OSType ownerType = 0;
    Region shape;
    bool isEnabled = true;
    bool isInside = false;
};

class Window {
public:
    /// What a client says about a window that the window itself does not act on.
    struct Options {
        UInt32 tags = 0;
        DwSEventMask eventMask = kDwSAllEventsMask;
        bool ignoresCycle = false;
        bool ignoredAsFront = false;
        bool avoidsActivation = false;
        bool preventsActivation = false;
        bool defersActivation = false;
        bool hidesInBackground = false;
        bool releasesBacking = false;
        std::optional<std::pair<DwSWindowLevel, DwSWindowLevel>> activeAndInactiveLevels;
        DwSWindowID orderingParent = kDwSNullWindowID;
        DwSOrderOp orderingSide = kDwSOrderAbove;
        DwSWindowID movementParent = kDwSNullWindowID;
        Region dragRegion;
        Region commandExclusion;
    };

    Window(Screen& ioScreen, DwSWindowID inID, DwSConnectionID inOwner, DwSBackingType inBacking);
    Window(const Window&) = delete;
    ~Window();

    DwSWindowID ID() const { return fLayer->window; }
    DwSConnectionID Owner() const { return fOwner; }
    DwSBackingType Backing() const { return fBacking; }
    const std::shared_ptr<Surface>& Buffer() const { return fBuffer; }
    const Layer& Look() const { return *fLayer; }
    bool HasTag(DwSWindowTag inTag) const { return (options.tags >> inTag & 1) != 0; }

    /// On the screen.
    PixelBox Bounds() const { return fBuffer->Bounds().Offset(fLeft, fTop); }
    Region Outline() const { return fOutline.Offset(fLeft, fTop); }
    /// False when the outline is too large; running out of memory throws, and the window stays as it was.
    bool Reshape(const Region& inOutline, _DwSWindowSaveWeighting inWeighting);
    void MoveBy(int inX, int inY);
    Region Clip() const { return fClip.value_or(fBuffer->Bounds()); }
    void SetClip(std::optional<Region> inClip);
    void SetOpaqueShape(const Region& inShape);
    bool IsOpaque() const { return fIsOpaque; }
    void SetOpaque(bool inOpaque);
    void SetAutofill(bool inAutofill);
    bool Autofills() const { return fAutofills; }
    void SetAutofillColor(const Color& inColor);
    void SetTransform(const DwAffineTransform& inTransform);
    void SetWarp(Warp inWarp);
    void SetAlpha(float inAlpha);
    void SetHidden(bool inHidden);
    void SetShadowStyle(const ShadowStyle& inStyle);
    void InvalidateShadow();

    bool IsOrderedIn() const { return fScreen.Holds(*fLayer); }
    void Order(DwSOrderOp inOp, const Window* inOther);
    void SetLevel(DwSWindowLevel inLevel);
    /// A layer of no window that shows a copy of what has been drawn so far. Throws when memory is too short for the
    /// picture to copy.
    LayerRef CreateLikeness() const;

    /// Shows a region, or all that was drawn.
    void Flush(const Region* inRegion = nullptr);
    const std::vector<PixelBox>& Unflushed() const { return fUnflushed; }
    void ForgetUnflushed();
    /// Whether any window of the server has drawing that is not shown yet.
    static bool AnyHasUnflushed();
    bool TakesClickAt(DwPoint inScreenPoint) const;

    KyTypeRef Property(KyStringRef inKey) const;
    void SetProperty(KyStringRef inKey, KyTypeRef inValue);

    Options options;
    std::vector<TrackingArea> trackingAreas;
    /// What reshaping has left without contents, in the window's coordinates.
    Region dirty;
    /// For a window that is shown by other means than its layer.
    std::function<void()> flushHandler;
    /// An effect that is shown in the window's stead, until the window is ordered in or goes.
    std::weak_ptr<Layer> standIn;

private:
    /// Keeps what shows of a box of the buffer before it is drawn in, and shows the buffer there again once flushed.
    void KeepShownPixels(const PixelBox& inBox, bool inIsBeforeDrawing = true);
    /// Whether a flush of the area can tell a kept box's changed pixels from the rest.
    bool CanCompare(const Layer::Kept& inKeep, const Region& inArea) const;
    /// The part of a flushed area whose pixels look other than what showed there, or may.
    Region ChangedPixels(const Region& inArea) const;
    /// Brings the only kept box up to what the flush shows and holds it for the next drawing of the same box, once
    /// that box has been drawn and flushed twice running.
    void HoldShownCopy(const Region& inArea, const Region& inChanged);
    /// Keeps the held copy in place of a new one when the drawing is of its box; any other drawing drops it.
    bool TakeShownCopy(const PixelBox& inBox, bool inIsBeforeDrawing);
    void ShowFlushedPixels(const Region& inArea);
    void NoteDrawing(const PixelBox& inBox);
    /// Keeps the count of windows with unflushed drawing after a change to this one's.
    void CountUnflushed(bool inHadUnflushed);
    void UpdateShapes();
    void OrderIn(DwSOrderOp inOp, const Window* inOther);
    void OrderOut();
    void RemoveStandIn();
    std::optional<Fade> RequestedFade(bool inFadingIn) const;

    Screen& fScreen;
    const DwSConnectionID fOwner;
    const DwSBackingType fBacking;
    const std::shared_ptr<Surface> fBuffer = Surface::Create(0, 0);
    const LayerRef fLayer = std::make_shared<Layer>();
    int fLeft = 0;
    int fTop = 0;
    Region fOutline;
    Region fOpaqueShape;
    std::optional<Region> fClip;
    bool fIsOpaque = false;
    bool fAutofills = true;
    bool fHasAutofillColor = false;
    bool fHasContents = false;
    bool fShadowAwaitsFlush = false;
    /// Touched without the server's lock, by the one thread that draws in the window.
    std::vector<PixelBox> fUnflushed;
    /// A box as the last flush showed it, held while nothing has drawn since: a window that repaints the same box
    /// over and over, as a text does for each key, then copies it once rather than before every repaint.
    std::optional<Layer::Kept> fShownCopy;
    UInt32 fShownCopyGeneration = 0;
    /// The box that the last flush compared, to tell a repainting window from one that drew once.
    PixelBox fLastComparedBox;
    Ref<KyMutableDictionaryRef> fProperties;
};

}
