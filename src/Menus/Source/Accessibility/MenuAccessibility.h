// A menu's own answers to accessibility clients.
//
// Identifier 0 is the menu. Any other is an item counted across the chain or, in the root, a visible menu of the bar.
#pragma once

#include "Accessibility/AccessibilityInternal.h"
#include "Menus/Source/Tracking/TrackingInternal.h"
#include "Support/KyValues.h"

#include <Plexa/PxObject.h>

/// The context in which a closed menu is filled for a client.
constexpr UInt32 kAccessibilityMenuContext = kMenuContextMenuBarTracking | kMenuContextPullDown | kMenuContextMenuBar;

/// What an item's identifier stands for. A title of the bar is item 0 of its menu.
struct AccessibleItem {
    MenuData* menu = nullptr; ///< Null when there is no such item.
    MenuItemIndex item = 0;
    MenuData* child = nullptr; ///< The menu that it opens.
};

AccessibleItem GetAccessibleItemChild(MenuData* inMenu, UInt64 inIdentifier);
Ref<AXUIElementRef> CreateAccessible(const MenuData* inMenu, UInt64 inIdentifier);

/// Lets the application fill a closed menu, and keeps it so for a scope.
class SimulatedOpening {
public:
    explicit SimulatedOpening(MenuData* inMenu);
    SimulatedOpening(const SimulatedOpening&) = delete;
    ~SimulatedOpening();

private:
    Ref<MenuData> fMenu;
};

OSStatus HandleGetAccessibleChildren(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioChildren);
OSStatus HandleGetAccessibleParent(MenuData* inMenu, UInt64 inIdentifier, AXUIElementRef* outParent);
OSStatus HandleGetAccessibleChildAtPoint(
    MenuData* inMenu, UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild);
OSStatus HandleGetAccessibleChildAtFocus(MenuData* inMenu, UInt64 inIdentifier, AXUIElementRef* outChild);
OSStatus HandleGetAllAccessibleAttributeNames(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames);
OSStatus HandleGetNamedAccessibleAttribute(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, EventRef ioEvent);
OSStatus HandleSetNamedAccessibleAttribute(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, KyTypeRef inValue);
OSStatus HandleIsNamedAccessibleAttributeSettable(
    MenuData* inMenu, UInt64 inIdentifier, UInt32 inAttributeID, Boolean* outSettable);
OSStatus HandleGetAllAccessibleActionNames(MenuData* inMenu, UInt64 inIdentifier, KyMutableArrayRef ioNames);
OSStatus HandleCopyAccessibleActionDescription(
    MenuData* inMenu, UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription);
OSStatus HandlePerformAccessibleAction(MenuData* inMenu, UInt64 inIdentifier, UInt32 inActionID);
