// Counting the events of one kind that reach a target, for tests that ask how often something was sent.
#pragma once

#include <Plexa/EventTargets.h>

/// Counts into the integer each event of the class and kind that reaches the target, and lets it pass on. The
/// handler can be removed through outHandler, which may be null.
inline OSStatus InstallEventCounter(
    EventTargetRef inTarget, UInt32 inClass, UInt32 inKind, int* ioCount, EventHandlerRef* outHandler = nullptr)
{
    const EventTypeSpec type { inClass, inKind };
    return InstallEventHandler(
        inTarget,
        [](EventHandlerCallRef, EventRef, void* ioCounted) -> OSStatus {
            ++*static_cast<int*>(ioCounted);
            return eventNotHandledErr;
        },
        1, &type, ioCount, outHandler);
}
