// Names for targets and handlers, what a traced dispatch prints, and printers for the debugger.

#include "Events/EventParameters.h"
#include "Events/EventTargetRec.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <csignal>
#include <cstdio>

namespace {

constexpr size_t kLongestName = 50;

constinit bool sBreakOnHandled = false;

template<typename Pointer>
unsigned long AddressOf(Pointer inPointer)
{
    return reinterpret_cast<uintptr_t>(inPointer);
}

std::string NameText(KyStringRef inName)
{
    return ToStdString(inName, kKyStringEncodingRoman).substr(0, kLongestName);
}

std::string NameOrAddress(KyStringRef inName, unsigned long inAddress)
{
    return inName != nullptr ? NameText(inName) : ToStdString(FormatString(KYSTR("0x%lX"), inAddress));
}

std::string NameOf(const EventTargetRec& inTarget)
{
    if (inTarget.debugName == nullptr && inTarget.debugNameFormat != nullptr)
        return NameText(FormatString(inTarget.debugNameFormat, inTarget.debugNameNumber));
    return NameOrAddress(inTarget.debugName, AddressOf(&inTarget));
}

Ref<KyStringRef> CopyOfName(KyStringRef inName)
{
    return inName != nullptr ? Adopted(KyStringCreateCopy(nullptr, inName)) : nullptr;
}

const char* HandlerKindAsString(EventHandlerKind inKind)
{
    return inKind == EventHandlerKind::Toolbox ? "Toolbox" : "Application";
}

std::vector<const HandlerRec*> HandlersInListOrder(const EventTargetRec& inTarget)
{
    std::vector<const HandlerRec*> handlers;
    for (const Ref<HandlerRec>& handler : inTarget.installedHandlers.InListOrder())
        handlers.push_back(handler);
    return handlers;
}

void PrintHandlerTable(const std::vector<const HandlerRec*>& inHandlers)
{
    std::printf("Proc        UserData    Kind\t\t   \n");
    std::printf("----------  ----------  ---------------\n");
    for (const HandlerRec* handler : inHandlers) {
        std::printf("0x%08lX  0x%08lX  %15s\n", AddressOf(handler->proc), AddressOf(handler->userData),
            HandlerKindAsString(handler->kind));
    }
}

void PrintHandlerDetail(const HandlerRec& inHandler, const HandlerRec* inNext)
{
    std::printf("        Handler               0x%lX\n", AddressOf(&inHandler));
    std::printf("            Name              %s\n", NameText(inHandler.debugName).c_str());
    std::printf("            Proc              0x%lX\n", AddressOf(inHandler.proc));
    std::printf("            User Data         0x%lX\n", AddressOf(inHandler.userData));
    std::printf("            Kind              %s\n", HandlerKindAsString(inHandler.kind));
    std::printf("            Next              0x%lX\n", AddressOf(inNext));
    std::printf("            Owner             0x%lX\n\n", AddressOf(inHandler.owner));
}

void PrintTypesOfHandler(const HandlerRec& inHandler)
{
    for (const EventTypeSpec type : inHandler.fIndex.Types())
        std::printf("%4.4s/%ld\n", FourCharText(type.eventClass).chars, static_cast<long>(type.eventKind));
}

void PrintStack(HandlerStack* inStack)
{
    const auto entries = FPListEntries<HandlerEntry>(inStack);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const HandlerRec& handler = *entry->handler;
        std::printf("\tproc: %p, userData: 0x%lX, kind: %s, installCount: %d\n", reinterpret_cast<void*>(handler.proc),
            AddressOf(handler.userData), HandlerKindAsString(handler.kind), static_cast<int>(entry->installCount));
    }
}

void PrintStacks(const EventTargetRec& inTarget)
{
    for (const HandlerKindIndexEntry& entry : HandlerKindIndexEntries(inTarget.index)) {
        const EventTypeSpec type = TypeOfKey(entry.key);
        std::printf("{ '%4.4s', %ld }\n", FourCharText(type.eventClass).chars, static_cast<long>(type.eventKind));
        PrintStack(HandlerKindIndexEntryAcquireHandlerStack(entry, kHandlerStackAcquireRoleGet, inTarget.stackPool));
        std::printf("\n");
    }
}

}

OSStatus SetEventHandlerDebugName(EventHandlerRef inRef, KyStringRef inName)
try {
    PX_REQUIRE(inRef != NULL, "SetEventHandlerDebugName_NilHandlerPassed", paramErr);
    HandlerRec* item = FindEventHandler(inRef);
    PX_REQUIRE(item != NULL, "SetEventHandlerDebugName_EventHandlerNotFound", paramErr);
    item->debugName = CopyOfName(inName);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetOwnHandlerDebugName(const OwnEventHandler& inHandler, KyStringRef inName)
try {
    HandlerRec* item = inHandler.Installed();
    PX_REQUIRE(item != NULL, "SetEventHandlerDebugName_EventHandlerNotFound", paramErr);
    item->debugName = CopyOfName(inName);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetEventTargetDebugName(EventTargetRef inTarget, KyStringRef inName)
try {
    if (!CheckEventTarget(inTarget, "SetEventTargetDebugName_NilTargetPassed"))
        return paramErr;
    inTarget->debugName = CopyOfName(inName);
    inTarget->debugNameFormat = nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

void SetEventTargetDebugNameFormat(EventTargetRef inTarget, KyStringRef inFormat, uintptr_t inNumber)
{
    if (!PX_CHECK(inTarget != NULL, "SetEventTargetDebugName_NilTargetPassed"))
        return;
    inTarget->debugName = nullptr;
    inTarget->debugNameFormat = inFormat;
    inTarget->debugNameNumber = inNumber;
}

OSStatus SetEventTargetTraceEnabled(EventTargetRef inTarget, Boolean inEnabled)
try {
    if (!CheckEventTarget(inTarget, "SetEventTargetTraceEnabled_NilTargetPassed"))
        return paramErr;
    inTarget->traceEvents = inEnabled;
    return noErr;
}
PX_CATCH(memFullErr)

void TraceTargetEntered(const EventTargetRec& inTarget, EventRef inEvent)
{
    PrintEventTraceEvent(("Sending Event to " + NameOf(inTarget) + ":").c_str(), inEvent, false);
    IncrementEventTraceIndent();
}

void TraceHandlerResult(const HandlerRec& inHandler, OSStatus inResult)
{
    if (!IsEventTraceEnabled())
        return;
    const std::string name = NameOrAddress(inHandler.debugName, AddressOf(inHandler.proc));
    if (inResult == noErr)
        PrintEventTrace("Called handler %s. Event was handled", name.c_str());
    else if (inResult == eventNotHandledErr)
        PrintEventTrace("Called handler %s. Event was NOT handled", name.c_str());
    else
        PrintEventTrace("Called handler %s. Error returned (%ld)", name.c_str(), static_cast<long>(inResult));
}

void TraceTargetLeft(const EventTargetRec& inTarget, OSStatus inResult)
{
    if (IsEventTraceEnabled())
        PrintEventTrace("Leaving target %s with result %ld", NameOf(inTarget).c_str(), static_cast<long>(inResult));
    DecrementEventTraceIndent();
}

void DebugSetBreakOnHandled(Boolean inBreak)
{
    sBreakOnHandled = inBreak;
}

bool IsBreakOnHandledSet()
{
    return sBreakOnHandled;
}

void CheckBreakOnHandled(const HandlerRec& inHandler, EventRef inEvent)
{
    if (!sBreakOnHandled || IsEvent(inEvent, kEventClassEventTarget, kEventTargetGetNextTarget))
        return;

    const bool wasTracing = IsEventTraceEnabled();
    if (!wasTracing)
        _SetEventTraceEnabled(true);
    PrintEventTraceEvent("Break on event handled:", inEvent, false);
    if (!wasTracing)
        _SetEventTraceEnabled(false);

    std::fflush(stdout);
    std::fprintf(stderr, "  handler = 0x%08lX\n", AddressOf(inHandler.proc));
    std::raise(SIGINT);
}

void PrintEventHandlers(EventTargetRef inTarget, Boolean inShowDetail)
try {
    if (!IsEventTargetValid(inTarget))
        return;
    std::printf("Displaying handlers for target %s\n", NameOf(*inTarget).c_str());
    const std::vector<const HandlerRec*> handlers = HandlersInListOrder(*inTarget);
    if (handlers.empty()) {
        std::printf("        <none>\n");
        return;
    }
    if (!inShowDetail)
        return PrintHandlerTable(handlers);

    for (size_t i = 0; i < handlers.size(); ++i)
        PrintHandlerDetail(*handlers[i], i + 1 < handlers.size() ? handlers[i + 1] : nullptr);
    if (UsesHandlerIndexMode())
        return PrintStacks(*inTarget);
    for (const HandlerRec* handler : handlers)
        PrintTypesOfHandler(*handler);
}
PX_CATCH()

void PrintEventTarget(EventTargetRef inTarget)
try {
    PrintEventHandlers(inTarget, false);
}
PX_CATCH()
