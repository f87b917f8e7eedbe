// Contextual menus: a pop-up at the click, with a help item and the plug-ins' commands added while it shows.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Menus/Source/Plugins/ContextualMenuPlugins.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaCursors.h>
#include <Plexa/International.h>

#include <cstring>

/// What was added to one menu. It outlives the tracking, whose command may be one of its own.
struct OpaqueContextualMenuItemsRef {
    Ref<MenuData> menu;
    ScopedDesc selection;
    OwnedEventHandler handler;
    OwnedEventTimer timer;
    TPluginCommandList commandList;
    THelpMenuItems helpItems;
    std::optional<TPluginMenuItemHandler> itemHandler;
    bool allowedUserCommandKeys = false;
    bool examining = false; ///< The plug-ins have been shown the selection, and are told when it is over.
};

namespace {

using InsertedItems = std::shared_ptr<OpaqueContextualMenuItemsRef>;

/// Kept between the bottom of a procedure's menu and that of the screen.
constexpr SInt32 kBottomMargin = 6;
/// The time the plug-ins have between them to examine a selection, in ticks.
constexpr UInt32 kPluginExamineTicks = 30;

constexpr EventTypeSpec kContextualMenuEvents[] = {
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassMenu, kEventMenuEndTracking },
};

/// Never destroyed: a record needs the event loop to go.
std::vector<InsertedItems>& LiveItems()
{
    static auto* sItems = new std::vector<InsertedItems>;
    return *sItems;
}

InsertedItems FindLiveItems(const void* inItems)
{
    const auto found = std::ranges::find(LiveItems(), inItems, &InsertedItems::get);
    return found != LiveItems().end() ? *found : nullptr;
}

/// The record goes, and with it the handler and the timer. Examining ends last: it may allocate, and the menu must be
/// as it was even when that fails.
void FinalRelease(EventLoopTimerRef, void* inItems)
{
    const InsertedItems items = FindLiveItems(inItems);
    std::erase(LiveItems(), items);
    items->handler.Reset();
    items->timer.Reset();
    if (items->allowedUserCommandKeys)
        ChangeMenuSystemAttributes(items->menu, 0, kMenuAttrDoNotUseUserCommandKeys);
    if (items->examining)
        TContextualMenuPluginList::GetPluginList()->FinishedExamining();
}

void RemoveInsertedItems(OpaqueContextualMenuItemsRef& ioItems)
{
    // The plug-ins' items lie below the help items, which go only once those have gone. What memory keeps in is
    // tried again as the record goes, in the same order.
    if (ioItems.itemHandler && !ioItems.itemHandler->RemoveCommandsFromMenu())
        return;
    ioItems.helpItems.Remove();
}

void ReleaseItems(OpaqueContextualMenuItemsRef& ioItems)
{
    if (ioItems.timer != nullptr)
        return;
    RemoveInsertedItems(ioItems);
    // A record that no timer is left to release would keep its handler on the menu and the menu's attribute for
    // good: without the timer it goes at once.
    if (InstallEventLoopTimer(GetMainEventLoop(), 0, 0, FinalRelease, &ioItems, ioItems.timer.Out()) != noErr)
        FinalRelease(nullptr, &ioItems);
}

/// For an insertion that failed: no end of tracking will come to release what it did.
void ReleaseAtOnce(OpaqueContextualMenuItemsRef& ioItems)
{
    RemoveInsertedItems(ioItems);
    FinalRelease(nullptr, &ioItems);
}

OSStatus ContextualMenuEventHandler(EventHandlerCallRef, EventRef inEvent, void* inItems)
{
    const InsertedItems items = FindLiveItems(inItems);
    if (items == nullptr)
        return eventNotHandledErr;
    if (GetEventClass(inEvent) == kEventClassMenu) {
        ReleaseItems(*items);
        return eventNotHandledErr;
    }
    const auto command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
    if ((command.attributes & kPxCommandFromMenu) == 0)
        return eventNotHandledErr;
    const TPluginCommand* chosen =
        items->itemHandler->GetPluginCommandForMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    if (chosen == nullptr)
        return eventNotHandledErr;
    chosen->fPlugin->HandleSelection(&items->selection, chosen->fCommandID);
    return noErr;
}

OSStatus FillItems(OpaqueContextualMenuItemsRef& ioItems, MenuData* inMenu, const OvDesc* inSelection,
    const ContextualMenuHelp& inHelp)
{
    ioItems.menu = Retained(inMenu);
    ioItems.allowedUserCommandKeys = !TestMenuSystemAttributes(inMenu, kMenuAttrDoNotUseUserCommandKeys);
    ChangeMenuSystemAttributes(inMenu, kMenuAttrDoNotUseUserCommandKeys, 0);
    PX_PROPAGATE(InstallEventHandler(_GetMenuEventTarget(inMenu), ContextualMenuEventHandler,
        std::size(kContextualMenuEvents), kContextualMenuEvents, &ioItems, ioItems.handler.Out()));
    if (inSelection != nullptr)
        PX_PROPAGATE(OvDuplicateDesc(inSelection, &ioItems.selection));

    TContextualMenuPluginList* plugins = TContextualMenuPluginList::GetPluginList();
    plugins->GetPlugins();
    ioItems.examining = true;
    plugins->ExamineContext(&ioItems.selection, ioItems.commandList, kPluginExamineTicks);
    if (inHelp.visible)
        ioItems.helpItems.Add(MenuRefOf(inMenu), true, inHelp);
    ioItems.itemHandler.emplace(
        ioItems.commandList, MenuRefOf(inMenu), TMenuAllocator(ContextualMenuEventHandler, &ioItems));
    return noErr;
}

/// A failure on the way takes back at once what was done.
OSStatus InsertItems(
    MenuData* inMenu, const OvDesc* inSelection, const ContextualMenuHelp& inHelp, InsertedItems& outItems)
{
    const InsertedItems items = LiveItems().emplace_back(std::make_shared<OpaqueContextualMenuItemsRef>());
    OSStatus status = noErr;
    try {
        status = FillItems(*items, inMenu, inSelection, inHelp);
    } catch (...) {
        ReleaseAtOnce(*items);
        throw;
    }
    if (status != noErr) {
        ReleaseAtOnce(*items);
        return status;
    }
    outItems = items;
    return noErr;
}

OSStatus DescribeHelp(UInt32 inHelpType, ConstStr255Param inTitle, ContextualMenuHelp& outHelp)
{
    static const KyStringRef sStandardTitle = PlexkitCopyPreferredLanguageString(KYSTR("Help"), KYSTR("Menus"));
    if (inHelpType > kCMHelpItemRemoveHelp)
        return paramErr;
    outHelp.visible = inHelpType != kCMHelpItemRemoveHelp;
    outHelp.enabled = inHelpType == kCMHelpItemOtherHelp;
    if (outHelp.enabled && inTitle != nullptr && inTitle[0] != 0)
        std::memcpy(outHelp.pString, inTitle, inTitle[0] + 1);
    else
        outHelp.kyString = sStandardTitle;
    return noErr;
}

Rect CalculatePopupMenuPosition(MenuData* inMenu, Point inLocation)
{
    const SavedPort saved(GetMenuTrackingPort());
    Rect bounds {};
    GetAvailableMenuPositioningBounds(PlexkitGetDeviceFromPoint(inLocation), kThemeMenuTypePopUp, true, &bounds);
    CallPopUpMenuDef(inMenu, inLocation, 0, &bounds);
    return bounds;
}

/// The top left corner of a procedure's menu: beside the mouse, on the side that the script reads toward.
Point CalculateMenuPosition(MenuData* inMenu, Point inMouse)
{
    const GDHandle device = PlexkitGetDeviceFromPoint(inMouse);
    Rect available {};
    GetAvailableMenuPositioningBounds(device, kThemeMenuTypePopUp, true, &available);
    _CalcMenuSizeOnDevice(inMenu, kThemeMenuTypePopUp, device, nullptr, true);

    const SInt32 onLeft = inMouse.h - inMenu->GetWidth() - 1;
    const SInt32 onRight = inMouse.h + 1;
    const bool goesLeft = GetScriptVariable(GetApplicationScript(), smScriptRight) != 0
        ? onLeft >= available.left
        : onRight + inMenu->GetWidth() > available.right;
    Point corner = MakePoint(goesLeft ? onLeft : onRight, inMouse.v + 1);

    Rect bounds = CalculatePopupMenuPosition(inMenu, corner);
    if (bounds.top >= corner.v)
        return corner;
    // The height that the procedure allows depends on the place, so the first answer is only near.
    for (int pass = 0; pass < 2; ++pass) {
        corner.v = static_cast<SInt16>(available.bottom - RectHeight(bounds) - kBottomMargin);
        bounds = CalculatePopupMenuPosition(inMenu, corner);
    }
    return corner;
}

ChosenResult DisplayContextualChoicesInMenu(MenuData* inMenu, Point inClick)
{
    const bool hasView = inMenu->IsBackedByView();
    const Rect click = MakeRect(inClick.h, inClick.v, inClick.h + 1, inClick.v);
    MenuRef chosen = nullptr;
    MenuItemIndex item = 0;
    _HandlePopUpMenuSelection5(MenuRefOf(inMenu), nullptr, hasView ? OptionBits { kMenuSelectContextual } : 0,
        hasView ? inClick : CalculateMenuPosition(inMenu, inClick), nullptr, nullptr, 0, nullptr,
        hasView ? &click : nullptr, nullptr, &chosen, &item);
    return { Adopted(GetMenuData(chosen)), item };
}

}

Boolean IsShowContextualMenuClick(const EventRecord* inEvent)
try {
    WindowRef window = nullptr;
    return inEvent->what == mouseDown
        && (inEvent->modifiers & (cmdKey | shiftKey | optionKey | controlKey)) == controlKey
        && FindWindow(inEvent->where, &window) != inMenuBar;
}
PX_CATCH(false)

OSStatus ContextualMenuSelect(MenuRef inMenu, Point inGlobalLocation, Boolean, UInt32 inHelpType,
    ConstStr255Param inHelpItemString, const OvDesc* inSelection, UInt32* outSelectionType, MenuID* outMenuID,
    MenuItemIndex* outMenuItem)
try {
    Ref<MenuData> menu = Retained(GetMenuData(inMenu));
    PX_REQUIRE(inMenu == nullptr || menu != nullptr, "exception_ContextualMenuSelect_InvalidMenu", menuInvalidErr);
    const auto answer = [&](UInt32 inType, MenuID inMenuID, MenuItemIndex inItem) {
        if (outSelectionType != nullptr)
            *outSelectionType = inType;
        if (outMenuID != nullptr)
            *outMenuID = inMenuID;
        if (outMenuItem != nullptr)
            *outMenuItem = inItem;
    };
    answer(kCMNothingSelected, 0, 0);
    if (GetMenuTrackingPort() == nullptr)
        return memFullErr;
    if (menu == nullptr)
        PX_PROPAGATE(_CreateNewMenu(0, 0, menu.Out()));
    ContextualMenuHelp help;
    PX_PROPAGATE(DescribeHelp(inHelpType, inHelpItemString, help));

    InsertedItems items;
    PX_PROPAGATE(InsertItems(menu, inSelection, help, items));
    const MenuItemIndex helpItemCount = items->helpItems.GetPrefixItemCount();
    _EnableMenuItem(menu, 0);
    InitCursor();
    const ChosenResult choice = DisplayContextualChoicesInMenu(menu, inGlobalLocation);
    // Tracking that never started sends no end event.
    ReleaseItems(*items);

    if (choice.menu == nullptr)
        return userCanceledErr;
    // Every item that the help title made is the help item: a length-prefixed title can make several, whose numbers
    // the count of help items would take below the menu's own. The separator under them cannot be chosen.
    if (choice.menu == menu && choice.item <= helpItemCount)
        answer(kCMShowHelpSelected, 0, 0);
    else
        answer(kCMMenuItemSelected, choice.menu->GetID(), choice.item - (choice.menu == menu ? helpItemCount : 0));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ContextualMenuInsertItems(MenuRef inMenu, MenuItemIndex inAfterItem, const OvDesc* inSelection,
    UInt32* outItemCount, ContextualMenuItemsRef* outItems)
try {
    PX_REQUIRE_MENU(inMenu, "ContextualMenuInsertItems", menuInvalidErr);
    if (inAfterItem > menuData->GetItemCount())
        return paramErr;
    InsertedItems items;
    PX_PROPAGATE(InsertItems(menuData, inSelection, {}, items));
    if (outItemCount != nullptr)
        *outItemCount = items->itemHandler->GetInsertedItemCount();
    if (outItems != nullptr)
        *outItems = items.get();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ContextualMenuReleaseItems(ContextualMenuItemsRef inItems)
try {
    PX_REQUIRE(FindLiveItems(inItems) != nullptr, "exception_ContextualMenuReleaseItems_InvalidItems", paramErr);
    ReleaseItems(*inItems);
    return noErr;
}
PX_CATCH(memFullErr)
