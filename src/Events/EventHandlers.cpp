// Installing and removing handlers and their event types.

#include "Events/EventParameters.h"
#include "Events/EventTargetRec.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <algorithm>

namespace {

RefTable<EventHandlerRef, HandlerRec>& Handlers()
{
    static RefTable<EventHandlerRef, HandlerRec> sHandlers;
    return sHandlers;
}

EventTargetRec::HandlerKey KeyOf(EventHandlerUPP inProc, void* inUserData)
{
    return { reinterpret_cast<uintptr_t>(inProc), reinterpret_cast<uintptr_t>(inUserData) };
}

void CallHook(EventTargetHandlerHook inHook, EventTargetRec& inTarget, EventTypeSpec inType)
{
    if (inHook != nullptr)
        inHook(&inTarget, nullptr, inType.eventClass, inType.eventKind);
}

/// The last step of every change: those who hear of it may send events, or release the target.
void FinishChange(EventTargetRec& ioTarget, UInt32 inNotification)
{
    ioTarget.Modified();
    if (ioTarget.IsInterestedIn({ kEventClassEventTarget, inNotification }))
        NewEvent(kEventClassEventTarget, inNotification).Notify(&ioTarget);
}

void AddTypesInIndexMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    for (const EventTypeSpec type : inTypes) {
        const bool isFirst = ioTarget.index.StackFor(type).empty();
        ioTarget.index.Add(type, ioHandler, NextHandlerRank(ioHandler.kind));
        if (isFirst)
            CallHook(ioTarget.handlerInstalledHook, ioTarget, type);
        GlobalRegistryEventRegistered(type);
    }
}

void AddTypesInListMode(EventTargetRec& ioTarget, HandlerRec& ioHandler, EventTypes inTypes)
{
    for (const EventTypeSpec type : inTypes) {
        if (ioTarget.handlerInstalledHook != nullptr && !ioTarget.IsInterestedIn(type))
            CallHook(ioTarget.handlerInstalledHook, ioTarget, type);
    }
    for (const EventTypeSpec type : inTypes) {
        ioTarget.index.Add(type, ioHandler, ioHandler.rank);
        GlobalRegistryEventRegistered(type);
    }
}

void AddHandlersToIndex(HandlerRec& ioHandler, EventTypes inTypes)
{
    EventTargetRec& target = *ioHandler.owner;
    target.index.Reserve(inTypes.size());
    if (UsesHandlerIndexMode())
        AddTypesInIndexMode(target, ioHandler, inTypes);
    else
        AddTypesInListMode(target, ioHandler, inTypes);
    FinishChange(target, kEventTargetHandlerTypesAdded);
}

/// Tells the type's class, and the target's owner if no handler for the type is left.
void TypeRemoved(EventTargetRec& ioTarget, EventTypeSpec inType)
{
    GlobalRegistryEventUnregistered(inType);
    if (UsesHandlerIndexMode() ? ioTarget.index.StackFor(inType).empty() : !ioTarget.IsInterestedIn(inType))
        CallHook(ioTarget.handlerRemovedHook, ioTarget, inType);
}

void RemoveHandlersFromIndex(HandlerRec& ioHandler, EventTypes inTypes)
{
    using enum HandlerKindIndex::Removal;
    EventTargetRec& target = *ioHandler.owner;
    bool removedAny = false;
    for (const EventTypeSpec type : inTypes) {
        const auto removal = target.index.Remove(type, ioHandler);
        if (removal == Left || (removal == CountLowered && !UsesHandlerIndexMode())) {
            removedAny = true;
            TypeRemoved(target, type);
        }
    }
    if (removedAny)
        FinishChange(target, kEventTargetHandlersRemoved);
    else
        target.Modified();
}

OSStatus PushEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerKind inKind, EventHandlerRef* outRef)
{
    if (!CheckEventTarget(inTarget, "InstallEventHandler_NilTargetPassed"))
        return paramErr;
    PX_REQUIRE(inHandler != NULL, "InstallEventHandler_NilHandlerPassed", paramErr);
    const EventTargetRec::HandlerKey key = KeyOf(inHandler, inUserData);
    if (inTarget->installedHandlers.contains(key))
        return eventHandlerAlreadyInstalledErr;
    StoreIfWanted(outRef, nullptr);
    PX_REQUIRE_AS(inList == nullptr || inNumTypes > 0, "err == 0 ", "PushEventHandler_CantAddToIndex", paramErr);

    const Ref<HandlerRec> handler = Adopted(new HandlerRec { inTarget, inHandler, inUserData, inKind });
    inTarget->installedHandlers.emplace(key, handler);
    inTarget->Modified();
    if (outRef != nullptr)
        *outRef = GetHandlerExternalRef(*handler);
    if (inList != nullptr)
        AddHandlersToIndex(*handler, { inList, inNumTypes });
    return noErr;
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

// References are serial numbers, so that a stale one does not come to name a newer handler.
EventHandlerRef GetHandlerExternalRef(HandlerRec& ioHandler)
{
    static UInt32 sLastExternalRef = 0;
    while (ioHandler.externalRef == nullptr) {
        const auto ref = reinterpret_cast<EventHandlerRef>(uintptr_t { ++sLastExternalRef });
        if (ref != nullptr && FindEventHandler(ref) == nullptr) {
            ioHandler.externalRef = ref;
            if (ioHandler.owner != nullptr)
                Handlers().Add(ref, &ioHandler);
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
{
    PX_REQUIRE_AS(inHandler != AllOnes<EventHandlerUPP>(), "inHandler != (EventHandlerUPP)-1L",
        "InstallEventHandler_InvalidHandlerPassed", paramErr);
    return PushEventHandler(inTarget, inHandler, inNumTypes, inList, inUserData, EventHandlerKind::Application, outRef);
}

OSStatus InstallToolboxEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, UInt32 inNumTypes,
    const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef)
{
    return PushEventHandler(inTarget, inHandler, inNumTypes, inList, inUserData, EventHandlerKind::Toolbox, outRef);
}

OSStatus RemoveEventHandler(EventHandlerRef inRef)
{
    PX_REQUIRE(inRef != NULL, nullptr, paramErr);
    const Ref<HandlerRec> item = Retained(FindEventHandler(inRef));
    PX_REQUIRE(item != NULL, nullptr, paramErr);

    EventTargetRec& target = *item->owner;
    const std::vector<EventTypeSpec> types = target.index.RemoveAll(*item);
    target.installedHandlers.erase(KeyOf(item->proc, item->userData));
    RetireHandler(*item);
    if (UsesHandlerIndexMode()) {
        for (const EventTypeSpec type : types)
            TypeRemoved(target, type);
    }
    FinishChange(target, kEventTargetHandlersRemoved);
    return noErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList)
{
    return ChangeHandlerTypes(inHandler, inNumTypes, inList, AddHandlersToIndex);
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandler, UInt32 inNumTypes, const EventTypeSpec* inList)
{
    return ChangeHandlerTypes(inHandler, inNumTypes, inList, RemoveHandlersFromIndex);
}

OSStatus SetEventHandlerUserData(EventHandlerRef inRef, void* inUserData)
{
    PX_REQUIRE(inRef != NULL, nullptr, paramErr);
    HandlerRec* item = FindEventHandler(inRef);
    PX_REQUIRE(item != NULL, nullptr, paramErr);

    auto& handlers = item->owner->installedHandlers;
    PX_REQUIRE_AS(handlers.try_emplace(KeyOf(item->proc, inUserData), Retained(item)).second,
        "!IsEventHandlerInstalled( HANDLER_TARGET( item ), HANDLER_PROC( item ), inUserData )", nullptr,
        eventHandlerAlreadyInstalledErr);
    handlers.erase(KeyOf(item->proc, std::exchange(item->userData, inUserData)));
    return noErr;
}

Boolean IsHandlerOverridden(EventHandlerRef inRef, OSType inEventClass, UInt32 inEventKind)
{
    PX_REQUIRE(inRef != NULL, nullptr, false);
    const HandlerRec* item = FindEventHandler(inRef);
    PX_REQUIRE(item != NULL, nullptr, false);
    const auto stack = item->owner->index.StackFor({ inEventClass, inEventKind });
    return !stack.empty() && stack.back().handler != item;
}
