// The views' link to the text engine's handlers, attributes and scrolling.
//
// The engine does not install handlers of its own on a view's target yet, nor scroll by offset: the link types a key's
// text into the engine itself, and the other calls change nothing.

#include "Controls/Definitions/Text/UnicodeEngineLink.h"

#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/TextInputEvents.h>

#include <vector>

OSStatus LinkEngineToTarget(RUVObject inObject, PxViewRef inView)
{
    return inObject != nullptr && inView != nullptr ? noErr : paramErr;
}

void RefuseEventInEngine(RUVObject, EventRef) { }

namespace {

/// The text that a text-input event types, in UTF-16.
std::vector<UniChar> TextOf(EventRef inEvent)
{
    ByteCount size = 0;
    if (GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr) != noErr)
        return {};
    std::vector<UniChar> text(size / sizeof(UniChar));
    if (text.empty()
        || GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr,
               text.size() * sizeof(UniChar), nullptr, text.data())
            != noErr)
        return {};
    return text;
}

}

OSStatus PassTextInputToEngine(RUVObject inObject, EventHandlerCallRef inCallRef, EventRef inEvent)
{
    // The handlers below the text object's are the view's own, which do not type: the engine types a key's text
    // itself, and other text input goes on to them.
    if (GetEventKind(inEvent) != kEventTextInputUnicodeForKeyEvent)
        return inCallRef != nullptr ? CallNextEventHandler(inCallRef, inEvent) : eventNotHandledErr;
    const auto text = TextOf(inEvent);
    if (text.empty())
        return eventNotHandledErr;
    EventRecord record {};
    const auto keyboardEvent = GetParam<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
    const bool hasRecord = keyboardEvent && *keyboardEvent != nullptr
        && ConvertEventRefToEventRecord(*keyboardEvent, &record) && record.what != nullEvent;
    return RUVPsuedoUnicodeKeyDown(inObject, hasRecord ? &record : nullptr, text.data(), text.size() * sizeof(UniChar));
}

void ShowEngineOffset(RUVObject, UInt32) { }

OSStatus ScrollEnginePixels(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal)
{
    PX_REQUIRE(inObject != nullptr, nullptr, OSStatus { paramErr });
    *ioVertical = 0;
    *ioHorizontal = 0;
    return noErr;
}
