// Threads: which one is the main one, and critical regions.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct OpaqueTaskID* TaskID;
typedef struct OpaqueCriticalRegion* CriticalRegionID;

/// A time-out in milliseconds.
typedef SInt32 Duration;
enum PX_TYPED(Duration) {
    kDurationImmediate = 0,
    kDurationForever = 0x7FFFFFFF
};
enum PX_TYPED(OSStatus) {
    kCriticalRegionTimeoutErr = -29296
};

/// Whether the caller is the thread with which the process began.
PLEXA_EXPORT Boolean IsMainThread(void);
/// The calling thread.
PLEXA_EXPORT TaskID CurrentTaskID(void);

/// A lock that its holder may enter again.
PLEXA_EXPORT OSStatus CreateCriticalRegion(CriticalRegionID* outRegion);
/// Frees a region that nobody holds.
PLEXA_EXPORT OSStatus DeleteCriticalRegion(CriticalRegionID inRegion);
/// Enters, or gives kCriticalRegionTimeoutErr.
PLEXA_EXPORT OSStatus EnterCriticalRegion(CriticalRegionID inRegion, Duration inTimeout);
/// Leaves once.
PLEXA_EXPORT OSStatus ExitCriticalRegion(CriticalRegionID inRegion);

PX_END_C
