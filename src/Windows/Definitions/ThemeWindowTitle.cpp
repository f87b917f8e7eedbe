// The theme's window definition: the title and the proxy icon.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/ThemeWindowDef.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/Compatibility.h>
#include <Platform/Icons.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaText.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowProxy.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

constexpr SInt16 kProxyIconMargin = 2;
constexpr SInt16 kProxyIconWidth = 16;
constexpr SInt16 kProxyIconHeight = 16;
constexpr SInt16 kProxyIconPlusMargins = kProxyIconWidth + 2 * kProxyIconMargin;

SInt16 RoundedUp(float inLength)
{
    return ToCoordinate(std::ceil(inLength));
}

PxThemeTextInfo TitleTextInfo(ThemeDrawState inState, bool inTruncates)
{
    PxThemeTextInfo info {};
    info.state = inState;
    info.fontID = kThemeWindowTitleFont;
    info.truncationPosition = inTruncates ? kPxThemeTextTruncationEnd : kPxThemeTextTruncationNone;
    info.truncationMaxLines = 1;
    return info;
}

bool CanDragImages()
{
    SInt32 attributes = 0;
    return Gestalt(gestaltDragMgrAttr, &attributes) == noErr && (attributes & 1 << gestaltDragMgrHasImageSupport) != 0;
}

}

IconRef ThemeWindowDef::FindProxyIcon() const
{
    IconRef icon = nullptr;
    return GetWindowProxyIcon(GetWindowRef(), &icon) == noErr ? icon : nullptr;
}

SInt16 ThemeWindowDef::GetRoomForProxyIcon() const
{
    return HasProxyIcon() ? kProxyIconPlusMargins : 0;
}

OSStatus ThemeWindowDef::MeasureTitleText(TitleSize& outSize, float inWidth)
{
    outSize = {};
    if (IsNullOrEmpty(GetTitle()))
        return noErr;
    PxThemeTextInfo info = TitleTextInfo(GetThemeDrawState(), inWidth != 0);
    return PX_VERIFY(
        PxThemeGetTextDimensions(GetTitle(), inWidth, &info, &outSize.width, &outSize.height, &outSize.baseline));
}

OSStatus ThemeWindowDef::MeasureTitle(SInt16* outFullWidth, SInt16* outTextWidth)
{
    TitleSize size {};
    const OSStatus status = MeasureTitleText(size);
    *outTextWidth = RoundedUp(size.width);
    *outFullWidth = *outTextWidth + GetRoomForProxyIcon();
    return status;
}

void ThemeWindowDef::AdjustMetricsAndPortStateForTruncatedTitle()
{
    TitleSize size {};
    if (MeasureTitleText(size) != noErr)
        return;
    fMetrics.titleHeight = RoundedUp(size.height);
    const float width = size.width > 0 ? FitTitleWidth(size.width) : 0;
    fMetrics.titleWidth = RoundedUp(width) + GetRoomForProxyIcon();
}

/// Offers the theme the whole width, and returns how much of the text fits into what it grants. Without a region to
/// ask the theme with, which has been reported, the title keeps its whole width.
float ThemeWindowDef::FitTitleWidth(float inWidth)
{
    const WorkRegion region;
    if (!region)
        return inWidth;
    fMetrics.titleWidth = RoundedUp(inWidth) + GetRoomForProxyIcon();
    const OSStatus status = GetRegion(kWindowTitleTextRgn, region, nullptr);
    if (status == paramErr)
        return 0;
    if (!PX_CHECK(status == noErr || status == errWindowRegionCodeInvalid))
        return inWidth;

    const SInt32 available = RectWidth(BoundsOf(region.Get())) - GetRoomForProxyIcon();
    if (available <= 0)
        return 0;
    TitleSize truncated {};
    return available < inWidth && MeasureTitleText(truncated, available) == noErr ? truncated.width : inWidth;
}

void ThemeWindowDef::DrawWindowTitleProc(
    const Rect* inBounds, SInt16, Boolean, PxRefCon inDefinition, DwContextRef inContext)
{
    reinterpret_cast<ThemeWindowDef*>(inDefinition)->DrawTitle(*inBounds, false, nullptr, inContext);
}

/// The context has the port's coordinates. The region, if there is one, receives what is drawn on.
void ThemeWindowDef::DrawTitle(const Rect& inBounds, bool inHilited, RgnHandle ioCovered, DwContextRef inContext)
{
    const StSaveColorPenState saved;
    if (inHilited || fProxyIconImageVisible)
        DrawProxyIcon(inBounds, inHilited, ioCovered, inContext);
    Rect text = inBounds;
    text.left += GetRoomForProxyIcon();
    DrawTitleText(text, ioCovered, inContext);
}

void ThemeWindowDef::DrawTitleText(const Rect& inBounds, RgnHandle ioCovered, DwContextRef inContext)
{
    TitleSize size {};
    if (IsNullOrEmpty(GetTitle()) || MeasureTitleText(size) != noErr)
        return;

    Boolean hasOffset = false;
    SInt16 baseline = 0;
    GetThemeWindowTitleBaselineOffset(GetWindowFlavor(), &hasOffset, &baseline);
    if (!hasOffset)
        baseline = (RectHeight(inBounds) - RoundedUp(size.height)) / 2 + RoundedUp(size.baseline);
    const SInt32 y = inBounds.top + baseline;
    const Rect box = MakeRect(inBounds.left, y - RoundedUp(size.baseline),
        inBounds.left + std::min<SInt32>(RoundedUp(size.width), RectWidth(inBounds)),
        y + RoundedUp(size.height - size.baseline));
    if (ioCovered != nullptr)
        UnionRgn(ioCovered, OwnedRegion(MakeRect(box.left - 1, box.top, box.right + 1, box.bottom + 1)), ioCovered);

    PxThemeTextInfo info = TitleTextInfo(GetThemeDrawState(), true);
    PX_VERIFY(PxThemeDrawTextBox(GetTitle(), RectToDwRect(&box), &info, inContext, kPxThemeOrientationNormal));
}

Rect ThemeWindowDef::CalculateProxyIconRect(const Rect& inTitleBounds)
{
    const SInt32 top = inTitleBounds.top + RectHeight(inTitleBounds) / 2 - kProxyIconHeight / 2;
    const SInt32 left = inTitleBounds.left + 1;
    return MakeRect(left, top, left + kProxyIconWidth, top + kProxyIconHeight);
}

void ThemeWindowDef::PrecacheProxyIconImage(const Rect& inTitleBounds)
{
    const WorkRegion clip;
    GetClip(clip);
    const Rect icon = CalculateProxyIconRect(inTitleBounds);
    fProxyIconImageVisible = RectInRgn(&icon, clip);
}

void ThemeWindowDef::DrawProxyIcon(
    const Rect& inTitleBounds, bool inForceHilite, RgnHandle outCovered, DwContextRef inContext)
{
    const IconRef icon = FindProxyIcon();
    if (icon == nullptr || (GetFeatures() & kWindowCanSetupProxyDragImage) == 0)
        return;
    IconTransformType transform = kTransformNone;
    SetBits(transform, kTransformSelected, inForceHilite || fDragHilited);
    SetBits(transform, kTransformDisabled, !IsHighlighted() || !_CanWindowTrackProxyDrag(GetWindowRef()));

    const Rect bounds = CalculateProxyIconRect(inTitleBounds);
    const PxRect place = ToPxRect(bounds);
    const Flipped flipped = Flipped::Upward(inContext, kPxThemeOrientationNormal, place);
    if (PX_VERIFY(PlotIconRefInDwContext(
            inContext, &place, kAlignAbsoluteCenter, transform, nullptr, kIconServicesNormalUsageFlag, icon))
        == noErr)
        SkAddRectToDirtyRegion(GetSkGlobalsThePort(), &bounds);
    if (outCovered != nullptr)
        IconRefToRgn(outCovered, &bounds, kAlignAbsoluteCenter, kIconServicesNormalUsageFlag, icon);
}

void ThemeWindowDef::RedrawProxyIcon()
{
    if (!HasProxyIcon())
        return;
    const Rect title = GetTitleRect();
    PrecacheProxyIconImage(title);
    if (PortContext context; fProxyIconImageVisible && _PxThemeCreateContext(context.Out()) == noErr)
        DrawProxyIcon(title, false, nullptr, context);
}

OSStatus ThemeWindowDef::GetProxyIconRgn(RgnHandle outRegion)
{
    const IconRef icon = FindProxyIcon();
    if (icon == nullptr || (GetFeatures() & kWindowCanSetupProxyDragImage) == 0)
        return errWindowRegionCodeInvalid;
    const Rect bounds = CalculateProxyIconRect(GetTitleRect());
    return PX_VERIFY(IconRefToRgn(outRegion, &bounds, kAlignAbsoluteCenter, kIconServicesNormalUsageFlag, icon));
}

Rect ThemeWindowDef::CalcProxyDragImageBounds(RgnHandle outImageRgn)
{
    TitleSize size {};
    if (PX_VERIFY(GetRegion(kWindowTitleTextRgn, outImageRgn, nullptr)) != noErr || MeasureTitleText(size) != noErr)
        return {};
    const StSaveFontState saved;
    UseThemeFont(kThemeViewsFont, smSystemScript);
    FontInfo font {};
    GetFontInfo(&font);

    const Rect title = BoundsOf(outImageRgn);
    return MakeRect(title.left, title.top,
        title.left + RoundedUp(size.width) + kProxyIconPlusMargins + kProxyIconMargin,
        title.top + std::max<SInt32>(font.ascent + font.descent + kProxyIconMargin, kProxyIconPlusMargins));
}

OSStatus ThemeWindowDef::SetupProxyDragImage(RgnHandle outImageRgn, RgnHandle outOutlineRgn, GWorldPtr* outImage)
{
    *outImage = nullptr;
    const Rect bounds = CanDragImages() ? CalcProxyDragImageBounds(outImageRgn) : Rect {};
    if (!EmptyRect(&bounds) && NewGWorld(outImage, kThemeDrawingDepth, &bounds, nullptr, nullptr, 0) == noErr) {
        const SavedPort saved(*outImage);
        constexpr UInt32 kOptions = kPortContextUsualOptions | kPortContextWithAlpha;
        if (DwContextRef context = nullptr; _PxThemeCreatePortContext(*outImage, kOptions, &context) == noErr) {
            _PxThemePrepareContext(*outImage, context);
            DrawTitle(bounds, true, outImageRgn, context);
            _PxThemeReleasePortContext(context, kOptions);
        }
    }
    CopyRgn(outImageRgn, outOutlineRgn);
    return noErr;
}
