// Applying brushes, text colours and backgrounds, and drawing focus rings.

#include "Appearance/DataEngine/DataEngine.h"

#include "Appearance/AppearanceCore/ColorArithmetic.h"
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/DwContext.h>

namespace {

/// Brushes of the theme's own table.
constexpr ThemeBrush kNestedGroupBrush = -9;
constexpr ThemeBrush kGroupBrush = -11;

float AlphaOfTextColor(ThemeTextColor inColor)
{
    constexpr float kInactiveTitleAlpha = 0.55f;
    constexpr float kDisabledMenuAlpha = 0.4f;
    switch (inColor) {
    case kThemeTextColorDocumentWindowTitleInactive:
    case kThemeTextColorMovableModalWindowTitleInactive: return kInactiveTitleAlpha;
    case kThemeTextColorRootMenuDisabled:
    case kThemeTextColorMenuItemDisabled: return kDisabledMenuAlpha;
    }
    return 1;
}

OSStatus ApplyLayoutBackground(
    SInt16 inLayoutID, const DwRect& inBounds, const TThemeDrawState& inState, DwContextRef inContext)
{
    const auto layout = ThemeLayoutRef::BuiltIn(inLayoutID);
    PX_REQUIRE(layout, "ApplyBackground_NoLayout", resNotFound);
    return LayoutEngine::ApplyLayoutBackground(
        { layout, inBounds, 0, { LayoutStateOfVariety(inState.VarietyWithoutPressed()) } }, inContext);
}

OSStatus ApplyBackgroundBrush(ThemeBrush inBrush, DwContextRef inContext)
{
    return inContext != nullptr ? DataEngine::ApplyBrushToContext(inBrush, false, inContext)
                                : DataEngine::ApplyBrush(inBrush, false);
}

}

LayoutState LayoutStateOfVariety(ThemeImageVariety inVariety)
{
    switch (inVariety) {
    case kThemeImageVarietyColored: return kLayoutStateActive;
    case kThemeImageVarietyClear: return kLayoutStateInactive;
    case kThemeImageVarietyPressed: return kLayoutStatePressed;
    default: return kLayoutStateDisabled;
    }
}

OSStatus GetRGBAAndRGBColorsAndRef(ThemeTextColor color, RGBAColor* outRGBA, RGBColor* outRGB, DwColorRef* outRef)
{
    if (!PX_CHECK(outRGBA != NULL) || !PX_CHECK(outRGB != NULL))
        return paramErr;
    PX_TRY(TTheme::GetCurrent()->GetTextColor(color, outRGB), "CantGetTextColor");
    *outRGBA = RGBToRGBAColor(*outRGB);
    outRGBA->alpha = AlphaOfTextColor(color);
    if (outRGBA->alpha != 1)
        *outRGB = RGBAColorWithAlphaToApproximateRGBColor(*outRGBA);
    if (outRef == nullptr)
        return noErr;

    if (!PX_CHECK(color >= kThemeTextColorWhite) || !PX_CHECK(color <= kThemeTextColorLastPublic))
        return paramErr;
    static DwColorRef sColors[kThemeTextColorLastPublic - kThemeTextColorWhite + 1];
    DwColorRef& cached = sColors[color - kThemeTextColorWhite];
    if (cached == nullptr)
        cached = MakeDwColor(*outRGBA).Leak();
    // A colour that memory kept from being made is made at the next request.
    PX_REQUIRE(cached != NULL, "CantCreateColor", memFullErr);
    *outRef = cached;
    return noErr;
}

OSStatus DrawMiscLayoutCommon(const DwRect& inBounds, const TThemeDrawState& inState, SInt16 inLayoutIndex,
    DwContextRef inContext, LayoutAttributes inAttributes)
{
    const LayoutRequest request { ThemeLayoutRef::Indexed(inLayoutIndex), inBounds, inAttributes,
        { LayoutStateOfVariety(inState.Variety()) } };
    if (!request.layout)
        return resNotFound;
    DwRect covered {};
    PX_TRY(LayoutEngine::RectLayout(request, kLayoutRegionStructure, &covered), "DrawMiscLayoutCommon_NoRectLayout");
    return LayoutEngine::DrawLayout(request, kLayoutRegionStructure, inContext);
}

namespace DataEngine {

OSStatus ApplyBrush(ThemeBrush inBrush, bool inForeground)
{
    ThemeBrushRec brush;
    PX_TRY(TTheme::GetCurrent()->GetBrush(inBrush, &brush), "CantGetBrush");
    if (brush.ppat != nullptr)
        (inForeground ? PenPixPat : BackPixPat)(brush.ppat);
    else
        SetPlainPortColor(brush.rgb, inForeground);
    return noErr;
}

OSStatus ApplyBrushToContext(ThemeBrush inBrush, bool inForeground, DwContextRef inContext)
{
    ThemeBrushRec brush;
    PX_TRY(TTheme::GetCurrent()->GetBrush(inBrush, &brush), "CantGetBrush");
    if (brush.pixmapListP)
        return ApplyPixMapListToContext(
            { brush.pixmapListP, brush.pixmapID, brush.pixmapIndex }, inForeground, inContext);
    SetPlainContextColor(inContext, RGBToRGBAColor(brush.rgb), inForeground);
    return noErr;
}

OSStatus GetBrushAsColor(ThemeBrush inBrush, RGBColor* outColor)
{
    ThemeBrushRec brush;
    PX_PROPAGATE(TTheme::GetCurrent()->GetBrush(inBrush, &brush));
    *outColor = brush.rgb;
    return noErr;
}

OSStatus GetTextColor(ThemeTextColor inColor, RGBColor* outColor)
{
    RGBAColor rgba {};
    return GetRGBAAndRGBColorsAndRef(inColor, &rgba, outColor);
}

OSStatus SetTextColor(ThemeTextColor inColor, TextColorBehavior inBehavior, DwContextRef inContext)
{
    RGBAColor rgba {};
    RGBColor rgb {};
    DwColorRef color = nullptr;
    // Only the port's colour can be set without a context.
    PX_REQUIRE(inContext != NULL || inBehavior == TextColorBehavior::kPortAndFill, "NoContext", paramErr);
    PX_TRY(GetRGBAAndRGBColorsAndRef(inColor, &rgba, &rgb, &color), "CantGetTextColor");
    if (inBehavior == TextColorBehavior::kPortAndFill)
        SetPlainPortColor(rgb, true);
    if (inContext != nullptr)
        (inBehavior == TextColorBehavior::kStroke ? DwContextSetStrokeColorWithColor : DwContextSetFillColorWithColor)(
            inContext, color);
    return noErr;
}

OSStatus ApplyBackground(
    ThemeBackgroundKind inKind, const DwRect& inBounds, const TThemeDrawState& inState, DwContextRef inContext)
{
    switch (inKind) {
    case kThemeBackgroundTabPane: return ApplyLayoutBackground(kTabPaneLayout, inBounds, inState, inContext);
    case kThemeBackgroundPlacard: return ApplyLayoutBackground(kPlacardLayout, inBounds, inState, inContext);
    case kThemeBackgroundWindowHeader:
    case kThemeBackgroundListViewWindowHeader:
        return ApplyLayoutBackground(kWindowHeaderLayout, inBounds, inState, inContext);
    case kThemeBackgroundSecondaryGroupBox:
    case kThemeBackgroundPrimaryGroupBox: return ApplyBackgroundBrush(kGroupBrush, inContext);
    case kThemeBackgroundNestedGroupBox: return ApplyBackgroundBrush(kNestedGroupBrush, inContext);
    }
    return noErr;
}

OSStatus DrawFocusRect(const DwRect& inRect, DwContextRef inContext)
{
    constexpr LayoutAttributes kAllSides = 24;
    PX_TRY(DrawMiscLayoutCommon(
               inRect, TThemeDrawState(kThemeStateActive), IndexOfLayout(kFocusRingLayout), inContext, kAllSides),
        "CantDrawMiscLayoutCommon");
    return noErr;
}

OSStatus DrawFocusDwRect(const DwRect& inRect, DwContextRef inContext)
{
    return FillAsFocusRing(inContext, [&] { DwContextFillRect(inContext, inRect); });
}

OSStatus DrawFocusDwPath(DwContextRef inContext)
{
    return FillAsFocusRing(inContext, [&] { DwContextFillPath(inContext); });
}

OSStatus GetFocusRegionDrawArea(RgnHandle inRegion, RgnHandle outArea)
{
    constexpr SInt16 kOutside = 3;
    constexpr SInt16 kInside = 2;
    // Without the inner region the area would be the whole grown region, and its erase would take the inside.
    const auto inner = OwnedRegion::CopyOf(inRegion);
    PX_REQUIRE_AS(inner != nullptr && SkError() == noErr, "workRgn != NULL", "CantCreateWorkRegion", memFullErr);
    CopyRgn(inRegion, outArea);
    PX_PROPAGATE(SkError());
    InsetRgn(outArea, -kOutside, -kOutside);
    PX_PROPAGATE(SkError());
    InsetRgn(inner, kInside, kInside);
    PX_PROPAGATE(SkError());
    DiffRgn(outArea, inner, outArea);
    return SkError();
}

}
