// The outline is a server window of that shape, which is made once and kept.

#include "Windows/Tracking/TrackingOutline.h"

#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>

namespace {

constexpr float kOutlineGray = 0.35f;

DwSWindowID sOutlineWindow = kDwSNullWindowID;
bool sOutlineWindowVisible = false;

void AddFrameOf(WindowData* inWindow, WindowRegionCode inCode, RgnHandle ioOutline)
{
    const WorkRegion frame;
    GetWindowDefinitionRegion(inWindow, inCode, frame);
    const WorkRegion interior(frame.Get());
    InsetRgn(interior, 1, 1);
    DiffRgn(frame, interior, frame);
    UnionRgn(ioOutline, frame, ioOutline);
}

void GetWindowStructureAtLocation(WindowData* inWindow, const Rect& inStructure, RgnHandle outOutline)
{
    const Rect content = WithoutFrame(inStructure, inWindow->GetFrameMetrics());
    if (GetWindowDefinitionGrowImageRegion(inWindow, &content, outOutline) == noErr)
        return;

    // A definition takes the window's size from its port.
    const CGrafPtr port = inWindow->GetGrafPort();
    Rect portBounds {};
    const Point oldSize = SizeOf(*GetPortBounds(port, &portBounds));
    PlexkitSetPortSize(port, SizeOf(content).h, SizeOf(content).v);
    SetEmptyRgn(outOutline);
    AddFrameOf(inWindow, kWindowStructureRgn, outOutline);
    // Only resizing tracks by outline, and a resize outline always traces the content edge too.
    if (!inWindow->IsCollapsed())
        AddFrameOf(inWindow, kWindowContentRgn, outOutline);
    PlexkitSetPortSize(port, oldSize.h, oldSize.v);

    Point offset = TopLeftOf(inStructure);
    SubPt(TopLeftOf(BoundsOf(outOutline)), &offset);
    OffsetRgn(outOutline, offset.h, offset.v);
}

OSStatus CreateOutlineWindow(DwSConnectionID inConnection, DwSRegionObj inShape)
{
    Owned<DwSRegionObj, DwSReleaseRegion> empty;
    PX_TRY(DwSNewEmptyRegion(empty.Out()), "exception_GetDwSOutlineWindow_CannotCreateEmptyRegion");
    const UInt32 noTags = 0;
    PX_TRY(DwSNewWindowWithOpaqueShape(inConnection, kDwSNonRetainedBackingType, 0, 0, inShape, empty,
               kDwSToolboxWindowFlag | kDwSSolidFillWindowFlag | kDwSLegacyShadowFlag, &noTags, kDwSNumBitsInMask,
               &sOutlineWindow),
        "exception_GetDwSOutlineWindow_CannotCreateWindow");
    DwSSetWindowAutofill(inConnection, sOutlineWindow, true);
    DwSSetWindowAutofillColor(inConnection, sOutlineWindow, kOutlineGray, kOutlineGray, kOutlineGray);
    // The server keeps the pixels of every window and never asks one to redraw what was uncovered, so it has no such
    // notices to switch off for the outline.
    return noErr;
}

}

void DisplayOutlineWindow(WindowData* inWindow, const Rect& inStructure)
{
    const WorkRegion outline;
    GetWindowStructureAtLocation(inWindow, inStructure, outline);
    const Owned<DwSRegionObj, DwSReleaseRegion> shape(KivRegionToNativeRegion(outline));
    if (!PX_CHECK(shape != NULL))
        return;

    const DwSConnectionID connection = GetDwSConnectionID();
    if (sOutlineWindow != kDwSNullWindowID)
        DwSSetWindowShape(connection, sOutlineWindow, 0, 0, shape);
    else if (CreateOutlineWindow(connection, shape) != noErr)
        return;

    if (!std::exchange(sOutlineWindowVisible, true)) {
        // The outline is kept for the life of the process, but each tracked window may stand at a level of its own.
        DwSSetWindowLevel(connection, sOutlineWindow, GetWindowLevelFromWindow(inWindow));
        DwSOrderWindow(connection, sOutlineWindow, kDwSOrderAbove, inWindow->GetPlatformWindow());
    }
}

void EraseOutlineWindow()
{
    if (PX_CHECK(sOutlineWindowVisible))
        DwSOrderWindow(GetDwSConnectionID(), sOutlineWindow, kDwSOrderOut, kDwSNullWindowID);
    sOutlineWindowVisible = false;
}
