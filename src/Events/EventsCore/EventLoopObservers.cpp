// The procedures that are told when the main loop runs, and when events are posted, taken and sent on its thread.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventThread.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <ranges>
#include <vector>

namespace {

constexpr EventLoopObserverTime kRunActivities = kEventLoopObserveBeforeRun | kEventLoopObserveAfterRun;
constexpr EventLoopObserverTime kAllActivities = kRunActivities | kEventLoopObserveEventPosted
    | kEventLoopObserveEventDequeued | kEventLoopObserveEventSending | kEventLoopObserveEventCoalesced;

struct ObserverRec {
    EventLoopObserverUPP proc;
    void* data;
    EventLoopObserverTime when;
    UInt64 serial;
};

constinit std::mutex gObserverLock;
constinit std::atomic<EventLoopObserverTime> gObserverTimeBitField = 0;
constinit UInt64 sLastSerial = 0;

/// Oldest first.
std::vector<ObserverRec>& Observers()
{
    static Immortal<std::vector<ObserverRec>> sObservers;
    return *sObservers;
}

struct Visit {
    ObserverRec observer;
    /// No older observer watches the activity, and none can come: new ones are newer.
    bool isLast;
};

/// The newest observer of an activity that is older than a serial number. Going by number lets a notification
/// survive whatever its observers install and remove.
std::optional<Visit> ObserverBefore(UInt64 inSerial, EventLoopObserverTime inWhen)
{
    const auto watches = [&](const ObserverRec& inObserver) { return (inObserver.when & inWhen) != 0; };
    const std::lock_guard lock(gObserverLock);
    const auto newestFirst = Observers() | std::views::reverse;
    const auto found = std::ranges::find_if(newestFirst,
        [&](const ObserverRec& inObserver) { return inObserver.serial < inSerial && watches(inObserver); });
    if (found == newestFirst.end())
        return std::nullopt;
    return Visit { *found, std::ranges::none_of(std::next(found), newestFirst.end(), watches) };
}

}

OSStatus _InstallEventLoopObserver(EventLoopObserverUPP inObserver, EventLoopObserverTime inWhen, void* inUserData)
try {
    PX_REQUIRE_AS(inObserver != nullptr, "observer != NULL", "InstallEventLoopObserver_ObserverIsNil", paramErr);
    PX_REQUIRE_AS((inWhen & kAllActivities) != 0, "VALID_OBSERVER_TIME( when )",
        "InstallEventLoopObserver_InvalidObserverTime", paramErr);

    std::unique_lock lock(gObserverLock);
    Observers().push_back({ inObserver, inUserData, inWhen, ++sLastSerial });
    gObserverTimeBitField |= inWhen;
    lock.unlock();

    if ((inWhen & kRunActivities) != 0)
        KyRunLoopWakeUp(GetMainRunLoop());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _RemoveEventLoopObserver(EventLoopObserverUPP inObserver)
try {
    PX_REQUIRE_AS(inObserver != nullptr, "observer != NULL", "RemoveEventLoopObserver_ObserverIsNil", paramErr);

    const std::lock_guard lock(gObserverLock);
    std::vector<ObserverRec>& observers = Observers();
    const auto newest = std::ranges::find(observers.rbegin(), observers.rend(), inObserver, &ObserverRec::proc);
    if (newest == observers.rend())
        return paramErr;
    observers.erase(std::prev(newest.base()));

    EventLoopObserverTime observed = 0;
    for (const ObserverRec& observer : observers)
        observed |= observer.when;
    gObserverTimeBitField = observed;
    return noErr;
}
PX_CATCH(memFullErr)

void _NotifyEventLoopObservers(EventLoopObserverTime inWhen, EventRef inEvent)
try {
    if ((inWhen & gObserverTimeBitField.load(std::memory_order_relaxed)) == 0 || !IsOnMainLoop())
        return;

    const Ref<EventRef> event = Retained(inEvent);
    UInt64 serial = std::numeric_limits<UInt64>::max();
    while (const auto visit = ObserverBefore(serial, inWhen)) {
        serial = visit->observer.serial;
        visit->observer.proc(inWhen, event, visit->observer.data);
        if (visit->isLast)
            break;
    }
}
PX_CATCH()
