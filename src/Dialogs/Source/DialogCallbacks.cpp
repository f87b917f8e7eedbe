// The wrappers of the procedures that applications give to dialogs.

#include "Support/ProcedureWrappers.h"
#include <Plexa/Dialogs.h>

PX_PROCEDURE_WRAPPERS(ModalFilter)

Boolean InvokeModalFilterUPP(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit, ModalFilterUPP inUPP)
{
    return inUPP(inDialog, ioEvent, ioItemHit);
}
