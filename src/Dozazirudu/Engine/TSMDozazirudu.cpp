// The engine with inline input: its start-up, creation and the entries that inline input goes through. The input
// area itself is composed by the input-method calls of the Unicode engine.

#include "Dozazirudu/Engine/TSMDozazirudu.h"

CObjectsRanges* CTSMDozazirudu::fHiliteRanges = nullptr;
SInt8 CTSMDozazirudu::fCanUseTSM = 0;
SInt8 CTSMDozazirudu::fTSMInitialized = 0;
Boolean CTSMDozazirudu::fClientCallsTSMEvent = false;
Boolean CTSMDozazirudu::fOrvelEventHandlersActive = false;

OSStatus CTSMDozazirudu::TSMDozaziruduStart(UInt32 /*inTSMOptions*/)
{
    fOrvelEventHandlersActive = false;
    PX_PROPAGATE(DozaziruduStart(true));
    fCanUseTSM = 1;
    return noErr;
}

OSStatus CTSMDozazirudu::ITSMDozazirudu(GrafPtr textPort, TDozaziruduHandlers* handlers, OpaqueRUVObject* ownerObject,
    CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo)
{
    PX_PROPAGATE(IDozazirudu(textPort, handlers, runRange, sizeInfo));
    fActivStart = fActivEnd = -1;
    fRUVObject = ownerObject;
    fCounter = changeCounter;
    return noErr;
}

void CTSMDozazirudu::Free()
{
    if (fInlineRun != nullptr)
        fInlineRun->Free();
    fInlineRun = nullptr;
    for (THiliteObjectData& data : fHiliteObjectsData) {
        if (data.hiliteObj != nullptr)
            data.hiliteObj->Free();
        data.hiliteObj = nullptr;
    }
    CDozazirudu::Free();
}

void CTSMDozazirudu::SetSelectionRange(
    const TCharOffsetRange& inRange, unsigned char inForceOn, unsigned char inUpdateKeyScript)
{
    CDozazirudu::SetSelectionRange(inRange, inForceOn, inUpdateKeyScript, true);
}

OSStatus CTSMDozazirudu::ReplaceRange(
    SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible)
{
    return CDozazirudu::ReplaceRange(rangeStart, rangeEnd, params, invisible, false);
}

OSStatus CTSMDozazirudu::FixActiveInputAreaEvent(const UniChar* /*inFixText*/, SInt32 /*inFixSize*/)
{
    fActivStart = fActivEnd = -1;
    return noErr;
}

OSStatus CTSMDozazirudu::FixActiveInputArea()
{
    if (fActivStart < 0)
        return noErr;
    return FixActiveInputAreaEvent(nullptr, 0);
}

void CTSMDozazirudu::InlineAreaFixed_AdjustRange(SInt32* /*ioStart*/, SInt32* /*ioEnd*/) const { }
