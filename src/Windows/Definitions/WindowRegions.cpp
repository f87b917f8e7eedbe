// A window's structure and content regions: asking the definition for them, passing them on, and handing them out.

#include "Controls/Source/ViewClassSupport.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Definitions/DrawerWindowDef.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowPorts.h"
#include "Windows/Source/WorkRegions.h"

#include <Plexa/WindowGeometry.h>

#include <algorithm>
#include <cstdio>

namespace {

/// The bounds of the two regions, in the definition's coordinates.
struct RegionBounds {
    Rect structure;
    Rect content;
};

/// Asks the definition for one of the window's regions. A region that memory is too short for leaves the window its
/// last one: an empty structure would take the window off the screen.
void FetchRegion(WindowData* ioWindow, WindowRegionCode inCode, RgnHandle ioRegion)
{
    const WorkRegion fetched;
    if (fetched != nullptr && GetWindowDefinitionRegion(ioWindow, inCode, fetched) != memFullErr)
        CopyRgn(fetched, ioRegion);
}

/// Leaves the window's regions relative to the top left of its structure.
RegionBounds FetchRegions(WindowData* ioWindow)
{
    FetchRegion(ioWindow, kWindowStructureRgn, ioWindow->GetStructureRegion());
    FetchRegion(ioWindow, kWindowContentRgn, ioWindow->GetContentRegion());
    if (dynamic_cast<DrawerWindowDef*>(ioWindow) != nullptr) {
        ioWindow->SetServerClip(
            GetWindowDefinitionRegion(ioWindow, kWindowServerClipRgn, ioWindow->GetServerClipRegion()) == noErr);
    }

    const RegionBounds bounds { BoundsOf(ioWindow->GetStructureRegion()), BoundsOf(ioWindow->GetContentRegion()) };
    const Point offset = MakePoint(-bounds.structure.left, -bounds.structure.top);
    OffsetRgn(ioWindow->GetStructureRegion(), offset.h, offset.v);
    OffsetRgn(ioWindow->GetContentRegion(), offset.h, offset.v);
    if (ioWindow->HasServerClip())
        OffsetRgn(ioWindow->GetServerClipRegion(), offset.h, offset.v);
    return bounds;
}

void MoveTopLeft(WindowData* ioWindow, float inDX, float inDY)
{
    PxPoint topLeft = ioWindow->GetGlobalTopLeft();
    ioWindow->SetGlobalTopLeft(*PxPointOffset(&topLeft, inDX, inDY));
}

/// An application may take the frame off a window that does not composite, by answering with equal regions, and put
/// it back. Returns true when the root view has just grown its frame again.
bool FollowFramelessState(WindowData* ioWindow)
{
    PxView* const root = ioWindow->GetStructureControl();
    if (!PX_CHECK(root != nullptr))
        return false;

    const RgnHandle structure = ioWindow->GetStructureRegion();
    if (!EmptyRgn(structure) && EqualRgn(structure, ioWindow->GetContentRegion())) {
        SetViewData<Boolean>(root->GetControlRef(), kFrameViewIsFramelessTag, true);
        return false;
    }

    Boolean wasFrameless = false;
    GetViewData(root->GetControlRef(), kFrameViewIsFramelessTag, &wasFrameless);
    PxView* const content = wasFrameless ? ioWindow->GetContentControl() : nullptr;
    if (content == nullptr)
        return false;

    const PxSize size = content->GetFrame().size;
    SetViewData<Boolean>(root->GetControlRef(), kFrameViewIsFramelessTag, false);
    MoveTopLeft(ioWindow, -content->GetFrame().origin.x, -content->GetFrame().origin.y);
    PxViewFrameMetrics metrics {};
    root->GetFrameMetrics(&metrics);
    root->SetFrame(DwRectMake(0, 0, size.width + ToCoordinate(metrics.left + metrics.right),
        size.height + ToCoordinate(metrics.top + metrics.bottom)));
    return true;
}

Rect SubstituteForEmptyContent(WindowData* ioWindow)
{
    Rect bounds {};
    if (const PxView* const content = ioWindow->IsBackedByView() ? ioWindow->GetContentControl() : nullptr) {
        bounds = ToSkRect(content->GetFrame());
        RectRgn(ioWindow->GetContentRegion(), &bounds);
    } else {
        GetWindowGlobalBounds(ioWindow->GetWindowRef(), &bounds);
        // An empty region keeps only its place, which the definition gave in its own coordinates: it is put where
        // the port is, relative to the window like the other cached regions, or it would be offset a second time
        // when it is handed out.
        const RgnHandle region = ioWindow->GetContentRegion();
        SetEmptyRgn(region);
        OffsetRgn(region, bounds.left, bounds.top);
        GlobalToWindowRegion(ioWindow, region);
    }
    return bounds;
}

Rect FrameMetricsOf(const RegionBounds& inBounds)
{
    const auto& [structure, content] = inBounds;
    return MakeRect(std::max(content.left - structure.left, 0), std::max(content.top - structure.top, 0),
        std::max(structure.right - content.right, 0), std::max(structure.bottom - content.bottom, 0));
}

void RecalculateRegions(WindowData* ioWindow, bool inKeepTopLeft)
{
    const bool backedByView = ioWindow->IsBackedByView();
    RegionBounds bounds = FetchRegions(ioWindow);
    // A frame that comes back has moved the window by its thickness already; moving it again for the change of the
    // metrics would move the content.
    const bool isFramedAgain = backedByView && !ioWindow->IsComposited() && FollowFramelessState(ioWindow);
    if (isFramedAgain)
        bounds = FetchRegions(ioWindow);
    if (EmptyRect(&bounds.content))
        bounds.content = SubstituteForEmptyContent(ioWindow);

    const Rect previous = ioWindow->GetFrameMetrics();
    const Rect metrics = FrameMetricsOf(bounds);
    ioWindow->SetFrameMetrics(metrics);
    if (backedByView && !inKeepTopLeft && !isFramedAgain)
        MoveTopLeft(ioWindow, previous.left - metrics.left, previous.top - metrics.top);

    const Point topLeft = backedByView ? ToSkPoint(ioWindow->GetGlobalTopLeft()) : TopLeftOf(bounds.structure);
    if (backedByView || !ioWindow->HasFeature(kWindowUsesLocalCoordinates))
        PlexkitSetPortOrigin(ioWindow->GetStructurePort(), topLeft.h, topLeft.v);
    ResetPlatformWindowShape(ioWindow, topLeft.h, topLeft.v);
    SyncStructurePort(ioWindow);
    ioWindow->SyncControlBounds();
}

void ClearRegions(WindowData* ioWindow)
{
    for (const RgnHandle region :
        { ioWindow->GetStructureRegion(), ioWindow->GetContentRegion(), ioWindow->GetServerClipRegion() }) {
        if (region != nullptr)
            SetEmptyRgn(region);
    }
    ioWindow->SetFrameMetrics({});
}

/// A null port asks for global coordinates.
OSStatus CopyCachedRegion(WindowData* inWindow, RgnHandle inCached, GrafPtr inLocalTo, RgnHandle outRegion)
{
    CopyRgn(inCached, outRegion);
    PX_PROPAGATE(SkError());
    if (inLocalTo != nullptr)
        WindowToLocalRegion(inWindow, inLocalTo, outRegion);
    else
        WindowToGlobalRegion(inWindow, outRegion);
    return SkError();
}

OSStatus GetPortRegion(WindowData* inWindow, GrafPtr inLocalTo, RgnHandle outRegion)
{
    Rect bounds {};
    GetWindowGlobalBounds(inWindow->GetWindowRef(), &bounds);
    RectRgn(outRegion, &bounds);
    if (inLocalTo != nullptr) {
        GlobalToWindowRegion(inWindow, outRegion);
        WindowToLocalRegion(inWindow, inLocalTo, outRegion);
    }
    return noErr;
}

}

OSStatus CalculateWindowRegions(WindowData* inWindow, bool inKeepTopLeft)
{
    if (!PX_CHECK(inWindow != nullptr))
        return noErr;
    static const bool sTraces = PlexkitGetEnvironmentVariable(KYSTR("PlexaWindowTrace")) != 0;
    if (sTraces)
        std::printf("Plexa: %s\n", "CalculateWindowRegions");

    if (inWindow->IsVisible() || inWindow->IsBuffered())
        RecalculateRegions(inWindow, inKeepTopLeft);
    else
        ClearRegions(inWindow);

    inWindow->CalculateVisibleRegion();
    StateChangedWindowDefinition(inWindow, kWindowStateStructureChanged);
    SyncPlatformWindowAsyncDragRegion(inWindow);
    inWindow->ValidateStructure();
    return noErr;
}

OSStatus GetWindowRegion(WindowRef inWindow, WindowRegionCode inRegionCode, RgnHandle ioRegion)
try {
    PX_REQUIRE_WINDOW(window, inWindow, "exception_GetWindowRegion_InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE(ioRegion != NULL, "exception_GetWindowRegion_nilWinRgn", paramErr);

    const bool local = (inRegionCode & kWindowLocalRgnMask) != 0;
    const auto code = static_cast<WindowRegionCode>(inRegionCode & ~kWindowLocalRgnMask);
    const GrafPtr structurePort = local ? window->GetStructurePort() : nullptr;
    const GrafPtr drawingPort = local ? window->GetGrafPort() : nullptr;
    const SavedPort saved(window->GetStructurePort());
    switch (code) {
    case kWindowStructureRgn: return CopyCachedRegion(window, window->GetStructureRegion(), structurePort, ioRegion);
    case kWindowContentRgn: return CopyCachedRegion(window, window->GetContentRegion(), structurePort, ioRegion);
    case kWindowUpdateRgn: return CopyCachedRegion(window, window->GetUpdateRegion(), drawingPort, ioRegion);
    case kWindowGlobalPortRgn: return GetPortRegion(window, drawingPort, ioRegion);
    }

    const bool answerIsRelative = window->IsBackedByView() || window->HasFeature(kWindowUsesLocalCoordinates);
    const OSStatus status = GetWindowDefinitionRegion(window, code, ioRegion);
    if (status == noErr && answerIsRelative && !local && !EmptyRgn(ioRegion))
        return PlexkitWindowToGlobalRegion(inWindow, ioRegion);
    return status;
}
PX_CATCH(memFullErr)
