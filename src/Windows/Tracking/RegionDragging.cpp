// Dragging the grey outline of a region with the mouse, in the current port.

#include "Events/Tracking/MouseTracking.h"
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

/// What is on the screen of an outline. The pen inverts, so painting a pixel again erases it.
class DrawnOutline {
public:
    ~DrawnOutline() { Erase(); }

    void Show(RgnHandle inOutline)
    {
        XorRgn(fDrawn, inOutline, fDrawn);
        PaintRgn(fDrawn);
        CopyRgn(inOutline, fDrawn);
    }

    void Erase()
    {
        PaintRgn(fDrawn);
        SetEmptyRgn(fDrawn);
    }

private:
    const WorkRegion fDrawn;
};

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
std::optional<Point> ConstrainedDragRgn(Point inStart, RgnHandle ioOutline, const DragParams& inParams)
{
    const WorkRegion slopRgn;
    PX_REQUIRE_AS(slopRgn != nullptr, "slopRgn != nil", "ConstrainedDragRgn_CantGetSlopRgn", std::nullopt);
    const WorkRegion limitRgn;
    PX_REQUIRE_AS(limitRgn != nullptr, "limitRgn != nil", "ConstrainedDragRgn_CantGetLimitRgn", std::nullopt);
    CheckForScreenBits(inParams, limitRgn, slopRgn);
    if (GetCurrentEventButtonState() == 0)
        return std::nullopt;

    const TMouseCoalescer coalescer;
    DrawnOutline drawn;
    Point offset {};
    Point mouse {};
    GetMouse(&mouse);
    for (MouseTrackingResult result = 0;;) {
        const bool inside = PtInRgn(mouse, slopRgn);
        if (inside) {
            const Point pinned = PtInRgn(mouse, limitRgn) ? mouse : PinPtToRect(inParams.limitRect, mouse);
            const Point wanted = MakePoint(inParams.constraint != vAxisOnly ? pinned.h - inStart.h : 0,
                inParams.constraint != hAxisOnly ? pinned.v - inStart.v : 0);
            const Point step = MakePoint(wanted.h - offset.h, wanted.v - offset.v);
            OffsetRgn(ioOutline, step.h, step.v);
            offset = wanted;
            drawn.Show(ioOutline);
        } else {
            drawn.Erase();
        }
        if (inParams.action != nullptr)
            inParams.action();
        if (TrackMouseLocation(nullptr, &mouse, &result) != noErr || result == kMouseTrackingMouseUp)
            return inside ? std::optional(offset) : std::nullopt;
    }
}

}

SInt32 DragGrayRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction)
{
    PX_REQUIRE(inRegion != NULL && inLimit != NULL && inSlop != NULL, "exception_DragGrayRgn_InvalidParameter",
        kMouseUpOutOfSlop);
    const WorkRegion interior(inRegion);
    PX_REQUIRE_AS(
        interior != nullptr, "gLastDragRgn != NULL", "exception_DragGrayRgn_CannotGetWorkRegion", kMouseUpOutOfSlop);
    InsetRgn(interior, kRegionOutlineThickness, kRegionOutlineThickness);
    DiffRgn(inRegion, interior, inRegion);

    PenState savedPen {};
    GetPenState(&savedPen);
    const ScopeExit restorePen([&] { SetPenState(&savedPen); });
    PenSize(1, 1);
    PenMode(notPatXor);
    PenPat(&gWMGrayPattern);

    const std::optional<Point> offset = ConstrainedDragRgn(inStart, inRegion, { *inLimit, *inSlop, inAction, inAxis });
    return offset ? static_cast<SInt32>(PackPoint(*offset)) : kMouseUpOutOfSlop;
}

SInt32 DragTheRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction)
{
    return DragGrayRgn(inRegion, inStart, inLimit, inSlop, inAxis, inAction);
}

DragGrayRgnUPP NewDragGrayRgnUPP(DragGrayRgnProcPtr inProc)
{
    return inProc;
}

void DisposeDragGrayRgnUPP(DragGrayRgnUPP) { }

void InvokeDragGrayRgnUPP(DragGrayRgnUPP inUPP)
{
    inUPP();
}
