// Distributed notifications: named messages to every process of the session, the sender included.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef struct OpaqueKyNotificationCenter* KyNotificationCenterRef;

/// Called on the main run loop, in the common modes. The object is a string or null.
typedef void (*KyNotificationCallback)(KyNotificationCenterRef inCenter, void* inObserver, KyStringRef inName,
    const void* inObject, KyDictionaryRef inUserInfo);

/// What becomes of an observer's notifications while the center is suspended.
typedef SInt32 KyNotificationSuspensionBehavior;
enum PX_TYPED(KyNotificationSuspensionBehavior) {
    kKyNotificationSuspensionBehaviorDrop = 1,
    kKyNotificationSuspensionBehaviorCoalesce = 2,
    kKyNotificationSuspensionBehaviorHold = 3,
    kKyNotificationSuspensionBehaviorDeliverImmediately = 4,
};

/// The one center, which is never released; null while memory is too short to make it.
PLEXA_EXPORT KyNotificationCenterRef KyNotificationCenterGetDistributedCenter(void);

/// Observes a name and an object (a string); null stands for any. The observer is only a token. Answers whether the
/// observation was added: not without a center or a callback, nor when memory is too short for it.
PLEXA_EXPORT Boolean KyNotificationCenterAddObserver(KyNotificationCenterRef inCenter, const void* inObserver,
    KyNotificationCallback inCallback, KyStringRef inName, const void* inObject,
    KyNotificationSuspensionBehavior inBehavior);

/// Ends the token's observations of a name and an object; null stands for all.
PLEXA_EXPORT void KyNotificationCenterRemoveObserver(
    KyNotificationCenterRef inCenter, const void* inObserver, KyStringRef inName, const void* inObject);

/// Posts without waiting; observers hear of it later, once each. The user information is a property list or null.
/// inDeliverImmediately overrides suspension. Answers whether this process's own observers of it will hear it: not
/// when there are none, when suspension drops it for one of them, nor when memory is too short to post it.
PLEXA_EXPORT Boolean KyNotificationCenterPostNotification(KyNotificationCenterRef inCenter, KyStringRef inName,
    const void* inObject, KyDictionaryRef inUserInfo, Boolean inDeliverImmediately);

/// Suspends delivery, or resumes it with what was held back.
PLEXA_EXPORT void KyNotificationCenterSetSuspended(KyNotificationCenterRef inCenter, Boolean inSuspended);

PX_END_C
