// The values of a text input event: a table of where each is kept, and the one way to read and write them.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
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

/// Whether a Get accessor of a value of fixed size refuses a missing output, or then only asks for the size.
enum class Output {
    Required,
    MayBeMissing,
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
    Output output = Output::Required;
    const char* value = nullptr; ///< The value's name in reports, where it is not the title.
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
    kForOffsetToPos | kForSelectedText | kForTextRegion, kSend, kSend, WrappedRead::Whole, Output::MayBeMissing };
constexpr Field kReplyLeadingEdge { "ReplyLeadingEdge", kEventParamTextInputReplyLeadingEdge, typeBoolean,
    keyOvLeadingEdge, kForPosToOffset, kReply, kReply, WrappedRead::Whole, Output::MayBeMissing };
constexpr Field kTextOffset { "TextOffset", kEventParamTextInputSendTextOffset, typeSInt32, keyOvTextOffset,
    kForOffsetToPos, kSend, kSend, WrappedRead::Whole, Output::MayBeMissing };
constexpr Field kReplyTextOffset { "ReplyTextOffset", kEventParamTextInputReplyTextOffset, typeSInt32, keyOvTextOffset,
    kForPosToOffset, kReply, kReply, WrappedRead::Whole, Output::MayBeMissing };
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
    keyOvShowHideInputWindow, kForShowHide, kSend, kSend, WrappedRead::Whole, Output::MayBeMissing };
constexpr Field kReplyShowHideInputWindow { "ReplyShowHideInputWindow", kEventParamTextInputReplyShowHide, typeBoolean,
    keyOvShowHideInputWindow, kForShowHide, kReply, kReply, WrappedRead::Whole, Output::MayBeMissing };
constexpr Field kKeyboardEvent { "KeyboardEvent", kEventParamTextInputSendKeyboardEvent, typeEventRef,
    keyOvKeyboardEvent, kForUnicodeForKey, kSend, kReply, WrappedRead::Whole };
constexpr Field kKeyboardEventRecord { "KeyboardEventRecord", kEventParamTextInputSendKeyboardEventRecord,
    typeEventRecord, keyOvKeyboardEventRecord, kForUnicodeForKey, kSend, kReply, WrappedRead::Whole, Output::Required,
    "EventRecord" };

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

/// Refuses a missing value, naming it as the accessors do: "outFixLength", "inEventRecord".
OSStatus RequireValue(const void* inValue, const Field& inField, const char* inDirection)
{
    if (inValue != nullptr)
        return noErr;
    const std::string text = std::string(PX_REPORT_PREFIX) + inDirection
        + (inField.value != nullptr ? inField.value : inField.title) + " != NULL";
    ReportFailure(text.c_str(), nullptr, nullptr, __FILE__, __LINE__, paramErr);
    return paramErr;
}

template<typename T>
OSStatus Read(EventRef inEvent, const Field& inField, T* outValue)
{
    PX_PROPAGATE(CheckAccess(inEvent, inField, "Get"));
    if (inField.output == Output::Required)
        PX_PROPAGATE(RequireValue(outValue, inField, "out"));
    T value {};
    UInt32 size = sizeof(value);
    PX_PROPAGATE(ReadBytes(inEvent, inField, outValue != nullptr ? &value : nullptr, &size));
    if (outValue != nullptr)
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
    PX_PROPAGATE(CheckAccess(inEvent, inField, "Set"));
    PX_PROPAGATE(RequireValue(inValue, inField, "in"));
    return Write(inEvent, inField, inValue, sizeof(T));
}

}

OSStatus GetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance* outValue)
try {
    return Read(inEvent, kComponentInstance, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance inValue)
try {
    return Write(inEvent, kComponentInstance, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance* outValue)
try {
    return Read(inEvent, kReplyComponentInstance, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance inValue)
try {
    return Write(inEvent, kReplyComponentInstance, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon* outValue)
try {
    return Read(inEvent, kTSMRefCon, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon inValue)
try {
    return Write(inEvent, kTSMRefCon, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue)
try {
    return Read(inEvent, kScriptLanguageRec, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue)
try {
    return Write(inEvent, kScriptLanguageRec, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue)
try {
    return Read(inEvent, kReplyScriptLanguageRec, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue)
try {
    return Write(inEvent, kReplyScriptLanguageRec, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventInlineHoleID(EventRef inEvent, UInt32* outValue)
try {
    return Read(inEvent, kInlineHoleID, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventInlineHoleID(EventRef inEvent, UInt32 inValue)
try {
    return Write(inEvent, kInlineHoleID, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32* outValue)
try {
    return Read(inEvent, kReplyInlineHoleID, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32 inValue)
try {
    return Write(inEvent, kReplyInlineHoleID, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventText(EventRef inEvent, void* outData, UInt32* ioByteCount)
try {
    return ReadBytes(inEvent, kText, outData, ioByteCount);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventText(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    return Write(inEvent, kText, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyText(EventRef inEvent, void* outData, UInt32* ioByteCount)
try {
    return ReadBytes(inEvent, kReplyText, outData, ioByteCount);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyText(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    return Write(inEvent, kReplyText, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventFixLength(EventRef inEvent, SInt32* outValue)
try {
    return Read(inEvent, kFixLength, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventFixLength(EventRef inEvent, SInt32 inValue)
try {
    return Write(inEvent, kFixLength, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventTextUpdateRange(EventRef inEvent, void* outData, UInt32* ioByteCount)
try {
    return ReadBytes(inEvent, kTextUpdateRange, outData, ioByteCount);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventTextUpdateRange(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    return Write(inEvent, kTextUpdateRange, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventTextHiliteRange(EventRef inEvent, void* outData, UInt32* ioByteCount)
try {
    return ReadBytes(inEvent, kTextHiliteRange, outData, ioByteCount);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventTextHiliteRange(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    return Write(inEvent, kTextHiliteRange, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventClauseOffsets(EventRef inEvent, void* outData, UInt32* ioByteCount)
try {
    return ReadBytes(inEvent, kClauseOffsets, outData, ioByteCount);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventClauseOffsets(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    return Write(inEvent, kClauseOffsets, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventPinRange(EventRef inEvent, TextRange* outValue)
try {
    return Read(inEvent, kPinRange, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventPinRange(EventRef inEvent, const TextRange* inValue)
try {
    return Write(inEvent, kPinRange, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventLeadingEdge(EventRef inEvent, Boolean* outValue)
try {
    return Read(inEvent, kLeadingEdge, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventLeadingEdge(EventRef inEvent, Boolean inValue)
try {
    return Write(inEvent, kLeadingEdge, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean* outValue)
try {
    return Read(inEvent, kReplyLeadingEdge, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean inValue)
try {
    return Write(inEvent, kReplyLeadingEdge, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventTextOffset(EventRef inEvent, SInt32* outValue)
try {
    return Read(inEvent, kTextOffset, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventTextOffset(EventRef inEvent, SInt32 inValue)
try {
    return Write(inEvent, kTextOffset, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextOffset(EventRef inEvent, SInt32* outValue)
try {
    return Read(inEvent, kReplyTextOffset, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextOffset(EventRef inEvent, SInt32 inValue)
try {
    return Write(inEvent, kReplyTextOffset, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyRegionClass(EventRef inEvent, SInt32* outValue)
try {
    return Read(inEvent, kReplyRegionClass, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyRegionClass(EventRef inEvent, SInt32 inValue)
try {
    return Write(inEvent, kReplyRegionClass, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventCurrentPoint(EventRef inEvent, Point* outValue)
try {
    return Read(inEvent, kCurrentPoint, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventCurrentPoint(EventRef inEvent, Point inValue)
try {
    return Write(inEvent, kCurrentPoint, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventDraggingMode(EventRef inEvent, Boolean* outValue)
try {
    return Read(inEvent, kDraggingMode, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventDraggingMode(EventRef inEvent, Boolean inValue)
try {
    return Write(inEvent, kDraggingMode, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyPoint(EventRef inEvent, Point* outValue)
try {
    return Read(inEvent, kReplyPoint, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyPoint(EventRef inEvent, Point inValue)
try {
    return Write(inEvent, kReplyPoint, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextFont(EventRef inEvent, SInt32* outValue)
try {
    return Read(inEvent, kReplyTextFont, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextFont(EventRef inEvent, SInt32 inValue)
try {
    return Write(inEvent, kReplyTextFont, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed* outValue)
try {
    return Read(inEvent, kReplyTextPointSize, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed inValue)
try {
    return Write(inEvent, kReplyTextPointSize, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16* outValue)
try {
    return Read(inEvent, kReplyTextLineHeight, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16 inValue)
try {
    return Write(inEvent, kReplyTextLineHeight, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16* outValue)
try {
    return Read(inEvent, kReplyTextLineAscent, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16 inValue)
try {
    return Write(inEvent, kReplyTextLineAscent, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextAngle(EventRef inEvent, Fixed* outValue)
try {
    return Read(inEvent, kReplyTextAngle, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextAngle(EventRef inEvent, Fixed inValue)
try {
    return Write(inEvent, kReplyTextAngle, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventTextRegionRange(EventRef inEvent, TextRange* outValue)
try {
    return Read(inEvent, kTextRegionRange, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventTextRegionRange(EventRef inEvent, const TextRange* inValue)
try {
    return Write(inEvent, kTextRegionRange, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyTextRegionRange(EventRef inEvent, TextRange* outValue)
try {
    return Read(inEvent, kReplyTextRegionRange, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventReplyTextRegionRange(EventRef inEvent, const TextRange* inValue)
try {
    return Write(inEvent, kReplyTextRegionRange, inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32* outValue)
try {
    return Read(inEvent, kControlTextRegionRequest, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32 inValue)
try {
    return Write(inEvent, kControlTextRegionRequest, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean* outValue)
try {
    return Read(inEvent, kShowHideInputWindow, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean inValue)
try {
    return Write(inEvent, kShowHideInputWindow, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventReplyShowHideInputWindow(EventRef inEvent, Boolean* outValue)
try {
    return Read(inEvent, kReplyShowHideInputWindow, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEvenReplyShowHideInputWindow(EventRef inEvent, Boolean inValue)
try {
    return Write(inEvent, kReplyShowHideInputWindow, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventKeyboardEvent(EventRef inEvent, EventRef* outValue)
try {
    return Read(inEvent, kKeyboardEvent, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventKeyboardEvent(EventRef inEvent, EventRef inValue)
try {
    return Write(inEvent, kKeyboardEvent, &inValue);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventKeyboardEventRecord(EventRef inEvent, EventRecord* outValue)
try {
    return Read(inEvent, kKeyboardEventRecord, outValue);
}
PX_CATCH(memFullErr)

OSStatus SetTextInputEventKeyboardEventRecord(EventRef inEvent, const EventRecord* inValue)
try {
    return Write(inEvent, kKeyboardEventRecord, inValue);
}
PX_CATCH(memFullErr)

OSStatus SetUnicodeTextInputEventSendText(EventRef inEvent, const void* inData, UInt32 inByteCount)
try {
    Field unicodeText = kText;
    unicodeText.type = typeUnicodeText;
    return Write(inEvent, unicodeText, inData, inByteCount);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventOriginalOrvelEvents(
    EventRef inEvent, OrvelEvent** outSendOrvelEvent, OrvelEvent** outReplyOrvelEvent)
try {
    PX_PROPAGATE(CheckTextInputEvent(inEvent, "GetTextInputEventOriginalOrvelEvents"));
    PX_REQUIRE((outSendOrvelEvent != NULL) && (outReplyOrvelEvent != NULL),
        "GetTextInputEventOriginalOrvelEvents_InvalidOvParams", paramErr);
    PX_PROPAGATE(ReadParam(inEvent, kSend, typeOrvelEvent, *outSendOrvelEvent));
    return ReadParam(inEvent, kReply, typeOrvelEvent, *outReplyOrvelEvent);
}
PX_CATCH(memFullErr)

OSStatus GetTextInputEventOvSendInfo(EventRef inEvent, OvSendMode* outSendMode, OvSendPriority* outSendPriority,
    SInt32* outTimeOutInTicks, OvIdleUPP* outIdleProc, OvFilterUPP* outFilterProc)
try {
    PX_PROPAGATE(CheckTextInputEvent(inEvent, "GetTextInputEventOrvelEventSendInfo"));
    PX_REQUIRE(outSendMode && outSendPriority && outTimeOutInTicks && outIdleProc && outFilterProc,
        "GetTextInputEventOrvelEventSendInfo_InvalidParams", paramErr);
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendMode, *outSendMode));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendPriority, *outSendPriority));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendTimeoutTicks, *outTimeOutInTicks));
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputOvSendIdleProc, typeUInt32, *outIdleProc));
    return ReadParam(inEvent, kEventParamTextInputOvSendFilterProc, typeUInt32, *outFilterProc);
}
PX_CATCH(memFullErr)
