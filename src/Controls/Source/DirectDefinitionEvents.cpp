// The frequent requests and notifications. They go straight to the view's hook unless a handler takes the event.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/Private/PxShapePrivate.h>

namespace {

/// A region parameter that is made only if a handler reads it, from the shape that the event holds by then.
class PromisedRegion {
public:
    PromisedRegion(EventRef ioEvent, EventParamName inName, EventParamPromiseProc inProc)
        : fEvent(ioEvent)
        , fName(inName)
        , fStatus(PX_VERIFY(
              SetEventParameterWithPromise(ioEvent, inName, typeSkRgnHandle, inProc, &fRegion), "CantPromiseRegion"))
    {
    }
    PromisedRegion(const PromisedRegion&) = delete;

    // A handler may keep the event, but neither the region nor the promise lasts.
    ~PromisedRegion() { RemoveEventParameter(fEvent, fName); }

    OSStatus Status() const { return fStatus; }
    RgnHandle Get() const { return fRegion; }

private:
    EventRef fEvent;
    EventParamName fName;
    OwnedRegion fRegion { nullptr };
    OSStatus fStatus;
};

bool SupplyRegion(EventRef ioEvent, EventParamName inName, void* outRegion)
{
    const auto shape = GetParamOrZero<PxShapeRef>(ioEvent, kEventParamShape);
    OwnedRegion& region = *static_cast<OwnedRegion*>(outRegion);
    region.Reset(shape != nullptr ? PxShapeCreateCopyAsSkRgn(shape) : NewRgn());
    return region != nullptr && SetParam(ioEvent, inName, region) == noErr;
}

Boolean RgnHandlePromiserDoohickey(EventRef ioEvent, EventParamName inName, EventParamType, void* outRegion)
{
    return HasParam(ioEvent, kEventParamShape) && SupplyRegion(ioEvent, inName, outRegion);
}

/// Once a handler has read the region, the request is one for a region.
Boolean GetPartRegionOrShapePromiseProc(EventRef ioEvent, EventParamName inName, EventParamType, void* outRegion)
{
    if (!SupplyRegion(ioEvent, inName, outRegion))
        return false;
    RemoveEventParameter(ioEvent, kEventParamControlPrefersShape);
    RemoveEventParameter(ioEvent, kEventParamShape);
    return true;
}

OSStatus AskForPartShape(DefinitionEvent& ioEvent, PxShapeRef* outShape)
{
    PX_PROPAGATE(ioEvent.With("CantStuffWantsShape", kEventParamControlPrefersShape, true).Status());
    const PromisedRegion region(ioEvent, kEventParamControlRegion, GetPartRegionOrShapePromiseProc);
    PX_PROPAGATE(region.Status());
    PX_PROPAGATE(ioEvent.Ask(kInvalidPartCodeErr));

    if (region.Get() != nullptr) {
        *outShape = PxShapeCreateWithSkRgn(region.Get());
        return *outShape != nullptr ? noErr : memFullErr;
    }
    PxShapeRef shape = nullptr;
    PX_TRY(ReadParam(ioEvent, kEventParamShape, shape), "NoShapeInEvent");
    *outShape = Retained(shape).Leak();
    return noErr;
}

bool IsAnsweredByBounds(ControlPartCode inPart)
{
    return inPart == kControlClickableMetaPart && ShouldHandleClickableMetaRegionOurselves();
}

DefinitionEvent& WithFrames(DefinitionEvent& ioEvent, const PxRect& inOld, const PxRect& inNew)
{
    return ioEvent.With("CantStuffChangeAttributes", kEventParamAttributes, FrameChanges(inOld, inNew))
        .With("CantStuffOriginalBounds", kEventParamOriginalBounds, inOld)
        .With("CantStuffPreviousBounds", kEventParamPreviousBounds, inOld)
        .With("CantStuffCurrentBounds", kEventParamCurrentBounds, inNew);
}

/// Parents come before their subviews.
void CollectListenersInside(const PxView& inView, UInt32 inKind, std::vector<ViewWatch>& ioListeners)
{
    for (PxView* subview = inView.GetFirstSubview(); subview != nullptr; subview = subview->GetNextView()) {
        if (subview->IsTargetInterestedIn({ kEventClassControl, inKind }))
            ioListeners.emplace_back(subview);
        CollectListenersInside(*subview, inKind, ioListeners);
    }
}

constexpr EventTargetOptions kToEveryOwnHandler = kEventTargetDontPropagate | kEventTargetSendToAllHandlers;

}

OSStatus PxView::SendHitTest(const PxPoint& inPoint, ControlPartCode* outPart)
{
    PX_REQUIRE(outPart != nullptr, "InvalidOutput", paramErr);
    if (IsOurHandlerOverridden(kOverridesHitTest, kEventClassControl, kEventControlHitTest))
        return DefinitionEvent(this, kEventControlHitTest)
            .WithMouse(inPoint)
            .AskFor("CantGetControlPart", kEventParamControlPart, outPart);
    IsHitByPointSelf(inPoint, outPart);
    return noErr;
}

OSStatus PxView::SendDraw(ControlPartCode inPart, GrafPtr inPort, PxShapeRef inShape, DwContextRef inContext)
{
    if (!IsOurHandlerOverridden(kOverridesDraw, kEventClassControl, kEventControlDraw)) {
        DrawCacheOrSelf(inPart, inShape, inContext);
        return noErr;
    }
    DefinitionEvent event(this, kEventControlDraw);
    event.WithIf(inPart != kControlNoPart, "CantStuffControlPart", kEventParamControlPart, inPart)
        .WithIf(inPort != nullptr, "CantStuffDrawPort", kEventParamGrafPort, inPort)
        .WithIf(inShape != nullptr, "CantStuffPaintShape", kEventParamShape, inShape)
        .WithIf(inContext != nullptr, "CantStuffContext", kEventParamDwContextRef, inContext);
    if (inShape == nullptr || event.Status() != noErr)
        return event.Ask();
    const PromisedRegion region(event, kEventParamRgnHandle, RgnHandlePromiserDoohickey);
    PX_PROPAGATE(region.Status());
    return event.Ask();
}

OSStatus PxView::SendGetPartRegionOrShape(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    PX_REQUIRE(ioRegion != nullptr || outShape != nullptr, "InvalidOutput", paramErr);
    StoreIfWanted(outShape, nullptr);
    if (IsAnsweredByBounds(inPart))
        return AnswerPartShape(GetBounds(), ioRegion, outShape);
    if (!IsOurHandlerOverridden(kOverridesPartRegion, kEventClassControl, kEventControlGetPartRegion))
        return GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);

    DefinitionEvent event(this, kEventControlGetPartRegion);
    event.WithPart(inPart);
    if (ioRegion == nullptr)
        return AskForPartShape(event, outShape);
    return event.With("CantStuffControlRegion", kEventParamControlRegion, ioRegion).Ask(kInvalidPartCodeErr);
}

OSStatus SendControlDefGetRegion(PxView* inView, ControlPartCode inPart, RgnHandle ioRegion)
{
    if (IsAnsweredByBounds(inPart))
        return AnswerPartShape(inView->GetBounds(), ioRegion, nullptr);
    return DefinitionEvent(inView, kEventControlGetPartRegion)
        .WithPart(inPart)
        .With("CantStuffControlRegion", kEventParamControlRegion, ioRegion)
        .AskQuietly();
}

OSStatus PxView::SendGetOptimalBounds(PxRect* outBounds, float* outBaseline)
{
    if (IsOurHandlerOverridden(kOverridesOptimalBounds, kEventClassControl, kEventControlGetOptimalBounds)) {
        const DefinitionEvent event(this, kEventControlGetOptimalBounds);
        PX_PROPAGATE(event.AskFor("CantGetOptimalBounds", kEventParamControlOptimalBounds, outBounds));
        StoreIfWanted(outBaseline, GetParamOrZero<SInt16>(event, kEventParamControlOptimalBaselineOffset));
        return noErr;
    }
    PxRect bounds = fFrame;
    float baseline = 0;
    if (!GetOptimalSizeSelf(&bounds.size, &baseline))
        return eventNotHandledErr;
    *outBounds = bounds;
    StoreIfWanted(outBaseline, baseline);
    return noErr;
}

OSStatus PxView::SendBoundsChanged(const PxRect& inOld, const PxRect& inNew)
{
    const OptionBits changes = FrameChanges(inOld, inNew);
    PX_CHECK(changes != 0);
    if (!IsOurHandlerOverridden(kOverridesBoundsChanged, kEventClassControl, kEventControlBoundsChanged)) {
        BoundsChangedSelf(changes, inOld, inNew);
        return noErr;
    }
    DefinitionEvent event(this, kEventControlBoundsChanged);
    return WithFrames(event, inOld, inNew).Notify();
}

OSStatus PxView::SendParentBoundsChangedToChildren(const PxRect& inOld, const PxRect& inNew)
{
    std::optional<DefinitionEvent> shared;
    ForEachSubview([&](PxView& ioSubview) {
        if (ioSubview.fIsRoot)
            return;
        if (!ioSubview.IsOurHandlerOverridden(
                kOverridesParentBoundsChanged, kEventClassControl, kEventControlParentBoundsChanged))
            return ioSubview.ParentBoundsChangedSelf(FrameChanges(inOld, inNew), inOld, inNew);
        if (!shared
            && WithFrames(shared.emplace(this, kEventControlParentBoundsChanged), inOld, inNew).Status() == noErr)
            RemoveEventParameter(*shared, kEventParamDirectObject);
        if (shared->Status() == noErr)
            SendEventToEventTargetWithOptions(*shared, ioSubview.GetEventTarget(), kToEveryOwnHandler);
    });
    return shared ? shared->Status() : noErr;
}

void PxView::SendAncestorPositionChangedToChildren(const PxRect& inOld, const PxRect& inNew)
{
    std::vector<ViewWatch> listeners;
    CollectListenersInside(*this, kEventControlAncestorPositionChangedPrivate, listeners);
    if (listeners.empty())
        return;

    const ViewWatch self(this);
    DefinitionEvent event(this, kEventControlAncestorPositionChangedPrivate);
    WithFrames(event.With("CantStuffAncestor", kEventParamControlAncestor, GetControlRef()), inOld, inNew);
    for (const ViewWatch& listener : listeners) {
        if (self && listener
            && event.With("CantStuffSubControl", kEventParamDirectObject, listener->GetControlRef()).Status() == noErr)
            SendEventToEventTargetWithOptions(event, listener->GetEventTarget(), kToEveryOwnHandler);
    }
}

OSStatus PxView::SendOwningWindowChanged(OptionBits inAttributes, WindowRef inOld, WindowRef inNew)
{
    if (!IsOurHandlerOverridden(kOverridesOwningWindowChanged, kEventClassControl, kEventControlOwningWindowChanged)) {
        OwningWindowChangedSelf(inOld, inNew);
        return noErr;
    }
    return DefinitionEvent(this, kEventControlOwningWindowChanged)
        .With("CantStuffChangeAttributes", kEventParamAttributes, inAttributes)
        .With("CantStuffOriginalOwningWindow", kEventParamControlOriginalOwningWindow, inOld)
        .With("CantStuffCurrentOwningWindow", kEventParamControlCurrentOwningWindow, inNew)
        .Notify();
}

OSStatus PxView::SendVisibilityChanged()
{
    if (IsOurHandlerOverridden(kOverridesVisibilityChanged, kEventClassControl, kEventControlVisibilityChanged))
        return DefinitionEvent(this, kEventControlVisibilityChanged).Notify();
    VisibilityChangedSelf();
    return noErr;
}

OSStatus PxView::SendRemovingSubControl(PxView* inSubview)
{
    if (IsOurHandlerOverridden(kOverridesRemovingSubControl, kEventClassControl, kEventControlRemovingSubControl))
        return DefinitionEvent(this, kEventControlRemovingSubControl)
            .With("CantStuffSubControl", kEventParamControlSubControl, inSubview->GetControlRef())
            .Notify();
    // The view core goes on to take the subview out: what the hook runs short of is reported and the change is whole.
    CallGuarded("SubviewRemovedSelf", [&] { SubviewRemovedSelf(inSubview); });
    return noErr;
}
