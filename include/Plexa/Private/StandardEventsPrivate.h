// The makers of the standard classes' events. The caller releases each event; bad arguments give paramErr.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/CommandEvents.h>

PX_BEGIN_C

/// A mouse event with its global location and its modifiers.
PLEXA_EXPORT OSStatus CreateMouseEvent(
    UInt32 inKind, EventTime inWhen, PxPoint inWhere, UInt32 inKeyModifiers, EventRef* outEvent);

/// A raw key event with one 8-bit character, a virtual key code and its modifiers.
PLEXA_EXPORT OSStatus CreateKeyboardEvent(
    UInt32 inKind, EventTime inWhen, UInt32 inKeyChar, UInt32 inKeyCode, UInt32 inKeyModifiers, EventRef* outEvent);

/// Read and write a keyboard event's text and dead-key state. Counts are in bytes; a NULL buffer asks for the count.
/// Each fails with eventClassIncorrectErr for an event of another class.
PLEXA_EXPORT OSStatus GetKeyboardEventUnicodes(
    EventRef inEvent, UInt32 inUnicodeByteCount, UInt32* outUnicodeByteCount, UniChar* outUniCharBuf);
PLEXA_EXPORT OSStatus SetKeyboardEventUnicodes(
    EventRef inEvent, const UniChar* inUniCharBuf, UInt32 inUnicodeByteCount);
PLEXA_EXPORT OSStatus GetKeyboardEventKivCharCodes(
    EventRef inEvent, UInt32 inCharCodeCount, UInt32* outCharCodeCount, void* outCharCodeBuf);
PLEXA_EXPORT OSStatus SetKeyboardEventKivCharCodes(EventRef inEvent, const void* inCharCodeBuf, UInt32 inCharCodeCount);
PLEXA_EXPORT OSStatus GetKeyboardEventDeadKeyState(EventRef inEvent, UInt32* outDeadKeyState);
PLEXA_EXPORT OSStatus SetKeyboardEventDeadKeyState(EventRef inEvent, UInt32 inDeadKeyState);

/// A text input event without parameters.
PLEXA_EXPORT OSStatus CreateTextInputEvent(UInt32 inKind, EventTime inWhen, EventRef* outEvent);

/// An application event without parameters.
PLEXA_EXPORT OSStatus CreateApplicationEvent(UInt32 inKind, EventTime inWhen, EventRef* outEvent);

/// The notification that an asynchronous launch has finished.
PLEXA_EXPORT OSStatus CreateApplicationAsyncLaunchEvent(
    OSStatus inLaunchErr, const ProcessSerialNumber* inProcess, void* inLaunchRefCon, EventRef* outEvent);

/// Also records the mode as the active one, even when it fails.
PLEXA_EXPORT OSStatus CreateSystemUIModeChangedEvent(EventTime inTime, UInt32 inMode, EventRef* outEvent);

/// System events.
PLEXA_EXPORT OSStatus CreatePowerOffEvent(UInt32 inModifiers, EventRef* outEvent);
PLEXA_EXPORT OSStatus CreateSystemNotificationEvent(UInt32 inEventKind, EventRef* outEvent);

/// The event that asks for a command to be processed; no other kind is accepted.
PLEXA_EXPORT OSStatus CreateCommandEvent(
    UInt32 inKind, EventTime inWhen, const PxCommand* inCommand, EventRef* outEvent);

/// Wraps an inter-application message, given by its classic record and the library's reference to it.
PLEXA_EXPORT OSStatus CreateHighLevelEvent(const EventRecord* inRecord, UInt32 inMsgData, EventRef* outEvent);

/// Reads that reference back.
PLEXA_EXPORT OSStatus GetHighLevelEventData(EventRef inEvent, UInt32* outData);

PX_END_C
