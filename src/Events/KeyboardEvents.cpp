// The keyboard class: making its events, their typed accessors and their classic form.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/KeyboardEvents.h>

namespace {

constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventRawKeyDown),
    PX_EVENT_NAME(kEventRawKeyRepeat),
    PX_EVENT_NAME(kEventRawKeyUp),
    PX_EVENT_NAME(kEventRawKeyModifiersChanged),
    PX_EVENT_NAME(kEventHotKeyPressed),
    PX_EVENT_NAME(kEventHotKeyReleased),
};

constexpr UInt32 kValidModifiers = cmdKey | shiftKey | alphaLock | optionKey | controlKey | rightShiftKey
    | rightOptionKey | rightControlKey | kEventKeyModifierNumLockMask | kEventKeyModifierFnMask;

/// Stands in a classic record for text that an input method made.
constexpr UInt8 kSubstituteCharacter = 'a';

OSStatus CheckKeyboardEvent(EventRef inEvent, const char* inLabel)
{
    PX_REQUIRE(inEvent != NULL, inLabel, paramErr);
    return GetEventClass(inEvent) == kEventClassKeyboard ? noErr : eventClassIncorrectErr;
}

/// The event's one 8-bit character: a failed read gives its own status, and any other size eventParameterNotFoundErr.
OSStatus ReadSingleCharacter(EventRef inEvent, UInt8& outCharacter, const char* inLabel = nullptr)
{
    UInt32 size = 0;
    PX_PROPAGATE(PX_VERIFY(GetEventParameter(inEvent, kEventParamKeyKivCharCodes, typeChar, nullptr,
                               sizeof(outCharacter), &size, &outCharacter),
        inLabel));
    return size == sizeof(outCharacter) ? noErr : eventParameterNotFoundErr;
}

std::optional<UInt8> SingleCharacterOf(EventRef inEvent)
{
    UInt8 character = 0;
    return ReadSingleCharacter(inEvent, character) == noErr ? std::optional(character) : std::nullopt;
}

EventKind ClassicKindOf(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventRawKeyDown: return keyDown;
    case kEventRawKeyRepeat: return autoKey;
    case kEventRawKeyUp: return keyUp;
    default: return nullEvent;
    }
}

void FillKeyRecord(EventRef inEvent, UInt8 inCharacter, EventRecord& ioRecord)
{
    UInt32 code = 0;
    UInt32 modifiers = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyCode, code));
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, modifiers));
    ioRecord.what = ClassicKindOf(inEvent);
    ioRecord.message = code << kKeyCodeShift | inCharacter;
    ioRecord.modifiers = static_cast<EventModifiers>(modifiers);
}

}

void InitializeKeyboardEvents()
{
    PX_VERIFY_AS(RegisterStandardEventClass({ kEventClassKeyboard, kNames }), "err == 0 ");
}

void TerminateKeyboardEvents()
{
    UnregisterStandardEventClass(kEventClassKeyboard, kEvenIfMissing);
}

OSStatus CreateKeyboardEvent(
    UInt32 inKind, EventTime inWhen, UInt32 inKeyChar, UInt32 inKeyCode, UInt32 inKeyModifiers, EventRef* outEvent)
try {
    PX_REQUIRE_AS((inKeyModifiers & ~kValidModifiers) == 0, "ValidMods( keyModifiers )",
        "CreateKeyboardEvent_InvalidModifiers", paramErr);
    PX_REQUIRE_AS(inKind >= kEventRawKeyDown && inKind <= kEventRawKeyModifiersChanged, "ValidEventKind( kind )",
        "CreateKeyboardEvent_InvalidEventKind", paramErr);
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateKeyboardEvent_InvalidEventTime", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateKeyboardEvent_NullEventPtr", paramErr);

    EventAttributes attributes = kEventAttributeUserEvent | kEventAttributeFocusEvent;
    SetBits(attributes, kEventAttributeSendToAllHandlers, inKind == kEventRawKeyModifiersChanged);
    return NewEvent(kEventClassKeyboard, inKind, attributes, inWhen)
        .With(kEventParamKeyKivCharCodes, static_cast<char>(inKeyChar))
        .With(kEventParamKeyCode, inKeyCode)
        .With(kEventParamKeyModifiers, inKeyModifiers)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventKeyChar(EventRef inEvent, UInt32* outChar)
try {
    PX_REQUIRE(outChar != NULL, "GetEventKeyChar_InvalidKeyChar", paramErr);
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "GetEventKeyChar_InvalidEvent"));
    UInt8 character = 0;
    PX_PROPAGATE(ReadSingleCharacter(inEvent, character, "GetEventKeyChar_NotFound"));
    *outChar = character;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventKeyChar(EventRef inEvent, UInt32 inChar)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "SetEventKeyChar_InvalidEvent"));
    SetParam(inEvent, kEventParamKeyKivCharCodes, static_cast<char>(inChar));
    return SetParam(inEvent, kEventParamKeyUnicodes, typeUnicodeText, static_cast<UniChar>(inChar));
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventKeyCode(EventRef inEvent, UInt32* outCode)
try {
    PX_REQUIRE(inEvent != NULL, "GetEventKeyCode_InvalidEvent", paramErr);
    PX_REQUIRE(outCode != NULL, "GetEventKeyCode_InvalidKeyCode", paramErr);
    return ReadParam(inEvent, kEventParamKeyCode, *outCode);
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventKeyCode(EventRef inEvent, UInt32 inCode)
try {
    PX_REQUIRE(inEvent != NULL, "SetEventKeyCode_InvalidEvent", paramErr);
    return SetParam(inEvent, kEventParamKeyCode, inCode);
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventKeyModifiers(EventRef inEvent, UInt32* outMods)
try {
    return GetEventParameter(inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(*outMods), nullptr, outMods);
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventKeyModifiers(EventRef inEvent, UInt32 inMods)
try {
    return SetParam(inEvent, kEventParamKeyModifiers, inMods);
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventUnicodes(
    EventRef inEvent, UInt32 inUnicodeByteCount, UInt32* outUnicodeByteCount, UniChar* outUniCharBuf)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "GetKeyboardEventUniChars_InvalidEvent"));
    PX_REQUIRE(outUnicodeByteCount != NULL, "GetKeyboardEventUniChars_InvalidParams", paramErr);
    return GetEventParameter(inEvent, kEventParamKeyUnicodes, typeUnicodeText, nullptr, inUnicodeByteCount,
        outUnicodeByteCount, outUniCharBuf);
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventUnicodes(EventRef inEvent, const UniChar* inUniCharBuf, UInt32 inUnicodeByteCount)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "SetKeyboardEventUnicodes_InvalidEvent"));
    PX_REQUIRE(inUnicodeByteCount == 0 || inUniCharBuf != NULL, "SetKeyboardEventUnicodes_InvalidParams", paramErr);
    return SetEventParameter(inEvent, kEventParamKeyUnicodes, typeUnicodeText, inUnicodeByteCount, inUniCharBuf);
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventKivCharCodes(
    EventRef inEvent, UInt32 inCharCodeCount, UInt32* outCharCodeCount, void* outCharCodeBuf)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "GetKeyboardEventKivCharCodes_InvalidEvent"));
    PX_REQUIRE(outCharCodeCount != NULL, "GetKeyboardEventKivCharCodes_InvalidParams", paramErr);
    return GetEventParameter(
        inEvent, kEventParamKeyKivCharCodes, typeChar, nullptr, inCharCodeCount, outCharCodeCount, outCharCodeBuf);
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventKivCharCodes(EventRef inEvent, const void* inCharCodeBuf, UInt32 inCharCodeCount)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "SetKeyboardEventKivCharCodes_InvalidEvent"));
    return SetEventParameter(inEvent, kEventParamKeyKivCharCodes, typeChar, inCharCodeCount, inCharCodeBuf);
}
PX_CATCH(memFullErr)

OSStatus GetKeyboardEventDeadKeyState(EventRef inEvent, UInt32* outDeadKeyState)
try {
    PX_REQUIRE(outDeadKeyState != NULL, "GetKeyboardEventDeadKeyState_InvalidDeadKeyState", paramErr);
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "GetKeyboardEventDeadKeyState_InvalidEvent"));
    return ReadParam(inEvent, kEventParamDeadKeyState, *outDeadKeyState);
}
PX_CATCH(memFullErr)

OSStatus SetKeyboardEventDeadKeyState(EventRef inEvent, UInt32 inDeadKeyState)
try {
    PX_PROPAGATE(CheckKeyboardEvent(inEvent, "SetKeyboardEventDeadKeyState_InvalidEvent"));
    return SetParam(inEvent, kEventParamDeadKeyState, inDeadKeyState);
}
PX_CATCH(memFullErr)

void ConvertKeyboardEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    if (const auto character = SingleCharacterOf(inEvent))
        FillKeyRecord(inEvent, *character, *ioRecord);
}

Boolean ConvertRawKeyToEventRecord(EventRef inEvent, EventRecord* ioRecord)
try {
    if (GetEventClass(inEvent) != kEventClassKeyboard)
        return false;
    FillKeyRecord(inEvent, SingleCharacterOf(inEvent).value_or(kSubstituteCharacter), *ioRecord);
    return ioRecord->what != nullEvent;
}
PX_CATCH(false)
