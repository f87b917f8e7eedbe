// The calls on a view's frame, coordinates, size, shapes and scrolling.
#include "Controls/Source/ViewClassSupport.h"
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
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outFrame != nullptr, "badOutput", paramErr);
    *outFrame = view->GetFrame();
    return noErr;
}

OSStatus PxViewSetFrame(PxViewRef inView, const PxRect* inFrame)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inFrame != nullptr, "badRect", paramErr);
    view->SetFrame(*inFrame);
    return noErr;
}

OSStatus PxViewGetBounds(PxViewRef inView, PxRect* outBounds)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outBounds != nullptr, "badOutput", paramErr);
    *outBounds = view->GetBounds();
    return noErr;
}

OSStatus PxViewMoveBy(PxViewRef inView, float inDX, float inDY)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    view->MoveBy(inDX, inDY);
    return noErr;
}

OSStatus PxViewPlaceInSuperviewAt(PxViewRef inView, float inX, float inY)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    const PxView* const parent = view->GetParent();
    PX_REQUIRE(parent != nullptr, "noParent", kInvalidViewErr);
    if (view->GetSkPort() != parent->GetSkPort() && !view->IsWindowCompositing())
        return noErr;
    const PxPoint corner = parent->GetBounds().origin;
    view->SetFrame(PxRect { { corner.x + inX, corner.y + inY }, view->GetFrame().size });
    return noErr;
}

OSStatus PxViewSetBoundsOrigin(PxViewRef inView, float inX, float inY)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetBoundsOrigin(inX, inY);
    return noErr;
}

OSStatus _PxViewSetBoundsSize(PxViewRef inView, float inWidth, float inHeight)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetBoundsSize(inWidth, inHeight);
    return noErr;
}

void SetControlBounds(ControlRef inControl, const Rect* inBounds)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl");
    PX_REQUIRE(inBounds != nullptr, "badRect");
    view->SetFrame(*inBounds);
}

Rect* GetControlBounds(ControlRef inControl, Rect* outBounds)
{
    PX_REQUIRE(outBounds != nullptr, "GetControlBounds_BadRect", outBounds);
    *outBounds = {};
    PX_REQUIRE_VIEW(view, inControl, "GetControlBounds_BadControl", outBounds);
    *outBounds = view->GetSkFrame();
    return outBounds;
}

void MoveControl(ControlRef inControl, SInt16 inH, SInt16 inV)
{
    PX_REQUIRE_VIEW(view, inControl, "paramErr_MoveControl_invalidControlRef");
    PX_REQUIRE(!view->GetIsRoot(), "CantMoveRoot");
    SetFrameAndRedraw(view, { ToPxPoint({ inV, inH }), view->GetFrame().size });
}

void SizeControl(ControlRef inControl, SInt16 inWidth, SInt16 inHeight)
{
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    SetFrameAndRedraw(view, { view->GetFrame().origin, DwSizeMake(inWidth, inHeight) });
}

OSStatus PxViewConvertPoint(PxPoint* ioPoint, PxViewRef inSource, PxViewRef inDestination)
{
    return Convert(
        ioPoint, "InvalidPoint", inSource, inDestination, &PxView::ConvertPointToView, &PxView::ConvertPointFromView);
}

OSStatus PxViewConvertRect(PxRect* ioRect, PxViewRef inSource, PxViewRef inDestination)
{
    return Convert(
        ioRect, "InvalidRect", inSource, inDestination, &PxView::ConvertRectToView, &PxView::ConvertRectFromView);
}

OSStatus PxViewConvertRegion(RgnHandle ioRegion, PxViewRef inSource, PxViewRef inDestination)
{
    return Convert(ioRegion, "InvalidRegion", inSource, inDestination, &PxView::ConvertRegionToView,
        &PxView::ConvertRegionFromView);
}

OSStatus _PxViewGetCurrentMouse(PxViewRef inView, PxPoint* outPoint)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outPoint != nullptr, "InvalidOutput", paramErr);
    Point mouse {};
    GetGlobalMouse(&mouse);
    *outPoint = ToPxPoint(mouse);
    view->GlobalToWindowPoint(outPoint);
    view->ConvertPointFromView(*outPoint, nullptr);
    return noErr;
}

OSStatus PxViewGetOptimalBounds(PxViewRef inView, PxRect* outBounds, float* outBaseline)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PxRect bounds = view->GetFrame();
    float baseline = 0;
    if (const OSStatus status = view->GetOptimalSize(&bounds.size, &baseline); status != eventNotHandledErr)
        PX_PROPAGATE(status);
    StoreIfWanted(outBounds, bounds);
    StoreIfWanted(outBaseline, baseline);
    return noErr;
}

OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseline)
{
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

OSStatus _PxViewGetOptimalSize(PxViewRef inView, PxSize* outSize)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outSize != nullptr, "InvalidOutput", paramErr);
    return view->GetOptimalSize(outSize, nullptr);
}

OSStatus PxViewGetSizeConstraints(PxViewRef inView, PxSize* outMinimum, PxSize* outMaximum)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    return view->GetSizeConstraints(outMinimum, outMaximum);
}

OSStatus _PxViewGetFrameMetrics(PxViewRef inView, PxViewFrameMetrics* outMetrics)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outMetrics != nullptr, "InvalidOutput", paramErr);
    return view->GetFrameMetrics(outMetrics);
}

OSStatus PxViewCopyShape(PxViewRef inView, PxViewPartCode inPart, PxShapeRef* outShape)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    PX_REQUIRE(MayHavePart(*view, inPart), "InvalidPartCode", kInvalidPartCodeErr);
    return view->CopyPartShape(inPart, outShape);
}

OSStatus GetControlRegion(ControlRef inControl, ControlPartCode inPart, RgnHandle outRegion)
{
    PX_REQUIRE_VIEW(view, inControl, "exception_GetControlRegion_InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outRegion != nullptr, "exception_GetControlRegion_NilRegionHandle", paramErr);
    PX_REQUIRE(MayHavePart(*view, inPart), "exception_GetControlRegion_InvalidPartCode", kInvalidPartCodeErr);
    return view->GetPartRegion(inPart, outRegion);
}

OSStatus _PxViewCopyPartRangeShape(
    PxViewRef inView, PxViewPartCode inFirst, PxViewPartCode inLast, PxShapeRef* outShape)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(inFirst > kControlNoPart && inLast >= inFirst, "InvalidPartCode", kInvalidPartCodeErr);
    PX_REQUIRE(outShape != nullptr, "InvalidShape", paramErr);
    return view->CopyPartRangeShape(inFirst, inLast, outShape);
}

OSStatus _PxViewGetPartBounds(PxViewRef inView, PxViewPartCode inPart, PxRect* outBounds)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    PX_REQUIRE(outBounds != nullptr, "InvalidOutput", paramErr);
    return view->GetPartBounds(inPart, outBounds);
}

OSStatus PxViewReshapeStructure(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->ReshapeStructure();
    return noErr;
}

OSStatus _InvalidateControlStructure(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->InvalidateStructure();
    return noErr;
}

OSStatus PxViewRegionChanged(PxViewRef inView, PxViewPartCode inMetaPart)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(inMetaPart == kControlStructureMetaPart || inMetaPart == kControlOpaqueMetaPart
            || inMetaPart == kControlClickableMetaPart,
        "InvalidRegionCode", paramErr);
    view->RegionChanged(inMetaPart);
    return noErr;
}

PxShapeRef PxViewCopyVisibleShape(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", PxShapeRef {});
    view->SyncVisRgnIfNeeded();
    return view->GetVisRegion().Copy();
}

OSStatus _PxViewGetVisibleRegion(PxViewRef inView, RgnHandle outRegion)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    PX_REQUIRE(outRegion != nullptr, "InvalidRegion", paramErr);
    view->SyncVisRgnIfNeeded();
    return PxShapeGetAsSkRgn(view->GetVisRegion(), outRegion);
}

void _PxViewForceVisRgnRecalc(WindowRef inWindow)
{
    PX_REQUIRE_VIEW(view, PxViewGetRoot(inWindow), "CantGetRoot");
    view->ForceVisRgnRecalc();
}

OSStatus _PxViewRecalcVisIfNecessary(PxViewRef inRoot)
{
    PX_REQUIRE_VIEW(view, inRoot, "InvalidControl", kInvalidViewErr);
    PX_CHECK_AS(view->GetParentPane() == nullptr, "data->GetParentPane() == NULL");
    view->SyncVisRgnIfNeeded();
    return noErr;
}

OSStatus PxViewScrollRect(PxViewRef inView, const PxRect* inRect, float inDX, float inDY)
{
    return _PxViewScrollRectWithOptions(inView, inRect, inDX, inDY, 0);
}

OSStatus _PxViewScrollRectWithOptions(
    PxViewRef inView, const PxRect* inRect, float inDX, float inDY, OptionBits inOptions)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    return view->ScrollRect(inRect, inDX, inDY, inOptions);
}

OSStatus _PxViewGetScrollingInfo(
    PxViewRef inView, PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    return view->GetScrollingInfo(outImageSize, outViewSize, outLineSize, outOrigin);
}

OSStatus _PxViewScrollToLocation(PxViewRef inView, const PxPoint* inLocation)
{
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inLocation != nullptr, "InvalidPoint", paramErr);
    return view->ScrollToLocation(*inLocation);
}
