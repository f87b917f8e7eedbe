// The view that holds a window's content, and draws its background.

#include "Controls/Definitions/Frames/PxContentView.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Launcher/LauncherLink.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/Windows.h>

namespace {

// Fills the area behind a window's content with a plain colour, a colour object, a pixel pattern
// or a theme brush, or leaves it unfilled. A setter records the new fill, drops the old pattern or
// colour object, and has the view's features, opacity and display brought up to date; drawing
// later picks its source by the recorded fill type. In windows that do not composite, the view
// also keeps the server's autofill colour current. Unless told not to, it moves the window's port
// along with its own frame.
constexpr UInt32 kUnfilledFeatures = kPxViewDoesNotDraw | kPxViewIgnoresClicks;
constexpr float kOpaqueAlpha = 1;

/// The pattern takes the pixels over.
Ref<DwPatternRef> CreateDwPatternFromRGBA32Image(const RGBA32Image& inPixels)
{
    constexpr size_t kBitsPerComponent = 8;
    constexpr size_t kBitsPerPixel = 32;
    // The height is widened to `size_t` before the multiplication, so the byte count is not cut to
    // 32 bits. The provider calls `ReleaseImageData` once nothing needs the pixels any more.
    const auto provider = Adopted(DwDataProviderCreateWithData(
        nullptr, inPixels.baseAddr, size_t { inPixels.height } * inPixels.rowBytes, ReleaseImageData));
    const auto image = Adopted(DwImageCreate(inPixels.width, inPixels.height, kBitsPerComponent, kBitsPerPixel,
        inPixels.rowBytes, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedLast, provider, nullptr, true,
        kDwRenderingIntentDefault));
    // The pattern retains the image, and the image its provider, so the local references may go at
    // the end of this function.
    return Adopted(DwPatternCreateWithImage(image, kDwPatternTilingNoDistortion));
}

}

KyStringRef PxContentView::GetClassID()
{
    return RegisteredClassID<PxContentView, PxView>(KYSTR("orvel.pxwindowcontentview"));
}

OSStatus PxContentView::Create(ControlRef* outControl)
{
    return CreateFrameView(GetClassID(), outControl);
}

PxContentView::PxContentView(PxObjectRef inRef)
    : PxView(inRef)
{
    SetAccessibilityIgnored(true);
    RequestNotification(kOwningWindowChanged);
    ChangeFeatures(kPxViewAllowsSubviews | kPxViewIsOpaque, 0);
}

PxContentView::~PxContentView()
{
    ReleaseAnyPatternOrColor();
}

void PxContentView::SetNoFill()
{
    // Repeated calls stop here and cause no redraw.
    if (fFillType == FillType::kNone)
        return;
    fFillType = FillType::kNone;
    ReleaseAnyPatternOrColor();
    FillChanged(false);
}

void PxContentView::SetColor(const RGBColor& inColor)
{
    // The type is set before the release, so `ReleaseAnyPatternOrColor` does not send white to the
    // server just before the real colour follows below.
    fFillType = FillType::kRGBColor;
    fColor = inColor;
    ReleaseAnyPatternOrColor();
    FillChanged(true);
    SetAutofillColor(inColor);
}

void PxContentView::SetDwColor(DwColorRef inColor)
{
    // A null colour leaves the present fill as it is.
    if (inColor == nullptr)
        return;
    // Retain before releasing: the new colour may be the one we already hold.
    Ref<DwColorRef> color = Retained(inColor);
    ReleaseAnyPatternOrColor();
    fFillType = FillType::kDwColor;
    fDwColor = std::move(color);
    // `inColor` is still valid here, since `fDwColor` now holds it. Any alpha below 1, such as
    // 0.5, makes the view not opaque, so what lies behind it is drawn too.
    FillChanged(DwColorGetAlpha(inColor) == kOpaqueAlpha);
}

void PxContentView::SetPixPat(PixPatHandle inPattern)
{
    RGBA32Image pixels {};
    // The pattern is converted before any state changes, so a null or unconvertible one leaves the
    // old fill working.
    if (inPattern == nullptr || PX_VERIFY(CreateRGBA32ImageFromPixPat(inPattern, &pixels)) != noErr)
        return;
    fFillType = FillType::kPixPat;
    ReleaseAnyPatternOrColor();
    fPattern = CreateDwPatternFromRGBA32Image(pixels);
    FillChanged(true);
}

void PxContentView::SetThemeBrush(ThemeBrush inBrush)
{
    if (fFillType == FillType::kThemeBrush && fThemeBrush == inBrush)
        return;
    fFillType = FillType::kThemeBrush;
    fThemeBrush = inBrush;
    ReleaseAnyPatternOrColor();
    // These two brushes let what is behind show through, so the view must not claim to be opaque
    // with them.
    FillChanged(inBrush != kThemeBrushSheetBackgroundTransparent && inBrush != kThemeBrushMenuBackground);
}

void PxContentView::SetOpaque(bool inOpaque)
{
    // `fIsOpaque` mirrors the view's feature bit. An unchanged value stops here and spares the
    // window a new computation of its structure.
    if (std::exchange(fIsOpaque, inOpaque) == inOpaque)
        return;
    ChangeFeatures(inOpaque ? UInt32 { kPxViewIsOpaque } : 0, inOpaque ? 0 : UInt32 { kPxViewIsOpaque });
    ReshapeStructure();
}

// Has to run after `fFillType` is set, because it derives the features from it. An unfilled view
// neither draws nor takes clicks, and any other fill clears both bits again.
void PxContentView::FillChanged(bool inOpaque)
{
    SetOpaque(inOpaque);
    if (fFillType == FillType::kNone)
        ChangeFeatures(kUnfilledFeatures, 0);
    else
        ChangeFeatures(0, kUnfilledFeatures);
    if (IsWindowCompositing())
        Invalidate();
}

void PxContentView::ReleaseAnyPatternOrColor()
{
    fPattern.Reset();
    fDwColor.Reset();
    // Fills other than a plain colour have no single RGB value to give the server, so white stands
    // in for them.
    if (fFillType != FillType::kRGBColor)
        SetAutofillColor(kWhiteRGB);
}

/// The server fills what a resize adds to a window that does not composite, without asking the application.
void PxContentView::SetAutofillColor(const RGBColor& inColor)
{
    if (GetWindowRef() == nullptr || IsWindowCompositing())
        return;
    const RGBAColor color = RGBToRGBAColor(inColor);
    DwSSetWindowAutofillColor(
        DwSMainConnectionID(), GetNativeWindowFromWindowRef(GetWindowRef()), color.red, color.green, color.blue);
}

OSStatus PxContentView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kPxWindowContentViewColorTag:
        return TakeAndSet<RGBColor>(inSize, inData, [&](auto inColor) { SetColor(inColor); });
    case kPxWindowContentViewDwColorTag:
        return TakeAndSet<DwColorRef>(inSize, inData, [&](auto inColor) { SetDwColor(inColor); });
    case kPxWindowContentViewBrushTag:
        return TakeAndSet<ThemeBrush>(inSize, inData, [&](auto inBrush) { SetThemeBrush(inBrush); });
    case kPxWindowContentViewPatternTag:
        return TakeAndSet<PixPatHandle>(inSize, inData, [&](auto inPattern) { SetPixPat(inPattern); });
    case kContentViewNoFillTag:
        // Turning "no fill" off does not bring back an earlier fill: it sets plain white.
        return TakeAndSet<Boolean>(
            inSize, inData, [&](auto inNoFill) { inNoFill == true ? SetNoFill() : SetColor(kWhiteRGB); });
    // Writes the flag that keeps `AdjustPortIfNecessary` from touching the port.
    case kContentViewCompositedTag: return TakeData(fDontMovePort, inSize, inData);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

ControlPartCode PxContentView::GetPartHitSelf(const PxPoint& inPoint)
{
    if (!IsWindowCompositing() || fFillType == FillType::kNone)
        return kControlNoPart;
    return PartIfInside(*this, inPoint);
}

// Plain colours return from within the switch. The pattern and the theme brush go on to the end,
// where the pattern's origin is set.
void PxContentView::SetUpFill(DwContextRef inContext) const
{
    switch (fFillType) {
    case FillType::kNone: return;
    case FillType::kRGBColor: {
        const RGBAColor color = RGBToRGBAColor(fColor);
        return PxDwContextSetRGBFillColor(inContext, color.red, color.green, color.blue, kOpaqueAlpha);
    }
    case FillType::kDwColor: return DwContextSetFillColorWithColor(inContext, fDwColor);
    case FillType::kPixPat:
        // A pattern can be set as the fill only while the fill colour space is a pattern space.
        // The null base space means that the pattern brings its own colours, so the one component
        // passed with it is its alpha.
        DwContextSetFillColorSpace(inContext, Adopted(DwColorSpaceCreatePattern(nullptr)));
        DwContextSetFillPattern(inContext, fPattern, &kOpaqueAlpha);
        break;
    case FillType::kThemeBrush: PxThemeSetFill(fThemeBrush, nullptr, inContext, kPxThemeOrientationNormal); break;
    }

    // Ties the pattern to the view's own origin, moved by `fPatternPhase`, so the tiles stay in
    // place relative to the view wherever it lies in the window.
    PxPoint origin = GetBounds().origin;
    SetPatternOrigin(inContext, *PxPointOffset(&origin, fPatternPhase.width, fPatternPhase.height));
}

void PxContentView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (inContext == nullptr || fFillType == FillType::kNone)
        return;
    const SavedGState saved(inContext);
    // Copying replaces the old pixels, alpha included. With normal blending, a translucent colour
    // would build up with every redraw.
    DwContextSetCompositeOperation(inContext, kDwCompositeCopy);
    SetUpFill(inContext);
    DwContextFillRect(inContext, GetBounds());
}

void PxContentView::InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    // An unfilled view paints nothing, so a resize leaves it nothing to repaint.
    if (fFillType != FillType::kNone)
        InvalidateGrownArea(*this, inOldBounds, inNewBounds);
}

void PxContentView::AdjustPortIfNecessary()
{
    // Runs on changes of bounds and of the owning window; without a window there is no port to
    // move.
    if (GetWindowRef() == nullptr || fDontMovePort)
        return;
    const auto [origin, size] = GetFrame();
    PlexkitSetPortLocationAndSize(GetWindowPort(GetWindowRef()), ToCoordinate(origin.x), ToCoordinate(origin.y),
        ToCoordinate(size.width), ToCoordinate(size.height));
}

void PxContentView::PrintDebugInfo(PxDebugLog& ioLog)
{
    // Indexed by `FillType`, so the names must stay in the order of that enum and match it in
    // number.
    static constexpr const char* kFillNames[] = { "none", "RGBColor", "DwColor", "PixPat", "Theme brush" };
    {
        const PxDebugLog::Section section(ioLog, "PxContentView");
        ioLog.WriteProperty("Fill type", "%s", kFillNames[static_cast<size_t>(fFillType)]);
    }
    PxView::PrintDebugInfo(ioLog);
}
