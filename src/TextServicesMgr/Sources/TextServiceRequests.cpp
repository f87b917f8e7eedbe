// The requests that text services send to the documents they work in.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Scripts.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TypeCodes.h>

namespace {

constexpr EventParamName kEventParamTextInputSendUnicodeEncoding = 'tsse';
constexpr EventParamName kEventParamTextInputSendLegacyEncoding = 'tssm';
constexpr UInt8 kPlaceholderCharacter = 'a';
constexpr OvKeyword kOvSenderKeyword = 'srvi';

/// A request comes from a text service, rather than an input method, when its component is of another class.
bool IsFromTextService(ComponentInstance inInstance)
{
    ComponentDescription description {};
    return inInstance != nullptr
        && GetComponentInfo(GetComponentFromInstance(inInstance), &description, nullptr, nullptr, nullptr) == noErr
        && description.componentSubType != kKeyboardInputMethodClass;
}

}

OSStatus SendUnicodeTextAsUnicodeForKeyEvent(EventRef inEvent, TSMDocumentID inDocument)
{
    const PxRefCon refCon = GetTSMDocumentRefCon(inDocument);
    ScriptLanguageRecord script =
        GetParam<ScriptLanguageRecord>(inEvent, kEventParamTextInputSendSLRec, typeIntlWritingCode)
            .value_or(utGetCurrentScriptInfo(nullptr, nullptr));
    TextEncoding legacy = GetParam<TextEncoding>(inEvent, kEventParamTextInputSendLegacyEncoding, typeLongInteger)
                              .value_or(kNoTextEncoding);
    if (legacy == kNoTextEncoding)
        PX_PROPAGATE(
            UpgradeScriptInfoToTextEncoding(script.fScript, script.fLanguage, kTextRegionDontCare, nullptr, &legacy));
    else
        PX_PROPAGATE(RevertTextEncodingToScriptInfo(legacy, &script.fScript, &script.fLanguage, nullptr));
    if (script.fScript == smUnicodeScript)
        return kTECUnmappableElementErr;
    const TextEncoding unicode =
        GetParam<TextEncoding>(inEvent, kEventParamTextInputSendUnicodeEncoding, typeLongInteger)
            .value_or(kNoTextEncoding);
    UInt32 size = 0;
    PX_PROPAGATE(GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr));
    std::vector<UniChar> text(size / sizeof(UniChar));
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data());

    std::vector<UniChar> filtered;
    bool answered = false;
    if (SendFilterTextEvent(inDocument, size, text.data(), filtered, answered) == noErr && answered) {
        if (filtered.empty())
            return noErr;
        text = std::move(filtered);
        SetUnicodeTextInputEventSendText(inEvent, text.data(), static_cast<UInt32>(text.size() * sizeof(UniChar)));
    }
    std::vector<UInt8> codes(text.size() * sizeof(UniChar) * 2);
    UInt32 count = 0;
    if (!text.empty())
        GetCharCodesFromUnicodeTextEvent(text.data(), static_cast<UInt32>(text.size() * sizeof(UniChar)), unicode,
            legacy, kUnicodeLooseMappingsMask, static_cast<UInt32>(codes.size()), &count, codes.data(), script);
    codes.resize(count);

    Ref<EventRef> forKey =
        Adopted(CopyEventAs(nullptr, inEvent, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent));
    if (forKey.Get() == nullptr)
        return memFullErr;
    PX_PROPAGATE(SetTextInputEventTSMRefCon(forKey, refCon));
    PX_PROPAGATE(SetTextInputEventScriptLanguageRec(forKey, &script));
    Ref<EventRef> key;
    PX_PROPAGATE(CreateKeyboardEvent(kEventRawKeyDown, 0, kPlaceholderCharacter, 0, 0, key.Out()));
    SetKeyboardEventUnicodes(key, text.data(), static_cast<UInt32>(text.size() * sizeof(UniChar)));
    static constexpr UInt8 kNoCodes = 0;
    SetKeyboardEventKivCharCodes(key, codes.empty() ? &kNoCodes : codes.data(), static_cast<UInt32>(codes.size()));
    EventRecord record {};
    PX_REQUIRE(ConvertRawKeyToEventRecord(key, &record), "SendUnicodeTextAsUnicodeForKeyEvent_NoRecord", +paramErr);
    PX_PROPAGATE(SetParam(forKey, kEventParamTextInputSendKeyboardEvent, key.Get()));
    PX_PROPAGATE(SetEventParameter(
        forKey, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, sizeof(record), &record));
    return SendTSMEvent(inDocument, forKey, true, false);
}

OSStatus GetCharCodesFromUnicodeTextEvent(const UniChar* inText, UInt32 inByteCount, TextEncoding inUnicodeEncoding,
    TextEncoding inLegacyEncoding, OptionBits inFlags, UInt32 inCapacity, UInt32* outCodeCount, UInt8* outCodes,
    const ScriptLanguageRecord& inScript)
{
    *outCodeCount = 0;
    TextEncoding legacy = inLegacyEncoding;
    if (legacy == kNoTextEncoding)
        PX_PROPAGATE(UpgradeScriptInfoToTextEncoding(
            inScript.fScript, inScript.fLanguage, kTextRegionDontCare, nullptr, &legacy));
    const UnicodeMapping mapping { inUnicodeEncoding == kNoTextEncoding ? kTextEncodingUnicodeDefault
                                                                        : inUnicodeEncoding,
        legacy, kTextEncodingLatestMappingVersion };
    UnicodeToTextInfo converter = nullptr;
    PX_PROPAGATE(CreateUnicodeToTextInfo(&mapping, &converter));
    ByteCount read = 0;
    ByteCount length = 0;
    const OSStatus status = ConvertFromUnicodeToText(
        converter, inByteCount, inText, inFlags, 0, nullptr, nullptr, nullptr, inCapacity, &read, &length, outCodes);
    DisposeUnicodeToTextInfo(&converter);
    *outCodeCount = static_cast<UInt32>(length);
    return status;
}

namespace {

/// Whether the event is a text-input request that the accessors serve, whose parameters an inter-application event
/// wrapped in it may hold. Unicode text, the attribute requests and events of other classes carry plain parameters.
bool HasAccessorParameters(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    return GetEventClass(inEvent) == kEventClassTextInput
        && (kind < kEventTextInputUnicodeText || kind > kEventTextInputGetSpanAttributes);
}

/// The component instance that sent the request, null when it names none. Only memory running out while it is read
/// is a failure: a request that names no sender in the form asked for comes from none.
OSStatus SenderOf(EventRef inEvent, ComponentInstance& outInstance)
{
    ComponentInstance instance = nullptr;
    const OSStatus status = HasAccessorParameters(inEvent)
        ? GetTextInputEventComponentInstance(inEvent, &instance)
        : ReadParam(inEvent, kEventParamTextInputSendComponentInstance, typeComponentInstance, instance);
    outInstance = status == noErr ? instance : nullptr;
    return status == memFullErr ? status : OSStatus { noErr };
}

}

OSStatus SetRequestRefCon(EventRef ioEvent, PxRefCon inRefCon)
{
    if (!HasAccessorParameters(ioEvent))
        return SetParam(ioEvent, kEventParamTextInputSendRefCon, typeLongInteger, inRefCon);
    return SetTextInputEventTSMRefCon(ioEvent, inRefCon);
}

OSStatus SendTextInputEvent(EventRef inEvent)
try {
    PX_REQUIRE(inEvent != nullptr, "SendTextInputEvent_NoEvent", +paramErr);
    TSMDocumentID document = gActiveDocID;
    ComponentInstance instance = nullptr;
    PX_PROPAGATE(SenderOf(inEvent, instance));
    const bool hasInstance = instance != nullptr;
    const bool fromTextService = hasInstance && IsFromTextService(instance);
    if (!hasInstance && (gActiveDocID == nullptr || gActiveDocID == gDefaultDocID))
        return eventNotHandledErr;
    const bool isTextInput = GetEventClass(inEvent) == kEventClassTextInput;
    if (isTextInput)
        PX_PROPAGATE(PreFilterTextInputEvent(inEvent, instance));
    const bool inlineInput = utIsAppTSMAwareAndNotUsingIW() == noErr;
    if (hasInstance) {
        PX_PROPAGATE(utMapInstance2DocID(instance, &document));
        PX_PROPAGATE(SetRequestRefCon(inEvent, GetTSMDocumentRefCon(document)));
    } else {
        PX_PROPAGATE(SetRequestRefCon(inEvent, GetTSMDocumentRefCon(gActiveDocID)));
    }
    OSStatus status = eventNotHandledErr;
    if (isTextInput && GetEventKind(inEvent) == kEventTextInputUnicodeText) {
        if (TSMEventToInputMethod(inEvent, document, kKeyboardInputMethodClass) != 0)
            status = noErr;
        else
            status = SendUnicodeTextAsUnicodeForKeyEvent(inEvent, document);
    } else if (document != nullptr) {
        status = SendTSMEvent(document, inEvent, fromTextService, inlineInput);
    }
    if (status != noErr || !isTextInput)
        return status;
    return PostFilterTextInputEvent(inEvent, instance);
}
PX_CATCH(memFullErr)

OSStatus SendOvFromTSMComponent(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inSendMode,
    OvSendPriority inSendPriority, SInt32 inTimeOutInTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc)
try {
    PX_REQUIRE(inEvent != nullptr, "SendOvFromTSMComponent_NoEvent", +paramErr);
    TSMDocumentID document = gActiveDocID;
    ComponentInstance instance = nullptr;
    const bool hasInstance =
        OvGetParamPtr(inEvent, kOvSenderKeyword, typeComponentInstance, nullptr, &instance, sizeof(instance), nullptr)
            == noErr
        && instance != nullptr;
    const bool fromTextService = hasInstance && IsFromTextService(instance);
    // The filters rewrite a copy: the caller's request stays as it sent it.
    ScopedDesc request;
    PX_TRY(OvDuplicateDesc(inEvent, &request), "SendOvFromTSMComponent_CantCopy");
    PX_TRY(PreFilterTSMOvEvent(&request, instance), "SendOvFromTSMComponent_PreFilter");
    const bool inlineInput = utIsAppTSMAwareAndNotUsingIW() == noErr;
    if ((fromTextService || inlineInput) && hasInstance) {
        PX_TRY(utMapInstance2DocID(instance, &document), "SendOvFromTSMComponent_NoDocument");
        if (GetTSMDocumentTypeProperty(document, kTSMDocumentTSMTEPropertyTag)) {
            const OvEventClass editRecordClass = kTSMDocumentTSMTEPropertyTag;
            PX_TRY(OvPutAttributePtr(&request, keyEventClassAttr, typeType, &editRecordClass, sizeof(editRecordClass)),
                "SendOvFromTSMComponent_CantSetClass");
        }
        const PxRefCon refCon = GetTSMDocumentRefCon(document);
        PX_VERIFY(OvPutParamPtr(&request, kOvRefConKeyword, typeLongInteger, &refCon, sizeof(refCon)),
            "SendOvFromTSMComponent_CantSetRefCon");
    }
    OvSendParameters parameters { inFilterProc, inIdleProc, inTimeOutInTicks, inSendPriority,
        inSendMode | kOvDontRecord, outReply, &request };
    PX_PROPAGATE(SendTSMOv(document, parameters, fromTextService, inlineInput));
    return PostFilterTSMOvEvent(&request, outReply, instance);
}
PX_CATCH(memFullErr)
