// Registering observers, and finding those of a notification.

#include "Accessibility/NotificationRegistry.h"

#include "Accessibility/Elements.h"
#include "Events/Application/PxApplication.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <cinttypes>
#include <cstdio>
#include <unordered_map>

namespace {

// Keeps a table of client registrations, filed under the object they watch, and posts each
// notification to the clients whose registration fits it. The client library's callbacks add and
// remove registrations; the notify functions all end in Notify, which drops what nobody needs to
// hear and then serves the source's observers, followed by the application's. The source decides
// who hears, while the target is the element they are told about. An object's death must be
// announced here, because the table is keyed by the object's reference.
struct AXRegistrant {
    AccessibleRecord element;
    Ref<KyStringRef> notification;
    Ref<KyTypeRef> clientID;

    // Leaves out the object, which is the registry's key and so already matched, and the client,
    // which callers compare where it matters.
    bool Observes(const AccessibleRecord& inElement, KyStringRef inNotification) const
    {
        return element.identifier == inElement.identifier
            && element.additionalIdentifier == inElement.additionalIdentifier && KyEqual(notification, inNotification);
    }
};

using AXRegistry = std::unordered_map<PxObjectRef, std::vector<AXRegistrant>>;

AXRegistry& Registry()
{
    // Not on the heap: an object that dies while memory runs out still looks here.
    static Immortal<AXRegistry> sRegistry;
    return *sRegistry;
}

bool ShowsNotifications()
{
    // Read once, at the first call; a later change of the variable has no effect.
    static const bool sShows = PlexkitGetEnvironmentVariable(KYSTR("PlexkitShowAccessibilityNotifications")) != 0;
    return sShows;
}

// No data stands for the application, with both identifiers 0. The status of reading the data is
// not handed on, so a caller that needs a live object has to look it up itself, as adding an
// observer does.
AccessibleRecord ObservedBy(KyDataRef inElementData)
{
    AccessibleRecord record;
    if (inElementData == nullptr)
        record.object = PxApplication::GetApplication();
    else
        PX_VERIFY(AXUIElementDataGetPxObjectAndIdentifiers(
            inElementData, &record.object, &record.identifier, &record.additionalIdentifier));
    return record;
}

void NotifyObserversOf(const AccessibleRecord& inSource, KyStringRef inNotification, const AccessibleRecord& inTarget)
{
    const auto found = Registry().find(inSource.object);
    if (found == Registry().end())
        return;
    for (const AXRegistrant& registrant : found->second) {
        if (!registrant.Observes(inSource, inNotification))
            continue;
        if (ShowsNotifications()) {
            std::fprintf(stderr, "AXRegistry: Notifying client 0x%" PRIXPTR " of ",
                reinterpret_cast<uintptr_t>(registrant.clientID.Get()));
            KyShow(inNotification);
        }
        // Made anew for each matching client and released at the end of the turn.
        const auto target = Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
            inTarget.object, inTarget.identifier, inTarget.additionalIdentifier));
        _AXUIElementPostNotification(registrant.clientID, inNotification, target);
    }
}

void Show(KyStringRef inNotification, const AccessibleRecord& inSource, const AccessibleRecord& inTarget)
{
    const bool isOneObject = inSource.object == inTarget.object;
    std::fprintf(stderr, "AXNotificationPxObjectNotify%s: 0x%08" PRIXPTR ", ID: 0x%016" PRIX64 " 0x%016" PRIX64,
        isOneObject ? " PxObject" : ": SourceObj", reinterpret_cast<uintptr_t>(inSource.object), inSource.identifier,
        inSource.additionalIdentifier);
    if (!isOneObject) {
        std::fprintf(stderr, ", TargetObj: 0x%08" PRIXPTR ", ID: 0x%016" PRIX64 ", AID: 0x%016" PRIX64,
            reinterpret_cast<uintptr_t>(inTarget.object), inTarget.identifier, inTarget.additionalIdentifier);
    }
    std::fputs(", Str: ", stderr);
    KyShow(inNotification);
}

void Notify(KyStringRef inNotification, const AccessibleRecord& inSource, const AccessibleRecord& inTarget)
{
    // The cheap way out for a process that nobody observes. It depends on objects without
    // registrants having no entry in the registry.
    if (Registry().empty() && !ShowsNotifications())
        return;
    // A target that Find does not know is still announced; a known one is held back when it says
    // that accessibility ignores it.
    const PxObject* target = PxObject::Find(inTarget.object);
    if (inNotification == nullptr || inTarget.object == nullptr
        || (target != nullptr && target->IsAccessibilityIgnored()))
        return;
    NotifyObserversOf(inSource, inNotification, inTarget);
    // The application's observers hear of other objects too, if they registered with both
    // identifiers 0. A change in identifier 3 of a button goes to those of the button with 3, then
    // to those of the application. When the source is the application itself, the first call has
    // served it, and a second would tell its clients twice.
    if (const PxObjectRef application = PxApplication::GetApplication(); inSource.object != application)
        NotifyObserversOf({ application }, inNotification, inTarget);
    if (ShowsNotifications())
        Show(inNotification, inSource, inTarget);
}

}

// The client library calls these through its table of C functions: memory that runs out is memFullErr.

AXError TalvinAddObserverCallback(
    KyDataRef inElementData, OSType, KyTypeRef inClientID, KyStringRef inNotification, void*)
try {
    const AccessibleRecord element = ObservedBy(inElementData);
    // A registration for an object that is already gone would never be cleared by its death.
    PX_REQUIRE(PxObject::Find(element.object) != nullptr, "InvalidPxObjectRef", kAXErrorInvalidUIElement);
    std::vector<AXRegistrant>& registrants = Registry()[element.object];
    const auto isSame = [&](const AXRegistrant& inOld) {
        return inOld.Observes(element, inNotification) && KyEqual(inOld.clientID, inClientID);
    };
    // The same client may register again for another notification or identifier; a repeat of all
    // of them together is refused.
    PX_REQUIRE(std::ranges::none_of(registrants, isSame), "ClientAlreadyInList", kAXErrorNotificationAlreadyRegistered);
    // A copy, so that a mutable string the client changes later cannot alter what it registered
    // for.
    auto copy = Adopted(KyStringCreateCopy(nullptr, inNotification));
    PX_REQUIRE(copy != nullptr, "CantCreateList", memFullErr);
    registrants.push_back({ element, std::move(copy), Retained(inClientID) });
    return noErr;
}
PX_CATCH(memFullErr)

AXError TalvinRemoveObserverCallback(
    KyDataRef inElementData, OSType, KyTypeRef inClientID, KyStringRef inNotification, void*)
try {
    const AccessibleRecord element = ObservedBy(inElementData);
    const auto observes = [&](const AXRegistrant& inOld) { return inOld.Observes(element, inNotification); };
    const auto found = Registry().find(element.object);
    // Two failures are told apart: nobody observes this notification of the element, or others do
    // but not this client, which is paramErr below.
    PX_REQUIRE(found != Registry().end() && std::ranges::any_of(found->second, observes), "NotSupposedToCreate",
        kAXErrorNotificationNotRegistered);
    const size_t removed = std::erase_if(found->second,
        [&](const AXRegistrant& inOld) { return observes(inOld) && KyEqual(inOld.clientID, inClientID); });
    PX_REQUIRE(removed != 0, "ClientNotInList", paramErr);
    // An empty list left behind would defeat the early return in Notify.
    if (found->second.empty())
        Registry().erase(found);
    return noErr;
}
PX_CATCH(memFullErr)

void TalvinObserverClientDiedCallback(KyTypeRef inClientID, void*)
try {
    // Lists are thinned first and empty entries dropped afterwards, since erasing an entry inside
    // this loop would invalidate its iterator.
    for (auto& [object, registrants] : Registry())
        std::erase_if(registrants, [&](const AXRegistrant& inOld) { return KyEqual(inOld.clientID, inClientID); });
    std::erase_if(Registry(), [](const auto& inEntry) { return inEntry.second.empty(); });
}
PX_CATCH()

void AXNotificationPxObjectDied(PxObjectRef inDeadPxObject)
{
    // Without this, a new object at the same address would inherit the dead one's observers.
    Registry().erase(inDeadPxObject);
}

void AXNotificationPxObjectNotify(KyStringRef inNotification, PxObjectRef inSource, UInt64 inIdentifier)
try {
    Notify(inNotification, { inSource, inIdentifier }, { inSource, inIdentifier });
}
PX_CATCH()

void AXNotificationPxObjectNotifyForObject(KyStringRef inNotification, PxObjectRef inSource, UInt64 inSourceIdentifier,
    PxObjectRef inTarget, UInt64 inTargetIdentifier)
{
    Notify(inNotification, { inSource, inSourceIdentifier }, { inTarget, inTargetIdentifier });
}

void AXNotificationAXUIElementNotifyForAXUIElement(
    KyStringRef inNotification, AXUIElementRef inSource, AXUIElementRef inTarget)
{
    // An element that cannot be read gives a null object. As the target it stops the notification;
    // as the source it matches no registered object, yet the application's observers still hear.
    Notify(inNotification, RecordOfElement(inSource), RecordOfElement(inTarget));
}
