// Attaching submenus to items, and the links from a submenu back to its parents.
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"

namespace {

// Changes and follows the links between items and submenus. An item names a submenu by attaching
// it, by an ID whose menu may be cached on the item, or in the classic form, where the command
// character says so and the mark holds the ID. Both setters read the old state, make room for the
// new link, clear the classic form, write the new values, then adjust the submenu count and
// relink. In the other direction a submenu lists its parents, and a parent caches the submenu and
// item last searched for.
void ClearClassicSubmenu(const MenuItemData& inItem)
{
    if (inItem.GetItemCmd() == kMenuCmdSubmenu) {
        inItem.SetItemCmd(0);
        inItem.SetItemMark(0);
    }
}

/// Room for one more parent link, made before an item changes so that linking it cannot run out of memory.
void MakeRoomForParent(MenuData* inSubmenu)
{
    if (inSubmenu != nullptr)
        inSubmenu->GetParents().reserve(inSubmenu->GetParents().size() + 1);
}

// Setting the same submenu again leaves its link alone; removing it first could leave the submenu
// with no parent for a moment and have it told that it is no longer accessible.
void Relink(MenuData* inMenu, const MenuItemData& inItem, MenuData* inOld, MenuData* inNew)
{
    if (inOld != nullptr && inOld != inNew)
        RemoveParentMenu(inOld, inMenu);
    if (inNew != nullptr)
        EnsureParentMenu(inNew, inMenu->GetMenuRef(), inItem);
}

}

OSStatus _SetMenuItemHierarchicalMenu(MenuData* inMenu, MenuItemIndex inItem, MenuData* inSubmenu)
{
    const MenuItemData item = inMenu->Item(inItem);
    // Read before anything is written, since both the count and the redrawing depend on the
    // difference.
    const bool hadSubmenu = NamesSubmenu(item);
    const Ref<MenuData> held = Retained(inMenu);
    // Replacing the attached submenu may give up the last hold on the old one, which Relink still
    // needs.
    const Ref<MenuData> old = Retained(SubmenuOfItem(inMenu, inItem, true));
    MakeRoomForParent(inSubmenu);
    ClearClassicSubmenu(item);
    item.SetHierData(inSubmenu);
    item.SetHierID(inSubmenu != nullptr ? inSubmenu->GetID() : 0);
    item.SetHierDataFromID(nullptr);
    // The difference is 1 when a submenu is gained, -1 when one is lost and 0 when one replaces
    // another.
    UpdateSubmenuCount(inMenu, NamesSubmenu(item) - hadSubmenu);
    Relink(inMenu, item, old, inSubmenu);
    if (inSubmenu != nullptr)
        ChangeMenuSystemAttributes(inSubmenu, kMenuAttrHasBeenSubmenu, 0);
    if (!hadSubmenu && inSubmenu == nullptr)
        return noErr;

    // Exchanging one submenu for another does not need the item redrawn; gaining or losing one
    // does, unless the bar was recalculated.
    if (!RecalcBarIfRoot(inMenu) && hadSubmenu != (inSubmenu != nullptr))
        InvalidateItem(inMenu, inItem);
    InvalidateItemKey(inMenu, inItem);
    return noErr;
}

OSStatus _SetMenuItemHierarchicalID(MenuData* inMenu, MenuItemIndex inItem, MenuID inMenuID)
{
    const MenuItemData item = inMenu->Item(inItem);
    const bool hadSubmenu = NamesSubmenu(item);
    const Ref<MenuData> old = Retained(SubmenuOfItem(inMenu, inItem, true));
    const bool otherID = item.GetHierID() != inMenuID;
    // The menu with this ID need not be installed yet. The ID is stored and counted all the same,
    // and _GetMenuItemHierarchicalMenu links the two when a later lookup finds it.
    MenuData* const submenu = inMenuID != 0 ? _GetMenuHandle(inMenuID) : nullptr;
    MakeRoomForParent(submenu);
    ClearClassicSubmenu(item);
    item.RemoveHierData();
    item.SetHierID(inMenuID);

    const SInt32 change = (inMenuID != 0) - hadSubmenu;
    UpdateSubmenuCount(inMenu, change);
    if (change != 0)
        InvalidateItem(inMenu, inItem);
    // Going from ID 5 to 6 gives a change of 0, so the item is not invalidated above, but its key
    // still is because the ID differs.
    if (change != 0 || otherID)
        InvalidateItemKey(inMenu, inItem);
    Relink(inMenu, item, old, submenu);
    return noErr;
}

MenuID _GetMenuItemHierarchicalID(MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    return item.GetItemCmd() == kMenuCmdSubmenu ? MenuID { item.GetItemMark() } : item.GetHierID();
}

// An attached submenu comes first unless the item has the classic form. Otherwise the ID is looked
// up, and a menu found this way is linked to its parent, so this call can change both menus.
MenuData* _GetMenuItemHierarchicalMenu(MenuData* inMenu, MenuItemIndex inItem)
{
    const MenuItemData item = inMenu->Item(inItem);
    if (MenuData* attached = item.GetHierData(); attached != nullptr && item.GetItemCmd() != kMenuCmdSubmenu)
        return attached;
    const MenuID id = _GetMenuItemHierarchicalID(inMenu, inItem);
    MenuData* submenu = id != 0 ? _GetMenuHandle(id) : nullptr;
    if (submenu != nullptr)
        EnsureParentMenu(submenu, inMenu->GetMenuRef(), item);
    return submenu;
}

bool ItemHasSubMenu(
    MenuData* inMenu, MenuItemIndex inItem, bool inIncludeCachedFromID, MenuData** outSubmenu, MenuID* outSubmenuID)
{
    const MenuItemData item = inMenu->Item(inItem);
    const bool mayBeCached = inIncludeCachedFromID && item.GetHierData() == nullptr && item.GetHierID() != 0;
    MenuData* submenu = mayBeCached ? item.GetHierDataFromID() : nullptr;
    if (submenu == nullptr)
        submenu = _GetMenuItemHierarchicalMenu(inMenu, inItem);
    if (outSubmenu != nullptr)
        *outSubmenu = submenu;
    // The ID is given only when no menu was found for it, and is 0 otherwise. An ID without a menu
    // makes the result true only for a caller that asked for the ID.
    if (outSubmenuID != nullptr)
        *outSubmenuID = submenu == nullptr ? _GetMenuItemHierarchicalID(inMenu, inItem) : 0;
    return submenu != nullptr || (outSubmenuID != nullptr && *outSubmenuID != 0);
}

void UpdateSubmenuCount(MenuData* inMenu, SInt32 inChange)
{
    const SInt32 count = inMenu->GetSubmenuCount();
    // An unknown count stays unknown, because a change cannot be applied to it.
    if (count == kSubmenuCountUnknown)
        return;
    PX_CHECK_AS(count >= -inChange, "change > 0 || data->GetSubmenuCount() >= -change");
    // A count of 1 with a change of -2 is reported above and becomes 0, not -1.
    inMenu->SetSubmenuCount(std::max(count + inChange, 0));
}

void AddParentMenu(MenuData* inSubmenu, MenuRef inParent)
{
    if (PX_CHECK(inParent != nullptr))
        inSubmenu->GetParents().push_back(inParent);
}

void EnsureParentMenu(MenuData* inSubmenu, MenuRef inParent, const MenuItemData& inParentItem)
{
    // A parent is listed once however many of its items lead to the submenu. The caching below is
    // also passed over when the link exists.
    if (std::ranges::count(inSubmenu->GetParents(), inParent) != 0)
        return;
    AddParentMenu(inSubmenu, inParent);
    if (inParentItem.GetHierData() == nullptr)
        inParentItem.SetHierDataFromID(inSubmenu);
}

void RemoveParentMenu(MenuData* inSubmenu, MenuData* inParent)
{
    PX_REQUIRE(inParent != nullptr, nullptr);
    // FindMenuParentItem answers from this cache without searching, so it must not outlive the
    // link.
    if (inParent->GetSubmenuCache() == inSubmenu)
        inParent->SetSubmenuCache(nullptr);
    auto& parents = inSubmenu->GetParents();
    const auto link = std::ranges::find(parents, inParent->GetMenuRef());
    if (link == parents.end()) {
        // A single link to another menu is reported and kept: clearing it would cut that menu's submenu loose.
        PX_CHECK_AS(parents.size() != 1, "parent == inParent->GetMenuRef()");
        return;
    }
    parents.erase(link);
    // The last parent is gone, so no menu leads to the submenu any longer.
    if (parents.empty())
        inSubmenu->NoLongerAccessible(0);
}

// Links are appended, so this is the parent linked longest ago among those that remain.
MenuData* GetFirstParent(MenuData* inMenu)
{
    return inMenu->GetParents().empty() ? nullptr : GetMenuData(inMenu->GetParents().front());
}

// The cached answer is tried first and a successful search renews it. When nothing is found,
// outItem is left as it was.
bool FindMenuParentItem(MenuData* inSubmenu, MenuData* inParent, MenuItemIndex* outItem)
{
    if (inParent->GetSubmenuCache() == inSubmenu) {
        *outItem = inParent->GetSubmenuItemCache();
        PX_CHECK(*outItem != 0);
        return true;
    }
    const auto items = ItemsOf(inParent);
    const auto found =
        std::ranges::find_if(items, [&](MenuItemIndex inItem) { return SubmenuOfItem(inParent, inItem) == inSubmenu; });
    if (found == items.end())
        return false;
    inParent->SetSubmenuCache(inSubmenu);
    inParent->SetSubmenuItemCache(*found);
    *outItem = *found;
    return true;
}
