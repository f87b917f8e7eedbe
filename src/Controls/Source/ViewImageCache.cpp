// Images of views, and drawing a view from its cached image.
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwImage.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPixels.h>

/// While it lasts, a view is visible, has nothing in front of it, and draws into another port.
class OffscreenPose {
public:
    // The old visibility, exposed area and port are saved before the body changes anything,
    // because members are filled in first; the destructor restores the view from them.
    OffscreenPose(PxView& ioView, GrafPtr inPort)
        : fView(&ioView)
        , fState(ioView.fVisibleState)
        , fExposed(ioView.fExposed)
        , fPort(std::exchange(ioView.fGrafPort, inPort))
    {
        const DrawingDisabled quietly(&ioView);
        ioView.fIsDrawingOffscreen = true;
        if (fState == ViewState::kOff)
            ioView.SetVisibleState(ViewState::kPending);
        ioView.AncestorBecomingVisible();
        if (fView && ioView.IsCompositingEnabled())
            ioView.RecalcVis(ioView.GetStructureRegion());
    }
    OffscreenPose(const OffscreenPose&) = delete;

    ~OffscreenPose()
    {
        if (!fView)
            return;
        const DrawingDisabled quietly(fView.Get());
        if (fState != ViewState::kOn)
            fView->AncestorBecomingHidden();
        // Asked again, as the view may not outlive the call above.
        if (!fView)
            return;
        if (fState == ViewState::kOff)
            fView->SetVisibleState(ViewState::kOff);
        if (fExposed && fView->IsVisible() && fView->IsCompositingEnabled())
            fView->RecalcVis(*fExposed);
        else
            fView->ClearVis();
        // Set back last, so the steps above still find the view marked as offscreen and aimed at
        // the other port.
        fView->fIsDrawingOffscreen = false;
        fView->fGrafPort = fPort;
    }

    // Null when the view was destroyed during the pose, so callers check it before drawing.
    PxView* View() const { return fView.Get(); }

private:
    const ViewWatch fView;
    const ViewState fState;
    const std::optional<Shape> fExposed;
    const GrafPtr fPort;
};

namespace {

constexpr size_t kBitsPerComponent = 8;

/// The world's bounds are an area in the view's coordinates.
void DrawIntoWorld(PxView& ioView, GWorldPtr inWorld)
{
    if (!ioView.IsCompositingEnabled())
        return ioView.DrawNonComposited(kControlNoPart, inWorld, nullptr, kDrawControlOptionsNone);

    constexpr OptionBits kOptions = kPortContextUsualOptions | kPortContextWithAlpha;
    DwContextRef context = nullptr;
    if (PX_VERIFY(_PxThemeCreatePortContext(inWorld, kOptions, &context), "CantCreateContext") != noErr)
        return;
    const Rect area = BoundsOf(inWorld);
    SyncDwContextOriginWithPort(context, inWorld);
    // Turns the context's upward y axis to the view's downward one: in a world 20 high, y 0 goes
    // to 20 and y 20 goes to 0.
    DwContextTranslateCTM(context, 0, RectHeight(area));
    DwContextScaleCTM(context, 1, -1);
    ioView.DrawComposited(kControlNoPart, inWorld, nullptr, kDrawControlOptionsNone, nullptr, context);
    _PxThemeReleasePortContext(context, kOptions);
}

Ref<DwImageRef> ImageOfView(PxView& ioView, GWorldPtr inWorld)
{
    const PixMapHandle pixels = GetGWorldPixMap(inWorld);
    // The base address is used both before and after drawing, so the lock lasts until the function
    // returns.
    LockPixels(pixels);
    const ScopeExit unlock([&] { UnlockPixels(pixels); });
    const Rect area = BoundsOf(inWorld);
    const size_t rowBytes = GetPixRowBytes(pixels);
    const size_t size = rowBytes * RectHeight(area);
    // Zero is fully transparent with premultiplied alpha, so what the view leaves unpainted stays
    // clear.
    std::memset(GetPixBaseAddr(pixels), 0, size);
    {
        // The inner block ends the pose and restores the port before the pixels are made into an
        // image.
        const SavedPort savedPort(inWorld);
        if (const OffscreenPose pose(ioView, inWorld); pose.View() != nullptr)
            DrawIntoWorld(ioView, inWorld);
    }
    const auto provider = Adopted(DwDataProviderCreateWithKyData(MakeData(GetPixBaseAddr(pixels), size)));
    return Adopted(DwImageCreate(RectWidth(area), RectHeight(area), kBitsPerComponent, kViewDrawingDepth, rowBytes,
        GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst, provider, nullptr, false,
        kDwRenderingIntentDefault));
}

}

Ref<DwImageRef> PxView::CreateOffscreenImage(PxRect* outFrame)
{
    SyncVisRgnIfNeeded();
    const Rect area = ToSkRect(GetPartShape(kControlStructureMetaPart).Bounds());
    PxRect frame = ToPxRect(GetSkBounds());
    // The frame becomes relative to the image's corner: bounds at (0, 0) in a structure that
    // starts at (-3, -3) give (3, 3).
    if (IsCompositingEnabled())
        PxRectOffset(&frame, -area.left, -area.top);
    // Stored before the world is made, so the caller gets a frame even when the result is null.
    StoreIfWanted(outFrame, frame);

    Owned<GWorldPtr, DisposeGWorld> world;
    if (RectWidth(area) <= 0 || RectHeight(area) <= 0
        || NewGWorld(world.Out(), kViewDrawingDepth, &area, nullptr, nullptr, 0) != noErr)
        return nullptr;
    return ImageOfView(*this, world);
}

void PxView::DrawCacheOrSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext)
{
    // Making the image draws the view, which may lead back here; the flag sends that inner call to
    // DrawSelf instead of starting another image.
    const bool usesCache = inContext != nullptr && fImageCaching && !fIsCachingImage && ShouldUseImageCache();
    if (usesCache && fImageCache == nullptr) {
        const ViewWatch self(this);
        fIsCachingImage = true;
        const Ref<DwImageRef> image = CreateOffscreenImage(&fImageCacheFrame);
        // Drawing may have destroyed the view, so no member may be touched from here on.
        if (!self)
            return;
        fIsCachingImage = false;
        fImageCache = image;
    }
    // A failed image leaves the cache null: the view draws itself now, and the next call tries
    // again.
    if (!usesCache || fImageCache == nullptr)
        return DrawSelf(inPart, inLimit, inContext);

    const PxPoint origin = GetBounds().origin;
    // Undoes the offset in the cached frame: bounds at (0, 0) and a frame at (3, 3) place the
    // image at (-3, -3). The image's own size is used, so it is not scaled.
    const PxRect destination { { origin.x - fImageCacheFrame.origin.x, origin.y - fImageCacheFrame.origin.y },
        { static_cast<float>(DwImageGetWidth(fImageCache)), static_cast<float>(DwImageGetHeight(fImageCache)) } };
    PxViewDrawDwImage(inContext, &destination, fImageCache);
}
