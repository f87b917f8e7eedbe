// The engine with inline input: its start-up and text-services document, the active input area and its highlight
// runs, the edits that confirm the area first, and confirmation. The Unicode engine composes the area itself.

#include "Dozazirudu/Engine/TSMDozazirudu.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TextServices.h>

#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>

#include <algorithm>
#include <cstring>
#include <new>

// One table serves every engine: it is static, made once by TSMDozaziruduStart and kept for later
// calls.
CObjectsRanges* CTSMDozazirudu::fHiliteRanges = nullptr;
SInt8 CTSMDozazirudu::fCanUseTSM = 0;
SInt8 CTSMDozazirudu::fTSMInitialized = 0;
Boolean CTSMDozazirudu::fClientCallsTSMEvent = false;
Boolean CTSMDozazirudu::fOrvelEventHandlersActive = false;
// A borrowed pointer to the inline run of the engine whose area was last focused or forced closed.
// The run stays that engine's: confirming resets the pointer, and so does Free before it releases
// the run.
CRunObject* gCurrInlineRun = nullptr;

namespace {

/// The face bits of the highlight objects, by index: raw, selected raw, converted, selected converted text.
constexpr SInt32 kHiliteFaces[kInlineHiliteObjectCount] = { kFaceInlineRawText, kFaceInlineSelectedRawText,
    kFaceInlineConvertedText, kFaceInlineSelectedConvertedText };
// Subtracted from a highlight style to get the index into kHiliteFaces and fHiliteObjectsData, so
// kTSMHiliteRawText gives index 0.
constexpr SInt16 kFirstHiliteStyle = kTSMHiliteRawText;
/// The key-down flags of a key typed while an area is active: an insert the inline typing command accepts.
constexpr TKeyDownFlags kInlineKeyDownFlags = kKeyDownInsert | kKeyDownInlineInput;
constexpr UInt32 kDocumentAccessValue = 0;
constexpr OSType kDocumentAccessProperty = 'dapy';

}

// Inline input is turned on only once the shared table exists. If the table cannot be allocated
// the start still returns noErr with fCanUseTSM as it was, and while that is 0 ITSMDozazirudu sets
// up an engine without a text-services document.
OSStatus CTSMDozazirudu::TSMDozaziruduStart(UInt32 /*inTSMOptions*/)
{
    PX_PROPAGATE(DozaziruduStart(true));
    if (fHiliteRanges == nullptr) {
        fHiliteRanges = new (std::nothrow) CObjectsRanges;
        if (fHiliteRanges != nullptr)
            fHiliteRanges->IObjectsRanges(nullptr, kInlineHiliteObjectCount);
    }
    if (!PX_CHECK_AS(fHiliteRanges != NULL, "fHiliteRanges", "NewObjectsRanges"))
        return noErr;
    fCanUseTSM = 1;
    fOrvelEventHandlersActive = false;
    return noErr;
}

OSStatus CTSMDozazirudu::ITSMDozazirudu(GrafPtr textPort, TDozaziruduHandlers* handlers, OpaqueRUVObject* ownerObject,
    CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo)
{
    // The fields that this class's Free tests are set before the first call that can fail, so an
    // engine whose setup stops half way can still be freed.
    fTSMDocId = nullptr;
    fLastPointWasIn = false;
    // A negative fActivStart is what says that no area is open. Code that closes the area resets
    // only the start, so fActivEnd means something only while the start is 0 or more.
    fActivStart = fActivEnd = -1;
    fInlineRun = nullptr;
    fInputWindowState = false;
    fCounter = changeCounter;
    fCallBackDocument = nullptr;
    fRUVObject = ownerObject;
    fInlineUndoCommand = nullptr;
    fHiliteObjectsReady = 0;
    fFilterIOSuite = nullptr;
    for (THiliteObjectData& data : fHiliteObjectsData)
        data = { nullptr, 0 };
    PX_PROPAGATE(IDozazirudu(textPort, handlers, runRange, sizeInfo));
    // An engine without inline input is complete here: fTSMDocId and fInlineRun stay null, and the
    // methods that use them test for that.
    if (!fCanUseTSM)
        return noErr;
    OSType types[] = { kTSMDocumentUnicodePropertyTag };
    TSMDocumentID document = nullptr;
    const OSErr err = NewTSMDocument(1, types, &document, reinterpret_cast<PxRefCon>(this));
    // A document is handed out even when no input method could be opened for it: it still takes text.
    if (document == nullptr)
        return err != noErr ? err : OSErr(memFullErr);
    fTSMDocId = reinterpret_cast<OpaqueTSMDocumentID*>(document);
    fInlineRun = GetNewRunObject();
    if (fInlineRun == nullptr)
        return memFullErr;
    const Boolean flag = true;
    PX_CHECK_AS(TSMSetDocumentProperty(document, kTSMDocumentPropertySupportGlyphInfo, sizeof(Boolean), &flag) == noErr,
        "TSMSetDocumentProperty(fTSMDocId, kTSMDocumentPropertySupportGlyphInfo, sizeof(Boolean),&flag) == 0 ");
    // The objects are only created here. HiliteStyleToRunObj gives each its attributes at first
    // use, when fInlineRun holds the attributes to copy.
    for (SInt32 index = 0; index < kInlineHiliteObjectCount; ++index) {
        fHiliteObjectsData[index] = { GetNewRunObject(), kHiliteFaces[index] };
        if (fHiliteObjectsData[index].hiliteObj == nullptr)
            return memFullErr;
    }
    return noErr;
}

void CTSMDozazirudu::Free()
{
    // Text confirmed while the engine goes is confirmed without an undo record.
    DropInlineUndoCommand();
    if (fTSMDocId != nullptr) {
        // Confirming may edit the text and uses fInlineRun, so it happens while the document, the
        // run and the base engine are all still there. The base is freed last for the same reason.
        FixActiveInputArea();
        DeleteTSMDocument(reinterpret_cast<TSMDocumentID>(fTSMDocId));
        gCurrInlineRun = nullptr;
        fTSMDocId = nullptr;
    }
    if (fInlineRun != nullptr)
        fInlineRun->Free();
    fInlineRun = nullptr;
    for (THiliteObjectData& data : fHiliteObjectsData) {
        if (data.hiliteObj != nullptr)
            data.hiliteObj->Free();
        data.hiliteObj = nullptr;
    }
    if (fFilterIOSuite != nullptr) {
        fFilterIOSuite->Free();
        delete fFilterIOSuite;
        fFilterIOSuite = nullptr;
    }
    CDozazirudu::Free();
}

void CTSMDozazirudu::Focus(unsigned char inBecomingFocused, unsigned char inTurnSelOn)
{
    if (fCanUseTSM && fTSMDocId != nullptr) {
        const auto document = reinterpret_cast<TSMDocumentID>(fTSMDocId);
        if (inBecomingFocused) {
            // Coming back to an engine with an open area makes its run the current one again,
            // before the document is activated. Losing focus neither closes the area here nor
            // clears gCurrInlineRun.
            if (fActivStart >= 0)
                gCurrInlineRun = fInlineRun;
            ActivateTSMDocument(document);
        } else {
            DeactivateTSMDocument(document);
        }
    }
    CDozazirudu::Focus(inBecomingFocused, inTurnSelOn);
}

OSStatus CTSMDozazirudu::SetInputWindowState(Boolean inState)
{
    if (inState == fInputWindowState)
        return noErr;
    const OSStatus status = UseInputWindow(reinterpret_cast<TSMDocumentID>(fTSMDocId), inState);
    // The state is remembered only after the call succeeds, so a failed change is tried again next
    // time instead of being taken for done.
    if (status == noErr)
        fInputWindowState = inState;
    return status;
}

// Switching the property off removes it rather than storing another value. Without a document
// there is nothing to set, and that counts as success.
OSStatus CTSMDozazirudu::SetTSMDocAccessProperty(Boolean inState)
{
    if (fTSMDocId == nullptr)
        return noErr;
    const auto document = reinterpret_cast<TSMDocumentID>(fTSMDocId);
    if (inState)
        return TSMSetDocumentProperty(
            document, kDocumentAccessProperty, sizeof(kDocumentAccessValue), &kDocumentAccessValue);
    return TSMRemoveDocumentProperty(document, kDocumentAccessProperty);
}

// No path returns true, so the event is never claimed. The font family of the inline run is
// selected into the text port, then the port's former family and the former current port are put
// back, so nothing is left changed for the caller.
Boolean CTSMDozazirudu::IsTSMEvent(const EventRecord* /*inEvent*/)
{
    GrafPtr port = GetTextPort();
    if (fInlineRun == nullptr || port == nullptr)
        return false;
    alignas(SInt32) UInt8 value[kAttrValueBufferSize] {};
    fInlineRun->GetAttributeValue(kAttrFont, value);
    SInt16 family = 0;
    std::memcpy(&family, value, sizeof(family));
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    const SInt16 portFamily = GetPortTextFont(port);
    TextFont(family);
    TextFont(portFamily);
    SetPort(saved);
    return false;
}

// The offsets are positions in the whole text, not in the area. Either pointer may be null, and
// neither output is written when there is no area.
Boolean CTSMDozazirudu::HasActiveInputArea(SInt32* outStart, SInt32* outEnd) const
{
    if (fActivStart < 0)
        return false;
    if (outStart != nullptr)
        *outStart = fActivStart;
    if (outEnd != nullptr)
        *outEnd = fActivEnd;
    return true;
}

// The input method is asked first, and its answer may come in during FixTSMDocument and close the
// area. That is why fActivStart is tested a second time: without the test the same text would be
// confirmed twice.
OSStatus CTSMDozazirudu::FixActiveInputArea()
{
    if (fActivStart < 0)
        return noErr;
    if (fTSMDocId != nullptr)
        FixTSMDocument(reinterpret_cast<TSMDocumentID>(fTSMDocId));
    // Without an input method to answer, the area is confirmed as it stands.
    if (fActivStart < 0)
        return noErr;
    // An area from 5 to 8 gives start 5 and length 3. An empty area passes no text, and
    // FixActiveInputAreaEvent then takes the replace path, since its shortcut wants a length above
    // zero.
    const SInt32 start = fActivStart, length = fActivEnd - fActivStart;
    return FixActiveInputAreaEvent(length > 0 ? GetCharPtr(start) : nullptr, length);
}

// Unlike a plain FixActiveInputArea, this first makes the engine's run the current one and its
// document the active one. A failed activation is only reported; the area is confirmed all the
// same.
void CTSMDozazirudu::ForceCloseInlineHole()
{
    if (fActivStart >= 0)
        gCurrInlineRun = fInlineRun;
    if (fTSMDocId != nullptr)
        PX_CHECK_AS(ActivateTSMDocument(reinterpret_cast<TSMDocumentID>(fTSMDocId)) == noErr, "err == noErr");
    FixActiveInputArea();
}

// Confirming can shorten the text, so offsets taken before it may lie past the end. With 9
// characters left, a range of 10 to 12 becomes 9 to 9. Offsets are only bounded, not shifted by
// the change in length.
void CTSMDozazirudu::InlineAreaFixed_AdjustRange(SInt32* ioStart, SInt32* ioEnd) const
{
    const SInt32 length = CountCharsBytes();
    *ioStart = Clip(*ioStart, 0, length);
    *ioEnd = Clip(*ioEnd, 0, length);
}

void CTSMDozazirudu::CleanUpActiveHole()
{
    if (fActivStart < 0)
        return;
    // HiliteEvent needs an open area, so the highlight is taken off before the start is reset. The
    // text stays as it is, with no filter asked and no command made.
    HiliteEvent(nullptr);
    fActivStart = -1;
}

// A caret in the area, both ends included, leaves it open; any other selection confirms it first.
// With an area from 5 to 8, a caret at 8 keeps it, while a caret at 9 or a selection from 6 to 7
// closes it. The range is bounded again after that, because confirming may change the text.
void CTSMDozazirudu::SetSelectionRange(
    const TCharOffsetRange& inRange, unsigned char inForceOn, unsigned char inUpdateKeyScript)
{
    TCharOffsetRange range = inRange;
    const bool caretInArea =
        fActivStart >= 0 && range.IsEmpty() && range.Start() >= fActivStart && range.Start() <= fActivEnd;
    if (fActivStart >= 0 && !caretInArea) {
        FixActiveInputArea();
        InlineAreaFixed_AdjustRange(&range.rangeStart.offset, &range.rangeEnd.offset);
    }
    CDozazirudu::SetSelectionRange(range, inForceOn, inUpdateKeyScript, true);
}

// This overload confirms the area before it edits. Code that must edit with the area still pending
// sets fActivStart to -1 round its replace, which makes FixActiveInputArea return at once.
OSStatus CTSMDozazirudu::ReplaceRange(
    SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible)
{
    FixActiveInputArea();
    InlineAreaFixed_AdjustRange(&rangeStart, &rangeEnd);
    return ReplaceRange(rangeStart, rangeEnd, params, invisible, false);
}

void CTSMDozazirudu::Click(
    const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inClickProc, void* inClickProcData)
{
    FixActiveInputArea();
    CDozazirudu::Click(inEvent, ioCommand, inClickProc, inClickProcData);
}

// Confirms first and bounds afterwards, as the length is known only then. The result is a copy, so
// the caller's range keeps its old offsets.
TCharOffsetRange CTSMDozazirudu::ConfirmAreaBefore(const TCharOffsetRange& inRange)
{
    FixActiveInputArea();
    TCharOffsetRange range = inRange;
    InlineAreaFixed_AdjustRange(&range.rangeStart.offset, &range.rangeEnd.offset);
    return range;
}

OSStatus CTSMDozazirudu::UpdateRangeRuns(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    return CDozazirudu::UpdateRangeRuns(ConfirmAreaBefore(inRange), inModifier, inInvisible);
}

// A font given to the runs of an open input area would be lost when the area is confirmed: it is confirmed first.
OSStatus CTSMDozazirudu::UpdateRangeSubScripts(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    return CDozazirudu::UpdateRangeSubScripts(ConfirmAreaBefore(inRange), inModifier, inInvisible);
}

// Confirming can edit the text, so it comes before the base engine is told that the user may not
// modify it. The highlight goes first, while the area is still open.
void CTSMDozazirudu::SetUserCannotModify(unsigned char inCannot)
{
    if (fActivStart >= 0)
        HiliteEvent(nullptr);
    FixActiveInputArea();
    CDozazirudu::SetUserCannotModify(inCannot);
}

void CTSMDozazirudu::CalcKeyDownParams(
    const EventRecord& inEvent, unsigned char inBufferKeys, TKeyDownParams* outParams)
{
    // With an area open only the flags are written; the other fields of outParams keep what the
    // caller put there.
    if (fActivStart >= 0) {
        outParams->flags = kInlineKeyDownFlags;
        return;
    }
    if (fCanUseTSM && inBufferKeys) {
        // Keys of a two-byte script are not buffered. The cast to unsigned turns a negative script
        // into a large number, so the one test against 32 keeps the shift in range both ways.
        // Script 1, for example, tests bit 1 of the mask.
        const auto keyScript = static_cast<UInt32>(GetScriptManagerVariable(smKeyScript));
        if (keyScript < 32 && ((1u << keyScript) & kTwoByteScriptsMask) != 0)
            inBufferKeys = false;
    }
    CDozazirudu::CalcKeyDownParams(inEvent, inBufferKeys, outParams);
}

// The object returned belongs to the engine and is shared by all ranges of the same style, so
// callers must neither free nor alter it. A style outside the table is reported and treated as the
// last one, selected converted text.
CRunObject* CTSMDozazirudu::HiliteStyleToRunObj(SInt16 inStyle)
{
    SInt32 index = inStyle - kFirstHiliteStyle;
    if (index < 0 || index >= kInlineHiliteObjectCount) {
        PX_CHECK_AS(false, "hiliteStyle == kTSMHiliteSelectedConvertedText");
        index = kInlineHiliteObjectCount - 1;
    }
    THiliteObjectData& data = fHiliteObjectsData[index];
    if (data.hiliteObj == nullptr)
        return nullptr;
    // Each object is prepared once: it copies the attributes of fInlineRun and then gains its
    // highlight face. The bit 1 << index records this, so index 2 sets the value 4. While the bit
    // is set, later changes to fInlineRun do not reach the object.
    if ((fHiliteObjectsReady & (1 << index)) == 0) {
        if (fInlineRun != nullptr)
            data.hiliteObj->Assign(fInlineRun, true);
        // A value travels in a whole buffer, with the span of text that it changes: the highlight's look is of
        // no text yet, so the span is empty.
        TAttrValueBuffer face {};
        SetAttrBufferValue(face.data(), data.hiliteFace);
        SetAttrBufferSpan(face.data(), 0, 0);
        data.hiliteObj->Update(kAttrFace, face.data(), kUpdateAddFace, nullptr);
        fHiliteObjectsReady = static_cast<SInt8>(fHiliteObjectsReady | (1 << index));
    }
    return data.hiliteObj;
}

// Looks only forward, so of several ranges with the same ends the last one wins, whatever their
// styles. inCountLeft elements must follow inRange in the array: for index 1 of 4 the caller
// passes 2, and elements 2 and 3 are compared. An empty range is refused unless it marks the
// caret.
Boolean CTSMDozazirudu::ConfirmRangeIsUnique(const TextRange* inRange, SInt32 inCountLeft)
{
    if (inRange->fStart == inRange->fEnd && inRange->fHiliteStyle != kTSMHiliteCaretPosition)
        return false;
    for (SInt32 index = 1; index <= inCountLeft; ++index) {
        if (inRange[index].fStart == inRange->fStart && inRange[index].fEnd == inRange->fEnd)
            return false;
    }
    return true;
}

// Turns the input method's ranges into a table of runs for HiliteEvent. Ranges and table count
// from the start of the area, but the caret comes back as a position in the whole text, or -1 if
// none was given. With an area from 10 to 16, ranges 0 to 2 and 2 to 4 and a caret at 4, the table
// ends at 2, 4 and 6, the last being raw text, and the caret is 14.
OSStatus CTSMDozazirudu::CalcInlineRunObjects(const TextRangeArray* inRanges, CObjectsRanges* ioTable, SInt32* outCaret)
{
    PX_REQUIRE_AS(inRanges != NULL, "hiliteRng", nullptr, OSStatus(paramErr));
    PX_REQUIRE_AS(fActivStart >= 0, "fActivStart >= 0", nullptr, OSStatus(paramErr));
    *outCaret = -1;
    ioTable->FreeData(true);
    const SInt32 count = std::max<SInt32>(inRanges->fNumOfRanges, 0);
    const SInt32 areaLength = fActivEnd - fActivStart;
    for (SInt32 index = 0; index < count; ++index) {
        TextRange range = inRanges->fRange[index];
        range.fHiliteStyle = static_cast<SInt16>(range.fHiliteStyle < 0 ? -range.fHiliteStyle : range.fHiliteStyle);
        // Ranges and the caret stay inside the area, whatever the input method says.
        range.fStart = Clip(range.fStart, 0, areaLength);
        // The end is held at or above the clipped start, so a reversed range such as 4 to 2
        // becomes 4 to 4 and is dropped below as empty.
        range.fEnd = Clip(range.fEnd, range.fStart, areaLength);
        if (range.fHiliteStyle == kTSMHiliteCaretPosition) {
            *outCaret = range.fStart + fActivStart;
            continue;
        }
        // Duplicates are sought among the ranges as they arrived, emptiness is tested after
        // clipping. In an area of 6 characters a range from 8 to 9 is clipped to 6 to 6 and
        // skipped.
        if (!ConfirmRangeIsUnique(&inRanges->fRange[index], count - index - 1) || range.fStart == range.fEnd)
            continue;
        // Each range reaches back to the end of the one before; one that ends no further is dropped.
        if (ioTable->CountRanges() > 0 && range.fEnd <= ioTable->GetLastRangeEnd())
            continue;
        CRunObject* object = HiliteStyleToRunObj(range.fHiliteStyle);
        if (object == nullptr)
            return memFullErr;
        PX_PROPAGATE(ioTable->InsertObjectRange(-1, range.fEnd, object, true));
    }
    // The runs cover the whole area, never more: the rest of it is raw text.
    const SInt32 covered = ioTable->CountRanges() > 0 ? ioTable->GetLastRangeEnd() : 0;
    // If no range was accepted the table stays empty, which HiliteEvent takes as a request for the
    // plain inline run over the whole area.
    if (covered > 0 && covered < areaLength) {
        if (CRunObject* rest = HiliteStyleToRunObj(kTSMHiliteRawText))
            PX_PROPAGATE(ioTable->InsertObjectRange(-1, areaLength, rest, true));
    }
    return noErr;
}

// Changes the runs of the area and redraws it without touching its text. A null or empty table
// takes the highlight off by giving the area fInlineRun. The area must be open and not empty. The
// selection is switched off before the drawing and the caret comes back after it, so neither is
// left on top of stale text.
void CTSMDozazirudu::HiliteEvent(CObjectsRanges* inRuns)
{
    const SInt32 start = fActivStart;
    PX_REQUIRE_AS(start >= 0, "currActivStart >= 0", "EXIT");
    const SInt32 length = fActivEnd - start;
    if (!PX_CHECK_AS(length > 0, "inlineSize > 0"))
        return;
    if (fSelection != nullptr)
        fSelection->SetSelStat(kSelectionOff, true);
    // The area keeps its text and its lines: only the line laid out last must be laid out again with the new runs.
    if (fDisplay != nullptr)
        fDisplay->InvalidDraw(false);
    if (inRuns != nullptr && inRuns->CountRanges() > 0) {
        // The runs take over the table's references when they take its ranges; a splice that they refuse leaves
        // the area's runs as they were, and the table lets go of what it held.
        if (PX_VERIFY(fRunsRanges->ReplaceRange(start, length, inRuns, false)) != noErr)
            inRuns->FreeData(true);
    } else if (fInlineRun != nullptr) {
        // The length is given twice, for what is replaced and what replaces it, since the text
        // keeps its size.
        fRunsRanges->ReplaceRange(start, length, length, fInlineRun, true);
    }
    if (fDisplay != nullptr)
        fDisplay->DrawChars(start, start + length, 0);
    if (fSelection != nullptr)
        fSelection->DelayCaret();
}

// True when the confirmed text is, character for character, what the area already holds, so that
// dropping the highlight is enough. A pending undo command rules this out, because it must still
// reach the text object through DoTSMCommand. The sizes are compared before the characters, which
// keeps the comparison within the area.
Boolean CTSMDozazirudu::TakeOptimizationPath(const UniChar* inFixText, SInt32 inStart, SInt32 inFixSize) const
{
    return fActivStart >= 0 && inStart == fActivStart && inFixSize == fActivEnd - fActivStart && inFixSize > 0
        && inFixText != nullptr && fInlineUndoCommand == nullptr
        && std::equal(inFixText, inFixText + inFixSize, GetCharPtr(inStart));
}

// Confirms in three stages: the document's filter may claim the text, unchanged text just loses
// its highlight, and anything else replaces the area through DoTSMCommand. Text claimed by the
// filter counts as success.
OSStatus CTSMDozazirudu::FixActiveInputAreaEvent(const UniChar* inFixText, SInt32 inFixSize)
{
    gCurrInlineRun = nullptr;
    if (FilterConfirmedText(inFixText, inFixSize, TReselect::kFormerSelection))
        return noErr;
    const SInt32 start = fActivStart, end = fActivEnd;
    if (TakeOptimizationPath(inFixText, start, inFixSize)) {
        HiliteEvent(nullptr);
        fActivStart = -1;
        return noErr;
    }
    TCharOffsetRange target { start, end };
    CRunObject* run = fInlineRun;
    // Text can be confirmed with no area open. It then replaces the selection and takes the
    // pending run instead of the inline run.
    if (start < 0) {
        GetSelectionRange(&target);
        run = UpdatePendingRun();
    }
    fActivStart = -1;
    // The run stays the engine's: the text takes a copy of it.
    TReplaceParams params(TTextDescriptor(inFixText, inFixSize), run, true);
    params.fInvalPendingRun = false;
    params.fFixingText = true;
    return DoTSMCommand(target.Start(), target.End(), &params);
}

// The suite is made once and used again, emptied each time, so its contents last only until the
// next call. The engine keeps it until Free; callers may empty it but must not free it. Null means
// that it could not be made.
CDozaziruduIOSuite* CTSMDozazirudu::GetFilterIOSuite()
{
    if (fFilterIOSuite != nullptr) {
        fFilterIOSuite->Empty();
        return fFilterIOSuite;
    }
    auto* suite = new (std::nothrow) CDozaziruduIOSuite;
    if (suite == nullptr)
        return nullptr;
    if (suite->IDozaziruduIOSuite(true, nullptr, true, 'utxt', 0) != noErr) {
        suite->Free();
        delete suite;
        return nullptr;
    }
    fFilterIOSuite = suite;
    return suite;
}

// Returns true when the filter has claimed the text, and the caller then has nothing left to
// insert. After a refusal the area is open again as before, ready for the normal confirmation.
Boolean CTSMDozazirudu::FilterConfirmedText(const UniChar* inText, SInt32 inSize, TReselect inReselect)
{
    if (fCallBackDocument == nullptr)
        return false;
    const SInt32 start = fActivStart, end = fActivEnd;
    // The selection is read when the lambda runs, not here, so the filter gets the positions as
    // they are once the area has been hidden or taken out. The size goes over in bytes: 3
    // characters are passed as 6.
    const auto claimed = [&] {
        TCharOffsetRange selection {};
        GetSelectionRange(&selection);
        return fCallBackDocument->CallDataFilter(kFilterInlineCommand, nullptr, 'utxt', inText,
                   static_cast<UInt32>(inSize) * sizeof(UniChar), selection.Start(), selection.End(), nullptr)
            != 0;
    };
    // Text that does not match the area in length leaves the document's text alone. The area is
    // merely hidden while the filter runs, and reopened if it refuses.
    if (start < 0 || inSize != end - start) {
        fActivStart = -1;
        if (claimed())
            return true;
        fActivStart = start;
        return false;
    }
    // The filter sees the text as if the area had never been there; the area's own text is kept to be put back.
    CDozaziruduIOSuite* suite = GetFilterIOSuite();
    TCharOffsetRange area { start, end };
    if (suite == nullptr || OutputRangeIOSuite(&area, suite, kIOFlagsAll) != noErr) {
        if (suite != nullptr)
            suite->Empty();
        return FilterConfirmedTextInPlace(claimed);
    }
    // Hidden from here on, so that neither the edits nor the selection changes below confirm the
    // area again.
    fActivStart = -1;
    TCharOffsetRange remembered {};
    GetSelectionRange(&remembered);
    if (fSelection != nullptr)
        fSelection->SetSelStat(kSelectionOff, true);
    ReplaceRange(start, end, TReplaceParams(), false, false);
    const Boolean taken = claimed();
    if (!taken) {
        TCharOffsetRange selection {};
        GetSelectionRange(&selection);
        ReplaceRange(selection.Start(), selection.End(), TReplaceParams(suite), true, false);
        // The selection is restored before fActivStart. With the area already open,
        // SetSelectionRange would confirm it for any selection other than a caret inside it, and
        // so start the confirmation over again.
        SetSelectionRange(inReselect == TReselect::kArea ? TCharOffsetRange(start, end) : remembered, true, true);
        fActivStart = start;
    }
    if (fSelection != nullptr)
        fSelection->DelayCaret();
    suite->Empty();
    return taken;
}

Boolean CTSMDozazirudu::FilterConfirmedTextInPlace(FunctionRef<Boolean()> inClaimed)
{
    // Without memory to keep the area's text aside, the filter is still asked, about the text where it stands: what
    // it claims goes all the same, and what it lets pass is confirmed in place. Text that cannot be taken out stays
    // the area's, unconfirmed, so that nothing goes in past the filter.
    const SInt32 start = fActivStart, end = fActivEnd;
    // Only the start is reset, so the area can be reopened by putting it back; fActivEnd has kept
    // its value.
    fActivStart = -1;
    if (!inClaimed()) {
        fActivStart = start;
        return false;
    }
    // A removal that fails after the text went still removed it: the text says which.
    const SInt32 before = CountCharsBytes();
    ReplaceRange(start, end, TReplaceParams(), false, false);
    if (CountCharsBytes() == before)
        fActivStart = start;
    if (fSelection != nullptr)
        fSelection->DelayCaret();
    return true;
}

// The undo command is made ready before the text object hears of the session, and it replaces one
// left from an earlier session.
void CTSMDozazirudu::BeginInlineSession()
{
    CreateInlineUndoCommand();
    if (fRUVObject != nullptr)
        fRUVObject->BeginNewInlineSession();
}

OSStatus CTSMDozazirudu::DoTSMCommand(SInt32 inStart, SInt32 inEnd, const TReplaceParams* inParams)
{
    if (fInlineUndoCommand != nullptr && fRUVObject != nullptr) {
        // The text object performs the confirmation as the session's undoable command, which then spans the
        // selection that the session replaced.
        CTSMReplaceTextCommand* command = fInlineUndoCommand;
        // The text object takes the command over, so the member is cleared before NewCommand runs.
        // A confirmation during that call then finds no pending command, and DropInlineUndoCommand
        // cannot free this one a second time.
        fInlineUndoCommand = nullptr;
        auto params = *inParams;
        command->SetUpFixInlineHoleCommand(inStart, inEnd, &params);
        const OSStatus status = fRUVObject->NewCommand(command);
        PX_REQUIRE_AS(status == noErr, "err == 0 ", "New_TSMCommand_Failed", status);
        // The pointer is used again only if the text object still holds the command as its last;
        // otherwise it may no longer exist. A confirmation of no text has its command released.
        if (fRUVObject->GetTheLastCommand() == command) {
            command->SetUpFixInlineHoleCommand(
                fOldSelRangeForInlineInput.Start(), fOldSelRangeForInlineInput.End(), nullptr);
            if (inParams->fTextDesc.fTextSize == 0)
                fRUVObject->ReleaseLastCommand();
        }
        return noErr;
    }
    // Without an undo command the replace is direct. The area is closed first, so the replace does not confirm it
    // once more.
    const SInt32 savedStart = fActivStart;
    fActivStart = -1;
    const OSStatus status = ReplaceRange(inStart, inEnd, *inParams, false, false);
    // Puts back what the caller had. FixActiveInputAreaEvent has already set -1, so after a
    // confirmation the area stays closed.
    fActivStart = savedStart;
    return status;
}

// Failure is silent: fInlineUndoCommand stays null and DoTSMCommand replaces the text directly. A
// shortage of memory can be reported through noMemory as well as through the status, so both are
// tested.
void CTSMDozazirudu::CreateInlineUndoCommand()
{
    DropInlineUndoCommand();
    if (fRUVObject == nullptr)
        return;
    auto* command = new (std::nothrow) CTSMReplaceTextCommand;
    if (command == nullptr)
        return;
    Boolean noMemory = false;
    if (command->ITSMReplaceTextCommand(this, &noMemory, nullptr) != noErr || noMemory) {
        command->Free();
        delete command;
        return;
    }
    fInlineUndoCommand = command;
}

void CTSMDozazirudu::DropInlineUndoCommand()
{
    if (fInlineUndoCommand == nullptr)
        return;
    fInlineUndoCommand->Free();
    delete fInlineUndoCommand;
    fInlineUndoCommand = nullptr;
}

// Edits with the area hidden and then reopens it, even when the replace fails. The area's offsets
// come back unchanged, so moving them to suit a change in length is left to the caller.
OSStatus CTSMDozazirudu::CallBaseReplaceMethod(const TCharOffsetRange& inRange, const TReplaceParams* inParams)
{
    const SInt32 savedStart = fActivStart;
    fActivStart = -1;
    const OSStatus status = ReplaceRange(inRange.Start(), inRange.End(), *inParams, false, false);
    fActivStart = savedStart;
    return status;
}

// The caller owns the copy and must free it; fInlineRun keeps its own attributes. Null means that
// there was no inline run or no copy could be made.
CRunObject* CTSMDozazirudu::CopyInlineRunUnhighlighted() const
{
    auto* copy = fInlineRun != nullptr ? static_cast<CRunObject*>(fInlineRun->CreateNew()) : nullptr;
    if (copy == nullptr)
        return nullptr;
    copy->Assign(fInlineRun, true);
    TAttrValueBuffer value {};
    SetAttrBufferValue<SInt32>(value.data(), kFaceInlineMask);
    copy->Update(
        AttrObjModifier(kAttrFace, value.data(), static_cast<UInt32>(value.size()), kUpdateRemoveFace), nullptr);
    return copy;
}

// Edits outside the area and keeps it open. The range must lie wholly before or after the area;
// one that ends at its start counts as before. With an area from 10 to 14, replacing 2 to 4 with 5
// characters gives a change of 3 and moves the area to 13 to 17.
OSStatus CTSMDozazirudu::ReplaceBesideInlineArea(
    SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams, Boolean inInvisible, SInt32* outChange)
{
    *outChange = 0;
    TReplaceParams params = inParams;
    CRunObject* style = nullptr;
    // Plain text takes the style at once; data that brings its own runs keeps them.
    if (params.fIOSuite == nullptr && params.fNewRuns == nullptr) {
        style = CopyInlineRunUnhighlighted();
        if (style == nullptr)
            return memFullErr;
        params.fReplaceObj = style;
        // The text gets a copy of its own, which lets the style be freed right after the replace.
        params.fTakeObjCopy = true;
    }
    const SInt32 before = CountCharsBytes();
    // Settled before the area is hidden, since fActivStart holds -1 during the replace and could
    // not be compared then.
    const bool beforeArea = inEnd <= fActivStart;
    // The area stays open: the replace must not confirm it.
    const SInt32 areaStart = fActivStart;
    fActivStart = -1;
    const OSStatus status = ReplaceRange(inStart, inEnd, params, inInvisible, false);
    fActivStart = areaStart;
    if (style != nullptr)
        style->Free();
    *outChange = CountCharsBytes() - before;
    // The shift uses the counted change in length rather than the size of the new text, so it is
    // right even if the replace failed part way.
    if (beforeArea) {
        fActivStart += *outChange;
        fActivEnd += *outChange;
    }
    return status;
}

// Inserts at the start of the area and replaces nothing; the two offsets passed in are not used.
// With an area from 10 to 14 and the caret at 12, two new characters move the area to 12 to 16 and
// the caret to 14.
OSStatus CTSMDozazirudu::ReplaceBeforeInlineArea(
    SInt32 /*inStart*/, SInt32 /*inEnd*/, const TReplaceParams& inParams, Boolean inInvisible)
{
    TCharOffsetRange remembered {};
    GetSelectionRange(&remembered);
    // Without an area the text is typed as any other.
    if (fActivStart < 0)
        return ReplaceRange(remembered.Start(), remembered.End(), inParams, inInvisible, false);
    SInt32 moved = 0;
    const OSStatus status = ReplaceBesideInlineArea(fActivStart, fActivStart, inParams, inInvisible, &moved);
    remembered.rangeStart.offset += moved;
    remembered.rangeEnd.offset += moved;
    // The base method is called directly, because this class's own version would confirm the area
    // for a selection that is not a caret in it.
    CDozazirudu::SetSelectionRange(remembered, false, false, true);
    return status;
}

// Data that meets the area, or arrives with none open, is applied after confirmation, as a command
// if there is a text object. Data beside an open area goes in directly and leaves it open.
OSStatus CTSMDozazirudu::SetData(const TCharOffsetRange& inRange, const TReplaceParams& inParams)
{
    TCharOffsetRange range = inRange;
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    if (fActivStart < 0 || range.IntersectOffsetRange(TCharOffsetRange(fActivStart, fActivEnd))) {
        PX_PROPAGATE(FixActiveInputArea());
        InlineAreaFixed_AdjustRange(&range.rangeStart.offset, &range.rangeEnd.offset);
        TReplaceParams params = inParams;
        if (fRUVObject == nullptr)
            return ReplaceRange(range.Start(), range.End(), params, false, false);
        if (range.Start() == selection.Start() && range.End() == selection.End())
            return fRUVObject->NewCommand(kReplaceTextAction, nullptr, nullptr, &params);
        // A range other than the selection travels with the command in the modifier, its start and
        // end stored in the attribute buffer.
        AttrObjModifier modifier;
        modifier.fMessage = kExplicitRangeMessage;
        SetAttrBufferSpan(modifier.fAttrValue.data(), range.Start(), range.End());
        return fRUVObject->NewCommand(kReplaceTextAction, &modifier, nullptr, &params);
    }
    // The caret keeps its place in the area, which moves with a change before it.
    const bool beforeArea = range.End() <= fActivStart;
    SInt32 change = 0;
    PX_PROPAGATE(ReplaceBesideInlineArea(range.Start(), range.End(), inParams, false, &change));
    if (beforeArea) {
        selection.rangeStart.offset += change;
        selection.rangeEnd.offset += change;
    }
    CDozazirudu::SetSelectionRange(selection, false, false, true);
    return noErr;
}

// Halves the numbers in place, so it must run just once for each set: 6 bytes become 3 characters.
// Values of zero or less are left alone, except in the character count. A fix length of -1 thus
// stays -1, where dividing would make it 0. Either table may be null.
void CTSMDozazirudu::ConvertByteOffsetsToUniCharOffsets(
    SInt32* ioCharCount, SInt32* ioFixLength, TextRangeArray* ioUpdateRanges, TextRangeArray* ioHiliteRanges)
{
    *ioCharCount /= static_cast<SInt32>(sizeof(UniChar));
    if (*ioFixLength > 0)
        *ioFixLength /= static_cast<SInt32>(sizeof(UniChar));
    for (TextRangeArray* ranges : { ioUpdateRanges, ioHiliteRanges }) {
        if (ranges == nullptr)
            continue;
        for (SInt32 index = 0; index < ranges->fNumOfRanges; ++index) {
            TextRange& range = ranges->fRange[index];
            if (range.fStart > 0)
                range.fStart /= static_cast<SInt32>(sizeof(UniChar));
            if (range.fEnd > 0)
                range.fEnd /= static_cast<SInt32>(sizeof(UniChar));
        }
    }
}

void ConvertEnginePoint(CDozazirudu* inEngine, Point* ioPoint, Boolean inGlobalToLocal)
{
    if (inEngine->IsCompositing()) {
        // The client answers by handing the point back to the object; a client that does not answer leaves the
        // point as it was.
        const CDozaziruduDisplay* display = inEngine->GetDisplayHandler();
        // The count of answers shows whether the client replied during the call. If it is the same
        // afterwards, the last location is an old one and must not be used.
        const UInt32 answers = display != nullptr ? display->CountMouseLocationAnswers() : 0;
        inEngine->AskClientForCurrentMouseLocation(inGlobalToLocal, *ioPoint);
        if (display != nullptr && display->CountMouseLocationAnswers() != answers)
            *ioPoint = display->GetLastMouseLocation();
        return;
    }
    GrafPtr port = inEngine->GetTextPort();
    if (port == nullptr)
        return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    // The conversion works on the current port, so the text port is made current for it and the
    // former one is put back.
    SetPort(port);
    if (inGlobalToLocal)
        GlobalToLocal(ioPoint);
    else
        LocalToGlobal(ioPoint);
    SetPort(saved);
}

// The offset counts from the start of the area, or of the selection when no area is open: with an
// area at 10, offset 2 is position 12. The end of the text is allowed, but empty text is refused.
// The point comes back in global coordinates. One of the two runs is null, depending on whether an
// area is open.
OSStatus CTSMDozazirudu::OffsetToPosEvent(SInt32 inOffset, Point* outPoint, SInt16* outLineHeight,
    SInt16* outLineAscent, CRunObject** outInlineRun, CRunObject** outFirstSelectedRun)
{
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    const Boolean active = fActivStart >= 0;
    const SInt32 offset = (active ? fActivStart : selection.Start()) + inOffset;
    const SInt32 length = CountCharsBytes();
    if (offset < 0 || offset > length || length == 0 || fDisplay == nullptr || fFormatter == nullptr)
        return kTSMOffsetOutsideTextErr;
    SInt16 height = 0;
    Point point = fDisplay->CharToPoint(TCharOffset(offset, false), &height);
    ConvertEnginePoint(this, &point, false);
    TLineHeightInfo line {};
    fFrameFormatter->GetLineHeightInfo(fFormatter->OffsetToLine(TCharOffset(offset, false)), &line, true);
    StoreIfWanted(outPoint, point);
    StoreIfWanted(outLineHeight, height);
    StoreIfWanted(outLineAscent, line.lineAscent);
    StoreIfWanted(outInlineRun, active ? fInlineRun : nullptr);
    StoreIfWanted(outFirstSelectedRun, active ? nullptr : CharToRun(selection.rangeStart));
    return noErr;
}

// The hit names a boundary as the trailing edge of the character before it. A point over the character after the
// boundary lies on that character's leading edge, which tells a hit on the area's first character from one just
// before the area.
TCharOffset CTSMDozazirudu::EdgeUnderPoint(Point inWhere, TCharOffset inHit)
{
    if (!inHit.trailEdge || inHit.offset >= CountCharsBytes())
        return inHit;
    const TCharOffset leading(inHit.offset, false);
    // Where a line breaks, the trailing edge of one character and the leading edge of the next lie
    // on different lines, so the hit is left as it was.
    if (fFormatter->OffsetToLine(leading) != fFormatter->OffsetToLine(inHit))
        return inHit;
    // Taking the smaller and larger of the two edges works whichever lies to the left. With edges
    // at 40 and 48, points 40 to 47 give the leading edge and 48 keeps the hit.
    const SInt16 from = fDisplay->CharToPoint(leading, nullptr).h;
    const SInt16 to = fDisplay->CharToPoint(TCharOffset(inHit.offset + 1, true), nullptr).h;
    return inWhere.h >= std::min(from, to) && inWhere.h < std::max(from, to) ? leading : inHit;
}

// A hit within the area's offsets may still come from a point to the right of its last character,
// which the horizontal position shows. A hit outside those offsets is not judged here and gives
// false.
Boolean CTSMDozazirudu::PastAreaEnd(Point inWhere, const TCharOffsetRange& inHit)
{
    if (inHit.Start() < fActivStart || inHit.End() > fActivEnd)
        return false;
    return inWhere.h > fDisplay->CharToPoint(TCharOffset(fActivEnd, true), nullptr).h;
}

// The answer depends on the call before: the first point outside after one inside still gives
// true, once. Points in, out and out give true, true and false. The point is taken in the port's
// local coordinates, as no conversion is made.
Boolean CTSMDozazirudu::PointInInlineArea(Point inWhere)
{
    if (fActivStart >= 0 && fDisplay != nullptr) {
        TCharOffsetRange range {};
        Boolean outsideFrame = false, outsideLine = false;
        fDisplay->PointToChar(inWhere, &range, &outsideFrame, &outsideLine);
        if (!outsideLine && range.Start() >= fActivStart && range.End() <= fActivEnd && !PastAreaEnd(inWhere, range)) {
            fLastPointWasIn = true;
            return true;
        }
    }
    if (!fLastPointWasIn)
        return false;
    fLastPointWasIn = false;
    return true;
}

// The point arrives in global coordinates. outOffset is written only when the point is in the
// body, so callers must look at outWhere first. The offset counts from the start of the area if
// one is open, otherwise from the start of the text.
void CTSMDozazirudu::PosToOffsetEvent(Point inWhere, Boolean inDragging, SInt16* outWhere, TCharOffset* outOffset)
{
    *outWhere = kTSMOutsideOfBody;
    if (fDisplay == nullptr)
        return;
    Point where = inWhere;
    ConvertEnginePoint(this, &where, true);
    Rect view {};
    fDisplay->GetViewRect(&view);
    if (!PtInRect(where, &view))
        return;
    TCharOffsetRange range {};
    Boolean outsideFrame = false, outsideLine = false;
    fDisplay->PointToChar(where, &range, &outsideFrame, &outsideLine);
    if (outsideLine || range.Start() < 0)
        return;
    TCharOffset offset = EdgeUnderPoint(where, range.rangeStart);
    const Boolean active = fActivStart >= 0;
    if (active && PastAreaEnd(where, range))
        return;
    *outWhere = kTSMInsideOfBody;
    *outOffset = offset;
    if (!active)
        return;
    // At the ends of the area the edge decides. For an area from 5 to 8, the leading edge of 5 and
    // the trailing edge of 8 are inside, while the trailing edge of 5 belongs to the character
    // before and the leading edge of 8 to the one after.
    const Boolean inside = (offset.offset > fActivStart && offset.offset < fActivEnd)
        || (offset.offset == fActivStart && !offset.trailEdge) || (offset.offset == fActivEnd && offset.trailEdge);
    if (inside)
        *outWhere = kTSMInsideOfActiveInputArea;
    // While dragging, the offset is held to the area: with an area from 5 to 8, a drag to 12 gives
    // 8 and so 3. Otherwise it may be negative or beyond the area's length, as 3 gives -2.
    // outWhere is already set and still tells where the point really was.
    if (inDragging)
        offset.offset = Clip(offset.offset, fActivStart, fActivEnd);
    offset.offset -= fActivStart;
    *outOffset = offset;
}
