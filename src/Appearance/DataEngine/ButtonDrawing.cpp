// Drawing a button wholly from its layout, for a theme whose button layouts carry fills.

#include "Appearance/DataEngine/ButtonParameters.h"

#include "Appearance/AppearanceCore/ThemeAnimationTimeout.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <cmath>
#include <numbers>

namespace {

// The disclosure-frame bit is read as a wish for no shadow throughout this drawing.
constexpr ThemeButtonAdornment kAdornmentNoShadow = kThemeAdornmentDisclosureFrame;

bool IsOneOf(ThemeButtonKind inKind, std::initializer_list<ThemeButtonKind> inKinds)
{
    return std::ranges::find(inKinds, inKind) != inKinds.end();
}

void DisclosureEraseProc(const Rect* inBounds, PxRefCon, SInt16, Boolean)
{
    // Fills with the current port's background, under the clip that DrawButton has set to the
    // button's shape.
    EraseRect(inBounds);
}

/// The button without its shadow, or the shadow alone.
OSStatus CalcButtonAdornRegion(const ThemeButtonDrawParam& inButton, RgnHandle outRegion)
{
    // Both regions come from the same request, so they line up and can be subtracted.
    const LayoutRequest request = inButton.LargestRequest();
    PX_TRY(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, outRegion),
        "CalcButtonAdornRegion_NoHitRegionLayout");
    if (inButton.Adornment() & kThemeAdornmentShadowOnly) {
        const OwnedRegion whole;
        PX_REQUIRE_AS(whole != nullptr, "fullRgn != NULL", "CalcButtonAdornRegion_NoFullRgn", memFullErr);
        PX_TRY(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, true, whole),
            "CalcButtonAdornRegion_NoFullRgn");
        // What the whole has beyond the button is the shadow. The result replaces the button's
        // region in place.
        DiffRgn(whole, outRegion, outRegion);
    }
    return noErr;
}

void DrawFace(ThemeButtonDrawParam& ioButton, RgnHandle ioRegion, DwContextRef inContext)
{
    const ThemeButtonKind kind = ioButton.kind;
    // Draws the layout with only those of the button's attributes that the mask lets through. A
    // mask can take attributes away but never add one that the button lacks.
    const auto drawWith = [&](LayoutAttributes inAttributes) {
        LayoutRequest request = ioButton.Request();
        request.attributes &= inAttributes;
        PX_VERIFY(LayoutEngine::DrawLayout(request, ioButton.Region(), inContext));
    };
    const bool wantsFocus = !ioButton.indicatorOnly && (ioButton.Adornment() & kThemeAdornmentFocus);

    // 1 means no pulse. A pulse at its very peak is also 1 and takes one of the ordinary branches
    // below for that frame.
    if (const float pulse = ButtonPulse(ioButton); pulse != 1) {
        LayoutRequest request = ioButton.Request();
        // The pulsing face is the pressed one composited with the default state, and the pulse
        // says how far.
        request.states = { kLayoutStatePressed };
        const LayoutStates overlay { kButtonStateDefault };
        PX_VERIFY(LayoutEngine::DrawLayoutComposited(request, kLayoutRegionStructure, &overlay, pulse, inContext));
    } else if (wantsFocus
        && IsOneOf(kind,
            { kThemeArrowButton, kThemePopupButton, kThemeIncDecButton, kThemeIncDecButtonSmall, kThemeIncDecButtonMini,
                kThemePopupButtonNormal, kThemePopupButtonSmall })) {
        // The focus is drawn in a pass of its own and the face after it, so the face lies over the
        // ring. The second pass keeps just the attributes that choose the face's form, such as an
        // arrow's direction.
        drawWith(kLayoutAttributeFocus);
        drawWith(kind == kThemeArrowButton ? kButtonAttributeLeft | kButtonAttributeDown | kButtonAttributeUp
                                           : kButtonAttributeAlternate);
    } else if ((ioButton.attributes & kLayoutAttributeFocus)
        && IsOneOf(kind, { kThemeBevelButton, kThemeSmallBevelButton, kThemeLargeBevelButton })) {
        constexpr float kRingInset = 4;
        // The layout is drawn without its focus, and a ring is drawn inside the button instead, 4
        // in from each side: a button of 40 by 30 gets a ring of 32 by 22.
        drawWith(~kLayoutAttributeFocus);
        DataEngine::DrawFocusRect(DwRectInset(ioButton.rButton, kRingInset, kRingInset), inContext);
    } else if (wantsFocus && IsOneOf(kind, { kThemeComboBox, kThemeComboBoxSmall, kThemeComboBoxMini })) {
        // The subscript is the distance from kThemeComboBox, so the small and mini kinds have to
        // follow it directly, in the order of these entries.
        constexpr DwSize kShadows[] = { { 2, 2 }, { 1, 1 }, { 1, 0 } };
        drawWith(~kLayoutAttributeFocus);
        CalcButtonBounds(ioButton, ioRegion);
        const DwSize shadow = kShadows[kind - kThemeComboBox];
        const DwRect& bounds = ioButton.rBounds;
        // The shadow's room is taken off the bounds so that the ring follows the box itself: 2 off
        // the width and height for the first kind, and 1 off the width alone for the last.
        DataEngine::DrawFocusDwRect(
            { bounds.origin, { bounds.size.width - shadow.width, bounds.size.height - shadow.height } }, inContext);
    } else {
        drawWith(~LayoutAttributes {});
    }
}

void DrawLabel(const ThemeButtonDrawParam& inButton, const ThemeButtonDrawXUPP& inLabelProc, PxRefCon inUserData,
    DwContextRef inContext)
{
    // Written as a negated comparison so that a width that isn't a number is turned away along
    // with zero and negative ones.
    if (!inLabelProc || inButton.indicatorOnly || !(inButton.rLabel.size.width > 0))
        return;
    constexpr float kPushButtonOverhang = 3;
    const bool overhangs = IsOneOf(inButton.kind, { kThemePushButton, kThemePushButtonNormal, kThemePushButtonSmall });
    const StSaveFontState savedFont;
    // A negative inset widens the clip: a push button's label 50 wide may draw over 56, 3 more on
    // each side.
    const SavedClip savedClip(DwRectToRect(DwRectInset(inButton.rLabel, overhangs ? -kPushButtonOverhang : 0, 0)));
    // Puts the text over the button's face without painting a background behind the letters.
    TextMode(srcOr);
    if (inButton.iLabelColor != 0)
        _SetThemeTextColorWithContext(inButton.iLabelColor, kDepthOfContext, false, inContext);

    const Rect label = DwRectToRect(inButton.rLabel);
    // A classic callback takes the older form of the button's record and no context. The other
    // kind gets the record as the caller gave it, and the context, and runs inside
    // DrawInPortContext.
    if (inLabelProc.classic != nullptr) {
        inLabelProc.classic(
            &label, inButton.kind, inButton.info->OriginalAsThemeButtonDrawInfo(), inUserData, kDepthOfContext, false);
        return;
    }
    DrawInPortContext(inContext, [&](DwContextRef) {
        inLabelProc.withContext(
            &label, inButton.kind, inButton.info->Original(), inUserData, kDepthOfContext, false, inContext);
        return noErr;
    });
}

void AnimateFrom(const TThemeButtonDrawInfo& inPrevious, const ThemeButtonDrawParam& inButton,
    const ThemeEraseXUPP& inErase, DwContextRef inContext)
{
    ThemeButtonDrawParam previous;
    // The old state is laid out in the new button's rectangle, so that only the state differs. If
    // that fails or the two states look alike, the animation is skipped and the button is just
    // drawn.
    if (PX_VERIFY(SetupButtonParms(inButton.kind, inPrevious, inButton.rButton, &previous), "SetupOldButtonParmsFailed")
            != noErr
        || previous.transitionState == inButton.transitionState)
        return;
    previous.indicatorOnly = inButton.indicatorOnly;
    // Only the bounds are wanted, so the region is a temporary one.
    CalcButtonBounds(previous, OwnedRegion());
    // Covers both looks, as the old and the new button may differ in extent.
    const DwRect area = DwRectUnion(previous.rBounds, inButton.rBounds);
    RecordAnimationTimeout();
    DoThemeTransition(inButton.transition, previous.transitionState, inButton.transitionState,
        { .port = GetSkGlobalsThePort(), .rIndicator = area, .rFocus = area, .erase = inErase, .context = inContext });
}

}

float ButtonPulse(const ThemeButtonDrawParam& inButton)
{
    const PxThemeAnimationTimeInfo& time = inButton.info->Original()->animation.time;
    // Only a coloured default push button pulses, and a current time of 0 turns the pulse off.
    const bool pulses = IsOneOf(inButton.kind,
                            { kThemePushButton, kThemePushButtonNormal, kThemePushButtonSmall, kThemePushButtonMini })
        && (inButton.Adornment() & kThemeAdornmentDefault)
        && inButton.info->State().Variety() == kThemeImageVarietyColored && time.current != 0;
    // One full pulse lasts one unit of time: it is 0 at the start, 0.5 after a quarter, 1 after a
    // half and 0 again after the whole. The cosine makes it slow down at both ends.
    return pulses ? static_cast<float>((1 - std::cos(2 * std::numbers::pi * (time.current - time.start))) / 2) : 1;
}

OSStatus DataEngine::DrawButton(const DwRect& inRect, ThemeButtonKind inKind, const TThemeButtonDrawInfo& inInfo,
    const TThemeButtonDrawInfo* inPrevious, const ThemeEraseXUPP* inErase, const ThemeButtonDrawXUPP& inLabelProc,
    PxRefCon inUserData, DwContextRef inContext, DwRect* outLabelRect)
try {
    constexpr ThemeButtonAdornment kShadowAdornments = kAdornmentNoShadow | kThemeAdornmentShadowOnly;
    const ThemeButtonAdornment shadowAdornments = inInfo.Original()->adornment & kShadowAdornments;
    // With no shadow and nothing but the shadow both asked for, there is nothing left to draw.
    // This return leaves outLabelRect unwritten.
    if (inContext == nullptr || shadowAdornments == kShadowAdornments)
        return noErr;

    ThemeButtonDrawParam button;
    PX_PROPAGATE(SetupButtonParms(
        inKind, inInfo, inRect, &button, inPrevious != nullptr ? inPrevious->Original()->value : kNoPreviousValue));
    const OwnedRegion region;
    PX_REQUIRE_AS(region != nullptr, "drawRgn != NULL", "CantAllocateDrawRgn", memFullErr);
    CalcButtonLabel(button);
    CalcButtonBounds(button, region);

    // Declared out here so that the clip set inside the block below lasts until the drawing is
    // done.
    std::optional<SavedClip> savedClip;
    const SavedGState savedState(inContext);
    if (shadowAdornments != 0) {
        const OwnedRegion shown;
        PX_REQUIRE_AS(shown != nullptr, "adornRgn != NULL", "CantAllocateAdornRgn", memFullErr);
        PX_TRY(CalcButtonAdornRegion(button, shown), "NoCalcButtonAdornRegion");
        // The port and the context are clipped separately, because erasing and classic labels draw
        // through the port and the face draws through the context.
        savedClip.emplace(shown.Get());
        PX_PROPAGATE(ClipToRegion(inContext, shown));
    }

    // A copy, so that a default can be filled in without touching the caller's. The default is for
    // a disclosure button whose caller asked for erasing but gave no procedure.
    ThemeEraseXUPP erase = inErase != nullptr ? *inErase : ThemeEraseXUPP {};
    if (inErase != nullptr && erase.proc == nullptr && inKind == kThemeDisclosureButton)
        erase.proc = DisclosureEraseProc;
    // The transition runs before the final drawing, so the finished button is what stays on the
    // screen.
    if (inPrevious != nullptr && !button.transition.empty())
        AnimateFrom(*inPrevious, button, erase, inContext);

    const StSaveColorPenState savedPen;
    if (erase.proc != nullptr) {
        // What the button covers, with the room for its focus ring, clipped to the button's shape.
        const SavedClip toButton(region.Get());
        erase(button.rBounds, kDepthOfContext, false);
    }
    DrawFace(button, region, inContext);
    // The label has to follow the face, which would otherwise cover it.
    DrawLabel(button, inLabelProc, inUserData, inContext);
    StoreIfWanted(outLabelRect, button.rLabel);
    return noErr;
}
PX_CATCH(memFullErr)
