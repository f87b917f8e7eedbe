// The events of the records that concern the whole application: activation, system signals and process notifications.

#include "Events/Application/ApplicationInternal.h"
#include "Events/Application/PxApplication.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Menus/Source/MenuCaches.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Tracking/LiveResizeTest.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSOrdering.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/Processes.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/HotKeys.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/SystemUIMode.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/Windows.h>

namespace {

// One of each, so that they never pile up in the queue.
EventRef sActivate = nullptr;
// Made when first needed and renewed after that. This reference stays here, and callers are given
// a retained one of their own.
EventRef sDeactivate = nullptr;
// Set by ForceActivate once its own activation is in the queue, and used up by the next record
// that CreateActivationEvent acts on.
bool sIgnoreNextActivate = false;
// While this is true, BlockActivate leaves the activation to others. When it is false, a click can
// force the activation at once.
bool sDeferredActivateEnabled = true;

void CancelPendingEvent(EventRef inEvent)
{
    // The event is marked as ignored only for the length of the withdrawal. The mark has to be
    // taken back afterwards, or it would outlast this call.
    SetAppEventToIgnore(inEvent);
    WithdrawEvent(inEvent);
    SetAppEventToIgnore(nullptr);
}

OSStatus RenewActivationEvent(const DwSEventRecord& inRecord, bool inActivates, UInt32 inFlags, EventRef* outEvent)
{
    // A reference to the static itself, so that an event created below is stored there and found
    // again the next time.
    EventRef& event = inActivates ? sActivate : sDeactivate;
    if (event != nullptr)
        RenewEvent(event, TimeOfRecord(inRecord));
    else
        PX_PROPAGATE(CreateApplicationEvent(
            inActivates ? kEventAppActivated : kEventAppDeactivated, TimeOfRecord(inRecord), &event));

    *outEvent = RetainEvent(event);
    // A renewed event may still hold the attributes of an earlier record. A kit-defined record has
    // none to offer, so the old ones are removed instead of being passed off as new.
    if (inRecord.type != kDwSEventKitDefined)
        SetParam(event, kEventParamAttributes, inFlags);
    else
        RemoveEventParameter(event, kEventParamAttributes);
    return SetParam(event, kEventParamWindowRef, GetWindowRefFromNativeWindow(inRecord.window));
}

OSStatus HandleHotKeyPress(EventHotKeyRef inHotKey, EventRef* outEvent)
{
    // The order matters: the resize test and the key focus hot keys are used up here, and only a
    // remaining valid hot key becomes an event. In the other cases noErr comes back without an
    // event.
    if (IsLiveResizeTestHotKey(inHotKey))
        TestLiveResizePerformance();
    else if (!HandleKeyFocusHotKey(inHotKey) && IsValidHotKey(inHotKey))
        return CreateHotKeyEvent(inHotKey, kEventHotKeyPressed, outEvent);
    return noErr;
}

OSStatus CreateProcessEvent(UInt32 inKind, EventTime inTime, const ProcessSerialNumber& inProcess, EventRef* outEvent)
{
    PX_PROPAGATE(CreateApplicationEvent(inKind, inTime, outEvent));
    return SetParam(*outEvent, kEventParamProcessID, inProcess);
}

OSStatus CreateServiceRequestEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    TPSServiceRequest request {};
    PX_PROPAGATE(TPSDequeueServiceReq(&request));
    // A request of another kind is no error, it just makes no event.
    if (request.kind != kTPSServiceRequestHide && request.kind != kTPSServiceRequestShow)
        return noErr;

    // Inside the lambda PX_PROPAGATE leaves only the lambda, so a failure at any of the three
    // steps arrives below as one status and can be answered.
    const OSStatus status = [&] {
        PX_PROPAGATE(CreateApplicationEvent(
            request.kind == kTPSServiceRequestHide ? kEventAppHide : kEventAppShow, TimeOfRecord(inRecord), outEvent));
        PX_PROPAGATE(SetParam(*outEvent, kEventParamWindowRef, GetWindowRefFromNativeWindow(inRecord.window)));
        return SetParam(*outEvent, kEventParamServiceRequest, typeServiceRequest, request);
    }();
    // The request was already taken from its queue, so a failure has to be reported back under its
    // id. On success the request travels in the event and is not completed here.
    if (status != noErr)
        TPSCompleteServiceReq(request.id, eventNotHandledErr);
    return status;
}

OSStatus CreateUIModeEventIfChanged(const DwSProcessData& inData, EventTime inTime, EventRef* outEvent)
{
    // The mode from misc1 is the one that is sent, and misc2 serves only for comparison.
    // Attributes can change without changing the mode, and then there is no event.
    const UInt32 mode = _SystemUIModeFromProcessAttributes(inData.misc1);
    return mode != _SystemUIModeFromProcessAttributes(inData.misc2)
        ? CreateSystemUIModeChangedEvent(inTime, mode, outEvent)
        : noErr;
}

OSStatus CreateForcedActivationEvent(WindowRef inWindow, EventRef inMouseEvent, Ref<EventRef>& outEvent)
{
    // The activation is made from a copy of the click, and the window argument is not used on this
    // path. A copy that cannot be made is answered with memFullErr.
    if (inMouseEvent != nullptr) {
        outEvent = Adopted(CopyEventAs(nullptr, inMouseEvent, kEventClassApplication, kEventAppActivated));
        // Adds the attribute that sends the event to all handlers and clears none.
        return outEvent != nullptr ? ChangeEventAttributes(outEvent, kEventAttributeSendToAllHandlers, 0) : memFullErr;
    }
    PX_PROPAGATE(CreateApplicationEvent(kEventAppActivated, 0, outEvent.Out()));
    return inWindow != nullptr ? SetParam(outEvent, kEventParamWindowRef, inWindow) : noErr;
}

}

OSStatus CreateActivationEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    const SInt16 subtype = inRecord.data.compound.subtype;
    const bool isKitDefined = inRecord.type == kDwSEventKitDefined;
    // Other kit-defined records leave before any state is touched, so they neither withdraw a
    // pending event nor use up sIgnoreNextActivate.
    if (isKitDefined && subtype != kDwSKitApplicationActivated && subtype != kDwSKitApplicationDeactivated)
        return noErr;
    // In a kit-defined record the subtype gives the direction. In any other record the type does,
    // and whatever is not a resume counts as a deactivation.
    const bool activates = isKitDefined ? subtype == kDwSKitApplicationActivated : inRecord.type == kDwSEventAppResume;
    // The subtype is signed, and the step through UInt16 keeps its sign from spreading into the
    // upper half: -32768 becomes 0x00008000 and not 0xFFFF8000.
    const UInt32 flags = isKitDefined ? 0 : static_cast<UInt16>(subtype);

    // An activation withdraws a deactivation that is still waiting. The reverse happens only with
    // the flag for giving up the menu bar, so a kit-defined deactivation, whose flags are 0,
    // leaves a waiting activation alone.
    if (activates)
        CancelPendingEvent(sDeactivate);
    else if (flags & kActivationGivesUpMenuBar)
        CancelPendingEvent(sActivate);
    // After ForceActivate the event is already queued, so this record makes none. The state
    // changes below still have to take place.
    const OSStatus status =
        activates && sIgnoreNextActivate ? noErr : RenewActivationEvent(inRecord, activates, flags, outEvent);

    // Buttons and modifiers may have changed while another application was active, so what was
    // remembered of them is dropped on the way back in.
    if (activates) {
        InvalidateMouseButtonStates();
        InvalidateCurrentButtonAndModifiersState();
    } else {
        UpdateEventMaskForModifiers(false);
    }
    // Distributed notifications are held up while the application is inactive and resume with its
    // activation.
    KyNotificationCenterSetSuspended(KyNotificationCenterGetDistributedCenter(), !activates);
    // Cleared after a deactivation too, so that a leftover mark cannot swallow a later, genuine
    // activation.
    sIgnoreNextActivate = false;
    return status;
}

OSStatus CreateSystemDefinedEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    // The value is read as a hot key before the subtype is known, but only the two hot key cases
    // use it.
    const auto hotKey = static_cast<EventHotKeyRef>(inRecord.data.compound.value);
    switch (inRecord.data.compound.subtype) {
    case kDwSSystemPowerOff: return CreatePowerOffEvent(GetKivModifiers(&inRecord), outEvent);
    case kDwSSystemDisplaysAsleep: return NewEvent(kEventClassSystem, kEventSystemDisplaysAsleep).HandOver(outEvent);
    case kDwSSystemDisplaysAwake: return NewEvent(kEventClassSystem, kEventSystemDisplaysAwake).HandOver(outEvent);
    case kDwSSystemHotKeyPressed: return HandleHotKeyPress(hotKey, outEvent);
    case kDwSSystemHotKeyReleased:
        // A release can arrive after its hot key has become invalid, and then it is dropped
        // without an error.
        return IsValidHotKey(hotKey) ? CreateHotKeyEvent(hotKey, kEventHotKeyReleased, outEvent) : noErr;
    case kDwSSystemDeviceParametersChanged:
        // The remembered mouse and keyboard settings are dropped, and the application gets no
        // event for it.
        FlushDoubleClickParameters();
        FlushKeyboardParameters();
        return noErr;
    case kDwSSystemHostKeyboardChanged:
        DwSTakeHostKeyboardLayout();
        UseHostKeyboardLayout();
        return noErr;
    default: return noErr;
    }
}

OSStatus CreateDwSNotificationEvent(const DwSEventRecord* inRecord, EventRef* outEvent)
{
    *outEvent = nullptr;
    const DwSProcessData& data = inRecord->data.process;
    const ProcessSerialNumber process { data.targetHiPSN, data.targetLoPSN };
    // When an asynchronous launch has finished, the record's time field holds a status instead, so
    // that case must not use this value.
    const EventTime time = TimeOfRecord(*inRecord);
    // Cases that only bring the process's own state up to date return noErr with the null event
    // stored above, so callers have to test the event as well as the status.
    switch (data.notifyCode) {
    case kTPSNotifyFrontSwitched: return CreateProcessEvent(kEventAppFrontSwitched, time, process, outEvent);
    case kTPSNotifyLaunched: return CreateProcessEvent(kEventAppLaunched, time, process, outEvent);
    case kTPSNotifyTerminated: return CreateProcessEvent(kEventAppTerminated, time, process, outEvent);
    case kTPSNotifyAsyncLaunchFinished:
        // The server borrows two fields of the record for the launch's status and reference constant.
        return CreateApplicationAsyncLaunchEvent(static_cast<OSStatus>(inRecord->time), &process,
            reinterpret_cast<void*>(uintptr_t { inRecord->window }), outEvent);
    case kTPSNotifyServiceRequest: return CreateServiceRequestEvent(*inRecord, outEvent);
    case kTPSNotifyBecameForeground:
        // The notice may concern another process, so the process it names is compared with this
        // one first.
        if (PlexkitIsCurrentProcess(&process))
            PlexkitCurrentProcessBecomingFGCapable();
        return noErr;
    case kTPSNotifyNameChanged:
        if (PlexkitIsCurrentProcess(&process)) {
            // The name has to change first, because the menu bar is then measured anew and marked
            // for redrawing on the strength of it.
            CurrentAppNameChanged();
            CalcMenuBar();
            InvalMenuBar();
        }
        return noErr;
    case kTPSNotifyAttributesChanged:
        // Changed attributes matter for the UI mode only when they belong to the front process.
        return PlexkitIsFrontProcess(&process) ? CreateUIModeEventIfChanged(data, time, outEvent) : noErr;
    case kTPSNotifyFrontUIModeChanged:
        // Here the mode comes from the attributes field and is sent without a comparison, unlike
        // in the case above.
        return CreateSystemUIModeChangedEvent(time, _SystemUIModeFromProcessAttributes(data.attributes), outEvent);
    default: return noErr;
    }
}

void BlockActivate(SInt16 inEventNum, EventRef inEvent, WindowRef inWindow)
{
    DwSBlockWindowOrdering(GetDwSConnectionID(), inEventNum);
    // The window ordering is blocked in any case. The forced activation follows only when deferral
    // is off and another process is in front.
    if (!sDeferredActivateEnabled && !PlexkitIsCurrentProcessFrontProcess())
        ForceActivate(inWindow, inEvent);
}

OSStatus ForceActivate(WindowRef inWindowHit, EventRef inMouseEvent)
{
    // A failure to become the front process is reported, but the events below are still made.
    PX_VERIFY(TPSSetFrontProcess(&kThisProcess));
    Ref<EventRef> activated;
    PX_PROPAGATE(CreateForcedActivationEvent(inWindowHit, inMouseEvent, activated));

    // The server's own record of this activation follows, and must not make a second event.
    const EventQueueRef queue = GetMainEventQueue();
    // The mark is set only if the event really got into the queue. Otherwise the server's record
    // has to make the activation event, and must not be ignored.
    if (PostEventToQueue(queue, activated, kEventPriorityHigh) == noErr)
        sIgnoreNextActivate = true;

    // The click is posted again as a copy, after the activation and with the same priority. The
    // copy keeps the mark below off the caller's event. Without a mouse event, or if the copy
    // fails, there is no click to post.
    if (const auto click = Adopted(inMouseEvent != nullptr ? CopyEvent(inMouseEvent) : nullptr)) {
        SetParam(click, kEventParamMouseForcedActivation, true);
        PostEventToQueue(queue, click, kEventPriorityHigh);
    }
    ResetEventQueueIterators(queue);
    // Only a failure to make the activation event reaches the caller. A failure to post either
    // event does not change this result.
    return noErr;
}

Boolean _GetDeferredActivateEnabled()
{
    return sDeferredActivateEnabled;
}

void _SetDeferredActivateEnabled(Boolean inEnabled)
{
    // Has its effect from the next call of BlockActivate. An activation already in the queue is
    // not touched.
    sDeferredActivateEnabled = inEnabled;
}
