// User notifications: alerts that are shown on a process's behalf, while it goes on with its work.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

/// A Kybase object.
typedef struct OpaqueKyUserNotification* KyUserNotificationRef;

#define kKyUserNotificationAlertHeaderKey KYSTR("AlertHeader")
#define kKyUserNotificationAlertMessageKey KYSTR("AlertMessage")

enum PX_TYPED(OptionBits) {
    kKyUserNotificationStopAlertLevel = 0,
    kKyUserNotificationNoteAlertLevel = 1,
    kKyUserNotificationCautionAlertLevel = 2
};
enum PX_TYPED(OptionBits) {
    kKyUserNotificationDefaultResponse = 0,
    kKyUserNotificationCancelResponse = 3
};

typedef void (*KyUserNotificationCallBack)(KyUserNotificationRef inNotification, OptionBits inResponse);

/// Hands an alert to the presenter; the caller releases it. Null, and a status in *outError, without a header or a
/// message. With no presenter the texts go to standard error, and the alert counts as answered.
PLEXA_EXPORT KyUserNotificationRef KyUserNotificationCreate(
    KyAllocatorRef inAllocator, double inTimeout, OptionBits inFlags, SInt32* outError, KyDictionaryRef inContents);

/// A source, which the caller releases, that calls back once when the alert has been answered.
PLEXA_EXPORT KyRunLoopSourceRef KyUserNotificationCreateRunLoopSource(KyAllocatorRef inAllocator,
    KyUserNotificationRef inNotification, KyUserNotificationCallBack inCallback, SInt32 inOrder);

/// Withdraws the alert, with no call back.
PLEXA_EXPORT SInt32 KyUserNotificationCancel(KyUserNotificationRef inNotification);

/// Shows an alert until it is answered, the time-out (unless 0) passes, or it is called again with null contents.
typedef void (*KyUserNotificationPresenter)(KyUserNotificationRef inNotification, KyDictionaryRef inContents,
    double inTimeout, OptionBits inFlags, void* inUserData);
PLEXA_EXPORT void KyUserNotificationSetPresenter(KyUserNotificationPresenter inPresenter, void* inUserData);

/// For the presenter: the user has answered.
PLEXA_EXPORT void KyUserNotificationRespond(KyUserNotificationRef inNotification, OptionBits inResponse);

PX_END_C
