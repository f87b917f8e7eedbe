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

#include <Platform/UnicodeKeyTranslation.h>

namespace {

constexpr UInt32 kNoDeadKeysOption = 1;
constexpr UInt16 kKeyUpAction = 1;
constexpr UInt16 kKeyUpBit = 0x80;

UInt32 sPendingDeadKeyState = 0;

}

namespace {

constexpr UniCharCount kLongestKeyOutput = 20;

OSStatus TranslateWithUchr(const void* inUchr, UInt16 inKeyCode, UInt16 inKeyAction, UInt32 inModifiers,
    UInt32 inOptions, UInt32& ioState, KyStringRef* outString)
{
    UniChar text[kLongestKeyOutput];
    UniCharCount length = 0;
    PX_PROPAGATE(UCKeyTranslate(static_cast<const UCKeyboardLayout*>(inUchr), inKeyCode, inKeyAction,
        (inModifiers >> 8) & 0xFF, LMGetKbdType(), inOptions, &ioState, kLongestKeyOutput, &length, text));
    *outString = KyStringCreateWithCharacters(nullptr, text, static_cast<KyIndex>(length));
    return *outString != nullptr ? noErr : +memFullErr;
}

OSStatus TranslateWithKCHR(const void* inKCHR, KyStringEncoding inEncoding, UInt16 inKeyCode, UInt16 inKeyAction,
    UInt32 inModifiers, UInt32 inOptions, UInt32& ioState, KyStringRef* outString)
{
    const UInt16 keyUp = inKeyAction == kKeyUpAction ? kKeyUpBit : 0;
    UInt32 typed = KeyTranslate(inKCHR, static_cast<UInt16>((inModifiers & keyCodeMask) | keyUp | inKeyCode), &ioState);
    if ((inOptions & kNoDeadKeysOption) != 0 && ioState != 0)
        typed = KeyTranslate(inKCHR, kVirtualKeySpace, &ioState);
    char bytes[2];
    size_t count = 0;
    for (const UInt32 byte : { (typed >> 16) & charCodeMask, typed & charCodeMask }) {
        if (byte != 0)
            bytes[count++] = static_cast<char>(byte);
    }
    *outString = MakeString({ bytes, count }, inEncoding).Leak();
    return *outString != nullptr ? noErr : +memFullErr;
}

}

// No override is kept yet, so the layout is the key script's: its Unicode data where it has some, else its 'KCHR'.
OSStatus TSMKeyTranslate(KeyboardLayoutRef inLayout, UInt16 inVirtualKeyCode, UInt16 inKeyAction, UInt32 inModifiers,
    UInt32 inOptions, UInt32* ioDeadKeyState, KyStringRef* outString)
{
    if (outString == nullptr || inVirtualKeyCode >= kVirtualKeyCount)
        return paramErr;
    *outString = nullptr;
    if (inLayout == nullptr)
        PX_PROPAGATE(KLGetCurrentKeyboardLayout(&inLayout));
    if (inLayout == nullptr)
        return resNotFound;
    UInt32 ownState = 0;
    UInt32& state = ioDeadKeyState != nullptr && (inOptions & kNoDeadKeysOption) == 0 ? *ioDeadKeyState : ownState;
    const void* uchr = nullptr;
    if (KLGetKeyboardLayoutProperty(inLayout, kKLuchrData, &uchr) == noErr && uchr != nullptr)
        return TranslateWithUchr(uchr, inVirtualKeyCode, inKeyAction, inModifiers, inOptions, state, outString);
    const void* kchr = nullptr;
    const void* group = nullptr;
    if (KLGetKeyboardLayoutProperty(inLayout, kKLKCHRData, &kchr) != noErr || kchr == nullptr)
        return resNotFound;
    KLGetKeyboardLayoutProperty(inLayout, kKLGroupIdentifier, &group);
    const auto encoding = static_cast<KyStringEncoding>(reinterpret_cast<intptr_t>(group));
    return TranslateWithKCHR(kchr, encoding, inVirtualKeyCode, inKeyAction, inModifiers, inOptions, state, outString);
}

UInt32 TSMSetDeadKeyState(UInt32 inNewState)
{
    return std::exchange(sPendingDeadKeyState, inNewState);
}
