// The one-time start-up of the event system, and the user's idle delay.

#include "Accessibility/AccessibilityInternal.h"
#include "Events/Application/ApplicationInternal.h"
#include "Events/Application/PxApplication.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/Displays.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/KyBase.h>
#include <Platform/KyDate.h>
#include <Platform/KyPreferences.h>
#include <Platform/Processes.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Application.h>
#include <Plexa/EventLoop.h>
#include <Plexa/Events.h>
#include <Plexa/HotKeys.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/WindowProperties.h>

#include <cstdlib>
#include <numeric>

namespace {

constexpr EventHotKeyID kResizeHotKey { kWindowSystemCreator, 'resz' };

EventHotKeyRef sResizeHotKey = nullptr;
double sDelay = 1.0;

void AnnounceProcess()
{
    UInt32 notifications = kTPSNotifyNameChanged;
    ProcessSerialNumber self {};
    ProcessInfoRec info {};
    info.processInfoLength = sizeof(info);
    if (GetCurrentProcess(&self) == noErr && GetProcessInformation(&self, &info) == noErr
        && (info.processMode & modeGetAppDiedMsg))
        notifications |= kTPSNotifyChildDied;
    TPSSetNotifications(notifications);
    TPSSignalAppReady(&self);
}

SInt32 NextRelPrime(SInt32 inStart, SInt32 inLimit)
{
    for (SInt32 value = inStart; value < inLimit; ++value) {
        if (std::gcd(value, inLimit) == 1)
            return value;
    }
    return inStart;
}

/// Windows flush at about half the display's rate, and out of step with it.
void DeriveFlushTimeout()
{
    constexpr SInt32 kUsualRate = 60;
    const auto entry = DictionaryValue<KyNumberRef>(DwDisplayCurrentMode(DwMainDisplayID()), kDwDisplayRefreshRate);
    if (entry == nullptr)
        return;
    const SInt32 stated = *NumberValue<SInt32>(entry);
    const SInt32 rate = stated > 0 ? stated : kUsualRate;
    SetPlatformFlushTimeout(1.0 / NextRelPrime(rate - rate / 2, rate));
}

void RegisterLiveResizeTest()
{
    if (Adopted(KyPreferencesCopyAppValue(KYSTR("OrvelTestLiveResize"), kKyPreferencesAnyApplication)) == nullptr)
        return;
    PX_VERIFY(RegisterEventHotKey(
        kVirtualKey1, cmdKey | optionKey | controlKey, kResizeHotKey, GetApplicationEventTarget(), 0, &sResizeHotKey));
}

void PrintLaunchTimeAndQuit()
{
    const auto info =
        Adopted(ProcessInformationCopyDictionary(&kThisProcess, kProcessDictionaryIncludeAllInformationMask));
    if (const auto launched = DictionaryValue<KyDateRef>(info, kLqLaunchTimeKey)) {
        const KyGregorianUnits elapsed = KyAbsoluteTimeGetDifferenceAsGregorianUnits(
            KyAbsoluteTimeGetCurrent(), KyDateGetAbsoluteTime(launched), nullptr, kKyGregorianUnitsSeconds);
        std::fprintf(stderr, "launch time is %g seconds\n", elapsed.seconds);
    }
    ExitToShell();
}

void PlexkitWakeUpHook()
{
    QuitEventLoop(GetMainEventLoop());
}

}

void _FirstEventTime()
try {
    if (BindDwSToRunLoop()) {
        AnnounceProcess();
        INIT_OrvelEvents();
        // The first reading keeps the application's own mask, before the library adds to it.
        GetCurrentEventMask();
        DeriveFlushTimeout();
    }
    RegisterForServices();
    if (std::getenv("EventRate") != nullptr)
        StartEventRateMeter();
    RegisterLiveResizeTest();
    if (std::getenv("BzQuitAfterLaunch") != nullptr)
        PrintLaunchTimeAndQuit();
    _InitializePerformanceMenuUI();
    _SetPlexkitWakeUpHook(PlexkitWakeUpHook);

    // The application must be watching before the first activation leaves the queue.
    PxApplication::GetApplication();
    InstallScriptMgrEventHandler();
    InitTSMFirstEventTime();
    RegisterAsQuayloClient();
    LazyInitializeAccessibility();
    DwSSetMenuBarHeight(GetDwSConnectionID(), 0);
}
PX_CATCH()

bool IsLiveResizeTestHotKey(EventHotKeyRef inHotKey)
{
    return inHotKey != nullptr && inHotKey == sResizeHotKey;
}

double GetUserIdleDelay()
{
    return sDelay;
}

OSStatus SetUserIdleDelay(double inDelay)
try {
    constexpr double kShortestDelay = 0.5;
    if (inDelay != kEventDurationForever && !(inDelay >= kShortestDelay))
        return paramErr;
    sDelay = inDelay;
    return noErr;
}
PX_CATCH(memFullErr)
