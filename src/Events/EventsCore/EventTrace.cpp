// The switches of event tracing and the lines that it prints.

#include "Events/EventsCore/EventTrace.h"

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventClassRegistry.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

enum TraceFlag : UInt32 {
    kTraceAll = 1 << 0,
    kTraceListed = 1 << 1,
    kTraceQueues = 1 << 2,
    kEnvironmentUnread = 1 << 3,
};

constexpr int kIndentWidth = 4;
constexpr size_t kLongestLine = 1023;
constexpr size_t kLongestDescription = 99;

constinit std::atomic<UInt32> sEventTraceFlags = kEnvironmentUnread;
constinit std::atomic<int> sEventTraceIndent = 0;
constinit std::mutex sTracedEventsLock;

std::set<IndexKey>& TracedEvents()
{
    static Immortal<std::set<IndexKey>> sTracedEvents;
    return *sTracedEvents;
}

void SetTraceFlag(UInt32 inFlag, bool inOn)
{
    if (inOn)
        sEventTraceFlags |= inFlag;
    else
        sEventTraceFlags &= ~inFlag;
}

UInt32 TraceFlags()
{
    if (sEventTraceFlags.load(std::memory_order_relaxed) & kEnvironmentUnread) [[unlikely]] {
        const char* setting = std::getenv("EventDebug");
        _SetEventTraceEnabled(setting != nullptr && std::strtol(setting, nullptr, 10) != 0);
    }
    return sEventTraceFlags.load(std::memory_order_relaxed);
}

std::optional<std::string> DescriptionText(EventRef inEvent, bool inShowAll)
{
    const Ref<KyStringRef> description = Adopted(CopyEventDescription(inEvent, inShowAll));
    if (description == nullptr)
        return std::nullopt;
    return ToStdString(description, kKyStringEncodingRoman).substr(0, kLongestDescription);
}

}

void _SetEventTraceEnabled(Boolean inEnabled)
{
    SetTraceFlag(kTraceAll, inEnabled);
    SetTraceFlag(kEnvironmentUnread, false);
}

void _SetQueueTraceEnabled(Boolean inEnabled)
{
    SetTraceFlag(kTraceQueues, inEnabled);
}

void _TraceEvent(OSType inClass, UInt32 inKind, Boolean inTrace)
{
    const std::lock_guard lock(sTracedEventsLock);
    if (inTrace)
        TracedEvents().insert(MakeKey({ inClass, inKind }));
    else
        TracedEvents().erase(MakeKey({ inClass, inKind }));
    SetTraceFlag(kTraceListed, !TracedEvents().empty());
}

void _TraceEventByName(KyStringRef inName, Boolean inTrace)
{
    EventTypeSpec type;
    if (GetEventTypeSpecByName(ToStdString(inName, kKyStringEncodingASCII).c_str(), &type))
        _TraceEvent(type.eventClass, type.eventKind, inTrace);
}

bool IsEventTraceEnabled()
{
    return TraceFlags() != 0;
}

bool IsSpecificEventBeingTraced(OSType inClass, UInt32 inKind)
{
    const UInt32 flags = TraceFlags();
    if ((flags & (kTraceAll | kTraceListed)) != kTraceListed)
        return (flags & kTraceAll) != 0;
    const std::lock_guard lock(sTracedEventsLock);
    return TracedEvents().contains(MakeKey({ inClass, inKind }));
}

bool IsEventBeingTraced(EventRef inEvent)
{
    return IsEventTraceEnabled() && IsSpecificEventBeingTraced(GetEventClass(inEvent), GetEventKind(inEvent));
}

void IncrementEventTraceIndent()
{
    ++sEventTraceIndent;
}

void DecrementEventTraceIndent()
{
    if (sEventTraceIndent > 0)
        --sEventTraceIndent;
}

void PrintEventTrace(const char* inFormat, ...)
{
    char line[kLongestLine + 1];
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsnprintf(line, sizeof(line), inFormat, arguments);
    va_end(arguments);
    std::printf("%*s%s\n", sEventTraceIndent * kIndentWidth, "", line);
}

void PrintEventTraceEvent(const char* inMessage, EventRef inEvent, bool inShowAll)
{
    if (!IsEventBeingTraced(inEvent))
        return;
    if (const auto description = DescriptionText(inEvent, inShowAll)) {
        PrintEventTrace("%s %s", inMessage, description->c_str());
    } else {
        PrintEventTrace("%s Class: %4.4s Kind %ld", inMessage, FourCharText(GetEventClass(inEvent)).chars,
            static_cast<long>(GetEventKind(inEvent)));
    }
}

void PrintEventTraceQueue(const char* inMessage, EventQueueRef inQueue, EventRef inEvent, bool inShowAll)
{
    if ((TraceFlags() & kTraceQueues) == 0 && !IsEventBeingTraced(inEvent))
        return;
    if (const auto description = DescriptionText(inEvent, inShowAll)) {
        PrintEventTrace("%s Queue: %p, Event: %s", inMessage, static_cast<void*>(inQueue), description->c_str());
    } else {
        PrintEventTrace("%s Queue: %p, Event: %4.4s/%ld", inMessage, static_cast<void*>(inQueue),
            FourCharText(GetEventClass(inEvent)).chars, static_cast<long>(GetEventKind(inEvent)));
    }
}

void PrintTracedEvents()
{
    const std::lock_guard lock(sTracedEventsLock);
    if (TracedEvents().empty())
        std::printf("There are no events being traced\n");
    for (const IndexKey key : TracedEvents())
        std::printf("%s\n", EventTypeName(TypeOfKey(key)).c_str());
}
