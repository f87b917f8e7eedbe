// Inline input of the Unicode engine: each update of the active input area from an input method, with its highlight
// runs and caret, and the confirmation of its text, both through the Unicode replace.

#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Storage/Ranges.h"
#include "Support/Report.h"

#include <Plexa/Private/TextInputEventsPrivate.h>

#include <algorithm>

namespace {

/// The highlight of unconfirmed text when the input method gives none: raw text with the caret at its end.
struct DefaultHilite {
    SInt16 fNumOfRanges = 2;
    TextRange fRange[2];

    explicit DefaultHilite(SInt32 inLength)
        : fRange { { 0, inLength, kTSMHiliteRawText }, { inLength, inLength, kTSMHiliteCaretPosition } }
    {
    }
    const TextRangeArray* Array() const { return reinterpret_cast<const TextRangeArray*>(this); }
};
static_assert(offsetof(DefaultHilite, fRange) == offsetof(TextRangeArray, fRange));

bool HasRanges(const TextRangeArray* inRanges)
{
    return inRanges != nullptr && inRanges->fNumOfRanges > 0;
}

}

OSStatus CUnicodeDozazirudu::UpdateActiveInputEvent(const UniChar* inText, SInt32 inTextLength, SInt32 inFixLength,
    const TextRangeArray* inUpdateRanges, const TextRangeArray* inHiliteRanges)
{
    PX_REQUIRE(inTextLength >= 0 && (inText != nullptr || inTextLength == 0), "UpdateActiveInputEvent_BadText",
        OSStatus(paramErr));
    // What is confirmed never reaches past the text given.
    const SInt32 fixLength = inFixLength < 0 || inFixLength > inTextLength ? inTextLength : inFixLength;
    const SInt32 unfixed = inTextLength - fixLength;
    const Boolean wasActive = fActivStart >= 0;
    TCharOffsetRange replaced { fActivStart, fActivEnd };
    if (!wasActive) {
        GetSelectionRange(&fOldSelRangeForInlineInput);
        replaced = fOldSelRangeForInlineInput;
        // Text confirmed at once is undone as a session is, so the command is made even when nothing stays open.
        BeginInlineSession();
        if (unfixed > 0) {
            fActivStart = replaced.Start();
            fActivEnd = replaced.End();
            CRunObject* typing = UpdatePendingRun();
            if (typing != nullptr && fInlineRun != nullptr && typing != fInlineRun) {
                fInlineRun->Assign(typing, true);
                fHiliteObjectsReady = 0;
            }
            gCurrInlineRun = fInlineRun;
        }
    }

    if (fixLength > 0 || unfixed == 0) {
        if (unfixed > 0)
            PX_CHECK_AS(fActivStart >= 0 && fixLength < inTextLength && fixLength == fActivEnd - fActivStart,
                "fActivStart >= 0 && fixLen < activSize && fixLen == fActivEnd - fActivStart");
        const UInt32 counted = fCounter != nullptr ? fCounter->GetCount() : 0;
        const OSStatus status = FixActiveInputAreaEvent(inText, fixLength);
        if (status != noErr)
            return status;
        // The confirmation counts as one change; the text object's undoable command may have counted it already.
        if (fCounter != nullptr && fCounter->GetCount() == counted)
            fCounter->IncrementCount();
        if (unfixed == 0)
            return status;
        return UpdateActiveInputEvent(inText + fixLength, unfixed, 0, inUpdateRanges, inHiliteRanges);
    }

    const DefaultHilite fallback(unfixed);
    const TextRangeArray* hilites = HasRanges(inHiliteRanges) ? inHiliteRanges : fallback.Array();
    // Without update ranges only text of the area's own length can be the same text with new highlights: text of
    // another length always goes in.
    const Boolean highlightOnly = wasActive && !HasRanges(inUpdateRanges) && fActivEnd - fActivStart == unfixed;
    // The runs are made for the area as the update leaves it. Runs that cannot be made leave the area as it was, over
    // the text that is still there, so that the next confirmation replaces nothing else.
    const SInt32 previousEnd = fActivEnd;
    fActivEnd = fActivStart + unfixed;
    SInt32 caret = -1;
    OSStatus status = CalcInlineRunObjects(hilites, fHiliteRanges, &caret);
    if (status != noErr) {
        fActivEnd = previousEnd;
        return status;
    }
    if (!highlightOnly) {
        if (fHiliteRanges->CountRanges() > 0) {
            TReplaceParams params(TTextDescriptor(inText, unfixed), fHiliteRanges, wasActive);
            status = UnicodeReplaceRange(replaced.Start(), replaced.End(), params, false, false);
            // The run table took the highlights' references with their ranges; a replace that failed before it
            // did leaves them here, to be let go.
            fHiliteRanges->FreeData(true);
        } else {
            // Highlights that make no runs still leave the text in, in the inline run's style.
            TReplaceParams params(TTextDescriptor(inText, unfixed), fInlineRun, true);
            status = UnicodeReplaceRange(replaced.Start(), replaced.End(), params, false, false);
        }
        if (status != noErr)
            return status;
    } else if (fHiliteRanges->CountRanges() > 0) {
        HiliteEvent(fHiliteRanges);
    }
    if (caret >= 0) {
        PX_CHECK_AS(caret >= fActivStart && caret <= fActivEnd, "caret >= fActivStart && caret <= fActivEnd");
        caret = Clip(caret, fActivStart, fActivEnd);
        const Boolean force = highlightOnly && hilites->fNumOfRanges == 1;
        CTSMDozazirudu::SetSelectionRange({ caret, caret, caret != fActivStart, caret != fActivStart }, force, false);
    }
    return status;
}

OSStatus CUnicodeDozazirudu::FixActiveInputAreaEvent(const UniChar* inFixText, SInt32 inFixSize)
{
    PX_REQUIRE(inFixSize >= 0 && (inFixText != nullptr || inFixSize == 0), "FixActiveInputAreaEvent_BadText",
        OSStatus(paramErr));
    gCurrInlineRun = nullptr;
    if (FilterConfirmedText(inFixText, inFixSize, TReselect::kArea))
        return noErr;
    const SInt32 start = fActivStart, end = fActivEnd;
    const Boolean active = start >= 0;
    // The confirmed text is already in place: only its highlight goes.
    if (TakeOptimizationPath(inFixText, start, inFixSize)) {
        HiliteEvent(nullptr);
        fActivStart = -1;
        return noErr;
    }
    // Nothing to confirm and no area: replacing the selection with nothing would delete it.
    if (!active && inFixSize == 0)
        return noErr;
    TCharOffsetRange target { start, end };
    CRunObject* run = fInlineRun;
    if (!active) {
        GetSelectionRange(&target);
        run = CharToTextRun(target.rangeStart);
    }
    // An area that is empty at the start of the text takes the text like any other. The confirmed text gets a copy
    // of the run: the inline run is the engine's scratch run, which the next session styles anew.
    TReplaceParams params(TTextDescriptor(inFixText, inFixSize), run, true);
    params.fInvalPendingRun = false;
    params.fFixingText = true;
    fActivStart = -1;
    return DoTSMCommand(target.Start(), target.End(), &params);
}
