// The one table that relates the two vocabularies of text services' requests, text input events and
// inter-application events, and the converters in both directions that use it.

#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/Report.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Processes.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TypeCodes.h>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr DescType typeLegacyPoint = 'Skpt';
constexpr DescType typeGlyphInfoArray = 'glia';
constexpr OvEventClass kTextServiceEventClass = 'tsvc';
constexpr OvEventClass kEditRecordEventClass = 'tmTE';
constexpr size_t kAnySize = 0;

/// One parameter of a request: its keyword in the inter-application event, whether it goes with the request or
/// the reply, its name in the text input event, its type ('****' for text of either kind) and its size.
struct Element {
    OvKeyword keyword;
    bool forSend;
    bool required;
    EventParamName name;
    DescType type;
    size_t size;
};

constexpr bool kSend = true;
constexpr bool kReply = false;
constexpr bool kRequired = true;
constexpr bool kOptional = false;

// What recurs in the tables: the sender and the document, and the answers that many requests give.
constexpr Element kSender { 'srvi', kSend, kRequired, 'tsci', typeComponentInstance, sizeof(ComponentInstance) };
constexpr Element kRefCon { 'refc', kSend, kRequired, 'tsrc', typeLongInteger, sizeof(PxRefCon) };
constexpr Element kScript { 'sclg', kSend, kOptional, 'tssl', typeIntlWritingCode, sizeof(ScriptLanguageRecord) };
constexpr Element kLeadingEdge { 'klef', kSend, kOptional, 'tsle', typeBoolean, sizeof(Boolean) };
constexpr Element kUnicodeEncoding { 'tsen', kSend, kOptional, 'tsse', typeUInt32, sizeof(UInt32) };
constexpr Element kLegacyEncoding { 'tmen', kSend, kOptional, 'tssm', typeUInt32, sizeof(UInt32) };
constexpr Element kReplyScript { 'sclg', kReply, kOptional, 'trsl', typeIntlWritingCode, sizeof(ScriptLanguageRecord) };
constexpr Element kReplyText { 'kdat', kReply, kOptional, 'trtx', typeWildCard, kAnySize };
constexpr Element kReplyUnicodeText { 'kdat', kReply, kOptional, 'trtx', typeUnicodeText, kAnySize };
constexpr Element kReplyHoleID { 'ihid', kReply, kOptional, 'trid', typeUInt32, sizeof(UInt32) };
constexpr Element kReplyRange { 'grrg', kReply, kOptional, 'trtr', typeTextRange, sizeof(TextRange) };
constexpr Element kReplyTotalRange { 'trrg', kReply, kOptional, 'trtt', typeTextRange, sizeof(TextRange) };
constexpr Element kReplySender { 'srvi', kReply, kOptional, 'trci', typeComponentInstance, sizeof(ComponentInstance) };
constexpr Element kGlyphs { 'tgia', kReply, kOptional, 'glph', typeGlyphInfoArray, kAnySize };
constexpr Element kSendGlyphs { 'tgia', kSend, kOptional, 'glph', typeGlyphInfoArray, kAnySize };
constexpr Element kOffset { 'ofst', kSend, kRequired, 'tsto', typeLongInteger, sizeof(SInt32) };

constexpr Element kUpdateActiveInputArea[] = {
    kSender,
    kRefCon,
    { 'sclg', kSend, kRequired, 'tssl', typeIntlWritingCode, sizeof(ScriptLanguageRecord) },
    { 'fixl', kSend, kRequired, 'tsfx', typeLongInteger, sizeof(SInt32) },
    { 'ihid', kSend, kOptional, 'tsid', typeUInt32, sizeof(UInt32) },
    { 'kdat', kSend, kRequired, 'tstx', typeWildCard, kAnySize },
    { 'udng', kSend, kOptional, 'tsup', typeTextRangeArray, kAnySize },
    { 'hrng', kSend, kOptional, 'tshi', typeTextRangeArray, kAnySize },
    { 'clau', kSend, kOptional, 'tscl', typeOffsetArray, kAnySize },
    { 'pnrg', kSend, kOptional, 'tspn', typeTextRange, sizeof(TextRange) },
    kUnicodeEncoding,
    kLegacyEncoding,
    kSendGlyphs,
};

constexpr Element kUnicodeText[] = {
    kSender,
    kRefCon,
    { 'sclg', kSend, kRequired, 'tssl', typeIntlWritingCode, sizeof(ScriptLanguageRecord) },
    { 'kdat', kSend, kRequired, 'tstx', typeWildCard, kAnySize },
    { 'tevr', kSend, kRequired, 'tske', typeEventRef, sizeof(EventRef) },
    { 'tevt', kSend, kRequired, 'tskr', typeEventRecord, sizeof(EventRecord) },
    kSendGlyphs,
};

constexpr Element kGetText[] = { kSender, kRefCon, kScript, kLeadingEdge, kUnicodeEncoding, kLegacyEncoding,
    kReplyScript, kReplyText, kReplyHoleID, kReplyRange, kReplySender, kGlyphs };

constexpr Element kControlTextRegion[] = { kSender, kRefCon, kScript,
    { 'crrq', kSend, kOptional, 'tsrq', typeUInt32, sizeof(UInt32) }, kLeadingEdge,
    { 'grrg', kSend, kOptional, 'tsrr', typeTextRange, sizeof(TextRange) }, kUnicodeEncoding, kLegacyEncoding,
    kReplyScript, kReplyText, kReplyHoleID, kReplyRange, kReplySender, kGlyphs };

constexpr Element kOffsetToPos[] = { kSender, kRefCon, kScript, kLeadingEdge, kOffset, kReplyScript,
    { 'gpos', kReply, kRequired, 'trpt', typeLegacyPoint, sizeof(Point) },
    { 'ktxm', kReply, kOptional, 'trfm', typeUInt32, sizeof(UInt32) },
    { 'ktxf', kReply, kOptional, 'trft', typeLongInteger, sizeof(SInt32) },
    { 'ktps', kReply, kOptional, 'trpz', typeFixed, sizeof(Fixed) },
    { 'ktlh', kReply, kOptional, 'trlh', typeShortInteger, sizeof(SInt16) },
    { 'ktas', kReply, kOptional, 'trla', typeShortInteger, sizeof(SInt16) },
    { 'kang', kReply, kOptional, 'trta', typeFixed, sizeof(Fixed) } };

constexpr Element kPosToOffset[] = { kSender, kRefCon, kScript,
    { 'cpos', kSend, kRequired, 'tscp', typeLegacyPoint, sizeof(Point) },
    { 'bool', kSend, kOptional, 'tsdm', typeBoolean, sizeof(Boolean) },
    { 'rgnc', kReply, kRequired, 'trrg', typeLongInteger, sizeof(SInt32) }, kReplySender, kReplyHoleID, kReplyScript,
    { 'klef', kReply, kOptional, 'trle', typeBoolean, sizeof(Boolean) },
    { 'ofst', kReply, kOptional, 'trto', typeLongInteger, sizeof(SInt32) } };

constexpr Element kShowHideBottomWindow[] = { kSender, kRefCon,
    { 'shiw', kSend, kOptional, 'tssh', typeBoolean, sizeof(Boolean) },
    { 'shiw', kReply, kOptional, 'trsh', typeBoolean, sizeof(Boolean) } };

constexpr Element kSelectedTextAttributes[] = { kSender, kRefCon, kReplyUnicodeText, kReplyRange, kReplyTotalRange,
    kReplyScript, kReplySender, kReplyHoleID, kGlyphs };

constexpr Element kInsertionPointAttributes[] = { kSender, kRefCon,
    { 'ofst', kReply, kOptional, 'trto', typeLongInteger, sizeof(SInt32) }, kReplyTotalRange, kReplyScript,
    kReplySender, kReplyHoleID, kGlyphs };

constexpr Element kAttributesAtPos[] = { kSender, kRefCon, kOffset, kLeadingEdge, kReplyUnicodeText, kReplyRange,
    kReplyTotalRange, kReplyScript, kReplySender, kReplyHoleID, kGlyphs };

constexpr Element kSpecificRangeAttributes[] = { kSender, kRefCon,
    { 'grrg', kSend, kRequired, 'tsrr', typeTextRange, sizeof(TextRange) }, kReplyUnicodeText, kReplyRange,
    kReplyTotalRange, kReplyScript, kReplySender, kReplyHoleID, kGlyphs };

struct Row {
    OvEventID ovID;
    UInt32 eventKind;
    std::span<const Element> elements;
};

constexpr Row gOrvelEventToTextInputConversion[] = {
    { 'updt', kEventTextInputUpdateActiveInputArea, kUpdateActiveInputArea },
    { 'unim', kEventTextInputUnicodeForKeyEvent, kUnicodeText },
    { 'gtxt', kEventTextInputGetSelectedText, kGetText },
    { 'crgn', kEventTextInputControlTextRegion, kControlTextRegion },
    { 'st2p', kEventTextInputOffsetToPos, kOffsetToPos },
    { 'p2st', kEventTextInputPosToOffset, kPosToOffset },
    { 'shiw', kEventTextInputShowHideBottomWindow, kShowHideBottomWindow },
    { 'gsla', kEventTextInputGetSelectionAttributes, kSelectedTextAttributes },
    { 'gipa', kEventTextInputGetInsertionAttributes, kInsertionPointAttributes },
    { 'gcap', kEventTextInputGetCharacterAttributes, kAttributesAtPos },
    { 'gwap', kEventTextInputGetWordAttributes, kAttributesAtPos },
    { 'gspa', kEventTextInputGetSpanAttributes, kSpecificRangeAttributes },
};

constexpr DescType gKeyOvTheDataTypes[] = { typeUnicodeText, typeChar };

/// The types that the text of a request may have; empty for a parameter that takes no text.
std::span<const DescType> GetSpecialDataTypeArray(OvEventID inID, OvKeyword inKeyword)
{
    const bool carriesText = inID == 'updt' || inID == 'unim' || inID == 'gtxt' || inID == 'crgn';
    if (carriesText && inKeyword == 'kdat')
        return gKeyOvTheDataTypes;
    return {};
}

/// Room for a parameter's bytes; none when memory runs short, which ends the conversion with memFullErr.
std::optional<std::vector<UInt8>> RoomFor(size_t inSize)
{
    try {
        return std::vector<UInt8>(inSize);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

const Row* RowOfKind(UInt32 inKind)
{
    const auto found = std::ranges::find(gOrvelEventToTextInputConversion, inKind, &Row::eventKind);
    return found != std::end(gOrvelEventToTextInputConversion) ? &*found : nullptr;
}

const Row* RowOfID(OvEventID inID)
{
    const auto found = std::ranges::find(gOrvelEventToTextInputConversion, inID, &Row::ovID);
    return found != std::end(gOrvelEventToTextInputConversion) ? &*found : nullptr;
}

}

OSErr CreateOrvelEvent(TSMDocumentID inDocument, OvEventID inID, OrvelEvent* outEvent)
{
    OvInitializeDesc(outEvent);
    const ProcessSerialNumber current { 0, kCurrentProcess };
    ScopedDesc address;
    PX_TRY(OvCreateDesc(typeProcessSerialNumber, &current, sizeof(current), &address), "CreateOrvelEvent_NoAddress");
    const bool editRecord =
        inDocument != nullptr && GetTSMDocumentTypeProperty(inDocument, kTSMDocumentTSMTEPropertyTag);
    PX_TRY(OvCreateOrvelEvent(editRecord ? kEditRecordEventClass : kTextServiceEventClass, inID, &address,
               kAutoGenerateReturnID, kAnyTransactionID, outEvent),
        "CreateOrvelEvent_CantCreate");
    return noErr;
}

namespace {

/// Copies one parameter of the text input event into the inter-application event; the status, or noErr when it is
/// rightly skipped.
OSStatus CopyToOrvel(EventRef inEvent, const Row& inRow, const Element& inElement, OrvelEvent* ioTarget)
{
    EventParamType actual = 0;
    UInt32 size = 0;
    const OSStatus present = GetEventParameter(inEvent, inElement.name, typeWildCard, &actual, 0, &size, nullptr);
    if (present != noErr) {
        if (!inElement.required)
            return noErr;
        PX_REPORT("err == noErr", "ConvertTextInputEventToOv_Missing", present);
        return present;
    }
    if (inElement.type == typeWildCard) {
        const std::span<const DescType> allowed = GetSpecialDataTypeArray(inRow.ovID, inElement.keyword);
        if (!PX_CHECK_AS(!allowed.empty(), "allowed types", "ConvertTextInputEventToOv_NoTypes"))
            return noErr;
        PX_REQUIRE(std::ranges::count(allowed, actual) > 0, "ConvertTextInputEventToOv_WrongTextType",
            +eventParameterNotFoundErr);
    }
    // An empty value, as the text of an update that takes the inline input away, goes over as an empty parameter.
    std::optional<std::vector<UInt8>> data = RoomFor(size);
    if (!data)
        return memFullErr;
    if (size > 0
        && PX_VERIFY(GetEventParameter(inEvent, inElement.name, actual, nullptr, size, nullptr, data->data()),
               "ConvertTextInputEventToOv_CantRead")
            != noErr)
        return noErr;
    if (!PX_CHECK_AS(actual != inElement.type || inElement.size == kAnySize || size == inElement.size,
            "size == expected", "ConvertTextInputEventToOv_WrongSize"))
        return noErr;
    return OvPutParamPtr(ioTarget, inElement.keyword, actual, data->data(), static_cast<Size>(size));
}

OSStatus CopyToTextInput(const OrvelEvent* inSource, const Row& inRow, const Element& inElement, EventRef ioEvent)
{
    ScopedDesc desc;
    const OSErr found = OvGetParamDesc(inSource, inElement.keyword, inElement.type, &desc);
    if (found != noErr) {
        if (!inElement.required)
            return noErr;
        PX_REPORT("err == noErr", "ConvertOvToTextInputEvent_Missing", found);
        return found;
    }
    if (inElement.type == typeWildCard) {
        const std::span<const DescType> allowed = GetSpecialDataTypeArray(inRow.ovID, inElement.keyword);
        if (!PX_CHECK_AS(!allowed.empty(), "allowed types", "ConvertOvToTextInputEvent_NoTypes"))
            return noErr;
        PX_REQUIRE(std::ranges::count(allowed, desc.descriptorType) > 0, "ConvertOvToTextInputEvent_WrongTextType",
            OSStatus { errOvDescNotFound });
    }
    std::optional<std::vector<UInt8>> data = RoomFor(static_cast<size_t>(std::max<Size>(OvGetDescDataSize(&desc), 0)));
    if (!data)
        return memFullErr;
    if (!data->empty())
        PX_PROPAGATE(OvGetDescData(&desc, data->data(), static_cast<Size>(data->size())));
    return WriteBytes(ioEvent, inElement.name, desc.descriptorType, *data);
}

}

OSStatus ConvertTextInputEventToOv(EventRef inEvent, OrvelEvent* outEvent, OrvelEvent* ioReply, Boolean inSendOnly)
{
    const Row* row = RowOfKind(GetEventKind(inEvent));
    PX_REQUIRE(row != nullptr, "ConvertTextInputEventToOv_NoConversion", +eventKindIncorrectErr);
    if (outEvent != nullptr)
        PX_PROPAGATE(CreateOrvelEvent(gActiveDocID, row->ovID, outEvent));
    for (const Element& element : row->elements) {
        if (element.forSend ? outEvent == nullptr : (ioReply == nullptr || inSendOnly))
            continue;
        PX_PROPAGATE(CopyToOrvel(inEvent, *row, element, element.forSend ? outEvent : ioReply));
    }
    return noErr;
}

OSStatus ConvertOvToTextInputEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, EventRef* ioEvent, Boolean inReplyOnly)
{
    PX_REQUIRE(ioEvent != nullptr, "ConvertOvToTextInputEvent_NoEvent", +paramErr);
    OvEventID id = 0;
    PX_PROPAGATE(OvGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr));
    const Row* row = RowOfID(id);
    PX_REQUIRE(row != nullptr, "ConvertOvToTextInputEvent_NoConversion", OSStatus { errOvDescNotFound });
    const bool made = *ioEvent == nullptr;
    if (made)
        PX_PROPAGATE(CreateTextInputEvent(row->eventKind, 0, ioEvent));
    for (const Element& element : row->elements) {
        if (element.forSend ? (inReplyOnly || inEvent == nullptr) : inReply == nullptr)
            continue;
        if (const OSStatus status = CopyToTextInput(element.forSend ? inEvent : inReply, *row, element, *ioEvent);
            status != noErr) {
            if (made) {
                ReleaseEvent(*ioEvent);
                *ioEvent = nullptr;
            }
            return status;
        }
    }
    return noErr;
}
