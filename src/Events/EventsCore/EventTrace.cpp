// The switches of event tracing and the lines that it prints.

#include "Events/EventsCore/EventTrace.h"

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventClassRegistry.h"
#include "Support/CallGuard.h"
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

// Bits of gEventTraceFlags. kTraceAll overrides the list of traced events, and kTraceListed is set
// only while that list has entries, so that a check can skip the lock when there is nothing to
// look up.
enum TraceFlag : UInt32 {
    kTraceAll = 1 << 0,
    kTraceListed = 1 << 1,
    kTraceQueues = 1 << 2,
    kEnvironmentUnread = kEventTraceEnvironmentUnread,
};

constexpr int kIndentWidth = 4;
constexpr size_t kLongestLine = 1023;
constexpr size_t kLongestDescription = 99;
constexpr size_t kLongestName = 255;

// Counts nesting levels, not columns; PrintEventTraceIndent multiplies by kIndentWidth.
constinit std::atomic<int> sEventTraceIndent = 0;
constinit std::atomic<UInt32> sTracedEventFunctions = 0;
constinit std::mutex sTracedEventsLock;
constinit std::atomic<FILE*> gLog = nullptr;

// Callers hold sTracedEventsLock for as long as they use the set.
std::set<IndexKey>& TracedEvents()
{
    static Immortal<std::set<IndexKey>> sTracedEvents;
    return *sTracedEvents;
}

void SetTraceFlag(UInt32 inFlag, bool inOn)
{
    // Each branch is one atomic read-modify-write, so threads that change different bits at once
    // do not lose each other's change.
    if (inOn)
        gEventTraceFlags |= inFlag;
    else
        gEventTraceFlags &= ~inFlag;
}

// Gives at most kLongestDescription bytes, or nothing when the event yields no description; the
// callers then print its class and kind instead.
std::optional<std::string> DescriptionText(EventRef inEvent, bool inShowAll)
{
    const Ref<KyStringRef> description = Adopted(CopyEventDescription(inEvent, inShowAll));
    if (description == nullptr)
        return std::nullopt;
    return ToStdString(description, kKyStringEncodingRoman).substr(0, kLongestDescription);
}

}

constinit std::atomic<UInt32> gEventTraceFlags = kEnvironmentUnread;

UInt32 EventTraceFlags()
{
    // Relaxed order is enough, because the list that kTraceListed announces is read only under its
    // own lock.
    if (gEventTraceFlags.load(std::memory_order_relaxed) & kEnvironmentUnread) [[unlikely]] {
        const char* setting = std::getenv("EventDebug");
        // Only a number other than 0 switches tracing on: "1" does, while "0", "yes" and an unset
        // variable do not. The call also clears kEnvironmentUnread, so later reads skip this
        // branch.
        _SetEventTraceEnabled(setting != nullptr && std::strtol(setting, nullptr, 10) != 0);
    }
    return gEventTraceFlags.load(std::memory_order_relaxed);
}

void SetEventTraceEnabled(bool inEnabled)
{
    // The choice is stored before the unread bit is cleared; in the other order a thread could
    // find both bits clear and take tracing to be off. A call made before the first read also
    // keeps EventDebug from being consulted at all.
    SetTraceFlag(kTraceAll, inEnabled);
    SetTraceFlag(kEnvironmentUnread, false);
}

void _SetEventTraceEnabled(Boolean inEnabled)
try {
    SetEventTraceEnabled(inEnabled);
}
PX_CATCH()

void _SetQueueTraceEnabled(Boolean inEnabled)
try {
    SetTraceFlag(kTraceQueues, inEnabled);
}
PX_CATCH()

Boolean _IsQueueTraceEnabled()
try {
    return (EventTraceFlags() & (kTraceAll | kTraceQueues)) != 0;
}
PX_CATCH(false)

void TraceEvent(OSType inClass, UInt32 inKind)
{
    const std::lock_guard lock(sTracedEventsLock);
    TracedEvents().insert(MakeKey({ inClass, inKind }));
    SetTraceFlag(kTraceListed, true);
}

void UntraceEvent(OSType inClass, UInt32 inKind)
{
    const std::lock_guard lock(sTracedEventsLock);
    TracedEvents().erase(MakeKey({ inClass, inKind }));
    // The flag follows the list while the lock is still held. Otherwise another thread's
    // TraceEvent could add an entry in between and have its flag cleared. Removing one of two
    // entries leaves the flag set.
    SetTraceFlag(kTraceListed, !TracedEvents().empty());
}

void TraceEventByName(const char* inName)
{
    EventTypeSpec type;
    // A name that the registry does not know changes nothing and reports nothing.
    if (inName != nullptr && GetEventTypeSpecByName(inName, &type))
        TraceEvent(type.eventClass, type.eventKind);
}

void UntraceEventByName(const char* inName)
{
    EventTypeSpec type;
    if (inName != nullptr && GetEventTypeSpecByName(inName, &type))
        UntraceEvent(type.eventClass, type.eventKind);
}

void _TraceEvent(OSType inClass, UInt32 inKind, Boolean inTrace)
try {
    if (inTrace)
        TraceEvent(inClass, inKind);
    else
        UntraceEvent(inClass, inKind);
}
PX_CATCH()

void _TraceEventByName(KyStringRef inName, Boolean inTrace)
try {
    const std::string name = ToStdString(inName, kKyStringEncodingASCII).substr(0, kLongestName);
    if (inTrace)
        TraceEventByName(name.c_str());
    else
        UntraceEventByName(name.c_str());
}
PX_CATCH()

void _TraceEventFunctions(UInt32 inMask)
{
    sTracedEventFunctions |= inMask;
}

void _UntraceEventFunctions(UInt32 inMask)
{
    sTracedEventFunctions &= ~inMask;
}

UInt32 _GetTracedEventFunctions()
{
    return sTracedEventFunctions;
}

void PrintEventFunctionTrace(const char*, bool) { }

bool IsSpecificEventBeingTraced(OSType inClass, UInt32 inKind)
{
    const UInt32 flags = EventTraceFlags();
    // Only the case of kTraceListed without kTraceAll needs the list. With both bits set the
    // answer is true, and with neither it is false, in both cases without taking the lock.
    if ((flags & (kTraceAll | kTraceListed)) != kTraceListed)
        return (flags & kTraceAll) != 0;
    const std::lock_guard lock(sTracedEventsLock);
    return TracedEvents().contains(MakeKey({ inClass, inKind }));
}

void IncrementEventTraceIndent()
{
    ++sEventTraceIndent;
}

// Never below 0, so that a decrement without its increment cannot take away the level of the next traced send.
void DecrementEventTraceIndent()
{
    if (sEventTraceIndent > 0)
        --sEventTraceIndent;
}

void PrintEventTraceIndent()
{
    // A negative width makes printf pad to its absolute value on the other side, so a level of -1
    // would indent like 1.
    if (sEventTraceIndent < 0)
        sEventTraceIndent = 0;
    // Pads an empty string to the wanted width: level 2 prints 8 spaces.
    std::printf("%*s", sEventTraceIndent * kIndentWidth, "");
}

void PrintEventTrace(const char* inFormat, ...)
{
    char line[kLongestLine + 1];
    va_list arguments;
    va_start(arguments, inFormat);
    // Longer text is cut to 1023 characters and still terminated. The finished line is printed
    // through "%s", so percent signs in it are not interpreted again.
    std::vsnprintf(line, sizeof(line), inFormat, arguments);
    va_end(arguments);
    PrintEventTraceIndent();
    std::printf("%s\n", line);
}

void PrintEventTraceEvent(const char* inMessage, EventRef inEvent, bool inShowAll)
{
    // Checked before the description is built, so an untraced event does not pay for one.
    if (!IsEventBeingTraced(inEvent))
        return;
    if (const auto description = DescriptionText(inEvent, inShowAll)) {
        PrintEventTrace("%s %s", inMessage, description->c_str());
    } else {
        // The precision of 4 stops the read after four characters, so the class text needs no
        // terminator.
        PrintEventTrace("%s Class: %4.4s Kind %ld", inMessage, FourCharText(GetEventClass(inEvent)).chars,
            static_cast<long>(GetEventKind(inEvent)));
    }
}

void PrintEventTraceQueue(const char* inMessage, EventQueueRef inQueue, EventRef inEvent, bool inShowAll)
{
    // With queue tracing on, every event passed here is printed; without it, only one that is
    // itself being traced.
    if ((EventTraceFlags() & kTraceQueues) == 0 && !IsEventBeingTraced(inEvent))
        return;
    if (const auto description = DescriptionText(inEvent, inShowAll)) {
        PrintEventTrace("%s Queue: %p, Event: %s", inMessage, static_cast<void*>(inQueue), description->c_str());
    } else {
        PrintEventTrace("%s Queue: %p, Event: %4.4s/%ld", inMessage, static_cast<void*>(inQueue),
            FourCharText(GetEventClass(inEvent)).chars, static_cast<long>(GetEventKind(inEvent)));
    }
}

void PrintTracedEvents()
try {
    const std::lock_guard lock(sTracedEventsLock);
    if (TracedEvents().empty())
        std::printf("There are no events being traced\n");
    for (const IndexKey key : TracedEvents())
        std::printf("%s\n", EventTypeName(TypeOfKey(key)).c_str());
}
PX_CATCH()

void OpenEventLog()
{
    gLog = stdout;
}

// The log is standard output, which the rest of the process goes on using: closing only forgets it.
void CloseEventLog()
try {
    // The exchange hands the stream to one caller only, so a second close finds null and does
    // nothing.
    if (FILE* log = gLog.exchange(nullptr))
        std::fflush(log);
}
PX_CATCH()

Boolean IsEventLogOpen()
{
    return gLog != nullptr;
}

void WriteToEventLog(const char* inText)
try {
    // The pointer is read once into a local, so a CloseEventLog on another thread between the test
    // and the write cannot turn it null. The text goes out as it is, with no newline added.
    if (FILE* log = gLog; log != nullptr && inText != nullptr)
        std::fputs(inText, log);
}
PX_CATCH()

void WriteToEventLogFmt(const char* inFormat, ...)
try {
    FILE* log = gLog;
    if (log == nullptr || inFormat == nullptr)
        return;
    va_list arguments;
    va_start(arguments, inFormat);
    // Writes straight to the log, without the length limit, indent or newline of PrintEventTrace.
    std::vfprintf(log, inFormat, arguments);
    va_end(arguments);
}
PX_CATCH()
