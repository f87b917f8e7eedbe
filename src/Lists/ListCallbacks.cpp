// The wrappers of the procedures that applications give to lists.

#include "Support/ProcedureWrappers.h"
#include <Plexa/Lists.h>

// Calls an application's list definition, click loop and search procedures directly through the
// pointers given, passing the arguments on in order and handing back the result where there is
// one; the pointer has to be valid, as nothing here tests it.
PX_PROCEDURE_WRAPPERS(ListDef)

void InvokeListDefUPP(SInt16 inMessage, Boolean inSelected, Rect* inRect, Cell inCell, SInt16 inDataOffset,
    SInt16 inDataLength, ListHandle inList, ListDefUPP inUPP)
{
    inUPP(inMessage, inSelected, inRect, inCell, inDataOffset, inDataLength, inList);
}

PX_PROCEDURE_WRAPPERS(ListClickLoop)

Boolean InvokeListClickLoopUPP(ListClickLoopUPP inUPP)
{
    return inUPP();
}

PX_PROCEDURE_WRAPPERS(ListSearch)

SInt16 InvokeListSearchUPP(
    Ptr inCellData, Ptr inPattern, SInt16 inCellLength, SInt16 inPatternLength, ListSearchUPP inUPP)
{
    return inUPP(inCellData, inPattern, inCellLength, inPatternLength);
}
