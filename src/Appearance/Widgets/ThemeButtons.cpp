// Drawing a button of any kind, and the pulse of the default button.
#include "Appearance/Widgets/ThemeButtonsInternal.h"
#include "Support/CallGuard.h"

#include <Platform/SketchaDrawing.h>

#include <cmath>
#include <numbers>
#include <span>

namespace {

/// The two looks between which a default button pulses.
constexpr ThemeDrawState kPulseRestState = kThemeStatePressed;
// The pulse blends from the rest look to this one and back.
constexpr ThemeDrawState kPulsePeakState = 4;

// The comparison is exact. With a normal height of 20, a height of 18 gives the small kind, 20 the
// normal one and 21 the tall one.
ThemeButtonKind KindForHeight(float inHeight, ThemeMetric inNormalHeight, ThemeButtonKind inSmall,
    ThemeButtonKind inNormal, ThemeButtonKind inTall, const char* inReport = PX_REPORT_PREFIX "err == noErr")
{
    const auto normal = static_cast<float>(MetricValue(inNormalHeight, inReport));
    return inHeight < normal ? inSmall : inHeight == normal ? inNormal : inTall;
}

// Turns the general push and popup kinds into one that fits the height, and the old kinds into
// their present equivalents. A button taller than normal keeps the general kind, and so do all
// kinds not listed.
ThemeButtonKind NormalizedKind(ThemeButtonKind inKind, float inHeight)
{
    switch (inKind) {
    case kThemePushButton:
        return KindForHeight(
            inHeight, kThemeMetricPushButtonHeight, kThemePushButtonSmall, kThemePushButtonNormal, inKind);
    case kThemePopupButton:
        return KindForHeight(inHeight, kThemeMetricPopupButtonHeight, kThemePopupButtonSmall, kThemePopupButtonNormal,
            inKind, PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricPopupButtonHeight, &heightNormal ) == 0 ");
    case kThemeOldPushButtonMetal: return kThemePushButtonMetal;
    case kThemeOldPushButtonMetalSmall: return kThemePushButtonMetalSmall;
    case kThemeOldSmallRoundButton: return kThemeSmallRoundButton;
    default: return inKind;
    }
}

// Writes the state into the caller's array and leaves the alpha set on the context. The images can
// be drawn again in another look, but the caller must contain the alpha.
OSStatus DrawLook(std::span<ThemeImageDrawInfo> ioImages, ThemeDrawState inState, float inAlpha, bool inFocused,
    DwContextRef inContext)
{
    for (ThemeImageDrawInfo& image : ioImages)
        image.state = inState;
    DwContextSetAlpha(inContext, inAlpha);
    return _ThemeImageDrawMultiple(ioImages.data(), static_cast<UInt32>(ioImages.size()), inFocused, inContext);
}

// The two looks are added rather than laid over each other, so that their mix is as opaque as either.
// Both carry the focus ring. Drawn with the second look alone, the ring would fade with the pulse, vanish once a
// second, and never show on a button drawn at rest, as the classic call draws every button.
OSStatus _PxThemeDrawButtonPulsed(
    std::span<ThemeImageDrawInfo> ioImages, const PxThemeButtonDrawInfo& inInfo, DwContextRef inContext)
{
    // The level follows a cosine with a period of one second: 0 at the start, 0.5 after a quarter,
    // 1 after half a second and 0 again after a whole one. Times that give no finite difference
    // hold the button at rest.
    const double seconds = inInfo.animation.time.current - inInfo.animation.time.start;
    const auto level =
        std::isfinite(seconds) ? static_cast<float>(1 - std::cos(2 * std::numbers::pi * seconds)) / 2 : 0;

    const bool focused = ShouldButtonFocus(inInfo.adornment, inInfo.state);
    // Inside the layer, the looks are added to each other and not to what is already behind the
    // button.
    DwContextBeginTransparencyLayer(inContext, nullptr);
    // The two alphas add up to 1: at level 0.25 this look is drawn with 0.75 and the other with
    // 0.25. A failure is kept in a variable and not returned at once, because the layer must still
    // be closed.
    OSStatus status = PX_VERIFY_AS(
        DrawLook(ioImages, kPulseRestState, 1 - level, focused, inContext), "err == 0 ", "CantDrawFirstLayer");
    if (status == noErr) {
        // Set only after the first look is down, so that just the second one is added.
        DwContextSetCompositeOperation(inContext, kDwCompositePlusLighter);
        status = DrawLook(ioImages, kPulsePeakState, level, focused, inContext);
    }
    DwContextEndTransparencyLayer(inContext);
    return status;
}

OSStatus DrawButtonImages(
    ButtonImages& ioButton, const DwRect& inBounds, const PxThemeButtonDrawInfo& inInfo, DwContextRef inContext)
{
    _PxThemeShowBounds("ButtonBounds", inContext, BoundsColor::kButton, inBounds);
    _PxThemeShowBounds("ButtonOutsetBounds", inContext, BoundsColor::kButtonOutset, ioButton.outsetBounds);
    // The pulse draws the focus ring with its images, so this path must leave before the manual
    // ring below.
    if (ioButton.drawPulsed)
        return _PxThemeDrawButtonPulsed({ ioButton.images, ioButton.count }, inInfo, inContext);

    const bool focused = ShouldButtonFocus(inInfo.adornment, inInfo.state);
    // The ring is drawn either with the images or by hand afterwards, not both. The second way
    // puts it on top of the finished button.
    PX_PROPAGATE(
        _ThemeImageDrawMultiple(ioButton.images, ioButton.count, focused && !ioButton.drawFocusManually, inContext));
    return focused && ioButton.drawFocusManually ? DrawBevelButtonFocus(inBounds, inContext) : noErr;
}

// At most one procedure is called, and the classic one wins if both are set. It takes no context
// and gets the info converted back to the classic structure. Both receive the label area as an
// integer rectangle.
void DrawLabel(const DwRect& inLabelRect, const PxThemeButtonDrawInfo& inInfo, const ThemeButtonDrawXUPP& inLabelProc,
    PxRefCon inUserData, DwContextRef inContext)
{
    _PxThemeShowBounds("ButtonLabel ", inContext, BoundsColor::kButtonLabel, inLabelRect);
    const Rect label = DwRectToRect(inLabelRect);
    if (inLabelProc.classic != nullptr) {
        const ThemeButtonDrawInfo classicInfo = ButtonDrawInfoFromPxTheme(inInfo);
        inLabelProc.classic(&label, inInfo.kind, &classicInfo, inUserData, kThemeDrawingDepth, true);
    } else if (inLabelProc.withContext != nullptr) {
        inLabelProc.withContext(&label, inInfo.kind, &inInfo, inUserData, kThemeDrawingDepth, true, inContext);
    }
}

void DisclosureEraseProc(const Rect* inArea, PxRefCon, SInt16, Boolean)
{
    EraseRect(inArea);
}

}

// The ring lies 4 units inside each edge, so a button of 40 by 20 gets a ring around 32 by 12.
OSStatus DrawBevelButtonFocus(const Box& inBounds, DwContextRef inContext)
{
    constexpr float kBevelFocusInset = 4;
    const DwRect ring = DwRectInset(inBounds, kBevelFocusInset, kBevelFocusInset);
    return PxThemeDrawFocusRect(&ring, true, inContext, kPxThemeOrientationInverted);
}

OSStatus _PxThemeDrawButtonInternal(const DwRect* inBounds, const PxThemeButtonDrawInfo* inNewInfo,
    const ThemeEraseXUPP& inEraseProc, const ThemeButtonDrawXUPP& inLabelProc, PxRefCon inUserData,
    DwContextRef inContext, PxThemeOrientation inOrientation, DwRect* outLabelRect)
{
    // A button without width succeeds before the other arguments are checked, so even a null info
    // or context passes here. The label rectangle is emptied so that the caller does not read an
    // old value.
    if (inBounds != nullptr && inBounds->size.width <= 0) {
        StoreIfWanted(outLabelRect, DwRectZero);
        return noErr;
    }
    PX_REQUIRE_INFO(inNewInfo);
    PX_REQUIRE_CONTEXT(inContext);
    PX_REQUIRE_RECT(inBounds);

    // A copy, so the bounds stay valid even if outLabelRect points to the same rectangle.
    const DwRect bounds = *inBounds;
    // Only the choice of drawing uses this normalized kind. The label procedures are still given
    // the kind the caller asked for.
    const ThemeButtonKind kind = NormalizedKind(inNewInfo->kind, bounds.size.height);
    // These kinds have drawing routines of their own, which also fill in the label rectangle. This
    // path returns before the erase and label steps below.
    if (kind == kThemeBevelButtonInset || kind == kThemeButtonRounded || kind == kThemeButtonRoundedRecessed) {
        const auto flipped = Flipped::Upward(inContext, inOrientation, bounds);
        const auto draw = kind == kThemeBevelButtonInset ? _PxThemeDrawBevelButtonInset : _PxThemeDrawRoundedButton;
        return draw(&bounds, inNewInfo, inContext, outLabelRect);
    }

    ButtonImages button;
    if (!LayOutButtonImages(kind, bounds, *inNewInfo, &button)) {
        ReportFailure("PxThemeDrawButton: Unhandled button kind!", nullptr, nullptr, __FILE__, __LINE__, paramErr);
        return paramErr;
    }
    // Erasing has to wait for the layout, which supplies the area, but must precede both the flip
    // and the images.
    inEraseProc(button.eraseBounds, kThemeDrawingDepth);
    // The lambda limits the flip to the images. It has ended by the time the label procedure runs,
    // so that procedure gets the caller's orientation.
    const OSStatus status = [&] {
        const auto flipped = Flipped::Upward(inContext, inOrientation, bounds);
        return DrawButtonImages(button, bounds, *inNewInfo, inContext);
    }();

    Box label = button.labelRect;
    // The label is drawn even if the images failed; their status is returned at the end. An empty
    // label area skips the procedure but is still stored for the caller.
    if (label.w > 0 && label.h > 0) {
        // The layout places the label in the flipped space of the images. In the normal
        // orientation it must be mirrored back before the procedure or the caller uses it.
        if (inOrientation == kPxThemeOrientationNormal)
            label = label.MirroredIn(bounds);
        DrawLabel(label, *inNewInfo, inLabelProc, inUserData, inContext);
    }
    StoreIfWanted(outLabelRect, label);
    return status;
}

OSStatus PxThemeDrawButton(const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation, PxRect* outLabelRect)
try {
    return _PxThemeDrawButtonInternal(inBounds, inInfo, {}, {}, {}, inContext, inOrientation, outLabelRect);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inNewInfo,
    const ThemeButtonDrawInfo*, ThemeEraseUPP inEraseProc, ThemeButtonDrawUPP inLabelProc, PxRefCon inUserData)
try {
    PX_REQUIRE_INFO(inNewInfo);
    // Only a disclosure button gets a default erase procedure, and only if the caller gave none.
    if (inEraseProc == nullptr && inKind == kThemeDisclosureButton)
        inEraseProc = DisclosureEraseProc;

    return DrawInPort([&](DwContextRef inContext) {
        const PxThemeButtonDrawInfo info = ButtonDrawInfoToPxTheme(inKind, *inNewInfo);
        const auto bounds = RectToDwRect(inBounds);
        DwRect background;
        PX_TRY_THEME(PxThemeGetButtonBackgroundBounds(bounds, &info, &background), "CantGetDrawBounds");
        return _PxThemeDrawButtonInternal(bounds, &info, { inEraseProc, inUserData }, { .classic = inLabelProc },
            inUserData, inContext, kPxThemeOrientationNormal, nullptr);
    });
}
PX_CATCH(memFullErr)

OSStatus DrawThemeButtonWithContext(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inNewInfo,
    const ThemeButtonDrawInfo*, ThemeEraseUPP inEraseProc, ThemeButtonDrawWithContextUPP inLabelProc,
    PxRefCon inUserData, KyAbsoluteTime inAnimStartTime, KyAbsoluteTime inAnimCurrentTime, DwContextRef inContext)
try {
    PX_REQUIRE_INFO(inNewInfo);
    PxThemeButtonDrawInfo info = ButtonDrawInfoToPxTheme(inKind, *inNewInfo);
    // These times drive the pulse in _PxThemeDrawButtonPulsed, which uses only their difference.
    info.animation.time = { inAnimStartTime, inAnimCurrentTime };
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return _PxThemeDrawButtonInternal(RectToDwRect(inBounds), &info, { inEraseProc, inUserData },
            { .withContext = inLabelProc }, inUserData, inContext, kPxThemeOrientationNormal, nullptr);
    });
}
PX_CATCH(memFullErr)
