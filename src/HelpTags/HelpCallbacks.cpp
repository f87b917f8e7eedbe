// The wrappers of the procedures that supply help tags.

#include "Support/ProcedureWrappers.h"
#include <Plexa/HelpTags.h>

// Applies the wrapper macro to four kinds of help tag procedure and gives each an Invoke function.
// An Invoke function passes its arguments on unchanged and returns the procedure's own status; the
// answer goes straight into the caller's outContentProvided and ioHelpContent. The procedure is
// called as it is given, so it must not be null.
PX_PROCEDURE_WRAPPERS(HMControlContent)

OSStatus InvokeHMControlContentUPP(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMControlContentUPP inUPP)
{
    return inUPP(inControl, inGlobalMouse, inRequest, outContentProvided, ioHelpContent);
}

PX_PROCEDURE_WRAPPERS(HMWindowContent)

OSStatus InvokeHMWindowContentUPP(WindowRef inWindow, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMWindowContentUPP inUPP)
{
    return inUPP(inWindow, inGlobalMouse, inRequest, outContentProvided, ioHelpContent);
}

PX_PROCEDURE_WRAPPERS(HMMenuTitleContent)

OSStatus InvokeHMMenuTitleContentUPP(MenuRef inMenu, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMMenuTitleContentUPP inUPP)
{
    // Unlike the procedures of controls and windows, this one gets no mouse position.
    return inUPP(inMenu, inRequest, outContentProvided, ioHelpContent);
}

PX_PROCEDURE_WRAPPERS(HMMenuItemContent)

OSStatus InvokeHMMenuItemContentUPP(const MenuTrackingData* inTrackingData, HMContentRequest inRequest,
    HMContentProvidedType* outContentProvided, HMHelpContentRec* ioHelpContent, HMMenuItemContentUPP inUPP)
{
    return inUPP(inTrackingData, inRequest, outContentProvided, ioHelpContent);
}
