// The receiving side of inline input for documents whose text lives in an edit record: one set of inter-application
// event handlers for the process, which find the record behind the event's document, update its inline input or
// answer its text, attributes, positions and offsets.

#include "TextEdit/TextEditInternal.h"

#include "Support/Report.h"
#include "TextServicesMgr/Sources/EditRecordDocuments.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Memory.h>
#include <Platform/OvDescriptors.h>
#include <Platform/OvEvents.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TextEncodings.h>
#include <Plexa/TypeCodes.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Serves the requests that input methods send about a document's text. InstallTSMHandlers
// registers the handlers of one table; each handler takes the event class, the document's
// reference value and the sender out of the event, resolves them to a live edit record through
// TargetRecord, and writes its answer into the reply. The functions that convert, find or measure
// text work inside a TEEntry, so that the record's port is current. Inline input areas are the
// holes in the record's dispatch record: a position that falls in one is answered relative to the
// start of that hole. A request whose record is no longer alive ends in paramErr.
constexpr OvEventClass kTSMTEEventClass = 'tmTE';
constexpr OvEventClass kTextEditEventClass = 'teIn';
constexpr DescType typeLegacyPoint = 'Skpt';
constexpr OSErr kOffsetInvalidErr = -1800;
// A soft result: DoOffset2Pos returns it with the position and style filled in, and
// HandleOffset2Pos still sends the reply. kOffsetInvalidErr comes back before anything is filled
// in and ends the request.
constexpr OSErr kOffsetOutsideViewErr = -1801;
constexpr SInt16 kFindWordForAttributes = 4;
constexpr SInt16 kViewSlop = 4;
// Fixed point with 16 fraction bits: 90 << 16 is 5,898,240, and DoOffset2Pos shifts it back down
// to 90 for its whole-number field.
constexpr Fixed kTextAngle = 90 << 16;
// Sizes the conversion buffer before the real length is known: ten bytes of room per text byte,
// which is five UniChars, so 3 bytes of text get room for 15.
constexpr size_t kUnicodeBytesPerByte = 10;

// The values go out as they are in the 'rgnc' parameter of the position-to-offset reply, so the
// numbers are part of the protocol and must not be renumbered.
enum RegionClass : SInt32 {
    kOutsideView = 1,
    kInsideView = 2,
    kInsideInputArea = 3
};

/// What every request names: the document's interface class and reference value, and the sender.
struct Callback {
    OvEventClass eventClass = 0;
    // What it refers to depends on eventClass: a TSMTERecHandle for kTSMTEEventClass, the TEHandle
    // itself for the other class. TargetRecord makes that choice and checks the value before
    // following it.
    PxRefCon docRefcon = 0;
    ComponentInstance serviceInstance = nullptr;
};

/// The hole a range touches, as a reply names it.
struct HoleName {
    ComponentInstance owner = nullptr;
    UInt32 id = 0;
};

HoleName NameOf(const TEInlineHoleRec* inHole)
{
    return inHole != nullptr
        ? HoleName { static_cast<ComponentInstance>(inHole->fInlineHoleOwner), inHole->fInlineHoleID }
        : HoleName {};
}

// Reads a parameter whose size is known from its type, coerced to inType. The sizes reported back
// are dropped, so data of variable length has to go through OvGetData instead.
template<typename T>
OSErr GetFixed(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType, T* outValue)
{
    Size size = 0;
    DescType actual = typeNull;
    return OvGetParamPtr(inEvent, inKeyword, inType, &actual, outValue, sizeof(T), &size);
}

template<typename T>
OSErr PutFixed(OrvelEvent* ioReply, OvKeyword inKeyword, DescType inType, const T& inValue)
{
    return OvPutParamPtr(ioReply, inKeyword, inType, &inValue, sizeof(T));
}

// All three values are required: the first one that cannot be read ends the request with its
// error, before a record is looked for.
OSErr IdentifyTSMCallback(const OrvelEvent* inEvent, Callback* outCallback)
{
    PX_PROPAGATE(OvGetAttributePtr(
        inEvent, keyEventClassAttr, typeType, nullptr, &outCallback->eventClass, sizeof(OvEventClass), nullptr));
    PX_PROPAGATE(GetFixed(inEvent, 'refc', typeLongInteger, &outCallback->docRefcon));
    return GetFixed(inEvent, 'srvi', typeComponentInstance, &outCallback->serviceInstance);
}

/// The bytes of a parameter in the type asked for, read into room made for its size as stored; a coercion that
/// makes it longer is read again into room for all of it.
OSErr OvGetData(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType, std::vector<UInt8>* outData)
{
    DescType stored = typeNull;
    Size size = 0;
    PX_PROPAGATE(OvSizeOfParam(inEvent, inKeyword, &stored, &size));
    // A coerced value can be longer than the stored one. With 4 bytes stored and 10 after
    // coercion, the first pass fills 4 and learns of 10, and the second reads all 10. Size grows
    // on each repeat, and a value that turns out shorter is trimmed to its true length.
    for (;;) {
        try {
            outData->resize(static_cast<size_t>(std::max<Size>(size, 0)));
        } catch (const std::bad_alloc&) {
            // The exception is turned into an error code here, so that it does not travel through
            // the event dispatcher that called the handler.
            return memFullErr;
        }
        // A parameter that is present but empty succeeds with an empty vector and is not read at
        // all.
        if (size <= 0)
            return noErr;
        Size whole = 0;
        PX_PROPAGATE(OvGetParamPtr(inEvent, inKeyword, inType, nullptr, outData->data(), size, &whole));
        if (whole <= size) {
            outData->resize(static_cast<size_t>(whole));
            return noErr;
        }
        size = whole;
    }
}

/// A parameter that the request may leave out: none when it is absent, and the error when it cannot be read.
OSErr OptionalData(
    const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType, std::optional<std::vector<UInt8>>* outData)
{
    std::vector<UInt8> data;
    const OSErr err = OvGetData(inEvent, inKeyword, inType, &data);
    // Absence leaves outData without a value and counts as success. A parameter that is present
    // but empty gives an engaged, empty vector instead, so callers can tell the two apart.
    if (err == errOvDescNotFound)
        return noErr;
    if (err == noErr)
        *outData = std::move(data);
    return err;
}

// Copies the interface record's procedures, reference value and auto-scroll flag into the edit
// record's dispatch record. It runs for each request of the interface class, so a change the
// application makes to its interface record takes effect with the next request. The caller keeps
// the interface record locked, since inRecord points into its handle.
TEHandle RefreshTSMTEInfo(TSMTERecPtr inRecord)
{
    const TEHandle hTE = inRecord->textH;
    if (!IsLiveTEHandle(hTE))
        return nullptr;
    TEDispatchRec& dispatch = Dispatch(hTE);
    dispatch.fOldPreUpdate = inRecord->preUpdateProc;
    dispatch.fOldPostUpdate =
        reinterpret_cast<TEInlineUpdateHook>(reinterpret_cast<void (*)()>(inRecord->postUpdateProc));
    dispatch.fInlineRefCon = inRecord->refCon;
    SetFeatureFlag(hTE, teFeatureInlineAutoScroll, (inRecord->updateFlag & kTSMTEAutoScroll) != 0);
    return hTE;
}

/// The record behind the request's document, with the interface record locked while the request is served. Only
/// records and interface records that are alive are taken.
class TargetRecord {
public:
    explicit TargetRecord(const Callback& inCallback)
    {
        // The reference value is only a number from the event, so each branch asks whether it is a
        // live record before dereferencing it. On failure fTE stays null, which the handlers
        // answer with paramErr.
        if (inCallback.eventClass == kTSMTEEventClass) {
            const auto record = reinterpret_cast<TSMTERecHandle>(inCallback.docRefcon);
            if (!IsLiveTSMTERecord(record))
                return;
            fInterface = reinterpret_cast<Handle>(record);
            // The state is saved before the lock, so the destructor puts back what was there: a
            // handle that was already locked stays locked. That also happens when the interface
            // record is alive but its edit record is not.
            fState = HGetState(fInterface);
            HLock(fInterface);
            fTE = RefreshTSMTEInfo(*record);
        } else {
            const auto record = reinterpret_cast<TEHandle>(inCallback.docRefcon);
            fTE = IsLiveTEHandle(record) ? record : nullptr;
        }
    }
    ~TargetRecord()
    {
        if (fInterface != nullptr)
            HSetState(fInterface, fState);
    }
    // Not copyable, because each copy would set the handle's state again, possibly while another
    // still needs the lock.
    TargetRecord(const TargetRecord&) = delete;
    TargetRecord& operator=(const TargetRecord&) = delete;

    TEHandle Get() const { return fTE; }

private:
    TEHandle fTE = nullptr;
    Handle fInterface = nullptr;
    SInt8 fState = 0;
};

TextRange RangeOf(SInt32 inStart, SInt32 inEnd)
{
    return { inStart, inEnd, 0 };
}

TextRange TotalRange(TEHandle inTE)
{
    return RangeOf(0, Rec(inTE).teLength);
}

// The absence of 'srvi' and 'ihid' is how a reply says that no hole is involved; they are sent
// together or not at all.
OSErr PutHole(OrvelEvent* ioReply, const HoleName& inHole)
{
    if (inHole.owner == nullptr && inHole.id == 0)
        return noErr;
    PX_PROPAGATE(PutFixed(ioReply, 'srvi', typeComponentInstance, inHole.owner));
    return PutFixed(ioReply, 'ihid', typeUInt32, inHole.id);
}

// Needs 0 <= inStart <= inEnd <= teLength: a negative length would turn into a huge size_t in the
// allocation. The encoding comes from the script at inStart. On any failure outText is left
// without text to send, and an empty range succeeds with empty text, without making a converter.
OSStatus ConvertTextRangeToUnicode(TEHandle inTE, SInt32 inStart, SInt32 inEnd, std::vector<UniChar>* outText)
{
    const SInt32 length = inEnd - inStart;
    try {
        outText->assign(static_cast<size_t>(length) * kUnicodeBytesPerByte / sizeof(UniChar), 0);
    } catch (const std::bad_alloc&) {
        PX_REPORT("cnvOutputText != NULL", "ConvertTextRangeToUnicode_MemFullErr", memFullErr);
        return memFullErr;
    }
    ByteCount produced = 0;
    if (length > 0) {
        const ScriptCode script = GetScriptVariableForOffset(static_cast<SInt16>(inStart), inTE);
        const auto language = static_cast<LangCode>(GetScriptVariable(script, smScriptLang));
        TextEncoding source = 0;
        TextToUnicodeInfo converter = nullptr;
        OSStatus err = UpgradeScriptInfoToTextEncoding(script, language, kTextRegionDontCare, nullptr, &source);
        const UnicodeMapping mapping { kTextEncodingUnicodeDefault, source, kTextEncodingLatestMappingVersion };
        if (err == noErr)
            err = CreateTextToUnicodeInfo(&mapping, &converter);
        if (err != noErr) {
            PX_REPORT("err == 0 ", "ConvertTextRangeToUnicode_CreateTextToUnicodeInfo_Failed", err);
            outText->clear();
            return err;
        }
        ByteCount read = 0;
        err = ConvertFromTextToUnicode(converter, static_cast<ByteCount>(length), *Rec(inTE).hText + inStart, 0, 0,
            nullptr, nullptr, nullptr, outText->size() * sizeof(UniChar), &read, &produced, outText->data());
        // Disposed of before the result is looked at, so that the converter is released on both
        // the success and the error path.
        DisposeTextToUnicodeInfo(&converter);
        if (err != noErr) {
            PX_REPORT("err == 0 ", "ConvertTextRangeToUnicode_ConversionFailed", err);
            outText->clear();
            return err;
        }
    }
    // The buffer was sized for the largest expected result; produced counts bytes, so it is
    // divided down to UniChars. Three text bytes that convert to 6 bytes shrink the 15 units to 3.
    outText->resize(produced / sizeof(UniChar));
    return noErr;
}

/// What an attribute query answers.
struct Attributes {
    std::vector<UniChar> text;
    TextRange range {};
    TextRange total {};
    HoleName hole;
};

/// The shape that the attribute queries share: the range's text in Unicode and the hole that it touches.
OSStatus AnswerRange(TEHandle inTE, SInt32 inStart, SInt32 inEnd, const char* inLabel, Attributes* outAnswer)
{
    outAnswer->total = TotalRange(inTE);
    if (const OSStatus err = ConvertTextRangeToUnicode(inTE, inStart, inEnd, &outAnswer->text); err != noErr) {
        PX_REPORT("err == 0 ", inLabel, err);
        return err;
    }
    outAnswer->hole = NameOf(TEFindInlineHoleByRange(inTE, inStart, inEnd));
    outAnswer->range = RangeOf(inStart, inEnd);
    return noErr;
}

// Pulls a request's offset into the text instead of refusing it: in a text of 10 bytes, -3 becomes
// 0 and 40 becomes 10. The result fits 16 bits because teLength does.
SInt16 ClampOffset(TEHandle inTE, SInt32 inOffset)
{
    return static_cast<SInt16>(std::clamp<SInt32>(inOffset, 0, Rec(inTE).teLength));
}

OSStatus DoGetSelectedTextAttributes(TEHandle inTE, Attributes* outAnswer)
{
    const TEEntry entry(inTE);
    return AnswerRange(
        inTE, Rec(inTE).selStart, Rec(inTE).selEnd, "DoGetSelectedTextAttributes_TextConversionErr", outAnswer);
}

OSStatus DoGetCharacterAttributesAtPos(TEHandle inTE, SInt32 inOffset, bool inLeadingEdge, Attributes* outAnswer)
{
    const TEEntry entry(inTE);
    const SInt16 offset = ClampOffset(inTE, inOffset);
    // The edge chooses the side: with one-byte characters, offset 5 means bytes 5 to 6 on its
    // leading edge and 4 to 5 on its trailing edge. The neighbour can lie on either side, so the
    // two are sorted before they become a range.
    const SInt16 other = inLeadingEdge ? GetNextCharacter(inTE, offset) : GetPreviousCharacter(inTE, offset);
    return AnswerRange(inTE, std::min(offset, other), std::max(offset, other),
        "DoGetCharacterAttributesAtPos_TextConversionErr", outAnswer);
}

OSStatus DoGetWordAttributesAtPos(TEHandle inTE, SInt32 inOffset, bool inLeadingEdge, Attributes* outAnswer)
{
    const TEEntry entry(inTE);
    const SInt16 offset = ClampOffset(inTE, inOffset);
    // The word search takes no edge argument, so the requested edge is passed through the record's
    // own click flag. The old value is put back afterwards, as it belongs to the user's last click
    // and not to this query.
    const bool saved = HadLeadingEdgeClick(inTE);
    SetLeadingEdgeClick(inTE, inLeadingEdge);
    SInt16 start = 0, end = 0;
    CallTEFindWord(offset, kFindWordForAttributes, inTE, &start, &end);
    SetLeadingEdgeClick(inTE, saved);
    // An end that lies before the start is raised to it, which gives an empty range rather than a
    // negative length.
    return AnswerRange(inTE, ClampOffset(inTE, start), ClampOffset(inTE, std::max(start, end)),
        "DoGetWordAttributesAtPos_TextConversionErr", outAnswer);
}

OSStatus DoGetSpecificTextRangeAttributes(TEHandle inTE, const TextRange& inRange, Attributes* outAnswer)
{
    const TEEntry entry(inTE);
    const SInt16 start = ClampOffset(inTE, inRange.fStart);
    const SInt16 end = ClampOffset(inTE, inRange.fEnd);
    // A reversed range is accepted: 9 to 4 is answered as 4 to 9. The reply carries the clamped
    // and sorted range, so the sender can see which part of its request was covered.
    return AnswerRange(inTE, std::min(start, end), std::max(start, end),
        "DoGetSpecificTextRangeAttributes_TextConversionErr", outAnswer);
}

OSErr PutAttributes(OrvelEvent* ioReply, const Attributes& inAnswer)
{
    PX_PROPAGATE(OvPutParamPtr(ioReply, 'kdat', typeUnicodeText, inAnswer.text.data(),
        static_cast<Size>(inAnswer.text.size() * sizeof(UniChar))));
    PX_PROPAGATE(PutFixed(ioReply, 'grrg', typeTextRange, inAnswer.range));
    PX_PROPAGATE(PutFixed(ioReply, 'trrg', typeTextRange, inAnswer.total));
    return PutHole(ioReply, inAnswer.hole);
}

/// The first three steps of every handler: who asks, and the record it asks about.
struct Request {
    Callback callback;
    OSErr err = noErr;
};

// A constructor-like step that cannot fail itself: the error is carried in the result, and
// callback may be used only once err has been checked.
Request Identify(const OrvelEvent* inEvent)
{
    Request request;
    request.err = IdentifyTSMCallback(inEvent, &request.callback);
    return request;
}

OSErr HandleUpdateActiveInputArea(const OrvelEvent* inEvent, OrvelEvent*, PxRefCon)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    ScriptLanguageRecord script {};
    // The parameters are all read before the record is looked up, so a malformed request is turned
    // away with the edit record and its dispatch record untouched.
    SInt32 fixLen = 0;
    std::vector<UInt8> text;
    PX_PROPAGATE(GetFixed(inEvent, 'sclg', typeIntlWritingCode, &script));
    PX_PROPAGATE(GetFixed(inEvent, 'fixl', typeLongInteger, &fixLen));
    PX_PROPAGATE(OvGetData(inEvent, 'kdat', typeChar, &text));
    InlineUpdateRanges ranges;
    PX_PROPAGATE(OptionalData(inEvent, 'udng', typeTextRangeArray, &ranges.update));
    PX_PROPAGATE(OptionalData(inEvent, 'hrng', typeTextRangeArray, &ranges.hilite));
    PX_PROPAGATE(OptionalData(inEvent, 'clau', typeOffsetArray, &ranges.clauses));
    std::optional<std::vector<UInt8>> pin;
    PX_PROPAGATE(OptionalData(inEvent, 'pnrg', typeTextRange, &pin));
    if (pin) {
        // Present but too short is an error, while an absent pin range is fine. The check also
        // guards the copy below from reading past the vector; bytes beyond one TextRange are
        // ignored.
        if (pin->size() < sizeof(TextRange))
            return paramErr;
        ranges.pin.emplace();
        // Copied bytewise, since the data arrives as a plain byte array and not as a TextRange
        // object.
        std::memcpy(&*ranges.pin, pin->data(), sizeof(TextRange));
    }
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    return DoUpdateActiveInputArea(record.Get(), request.callback.serviceInstance, text, fixLen, ranges, 0);
}

OSErr HandleGetText(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    const TERec& te = Rec(record.Get());
    // The selected bytes go out as stored, in the text's own encoding, unlike the attribute
    // queries, which send Unicode. A selection from 3 to 8 sends 5 bytes.
    return OvPutParamPtr(ioReply, 'kdat', typeChar, *te.hText + te.selStart, te.selEnd - te.selStart);
}

/// The handlers of the attribute queries differ only in how they find their range.
template<typename Query>
OSErr HandleAttributes(const OrvelEvent* inEvent, OrvelEvent* ioReply, Query inQuery, const char* inLabel)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    Attributes answer;
    const OSStatus err = inQuery(inEvent, record.Get(), &answer);
    if (err != noErr) {
        PX_REPORT("err == 0 ", inLabel, err);
        return static_cast<OSErr>(err);
    }
    return PutAttributes(ioReply, answer);
}

OSErr HandleGetSelectedTextAttributes(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    return HandleAttributes(
        inEvent, ioReply,
        [](const OrvelEvent*, TEHandle inTE, Attributes* outAnswer) {
            return DoGetSelectedTextAttributes(inTE, outAnswer);
        },
        "GetSelectedTextAttributes_Err");
}

/// The offset and leading edge that the position queries read; the edge is leading when absent.
OSErr ReadPosition(const OrvelEvent* inEvent, SInt32* outOffset, bool* outLeadingEdge)
{
    PX_PROPAGATE(GetFixed(inEvent, 'ofst', typeLongInteger, outOffset));
    Boolean leading = true;
    GetFixed(inEvent, 'klef', typeBoolean, &leading);
    *outLeadingEdge = leading != 0;
    return noErr;
}

/// The character and word queries: a position, and the range around it.
using PositionQuery = OSStatus (*)(TEHandle inTE, SInt32 inOffset, bool inLeadingEdge, Attributes* outAnswer);

OSErr HandlePositionAttributes(
    const OrvelEvent* inEvent, OrvelEvent* ioReply, PositionQuery inQuery, const char* inLabel)
{
    SInt32 offset = 0;
    bool leading = true;
    // The position is read before HandleAttributes identifies the record, so a request without an
    // offset fails without touching it; the lambda carries both values along.
    PX_PROPAGATE(ReadPosition(inEvent, &offset, &leading));
    return HandleAttributes(
        inEvent, ioReply,
        [offset, leading, inQuery](const OrvelEvent*, TEHandle inTE, Attributes* outAnswer) {
            return inQuery(inTE, offset, leading, outAnswer);
        },
        inLabel);
}

OSErr HandleGetCharacterAttributesAtPos(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    return HandlePositionAttributes(inEvent, ioReply, DoGetCharacterAttributesAtPos, "GetCharacterAttributesAtPos_Err");
}

OSErr HandleGetWordAttributesAtPos(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    return HandlePositionAttributes(inEvent, ioReply, DoGetWordAttributesAtPos, "GetWordAttributesAtPos_Err");
}

OSErr HandleGetSpecificTextRangeAttributes(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    TextRange range {};
    PX_PROPAGATE(GetFixed(inEvent, 'grrg', typeTextRange, &range));
    return HandleAttributes(
        inEvent, ioReply,
        [range](const OrvelEvent*, TEHandle inTE, Attributes* outAnswer) {
            return DoGetSpecificTextRangeAttributes(inTE, range, outAnswer);
        },
        "GetSpecificTextRangeAttributes_Err");
}

OSErr HandleGetInsertionPointAttributes(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    const TEHandle hTE = record.Get();
    const SInt32 insertion = Rec(hTE).selStart;
    const TEInlineHoleRec* holding = nullptr;
    for (const TEInlineHoleRec* hole = Dispatch(hTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        // The end is exclusive: for a hole from 5 to 9, an insertion point at 5 or 8 lies inside
        // and one at 9 does not. The offset sent below still counts from the start of the text,
        // also when a hole is named.
        if (hole->fInlineHoleBegin <= insertion && insertion < hole->fInlineHoleEnd) {
            holding = hole;
            break;
        }
    }
    PX_PROPAGATE(PutFixed(ioReply, 'ofst', typeLongInteger, insertion));
    PX_PROPAGATE(PutFixed(ioReply, 'trrg', typeTextRange, TotalRange(hTE)));
    return PutHole(ioReply, NameOf(holding));
}

/// Where an offset of the input method's hole lies, and the style there.
struct TextLineInfo {
    Point fLeadingBasePt {};
    SInt16 fFontID = 0;
    SInt16 fPointSize = 0;
    SInt16 fLineHeight = 0;
    SInt16 fLineAscent = 0;
    SInt16 fLineAngle = 0;
};

// Offsets count from the start of the sender's hole, or from the selection start when it has none:
// offset 3 in a hole that begins at 10 is text offset 13. The end of the text itself is a valid
// position.
OSErr DoOffset2Pos(TEHandle inTE, ComponentInstance inContext, SInt32 inOffset, UInt32 inHoleID, TextLineInfo* outInfo)
{
    const TEEntry entry(inTE);
    const TEInlineHoleRec* hole = TEFindInlineHoleByOwner(inTE, inContext, inHoleID);
    const SInt32 offset = inOffset + (hole != nullptr ? hole->fInlineHoleBegin : Rec(inTE).selStart);
    // Tested on the 32-bit sum, before it is narrowed to the 16-bit offsets that the calls below
    // take.
    if (offset < 0 || offset > Rec(inTE).teLength)
        return kOffsetInvalidErr;
    Offset2Point(static_cast<SInt16>(offset), 1, true, &outInfo->fLeadingBasePt, inTE);
    Rect slop = Rec(inTE).viewRect;
    // A negative inset enlarges the rectangle, so a point up to 4 pixels beyond the view's edge is
    // still let through.
    InsetRect(&slop, -kViewSlop, -kViewSlop);
    const OSErr result = PtInRect(outInfo->fLeadingBasePt, &slop) ? OSErr { noErr } : kOffsetOutsideViewErr;
    // Has to follow the view test, because viewRect is in the port's local coordinates. It relies
    // on the entry bracket having made the record's port current.
    LocalToGlobal(&outInfo->fLeadingBasePt);
    TextStyle style {};
    TEGetStyle(static_cast<SInt16>(offset), &style, &outInfo->fLineHeight, &outInfo->fLineAscent, inTE);
    outInfo->fFontID = style.tsFont;
    outInfo->fPointSize = style.tsSize;
    outInfo->fLineAngle = kTextAngle >> 16;
    return result;
}

OSErr HandleOffset2Pos(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    SInt32 offset = 0;
    PX_PROPAGATE(GetFixed(inEvent, 'ofst', typeLongInteger, &offset));
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    TextLineInfo info;
    const OSErr err = DoOffset2Pos(record.Get(), request.callback.serviceInstance, offset, 0, &info);
    // A position scrolled out of view is still answered, so the sender can place its window; other
    // errors end the request with no position in the reply.
    if (err != noErr && err != kOffsetOutsideViewErr)
        return err;
    PX_PROPAGATE(PutFixed(ioReply, 'gpos', typeLegacyPoint, info.fLeadingBasePt));
    PX_PROPAGATE(PutFixed(ioReply, 'ktxf', typeLongInteger, static_cast<SInt32>(info.fFontID)));
    // The size and the angle go as 'ktps' and 'kang' in fixed point: the form in which this reply is turned into
    // a text-input event and back, and in which the bottom-line window answers the same request.
    PX_PROPAGATE(PutFixed(ioReply, 'ktps', typeFixed, static_cast<Fixed>(info.fPointSize * 65536)));
    PX_PROPAGATE(PutFixed(ioReply, 'ktlh', typeShortInteger, info.fLineHeight));
    PX_PROPAGATE(PutFixed(ioReply, 'ktas', typeShortInteger, info.fLineAscent));
    return PutFixed(ioReply, 'kang', typeFixed, kTextAngle);
}

/// What position-to-offset answers.
struct PositionAnswer {
    RegionClass region = kOutsideView;
    // Stays -1 only for a point outside the view, and is not sent in that case.
    SInt32 offset = -1;
    Boolean isLeftSide = true;
    HoleName hole;
};

PositionAnswer DoPos2Offset(TEHandle inTE, Point inPoint)
{
    const TEEntry entry(inTE);
    PositionAnswer answer;
    Point local = inPoint;
    // The request's point is global, while the view rectangle and the line search use local
    // coordinates; the conversion depends on the port that the entry bracket made current.
    GlobalToLocal(&local);
    if (!PtInRect(local, &Rec(inTE).viewRect))
        return answer;
    answer.region = kInsideView;
    bool leading = true;
    answer.offset = CallTEDoFind(inTE, local, &leading);
    answer.isLeftSide = leading;
    for (const TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleBegin <= answer.offset && answer.offset < hole->fInlineHoleEnd) {
            answer.region = kInsideInputArea;
            // Made relative to the hole: text offset 13 in a hole from 10 to 15 is answered as 3.
            // The loop must stop here, since the rebased 3 could otherwise match another hole that
            // covers the start of the text.
            answer.offset -= hole->fInlineHoleBegin;
            answer.hole = NameOf(hole);
            break;
        }
    }
    return answer;
}

OSErr HandlePos2Offset(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon)
{
    const Request request = Identify(inEvent);
    PX_PROPAGATE(request.err);
    Point point {};
    PX_PROPAGATE(GetFixed(inEvent, 'cpos', typeLegacyPoint, &point));
    const TargetRecord record(request.callback);
    if (record.Get() == nullptr)
        return paramErr;
    const PositionAnswer answer = DoPos2Offset(record.Get(), point);
    if (answer.region == kInsideInputArea)
        PX_PROPAGATE(PutFixed(ioReply, 'srvi', typeComponentInstance, answer.hole.owner));
    // For a point outside the view the reply holds the region alone. For the other two regions the
    // region also tells the sender how to read the offset: from the start of its hole, or from the
    // start of the text.
    if (answer.region != kOutsideView) {
        PX_PROPAGATE(PutFixed(ioReply, 'ofst', typeLongInteger, answer.offset));
        PX_PROPAGATE(PutFixed(ioReply, 'klef', typeBoolean, answer.isLeftSide));
    }
    return PutFixed(ioReply, 'rgnc', typeLongInteger, static_cast<SInt32>(answer.region));
}

struct HandlerEntry {
    OvEventID id;
    OvEventHandlerUPP handler;
    // Whether the request is also served for kTextEditEventClass, whose reference value is the
    // edit record itself. The other requests are registered for kTSMTEEventClass alone.
    bool forTextEditClass;
};

// A new request needs only a row here, as InstallTSMHandlers walks the whole table.
constexpr HandlerEntry kHandlers[] = {
    { 'updt', HandleUpdateActiveInputArea, true },
    { 'st2p', HandleOffset2Pos, true },
    { 'p2st', HandlePos2Offset, true },
    { 'gtxt', HandleGetText, true },
    { 'gsla', HandleGetSelectedTextAttributes, false },
    { 'gipa', HandleGetInsertionPointAttributes, false },
    { 'gcap', HandleGetCharacterAttributesAtPos, false },
    { 'gwap', HandleGetWordAttributesAtPos, false },
    { 'gspa', HandleGetSpecificTextRangeAttributes, false },
};

bool gHandlersInstalled = false;

}

void InstallTSMHandlers()
{
    if (gHandlersInstalled)
        return;
    // Set before the loop, so the table is walked once per process and later calls return at once.
    gHandlersInstalled = true;
    for (const HandlerEntry& entry : kHandlers) {
        PX_VERIFY(OvInstallEventHandler(kTSMTEEventClass, entry.id, entry.handler, 0, true));
        if (entry.forTextEditClass)
            PX_VERIFY(OvInstallEventHandler(kTextEditEventClass, entry.id, entry.handler, 0, true));
    }
}
