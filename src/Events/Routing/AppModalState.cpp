// Application-modal states, and the loops that run in them.

#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Plexa/Application.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MenuEnabling.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <memory>
#include <new>

/// A state is shared by the list of those in force and by its running loops, as either may end first.
struct ModalState {
    WindowRef window = nullptr;
    bool running = true;
    EventLoopRef eventLoop = nullptr;
    bool floatersWereActive = false;
    bool restoreModality = false;
    MenuModalStateRef menuState = nullptr;
    OwnedEventHandler appModalHandler;
    OwnedEventHandler windowModalHandler;
};

namespace {

using SharedState = std::shared_ptr<ModalState>;

constexpr WindowProperty<ModalState*> kStateProperty { 'amst' };
constexpr EventTypeSpec kWindowModalEvents[] = { { kEventClassWindow, kEventWindowClosed } };
constexpr EventTypeSpec kAppModalEvents[] = { { kEventClassCommand, kEventCommandUpdateStatus } };

Immortal<std::vector<SharedState>> sStatesInForce;
Immortal<std::vector<SharedState>> sRunningLoops; ///< The innermost last.

SharedState FindState(const std::vector<SharedState>& inStates, const ModalState* inState)
{
    const auto found =
        std::ranges::find_if(inStates, [=](const SharedState& inOther) { return inOther.get() == inState; });
    return found != inStates.end() ? *found : nullptr;
}

OSStatus WindowModalHandler(EventHandlerCallRef, EventRef, void* inState)
{
    _EndAppModalState(static_cast<ModalState*>(inState));
    return noErr;
}

/// Disables each item of the menu bar that no handler nearer to the user has answered for.
OSStatus AppModalHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const auto command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
    const auto context = GetParamOrZero<UInt32>(inEvent, kEventParamMenuContext);
    if (!(command.attributes & kPxCommandFromMenu) || !(context & kMenuContextMenuBar)
        || GetMenuModalLevel(command.menu.menuRef) == 0)
        return eventNotHandledErr;
    DisableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    return noErr;
}

/// A state whose menus cannot be disabled fails: the menus would go on working under the modal window.
OSStatus BeginModalState(ModalState& ioState)
{
    if (ioState.window != nullptr) {
        WindowModality modality = kWindowModalityNone;
        GetWindowModality(ioState.window, &modality, nullptr);
        ioState.restoreModality = modality == kWindowModalityNone;
        if (ioState.restoreModality)
            SetWindowModality(ioState.window, kWindowModalityAppModal, nullptr);
        ioState.floatersWereActive = AreFloatingWindowsActive();
        if (ioState.floatersWereActive)
            DeactivateFloatingWindows();
    }
    PX_PROPAGATE(PushDisabledMenuState(nullptr, &ioState.menuState));
    PX_VERIFY(InvalidateMenuEnabling(nullptr));
    return noErr;
}

void InstallModalHandlers(ModalState& ioState)
{
    const auto install = [&](EventTargetRef inTarget) {
        InstallToolboxHandler(inTarget, AppModalHandler, kAppModalEvents, &ioState, ioState.appModalHandler.Out());
    };
    if (ioState.window != nullptr) {
        PX_VERIFY(InstallToolboxHandler(GetWindowEventTarget(ioState.window), WindowModalHandler, kWindowModalEvents,
            &ioState, ioState.windowModalHandler.Out()));
        install(GetApplicationEventTarget());
    } else if (const auto rootMenu = Adopted(AcquireRootMenu())) {
        install(GetMenuEventTarget(rootMenu));
    }
}

void EndModalState(ModalState& ioState)
{
    if (ioState.floatersWereActive)
        ActivateFloatingWindows();
    if (ioState.window != nullptr && IsValidWindowPtr(ioState.window)) {
        if (kStateProperty.Get(ioState.window) == &ioState)
            kStateProperty.Remove(ioState.window);
        if (ioState.restoreModality)
            SetWindowModality(ioState.window, kWindowModalityNone, nullptr);
    }
    if (ioState.menuState != nullptr)
        PX_VERIFY(PopDisabledMenuState(ioState.menuState));
}

/// Begins the state and installs its handlers. A state that cannot be begun whole gives the window and the menus
/// back, and answers the failure.
OSStatus BeginWholeState(ModalState& ioState)
{
    bool barHandlerInstalled = false;
    OSStatus status = memFullErr;
    try {
        status = BeginModalState(ioState);
        if (status == noErr) {
            InstallStandardMenuBarHandler();
            barHandlerInstalled = true;
            InstallModalHandlers(ioState);
        }
    } catch (const std::bad_alloc&) {
        status = memFullErr;
    }
    if (status == noErr)
        return noErr;
    ioState.appModalHandler.Reset();
    ioState.windowModalHandler.Reset();
    if (barHandlerInstalled)
        RemoveStandardMenuBarHandler();
    EndModalState(ioState);
    return status;
}

}

OSStatus _BeginAppModalState(WindowRef inWindow, AppModalStateRef* outState)
try {
    PX_REQUIRE(outState != NULL, nullptr, paramErr);
    SharedState state;
    try {
        state = std::make_shared<ModalState>();
    } catch (const std::bad_alloc&) {
    }
    PX_REQUIRE(state != nullptr, "BeginModalState_CantAllocateModalState", memFullErr);
    state->window = inWindow;
    sStatesInForce->reserve(sStatesInForce->size() + 1);
    PX_PROPAGATE(BeginWholeState(*state));
    sStatesInForce->push_back(state);
    *outState = state.get();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _EndAppModalState(AppModalStateRef inState)
try {
    const SharedState state = FindState(*sStatesInForce, inState);
    PX_REQUIRE(state != nullptr, "InvalidModalState", paramErr);
    std::erase(*sStatesInForce, state);

    state->appModalHandler.Reset();
    state->windowModalHandler.Reset();
    RemoveStandardMenuBarHandler();
    EndModalState(*state);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _RunAppModalLoop(AppModalStateRef inState)
try {
    const SharedState state = FindState(*sStatesInForce, inState);
    PX_REQUIRE(state != nullptr, "InvalidModalState", paramErr);
    state->eventLoop = GetCurrentEventLoop();
    state->running = true;

    sRunningLoops->push_back(state);
    DispatchEventsWhile(state->running);
    sRunningLoops->pop_back();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _QuitAppModalLoop(AppModalStateRef inState)
try {
    const bool hasLoop = FindState(*sRunningLoops, inState) != nullptr;
    PX_REQUIRE(hasLoop || FindState(*sStatesInForce, inState) != nullptr, "InvalidModalState", paramErr);
    inState->running = false;
    return hasLoop ? QuitEventLoop(inState->eventLoop) : noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowAppModalState(WindowRef inWindow, bool inRemove, ModalState** outState)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), "GetWindowAppModalState_InvalidWindow", paramErr);
    *outState = kStateProperty.Get(inWindow).value_or(nullptr);
    if (*outState == nullptr)
        return windowNoAppModalStateErr;
    return inRemove ? kStateProperty.Remove(inWindow) : noErr;
}

OSStatus BeginAppModalStateForWindow(WindowRef inWindow)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "BeginAppModalStateForWindow_InvalidWindow", paramErr);
    if (!IsWindowVisibleButFor(inWindow, kWindowLatentVisibleMayBecomeModal))
        return windowWrongStateErr;
    PX_REQUIRE(!kStateProperty.Get(inWindow), "BeginAppModalStateForWindow_ModalStateAlreadyExists",
        windowAppModalStateAlreadyExistsErr);

    AppModalStateRef state = nullptr;
    PX_TRY(_BeginAppModalState(inWindow, &state), "BeginAppModalStateForWindow_CantBeginModalState");
    // A state that the window cannot keep could never be ended, so it ends here.
    OSStatus stored = memFullErr;
    try {
        stored = kStateProperty.Set(inWindow, state);
    } catch (const std::bad_alloc&) {
    }
    if (stored != noErr)
        _EndAppModalState(state);
    return stored;
}
PX_CATCH(memFullErr)

OSStatus EndAppModalStateForWindow(WindowRef inWindow)
try {
    AppModalStateRef state = nullptr;
    if (PX_VERIFY(GetWindowAppModalState(inWindow, true, &state), "EndAppModalStateForWindow_ModalStateMissing")
        == noErr)
        _EndAppModalState(state);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunAppModalLoopForWindow(WindowRef inWindow)
try {
    AppModalStateRef state = nullptr;
    if (const OSStatus status = GetWindowAppModalState(inWindow, false, &state); status != windowNoAppModalStateErr) {
        PX_TRY(status, "RunAppModalLoopForWindow_CantGetModalState");
        return _RunAppModalLoop(state);
    }

    PX_TRY(BeginAppModalStateForWindow(inWindow), "RunAppModalLoopForWindow_CantBeginModalState");
    GetWindowAppModalState(inWindow, false, &state);
    const SharedState ownState = FindState(*sStatesInForce, state);
    RetainWindow(inWindow);
    const OSStatus status = _RunAppModalLoop(state);
    if (FindState(*sStatesInForce, ownState.get()) != nullptr)
        _EndAppModalState(state);
    ReleaseWindow(inWindow);
    return status;
}
PX_CATCH(memFullErr)

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow)
try {
    // A loop outlasts the end of its state, and even its window.
    const auto loop = std::find_if(sRunningLoops->rbegin(), sRunningLoops->rend(),
        [=](const SharedState& inState) { return inState->window == inWindow; });
    AppModalStateRef state = loop != sRunningLoops->rend() ? loop->get() : nullptr;
    if (state != nullptr
        || PX_VERIFY(GetWindowAppModalState(inWindow, false, &state), "QuitAppModalLoopForWindow_CantGetModalState")
            == noErr)
        _QuitAppModalLoop(state);
    return noErr;
}
PX_CATCH(memFullErr)
