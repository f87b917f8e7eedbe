// The clocks, which share one monotonic origin, and the simulated clock that tests put in their place.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(UInt32) {
    kTicksPerSecond = 60
};

/// Kernel time multiplied by numer / denom gives nanoseconds.
typedef struct KernelTimebase {
    UInt32 numer;
    UInt32 denom;
} KernelTimebase;

/// The time since start-up in kernel units (nanoseconds), microseconds, ticks and seconds.
PLEXA_EXPORT UInt64 KernelAbsoluteTime(void);
PLEXA_EXPORT UInt64 Microseconds(void);
PLEXA_EXPORT UInt32 TickCount(void);
PLEXA_EXPORT double SecondsSinceStartup(void);
/// The unit of kernel time.
PLEXA_EXPORT KernelTimebase KernelGetTimebase(void);
/// Blocks the thread. outFinalTicks may be NULL.
PLEXA_EXPORT void Delay(UInt32 inTicks, UInt32* outFinalTicks);
PLEXA_EXPORT void DelaySeconds(double inSeconds);

typedef void (*SimulatedClockAction)(void* inContext);
/// Returns true to wait in real time (for another thread, say), false to end the run loop's run as stopped.
typedef Boolean (*SimulatedClockStallProc)(void* inContext);

/// From now on each reading moves the clock a little, and a wait on the main thread jumps to its end, the next timer or
/// the next action. Other threads wait in real time.
PLEXA_EXPORT void SimulatedClockStart(void);
PLEXA_EXPORT Boolean SimulatedClockIsRunning(void);
/// The time in seconds since start-up, read without moving it.
PLEXA_EXPORT double SimulatedClockPeek(void);
/// Scripts an action for a time in seconds since start-up. Actions run in order, on the main thread, inside waits,
/// run-loop passes and polls.
PLEXA_EXPORT void SimulatedClockSchedule(double inTime, SimulatedClockAction inAction, void* inContext);
/// Forgets the actions that have yet to run.
PLEXA_EXPORT void SimulatedClockCancelActions(void);
/// For calls that a busy loop polls, such as the state of the mouse: lets a millisecond pass and runs what is due.
/// Call it with no lock held. It does nothing under the real clock.
PLEXA_EXPORT void SimulatedClockPoll(void);
/// Sets what is called when the main thread waits for ever with nothing left to come, or is still waiting or polling
/// inPatience seconds after the last action (as it would be with a blinking caret).
PLEXA_EXPORT void SimulatedClockSetStallHandler(SimulatedClockStallProc inProc, void* inContext, double inPatience);

PX_END_C
