// The public calls that apply a brush, a text colour or a background, or tell its colour.

#include <Plexa/ThemeColors.h>

#include "Appearance/AppearanceCore/ColorArithmetic.h"
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

using DataEngine::TextColorBehavior;

#define PX_REQUIRE_BRUSH(brush) PX_REQUIRE(_IsValidThemeBrush(brush), "InvalidThemeBrush", themeInvalidBrushErr)
#define PX_REQUIRE_TEXT_COLOR(color) PX_REQUIRE(IsValidTextColor(color), "InvalidThemeTextColor", themeBadTextColorErr)

namespace {

constexpr RGBColor kFocusLumoColor { 0x7E00, 0xAD00, 0xD900 };
constexpr RGBColor kFocusGraphiteColor { 0x9B00, 0xAB00, 0xBD00 };
constexpr RGBAColor kAlternatingRowColorLumo { 0.9255f, 0.9529f, 0.9961f, 1 };
constexpr RGBAColor kAlternatingRowColorGraphite { 0.9412f, 0.9412f, 0.9412f, 1 };
constexpr RGBAColor kListViewColumnDividerColor { 0, 0, 0, 0.302f };
constexpr RGBAColor kSecondaryGrayRGBA { 0.8156863f, 0.8156863f, 0.8156863f, 1 };

/// A colour for a port and for a context, each as exact as its source allows.
struct SpecialColor {
    SpecialColor(const RGBColor& inColor)
        : rgb(inColor)
        , rgba(RGBToRGBAColor(inColor))
    {
    }
    SpecialColor(const RGBAColor& inColor)
        : rgb(RGBAColorWithAlphaToApproximateRGBColor(inColor))
        , rgba(inColor)
    {
    }

    RGBColor rgb;
    RGBAColor rgba;
};

/// The brushes that do not come from the theme's table.
std::optional<SpecialColor> ColorOfSpecialBrush(ThemeBrush inBrush)
{
    const auto isBlue = [] { return TTheme::GetCurrent()->GetCurrentVariant() == kThemeVariantBlue; };
    switch (inBrush) {
    case kThemeBrushBlack: return kBlackRGB;
    case kThemeBrushWhite:
    case kThemeBrushListViewEvenRowBackground: return kWhiteRGB;
    case kThemeBrushPrimaryHighlightColor:
    case kThemeBrushDragHilite: {
        RGBColor hilite {};
        LMGetHiliteRGB(&hilite);
        return hilite;
    }
    case kThemeBrushSecondaryHighlightColor: return kSecondaryGrayRGBA;
    case kThemeBrushAlternatePrimaryHighlightColor: return DarkenRGBChannelsToAlternatePrimary(GetHiliteColorAsRGBA());
    case kThemeBrushFocusHighlight: return isBlue() ? kFocusLumoColor : kFocusGraphiteColor;
    case kThemeBrushListViewOddRowBackground: return isBlue() ? kAlternatingRowColorLumo : kAlternatingRowColorGraphite;
    case kThemeBrushListViewColumnDivider: return kListViewColumnDividerColor;
    }
    return std::nullopt;
}

bool IsValidTextColor(ThemeTextColor inColor)
{
    return inColor != 0 && inColor >= kThemeTextColorWhite && inColor <= kThemeTextColorLastPublic;
}

OSStatus SetPortBrush(ThemeBrush inBrush, bool inForeground)
{
    PX_REQUIRE_BRUSH(inBrush);
    const auto special = ColorOfSpecialBrush(inBrush);
    if (!special)
        return DataEngine::ApplyBrush(inBrush, inForeground);
    SetPlainPortColor(special->rgb, inForeground);
    return noErr;
}

OSStatus _PxThemeSetColor(ThemeBrush inBrush, bool inForeground, DwContextRef inContext)
{
    PX_REQUIRE_BRUSH(inBrush);
    const auto special = ColorOfSpecialBrush(inBrush);
    if (!special)
        return DataEngine::ApplyBrushToContext(inBrush, inForeground, inContext);
    SetPlainContextColor(inContext, special->rgba, inForeground);
    return noErr;
}

OSStatus CreatePlainColor(const RGBAColor& inColor, DwColorRef* outColor)
{
    *outColor = MakeDwColor(inColor).Leak();
    PX_REQUIRE(*outColor != NULL, "CantCreateColor", memFullErr);
    return noErr;
}

bool IsAppliedBackground(ThemeBackgroundKind inKind)
{
    return (inKind >= kThemeBackgroundTabPane && inKind <= kThemeBackgroundSecondaryGroupBox)
        || inKind == kThemeBackgroundPrimaryGroupBox || inKind == kThemeBackgroundNestedGroupBox;
}

}

Ref<DwColorRef> MakeDwColor(const RGBAColor& inColor)
{
    const float components[] = { inColor.red, inColor.green, inColor.blue, inColor.alpha };
    return Adopted(DwColorCreate(GetDisplayRGBColorspace(), components));
}

void SetPlainPortColor(const RGBColor& inColor, bool inForeground)
{
    if (inForeground) {
        RGBForeColor(&inColor);
        PenPat(&kBlackPattern);
    } else {
        RGBBackColor(&inColor);
        BackPat(&kWhitePattern);
    }
}

void SetPlainContextColor(DwContextRef inContext, const RGBAColor& inColor, bool inForeground)
{
    const auto set = inForeground ? PxDwContextSetRGBStrokeColor : PxDwContextSetRGBFillColor;
    set(inContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

Boolean _IsValidThemeBrush(ThemeBrush inBrush)
{
    return inBrush != 0 && inBrush >= kThemeBrushAlternatePrimaryHighlightColor && inBrush <= kThemeBrushLastPublic;
}

OSStatus SetThemePen(ThemeBrush inBrush, SInt16, Boolean)
try {
    return SetPortBrush(inBrush, true);
}
PX_CATCH(memFullErr)

OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16, Boolean)
try {
    return SetPortBrush(inBrush, false);
}
PX_CATCH(memFullErr)

OSStatus GetThemeBrushAsColor(ThemeBrush inBrush, SInt16, Boolean, RGBColor* outColor)
try {
    PX_REQUIRE(outColor != NULL, "InvalidColorPtr", paramErr);
    PX_REQUIRE_BRUSH(inBrush);
    const auto special = ColorOfSpecialBrush(inBrush);
    if (!special)
        return DataEngine::GetBrushAsColor(inBrush, outColor);
    *outColor = special->rgb;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeSetFill(ThemeBrush inBrush, void* inInfo, DwContextRef inContext, PxThemeOrientation)
try {
    PX_REQUIRE(inInfo == NULL, "InvalidInfo", paramErr);
    return _PxThemeSetColor(inBrush, false, inContext);
}
PX_CATCH(memFullErr)

OSStatus PxThemeSetStroke(ThemeBrush inBrush, void* inInfo, DwContextRef inContext, PxThemeOrientation)
try {
    PX_REQUIRE(inInfo == NULL, "InvalidInfo", paramErr);
    return _PxThemeSetColor(inBrush, true, inContext);
}
PX_CATCH(memFullErr)

OSStatus PxThemeBrushCreateDwColor(ThemeBrush inBrush, DwColorRef* outColor)
try {
    PX_REQUIRE(outColor != NULL, "InvalidColorPtr", paramErr);
    if (const auto special = ColorOfSpecialBrush(inBrush))
        return CreatePlainColor(special->rgba, outColor);

    ThemeBrushRec brush;
    PX_TRY(TTheme::GetCurrent()->GetBrush(inBrush, &brush), "CantGetBrush");
    if (brush.pixmapListP)
        return CreateDwColorFromPixMap({ brush.pixmapListP, brush.pixmapID, brush.pixmapIndex }, outColor);
    return CreatePlainColor(RGBToRGBAColor(brush.rgb), outColor);
}
PX_CATCH(memFullErr)

OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice)
try {
    return _SetThemeTextColorWithContext(inColor, inDepth, inIsColorDevice, nullptr);
}
PX_CATCH(memFullErr)

OSStatus _SetThemeTextColorWithContext(ThemeTextColor inColor, SInt16, Boolean, DwContextRef inContext)
try {
    PX_REQUIRE_TEXT_COLOR(inColor);
    return DataEngine::SetTextColor(inColor, TextColorBehavior::kPortAndFill, inContext);
}
PX_CATCH(memFullErr)

OSStatus GetThemeTextColor(ThemeTextColor inColor, SInt16, Boolean, RGBColor* outColor)
try {
    PX_REQUIRE(outColor != NULL, "InvalidColorPtr", paramErr);
    PX_REQUIRE_TEXT_COLOR(inColor);
    return DataEngine::GetTextColor(inColor, outColor);
}
PX_CATCH(memFullErr)

OSStatus PxThemeSetTextFill(ThemeTextColor inColor, void* inInfo, DwContextRef inContext, PxThemeOrientation)
try {
    PX_REQUIRE(inInfo == NULL, "InvalidInfo", paramErr);
    PX_REQUIRE_TEXT_COLOR(inColor);
    return DataEngine::SetTextColor(inColor, TextColorBehavior::kFill, inContext);
}
PX_CATCH(memFullErr)

OSStatus PxThemeSetTextStroke(ThemeTextColor inColor, void* inInfo, DwContextRef inContext, PxThemeOrientation)
try {
    PX_REQUIRE_TEXT_COLOR(inColor);
    PX_REQUIRE(inInfo == NULL, "InvalidInfo", paramErr);
    return DataEngine::SetTextColor(inColor, TextColorBehavior::kStroke, inContext);
}
PX_CATCH(memFullErr)

OSStatus _GetThemeTextColorForThemeBrush(ThemeBrush inBrush, Boolean inActive, ThemeTextColor* outTextColor)
try {
    PX_REQUIRE(_IsValidThemeBrush(inBrush), "InvalidBrush", themeNoAppropriateBrushErr);
    PX_REQUIRE(outTextColor != NULL, "InvalidTextColorPtr", paramErr);
    const auto answer = [=](ThemeTextColor inWhenActive, ThemeTextColor inWhenInactive) {
        *outTextColor = inActive ? inWhenActive : inWhenInactive;
        return noErr;
    };
    switch (inBrush) {
    case kThemeBrushDialogBackgroundActive:
    case kThemeBrushDialogBackgroundInactive: return answer(kThemeTextColorDialogActive, kThemeTextColorDialogInactive);
    case kThemeBrushAlertBackgroundActive:
    case kThemeBrushAlertBackgroundInactive: return answer(kThemeTextColorAlertActive, kThemeTextColorAlertInactive);
    case kThemeBrushModelessDialogBackgroundActive:
    case kThemeBrushModelessDialogBackgroundInactive:
        return answer(kThemeTextColorModelessDialogActive, kThemeTextColorModelessDialogInactive);
    case kThemeBrushNotificationWindowBackground:
        return answer(kThemeTextColorNotification, kThemeTextColorNotification);
    }
    *outTextColor = 0;
    return themeNoAppropriateBrushErr;
}
PX_CATCH(memFullErr)

Boolean IsThemeInColor(SInt16, Boolean)
{
    return true;
}

OSStatus ApplyThemeBackground(ThemeBackgroundKind inKind, const Rect* inBounds, ThemeDrawState inState, SInt16, Boolean)
try {
    const PxThemeBackgroundDrawInfo info { 0, inState, inKind };
    return PxThemeApplyBackground(RectToDwRect(inBounds), &info, nullptr, kPxThemeOrientationNormal);
}
PX_CATCH(memFullErr)

OSStatus PxThemeApplyBackground(const PxRect* inBounds, const PxThemeBackgroundDrawInfo* inDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    // Callers hear of a kind that no element has, here and through ApplyThemeBackground; only the engine's own
    // callers have such a kind passed over as nothing to apply.
    PX_REQUIRE(IsAppliedBackground(inDrawInfo->kind), "InvalidBackground", paramErr);
    PX_REQUIRE_RECT(inBounds);
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE(state.OriginalIsValid(), "InvalidState", paramErr);
    PX_REQUIRE(state.PressedBits() == 0 || inDrawInfo->kind == kThemeBackgroundPlacard, "InvalidState", paramErr);

    const auto flipped = Flipped::Downward(inContext, inOrientation, *inBounds);
    return DataEngine::ApplyBackground(inDrawInfo->kind, *inBounds, state, inContext);
}
PX_CATCH(memFullErr)
