// What the run loop needs of the clocks. Times are seconds since start-up.
#pragma once

#include <Platform/Clock.h>
#include <Platform/KyBase.h>

#include <ctime>
#include <optional>

namespace Kybase {

/// The absolute time at start-up.
KyAbsoluteTime StartupTime();

/// The absolute time of a reading of KernelAbsoluteTime.
KyAbsoluteTime AbsoluteTimeAt(UInt64 inKernelTime);

/// Seconds since start-up at a reading of KernelAbsoluteTime.
double SecondsAt(UInt64 inKernelTime);

/// The reading of KernelAbsoluteTime so many seconds after another: at it for no time, at most an endless wait.
UInt64 KernelTimeAfter(UInt64 inKernelTime, double inSeconds);

/// A wait as the kernel takes it; nothing when it is so long that it counts as endless.
std::optional<timespec> ToTimespec(double inSeconds);

/// Whether the calling thread's waits are jumps of the simulated clock.
bool WaitsAreSimulated();

enum class SimulatedWait {
    Jumped,
    MustReallyWait,
    Abandoned,
};

/// Jumps to a time, or to the next action if that is sooner, and runs what is due.
SimulatedWait SimulateWaitUntil(double inTime);

/// Runs the scripted actions that are due, if this is the main thread.
void RunDueActions();

/// After a real wait: brings the simulated clock, if it runs, up to the time waited for.
void NoteWaitedUntil(double inTime);

}
