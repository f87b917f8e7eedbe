// The holes of the documents: made by an input method's first update of its active input area, updated by each
// one after it, and gone when it confirms all of its text or the input method closes.

#include "TextServicesMgr/Sources/InlineHoles.h"

#include "Support/Report.h"

#include <utility>

namespace {

constexpr SInt32 MaxL(SInt32 inA, SInt32 inB)
{
    return inA > inB ? inA : inB;
}

constexpr SInt32 MinL(SInt32 inA, SInt32 inB)
{
    return inA < inB ? inA : inB;
}

TSMDocumentID DocumentOf(ComponentInstance inOwner)
{
    const ComponentInstanceXElem* element = FindComponentInstanceElem(inOwner);
    return element != nullptr && utVerifyTSMDocID(element->compInstanceTSMDoc) == noErr ? element->compInstanceTSMDoc
                                                                                        : nullptr;
}

InlineHoleRec* FindInlineHoleListByOwner(ComponentInstance inOwner)
{
    const TSMDocumentID document = DocumentOf(inOwner);
    return document != nullptr ? GetTSMDocInlineHoleList(document) : nullptr;
}

/// The encoding that 32 stands for: that of the owner's script and language.
OSStatus ResolveEncoding(TextEncoding inGiven, const ScriptLanguageRecord& inScript, TextEncoding& outEncoding)
{
    if (inGiven != kNoTextEncoding) {
        outEncoding = inGiven;
        return noErr;
    }
    return UpgradeScriptInfoToTextEncoding(
        inScript.fScript, inScript.fLanguage, kTextRegionDontCare, nullptr, &outEncoding);
}

TextEncoding UnicodeSide(TextEncoding inGiven)
{
    return inGiven != kNoTextEncoding ? inGiven : kTextEncodingUnicodeDefault;
}

void DisposeConverters(HoleConverters& ioConverters)
{
    if (ioConverters.fromUnicode != nullptr)
        DisposeUnicodeToTextInfo(&ioConverters.fromUnicode);
    if (ioConverters.toUnicode != nullptr)
        DisposeTextToUnicodeInfo(&ioConverters.toUnicode);
}

OSStatus MakeConverters(const UnicodeMapping& inMapping, HoleConverters& outConverters)
{
    PX_PROPAGATE(CreateUnicodeToTextInfo(&inMapping, &outConverters.fromUnicode));
    return CreateTextToUnicodeInfo(&inMapping, &outConverters.toUnicode);
}

OSStatus RetargetConverters(const UnicodeMapping& inMapping, HoleConverters& ioConverters)
{
    PX_PROPAGATE(ChangeUnicodeToTextInfo(ioConverters.fromUnicode, &inMapping));
    return ChangeTextToUnicodeInfo(ioConverters.toUnicode, &inMapping);
}

/// Which way the text of an instance's hole is converted, from its text type and its document.
HoleConversion ConversionFor(const ComponentInstanceXElem& inElement)
{
    const bool unicodeMethod = inElement.compInstanceTSType != TextServiceTextType::Legacy;
    const bool unicodeDocument = utIsTSMDocUnicodeAware(inElement.compInstanceTSMDoc);
    if (unicodeMethod && !unicodeDocument)
        return HoleConversion::UnicodeToLegacy;
    if (!unicodeMethod && unicodeDocument)
        return HoleConversion::LegacyToUnicode;
    return HoleConversion::None;
}

OSStatus StartNewInlineHole(ComponentInstance inOwner, UInt32 inHoleID, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding, InlineHoleRec** outHole)
{
    PX_PROPAGATE(NewInlineHole(inOwner, inHoleID, HoleKind::InputArea, outHole));
    InlineHoleRec& hole = **outHole;
    hole.fIMTextCache = std::vector<UInt8>();
    return SetUpHoleConverters(hole, *FindComponentInstanceElem(inOwner), inIMEncoding, inAppEncoding);
}

}

OSStatus SetUpHoleConverters(
    InlineHoleRec& hole, const ComponentInstanceXElem& element, TextEncoding inIMEncoding, TextEncoding inAppEncoding)
{
    hole.inputMethodEncoding = inIMEncoding;
    hole.kivEncoding = inAppEncoding;
    hole.fIM2AppConvertUnicodeType = ConversionFor(element);
    hole.fUMapping = { kTextEncodingUnicodeDefault, kNoTextEncoding, kTextEncodingLatestMappingVersion };
    switch (hole.fIM2AppConvertUnicodeType) {
    case HoleConversion::UnicodeToLegacy:
        hole.fUMapping.unicodeEncoding = UnicodeSide(inIMEncoding);
        PX_PROPAGATE(ResolveEncoding(inAppEncoding, element.compInstanceSLRec, hole.fUMapping.otherEncoding));
        return MakeConverters(hole.fUMapping, hole.fConverters);
    case HoleConversion::LegacyToUnicode:
        PX_PROPAGATE(ResolveEncoding(inIMEncoding, element.compInstanceSLRec, hole.fUMapping.otherEncoding));
        return MakeConverters(hole.fUMapping, hole.fConverters);
    case HoleConversion::None: return noErr;
    }
    return noErr;
}

namespace {

OSStatus UpdateInlineHoleMappings(InlineHoleRec& ioHole, TextEncoding inIMEncoding, TextEncoding inAppEncoding)
{
    const ComponentInstanceXElem* element = FindComponentInstanceElem(ioHole.fInlineHoleOwner);
    if (element == nullptr || ioHole.fIM2AppConvertUnicodeType == HoleConversion::None)
        return noErr;
    bool changed = false;
    if (inIMEncoding != ioHole.inputMethodEncoding) {
        ioHole.inputMethodEncoding = inIMEncoding;
        changed = true;
        if (ioHole.fIM2AppConvertUnicodeType == HoleConversion::UnicodeToLegacy)
            ioHole.fUMapping.unicodeEncoding = UnicodeSide(inIMEncoding);
        else
            PX_PROPAGATE(ResolveEncoding(inIMEncoding, element->compInstanceSLRec, ioHole.fUMapping.otherEncoding));
    }
    if (ioHole.fIM2AppConvertUnicodeType == HoleConversion::UnicodeToLegacy && inAppEncoding != ioHole.kivEncoding) {
        ioHole.kivEncoding = inAppEncoding;
        changed = true;
        PX_PROPAGATE(ResolveEncoding(inAppEncoding, element->compInstanceSLRec, ioHole.fUMapping.otherEncoding));
    }
    return changed ? RetargetConverters(ioHole.fUMapping, ioHole.fConverters) : OSStatus { noErr };
}

/// Replaces bytes [begin, end) of a side's text with the new bytes.
void ReplaceInlineHoleText(InlineHoleInfoRec& ioSide, size_t inBegin, size_t inEnd, std::span<const UInt8> inNew)
{
    auto& bytes = ioSide.fTextBytes;
    inEnd = std::min(inEnd, bytes.size());
    inBegin = std::min(inBegin, inEnd);
    bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(inBegin), bytes.begin() + static_cast<ptrdiff_t>(inEnd));
    bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(inBegin), inNew.begin(), inNew.end());
}

std::span<TextRange> RangesOf(std::vector<UInt8>* inArray)
{
    if (inArray == nullptr || !IsWholeRangeArray(*inArray))
        return {};
    auto* array = reinterpret_cast<TextRangeArray*>(inArray->data());
    return { array->fRange, static_cast<size_t>(std::max<SInt16>(array->fNumOfRanges, 0)) };
}

/// The pin of an update: its pin range, else the caret given, else the end, where the caret then goes.
void GetInlineHolePinLimits(const TextRange* inPinRange, InlineHoleInfoRec& ioSide, TextRange& outPin)
{
    const auto length = static_cast<SInt32>(ioSide.fTextLen);
    if (inPinRange != nullptr) {
        outPin = { MaxL(inPinRange->fStart, 0), MinL(inPinRange->fEnd, length), 0 };
        return;
    }
    if (ioSide.fCaretStatus == 0)
        ioSide.fCaretPosition = static_cast<ByteOffset>(length);
    const auto caret = static_cast<SInt32>(ioSide.fCaretPosition);
    outPin = { caret, caret, 0 };
}

bool IsCaretStyle(SInt16 inStyle)
{
    return inStyle == kTSMHiliteCaretPosition || inStyle == -kTSMHiliteCaretPosition;
}

}

InlineHoleRec::~InlineHoleRec()
{
    DisposeConverters(fConverters);
}

bool IsWholeRangeArray(std::span<const UInt8> inBytes)
{
    constexpr size_t kHeader = offsetof(TextRangeArray, fRange);
    if (inBytes.size() < sizeof(SInt16))
        return false;
    const SInt16 count = reinterpret_cast<const TextRangeArray*>(inBytes.data())->fNumOfRanges;
    return count >= 0 && (count == 0 || inBytes.size() >= kHeader + static_cast<size_t>(count) * sizeof(TextRange));
}

bool IsWholeOffsetArray(std::span<const UInt8> inBytes)
{
    constexpr size_t kHeader = offsetof(OffsetArray, fOffset);
    if (inBytes.size() < sizeof(SInt16))
        return false;
    const SInt16 count = reinterpret_cast<const OffsetArray*>(inBytes.data())->fNumOfOffsets;
    return count >= 0 && (count == 0 || inBytes.size() >= kHeader + static_cast<size_t>(count) * sizeof(SInt32));
}

OSStatus NewInlineHole(ComponentInstance inOwner, UInt32 inHoleID, HoleKind inKind, InlineHoleRec** outHole)
{
    *outHole = nullptr;
    const TSMDocumentID document = DocumentOf(inOwner);
    if (document == nullptr)
        return tsmInputMethodNotFoundErr;
    auto* hole = new InlineHoleRec;
    hole->fInlineHoleOwner = inOwner;
    hole->fInlineHoleID = inHoleID;
    hole->fInlineHoleKind = inKind;
    hole->fNext = GetTSMDocInlineHoleList(document);
    SetTSMDocInlineHoleList(document, hole);
    *outHole = hole;
    return noErr;
}

InlineHoleRec* FindInlineHoleByOwner(ComponentInstance inOwner, UInt32 inHoleID)
{
    for (InlineHoleRec* hole = FindInlineHoleListByOwner(inOwner); hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleOwner == inOwner && hole->fInlineHoleID == inHoleID)
            return hole;
    }
    return nullptr;
}

InlineHoleRec* FindTSMInlineInputHole(ComponentInstance inOwner)
{
    for (InlineHoleRec* hole = FindInlineHoleListByOwner(inOwner); hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleOwner == inOwner && hole->fInlineHoleKind == HoleKind::InputArea)
            return hole;
    }
    return nullptr;
}

void RemoveInlineHole(InlineHoleRec* inHole)
{
    const TSMDocumentID document = DocumentOf(inHole->fInlineHoleOwner);
    if (document == nullptr)
        return;
    InlineHoleRec* head = GetTSMDocInlineHoleList(document);
    if (head == inHole) {
        SetTSMDocInlineHoleList(document, inHole->fNext);
        DisposeInlineHole(inHole);
        return;
    }
    for (InlineHoleRec* previous = head; previous != nullptr; previous = previous->fNext) {
        if (previous->fNext == inHole) {
            previous->fNext = inHole->fNext;
            DisposeInlineHole(inHole);
            return;
        }
    }
}

void RemoveAllCompInlineHoles(ComponentInstance inOwner)
{
    const TSMDocumentID document = DocumentOf(inOwner);
    if (document == nullptr)
        return;
    for (InlineHoleRec* hole = GetTSMDocInlineHoleList(document); hole != nullptr;) {
        InlineHoleRec* next = hole->fNext;
        if (hole->fInlineHoleOwner == inOwner)
            RemoveInlineHole(hole);
        hole = next;
    }
}

void RemoveAllDocumentInlineHoles(TSMDocumentID inDocument)
{
    for (InlineHoleRec* hole = GetTSMDocInlineHoleList(inDocument); hole != nullptr;)
        DisposeInlineHole(std::exchange(hole, hole->fNext));
    SetTSMDocInlineHoleList(inDocument, nullptr);
}

void DisposeInlineHole(InlineHoleRec* inHole)
{
    delete inHole;
}

InlineHoleRec* GetTSMDocInlineHoleList(TSMDocumentID inDocument)
{
    return static_cast<InlineHoleRec*>(RecordOf(inDocument).iDocInlineHoleList);
}

void SetTSMDocInlineHoleList(TSMDocumentID inDocument, InlineHoleRec* inList)
{
    RecordOf(inDocument).iDocInlineHoleList = inList;
}

void CacheIMTextBytes(InlineHoleRec& ioHole, std::span<const UInt8> inText, bool inHasText)
{
    if (!inHasText) {
        ioHole.fIMTextCache.reset();
        return;
    }
    ioHole.fIMTextCache = std::vector<UInt8>(inText.begin(), inText.end());
}

OSStatus DoTSMUpdateActiveInputArea(std::span<const UInt8> inText, bool inHasText, size_t inSide, SInt32 inFixLength,
    const UpdateRanges& inRanges, UInt32 inHoleID, ComponentInstance inOwner, TextEncoding inIMEncoding,
    TextEncoding inAppEncoding, bool inFirstTime)
{
    const auto size = static_cast<SInt32>(inText.size());
    PX_REQUIRE(
        inFixLength >= -1 && inFixLength <= size, "DoTSMUpdateActiveInputArea_BadFixLength", OSStatus { paramErr });
    InlineHoleRec* hole = FindInlineHoleByOwner(inOwner, inHoleID);
    if (hole == nullptr)
        PX_PROPAGATE(StartNewInlineHole(inOwner, inHoleID, inIMEncoding, inAppEncoding, &hole));
    else if (!inFirstTime)
        PX_PROPAGATE(UpdateInlineHoleMappings(*hole, inIMEncoding, inAppEncoding));

    InlineHoleInfoRec& side = hole->fInlineHoleRec[inSide];
    const SInt32 fixLength = inFixLength == -1 ? size : inFixLength;
    const bool confirmsAll = fixLength == size;
    SInt16 caretStatus = 0;
    side.fCaretStatus = 0;
    for (TextRange& range : RangesOf(inRanges.hilite)) {
        if (!IsCaretStyle(range.fHiliteStyle))
            continue;
        side.fCaretPosition = static_cast<ByteOffset>(std::max<SInt32>(range.fStart, 0));
        if (confirmsAll)
            range.fStart = range.fEnd = 0;
        else
            caretStatus = range.fHiliteStyle;
    }
    if (inHasText)
        side.fTextBytes.assign(inText.begin(), inText.end());
    if (!confirmsAll) {
        for (TextRange& range : RangesOf(inRanges.hilite))
            range.fHiliteStyle = static_cast<SInt16>(std::abs(range.fHiliteStyle));
    }
    side.fTextLen = static_cast<ByteCount>(size);
    if (fixLength > 0) {
        ReplaceInlineHoleText(side, 0, static_cast<size_t>(fixLength), {});
        side.fTextLen -= static_cast<ByteCount>(fixLength);
    }
    side.fCaretStatus = caretStatus;
    TextRange pin {};
    GetInlineHolePinLimits(inRanges.pin, side, pin);
    if (confirmsAll && caretStatus == 0)
        side.fCaretPosition = side.fTextLen;
    return noErr;
}

OSStatus RetargetInlineHole(InlineHoleRec& ioHole, TextEncoding inIMEncoding, TextEncoding inAppEncoding)
{
    return UpdateInlineHoleMappings(ioHole, inIMEncoding, inAppEncoding);
}
