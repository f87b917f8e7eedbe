// The application object: its making, and its answers to the events that reach the end of their chain.

#include "Events/Application/PxApplication.h"
#include "Events/Application/ApplicationInternal.h"
#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxObjectInternal.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/KyBase.h>
#include <Platform/KyBundle.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt32 kApplicationKinds[] = { kEventAppShow, kEventAppHide, kEventAppShown, kEventAppHidden,
    kEventAppActivated, kEventAppDeactivated, kEventAppGetQuayloTileMenu, kEventAppFocusMenuBar,
    kEventAppFocusNextDocumentWindow, kEventAppFocusNextFloatingWindow, kEventAppFocusToolbar, kEventAppFocusDrawer,
    kEventAppGetWindowToActivateOnResume, kEventAppIsEventInInstantMouser, kEventAppAvailableWindowBoundsChanged };

constexpr EventTypeSpec kOtherEvents[] = {
    { kEventClassOrvelEvent, kEventOrvelEvent },
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
    { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyRepeat },
    { kEventClassKeyboard, kEventRawKeyUp },
    { kEventClassKeyboard, kEventRawKeyModifiersChanged },
    { kEventClassMenu, kEventMenuBeginTracking },
    { kEventClassMenu, kEventMenuEndTracking },
    { kEventClassMenu, kEventMenuEnableItems },
    { kEventClassWindow, kEventWindowGetClickModality },
    { kEventClassWindow, kEventWindowShown },
};

PxApplication* sApplication = nullptr;

OSStatus AnswerClickModality(EventRef ioEvent)
{
    const auto click = GetParamOrZero<EventRef>(ioEvent, kEventParamEventRef);
    const UInt32 clickCount = click != nullptr ? GetParam<UInt32>(click, kEventParamClickCount).value_or(1) : 1;
    WindowRef modalWindow = nullptr;
    WindowModality modality = kWindowModalityNone;
    const PxModalClickResult result =
        DetermineWindowClickModality(ExpectedParam<WindowRef>(ioEvent, kEventParamDirectObject),
            GetParam<WindowPartCode>(ioEvent, kEventParamWindowPartCode).value_or(inContent),
            static_cast<UInt16>(ModifiersOf(ioEvent)), clickCount, &modalWindow, &modality);

    SetParam(ioEvent, kEventParamModalClickResult, result);
    if (result & kPxModalClickIsModal) {
        SetParam(ioEvent, kEventParamModalWindow, modalWindow);
        SetParam(ioEvent, kEventParamWindowModality, modality);
    }
    return noErr;
}

OSStatus HandleMenuEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventMenuBeginTracking: InstallKeyFocusHotKeys(false); break;
    case kEventMenuEndTracking: RemoveKeyFocusHotKeys(); break;
    default: EnableMenuItemCommands(inEvent); break;
    }
    return noErr;
}

MenuRef GetAppQuayloTileMenuFromBrev()
{
    static const MenuRef sMenu = [] {
        MenuRef menu = nullptr;
        const KyBundleRef bundle = KyBundleGetMainBundle();
        const auto name = KyCast<KyStringRef>(KyBundleGetValueForInfoDictionaryKey(bundle, KYSTR("OrvelQuayloMenu")));
        if (FwBrevRef file = nullptr;
            name != nullptr && CreateBrevReferenceWithKyBundle(bundle, name, &file) == noErr) {
            CreateMenuFromBrev(file, KYSTR("QuayloMenu"), &menu);
            DisposeBrevReference(file);
        }
        return menu;
    }();
    return sMenu;
}

OSStatus FocusToolbar(EventRef inEvent)
{
    const WindowRef window = GetUserFocusWindow();
    if (!IsFocusOnToolbar(window))
        return FocusToolbarOrDrawerOfFrontDocumentWindow(inEvent, kEventWindowFocusToolbar);
    SendWindowFocusContent(window, inEvent);
    return noErr;
}

OSStatus HandleIsEventInInstantMouser(EventRef ioEvent)
{
    EventRef mouseEvent = nullptr;
    PX_TRY(ReadParam(ioEvent, kEventParamEventRef, mouseEvent), "CantGetEvent");
    Point where {};
    PX_TRY(ReadParam(mouseEvent, kEventParamMouseLocation, where), "CantGetGlobalPoint");

    WindowRef window = nullptr;
    FindWindow(where, &window);
    if (window == nullptr)
        return SetParam(ioEvent, kEventParamIsInInstantMouser, false);
    return SendEventToEventTargetWithOptions(ioEvent, GetWindowEventTarget(window), kEventTargetDontPropagate);
}

}

PxApplication::PxApplication(PxObjectRef inRef)
    : PxObject(inRef)
{
    // What follows may start the event system, which asks for the application.
    if (sApplication != nullptr)
        return;
    sApplication = this;
    // A construction cut short runs no destructor.
    ScopeExit forget([this] { Forget(); });

    InstallToolboxHandler(GetEventTarget(), EventHandler, kOtherEvents, this, fHandlerRef.Out());
    for (const UInt32 kind : kApplicationKinds) {
        const EventTypeSpec type { kEventClassApplication, kind };
        AddEventTypesToHandler(fHandlerRef, 1, &type);
    }
    _InstallEventLoopObserver(EventObserver, kEventLoopObserveEventDequeued, this);
    InstallCompatibilityMenuBarHandler();
    forget.Dismiss();
}

PxApplication::~PxApplication()
{
    Forget();
}

// An application whose making was cut short lets go of what it took, and the next ask makes another.
void PxApplication::Forget()
{
    if (sApplication != this)
        return;
    sApplication = nullptr;
    _RemoveEventLoopObserver(EventObserver);
}

KyStringRef PxApplication::GetClassID()
{
    return RegisteredClassID<PxApplication>(KYSTR("orvel.PxApplication"));
}

PX_BUILT_IN_CLASS(_PxApplicationRegisterClass, PxApplication)

// The application is asked for in the middle of changes that nothing may cut short: an object that memory is too short
// for, its class's name among them, is none, and made at the next ask.
PxApplication* PxApplication::GetAppObject()
{
    const auto create = [] {
        PxObject* object = nullptr;
        return Create(GetClassID(), nullptr, &object);
    };
    if (sApplication == nullptr)
        PX_VERIFY(CallGuarded(__func__, create, OSStatus { memFullErr }));
    return sApplication;
}

PxObjectRef PxApplication::GetApplication()
{
    return GetAppObject() != nullptr ? sApplication->GetEncodedRef() : nullptr;
}

UInt32 PxApplication::GetNextTransactionID()
{
    static UInt32 sTransID = 0;
    return ++sTransID;
}

OSStatus PxApplication::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inApplication)
{
    auto& self = *static_cast<PxApplication*>(inApplication);
    switch (GetEventClass(inEvent)) {
    case kEventClassCommand: return HandleCommandEvent(inEvent);
    case kEventClassKeyboard: return HandleCompatibilityKeyEvent(inEvent);
    case kEventClassMenu: return HandleMenuEvent(inEvent);
    case kEventClassOrvelEvent: {
        const OSStatus result = ProcessUIScriptingEvent(inEvent, nullptr);
        return result != eventNotHandledErr ? result : ProcessRAPPEvent(inEvent);
    }
    case kEventClassWindow:
        if (GetEventKind(inEvent) == kEventWindowGetClickModality)
            return AnswerClickModality(inEvent);
        self.HandleWindowShown(inEvent);
        return eventNotHandledErr;
    default: return self.HandleApplicationEvent(inEvent);
    }
}

OSStatus PxApplication::HandleApplicationEvent(EventRef ioEvent)
{
    switch (const UInt32 kind = GetEventKind(ioEvent)) {
    case kEventAppFocusMenuBar:
        if (GetMenuTrackingMode() == 0)
            _HandleMenuSelection(nullptr, nullptr, kMenuSelectDeferred | kMenuSelectKeyboard, nullptr, nullptr);
        return noErr;
    case kEventAppFocusNextDocumentWindow:
    case kEventAppFocusNextFloatingWindow:
        FocusNextWindowOfClass(ioEvent, kind == kEventAppFocusNextFloatingWindow);
        return noErr;
    case kEventAppFocusToolbar: return FocusToolbar(ioEvent);
    case kEventAppFocusDrawer: return FocusToolbarOrDrawerOfFrontDocumentWindow(ioEvent, kEventWindowFocusDrawer);
    case kEventAppGetQuayloTileMenu: {
        const MenuRef menu = GetApplicationQuayloTileMenu();
        return AnswerWithMenu(ioEvent, menu != nullptr ? menu : GetAppQuayloTileMenuFromBrev());
    }
    case kEventAppHide:
    case kEventAppShow:
        HandleAppShowHide(kind == kEventAppShow);
        ConfirmAppShowHideEvent(ioEvent, kind == kEventAppShow);
        return eventNotHandledErr;
    case kEventAppIsEventInInstantMouser: return HandleIsEventInInstantMouser(ioEvent);
    case kEventAppGetWindowToActivateOnResume:
        SetParam(ioEvent, kEventParamWindowRef, GetWindowToActivate());
        return noErr;
    case kEventAppHidden:
    case kEventAppShown:
        AXNotificationPxObjectNotify(
            kind == kEventAppHidden ? KYSTR("AXApplicationHidden") : KYSTR("AXApplicationShown"), GetEncodedRef(), 0);
        return eventNotHandledErr;
    case kEventAppAvailableWindowBoundsChanged: ConstrainWindowsOnDevice(ioEvent); return noErr;
    default: return eventNotHandledErr;
    }
}

WindowRef PxApplication::GetMainWindow()
{
    WindowRef window = ActiveNonFloatingWindow();
    if (window == nullptr)
        window = FrontNonFloatingWindow();
    if (window == nullptr)
        return nullptr;

    const WindowClass windowClass = ClassOfWindow(window);
    if (windowClass == kDrawerWindowClass)
        return GetDrawerParent(window);
    WindowRef parent = nullptr;
    const bool isSheet = windowClass == kSheetWindowClass || windowClass == kSheetAlertWindowClass;
    return isSheet && GetSheetWindowParent(window, &parent) != noErr ? nullptr : window;
}

void PxApplication::PossibleMainWindowChange()
{
    static WindowRef sLastMainWindow = nullptr;
    const WindowRef window = GetMainWindow();
    if (std::exchange(sLastMainWindow, window) != window && window != nullptr)
        AXNotificationPxObjectNotify(KYSTR("AXMainWindowChanged"), AsObjectRef(window), 0);
}

PxObjectRef PxApplicationGetCurrent()
try {
    return PxApplication::GetApplication();
}
PX_CATCH(nullptr)

EventTargetRef GetApplicationEventTarget()
try {
    return PxApplication::GetAppObject() != nullptr ? sApplication->GetEventTarget() : nullptr;
}
PX_CATCH(nullptr)

OSStatus IsEventInInstantMouser(EventRef inEvent, Boolean* outIsInInstantMouser)
try {
    PX_REQUIRE(inEvent != NULL && outIsInInstantMouser != NULL, nullptr, paramErr);
    NewEvent question(
        kEventClassApplication, kEventAppIsEventInInstantMouser, kEventAttributeNone, GetEventTime(inEvent));
    const OSStatus result =
        question.With(kEventParamEventRef, inEvent).Send(GetApplicationEventTarget(), kEventTargetDontPropagate);
    *outIsInInstantMouser = result == noErr && GetParamOrZero<bool>(question, kEventParamIsInInstantMouser);
    return question.Status();
}
PX_CATCH(memFullErr)
