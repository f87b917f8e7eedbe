// Scrolling the pixels of a window's port, and its pending update with them.

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>

namespace {

constexpr ScrollWindowOptions kKnownOptions = kScrollWindowInvalidate | kScrollWindowEraseToPortBackground;

bool StaysInPlane(SInt32 inStart, SInt32 inEnd, SInt32 inDistance)
{
    if (inDistance < 0)
        return inStart + inDistance >= kSkMinCoordinate;
    return inEnd + inDistance <= kSkMaxCoordinate;
}

void CalcVisibleScrollRegion(CGrafPtr inPort, RgnHandle inRegion, RgnHandle outVisible)
{
    const WorkRegion limit;
    SectRgn(inRegion, GetPortVisibleRegion(inPort, limit), outVisible);
    SectRgn(outVisible, GetPortClipRegion(inPort, limit), outVisible);
}

bool DisplayColorTablesMatch(GDHandle inFirst, GDHandle inSecond)
{
    const auto seedOf = [](GDHandle inDevice) { return (*(*(*inDevice)->gdPMap)->pmTable)->ctSeed; };
    return seedOf(inFirst) == seedOf(inSecond);
}

/// Takes away the pixels that would land on a screen where they stand for other colours.
void RemoveInexactMoves(CGrafPtr inPort, RgnHandle ioMove, Point inDistance)
{
    SkLocalToGlobalRegion(inPort, ioMove);
    for (GDHandle from = DMGetFirstScreenDevice(true); from != nullptr; from = DMGetNextScreenDevice(from, true)) {
        for (GDHandle to = DMGetFirstScreenDevice(true); to != nullptr; to = DMGetNextScreenDevice(to, true)) {
            if (to == from || DisplayColorTablesMatch(from, to))
                continue;
            const Rect crossing = Intersection((*from)->gdRect, MovedBy((*to)->gdRect, -inDistance.h, -inDistance.v));
            DiffRgn(ioMove, OwnedRegion(crossing), ioMove);
        }
    }
    SkGlobalToLocalRegion(inPort, ioMove);
}

/// Afterwards the region is where the moved pixels are.
void ScrollScreenRegion(CGrafPtr inPort, RgnHandle ioMove, Point inDistance)
{
    RemoveInexactMoves(inPort, ioMove, inDistance);
    if (EmptyRgn(ioMove))
        return;

    const Rect source = BoundsOf(ioMove);
    const Rect destination = MovedBy(source, inDistance.h, inDistance.v);
    OffsetRgn(ioMove, inDistance.h, inDistance.v);

    const SavedPort savedPort(inPort);
    const StSaveColorPenState savedColors;
    ForeColor(blackColor);
    BackColor(whiteColor);
    const BitMap* const bits = GetPortBitMapForCopyBits(inPort);
    CopyBits(bits, bits, &source, &destination, srcCopy, IsRegionRectangular(ioMove) ? nullptr : ioMove);
}

void MovePendingUpdate(WindowData* inWindow, RgnHandle inScrolled, Point inDistance)
{
    const WorkRegion pending(inWindow->GetUpdateRegion());
    WindowToLocalRegion(inWindow, inWindow->GetGrafPort(), pending);
    SectRgn(pending, inScrolled, pending);
    if (EmptyRgn(pending))
        return;

    ValidWindowRgn(inWindow->GetWindowRef(), pending);
    OffsetRgn(pending, inDistance.h, inDistance.v);
    SectRgn(pending, inScrolled, pending);
    InvalWindowRgn(inWindow->GetWindowRef(), pending);
}

}

OSStatus ScrollWindowRegion(WindowRef inWindow, RgnHandle inRegion, SInt16 inH, SInt16 inV,
    ScrollWindowOptions inOptions, RgnHandle outUncovered)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ScrollWindowRegion_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(inRegion != NULL, "exception_ScrollWindowRegion_nilBounds", paramErr);
    PX_REQUIRE(inH != 0 || inV != 0, "exception_ScrollWindowRegion_NoScrollDistance", paramErr);
    PX_REQUIRE((inOptions & ~kKnownOptions) == 0, "exception_ScrollWindowRegion_InvalidOptions", paramErr);
    const Rect bounds = BoundsOf(inRegion);
    PX_REQUIRE(StaysInPlane(bounds.left, bounds.right, inH) && StaysInPlane(bounds.top, bounds.bottom, inV),
        "exception_ScrollWindowRegion_ScrollingOutsideSkCoordinatePlane", noErr);

    const CGrafPtr port = data->GetGrafPort();
    const Point distance = MakePoint(inH, inV);
    const WorkRegion visible;
    PX_REQUIRE(visible != NULL, "exception_ScrollWindowRegion_NewRgn_visScrollRgn", memFullErr);
    CalcVisibleScrollRegion(port, inRegion, visible);

    // Only what is still inside the area afterwards is moved, so nothing beside it is overwritten.
    const WorkRegion moved(visible.Get());
    PX_REQUIRE(moved != NULL, "exception_ScrollWindowRegion_NewRgn_tempRgn", memFullErr);
    OffsetRgn(moved, static_cast<SInt16>(-inH), static_cast<SInt16>(-inV));
    SectRgn(moved, visible, moved);
    ScrollScreenRegion(port, moved, distance);

    const WorkRegion uncovered;
    PX_REQUIRE(uncovered != NULL, "exception_ScrollWindowRegion_NewRgn_redrawRgn", memFullErr);
    DiffRgn(visible, moved, uncovered);
    MovePendingUpdate(data, visible, distance);
    if (outUncovered != nullptr)
        CopyRgn(uncovered, outUncovered);

    if ((inOptions & kScrollWindowEraseToPortBackground) != 0) {
        const SavedPort savedPort(port);
        EraseRgn(uncovered);
    }
    if (outUncovered == nullptr || (inOptions & kScrollWindowInvalidate) != 0)
        InvalWindowRgn(inWindow, uncovered);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ScrollWindowRect(WindowRef inWindow, const Rect* inRect, SInt16 inH, SInt16 inV, ScrollWindowOptions inOptions,
    RgnHandle outUncovered)
try {
    const WorkRegion scrollRegion;
    PX_REQUIRE(scrollRegion != NULL, "exception_ScrollWindowRect_NewRgn_scrollRegion", memFullErr);
    if (inRect != nullptr)
        RectRgn(scrollRegion, inRect);
    return ScrollWindowRegion(
        inWindow, inRect != nullptr ? scrollRegion.Get() : nullptr, inH, inV, inOptions, outUncovered);
}
PX_CATCH(memFullErr)
