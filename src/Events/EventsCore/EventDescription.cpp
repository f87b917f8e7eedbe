// Events and queues as text, for traces and for the debugger.

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventClassRegistry.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <cctype>
#include <cstdio>

namespace {

// Indexed by an event's priority field, so the entries must stay in the order of its values and
// those values must lie in 0 to 2. PriorityLetter prints the first letter alone, so the initials
// must differ.
constexpr const char* kPriorityNames[] = { "Low", "Standard", "High" };
constexpr size_t kLongestInfo = 79;

char PriorityLetter(EventRef inEvent)
{
    // Gives L, S or H for the one-column P field of the queue table.
    return kPriorityNames[inEvent->priority][0];
}

unsigned long AddressOf(const void* inPointer)
{
    // The integer form suits the %lX conversions, which take an unsigned long and not a pointer.
    return reinterpret_cast<uintptr_t>(inPointer);
}

// Shows the parameter as it is stored. It does not go through ResolveEventParam, so printing keeps
// no promise and leaves the event as it was.
void PrintParameter(const EventParam& inParameter)
{
    const ByteSpan bytes(inParameter.Data(), inParameter.size);
    std::printf("        param: %4.4s\n", FourCharText(inParameter.name).chars);
    std::printf("           type: %4.4s\n", FourCharText(inParameter.type).chars);
    std::printf("           size: %lu\n", static_cast<unsigned long>(inParameter.size));
    std::printf("           data: ");
    for (const UInt8 byte : bytes)
        std::printf("%02X", byte);
    std::printf("\n                 ");
    // One column for each byte, with a space for what cannot be printed: 41 00 42 shows as "A B".
    // The bytes are unsigned, as isprint requires.
    for (const UInt8 byte : bytes)
        std::printf("%c", std::isprint(byte) ? byte : ' ');
    std::printf("\n");
}

}

// The text grows in steps: the type name, then time and priority if wanted, then what the class
// adds. The caller owns the result and must release it.
KyStringRef CopyEventDescription(EventRef inEvent, Boolean inShowGenericInfo)
try {
    PX_REQUIRE(inEvent != NULL, "CopyEventDescription_NilEventPassedIn", nullptr);
    Ref<KyStringRef> text = MakeString(EventTypeName(TypeOfEvent(inEvent)), kKyStringEncodingRoman);
    if (text == nullptr)
        return nullptr;
    if (inShowGenericInfo)
        text = FormatString(KYSTR("%@, %10.9g, %c"), text.Get(), GetEventTime(inEvent), PriorityLetter(inEvent));
    // The comma is left out after the generic part: "Name, details", but "Name, time, S details".
    if (const Ref<KyStringRef> details = CopyClassDescription(inEvent))
        text = FormatString(inShowGenericInfo ? KYSTR("%@ %@") : KYSTR("%@, %@"), text.Get(), details.Get());
    return text.Leak();
}
PX_CATCH(nullptr)

void _DebugPrintEvent(EventRef inEvent)
try {
    PX_REQUIRE(inEvent != NULL, "DebugPrintEvent_NilEventPassedIn");
    // Made before the first line is printed, so a failure here leaves no half-finished output.
    // Adopted takes over the reference that CopyEventDescription hands out.
    const std::string info = ToStdString(Adopted(CopyEventDescription(inEvent, false)), kKyStringEncodingASCII);
    std::printf("Displaying event %lX...\n", AddressOf(inEvent));
    std::printf("   Class           %4.4s\n", FourCharText(inEvent->classID).chars);
    std::printf("   Kind            %ld\n", static_cast<long>(inEvent->kind));
    std::printf("   When            %10g\n", GetEventTime(inEvent));
    std::printf("   Priority        %s\n", kPriorityNames[inEvent->priority]);
    std::printf("   RetainCount     %ld\n", static_cast<long>(inEvent->owners));
    std::printf("   Queued          %s\n", inEvent->queue != nullptr ? "Yes" : "No");
    std::printf("   Info            %s\n", info.substr(0, kLongestInfo).c_str());
    std::printf("   Parameters\n");
    for (const EventParam& parameter : inEvent->parameters)
        PrintParameter(parameter);
}
PX_CATCH()

void EventQueue::Print()
{
    // Held to the end, because the walk follows the links between events, which another thread
    // could otherwise change under it.
    const std::lock_guard lock(fLock);
    std::printf("\nPrinting event queue %p...\n", static_cast<void*>(fRef));
    std::printf("RunLoop: %p\n", static_cast<void*>(fRunLoop.Get()));
    std::printf("Count: %ld Header: %#lx Head: %#lx Tail: %#lx\n\n", static_cast<long>(Count()), AddressOf(&fHeader),
        AddressOf(fHeader.next), AddressOf(fHeader.prev));
    if (Count() == 0)
        return;

    std::printf("EventRef Event Kind           Time       P Cnt Desc\n");
    std::printf("-------- -------------------- ---------- - --- --------------------\n");
    // The header is a list node but no event: the walk starts from it, and its next and prev are
    // the head and tail printed above.
    for (EventRef event = EventAfter(&fHeader); event != nullptr; event = EventAfter(event)) {
        // Names are padded or cut to 20 columns to keep the table straight, and the count has at
        // least three digits: 2 owners show as 002.
        std::printf("%8lX %-20.20s %10.9g %c %3.3ld %s\n", AddressOf(event), EventTypeName(TypeOfEvent(event)).c_str(),
            GetEventTime(event), PriorityLetter(event), static_cast<long>(event->owners),
            ToStdString(CopyClassDescription(event)).c_str());
    }
}

void _DebugPrintEventQueue(EventQueueRef inQueue)
try {
    if (EventQueue* queue = EventQueue::From(inQueue))
        queue->Print();
}
PX_CATCH()

int GDBPrintEventQueue()
try {
    _DebugPrintEventQueue(GetMainEventQueue());
    return 0;
}
PX_CATCH(int {})
