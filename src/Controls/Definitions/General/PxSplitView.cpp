// Split views: two panes laid out by a ratio around a divider that the user drags; a divider view that moves
// itself and lets its handlers hold the move back; and the sidebar's grey panel in a list-box frame.

#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"

#include <Plexa/MouseTracking.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/SplitView.h>
#include <Plexa/ThemeElements.h>

#include <cmath>
#include <optional>

namespace {

// Implements three views and the entry points that register them and create the first. PxSplitView
// keeps a ratio, and CalculateRects turns it into the two panes and the divider that layout, hit
// testing, dragging and drawing share. A press on its divider runs from TrackSelf into
// DragDivider, which changes the ratio and lays the panes out again at each step. PxSplitViewTwo
// has no panes or ratio: it offers each mouse movement to handlers in an event and then moves
// itself by what they leave. PxSidebarView only draws, and answers for a rectangle set in from its
// bounds.
constexpr ControlPartCode kPaneAPart = 1;
constexpr ControlPartCode kDividerPart = 2;
constexpr ControlPartCode kPaneBPart = 3;
constexpr ControlPartCode kMovingDividerPart = 10;
// The hit test in PxSplitView does not answer this part; it is only what the accessibility press
// action names.
constexpr ControlPartCode kSplitViewPressPart = 11;

// Taken off all four sides: a view of 200 by 100 has an inner rectangle of 194 by 94 that starts
// at 3, 3.
constexpr float kSidebarInset = 3;
constexpr float kSidebarGrey = 0.9216f;

/// A point from the tracking loop, which counts it on the screen, in the window's coordinates; none when the window's
/// place cannot be read, and the step is then left out.
std::optional<PxPoint> WindowPointOf(const PxView& inView, Point inGlobal)
{
    PxPoint where = ToPxPoint(inGlobal);
    if (inView.GlobalToWindowPoint(&where) != noErr)
        return std::nullopt;
    return where;
}

/// Waits for the mouse to move or go up. False when it went up or the wait failed.
bool NextMouseLocation(Point* outWhere)
{
    MouseTrackingResult result = 0;
    // The all-ones port asks for global coordinates, which is why callers convert the point
    // afterwards. The wait has no time limit, so it ends with a mouse event or an error.
    if (_TrackMouseLocationWithOptions(AllOnes<GrafPtr>(), 0, kEventDurationForever, outWhere, &result) != noErr)
        return false;
    // Results other than a mouse up also continue the loop, even when the mouse has not moved, so
    // callers must cope with a step of zero length.
    return result != kMouseTrackingMouseUp;
}

class PxSplitView : public PxView {
public:
    explicit PxSplitView(PxObjectRef inRef)
        : PxView(inRef)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxSplitView, PxView>(KYSTR("orvel.PxSplitView"), "PxSplitView");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            // The inner braces end the section before the base class prints, so that its output is
            // not placed inside this one.
            const PxDebugLog::Section section(ioLog, "PxSplitView");
            DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
        }
        PxView::PrintDebugInfo(ioLog);
    }
    OSStatus Initialize(EventRef inEvent) override
    {
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
        // The width is read once, here. Until then it is 0, and CalculateRects would give a
        // divider of no thickness.
        PX_TRY(GetThemeMetric(kThemeMetricPaneSplitterHeight, &fSplitterWidth), "CantGetSplitterWidth");
        return noErr;
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindSplitView }; }
    // The panes are added to this view as subviews, which requires it to support embedding.
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        // For other parts the answer is noErr with the region and shape left untouched.
        if (inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart)
            return noErr;
        return AnswerPartShape(GetBounds(), ioRegion, outShape);
    }
    void BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&) override
    {
        // Pane frames are relative to this view, so a move alone carries them along and only a new
        // size calls for layout.
        if ((inChanges & kControlBoundsChangeSizeChanged) != 0)
            SetSubViewBounds();
    }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    ControlPartCode GetAccessiblePressActionPartSelf() override { return kSplitViewPressPart; }

private:
    struct Rects {
        PxRect a, b, divider;
    };

    /// The size and position along the axis that the divider crosses.
    float& Along(PxSize& ioSize) const { return fIsVertical ? ioSize.width : ioSize.height; }
    // A vertical split has an upright divider with the panes side by side, so it works on x and
    // width; otherwise y and height are used. The result is a reference, which lets the same code
    // read and write either axis.
    float& Along(PxPoint& ioPoint) const { return fIsVertical ? ioPoint.x : ioPoint.y; }
    Rects CalculateRects();
    OSStatus SetSubViewBounds();
    OSStatus SetSubView(PxViewRef& outField, Size inSize, const void* inData);
    void DragDivider(const PxPoint& inStart, ControlPartCode* outPart);

    // Pane A's share of the length that remains once the divider is taken off; pane B gets the
    // rest.
    float fSplitRatio = 0.5f;
    bool fIsVertical = false;
    // Null until a client supplies the pane; layout skips a pane that is null.
    PxViewRef fSubViewA = nullptr;
    PxViewRef fSubViewB = nullptr;
    SInt32 fSplitterWidth = 0;
};

// Lays A, the divider and B end to end. With a length of 208, a splitter of 9 and a ratio of 0.5,
// A gets 199 * 0.5 = 99.5, cut to 99; the divider starts at 99 and B at 108 with a length of 100.
// The fraction cut from A goes to B, so the three lengths always add up to the whole.
PxSplitView::Rects PxSplitView::CalculateRects()
{
    const PxRect bounds = GetBounds();
    const auto splitter = static_cast<float>(fSplitterWidth);
    // Along takes a reference it may write through, so it cannot be used on the const bounds.
    PxRect boundsCopy = bounds;
    // Each rectangle starts as the full bounds, which leaves its extent across the axis right
    // without further work.
    Rects rects { bounds, bounds, bounds };
    Along(rects.a.size) = std::trunc((Along(boundsCopy.size) - splitter) * fSplitRatio);
    rects.divider = rects.a;
    Along(rects.divider.origin) += Along(rects.a.size);
    Along(rects.divider.size) = splitter;
    rects.b = rects.divider;
    Along(rects.b.origin) += splitter;
    Along(rects.b.size) = Along(boundsCopy.size) - splitter - Along(rects.a.size);
    return rects;
}

OSStatus PxSplitView::SetSubViewBounds()
{
    const Rects rects = CalculateRects();
    if (fSubViewA != nullptr)
        PX_VERIFY_AS(PxViewSetFrame(fSubViewA, &rects.a), "PxViewSetFrame( fSubViewA, &aRect ) == 0 ");
    if (fSubViewB != nullptr)
        PX_VERIFY_AS(PxViewSetFrame(fSubViewB, &rects.b), "PxViewSetFrame( fSubViewB, &bRect ) == 0 ");
    // With compositing the view is only marked for a later redraw; without it, it has to be drawn
    // at once for the new layout to show.
    if (IsCompositingEnabled())
        return PxViewSetNeedsDisplay(GetControlRef(), true);
    Draw1Control(GetControlRef());
    return noErr;
}

OSStatus PxSplitView::SetSubView(PxViewRef& outField, Size inSize, const void* inData)
{
    if (inData == nullptr)
        return noErr;
    // Read into a local first, so that bad data leaves the pane already stored as it was.
    PxViewRef view = nullptr;
    PX_PROPAGATE(TakeData(view, inSize, inData));
    outField = view;
    const OSStatus status = PxViewAddSubview(GetControlRef(), view);
    // Layout runs whether or not the view could be added, and the status of the adding is what the
    // caller gets.
    SetSubViewBounds();
    return status;
}

OSStatus PxSplitView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    // Each tag handled here ends in a new layout, so the panes follow the setting at once. Null
    // data is accepted and changes nothing, and unknown tags go to the base class.
    switch (inTag) {
    case kPxSplitViewSubviewATag: return SetSubView(fSubViewA, inSize, inData);
    case kPxSplitViewSubviewBTag: return SetSubView(fSubViewB, inSize, inData);
    case kPxSplitViewIsVerticalTag:
        if (inData == nullptr)
            return noErr;
        PX_PROPAGATE(TakeData(fIsVertical, inSize, inData));
        SetSubViewBounds();
        return noErr;
    case kPxSplitViewSplitRatioTag:
        if (inData == nullptr)
            return noErr;
        PX_PROPAGATE(TakeData(fSplitRatio, inSize, inData));
        SetSubViewBounds();
        return noErr;
    }
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

bool PxSplitView::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    // Set first, so that a miss still leaves the caller with a defined part.
    StoreIfWanted(outPart, ControlPartCode { kControlNoPart });
    if (!DwRectContainsPoint(GetBounds(), inPoint))
        return false;
    const Rects rects = CalculateRects();
    const ControlPartCode part = DwRectContainsPoint(rects.a, inPoint) ? kPaneAPart
        : DwRectContainsPoint(rects.divider, inPoint)                  ? kDividerPart
        : DwRectContainsPoint(rects.b, inPoint)                        ? kPaneBPart
                                                                       : ControlPartCode { kControlNoPart };
    StoreIfWanted(outPart, part);
    return true;
}

OSStatus PxSplitView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    *outPart = kControlNoPart;
    PxPoint where {};
    PX_TRY(ReadParam(inEvent, kEventParamMouseLocation, where), "CantGetParameter");
    ControlPartCode part = kControlNoPart;
    PX_TRY(PxViewGetPartHit(GetControlRef(), &where, &part), "CantGetInitialPart");
    // Only the divider starts a drag. A press on a pane just reports the pane's part without
    // waiting for the mouse, and a press on no part is left to the base class.
    switch (part) {
    case kControlNoPart: return PxView::TrackSelf(inEvent, outPart);
    case kDividerPart: DragDivider(where, outPart); return noErr;
    default: *outPart = part; return noErr;
    }
}

// Follows the mouse until it goes up, keeping the grabbed spot of the divider under it. Take a
// length of 209, a splitter of 9 and a divider at 100, pressed at 103: grab is 3 and rest is 6, so
// the point may run from 3 to 203. Moving to 123 adds 20 / 200 to the ratio, 0.5 becomes 0.6, and
// A grows from 100 to 120.
void PxSplitView::DragDivider(const PxPoint& inStart, ControlPartCode* outPart)
{
    PxRect bounds = GetBounds();
    // The length the panes share, which is what the ratio is a fraction of; dividing by the full
    // length would make the divider lag behind the mouse.
    const float range = Along(bounds.size) - static_cast<float>(fSplitterWidth);
    Rects rects = CalculateRects();
    PxPoint start = inStart;
    const float grab = Along(start) - Along(rects.divider.origin);
    const float rest = Along(rects.divider.size) - grab;
    float last = Along(start);
    // A press released without any movement still reports the divider.
    ControlPartCode part = kDividerPart;
    Point global {};
    for (;;) {
        // One pool for each turn, so that temporary objects do not pile up over a long drag.
        const ScopedAutoreleasePool pool;
        if (!NextMouseLocation(&global))
            break;
        const std::optional<PxPoint> inWindow = WindowPointOf(*this, global);
        // The value of last is unchanged here, so the next readable point makes up for the skipped
        // movement.
        if (!inWindow)
            continue;
        PxPoint where {};
        WindowToLocalPoint(*inWindow, &where);
        const float lowest = Along(bounds.origin) + grab;
        const float highest = Along(bounds.origin) + Along(bounds.size) - rest;
        // A split narrower than its divider has no room: the lower limit holds. One no wider than it has no range
        // to take a share of, and the ratio stays as it is rather than become no number.
        const float point = std::clamp(Along(where), lowest, std::max(lowest, highest));
        // The clamped point is compared, so pushing on beyond a limit causes no layout. The
        // divider moves again only once the mouse is back inside the limits.
        if (point != last && range != 0) {
            fSplitRatio -= (last - point) / range;
            SetSubViewBounds();
            last = point;
        }
        // The part is tested at the clamped position along the axis, but the other coordinate is
        // the mouse's own, so a release off to the side can report something other than the
        // divider.
        Along(where) = point;
        PxViewGetPartHit(GetControlRef(), &where, &part);
    }
    *outPart = part;
}

void PxSplitView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!IsVisible())
        return;
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    EraseBehindPortBasedView(*this, GetBounds());
    // Only the divider is painted here; the panes are subviews and draw themselves.
    const PxRect divider = CalculateRects().divider;
    const PxThemeSplitterDrawInfo info { 0, IsActive() ? kThemeStateActive : kThemeStateInactive,
        kPxThemeSplitterAdornmentNone };
    PX_VERIFY(PxThemeDrawPaneSplitter(&divider, &info, context, kPxThemeOrientationNormal));
}

// The whole view is the divider. It knows nothing of the views beside it, so any limit on its
// travel has to come from a handler of the constrain event.
class PxSplitViewTwo : public PxView {
public:
    using PxView::PxView;
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxSplitViewTwo, PxView>(KYSTR("orvel.PxSplitViewTwo"), "PxSplitViewTwo");
    }

    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override
    {
        const bool hit = DwRectContainsPoint(GetBounds(), inPoint);
        StoreIfWanted(outPart, hit ? kMovingDividerPart : ControlPartCode { kControlNoPart });
        return hit;
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        PX_CHECK(IsVisible());
        PX_CHECK(inContext != nullptr);
        PX_CHECK(IsCompositingEnabled());
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
        const PxRect bounds = GetBounds();
        const PxThemeSplitterDrawInfo info { 0, GetThemeDrawState(kControlNoPart), kPxThemeSplitterAdornmentMetal };
        PX_VERIFY(PxThemeDrawPaneSplitter(&bounds, &info, context, kPxThemeOrientationNormal));
    }

private:
    OSStatus ConstrainMovement(EventRef inEvent, PxPoint& ioDelta);
};

OSStatus PxSplitViewTwo::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    PxPoint last {};
    PX_TRY(ReadParam(inEvent, kEventParamMouseLocation, last), "CantGetParameter");
    // The point is kept in window coordinates because the view moves during the drag: a local
    // point would shift with it and give wrong deltas.
    ConvertPointToView(last, nullptr);
    *outPart = kMovingDividerPart;
    // One event serves the whole drag. ConstrainMovement writes a fresh delta into it at each
    // step, so a handler's earlier answer does not carry over.
    Ref<EventRef> constrain;
    PX_TRY(CreateEvent(nullptr, kEventClassSplitView, kEventSplitViewConstrainMovement, 0, kEventAttributeNone,
               constrain.Out()),
        "CantCreateConstrainEvent");
    PX_TRY(SetParam(constrain, kEventParamControlRef, GetControlRef()), "CantAddControlRefParameter");
    // Handlers run arbitrary code and may destroy the view. The watch is tested after the event
    // and again before each wait, so that no member is used once the view is gone.
    const ViewWatch self(this);
    Point global {};
    while (self && NextMouseLocation(&global)) {
        const std::optional<PxPoint> where = WindowPointOf(*this, global);
        if (!where)
            continue;
        PxPoint delta { where->x - last.x, where->y - last.y };
        PX_TRY(ConstrainMovement(constrain, delta), "CantConstrainMovement");
        if (!self)
            break;
        PxViewMoveBy(GetControlRef(), delta.x, delta.y);
        // Advances by the movement made, not by the mouse's. If the mouse goes from 50 to 60 and a
        // handler allows 4, last becomes 54 and the remaining 6 are offered again at the next
        // step.
        last.x += delta.x;
        last.y += delta.y;
    }
    return noErr;
}

// The delta goes out in the event and comes back as the handlers left it. A handler that permits
// only vertical movement turns 5, 3 into 0, 3.
OSStatus PxSplitViewTwo::ConstrainMovement(EventRef inEvent, PxPoint& ioDelta)
{
    PX_CHECK(inEvent != nullptr);
    PX_TRY(SetParam(inEvent, kEventParamMouseDelta, ioDelta), "CantAddMouseDeltaParameter");
    // Without propagation, only handlers on this view's own target are asked, not those of its
    // parents.
    const OSStatus status = SendEventToEventTargetWithOptions(inEvent, GetEventTarget(), kEventTargetDontPropagate);
    // No handler took the event, so the delta stays as it was and the movement is free.
    if (status == eventNotHandledErr)
        return noErr;
    PX_TRY(status, "CantSendConstrainEvent");
    // What a handler put back comes from outside: a delta that is no point, or no number, moves nothing.
    PxPoint delta {};
    PX_TRY(ReadParam(inEvent, kEventParamMouseDelta, delta), "CantGetMouseDeltaParameter");
    ioDelta = std::isfinite(delta.x) && std::isfinite(delta.y) ? delta : PxPoint {};
    return noErr;
}

class PxSidebarView : public PxView {
public:
    explicit PxSidebarView(PxObjectRef inRef)
        : PxView(inRef)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxSidebarView, PxView>(KYSTR("orvel.PxSidebarView"), "PxSidebarView");
    }

    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override
    {
        // A point inside counts as a hit on the view but names no part.
        StoreIfWanted(outPart, ControlPartCode { kControlNoPart });
        return DwRectContainsPoint(InnerRect(), inPoint);
    }
    /// The clickable part is the inner rectangle too: the view core hands a click to the view whose clickable part
    /// holds it whatever the hit test answers, and clicks on the edge are the view behind's.
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        // The opaque part must not be larger than what DrawSelf fills: the strip around the inner
        // rectangle is not painted, and whatever lies behind has to show there.
        if (inPart != kControlOpaqueMetaPart && inPart != kControlClickableMetaPart)
            return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
        return AnswerPartShape(InnerRect(), ioRegion, outShape);
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        PX_CHECK(IsVisible());
        PX_CHECK(inContext != nullptr);
        PX_CHECK(IsCompositingEnabled());
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
        const PxRect inner = InnerRect();
        {
            // The saved state ends with the braces, so the grey fill color does not reach the
            // frame drawing. The frame comes second because the fill covers the same rectangle and
            // would hide it.
            const SavedGState saved(context);
            DwContextSetRGBFillColor(context, kSidebarGrey, kSidebarGrey, kSidebarGrey, 1);
            DwContextFillRect(context, inner);
        }
        const PxThemeFrameDrawInfo info { 0, kPxThemeFrameListBox, GetThemeDrawState(kControlNoPart), false };
        PX_VERIFY(PxThemeDrawFrame(&inner, &info, context, kPxThemeOrientationNormal));
    }

private:
    PxRect InnerRect() const { return DwRectInset(GetBounds(), kSidebarInset, kSidebarInset); }
};

}

PX_BUILT_IN_CLASS(_PxSplitViewRegisterClass, PxSplitView)
PX_BUILT_IN_CLASS(_PxSplitViewTwoRegisterClass, PxSplitViewTwo)
PX_BUILT_IN_CLASS(_PxSidebarViewRegisterClass, PxSidebarView)

OSStatus _PxSplitViewCreate(WindowRef inWindow, const PxRect* inBounds, PxViewRef* outView)
try {
    // A missing rectangle gives an empty one at 0, 0, to be sized later. Rect holds whole numbers,
    // so fractions in the given bounds are not kept.
    const Rect bounds = inBounds != nullptr ? ToSkRect(*inBounds) : Rect {};
    return ControlBuilder(inWindow, &bounds, "CantCreateConstructEvent").Create(PxSplitView::GetClassID(), outView);
}
// Callers use a plain status interface, so a C++ exception must not leave this function.
PX_CATCH(memFullErr)
