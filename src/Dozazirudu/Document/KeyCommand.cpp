// A run of typing as one command: keys join it while they continue where it ends, and undoing it closes it.

#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Support/Report.h"

#include <Platform/SketchaCursors.h>

#include <algorithm>

namespace {

constexpr UInt8 kBackspaceKey = 8;
constexpr UInt8 kForwardDeleteKey = 127;

bool BringsCharacters(const TKeyDownParams& inKey)
{
    return inKey.countNewChars > 0;
}

}

OSStatus CDozaziruduKeyCommand::IDozaziruduKeyCommand(
    CDozazirudu* inEngine, TKeyDownParams* inKeyParams, Boolean* outNoMemory)
{
    PX_CHECK_AS((inKeyParams->flags & kKeyModifiesTextFlag) != 0, "keyParams->flags & kDozaziruduModif");
    fMinBackSpaceOffset = TCharOffset(BringsCharacters(*inKeyParams) ? kInsertingRun : kNoDeletionYet, false);
    // A deleting key carries its own character in the first byte of the buffer.
    fKeyPressed = inKeyParams->newChars[0];
    fFirstKeyRange = inKeyParams->rangeToReplace;
    TCharOffsetRange selection {};
    inEngine->GetSelectionRange(&selection);
    fNewSelEnd = selection.rangeStart;
    const OSStatus status = IDozaziruduEditCommand(inEngine, 1, outNoMemory, nullptr);
    if (status == noErr)
        fState = *outNoMemory ? kCommandFinished : kCommandDone;
    fFirstKey = true;
    fCantAcceptOtherKeys = false;
    return status;
}

OSStatus CDozaziruduKeyCommand::SaveOldSelRangeIOSuite(UInt8 ioFlags)
{
    if (BeganByDeleting()) {
        // Asked before the start moves back: a forward deletion at a caret takes the character after it.
        const bool deletesForward = fKeyPressed == kForwardDeleteKey && fOldSelRange.IsEmpty();
        // The run may delete back into the line before, so that much of the old text is kept.
        TCharOffsetRange line {};
        const SInt32 lineNo = fDozazirudu->CharToLine(fOldSelRange.rangeStart, &line);
        if (lineNo > 0) {
            TCharOffsetRange previous {};
            fDozazirudu->CharToLine(TCharOffset(line.Start() - 1, false), &previous);
            line = previous;
        }
        if (lineNo >= 0)
            fOldSelRange.rangeStart = TCharOffset(line.Start(), false);
        // The character after the caret is kept whole, as the key deletes it: a surrogate pair, or a letter with
        // its marks, is more than one unit.
        if (deletesForward && fOldSelRange.End() < fDozazirudu->CountCharsBytes())
            fOldSelRange.rangeEnd.offset +=
                std::max<SInt32>(fDozazirudu->AdvanceOffset(fOldSelRange.End(), true, true), 1);
        // The key may take more than that: an override goes together with the character that closes it.
        fOldSelRange.rangeStart.offset = std::min(fOldSelRange.Start(), fFirstKeyRange.Start());
        fOldSelRange.rangeEnd.offset = std::max(fOldSelRange.End(), fFirstKeyRange.End());
    }
    return CDozaziruduEditCommand::SaveOldSelRangeIOSuite(ioFlags);
}

OSStatus CDozaziruduKeyCommand::DoIt(SInt16* outEditFlags)
{
    // The key path has already edited.
    *outEditFlags = 0;
    return noErr;
}

OSStatus CDozaziruduKeyCommand::UndoIt(SInt16* outEditFlags)
{
    fCantAcceptOtherKeys = true;
    return CDozaziruduEditCommand::UndoIt(outEditFlags);
}

Boolean CDozaziruduKeyCommand::AcceptKey(const TKeyDownParams& inKeyParams)
{
    if (fCantAcceptOtherKeys)
        return false;
    if (fFirstKey)
        return true;
    if (inKeyParams.countSelectedChars > 0)
        return false;
    if (inKeyParams.rangeToReplace.End() != fNewSelEnd.offset)
        return false;
    if (BringsCharacters(inKeyParams))
        return true;
    return inKeyParams.rangeToReplace.End() != fOldSelRange.Start();
}

Boolean CDozaziruduKeyCommand::AddKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams)
{
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    // A key that memory was too short for leaves the run where it ended, and the selection where the key found it:
    // the run's end never reaches text that the run did not type. A run whose first key it was holds nothing, and
    // answers so, to be dropped: its undo would put back the text that it saved over the text that is still there.
    if (fDozazirudu->KeyDown(inEvent, ioKeyParams) == kKeyDownNothing) {
        fDozazirudu->SetSelectionRange(selection, true, true, true);
        return fFirstKey;
    }
    fDozazirudu->GetSelectionRange(&selection);
    fNewSelEnd = selection.rangeEnd;
    if (selection.Start() < fMinBackSpaceOffset.offset)
        fMinBackSpaceOffset = TCharOffset(selection.Start(), false);
    return selection.Start() == fOldSelRange.Start() && fNoOldIOSuiteData;
}

UInt8 CDozaziruduKeyCommand::NewKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams)
{
    UInt8 result = kKeyNeedsNewRun;
    if (AcceptKey(*ioKeyParams))
        result = AddKey(inEvent, ioKeyParams) ? kKeyEmptiedRun : kKeyJoinedRun;
    fFirstKey = false;
    return result;
}

void CDozaziruduKeyCommand::GetUndoSelectionRange(TCharOffsetRange* outRange) const
{
    if (!BeganByDeleting()) {
        *outRange = fOldSelRange;
        return;
    }
    const SInt32 end = fOldSelRange.End();
    const SInt32 start = fKeyPressed == kBackspaceKey && fNewIOSuite == nullptr ? end : fMinBackSpaceOffset.offset;
    *outRange = TCharOffsetRange(start, end, false, true);
}

void CDozaziruduKeyCommand::GetRedoSelectionRange(TCharOffsetRange* outRange) const
{
    if (!BeganByDeleting()) {
        CDozaziruduEditCommand::GetRedoSelectionRange(outRange);
        return;
    }
    *outRange = TCharOffsetRange(fMinBackSpaceOffset.offset, fNewSelEnd.offset, false, true);
}

// Typing where inline input can be used.

OSStatus CTSMDozaziruduKeyCommand::ITSMDozaziruduKeyCommand(
    CDozazirudu* inEngine, TKeyDownParams* inKeyParams, Boolean* outNoMemory)
{
    const OSStatus status = IDozaziruduKeyCommand(inEngine, inKeyParams, outNoMemory);
    fInlineAreaStart = -1;
    fTSMDozazirudu = CTSMDozazirudu::CanUseTSM() ? dynamic_cast<CTSMDozazirudu*>(inEngine) : nullptr;
    return status;
}

void CTSMDozaziruduKeyCommand::TerminateInline()
{
    if (fInlineAreaStart < 0 || fTSMDozazirudu == nullptr)
        return;
    fTSMDozazirudu->FixActiveInputArea();
    const SInt32 growth = fTSMDozazirudu->CountCharsBytes() - fOldCountChars;
    fNewSelEnd.offset = fInlineAreaStart + growth;
    fInlineAreaStart = -1;
}

OSStatus CTSMDozaziruduKeyCommand::UndoIt(SInt16* outEditFlags)
{
    TerminateInline();
    return CDozaziruduKeyCommand::UndoIt(outEditFlags);
}

Boolean CTSMDozaziruduKeyCommand::AcceptKey(const TKeyDownParams& inKeyParams)
{
    if ((inKeyParams.flags & kKeyDownInlineInput) != 0)
        return true;
    TerminateInline();
    return CDozaziruduKeyCommand::AcceptKey(inKeyParams);
}

Boolean CTSMDozaziruduKeyCommand::AddKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams)
{
    if ((ioKeyParams->flags & kKeyDownInlineInput) != 0) {
        PX_CHECK_AS(fTSMDozazirudu != nullptr, "fTSMDozazirudu");
        ObscureCursor();
        if (fTSMDozazirudu != nullptr)
            fTSMDozazirudu->IsTSMEvent(&inEvent);
        // The session's own undo record is the inline replace command, so a run begun for this key alone is
        // dropped. A run that already holds typing is kept whole: the key adds nothing to it, and what was typed
        // before the composition must stay undoable.
        fPleaseKillMe = fFirstKey;
        return false;
    }
    if (fTSMDozazirudu == nullptr)
        return CDozaziruduKeyCommand::AddKey(inEvent, ioKeyParams);
    fOldCountChars = fTSMDozazirudu->CountCharsBytes() - ioKeyParams->countSelectedChars;
    if (!fTSMDozazirudu->IsTSMEvent(&inEvent))
        return CDozaziruduKeyCommand::AddKey(inEvent, ioKeyParams);
    // The text services took the key: the run ends where their input area begins, or at the selection they left.
    PX_CHECK_AS(ioKeyParams->countNewChars == 1, "keyParams->countNewChars == 1");
    ObscureCursor();
    SInt32 areaStart = -1;
    if (fTSMDozazirudu->HasActiveInputArea(&areaStart, nullptr)) {
        fInlineAreaStart = areaStart;
    } else {
        TCharOffsetRange selection {};
        fTSMDozazirudu->GetSelectionRange(&selection);
        fNewSelEnd = selection.rangeEnd;
    }
    return false;
}
