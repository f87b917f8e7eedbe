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

// Scrolls part of a window by copying its pixels within the port, then accounts for everything the
// copy could not supply. The requested region is cut down to what is visible, and from that to the
// pixels whose destination also lies inside it. After the copy, the uncovered rest is handed to
// the caller, erased or invalidated as the options ask, and an update already pending in the area
// is shifted along with the pixels. The order matters: failures before the copy return with the
// pixels in place, while later ones invalidate the whole visible area.
constexpr ScrollWindowOptions kKnownOptions = kScrollWindowInvalidate | kScrollWindowEraseToPortBackground;

// Checks only the edge that leads in the direction of travel. The sums are 32 bits wide, so 30000
// + 10000 is compared as 40000 instead of wrapping in a 16-bit coordinate.
bool StaysInPlane(SInt32 inStart, SInt32 inEnd, SInt32 inDistance)
{
    if (inDistance < 0)
        return inStart + inDistance >= kSkMinCoordinate;
    return inEnd + inDistance <= kSkMaxCoordinate;
}

/// The first failure of a run of region calls: each call leaves only its own status for SkError.
class RegionCalls {
public:
    /// Notes the status of the region call just made.
    void Note()
    {
        // Once a failure is held, SkError is not consulted again, so a later success cannot hide
        // it. Note has to follow its region call before another call replaces the status.
        if (fStatus == noErr)
            fStatus = SkError();
    }
    OSStatus Status() const { return fStatus; }

private:
    OSStatus fStatus = noErr;
};

// Intersects the request with the port's visible region and then its clip, reusing one scratch
// region for both. Pixels outside either are neither copied nor overwritten.
void CalcVisibleScrollRegion(CGrafPtr inPort, RgnHandle inRegion, RgnHandle outVisible, RegionCalls& ioCalls)
{
    const WorkRegion limit;
    SectRgn(inRegion, GetPortVisibleRegion(inPort, limit), outVisible);
    ioCalls.Note();
    SectRgn(outVisible, GetPortClipRegion(inPort, limit), outVisible);
    ioCalls.Note();
}

bool DisplayColorTablesMatch(GDHandle inFirst, GDHandle inSecond)
{
    // The seed identifies a colour table's contents, so equal seeds spare a comparison of the
    // entries.
    const auto seedOf = [](GDHandle inDevice) { return (*(*(*inDevice)->gdPMap)->pmTable)->ctSeed; };
    return seedOf(inFirst) == seedOf(inSecond);
}

/// Takes away the pixels that would land on a screen where they stand for other colours.
void RemoveInexactMoves(CGrafPtr inPort, RgnHandle ioMove, Point inDistance, RegionCalls& ioCalls)
{
    // Screen rectangles are global, so the region is converted for the comparison and converted
    // back at the end for the copy within the port.
    SkLocalToGlobalRegion(inPort, ioMove);
    for (GDHandle from = DMGetFirstScreenDevice(true); from != nullptr; from = DMGetNextScreenDevice(from, true)) {
        for (GDHandle to = DMGetFirstScreenDevice(true); to != nullptr; to = DMGetNextScreenDevice(to, true)) {
            if (to == from || DisplayColorTablesMatch(from, to))
                continue;
            // Moving the target screen back by the distance shows which source pixels would land
            // on it. With screens at 0..1000 and 1000..2000 and a distance of 10, the target
            // becomes 990..1990, and 990..1000 is taken out. Those pixels are not copied, so their
            // destination counts as uncovered.
            const Rect crossing = Intersection((*from)->gdRect, MovedBy((*to)->gdRect, -inDistance.h, -inDistance.v));
            DiffRgn(ioMove, OwnedRegion(crossing), ioMove);
            ioCalls.Note();
        }
    }
    SkGlobalToLocalRegion(inPort, ioMove);
}

/// Afterwards the region is where the moved pixels are. Answers the failure that left the pixels where they were.
OSStatus ScrollScreenRegion(CGrafPtr inPort, RgnHandle ioMove, Point inDistance)
{
    RegionCalls calls;
    RemoveInexactMoves(inPort, ioMove, inDistance, calls);
    PX_PROPAGATE(calls.Status());
    // With nothing to copy the region stays empty, and the caller then finds the whole visible
    // area uncovered.
    if (EmptyRgn(ioMove))
        return noErr;

    const Rect source = BoundsOf(ioMove);
    const Rect destination = MovedBy(source, inDistance.h, inDistance.v);
    // The source bounds are taken before this shift; afterwards the region lies at the
    // destination, where it serves as the mask of the copy.
    OffsetRgn(ioMove, inDistance.h, inDistance.v);

    const SavedPort savedPort(inPort);
    const StSaveColorPenState savedColors;
    // CopyBits tints with the current port's colours, so black on white is needed to keep the
    // pixels unchanged.
    ForeColor(blackColor);
    BackColor(whiteColor);
    const BitMap* const bits = GetPortBitMapForCopyBits(inPort);
    CopyBits(bits, bits, &source, &destination, srcCopy, IsRegionRectangular(ioMove) ? nullptr : ioMove);
    return SkError();
}

/// The update that was pending in the area goes with its pixels; a failure leaves it where it was.
OSStatus MovePendingUpdate(WindowData* inWindow, RgnHandle inScrolled, Point inDistance)
{
    RegionCalls calls;
    const WorkRegion pending(inWindow->GetUpdateRegion());
    calls.Note();
    PX_REQUIRE(pending != NULL, "exception_ScrollWindowRegion_NewRgn_windowUpdateRgn", memFullErr);
    WindowToLocalRegion(inWindow, inWindow->GetGrafPort(), pending);
    // Both regions are in the port's local coordinates by now, so they can be intersected.
    SectRgn(pending, inScrolled, pending);
    calls.Note();
    PX_TRY(calls.Status(), "exception_ScrollWindowRegion_GetWindowRegion");
    if (EmptyRgn(pending))
        return noErr;

    const WorkRegion moved(pending.Get());
    calls.Note();
    PX_REQUIRE(moved != NULL, "exception_ScrollWindowRegion_NewRgn_windowUpdateRgn", memFullErr);
    OffsetRgn(moved, inDistance.h, inDistance.v);
    // Whatever the shift carries out of the scrolled area is dropped.
    SectRgn(moved, inScrolled, moved);
    calls.Note();
    PX_TRY(calls.Status(), "exception_ScrollWindowRegion_NewRgn_windowUpdateRgn");
    // The old place must be validated before the new one is invalidated, because they can overlap.
    // An update at 20..40 moved by 10 belongs at 30..50; in the reverse order, validating 20..40
    // would leave just 40..50.
    PX_PROPAGATE(ValidWindowRgn(inWindow->GetWindowRef(), pending));
    return InvalWindowRgn(inWindow->GetWindowRef(), moved);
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
    // A scroll that would leave the coordinate plane ends here with noErr and moves nothing.
    PX_REQUIRE(StaysInPlane(bounds.left, bounds.right, inH) && StaysInPlane(bounds.top, bounds.bottom, inV),
        "exception_ScrollWindowRegion_ScrollingOutsideSkCoordinatePlane", noErr);

    const CGrafPtr port = data->GetGrafPort();
    const Point distance = MakePoint(inH, inV);
    RegionCalls calls;
    const WorkRegion visible;
    PX_REQUIRE(visible != NULL, "exception_ScrollWindowRegion_NewRgn_visScrollRgn", memFullErr);
    CalcVisibleScrollRegion(port, inRegion, visible, calls);
    PX_TRY(calls.Status(), "exception_ScrollWindowRegion_NewRgn_visScrollRgn");

    // Only what is still inside the area afterwards is moved, so nothing beside it is overwritten.
    const WorkRegion moved(visible.Get());
    calls.Note();
    PX_REQUIRE(moved != NULL, "exception_ScrollWindowRegion_NewRgn_tempRgn", memFullErr);
    // Shifting back by the distance and intersecting finds the pixels that stay inside. For a
    // visible area of 0..100 scrolled by 10, the shifted copy is -10..90 and the result 0..90,
    // which the copy then puts at 10..100.
    OffsetRgn(moved, static_cast<SInt16>(-inH), static_cast<SInt16>(-inV));
    SectRgn(moved, visible, moved);
    calls.Note();
    const WorkRegion uncovered;
    PX_REQUIRE(uncovered != NULL, "exception_ScrollWindowRegion_NewRgn_redrawRgn", memFullErr);
    PX_TRY(calls.Status(), "exception_ScrollWindowRegion_NewRgn_tempRgn");
    PX_TRY(ScrollScreenRegion(port, moved, distance), "exception_ScrollWindowRegion_ScrollScreenRegionFailed");

    // From here the pixels have moved: should the rest fail, the whole area is to be drawn again.
    const auto redrawAll = [&](OSStatus inStatus) {
        // The outcome of this call is dropped so that the caller gets the failure that led here.
        InvalWindowRgn(inWindow, visible);
        return inStatus;
    };
    // The moved region now lies at the destination, so in the example above 0..10 remains.
    DiffRgn(visible, moved, uncovered);
    calls.Note();
    if (outUncovered != nullptr) {
        CopyRgn(uncovered, outUncovered);
        calls.Note();
    }
    if (calls.Status() != noErr)
        return redrawAll(calls.Status());
    if (const OSStatus status = MovePendingUpdate(data, visible, distance); status != noErr)
        return redrawAll(status);

    if ((inOptions & kScrollWindowEraseToPortBackground) != 0) {
        const SavedPort savedPort(port);
        EraseRgn(uncovered);
    }
    // Without an output region the caller cannot learn what to redraw, so the area is invalidated
    // even if the option is not set.
    if (outUncovered == nullptr || (inOptions & kScrollWindowInvalidate) != 0)
        return InvalWindowRgn(inWindow, uncovered);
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
    // A missing rectangle is passed on as a null region, so that ScrollWindowRegion rejects it
    // with paramErr.
    return ScrollWindowRegion(
        inWindow, inRect != nullptr ? scrollRegion.Get() : nullptr, inH, inV, inOptions, outUncovered);
}
PX_CATCH(memFullErr)
