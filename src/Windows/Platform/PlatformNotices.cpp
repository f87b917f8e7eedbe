// Following what the server does to a window by itself: uncovering it and dragging it.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/SketchaContexts.h>
#include <Plexa/Accessibility.h>
#include <Plexa/PxGeometry.h>
#include <Plexa/WindowEvents.h>

namespace {

/// The structure's bounds at the start of a drag by the server, for as long as that lasts.
constexpr WindowProperty<Rect> kDragStartBounds { 'widb' };

Rect BoundsOfWindow(WindowRef inWindow, WindowRegionCode inCode)
{
    Rect bounds {};
    GetWindowBounds(inWindow, inCode, &bounds);
    return bounds;
}

/// Where the window's structure was when the record last heard from the server. The bounds that GetWindowBounds
/// answers follow the server at once, so by the time a drag's first notice is read they have moved on with it.
Rect RecordedStructureBounds(const WindowData* inWindow)
{
    const Point topLeft = ToSkPoint(inWindow->GetGlobalTopLeft());
    Rect bounds = BoundsOf(inWindow->GetStructureRegion());
    OffsetRect(&bounds, topLeft.h, topLeft.v);
    return bounds;
}

void NotifyWindowMoved(WindowRef inWindow)
{
    AXNotificationPxObjectNotify(KYSTR("AXWindowMoved"), reinterpret_cast<PxObjectRef>(inWindow), 0);
}

OwnedRegion ToLegacyRegion(DwSRegionObj inRegion)
{
    OwnedRegion region;
    if (inRegion != nullptr)
        NativeRegionToKivRegion(inRegion, region);
    return region;
}

void RepaintExposed(WindowData* inWindow, RgnHandle inDirty)
{
    if (!PX_CHECK_AS(!EmptyRgn(inDirty), "not EmptyRgn( dirtyRgn )"))
        return;
    if (!inWindow->IsComposited())
        return PaintOne(inWindow->GetWindowRef(), inDirty);

    PxRect bounds = ToPxRect(BoundsOf(inDirty));
    PxRectConvert(&bounds, kPxSpacePixel, nullptr, kPxSpaceWindow, inWindow->GetWindowRef());
    inWindow->GetStructureControl()->InvalidateSubtree(bounds);
}

void SendMovedEvent(WindowRef inWindow, Point inDistance)
{
    Rect content = BoundsOfWindow(inWindow, kWindowContentRgn);
    const Rect structure = BoundsOfWindow(inWindow, kWindowStructureRgn);
    Rect oldContent = content;
    Rect oldStructure = structure;
    OffsetRect(&oldContent, -inDistance.h, -inDistance.v);
    OffsetRect(&oldStructure, -inDistance.h, -inDistance.v);
    SendBoundsChangeEvent(
        inWindow, true, &oldContent, nullptr, &content, &oldStructure, &structure, kWindowBoundsChangeUserDrag);
}

}

void HandleWindowExposed(const DwSEventRecord* inRecord)
{
    WindowData* window = GetWindowObjectFromPlatformWindow(inRecord->window);
    if (window == nullptr)
        return;

    const DwSConnectionID connection = GetDwSConnectionID();
    PX_REQUIRE_AS(connection != kDwSNullConnectionID, "connectionID != 0", nullptr);
    OwnedServerRegion visible;
    OwnedServerRegion dirty;
    DwSLockWindowVisibleRegion(connection, inRecord->window, visible.Out());
    const bool hasDirty = DwSGetWindowDirtyRegion(connection, inRecord->window, dirty.Out()) == kDwSErrorSuccess;
    const OwnedRegion visibleRegion = ToLegacyRegion(visible);
    GlobalToWindowRegion(window, visibleRegion);
    SyncWindowVisibleRegion(window, visibleRegion);
    DwSClearWindowDirtyRegion(connection, inRecord->window);
    DwSUnlockWindowVisibleRegion(connection, inRecord->window);
    if (hasDirty)
        RepaintExposed(window, ToLegacyRegion(dirty));
}

void HandleWindowMoved(const DwSEventRecord* inRecord)
{
    WindowData* data = GetWindowObjectFromPlatformWindow(inRecord->window);
    if (data == nullptr || !SkIsPortBuffered(data->GetGrafPort()))
        return;

    const WindowRef window = data->GetWindowRef();
    bool didMove = false;
    SyncWindowDataWithDwAfterMove(data, &didMove);

    // A drag is announced once, when it ends.
    if (didMove && IsValidWindowPtr(window) && !kDragStartBounds.Get(window))
        NotifyWindowMoved(window);
}

void HandleWindowWillMove(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef");
    SendSimpleWindowEvent(data, kEventWindowDragStarted, kEventTargetSendToAllHandlers);
    if (IsValidWindowPtr(inWindow))
        kDragStartBounds.Set(inWindow, RecordedStructureBounds(data));
}

void HandleWindowMoveCompleted(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef");
    SendSimpleWindowEvent(data, kEventWindowDragCompleted, kEventTargetSendToAllHandlers);
    const auto start = IsValidWindowPtr(inWindow) ? kDragStartBounds.Get(inWindow) : std::nullopt;
    if (!start)
        return;

    kDragStartBounds.Remove(inWindow);
    const Rect end = BoundsOfWindow(inWindow, kWindowStructureRgn);
    if (!EqualRect(&*start, &end))
        NotifyWindowMoved(inWindow);
}

OSStatus SyncWindowDataWithDwAfterMove(WindowData* inWindow, bool* outDidMove)
{
    const PxPoint topLeft = GetUnscaledServerBounds(inWindow).origin;
    const Point whole = ToSkPoint(topLeft);
    if (!inWindow->IsComposited() && !inWindow->HasFeature(kWindowUsesLocalCoordinates)) {
        PlexkitSetPortOrigin(inWindow->GetStructurePort(), whole.h, whole.v);
        inWindow->SyncControlBounds();
    }

    const PxPoint old = inWindow->GetGlobalTopLeft();
    const Point distance = ToSkPoint({ topLeft.x - old.x, topLeft.y - old.y });
    const bool didMove = distance.h != 0 || distance.v != 0;
    if (outDidMove != nullptr)
        *outDidMove = didMove;
    if (!didMove)
        return noErr;

    inWindow->SetGlobalTopLeft(topLeft);
    if (!inWindow->IsBackedByView()) {
        const SavedPort saved(inWindow->GetGrafPort());
        inWindow->MoveResizeRgns(whole.h, whole.v, 0, 0, false);
    }
    SendMovedEvent(inWindow->GetWindowRef(), distance);
    return noErr;
}

OSStatus _SyncWindowWithDwAfterMove(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    return SyncWindowDataWithDwAfterMove(data, nullptr);
}
PX_CATCH(memFullErr)
