// The procedures that are told when the main loop runs, and when events are posted, taken and sent on its thread.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventPriv.h"
#include "Events/EventsCore/EventThread.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <memory>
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

/// Oldest first, so in the order of their serial numbers. A list is never changed once it is published: a change
/// publishes a new one, and a notification goes on with the list it began with until it sees the change.
using ObserverList = std::vector<ObserverRec>;
using SharedList = std::shared_ptr<const ObserverList>;

constinit std::mutex gObserverLock;
constinit std::atomic<EventLoopObserverTime> gObserverTimeBitField = 0;
/// Counts the lists published, so that a thread can tell without the lock whether its copy is still the last.
constinit std::atomic<UInt64> gObserverGeneration = 0;
constinit UInt64 sLastSerial = 0;

/// The lock is held.
SharedList& Published()
{
    static Immortal<SharedList> sList(std::make_shared<const ObserverList>());
    return *sList;
}

/// The lock is held.
void Publish(ObserverList inList)
{
    EventLoopObserverTime observed = 0;
    for (const ObserverRec& observer : inList)
        observed |= observer.when;
    Published() = std::make_shared<const ObserverList>(std::move(inList));
    gObserverTimeBitField = observed;
    gObserverGeneration.fetch_add(1, std::memory_order_release);
}

/// The last list published, as the calling thread keeps it between notifications.
struct SeenList {
    SharedList list;
    UInt64 generation = 0;
};

// Kept past the thread's end, for what its last destructors post.
const SeenList& CurrentObservers()
{
    PX_EVENT_THREAD_LOCAL Immortal<SeenList> sSeen;
    SeenList& seen = *sSeen;
    if (seen.list == nullptr || seen.generation != gObserverGeneration.load(std::memory_order_acquire)) {
        const std::lock_guard lock(gObserverLock);
        seen = { Published(), gObserverGeneration.load(std::memory_order_relaxed) };
    }
    return seen;
}

}

OSStatus _InstallEventLoopObserver(EventLoopObserverUPP inObserver, EventLoopObserverTime inWhen, void* inUserData)
try {
    PX_REQUIRE_AS(inObserver != nullptr, "observer != NULL", "InstallEventLoopObserver_ObserverIsNil", paramErr);
    PX_REQUIRE_AS((inWhen & kAllActivities) != 0, "VALID_OBSERVER_TIME( when )",
        "InstallEventLoopObserver_InvalidObserverTime", paramErr);

    std::unique_lock lock(gObserverLock);
    ObserverList observers = *Published();
    observers.push_back({ inObserver, inUserData, inWhen, ++sLastSerial });
    Publish(std::move(observers));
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
    ObserverList observers = *Published();
    const auto newest = std::ranges::find(observers.rbegin(), observers.rend(), inObserver, &ObserverRec::proc);
    if (newest == observers.rend())
        return paramErr;
    observers.erase(std::prev(newest.base()));
    Publish(std::move(observers));
    return noErr;
}
PX_CATCH(memFullErr)

bool IsEventSendingObserved()
{
    return (gObserverTimeBitField.load(std::memory_order_relaxed) & kEventLoopObserveEventSending) != 0;
}

void _NotifyEventLoopObservers(EventLoopObserverTime inWhen, EventRef inEvent)
try {
    if ((inWhen & gObserverTimeBitField.load(std::memory_order_relaxed)) == 0 || !IsOnMainLoop())
        return;

    // Going by serial number lets a notification survive whatever its observers install and remove: one that is
    // installed meanwhile is newer than all it visits, and one that is removed is in no list published afterwards.
    // The walk borrows the thread's copy of the list, which only a change of generation can replace: after a call
    // that saw one, it looks at the old list no more.
    const HeldEvent event(inEvent);
    const SeenList* seen = &CurrentObservers();
    UInt64 generation = seen->generation;
    for (size_t index = seen->list->size(); index > 0;) {
        const ObserverRec& observer = (*seen->list)[--index];
        if ((observer.when & inWhen) == 0)
            continue;
        const UInt64 serial = observer.serial;
        observer.proc(inWhen, event, observer.data);
        if (generation != gObserverGeneration.load(std::memory_order_acquire)) {
            seen = &CurrentObservers();
            generation = seen->generation;
            index = std::ranges::lower_bound(*seen->list, serial, {}, &ObserverRec::serial) - seen->list->begin();
        }
    }
}
PX_CATCH()
