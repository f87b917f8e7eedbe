// Tracking the menu bar, and selections that are made for the user and taken by the next tracking call.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/SketchaDevices.h>

namespace {

/// Where a made-up click goes when only the bar matters.
constexpr Point kBarCorner { 2, 2 };
constexpr OptionBits kNotedOptionsMask = 0xFF;

// The note for the next selection. It holds a reference on each of its menus.
MenuResult gNextMenuResult;
MenuData* gNextMenuResultRootMenu = nullptr;
UInt32 gNextMenuResultModifiers = 0;
std::optional<OptionBits> gNextMenuOptions;
std::optional<bool> sNextMenuBarVisible;

struct NotedSelection {
    Ref<MenuData> root = Adopted(std::exchange(gNextMenuResultRootMenu, nullptr));
    Ref<MenuData> menu = Adopted(std::exchange(gNextMenuResult.menuData, nullptr));
    MenuItemIndex item = gNextMenuResult.itemID;
    UInt32 modifiers = gNextMenuResultModifiers;
};

Boolean FlushSimulatedMouseUp(EventRef inEvent, void* ioFound)
{
    return IsEvent(inEvent, kEventClassMouse, kEventMouseUp) && !std::exchange(*static_cast<bool*>(ioFound), true);
}

/// Opens and closes the menu for its handlers, who may change the item. Returns the item if it can be chosen then.
MenuResult VisitNotedMenu(const NotedSelection& inNote, bool inFromPopUp, KyMutableDictionaryRef ioOpenedMenus)
{
    const UInt32 context = _GetMenuContext(inFromPopUp, inNote.menu);
    if (_SimulateMenuOpening(MenuRefOf(inNote.menu), context, ioOpenedMenus) == userCanceledErr)
        return {};
    _SimulateMenuClosed(MenuRefOf(inNote.menu), context);
    MenuData* menu = inNote.menu;
    MenuItemIndex item = inNote.item;
    const bool stands =
        ResolveLinkedMenuItem(&menu, &item) && IsItemSelectable(menu, item) && _IsMenuItemEnabled(menu, item);
    return stands ? ResultOf(menu, item) : MenuResult {};
}

ChosenResult PerformNotedSelection(const NotedSelection& inNote, bool inFromPopUp)
{
    bool found = false;
    FlushSpecificEventsFromQueue(GetMainEventQueue(), FlushSimulatedMouseUp, &found);

    const UInt32 context = _GetMenuContext(inFromPopUp, nullptr);
    const Ref<MenuData> topLevel = inFromPopUp ? nullptr : Retained(FindTopLevelMenu(inNote.root, inNote.menu));
    const ThemeMenuType firstType = inFromPopUp ? kThemeMenuTypePopUp : kThemeMenuTypePullDown;
    const bool isFirst = inNote.menu == (inFromPopUp ? inNote.root : topLevel);
    if (SendBeginTracking(inNote.root, kMenuTrackingModeMouse, context, nullptr) == userCanceledErr)
        return {};

    gInMenuTracking = true;
    const auto openedMenus = MakeOpenedMenus();
    inNote.menu->SetMenuType(isFirst ? firstType : ThemeMenuType { kThemeMenuTypeHierarchical });
    const ChosenItem chosen(VisitNotedMenu(inNote, inFromPopUp, openedMenus));
    // The type was for this selection alone; the menu reads as a pull-down again until a session opens it.
    inNote.menu->SetMenuType(kThemeMenuTypePullDown);
    if (chosen.choice.menu != nullptr && !inFromPopUp)
        _HiliteMenuTitle(inNote.root, topLevel, false);
    SendEndTracking(inNote.root, kPxMenuDismissedBySelection, context, openedMenus, nullptr);
    gInMenuTracking = false;

    if (chosen.choice.menu == nullptr)
        return {};
    return FinishMenuSelection(
        inNote.root, inFromPopUp ? kNoTopLevelMenu : topLevel.Get(), chosen, context, inNote.modifiers);
}

ChosenResult MenuSelectCore(TrackingRequest inRequest)
{
    // One session at a time: the one under way keeps its title hilited, so this leaves before the unhilite.
    if (gInMenuTracking)
        return {};
    const Ref<MenuData> root = Retained(inRequest.root != nullptr ? inRequest.root : InternalGetRootMenu());
    _HiliteMenuTitle(root, nullptr, false);
    inRequest.root = root;
    inRequest.device = GetMainDevice();
    MenuSelectData data;
    if (!SetupMenuTracking(data, inRequest))
        return {};
    if (inRequest.options & kMenuSelectKeyboard) {
        data.currInBar = true;
        data.SetCurrentMenu(_GetOrvelMenu());
    }
    if (data.trackMode == kKeyboard && !data.menubarFocus) {
        // The button is up already, and the loop will not look at the mouse: open what was clicked.
        const BarHit hit = HitTestBar(root, data.currPt);
        data.currInBar = hit.inBar;
        data.SetCurrentMenu(hit.menu);
    }

    const bool canceled = TrackMenuCommon(data);
    if (data.menuResult.itemID == 0 && std::exchange(data.firstMenu, nullptr) != nullptr)
        _HiliteMenuTitle(root, nullptr, false);
    return EndMenuTracking(data, canceled ? kNoTopLevelMenu : data.firstMenu);
}

void DeferMenuSelection(MenuRef inInitialMenu, OptionBits inOptions)
{
    PostFakeMenuSelectionEvent(inInitialMenu, 0);
    gNextMenuOptions = inOptions & kNotedOptionsMask;
    sNextMenuBarVisible = IsMenuBarVisible();
    if (!*sNextMenuBarVisible)
        ShowMenuBar();
}

Point CenterOfTarget(MenuRef inMenu, MenuItemIndex inItem)
{
    Rect bounds {};
    if (inMenu == nullptr
        || (inItem != 0 ? GetMenuItemBounds(inMenu, inItem, &bounds) : _GetMenuTitleBounds(nullptr, inMenu, &bounds))
            != noErr) {
        return kBarCorner;
    }
    return CenterOf(bounds);
}

}

std::optional<ChosenResult> SimulateSelection(bool inFromPopUp, OptionBits& ioOptions)
{
    // The note waits for the session under way to end: performing it would mark tracking over in the middle of it.
    if (gInMenuTracking)
        return std::nullopt;
    ioOptions = std::exchange(gNextMenuOptions, std::nullopt).value_or(ioOptions);
    const NotedSelection note;
    if (note.menu == nullptr)
        return std::nullopt;
    return PerformNotedSelection(note, inFromPopUp);
}

bool TakeNotedMenuBarVisibility()
{
    return std::exchange(sNextMenuBarVisible, std::nullopt).value_or(true);
}

OSStatus PostFakeMenuSelectionEvent(MenuRef inMenu, MenuItemIndex inItem)
{
    NewEvent press(kEventClassMouse, kEventMouseDown, kEventAttributeUserEvent);
    PX_TRY(press.Status(), "exception_PostFakeEvent_CouldntCreateEvent");
    press.With(kEventParamMouseLocation, CenterOfTarget(inMenu, inItem))
        .With(kEventParamKeyModifiers, UInt32 { 0 })
        .With(kEventParamMouseButton, EventMouseButton { kEventMouseButtonPrimary })
        .With(kEventParamClickCount, UInt32 { 1 });
    PX_TRY(press.Status(), "exception_PostFakeEvent_CouldntAddParam");
    PX_TRY(press.Post(), "exception_PostFakeEvent_CouldntPostEvent");
    const auto release = Adopted(CopyEventAs(nullptr, press, kEventClassMouse, kEventMouseUp));
    return PostEventToQueue(GetMainEventQueue(), release, kEventPriorityStandard);
}

OSStatus _SimulateMenuSelection(MenuRef inRootMenu, MenuRef inMenu, MenuItemIndex inItem, UInt32 inModifiers)
try {
    MenuData* root = GetMenuData(inRootMenu);
    PX_REQUIRE(inRootMenu == nullptr || root != nullptr, "exception_SimulateMenuSelection_InvalidMenu", menuInvalidErr);
    PX_REQUIRE_MENU(inMenu, "SimulateMenuSelection", menuInvalidErr);
    if (inItem == 0 || inItem > _CountLinkedMenuItems(menuData))
        return paramErr;
    if (IsAppRootMenu(root))
        PostFakeMenuSelectionEvent(nullptr, 0);

    const NotedSelection replaced;
    gNextMenuResult = ResultOf(Retained(menuData).Leak(), inItem);
    gNextMenuResultRootMenu = NormalizeMenu(root).Leak();
    gNextMenuResultModifiers = inModifiers;
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 MenuSelect(Point inStartPoint)
try {
    if (PlexkitIsCurrentProcessBackgroundOnly())
        return 0;
    TrackingRequest request { .startPoint = inStartPoint, .startTime = GetCurrentEventTime() };
    if (const auto simulated = SimulateSelection(false, request.options))
        return simulated->Packed();
    return MenuSelectCore(request).Packed();
}
PX_CATCH(SInt32 {})

OSStatus _HandleMenuSelection2(MenuRef inRootMenu, MenuRef inInitialMenu, EventRef inEvent, OptionBits inOptions,
    MenuRef* outMenu, MenuItemIndex* outItem)
try {
    TrackingRequest request { .root = GetMenuData(inRootMenu), .options = inOptions };
    PX_REQUIRE(
        inRootMenu == nullptr || request.root != nullptr, "exception_HandleMenuSelection_InvalidMenu", menuInvalidErr);
    ChosenResult {}.HandOver(outMenu, outItem);
    if (PlexkitIsCurrentProcessBackgroundOnly())
        return noErr;
    if (auto simulated = SimulateSelection(false, request.options)) {
        simulated->HandOver(outMenu, outItem);
    } else if (request.options & kMenuSelectDeferred) {
        PX_REQUIRE(inInitialMenu == nullptr || GetMenuData(inInitialMenu) != nullptr,
            "exception_HandleMenuSelection_InvalidMenu", menuInvalidErr);
        DeferMenuSelection(inInitialMenu, request.options);
    } else {
        request.StartFrom(inEvent);
        MenuSelectCore(request).HandOver(outMenu, outItem);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _HandleMenuSelection(
    MenuRef inRootMenu, EventRef inEvent, OptionBits inOptions, MenuRef* outMenu, MenuItemIndex* outItem)
try {
    return _HandleMenuSelection2(inRootMenu, nullptr, inEvent, inOptions, outMenu, outItem);
}
PX_CATCH(memFullErr)
