// Reading a window's attributes, and carrying a change of them to everything that depends on it.

#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Toolbar/ToolbarViewRequests.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowListeners.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/WindowEvents.h>

namespace {

constexpr WindowAttributes kImmutableAttributeMask =
    kWindowApplicationScaledAttribute | kWindowFrameworkScaledAttribute | kWindowCompositingAttribute;
constexpr WindowAttributes kFrameWidgetAttributes = kWindowStandardDocumentAttributes | kWindowSideTitlebarAttribute;
constexpr WindowAttributes kMaterialAttributes = kWindowMetalAttribute | kWindowPlasticAttribute;

/// What follows from one attribute being switched.
struct Consequence {
    WindowAttributes attribute;
    void (*apply)(WindowData* inWindow, bool inIsSet);
};

void FollowStandardHandler(WindowData* inWindow, bool inIsSet)
{
    inIsSet ? InstallStandardEventHandler(inWindow->GetEventTarget())
            : RemoveStandardEventHandler(inWindow->GetEventTarget());
}

void FollowWindowMenu(WindowData* inWindow, bool inIsSet)
{
    // Only a shown window joins the menu, but an entry goes whatever the visibility: a window hidden with its
    // application keeps its entry, and would otherwise stay listed once shown again without the attribute.
    if (!inIsSet)
        RemoveWindowFromWindowMenu(inWindow);
    else if (inWindow->IsVisible())
        AddWindowToWindowMenu(inWindow);
}

void FollowCollapseBox(WindowData* inWindow, bool inIsSet)
{
    if (inWindow->IsVisible())
        UpdateCollapsableCount(inIsSet);
}

constexpr Consequence kConsequences[] = {
    { kWindowStandardHandlerAttribute, FollowStandardHandler },
    { kWindowInWindowMenuAttribute, FollowWindowMenu },
    { kWindowAsyncDragAttribute, [](WindowData* inWindow, bool) { SyncPlatformWindowAsyncDragRegion(inWindow); } },
    { kWindowNoShadowAttribute,
        [](WindowData* inWindow, bool inIsSet) { SetWindowShadowEnabled(inWindow, !inIsSet); } },
    { kWindowOpaqueForEventsAttribute, SetWindowOpaqueForEvents },
    { kWindowIgnoreClicksAttribute, SetWindowIgnoredForEvents },
    { kWindowDoesNotCycleAttribute, [](WindowData* inWindow, bool inIsSet) { SetWindowCycles(inWindow, !inIsSet); } },
    { kWindowUtilityAttribute, SetWindowUtilityBehavior },
    { kWindowHideOnFullScreenAttribute,
        [](WindowData*, bool inIsSet) { inIsSet ? InstallMenuBarListeners() : RemoveMenuBarListeners(); } },
    { kWindowCollapseBoxAttribute, FollowCollapseBox },
};

OSStatus CheckChange(const WindowData* inWindow, WindowAttributes inSet, WindowAttributes inClear)
{
    PX_REQUIRE_AS(inSet != inClear, "( attributesToSet ^ attributesToClear ) != 0",
        "ChangeWindowAttributes_NoSpecifiedChanges", paramErr);
    PX_REQUIRE_AS((inSet & kImmutableAttributeMask) == 0, "( attributesToSet & kImmutableAttributeMask) == 0",
        "ChangeWindowAttributes_CantAlterImmutable", windowAttributeImmutableErr);
    PX_REQUIRE_AS((inClear & kImmutableAttributeMask) == 0, "( attributesToClear & kImmutableAttributeMask) == 0",
        "ChangeWindowAttributes_CantAlterImmutable", windowAttributeImmutableErr);
    PX_REQUIRE_AS((inSet & kWindowAsyncDragAttribute) == 0 || _DoesWindowSupportAsyncDragging(inWindow->GetWindowRef()),
        "_DoesWindowSupportAsyncDragging( window )", "ChangeWindowAttributes_WindowDoesntSupportAsyncDrag", paramErr);
    PX_REQUIRE_AS(((inWindow->GetAttributes() | inSet) & ~inClear & kMaterialAttributes) != kMaterialAttributes,
        "! ( (newAttributes & kWindowMetalAttribute) && (newAttributes & kWindowPlasticAttribute) )",
        "ChangeWindowAttributes_CantBeMetalAndPlastic", paramErr);
    return noErr;
}

void StoreAttributes(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID)
{
    const WindowRef window = ioWindow->GetWindowRef();
    const WindowAttributes changed = ioWindow->GetAttributes() ^ inAttributes;
    if ((changed & (kMaterialAttributes | kWindowToolbarLookAttribute)) != 0) {
        if (const ControlRef toolbarView = _PxWindowGetToolbarView(window))
            ToolbarViewWindowAttributesChanged(toolbarView, inAttributes);
    }

    const bool couldZoom = ioWindow->HasAttribute(kWindowFullZoomAttribute);
    Rect userState {};
    Rect standardState {};
    GetWindowUserState(window, &userState);
    GetWindowStandardState(window, &standardState);

    ioWindow->SetAttributes(inAttributes);
    ioWindow->SetDefProcID(inProcID);
    for (const Consequence& consequence : kConsequences) {
        if ((changed & consequence.attribute) != 0)
            consequence.apply(ioWindow, (inAttributes & consequence.attribute) != 0);
    }

    if (couldZoom) {
        SetWindowUserState(window, &userState);
        SetWindowStandardState(window, &standardState);
    }
}

OSStatus ReshapeWithAttributes(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID)
{
    ReshapeWindowInfo reshape;
    PX_TRY_AS(
        BeginWindowReshape(ioWindow, &reshape, nullptr), "outStatus == 0 ", "ChangeWindowAttributes_CantStartReshape");
    StoreAttributes(ioWindow, inAttributes, inProcID);
    CalculateWindowRegions(ioWindow, false);
    EndWindowReshape(ioWindow, &reshape, true);
    if (ioWindow->IsVisible())
        DrawWindowDefinition(ioWindow, wNoHit);
    return noErr;
}

}

OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowAttributes_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outAttributes != NULL, nullptr, paramErr);
    *outAttributes = data->GetAttributes();
    if (!data->IsAsyncDragEnabled())
        *outAttributes &= ~kWindowAsyncDragAttribute;
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _TestWindowAttribute(WindowRef inWindow, WindowAttributes inMask)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_TestWindowAttribute_InvalidWindow", false);
    return data->HasAttribute(inMask);
}
PX_CATCH(false)

OSStatus ChangeWindowAttributes(WindowRef inWindow, WindowAttributes inSet, WindowAttributes inClear)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "ChangeWindowAttributes_InvalidWindowPtr", errInvalidWindowRef);
    PX_PROPAGATE(CheckChange(data, inSet, inClear));
    const WindowAttributes attributes = (data->GetAttributes() | inSet) & ~inClear;
    SInt16 procID = kUnknownProcID;
    PX_REQUIRE_AS(MapClassAndAttributesToDefProc(data->GetClass(), attributes, kUnknownProcID, &procID),
        "MapClassAndAttributesToDefProc( data->GetClass(), newAttributes, kUnknownProcID, &newDefProcID )",
        "ChangeWindowAttributes_BadAttributes", errUnsupportedWindowAttributesForClass);

    const SavedPort savedPort(data->GetStructurePort());
    const bool needsReshape = ((data->GetAttributes() ^ attributes) & kFrameWidgetAttributes) != 0;
    if (needsReshape && !data->IsBackedByView())
        return ReshapeWithAttributes(data, attributes, procID);

    StoreAttributes(data, attributes, procID);
    if (!data->IsBackedByView())
        StateChangedWindowDefinition(data, kWindowStateStructureChanged);
    else if (NotifyWindow(data, kEventWindowAttributesChanged) && needsReshape)
        CalculateWindowRegions(data, false);
    return noErr;
}
PX_CATCH(memFullErr)
