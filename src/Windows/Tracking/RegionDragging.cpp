// Dragging the grey outline of a region with the mouse, in the current port.

#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WorkRegions.h"
#include "Windows/Tracking/Pinning.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Application.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Windows.h>

#include <optional>
#include <utility>

namespace {

constexpr Pattern gWMGrayPattern { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };
constexpr SInt16 kRegionOutlineThickness = 2;
constexpr SInt16 kDesktopMargin = 4;

struct DragParams {
    Rect limitRect;
    Rect slopRect;
    DragGrayRgnUPP action;
    SInt16 constraint;
};

enum : SInt16 {
    kDrawFirstOutline = 0,
    kDrawMovedOutline = 1,
    kEraseOutline = 2,
};

/// Draws the outline in one of the states above, given the offset so far; false stops the drag.
using DragRgnDrawProcPtr = bool (*)(RgnHandle inOutline, Point* ioOffset, const DragParams& inParams, SInt16 inState);

/// What is on the screen of the outline while a drag runs, null otherwise.
RgnHandle gLastDragRgn = nullptr;

/// The pen inverts, so painting a pixel again erases it.
bool DrawGrayRegionProc(RgnHandle inOutline, Point*, const DragParams&, SInt16 inState)
{
    switch (inState) {
    case kDrawFirstOutline: PaintRgn(inOutline); break;
    case kEraseOutline:
        PaintRgn(gLastDragRgn);
        SetEmptyRgn(gLastDragRgn);
        return true;
    default:
        XorRgn(gLastDragRgn, inOutline, gLastDragRgn);
        PaintRgn(gLastDragRgn);
        break;
    }
    CopyRgn(inOutline, gLastDragRgn);
    return true;
}

void CheckForScreenBits(const DragParams& inParams, RgnHandle outLimit, RgnHandle outSlop)
{
    if (IsLimitWholeScreen(inParams.limitRect)) {
        CopyRgn(GetGrayRgn(), outSlop);
        InsetRgn(outSlop, kDesktopMargin, kDesktopMargin);
        CopyRgn(outSlop, outLimit);
    } else {
        RectRgn(outLimit, &inParams.limitRect);
        RectRgn(outSlop, &inParams.slopRect);
    }
}

/// The offset, if the button is released inside the slop region.
std::optional<Point> ConstrainedDragRgn(
    Point inStart, RgnHandle ioOutline, const DragParams& inParams, DragRgnDrawProcPtr inDraw)
{
    const WorkRegion slopRgn;
    PX_REQUIRE_AS(slopRgn != nullptr, "slopRgn != nil", "ConstrainedDragRgn_CantGetSlopRgn", std::nullopt);
    const WorkRegion limitRgn;
    PX_REQUIRE_AS(limitRgn != nullptr, "limitRgn != nil", "ConstrainedDragRgn_CantGetLimitRgn", std::nullopt);
    CheckForScreenBits(inParams, limitRgn, slopRgn);
    if (GetCurrentEventButtonState() == 0)
        return std::nullopt;

    const TMouseCoalescer coalescer;
    Point offset {};
    if (!inDraw(ioOutline, &offset, inParams, kDrawFirstOutline))
        return offset;
    bool inside = true;
    Point mouse {};
    GetMouse(&mouse);
    for (MouseTrackingResult result = 0;;) {
        bool goOn = true;
        if (!PtInRgn(mouse, slopRgn)) {
            if (std::exchange(inside, false))
                goOn = inDraw(ioOutline, &offset, inParams, kEraseOutline);
        } else {
            const bool cameBack = !std::exchange(inside, true);
            const Point pinned = PtInRgn(mouse, limitRgn) ? mouse : PinPtToRect(inParams.limitRect, mouse);
            const Point wanted = MakePoint(inParams.constraint != vAxisOnly ? pinned.h - inStart.h : 0,
                inParams.constraint != hAxisOnly ? pinned.v - inStart.v : 0);
            const Point step = MakePoint(wanted.h - offset.h, wanted.v - offset.v);
            OffsetRgn(ioOutline, step.h, step.v);
            offset = wanted;
            if (cameBack || step.h != 0 || step.v != 0)
                goOn = inDraw(ioOutline, &offset, inParams, kDrawMovedOutline);
        }
        if (inParams.action != nullptr)
            inParams.action();
        if (!goOn)
            return inside ? std::optional(offset) : std::nullopt;
        if (TrackMouseLocation(nullptr, &mouse, &result) != noErr || result == kMouseTrackingMouseUp) {
            if (inside)
                inDraw(ioOutline, &offset, inParams, kEraseOutline);
            return inside ? std::optional(offset) : std::nullopt;
        }
    }
}

}

SInt32 DragGrayRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction)
try {
    PX_REQUIRE(inRegion != NULL && inLimit != NULL && inSlop != NULL, "exception_DragGrayRgn_InvalidParameter",
        kMouseUpOutOfSlop);
    // The last drawn outline serves first to cut the region's interior out.
    const WorkRegion lastDrawn(inRegion);
    PX_REQUIRE_AS(
        lastDrawn != nullptr, "gLastDragRgn != NULL", "exception_DragGrayRgn_CannotGetWorkRegion", kMouseUpOutOfSlop);
    InsetRgn(lastDrawn, kRegionOutlineThickness, kRegionOutlineThickness);
    DiffRgn(inRegion, lastDrawn, inRegion);
    SetEmptyRgn(lastDrawn);

    PenState savedPen {};
    GetPenState(&savedPen);
    const ScopeExit restorePen([&] { SetPenState(&savedPen); });
    PenSize(1, 1);
    PenMode(notPatXor);
    PenPat(&gWMGrayPattern);

    // Whatever way the drag ends, no outline stays on the screen.
    gLastDragRgn = lastDrawn;
    const ScopeExit endDrag([] {
        PaintRgn(gLastDragRgn);
        gLastDragRgn = nullptr;
    });
    const std::optional<Point> offset =
        ConstrainedDragRgn(inStart, inRegion, { *inLimit, *inSlop, inAction, inAxis }, DrawGrayRegionProc);
    return offset ? static_cast<SInt32>(PackPoint(*offset)) : kMouseUpOutOfSlop;
}
PX_CATCH(kMouseUpOutOfSlop)

SInt32 DragTheRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction)
try {
    return DragGrayRgn(inRegion, inStart, inLimit, inSlop, inAxis, inAction);
}
PX_CATCH(kMouseUpOutOfSlop)

DragGrayRgnUPP NewDragGrayRgnUPP(DragGrayRgnProcPtr inProc)
{
    return inProc;
}

void DisposeDragGrayRgnUPP(DragGrayRgnUPP) { }

void InvokeDragGrayRgnUPP(DragGrayRgnUPP inUPP)
{
    inUPP();
}
