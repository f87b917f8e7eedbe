// The items that help and plug-ins add to a contextual menu. Each class takes its items out again when it goes.
#pragma once

#include "Support/Ref.h"

#include <Plexa/EventTargets.h>
#include <Plexa/MenuTypes.h>

#include <map>
#include <memory>
#include <vector>

class TAbstractPlugin;
struct TPluginCommand;

using TPluginCommandList = std::vector<TPluginCommand>;

struct TPluginCommand {
    std::shared_ptr<TAbstractPlugin> fPlugin; ///< Shared, as the plug-ins can be reloaded while a menu shows.
    SInt32 fCommandID = 0;
    MenuItemAttributes fAttributes = 0;
    UInt32 fModifiers = 0;
    Ref<KyStringRef> fText;
    TPluginCommandList fSubcommands;
};

struct ContextualMenuHelp {
    Str255 pString {};
    KyStringRef kyString = nullptr;
    bool visible = false;
    bool enabled = false;
};

/// Makes submenus, with a handler for their commands if it has one.
class TMenuAllocator {
public:
    TMenuAllocator() = default;
    TMenuAllocator(EventHandlerUPP inHandler, void* inRefcon)
        : fEventHandler(inHandler)
        , fHandlerRefcon(inRefcon)
    {
    }

    /// The caller releases the menu.
    bool GetNextAvailableMenu(MenuRef* outMenu) const;

private:
    EventHandlerUPP fEventHandler = nullptr;
    void* fHandlerRefcon = nullptr;
};

class TMenuSeparator {
public:
    TMenuSeparator() = default;
    TMenuSeparator(const TMenuSeparator&) = delete;
    ~TMenuSeparator() { Remove(); }

    /// Nothing is added at the very top.
    void Add(MenuRef inMenu, MenuItemIndex inAfterItem);
    /// Whether no separator is left: one that memory kept in stays, for the next try.
    bool Remove();

private:
    MenuRef fMenuRef = nullptr;
    MenuItemIndex fSeparatorPosition = 0;
};

/// Puts commands at the end of a menu, under a separator. The list must outlive it.
class TPluginMenuItemHandler {
public:
    TPluginMenuItemHandler(const TPluginCommandList& inCommands, MenuRef inMenu, const TMenuAllocator& inAllocator);
    ~TPluginMenuItemHandler() { RemoveCommandsFromMenu(); }

    UInt32 GetInsertedItemCount() const { return fItemCount; }

    /// Null for any other item.
    const TPluginCommand* GetPluginCommandForMenuItem(MenuRef inMenu, MenuItemIndex inItem) const;
    /// Whether nothing of the commands or their separator is left: what memory kept in stays, for the next try.
    bool RemoveCommandsFromMenu();

private:
    void AddCommandsToMenu(const TPluginCommandList& inCommands, MenuRef inMenu, const TMenuAllocator& inAllocator);
    void AddSubmenuCommand(const TPluginCommand& inCommand, MenuRef inMenu, const TMenuAllocator& inAllocator);
    MenuItemIndex AppendItem(const TPluginCommand& inCommand, MenuRef inMenu, MenuItemAttributes inAttributes);

    MenuRef fMenuRef;
    TMenuSeparator fSeparator;
    MenuItemIndex fFirstInsertedMenuItem = 0;
    UInt32 fItemCount = 0;
    bool fItemsInserted = false;
    std::map<std::pair<MenuRef, MenuItemIndex>, const TPluginCommand*> fCommandOfItem;
};

/// The help item, and the separator between it and the menu's own items.
class THelpMenuItems {
public:
    ~THelpMenuItems() { Remove(); }

    void Add(MenuRef inMenu, bool inAtMenuTop, const ContextualMenuHelp& inHelp);
    /// Whether nothing of the help items is left: what memory kept in stays, for the next try.
    bool Remove();

    /// 0 when the description had no title.
    MenuItemIndex GetShowHelpItemNumber() const { return fShowHelpPosition; }
    UInt16 GetPrefixItemCount() const { return fAtMenuTop ? fNumberOfItemsAdded : 0; }

private:
    MenuRef fMenuRef = nullptr;
    bool fAtMenuTop = true;
    MenuItemIndex fShowHelpPosition = 0;
    UInt16 fHelpItemCount = 0; ///< A length-prefixed title can make several.
    UInt16 fNumberOfItemsAdded = 0;
    TMenuSeparator fHelpSeparator;
};
