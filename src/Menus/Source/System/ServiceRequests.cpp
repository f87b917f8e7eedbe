// Running a chosen service, and performing one for another application.

#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/System/Services.h"
#include "Support/ScopeGuard.h"

#include <Platform/Clock.h>
#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>
#include <Platform/Pasteboard.h>
#include <Plexa/EventLoop.h>
#include <Plexa/Scrap.h>
#include <Plexa/ServiceEvents.h>
#include <Plexa/UserFocus.h>

namespace {

#define kNotHandledText KYSTR("Service not handled by client")
#define kUnknownErrorText KYSTR("Unknown Services callback error")

constexpr EventTimeout kDefaultTimeout = 30;
constexpr EventTimeout kTimeoutTime = 20;
constexpr EventTimeout kSleepTime = 0.25;
constexpr double kMillisecondsPerSecond = 1000;

/// A name that memory was too short to make is made again at the next run.
KyStringRef GetServicesPasteboardName()
{
    static std::atomic<KyStringRef> sName;
    const KyStringRef name = KeptOnceFound(
        sName, [] { return MakeString("orvel.pasteboard.services." + std::to_string(TickCount())).Leak(); }, KyRelease);
    PX_REQUIRE(name != NULL, "exception_GetServicesPastebordName_NoPasteboardName", KyStringRef {});
    return name;
}

/// The label under which a request of each kind reports that it could not be made.
const char* CantCreateLabelOf(UInt32 inKind)
{
    switch (inKind) {
    case kEventServiceCopy: return "exception_CopyTargetDataToServicesPasteboard_CantCreateEvent";
    case kEventServicePaste: return "exception_CopyServicesPasteboardDataToTarget_CantCreateEvent";
    case kEventServicePerform: return "exception_ServiceProviderSendPerformToTarget_CantCreateEvent";
    default: return "exception_CopyTargetCopyAndPasteTypes_CantCreateEvent";
    }
}

/// A request of the kind, made for the user focus; its status is that of making it.
NewEvent MakeRequest(UInt32 inKind)
{
    NewEvent request(kEventClassService, inKind);
    PX_VERIFY(request.Status(), CantCreateLabelOf(inKind));
    return request;
}

OSStatus SendToFocus(UInt32 inKind, PasteboardRef inPasteboard, ScrapRef inScrap, KyStringRef inMessage = nullptr,
    KyStringRef inUserData = nullptr)
{
    const EventTargetRef target = GetUserFocusEventTarget();
    if (target == nullptr)
        return noErr;
    return MakeRequest(inKind)
        .With(kEventParamPasteboardRef, typePasteboardRef, inPasteboard)
        .With(kEventParamScrapRef, typeScrapRef, inScrap)
        .WithIf(inMessage != nullptr, kEventParamServiceMessageName, inMessage)
        .WithIf(inUserData != nullptr, kEventParamServiceUserData, inUserData)
        .Send(target);
}

bool OpenConnectionToServiceBundle(KyStringRef inBundleID, KyDictionaryRef inEntry)
{
    if (KyServiceControllerCanConnect(inBundleID))
        return true;
    const auto path = DictionaryValue<KyStringRef>(inEntry, kKyServiceBundlePathKey);
    PX_REQUIRE(path != NULL, "exception_OpenConnectionToServiceBundle_CantGetAppURLString", false);
    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, path, kKyURLPOSIXPathStyle, true));
    PX_REQUIRE(url != NULL, "exception_OpenConnectionToServiceBundle_CantGetAppURL", false);
    const LqLaunchURLSpec spec { url, nullptr, nullptr, kLqLaunchDefaults | kLqLaunchDontSwitch | kLqLaunchAsync,
        nullptr };
    PX_REQUIRE(
        LqOpenFromURLSpec(&spec, nullptr) == noErr, "exception_OpenConnectionToServiceBundle_CantOpenApp", false);

    for (const EventTime deadline = GetCurrentEventTime() + kTimeoutTime; !KyServiceControllerCanConnect(inBundleID);) {
        if (GetCurrentEventTime() >= deadline)
            return false;
        RunCurrentEventLoop(kSleepTime);
    }
    return true;
}

EventTimeout ReplyTimeoutOf(KyDictionaryRef inEntry)
{
    const KyTypeRef value = KyDictionaryGetValue(inEntry, kKyServiceTimeoutKey);
    const auto text = KyCast<KyStringRef>(value);
    const auto milliseconds = text != nullptr ? KyStringGetDoubleValue(text) : NumberValue<double>(value);
    return milliseconds ? *milliseconds / kMillisecondsPerSecond : kDefaultTimeout;
}

bool PasteResult(PasteboardRef inPasteboard)
{
    PasteboardSynchronize(inPasteboard);
    ScrapRef scrap = nullptr;
    // A result that cannot be had fails the run: success with nothing pasted would hide it.
    if (PX_VERIFY(GetScrapByName(GetServicesPasteboardName(), kScrapGetNamedScrap, &scrap)) != noErr)
        return false;
    if (SendToFocus(kEventServicePaste, inPasteboard, scrap) == noErr)
        return true;
    KyShow(kNotHandledText);
    return false;
}

bool AskProvider(KyStringRef inBundleID, KyDictionaryRef inEntry, bool inWait)
{
    const auto message = DictionaryValue<KyStringRef>(inEntry, kKyServiceMessageKey);
    PX_CHECK(message != NULL);
    const EventTimeout timeout = inWait ? ReplyTimeoutOf(inEntry) : 0;
    Ref<KyStringRef> error;
    const bool success = KyServiceControllerPerformService(inBundleID, nullptr, message, GetServicesPasteboardName(),
        DictionaryValue<KyStringRef>(inEntry, kKyServiceUserDataKey), timeout, inWait, !inWait, timeout, error.Out());
    if (!success && error != nullptr)
        KyShow(error);
    return success;
}

bool RunService(KyDictionaryRef inEntry)
{
    const auto bundleID = DictionaryValue<KyStringRef>(inEntry, kKyServiceBundleIdentifierKey);
    PX_REQUIRE(bundleID != NULL, "exception_HandleCommandProcessEvent_NoID", false);
    const KyStringRef name = GetServicesPasteboardName();
    PX_REQUIRE(name != NULL, "exception_HandleCommandProcessEvent_NoServicesPasteboardName", false);
    Ref<PasteboardRef> pasteboard;
    ScrapRef scrap = nullptr;
    PX_REQUIRE(PasteboardCreate(name, pasteboard.Out()) == noErr,
        "exception_HandleCommandProcessEvent_CantRetainMyPasteboard", false);
    PX_REQUIRE(PasteboardClear(pasteboard) == noErr, "exception_HandleCommandProcessEvent_CantClearPasteboard", false);
    PX_REQUIRE(GetScrapByName(name, kScrapClearNamedScrap, &scrap) == noErr,
        "exception_HandleCommandProcessEvent_CantRetainMyScrap", false);

    ServiceTypes types;
    PX_REQUIRE(CopyTargetCopyAndPasteTypes(GetUserFocusEventTarget(), types) == noErr,
        "exception_HandleCommandProcessEvent_CantGetClientCopyPasteTypes", false);
    PX_CHECK_MESSAGE(DoesServiceSupportTargetTypes(inEntry, types), "DoesServiceSupportTargetTypes( entry, types )",
        "The service takes none of the focus's types; the focus is asked to handle the selection all the same.");
    if (DictionaryValue<KyArrayRef>(inEntry, kKyServiceSendTypesKey) != nullptr) {
        PX_REQUIRE(SendToFocus(kEventServiceCopy, pasteboard, scrap) == noErr,
            "exception_HandleCommandProcessEvent_CantPutDataOnPasteboard", false);
    }
    PX_REQUIRE(
        OpenConnectionToServiceBundle(bundleID, inEntry), "exception_HandleCommandProcessEvent_HelperNotReady", false);

    const bool wait = CompatibleTypes(types.pasteTypes, DictionaryValue<KyArrayRef>(inEntry, kKyServiceReturnTypesKey));
    return AskProvider(bundleID, inEntry, wait) && (!wait || PasteResult(pasteboard));
}

/// Returns what went wrong, or null.
KyStringRef PerformForRequester(KyStringRef inMessage, KyStringRef inPasteboardName, KyStringRef inUserData)
{
    const KyStringRef noPasteboard = KYSTR("Can't find named pasteboard");
    Ref<PasteboardRef> pasteboard;
    ScrapRef scrap = nullptr;
    PX_REQUIRE(PasteboardCreate(inPasteboardName, pasteboard.Out()) == noErr,
        "exception_ServicesControllerCallback_NoPasteboard", noPasteboard);
    PX_REQUIRE(GetScrapByName(inPasteboardName, kScrapGetNamedScrap, &scrap) == noErr,
        "exception_ServicesControllerCallback_NoScrap", noPasteboard);
    PX_REQUIRE(SendToFocus(kEventServicePerform, pasteboard, scrap, inMessage, inUserData) == noErr,
        "exception_ServicesControllerCallback_CopyServicesData", kNotHandledText);
    return nullptr;
}

Boolean ServicesControllerCallback(KyStringRef, KyStringRef inMessage, KyStringRef inPasteboardName,
    KyStringRef inUserData, Boolean inActivate, KyStringRef* outError)
{
    KyStringRef error = kUnknownErrorText;
    try {
        error = PerformForRequester(inMessage, inPasteboardName, inUserData);
    } catch (const std::bad_alloc&) {
        // The registry's callback must not throw; the requester hears that something went wrong.
    }
    if (error == nullptr && inActivate)
        TPSSetFrontProcess(&kThisProcess);
    if (error != nullptr && outError != nullptr) {
        *outError = KyStringCreateCopy(nullptr, error);
        KyShow(error);
    }
    return error == nullptr;
}

}

OSStatus CopyTargetCopyAndPasteTypes(EventTargetRef inTarget, ServiceTypes& outTypes)
{
    if (inTarget == nullptr)
        return eventNotHandledErr;
    const auto copyTypes = MakeMutableArray();
    const auto pasteTypes = MakeMutableArray();
    if (copyTypes == nullptr || pasteTypes == nullptr)
        return kybaseUnknownErr;
    PX_PROPAGATE(MakeRequest(kEventServiceGetTypes)
                     .With(kEventParamServiceCopyTypes, copyTypes)
                     .With(kEventParamServicePasteTypes, pasteTypes)
                     .Send(inTarget));
    outTypes = { copyTypes, pasteTypes };
    return noErr;
}

OSStatus HandleServicesCommandEvent(EventRef inEvent)
{
    const auto command = GetParam<PxCommand>(inEvent, kEventParamDirectObject);
    PX_REQUIRE(command.has_value(), "exception_HandleCommandProcessEvent_NoPxCommand", eventNotHandledErr);
    // Held, as the menu may be rebuilt while the provider starts.
    const auto entry = Retained(GetServiceEntry(GetMenuData(command->menu.menuRef), command->menu.menuItemIndex));
    return entry != nullptr && RunService(entry) ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}

void RegisterForServices()
{
    const KyTypeRef services = KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), kKyServicesKey);
    if (KyCast<KyArrayRef>(services) != nullptr && KyServiceControllerGetRegisteredProvider(nullptr) == nullptr)
        KyServiceControllerRegisterProvider(nullptr, ServicesControllerCallback);
}
