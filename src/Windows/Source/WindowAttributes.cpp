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

/// What follows from one attribute being switched; a failure is answered.
struct Consequence {
    WindowAttributes attribute;
    OSStatus (*apply)(WindowData* inWindow, bool inIsSet);
};

/// A consequence that the platform cannot refuse but by throwing.
template<void (*kApply)(WindowData*, bool)>
OSStatus Made(WindowData* inWindow, bool inIsSet)
{
    kApply(inWindow, inIsSet);
    return noErr;
}

OSStatus FollowStandardHandler(WindowData* inWindow, bool inIsSet)
{
    return inIsSet ? InstallStandardEventHandler(inWindow->GetEventTarget())
                   : RemoveStandardEventHandler(inWindow->GetEventTarget());
}

OSStatus FollowWindowMenu(WindowData* inWindow, bool inIsSet)
{
    // Only a shown window joins the menu, but an entry goes whatever the visibility: a window hidden with its
    // application keeps its entry, and would otherwise stay listed once shown again without the attribute.
    if (!inIsSet)
        return RemoveWindowFromWindowMenu(inWindow);
    return inWindow->IsVisible() ? AddWindowToWindowMenu(inWindow) : noErr;
}

OSStatus FollowCollapseBox(WindowData* inWindow, bool inIsSet)
{
    if (inWindow->IsVisible())
        UpdateCollapsableCount(inIsSet);
    return noErr;
}

OSStatus FollowAsyncDrag(WindowData* inWindow, bool)
{
    return SyncPlatformWindowAsyncDragRegion(inWindow);
}

void FollowNoShadow(WindowData* inWindow, bool inIsSet)
{
    SetWindowShadowEnabled(inWindow, !inIsSet);
}

void FollowDoesNotCycle(WindowData* inWindow, bool inIsSet)
{
    SetWindowCycles(inWindow, !inIsSet);
}

void FollowHideOnFullScreen(WindowData*, bool inIsSet)
{
    inIsSet ? InstallMenuBarListeners() : RemoveMenuBarListeners();
}

constexpr Consequence kConsequences[] = {
    { kWindowStandardHandlerAttribute, FollowStandardHandler },
    { kWindowInWindowMenuAttribute, FollowWindowMenu },
    { kWindowAsyncDragAttribute, FollowAsyncDrag },
    { kWindowNoShadowAttribute, Made<FollowNoShadow> },
    { kWindowOpaqueForEventsAttribute, Made<SetWindowOpaqueForEvents> },
    { kWindowIgnoreClicksAttribute, Made<SetWindowIgnoredForEvents> },
    { kWindowDoesNotCycleAttribute, Made<FollowDoesNotCycle> },
    { kWindowUtilityAttribute, Made<SetWindowUtilityBehavior> },
    { kWindowHideOnFullScreenAttribute, Made<FollowHideOnFullScreen> },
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

/// Which attributes have a consequence.
constexpr WindowAttributes FollowedAttributes()
{
    WindowAttributes followed = 0;
    for (const Consequence& consequence : kConsequences)
        followed |= consequence.attribute;
    return followed;
}

/// How a store meets a consequence that memory is too short for.
enum class Store {
    /// The change is taken back whole, and the store answers memFullErr.
    kWhole,
    /// The attributes stay stored and the other consequences are still made: for putting back the old attributes.
    kAsFarAsMemoryAllows
};

/// Carries the switched attributes to what depends on them, each consequence on its own, so that one that memory cuts
/// short stops only itself. Answers the attributes whose consequence was made.
WindowAttributes FollowChanges(WindowData* ioWindow, WindowAttributes inChanged)
{
    WindowAttributes made = 0;
    for (const Consequence& consequence : kConsequences) {
        if ((inChanged & consequence.attribute) == 0)
            continue;
        const bool isSet = ioWindow->HasAttribute(consequence.attribute);
        const auto apply = [&] { return consequence.apply(ioWindow, isSet); };
        if (CallGuarded("ChangeWindowAttributes", apply, OSStatus { memFullErr }) == noErr)
            made |= consequence.attribute;
    }
    return made;
}

void TellToolbar(WindowData* ioWindow, WindowAttributes inChanged, WindowAttributes inAttributes)
{
    if ((inChanged & (kMaterialAttributes | kWindowToolbarLookAttribute)) == 0)
        return;
    if (const ControlRef toolbarView = _PxWindowGetToolbarView(ioWindow->GetWindowRef()))
        ToolbarViewWindowAttributesChanged(toolbarView, inAttributes);
}

/// Stores the attributes and carries the change to everything that depends on it. For a whole store, a consequence
/// that memory is too short for has those already made taken back, and the window keeps its old attributes.
OSStatus StoreAttributes(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID, Store inStore)
{
    const WindowRef window = ioWindow->GetWindowRef();
    const WindowAttributes oldAttributes = ioWindow->GetAttributes();
    const SInt16 oldProcID = ioWindow->GetDefProcID();
    const WindowAttributes changed = oldAttributes ^ inAttributes;
    TellToolbar(ioWindow, changed, inAttributes);

    const bool couldZoom = ioWindow->HasAttribute(kWindowFullZoomAttribute);
    Rect userState {};
    Rect standardState {};
    GetWindowUserState(window, &userState);
    GetWindowStandardState(window, &standardState);

    ioWindow->SetAttributes(inAttributes);
    ioWindow->SetDefProcID(inProcID);
    const WindowAttributes made = FollowChanges(ioWindow, changed);
    OSStatus status = noErr;
    if (inStore == Store::kWhole && made != (changed & FollowedAttributes())) {
        ioWindow->SetAttributes(oldAttributes);
        ioWindow->SetDefProcID(oldProcID);
        FollowChanges(ioWindow, made);
        CallGuarded("ChangeWindowAttributes", [&] { TellToolbar(ioWindow, changed, oldAttributes); });
        status = memFullErr;
    }

    if (couldZoom) {
        SetWindowUserState(window, &userState);
        SetWindowStandardState(window, &standardState);
    }
    return status;
}

OSStatus ReshapeWithAttributes(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID, Store inStore)
{
    ReshapeWindowInfo reshape;
    if (const OSStatus status = BeginWindowReshape(ioWindow, &reshape, nullptr); status != noErr) {
        PX_REPORT("outStatus == 0 ", "ChangeWindowAttributes_CantStartReshape", status);
        // Old attributes that are put back are stored even so; the frame follows at its next redraw.
        return inStore == Store::kWhole ? status : StoreAttributes(ioWindow, inAttributes, inProcID, inStore);
    }
    OSStatus status = StoreAttributes(ioWindow, inAttributes, inProcID, inStore);
    if (const OSStatus regions = CalculateWindowRegions(ioWindow, false); status == noErr)
        status = regions;
    EndWindowReshape(ioWindow, &reshape, true);
    if (ioWindow->IsVisible())
        DrawWindowDefinition(ioWindow, wNoHit);
    return status;
}

/// Gives the window the attributes and its frame what follows from them.
OSStatus ChangeTo(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID, Store inStore)
{
    const bool needsReshape = ((ioWindow->GetAttributes() ^ inAttributes) & kFrameWidgetAttributes) != 0;
    if (needsReshape && !ioWindow->IsBackedByView())
        return ReshapeWithAttributes(ioWindow, inAttributes, inProcID, inStore);

    PX_PROPAGATE(StoreAttributes(ioWindow, inAttributes, inProcID, inStore));
    if (!ioWindow->IsBackedByView())
        StateChangedWindowDefinition(ioWindow, kWindowStateStructureChanged);
    else if (NotifyWindow(ioWindow, kEventWindowAttributesChanged) && needsReshape)
        return CalculateWindowRegions(ioWindow, false);
    return noErr;
}

/// A change that memory cut short once the attributes were stored puts the old ones back, with their consequences as
/// far as memory allows, so that a failure leaves the window with the attributes it had.
OSStatus ChangeWhole(WindowData* ioWindow, WindowAttributes inAttributes, SInt16 inProcID)
{
    const WindowAttributes oldAttributes = ioWindow->GetAttributes();
    const SInt16 oldProcID = ioWindow->GetDefProcID();
    const OSStatus status = CallGuarded(
        "ChangeWindowAttributes", [&] { return ChangeTo(ioWindow, inAttributes, inProcID, Store::kWhole); },
        OSStatus { memFullErr });
    if (status == noErr || (ioWindow->GetAttributes() == oldAttributes && ioWindow->GetDefProcID() == oldProcID))
        return status;
    CallGuarded(
        "ChangeWindowAttributes",
        [&] { return ChangeTo(ioWindow, oldAttributes, oldProcID, Store::kAsFarAsMemoryAllows); },
        OSStatus { memFullErr });
    ioWindow->SetAttributes(oldAttributes);
    ioWindow->SetDefProcID(oldProcID);
    return status;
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
    return ChangeWhole(data, attributes, procID);
}
PX_CATCH(memFullErr)
