// The document is activated again when the application comes to the front: a quarter of a second after the
// application's activation, or at once after its first window's, whichever comes first. Also the queries about
// the active document.

#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/Report.h"

#include <Platform/KyRunLoop.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/WindowEvents.h>

namespace {

constexpr EventTimerInterval kApplicationActivationDelay = 0.25;
constexpr EventTimerInterval kDormant = -1.0;

EventLoopTimerRef sActivateTSMDocument_Timer = nullptr;
EventLoopTimerRef sActivateTSMDocument_AfterWindowActivate_Timer = nullptr;
bool sWindowActivatedObserverInstalled = false;

OSStatus CallMyActivateTSMDocument()
{
    if (gActiveDocID != nullptr)
        return MyActivateTSMDocument(gActiveDocID);
    if (gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    return MyActivateTSMDocument(gDefaultDocID);
}

void ActivateTSMDocument_TimerHandler(EventLoopTimerRef, void*)
{
    if (IsTSMFrontProcess())
        PX_VERIFY(CallMyActivateTSMDocument(), "ActivateTSMDocument_TimerHandler");
}

void Arm(EventLoopTimerRef& ioTimer, EventTimerInterval inDelay)
{
    if (ioTimer == nullptr
        && InstallEventLoopTimerInMode(GetCurrentEventLoop(), kKyRunLoopCommonModes, kDormant, 0,
               ActivateTSMDocument_TimerHandler, nullptr, &ioTimer)
            != noErr) {
        PX_REPORT("err == noErr", "InstallActivateTSMDocument_Timer", paramErr);
        return;
    }
    SetEventLoopTimerNextFireTime(ioTimer, inDelay);
}

void Remove(EventLoopTimerRef& ioTimer)
{
    if (ioTimer != nullptr)
        RemoveEventLoopTimer(ioTimer);
    ioTimer = nullptr;
}

void WindowActivated_EventObserver(EventLoopObserverTime, EventRef inEvent, void*);

void RemoveWindowActivated_Observer()
{
    if (sWindowActivatedObserverInstalled)
        _RemoveEventLoopObserver(WindowActivated_EventObserver);
    sWindowActivatedObserverInstalled = false;
}

void WindowActivated_EventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) != kEventClassWindow || GetEventKind(inEvent) != kEventWindowActivated)
        return;
    RemoveWindowActivated_Observer();
    Remove(sActivateTSMDocument_Timer);
    Arm(sActivateTSMDocument_AfterWindowActivate_Timer, 0);
}

}

void InstallActivateTSMDocument_Timer()
{
    Arm(sActivateTSMDocument_Timer, kApplicationActivationDelay);
}

void RemoveActivationTimersAndObserver()
{
    RemoveWindowActivated_Observer();
    Remove(sActivateTSMDocument_Timer);
    Remove(sActivateTSMDocument_AfterWindowActivate_Timer);
}

OSStatus TSMHandleAppActivatedEvent()
{
    SetTSMContextActiveState(true);
    InstallActivateTSMDocument_Timer();
    if (!sWindowActivatedObserverInstalled
        && _InstallEventLoopObserver(WindowActivated_EventObserver, kEventLoopObserveEventPosted, nullptr) == noErr)
        sWindowActivatedObserverInstalled = true;
    return noErr;
}

OSStatus TSMHandleAppDeactivate()
{
    SetTSMContextActiveState(false);
    RemoveActivationTimersAndObserver();
    if (gActiveDocID != nullptr && gActiveDocID == gDefaultDocID)
        MyDeactivateTSMDocument(gActiveDocID, false);
    return noErr;
}

TSMDocumentID TSMGetActiveDocument()
{
    return gActiveDocID != gDefaultDocID ? gActiveDocID : nullptr;
}

Boolean IsCurrentTSMDocumentUnicode()
{
    return gActiveDocID != nullptr && gActiveDocID != gDefaultDocID && utIsTSMDocUnicodeAware(gActiveDocID);
}

UInt32 TSMSetDeadKeyState(UInt32 inNewState)
{
    return SaveDeadKeyState(inNewState);
}
