// Turning each record of the window server into an event of the main queue; keys, tablets and modifier flags.

#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Server/ServerInternal.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>

namespace {

/// Set on the events of records that were made up and not read from a device.
constexpr EventAttributes kEventAttributeSynthesized = 1u << 4;

// Read in both directions, by DwSFlagsToEventModifiers and EventModifiersToDwSFlags, so a row
// added here changes both. A flag without a row is lost in the conversion.
constexpr std::pair<DwSEventFlags, UInt32> kModifierMappings[] = {
    { kDwSFlagCapsLock, alphaLock },
    { kDwSFlagShift, shiftKey },
    { kDwSFlagControl, controlKey },
    { kDwSFlagOption, optionKey },
    { kDwSFlagCommand, cmdKey },
    { kDwSFlagNumericPad, kEventKeyModifierNumLockMask },
    { kDwSFlagFunction, kEventKeyModifierFnMask },
};

// Makes the raw event for a key or for a change of the modifiers. The lambda holds what the kinds
// share: the record's time, its modifiers and the place for the result.
OSStatus CreateKeyEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    const DwSKeyData& key = inRecord.data.key;
    const auto create = [&](UInt32 inKind, UInt32 inCharacter, UInt32 inKeyCode) {
        return CreateKeyboardEvent(
            inKind, TimeOfRecord(inRecord), inCharacter, inKeyCode, GetKivModifiers(&inRecord), outEvent);
    };
    LMSetKbdType(static_cast<UInt8>(key.keyboardType));
    // A change of the modifiers has no character or key code, hence the zeros, and it returns
    // before the keyboard type and the layout are noted.
    if (inRecord.type == kDwSEventFlagsChanged)
        return create(kEventRawKeyModifiersChanged, 0, 0);

    // Only a key-up passes on the record's character; a press passes 0. A repeat of 0 makes
    // kEventRawKeyDown, and 1 or more makes kEventRawKeyRepeat.
    if (inRecord.type == kDwSEventKeyUp)
        PX_PROPAGATE(create(kEventRawKeyUp, key.charCode, key.keyCode));
    else
        PX_PROPAGATE(create(key.repeat > 0 ? kEventRawKeyRepeat : kEventRawKeyDown, 0, key.keyCode));
    SetParam(*outEvent, kEventParamKeyboardType, key.keyboardType);
    NoteHostKeyboardLayoutOfKey(*outEvent);
    return noErr;
}

// The one test, isPoint, picks the event's kind and, through SetTabletRecord, the part of the
// tablet data that is read, so the two can't disagree.
OSStatus CreateTabletEvent(const DwSEventRecord& inRecord, EventRef* outEvent)
{
    const bool isPoint = inRecord.type == kDwSEventTabletPoint;
    PX_PROPAGATE(CreateEvent(nullptr, kEventClassTablet, isPoint ? kEventTabletPoint : kEventTabletProximity,
        TimeOfRecord(inRecord), kEventAttributeUserEvent, outEvent));
    return SetTabletRecord(*outEvent, isPoint, inRecord.data.tablet);
}

// Doesn't touch outEvent for a record type without a converter, and still returns noErr;
// ConvertPlatformEventRecordAndPostWithOptions then falls back on a generic event.
OSStatus CreateSpecificEvent(DwSEventRecord& ioRecord, bool inMonitored, EventRef* outEvent)
{
    constexpr DwSEventMask kButtonRecords = kDwSAnyMouseDownMask | kDwSAnyMouseUpMask | kDwSAnyMouseDraggedMask;
    // The upper bound is tested first, so the mask bit is never formed for a type beyond the
    // button records.
    if (ioRecord.type <= kDwSEventOtherMouseDragged && (DwSEventMaskBit(ioRecord.type) & kButtonRecords))
        return CreateMouseButtonEventFromDwEvent(ioRecord, outEvent);

    switch (ioRecord.type) {
    case kDwSEventMouseMoved: return CreateMouseMovedEvent(ioRecord, outEvent);
    case kDwSEventMouseEntered:
    case kDwSEventMouseExited: return CreateCrossingEvent(ioRecord, outEvent);
    case kDwSEventScrollWheel: return CreateWheelEvent(ioRecord, inMonitored, outEvent);
    case kDwSEventKeyDown:
    case kDwSEventKeyUp:
    case kDwSEventFlagsChanged: return CreateKeyEvent(ioRecord, outEvent);
    case kDwSEventKitDefined:
    case kDwSEventAppSuspend:
    case kDwSEventAppResume: return CreateActivationEvent(ioRecord, outEvent);
    case kDwSEventSystemDefined: return CreateSystemDefinedEvent(ioRecord, outEvent);
    case kDwSEventAppNotification: return CreateDwSNotificationEvent(&ioRecord, outEvent);
    case kDwSEventTabletPoint:
    case kDwSEventTabletProximity: return CreateTabletEvent(ioRecord, outEvent);
    default: return noErr;
    }
}

}

// Converts and marks one record, then merges or posts the event. The marks come first, so the
// event already has them when it reaches CoalesceMouseEvent or the queue.
void ConvertPlatformEventRecordAndPostWithOptions(
    const DwSEventRecord* inEvent, EventPriority inPriority, bool inSignal, bool inMonitored)
{
    if (inMonitored && inEvent->connection == GetDwSConnectionID())
        return;

    // Converters may write to the record, and the caller's is const. From here on the copy counts:
    // its flags are tested below, and it is what the event carries.
    DwSEventRecord record = *inEvent;
    Ref<EventRef> event;
    const OSStatus status = CreateSpecificEvent(record, inMonitored, event.Out());
    // An event that comes with an error is dropped, and Ref releases it. Without an event the
    // status doesn't matter: an error and noErr both lead to the generic event below.
    if (event != nullptr && status != noErr)
        return;
    if (event != nullptr)
        SetEventPlatformEvent(event, &record);
    else
        event = Adopted(CreatePlatformEvent(&record));
    if (event == nullptr)
        return;

    if (inMonitored)
        ChangeEventAttributes(event, kEventAttributeMonitored, 0);
    if (record.flags & kDwSFlagSynthesized)
        ChangeEventAttributes(event, kEventAttributeSynthesized, 0);

    // A merged event isn't posted, and this path leaves the idle timers alone; the loop's
    // observers are told instead.
    if (GetEventClass(event) == kEventClassMouse && CoalesceMouseEvent(event)) {
        _NotifyEventLoopObservers(kEventLoopObserveEventCoalesced, event);
        return;
    }
    if (IsUserInputEvent(event))
        _ResetAllIdleTimers();
    PostEventToQueueInternal(GetMainEventQueue(), event, inPriority, inSignal);
}

void ConvertPlatformEventRecordAndPost(const DwSEventRecord* inEvent, EventPriority inPriority, Boolean inSignal)
try {
    PX_REQUIRE(inEvent != NULL, nullptr);
    ConvertPlatformEventRecordAndPostWithOptions(inEvent, inPriority, inSignal, false);
}
PX_CATCH()

EventRef CreatePlatformEvent(const DwSEventRecord* inRecord)
{
    EventRef event = nullptr;
    // The kind is the record's own type number, and with attributes of 0 the event isn't marked as
    // a user event.
    if (CreateEvent(nullptr, kEventClassWindowServer, inRecord->type, TimeOfRecord(*inRecord), 0, &event) != noErr)
        return nullptr;
    SetEventPlatformEvent(event, inRecord);
    return event;
}

OSStatus SetTabletRecord(EventRef ioEvent, bool inIsPoint, const DwSTabletData& inData)
{
    return inIsPoint ? SetParam(ioEvent, kEventParamTabletPointRec, typeTabletPointRec, inData.point)
                     : SetParam(ioEvent, kEventParamTabletProximityRec, typeTabletProximityRec, inData.proximity);
}

UInt32 DwSFlagsToEventModifiers(DwSEventFlags inFlags)
{
    UInt32 modifiers = 0;
    // The & binds tighter than the ?:, so each row tests its flag and adds its modifier: shift
    // with command gives shiftKey | cmdKey.
    for (const auto& [flag, modifier] : kModifierMappings)
        modifiers |= inFlags & flag ? modifier : 0;
    return modifiers;
}

DwSEventFlags EventModifiersToDwSFlags(UInt32 inModifiers)
{
    // Modifiers outside this mask yield no flag, even where the table has a row for them. Caps
    // lock is added by name to be sure of passing.
    const UInt32 keys = inModifiers & (kSignificantModifiers | alphaLock);
    DwSEventFlags flags = 0;
    for (const auto& [flag, modifier] : kModifierMappings)
        flags |= keys & modifier ? flag : 0;
    return flags;
}

UInt32 GetKivModifiers(const DwSEventRecord* inRecord)
{
    // Only a left or right press can add activeFlag, and only when it carries
    // kDwSFlagActivatingClick; other buttons and releases never do.
    const bool isPress = inRecord->type == kDwSEventLeftMouseDown || inRecord->type == kDwSEventRightMouseDown;
    const bool activated = isPress && (inRecord->flags & kDwSFlagActivatingClick);
    return DwSFlagsToEventModifiers(inRecord->flags) | (activated ? +activeFlag : 0);
}

bool WithdrawEvent(EventRef inEvent)
{
    return inEvent != nullptr && IsEventInQueue(GetMainEventQueue(), inEvent)
        && RemoveEventFromQueue(GetMainEventQueue(), inEvent) == noErr;
}

bool CancelCrossing(EventRef inOther)
{
    if (inOther == nullptr || !IsEventInQueue(GetMainEventQueue(), inOther))
        return false;
    // Besides the queue's reference, the area or region that reuses the event keeps one of its own.
    PX_CHECK(GetEventRetainCount(inOther) > 1);
    // Removal gives up the queue's reference: from a count of 2, the keeper's one is left, and the
    // event can be renewed later.
    return RemoveEventFromQueue(GetMainEventQueue(), inOther) == noErr;
}

void RenewEvent(EventRef ioEvent, EventTime inTime)
{
    // The event may still wait from its last posting, so it leaves the queue before its time
    // changes. Not being there is no failure, so the result is ignored.
    WithdrawEvent(ioEvent);
    ChangeEventAttributes(ioEvent, 0, kEventAttributeOffered);
    PX_VERIFY(SetEventTime(ioEvent, inTime));
}
