// The commands, keys and requests that nothing in front of the application has taken.

#include "Events/Application/ApplicationInternal.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/StandardEventClasses.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/KyBase.h>
#include <Platform/KyBundle.h>
#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/HelpTags.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/SystemUIMode.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

// Gives menu commands, keys and inter-application requests a default outcome at application level.
// HandleCommandEvent tries the window handling first and then ProcessApplicationCommand, while
// EnableMenuItemCommands asks after the status of a menu's items one by one. Keys pass through
// HandleCompatibilityKeyEvent, and the focus functions choose their target window from where the
// focus is now. A result of eventNotHandledErr leaves the event to others, so the handlers keep it
// apart from success and from real errors.
constexpr OSType kUIScriptingEventClass = 0xD75655D7;

OSStatus ProcessApplicationCommand(UInt32 inCommandID)
{
    switch (inCommandID) {
    case kPxCommandHide: return TPSPostHideReq(&kThisProcess);
    case kPxCommandHideOthers: return TPSPostHideMostReq(&kThisProcess);
    case kPxCommandShowAll: return TPSPostShowAllReq();
    case kPxCommandQuit:
    case kPxCommandPreferences: {
        // The command IDs serve as event IDs here, unchanged. The other library's not-handled code
        // is translated so that the command can go on to other handlers; a failure of another kind
        // is returned as it is, after the wake-up.
        const OSStatus status = SendCoreOvToSelf(inCommandID);
        if (status == errOvEventNotHandled)
            return eventNotHandledErr;
        WakeUpProcess(&kThisProcess);
        return status;
    }
    case kPxCommandAppHelp: PlexkitGotoApplicationHelp(); return noErr;
    case kPxCommandShowCharacterPalette: return LaunchOrvelCharacterPalette();
    default: return eventNotHandledErr;
    }
}

bool ItemHasAttribute(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inAttribute)
{
    MenuItemAttributes attributes = 0;
    return GetMenuItemAttributes(inMenu, inItem, &attributes) == noErr && (attributes & inAttribute);
}

void UpdateItems(MenuRef inMenu, UInt32 inContext)
{
    // One event serves for the whole menu: the update call fills this in when it is null, and the
    // loop hands it back for the next item. It is released once, after the loop.
    EventRef event = nullptr;
    // The count is read again on each pass, because an update can run handlers that add or remove
    // items.
    for (UInt32 index = 1; index <= CountMenuItems(inMenu); ++index) {
        const auto item = static_cast<MenuItemIndex>(index);
        if (ItemHasAttribute(inMenu, item, kMenuItemAttrSeparator))
            continue;
        PxCommand command { kPxCommandFromMenu, 0, { .menu = { inMenu, item } } };
        GetMenuItemCommandID(inMenu, item, &command.commandID);
        const OSStatus result = UpdatePxCommandStatusWithCachedEvent(
            &command, inContext, GetMenuEventTarget(inMenu), GetUserFocusEventTarget(), &event);
        // To enable a title, one enabled item is enough.
        if ((inContext & kMenuContextMenuEnabling) && result == noErr && IsMenuItemEnabled(inMenu, item))
            break;
    }
    if (event != nullptr)
        ReleaseEvent(event);
}

bool IsHelpKey(EventRef inEvent)
{
    // Auto-repeat has an event kind of its own, so holding the key down opens help once.
    return GetEventKind(inEvent) == kEventRawKeyDown
        && GetParamOrZero<UInt32>(inEvent, kEventParamKeyCode) == kVirtualKeyHelp
        && !(ModifiersOf(inEvent) & kSignificantModifiers);
}

bool HasHelpBook()
{
    return KyCast<KyStringRef>(
               KyBundleGetValueForInfoDictionaryKey(KyBundleGetMainBundle(), KYSTR("KyBundleHelpBookFolder")))
        != nullptr;
}

WindowRef FrontFloatingWindow()
{
    return FindWindowFrom(GetWindowList(), [](WindowRef inWindow) {
        return IsWindowVisible(inWindow) && !IsWindowCollapsed(inWindow)
            && ScopeOfWindow(inWindow) == kWindowActivationScopeIndependent;
    });
}

/// Names the window that is to have the focus, and says whether the focus has yet to get into its content.
bool UserFocusOnWrongWindowType(bool inFloating, WindowRef& outWindow)
{
    outWindow = GetUserFocusWindow();
    if (outWindow != nullptr) {
        // Focus on a toolbar keeps its window, and focus in a drawer moves to the parent, both
        // with true since the content is still to be reached.
        if (IsFocusOnToolbar(outWindow))
            return true;
        if (!inFloating && ClassOfWindow(outWindow) == kDrawerWindowClass && GetDrawerParent(outWindow) != nullptr) {
            outWindow = GetDrawerParent(outWindow);
            return true;
        }
        if (ScopeOfWindow(outWindow) == (inFloating ? kWindowActivationScopeIndependent : kWindowActivationScopeAll))
            return false;
    }
    // For example, with inFloating false and the focus in a palette, the result is the active
    // document window and true. The window is null when there is none of the kind.
    outWindow = inFloating ? FrontFloatingWindow() : ActiveNonFloatingWindow();
    return true;
}

// inFrom must not be null; FocusNextWindowOfClass calls this only after UserFocusOnWrongWindowType
// has returned false, which it does with a window found.
void CycleWindows(WindowRef inFrom, bool inFloating, UInt32 inModifiers)
{
    const bool forward = !(inModifiers & shiftKey);
    if (inFloating) {
        PxCommand command { kPxCommandFromWindow,
            forward ? kPxCommandRotateFloatingWindowsForward : kPxCommandRotateFloatingWindowsBackward, {} };
        command.window = inFrom;
        SendPxCommandToTarget(&command, inModifiers, GetWindowEventTarget(inFrom));
        return;
    }
    OptionBits options = 0;
    _GetSystemUIMode(nullptr, &options);
    if (!(options & kUIOptionDisableProcessSwitch))
        DwSCycleWindows(GetDwSConnectionID(), GetNativeWindowFromWindowRef(ModalTargetOrSelf(inFrom)), forward);
}

OSType HighLevelCode(EventRef inEvent, EventParamName inName)
{
    return GetParam<OSType>(inEvent, inName, typeType).value_or(0);
}

int TypeKey(char inCharacter, UInt32 inKeyCode, UInt32 inModifiers)
{
    Ref<EventRef> event;
    // The cast keeps a character above 127 positive where char is signed: 0xE9 arrives as 233, not
    // as -23. A key event that cannot be made is dropped, and the result is 0 either way.
    if (CreateKeyboardEvent(kEventRawKeyDown, 0, static_cast<UInt8>(inCharacter), inKeyCode, inModifiers, event.Out())
        == noErr)
        PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    return 0;
}

}

OSStatus HandleCommandEvent(EventRef inEvent)
{
    const auto command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
    const bool isUpdate = GetEventKind(inEvent) == kEventCommandUpdateStatus;
    if (isUpdate)
        _PrintCommandStatus(&command);

    const OSStatus result = HandleWindowCommandEvent(inEvent);
    if (result != eventNotHandledErr)
        return result;
    if (!isUpdate)
        return ProcessApplicationCommand(command.commandID);

    // The menu fields hold meaning only for a command that came from a menu, so that attribute is
    // tested before they are read.
    if (!(command.attributes & kPxCommandFromMenu)
        || !ItemHasAttribute(command.menu.menuRef, command.menu.menuItemIndex, kMenuItemAttrAutoDisable))
        return eventNotHandledErr;
    // A result of noErr with the item disabled is why UpdateItems also asks IsMenuItemEnabled
    // before it stops.
    DisableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    return noErr;
}

void EnableMenuItemCommands(EventRef inEvent)
{
    // Retained because updating runs handlers that could dispose of the menu in the meantime.
    const auto menu = Retained(ExpectedParam<MenuRef>(inEvent, kEventParamDirectObject));
    const auto context = GetParamOrZero<UInt32>(inEvent, kEventParamMenuContext);
    const auto first = Retained(GetFirstMenu(menu));
    MenuAttributes attributes = 0;
    PX_VERIFY(GetMenuAttributes(first, &attributes));
    const bool disablesItself = attributes & kMenuAttrAutoDisable;
    // When just the title is in question, a title that does not disable itself needs no look at
    // the items.
    if ((context & kMenuContextMenuEnabling) && !disablesItself)
        return;

    // Else each item's change would have the title looked at again.
    if (disablesItself)
        ChangeMenuAttributes(first, 0, kMenuAttrAutoDisable);
    UpdateItems(menu, context);
    if (disablesItself)
        ChangeMenuAttributes(first, kMenuAttrAutoDisable, 0);
}

OSStatus HandleCompatibilityKeyEvent(EventRef inEvent)
{
    OSStatus result = HandlePossibleKeyFocusKey(inEvent);
    // The steps run in order while the result is eventNotHandledErr, so an error from one step
    // also ends the search.
    if (result == eventNotHandledErr && IsHelpKey(inEvent) && HasHelpBook())
        result = PlexkitGotoApplicationHelp();
    if (result == eventNotHandledErr && !GetParamOrZero<bool>(inEvent, kEventParamRawKeyFromText))
        result = TSMProcessRawKeyEvent(inEvent);
    return result;
}

void FocusNextWindowOfClass(EventRef inEvent, bool inFloating)
{
    const bool wasTracking = GetMenuTrackingMode() != 0;
    if (wasTracking)
        _CancelMenuTracking2(true, kPxMenuDismissedByFocusChange);

    WindowRef window = nullptr;
    // The function call has to stand first, since it also fills in window, which the other branch
    // needs after menu tracking. Leaving a menu thus returns the focus to a window instead of
    // cycling.
    if (!UserFocusOnWrongWindowType(inFloating, window) && !wasTracking) {
        CycleWindows(window, inFloating, ModifiersOf(inEvent));
    } else if (window != nullptr) {
        SetUserFocusWindow(window);
        SendWindowFocusContent(window, inEvent);
    }
}

OSStatus FocusToolbarOrDrawerOfFrontDocumentWindow(EventRef inEvent, UInt32 inWindowEventKind)
{
    const WindowRef window = ActiveNonFloatingWindow();
    const auto copy =
        Adopted(window != nullptr ? CopyEventAs(nullptr, inEvent, kEventClassWindow, inWindowEventKind) : nullptr);
    if (copy == nullptr)
        return eventNotHandledErr;
    SetParam(copy, kEventParamDirectObject, window);
    // Without propagation the copy stays with the window and does not travel up to the application
    // target.
    return SendEventToEventTargetWithOptions(copy, GetWindowEventTarget(window), kEventTargetDontPropagate);
}

OSStatus ProcessUIScriptingEvent(EventRef inEvent, EventQueueRef inQueue)
{
    if (HighLevelCode(inEvent, kEventParamOvEventClass) != kUIScriptingEventClass)
        return eventNotHandledErr;
    // The queue may hold the last reference, and removal gives that up. Removing comes before
    // processing so that a nested loop does not take the event a second time.
    const auto event = Retained(inEvent);
    if (inQueue != nullptr)
        RemoveEventFromQueue(inQueue, event);
    return ProcessHighLevelEvent(event);
}

OSStatus ProcessRAPPEvent(EventRef inEvent)
{
    if (HighLevelCode(inEvent, kEventParamOvEventClass) == kCoreEventClass
        && HighLevelCode(inEvent, kEventParamOvEventID) == kOvReopenApplication
        && RequestWindowToActivate() == nullptr) {
        const auto isCollapsed = [](WindowRef inWindow) {
            return IsWindowVisible(inWindow) && IsWindowCollapsed(inWindow);
        };
        if (const WindowRef window = FindWindowFrom(GetWindowList(), isCollapsed))
            CollapseWindow(window, false);
    }
    // Reported as not handled even after a window was expanded, so the application's own reopen
    // handler still gets its turn.
    return eventNotHandledErr;
}

int DebugTypeChar(char inCharacter)
try {
    return TypeKey(inCharacter, 0, 0);
}
PX_CATCH(int {})

int DebugTypeCommandChar(char inCharacter)
try {
    return TypeKey(inCharacter, 0, cmdKey);
}
PX_CATCH(int {})

int DebugTypeHello()
try {
    constexpr std::pair<char, UInt32> kKeys[] = { { 'H', kVirtualKeyH }, { 'e', kVirtualKeyE }, { 'l', kVirtualKeyL },
        { 'l', kVirtualKeyL }, { 'o', kVirtualKeyO } };
    // Every key goes out without modifiers; the capital H comes from the character alone.
    for (const auto& [character, keyCode] : kKeys)
        TypeKey(character, keyCode, 0);
    return 0;
}
PX_CATCH(int {})
