// The Services menu: built from the registry's entries, and enabled by the types that the user focus handles.

#include "Events/EventOwners.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/System/Services.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/ManagedSession.h"

#include <Platform/KyBundle.h>
#include <Platform/KyNotificationCenter.h>
#include <Plexa/Application.h>
#include <Plexa/ServiceEvents.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/UserFocus.h>

namespace {

#define kDefaultLocalization KYSTR("default")
#define kServiceStandardKey KYSTR("ServiceStandard")

/// The item's place in the list of entries. An index, unlike a reference, is safe in a copy of the item.
constexpr OSType kMenuServicesProperty = 'serv';

constexpr OSType kEventClassServicesMenu = 'svmn';
constexpr UInt32 kEventServiceRebuild = 100;
constexpr OSStatus kNoServicesErr = -4960;

constexpr EventTypeSpec kEvents[] = { { kEventClassMenu, kEventMenuEnableItems },
    { kEventClassCommand, kEventCommandProcess } };
constexpr EventTypeSpec kRootMenuEvents[] = { { kEventClassMenu, kEventMenuPopulate },
    { kEventClassServicesMenu, kEventServiceRebuild } };
constexpr EventTypeSpec kKivManagerEvents[] = { { kEventClassKivManager, kEventKivManagerChanged } };

constexpr std::string_view kStandardTypes[] = { "BzPICTPboardType", "BzStringPboardType", "BzTIFFPboardType",
    "BzRTFPboardType" };

constexpr std::pair<std::string_view, std::string_view> kTypeMap[] = {
    { "TEXT", "BzStringPboardType" },
    { "utxt", "BzStringPboardType" },
    { "PICT", "BzPICTPboardType" },
    { "TIFF", "BzTIFFPboardType" },
    { "furl", "BzFilenamesPboardType" },
    { "RTF ", "BzRTFPboardType" },
    { "PDF ", "BzPDFPboardType" },
    { "styl", "BzRTFPboardType" },
    { "UTXT", "BzRTFPboardType" },
    { "ustl", "BzRTFPboardType" },
};

MenuData* sServicesMenu = nullptr;

/// The entries that the menu was built from; null until it is.
Ref<KyArrayRef>& Entries()
{
    static Immortal<Ref<KyArrayRef>> sEntries;
    return *sEntries;
}

OSStatus ServicesHandleMenuEvent(EventHandlerCallRef, EventRef inEvent, void* inMenu);

KyStringRef LocalizedValue(KyDictionaryRef inEntry, KyStringRef inKey)
{
    const auto values = DictionaryValue<KyDictionaryRef>(inEntry, inKey);
    const auto names = MakeMutableArray();
    for (const KyTypeRef name : KeysOfDictionary(values)) {
        if (!KyEqual(name, kDefaultLocalization))
            KyArrayAppendValue(names, name);
    }
    // The default stands first, as the first is what serves when the user wants none of the others.
    KyArrayInsertValueAtIndex(names, 0, kDefaultLocalization);
    const auto preferred = Adopted(KyBundleCopyPreferredLocalizationsFromArray(names));
    const auto ranked = ValuesOfArray(preferred);
    const KyStringRef value = !ranked.empty() ? DictionaryValue<KyStringRef>(values, ranked.front()) : nullptr;
    return value != nullptr ? value : DictionaryValue<KyStringRef>(values, kDefaultLocalization);
}

Ref<KyArrayRef> MenuPathOf(KyDictionaryRef inEntry)
{
    const KyStringRef path = LocalizedValue(inEntry, kKyServiceMenuItemKey);
    return Adopted(path != nullptr ? KyStringCreateArrayBySeparatingStrings(nullptr, path, KYSTR("/")) : nullptr);
}

UInt8 ModifiersOfKey(KyStringRef inKey)
{
    const UniChar character = KyStringGetCharacterAtIndex(inKey, 0);
    return character >= 'A' && character <= 'Z' ? kMenuShiftModifier : kMenuNoModifiers;
}

bool IsProviderDenied(KyDictionaryRef inEntry)
{
    const auto bundleID = DictionaryValue<KyStringRef>(inEntry, kKyServiceBundleIdentifierKey);
    return bundleID != nullptr && KivManagerIsBundleIDRestricted(bundleID);
}

bool IsServiceStandardType(KyDictionaryRef inEntry)
{
    const auto types = MakeMutableArray();
    for (const std::string_view type : kStandardTypes)
        KyArrayAppendValue(types, MakeString(type));
    return DoesServiceSupportTargetTypes(inEntry, { types, types });
}

/// A standard service stays in sight while it cannot be used. An entry that does not say counts as one.
bool IsStandardService(KyDictionaryRef inEntry)
{
    const auto standard = DictionaryValue<KyBooleanRef>(inEntry, kServiceStandardKey);
    return standard == nullptr || KyBooleanGetValue(standard);
}

/// A copy of a registry entry that says whether the service is a standard one; null when memory is too short.
Ref<KyDictionaryRef> CopyEntryWithStandardness(KyDictionaryRef inEntry)
{
    const auto copy = Adopted(KyDictionaryCreateMutableCopy(nullptr, KyDictionaryGetCount(inEntry) + 1, inEntry));
    if (copy == nullptr
        || StoreValue(copy, kServiceStandardKey, BooleanObject(IsServiceStandardType(inEntry))) != noErr)
        return nullptr;
    return copy;
}

void SetUpServiceItem(MenuData* ioMenu, MenuItemIndex inItem, KyDictionaryRef inEntry)
{
    const auto keys = DictionaryValue<KyDictionaryRef>(inEntry, kKyServiceKeyEquivalentKey);
    // The item keeps its key in the application's encoding. A character that has no form there, or that memory is too
    // short to convert, gives the item no key.
    std::optional<UniChar> key;
    if (const auto text = DictionaryValue<KyStringRef>(keys, kDefaultLocalization);
        !IsNullOrEmpty(text) && CommandKeyOf(KyStringGetCharacterAtIndex(text, 0), key) == noErr && key) {
        _SetMenuItemCommandKey(ioMenu, inItem, false, *key);
        _SetMenuItemModifiers(ioMenu, inItem, ModifiersOfKey(text));
    }
    SetItemVisible(ioMenu, inItem, !IsProviderDenied(inEntry));
}

OSStatus AttachSubmenu(MenuData* ioMenu, MenuItemIndex inItem)
{
    Ref<MenuData> submenu;
    PX_PROPAGATE(_CreateNewMenu(0, 0, submenu.Out()));
    PX_VERIFY(InstallToolboxHandler(_GetMenuEventTarget(submenu), ServicesHandleMenuEvent, kEvents, submenu));
    return _SetMenuItemHierarchicalMenu(ioMenu, inItem, submenu);
}

/// Finds or inserts the item for each name of the path in turn, keeping every menu sorted.
OSStatus InsertMenuPathInMenu(
    MenuData* ioMenu, std::span<const KyTypeRef> inPath, KyDictionaryRef inEntry, KyIndex inEntryIndex)
{
    const auto name = KyCast<KyStringRef>(inPath.front());
    const bool isLeaf = inPath.size() == 1;
    MenuItemIndex item = 1;
    KyComparisonResult order = kKyCompareGreaterThan;
    while (item <= ioMenu->GetItemCount()
        && (order = CompareMenuNames(name, CopyItemText(ioMenu, item))) == kKyCompareGreaterThan)
        ++item;
    if (order != kKyCompareEqualTo) {
        PX_PROPAGATE(InsertMenuItemTextWithKyString(ioMenu->GetMenuRef(), name, item - 1, 0, kServicesCommand));
        if (isLeaf)
            SetUpServiceItem(ioMenu, item, inEntry);
        else
            PX_PROPAGATE(AttachSubmenu(ioMenu, item));
    }
    if (isLeaf)
        return SetMenuValue(ioMenu, item, kMenuServicesProperty, inEntryIndex);
    MenuData* submenu = _GetMenuItemHierarchicalMenu(ioMenu, item);
    return submenu != nullptr ? InsertMenuPathInMenu(submenu, inPath.subspan(1), inEntry, inEntryIndex)
                              : menuItemNotFoundErr;
}

/// The menu keeps its own copies of the entries, each with the standardness that enabling its item asks for.
void ConstructServicesMenu()
{
    const auto registered = Adopted(KyServiceControllerCopyServicesEntries());
    if (registered == nullptr)
        return;
    const Ref<KyMutableArrayRef> entries = MakeMutableArray();
    PX_REQUIRE(entries != nullptr, "exception_ConstructServicesMenu_CouldntCopyEntries");
    Entries() = entries;
    for (const KyTypeRef value : ValuesOfArray(registered)) {
        const auto registeredEntry = KyCast<KyDictionaryRef>(value);
        const Ref<KyArrayRef> path = MenuPathOf(registeredEntry);
        const auto names = ValuesOfArray(path);
        if (names.empty())
            continue;
        const Ref<KyDictionaryRef> entry = CopyEntryWithStandardness(registeredEntry);
        const KyIndex index = KyArrayGetCount(entries);
        if (PX_CHECK(entry != nullptr && AppendValue(entries, entry)))
            PX_VERIFY(InsertMenuPathInMenu(sServicesMenu, names, entry, index));
    }
}

void RemoveServicesItemsFromMenu(MenuData* ioMenu)
{
    for (const MenuItemIndex item : ItemsOf(ioMenu)) {
        if (MenuData* submenu = _GetMenuItemHierarchicalMenu(ioMenu, item))
            RemoveServicesItemsFromMenu(submenu);
    }
    if (ioMenu->GetItemCount() != 0)
        _DeleteMenuItems(ioMenu, 1, ioMenu->GetItemCount());
}

void TalvinServicesMenuInfoHasChangedNotification(
    KyNotificationCenterRef, void*, KyStringRef, const void*, KyDictionaryRef)
{
    PX_VERIFY(NewEvent(kEventClassServicesMenu, kEventServiceRebuild).Send(_GetMenuEventTarget(sServicesMenu)));
}

void PopulateServicesMenu()
{
    // Listening first, so that no change is missed.
    static bool sIsListening = false;
    if (!std::exchange(sIsListening, true)) {
        KyNotificationCenterAddObserver(KyNotificationCenterGetDistributedCenter(), sServicesMenu,
            TalvinServicesMenuInfoHasChangedNotification, kKyServiceControllerServicesChangedNotification, nullptr,
            kKyNotificationSuspensionBehaviorCoalesce);
    }
    ConstructServicesMenu();
}

void EnableServicesItems(MenuData* ioMenu)
{
    ServiceTypes types;
    if (ioMenu->GetItemCount() != 0)
        CopyTargetCopyAndPasteTypes(GetUserFocusEventTarget(), types);
    for (const MenuItemIndex item : ItemsOf(ioMenu)) {
        const KyDictionaryRef entry = GetServiceEntry(ioMenu, item);
        if (entry == nullptr)
            continue;
        // A service of an application that the managed session denies stays out of use, whatever the focus offers.
        const bool supported = !IsProviderDenied(entry) && DoesServiceSupportTargetTypes(entry, types);
        SetMenuItemEnableState(ioMenu, item, supported);
        if (supported || !IsStandardService(entry))
            SetItemVisible(ioMenu, item, supported);
    }
}

void UpdateServicesMenuItemVisibility(MenuData* ioMenu)
{
    for (const MenuItemIndex item : ItemsOf(ioMenu)) {
        if (const KyDictionaryRef entry = GetServiceEntry(ioMenu, item))
            SetItemVisible(ioMenu, item, !IsProviderDenied(entry));
        else if (MenuData* submenu = _GetMenuItemHierarchicalMenu(ioMenu, item))
            UpdateServicesMenuItemVisibility(submenu);
    }
}

OSStatus ServicesHandleMenuEvent(EventHandlerCallRef, EventRef inEvent, void* inMenu)
{
    const Ref<MenuData> menu = Retained(static_cast<MenuData*>(inMenu));
    switch (GetEventClass(inEvent)) {
    case kEventClassCommand:
        // A submenu's command climbs through its parents; the service must not be tried at each.
        if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).menu.menuRef != menu->GetMenuRef())
            return eventNotHandledErr;
        return HandleServicesCommandEvent(inEvent);
    case kEventClassKivManager: UpdateServicesMenuItemVisibility(menu); return eventNotHandledErr;
    case kEventClassServicesMenu:
        RemoveServicesItemsFromMenu(menu);
        Entries().Reset();
        return noErr;
    }
    PX_REQUIRE_AS(GetEventClass(inEvent) == kEventClassMenu, "Unknown event class in ServicesHandleMenuEvent", nullptr,
        OSStatus { eventNotHandledErr });
    if (GetEventKind(inEvent) == kEventMenuPopulate) {
        if (!IsServicesMenuConstructed() && !IsForCommandSearch(inEvent))
            PopulateServicesMenu();
        return noErr;
    }
    if (!IsServicesMenuConstructed())
        return eventNotHandledErr;
    EnableServicesItems(menu);
    return noErr;
}

/// Null for a service without a key. An entry that memory cuts short throws, so that no list is handed out without
/// it or its parts.
Ref<KyDictionaryRef> CreateCommandKeyEntryForServicesEntry(KyDictionaryRef inEntry)
{
    const KyStringRef key = LocalizedValue(inEntry, kKyServiceKeyEquivalentKey);
    if (IsNullOrEmpty(key))
        return nullptr;
    const auto upperCase = Adopted(KyStringCreateMutableCopy(nullptr, 0, key));
    if (upperCase != nullptr)
        KyStringUppercase(upperCase, nullptr);
    const auto result = MakeMutableDictionary();
    StoreOrThrow(result, kPxServicesMenuCharCode, upperCase);
    StoreOrThrow(result, kPxServicesMenuKeyModifiers, MakeNumber(static_cast<SInt8>(ModifiersOfKey(key))));
    if (const auto provider = DictionaryValue<KyStringRef>(inEntry, kKyServicePortNameKey))
        StoreOrThrow(result, kPxServicesMenuProviderName, provider);
    if (const KyStringRef path = LocalizedValue(inEntry, kKyServiceMenuItemKey)) {
        const auto components = Adopted(KyStringCreateArrayBySeparatingStrings(nullptr, path, KYSTR("/")));
        if (components == nullptr)
            throw std::bad_alloc();
        if (const auto names = ValuesOfArray(components); !names.empty())
            StoreOrThrow(result, kPxServicesMenuItemName, names.back());
    }
    return result;
}

}

bool DoesServiceSupportTargetTypes(KyDictionaryRef inEntry, const ServiceTypes& inTypes)
{
    return CompatibleTypes(inTypes.copyTypes, DictionaryValue<KyArrayRef>(inEntry, kKyServiceSendTypesKey))
        || CompatibleTypes(inTypes.pasteTypes, DictionaryValue<KyArrayRef>(inEntry, kKyServiceReturnTypesKey));
}

MenuRef GetServicesMenu()
try {
    if (sServicesMenu == nullptr && _CreateNewMenu(0, 0, &sServicesMenu) == noErr) {
        const EventTargetRef target = _GetMenuEventTarget(sServicesMenu);
        EventHandlerRef handler = nullptr;
        PX_VERIFY(InstallToolboxHandler(target, ServicesHandleMenuEvent, kEvents, sServicesMenu, &handler));
        PX_VERIFY(AddEventTypesToHandler(handler, std::size(kRootMenuEvents), kRootMenuEvents));
        PX_VERIFY(InstallToolboxHandler(
            GetApplicationEventTarget(), ServicesHandleMenuEvent, kKivManagerEvents, sServicesMenu));
    }
    return MenuRefOf(sServicesMenu);
}
PX_CATCH(nullptr)

bool IsServicesMenuConstructed()
{
    return Entries() != nullptr;
}

KyDictionaryRef GetServiceEntry(MenuData* inMenu, MenuItemIndex inItem)
{
    const auto index = inMenu != nullptr && inItem <= inMenu->GetItemCount()
        ? GetMenuValue<KyIndex>(inMenu, inItem, kMenuServicesProperty)
        : std::nullopt;
    if (!index || !IsServicesMenuConstructed() || *index >= KyArrayGetCount(Entries()))
        return nullptr;
    return KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(Entries(), *index));
}

bool CompatibleTypes(KyArrayRef inTargetTypes, KyArrayRef inServiceTypes)
{
    const auto isOffered = [=](KyTypeRef inType) {
        return inServiceTypes != nullptr && KyArrayContainsValue(inServiceTypes, WholeRange(inServiceTypes), inType);
    };
    return std::ranges::any_of(ValuesOfArray(inTargetTypes), [&](KyTypeRef inType) {
        const auto* mapping = std::ranges::find(
            kTypeMap, ToStdString(KyCast<KyStringRef>(inType)), [](const auto& inRow) { return inRow.first; });
        return isOffered(inType) || (mapping != std::end(kTypeMap) && isOffered(MakeString(mapping->second)));
    });
}

OSStatus CopyServicesMenuCommandKeys(KyArrayRef* outCommandKeys)
try {
    PX_REQUIRE(outCommandKeys != NULL, "InvalidParam", paramErr);
    const auto entries = Adopted(KyServiceControllerCopyServicesEntries());
    PX_REQUIRE(entries != NULL, "CantCopyServicesArray", kNoServicesErr);
    auto keys = MakeMutableArray();
    PX_REQUIRE(keys != nullptr, "CantCreateArray", kybaseUnknownErr);
    // A short list is no answer.
    for (const KyTypeRef entry : ValuesOfArray(entries)) {
        if (const auto key = CreateCommandKeyEntryForServicesEntry(KyCast<KyDictionaryRef>(entry)))
            AppendOrThrow(keys, key);
    }
    *outCommandKeys = keys.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

KyStringRef CreateTypeStringWithOSType(OSType inType)
try {
    return MakeString({ FourCharText(inType).chars, sizeof(inType) }, kKyStringEncodingRoman).Leak();
}
PX_CATCH(nullptr)
