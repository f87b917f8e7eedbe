// The life of an event target, and what its owner sets on it.

#include "Events/EventParameters.h"
#include "Events/EventTargetRec.h"
#include "Events/EventsCore/EventTrace.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Keeps each event target as a reference-counted record, entered in one table from its creation
// until its last release. The calls that take any caller's reference look it up in that table
// before they touch the record, while the Own variants test only for null and rely on the caller
// holding the target. Whether a type has a handler is answered from the index, the type counts or
// the handlers' own lists, whichever the mode and memory have left.
constexpr const char* kNoReleaseTarget = "ReleaseEventTarget_NilTargetPassed";
constexpr const char* kNoHookTarget = "SetEventTargetHandlerHooks_NilTargetPassed";
constexpr const char* kNoInterestTarget = "IsTargetInterestedInEventType_NullTargetPassed";

RefTable<EventTargetRef, EventTargetRec>& Targets()
{
    // Built at the first call, so a target created while another file's statics are being
    // initialised already finds the table.
    static RefTable<EventTargetRef, EventTargetRec> sTargets;
    return sTargets;
}

OSStatus SendSimpleTargetEvent(EventTargetRef inTarget, UInt32 inKind)
{
    return NewEvent(kEventClassEventTarget, inKind).Send(inTarget, kEventTargetDontPropagate);
}

}

bool UsesHandlerIndexMode()
{
    // Read once and then fixed, because a target gets its index and stack pool at creation only in
    // index mode. If the answer changed later, targets made in list mode would be searched through
    // a null index.
    static const bool sUseHandlerIndex = ShouldProvideZepKesBehaviorForAddEventTypes();
    return sUseHandlerIndex;
}

EventTargetRec* FindEventTarget(EventTargetRef inTarget)
{
    return Targets().Find(inTarget);
}

void ForEachEventTarget(void (*inApply)(const EventTargetRec& inTarget, void* ioData), void* ioData)
{
    Targets().ForEach([&](const EventTargetRec& inTarget) { inApply(inTarget, ioData); });
}

bool CheckEventTarget(EventTargetRef inTarget, const char* inLabel)
{
    // Null is reported under the caller's label and ends the test there. Any other reference
    // counts as valid only if the table has it.
    return PX_CHECK(inTarget != NULL, inLabel)
        && PX_CHECK_MESSAGE(FindEventTarget(inTarget) != nullptr,
            "target != NULL && target->debugStart == kTargetDebugStart && target->debugEnd == kTargetDebugEnd",
            "Attempt to release invalid event target. Prepare to crash.");
}

void EventTargetRec::Release()
{
    // A new target starts at 1, so after one retain the count is 2: the first release leaves 1 and
    // returns here, the second reaches 0 and goes on.
    if (--refCount != 0)
        return;
    // The handlers go with the target, and the classes that watch their types hear of it.
    if (UsesHandlerIndexMode())
        UncountIndexInstallations(this);
    for (const Ref<HandlerRec>& handler : installedHandlers.LastFirst()) {
        // In index mode the whole target was uncounted before the loop. In list mode each handler
        // takes back its own types, while it is still installed.
        if (!UsesHandlerIndexMode())
            handler->fIndex.UncountTypes();
        RetireHandler(*handler);
    }
    // Leaves the table before the memory is freed, so that no look-up can return a deleted record.
    Targets().Remove(this);
    delete this;
}

void PrefetchOwnEventTargetRelease(EventTargetRef inTarget)
{
    Targets().Prefetch(inTarget);
}

bool EventTargetRec::IsInterestedIn(EventTypeSpec inType) const
{
    // A traced type counts as interesting even when no handler takes it; HasHandlerFor gives the
    // answer without tracing.
    return IsSpecificEventBeingTraced(inType.eventClass, inType.eventKind) || HasHandlerFor(inType);
}

bool EventTargetRec::HasHandlerFor(EventTypeSpec inType) const
{
    if (UsesHandlerIndexMode()) {
        auto* self = const_cast<EventTargetRec*>(this);
        const HandlerStack* stack = GetHandlerStackForEventTypeFromTarget(self, inType.eventClass, inType.eventKind);
        // A stack may exist and hold no handlers, so its count decides as well.
        return stack != nullptr && FPListGetCount(stack) != 0;
    }
    if (listedTypes != nullptr)
        return listedTypes->Contains(inType);
    // Without the counts each handler's own list is searched, up to the first that has the type.
    return std::ranges::any_of(installedHandlers.LastFirst(), [&](const Ref<HandlerRec>& inHandler) {
        return inHandler->fIndex.ContainsType(inType.eventClass, inType.eventKind);
    });
}

void EventTargetRec::Modified()
{
    // Stops at 4294967295 instead of wrapping to 0, which stands for an invalid target in
    // GetEventTargetModificationCount and for a forgotten listing below.
    if (modificationCount < std::numeric_limits<UInt32>::max())
        ++modificationCount;
    // Forgotten even once the count can go no higher: the handlers have changed all the same.
    ForgetCachedAnswers();
}

void EventTargetRec::ForgetCachedAnswers()
{
    answersGetNextTarget.reset();
    // A live target's count starts at 1 and never returns to 0, so this stamp matches none and the
    // listing is stale without being emptied.
    lastListing.modification = 0;
}

EventTargetRef CreateEventTarget()
try {
    auto target = std::make_unique<EventTargetRec>();
    if (UsesHandlerIndexMode()) {
        target->index = NewHandlerIndex();
        target->stackPool = NewHandlerStackPool();
        // Returning here destroys the record, whose destructor is handed both pointers, even if
        // one is still null.
        if (target->index == nullptr || target->stackPool == nullptr)
            return nullptr;
    }
    // The record's address serves as its reference. It is entered while the unique_ptr still owns
    // it, so an exception from the table frees the record.
    Targets().Add(target.get(), target.get());
    return target.release();
}
PX_CATCH(nullptr)

EventTargetRef RetainEventTarget(EventTargetRef inTarget)
try {
    if (!CheckEventTarget(inTarget, "RetainEventTarget_NilTargetPassed"))
        return nullptr;
    inTarget->Retain();
    return inTarget;
}
PX_CATCH(nullptr)

OSStatus ReleaseEventTarget(EventTargetRef inTarget)
try {
    if (!CheckEventTarget(inTarget, kNoReleaseTarget))
        return paramErr;
    // May delete the target, so the reference must not be used after this.
    inTarget->Release();
    return noErr;
}
PX_CATCH(memFullErr)

void ReleaseOwnEventTarget(EventTargetRef inTarget)
try {
    if (PX_CHECK(inTarget != NULL, kNoReleaseTarget))
        inTarget->Release();
}
PX_CATCH()

UInt32 GetEventTargetRetainCount(EventTargetRef inTarget)
try {
    return IsEventTargetValid(inTarget) ? inTarget->refCount : 0;
}
PX_CATCH(UInt32 {})

Boolean IsEventTargetValid(EventTargetRef inTarget)
try {
    return FindEventTarget(inTarget) != nullptr;
}
PX_CATCH(false)

UInt32 GetEventTargetModificationCount(EventTargetRef inTarget)
try {
    return IsEventTargetValid(inTarget) ? inTarget->modificationCount : 0;
}
PX_CATCH(UInt32 {})

UInt32 GetOwnEventTargetModificationCount(EventTargetRef inTarget)
{
    return PX_CHECK(inTarget != NULL, "GetEventTargetModificationCount_NilTargetPassed") ? inTarget->modificationCount
                                                                                         : 0;
}

OSStatus SetEventTargetHandlerHooks(EventTargetRef inTarget, EventTargetHandlerHook inInstallHook,
    EventTargetHandlerHook inRemoveHook, EventTargetNextTargetHook inNextTargetHook, void* inRefCon)
try {
    if (!CheckEventTarget(inTarget, kNoHookTarget))
        return paramErr;
    // All four values are replaced together, and the modification count stays as it was.
    inTarget->SetHooks(inInstallHook, inRemoveHook, inNextTargetHook, inRefCon);
    return noErr;
}
PX_CATCH(memFullErr)

void SetOwnEventTargetHandlerHooks(EventTargetRef inTarget, EventTargetHandlerHook inInstallHook,
    EventTargetHandlerHook inRemoveHook, EventTargetNextTargetHook inNextTargetHook, void* inRefCon)
{
    if (PX_CHECK(inTarget != NULL, kNoHookTarget))
        inTarget->SetHooks(inInstallHook, inRemoveHook, inNextTargetHook, inRefCon);
}

OSStatus SetEventTargetDefaultHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, void* inData)
try {
    if (!CheckEventTarget(inTarget, "SetEventTargetDefaultHandler_NilTargetPassed"))
        return paramErr;
    inTarget->defaultHandler = inHandler;
    inTarget->defaultHandlerData = inData;
    // The default handler is not in the handler list, yet changing it counts as a modification and
    // drops the cached answers.
    inTarget->Modified();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus InstallStandardEventHandler(EventTargetRef inTarget)
try {
    if (!CheckEventTarget(inTarget, "InstallStandardEventHandler_NilTargetPassed"))
        return paramErr;
    const OSStatus status = SendSimpleTargetEvent(inTarget, kEventTargetInstallStandardHandler);
    // A target with no handler for the request still gives success; any other error is passed on.
    // RemoveStandardEventHandler returns eventNotHandledErr as it comes.
    return status == eventNotHandledErr ? noErr : status;
}
PX_CATCH(memFullErr)

OSStatus RemoveStandardEventHandler(EventTargetRef inTarget)
try {
    if (!CheckEventTarget(inTarget, "RemoveStandardEventHandler_NilTargetPassed"))
        return paramErr;
    return SendSimpleTargetEvent(inTarget, kEventTargetRemoveStandardHandler);
}
PX_CATCH(memFullErr)

Boolean IsTargetInterestedInEventType(EventTargetRef inTarget, OSType inEventClass, UInt32 inEventKind)
try {
    return CheckEventTarget(inTarget, kNoInterestTarget) && inTarget->IsInterestedIn({ inEventClass, inEventKind });
}
PX_CATCH(false)

bool IsOwnEventTargetInterestedIn(EventTargetRef inTarget, EventTypeSpec inType)
try {
    return PX_CHECK(inTarget != NULL, kNoInterestTarget) && inTarget->IsInterestedIn(inType);
}
PX_CATCH(false)
