// While no text services document exists, keys become text through the built-in layout and nothing else takes input.

#include "Events/EventParameters.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"

#include <Platform/KyString.h>
#include <Platform/OvDescriptors.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Application.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Types.h>

namespace {

constexpr OSStatus kNoSuchTextServiceErr = -2510;

/// Only the window server's keys come without characters; those that the application posts keep their own.
void KeyEventPostedObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (DwSEventRecord record; GetEventClass(inEvent) == kEventClassKeyboard
        && !GetParamOrZero<bool>(inEvent, kEventParamRawKeyFromText) && GetEventPlatformEventRecord(inEvent, &record))
        TSMProcessRawKeyCode(inEvent);
}

}

void InitTSMFirstEventTime()
{
    _InstallEventLoopObserver(KeyEventPostedObserver, kEventLoopObserveEventPosted, nullptr);
}

OSStatus TSMProcessRawKeyCode(EventRef ioEvent)
{
    if (!IsKeyPress(ioEvent) && !IsEvent(ioEvent, kEventClassKeyboard, kEventRawKeyUp))
        return noErr;
    const UInt32 keyCode = GetParamOrZero<UInt32>(ioEvent, kEventParamKeyCode) % kVirtualKeyCount;
    UInt32 state = 0;
    const auto character = static_cast<char>(
        KeyTranslate(nullptr, static_cast<UInt16>((ModifiersOf(ioEvent) & keyCodeMask) | keyCode), &state));
    if (character == 0) {
        RemoveEventParameter(ioEvent, kEventParamKeyUnicodes);
        return RemoveEventParameter(ioEvent, kEventParamKeyKivCharCodes);
    }
    const UniChar unicode = KyStringGetCharacterAtIndex(MakeString({ &character, 1 }, kKyStringEncodingRoman), 0);
    PX_PROPAGATE(SetKeyboardEventUnicodes(ioEvent, &unicode, sizeof(unicode)));
    return SetKeyboardEventKivCharCodes(ioEvent, &character, 1);
}

OSStatus TSMProcessRawKeyEvent(EventRef inEvent)
{
    const auto unicode =
        IsKeyPress(inEvent) ? GetParam<UniChar>(inEvent, kEventParamKeyUnicodes, typeUnicodeText) : std::nullopt;
    if (!unicode)
        return eventNotHandledErr;
    Ref<EventRef> text;
    PX_PROPAGATE(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetEventTime(inEvent), text.Out()));
    SetParam(text, kEventParamTextInputSendText, typeUnicodeText, *unicode);
    SetParam(text, kEventParamTextInputSendKeyboardEvent, inEvent);
    return SendEventToEventTarget(text, GetEventDispatcherTarget()) == noErr ? noErr : +eventNotHandledErr;
}

#include "TextServicesMgr/Sources/KeyboardMenuMode.h"

Boolean IsCurrentTSMDocumentUnicode()
{
    return false;
}

void TSMHandleDwNotification(const DwSEventRecord*) { }

void TSMUpdateHotKeySettings() { }

void TSMResetDeadKeyStateFromEvent(EventRef) { }

void TSMIsEventInsideWindowInlineRegion(EventRef, WindowRef, Boolean* outIsInside)
{
    *outIsInside = false;
}

Boolean TSMIsScrivaWithMouseEnabled()
{
    return false;
}

OSStatus TSMProcessMouseEvent(EventRef)
{
    return eventNotHandledErr;
}

OSStatus TSMProcessTabletEvent(EventRef)
{
    return eventNotHandledErr;
}

OSStatus TSMProcessScrivaEvent(EventRef)
{
    return eventNotHandledErr;
}

OSStatus ConvertTextInputEventToOv(EventRef, OrvelEvent*, OrvelEvent*, Boolean)
{
    return unimpErr;
}

OSStatus ConvertOvToTextInputEvent(const OrvelEvent*, const OrvelEvent*, EventRef*, Boolean)
{
    return unimpErr;
}

OSStatus LaunchOrvelCharacterPalette()
{
    return kNoSuchTextServiceErr;
}

void SetTSMIgnoreNextFocusChangedNotification() { }

bool IsOldKeyboardMenuEnabled()
{
    return false;
}

#include "Keyboards/Source/KeyboardLayoutAccess.h"

namespace {

constexpr UInt32 kNoDeadKeysOption = 1;
constexpr UInt16 kKeyUpAction = 1;
constexpr UInt16 kKeyUpBit = 0x80;

UInt32 sPendingDeadKeyState = 0;

}

// Layouts translate through their 'KCHR' data until the Unicode translator stands.
OSStatus TSMKeyTranslate(KeyboardLayoutRef inLayout, UInt16 inVirtualKeyCode, UInt16 inKeyAction, UInt32 inModifiers,
    UInt32 inOptions, UInt32* ioDeadKeyState, KyStringRef* outString)
{
    if (outString == nullptr || inVirtualKeyCode >= kVirtualKeyCount)
        return paramErr;
    *outString = nullptr;
    if (inLayout == nullptr)
        PX_PROPAGATE(KLGetCurrentKeyboardLayout(&inLayout));
    const void* data = nullptr;
    const void* group = nullptr;
    if (inLayout == nullptr || KLGetKeyboardLayoutProperty(inLayout, kKLKCHRData, &data) != noErr || data == nullptr)
        return resNotFound;
    KLGetKeyboardLayoutProperty(inLayout, kKLGroupIdentifier, &group);
    UInt32 ownState = 0;
    UInt32& state = ioDeadKeyState != nullptr && (inOptions & kNoDeadKeysOption) == 0 ? *ioDeadKeyState : ownState;
    const UInt16 keyUp = inKeyAction == kKeyUpAction ? kKeyUpBit : 0;
    UInt32 typed =
        KeyTranslate(data, static_cast<UInt16>((inModifiers & keyCodeMask) | keyUp | inVirtualKeyCode), &state);
    if ((inOptions & kNoDeadKeysOption) != 0 && state != 0)
        typed = KeyTranslate(data, kVirtualKeySpace, &state);
    char bytes[2];
    size_t count = 0;
    for (const UInt32 byte : { (typed >> 16) & charCodeMask, typed & charCodeMask }) {
        if (byte != 0)
            bytes[count++] = static_cast<char>(byte);
    }
    const auto encoding = static_cast<KyStringEncoding>(reinterpret_cast<intptr_t>(group));
    *outString = MakeString({ bytes, count }, encoding).Leak();
    return *outString != nullptr ? noErr : +memFullErr;
}

UInt32 TSMSetDeadKeyState(UInt32 inNewState)
{
    return std::exchange(sPendingDeadKeyState, inNewState);
}
