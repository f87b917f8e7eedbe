// What tracking tells the application, accessibility clients and other processes.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <Plexa/Accessibility.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/UserFocus.h>

namespace {

// Builds the Plexa events of menu tracking, sends them to the menus' targets, shows most of them
// to the event loop observers, and passes news on to accessibility clients and, as toolbox
// messages, to other processes. A session goes from SendBeginTracking through SendMenuOpening and
// SendMenuClosed for the menus it shows to SendEndTracking. The dictionary from MakeOpenedMenus
// links these steps: an opening notes its menus there, and the end of tracking reads them back.
// The flags in MenuSelectData keep the begin and end messages paired and keep the session from
// cancelling itself.
NewEvent NewMenuEvent(UInt32 inKind, const MenuData* inMenu, UInt32 inContext)
{
    NewEvent event(kEventClassMenu, inKind);
    event.With(kEventParamDirectObject, MenuRefOf(inMenu)).With(kEventParamMenuContext, inContext);
    return event;
}

/// Observers, such as the help tags', learn of these events as if they had been posted.
OSStatus SendAndShowToObservers(const NewEvent& inEvent, EventTargetRef inTarget, EventTargetOptions inOptions)
{
    // An event that could not be built is neither sent nor shown; its error goes back to the
    // caller.
    PX_PROPAGATE(inEvent.Status());
    const OSStatus status = inEvent.Send(inTarget, inOptions);
    // Observers hear of the event after the handlers have run, whatever status those returned.
    _NotifyEventLoopObservers(kEventLoopObserveEventPosted, inEvent);
    return status;
}

/// Only one process tracks menus at a time.
void MenuTrackingListener(ToolboxMessage inMessage, void*, void*)
{
    // Serves both registered messages. A cancel message ends the running session; so does a begin
    // message, except while BroadcastBeginTracking is sending this session's own.
    if (sCurrentData != nullptr
        && !(inMessage == kToolboxMessageBeginMenuTracking && sCurrentData->ignoreBeginTracking))
        _CancelMenuTracking(true);
}

void BroadcastBeginTracking(MenuSelectData& ioData)
{
    // The flag makes this once per session, though each opened menu calls it. SendEndTracking
    // reads the same flag to decide whether an end message is due.
    if (std::exchange(ioData.beginTrackingSent, true))
        return;
    // MenuTrackingListener is registered for this very message, so without the flag the broadcast
    // could cancel the session that sends it.
    ioData.ignoreBeginTracking = true;
    BroadcastToolboxMessage(kToolboxMessageBeginMenuTracking, nullptr);
    ioData.ignoreBeginTracking = false;
}

}

void NotifyMenuClients(KyStringRef inNotification, const MenuData* inMenu)
{
    if (inMenu != nullptr)
        AXNotificationPxObjectNotify(inNotification, inMenu->GetEncodedRef(), 0);
}

Ref<KyMutableDictionaryRef> MakeOpenedMenus()
{
    // Used as a set: SendMenuOpening stores menus as keys with null values, which needs the
    // missing value callbacks. A menu that opens twice is still one key and gets one end event.
    return Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr));
}

OSStatus SendTrackingStatus(UInt32 inKind, MenuData* inRoot, MenuTrackingMode inCurrentMode, MenuTrackingMode inNewMode,
    UInt32 inDismissalReason, UInt32 inContext, bool inPropagate)
{
    NewEvent event = NewMenuEvent(inKind, inRoot, inContext);
    // A zero mode or reason means "not applicable", and its parameter is left out rather than sent
    // as 0.
    event.WithIf(inCurrentMode != 0, kEventParamCurrentMenuTrackingMode, inCurrentMode)
        .WithIf(inNewMode != 0, kEventParamNewMenuTrackingMode, inNewMode)
        .WithIf(inDismissalReason != 0, kEventParamMenuDismissed, inDismissalReason);
    return SendAndShowToObservers(event, inRoot != nullptr ? _GetMenuEventTarget(inRoot) : GetUserFocusEventTarget(),
        kEventTargetSendToAllHandlers | (inPropagate ? 0 : EventTargetOptions { kEventTargetDontPropagate }));
}

OSStatus SendBeginTracking(MenuData* inRoot, MenuTrackingMode inMode, UInt32 inContext, MenuSelectData* inData)
{
    const OSStatus status = SendTrackingStatus(kEventMenuBeginTracking, inRoot, inMode, 0, 0, inContext, true);
    // Only userCanceledErr refuses the session. Other errors, such as the one for an event nobody
    // handled, still let it start, so the listeners are registered.
    if (status != userCanceledErr) {
        RegisterToolboxListener(MenuTrackingListener, kToolboxMessageBeginMenuTracking, inData);
        RegisterToolboxListener(MenuTrackingListener, kToolboxMessageCancelMenuTracking, inData);
    }
    return status;
}

void SendEndTracking(
    MenuData* inRoot, UInt32 inDismissalReason, UInt32 inContext, KyDictionaryRef inOpenedMenus, MenuSelectData* inData)
{
    // The listeners go first, so that nothing sent below can reach them.
    UnregisterToolboxListener(MenuTrackingListener, kToolboxMessageBeginMenuTracking);
    UnregisterToolboxListener(MenuTrackingListener, kToolboxMessageCancelMenuTracking);
    if (inData != nullptr && inData->beginTrackingSent)
        BroadcastToolboxMessage(kToolboxMessageEndMenuTracking, nullptr);
    for (const KyTypeRef key : KeysOfDictionary(inOpenedMenus)) {
        MenuData* menu = GetMenuData(static_cast<MenuRef>(const_cast<void*>(key)));
        // The root is skipped here because it gets its own event last, and that one propagates. A
        // key that no longer leads to a menu is passed over.
        if (PX_CHECK_AS(menu != nullptr, "menuData != NULL") && menu != inRoot)
            SendTrackingStatus(kEventMenuEndTracking, menu, 0, 0, inDismissalReason, inContext, false);
    }
    SendTrackingStatus(kEventMenuEndTracking, inRoot, 0, 0, inDismissalReason, inContext, true);
}

void SendItemEvent(const MenuSelectData& inData, UInt32 inKind, MenuData* inMenu, MenuItemIndex inItem)
{
    PX_REQUIRE_AS(inMenu != nullptr, "menuData != NULL", nullptr);
    // Item 0 and items past the end have no command: in a menu of 5 items, index 6 is sent as it
    // is, with command 0.
    const MenuCommand command =
        inItem != 0 && inItem <= inMenu->GetItemCount() ? inMenu->Item(inItem).GetCommandID() : 0;
    NewEvent event = NewMenuEvent(inKind, inMenu, _GetMenuContext(inData.popUpMenuSelect, inMenu));
    event.With(kEventParamMenuItemIndex, inItem).With(kEventParamMenuCommand, command);
    SendAndShowToObservers(event, _GetMenuEventTarget(inMenu), kEventTargetSendToAllHandlers);
}

OSStatus SendMenuOpening(MenuSelectData* inData, MenuData* inMenu, EventTime inSince, UInt32 inContext,
    KyMutableDictionaryRef ioOpenedMenus, bool inNotifyAX, bool& outFirstTimeOpen)
{
    // Handlers run during the loops and may release the menu; this reference keeps the head of the
    // chain alive until the end.
    const Ref<MenuData> first = Retained(inMenu);
    const EventTime now = GetCurrentEventTime();
    const auto isCanceled = [inData] { return inData != nullptr && inData->canceled; };
    PX_CHECK(!TestMenuSystemAttributes(inMenu, kMenuAttrMenuIsOpen));
    if (inData != nullptr)
        BroadcastBeginTracking(*inData);

    OSStatus status = noErr;
    // Linked menus open as one. This loop only sends events, and a cancel leaves it before any
    // menu of the chain is marked open. The status and outFirstTimeOpen that come back are those
    // of the last menu.
    for (Ref<MenuData> menu = first; menu != nullptr; menu = Retained(menu->GetNextMenu())) {
        const EventTargetRef target = _GetMenuEventTarget(menu);
        // With inSince 100, a menu last shown at 40 is populated. If it is then shown at 105,
        // reopening it in the same session finds 105 < 100 false and skips that work.
        outFirstTimeOpen = menu->GetLastDisplay() < inSince;
        if (outFirstTimeOpen)
            SendMenuPopulate(menu, target, inContext, now);
        if (isCanceled())
            return userCanceledErr;

        // The end of tracking goes to the menus noted here: one that memory leaves out is not sent its opening.
        if (ioOpenedMenus != nullptr && StoreValue(ioOpenedMenus, MenuRefOf(menu), nullptr) != noErr)
            return memFullErr;
        NewEvent opening = NewMenuEvent(kEventMenuOpening, menu, inContext);
        opening.With(kEventParamMenuFirstTimeOpen, outFirstTimeOpen);
        status = SendAndShowToObservers(opening, target, kEventTargetSendToAllHandlers);
        // Items are enabled only after the opening was accepted, and this event is not shown to
        // the observers.
        if (outFirstTimeOpen && status != userCanceledErr && !isCanceled())
            NewMenuEvent(kEventMenuEnableItems, menu, inContext).With(kEventParamMenuForKeyEvent, false).Send(target);
        if (status == userCanceledErr || isCanceled())
            return userCanceledErr;
    }

    // Reached only when no menu of the chain refused, so the open mark and the display time are
    // set for all of them or for none.
    for (MenuData* menu = inMenu; menu != nullptr; menu = menu->GetNextMenu()) {
        ChangeMenuSystemAttributes(menu, kMenuAttrMenuIsOpen, 0);
        menu->SetLastDisplay(now);
    }
    if (inNotifyAX)
        NotifyMenuClients(KYSTR("AXMenuOpened"), inMenu);
    return status;
}

void SendMenuClosed(MenuData* inMenu, UInt32 inContext, bool inNotifyAX)
{
    const Ref<MenuData> first = Retained(inMenu);
    for (Ref<MenuData> menu = first; menu != nullptr; menu = Retained(menu->GetNextMenu())) {
        NewMenuEvent(kEventMenuClosed, menu, inContext).Send(_GetMenuEventTarget(menu), kEventTargetSendToAllHandlers);
        // The mark is cleared after the event, so the handlers of the closing still see the menu
        // as open.
        ChangeMenuSystemAttributes(menu, 0, kMenuAttrMenuIsOpen);
    }
    if (inNotifyAX)
        NotifyMenuClients(KYSTR("AXMenuClosed"), inMenu);
}

OSStatus _SimulateMenuOpening(MenuRef inMenu, UInt32 inMenuContext, KyMutableDictionaryRef ioOpenedMenus)
try {
    PX_REQUIRE_MENU(inMenu, "SimulateMenuOpening", menuInvalidErr);
    bool firstTimeOpen = false;
    // Without a session there is no broadcast. The current time as inSince makes a menu that was
    // last shown earlier count as opening for the first time, so it is populated and enabled.
    return SendMenuOpening(
        nullptr, menuData, GetCurrentEventTime(), inMenuContext, ioOpenedMenus, false, firstTimeOpen);
}
PX_CATCH(memFullErr)

OSStatus _SimulateMenuClosed(MenuRef inMenu, UInt32 inMenuContext)
try {
    PX_REQUIRE_MENU(inMenu, "SimulateMenuClosed", menuInvalidErr);
    SendMenuClosed(menuData, inMenuContext, false);
    return noErr;
}
PX_CATCH(memFullErr)
