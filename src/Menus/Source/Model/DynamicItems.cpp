// Groups of alternate items, of which the modifier keys show one; and drawing the changed items of an open menu.
#include "Accessibility/AccessibilityServer.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Events/EventOwners.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/Model/MenuCallChecks.h"
#include "Menus/Source/OpenMenus.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Application.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxShape.h>
#include <Plexa/Views.h>

#include <bit>
#include <limits>

namespace {

constexpr unsigned kMatchedModifiers = cmdKey | shiftKey | optionKey | controlKey;

bool Has(const MenuData* inMenu, MenuItemIndex inItem, MenuItemAttributes inBits)
{
    return TestMenuItemSystemAttributes(inMenu, inItem, inBits);
}

bool ItemIsPartOfGroup(const MenuData* inMenu, MenuItemIndex inItem, MenuItemIndex inAnchor)
{
    const MenuItemData item = inMenu->Item(inItem);
    const MenuItemData anchor = inMenu->Item(inAnchor);
    const bool virtualKey = Has(inMenu, inAnchor, kMenuItemAttrUseVirtualKey);
    if (!Has(inMenu, inItem, kMenuItemAttrDynamic) || Has(inMenu, inItem, kMenuItemAttrUseVirtualKey) != virtualKey)
        return false;
    return virtualKey ? item.GetVirtualKey() == anchor.GetVirtualKey()
                      : item.GetItemCmd() == anchor.GetItemCmd() && item.GetGlyph() == anchor.GetGlyph();
}

MenuItemRange FindDynamicGroup(const MenuData* inMenu, MenuItemIndex inAnchor)
{
    MenuItemRange group { inAnchor, inAnchor };
    while (group.firstItem > 1 && !Has(inMenu, group.firstItem, kMenuItemAttrNotPreviousAlternate)
        && ItemIsPartOfGroup(inMenu, group.firstItem - 1, inAnchor))
        --group.firstItem;
    while (group.lastItem < inMenu->GetItemCount() && ItemIsPartOfGroup(inMenu, group.lastItem + 1, inAnchor)
        && !Has(inMenu, group.lastItem + 1, kMenuItemAttrNotPreviousAlternate))
        ++group.lastItem;
    return group;
}

auto Members(MenuItemRange inGroup)
{
    return ItemRun(inGroup.firstItem, inGroup.lastItem + 1u - inGroup.firstItem);
}

unsigned NeededKeys(const MenuData* inMenu, MenuItemIndex inItem)
{
    return ItemModsToEventMods(inMenu->Item(inItem).GetModifiers());
}

MenuItemIndex PrimaryItem(const MenuData* inMenu, MenuItemRange inGroup)
{
    const auto keys = [&](MenuItemIndex inItem) {
        return std::popcount(NeededKeys(inMenu, inItem) & ~unsigned { cmdKey });
    };
    return std::ranges::min(Members(inGroup), {}, keys);
}

MenuItemIndex ChooseMember(const MenuData* inMenu, MenuItemRange inGroup, unsigned inHeld)
{
    unsigned common = kMatchedModifiers;
    for (const MenuItemIndex item : Members(inGroup))
        common &= NeededKeys(inMenu, item);
    const unsigned held = (inHeld & kMatchedModifiers) | common;

    MenuItemIndex chosen = PrimaryItem(inMenu, inGroup);
    int bestScore = INT32_MIN;
    for (const MenuItemIndex item : Members(inGroup)) {
        const unsigned needed = NeededKeys(inMenu, item);
        const int score =
            !(held & ~needed & cmdKey) + std::popcount(needed & ~unsigned { cmdKey }) - std::popcount(needed ^ held);
        if ((needed & ~held) == 0 && score > bestScore) {
            bestScore = score;
            chosen = item;
        }
    }
    return chosen;
}

OSStatus DynamicMenuOpening(EventHandlerCallRef, EventRef, void* inMenu)
{
    if (auto* menu = static_cast<MenuData*>(inMenu); IsMenuDynamic(menu, false))
        UpdateMenuDynamicItems(menu, false, static_cast<EventModifiers>(GetCurrentEventKeyModifiers()));
    return eventNotHandledErr;
}

void InvalidateViewParts(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
{
    UnresolveLinkedMenuItem(&inMenu, &inFirstItem);
    const PxViewRef view = inMenu->_GetPrimaryView();
    if (view == nullptr || inCount == 0 || !PxViewIsVisible(view))
        return;
    if (_IsMenuSizeInvalid(inMenu))
        _CalcMenuSizeOnDevice(inMenu, 0, nullptr, nullptr, false);
    Ref<PxShapeRef> shape;
    const auto last = static_cast<PxViewPartCode>(inFirstItem + inCount - 1);
    if (_PxViewCopyPartRangeShape(view, static_cast<PxViewPartCode>(inFirstItem), last, shape.Out()) == noErr
        && !PxShapeIsEmpty(shape))
        PxViewSetNeedsDisplayInShape(view, shape, true);
}

void DrawInvalidItems(MenuData* inHead, MenuData* inMenu, ItemCount inOffset, Rect inBounds)
{
    // Counted wider than an item number, so that a menu of the most items that can be numbered ends the walk.
    const ItemCount count = std::min<ItemCount>(inMenu->GetItemCount(), std::numeric_limits<MenuItemIndex>::max());
    for (ItemCount item = 1; item <= count; ++item) {
        if (!Has(inMenu, static_cast<MenuItemIndex>(item), kMenuItemAttrInvalid)
            || Has(inMenu, static_cast<MenuItemIndex>(item), kMenuItemAttrHidden))
            continue;
        _InvalidateCachedMenuPixels(inMenu);
        MenuItemRange range { static_cast<MenuItemIndex>(inOffset + item), 0 };
        while (item < count && Has(inMenu, static_cast<MenuItemIndex>(item + 1), kMenuItemAttrInvalid))
            ++item;
        range.lastItem = static_cast<MenuItemIndex>(inOffset + item);
        _CallMenuDef(inHead, kMenuDrawItemsMsg, &inBounds, {}, reinterpret_cast<SInt16*>(&range));
    }
}

}

bool IsMenuDynamic(const MenuData* inMenu, bool inWholeChain)
{
    return inMenu != nullptr
        && (TestMenuSystemAttributes(inMenu, kMenuAttrHasDynamicItems)
            || (inWholeChain && IsMenuDynamic(inMenu->GetNextMenu(), true)));
}

void UpdateMenuDynamic(MenuData* inMenu, bool inBecomingDynamic)
{
    const auto isDynamic = [&](MenuItemIndex inItem) { return Has(inMenu, inItem, kMenuItemAttrDynamic); };
    const bool dynamic = inBecomingDynamic || std::ranges::any_of(ItemsOf(inMenu), isDynamic);
    if (dynamic == IsMenuDynamic(inMenu, false))
        return;
    SwitchMenuSystemAttributes(inMenu, kMenuAttrHasDynamicItems, dynamic);
    static constexpr EventTypeSpec kOpening[] = { { kEventClassMenu, kEventMenuOpening } };
    if (dynamic)
        InstallToolboxHandler(inMenu->GetEventTarget(), DynamicMenuOpening, kOpening, inMenu);
}

namespace {

using DynamicGroups = std::vector<std::pair<MenuData*, MenuItemRange>>;

/// Shows one member of each dynamic group and hides the others; moves the focus onto the shown member of its group.
DynamicGroups ShowOneMemberEach(
    MenuData* inMenu, bool inWholeChain, EventModifiers inModifiers, PxViewPartCode& ioFocus)
{
    DynamicGroups groups;
    for (MenuData* menu = inMenu; menu != nullptr; menu = inWholeChain ? menu->GetNextMenu() : nullptr) {
        const auto offset =
            static_cast<SInt32>(_CountLinkedMenuItems(GetFirstData(menu)) - _CountLinkedMenuItems(menu));
        MenuItemIndex lastSeen = 0;
        for (const MenuItemIndex item : ItemsOf(menu)) {
            if (item <= lastSeen || !Has(menu, item, kMenuItemAttrDynamic))
                continue;
            const MenuItemRange group = FindDynamicGroup(menu, item);
            const MenuItemIndex shown = PlexkitIsUIEnhanced() ? 0 : ChooseMember(menu, group, inModifiers);
            for (const MenuItemIndex member : Members(group))
                SwitchMenuItemSystemAttributes(menu, member, kMenuItemAttrHidden, shown != 0 && member != shown);
            if (shown != 0 && ioFocus - offset >= group.firstItem && ioFocus - offset <= group.lastItem)
                ioFocus = static_cast<PxViewPartCode>(offset + shown);
            groups.emplace_back(menu, group);
            lastSeen = group.lastItem;
        }
    }
    return groups;
}

}

void UpdateMenuDynamicItems(MenuData* inMenu, bool inWholeChain, EventModifiers inModifiers)
{
    // While the view is hidden, the changes do not measure the menu one by one.
    const PxViewRef view = GetFirstData(inMenu)->_GetPrimaryView();
    PxViewPartCode focus = 0;
    if (view != nullptr) {
        PxViewGetFocusPart(view, &focus);
        PxViewSetVisible(view, false);
    }
    DynamicGroups groups;
    {
        // Shown again also when memory runs out on the way.
        const ScopeExit showAgain([view] {
            if (view != nullptr)
                PxViewSetVisible(view, true);
        });
        groups = ShowOneMemberEach(inMenu, inWholeChain, inModifiers, focus);
    }
    if (view == nullptr)
        return;
    if (const WindowRef window = GetControlOwner(view); window != nullptr && focus != 0)
        SetKeyboardFocus(window, view, focus);
    for (const auto& [menu, group] : groups)
        _PxMenuSetNeedsDisplay(menu, group.firstItem, group.lastItem + 1u - group.firstItem);
}

void DynamicKeyModifierObserver(UInt32 inModifiers)
{
    for (ItemCount index = 0; index < _CountOpenMenus(); ++index) {
        if (const Ref<MenuData> menu = Retained(GetMenuData(_GetIndOpenMenu(index))); IsMenuDynamic(menu, true)) {
            UpdateMenuDynamicItems(menu, true, static_cast<EventModifiers>(inModifiers));
            _UpdateInvalidMenuItems(menu);
        }
    }
}

Boolean _PxMenuFindDynamicGroup(
    MenuRef inMenu, MenuItemIndex inItem, MenuItemIndex* outFirst, MenuItemIndex* outLast, MenuItemIndex* outPrimary)
try {
    const MenuItemIndex namedItem = inItem;
    PX_REQUIRE_ITEM_OR("PxMenuFindDynamicGroup", false, false);
    if (!Has(menuData, inItem, kMenuItemAttrDynamic))
        return false;
    const MenuItemRange group = FindDynamicGroup(menuData, inItem);
    const int offset = namedItem - inItem;
    Answer(outFirst, group.firstItem + offset);
    Answer(outLast, group.lastItem + offset);
    Answer(outPrimary, PrimaryItem(menuData, group) + offset);
    return true;
}
PX_CATCH(false)

OSStatus _PxMenuSetNeedsDisplay(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
{
    MenuData* head = GetFirstData(inMenu);
    const bool open = (inMenu->GetAttributes() | head->GetAttributes()) & kMenuAttrMenuIsOpen;
    if (open && head->IsBackedByView()) {
        InvalidateViewParts(inMenu, inFirstItem, inCount);
    } else if (open) {
        ChangeMenuSystemAttributes(head, kMenuAttrHasInvalidItems, 0);
        for (const MenuItemIndex item : ItemRun(inFirstItem, inCount))
            ChangeMenuItemSystemAttributes(inMenu, item, kMenuItemAttrInvalid, 0, kUpdateNoItemState);
    }
    return _InvalidateCachedMenuPixels(inMenu);
}

OSStatus _InvalidateMenuItems(MenuData* inMenu, MenuItemIndex inFirstItem, ItemCount inCount)
{
    _InvalidateMenuSize(inMenu);
    return _PxMenuSetNeedsDisplay(inMenu, inFirstItem, inCount);
}

OSStatus _UpdateInvalidMenuItems(MenuData* inMenu)
{
    if (inMenu->IsBackedByView() || inMenu->GetPort() == nullptr
        || !TestMenuSystemAttributes(inMenu, kMenuAttrMenuIsOpen | kMenuAttrHasInvalidItems))
        return noErr;
    const Ref<MenuData> held = Retained(inMenu);
    _CalcMenuSizeOnDevice(inMenu, 0, nullptr, nullptr, false);
    const SavedPort saved(inMenu->GetPort());
    DwContextRef context = nullptr;
    PX_TRY(_PxThemeCreatePortContext(inMenu->GetPort(), 0, &context),
        "exception_UpdateInvalidMenuItems_CouldntCreateContext");
    Rect bounds {};
    _GetMenuItemBounds(inMenu, 0, &bounds);
    ItemCount offset = 0;
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        DrawInvalidItems(inMenu, menu, offset, bounds);
        offset += menu->GetItemCount();
    }
    DwContextFlush(context);
    return _PxThemeReleasePortContext(context, 0);
}

void ValidateMenuItems(MenuData* inMenu, SInt16 inMessage, const MenuItemRange* inRange)
{
    if (inMessage != kMenuDrawMsg && inMessage != kMenuDrawItemsMsg)
        return;
    const MenuItemRange all { 1, static_cast<MenuItemIndex>(_CountLinkedMenuItems(inMenu)) };
    const MenuItemRange range = inMessage == kMenuDrawMsg ? all : *inRange;
    ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrHasInvalidItems);
    for (ItemCount linked = range.firstItem; linked <= range.lastItem; ++linked) {
        MenuData* menu = inMenu;
        if (auto item = static_cast<MenuItemIndex>(linked); ResolveLinkedMenuItem(&menu, &item))
            ChangeMenuItemSystemAttributes(menu, item, 0, kMenuItemAttrInvalid, kUpdateNoItemState);
    }
}
