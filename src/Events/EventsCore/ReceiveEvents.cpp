// Waiting for a thread's next event: look into the queue, run the loop, look again.

#include "Events/EventsCore/Deadline.h"
#include "Events/EventsCore/EventThread.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/KeyboardEvents.h>

namespace {

// What one call asks for, bundled so that the receiving and the acquiring entry points can share
// one path.
struct Request {
    KyStringRef mode;
    EventQueue::Filter filter;
    EventTimeout timeout;
    bool pulls;
};

// Whether the caller gets a reference of its own to an event that stays in the queue. A pulled
// event is handed over with its reference either way.
enum class Ownership {
    OnlyIfPulled,
    Always,
};

/// A wait for mouse or keyboard events alone would let tablet events pile up.
bool ShouldFilterTabletEvents(const EventQueue::Filter& inFilter)
{
    const auto wants = [&](OSType inClass) {
        return std::ranges::count(*inFilter, inClass, &EventTypeSpec::eventClass);
    };
    // The filter is tested before wants looks into it, since it may be empty. A list with only
    // mouse types gives true; one with mouse and tablet types gives false, as the caller takes the
    // tablet events itself.
    return inFilter && (wants(kEventClassMouse) || wants(kEventClassKeyboard)) && !wants(kEventClassTablet);
}

OSStatus WaitForEvent(EventQueue& ioQueue, const Request& inRequest, EventRef* outEvent)
{
    EventLoop& loop = CurrentLoop();
    // Each look overwrites the result, with null when nothing matches. No reference is lost by
    // that, because the first look that finds an event ends the wait.
    const auto look = [&] { return (*outEvent = ioQueue.Acquire(inRequest.filter, inRequest.pulls)) != nullptr; };

    // A quit during this first pass takes nothing, even an event that the pass has just delivered.
    if (loop.RunPendingWork(inRequest.mode) == eventLoopQuitErr)
        return eventLoopQuitErr;
    if (look())
        return noErr;

    // The deadline is made after the first pass, so the work done there is not charged to the
    // caller's timeout.
    const Deadline deadline(inRequest.timeout);
    while (true) {
        // The loop comes back after each source so that the queue can be looked at again, and each
        // round gets only the time that is left: with a timeout of 5, a source handled after 2
        // leaves 3.
        const OSStatus status = loop.Run(deadline.Remaining(), inRequest.mode, kEventLoopReturnAfterSource);
        // The look comes before the status is judged, so an event that arrives just as the time
        // runs out is still delivered.
        if (look()) {
            // The event is not held back for a quit that came with it, but neither is the quit lost.
            if (status == eventLoopQuitErr)
                loop.KeepQuitForNextRun();
            return noErr;
        }
        if (status != noErr)
            return status;
        // A source that ran without bringing a matching event leads to another round; this test
        // stops a steady stream of such sources from stretching the wait.
        if (deadline.HasPassed())
            return eventLoopTimedOutErr;
    }
}

OSStatus ReceiveNextEventCommon(const Request& inRequest, Ownership inOwnership, EventRef* outEvent)
{
    EventQueue& queue = CurrentQueue();
    // Holds the reference that the wait obtained and drops it on return unless it is leaked to the
    // caller.
    Ref<EventRef> event;
    queue.SetFiltersTabletEvents(ShouldFilterTabletEvents(inRequest.filter));
    const OSStatus status = WaitForEvent(queue, inRequest, event.Out());
    queue.SetFiltersTabletEvents(false);

    // Leak gives the reference away, Get only lends the pointer. A borrowed event is one that was
    // not pulled, so the caller must not release it. After a timeout or a quit both give null.
    if (outEvent != nullptr)
        *outEvent = inRequest.pulls || inOwnership == Ownership::Always ? event.Leak() : event.Get();
    return status;
}

}

OSStatus ReceiveNextEventInMode(KyStringRef inMode, UInt32 inNumTypes, const EventTypeSpec* inList,
    EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent)
try {
    // Only 0 and 1 pass as inPullEvent; a 2 equals neither constant and is refused. Pulling needs
    // somewhere to put the event, or its reference would have no owner.
    PX_REQUIRE((inPullEvent == false) || ((inPullEvent == true) && (outEvent != NULL)),
        "ReceiveNextEvent_BadEventParams", paramErr);
    // Written before anything can fail, so that a call that memory cuts short hands back no event either.
    StoreIfWanted(outEvent, nullptr);
    const Request request { inMode, MakeFilter(inNumTypes, inList), inTimeout, inPullEvent != 0 };
    return ReceiveNextEventCommon(request, Ownership::OnlyIfPulled, outEvent);
}
// Turns an exception into a status, so that none reaches the caller.
PX_CATCH(memFullErr)

OSStatus AcquireNextEventInMode(KyStringRef inMode, UInt32 inNumTypes, const EventTypeSpec* inList,
    EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent)
try {
    PX_REQUIRE((inPullEvent == false) || ((inPullEvent == true) && (outEvent != NULL)),
        "AcquireNextEventInMode_BadEventParams", paramErr);
    StoreIfWanted(outEvent, nullptr);
    const Request request { inMode, MakeFilter(inNumTypes, inList), inTimeout, inPullEvent != 0 };
    // The caller owns the event even when it was only looked at, and has to release it in both
    // cases.
    return ReceiveNextEventCommon(request, Ownership::Always, outEvent);
}
PX_CATCH(memFullErr)

OSStatus ReceiveNextEvent(
    UInt32 inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent)
try {
    return ReceiveNextEventInMode(nullptr, inNumTypes, inList, inTimeout, inPullEvent, outEvent);
}
PX_CATCH(memFullErr)

OSStatus _AcquireNextEvent(
    UInt32 inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout, Boolean inPullEvent, EventRef* outEvent)
try {
    return AcquireNextEventInMode(nullptr, inNumTypes, inList, inTimeout, inPullEvent, outEvent);
}
PX_CATCH(memFullErr)

Boolean BlockUntilNextEventMatchingListInMode(UInt32 inNumTypes, const EventTypeSpec* inList, EventTimeout inTimeout,
    KyStringRef inMode, Boolean inPullEvent, EventRef* outEvent)
try {
    // Count and list have to agree here: 3 types with a null list are refused, as is a list with a
    // count of 0.
    PX_REQUIRE_AS((inNumTypes == 0) == (inList == nullptr),
        "(numTypes == 0 && list == NULL) || (numTypes > 0 && list != NULL)",
        "BlockUntilNextEventMatchingListInMode_InvalidListParameters", false);
    PX_REQUIRE_AS(inPullEvent == false || (inPullEvent == true && outEvent != nullptr),
        "(pullEvent == false) || ((pullEvent == true) && (outEvent != NULL))",
        "BlockUntilNextEventMatchingListInMode_BadEventParams", false);
    // Timeout, quit and bad parameters all become false, so a caller that has to tell them apart
    // needs ReceiveNextEventInMode.
    return ReceiveNextEventInMode(inMode, inNumTypes, inList, inTimeout, inPullEvent, outEvent) == noErr;
}
PX_CATCH(false)
