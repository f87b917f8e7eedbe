// Run loops and their modes: which thread has which loop, what is in a mode, stopping and waking.

#include "Kybase/RunLoop/RunLoop.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>
#include <Platform/Threads.h>

#include <ranges>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Kybase;

std::mutex Kybase::gRunLoopLock;

namespace {

constinit std::atomic<UInt64> gItemsGeneration = 1;

}

UInt64 Kybase::ItemsGeneration()
{
    return gItemsGeneration.load(std::memory_order_acquire);
}

void Kybase::NoteItemsChanged()
{
    gItemsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

const KyStringRef kKyRunLoopDefaultMode = KYSTR("kKyRunLoopDefaultMode");
const KyStringRef kKyRunLoopCommonModes = KYSTR("kKyRunLoopCommonModes");

namespace {

// A thread owns its loop through a key, and finds it through a plain pointer that the destructors of other keys can
// still use safely. The pointer is read on every post and take: it fits the reserve that the C library keeps for
// libraries opened late, so its offset is fixed at load and a read needs no lookup call.
thread_local __attribute__((tls_model("initial-exec"))) KyRunLoopRef gCurrentLoop = nullptr;

void ReleaseThreadLoop(void* inLoop)
{
    gCurrentLoop = nullptr;
    KyRelease(inLoop);
}

pthread_key_t LoopKey()
{
    static const pthread_key_t sKey = [] {
        pthread_key_t key {};
        pthread_key_create(&key, ReleaseThreadLoop);
        return key;
    }();
    return sKey;
}

// A mode as it is named to a client. Unlike the mode, this outlasts a loop whose thread is ending.
struct Place {
    KyRunLoopRef loop;
    Ref<KyStringRef> mode;
};

// Calls a source's schedule or cancel callback for a mode that can be run.
void TellSource(
    Item& inItem, const Info& inInfo, const Place& inPlace, decltype(&KyRunLoopSourceContext::schedule) inWhich)
{
    if (inItem.fKind != Item::kSource || inPlace.mode == kKyRunLoopCommonModes)
        return;
    if (const auto callBack = static_cast<OpaqueKyRunLoopSource&>(inItem).fContext.*inWhich)
        callBack(inInfo.get(), inPlace.loop, inPlace.mode);
}

// The caller holds the lock and a reference to the item.
Place Detach(Item& ioItem, Mode& ioMode)
{
    ioItem.WakeLoops();
    NoteItemsChanged();
    std::erase(ioItem.fModes, &ioMode);
    std::erase(ioMode.fItems[ioItem.fKind], &ioItem);
    if (ioItem.fKind == Item::kObserver)
        RecountObservers(*ioMode.fLoop);
    return { ioMode.fLoop, ioMode.fName };
}

// The caller holds a reference to the item.
void RemoveFromMode(Item& ioItem, Mode& ioMode)
{
    std::unique_lock lock(gRunLoopLock);
    if (!ioMode.Holds(ioItem))
        return;
    const Place place = Detach(ioItem, ioMode);
    const Info info = ioItem.fInfo;
    lock.unlock();
    TellSource(ioItem, info, place, &KyRunLoopSourceContext::cancel);
}

/// Answers whether the item was added, and not there already.
bool AddToMode(Item& ioItem, Mode& ioMode)
{
    std::unique_lock lock(gRunLoopLock);
    if (!ioItem.fIsValid || ioMode.Holds(ioItem))
        return false;
    // The item knows of the mode first, so that a mode never holds an item that memory was too short to tell.
    ioItem.fModes.push_back(&ioMode);
    ScopeExit forget([&] { ioItem.fModes.pop_back(); });
    auto& items = ioMode.fItems[ioItem.fKind];
    items.insert(std::ranges::upper_bound(items, ioItem.fOrder, {}, [](const auto& inItem) { return inItem->fOrder; }),
        Retained(&ioItem));
    forget.Dismiss();
    NoteItemsChanged();
    if (ioItem.fKind == Item::kObserver)
        RecountObservers(*ioMode.fLoop);
    if (ioItem.fKind == Item::kTimer)
        ioMode.fLoop->NoteFireDate(static_cast<const OpaqueKyRunLoopTimer&>(ioItem).fFireDate);
    if (ioItem.fKind == Item::kSource)
        static_cast<OpaqueKyRunLoopSource&>(ioItem).NoteHeldBy(*ioMode.fLoop);
    ioItem.WakeLoops();
    const Info info = ioItem.fInfo;
    lock.unlock();
    TellSource(ioItem, info, { ioMode.fLoop, ioMode.fName }, &KyRunLoopSourceContext::schedule);
    return true;
}

std::vector<Mode*> ModesNamed(KyRunLoopRef inLoop, KyStringRef inName)
{
    if (inLoop == nullptr || inName == nullptr)
        return {};
    const std::lock_guard lock(gRunLoopLock);
    std::vector<Mode*> modes = { &inLoop->MakeMode(inName) };
    if (modes.front()->fName != kKyRunLoopCommonModes)
        return modes;
    for (Mode& mode : inLoop->fModes) {
        if (mode.fIsCommon)
            modes.push_back(&mode);
    }
    return modes;
}

void Add(KyRunLoopRef inLoop, Item* ioItem, KyStringRef inMode)
{
    if (ioItem == nullptr)
        return;
    // An item in the common modes that memory kept out of one of them would never run there: it goes into all or none.
    const std::vector<Mode*> modes = ModesNamed(inLoop, inMode);
    std::vector<Mode*> added;
    added.reserve(modes.size());
    try {
        for (Mode* mode : modes) {
            if (AddToMode(*ioItem, *mode))
                added.push_back(mode);
        }
    } catch (...) {
        for (Mode* mode : added)
            RemoveFromMode(*ioItem, *mode);
        throw;
    }
}

bool Holds(KyRunLoopRef inLoop, const Item* inItem, KyStringRef inMode)
{
    if (inLoop == nullptr || inItem == nullptr || inMode == nullptr)
        return false;
    const std::lock_guard lock(gRunLoopLock);
    const Mode* mode = inLoop->FindMode(inMode);
    return mode != nullptr && mode->Holds(*inItem);
}

void Remove(KyRunLoopRef inLoop, Item* ioItem, KyStringRef inMode)
{
    if (const auto item = Retained(ioItem)) {
        for (Mode* mode : ModesNamed(inLoop, inMode))
            RemoveFromMode(*item, *mode);
    }
}

std::vector<Ref<Item*>> ItemsOf(const Mode& inMode)
{
    const std::lock_guard lock(gRunLoopLock);
    std::vector<Ref<Item*>> all;
    for (const auto& items : inMode.fItems)
        all.insert(all.end(), items.begin(), items.end());
    return all;
}

// A null mode stops whichever run is innermost.
void StopRun(KyRunLoopRef inLoop, KyStringRef inMode)
{
    if (inLoop == nullptr)
        return;
    const std::lock_guard lock(gRunLoopLock);
    for (RunState* run : inLoop->fRuns | std::views::reverse) {
        if (inMode == nullptr || KyEqual(inMode, run->fMode.fName)) {
            run->fIsStopped = true;
            KyRunLoopWakeUp(inLoop);
            return;
        }
    }
}

}

void Kybase::RecountObservers(OpaqueKyRunLoop& ioLoop)
{
    for (Mode& mode : ioLoop.fModes) {
        KyRunLoopActivity observed = 0;
        mode.ForEach<OpaqueKyRunLoopObserver>(
            [&](const OpaqueKyRunLoopObserver& inObserver) { observed |= inObserver.fActivities; });
        mode.fObserved = observed;
    }
}

void Item::Invalidate()
{
    const auto self = Retained(this);
    std::unique_lock lock(gRunLoopLock);
    if (!fIsValid.exchange(false))
        return;
    const Info info = std::move(fInfo);
    // One mode at a time, the lock let go while the source is told: a list of the modes could need memory that is
    // short, and no mode takes an invalid item in the meantime.
    while (!fModes.empty()) {
        const Place place = Detach(*this, *fModes.back());
        lock.unlock();
        TellSource(*this, info, place, &KyRunLoopSourceContext::cancel);
        lock.lock();
    }
    // The source's information goes without the lock: letting go of it can take the source's own lock, which is
    // held while the loops are woken.
    lock.unlock();
}

bool Mode::Serves(const Item& inItem) const
{
    return Holds(inItem) || std::ranges::any_of(fCarried, [&](const Mode* inMode) { return inMode->Holds(inItem); });
}

bool Mode::HasNothingToWaitFor() const
{
    const auto isEmpty = [](const Mode* inMode) {
        return inMode->fItems[Item::kSource].empty() && inMode->fItems[Item::kTimer].empty();
    };
    return isEmpty(this) && std::ranges::all_of(fCarried, isEmpty);
}

OpaqueKyRunLoop::OpaqueKyRunLoop(std::shared_ptr<LoopSignals> inSignals)
    : fSignals(std::move(inSignals))
    , fWakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    MakeMode(kKyRunLoopCommonModes);
    MakeMode(kKyRunLoopDefaultMode).fIsCommon = true;
}

OpaqueKyRunLoop::~OpaqueKyRunLoop()
{
    for (Mode& mode : fModes) {
        for (const auto& item : ItemsOf(mode))
            RemoveFromMode(*item, mode);
    }
    NoteItemsChanged();
    close(fWakeDescriptor);
}

// A mode keeps the name that it was made with when that is immutable, and callers mostly name it with the same
// constant: so the names' addresses are compared before their texts.
Mode* OpaqueKyRunLoop::FindMode(KyStringRef inName)
{
    if (fLastFound != nullptr && fLastFound->fName == inName)
        return fLastFound;
    auto found = std::ranges::find_if(fModes, [&](const Mode& inMode) { return inMode.fName == inName; });
    if (found == fModes.end())
        found = std::ranges::find_if(fModes, [&](const Mode& inMode) { return KyEqual(inMode.fName, inName); });
    if (found == fModes.end())
        return nullptr;
    fLastFound = &*found;
    return fLastFound;
}

Mode& OpaqueKyRunLoop::MakeMode(KyStringRef inName)
{
    if (Mode* mode = FindMode(inName))
        return *mode;
    fModes.emplace_front(this, Adopted(KyStringCreateCopy(nullptr, inName)));
    NoteItemsChanged();
    return fModes.front();
}

void OpaqueKyRunLoop::NoteFireDate(KyAbsoluteTime inDate)
{
    KyAbsoluteTime earliest = fEarliestFireDate.load(std::memory_order_relaxed);
    while (inDate < earliest && !fEarliestFireDate.compare_exchange_weak(earliest, inDate)) { }
}

void OpaqueKyRunLoop::RecountFireDates()
{
    KyAbsoluteTime earliest = std::numeric_limits<KyAbsoluteTime>::infinity();
    for (const Mode& mode : fModes) {
        for (const auto& timer : mode.fItems[Item::kTimer])
            earliest = std::min(earliest, static_cast<const OpaqueKyRunLoopTimer&>(*timer).fFireDate);
    }
    fEarliestFireDate = earliest;
}

bool OpaqueKyRunLoop::IsCurrent() const
{
    return this == gCurrentLoop;
}

bool OpaqueKyRunLoop::FallAsleep()
{
    UInt64 word = fSignals->fWord.load();
    while ((word & LoopSignals::kWoken) == 0) {
        if (fSignals->fWord.compare_exchange_weak(word, word | LoopSignals::kAsleep))
            return true;
    }
    return false;
}

void OpaqueKyRunLoop::NoteAwake()
{
    NoteAwakeTakingSignals(0);
}

UInt64 OpaqueKyRunLoop::NoteAwakeTakingSignals(UInt64 inSourceBits)
{
    return fSignals->fWord.fetch_and(~(LoopSignals::kSleepBits | inSourceBits)) & inSourceBits;
}

UInt64 OpaqueKyRunLoop::TakeSignals(UInt64 inSourceBits)
{
    return fSignals->fWord.fetch_and(~inSourceBits) & inSourceBits;
}

bool OpaqueKyRunLoop::SharesProcessorWithWaker() const
{
    return fSignals->fWakerProcessor.load(std::memory_order_relaxed) == sched_getcpu();
}

bool OpaqueKyRunLoop::IsAsleep() const
{
    return (fSignals->fWord.load() & LoopSignals::kSleepBits) == LoopSignals::kAsleep;
}

bool OpaqueKyRunLoop::IsWoken() const
{
    return (fSignals->fWord.load() & LoopSignals::kWoken) != 0;
}

// A loop that is woken already needs no other thread's processor noted: it was noted as it was woken.
bool OpaqueKyRunLoop::Wake()
{
    if (IsWoken())
        return false;
    if (!IsCurrent())
        NoteWakerProcessor();
    return (fSignals->fWord.fetch_or(LoopSignals::kWoken) & LoopSignals::kSleepBits) == LoopSignals::kAsleep;
}

void OpaqueKyRunLoop::NoteWakerProcessor() const
{
    const int processor = sched_getcpu();
    if (fSignals->fWakerProcessor.load(std::memory_order_relaxed) != processor)
        fSignals->fWakerProcessor.store(processor, std::memory_order_relaxed);
}

KyRunLoopRef KyRunLoopGetMain()
try {
    // The main loop lasts as long as the process: its word needs no memory from the heap.
    static constinit LoopSignals sMainSignals;
    static const KyRunLoopRef sMainLoop =
        New<OpaqueKyRunLoop>(std::shared_ptr<LoopSignals>(std::shared_ptr<void>(), &sMainSignals));
    return sMainLoop;
}
PX_CATCH(nullptr)

KyRunLoopRef TalvinCoreGetMainRunLoop()
try {
    return KyRunLoopGetMain();
}
PX_CATCH(nullptr)

KyRunLoopRef KyRunLoopGetCurrent()
try {
    if (gCurrentLoop == nullptr)
        _KyRunLoopSetCurrent(IsMainThread() ? Retained(KyRunLoopGetMain()) : Adopted(New<OpaqueKyRunLoop>()));
    return gCurrentLoop;
}
PX_CATCH(nullptr)

void _KyRunLoopSetCurrent(KyRunLoopRef inLoop)
try {
    if (inLoop == gCurrentLoop)
        return;
    pthread_setspecific(LoopKey(), KyRetain(inLoop));
    KyRelease(std::exchange(gCurrentLoop, inLoop));
}
PX_CATCH()

void KyRunLoopStop(KyRunLoopRef inLoop)
try {
    StopRun(inLoop, nullptr);
}
PX_CATCH()

void _KyRunLoopStopMode(KyRunLoopRef inLoop, KyStringRef inMode)
try {
    if (inMode != nullptr)
        StopRun(inLoop, inMode);
}
PX_CATCH()

void KyRunLoopWakeUp(KyRunLoopRef inLoop)
try {
    if (inLoop != nullptr && inLoop->Wake())
        eventfd_write(inLoop->fWakeDescriptor, 1);
}
PX_CATCH()

Boolean KyRunLoopIsWaiting(KyRunLoopRef inLoop)
{
    return inLoop != nullptr && inLoop->IsAsleep();
}

void KyRunLoopAddCommonMode(KyRunLoopRef inLoop, KyStringRef inMode)
try {
    if (inLoop == nullptr || inMode == nullptr)
        return;
    std::unique_lock lock(gRunLoopLock);
    const Mode& common = inLoop->MakeMode(kKyRunLoopCommonModes);
    Mode& mode = inLoop->MakeMode(inMode);
    if (std::exchange(mode.fIsCommon, true))
        return;
    lock.unlock();
    for (const auto& item : ItemsOf(common))
        AddToMode(*item, mode);
}
PX_CATCH()

void _KyRunLoopAddModeToMode(KyRunLoopRef inLoop, KyStringRef inMode, KyStringRef inCarrier)
try {
    const std::lock_guard lock(gRunLoopLock);
    if (inLoop == nullptr || inMode == nullptr || inCarrier == nullptr)
        return;
    inLoop->MakeMode(inCarrier).fCarried.push_back(&inLoop->MakeMode(inMode));
    NoteItemsChanged();
    RecountObservers(*inLoop);
}
PX_CATCH()

void _KyRunLoopRemoveModeFromMode(KyRunLoopRef inLoop, KyStringRef inMode, KyStringRef inCarrier)
try {
    const std::lock_guard lock(gRunLoopLock);
    Mode* carrier = inLoop != nullptr ? inLoop->FindMode(inCarrier) : nullptr;
    if (carrier == nullptr)
        return;
    // Only one addition is undone: an enclosing run may have made another.
    if (const auto found = std::ranges::find(carrier->fCarried, inLoop->FindMode(inMode));
        found != carrier->fCarried.end()) {
        carrier->fCarried.erase(found);
        NoteItemsChanged();
        RecountObservers(*inLoop);
    }
}
PX_CATCH()

void KyRunLoopAddSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode)
try {
    Add(inLoop, inSource, inMode);
}
PX_CATCH()

Boolean KyRunLoopContainsSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode)
try {
    return Holds(inLoop, inSource, inMode);
}
PX_CATCH(false)

void KyRunLoopRemoveSource(KyRunLoopRef inLoop, KyRunLoopSourceRef inSource, KyStringRef inMode)
try {
    Remove(inLoop, inSource, inMode);
}
PX_CATCH()

void KyRunLoopAddTimer(KyRunLoopRef inLoop, KyRunLoopTimerRef inTimer, KyStringRef inMode)
try {
    Add(inLoop, inTimer, inMode);
}
PX_CATCH()

Boolean KyRunLoopContainsTimer(KyRunLoopRef inLoop, KyRunLoopTimerRef inTimer, KyStringRef inMode)
try {
    return Holds(inLoop, inTimer, inMode);
}
PX_CATCH(false)

void KyRunLoopAddObserver(KyRunLoopRef inLoop, KyRunLoopObserverRef inObserver, KyStringRef inMode)
try {
    Add(inLoop, inObserver, inMode);
}
PX_CATCH()
