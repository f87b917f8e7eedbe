/*
 * Carries out edits of the engine's text as commands that can be done, undone and redone.
 * Initialising a command saves the contents of its range in an IO suite, so it has to come before
 * DoIt. DoIt runs DoMainAction, which subclasses override, and notes in fNewSelEnd where the new
 * text ends. UndoIt puts the saved contents over the range from the old start to that end, first
 * keeping the new text where a redo will want it. RedoIt deletes again, restores the kept text or
 * runs DoIt afresh. TextPutBack brackets the replaces and style changes, so that one that fails
 * halfway leaves the earlier text, lines and selection.
 */
#include "Dozazirudu/Document/EditCommand.h"

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/RunsRanges.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>

namespace {

// A style change leaves the characters alone, so its undo needs the runs only; the other commands
// save with kIOFlagsAll.
constexpr UInt8 kStyleChangeFlags = kIOFlagRuns;
constexpr SInt16 kTypingCommand = 1;
constexpr SInt16 kCutCommand = 2;
constexpr SInt16 kPasteCommand = 4;
constexpr SInt16 kClearCommand = 8;
constexpr SInt16 kStyleChangeCommand = 16;
// Tested with &, not only compared: a command id that contains this bit is undone over
// fRulersRange. The whole-text ruler command does not contain it (512 & 32 is 0) and is undone
// from fOldParagraphValues.
constexpr SInt16 kRulerCommandBit = 32;
constexpr SInt16 kReplaceCommand = 256;
constexpr SInt16 kWholeTextRulerCommand = 512;
constexpr SInt16 kAttachDataCommand = 4096;

// Copies the bytes out instead of casting, as the buffer promises no alignment for an SInt32. The
// caller must leave room for four bytes from inByte on.
SInt32 ValueWord(const TAttrValueBuffer& inValue, size_t inByte)
{
    SInt32 word = 0;
    std::memcpy(&word, inValue.data() + inByte, sizeof(word));
    return word;
}

// Takes the pointer by reference so that the owner's field becomes null, which makes a second call
// harmless.
void FreeSuite(CDozaziruduIOSuite*& ioSuite)
{
    if (ioSuite == nullptr)
        return;
    ioSuite->Free();
    delete ioSuite;
    ioSuite = nullptr;
}

SInt16 LastEditFlags(CDozazirudu* inEngine)
{
    return inEngine->GetDisplayHandler() != nullptr ? inEngine->GetDisplayHandler()->GetLastEditAction() : 0;
}

// A null suite leaves the replace without contents, which is how callers delete a range.
// inRestoresRulers is what tells putting back saved text, with its paragraph formats, from a plain
// replace.
OSStatus ReplaceRangeWithSuite(
    CDozazirudu* inEngine, const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite, Boolean inRestoresRulers)
{
    TReplaceParams params;
    params.fIOSuite = inSuite;
    params.fRestoreRulers = inRestoresRulers;
    return inEngine->ReplaceRange(inRange.Start(), inRange.End(), params, false, false);
}

void SetSelectionShown(CDozazirudu* inEngine, SInt8 inState)
{
    if (CSelection* selection = inEngine->GetSelectionHandler(); selection != nullptr)
        selection->SetSelStat(inState, true);
}

}

// Copies all that a put-back may need before the edit begins, since memory may be short
// afterwards. Allocations are nothrow and a failed one shows as a null member; an empty range
// still gives a non-null fOld. The class must declare fLength ahead of fOld, because members are
// initialised in the order of their declaration.
TextPutBack::TextPutBack(CDozazirudu* inEngine, const TCharOffsetRange& inRange)
    : fEngine(inEngine)
    , fStart(inRange.Start())
    , fLength(static_cast<size_t>(inRange.Len()))
    , fOld(new (std::nothrow) UniChar[fLength])
    , fLines(new (std::nothrow) CSavedLines)
    , fText(new (std::nothrow) CSavedText)
    , fCountBefore(inEngine->CountCharsBytes())
{
    if (fOld != nullptr && fLength > 0)
        std::copy_n(inEngine->GetCharPtr(fStart), fLength, fOld.get());
    // A save that failed partway is dropped, so a non-null fLines holds complete lines, or none at
    // all when there is no formatter.
    if (CFormatter* formatter = inEngine->GetFormatter();
        fLines != nullptr && formatter != nullptr && formatter->SaveLines(*fLines) != noErr)
        fLines.reset();
    // Settle and GiveBack dereference fText without testing it, so callers ask IsReady() before
    // they change the text.
    if (fText != nullptr && inEngine->SaveText(*fText) != noErr)
        fText.reset();
    inEngine->GetSelectionRange(&fSelection);
}

TextPutBack::~TextPutBack() = default;

// Hands back inStatus unchanged, whether or not the put-back had work to do. inSaved has three
// states: nullopt means that no saved contents exist, a null suite means that the old range was
// empty and deleting is enough, and a suite is put back over the changed range.
OSStatus TextPutBack::Settle(OSStatus inStatus, std::optional<CDozaziruduIOSuite*> inSaved)
{
    // Only a failure asks whether the text changed: after a replace that went in, comparing would cost a read of
    // the whole range.
    if (inStatus == noErr || fOld == nullptr)
        return inStatus;
    // The text as it was has its lines as they were, which breaking them again may lack the memory for.
    const auto putBackLines = [&] {
        // Asks ChangedEnd() afresh on each call, so the old lines are never laid over text that
        // still differs from the text they were broken for.
        if (CFormatter* formatter = fEngine->GetFormatter(); formatter != nullptr && fLines != nullptr && !ChangedEnd())
            formatter->PutBackLines(*fLines);
    };
    const std::optional<SInt32> changedEnd = ChangedEnd();
    if (!changedEnd) {
        putBackLines();
        return inStatus;
    }
    // What stands in place of the old characters goes back from the saved contents, as an edit that is drawn; where
    // there are none, or memory is too short for them, the text is given back from its copy, which needs none.
    const TCharOffsetRange changed(fStart, *changedEnd, false, true);
    // The order of the tests matters: the replace runs inside the condition, and ChangedEnd() then
    // checks its result, so a replace that reports success but leaves other characters still falls
    // back on the copy.
    if (!inSaved || ReplaceRangeWithSuite(fEngine, changed, *inSaved, true) != noErr || ChangedEnd())
        fEngine->PutBackText(*fText);
    putBackLines();
    // Comes last because the saved offsets belong to the old text, which has to be in place again
    // first.
    fEngine->SetSelectionRange(fSelection, true, true, true);
    return inStatus;
}

// Restores without asking ChangedEnd(), for changes of style alone: the characters are then equal
// and a comparison would find nothing to put back.
void TextPutBack::GiveBack()
{
    fEngine->PutBackText(*fText);
    if (CFormatter* formatter = fEngine->GetFormatter(); formatter != nullptr && fLines != nullptr)
        formatter->PutBackLines(*fLines);
    fEngine->SetSelectionRange(fSelection, true, true, true);
}

// Finds where the changed stretch ends now, or nullopt if the characters are as before or no copy
// was made. With a start of 10, 4 old characters and a text that grew by 3, the result is 10 + 4 +
// 3 = 17. Styles are not compared.
std::optional<SInt32> TextPutBack::ChangedEnd() const
{
    if (fOld == nullptr)
        return std::nullopt;
    const std::span<const UniChar> old(fOld.get(), fLength);
    const SInt32 growth = fEngine->CountCharsBytes() - fCountBefore;
    // Growth is tested first: only when the count is unchanged is the old range sure to lie within
    // the text still, so that reading fLength characters from fStart stays in bounds.
    if (growth == 0 && (old.empty() || std::equal(old.begin(), old.end(), fEngine->GetCharPtr(fStart))))
        return std::nullopt;
    return fStart + static_cast<SInt32>(old.size()) + growth;
}

OSStatus ReplaceRangeOrPutBack(CDozazirudu* inEngine, const TCharOffsetRange& inRange, const TReplaceParams& inParams,
    Boolean inInvisible, Boolean inNotEdit, std::optional<CDozaziruduIOSuite*> inSaved)
{
    // The old characters tell a replace that failed after it changed the text from one that changed nothing.
    TextPutBack putBack(inEngine, inRange);
    PX_REQUIRE(putBack.IsReady(), "replaceRange_noMemory", OSStatus { memFullErr });
    // The replace is an argument of Settle, so it has finished before Settle looks at the text.
    return putBack.Settle(
        inEngine->ReplaceRange(inRange.Start(), inRange.End(), inParams, inInvisible, inNotEdit), inSaved);
}

// Falls back on kJustDefault when there are no rulers or no ruler at the offset. The justification
// is the first byte of the attribute's value.
SInt8 RulerJustificationAt(CDozazirudu* inEngine, SInt32 inOffset)
{
    SInt8 justification = kJustDefault;
    if (CRulersRanges* rulers = inEngine->GetRulersRanges(); rulers != nullptr) {
        if (CAttrObject* ruler = rulers->OffsetToObject(TCharOffset(inOffset, false)); ruler != nullptr) {
            TAttrValueBuffer value {};
            ruler->AttributeToBuffer(kAttrJustification, value.data());
            justification = static_cast<SInt8>(value[0]);
        }
    }
    return justification;
}

// Running out of memory for the undo copy is not an error here: the call returns noErr, sets
// outNoMemory and clears fCanUndo, so the edit can still be done without undo. Other failures mark
// the command finished and are returned. A command id of 0 sets the fields up and saves nothing.
OSStatus CDozaziruduEditCommand::IDozaziruduEditCommand(
    CDozazirudu* inEngine, SInt16 inCommandId, Boolean* outNoMemory, const AttrObjModifier* inModifier)
{
    IDozaziruduCommand(inEngine, inCommandId);
    fOldIOSuite = fNewIOSuite = nullptr;
    fOldJustification = -1;
    fPleaseKillMe = false;
    *outNoMemory = false;
    if (inModifier != nullptr)
        fAttrObjModifier = *inModifier;
    else
        fAttrObjModifier.fObj = nullptr;
    if (inCommandId == 0)
        return noErr;
    // Needs fAttrObjModifier filled in already, as an explicit range is read from the modifier's
    // value.
    fOldSelRange = GetUndoRange();
    if (inCommandId & kRulerCommandBit)
        fRulersRange = fOldSelRange;
    const OSStatus status = SaveOldSelRangeIOSuite(GetIOSuiteFlags());
    if (status == memFullErr) {
        *outNoMemory = true;
        fCanUndo = false;
        return noErr;
    }
    if (status != noErr)
        fState = kCommandFinished;
    return status;
}

// An explicit range travels as two words inside the modifier's value; without one, the command
// works on the current selection.
TCharOffsetRange CDozaziruduEditCommand::GetUndoRange() const
{
    if (HasExplicitRange())
        return TCharOffsetRange(ValueWord(fAttrObjModifier.fAttrValue, kExplicitRangeStartByte),
            ValueWord(fAttrObjModifier.fAttrValue, kExplicitRangeEndByte), false, true);
    TCharOffsetRange range {};
    fDozazirudu->GetSelectionRange(&range);
    return range;
}

UInt8 CDozaziruduEditCommand::GetIOSuiteFlags() const
{
    return fCmdId == kStyleChangeCommand ? kStyleChangeFlags : UInt8 { kIOFlagsAll };
}

// The caller owns the suite it gets and must release it with FreeSuite. Null stands for a failure
// of any kind, not for an empty range.
CDozaziruduIOSuite* CDozaziruduEditCommand::SaveIOSuite(TCharOffsetRange inRange, UInt8 inFlags) const
{
    CDozaziruduIOSuite* suite = new (std::nothrow) CDozaziruduIOSuite;
    if (suite == nullptr)
        return nullptr;
    // A step that fails, or that runs out of memory on the way, leaves nothing behind.
    ScopeExit freeing([&] { FreeSuite(suite); });
    if (suite->IDozaziruduIOSuite(true, nullptr, true, 'utxt', 0) != noErr
        || fDozazirudu->OutputRangeIOSuite(&inRange, suite, inFlags) != noErr)
        return nullptr;
    suite->SetHoldsOwnContents(true);
    freeing.Dismiss();
    return suite;
}

OSStatus CDozaziruduEditCommand::SaveOldSelRangeIOSuite(UInt8 ioFlags)
{
    PX_CHECK_AS(ioFlags != 0, "ioSuiteFlags != kNoIOFlags");
    PX_CHECK_AS(fOldIOSuite == nullptr, "fOldIOSuite == nil");
    // Tells "nothing to save" from "could not save": both leave fOldIOSuite null, but only the
    // second makes this method return memFullErr. Later, UndoIt and SavedOldContents rely on the
    // same distinction.
    fNoOldIOSuiteData = ioFlags != kIOFlagRulers && fOldSelRange.IsEmpty();
    if (!fNoOldIOSuiteData)
        fOldIOSuite = SaveIOSuite(fOldSelRange, ioFlags);
    if (fCmdId & kRulerCommandBit) {
        // Saving the rulers alone widens the range to whole paragraphs.
        TCharOffset start = fOldSelRange.rangeStart;
        TCharOffset end = fOldSelRange.rangeEnd;
        if (ioFlags == kIOFlagRulers && fDozazirudu->GetRulersRanges() != nullptr)
            fDozazirudu->GetRulersRanges()->CharRangeToParagRange(&start, &end);
        fRulersRange = TCharOffsetRange(start, end);
    }
    // A change of the styles alone that kept no styles, over no characters too, has nothing to undo.
    if (ioFlags != kIOFlagsAll && (fOldIOSuite == nullptr || fOldIOSuite->IsEmpty()))
        fCanUndo = false;
    return !fNoOldIOSuiteData && fOldIOSuite == nullptr ? OSStatus { memFullErr } : OSStatus { noErr };
}

void CDozaziruduEditCommand::Free()
{
    CDozaziruduCommand::Free();
    FreeSuite(fOldIOSuite);
    FreeSuite(fNewIOSuite);
    fOldParagraphValues = {};
    if (fAttrObjModifier.fObj != nullptr) {
        fAttrObjModifier.fObj->Free();
        // Cleared before the modifier's own Free() runs, so that call finds no object that was
        // already released.
        fAttrObjModifier.fObj = nullptr;
    }
    fAttrObjModifier.Free();
}

// Typing has no case and does nothing here, as do ids without one; the replace commands override
// this method.
OSStatus CDozaziruduEditCommand::DoMainAction()
{
    const bool invisible = !fDozazirudu->GetVisibilityState();
    switch (fCmdId) {
    case kCutCommand: return CutOrPutBack();
    case kPasteCommand: return PasteOrPutBack();
    case kClearCommand: return ClearOrPutBack();
    case kStyleChangeCommand: return RestyleOrPutBack(invisible);
    case kRulerCommandBit: return fDozazirudu->UpdateRangeRulers(fOldSelRange, fAttrObjModifier, false);
    case kWholeTextRulerCommand:
        // Both reads must come before the update: the justification is taken at the old start,
        // ahead of widening fOldSelRange to the whole text, and the paragraph values are what the
        // undo goes back to.
        fOldJustification = RulerJustificationAt(fDozazirudu, fOldSelRange.Start());
        PX_PROPAGATE(SaveParagraphValues());
        fOldSelRange = TCharOffsetRange(0, fDozazirudu->CountCharsBytes(), false, true);
        return fDozazirudu->UpdateRangeRulers(fOldSelRange, fAttrObjModifier, false);
    case kAttachDataCommand: {
        OSStatus status = noErr;
        fDozazirudu->AttachDataToRangeRuns(fOldSelRange, fAttrObjModifier, invisible, &status);
        return status;
    }
    default: return noErr;
    }
}

// Gives Settle its three-way answer: a null suite for a range that was empty, the suite if one was
// kept, and nullopt if saving it failed.
std::optional<CDozaziruduIOSuite*> CDozaziruduEditCommand::SavedOldContents() const
{
    return fNoOldIOSuiteData || fOldIOSuite != nullptr ? std::optional(fOldIOSuite) : std::nullopt;
}

OSStatus CDozaziruduEditCommand::PasteOrPutBack()
{
    fDozazirudu->UpdatePendingRun();
    CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
    if (scrap == nullptr)
        return memFullErr;
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    return ReplaceRangeOrPutBack(fDozazirudu, selection, TReplaceParams(scrap), false, false, SavedOldContents());
}

// Font changes go through UpdateRangeSubScripts, other attributes through UpdateRangeRuns. The
// status returned is that of the change, even when the old styles were put back.
OSStatus CDozaziruduEditCommand::RestyleOrPutBack(Boolean inInvisible)
{
    // The characters stay as they are: the copy is kept for the styles and the lines.
    TextPutBack putBack(fDozazirudu, TCharOffsetRange(fOldSelRange.Start(), fOldSelRange.Start(), false, true));
    PX_REQUIRE(putBack.IsReady(), "styleChange_noMemory", OSStatus { memFullErr });
    const OSStatus status = fAttrObjModifier.fAttr == kAttrFont
        ? fDozazirudu->UpdateRangeSubScripts(fOldSelRange, fAttrObjModifier, false)
        : fDozazirudu->UpdateRangeRuns(fOldSelRange, fAttrObjModifier, inInvisible);
    // A change that failed after it restyled the text gives it back the styles that it had, from the saved contents
    // or, where memory is too short for them, from the copy; one that failed before changed nothing.
    if (status != noErr && fDozazirudu->LastUpdateRestyled()
        && (fOldIOSuite == nullptr || ReplaceWithSuite(fOldSelRange, fOldIOSuite) != noErr))
        putBack.GiveBack();
    return status;
}

// Copies first, so a copy that fails leaves the text undeleted.
OSStatus CDozaziruduEditCommand::CutOrPutBack()
{
    PX_PROPAGATE(fDozazirudu->Copy());
    return ClearOrPutBack();
}

// Replaces the selection with params that carry no text. The character array is compacted only
// once the deletion has succeeded.
OSStatus CDozaziruduEditCommand::ClearOrPutBack()
{
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    TReplaceParams params;
    params.fInvalPendingRun = false;
    PX_PROPAGATE(ReplaceRangeOrPutBack(fDozazirudu, selection, params, false, false, SavedOldContents()));
    fDozazirudu->GetCharArray()->Compact();
    return noErr;
}

OSStatus CDozaziruduEditCommand::DoIt(SInt16* outEditFlags)
{
    // Has to be read before the action, as the difference in count gives the new end. If an
    // explicit range 5 to 9 is replaced by 6 characters, the count rises by 2 and fNewSelEnd is 9
    // + 2 = 11.
    const SInt32 countBefore = fDozazirudu->CountCharsBytes();
    const OSStatus status = DoMainAction();
    if (HasExplicitRange()) {
        // The selection stays where it was, apart from the range: the new text ends where the range ended, moved
        // by what the edit added.
        fNewSelEnd = TCharOffset(fOldSelRange.End() + fDozazirudu->CountCharsBytes() - countBefore, false);
    } else if (fDozazirudu->GetDrawingState()) {
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        // Read only while drawing is on. Otherwise fNewSelEnd keeps the value it had, which
        // IReplaceTextCommand works out in advance.
        fNewSelEnd = selection.rangeEnd;
    }
    // A first doing that the should-change callback refused changed nothing, so there is nothing to undo.
    if (fState == kCommandNew && fDozazirudu->GetChangeRefusedState())
        fCanUndo = false;
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

// Keeps the text from the old start to fNewSelEnd. An empty range succeeds without a suite, and
// RedoIt takes that null suite to mean that it should delete.
OSStatus CDozaziruduEditCommand::SaveNewSelRangeIOSuite()
{
    PX_CHECK_AS(fNewIOSuite == nullptr, "fNewIOSuite == nil");
    const TCharOffsetRange range(fOldSelRange.rangeStart.offset, fNewSelEnd.offset, false, true);
    if (range.Len() > 0)
        fNewIOSuite = SaveIOSuite(range, kIOFlagsAll);
    return range.Len() > 0 && fNewIOSuite == nullptr ? OSStatus { memFullErr } : OSStatus { noErr };
}

OSStatus CDozaziruduEditCommand::ReplaceWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const
{
    return ReplaceRangeWithSuite(fDozazirudu, inRange, inSuite, false);
}

// Differs from ReplaceWithSuite in that the paragraph formats held in the suite are restored too.
OSStatus CDozaziruduEditCommand::RestoreWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const
{
    return ReplaceRangeWithSuite(fDozazirudu, inRange, inSuite, true);
}

// Records the value of the one attribute being changed for each ruler range. It starts from a
// cleared list because a redo passes through here again, and a list cut short by lack of memory is
// cleared so that no undo works from half of it.
OSStatus CDozaziruduEditCommand::SaveParagraphValues()
{
    fOldParagraphValues.clear();
    CRulersRanges* rulers = fDozazirudu->GetRulersRanges();
    if (rulers == nullptr)
        return noErr;
    // A missing ruler gives a value of all zero bytes.
    const auto valueOf = [this](CAttrObject* inRuler) {
        TAttrValueBuffer value {};
        if (inRuler != nullptr)
            inRuler->AttributeToBuffer(fAttrObjModifier.fAttr, value.data());
        return value;
    };
    const SInt32 count = rulers->CountRanges();
    try {
        fOldParagraphValues.reserve(static_cast<size_t>(std::max<SInt32>(count, 1)));
        // Empty text has only the format of its one empty paragraph.
        if (count == 0)
            fOldParagraphValues.push_back({ 0, 0, valueOf(rulers->OffsetToObject(TCharOffset(0, false))) });
        for (SInt32 index = 0; index < count; ++index)
            fOldParagraphValues.push_back({ rulers->GetRangeStart(index), rulers->GetRangeEnd(index),
                valueOf(rulers->RangeIndexToObject(index)) });
    } catch (const std::bad_alloc&) {
        fOldParagraphValues.clear();
        return memFullErr;
    }
    return noErr;
}

OSStatus CDozaziruduEditCommand::UndoWholeTextRuler() const
{
    // From the first paragraphs on: each range then stands over whatever the change of a range before it reached.
    for (const TParagraphValue& each : fOldParagraphValues) {
        const AttrObjModifier modifier(fAttrObjModifier.fAttr, each.value.data(), sizeof(each.value), 0);
        PX_PROPAGATE(
            fDozazirudu->UpdateRangeRulers(TCharOffsetRange(each.start, each.end, false, true), modifier, false));
    }
    return noErr;
}

OSStatus CDozaziruduEditCommand::UndoIt(SInt16* outEditFlags)
{
    // The old range had contents but they could not be kept, so there is nothing to put back and
    // the text is left alone.
    if (!fNoOldIOSuiteData && fOldIOSuite == nullptr)
        return noErr;
    const bool savesNewText = fCmdId == kTypingCommand || fCmdId == kReplaceCommand || fCmdId == kPasteCommand
        || fCmdId == kAttachDataCommand;
    // New text that memory is too short to keep stays where it is: undone, no redo could bring it back.
    if (fNewIOSuite == nullptr && savesNewText)
        PX_PROPAGATE(SaveNewSelRangeIOSuite());
    SetSelectionShown(fDozazirudu, 0);
    // If 10 to 14 was replaced by 7 characters, fNewSelEnd is 17, and the undo puts the old four
    // characters over 10 to 17.
    const TCharOffsetRange replaced = (fCmdId & kRulerCommandBit)
        ? fRulersRange
        : TCharOffsetRange(fOldSelRange.rangeStart.offset, fNewSelEnd.offset, false, true);
    const OSStatus status = fCmdId == kWholeTextRulerCommand ? UndoWholeTextRuler() : RestoreOrPutBack(replaced);
    if (status == noErr) {
        TCharOffsetRange restored {};
        // With an explicit range the caret goes to the end of the restored text instead of the
        // undo selection.
        if (HasExplicitRange())
            restored = TCharOffsetRange(fOldSelRange.rangeEnd, fOldSelRange.rangeEnd);
        else
            GetUndoSelectionRange(&restored);
        fDozazirudu->SetSelectionRange(restored, true, true, true);
    }
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

// The roles are reversed here: what TextPutBack guards as the old text is the edit's new text,
// which must survive if the undo fails.
OSStatus CDozaziruduEditCommand::RestoreOrPutBack(const TCharOffsetRange& inReplaced)
{
    TextPutBack putBack(fDozazirudu, inReplaced);
    PX_REQUIRE(putBack.IsReady(), "undo_noMemory", OSStatus { memFullErr });
    // What stands in the range now goes back from the new text that the command kept, or as characters alone when
    // it kept none.
    const std::optional<CDozaziruduIOSuite*> current = inReplaced.Len() == 0 || fNewIOSuite != nullptr
        ? std::optional(inReplaced.Len() == 0 ? nullptr : fNewIOSuite)
        : std::nullopt;
    return putBack.Settle(RestoreWithSuite(inReplaced, fOldIOSuite), current);
}

void CDozaziruduEditCommand::GetRedoSelectionRange(TCharOffsetRange* outRange) const
{
    *outRange = TCharOffsetRange(fOldSelRange.rangeStart.offset, fNewSelEnd.offset, false, true);
}

// Cut and clear only delete again, so a redone cut does not copy to the scrap a second time. Paste
// restores the text kept by UndoIt, since the scrap may hold something else by now.
OSStatus CDozaziruduEditCommand::RedoIt(SInt16* outEditFlags)
{
    SetSelectionShown(fDozazirudu, 0);
    OSStatus status = noErr;
    switch (fCmdId) {
    case kCutCommand:
    case kClearCommand: ReplaceWithSuite(fOldSelRange, nullptr); break;
    case kTypingCommand:
    case kPasteCommand:
    case kReplaceCommand:
        if (fNewIOSuite != nullptr)
            status = RestoreWithSuite(fOldSelRange, fNewIOSuite);
        else
            ReplaceWithSuite(fOldSelRange, nullptr);
        break;
    default: {
        // DoIt takes up the current selection again, so the original range has to be selected
        // first.
        fDozazirudu->SetSelectionRange(fOldSelRange, false, true, true);
        SInt16 flags = 0;
        status = DoIt(&flags);
        break;
    }
    }
    SetSelectionShown(fDozazirudu, 1);
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

// The replace of text.

OSStatus CReplaceTextCommand::IReplaceTextCommand(
    CDozazirudu* inEngine, TReplaceParams* inParams, Boolean* outNoMemory, const AttrObjModifier* inModifier)
{
    // Only the pointer is kept, so the params must stay alive until DoMainAction has used them.
    fReplaceParams = inParams;
    TCharOffsetRange selection {};
    inEngine->GetSelectionRange(&selection);
    fDozazirudu = inEngine;
    // Foresees the end of the new text for the case where drawing is off and DoIt does not read
    // the selection: a start of 20 and a text of 3 give 23.
    fNewSelEnd = TCharOffset(selection.Start() + GetReplaceParamTextSize(), false);
    return IDozaziruduEditCommand(inEngine, kReplaceCommand, outNoMemory, inModifier);
}

SInt32 CReplaceTextCommand::GetReplaceParamTextSize() const
{
    return fReplaceParams != nullptr ? fReplaceParams->fTextDesc.fTextSize : 0;
}

// Works on fOldSelRange, not on the selection of the moment, so an explicit range is honoured.
OSStatus CReplaceTextCommand::DoMainAction()
{
    if (fReplaceParams == nullptr)
        return paramErr;
    return ReplaceRangeOrPutBack(fDozazirudu, fOldSelRange, *fReplaceParams, !fDozazirudu->GetDrawingState(),
        fDozazirudu->IsnotEdit(), SavedOldContents());
}

// Puts the same text in place of several ranges. A missing or empty list of ranges, or an engine
// that is not a CUnicodeDozazirudu, gives paramErr before anything changes.
OSStatus CReplaceRangesCommand::DoMainAction()
{
    auto* engine = dynamic_cast<CUnicodeDozazirudu*>(fDozazirudu);
    if (fReplaceParams == nullptr || engine == nullptr || fReplaceParams->fRanges.empty())
        return paramErr;
    const TReplaceParams& params = *fReplaceParams;
    fRangeCount = static_cast<UInt32>(params.fRanges.size());
    // The caret belongs after the text put into the front range: with a first offset of 12 and a
    // text of 3, it stands at 15.
    fCaretAfter = TCharOffset(params.fRanges.front().firstOffset + params.fTextDesc.fTextSize, true);
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    // Noted before the replace moves the offsets. UndoIt selects the range again only if the
    // selection matched the back range exactly.
    fSelectedLastRange =
        selection.Start() == params.fRanges.back().firstOffset && selection.End() == params.fRanges.back().lastOffset;
    fSelectionBefore = selection;
    return engine->ReplaceRanges(params.fRanges, static_cast<const UniChar*>(params.fTextDesc.fTextPtr),
        params.fTextDesc.fTextSize, !fDozazirudu->GetDrawingState(), fDozazirudu->IsnotEdit());
}

// The inherited undo sets a selection of its own, so the earlier one is set after it and the edit
// flags are read again.
OSStatus CReplaceRangesCommand::UndoIt(SInt16* outEditFlags)
{
    const OSStatus status = CReplaceTextCommand::UndoIt(outEditFlags);
    if (status == noErr && fSelectedLastRange) {
        fDozazirudu->SetSelectionRange(fSelectionBefore, true, true, true);
        *outEditFlags = LastEditFlags(fDozazirudu);
    }
    return status;
}

// The inherited redo restores the kept text in one piece instead of calling ReplaceRanges again;
// the caret then goes where the first doing worked it out to be.
OSStatus CReplaceRangesCommand::RedoIt(SInt16* outEditFlags)
{
    const OSStatus status = CReplaceTextCommand::RedoIt(outEditFlags);
    if (status == noErr) {
        fDozazirudu->SetSelectionRange(TCharOffsetRange(fCaretAfter, fCaretAfter), true, true, true);
        *outEditFlags = LastEditFlags(fDozazirudu);
    }
    return status;
}

// The undo record of inline input.

OSStatus CTSMReplaceTextCommand::ITSMReplaceTextCommand(
    CDozazirudu* inEngine, Boolean* outNoMemory, const AttrObjModifier* inModifier)
{
    fDozazirudu = inEngine;
    const OSStatus status = IDozaziruduEditCommand(inEngine, kReplaceCommand, outNoMemory, inModifier);
    // Overrides what initialising decided: the command cannot be undone until
    // SetUpFixInlineHoleCommand gives it a range.
    fCanUndo = false;
    return status;
}

// To be called before the command is done. Null params keep those set earlier; if there are none
// at all, DoMainAction returns paramErr.
void CTSMReplaceTextCommand::SetUpFixInlineHoleCommand(SInt32 inStart, SInt32 inEnd, TReplaceParams* inParams)
{
    if (inParams != nullptr)
        fReplaceParams = inParams;
    fOldSelRange = TCharOffsetRange(inStart, inEnd, false, true);
    fCanUndo = true;
}

// Hands the range to the engine's CallBaseReplaceMethod and returns its status as it is, without
// the TextPutBack that the other replaces use.
OSStatus CTSMReplaceTextCommand::DoMainAction()
{
    auto* engine = dynamic_cast<CTSMDozazirudu*>(fDozazirudu);
    if (engine == nullptr || fReplaceParams == nullptr)
        return paramErr;
    return engine->CallBaseReplaceMethod(fOldSelRange, fReplaceParams);
}
