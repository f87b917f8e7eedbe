// The toolbar object: the model behind a window's toolbar, its items, mode, size and saved configuration.
#pragma once

#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/ToolbarPrivate.h>

#include <memory>

class PxToolbarItem;
class ItemAdmission;

class PxToolbar : public PxObject {
public:
    /// A new toolbar with a count of 1, or null when memory is exhausted.
    static PxToolbar* Create(KyStringRef inIdentifier, OptionBits inAttributes);
    /// The toolbar of a reference, or null when it is none.
    static PxToolbar* FromRef(PxObjectRef inRef) { return FindObject<PxToolbar>(inRef); }
    ~PxToolbar() override;

    PxToolbarRef GetRef() const { return GetEncodedRef(); }
    /// What an item keeps of the toolbar it is in: it expires with the toolbar.
    std::shared_ptr<PxToolbar* const> GetLink() const { return fLink; }

    KyStringRef CopyDescription() override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    KyMutableArrayRef GetItems();
    KyIndex GetItemCount();
    PxToolbarItem* GetItemAtIndex(KyIndex inIndex);
    KyArrayRef CopyItems();
    KyArrayRef CopyItemIdentifiers();
    KyStringRef CopyIdentifier() const;
    KyStringRef GetIdentifier() const { return fIdentifier; }
    OptionBits GetAttributes() const { return fAttributes; }
    void ChangeAttributes(OptionBits inSet, OptionBits inClear) { fAttributes = (fAttributes | inSet) & ~inClear; }
    bool AutoSavesConfiguration() const { return (fAttributes & kPxToolbarAttrAutoSavesConfig) != 0; }

    PxObject* GetDelegate() const { return fDelegate; }
    void SetDelegate(PxObject* inDelegate) { fDelegate = inDelegate; }

    PxToolbarDisplayMode GetDisplayMode() const { return fDisplayMode; }
    PxToolbarDisplaySize GetDisplaySize() const { return fDisplaySize; }
    void SetDisplayMode(PxToolbarDisplayMode inMode);
    void SetDisplaySize(PxToolbarDisplaySize inSize);
    PxToolbarDisplayMode GetNextDisplayMode() const;
    PxToolbarDisplayMode GetPreviousDisplayMode() const;
    /// Step through the combinations of display size and mode, each as one multiple change.
    void SwitchToNextSizeAndDisplayMode();
    void SwitchToPreviousSizeAndDisplayMode();

    void InsertItem(PxToolbarItem* inItem, KyIndex inIndex);
    void AppendItem(PxToolbarItem* inItem);
    OSStatus RemoveItemAtIndex(KyIndex inIndex);
    void MoveItem(KyIndex inFrom, KyIndex inTo);
    void SetCurrentItemsToItemIdentifiers(KyArrayRef inIdentifiers);
    void ResetToDefaultItems();
    bool IsItemAllowed(PxToolbarItem* inItem);
    PxToolbarItem* GetFirstMatchingItem(PxToolbarItem* inItem);
    static PxToolbarItem* GetFirstMatchingItem(KyArrayRef inItems, PxToolbarItem* inItem);

    /// Items with a count of 1 for the caller, or null.
    PxToolbarItemRef CreateItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData);
    PxToolbarItemRef CreateItemFromDrag(DragRef inDrag);
    static PxToolbarItemRef CreateStandardItemWithIdentifier(KyStringRef inIdentifier);
    void AppendNewItemFromConfig(KyTypeRef inEntry, ItemAdmission& ioAdmission);
    void InsertItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData, KyIndex inIndex);
    void AppendItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData);

    /// New arrays for the caller, or null.
    KyArrayRef CopyDefaultItemIdentifiers() { return CopyIdentifiersOfRequest(kPxToolbarEventDefaultIdentifiers); }
    KyArrayRef CopyAllowedItemIdentifiers() { return CopyIdentifiersOfRequest(kPxToolbarEventAllowedIdentifiers); }
    KyArrayRef CopySelectableItemIdentifiers()
    {
        return CopyIdentifiersOfRequest(kPxToolbarEventSelectableIdentifiers);
    }

    void Notify(UInt32 inKind);
    void NotifyItemAdded(PxToolbarItem* inItem, KyIndex inIndex);
    void NotifyItemRemoved(PxToolbarItem* inItem);
    void SuppressNotifications() { ++fNotificationSuppressLevel; }
    void AllowNotifications() { --fNotificationSuppressLevel; }
    bool AreNotificationsAllowed() const { return fNotificationSuppressLevel == 0; }

    void WindowWillShowToolbar() { LoadFromDefaultsIfNecessary(); }
    void WindowDidHideToolbar() { }

    // The configuration kept in the preferences
    void LoadFromDefaultsIfNecessary();
    void SaveConfiguration();
    void SaveConfigurationUsingName(KyStringRef inName);
    bool SetConfigurationUsingName(KyStringRef inName);
    OSStatus SetConfigurationWithDictionary(KyDictionaryRef inConfig);
    KyMutableDictionaryRef CopyConfigurationAsDictionary();
    KyMutableArrayRef CopyItemIdentifiersForConfig();

private:
    explicit PxToolbar(PxObjectRef inRef);
    OSStatus Initialize(KyStringRef inIdentifier, OptionBits inAttributes);
    KyArrayRef CopyIdentifiersOfRequest(UInt32 inKind);
    void SwitchTo(PxToolbarDisplayMode inMode, PxToolbarDisplaySize inSize);
    void LinkItem(PxToolbarItem* inItem, KyIndex inIndex);
    /// Puts an admitted item into the list and links it; false when it was refused.
    bool PlaceItem(PxToolbarItem* inItem, KyIndex inIndex);

    OSType fSignature = 'tbar';
    PxToolbarDisplayMode fDisplayMode = kPxToolbarDisplayModeIconAndLabel;
    PxToolbarDisplaySize fDisplaySize = kPxToolbarDisplaySizeNormal;
    Ref<KyStringRef> fIdentifier;
    Ref<KyMutableArrayRef> fItems;
    PxObject* fDelegate = nullptr;
    OptionBits fAttributes = 0;
    bool fInitialConfigurationDone = false;
    SInt32 fNotificationSuppressLevel = 0;
    const std::shared_ptr<PxToolbar* const> fLink;
};
