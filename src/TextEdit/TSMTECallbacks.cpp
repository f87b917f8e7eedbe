// The wrappers of the procedures that hear of inline input in an edit record.

#include "Support/ProcedureWrappers.h"
#include <Plexa/TextServices.h>

PX_PROCEDURE_WRAPPERS(TSMTEPreUpdate)

void InvokeTSMTEPreUpdateUPP(struct TERec** inTextH, PxRefCon inRefCon, TSMTEPreUpdateUPP inUPP)
{
    inUPP(inTextH, inRefCon);
}

PX_PROCEDURE_WRAPPERS(TSMTEPostUpdate)

void InvokeTSMTEPostUpdateUPP(struct TERec** inTextH, SInt32 inFixLength, SInt32 inInputAreaStart,
    SInt32 inInputAreaEnd, SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inRefCon, TSMTEPostUpdateUPP inUPP)
{
    inUPP(inTextH, inFixLength, inInputAreaStart, inInputAreaEnd, inPinStart, inPinEnd, inRefCon);
}
