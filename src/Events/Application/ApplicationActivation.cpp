// What the application does when it comes to the front, and when it leaves it.

#include "Events/Application/ApplicationInternal.h"
#include "Events/Application/PxApplication.h"
#include "Events/EventDispatcher.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Menus/Source/MenuBarInternal.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"

#include <Platform/DwSConnection.h>
#include <Platform/KyBase.h>
#include <Platform/Processes.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

// Brings windows, menu bar and key focus into line with whether the application is in front.
// EventObserver passes an activation to Activate and a deactivation to Deactivate, then notifies
// accessibility. Two flags carry the state between them: fSuspended for the windows, fNotFrontUI
// for the menu bar and window groups, which may be given up later than the windows. Deactivation
// remembers the active window through SetWindowToActivate; on the next activation
// ActivationSelection asks by event which window to select.
constexpr EventTypeSpec kWindowClosed[] = { { kEventClassWindow, kEventWindowClosed } };
constexpr EventTypeSpec kFrontSwitched[] = { { kEventClassApplication, kEventAppFrontSwitched } };
constexpr EventTimerInterval kFrontCheckDelay = 0.5;

// Compared by address and not retained; setting null through SetAppEventToIgnore ends the
// exception.
EventRef sIgnoreDequeuedEvent = nullptr;

/// Chooses and selects windows for one activation of the application.
class ActivationSelection {
public:
    ActivationSelection(EventRef inEvent, WindowRef inClicked)
        : fClicked(inClicked)
        , fPart(GetParam<WindowPartCode>(inEvent, kEventParamWindowPartCode).value_or(inContent))
        , fModifiers(ModifiersOf(inEvent))
        , fHoldsOrdering(GetParamOrZero<UInt32>(inEvent, kEventParamAttributes) & kActivationHoldsOrdering)
    {
    }

    void Run()
    {
        // The click comes first, because it can replace both windows that SelectWindows works
        // with.
        if (fClicked != nullptr)
            ConsiderClick();
        const WindowRef forward = SelectWindows();
        if (fHoldsOrdering) {
            // The first Select disabled ordering, so it is enabled again just when there was one.
            if (fDidSelect)
                EnableDwOrdering();
            _ReorderWindowsTogether(kFirstWindowOfClass, nullptr);
        } else if (forward != nullptr && forward != FrontWindow() && ClassOfWindow(forward) != kDesktopWindowClass) {
            _ReorderWindowsTogether(FrontWindow(), forward);
        }
        if (!fDidSelect)
            _SetBestFrontPlatformWindow();
    }

private:
    void Select(WindowRef inWindow, WindowPartCode inPart = inContent, UInt32 inModifiers = 0)
    {
        // The exchange stands first so that fDidSelect is set in either case. With two selections,
        // say a document and then a clicked palette, ordering is disabled once, to match the
        // single enabling in Run.
        if (!std::exchange(fDidSelect, true) && fHoldsOrdering)
            DisableDwOrdering();
        _RequestWindowSelection(inWindow, inPart, inModifiers);
    }

    void ConsiderClick()
    {
        WindowRef modalWindow = nullptr;
        WindowModality modality = kWindowModalityNone;
        const PxModalClickResult result =
            GetWindowClickModality(fClicked, fPart, fModifiers, nullptr, &modalWindow, &modality);
        if (result & kPxModalClickIsModal) {
            fIsAppModal = modality == kWindowModalityAppModal;
            if (modalWindow != nullptr)
                fToActivate = modalWindow;
            // For a click on a document with a window-modal sheet, fClicked and fToActivate both
            // become the sheet, and SelectWindows selects it once. Under an app-modal dialog the
            // clicked document stays in fClicked and may be raised here, before the dialog is
            // selected.
            if (modalWindow != nullptr && modality == kWindowModalityWindowModal)
                fClicked = modalWindow;
            else if (result & kPxModalClickRaiseWindow)
                Select(fClicked, fPart, fModifiers);
        }
        if (fToActivate != nullptr && SharedActivation(fClicked, fToActivate))
            fToActivate = fClicked;
    }

    /// Returns the window up to which the list is to come forward.
    WindowRef SelectWindows()
    {
        if (fClicked != nullptr && fClicked != fToActivate && !fIsAppModal) {
            // A clicked window of another scope, such as a palette, does not take over activation,
            // so the window to activate is selected before it.
            if (fToActivate != nullptr && ScopeOfWindow(fClicked) != kWindowActivationScopeAll)
                Select(fToActivate);
            Select(fClicked, fPart, fModifiers);
            // Asked afresh, since the selections may have changed the answer.
            return RequestWindowToActivate();
        }
        if (fToActivate == nullptr)
            return nullptr;
        Select(fToActivate);
        return fIsAppModal && fClicked != nullptr ? fClicked : fToActivate;
    }

    WindowRef fClicked;
    const WindowPartCode fPart;
    const UInt32 fModifiers;
    const bool fHoldsOrdering;
    // This initializer sends an event, so constructing the object can run handlers of the
    // application.
    WindowRef fToActivate = RequestWindowToActivate();
    bool fIsAppModal = false;
    bool fDidSelect = false;
};

UInt32 IndexInList(WindowRef inWindow)
{
    UInt32 index = 0;
    GetWindowIndex(inWindow, nullptr, kWindowGroupContentsRecurse, &index);
    return index;
}

}

void PxApplication::EventObserver(EventLoopObserverTime, EventRef inEvent, void* inApplication)
{
    UpdateCurrentEventState(inEvent);
    if (GetEventClass(inEvent) != kEventClassApplication)
        return;
    const UInt32 kind = GetEventKind(inEvent);
    const bool activated = kind == kEventAppActivated;
    if ((!activated && kind != kEventAppDeactivated) || inEvent == sIgnoreDequeuedEvent)
        return;

    auto& self = *static_cast<PxApplication*>(inApplication);
    const auto clicked = GetParamOrZero<WindowRef>(inEvent, kEventParamWindowRef);
    // The window may have gone while the event waited, so a reference that is no longer valid
    // counts as no click.
    if (activated)
        self.Activate(inEvent, clicked != nullptr && IsValidWindowPtr(clicked) ? clicked : nullptr);
    else
        self.Deactivate(inEvent);
    AXNotificationPxObjectNotify(
        activated ? KYSTR("AXApplicationActivated") : KYSTR("AXApplicationDeactivated"), self.GetEncodedRef(), 0);
}

void PxApplication::Activate(EventRef inEvent, WindowRef inClickedWindow)
{
    static bool sAlreadyActivated = false;
    if (!std::exchange(sAlreadyActivated, true))
        TPSSetNotifications(kTPSNotifyKeyFocusTaken | kTPSNotifyKeyFocusReturned);
    EndNonActiveMenuBar();
    // The application may have lost the front again by now. Then the windows and fSuspended are
    // left as they are for a later activation.
    if (!PlexkitIsCurrentProcessFrontProcess() && !IsCurrentProcessMenuBarOwner())
        return;

    if (!PlexkitIsCurrentProcessBackgroundOnly())
        SetMenuBarObscured(false);
    if (fSuspended) {
        fNotFrontUI = fSuspended = false;
        _ActivateWindowGroups();
        ShowHideWindows(kAllWindowClasses, false, kWindowHideOnSuspendAttribute, kWindowLatentVisibleSuspend, true);
    }
    // Built after the hidden windows are back, because its constructor already asks for the window
    // to activate.
    ActivationSelection(inEvent, inClickedWindow).Run();
}

void PxApplication::Deactivate(EventRef inEvent)
{
    const auto attributes = GetParam<UInt32>(inEvent, kEventParamAttributes);
    // Attributes of 0x10 lack the 0x40 bit, so the menu bar is kept for now; 0x50 has it, and
    // FrontUILost runs at once. Without the parameter the present owner decides, and the front
    // switch is watched for a later loss.
    if (attributes ? !(*attributes & kActivationGivesUpMenuBar) : IsCurrentProcessMenuBarOwner())
        BeginNonActiveMenuBar(!attributes);
    else
        FrontUILost();

    // A repeated deactivation must not replace the remembered window.
    if (!fSuspended) {
        ShowHideWindows(kAllWindowClasses, true, kWindowHideOnSuspendAttribute, kWindowLatentVisibleSuspend, false);
        fSuspended = true;
        DeactivateFrontWindow();
    }
}

void PxApplication::DeactivateFrontWindow()
{
    const WindowRef window = ActiveNonFloatingWindow();
    // ModalTargetOrSelf applies the test to the window a sheet belongs to as well.
    if (window != nullptr && !IsWindowCollapsed(window) && ScopeOfWindow(window) == kWindowActivationScopeAll
        && ScopeOfWindow(ModalTargetOrSelf(window)) == kWindowActivationScopeAll) {
        SetWindowToActivate(window);
        PostWindowActivateEvent(window, false);
    }
    const WindowRef focus = GetUserFocusWindow();
    if (focus != nullptr && focus != window && _TestWindowAttribute(focus, kWindowUtilityAttribute))
        SetUserFocusWindow(kUserFocusAuto);
}

void PxApplication::BeginNonActiveMenuBar(bool inWatchFrontSwitch)
{
    const auto onSwitch = [](EventHandlerCallRef, EventRef, void* inSelf) -> OSStatus {
        static_cast<PxApplication*>(inSelf)->CheckMenuBarOwner();
        return noErr;
    };
    const auto onTimer = [](EventLoopTimerRef, void* inSelf) {
        static_cast<PxApplication*>(inSelf)->CheckMenuBarOwner();
    };
    if (inWatchFrontSwitch) {
        if (fFrontChangedHandler == nullptr)
            InstallToolboxHandler(GetEventTarget(), onSwitch, kFrontSwitched, this, fFrontChangedHandler.Out());
        // An interval of 0 makes the timer fire once. EndNonActiveMenuBar leaves it in place, so a
        // later call sets it for another 0.5 seconds.
        if (fFrontChangedTimer == nullptr)
            InstallEventLoopTimer(GetMainEventLoop(), kFrontCheckDelay, 0, onTimer, this, fFrontChangedTimer.Out());
        else
            SetEventLoopTimerNextFireTime(fFrontChangedTimer, kFrontCheckDelay);
    }
    BeginModalState();
    InstallKeyFocusHotKeys(true);
}

// Activate and FrontUILost call this even when nothing was begun, and CheckMenuBarOwner can reach
// it from inside the very handler that is reset below.
void PxApplication::EndNonActiveMenuBar()
{
    RemoveKeyFocusHotKeys();
    EndModalState();
    fFrontChangedHandler.Reset();
}

void PxApplication::CheckMenuBarOwner()
{
    if (!IsCurrentProcessMenuBarOwner())
        FrontUILost();
}

void PxApplication::FrontUILost()
{
    // Handler, timer and Deactivate can each report the same loss; the first does the work, until
    // Activate clears the flag.
    if (std::exchange(fNotFrontUI, true))
        return;
    SetMenuBarObscured(true);
    _DeactivateWindowGroups();
    DwSCacheCommit(DwSSharedFontCache(), 1);
    EndNonActiveMenuBar();
}

void PxApplication::BeginModalState()
{
    if (fModalState == nullptr)
        _BeginAppModalState(nullptr, &fModalState);
}

void PxApplication::EndModalState()
{
    // The field is cleared before the call, so a nested call finds null and does not end the state
    // twice.
    if (fModalState != nullptr)
        _EndAppModalState(std::exchange(fModalState, nullptr));
}

bool PxApplication::CanWindowBeActivated(WindowRef inWindow)
{
    return IsWindowVisible(inWindow) && !IsWindowCollapsed(inWindow) && ScopeAffectsOthers(ScopeOfWindow(inWindow));
}

WindowRef PxApplication::GetWindowToActivate() const
{
    if (const WindowRef active = ActiveNonFloatingWindow())
        return active;
    return FindWindowFrom(
        fWindowToActivate != nullptr ? fWindowToActivate : FrontNonFloatingWindow(), CanWindowBeActivated);
}

void PxApplication::SetWindowToActivate(WindowRef inWindow)
{
    // The old handler has to go first, or the closing of the previous window would forget the new
    // one.
    fWindowToActivateHandler.Reset();
    fWindowToActivate = inWindow;
    if (inWindow == nullptr)
        return;
    // Keeps the remembered reference from outliving its window; eventNotHandledErr lets other
    // handlers see the closing too.
    const auto forget = [](EventHandlerCallRef, EventRef, void* inSelf) -> OSStatus {
        static_cast<PxApplication*>(inSelf)->SetWindowToActivate(nullptr);
        return eventNotHandledErr;
    };
    InstallToolboxHandler(GetWindowEventTarget(inWindow), forget, kWindowClosed, this, fWindowToActivateHandler.Out());
}

void PxApplication::HandleWindowShown(EventRef inEvent)
{
    if (!fSuspended || fWindowToActivate == nullptr)
        return;
    const auto shown = ExpectedParam<WindowRef>(inEvent, kEventParamDirectObject);
    // A window shown at index 2 ahead of a remembered one at 5 drops the memory, so
    // GetWindowToActivate searches from the front again.
    if (CanWindowBeActivated(shown) && IndexInList(shown) < IndexInList(fWindowToActivate))
        SetWindowToActivate(nullptr);
}

// Where the application object could not be made for lack of memory, the answers are those of a new one.
Boolean IsAppSuspended()
{
    const PxApplication* application = PxApplication::GetAppObject();
    return application == nullptr || application->IsSuspended();
}

Boolean IsAppNonForeground()
{
    const PxApplication* application = PxApplication::GetAppObject();
    return application == nullptr || application->IsNonForeground();
}

void SetWindowToActivate(WindowRef inWindow)
{
    if (PxApplication* application = PxApplication::GetAppObject())
        application->SetWindowToActivate(inWindow);
}

WindowRef RequestWindowToActivate()
{
    const NewEvent question(kEventClassApplication, kEventAppGetWindowToActivateOnResume);
    // Null means either that no handler answered or that the answer named no window.
    return question.Send(GetApplicationEventTarget()) == noErr
        ? GetParamOrZero<WindowRef>(question, kEventParamWindowRef)
        : nullptr;
}

void SetAppEventToIgnore(EventRef inEvent)
{
    sIgnoreDequeuedEvent = inEvent;
}

void KeyFocusRemoved(bool inThiefLostFocus)
{
    _CancelMenuTracking2(!inThiefLostFocus, kPxMenuDismissedByFocusChange);
    // Still in front but without the keyboard, the application relies on hot keys until
    // KeyFocusReturned removes them.
    if (PlexkitIsCurrentProcessFrontProcess())
        InstallKeyFocusHotKeys(false);
    if (inThiefLostFocus)
        SetUserFocusWindow(kUserFocusAuto);
}

void KeyFocusReturned()
{
    RemoveKeyFocusHotKeys();
}
