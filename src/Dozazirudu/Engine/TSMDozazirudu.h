// CTSMDozazirudu, the engine with inline input: the active input area that an input method composes in, its
// highlight runs and undo command, and the replace and selection entries that inline input goes through.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Support/FunctionRef.h"

class CCounter;
class CTSMReplaceTextCommand;
struct OpaqueTSMDocumentID;
struct TextRange;
struct TextRangeArray;

/// The run of the engine whose input area was last activated; none once it is confirmed.
extern CRunObject* gCurrInlineRun;

/// Where a point lies for the input method: outside the text, in it, or in the active input area.
enum : SInt16 {
    kTSMOutsideOfBody = 1,
    kTSMInsideOfBody = 2,
    kTSMInsideOfActiveInputArea = 3,
};
/// An offset that the input method asks about lies outside the text.
constexpr OSStatus kTSMOffsetOutsideTextErr = -1800;

/// The highlight runs of inline input, one per highlight style of the input method.
constexpr SInt32 kInlineHiliteObjectCount = 4;

struct THiliteObjectData {
    CRunObject* hiliteObj;
    SInt32 hiliteFace;
};

class CTSMDozazirudu : public CDozazirudu {
public:
    CTSMDozazirudu() = default;

    static OSStatus TSMDozaziruduStart(UInt32 inTSMOptions);
    static Boolean CanUseTSM() { return fCanUseTSM != 0; }
    /// Whether the client hands the text services their events itself.
    static Boolean GetClientCallsTSMEvent() { return fClientCallsTSMEvent; }
    static void SetClientCallsTSMEvent(Boolean inCalls) { fClientCallsTSMEvent = inCalls; }
    /// Whether the handlers of inter-application text events are in place; off after the class start-up.
    static Boolean OrvelEventHandlersActive() { return fOrvelEventHandlersActive; }

    OSStatus ITSMDozazirudu(GrafPtr textPort, TDozaziruduHandlers* handlers, OpaqueRUVObject* ownerObject,
        CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo);

    void Free() override;
    void CalcKeyDownParams(const EventRecord& inEvent, unsigned char inBufferKeys, TKeyDownParams* outParams) override;
    void Focus(unsigned char inBecomingFocused, unsigned char inTurnSelOn) override;
    void Click(const EventRecord& inEvent, ClickCommandInfo* ioCommand, TClickProc inClickProc,
        void* inClickProcData) override;
    OSStatus UpdateRangeRuns(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible) override;
    OSStatus UpdateRangeSubScripts(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible) override;
    OSStatus SetInputWindowState(Boolean inState) override;
    Boolean GetInputWindowState() const override { return fInputWindowState; }
    void SetUserCannotModify(unsigned char inCannot) override;
    /// An in-memory suite of this engine, made on the first call, emptied for each later one; null when none can be
    /// made.
    CDozaziruduIOSuite* GetFilterIOSuite() override;

    // The slots that this class adds.
    virtual void SetSelectionRange(
        const TCharOffsetRange& inRange, unsigned char inForceOn, unsigned char inUpdateKeyScript);
    virtual OSStatus ReplaceRange(
        SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible);
    virtual OSStatus FixActiveInputAreaEvent(const UniChar* inFixText, SInt32 inFixSize);
    virtual OSStatus UpdateActiveInputEvent(const UniChar* inText, SInt32 inTextLength, SInt32 inFixLength,
        const TextRangeArray* inUpdateRanges, const TextRangeArray* inHiliteRanges) = 0;
    using CDozazirudu::ReplaceRange;
    using CDozazirudu::SetSelectionRange;

    /// Confirms the active input area, if any, before another edit: the input method confirms it, or it is confirmed
    /// as it stands.
    OSStatus FixActiveInputArea();
    void ForceCloseInlineHole();
    /// Resets the area's runs and closes it without confirming.
    void CleanUpActiveHole();
    /// Holds a range to the text after the area was confirmed.
    void InlineAreaFixed_AdjustRange(SInt32* ioStart, SInt32* ioEnd) const;
    /// Confirms the active area, then holds a copy of the range to the text.
    TCharOffsetRange ConfirmAreaBefore(const TCharOffsetRange& inRange);
    /// The area's ends through the pointers that are not null; false without an area.
    Boolean HasActiveInputArea(SInt32* outStart, SInt32* outEnd) const;
    OSStatus SetTSMDocAccessProperty(Boolean inState);
    /// Whether the text services take a classic key: never here, as input methods send text-input events; the
    /// port's font is the inline run's while they are asked.
    Boolean IsTSMEvent(const EventRecord* inEvent);
    /// The offset under a point in global coordinates, relative to the area's start, and where the point lies.
    void PosToOffsetEvent(Point inWhere, Boolean inDragging, SInt16* outWhere, TCharOffset* outOffset);
    /// Whether a point in local coordinates lies over the active area's text. The first point outside after one
    /// inside still counts once, so that a caller tracking the pointer sees it leave.
    Boolean PointInInlineArea(Point inWhere);
    /// Where an offset from the area's start (the selection's without an area) lies in global coordinates, with its
    /// line's height and ascent and the run it takes.
    OSStatus OffsetToPosEvent(SInt32 inOffset, Point* outPoint, SInt16* outLineHeight, SInt16* outLineAscent,
        CRunObject** outInlineRun, CRunObject** outFirstSelectedRun);

    /// The highlight runs of an update's ranges, held to the area, and the caret (-1 without one).
    OSStatus CalcInlineRunObjects(const TextRangeArray* inRanges, CObjectsRanges* ioTable, SInt32* outCaret);
    /// Gives the area the runs of the table, or the inline run for none, and redraws it.
    void HiliteEvent(CObjectsRanges* inRuns);
    /// What is selected once an area's text that the filter let pass is put back.
    enum class TReselect {
        kFormerSelection,
        kArea
    };
    /// Offers text that an input method confirms to the text object's data filter; true when the filter claimed it,
    /// which leaves the area closed and, when the text replaced the area exactly, the area's text removed.
    Boolean FilterConfirmedText(const UniChar* inText, SInt32 inSize, TReselect inReselect);
    /// Asks the filter about the area's text where it stands, as the claim tells; true when it claimed the text, which
    /// then goes, or stays the area's when it cannot be taken out.
    Boolean FilterConfirmedTextInPlace(FunctionRef<Boolean()> inClaimed);
    /// Whether confirmed text is already in place: the active area starts there, holds that text and no undo
    /// command is to replace it.
    Boolean TakeOptimizationPath(const UniChar* inFixText, SInt32 inStart, SInt32 inFixSize) const;
    /// Opens the undo command of a session that begins and tells the text object, which commits its last command
    /// when it keeps one level only.
    void BeginInlineSession();
    /// Replaces text as a confirmation of inline input: through the session's undo command when it has one.
    OSStatus DoTSMCommand(SInt32 inStart, SInt32 inEnd, const TReplaceParams* inParams);
    /// Makes the undo command of a session that begins, which keeps the selection it replaces.
    void CreateInlineUndoCommand();
    void DropInlineUndoCommand();
    /// The replace of the engine itself, with no area to confirm.
    OSStatus CallBaseReplaceMethod(const TCharOffsetRange& inRange, const TReplaceParams* inParams);
    /// Inserts text typed before the active area at its start, in the inline run's style without its highlight;
    /// the area and the selection move on by what was inserted. The range is not used.
    OSStatus ReplaceBeforeInlineArea(SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams, Boolean inInvisible);
    /// Sets data while an area may be active: a range that touches the area confirms it first and goes to the text
    /// object as an undoable replace; another is replaced at once beside the open area, as typing before it is.
    OSStatus SetData(const TCharOffsetRange& inRange, const TReplaceParams& inParams);
    /// Halves the byte counts and offsets of 16-bit text.
    static void ConvertByteOffsetsToUniCharOffsets(
        SInt32* ioCharCount, SInt32* ioFixLength, TextRangeArray* ioUpdateRanges, TextRangeArray* ioHiliteRanges);
    Boolean IsInlineInputActive() const { return fActivStart >= 0; }
    SInt32 GetActiveInputStart() const { return fActivStart; }
    SInt32 GetActiveInputEnd() const { return fActivEnd; }
    OpaqueRUVObject* GetOwnerObject() const { return fRUVObject; }
    void SetDocumentCallBack(OpaqueRUVObject* inObject) { fCallBackDocument = inObject; }
    OpaqueRUVObject* GetDocumentCallBack() const { return fCallBackDocument; }

protected:
    CRunObject* HiliteStyleToRunObj(SInt16 inStyle);
    /// A copy of the inline run without the highlight faces, for text set beside the area; null when none can be had.
    CRunObject* CopyInlineRunUnhighlighted() const;
    /// Replaces a range outside the open area, plain text in that copy's style; the area moves with a change before
    /// it. The change in length comes back.
    OSStatus ReplaceBesideInlineArea(
        SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams, Boolean inInvisible, SInt32* outChange);
    static Boolean ConfirmRangeIsUnique(const TextRange* inRange, SInt32 inCountLeft);
    /// The hit's offset with the edge of the character that the point lies over.
    TCharOffset EdgeUnderPoint(Point inWhere, TCharOffset inHit);
    /// Whether a point whose hit lies inside the active area is right of the area's end.
    Boolean PastAreaEnd(Point inWhere, const TCharOffsetRange& inHit);

    SInt32 fActivStart = -1;
    SInt32 fActivEnd = -1;
    TCharOffsetRange fOldSelRangeForInlineInput { 0, 0 };
    CRunObject* fInlineRun = nullptr;
    CCounter* fCounter = nullptr;
    SInt8 fHiliteObjectsReady = 0;
    OpaqueRUVObject* fRUVObject = nullptr;
    CTSMReplaceTextCommand* fInlineUndoCommand = nullptr;
    OpaqueRUVObject* fCallBackDocument = nullptr;
    OpaqueTSMDocumentID* fTSMDocId = nullptr;
    Boolean fInputWindowState = false;
    Boolean fLastPointWasIn = false;
    THiliteObjectData fHiliteObjectsData[kInlineHiliteObjectCount] {};
    CDozaziruduIOSuite* fFilterIOSuite = nullptr;

    static CObjectsRanges* fHiliteRanges;
    static SInt8 fCanUseTSM;
    static SInt8 fTSMInitialized;
    static Boolean fClientCallsTSMEvent;
    static Boolean fOrvelEventHandlersActive;
};

/// A point of the text's drawing space in global coordinates, or back: through the client in a compositing view,
/// else through the text's port. Without either the point stays as it is.
void ConvertEnginePoint(CDozazirudu* inEngine, Point* ioPoint, Boolean inGlobalToLocal);
