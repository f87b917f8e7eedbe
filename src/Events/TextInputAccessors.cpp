// The values of a text input event: a table of where each is kept, and the one way to read and write them.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"

#include <Plexa/Private/TextInputEventsPrivate.h>
#include <string>

namespace {

using KindSet = UInt32;

constexpr KindSet SetOf(UInt32 inKind)
{
    // No kind is 0, so the one that is a four-character code takes that bit.
    if (inKind == kEventTextInputControlTextRegion)
        return 1;
    return inKind != 0 && inKind <= kEventTextInputIsMouseEventInInlineInputArea ? 1 << inKind : 0;
}

constexpr KindSet kForUpdate = SetOf(kEventTextInputUpdateActiveInputArea);
constexpr KindSet kForUnicodeForKey = SetOf(kEventTextInputUnicodeForKeyEvent);
constexpr KindSet kForOffsetToPos = SetOf(kEventTextInputOffsetToPos);
constexpr KindSet kForPosToOffset = SetOf(kEventTextInputPosToOffset);
constexpr KindSet kForShowHide = SetOf(kEventTextInputShowHideBottomWindow);
constexpr KindSet kForSelectedText = SetOf(kEventTextInputGetSelectedText);
constexpr KindSet kForTextRegion = SetOf(kEventTextInputControlTextRegion);
constexpr KindSet kForFilterText = SetOf(kEventTextInputFilterText);
constexpr KindSet kForMouseInInline = SetOf(kEventTextInputIsMouseEventInInlineInputArea);

constexpr EventParamName kSend = kEventParamTextInputSendOrvelEvent;
constexpr EventParamName kReply = kEventParamTextInputReplyOrvelEvent;

/// Stands for the type of text that the current document takes.
constexpr EventParamType kDocumentTextType = typeWildCard;

/// How a value is read from the wrapped event: as much as the field holds, or whole or not at all.
enum class WrappedRead {
    Fitting,
    Whole,
};

struct Field {
    const char* title; ///< As it stands in the names of the accessors.
    EventParamName name;
    EventParamType type;
    OvKeyword keyword;
    KindSet kinds;
    EventParamName readsFrom; ///< The wrapped event of each direction.
    EventParamName writesTo;
    WrappedRead wrappedRead = WrappedRead::Fitting;
};

constexpr Field kComponentInstance { "ComponentInstance", kEventParamTextInputSendComponentInstance,
    typeComponentInstance, keyOvComponentInstance,
    kForUpdate | kForUnicodeForKey | kForOffsetToPos | kForPosToOffset | kForShowHide | kForSelectedText
        | kForTextRegion,
    kSend, kSend };
constexpr Field kReplyComponentInstance { "ReplyComponentInstance", kEventParamTextInputReplyComponentInstance,
    typeComponentInstance, keyOvComponentInstance, kForPosToOffset | kForSelectedText | kForTextRegion, kReply,
    kReply };
constexpr Field kTSMRefCon { "TSMRefCon", kEventParamTextInputSendRefCon, typeSInt32, keyOvTSMRefCon,
    kForUpdate | kForUnicodeForKey | kForOffsetToPos | kForPosToOffset | kForShowHide | kForSelectedText
        | kForFilterText | kForMouseInInline | kForTextRegion,
    kSend, kSend };
constexpr Field kScriptLanguageRec { "ScriptLanguageRec", kEventParamTextInputSendSLRec, typeIntlWritingCode,
    keyOvScriptLanguageRec, kForUpdate | kForUnicodeForKey | kForOffsetToPos | kForSelectedText | kForTextRegion, kSend,
    kSend };
constexpr Field kReplyScriptLanguageRec { "ReplyScriptLanguageRec", kEventParamTextInputReplySLRec, typeIntlWritingCode,
    keyOvScriptLanguageRec, kForPosToOffset | kForSelectedText | kForTextRegion, kReply, kReply };
constexpr Field kInlineHoleID { "InlineHoleID", kEventParamTextInputSendInlineHoleID, typeUInt32, keyOvInlineHoleID,
    kForUpdate | kForOffsetToPos, kSend, kSend };
constexpr Field kReplyInlineHoleID { "ReplyInlineHoleID", kEventParamTextInputReplyInlineHoleID, typeUInt32,
    keyOvInlineHoleID, kForPosToOffset | kForSelectedText | kForTextRegion, kReply, kReply };
constexpr Field kText { "Text", kEventParamTextInputSendText, kDocumentTextType, keyOvText,
    kForUpdate | kForUnicodeForKey | kForFilterText, kSend, kSend, WrappedRead::Whole };
constexpr Field kReplyText { "ReplyText", kEventParamTextInputReplyText, kDocumentTextType, keyOvText,
    kForSelectedText | kForTextRegion, kReply, kReply, WrappedRead::Whole };
constexpr Field kFixLength { "FixLength", kEventParamTextInputSendFixLen, typeSInt32, keyOvFixLength, kForUpdate, kSend,
    kSend };
constexpr Field kTextUpdateRange { "TextUpdateRange", kEventParamTextInputSendUpdateRng, typeTextRangeArray,
    keyOvTextUpdateRange, kForUpdate, kSend, kSend, WrappedRead::Whole };
constexpr Field kTextHiliteRange { "TextHiliteRange", kEventParamTextInputSendHiliteRng, typeTextRangeArray,
    keyOvTextHiliteRange, kForUpdate, kSend, kSend, WrappedRead::Whole };
constexpr Field kClauseOffsets { "ClauseOffsets", kEventParamTextInputSendClauseRng, typeOffsetArray,
    keyOvClauseOffsets, kForUpdate, kSend, kSend, WrappedRead::Whole };
constexpr Field kPinRange { "PinRange", kEventParamTextInputSendPinRng, typeTextRange, keyOvPinRange, kForUpdate, kSend,
    kSend };
constexpr Field kLeadingEdge { "LeadingEdge", kEventParamTextInputSendLeadingEdge, typeBoolean, keyOvLeadingEdge,
    kForOffsetToPos | kForSelectedText | kForTextRegion, kSend, kSend, WrappedRead::Whole };
constexpr Field kReplyLeadingEdge { "ReplyLeadingEdge", kEventParamTextInputReplyLeadingEdge, typeBoolean,
    keyOvLeadingEdge, kForPosToOffset, kReply, kReply, WrappedRead::Whole };
constexpr Field kTextOffset { "TextOffset", kEventParamTextInputSendTextOffset, typeSInt32, keyOvTextOffset,
    kForOffsetToPos, kSend, kSend, WrappedRead::Whole };
constexpr Field kReplyTextOffset { "ReplyTextOffset", kEventParamTextInputReplyTextOffset, typeSInt32, keyOvTextOffset,
    kForPosToOffset, kReply, kReply, WrappedRead::Whole };
constexpr Field kReplyRegionClass { "ReplyRegionClass", kEventParamTextInputReplyRegionClass, typeSInt32,
    keyOvRegionClass, kForPosToOffset, kReply, kReply };
constexpr Field kCurrentPoint { "CurrentPoint", kEventParamTextInputSendCurrentPoint, typeSkPoint, keyOvCurrentPoint,
    kForPosToOffset, kSend, kSend };
constexpr Field kDraggingMode { "DraggingMode", kEventParamTextInputSendDraggingMode, typeBoolean, keyOvDraggingMode,
    kForPosToOffset, kSend, kSend };
constexpr Field kReplyPoint { "ReplyPoint", kEventParamTextInputReplyPoint, typeSkPoint, keyOvPoint, kForOffsetToPos,
    kReply, kReply };
constexpr Field kReplyTextFont { "ReplyTextFont", kEventParamTextInputReplyFont, typeSInt32, keyOvTextFont,
    kForOffsetToPos, kReply, kReply };
constexpr Field kReplyTextPointSize { "ReplyTextPointSize", kEventParamTextInputReplyPointSize, typeFixed,
    keyOvTextPointSize, kForOffsetToPos, kReply, kReply };
constexpr Field kReplyTextLineHeight { "ReplyTextLineHeight", kEventParamTextInputReplyLineHeight, typeSInt16,
    keyOvTextLineHeight, kForOffsetToPos, kReply, kReply };
constexpr Field kReplyTextLineAscent { "ReplyTextLineAscent", kEventParamTextInputReplyLineAscent, typeSInt16,
    keyOvTextLineAscent, kForOffsetToPos, kReply, kReply };
constexpr Field kReplyTextAngle { "ReplyTextAngle", kEventParamTextInputReplyTextAngle, typeFixed, keyOvTextAngle,
    kForOffsetToPos, kReply, kReply };
constexpr Field kTextRegionRange { "TextRegionRange", kEventParamTextInputSendTextRegionRange, typeTextRange,
    keyOvTextRegionRange, kForTextRegion, kSend, kSend };
constexpr Field kReplyTextRegionRange { "ReplyTextRegionRange", kEventParamTextInputReplyTextRegionRange, typeTextRange,
    keyOvTextRegionRange, kForTextRegion, kReply, kReply };
constexpr Field kControlTextRegionRequest { "ControlTextRegionRequest", kEventParamTextInputSendTextRegionRequest,
    typeUInt32, keyOvControlTextRegionRequest, kForTextRegion, kReply, kSend };
constexpr Field kShowHideInputWindow { "ShowHideInputWindow", kEventParamTextInputSendShowHide, typeBoolean,
    keyOvShowHideInputWindow, kForShowHide, kSend, kSend, WrappedRead::Whole };
constexpr Field kReplyShowHideInputWindow { "ReplyShowHideInputWindow", kEventParamTextInputReplyShowHide, typeBoolean,
    keyOvShowHideInputWindow, kForShowHide, kReply, kReply, WrappedRead::Whole };
constexpr Field kKeyboardEvent { "KeyboardEvent", kEventParamTextInputSendKeyboardEvent, typeEventRef,
    keyOvKeyboardEvent, kForUnicodeForKey, kSend, kReply, WrappedRead::Whole };
constexpr Field kKeyboardEventRecord { "KeyboardEventRecord", kEventParamTextInputSendKeyboardEventRecord,
    typeEventRecord, keyOvKeyboardEventRecord, kForUnicodeForKey, kSend, kReply, WrappedRead::Whole };

EventParamType TypeOf(const Field& inField)
{
    if (inField.type != kDocumentTextType)
        return inField.type;
    return IsCurrentTSMDocumentUnicode() ? typeUnicodeText : typeChar;
}

OrvelEvent* WrappedEvent(EventRef inEvent, EventParamName inSide)
{
    return GetParam<OrvelEvent*>(inEvent, inSide, typeOrvelEvent).value_or(nullptr);
}

OSStatus CheckTextInputEvent(EventRef inEvent, const std::string& inRoutine)
{
    PX_REQUIRE(inEvent != NULL, (inRoutine + "_InvalidEvent").c_str(), paramErr);
    return GetEventClass(inEvent) == kEventClassTextInput ? noErr : eventClassIncorrectErr;
}

OSStatus CheckAccess(EventRef inEvent, const Field& inField, const char* inVerb)
{
    const std::string routine = std::string(inVerb) + "TextInputEvent" + inField.title;
    PX_PROPAGATE(CheckTextInputEvent(inEvent, routine));
    if ((inField.kinds & SetOf(GetEventKind(inEvent))) != 0)
        return noErr;
    const std::string text = std::string(PX_REPORT_PREFIX "ValidEventKindFor") + inField.title + "( kind )";
    ReportFailure(text.c_str(), (routine + "_InvalidEventKind").c_str(), nullptr, __FILE__, __LINE__, paramErr);
    return paramErr;
}

OSStatus OvGetData(const OrvelEvent* inEvent, const Field& inField, void* outData, UInt32* ioSize)
{
    const UInt32 room = *ioSize;
    DescType type = typeNull;
    Size size = 0;
    PX_TRY(OvSizeOfParam(inEvent, inField.keyword, &type, &size), "OvGetData_Err");
    *ioSize = size;
    if (outData == nullptr || size == 0)
        return noErr;
    if (*ioSize > room)
        return memFullErr;

    // The coercion may change the size.
    PX_PROPAGATE(OvGetParamPtr(inEvent, inField.keyword, TypeOf(inField), nullptr, outData, room, &size));
    *ioSize = size;
    return *ioSize > room ? memFullErr : noErr;
}

OSStatus ReadFitting(const OrvelEvent* inEvent, const Field& inField, void* outData, UInt32* ioSize)
{
    Size size = 0;
    PX_PROPAGATE(OvGetParamPtr(inEvent, inField.keyword, TypeOf(inField), nullptr, outData, *ioSize, &size));
    *ioSize = static_cast<UInt32>(size);
    return noErr;
}

OSStatus ReadBytes(EventRef inEvent, const Field& inField, void* outData, UInt32* ioSize)
{
    PX_PROPAGATE(CheckAccess(inEvent, inField, "Get"));
    PX_REQUIRE(ioSize != NULL, nullptr, paramErr);
    OSStatus status = GetEventParameter(inEvent, inField.name, TypeOf(inField), nullptr, *ioSize, ioSize, outData);
    if (status == eventParameterNotFoundErr) {
        if (const OrvelEvent* wrapped = WrappedEvent(inEvent, inField.readsFrom))
            status = inField.wrappedRead == WrappedRead::Whole ? OvGetData(wrapped, inField, outData, ioSize)
                                                               : ReadFitting(wrapped, inField, outData, ioSize);
    }
    return status == errOvDescNotFound ? eventParameterNotFoundErr : status;
}

template<typename T>
OSStatus Read(EventRef inEvent, const Field& inField, T* outValue)
{
    PX_PROPAGATE(CheckAccess(inEvent, inField, "Get"));
    PX_REQUIRE(outValue != NULL, nullptr, paramErr);
    T value {};
    UInt32 size = sizeof(value);
    PX_PROPAGATE(ReadBytes(inEvent, inField, &value, &size));
    *outValue = value;
    return noErr;
}

OSStatus Write(EventRef inEvent, const Field& inField, const void* inData, UInt32 inSize)
{
    PX_PROPAGATE(CheckAccess(inEvent, inField, "Set"));
    PX_REQUIRE(inData != NULL || inSize == 0, nullptr, paramErr);
    if (OrvelEvent* wrapped = WrappedEvent(inEvent, inField.writesTo))
        return OvPutParamPtr(wrapped, inField.keyword, TypeOf(inField), inData, static_cast<Size>(inSize));
    return SetEventParameter(inEvent, inField.name, TypeOf(inField), inSize, inData);
}

template<typename T>
OSStatus Write(EventRef inEvent, const Field& inField, const T* inValue)
{
    return Write(inEvent, inField, inValue, sizeof(T));
}

}

OSStatus GetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance* outValue)
{
    return Read(inEvent, kComponentInstance, outValue);
}

OSStatus SetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance inValue)
{
    return Write(inEvent, kComponentInstance, &inValue);
}

OSStatus GetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance* outValue)
{
    return Read(inEvent, kReplyComponentInstance, outValue);
}

OSStatus SetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance inValue)
{
    return Write(inEvent, kReplyComponentInstance, &inValue);
}

OSStatus GetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon* outValue)
{
    return Read(inEvent, kTSMRefCon, outValue);
}

OSStatus SetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon inValue)
{
    return Write(inEvent, kTSMRefCon, &inValue);
}

OSStatus GetTextInputEventScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue)
{
    return Read(inEvent, kScriptLanguageRec, outValue);
}

OSStatus SetTextInputEventScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue)
{
    return Write(inEvent, kScriptLanguageRec, inValue);
}

OSStatus GetTextInputEventReplyScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue)
{
    return Read(inEvent, kReplyScriptLanguageRec, outValue);
}

OSStatus SetTextInputEventReplyScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue)
{
    return Write(inEvent, kReplyScriptLanguageRec, inValue);
}

OSStatus GetTextInputEventInlineHoleID(EventRef inEvent, UInt32* outValue)
{
    return Read(inEvent, kInlineHoleID, outValue);
}

OSStatus SetTextInputEventInlineHoleID(EventRef inEvent, UInt32 inValue)
{
    return Write(inEvent, kInlineHoleID, &inValue);
}

OSStatus GetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32* outValue)
{
    return Read(inEvent, kReplyInlineHoleID, outValue);
}

OSStatus SetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32 inValue)
{
    return Write(inEvent, kReplyInlineHoleID, &inValue);
}

OSStatus GetTextInputEventText(EventRef inEvent, void* outData, UInt32* ioByteCount)
{
    return ReadBytes(inEvent, kText, outData, ioByteCount);
}

OSStatus SetTextInputEventText(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    return Write(inEvent, kText, inData, inByteCount);
}

OSStatus GetTextInputEventReplyText(EventRef inEvent, void* outData, UInt32* ioByteCount)
{
    return ReadBytes(inEvent, kReplyText, outData, ioByteCount);
}

OSStatus SetTextInputEventReplyText(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    return Write(inEvent, kReplyText, inData, inByteCount);
}

OSStatus GetTextInputEventFixLength(EventRef inEvent, SInt32* outValue)
{
    return Read(inEvent, kFixLength, outValue);
}

OSStatus SetTextInputEventFixLength(EventRef inEvent, SInt32 inValue)
{
    return Write(inEvent, kFixLength, &inValue);
}

OSStatus GetTextInputEventTextUpdateRange(EventRef inEvent, void* outData, UInt32* ioByteCount)
{
    return ReadBytes(inEvent, kTextUpdateRange, outData, ioByteCount);
}

OSStatus SetTextInputEventTextUpdateRange(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    return Write(inEvent, kTextUpdateRange, inData, inByteCount);
}

OSStatus GetTextInputEventTextHiliteRange(EventRef inEvent, void* outData, UInt32* ioByteCount)
{
    return ReadBytes(inEvent, kTextHiliteRange, outData, ioByteCount);
}

OSStatus SetTextInputEventTextHiliteRange(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    return Write(inEvent, kTextHiliteRange, inData, inByteCount);
}

OSStatus GetTextInputEventClauseOffsets(EventRef inEvent, void* outData, UInt32* ioByteCount)
{
    return ReadBytes(inEvent, kClauseOffsets, outData, ioByteCount);
}

OSStatus SetTextInputEventClauseOffsets(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    return Write(inEvent, kClauseOffsets, inData, inByteCount);
}

OSStatus GetTextInputEventPinRange(EventRef inEvent, TextRange* outValue)
{
    return Read(inEvent, kPinRange, outValue);
}

OSStatus SetTextInputEventPinRange(EventRef inEvent, const TextRange* inValue)
{
    return Write(inEvent, kPinRange, inValue);
}

OSStatus GetTextInputEventLeadingEdge(EventRef inEvent, Boolean* outValue)
{
    return Read(inEvent, kLeadingEdge, outValue);
}

OSStatus SetTextInputEventLeadingEdge(EventRef inEvent, Boolean inValue)
{
    return Write(inEvent, kLeadingEdge, &inValue);
}

OSStatus GetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean* outValue)
{
    return Read(inEvent, kReplyLeadingEdge, outValue);
}

OSStatus SetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean inValue)
{
    return Write(inEvent, kReplyLeadingEdge, &inValue);
}

OSStatus GetTextInputEventTextOffset(EventRef inEvent, SInt32* outValue)
{
    return Read(inEvent, kTextOffset, outValue);
}

OSStatus SetTextInputEventTextOffset(EventRef inEvent, SInt32 inValue)
{
    return Write(inEvent, kTextOffset, &inValue);
}

OSStatus GetTextInputEventReplyTextOffset(EventRef inEvent, SInt32* outValue)
{
    return Read(inEvent, kReplyTextOffset, outValue);
}

OSStatus SetTextInputEventReplyTextOffset(EventRef inEvent, SInt32 inValue)
{
    return Write(inEvent, kReplyTextOffset, &inValue);
}

OSStatus GetTextInputEventReplyRegionClass(EventRef inEvent, SInt32* outValue)
{
    return Read(inEvent, kReplyRegionClass, outValue);
}

OSStatus SetTextInputEventReplyRegionClass(EventRef inEvent, SInt32 inValue)
{
    return Write(inEvent, kReplyRegionClass, &inValue);
}

OSStatus GetTextInputEventCurrentPoint(EventRef inEvent, Point* outValue)
{
    return Read(inEvent, kCurrentPoint, outValue);
}

OSStatus SetTextInputEventCurrentPoint(EventRef inEvent, Point inValue)
{
    return Write(inEvent, kCurrentPoint, &inValue);
}

OSStatus GetTextInputEventDraggingMode(EventRef inEvent, Boolean* outValue)
{
    return Read(inEvent, kDraggingMode, outValue);
}

OSStatus SetTextInputEventDraggingMode(EventRef inEvent, Boolean inValue)
{
    return Write(inEvent, kDraggingMode, &inValue);
}

OSStatus GetTextInputEventReplyPoint(EventRef inEvent, Point* outValue)
{
    return Read(inEvent, kReplyPoint, outValue);
}

OSStatus SetTextInputEventReplyPoint(EventRef inEvent, Point inValue)
{
    return Write(inEvent, kReplyPoint, &inValue);
}

OSStatus GetTextInputEventReplyTextFont(EventRef inEvent, SInt32* outValue)
{
    return Read(inEvent, kReplyTextFont, outValue);
}

OSStatus SetTextInputEventReplyTextFont(EventRef inEvent, SInt32 inValue)
{
    return Write(inEvent, kReplyTextFont, &inValue);
}

OSStatus GetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed* outValue)
{
    return Read(inEvent, kReplyTextPointSize, outValue);
}

OSStatus SetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed inValue)
{
    return Write(inEvent, kReplyTextPointSize, &inValue);
}

OSStatus GetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16* outValue)
{
    return Read(inEvent, kReplyTextLineHeight, outValue);
}

OSStatus SetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16 inValue)
{
    return Write(inEvent, kReplyTextLineHeight, &inValue);
}

OSStatus GetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16* outValue)
{
    return Read(inEvent, kReplyTextLineAscent, outValue);
}

OSStatus SetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16 inValue)
{
    return Write(inEvent, kReplyTextLineAscent, &inValue);
}

OSStatus GetTextInputEventReplyTextAngle(EventRef inEvent, Fixed* outValue)
{
    return Read(inEvent, kReplyTextAngle, outValue);
}

OSStatus SetTextInputEventReplyTextAngle(EventRef inEvent, Fixed inValue)
{
    return Write(inEvent, kReplyTextAngle, &inValue);
}

OSStatus GetTextInputEventTextRegionRange(EventRef inEvent, TextRange* outValue)
{
    return Read(inEvent, kTextRegionRange, outValue);
}

OSStatus SetTextInputEventTextRegionRange(EventRef inEvent, const TextRange* inValue)
{
    return Write(inEvent, kTextRegionRange, inValue);
}

OSStatus GetTextInputEventReplyTextRegionRange(EventRef inEvent, TextRange* outValue)
{
    return Read(inEvent, kReplyTextRegionRange, outValue);
}

OSStatus SetTextInputEventReplyTextRegionRange(EventRef inEvent, const TextRange* inValue)
{
    return Write(inEvent, kReplyTextRegionRange, inValue);
}

OSStatus GetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32* outValue)
{
    return Read(inEvent, kControlTextRegionRequest, outValue);
}

OSStatus SetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32 inValue)
{
    return Write(inEvent, kControlTextRegionRequest, &inValue);
}

OSStatus GetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean* outValue)
{
    return Read(inEvent, kShowHideInputWindow, outValue);
}

OSStatus SetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean inValue)
{
    return Write(inEvent, kShowHideInputWindow, &inValue);
}

OSStatus GetTextInputEventReplyShowHideInputWindow(EventRef inEvent, Boolean* outValue)
{
    return Read(inEvent, kReplyShowHideInputWindow, outValue);
}

OSStatus SetTextInputEvenReplyShowHideInputWindow(EventRef inEvent, Boolean inValue)
{
    return Write(inEvent, kReplyShowHideInputWindow, &inValue);
}

OSStatus GetTextInputEventKeyboardEvent(EventRef inEvent, EventRef* outValue)
{
    return Read(inEvent, kKeyboardEvent, outValue);
}

OSStatus SetTextInputEventKeyboardEvent(EventRef inEvent, EventRef inValue)
{
    return Write(inEvent, kKeyboardEvent, &inValue);
}

OSStatus GetTextInputEventKeyboardEventRecord(EventRef inEvent, EventRecord* outValue)
{
    return Read(inEvent, kKeyboardEventRecord, outValue);
}

OSStatus SetTextInputEventKeyboardEventRecord(EventRef inEvent, const EventRecord* inValue)
{
    return Write(inEvent, kKeyboardEventRecord, inValue);
}

OSStatus SetUnicodeTextInputEventSendText(EventRef inEvent, const void* inData, UInt32 inByteCount)
{
    Field unicodeText = kText;
    unicodeText.type = typeUnicodeText;
    return Write(inEvent, unicodeText, inData, inByteCount);
}

OSStatus GetTextInputEventOriginalOrvelEvents(
    EventRef inEvent, OrvelEvent** outSendOrvelEvent, OrvelEvent** outReplyOrvelEvent)
{
    PX_PROPAGATE(CheckTextInputEvent(inEvent, "GetTextInputEventOriginalOrvelEvents"));
    PX_REQUIRE((outSendOrvelEvent != NULL) && (outReplyOrvelEvent != NULL),
        "GetTextInputEventOriginalOrvelEvents_InvalidOvParams", paramErr);
    PX_PROPAGATE(ReadParam(inEvent, kSend, typeOrvelEvent, *outSendOrvelEvent));
    return ReadParam(inEvent, kReply, typeOrvelEvent, *outReplyOrvelEvent);
}

OSStatus GetTextInputEventOvSendInfo(EventRef inEvent, OvSendMode* outSendMode, OvSendPriority* outSendPriority,
    SInt32* outTimeOutInTicks, OvIdleUPP* outIdleProc, OvFilterUPP* outFilterProc)
{
    PX_PROPAGATE(CheckTextInputEvent(inEvent, "GetTextInputEventOrvelEventSendInfo"));
    PX_REQUIRE(outSendMode && outSendPriority && outTimeOutInTicks && outIdleProc && outFilterProc,
        "GetTextInputEventOrvelEventSendInfo_InvalidParams", paramErr);
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendMode, *outSendMode));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendPriority, *outSendPriority));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendTimeoutTicks, *outTimeOutInTicks));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendIdleProc, typeUInt32, *outIdleProc));
    return ReadParam(inEvent, kEventParamTextInputOvSendFilterProc, typeUInt32, *outFilterProc);
}
