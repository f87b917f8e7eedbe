// The window that gets the keys, and each window's say in whether Tab visits every control.

#include "Windows/Source/UserFocusWindow.h"

#include "Events/Application/PxApplication.h"
#include "Windows/Source/WindowActivateEvents.h"

#include "Support/CallGuard.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/Accessibility.h>
#include <Plexa/EventTargets.h>
#include <Plexa/MenuEnabling.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowOrder.h>

namespace {

WindowRef sFocusWindow = nullptr;

void TellFocusWindow(UInt32 inEventKind)
{
    if (WindowData* const data = GetWindowDataQuietly(sFocusWindow))
        SendSimpleWindowEvent(data, inEventKind, kEventTargetSendToAllHandlers);
}

}

WindowRef DetermineUserFocusWindow(WindowRef inCandidate)
{
    return inCandidate == kUserFocusAuto ? ActiveNonFloatingWindow() : inCandidate;
}

void ForgetUserFocusWindow(WindowRef inWindow)
{
    if (sFocusWindow == inWindow)
        sFocusWindow = nullptr;
}

OSStatus SetUserFocusWindow(WindowRef inWindow)
try {
    PX_REQUIRE_AS(inWindow == kUserFocusAuto || IsValidWindowPtr(inWindow),
        "inWindow == (WindowRef)-1L || IsValidWindowPtr( inWindow )", "SetUserFocusWindow_InvalidWindow", paramErr);
    const WindowWatch next(GetWindowDataQuietly(DetermineUserFocusWindow(inWindow)));
    if (GetWindowRefOrNULL(next.Get()) == sFocusWindow)
        return noErr;

    TellFocusWindow(kEventWindowFocusRelinquish);
    sFocusWindow = GetWindowRefOrNULL(next.Get());
    TellFocusWindow(kEventWindowFocusAcquired);

    InvalidateMenuEnabling(nullptr);
    AXNotificationPxObjectNotify(KYSTR("AXFocusedWindowChanged"), PxApplication::GetApplication(), 0);
    return noErr;
}
PX_CATCH(memFullErr)

WindowRef GetUserFocusWindow()
{
    return sFocusWindow;
}

OSStatus _SetWindowFullTabbingOverride(WindowRef inWindow, Boolean inEnabled)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowFullTabbingOverride_InvalidWindow", errInvalidWindowRef);
    data->SetFullTabbingOverride(true);
    data->SetFullTabbingEnabled(inEnabled);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ClearWindowFullTabbingOverride(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ClearWindowFullTabbingOverride_InvalidWindow", errInvalidWindowRef);
    data->SetFullTabbingOverride(false);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _IsFullTabbingEnabledForWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsFullTabbingEnabledForWindow_InvalidWindow", false);
    return data->HasFullTabbingOverride() ? data->IsFullTabbingEnabled() : _IsFullTabbingEnabled();
}
PX_CATCH(false)
