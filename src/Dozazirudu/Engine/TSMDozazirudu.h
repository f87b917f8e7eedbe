// CTSMDozazirudu, the engine with inline input: the active input area that an input method composes in, its
// highlight runs and undo command, and the replace and selection entries that inline input goes through.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

class CCounter;
class CTSMReplaceTextCommand;
struct OpaqueTSMDocumentID;
struct TextRangeArray;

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

    OSStatus ITSMDozazirudu(GrafPtr textPort, TDozaziruduHandlers* handlers, OpaqueRUVObject* ownerObject,
        CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo);

    void Free() override;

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

    /// Confirms the active input area, if any, before another edit.
    OSStatus FixActiveInputArea();
    /// Moves a range over text that confirming the input area moved.
    void InlineAreaFixed_AdjustRange(SInt32* ioStart, SInt32* ioEnd) const;
    Boolean IsInlineInputActive() const { return fActivStart >= 0; }
    SInt32 GetActiveInputStart() const { return fActivStart; }
    SInt32 GetActiveInputEnd() const { return fActivEnd; }
    OpaqueRUVObject* GetOwnerObject() const { return fRUVObject; }
    void SetDocumentCallBack(OpaqueRUVObject* inObject) { fCallBackDocument = inObject; }
    OpaqueRUVObject* GetDocumentCallBack() const { return fCallBackDocument; }

protected:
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
