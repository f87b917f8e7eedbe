// A toolbar's configuration in the application's preferences: when it is read and written, and its stored form.

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarItem.h"

#include <Platform/KyPreferences.h>

namespace {

const KyStringRef kDisplayModeKey = KYSTR("TBDisplayMode");
const KyStringRef kDisplaySizeKey = KYSTR("TBDisplaySize");
const KyStringRef kItemsKey = KYSTR("TBItems");

/// No toolbar holds more items than this; a stored list that claims more is not a user's arrangement.
constexpr KyIndex kLargestStoredItemCount = 1000;

Ref<KyStringRef> MakeConfigKey(KyStringRef inName)
{
    return FormatString(KYSTR("PxToolbar Config %@"), inName);
}

/// A stored mode or size outside its range would index the layout's tables out of bounds: it counts as absent.
std::optional<UInt32> StoredValueInRange(KyDictionaryRef inConfig, KyStringRef inKey, UInt32 inLast)
{
    const auto value = NumberValue<SInt32>(KyDictionaryGetValue(inConfig, inKey));
    if (!value || *value < 1 || static_cast<UInt32>(*value) > inLast)
        return std::nullopt;
    return static_cast<UInt32>(*value);
}

/// The item's own configuration data, which the answering handler hands over; false when the request could not be
/// made, since the item's data would then be saved as none.
bool CopyPersistentData(PxToolbarItem* inItem, Ref<KyTypeRef>& outData)
{
    NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventPersistentData);
    KyTypeRef data = nullptr;
    const OSStatus status = request.Send(inItem->GetEventTarget(), kEventTargetDontPropagate);
    if (status == noErr)
        ReadParam(request, kEventParamToolbarItemConfigData, typeKyTypeRef, data);
    outData = Adopted(data);
    return status != memFullErr;
}

/// Sets every value and answers whether the dictionary holds them all: a dictionary that cannot grow keeps fewer, and
/// a configuration saved without a key would lose what it held.
bool SetAllValues(
    KyMutableDictionaryRef ioDictionary, std::initializer_list<std::pair<KyStringRef, KyTypeRef>> inValues)
{
    if (ioDictionary == nullptr)
        return false;
    for (const auto& [key, value] : inValues) {
        if (value == nullptr)
            return false;
        KyDictionarySetValue(ioDictionary, key, value);
    }
    return KyDictionaryGetCount(ioDictionary) == static_cast<KyIndex>(inValues.size());
}

/// The entry that stores one item: its identifier, with its data when it has some. Null when memory ran out.
Ref<KyTypeRef> MakeEntry(PxToolbarItem* inItem)
{
    Ref<KyTypeRef> identifier = Adopted(KyStringCreateCopy(nullptr, inItem->GetIdentifier()));
    Ref<KyTypeRef> data;
    if (identifier == nullptr || !CopyPersistentData(inItem, data))
        return nullptr;
    if (data == nullptr)
        return identifier;
    auto entry = MakeMutableDictionary();
    if (!SetAllValues(entry, { { kPxToolbarItemIdentifierKey, identifier }, { kPxToolbarItemDataKey, data } }))
        return nullptr;
    return Ref<KyTypeRef>(std::move(entry));
}

}

void PxToolbar::LoadFromDefaultsIfNecessary()
{
    if (std::exchange(fInitialConfigurationDone, true))
        return;
    if (AutoSavesConfiguration() && SetConfigurationUsingName(fIdentifier))
        return;
    const auto defaults = Adopted(CopyDefaultItemIdentifiers());
    SetCurrentItemsToItemIdentifiers(defaults);
}

void PxToolbar::SaveConfiguration()
{
    if (AutoSavesConfiguration())
        SaveConfigurationUsingName(fIdentifier);
}

void PxToolbar::SaveConfigurationUsingName(KyStringRef inName)
{
    const auto key = MakeConfigKey(inName);
    const auto config = Adopted(CopyConfigurationAsDictionary());
    if (key != nullptr && config != nullptr)
        KyPreferencesSetAppValue(key, config.Get(), kKyPreferencesCurrentApplication);
}

bool PxToolbar::SetConfigurationUsingName(KyStringRef inName)
{
    const auto key = MakeConfigKey(inName);
    if (key == nullptr)
        return false;
    // Whatever else is stored under the key counts as nothing stored.
    const auto config = AdoptedAs<KyDictionaryRef>(KyPreferencesCopyAppValue(key, kKyPreferencesCurrentApplication));
    return config != nullptr && SetConfigurationWithDictionary(config) == noErr;
}

OSStatus PxToolbar::SetConfigurationWithDictionary(KyDictionaryRef inConfig)
{
    const KyArrayRef items = DictionaryValue<KyArrayRef>(inConfig, kItemsKey);
    // Refused whole, so that the toolbar starts from its defaults.
    PX_REQUIRE_AS(items == nullptr || KyArrayGetCount(items) <= kLargestStoredItemCount,
        "KyArrayGetCount(items) <= 1000", "TooManyStoredItems", OSStatus { paramErr });
    if (const auto mode = StoredValueInRange(inConfig, kDisplayModeKey, kPxToolbarDisplayModeLabelOnly))
        fDisplayMode = *mode;
    if (const auto size = StoredValueInRange(inConfig, kDisplaySizeKey, kPxToolbarDisplaySizeSmall))
        fDisplaySize = *size;
    if (items != nullptr)
        SetCurrentItemsToItemIdentifiers(items);
    return noErr;
}

KyMutableDictionaryRef PxToolbar::CopyConfigurationAsDictionary()
{
    auto config = MakeMutableDictionary();
    const auto items = Adopted(CopyItemIdentifiersForConfig());
    const bool whole = SetAllValues(config,
        { { kDisplayModeKey, MakeNumber(static_cast<SInt32>(fDisplayMode)) },
            { kDisplaySizeKey, MakeNumber(static_cast<SInt32>(fDisplaySize)) }, { kItemsKey, items.Get() } });
    PX_REQUIRE(whole, "CantMakeDictionary", static_cast<KyMutableDictionaryRef>(nullptr));
    return config.Leak();
}

KyMutableArrayRef PxToolbar::CopyItemIdentifiersForConfig()
{
    auto entries = MakeMutableArray();
    if (entries == nullptr)
        return nullptr;
    // A list that lacks an item would replace the user's arrangement with less of it.
    const Ref<KyArrayRef> items = Adopted(KyArrayCreateCopy(nullptr, GetItems()));
    if (items == nullptr)
        return nullptr;
    for (KyTypeRef value : ValuesOfArray(items)) {
        PxToolbarItem* const item = PxToolbarItem::FromRef(static_cast<PxObjectRef>(const_cast<void*>(value)));
        if (item == nullptr)
            continue;
        const auto entry = MakeEntry(item);
        if (entry == nullptr || !AppendValue(entries, entry))
            return nullptr;
    }
    return entries.Leak();
}
