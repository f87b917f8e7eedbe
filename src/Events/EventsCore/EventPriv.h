// The record behind an EventRef, and its parameter slots.
#pragma once

#include "Events/EventParameters.h"
#include "Events/EventsCore/InlineList.h"

#include <Plexa/Private/EventsPrivate.h>

#include <atomic>

/// A place in a queue's circular list: an event, or one of the markers between the priorities.
struct QueueLink {
    QueueLink* next = nullptr;
    QueueLink* prev = nullptr;
    bool isMarker = false;
};

/// One parameter. It is moved about as plain bytes, so its owner calls Dispose.
struct EventParam {
    enum class Content : UInt8 {
        Bytes,
        Object,
        Event,
        Promise,
    };

    struct PromiseInfo {
        EventParamPromiseProc proc;
        void* userData;
    };

    static constexpr UInt32 kInlineSize = 16;

    /// A slot with its own copy of the value, and its own reference to an object or event.
    static EventParam Make(EventParamName inName, EventParamType inType, UInt32 inSize, const void* inData);
    EventParam Duplicate() const;
    void Dispose();

    const UInt8* Data() const { return size <= kInlineSize ? bytes : block; }

    EventParamName name;
    EventParamType type;
    UInt32 size;
    Content content;
    union {
        UInt8 bytes[kInlineSize];
        UInt8* block;
        KyTypeRef object;
        EventRef event;
        PromiseInfo promise;
    };
};

/// The links belong to the lock of the event's queue. All else but the two atomics belongs to whoever works on it.
struct OpaqueEventRef : QueueLink {
    static constexpr UInt32 kInlineParameters = 4;

    std::atomic<EventQueueRef> queue = nullptr;
    std::atomic<UInt32> owners = 1;
    OSType classID = 0;
    UInt32 kind = 0;
    EventAttributes flags = 0;
    UInt32 priority = kEventPriorityStandard;
    UInt32 busyCount = 0;
    EventTime time = 0; ///< 0 leaves it to kernelTime.
    UInt64 kernelTime = 0;
    Ref<KyAllocatorRef> allocator;
    InlineList<EventParam, kInlineParameters> parameters;
    DwSEventRecord platformEvent; ///< Absent while its major version is 0.
};

using EventPriv = OpaqueEventRef;

/// What ReleaseEvent does once the last owner has let go: the parameters are released and the record recycled or freed.
void DisposeOfReleasedEvent(EventPriv& ioEvent);

/// A reference that the toolbox takes for as long as a send or a notification lasts, to an event that may be null. It
/// is Ref<EventRef> without the public calls' checks, since these come with every event.
class HeldEvent {
public:
    explicit HeldEvent(EventRef inEvent)
        : fEvent(inEvent)
    {
        if (fEvent != nullptr)
            fEvent->owners.fetch_add(1, std::memory_order_relaxed);
    }

    HeldEvent(const HeldEvent&) = delete;

    // As in ReleaseEvent, the only owner races with nobody; a count that is wrong is left to it to report.
    ~HeldEvent()
    {
        if (fEvent == nullptr)
            return;
        const UInt32 owners = fEvent->owners.load(std::memory_order_acquire);
        if (owners <= 1)
            ReleaseEvent(fEvent);
        else if (fEvent->owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DisposeOfReleasedEvent(*fEvent);
    }

    operator EventRef() const { return fEvent; }
    EventRef operator->() const { return fEvent; }

private:
    const EventRef fEvent;
};

/// Releases every parameter and keeps their room.
void CleanEventParams(EventPriv& ioEvent);
/// Adds a parameter after the others. One that finds no room is disposed of before the std::bad_alloc goes on.
void AppendEventParam(EventPriv& ioEvent, const EventParam& inParameter);
