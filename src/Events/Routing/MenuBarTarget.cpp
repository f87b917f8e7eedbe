// The menu bar's event target, with the handlers that track the bar and act on menu keys.

#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Routing/SoleTarget.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/KyBase.h>
#include <Plexa/Application.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Menus.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/MenuBarPrivate.h>
#include <Plexa/Types.h>

namespace {

// Gives the menu bar an event target, made on first request, that names the application's target
// as the next in line. Two handlers can be installed on it. One matches raw key presses against
// menu keys and sends the item's selection event itself, and the other tracks the menus from a
// mouse down. The key handler's reference goes to the caller, while the mouse handler is shared
// through a count, so its installs and removals have to balance.
constexpr EventTypeSpec kMenuKeyEvents[] = { { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyRepeat } };
constexpr EventTypeSpec kMenuClickEvents[] = { { kEventClassMouse, kEventMouseDown } };

EventHandlerRef sStdMenuBarHandler = nullptr;
SInt32 sStdMenuBarHandlerInstallCount = 0;

EventTargetRef MenuBarGetNextTarget(EventTargetRef, EventRef, void*)
{
    return GetApplicationEventTarget();
}

struct PxMenuBar final : PxObject {
    using PxObject::PxObject;

    static OSStatus SetUp(EventTargetRef inTarget)
    {
        return SetEventTargetHandlerHooks(inTarget, nullptr, nullptr, MenuBarGetNextTarget, nullptr);
    }
};

OSStatus CompatibilityMenuBarEventHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    // The mark set below stays on the event, so a key that comes through here again is declined
    // and not matched twice. During menu tracking the key is declined without being marked.
    if (GetMenuTrackingMode() != 0 || GetParamOrZero<bool>(inEvent, kEventParamExaminedAsMenuKey))
        return eventNotHandledErr;
    SetParam(inEvent, kEventParamExaminedAsMenuKey, true);

    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    // The match is only a query, so the highlighting and the sending are left to the lines below.
    // A matched menu without an event target is declined as well.
    if (!IsMenuKeyEvent(nullptr, inEvent, kMenuEventQueryOnly, &menu, &item) || GetMenuEventTarget(menu) == nullptr)
        return eventNotHandledErr;
    PX_CHECK(IsMenuItemEnabled(menu, item));
    const auto modifiers = ExpectedParam<UInt32>(inEvent, kEventParamKeyModifiers);
    SetParam(inEvent, kEventParamIsMenuKeyEvent, true);

    MenuCommand command = 0;
    GetMenuItemCommandID(menu, item, &command);
    HiliteMenuTitle(nullptr, menu, true);
    return SendMenuItemSelectedEvent(menu, item, command, kMenuContextKeyMatching | kMenuContextMenuBar, modifiers);
}

OSStatus StandardMenuBarEventHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    MenuSelect(ExpectedParam<Point>(inEvent, kEventParamMouseLocation));
    // MenuSelect returns only when tracking is over, so the title is cleared after the choice and
    // not during it.
    HiliteMenuTitle(nullptr, nullptr, false);
    return noErr;
}

}

EventTargetRef GetMenuBarEventTarget()
try {
    const EventTargetRef target = GetSoleTarget<PxMenuBar>("menu bar");
    PX_CHECK_AS(target != nullptr, "sMenuBar != NULL");
    return target;
}
PX_CATCH(nullptr)

EventHandlerRef InstallCompatibilityMenuBarHandler()
{
    EventHandlerRef handler = nullptr;
    InstallToolboxHandler(GetMenuBarEventTarget(), CompatibilityMenuBarEventHandler, kMenuKeyEvents, nullptr, &handler);
    return handler;
}

void InstallStandardMenuBarHandler()
{
    // Only the step from 0 to 1 installs. After two installs and one removal the count is 1 and
    // the handler stays in place.
    if (sStdMenuBarHandlerInstallCount++ == 0) {
        InstallToolboxHandler(
            GetMenuBarEventTarget(), StandardMenuBarEventHandler, kMenuClickEvents, nullptr, &sStdMenuBarHandler);
    }
}

void RemoveStandardMenuBarHandler()
{
    // An unmatched removal has to stop here: a count of -1 would make the next install see a value
    // other than 0 and skip the handler.
    PX_REQUIRE(sStdMenuBarHandlerInstallCount > 0, nullptr);
    // The exchange empties the static as it hands the reference over, so no stale handler is kept
    // once the last user is gone.
    if (--sStdMenuBarHandlerInstallCount == 0)
        RemoveEventHandler(std::exchange(sStdMenuBarHandler, nullptr));
}
