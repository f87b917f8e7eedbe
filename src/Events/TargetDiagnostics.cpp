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

// Gives targets and handlers readable names, and uses them in the lines of a traced dispatch and
// in the printers for a debugger. The setters store a name, or a format and a number, and NameOf
// turns them into text when something is printed. TraceTargetEntered and TraceTargetLeft must pair
// up, as one raises the indent and the other lowers it. The printers walk the target's handler
// list and, depending on UsesHandlerIndexMode, its index and stacks or each handler's own types.
constexpr size_t kLongestName = 50;

constinit bool sBreakOnHandled = false;

template<typename Pointer>
unsigned long AddressOf(Pointer inPointer)
{
    return reinterpret_cast<uintptr_t>(inPointer);
}

// Cuts after the conversion: a name of 60 characters prints its first 50.
std::string NameText(KyStringRef inName)
{
    return ToStdString(inName, kKyStringEncodingRoman).substr(0, kLongestName);
}

std::string NameOrAddress(KyStringRef inName, unsigned long inAddress)
{
    return inName != nullptr ? NameText(inName) : ToStdString(FormatString(KYSTR("0x%lX"), inAddress));
}

// A set name wins, then the format filled in with its number, then the target's address.
std::string NameOf(const EventTargetRec& inTarget)
{
    if (inTarget.debugName == nullptr && inTarget.debugNameFormat != nullptr)
        return NameText(FormatString(inTarget.debugNameFormat, inTarget.debugNameNumber));
    return NameOrAddress(inTarget.debugName, AddressOf(&inTarget));
}

// A copy keeps the name from changing along with a mutable string of the caller. Null gives null,
// which removes a name.
Ref<KyStringRef> CopyOfName(KyStringRef inName)
{
    return inName != nullptr ? Adopted(KyStringCreateCopy(nullptr, inName)) : nullptr;
}

const char* HandlerKindAsString(EventHandlerKind inKind)
{
    return inKind == EventHandlerKind::Toolbox ? "Toolbox" : "Application";
}

// The pointers are borrowed from the target's list, so they hold only while its handlers stay
// installed.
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
    // The precision in %4.4s stops the read after four characters, so the text needs no
    // terminator.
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

// Each index entry stands for one event type, packed in its key; its handlers are found through
// the target's stack pool.
void PrintStacks(const EventTargetRec& inTarget)
{
    for (const HandlerKindIndexEntry& entry : HandlerKindIndexEntries(inTarget.index)) {
        const EventTypeSpec type = TypeOfKey(entry.key);
        std::printf("{ '%4.4s', %ld }\n", FourCharText(type.eventClass).chars, static_cast<long>(type.eventKind));
        PrintStack(HandlerKindIndexEntryAcquireHandlerStack(entry, kHandlerStackAcquireRoleGet, inTarget.stackPool));
        std::printf("\n");
    }
}

/// One of the lists that keep a target's handlers by type.
struct ListUse {
    enum class Kind {
        Index,
        Pool,
        Stack,
        HandlerTypes,
    };
    Kind kind;
    size_t count;
    size_t entrySize;
    size_t allocated;

    // The bytes in use, as against those allocated: 3 entries of 16 bytes use 48, even if the list
    // has room for more.
    size_t Bytes() const { return count * entrySize; }
};

// A null list counts as 0 entries. inWithHeader says whether the list's header is part of the
// allocated size.
ListUse UseOf(ListUse::Kind inKind, FastPointerList* inList, size_t inEntrySize, bool inWithHeader)
{
    return { inKind, inList != nullptr ? FPListGetCount(inList) : size_t { 0 }, inEntrySize,
        FPListGetMallocSize(inList, inWithHeader) };
}

/// In index mode the index, the stack pool and each stack, whose header is in the pool; in list mode each handler's
/// types, in list order.
std::vector<ListUse> ListsOf(const EventTargetRec& inTarget)
{
    using enum ListUse::Kind;
    std::vector<ListUse> lists;
    if (!UsesHandlerIndexMode()) {
        for (const HandlerRec* handler : HandlersInListOrder(inTarget)) {
            lists.push_back({ HandlerTypes, handler->fIndex.Types().size(), sizeof(EventTypeSpec),
                handler->fIndex.List().AllocatedBytes() });
        }
        return lists;
    }
    lists.push_back(UseOf(Index, inTarget.index, sizeof(HandlerKindIndexEntry), true));
    lists.push_back(UseOf(Pool, inTarget.stackPool, sizeof(HandlerStackPoolEntry), true));
    // The pool's own bytes already cover each stack's header, so false keeps it from being counted
    // twice. The entry must be a reference, as the address of its stack is passed on.
    for (HandlerStackPoolEntry& entry : FPListEntries<HandlerStackPoolEntry>(inTarget.stackPool))
        lists.push_back(UseOf(Stack, &entry.stack, sizeof(HandlerEntry), false));
    return lists;
}

void PrintListUse(const ListUse& inList, long inOrdinal)
{
    const auto count = static_cast<long>(inList.count);
    const auto size = static_cast<long>(inList.entrySize);
    const auto bytes = static_cast<long>(inList.Bytes());
    const auto allocated = static_cast<long>(inList.allocated);
    switch (inList.kind) {
    case ListUse::Kind::Index:
        std::printf("%ld entries in HandlerIndex list each at size %ld (%ld total, %ld mallocSize)\n", count, size,
            bytes, allocated);
        break;
    case ListUse::Kind::Pool:
        std::printf(
            "%ld entries in stack pool each at size %ld (%ld total, %ld mallocSize)\n", count, size, bytes, allocated);
        break;
    case ListUse::Kind::Stack:
        std::printf("\t%ld entries in %ld'th handler stack at size %ld (%ld total, %ld mallocSize)\n", count, inOrdinal,
            size, bytes, allocated);
        break;
    case ListUse::Kind::HandlerTypes:
        std::printf("\t%ld entries in %ld'th handler index at size %ld (%ld total, %ld mallocSize)\n", count, inOrdinal,
            size, bytes, allocated);
        break;
    }
}

void PrintTargetMemoryUsage(const EventTargetRec& inTarget)
{
    const size_t handlers = inTarget.installedHandlers.size();
    std::printf("\n%ld installedHandlers each at size %ld (%ld total)\n", static_cast<long>(handlers),
        static_cast<long>(sizeof(HandlerRec)), static_cast<long>(handlers * sizeof(HandlerRec)));
    // Suppose two lists use 32 and 48 bytes and were given 64 each: the total is 80, the
    // allocation 128 and the waste 48. The handler records have the line above to themselves and
    // aren't in these sums.
    size_t total = 0;
    size_t allocated = 0;
    size_t stackBytes = 0;
    long ordinal = 0;
    for (const ListUse& list : ListsOf(inTarget)) {
        // Numbers start at 1 and count only the kinds that can occur many times; the index and the
        // pool get 0.
        const bool isNumbered = list.kind == ListUse::Kind::Stack || list.kind == ListUse::Kind::HandlerTypes;
        PrintListUse(list, isNumbered ? ++ordinal : 0);
        total += list.Bytes();
        allocated += list.allocated;
        if (list.kind == ListUse::Kind::Stack)
            stackBytes += list.Bytes();
    }
    // Subtracts as signed numbers, so a total above the allocation would show as negative and not
    // as a huge count.
    std::printf("final total %ld, mallocTotal %ld, wasted space %ld\n", static_cast<long>(total),
        static_cast<long>(allocated), static_cast<long>(allocated) - static_cast<long>(total));
    // Only stacks add to this figure, so it is 0 in list mode.
    std::printf("we should only need %ld bytes over and above the installedHandlers\n", static_cast<long>(stackBytes));
}

struct MemoryTotals {
    size_t handlerBytes = 0;
    size_t otherBytes = 0;
};

// A callback for ForEachEventTarget; ioTotals must point to a MemoryTotals. For the lists it adds
// what was allocated, but for the handler records their number times their size.
void AddMemoryUsage(const EventTargetRec& inTarget, void* ioTotals)
{
    auto& totals = *static_cast<MemoryTotals*>(ioTotals);
    totals.handlerBytes += inTarget.installedHandlers.size() * sizeof(HandlerRec);
    for (const ListUse& list : ListsOf(inTarget))
        totals.otherBytes += list.allocated;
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
    // Without this, a null name would bring an earlier format back, as NameOf uses it whenever
    // debugName is null.
    inTarget->debugNameFormat = nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

void SetEventTargetDebugNameFormat(EventTargetRef inTarget, KyStringRef inFormat, uintptr_t inNumber)
{
    if (!PX_CHECK(inTarget != NULL, "SetEventTargetDebugName_NilTargetPassed"))
        return;
    // The name has to go, since NameOf looks at the format only when there is none. The text
    // itself is built at each printing, not here.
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
    // Raised after the target's line, so that the lines of its handlers stand beneath it.
    IncrementEventTraceIndent();
}

void TraceHandlerResult(const HandlerRec& inHandler, OSStatus inResult)
{
    if (!IsEventTraceEnabled())
        return;
    // An unnamed handler shows the address of its proc, not that of its record.
    const std::string name = NameOrAddress(inHandler.debugName, AddressOf(inHandler.proc));
    if (inResult == noErr)
        PrintEventTrace("Called handler %s. Event was handled", name.c_str());
    else if (inResult == eventNotHandledErr)
        PrintEventTrace("Called handler %s. Event was NOT handled", name.c_str());
    else
        PrintEventTrace("Called handler %s. Error returned (%ld)", name.c_str(), static_cast<long>(inResult));
}

// The indent goes down even when tracing is off, because TraceTargetEntered raises it in either
// case. The line is printed first and so lines up with those of the handlers.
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

// Prints the event and its handler, then interrupts the process. Does nothing until
// DebugSetBreakOnHandled has switched it on.
void CheckBreakOnHandled(const HandlerRec& inHandler, EventRef inEvent)
{
    // The query for the next target is exempt, so a handler that answers it doesn't interrupt the
    // process.
    if (!sBreakOnHandled || IsEvent(inEvent, kEventClassEventTarget, kEventTargetGetNextTarget))
        return;

    // Tracing is switched on for this one print if need be, and put back as it was found.
    const bool wasTracing = IsEventTraceEnabled();
    if (!wasTracing)
        _SetEventTraceEnabled(true);
    PrintEventTraceEvent("Break on event handled:", inEvent, false);
    if (!wasTracing)
        _SetEventTraceEnabled(false);

    // Empties the buffer first, so that the trace text is out before the process stops.
    std::fflush(stdout);
    std::fprintf(stderr, "  handler = 0x%08lX\n", AddressOf(inHandler.proc));
    // A debugger catches the signal and stops here; without one, the default action of SIGINT ends
    // the process.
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

    // The next handler in the list is passed along to show the chain; the last one gets null,
    // printed as 0x0.
    for (size_t i = 0; i < handlers.size(); ++i)
        PrintHandlerDetail(*handlers[i], i + 1 < handlers.size() ? handlers[i + 1] : nullptr);
    // In index mode the types come from the target's stacks, in list mode from each handler.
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

void EventTargetPrintMemoryUsage(EventTargetRef inTarget)
try {
    if (inTarget != nullptr) {
        // A target that FindEventTarget doesn't know prints nothing. Only a null inTarget goes on
        // to the sums over all targets.
        if (const EventTargetRec* target = FindEventTarget(inTarget))
            PrintTargetMemoryUsage(*target);
        return;
    }
    MemoryTotals totals;
    ForEachEventTarget(AddMemoryUsage, &totals);
    std::printf("Event Target memory usage: %ld bytes on EventHandlerRecs and %ld bytes on other stacks, etc.\n",
        static_cast<long>(totals.handlerBytes), static_cast<long>(totals.otherBytes));
}
PX_CATCH()
