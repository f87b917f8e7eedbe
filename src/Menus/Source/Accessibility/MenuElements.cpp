// The tree of menus and items that accessibility clients walk.
#include "Menus/Source/Accessibility/MenuAccessibility.h"

#include "Menus/Source/MenuViewCalls.h"

namespace {

constexpr OptionBits kVisibleMenus = kMenuIterRetain | kMenuIterVisibleOnly;

OSStatus AnswerWith(Ref<AXUIElementRef> inElement, AXUIElementRef* outElement)
{
    *outElement = inElement.Leak();
    return *outElement != nullptr ? noErr : OSStatus { memFullErr };
}

/// As for key equivalents, a hidden item counts only if it is an alternate or asks to.
bool IsMenuItemAccessible(MenuData* inMenu, MenuItemIndex inItem)
{
    if (!ResolveLinkedMenuItem(&inMenu, &inItem))
        return false;
    const MenuItemAttributes attributes = inMenu->Item(inItem).GetAttributes();
    return (attributes & kMenuItemAttrHidden) == 0
        || (attributes & (kMenuItemAttrIncludeInCmdKeyMatching | kMenuItemAttrDynamic)) != 0;
}

/// An item that has a view of its own is that view, unless accessibility ignores it.
Ref<AXUIElementRef> ElementOfItem(MenuData* inMenu, MenuItemIndex inItem)
{
    PxViewRef view = nullptr;
    _PxMenuGetItemView(MenuRefOf(inMenu), inItem, inMenu->GetMenuType(), &view);
    if (view != nullptr && !PxObjectIsAccessibilityIgnored(AsObjectRef(view)))
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(view), 0));
    return CreateAccessible(inMenu, inItem);
}

/// An element that memory cannot make or add throws std::bad_alloc: a client takes a list short of a child for the
/// whole.
void AppendItems(MenuData* inMenu, KyMutableArrayRef ioChildren)
{
    if (IsRootMenu(inMenu)) {
        const ItemCount count = _MenuIterCount(MenuWalk(inMenu, kVisibleMenus));
        for (ItemCount position = 1; position <= count; ++position)
            AppendOrThrow(ioChildren, CreateAccessible(inMenu, position));
        return;
    }
    const SimulatedOpening opening(inMenu);
    const ItemCount count = _CountLinkedMenuItems(inMenu);
    for (ItemCount position = 1; position <= count; ++position) {
        if (const auto item = static_cast<MenuItemIndex>(position); IsMenuItemAccessible(inMenu, item))
            AppendOrThrow(ioChildren, ElementOfItem(inMenu, item));
    }
}

/// Answers with the menu's title in the bar, and with nothing if it has none.
OSStatus AnswerWithTitle(MenuData* inRoot, MenuData* inMenu, AXUIElementRef* outElement)
{
    UInt16 position = 0;
    if (inMenu == nullptr || !FindRootMenuChild(inRoot, inMenu, &position))
        return noErr;
    return AnswerWith(CreateAccessible(inRoot, position), outElement);
}

MenuItemIndex HitTest(MenuData* inMenu, Point inPoint)
{
    if (inMenu->IsBackedByView())
        return inMenu->HitTestView(inPoint);
    MenuTrackingData tracking = SetupTrackingData(inMenu, kTrackingDataAll);
    tracking.itemSelected = tracking.itemUnderMouse = 0;
    return CallFindItemMenuDef(inMenu, FindMBEntry(inMenu)->mbRectSave, inPoint, tracking).itemUnderMouse;
}

}

SimulatedOpening::SimulatedOpening(MenuData* inMenu)
{
    if (!TestMenuSystemAttributes(inMenu, kMenuAttrMenuIsOpen)) {
        fMenu = Retained(inMenu);
        _SimulateMenuOpening(MenuRefOf(inMenu), kAccessibilityMenuContext, nullptr);
    }
}

SimulatedOpening::~SimulatedOpening()
{
    if (fMenu != nullptr)
        _SimulateMenuClosed(MenuRefOf(fMenu), kAccessibilityMenuContext);
}

Ref<AXUIElementRef> CreateAccessible(const MenuData* inMenu, UInt64 inIdentifier)
{
    return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inMenu->GetEncodedRef(), inIdentifier));
}

AccessibleItem GetAccessibleItemChild(MenuData* inMenu, UInt64 inIdentifier)
{
    auto item = static_cast<MenuItemIndex>(inIdentifier);
    if (item == 0 || item != inIdentifier)
        return {};
    if (IsRootMenu(inMenu)) {
        MenuData* menu = _MenuIterGetDataAtIndex(MenuWalk(inMenu, kVisibleMenus), item);
        return { menu, 0, menu };
    }
    if (!ResolveLinkedMenuItem(&inMenu, &item))
        return {};
    return { inMenu, item, SubmenuOfLinkedItem(inMenu, item) };
}

OSStatus HandleGetAccessibleChildren(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != 0) {
        if (const MenuData* child = GetAccessibleItemChild(inMenu, inIdentifier).child)
            AppendOrThrow(ioChildren, CreateAccessible(child, 0));
        return noErr;
    }
    if (IsRootMenu(inMenu) || !inMenu->IsBackedByView()
        || PxObjectIsAccessibilityIgnored(AsObjectRef(inMenu->GetPrimaryView()))) {
        AppendItems(inMenu, ioChildren);
    }
    return inMenu->AddExtraAccessibleChildren(ioChildren, false);
}

OSStatus HandleGetAccessibleParent(MenuData* inMenu, UInt64 inIdentifier, AXUIElementRef* outParent)
{
    *outParent = nullptr;
    if (inIdentifier != 0)
        return AnswerWith(CreateAccessible(inMenu, 0), outParent);
    AXUIElementRef container = nullptr;
    inMenu->GetAccessibilityContainmentOverride(&container, nullptr, nullptr, nullptr);
    if (container != nullptr)
        return AnswerWith(Retained(container), outParent);
    if (IsRootMenu(inMenu))
        return AnswerWith(Adopted(AXUIElementCreateApplication()), outParent);

    // An open submenu hangs from the item that opened it, whatever other parents it has.
    if (const ItemCount depth = DepthOfOpenMenu(inMenu).value_or(0); depth > 0) {
        if (const MBEntryExtended* parent = FindMBEntryAtIndex(depth - 1); PX_CHECK(parent->itemSelected != 0))
            return AnswerWith(CreateAccessible(parent->menuData, parent->itemSelected), outParent);
    }
    PX_PROPAGATE(AnswerWithTitle(InternalGetRootMenu(), inMenu, outParent));
    MenuData* parent = GetFirstParent(inMenu);
    MenuItemIndex item = 0;
    if (*outParent != nullptr || parent == nullptr || !FindMenuParentItem(inMenu, parent, &item))
        return noErr;
    UnresolveLinkedMenuItem(&parent, &item);
    return AnswerWith(CreateAccessible(parent, item), outParent);
}

OSStatus HandleGetAccessibleChildAtPoint(
    MenuData* inMenu, UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    *outChild = nullptr;
    const Point point = ToSkPoint(inGlobalPoint);
    if (inIdentifier == 0 && IsRootMenu(inMenu)) {
        const BarHit hit = HitTestBar(inMenu, point);
        const bool isInOpenMenu = hit.menu != nullptr && !hit.inBar;
        return AnswerWithTitle(inMenu, isInOpenMenu ? GetMenuData(_GetIndOpenMenu(0)) : hit.menu, outChild);
    }

    MenuData* menu = inIdentifier != 0 ? GetAccessibleItemChild(inMenu, inIdentifier).child : inMenu;
    MenuRef under = nullptr;
    const auto depth = DepthOfOpenMenu(menu);
    if (!depth || _FindMenuUnderMouse(point, &under, nullptr) != noErr || DepthOfOpenMenu(GetMenuData(under)) < depth)
        return noErr;
    if (inIdentifier != 0)
        return AnswerWith(CreateAccessible(menu, 0), outChild);
    const MenuItemIndex item = under == MenuRefOf(menu) ? HitTest(menu, point) : FindMBEntry(menu)->itemSelected;
    return item != 0 ? AnswerWith(ElementOfItem(menu, item), outChild) : noErr;
}

OSStatus HandleGetAccessibleChildAtFocus(MenuData* inMenu, UInt64 inIdentifier, AXUIElementRef* outChild)
{
    *outChild = nullptr;
    if (inIdentifier == 0 && IsRootMenu(inMenu)) {
        const MenuRef first = _GetIndOpenMenu(0);
        return AnswerWithTitle(inMenu, GetMenuData(first != nullptr ? first : _GetFocusedMenuTitle(nullptr)), outChild);
    }
    if (const MBEntryExtended* entry = inIdentifier == 0 ? FindMBEntry(inMenu) : nullptr;
        entry != nullptr && inMenu != sCurrentData->currMenu) {
        inIdentifier = entry->itemSelected;
    }
    const MenuData* child = GetAccessibleItemChild(inMenu, inIdentifier).child;
    return DepthOfOpenMenu(child) ? AnswerWith(CreateAccessible(child, 0), outChild) : noErr;
}
