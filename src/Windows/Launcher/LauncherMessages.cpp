// Answering the launcher bar: clicks on tiles, and their menus.

#include "Windows/Launcher/LauncherMessages.h"

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/Processes.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/UserFocus.h>

namespace {

MenuRef sApplicationTileMenu = nullptr; ///< Retained.

void RedrawCollapseBox(WindowData* inWindow)
{
    // The structure port is current for the drawing, and the caller's port comes back when
    // savedPort is destroyed.
    const SavedPort savedPort(inWindow->GetStructurePort());
    DrawWindowDefinition(inWindow, wInCollapseBox);
    StateChangedWindowDefinition(inWindow, kWindowStateStructureChanged);
}

void LauncherStarted()
{
    ForEachSurvivingWindow([](WindowData* inWindow) {
        if (inWindow->HasAttribute(kWindowCollapseBoxAttribute))
            RedrawCollapseBox(inWindow);
    });
}

/// Without a launcher nothing could bring a minimised window back.
void LauncherStopped()
{
    bool hasExpanded = false;
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        // Expanding a window runs handlers that may dispose of it, so its collapse box is redrawn
        // only if the watch still has it.
        const WindowWatch watch(inWindow);
        if (inWindow->IsCollapsed()) {
            CollapseWindow(inWindow->GetWindowRef(), false);
            hasExpanded = true;
        }
        if (!watch.IsGone())
            RedrawCollapseBox(inWindow);
    });
    // One request after the loop shows the application, however many windows were expanded. If
    // none was, a hidden application stays hidden.
    if (const ProcessSerialNumber self { 0, kCurrentProcess }; hasExpanded)
        TPSPostShowReq(&self);
}

void NoteMinimizedByLauncher(WindowData* ioWindow)
{
    // A window that is already collapsed was minimised from this side, and must not get the mark
    // below.
    if (ioWindow == nullptr || ioWindow->IsCollapsed())
        return;
    ReleasePlatformWindowBackingStoreOnOrderOut(ioWindow, false);
    ioWindow->SetCollapsed(true);
    // The mark makes RestoreFromQuaylo paint and flush the window before it comes back.
    ioWindow->SetCollapseForcedByQuaylo(true);
}

void AppendSection(KyMutableArrayRef ioMenu, const std::vector<KyTypeRef>& inEntries)
{
    // The separator goes in only between two sections that both have entries. Three windows
    // followed by two items of the application make six entries; if either section is empty there
    // is no separator.
    if (!inEntries.empty() && KyArrayGetCount(ioMenu) > 0)
        _FlattenMenuSeparator(ioMenu, kFlatMenuVersionOne);
    for (const KyTypeRef entry : inEntries)
        KyArrayAppendValue(ioMenu, entry);
}

/// Sends a request for a menu, and appends the items of the one that comes back.
void GetQuayloMenu(KyMutableArrayRef ioMenu, const NewEvent& inRequest, EventTargetRef inTarget)
{
    if (inRequest.Send(inTarget) != noErr)
        return;
    // The reply's menu carries a reference that is ours to release, which Adopted does once the
    // items have been flattened. With no menu in the reply, entries stays null and adds nothing.
    const Ref<MenuRef> menu = Adopted(GetParamOrZero<MenuRef>(inRequest, kEventParamMenuRef));
    Ref<KyArrayRef> entries;
    if (menu != nullptr) {
        _FlattenMenuItems2(menu, kFlatMenuRecursive | kFlatMenuSimulateOpening,
            kMenuContextPopUp | kMenuContextPopUpTracking, kFlatMenuVersionOne, entries.Out(), nullptr);
    }
    AppendSection(ioMenu, ValuesOfArray(entries));
}

KyArrayRef CreateApplicationTileMenu()
{
    Ref<KyMutableArrayRef> menu = MakeMutableArray();
    // The windows come first, then whatever the application supplies. A failed window list adds
    // nothing, and the application's part is still asked for.
    AppendSection(menu, ValuesOfArray(Adopted(CreateWindowMenuForQuaylo())));
    GetQuayloMenu(menu, NewEvent(kEventClassApplication, kEventAppGetQuayloTileMenu), GetUserFocusEventTarget());
    // The reference passes to the caller; QuayloCallback hands it on to the launcher through
    // ioData.
    return menu.Leak();
}

void AddCloseItemForWindow(KyMutableArrayRef ioMenu, WindowData* inWindow)
{
    // Close is offered only if the window has a close box and something at its event target
    // handles the close event, for otherwise choosing the item would do nothing. A compatibility
    // switch can suppress it altogether.
    if (ShouldNotAddCloseToQuayloWindowMenu() || !inWindow->HasAttribute(kWindowCloseBoxAttribute)
        || !IsTargetInterestedInEventType(inWindow->GetEventTarget(), kEventClassWindow, kEventWindowClose))
        return;
    const auto name = Adopted(PlexkitCopyPreferredLanguageString(KYSTR("Close"), KYSTR("Menus")));
    // This entry has no window tag, so DoMenuCommand sends it as an ordinary command to the window
    // whose tile was used.
    AppendSection(ioMenu, { MakeTileMenuEntry(name, kPxCommandClose).Get() });
}

KyArrayRef CreateWindowTileMenu(WindowData* inWindow)
{
    // The window's own handler builds the menu and may dispose of the window while doing so. The
    // items gathered up to then are still returned.
    const WindowWatch watch(inWindow);
    Ref<KyMutableArrayRef> menu = MakeMutableArray();
    GetQuayloMenu(menu,
        NewEvent(kEventClassWindow, kEventWindowGetQuayloTileMenu)
            .With(kEventParamDirectObject, inWindow->GetWindowRef()),
        inWindow->GetEventTarget());
    if (!watch.IsGone())
        AddCloseItemForWindow(menu, inWindow);
    return menu.Leak();
}

void DoMenuCommand(const CoreQuayloDoMenuCommandMessage* cmd, WindowData* inTileWindow)
{
    // Entries made by CreateWindowMenuForQuaylo carry this tag, and their command is a platform
    // window's number rather than a command ID. It must go to the selection code and not be sent
    // as a command.
    if (cmd->tag == kQuayloWindowEntryTag) {
        if (PX_CHECK(cmd->command != 0))
            SelectWindowFromQuaylo(cmd->command);
        return;
    }
    // Starts out zeroed, so a command from the application's own tile names no window as its
    // source and goes to no particular target.
    PxCommand command {};
    command.commandID = cmd->command;
    if (inTileWindow != nullptr) {
        command.attributes = kPxCommandFromWindow;
        command.window = inTileWindow->GetWindowRef();
    }
    SendPxCommandToTarget(&command, cmd->modifiers, inTileWindow != nullptr ? inTileWindow->GetEventTarget() : nullptr);
}

void AskToClose(WindowData* inWindow)
{
    PX_VERIFY_AS(NewEvent(kEventClassWindow, kEventWindowClose)
                     .With(kEventParamDirectObject, inWindow->GetWindowRef())
                     .Send(inWindow->GetEventTarget()),
        "SendEventToEventTarget( event, GetWindowEventTarget( window ) ) == 0 ");
}

}

OSStatus QuayloCallback(CoreQuayloMessageID inMessage, CoreQuayloItemRef inItem, void* ioData, void*)
{
    // Null for item 0 and for an item whose window is no longer known. The cases that use the
    // window either test it here or leave the test to the function they call.
    WindowData* const window = FindWindowFromItem(inItem);
    switch (inMessage) {
    case kCoreQuayloMessageSelectItem: SelectWindowFromQuaylo(inItem); break;
    case kCoreQuayloMessageStarted: LauncherStarted(); break;
    case kCoreQuayloMessageStopped: LauncherStopped(); break;
    case kCoreQuayloMessageItemMinimized: NoteMinimizedByLauncher(window); break;
    case kCoreQuayloMessageItemRestored: FinishUncollapseFromQuaylo(inItem); break;
    case kCoreQuayloMessageRectChanged: AnnounceQuayloRectChange(); break;
    // What ioData points to depends on the message: a place for an array in the two menu requests,
    // and the command's description in kCoreQuayloMessageDoMenuCommand.
    case kCoreQuayloMessageGetApplicationMenu: *static_cast<KyArrayRef*>(ioData) = CreateApplicationTileMenu(); break;
    case kCoreQuayloMessageDoMenuCommand:
        DoMenuCommand(static_cast<CoreQuayloDoMenuCommandMessage*>(ioData), window);
        break;
    case kCoreQuayloMessageGetItemMenu:
        // Without a window, the launcher's array reference is left untouched.
        if (window != nullptr)
            *static_cast<KyArrayRef*>(ioData) = CreateWindowTileMenu(window);
        break;
    case kCoreQuayloMessageCloseItem:
        if (window != nullptr)
            AskToClose(window);
        break;
    }
    return noErr;
}

OSStatus SetApplicationQuayloTileMenu(MenuRef inMenu)
try {
    PX_REQUIRE_AS(inMenu == nullptr || IsValidMenu(inMenu), "inMenu == NULL || IsValidMenu( inMenu )",
        "exception_SetApplicationQuayloTileMenu_InvalidMenu", menuInvalidErr);
    // The new menu is retained before the old one is released at the end of the scope, so setting
    // the same menu again cannot dispose of it in between. Null takes the menu away.
    const Ref<MenuRef> old = Adopted(std::exchange(sApplicationTileMenu, Retained(inMenu).Leak()));
    return noErr;
}
PX_CATCH(memFullErr)

MenuRef GetApplicationQuayloTileMenu()
{
    // Borrowed: the caller must retain the menu to keep it beyond the next set.
    return sApplicationTileMenu;
}
