// The items that help and plug-ins add to a contextual menu.

#include "Menus/Source/Plugins/PluginCommands.h"
#include "Support/ScopeGuard.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>

namespace {

/// Whether a deletion left the items in for lack of memory, to be tried again. Items that are no longer there, for
/// one, leave nothing to try.
bool KeptIn(OSStatus inDeletion)
{
    return inDeletion == memFullErr;
}

}

bool TMenuAllocator::GetNextAvailableMenu(MenuRef* outMenu) const
{
    static constexpr EventTypeSpec kProcessCommand { kEventClassCommand, kEventCommandProcess };
    if (CreateNewMenu(0, 0, outMenu) != noErr)
        return false;
    if (fEventHandler != nullptr)
        InstallEventHandler(GetMenuEventTarget(*outMenu), fEventHandler, 1, &kProcessCommand, fHandlerRefcon, nullptr);
    return true;
}

void TMenuSeparator::Add(MenuRef inMenu, MenuItemIndex inAfterItem)
{
    static constexpr UInt8 kDash[] = { 1, '-' };
    if (inAfterItem == 0)
        return;
    // Only a separator that went in is taken out again: the item below its place is another one's.
    const UInt16 count = CountMenuItems(inMenu);
    InsertMenuItem(inMenu, kDash, inAfterItem);
    if (CountMenuItems(inMenu) == count)
        return;
    fMenuRef = inMenu;
    fSeparatorPosition = inAfterItem + 1;
}

bool TMenuSeparator::Remove()
{
    if (fSeparatorPosition != 0 && KeptIn(DeleteMenuItems(fMenuRef, fSeparatorPosition, 1)))
        return false;
    fMenuRef = nullptr;
    fSeparatorPosition = 0;
    return true;
}

TPluginMenuItemHandler::TPluginMenuItemHandler(
    const TPluginCommandList& inCommands, MenuRef inMenu, const TMenuAllocator& inAllocator)
    : fMenuRef(inMenu)
{
    if (!inCommands.empty())
        fSeparator.Add(inMenu, CountMenuItems(inMenu));
    const MenuItemIndex before = CountMenuItems(inMenu);
    // Commands that went in before a failure come out with it, as the separator does.
    ScopeExit takeBack([&] {
        if (const MenuItemIndex now = CountMenuItems(inMenu); now > before)
            DeleteMenuItems(inMenu, before + 1, now - before);
    });
    AddCommandsToMenu(inCommands, inMenu, inAllocator);
    takeBack.Dismiss();
    fFirstInsertedMenuItem = before + 1;
    fItemCount = CountMenuItems(inMenu) - before;
    fItemsInserted = fItemCount != 0;
    if (!fItemsInserted)
        fSeparator.Remove();
}

void TPluginMenuItemHandler::AddCommandsToMenu(
    const TPluginCommandList& inCommands, MenuRef inMenu, const TMenuAllocator& inAllocator)
{
    for (const TPluginCommand& command : inCommands) {
        if (CountMenuItems(inMenu) >= kMenuAfterLastItem)
            return;
        if (!command.fSubcommands.empty())
            AddSubmenuCommand(command, inMenu, inAllocator);
        else if (const MenuItemIndex item = AppendItem(command, inMenu, command.fAttributes))
            SetMenuItemModifiers(inMenu, item, static_cast<UInt8>(command.fModifiers));
    }
}

void TPluginMenuItemHandler::AddSubmenuCommand(
    const TPluginCommand& inCommand, MenuRef inMenu, const TMenuAllocator& inAllocator)
{
    Ref<MenuRef> submenu;
    if (!inAllocator.GetNextAvailableMenu(submenu.Out()))
        return;
    AddCommandsToMenu(inCommand.fSubcommands, submenu, inAllocator);
    const MenuItemIndex item = CountMenuItems(submenu) != 0 ? AppendItem(inCommand, inMenu, 0) : 0;
    // A submenu that cannot be attached leaves the command out, as one that cannot be made does, rather than an
    // item that opens nothing.
    if (item != 0 && SetMenuItemHierarchicalMenu(inMenu, item, submenu) != noErr) {
        fCommandOfItem.erase({ inMenu, item });
        DeleteMenuItem(inMenu, item);
    }
}

MenuItemIndex TPluginMenuItemHandler::AppendItem(
    const TPluginCommand& inCommand, MenuRef inMenu, MenuItemAttributes inAttributes)
{
    const MenuItemIndex item = CountMenuItems(inMenu) + 1;
    if (InsertMenuItemTextWithKyString(inMenu, inCommand.fText, item - 1, inAttributes, 0) != noErr)
        return 0;
    EnableMenuItem(inMenu, item);
    fCommandOfItem[{ inMenu, item }] = &inCommand;
    return item;
}

const TPluginCommand* TPluginMenuItemHandler::GetPluginCommandForMenuItem(MenuRef inMenu, MenuItemIndex inItem) const
{
    const auto found = fCommandOfItem.find({ inMenu, inItem });
    return found != fCommandOfItem.end() ? found->second : nullptr;
}

bool TPluginMenuItemHandler::RemoveCommandsFromMenu()
{
    // The separator lies above the commands: taken out first, it would change their numbers for the next try.
    if (fItemsInserted && KeptIn(DeleteMenuItems(fMenuRef, fFirstInsertedMenuItem, fItemCount)))
        return false;
    fItemsInserted = false;
    return fSeparator.Remove();
}

void THelpMenuItems::Add(MenuRef inMenu, bool inAtMenuTop, const ContextualMenuHelp& inHelp)
{
    if (inHelp.pString[0] == 0 && inHelp.kyString == nullptr)
        return;
    fMenuRef = inMenu;
    fAtMenuTop = inAtMenuTop;
    const MenuItemIndex ownItems = CountMenuItems(inMenu);
    if (!inAtMenuTop)
        fHelpSeparator.Add(inMenu, ownItems);

    const MenuItemIndex before = CountMenuItems(inMenu);
    const MenuItemIndex position = inAtMenuTop ? 0 : before;
    if (inHelp.pString[0] != 0)
        InsertMenuItem(inMenu, inHelp.pString, position);
    else
        InsertMenuItemTextWithKyString(inMenu, inHelp.kyString, position, 0, 0);
    fHelpItemCount = CountMenuItems(inMenu) - before;
    fShowHelpPosition = position + 1;
    for (UInt16 i = 0; !inHelp.enabled && i < fHelpItemCount; ++i)
        DisableMenuItem(inMenu, fShowHelpPosition + i);

    if (inAtMenuTop && ownItems != 0)
        fHelpSeparator.Add(inMenu, fHelpItemCount);
    fNumberOfItemsAdded = CountMenuItems(inMenu) - ownItems;
}

bool THelpMenuItems::Remove()
{
    // The lower one first, so that the other keeps its number, and none above what memory kept in.
    if (fAtMenuTop && !fHelpSeparator.Remove())
        return false;
    if (fMenuRef != nullptr && fHelpItemCount != 0
        && KeptIn(DeleteMenuItems(fMenuRef, fShowHelpPosition, fHelpItemCount)))
        return false;
    fMenuRef = nullptr;
    return fHelpSeparator.Remove();
}
