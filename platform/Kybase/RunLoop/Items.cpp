// Sources, timers and observers.

#include "Kybase/RunLoop/RunLoop.h"
#include "Support/CallGuard.h"

#include <cmath>
#include <limits>

using namespace Kybase;

namespace {

/// How many sources are signalled and not yet handled, in all loops. It may count one too many for a moment, never
/// one too few once a signal has returned.
/// Written by the threads that signal, on a line of its own: the loops' own flags, which their passes read, lie
/// elsewhere.
struct alignas(kCacheLineSize) SignalledCount {
    std::atomic<int> count = 0;
};
constinit SignalledCount gSignalledSources;

KyAbsoluteTime UsableDate(KyAbsoluteTime inDate)
{
    constexpr double kLimit = std::numeric_limits<float>::max();
    return std::isnan(inDate) ? kLimit : std::clamp(inDate, -kLimit, kLimit);
}

}

Info Kybase::HoldInfo(const KyCallBackContext* inContext)
{
    if (inContext == nullptr)
        return nullptr;
    void* info = inContext->retain != nullptr ? const_cast<void*>(inContext->retain(inContext->info)) : inContext->info;
    return inContext->release != nullptr ? Info(info, inContext->release) : Info(Info(), info);
}

Item::Item(Kind inKind, KyIndex inOrder, const KyCallBackContext* inContext)
    : fKind(inKind)
    , fOrder(inOrder)
    , fInfo(HoldInfo(inContext))
{
}

void Item::WakeLoops() const
{
    for (const Mode* mode : fModes) {
        if (!mode->fLoop->IsCurrent() || KyRunLoopIsWaiting(mode->fLoop))
            KyRunLoopWakeUp(mode->fLoop);
    }
}

void OpaqueKyRunLoopTimer::NoteFireDate() const
{
    for (Mode* mode : fModes)
        mode->fLoop->NoteFireDate(fFireDate);
}

OpaqueKyRunLoopSource::OpaqueKyRunLoopSource(KyIndex inOrder, int inDescriptor, const KyRunLoopSourceContext& inContext)
    : Item(kKind, inOrder, nullptr)
    , fContext(inContext)
    , fDescriptor(inDescriptor)
{
    const KyCallBackContext context = { 0, inContext.info, inContext.retain, inContext.release };
    fInfo = HoldInfo(&context);
}

OpaqueKyRunLoopSource::~OpaqueKyRunLoopSource()
{
    TakeSignal();
}

void OpaqueKyRunLoopSource::Signal()
{
    if (!fIsSignalled.load() && !fIsSignalled.exchange(true))
        ++gSignalledSources.count;
}

bool OpaqueKyRunLoopSource::TakeSignal()
{
    if (!fIsSignalled.exchange(false))
        return false;
    --gSignalledSources.count;
    return true;
}

bool OpaqueKyRunLoopSource::AnyIsSignalled()
{
    return gSignalledSources.count.load() != 0;
}

KyRunLoopSourceRef KyRunLoopSourceCreate(
    KyAllocatorRef inAllocator, KyIndex inOrder, const KyRunLoopSourceContext* inContext)
try {
    return KyRunLoopSourceCreateWithFileDescriptor(
        inAllocator, inOrder, OpaqueKyRunLoopSource::kNoDescriptor, inContext);
}
PX_CATCH(nullptr)

KyRunLoopSourceRef KyRunLoopSourceCreateWithFileDescriptor(
    KyAllocatorRef, KyIndex inOrder, int inDescriptor, const KyRunLoopSourceContext* inContext)
try {
    return New<OpaqueKyRunLoopSource>(
        inOrder, inDescriptor, inContext != nullptr ? *inContext : KyRunLoopSourceContext {});
}
PX_CATCH(nullptr)

void KyRunLoopSourceSignal(KyRunLoopSourceRef inSource)
try {
    if (inSource != nullptr)
        inSource->Signal();
}
PX_CATCH()

KyRunLoopTimerRef KyRunLoopTimerCreate(KyAllocatorRef, KyAbsoluteTime inFireDate, KyTimeInterval inInterval,
    KyOptionFlags, KyIndex inOrder, KyRunLoopTimerCallBack inCallBack, const KyRunLoopTimerContext* inContext)
try {
    auto* timer = New<OpaqueKyRunLoopTimer>(Item::kTimer, inOrder, inContext);
    if (inContext != nullptr)
        timer->fContext = *inContext;
    timer->fCallBack = inCallBack;
    timer->fFireDate = UsableDate(inFireDate);
    timer->fInterval = inInterval > 0 ? UsableDate(inInterval) : 0;
    return timer;
}
PX_CATCH(nullptr)

void KyRunLoopTimerSetNextFireDate(KyRunLoopTimerRef inTimer, KyAbsoluteTime inFireDate)
try {
    if (inTimer == nullptr)
        return;
    const std::lock_guard lock(gRunLoopLock);
    inTimer->fFireDate = UsableDate(inFireDate);
    inTimer->fWasRearmed = true;
    inTimer->NoteFireDate();
    inTimer->WakeLoops();
}
PX_CATCH()

KyRunLoopObserverRef KyRunLoopObserverCreate(KyAllocatorRef, KyOptionFlags inActivities, Boolean inRepeats,
    KyIndex inOrder, KyRunLoopObserverCallBack inCallBack, const KyRunLoopObserverContext* inContext)
try {
    auto* observer = New<OpaqueKyRunLoopObserver>(Item::kObserver, inOrder, inContext);
    observer->fCallBack = inCallBack;
    observer->fActivities = inActivities;
    observer->fRepeats = inRepeats;
    return observer;
}
PX_CATCH(nullptr)

void KyRunLoopSourceInvalidate(KyRunLoopSourceRef inSource)
try {
    if (inSource != nullptr)
        inSource->Invalidate();
}
PX_CATCH()

void KyRunLoopTimerInvalidate(KyRunLoopTimerRef inTimer)
try {
    if (inTimer != nullptr)
        inTimer->Invalidate();
}
PX_CATCH()

void _KyRunLoopObserverSetIdleTest(KyRunLoopObserverRef inObserver, KyRunLoopObserverIdleTest inTest)
try {
    if (inObserver != nullptr) {
        inObserver->fIdleTest = inTest;
        NoteItemsChanged();
    }
}
PX_CATCH()

void KyRunLoopObserverInvalidate(KyRunLoopObserverRef inObserver)
try {
    if (inObserver != nullptr)
        inObserver->Invalidate();
}
PX_CATCH()
