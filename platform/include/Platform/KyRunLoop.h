// Run loops, one for each thread, with their sources, timers and observers. Every call is thread-safe; times and
// intervals of any size saturate.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

PLEXA_EXPORT extern const KyStringRef kKyRunLoopDefaultMode;
/// Stands for every common mode, present and future. The default mode is one.
PLEXA_EXPORT extern const KyStringRef kKyRunLoopCommonModes;

enum PX_TYPED(SInt32) {
    /// The mode has no source or timer to wait for.
    kKyRunLoopRunFinished = 1,
    kKyRunLoopRunStopped = 2,
    kKyRunLoopRunTimedOut = 3,
    kKyRunLoopRunHandledSource = 4,
};

typedef KyOptionFlags KyRunLoopActivity;
enum PX_TYPED(KyRunLoopActivity) {
    kKyRunLoopEntry = 1,
    kKyRunLoopBeforeTimers = 2,
    kKyRunLoopBeforeSources = 4,
    kKyRunLoopBeforeWaiting = 32,
    kKyRunLoopAfterWaiting = 64,
    kKyRunLoopExit = 128,
    kKyRunLoopAllActivities = 0x0FFFFFFF,
};

/// What a callback is given, and how that is kept alive. Every field may be zero.
typedef struct KyCallBackContext {
    KyIndex version;
    void* info;
    const void* (*retain)(const void* inInfo);
    void (*release)(const void* inInfo);
    KyStringRef (*copyDescription)(const void* inInfo);
} KyCallBackContext;
typedef KyCallBackContext KyRunLoopTimerContext;
typedef KyCallBackContext KyRunLoopObserverContext;

/// As KyCallBackContext, with a source's callbacks. Sources are told apart by identity.
typedef struct KyRunLoopSourceContext {
    KyIndex version;
    void* info;
    const void* (*retain)(const void* inInfo);
    void (*release)(const void* inInfo);
    KyStringRef (*copyDescription)(const void* inInfo);
    Boolean (*equal)(const void* inLeft, const void* inRight);
    KyHashCode (*hash)(const void* inInfo);
    void (*schedule)(void* inInfo, KyRunLoopRef inLoop, KyStringRef inMode);
    void (*cancel)(void* inInfo, KyRunLoopRef inLoop, KyStringRef inMode);
    void (*perform)(void* inInfo);
} KyRunLoopSourceContext;

typedef void (*KyRunLoopTimerCallBack)(KyRunLoopTimerRef inTimer, void* inInfo);
typedef void (*KyRunLoopObserverCallBack)(KyRunLoopObserverRef inObserver, KyRunLoopActivity inActivity, void* inInfo);
/// One reading of the clock that the checks before a pass share, made when first asked for.
typedef struct KyRunLoopPassClock KyRunLoopPassClock;
/// Whether the observer's callback would change nothing if it were called now. It is asked on the loop's thread, like
/// the callback and without the run loop's lock; what it needs of the time it reads from the clock that it is given.
typedef Boolean (*KyRunLoopObserverIdleTest)(void* inInfo, KyRunLoopPassClock* ioClock);

/// The calling thread's run loop, and the main thread's.
PLEXA_EXPORT KyRunLoopRef KyRunLoopGetCurrent(void);
PLEXA_EXPORT KyRunLoopRef KyRunLoopGetMain(void);
PLEXA_EXPORT KyRunLoopRef TalvinCoreGetMainRunLoop(void);
/// Makes a run loop the calling thread's.
PLEXA_EXPORT void _KyRunLoopSetCurrent(KyRunLoopRef inLoop);

/// Runs the current loop and says why it returned. A time-out of 0 makes one pass. Runs nest.
PLEXA_EXPORT SInt32 KyRunLoopRunInMode(KyStringRef inMode, KyTimeInterval inSeconds, Boolean inReturnAfterSource);
/// The pass that KyRunLoopRunInMode(inMode, 0, true) makes, with every observer, source and timer that it calls, but
/// without looking whether file descriptors have become readable: that costs system calls, and is left to a later run.
/// When the pass would call nothing, or only observers whose idle test says that their call would change nothing, it
/// is not made, and the result is the same.
PLEXA_EXPORT SInt32 _KyRunLoopRunPendingInMode(KyStringRef inMode);
/// Runs in the default mode until stopped or finished.
PLEXA_EXPORT void KyRunLoopRun(void);
/// Stop the innermost run, or the innermost run of a mode. Nothing is remembered when there is none.
PLEXA_EXPORT void KyRunLoopStop(KyRunLoopRef inLoop);
PLEXA_EXPORT void _KyRunLoopStopMode(KyRunLoopRef inLoop, KyStringRef inMode);
/// Makes a waiting loop take another pass. It costs no system call unless the loop sleeps.
PLEXA_EXPORT void KyRunLoopWakeUp(KyRunLoopRef inLoop);
/// Whether the loop sleeps.
PLEXA_EXPORT Boolean KyRunLoopIsWaiting(KyRunLoopRef inLoop);
/// Makes a mode common: it gains all that was added in the common modes.
PLEXA_EXPORT void KyRunLoopAddCommonMode(KyRunLoopRef inLoop, KyStringRef inMode);
/// Make inCarrier also serve what is in inMode, and undo that.
PLEXA_EXPORT void _KyRunLoopAddModeToMode(KyRunLoopRef inLoop, KyStringRef inMode, KyStringRef inCarrier);
PLEXA_EXPORT void _KyRunLoopRemoveModeFromMode(KyRunLoopRef inLoop, KyStringRef inMode, KyStringRef inCarrier);

/// Membership of a mode. The loop retains what it holds.
PLEXA_EXPORT void KyRunLoopAddSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode);
/// Whether the mode holds the source; an add that memory was too short for leaves it out.
PLEXA_EXPORT Boolean KyRunLoopContainsSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode);
PLEXA_EXPORT void KyRunLoopRemoveSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode);
PLEXA_EXPORT void KyRunLoopAddTimer(KyRunLoopRef inLoop, KyRunLoopTimerRef inTimer, KyStringRef inMode);
/// Whether the mode holds the timer; an add that memory was too short for leaves it out.
PLEXA_EXPORT Boolean KyRunLoopContainsTimer(KyRunLoopRef inLoop, KyRunLoopTimerRef inTimer, KyStringRef inMode);
PLEXA_EXPORT void KyRunLoopAddObserver(KyRunLoopRef inLoop, KyRunLoopObserverRef inObserver, KyStringRef inMode);

/// A source that is handled once after each signal, lower orders first. The context may be NULL.
PLEXA_EXPORT KyRunLoopSourceRef KyRunLoopSourceCreate(
    KyAllocatorRef inAllocator, KyIndex inOrder, const KyRunLoopSourceContext* inContext);
/// A source whose perform callback runs while a file descriptor is readable. The caller keeps the descriptor open until
/// the source is invalid.
PLEXA_EXPORT KyRunLoopSourceRef KyRunLoopSourceCreateWithFileDescriptor(
    KyAllocatorRef inAllocator, KyIndex inOrder, int inDescriptor, const KyRunLoopSourceContext* inContext);
/// Marks the source as ready. From another thread, follow it with KyRunLoopWakeUp.
PLEXA_EXPORT void KyRunLoopSourceSignal(KyRunLoopSourceRef inSource);
/// Takes the source out of every loop for good.
PLEXA_EXPORT void KyRunLoopSourceInvalidate(KyRunLoopSourceRef inSource);

/// A timer. With an interval of 0 it becomes invalid once it has fired; otherwise firings that were missed are skipped.
PLEXA_EXPORT KyRunLoopTimerRef KyRunLoopTimerCreate(KyAllocatorRef inAllocator, KyAbsoluteTime inFireDate,
    KyTimeInterval inInterval, KyOptionFlags inFlags, KyIndex inOrder, KyRunLoopTimerCallBack inCallBack,
    const KyRunLoopTimerContext* inContext);
/// The next firing. A date that is set in the timer's own callback holds.
PLEXA_EXPORT void KyRunLoopTimerSetNextFireDate(KyRunLoopTimerRef inTimer, KyAbsoluteTime inFireDate);
/// Takes the timer out of every loop for good, and releases its info (after its callback, if that is running).
PLEXA_EXPORT void KyRunLoopTimerInvalidate(KyRunLoopTimerRef inTimer);

/// An observer of the given activities, lower orders first.
PLEXA_EXPORT KyRunLoopObserverRef KyRunLoopObserverCreate(KyAllocatorRef inAllocator, KyOptionFlags inActivities,
    Boolean inRepeats, KyIndex inOrder, KyRunLoopObserverCallBack inCallBack,
    const KyRunLoopObserverContext* inContext);
/// Takes the observer out of every loop for good.
PLEXA_EXPORT void KyRunLoopObserverInvalidate(KyRunLoopObserverRef inObserver);
/// Lets a pass that does not wait be left out while the observer has nothing to do (see _KyRunLoopRunPendingInMode).
/// Whenever the pass is made, the observer is called as before. In a run that may wait, a notification whose observers
/// all repeat, have such a test and no information of their own, and all have nothing to do, is left out.
PLEXA_EXPORT void _KyRunLoopObserverSetIdleTest(KyRunLoopObserverRef inObserver, KyRunLoopObserverIdleTest inTest);
/// The time of the checks, in the units of KernelAbsoluteTime: the clock is read at the first request only.
PLEXA_EXPORT UInt64 _KyRunLoopPassClockRead(KyRunLoopPassClock* ioClock);

PX_END_C
