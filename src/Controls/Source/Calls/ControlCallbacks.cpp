// The wrappers of the procedures that applications give to controls.
#include "Support/ProcedureWrappers.h"
#include <Plexa/ControlDefProcs.h>

// Wraps the procedures that applications supply for control actions, colors, definitions and the
// conversion of control resources to collections. Each invoking function calls the procedure
// pointer directly with its arguments in order, and hands back whatever result there is.
PX_PROCEDURE_WRAPPERS(ControlAction)

void InvokeControlActionUPP(ControlRef inControl, ControlPartCode inPart, ControlActionUPP inUPP)
{
    // The pointer is called without a test, so callers must pass a procedure that exists.
    inUPP(inControl, inPart);
}

PX_PROCEDURE_WRAPPERS(ControlColor)

OSStatus InvokeControlColorUPP(
    ControlRef inControl, SInt16 inMessage, SInt16 inDepth, Boolean inIsColorDevice, ControlColorUPP inUPP)
{
    return inUPP(inControl, inMessage, inDepth, inIsColorDevice);
}

PX_PROCEDURE_WRAPPERS(ControlDef)

PxRefCon InvokeControlDefUPP(
    SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam, ControlDefUPP inUPP)
{
    return inUPP(inVariant, inControl, inMessage, inParam);
}

PX_PROCEDURE_WRAPPERS(ControlCNTLToCollection)

OSStatus InvokeControlCNTLToCollectionUPP(const Rect* inBounds, SInt16 inValue, Boolean inVisible, SInt16 inMaximum,
    SInt16 inMinimum, SInt16 inProcID, PxRefCon inRefCon, ConstStr255Param inTitle, Collection ioCollection,
    ControlCNTLToCollectionUPP inUPP)
{
    // The collection is passed through for the application's procedure to fill, and its status
    // goes back unchanged.
    return inUPP(inBounds, inValue, inVisible, inMaximum, inMinimum, inProcID, inRefCon, inTitle, ioCollection);
}
