// The display scale factor, and conversion between coordinate spaces by way of screen pixels.
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"

#include "Support/CallGuard.h"
#include "Support/DisplayScale.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Views.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

// Convert hands the source text to one side and the destination text to the other, so a report
// tells which window failed to answer. Views and the direct callers of ScaleOf use the third text.
constexpr char kSourceModeText[] =
    PX_REPORT_PREFIX "PxWindowGetScaleMode( (WindowRef)inSourceObject, &mode, &factor ) == 0 ";
constexpr char kDestModeText[] =
    PX_REPORT_PREFIX "PxWindowGetScaleMode( (WindowRef)inDestObject, &mode, &factor ) == 0 ";
constexpr char kWindowModeText[] = PX_REPORT_PREFIX "PxWindowGetScaleMode( window, &mode, &factor ) == 0 ";

struct WindowScale {
    PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
    float factor = 1;
};

/// A window that does not answer counts as unscaled.
WindowScale ScaleOf(WindowRef inWindow, const char* inReportText = kWindowModeText)
{
    WindowScale scale;
    const OSStatus status =
        CheckStatus(PxWindowGetScaleMode(inWindow, &scale.mode, &scale.factor), inReportText, __FILE__, __LINE__);
    // A failed call may have filled in part of `scale`, so a fresh value is returned in its place.
    return status == noErr ? scale : WindowScale {};
}

PxPoint PixelTopLeftOf(WindowRef inWindow)
{
    // The bounds start at zero, so a call that writes nothing gives the screen's origin.
    PxRect bounds {};
    DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(inWindow), &bounds);
    return bounds.origin;
}

/// How a space lies on the screen's pixels: scaled, then moved.
struct Placement {
    // A size has no position, so it is only scaled and `origin` plays no part.
    void ToPixels(PxSize& ioSize) const { ioSize = { ioSize.width * factor, ioSize.height * factor }; }
    void FromPixels(PxSize& ioSize) const { ioSize = { ioSize.width / factor, ioSize.height / factor }; }
    void ToPixels(PxPoint& ioPoint) const
    {
        // Scale first, then move, because the origin is already in pixels. With factor 2 and
        // origin (100, 50), the point (10, 20) becomes (120, 90).
        ioPoint = { ioPoint.x * factor + origin.x, ioPoint.y * factor + origin.y };
    }
    void FromPixels(PxPoint& ioPoint) const
    {
        // The exact reverse: (120, 90) less (100, 50) is (20, 40), and halved it is (10, 20)
        // again. The factor must not be zero.
        ioPoint = { (ioPoint.x - origin.x) / factor, (ioPoint.y - origin.y) / factor };
    }
    void ToPixels(PxRect& ioRect) const
    {
        ToPixels(ioRect.origin);
        ToPixels(ioRect.size);
    }
    void FromPixels(PxRect& ioRect) const
    {
        FromPixels(ioRect.origin);
        FromPixels(ioRect.size);
    }

    // The defaults change nothing. The factor has to stay the first member, since `Placement {
    // factor }` and the returns in Place fill the members in order and leave the origin at zero
    // when it is not given.
    float factor = 1;
    PxPoint origin {};
};

/// One side of a conversion. The view is null unless the space is a view's.
struct Space {
    // The window of a view is asked of `view`, so `view` must be declared before `window`: members
    // are initialized in the order of their declaration, not of this list. For a space outside a
    // window the object is ignored, which lets ConvertSkPoint pass its window for both sides.
    Space(PxCoordinateSpace inKind, void* inObject)
        : kind(inKind)
        , view(inKind == kPxSpaceView ? static_cast<PxViewRef>(inObject) : nullptr)
        , window(inKind == kPxSpaceView      ? PxViewGetWindow(view)
                  : inKind == kPxSpaceWindow ? static_cast<WindowRef>(inObject)
                                             : nullptr)
    {
    }

    bool IsInWindow() const { return kind == kPxSpaceWindow || kind == kPxSpaceView; }

    Placement Place(const char* inReportText) const
    {
        // Outside a window the origin is the screen's. Device units are multiplied by the
        // display's factor, and the other kinds count as pixels already.
        if (!IsInWindow())
            return { kind == kPxSpaceDevice ? PxGetScaleFactor() : 1 };
        const auto [mode, factor] = ScaleOf(window, kind == kPxSpaceView ? kWindowModeText : inReportText);
        // In the remaining modes a window unit is taken as one pixel, whatever factor the window
        // reports.
        const bool isScaled = mode == kPxWindowScaleModeMagnified || mode == kPxWindowScaleModeFrameworkScaled;
        return { isScaled ? factor : 1, PixelTopLeftOf(window) };
    }

    PxCoordinateSpace kind;
    PxViewRef view;
    WindowRef window;
};

void ConvertBetweenViews(PxPoint& ioPoint, PxViewRef inSource, PxViewRef inDest)
{
    PxViewConvertPoint(&ioPoint, inSource, inDest);
}

void ConvertBetweenViews(PxRect& ioRect, PxViewRef inSource, PxViewRef inDest)
{
    PxViewConvertRect(&ioRect, inSource, inDest);
}

// Views have the units of their window.
void ConvertBetweenViews(PxSize&, PxViewRef, PxViewRef) { }

// Values pass from the source's units to screen pixels and from there to the destination's, so
// each space needs to know only its own placement. The geometry type selects the overloads, which
// is how a size escapes being moved.
template<typename Geometry>
void Convert(Geometry& ioValue, const Space& inSource, const Space& inDest)
{
    const bool involvesView = inSource.kind == kPxSpaceView || inDest.kind == kPxSpaceView;
    // Within one window the views convert directly, without a trip through pixels and its scaling
    // and rounding. The side that is a window has a null view, which stands for the window itself.
    if (involvesView && inSource.IsInWindow() && inDest.IsInWindow() && inSource.window == inDest.window) {
        ConvertBetweenViews(ioValue, inSource.view, inDest.view);
        return;
    }
    // A placement describes a window and not a view, so a view's value must be in window
    // coordinates before it is scaled.
    if (inSource.kind == kPxSpaceView)
        ConvertBetweenViews(ioValue, inSource.view, nullptr);
    // For example, device (110, 70) on a display of factor 2 is pixel (220, 140). In a magnified
    // window of factor 2 whose top left is pixel (100, 40), that is (60, 50).
    inSource.Place(kSourceModeText).ToPixels(ioValue);
    inDest.Place(kDestModeText).FromPixels(ioValue);
    // The value is now in the destination window's coordinates, and the last step takes it into
    // the view.
    if (inDest.kind == kPxSpaceView)
        ConvertBetweenViews(ioValue, nullptr, inDest.view);
}

void ConvertSkPoint(Point* ioPoint, PxCoordinateSpace inSource, PxCoordinateSpace inDest, WindowRef inWindow = nullptr)
{
    // The work is done on a floating-point copy, so the pixel values in between are not cut to 16
    // bits. Only the final result is.
    PxPoint point = ToPxPoint(*ioPoint);
    PxPointConvert(&point, inSource, inWindow, inDest, inWindow);
    *ioPoint = ToSkPoint(point);
}

/// The top left of the window's structure, or why it cannot be read.
OSStatus GetStructureTopLeft(WindowRef inWindow, Point& outTopLeft)
{
    Rect bounds {};
    PX_PROPAGATE(GetWindowBounds(inWindow, kWindowStructureRgn, &bounds));
    // Reached only when the bounds were read, so on an error the output keeps what the caller put
    // there.
    outTopLeft = TopLeftOf(bounds);
    return noErr;
}

/// Moves a region by the window's top left, or by its negation.
OSStatus OffsetRegionByTopLeft(WindowRef inWindow, RgnHandle ioRgn, SInt16 inSign)
{
    Point topLeft {};
    PX_PROPAGATE(GetStructureTopLeft(inWindow, topLeft));
    // The sign is 1 toward global and -1 toward window coordinates. For a top left of h 30 and v
    // 80, -1 offsets by -30 and -80.
    OffsetRgn(ioRgn, static_cast<SInt16>(inSign * topLeft.h), static_cast<SInt16>(inSign * topLeft.v));
    return SkError();
}

OSStatus OffsetPointByTopLeft(WindowRef inWindow, PxPoint* ioPt, SInt16 inSign)
{
    Point topLeft {};
    PX_PROPAGATE(GetStructureTopLeft(inWindow, topLeft));
    // Window units are added as they are. Neither the display's factor nor the window's scale mode
    // enters here, in contrast to PxPointConvert.
    PxPointOffset(ioPt, inSign * topLeft.h, inSign * topLeft.v);
    return noErr;
}

/// The local coordinates of the top left of the port's window.
Point WindowOriginIn(CGrafPtr inPort)
{
    Rect bounds {};
    // The null window makes the call look up the port's own. For pixel map bounds that begin at
    // (-100, -50) and a window at pixel (100, 50), the result is (0, 0), and local and window
    // coordinates agree.
    GetWindowRelativePixMapBounds(nullptr, inPort, &bounds);
    return TopLeftOf(bounds);
}

Point Negated(Point inPoint)
{
    return MakePoint(-inPoint.h, -inPoint.v);
}

void OffsetUnlessWideOpen(Rect* ioRect, Point inDistance)
{
    // Moving a wide-open rectangle would take its edges off the coordinate limits, and it would no
    // longer pass for wide open.
    if (!PlexkitIsRectWideOpen(ioRect))
        OffsetRect(ioRect, inDistance.h, inDistance.v);
}

void OffsetUnlessWideOpen(RgnHandle ioRegion, Point inDistance)
{
    // Only the bounds are tested, so a region with holes also stays put if its bounds are wide
    // open.
    if (const Rect bounds = BoundsOf(ioRegion); !PlexkitIsRectWideOpen(&bounds))
        OffsetRgn(ioRegion, inDistance.h, inDistance.v);
}

}

float PxGetScaleFactor()
try {
    return DisplayScaleFactor();
}
PX_CATCH(float {})

void PxPointConvert(PxPoint* ioPoint, PxCoordinateSpace inSourceSpace, void* inSourceObject,
    PxCoordinateSpace inDestSpace, void* inDestObject)
try {
    Convert(*ioPoint, { inSourceSpace, inSourceObject }, { inDestSpace, inDestObject });
}
PX_CATCH()

void PxRectConvert(PxRect* ioRect, PxCoordinateSpace inSourceSpace, void* inSourceObject, PxCoordinateSpace inDestSpace,
    void* inDestObject)
try {
    Convert(*ioRect, { inSourceSpace, inSourceObject }, { inDestSpace, inDestObject });
}
PX_CATCH()

void PxSizeConvert(PxSize* ioSize, PxCoordinateSpace inSourceSpace, void* inSourceObject, PxCoordinateSpace inDestSpace,
    void* inDestObject)
try {
    // Only the factors of the two spaces matter for a size; where their windows lie has no effect.
    Convert(*ioSize, { inSourceSpace, inSourceObject }, { inDestSpace, inDestObject });
}
PX_CATCH()

void PlexkitDeviceToPixelPxPoint(PxPoint* ioPt)
{
    // Neither side has a window, so this only multiplies by the display's factor: at factor 2,
    // (10, 20) becomes (20, 40). PlexkitPixelToDevicePxPoint divides by it.
    PxPointConvert(ioPt, kPxSpaceDevice, nullptr, kPxSpacePixel, nullptr);
}

void PlexkitPixelToDevicePxPoint(PxPoint* ioPt)
{
    PxPointConvert(ioPt, kPxSpacePixel, nullptr, kPxSpaceDevice, nullptr);
}

void PlexkitDeviceToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    // The window's own scale and position apply here besides the display's factor, so the result
    // changes when the window moves.
    PxPointConvert(ioPt, kPxSpaceDevice, nullptr, kPxSpaceWindow, inWindow);
}

void PlexkitWindowToDevicePxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    PxPointConvert(ioPt, kPxSpaceWindow, inWindow, kPxSpaceDevice, nullptr);
}

void PlexkitWindowToDevicePxRect(WindowRef inWindow, PxRect* ioRect)
{
    PxRectConvert(ioRect, kPxSpaceWindow, inWindow, kPxSpaceDevice, nullptr);
}

void PlexkitPixelToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    PxPointConvert(ioPt, kPxSpacePixel, nullptr, kPxSpaceWindow, inWindow);
}

void PlexkitDeviceToPixelPxRect(PxRect* ioRect)
{
    PxRectConvert(ioRect, kPxSpaceDevice, nullptr, kPxSpacePixel, nullptr);
}

void PlexkitWindowToPixelPxRect(WindowRef inWindow, PxRect* ioRect)
{
    PxRectConvert(ioRect, kPxSpaceWindow, inWindow, kPxSpacePixel, nullptr);
}

void PlexkitPixelToPoint(Point* ioPt)
{
    // At factor 1 the point is not touched at all.
    if (const float factor = PxGetScaleFactor(); factor != 1)
        *ioPt = ToSkPoint({ ioPt->h / factor, ioPt->v / factor });
}

void PlexkitPixelToPointPxRect(PxRect* ioRect)
{
    // The test also guards the rounding: at factor 1 a rectangle with fractions keeps them. At
    // factor 2, origin (3, 3) and size (5, 5) give (1.5, 1.5) and (2.5, 2.5), and the integral
    // rectangle around that has origin (1, 1) and size (3, 3).
    if (const float factor = PxGetScaleFactor(); factor != 1) {
        Placement { factor }.FromPixels(*ioRect);
        *ioRect = DwRectIntegral(*ioRect);
    }
}

OSStatus PlexkitWindowToGlobalPxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    return OffsetPointByTopLeft(inWindow, ioPt, 1);
}

OSStatus PlexkitGlobalToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    return OffsetPointByTopLeft(inWindow, ioPt, -1);
}

OSStatus PlexkitWindowToGlobalRegion(WindowRef inWindow, RgnHandle ioRgn)
{
    return OffsetRegionByTopLeft(inWindow, ioRgn, 1);
}

OSStatus PlexkitGlobalToWindowRegion(WindowRef inWindow, RgnHandle ioRgn)
{
    return OffsetRegionByTopLeft(inWindow, ioRgn, -1);
}

OSStatus PlexkitWindowToGlobalPxRectScaled(WindowRef inWindow, PxRect* ioRect)
{
    // The move must come before the scaling, as the top left is in unscaled units. For a top left
    // of (100, 50) and factor 1.5, a 20 by 20 rectangle at (10, 10) moves to (110, 60) and then
    // becomes 30 by 30 at (165, 90).
    PX_PROPAGATE(PlexkitWindowToGlobalPxPoint(inWindow, &ioRect->origin));
    // A magnified window is left unscaled here, though Space::Place does apply its factor.
    if (const WindowScale scale = ScaleOf(inWindow); scale.mode == kPxWindowScaleModeFrameworkScaled) {
        Placement { scale.factor }.ToPixels(*ioRect);
        *ioRect = DwRectIntegral(*ioRect);
    }
    return noErr;
}

void PlexkitDwWindowLocationToWindowPxPoint(WindowRef inWindow, PxPoint* ioPt)
{
    // Only the scale is taken out. The point is already relative to the window, so no origin is
    // subtracted, and in other modes it stays unchanged.
    if (const WindowScale scale = ScaleOf(inWindow); scale.mode == kPxWindowScaleModeFrameworkScaled)
        Placement { scale.factor }.FromPixels(*ioPt);
}

void PlexkitWindowToGlobalPoint(WindowRef inWindow, Point* ioPt)
{
    // Global means device units here, so the scale factors count, unlike in
    // PlexkitWindowToGlobalPxPoint.
    ConvertSkPoint(ioPt, kPxSpaceWindow, kPxSpaceDevice, inWindow);
}

void PlexkitGlobalToWindowPoint(WindowRef inWindow, Point* ioPt)
{
    ConvertSkPoint(ioPt, kPxSpaceDevice, kPxSpaceWindow, inWindow);
}

void PlexkitDeviceToPixelSkPoint(Point* ioPt)
{
    ConvertSkPoint(ioPt, kPxSpaceDevice, kPxSpacePixel);
}

void PlexkitPixelToDeviceSkPoint(Point* ioPt)
{
    ConvertSkPoint(ioPt, kPxSpacePixel, kPxSpaceDevice);
}

void PlexkitPixelToDeviceSkRect(Rect* ioRect)
{
    PxRect rect = ToPxRect(*ioRect);
    // The division can leave fractions, and rounding outward keeps the whole area covered: at
    // factor 2, edges 3 and 6 become 1.5 and 3, stored as 1 and 3.
    PxRectConvert(&rect, kPxSpacePixel, nullptr, kPxSpaceDevice, nullptr);
    *ioRect = ToSkRect(DwRectIntegral(rect));
}

void PlexkitWindowToGlobalRect(WindowRef inWindow, Rect* ioRect)
{
    const CGrafPtr port = GetWindowPort(inWindow);
    // Local coordinates are the step between the two, so the order is fixed: the second call
    // expects a rectangle that is already local to the same port.
    PlexkitWindowToLocalRect(port, ioRect);
    SkLocalToGlobalRect(port, ioRect);
}

void PlexkitGlobalToWindowRect(WindowRef inWindow, Rect* ioRect)
{
    const CGrafPtr port = GetWindowPort(inWindow);
    PlexkitLocalToWindowRect(port, SkGlobalToLocalRect(port, ioRect));
}

void PlexkitWindowToLocalPoint(CGrafPtr inPort, Point* ioPt)
{
    // A point has no wide-open form, so it is offset without a test.
    AddPt(WindowOriginIn(inPort), ioPt);
}

void PlexkitLocalToWindowPoint(CGrafPtr inPort, Point* ioPt)
{
    SubPt(WindowOriginIn(inPort), ioPt);
}

void PlexkitWindowToLocalRect(CGrafPtr inPort, Rect* ioRect)
{
    OffsetUnlessWideOpen(ioRect, WindowOriginIn(inPort));
}

void PlexkitLocalToWindowRect(CGrafPtr inPort, Rect* ioRect)
{
    // The shared helper only adds, so the way back passes the negated origin.
    OffsetUnlessWideOpen(ioRect, Negated(WindowOriginIn(inPort)));
}

void PlexkitWindowToLocalRegion(CGrafPtr inPort, RgnHandle ioRegion)
{
    OffsetUnlessWideOpen(ioRegion, WindowOriginIn(inPort));
}

void PlexkitLocalToWindowRegion(CGrafPtr inPort, RgnHandle ioRegion)
{
    OffsetUnlessWideOpen(ioRegion, Negated(WindowOriginIn(inPort)));
}

Boolean PlexkitIsRectWideOpen(const Rect* inBounds)
{
    // The near edges may lie beyond the least coordinate, but the far edges must equal the
    // greatest one. All four have to hold, so a rectangle that is open on three sides is still
    // offset.
    return inBounds->left <= kSkMinCoordinate && inBounds->top <= kSkMinCoordinate
        && inBounds->right == kSkMaxCoordinate && inBounds->bottom == kSkMaxCoordinate;
}

Boolean PlexkitIsRectWideOpen(const DwRect* inBounds)
{
    return DwRectGetMinX(*inBounds) <= kSkMinCoordinate && DwRectGetMinY(*inBounds) <= kSkMinCoordinate
        && DwRectGetMaxX(*inBounds) == kSkMaxCoordinate && DwRectGetMaxY(*inBounds) == kSkMaxCoordinate;
}

void GetWindowRelativePixMapBounds(WindowRef inWindow, CGrafPtr inPort, Rect* outRect)
{
    *outRect = (**GetPortPixMap(inPort)).bounds;
    // Buffered and offscreen ports keep their pixel map's bounds as they are, with no window
    // position added. The output is already filled in at this point.
    if (SkIsPortBuffered(inPort) || IsPortOffscreen(inPort))
        return;
    // If the port has no window either, the bounds likewise stay unmoved.
    if (const WindowRef window = inWindow != nullptr ? inWindow : GetWindowFromPort(inPort)) {
        const Point origin = ToSkPoint(PixelTopLeftOf(window));
        OffsetRect(outRect, origin.h, origin.v);
    }
}
