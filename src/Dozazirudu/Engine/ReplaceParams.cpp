#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Support/Report.h"

const UniChar gGraphicsRunAssocUniChar = kObjectReplacementChar;

void TReplaceParams::Init()
{
    fIOSuite = nullptr;
    fNewRuns = nullptr;
    fReplaceObj = nullptr;
    fCalcScriptRuns = false;
    fPlugNewRuns = false;
    fTakeObjCopy = false;
    fTrailEdge = true;
    fInvalPendingRun = true;
    fFixingText = false;
    fRestoreRulers = false;
    fRanges = {};
}

TReplaceParams::TReplaceParams(const TTextDescriptor& inText)
    : fTextDesc(inText)
{
    Init();
    fCalcScriptRuns = true;
}

TReplaceParams::TReplaceParams(const TTextDescriptor& inText, CObjectsRanges* inRuns, unsigned char inPlug)
    : fTextDesc(inText)
{
    Init();
    fNewRuns = inRuns;
    fPlugNewRuns = inPlug;
}

TReplaceParams::TReplaceParams(const TTextDescriptor& inText, CRunObject* inRun, unsigned char inTakeCopy)
    : fTextDesc(inText)
{
    Init();
    fReplaceObj = inRun;
    fTakeObjCopy = inTakeCopy;
}

TReplaceParams::TReplaceParams(CDozaziruduIOSuite* inSuite)
{
    Init();
    fIOSuite = inSuite;
    fCalcScriptRuns = true;
}

TReplaceParams::TReplaceParams(CRunObject* inObject)
    : fTextDesc(&gGraphicsRunAssocUniChar, 1)
{
    Init();
    PX_CHECK_AS(inObject == nullptr || !inObject->IsTextRun(), "!(runObj->IsTextRun())");
    fReplaceObj = inObject;
}
