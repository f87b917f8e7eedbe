// The walk through the menus for a key equivalent: left to right, from the top, each submenu right after its item.

#include "Menus/Source/Keys/KeySearch.h"

#include "Events/StandardEventClasses.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuIterator.h"
#include "Support/CallGuard.h"

#include <Plexa/KeyboardEvents.h>
#include <Plexa/UserFocus.h>

void PopulateMenu(MenuData* inMenu, const CheckMenuData& inData, OptionBits inContext, EventTime inWhen)
{
    PX_CHECK_AS(!inData.SimpleCheck(), "!data->SimpleCheck()");
    // The handler may have rebuilt the items.
    if (SendMenuPopulate(inMenu, _GetMenuEventTarget(inMenu), inContext, inWhen))
        UpdateMenuCommandKeys(inMenu, false);
}

bool EnableMenu(
    MenuData* inMenu, MenuItemIndex inItem, const CheckMenuData& inData, OptionBits inContext, EventTime inWhen)
{
    PX_CHECK_AS(!inData.SimpleCheck(), "!data->SimpleCheck()");
    if (TestMenuItemSystemAttributes(inMenu, inItem, kMenuItemAttrUpdateSingleItem)) {
        PxCommand command {};
        command.attributes = kPxCommandFromMenu;
        command.commandID = inMenu->Item(inItem).GetCommandID();
        command.menu = { inMenu->GetMenuRef(), inItem };
        UpdatePxCommandStatus(&command, inContext);
        return false;
    }
    NewEvent(kEventClassMenu, kEventMenuEnableItems, kEventAttributeNone, inWhen)
        .With(kEventParamDirectObject, inMenu->GetMenuRef())
        .With(kEventParamMenuForKeyEvent, true)
        .With(kEventParamMenuContext, inContext)
        .Send(_GetMenuEventTarget(inMenu));
    return true;
}

namespace {

constexpr MenuAttributes kInstalledMarks = kMenuAttrKeySearchPending | kMenuAttrKeySearchPopulated;

bool Check1MenuForKeyEvent(MenuData* inMenu, CheckMenuData& ioData);

OptionBits GetMenuContext(const CheckMenuData& inData)
try {
    if (inData.menuDepth == 0)
        return inData.initialContext;
    return (inData.initialContext & ~(kMenuContextPullDown | kMenuContextPopUp)) | kMenuContextSubmenu;
}
PX_CATCH(OptionBits {})

OSStatus Check1MenuForMatchKey(MenuData* inMenu, CheckMenuData& ioData, OptionBits inContext)
{
    // A simple check asks the application nothing. With a handler installed anywhere the event is sent, and a menu
    // without one answers eventNotHandledErr to it.
    if (ioData.SimpleCheck() || GetMatchKeyInstallCount() == 0)
        return eventNotHandledErr;
    if (ioData.keyEvent == nullptr) {
        NewEvent key(kEventClassKeyboard, ioData.autoRepeat ? kEventRawKeyRepeat : kEventRawKeyDown);
        key.With(kEventParamKeyKivCharCodes, static_cast<char>(ioData.eventChar))
            .With(kEventParamKeyModifiers, ioData.eventMods)
            .WithIf(ioData.useKeyCode, kEventParamKeyCode, ioData.eventKey);
        if (PX_VERIFY(key.HandOver(ioData.keyEvent.Out())) != noErr)
            return eventNotHandledErr;
    }
    NewEvent event(kEventClassMenu, kEventMenuMatchKey);
    event.With(kEventParamDirectObject, inMenu->GetMenuRef())
        .With(kEventParamEventRef, ioData.keyEvent)
        .With(kEventParamMenuEventOptions, ioData.options)
        .With(kEventParamMenuContext, inContext);
    PX_PROPAGATE(event.Send(_GetMenuEventTarget(inMenu), kEventTargetDontPropagate));
    MenuItemIndex item = 0;
    PX_PROPAGATE(ReadParam(event, kEventParamMenuItemIndex, item));
    ioData.outCharMatch = { inMenu->GetMenuRef(), item };
    return noErr;
}

/// The scan of one menu's own items. Their enable state is not trusted until the application has been asked.
class ItemScan {
public:
    ItemScan(MenuData* inMenu, CheckMenuData& ioData, OptionBits inContext)
        : fMenu(inMenu)
        , fData(ioData)
        , fContext(inContext)
        , fEnabled(ioData.SimpleCheck())
    {
    }

    /// No answer lets the search go on to the next linked menu.
    std::optional<bool> Run()
    {
        if (fEnabled && !CouldMenuMatchKeyEvent(fMenu, fData))
            return false;
        const OSStatus offered = Check1MenuForMatchKey(fMenu, fData, fContext);
        if (offered == noErr || offered == menuItemNotFoundErr)
            return offered == noErr;

        const UInt32 needed = GetMenuValue<UInt32>(fMenu, 0, kMenuKeyCacheTag).value_or(0);
        const bool noMatchHere = (needed & fData.eventMods) != needed;
        if (noMatchHere && !fData.caching && !MenuHasSubmenus(fMenu))
            return std::nullopt;

        UInt32 minModifiers = kKeyEquivalentModifiers;
        for (ItemCount index = 1; index <= fMenu->GetItemCount(); ++index) {
            const auto item = static_cast<MenuItemIndex>(index);
            if (!noMatchHere && Matches(item) && RecordMatch(item))
                return true;
            if (index > fMenu->GetItemCount())
                break;
            if (fData.caching)
                CacheKeyInfoForItem(fMenu, item, fContext, minModifiers);
            if (CheckSubmenu(item))
                return true;
        }
        if (fData.caching)
            CacheKeyInfoForMenu(fMenu, minModifiers);
        return std::nullopt;
    }

private:
    bool IsCandidate(MenuItemIndex inItem) const
    {
        return !fEnabled || (CouldMenuMatchKeyEvent(fMenu, fData) && CouldItemMatchKeyEvent(fMenu, inItem, fData));
    }

    bool Matches(MenuItemIndex inItem)
    {
        if (!Check1ItemForKeyEvent(fMenu, inItem, fData) || !IsCandidate(inItem))
            return false;
        if (std::exchange(fEnabled, true))
            return true;
        EnableMenu(fMenu, inItem, fData, fContext, 0);
        return Matches(inItem);
    }

    /// Whether the match ends the search: a character can still lose to a virtual key.
    bool RecordMatch(MenuItemIndex inItem)
    {
        const MenuKeyMatch match { fMenu->GetMenuRef(), inItem };
        if (FetchItemCommandKey(fMenu, inItem).useVKey) {
            fData.outVkeyMatch = match;
            return true;
        }
        if (!fData.outCharMatch)
            fData.outCharMatch = match;
        return !fData.useKeyCode;
    }

    bool CheckSubmenu(MenuItemIndex inItem)
    {
        MenuData* submenu = _GetMenuItemHierarchicalMenu(fMenu, inItem);
        if (submenu == nullptr || (submenu->GetAttributes() & kInstalledMarks) == kMenuAttrKeySearchPopulated)
            return false;
        const bool wanted = IsCandidate(inItem) && !fData.DontCheckSubmenus();
        if (!wanted && !fData.caching)
            return false;

        const auto saved = std::pair(fData.outVkeyMatch, fData.outCharMatch);
        if (!fData.SimpleCheck())
            ChangeMenuSystemAttributes(submenu, 0, kMenuAttrKeySearchPending);
        ++fData.menuDepth;
        const bool found = Check1MenuForKeyEvent(submenu, fData);
        --fData.menuDepth;
        if (wanted)
            return found;
        std::tie(fData.outVkeyMatch, fData.outCharMatch) = saved;
        // The submenu's scan stopped short, so the cache lacks the rest of it.
        fData.caching = fData.caching && !found;
        return false;
    }

    MenuData* const fMenu;
    CheckMenuData& fData;
    const OptionBits fContext;
    bool fEnabled;
};

/// Searches one menu's own items, and the submenus under them. Sets outStop when the search must not go on to the
/// next linked menu.
bool CheckMenuItemsForKeyEvent(MenuData* inMenu, CheckMenuData& ioData, OptionBits inContext, bool* outStop)
{
    const std::optional<bool> answer = ItemScan(inMenu, ioData, inContext).Run();
    *outStop = answer.has_value();
    return answer.value_or(false);
}

bool Check1MenuForKeyEvent(MenuData* inMenu, CheckMenuData& ioData)
{
    const OptionBits context = GetMenuContext(ioData);
    for (Ref<MenuData> menu = Retained(inMenu); menu != nullptr; menu = Retained(menu->GetNextMenu())) {
        const MenuPathStep step(ioData.path, menu);
        if (!step)
            return false;
        if (!ioData.SimpleCheck())
            PopulateMenu(menu, ioData, context, 0);
        bool stop = false;
        if (const bool found = CheckMenuItemsForKeyEvent(menu, ioData, context, &stop); stop)
            return found;
    }
    return false;
}

SInt32 CheckEachHMenuForKeyEvent(MenuData* inMenu, void* ioData)
{
    auto& data = *static_cast<CheckMenuData*>(ioData);
    if (!data.SimpleCheck()) {
        if (!TestMenuSystemAttributes(inMenu, kMenuAttrKeySearchPending))
            return noErr;
        ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrKeySearchPending);
    }
    if (!Check1MenuForKeyEvent(inMenu, data))
        return noErr;
    data.caching = false;
    return paramErr;
}

bool CheckBarMenus(MenuData* inRoot, CheckMenuData& ioData)
{
    ioData.initialContext = kMenuContextKeyMatching | kMenuContextMenuBar | kMenuContextPullDown;
    // From the right: the application's own menus come before the application menu and the system menu, whose
    // standard items give up a key that the application uses itself.
    MenuWalk walk(inRoot, kMenuIterRightToLeft | kMenuIterRetain);
    // A walk that memory kept from starting has seen none of the bar's items: the cache is not complete.
    if (walk.Status() != noErr)
        ioData.caching = false;
    while (MenuData* menu = walk.Next()) {
        if (Check1MenuForKeyEvent(menu, ioData))
            return true;
    }
    return false;
}

bool CheckInstalledSubmenus(CheckMenuData& ioData)
{
    if (ioData.DontCheckSubmenus() && !ioData.caching)
        return false;
    const auto saved = std::pair(ioData.outVkeyMatch, ioData.outCharMatch);
    ioData.initialContext = kMenuContextKeyMatching | kMenuContextPopUp;
    // The bar's menus answer a key match at once, and a character match waits only for a key match below it.
    PX_CHECK_AS(ioData.menuDepth == 0, "data->menuDepth == 0");
    PX_CHECK_AS(!ioData.outVkeyMatch, "data->outVkeyMatch.data == NULL");
    PX_CHECK_AS(!ioData.outCharMatch || ioData.useKeyCode, "data->outCharMatch.data == NULL || data->useKeyCode");
    ForEachInstalledHMenuDo(CheckEachHMenuForKeyEvent, &ioData);
    if (ioData.DontCheckSubmenus())
        std::tie(ioData.outVkeyMatch, ioData.outCharMatch) = saved;
    return static_cast<bool>(ioData.outVkeyMatch);
}

/// A character match that no key match overrode is the answer.
bool HasCharMatch(const CheckMenuData& inData)
{
    if (!inData.outCharMatch)
        return false;
    PX_CHECK_AS(inData.outCharMatch.item != 0, "data->outCharMatch.item != 0");
    return true;
}

}

bool SearchMenusForKeyEvent(MenuData* inRoot, CheckMenuData& ioData)
{
    if (!IsAppRootMenu(inRoot)) {
        ioData.initialContext = kMenuContextKeyMatching | kMenuContextPopUp;
        return Check1MenuForKeyEvent(inRoot, ioData) || HasCharMatch(ioData);
    }
    if (!ioData.SimpleCheck())
        MarkHMenus(kInstalledMarks);
    const bool found = CheckBarMenus(inRoot, ioData) || CheckInstalledSubmenus(ioData);
    if (!ioData.SimpleCheck())
        UnmarkHMenus(kInstalledMarks);
    return found || HasCharMatch(ioData);
}
