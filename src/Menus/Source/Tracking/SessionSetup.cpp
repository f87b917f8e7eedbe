// Setting a tracking session up and tearing it down, which a cancel may do at any time.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Events/Application/ApplicationInternal.h"
#include "Menus/Source/MenuTrackingMode.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/Processes.h>
#include <Platform/SketchaCursors.h>
#include <Platform/SketchaDevices.h>
#include <Plexa/Application.h>
#include <Plexa/InputState.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowOrder.h>

namespace {

constexpr ProcessSerialNumber kThisProcess { 0, kCurrentProcess };

/// What must reach a process that tracks menus from the background.
constexpr DwSEventMask kTrackingEventMask = 1 << kDwSEventLeftMouseDown | 1 << kDwSEventLeftMouseUp
    | 1 << kDwSEventRightMouseDown | 1 << kDwSEventRightMouseUp | 1 << kDwSEventMouseMoved
    | 1 << kDwSEventLeftMouseDragged | 1 << kDwSEventRightMouseDragged | 1 << kDwSEventScrollWheel
    | 1 << kDwSEventOtherMouseDown;

constexpr EventTypeSpec kActivationEvents[] = {
    { kEventClassWindow, kEventWindowActivated },
    { kEventClassWindow, kEventWindowDeactivated },
};
constexpr EventTypeSpec kNavigationEvents[] = { { kEventClassMenu, kEventMenuNavigate } };
constexpr EventTypeSpec kTypingEvents[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent } };

OSStatus ActivationHandler(EventHandlerCallRef, EventRef, void* inData)
{
    if (ActiveNonFloatingWindow() != static_cast<MenuSelectData*>(inData)->active)
        _CancelMenuTracking2(true, kPxMenuDismissedByActivationChange);
    return eventNotHandledErr;
}

/// Scripts that drive the interface are served while the application's own loop is held up.
void HLEventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (IsEvent(inEvent, kEventClassOrvelEvent, kEventOrvelEvent))
        ProcessUIScriptingEvent(inEvent, GetCurrentEventQueue());
}

void PrepareDefaultTrackingMode()
{
    static bool sMenuTrackingModeInitialized = false;
    const KyStringRef mode = _GetDefaultMenuTrackingRunLoopMode();
    if (mode == nullptr || std::exchange(sMenuTrackingModeInitialized, true))
        return;
    KyRunLoopRef loop = nullptr;
    if (PX_VERIFY(_GetRunLoopFromEventLoop(GetMainEventLoop(), &loop)) == noErr)
        KyRunLoopAddCommonMode(loop, mode);
    _PlexkitAddEventSourceToMode(mode);
}

/// Whether the window server's events come in this mode only because the session asks for them.
bool IsCallersOwnMode(KyStringRef inMode)
{
    const KyStringRef standard = _GetDefaultMenuTrackingRunLoopMode();
    return inMode != nullptr && !(standard != nullptr && KyEqual(inMode, standard))
        && !KyEqual(inMode, kKyRunLoopDefaultMode);
}

ThemeMenuType TypeOfFirstMenu(const MenuSelectData& inData)
{
    return inData.popUpMenuSelect ? kThemeMenuTypePopUp : kThemeMenuTypePullDown;
}

OSStatus AskForPositioningBounds(const MenuSelectData& inData, std::optional<Rect>& outBounds)
{
    NewEvent event(kEventClassMenu, kEventMenuGetPositioningBounds);
    event.With(kEventParamDirectObject, MenuRefOf(inData.rootData))
        .With(kEventParamMenuType, TypeOfFirstMenu(inData))
        .With(kEventParamDisplayID, SkGetDwDirectDisplayID(inData.menuDevice));
    const OSStatus status = event.Send(_GetMenuEventTarget(inData.rootData));
    if (status == noErr)
        outBounds = GetParam<Rect>(event, kEventParamAvailableBounds);
    return status;
}

/// A handler's bounds replace the screen's; a caller's only narrow them.
bool ApplyBounds(const Rect& inBounds, bool inFromCaller, Rect& ioAvailable)
{
    const Rect bounds = inFromCaller ? Intersection(inBounds, ioAvailable) : inBounds;
    if (EmptyRect(&bounds))
        return false;
    ioAvailable = bounds;
    return true;
}

bool SetupPositioningBounds(MenuSelectData& ioData, const Rect* inCallersBounds)
{
    GetAvailableMenuPositioningBounds(ioData.menuDevice, TypeOfFirstMenu(ioData), false, &ioData.menuBounds);
    if (!ioData.popUpMenuSelect)
        GetAvailableMenuPositioningBounds(ioData.menuDevice, kThemeMenuTypeHierarchical, false, &ioData.submenuBounds);

    const bool fromCaller = inCallersBounds != nullptr;
    std::optional<Rect> bounds;
    if (fromCaller) {
        bounds = *inCallersBounds;
    } else {
        const OSStatus err = AskForPositioningBounds(ioData, bounds);
        PX_REQUIRE(err != userCanceledErr, "exception_SetupMenuTracking_GetPosBoundsCanceled", false);
    }
    if (bounds) {
        if (!ioData.rootData->IsBackedByView())
            AdjustMenuPositioningBoundsForMenuBackground(TypeOfFirstMenu(ioData), &*bounds);
        if (ApplyBounds(*bounds, fromCaller, ioData.menuBounds))
            ioData.menuBoundsPtr = &ioData.menuBounds;
        ApplyBounds(*bounds, fromCaller, ioData.submenuBounds);
    }
    if (ioData.popUpMenuSelect)
        ioData.submenuBounds = ioData.menuBounds;
    ioData.exclusionBounds = SectRectPreservingBounds(ioData.exclusionBounds, ioData.menuBounds);
    return true;
}

void FillRecord(MenuSelectData& ioData, const TrackingRequest& inRequest)
{
    ioData.popUpMenuSelect = inRequest.popUp;
    ioData.rootData = ioData.Hold(inRequest.root);
    ioData.mustBeFront = PlexkitIsCurrentProcessFrontProcess();
    ioData.mustNotSwitch = !PlexkitIsCurrentProcessUIElement();
    ioData.keyModifiers = ioData.mustBeFront ? GetCurrentEventKeyModifiers() : GetCurrentKeyModifiers();
    ioData.menuDevice = inRequest.device;
    ioData.stickyBoundsPtr = inRequest.stickyBounds;
    ioData.eventLoop = GetCurrentEventLoop();
    ioData.options = inRequest.options;
    ioData.openedMenus = MakeOpenedMenus();
    ioData.exclusionBounds =
        inRequest.exclusionBounds != nullptr ? *inRequest.exclusionBounds : RectAt(inRequest.startPoint, {});
    ioData.rlMode = inRequest.mode != nullptr ? inRequest.mode : _GetDefaultMenuTrackingRunLoopMode();
    ioData.active = ActiveNonFloatingWindow();
    ioData.menubarFocus = !inRequest.popUp && (inRequest.options & kMenuSelectKeyboard) != 0;
    ioData.mbarSaveVis = TakeNotedMenuBarVisibility();
    ioData.trackingContext = _GetMenuContext(inRequest.popUp, nullptr);
    ioData.startPt = ioData.lastMousePt = ioData.currPt = inRequest.startPoint;
    ioData.initialEventTime = inRequest.startTime;
}

TrackMode FirstTrackMode(OptionBits inOptions)
{
    if (inOptions & kMenuSelectSticky)
        return kSticky;
    if (inOptions & kMenuSelectClassic)
        return kClassic;
    return (inOptions & kMenuSelectKeyboard) == 0 && GetCurrentEventButtonState() != 0 ? kModeSelect : kKeyboard;
}

void InstallSessionHandlers(MenuSelectData& ioData)
{
    InstallEventHandler(GetApplicationEventTarget(), ActivationHandler, std::size(kActivationEvents), kActivationEvents,
        &ioData, &ioData.activeHandler);
    _InstallEventLoopObserver(HLEventObserver, kEventLoopObserveEventPosted, nullptr);
    InstallToolboxHandler(
        _GetMenuEventTarget(ioData.rootData), RootHandler, kNavigationEvents, &ioData, &ioData.rootHandler);
    InstallEventHandler(GetEventDispatcherTarget(), TextInputHandler, std::size(kTypingEvents), kTypingEvents, &ioData,
        &ioData.textInputHandler);
}

void RemoveSessionHandlers(MenuSelectData& ioData)
{
    _RemoveEventLoopObserver(HLEventObserver);
    PX_CHECK_AS(ioData.activeHandler != nullptr, "data.activeHandler != NULL");
    PX_CHECK_AS(ioData.textInputHandler != nullptr, "data.textInputHandler != NULL");
    PX_CHECK_AS(ioData.rootHandler != nullptr, "data.rootHandler != NULL");
    for (EventHandlerRef* handler : { &ioData.activeHandler, &ioData.textInputHandler, &ioData.rootHandler })
        RemoveEventHandler(std::exchange(*handler, nullptr));
}

void TakeInput(MenuSelectData& ioData)
{
    if (!ioData.mustBeFront) {
        DwSGetBackgroundEventMask(GetDwSConnectionID(), &ioData.oldEventMask);
        DwSSetBackgroundEventMask(GetDwSConnectionID(), ioData.oldEventMask | kTrackingEventMask);
        ioData.restoreEventMask = true;
    }
    ProcessSerialNumber focus {};
    if (PX_VERIFY(TPSGetKeyFocusProcess(&focus)) == noErr && !PlexkitIsCurrentProcess(&focus)) {
        TPSStealKeyFocus(&kThisProcess, kTPSStealFocusWithoutActivating);
        ioData.restoreFocus = true;
        SetTSMIgnoreNextFocusChangedNotification();
    }
    if (IsCallersOwnMode(ioData.rlMode))
        _PlexkitAddEventSourceToMode(ioData.rlMode);
}

void GiveInputBack(const MenuSelectData& inData)
{
    if (IsCallersOwnMode(inData.rlMode))
        _PlexkitRemoveEventSourceFromMode(inData.rlMode);
    if (inData.restoreEventMask)
        DwSSetBackgroundEventMask(GetDwSConnectionID(), inData.oldEventMask);
    if (inData.restoreFocus)
        TPSReleaseKeyFocus(&kThisProcess);
}

}

void TrackingRequest::StartFrom(EventRef inEvent)
{
    GetGlobalMouse(&startPoint);
    startTime = inEvent != nullptr ? GetEventTime(inEvent) : GetCurrentEventTime();
    if (inEvent != nullptr)
        ReadParam(inEvent, kEventParamMouseLocation, startPoint);
}

bool SetupMenuTracking(MenuSelectData& ioData, const TrackingRequest& inRequest)
{
    if (gInMenuTracking || (!inRequest.popUp && !IsMenuBarVisible()))
        return false;
    FillRecord(ioData, inRequest);
    PrepareDefaultTrackingMode();
    if (!SetupPositioningBounds(ioData, inRequest.menuBounds))
        return false;
    LMSetMenuDisable(0);

    // Before the application hears of the session, which then needs no taking back.
    const GrafPtr port = GetMenuTrackingPort();
    PX_REQUIRE_AS(port != nullptr, "port != NULL", "exception_SetupMenuTracking_NoPort", false);
    const MenuTrackingMode mode =
        inRequest.options & kMenuSelectKeyboard ? kMenuTrackingModeKeyboard : kMenuTrackingModeMouse;
    if (SendBeginTracking(ioData.rootData, mode, ioData.trackingContext, &ioData) == userCanceledErr)
        return false;
    GetPort(&ioData.savePort);
    SetPort(port);

    ioData.trackMode = FirstTrackMode(inRequest.options);
    ioData.trackMouse = ioData.trackMode != kKeyboard;
    ioData.lastUserEvent = TickCount();
    SetTickCounters(ioData);
    InitCursor();
    InstallSessionHandlers(ioData);
    TakeInput(ioData);

    gInMenuTracking = true;
    sCurrentData = &ioData;
    ioData.valid = true;
    return true;
}

void TearDownMenuTracking(MenuSelectData& ioData)
{
    if (!std::exchange(ioData.valid, false))
        return;
    // Whatever fails below, no global is left naming the record, which its starter is about to lose.
    const ScopeExit forget([] {
        gInMenuTracking = false;
        sCurrentData = nullptr;
    });
    InitCursor();
    ioData.iter.Reset();
    RemoveSessionHandlers(ioData);
    GiveInputBack(ioData);

    // A loop that ended with no reason of its own (an opening refused by a handler, a window that could not be made)
    // ends as a cancel request does: the end event always names one.
    if (ioData.trueResult.menuData != nullptr)
        ioData.dismissalReason = kPxMenuDismissedBySelection;
    else if (ioData.dismissalReason == 0)
        ioData.dismissalReason = kPxMenuDismissedByCancelMenuTracking;
    SendEndTracking(ioData.rootData, ioData.dismissalReason, ioData.trackingContext, ioData.openedMenus, &ioData);

    ioData.openMenus.clear();
    SetPort(IsValidPort(ioData.savePort) ? ioData.savePort : nullptr);
    if (!ioData.mbarSaveVis)
        HideMenuBar();
}

MenuSelectData::~MenuSelectData()
{
    if (!valid)
        return;
    // A failed allocation unwinds the starter: its handlers and its menus must not outlive this record.
    try {
        CancelMenuTracking(MenuRefOf(rootData), true, kPxMenuDismissedByCancelMenuTracking);
        TearDownMenuTracking(*this);
    } catch (const std::exception& exception) {
        ReportCaughtException(PX_REPORT_PREFIX PX_CAUGHT_TEXT, exception, __func__, __FILE__, __LINE__, memFullErr);
    }
}

OSStatus CancelMenuTracking(MenuRef inRootMenu, Boolean inImmediate, UInt32 inDismissalReason)
try {
    if (!gInMenuTracking)
        return paramErr;
    MenuSelectData* data = sCurrentData;
    if (data == nullptr || !data->valid)
        return noErr;
    PX_REQUIRE(GetMenuData(inRootMenu) == data->rootData, "exception_CancelMenuTracking_MenuIsNotRoot", paramErr);

    data->canceled = true;
    data->doFade = !inImmediate;
    data->dismissalReason = inDismissalReason;
    data->ClearResults();
    QuitEventLoop(data->eventLoop);
    if (!inImmediate)
        return noErr;

    data->ClearCurrentMenu();
    RestoreAllBits(*data);
    if (data->valid) {
        if (data->popUpMenuSelect)
            SetMenuBarAvailable(true);
        else
            _HiliteMenuTitle(data->rootData, nullptr, false);
        TearDownMenuTracking(*data);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _CancelMenuTracking2(Boolean inImmediate, UInt32 inDismissalReason)
try {
    const MenuRef root = sCurrentData != nullptr ? MenuRefOf(sCurrentData->rootData) : nullptr;
    return CancelMenuTracking(root, inImmediate, inDismissalReason);
}
PX_CATCH(memFullErr)

OSStatus _CancelMenuTracking(Boolean inImmediate)
try {
    return _CancelMenuTracking2(inImmediate, kPxMenuDismissedByCancelMenuTracking);
}
PX_CATCH(memFullErr)
