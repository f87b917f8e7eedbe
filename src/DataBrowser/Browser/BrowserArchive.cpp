// The browser made from an archive and written into one: the classic definition is set up as for a new browser,
// and the view core keeps the control's own archived state.
#include "DataBrowser/Browser/Browser.h"

#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Plexa/ControlDefProcs.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/TypeCodes.h>

OSStatus TBrowser::InitializeFromArchive(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef)
{
    ControlDefSpec definition {};
    definition.defType = kControlDefProcPtr;
    definition.u.defProc = &DataBrowserCDEF;
    PX_VERIFY(SetParam(inEvent, kEventParamControlDefSpec, typeControlDefSpec, definition));
    PX_TRY_AS(CallNextEventHandler(inCall, inEvent), "err == 0 ", "TBrowser_CantInitializeSuperClass");
    return InitializeCommon();
}

OSStatus TBrowser::Encode(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef)
{
    return CallNextEventHandler(inCall, inEvent);
}
