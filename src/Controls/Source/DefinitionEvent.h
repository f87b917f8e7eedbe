// A control event on its way to one view's definition.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/Numeric.h"

#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/EventsPrivate.h>

/// The first failure while it is built is reported, sticks, and is what sending returns. The view's target is made at
/// the first request that needs it, and only memory keeps it from being made: a view without one answers memFullErr.
class DefinitionEvent {
public:
    /// The view is its direct object.
    DefinitionEvent(PxView* inView, UInt32 inKind)
        : fTarget(inView->GetEventTarget())
        , fStatus(fTarget == nullptr
                  ? OSStatus { memFullErr }
                  : PX_VERIFY(PxView::CreateControlEvent(inKind, 0, inView, fEvent.Out()), "CantCreateControlEvent"))
    {
    }

    /// It has the parameters of another event instead.
    DefinitionEvent(PxView* inView, UInt32 inKind, EventRef inModel)
        : fTarget(inView->GetEventTarget())
        , fEvent(fTarget != nullptr ? Adopted(CopyEventAs(nullptr, inModel, kEventClassControl, inKind))
                                    : Ref<EventRef> {})
        , fStatus(fTarget == nullptr || !PX_CHECK(fEvent != nullptr, "CantCreateControlEvent") ? memFullErr : noErr)
    {
    }

    /// Takes the label of a failure, a name, and a value or a type code and a value.
    template<typename... Parameter>
    DefinitionEvent& With(const char* inLabel, EventParamName inName, const Parameter&... inParameter)
    {
        if (fStatus == noErr)
            fStatus = PX_VERIFY(SetParam(fEvent, inName, inParameter...), inLabel);
        return *this;
    }

    template<typename... Parameter>
    DefinitionEvent& WithIf(bool inWanted, const char* inLabel, EventParamName inName, const Parameter&... inParameter)
    {
        return inWanted ? With(inLabel, inName, inParameter...) : *this;
    }

    DefinitionEvent& WithPart(ControlPartCode inPart)
    {
        return With("CantStuffControlPart", kEventParamControlPart, inPart);
    }
    DefinitionEvent& WithModifiers(UInt32 inModifiers)
    {
        return With("CantStuffKeyModifiers", kEventParamKeyModifiers, inModifiers);
    }

    template<typename AnyPoint>
    DefinitionEvent& WithMouse(const AnyPoint& inPoint)
    {
        return With("CantStuffMouseLocation", kEventParamMouseLocation, inPoint);
    }

    /// Sends it, and reports any failure other than its going unanswered or the given refusal.
    OSStatus Send(EventTargetOptions inOptions, OSStatus inRefusal = eventNotHandledErr) const
    {
        PX_PROPAGATE(fStatus);
        return Reported(SendEventToEventTargetWithOptions(fEvent, fTarget, inOptions), inRefusal);
    }

    /// The answer to a request, reported unless it went unanswered or was the given refusal.
    static OSStatus Reported(OSStatus inStatus, OSStatus inRefusal = eventNotHandledErr)
    {
        return inStatus == eventNotHandledErr || inStatus == inRefusal ? inStatus
                                                                       : PX_VERIFY(inStatus, "CantSendEventToControl");
    }

    /// What a send leaves of a handler's answer.
    static OSStatus AsSent(OSStatus inAnswer)
    {
        return inAnswer == eventTargetRefusedErr ? eventNotHandledErr : inAnswer;
    }

    /// To the view's own handlers, until one answers.
    OSStatus Ask(OSStatus inRefusal = eventNotHandledErr) const { return Send(kEventTargetDontPropagate, inRefusal); }

    OSStatus AskQuietly() const
    {
        return fStatus != noErr ? fStatus
                                : SendEventToEventTargetWithOptions(fEvent, fTarget, kEventTargetDontPropagate);
    }

    /// To every one of the view's own handlers.
    OSStatus Notify() const { return Send(kEventTargetDontPropagate | kEventTargetSendToAllHandlers); }

    /// Asks, and reads one answer. A missing answer is reported under the label.
    template<typename T>
    OSStatus AskFor(const char* inLabel, EventParamName inName, T* outAnswer) const
    {
        PX_PROPAGATE(Ask());
        return PX_VERIFY(ReadParam(fEvent, inName, *outAnswer), inLabel);
    }

    OSStatus Status() const { return fStatus; }
    operator EventRef() const { return fEvent; }

private:
    EventTargetRef fTarget;
    Ref<EventRef> fEvent;
    OSStatus fStatus;
};

PX_PARAM_TYPE(ControlActionUPP, typeControlActionUPP);
PX_PARAM_TYPE(IndicatorDragConstraint, typeIndicatorDragConstraint);
PX_PARAM_TYPE(PxViewFrameMetrics, typeControlFrameMetrics);

/// Reads a classic message's parameter or result, which is as wide as a pointer unless it was stored in 32 bits.
OSStatus ReadMessageWord(EventRef inEvent, EventParamName inName, PxRefCon& outWord);

/// The kControlBoundsChange... bits for two frames.
inline OptionBits FrameChanges(const PxRect& inOld, const PxRect& inNew)
{
    OptionBits changes = 0;
    SetBits(changes, kControlBoundsChangePositionChanged, !DwPointEqualToPoint(inOld.origin, inNew.origin));
    SetBits(changes, kControlBoundsChangeSizeChanged, !DwSizeEqualToSize(inOld.size, inNew.size));
    return changes;
}
