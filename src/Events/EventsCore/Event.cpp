// The life of an event record, the pool that recycles it, and its plain fields.

#include "Events/EventsCore/EventPriv.h"
#include "Events/EventsCore/EventStatistics.h"
#include "Support/BriefLock.h"
#include "Support/CacheLine.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Clock.h>

#include <array>
#include <bit>
#include <memory>
#include <mutex>
#include <new>

namespace {

constexpr EventAttributes kValidAttributes =
    kEventAttributeUserEvent | kEventAttributeFocusEvent | kEventAttributeSendToAllHandlers;

constexpr UInt64 kNanosecondsPerMicrosecond = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;

/// Cleaned records of the default allocator, so that a steady stream of input allocates nothing. Each of its ten
/// slots holds a record or none; a record is taken from the lowest slot that holds one and given back to the lowest
/// that is free. Where one event is out at a time, as in a steady stream, the record taken is the one released last.
/// A record released while every slot is full is taken apart and freed, but its room waits here for a record made
/// while no slot holds one: a burst of queued events then costs the C allocator nothing when it comes again.
class EventPool {
public:
    EventPriv* Take()
    {
        if (fOccupied.load(std::memory_order_relaxed) == 0)
            return nullptr;
        const std::lock_guard lock(fLock);
        const UInt32 occupied = fOccupied.load(std::memory_order_relaxed);
        if (occupied == 0)
            return nullptr;
        const int slot = std::countr_zero(occupied);
        fOccupied.store(occupied & ~SlotBit(slot), std::memory_order_relaxed);
        return fRecords[slot];
    }

    bool Offer(EventPriv* inEvent)
    {
        if (fOccupied.load(std::memory_order_relaxed) == kAllOccupied)
            return false;
        const std::lock_guard lock(fLock);
        const UInt32 occupied = fOccupied.load(std::memory_order_relaxed);
        if (occupied == kAllOccupied)
            return false;
        const int slot = std::countr_one(occupied);
        fRecords[slot] = inEvent;
        fOccupied.store(occupied | SlotBit(slot), std::memory_order_relaxed);
        return true;
    }

    /// The room of a record that was taken apart, for a new one; null when none waits.
    void* TakeRoom()
    {
        if (fRooms.load(std::memory_order_relaxed) == nullptr)
            return nullptr;
        const std::lock_guard lock(fLock);
        Room* const room = fRooms.load(std::memory_order_relaxed);
        if (room == nullptr)
            return nullptr;
        fRooms.store(room->next, std::memory_order_relaxed);
        --fRoomCount;
        std::destroy_at(room);
        return room;
    }

    /// Keeps the room of a record that was taken apart; false when enough room waits, and this is to be freed.
    bool KeepRoom(void* inRoom)
    {
        const std::lock_guard lock(fLock);
        if (fRoomCount == kMostRooms)
            return false;
        fRooms.store(new (inRoom) Room { fRooms.load(std::memory_order_relaxed) }, std::memory_order_relaxed);
        ++fRoomCount;
        return true;
    }

private:
    static constexpr int kCapacity = 10;
    static constexpr UInt32 kAllOccupied = (UInt32 { 1 } << kCapacity) - 1;
    /// Enough for a burst of some hundreds of queued events, at a few hundred bytes each.
    static constexpr UInt32 kMostRooms = 512;

    /// What a kept room holds: the next one.
    struct Room {
        Room* next;
    };
    static_assert(sizeof(Room) <= sizeof(EventPriv) && alignof(Room) <= alignof(EventPriv));

    static constexpr UInt32 SlotBit(int inSlot) { return UInt32 { 1 } << inSlot; }

    // The poster takes what the receiver gave back, mostly while the receiver gives back the record before: the lock
    // shares its line with the slots that it guards, so that a look, the lock and the slots bring one line from the
    // other thread, and a take and a give that meet hand it over once more rather than two lines back and forth.
    alignas(kCacheLineSize) BriefLock fLock;
    /// Bit n is set while slot n holds a record.
    std::atomic<UInt32> fOccupied = 0;
    std::array<EventPriv*, kCapacity> fRecords {};
    /// The last room kept, which a look without the lock reads first.
    std::atomic<Room*> fRooms = nullptr;
    UInt32 fRoomCount = 0;
};

constinit EventPool sPool;

void* RoomForEvent(KyAllocatorRef inAllocator)
{
    void* room = inAllocator == nullptr ? sPool.TakeRoom() : nullptr;
    return room != nullptr ? room : KyAllocatorAllocate(inAllocator, sizeof(EventPriv), 0);
}

/// A record with one owner, no parameters and no platform record; null when the allocator has no memory.
EventPriv* AllocateEvent(KyAllocatorRef inAllocator)
{
    EventPriv* event = inAllocator == nullptr ? sPool.Take() : nullptr;
    if (event != nullptr) {
        event->owners.store(1, std::memory_order_relaxed);
        event->busyCount = 0;
    } else if (void* memory = RoomForEvent(inAllocator)) {
        event = new (memory) EventPriv;
        event->allocator = Retained(inAllocator);
    } else {
        return nullptr;
    }
    event->platformEvent.major = 0;
    return event;
}

void FreeEvent(EventPriv* inEvent)
{
    const Ref<KyAllocatorRef> allocator = std::move(inEvent->allocator);
    std::destroy_at(inEvent);
    if (allocator == nullptr && sPool.KeepRoom(inEvent))
        return;
    KyAllocatorDeallocate(allocator, inEvent);
}

/// A copy that runs out of memory half way lets go of the parameters that it has, and of its record.
EventPriv* CloneEvent(KyAllocatorRef inAllocator, EventPriv& inSource)
{
    Owned<EventRef, ReleaseEvent> clone(AllocateEvent(inAllocator));
    PX_REQUIRE(clone != NULL, "CopyEvent_CantAllocateCopy", nullptr);
    clone->classID = inSource.classID;
    clone->kind = inSource.kind;
    clone->flags = inSource.flags;
    clone->priority = inSource.priority;
    clone->time = inSource.time;
    clone->kernelTime = inSource.kernelTime;
    GetEventPlatformEventRecord(&inSource, &clone->platformEvent);
    for (const EventParam& parameter : inSource.parameters)
        AppendEventParam(*clone, parameter.Duplicate());
    return clone.Leak();
}

}

#define REQUIRE_EVENT(label, ...) PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", label __VA_OPT__(, ) __VA_ARGS__)

OSStatus CreateEvent(KyAllocatorRef inAllocator, OSType inClass, UInt32 inKind, EventTime inWhen,
    EventAttributes inAttributes, EventRef* outEvent)
try {
    PX_REQUIRE(outEvent != NULL, "CreateEvent_NilEventRefPassedIn", paramErr);
    *outEvent = nullptr;
    PX_REQUIRE_AS(
        (inAttributes & ~kValidAttributes) == 0, "ValidAttributes( flags )", "CreateEvent_InvalidAttributes", paramErr);

    EventPriv* event = AllocateEvent(inAllocator);
    PX_REQUIRE_AS(event != nullptr, "e != NULL", "CreateEvent_CantAllocateEvent", memFullErr);
    event->classID = inClass;
    event->kind = inKind;
    event->flags = inAttributes;
    event->priority = kEventPriorityStandard;
    event->time = inWhen;
    event->kernelTime = inWhen == 0 ? KernelAbsoluteTime() : 0;
    *outEvent = event;
    return noErr;
}
PX_CATCH(memFullErr)

EventRef CopyEvent(EventRef inEvent)
try {
    REQUIRE_EVENT("CopyEvent_NilEventPassedIn", nullptr);
    return CloneEvent(inEvent->allocator, *inEvent);
}
PX_CATCH(nullptr)

EventRef CopyEventAs(KyAllocatorRef inAllocator, EventRef inEvent, OSType inClass, UInt32 inKind)
try {
    REQUIRE_EVENT("CopyEventAs_NilEventPassedIn", nullptr);
    EventPriv* clone = CloneEvent(inAllocator, *inEvent);
    if (clone == nullptr)
        return nullptr;
    clone->classID = inClass;
    clone->kind = inKind;
    clone->flags &= ~kEventAttributeOffered;
    clone->platformEvent.major = 0;
    return clone;
}
PX_CATCH(nullptr)

EventRef RetainEvent(EventRef inEvent)
try {
    PX_REQUIRE(inEvent != NULL, "RetainEvent_NilEventPassedIn", nullptr);
    inEvent->owners.fetch_add(1, std::memory_order_relaxed);
    return inEvent;
}
PX_CATCH(nullptr)

void ReleaseEvent(EventRef inEvent)
try {
    REQUIRE_EVENT("ReleaseEvent_NilEventPassedIn");
    const UInt32 owners = inEvent->owners.load(std::memory_order_acquire);
    PX_REQUIRE_AS(owners != 0, "e->owners != 0", "ReleaseEvent_EventWasDeleted");

    // The only owner races with nobody, and needs no locked instruction.
    if (owners > 1 && inEvent->owners.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    DisposeOfReleasedEvent(*inEvent);
}
PX_CATCH()

void DisposeOfReleasedEvent(EventPriv& ioEvent)
{
    ioEvent.owners.store(0, std::memory_order_relaxed);
    RecordUnreadEvent(ioEvent);
    CleanEventParams(ioEvent);
    if (ioEvent.allocator != nullptr || !sPool.Offer(&ioEvent))
        FreeEvent(&ioEvent);
}

UInt32 GetEventRetainCount(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventRetainCount_NilEventPassedIn", 0);
    return inEvent->owners;
}
PX_CATCH(UInt32 {})

OSType GetEventClass(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventClass_NilEventPassedIn", 0);
    return inEvent->classID;
}
PX_CATCH(OSType {})

UInt32 GetEventKind(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventKind_NilEventPassedIn", 0);
    return inEvent->kind;
}
PX_CATCH(UInt32 {})

EventAttributes GetEventAttributes(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventFlags_NilEventPassedIn", 0);
    return inEvent->flags;
}
PX_CATCH(EventAttributes {})

OSStatus ChangeEventAttributes(EventRef inEvent, EventAttributes inSet, EventAttributes inClear)
try {
    PX_REQUIRE(inEvent != NULL, "InvalidEventRef", paramErr);
    PX_REQUIRE_AS(inSet != inClear, "( inAttrsToSet ^ inAttrsToClear ) != 0", "NoSpecifiedChanges", paramErr);
    inEvent->flags = (inEvent->flags | inSet) & ~inClear;
    return noErr;
}
PX_CATCH(memFullErr)

UInt32 GetEventPriority(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventPriority_NilEventPassedIn", 0);
    return inEvent->priority;
}
PX_CATCH(UInt32 {})

// The converted time is not stored: a posting thread may ask for it while another works on the event.
EventTime GetEventTime(EventRef inEvent)
try {
    REQUIRE_EVENT("GetEventTime_NilEventPassedIn", 0);
    if (inEvent->time != 0)
        return inEvent->time;
    PX_CHECK_AS(inEvent->kernelTime != 0, "e->kernelTime != 0");
    return KernelTimeToEventTime(inEvent->kernelTime);
}
PX_CATCH(EventTime {})

OSStatus SetEventTime(EventRef inEvent, EventTime inTime)
try {
    REQUIRE_EVENT("SetEventTime_NilEventPassedIn", paramErr);
    inEvent->time = inTime;
    return noErr;
}
PX_CATCH(memFullErr)

EventTime KernelTimeToEventTime(UInt64 inKernelTime)
try {
    static const KernelTimebase sTimebase = KernelGetTimebase();
    // Kernel time mostly counts nanoseconds already, and then needs no division by a rate on every event.
    const UInt64 nanoseconds =
        sTimebase.numer == sTimebase.denom ? inKernelTime : inKernelTime * sTimebase.numer / sTimebase.denom;
    const UInt64 microseconds = nanoseconds / kNanosecondsPerMicrosecond;
    return static_cast<double>(microseconds) / kMicrosecondsPerSecond;
}
PX_CATCH(EventTime {})

EventTime GetCurrentEventTime()
try {
    return static_cast<double>(Microseconds()) / kMicrosecondsPerSecond;
}
PX_CATCH(EventTime {})

void SetEventBusy(EventRef inEvent, Boolean inBusy)
try {
    REQUIRE_EVENT("SetEventBusy_NilEventPassedIn");
    if (inBusy)
        ++inEvent->busyCount;
    else if (inEvent->busyCount != 0)
        --inEvent->busyCount;
}
PX_CATCH()

Boolean IsEventBusy(EventRef inEvent)
try {
    REQUIRE_EVENT("IsEventBusy_NilEventPassedIn", false);
    return inEvent->busyCount != 0;
}
PX_CATCH(false)

Boolean GetEventQueue(EventRef inEvent, EventQueueRef* outQueue)
try {
    REQUIRE_EVENT("GetEventQueue_NilEventPassedIn", false);
    const EventQueueRef queue = inEvent->queue;
    StoreIfWanted(outQueue, queue);
    return queue != nullptr;
}
PX_CATCH(false)

void SetEventPlatformEvent(EventRef inEvent, const DwSEventRecord* inPlatEvent)
try {
    REQUIRE_EVENT("SetEventPlatformEvent_NilEventPassedIn");
    PX_REQUIRE(inPlatEvent != NULL, "SetEventPlatformEvent_NilPlatformEventPassedIn");
    inEvent->platformEvent = *inPlatEvent;
}
PX_CATCH()

Boolean GetEventPlatformEventRecord(EventRef inEvent, DwSEventRecord* outRecord)
try {
    REQUIRE_EVENT("GetEventPlatformEvent_NilEventPassedIn", false);
    if (inEvent->platformEvent.major == 0)
        return false;
    StoreIfWanted(outRecord, inEvent->platformEvent);
    return true;
}
PX_CATCH(false)
