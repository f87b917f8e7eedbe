// The text object calls: data in and out, the selection, lines and their metrics, points and offsets, elements, and
// drawing into a port or a client's context.

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/MediaCalls.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Scripts.h>

#include <Platform/DwContext.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>

#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr RUVDataType kUnicodeTextType = 'utxt';
constexpr RUVDataType kSystemTextType = 'TEXT';
constexpr UniChar kByteOrderMark = 0xFEFF;

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

UInt32 TextLength(RUVObject inObject)
{
    return static_cast<UInt32>(inObject->fDozazirudu->CountCharsBytes());
}

CDozaziruduDisplay& DisplayOf(RUVObject inObject)
{
    return *inObject->fDozazirudu->GetDisplayHandler();
}

/// The replacement keeps the style at the start when it replaces the whole text.
void ApplyWholeTextRule(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd, TReplaceParams* ioParams)
{
    const UInt32 length = TextLength(inObject);
    if (length != 0 && !(inStart == 0 && inEnd >= length))
        return;
    inObject->fDozazirudu->CalcPendingRunNow(static_cast<SInt32>(inStart));
    ioParams->fInvalPendingRun = false;
}

/// Follows a replace that went in. A shown object is marked changed only when no command of the undo list counted the
/// replace: one that did counts it once, and undoing it takes that back, so that undoing back to a saved text gives
/// the saved change count again.
void AfterSetData(RUVObject inObject, RUVOffset inStart, SInt32 inInserted, UInt32 inCountBefore)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    if (engine->GetVisibilityState()) {
        if (inObject->fChangeCount.GetCount() == inCountBefore)
            inObject->Dirty();
        const SInt16 flags = DisplayOf(inObject).GetLastEditAction();
        if (flags & kLastEditAdjustScrollBars)
            inObject->AdjustControls(false, true);
        if (flags & kLastEditShowSelection)
            inObject->ShowSelection(false, true);
        return;
    }
    const SInt32 caret = static_cast<SInt32>(inStart) + inInserted;
    const bool rightToLeft = engine->GetDirection() == -1;
    engine->SetSelectionRange(
        TCharOffsetRange(caret, caret, rightToLeft, !rightToLeft), true, !engine->KeyboardSyncDisabled(), true);
}

}

namespace {

/// 'TEXT' in the system script's encoding as UTF-16; the translator keeps the characters for the caller.
OSStatus TranslateSystemText(
    CEncodingTranslator* ioTranslator, const void* inData, ByteCount inSize, const UniChar** outChars, SInt32* outCount)
{
    UInt32 produced = 0;
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    PX_PROPAGATE(ioTranslator->Translate(static_cast<const char*>(inData), static_cast<UInt32>(inSize), &produced,
        nullptr, nullptr, 0, 'utxt', script, 0, nullptr, kNoProvidedEncoding));
    *outCount = static_cast<SInt32>(produced / sizeof(UniChar));
    *outChars =
        *outCount > 0 ? static_cast<const UniChar*>(ioTranslator->StreamTranslatedBytes(&produced, 0)) : nullptr;
    return noErr;
}

/// No run class is built for a movie: this system has no media service for movies.
bool IsUnsupportedObjectType(RUVDataType inType)
{
    constexpr RUVDataType kMovieType = 'moov';
    return inType == kMovieType;
}

/// A sound resource as one sound run of the engine.
OSStatus MakeSoundRun(CDozazirudu* inEngine, const void* inData, ByteCount inSize, CRunObject** outRun)
{
    PX_REQUIRE(inSize <= static_cast<ByteCount>(INT32_MAX), "MakeSoundRun_TooLarge", OSStatus { paramErr });
    CResourceSoundRun* run = CResourceSoundRun::Make(inEngine);
    PX_REQUIRE(run != nullptr, "MakeSoundRun_NoMemory", OSStatus { memFullErr });
    const OSStatus status = run->ReadSndFormat(inData, static_cast<Size>(inSize));
    if (status != noErr) {
        run->Free();
        return status;
    }
    *outRun = run;
    return noErr;
}

/// The kinds of data that become one embedded run: a sound resource as a sound run, an image through its importer.
OSStatus MakeObjectRun(
    CDozazirudu* inEngine, RUVDataType inType, const void* inData, ByteCount inSize, CRunObject** outRun)
{
    constexpr RUVDataType kSoundType = 'snd ';
    if (IsUnsupportedObjectType(inType))
        return kRUVUnsupportedDataTypeErr;
    // A client that did not ask for sounds or images could neither keep this one through a save nor paste it back.
    const Boolean system = inEngine->IsSystemClient();
    if (inType == kSoundType)
        return CResourceSoundRun::DoesClientSupportSound(system) ? MakeSoundRun(inEngine, inData, inSize, outRun)
                                                                 : OSStatus { kRUVUnsupportedDataTypeErr };
    if (!CGraphicsRun::DoesClientSupportGraphics(system))
        return kRUVUnsupportedDataTypeErr;
    return MakeImageRun(inEngine, inType, inData, inSize, outRun);
}
}

namespace {

/// The modifier that makes a command act on the range, whatever the selection.
AttrObjModifier ExplicitRange(SInt32 inStart, SInt32 inEnd)
{
    AttrObjModifier modifier;
    modifier.fMessage = kExplicitRangeMessage;
    std::memcpy(modifier.fAttrValue.data() + kExplicitRangeStartByte, &inStart, sizeof(inStart));
    std::memcpy(modifier.fAttrValue.data() + kExplicitRangeEndByte, &inEnd, sizeof(inEnd));
    return modifier;
}

}

OSStatus DoSetDataCommand(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd, TReplaceParams* inParams)
{
    PX_REQUIRE(inObject != nullptr && inParams != nullptr, "doSetDataCommand_paramErr", OSStatus { paramErr });
    if (auto* engine = dynamic_cast<CTSMDozazirudu*>(inObject->fDozazirudu);
        engine != nullptr && CTSMDozazirudu::CanUseTSM() && engine->IsInlineInputActive())
        return engine->SetData(
            TCharOffsetRange(static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd), false, true), *inParams);
    TCharOffsetRange selection {};
    inObject->fDozazirudu->GetSelectionRange(&selection);
    if (selection.Start() == static_cast<SInt32>(inStart) && selection.End() == static_cast<SInt32>(inEnd))
        return inObject->NewCommand(kReplaceTextAction, nullptr, nullptr, inParams);
    const AttrObjModifier modifier = ExplicitRange(static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd));
    return inObject->NewCommand(kReplaceTextAction, &modifier, nullptr, inParams);
}

OSStatus RUVSetData(RUVObject iRUVObject, RUVDataType iDataType, const void* iDataPtr, ByteCount iDataSize,
    RUVOffset iReplaceStartOffset, RUVOffset iReplaceEndOffset)
try {
    PX_REQUIRE(
        IsValid(iRUVObject) && !(iDataSize != 0 && iDataPtr == nullptr), "ruvSetData_paramErr", OSStatus { paramErr });
    RUVOffset start = iReplaceStartOffset;
    RUVOffset end = iReplaceEndOffset;
    if (iDataSize == 0 && start == end && start != kRUVUseCurrentSelection)
        return noErr;
    PX_REQUIRE_AS(iRUVObject->ClientCanModify(), "iRUVObject->ClientCanModify()", "ruvSetData_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (!engine->GetVisibilityState())
        iRUVObject->CacheShowSelectionInfo(true);
    if (iDataSize == 0 && engine->CountCharsBytes() == 0)
        return noErr;
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvSetData_paramErr");
    TReplaceParams params;
    SInt32 inserted = 0;
    CEncodingTranslator translator;
    CRunObject* objectRun = nullptr;
    bool direct = false;
    if (iDataSize != 0 && iDataType == kUnicodeTextType) {
        const auto* chars = static_cast<const UniChar*>(iDataPtr);
        SInt32 count = static_cast<SInt32>(iDataSize / sizeof(UniChar));
        if (count > 0 && chars[0] == kByteOrderMark) {
            ++chars;
            --count;
        }
        params = TReplaceParams(TTextDescriptor(chars, count));
        inserted = count;
    } else if (iDataSize != 0 && iDataType == kSystemTextType) {
        const UniChar* chars = nullptr;
        if (const OSStatus status = TranslateSystemText(&translator, iDataPtr, iDataSize, &chars, &inserted);
            status != noErr) {
            iRUVObject->UpdateTFP();
            return status;
        }
        params = TReplaceParams(TTextDescriptor(chars, inserted));
        // An object that draws nowhere takes classic text as it is, with nothing to undo.
        direct = !iRUVObject->IsCompositing() && !iRUVObject->IsWindowPresent();
    } else if (iDataSize != 0) {
        if (const OSStatus status = MakeObjectRun(engine, iDataType, iDataPtr, iDataSize, &objectRun);
            status != noErr) {
            if (status != memFullErr)
                iRUVObject->UpdateTFP();
            return status;
        }
        params = TReplaceParams(objectRun);
        inserted = 1;
    }
    SwapMetaOffset(iRUVObject, &start, &end);
    ApplyWholeTextRule(iRUVObject, start, end, &params);
    // The direct replace keeps no contents to undo with, so a failed one puts back the old characters alone.
    const UInt32 countBefore = iRUVObject->fChangeCount.GetCount();
    const OSStatus status = direct
        ? ReplaceRangeOrPutBack(engine, TCharOffsetRange(static_cast<SInt32>(start), static_cast<SInt32>(end)), params,
            !engine->GetVisibilityState(), false, std::nullopt)
        : DoSetDataCommand(iRUVObject, start, end, &params);
    translator.TearDownStream();
    if (status != noErr && objectRun != nullptr)
        objectRun->Free();
    if (status == noErr)
        AfterSetData(iRUVObject, start, inserted, countBefore);
    iRUVObject->UpdateTFP();
    return status;
}
PX_CATCH(memFullErr)

namespace {

/// The ranges as offsets of the text, when they are in order, apart and inside it.
std::optional<std::vector<TCharOffsetPair>> CheckedRanges(const KyRange* inRanges, ItemCount inCount, UInt32 inLength)
{
    std::vector<TCharOffsetPair> ranges;
    ranges.reserve(inCount);
    KyIndex previousEnd = 0;
    for (const KyRange& range : std::span(inRanges, inCount)) {
        if (range.location < previousEnd || range.length < 0 || range.length > KyIndex(inLength) - range.location)
            return std::nullopt;
        previousEnd = range.location + range.length;
        ranges.push_back({ static_cast<SInt32>(range.location), static_cast<SInt32>(previousEnd) });
    }
    return ranges;
}

/// Each range replaced alone, from the last, in one action group unless the client has one open.
OSStatus ReplaceRangesOneByOne(
    RUVObject inObject, std::span<const TCharOffsetPair> inRanges, const UniChar* inText, SInt32 inCount)
{
    const bool grouping = !inObject->GetGroupingActionState();
    if (grouping)
        RUVBeginActionGroup(inObject, kRUVActionTyping);
    OSStatus status = noErr;
    for (auto range = inRanges.rbegin(); status == noErr && range != inRanges.rend(); ++range) {
        const auto start = static_cast<RUVOffset>(range->firstOffset);
        const auto end = static_cast<RUVOffset>(range->lastOffset);
        if (inCount == 0 && start == end)
            continue;
        TReplaceParams params(TTextDescriptor(inText, inCount));
        ApplyWholeTextRule(inObject, start, end, &params);
        const UInt32 countBefore = inObject->fChangeCount.GetCount();
        status = DoSetDataCommand(inObject, start, end, &params);
        if (status == noErr)
            AfterSetData(inObject, start, inCount, countBefore);
    }
    if (grouping)
        RUVEndActionGroup(inObject);
    return status;
}

/// The ranges replaced in one edit of the engine, as one command over the stretch from the first to the last.
OSStatus ReplaceRangesAtOnce(
    RUVObject inObject, std::span<const TCharOffsetPair> inRanges, const UniChar* inText, SInt32 inCount)
{
    TReplaceParams params(TTextDescriptor(inText, inCount));
    params.fRanges = inRanges;
    const SInt32 start = inRanges.front().firstOffset;
    const AttrObjModifier modifier = ExplicitRange(start, inRanges.back().lastOffset);
    const UInt32 countBefore = inObject->fChangeCount.GetCount();
    const OSStatus status = inObject->NewCommand(kReplaceTextAction, &modifier, nullptr, &params);
    if (status != noErr)
        return status;
    AfterSetData(inObject, static_cast<RUVOffset>(start), inCount, countBefore);
    return noErr;
}

}

OSStatus RUVSetDataInRanges(RUVObject iRUVObject, const UniChar* iText, UniCharCount iTextLength,
    const KyRange iRanges[], ItemCount iRangeCount)
try {
    PX_REQUIRE(IsValid(iRUVObject) && !(iTextLength != 0 && iText == nullptr)
            && !(iRangeCount != 0 && iRanges == nullptr) && iTextLength <= UniCharCount(INT32_MAX),
        "ruvSetDataInRanges_paramErr", OSStatus { paramErr });
    const std::optional<std::vector<TCharOffsetPair>> ranges =
        CheckedRanges(iRanges, iRangeCount, TextLength(iRUVObject));
    PX_REQUIRE(ranges.has_value(), "ruvSetDataInRanges_badRanges", OSStatus { paramErr });
    if (ranges->empty())
        return noErr;
    PX_REQUIRE_AS(iRUVObject->ClientCanModify(), "iRUVObject->ClientCanModify()", "ruvSetDataInRanges_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (!engine->GetVisibilityState())
        iRUVObject->CacheShowSelectionInfo(true);
    const auto count = static_cast<SInt32>(iTextLength);
    const auto* unicode = dynamic_cast<const CUnicodeDozazirudu*>(engine);
    // In single-level undo each replace would keep only itself, so that is done as the single replaces do it.
    const bool atOnce = ranges->size() > 1 && unicode != nullptr && !engine->GetSingleLevelUndoState()
        && unicode->CanReplaceRangesAtOnce(*ranges, iText, count);
    const OSStatus status = atOnce ? ReplaceRangesAtOnce(iRUVObject, *ranges, iText, count)
                                   : ReplaceRangesOneByOne(iRUVObject, *ranges, iText, count);
    iRUVObject->UpdateTFP();
    return status;
}
PX_CATCH(memFullErr)

OSStatus RUVGetData(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, Handle* oDataHandle)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oDataHandle != nullptr
            && !(iEndOffset < iStartOffset && iStartOffset != kRUVUseCurrentSelection),
        "ruvGetData_paramErr", OSStatus { paramErr });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    if (start == kRUVUseCurrentSelection)
        end = kRUVUseCurrentSelection;
    *oDataHandle = nullptr;
    SwapMetaOffset(iRUVObject, &start, &end);
    end = std::min(end, TextLength(iRUVObject));
    // A start past the end walks nothing, however large: the walk counts in signed offsets of the text.
    start = std::min(start, end);
    // The handle is made as large as the text of the range at once, so a range of many runs copies in one pass.
    const Size reserved = end > start ? static_cast<Size>(end - start) * static_cast<Size>(sizeof(UniChar)) : 0;
    SInt16 error = noErr;
    Handle data = AllocateTempHandle(reserved, false, &error);
    PX_REQUIRE(error == noErr, "ruvGetData_memFullErr", OSStatus { error });
    PX_REQUIRE(data != nullptr, "ruvGetData_memFullErr", OSStatus { memFullErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    Size written = 0;
    for (SInt32 offset = static_cast<SInt32>(start); offset < static_cast<SInt32>(end);) {
        SInt32 runLen = 0;
        CRunObject* run = engine->GetNextRun(offset, &runLen);
        if (run == nullptr || runLen <= 0) {
            DisposeHandle(data);
            PX_REPORT("run != NULL", "ruvGetData_getNextRun", paramErr);
            return paramErr;
        }
        if (!run->IsTextRun()) {
            if (offset != static_cast<SInt32>(start)) {
                DisposeHandle(data);
                PX_REPORT("run->IsTextRun()", "ruvGetData_mixingDataTypes", kRUVMixedDataTypesErr);
                return kRUVMixedDataTypesErr;
            }
            DisposeHandle(data);
            data = nullptr;
            PX_TRY(run->ExportPublicData(&data), "ruvGetData_exportPublicData");
            break;
        }
        runLen = std::min(runLen, static_cast<SInt32>(end) - offset);
        std::memcpy(*data + written, engine->GetCharPtr(offset), static_cast<size_t>(runLen) * sizeof(UniChar));
        written += runLen * static_cast<Size>(sizeof(UniChar));
        offset += runLen;
    }
    *oDataHandle = data;
    return noErr;
}
PX_CATCH(memFullErr)

ByteCount RUVDataSize(RUVObject iRUVObject)
try {
    PX_REQUIRE(IsValid(iRUVObject), "ruvDataSize_paramErr", ByteCount { 0 });
    return static_cast<ByteCount>(iRUVObject->fDozazirudu->CountCharsBytes()) * sizeof(UniChar);
}
PX_CATCH(ByteCount {})

// The selection.

OSStatus RUVSetSelection(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject) && iEndOffset >= iStartOffset, "iEndOffset >= iStartOffset",
        "ruvSetSelection_paramErr", OSStatus { paramErr });
    const UInt32 length = TextLength(iRUVObject);
    const SInt32 start = static_cast<SInt32>(std::min(iStartOffset == kRUVEndOffset ? length : iStartOffset, length));
    const SInt32 end = static_cast<SInt32>(std::min(iEndOffset == kRUVEndOffset ? length : iEndOffset, length));
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    const bool rightToLeft = engine->GetDirection() == -1;
    const TCharOffsetRange range(start, end, rightToLeft, !rightToLeft);
    TCharOffsetRange current {};
    engine->GetSelectionRange(&current);
    engine->SetSelectionRange(range, !(range == current), !engine->KeyboardSyncDisabled(), true);
    // A shift-click or a shift-key extends the selection set here, not one that a click or a key made before it.
    if (CSelection* selection = engine->GetSelectionHandler(); selection != nullptr) {
        TCharOffsetRange selected {};
        selection->GetSelectionRange(&selected);
        selection->UpdateAnchors(selected, true, true);
    }
    iRUVObject->UpdateTFP();
    return noErr;
}
PX_CATCH(memFullErr)

void RUVGetSelection(RUVObject iRUVObject, RUVOffset* oStartOffset, RUVOffset* oEndOffset)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oStartOffset != nullptr && oEndOffset != nullptr, "ruvGetSelection_paramErr");
    TCharOffsetRange range {};
    iRUVObject->fDozazirudu->GetSelectionRange(&range);
    *oStartOffset = static_cast<RUVOffset>(range.Start());
    *oEndOffset = static_cast<RUVOffset>(range.End());
}
PX_CATCH()

// Lines, points and offsets.

OSStatus RUVGetLineCount(RUVObject iRUVObject, ItemCount* oLineTotal)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject) && oLineTotal != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && oLineTotal != NULL", "ruvGetLineCount_paramErr",
        OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (!engine->GetVisibilityState())
        engine->GetFormatter()->FormatAll();
    *oLineTotal = static_cast<ItemCount>(engine->GetFormatter()->CountLines());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVOffsetToPoint(RUVObject iRUVObject, RUVOffset iOffset, Point* oPoint)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject) && iRUVObject->fDozazirudu->GetVisibilityState()
            && iOffset <= TextLength(iRUVObject) && oPoint != nullptr,
        "iOffset >= 0 && iOffset <= (UInt32) iRUVObject->fDozazirudu->CountCharsBytes()", "ruvOffsetToPoint_paramErr",
        OSStatus { paramErr });
    *oPoint = DisplayOf(iRUVObject).CharToPoint(TCharOffset(static_cast<SInt32>(iOffset), false), nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVPointToOffset(RUVObject iRUVObject, Point iPoint, RUVOffset* oOffset)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iRUVObject->fDozazirudu->GetVisibilityState() && oOffset != nullptr,
        "ruvPointToOffset_paramErr", OSStatus { paramErr });
    TCharOffsetRange range {};
    Boolean outsideFrame = false;
    Boolean outsideLine = false;
    // The point is one of those that RUVOffsetToPoint gives, not a mouse event's.
    DisplayOf(iRUVObject).DrawPointToChar(TLongPoint(iPoint), &range, &outsideFrame, &outsideLine);
    *oOffset = static_cast<RUVOffset>(range.Start());
    PX_REQUIRE(outsideFrame == false, "ruvPointToOffset_outsideFrame", OSStatus { kRUVPointOutsideFrameErr });
    PX_REQUIRE(outsideLine == false, "ruvPointToOffset_outsideLine", OSStatus { kRUVPointOutsideLineErr });
    return noErr;
}
PX_CATCH(memFullErr)

// Elements.

namespace {

/// Resolves the container and answers whether it holds anything. One that starts at or past the end of the text
/// holds nothing: with its end cut to the text, a count from its start would wrap round.
bool ResolveContainer(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd)
{
    const UInt32 length = TextLength(inObject);
    if (length == 0)
        return false;
    if (*ioStart == kRUVUseCurrentSelection || *ioEnd == kRUVUseCurrentSelection) {
        *ioStart = *ioEnd = kRUVUseCurrentSelection;
        SwapMetaOffset(inObject, ioStart, ioEnd);
    }
    if (*ioEnd == kRUVEndOffset || *ioEnd > length)
        *ioEnd = length;
    return *ioStart < *ioEnd;
}

/// The element of the kind that holds the offset.
TCharOffsetRange ElementAt(RUVObject inObject, RUVElementType inType, SInt32 inOffset, bool* outFound)
{
    CDozazirudu* engine = inObject->fDozazirudu;
    TCharOffsetRange range(inOffset, inOffset);
    *outFound = true;
    switch (inType) {
    case kRUVParagraphElement: engine->CharToParagraph(inOffset, &range); break;
    case kRUVWordElement: engine->CharToWord(TCharOffset(inOffset, false), &range); break;
    case kRUVLineElement: engine->CharToLine(TCharOffset(inOffset, false), &range); break;
    case kRUVStyleRunElement: {
        SInt32 runLen = 0;
        *outFound = engine->GetNextRun(inOffset, &runLen) != nullptr && runLen > 0;
        range = TCharOffsetRange(inOffset, inOffset + runLen);
        break;
    }
    default: *outFound = false;
    }
    return range;
}

}

OSStatus RUVCountElements(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, ItemCount* oCount)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oCount != nullptr && iContainerStart <= iContainerEnd,
        "ruvCountElements_paramErr", OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (!engine->GetVisibilityState())
        engine->GetFormatter()->FormatAll();
    *oCount = 0;
    RUVOffset start = iContainerStart;
    RUVOffset end = iContainerEnd;
    if (!ResolveContainer(iRUVObject, &start, &end))
        return noErr;
    switch (iDesiredType) {
    case kRUVCharacterElement: *oCount = end - start; return noErr;
    case kRUVLineElement:
        *oCount = static_cast<ItemCount>(engine->GetFormatter()->CountLines(start, end));
        return noErr;
    case kRUVParagraphElement:
    case kRUVWordElement:
    case kRUVStyleRunElement: break;
    default: *oCount = TextLength(iRUVObject); return noErr;
    }
    ItemCount count = 0;
    for (SInt32 offset = static_cast<SInt32>(start); offset < static_cast<SInt32>(end);) {
        bool found = false;
        const TCharOffsetRange element = ElementAt(iRUVObject, iDesiredType, offset, &found);
        if (!found)
            break;
        ++count;
        if (iDesiredType == kRUVParagraphElement && element.End() >= static_cast<SInt32>(end))
            break;
        offset = std::max(element.End(), offset + 1);
    }
    *oCount = count;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVFindElementByIndex(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, SInt32 iIndex, RUVOffset* oElementStart, RUVOffset* oElementEnd)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oElementStart != nullptr && oElementEnd != nullptr
            && iContainerStart <= iContainerEnd && iRUVObject->fDozazirudu->GetVisibilityState() && iIndex >= 0,
        "ruvFindElementByIndex_paramErr", OSStatus { paramErr });
    *oElementStart = *oElementEnd = 0;
    RUVOffset start = iContainerStart;
    RUVOffset end = iContainerEnd;
    if (!ResolveContainer(iRUVObject, &start, &end))
        return noErr;
    // The steps stop at the container's end: an index past its last element answers nothing.
    if (iDesiredType == kRUVCharacterElement) {
        if (static_cast<RUVOffset>(iIndex) < end - start) {
            *oElementStart = start + static_cast<RUVOffset>(iIndex);
            *oElementEnd = *oElementStart + 1;
        }
        return noErr;
    }
    TCharOffsetRange element(static_cast<SInt32>(start), static_cast<SInt32>(start));
    for (SInt32 step = 0, offset = static_cast<SInt32>(start); step <= iIndex; ++step) {
        if (offset >= static_cast<SInt32>(end))
            return noErr;
        bool found = false;
        element = ElementAt(iRUVObject, iDesiredType, offset, &found);
        if (!found)
            return noErr;
        offset = std::max(element.End(), offset + 1);
    }
    *oElementStart = static_cast<RUVOffset>(element.Start());
    *oElementEnd = static_cast<RUVOffset>(element.End());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus MakeImageRun(
    CDozazirudu* inEngine, RUVDataType inType, const void* inData, ByteCount inSize, CRunObject** outRun)
{
    constexpr RUVDataType kPictureType = 'PICT';
    const Size header = inType == kPictureType ? Size { kPictFileHeaderSize } : 0;
    // A size that no handle holds beside the header would wrap to a small one and be copied past its end.
    PX_REQUIRE_AS(inSize <= static_cast<ByteCount>(std::numeric_limits<Size>::max() - header), "data != NULL",
        "NoPictureMemory", OSStatus { memFullErr });
    SInt16 error = noErr;
    Handle data = AllocateTempHandle(static_cast<Size>(inSize) + header, false, &error);
    PX_REQUIRE_AS(data != nullptr && error == noErr, "data != NULL", "NoPictureMemory", OSStatus { memFullErr });
    std::memset(*data, 0, static_cast<size_t>(header));
    std::memcpy(*data + header, inData, inSize);
    auto* run = new (std::nothrow) CMvGraphicImportRun;
    if (run == nullptr) {
        DisposeHandle(data);
        return memFullErr;
    }
    run->IMvGraphicImportRun(nullptr);
    run->SetDefaults(0, nullptr);
    run->SetStyledTextObject(inEngine);
    const OSStatus status = run->ImportPublicDataAsType(data, inType);
    if (status != noErr) {
        PX_REPORT("status == 0 ", "ImportPublicDataAsType", status);
        DisposeHandle(data);
        run->Free();
        return status == kMvNoImporterErr || status == kMvCannotReadDataErr ? OSStatus { paramErr } : status;
    }
    // The run owns the data now. One that memory was too short to give its size or its room in the layout would
    // stand on the line with another width.
    if (run->RanShort()) {
        run->Free();
        return memFullErr;
    }
    *outRun = run;
    return noErr;
}
