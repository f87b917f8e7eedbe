// The calls on a view's frame, coordinates, size, shapes and scrolling.
#include "Controls/Source/ViewClassSupport.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Events.h>
#include <Plexa/InputState.h>

namespace {

/// A port-based view does not redraw when its frame changes, so it is erased before and drawn after.
void SetFrameAndRedraw(PxView* ioView, const PxRect& inFrame)
{
    const ViewWatch view(ioView);
    const bool redraw = !ioView->IsCompositingEnabled() && ioView->IsVisible();
    if (redraw)
        ioView->Hide(true);
    if (view)
        ioView->SetFrame(inFrame);
    if (view && redraw)
        ioView->Show(true);
}

template<typename Value, typename Conversion>
OSStatus Convert(Value inValue, const char* inLabel, PxViewRef inSource, PxViewRef inDestination, Conversion inToView,
    Conversion inFromView)
{
    PX_REQUIRE(inSource != nullptr || inDestination != nullptr, "NoViews", paramErr);
    PX_REQUIRE(inValue != nullptr, inLabel, paramErr);
    const PxView* const source = PxView::FindPxView(inSource);
    const PxView* const destination = PxView::FindPxView(inDestination);
    PX_REQUIRE(inSource == nullptr || source != nullptr, "InvalidSourceView", kInvalidViewErr);
    PX_REQUIRE(inDestination == nullptr || destination != nullptr, "InvalidDestView", kInvalidViewErr);

    const auto convert = [&](auto& ioValue) {
        source != nullptr ? (source->*inToView)(ioValue, destination) : (destination->*inFromView)(ioValue, nullptr);
    };
    if constexpr (std::is_same_v<Value, RgnHandle>)
        convert(inValue);
    else
        convert(*inValue);
    return noErr;
}

bool MayHavePart(const PxView& inView, ControlPartCode inPart)
{
    const bool inRange = inPart >= kControlClickableMetaPart && inPart <= kControlInactivePart;
    return inPart != kControlNoPart && (inRange || inView.HasFeature(kPxViewHasNoSpecialParts));
}

}

OSStatus PxViewGetFrame(PxViewRef inView, PxRect* outFrame)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outFrame != nullptr, "badOutput", paramErr);
    *outFrame = view->GetFrame();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewSetFrame(PxViewRef inView, const PxRect* inFrame)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inFrame != nullptr, "badRect", paramErr);
    view->SetFrame(*inFrame);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetBounds(PxViewRef inView, PxRect* outBounds)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outBounds != nullptr, "badOutput", paramErr);
    *outBounds = view->GetBounds();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewMoveBy(PxViewRef inView, float inDX, float inDY)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    view->MoveBy(inDX, inDY);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewPlaceInSuperviewAt(PxViewRef inView, float inX, float inY)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    const PxView* const parent = view->GetParent();
    PX_REQUIRE(parent != nullptr, "noParent", kInvalidViewErr);
    if (view->GetSkPort() != parent->GetSkPort() && !view->IsWindowCompositing())
        return noErr;
    const PxPoint corner = parent->GetBounds().origin;
    view->SetFrame(PxRect { { corner.x + inX, corner.y + inY }, view->GetFrame().size });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewSetBoundsOrigin(PxViewRef inView, float inX, float inY)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetBoundsOrigin(inX, inY);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewSetBoundsSize(PxViewRef inView, float inWidth, float inHeight)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetBoundsSize(inWidth, inHeight);
    return noErr;
}
PX_CATCH(memFullErr)

void SetControlBounds(ControlRef inControl, const Rect* inBounds)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl");
    PX_REQUIRE(inBounds != nullptr, "badRect");
    view->SetFrame(*inBounds);
}
PX_CATCH()

Rect* GetControlBounds(ControlRef inControl, Rect* outBounds)
try {
    PX_REQUIRE(outBounds != nullptr, "GetControlBounds_BadRect", outBounds);
    *outBounds = {};
    PX_REQUIRE_VIEW(view, inControl, "GetControlBounds_BadControl", outBounds);
    *outBounds = view->GetSkFrame();
    return outBounds;
}
PX_CATCH(nullptr)

void MoveControl(ControlRef inControl, SInt16 inH, SInt16 inV)
try {
    PX_REQUIRE_VIEW(view, inControl, "paramErr_MoveControl_invalidControlRef");
    PX_REQUIRE(!view->GetIsRoot(), "CantMoveRoot");
    SetFrameAndRedraw(view, { ToPxPoint({ inV, inH }), view->GetFrame().size });
}
PX_CATCH()

void SizeControl(ControlRef inControl, SInt16 inWidth, SInt16 inHeight)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    SetFrameAndRedraw(view, { view->GetFrame().origin, DwSizeMake(inWidth, inHeight) });
}
PX_CATCH()

OSStatus PxViewConvertPoint(PxPoint* ioPoint, PxViewRef inSource, PxViewRef inDestination)
try {
    return Convert(
        ioPoint, "InvalidPoint", inSource, inDestination, &PxView::ConvertPointToView, &PxView::ConvertPointFromView);
}
PX_CATCH(memFullErr)

OSStatus PxViewConvertRect(PxRect* ioRect, PxViewRef inSource, PxViewRef inDestination)
try {
    return Convert(
        ioRect, "InvalidRect", inSource, inDestination, &PxView::ConvertRectToView, &PxView::ConvertRectFromView);
}
PX_CATCH(memFullErr)

OSStatus PxViewConvertRegion(RgnHandle ioRegion, PxViewRef inSource, PxViewRef inDestination)
try {
    return Convert(ioRegion, "InvalidRegion", inSource, inDestination, &PxView::ConvertRegionToView,
        &PxView::ConvertRegionFromView);
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetCurrentMouse(PxViewRef inView, PxPoint* outPoint)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outPoint != nullptr, "InvalidOutput", paramErr);
    Point mouse {};
    GetGlobalMouse(&mouse);
    // In the window's own units: pixels in a window that its application scales itself.
    if (const WindowRef window = view->GetWindowRef(); window != nullptr)
        PlexkitGlobalToWindowPoint(window, &mouse);
    PxPoint where = ToPxPoint(mouse);
    view->ConvertPointFromView(where, nullptr);
    *outPoint = where;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewGetOptimalBounds(PxViewRef inView, PxRect* outBounds, float* outBaseline)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PxRect bounds = view->GetFrame();
    float baseline = 0;
    if (const OSStatus status = view->GetOptimalSize(&bounds.size, &baseline); status != eventNotHandledErr)
        PX_PROPAGATE(status);
    StoreIfWanted(outBounds, bounds);
    StoreIfWanted(outBaseline, baseline);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseline)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    PX_REQUIRE(outRect != nullptr, "nilRectPtr", paramErr);
    StoreIfWanted(outBaseline, 0);
    *outRect = view->GetSkFrame();
    PxRect best = view->GetFrame();
    float baseline = 0;
    if (const OSStatus status = view->GetOptimalSize(&best.size, &baseline); status != noErr)
        return status == eventNotHandledErr ? noErr : status;
    *outRect = ToSkRect(best);
    StoreIfWanted(outBaseline, ToCoordinate(baseline));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetOptimalSize(PxViewRef inView, PxSize* outSize)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outSize != nullptr, "InvalidOutput", paramErr);
    return view->GetOptimalSize(outSize, nullptr);
}
PX_CATCH(memFullErr)

OSStatus PxViewGetSizeConstraints(PxViewRef inView, PxSize* outMinimum, PxSize* outMaximum)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    return view->GetSizeConstraints(outMinimum, outMaximum);
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetFrameMetrics(PxViewRef inView, PxViewFrameMetrics* outMetrics)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outMetrics != nullptr, "InvalidOutput", paramErr);
    return view->GetFrameMetrics(outMetrics);
}
PX_CATCH(memFullErr)

OSStatus PxViewCopyShape(PxViewRef inView, PxViewPartCode inPart, PxShapeRef* outShape)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    PX_REQUIRE(MayHavePart(*view, inPart), "InvalidPartCode", kInvalidPartCodeErr);
    return view->CopyPartShape(inPart, outShape);
}
PX_CATCH(memFullErr)

OSStatus GetControlRegion(ControlRef inControl, ControlPartCode inPart, RgnHandle outRegion)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_GetControlRegion_InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outRegion != nullptr, "exception_GetControlRegion_NilRegionHandle", paramErr);
    PX_REQUIRE(MayHavePart(*view, inPart), "exception_GetControlRegion_InvalidPartCode", kInvalidPartCodeErr);
    return view->GetPartRegion(inPart, outRegion);
}
PX_CATCH(memFullErr)

OSStatus _PxViewCopyPartRangeShape(
    PxViewRef inView, PxViewPartCode inFirst, PxViewPartCode inLast, PxShapeRef* outShape)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(inFirst > kControlNoPart && inLast >= inFirst, "InvalidPartCode", kInvalidPartCodeErr);
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    return view->CopyPartRangeShape(inFirst, inLast, outShape);
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetPartBounds(PxViewRef inView, PxViewPartCode inPart, PxRect* outBounds)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outBounds != nullptr, "InvalidOutput", paramErr);
    return view->GetPartBounds(inPart, outBounds);
}
PX_CATCH(memFullErr)

OSStatus PxViewReshapeStructure(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->ReshapeStructure();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _InvalidateControlStructure(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->InvalidateStructure();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewRegionChanged(PxViewRef inView, PxViewPartCode inMetaPart)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(inMetaPart == kControlStructureMetaPart || inMetaPart == kControlOpaqueMetaPart
            || inMetaPart == kControlClickableMetaPart,
        "InvalidRegionCode", paramErr);
    view->RegionChanged(inMetaPart);
    return noErr;
}
PX_CATCH(memFullErr)

PxShapeRef PxViewCopyVisibleShape(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", PxShapeRef {});
    view->SyncVisRgnIfNeeded();
    return view->GetVisRegion().Copy();
}
PX_CATCH(nullptr)

OSStatus _PxViewGetVisibleRegion(PxViewRef inView, RgnHandle outRegion)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outRegion != nullptr, "InvalidRegion", paramErr);
    view->SyncVisRgnIfNeeded();
    return PxShapeGetAsSkRgn(view->GetVisRegion(), outRegion);
}
PX_CATCH(memFullErr)

void _PxViewForceVisRgnRecalc(WindowRef inWindow)
try {
    PX_REQUIRE_VIEW(view, PxViewGetRoot(inWindow), "CantGetRoot");
    view->ForceVisRgnRecalc();
}
PX_CATCH()

OSStatus _PxViewRecalcVisIfNecessary(PxViewRef inRoot)
try {
    PX_REQUIRE_VIEW(view, inRoot, "InvalidControl", kInvalidViewErr);
    PX_CHECK_AS(view->GetParentPane() == nullptr, "data->GetParentPane() == NULL");
    view->SyncVisRgnIfNeeded();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewScrollRect(PxViewRef inView, const PxRect* inRect, float inDX, float inDY)
try {
    return _PxViewScrollRectWithOptions(inView, inRect, inDX, inDY, 0);
}
PX_CATCH(memFullErr)

OSStatus _PxViewScrollRectWithOptions(
    PxViewRef inView, const PxRect* inRect, float inDX, float inDY, OptionBits inOptions)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    return view->ScrollRect(inRect, inDX, inDY, inOptions);
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetScrollingInfo(
    PxViewRef inView, PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    return view->GetScrollingInfo(outImageSize, outViewSize, outLineSize, outOrigin);
}
PX_CATCH(memFullErr)

OSStatus _PxViewScrollToLocation(PxViewRef inView, const PxPoint* inLocation)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inLocation != nullptr, "InvalidPoint", paramErr);
    return view->ScrollToLocation(*inLocation);
}
PX_CATCH(memFullErr)
