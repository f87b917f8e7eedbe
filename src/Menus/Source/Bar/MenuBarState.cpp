// Who owns the menu bar, and whether it must be laid out or drawn again.

#include "Controls/Source/PxViewInternal.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuCaches.h"
#include "Menus/Source/MenuKeyCache.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/HelpTags.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/PxGeometry.h>

bool sPreventHidingMenuBar = false;

namespace {

constexpr ToolboxMessage kTrackingMessages[] = { kToolboxMessageBeginMenuTracking, kToolboxMessageEndMenuTracking };

SInt32 sPreventCalcCount = 0;
bool sMenuBarInvalid = false;
bool sMenuBarAvailable = true;
bool sMenuBarRegistered = false;
bool sTrackingListenersInstalled = false;
bool sValidating = false;

void MBarMenuTrackingListener(ToolboxMessage inMessage, void*, void*)
{
    const bool wasPrevented = std::exchange(sPreventHidingMenuBar, inMessage == kToolboxMessageBeginMenuTracking);
    if (wasPrevented && !sPreventHidingMenuBar && !IsMenuBarVisible())
        HideMenuBarWindow(false);
}

void CheckForHelpMenu()
{
    if (!AreStandardSystemMenusAllowed())
        return;
    const KyTypeRef book =
        KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), KYSTR("KyBundleHelpBookFolder"));
    if (KyCast<KyStringRef>(book) != nullptr || PlexkitGetEnvironmentVariable(KYSTR("Tarvesk")) != 0)
        HMGetHelpMenu(nullptr, nullptr);
}

}

bool IsCurrentProcessMenuBarOwner()
{
    ProcessSerialNumber front {};
    return _GetFrontUIProcess(&front) == noErr && PlexkitIsCurrentProcess(&front);
}

bool IsMenuBarAvailableInProcess()
{
    PlexkitRegisterProcessIfNeeded();
    TPSProcessInfoRec info {};
    PX_VERIFY(TPSGetProcessInfo(&kThisProcess, &info, nullptr, 0));
    return (info.attributes & (kTPSAttributeBackgroundOnly | kTPSAttributeUIElement)) == 0;
}

bool IsMenuBarAvailable()
{
    return sMenuBarAvailable;
}

void SetMenuBarAvailable(bool inAvailable)
{
    sMenuBarAvailable = inAvailable;
}

bool UseSharedMenuBar()
{
    static const bool sUse = PxGetScaleFactor() == 1 && !PlexkitIsTillo();
    return sUse;
}

bool RegisterMenuBar()
{
    if (sMenuBarRegistered)
        return true;
    if (const CGrafPtr port = GetMenuBarPort(true))
        DwSRegisterMenuBarWindow(GetDwSConnectionID(), SkGetNativeWindowFromPort(port), 0);
    sMenuBarRegistered = true;
    return false;
}

bool IsMenuBarRegistered()
{
    return sMenuBarRegistered;
}

void RecalcBar(bool inCmdKeyChanged)
{
    if (sPreventCalcCount > 0)
        return;
    if (inCmdKeyChanged)
        _InvalidateMenuKeyCache(nullptr, 0, 0, kMenuKeyCacheInvalidateAll);
    CalcMenuBar();
    InvalMenuBar();
}

bool RecalcBarIfRoot(MenuData* inMenu)
{
    if (!IsRootMenu(inMenu) && !IsRootSystemMenu(inMenu))
        return false;
    RecalcBar(true);
    return true;
}

void PreventRecalc()
{
    ++sPreventCalcCount;
}

void AllowRecalc()
{
    PX_CHECK(sPreventCalcCount > 0);
    --sPreventCalcCount;
}

void InvalMenuBar()
try {
    sMenuBarInvalid = true;
    PxView* view = PxView::FindPxView(GetMenuBarView(nullptr, false));
    if (view != nullptr && view->IsVisible())
        view->InvalidateSubtree();
}
PX_CATCH()

void InvalMenuBarLayout()
{
    if (const PxViewRef view = GetMenuBarView(nullptr, false))
        _PxMenuBarViewInvalidateLayout(view);
}

bool IsValidBarRoot(MenuRef inRootMenu)
{
    MenuData* root = GetMenuData(inRootMenu);
    return inRootMenu == nullptr || (root != nullptr && GetMenuBarView(root, true) != nullptr);
}

Boolean IsMenuBarInvalid(MenuRef inRootMenu)
try {
    PX_REQUIRE(IsValidBarRoot(inRootMenu), "exception_IsMenuBarInvalid_InvalidRootMenu", false);
    return sMenuBarInvalid;
}
PX_CATCH(false)

void _SetMenuBarValid()
{
    sMenuBarInvalid = false;
}

bool IsMenuBarViewInvalid()
{
    const PxView* view = PxView::FindPxView(GetMenuBarView(nullptr, false));
    return view != nullptr && view->GetNeedsDisplay();
}

void ValidateMenuBar()
{
    if (sValidating)
        return;
    const ScopedValue validating(sValidating, true);
    if (std::exchange(sMenuBarInvalid, false))
        DrawMenuBar();
}

void InvalidateAllMenuSizes()
{
    ForEachMenuDo(
        [](MenuData* inMenu, void*) {
            _InvalidateMenuSize(inMenu);
            return SInt32 { noErr };
        },
        nullptr);
}

void InitializeMenuBarValidationLate()
{
    InvalMenuBarLayout();
    CheckForHelpMenu();
}

void SetMenuBarLimits()
{
    if (!IsCurrentProcessMenuBarOwner())
        return;
    const PxView* view = PxView::FindPxView(GetMenuBarView(nullptr, true));
    PxRect space {};
    if (view == nullptr || _PxMenuBarViewGetAvailableSpace(view->GetControlRef(), &space) != noErr)
        return;
    view->ConvertRectToView(space, nullptr);
    if (PlexkitWindowToGlobalPxRectScaled(view->GetWindowRef(), &space) != noErr)
        return;
    DwSSetSystemStatusBarLimits(
        GetDwSConnectionID(), ToCoordinate(space.origin.x), ToCoordinate(PxRectGetMaxX(&space)));
}

void EnsureTrackingListeners()
{
    if (sTrackingListenersInstalled || !IsCurrentProcessMenuBarOwner() || !IsAutoShowEnabled())
        return;
    for (const ToolboxMessage message : kTrackingMessages)
        PX_VERIFY(RegisterToolboxListener(MBarMenuTrackingListener, message, nullptr));
    sTrackingListenersInstalled = true;
}

void RemoveTrackingListeners()
{
    if (!std::exchange(sTrackingListenersInstalled, false))
        return;
    for (const ToolboxMessage message : kTrackingMessages)
        UnregisterToolboxListener(MBarMenuTrackingListener, message);
}
