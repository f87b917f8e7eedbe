// The classic messages that any view understands.
#include "Controls/Source/ViewMessages.h"

#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <cstdio>

namespace {

// Puts the answer where the sender of a classic message looks for it, in the event's result
// parameter. The status returned says only whether it could be stored.
OSStatus SetResult(EventRef ioEvent, SInt32 inResult)
{
    return SetParam(ioEvent, kEventParamControlResult, inResult);
}

// The hook's own return value is dropped. A miss is an answer too, so the message counts as
// handled and kControlNoPart, the starting value, is reported.
OSStatus HitTest(PxView& ioView, EventRef ioEvent, Point inWhere)
{
    ControlPartCode part = kControlNoPart;
    ioView.IsHitByPointSelf(ToPxPoint(inWhere), &part);
    SetResult(ioEvent, part);
    return noErr;
}

// The answer travels in the record, not in the result parameter. When the hook declines, the
// record stays untouched.
OSStatus Answer(PxView& ioView, EventRef, ControlCalcSizeRec& outRecord)
{
    PxSize size {};
    float baseline = 0;
    if (!ioView.GetOptimalSizeSelf(&size, &baseline))
        return eventNotHandledErr;
    outRecord = { ToCoordinate(size.height), ToCoordinate(size.width), ToCoordinate(baseline) };
    return noErr;
}

// TrackSelf works from a tracking event, so the message is copied into one and the record's fields
// become its parameters.
OSStatus Answer(PxView& ioView, EventRef ioEvent, const ControlTrackingRec& inRecord)
{
    const auto track = Adopted(CopyEventAs(nullptr, ioEvent, kEventClassControl, kEventControlTrack));
    PX_REQUIRE(track != nullptr, "HandleTracking_CantCreateEvent", eventNotHandledErr);
    PX_VERIFY(SetParam(track, kEventParamDirectObject, ioView.GetControlRef()));
    PX_VERIFY(SetParam(track, kEventParamMouseLocation, inRecord.startPt));
    PX_VERIFY(SetParam(track, kEventParamKeyModifiers, UInt32 { inRecord.modifiers }));
    PX_VERIFY(SetParam(track, kEventParamControlAction, inRecord.action));

    ControlPartCode part = kControlNoPart;
    const OSStatus status = ioView.TrackSelf(track, &part);
    // The part goes into the message's event, not the copy that was tracked with, and is stored
    // whatever status the hook gave.
    SetResult(ioEvent, part);
    return status;
}

OSStatus Answer(PxView& ioView, EventRef, const ControlKeyDownRec& inRecord)
{
    return HandledIf(
        ioView.AcceptKeyInputSelf(static_cast<char>(inRecord.charCode), inRecord.keyCode, inRecord.modifiers));
}

// One record type serves both directions, so the message is read again from the event to tell them
// apart: setting reads from dataPtr, getting writes to it.
OSStatus Answer(PxView& ioView, EventRef inEvent, const ControlDataAccessRec& inRecord)
{
    const auto part = static_cast<ControlPartCode>(inRecord.part);
    if (GetParam<ControlDefProcMessage>(inEvent, kEventParamControlMessage) == kControlMsgSetData)
        return ioView.SetDataSelf(inRecord.tag, part, inRecord.size, inRecord.dataPtr);
    Size actualSize = 0;
    return ioView.GetDataSelf(inRecord.tag, part, inRecord.size, &actualSize, inRecord.dataPtr);
}

// The hook's status becomes the message's result. Passing null for the shape asks for the region
// form.
OSStatus Answer(PxView& ioView, EventRef ioEvent, const ControlGetRegionRec& inRecord)
{
    return SetResult(ioEvent, ioView.GetPartRegionOrShapeSelf(inRecord.part, inRecord.region, nullptr));
}

// The record type picks the overload of Answer, so each case below must name the type its message
// really carries. The address is checked only for zero.
template<typename Record>
OSStatus AnswerRecord(PxView& ioView, EventRef ioEvent, PxRefCon inAddress)
{
    PX_REQUIRE(inAddress != 0, "MissingParameter", paramErr);
    return Answer(ioView, ioEvent, *reinterpret_cast<Record*>(inAddress));
}

}

OSStatus AnswerClassicMessage(PxView& ioView, EventRef ioEvent)
{
    PX_REQUIRE_PARAM(ControlDefProcMessage, message, "MissingParameter", ioEvent, kEventParamControlMessage);
    PxRefCon param = 0;
    PX_TRY(ReadMessageWord(ioEvent, kEventParamControlParam, param), "MissingParameter");

    switch (message) {
    // Here the parameter is the point itself, packed into the low 32 bits, and not an address.
    case kControlMsgHitTest: return HitTest(ioView, ioEvent, UnpackPoint(static_cast<UInt32>(param)));
    case kControlMsgDrag: return eventNotHandledErr;
    case kControlMsgCalcBestRect: return AnswerRecord<ControlCalcSizeRec>(ioView, ioEvent, param);
    case kControlMsgHandleTracking: return AnswerRecord<ControlTrackingRec>(ioView, ioEvent, param);
    case kControlMsgKeyDown: return AnswerRecord<ControlKeyDownRec>(ioView, ioEvent, param);
    case kControlMsgSetData:
    case kControlMsgGetData: return AnswerRecord<ControlDataAccessRec>(ioView, ioEvent, param);
    case kControlMsgGetRegion: return AnswerRecord<ControlGetRegionRec>(ioView, ioEvent, param);
    case kControlMsgIdle: ioView.HandleIdleSelf(); return noErr;
    case kControlMsgSetUpBackground: ioView.ApplyBackgroundSelf(kViewDrawingDepth, true, nullptr); return noErr;
    // Zero is a proper answer, meaning no support, so the message is still handled.
    case kControlMsgTestNewMsgSupport:
        return SetResult(ioEvent, ioView.GetSupportsNewMessages() ? kControlSupportsNewMessages : 0);
    }
    // Edit commands form a range, both ends included, which is why they are tested outside the
    // switch.
    if (message >= kControlMsgFirstEditCommand && message <= kControlMsgLastEditCommand) {
        ioView.HandleEditCommandSelf(message);
        return noErr;
    }
    std::fprintf(stderr, "Ignoring kEventControlArbitraryMessage (%d)!\n", message);
    // Declining leaves an unknown message to any other handler.
    return eventNotHandledErr;
}
