// Text for documents: the application's filter is asked first, then the text goes as a Unicode-for-key-event
// with a keyboard event that looks as if it had been typed.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/BottomLine.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/Application.h>
#include <Plexa/EventTargets.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

namespace {

/// Asks the document to work out again which input sources its own setting overrides.
constexpr UInt32 kEventTextInputComputeOverrideInputSources = 15;

OSStatus SetSender(EventRef inEvent, TSMDocumentID inDocument, ScriptCode inScript)
{
    PX_PROPAGATE(SetTextInputEventComponentInstance(inEvent, nullptr));
    PX_PROPAGATE(SetTextInputEventTSMRefCon(inEvent, GetTSMDocumentRefCon(inDocument)));
    const ScriptLanguageRecord record { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    return SetTextInputEventScriptLanguageRec(inEvent, &record);
}

/// The keyboard event carries the filtered text, and its legacy codes when the script has them.
void UpdateKeyEvent(EventRef inKeyEvent, ScriptCode inScript, const std::vector<UniChar>& inText)
{
    const auto bytes = static_cast<UInt32>(inText.size() * sizeof(UniChar));
    SetKeyboardEventUnicodes(inKeyEvent, inText.data(), bytes);
    std::vector<UInt8> codes(bytes);
    UInt32 count = 0;
    const LangCode language = static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang));
    if (ConvertEventUniCharsToCharCodes(inScript, language, 0, bytes, inText.data(), &count, codes.data()) == noErr)
        SetKeyboardEventKivCharCodes(inKeyEvent, codes.data(), count);
    else
        RemoveEventParameter(inKeyEvent, kEventParamKeyKivCharCodes);
}

OSStatus AttachKeyEvent(EventRef ioEvent, EventRef inKeyEvent)
{
    Ref<EventRef> copy = Adopted(CopyEvent(inKeyEvent));
    EventRecord record {};
    PX_REQUIRE(copy.Get() != nullptr && ConvertRawKeyToEventRecord(copy, &record),
        "SendUnicodeTextOvToUnicodeDoc_CantMakeRecord", OSStatus { paramErr });
    PX_PROPAGATE(SetParam(ioEvent, kEventParamTextInputSendKeyboardEvent, copy.Get()));
    return SetEventParameter(
        ioEvent, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, sizeof(record), &record);
}

/// The answer of a document that took the request in its inter-application form goes back into the text-input
/// event whatever its result: a refused offset still comes with the position that the document found for it.
OSStatus TakeReply(const OrvelEvent& inRequest, const OrvelEvent& inReply, EventRef ioEvent, OSStatus inResult)
{
    if (inResult == errOvEventNotHandled)
        return eventNotHandledErr;
    EventRef event = ioEvent;
    const OSStatus copied = ConvertOvToTextInputEvent(&inRequest, &inReply, &event, true);
    return inResult != noErr ? inResult : copied;
}

/// A request of a document that the bottom-line window serves: the window answers it, and its reply is copied back.
OSStatus SendToBottomLineWindow(TSMDocumentID inDocument, EventRef inEvent)
{
    if (inDocument == nullptr)
        return eventNotHandledErr;
    if (IsUnicodeInputWindowEnabled(inDocument))
        return doTextInputEvents(inDocument, inEvent);
    ScopedDesc request;
    ScopedDesc reply;
    PX_TRY(ConvertTextInputEventToOv(inEvent, &request, nullptr, true), "SendTSMEvent_CantConvert");
    return TakeReply(request, reply, inEvent, doOrvelEvents(inDocument, &request, &reply));
}

/// An inter-application request answered in its text-input form, whose answer becomes the request's reply.
template<typename Answer>
OSStatus AnswerInTextInputForm(const OrvelEvent* inRequest, OrvelEvent* ioReply, Answer inAnswer)
{
    Ref<EventRef> event;
    PX_TRY(ConvertOvToTextInputEvent(inRequest, nullptr, event.Out(), false), "SendTSMOv_CantConvert");
    const OSStatus status = inAnswer(event.Get());
    if (ioReply == nullptr)
        return status;
    SInt16 returnID = 0;
    OvGetAttributePtr(inRequest, keyReturnIDAttr, typeSInt16, nullptr, &returnID, sizeof(returnID), nullptr);
    PX_TRY(OvCreateOrvelEvent(kCoreEventClass, kOvAnswer, nullptr, returnID, kAnyTransactionID, ioReply),
        "SendTSMOv_CantMakeReply");
    PX_TRY(ConvertTextInputEventToOv(event, nullptr, ioReply, false), "SendTSMOv_CantConvertReply");
    return status;
}

}

OSStatus SendTSMEvent(TSMDocumentID inDocument, EventRef inEvent, Boolean inFromTextService, Boolean inInlineInput)
{
    if (!inFromTextService && !inInlineInput)
        return SendToBottomLineWindow(gActiveDocID, inEvent);
    if (inDocument == nullptr || !GetTSMDocumentTypeProperty(inDocument, kTSMDocumentInterAppUnicodePropertyTag))
        return SendEventToEventTarget(inEvent, GetEventDispatcherTarget());
    // A document that takes only inter-application events gets the request in that form, and its reply back.
    ScopedDesc request;
    ScopedDesc reply;
    PX_TRY(ConvertTextInputEventToOv(inEvent, &request, nullptr, true), "SendTSMEvent_CantConvert");
    const OSStatus sent = OvSendMessage(&request, &reply, kTSMOvSendMode, kOvDefaultTimeout);
    // The reply's error is the document's answer; a failure without one is the send's own, and nothing answered.
    SInt16 error = noErr;
    if (OvGetParamPtr(&reply, keyErrorNumber, typeSInt16, nullptr, &error, sizeof(error), nullptr) != noErr
        && sent != noErr)
        return sent;
    return TakeReply(request, reply, inEvent, error);
}

OSStatus SendTSMOv(
    TSMDocumentID inDocument, const OvSendParameters& inParameters, Boolean inFromTextService, Boolean inInlineInput)
{
    const OrvelEvent* request = inParameters.theOrvelEvent;
    OrvelEvent* reply = inParameters.replyOrvelEvent;
    if (!inFromTextService && !inInlineInput) {
        // A window that keeps Unicode text in a text object takes the requests in their text-input form only: the
        // text came to it in Unicode, with its ranges counted in Unicode. That form names the document's reference
        // constant, which a request for the window does not carry.
        if (inDocument == nullptr || !IsUnicodeInputWindowEnabled(inDocument))
            return doOrvelEvents(inDocument, request, reply);
        ScopedDesc named;
        PX_TRY(OvDuplicateDesc(request, &named), "SendTSMOv_CantCopy");
        const PxRefCon refCon = GetTSMDocumentRefCon(inDocument);
        PX_TRY(OvPutParamPtr(&named, kOvRefConKeyword, typeLongInteger, &refCon, sizeof(refCon)),
            "SendTSMOv_CantSetRefCon");
        return AnswerInTextInputForm(
            &named, reply, [&](EventRef inEvent) { return doTextInputEvents(inDocument, inEvent); });
    }
    if (inDocument != nullptr && GetTSMDocumentTypeProperty(inDocument, kTSMDocumentInterAppUnicodePropertyTag))
        return ovSend(request, reply, inParameters.sendMode, inParameters.sendPriority, inParameters.timeOutInTicks,
            inParameters.idleProc, inParameters.filterProc);
    // The application's own handlers answer the text-input form, and their answer becomes the reply.
    return AnswerInTextInputForm(
        request, reply, [](EventRef inEvent) { return SendEventToEventTarget(inEvent, GetEventDispatcherTarget()); });
}

OSErr SendOrvelEvent(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* outReply)
{
    OvInitializeDesc(outReply);
    OvSendParameters parameters;
    parameters.theOrvelEvent = inEvent;
    parameters.replyOrvelEvent = outReply;
    PX_PROPAGATE(static_cast<OSErr>(SendTSMOv(inDocument, parameters, false, true)));
    SInt16 error = noErr;
    if (OvGetParamPtr(outReply, keyErrorNumber, typeSInt16, nullptr, &error, sizeof(error), nullptr) != noErr)
        return noErr;
    return error;
}

OSErr OvPutParamHdl(OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, Handle inData)
{
    PX_REQUIRE(inData != nullptr, "OvPutParamHdl_NoHandle", OSErr { paramErr });
    const SInt8 state = HGetState(inData);
    HLock(inData);
    const OSErr status = OvPutParamPtr(ioRecord, inKeyword, inType, *inData, GetHandleSize(inData));
    HSetState(inData, state);
    return status;
}

OSErr SendFilterTextEvent(TSMDocumentID inDocument, UInt32 inByteCount, const UniChar* inText,
    std::vector<UniChar>& outText, bool& outAnswered)
{
    outText.clear();
    outAnswered = false;
    static constexpr UniChar kDummy = 0;
    Ref<EventRef> event;
    PX_TRY(CreateTextInputEvent(kEventTextInputFilterText, 0, event.Out()), "SendFilterTextEvent_CantCreate");
    PX_TRY(SetTextInputEventTSMRefCon(event, GetTSMDocumentRefCon(inDocument)), "SendFilterTextEvent_CantSetRefCon");
    PX_TRY(SetUnicodeTextInputEventSendText(event, inByteCount > 0 ? inText : &kDummy, inByteCount),
        "SendFilterTextEvent_CantSetText");
    const OSStatus sent = SendTSMEvent(inDocument, event, false, true);
    if (sent != noErr)
        return static_cast<OSErr>(sent);
    UInt32 size = 0;
    PX_TRY(GetEventParameter(event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, 0, &size, nullptr),
        "SendFilterTextEvent_NoReplyText");
    outText.resize(size / sizeof(UniChar));
    if (size > 0)
        GetEventParameter(
            event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, size, nullptr, outText.data());
    outAnswered = true;
    return noErr;
}

OSErr SendUnicodeTextOvToUnicodeDoc(TSMDocumentID inDocument, ScriptCode inScript, UInt32 inUnicodeByteCount,
    const UniChar* inUnicode, UInt32, const UInt8*, EventRef inKeyEvent)
{
    const EventTime when = inKeyEvent != nullptr ? GetEventTime(inKeyEvent) : GetCurrentEventTime();
    Ref<EventRef> event;
    PX_TRY(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, when, event.Out()),
        "SendUnicodeTextOvToUnicodeDoc_CantCreate");
    PX_TRY(SetSender(event, inDocument, inScript), "SendUnicodeTextOvToUnicodeDoc_CantSetSender");

    std::vector<UniChar> text(inUnicode, inUnicode + inUnicodeByteCount / sizeof(UniChar));
    std::vector<UniChar> filtered;
    bool answered = false;
    if (SendFilterTextEvent(inDocument, inUnicodeByteCount, inUnicode, filtered, answered) == noErr && answered) {
        if (filtered.empty())
            return noErr;
        text = std::move(filtered);
        if (inKeyEvent != nullptr)
            UpdateKeyEvent(inKeyEvent, inScript, text);
    }
    PX_TRY(SetUnicodeTextInputEventSendText(event, text.data(), static_cast<UInt32>(text.size() * sizeof(UniChar))),
        "SendUnicodeTextOvToUnicodeDoc_CantSetText");
    if (inKeyEvent != nullptr)
        PX_TRY(AttachKeyEvent(event, inKeyEvent), "SendUnicodeTextOvToUnicodeDoc_CantAttachKey");
    return static_cast<OSErr>(SendTSMEvent(inDocument, event, false, true));
}

OSErr SendComputeOverrideInputSourcesEvent(TSMDocumentID inDocument)
{
    if (inDocument == nullptr)
        return noErr;
    Ref<EventRef> event;
    PX_TRY(CreateTextInputEvent(kEventTextInputComputeOverrideInputSources, 0, event.Out()),
        "SendComputeOverrideInputSourcesEvent_CantCreate");
    PX_PROPAGATE(SetTextInputEventTSMRefCon(event, GetTSMDocumentRefCon(inDocument)));
    return static_cast<OSErr>(SendTSMEvent(inDocument, event, false, true));
}
