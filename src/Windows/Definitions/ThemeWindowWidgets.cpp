// The theme's window definition: drawing the frame, and its widgets with their rollover.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Events/EventParameters.h"
#include "TBObjects/Shape.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/ThemeWindowDef.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaContexts.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <algorithm>

namespace {

constexpr OSType kTrackingSignature = 'wdef';
constexpr ThemeTitleBarWidget kSingleDocumentWidgetOn = 4;
constexpr ThemeTitleBarWidget kSingleDocumentWidgetOff = 5;
constexpr ThemeWindowAttributes kZoomBox = kThemeWindowAttrHorizontalZoom | kThemeWindowAttrVerticalZoom;

struct WidgetDefinition {
    WindowDefPartCode part;
    WindowRegionCode region;
    ThemeTitleBarWidget widget;
    ThemeWindowAttributes presentWith;
    ThemeWindowDef::WidgetGroup group;
};

constexpr auto kLeftGroup = ThemeWindowDef::kWidgetProximityGroupOne;
constexpr auto kRightGroup = ThemeWindowDef::kWidgetProximityGroupTwo;

constexpr WidgetDefinition sWidgetTable[] = {
    { wInGoAway, kWindowCloseBoxRgn, kThemeWidgetCloseBox, kThemeWindowAttrCloseBox, kLeftGroup },
    { wInZoomIn, kWindowZoomBoxRgn, kThemeWidgetZoomBox, kZoomBox, kLeftGroup },
    { wInZoomOut, kWindowZoomBoxRgn, kThemeWidgetZoomBox, kZoomBox, kLeftGroup },
    { wInCollapseBox, kWindowCollapseBoxRgn, kThemeWidgetCollapseBox, kThemeWindowAttrCollapseBox, kLeftGroup },
    { wInWidget, kWindowExtraWidgetRgn, kSingleDocumentWidgetOn, kThemeWindowAttrExtraWidget, kRightGroup },
    { wInToolbarButton, kWindowToolbarButtonRgn, kThemeWidgetToolbarButton, kThemeWindowAttrToolbarButton,
        kRightGroup },
};

/// A context of the current port whose y axis points up, as the theme's classic calls take it.
Ref<DwContextRef> ContextOfCurrentPort()
{
    Ref<DwContextRef> context;
    PX_VERIFY(BeginDwSContextForPortWithAlpha(GetSkGlobalsThePort(), context.Out()));
    return context;
}

}

void ThemeWindowDef::DrawFrame()
{
    AdjustMetricsAndPortStateForTruncatedTitle();
    PrecacheProxyIconImage(GetTitleRect());
    if (const Ref<DwContextRef> context = ContextOfCurrentPort()) {
        const Rect framed = GetFramedRect();
        ClearStructure(GetSkGlobalsThePort(), context);
        _DrawThemeWindowFrameWithContext(GetWindowFlavor(), &framed, GetThemeDrawState(), &fMetrics,
            CalcThemeWindowAttributes(), DrawWindowTitleProc, reinterpret_cast<PxRefCon>(this), context);
        DwContextSynchronize(context);
    }
    DrawToolbarView();
    if (NeedsAutomaticShadowInvalidation())
        InvalidateWindowShadow(GetWindowRef());
    DrawWidgetGroup(fWidgetGroupHighlight);
}

void ThemeWindowDef::ClearStructure(GrafPtr inPort, DwContextRef inContext)
{
    const WorkRegion frame;
    const WorkRegion content;
    GetWindowRegion(GetWindowRef(), kWindowStructureRgn | kWindowLocalRgnMask, frame);
    GetWindowRegion(GetWindowRef(), kWindowContentRgn | kWindowLocalRgnMask, content);
    DiffRgn(frame, content, frame);

    const Rect bounds = BoundsOf(inPort);
    const SavedGState saved(inContext);
    ClipDwContextToRegion(inContext, &bounds, frame);
    DwContextClearRect(inContext, DwContextGetClipBoundingBox(inContext));
}

void ThemeWindowDef::DrawPart(WindowDefPartCode inPart)
{
    if (const Ref<DwContextRef> context = ContextOfCurrentPort()) {
        DrawWidgetFromPartCode(inPart, context);
        DwContextSynchronize(context);
    }
}

void ThemeWindowDef::DrawWidgetGroup(WidgetGroup inGroup)
{
    // The zoom box has two parts, and is drawn once: as the one that is pressed, if either is.
    const WindowDefPartCode otherZoomPart = GetWidgetHilite() == wInZoomOut ? wInZoomIn : wInZoomOut;
    for (const WidgetDefinition& definition : sWidgetTable) {
        if (definition.group == inGroup && definition.part != otherZoomPart)
            DrawPart(definition.part);
    }
}

void ThemeWindowDef::DrawWidgetFromPartCode(WindowDefPartCode inPart, DwContextRef inContext)
{
    const ThemeWindowAttributes attributes = CalcThemeWindowAttributes();
    const auto definition = std::ranges::find(sWidgetTable, inPart, &WidgetDefinition::part);
    if (definition == std::end(sWidgetTable) || (definition->presentWith & attributes) == 0)
        return;

    ThemeDrawState state = GetThemeDrawState();
    if (GetWidgetHilite() == inPart)
        state = kThemeStatePressed;
    else if (definition->group == fWidgetGroupHighlight)
        state = kThemeStateRollover;

    ThemeTitleBarWidget widget = definition->widget;
    if (widget == kSingleDocumentWidgetOn && !IsSingleDocumentModeEnabled())
        widget = kSingleDocumentWidgetOff;
    else if (widget == kThemeWidgetCloseBox && (attributes & kThemeWindowAttrModified) != 0)
        widget = kThemeWidgetDirtyCloseBox;

    const Rect framed = GetFramedRect();
    DrawThemeTitleBarWidgetWithContext(
        GetWindowFlavor(), &framed, state, &fMetrics, attributes, widget, GetThemeDrawState(), inContext);
}

Rect ThemeWindowDef::GetWidgetGroupProximityRect(WidgetGroup inGroup)
{
    const WorkRegion widgets;
    for (const WidgetDefinition& definition : sWidgetTable) {
        if (definition.group == inGroup)
            UnionRgn(widgets, OwnedRegion(GetRegionBoundsOf(definition.region)), widgets);
    }
    return BoundsOf(widgets.Get());
}

void ThemeWindowDef::SetupTrackingRectForWidgetGroup(WidgetGroup inGroup)
{
    const OwnedRegion region(GetWidgetGroupProximityRect(inGroup));
    if (EmptyRgn(region))
        return;
    PlexkitLocalToWindowRegion(GetStructurePort(), region);
    if (PlexkitWindowToGlobalRegion(GetWindowRef(), region) != noErr)
        return;

    auto& tracker = fMouseTracker[inGroup];
    if (tracker != nullptr) {
        ChangeMouseTrackingRegion(tracker, region, nullptr);
    } else {
        CreateMouseTrackingRegion(GetWindowRef(), region, nullptr, kMouseTrackingOptionsGlobalClip,
            { kTrackingSignature, static_cast<SInt32>(inGroup) }, 0, nullptr, tracker.Out());
    }
}

void ThemeWindowDef::AdjustTrackingRectEnabledState(WidgetGroup inGroup, bool inEnabled)
{
    if (fMouseTracker[inGroup] == nullptr)
        return;
    SetMouseTrackingRegionEnabled(fMouseTracker[inGroup], inEnabled);
    if (!inEnabled)
        ProximityHighlightWidgetGroup(kInvalidWidgetGroup);
}

OSStatus ThemeWindowDef::OnMouseCrossed(EventRef inEvent)
{
    const auto region = GetParam<MouseTrackingRef>(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef);
    if (!region)
        return eventNotHandledErr;
    MouseTrackingRegionID id {};
    PX_TRY(GetMouseTrackingRegionID(*region, &id), "CantGetTrackingRegionID");
    if (id.signature != kTrackingSignature)
        return eventNotHandledErr;
    const bool entered = GetEventKind(inEvent) == kEventMouseEntered;
    ProximityHighlightWidgetGroup(entered ? static_cast<WidgetGroup>(id.id) : kInvalidWidgetGroup);
    return noErr;
}

void ThemeWindowDef::ProximityHighlightWidgetGroup(WidgetGroup inGroup)
{
    const WidgetGroup previous = std::exchange(fWidgetGroupHighlight, inGroup);
    if (previous == inGroup)
        return;
    const SavedPort saved(GetStructurePort());
    PlexkitOpenClip(GetStructurePort());
    DrawWidgetGroup(previous);
    DrawWidgetGroup(inGroup);
}
