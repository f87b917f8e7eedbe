// Reading and writing many values of an item through one record.
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

namespace {

// The position of a name is the number of its flag's bit, as UsableFields counts them: text is bit
// 0, mark bit 1. A new flag needs its name at the matching place, or reports name the wrong field.
constexpr const char* kFieldNames[] = { "text", "mark", "cmdKey", "cmdKeyGlyph", "cmdKeyModifiers", "style", "enabled",
    "iconEnabled", "iconID", "iconHandle", "cmdID", "encoding", "submenuID", "submenuHandle", "fontID", "refcon",
    "attr", "kyText", "properties", "indent", "cmdVirtualKey" };
// What a menu title, addressed as item 0, can have. The rest, such as marks, keys and icons,
// exists for real items only.
constexpr UInt32 kTitleFields = kMenuItemDataText | kMenuItemDataEnabled | kMenuItemDataRefcon | kMenuItemDataAttributes
    | kMenuItemDataKyString | kMenuItemDataProperties;

/// The fields that are asked for and exist. Those that the menu itself lacks are reported.
UInt32 UsableFields(MenuItemDataFlags inWanted, MenuItemIndex inItem, const char* inComplaint)
{
    // Unknown bits are dropped without a report.
    const auto wanted = static_cast<UInt32>(inWanted & kMenuItemDataAllData);
    // The test for item 0 stands in the loop condition, so nothing is reported for a real item.
    for (size_t bit = 0; inItem == 0 && bit < std::size(kFieldNames); ++bit) {
        // Picks out one unusable field per pass. Asking a title for text and mark reports "mark"
        // at bit 1, and the function then returns text alone.
        if ((wanted & ~kTitleFields) >> bit & 1)
            PX_CHECK_MESSAGE(
                false, "item != 0", (std::string(inComplaint) + kFieldNames[bit] + " for menu title").c_str());
    }
    return inItem != 0 ? wanted : wanted & kTitleFields;
}

// Menus and items number their attribute bits separately, so each word needs its own mask: 0x7FF
// for the menu, 0x7FFFFFF for an item. The library's own bits never reach the caller.
MenuItemAttributes PublicAttributes(MenuData* inMenu, MenuItemIndex inItem)
{
    return inItem != 0 ? CleanItemAttributes(GetMenuItemSystemAttributes(inMenu, inItem))
                       : CleanMenuAttributes(inMenu->GetAttributes());
}

// Gives the text in one or both forms and clears the flag of a form that isn't given.
void CopyTexts(MenuData* inMenu, MenuItemIndex inItem, UInt32& ioFields, MenuItemDataRec& outData)
{
    // When both forms are wanted, only the one that the item really stores is given: the string if
    // there is one, or else the legacy text. The flag that remains tells the caller which.
    if ((ioFields & kMenuItemDataText) && (ioFields & kMenuItemDataKyString))
        ioFields &= inMenu->Item(inItem).GetItemString() != nullptr ? ~kMenuItemDataText : ~kMenuItemDataKyString;
    // The record holds just a pointer to the caller's buffer for this form. Without a buffer the
    // text is skipped, and this is no error.
    if (outData.text == nullptr)
        ioFields &= ~kMenuItemDataText;
    if ((ioFields & kMenuItemDataText) && inItem == 0)
        _GetMenuTitle(inMenu, outData.text);
    else if (ioFields & kMenuItemDataText)
        _GetMenuItemText(inMenu, inItem, outData.text);
    if ((ioFields & kMenuItemDataKyString) && inItem == 0)
        _CopyMenuTitleAsKyString(inMenu, &outData.kyText);
    else if (ioFields & kMenuItemDataKyString)
        _CopyMenuItemTextAsKyString(inMenu, inItem, &outData.kyText);
}

// Copies the item's properties into the caller's collection, or into a new one if the caller gave
// none. A new one belongs to the caller on success.
OSStatus CopyProperties(MenuData* inMenu, MenuItemIndex inItem, UInt32& ioFields, Collection& ioCopy)
{
    // Passing false asks for an existing collection only. An item without one is normal, so the
    // flag is cleared and the call goes on.
    Collection properties = nullptr;
    if (_GetMenuItemPropertyCollection(inMenu, inItem, false, &properties) != noErr) {
        ioFields &= ~kMenuItemDataProperties;
        return noErr;
    }
    // A collection made here goes again when the copy into it fails, and the caller's field stays as it was.
    Owned<Collection, DisposeCollection> made(ioCopy == nullptr ? NewCollection() : nullptr);
    PX_REQUIRE(ioCopy != nullptr || made != nullptr, "exception_CopyMenuItemData_CouldntMakeCollection", memFullErr);
    const Collection copy = CopyCollection(properties, ioCopy != nullptr ? ioCopy : made.Get());
    PX_REQUIRE(copy != nullptr, "exception_CopyMenuItemData_CouldntCopyCollection", memFullErr);
    // The field is set only after the copy succeeded. The guard then lets go, or it would dispose
    // of the collection that the caller now holds.
    ioCopy = copy;
    static_cast<void>(made.Leak());
    // Takes out the library's own entries, which are not for the caller. It looks for the first
    // one each time, since a removal moves the next into its place, and ends when none is found.
    for (SInt32 index;
         GetTaggedCollectionItemInfo(copy, kMenuSystemCreator, 1, nullptr, &index, nullptr, nullptr) == noErr;)
        RemoveIndexedCollectionItem(copy, index);
    return noErr;
}

// Adds the entries of the other collection to the item's own, and entries that only the item has
// remain. An error stops halfway, with the earlier entries already merged.
OSStatus MergeCollection(Collection ioCollection, Collection inOther)
{
    PX_REQUIRE(inOther != nullptr, nullptr, noErr);
    std::vector<UInt8> bytes;
    // Collection indexes start at 1 and include the count.
    for (SInt32 index = 1; index <= CountCollectionItems(inOther); ++index) {
        CollectionTag tag = 0;
        SInt32 id = 0, size = 0, attributes = 0;
        // The size has to be known first, because the next call copies that many bytes into the
        // buffer.
        PX_TRY_AS(GetIndexedCollectionItemInfo(inOther, index, &tag, &id, &size, &attributes), "!(anErr)", "GetInfo");
        bytes.resize(static_cast<size_t>(size));
        PX_TRY_AS(GetIndexedCollectionItem(inOther, index, &size, bytes.data()), "!(anErr)", "OtherError");
        const OSStatus added = AddCollectionItem(ioCollection, tag, id, size, bytes.data());
        // A locked entry in the item keeps its value and its attributes, and the merge goes on
        // with the next one.
        if (added == collectionItemLockedErr)
            continue;
        PX_TRY_AS(added, "!(anErr)", "OtherError");
        // Adding an entry carries only its data, so the attributes are transferred separately.
        const OSStatus marked = SetCollectionItemInfo(ioCollection, tag, id, kCollectionAllAttributes, attributes);
        if (marked != collectionItemLockedErr)
            PX_TRY_AS(marked, "!(anErr)", "OtherError");
    }
    return noErr;
}

// A null argument leaves that form alone, so each call can set one form. For item 0 the title is
// set and the menu bar is marked for redrawing.
void SetTexts(MenuData* inMenu, MenuItemIndex inItem, ConstStr255Param inText, KyStringRef inString)
{
    if (inText != nullptr)
        inItem != 0 ? _SetMenuItemText(inMenu, inItem, inText) : _SetMenuTitle(inMenu, inText, kInvalMenuBar);
    if (inString != nullptr)
        inItem != 0 ? _SetMenuItemTextWithKyString(inMenu, inItem, inString)
                    : _SetMenuTitleWithKyString(inMenu, inString, kInvalMenuBar);
}

// Sets only the fields whose flags are on. For a title, UsableFields has left just the enabled
// state of these.
void SetAppearance(MenuData* inMenu, MenuItemIndex inItem, UInt32 inFields, const MenuItemDataRec& inData)
try {
    if (inFields & kMenuItemDataMark)
        UpdateItemWithWhole(inMenu, inItem, MenuItemData::kItemMark, inData.mark);
    if (inFields & kMenuItemDataCmdKey)
        _SetItemCmd(inMenu, inItem, static_cast<SInt16>(inData.cmdKey));
    if (inFields & kMenuItemDataCmdKeyGlyph)
        _SetMenuItemKeyGlyph(inMenu, inItem, static_cast<SInt16>(inData.cmdKeyGlyph));
    if (inFields & kMenuItemDataCmdKeyModifiers)
        _SetMenuItemModifiers(inMenu, inItem, static_cast<UInt8>(inData.cmdKeyModifiers));
    if (inFields & kMenuItemDataStyle)
        _SetItemStyle(inMenu, inItem, inData.style);
    if (inFields & kMenuItemDataEnabled)
        SetMenuItemEnableState(inMenu, inItem, inData.enabled);
    // The record says enabled but the attribute says disabled, hence the negation.
    if (inFields & kMenuItemDataIconEnabled)
        SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrIconDisabled, !inData.iconEnabled);
    if (inFields & kMenuItemDataIconID)
        _SetItemIcon(inMenu, inItem, static_cast<SInt16>(inData.iconID));
    // One flag covers two fields, the handle and its type. With an icon ID in the same record, the
    // handle is set last.
    if (inFields & kMenuItemDataIconHandle)
        _SetMenuItemIconHandle(inMenu, inItem, static_cast<UInt8>(inData.iconType), inData.iconHandle);
}
// There is no status to return, so an exception ends only this group of fields and SetMenuItemData
// carries on with the next.
PX_CATCH()

void SetBehaviour(MenuData* inMenu, MenuItemIndex inItem, UInt32 inFields, const MenuItemDataRec& inData)
{
    if (inFields & kMenuItemDataCommandID)
        _SetMenuItemCommandID(inMenu, inItem, inData.cmdID);
    if (inFields & kMenuItemDataTextEncoding)
        _SetMenuItemTextEncoding(inMenu, inItem, inData.encoding);
    // The handle takes precedence over the ID. An invalid handle is reported and leaves the
    // submenu as it was, and the ID is not tried in its place.
    if (inFields & kMenuItemDataSubmenuHandle) {
        if (PX_CHECK(IsValidMenu(inData.submenuHandle), "exception_SetMenuItemData_Submenu_InvalidMenu"))
            _SetMenuItemHierarchicalMenu(inMenu, inItem, GetMenuData(inData.submenuHandle));
    } else if (inFields & kMenuItemDataSubmenuID) {
        _SetMenuItemHierarchicalID(inMenu, inItem, inData.submenuID);
    }
    if (inFields & kMenuItemDataFontID)
        _SetMenuItemFontID(inMenu, inItem, static_cast<SInt16>(inData.fontID));
    if (inFields & kMenuItemDataRefcon)
        inMenu->Item(inItem).SetRefCon(inData.refcon);
    if (inFields & kMenuItemDataAttributes) {
        // The record holds the complete public word, so public bits missing from it are cleared.
        // With 0x05 set and 0x06 wanted, 0x06 is set and 0x01 cleared, which leaves 0x06. Bits of
        // the library are in neither set, unless the caller passes them.
        const MenuItemAttributes others = PublicAttributes(inMenu, inItem) & ~inData.attr;
        inItem != 0 ? _ChangeMenuItemAttributes(inMenu, inItem, inData.attr, others)
                    : _ChangeMenuAttributes(inMenu, inData.attr, others);
    }
}

/// The fields after the properties, which a failure there leaves as they were.
void SetIndentAndVirtualKey(MenuData* inMenu, MenuItemIndex inItem, UInt32 inFields, const MenuItemDataRec& inData)
{
    if (inFields & kMenuItemDataIndent)
        _SetMenuItemIndent(inMenu, inItem, inData.indent);
    if (!(inFields & kMenuItemDataCmdVirtualKey))
        return;
    // With attributes in the same record, SetBehaviour has already written the word that the
    // caller wants, so only the key itself is stored. The key cache is then invalidated here, and
    // only if UpdateItem reports a change.
    if (!(inFields & kMenuItemDataAttributes))
        _SetMenuItemCommandKey(inMenu, inItem, true, inData.cmdVirtualKey);
    else if (UpdateItem(inMenu, inItem, MenuItemData::kVirtualKey, inData.cmdVirtualKey))
        InvalidateItemKey(inMenu, inItem);
}

}

// The flags go in as what is wanted and come out as what was given.
OSStatus _CopyMenuItemData(MenuData* inMenu, MenuItemIndex inItem, bool inHideMetaCmds, MenuItemDataRec* ioData)
{
    UInt32 fields = UsableFields(ioData->whichData, inItem, "CopyMenuItemData: cannot get ");
    // For fields where zero or false is a real answer: the flag stays on whatever the value is.
    const auto give = [&]<typename T>(UInt32 inField, T& outField, auto inValue) {
        if (fields & inField)
            outField = static_cast<T>(inValue);
    };
    // For fields where zero means that there is nothing. An item without a mark gets mark 0
    // written and its flag cleared, so the field is overwritten even when the flag says it is
    // absent.
    const auto giveIfSet = [&](UInt32 inField, auto& outField, auto inValue) {
        give(inField, outField, inValue);
        if (!inValue)
            fields &= ~inField;
    };
    const MenuItemData item = inMenu->Item(inItem);
    const MenuItemAttributes attributes = PublicAttributes(inMenu, inItem);
    // The command code is needed below even if the caller didn't ask for it, since it decides what
    // the mark and icon fields mean.
    const UInt8 command = fields & kMenuItemDataCmdKey ? _GetItemCmd(inMenu, inItem) : item.GetItemCmd();
    // UsableFields has dropped this flag for a title, so nothing below would write the field. Null
    // keeps the caller from reading an old handle.
    if (inItem == 0 && (ioData->whichData & kMenuItemDataSubmenuHandle))
        ioData->submenuHandle = nullptr;

    CopyTexts(inMenu, inItem, fields, *ioData);
    // In a submenu item the mark field holds the submenu's ID, which must not be given out as a
    // mark.
    giveIfSet(kMenuItemDataMark, ioData->mark, command != kMenuCmdSubmenu ? item.GetItemMark() : 0);
    // Codes that stand for something other than a key are hidden as 0 from callers who ask for
    // that, and the flag goes too.
    giveIfSet(kMenuItemDataCmdKey, ioData->cmdKey, inHideMetaCmds && IsMetaCommandCode(command) ? 0 : command);
    giveIfSet(kMenuItemDataCmdKeyGlyph, ioData->cmdKeyGlyph, item.GetGlyph());
    giveIfSet(kMenuItemDataCmdKeyModifiers, ioData->cmdKeyModifiers, item.GetModifiers());
    giveIfSet(kMenuItemDataStyle, ioData->style, item.GetItemStyle());
    give(kMenuItemDataEnabled, ioData->enabled, _IsMenuItemEnabled(inMenu, inItem));
    give(kMenuItemDataIconEnabled, ioData->iconEnabled, !(attributes & kMenuItemAttrIconDisabled));
    // In an item with the script code, the icon field holds a script and not an icon.
    giveIfSet(kMenuItemDataIconID, ioData->iconID, command != kMenuCmdScript ? item.GetItemIcon() : 0);
    give(kMenuItemDataIconHandle, ioData->iconHandle, inItem != 0 ? item.GetIcon() : nullptr);
    // The flag of the handle depends on the type: with type 0 there is no icon, even though the
    // handle field was written.
    giveIfSet(kMenuItemDataIconHandle, ioData->iconType, item.GetIconType());
    giveIfSet(kMenuItemDataCommandID, ioData->cmdID, item.GetCommandID());
    giveIfSet(kMenuItemDataTextEncoding, ioData->encoding, _GetMenuItemTextEncoding(inMenu, inItem));
    giveIfSet(kMenuItemDataSubmenuID, ioData->submenuID, _GetMenuItemHierarchicalID(inMenu, inItem));
    // Arguments are evaluated even when the flag is off, so this test spares the submenu lookup
    // when nobody asked for it.
    if (fields & kMenuItemDataSubmenuHandle)
        giveIfSet(kMenuItemDataSubmenuHandle, ioData->submenuHandle, MenuRefOf(SubmenuOfItem(inMenu, inItem)));
    giveIfSet(kMenuItemDataFontID, ioData->fontID, item.GetFontID());
    giveIfSet(kMenuItemDataRefcon, ioData->refcon, item.GetRefCon());
    give(kMenuItemDataAttributes, ioData->attr, attributes);
    // A failure returns before the flags are written back, although earlier fields have been
    // filled already.
    if (fields & kMenuItemDataProperties)
        PX_PROPAGATE(CopyProperties(inMenu, inItem, fields, ioData->properties));
    giveIfSet(kMenuItemDataIndent, ioData->indent, item.GetIndent());
    // Virtual key code 0 is a real key, so the value can't tell whether one was set and the flag
    // stays.
    give(kMenuItemDataCmdVirtualKey, ioData->cmdVirtualKey, item.GetVirtualKey());
    ioData->whichData = fields;
    return noErr;
}

OSStatus CopyMenuItemData(MenuRef inMenu, UInt32 inItem, Boolean inIsCommandID, MenuItemDataRec* ioData)
try {
    PX_REQUIRE_MENU_OR_BAR("CopyMenuItemData", menuInvalidErr);
    PX_REQUIRE(ioData != nullptr, nullptr, paramErr);
    MenuItemIndex item = 0;
    // The search may end in another menu than the one passed in, so it replaces both menu and
    // item. Everything after it must use these two.
    PX_TRY(ResolveMenuItemID(menuData, inItem, inIsCommandID, &menuData, &item),
        "exception_CopyMenuItemData_ItemNotFound");
    return _CopyMenuItemData(menuData, item, true, ioData);
}
PX_CATCH(memFullErr)

OSStatus SetMenuItemData(MenuRef inMenu, UInt32 inItem, Boolean inIsCommandID, const MenuItemDataRec* inData)
try {
    PX_REQUIRE_MENU_OR_BAR("SetMenuItemData", menuInvalidErr);
    PX_REQUIRE(inData != nullptr, nullptr, paramErr);
    MenuItemIndex item = 0;
    PX_TRY(
        ResolveMenuItemID(menuData, inItem, inIsCommandID, &menuData, &item), "exception_SetMenuItemData_ItemNotFound");
    const UInt32 fields = UsableFields(inData->whichData, item, "SetMenuItemData: cannot set ");
    // The legacy text is set first and the string near the end, so with both in the record the
    // string is what stays.
    if (fields & kMenuItemDataText)
        SetTexts(menuData, item, inData->text, nullptr);
    SetAppearance(menuData, item, fields, *inData);
    SetBehaviour(menuData, item, fields, *inData);
    // A flag without a string is reported and skipped, and the remaining fields are still set.
    if ((fields & kMenuItemDataKyString) && PX_CHECK(inData->kyText != nullptr))
        SetTexts(menuData, item, nullptr, inData->kyText);
    if ((fields & kMenuItemDataProperties) && PX_CHECK(inData->properties != nullptr)) {
        Collection properties = nullptr;
        // Passing true creates the collection if the item has none yet. A failure here or in the
        // merge returns at once: the fields set so far stay, and indent and virtual key are not
        // touched.
        PX_TRY(_GetMenuItemPropertyCollection(menuData, item, true, &properties),
            "exception_SetMenuItemData_CouldntGetItemCollection");
        PX_TRY(MergeCollection(properties, inData->properties), "exception_SetMenuItemData_CouldntMergeCollection");
    }
    // Must come after SetBehaviour, because the virtual key is handled differently once the
    // attributes have been written.
    SetIndentAndVirtualKey(menuData, item, fields, *inData);
    return noErr;
}
PX_CATCH(memFullErr)
