// The saved image of a menu, from which its next opening is painted.

#include "Controls/Source/PxViewInternal.h"
#include "Menus/Source/MenuCacheElement.h"
#include "Menus/Source/MenuCaches.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Menus/Source/MenuWindows.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>

MenuCacheElement::~MenuCacheElement()
{
    if (windowImage != kDwSNullWindowID)
        DwSReleaseWindow(GetDwSConnectionID(), windowImage);
}

namespace {

/// Only a menu at rest, neither scrolled nor with a selection, looks the same the next time.
bool CanMenuBeCached(MenuData* inMenu)
{
    if (!inMenu->IsBackedByView())
        return true;
    PxView* view = PxView::FindPxView(inMenu->GetPrimaryView());
    if (view == nullptr)
        return false;
    PxSize imageSize {}, viewSize {}, lineSize {};
    PxPoint origin {};
    view->GetScrollingInfo(&imageSize, &viewSize, &lineSize, &origin);
    return origin.x == 0 && origin.y == 0 && view->GetFocusPart() == kControlNoPart;
}

bool IsImageCurrent(const MenuData* inMenu, const Rect* inMenuRect, const MenuTrackingData& inTracking)
{
    const MenuCacheElement& cache = *inMenu->GetCacheElement();
    if (inMenuRect != nullptr && (RectWidth(*inMenuRect) != cache.width || RectHeight(*inMenuRect) != cache.height))
        return false;
    return inMenu->GetWidth() != 0 && inMenu->GetHeight() != 0 && GetSysDirection() == cache.sysJust
        && inTracking.virtualMenuTop == cache.topMenuItem;
}

}

OSStatus CacheMenuPixelsWithTrackingData(MenuRef inMenu, const Rect* inMenuRect, const MenuTrackingData* inTrackingData)
try {
    PX_REQUIRE_MENU(inMenu, "CacheMenuPixelsWithTrackingData", menuInvalidErr);
    if (menuData->GetPort() == nullptr)
        return noErr;
    if (TestMenuSystemAttributes(menuData, kMenuAttrDoNotCacheImage) || _CountLinkedMenuItems(menuData) == 0)
        return memFullErr;
    if (inMenuRect == nullptr || inTrackingData == nullptr || !CanMenuBeCached(menuData))
        return paramErr;

    // The element comes first, so that a shortage leaves the old image and nothing to give back.
    auto cache = MakeUniqueOrNull<MenuCacheElement>();
    PX_REQUIRE(cache != nullptr, "exception_CacheMenuPixels_ToolboxMemAllocate", memFullErr);
    DisposeCachedPixels(menuData);
    // A copy that failed is no element: a redraw from no window would answer that it painted.
    cache->windowImage = CreateDwSWindowCopy(SkGetNativeWindowFromPort(menuData->GetPort()));
    PX_REQUIRE(cache->windowImage != kDwSNullWindowID, nullptr, memFullErr);
    cache->sysJust = GetSysDirection();
    cache->atMenuBottom = inTrackingData->virtualMenuBottom;
    cache->width = RectWidth(*inMenuRect);
    cache->height = RectHeight(*inMenuRect);
    cache->topMenuItem = inTrackingData->virtualMenuTop;
    cache->device = PlexkitGetDeviceFromPoint(TopLeftOf(*inMenuRect));
    menuData->SetCacheElement(cache.release());
    return noErr;
}
PX_CATCH(memFullErr)

Boolean RedrawCachedMenuPixelsWithTrackingData(MenuRef inMenu, const Rect* inMenuRect, MenuTrackingData* ioTrackingData)
try {
    PX_REQUIRE_MENU(inMenu, "RedrawCachedMenuPixelsWithTrackingData", false);
    const MenuCacheElement* cache = CanMenuBeCached(menuData) ? menuData->GetCacheElement() : nullptr;
    if (cache == nullptr || menuData->GetPort() == nullptr || ioTrackingData == nullptr)
        return false;
    if (!IsImageCurrent(menuData, inMenuRect, *ioTrackingData)) {
        _InvalidateCachedMenuPixels(menuData);
        return false;
    }
    CopyWindowImage(cache->windowImage, SkGetNativeWindowFromPort(menuData->GetPort()));
    ioTrackingData->virtualMenuBottom = cache->atMenuBottom;
    return true;
}
PX_CATCH(false)

// The two old forms without tracking data have no place here: each only reports its successor and refuses.
OSStatus CacheMenuPixels(MenuRef, const Rect*)
try {
    PX_CHECK_MESSAGE(false, "false",
        "CacheMenuPixels is not "
        "implemented in Talvin.\nUse CacheMenuPixelsWithTrackingData instead.\n");
    return paramErr;
}
PX_CATCH(memFullErr)

Boolean RedrawCachedMenuPixels(MenuRef, const Rect*)
try {
    return PX_CHECK_MESSAGE(false, "false",
        "RedrawCachedMenuPixels is not "
        "implemented in Talvin.\nUse RedrawCachedMenuPixelsWithTrackingData instead.\n");
}
PX_CATCH(false)

void DisposeCachedPixels(MenuData* inMenu)
{
    const std::unique_ptr<MenuCacheElement> cache(inMenu->GetCacheElement());
    inMenu->SetCacheElement(nullptr);
}

OSStatus _InvalidateCachedMenuPixels(MenuData* inMenu)
{
    // A linked menu is part of the image of those before it.
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetPrevMenu())
        DisposeCachedPixels(menu);
    return noErr;
}

OSStatus InvalidateCachedMenuPixels(MenuRef inMenu)
try {
    PX_REQUIRE_MENU(inMenu, "InvalidateCachedMenuPixels", menuInvalidErr);
    return _InvalidateCachedMenuPixels(menuData);
}
PX_CATCH(memFullErr)

void InvalidateAllCachedMenuPixels()
{
    ForEachMenuDo([](MenuData* inMenu, void*) { return _InvalidateCachedMenuPixels(inMenu); }, nullptr);
}

OSStatus InvalidateCachedMenuInfoCommon()
{
    InvalidateAllMenuSizes();
    InvalidateAllCachedMenuPixels();
    return CalcMenuBar();
}
