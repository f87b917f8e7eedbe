// Sources, timers and observers.

#include "Kybase/RunLoop/RunLoop.h"
#include "Support/CallGuard.h"

#include <bit>
#include <cmath>
#include <limits>

using namespace Kybase;

// Sources, timers and observers are created and changed here, and a signalled source is recorded
// in one of two places. A source held by one loop keeps its signal as a bit in that loop's word;
// one without a loop, with a second loop or without a free bit uses its own flag, which
// gSignalledSources counts. Signalling, taking and moving a signal may overlap on several threads,
// and atomic exchanges decide which of them handles it. A timer's new date is instead set under
// gRunLoopLock, and its loops are then woken.
constinit SignalledCount Kybase::gSignalledSources;

namespace {

// NaN becomes the latest date, and infinities are cut to the range of a float, so that sums and
// differences of dates stay finite as doubles.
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
    // What retain returns is kept, which need not be the pointer it was given.
    void* info = inContext->retain != nullptr ? const_cast<void*>(inContext->retain(inContext->info)) : inContext->info;
    // With a release function, the holder calls it at the end. Without one, the pointer is
    // attached to an empty owner, and nothing is called for it.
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
        // A loop that is current and not waiting is already running on this thread, so it needs no
        // wake-up.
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
    // The base class was given no context, because a source's context is of another type; the
    // fields that concern ownership are copied into the common one here.
    const KyCallBackContext context = { 0, inContext.info, inContext.retain, inContext.release };
    fInfo = HoldInfo(&context);
}

OpaqueKyRunLoopSource::~OpaqueKyRunLoopSource()
{
    // Clears the bit before it is given back, or the next source to get it would seem signalled.
    // It also takes a raised flag out of the count.
    TakeSignal();
    if (fFirstLoop != nullptr)
        fFirstLoop->fGiven.fetch_and(~Bit());
}

// A signal that a source keeps in its loop's word is checked once it is there: when another loop has come to hold the
// source meanwhile, the signal moves to the flag that that loop reads, unless the move has taken it along already. A
// signal that finds the bit set leaves it to the one that set it.
void OpaqueKyRunLoopSource::Signal()
{
    if (LoopSignals* folded = fFolded.load()) {
        if ((folded->fWord.load() & Bit()) != 0)
            return;
        folded->fWord.fetch_or(Bit());
        if (fFolded.load() == folded || (folded->fWord.fetch_and(~Bit()) & Bit()) == 0)
            return;
    }
    SignalFlag();
}

bool OpaqueKyRunLoopSource::IsSignalled() const
{
    const LoopSignals* folded = fFolded.load();
    return (folded != nullptr && (folded->fWord.load() & Bit()) != 0) || fIsSignalled.load();
}

// A signal that came before the source had a loop stays in its flag: both are taken.
bool OpaqueKyRunLoopSource::TakeSignal()
{
    LoopSignals* folded = fFolded.load();
    const bool wasInWord = folded != nullptr && (folded->fWord.fetch_and(~Bit()) & Bit()) != 0;
    // The flag is taken first because the other order would skip TakeFlag whenever the bit was
    // set, and the source would stay signalled.
    return TakeFlag() || wasInWord;
}

// The first loop to hold the source gives it a bit if one is free. Being held by that loop again
// changes nothing, while another loop moves the signal to the flag, since each loop has a word of
// its own.
void OpaqueKyRunLoopSource::NoteHeldBy(const OpaqueKyRunLoop& inLoop)
{
    if (std::exchange(fWasHeld, true)) {
        if (fFirstLoop != inLoop.fSignals)
            Unfold();
        return;
    }
    if (const std::optional<UInt8> index = inLoop.fSignals->TakeSourceBit()) {
        fFirstLoop = inLoop.fSignals;
        fBitIndex = *index;
        // Stored last: a thread that sees this pointer goes on to use the bit, which must be
        // settled by then.
        fFolded.store(fFirstLoop.get());
    }
}

void OpaqueKyRunLoopSource::SignalFlag()
{
    // The plain read spares a write when the flag is already up. Of several threads that get past
    // it, only the one whose exchange finds the flag down adds to the count.
    if (!fIsSignalled.load() && !fIsSignalled.exchange(true))
        ++gSignalledSources.count;
}

bool OpaqueKyRunLoopSource::TakeFlag()
{
    if (!fIsSignalled.load() || !fIsSignalled.exchange(false))
        return false;
    --gSignalledSources.count;
    return true;
}

// The bit stays the source's: a signal on its way may still set it, and takes it back itself.
void OpaqueKyRunLoopSource::Unfold()
{
    // The pointer goes before the bit is cleared. In the other order a signal could set the bit in
    // between, still find its loop in place, and be left in a word that no longer counts for this
    // source.
    LoopSignals* folded = fFolded.exchange(nullptr);
    if (folded != nullptr && (folded->fWord.fetch_and(~Bit()) & Bit()) != 0)
        SignalFlag();
}

std::optional<UInt8> LoopSignals::TakeSourceBit()
{
    // Picks the lowest free bit: with source bits 1110 and 0010 given out, 1100 is free and the
    // index is 2.
    const UInt64 free = kSourceBits & ~fGiven.load();
    if (free == 0)
        return std::nullopt;
    const auto index = static_cast<UInt8>(std::countr_zero(free));
    fGiven.fetch_or(UInt64 { 1 } << index);
    return index;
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
    // A null context becomes an empty one, so the source has neither info nor callbacks.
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
    // Zero, negative and NaN intervals all become 0.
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
    // The loops learn the new date before they are woken, so that none goes back to sleep on the
    // old one.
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
