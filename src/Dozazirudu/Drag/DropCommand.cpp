// The drop command.

#include "Dozazirudu/Drag/DropCommand.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <algorithm>
#include <new>

namespace {

void DisposeSuite(CDozaziruduIOSuite* inSuite)
{
    if (inSuite == nullptr)
        return;
    inSuite->Free();
    delete inSuite;
}

}

OSStatus CDozaziruduDropCommand::IDozaziruduDropCommand(
    CDozazirudu* inEngine, Boolean* outNoMemForUndo, TCharOffset inDropOffset, Boolean inDragIsMove)
{
    const OSStatus status = IDozaziruduEditCommand(inEngine, kDropCommandId, outNoMemForUndo, nullptr);
    fDropSuites.clear();
    fDragIsMove = inDragIsMove;
    fDropOffset = inDropOffset;
    fUndoOffset = inDropOffset;
    fDropLength = 0;
    fMovedOffset = TCharOffset(0, false);
    fHasOpenFile = false;
    return status;
}

void CDozaziruduDropCommand::Free()
{
    for (CDozaziruduIOSuite* suite : fDropSuites)
        DisposeSuite(suite);
    fDropSuites.clear();
    CDozaziruduEditCommand::Free();
}

OSStatus CDozaziruduDropCommand::AddSuite(CDozaziruduIOSuite* inSuite)
{
    try {
        fDropSuites.push_back(inSuite);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

OSStatus CDozaziruduDropCommand::SaveCurrentSelection()
{
    auto* suite = new (std::nothrow) CDozaziruduIOSuite;
    if (suite == nullptr)
        return memFullErr;
    OSStatus status = suite->IDozaziruduIOSuite(true, nullptr, true, 'TEXT', 0);
    if (status == noErr) {
        suite->SetIOToScrapOrDrag(true);
        TCharOffsetRange range {};
        fDozazirudu->GetSelectionRange(&range);
        status = fDozazirudu->OutputRangeIOSuite(&range, suite, kIOFlagsAll);
    }
    if (status == noErr)
        status = AddSuite(suite);
    if (status != noErr)
        DisposeSuite(suite);
    return status;
}

void CDozaziruduDropCommand::SelectRange(const TCharOffsetRange& inRange) const
{
    fDozazirudu->SetSelectionRange(inRange, true, true, true);
}

void CDozaziruduDropCommand::ClearRange(const TCharOffsetRange& inRange)
{
    fDozazirudu->SetSelectionRange(inRange, false, false, true);
    fDozazirudu->Clear();
}

OSStatus CDozaziruduDropCommand::DoIt(SInt16* outUserAction)
{
    TCharOffset insertion = fDropOffset;
    if (fDragIsMove && fDropSuites.empty())
        PX_TRY_AS(SaveCurrentSelection(), "status == noErr", "CannotGetCurrentSelection");
    fDropLength = 0;
    TCharOffsetRange source {};
    fDozazirudu->GetSelectionRange(&source);
    if (fDragIsMove && source.IsEmpty())
        source = fOldSelRange;
    else
        fMovedOffset = TCharOffset(source.Start(), false);

    // A drop that fails part way takes out what it put in, so that the commands before it on the undo list still
    // find the text that they changed.
    TextPutBack putBack(fDozazirudu, TCharOffsetRange(fDropOffset.offset, fDropOffset.offset));
    PX_REQUIRE(putBack.IsReady(), "drop_noMemory", OSStatus { memFullErr });
    OSStatus status = putBack.Settle(InsertSuites(insertion), std::optional<CDozaziruduIOSuite*>(nullptr));
    if (status == noErr) {
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        TCharOffsetRange inserted(fDropOffset.offset, std::max(selection.End(), fDropOffset.offset));
        fDropLength = inserted.Len();
        if (fDragIsMove) {
            if (fDropOffset.offset > source.Start())
                inserted = TCharOffsetRange(inserted.Start() - fDropLength, inserted.End() - fDropLength);
            else
                source = TCharOffsetRange(source.Start() + fDropLength, source.End() + fDropLength);
            if (inserted.Start() < 0 || source.Start() < 0 || inserted.End() < 0) {
                status = -1857;
            } else {
                fUndoOffset = TCharOffset(inserted.Start(), false);
                ClearRange(source);
            }
        }
        if (status == noErr) {
            SelectRange(inserted);
            if (fNewIOSuite == nullptr)
                fNewIOSuite = SaveIOSuite(inserted, kIOFlagsAll);
        }
    }
    if (outUserAction != nullptr && fDozazirudu->GetDisplayHandler() != nullptr)
        *outUserAction = fDozazirudu->GetDisplayHandler()->GetLastEditAction();
    return status;
}

OSStatus CDozaziruduDropCommand::InsertSuites(TCharOffset& ioInsertion)
{
    // The items go in as one edit: a paragraph that they all go into has its lines broken, and the caret placed
    // in it, once and not once an item, which would take time that grows with the square of their number.
    OSStatus status = noErr;
    fDozazirudu->SuspendLineBreaks();
    const auto insert = [&]() -> OSStatus {
        for (CDozaziruduIOSuite* suite : fDropSuites) {
            TReplaceParams params;
            params.fIOSuite = suite;
            const SInt32 before = fDozazirudu->CountCharsBytes();
            status = fDozazirudu->ReplaceRange(ioInsertion.offset, ioInsertion.offset, params, false, true);
            ioInsertion = TCharOffset(ioInsertion.offset + fDozazirudu->CountCharsBytes() - before, params.fTrailEdge);
            fNewSelEnd = ioInsertion;
        }
        return noErr;
    };
    const OSStatus inserted = CallGuarded("DropCommand_InsertSuites", insert, OSStatus { memFullErr });
    // The lines are broken again whatever happened, so that the engine does not stay without them.
    const OSStatus broken = CallGuarded(
        "DropCommand_ResumeLineBreaks", [&] { return fDozazirudu->ResumeLineBreaks(ioInsertion); },
        OSStatus { memFullErr });
    for (const OSStatus step : { inserted, status, broken }) {
        if (step != noErr)
            return step;
    }
    return noErr;
}

OSStatus CDozaziruduDropCommand::UndoIt(SInt16* /*outUserAction*/)
{
    const TCharOffsetRange moved(fMovedOffset.offset, fMovedOffset.offset + fDropLength);
    if (fOldIOSuite == nullptr && !fOldSelRange.IsEmpty())
        return noErr;
    fDozazirudu->GetSelectionHandler()->SetSelStat(0, false);
    OSStatus status = fDozazirudu->ReplaceRange(fUndoOffset, fUndoOffset + fDropLength, TReplaceParams(), false, false);
    if (fDragIsMove) {
        if (!PX_CHECK_AS(fDropSuites.size() == 1, "fDropSuites->CountElements() == 1"))
            return status;
        status = ReplaceWithSuite(TCharOffsetRange(moved.Start(), moved.Start()), fDropSuites.front());
        SelectRange(moved);
    } else {
        TCharOffsetRange old {};
        GetUndoSelectionRange(&old);
        SelectRange(old);
    }
    return status;
}

OSStatus CDozaziruduDropCommand::RedoIt(SInt16* outUserAction)
{
    return DoIt(outUserAction);
}
