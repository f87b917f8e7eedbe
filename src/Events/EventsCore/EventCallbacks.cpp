// The procedure-pointer wrappers of the event model's callbacks.

#include <Plexa/EventTargets.h>
#include <Plexa/Private/EventLoopPrivate.h>

EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc)
{
    return inProc;
}

OSStatus InvokeEventHandlerUPP(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData, EventHandlerUPP inUPP)
{
    return inUPP(inCallRef, inEvent, inUserData);
}

void DisposeEventHandlerUPP(EventHandlerUPP) { }

EventComparatorUPP NewEventComparatorUPP(EventComparatorProcPtr inProc)
{
    return inProc;
}

Boolean InvokeEventComparatorUPP(EventRef inEvent, void* inCompareData, EventComparatorUPP inUPP)
{
    return inUPP(inEvent, inCompareData);
}

void DisposeEventComparatorUPP(EventComparatorUPP) { }

EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr inProc)
{
    return inProc;
}

void InvokeEventLoopTimerUPP(EventLoopTimerRef inTimer, void* inUserData, EventLoopTimerUPP inUPP)
{
    inUPP(inTimer, inUserData);
}

void DisposeEventLoopTimerUPP(EventLoopTimerUPP) { }

EventLoopIdleTimerUPP NewEventLoopIdleTimerUPP(EventLoopIdleTimerProcPtr inProc)
{
    return inProc;
}

void InvokeEventLoopIdleTimerUPP(
    EventLoopTimerRef inTimer, EventLoopIdleTimerMessage inMessage, void* inUserData, EventLoopIdleTimerUPP inUPP)
{
    inUPP(inTimer, inMessage, inUserData);
}

void DisposeEventLoopIdleTimerUPP(EventLoopIdleTimerUPP) { }

EventLoopObserverUPP NewEventLoopObserverUPP(EventLoopObserverProcPtr inProc)
{
    return inProc;
}

void InvokeEventLoopObserverUPP(
    EventLoopObserverTime inActivity, EventRef inEvent, void* inUserData, EventLoopObserverUPP inUPP)
{
    inUPP(inActivity, inEvent, inUserData);
}

void DisposeEventLoopObserverUPP(EventLoopObserverUPP) { }
