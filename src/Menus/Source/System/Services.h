// What the Services menu and the running of a service ask of each other.
#pragma once

#include "Menus/Source/System/StandardMenus.h"
#include "Support/KyValues.h"

#include <Platform/KyServiceController.h>

/// The types that a target can give and take.
struct ServiceTypes {
    Ref<KyArrayRef> copyTypes;
    Ref<KyArrayRef> pasteTypes;
};

/// A failure leaves the types as they were.
OSStatus CopyTargetCopyAndPasteTypes(EventTargetRef inTarget, ServiceTypes& outTypes);

/// Either array may be null.
bool CompatibleTypes(KyArrayRef inTargetTypes, KyArrayRef inServiceTypes);

/// Whether the service can take what the target gives, or give what it takes.
bool DoesServiceSupportTargetTypes(KyDictionaryRef inEntry, const ServiceTypes& inTypes);

/// Whether the menu holds the registry's services, as it does from its first population to the next change of them.
bool IsServicesMenuConstructed();

/// The entry of a service's item, borrowed; null for any other item.
KyDictionaryRef GetServiceEntry(MenuData* inMenu, MenuItemIndex inItem);

OSStatus HandleServicesCommandEvent(EventRef inEvent);
