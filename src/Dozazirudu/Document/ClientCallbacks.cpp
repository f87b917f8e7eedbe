// The wrappers of the procedures that applications give to text objects.

#include "Support/ProcedureWrappers.h"
#include <Plexa/UnicodeTextObjects.h>

// Each kind of application procedure gets its wrappers from the macro and an Invoke function that
// calls the procedure directly. The procedure comes last in every Invoke function, while its own
// arguments keep their order. Nothing is checked or converted on the way, so the caller must pass
// a procedure that is not null, and any result goes back as it came.
PX_PROCEDURE_WRAPPERS(RUVActionKeyMapper)

KyStringRef InvokeRUVActionKeyMapperUPP(
    KyStringRef iActionKey, UInt32 iCommandID, void* iUserData, RUVActionKeyMapperUPP inUPP)
{
    // The string is handed on as the mapper returned it, without a retain or release here.
    return inUPP(iActionKey, iCommandID, iUserData);
}

PX_PROCEDURE_WRAPPERS(RUVIncomingDataFilter)

Boolean InvokeRUVIncomingDataFilterUPP(RUVDataType iDataType, RUVOffset iStartOffset, RUVOffset iEndOffset,
    RUVObject iRUVObject, UInt32 iDataReference, RUVDataSource iDataSource, const EventRecord* iEvent,
    RUVObjectRefcon iObjectRefCon, RUVIncomingDataFilterUPP inUPP)
{
    // The argument order matches the direct call in CallDataFilter, so a filter sees the same
    // arguments by either route.
    return inUPP(iDataType, iStartOffset, iEndOffset, iRUVObject, iDataReference, iDataSource, iEvent, iObjectRefCon);
}

PX_PROCEDURE_WRAPPERS(RUVInvalidation)

void InvokeRUVInvalidationUPP(const Rect* iInvalidatedArea, PxRefCon iRefCon, RUVInvalidationUPP inUPP)
{
    inUPP(iInvalidatedArea, iRefCon);
}

PX_PROCEDURE_WRAPPERS(RUVMouseLocation)

void InvokeRUVMouseLocationUPP(Boolean isGlobalToLocal, Point iPoint, PxRefCon iRefCon, RUVMouseLocationUPP inUPP)
{
    inUPP(isGlobalToLocal, iPoint, iRefCon);
}

PX_PROCEDURE_WRAPPERS(RUVScroll)

void InvokeRUVScrollUPP(float iHPix, float iVPix, const DwRect* iScrollRect, PxRefCon iRefCon, RUVScrollUPP inUPP)
{
    inUPP(iHPix, iVPix, iScrollRect, iRefCon);
}

PX_PROCEDURE_WRAPPERS(RUVScrollInfo)

void InvokeRUVScrollInfoUPP(
    SInt32 iValue, SInt32 iMaximumValue, UInt32 iScrollBarOrientation, PxRefCon iRefCon, RUVScrollInfoUPP inUPP)
{
    inUPP(iValue, iMaximumValue, iScrollBarOrientation, iRefCon);
}

PX_PROCEDURE_WRAPPERS(RUVShouldChangeInRange)

const UniChar* InvokeRUVShouldChangeInRangeUPP(SInt32 inStart, SInt32 inEnd, const UniChar* inCandidateText,
    SInt32 inCharCount, const void* inRefcon, SInt32* outCharCount, Boolean* outCancelEdit,
    RUVShouldChangeInRangeUPP inUPP)
{
    // The replacement text is the returned pointer, while its length and the wish to cancel come
    // back through the two out pointers, which the procedure itself writes.
    return inUPP(inStart, inEnd, inCandidateText, inCharCount, inRefcon, outCharCount, outCancelEdit);
}

PX_PROCEDURE_WRAPPERS(RUVDidChange)

void InvokeRUVDidChangeUPP(const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart,
    SInt32 inInlineEnd, const void* inRefcon, RUVDidChangeUPP inUPP)
{
    inUPP(inUnconfirmedText, inCharCount, inInlineStart, inInlineEnd, inRefcon);
}

PX_PROCEDURE_WRAPPERS(RUVFind)

OSStatus InvokeRUVFindUPP(const RUVMatchTextRecord* iMatchData, RUVDataType iDataType, RUVMatchOptions iMatchOptions,
    const UniChar* iSearchTextPtr, TextEncoding iEncoding, RUVOffset iAbsStartOffset, UniCharCount iLength,
    RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset, Boolean* oFound, PxRefCon iRefCon, RUVFindUPP inUPP)
{
    // The match offsets and the found flag are written by the procedure alone. Whatever it leaves
    // unwritten keeps the value the caller put there.
    return inUPP(iMatchData, iDataType, iMatchOptions, iSearchTextPtr, iEncoding, iAbsStartOffset, iLength,
        oStartMatchOffset, oEndMatchOffset, oFound, iRefCon);
}
