// The window server's event port as a source of the main run loop, and the draining of its records.

#include "Events/Application/PxApplication.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventThread.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSTypes.h>
#include <Platform/KyBase.h>
#include <Platform/KyKernelPort.h>
#include <Platform/KyRunLoop.h>
#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

KyRunLoopSourceRef sEventSource = nullptr;
DwSEventMask sModifierMask = 0;
WindowServerNotice gWindowExposedHook = nullptr;
WindowServerNotice gWindowMovedHook = nullptr;

UInt32 sNumEvents = 0;
EventTime sLastEventTime = 0;
float sMaxRate = 0;

void MessageHandler(KyKernelPortRef, void* inMessage, KyIndex, void* inConnection)
{
    const auto connection = static_cast<DwSConnectionID>(reinterpret_cast<uintptr_t>(inConnection));
    DwSExtractEventRecordsFromMessage(connection, inMessage);
    PullEventsFromWindowServerOnConnection(connection, connection == GetEventMonitorConnection());
}

/// Without its window server the process has no input and no screen.
[[noreturn]] void HandleServerDied(KyKernelPortRef, void*)
{
    std::abort();
}

KyRunLoopSourceRef GetEventLoopSource()
{
    if (sEventSource == nullptr)
        sEventSource = CreateEventLoopSource(GetDwSConnectionID(), nullptr);
    return sEventSource;
}

OSStatus SendChildDiedEvent(SInt32 inStatus, const ProcessSerialNumber& inChild)
{
    // An interrupt is no failure of the child's.
    constexpr SInt32 kSignalMask = 0x7F;
    const SInt32 status = (inStatus & kSignalMask) == SIGINT ? 0 : inStatus;

    ProcessSerialNumber self {};
    PX_PROPAGATE(GetCurrentProcess(&self));
    ScopedDesc event;
    PX_PROPAGATE(CreateCoreOv(kOvApplicationDied, self, &event));
    PX_PROPAGATE(OvPutParamPtr(&event, keyErrorNumber, typeSInt32, &status, sizeof(status)));
    PX_PROPAGATE(OvPutParamPtr(&event, keyProcessSerialNumber, typeProcessSerialNumber, &inChild, sizeof(inChild)));
    ScopedDesc reply;
    return OvSendMessage(&event, &reply, kOvNoReply, kOvDefaultTimeout);
}

void HandleProcessNotification(const DwSEventRecord& inRecord)
{
    TSMHandleDwNotification(&inRecord);
    const DwSProcessData& data = inRecord.data.process;
    switch (data.notifyCode) {
    case kTPSNotifyChildDied: PX_VERIFY(SendChildDiedEvent(data.status, { data.targetHiPSN, data.targetLoPSN })); break;
    case kTPSNotifyLostKeyFocus: KeyFocusRemoved(true); break;
    case kTPSNotifyKeyFocusTaken:
        KeyFocusRemoved(false);
        if (PlexkitIsCurrentProcessFrontProcess())
            UpdateEventMaskForModifiers(true);
        break;
    case kTPSNotifyKeyFocusReturned:
        KeyFocusReturned();
        UpdateEventMaskForModifiers(false);
        break;
    default: break;
    }
}

void NotifyClientsOfKitEvents(const DwSEventRecord& inRecord)
{
    const SInt16 subtype = inRecord.data.compound.subtype;
    if (subtype == kDwSKitWindowExposed || subtype == kDwSKitWindowMoved) {
        if (const WindowServerNotice hook = subtype == kDwSKitWindowMoved ? gWindowMovedHook : gWindowExposedHook)
            hook(&inRecord);
    } else if (const WindowRef window = GetWindowFromPlatformWindow(inRecord.window)) {
        if (subtype == kDwSKitSelectWindow)
            _RequestWindowSelection(window, inContent, 0);
        else if (subtype == kDwSKitWindowWillMove)
            HandleWindowWillMove(window);
        else if (subtype == kDwSKitWindowMoveCompleted)
            HandleWindowMoveCompleted(window);
    }
}

void EventRateTimer(EventLoopTimerRef, void*)
{
    const EventTime now = GetCurrentEventTime();
    const auto rate = now > sLastEventTime ? static_cast<float>(sNumEvents / (now - sLastEventTime)) : 0.0f;
    std::printf("Event Rate: %.2f/sec, max %.2f/sec\n", rate, sMaxRate);
    sMaxRate = std::max(sMaxRate, rate);
    sNumEvents = 0;
    sLastEventTime = now;
}

}

KyRunLoopSourceRef CreateEventLoopSource(DwSConnectionID inConnection, KyKernelPortRef* outPort)
{
    StoreIfWanted(outPort, nullptr);
    KernelPort eventPort = 0;
    PX_REQUIRE(
        DwSGetEventPort(inConnection, &eventPort) == kDwSErrorSuccess, "ServerUpButNoEventPort", KyRunLoopSourceRef {});

    KyKernelPortContext context {};
    context.info = reinterpret_cast<void*>(uintptr_t { inConnection });
    auto port = Adopted(KyKernelPortCreateWithPort(nullptr, eventPort, MessageHandler, &context, nullptr));
    PX_REQUIRE(port != NULL, "CouldntCreateKernelPort", KyRunLoopSourceRef {});

    const KyRunLoopSourceRef source = KyKernelPortCreateRunLoopSource(nullptr, port, 0);
    if (source != nullptr && outPort != nullptr)
        *outPort = port.Leak();
    return source;
}

bool BindDwSToRunLoop()
{
    if (GetApplicationIsDaemon())
        return false;
    // The server is in the process, so a port or a source that it cannot give is one that memory was too short for:
    // the start-up binds at its next try.
    const KyKernelPortRef serverPort = DwWindowServerKyKernelPort();
    if (serverPort == nullptr)
        throw std::bad_alloc();
    const KyRunLoopSourceRef eventSource = GetEventLoopSource();
    if (!PX_CHECK(eventSource != NULL, "CantGetEventSource"))
        throw std::bad_alloc();

    for (const KyStringRef mode : { kKyRunLoopDefaultMode, KYSTR("EventOnlyMode"), WindowFlushRunLoopMode() }) {
        KyRunLoopAddSource(GetMainRunLoop(), eventSource, mode);
        if (!KyRunLoopContainsSource(GetMainRunLoop(), eventSource, mode))
            throw std::bad_alloc();
    }
    KyRunLoopWakeUp(GetMainRunLoop());
    KyKernelPortSetInvalidationCallBack(serverPort, HandleServerDied);
    SetMouseCoalescingEnabled(true, nullptr);
    return true;
}

void _PlexkitAddEventSourceToMode(KyStringRef inMode)
try {
    if (const KyRunLoopSourceRef source = GetEventLoopSource())
        KyRunLoopAddSource(GetMainRunLoop(), source, inMode);
}
PX_CATCH()

void _PlexkitRemoveEventSourceFromMode(KyStringRef inMode)
try {
    if (const KyRunLoopSourceRef source = GetEventLoopSource())
        KyRunLoopRemoveSource(GetMainRunLoop(), source, inMode);
}
PX_CATCH()

Boolean PullEventsFromWindowServerOnConnection(DwSConnectionID inConnection, bool inMonitored)
{
    bool gotAny = false;
    DwSEventRecord record;
    while (DwSGetNextEventRecord(inConnection, &record, sizeof(record)) == kDwSErrorSuccess) {
        gotAny = true;
        if (record.type == kDwSEventNull)
            break;
        ++sNumEvents;
        if (record.type == kDwSEventAppNotification)
            HandleProcessNotification(record);
        else if (record.type == kDwSEventKitDefined)
            NotifyClientsOfKitEvents(record);
        ConvertPlatformEventRecordAndPostWithOptions(&record, kEventPriorityStandard, false, inMonitored);
    }
    return gotAny;
}

Boolean PullEventsFromWindowServer()
{
    return PullEventsFromWindowServerOnConnection(GetDwSConnectionID(), false);
}

void SetWindowExposedHook(WindowServerNotice inHook)
{
    gWindowExposedHook = inHook;
}

void SetWindowMovedHook(WindowServerNotice inHook)
{
    gWindowMovedHook = inHook;
}

void SyncPlatformEventMask()
{
    DwSSetBackgroundEventMask(GetDwSConnectionID(), GetCurrentEventMask() | sModifierMask);
}

void UpdateEventMaskForModifiers(bool inNeedModifiers)
{
    constexpr DwSEventMask kModifiersBit = DwSEventMaskBit(kDwSEventFlagsChanged);
    DwSEventMask mask = 0;
    DwSGetBackgroundEventMask(GetDwSConnectionID(), &mask);
    sModifierMask = inNeedModifiers ? kModifiersBit : 0;
    DwSSetBackgroundEventMask(GetDwSConnectionID(), (mask & ~kModifiersBit) | sModifierMask | GetCurrentEventMask());
}

void StartEventRateMeter()
{
    constexpr EventTimerInterval kPeriod = 1.0;
    InstallEventLoopTimer(GetMainEventLoop(), 0, kPeriod, EventRateTimer, nullptr, nullptr);
    sNumEvents = 0;
    sLastEventTime = GetCurrentEventTime();
}
