// Putting menus on the screen and taking them off it again.
#include "Menus/Source/Tracking/OpenMenuView.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "Menus/Source/MenuCaches.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Plexa/Private/WindowsPrivate.h>

namespace {

constexpr UInt32 kFlashTicks = 3;
constexpr float kFadeSeconds = 0.16f;
constexpr UInt32 kFadeFramesPerSecond = 25;

/// How long windows and images are kept after a session, for the next one.
constexpr EventTime kCacheLifetime = 20.0;

EventLoopTimerRef sMenuCacheInvalidationTimer = nullptr;

void MenuCacheInvalidationTimer(EventLoopTimerRef, void*)
{
    RemoveMenuCacheInvalidationTimer();
    InvalidateAllCachedMenuPixels();
    DisposeAllMenuWindows();
}

void SendClosedIfOpen(const MenuSelectData& inData, MenuData* inMenu)
{
    if (TestMenuSystemAttributes(inMenu, kMenuAttrMenuIsOpen))
        SendMenuClosed(inMenu, _GetMenuContext(inData.popUpMenuSelect, inMenu), true);
}

void PutViewInWindow(PxViewRef inView, WindowRef inWindow)
{
    PxViewRef content = nullptr;
    PX_VERIFY(PxViewFindByID(PxViewGetRoot(inWindow), kPxViewWindowContentID, &content));
    if (GetControlOwner(inView) != inWindow) {
        PxViewAddSubview(content, inView);
        PxViewSetVisible(inView, true);
    }
}

void ShowFirstSelection(MenuSelectData& ioData, MenuData* inMenu, PxViewRef inView)
{
    if (const MenuItemIndex item = inMenu->GetInitialSelection()) {
        inMenu->SetInitialSelection(0);
        ioData.menuResult.SetMenu(inMenu);
        FocusMenuItem(inView, item);
    } else if (PxViewPartCode part = 0; PxViewGetFocusPart(inView, &part) == noErr && part != 0) {
        ioData.menuResult.SetMenu(inMenu);
        UpdateMenuViewFocus(ioData, inMenu, part, part);
    }
}

void DrawMenuView(MenuSelectData& ioData, MenuData* inMenu, const PxPoint& inOrigin)
{
    const WindowRef window = GetWindowFromPort(inMenu->GetPort());
    const PxViewRef view = inMenu->GetPrimaryView();
    PX_REQUIRE(window != nullptr && view != nullptr, nullptr);
    PutViewInWindow(view, window);
    _PxViewScrollToLocation(view, &inOrigin);
    ShowFirstSelection(ioData, inMenu, view);
    if (ioData.canceled)
        return;

    // The saved image shows no selection and no scrolling.
    const bool isPlain = FindMBEntry(inMenu)->itemSelected == 0 && inOrigin.y == 0;
    if (MenuTrackingData tracking {};
        isPlain && RedrawCachedMenuPixelsWithTrackingData(MenuRefOf(inMenu), &ioData.menuRect, &tracking)) {
        _SetWindowPrerendered(window, true);
        SkFlushPortBuffer(inMenu->GetPort(), nullptr);
    } else {
        PxViewSetVisible(PxViewGetRoot(window), false);
        _DrawWindowContents(window);
    }
}

void DrawMenuProcedure(MenuSelectData& ioData, MenuData* inMenu)
{
    const SavedPort saved(inMenu->GetPort());
    ClipRect(&ioData.menuRect);
    MenuDefTrackingData argument { SetupTrackingData(inMenu, kTrackingDataVirtualBounds), inMenu->GetContext() };
    _CallMenuDef(inMenu, kMenuDrawMsg, &ioData.menuRect, ioData.currPt, reinterpret_cast<SInt16*>(&argument));
    if (ioData.canceled)
        return;
    StoreTrackingData(ioData, kTrackingDataVirtualBounds, inMenu, argument.trackingData);
    SkFlushPortBuffer(inMenu->GetPort(), nullptr);
}

void DrawMDEF(MenuSelectData& ioData, const PxPoint& inOrigin)
{
    MenuData* menu = ioData.currMenu;
    if (menu == nullptr || menu->GetPort() == nullptr)
        return;
    if (menu->IsBackedByView())
        DrawMenuView(ioData, menu, inOrigin);
    else
        DrawMenuProcedure(ioData, menu);
    if (ioData.valid)
        SendScrollingStatusEvent(ioData, menu, true);
}

void ShowAndCacheMenu(MenuData* inMenu, const Rect& inRect, const MenusToHide* inMenusToHide)
{
    ShowMenuWindow(inMenu, inMenusToHide);
    const MBEntryExtended* entry = FindMBEntry(inMenu);
    if (entry == nullptr || !inMenu->IsBackedByView() || inMenu->GetCacheElement() != nullptr)
        return;
    const bool isPlain = entry->itemSelected == 0 && MenuScrollInfo(inMenu->GetPrimaryView()).origin.y == 0;
    if (MenuTrackingData tracking {}; isPlain)
        CacheMenuPixelsWithTrackingData(MenuRefOf(inMenu), &inRect, &tracking);
}

/// The opening of the current menu, step by step. Each step is false once the session must be cancelled.
class Opening {
public:
    Opening(MenuSelectData& ioData, ThemeMenuType inTypeIfFirst)
        : fData(ioData)
        , fMenu(ioData.currMenu)
    {
        fMenu->SetMenuType(++fData.msLastMenu > 1 ? ThemeMenuType { kThemeMenuTypeHierarchical } : inTypeIfFirst);
        _PrepareForMenuCancel(MenuRefOf(fMenu));
    }

    Opening(const Opening&) = delete;

    /// A menu that never got a window is not among those that the end of the session closes.
    ~Opening()
    {
        if (FindMBEntry(fMenu) != nullptr)
            return;
        fData.msLastMenu = static_cast<SInt16>(fData.openMenus.size());
        SendClosedIfOpen(fData, fMenu);
        fMenu->SetMenuType(kThemeMenuTypePullDown);
        fMenu->SetInitialSelection(0);
    }

    bool Announce()
    {
        const OSStatus status = SendMenuOpening(&fData, fMenu, fData.initialEventTime,
            _GetMenuContext(fData.popUpMenuSelect, fMenu), fData.openedMenus, true, fFirstTimeOpen);
        return GoesOn() && status != userCanceledErr;
    }

    bool Measure()
    {
        const bool again =
            !fChanged && fData.popUpMenuSelect && fFirstTimeOpen && ShouldCalculateMenuSizeInPopUpMenuSelect();
        if (again) {
            fMenu->SetWidth(kMenuSizeUnknown);
            fMenu->SetHeight(kMenuSizeUnknown);
        }
        if (again || _IsMenuSizeInvalidOnDevice(fMenu, kThemeMenuTypePopUp, fData.menuDevice, fData.menuBoundsPtr))
            _CalcMenuSizeOnDevice(fMenu, kThemeMenuTypePopUp, fData.menuDevice, fData.menuBoundsPtr, true);
        return GoesOn();
    }

    bool Place()
    {
        GetCurrentMenuRect(fData, &fOrigin);
        fVirtualTop = fData.menuRect.top;
        return GoesOn();
    }

    bool PlaceAt(Point inLocation, MenuItemIndex inItem)
    {
        if (fMenu->IsBackedByView()) {
            GetMenuFrameRect(fData, fMenu, inLocation, inItem, &fData.menuRect, &fOrigin);
        } else {
            fData.menuRect = fData.menuBounds;
            fVirtualTop = CallPopUpMenuDef(fMenu, inLocation, inItem, &fData.menuRect);
        }
        return GoesOn();
    }

    bool Draw()
    {
        CGrafPtr port = nullptr;
        if (PrepareMenuWindow(fMenu, fData.menuRect, &port) != noErr || !GoesOn())
            return false;
        if (!fMenu->IsBackedByView()) {
            fMenu->SetVirtualTop(fVirtualTop);
            fMenu->SetVirtualBottom(fVirtualTop + RectHeight(fData.menuRect));
        }
        if (!fChanged && !EmptyRect(&fData.menuRect))
            DrawMDEF(fData, fOrigin);
        return GoesOn() && !IsAppSwitchPending(fData);
    }

    void Show(MenusToHide* ioMenusToHide) const
    {
        if (fChanged || EmptyRect(&fData.menuRect))
            return;
        ShowAndCacheMenu(fMenu, fData.menuRect, ioMenusToHide);
        if (ioMenusToHide == nullptr)
            return;
        for (MenuData* hidden : std::exchange(*ioMenusToHide, {}))
            SendClosedIfOpen(fData, hidden);
    }

    /// Whether the user moved on meanwhile; the menu is then neither drawn nor shown.
    bool Changed() const { return fChanged; }

private:
    bool GoesOn()
    {
        fChanged |= CheckForMenuChanged(fData);
        return !fData.canceled;
    }

    MenuSelectData& fData;
    MenuData* const fMenu;
    PxPoint fOrigin {};
    SInt32 fVirtualTop = 0;
    bool fFirstTimeOpen = false;
    bool fChanged = false;
};

void ResetMenuView(MenuSelectData& ioData, MenuData* inMenu)
{
    const PxViewRef view = inMenu->IsBackedByView() ? inMenu->GetPrimaryView() : nullptr;
    if (view != nullptr) {
        const PxPoint top {};
        _PxViewScrollToLocation(view, &top);
        if (inMenu->GetPort() != nullptr) {
            SetViewFocusChangeIgnored(view, true);
            FocusMenuItem(view, 0);
        }
    }
    if (ioData.captureMenu == inMenu)
        ioData.captureMenu = nullptr;
}

void RestoreMenuBits(MenuSelectData& ioData, MenusToHide* ioMenusToHide)
{
    if (static_cast<size_t>(--ioData.msLastMenu) >= ioData.openMenus.size())
        return;
    const MBEntryExtended entry = *ioData.openMenus[ioData.msLastMenu];
    ResetMenuView(ioData, entry.menuData);
    CloseMenuWindow(entry.menuData, ioMenusToHide == nullptr);
    entry.menuData->SetMenuType(kThemeMenuTypePullDown);
    _SetMenuWindowLevel(entry.mbMLHandle, entry.levelSave);
    if (ioMenusToHide != nullptr)
        ioMenusToHide->push_back(Retained(entry.menuData));
    else
        SendClosedIfOpen(ioData, entry.menuData);
}

struct FadeDataRec {
    SInt32 windows = 0;
    KyStringRef mode = KYSTR("orvel.plexa.windows.windowfadingmode");
};

void MenuFaded(DwSWindowID, void* inFade)
{
    auto* fade = static_cast<FadeDataRec*>(inFade);
    if (--fade->windows == 0)
        QuitEventLoopMode(GetCurrentEventLoop(), fade->mode);
}

}

bool DrawTheMenu(MenuSelectData& ioData, MenusToHide* ioMenusToHide, bool& outMenuChanged)
{
    outMenuChanged = false;
    if (ioData.currMenu == nullptr)
        return true;
    Opening opening(ioData, kThemeMenuTypePullDown);
    const bool isReady = opening.Announce() && opening.Measure() && opening.Place() && opening.Draw();
    outMenuChanged = opening.Changed();
    if (!isReady)
        return true;
    if (ioData.msLastMenu == 1)
        HiliteCurrentTitle(ioData);
    opening.Show(ioMenusToHide);
    return false;
}

bool DrawFirstMenu(Point inLocation, MenuItemIndex inItem, MenuSelectData& ioData)
{
    Opening opening(ioData, kThemeMenuTypePopUp);
    if (opening.Announce() && opening.PlaceAt(inLocation, inItem) && opening.Draw()) {
        opening.Show(nullptr);
        return false;
    }
    if (ioData.msLastMenu > 0)
        RestoreMenuBits(ioData, nullptr);
    return true;
}

void RestoreSomeBits(MenuSelectData& ioData, MenusToHide* ioMenusToHide)
{
    const auto isInnermost = [&] {
        const MBEntryExtended* entry = FindMBEntryAtIndex(ioData.msLastMenu - 1);
        return entry != nullptr && entry->menuData == ioData.currMenu;
    };
    if (isInnermost())
        return;
    while (ioData.msLastMenu > 0 && !isInnermost())
        RestoreMenuBits(ioData, ioMenusToHide);
    if (ioData.msLastMenu <= 0 || ioData.canceled)
        return;

    const MBEntryExtended* entry = InnermostMBEntry();
    ioData.menuResult.itemID = entry->itemSelected;
    ioData.trueResult.itemID = entry->trueItemSelected;
    // The true item may lie in a linked menu: its menu comes back with it, or the pair would name the closed one.
    if (entry->trueMenuData != nullptr)
        ioData.trueResult.SetMenu(entry->trueMenuData);
    ResetRectScrollData(ioData);
    if (ioData.trackMouse)
        ChooseItem(ioData);
    else
        HiliteItem(ioData, 0, ioData.menuResult.itemID);
}

void RestoreAllBits(MenuSelectData& ioData)
{
    MenusToHide closed;
    while (ioData.msLastMenu > 0)
        RestoreMenuBits(ioData, &closed);
    HideMenus(ioData, closed);
}

void HideMenus(const MenuSelectData& inData, MenusToHide& ioMenus)
{
    for (MenuData* menu : std::exchange(ioMenus, {})) {
        HideMenuWindow(menu);
        SendClosedIfOpen(inData, menu);
    }
}

void FlashFeedback(MenuSelectData& ioData)
{
    const MenuItemIndex item = ioData.menuResult.itemID;
    MenuData* menu = ioData.currMenu;
    if (item == 0 || menu == nullptr)
        return;
    if (menu->IsBackedByView()) {
        const PxViewRef view = menu->GetPrimaryView();
        SetViewFocusChangeIgnored(view, true);
        PxViewSimulateClick(view, static_cast<PxViewPartCode>(item), 0, nullptr);
        return;
    }
    const SavedPort saved(menu->GetPort());
    ClipRect(&ioData.menuRect);
    HiliteItem(ioData, item, 0);
    RunCurrentEventLoop(TicksToEventTime(kFlashTicks));
    HiliteItem(ioData, 0, item);
    RunCurrentEventLoop(TicksToEventTime(kFlashTicks));
}

void FadeMenuWindows(MenuSelectData& ioData)
{
    std::vector<WindowRef> windows;
    for (const auto& entry : ioData.openMenus) {
        if (const CGrafPtr port = entry->menuData->GetPort())
            windows.push_back(GetWindowFromPort(port));
    }
    if (!ioData.doFade || windows.empty())
        return;
    // The wait is for the calls that the fade has still to make: a window without a server window has none, and a
    // fade that memory kept from starting made its calls at once.
    FadeDataRec fade {};
    fade.windows = FadePlatformWindows(static_cast<UInt16>(windows.size()), windows.data(), kFadeSeconds,
        kFadeFramesPerSecond, fade.mode, false, MenuFaded, &fade);
    while (fade.windows > 0)
        RunCurrentEventLoopInMode(kEventDurationForever, fade.mode, 0);
}

void InstallMenuCacheInvalidationTimer()
{
    if (sMenuCacheInvalidationTimer == nullptr) {
        InstallEventLoopTimer(GetCurrentEventLoop(), kCacheLifetime, 0, MenuCacheInvalidationTimer, nullptr,
            &sMenuCacheInvalidationTimer);
    }
}

void RemoveMenuCacheInvalidationTimer()
{
    if (const EventLoopTimerRef timer = std::exchange(sMenuCacheInvalidationTimer, nullptr))
        RemoveEventLoopTimer(timer);
}
