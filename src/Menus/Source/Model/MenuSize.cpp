// Measuring a menu, and the rectangles of its items.
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/Model/ItemUpkeep.h"
#include "Menus/Source/OpenMenus.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDevices.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>

#include <cmath>

namespace {

SInt32 WholePixels(float inLength)
{
    constexpr float kLargest = 1e9f;
    return std::fabs(inLength) < kLargest ? static_cast<SInt32>(std::ceil(inLength)) : kMenuSizeUnknown;
}

void AskForSize(MenuData* inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds)
{
    NewEvent event(kEventClassMenu, kEventMenuCalculateSize);
    event.With(kEventParamDirectObject, inMenu->GetMenuRef());
    if (inMenu->IsBackedByView()) {
        event.With(kEventParamControlRef, inMenu->GetPrimaryView());
    } else {
        event.With(kEventParamMenuType, inMenuType).With(kEventParamGDevice, typeGDHandle, inDevice);
        if (inBounds != nullptr)
            event.With(kEventParamAvailableBounds, *inBounds);
    }
    if (event.Send(inMenu->GetEventTarget(), kEventTargetDontPropagate) != noErr)
        return;
    if (const auto size = GetParam<PxSize>(event, kEventParamDimensions)) {
        inMenu->SetWidth(WholePixels(size->width));
        inMenu->SetHeight(WholePixels(size->height));
    }
}

PxSize MeasureWithProcedure(MenuData* inMenu, EventRef inEvent)
{
    const auto type = GetParamOrZero<ThemeMenuType>(inEvent, kEventParamMenuType);
    const auto bounds = GetParamOrZero<Rect>(inEvent, kEventParamAvailableBounds);
    const GDHandle device = GetParam<GDHandle>(inEvent, kEventParamGDevice, typeGDHandle).value_or(nullptr);
    inMenu->SetCalcTypeCache(type);
    inMenu->SetCalcDeviceCache(device != nullptr ? device : GetMainDevice());
    inMenu->SetCalcBoundsCache(bounds);
    Rect available {};
    GetAvailableMenuPositioningBounds(inMenu->GetCalcDeviceCache(), type, true, &available);
    if (Rect both; SectRect(&bounds, &available, &both))
        available = both;

    const SInt32 keptWidth = inMenu->GetWidth();
    const SInt32 keptHeight = inMenu->GetHeight();
    const SavedPort saved(GetMenuBarPort(true));
    Rect menuRect {};
    SInt16 item = 0;
    const Point room { ToCoordinate(available.bottom - available.top), ToCoordinate(available.right - available.left) };
    _CallMenuDef(inMenu, kMenuSizeMsg, &menuRect, room, &item);
    const PxSize size { static_cast<float>(inMenu->GetWidth()), static_cast<float>(inMenu->GetHeight()) };
    inMenu->SetWidth(keptWidth);
    inMenu->SetHeight(keptHeight);
    return size;
}

Rect AskItemRect(MenuData* inMenu, MenuItemIndex inItem)
{
    Rect rect {};
    auto item = static_cast<SInt16>(inItem);
    _CallMenuDef(inMenu, kMenuCalcItemMsg, &rect, {}, &item);
    return rect;
}

/// For a procedure that gives only each item's height.
Rect GetItemRectFromOldMDEF(MenuData* inMenu, MenuItemIndex inItem)
{
    Rect stacked {};
    for (const MenuItemIndex item : ItemRun(1, inItem)) {
        const Rect rect = AskItemRect(inMenu, item);
        if (EmptyRect(&rect))
            return {};
        stacked = MakeRect(0, stacked.bottom, rect.right, stacked.bottom + rect.bottom);
    }
    return stacked;
}

Rect ItemRectOfProcedure(MenuData* inMenu, MenuItemIndex inItem)
{
    Rect rect = AskItemRect(inMenu, inItem);
    if (EmptyRect(&rect) || rect.top != 0)
        return rect;
    if (inItem > 1)
        rect = GetItemRectFromOldMDEF(inMenu, inItem);
    if (MenuTrackingData tracking {};
        FindMBEntry(inMenu) != nullptr && _GetMenuTrackingData(inMenu, &tracking) == noErr)
        OffsetRect(&rect, 0, ToCoordinate(tracking.virtualMenuTop));
    return rect;
}

Rect ItemRectOfView(MenuData* inMenu, MenuItemIndex inItem)
{
    if (_IsMenuSizeInvalid(inMenu))
        _CalcMenuSizeOnDevice(inMenu, 0, nullptr, nullptr, false);
    const PxViewRef view = inMenu->GetPrimaryView();
    PxRect bounds {};
    if (view == nullptr || _PxViewGetPartBounds(view, static_cast<PxViewPartCode>(inItem), &bounds) != noErr)
        return {};
    PxViewConvertRect(&bounds, view, nullptr);
    if (const WindowRef window = GetControlOwner(view);
        window != nullptr && PlexkitWindowToGlobalPxPoint(window, &bounds.origin) != noErr)
        return {};
    return ToSkRect(bounds);
}

}

OSStatus _InvalidateMenuSize(MenuData* inMenu)
{
    if (TestMenuSystemAttributes(inMenu, kMenuAttrSizeValid)) {
        ChangeMenuSystemAttributes(inMenu, 0, kMenuAttrSizeValid);
        inMenu->SetWidth(kMenuSizeUnknown);
        inMenu->SetHeight(kMenuSizeUnknown);
    }
    return noErr;
}

bool _IsMenuSizeInvalid(const MenuData* inMenu)
{
    return inMenu != nullptr
        && (!TestMenuSystemAttributes(inMenu, kMenuAttrSizeValid) || _IsMenuSizeInvalid(inMenu->GetNextMenu()));
}

bool _IsMenuSizeInvalidOnDevice(MenuData* inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds)
try {
    if (_IsMenuSizeInvalid(inMenu))
        return true;
    const Rect asked = inBounds != nullptr ? *inBounds : Rect {};
    const Rect cached = inMenu->GetCalcBoundsCache();
    return !inMenu->IsBackedByView()
        && (inMenuType != inMenu->GetCalcTypeCache() || !EqualRect(&asked, &cached)
            || (inDevice != nullptr ? inDevice : GetMainDevice()) != inMenu->GetCalcDeviceCache());
}
PX_CATCH(false)

OSStatus _CalcMenuSize(MenuData* inMenu)
{
    return _CalcMenuSizeOnDevice(inMenu, 0, nullptr, nullptr, true);
}

OSStatus _CalcMenuSizeOnDevice(
    MenuData* inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds, bool inUpdateItemState)
try {
    const Ref<MenuData> held = Retained(inMenu);
    const bool wasValid = TestMenuSystemAttributes(inMenu, kMenuAttrSizeValid);
    const SInt32 explicitWidth = wasValid ? 0 : inMenu->GetWidth();
    const SInt32 explicitHeight = wasValid ? 0 : inMenu->GetHeight();
    if (inUpdateItemState) {
        if (IsMenuDynamic(inMenu, false))
            UpdateMenuDynamicItems(inMenu, true, static_cast<EventModifiers>(GetCurrentKeyModifiers()));
        if (TestMenuSystemAttributes(inMenu, kMenuAttrCondenseSeparators))
            UpdateMenuSeparators(inMenu);
        UpdateMenuCommandKeys(inMenu, true);
    }
    inMenu->SetWidth(kMenuSizeUnknown);
    inMenu->SetHeight(kMenuSizeUnknown);
    AskForSize(inMenu, inMenuType, inDevice, inBounds);
    if (inMenu->GetWidth() == kMenuSizeUnknown || inMenu->GetHeight() == kMenuSizeUnknown) {
        _InvalidateMenuSize(inMenu);
        return userCanceledErr;
    }

    const auto minimumWidth = static_cast<SInt32>(inMenu->GetMinimumWidth());
    inMenu->SetWidth(std::max(explicitWidth > 0 ? explicitWidth : inMenu->GetWidth(), minimumWidth));
    if (explicitHeight > 0)
        inMenu->SetHeight(explicitHeight);
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu())
        ChangeMenuSystemAttributes(menu, kMenuAttrSizeValid, 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HandleCalculateMenuSize(EventRef inEvent)
{
    MenuData* menu = GetMenuData(GetParamOrZero<MenuRef>(inEvent, kEventParamDirectObject));
    PX_REQUIRE(menu != nullptr, nullptr, eventNotHandledErr);
    if (!menu->IsBackedByView())
        return SetParam(inEvent, kEventParamDimensions, MeasureWithProcedure(menu, inEvent));

    _PrepareForMenuCancel(menu->GetMenuRef());
    PxSize size {};
    const auto view = GetParamOrZero<ControlRef>(inEvent, kEventParamControlRef);
    PX_CHECK(view != nullptr);
    const OSStatus status = _PxViewGetOptimalSize(view, &size);
    _InvalidateCachedMenuPixels(menu);
    return status != noErr ? status : SetParam(inEvent, kEventParamDimensions, size);
}

void UpdateMenuSeparators(MenuData* inMenu)
{
    constexpr MenuItemAttributes kCondensed = kMenuItemAttrHidden | kMenuItemAttrCondensed;
    bool seenItem = false;
    MenuData* pendingMenu = nullptr;
    MenuItemIndex pendingItem = 0;
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        for (const MenuItemIndex item : ItemsOf(menu)) {
            const MenuItemAttributes attributes = GetMenuItemSystemAttributes(menu, item, kMenuItemAttrRequested);
            if ((attributes & kCondensed) == kMenuItemAttrHidden)
                continue;
            if (!(attributes & kMenuItemAttrSeparator)) {
                seenItem = true;
                if (pendingMenu != nullptr)
                    SwitchMenuItemSystemAttributes(std::exchange(pendingMenu, nullptr), pendingItem, kCondensed, false);
            } else if (seenItem && pendingMenu == nullptr) {
                pendingMenu = menu;
                pendingItem = item;
            } else {
                SwitchMenuItemSystemAttributes(menu, item, kCondensed, true);
            }
        }
    }
    if (pendingMenu != nullptr)
        SwitchMenuItemSystemAttributes(pendingMenu, pendingItem, kCondensed, true);
}

OSStatus _GetMenuItemBounds(MenuData* inMenu, MenuItemIndex inItem, Rect* outBounds)
{
    if (inItem != 0)
        *outBounds = inMenu->IsBackedByView() ? ItemRectOfView(inMenu, inItem) : ItemRectOfProcedure(inMenu, inItem);
    const MBEntryExtended* open = FindMBEntry(inMenu);
    if (inItem == 0) {
        *outBounds = open != nullptr ? open->mbRectSave : MakeRect(0, 0, inMenu->GetWidth(), inMenu->GetHeight());
    } else if (open != nullptr && !EmptyRect(outBounds)) {
        outBounds->left = open->mbRectSave.left;
        outBounds->right = open->mbRectSave.right;
    }
    return EmptyRect(outBounds) ? OSStatus { kMessageNotSupportedErr } : noErr;
}
