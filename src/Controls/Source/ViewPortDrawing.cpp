// Drawing views straight into a window's port, and the aggregate clip that holds there.
#include "Controls/Source/ViewPortDrawing.h"

#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/WindowPainting.h>

namespace {

// Pen visibility is a count, which HidePen lowers and ShowPen raises. Hidden twice and shown once
// leaves it at -1, still hidden.
bool IsPenHidden(GrafPtr inPort)
{
    return GetPortPenVisibility(inPort) < 0;
}

// No aggregate clip means no limit, so the region then stays as it was instead of becoming empty.
void IntersectWithAggregateClip(const PxView* inView, RgnHandle ioRegion)
{
    if (const RgnHandle aggregate = GetControlAggregateClipRegion(inView))
        SectRgn(ioRegion, aggregate, ioRegion);
}

// Works on a copy, because the caller passes the same area on to the subviews afterwards.
OwnedRegion ClipForDrawing(const PxView& inView, RgnHandle inArea, bool inClipToParent)
{
    OwnedRegion clip = OwnedRegion::CopyOf(inArea);
    if (const PxView* const parent = inView.GetParent(); inClipToParent && parent != nullptr) {
        PxRect bounds = parent->GetBounds();
        inView.ConvertPointFromSuperView(bounds.origin);
        SectRgn(clip, OwnedRegion(ToSkRect(bounds)), clip);
    }
    IntersectWithAggregateClip(&inView, clip);
    return clip;
}

// A view with a clip region of its own stores the overlap with what it inherits, and hands that
// down. A view without one passes the inherited clip on unchanged. Across, a clip from 0 to 100
// under an inherited one from 50 to 150 gives 50 to 100.
void ApplyAggregateClipRegionToControl(PxView* ioView, RgnHandle inAggregate, bool inApplyToChildren)
{
    const RgnHandle clip = ioView->GetClipRegion();
    if (const RgnHandle own = ioView->GetAggregateClipRegion(); clip != nullptr && PX_CHECK(own != nullptr)) {
        // Without an inherited clip the view's clip is intersected with itself, which simply
        // copies it.
        SectRgn(clip, inAggregate != nullptr ? inAggregate : clip, own);
        inAggregate = own;
    }
    for (PxView* subview = ioView->GetFirstSubview(); inApplyToChildren && subview != nullptr;
         subview = subview->GetNextView())
        ApplyAggregateClipRegionToControl(subview, inAggregate, true);
}

}

// Works out the area that can show, from the port's visible region, its clip and the update region
// if there is one, then draws the subtree within it. A null update region sets no further limit.
void PxView::DrawNonComposited(ControlPartCode inPart, GrafPtr inPort, RgnHandle inUpdateRegion, OptionBits inOptions)
{
    PX_CHECK(!IsCompositingEnabled());
    if (IsHidden() || !IsDrawingEnabled() || inPort == nullptr)
        return;
    PX_CHECK(inUpdateRegion == nullptr || !EmptyRgn(inUpdateRegion));
    SyncVisRgnIfNeeded();

    const OwnedRegion area;
    PX_REQUIRE(area != nullptr, "cannotGetPaintRgn");
    SectRgn(GetPortVisibleRegion(inPort, area), GetPortClipRegion(inPort, OwnedRegion()), area);
    if (inUpdateRegion != nullptr)
        SectRgn(area, inUpdateRegion, area);
    if (EmptyRgn(area) || IsPenHidden(inPort))
        return;

    const SavedPort savedPort(inPort);
    // The visible region is left out of the state that is saved and put back.
    const SavedDrawingState savedState(kDrawingStateAll & ~kDrawingStateVisRgn);
    // Areas are validated only when no update region was given and the drawing goes to the screen.
    RecursiveDrawNonComposited(inPart, inPort, area, (inOptions & kDrawControlOptionsClipToParent) != 0,
        (inOptions & kDrawControlOptionsDontDrawSubviews) == 0, inUpdateRegion == nullptr && !fIsDrawingOffscreen);
    // Locals are undone in reverse order, so the drawing state is restored before the port. inPort
    // has to be current for that, whatever port the drawing left set.
    SetPort(inPort);
}

// Draws the view first and its subviews over it. A view that is hidden, clipped away or outside
// the clip ends the walk for its whole subtree.
void PxView::RecursiveDrawNonComposited(
    ControlPartCode inPart, GrafPtr inPort, RgnHandle inArea, bool inClipToParent, bool inDrawSubviews, bool inValidate)
{
    if (IsHidden())
        return;
    const OwnedRegion clip = ClipForDrawing(*this, inArea, inClipToParent);
    if (EmptyRgn(clip))
        return;
    const OwnedRegion structure;
    PX_REQUIRE(structure != nullptr, "CantAllocateStructureRegion");
    // If the definition gives no structure region, the frame stands in for it.
    const Rect bounds =
        GetPartRegion(kControlStructureMetaPart, structure) == noErr ? BoundsOf(structure) : GetSkFrame();
    // Compares bounding boxes only: a view from 0 to 50 and a clip from 60 to 90 do not meet, so
    // nothing is drawn.
    if (Rect shared = BoundsOf(clip); !SectRect(&bounds, &shared, &shared))
        return;

    // Drawing runs the definition's code, which may delete the view. No member may be touched
    // afterwards without asking this watch.
    const ViewWatch self(this);
    {
        SetPort(inPort);
        SetClip(clip);
        // Restored at the end of this block, so the view's colours do not reach its subviews.
        const StSaveColorPenState savedColors;
        ApplyBackColor(nullptr);
        if (self)
            SendDraw(inPart, inPort, Shape(clip.Get()), nullptr);
        // The definition may have left another port set, and both the validation and the restored
        // colours are meant for this one.
        SetPort(inPort);
        if (self && inValidate)
            ValidateControlInWindow(true, structure, inPort);
    }
    if (!self || !inDrawSubviews)
        return;

    // The subviews are listed before any is drawn, since drawing one may remove or reorder the
    // others. They run from last to first, so the first ends up on top.
    std::vector<ViewWatch> subviews;
    for (PxView* subview = fLastSubPane; subview != nullptr; subview = subview->fPrevPane)
        subviews.emplace_back(subview);
    for (const ViewWatch& subview : subviews) {
        // Skips a subview that has died or moved to another parent meanwhile. It receives the
        // whole area, not this view's clip, and the part code is not passed down, as it belongs to
        // this view alone.
        if (subview && subview->fParentPane == this)
            subview->RecursiveDrawNonComposited(kControlNoPart, inPort, inArea, true, true, inValidate);
    }
}

// Takes what was just drawn off the window's update region, so that it is not drawn again. The
// caller's region is overwritten with the part that the clip let through.
void PxView::ValidateControlInWindow(bool inRespectClip, RgnHandle ioStructure, GrafPtr)
{
    PX_CHECK(inRespectClip);
    PX_REQUIRE(ioStructure != nullptr, "InvalidRegion");
    // A root lies behind everything in its window, and usually leaves that to the application to draw.
    if (UInt32 validates = 0;
        fIsRoot && (GetViewData(GetControlRef(), kControlValidatesWhenDrawnTag, &validates) != noErr || validates == 0))
        return;
    const GrafPtr port = GetSkPort();
    // With an empty clip nothing reached the screen, so nothing may be validated.
    if (port == nullptr || IsPortClipRegionEmpty(port))
        return;
    const SavedPort savedPort(port);
    SectRgn(ioStructure, GetPortClipRegion(port, OwnedRegion()), ioStructure);
    ValidWindowRgn(GetWindowRef(), ioStructure);
}

void ErasePaneInWindow(PxView* inView)
{
    const GrafPtr port = inView->GetSkPort();
    const WindowRef window = inView->GetWindowRef();
    const Rect frame = inView->GetSkFrame();
    if (port == nullptr || !inView->IsVisible() || IsPenHidden(port) || EmptyRect(&frame))
        return;

    const SavedPort savedPort(port);
    const StSaveColorPenState savedColors;
    // Erasing paints with the port's background, so this must come first.
    inView->ApplyBackColorForDepthAndDevice(kViewDrawingDepth, true, nullptr);
    // Without memory for the region, the frame goes instead, so that nothing of the view is left on screen.
    const OwnedRegion area;
    if (area == nullptr) {
        EraseRect(&frame);
        InvalWindowRect(window, &frame);
        return;
    }
    // A definition that reports no structure, or an empty one, has its frame erased instead.
    if (inView->GetPartRegion(kControlStructureMetaPart, area) != noErr || EmptyRgn(area))
        RectRgn(area, &frame);
    IntersectWithAggregateClip(inView, area);
    EraseRgn(area);
    InvalWindowRgn(window, area);
}

// The nearest aggregate clip is enough, because each was already cut by those above it when
// calculated. The region still belongs to the view that holds it, so callers must not dispose of
// it.
RgnHandle GetControlAggregateClipRegion(const PxView* inView)
{
    while (inView != nullptr && inView->GetAggregateClipRegion() == nullptr)
        inView = inView->GetParent();
    return inView != nullptr ? inView->GetAggregateClipRegion() : nullptr;
}

RgnHandle GetControlParentAggregateClipRegion(const PxView* inView)
{
    return GetControlAggregateClipRegion(inView->GetParent());
}

// Starts from the parent, so that the view's own former result does not narrow the new one. The
// ancestors' clips must already be up to date.
void CalculateControlAggregateClipRegion(PxView* inView, bool inCalculateChildren)
{
    ApplyAggregateClipRegionToControl(inView, GetControlParentAggregateClipRegion(inView), inCalculateChildren);
}

void BeginUsingAggregateClip(
    const PxView* inView, bool inSetPort, RgnHandle inCurrentClip, AggregateClipRecord* outRecord)
{
    *outRecord = {};
    const RgnHandle aggregate = GetControlAggregateClipRegion(inView);
    if (aggregate == nullptr)
        return;
    const OwnedRegion clip;
    PX_REQUIRE(clip != nullptr, "CantAllocateClip");
    // The port is switched before the clip is read, so that the clip saved is that of the view's
    // port. If saving it then fails, the record still holds the port to go back to.
    if (inSetPort)
        outRecord->savePort = PlexkitSwapPort(inView->GetSkPort());
    if (inCurrentClip == nullptr) {
        outRecord->saveClip = NewRgn();
        PX_REQUIRE(outRecord->saveClip != nullptr, "CantAllocateSaveClip");
        GetClip(outRecord->saveClip);
    }
    SectRgn(aggregate, inCurrentClip != nullptr ? inCurrentClip : outRecord->saveClip, clip);
    SetClip(clip);
}

// The record is emptied first, so a second call finds only nulls. The clip goes back before the
// port, since it belongs to the port that is current until then.
void EndUsingAggregateClip(AggregateClipRecord* ioRecord)
{
    const AggregateClipRecord record = std::exchange(*ioRecord, {});
    RestoreClipAfterDrawing(record.saveClip);
    if (record.savePort != nullptr)
        SetPort(record.savePort);
}
