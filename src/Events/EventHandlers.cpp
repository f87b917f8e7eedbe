// Installing and removing handlers and their event types.

#include "Events/EventParameters.h"
#include "Events/EventTargetRec.h"
#include "Events/EventsCore/EventClassRegistry.h"
#include "Events/EventsCore/EventStatistics.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr const char* kNoInstallTarget = "InstallEventHandler_NilTargetPassed";

RefTable<EventHandlerRef, HandlerRec>& Handlers()
{
    static RefTable<EventHandlerRef, HandlerRec> sHandlers;
    return sHandlers;
}

void CallHook(EventTargetHandlerHook inHook, EventTargetRec& inTarget, EventTypeSpec inType)
{
    if (inHook != nullptr)
        inHook(&inTarget, nullptr, inType.eventClass, inType.eventKind);
}

/// The last step of every change: those who hear of it may send events, or release the target.
void AnnounceChange(EventTargetRec& ioTarget, UInt32 inNotification)
{
    if (ioTarget.IsInterestedIn({ kEventClassEventTarget, inNotification }))
        NewEvent(kEventClassEventTarget, inNotification).Notify(&ioTarget);
}

void FinishChange(EventTargetRec& ioTarget, UInt32 inNotification)
{
    ioTarget.Modified();
    AnnounceChange(ioTarget, inNotification);
}

// A type that cannot be had leaves the handler installed for the others.
void AddTypesInIndexMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    for (const EventTypeSpec type : inTypes) {
        PX_VERIFY_AS(AddHandlerToIndex(&ioTarget, &ioHandler, type.eventClass, type.eventKind),
            "AddHandlerToIndex( inTarget, inHandler, inTypes[index].eventClass, inTypes[index].eventKind ) == 0 ");
    }
}

/// The counts of the types of every handler of the target, made again after they were dropped.
Ref<const EventTypeCounts> CountAllTypes(const EventTargetRec& inTarget)
{
    Ref<const EventTypeCounts> counts = EventTypeCounts::Empty();
    for (const Ref<HandlerRec>& handler : inTarget.installedHandlers.LastFirst())
        counts = counts->Plus(handler->fIndex.List());
    return counts;
}

/// Takes the types out of the target's counts. Counts that cannot be made without memory are dropped, and the
/// handlers' own lists are read until types are counted in again: taking a handler away needs no memory.
void CountOut(EventTargetRec& ioTarget, const EventTypeList& inTypes)
{
    if (ioTarget.listedTypes == nullptr)
        return;
    try {
        ioTarget.listedTypes = ioTarget.listedTypes->Minus(inTypes);
    } catch (const std::bad_alloc&) {
        ioTarget.listedTypes = nullptr;
    }
}

/// Tells the remove hook of each type that its hook heard arrive and that is not there after all.
void TellTypesGone(EventTargetRec& ioTarget, const std::vector<EventTypeSpec>& inTold)
{
    for (const EventTypeSpec type : inTold) {
        if (ioTarget.handlerRemovedHook != nullptr && !ioTarget.IsInterestedIn(type))
            CallHook(ioTarget.handlerRemovedHook, ioTarget, type);
    }
}

void AddTypesInListMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    // The hooks hear of the types before they go in. Memory that then runs out leaves them out, and the owner, who
    // may count what its hooks hear, hears that they went again.
    std::vector<EventTypeSpec> told;
    if (ioTarget.handlerInstalledHook != nullptr) {
        told.reserve(inTypes.size());
        for (const EventTypeSpec type : inTypes) {
            // A hook may take itself away. A type listed twice arrives once.
            if (ioTarget.handlerInstalledHook != nullptr && !ioTarget.IsInterestedIn(type)
                && std::ranges::find(told, type) == told.end()) {
                told.push_back(type);
                CallHook(ioTarget.handlerInstalledHook, ioTarget, type);
            }
        }
    }
    try {
        const Ref<const EventTypeList> added = EventTypeList::Sorted(inTypes);
        // Counted before the handler takes them: types that a handler holds are never left out of the counts.
        const Ref<const EventTypeCounts>& counted =
            ioTarget.listedTypes != nullptr ? ioTarget.listedTypes : CountAllTypes(ioTarget);
        Ref<const EventTypeCounts> counts = counted->Plus(*added);
        ioHandler.fIndex.AddTypes(*added, inTypes);
        ioTarget.listedTypes = std::move(counts);
    } catch (const std::bad_alloc&) {
        ioTarget.listedTypes = nullptr;
        TellTypesGone(ioTarget, told);
        throw;
    }
}

void AddTypes(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    // The classes that hear of their types' first installations come first: without them the types would go in unheard.
    if (!LoadStandardEventClasses())
        throw std::bad_alloc();
    if (UsesHandlerIndexMode())
        AddTypesInIndexMode(ioTarget, ioHandler, inTypes);
    else
        AddTypesInListMode(ioTarget, ioHandler, inTypes);
}

void AddHandlersToIndex(HandlerRec& ioHandler, EventTypes inTypes)
{
    EventTargetRec& target = *ioHandler.owner;
    AddTypes(target, ioHandler, inTypes);
    FinishChange(target, kEventTargetHandlerTypesAdded);
}

/// The types of a handler being installed. The installation has counted its change before them, so only what a hook
/// sent while they went in is forgotten.
void AddInstalledTypes(HandlerRec& ioHandler, EventTypes inTypes)
{
    EventTargetRec& target = *ioHandler.owner;
    AddTypes(target, ioHandler, inTypes);
    target.ForgetCachedAnswers();
    AnnounceChange(target, kEventTargetHandlerTypesAdded);
}

bool RemoveTypesInIndexMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    bool removedAny = false;
    for (const EventTypeSpec type : inTypes)
        removedAny |= RemoveHandlerFromIndex(&ioTarget, &ioHandler, &type, false);
    return removedAny;
}

bool RemoveTypesInListMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    std::vector<EventTypeSpec> removed(inTypes.size());
    UInt32 removedCount = 0;
    if (!ioHandler.fIndex.RemoveTypes(
            static_cast<UInt32>(inTypes.size()), inTypes.data(), removed.data(), &removedCount))
        return false;
    removed.resize(removedCount);
    try {
        CountOut(ioTarget, *EventTypeList::Sorted(removed));
    } catch (const std::bad_alloc&) {
        ioTarget.listedTypes = nullptr;
    }
    // The removed types come sorted, a type listed twice beside itself: the hook hears once that it left.
    for (size_t index = 0; index < removed.size(); ++index) {
        const EventTypeSpec type = removed[index];
        const bool repeated = index > 0 && removed[index - 1] == type;
        if (!repeated && ioTarget.handlerRemovedHook != nullptr && !ioTarget.IsInterestedIn(type))
            CallHook(ioTarget.handlerRemovedHook, ioTarget, type);
    }
    return true;
}

void RemoveHandlersFromIndex(HandlerRec& ioHandler, EventTypes inTypes)
{
    EventTargetRec& target = *ioHandler.owner;
    const bool removedAny = UsesHandlerIndexMode() ? RemoveTypesInIndexMode(target, ioHandler, inTypes)
                                                   : RemoveTypesInListMode(target, ioHandler, inTypes);
    if (removedAny)
        FinishChange(target, kEventTargetHandlersRemoved);
    else
        target.Modified();
}

/// Makes room in the target's listing of the handlers of a type for every handler that it has, as each is installed:
/// a send then lists them without needing memory, and an object can be taken apart when there is none.
void KeepRoomToList(EventTargetRec& ioTarget)
{
    EventTargetRec::Listing::Handlers& listed = ioTarget.lastListing.handlers;
    const size_t needed = ioTarget.installedHandlers.size();
    if (listed.Capacity() < needed)
        listed.Reserve(std::max(needed, 2 * listed.Capacity()));
}

/// Takes the handler off its target without needing memory. Its types leave the counts with it.
void TakeOff(EventTargetRec& ioTarget, HandlerRec& ioHandler)
{
    if (UsesHandlerIndexMode()) {
        RemoveHandlerFromIndex(&ioTarget, &ioHandler, nullptr, true);
    } else {
        CountOut(ioTarget, ioHandler.fIndex.List());
        ioHandler.fIndex.UncountTypes();
    }
    ioTarget.installedHandlers.Remove(ioHandler);
    RetireHandler(ioHandler);
}

/// Takes off a handler that is installed, and tells its target's watchers. The caller holds the handler.
void RemoveInstalledHandler(HandlerRec& ioHandler)
{
    EventTargetRec& target = *ioHandler.owner;
    TakeOff(target, ioHandler);
    FinishChange(target, kEventTargetHandlersRemoved);
}

/// Installs on a target that is known to be live.
OSStatus PushEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerKind inKind, EventHandlerRef* outRef,
    HandlerRec** outRecord = nullptr)
{
    PX_REQUIRE(inHandler != NULL, "InstallEventHandler_NilHandlerPassed", paramErr);
    if (inTarget->installedHandlers.Has(inHandler, inUserData))
        return eventHandlerAlreadyInstalledErr;
    StoreIfWanted(outRef, nullptr);

    HandlerRec* rec = new (std::nothrow) HandlerRec { inTarget, inHandler, inUserData, inKind };
    PX_REQUIRE(rec != NULL, "PushEventHandler_CantAllocateHandlerRec", memFullErr);
    const Ref<HandlerRec> handler = Adopted(rec);
    inTarget->Modified();
    PX_REQUIRE_AS(inList == nullptr || inNumTypes > 0, "err == 0 ", "PushEventHandler_CantAddToIndex", paramErr);
    // The reference and the link, which need memory, come before the types in both modes: in index mode the
    // handler's order on the stacks is set by its types alone, and the link only serves the target's bookkeeping.
    try {
        const EventHandlerRef ref = outRef != nullptr ? GetHandlerExternalRef(*handler) : nullptr;
        inTarget->installedHandlers.Add(handler);
        if (!UsesHandlerIndexMode())
            KeepRoomToList(*inTarget);
        if (inList != nullptr)
            AddInstalledTypes(*handler, { inList, inNumTypes });
        StoreIfWanted(outRef, ref);
        StoreIfWanted(outRecord, handler.Get());
    } catch (const std::bad_alloc&) {
        // A handler that could not be installed is taken off again, and no reference to it is handed out. Its types
        // may or may not have been counted, so the counts are made again when types are next added.
        inTarget->listedTypes = nullptr;
        TakeOff(*inTarget, *handler);
        throw;
    }
    return noErr;
}

/// Whether anything but the target's handlers would see a send to it.
bool IsSendObserved(const EventTargetRec& inTarget)
{
    return inTarget.defaultHandler != nullptr || IsAnySendObserved();
}

/// The handlers that take the type, in the order in which a send calls them, until the visitor answers false.
template<typename Visitor>
void VisitTakers(EventTargetRec& inTarget, EventTypeSpec inType, Visitor&& inVisit)
{
    if (UsesHandlerIndexMode()) {
        HandlerStack* stack = GetHandlerStackForEventTypeFromTarget(&inTarget, inType.eventClass, inType.eventKind);
        if (stack == nullptr)
            return;
        const auto entries = FPListEntries<HandlerEntry>(stack);
        for (SInt32 at = HandlerStackTop(stack); !HandlerStackEnd(at); at = HandlerStackNextPosition(at)) {
            if (!inVisit(*entries[static_cast<size_t>(at)].handler))
                return;
        }
        return;
    }
    for (const Ref<HandlerRec>& handler : inTarget.installedHandlers.InListOrder()) {
        if (handler->fIndex.ContainsType(inType.eventClass, inType.eventKind) && !inVisit(*handler))
            return;
    }
}

OSStatus ChangeHandlerTypes(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList,
    void (*inChange)(HandlerRec&, EventTypes))
{
    PX_REQUIRE(inHandler != NULL, nullptr, paramErr);
    PX_REQUIRE_AS(inNumTypes > 0 && inList != nullptr, "(numTypes > 0) && (list != NULL)", nullptr, paramErr);
    const Ref<HandlerRec> rec = Retained(FindEventHandler(inHandler));
    PX_REQUIRE(rec != NULL, nullptr, paramErr);
    inChange(*rec, { inList, inNumTypes });
    return noErr;
}

}

HandlerRec* FindEventHandler(EventHandlerRef inRef)
{
    return Handlers().Find(inRef);
}

// References are serial numbers, so that a stale one does not come to name a newer handler. Until the count has come
// round once, every number is new.
EventHandlerRef GetHandlerExternalRef(HandlerRec& ioHandler)
{
    static UInt32 sLastExternalRef = 0;
    static bool sCameRound = false;
    while (ioHandler.externalRef == nullptr) {
        const auto ref = reinterpret_cast<EventHandlerRef>(uintptr_t { ++sLastExternalRef });
        sCameRound |= ref == nullptr;
        if (ref != nullptr && (!sCameRound || FindEventHandler(ref) == nullptr)) {
            // Kept only once the table holds it: a table that cannot grow leaves the handler without a number, to be
            // given one at the next request.
            if (ioHandler.owner != nullptr)
                Handlers().Add(ref, &ioHandler);
            ioHandler.externalRef = ref;
        }
    }
    return ioHandler.externalRef;
}

void RetireHandler(HandlerRec& ioHandler)
{
    ioHandler.owner = nullptr;
    if (ioHandler.externalRef != nullptr)
        Handlers().Remove(ioHandler.externalRef);
}

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef)
try {
    PX_REQUIRE_AS(inHandler != AllOnes<EventHandlerUPP>(), "inHandler != (EventHandlerUPP)-1L",
        "InstallEventHandler_InvalidHandlerPassed", paramErr);
    if (!CheckEventTarget(inTarget, kNoInstallTarget))
        return paramErr;
    return PushEventHandler(inTarget, inHandler, inNumTypes, inList, inUserData, EventHandlerKind::Application, outRef);
}
PX_CATCH(memFullErr)

OSStatus InstallToolboxEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef)
try {
    if (!CheckEventTarget(inTarget, kNoInstallTarget))
        return paramErr;
    return PushEventHandler(inTarget, inHandler, inNumTypes, inList, inUserData, EventHandlerKind::Toolbox, outRef);
}
PX_CATCH(memFullErr)

namespace {

OSStatus InstallOnOwnTarget(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes, void* inUserData,
    EventHandlerKind inKind, OwnEventHandler* outHandler)
try {
    PX_REQUIRE(inTarget != NULL, kNoInstallTarget, paramErr);
    HandlerRec* record = nullptr;
    PX_PROPAGATE(PushEventHandler(inTarget, inHandler, static_cast<UInt32>(inTypes.size()), inTypes.data(), inUserData,
        inKind, nullptr, &record));
    if (outHandler != nullptr)
        outHandler->Take(*record);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ChangeOwnHandlerTypes(
    const OwnEventHandler& inHandler, EventTypes inTypes, void (*inChange)(HandlerRec&, EventTypes))
{
    PX_REQUIRE_AS(!inTypes.empty(), "(numTypes > 0) && (list != NULL)", nullptr, paramErr);
    const Ref<HandlerRec> rec = Retained(inHandler.Installed());
    PX_REQUIRE(rec != NULL, nullptr, paramErr);
    inChange(*rec, inTypes);
    return noErr;
}

}

OwnEventHandler::~OwnEventHandler()
{
    if (fRecord != nullptr)
        fRecord->Release();
}

HandlerRec* OwnEventHandler::Installed() const
{
    return fRecord != nullptr && fRecord->owner != nullptr ? fRecord : nullptr;
}

EventHandlerRef OwnEventHandler::Get() const
{
    return fRecord != nullptr ? GetHandlerExternalRef(*fRecord) : nullptr;
}

void OwnEventHandler::Take(HandlerRec& ioRecord)
{
    ioRecord.Retain();
    if (fRecord != nullptr)
        fRecord->Release();
    fRecord = &ioRecord;
}

OSStatus InstallOwnEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes,
    void* inUserData, OwnEventHandler* outHandler)
{
    return InstallOnOwnTarget(inTarget, inHandler, inTypes, inUserData, EventHandlerKind::Application, outHandler);
}

OSStatus InstallOwnToolboxHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes,
    void* inUserData, OwnEventHandler* outHandler)
{
    return InstallOnOwnTarget(inTarget, inHandler, inTypes, inUserData, EventHandlerKind::Toolbox, outHandler);
}

OSStatus AddOwnHandlerTypes(const OwnEventHandler& inHandler, EventTypes inTypes)
try {
    return ChangeOwnHandlerTypes(inHandler, inTypes, AddHandlersToIndex);
}
PX_CATCH(memFullErr)

OSStatus RemoveOwnHandlerTypes(const OwnEventHandler& inHandler, EventTypes inTypes)
try {
    return ChangeOwnHandlerTypes(inHandler, inTypes, RemoveHandlersFromIndex);
}
PX_CATCH(memFullErr)

OSStatus RemoveEventHandler(EventHandlerRef inRef)
try {
    PX_REQUIRE(inRef != NULL, nullptr, paramErr);
    const Ref<HandlerRec> item = Retained(FindEventHandler(inRef));
    PX_REQUIRE(item != NULL, nullptr, paramErr);
    RemoveInstalledHandler(*item);
    return noErr;
}
PX_CATCH(memFullErr)

void LeaveEventTarget(EventTargetRef inTarget, const OwnEventHandler& inHandler)
{
    HandlerRec* const handler = inHandler.Installed();
    const bool goesWithRelease = handler != nullptr && handler->owner == inTarget && inTarget->refCount == 1
        && !UsesHandlerIndexMode() && inTarget->handlerRemovedHook == nullptr
        && !inTarget->IsInterestedIn({ kEventClassEventTarget, kEventTargetHandlersRemoved });
    if (goesWithRelease)
        return;
    if (handler != nullptr)
        RemoveInstalledHandler(*Retained(handler));
    else
        RemoveEventHandler(inHandler.Get());
    SetEventTargetHandlerHooks(inTarget, nullptr, nullptr, nullptr, nullptr);
}

OSStatus AddEventTypesToHandler(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList)
try {
    return ChangeHandlerTypes(inHandler, inNumTypes, inList, AddHandlersToIndex);
}
PX_CATCH(memFullErr)

OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList)
try {
    return ChangeHandlerTypes(inHandler, inNumTypes, inList, RemoveHandlersFromIndex);
}
PX_CATCH(memFullErr)

OSStatus SetEventHandlerUserData(EventHandlerRef inRef, void* inUserData)
try {
    PX_REQUIRE(inRef != NULL, nullptr, paramErr);
    HandlerRec* item = FindEventHandler(inRef);
    PX_REQUIRE(item != NULL, nullptr, paramErr);

    InstalledHandlers& handlers = item->owner->installedHandlers;
    PX_REQUIRE_AS(!handlers.Has(item->proc, inUserData),
        "!IsEventHandlerInstalled( HANDLER_TARGET( item ), HANDLER_PROC( item ), inUserData )", nullptr,
        eventHandlerAlreadyInstalledErr);
    handlers.ChangeUserData(*item, inUserData);
    item->userData = inUserData;
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

SendAudience AudienceOf(const HandlerRec* handler, EventTypeSpec inType, bool inToEveryHandler)
{
    if (handler == nullptr || handler->owner == nullptr || IsSendObserved(*handler->owner))
        return SendAudience::Others;
    // In list mode a type listed once has one taker, and the walk is left for the rarer cases.
    if (!UsesHandlerIndexMode() && handler->owner->listedTypes != nullptr) {
        switch (handler->owner->listedTypes->Count(inType)) {
        case 0: return SendAudience::Nobody;
        case 1:
            return handler->fIndex.ContainsType(inType.eventClass, inType.eventKind) ? SendAudience::HandlerAlone
                                                                                     : SendAudience::Others;
        default: break;
        }
    }
    SendAudience audience = SendAudience::Nobody;
    VisitTakers(*handler->owner, inType, [&](const HandlerRec& inTaker) {
        audience = &inTaker == handler ? SendAudience::HandlerAlone : SendAudience::Others;
        return inToEveryHandler && audience == SendAudience::HandlerAlone;
    });
    return audience;
}

}

SendAudience GetSendAudience(EventHandlerRef inHandler, EventTypeSpec inType, bool inToEveryHandler)
try {
    return AudienceOf(inHandler != nullptr ? FindEventHandler(inHandler) : nullptr, inType, inToEveryHandler);
}
PX_CATCH(SendAudience::Others)

SendAudience GetSendAudience(const OwnEventHandler& inHandler, EventTypeSpec inType, bool inToEveryHandler)
try {
    return AudienceOf(inHandler.Installed(), inType, inToEveryHandler);
}
PX_CATCH(SendAudience::Others)

namespace {

bool IsOverridden(const HandlerRec* item, OSType inEventClass, UInt32 inEventKind)
{
    EventTargetRec& target = *item->owner;
    if (UsesHandlerIndexMode()) {
        HandlerStack* stack = GetHandlerStackForEventTypeFromTarget(&target, inEventClass, inEventKind);
        return stack != nullptr && FPListGetCount(stack) != 0
            && FPListEntries<HandlerEntry>(stack)[static_cast<size_t>(HandlerStackTop(stack))].handler != item;
    }
    // A type listed once has one taker, which comes first; the walk is left for the rarer cases.
    if (target.listedTypes != nullptr) {
        switch (target.listedTypes->Count({ inEventClass, inEventKind })) {
        case 0: return false;
        case 1: return !item->fIndex.ContainsType(inEventClass, inEventKind);
        default: break;
        }
    }
    for (const Ref<HandlerRec>& handler : target.installedHandlers.InListOrder()) {
        if (handler->fIndex.ContainsType(inEventClass, inEventKind))
            return handler != item;
    }
    return false;
}

}

Boolean IsHandlerOverridden(EventHandlerRef inRef, OSType inEventClass, UInt32 inEventKind)
try {
    PX_REQUIRE(inRef != NULL, nullptr, false);
    const HandlerRec* item = FindEventHandler(inRef);
    PX_REQUIRE(item != NULL, nullptr, false);
    return IsOverridden(item, inEventClass, inEventKind);
}
PX_CATCH(false)

bool IsOwnHandlerOverridden(const OwnEventHandler& inHandler, EventTypeSpec inType)
try {
    const HandlerRec* item = inHandler.Installed();
    PX_REQUIRE(item != NULL, nullptr, false);
    return IsOverridden(item, inType.eventClass, inType.eventKind);
}
PX_CATCH(false)

bool IsAnySendObserved()
{
    // The statistics are switched by the environment alone, so they are asked once.
    static const bool sCounted = AreEventStatisticsOn<StatisticGroup::Sending>()
        || AreEventStatisticsOn<StatisticGroup::SetWhileSending>()
        || AreEventStatisticsOn<StatisticGroup::ReadAfterSending>()
        || AreEventStatisticsOn<StatisticGroup::UnreadAfterSending>();
    return IsEventSendingObserved() || IsEventTraceEnabled() || IsBreakOnHandledSet() || sCounted;
}
