// The theme's window definition: attributes, regions, hit testing and changes of state.

#include "Windows/Definitions/ThemeWindowDef.h"

#include "Controls/Source/ViewMessages.h"
#include "Events/EventDispatcher.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Definitions/GrowOutline.h"
#include "Windows/Definitions/ZoomStates.h"

#include <Platform/LauncherBar.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

namespace {

constexpr ThemeWindowAttributes kZoomBox = kThemeWindowAttrHorizontalZoom | kThemeWindowAttrVerticalZoom;
/// Features that nothing in the library tests, but that applications can read.
constexpr UInt32 kFurtherThemeFeatures = 1u << 9 | 1u << 15;
constexpr Pattern kCheckerboard { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };

}

ThemeWindowDef::ThemeWindowDef(PxObjectRef inRef)
    : OrvelWindowDef(inRef)
{
    RegisterForEvent(kEventClassMouse, kEventMouseEntered);
    RegisterForEvent(kEventClassMouse, kEventMouseExited);
    RegisterForEvent(kEventClassWindow, kEventWindowGetClickActivation);
    RegisterForEvent(kEventClassWindow, kEventWindowFocusToolbar);
}

UInt32 ThemeWindowDef::GetFeatures()
{
    return kWindowCanGetWindowRegion | kWindowCanMeasureTitle | kWindowSupportsGetGrowImageRegion
        | kFurtherThemeFeatures;
}

OSStatus ThemeWindowDef::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    const OSStatus status = HandleOwnEvent(inEvent);
    return status != eventNotHandledErr ? status : OrvelWindowDef::HandleEvent(inCall, inEvent);
}

OSStatus ThemeWindowDef::HandleOwnEvent(EventRef ioEvent)
{
    switch (GetEventClass(ioEvent)) {
    case kEventClassMouse: return OnMouseCrossed(ioEvent);
    case kEventClassCommand: {
        const auto command = GetParamOrZero<PxCommand>(ioEvent, kEventParamDirectObject);
        return HandledIf(
            GetEventKind(ioEvent) == kEventCommandProcess ? ProcessCommand(command) : UpdateCommandStatus(command));
    }
    case kEventClassToolbarConfigSheet: ToolbarConfigSheetDone(); return noErr;
    }

    if (IsEvent(ioEvent, kEventClassWindow, kEventWindowFocusToolbar))
        FocusToolbar();
    if (IsEvent(ioEvent, kEventClassWindow, kEventWindowGetClickActivation)
        && GetParamOrZero<WindowDefPartCode>(ioEvent, kEventParamWindowDefPart) == inStructure) {
        const bool customising = fToolbarConfigSheet != nullptr && IsWindowActive(fToolbarConfigSheet->GetWindowRef());
        const ClickActivationResult result = customising ? kDoNotActivateAndHandleClick : kActivateAndIgnoreClick;
        return SetParam(ioEvent, kEventParamClickActivation, result);
    }
    return eventNotHandledErr;
}

ThemeWindowAttributes ThemeWindowDef::CalcThemeWindowAttributes()
{
    const WindowRef window = GetWindowRef();
    ThemeWindowAttributes attributes = 0;
    SetBits(attributes, kThemeWindowAttrCollapseBox,
        HasAttribute(kWindowCollapseBoxAttribute) && CoreQuayloIsQuayloRunning());
    SetBits(attributes, kThemeWindowAttrCloseBox,
        HasAttribute(kWindowCloseBoxAttribute) && !IsWindowModalTarget(window, nullptr));
    SetBits(attributes, kThemeWindowAttrModified, IsCloseBoxModified());
    SetBits(attributes, kThemeWindowAttrGrowBox, HasAttribute(kWindowResizableAttribute) && !IsComposited());
    SetBits(attributes, kThemeWindowAttrHorizontalZoom, HasAttribute(kWindowHorizontalZoomAttribute));
    SetBits(attributes, kThemeWindowAttrVerticalZoom, HasAttribute(kWindowVerticalZoomAttribute));
    SetBits(attributes, kThemeWindowAttrToolbarButton, HasAttribute(kWindowToolbarButtonAttribute));
    return attributes;
}

Rect ThemeWindowDef::GetContentRect()
{
    if ((GetFeatures() & kWindowUsesLocalCoordinates) == 0)
        return PortRectOrGiven(nullptr);
    const WorkRegion content;
    GetWindowRegion(GetWindowRef(), kWindowContentRgn | kWindowLocalRgnMask, content);
    return BoundsOf(content.Get());
}

Rect ThemeWindowDef::GetFramedRect()
{
    Rect rect = GetContentRect();
    rect.top -= fToolbarHeight;
    return rect;
}

/// Whether the window is in its standard state. If not, its bounds are noted as the user state.
bool ThemeWindowDef::GetWindowState()
{
    if (IsWindowInStandardState(GetWindowRef(), nullptr, nullptr))
        return true;
    const Rect bounds = PortRectOrGiven(nullptr);
    SetWindowUserState(GetWindowRef(), &bounds);
    return false;
}

void ThemeWindowDef::InitializeWindowData()
{
    if ((CalcThemeWindowAttributes() & kZoomBox) == 0)
        return;
    const Rect available = AvailableBoundsOfMainScreen();
    const WorkRegion region;
    if (region.Get() == nullptr) {
        constexpr Rect kNoState {};
        SetWindowStandardState(GetWindowRef(), &kNoState);
        SetWindowUserState(GetWindowRef(), &kNoState);
        return;
    }
    const auto boundsOf = [&](WindowRegionCode inCode) {
        GetThemeRegion(inCode, available, kThemeStateActive, region);
        return BoundsOf(region.Get());
    };
    const Rect structure = boundsOf(kWindowStructureRgn);
    const Rect content = boundsOf(kWindowContentRgn);
    const Rect standardState = StandardStateInside(MakeRect(content.left - structure.left, content.top - structure.top,
        structure.right - content.right, structure.bottom - content.bottom));
    const Rect userState = PortRectOrGiven(nullptr);
    SetWindowStandardState(GetWindowRef(), &standardState);
    SetWindowUserState(GetWindowRef(), &userState);
}

OSStatus ThemeWindowDef::GetThemeRegion(
    WindowRegionCode inCode, const Rect& inFramed, ThemeDrawState inState, RgnHandle outRegion)
{
    return GetThemeWindowRegion(
        GetWindowFlavor(), &inFramed, inState, &fMetrics, CalcThemeWindowAttributes(), inCode, outRegion);
}

Rect ThemeWindowDef::GetRegionBoundsOf(WindowRegionCode inCode)
{
    const WorkRegion region;
    GetRegion(inCode, region, nullptr);
    return BoundsOf(region.Get());
}

OSStatus ThemeWindowDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    return GetRegionInternal(inCode, outRegion, inGlobalPortRect, false);
}

OSStatus ThemeWindowDef::GetRegionInternal(
    WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect, bool inForGrowImage)
{
    if (inCode == kWindowOpaqueRgn)
        return OrvelWindowDef::GetRegion(inCode, outRegion, inGlobalPortRect);
    SetEmptyRgn(outRegion);
    if (HasAttribute(kWindowFullZoomAttribute) && !IsCollapsed())
        GetWindowState();

    Rect framed = inGlobalPortRect != nullptr ? *inGlobalPortRect : GetContentRect();
    const bool leavesBandOut =
        inCode == kWindowContentRgn || (inCode == kWindowSheetAlignRgn && fToolbarConfigSheet != nullptr);
    if (!leavesBandOut)
        framed.top -= fToolbarHeight;

    switch (inCode) {
    case kWindowFrameWithoutTitleBarRgn:
    case kWindowSheetAlignRgn: return GetThemeRegion(kWindowContentRgn, framed, GetThemeDrawState(), outRegion);
    case kWindowTitleProxyIconRgn: return GetProxyIconRgn(outRegion);
    case kWindowToolbarBandRgn:
        if (fToolbar == nullptr)
            return errWindowRegionCodeInvalid;
        CopyRgn(OwnedRegion(GetOptimalToolbarRect()), outRegion);
        return noErr;
    case kWindowWidgetProximityRgn: return UniteWidgetProximities(outRegion);
    }

    PX_PROPAGATE(GetThemeRegion(inCode, framed, GetThemeDrawState(), outRegion));
    if (inCode == kWindowStructureRgn && !inForGrowImage && (GetFeatures() & kWindowIsOpaque) != 0) {
        const Rect bounds = BoundsOf(outRegion);
        RectRgn(outRegion, &bounds);
    }
    return noErr;
}

OSStatus ThemeWindowDef::UniteWidgetProximities(RgnHandle ioRegion)
{
    const WorkRegion proximity;
    if (proximity.Get() == nullptr)
        return memFullErr;
    for (const WidgetGroup group : kWidgetGroups) {
        const Rect bounds = GetWidgetGroupProximityRect(group);
        RectRgn(proximity, &bounds);
        UnionRgn(ioRegion, proximity, ioRegion);
    }
    return noErr;
}

WindowDefPartCode ThemeWindowDef::HitSelf(Point inPoint)
{
    const Rect framed = GetFramedRect();
    WindowRegionCode region = 0;
    if (!GetThemeWindowRegionHit(
            GetWindowFlavor(), &framed, GetThemeDrawState(), &fMetrics, CalcThemeWindowAttributes(), inPoint, &region))
        return wNoHit;

    switch (region) {
    case kWindowTitleBarRgn:
    case kWindowDragRgn: return wInDrag;
    case kWindowTitleTextRgn: {
        const Rect icon = CalculateProxyIconRect(GetTitleRect());
        return IsHighlighted() && HasProxyIcon() && PtInRect(inPoint, &icon) ? wInProxyIcon : wInDrag;
    }
    case kWindowCloseBoxRgn: return wInGoAway;
    case kWindowZoomBoxRgn: return GetWindowState() ? wInZoomIn : wInZoomOut;
    case kWindowGrowRgn: return IsHighlighted() || HasStandardHandler() ? wInGrow : wInContent;
    case kWindowCollapseBoxRgn: return wInCollapseBox;
    case kWindowExtraWidgetRgn: return wInWidget;
    case kWindowToolbarButtonRgn: return wInToolbarButton;
    case kWindowStructureRgn: return wInStructure;
    case kWindowContentRgn: return inPoint.v < framed.top + fToolbarHeight ? wInStructure : wInContent;
    default: return wInContent;
    }
}

UInt32 ThemeWindowDef::GetGrowSides(Point inPoint)
{
    const Rect framed = GetFramedRect();
    ThemeWindowGrowSides sides = 0;
    const OSStatus status = PX_VERIFY(GetThemeWindowGrowSides(
        GetWindowFlavor(), &framed, GetThemeDrawState(), &fMetrics, CalcThemeWindowAttributes(), inPoint, &sides));
    return status == noErr ? sides : 0;
}

void ThemeWindowDef::DrawGrowOutline(const Rect& inPortRect)
{
    const StSaveColorPenState saved;
    PenPat(&kCheckerboard);
    PenMode(patXor);
    PenSize(kWindowOutlinePixels, kWindowOutlinePixels);

    const WorkRegion frame;
    const WorkRegion content;
    GetThemeRegion(kWindowStructureRgn, inPortRect, kThemeStateActive, frame);
    GetThemeRegion(kWindowContentRgn, inPortRect, kThemeStateActive, content);
    DiffRgn(frame, content, frame);
    FrameRgn(frame);
}

OSStatus ThemeWindowDef::GetGrowImageRegion(const Rect* inGlobalPortRect, RgnHandle ioRegion)
{
    SetEmptyRgn(ioRegion);
    const WorkRegion area;
    PX_REQUIRE(area != nullptr, "CantAllocateGrowImageRegion", memFullErr);
    for (const WindowRegionCode code : { kWindowStructureRgn, kWindowContentRgn }) {
        PX_PROPAGATE(GetRegionInternal(code, area, inGlobalPortRect, true));
        PX_PROPAGATE(AddOutline(area, ioRegion));
    }
    return noErr;
}

void ThemeWindowDef::DragHilite(bool inHilite)
{
    fDragHilited = inHilite;
    RedrawProxyIcon();
}

void ThemeWindowDef::SetModified(bool)
{
    RedrawProxyIcon();
    DrawWidgetGroup(kWidgetProximityGroupOne);
}

void ThemeWindowDef::StateChanged(UInt32 inFlags)
{
    if ((inFlags & kWindowStateTitleChanged) != 0)
        return AdjustMetricsAndPortStateForTruncatedTitle();
    for (const WidgetGroup group : kWidgetGroups) {
        if ((inFlags & kWindowStateStructureChanged) != 0)
            SetupTrackingRectForWidgetGroup(group);
        else if ((inFlags & (kWindowStateBehindModal | kWindowStateNoLongerBehindModal)) != 0)
            AdjustTrackingRectEnabledState(group, (inFlags & kWindowStateBehindModal) == 0);
    }
}
