// Where a window and its parts are, and the conversions between its coordinate spaces.

#include "Windows/Source/WindowBounds.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaPixels.h>

#include <algorithm>

namespace {

Point ServerTopLeft(WindowData* inWindow)
{
    Rect bounds {};
    GetPlatformWindowBoundsAsSkRect(inWindow, &bounds);
    return TopLeftOf(bounds);
}

/// Where the origin of window space is in the port.
Point WindowOriginInPort(WindowData* inWindow, GrafPtr inPort)
{
    Rect bounds {};
    GetWindowRelativePixMapBounds(inWindow->GetWindowRef(), inPort, &bounds);
    return TopLeftOf(bounds);
}

Point PixMapTopLeft(GrafPtr inPort)
{
    Rect bounds {};
    return TopLeftOf(*GetPixBounds(GetPortPixMap(inPort), &bounds));
}

void OffsetRegionBack(RgnHandle ioRegion, Point inOffset)
{
    OffsetRgn(ioRegion, static_cast<SInt16>(-inOffset.h), static_cast<SInt16>(-inOffset.v));
}

}

OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode inRegionCode, Rect* outBounds)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", paramErr);
    PX_REQUIRE(outBounds != NULL, "InvalidOutput", paramErr);

    if (inRegionCode == kWindowGlobalPortRgn) {
        GetWindowGlobalBounds(inWindow, outBounds);
        return noErr;
    }
    if (inRegionCode == kWindowContentRgn && data->IsBackedByView() && PX_CHECK(data->GetContentControl() != NULL)) {
        *outBounds = ToSkRect(data->GetContentControl()->GetFrame());
        PlexkitWindowToGlobalRect(inWindow, outBounds);
        return noErr;
    }

    *outBounds = {};
    const WorkRegion workRgn;
    PX_REQUIRE(workRgn != NULL, "CannotAllocateRgn", memFullErr);
    PX_PROPAGATE(GetWindowRegion(inWindow, inRegionCode, workRgn));
    *outBounds = BoundsOf(workRgn);
    return noErr;
}
PX_CATCH(memFullErr)

void GetWindowGlobalBounds(WindowRef inWindow, Rect* outBounds)
{
    *outBounds = {};
    WindowData* const data = GetWindowData(inWindow);
    if (data == nullptr)
        return;

    // The port counts its global coordinates in points whatever the window's scale, so nothing is unscaled here.
    const CGrafPtr port = data->GetGrafPort();
    SkLocalToGlobalRect(port, GetPortBounds(port, outBounds));
}

namespace {

/// The structure that the definition gives the window as it is now, in global coordinates.
Rect ExpandedStructureBoundsOf(WindowData* inWindow)
{
    const WorkRegion structure;
    if (structure == nullptr || GetWindowDefinitionRegion(inWindow, kWindowStructureRgn, structure) != noErr)
        return StructureBoundsOf(inWindow->GetWindowRef());
    if (inWindow->HasFeature(kWindowUsesLocalCoordinates) && !EmptyRgn(structure))
        PlexkitWindowToGlobalRegion(inWindow->GetWindowRef(), structure);
    return BoundsOf(structure);
}

}

OSStatus GetWindowStructureWidths(WindowRef inWindow, Rect* outRect)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowStructureWidths_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outRect != NULL, "exception_GetWindowStructureWidths_InvalidRect", paramErr);
    if (data->IsBackedByView()) {
        *outRect = data->GetFrameMetrics();
        return noErr;
    }

    const bool wasCollapsed = data->IsCollapsed();
    data->SetCollapsed(false);
    // The kept structure of a collapsed window is the frame that its definition gives it while collapsed.
    const Rect structure = wasCollapsed ? ExpandedStructureBoundsOf(data) : StructureBoundsOf(inWindow);
    const Rect port = GlobalPortBoundsOf(inWindow);
    data->SetCollapsed(wasCollapsed);

    // An empty structure, as a hidden window without a buffer has until it is shown, or a window of no height or
    // width has, is only a place: measured against the port the frame would come out negative. A frame is never
    // thinner than nothing.
    const auto width = [](int inWidth) { return std::max(inWidth, 0); };
    *outRect = MakeRect(width(port.left - structure.left), width(port.top - structure.top),
        width(structure.right - port.right), width(structure.bottom - port.bottom));
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsWindowCollapsed(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowCollapsed_InvalidWindowPtr", false);
    return data->IsCollapsed();
}
PX_CATCH(false)

bool CheckWindowPosition(WindowRef inWindow, SInt16 inCheck, bool inEntirelyOnScreen)
{
    static constexpr WindowRegionCode kRegions[] = { kWindowStructureRgn, kWindowDragRgn, kWindowContentRgn };

    const WorkRegion checkRgn;
    PX_REQUIRE(checkRgn != NULL, "exception_CheckWindowPosition_CannotAllocateCheckRgn", true);
    if (PX_CHECK_AS(inCheck >= kCheckStructure && inCheck <= kCheckContent, "false"))
        GetWindowRegion(inWindow, kRegions[inCheck], checkRgn);

    (inEntirelyOnScreen ? DiffRgn : SectRgn)(checkRgn, GetGrayRgn(), checkRgn);
    return static_cast<bool>(EmptyRgn(checkRgn)) == inEntirelyOnScreen;
}

void SetPortBounds(GrafPtr inPort, const Rect* inBounds)
{
    const SavedPort savedPort(inPort);
    if (!SkIsPortBuffered(inPort))
        MovePortTo(inBounds->left, inBounds->top);
    const Point size = SizeOf(*inBounds);
    PortSize(size.h, size.v);
    ClipRect(&kWideOpenRect);
}

void LocalToWindowPoint(WindowData*, GrafPtr inPort, Point* ioPoint)
{
    SubPt(PixMapTopLeft(inPort), ioPoint);
}

void WindowToLocalPoint(WindowData*, GrafPtr inPort, Point* ioPoint)
{
    AddPt(PixMapTopLeft(inPort), ioPoint);
}

void LocalToWindowRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion)
{
    OffsetRegionBack(ioRegion, WindowOriginInPort(inWindow, inPort));
}

void WindowToLocalRegion(WindowData* inWindow, GrafPtr inPort, RgnHandle ioRegion)
{
    const Point origin = WindowOriginInPort(inWindow, inPort);
    OffsetRgn(ioRegion, origin.h, origin.v);
}

void GlobalToWindowRegion(WindowData* inWindow, RgnHandle ioRegion)
{
    OffsetRegionBack(ioRegion, ServerTopLeft(inWindow));
}

void WindowToGlobalRegion(WindowData* inWindow, RgnHandle ioRegion)
{
    const Point topLeft = ServerTopLeft(inWindow);
    OffsetRgn(ioRegion, topLeft.h, topLeft.v);
}
