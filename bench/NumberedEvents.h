// Events that carry one integer, and the application's handler for them.
#pragma once

#include "Workload.h"

// Post wraps a number in an event and puts it on the main queue; Deliver takes events off and
// sends them to the application's target, where Handle unpacks the number and calls the function
// given at construction. Deliver belongs on the main thread, as that is whose queue Post fills.
class NumberReceiver {
public:
    explicit NumberReceiver(std::function<void(SInt32)> inReceived)
        : fReceived(std::move(inReceived))
    {
        Require(InstallEventHandler(fTarget, Handle, 1, &kType, this, nullptr) == noErr, "no handler");
    }

    /// From any thread.
    static void Post(SInt32 inNumber)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, kType.eventClass, kType.eventKind, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typeSInt32, sizeof(inNumber), &inNumber);
        PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
        ReleaseEvent(event);
    }

    /// Takes and sends events until none comes in time, or the loop is quit.
    void Deliver(EventTimeout inTimeout) const
    {
        // No type filter, so other events are taken and sent too. The timeout applies to each
        // wait, not to the whole loop, and each event taken is ours to release.
        for (EventRef event = nullptr; ReceiveNextEvent(0, nullptr, inTimeout, true, &event) == noErr;) {
            SendEventToEventTarget(event, fTarget);
            ReleaseEvent(event);
        }
    }

private:
    static constexpr EventTypeSpec kType { 'bnch', 1 };

    static OSStatus Handle(EventHandlerCallRef, EventRef inEvent, void* inReceiver)
    {
        SInt32 number = 0;
        GetEventParameter(inEvent, kEventParamDirectObject, typeSInt32, nullptr, sizeof(number), nullptr, &number);
        static_cast<NumberReceiver*>(inReceiver)->fReceived(number);
        return noErr;
    }

    const EventTargetRef fTarget = GetApplicationEventTarget();
    const std::function<void(SInt32)> fReceived;
};
