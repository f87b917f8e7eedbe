// Adding, removing and copying items, and keeping in step what depends on their numbers.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/HelpTags.h>
#include <Plexa/MenuColors.h>

namespace {

/// Turns an item string into items.
class ItemStringParser {
public:
    ItemStringParser(MenuData* inMenu, MenuItemIndex inAfterItem, bool inReverse)
        : fMenu(inMenu)
        , fAfter(NormalizeInsertionItem(inMenu, inAfterItem))
        , fReverse(inReverse)
    {
    }

    void Parse(ConstStr255Param inString)
    {
        for (SInt16 position = 1; position <= inString[0]; ++position) {
            const UInt8 byte = inString[position];
            if (fPendingMeta != 0)
                TakeOperand(std::exchange(fPendingMeta, 0), byte);
            else if (CharacterByteType(inString + 1, static_cast<SInt16>(position - 1), smCurrentScript) != 0)
                Append(byte);
            else
                TakeCharacter(byte);
        }
        EndItem();
        CleanupAfterItemInsertion(fMenu, fAfter + 1, fCount, fChanges);
    }

private:
    static Style ItemMetaCharacterToStyle(UInt8 inLetter)
    {
        const size_t bit = std::string_view("BIUOS").find(static_cast<char>(inLetter));
        return bit != std::string_view::npos ? static_cast<Style>(1u << bit) : 0;
    }

    void Append(UInt8 inByte) { fText[++fText[0]] = inByte; }

    void TakeCharacter(UInt8 inByte)
    {
        switch (inByte) {
        case '\n':
        case '\r':
        case ';': EndItem(); break;
        case '(': fEnabled = false; break;
        case '^':
        case '<':
        case '/':
        case '!':
        case kMenuCmdSubmenu: fPendingMeta = inByte; break;
        default: Append(inByte);
        }
    }

    void TakeOperand(UInt8 inMeta, UInt8 inByte)
    {
        switch (inMeta) {
        case '^': fRecord.itemIcon = static_cast<UInt8>(inByte - '0'); break;
        case '<': fRecord.itemStyle |= ItemMetaCharacterToStyle(inByte); break;
        case '!': fRecord.itemMark = inByte; break;
        case '/':
            fChanges |= kInsertedKeyEquivalents | kInsertedSubmenus; // The key may be the submenu code.
            fRecord.itemCmd = inByte;
            break;
        default:
            fChanges |= kInsertedSubmenus;
            fRecord.itemCmd = kMenuCmdSubmenu;
            fRecord.itemMark = inByte;
        }
    }

    // What was gathered for an item without text carries over to the next one.
    void EndItem()
    {
        if (fText[0] == 0)
            return;
        const auto after = static_cast<MenuItemIndex>(fReverse ? fAfter : fAfter + fCount);
        if (fMenu->InsertItem(after, fText, &fRecord) == noErr) {
            if (!fEnabled)
                ChangeMenuItemSystemAttributes(fMenu, after + 1, kMenuItemAttrDisabled, 0, kUpdateNoItemState);
            ++fCount;
        }
        fText[0] = 0;
        fRecord = {};
        fEnabled = true;
    }

    MenuData* const fMenu;
    const MenuItemIndex fAfter;
    const bool fReverse;
    ItemCount fCount = 0;
    OptionBits fChanges = 0;
    Str255 fText {};
    MenuItemRec fRecord;
    bool fEnabled = true;
    UInt8 fPendingMeta = 0;
};

void AdoptSubmenus(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount)
{
    for (const MenuItemIndex item : ItemRun(inFirst, inCount)) {
        if (!NamesSubmenu(inMenu->Item(item)))
            continue;
        UpdateSubmenuCount(inMenu, 1);
        if (MenuData* submenu = SubmenuOfItem(inMenu, item))
            EnsureParentMenu(submenu, inMenu->GetMenuRef(), inMenu->Item(item));
    }
}

/// What the items that go linked to: the submenus, held until their links are taken down.
struct DeletedLinks {
    SInt32 submenuItems = 0;
    std::vector<Ref<MenuData>> submenus;
};

DeletedLinks GatherLinks(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount)
{
    DeletedLinks links;
    for (const MenuItemIndex item : ItemRun(inFirst, inCount)) {
        if (!NamesSubmenu(inMenu->Item(item)))
            continue;
        ++links.submenuItems;
        if (MenuData* submenu = SubmenuOfItem(inMenu, item, true))
            links.submenus.push_back(Retained(submenu));
    }
    return links;
}

void CleanupAfterItemDeletion(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount, const DeletedLinks& inLinks)
{
    InvalidateMenuCommandCache(inMenu);
    if (const MenuItemIndex cached = inMenu->GetSubmenuItemCache(); cached >= inFirst + inCount)
        inMenu->SetSubmenuItemCache(static_cast<MenuItemIndex>(cached - inCount));
    else if (cached >= inFirst)
        inMenu->SetSubmenuCache(nullptr);

    if (GetMCEntry(inMenu->GetID(), kMCAnyItem) != nullptr) {
        for (const MenuItemIndex item : ItemRun(inFirst, inCount))
            DeleteMCEntries(inMenu->GetID(), static_cast<SInt16>(item));
    }
    UpdateSubmenuCount(inMenu, -inLinks.submenuItems);
    for (const auto& submenu : inLinks.submenus) {
        submenu->NoLongerAccessible(0);
        RemoveParentMenu(submenu, inMenu);
    }
}

/// The private copy of an item's text that its insertion keeps; null for no text. False when it cannot be made.
bool CopyItemText(KyStringRef inString, Ref<KyStringRef>& outCopy)
{
    outCopy = Adopted(inString != nullptr ? KyStringCreateCopy(nullptr, inString) : nullptr);
    return inString == nullptr || outCopy != nullptr;
}

/// The text is the insertion's own copy, which may be null.
OSStatus InsertStringItem(MenuData* inMenu, KyStringRef inText, MenuItemIndex inAfterItem,
    MenuItemAttributes inAttributes, MenuCommand inCommandID, MenuItemIndex* outNewItem)
{
    const MenuItemIndex item = NormalizeInsertionItem(inMenu, inAfterItem) + 1;
    PX_PROPAGATE(inMenu->InsertItem(item - 1, nullptr, nullptr));
    if (inText != nullptr)
        inMenu->Item(item).SetItemString(inText);
    SetMenuItemInitialAttributes(inMenu, item, CleanItemAttributes(inAttributes) | kMenuItemAttrUnicodeText);
    inMenu->Item(item).SetCommandID(inCommandID);
    CleanupAfterItemInsertion(inMenu, item, 1, 0);
    return Answer(outNewItem, item);
}

}

OSStatus MenuData::InsertItem(MenuItemIndex inAfterItem, ConstStr255Param inText, const MenuItemRec* inRecord)
{
    PX_REQUIRE(GetItemCount() < kMenuAfterLastItem, "exception_InsertItem_TooManyItems", memFullErr);
    PX_PROPAGATE(_MenuElementInsert(fElement, inAfterItem + 1, 1));
    const MenuItemData item = Item(inAfterItem + 1);
    // An item whose text cannot be stored is taken away again, so that no item without its text is left.
    if (const OSStatus status = inText != nullptr ? item.CreateAndSetStr255(inText) : noErr; status != noErr) {
        RemoveItems(inAfterItem + 1, 1);
        return status;
    }
    if (inRecord != nullptr) {
        item.SetItemIcon(inRecord->itemIcon);
        item.SetItemCmd(inRecord->itemCmd);
        item.SetItemMark(inRecord->itemMark);
        item.SetItemStyle(inRecord->itemStyle);
    }
    return noErr;
}

OSStatus MenuData::RemoveItems(MenuItemIndex inFirstItem, ItemCount inCount)
{
    return PX_VERIFY(_MenuElementDelete(fElement, inFirstItem, inCount));
}

OSStatus MenuData::CopyItems(
    MenuData* inSource, MenuItemIndex inFirstItem, ItemCount inCount, MenuItemIndex inAfterItem)
{
    PX_PROPAGATE(_MenuElementCopy(inSource->fElement, inFirstItem, inCount, fElement, inAfterItem + 1));
    PostCopyProperties(inAfterItem + 1, inCount);
    return noErr;
}

void MenuData::PostCopyProperties(MenuItemIndex inFirstRow, ItemCount inCount)
{
    if (inFirstRow == 0) {
        for (const OSType tag : { kMenuHelpEventHandlerTag, kMenuDisposeHandlerTag, kMenuUnflattenedTag,
                 kMenuWindowMenuHandlerTag, kMenuBarViewTag })
            _RemoveMenuItemSystemProperty(this, 0, tag);
    }
    for (const MenuItemIndex row : ItemRun(inFirstRow, inCount)) {
        ByteCount size = 0;
        if (_GetMenuItemProperty(this, row, kMenuSystemCreator, kMenuHelpContentTag, 0, &size, nullptr) != noErr)
            continue;
        // The copied record holds the source's references; setting it anew takes the copy's own.
        std::vector<UInt8> content(size);
        _GetMenuItemProperty(this, row, kMenuSystemCreator, kMenuHelpContentTag, size, nullptr, content.data());
        _RemoveMenuItemSystemProperty(this, row, kMenuHelpContentTag);
        HMSetMenuItemHelpContent(GetMenuRef(), row, reinterpret_cast<const HMHelpContentRec*>(content.data()));
    }
}

void CleanupAfterItemInsertion(MenuData* inMenu, MenuItemIndex inFirst, ItemCount inCount, OptionBits inChanges)
{
    for (const MenuItemIndex item : ItemRun(inFirst, inCount))
        CheckForDash(inMenu, item, false, nullptr, nullptr);
    _InvalidateMenuSize(inMenu);
    const OptionBits newKeys = inChanges & kInsertedKeyEquivalents ? OptionBits { kMenuKeyCacheInvalidateAll } : 0;
    _InvalidateMenuKeyCache(inMenu, inFirst, inCount, kMenuKeyCacheItemsInserted | newKeys);
    // Whatever the new items hold, the cache names items by number, and those after the insertion have moved.
    InvalidateMenuCommandCache(inMenu);
    ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrUserKeysApplied);
    if (inMenu->GetSubmenuCache() != nullptr && inMenu->GetSubmenuItemCache() >= inFirst)
        inMenu->SetSubmenuItemCache(static_cast<MenuItemIndex>(inMenu->GetSubmenuItemCache() + inCount));
    if (inChanges & kInsertedSubmenus)
        AdoptSubmenus(inMenu, inFirst, inCount);
}

void ParseAndInsertString(MenuData* inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem, bool inReverse)
{
    // Telling the bytes of a character apart asks the current port's script. Without a port, the bar's serves; it is
    // not made for this, which would make the bar's window.
    const SavedPort saved;
    GrafPtr current = nullptr;
    GetPort(&current);
    if (const CGrafPtr bar = IsValidPort(current) ? nullptr : GetMenuBarPort(false); bar != nullptr)
        SetPort(bar);
    ItemStringParser(inMenu, inAfterItem, inReverse).Parse(inItemString);
}

OSStatus _InsertMenuItemText(MenuData* inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem)
{
    const MenuItemIndex after = NormalizeInsertionItem(inMenu, inAfterItem);
    PX_PROPAGATE(inMenu->InsertItem(after, inText, nullptr));
    CleanupAfterItemInsertion(inMenu, after + 1, 1, 0);
    return noErr;
}

OSStatus _AppendMenuItemText(MenuData* inMenu, ConstStr255Param inText)
{
    return _InsertMenuItemText(inMenu, inText, kMenuAfterLastItem);
}

OSStatus _AppendMenuItemTextWithKyString(MenuData* inMenu, KyStringRef inString, MenuItemAttributes inAttributes,
    MenuCommand inCommandID, MenuItemIndex* outNewItem)
{
    Ref<KyStringRef> text;
    PX_REQUIRE(
        CopyItemText(inString, text), "exception_AppendMenuItemTextWithKyString_CouldntCopyItem", kybaseUnknownErr);
    PX_TRY(InsertStringItem(inMenu, text, kMenuAfterLastItem, inAttributes, inCommandID, outNewItem),
        "exception_AppendMenuItemTextWithKyString_CouldntInsertItem");
    return noErr;
}

OSStatus _DeleteMenuItems(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
{
    const Ref<MenuData> held = Retained(inMenu); // A deleted item may hold the last reference to its own menu.
    // The rows go before their links, so that a deletion that memory is too short for changes nothing.
    const DeletedLinks links = GatherLinks(inMenu, inFirstItem, inCount);
    // The key cache is renumbered while the items are there; a deletion that does not happen drops it all.
    _InvalidateMenuKeyCache(inMenu, inFirstItem, inCount, kMenuKeyCacheItemsDeleted);
    if (const OSStatus removed = inMenu->RemoveItems(inFirstItem, inCount); removed != noErr) {
        _InvalidateMenuKeyCache(nullptr, 0, 0, kMenuKeyCacheInvalidateAll);
        return removed;
    }
    CleanupAfterItemDeletion(inMenu, inFirstItem, inCount, links);
    _InvalidateMenuSize(inMenu);
    RecalcBarIfRoot(inMenu);
    if (IsMenuDynamic(inMenu, false))
        UpdateMenuDynamic(inMenu, false);
    return noErr;
}

OSStatus _CopyMenuItems(MenuData* inSource, MenuItemIndex inFirstItem, ItemCount inCount, MenuData* inDestination,
    MenuItemIndex inAfterItem)
{
    PX_TRY(inDestination->CopyItems(inSource, inFirstItem, inCount, inAfterItem),
        "exception_CopyMenuItems_CouldntCopyItems");
    CleanupAfterItemInsertion(inDestination, inAfterItem + 1, inCount, kInsertedAnything);
    UpdateMenuDynamic(inDestination, false);
    RecalcBarIfRoot(inDestination);
    return noErr;
}

void AppendMenu(MenuRef inMenu, ConstStr255Param inItemString)
try {
    PX_REQUIRE_MENU(inMenu, "AppendMenu");
    PX_REQUIRE(inItemString != nullptr, "exception_AppendMenu_ItemStringIsNil");
    ParseAndInsertString(menuData, inItemString, kMenuAfterLastItem, false);
}
PX_CATCH()

void InsertMenuItem(MenuRef inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem)
try {
    PX_REQUIRE_MENU(inMenu, "InsertMenuItem");
    PX_REQUIRE(inItemString != nullptr, "exception_InsertMenuItem_ItemStringIsNil");
    ParseAndInsertString(menuData, inItemString, inAfterItem, true);
}
PX_CATCH()

OSStatus AppendMenuItemText(MenuRef inMenu, ConstStr255Param inText)
try {
    PX_REQUIRE_MENU(inMenu, "AppendMenuItemText", menuInvalidErr);
    PX_REQUIRE(inText != nullptr, "AppendMenuItemText_NilStringPassed", paramErr);
    return _AppendMenuItemText(menuData, inText);
}
PX_CATCH(memFullErr)

OSStatus InsertMenuItemText(MenuRef inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem)
try {
    PX_REQUIRE_MENU(inMenu, "InsertMenuItemText", menuInvalidErr);
    PX_REQUIRE(inText != nullptr, "InsertMenuItemText_NilStringPassed", paramErr);
    return _InsertMenuItemText(menuData, inText, inAfterItem);
}
PX_CATCH(memFullErr)

OSStatus AppendMenuItemTextWithKyString(MenuRef inMenu, KyStringRef inString, MenuItemAttributes inAttributes,
    MenuCommand inCommandID, MenuItemIndex* outNewItem)
try {
    PX_REQUIRE_MENU(inMenu, "AppendMenuItemTextWithKyString", menuInvalidErr);
    return _AppendMenuItemTextWithKyString(menuData, inString, inAttributes, inCommandID, outNewItem);
}
PX_CATCH(memFullErr)

OSStatus InsertMenuItemTextWithKyString(MenuRef inMenu, KyStringRef inString, MenuItemIndex inAfterItem,
    MenuItemAttributes inAttributes, MenuCommand inCommandID)
try {
    PX_REQUIRE_MENU(inMenu, "InsertMenuItemTextWithKyString", menuInvalidErr);
    Ref<KyStringRef> text;
    PX_REQUIRE(
        CopyItemText(inString, text), "exception_InsertMenuItemTextWithKyString_CouldntCopyItem", kybaseUnknownErr);
    PX_TRY(InsertStringItem(menuData, text, inAfterItem, inAttributes, inCommandID, nullptr),
        "exception_InsertMenuItemTextWithKyString_CouldntInsertItem");
    return noErr;
}
PX_CATCH(memFullErr)

void DeleteMenuItem(MenuRef inMenu, MenuItemIndex inItem)
try {
    PX_REQUIRE_ITEM_QUIETLY("DeleteMenuItem");
    _DeleteMenuItems(menuData, inItem, 1);
}
PX_CATCH()

OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inItem, ItemCount inCount)
try {
    if (inCount == 0 && IsValidMenu(inMenu))
        return noErr;
    PX_REQUIRE_ITEM("DeleteMenuItems");
    PX_REQUIRE(HoldsItems(menuData, inItem, inCount), "exception_DeleteMenuItems_ItemCountIsOutOfRange", paramErr);
    return _DeleteMenuItems(menuData, inItem, inCount);
}
PX_CATCH(memFullErr)

OSStatus CopyMenuItems(
    MenuRef inMenu, MenuItemIndex inItem, ItemCount inCount, MenuRef inDestination, MenuItemIndex inAfterItem)
try {
    const MenuData* source = GetMenuData(inMenu);
    MenuData* destination = GetMenuData(inDestination);
    PX_REQUIRE(source != nullptr && destination != nullptr, "exception_CopyMenuItems_InvalidMenu", menuInvalidErr);
    if (inCount == 0)
        return noErr;
    PX_REQUIRE(source != destination, "exception_CopyMenuItems_MenusMustBeDifferent", paramErr);
    PX_REQUIRE_ITEM("CopyMenuItems");
    PX_REQUIRE(HoldsItems(source, inItem, inCount), "exception_CopyMenuItems_ItemCountIsOutOfRange", paramErr);
    PX_REQUIRE(inAfterItem <= destination->GetItemCount(), "exception_CopyMenuItems_InsertAfterIsOutOfRange", paramErr);
    return _CopyMenuItems(menuData, inItem, inCount, destination, inAfterItem);
}
PX_CATCH(memFullErr)
