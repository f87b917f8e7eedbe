// The requests and notifications that reach a view's definition as events, but where no one else would see one.
#include "Controls/Source/DefinitionEvents.h"

#include "Controls/Source/DefinitionEvent.h"
#include "Events/EventOwners.h"
#include "Support/CallGuard.h"

#include <Plexa/UserFocus.h>

namespace {

bool IsAnyoneInterested(PxView* inView, UInt32 inKind)
{
    return inView->IsTargetInterestedIn({ kEventClassControl, inKind });
}

OSStatus NotifyIfInterested(PxView* inView, UInt32 inKind)
{
    return IsAnyoneInterested(inView, inKind) ? DefinitionEvent(inView, inKind).Notify() : noErr;
}

OSStatus SendColorRequest(PxView* inView, UInt32 inKind, ControlRef inSubControl, GrafPtr inPort,
    DwContextRef inContext, SInt16 inDepth, bool inColor)
{
    return DefinitionEvent(inView, inKind)
        .With("CantStuffSubControl", kEventParamControlSubControl, inSubControl)
        .WithIf(inPort != nullptr, "CantStuffDrawPort", kEventParamGrafPort, inPort)
        .WithIf(inContext != nullptr, "CantStuffContext", kEventParamDwContextRef, inContext)
        .With("CantStuffControlDrawDepth", kEventParamControlDrawDepth, inDepth)
        .With("CantStuffControlDrawInColor", kEventParamControlDrawInColor, inColor)
        .Ask();
}

DefinitionEvent DataRequest(
    PxView* inView, UInt32 inKind, OSType inTag, ControlPartCode inPart, const void* inBuffer, Size inSize)
{
    return DefinitionEvent(inView, inKind)
        .With("CantStuffControlDataTag", kEventParamControlDataTag, inTag)
        .WithPart(inPart)
        .With("CantStuffControlDataBuffer", kEventParamControlDataBuffer, typePtr, inBuffer)
        .With("CantStuffControlDataBufferSize", kEventParamControlDataBufferSize, inSize);
}

}

OSStatus PxView::CreateControlEvent(UInt32 inKind, EventTime inWhen, PxView* inView, EventRef* outEvent)
{
    PX_REQUIRE(inView != nullptr, "CreateControlEvent_InvalidControl", paramErr);
    PX_REQUIRE(outEvent != nullptr, "CreateControlEvent_InvalidEventParam", paramErr);
    PX_REQUIRE(inWhen >= 0, "CreateControlEvent_InvalidTimeParam", paramErr);
    return NewEvent(kEventClassControl, inKind, kEventAttributeNone, inWhen)
        .With(kEventParamDirectObject, inView->GetControlRef())
        .HandOver(outEvent);
}

OSStatus ReadMessageWord(EventRef inEvent, EventParamName inName, PxRefCon& outWord)
{
    UInt32 size = 0;
    PX_PROPAGATE(GetEventParameter(inEvent, inName, typeSInt32, nullptr, 0, &size, nullptr));
    if (size == sizeof(PxRefCon))
        return ReadParam(inEvent, inName, typeSInt32, outWord);
    outWord = GetParamOrZero<SInt32>(inEvent, inName);
    return noErr;
}

OSStatus SendControlDefInitialize(PxView* inView, Collection inInitData, SInt32* outNewMessages, UInt32* outFeatures)
{
    // What the view's own handler would answer, when no one else would see the request.
    if (inView->GetOwnHandlerAudience(kEventControlInitialize, false) == SendAudience::HandlerAlone) {
        *outNewMessages = kControlSupportsNewMessages;
        *outFeatures = inView->GetBehaviors();
        return noErr;
    }
    DefinitionEvent event(inView, kEventControlInitialize);
    PX_PROPAGATE(event.With("CantStuffInitCollection", kEventParamInitCollection, inInitData).Ask());
    *outNewMessages =
        GetParam<SInt32>(event, kEventParamControlSupportsNewMessages).value_or(kControlSupportsNewMessages);
    *outFeatures = GetParamOrZero<UInt32>(event, kEventParamControlFeatures);
    return noErr;
}

OSStatus SendControlDefDispose(PxView* inView)
{
    return NotifyIfInterested(inView, kEventControlDispose);
}

OSStatus SendControlCompositingModeChanged(PxView* inView)
{
    return NotifyIfInterested(inView, kEventControlCompositingModeChanged);
}

OSStatus SendSimpleControlEvent(PxView* inView, UInt32 inKind)
{
    return DefinitionEvent(inView, inKind).Ask();
}

OSStatus SendControlActivated(PxView* inView)
{
    return SendSimpleControlEvent(inView, kEventControlActivate);
}

OSStatus SendControlDeactivated(PxView* inView)
{
    return SendSimpleControlEvent(inView, kEventControlDeactivate);
}

OSStatus SendControlEnabledStateChanged(PxView* inView)
{
    return SendSimpleControlEvent(inView, kEventControlEnabledStateChanged);
}

OSStatus SendControlTitleChanged(PxView* inView)
{
    return DefinitionEvent(inView, kEventControlTitleChanged).Notify();
}

OSStatus SendControlStructureRegionChanged(ControlRef inControl)
{
    // Definitions hear of it as they do of a new title.
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", kInvalidViewErr);
    return SendControlTitleChanged(view);
}

OSStatus SendControlDefValueFieldChanged(PxView* inView)
{
    return DefinitionEvent(inView, kEventControlValueFieldChanged).Notify();
}

OSStatus SendControlDefHiliteChanged(PxView* inView, ControlPartCode inOldPart, ControlPartCode inNewPart)
{
    return DefinitionEvent(inView, kEventControlHiliteChanged)
        .With("CantStuffControlPart", kEventParamControlPreviousPart, inOldPart)
        .With("CantStuffControlPart", kEventParamControlCurrentPart, inNewPart)
        .Notify();
}

OSStatus SendControlDefAddedSubControl(PxView* inView, ControlRef inSubControl)
{
    switch (inView->GetOwnHandlerAudience(kEventControlAddedSubControl, true)) {
    case SendAudience::Nobody: return eventNotHandledErr;
    case SendAudience::HandlerAlone:
        // The subview is in already: what the hook runs short of is reported, and the change stands.
        if (PxView* const subview = PxView::FindPxView(inSubControl);
            PX_CHECK_AS(subview != nullptr, "subview != NULL"))
            CallGuarded("SubviewAddedSelf", [&] { inView->SubviewAddedSelf(subview); });
        return noErr;
    case SendAudience::Others: break;
    }
    return DefinitionEvent(inView, kEventControlAddedSubControl)
        .With("CantStuffSubControl", kEventParamControlSubControl, inSubControl)
        .Notify();
}

void SendControlSubValueChanged(PxView* inParent, PxView* inSubview)
{
    DefinitionEvent(inParent, kEventControlSubValueChanged)
        .With("CantStuffSubControl", kEventParamControlSubControl, inSubview->GetControlRef())
        .Send(0);
}

OSStatus SendControlHit(PxView* inView, ControlPartCode inPart, UInt32 inModifiers)
{
    return DefinitionEvent(inView, kEventControlHit).WithPart(inPart).WithModifiers(inModifiers).Send(0);
}

OSStatus SendControlCommand(PxView* inView, UInt32 inCommandID, UInt32 inModifiers)
{
    PX_CHECK(inCommandID != 0);
    PxCommand command { kPxCommandFromControl, inCommandID };
    command.control = inView->GetControlRef();
    return SendPxCommandToTarget(&command, inModifiers, inView->GetEventTarget());
}

OSStatus SendControlSimulateHit(PxView* inView, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    DefinitionEvent event(inView, kEventControlSimulateHit);
    PX_PROPAGATE(event.WithPart(inPart).WithModifiers(inModifiers).Ask());
    if (outPart != nullptr)
        PX_VERIFY(ReadParam(event, kEventParamControlPart, *outPart));
    return noErr;
}

OSStatus SendControlDefGetAutoToggleValue(PxView* inView, ControlPartCode inPart, SInt32* outValue)
{
    return DefinitionEvent(inView, kEventControlGetAutoToggleValue)
        .WithPart(inPart)
        .AskFor("CantGetControlResult", kEventParamControlValue, outValue);
}

OSStatus SendControlDefSetCursor(PxView* inView, Point inWhere, UInt32 inModifiers)
{
    return DefinitionEvent(inView, kEventControlSetCursor).WithMouse(inWhere).WithModifiers(inModifiers).Ask();
}

OSStatus SendControlDefTrack(PxView* inView, const PxPoint& inPoint, UInt32* ioModifiers, ControlActionUPP inAction,
    EventRef inMouseEvent, ControlPartCode* outPart)
{
    PX_CHECK(inMouseEvent == nullptr || IsEvent(inMouseEvent, kEventClassControl, kEventControlClick)
        || IsEvent(inMouseEvent, kEventClassControl, kEventControlTrack));
    DefinitionEvent event = inMouseEvent != nullptr ? DefinitionEvent(inView, kEventControlTrack, inMouseEvent)
                                                    : DefinitionEvent(inView, kEventControlTrack);
    event.WithMouse(inPoint)
        .WithModifiers(*ioModifiers)
        .With("CantStuffControlAction", kEventParamControlAction, inAction);
    PX_PROPAGATE(event.AskFor("CantGetControlPart", kEventParamControlPart, outPart));
    ReadParam(event, kEventParamKeyModifiers, *ioModifiers);
    return noErr;
}

OSStatus SendControlDefGetActionProcPart(
    PxView* inView, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart, Boolean* outAutoRepeats)
{
    *outPart = inPart;
    StoreIfWanted(outAutoRepeats, false);
    if (!IsAnyoneInterested(inView, kEventControlGetActionProcPart))
        return noErr;
    DefinitionEvent event(inView, kEventControlGetActionProcPart);
    PX_PROPAGATE(event.WithPart(inPart)
                     .WithModifiers(inModifiers)
                     .AskFor("CantGetNewPartCode", kEventParamControlPart, outPart));
    StoreIfWanted(outAutoRepeats, GetParamOrZero<bool>(event, kEventParamControlPartAutoRepeats));
    return noErr;
}

OSStatus SendControlDefGetScrollToHereStartPoint(
    PxView* inView, const PxPoint& inPoint, UInt32 inModifiers, PxPoint* outStart)
{
    return DefinitionEvent(inView, kEventControlGetScrollToHereStartPoint)
        .WithMouse(inPoint)
        .WithModifiers(inModifiers)
        .AskFor("CantGetMouseLocation", kEventParamMouseLocation, outStart);
}

OSStatus SendControlDefGetIndicatorDragConstraint(
    PxView* inView, const PxPoint& inPoint, UInt32 inModifiers, IndicatorDragConstraint* outConstraint)
{
    return DefinitionEvent(inView, kEventControlGetIndicatorDragConstraint)
        .WithMouse(inPoint)
        .WithModifiers(inModifiers)
        .AskFor("CantGetControlIndicatorDragConstraint", kEventParamControlIndicatorDragConstraint, outConstraint);
}

OSStatus SendControlDefIndicatorMoved(PxView* inView, RgnHandle inIndicator, bool inIsGhosting)
{
    return DefinitionEvent(inView, kEventControlIndicatorMoved)
        .With("CantStuffControlIndicatorRegion", kEventParamControlIndicatorRegion, inIndicator)
        .With("CantStuffControlIsGhosting", kEventParamControlIsGhosting, inIsGhosting)
        .Ask();
}

OSStatus SendControlDefGhostingFinished(PxView* inView, Point inOffset)
{
    return DefinitionEvent(inView, kEventControlGhostingFinished)
        .With("CantStuffControlIndicatorOffset", kEventParamControlIndicatorOffset, inOffset)
        .Ask();
}

OSStatus SendControlDefSetFocusPart(
    PxView* inView, ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outNewFocus)
{
    return DefinitionEvent(inView, kEventControlSetFocusPart)
        .WithPart(inDesired)
        .With("CantStuffFocusEverything", kEventParamControlFocusEverything, inFocusEverything)
        .AskFor("CantGetControlPart", kEventParamControlPart, outNewFocus);
}

OSStatus SendControlDefGetFocusPart(PxView* inView, ControlPartCode* outPart)
{
    const DefinitionEvent event(inView, kEventControlGetFocusPart);
    PX_PROPAGATE(event.Ask());
    *outPart = kControlNoPart;
    return PX_VERIFY(ReadParam(event, kEventParamControlPart, *outPart), "CantGetControlPart");
}

OSStatus SendControlGetNextFocusCandidate(
    PxView* inView, ControlFocusPart inDirection, PxView* inStart, PxView** outNext)
{
    DefinitionEvent event(inView, kEventControlGetNextFocusCandidate);
    PX_PROPAGATE(event.Status());
    RemoveEventParameter(event, kEventParamDirectObject);
    event.With("CantStuffFocusDirection", kEventParamControlPart, inDirection)
        .WithIf(inStart != nullptr, "CantStuffStartControl", kEventParamStartControl, RefOfView(inStart));
    PX_PROPAGATE(event.Ask());
    *outNext = PxView::FindPxView(GetParamOrZero<ControlRef>(event, kEventParamNextControl));
    return noErr;
}

OSStatus SendControlDefDragTrackEvent(PxView* inView, UInt32 inKind, DragRef inDrag, Boolean* outLikesDrag)
{
    PX_CHECK(inKind == kEventControlDragEnter || inKind == kEventControlDragWithin || inKind == kEventControlDragLeave);
    return DefinitionEvent(inView, inKind)
        .With("CantStuffDrag", kEventParamDragRef, inDrag)
        .AskFor("CantSendEventToControl", kEventParamControlWouldAcceptDrop, outLikesDrag);
}

OSStatus SendControlDefDragReceive(PxView* inView, DragRef inDrag)
{
    return DefinitionEvent(inView, kEventControlDragReceive).With("CantStuffDrag", kEventParamDragRef, inDrag).Ask();
}

OSStatus SendControlDefApplyBackground(
    PxView* inView, ControlRef inSubControl, GrafPtr inPort, SInt16 inDepth, bool inColor, DwContextRef inContext)
{
    return SendColorRequest(inView, kEventControlApplyBackground, inSubControl, inPort, inContext, inDepth, inColor);
}

OSStatus SendControlDefApplyTextColor(
    PxView* inView, ControlRef inSubControl, GrafPtr inPort, DwContextRef inContext, SInt16 inDepth, bool inColor)
{
    return SendColorRequest(inView, kEventControlApplyTextColor, inSubControl, inPort, inContext, inDepth, inColor);
}

OSStatus SendControlDefCopyPartRangeShape(
    PxView* inView, ControlPartCode inFirst, ControlPartCode inLast, PxShapeRef* outShape)
{
    *outShape = nullptr;
    DefinitionEvent event(inView, kEventControlCopyPartRangeShape);
    event.With("CantStuffControlPart", kEventParamControlFirstPart, inFirst)
        .With("CantStuffControlPart", kEventParamControlLastPart, inLast);
    PX_PROPAGATE(event.Ask(kInvalidPartCodeErr));
    PxShapeRef shape = nullptr;
    PX_TRY(ReadParam(event, kEventParamShape, shape), "NoShapeInEvent");
    *outShape = Retained(shape).Leak();
    return noErr;
}

OSStatus SendControlDefGetPartBounds(PxView* inView, ControlPartCode inPart, PxRect* outBounds)
{
    DefinitionEvent event(inView, kEventControlGetPartBounds);
    PX_PROPAGATE(event.WithPart(inPart).AskQuietly());
    return ReadParam(event, kEventParamControlPartBounds, *outBounds);
}

OSStatus SendControlDefSetData(PxView* inView, OSType inTag, ControlPartCode inPart, const void* inData, Size inSize)
{
    if (inView->GetOwnHandlerAudience(kEventControlSetData, false) == SendAudience::HandlerAlone)
        return DefinitionEvent::AsSent(inView->SetDataSelf(inTag, inPart, inSize, inData));
    return DataRequest(inView, kEventControlSetData, inTag, inPart, inData, inSize).AskQuietly();
}

OSStatus SendControlDefGetData(
    PxView* inView, OSType inTag, ControlPartCode inPart, void* outBuffer, Size inSize, Size* outActualSize)
{
    if (inView->GetOwnHandlerAudience(kEventControlGetData, false) == SendAudience::HandlerAlone) {
        // The size that the data needs is answered even when the buffer does not fit it.
        Size actualSize = inSize;
        const OSStatus status =
            DefinitionEvent::AsSent(inView->GetDataSelf(inTag, inPart, inSize, &actualSize, outBuffer));
        if (status == noErr || actualSize != inSize)
            StoreIfWanted(outActualSize, actualSize);
        return DefinitionEvent::Reported(status, kDataNotSupportedErr);
    }
    const DefinitionEvent event = DataRequest(inView, kEventControlGetData, inTag, inPart, outBuffer, inSize);
    if (const OSStatus status = event.Ask(kDataNotSupportedErr); status != noErr) {
        // A refusal may still say how large the data is.
        if (Size needed = inSize; outActualSize != nullptr
            && ReadParam(event, kEventParamControlDataBufferSize, needed) == noErr && needed != inSize)
            *outActualSize = needed;
        return status;
    }
    if (outActualSize != nullptr)
        PX_TRY(ReadParam(event, kEventParamControlDataBufferSize, *outActualSize), "CantGetControlDataBufferSize");
    return noErr;
}

OSStatus SendControlDefArbitraryMessage(
    PxView* inView, ControlDefProcMessage inMessage, PxRefCon inParam, PxRefCon* outResult)
{
    DefinitionEvent event(inView, kEventControlArbitraryMessage);
    event.With("CantStuffControlMessage", kEventParamControlMessage, inMessage)
        .With("CantStuffControlParam", kEventParamControlParam, inParam);
    PX_PROPAGATE(event.Ask());
    PxRefCon result = 0;
    ReadMessageWord(event, kEventParamControlResult, result);
    StoreIfWanted(outResult, result);
    return noErr;
}
