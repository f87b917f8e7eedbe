// The edit commands of a text object's undo list: each keeps the range it acts on and that range's old contents in
// a suite, and its new contents once undone, so that undo and redo are plain replacements. The replace of text by
// new text or data is one of them.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"
#include "Dozazirudu/Document/Command.h"

class CDozaziruduIOSuite;
struct TReplaceParams;

/// The modifier's message bit that makes the command act on the range in its value, not on the selection.
constexpr SInt32 kExplicitRangeMessage = static_cast<SInt32>(0x80000000);
/// The bytes of a modifier's value that hold an explicit range's start and end.
constexpr size_t kExplicitRangeStartByte = kAttrSpanStartOffset;
constexpr size_t kExplicitRangeEndByte = kAttrSpanEndOffset;

class CDozaziruduEditCommand : public CDozaziruduCommand {
public:
    void Free() override;
    OSStatus DoIt(SInt16* outEditFlags) override;
    OSStatus UndoIt(SInt16* outEditFlags) override;
    OSStatus RedoIt(SInt16* outEditFlags) override;
    virtual OSStatus SaveOldSelRangeIOSuite(UInt8 ioFlags);
    virtual void GetUndoSelectionRange(TCharOffsetRange* outRange) const { *outRange = fOldSelRange; }
    virtual void GetRedoSelectionRange(TCharOffsetRange* outRange) const;
    virtual OSStatus DoMainAction() { return noErr; }

    /// The old contents could not be kept for lack of memory when outNoMemory says so.
    OSStatus IDozaziruduEditCommand(
        CDozazirudu* inEngine, SInt16 inCommandId, Boolean* outNoMemory, const AttrObjModifier* inModifier);
    UInt8 GetIOSuiteFlags() const;
    CDozaziruduIOSuite* SaveIOSuite(TCharOffsetRange inRange, UInt8 inFlags) const;
    Boolean HasExplicitRange() const { return (fAttrObjModifier.fMessage & kExplicitRangeMessage) != 0; }

    CDozaziruduEditCommand* fPreviousCmd = nullptr;
    CDozaziruduEditCommand* fNextCmd = nullptr;

protected:
    TCharOffsetRange GetUndoRange() const;
    void SaveNewSelRangeIOSuite();
    OSStatus ReplaceWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const;

    SInt8 fOldJustification = -1;
    Boolean fPleaseKillMe = false;
    AttrObjModifier fAttrObjModifier;
    TCharOffsetRange fOldSelRange {};
    TCharOffsetRange fRulersRange {};
    TCharOffset fNewSelEnd {};
    CDozaziruduIOSuite* fOldIOSuite = nullptr;
    Boolean fNoOldIOSuiteData = false;
    CDozaziruduIOSuite* fNewIOSuite = nullptr;
};

class CReplaceTextCommand : public CDozaziruduEditCommand {
public:
    OSStatus IReplaceTextCommand(
        CDozazirudu* inEngine, TReplaceParams* inParams, Boolean* outNoMemory, const AttrObjModifier* inModifier);
    OSStatus DoMainAction() override;
    SInt32 GetReplaceParamTextSize() const;

protected:
    TReplaceParams* fReplaceParams = nullptr;
};
