// The calls that mark composited views for display, render them and make images of them.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwColor.h>
#include <Platform/DwImage.h>
#include <Platform/Icons.h>

namespace {

// Marks views as needing display or not, renders them to a port or context, makes images of them,
// and flashes their regions for debugging. The marking calls check their arguments and then meet
// in Mark or MarkArea, where one flag chooses between invalidating and validating. The rendering
// calls choose draw options, partly by whether the view is compositing, and leave the drawing to
// the view. The two calls that draw an image or icon need no view and work on the given context
// alone.
constexpr UInt32 kDirtyAreaFlashTicks = 15;

/// A null shape is the whole view.
OSStatus Mark(PxView& ioView, PxShapeRef inShape, bool inNeedsDisplay)
{
    // Validating can fail and returns its own status. Invalidating reports nothing, so it always
    // counts as a success.
    if (!inNeedsDisplay)
        return ioView.Validate(inShape);
    ioView.Invalidate(inShape);
    return noErr;
}

/// An area given as a rectangle. One that memory is too short to make a shape of marks the whole view, and
/// validates none of it.
OSStatus MarkArea(PxView& ioView, const PxRect& inArea, bool inNeedsDisplay)
{
    // Invalidating takes the rectangle as it is and needs no memory here. Only validating has to
    // build a shape first, which is released again on return.
    if (inNeedsDisplay) {
        ioView.Invalidate(inArea);
        return noErr;
    }
    const Ref<PxShapeRef> shape = Adopted(PxShapeCreateWithRect(&inArea));
    PX_REQUIRE(shape != nullptr, "CantAllocShape", memFullErr);
    return ioView.Validate(shape.Get());
}

/// An area given as a region, which is made a shape of as the rectangle is.
OSStatus MarkArea(PxView& ioView, RgnHandle inArea, bool inNeedsDisplay)
{
    if (!inNeedsDisplay)
        return ioView.Validate(inArea);
    ioView.Invalidate(inArea);
    return noErr;
}

// The flash calls differ only in the method they run, so they pass it as a member pointer and
// share the check of the view.
OSStatus Flash(PxViewRef inView, void (PxView::*inFlash)())
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    (view->*inFlash)();
    return noErr;
}

}

OSStatus PxViewSetNeedsDisplay(PxViewRef inView, Boolean inNeedsDisplay)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // The null shape stands for the whole view, which is why this call needs no area of its own.
    return Mark(*view, nullptr, inNeedsDisplay);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetNeedsDisplayInRect(PxViewRef inView, const PxRect* inRect, Boolean inNeedsDisplay)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", paramErr);
    PX_REQUIRE(inRect != nullptr, "badRect", paramErr);
    // An empty rectangle covers nothing, so the call succeeds without marking anything, whichever
    // way the flag is set.
    PX_REQUIRE(!DwRectIsEmpty(*inRect), "exception_PxViewSetNeedsDisplayInRect_RectIsEmpty", noErr);
    return MarkArea(*view, *inRect, inNeedsDisplay);
}
PX_CATCH(memFullErr)

OSStatus _PxViewSetNeedsDisplayInRect(PxViewRef inView, const PxRect* inRect, Boolean inNeedsDisplay)
try {
    return PxViewSetNeedsDisplayInRect(inView, inRect, inNeedsDisplay);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetNeedsDisplayInShape(PxViewRef inView, PxShapeRef inShape, Boolean inNeedsDisplay)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // Null is refused here because Mark would take it as the whole view, and a caller with a
    // missing shape would redraw or validate far more than was asked.
    PX_REQUIRE(inShape != nullptr, "badShape", paramErr);
    PX_REQUIRE(!PxShapeIsEmpty(inShape), "exception_PxViewSetNeedsDisplayInShape_ShapeIsEmpty", noErr);
    return Mark(*view, inShape, inNeedsDisplay);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetNeedsDisplayInRegion(PxViewRef inView, RgnHandle inRegion, Boolean inNeedsDisplay)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inRegion != nullptr, "badRegion", paramErr);
    // As with rectangles and shapes, an empty region is a success that does nothing.
    PX_REQUIRE(!EmptyRgn(inRegion), "exception_PxViewSetNeedsDisplayInRegion_RgnIsEmpty", noErr);
    return MarkArea(*view, inRegion, inNeedsDisplay);
}
PX_CATCH(memFullErr)

OSStatus _PxViewSetSubtreeNeedsDisplay(PxViewRef inView, Boolean inNeedsDisplay)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // Covers the views below this one too, unlike PxViewSetNeedsDisplay, which marks the given
    // view alone.
    inNeedsDisplay ? view->InvalidateSubtree() : view->ValidateSubtree();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _InvalidateControl(ControlRef inControl, RgnHandle inRegion)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Invalidate(inRegion);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewInvalidateRectBehind(PxViewRef inView, const PxRect* inRect)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(inRect != nullptr, "badRect", paramErr);
    view->InvalidateBehind(*inRect);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewGetNeedsDisplay(PxViewRef inView)
try {
    // A reference that is no view answers false, the same as a view with nothing waiting to be
    // drawn.
    PX_REQUIRE_VIEW(view, inView, "badControl", false);
    return view->GetNeedsDisplay();
}
PX_CATCH(false)

OSStatus PxViewRender(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // A compositing view is drawn with the option that validates as it draws. A view that isn't
    // compositing is drawn with no options.
    view->Render(view->IsCompositingEnabled() ? kDrawControlOptionsValidateDraw : kDrawControlOptionsNone);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewRender(PxViewRef inView, OptionBits inOptions, DwContextRef inContext)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // The options come straight from the caller, so a combination that AreValidDrawOptions refuses
    // is turned away before any drawing starts.
    PX_REQUIRE_AS(AreValidDrawOptions(inOptions), "valid_draw_options( inOptions )", "badOptions", paramErr);
    view->Render(inOptions, inContext);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewRenderInContext(PxViewRef inView, DwContextRef inContext)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    // Drawing into a context of the caller's choice goes through the composited path, so a view
    // that isn't compositing is refused with kNeedsCompositingWindowErr.
    PX_REQUIRE_AS(
        view->IsCompositingEnabled(), "data->IsCompositingEnabled()", "nonCompositing", kNeedsCompositingWindowErr);
    view->DrawComposited(kControlNoPart, view->GetSkPort(), nullptr, kDrawControlOptionsNone, nullptr, inContext);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewCreateOffscreenImage(PxViewRef inView, OptionBits inOptions, PxRect* outFrame, DwImageRef* outImage)
try {
    PX_REQUIRE_VIEW(view, inView, "invalidView", kInvalidViewErr);
    // No options are accepted, so any value other than zero is an error and no image is made.
    PX_REQUIRE(inOptions == 0, "invalidOptions", paramErr);
    PX_REQUIRE(outImage != nullptr, "invalidOutput", paramErr);
    *outImage = view->CreateOffscreenImage(outFrame).Leak();
    // Leak gives up the view code's hold on the image, so the caller owns it and must release it.
    // A null image is reported as a lack of memory.
    return *outImage != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

DwImageRef _PxViewCreateOffscreenImage(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badView", DwImageRef {});
    // The caller owns this image too. The null argument means that the image's frame is not asked
    // for.
    return view->CreateOffscreenImage(nullptr).Leak();
}
PX_CATCH(nullptr)

OSStatus PxViewSetDrawingEnabled(PxViewRef inView, Boolean inEnabled)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    inEnabled ? view->EnableDrawing() : view->DisableDrawing();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewIsDrawingEnabled(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", false);
    return view->IsDrawingEnabled();
}
PX_CATCH(false)

OSStatus _PxViewSetCompositingEnabled(PxViewRef inView, Boolean inEnabled)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    inEnabled ? view->EnableCompositing() : view->DisableCompositing();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewIsCompositingEnabled(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", false);
    return view->IsCompositingEnabled();
}
PX_CATCH(false)

Boolean _PxViewIsCompositingEnabled(PxViewRef inView)
try {
    return PxViewIsCompositingEnabled(inView);
}
PX_CATCH(false)

Boolean _IsControlCompositingEnabled(ControlRef inControl)
try {
    return PxViewIsCompositingEnabled(inControl);
}
PX_CATCH(false)

OSStatus _PxViewSetSkPort(PxViewRef inView, GrafPtr inPort)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    view->SetSkPort(inPort);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetSkPort(PxViewRef inView, GrafPtr* outPort)
try {
    PX_REQUIRE_VIEW(view, inView, "badControl", kInvalidViewErr);
    PX_REQUIRE(outPort != nullptr, "badOutput", paramErr);
    *outPort = view->GetSkPort();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewDrawDwImage(DwContextRef inContext, const PxRect* inBounds, DwImageRef inImage)
try {
    PX_REQUIRE(inContext != nullptr, "InvalidContext", paramErr);
    PX_REQUIRE(inBounds != nullptr, "InvalidBounds", paramErr);
    PX_REQUIRE(inImage != nullptr, "InvalidImage", paramErr);

    // Kept in a static across calls, and atomic because calls on different threads may reach it at
    // the same time.
    static std::atomic<DwColorSpaceRef> sDeviceRGB;
    const DwColorSpaceRef deviceRGB = KeptOnceFound(sDeviceRGB, DwColorSpaceCreateDeviceRGB, DwColorSpaceRelease);
    const DwColorSpaceRef space = DwImageGetColorSpace(inImage);
    // Only an image in the device RGB space is converted, and only if the display's space is a
    // different one. If the two are equal, a copy would change nothing. The null tests come first
    // so that KyEqual is never given a missing space.
    const bool isDeviceRGB = space != nullptr && deviceRGB != nullptr && KyEqual(space, deviceRGB)
        && !KyEqual(space, GetDisplayRGBColorspace());
    const auto copy =
        Adopted(isDeviceRGB ? DwImageCreateCopyWithColorSpace(inImage, GetDisplayRGBColorspace()) : nullptr);
    // The copy is null both when no conversion was needed and when it couldn't be made, and in
    // either case the original image is drawn. The copy is released after the drawing.
    DrawDwImageFlipped(inContext, *inBounds, copy != nullptr ? copy.Get() : inImage);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxViewPlotIconRef(DwContextRef inContext, const PxRect* inBounds, SInt16 inAlignment, SInt16 inTransform,
    const RGBColor* inLabelColor, UInt32 inFlags, IconRef inIcon)
try {
    PX_REQUIRE(inContext != nullptr, "InvalidContext", paramErr);
    PX_REQUIRE(inBounds != nullptr, "InvalidBounds", paramErr);
    // Must come before the flip: the saved state is put back on return, so the caller's context
    // doesn't stay upside down.
    const SavedGState saved(inContext);
    FlipContextOverRect(inContext, *inBounds);
    return PlotIconRefInContext(inContext, inBounds, inAlignment, inTransform, inLabelColor, inFlags, inIcon);
}
PX_CATCH(memFullErr)

OSStatus PxViewFlashDirtyArea(WindowRef inWindow)
try {
    // A window with no root view has nothing to flash, and that counts as a success.
    PX_REQUIRE_VIEW(view, PxViewGetRoot(inWindow), "CantGetRoot", noErr);
    // The visible region is brought up to date first, so that the invalid region built next is not
    // based on an old one.
    view->SyncVisRgnIfNeeded();
    // The area is flashed by inverting it for 15 ticks, which is about a quarter of a second at
    // some sixty ticks a second.
    return view->FlashRegion(view->BuildAggregateInvalidRegion(), PxView::kInvert, kDirtyAreaFlashTicks);
}
PX_CATCH(memFullErr)

OSStatus _PxViewFlashVisRgn(PxViewRef inView)
try {
    return Flash(inView, &PxView::FlashVisRgn);
}
PX_CATCH(memFullErr)

OSStatus _PxViewFlashInvalidRgn(PxViewRef inView)
try {
    return Flash(inView, &PxView::FlashInvalidRgn);
}
PX_CATCH(memFullErr)

OSStatus _PxViewFlashClickableRgn(PxViewRef inView)
try {
    return Flash(inView, &PxView::FlashClickableRgn);
}
PX_CATCH(memFullErr)
