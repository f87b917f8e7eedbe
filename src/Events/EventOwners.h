// Owners that remove a handler or a timer, or release a target, when they go.
#pragma once

#include "Support/Ref.h"

#include <Plexa/EventTimers.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventTargetsPrivate.h>

#include <span>

using OwnedEventHandler = Owned<EventHandlerRef, RemoveEventHandler>;
using OwnedEventTimer = Owned<EventLoopTimerRef, RemoveEventLoopTimer>;
using OwnedEventTarget = Owned<EventTargetRef, ReleaseEventTarget>;

using EventTypes = std::span<const EventTypeSpec>;

constexpr bool operator==(const EventTypeSpec& inLeft, const EventTypeSpec& inRight)
{
    return inLeft.eventClass == inRight.eventClass && inLeft.eventKind == inRight.eventKind;
}

inline EventTypeSpec TypeOfEvent(EventRef inEvent)
{
    return { GetEventClass(inEvent), GetEventKind(inEvent) };
}

/// Installs one of the library's own handlers for an array of types.
inline OSStatus InstallToolboxHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes,
    void* inUserData = nullptr, EventHandlerRef* outRef = nullptr)
{
    return InstallToolboxEventHandler(
        inTarget, inHandler, static_cast<UInt32>(inTypes.size()), inTypes.data(), inUserData, outRef);
}

/// Names the target in traces and printouts by a format with one number in it, which becomes a name only when one of
/// them asks. The format is a constant string; SetEventTargetDebugName replaces it. The target is the caller's own,
/// which it holds, so that it is not looked up.
void SetEventTargetDebugNameFormat(EventTargetRef inTarget, KyStringRef inFormat, uintptr_t inNumber);

/// GetEventTargetModificationCount of a target that the caller owns and holds, which is not looked up.
UInt32 GetOwnEventTargetModificationCount(EventTargetRef inTarget);

struct HandlerRec;

/// A handler that an owner installed on a target of its own, known by its record as well as by its reference: the
/// owner's own calls take it, and need no look-up. It keeps the record, which answers as a removed handler does once
/// the handler has gone.
class OwnEventHandler {
public:
    OwnEventHandler() = default;
    OwnEventHandler(const OwnEventHandler&) = delete;
    OwnEventHandler& operator=(const OwnEventHandler&) = delete;
    ~OwnEventHandler();

    /// The handler's reference, which is entered at the first request: an owner's own calls take the record.
    EventHandlerRef Get() const;
    /// The installed handler, or null once it has gone.
    HandlerRec* Installed() const;
    /// Takes the record of a handler that was just installed.
    void Take(HandlerRec& ioRecord);

private:
    HandlerRec* fRecord = nullptr;
};

/// InstallEventHandler and InstallToolboxHandler on a target that the caller owns and holds, which is not looked up.
/// The handler may be null.
OSStatus InstallOwnEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes,
    void* inUserData, OwnEventHandler* outHandler);
OSStatus InstallOwnToolboxHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, EventTypes inTypes,
    void* inUserData, OwnEventHandler* outHandler);

/// AddEventTypesToHandler, RemoveEventTypesFromHandler, IsHandlerOverridden and SetEventHandlerDebugName for a
/// handler of the caller's own.
OSStatus AddOwnHandlerTypes(const OwnEventHandler& inHandler, EventTypes inTypes);
OSStatus RemoveOwnHandlerTypes(const OwnEventHandler& inHandler, EventTypes inTypes);
bool IsOwnHandlerOverridden(const OwnEventHandler& inHandler, EventTypeSpec inType);
OSStatus SetOwnHandlerDebugName(const OwnEventHandler& inHandler, KyStringRef inName);

/// SetEventTargetHandlerHooks, IsTargetInterestedInEventType and ReleaseEventTarget on a target that the caller owns
/// and holds, which is not looked up.
void SetOwnEventTargetHandlerHooks(EventTargetRef inTarget, EventTargetHandlerHook inInstallHook,
    EventTargetHandlerHook inRemoveHook, EventTargetNextTargetHook inNextTargetHook, void* inRefCon);
bool IsOwnEventTargetInterestedIn(EventTargetRef inTarget, EventTypeSpec inType);
void ReleaseOwnEventTarget(EventTargetRef inTarget);
/// Starts to load what the target's release will look up, for an owner that is about to go.
void PrefetchOwnEventTargetRelease(EventTargetRef inTarget);

/// What the owner of a target does just before it lets the target go: removes its own handler from it and clears
/// its hooks, for a posted event may keep the target for longer than the owner lasts. Where the owner's reference is
/// the target's last, no hook or handler hears of removals and no index holds the types, the release retires the
/// handler as it retires every other, and there is nothing to do.
void LeaveEventTarget(EventTargetRef inTarget, const OwnEventHandler& inHandler);

/// Who would see an event of the type sent to the handler's target without propagation.
enum class SendAudience {
    Others,       ///< Another handler, or an observer of sending, a trace, statistics or the target's default handler.
    Nobody,       ///< No handler takes the type, and nothing else would see the send.
    HandlerAlone, ///< The handler takes it first and, in a send to every handler, alone; nothing else sees the send.
};

/// Whether something other than handlers sees every send, whatever its target: an observer of sending, a trace, a
/// break on handling or statistics of sending.
bool IsAnySendObserved();

/// Lets a caller that would only send an event to one of its own handlers call that handler's code instead, where
/// no one could tell the difference. An invalid handler has Others.
SendAudience GetSendAudience(EventHandlerRef inHandler, EventTypeSpec inType, bool inToEveryHandler);
SendAudience GetSendAudience(const OwnEventHandler& inHandler, EventTypeSpec inType, bool inToEveryHandler);

/// Holds the idle timers back for as long as a tracking loop runs.
class [[nodiscard]] ScopedUserActivity {
public:
    ScopedUserActivity() { _IncrementUserActivityLevel(); }
    ScopedUserActivity(const ScopedUserActivity&) = delete;
    ~ScopedUserActivity() { _DecrementUserActivityLevel(); }
};
