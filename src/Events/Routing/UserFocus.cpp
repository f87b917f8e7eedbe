// The user focus target, and the sending of commands to it.

#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/SoleTarget.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/KyBase.h>
#include <Plexa/Application.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Windows.h>

namespace {

// Provides one target that stands for whatever has the user focus, and sends commands to it or to
// a menu. The hook looks the focus up when it is asked, so the target object need not be changed
// when the focus moves. The lookup goes from the focused control to its window and then to the
// application. The public command calls differ only in the event kind and the options they fill
// in, and all end in SendPxCommandEvent, which checks the command, makes or reuses an event and
// picks the target.
EventTargetRef UserFocusGetNextTarget(EventTargetRef, EventRef, void*)
{
    return GetCurrentUserFocusTarget();
}

struct PxUserFocus final : PxObject {
    using PxObject::PxObject;

    static OSStatus SetUp(EventTargetRef inTarget)
    {
        return SetEventTargetHandlerHooks(inTarget, nullptr, nullptr, UserFocusGetNextTarget, nullptr);
    }
};

bool IsValidCommand(const PxCommand& inCommand)
{
    // Only the four lowest bits may be set: 15 passes, 16 is refused.
    constexpr UInt32 kGreatestAttributes = 15;
    if (inCommand.attributes > kGreatestAttributes)
        return false;
    // A menu command is identified by its menu and item, so it is valid with a command ID of 0. It
    // has to be settled here, before the check of the ID below.
    if (inCommand.attributes & kPxCommandFromMenu)
        return inCommand.menu.menuRef != nullptr && inCommand.menu.menuItemIndex != 0;
    if ((inCommand.attributes & (kPxCommandFromControl | kPxCommandFromWindow)) && inCommand.control == nullptr)
        return false;
    return inCommand.commandID != 0;
}

// The callers fill this with designated initializers, which must follow the order of declaration,
// so moving a field breaks those calls.
struct CommandOptions {
    UInt32 context = 0;
    // Optional, because 0 is a real answer here: modifiers of 0 are put into the event, absent
    // ones are not. For the context, 0 itself means that there is none.
    std::optional<UInt32> modifiers = {};
    // A null target, here or below, stands for the default one.
    EventTargetRef menuTarget = nullptr;
    EventTargetRef userFocusTarget = nullptr;
    // The caller's slot, read and written. An empty slot receives a retained event that the caller
    // has to release, and a full one supplies the event to reuse.
    EventRef* cachedEvent = nullptr;
};

OSStatus SendPxCommandEvent(UInt32 inKind, const PxCommand* inCommand, const CommandOptions& inOptions)
{
    // The null test has to come first, since the validity check dereferences the command.
    PX_REQUIRE(
        inCommand != NULL && IsValidCommand(*inCommand), "SendPxCommandEvent_InvalidCommandPassed", eventNotHandledErr);
    const bool isFromMenu = inCommand->attributes & kPxCommandFromMenu;

    // Takes a reference of its own, so that the release at the end of this function does not use
    // up the one in the caller's slot.
    Ref<EventRef> event = Retained(inOptions.cachedEvent != nullptr ? *inOptions.cachedEvent : nullptr);
    // The kind, modifiers and context go in only when the event is made. A reused event keeps
    // those of its first call, so a slot should not be shared between calls that differ in them.
    if (event == nullptr) {
        NewEvent made(kEventClassCommand, inKind);
        made.WithIf(inOptions.modifiers.has_value(), kEventParamKeyModifiers, inOptions.modifiers.value_or(0))
            .WithIf(isFromMenu && inOptions.context != 0, kEventParamMenuContext, inOptions.context);
        PX_TRY(made.HandOver(event.Out()), "SendPxCommandEvent_CantCreateEvent");
        if (inOptions.cachedEvent != nullptr)
            *inOptions.cachedEvent = RetainEvent(event);
    }
    // Set on each call, because a reused event still holds the previous command.
    SetParam(event, kEventParamDirectObject, *inCommand);

    // The command's origin decides which option counts. A target given to SendPxCommandToTarget
    // therefore has no effect on a command from a menu, which goes to the menu's own target.
    EventTargetRef target = isFromMenu ? inOptions.menuTarget : inOptions.userFocusTarget;
    if (target == nullptr)
        target = isFromMenu ? GetMenuEventTarget(inCommand->menu.menuRef) : GetUserFocusEventTarget();
    return SendEventToEventTarget(event, target);
}

}

EventTargetRef GetCurrentUserFocusTarget()
{
    const WindowRef window = GetUserFocusWindow();
    if (window == nullptr)
        return GetApplicationEventTarget();
    ControlRef view = nullptr;
    // A window in which no control has the focus, or whose focus cannot be read, receives the
    // events itself.
    if (GetKeyboardFocus(window, &view) == noErr && view != nullptr)
        return GetControlEventTarget(view);
    return GetWindowEventTarget(window);
}

EventTargetRef GetUserFocusEventTarget()
try {
    const EventTargetRef target = GetSoleTarget<PxUserFocus>("user focus");
    PX_CHECK_AS(target != nullptr, "sUserFocus != NULL");
    return target;
}
PX_CATCH(nullptr)

OSStatus ProcessPxCommand(const PxCommand* inCommand)
try {
    return SendPxCommandEvent(kEventCommandProcess, inCommand, {});
}
PX_CATCH(memFullErr)

OSStatus ProcessPxCommandWithModifiers(const PxCommand* inCommand, UInt32 inModifiers)
try {
    return SendPxCommandEvent(kEventCommandProcess, inCommand, { .modifiers = inModifiers });
}
PX_CATCH(memFullErr)

OSStatus ProcessPxCommandWithContextAndModifiers(const PxCommand* inCommand, UInt32 inContext, UInt32 inModifiers)
try {
    return SendPxCommandEvent(kEventCommandProcess, inCommand, { .context = inContext, .modifiers = inModifiers });
}
PX_CATCH(memFullErr)

OSStatus SendPxCommandToTarget(const PxCommand* inCommand, UInt32 inModifiers, EventTargetRef inTarget)
try {
    return SendPxCommandEvent(
        kEventCommandProcess, inCommand, { .modifiers = inModifiers, .userFocusTarget = inTarget });
}
PX_CATCH(memFullErr)

OSStatus UpdatePxCommandStatus(const PxCommand* inCommand, UInt32 inContext)
try {
    return SendPxCommandEvent(kEventCommandUpdateStatus, inCommand, { .context = inContext });
}
PX_CATCH(memFullErr)

OSStatus UpdatePxCommandStatusWithCachedEvent(const PxCommand* inCommand, UInt32 inContext, EventTargetRef inMenuTarget,
    EventTargetRef inUserFocusTarget, EventRef* ioEvent)
try {
    return SendPxCommandEvent(kEventCommandUpdateStatus, inCommand,
        { .context = inContext,
            .menuTarget = inMenuTarget,
            .userFocusTarget = inUserFocusTarget,
            .cachedEvent = ioEvent });
}
PX_CATCH(memFullErr)
