// The dispatch of a text object's events: window events draw, activate, resize and click; commands cut, copy,
// paste, clear, select all, undo, redo and show the font panel; command updates enable their menu items; the font
// menu applies its fonts; the wheel scrolls. Handlers never call the next handler: eventNotHandledErr lets
// dispatch go on.

#include "Dozazirudu/Document/TalvinEventHandler.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/FontMenuObject.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Application.h>
#include <Plexa/ContextualMenus.h>
#include <Plexa/FontPanel.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt16 kVerticalWheelAxis = kEventMouseWheelAxisY;
// Index 0 stands for the menu as a whole rather than one of its items, so one call changes the
// state of the entire font menu.
constexpr MenuItemIndex kWholeMenu = 0;

/// The command of a command event; a missing one is reported under the handler's label.
OSStatus ReadCommand(EventRef inEvent, PxCommand* outCommand, const char* inLabel)
{
    // A failed read leaves with the status of the read, and the callers pass that on before they
    // look at the command.
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, *outCommand), "status == 0 ", inLabel);
    return noErr;
}

/// Enables or disables every item of the font menu that the handler keeps, when its menu can be had.
void EnableFontMenu(RUVFontMenuObject inFontMenu, Boolean inEnable)
{
    // A handler without a font menu is a normal case: with no menu object or no menu handle,
    // nothing changes and no failure is reported.
    if (inFontMenu == nullptr)
        return;
    MenuRef menu = nullptr;
    if (RUVGetFontMenuHandle(inFontMenu, &menu) != noErr || menu == nullptr)
        return;
    if (inEnable)
        EnableMenuItem(menu, kWholeMenu);
    else
        DisableMenuItem(menu, kWholeMenu);
}

}

// Dispatch.

OSStatus RUVEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    // The user data is the handler object that was given when the handler was installed. Without
    // it there is nothing to dispatch to, so the answer is paramErr.
    PX_REQUIRE_AS(inUserData != nullptr, "inUserData != NULL", "EXIT", OSStatus { paramErr });
    auto* handlerObject = static_cast<CTalvinEventHandler*>(inUserData);
    // The pointer arrives untyped, so its signature field has to match before a method is called
    // on it. A mismatch declines the event, and the dispatch goes on elsewhere.
    PX_REQUIRE_AS(handlerObject->fSignature == kTalvinEventHandlerSignature,
        "handlerObject->fSignature == kTalvinEventHandlerSignature", "EXIT_ERROR", OSStatus { eventNotHandledErr });
    return handlerObject->HandleTalvinEvents(inCallRef, inEvent);
}

// The static is made on the first call and then shared by all callers, so none of them may dispose
// of it. What differs from one text object to the next is the user data that RUVEventHandler
// receives.
EventHandlerUPP GetRUVEventHandlerUPP()
{
    static const EventHandlerUPP handler = NewEventHandlerUPP(RUVEventHandler);
    return handler;
}

// Reads the flag that RUVTellHandlerToRefuseEvent puts on an event. An event that carries no flag
// reads as zero and is therefore processed.
Boolean CTalvinEventHandler::ShouldThisEventBeProcessed(EventRef inEvent)
{
    return !GetParamOrZero<Boolean>(inEvent, kRUVIgnoreThisEvent);
}

// The refusal flag is tested before the class is looked at, so a marked event is declined whatever
// its class. After that the event class picks one method, whose status goes back to the toolbox
// unchanged.
OSStatus CTalvinEventHandler::HandleTalvinEvents(EventHandlerCallRef /*inCallRef*/, EventRef inEvent)
{
    if (!ShouldThisEventBeProcessed(inEvent))
        return eventNotHandledErr;
    switch (GetEventClass(inEvent)) {
    case kEventClassCommand:
        switch (GetEventKind(inEvent)) {
        case kEventCommandProcess: return HandleCommands(inEvent);
        case kEventCommandUpdateStatus: return HandleCommandUpdates(inEvent);
        default: return noErr;
        }
    case kEventClassFont: return HandleFontPanelEvent(inEvent);
    // Menu events and the font menu command both end up in HandleMenuEvents, which tells them
    // apart by what their direct object holds.
    case kEventClassMenu: return HandleMenuEvents(inEvent);
    case kEventClassMouse: return HandleWheelMouseEvent(inEvent);
    case kEventClassTSMDocumentAccess: return HandleTSMDocumentAccessEvent(inEvent);
    case kEventClassTextInput: return HandleTextInputEvent(inEvent);
    case kEventClassWindow: return HandleWindowEvents(inEvent);
    default: return eventNotHandledErr;
    }
}

// The mark is put on the event and not on the object, so the object argument plays no part. It has
// to be set before HandleTalvinEvents sees the event, since the flag is read once, at the start of
// the dispatch.
void RUVTellHandlerToRefuseEvent(RUVObject /*iRUVObject*/, EventRef iEvent)
try {
    const Boolean ignore = true;
    PX_VERIFY_AS(SetEventParameter(iEvent, kRUVIgnoreThisEvent, typeBoolean, sizeof(Boolean), &ignore),
        "SetEventParameter( iEvent, kRUVIgnoreThisEvent, typeBoolean, sizeof(Boolean),&ignore) == 0 ");
}
PX_CATCH()

// Window events.

OSStatus CTalvinEventHandler::HandleWindowEvents(EventRef inEvent)
{
    WindowRef window = nullptr;
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typeWindowRef, window), "status == 0 ",
        "GetEventParameter_WindowRef_HandleWindowEvents");
    OpaqueRUVObject* doc = fdocObject;
    const UInt32 kind = GetEventKind(inEvent);
    // Clicks are taken before the pane test: a pane still gets its clicks here, while drawing,
    // activation and resizing are declined for it just below.
    if (kind == kEventWindowClickContentRgn)
        return HandleContentClick(inEvent, window);
    if (doc->IsPane())
        return eventNotHandledErr;
    switch (kind) {
    case kEventWindowDrawContent: RUVDraw(doc, nullptr); return noErr;
    case kEventWindowActivated:
        // The window that the object draws into, also through its port: an object bound to its own window's port
        // stays bound to the port.
        if (doc->GetDocumentWindowRef() != window)
            PX_TRY_AS(RUVAttachObjectToWindow(doc, reinterpret_cast<GrafPtr>(window), true), "status == 0 ",
                "RUVAttachObjectToWindow_HandleWindowEvents");
        // Attaching comes first, so that focus and activation apply to an object that already
        // draws into this window. Deactivation runs the same three steps with false, which keeps
        // focus, active state and font menu in agreement.
        RUVFocus(doc, true);
        RUVActivate(doc, 0, true);
        EnableFontMenu(fFontMenuObject, true);
        return noErr;
    case kEventWindowDeactivated:
        RUVFocus(doc, false);
        RUVActivate(doc, 0, false);
        EnableFontMenu(fFontMenuObject, false);
        return noErr;
    case kEventWindowResizeCompleted: {
        doc->FollowNewPixels();
        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        // The frame takes the size of the content region and not its place: a region from 100 to
        // 500 across and from 80 to 380 down gives a width of 400 and a height of 300.
        RUVResizeFrame(doc, static_cast<UInt32>(content.right - content.left),
            static_cast<UInt32>(content.bottom - content.top), 0);
        return noErr;
    }
    default: return eventNotHandledErr;
    }
}

// Builds a classic event record from the window event, because RUVClick works on records. A click
// that fails one of the tests is left to the next handler.
OSStatus CTalvinEventHandler::HandleContentClick(EventRef inEvent, WindowRef inWindow)
{
    OpaqueRUVObject* doc = fdocObject;
    // The object must be active and bound to the clicked window, and that window must be the
    // active one, so a click that merely brings a window forward is not taken as a click in the
    // text.
    if (!doc->DrawingIntoWindow() || !doc->IsRUVObjectActive() || doc->fWindow != inWindow || !IsWindowActive(inWindow))
        return eventNotHandledErr;
    EventRecord record {};
    record.what = mouseDown;
    record.when = EventTimeToTicks(GetEventTime(inEvent));
    PX_TRY_AS(ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, record.where), "status == 0 ",
        "GetEventParameter_MouseEvent_HandleWindowEvents");
    record.modifiers = static_cast<EventModifiers>(GetCurrentEventKeyModifiers());
    // GlobalToLocal converts by the current port, so the window's port has to be set first. The
    // switch lasts until the method returns and thus also covers the menu or click call.
    CPortSwitch port(GetWindowPort(inWindow));
    // Only a copy is converted, since the record and the contextual menu need the global point.
    // With the port's origin at 100 across and 80 down, a click at 150, 100 is tested as 50, 20.
    Point local = record.where;
    GlobalToLocal(&local);
    if (!PtInRect(local, &doc->fDocViewRect))
        return eventNotHandledErr;
    if (IsShowContextualMenuEvent(inEvent))
        doc->fDozazirudu->DisplayContextualMenu(record.where);
    else
        RUVClick(doc, &record);
    return noErr;
}

// Commands.

Boolean CTalvinEventHandler::SupportsEditCommands() const
{
    return (ftxnObject->GetCommandOptions() & kRUVSupportEditCommandProcessing) != 0;
}

Boolean CTalvinEventHandler::SupportsFontCommands() const
{
    // Either bit is enough: a client that asked only for updating also passes this test for the
    // font panel command and the font menu.
    return (ftxnObject->GetCommandOptions() & (kRUVSupportFontCommandProcessing | kRUVSupportFontCommandUpdating)) != 0;
}

// Each case checks the option bits it needs, and a break leads to eventNotHandledErr at the end.
// Cut, copy, paste and clear hand back the status of their call, while undo, redo and select all
// answer noErr once they were called.
OSStatus CTalvinEventHandler::HandleCommands(EventRef inEvent)
{
    OpaqueRUVObject* doc = fdocObject;
    if (!doc->IsRUVObjectActive())
        return eventNotHandledErr;
    PxCommand command {};
    PX_PROPAGATE(ReadCommand(inEvent, &command, "GetEventParameter_Command_HandleCommands"));
    const Boolean edit = SupportsEditCommands();
    // With a negative display level copy and select all are declined. Cut, paste and clear depend
    // on the edit option alone.
    const Boolean selectionShown = ftxnObject->GetSelectionDisplayLevel() >= 0;
    switch (command.commandID) {
    case kUndoCommand:
        if (!edit)
            break;
        RUVUndo(doc);
        return noErr;
    case kRedoCommand:
        if (!edit)
            break;
        RUVRedo(doc);
        return noErr;
    case kCutCommand: return edit ? RUVCut(doc) : eventNotHandledErr;
    case kCopyCommand: return edit && selectionShown ? RUVCopy(doc) : eventNotHandledErr;
    case kPasteCommand: return edit ? RUVPaste(doc) : eventNotHandledErr;
    case kClearCommand: return edit ? RUVClear(doc) : eventNotHandledErr;
    case kSelectAllCommand:
        if (!edit || !selectionShown)
            break;
        RUVSelectAll(doc);
        return noErr;
    case kShowHideFontPanelCommand: {
        if (!SupportsFontCommands() || !ftxnObject->GetTFPSupport())
            break;
        // The object's panel state is updated whatever the toggle answered, and the toggle's own
        // status is returned.
        const OSStatus status = FPShowHideFontPanel();
        doc->UpdateTFP();
        return status;
    }
    // The event is passed on whole, and HandleMenuEvents reads the command again to find the menu
    // and the item.
    case kRUVFontMenuCommand: return SupportsFontCommands() ? HandleMenuEvents(inEvent) : eventNotHandledErr;
    default: break;
    }
    return eventNotHandledErr;
}

// Depends on the updating bit, which is separate from the processing bit tested in HandleCommands.
// A client can thus have the commands carried out and still manage its menu items itself.
OSStatus CTalvinEventHandler::HandleCommandUpdates(EventRef inEvent)
{
    OpaqueRUVObject* doc = fdocObject;
    if (!doc->IsRUVObjectActive() || (ftxnObject->GetCommandOptions() & kRUVSupportEditCommandUpdating) == 0)
        return eventNotHandledErr;
    PxCommand command {};
    PX_PROPAGATE(ReadCommand(inEvent, &command, "GetEventParameter_HandleCommandUpdates"));
    Boolean enable = false;
    KyStringRef actionKey = nullptr;
    switch (command.commandID) {
    case kPasteCommand: enable = RUVIsScrapPastable(); break;
    case kCopyCommand:
    case kCutCommand:
    case kClearCommand: enable = !RUVIsSelectionEmpty(doc); break;
    case kSelectAllCommand: enable = RUVDataSize(doc) != 0; break;
    case kUndoCommand: enable = RUVCanUndoAction(doc, &actionKey); break;
    case kRedoCommand: enable = RUVCanRedoAction(doc, &actionKey); break;
    default: return eventNotHandledErr;
    }
    const MenuRef menu = command.menu.menuRef;
    const MenuItemIndex item = command.menu.menuItemIndex;
    // The menu fields mean something only when the command came from a menu, so the attribute is
    // tested before they are used. Without a menu the update still counts as handled.
    if ((command.attributes & kPxCommandFromMenu) == 0 || menu == nullptr)
        return noErr;
    // A disabled item leaves here, before the naming step, and keeps the title it has.
    if (!enable) {
        DisableMenuItem(menu, item);
        return noErr;
    }
    EnableMenuItem(menu, item);
    // The client names the action that undo and redo would take back or do again: by the mapper of its handler
    // dictionary, else by the one it gave the object.
    const RUVActionKeyMapperProcPtr mapper =
        fActionKeyMapper != nullptr ? fActionKeyMapper : ftxnObject->GetActionNameMapperCallBack();
    // Mapper and data belong together: the object's mapper gets the data kept with it, while the
    // handler's own mapper gets null.
    void* const mapperData = fActionKeyMapper != nullptr ? nullptr : ftxnObject->GetActionNameMapperData();
    // Only the undo and redo queries are given the action key to fill, so the other items are
    // never renamed. A null title leaves the text as it is.
    if (actionKey != nullptr && mapper != nullptr)
        if (KyStringRef title = mapper(actionKey, command.commandID, mapperData); title != nullptr)
            SetMenuItemTextWithKyString(menu, item, title);
    return noErr;
}

// The font menu.

OSStatus CTalvinEventHandler::HandleMenuEvents(EventRef inEvent)
{
    OpaqueRUVObject* doc = fdocObject;
    if (!doc->IsRUVObjectActive() || fFontMenuObject == nullptr)
        return eventNotHandledErr;
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    Boolean haveItem = false;
    // The direct object of a menu event is a menu. When that read fails the event is taken as a
    // command, whose menu source supplies the menu and the item together.
    if (ReadParam(inEvent, kEventParamDirectObject, typeMenuRef, menu) != noErr) {
        PxCommand command {};
        PX_PROPAGATE(ReadCommand(inEvent, &command, "GetEventParameter_Command_HandleCommands"));
        // The command's source shares its place with the control or the window of a command of another source.
        if ((command.attributes & kPxCommandFromMenu) == 0)
            return eventNotHandledErr;
        menu = command.menu.menuRef;
        item = command.menu.menuItemIndex;
        haveItem = true;
    }
    if (menu == nullptr)
        return eventNotHandledErr;
    const MenuID menuID = GetMenuID(menu);
    // The ID is matched against the font menu this handler keeps, so events of the program's other
    // menus go on.
    if (!RUVFontMenuObjectIsFontMenu(fFontMenuObject, menuID))
        return eventNotHandledErr;
    // A menu event only prepares the font menu for display. Applying a chosen font is left to the
    // steps below.
    if (GetEventClass(inEvent) == kEventClassMenu)
        return RUVPrepareFontMenu(doc, fFontMenuObject);
    if (!haveItem)
        PX_TRY_AS(ReadParam(inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, item), "status == 0 ",
            "GetEventParameter_MenuItemIndex_HandleMenuEvents");
    return RUVDoFontMenuSelection(doc, fFontMenuObject, menuID, item);
}

// The scroll wheel.

OSStatus CTalvinEventHandler::HandleWheelMouseEvent(EventRef inEvent)
{
    OpaqueRUVObject* doc = fdocObject;
    // An active scroll bar is enough for scrolling, even when the text object itself is not
    // active.
    if (!doc->IsRUVObjectActive() && !doc->fScrollBarActiveState)
        return eventNotHandledErr;
    Point where {};
    if (ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, where) != noErr)
        return eventNotHandledErr;
    {
        // The inner block gives the former port back as soon as the point is converted, so the
        // scrolling does not run under this switch.
        CPortSwitch port(doc->GetDocumentPort());
        GlobalToLocal(&where);
    }
    if (!PtInRect(where, &doc->fDocViewRect))
        return eventNotHandledErr;
    EventMouseWheelAxis axis = 0;
    SInt32 delta = 0;
    PX_TRY_AS(ReadParam(inEvent, kEventParamMouseWheelAxis, typeMouseWheelAxis, axis), "status == 0 ", "EXIT");
    PX_TRY_AS(ReadParam(inEvent, kEventParamMouseWheelDelta, typeSInt32, delta), "status == 0 ", "EXIT");
    // The sign is turned and the amount goes to one axis only: a delta of 3 on the vertical axis
    // gives vertical -3 and horizontal 0, and on another axis vertical 0 and horizontal -3.
    SInt32 vertical = axis == kVerticalWheelAxis ? -delta : 0;
    SInt32 horizontal = axis == kVerticalWheelAxis ? 0 : -delta;
    return ScrollObjectByLines(doc, &vertical, &horizontal);
}

// The font panel.

OSStatus CTalvinEventHandler::HandleFontPanelEvent(EventRef inEvent)
{
    // Font events of another kind than a selection go on to the next handler, as do selections
    // made while the object is inactive.
    if (!ftxnObject->GetTFPSupport() || GetEventKind(inEvent) != kEventFontSelection
        || !fdocObject->IsRUVObjectActive())
        return eventNotHandledErr;
    return ApplyFontPanelSelection(inEvent, fdocObject);
}
