// The iterator over the menus of the bar or the submenus of a menu.
#include "Menus/Source/MenuIterator.h"

#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Support/CallGuard.h"

/// Positions number the places of all five groups in bar order, from 1. A place may be empty.
struct MenuIter {
    // Neither kStart nor kEnd is a place: MenuAt answers null for both, and they mark the iterator
    // as standing before or after all menus.
    static constexpr SInt64 kStart = 0;
    static constexpr SInt64 kEnd = INT32_MAX;
    static constexpr SInt64 kSingleMenus = 3;

    ItemCount SystemRootItems() const { return menus.sysRoot != nullptr ? menus.sysRoot->GetItemCount() : 0; }
    // With 4 items in the application root and 2 in the system root there are 3 + 4 + 2 = 9
    // places: 1 orvel, 2 application, 3 to 6 the application root, 7 help, 8 and 9 the system
    // root.
    SInt64 LastPosition() const { return kSingleMenus + menus.cAppRootItems + SystemRootItems(); }
    SInt64 Origin() const { return options & kMenuIterRightToLeft ? kEnd : kStart; }

    bool Skips(const MenuData* inMenu) const
    {
        return (options & kMenuIterVisibleOnly) && TestMenuSystemAttributes(inMenu, kMenuAttrHidden);
    }

    MenuData* GetCurrentMenuInRoot(MenuData* inRoot, SInt64 inIndex) const
    {
        auto item = static_cast<MenuItemIndex>(inIndex);
        // The index of a root may run on into linked menus, so root and item are first changed to
        // the menu that really holds the item and its index there.
        if (!ResolveLinkedMenuItem(&inRoot, &item))
            return nullptr;
        // With kMenuIterNoLoadByID only a submenu the item already holds is returned; otherwise
        // the full lookup runs, which can also find one by its ID.
        return options & kMenuIterNoLoadByID ? inRoot->Item(item).GetHierData()
                                             : _GetMenuItemHierarchicalMenu(inRoot, item);
    }

    MenuData* MenuAt(SInt64 inPosition) const
    {
        if (inPosition == kStart || inPosition > LastPosition())
            return nullptr;
        // Each step takes off the places already passed. With 4 application items, position 8
        // becomes 7, then 6, then 2 behind those items, and 1 behind help: item 1 of the system
        // root. Without a system root the last position is help, so the null root is never
        // reached.
        if (--inPosition == 0)
            return menus.orvel;
        if (--inPosition == 0)
            return menus.application;
        if (inPosition <= menus.cAppRootItems)
            return GetCurrentMenuInRoot(menus.appRoot, inPosition);
        inPosition -= menus.cAppRootItems;
        return --inPosition == 0 ? menus.help.Get() : GetCurrentMenuInRoot(menus.sysRoot, inPosition);
    }

    SInt64 FindNextMenu(SInt64 inPosition) const
    {
        const bool backwards = Origin() == kEnd;
        const SInt64 last = LastPosition();
        while (true) {
            // Going backwards, the first step from kEnd is clamped to the last place. Once the
            // walk has run out, another call stays at the same end; the 64-bit position keeps kEnd
            // + 1 from overflowing.
            inPosition = backwards ? std::min(inPosition - 1, last) : inPosition + 1;
            if (inPosition <= kStart || inPosition > last)
                return backwards ? kStart : kEnd;
            if (const MenuData* menu = MenuAt(inPosition); menu != nullptr && !Skips(menu))
                return inPosition;
        }
    }

    // A root's item counts even when it has no submenu.
    ItemCount CountMenus() const
    {
        // Starts from all places, then takes off the empty single ones and the skipped menus: 9
        // places without a help menu and with one hidden menu give 7.
        ItemCount count = static_cast<ItemCount>(LastPosition()) - (menus.orvel == nullptr)
            - (menus.application == nullptr) - (menus.help == nullptr);
        for (SInt64 place = 1; place <= LastPosition(); ++place) {
            if (const MenuData* menu = MenuAt(place); menu != nullptr && Skips(menu))
                --count;
        }
        return count;
    }

    RootMenus menus;
    OptionBits options = 0;
    ItemCount cItems = 0;
    SInt64 pos = kStart;
};

#define REQUIRE_ITER(result) PX_REQUIRE_AS(inIter != nullptr, "inIter != NULL", nullptr, result)

OSStatus _MenuIterCreateWithOptions(MenuData* inRoot, OptionBits inOptions, MenuIteratorRef* outIter)
{
    PX_REQUIRE(outIter != nullptr, nullptr, paramErr);
    Ref<MenuData> root = Retained(inRoot);
    // Unless asked to retain the given menu, the iterator walks a duplicate, so items added to or
    // removed from the original later do not shift its positions.
    if (inRoot != nullptr && !(inOptions & kMenuIterRetain))
        PX_TRY(_DuplicateMenu(inRoot, root.Out()), "exception_MenuIterCreate_CouldntDuplicateRoot");
    auto iter = MakeUniqueOrNull<MenuIter>();
    PX_REQUIRE(iter != nullptr, "exception_MenuIterCreate_CouldntCreateIter", memFullErr);
    iter->options = inOptions;
    iter->pos = iter->Origin();
    // No root, or a root menu not marked to be taken as given, means the whole bar. Any other menu
    // fills only the application root, so the single places stay empty and just its submenus are
    // found.
    if (root == nullptr || (!(inOptions & kMenuIterRootAsGiven) && IsRootMenu(root)))
        AcquireRootMenus(&iter->menus);
    else
        iter->menus.appRoot = root;
    // Must follow the choice of root. The number is fixed from here on, and all positions behind
    // the application root depend on it.
    iter->menus.cAppRootItems = _CountLinkedMenuItems(iter->menus.appRoot);
    *outIter = iter.release();
    return noErr;
}

OSStatus _MenuIterCreate(MenuRef inMenu, Boolean inLeftToRight, MenuIteratorRef* outIter)
try {
    PX_REQUIRE_MENU_OR_BAR("MenuIterCreate", menuInvalidErr);
    return _MenuIterCreateWithOptions(menuData, inLeftToRight ? 0 : OptionBits { kMenuIterRightToLeft }, outIter);
}
PX_CATCH(memFullErr)

OSStatus _MenuIterCreateInternal(MenuRef inMenu, OptionBits inOptions, MenuIteratorRef* outIter)
try {
    PX_REQUIRE_MENU_OR_BAR("MenuIterCreateInternal", menuInvalidErr);
    return _MenuIterCreateWithOptions(menuData, inOptions, outIter);
}
PX_CATCH(memFullErr)

OSStatus _MenuIterRelease(MenuIteratorRef inIter)
try {
    REQUIRE_ITER(noErr);
    delete inIter;
    return noErr;
}
PX_CATCH(memFullErr)

ItemCount _MenuIterCount(MenuIteratorRef inIter)
try {
    REQUIRE_ITER(0);
    // Counted on the first request and then kept, so later changes do not show. Zero means not yet
    // counted, so an empty result is counted again each time.
    if (inIter->cItems == 0)
        inIter->cItems = inIter->CountMenus();
    return inIter->cItems;
}
PX_CATCH(ItemCount {})

OSStatus _MenuIterReset(MenuIteratorRef inIter)
try {
    REQUIRE_ITER(noErr);
    inIter->pos = inIter->Origin();
    return noErr;
}
PX_CATCH(memFullErr)

MenuData* _MenuIterNextData(MenuIteratorRef inIter)
{
    REQUIRE_ITER(nullptr);
    // A new or reset iterator stands before its first menu, so this moves onto it. After the last
    // menu the result is null until a reset.
    inIter->pos = inIter->FindNextMenu(inIter->pos);
    return inIter->MenuAt(inIter->pos);
}

MenuData* _MenuIterCurrentData(MenuIteratorRef inIter)
{
    REQUIRE_ITER(nullptr);
    return inIter->MenuAt(inIter->pos);
}

MenuData* _MenuIterGetDataAtIndex(MenuIteratorRef inIter, ItemCount inIndex)
{
    REQUIRE_ITER(nullptr);
    PX_REQUIRE(
        inIndex >= 1 && inIndex <= _MenuIterCount(inIter), "exception_MenuIterGetDataAtIndex_IndexOutOfRange", nullptr);
    // The walk uses its own position, so the iterator's current menu does not change. Index 1 is
    // the first menu in the iterator's direction, which from right to left is the last in the bar.
    // Since the count includes root items without a submenu, a high index can run past the last
    // menu and give null.
    SInt64 position = inIter->Origin();
    for (; inIndex != 0; --inIndex)
        position = inIter->FindNextMenu(position);
    return inIter->MenuAt(position);
}

MenuRef _MenuIterFirst(MenuIteratorRef inIter)
try {
    _MenuIterReset(inIter);
    return _MenuIterNext(inIter);
}
PX_CATCH(nullptr)

MenuRef _MenuIterNext(MenuIteratorRef inIter)
try {
    return MenuRefOf(_MenuIterNextData(inIter));
}
PX_CATCH(nullptr)

MenuRef _MenuIterCurrent(MenuIteratorRef inIter)
try {
    return MenuRefOf(_MenuIterCurrentData(inIter));
}
PX_CATCH(nullptr)

MenuRef _MenuIterGetMenuAtIndex(MenuIteratorRef inIter, ItemCount inIndex)
try {
    return MenuRefOf(_MenuIterGetDataAtIndex(inIter, inIndex));
}
PX_CATCH(nullptr)
