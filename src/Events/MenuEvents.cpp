// The menu class: counting match-key handlers, and the menu bar's shown and hidden events.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/Report.h"

#include <Plexa/Application.h>
#include <Plexa/Private/ListenersPrivate.h>

namespace {

constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventMenuBeginTracking),
    PX_EVENT_NAME(kEventMenuEndTracking),
    PX_EVENT_NAME(kEventMenuChangeTrackingMode),
    PX_EVENT_NAME(kEventMenuOpening),
    PX_EVENT_NAME(kEventMenuClosed),
    PX_EVENT_NAME(kEventMenuTargetItem),
    PX_EVENT_NAME(kEventMenuMatchKey),
    PX_EVENT_NAME(kEventMenuEnableItems),
    PX_EVENT_NAME(kEventMenuPopulate),
    PX_EVENT_NAME(kEventMenuMeasureItemWidth),
    PX_EVENT_NAME(kEventMenuMeasureItemHeight),
    PX_EVENT_NAME(kEventMenuDrawItem),
    PX_EVENT_NAME(kEventMenuDrawItemContent),
    PX_EVENT_NAME(kEventMenuMeasureItemTextWidth),
    PX_EVENT_NAME(kEventMenuMeasureItemTextHeight),
    PX_EVENT_NAME(kEventMenuDrawItemText),
    PX_EVENT_NAME(kEventMenuNavigate),
    PX_EVENT_NAME(kEventMenuTitleChanged),
    PX_EVENT_NAME(kEventMenuDispose),
    PX_EVENT_NAME(kEventMenuCalculateSize),
    PX_EVENT_NAME(kEventMenuCreateFrameView),
    PX_EVENT_NAME(kEventMenuGetFrameBounds),
    PX_EVENT_NAME(kEventMenuBecomeScrollable),
    PX_EVENT_NAME(kEventMenuCeaseToBeScrollable),
    PX_EVENT_NAME(kEventMenuAdjustFrameBoundsForScroll),
    PX_EVENT_NAME(kEventMenuGetPositioningBounds),
    PX_EVENT_NAME(kEventMenuBarShown),
    PX_EVENT_NAME(kEventMenuBarHidden),
};

constexpr EventTypeSpec kWatchedTypes[] = {
    { kEventClassMenu, kEventMenuMatchKey },
    { kEventClassMenu, kEventMenuBarShown },
    { kEventClassMenu, kEventMenuBarHidden },
};

constinit UInt32 sMatchKeyInstallCount = 0;

void MenuBarListener(ToolboxMessage inMessage, void*, void*)
{
    PostMenuBarVisEvent(inMessage == kToolboxMessageMenuBarShown ? kEventMenuBarShown : kEventMenuBarHidden);
}

void MenuHandlerStatusChanged(UInt32 inKind, EventClassHandlerAction inAction)
{
    const bool installed = inAction == kEventClassFirstHandlerInstalled;
    const ToolboxMessage message =
        inKind == kEventMenuBarShown ? kToolboxMessageMenuBarShown : kToolboxMessageMenuBarHidden;
    if (inKind == kEventMenuMatchKey)
        sMatchKeyInstallCount += installed ? 1 : -1;
    else if (installed)
        RegisterToolboxListener(MenuBarListener, message, nullptr);
    else
        UnregisterToolboxListener(MenuBarListener, message);
}

}

void InitializeMenuEvents()
{
    PX_VERIFY(
        RegisterStandardEventClass({ kEventClassMenu, kNames, nullptr, kWatchedTypes, MenuHandlerStatusChanged }));
}

void TerminateMenuEvents()
{
    UnregisterStandardEventClass(kEventClassMenu, kOnlyIfRegistered);
}

UInt32 GetMatchKeyInstallCount()
{
    return sMatchKeyInstallCount;
}

void PostMenuBarVisEvent(UInt32 inEventKind)
{
    NewEvent(kEventClassMenu, inEventKind, kEventAttributeSendToAllHandlers)
        .With(kEventParamPostTarget, GetApplicationEventTarget())
        .Post();
}
