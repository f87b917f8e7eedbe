// The registry of the services that applications offer each other. It knows those of the applications that have
// registered as providers in this session.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

/// The key of an application's array of service entries in its bundle's information, and the keys of an entry.
#define kKyServicesKey KYSTR("BzServices")
#define kKyServiceMenuItemKey KYSTR("BzMenuItem")
#define kKyServiceKeyEquivalentKey KYSTR("BzKeyEquivalent")
#define kKyServiceSendTypesKey KYSTR("BzSendTypes")
#define kKyServiceReturnTypesKey KYSTR("BzReturnTypes")
#define kKyServiceBundleIdentifierKey KYSTR("BzBundleIdentifier")
#define kKyServiceBundlePathKey KYSTR("BzBundlePath")
#define kKyServicePortNameKey KYSTR("BzPortName")
#define kKyServiceMessageKey KYSTR("BzMessage")
#define kKyServiceUserDataKey KYSTR("BzUserData")
#define kKyServiceTimeoutKey KYSTR("BzTimeout")

/// The distributed notification that the set of services has changed.
#define kKyServiceControllerServicesChangedNotification KYSTR("KyServiceControllerServicesChanged")

/// Performs a service on a pasteboard. After a failure it may store a text, which the registry releases.
typedef Boolean (*KyServiceProviderCallBack)(KyStringRef inProviderName, KyStringRef inMessage,
    KyStringRef inPasteboardName, KyStringRef inUserData, Boolean inActivate, KyStringRef* outError);

/// The entries of all providers, which the caller releases; null when the registry cannot be reached.
PLEXA_EXPORT KyArrayRef KyServiceControllerCopyServicesEntries(void);

/// Publishes the main bundle's services, and has the main run loop give requests to the callback. The name is null.
PLEXA_EXPORT void KyServiceControllerRegisterProvider(KyStringRef inName, KyServiceProviderCallBack inCallBack);
PLEXA_EXPORT KyServiceProviderCallBack KyServiceControllerGetRegisteredProvider(KyStringRef inName);

/// Whether the provider is running.
PLEXA_EXPORT Boolean KyServiceControllerCanConnect(KyStringRef inBundleID);

/// Hands a request to the provider, which comes to the front when no reply is wanted. Waiting blocks the thread.
/// The caller releases the error text, if there is one.
PLEXA_EXPORT Boolean KyServiceControllerPerformService(KyStringRef inBundleID, KyStringRef inProviderName,
    KyStringRef inMessage, KyStringRef inPasteboardName, KyStringRef inUserData, double inSendTimeout,
    Boolean inWaitForReply, Boolean inNoReply, double inReplyTimeout, KyStringRef* outError);

PX_END_C
