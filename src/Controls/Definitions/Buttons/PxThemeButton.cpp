// What the buttons that the theme draws have in common.

#include "Controls/Definitions/Buttons/PxThemeButton.h"

#include "Events/EventOwners.h"

#include <Plexa/PushButton.h>

namespace {

/// Returns whether the button took the news.
bool TellDefaultButton(ControlRef inButton, Boolean inAnotherIsTracking)
{
    // A button that refuses the tag is not redrawn, and the false result tells the caller that
    // there is nothing to take back later.
    if (SetViewData(inButton, kControlPushButtonAnotherButtonTrackingTag, inAnotherIsTracking) != noErr)
        return false;
    // A default button with no PxView behind it has still taken the value, so the result stays
    // true without a redraw here.
    if (PxView* const view = PxView::FindPxView(inButton))
        RedrawView(*view);
    return true;
}

}

PxThemeButton::PxThemeButton(PxObjectRef inRef, OSType inKind, ControlPartCode inPart, ControlPartCode inFocusRingPart)
    : PxPressableView(inRef, inKind, inPart, inFocusRingPart)
{
    SetAccessibilityActions(kAAPress);
    ChangeAutoInvalidateFlags(kOnAnyState, 0);
}

UInt32 PxThemeButton::GetBehaviors()
{
    return PxView::GetBehaviors() | kControlSupportsCalcBestRect | kBehaviorClickThrough;
}

OSStatus PxThemeButton::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    // The shape comes from the derived class's draw info, so it matches what is on screen as long
    // as that class draws from the same info.
    return AnswerButtonBackground(
        GetBounds(), GetThemeButtonDrawInfo(), "GetPartRegionOrShapeSelf_CantGetButtonShape", ioRegion, outShape);
}

PxThemeButtonDrawInfo PxThemeButton::MakeDrawInfo(ThemeButtonKind inKind)
{
    PxThemeButtonDrawInfo info {};
    // The state is the view's own and never the rollover one: a button does not follow the mouse until it is pressed.
    info.state = GetThemeDrawState(PressablePart());
    info.kind = inKind;
    info.value = static_cast<ThemeButtonValue>(GetValue());
    SetBits(info.adornment, kThemeAdornmentFocus, HasFocus());
    return info;
}

PxThemeButtonDrawInfo PxThemeButton::MakeDirectedDrawInfo(ThemeButtonKind inKind)
{
    PxThemeButtonDrawInfo info = MakeDrawInfo(inKind);
    SetBits(info.adornment, kThemeAdornmentRightToLeft, IsRightToLeft());
    return info;
}

std::optional<PxRect> PxThemeButton::FindBackgroundBounds(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo)
{
    PxRect area {};
    if (PX_VERIFY(PxThemeGetButtonBackgroundBounds(&inBounds, &inInfo, &area), "CantGetButtonBackgroundBounds")
        != noErr)
        return std::nullopt;
    return area;
}

PxRect PxThemeButton::BackgroundBounds(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo)
{
    return FindBackgroundBounds(inBounds, inInfo).value_or(PxRect {});
}

float PxThemeButton::HorizontalPadding()
{
    // The theme is asked about a button 100 points wide, and what it takes off the width is the
    // padding: a content 76 wide gives 24. If the call fails, content still equals the probe and
    // the padding is 0.
    constexpr PxRect kProbe { { 0, 0 }, { 100, 100 } };
    const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    PxRect content = kProbe;
    PX_VERIFY(PxThemeGetButtonContentBounds(&kProbe, &info, &content));
    return kProbe.size.width - content.size.width;
}

std::optional<PxRect> PxThemeButton::DrawBody(const PxThemeButtonDrawInfo& inInfo, DwContextRef inContext)
{
    // With compositing the background is not read by the other DrawBody, so an empty rectangle
    // will do and the theme is not asked for one.
    return DrawBody(inInfo, IsCompositingEnabled() ? PxRect {} : BackgroundBounds(GetBounds(), inInfo), inContext);
}

std::optional<PxRect> PxThemeButton::DrawBody(
    const PxThemeButtonDrawInfo& inInfo, const PxRect& inBackground, DwContextRef inContext)
{
    const PxRect bounds = GetBounds();
    if (!IsCompositingEnabled())
        EraseBehindPortBasedView(*this, inBackground);
    // A button that the theme cannot draw has no label rectangle, so nothing of its content could show.
    PxRect label {};
    if (PX_VERIFY(PxThemeDrawButton(&bounds, &inInfo, inContext, kPxThemeOrientationNormal, &label), "CantDrawButton")
        != noErr)
        return std::nullopt;
    return label;
}

void PxThemeButton::SetTracking(bool inTracking)
{
    // Set before the hook runs, so that an override of TrackingChanged sees the new value through
    // IsTracking.
    fTracking = inTracking;
    TrackingChanged();
}

// Around the view's own tracking, as the application's handlers of the track event call through to it.
OSStatus PxThemeButton::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    if (!fTracksAsButton)
        return PxView::TrackSelf(inEvent, outPart);
    // Handlers that run during the tracking may destroy this view. From here on each use of a
    // member after such a call first asks the watch, and the rest works on locals.
    const ViewWatch self(this);
    ControlRef defaultButton = nullptr;
    if (const WindowRef window = GetWindowRef())
        GetWindowDefaultButton(window, &defaultButton);
    // True only if another button is the default and took the news, so that the end of the
    // tracking takes back just what was done here.
    const bool silenced =
        defaultButton != nullptr && defaultButton != GetControlRef() && TellDefaultButton(defaultButton, true);

    OSStatus status = eventNotHandledErr;
    // If telling the default button cost this view its life, nothing is tracked and the event goes
    // back as not handled.
    if (self) {
        SetTracking(true);
        status = PxView::TrackSelf(inEvent, outPart);
    }
    if (self)
        SetTracking(false);

    // This runs even when this view is gone, as the default button would otherwise stay plain. The
    // handle kept from the start is used because the window's default may have changed meanwhile,
    // and it is checked because that button may have been disposed of.
    if (silenced && PX_CHECK(IsValidControlHandle(defaultButton)))
        TellDefaultButton(defaultButton, false);
    return status;
}
