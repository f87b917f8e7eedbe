// The filters of the inter-application form of text services' requests: the same work as the text-input filters,
// over the events' keywords, with the document's answer read from and written into the separate reply.

#include "TextServicesMgr/Sources/TextInputFilters.h"

#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/TypeCodes.h>

namespace {

constexpr OvEventID kUpdateActiveInputAreaID = 'updt', kOffsetToPosID = 'st2p', kPosToOffsetID = 'p2st',
                    kGetSelectedTextID = 'gtxt', kTextRegionID = 'crgn';
constexpr OvKeyword kScriptKeyword = 'sclg', kFixLengthKeyword = 'fixl', kHoleIDKeyword = 'ihid',
                    kIMEncodingKeyword = 'tsen', kIMLegacyEncodingKeyword = 'tmen', kTextKeyword = 'kdat',
                    kUpdateRangesKeyword = 'udng', kHiliteRangesKeyword = 'hrng', kClausesKeyword = 'clau',
                    kPinRangeKeyword = 'pnrg', kOffsetKeyword = 'ofst', kLeadingEdgeKeyword = 'klef',
                    kSenderKeyword = 'srvi', kRegionClassKeyword = 'rgnc', kRequestKeyword = 'crrq',
                    kRegionRangeKeyword = 'grrg';

template<typename T>
std::optional<T> Get(const OvRecord* inRecord, OvKeyword inKeyword, DescType inType)
{
    T value {};
    Size size = 0;
    if (OvGetParamPtr(inRecord, inKeyword, inType, nullptr, &value, sizeof(value), &size) != noErr
        || size != static_cast<Size>(sizeof(value)))
        return std::nullopt;
    return value;
}

template<typename T>
OSErr Put(OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, const T& inValue)
{
    return OvPutParamPtr(ioRecord, inKeyword, inType, &inValue, sizeof(inValue));
}

OSErr PutBytes(OvRecord* ioRecord, OvKeyword inKeyword, DescType inType, const std::vector<UInt8>& inBytes)
{
    return OvPutParamPtr(ioRecord, inKeyword, inType, inBytes.data(), static_cast<Size>(inBytes.size()));
}

/// A parameter's bytes in the type asked for: absent when there is no such parameter, and an error when it cannot
/// be read.
OSErr ReadData(
    const OvRecord* inRecord, OvKeyword inKeyword, DescType inType, std::optional<std::vector<UInt8>>& outData)
{
    outData.reset();
    Owned<Handle, DisposeHandle> data;
    DescType type = 0;
    Size size = 0;
    const OSErr err = OvGetData(inRecord, inKeyword, inType, &type, data.Out(), &size);
    if (err == errOvDescNotFound)
        return noErr;
    if (err != noErr)
        return err;
    const auto* bytes = data.Get() != nullptr ? reinterpret_cast<const UInt8*>(*data.Get()) : nullptr;
    outData.emplace(bytes, bytes + (bytes != nullptr ? size : 0));
    return noErr;
}

/// The current text-service script, which the keyboard's script is expected to be.
ScriptLanguageRecord CurrentScript()
{
    const ScriptLanguageRecord current = utGetCurrentScriptInfo(nullptr, nullptr);
    PX_CHECK_AS(GetScriptManagerVariable(smKeyScript) == current.fScript,
        "GetScriptManagerVariable(smKeyScript) == curScript", "OrvelFilter_KeyScriptDiffers");
    return current;
}

/// The record of a request or reply; the current one is put into it when it has none.
OSErr ScriptOf(OvRecord* ioRecord, ScriptLanguageRecord& outScript)
{
    if (const auto record = Get<ScriptLanguageRecord>(ioRecord, kScriptKeyword, typeIntlWritingCode)) {
        outScript = *record;
        return noErr;
    }
    outScript = CurrentScript();
    return Put(ioRecord, kScriptKeyword, typeIntlWritingCode, outScript);
}

TextEncoding EncodingOf(const OvRecord* inRecord, OvKeyword inKeyword)
{
    return Get<TextEncoding>(inRecord, inKeyword, typeLongInteger).value_or(kNoTextEncoding);
}

UInt32 HoleIDOf(const OvRecord* inRecord)
{
    return Get<UInt32>(inRecord, kHoleIDKeyword, typeUInt32).value_or(0);
}

ComponentInstance OwnerOf(const OvRecord* inRecord, ComponentInstance inSender)
{
    return Get<ComponentInstance>(inRecord, kSenderKeyword, typeComponentInstance).value_or(inSender);
}

UInt32 RequestOf(const OvRecord* inRecord)
{
    return Get<UInt32>(inRecord, kRequestKeyword, typeUInt32).value_or(kTextRegionRequestFirst);
}

/// An empty text is no text.
void DropEmpty(std::optional<std::vector<UInt8>>& ioText)
{
    if (ioText && ioText->empty())
        ioText.reset();
}

OSStatus HandleUpdateActiveInputArea(OrvelEvent* ioEvent, ComponentInstance inInstance)
{
    TextTypes types {};
    PX_PROPAGATE(SetupUpdateActiveInputAreaEvent(inInstance, types, true));
    ScriptLanguageRecord script {};
    if (const auto record = Get<ScriptLanguageRecord>(ioEvent, kScriptKeyword, typeIntlWritingCode))
        script = *record;
    else if (const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance))
        script = element->compInstanceSLRec;
    else
        script = CurrentScript();
    auto fixLength = Get<SInt32>(ioEvent, kFixLengthKeyword, typeLongInteger);
    PX_REQUIRE(fixLength.has_value(), "HandleUpdateActiveInputArea_NoFixLength", OSStatus { errOvDescNotFound });
    const UInt32 holeID = HoleIDOf(ioEvent);
    std::optional<std::vector<UInt8>> text, update, hilite, clauses;
    PX_PROPAGATE(ReadData(ioEvent, kTextKeyword, types.inputMethod, text));
    PX_PROPAGATE(ReadData(ioEvent, kUpdateRangesKeyword, typeTextRangeArray, update));
    PX_PROPAGATE(ReadData(ioEvent, kHiliteRangesKeyword, typeTextRangeArray, hilite));
    PX_PROPAGATE(ReadData(ioEvent, kClausesKeyword, typeOffsetArray, clauses));
    auto pin = Get<TextRange>(ioEvent, kPinRangeKeyword, typeTextRange);
    DropEmpty(text);
    const std::vector<UInt8> sent = text.value_or(std::vector<UInt8>());
    PX_REQUIRE(IsUpdateSound(*fixLength, update, hilite, clauses, sent.size()), "HandleUpdateActiveInputArea_BadRanges",
        OSStatus { paramErr });

    std::vector<UInt8> converted;
    const UpdateRanges ranges { update ? &*update : nullptr, hilite ? &*hilite : nullptr, clauses ? &*clauses : nullptr,
        pin ? &*pin : nullptr };
    PX_TRY(ConvertUpdateActiveInputAreaEvent(inInstance, holeID, sent, text.has_value(), converted, *fixLength, script,
               ranges, EncodingOf(ioEvent, kIMEncodingKeyword), EncodingOf(ioEvent, kIMLegacyEncodingKeyword)),
        "HandleUpdateActiveInputArea_CantConvert");

    PX_PROPAGATE(Put(ioEvent, kScriptKeyword, typeIntlWritingCode, script));
    PX_PROPAGATE(Put(ioEvent, kFixLengthKeyword, typeLongInteger, *fixLength));
    if (!converted.empty())
        PX_PROPAGATE(PutBytes(ioEvent, kTextKeyword, types.application, converted));
    PX_PROPAGATE(Put(ioEvent, kHoleIDKeyword, typeUInt32, holeID));
    if (update)
        PX_PROPAGATE(PutBytes(ioEvent, kUpdateRangesKeyword, typeTextRangeArray, *update));
    if (hilite)
        PX_PROPAGATE(PutBytes(ioEvent, kHiliteRangesKeyword, typeTextRangeArray, *hilite));
    if (clauses)
        PX_PROPAGATE(PutBytes(ioEvent, kClausesKeyword, typeOffsetArray, *clauses));
    if (pin)
        PX_PROPAGATE(Put(ioEvent, kPinRangeKeyword, typeTextRange, *pin));
    return noErr;
}

OSStatus HandleOffset2Pos(OrvelEvent* ioEvent, ComponentInstance inInstance)
{
    auto offset = Get<SInt32>(ioEvent, kOffsetKeyword, typeLongInteger);
    PX_REQUIRE(offset.has_value(), "HandleOffset2Pos_NoOffset", OSStatus { errOvDescNotFound });
    const Boolean leadingEdge = Get<Boolean>(ioEvent, kLeadingEdgeKeyword, typeBoolean).value_or(true);
    const UInt32 holeID = HoleIDOf(ioEvent);
    PX_PROPAGATE(ConvertOffsetToPosEvent(OwnerOf(ioEvent, inInstance), holeID, *offset));
    PX_PROPAGATE(Put(ioEvent, kHoleIDKeyword, typeUInt32, holeID));
    PX_PROPAGATE(Put(ioEvent, kOffsetKeyword, typeLongInteger, *offset));
    return Put(ioEvent, kLeadingEdgeKeyword, typeBoolean, leadingEdge);
}

OSStatus HandlePreGetText(OrvelEvent* ioEvent, ComponentInstance)
{
    ScriptLanguageRecord script {};
    return ScriptOf(ioEvent, script);
}

/// Puts the converted text, in the input method's type, and the record into the reply.
OSStatus PutConvertedText(OrvelEvent* ioReply, const std::optional<std::vector<UInt8>>& inConverted,
    const ScriptLanguageRecord& inScript, DescType inType)
{
    if (!inConverted)
        return noErr;
    PX_PROPAGATE(PutBytes(ioReply, kTextKeyword, inType, *inConverted));
    return Put(ioReply, kScriptKeyword, typeIntlWritingCode, inScript);
}

OSStatus HandlePostGetText(const OrvelEvent* inEvent, OrvelEvent* ioReply, ComponentInstance inInstance)
{
    GetTextSetup setup;
    PX_PROPAGATE(SetupGetTextEvent(inInstance, setup));
    std::optional<std::vector<UInt8>> text;
    PX_PROPAGATE(ReadData(ioReply, kTextKeyword, setup.types.application, text));
    DropEmpty(text);
    ScriptLanguageRecord script {};
    ScriptOf(ioReply, script);
    std::optional<std::vector<UInt8>> converted;
    const OSStatus status = text
        ? ConvertGetTextEvent(OwnerOf(ioReply, inInstance), inInstance, HoleIDOf(ioReply), *text, converted,
            EncodingOf(inEvent, kIMEncodingKeyword), EncodingOf(inEvent, kIMLegacyEncodingKeyword), setup.document)
        : OSStatus { noErr };
    if (!PX_CHECK_AS(status == noErr, "err == noErr", "HandlePostGetText_CantConvert"))
        return status;
    return PutConvertedText(ioReply, converted, script, setup.types.inputMethod);
}

OSStatus HandlePreControlRegion(OrvelEvent* ioEvent, ComponentInstance)
{
    ScriptLanguageRecord script {};
    PX_PROPAGATE(ScriptOf(ioEvent, script));
    UInt32 request = kTextRegionRequestFirst;
    if (const auto given = Get<UInt32>(ioEvent, kRequestKeyword, typeUInt32))
        request = *given;
    else
        PX_PROPAGATE(Put(ioEvent, kRequestKeyword, typeSInt16, static_cast<SInt16>(request)));
    const bool withEdge = request >= kTextRegionRequestFirst && request <= kTextRegionRequestWithEdgeLast;
    if (withEdge && !Get<Boolean>(ioEvent, kLeadingEdgeKeyword, typeBoolean))
        PX_PROPAGATE(Put(ioEvent, kLeadingEdgeKeyword, typeBoolean, Boolean { true }));
    return noErr;
}

OSStatus HandlePostControlRegion(const OrvelEvent* inEvent, OrvelEvent* ioReply, ComponentInstance inInstance)
{
    GetTextSetup setup;
    PX_PROPAGATE(SetupControlTextRegionEvent(inInstance, setup));
    const UInt32 request = RequestOf(inEvent);
    const bool carriesText = request != kTextRegionRequestNewHole && request != kTextRegionRequestRangeOnly;
    std::optional<std::vector<UInt8>> text;
    ScriptLanguageRecord script {};
    if (carriesText) {
        PX_PROPAGATE(ReadData(ioReply, kTextKeyword, setup.types.application, text));
        ScriptOf(ioReply, script);
    }
    UInt32 holeID = 0;
    ComponentInstance owner = inInstance;
    if (request != kTextRegionRequestNewHole) {
        const auto range = Get<TextRange>(ioReply, kRegionRangeKeyword, typeTextRange);
        PX_REQUIRE(range.has_value(), "HandlePostControlRegion_NoRange", OSStatus { errOvDescNotFound });
        holeID = HoleIDOf(ioReply);
        owner = OwnerOf(ioReply, inInstance);
    }
    std::optional<std::vector<UInt8>> converted;
    const OSStatus status = ConvertControlTextRegionEvent(request, owner, inInstance, holeID, text, converted,
        EncodingOf(inEvent, kIMEncodingKeyword), EncodingOf(inEvent, kIMLegacyEncodingKeyword), setup.document);
    if (!PX_CHECK_AS(status == noErr, "err == noErr", "HandlePostControlRegion_CantConvert"))
        return status;
    return PutConvertedText(ioReply, converted, script, setup.types.inputMethod);
}

OSStatus HandlePos2Offset(OrvelEvent* ioReply, ComponentInstance inInstance)
{
    const auto regionClass = Get<SInt32>(ioReply, kRegionClassKeyword, typeLongInteger);
    PX_REQUIRE(regionClass.has_value(), "HandlePos2Offset_NoRegionClass", OSStatus { errOvDescNotFound });
    if (*regionClass != kRegionClassInBody && *regionClass != kRegionClassInActiveInputArea)
        return noErr;
    const bool inInputArea = *regionClass == kRegionClassInActiveInputArea;
    const ComponentInstance owner = OwnerOf(ioReply, inInstance);
    const UInt32 holeID = HoleIDOf(ioReply);
    ScriptLanguageRecord script {};
    if (inInputArea)
        ScriptOf(ioReply, script);
    auto offset = Get<SInt32>(ioReply, kOffsetKeyword, typeLongInteger);
    PX_REQUIRE(offset.has_value(), "HandlePos2Offset_NoOffset", OSStatus { errOvDescNotFound });
    const Boolean leadingEdge = Get<Boolean>(ioReply, kLeadingEdgeKeyword, typeBoolean).value_or(true);
    if (!inInputArea)
        return noErr;
    PX_PROPAGATE(ConvertPosToOffsetEvent(owner, holeID, *offset));
    PX_PROPAGATE(Put(ioReply, kSenderKeyword, typeComponentInstance, owner));
    PX_PROPAGATE(Put(ioReply, kHoleIDKeyword, typeUInt32, holeID));
    PX_PROPAGATE(Put(ioReply, kOffsetKeyword, typeLongInteger, *offset));
    PX_PROPAGATE(Put(ioReply, kLeadingEdgeKeyword, typeBoolean, leadingEdge));
    return Put(ioReply, kScriptKeyword, typeIntlWritingCode, script);
}

OSErr EventIDOf(const OrvelEvent* inEvent, OvEventID& outID)
{
    return OvGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &outID, sizeof(outID), nullptr);
}

}

SInt8 LockHandleHigh(Handle inHandle)
{
    const SInt8 state = HGetState(inHandle);
    MoveHHi(inHandle);
    HLock(inHandle);
    return state;
}

OSErr OvGetData(const OvRecord* inRecord, OvKeyword inKeyword, DescType inDesiredType, DescType* outType,
    Handle* outData, Size* outSize)
{
    *outData = nullptr;
    Size size = 0;
    DescType type = 0;
    const OSErr sized = OvSizeOfParam(inRecord, inKeyword, &type, &size);
    if (sized != noErr || size < 1)
        return sized;
    // Read in another type, the data may be longer than it is stored: the handle takes it whole.
    const OSErr coerced = OvGetParamPtr(inRecord, inKeyword, inDesiredType, nullptr, nullptr, 0, &size);
    if (coerced != noErr || size < 1)
        return coerced;
    Handle data = NewHandle(size);
    if (data == nullptr)
        return memFullErr;
    LockHandleHigh(data);
    const OSErr read = OvGetParamPtr(inRecord, inKeyword, inDesiredType, outType, *data, size, outSize);
    if (read != noErr) {
        DisposeHandle(data);
        return read;
    }
    *outData = data;
    return noErr;
}

OSStatus PreFilterTSMOvEvent(OrvelEvent* ioEvent, ComponentInstance inInstance)
{
    OvEventID id = 0;
    PX_TRY(EventIDOf(ioEvent, id), "PreFilterTSMOvEvent_NoEventID");
    OSStatus status = noErr;
    switch (id) {
    case kUpdateActiveInputAreaID: status = HandleUpdateActiveInputArea(ioEvent, inInstance); break;
    case kOffsetToPosID: status = HandleOffset2Pos(ioEvent, inInstance); break;
    case kGetSelectedTextID: status = HandlePreGetText(ioEvent, inInstance); break;
    case kTextRegionID: status = HandlePreControlRegion(ioEvent, inInstance); break;
    default: break;
    }
    PX_CHECK(status == noErr, "PreFilterTSMOvEvent");
    return status;
}

OSStatus PostFilterTSMOvEvent(const OrvelEvent* inEvent, OrvelEvent* ioReply, ComponentInstance inInstance)
{
    OvEventID id = 0;
    PX_TRY(EventIDOf(inEvent, id), "PostFilterTSMOvEvent_NoEventID");
    OSStatus status = noErr;
    switch (id) {
    case kPosToOffsetID: status = HandlePos2Offset(ioReply, inInstance); break;
    case kTextRegionID: status = HandlePostControlRegion(inEvent, ioReply, inInstance); break;
    case kGetSelectedTextID: status = HandlePostGetText(inEvent, ioReply, inInstance); break;
    default: break;
    }
    PX_CHECK(status == noErr, "PostFilterTSMOvEvent");
    return status;
}
