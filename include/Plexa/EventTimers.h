// Timers that fire while an event loop runs, and idle timers that fire while the user does nothing.
#pragma once

#include <Plexa/EventLoop.h>

PX_BEGIN_C

typedef EventTime EventTimerInterval;

typedef UInt16 EventLoopIdleTimerMessage;
enum PX_TYPED(EventLoopIdleTimerMessage) {
    kEventLoopIdleTimerStarted = 1,
    kEventLoopIdleTimerIdling = 2,
    kEventLoopIdleTimerStopped = 3,
};

typedef void (*EventLoopTimerProcPtr)(EventLoopTimerRef inTimer, void* inUserData);
typedef EventLoopTimerProcPtr EventLoopTimerUPP;

PLEXA_EXPORT EventLoopTimerUPP NewEventLoopTimerUPP(EventLoopTimerProcPtr inProc);
PLEXA_EXPORT void InvokeEventLoopTimerUPP(EventLoopTimerRef inTimer, void* inUserData, EventLoopTimerUPP inUPP);
PLEXA_EXPORT void DisposeEventLoopTimerUPP(EventLoopTimerUPP inUPP);

typedef void (*EventLoopIdleTimerProcPtr)(
    EventLoopTimerRef inTimer, EventLoopIdleTimerMessage inMessage, void* inUserData);
typedef EventLoopIdleTimerProcPtr EventLoopIdleTimerUPP;

PLEXA_EXPORT EventLoopIdleTimerUPP NewEventLoopIdleTimerUPP(EventLoopIdleTimerProcPtr inProc);
PLEXA_EXPORT void InvokeEventLoopIdleTimerUPP(
    EventLoopTimerRef inTimer, EventLoopIdleTimerMessage inMessage, void* inUserData, EventLoopIdleTimerUPP inUPP);
PLEXA_EXPORT void DisposeEventLoopIdleTimerUPP(EventLoopIdleTimerUPP inUPP);

/// Installs a timer, which lasts until it is removed. With an interval of 0 it fires once and can be armed again;
/// with a delay of kEventDurationForever it waits to be armed. outTimer may be NULL.
PLEXA_EXPORT OSStatus InstallEventLoopTimer(EventLoopRef inEventLoop, EventTimerInterval inFirstFireDelay,
    EventTimerInterval inInterval, EventLoopTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer);

/// As InstallEventLoopTimer, for one run-loop mode (a string) or several (an array of strings).
PLEXA_EXPORT OSStatus InstallEventLoopTimerInMode(EventLoopRef inEventLoop, KyTypeRef inMode,
    EventTimerInterval inFirstFireDelay, EventTimerInterval inInterval, EventLoopTimerUPP inProc, void* inUserData,
    EventLoopTimerRef* outTimer);

/// Installs a timer that starts to fire a delay after the last user input, and is told when input comes again.
PLEXA_EXPORT OSStatus InstallEventLoopIdleTimer(EventLoopRef inEventLoop, EventTimerInterval inDelay,
    EventTimerInterval inInterval, EventLoopIdleTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer);

/// The older form: a plain timer, which is left unarmed when it is installed during tracking.
PLEXA_EXPORT OSStatus InstallIdleTimer(EventLoopRef inEventLoop, EventTimerInterval inDelay,
    EventTimerInterval inInterval, EventLoopTimerUPP inProc, void* inUserData, EventLoopTimerRef* outTimer);

/// Removes a timer of either kind. Fails with paramErr for one that is not installed.
PLEXA_EXPORT OSStatus RemoveEventLoopTimer(EventLoopTimerRef inTimer);

/// Moves the next firing to so many seconds from now; kEventDurationForever disarms the timer.
PLEXA_EXPORT OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef inTimer, EventTimerInterval inNextFire);

PX_END_C
