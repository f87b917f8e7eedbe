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

void DeriveFlushTimeout()
{
    const auto entry = DictionaryValue<KyNumberRef>(DwDisplayCurrentMode(DwMainDisplayID()), kDwDisplayRefreshRate);
    if (entry != nullptr)
        SetPlatformFlushTimeout(FlushTimeoutForRefreshRate(*NumberValue<SInt32>(entry)));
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

/// Whether the window server's input reaches the main run loop; the steps that need it are skipped otherwise.
bool sIsBound = false;

void Bind()
{
    sIsBound = BindDwSToRunLoop();
}

template<void (*inStep)()>
void WhenBound()
{
    if (sIsBound)
        inStep();
}

// The first reading keeps the application's own mask, before the library adds to it.
void ReadEventMask()
{
    GetCurrentEventMask();
}

void StartEventRateMeterIfAsked()
{
    if (std::getenv("EventRate") != nullptr)
        StartEventRateMeter();
}

void QuitAfterLaunchIfAsked()
{
    if (std::getenv("BzQuitAfterLaunch") != nullptr)
        PrintLaunchTimeAndQuit();
}

void HandOverWakeUpHook()
{
    _SetPlexkitWakeUpHook(PlexkitWakeUpHook);
}

// The application must be watching before the first activation leaves the queue.
void WatchApplication()
{
    if (PxApplication::GetApplication() == nullptr)
        throw std::bad_alloc();
}

void GiveUpMenuBar()
{
    DwSSetMenuBarHeight(GetDwSConnectionID(), 0);
}

/// The start-up, in its order. A step that memory is too short for throws, and the next start-up begins with it.
constexpr void (*kStartSteps[])() = { Bind, WhenBound<AnnounceProcess>, WhenBound<INIT_OrvelEvents>,
    WhenBound<ReadEventMask>, WhenBound<DeriveFlushTimeout>, RegisterForServices, StartEventRateMeterIfAsked,
    RegisterLiveResizeTest, QuitAfterLaunchIfAsked, _InitializePerformanceMenuUI, HandOverWakeUpHook, WatchApplication,
    InstallScriptMgrEventHandler, InitTSMFirstEventTime, RegisterAsQuayloClient, LazyInitializeAccessibility,
    GiveUpMenuBar };

std::size_t sStepsTaken = 0;

}

EventTime FlushTimeoutForRefreshRate(SInt32 inRate)
{
    constexpr SInt32 kUsualRate = 60;
    const SInt32 rate = inRate > 0 ? inRate : kUsualRate;
    return 1.0 / NextRelPrime(rate - rate / 2, rate);
}

bool StartEvents()
try {
    for (; sStepsTaken < std::size(kStartSteps); ++sStepsTaken)
        kStartSteps[sStepsTaken]();
    return true;
} catch (const std::exception& exception) {
    ReportCaughtException(PX_REPORT_PREFIX PX_CAUGHT_TEXT, exception, __func__, __FILE__, __LINE__, StatusToReport());
    // Only a step that memory was too short for is worth another try.
    return dynamic_cast<const std::bad_alloc*>(&exception) == nullptr;
}

void _FirstEventTime()
try {
    StartEvents();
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
