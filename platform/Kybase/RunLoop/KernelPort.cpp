// Kernel ports and their receivers.

#include "Kybase/RunLoop/RunLoop.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyKernelPort.h>

#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

using namespace Kybase;

namespace {

using Message = std::vector<UInt8>;

// A kernel port is a numbered queue of messages within the process, and a receiver connects it to
// a run loop through a source. KernelPortSend copies a message into the queue and signals the
// source; DeliverMessage then takes one message, signals again if more are left, and calls the
// receiver's callback. The ports' lock guards the queues, and where gRunLoopLock is needed too it
// is taken second. Receiver and source hold references to each other until the source lets go of
// its info.
struct Queue {
    /// The ports' lock is held.
    void WakeReceiver() const
    {
        // Messages sent before there is a source simply wait; attaching one calls this again.
        if (source == nullptr || messages.empty())
            return;
        // Signalled before the wake-up, so that the loop finds the signal when it looks.
        KyRunLoopSourceSignal(source);
        // Code that holds gRunLoopLock must not go on to take the ports' lock, or two threads
        // could wait for each other.
        const std::lock_guard lock(gRunLoopLock);
        source->WakeLoops();
    }

    std::deque<Message> messages;
    /// Retained by the receiver, which clears this when the source becomes invalid.
    KyRunLoopSourceRef source = nullptr;
};

struct Ports {
    Queue* Find(KernelPort inPort)
    {
        const auto found = queues.find(inPort);
        return found != queues.end() ? &found->second : nullptr;
    }

    std::mutex lock;
    std::unordered_map<KernelPort, Queue> queues;
    // Names are counted up before use, so the first port is 1, and 0 can stand for no port.
    KernelPort lastName = 0;
};

Ports& ThePorts()
{
    static Immortal<Ports> sPorts;
    return *sPorts;
}

// Calls a function with a port's queue under the ports' lock; false when there is no such port.
template<typename Function>
bool WithQueue(KernelPort inPort, Function inFunction)
{
    const std::lock_guard lock(ThePorts().lock);
    Queue* queue = ThePorts().Find(inPort);
    // The function runs with the lock held, and the lock is not recursive: it must not allocate,
    // free or send to a port.
    if (queue != nullptr)
        inFunction(*queue);
    return queue != nullptr;
}

}

struct OpaqueKyKernelPort : KyRuntimeBase {
    static constexpr const char* kName = "KyKernelPort";

    OpaqueKyKernelPort(KernelPort inPort, KyKernelPortCallBack inCallBack, const KyKernelPortContext* inContext)
        : fPort(inPort)
        , fCallBack(inCallBack)
        , fInfo(HoldInfo(inContext))
    {
    }

    ~OpaqueKyKernelPort()
    {
        // A port that the receiver was merely given stays open.
        if (fOwnsPort)
            KernelPortDeallocate(fPort);
    }

    const KernelPort fPort;
    const KyKernelPortCallBack fCallBack;
    const Info fInfo;
    bool fOwnsPort = false;
    bool fIsValid = true;
    KyKernelPortInvalidationCallBack fInvalidation = nullptr;
    /// Holding its source keeps both alive until one of them is invalidated.
    Ref<KyRunLoopSourceRef> fSource;
};

namespace {

void DeliverMessage(void* inReceiver)
{
    auto* receiver = static_cast<KyKernelPortRef>(inReceiver);
    // The message is moved out so that the callback runs after the lock is released and may itself
    // send to a port.
    std::optional<Message> message;
    WithQueue(receiver->fPort, [&](Queue& ioQueue) {
        if (ioQueue.messages.empty())
            return;
        message = std::move(ioQueue.messages.front());
        ioQueue.messages.pop_front();
        // One signal may stand for several messages. When three arrive before the loop runs,
        // delivering the first signals for the second and that one for the third, after which the
        // queue is empty and nothing is signalled.
        ioQueue.WakeReceiver();
    });
    if (message && receiver->fCallBack != nullptr)
        receiver->fCallBack(receiver, message->data(), message->size(), receiver->fInfo.get());
}

// The source's release function. It adopts the reference that KyRetain took for the source, so the
// receiver may be destroyed on return, after WithQueue has released the lock that the destructor
// may need.
void DetachSource(const void* inReceiver)
{
    const auto receiver = Adopted(static_cast<KyKernelPortRef>(const_cast<void*>(inReceiver)));
    WithQueue(receiver->fPort, [&](Queue& ioQueue) {
        // Another receiver on the same port may have put its own source here, which must stay.
        if (ioQueue.source == receiver->fSource)
            ioQueue.source = nullptr;
    });
    receiver->fSource.Reset();
}

}

KernelPort KernelPortAllocate()
try {
    Ports& ports = ThePorts();
    const std::lock_guard lock(ports.lock);
    // Counting on instead of reusing freed names keeps an old name from reaching a newer port's
    // queue.
    return ports.queues.try_emplace(++ports.lastName).first->first;
}
PX_CATCH(KernelPort {})

void KernelPortDeallocate(KernelPort inPort)
try {
    const std::lock_guard lock(ThePorts().lock);
    // Undelivered messages go with the queue, and later sends to this name return false.
    ThePorts().queues.erase(inPort);
}
PX_CATCH()

Boolean KernelPortSend(KernelPort inPort, const void* inMessage, KyIndex inSize)
try {
    const auto* bytes = static_cast<const UInt8*>(inMessage);
    // True means that the port exists and the message is queued, even if nothing receives from it
    // yet.
    return WithQueue(inPort, [&](Queue& ioQueue) {
        // A null message is sent as an empty one, whatever its size says.
        ioQueue.messages.emplace_back(bytes, bytes + (bytes != nullptr ? ToSize(inSize) : 0));
        ioQueue.WakeReceiver();
    });
}
PX_CATCH(false)

KyKernelPortRef KyKernelPortCreate(KyAllocatorRef inAllocator, KyKernelPortCallBack inCallBack,
    const KyKernelPortContext* inContext, Boolean* outShouldFreeInfo)
try {
    const KernelPort port = KernelPortAllocate();
    const KyKernelPortRef receiver =
        KyKernelPortCreateWithPort(inAllocator, port, inCallBack, inContext, outShouldFreeInfo);
    // A port or a receiver that memory is too short for makes none, and leaves no port behind.
    if (receiver == nullptr) {
        KernelPortDeallocate(port);
        return nullptr;
    }
    // Set only for a port made together with its receiver, whose destructor then frees it.
    receiver->fOwnsPort = true;
    return receiver;
}
PX_CATCH(nullptr)

KyKernelPortRef KyKernelPortCreateWithPort(KyAllocatorRef, KernelPort inPort, KyKernelPortCallBack inCallBack,
    const KyKernelPortContext* inContext, Boolean* outShouldFreeInfo)
try {
    const bool exists = WithQueue(inPort, [](Queue&) {});
    // Without a port no receiver is made and the info is not retained, so it remains the caller's
    // to free.
    if (outShouldFreeInfo != nullptr)
        *outShouldFreeInfo = !exists;
    return exists ? New<OpaqueKyKernelPort>(inPort, inCallBack, inContext) : nullptr;
}
PX_CATCH(nullptr)

KernelPort KyKernelPortGetPort(KyKernelPortRef inPort)
{
    return inPort != nullptr ? inPort->fPort : 0;
}

KyRunLoopSourceRef KyKernelPortCreateRunLoopSource(KyAllocatorRef inAllocator, KyKernelPortRef inPort, KyIndex inOrder)
try {
    if (inPort == nullptr)
        return nullptr;
    // A receiver has one source at a time: later calls return the same one, and their order is
    // ignored.
    if (inPort->fSource == nullptr) {
        const KyRunLoopSourceContext context = {
            .info = inPort, .retain = KyRetain, .release = DetachSource, .perform = DeliverMessage
        };
        inPort->fSource = Adopted(KyRunLoopSourceCreate(inAllocator, inOrder, &context));
        // Attaching and waking happen under one lock, so a message sent earlier is signalled here
        // and a later one finds the source.
        WithQueue(inPort->fPort, [&](Queue& ioQueue) {
            ioQueue.source = inPort->fSource;
            ioQueue.WakeReceiver();
        });
    }
    // The caller gets a reference of its own besides the receiver's.
    return Ref(inPort->fSource).Leak();
}
PX_CATCH(nullptr)

void KyKernelPortInvalidate(KyKernelPortRef inPort)
try {
    // The exchange lets only the first call through, also when the invalidation callback calls
    // this again.
    if (inPort == nullptr || !std::exchange(inPort->fIsValid, false))
        return;
    // The callback may release the receiver's last other reference.
    const auto keep = Retained(inPort);
    KyRunLoopSourceInvalidate(inPort->fSource);
    if (inPort->fInvalidation != nullptr)
        inPort->fInvalidation(inPort, inPort->fInfo.get());
}
PX_CATCH()

Boolean KyKernelPortIsValid(KyKernelPortRef inPort)
{
    return inPort != nullptr && inPort->fIsValid;
}

void KyKernelPortSetInvalidationCallBack(KyKernelPortRef inPort, KyKernelPortInvalidationCallBack inCallBack)
try {
    if (inPort == nullptr)
        return;
    inPort->fInvalidation = inCallBack;
    // A callback set after the invalidation is called at once, since it would otherwise never hear
    // of it.
    if (!inPort->fIsValid && inCallBack != nullptr)
        inCallBack(inPort, inPort->fInfo.get());
}
PX_CATCH()
