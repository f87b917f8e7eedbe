// The edit commands of a text object's undo list: each keeps the range it acts on and that range's old contents in
// a suite, and its new contents once undone, so that undo and redo are plain replacements. The replace of text by
// new text or data, the confirmation of inline input and a run of typing are among them.
#pragma once

#include "Dozazirudu/Attributes/AttrObject.h"
#include "Dozazirudu/Document/Command.h"

#include <memory>
#include <optional>
#include <vector>

class CDozaziruduIOSuite;
class CSavedLines;
class CSavedText;
class CTSMDozazirudu;
struct TReplaceParams;
struct TKeyDownParams;
struct EventRecord;

/// The modifier's message bit that makes the command act on the range in its value, not on the selection.
constexpr SInt32 kExplicitRangeMessage = static_cast<SInt32>(0x80000000);
/// The bytes of a modifier's value that hold an explicit range's start and end.
constexpr size_t kExplicitRangeStartByte = kAttrSpanStartOffset;
constexpr size_t kExplicitRangeEndByte = kAttrSpanEndOffset;

/// The bit of a key's flags that says it changes the text.
constexpr UInt16 kKeyModifiesTextFlag = 2;

/// What NewKey answers: the key joined the run, the run is empty again, the key belongs to no run of this one.
enum : UInt8 {
    kKeyJoinedRun = 0,
    kKeyEmptiedRun = 1,
    kKeyNeedsNewRun = 3,
    kKeyNeedsNewRunBit = 2,
};

/// The 'just' byte of the ruler in force at the offset, or the default when there is none.
SInt8 RulerJustificationAt(CDozazirudu* inEngine, SInt32 inOffset);

/// The old text of a range that is about to be replaced, with the selection, kept so that a replace that fails after
/// it changed the text can be undone.
class TextPutBack {
public:
    TextPutBack(CDozazirudu* inEngine, const TCharOffsetRange& inRange);
    ~TextPutBack();
    TextPutBack(const TextPutBack&) = delete;
    TextPutBack& operator=(const TextPutBack&) = delete;

    /// False when memory was too short to keep the old characters, the text's copy or the lines.
    bool IsReady() const { return fOld != nullptr && fLines != nullptr && fText != nullptr; }
    /// After a replace that answered inStatus: when it failed and changed the text, puts the old text back, with the
    /// selection: from the saved contents when there are some (a null suite for an empty range), else, or when
    /// memory is too short for them, from the copy of the text. The text given back has its lines back, as they
    /// were before the replace. Answers inStatus.
    OSStatus Settle(OSStatus inStatus, std::optional<CDozaziruduIOSuite*> inSaved = std::nullopt);
    /// Where the new text of the range ends when the text is no longer as it was; nothing when it is.
    std::optional<SInt32> ChangedEnd() const;
    /// Gives the text back from its copy, with its lines and the selection, asking for no memory: for a change of
    /// the styles alone, which leaves the characters as they were. Once only.
    void GiveBack();

private:
    CDozazirudu* fEngine;
    SInt32 fStart;
    size_t fLength;
    std::unique_ptr<UniChar[]> fOld;
    /// The lines of the text before the replace: breaking them again for the text put back may need memory that is
    /// not there.
    std::unique_ptr<CSavedLines> fLines;
    /// The characters and their tables before the replace, given back where putting the old text back fails.
    std::unique_ptr<CSavedText> fText;
    SInt32 fCountBefore;
    TCharOffsetRange fSelection {};
};

/// Replaces the range as the engine's ReplaceRange does; a replace that fails after it changed the text puts the old
/// text back (`TextPutBack`). memFullErr when the old characters cannot be kept, before anything changes.
OSStatus ReplaceRangeOrPutBack(CDozazirudu* inEngine, const TCharOffsetRange& inRange, const TReplaceParams& inParams,
    Boolean inInvisible, Boolean inNotEdit, std::optional<CDozaziruduIOSuite*> inSaved);

class CDozaziruduEditCommand : public CDozaziruduCommand {
public:
    void Free() override;
    OSStatus DoIt(SInt16* outEditFlags) override;
    OSStatus UndoIt(SInt16* outEditFlags) override;
    OSStatus RedoIt(SInt16* outEditFlags) override;
    virtual OSStatus SaveOldSelRangeIOSuite(UInt8 ioFlags);
    virtual void GetUndoSelectionRange(TCharOffsetRange* outRange) const { *outRange = fOldSelRange; }
    virtual void GetRedoSelectionRange(TCharOffsetRange* outRange) const;
    virtual OSStatus DoMainAction();
    /// How many changes one doing, undoing or redoing of the command counts for.
    virtual UInt32 CountedChanges() const { return 1; }

    /// The old contents could not be kept for lack of memory when outNoMemory says so.
    OSStatus IDozaziruduEditCommand(
        CDozazirudu* inEngine, SInt16 inCommandId, Boolean* outNoMemory, const AttrObjModifier* inModifier);
    UInt8 GetIOSuiteFlags() const;
    CDozaziruduIOSuite* SaveIOSuite(TCharOffsetRange inRange, UInt8 inFlags) const;
    CDozaziruduIOSuite* GetOldIOSuite() const { return fOldIOSuite; }
    CDozaziruduIOSuite* GetNewIOSuite() const { return fNewIOSuite; }
    UInt32 GetAttribute() const { return fAttrObjModifier.fAttr; }
    SInt8 GetAttributeValue() const { return static_cast<SInt8>(fAttrObjModifier.fAttrValue[0]); }
    SInt8 GetOldJustification() const { return fOldJustification; }
    Boolean HasExplicitRange() const { return (fAttrObjModifier.fMessage & kExplicitRangeMessage) != 0; }
    Boolean IsGrouping() const { return fIsGrouping; }
    void SetGrouping(SInt32 inGroup)
    {
        fIsGrouping = true;
        fGroupNumber = inGroup;
    }
    SInt32 GetGroupNumber() const { return fGroupNumber; }
    Boolean PleaseKillMe() const { return fPleaseKillMe; }
    Boolean IsTypingCommand() const { return fCmdId == 1; }

    CDozaziruduEditCommand* fPreviousCmd = nullptr;
    CDozaziruduEditCommand* fNextCmd = nullptr;

protected:
    TCharOffsetRange GetUndoRange() const;
    OSStatus SaveNewSelRangeIOSuite();
    /// Replaces the range with the suite's text, which takes the paragraph formats of where it goes.
    OSStatus ReplaceWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const;
    /// Puts back text that this command kept, with the paragraph formats it kept.
    OSStatus RestoreWithSuite(const TCharOffsetRange& inRange, CDozaziruduIOSuite* inSuite) const;
    /// The undo's restore of the old contents over the range; one that fails after it changed the text puts back
    /// the text that it found, so that a failed undo has changed nothing.
    OSStatus RestoreOrPutBack(const TCharOffsetRange& inReplaced);
    /// What puts the old text back after a replace that failed: the saved contents, a null suite for an empty range,
    /// or nothing when they could not be kept.
    std::optional<CDozaziruduIOSuite*> SavedOldContents() const;
    /// The engine's paste of the clipboard over the selection; one that fails after it changed the text puts the
    /// old text back, so that a failed paste has changed nothing.
    OSStatus PasteOrPutBack();
    /// The engine's cut of the selection: the copy to the clipboard, then the selection taken out; one that fails
    /// after it changed the text puts the old text back, styles and all.
    OSStatus CutOrPutBack();
    /// The style change over the range; one that fails after it restyled the text gives it back the styles that it
    /// had, so that a failed change has changed nothing.
    OSStatus RestyleOrPutBack(Boolean inInvisible);
    /// The selection taken out, as the engine's clear does; one that fails after it changed the text puts the old
    /// text back, styles and all.
    OSStatus ClearOrPutBack();
    /// Keeps the changed attribute of every paragraph format of the text; memFullErr when it cannot.
    OSStatus SaveParagraphValues();
    OSStatus UndoWholeTextRuler() const;

    /// The value that one range of paragraph formats had of a whole-text change's attribute.
    struct TParagraphValue {
        SInt32 start;
        SInt32 end;
        TAttrValueBuffer value;
    };

    SInt8 fOldJustification = -1;
    /// A whole-text ruler change keeps what each range of paragraphs had, not only the first one's justification:
    /// undo gives every paragraph its own value back, where the first one's would be spread over all of them.
    std::vector<TParagraphValue> fOldParagraphValues;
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
    /// Replaces the range; a replace that fails after it changed the text puts the old text back.
    OSStatus DoMainAction() override;
    SInt32 GetReplaceParamTextSize() const;

protected:
    TReplaceParams* fReplaceParams = nullptr;
};

/// The replace of many ranges by one text as one change: undone and redone over the stretch from the first range to
/// the last, and counted as one change a range, as the replaces of each range would be.
class CReplaceRangesCommand : public CReplaceTextCommand {
public:
    OSStatus DoMainAction() override;
    OSStatus UndoIt(SInt16* outEditFlags) override;
    OSStatus RedoIt(SInt16* outEditFlags) override;
    UInt32 CountedChanges() const override { return fRangeCount; }

private:
    UInt32 fRangeCount = 0;
    /// Where the caret stands after the replace: after the text that the first range took.
    TCharOffset fCaretAfter {};
    /// The selection was the last range, which its own replace, done first, would select again when undone.
    bool fSelectedLastRange = false;
    TCharOffsetRange fSelectionBefore {};
};

/// The undo record of one inline input session: the hole it filled and the text confirmed in it.
class CTSMReplaceTextCommand : public CReplaceTextCommand {
public:
    OSStatus ITSMReplaceTextCommand(CDozazirudu* inEngine, Boolean* outNoMemory, const AttrObjModifier* inModifier);
    /// Acts on the range with the parameters (none: those it has) and can be undone.
    void SetUpFixInlineHoleCommand(SInt32 inStart, SInt32 inEnd, TReplaceParams* inParams);
    OSStatus DoMainAction() override;
};

/// One run of typing: it grows key by key until a key that does not continue it.
class CDozaziruduKeyCommand : public CDozaziruduEditCommand {
public:
    OSStatus IDozaziruduKeyCommand(CDozazirudu* inEngine, TKeyDownParams* inKeyParams, Boolean* outNoMemory);
    OSStatus DoIt(SInt16* outEditFlags) override;
    OSStatus UndoIt(SInt16* outEditFlags) override;
    OSStatus SaveOldSelRangeIOSuite(UInt8 ioFlags) override;
    void GetUndoSelectionRange(TCharOffsetRange* outRange) const override;
    void GetRedoSelectionRange(TCharOffsetRange* outRange) const override;
    virtual Boolean AcceptKey(const TKeyDownParams& inKeyParams);
    virtual Boolean AddKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams);

    /// Performs the key when it continues the run.
    UInt8 NewKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams);
    /// No key joins the run any more.
    void EndRun() { fCantAcceptOtherKeys = true; }

protected:
    Boolean BeganByDeleting() const { return fMinBackSpaceOffset.offset != kInsertingRun; }

    static constexpr SInt32 kInsertingRun = -1;
    static constexpr SInt32 kNoDeletionYet = 0x7FFFFFFF;

    UInt8 fKeyPressed = 0;
    /// What the first key replaces, which may reach beyond one character step.
    TCharOffsetRange fFirstKeyRange {};
    Boolean fFirstKey = true;
    Boolean fCantAcceptOtherKeys = false;
    TCharOffset fMinBackSpaceOffset {};
};

/// Typing where inline input can be used: a key may open or continue an input method's session.
class CTSMDozaziruduKeyCommand : public CDozaziruduKeyCommand {
public:
    OSStatus ITSMDozaziruduKeyCommand(CDozazirudu* inEngine, TKeyDownParams* inKeyParams, Boolean* outNoMemory);
    OSStatus UndoIt(SInt16* outEditFlags) override;
    Boolean AcceptKey(const TKeyDownParams& inKeyParams) override;
    Boolean AddKey(const EventRecord& inEvent, TKeyDownParams* ioKeyParams) override;
    void TerminateInline();

private:
    CTSMDozazirudu* fTSMDozazirudu = nullptr;
    SInt32 fInlineAreaStart = -1;
    SInt32 fOldCountChars = 0;
};
