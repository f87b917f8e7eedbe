// The dispatcher's roads for keys, text input, the tablet and handwriting.

#include "Events/EventParameters.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Plexa/Application.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Menus.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>

namespace {

constexpr OvSendMode kOvDontRecord = 0x1000;

struct SendInfo {
    OvSendMode mode = kOvWaitReply | kOvDontRecord;
    OvSendPriority priority = kOvNormalPriority;
    SInt32 timeoutTicks = kOvDefaultTimeout;
    OvIdleUPP idleProc = nullptr;
    OvFilterUPP filterProc = nullptr;
};

OSStatus SendToUserFocus(EventRef inEvent, EventTargetOptions inOptions = 0)
{
    return SendEventToEventTargetWithOptions(inEvent, GetUserFocusEventTarget(), inOptions);
}

OSStatus OfferKeyToMenus(EventRef inEvent)
{
    OSStatus result = eventNotHandledErr;
    MenuTrackingData tracking {};
    if (GetMenuTrackingMode() != 0 && GetMenuTrackingData(nullptr, &tracking) == noErr
        && PX_CHECK(tracking.menu != NULL))
        result = SendEventToEventTarget(inEvent, GetMenuEventTarget(tracking.menu));
    if (result == eventNotHandledErr && CouldBeMenuKeyEvent(nullptr, inEvent))
        result = SendEventToEventTargetWithOptions(inEvent, GetMenuBarEventTarget(), kEventTargetDontPropagate);
    return result;
}

OSStatus PostCharacterStreamToWNE(std::span<const UInt8> inCharacters, EventRef inKeyEvent)
{
    for (const UInt8 character : inCharacters) {
        const auto copy = Adopted(CopyEvent(inKeyEvent));
        PX_REQUIRE(copy != NULL, "PostCharacterStreamToWNE_Err", memFullErr);
        SetParam(copy, kEventParamRawKeyFromText, true);
        PX_TRY(SetParam(copy, kEventParamKeyKivCharCodes, typeChar, character), "PostCharacterStreamToWNE_BailLoop");
        PX_PROPAGATE(PostEventToQueueInternal(GetCurrentEventQueue(), copy, kEventPriorityHigh, true));
    }
    return noErr;
}

OSStatus ConvertUnicodeTextInputToRawKeyEvents(EventRef inEvent)
{
    EventRef keyEvent = nullptr;
    PX_TRY(GetTextInputEventKeyboardEvent(inEvent, &keyEvent), "ConvertUnicodeToRawKeyEvents_Err");
    std::vector<UInt8> characters;
    // A shortage of memory for the bytes is reported where it happens and answered as it is; a key without bytes
    // is one that no handler can take.
    const OSStatus read = ReadKeyCharacters(keyEvent, characters);
    if (read == memFullErr)
        return read;
    if (PX_VERIFY(read, "ConvertUnicodeToRawKeyEvents_Err") != noErr)
        return errOvEventNotHandled;

    // The user's own key is still on its way to a classic application.
    if (characters.size() == 1 && GetParamOrZero<bool>(keyEvent, kEventParamRawKeyFromUser))
        return eventNotHandledErr;
    return PostCharacterStreamToWNE(characters, keyEvent);
}

OSStatus SendAndReadError(const OrvelEvent& inEvent, OrvelEvent& ioReply, const SendInfo& inInfo)
{
    PX_PROPAGATE(OvSend(
        &inEvent, &ioReply, inInfo.mode, inInfo.priority, inInfo.timeoutTicks, inInfo.idleProc, inInfo.filterProc));
    SInt16 error = noErr;
    DescType type = typeNull;
    Size size = 0;
    OvGetParamPtr(&ioReply, keyErrorNumber, typeSInt16, &type, &error, sizeof(error), &size);
    return error;
}

/// Sends the inter-application event that a text-input event stands for.
OSStatus SendAsOrvelEvent(EventRef ioEvent)
{
    SendInfo info;
    ScopedDesc reply;
    OrvelEvent* original = nullptr;
    OrvelEvent* originalReply = nullptr;
    if (GetTextInputEventOriginalOrvelEvents(ioEvent, &original, &originalReply) == noErr) {
        // The event hands its descriptors over: they are disposed of whether or not they can be sent.
        const ScopeExit disposed([&] {
            OvDisposeDesc(original);
            if (originalReply != nullptr)
                OvDisposeDesc(originalReply);
        });
        const OSStatus infoStatus = GetTextInputEventOvSendInfo(
            ioEvent, &info.mode, &info.priority, &info.timeoutTicks, &info.idleProc, &info.filterProc);
        if (PX_VERIFY(infoStatus, "HandleTextInputEvent_GetOrigOvErr") != noErr)
            return eventNotHandledErr;
        return SendAndReadError(*original, originalReply != nullptr ? *originalReply : reply, info);
    }

    ScopedDesc event;
    if (PX_VERIFY(ConvertTextInputEventToOv(ioEvent, &event, &reply, true), "HandleTextInputEvent_MakeNewOvErr")
        != noErr)
        return eventNotHandledErr;
    PX_PROPAGATE(SendAndReadError(event, reply, info));
    return ConvertOvToTextInputEvent(&event, &reply, &ioEvent, true);
}

}

OSStatus HandleKeyboardEvent(EventRef inEvent, EventTargetOptions inOptions)
{
    if (!GetParamOrZero<bool>(inEvent, kEventParamRawKeyFromText))
        PX_VERIFY(SetParam(inEvent, kEventParamRawKeyFromUser, true));
    const bool wasBeingDispatched = GetParamOrZero<bool>(inEvent, kEventParamKeyIsBeingDispatched);
    SetParam(inEvent, kEventParamKeyIsBeingDispatched, true);

    OSStatus result = OfferKeyToMenus(inEvent);
    if (result == eventNotHandledErr)
        result = SendToUserFocus(inEvent, inOptions);
    if (result != eventNotHandledErr && IsKeyPress(inEvent)
        && !GetParamOrZero<bool>(inEvent, kEventParamPreserveDeadKeyState))
        TSMResetDeadKeyStateFromEvent(inEvent);

    SetParam(inEvent, kEventParamKeyIsBeingDispatched, wasBeingDispatched);
    return result;
}

OSStatus HandleTextInputEvent(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    OSStatus result = SendToUserFocus(inEvent);
    if (result != eventNotHandledErr || kind < kEventTextInputUpdateActiveInputArea
        || kind > kEventTextInputGetSpanAttributes)
        return result;

    const bool isForKey = kind == kEventTextInputUnicodeForKeyEvent;
    if (isForKey && !IsCurrentTSMDocumentUnicode())
        return ConvertUnicodeTextInputToRawKeyEvents(inEvent);

    result = SendAsOrvelEvent(inEvent);
    if (result != errOvEventNotHandled)
        return result;
    return isForKey ? ConvertUnicodeTextInputToRawKeyEvents(inEvent) : eventNotHandledErr;
}

OSStatus HandleTabletEvent(EventRef inEvent)
{
    const OSStatus result = TSMProcessTabletEvent(inEvent);
    return result != eventNotHandledErr ? result : SendToUserFocus(inEvent);
}

OSStatus HandleScrivaEvent(EventRef inEvent)
{
    const OSStatus result = SendToUserFocus(inEvent);
    return result != eventNotHandledErr ? result : TSMProcessScrivaEvent(inEvent);
}

OSStatus HandleTSMDocumentAccessEvent(EventRef inEvent)
{
    return SendToUserFocus(inEvent);
}
