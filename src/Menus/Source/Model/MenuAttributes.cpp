// Changing the attributes of menus and items, enabling, and the rule that makes a dash a separator.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Support/KyValues.h"

namespace {

constexpr MenuItemAttributes kAffectsSize =
    kMenuItemAttrHidden | kMenuItemAttrSeparator | kMenuItemAttrIgnoreMeta | kMenuItemAttrUseVirtualKey;
constexpr MenuItemAttributes kAffectsDrawing = kAffectsSize | kMenuItemAttrDisabled | kMenuItemAttrIconDisabled
    | kMenuItemAttrSectionHeader | kMenuItemAttrModalEnabled;
constexpr MenuItemAttributes kAffectsKeys = kMenuItemAttrUseVirtualKey | kMenuItemAttrIncludeInCmdKeyMatching;

MenuItemAttributes FabricateItemAttributes(const MenuData* inMenu, MenuItemAttributes inStored)
{
    const bool switchedOn =
        inMenu->GetModalLevel() == 0 ? !(inStored & kMenuItemAttrDisabled) : (inStored & kMenuItemAttrModalEnabled);
    const bool enabled = switchedOn && !(inStored & (kMenuItemAttrSeparator | kMenuItemAttrSectionHeader));
    return enabled ? inStored & ~kMenuItemAttrDisabled : inStored | kMenuItemAttrDisabled;
}

bool IsDash(ConstStr255Param inText, KyStringRef inString, const MenuItemData& inItem)
{
    const bool dash = inString != nullptr ? !IsNullOrEmpty(inString) && KyStringGetCharacterAtIndex(inString, 0) == '-'
                                          : inText != nullptr && inText[0] != 0 && inText[1] == '-';
    if (!dash)
        return false;
    const UInt8 command = inItem.GetItemCmd();
    const bool hasKey = command != 0 && command != kMenuCmdSubmenu && command != kMenuCmdScript;
    const bool hasIconNumber = command != kMenuCmdScript && inItem.GetItemIcon() != 0;
    return !hasKey && !hasIconNumber && inItem.GetIconType() == kMenuNoIcon;
}

bool IsDash(const MenuItemData& inItem)
{
    return IsDash(inItem.GetStr255(), inItem.GetItemString(), inItem);
}

}

OSStatus ChangeMenuSystemAttributes(MenuData* inMenu, MenuAttributes inSet, MenuAttributes inClear)
{
    if (inSet == 0 && inClear == 0)
        return noErr;
    PX_REQUIRE_AS(inSet != inClear, "( attributesToSet ^ attributesToClear ) != 0",
        "exception_ChangeMenuAttributes_NoSpecifiedChanges", paramErr);
    const MenuAttributes word = (inMenu->GetAttributes() | inSet) & ~inClear;
    const MenuAttributes changed = word ^ inMenu->GetAttributes();
    const bool wasShown = (changed & kMenuAttrHidden) && VisibleMenuTitle(inMenu);
    inMenu->SetAttributes(word);

    if (changed & kMenuAttrExcludesMarkColumn)
        _InvalidateMenuSize(inMenu);
    if (changed & (kMenuAttrUsePencilGlyph | kMenuAttrCondenseSeparators))
        _InvalidateMenuItems(inMenu, 1, inMenu->GetItemCount());
    if ((changed & kMenuAttrHidden) && (wasShown || VisibleMenuTitle(inMenu)))
        RecalcBar(false);
    if (wasShown)
        inMenu->NoLongerAccessible(0);
    if (changed & kMenuAttrDoNotCacheImage)
        _InvalidateCachedMenuPixels(inMenu);
    return noErr;
}

OSStatus _ChangeMenuAttributes(MenuData* inMenu, MenuAttributes inSet, MenuAttributes inClear)
{
    return ChangeMenuSystemAttributes(inMenu, CleanMenuAttributes(inSet), CleanMenuAttributes(inClear));
}

MenuItemAttributes GetMenuItemSystemAttributes(
    const MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inRequested)
{
    const MenuItemAttributes stored = inMenu->Item(inItem).GetAttributes();
    return inRequested & kMenuItemAttrDisabled ? FabricateItemAttributes(inMenu, stored) : stored;
}

OSStatus ChangeMenuItemSystemAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inSet,
    MenuItemAttributes inClear, OptionBits inUpdateOtherState)
{
    PX_REQUIRE(inMenu != nullptr, "exception_ChangeMenuItemAttributes_InvalidMenu", menuInvalidErr);
    PX_REQUIRE(
        inItem >= 1 && inItem <= inMenu->GetItemCount(), "exception_ChangeMenuItemAttributes_ItemOutOfRange", paramErr);
    if (inSet == 0 && inClear == 0)
        return noErr;
    PX_REQUIRE_AS(inSet != inClear, "( attributesToSet ^ attributesToClear ) != 0",
        "exception_ChangeMenuItemAttributes_NoSpecifiedChanges", paramErr);
    const MenuItemAttributes old = inMenu->Item(inItem).GetAttributes();
    const MenuItemAttributes word = (old | inSet) & ~inClear;
    if (word == old)
        return noErr;
    inMenu->Item(inItem).SetAttributes(word);

    const auto updates = [&](OptionBits inOption, MenuItemAttributes inMask) {
        return (inUpdateOtherState & inOption)
            && MenuAttrChanged(FabricateItemAttributes(inMenu, old), FabricateItemAttributes(inMenu, word), inMask);
    };
    if (updates(kUpdateItemDynamicState, kMenuItemAttrDynamic))
        UpdateMenuDynamic(inMenu, word & kMenuItemAttrDynamic);
    if (updates(kUpdateItemDisplay, kAffectsSize))
        _InvalidateMenuSize(inMenu);
    if (updates(kUpdateItemDisplay, kAffectsDrawing))
        _PxMenuSetNeedsDisplay(inMenu, inItem, 1);
    if (updates(kUpdateItemKeyCache, kAffectsKeys))
        InvalidateItemKey(inMenu, inItem);
    if (updates(kUpdateItemSeparator, kMenuItemAttrIgnoreMeta))
        CheckForDash(inMenu, inItem, word & kMenuItemAttrIgnoreMeta, nullptr, nullptr);
    return noErr;
}

OSStatus SetMenuItemInitialAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inWord)
{
    inMenu->Item(inItem).SetAttributes(inWord);
    if (inWord & kMenuItemAttrDynamic)
        UpdateMenuDynamic(inMenu, true);
    return noErr;
}

OSStatus _GetMenuItemAttributes(MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes)
{
    *outAttributes = CleanItemAttributes(GetMenuItemSystemAttributes(inMenu, inItem));
    return noErr;
}

OSStatus _ChangeMenuItemAttributes(
    MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inSet, MenuItemAttributes inClear)
{
    return ChangeMenuItemSystemAttributes(inMenu, inItem, CleanItemAttributes(inSet), CleanItemAttributes(inClear));
}

bool _IsMenuItemEnabled(MenuData* inMenu, MenuItemIndex inItem)
{
    return inItem == 0 ? inMenu->IsEnabled() : !TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrDisabled);
}

OSStatus SetMenuItemEnableState(MenuData* inMenu, MenuItemIndex inItem, bool inEnable)
{
    if (inItem != 0) {
        if (inMenu->GetModalLevel() != 0)
            return SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrModalEnabled, inEnable);
        return SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrDisabled, !inEnable);
    }
    if (inMenu->IsEnabled() == inEnable)
        return noErr;
    inMenu->SetEnabled(inEnable);
    _PxMenuSetNeedsDisplay(inMenu, 1, inMenu->GetItemCount());
    if (VisibleMenuTitle(inMenu))
        InvalMenuBar();
    return noErr;
}

OSStatus _EnableMenuItem(MenuData* inMenu, MenuItemIndex inItem)
{
    return SetMenuItemEnableState(inMenu, inItem, true);
}

OSStatus _DisableMenuItem(MenuData* inMenu, MenuItemIndex inItem)
{
    return SetMenuItemEnableState(inMenu, inItem, false);
}

OSStatus SetMenuItemsEnableState(MenuData* inMenu, bool inEnable)
{
    for (const MenuItemIndex item : ItemsOf(inMenu))
        SetMenuItemEnableState(inMenu, item, inEnable);
    return _PxMenuSetNeedsDisplay(inMenu, 1, inMenu->GetItemCount());
}

bool _IsMenuItemIconEnabled(MenuData* inMenu, MenuItemIndex inItem)
{
    return !TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrIconDisabled);
}

bool _MenuHasEnabledItems(MenuData* inMenu)
{
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        for (const MenuItemIndex item : ItemsOf(menu)) {
            if (_IsMenuItemEnabled(menu, item))
                return true;
        }
    }
    return false;
}

bool MayClearSeparator(MenuData* inMenu, MenuItemIndex inItem)
{
    return !TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrIgnoreMeta) && IsDash(inMenu->Item(inItem));
}

void CheckForDash(
    MenuData* inMenu, MenuItemIndex inItem, bool inClearSep, ConstStr255Param inText, KyStringRef inString)
{
    PX_CHECK(inText == nullptr || inString == nullptr);
    const MenuItemData item = inMenu->Item(inItem);
    const bool dash = inText != nullptr || inString != nullptr ? IsDash(inText, inString, item) : IsDash(item);
    if (!dash && !inClearSep)
        return;
    if (!TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrIgnoreMeta))
        SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrSeparator, dash);
    else if (dash && inClearSep)
        SwitchMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrSeparator, false);
}
