// The standard command handler of a text object: edit commands go to the object's event handler, spelling commands
// to its spell checker, each family only as far as the command options allow; and the contextual menu, trimmed
// to the commands the object answers.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/CommandObject.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Document/SpellChecker.h"
#include "Dozazirudu/Document/TalvinEventHandler.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include <Plexa/CommandEvents.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/MenuCommands.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/PxObject.h>

#include <algorithm>

namespace {

// Both kinds are installed as one handler, so running a command and enabling its menu item pass
// through the same dispatcher, which tells them apart by event kind.
constexpr EventTypeSpec kCommandEvents[] = {
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
};
constexpr MenuCommand kEditItemsSeparator = 'sep3';
// Clear, select all, undo and redo are not in this list, so the trim leaves them in a menu that
// has them.
constexpr MenuCommand kTrimmedEditItems[] = { kCutCommand, kCopyCommand, kPasteCommand, kEditItemsSeparator };
// Keep this list and kEditCommands apart: the spelling list is tested first, so a code in both
// would never reach the edit handler.
constexpr UInt32 kSpellingCommands[] = { 'cksp', 'chsp', 'aspc', 'shsp', 'igsp', 'lrwd' };
constexpr UInt32 kEditCommands[] = { kCutCommand, kCopyCommand, kPasteCommand, kClearCommand, kSelectAllCommand,
    kUndoCommand, kRedoCommand };

template<size_t N>
bool IsOneOf(UInt32 inCommand, const UInt32 (&inCommands)[N])
{
    return std::ranges::find(inCommands, inCommand) != std::end(inCommands);
}

}

// The engine is kept as a bare pointer and followed at each command without a null test, so it
// must be valid and outlive this object.
CCommandObject::CCommandObject(PxObjectRef inTarget, CDozazirudu* inEngine, UInt32 inOptions)
    : fDozaziruduObject(inEngine)
    , fCommandOptions(inOptions)
{
    SetTargetObject(inTarget);
}

// The installed handler carries this object's address as its user data, so it has to go before the
// object does.
CCommandObject::~CCommandObject()
{
    if (fCommandHandlerRef != nullptr)
        RemoveEventHandler(fCommandHandlerRef);
}

// Moves the handler from the old target to the new one; a null target just detaches it.
void CCommandObject::SetTargetObject(PxObjectRef inTarget)
{
    if (inTarget == fObject)
        return;
    if (fCommandHandlerRef != nullptr)
        RemoveEventHandler(fCommandHandlerRef);
    // Cleared before the early return for a null target, or the destructor would remove the same
    // handler a second time.
    fCommandHandlerRef = nullptr;
    fObject = inTarget;
    if (fObject == nullptr)
        return;
    // Static, so one callback wrapper serves every command object instead of a new one being made
    // at each change of target.
    static const EventHandlerUPP handler = NewEventHandlerUPP(CommandEventHandler);
    PX_VERIFY_AS(InstallEventHandler(PxObjectGetEventTarget(fObject), handler, std::size(kCommandEvents),
                     kCommandEvents, this, &fCommandHandlerRef),
        "status == 0 ");
}

OSStatus CommandEventHandler(EventHandlerCallRef /*inCallRef*/, EventRef inEvent, void* inUserData)
{
    return static_cast<CCommandObject*>(inUserData)->HandlerDispatcher(inEvent);
}

// Picks the family by command ID, then the action by event kind, and hands the whole event on.
// Whatever is not taken returns eventNotHandledErr, which lets other handlers have it.
OSStatus CCommandObject::HandlerDispatcher(EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassCommand || !CTalvinEventHandler::ShouldThisEventBeProcessed(inEvent))
        return eventNotHandledErr;
    PxCommand command {};
    PX_TRY_AS(ReadParam(inEvent, kEventParamDirectObject, typePxCommand, command), "status == 0 ", "EXIT");
    const UInt32 kind = GetEventKind(inEvent);
    if (IsOneOf(command.commandID, kSpellingCommands)) {
        CSpellChecker* spellChecker = fDozaziruduObject->GetSpellChecker();
        if (!PX_CHECK_AS(spellChecker != nullptr, "spellChecker != NULL"))
            return eventNotHandledErr;
        // Processing and updating are separate option bits: with only the processing bit set, a
        // spelling command runs here, but its status update is left unhandled.
        if (kind == kEventCommandProcess && (fCommandOptions & kRUVSupportSpellingCommandProcessing) != 0)
            return spellChecker->HandleCommands(inEvent);
        if (kind == kEventCommandUpdateStatus && (fCommandOptions & kRUVSupportSpellingCommandUpdating) != 0)
            return spellChecker->HandleCommandUpdates(inEvent);
        return eventNotHandledErr;
    }
    if (!IsOneOf(command.commandID, kEditCommands))
        return eventNotHandledErr;
    CTalvinEventHandler* editCommandHandler = fDozaziruduObject->GetTalvinEventHandler();
    if (!PX_CHECK(editCommandHandler != NULL))
        return eventNotHandledErr;
    if (kind == kEventCommandProcess && (fCommandOptions & kRUVSupportEditCommandProcessing) != 0)
        return editCommandHandler->HandleCommands(inEvent);
    if (kind == kEventCommandUpdateStatus && (fCommandOptions & kRUVSupportEditCommandUpdating) != 0)
        return editCommandHandler->HandleCommandUpdates(inEvent);
    return eventNotHandledErr;
}

// The contextual menu.

OSStatus PrepareContextualMenu(MenuRef inMenu, Boolean inKeepEditItems)
{
    OSStatus status = noErr;
    if (inKeepEditItems)
        return status;
    // Runs from the last item down because a deletion renumbers the items after it. With cut, copy
    // and paste at 1, 2 and 3, a forward walk would delete 1, find copy moved to 1, and go on to
    // 2, skipping it.
    for (MenuItemIndex item = CountMenuItems(inMenu); item >= 1; --item) {
        MenuCommand command = 0;
        status = GetMenuItemCommandID(inMenu, item, &command);
        if (status == noErr && std::ranges::find(kTrimmedEditItems, command) != std::end(kTrimmedEditItems)) {
            DeleteMenuItem(inMenu, item);
            status = noErr;
        }
    }
    return status;
}

MenuRef GetContextualMenuFromBrev()
{
    // A file that memory kept from loading is loaded again for the next menu.
    static std::atomic<FwBrevRef> sBrev;
    const FwBrevRef brev = KeptOnceFound(
        sBrev, [] { return PlexkitLoadPreferredLanguageBrev(KYSTR("ContextualSpellCheckingMenu")); },
        DisposeBrevReference);
    MenuRef menu = nullptr;
    // A menu that cannot be made leaves the result null, so callers must be ready for that.
    if (brev != nullptr)
        PX_VERIFY(CreateMenuFromBrev(brev, KYSTR("SpellCheck"), &menu));
    return menu;
}

Boolean CDozazirudu::DisplayContextualMenu(Point inGlobalWhere)
{
    const UInt32 options = GetCommandOptions();
    // Only the processing bits count here: an object that merely updates command status gets no
    // menu.
    if (fContextualMenu == nullptr
        || (options & (kRUVSupportEditCommandProcessing | kRUVSupportSpellingCommandProcessing)) == 0)
        return false;
    TCharOffsetRange target {};
    GetSelectionRange(&target);
    // With spell checking on, the click point may give a target other than the selection, and the
    // spelling items are then prepared for that range.
    if (SpellCheckingIsOn())
        target = ContextualMenuTarget(inGlobalWhere, target);
    MenuRef menu = nullptr;
    // The trimming below deletes items, so it works on a copy; fContextualMenu keeps its full set
    // for the next click.
    if (DuplicateMenu(fContextualMenu, &menu) != noErr || menu == nullptr) {
        PX_REPORT("status == 0 ", nullptr, noErr);
        return false;
    }
    PrepareContextualMenu(menu, (options & kRUVSupportEditCommandProcessing) != 0);
    if (SpellCheckingIsOn())
        fSpellChecker->PrepareContextualMenuForSelection(target, menu);
    else
        RemoveSpellCheckingItemsFromContextualMenu(menu);
    // Called last, so the client sees the menu after the edit and spelling items are settled, and
    // before it is shown.
    if (fMenuSetupCallBack != nullptr)
        fMenuSetupCallBack(menu, fRUVDocumentObject, fMenuSetupCallBackData);
    // A compositing client knows where the mouse is; the click's point is its own.
    Point where = inGlobalWhere;
    if (IsCompositing() && fDisplay != nullptr)
        fDisplay->GetCurrentMouseLocation(&where, false);
    UInt32 selectionType = 0;
    MenuID menuID = 0;
    MenuItemIndex item = 0;
    ContextualMenuSelect(menu, where, false, kCMHelpItemRemoveHelp, nullptr, nullptr, &selectionType, &menuID, &item);
    DisposeMenu(menu);
    // True means that the menu was shown, not that an item was chosen.
    return true;
}

OSStatus RUVSetContextualMenuSetup(RUVObject iRUVObject, RUVContextualMenuSetupProcPtr iMenuSetupProc, void* iUserData)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "ruvObject != NULL", "EXIT", OSStatus { paramErr });
    iRUVObject->fDozazirudu->SetContextualMenuCallback(iMenuSetupProc, iRUVObject, iUserData);
    return noErr;
}
PX_CATCH(memFullErr)
