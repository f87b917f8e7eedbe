// Sending an event through the handlers of a target, and on along the chain of targets.

#include "Events/EventTargetRec.h"
#include "Events/EventsCore/EventPriv.h"
#include "Events/EventsCore/EventStatistics.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Compatibility.h>

#include <algorithm>

/// Where a send stands. It lives on the stack of that send.
struct OpaqueEventHandlerCallRef {
    EventTargetOptions options = 0;
    EventTargetRec* currTarget = nullptr;
    HandlerRec* currHandler = nullptr; ///< The one that runs; when a send begins, the one to resume after.
    bool calledThru = false;

    bool SendsToAll() const { return (options & kEventTargetSendToAllHandlers) != 0; }
    bool Propagates() const { return (options & kEventTargetDontPropagate) == 0; }
};

namespace {

using HandlerCallRec = OpaqueEventHandlerCallRef;

/// A cancellation beats an error, an error beats success, and success beats not being handled.
OSStatus PromoteEventHandlerResult(OSStatus inCurrent, OSStatus inNew)
{
    if (inNew == eventNotHandledErr || inCurrent == userCanceledErr)
        return inCurrent;
    return inNew != noErr || inCurrent == eventNotHandledErr ? inNew : inCurrent;
}

/// The handlers that a dispatch will call, in order. They stay alive whatever is installed and removed meanwhile.
/// In index mode it is a copy of the type's stack, in a buffer of its own while the stack is small; in list mode
/// the handlers of the target that take the type. Either way the last entry runs first.
class HandlerSnapshot {
public:
    HandlerSnapshot(EventTargetRec& inTarget, EventRef inEvent, const HandlerRec* inResumeAfter)
    {
        if (UsesHandlerIndexMode())
            CopyStack(inTarget, inEvent);
        else
            ListHandlers(inTarget, inEvent);
        for (const HandlerEntry& entry : fEntries)
            entry.handler->Retain();
        if (inResumeAfter != nullptr)
            SkipTo(inResumeAfter);
    }

    HandlerSnapshot(const HandlerSnapshot&) = delete;

    ~HandlerSnapshot()
    {
        for (const HandlerEntry& entry : fAll)
            entry.handler->Release();
        if (fHeapCopy != nullptr)
            HandlerStackReleaseStack(fHeapCopy);
    }

    auto begin() const { return fEntries.rbegin(); }
    auto end() const { return fEntries.rend(); }

private:
    static constexpr UInt32 kBufferedEntries = 4;
    static constexpr UInt32 kInlineListed = 8;

    void CopyStack(EventTargetRec& inTarget, EventRef inEvent)
    {
        HandlerStack* stack = GetHandlerStackForEventTypeFromTarget(&inTarget, inEvent->classID, inEvent->kind);
        if (stack == nullptr)
            return;
        HandlerStack* copy = HandlerStackCopyStackToBuffer(stack, &fBufferHeader, fBuffer, sizeof(fBuffer));
        if (copy == nullptr)
            copy = fHeapCopy = HandlerStackCopy(stack);
        // Each span is made on its own: copying one into the other read it back before it had been stored.
        fEntries = FPListEntries<HandlerEntry>(copy);
        fAll = FPListEntries<HandlerEntry>(copy);
    }

    void ListHandlers(EventTargetRec& inTarget, EventRef inEvent)
    {
        for (HandlerRec* handler : Listing(inTarget, { inEvent->classID, inEvent->kind }))
            fListed.Append({ handler, 1 });
        fEntries = { fListed.begin(), fListed.end() };
        fAll = { fListed.begin(), fListed.end() };
    }

    /// Newest first. A count that has reached its end no longer tells changes apart, so nothing is kept then.
    static const EventTargetRec::Listing::Handlers& Listing(EventTargetRec& inTarget, EventTypeSpec inType)
    {
        EventTargetRec::Listing& last = inTarget.lastListing;
        const bool isCurrent = last.modification == inTarget.modificationCount
            && last.modification != std::numeric_limits<UInt32>::max() && last.type.eventClass == inType.eventClass
            && last.type.eventKind == inType.eventKind;
        if (isCurrent)
            return last.handlers;
        // The list keeps its room for the next listing.
        last.type = inType;
        last.modification = inTarget.modificationCount;
        last.handlers.Clear();
        for (const Ref<HandlerRec>& handler : inTarget.installedHandlers.LastFirst()) {
            if (handler->fIndex.ContainsType(inType.eventClass, inType.eventKind))
                last.handlers.Append(handler.Get());
        }
        return last.handlers;
    }

    /// Resuming after a handler: those up to it have run. A snapshot without it runs nothing.
    void SkipTo(const HandlerRec* inResumeAfter)
    {
        const auto found = std::ranges::find(fEntries, inResumeAfter, &HandlerEntry::handler);
        fEntries = fEntries.first(found != fEntries.end() ? static_cast<size_t>(found - fEntries.begin()) : 0);
    }

    HandlerStack fBufferHeader {};
    HandlerEntry fBuffer[kBufferedEntries];
    HandlerStack* fHeapCopy = nullptr;
    InlineList<HandlerEntry, kInlineListed> fListed;
    std::span<HandlerEntry> fAll;
    std::span<HandlerEntry> fEntries;
};

OSStatus CallHandlers(EventTargetRec& ioTarget, EventRef inEvent, HandlerCallRec& ioCall, bool inTraced)
{
    const UInt32 ownersAtEntry = ioTarget.refCount;
    OSStatus result = eventNotHandledErr;
    for (const HandlerEntry& entry : HandlerSnapshot(ioTarget, inEvent, std::exchange(ioCall.currHandler, nullptr))) {
        HandlerRec* handler = entry.handler;
        if (handler->owner == nullptr)
            continue;

        ioCall.currTarget = &ioTarget;
        ioCall.currHandler = handler;
        const OSStatus status = handler->proc(&ioCall, inEvent, handler->userData);
        ioCall.currHandler = nullptr;
        if (inTraced)
            TraceHandlerResult(*handler, status);

        if (ioCall.calledThru)
            return status;
        if (!ioCall.SendsToAll() && status != eventNotHandledErr) {
            CheckBreakOnHandled(*handler, inEvent);
            return status;
        }
        result = PromoteEventHandlerResult(result, status);
        if (ioTarget.refCount < ownersAtEntry)
            break;
    }
    return result;
}

OSStatus DispatchEventToHandlers(EventTargetRec& ioTarget, EventRef inEvent, HandlerCallRec& ioCall)
{
    const bool traced = ioTarget.traceEvents && IsEventBeingTraced(inEvent);
    if (traced)
        TraceTargetEntered(ioTarget, inEvent);

    // After CallNextEventHandler the default handler has had its turn.
    OSStatus result = CallHandlers(ioTarget, inEvent, ioCall, traced);
    if (result == eventNotHandledErr && ioTarget.defaultHandler != nullptr && !ioCall.calledThru)
        result = ioTarget.defaultHandler(nullptr, inEvent, ioTarget.defaultHandlerData);
    if (result == eventTargetRefusedErr)
        result = eventNotHandledErr;

    if (traced)
        TraceTargetLeft(ioTarget, result);
    return result;
}

/// The target's own handlers decide, if they want to; otherwise its owner does.
EventTargetRef GetNextTarget(EventTargetRec& ioTarget, EventRef inEvent)
{
    if (!ioTarget.answersGetNextTarget)
        ioTarget.answersGetNextTarget = ioTarget.IsInterestedIn({ kEventClassEventTarget, kEventTargetGetNextTarget });

    if (*ioTarget.answersGetNextTarget) {
        NewEvent request(kEventClassEventTarget, kEventTargetGetNextTarget);
        const OSStatus status = request.With(kEventParamEventRef, inEvent).Send(&ioTarget, kEventTargetDontPropagate);
        if (status != eventNotHandledErr)
            return status == noErr ? GetParamOrZero<EventTargetRef>(request, kEventParamEventTarget) : nullptr;
    }
    return ioTarget.nextTargetHook != nullptr ? ioTarget.nextTargetHook(&ioTarget, inEvent, ioTarget.hookRefcon)
                                              : nullptr;
}

/// A target that only this send still holds has lost its owner, and the chain ends with it.
bool IsAbandoned(const EventTargetRec& inTarget)
{
    return inTarget.refCount <= 1;
}

OSStatus SendAlongChain(EventTargetRec& inFirst, EventRef inEvent, HandlerCallRec& ioCall)
{
    OSStatus result = eventNotHandledErr;
    for (Ref<EventTargetRec> target = Retained(&inFirst);;) {
        // Found before the handlers run, since they may take the target out of its chain.
        Ref<EventTargetRec> next;
        if (ioCall.Propagates() && !IsAbandoned(*target))
            next = Retained(FindEventTarget(GetNextTarget(*target, inEvent)));

        result = PromoteEventHandlerResult(result, DispatchEventToHandlers(*target, inEvent, ioCall));
        const bool taken = result != eventNotHandledErr && !ioCall.SendsToAll();
        if (taken || ioCall.calledThru || next == nullptr || IsAbandoned(*next))
            return result;
        target = std::move(next);
    }
}

OSStatus SendAndCount(EventTargetRec& inTarget, EventRef inEvent, HandlerCallRec& ioCall)
{
    CountEvent(EventStatistic::Sent, *inEvent);
    if (!ioCall.Propagates() && !inTarget.IsInterestedIn(TypeOfEvent(inEvent)))
        CountEvent(EventStatistic::SentToUninterested, *inEvent);
    const OSStatus result = SendAlongChain(inTarget, inEvent, ioCall);
    if (!ioCall.Propagates() && result == eventNotHandledErr)
        CountEvent(EventStatistic::SentNotHandled, *inEvent);
    return result;
}

/// Older applications count on a null target leaving the event unhandled.
OSStatus NullTargetStatus()
{
    return CompatibilityFixIsInForce(KYSTR("2953645")) ? paramErr : eventNotHandledErr;
}

// The send's record is made here rather than copied in: the copy read it back before its bytes had been stored, which
// held up every send.
OSStatus SendEventToEventTargetInternal(
    EventRef inEvent, EventTargetRef inTarget, EventTargetOptions inOptions = 0, HandlerRec* inResumeAfter = nullptr)
{
    PX_REQUIRE(inEvent != NULL, "SendEventToEventTarget_NilEventPassed", eventNotHandledErr);
    PX_REQUIRE(inTarget != NULL, "SendEventToEventTarget_NilTargetPassed", NullTargetStatus());

    // Observers hear only of a send that happens. One of them may let the target go, so it is looked up again after
    // they have been told.
    const auto isTargetValid = [&] {
        return PX_CHECK_AS(FindEventTarget(inTarget) != nullptr, "IsEventTargetValid( inTarget )",
            "SendEventToEventTarget_InvalidTargetPassed");
    };
    if (!isTargetValid())
        return paramErr;
    // A handler may drop the last reference to a borrowed event.
    const HeldEvent event(inEvent);
    if (IsEventSendingObserved()) {
        _NotifyEventLoopObservers(kEventLoopObserveEventSending, event);
        if (!isTargetValid())
            return paramErr;
    }

    const bool traced = inTarget->traceEvents && IsEventBeingTraced(event);
    if (traced) {
        PrintEventTrace("SendEventToEventTarget entered");
        IncrementEventTraceIndent();
    }

    event->flags &= ~(kEventAttributeWasSent | kEventAttributeCountedSet | kEventAttributeCountedGet);
    event->flags |= kEventAttributeBeingSent;
    HandlerCallRec call { .options = inOptions, .currHandler = inResumeAfter };
    const OSStatus result = AreEventStatisticsOn<StatisticGroup::Sending>() ? SendAndCount(*inTarget, event, call)
                                                                            : SendAlongChain(*inTarget, event, call);
    event->flags = (event->flags | kEventAttributeWasSent) & ~kEventAttributeBeingSent;

    if (traced)
        DecrementEventTraceIndent();
    return result;
}

}

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget)
try {
    return SendEventToEventTargetInternal(inEvent, inTarget);
}
PX_CATCH(memFullErr)

OSStatus SendEventToEventTargetWithOptions(EventRef inEvent, EventTargetRef inTarget, EventTargetOptions inOptions)
try {
    return SendEventToEventTargetInternal(inEvent, inTarget, inOptions);
}
PX_CATCH(memFullErr)

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent)
try {
    PX_REQUIRE(inCallRef != NULL, "CallNextEventHandler_NilCallRefPassed", eventNotHandledErr);
    inCallRef->calledThru = true;
    return SendEventToEventTargetInternal(inEvent, inCallRef->currTarget, inCallRef->options, inCallRef->currHandler);
}
PX_CATCH(memFullErr)

OSStatus GetEventHandlerFromCallRef(EventHandlerCallRef inRef, EventHandlerRef* outHandler)
try {
    PX_REQUIRE(inRef != NULL, nullptr, paramErr);
    PX_REQUIRE(outHandler != NULL, nullptr, paramErr);
    *outHandler = GetHandlerExternalRef(*inRef->currHandler);
    return noErr;
}
PX_CATCH(memFullErr)
