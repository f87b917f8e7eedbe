// The restrictions of a managed session, and the notifications of their changes.

#include "ToolboxUtils/Process/ManagedSession.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Files.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KySet.h>
#include <Platform/LaunchServices.h>
#include <Platform/Pasteboard.h>
#include <Plexa/Application.h>
#include <Plexa/SystemEvents.h>

namespace {

#define kKivManagerAppAccessKey KYSTR("orvel.applicationaccess")
#define kSimplifiedModeFlavor KYSTR("orvel.kivos.plexa.bool")

struct ApplicationAccess {
    Ref<KyArrayRef> denyList;
    bool internalDriveOnly;
    Ref<KyDictionaryRef> accessList;
};

std::optional<ApplicationAccess>& CachedAccess()
{
    static Immortal<std::optional<ApplicationAccess>> sAccess;
    return *sAccess;
}

/// The domains registered for change notifications; null while memory is too short to make the set.
KyMutableSetRef RegisteredDomains()
{
    static std::atomic<KyMutableSetRef> sRegisteredItems;
    return KeptOnceFound(
        sRegisteredItems, [] { return KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks); }, KyRelease);
}

const ApplicationAccess& GetApplicationAccess()
{
    if (!CachedAccess()) {
        PX_VERIFY_AS(KivManagerRegisterForNotification(kKivManagerAppAccessKey),
            "KivManagerRegisterForNotification( kKivManagerAppAccessKey ) == 0 ");
        const auto copy = [](KyStringRef inKey) { return KyPreferencesCopyAppValue(inKey, kKivManagerAppAccessKey); };
        CachedAccess() = ApplicationAccess { AdoptedAs<KyArrayRef>(copy(KYSTR("DenyList"))),
            AdoptedAs<KyBooleanRef>(copy(KYSTR("OpenItemInternalDrive"))) == kKyBooleanTrue,
            AdoptedAs<KyDictionaryRef>(copy(KYSTR("AccessList"))) };
    }
    return *CachedAccess();
}

bool IsOnNetworkVolume(KyStringRef inBundleID)
{
    FSRef application {};
    FSCatalogInfo info {};
    GetVolParmsInfoBuffer volume {};
    return LqFindApplicationForInfo(kLqUnknownCreator, inBundleID, nullptr, &application, nullptr) == noErr
        && FSGetCatalogInfo(&application, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) == noErr
        && FSGetVolumeParms(info.volume, &volume, sizeof(volume)) == noErr && volume.vMServerAdr != 0;
}

std::optional<bool> ReadPublishedMode(PasteboardRef inPasteboard)
{
    PasteboardSynchronize(inPasteboard);
    PasteboardItemID item = nullptr;
    Ref<KyDataRef> data;
    if (PasteboardGetItemIdentifier(inPasteboard, 1, &item) != noErr
        || PasteboardCopyItemFlavorData(inPasteboard, item, kSimplifiedModeFlavor, data.Out()) != noErr)
        return std::nullopt;
    return BigEndianReader(BytesOfData(data)).Read<UInt8>() != 0;
}

OSStatus PublishMode(PasteboardRef inPasteboard, Boolean inEnabled)
{
    const auto data = MakeData(&inEnabled, sizeof(inEnabled));
    PX_REQUIRE(data != NULL, "CantCreateData", memFullErr);
    PX_TRY(PasteboardClear(inPasteboard), "CantClearPasteboard");
    PX_TRY(PasteboardPutItemFlavor(inPasteboard, reinterpret_cast<PasteboardItemID>(1), kSimplifiedModeFlavor, data,
               kPasteboardFlavorNoFlags),
        "CantPutDataOnPasteboard");
    PasteboardSynchronize(inPasteboard);
    return noErr;
}

bool DecideSimplifiedMode()
{
    // Kept, so that what this process publishes stays for the others.
    static PasteboardRef sPasteboard = nullptr;
    if (PX_VERIFY(PasteboardCreate(KYSTR("orvel.kivos.plexa.kivmanager"), &sPasteboard), "CantCreatePasteboard")
        != noErr)
        return false;
    if (const auto published = ReadPublishedMode(sPasteboard))
        return *published;

    const auto level = AdoptedAs<KyStringRef>(KyPreferencesCopyAppValue(KYSTR("InterfaceLevel"), kTilloProcessID));
    const bool enabled =
        level != nullptr && KyStringCompare(level, KYSTR("simple"), kKyCompareCaseInsensitive) == kKyCompareEqualTo;
    PublishMode(sPasteboard, enabled);
    return enabled;
}

void KivManagerNotificationProc(KyNotificationCenterRef, void*, KyStringRef, const void*, KyDictionaryRef inUserInfo)
{
    if (inUserInfo == nullptr)
        return;
    const KyIndex count = KyDictionaryGetCount(inUserInfo);
    PX_REQUIRE(count > 0, "KivManagerNotificationProc_NoDomainsToSync");

    const KyMutableSetRef registered = RegisteredDomains();
    bool isOfInterest = false;
    for (const KyTypeRef domain : KeysOfDictionary(inUserInfo)) {
        if (registered != nullptr && KySetContainsValue(registered, domain)) {
            KyPreferencesAppSynchronize(static_cast<KyStringRef>(domain));
            isOfInterest = true;
        }
    }
    if (KyDictionaryContainsKey(inUserInfo, kKivManagerAppAccessKey))
        CachedAccess().reset();
    if (!isOfInterest)
        return;
    NewEvent changed(kEventClassKivManager, kEventKivManagerChanged);
    PX_VERIFY(
        changed.With(kEventParamDirectObject, inUserInfo).Status(), "KivManagerNotificationProc_CantSetParameter");
    changed.Send(GetApplicationEventTarget());
}

}

bool KivManagerIsSessionManaged()
{
    return _KyPreferencesIsManaged();
}

bool KivManagerIsBundleIDRestricted(KyStringRef inBundleID)
{
    const ApplicationAccess& access = GetApplicationAccess();
    if (access.denyList != nullptr && KyArrayContainsValue(access.denyList, WholeRange(access.denyList), inBundleID))
        return true;
    if (access.internalDriveOnly && IsOnNetworkVolume(inBundleID))
        return true;
    return access.accessList != nullptr && !KyDictionaryContainsKey(access.accessList, inBundleID);
}

bool KivManagerIsTilloForKidsEnabled()
{
    static const bool sEnabled = DecideSimplifiedMode();
    return sEnabled;
}

bool KivManagerAreMultipleSessionsEnabled()
{
    return TBGetBooleanPref(KYSTR("MultipleSessionEnabled"), false);
}

OSStatus KivManagerRegisterForNotification(KyStringRef inDomain)
try {
    const KyMutableSetRef registered = RegisteredDomains();
    PX_REQUIRE_AS(registered != nullptr, "sRegisteredItems", "KivManagerRegister_CantCreateKySet", kybaseUnknownErr);
    if (KySetContainsValue(registered, inDomain))
        return noErr;
    const KyNotificationCenterRef center = KyNotificationCenterGetDistributedCenter();
    const KyStringRef observer = KYSTR("orvel.plexa.kivmanagerobserver");
    const KyStringRef changed = KYSTR("orvel.vesk.ManagedPreferencesChanged");
    // The domain joins the set only once it is observed, and the set taking it is checked, so that a registration
    // memory is too short for is made whole by the next rather than skipped by it for good.
    PX_REQUIRE_AS(KyNotificationCenterAddObserver(center, observer, KivManagerNotificationProc, changed, inDomain,
                      kKyNotificationSuspensionBehaviorCoalesce),
        "KyNotificationCenterAddObserver", "KivManagerRegister_CantObserve", OSStatus { memFullErr });
    KySetAddValue(registered, inDomain);
    if (!KySetContainsValue(registered, inDomain)) [[unlikely]] {
        KyNotificationCenterRemoveObserver(center, observer, changed, inDomain);
        PX_REPORT("KySetContainsValue(sRegisteredItems, inDomain)", "KivManagerRegister_CantAddToKySet", memFullErr);
        return memFullErr;
    }
    return noErr;
}
PX_CATCH(memFullErr)
