// The image view: an image that a composited window draws once into an off-screen window of the window server, and
// copies out of it at every redraw and scroll step.

#include "Controls/Definitions/General/PxColorWell.h"
#include "Controls/Definitions/StandardControl.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Plexa/ImageView.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/PxObject.h>

#include <cmath>

namespace {

// Shows one image, either scrolled at its own size or stretched to the bounds, and answers for its
// size and scrolling. The setters, reached by the C calls and the data tags alike, drop a cache
// that no longer serves and ask for a redraw. DrawSelf builds the cache when it first needs it and
// copies the visible part; without a cache it draws the image directly. The image size also feeds
// the scrolling info, so setters that change it announce that as well.
constexpr ControlPartCode kImageViewPart = 1;
constexpr PxSize kLineSize { 10, 10 };
constexpr float kOpaqueAlpha = 1;

constexpr ArchiveKey<float> kAlphaKey { "PxAlpha", PX_KEY_LABELS("PxImageView", "Alpha") };
constexpr ArchiveKey<bool> kOpaqueKey { "PxOpaque", PX_KEY_LABELS("PxImageView", "Opaque") };
constexpr ArchiveKey<bool> kScaleToFitKey { "PxScaleToFit", PX_KEY_LABELS("PxImageView", "ScaleToFit") };

using OwnedRegion = Owned<DwSRegionObj, DwSReleaseRegion>;

PxSize PixelSize(DwImageRef inImage)
{
    if (inImage == nullptr)
        return {};
    return { static_cast<float>(DwImageGetWidth(inImage)), static_cast<float>(DwImageGetHeight(inImage)) };
}

class PxImageView : public PxView {
public:
    explicit PxImageView(PxObjectRef inRef)
        : PxView(inRef)
    {
        ActivateInterface(kScrollable);
    }
    // The window belongs to the window server, so it has to be given back explicitly.
    ~PxImageView() override { FlushImageCache(); }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxImageView, PxView>(KYSTR("orvel.PxImageView"), "PxImageView");
    }

    static OSStatus Create(DwImageRef inImage, ControlRef* outView);
    void SetImage(DwImageRef inImage);
    // Borrowed: the view keeps its reference, and PxImageViewCopyImage adds one for its caller.
    DwImageRef GetImage() const { return fImage; }
    void SetAlpha(float inAlpha);
    float GetAlpha() const { return fAlpha; }
    void SetScaleToFit(bool inScaleToFit);
    bool GetScaleToFit() const { return fScaleToFit; }
    void SetOpaque(bool inOpaque);
    bool IsOpaque() const { return fIsOpaque; }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXImage"); }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindImageView }; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, kImageViewPart);
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        StoreIfWanted(outMinimum, PxSize {});
        // The largest size is the image's own. A PxScrollView that hides its bars takes this
        // maximum as the content size when it decides which bars to show.
        StoreIfWanted(outMaximum, PixelSize(fImage));
        return true;
    }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        StoreIfWanted(outSize, PixelSize(fImage));
        StoreIfWanted(outBaseline, 0.f);
        return true;
    }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override
    {
        // Only a scaled cache has the size of the bounds. An unscaled one holds the whole image
        // and outlives a resize.
        if (fScaleToFit)
            FlushImageCache();
    }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    void ScrollToLocationSelf(const PxPoint& inWhere) override;
    bool GetScrollingInfoSelf(
        PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin) override;

private:
    /// Redraws a visible view of a composited window.
    void InvalidateIfShown()
    {
        if (IsCompositingEnabled() && IsVisible())
            Invalidate();
    }
    DwSWindowID GetImageCache();
    void FlushImageCache();

    Ref<DwImageRef> fImage;
    // The point of the image shown at the top left of the view, as the last scroll-to set it.
    PxPoint fImageOrigin {};
    float fAlpha = kOpaqueAlpha;
    bool fScaleToFit = false;
    bool fIsOpaque = false;
    bool fUseCache = true;
    // Null until DrawSelf first needs it, and again after a flush. A setter that changes the
    // cached pixels must flush it, or the old picture stays.
    DwSWindowID fImageCache = kDwSNullWindowID;
};

OSStatus PxImageView::Create(DwImageRef inImage, ControlRef* outView)
{
    const Rect none {};
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(nullptr, &none, nullptr, event.Out()));
    // A null image is left out of the event; Initialize then finds no parameter and fImage stays
    // null.
    if (inImage != nullptr)
        PX_PROPAGATE(SetParam(event, kEventParamDwImageRef, inImage));
    PxObjectRef object = nullptr;
    const OSStatus status = CreateObjectOfOwnClass(GetClassID(), event, &object);
    if (status == noErr)
        *outView = reinterpret_cast<ControlRef>(object);
    return status;
}

void PxImageView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxImageView");
        ioLog.WriteProperty("Opaque", "%s", fIsOpaque ? "yes" : "no");
        ioLog.WriteProperty("Alpha", "%g", static_cast<double>(fAlpha));
        ioLog.WriteProperty("Scale To Fit", "%s", fScaleToFit ? "yes" : "no");
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxImageView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    SetArchivingIgnored(false);
    // Create passes the image through the construct event. The view takes its own reference, so it
    // does not depend on the life of the event.
    if (const auto image = GetParam<DwImageRef>(inEvent, kEventParamDwImageRef))
        fImage = Retained(*image);
    return noErr;
}

OSStatus PxImageView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxImageView_CantInitializePxView");
    SetArchivingIgnored(false);
    // Read into a local first, so that a refused value never reaches fAlpha.
    float alpha = fAlpha;
    PX_PROPAGATE(ArchiveReader(inArchive)
                     .Get(kAlphaKey, alpha)
                     .Get(kOpaqueKey, fIsOpaque)
                     .Get(kScaleToFitKey, fScaleToFit)
                     .Status());
    // An archive comes from outside: an alpha that is no number would make nothing of the drawing.
    PX_REQUIRE_AS(!std::isnan(alpha), "!isnan( alpha )", kAlphaKey.decodeLabel, OSStatus { paramErr });
    fAlpha = alpha;
    return noErr;
}

OSStatus PxImageView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxImageView_CantEncodeSuperClass");
    // Values at their defaults are left out: an alpha of 1 with both flags off adds no key.
    return ArchiveWriter(inArchive)
        .PutUnless(kAlphaKey, fAlpha, kOpaqueAlpha)
        .PutIf(fIsOpaque, kOpaqueKey, true)
        .PutIf(fScaleToFit, kScaleToFitKey, true)
        .Status();
}

// Settings

void PxImageView::SetImage(DwImageRef inImage)
{
    // The same reference again changes nothing, so the cache and the scroll bars are left alone.
    if (inImage == fImage.Get())
        return;
    FlushImageCache();
    fImage = Retained(inImage);
    NotifyScrollableInfoChanged();
    InvalidateIfShown();
}

void PxImageView::SetAlpha(float inAlpha)
{
    if (inAlpha == fAlpha)
        return;
    // The cache stays: it is drawn without the alpha, which DrawSelf applies while copying.
    fAlpha = inAlpha;
    InvalidateIfShown();
}

void PxImageView::SetScaleToFit(bool inScaleToFit)
{
    if (inScaleToFit == fScaleToFit)
        return;
    fScaleToFit = inScaleToFit;
    // Scaling changes the size of the cache as well as what can be scrolled, so both the flush and
    // the notice are needed.
    FlushImageCache();
    NotifyScrollableInfoChanged();
    InvalidateIfShown();
}

void PxImageView::SetOpaque(bool inOpaque)
{
    if (inOpaque == fIsOpaque)
        return;
    fIsOpaque = inOpaque;
    FlushImageCache();
    InvalidateIfShown();
}

OSStatus PxImageView::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kPxImageViewImageTag: return AnswerData(fImage.Get(), inSize, outSize, outBuffer);
    case kPxImageViewAlphaTag: return AnswerData(fAlpha, inSize, outSize, outBuffer);
    // The flags leave as Boolean, the type that SetDataSelf takes for the same tags, rather than
    // as C++ bool.
    case kPxImageViewScaleToFitTag: return AnswerData(static_cast<Boolean>(fScaleToFit), inSize, outSize, outBuffer);
    case kPxImageViewIsOpaqueTag: return AnswerData(static_cast<Boolean>(fIsOpaque), inSize, outSize, outBuffer);
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxImageView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kPxImageViewImageTag:
        return TakeAndSet<DwImageRef>(inSize, inData, [this](DwImageRef inImage) { SetImage(inImage); });
    case kPxImageViewAlphaTag: return TakeAndSet<float>(inSize, inData, [this](float inAlpha) { SetAlpha(inAlpha); });
    case kPxImageViewScaleToFitTag:
        return TakeAndSet<Boolean>(inSize, inData, [this](Boolean inScale) { SetScaleToFit(inScale != 0); });
    case kPxImageViewIsOpaqueTag:
        return TakeAndSet<Boolean>(inSize, inData, [this](Boolean inOpaque) { SetOpaque(inOpaque != 0); });
    }
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

OSStatus PxImageView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlOpaqueMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    // An opaque view claims its whole bounds; otherwise the claimed area is empty, so that what
    // lies behind it is still drawn.
    return AnswerPartShape(fIsOpaque ? GetBounds() : PxRect {}, ioRegion, outShape);
}

// The cache

DwSWindowID PxImageView::GetImageCache()
{
    // Makes the window on demand. A null result is no error for DrawSelf, which then draws the
    // image itself. The image must not be null here; DrawSelf has dealt with that case before it
    // calls.
    if (!fUseCache || fImageCache != kDwSNullWindowID)
        return fImageCache;
    // An unscaled image is cached whole: one of 600 by 400 in a view of 100 by 80 takes 600 by
    // 400, so scrolling needs no new drawing. Scaled, the same view caches only 100 by 80.
    const PxRect area { {}, fScaleToFit ? GetBounds().size : PixelSize(fImage) };
    OwnedRegion shape, emptyShape;
    if (DwSNewRegionWithRect(&area, shape.Out()) != 0)
        return kDwSNullWindowID;
    PX_REQUIRE_AS(
        DwSNewEmptyRegion(emptyShape.Out()) == 0, "DwSNewEmptyRegion( &emptyShape ) == 0 ", nullptr, kDwSNullWindowID);
    const UInt32 tags = 0;
    PX_REQUIRE_AS(DwSNewWindowWithOpaqueShape(GetDwSConnectionID(), kDwSBufferedBackingType, 0, 0, shape, emptyShape,
                      kDwSSolidFillWindowFlag | kDwSLegacyShadowFlag, &tags, kDwSNumBitsInMask, &fImageCache)
            == 0,
        "DwSNewWindowWithOpaqueShape( _DwSDefaultConnection(), kDwSBufferedBackingType, 0, 0, region, emptyShape , "
        "kDwSSolidFillWindowFlag | kDwSLegacyShadowFlag, &tags, kDwSNumBitsInMask, &fImageCache ) == 0 ",
        nullptr, kDwSNullWindowID);
    if (const auto context = Adopted(DwWindowContextCreate(GetDwSConnectionID(), fImageCache, nullptr))) {
        // Cleared first, so that the transparent parts of the image do not show what the window
        // held before.
        DwContextClearRect(context, area);
        DwContextDrawImage(context, area, fImage);
        // The drawing has to reach the window before DrawSelf copies out of it.
        DwContextFlush(context);
    }
    return fImageCache;
}

void PxImageView::FlushImageCache()
{
    if (fImageCache == kDwSNullWindowID)
        return;
    // The field is cleared in the same step, so a second flush, or the one in the destructor,
    // finds nothing to release.
    DwSReleaseWindow(GetDwSConnectionID(), std::exchange(fImageCache, kDwSNullWindowID));
}

// Drawing and scrolling

void PxImageView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, nullptr);
    const PxRect bounds = GetBounds();
    // Restores the alpha, the fill colour and the flip below on each return.
    const SavedGState saved(context);
    // Without an image the view is a white, fully opaque rectangle. This comes before
    // GetImageCache, which needs an image.
    if (fImage == nullptr) {
        DwContextSetRGBFillColor(context, 1, 1, 1, 1);
        DwContextFillRect(context, bounds);
        return;
    }
    // Turns the drawing upside down within the bounds, so that they cover the same place as
    // before. With y from 20 to 120 the shift is 140: 20 goes to 120 and 120 to 20.
    DwContextTranslateCTM(context, 0, DwRectGetMaxY(bounds) + DwRectGetMinY(bounds));
    DwContextScaleCTM(context, 1, -1);
    if (const DwSWindowID cache = GetImageCache(); cache != kDwSNullWindowID) {
        // The cache holds the image from its top left corner, or as the bounds show it when scaled; a port-based
        // view's bounds are in its port's coordinates, but its own origin is what its image is scrolled from.
        const PxPoint start = fScaleToFit ? PxPoint {} : GetBoundsOrigin();
        // Scrolled to (0, 30), a view of 100 by 50 with its bounds at zero copies rows 30 to 80 of
        // the cache.
        const PxRect source { { start.x + fImageOrigin.x, start.y + fImageOrigin.y }, bounds.size };
        if (!fIsOpaque)
            DwContextSetAlpha(context, fAlpha);
        CopyWindowImageRectToContext(cache, context, &source, bounds.origin);
        return;
    }
    DwContextSetAlpha(context, fAlpha);
    DwContextDrawImage(context, bounds, fImage);
}

void PxImageView::ScrollToLocationSelf(const PxPoint& inWhere)
{
    // The pixels move against the origin: going from y 0 to 30 gives a dy of -30. The cache is
    // kept, as it holds the rest of the image.
    const float dx = fImageOrigin.x - inWhere.x;
    const float dy = fImageOrigin.y - inWhere.y;
    // Stored before the scroll, so that a redraw of the uncovered strip starts from the new
    // origin.
    fImageOrigin = inWhere;
    PxViewScrollRect(GetControlRef(), nullptr, dx, dy);
}

bool PxImageView::GetScrollingInfoSelf(
    PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin)
{
    const PxSize viewSize = GetBounds().size;
    // A scaled image is as large as the view, which leaves nothing to scroll. Unscaled, 300 by 200
    // in a view of 100 by 80 gives the bars of a PxScrollView ranges of 200 and 120.
    StoreIfWanted(outImageSize, fImage == nullptr ? PxSize {} : fScaleToFit ? viewSize : PixelSize(fImage));
    StoreIfWanted(outViewSize, viewSize);
    StoreIfWanted(outLineSize, kLineSize);
    StoreIfWanted(outOrigin, fImageOrigin);
    return true;
}

}

PX_BUILT_IN_CLASS(_PxImageViewRegisterClass, PxImageView)

namespace {

/// The image view of a reference, or null after a report.
PxImageView* RequireImageView(ControlRef inView)
{
    auto* const view = ViewCast<PxImageView>(inView);
    PX_CHECK_AS(view != nullptr, "view != NULL", "InvalidView");
    return view;
}

}

OSStatus PxImageViewCreate(DwImageRef inImage, ControlRef* outView)
try {
    // Checked here because Create writes through the pointer without looking.
    PX_REQUIRE_AS(outView != nullptr, "outControl != NULL", "InvalidOutput", OSStatus { paramErr });
    return PxImageView::Create(inImage, outView);
}
PX_CATCH(memFullErr)

OSStatus PxImageViewSetOpaque(ControlRef inView, Boolean inOpaque)
try {
    PxImageView* const view = RequireImageView(inView);
    if (view == nullptr)
        return paramErr;
    view->SetOpaque(inOpaque != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxImageViewIsOpaque(ControlRef inView)
try {
    const PxImageView* const view = RequireImageView(inView);
    return view != nullptr && view->IsOpaque();
}
PX_CATCH(false)

OSStatus PxImageViewSetAlpha(ControlRef inView, float inAlpha)
try {
    PxImageView* const view = RequireImageView(inView);
    if (view == nullptr)
        return paramErr;
    // Written so that a NaN fails as well, since it compares false with both limits.
    PX_REQUIRE_AS(
        inAlpha >= 0.0f && inAlpha <= 1.0f, "inAlpha >= 0.0 && inAlpha <= 1.0", "InvalidAlpha", OSStatus { paramErr });
    view->SetAlpha(inAlpha);
    return noErr;
}
PX_CATCH(memFullErr)

float PxImageViewGetAlpha(ControlRef inView)
try {
    const PxImageView* const view = RequireImageView(inView);
    return view != nullptr ? view->GetAlpha() : 0.f;
}
PX_CATCH(float {})

OSStatus PxImageViewSetScaleToFit(ControlRef inView, Boolean inScaleToFit)
try {
    PxImageView* const view = RequireImageView(inView);
    if (view == nullptr)
        return paramErr;
    view->SetScaleToFit(inScaleToFit != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxImageViewGetScaleToFit(ControlRef inView)
try {
    const PxImageView* const view = RequireImageView(inView);
    return view != nullptr && view->GetScaleToFit();
}
PX_CATCH(false)

OSStatus PxImageViewSetImage(ControlRef inView, DwImageRef inImage)
try {
    PxImageView* const view = RequireImageView(inView);
    if (view == nullptr)
        return paramErr;
    view->SetImage(inImage);
    return noErr;
}
PX_CATCH(memFullErr)

DwImageRef PxImageViewCopyImage(ControlRef inView)
try {
    const PxImageView* const view = RequireImageView(inView);
    if (view == nullptr || view->GetImage() == nullptr)
        return nullptr;
    // The caller owns the extra reference that Leak leaves behind and has to release it. A missing
    // image gives null, as does a wrong view.
    return Retained(view->GetImage()).Leak();
}
PX_CATCH(nullptr)

// The colour well.

OSStatus PxColorWellCreate(DwColorRef, ControlRef*)
{
    return unimpErr;
}

OSStatus PxColorWellGetColor(ControlRef, DwColorRef*)
{
    return unimpErr;
}

OSStatus PxColorWellSetColor(ControlRef, DwColorRef)
{
    return unimpErr;
}
