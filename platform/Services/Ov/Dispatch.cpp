// Inter-application events: their handlers, and their way from a send to a handler of the same process.

#include <Platform/Clock.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>

#include "Services/Ov/OvValue.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Carries events from a send to a handler and brings the replies back. A send copies its event
// into a shared message, which is either dispatched at once on the sender's thread or kept under a
// number while an event with that number goes to the main queue. pushHighLevelEvent with that
// number, then ovProcessOrvelEvent, bring a kept message to its dispatch. A handler may suspend
// its message, which stays listed until it is resumed and dispatched again. The shared tables sit
// in one Dispatcher behind one lock, which is released before a handler runs, while the current
// event is noted per thread.
constexpr OvSendMode kReplyModeMask = 0x03;
constexpr OvSendMode kInteractModeMask = 0x30;
constexpr UInt16 kHighLevelEventKind = 23;
constexpr SInt16 kStandardQueuePriority = 1;
constexpr SInt16 kHighQueuePriority = 2;
constexpr ProcessSerialNumber kThisProcess { 0, kCurrentProcess };

/// Has the layout of the toolbox's event record.
struct ClassicRecord {
    UInt16 what;
    uintptr_t message;
    UInt32 when;
    Point where;
    UInt16 modifiers;
};

/// An event on its way, with its reply. Handlers may copy both descriptors, so their storage never moves.
struct Message {
    OrvelEvent event { typeNull, nullptr };
    OrvelEvent reply { typeNull, nullptr };
    // A queued answer keeps this default, so handling an answer does not queue a further one.
    OvSendMode mode = kOvNoReply;
    // Set by ovSuspendTheCurrentEvent and cleared by TakeSuspended, both under the dispatcher's
    // lock.
    bool isSuspended = false;

    // Runs when the last MessageRef goes, be it held by a dispatch, the queue or the suspended
    // list. A memberwise copy of a Message would dispose of the same storage twice, so messages
    // are shared by reference.
    ~Message()
    {
        OvDisposeDesc(&event);
        OvDisposeDesc(&reply);
    }
};

using MessageRef = std::shared_ptr<Message>;

struct Handler {
    OvEventHandlerUPP proc;
    PxRefCon refCon;
};

// The lock guards every member but the atomic interaction level. It is not recursive, so it must
// be released before calling anything that may come back here, handlers above all.
struct Dispatcher {
    std::mutex lock;
    // The flag in the key tells system handlers from application ones, so one class and ID can
    // have a handler of each kind.
    std::map<std::tuple<bool, OvEventClass, OvEventID>, Handler> handlers;
    // Messages whose event is on the main queue, under the number which that event carries.
    std::map<UInt32, MessageRef> queued;
    // Keeps a suspended message alive after the dispatch that was handling it has returned.
    std::vector<MessageRef> suspended;
    // A single slot between pushHighLevelEvent and ovProcessOrvelEvent: the two calls must
    // alternate, as a second push replaces what the first one left.
    MessageRef handedBack;
    UInt32 lastQueueNumber = 0;
    // While PostEventToQueue is null, nothing is queued and Enqueue dispatches directly.
    OvFrameworkHelpers toolbox {};
    std::atomic<OvInteractAllowed> interaction = kOvInteractWithLocal;
};

Dispatcher& State()
{
    static Immortal<Dispatcher> sDispatcher;
    return *sDispatcher;
}

/// The message being handled on this thread, held by its dispatch; a pointer, so that the thread notes no destructor.
thread_local const MessageRef* sCurrentMessage = nullptr;
// A plain copy of the descriptor, sharing the storage of the event it was taken from; it owns
// nothing and is not disposed of here.
thread_local OrvelEvent sCurrentEvent { typeNull, nullptr };

// The status is ignored and the value starts as zero, so a caller cannot tell an attribute that
// could not be read from one that is really zero. T must have the size of the data that inType
// stands for.
template<typename T>
T Attribute(const OrvelEvent& inEvent, OvKeyword inKeyword, DescType inType)
{
    T value {};
    OvGetAttributePtr(&inEvent, inKeyword, inType, nullptr, &value, sizeof value, nullptr);
    return value;
}

// Must hold before FindAddressee is called, which follows dataHandle unchecked.
bool IsEvent(const OrvelEvent* inEvent)
{
    return inEvent != nullptr && inEvent->descriptorType == typeOrvelEvent && inEvent->dataHandle != nullptr;
}

// Tries up to eight handlers, application ones before system ones and, within each kind, the exact
// pair before the wildcards. An application handler for the class with any ID thus runs before a
// system handler for the exact class and ID. The search goes on only while handlers answer
// errOvEventNotHandled.
OSErr CallHandlers(Message& ioMessage)
{
    const auto eventClass = Attribute<OvEventClass>(ioMessage.event, keyEventClassAttr, typeType);
    const auto eventID = Attribute<OvEventID>(ioMessage.event, keyEventIDAttr, typeType);
    const std::pair<OvEventClass, OvEventID> patterns[] = { { eventClass, eventID }, { eventClass, typeWildCard },
        { typeWildCard, eventID }, { typeWildCard, typeWildCard } };
    for (const bool isSystem : { false, true }) {
        for (const auto& [patternClass, patternID] : patterns) {
            Handler handler;
            // The lookup takes the lock for itself and copies the handler out, so the handler runs
            // unlocked and may install or remove handlers.
            if (OvGetEventHandler(patternClass, patternID, &handler.proc, &handler.refCon, isSystem) != noErr)
                continue;
            const OSErr status = handler.proc(&ioMessage.event, &ioMessage.reply, handler.refCon);
            // A suspended message now waits for its resumption, so no other handler may see it,
            // even if this one returned errOvEventNotHandled.
            if (status != errOvEventNotHandled || ioMessage.isSuspended)
                return status;
        }
    }
    return errOvEventNotHandled;
}

OSErr Enqueue(const MessageRef& inMessage, OvSendPriority inPriority);

/// Handles a message, with the given handler or else the installed ones, and queues its reply if that was asked for.
OSErr Dispatch(const MessageRef& inMessage, const Handler* inHandler = nullptr)
{
    // Set for each dispatch, since a handler may itself send an event and so start a nested one.
    // The pointer stays good because the caller's reference outlives this call.
    const ScopedValue currentMessage(sCurrentMessage, &inMessage);
    const ScopedValue currentEvent(sCurrentEvent, inMessage->event);
    const OSErr status = inHandler != nullptr ? inHandler->proc(&inMessage->event, &inMessage->reply, inHandler->refCon)
                                              : CallHandlers(*inMessage);
    // The reply is not finished yet: the error number and the queued answer are left to the
    // dispatch that ovResumeTheCurrentEvent starts.
    if (inMessage->isSuspended)
        return noErr;

    // Reports a failure in the reply, unless the handler has put an error number there itself. The
    // 16-bit status is widened first, because the parameter is written as typeSInt32.
    if (const SInt32 number = status;
        status != noErr && OvSizeOfParam(&inMessage->reply, keyErrorNumber, nullptr, nullptr) != noErr)
        OvPutParamPtr(&inMessage->reply, keyErrorNumber, typeSInt32, &number, sizeof number);
    // The reply travels as the event of a new message. With no toolbox in place, the answer's
    // handler runs inside this call, before the status is returned; a failure to queue the answer
    // does not change that status.
    if ((inMessage->mode & kReplyModeMask) == kOvQueueReply) {
        const auto answer = std::make_shared<Message>();
        OvDuplicateDesc(&inMessage->reply, &answer->event);
        Enqueue(answer, kOvNormalPriority);
    }
    return status;
}

// The entry points are untyped, so the caller must spell out the exact signature; the compiler
// cannot check it, and a call through a wrong type is undefined.
template<typename Function, typename... Arguments>
auto CallToolbox(ProcPtr inEntry, Arguments... inArguments)
{
    return reinterpret_cast<Function*>(inEntry)(inArguments...);
}

// The posted event carries just the class, the ID and the number. The message itself stays in the
// dispatcher's queued map, where pushHighLevelEvent finds it by that number.
OSErr PostToMainQueue(
    const OvFrameworkHelpers& inToolbox, const Message& inMessage, UInt32 inNumber, OvSendPriority inPriority)
{
    ClassicRecord record { kHighLevelEventKind, Attribute<OvEventClass>(inMessage.event, keyEventClassAttr, typeType),
        TickCount() };
    // For this kind of event, the position field carries the four bytes of the event ID, as the
    // message field carries the class.
    record.where = std::bit_cast<Point>(Attribute<OvEventID>(inMessage.event, keyEventIDAttr, typeType));

    static std::once_flag sOnce;
    // Has to be done before the first event is created; threads that arrive meanwhile wait for it
    // to finish.
    std::call_once(sOnce, inToolbox.InitializeHighLevelEvents);
    void* event = nullptr;
    if (const OSStatus status = CallToolbox<OSStatus(const ClassicRecord*, UInt32, void**)>(
            inToolbox.CreateHighLevelEvent, &record, inNumber, &event))
        return status;
    // Set up after the status check, so that a failed creation releases nothing. It runs once the
    // posting below has returned.
    const ScopeExit releaser([&] { CallToolbox<void(void*)>(inToolbox.ReleaseEvent, event); });
    return CallToolbox<OSStatus(void*, void*, SInt16)>(inToolbox.PostEventToQueue,
        CallToolbox<void*()>(inToolbox.GetMainEventQueue), event,
        inPriority == kOvHighPriority ? kHighQueuePriority : kStandardQueuePriority);
}

OSErr Enqueue(const MessageRef& inMessage, OvSendPriority inPriority)
{
    std::unique_lock guard(State().lock);
    // Copied under the lock, so that the toolbox can be called without holding it.
    const OvFrameworkHelpers toolbox = State().toolbox;
    // Without a queue to post to, the message is handled now, on the caller's thread. The lock
    // goes first, because looking up a handler takes it again.
    if (toolbox.PostEventToQueue == nullptr) {
        guard.unlock();
        return Dispatch(inMessage);
    }
    const UInt32 number = ++State().lastQueueNumber;
    // Entered before the posting, since the main thread may take the event from its queue before
    // PostToMainQueue returns.
    State().queued[number] = inMessage;
    guard.unlock();

    const OSErr status = PostToMainQueue(toolbox, *inMessage, number, inPriority);
    guard.lock();
    // No event will come for this number, so the entry would otherwise stay for good.
    if (status != noErr)
        State().queued.erase(number);
    return status;
}

// The first two both mean this process, but ovSend treats them differently: an event to its own
// serial number is queued unless the sender waits for the reply, while one to kCurrentProcess is
// dispatched directly.
enum class Addressee {
    CurrentProcess,
    OwnSerialNumber,
    Unreachable
};

Addressee FindAddressee(const OrvelEvent& inEvent)
{
    const OvValue* address = FindMember(inEvent.dataHandle->attributes, keyAddressAttr);
    // An event without an address, such as one created with a null target, goes to this process.
    if (address == nullptr || address->type == typeNull)
        return Addressee::CurrentProcess;
    const auto process = address->type == typeProcessSerialNumber ? address->As<ProcessSerialNumber>() : std::nullopt;
    // Tested before SameProcess, which would also match this pair and so turn a direct dispatch
    // into a queued one.
    if (process && process->highLongOfPSN == 0 && process->lowLongOfPSN == kCurrentProcess)
        return Addressee::CurrentProcess;
    Boolean isSame = false;
    // An address of another type or of the wrong size leaves process empty and ends as
    // Unreachable, as does a failing SameProcess.
    return process && SameProcess(&*process, &kThisProcess, &isSame) == noErr && isSame ? Addressee::OwnSerialNumber
                                                                                        : Addressee::Unreachable;
}

// Finds the message by the identity of its event's storage, not by its content, and takes it off
// the list. A second resumption of the same suspension therefore gets null.
MessageRef TakeSuspended(const OrvelEvent& inEvent)
{
    const std::lock_guard guard(State().lock);
    auto& suspended = State().suspended;
    const auto found = std::ranges::find_if(
        suspended, [&](const MessageRef& inMessage) { return inMessage->event.dataHandle == inEvent.dataHandle; });
    if (found == suspended.end())
        return nullptr;
    // Holds a reference of its own, since the list's may be the last one and the erasure would
    // then destroy the message.
    const MessageRef message = *found;
    suspended.erase(found);
    // Otherwise the next dispatch would take the message for suspended again and skip its reply.
    message->isSuspended = false;
    return message;
}

}

// The result is written over outEvent without disposing of what was there, and the caller owns it.
OSErr OvCreateOrvelEvent(OvEventClass inClass, OvEventID inID, const OvAddressDesc* inTarget, SInt16 inReturnID,
    SInt32 inTransactionID, OrvelEvent* outEvent)
try {
    static std::atomic<UInt16> sLastReturnID;
    if (outEvent == nullptr)
        return paramErr;
    OvValue event { typeOrvelEvent };
    PutMember(event.attributes, keyEventClassAttr, OvValue::Of(typeType, inClass));
    PutMember(event.attributes, keyEventIDAttr, OvValue::Of(typeType, inID));
    // Generated IDs run 1, 2 and on to 32767, then 0 and 1 again: the counter's 32768 masked with
    // 32767 gives 0. They are thus never negative.
    PutMember(event.attributes, keyReturnIDAttr,
        OvValue::Of<SInt16>(
            typeSInt16, inReturnID == kAutoGenerateReturnID ? ++sLastReturnID & INT16_MAX : inReturnID));
    PutMember(event.attributes, keyTransactionIDAttr, OvValue::Of(typeSInt32, inTransactionID));
    if (inTarget != nullptr && inTarget->dataHandle != nullptr)
        PutMember(event.attributes, keyAddressAttr, *inTarget->dataHandle);
    *outEvent = MakeDescriptor(std::move(event));
    return noErr;
}
PX_CATCH(memFullErr)

OSErr OvInstallEventHandler(
    OvEventClass inClass, OvEventID inID, OvEventHandlerUPP inHandler, PxRefCon inRefCon, Boolean inIsSystemHandler)
try {
    if (inHandler == nullptr)
        return paramErr;
    const std::lock_guard guard(State().lock);
    // A handler already installed for the same class, ID and kind is replaced.
    State().handlers[{ inIsSystemHandler, inClass, inID }] = { inHandler, inRefCon };
    return noErr;
}
PX_CATCH(memFullErr)

OSErr OvRemoveEventHandler(OvEventClass inClass, OvEventID inID, OvEventHandlerUPP inHandler, Boolean inIsSystemHandler)
try {
    const std::lock_guard guard(State().lock);
    const auto found = State().handlers.find({ inIsSystemHandler, inClass, inID });
    // A null inHandler removes whatever is installed; any other must be the installed one, so a
    // caller does not remove a handler that has since replaced its own.
    if (found == State().handlers.end() || (inHandler != nullptr && found->second.proc != inHandler))
        return errOvHandlerNotFound;
    State().handlers.erase(found);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr OvGetEventHandler(
    OvEventClass inClass, OvEventID inID, OvEventHandlerUPP* outHandler, PxRefCon* outRefCon, Boolean inIsSystemHandler)
try {
    const std::lock_guard guard(State().lock);
    const auto found = State().handlers.find({ inIsSystemHandler, inClass, inID });
    if (found == State().handlers.end())
        return errOvHandlerNotFound;
    StoreIfWanted(outHandler, found->second.proc);
    StoreIfWanted(outRefCon, found->second.refCon);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus OvSendMessage(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, SInt32 inTimeoutTicks)
try {
    return ovSend(inEvent, outReply, inMode, kOvNormalPriority, inTimeoutTicks, nullptr, nullptr);
}
PX_CATCH(memFullErr)

OSErr ovSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority, SInt32,
    OvIdleUPP, OvFilterUPP)
try {
    // Done before the checks, so that the caller gets an empty reply from each early return.
    OvInitializeDesc(outReply);
    const OvSendMode replyMode = inMode & kReplyModeMask;
    if (!IsEvent(inEvent))
        return errOvNotOrvelEvent;
    if (replyMode == 0)
        return errOvUnknownSendMode;
    const Addressee addressee = FindAddressee(*inEvent);
    if (addressee == Addressee::Unreachable)
        return procNotFound;

    // The message has its own copy of the event, so the sender may dispose of the original while
    // the message is still queued.
    const auto message = std::make_shared<Message>();
    message->mode = inMode;
    OvDuplicateDesc(inEvent, &message->event);
    // The reply takes over the event's return ID, by which the sender can match the answer to its
    // request.
    if (replyMode != kOvNoReply)
        OvCreateOrvelEvent(kCoreEventClass, kOvAnswer, nullptr,
            Attribute<SInt16>(*inEvent, keyReturnIDAttr, typeSInt16), kAnyTransactionID, &message->reply);
    // A sender that waits needs the reply when this call returns, so its event is dispatched below
    // instead of queued.
    if (addressee == Addressee::OwnSerialNumber && replyMode != kOvWaitReply)
        return Enqueue(message, inPriority);

    const OSErr status = Dispatch(message);
    // Copied because the message disposes of its own reply when it goes.
    if (replyMode == kOvWaitReply)
        OvDuplicateDesc(&message->reply, outReply);
    return status;
}
PX_CATCH(memFullErr)

void ovInitializeFromPlexa(const OvFrameworkHelpers* inHelpers)
try {
    const std::lock_guard guard(State().lock);
    // Null takes the toolbox away again, after which Enqueue dispatches directly.
    State().toolbox = inHelpers != nullptr ? *inHelpers : OvFrameworkHelpers {};
}
PX_CATCH()

void pushHighLevelEvent(UInt32 inMessageData)
try {
    const std::lock_guard guard(State().lock);
    // An unknown number leaves the slot as it was.
    if (auto entry = State().queued.extract(inMessageData))
        State().handedBack = std::move(entry.mapped());
}
PX_CATCH()

OSErr ovProcessOrvelEvent(const struct EventRecord* inRecord)
try {
    if (inRecord == nullptr)
        return paramErr;
    std::unique_lock guard(State().lock);
    // Moving empties the slot, so one push leads to at most one dispatch. The record is merely
    // checked for null; which message runs depends on the slot alone.
    const MessageRef message = std::move(State().handedBack);
    guard.unlock();
    return message != nullptr ? Dispatch(message) : OSErr(noOutstandingHLE);
}
PX_CATCH(memFullErr)

OSErr ovSuspendTheCurrentEvent(const OrvelEvent* inEvent)
try {
    // Only the event being handled on this very thread can be suspended, recognised by its
    // storage.
    if (inEvent == nullptr || sCurrentMessage == nullptr || (*sCurrentMessage)->event.dataHandle != inEvent->dataHandle)
        return errOvNotOrvelEvent;
    const std::lock_guard guard(State().lock);
    // Suspending twice lists the message once, so that one resumption clears it.
    if (!std::exchange((*sCurrentMessage)->isSuspended, true))
        State().suspended.push_back(*sCurrentMessage);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ovResumeTheCurrentEvent(
    const OrvelEvent* inEvent, const OrvelEvent*, OvEventHandlerUPP inDispatcher, PxRefCon inRefCon)
try {
    const MessageRef message = inEvent != nullptr ? TakeSuspended(*inEvent) : nullptr;
    if (message == nullptr)
        return errOvNotOrvelEvent;
    // Even with no handler wanted the message goes through Dispatch, because that is what queues
    // its reply.
    const OvEventHandlerUPP done = [](const OrvelEvent*, OrvelEvent*, PxRefCon) -> OSErr { return noErr; };
    const Handler handler { inDispatcher == kOvNoDispatch ? done : inDispatcher, inRefCon };
    // A null handler makes Dispatch search the installed ones again; any other choice is called
    // directly with inRefCon.
    return Dispatch(message, inDispatcher == kOvUseStandardDispatch ? nullptr : &handler);
}
PX_CATCH(memFullErr)

OSErr ovInteractWithUser(SInt32, struct NMRec*, OvIdleUPP)
try {
    // Outside a handler there is no send mode to respect, so the process simply comes to the
    // front.
    if (sCurrentMessage != nullptr && ((*sCurrentMessage)->mode & kInteractModeMask) == kOvNeverInteract)
        return errOvNoUserInteraction;
    return SetFrontProcess(&kThisProcess);
}
PX_CATCH(memFullErr)

// No sender here is ever kept waiting, so there is no time-out to put off.
OSErr ovResetTimer(const OrvelEvent* inReply)
try {
    return IsEvent(inReply) ? OSErr(noErr) : OSErr(errOvNotOrvelEvent);
}
PX_CATCH(memFullErr)

OSErr ovGetInteractionAllowed(OvInteractAllowed* outLevel)
try {
    StoreIfWanted(outLevel, State().interaction.load());
    return outLevel != nullptr ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSErr ovSetInteractionAllowed(OvInteractAllowed inLevel)
try {
    // Relies on the levels being numbered in order, with both ends allowed.
    if (inLevel < kOvInteractWithSelf || inLevel > kOvInteractWithAll)
        return paramErr;
    State().interaction = inLevel;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ovSetTheCurrentEvent(const OrvelEvent* inEvent)
try {
    if (inEvent == nullptr)
        return paramErr;
    // Changes what ovGetTheCurrentEvent reports on this thread, but not which message can be
    // suspended. The storage is shared, so it must outlive its use here.
    sCurrentEvent = *inEvent;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ovGetTheCurrentEvent(OrvelEvent* outEvent)
try {
    // The caller gets a descriptor of the same storage, not a duplicate, and must not dispose of
    // it.
    StoreIfWanted(outEvent, sCurrentEvent);
    return outEvent != nullptr ? noErr : paramErr;
}
PX_CATCH(memFullErr)
