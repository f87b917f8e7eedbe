// Where an opening menu goes: a view is asked, and a definition procedure's menu is placed by simple rules.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Geometry/WindowRects.h"

#include <Plexa/ThemeMenus.h>

namespace {

/// Kept free between a procedure's menu and the side of the screen.
constexpr SInt32 kScreenMargin = 8;

ThemeMenuType TypeOfOpeningMenu(const MenuSelectData& inData)
{
    if (inData.msLastMenu > 1)
        return kThemeMenuTypeHierarchical;
    return inData.popUpMenuSelect ? kThemeMenuTypePopUp : kThemeMenuTypePullDown;
}

Rect TitleBoundsOf(const MenuSelectData& inData, const MenuData* inMenu)
{
    Rect bounds {};
    _GetMenuTitleBounds(MenuRefOf(inData.rootData), MenuRefOf(inMenu), &bounds);
    return bounds;
}

Rect WithoutFrameMetrics(const Rect& inFrame, PxViewRef inFrameView)
{
    PxViewFrameMetrics metrics {};
    PX_VERIFY(_PxViewGetFrameMetrics(inFrameView, &metrics));
    return WithoutFrame(inFrame,
        { ToCoordinate(metrics.top), ToCoordinate(metrics.left), ToCoordinate(metrics.bottom),
            ToCoordinate(metrics.right) });
}

Rect MenuRectAt(const MenuData* inMenu, SInt32 inLeft, SInt32 inTop)
{
    return MakeRect(inLeft, inTop, inLeft + inMenu->GetWidth(), inTop + inMenu->GetHeight());
}

Rect MakeMRect(const MenuData* inMenu, SInt32 inTitleLeft)
{
    const Rect bar = BoundsOf(GetMenuBarPort(true));
    const SInt32 left =
        std::min(inTitleLeft + GetThemeMenuTitleOffset(true), bar.right - inMenu->GetWidth() - kScreenMargin);
    return MenuRectAt(inMenu, left, bar.top + GetMBarHeight() + GetThemeMenuTopOffset());
}

Rect MakeHMRect(const MenuData* inMenu, const MBEntryExtended& inParent, const Rect& inBounds)
{
    PX_CHECK(!EmptyRect(&inParent.itemRect));
    const SInt32 top =
        std::min<SInt32>(std::max(inParent.itemRect.top, inBounds.top), inBounds.bottom - inMenu->GetHeight());
    const SInt32 leftmost = inBounds.left + kScreenMargin;
    const SInt32 rightmost = inBounds.right - inMenu->GetWidth() - kScreenMargin;
    const SInt32 onRight = inParent.mbRectSave.right;
    const SInt32 onLeft = inParent.mbRectSave.left - inMenu->GetWidth();
    if (inParent.mbMenuDir == kPxMenuLeftDirection)
        return MenuRectAt(inMenu, onLeft >= leftmost ? onLeft : std::min(onRight, rightmost), top);
    return MenuRectAt(inMenu, onRight <= rightmost ? onRight : std::max(onLeft, leftmost), top);
}

void EnsureSize(const MenuSelectData& inData, MenuData* inMenu)
{
    if (_IsMenuSizeInvalid(inMenu))
        _CalcMenuSizeOnDevice(inMenu, TypeOfOpeningMenu(inData), inData.menuDevice, &inData.menuBounds, true);
}

Rect CalcMenuRect(const MenuSelectData& inData, MenuData* inMenu)
{
    EnsureSize(inData, inMenu);
    if (const MBEntryExtended* parent = inData.msLastMenu > 1 ? InnermostMBEntry() : nullptr)
        return MakeHMRect(inMenu, *parent, inData.menuBounds);
    return MakeMRect(inMenu, TitleBoundsOf(inData, inMenu).left);
}

/// Adds what the menu hangs from: an item, a title or a point.
void AddAnchor(NewEvent& ioEvent, const MenuSelectData& inData, const MenuData* inMenu, Point inLocation)
{
    Rect anchor = RectAt(inLocation, {});
    MenuDirection direction = kPxMenuRightDirection;
    if (const MBEntryExtended* parent = inData.msLastMenu > 1 ? InnermostMBEntry() : nullptr) {
        PX_CHECK(parent->itemSelected != 0 && !EmptyRect(&parent->itemRect));
        anchor = parent->itemRect;
        direction = parent->mbMenuDir;
        ioEvent.With(kEventParamParentMenu, parent->mbMLHandle).With(kEventParamParentMenuItem, parent->itemSelected);
    } else if (!inData.popUpMenuSelect) {
        anchor = TitleBoundsOf(inData, inMenu);
    }
    ioEvent.With(kEventParamMenuItemBounds, anchor).With(kEventParamMenuDirection, direction);
}

}

Rect SectRectPreservingBounds(const Rect& inFirst, const Rect& inSecond)
{
    return { std::max(inFirst.top, inSecond.top), std::max(inFirst.left, inSecond.left),
        std::min(inFirst.bottom, inSecond.bottom), std::min(inFirst.right, inSecond.right) };
}

const Rect* GetAvailableBoundsForMenu(const MenuSelectData& inData, const MenuData* inMenu)
{
    const bool isSubmenuOfBar = !inData.popUpMenuSelect && inMenu->GetMenuType() != kThemeMenuTypePullDown;
    return isSubmenuOfBar ? &inData.submenuBounds : &inData.menuBounds;
}

OSStatus GetMenuFrameRect(MenuSelectData& ioData, MenuData* inMenu, Point inPopUpLocation, MenuItemIndex inPopUpItem,
    Rect* outBounds, PxPoint* outOrigin)
{
    *outBounds = {};
    PX_CHECK_AS(FindMBEntry(inMenu) == nullptr, "FindMBEntry( inMenuData ) == NULL");
    EnsureSize(ioData, inMenu);
    if (ioData.canceled)
        return userCanceledErr;

    NewEvent event(kEventClassMenu, kEventMenuGetFrameBounds);
    PX_TRY(event.Status(), "exception_GetMenuFrameRect_CouldntCreateEvent");
    event.With(kEventParamMenuType, TypeOfOpeningMenu(ioData))
        .With(kEventParamMenuIsPopup, ioData.popUpMenuSelect)
        .With(kEventParamMenuFrameView, inMenu->GetFrameView())
        .With(kEventParamGDevice, typeGDHandle, ioData.menuDevice)
        .With(kEventParamAvailableBounds, ToPxRect(*GetAvailableBoundsForMenu(ioData, inMenu)))
        .With(kEventParamMenuSelectionOptions, ioData.options)
        .WithIf(ioData.popUpMenuSelect, kEventParamMenuPopupItem, inPopUpItem)
        .WithIf(ioData.popUpMenuSelect, kEventParamMenuPopupExclusionBounds, ioData.exclusionBounds);
    AddAnchor(event, ioData, inMenu, inPopUpLocation);
    PX_PROPAGATE(event.Send(GetControlEventTarget(inMenu->GetPrimaryView()), kEventTargetDontPropagate));

    if (const auto frame = GetParamOrZero<Rect>(event, kEventParamBounds); !EmptyRect(&frame))
        *outBounds = WithoutFrameMetrics(frame, inMenu->GetFrameView());
    *outOrigin = GetParamOrZero<PxPoint>(event, kEventParamOrigin);
    return noErr;
}

OSStatus GetCurrentMenuRect(MenuSelectData& ioData, PxPoint* outOrigin)
{
    MenuData* menu = ioData.currMenu;
    if (const MBEntryExtended* entry = FindMBEntry(menu))
        ioData.menuRect = entry->mbRectSave;
    else if (menu->IsBackedByView())
        return GetMenuFrameRect(ioData, menu, {}, 0, &ioData.menuRect, outOrigin);
    else
        ioData.menuRect = CalcMenuRect(ioData, menu);
    return noErr;
}

OSStatus ResetRectScrollData(MenuSelectData& ioData)
{
    // A title that only has the focus needs no place yet, and must not be measured for one.
    if (!DepthOfOpenMenu(ioData.currMenu))
        return noErr;
    PxPoint origin {};
    return GetCurrentMenuRect(ioData, &origin);
}

SInt16 CallPopUpMenuDef(MenuData* inMenu, Point inLocation, MenuItemIndex inItem, Rect* ioRect)
{
    // This message alone has the top in h and the left in v.
    auto item = static_cast<SInt16>(inItem);
    _CallMenuDef(inMenu, kMenuPopUpMsg, ioRect, { .v = inLocation.h, .h = inLocation.v }, &item);
    return item;
}

void _UpdateOpenMenuBounds(MenuRef inMenu)
{
    PX_REQUIRE_MENU(inMenu, "UpdateOpenMenuBounds");
    MBEntryExtended* entry = FindMBEntry(menuData);
    if (entry == nullptr || !menuData->IsBackedByView() || menuData->GetPort() == nullptr)
        return;
    const Rect content =
        WithoutFrameMetrics(StructureBoundsOf(GetWindowFromPort(menuData->GetPort())), menuData->GetFrameView());
    entry->backgroundBounds = entry->mbRectSave = content;
    menuData->SetMenuRect(content);
    const SavedPort saved(menuData->GetPort());
    SetOrigin(content.left, content.top);
    if (sCurrentData->currMenu == menuData)
        sCurrentData->menuRect = content;
}
