// The contextual menu of a customisable toolbar: remove the item under the mouse, choose the display mode and
// size, or open the customisation sheet.

#include "Controls/Source/ViewClassSupport.h"
#include "Support/Numeric.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarView.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>
#include <Plexa/UserFocus.h>

namespace {

// Items are looked up by these codes, not by position, so their order in the menu can change
// without touching this code. The switch in ContextualMenuClickSelf carries out the choice by the
// same codes.
enum : MenuCommand {
    kRemoveItemCommand = 'rmvi',
    kIconAndLabelCommand = 'ictx',
    kIconOnlyCommand = 'icon',
    kLabelOnlyCommand = 'text',
    kSizeSeparatorCommand = 'dszs',
    kSmallSizeToggleCommand = 'smic',
    kSmallSizeCommand = 'smlr',
    kCustomizeSeparatorCommand = 'cfgs',
};

constexpr SInt16 kMenuOffset = 2;
// PopUpMenuSelect packs the menu's ID into the high word of its result and the item number into
// the low word, so 0x00800003 gives item 3.
constexpr UInt32 kItemNumberMask = 0xFFFF;

/// Made on the first contextual click and kept for the life of the process.
MenuRef ContextMenu()
{
    static MenuRef sMenu = nullptr;
    if (sMenu != nullptr)
        return sMenu;
    FwBrevRef file = nullptr;
    // When the file can't be opened, sMenu stays null and the next contextual click tries again.
    PX_REQUIRE(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("Toolbar"), &file) == noErr,
        "CantOpenToolbarDesignFile", static_cast<MenuRef>(nullptr));
    PX_VERIFY(CreateMenuFromBrev(file, KYSTR("ContextMenu"), &sMenu), "CantCreateContextMenu");
    DisposeBrevReference(file);
    return sMenu;
}

// Menu items count from 1, so the index stays 0 when the menu has no item with this command.
// ShowItem and EnableItem take 0 as "no such item" and do nothing, which lets callers pass the
// result on unchecked.
MenuItemIndex ItemOf(MenuRef inMenu, MenuCommand inCommand)
{
    MenuItemIndex index = 0;
    PX_CHECK(GetIndMenuItemWithCommandID(inMenu, inCommand, 1, nullptr, &index) == noErr);
    return index;
}

void ShowItem(MenuRef inMenu, MenuItemIndex inItem, bool inShown)
{
    if (inItem != 0)
        ChangeMenuItemAttributes(
            inMenu, inItem, inShown ? 0u : kMenuItemAttrHidden, inShown ? kMenuItemAttrHidden : 0u);
}

void EnableItem(MenuRef inMenu, MenuItemIndex inItem, bool inEnabled)
{
    if (inItem != 0)
        (inEnabled ? EnableMenuItem : DisableMenuItem)(inMenu, inItem);
}

}

// Returns true on every path, even when no menu could be shown. The menu is shared by all toolbars
// of the process and keeps its state between clicks, so item visibility and availability are set
// again before it is shown.
bool PxToolbarView::ContextualMenuClickSelf(const PxPoint& inPoint)
{
    if (!IsCustomizable())
        return true;
    const MenuRef menu = ContextMenu();
    if (menu == nullptr)
        return true;
    // Tracking the menu and carrying out the command can run code that lets go of this view, while
    // its fields are still used afterwards.
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
    PxPoint inWindow = inPoint;
    ConvertPointToView(inWindow, nullptr);
    // Without the window's place there is nowhere to show the menu.
    PxPoint global = inWindow;
    if (PlexkitWindowToGlobalPxPoint(GetWindowRef(), &global) != noErr)
        return true;
    // The hit test takes the point in this view's own coordinates, hence inPoint and not the
    // converted copy. The clipped view stands for no single item, so a click on it counts as one
    // on the empty toolbar.
    PxView* target = FindSubPaneHit(inPoint);
    if (target == fClippedView)
        target = nullptr;
    const OptionBits attributes = target != nullptr ? ItemAttributesHere(GetItemForSubView(target)) : 0;

    const MenuItemIndex remove = ItemOf(menu, kRemoveItemCommand);
    // Away from an item the remove command is hidden. Over an item that may not be removed it
    // stays visible but disabled.
    ShowItem(menu, remove, target != nullptr);
    EnableItem(menu, remove, target != nullptr && (attributes & kPxToolbarItemAttrNotRemovable) == 0);
    const PxToolbarDisplayMode mode = fToolbarObj->GetDisplayMode();
    const std::pair<MenuCommand, PxToolbarDisplayMode> modes[] = {
        { kIconAndLabelCommand, kPxToolbarDisplayModeIconAndLabel },
        { kIconOnlyCommand, kPxToolbarDisplayModeIconOnly },
        { kLabelOnlyCommand, kPxToolbarDisplayModeLabelOnly },
    };
    for (const auto& [command, itsMode] : modes) {
        const MenuItemIndex item = ItemOf(menu, command);
        ShowItem(menu, item, true);
        if (mode >= kPxToolbarDisplayModeIconAndLabel && mode <= kPxToolbarDisplayModeLabelOnly && item != 0)
            CheckMenuItem(menu, item, mode == itsMode);
    }
    ShowItem(menu, ItemOf(menu, kSizeSeparatorCommand), true);
    const MenuItemIndex small = ItemOf(menu, kSmallSizeToggleCommand);
    ShowItem(menu, small, true);
    if (small != 0)
        CheckMenuItem(menu, small, fToolbarObj->GetDisplaySize() != kPxToolbarDisplaySizeNormal);
    ShowItem(menu, ItemOf(menu, kCustomizeSeparatorCommand), true);
    const MenuItemIndex customize = ItemOf(menu, kPxCommandCustomizeToolbar);
    ShowItem(menu, customize, true);
    // Customising can't be started a second time while it is under way.
    EnableItem(menu, customize, !fConfiguring);

    if (CountMenuItems(menu) == 0)
        return true;
    // The field names the menu just while it is on screen: PopUpMenuSelect returns after the menu
    // has closed. It takes the top before the left, so y comes first.
    fCurrentlyDisplayedContextualMenu = menu;
    const SInt32 chosen = PopUpMenuSelect(menu, ToCoordinate(global.y), ToCoordinate(global.x + kMenuOffset), 1);
    fCurrentlyDisplayedContextualMenu = nullptr;
    const auto item = static_cast<MenuItemIndex>(chosen & kItemNumberMask);
    MenuCommand command = 0;
    if (item == 0 || GetMenuItemCommandID(menu, item, &command) != noErr)
        return true;
    switch (command) {
    case kRemoveItemCommand:
        if (PX_CHECK(target != nullptr))
            PxToolbarRemoveItemAtIndex(fToolbar, static_cast<SInt32>(GetIndexOfSubView(target)));
        break;
    case kIconAndLabelCommand: PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeIconAndLabel); break;
    case kIconOnlyCommand: PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeIconOnly); break;
    case kLabelOnlyCommand: PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly); break;
    // Any size but the normal one counts as small, as it does for the check mark above, so the
    // toggle goes back to normal from each of them.
    case kSmallSizeToggleCommand:
        PxToolbarSetDisplaySize(fToolbar,
            fToolbarObj->GetDisplaySize() == kPxToolbarDisplaySizeNormal ? kPxToolbarDisplaySizeSmall
                                                                         : kPxToolbarDisplaySizeNormal);
        break;
    case kSmallSizeCommand: PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeSmall); break;
    // Commands without a case of their own, such as kPxCommandCustomizeToolbar, go to this view's
    // event target as ordinary command events.
    default: {
        PxCommand sent {};
        sent.commandID = command;
        SendPxCommandToTarget(&sent, 0, GetEventTarget());
        break;
    }
    }
    return true;
}
