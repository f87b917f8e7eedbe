// Drawing a tree of composited views: each before its subviews, and those from the back to the front.
#include "Controls/Source/PxViewInternal.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/ControlEvents.h>
#include <Plexa/Private/PxShapePrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxGeometry.h>

#include <algorithm>

/// One walk down a tree, with what stays the same on the way.
class CompositedPass {
public:
    CompositedPass(const PxView& inTop, OptionBits inOptions, const PxView* inValidateView, DwContextRef inContext)
        : fOptions(inOptions)
        , fValidateView(inValidateView)
        , fContext(inContext)
        , fNeedsSkPrep(inTop.GetWindowRef() == nullptr || _PxWindowGetNeedsSkPrepWhenDrawingViews(inTop.GetWindowRef()))
        , fValidates(!inTop.fIsDrawingOffscreen)
    {
    }

    /// The area is in the view's coordinates, as the context is.
    void RecursiveDrawComposited(PxView& ioView, const Shape& inArea) const
    {
        if (!ioView.IsVisible() || !ioView.IsDrawingEnabled())
            return;
        const Shape drawShape = OnWholePixels(inArea & ioView.fExposed.value_or(Shape()));
        if (drawShape.IsEmpty())
            return PassOver(ioView);

        const ViewWatch view(&ioView);
        // A view that draws nothing is never asked to, whatever handlers it has: it is never invalid itself.
        if (!ioView.HasFeature(kPxViewDoesNotDraw))
            DrawOwnPart(ioView, OnWholePixels(drawShape & ioView.GetVisRegion()));
        if (view && ioView.fFirstSubPane != nullptr && !Has(kDrawControlOptionsDontDrawSubviews))
            DrawSubviews(ioView, drawShape);
        if (!view || !fValidates)
            return;
        const bool isOnItsBehalf = fValidateView == nullptr || fValidateView == &ioView;
        if (Has(kDrawControlOptionsDrawInvalid) && (isOnItsBehalf || ShouldPxViewRenderUseKestrinValidationBehavior()))
            ioView.Validate();
        else
            ioView.Validate(drawShape);
    }

private:
    bool Has(OptionBits inOption) const { return (fOptions & inOption) != 0; }

    void PassOver(PxView& ioView) const
    {
        // A view shown while the pass runs has no shapes yet, and what it asked to have drawn waits for the next.
        if (!ioView.fExposed)
            return;
        if (Has(kDrawControlOptionsDrawInvalid))
            ioView.RecursiveValidate(fOptions, fValidateView);
    }

    Shape OnWholePixels(const Shape& inShape) const
    {
        if (PxGetScaleFactor() == 1 || inShape.IsEmpty())
            return inShape;
        const auto grown = Adopted(inShape.MutableCopy());
        _PxShapeOutsetToPixelBoundary(grown, fContext);
        return Shape(PxShapeRef { grown });
    }

    /// The origin that gives the view's port the view's coordinates.
    static Point PortOriginFor(const PxView& inView)
    {
        const PxView* owner = &inView;
        while (owner->fGrafPort == nullptr)
            owner = owner->fParentPane;
        PxPoint origin = owner->fIsDrawingOffscreen ? ToPxPoint(TopLeftOf(BoundsOf(owner->fGrafPort))) : PxPoint {};
        const bool isWindowPort = owner->fParentPane == nullptr && !owner->fIsDrawingOffscreen;
        inView.ConvertPointFromView(origin, isWindowPort ? nullptr : owner);
        return ToSkPoint(origin);
    }

    void DrawOwnPart(PxView& ioView, const Shape& inShape) const
    {
        if (inShape.IsEmpty())
            return;
        const SavedGState savedState(fContext);
        inShape.Clip(fContext);
        const GrafPtr port = fNeedsSkPrep ? ioView.GetSkPort() : nullptr;
        if (port == nullptr)
            return AskToDraw(ioView, inShape);

        const SavedPort savedPort(port);
        const SavedDrawingState savedDrawingState(kDrawingStateAll & ~kDrawingStateVisRgn);
        const Point origin = PortOriginFor(ioView);
        SetOrigin(origin.h, origin.v);
        PxShapeSetSkClip(inShape, port);
        AskToDraw(ioView, inShape);
        SetPort(port);
    }

    void AskToDraw(PxView& ioView, const Shape& inShape) const
    {
        if (ioView.fIsCachingImage)
            ioView.DrawSelf(kControlNoPart, inShape, fContext);
        else
            ioView.SendDraw(kControlNoPart, nullptr, inShape, fContext);
    }

    void DrawSubviews(PxView& ioView, const Shape& inArea) const
    {
        const PxRect bounds = inArea.Bounds();
        for (PxView* const subview : ioView.SubviewsNeedingDisplay()) {
            if (subview->IsVisible() && subview->IsDrawingEnabled() && subview->IsCompositingEnabled()
                && !DwRectIntersectsRect(subview->StructureBoundsInParent(), bounds))
                PassOver(*subview);
        }

        std::vector<PxView*> meeting = ioView.SubviewsMeeting(bounds);
        std::ranges::sort(meeting, std::greater {}, &PxView::fDepth);
        const std::vector<ViewWatch> subviews(meeting.begin(), meeting.end());

        // The context goes from each subview straight to the next, which is cheaper than saving its state.
        PxPoint offset {};
        const auto moveTo = [&](PxPoint inOffset) {
            if (!DwPointEqualToPoint(inOffset, offset))
                DwContextTranslateCTM(fContext, inOffset.x - offset.x, inOffset.y - offset.y);
            offset = inOffset;
        };
        // A subview that memory runs short for leaves the context where its parent had it, all the same.
        const ScopeExit back([&] { moveTo({}); });
        for (const ViewWatch& subview : subviews) {
            if (!subview || subview->fParentPane != &ioView)
                continue;
            moveTo(subview->OffsetInParent());
            RecursiveDrawComposited(
                *subview.Get(), subview->ShapeFromSuperViewShape(inArea & Shape(subview->StructureBoundsInParent())));
        }
    }

    const OptionBits fOptions;
    const PxView* const fValidateView;
    const DwContextRef fContext;
    const bool fNeedsSkPrep;
    const bool fValidates; ///< What is drawn into an image is still to be drawn in the window.
};

static DwContextRef StartDwDrawingInWindow(WindowRef inWindow)
{
    return inWindow != nullptr ? _GetWindowDwContext(inWindow) : nullptr;
}

Shape PxView::DetermineAreaToPaint(OptionBits inOptions, PxShapeRef inLimit)
{
    const Shape area =
        (inOptions & kDrawControlOptionsDrawInvalid) != 0 ? BuildAggregateInvalidRegion() : fExposed.value_or(Shape());
    return inLimit != nullptr ? area & inLimit : area;
}

void PxView::DrawComposited(ControlPartCode inPart, GrafPtr inPort, PxShapeRef inLimit, OptionBits inOptions,
    PxView* inValidateView, DwContextRef inContext)
{
    PX_CHECK(IsCompositingEnabled());
    if (!IsVisible() || !IsDrawingEnabled())
        return;
    PX_CHECK_AS(inLimit == nullptr || !PxShapeIsEmpty(inLimit), "updateRgn == NULL || ! PxShapeIsEmpty( updateRgn )");
    SyncVisRgnIfNeeded();

    Shape area = DetermineAreaToPaint(inOptions, inLimit);
    if (area.IsEmpty()) {
        if ((inOptions & kDrawControlOptionsDrawInvalid) != 0)
            RecursiveValidate(inOptions, inValidateView);
        return;
    }
    if ((inOptions & kDrawControlOptionsDrawFromRoot) != 0 && fParentPane != nullptr) {
        PxView* const root = GetTrueRoot();
        ConvertShapeToView(area, root);
        return root->DrawComposited(
            inPart, inPort, area, inOptions & ~kDrawControlOptionsDrawFromRoot, this, inContext);
    }
    if (inContext != nullptr)
        return CompositedPass(*this, inOptions, inValidateView, inContext).RecursiveDrawComposited(*this, area);

    const WindowRef window = GetWindowRef();
    const Ref<DwContextRef> context = Retained(StartDwDrawingInWindow(window));
    PX_REQUIRE(context != nullptr, "CantGetContext");
    {
        const SavedGState saved(context);
        _PxWindowResetDwContext(window);
        PxPoint origin {};
        ConvertPointToView(origin, nullptr);
        DwContextTranslateCTM(context, origin.x, origin.y);
        CompositedPass(*this, inOptions, inValidateView, context).RecursiveDrawComposited(*this, area);
    }
    DwContextSynchronize(context);
}

/// For a view of which nothing had to be drawn.
void PxView::RecursiveValidate(OptionBits inOptions, const PxView* inValidateView)
{
    if (ShouldPxViewRenderUseKestrinValidationBehavior())
        return;
    if (inValidateView == nullptr || inValidateView == this)
        Validate();

    // When the whole window is rendered, what is left invalid inside does not show, and coming into view will
    // invalidate it again. Left as it is, it would be looked at before every flush.
    if (inValidateView != nullptr && (inOptions & kDrawControlOptionsDontDrawSubviews) == 0)
        return;
    for (PxView* const subview : SubviewsNeedingDisplay()) {
        if (subview->IsCompositingEnabled() && subview->IsVisible() && subview->IsDrawingEnabled())
            subview->RecursiveValidate(inOptions, inValidateView);
    }
}
