// Kernel ports, which are named queues of messages within the process, and the objects that deliver them to a run
// loop.
#pragma once

#include <Platform/KyRunLoop.h>

PX_BEGIN_C

/// The name of a port; 0 is none.
typedef UInt32 KernelPort;

/// A new port.
PLEXA_EXPORT KernelPort KernelPortAllocate(void);
/// Destroys a port with its waiting messages.
PLEXA_EXPORT void KernelPortDeallocate(KernelPort inPort);
/// Queues a copy of a message, which may be empty, from any thread and wakes the receiver; false when there is no such
/// port.
PLEXA_EXPORT Boolean KernelPortSend(KernelPort inPort, const void* inMessage, KyIndex inSize);

typedef struct OpaqueKyKernelPort* KyKernelPortRef;
typedef KyCallBackContext KyKernelPortContext;
typedef void (*KyKernelPortCallBack)(KyKernelPortRef inPort, void* inMessage, KyIndex inSize, void* inInfo);
typedef void (*KyKernelPortInvalidationCallBack)(KyKernelPortRef inPort, void* inInfo);

/// The receiver of a new port, which it owns. The context and outShouldFreeInfo may be NULL.
PLEXA_EXPORT KyKernelPortRef KyKernelPortCreate(KyAllocatorRef inAllocator, KyKernelPortCallBack inCallBack,
    const KyKernelPortContext* inContext, Boolean* outShouldFreeInfo);
/// The receiver of an existing port; NULL when there is no such port.
PLEXA_EXPORT KyKernelPortRef KyKernelPortCreateWithPort(KyAllocatorRef inAllocator, KernelPort inPort,
    KyKernelPortCallBack inCallBack, const KyKernelPortContext* inContext, Boolean* outShouldFreeInfo);
/// The port's name.
PLEXA_EXPORT KernelPort KyKernelPortGetPort(KyKernelPortRef inPort);
/// A source that hands the callback one message each time it is handled. It keeps the receiver alive until it is
/// invalid.
PLEXA_EXPORT KyRunLoopSourceRef KyKernelPortCreateRunLoopSource(
    KyAllocatorRef inAllocator, KyKernelPortRef inPort, KyIndex inOrder);
/// Ends delivery, invalidates the source and calls the invalidation callback; later calls do nothing.
PLEXA_EXPORT void KyKernelPortInvalidate(KyKernelPortRef inPort);
/// Whether the receiver still delivers.
PLEXA_EXPORT Boolean KyKernelPortIsValid(KyKernelPortRef inPort);
/// Called once, with the receiver's info, when the receiver becomes invalid; at once when it is invalid already. NULL
/// calls nothing.
PLEXA_EXPORT void KyKernelPortSetInvalidationCallBack(
    KyKernelPortRef inPort, KyKernelPortInvalidationCallBack inCallBack);

PX_END_C
