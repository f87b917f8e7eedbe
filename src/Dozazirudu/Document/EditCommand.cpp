#include "Dozazirudu/Document/EditCommand.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/Report.h"

#include <cstring>
#include <new>

namespace {

constexpr UInt8 kStyleChangeFlags = kIOFlagRuns;
constexpr SInt16 kStyleChangeCommand = 16;
constexpr SInt16 kRulerCommandBit = 32;

SInt32 ValueWord(const TAttrValueBuffer& inValue, size_t inByte)
{
    SInt32 word = 0;
    std::memcpy(&word, inValue.data() + inByte, sizeof(word));
    return word;
}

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
    return inEngine->GetDisplay() != nullptr ? inEngine->GetDisplay()->GetLastEditAction() : 0;
}

}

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

CDozaziruduIOSuite* CDozaziruduEditCommand::SaveIOSuite(TCharOffsetRange inRange, UInt8 inFlags) const
{
    auto* suite = new (std::nothrow) CDozaziruduIOSuite;
    if (suite == nullptr)
        return nullptr;
    if (suite->IDozaziruduIOSuite(true, nullptr, true, 'utxt', 0) != noErr
        || fDozazirudu->OutputRangeIOSuite(&inRange, suite, inFlags) != noErr) {
        CDozaziruduIOSuite* failed = suite;
        FreeSuite(failed);
        return nullptr;
    }
    return suite;
}

OSStatus CDozaziruduEditCommand::SaveOldSelRangeIOSuite(UInt8 ioFlags)
{
    PX_CHECK(ioFlags != 0);
    PX_CHECK(fOldIOSuite == nullptr);
    if (ioFlags != kIOFlagRulers && fOldSelRange.IsEmpty()) {
        fNoOldIOSuiteData = true;
        return noErr;
    }
    fOldIOSuite = SaveIOSuite(fOldSelRange, ioFlags);
    fNoOldIOSuiteData = false;
    if (ioFlags != kIOFlagsAll && (fOldIOSuite == nullptr || fOldIOSuite->IsEmpty()))
        fCanUndo = false;
    return fOldIOSuite == nullptr ? OSStatus { memFullErr } : OSStatus { noErr };
}

void CDozaziruduEditCommand::Free()
{
    CDozaziruduCommand::Free();
    FreeSuite(fOldIOSuite);
    FreeSuite(fNewIOSuite);
    if (fAttrObjModifier.fObj != nullptr) {
        fAttrObjModifier.fObj->Free();
        fAttrObjModifier.fObj = nullptr;
    }
    fAttrObjModifier.Free();
}

OSStatus CDozaziruduEditCommand::DoIt(SInt16* outEditFlags)
{
    const OSStatus status = DoMainAction();
    if (fDozazirudu->GetDrawingState()) {
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        fNewSelEnd = selection.rangeEnd;
    }
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

void CDozaziruduEditCommand::SaveNewSelRangeIOSuite()
{
    PX_CHECK(fNewIOSuite == nullptr);
    const TCharOffsetRange range(fOldSelRange.rangeStart, fNewSelEnd);
    if (range.Len() > 0)
        fNewIOSuite = SaveIOSuite(range, kIOFlagsAll);
}

OSStatus CDozaziruduEditCommand::ReplaceWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const
{
    TReplaceParams params;
    params.fIOSuite = inSuite;
    return fDozazirudu->ReplaceRange(inRange.Start(), inRange.End(), params, false, false);
}

OSStatus CDozaziruduEditCommand::UndoIt(SInt16* outEditFlags)
{
    if (!fNoOldIOSuiteData && fOldIOSuite == nullptr)
        return noErr;
    if (fNewIOSuite == nullptr && fCmdId == 256)
        SaveNewSelRangeIOSuite();
    CSelection* selection = fDozazirudu->GetSelection();
    if (selection != nullptr)
        selection->SetSelStat(0, true);
    const TCharOffsetRange replaced(fOldSelRange.rangeStart, fNewSelEnd);
    const OSStatus status = ReplaceWithSuite(replaced, fOldIOSuite);
    if (status == noErr) {
        TCharOffsetRange restored {};
        if (HasExplicitRange())
            restored = TCharOffsetRange(fOldSelRange.rangeEnd, fOldSelRange.rangeEnd);
        else
            GetUndoSelectionRange(&restored);
        fDozazirudu->SetSelectionRange(restored, true, true, true);
    }
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

void CDozaziruduEditCommand::GetRedoSelectionRange(TCharOffsetRange* outRange) const
{
    *outRange = TCharOffsetRange(fOldSelRange.rangeStart, fNewSelEnd);
}

OSStatus CDozaziruduEditCommand::RedoIt(SInt16* outEditFlags)
{
    CSelection* selection = fDozazirudu->GetSelection();
    if (selection != nullptr)
        selection->SetSelStat(0, true);
    const OSStatus status =
        fNewIOSuite != nullptr ? ReplaceWithSuite(fOldSelRange, fNewIOSuite) : ReplaceWithSuite(fOldSelRange, nullptr);
    if (selection != nullptr)
        selection->SetSelStat(1, true);
    *outEditFlags = LastEditFlags(fDozazirudu);
    return status;
}

// The replace of text.

OSStatus CReplaceTextCommand::IReplaceTextCommand(
    CDozazirudu* inEngine, TReplaceParams* inParams, Boolean* outNoMemory, const AttrObjModifier* inModifier)
{
    fReplaceParams = inParams;
    TCharOffsetRange selection {};
    inEngine->GetSelectionRange(&selection);
    fDozazirudu = inEngine;
    fNewSelEnd = TCharOffset(selection.Start() + GetReplaceParamTextSize(), false);
    return IDozaziruduEditCommand(inEngine, 256, outNoMemory, inModifier);
}

SInt32 CReplaceTextCommand::GetReplaceParamTextSize() const
{
    return fReplaceParams != nullptr ? fReplaceParams->fTextDesc.fTextSize : 0;
}

OSStatus CReplaceTextCommand::DoMainAction()
{
    if (fReplaceParams == nullptr)
        return paramErr;
    return fDozazirudu->ReplaceRange(fOldSelRange.Start(), fOldSelRange.End(), *fReplaceParams,
        !fDozazirudu->GetDrawingState(), fDozazirudu->IsnotEdit());
}
