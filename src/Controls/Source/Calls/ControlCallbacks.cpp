// The wrappers of the procedures that applications give to controls.
#include <Plexa/ControlDefProcs.h>

ControlActionUPP NewControlActionUPP(ControlActionProcPtr inProc)
{
    return inProc;
}

void InvokeControlActionUPP(ControlRef inControl, ControlPartCode inPart, ControlActionUPP inUPP)
{
    inUPP(inControl, inPart);
}

void DisposeControlActionUPP(ControlActionUPP) { }

ControlColorUPP NewControlColorUPP(ControlColorProcPtr inProc)
{
    return inProc;
}

OSStatus InvokeControlColorUPP(
    ControlRef inControl, SInt16 inMessage, SInt16 inDepth, Boolean inIsColorDevice, ControlColorUPP inUPP)
{
    return inUPP(inControl, inMessage, inDepth, inIsColorDevice);
}

void DisposeControlColorUPP(ControlColorUPP) { }

ControlDefUPP NewControlDefUPP(ControlDefProcPtr inProc)
{
    return inProc;
}

PxRefCon InvokeControlDefUPP(
    SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam, ControlDefUPP inUPP)
{
    return inUPP(inVariant, inControl, inMessage, inParam);
}

void DisposeControlDefUPP(ControlDefUPP) { }

ControlCNTLToCollectionUPP NewControlCNTLToCollectionUPP(ControlCNTLToCollectionProcPtr inProc)
{
    return inProc;
}

OSStatus InvokeControlCNTLToCollectionUPP(const Rect* inBounds, SInt16 inValue, Boolean inVisible, SInt16 inMaximum,
    SInt16 inMinimum, SInt16 inProcID, PxRefCon inRefCon, ConstStr255Param inTitle, Collection ioCollection,
    ControlCNTLToCollectionUPP inUPP)
{
    return inUPP(inBounds, inValue, inVisible, inMaximum, inMinimum, inProcID, inRefCon, inTitle, ioCollection);
}

void DisposeControlCNTLToCollectionUPP(ControlCNTLToCollectionUPP) { }
