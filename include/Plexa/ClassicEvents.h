// The classic interface: fixed event records, taken from the main queue by mask.
#pragma once

#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>

PX_BEGIN_C

typedef UInt16 EventKind;
enum PX_TYPED(EventKind) {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    activateEvt = 8,
    osEvt = 15,
    kHighLevelEvent = 23,
};

typedef UInt16 EventMask;
enum PX_TYPED(EventMask) {
    mDownMask = 1 << mouseDown,
    mUpMask = 1 << mouseUp,
    keyDownMask = 1 << keyDown,
    keyUpMask = 1 << keyUp,
    autoKeyMask = 1 << autoKey,
    updateMask = 1 << updateEvt,
    activMask = 1 << activateEvt,
    highLevelEventMask = 1 << 10,
    osMask = 1 << osEvt,
    everyEvent = 0xFFFF,
};

/// The fields of a record's message: a key event's two codes, and an operating-system event's high byte.
enum PX_TYPED(UInt32) {
    charCodeMask = 0x00FF,
    keyCodeMask = 0xFF00,
    kKeyCodeShift = 8,
    kOSMessageShift = 24,
    suspendResumeMessage = 0x01,
    mouseMovedMessage = 0xFA,
    resumeFlag = 1 << 0,
};

typedef struct EventRecord {
    EventKind what;
    uintptr_t message; ///< Wide enough for the window of an update or activate event.
    UInt32 when;       ///< In ticks.
    Point where;       ///< In global coordinates.
    EventModifiers modifiers;
} EventRecord;

/// Waits up to so many ticks for an event in the mask that no handler takes. With a region, the mouse being
/// outside it gives one mouse-moved event. False, with a null event, when nothing came.
PLEXA_EXPORT Boolean WaitNextEvent(EventMask inMask, EventRecord* outEvent, UInt32 inSleep, RgnHandle inMouseRgn);

/// As WaitNextEvent, without waiting.
PLEXA_EXPORT Boolean GetNextEvent(EventMask inMask, EventRecord* outEvent);

/// Looks at the next event in the mask, without taking it and without running handlers.
PLEXA_EXPORT Boolean EventAvail(EventMask inMask, EventRecord* outEvent);

/// Fills a classic record from an event; false when the event has no classic form.
PLEXA_EXPORT Boolean ConvertEventRefToEventRecord(EventRef inEvent, EventRecord* outEvent);

/// Whether the event's classic form is in the mask.
PLEXA_EXPORT Boolean IsEventInMask(EventRef inEvent, EventMask inMask);

/// Posts a mouse-down, mouse-up, key-down or key-up event; paramErr for any other code.
PLEXA_EXPORT OSErr PostEvent(EventKind inKind, UInt32 inMessage);

/// Removes mouse and key events in the mask, up to the first one in the stop mask.
PLEXA_EXPORT void FlushEvents(EventMask inMask, EventMask inStopMask);

/// Whether the button is down and no click or release is waiting.
PLEXA_EXPORT Boolean StillDown(void);

/// As StillDown; when it answers false, the waiting release is removed.
PLEXA_EXPORT Boolean WaitMouseUp(void);

/// Accepted for older applications. The system event mask has no effect.
PLEXA_EXPORT void SetEventMask(EventMask inMask);

/// Translates a key code (modifier byte, key-up bit, virtual key) through a layout's 'KCHR' data, or through the
/// current layout's for NULL. The caller keeps the dead-key state between calls, starting at 0.
/// The low half of the result is the character; the high half, unless 0, is one to be used before it.
/// The data is walked by its own counts. Data in a handle (a resource's, say) is checked against the handle's size
/// first, and gives 0 for every key when it is not whole; any other pointer must hold whole 'KCHR' data: the version,
/// the 256-byte modifier table, the table count, that many 128-byte tables, and the dead-key records that its count
/// names, each with the completors that its own count names.
PLEXA_EXPORT UInt32 KeyTranslate(const void* inTransData, UInt16 inKeyCode, UInt32* ioState);

/// As KeyTranslate, for a given keyboard type and with a given 'itlk' remapping table, or none. The table must hold
/// the remapping items that its count names.
PLEXA_EXPORT UInt32 KeyTranslateWithKeyboardType(
    const void* inTransData, UInt16 inKeyCode, UInt32* ioState, UInt32 inKeyboardType, const void* inItlkData);

PX_END_C
