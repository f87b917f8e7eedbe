// The wrappers of the procedures that applications give to text fields.

#include "Support/ProcedureWrappers.h"
#include <Plexa/TextControls.h>

// Passes calls on to the procedures that an application supplies for key filtering, validation and
// updates after editing; each invoking function takes the procedure last and hands it the other
// arguments in order.
PX_PROCEDURE_WRAPPERS(ControlKeyFilter)

ControlKeyFilterResult InvokeControlKeyFilterUPP(
    ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode, EventModifiers* ioModifiers, ControlKeyFilterUPP inUPP)
{
    // The codes and modifiers go on as the caller's pointers, so a filter can change them in
    // place.
    return inUPP(inControl, ioKeyCode, ioCharCode, ioModifiers);
}

PX_PROCEDURE_WRAPPERS(ControlEditTextValidation)

void InvokeControlEditTextValidationUPP(ControlRef inControl, ControlEditTextValidationUPP inUPP)
{
    inUPP(inControl);
}

PX_PROCEDURE_WRAPPERS(EditUnicodePostUpdate)

Boolean InvokeEditUnicodePostUpdateUPP(UniCharArrayHandle inUniText, UniCharCount inUniTextLength,
    UniCharArrayOffset inIHiliteStart, UniCharArrayOffset inIHiliteEnd, PxRefCon inRefCon,
    EditUnicodePostUpdateUPP inUPP)
{
    return inUPP(inUniText, inUniTextLength, inIHiliteStart, inIHiliteEnd, inRefCon);
}
