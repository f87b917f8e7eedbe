// The toolbar object: its item list, display mode and size, the delegate's requests and its notifications.

#include "Toolbar/PxToolbar.h"
#include "Support/Report.h"

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbarItem.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/KyBundle.h>
#include <Plexa/UserFocus.h>

#include <unordered_map>
#include <unordered_set>

namespace {

/// The list retains its items but compares them by identity.
const KyArrayCallBacks kItemArrayCallBacks = { 0, kKyTypeArrayCallBacks.retain, kKyTypeArrayCallBacks.release,
    kKyTypeArrayCallBacks.copyDescription, nullptr };

// Names the strings table in which LocalizedString looks up the label and help keys passed to it.
const KyStringRef kStringTable = KYSTR("Toolbar");

Ref<KyStringRef> LocalizedString(KyStringRef inKey)
{
    // Adopted takes over the count that the Copy call hands out, so no release is needed here or
    // in the callers.
    return Adopted(KyBundleCopyLocalizedString(PlexkitGetBundle(), inKey, nullptr, kStringTable));
}

/// An identifier and its configuration data, from either form of a list entry.
struct ConfigEntry {
    // Both references are borrowed from the list entry, so a ConfigEntry is good only while that
    // entry is alive.
    KyStringRef identifier = nullptr;
    KyTypeRef data = nullptr;
};

// Tries the plain string form first, then the dictionary form. A dictionary without a string under
// the identifier key counts as no entry, whereas missing data is accepted and comes out as null.
std::optional<ConfigEntry> ReadConfigEntry(KyTypeRef inEntry)
{
    if (const KyStringRef identifier = KyCast<KyStringRef>(inEntry))
        return ConfigEntry { identifier, nullptr };
    const KyDictionaryRef entry = KyCast<KyDictionaryRef>(inEntry);
    if (entry == nullptr)
        return std::nullopt;
    const KyStringRef identifier = DictionaryValue<KyStringRef>(entry, kPxToolbarItemIdentifierKey);
    if (identifier == nullptr)
        return std::nullopt;
    return ConfigEntry { identifier, KyDictionaryGetValue(entry, kPxToolbarItemDataKey) };
}

// Hashing and comparing go by content, so two separate string objects with the same text find one
// map entry. The two functors must agree on what makes strings equal, or look-ups would miss.
struct HashOfString {
    size_t operator()(KyStringRef inString) const { return KyHash(inString); }
};
struct EqualStrings {
    bool operator()(KyStringRef inA, KyStringRef inB) const { return KyEqual(inA, inB); }
};

}

/// The admission rule over a list that is made whole: the items placed so far, and the first of each identifier, so
/// that admitting an item is a look-up and not a walk of the list. A handler that changes the list meanwhile makes it
/// read the list again.
class ItemAdmission {
public:
    bool Allows(PxToolbar& inToolbar, PxToolbarItem* inItem)
    {
        // The remembered count and last item stand for the state of the list. Say two items were
        // placed and a handler then removed one: the list has 1 against the remembered 2, so it is
        // read again. The test for a count above zero keeps an empty list from being asked for
        // index -1.
        if (inToolbar.GetItemCount() != fCount || (fCount > 0 && inToolbar.GetItemAtIndex(fCount - 1) != fLast))
            Reread(inToolbar);
        // One object can't stand in the list twice, whatever its attributes say.
        if (fItems.contains(inItem))
            return false;
        // The item already in the list decides by its own attribute whether another with its
        // identifier may follow; the attributes of the new item are not asked.
        const auto first = fFirsts.find(inItem->GetIdentifier());
        return first == fFirsts.end() || (first->second->GetAttributes() & kPxToolbarItemAttrDuplicatesAllowed) != 0;
    }

    /// Notes an item that was placed at the end of the list.
    void Placed(PxToolbarItem* inItem)
    {
        Add(inItem);
        // Moving the count along with the list spares the next call of Allows a reread.
        ++fCount;
    }

private:
    void Reread(PxToolbar& inToolbar)
    {
        fItems.clear();
        fFirsts.clear();
        fCount = inToolbar.GetItemCount();
        for (KyIndex index = 0; index < fCount; ++index)
            Add(inToolbar.GetItemAtIndex(index));
    }

    void Add(PxToolbarItem* inItem)
    {
        // Set before the null test, so that an empty slot at the end still matches what Allows
        // reads from the list.
        fLast = inItem;
        if (inItem == nullptr)
            return;
        fItems.insert(inItem);
        // emplace leaves an existing entry alone, so the map keeps the first item of an identifier
        // when later duplicates are added.
        if (inItem->GetIdentifier() != nullptr)
            fFirsts.emplace(inItem->GetIdentifier(), inItem);
    }

    KyIndex fCount = 0;
    PxToolbarItem* fLast = nullptr;
    // The pointers here and the keys below are not retained; they rest on the list, which retains
    // its items.
    std::unordered_set<const PxToolbarItem*> fItems;
    std::unordered_map<KyStringRef, PxToolbarItem*, HashOfString, EqualStrings> fFirsts;
};

namespace {

// The new item belongs to the caller. A null label key leaves the label unset, for callers that
// set it themselves.
PxToolbarItemRef MakeItem(KyStringRef inIdentifier, OptionBits inAttributes, KyStringRef inLabelKey)
{
    PxToolbarItemRef item = nullptr;
    if (PxToolbarItemCreate(inIdentifier, inAttributes, &item) != noErr || item == nullptr)
        return nullptr;
    if (inLabelKey != nullptr)
        PxToolbarItem::FromRef(item)->SetLabel(LocalizedString(inLabelKey));
    return item;
}

PxToolbarItemRef MakePanelItem(
    KyStringRef inIdentifier, KyStringRef inLabelKey, MenuCommand inCommand, KyStringRef inImageName)
{
    // No label key goes in here, since the label is set below together with the command and the
    // image.
    PxToolbarItemRef item = MakeItem(inIdentifier, 0, nullptr);
    if (item == nullptr)
        return nullptr;
    if (const auto image = Adopted(PlexkitGetFrameworkImage(inImageName, KYSTR("png")))) {
        PxToolbarItem* const object = PxToolbarItem::FromRef(item);
        object->SetLabel(LocalizedString(inLabelKey));
        object->SetCommandID(inCommand);
        object->SetImage(image);
    }
    return item;
}

PxToolbarItemRef MakeCustomizeItem()
{
    PxToolbarItemRef item = MakeItem(kPxToolbarCustomizeIdentifier, 0, nullptr);
    if (item == nullptr)
        return nullptr;
    PxToolbarItem* const object = PxToolbarItem::FromRef(item);
    Ref<IconRef> icon;
    // The icon is optional: when it can't be had, the item still gets its label, help text and
    // command.
    if (GetIconRef(kOnSystemDisk, kSystemIconsCreator, kToolbarCustomizeIcon, icon.Out()) == noErr)
        object->SetIcon(icon);
    object->SetLabel(LocalizedString(KYSTR("Customize")));
    object->SetHelpText(
        LocalizedString(KYSTR("customize help (short)")), LocalizedString(KYSTR("customize help (long)")));
    object->SetCommandID(kPxCommandCustomizeToolbar);
    return item;
}

const char* DisplayModeName(PxToolbarDisplayMode inMode)
{
    switch (inMode) {
    case kPxToolbarDisplayModeIconAndLabel: return "kPxToolbarDisplayModeIconAndLabel";
    case kPxToolbarDisplayModeIconOnly: return "kPxToolbarDisplayModeIconOnly";
    case kPxToolbarDisplayModeLabelOnly: return "kPxToolbarDisplayModeLabelOnly";
    // An unknown mode gives an empty string and not null, because the result goes straight to a %s
    // in the debug log.
    default: return "";
    }
}

const char* DisplaySizeName(PxToolbarDisplaySize inSize)
{
    switch (inSize) {
    case kPxToolbarDisplaySizeNormal: return "kPxToolbarDisplaySizeNormal";
    case kPxToolbarDisplaySizeSmall: return "kPxToolbarDisplaySizeSmall";
    default: return "";
    }
}

}

// The toolbar starts as its own delegate, so requests for items and identifiers go to its own
// event target until SetDelegate names another object.
PxToolbar::PxToolbar(PxObjectRef inRef)
    : PxObject(inRef)
    , fDelegate(this)
    , fLink(std::make_shared<PxToolbar* const>(this))
{
}

PxToolbar::~PxToolbar() = default;

PxToolbar* PxToolbar::Create(KyStringRef inIdentifier, OptionBits inAttributes)
{
    // The nothrow form makes a shortage of memory arrive as a null object, which is tested below,
    // and not as an exception.
    const Factory factory = [](PxObjectRef inRef) -> PxObject* { return new (std::nothrow) PxToolbar(inRef); };
    auto* const toolbar = static_cast<PxToolbar*>(MakeWithRef(factory, nullptr));
    // Initialize can fail, which a constructor could not report, so it runs as a second step. On
    // failure the one reference from creation is given up and the caller sees null.
    if (toolbar != nullptr && toolbar->Initialize(inIdentifier, inAttributes) != noErr) {
        toolbar->Release();
        return nullptr;
    }
    return toolbar;
}

OSStatus PxToolbar::Initialize(KyStringRef inIdentifier, OptionBits inAttributes)
{
    fIdentifier = Adopted(KyStringCreateCopy(nullptr, inIdentifier));
    // A toolbar without its identifier would save and find its configuration under none, and answer copies of none.
    PX_REQUIRE(fIdentifier != nullptr || inIdentifier == nullptr, "CantCopyIdentifier", memFullErr);
    fAttributes = inAttributes;
    return noErr;
}

KyStringRef PxToolbar::CopyDescription()
{
    return CopyIdentifier();
}

KyStringRef PxToolbar::CopyIdentifier() const
{
    return KyStringCreateCopy(nullptr, fIdentifier);
}

void PxToolbar::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The enclosing braces end both sections before the base class writes its own part, so
        // that part is not nested under the items.
        const PxDebugLog::Section section(ioLog, "PxToolbar");
        ioLog.WriteProperty("Signature", "%4.4s", FourCharText(fSignature).chars);
        ioLog.WriteProperty("RefCount", "%lu", static_cast<unsigned long>(GetRetainCount()));
        ioLog.WriteProperty("Display Mode", "%s", DisplayModeName(fDisplayMode));
        ioLog.WriteProperty("Display Size", "%s", DisplaySizeName(fDisplaySize));
        ioLog.WriteProperty("Identifier", "%s", ToStdString(fIdentifier, kKyStringEncodingASCII).c_str());
        ioLog.WriteProperty(
            "Target", "0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetEventTarget())));
        ioLog.WriteProperty("Delegate", "0x%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(fDelegate)));
        const PxDebugLog::Section items(ioLog, "Items");
        for (KyIndex i = 0; i < GetItemCount(); ++i) {
            PxToolbarItem* const item = GetItemAtIndex(i);
            ioLog.Write("%p %s\n", static_cast<void*>(item->GetRef()),
                ToStdString(item->GetIdentifier(), kKyStringEncodingASCII).c_str());
        }
    }
    PxObject::PrintDebugInfo(ioLog);
}

// The list is made on first use, so callers get an empty array for a toolbar without items. The
// array stays the toolbar's own and is not to be released by them.
KyMutableArrayRef PxToolbar::GetItems()
{
    if (fItems == nullptr)
        fItems = Adopted(KyArrayCreateMutable(nullptr, 0, &kItemArrayCallBacks));
    PX_CHECK(fItems != nullptr);
    return fItems;
}

KyIndex PxToolbar::GetItemCount()
{
    return KyArrayGetCount(GetItems());
}

// The item is borrowed from the list; a caller that removes it and goes on using it must retain it
// first, as RemoveItemAtIndex and MoveItem do. There is no range check here, so the index must lie
// between 0 and the count less 1.
PxToolbarItem* PxToolbar::GetItemAtIndex(KyIndex inIndex)
{
    return PxToolbarItem::FromRef(
        static_cast<PxObjectRef>(const_cast<void*>(KyArrayGetValueAtIndex(GetItems(), inIndex))));
}

KyArrayRef PxToolbar::CopyItems()
{
    // Unlike GetItems, this brings in the stored configuration first if that is still due, so the
    // caller sees the settled list. The copy does not follow later changes.
    LoadFromDefaultsIfNecessary();
    return KyArrayCreateCopy(nullptr, GetItems());
}

KyArrayRef PxToolbar::CopyItemIdentifiers()
{
    const auto identifiers = MakeMutableArray();
    for (KyIndex i = 0; i < GetItemCount(); ++i)
        KyArrayAppendValue(identifiers, Adopted(KyStringCreateCopy(nullptr, GetItemAtIndex(i)->GetIdentifier())));
    // The local reference is const and can't be leaked itself. A second Ref takes a count of its
    // own and passes that one to the caller, while the local one gives up its own at the end.
    return Ref<KyMutableArrayRef>(identifiers).Leak();
}

void PxToolbar::SetDisplayMode(PxToolbarDisplayMode inMode)
{
    // The default value is resolved before the comparison, so asking for the default while icons
    // and labels are shown already changes nothing and sends no event.
    const PxToolbarDisplayMode mode =
        inMode == kPxToolbarDisplayModeDefault ? kPxToolbarDisplayModeIconAndLabel : inMode;
    if (mode == fDisplayMode)
        return;
    // Loading comes before the assignment, so that the mode asked for is the one that stands when
    // the event goes out and the configuration is saved.
    LoadFromDefaultsIfNecessary();
    fDisplayMode = mode;
    Notify(kPxToolbarEventDisplayModeChanged);
    SaveConfiguration();
}

void PxToolbar::SetDisplaySize(PxToolbarDisplaySize inSize)
{
    // Resolved first, as in SetDisplayMode, so the field holds a concrete size and not the default
    // marker.
    const PxToolbarDisplaySize size = inSize == kPxToolbarDisplaySizeDefault ? kPxToolbarDisplaySizeNormal : inSize;
    if (size == fDisplaySize)
        return;
    LoadFromDefaultsIfNecessary();
    fDisplaySize = size;
    Notify(kPxToolbarEventDisplaySizeChanged);
    SaveConfiguration();
}

PxToolbarDisplayMode PxToolbar::GetNextDisplayMode() const
{
    // The remainder is 0 for the label-only mode, the highest one, which makes the result wrap to
    // 1; any lower mode gives itself plus 1.
    return fDisplayMode % kPxToolbarDisplayModeLabelOnly + 1;
}

PxToolbarDisplayMode PxToolbar::GetPreviousDisplayMode() const
{
    // Computed as a signed number so that a mode of 0 would give -1 and fail the test below. Mode
    // 1 gives 0 and wraps round to label only.
    const auto previous = static_cast<SInt32>(fDisplayMode) - 1;
    return previous > 0 ? static_cast<PxToolbarDisplayMode>(previous) : kPxToolbarDisplayModeLabelOnly;
}

void PxToolbar::SwitchToNextSizeAndDisplayMode()
{
    // Size changes faster than mode: mode 1 normal goes to mode 1 small, then to mode 2 normal.
    // Label only at small size wraps to mode 1 normal. The previous step walks the same ring
    // backwards.
    if (fDisplaySize == kPxToolbarDisplaySizeNormal)
        SwitchTo(fDisplayMode, kPxToolbarDisplaySizeSmall);
    else
        SwitchTo(GetNextDisplayMode(), kPxToolbarDisplaySizeNormal);
}

void PxToolbar::SwitchToPreviousSizeAndDisplayMode()
{
    if (fDisplaySize == kPxToolbarDisplaySizeSmall)
        SwitchTo(fDisplayMode, kPxToolbarDisplaySizeNormal);
    else
        SwitchTo(GetPreviousDisplayMode(), kPxToolbarDisplaySizeSmall);
}

void PxToolbar::SwitchTo(PxToolbarDisplayMode inMode, PxToolbarDisplaySize inSize)
{
    // The begin and end events bracket the two setters, so a listener can put off its work until
    // both are through. A setter whose value is unchanged returns early, so a step may bring one
    // change event between them or two.
    Notify(kPxToolbarEventBeginMultiChange);
    SetDisplayMode(inMode);
    SetDisplaySize(inSize);
    Notify(kPxToolbarEventEndMultiChange);
}

bool PxToolbar::IsItemAllowed(PxToolbarItem* inItem)
{
    const KyMutableArrayRef items = GetItems();
    // The list compares by identity, so this finds the very same object, which is refused even if
    // it allows duplicates.
    if (KyArrayGetFirstIndexOfValue(items, WholeRange(items), inItem->GetRef()) >= 0)
        return false;
    const PxToolbarItem* const match = GetFirstMatchingItem(inItem);
    // The first equal item in the list decides, by its own attribute, whether the new one may join
    // it.
    return match == nullptr || (match->GetAttributes() & kPxToolbarItemAttrDuplicatesAllowed) != 0;
}

PxToolbarItem* PxToolbar::GetFirstMatchingItem(PxToolbarItem* inItem)
{
    return GetFirstMatchingItem(GetItems(), inItem);
}

PxToolbarItem* PxToolbar::GetFirstMatchingItem(KyArrayRef inItems, PxToolbarItem* inItem)
{
    // Equality is left to the item's IsEqual, and null entries are passed over. The static form
    // takes any array of item references, not just the toolbar's own list.
    for (KyTypeRef value : ValuesOfArray(inItems)) {
        PxToolbarItem* const item = PxToolbarItem::FromRef(static_cast<PxObjectRef>(const_cast<void*>(value)));
        if (item != nullptr && item->IsEqual(inItem))
            return item;
    }
    return nullptr;
}

bool PxToolbar::PlaceItem(PxToolbarItem* inItem, KyIndex inIndex)
{
    // Set before the admission test, so a refused item marks the configuration as done as well.
    fInitialConfigurationDone = true;
    if (!IsItemAllowed(inItem))
        return false;
    LinkItem(inItem, inIndex);
    return true;
}

// Makes no admission test and sends nothing. Callers must have admitted the item already, through
// IsItemAllowed or an ItemAdmission.
void PxToolbar::LinkItem(PxToolbarItem* inItem, KyIndex inIndex)
{
    KyArrayInsertValueAtIndex(GetItems(), inIndex, inItem->GetRef());
    inItem->SetToolbar(this);
}

void PxToolbar::AppendItem(PxToolbarItem* inItem)
{
    // While notifications are suppressed the item still enters the list, but neither the event nor
    // the save follows; that is left to whoever suppressed them.
    if (!PlaceItem(inItem, GetItemCount()) || !AreNotificationsAllowed())
        return;
    // The count has grown by now: with three items before, the new one was placed at index 3, the
    // count is 4, and 3 is reported.
    NotifyItemAdded(inItem, GetItemCount() - 1);
    SaveConfiguration();
}

void PxToolbar::InsertItem(PxToolbarItem* inItem, KyIndex inIndex)
{
    // An index past the end means append: 9 in a list of three becomes 3. An index equal to the
    // count goes on below and also ends up last.
    if (inIndex > GetItemCount())
        return AppendItem(inItem);
    if (!PlaceItem(inItem, inIndex) || !AreNotificationsAllowed())
        return;
    NotifyItemAdded(inItem, inIndex);
    SaveConfiguration();
}

OSStatus PxToolbar::RemoveItemAtIndex(KyIndex inIndex)
{
    const KyIndex count = GetItemCount();
    // An empty list answers noErr for whatever index is given; paramErr is kept for a bad index
    // into a list that has items.
    if (count == 0)
        return noErr;
    PX_REQUIRE(inIndex >= 0 && inIndex < count, "BadIndex", paramErr);
    // Removal drops the list's reference, which may be the last one. This one keeps the item alive
    // until the event that names it has been sent.
    const Ref<PxObject> item = Retained(static_cast<PxObject*>(GetItemAtIndex(inIndex)));
    KyArrayRemoveValueAtIndex(GetItems(), inIndex);
    NotifyItemRemoved(static_cast<PxToolbarItem*>(item.Get()));
    SaveConfiguration();
    return noErr;
}

void PxToolbar::MoveItem(KyIndex inFrom, KyIndex inTo)
{
    const Ref<PxObject> item = Retained(static_cast<PxObject*>(GetItemAtIndex(inFrom)));
    KyArrayRemoveValueAtIndex(GetItems(), inFrom);
    // inTo counts in the list after the removal, so it is the item's final index. Moving 0 to 2 in
    // A B C D leaves B C D, then gives B C A D. The item stays linked to this toolbar, so LinkItem
    // isn't needed.
    KyArrayInsertValueAtIndex(GetItems(), inTo, item->GetEncodedRef());
    SaveConfiguration();
    Notify(kPxToolbarEventLayoutChanged);
}

void PxToolbar::SetCurrentItemsToItemIdentifiers(KyArrayRef inIdentifiers)
{
    fInitialConfigurationDone = true;
    // Replacing the whole range with no values empties the list; no removal events are sent for
    // the old items.
    KyArrayReplaceValues(GetItems(), WholeRange(GetItems()), nullptr, 0);
    // Listeners get a single layout event at the end in place of one event per item.
    SuppressNotifications();
    // The list may be one that a handler changes while the items are made.
    const Ref<KyArrayRef> entries = Adopted(KyArrayCreateCopy(nullptr, inIdentifiers));
    // Starts out empty, which matches the list just cleared, and lives for this one rebuild.
    ItemAdmission admission;
    for (KyTypeRef entry : ValuesOfArray(entries))
        AppendNewItemFromConfig(entry, admission);
    AllowNotifications();
    // Suppression is a counter, so an outer caller may still hold it. Then both the event and the
    // save are left out here.
    if (!AreNotificationsAllowed())
        return;
    Notify(kPxToolbarEventLayoutChanged);
    SaveConfiguration();
}

void PxToolbar::AppendNewItemFromConfig(KyTypeRef inEntry, ItemAdmission& ioAdmission)
{
    const auto entry = ReadConfigEntry(inEntry);
    if (!PX_CHECK_MESSAGE(
            entry.has_value(), "entry is a string or a dictionary with an identifier", "invalid config data"))
        return;
    // Creating the item may run a delegate's handler, which can change the list. Admission and the
    // insertion index are therefore worked out after this call. Adopted also frees an item that is
    // then refused.
    const auto item = Adopted(CreateItemWithIdentifier(entry->identifier, entry->data));
    PxToolbarItem* const object = PxToolbarItem::FromRef(item);
    if (object == nullptr || !ioAdmission.Allows(*this, object))
        return;
    // Notifications are suppressed while the list is made, so placing the item is the whole of appending it.
    fInitialConfigurationDone = true;
    LinkItem(object, GetItemCount());
    ioAdmission.Placed(object);
}

void PxToolbar::InsertItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData, KyIndex inIndex)
{
    // The list takes its own reference on insertion, and the one from creation is dropped at the
    // end of the method. An identifier that yields no item leaves the toolbar as it was.
    const auto item = Adopted(CreateItemWithIdentifier(inIdentifier, inConfigData));
    if (PxToolbarItem* const object = PxToolbarItem::FromRef(item))
        InsertItem(object, inIndex);
}

void PxToolbar::AppendItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData)
{
    const auto item = Adopted(CreateItemWithIdentifier(inIdentifier, inConfigData));
    if (PxToolbarItem* const object = PxToolbarItem::FromRef(item))
        AppendItem(object);
}

void PxToolbar::ResetToDefaultItems()
{
    // The delegate is asked for the default identifiers, and the result replaces the current list
    // through the same path as any other set.
    const auto defaults = Adopted(CopyDefaultItemIdentifiers());
    SetCurrentItemsToItemIdentifiers(defaults);
}

PxToolbarItemRef PxToolbar::CreateItemWithIdentifier(KyStringRef inIdentifier, KyTypeRef inConfigData)
{
    PxToolbarItemRef item = nullptr;
    // The delegate is asked first, so it can supply its own item even for a standard identifier.
    if (fDelegate != nullptr) {
        NewEvent event(kEventClassToolbar, kPxToolbarEventCreateItem);
        event.With(kEventParamToolbar, typePxToolbarRef, GetRef())
            .With(kEventParamToolbarItemIdentifier, typeKyStringRef, inIdentifier)
            .WithIf(inConfigData != nullptr, kEventParamToolbarItemConfigData, typeKyTypeRef, inConfigData);
        if (event.Send(fDelegate->GetEventTarget(), kEventTargetDontPropagate) == noErr)
            ReadParam(event, kEventParamToolbarItem, typePxToolbarItemRef, item);
    }
    // The standard items step in when there is no delegate, when it does not handle the event, or
    // when it answers without an item. They take no configuration data.
    return item != nullptr ? item : CreateStandardItemWithIdentifier(inIdentifier);
}

PxToolbarItemRef PxToolbar::CreateItemFromDrag(DragRef inDrag)
{
    // There is no standard item to fall back on for a drag, so without a delegate, or if it
    // declines, the result is null.
    if (fDelegate == nullptr)
        return nullptr;
    NewEvent event(kEventClassToolbar, kPxToolbarEventCreateItemFromDrag);
    event.With(kEventParamDragRef, typeDragRef, inDrag);
    PxToolbarItemRef item = nullptr;
    if (event.Send(fDelegate->GetEventTarget(), kEventTargetDontPropagate) == noErr)
        ReadParam(event, kEventParamToolbarItem, typePxToolbarItemRef, item);
    return item;
}

PxToolbarItemRef PxToolbar::CreateStandardItemWithIdentifier(KyStringRef inIdentifier)
{
    // Spacers may occur many times in one toolbar, hence the duplicates attribute. The print,
    // fonts and customise items are made with attributes of 0, so a second one is refused.
    constexpr OptionBits kSpacerAttributes = kPxToolbarItemAttrDuplicatesAllowed | kPxToolbarItemAttrSeparator;
    const struct {
        KyStringRef identifier;
        KyStringRef labelKey;
    } kSpacers[] = {
        { kPxToolbarSeparatorIdentifier, KYSTR("Separator") },
        { kPxToolbarSpaceIdentifier, KYSTR("Space") },
        { kPxToolbarFlexibleSpaceIdentifier, KYSTR("Flexible Space") },
    };
    // Tested ahead of the comparisons, which need a real string.
    if (inIdentifier == nullptr)
        return nullptr;
    for (const auto& spacer : kSpacers) {
        if (KyEqual(inIdentifier, spacer.identifier))
            return MakeItem(spacer.identifier, kSpacerAttributes, spacer.labelKey);
    }
    if (KyEqual(inIdentifier, kPxToolbarPrintItemIdentifier))
        return MakePanelItem(inIdentifier, KYSTR("Print"), kPxCommandPrint, KYSTR("PrintPanel"));
    if (KyEqual(inIdentifier, kPxToolbarFontsItemIdentifier))
        return MakePanelItem(inIdentifier, KYSTR("Fonts"), kPxCommandShowHideFontPanel, KYSTR("FontPanel"));
    if (KyEqual(inIdentifier, kPxToolbarCustomizeIdentifier))
        return MakeCustomizeItem();
    return nullptr;
}

// The delegate answers by filling the mutable array sent with the event. The status of the send is
// not looked at, so a request nobody answers gives an empty array; null means no delegate or no
// array.
KyArrayRef PxToolbar::CopyIdentifiersOfRequest(UInt32 inKind)
{
    PX_REQUIRE(fDelegate != nullptr, "NoDelegate", static_cast<KyArrayRef>(nullptr));
    auto identifiers = MakeMutableArray();
    PX_REQUIRE(identifiers != nullptr, "CantMakeArray", static_cast<KyArrayRef>(nullptr));
    NewEvent(kEventClassToolbar, inKind)
        .With(kEventParamToolbar, typePxToolbarRef, GetRef())
        .With(kEventParamMutableArray, typeKyMutableArrayRef, identifiers.Get())
        .Send(fDelegate->GetEventTarget(), kEventTargetDontPropagate);
    return identifiers.Leak();
}

void PxToolbar::Notify(UInt32 inKind)
{
    // A handler may release the last outside reference to the toolbar. This one keeps the object
    // alive until the event has been delivered.
    const Ref<PxObject> self = Retained(static_cast<PxObject*>(this));
    NewEvent(kEventClassToolbar, inKind).With(kEventParamToolbar, typePxToolbarRef, GetRef()).Notify(GetEventTarget());
}

void PxToolbar::NotifyItemAdded(PxToolbarItem* inItem, KyIndex inIndex)
{
    const Ref<PxObject> self = Retained(static_cast<PxObject*>(this));
    NewEvent(kEventClassToolbar, kPxToolbarEventItemAdded)
        .With(kEventParamToolbar, typePxToolbarRef, GetRef())
        .With(kEventParamToolbarItem, typePxToolbarItemRef, inItem->GetRef())
        .With(kEventParamIndex, typeKyIndex, inIndex)
        .Notify(GetEventTarget());
}

// The item has left the list by the time this is called, so the caller must hold a reference to it
// across the call.
void PxToolbar::NotifyItemRemoved(PxToolbarItem* inItem)
{
    const Ref<PxObject> self = Retained(static_cast<PxObject*>(this));
    NewEvent(kEventClassToolbar, kPxToolbarEventItemRemoved)
        .With(kEventParamToolbar, typePxToolbarRef, GetRef())
        .With(kEventParamToolbarItem, typePxToolbarItemRef, inItem->GetRef())
        .Notify(GetEventTarget());
}
