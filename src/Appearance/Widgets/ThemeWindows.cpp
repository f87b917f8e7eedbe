// Drawing, measuring and hit-testing window frames.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/ThemeWindowsInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Platform/KyString.h>

#include <cstdio>

/// A window is active or inactive, and nothing else.
#define PX_REQUIRE_WINDOW_STATE(state, result)                                                                         \
    PX_REQUIRE_AS(state.Validate(kThemeDrawStateBitInactive), "state.Validate( kThemeDrawStateBitInactive )",          \
        "InvalidState", result)
// The macro refers to inMetrics by name, so it fits only functions with a parameter called that.
// It has to stand before the first use of *inMetrics, which the classic calls copy into a
// PxThemeWindowDrawInfo.
#define PX_REQUIRE_METRICS(result) PX_REQUIRE(inMetrics != NULL, "InvalidMetrics", result)

namespace {

bool UsesUnrolledWindows()
{
    // The preference is read on the first call and the answer is kept for the life of the process,
    // so a change to it shows only after a restart. It also keeps the notice from being written
    // for each frame.
    static const bool sUseUnrolledWindows = [] {
        const bool unrolled = TBGetNumberPref(KYSTR("PlexkitUnrolledWindows"), 0) != 0;
        if (unrolled)
            std::fputs("PxThemeDrawWindowFrame drawing with unrolled primitives\n", stderr);
        return unrolled;
    }();
    return sUseUnrolledWindows;
}

// The PxTheme call and the classic ones all end here. inContRect is the window's content, and the
// frame is drawn around it. An argument that fails a check returns before anything is drawn or
// stored.
OSStatus _PxThemeDrawWindowFrameInternal(const DwRect* inContRect, const PxThemeWindowDrawInfo* inDrawInfo,
    const WindowTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData, DwContextRef inContext,
    PxThemeOrientation inOrientation, DwRect* outTitleRect)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inContRect);
    PX_REQUIRE_WINDOW_ATTRIBUTES("InvalidAttributes", paramErr);

    DwRect title {};
    OSStatus status;
    // Each renderer places the title in the space that it draws in: the frame routines with y up, the layouts with
    // y down. Where the caller's space is the other one, the title is mirrored into it.
    bool mirrorsTitle = false;
    if (UsesUnrolledWindows()) {
        // The flip must be in force while the frame is drawn, so it is held in a named local that
        // outlives the drawing call.
        const auto flipped = Flipped::Upward(inContext, inOrientation, *inContRect);
        status = DrawUnrolledWindowFrame(*inContRect, *inDrawInfo, inContext, &title);
        // The normal orientation has y down, while this renderer reports the title with y up. For
        // content from y 100 to 300, a title 22 high just above it lies at y 300 with y up, and at
        // y 78 once mirrored.
        mirrorsTitle = inOrientation == kPxThemeOrientationNormal;
    } else {
        const TThemeDrawState state(inDrawInfo->state);
        PX_REQUIRE_WINDOW_STATE(state, paramErr);
        const auto flipped = Flipped::Downward(inContext, inOrientation, *inContRect);
        // The title callback and its data go to this renderer alone; DrawUnrolledWindowFrame has
        // no parameter for them.
        status = DataEngine::DrawWindowFrame(
            *inContRect, *inDrawInfo, state.IsActive(), inTitleProc, inTitleData, inContext, &title);
        mirrorsTitle = inOrientation != kPxThemeOrientationNormal;
    }
    // An untitled window's title has no width but a place all the same; only an all-zero one is none.
    if (mirrorsTitle && !DwRectEqualToRect(title, DwRectZero))
        title = Box(title).MirroredIn(*inContRect);
    // The title is stored whatever the status is. After a failed drawing it holds what the
    // renderer had set by then, or all zeros if it set nothing.
    StoreIfWanted(outTitleRect, title);
    return status;
}

// Does the checks and the query but leaves the region alone when a check fails, so that
// _PxThemeGetWindowShapeInternal can empty it in one place. The caller must have ruled out a null
// inDrawInfo, since the attribute check already reads through it.
OSStatus FillWindowRegion(
    const DwRect* inContRect, const PxThemeWindowDrawInfo* inDrawInfo, WindowRegionCode inCode, RgnHandle outRegion)
{
    PX_REQUIRE_RECT(inContRect);
    PX_REQUIRE_WINDOW_ATTRIBUTES("InvalidAtrributes", paramErr);
    // This code is turned down before the state is looked at and without asking the engine, so an
    // invalid state goes unreported for it.
    if (inCode == kWindowServerClipRgn)
        return errWindowRegionCodeInvalid;
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE_WINDOW_STATE(state, paramErr);
    return DataEngine::GetWindowRegion(*inContRect, *inDrawInfo, state.IsActive(), inCode, outRegion);
}

OSStatus _PxThemeGetWindowShapeInternal(
    const DwRect* inContRect, const PxThemeWindowDrawInfo* inDrawInfo, WindowRegionCode inCode, RgnHandle outRegion)
{
    PX_REQUIRE_INFO(inDrawInfo);
    // The handle is checked before anything else can fail, because the failure path below empties
    // the region through it.
    PX_REQUIRE(outRegion != NULL, "InvalidRegion", paramErr);
    const OSStatus status = FillWindowRegion(inContRect, inDrawInfo, inCode, outRegion);
    // A failed query leaves an empty region rather than stale contents. The exception is
    // kWindowServerClipRgn, where the caller's region stays as it was. The code is tested along
    // with the status, so the same error for another code still empties the region.
    if (status != noErr && !(inCode == kWindowServerClipRgn && status == errWindowRegionCodeInvalid))
        SetEmptyRgn(outRegion);
    return status;
}

// Reduces the set of regions under a point to one code. Regions can overlap, so the order of the
// table is the priority: a set with both the close box and the drag region gives the close box.
WindowRegionCode RegionCodeOfHit(UInt32 inRegionSet, ThemeWindowAttributes inAttributes, bool inActive)
{
    // A row whose needs is 0 applies to every window. For the others one shared bit is enough, so
    // a window that zooms in just one direction still has a zoom box.
    constexpr struct {
        LayoutRegion region;
        WindowRegionCode code;
        ThemeWindowAttributes needs;
    } kElements[] = {
        { kLayoutWindowGrow, kWindowGrowRgn, 0 },
        { kLayoutWindowTitleText, kWindowTitleTextRgn, 0 },
        { kLayoutWindowCloseBox, kWindowCloseBoxRgn, kThemeWindowAttrCloseBox },
        { kLayoutWindowZoomBox, kWindowZoomBoxRgn, kThemeWindowAttrAnyZoom },
        { kLayoutWindowCollapseBox, kWindowCollapseBoxRgn, kThemeWindowAttrCollapseBox },
        { kLayoutWindowExtraWidget, kWindowExtraWidgetRgn, kThemeWindowAttrExtraWidget },
        { kLayoutRegionContent, kWindowContentRgn, 0 },
        { kLayoutWindowToolbarButton, kWindowToolbarButtonRgn, kThemeWindowAttrToolbarButton },
        { kLayoutWindowDrag, kWindowDragRgn, 0 },
    };
    // In an inactive window the title text is no target of its own. With its bit gone, a point
    // there falls through to a later row, such as the drag region.
    if (!inActive)
        inRegionSet &= ~RegionMask(kLayoutWindowTitleText);
    // The first region found in the set ends the search even if the window lacks that widget. A
    // set with the zoom box and the drag region, for a window without zoom attributes, therefore
    // gives kWindowStructureRgn and not kWindowDragRgn.
    for (const auto& element : kElements) {
        if ((inRegionSet & RegionMask(element.region)) != 0)
            return element.needs == 0 || (inAttributes & element.needs) != 0 ? element.code
                                                                             : WindowRegionCode { kWindowStructureRgn };
    }
    return kWindowStructureRgn;
}

// Packs the loose arguments of the classic calls into the form that the PxTheme functions take.
// Nothing is checked here; state and attributes are judged by the function that receives the
// result. Empty metrics give a title height and width of 0.
PxThemeWindowDrawInfo WindowInfo(ThemeWindowType inFlavor, ThemeDrawState inState, const ThemeWindowMetrics& inMetrics,
    ThemeWindowAttributes inAttributes)
{
    return { 0, inState, inFlavor, inAttributes, static_cast<float>(inMetrics.titleHeight),
        static_cast<float>(inMetrics.titleWidth) };
}

auto FrameDrawing(
    const Rect* inContentRect, PxThemeWindowDrawInfo inInfo, WindowTitleDrawingXUPP inTitleProc, PxRefCon inTitleData)
{
    // The info is captured by value because the parameter is gone by the time the lambda runs. Of
    // the content rectangle only the pointer is captured, so the caller's Rect must still exist
    // then.
    return [=](DwContextRef inContext) {
        return _PxThemeDrawWindowFrameInternal(RectToDwRect(inContentRect), &inInfo, inTitleProc, inTitleData,
            inContext, kPxThemeOrientationNormal, nullptr);
    };
}

}

OSStatus PxThemeDrawWindowFrame(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation, PxRect* outTitleRect)
try {
    return _PxThemeDrawWindowFrameInternal(inContentRect, inInfo, {}, {}, inContext, inOrientation, outTitleRect);
}
// The whole body is a function try block, and this gives the result for a call that threw, so that
// the exception does not reach the caller. The calls that return a Boolean give false instead.
PX_CATCH(memFullErr)

OSStatus DrawThemeWindowFrame(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, WindowTitleDrawingUPP inTitleProc,
    PxRefCon inTitleData)
try {
    PX_REQUIRE_METRICS(paramErr);
    // WindowTitleDrawingXUPP takes either kind of title callback, each in a member of its own.
    // This call fills classic, and _DrawThemeWindowFrameWithContext fills withContext; the
    // initializer must name the member that matches the callback's signature.
    return DrawInPort(FrameDrawing(inContentRect, WindowInfo(inFlavor, inState, *inMetrics, inAttributes),
        { .classic = inTitleProc }, inTitleData));
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeWindowFrameWithContext(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes,
    WindowTitleDrawingWithContextUPP inTitleProc, PxRefCon inTitleData, DwContextRef inContext)
try {
    PX_REQUIRE_METRICS(paramErr);
    return DrawInPortContext(inContext,
        FrameDrawing(inContentRect, WindowInfo(inFlavor, inState, *inMetrics, inAttributes),
            { .withContext = inTitleProc }, inTitleData));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeModelessDialogFrame(const Rect* inRect, ThemeDrawState inState)
try {
    // The frame is that of a movable dialog with no attributes, zero title metrics and no title
    // callback, so the caller supplies just a rectangle and a state.
    return DrawInPort(FrameDrawing(inRect, WindowInfo(kThemeMovableDialogWindow, inState, {}, 0), {}, {}));
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetWindowShape(const PxRect* inContentRect, const PxThemeWindowDrawInfo* inDrawInfo,
    WindowRegionCode inRegionCode, PxShapeRef* outShape)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    // The lambda captures by reference, so it may run only while this call is on the stack. Its
    // status reports whether the region was filled.
    return CreateShapeFromRegion(outShape, [&](RgnHandle inRegion) {
        return _PxThemeGetWindowShapeInternal(inContentRect, inDrawInfo, inRegionCode, inRegion);
    });
}
PX_CATCH(memFullErr)

OSStatus GetThemeWindowRegion(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, WindowRegionCode inRegionCode,
    RgnHandle outRegion)
try {
    PX_REQUIRE_METRICS(paramErr);
    const auto info = WindowInfo(inFlavor, inState, *inMetrics, inAttributes);
    return _PxThemeGetWindowShapeInternal(RectToDwRect(inContentRect), &info, inRegionCode, outRegion);
}
PX_CATCH(memFullErr)

Boolean PxThemeGetWindowRegionHit(const PxRect* inContRect, const PxThemeWindowDrawInfo* inDrawInfo,
    const PxPoint* inPoint, WindowRegionCode* outRegionHit)
try {
    PX_REQUIRE(inDrawInfo != NULL, "InvalidDrawInfo", false);
    PX_REQUIRE_AS(IsValidDwRect(inContRect), "VALID_DwRECT( inContRect )", "InvalidRect", false);
    PX_REQUIRE(inPoint != NULL && outRegionHit != NULL, "InvalidPtr", false);
    // This reads inDrawInfo, so it has to follow the null check above.
    PX_REQUIRE_WINDOW_ATTRIBUTES("InvalidAttributes", false);
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE_WINDOW_STATE(state, false);

    *outRegionHit = 0;
    UInt32 regions = 0;
    // The structure bit decides whether the point is on the window at all. Without it the call
    // returns false and leaves the 0 stored above, whatever other bits are set; a rejected
    // argument or state leaves the caller's value untouched.
    if (DataEngine::GetWindowRegionHitMask(*inContRect, *inDrawInfo, state.IsActive(), *inPoint, &regions) != noErr
        || (regions & RegionMask(kLayoutRegionStructure)) == 0)
        return false;
    *outRegionHit = RegionCodeOfHit(regions, inDrawInfo->attributes, state.IsActive());
    return true;
}
PX_CATCH(false)

Boolean GetThemeWindowRegionHit(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, Point inPoint,
    WindowRegionCode* outRegionCode)
try {
    PX_REQUIRE_METRICS(false);
    const auto info = WindowInfo(inFlavor, inState, *inMetrics, inAttributes);
    const PxPoint point = ToPxPoint(inPoint);
    return PxThemeGetWindowRegionHit(RectToDwRect(inContentRect), &info, &point, outRegionCode);
}
PX_CATCH(false)

OSStatus _PxThemeGetWindowGrowSides(const PxRect* inContRect, const PxThemeWindowDrawInfo* inDrawInfo,
    const PxPoint* inPoint, ThemeWindowGrowSides* outSides)
try {
    constexpr std::pair<LayoutRegion, ThemeWindowGrowSides> kSides[] = {
        { kLayoutWindowGrowTop, kThemeWindowGrowsTop },
        { kLayoutWindowGrowBottom, kThemeWindowGrowsBottom },
        { kLayoutWindowGrowLeft, kThemeWindowGrowsLeft },
        { kLayoutWindowGrowRight, kThemeWindowGrowsRight },
    };
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inContRect);
    PX_REQUIRE(inPoint != NULL && outSides != NULL, "InvalidPtr", paramErr);
    // A window with no attributes is refused here, before outSides is written. The failures
    // further down leave it at 0.
    PX_REQUIRE(inDrawInfo->attributes != 0, "InvalidAttributes", paramErr);
    *outSides = 0;
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE_WINDOW_STATE(state, paramErr);

    UInt32 regions = 0;
    PX_TRY_THEME(DataEngine::GetWindowRegionHitMask(*inContRect, *inDrawInfo, state.IsActive(), *inPoint, &regions),
        "CantGetWindowRegionHit");
    // A point outside the grow regions is an error here, not an empty answer with noErr.
    // kLayoutWindowGrowMask is already a mask, unlike the single regions, which go through
    // RegionMask.
    PX_REQUIRE((regions & kLayoutWindowGrowMask) != 0, "NotInGrow", paramErr);
    // Each side is tested on its own, so a point in both the bottom and the right region reports
    // both, as a corner needs.
    for (const auto& [region, side] : kSides)
        SetBits(*outSides, side, (regions & RegionMask(region)) != 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeWindowGrowSides(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, Point inPoint,
    ThemeWindowGrowSides* outSides)
try {
    PX_REQUIRE_METRICS(paramErr);
    const auto info = WindowInfo(inFlavor, inState, *inMetrics, inAttributes);
    const PxPoint point = ToPxPoint(inPoint);
    return _PxThemeGetWindowGrowSides(RectToDwRect(inContentRect), &info, &point, outSides);
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetWindowTitleBaselineOffset(
    const PxThemeWindowDrawInfo* inDrawInfo, Boolean* outFound, float* outOffset)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outFound != NULL && outOffset != NULL, "InvalidPtr", paramErr);
    return DataEngine::GetWindowTitleBaselineOffset(inDrawInfo->windowType, outFound, outOffset);
}
PX_CATCH(memFullErr)

OSStatus GetThemeWindowTitleBaselineOffset(ThemeWindowType inFlavor, Boolean* outFound, SInt16* outBaseline)
try {
    PX_REQUIRE(outBaseline != NULL, "InvalidPtr", paramErr);
    // The lookup uses the window type alone; the state, metrics and attributes merely complete the
    // structure.
    const auto info = WindowInfo(inFlavor, kThemeStateActive, {}, 0);
    // The baseline is stored even when the lookup fails, and this start value keeps it from being
    // converted from an uninitialized float. Callers have to go by the status.
    float offset = 0;
    const OSStatus status = _PxThemeGetWindowTitleBaselineOffset(&info, outFound, &offset);
    *outBaseline = ToCoordinate(offset);
    return status;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawScrollBarDelimiters(const PxRect* inContRect, const PxThemeScrollBarDelimitersDrawInfo* inDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    constexpr float kScrollBarThickness = 16, kHalfLine = 0.5f;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(inContRect != NULL, "InvalidRect", paramErr);
    PX_REQUIRE(inDrawInfo->windowType == kThemeDocumentWindow, "InvalidFlavor", paramErr);
    PX_REQUIRE_WINDOW_ATTRIBUTES("InvalidAttributes", paramErr);
    const TThemeDrawState state(inDrawInfo->state);
    PX_REQUIRE_WINDOW_STATE(state, paramErr);

    const ThemeBrush brush =
        state.IsActive() ? kThemeBrushScrollBarDelimiterActive : kThemeBrushScrollBarDelimiterInactive;
    PX_VERIFY(SetThemePen(brush, kThemeDrawingDepth, true));
    // The lines are stroked in inContext, so the brush must be applied to it before the stroke
    // below. SetThemePen acts on the current port's pen instead.
    PX_PROPAGATE(DataEngine::ApplyBrushToContext(brush, true, inContext));

    const Box c = *inContRect;
    // The half puts a line on the middle of a pixel row, so that a stroke one unit wide fills that
    // row instead of straddling two. Content at 0, 0 that is 200 wide and 100 high gives a corner
    // at 184.5, 84.5.
    const DwPoint corner { c.Right() - kScrollBarThickness + kHalfLine, c.y + c.h - kScrollBarThickness + kHalfLine };
    // The corner takes c.y + c.h as the lower edge, which holds with y down, so the flip must
    // precede the points of the path.
    const auto flipped = Flipped::Downward(inContext, inOrientation, c);
    DwContextBeginPath(inContext);
    DwContextMoveToPoint(inContext, c.x, corner.y);
    DwContextAddLineToPoint(inContext, c.Right(), corner.y);
    // The horizontal line runs the full width, but this one stops where it meets it, so no line
    // parts the bottom strip from the corner square.
    DwContextMoveToPoint(inContext, corner.x, c.y);
    DwContextAddLineToPoint(inContext, corner.x, corner.y);
    DwContextStrokePath(inContext);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawThemeScrollBarDelimiters(
    ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState, ThemeWindowAttributes inAttributes)
try {
    return DrawInPort(
        Forwarding(PxThemeDrawScrollBarDelimiters, inContentRect, { 0, inState, inFlavor, inAttributes }));
}
PX_CATCH(memFullErr)

Boolean __GetThemeWindowHeaderContentBounds(const Rect* inHeader, Rect* outContent)
try {
    constexpr SInt16 kHeaderInset = 2;
    if (inHeader == nullptr || outContent == nullptr)
        return false;
    *outContent = *inHeader;
    // A header from 0, 0 to 100, 20 gives 2, 2 to 98, 18. One that is 4 high or less has nothing
    // left, and the call returns false although outContent has been overwritten.
    InsetRect(outContent, kHeaderInset, kHeaderInset);
    return !EmptyRect(outContent);
}
PX_CATCH(false)
