// Named message ports between the processes of one user: a local port answers the requests sent to its name, and a
// remote port sends one. Each name is a socket in a folder that only the user may enter; a request or reply holds
// at most kKyMessagePortMaxDataLength bytes, and a peer of another user is neither answered nor believed.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/KyData.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>

PX_BEGIN_C

typedef struct OpaqueKyMessagePort* KyMessagePortRef;

enum {
    kKyMessagePortMaxDataLength = 1024 * 1024
};

/// What a send answers.
enum PX_TYPED(SInt32) {
    kKyMessagePortSuccess = 0,
    kKyMessagePortSendTimeout = -1,
    kKyMessagePortReceiveTimeout = -2,
    kKyMessagePortIsInvalid = -3,
    kKyMessagePortTransportError = -4
};

/// Answers a request: the reply data, which the port releases, or NULL for none.
typedef KyDataRef (*KyMessagePortCallBack)(
    KyMessagePortRef inLocal, SInt32 inMessageID, KyDataRef inData, void* inInfo);

/// Listens under the name; NULL when the name is not a plain name of letters, digits, '.', '_' and '-', or when the
/// socket cannot be made.
PLEXA_EXPORT KyMessagePortRef KyMessagePortCreateLocal(
    KyAllocatorRef inAllocator, KyStringRef inName, KyMessagePortCallBack inCallBack, void* inInfo);
/// A port to a listener of the name; NULL at once when there is none, or when it belongs to another user.
PLEXA_EXPORT KyMessagePortRef KyMessagePortCreateRemote(KyAllocatorRef inAllocator, KyStringRef inName);
/// Sends a request. With a reply mode (any string) it waits up to inReceiveTimeout seconds for the reply and hands it
/// out in *outReply (NULL when the peer gave none); without one the request is sent without waiting.
PLEXA_EXPORT SInt32 KyMessagePortSendRequest(KyMessagePortRef inRemote, SInt32 inMessageID, KyDataRef inData,
    KyTimeInterval inSendTimeout, KyTimeInterval inReceiveTimeout, KyStringRef inReplyMode, KyDataRef* outReply);
/// The source that answers a local port's requests in the run loops it is added to.
PLEXA_EXPORT KyRunLoopSourceRef KyMessagePortCreateRunLoopSource(
    KyAllocatorRef inAllocator, KyMessagePortRef inLocal, KyIndex inOrder);
/// Stops a port: a local one stops listening and gives its name up.
PLEXA_EXPORT void KyMessagePortInvalidate(KyMessagePortRef inPort);
/// Invalidates and frees the port; its run-loop source must be invalid first.
PLEXA_EXPORT void KyMessagePortRelease(KyMessagePortRef inPort);

PX_END_C
