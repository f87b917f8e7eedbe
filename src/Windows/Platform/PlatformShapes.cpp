// Handing a window's outline, opaque part and clip to the server.
#include "TBObjects/Shape.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/WindowBounds.h"

#include <Plexa/Private/PxShapePrivate.h>

#include <optional>

namespace {

constexpr PxRect kPlaceholderBounds { { 0, 0 }, { 1, 1 } };

_DwSWindowSaveWeighting GetReshapeWeighting(const WindowData* inWindow)
{
    return inWindow->IsCompleteRepaint() ? kDwSWindowNoSaveWeighting : kDwSWindowUpperLeftWeighting;
}

/// The outline, from its own top left; none where memory is too short to make it, as an empty outline would take the
/// window off the screen. The point goes from points to pixels.
std::optional<Shape> ServerOutline(const WindowData* inWindow, RgnHandle inStructure, Point* ioTopLeft)
{
    Shape outline(kPlaceholderBounds);
    if (!EmptyRgn(inStructure)) {
        DwRect bounds = ToPxRect(BoundsOf(inStructure));
        ScaleWindowRect(inWindow, &bounds, ioTopLeft);
        outline = inWindow->GetScaleMode() == kPxWindowScaleModeFrameworkScaled ? Shape(bounds) : Shape(inStructure);
        outline = outline.Offset(-bounds.origin.x, -bounds.origin.y);
    }
    if (inWindow->GetScaleMode() == kPxWindowScaleModeMagnified)
        *ioTopLeft = ToSkPoint(ToWholePixels(ToPxPoint(*ioTopLeft)));
    return outline.IsEmpty() ? std::nullopt : std::optional(outline);
}

/// A window whose outline cannot be made keeps the shape and the place that the server has for it.
void SetPlatformWindowShape(WindowData* ioWindow, RgnHandle inStructure, Point inTopLeft)
{
    if (!IsWindowBufferExternal(ioWindow)) {
        if (EmptyRgn(inStructure))
            PX_CHECK_AS(ioWindow->GetPlatformWindow() == kDwSNullWindowID, "serverWindow == 0");
        const Point position = inTopLeft;
        const std::optional<Shape> windowShape = ServerOutline(ioWindow, inStructure, &inTopLeft);
        PX_REQUIRE_AS(windowShape.has_value(), "windowShape != NULL", "CantCreateWindowShape");
        NoteServerPosition(ioWindow, ToPxPoint(position));
        if (const DwSWindowID window = ioWindow->GetPlatformWindow())
            PX_VERIFY(DwSSetWindowShapeWithWeighting(GetDwSConnectionID(), window, inTopLeft.h, inTopLeft.v,
                _PxShapeGetNative(*windowShape), GetReshapeWeighting(ioWindow)));
        else
            PX_VERIFY_AS(CreatePlatformWindowPriv(ioWindow, *windowShape, false, inTopLeft), "err == 0 ",
                "CantCreatePlatformWindow");
    }
    if (const DwSWindowID window = ioWindow->GetPlatformWindow())
        SkNativeWindowResized(window);
}

void SendClip(const WindowData* inWindow, const Shape& inClip)
{
    DwSSetWindowClipShape(GetDwSConnectionID(), inWindow->GetPlatformWindow(), _PxShapeGetNative(inClip));
}

OSStatus FinishReshape(WindowData* ioWindow)
{
    if (ioWindow->HasServerClip())
        SendClip(ioWindow, Shape(ioWindow->GetServerClipRegion()));
    if (SkIsPortBuffered(ioWindow->GetGrafPort()) && !ioWindow->IsBackedByView())
        PlacePortInStructure(ioWindow);
    if (!IsWindowBufferExternal(ioWindow) && !IsPlatformWindowOpaque(ioWindow)
        && !ioWindow->HasFeature(kWindowIsOpaque))
        SetPlatformWindowOpaqueShape(ioWindow);
    if (IsWindowOrderedIn(ioWindow) || !IsDwOrderingEnabledForWindow(ioWindow))
        return noErr;
    return PX_VERIFY_AS(SortWindowIntoGlobalList(GetDwSConnectionID(), ioWindow), "outStatus == 0 ");
}

}

void PlacePortInStructure(const WindowData* inWindow)
{
    const Rect content = BoundsOf(inWindow->GetContentRegion());
    const Rect structure = BoundsOf(inWindow->GetStructureRegion());
    const Point offset = MakePoint(content.left - structure.left, content.top - structure.top);
    SetPortLocation(inWindow->GetGrafPort(), offset.h, offset.v);
}

/// Only a change of order makes the result: a shape that cannot be sent has been reported already.
OSStatus ResetPlatformWindowShape(WindowData* inWindow, SInt16 inGlobalLeft, SInt16 inGlobalTop)
{
    PX_REQUIRE_AS(inWindow != nullptr, "data != NULL", nullptr, OSStatus { paramErr });
    OSStatus status = noErr;
    if (EmptyRgn(inWindow->GetStructureRegion()) && inWindow->GetPlatformWindow() != kDwSNullWindowID) {
        status = RemoveWindowFromGlobalList(GetDwSConnectionID(), inWindow);
    } else {
        SetPlatformWindowShape(inWindow, inWindow->GetStructureRegion(), MakePoint(inGlobalLeft, inGlobalTop));
        if (inWindow->GetPlatformWindow() == kDwSNullWindowID)
            return noErr;
        status = FinishReshape(inWindow);
    }
    FigLeafPlatformWindow(inWindow);
    return status;
}

void SetPlatformWindowOpaqueShape(WindowData* inWindow)
{
    PX_CHECK_AS(!IsWindowBufferExternal(inWindow), "!IsWindowBufferExternal( data )");
    // Valid from here on whatever is sent, so that the next flush does not ask for it again.
    inWindow->SetOpaqueRegionInvalid(false);
    const OwnedRegion region;
    PX_REQUIRE_AS(region != nullptr, "region != NULL", "SetPlatformWindowOpaqueShape_CantAllocateRegion");
    if (GetWindowRegion(inWindow->GetWindowRef(), kWindowOpaqueRgn | kWindowLocalRgnMask, region) != noErr)
        SetEmptyRgn(region);
    if (!inWindow->IsBackedByView() && !inWindow->HasFeature(kWindowUsesLocalCoordinates))
        LocalToWindowRegion(inWindow, inWindow->GetStructurePort(), region);
    PX_VERIFY(DwSSetWindowOpaqueShape(
        GetDwSConnectionID(), inWindow->GetPlatformWindow(), _PxShapeGetNative(Shape(region.Get()))));
}

void ClipPlatformWindow(WindowData* inWindow, RgnHandle inWindowRegion)
{
    Shape clip(inWindowRegion);
    if (inWindow->HasServerClip())
        clip &= Shape(inWindow->GetServerClipRegion());
    SendClip(inWindow, clip);
}

OSStatus FigLeafPlatformWindow(WindowData* inWindow)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID window = inWindow->GetPlatformWindow();
    PX_CHECK_AS(connection != kDwSNullConnectionID, "connectionID != 0");
    PX_CHECK_AS(window != kDwSNullWindowID, "data->GetPlatformWindow() != 0");

    DwSLockWindowVisibleRegion(connection, window, nullptr);
    const OSStatus status = PX_VERIFY_AS(DwSClearWindowDirtyRegion(connection, window), "outStatus == 0 ");
    DwSUnlockWindowVisibleRegion(connection, window);
    return status;
}

void SyncWindowVisibleRegion(WindowData* inWindow, RgnHandle ioRegion)
{
    if (inWindow == nullptr || ioRegion == nullptr)
        return;
    SectRgn(ioRegion, inWindow->GetContentRegion(), ioRegion);
    WindowToLocalRegion(inWindow, inWindow->GetGrafPort(), ioRegion);
    SetPortVisibleRegion(inWindow->GetGrafPort(), ioRegion);
}

OSStatus CalculatePlatformWindowVisibleRegion(WindowData* inWindow)
{
    PX_CHECK_AS(inWindow->GetPlatformWindow() != kDwSNullWindowID, "windowObject->GetPlatformWindow() != 0");
    SyncWindowVisibleRegion(inWindow, OwnedRegion::CopyOf(inWindow->GetContentRegion()));
    return noErr;
}
