/*
 * Bundles what an edit puts into the text: the characters, with a table of runs, one run object or
 * an IO suite to go with them. Each constructor runs Init first and then sets the fields of its
 * own case, so the rest keep the defaults.
 */
#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Dozazirudu/Storage/Stream.h"
#include "Support/Report.h"

const UniChar gGraphicsRunAssocUniChar = kObjectReplacementChar;

OSStatus TTextDescriptor::Units(std::vector<UniChar>& ioRead, const UniChar** outUnits) const
{
    *outUnits = static_cast<const UniChar*>(fTextPtr);
    if (fTextStream == nullptr || fTextSize <= 0)
        return noErr;
    // The characters read belong to ioRead, so outUnits holds good only while that vector lives
    // and is not resized. Text already in memory is handed back uncopied.
    ioRead.resize(static_cast<size_t>(fTextSize));
    // The count is of characters, each two bytes.
    PX_PROPAGATE(fTextStream->ReadBytes(ioRead.data(), fTextSize * static_cast<SInt32>(sizeof(UniChar)), true));
    *outUnits = ioRead.data();
    return noErr;
}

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

// A run that is not text stands in the text as one object replacement character, hence the length
// of 1.
TReplaceParams::TReplaceParams(CRunObject* inObject)
    : fTextDesc(&gGraphicsRunAssocUniChar, 1)
{
    Init();
    PX_CHECK_AS(inObject == nullptr || !inObject->IsTextRun(), "!(runObj->IsTextRun())");
    fReplaceObj = inObject;
}
