// The record behind an EventTargetRef.
#pragma once

#include "Events/EventOwners.h"
#include "Events/EventsCore/InlineList.h"
#include "Events/HandlerIndex.h"
#include "Events/InstalledHandlers.h"

#include <optional>
#include <vector>

struct OpaqueEventTargetRef {
    OpaqueEventTargetRef() = default;
    OpaqueEventTargetRef(const OpaqueEventTargetRef&) = delete;
    ~OpaqueEventTargetRef() { DisposeHandlerIndex(index, stackPool); }

    void Retain() { ++refCount; }
    void Release();

    /// Whether it has a handler for the type, or the type is traced.
    bool IsInterestedIn(EventTypeSpec inType) const;

    /// Whether one of its handlers takes the type.
    bool HasHandlerFor(EventTypeSpec inType) const;

    /// Called after every change of its handlers.
    void Modified();

    /// Forgets what dispatches have worked out from its handlers, without counting a change.
    void ForgetCachedAnswers();

    void SetHooks(EventTargetHandlerHook inInstallHook, EventTargetHandlerHook inRemoveHook,
        EventTargetNextTargetHook inNextTargetHook, void* inRefCon)
    {
        handlerInstalledHook = inInstallHook;
        handlerRemovedHook = inRemoveHook;
        nextTargetHook = inNextTargetHook;
        hookRefcon = inRefCon;
    }

    UInt32 refCount = 1;
    UInt32 modificationCount = 1;
    bool traceEvents = true;
    std::optional<bool> answersGetNextTarget; ///< Cached until the next modification.

    EventTargetHandlerHook handlerInstalledHook = nullptr;
    EventTargetHandlerHook handlerRemovedHook = nullptr;
    EventTargetNextTargetHook nextTargetHook = nullptr;
    void* hookRefcon = nullptr;
    EventHandlerUPP defaultHandler = nullptr;
    void* defaultHandlerData = nullptr;

    Ref<KyStringRef> debugName;
    KyStringRef debugNameFormat = nullptr; ///< Made into the name when it is asked for, with the number.
    uintptr_t debugNameNumber = 0;
    InstalledHandlers installedHandlers;
    /// In list mode: how often its handlers list each type. The views of a class share theirs. Null after memory ran
    /// out as they changed, until types are added again: the handlers' lists are read instead.
    Ref<const EventTypeCounts> listedTypes = EventTypeCounts::Empty();
    /// In list mode: the handlers that take the type that was dispatched last, in the order of the dispatch, as they
    /// were at that modification. Dispatching one type again and again then looks at no handler's list of types.
    struct Listing {
        /// A view's target has a handler of its own, its class's and its object's: they fit without allocating.
        static constexpr UInt32 kInlineHandlers = 4;
        using Handlers = InlineList<HandlerRec*, kInlineHandlers>;

        EventTypeSpec type {};
        UInt32 modification = 0;
        Handlers handlers;
    };
    Listing lastListing;
    HandlerKindIndex* index = nullptr;     ///< In index mode only.
    HandlerStackPool* stackPool = nullptr; ///< In index mode only.
};

using EventTargetRec = OpaqueEventTargetRef;

/// Null for a reference that is null or no longer valid.
EventTargetRec* FindEventTarget(EventTargetRef inTarget);
HandlerRec* FindEventHandler(EventHandlerRef inRef);

EventHandlerRef GetHandlerExternalRef(HandlerRec& ioHandler);

/// Ends a handler's installation and its reference. A dispatch that still holds it will skip it.
void RetireHandler(HandlerRec& ioHandler);

/// Calls the procedure with every live target.
void ForEachEventTarget(void (*inApply)(const EventTargetRec& inTarget, void* ioData), void* ioData);

/// Reports a target that is null or no longer valid.
bool CheckEventTarget(EventTargetRef inTarget, const char* inLabel);

/// The diagnostics of a traced dispatch.
void TraceTargetEntered(const EventTargetRec& inTarget, EventRef inEvent);
void TraceHandlerResult(const HandlerRec& inHandler, OSStatus inResult);
void TraceTargetLeft(const EventTargetRec& inTarget, OSStatus inResult);

/// Interrupts the process if DebugSetBreakOnHandled has asked for that.
void CheckBreakOnHandled(const HandlerRec& inHandler, EventRef inEvent);
bool IsBreakOnHandledSet();
